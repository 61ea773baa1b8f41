#pragma once

#include <frame.h>

#include <QByteArray>
#include <QString>

#include <functional>

class SimDevice;
struct SimDeviceConfig;

// The Hikvision side of a simulated device ("vendor": "hikvision"): the
// vendor's records over the common login connection (protocol/hikwire.h).
// Channels: analog channels are device channels 1 to A, IP channels 33 on.
namespace hikvendor {

using Reply = std::function<void(quint16 type, const QByteArray &payload)>;
using Refuse = std::function<void(quint16 type, const QString &reason)>;

// Answers a Hikvision request of a logged-in connection; false when the frame
// is none of them.
bool handleRequest(SimDevice *device, const devsim::Frame &frame, const Reply &reply, const Refuse &refuse);

// The messages of a changed channel (from 0): 20, and a 0x4000 video-loss
// alarm when the channel has just lost its video. Returns the logins reached.
int pushChannelChange(SimDevice *device, int channel, bool videoLost);

QByteArray deviceInfoRecord(const SimDeviceConfig &config);
// Device channel of a channel from 1, and back (0: no such channel).
int deviceChannelOf(const SimDeviceConfig &config, int channel);
int channelOfDeviceChannel(const SimDeviceConfig &config, int deviceChannel);

} // namespace hikvendor
