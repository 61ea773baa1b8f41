#pragma once

#include <QList>

class DeviceIteminfo;
class ktChannelData;

// What a device session needs from the layers above it (the device tree, the
// account rights, the notices). A session calls through the one registered
// listener; the composition root registers it at start-up. Without a listener
// these steps are skipped, so the session layer runs on its own in tests.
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

    static void setListener(DeviceSessionListener *listener);
    static DeviceSessionListener *listener();
};
