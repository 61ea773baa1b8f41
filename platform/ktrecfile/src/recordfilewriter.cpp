/*
 * Writes a recording as one file: a header, a protection block, one checksummed record per media
 * frame, then an index of the key frames. open() writes a header whose index offset is zero,
 * writeFrame() appends, and close() adds the index and rewrites the header to point at it, so a
 * zero offset marks a file without a finished index. m_size follows the bytes written and supplies
 * each offset. A failed write goes through abandon(), after which writeFrame() returns NotOpen
 * until the next open().
 */
#include <ktrecfile/recordfilewriter.h>

#include <mediaframe.h>

#include <cstring>

namespace ktrec {

RecordFileWriter::~RecordFileWriter()
{
    close();
}

bool RecordFileWriter::open(const std::string &path, const StreamInfo &info, const std::string &magic)
{
    close();
    // Set only after close(), which still writes the previous file's header from m_magic and
    // m_info.
    m_magic = recordMagicField(magic);
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file)
        return false;
    m_info = info;
    m_size = 0;
    m_frames = 0;
    m_firstUs = 0;
    m_lastUs = 0;
    m_keyFrames.clear();

    std::string protection(kProtectionMagic, 4);
    putRecordLe(protection, 0, 4); // stored in the clear
    protection.append(52, '\0');
    // The checksum spans the magic and the zero filler: 4 + 4 + 52 = 60 bytes, 64 with the
    // checksum.
    putRecordLe(protection, recordCrc32(protection.data(), protection.size()), 4);
    if (!writeBytes(fileHeader(0) + protection) || std::fflush(m_file) != 0) {
        abandon();
        return false;
    }
    return true;
}

void RecordFileWriter::setSizeLimit(std::uint64_t maxBytes, LimitHook hook)
{
    // Zero turns the limit off.
    m_maxBytes = maxBytes;
    m_limitHook = std::move(hook);
}

RecordFileWriter::Result RecordFileWriter::writeFrame(const char *data, std::size_t size)
{
    if (!m_file)
        return NotOpen;
    devsim::MediaFrameHeader media;
    if (size > kMaxRecordFrameBytes || !devsim::parseMediaFrame(data, size, &media, nullptr))
        return BadFrame;
    const bool key = media.kind == devsim::MediaKey;
    if (m_maxBytes) {
        // The frame must leave room for the index that close() will add, with this frame's own
        // entry if it is a key frame. By the widths written here and in close(), a 1000-byte key
        // frame at 5000 bytes with no earlier key gives 5000 + 24 + 1000 + 8 + 16 + 4 = 6052.
        const std::uint64_t entries = m_keyFrames.size() + (key ? 1 : 0);
        const std::uint64_t after = m_size + kFrameRecordHeaderSize + size + kIndexHeaderSize
            + entries * kIndexEntrySize + kIndexTrailerSize;
        if (after > m_maxBytes) {
            if (m_limitHook)
                m_limitHook(m_size);
            // Nothing of this frame was written, so the recording can still be closed with a full
            // index.
            return LimitReached;
        }
    }

    std::string record(kFrameRecordMagic, 4);
    putRecordLe(record, media.kind, 1);
    putRecordLe(record, media.codec, 1);
    putRecordLe(record, 0, 2);
    putRecordLe(record, std::uint64_t(media.timestampUs), 8);
    putRecordLe(record, size, 4);
    // One checksum runs over the header fields after the magic and on through the frame data.
    const std::uint32_t crc = recordCrc32(data, size, recordCrc32(record.data() + 4, record.size() - 4));
    putRecordLe(record, crc, 4);
    record.append(data, size);

    // Taken before writeBytes() moves m_size past the record.
    const std::uint64_t offset = m_size;
    if (!writeBytes(record)) {
        abandon();
        return WriteFailed;
    }
    if (key)
        m_keyFrames.push_back(KeyFrameEntry{media.timestampUs, offset});
    // Each record reaches the file whole before the next begins: a reader of
    // the file still being written (local playback of a running recording)
    // and a file cut by a crash both end at the last frame written, not at
    // whatever the stream buffer last let through.
    std::fflush(m_file);
    // The file's times are its earliest and latest frame, whatever order
    // the frames came in.
    if (m_frames == 0 || media.timestampUs < m_firstUs)
        m_firstUs = media.timestampUs;
    if (m_frames == 0 || media.timestampUs > m_lastUs)
        m_lastUs = media.timestampUs;
    ++m_frames;
    return Written;
}

bool RecordFileWriter::close()
{
    if (!m_file)
        return true;
    const std::uint64_t indexOffset = m_size;
    std::string index(kIndexMagic, 4);
    putRecordLe(index, m_keyFrames.size(), 4);
    for (const KeyFrameEntry &entry : m_keyFrames) {
        putRecordLe(index, std::uint64_t(entry.timestampUs), 8);
        putRecordLe(index, entry.offset, 8);
    }
    putRecordLe(index, recordCrc32(index.data() + 4, index.size() - 4), 4);
    bool ok = writeBytes(index);
    // The header names the index only once the index is on disk.
    ok = ok && std::fflush(m_file) == 0 && std::fseek(m_file, 0, SEEK_SET) == 0;
    const std::string header = fileHeader(indexOffset);
    ok = ok && std::fwrite(header.data(), 1, header.size(), m_file) == header.size();
    // fclose comes first in the expression so that the file is closed even after an earlier
    // failure.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    return ok;
}

std::string RecordFileWriter::fileHeader(std::uint64_t indexOffset) const
{
    std::string header = m_magic;
    putRecordLe(header, kRecordFileVersion, 2);
    putRecordLe(header, kFileHeaderSize, 2);
    putRecordLe(header, 0, 4);
    putRecordLe(header, m_info.videoCodec, 1);
    putRecordLe(header, m_info.audioCodec, 1);
    putRecordLe(header, m_info.width, 2);
    putRecordLe(header, m_info.height, 2);
    putRecordLe(header, m_info.channel, 2);
    putRecordLe(header, m_info.stream, 1);
    putRecordLe(header, 0, 1);
    putRecordLe(header, m_info.framesPerSecond, 2);
    putRecordLe(header, 0, 4);
    putRecordLe(header, indexOffset, 8);
    putRecordLe(header, std::uint64_t(indexOffset ? m_firstUs : 0), 8);
    putRecordLe(header, std::uint64_t(indexOffset ? m_lastUs : 0), 8);
    putRecordLe(header, 0, 4);
    putRecordLe(header, recordCrc32(header.data(), header.size()), 4);
    return header;
}

bool RecordFileWriter::writeBytes(const std::string &bytes)
{
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
        return false;
    m_size += bytes.size();
    return true;
}

void RecordFileWriter::abandon()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

} // namespace ktrec
