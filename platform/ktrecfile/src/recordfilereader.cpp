/*
 * Opens a record file, settles where its records end and which key frames it has, then hands the
 * frames out one by one. Files in the container's own layout are read here by offset, with each
 * record checked again when it is read; the other makers' files go to a VendorRecordReader, and
 * exactly one of the two sources is set while a file is open. Seeking, time ranges and the failed
 * flag sit on top of both, and seeking or rewinding is what makes an ended reader go on.
 */
#include <ktrecfile/recordfilereader.h>
#include <ktrecfile/vendorrecordfile.h>

#include <mediaframe.h>

#include <cstring>
#include <sys/types.h>

namespace ktrec {

RecordFileReader::~RecordFileReader()
{
    close();
}

// An earlier file is closed first, and each later refusal closes again, so a failed open leaves
// isOpen false.
RecordFileReader::Status RecordFileReader::open(const std::string &path)
{
    close();
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file)
        return CannotOpen;
    char magic[8] = {};
    // Tried before the 128-byte read below, because the other makers' files have no such header. A
    // file shorter than eight bytes falls through and fails that read.
    if (std::fread(magic, 1, sizeof magic, m_file) == sizeof magic
        && isVendorRecordMagic(knownRecordMagic(magic))) {
        std::fclose(m_file);
        m_file = nullptr;
        return openVendorFile(path, knownRecordMagic(magic));
    }
    std::rewind(m_file);
    char head[kFileHeaderSize + kProtectionBlockSize];
    if (std::fread(head, 1, sizeof head, m_file) != sizeof head
        || (m_magic = knownRecordMagic(head)).empty()) {
        close();
        return NotARecordFile;
    }
    // Checked ahead of the checksum, so that another version is reported as unsupported and not as
    // damaged.
    if (recordLeAt(head + 8, 2) != kRecordFileVersion || recordLeAt(head + 10, 2) != kFileHeaderSize) {
        close();
        return UnsupportedVersion;
    }
    const char *protection = head + kFileHeaderSize;
    if (recordLeAt(head + 60, 4) != recordCrc32(head, 60) || std::memcmp(protection, kProtectionMagic, 4) != 0
        || recordLeAt(protection + 60, 4) != recordCrc32(protection, 60)) {
        close();
        return DamagedHeader;
    }
    if (recordLeAt(protection + 4, 4) != 0) {
        close();
        return PasswordNeeded;
    }
    m_info.videoCodec = std::uint8_t(recordLeAt(head + 16, 1));
    m_info.audioCodec = std::uint8_t(recordLeAt(head + 17, 1));
    m_info.width = std::uint16_t(recordLeAt(head + 18, 2));
    m_info.height = std::uint16_t(recordLeAt(head + 20, 2));
    m_info.channel = std::uint16_t(recordLeAt(head + 22, 2));
    m_info.stream = std::uint8_t(recordLeAt(head + 24, 1));
    m_info.framesPerSecond = std::uint16_t(recordLeAt(head + 26, 2));

    if (::fseeko(m_file, 0, SEEK_END) != 0) {
        close();
        return CannotOpen;
    }
    const auto fileSize = std::uint64_t(::ftello(m_file));
    const std::uint64_t indexOffset = recordLeAt(head + 32, 8);
    // With a good index the time stamps come from the header and no record is read. An index
    // starting right at offset 128 means a file without frames.
    if (indexOffset != 0 && readIndex(indexOffset, fileSize)) {
        m_dataEnd = indexOffset;
        m_hasFrames = indexOffset > kFirstRecordOffset;
        m_firstUs = std::int64_t(recordLeAt(head + 40, 8));
        m_lastUs = std::int64_t(recordLeAt(head + 48, 8));
    } else {
        // Must be set before the scan, since readRecordAt refuses anything at or past m_dataEnd;
        // the scan then pulls it back to the end of the last whole record.
        m_dataEnd = fileSize;
        scanRecords();
        m_indexRebuilt = true;
    }
    m_position = kFirstRecordOffset;
    return Ok;
}

RecordFileReader::Status RecordFileReader::openVendorFile(const std::string &path, const std::string &magic)
{
    auto vendor = std::make_unique<VendorRecordReader>();
    if (!vendor->open(path, magic))
        return NotARecordFile;
    // Kept only once its open has succeeded, so a refused file leaves the reader closed.
    m_vendor = std::move(vendor);
    m_magic = magic;
    m_info = m_vendor->streamInfo();
    m_hasFrames = m_vendor->hasFrames();
    m_firstUs = m_vendor->firstTimestampUs();
    m_lastUs = m_vendor->lastTimestampUs();
    m_keyFrames = m_vendor->keyFrames();
    return Ok;
}

