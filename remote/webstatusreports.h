#pragma once

#include <json/value.h>

#include <QByteArray>

#include <cstdint>

// The recorder's status reports (190 one channel, 610 the whole device, 611
// every channel) as the built-in pages read them: fixed little-endian
// records from the device session, turned into the JSON of the page's
// status message. Every record is first copied into a zeroed record of its
// own size, so a short report reads as zeros and a long one is cut; nothing
// is read beyond the bytes the device delivered.
namespace webstatusreports {

constexpr int kChannelStateReport = 190;
constexpr int kDeviceStatusReport = 610;
constexpr int kChannelStatusReport = 611;

constexpr int kChannelStateSize = 616;      // 190 when the device information sets GetAlarmChns
constexpr int kChannelStateShortSize = 36;  // 190 otherwise
constexpr int kDeviceStatusSize = 2220;     // 610
constexpr int kChannelStatusUsed = 312;     // 611: bytes of each record that are read
constexpr int kChannelStatusHeader = 8;     // 611: a record's size and 4 unread bytes
// More channels than any device has; a report claiming more is cut there.
constexpr int kMaxReportChannels = 1024;

// What the page host knows of its device when a report arrives.
struct ReportContext
{
    bool webLoggedIn = false;   // the pages have had their login answer
    bool alarmChannels = false; // the device information's "GetAlarmChns"
    int deviceInfoField = 0;    // the 4-bit device information field
    int channelCount = 0;       // the first ability value
};

// The "Data" of the page's status message (3, type) for a report, or false
// when the report is not sent: another type, before the web login, or a 611
// report without a positive record size.
bool reportData(int type, const void *data, std::uint32_t size, const ReportContext &context, Json::Value *out);

// Report 610, whole-device status, from the zeroed 2220-byte record (shorter
// input reads as zeros). Without the version texts, which only devices of
// information field 6 get (reportData adds them).
Json::Value deviceStatusToJson(const QByteArray &record);

// One record of report 611 from its byte 8 on (the record's header skipped).
Json::Value channelStatusToJson(const QByteArray &body);

// Report 190 for one channel: the long record's object, or, for the short
// record, {"Data": object} when the information field is 3 and null otherwise.
Json::Value channelStateToJson(const void *data, std::uint32_t size, bool alarmChannels, int deviceInfoField);

// Report 611: one object per channel, null when the channel count is 0;
// false when the record size in the first 4 bytes is not positive.
bool channelStatusListToJson(const void *data, std::uint32_t size, int channelCount, Json::Value *out);

} // namespace webstatusreports
