/*
 * Turns the callbacks of a device session into data that a test can compare afterwards. Most
 * callbacks append one line to a shared log, and some also keep their full argument in a list of
 * its own. The questions a session asks, such as a channel's number or the device for an id, are
 * answered from the channel itself or from lists the test fills beforehand, and leave no line in
 * the log. A test therefore creates the listener and fills its lists before it drives the session,
 * then reads the log.
 */
#pragma once

// Stands in for the services above the device sessions: records what a
// session asks of them, in order, as short texts ("postAlarm 17 1"), and
// keeps the JSON messages handed to the alarm distributor, the rows of the
// urgent alarm dialog (when the test says there is one) and the upgrade
// dialogs asked for. Channel records are real ktChannelData objects; the
// tree's channels of a device are those the test puts into treeChannels.

#include "comm/deviceiteminfo.h"
#include "comm/devicesessionlistener.h"
#include "model/ktchanneldata.h"

#include <QByteArrayList>
#include <QList>
#include <QStringList>

class RecordingSessionListener : public DeviceSessionListener
{
public:
    // The object registers itself on construction and passes null on destruction, so the pointer
    // given here is not left behind once the object is gone. It has to outlive the session
    // activity it is meant to record.
    RecordingSessionListener() { setListener(this); }
    ~RecordingSessionListener() override { setListener(nullptr); }

    // One entry per logged callback, the name first and then its arguments. Tests match these
    // texts exactly, so changing a format string below changes what they must expect.
    QStringList calls;
    // Filled in step with the log: the n-th "postJsonAlarm" entry there belongs to the n-th
    // message here.
    QByteArrayList jsonAlarms;
    // The urgent alarm dialog exists while set; its rows, oldest first.
    bool alarmDialog = false;
    // Grows only while alarmDialog is true; a row offered without a dialog is dropped and leaves
    // no trace in calls either.
    QList<QStringList> alarmRows;
    // Plain pointers that this class never deletes: the test keeps the channels alive for as long
    // as a session may ask for them.
    QList<ktChannelData *> treeChannels;
    // The configured devices deviceWithP2pId looks through.
    QList<DeviceIteminfo *> devices;
    // The whole requests, in the order of the "runUpgradeDialog" entries, which show only the
    // mode.
    QList<UpgradeDialogRequest> upgradeDialogs;
    // Counts entries equal to the whole text, arguments included: "postAlarm 17 1" does not match
    // "postAlarm 17 1 0".
    int countOf(const QString &call) const { return calls.count(call); }
    // Compares plain text, not whole arguments: "postAlarm 1" also counts "postAlarm 17 1 0". End
    // the prefix with a space, as in "postAlarm 1 ", to match just alarm type 1.
    int countStarting(const QString &prefix) const
    {
        int n = 0;
        for (const QString &call : calls)
            n += call.startsWith(prefix) ? 1 : 0;
        return n;
    }

