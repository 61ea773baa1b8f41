/*
 * Frames pass through write() into the current file, while switchFile() may hold a second one open
 * and waiting. The key frame that arrives next closes the current file, moves the waiting one into
 * its place and becomes its first frame. One mutex covers both files and the flags, so starting,
 * switching, writing and stopping may come from different threads. The flags belong to the current
 * file and start afresh with each.
 */
#include "localrecorder.h"

#include <ktplay/ktplay.h>

LocalRecorder::~LocalRecorder()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_current.writer)
        m_current.writer->close();
    if (m_next.writer)
        m_next.writer->close();
}

bool LocalRecorder::sameStream(const ktrec::StreamInfo &a, const ktrec::StreamInfo &b)
{
    return a.videoCodec == b.videoCodec && a.audioCodec == b.audioCodec && a.width == b.width
           && a.height == b.height && a.channel == b.channel && a.stream == b.stream;
}

int LocalRecorder::start(const std::string &path, int maxMegabytes, const ktrec::StreamInfo &info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_current.writer || path.empty())
        return -1;
    auto writer = std::make_unique<ktrec::RecordFileWriter>();
    if (!writer->open(path, info))
        return -1;
    // Widened before multiplying, since 2048 megabytes would already overflow a 32-bit int. 2
    // gives 2097152 bytes; 0 stands for no limit.
    m_maxBytes = maxMegabytes > 0 ? std::uint64_t(maxMegabytes) * 1024u * 1024u : 0;
    writer->setSizeLimit(m_maxBytes);
    m_current = OpenFile{path, info, std::move(writer)};
    m_keySeen = false;
    m_failed = false;
    return 0;
}

int LocalRecorder::switchFile(const std::string &path, const ktrec::StreamInfo &info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_current.writer || path.empty())
        return -1;
    auto writer = std::make_unique<ktrec::RecordFileWriter>();
    if (!writer->open(path, info))
        return -1;
    writer->setSizeLimit(m_maxBytes);
    // A second switch before a key frame replaces the waiting file, which is closed without a
    // frame; the current one records on.
    if (m_next.writer)
        m_next.writer->close();
    m_next = OpenFile{path, info, std::move(writer)};
    return 0;
}

int LocalRecorder::stop(int64_t *firstTimeUs, int64_t *lastTimeUs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_current.writer)
        return -1;
    ktrec::RecordFileWriter &writer = *m_current.writer;
    // Read before close() and before the writer is released. The times are handed out even when
    // the result is -1 for a failed write.
    const bool hasFrames = writer.frameCount() > 0;
    const int64_t first = hasFrames ? writer.firstTimestampUs() : 0;
    const int64_t last = hasFrames ? writer.lastTimestampUs() : 0;
    const bool written = writer.close() && !m_failed;
    m_current = OpenFile{};
    if (m_next.writer) {
        m_next.writer->close();
        m_next = OpenFile{};
    }
    if (firstTimeUs)
        *firstTimeUs = first;
    if (lastTimeUs)
        *lastTimeUs = last;
    return written ? 0 : -1;
}

bool LocalRecorder::isRecording() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current.writer != nullptr;
}

int LocalRecorder::write(const devsim::MediaFrameHeader &header, const char *frame, std::size_t size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_current.writer)
        return 0;
    const bool key = header.kind == devsim::MediaKey && devsim::isVideoCodec(header.codec);
    if (m_next.writer && key) {
        // The finished file has no one left to report to; the new one starts sound.
        m_current.writer->close();
        m_current = std::move(m_next);
        m_next = OpenFile{};
        // Cleared so that this same key frame passes the stream check below for the new file.
        m_keySeen = false;
        m_failed = false;
    }
    if (!m_keySeen) {
        // Frames before the first key frame, sound included, are left out and are no error.
        if (!key)
            return 0;
        m_keySeen = true;
        ktrec::StreamInfo info = m_current.info;
        info.videoCodec = header.codec;
        info.width = header.width;
        info.height = header.height;
        info.channel = header.channel;
        info.stream = header.stream;
        // The description given at the start may differ from the stream; the audio codec is kept
        // from it, the rest comes from the key frame.
        if (!sameStream(info, m_current.info)) {
            // Nothing is in the file yet: it is made again with the right header.
            if (!m_current.writer->open(m_current.path, info)) {
                m_failed = true;
                return KTPLAY_MSG_FILE_CREATE_FAILED;
            }
            m_current.writer->setSizeLimit(m_maxBytes);
            m_current.info = info;
        }
    }
    // A failure is reported once per file; later ones return 0, but stop() still gives -1.
    if (m_current.writer->writeFrame(frame, size) == ktrec::RecordFileWriter::WriteFailed && !m_failed) {
        m_failed = true;
        return KTPLAY_MSG_FILE_WRITE_FAILED;
    }
    return 0;
}
