#pragma once

#include <ktrecfile/recordfileformat.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace ktrec {

// Writes one record file (layout in recordfileformat.h): the header at open,
// one record per media frame, the key-frame index at close. Not thread-safe:
// one writer belongs to one thread at a time.
class RecordFileWriter
{
public:
    enum Result {
        Written,
        LimitReached, // the frame would take the file past its size limit; not written
        BadFrame,     // not a whole media frame
        WriteFailed,  // the disk refused; the writer is closed
        NotOpen
    };

    // Called when a frame is refused for the size limit, with the bytes the
    // file holds; the caller usually closes this file and opens the next one
    // (after writeFrame has returned, not from inside the hook).
    using LimitHook = std::function<void(std::uint64_t bytesWritten)>;

    RecordFileWriter() = default;
    ~RecordFileWriter();
    RecordFileWriter(const RecordFileWriter &) = delete;
    RecordFileWriter &operator=(const RecordFileWriter &) = delete;

    // Creates (or empties) the file and writes its header; magic: the file's
    // first bytes (recordfileformat.h).
    bool open(const std::string &path, const StreamInfo &info,
              const std::string &magic = std::string(kRecordFileMagic, 8));
    // maxBytes 0: no limit. The limit counts the header, the records and the
    // index that close will write.
    void setSizeLimit(std::uint64_t maxBytes, LimitHook hook = {});
    // data: one whole media frame (header and payload, mediaframe.h). Once
    // it returns Written the record is in the file, for a reader of the file
    // still being written.
    Result writeFrame(const char *data, std::size_t size);
    // Writes the index and the final header. True when everything reached the
    // file; the writer is closed either way.
    bool close();

    bool isOpen() const { return m_file != nullptr; }
    std::uint64_t bytesWritten() const { return m_size; }
    std::uint64_t frameCount() const { return m_frames; }
    std::int64_t firstTimestampUs() const { return m_firstUs; }
    std::int64_t lastTimestampUs() const { return m_lastUs; }

private:
    std::string fileHeader(std::uint64_t indexOffset) const;
    bool writeBytes(const std::string &bytes);
    void abandon();

    std::FILE *m_file = nullptr;
    StreamInfo m_info;
    std::string m_magic = std::string(kRecordFileMagic, 8);
    std::uint64_t m_size = 0;
    std::uint64_t m_frames = 0;
    std::int64_t m_firstUs = 0;
    std::int64_t m_lastUs = 0;
    std::vector<KeyFrameEntry> m_keyFrames;
    std::uint64_t m_maxBytes = 0;
    LimitHook m_limitHook;
};

} // namespace ktrec
