#pragma once

#include <QJsonObject>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class ktPropertyConfigModel;
class ktPropertyConfigDelegate;

// The look the switch's port tables share: no vertical header, the last
// column stretched, whole rows selected, shaded alternate rows, no grid.
void applySwitchPortTableLook(QTableView *table);

// The "Attribute" tab of the remote switch window: rate, duplex, flow control
// and on/off of every port, edited in place. The window fetches the port
// information, hands each reply to setPortInfo and posts portConfigBody when
// the operator saves.
class ktRemoteSwitchSettingAttriConfig : public QWidget
{
    Q_OBJECT
public:
    explicit ktRemoteSwitchSettingAttriConfig(QWidget *parent = nullptr);
    ~ktRemoteSwitchSettingAttriConfig() override;

    void setPortInfo(const QJsonObject &reply);
    QJsonObject portConfigBody() const;

    QTableView *table() const { return m_pTableViewAttri; }
    ktPropertyConfigModel *model() const { return m_Model; }

signals:
    void SaveAttriConfigInfo();
    void refreshAttriConfig();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onRefreshClicked();

    QGridLayout *gridLayout = nullptr;
    QTableView *m_pTableViewAttri = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *m_pBtnSave = nullptr;
    QPushButton *m_pBtnRefresh = nullptr;
    QLabel *m_pLabInfo = nullptr;
    ktPropertyConfigModel *m_Model = nullptr;
    ktPropertyConfigDelegate *m_Delegate = nullptr;
    bool m_Refreshing = false;
};
