#pragma once

#include "comm/devicesessionlistener.h"

// Carries out for the device sessions what belongs to the layers above them:
// the device tree and the channel records, the device list, the alarm
// distributor, the face operations, the playback and alarm-record pages, the
// account rights, the P2P server's supervisor and the notices.
class DeviceSessionServices : public DeviceSessionListener
{
public:
    // Registers the one process-wide instance with the session layer.
    static void install();

    void sessionConnected(DeviceIteminfo *device) override;
    void channelsStored(DeviceIteminfo *device, const QList<ktChannelData *> &channels) override;
    void setHttpDeviceMark(DeviceIteminfo *device, bool on) override;
    void setIpcMark(DeviceIteminfo *device, bool on) override;
    void updateChStates(DeviceIteminfo *device, int channelNo, bool perChannel, int type) override;
    void applySwitchAlarmStates(DeviceIteminfo *device, int channelNo, bool useConnectState) override;
    void updateGrpIconStatusForDev(DeviceIteminfo *device) override;
    void reopenLiveCells(DeviceIteminfo *device) override;
    void updateChannelStates(DeviceIteminfo *device, int channelNo, int type, bool fromChannelStatus) override;
    void updateChannelCount(DeviceIteminfo *device, int count, int analogCount) override;
    void releaseChannels(DeviceIteminfo *device) override;
    int channelNumber(const ktChannelData *channel) const override;
    QString channelName(const ktChannelData *channel) const override;
    void setChannelName(ktChannelData *channel, const QString &name) override;
    qulonglong channelDeviceId(const ktChannelData *channel) const override;
    QList<ktChannelData *> deviceChannels(DeviceIteminfo *device) override;
    void storeChannelNames(DeviceIteminfo *device, const QList<ktChannelData *> &channels) override;
    void updatePreviewChannelList(const QList<ktChannelData *> &channels) override;
    void devConnectStatusChange(qulonglong id) override;
    void refreshDeviceRows() override;
    void armOnvifCheck() override;
    DeviceIteminfo *deviceWithP2pId(const QString &id) override;
    void postAlarm(DeviceIteminfo *device, int alarmType, qulonglong channelBits, int state,
                   DevTime time) override;
    void postJsonAlarm(DeviceIteminfo *device, const QByteArray &message) override;
    void postEvent(DeviceIteminfo *device, int eventType, int value, qulonglong data) override;
    void updateChannelAlarmStates(DeviceIteminfo *device, int alarmType, int channelNo, bool active) override;
    void updateVideoLoss(DeviceIteminfo *device, int channelNo, bool lost) override;
    bool showUrgentAlarm(const QStringList &row) override;
    void playSound(const QString &file) override;
    void stopAlarmDownload(DeviceIteminfo *device) override;
    FaceOperateObj *createFaceOperate(DeviceIteminfo *device) override;
    void requestFaceGroupConfig(DeviceIteminfo *device, const QString &msgId, int index) override;
    void faceHttpReply(DeviceIteminfo *device, int index, const QJsonObject &reply, int res) override;
    void handleFaceReport(DeviceIteminfo *device, const char *data, const QString &name) override;
    void deliverFaceChannelEvent(DeviceIteminfo *device, QEvent *event, bool toApplicationObject) override;
    void deliverPicPlaybackEvent(QEvent *event) override;
    void switchAlarmReport(DeviceIteminfo *device, const QJsonObject &report) override;
    void watchP2pServerRestarts(DeviceIteminfo *device) override;
    void httpApiAnswered(DeviceIteminfo *device) override;
    void showNotice(const QString &text, NoticeKind kind) override;
    WaitingDialog *createWaitingDialog(QWidget *parent) override;
    void runWaitingDialog(WaitingDialog *dialog) override;
    void closeWaitingDialog(WaitingDialog *dialog) override;
    void runUpgradeDialog(DeviceIteminfo *device, const UpgradeDialogRequest &request) override;

    // Stream of a new channel record: the user's default, the device's
    // main-stream-only channels and BRAND_001's relay rule.
    static int newChannelStreamType(const DeviceIteminfo *device, int channelNo);
};
