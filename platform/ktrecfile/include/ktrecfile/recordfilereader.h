#pragma once

#include <ktrecfile/recordfileformat.h>
#include <ktrecfile/vendorrecordfile.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace ktrec {

// Reads one record file (layout in recordfileformat.h). A file without a
// usable index (its writer never closed it) is scanned at open: it plays up to
// its last whole record and its key-frame index is rebuilt from the scan.
// The other makers' files ("IMKH", "DHAV", vendorrecordfile.h) are read
// through VendorRecordReader: their pictures come back as records, the
// offsets of their key-frame entries are places of pictures.
// Not thread-safe: one reader belongs to one thread at a time.
class RecordFileReader
{
public:
    enum Status {
        Ok,
        CannotOpen,
        NotARecordFile,     // none of our magics at the start, a header too short, or
                            // another maker's file that holds no whole picture
        UnsupportedVersion,
        DamagedHeader,      // the header's or the protection block's checksum fails
        PasswordNeeded      // the protection block names a method
    };

    RecordFileReader() = default;
    ~RecordFileReader();
    RecordFileReader(const RecordFileReader &) = delete;
    RecordFileReader &operator=(const RecordFileReader &) = delete;

    Status open(const std::string &path);
    void close();
    bool isOpen() const { return m_file != nullptr || m_vendor != nullptr; }

    const StreamInfo &streamInfo() const { return m_info; }
    // The magic the open file starts with ("ALKTFile", "IMKH").
    const std::string &magic() const { return m_magic; }
    bool hasFrames() const { return m_hasFrames; }
    // Time stamps of the first and last whole records (0 without frames).
    std::int64_t firstTimestampUs() const { return m_firstUs; }
    std::int64_t lastTimestampUs() const { return m_lastUs; }
    // True when the index was missing or damaged and was rebuilt by scanning.
    bool indexRebuilt() const { return m_indexRebuilt; }
    const std::vector<KeyFrameEntry> &keyFrames() const { return m_keyFrames; }

    // The next whole record in file order; false at the end of the records,
    // at the first damaged one, or past the end of the time range.
    bool readFrame(RecordFrame &frame);
    // Goes to the last key frame stamped at or before timestampUs (the first
    // key frame when all are later). False when the file has no key frame.
    bool seekToKeyFrame(std::int64_t timestampUs);
    // Plays only [beginUs, endUs]: goes to the key frame at or before beginUs
    // and ends reading after the last record stamped at or before endUs.
    bool setTimeRange(std::int64_t beginUs, std::int64_t endUs);
    void clearTimeRange();
    // Back to the first record, without a time range.
    void rewind();

private:
    Status openVendorFile(const std::string &path, const std::string &magic);
    bool readIndex(std::uint64_t indexOffset, std::uint64_t fileSize);
    void scanRecords();
    // Reads the record at offset; false when it is not whole and sound.
    bool readRecordAt(std::uint64_t offset, RecordFrame &frame, std::uint64_t &next);
    bool readAt(std::uint64_t offset, char *data, std::size_t size);

    std::FILE *m_file = nullptr;
    std::unique_ptr<VendorRecordReader> m_vendor;
    StreamInfo m_info;
    std::string m_magic;
    std::uint64_t m_dataEnd = 0;  // where the records end
    std::uint64_t m_position = 0; // of the next record to read
    std::int64_t m_firstUs = 0;
    std::int64_t m_lastUs = 0;
    bool m_hasFrames = false;
    bool m_indexRebuilt = false;
    bool m_failed = false; // a damaged record ended the reading
    bool m_rangeSet = false;
    std::int64_t m_rangeEndUs = 0;
    std::vector<KeyFrameEntry> m_keyFrames;
};

} // namespace ktrec
