/*
 * Plays a list of record files as one line of time. open() cuts each file to its limits and
 * gathers the key frames of all into one list; next() then reads through the files in turn, and
 * the seeks move its starting point. Reverse play uses startGroupBefore() and nextGroupFrame()
 * instead, which hand out one group of pictures at a time. Both ways share the files' readers and
 * their time ranges, so starting a group ends forward reading until the next rewind or seek.
 */
#include "filetimeline.h"

#include <ktplay/ktplay.h>

#include <mediaframe.h>

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// MP4 files carry a "ftyp" box first.
bool looksLikeMp4(const char *path)
{
    std::FILE *file = std::fopen(path, "rb");
    if (!file)
        return false;
    char head[8] = {};
    const bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    // The first four bytes are the box's size, its type follows. A file shorter than eight bytes
    // is no MP4.
    return read && std::memcmp(head + 4, "ftyp", 4) == 0;
}

} // namespace

int FileTimeline::openResult(ktrec::RecordFileReader &reader, const char *path)
{
    if (!path || !*path)
        return KTPLAY_OPEN_NOT_FOUND;
    // A folder opens for reading on some systems but never reads as a file.
    if (QFileInfo(QString::fromUtf8(path)).isDir())
        return KTPLAY_OPEN_NO_ACCESS;
    switch (reader.open(path)) {
    case ktrec::RecordFileReader::Ok:
        return 0;
    case ktrec::RecordFileReader::CannotOpen:
        return QFileInfo::exists(QString::fromUtf8(path)) ? KTPLAY_OPEN_NO_ACCESS : KTPLAY_OPEN_NOT_FOUND;
    case ktrec::RecordFileReader::PasswordNeeded:
        return KTPLAY_OPEN_PASSWORD_NEEDED;
    case ktrec::RecordFileReader::NotARecordFile:
        return looksLikeMp4(path) ? KTPLAY_OPEN_OTHER_MP4 : -1;
    default:
        return -1;
    }
}

// Returns 0 or the result of the first file that does not open, which ends the whole list. If
// every file is skipped it still returns 0, with an empty time line from 0 to 0.
int FileTimeline::open(const KTPlayFileRecord *files, std::uint32_t count)
{
    m_files.clear();
    m_keys.clear();
    if (!files || count == 0)
        return -1;
    for (std::uint32_t i = 0; i < count; ++i) {
        const KTPlayFileRecord &record = files[i];
        // The path field may be full without its NUL.
        const std::string path(record.Path, strnlen(record.Path, sizeof record.Path));
        Entry entry;
        entry.reader = std::make_unique<ktrec::RecordFileReader>();
        const int result = openResult(*entry.reader, path.c_str());
        if (result != 0) {
            m_files.clear();
            return result;
        }
        entry.beginUs = entry.reader->firstTimestampUs();
        entry.endUs = entry.reader->lastTimestampUs();
        // Limits of 0 mean none, and others can only narrow the file: one of 10 to 20 s with a
        // BeginTime of 5 s still begins at 10 s.
        if (record.BeginTime != 0)
            entry.beginUs = std::max(entry.beginUs, record.BeginTime);
        if (record.EndTime != 0)
            entry.endUs = std::min(entry.endUs, record.EndTime);
        // A file without frames in its limits adds nothing to the time line.
        if (!entry.reader->hasFrames() || entry.endUs < entry.beginUs)
            continue;
        for (const ktrec::KeyFrameEntry &key : entry.reader->keyFrames()) {
            // The size before the push below is the index this file will get, so skipped files
            // leave no gap in the numbering.
            if (key.timestampUs >= entry.beginUs && key.timestampUs <= entry.endUs)
                m_keys.push_back(Key{int(m_files.size()), key.timestampUs});
        }
        m_files.push_back(std::move(entry));
    }
    // Taken from the first and last file kept, so the list has to be in order of time.
    m_beginUs = m_files.empty() ? 0 : m_files.front().beginUs;
    m_endUs = m_files.empty() ? 0 : m_files.back().endUs;
    rewind();
    return 0;
}

