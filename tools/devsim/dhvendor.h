#pragma once

#include <frame.h>

#include <QByteArray>
#include <QString>

#include <functional>

class SimDevice;
struct SimChannelState;
struct SimDeviceConfig;

// The Dahua side of a simulated device ("vendor": "dahua"): the vendor's
// records over the common login connection (protocol/dhwire.h). Channels
// count from 0 in the vendor's records.
namespace dhvendor {

using Reply = std::function<void(quint16 type, const QByteArray &payload)>;
using Refuse = std::function<void(quint16 type, const QString &reason)>;

// Answers a Dahua request of a logged-in connection; false when the frame is
// none of them.
bool handleRequest(SimDevice *device, const devsim::Frame &frame, const Reply &reply, const Refuse &refuse);

// The messages of a channel (from 0) whose state changed from before to its
// current one. Returns the logins reached by the last message sent.
int pushChannelChange(SimDevice *device, int channel, const SimChannelState &before);

// A channel alarm of the maker's codes (189 video loss, 191 motion, 192
// alarm input) as the change of the channel state that a Dahua device tells
// by its messages; message is the first one the change sends. False for a
// code the device has no message of.
bool alarmState(int alarmCode, bool start, SimChannelState &state, quint16 &message);

QByteArray deviceInfoRecord(const SimDeviceConfig &config);
// The vendor's type code of the configured device class.
int typeCodeOf(const SimDeviceConfig &config);

} // namespace dhvendor
