#pragma once

#include "core/noticekind.h"
#include "storage/devtime.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class DeviceIteminfo;
class FaceOperateObj;
class QEvent;
class QWidget;
class WaitingDialog;
class ktChannelData;

// What the firmware-upgrade dialog of a session shows and which of the
// session's signals it follows while it runs. The session's upgradeOnline()
// always confirms it: the device is back after its restart.
struct UpgradeDialogRequest
{
    // 1 the FTP notice, 0 every other offer; handed back by the dialog's consent.
    int mode = 0;
    // Not empty: the latest-version page with this text; otherwise the
    // new-version page with versionLines (four lines).
    QString latestText;
    QStringList versionLines;
    // The dialog's consent reaches the session's upgradeDevice and the
    // session's updateProcessBar moves its progress page.
    bool followUpgrade = false;
    // The capability wrapper's updateUpgradeStatus also moves the progress
    // page, for as long as the dialog runs.
    bool followWrapperProgress = false;
};

// What a device session needs from the layers above it: the device tree, the
// device list, the alarm distributor and dialog, the face operations, the
// playback and alarm-record pages, the account rights, the dialogs and the
// notices. A session calls through the one registered listener; the
// composition root registers it at start-up. Without a listener these steps
// are skipped, so the session layer runs on its own in tests.
class DeviceSessionListener
{
public:
    virtual ~DeviceSessionListener() = default;

    // The session has made its waiting timer and capability wrapper; the
    // listener connects the session's signals to the services above it.
    virtual void sessionConnected(DeviceIteminfo *device) = 0;

    // The group-channel table finished storing the session's new channels;
    // those stored have their row id set. They go into the tree, every
    // account gets all rights on them and their default alarm linkage rows
    // are written (by a task that takes their ids, not the records).
    virtual void channelsStored(DeviceIteminfo *device, const QList<ktChannelData *> &channels) = 0;

    // The two marks of the device's node in the tree (found by GroupID): the
    // device has an HTTP API; the device is a camera.
    virtual void setHttpDeviceMark(DeviceIteminfo *device, bool on) = 0;
    virtual void setIpcMark(DeviceIteminfo *device, bool on) = 0;

    // The tree brings the device's channels up to date: from each channel's
    // connect status (perChannel) or from the session's connection state.
    virtual void updateChStates(DeviceIteminfo *device, int channelNo, bool perChannel, int type) = 0;
    virtual void applySwitchAlarmStates(DeviceIteminfo *device, int channelNo, bool useConnectState) = 0;
    virtual void updateGrpIconStatusForDev(DeviceIteminfo *device) = 0;
    virtual void reopenLiveCells(DeviceIteminfo *device) = 0;
    // The session's own channel records (device-login mode) follow the device.
    virtual void updateChannelStates(DeviceIteminfo *device, int channelNo, int type,
                                     bool fromChannelStatus) = 0;
    // The device's channel records follow a new channel count (count > 0).
    virtual void updateChannelCount(DeviceIteminfo *device, int count, int analogCount) = 0;
    // At logout: the channels' record searches end, their remote-playback
    // checks clear and an open playback page searches their month again.
    virtual void releaseChannels(DeviceIteminfo *device) = 0;

    // The fields of a channel record the session reads and writes.
    virtual int channelNumber(const ktChannelData *channel) const = 0;
    virtual QString channelName(const ktChannelData *channel) const = 0;
    virtual void setChannelName(ktChannelData *channel, const QString &name) = 0;
    virtual qulonglong channelDeviceId(const ktChannelData *channel) const = 0;
    // The device's channel records in the tree.
    virtual QList<ktChannelData *> deviceChannels(DeviceIteminfo *device) = 0;
    // The channels' rows are written again (names included); the session
    // gets the table's completion event.
    virtual void storeChannelNames(DeviceIteminfo *device, const QList<ktChannelData *> &channels) = 0;
    // Device-login mode: the open live preview takes the device's channel list.
    virtual void updatePreviewChannelList(const QList<ktChannelData *> &channels) = 0;