void FileTimeline::startFile(int file, std::int64_t fromUs)
{
    m_current = file;
    // An index past the last file is how the end is marked; next() then returns false.
    if (file >= int(m_files.size()))
        return;
    Entry &entry = m_files[file];
    // Callers pass the smallest stamp to mean the file's own beginning.
    fromUs = std::max(fromUs, entry.beginUs);
    entry.reader->setTimeRange(fromUs, entry.endUs);
    m_hideBeforeUs = fromUs;
}

void FileTimeline::rewind()
{
    startFile(0, std::numeric_limits<std::int64_t>::min());
}

bool FileTimeline::next(Frame &frame)
{
    while (m_current < int(m_files.size())) {
        if (m_files[m_current].reader->readFrame(frame.record)) {
            // Frames the reader gives from before the point asked for are still returned, marked
            // as not to be shown.
            frame.hidden = frame.record.timestampUs < m_hideBeforeUs;
            return true;
        }
        startFile(m_current + 1, std::numeric_limits<std::int64_t>::min());
    }
    return false;
}

bool FileTimeline::seekToTime(std::int64_t timestampUs)
{
    if (m_files.empty() || timestampUs < m_beginUs || timestampUs > m_endUs)
        return false;
    for (int i = 0; i < int(m_files.size()); ++i) {
        // A time in a gap goes to the file after it: with files of 0 to 10 s and 20 to 30 s, 15 s
        // picks the second, and startFile() moves the start to 20 s.
        if (timestampUs <= m_files[i].endUs) {
            startFile(i, timestampUs);
            return true;
        }
    }
    return false;
}

bool FileTimeline::seekToKeyFrame(int index, std::int64_t *timestampUs)
{
    if (index < 0 || index >= int(m_keys.size()))
        return false;
    const Key &key = m_keys[index];
    startFile(key.file, key.timestampUs);
    if (timestampUs)
        *timestampUs = key.timestampUs;
    return true;
}

bool FileTimeline::hasKeyFrameAfter(std::int64_t timestampUs) const
{
    return std::any_of(m_keys.begin(), m_keys.end(),
                       [timestampUs](const Key &key) { return key.timestampUs > timestampUs; });
}

// Picks the last key frame before the time given. With keys at 0, 2 and 4 s, a call with 4 s reads
// from 2 s to just under 4 s; passing the returned 2 s back in steps to the group at 0.
bool FileTimeline::startGroupBefore(std::int64_t timestampUs, std::int64_t *keyUs)
{
    const Key *chosen = nullptr;
    for (const Key &key : m_keys) {
        if (key.timestampUs < timestampUs)
            chosen = &key;
    }
    m_current = int(m_files.size());
    m_groupFile = -1;
    if (!chosen)
        return false;
    Entry &entry = m_files[chosen->file];
    entry.reader->setTimeRange(chosen->timestampUs, std::min(entry.endUs, timestampUs - 1));
    m_groupFile = chosen->file;
    m_groupBeforeUs = timestampUs;
    m_groupStarted = false;
    if (keyUs)
        *keyUs = chosen->timestampUs;
    return true;
}

bool FileTimeline::nextGroupFrame(ktrec::RecordFrame &frame)
{
    if (m_groupFile < 0)
        return false;
    while (m_files[m_groupFile].reader->readFrame(frame)) {
        if (frame.kind != devsim::MediaKey && frame.kind != devsim::MediaDelta)
            continue;
        // A second key frame belongs to the next group.
        if (m_groupStarted && frame.kind == devsim::MediaKey)
            break;
        m_groupStarted = true;
        if (frame.timestampUs < m_groupBeforeUs)
            return true;
    }
    // Further calls return false until a new group is started.
    m_groupFile = -1;
    return false;
}
