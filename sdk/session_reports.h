#pragma once

// The status words and report texts of the session instances: each library
// code becomes the word the caller sees (misspellings are the system's own
// words), and each report is written by the JSON stream writer in its default
// settings. An empty word means no report is made.

#include <ktnet/ktnet_records.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct KTPlayZoomInfo;

namespace sessionreports {

// Preview: the network library's status code; the play library's message.
const char *previewStatusText(int32_t code);
const char *previewMessageText(int32_t code);

// Remote playback: status code (302: no report; unknown codes "unknown
// error"); play library message (1 and 33 are acted on, not reported).
const char *remoteStatusText(int32_t code);
const char *remoteMessageText(int32_t code);

const char *localMessageText(int32_t code);
const char *groupMessageText(int32_t code);
const char *downloadStatusText(int32_t code);
const char *talkStatusText(int32_t code);
const char *faceStatusText(int32_t code);
const char *tunnelStatusText(int32_t state);

// {"status": text}
std::string statusReport(const char *text);
// {"channel": channel, "status": text} of the remote playback.
std::string remoteReport(uint32_t channel, const char *text);
// {"channel": 4294967295, "status": text} of the synchronised group.
std::string groupReport(const char *text);
// {"percent": percent, "status": text} of the record download.
std::string downloadReport(const char *text, uint32_t percent);
// {"progress": progress} of the file conversion.
std::string conversionReport(int32_t progress);
// The zoom state as {"picture width", "picture height", "zoom left",
// "zoom top", "zoom width", "zoom height"}.
std::string zoomReport(const KTPlayZoomInfo &zoom);
// {"record db": %d, "play db": %d} on one line, written by hand.
std::string audioLevelText(int32_t recordDb, int32_t playDb);

// The camera upgrade record that the upgrade code 402 points to (the
// network library's).
using CameraUpgradeRecord = KTNetUpgradeCameraRecord;

// The upgrade report of a code and its value; for 402 the value is the
// address of a CameraUpgradeRecord (null: "ipc upgrade unknown error").
std::string upgradeReport(int32_t code, int64_t value);

// The P2P tunnel's status record, as the network library gives it.
using TunnelStatusRecord = P2PTunnelStateRecord;

// {"status": word} and, for state 101, "port".
std::string tunnelReport(const TunnelStatusRecord &record);

// The HTTP client's response record.
struct HttpResponseRecord
{
    const char *Text;
    void *Instance;
};
static_assert(sizeof(HttpResponseRecord) == 16, "HttpResponseRecord size");
static_assert(offsetof(HttpResponseRecord, Instance) == 8, "HttpResponseRecord layout");

// One device found by the LAN search, as the network library hands it over:
// at least LanSearchRecordSize bytes. Every text is read within its field;
// the "ip" field ends where "netmask" begins.
constexpr std::size_t LanSearchRecordSize = 0x163;
std::string lanSearchDeviceReport(const uint8_t *record);

} // namespace sessionreports
