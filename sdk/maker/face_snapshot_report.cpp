#include "sdk/maker/face_snapshot_report.h"

#include "sdk/civil_time.h"
#include "sdk/sdklogging.h"
#include "sdk/wrapper_json.h"

#include <json/value.h>

#include <openssl/evp.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <map>

namespace {

// Report header: size H, item count, version, background flag.
constexpr uint64_t kReportHeaderBytes = 11;
// At most this much of an item header is read; a shorter header reads as zero beyond its size.
constexpr uint64_t kItemHeaderRead = 112;
// The smallest item header: its own size field.
constexpr uint32_t kSmallestItemHeader = 4;
// The background block's picture length sits at offset 8.
constexpr uint64_t kBackgroundLengthEnd = 12;
// The most text room a thread keeps between reports.
constexpr std::size_t kKeptTextBytes = 16u * 1024u * 1024u;

uint32_t readU32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int32_t readI32(const uint8_t *p)
{
    return int32_t(readU32(p));
}

uint16_t readU16(const uint8_t *p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// The report walked from the start, every step checked against its end.
class ReportReader
{
public:
    ReportReader(const uint8_t *data, uint64_t length) : m_data(data), m_length(length) {}

    uint64_t position() const { return m_position; }
    void setPosition(uint64_t position) { m_position = position; }
    bool has(uint64_t bytes) const { return m_position <= m_length && bytes <= m_length - m_position; }
    const uint8_t *here() const { return m_data + m_position; }

    // Takes the next length bytes (when length is positive) as target, at
    // most keep of them (null: skipped); false when they pass the end.
    bool takeBlock(int32_t length, SnapBytes *target, uint64_t keep)
    {
        if (length <= 0)
            return true;
        if (!has(uint64_t(length)))
            return false;
        if (target) {
            target->data = here();
            target->size = std::size_t(keep < uint64_t(length) ? keep : uint64_t(length));
        }
        m_position += uint64_t(length);
        return true;
    }

private:
    const uint8_t *m_data;
    uint64_t m_length;
    uint64_t m_position = 0;
};

void fillTimes(const uint8_t *header, AICamSnapedInfo *entry)
{
    entry->startYear = int32_t(readU16(header + 36)) + 2000;
    entry->startMonth = header[38];
    entry->startDay = header[39];
    entry->startTime = utcSecondsFromCivil32(entry->startYear, entry->startMonth, entry->startDay, header[40],
                                             header[41], header[42]);
    entry->endYear = int32_t(readU16(header + 44)) + 2000;
    entry->endMonth = header[46];
    entry->endDay = header[47];
    entry->endTime =
        utcSecondsFromCivil32(entry->endYear, entry->endMonth, entry->endDay, header[48], header[49], header[50]);
    if (entry->endTime == 0) {
        entry->endTime = entry->startTime;
        entry->endYear = entry->startYear;
        entry->endMonth = entry->startMonth;
        entry->endDay = entry->startDay;
    }
}

// Reads one item at the reader's position into entry; false when it does
// not hold together.
bool readItem(ReportReader &reader, uint16_t version, AICamSnapedInfo *entry, uint8_t *kindOut)
{
    if (!reader.has(4))
        return false;
    const uint32_t headerSize = readU32(reader.here());
    // A header that does not even hold its own size never advances.
    if (headerSize < kSmallestItemHeader || !reader.has(headerSize))
        return false;
    uint8_t header[kItemHeaderRead] = {};
    std::memcpy(header, reader.here(), headerSize < kItemHeaderRead ? headerSize : kItemHeaderRead);
    reader.setPosition(reader.position() + headerSize);

    const uint8_t kind = header[54];
    const uint8_t subkind = header[57];
    const int32_t picture1 = readI32(header + 8);
    const int32_t picture2 = readI32(header + 12);
    const int32_t featureLength = version >= 3 ? readI32(header + 64) : 0;
    const int32_t picture3 = version >= 4 ? readI32(header + 68) : 0;

    SnapBytes *picture1Target = nullptr;
    if (kind == 0)
        picture1Target = &entry->firstPicture;
    else if (kind == 1 || kind == 3 || kind == 5)
        picture1Target = &entry->secondPicture;
    else if (kind == 2 || kind == 4 || kind == 6)
        picture1Target = &entry->objectPicture;
    const bool face = kind == 0;
    if (!reader.takeBlock(picture1, picture1Target, UINT64_MAX)
        || !reader.takeBlock(picture2, face ? &entry->secondPicture : nullptr, UINT64_MAX)
        || !reader.takeBlock(featureLength, face ? &entry->feature : nullptr, uint64_t(featureLength) & ~uint64_t(3))
        || !reader.takeBlock(picture3, kind <= 6 ? &entry->thirdPicture : nullptr, UINT64_MAX))
        return false;

    entry->channel = readI32(header + 4);
    entry->snapId = readU32(header + 16);
    entry->score = header[56];
    entry->objectType = facesnapshot::objectTypeOf(kind, subkind);
    fillTimes(header, entry);
    *kindOut = kind;
    return true;
}

// Writes {"<name>": [ {...}, ... ]} exactly as the JSON library's stream
// writer does in its default settings (tabs, " : ", members in key order),
// but encodes each picture straight into the text: written through the
// library's values, the pictures' base64 would be copied and scanned for
// escapes several times over (sixty times the cost of the encoding itself).
// Without a text it only counts, so that a text's size is known, and held to
// its bound, before any room is taken for it. A picture met again (the
// background every item shows) is copied from where it was first encoded.
class SnapshotTextWriter
{
public:
    // Counts only when text is null.
    SnapshotTextWriter(const char *name, std::string *text) : m_text(text)
    {
        if (m_text)
            m_text->clear();
        append("{\n\t\"");
        append(name);
        append("\" : \n\t[");
    }

    std::size_t size() const { return m_size; }

    void beginItem()
    {
        append(m_items++ == 0 ? "\n\t\t{" : ",\n\t\t{");
        m_members = 0;
    }

    void number(const char *key, int64_t value)
    {
        beginMember(key);
        append(std::to_string(value));
    }

    // Base64 text of bytes; no member for none.
    void picture(const char *key, const SnapBytes &bytes)
    {
        if (bytes.empty())
            return;
        beginMember(key);
        append("\"");
        const std::size_t encoded = facesnapshot::base64Size(bytes.size);
        if (m_text) {
            const std::size_t at = m_text->size();
            const auto seen = m_encoded.find(bytes.data);
            if (seen != m_encoded.end() && seen->second.bytes == bytes.size) {
                m_text->resize(at + encoded);
                std::memcpy(&(*m_text)[at], m_text->data() + seen->second.at, encoded);
            } else {
                m_text->resize(at + encoded + 1);
                m_text->resize(at + facesnapshot::encodeBase64(&(*m_text)[at], bytes.data, bytes.size));
                m_encoded[bytes.data] = Encoded{bytes.size, at};
            }
        }
        m_size += encoded;
        append("\"");
    }

    void endItem() { append("\n\t\t}"); }

    void finish() { append("\n\t]\n}"); }

private:
    struct Encoded
    {
        std::size_t bytes; // of the picture
        std::size_t at;    // of its text in the text written
    };

    void append(const char *part) { append(part, std::strlen(part)); }
    void append(const std::string &part) { append(part.data(), part.size()); }
    void append(const char *part, std::size_t length)
    {
        if (m_text)
            m_text->append(part, length);
        m_size += length;
    }

    void beginMember(const char *key)
    {
        append(m_members++ == 0 ? "\n\t\t\t\"" : ",\n\t\t\t\"");
        append(key);
        append("\" : ");
    }

    std::string *m_text;
    std::size_t m_size = 0;
    std::map<const uint8_t *, Encoded> m_encoded;
    int m_items = 0;
    int m_members = 0;
};

using Entries = std::vector<std::shared_ptr<AICamSnapedInfo>>;

void writeFaces(const Entries &faces, SnapshotTextWriter &writer)
{
    for (const std::shared_ptr<AICamSnapedInfo> &entry : faces) {
        writer.beginItem();
        // Members in key order, as the stream writer sorts them.
        writer.number("Chn", int64_t(entry->channel));
        writer.number("EndTime", int64_t(entry->endTime));
        writer.picture("Feature", entry->feature);
        writer.picture("Image2", entry->firstPicture);
        writer.picture("Image3", entry->secondPicture);
        writer.picture("Image4", entry->thirdPicture);
        writer.number("Score", int64_t(entry->score));
        writer.number("SnapId", int64_t(entry->snapId));
        writer.number("StartTime", int64_t(entry->startTime));
        writer.endItem();
    }
    writer.finish();
}

void writeObjects(const Entries &objects, SnapshotTextWriter &writer)
{
    for (const std::shared_ptr<AICamSnapedInfo> &entry : objects) {
        writer.beginItem();
        writer.picture("Background", entry->thirdPicture);
        writer.number("Chn", int64_t(entry->channel));
        writer.number("EndTime", int64_t(entry->endTime));
        writer.picture("ObjectImage", !entry->secondPicture.empty() ? entry->secondPicture : entry->objectPicture);
        writer.number("SnapId", int64_t(entry->snapId));
        writer.number("StartTime", int64_t(entry->startTime));
        writer.number("Type", int64_t(entry->objectType));
        writer.endItem();
    }
    writer.finish();
}

// The size of a text, counted without writing it.
std::size_t textSize(const char *name, void (*write)(const Entries &, SnapshotTextWriter &), const Entries &entries)
{
    SnapshotTextWriter counter(name, nullptr);
    write(entries, counter);
    return counter.size();
}

// Writes a text only within maxBytes, into room taken once.
bool writeBounded(const char *name, void (*write)(const Entries &, SnapshotTextWriter &), const Entries &entries,
                  std::string *text, std::size_t maxBytes)
{
    const std::size_t size = textSize(name, write, entries);
    if (size > maxBytes) {
        text->clear();
        return false;
    }
    text->reserve(size + 1);
    SnapshotTextWriter writer(name, text);
    write(entries, writer);
    return true;
}

} // namespace

namespace facesnapshot {

int32_t objectTypeOf(uint8_t kind, uint8_t subkind)
{
    switch (subkind) {
    case 0: return kind;
    case 1: return kind == 3 || kind == 4 ? kind : 7;
    case 2: return kind == 3 ? 5 : kind == 4 ? 6 : 7;
    default: return 7;
    }
}

bool parseSnapshotReport(const uint8_t *data, std::size_t length, SnapshotLists *out, ReportRefusal *refusal)
{
    ReportRefusal ignored = ReportRefusal::None;
    ReportRefusal &why = refusal ? *refusal : ignored;
    why = ReportRefusal::Malformed;
    if (!data || !out)
        return false;
    const uint64_t reportLength = length;
    if (reportLength < kReportHeaderBytes)
        return false;
    const uint32_t headerSize = readU32(data);
    const uint32_t count = readU32(data + 4);
    const uint16_t version = readU16(data + 8);
    const bool background = data[10] != 0;
    if (headerSize > reportLength || version < 2)
        return false;
    // With the flag the last counted item is the background block; a count of
    // 0 then still means no items.
    const uint64_t items = background && count > 0 ? uint64_t(count) - 1 : uint64_t(count);

    SnapshotLists lists;
    lists.version = version;
    lists.declaredItems = items;
    if (items > kMaxReportItems) {
        why = ReportRefusal::TooManyItems;
        out->declaredItems = items;
        return false;
    }
    ReportReader reader(data, reportLength);
    reader.setPosition(headerSize);
    lists.faces.reserve(std::size_t(items));
    for (uint64_t i = 0; i < items; ++i) {
        auto entry = std::make_shared<AICamSnapedInfo>();
        uint8_t kind = 0;
        if (!readItem(reader, version, entry.get(), &kind))
            return false;
        (kind == 0 ? lists.faces : lists.objects).push_back(std::move(entry));
    }
    if (background) {
        if (!reader.has(4))
            return false;
        const uint64_t blockStart = reader.position();
        const uint32_t blockSize = readU32(reader.here());
        if (blockSize < kBackgroundLengthEnd || !reader.has(blockSize))
            return false;
        const int32_t pictureLength = readI32(reader.here() + 8);
        reader.setPosition(blockStart + blockSize);
        SnapBytes picture;
        if (!reader.takeBlock(pictureLength, &picture, UINT64_MAX))
            return false;
        lists.background = picture;
        if (!picture.empty()) {
            for (auto *list : {&lists.faces, &lists.objects}) {
                for (const std::shared_ptr<AICamSnapedInfo> &entry : *list) {
                    if (entry->thirdPicture.empty())
                        entry->thirdPicture = picture;
                }
            }
        }
    }
    *out = std::move(lists);
    why = ReportRefusal::None;
    return true;
}

std::size_t base64Size(std::size_t length)
{
    return (length + 2) / 3 * 4;
}

std::size_t encodeBase64(char *out, const uint8_t *data, std::size_t length)
{
    // EVP_EncodeBlock takes an int count: long inputs go in whole groups of
    // three bytes.
    constexpr std::size_t kChunk = std::size_t(INT_MAX / 4) / 3 * 3;
    std::size_t written = 0;
    do {
        const std::size_t part = length < kChunk ? length : kChunk;
        written += std::size_t(
            EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out + written), data, int(part)));
        data += part;
        length -= part;
    } while (length > 0);
    out[written] = '\0';
    return written;
}

