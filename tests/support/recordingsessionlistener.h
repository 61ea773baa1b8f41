#pragma once

// Stands in for the services above the device sessions: records what a
// session asks of them, in order, as short texts ("postAlarm 17 1"), and
// keeps the JSON messages handed to the alarm distributor.

#include "comm/deviceiteminfo.h"
#include "comm/devicesessionlistener.h"

#include <QByteArrayList>
#include <QStringList>

class RecordingSessionListener : public DeviceSessionListener
{
public:
    RecordingSessionListener() { setListener(this); }
    ~RecordingSessionListener() override { setListener(nullptr); }

    QStringList calls;
    QByteArrayList jsonAlarms;
    int countOf(const QString &call) const { return calls.count(call); }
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
        calls << QStringLiteral("channelsStored %1").arg(channels.size());
    }
    void setHttpDeviceMark(DeviceIteminfo *, bool on) override
    {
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
    void refreshDeviceCells(DeviceIteminfo *) override { calls << QStringLiteral("refreshDeviceCells"); }
    void updateChannelStates(DeviceIteminfo *, int channelNo, int type, bool fromChannelStatus) override
    {
        calls << QStringLiteral("updateChannelStates %1 %2 %3").arg(channelNo).arg(type).arg(fromChannelStatus);
    }
    int channelNumber(const ktChannelData *) const override { return 0; }
    void updateChannelCount(DeviceIteminfo *device, int count, int analogCount) override
    {
        calls << QStringLiteral("updateChannelCount %1 %2").arg(count).arg(analogCount);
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
        calls << QStringLiteral("faceHttpReply %1 %2").arg(index).arg(res);
    }
    void watchP2pServerRestarts(DeviceIteminfo *) override { calls << QStringLiteral("watchP2pServerRestarts"); }
    void httpApiAnswered(DeviceIteminfo *) override { calls << QStringLiteral("httpApiAnswered"); }
    void showNotice(const QString &text, bool typed) override
    {
        calls << QStringLiteral("showNotice %1 %2").arg(typed).arg(text);
    }
};
