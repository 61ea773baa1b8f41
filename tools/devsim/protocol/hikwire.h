#pragma once

#include <cstdint>

// Requests of the Hikvision network library to a device whose "vendor" is
// "hikvision" (login connection, binary payloads, little-endian). Login,
// live and record media, PTZ and device messages use the common messages;
// these carry the vendor's own records.
//
//   MsgHikDeviceInfo   no payload; reply: the 80-byte device information
//                      (alarm inputs 48, alarm outputs 49, disks 50, class
//                      51, analog channels 52, first analog channel 53 (1),
//                      audio channels 54, IP channels 55, first digital
//                      channel 66 (33))
//   MsgHikConfig       uint32 command, then the command's input record;
//                      reply: the command's output record, or an error
//                      frame for a command the device lacks
//                      (6189 channel input status, 6164 month distribution)
//   MsgHikAbility      uint32 ability type (17), then the request text;
//                      reply: the ability text
//   MsgHikFindFile     the 160-byte find condition; reply: uint32 count,
//                      then count 320-byte find records, oldest first
//
// Device messages of such a device carry the vendor's command as their
// code: 0x1100 and 0x4000 alarm records, 20 (no bytes) for changed channels.
namespace devsim {

enum HikMessageType : std::uint16_t {
    MsgHikDeviceInfo = 176,
    MsgHikDeviceInfoReply = 177,
    MsgHikConfig = 178,
    MsgHikConfigReply = 179,
    MsgHikAbility = 180,
    MsgHikAbilityReply = 181,
    MsgHikFindFile = 182,
    MsgHikFindFileReply = 183
};

constexpr std::uint32_t kHikConfigMonthDistribution = 6164;
constexpr std::uint32_t kHikConfigInputStatus = 6189;
constexpr std::uint32_t kHikAbilityChannelInput = 17;
constexpr std::uint16_t kHikMessageChannelChange = 20;
constexpr std::uint16_t kHikMessageAlarm = 0x1100;
constexpr std::uint16_t kHikMessageAlarmEx = 0x4000;
constexpr int kHikFirstDigitalChannel = 33;
constexpr std::uint32_t kHikDeviceInfoSize = 80;
constexpr std::uint32_t kHikFindConditionSize = 160;
constexpr std::uint32_t kHikFindRecordSize = 320;
constexpr std::uint32_t kHikInputStatusSize = 490264;
constexpr std::uint32_t kHikMonthQuerySize = 112;
constexpr std::uint32_t kHikDayTableSize = 68;

// Device file names of found records: "ch<device channel>_<begin>_<end>_<record
// id>", times as yyyyMMddhhmmss: a playback by name plays that span of the
// channel, a download by name fetches the file by its record id.

} // namespace devsim
