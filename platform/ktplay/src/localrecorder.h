#pragma once

#include <ktrecfile/recordfilewriter.h>
#include <mediaframe.h>

#include <memory>
#include <mutex>
#include <string>

// Writes the frames a play instance receives into record files ("ALKTFile").
// A file begins with a key frame; a switch opens the next file at once and
// moves to it at the next key frame, so no frame falls between the two. A
// file never grows past its size limit: frames that would pass it are not
// written. A file made before the stream's first key frame is made again
// with that frame's stream description. Any thread.
class LocalRecorder
{
public:
    LocalRecorder() = default;
    ~LocalRecorder();
    LocalRecorder(const LocalRecorder &) = delete;
    LocalRecorder &operator=(const LocalRecorder &) = delete;

    // maxMegabytes <= 0: no limit. -1 while recording or when the file
    // cannot be made.
    int start(const std::string &path, int maxMegabytes, const ktrec::StreamInfo &info);
    int switchFile(const std::string &path, const ktrec::StreamInfo &info);
    // Closes the file; the time stamps of its first and last frame (0 when it
    // holds none). -1 when not recording or when the file could not be
    // written whole.
    int stop(int64_t *firstTimeUs, int64_t *lastTimeUs);
    bool isRecording() const;

    // 0, or the message that tells of a failure when it happens: the file
    // could not be made again for the stream (KTPLAY_MSG_FILE_CREATE_FAILED)
    // or the disk refused a frame (KTPLAY_MSG_FILE_WRITE_FAILED).
    int write(const devsim::MediaFrameHeader &header, const char *frame, std::size_t size);

private:
    struct OpenFile
    {
        std::string path;
        ktrec::StreamInfo info;
        std::unique_ptr<ktrec::RecordFileWriter> writer;
    };

    static bool sameStream(const ktrec::StreamInfo &a, const ktrec::StreamInfo &b);

    mutable std::mutex m_mutex;
    OpenFile m_current;
    OpenFile m_next;
    std::uint64_t m_maxBytes = 0;
    bool m_keySeen = false;
    bool m_failed = false;
};
