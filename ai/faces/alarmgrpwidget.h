#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>

class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;

// Pop-up check list of one device's face groups with an "all" entry on top and
// an optional update button. The pages fill it from the device's group cache,
// learn the chosen groups from clickedGroup when it hides, and ask the device
// for its groups again on updateGroup. Closing it only hides it.
class AlarmGrpWidget : public QFrame
{
    Q_OBJECT

public:
    explicit AlarmGrpWidget(QWidget *parent = nullptr);

    // Refills the list from the device's face groups in ascending id. The
    // stranger group and group 4 are left out when skipStranger is set and
    // keepStranger is not; unused is there for the callers' argument order.
    void setGroupList(const QMap<qint64, QJsonObject> &groups, bool skipStranger, int unused,
                      bool keepStranger);
    QList<QListWidgetItem *> getAllItems() const;
    void addItems(const QList<QListWidgetItem *> &items);
    void setUpdateVisible(bool visible);
    void setStatusText(const QString &text);

    QListWidget *list() const { return m_pListAlarmGrp; }
    QPushButton *updateButton() const { return m_pBtnUpdata; }
    QLabel *statusLabel() const { return m_pLabStatus; }

public slots:
    void OnListItemClicked(QListWidgetItem *item);
    void OnUpdataBtnClick();

signals:
    void clickedGroup(QList<QListWidgetItem *> checked);
    void updateGroup();

protected:
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void addAllItem();
    void addGroupItem(const QString &text);

    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *m_pLabStatus = nullptr;
    QPushButton *m_pBtnUpdata = nullptr;
    QListWidget *m_pListAlarmGrp = nullptr;
};
