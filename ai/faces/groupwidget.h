#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QJsonObject>
#include <QList>
#include <QMap>

class DeviceIteminfo;
class QCheckBox;
class QGridLayout;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Dialog content that picks, for one device out of several, the face groups
// whose enrolled faces become compare pictures. Only the device on show can
// carry chosen groups: leaving a device, or clicking a box, clears the
// choices of every other device.
//
// The caller hands each device's face groups with setDeviceGroups, then calls
// setGroupInfo once before the dialog runs and getGroupInfo after it returned 1.
class GroupWidget : public Widget_DialogBase
{
    Q_OBJECT

public:
    using GroupStates = QMap<qint64, bool>;

    explicit GroupWidget(QWidget *parent = nullptr);

    // The device's face groups, group id to group record; read when its boxes
    // are built.
    void setDeviceGroups(DeviceIteminfo *device, const QMap<qint64, QJsonObject> &groups);

    void setGroupInfo(const QMap<DeviceIteminfo *, GroupStates> &states, DeviceIteminfo *current,
                      const GroupStates &currentStates);
    void getGroupInfo(QMap<DeviceIteminfo *, GroupStates> &states, QList<qint64> &checkedIds,
                      DeviceIteminfo *&device);

    QListWidget *deviceList() const { return m_pListDev; }
    QCheckBox *allBox() const { return m_pChkAll; }
    QList<QCheckBox *> groupBoxes() const { return m_boxes; }
    QGridLayout *grid() const { return m_pGrid; }
    DeviceIteminfo *currentDevice() const { return m_pCurDevice; }

public slots:
    void ChangeListItem(QListWidgetItem *item);
    void ClickAllGrps();
    void ClicksingerGrp();
    void addGroupFaceInfo();
    void Canceladd();

private:
    void buildGroupBoxes(const GroupStates &states);
    void clearGroupBoxes();
    void updateAllBox();
    void clearOtherDevices();

    QMap<DeviceIteminfo *, QMap<qint64, QJsonObject>> m_deviceGroups;
    QMap<QListWidgetItem *, DeviceIteminfo *> m_itemDevices;
    QMap<DeviceIteminfo *, GroupStates> m_states;
    QList<QCheckBox *> m_boxes;
    QMap<qint64, QCheckBox *> m_boxMap;
    QListWidgetItem *m_pCurItem = nullptr;
    DeviceIteminfo *m_pCurDevice = nullptr;
    QCheckBox *m_pChkAll = nullptr;
    QGridLayout *m_pGrid = nullptr;
    QListWidget *m_pListDev = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};
