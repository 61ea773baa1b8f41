#pragma once

#include "comm/devicesessionlistener.h"

// Connects the device sessions to the services above them: the toasts hear a
// session's face-alarm support, and newly stored channels go into the device
// tree and are granted to every account.
class DeviceSessionServices : public DeviceSessionListener
{
public:
    // Registers the one process-wide instance with the session layer.
    static void install();

    void sessionConnected(DeviceIteminfo *device) override;
    void channelsStored(DeviceIteminfo *device, const QList<ktChannelData *> &channels) override;
};