void RecordFileReader::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_vendor.reset();
    m_info = StreamInfo();
    m_dataEnd = 0;
    m_position = 0;
    m_firstUs = 0;
    m_lastUs = 0;
    m_hasFrames = false;
    m_indexRebuilt = false;
    m_failed = false;
    m_rangeSet = false;
    m_keyFrames.clear();
}

// Replaces m_keyFrames only when the whole index holds; on any false the caller falls back to
// scanning.
bool RecordFileReader::readIndex(std::uint64_t indexOffset, std::uint64_t fileSize)
{
    char head[kIndexHeaderSize];
    if (indexOffset < kFirstRecordOffset || indexOffset > fileSize || fileSize - indexOffset < sizeof head
        || !readAt(indexOffset, head, sizeof head) || std::memcmp(head, kIndexMagic, 4) != 0)
        return false;
    // The count must fit the remaining bytes exactly, which also bounds the allocation below by
    // the file's size. Three entries need 8 + 48 + 4 = 60 bytes.
    const std::uint64_t count = recordLeAt(head + 4, 4);
    // The index ends the file exactly.
    if (fileSize - indexOffset != kIndexHeaderSize + count * kIndexEntrySize + kIndexTrailerSize)
        return false;
    std::string body(std::size_t(count * kIndexEntrySize + kIndexTrailerSize), '\0');
    if (!readAt(indexOffset + kIndexHeaderSize, &body[0], body.size()))
        return false;
    // The checksum starts at the count, leaving out the magic, and runs on over the entries.
    std::uint32_t crc = recordCrc32(head + 4, 4);
    crc = recordCrc32(body.data(), std::size_t(count * kIndexEntrySize), crc);
    if (recordLeAt(body.data() + count * kIndexEntrySize, 4) != crc)
        return false;
    std::vector<KeyFrameEntry> entries;
    entries.reserve(std::size_t(count));
    std::uint64_t previous = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const char *entry = body.data() + i * kIndexEntrySize;
        KeyFrameEntry key{std::int64_t(recordLeAt(entry, 8)), recordLeAt(entry + 8, 8)};
        // Offsets must lie among the records and strictly rise, so duplicates are refused too.
        if (key.offset < kFirstRecordOffset || key.offset >= indexOffset || (i > 0 && key.offset <= previous))
            return false;
        previous = key.offset;
        entries.push_back(key);
    }
    m_keyFrames = std::move(entries);
    return true;
}

void RecordFileReader::scanRecords()
{
    m_keyFrames.clear();
    std::uint64_t offset = kFirstRecordOffset;
    RecordFrame frame;
    std::uint64_t next = 0;
    while (readRecordAt(offset, frame, next)) {
        // Keeps the earliest and latest stamps, which need not belong to the first and last
        // records. The first record sets both whatever its value.
        if (!m_hasFrames || frame.timestampUs < m_firstUs)
            m_firstUs = frame.timestampUs;
        if (!m_hasFrames || frame.timestampUs > m_lastUs)
            m_lastUs = frame.timestampUs;
        m_hasFrames = true;
        if (frame.kind == devsim::MediaKey)
            m_keyFrames.push_back(KeyFrameEntry{frame.timestampUs, offset});
        offset = next;
    }
    // Whatever follows the last whole record is cut or damaged.
    m_dataEnd = offset;
}

