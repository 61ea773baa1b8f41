#pragma once

#include "comm/devicewatch.h"
#include "widgets/dialogs/dialog_base.h"

#include <QFrame>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPoint>

class DeviceIteminfo;
class QAction;
class QCheckBox;
class WaitingDialog;
class ktChannelAlarm;
class ktChannelData;
class ktFaceAlarmConfigmodel;
class ktTreeModelProxy;

namespace AlarmConfigForm {
struct Form;
}

// The alarm linkage page: per channel and alarm kind, whether an alarm takes a
// picture, records, pops up and sounds. It edits the records of the channel
// alarm map in place, has the changed ones written, copies the shown settings
// to other channels and keeps the devices' push subscriptions in step with the
// channels that have a linkage.
class Widget_AlarmConfig : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_AlarmConfig(QWidget *parent = nullptr);
    ~Widget_AlarmConfig() override;

    // Every switch off but the device-offline sound, every sub-type unchecked.
    void clearSwitches();
    // The switches into the current channel's records; false without a
    // current channel or without its motion record.
    bool collectChannelConfig();
    // The current channel's settings onto every channel checked for copying
    // of an online device; saves and sends the push subscriptions when every
    // target had its records.
    void applyToCheckedChannels();
    // The device's stored push subscription with the bits of pushChannels set;
    // sent when it differs. It becomes the stored one when the device says so.
    void sendPushSubscription(DeviceIteminfo *device);
    // A modal waiting dialog centred on centre (global); returns when it closes.
    void startWaitForDialg(const QPoint &centre);

    ktChannelData *currentChannel() const { return m_currentChannel; }
    bool isWaiting() const { return m_waitDialog != nullptr; }
    // A device refused a push subscription: notice 721, shown after the
    // notice of a save that a page is waiting for, so it is not covered.
    static void pushSubscriptionRefused();
    // A device answered a push subscription this page may wait for; false
    // when no page waited for it any more (it gave up on the device).
    static bool pushSubscriptionAnswered(DeviceIteminfo *device);
    // How long a save waits for each device's answer to its push subscription.
    static constexpr int PushReplyMs = 20000;
    // The devices whose push answer the running save waits for.
    int pushWaitCount() const { return m_pushWaits.size(); }
    // Who answers the copy dialog; tests answer in place of the user.
    void setDialogRunner(const DialogRunner &runner) { m_dialogRunner = runner; }

public slots:
    void clickTreeItemRes(const QModelIndex &index);
    void SaveAlarmConfig();
    void CopyChannelConfig();
    void getAllVVpush();
    void SelectAll();
    void checkedSingle();
    void SearchFilter();
    void stopWaitForDialg();

private slots:
    // The member store has written the records (its notice follows).
    void saveEnded();

private:
    // Shows the configuration of a tree node; clicked: the operator chose
    // it, and a device that cannot be set is told.
    void showTreeItem(const QModelIndex &index, bool clicked);
    // The push answer of a device did not come: the device went or stayed
    // silent. The save's wait no longer waits for it; a notice says why.
    void pushWaitFailed(DeviceIteminfo *device, DeviceFailure failure);
    // Closes the waiting dialog once the records are written and no device
    // answer is outstanding.
    void endWaitWhenDone();
    void showLaterFailures();

    void setUpWidgets();
    void setUpTexts();
    void setUpConnections();
    // The tab widget and the copy and save buttons.
    void setEditingEnabled(bool enabled);
    // The capability-bound tabs of the channel's device.
    void enableByCapabilities(DeviceIteminfo *device, ktChannelData *channel);
    void showRecords(qulonglong channelId);
    void setAllBoxFromSingles();
    void waitCentredOnPage();

    AlarmConfigForm::Form *form = nullptr;
    ktTreeModelProxy *treeProxy = nullptr;
    ktChannelData *m_currentChannel = nullptr;
    ktChannelAlarm *alarmStore = nullptr;
    WaitingDialog *m_waitDialog = nullptr;
    QList<QCheckBox *> intelligentBoxes;
    QAction *searchAction = nullptr;
    QMap<DeviceIteminfo *, bool> pushDevices;
    QList<ktChannelData *> pushChannels;
    ktFaceAlarmConfigmodel *faceModel = nullptr;
    bool deviceNode = false;
    bool m_pushRefused = false;
    // The records of the running save are written.
    bool m_saveEnded = true;
    QMap<DeviceIteminfo *, DeviceReplyWait *> m_pushWaits;
    // Failure notices to show after the save's own notice.
    QStringList m_laterFailures;
    DialogRunner m_dialogRunner;
};