std::string base64(const uint8_t *data, std::size_t length)
{
    std::string text(base64Size(length) + 1, '\0');
    text.resize(encodeBase64(&text[0], data, length));
    return text;
}

bool writeFacesText(const std::vector<std::shared_ptr<AICamSnapedInfo>> &faces, std::string *text,
                    std::size_t maxBytes)
{
    return writeBounded("FaceInfo", &writeFaces, faces, text, maxBytes);
}

bool writeObjectsText(const std::vector<std::shared_ptr<AICamSnapedInfo>> &objects, std::string *text,
                      std::size_t maxBytes)
{
    return writeBounded("SnapedObjInfo", &writeObjects, objects, text, maxBytes);
}

std::string facesText(const std::vector<std::shared_ptr<AICamSnapedInfo>> &faces)
{
    std::string text;
    writeFacesText(faces, &text, SIZE_MAX);
    return text;
}

std::string objectsText(const std::vector<std::shared_ptr<AICamSnapedInfo>> &objects)
{
    std::string text;
    writeObjectsText(objects, &text, SIZE_MAX);
    return text;
}

std::string reportHeadText(int32_t kind, int32_t version)
{
    Json::Value head(Json::objectValue);
    head["report type"] = Json::Int(kind);
    head["version"] = Json::Int(version);
    return wrapperjson::write(head);
}

