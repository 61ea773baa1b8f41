#pragma once

#include "storage/devtime.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class DeviceIteminfo;
class FaceOperateObj;
class ktChannelData;

// What a device session needs from the layers above it: the device tree, the
// device list, the alarm distributor, the face operations, the playback and
// alarm-record pages, the account rights and the notices. A session calls
// through the one registered listener; the composition root registers it at
// start-up. Without a listener these steps are skipped, so the session layer
// runs on its own in tests.
class DeviceSessionListener
{
public:
    virtual ~DeviceSessionListener() = default;

    // The session has made its waiting timer and capability wrapper; the
    // listener connects the session's signals to the services above it.
    virtual void sessionConnected(DeviceIteminfo *device) = 0;

    // The group-channel table finished storing the session's new channels;
    // those stored have their row id set.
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
    virtual void refreshDeviceCells(DeviceIteminfo *device) = 0;
    // The session's own channel records (device-login mode) follow the device.
    virtual void updateChannelStates(DeviceIteminfo *device, int channelNo, int type,
                                     bool fromChannelStatus) = 0;
    // Channel number of a channel record, counted from 0.
    virtual int channelNumber(const ktChannelData *channel) const = 0;
    // The device's channel records follow a new channel count (count > 0).
    virtual void updateChannelCount(DeviceIteminfo *device, int count, int analogCount) = 0;
    // At logout: the channels' record searches end, their remote-playback
    // checks clear and an open playback page searches their month again.
    virtual void releaseChannels(DeviceIteminfo *device) = 0;

    // The device list: the device's connection changed; its rows are rebuilt;
    // the ONVIF liveness check starts.
    virtual void devConnectStatusChange(qulonglong id) = 0;
    virtual void refreshDeviceRows() = 0;
    virtual void armOnvifCheck() = 0;

    // The alarm distributor queues an alarm or a JSON message in the device's cache.
    virtual void postAlarm(DeviceIteminfo *device, int alarmType, qulonglong channelBits, int state,
                           DevTime time) = 0;
    virtual void postJsonAlarm(DeviceIteminfo *device, const QByteArray &message) = 0;
    // The running alarm-record download stops when it belongs to the device.
    virtual void stopAlarmDownload(DeviceIteminfo *device) = 0;

    // The session's own face operations object, a child of the session.
    virtual FaceOperateObj *createFaceOperate(DeviceIteminfo *device) = 0;
    // The application-wide face operations object reads the device's face groups.
    virtual void requestFaceGroupConfig(DeviceIteminfo *device, const QString &msgId, int index) = 0;
    // A reply of the session's HTTP client that belongs to the face
    // operations: 98, 122 and 145 to the application-wide object, the other
    // face indexes to the session's own.
    virtual void faceHttpReply(DeviceIteminfo *device, int index, const QJsonObject &reply, int res) = 0;

    // The supervisor of the local P2P server makes the session log in again
    // after each of its restarts; connected once.
    virtual void watchP2pServerRestarts(DeviceIteminfo *device) = 0;
    // The pages that list HTTP-API devices reload.
    virtual void httpApiAnswered(DeviceIteminfo *device) = 0;

    // A notice at the bottom right of the desktop; typed: the style of the
    // session's status notices. Nothing for an empty text.
    virtual void showNotice(const QString &text, bool typed) = 0;

    static void setListener(DeviceSessionListener *listener);
    static DeviceSessionListener *listener();
};
