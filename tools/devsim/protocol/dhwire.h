#pragma once

#include <cstdint>

// Requests of the Dahua network library to a device whose "vendor" is
// "dahua" (login connection, binary payloads, little-endian). Login, live and
// record media, month search, PTZ and device messages use the common
// messages; these carry the vendor's own records.
//
//   MsgDhDeviceInfo     no payload; reply: the 100-byte device information
//                       (alarm inputs 48, alarm outputs 52, disks 56, type
//                       code 60: 46 NVR, 20 IP camera, 28 hybrid, 5 DVR,
//                       channels 64)
//   MsgDhChannelStates  no payload; reply: int32 count, then count int32
//                       states (2 online, 0 offline)
//   MsgDhFindFile       int32 channel (from 0), begin and end time records
//                       (six int32 each); reply: uint32 count, then count
//                       196-byte file records, oldest first
//
// Device messages of such a device carry the vendor's command as their code:
// 8449 alarm inputs, 8450 motion and 8451 video loss (one byte per channel),
// 8498 front-end connection (int32 0, channel, state 1 connected / 0 not),
// 12866 video loss event (int32 state 2 back / 1 lost, channel).
//
// File records name the file "ch<channel from 1>_<begin>_<end>_<record id>"
// (times as yyyyMMddhhmmss) and carry the record id at 188 as well: a
// download fetches the file by its record id, a playback plays its span.
// LAN search (MsgLanSearch with "vendor": "dahua") is answered by the Dahua
// devices only.
namespace devsim {

enum DhMessageType : std::uint16_t {
    MsgDhDeviceInfo = 184,
    MsgDhDeviceInfoReply = 185,
    MsgDhChannelStates = 186,
    MsgDhChannelStatesReply = 187,
    MsgDhFindFile = 188,
    MsgDhFindFileReply = 189
};

constexpr std::uint32_t kDhDeviceInfoSize = 100;
constexpr std::uint32_t kDhFileRecordSize = 196;
constexpr std::uint32_t kDhTimeRecordSize = 24;
constexpr std::uint32_t kDhFindConditionSize = 4 + 2 * kDhTimeRecordSize;
constexpr std::uint16_t kDhMessageAlarmInput = 8449;
constexpr std::uint16_t kDhMessageMotion = 8450;
constexpr std::uint16_t kDhMessageVideoLoss = 8451;
constexpr std::uint16_t kDhMessageFrontDisconnect = 8498;
constexpr std::uint16_t kDhMessageVideoLossEvent = 12866;
constexpr int kDhChannelOnline = 2;

} // namespace devsim
