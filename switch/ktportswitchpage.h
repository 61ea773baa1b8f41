#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;
class ktPOEorLongDistanceConfigModel;
class ktPOEorLongConfigDelegate;

// What the PoE and long-distance tabs share: a table of the ports that are
// not the uplink with one on/off column under a JSON key, Save and Refresh.
// The window hands every port-information reply to setPortInfo and posts
// portConfigBody when the page's save signal fires.
class ktPortSwitchPage : public QWidget
{
    Q_OBJECT
public:
    ~ktPortSwitchPage() override;

    void setPortInfo(const QJsonObject &reply);
    QJsonObject portConfigBody() const;

    QTableView *table() const { return m_Table; }
    ktPOEorLongDistanceConfigModel *model() const { return m_Model; }

protected:
    ktPortSwitchPage(QWidget *parent, int type, const QString &key, const QString &tableName);

    // Save emits saved(), Refresh marks the page and emits refreshed().
    void connectButtons();
    virtual void saved() = 0;
    virtual void refreshed() = 0;

    QTableView *m_Table = nullptr;
    QPushButton *m_pBtnSave = nullptr;
    QPushButton *m_pBtnRefresh = nullptr;
    QLabel *m_pLabInfo = nullptr;

private:
    QString m_Key;
    ktPOEorLongDistanceConfigModel *m_Model = nullptr;
    ktPOEorLongConfigDelegate *m_Delegate = nullptr;
    bool m_Refreshing = false;
};
