/*
 * Records a live stream into one file, through a vendor's writer when the magic selects one and
 * through RecordFileWriter otherwise. start() only creates the file; take() opens the writer at
 * the first video key frame and passes frames on from there. A non-empty m_path means recording:
 * stop() and a failed open or write clear it, and take() then ignores frames and returns true.
 */
#include <ktrecfile/streamfilerecorder.h>

#include <mediaframe.h>

#include <cstdio>
#include <utility>

namespace ktrec {

bool createEmptyFile(const std::string &path)
{
    std::FILE *file = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

StreamFileRecorder::StreamFileRecorder(std::string magic)
    : m_magic(std::move(magic))
    , m_vendor(makeVendorRecordWriter(m_magic))
{
}

bool StreamFileRecorder::start(const std::string &path)
{
    stop();
    // Creating the file now makes a bad path fail here, not at the first key frame.
    if (!createEmptyFile(path))
        return false;
    m_path = path;
    return true;
}

bool StreamFileRecorder::take(const char *data, std::size_t size)
{
    if (m_path.empty())
        return true;
    devsim::MediaFrameHeader header;
    const char *payload = nullptr;
    if (!devsim::parseMediaFrame(data, size, &header, &payload) || header.kind == devsim::MediaEnd)
        return true;
    const bool open = m_vendor ? m_vendor->isOpen() : m_writer.isOpen();
    if (!open) {
        if (!devsim::isVideoCodec(header.codec) || header.kind != devsim::MediaKey)
            return true;
        StreamInfo info;
        info.videoCodec = header.codec;
        info.width = header.width;
        info.height = header.height;
        info.channel = header.channel;
        info.stream = header.stream;
        if (m_vendor ? !m_vendor->open(m_path, info) : !m_writer.open(m_path, info, m_magic)) {
            m_path.clear();
            return false;
        }
    }
    if (m_vendor) {
        if (!m_vendor->writeFrame(data, size)) {
            m_path.clear();
            return false;
        }
        return true;
    }
    // BadFrame and LimitReached only drop the frame; recording goes on.
    if (m_writer.writeFrame(data, size) == RecordFileWriter::WriteFailed) {
        m_path.clear();
        return false;
    }
    return true;
}

bool StreamFileRecorder::stop()
{
    m_path.clear();
    if (m_vendor)
        return m_vendor->close();
    return !m_writer.isOpen() || m_writer.close();
}

} // namespace ktrec