// Leaves frame and next untouched unless every check passes.
bool RecordFileReader::readRecordAt(std::uint64_t offset, RecordFrame &frame, std::uint64_t &next)
{
    char head[kFrameRecordHeaderSize];
    // The order matters: offset is compared with m_dataEnd before the unsigned subtraction, which
    // would otherwise wrap.
    if (!m_file || offset >= m_dataEnd || m_dataEnd - offset < sizeof head || !readAt(offset, head, sizeof head)
        || std::memcmp(head, kFrameRecordMagic, 4) != 0 || recordLeAt(head + 6, 2) != 0)
        return false;
    // Bounded before the buffer is allocated, as the checksum has not been verified yet.
    const std::uint64_t length = recordLeAt(head + 16, 4);
    if (length < devsim::kMediaHeaderSize || length > kMaxRecordFrameBytes
        || m_dataEnd - offset - sizeof head < length)
        return false;
    std::string bytes(std::size_t(length), '\0');
    if (!readAt(offset + sizeof head, &bytes[0], bytes.size()))
        return false;
    const std::uint32_t crc = recordCrc32(bytes.data(), bytes.size(), recordCrc32(head + 4, 16));
    if (recordLeAt(head + 20, 4) != crc)
        return false;
    // The record header repeats three fields of the media frame it holds; a record where they
    // disagree counts as damaged even with a matching checksum.
    devsim::MediaFrameHeader media;
    const auto kind = std::uint8_t(recordLeAt(head + 4, 1));
    const auto codec = std::uint8_t(recordLeAt(head + 5, 1));
    const auto timestampUs = std::int64_t(recordLeAt(head + 8, 8));
    if (!devsim::parseMediaFrame(bytes.data(), bytes.size(), &media, nullptr) || media.kind != kind
        || media.codec != codec || media.timestampUs != timestampUs)
        return false;
    frame.kind = kind;
    frame.codec = codec;
    frame.timestampUs = timestampUs;
    frame.bytes = std::move(bytes);
    // A record at 128 holding 100 bytes puts the next one at 128 + 24 + 100 = 252.
    next = offset + sizeof head + length;
    return true;
}

bool RecordFileReader::readAt(std::uint64_t offset, char *data, std::size_t size)
{
    return ::fseeko(m_file, off_t(offset), SEEK_SET) == 0 && std::fread(data, 1, size, m_file) == size;
}

bool RecordFileReader::readFrame(RecordFrame &frame)
{
    if (m_vendor) {
        RecordFrame read;
        if (m_failed || !m_vendor->readFrame(read)) {
            m_failed = true;
            return false;
        }
        // The vendor reader has already moved past this frame, so the flag is set to keep later
        // calls from handing out the frames behind it.
        if (m_rangeSet && read.timestampUs > m_rangeEndUs) {
            m_failed = true;
            return false;
        }
        frame = std::move(read);
        return true;
    }
    if (!m_file || m_failed || m_position >= m_dataEnd)
        return false;
    RecordFrame read;
    std::uint64_t next = 0;
    if (!readRecordAt(m_position, read, next)) {
        // A damaged record in a closed file ends it as a cut would.
        m_failed = true;
        return false;
    }
    // m_position stays on this record, so repeated calls keep answering false, and clearing the
    // range lets reading go on from here.
    if (m_rangeSet && read.timestampUs > m_rangeEndUs)
        return false;
    m_position = next;
    frame = std::move(read);
    return true;
}

bool RecordFileReader::seekToKeyFrame(std::int64_t timestampUs)
{
    if (!isOpen() || m_keyFrames.empty())
        return false;
    // Walks the whole list without assuming rising time stamps: the last entry in file order that
    // qualifies wins. With keys at 10, 20 and 30, asking for 25 gives 20 and asking for 5 gives
    // 10.
    const KeyFrameEntry *chosen = &m_keyFrames.front();
    for (const KeyFrameEntry &entry : m_keyFrames) {
        if (entry.timestampUs <= timestampUs)
            chosen = &entry;
    }
    if (m_vendor && !m_vendor->seekToFrame(chosen->offset))
        return false;
    // For a vendor file the offset is a frame's place, and readFrame does not use m_position
    // there.
    m_position = chosen->offset;
    m_failed = false;
    return true;
}

bool RecordFileReader::setTimeRange(std::int64_t beginUs, std::int64_t endUs)
{
    // Reading starts at the key frame, so frames stamped before beginUs may come out first. A
    // refusal leaves an earlier range in force.
    if (!isOpen() || endUs < beginUs || !seekToKeyFrame(beginUs))
        return false;
    m_rangeSet = true;
    m_rangeEndUs = endUs;
    return true;
}

void RecordFileReader::clearTimeRange()
{
    m_rangeSet = false;
}

void RecordFileReader::rewind()
{
    m_rangeSet = false;
    m_failed = false;
    m_position = kFirstRecordOffset;
    // A vendor file that cannot go back to its first frame reads as ended.
    if (m_vendor)
        m_failed = !m_vendor->seekToFrame(0);
}

} // namespace ktrec