    void sessionConnected(DeviceIteminfo *) override { calls << QStringLiteral("sessionConnected"); }
    void channelsStored(DeviceIteminfo *, const QList<ktChannelData *> &channels) override
    {
        // Only the number of channels is logged, so a test that cares which ones they were has to
        // look at the channel objects.
        calls << QStringLiteral("channelsStored %1").arg(channels.size());
    }
    void setHttpDeviceMark(DeviceIteminfo *, bool on) override
    {
        // arg() takes a bool as an int, so the entry reads "httpMark 1" or "httpMark 0", not true
        // or false. The other flags in the log look the same.
        calls << QStringLiteral("httpMark %1").arg(on);
    }
    void setIpcMark(DeviceIteminfo *, bool on) override { calls << QStringLiteral("ipcMark %1").arg(on); }
    void updateChStates(DeviceIteminfo *, int channelNo, bool perChannel, int type) override
    {
        calls << QStringLiteral("updateChStates %1 %2 %3").arg(channelNo).arg(perChannel).arg(type);
    }
    void applySwitchAlarmStates(DeviceIteminfo *, int channelNo, bool useConnectState) override
    {
        calls << QStringLiteral("applySwitchAlarmStates %1 %2").arg(channelNo).arg(useConnectState);
    }
    void updateGrpIconStatusForDev(DeviceIteminfo *) override { calls << QStringLiteral("updateGrpIcon"); }
    void reopenLiveCells(DeviceIteminfo *) override { calls << QStringLiteral("reopenLiveCells"); }
    void updateChannelStates(DeviceIteminfo *, int channelNo, int type, bool fromChannelStatus) override
    {
        calls << QStringLiteral("updateChannelStates %1 %2 %3").arg(channelNo).arg(type).arg(fromChannelStatus);
    }
    int channelNumber(const ktChannelData *channel) const override
    {
        // A null channel gives -1; the name and device id getters below have no such case and need
        // a real channel.
        return channel != nullptr ? static_cast<int>(channel->m_channelNo) : -1;
    }
    QString channelName(const ktChannelData *channel) const override { return channel->name(); }
    // Changes the channel object itself, so a later channelName() returns the new name; the log
    // does not show the renaming.
    void setChannelName(ktChannelData *channel, const QString &name) override { channel->setName(name); }
    qulonglong channelDeviceId(const ktChannelData *channel) const override { return channel->m_deviceId; }
    // The same list is returned whichever device asks, so a test with several devices has to
    // change treeChannels between them.
    QList<ktChannelData *> deviceChannels(DeviceIteminfo *) override { return treeChannels; }
    void storeChannelNames(DeviceIteminfo *, const QList<ktChannelData *> &channels) override
    {
        calls << QStringLiteral("storeChannelNames %1").arg(channels.size());
    }
    void updatePreviewChannelList(const QList<ktChannelData *> &channels) override
    {
        calls << QStringLiteral("updatePreviewChannelList %1").arg(channels.size());
    }
    DeviceIteminfo *deviceWithP2pId(const QString &id) override
    {
        // The first device with the id wins when two share it; an id that none has gives null. The
        // entries themselves must not be null.
        for (DeviceIteminfo *device : devices) {
            if (device->P2PID == id)
                return device;
        }
        return nullptr;
    }
    void postEvent(DeviceIteminfo *, int eventType, int value, qulonglong) override
    {
        // The last argument is left out of the entry, so events that differ only in it look alike
        // in the log.
        calls << QStringLiteral("postEvent %1 %2").arg(eventType).arg(value);
    }
    void updateChannelAlarmStates(DeviceIteminfo *, int alarmType, int channelNo, bool active) override
    {
        calls << QStringLiteral("updateChannelAlarmStates %1 %2 %3").arg(alarmType).arg(channelNo).arg(active);
    }
    void updateVideoLoss(DeviceIteminfo *, int channelNo, bool lost) override
    {
        calls << QStringLiteral("updateVideoLoss %1 %2").arg(channelNo).arg(lost);
    }
    bool showUrgentAlarm(const QStringList &row) override
    {
        // The return value tells the session whether a dialog took the row, which lets a test
        // drive both outcomes with one flag.
        if (!alarmDialog)
            return false;
        alarmRows << row;
        return true;
    }
    void playSound(const QString &file) override { calls << QStringLiteral("playSound %1").arg(file); }
    void handleFaceReport(DeviceIteminfo *, const char *, const QString &name) override
    {
        calls << QStringLiteral("handleFaceReport %1").arg(name);
    }
    void deliverFaceChannelEvent(DeviceIteminfo *, QEvent *, bool toApplicationObject) override
    {
        calls << QStringLiteral("deliverFaceChannelEvent %1").arg(toApplicationObject);
    }
    void deliverPicPlaybackEvent(QEvent *) override { calls << QStringLiteral("deliverPicPlaybackEvent"); }
    void switchAlarmReport(DeviceIteminfo *, const QJsonObject &) override
    {
        calls << QStringLiteral("switchAlarmReport");
    }
    WaitingDialog *createWaitingDialog(QWidget *) override
    {
        calls << QStringLiteral("createWaitingDialog");
        // No dialog is built, so nothing blocks or needs a display; the run and close callbacks
        // below accept the null and do nothing.
        return nullptr;
    }
    void runWaitingDialog(WaitingDialog *) override {}
    void closeWaitingDialog(WaitingDialog *) override {}
    void runUpgradeDialog(DeviceIteminfo *, const UpgradeDialogRequest &request) override
    {
        calls << QStringLiteral("runUpgradeDialog %1").arg(request.mode);
        upgradeDialogs << request;
    }
    void updateChannelCount(DeviceIteminfo *device, int count, int analogCount) override
    {
        calls << QStringLiteral("updateChannelCount %1 %2").arg(count).arg(analogCount);
        // Not just recorded: the counts are written to the device, so code that reads them after
        // this callback sees the new values. The device must not be null.
        device->ChannelNum = count;
        device->AnalogNum = analogCount;
    }
    void releaseChannels(DeviceIteminfo *) override { calls << QStringLiteral("releaseChannels"); }
    void devConnectStatusChange(qulonglong id) override
    {
        calls << QStringLiteral("devConnectStatusChange %1").arg(id);
    }
    void refreshDeviceRows() override { calls << QStringLiteral("refreshDeviceRows"); }
    void armOnvifCheck() override { calls << QStringLiteral("armOnvifCheck"); }
    void postAlarm(DeviceIteminfo *, int alarmType, qulonglong channelBits, int state, DevTime) override
    {
        // The bits are logged as one decimal number: channel bits 0 and 2 set give 5, as in
        // "postAlarm 17 5 1". The time is not logged.
        calls << QStringLiteral("postAlarm %1 %2 %3").arg(alarmType).arg(channelBits).arg(state);
    }
    void postJsonAlarm(DeviceIteminfo *, const QByteArray &message) override
    {
        calls << QStringLiteral("postJsonAlarm");
        jsonAlarms << message;
    }
    void stopAlarmDownload(DeviceIteminfo *) override { calls << QStringLiteral("stopAlarmDownload"); }
    FaceOperateObj *createFaceOperate(DeviceIteminfo *) override
    {
        calls << QStringLiteral("createFaceOperate");
        return nullptr;
    }
    void requestFaceGroupConfig(DeviceIteminfo *, const QString &msgId, int index) override
    {
        calls << QStringLiteral("requestFaceGroupConfig %1 %2").arg(msgId).arg(index);
    }
    void faceHttpReply(DeviceIteminfo *, int index, const QJsonObject &, int res) override
    {
        // The JSON reply is not kept; only the index and the result code can be checked.
        calls << QStringLiteral("faceHttpReply %1 %2").arg(index).arg(res);
    }
    void watchP2pServerRestarts(DeviceIteminfo *) override { calls << QStringLiteral("watchP2pServerRestarts"); }
    void httpApiAnswered(DeviceIteminfo *) override { calls << QStringLiteral("httpApiAnswered"); }
    void showNotice(const QString &text, NoticeKind kind) override
    {
        const char *name = kind == NoticeKind::Failure   ? "failure"
                           : kind == NoticeKind::Success ? "success"
                                                         : "information";
        // Both texts go into one arg() call, which fills the two places at once, so a "%1" or "%2"
        // within the notice text stays as it is.
        calls << QStringLiteral("showNotice %1 %2").arg(QLatin1String(name), text);
    }
};
