#pragma once

#include <ktplay/ktplay_records.h>
#include <ktrecfile/recordfilereader.h>

#include <cstdint>
#include <memory>
#include <vector>

// The record files of a local playback list played as one time line: each
// file limited to its begin and end time where they are given, the files in
// list order. Seeks by time and by key-frame index go through the files'
// key-frame indexes. Opened on a caller's thread, then read by the decode
// thread alone.
class FileTimeline
{
public:
    // A frame of the time line; hidden frames are decoded but not shown (they
    // lead up to a file's begin limit from the key frame before it).
    struct Frame
    {
        ktrec::RecordFrame record;
        bool hidden = false;
    };

    // 0 or the KTPlayOpenFileResult of the first file that cannot be played,
    // -1 for an empty list or any other failure.
    int open(const KTPlayFileRecord *files, std::uint32_t count);

    std::int64_t beginUs() const { return m_beginUs; }
    std::int64_t endUs() const { return m_endUs; }
    int keyFrameCount() const { return int(m_keys.size()); }

    // The next frame in time line order; false at the end of the list.
    bool next(Frame &frame);
    // Goes to the key frame at or before timestampUs in the file that holds
    // it (the first file starting after it in a gap). False outside the time line.
    bool seekToTime(std::int64_t timestampUs);
    // Whether a key frame of the time line lies after timestampUs.
    bool hasKeyFrameAfter(std::int64_t timestampUs) const;
    // Goes to the index-th key frame (0-based) of the time line; *timestampUs
    // gets its time stamp.
    bool seekToKeyFrame(int index, std::int64_t *timestampUs);
    // Starts reading the group of pictures before timestampUs: from the last
    // key frame stamped before it up to the frame before it, in file order.
    // False when no key frame lies before it. The read position of next() is
    // left undefined.
    bool startGroupBefore(std::int64_t timestampUs, std::int64_t *keyUs);
    // The next picture frame of that group; false after its last.
    bool nextGroupFrame(ktrec::RecordFrame &frame);
    // Back to the start of the first file.
    void rewind();

    // Result of opening one path as a record file.
    static int openResult(ktrec::RecordFileReader &reader, const char *path);

private:
    struct Entry
    {
        std::unique_ptr<ktrec::RecordFileReader> reader;
        std::int64_t beginUs = 0;   // played range of the file
        std::int64_t endUs = 0;
    };
    struct Key
    {
        int file = 0;
        std::int64_t timestampUs = 0;
    };

    void startFile(int file, std::int64_t fromUs);

    std::vector<Entry> m_files;
    std::vector<Key> m_keys;
    std::int64_t m_beginUs = 0;
    std::int64_t m_endUs = 0;
    int m_current = 0;
    std::int64_t m_hideBeforeUs = 0;
    // The group being read backwards.
    int m_groupFile = -1;
    std::int64_t m_groupBeforeUs = 0;
    bool m_groupStarted = false;
};