void handleReport(const uint8_t *data, uint32_t length, const uint8_t *head, ReportSink deliver, void *context)
{
    if (!data || length == 0 || !head || !deliver)
        return;
    const uint8_t kind = head[0];
    // The network library's thread must survive whatever a device sends: no
    // exception leaves this callback, not even the caller's.
    try {
        if (kind == 1 || kind == 2 || kind == 6) {
            const std::string text = reportHeadText(kind, head[1]);
            if (length <= uint32_t(INT32_MAX))
                deliver(data, int32_t(length), text.c_str(), context);
            return;
        }
        if (kind != SnapshotReport)
            return;
        SnapshotLists lists;
        ReportRefusal refusal = ReportRefusal::None;
        if (!parseSnapshotReport(data, length, &lists, &refusal)) {
            if (refusal == ReportRefusal::TooManyItems)
                qCWarning(lcSdk, "face snapshot report of %u bytes dropped: %llu items, at most %u", unsigned(length),
                          static_cast<unsigned long long>(lists.declaredItems), unsigned(kMaxReportItems));
            return;
        }
        // The texts of a report run to megabytes: each thread keeps its
        // buffer for the next report instead of taking the memory anew every
        // time. Both texts are bounded before either goes out, so that a
        // report is delivered whole or not at all.
        thread_local std::string buffer;
        const struct
        {
            const Entries *entries;
            const char *name;
            void (*write)(const Entries &, SnapshotTextWriter &);
            int32_t type;
        } texts[] = {{&lists.faces, "FaceInfo", &writeFaces, 1}, {&lists.objects, "SnapedObjInfo", &writeObjects, 2}};
        for (const auto &text : texts) {
            const std::size_t needed = text.entries->empty() ? 0 : textSize(text.name, text.write, *text.entries);
            if (needed > kMaxReportTextBytes) {
                qCWarning(lcSdk, "face snapshot report of %u bytes dropped: its \"%s\" text needs %llu bytes, at most %llu",
                          unsigned(length), text.name, static_cast<unsigned long long>(needed),
                          static_cast<unsigned long long>(kMaxReportTextBytes));
                return;
            }
        }
        for (const auto &text : texts) {
            if (text.entries->empty())
                continue;
            writeBounded(text.name, text.write, *text.entries, &buffer, kMaxReportTextBytes);
            const std::string head = reportHeadText(text.type, lists.version);
            deliver(reinterpret_cast<const uint8_t *>(buffer.c_str()), int32_t(buffer.size()), head.c_str(), context);
        }
        // A buffer that grew beyond what usual reports need goes back.
        if (buffer.capacity() > kKeptTextBytes)
            std::string().swap(buffer);
    } catch (...) {
        qCWarning(lcSdk, "face snapshot report of kind %u and %u bytes dropped: no memory for it", unsigned(kind),
                  unsigned(length));
    }
}

} // namespace facesnapshot
