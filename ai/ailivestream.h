#pragma once

#include <string>

class DeviceIteminfo;

namespace AiLiveStream {

// The options text of a live stream of a device's channel (0-based) for the
// AI pages: its sub stream where the channel has one, else its main stream.
// Empty when the device has no connection or does not have the channel.
// mainOnly, when given, tells which stream was chosen.
std::string options(DeviceIteminfo *device, int channel, bool *mainOnly = nullptr);

} // namespace AiLiveStream
