#pragma once

// Face snapshot reports of AI devices (report kind 0): the items of a report
// parsed into snapshot entries with their pictures, and the two JSON texts
// ("FaceInfo" for faces, "SnapedObjInfo" for other objects) the caller
// receives, every picture as base64 text. Every length and offset of a report
// is checked against the report's size in 64-bit arithmetic: a report that
// does not hold together gives nothing. A report is bounded before anything
// is built from it: at most kMaxReportItems items, and texts of at most
// kMaxReportTextBytes each; the background picture is encoded once and the
// items that show it share that text. Nothing the device sends can make the
// report callback throw or allocate beyond those bounds.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Bytes of a report, in place: valid only while the report callback runs.
struct SnapBytes
{
    const uint8_t *data = nullptr;
    std::size_t size = 0;
    bool empty() const { return size == 0; }
};

// One item of a snapshot report. Times are seconds since 1970-01-01 00:00:00
// of the device's clock (no time zone). Its pictures are the report's own
// bytes, not copies: an entry lives only during the report callback.
struct AICamSnapedInfo
{
    uint32_t startTime = 0;
    uint32_t endTime = 0;
    int32_t startYear = 0;
    int32_t startMonth = 0;
    int32_t startDay = 0;
    int32_t endYear = 0;
    int32_t endMonth = 0;
    int32_t endDay = 0;
    int32_t channel = 0;
    uint32_t snapId = 0;
    int32_t score = 0;
    int32_t objectType = 0;
    SnapBytes firstPicture;
    SnapBytes secondPicture;
    SnapBytes objectPicture;
    SnapBytes thirdPicture;
    SnapBytes feature;
};

namespace facesnapshot {

// Report kinds of the report head's byte 0.
enum ReportKind : uint8_t { SnapshotReport = 0 };

// A camera reports the faces and objects of one detection round, a handful
// and at most a few dozen; the simulator sends at most 64. More is no
// camera's report, and each item ends as a file on the client's disk.
constexpr uint32_t kMaxReportItems = 64;
// One report arrives in one frame of at most 4 MiB, whose own pictures encode
// to under 6 MiB of text; the background picture repeated for every item
// that lacks a picture of its own multiplies that. 16 MiB holds a full
// frame's own pictures and a 180 KiB scene picture shown by all 64 items.
constexpr std::size_t kMaxReportTextBytes = 16u * 1024u * 1024u;

// Why a report is not parsed: it does not hold together, or it declares more
// items than kMaxReportItems.
enum class ReportRefusal { None, Malformed, TooManyItems };

// The parsed items, faces and other objects apart, each in arrival order.
struct SnapshotLists
{
    uint16_t version = 0;
    // The items' count in the report's header (the background block not counted).
    uint64_t declaredItems = 0;
    // The background block's picture, shared by the entries that show it.
    SnapBytes background;
    std::vector<std::shared_ptr<AICamSnapedInfo>> faces;
    std::vector<std::shared_ptr<AICamSnapedInfo>> objects;
};

// Parses a snapshot report; false (and nothing kept) when any of its
// requirements fails or it declares more than kMaxReportItems items (then
// *refusal says which, when given; for too many items out->declaredItems
// holds the count and nothing else is kept).
bool parseSnapshotReport(const uint8_t *data, std::size_t length, SnapshotLists *out,
                         ReportRefusal *refusal = nullptr);

// The "Type" of an object kind u and subkind v.
int32_t objectTypeOf(uint8_t kind, uint8_t subkind);

// RFC 4648 base64 with padding and no line breaks, by OpenSSL's
// EVP_EncodeBlock: writes 4 * ceil(length / 3) characters and a NUL into out
// (room for base64Size(length) + 1); returns the characters written.
std::size_t base64Size(std::size_t length);
std::size_t encodeBase64(char *out, const uint8_t *data, std::size_t length);
std::string base64(const uint8_t *data, std::size_t length);
inline std::string base64(const SnapBytes &bytes) { return base64(bytes.data, bytes.size); }

// {"FaceInfo": [...]} and {"SnapedObjInfo": [...]}, written into *text
// (emptied first; its room is kept, so a buffer used again allocates little).
// False, and *text left empty, when the text would pass maxBytes: its size is
// reckoned before any room is taken. A picture met again (the background)
// is encoded once and copied from the text already written.
bool writeFacesText(const std::vector<std::shared_ptr<AICamSnapedInfo>> &faces, std::string *text,
                    std::size_t maxBytes = kMaxReportTextBytes);
bool writeObjectsText(const std::vector<std::shared_ptr<AICamSnapedInfo>> &objects, std::string *text,
                      std::size_t maxBytes = kMaxReportTextBytes);
// The same without a bound beyond what the entries hold (tests and tools).
std::string facesText(const std::vector<std::shared_ptr<AICamSnapedInfo>> &faces);
std::string objectsText(const std::vector<std::shared_ptr<AICamSnapedInfo>> &objects);
// {"report type": kind, "version": version}.
std::string reportHeadText(int32_t kind, int32_t version);

// What a face report becomes for the caller, by the report head's kind (byte
// 0; byte 1 the version): a snapshot report (0) gives deliver the faces text
// and then the objects text, each with its head text, when the report holds
// such items; kinds 1, 2 and 6 give the report's own bytes with {"report
// type", "version"}; anything else, or a report that does not hold
// together, gives nothing. A report beyond the bounds is dropped with one
// warning line naming its size and the bound it passed, never its content.
typedef void (*ReportSink)(const uint8_t *data, int32_t length, const char *text, void *context);
void handleReport(const uint8_t *data, uint32_t length, const uint8_t *head, ReportSink deliver, void *context);

} // namespace facesnapshot