    // The device list: the device's connection changed; its rows are rebuilt;
    // the ONVIF liveness check starts.
    virtual void devConnectStatusChange(qulonglong id) = 0;
    virtual void refreshDeviceRows() = 0;
    virtual void armOnvifCheck() = 0;
    // The configured device whose P2P id is id, or null.
    virtual DeviceIteminfo *deviceWithP2pId(const QString &id) = 0;

    // The alarm distributor queues an alarm or a JSON message in the device's cache.
    virtual void postAlarm(DeviceIteminfo *device, int alarmType, qulonglong channelBits, int state,
                           DevTime time) = 0;
    virtual void postJsonAlarm(DeviceIteminfo *device, const QByteArray &message) = 0;
    // A device event of device-login mode; data carries the event's time record.
    virtual void postEvent(DeviceIteminfo *device, int eventType, int value, qulonglong data) = 0;
    // The live cells of the device's channel (all for -1) show the alarm code
    // as active or not; their video-loss display follows the device.
    virtual void updateChannelAlarmStates(DeviceIteminfo *device, int alarmType, int channelNo,
                                          bool active) = 0;
    virtual void updateVideoLoss(DeviceIteminfo *device, int channelNo, bool lost) = 0;
    // The urgent alarm dialog shows itself with the row (time, device, kind,
    // content, shown as plain text); false when there is no dialog.
    virtual bool showUrgentAlarm(const QStringList &row) = 0;
    virtual void playSound(const QString &file) = 0;
    // Before the device object goes: the running alarm-record download stops
    // when it belongs to the device, and its alarm pictures are cancelled or
    // waited for.
    virtual void stopAlarmDownload(DeviceIteminfo *device) = 0;

    // The session's own face operations object, a child of the session.
    virtual FaceOperateObj *createFaceOperate(DeviceIteminfo *device) = 0;
    // The application-wide face operations object reads the device's face groups.
    virtual void requestFaceGroupConfig(DeviceIteminfo *device, const QString &msgId, int index) = 0;
    // A reply of the session's HTTP client that belongs to the face
    // operations: 98, 122 and 145 to the application-wide object, the other
    // face indexes to the session's own.
    virtual void faceHttpReply(DeviceIteminfo *device, int index, const QJsonObject &reply, int res) = 0;
    // A face alarm report of the device.
    virtual void handleFaceReport(DeviceIteminfo *device, const char *data, const QString &name) = 0;
    // A face-channel message, delivered at once to the application-wide face
    // operations object or to the session's own.
    virtual void deliverFaceChannelEvent(DeviceIteminfo *device, QEvent *event, bool toApplicationObject) = 0;
    // A face-channel message of the picture playback, delivered at once.
    virtual void deliverPicPlaybackEvent(QEvent *event) = 0;
    // An alarm report of a managed switch.
    virtual void switchAlarmReport(DeviceIteminfo *device, const QJsonObject &report) = 0;

    // The supervisor of the local P2P server makes the session log in again
    // after each of its restarts; connected once.
    virtual void watchP2pServerRestarts(DeviceIteminfo *device) = 0;
    // The pages that list HTTP-API devices reload.
    virtual void httpApiAnswered(DeviceIteminfo *device) = 0;

    // A notice at the bottom right of the desktop in the look of its kind.
    // Nothing for an empty text.
    virtual void showNotice(const QString &text, NoticeKind kind) = 0;

    // The waiting dialog of a session request (mode 1, no close button):
    // made, then run modally (its animation started) until it is closed,
    // which takes it off its parent, stops it and deletes it.
    virtual WaitingDialog *createWaitingDialog(QWidget *parent) = 0;
    virtual void runWaitingDialog(WaitingDialog *dialog) = 0;
    virtual void closeWaitingDialog(WaitingDialog *dialog) = 0;
    // The firmware-upgrade dialog, run modally; returns when it has ended.
    virtual void runUpgradeDialog(DeviceIteminfo *device, const UpgradeDialogRequest &request) = 0;

    static void setListener(DeviceSessionListener *listener);
    static DeviceSessionListener *listener();
};
