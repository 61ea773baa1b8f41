/*
 * Steps through one group of coded frames, either over a list of frames in memory or over the
 * records of a time line. The time line reader keeps what it has read until a frame would exceed
 * its budget; then it lets go of the kept frames and seeks back to the key frame at each later
 * restart. A process-wide peak notes the bytes held, for takePeakHeldBytes().
 */
#include "reversegroup.h"

#include "filetimeline.h"

#include <mediaframe.h>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<std::int64_t> g_peakHeldBytes{0};

} // namespace

std::int64_t ReverseGroup::takePeakHeldBytes()
{
    return g_peakHeldBytes.exchange(0);
}

bool HeldReverseGroup::restart()
{
    m_next = 0;
    return true;
}

const HeldFrame *HeldReverseGroup::next()
{
    return m_next < m_frames.size() ? m_frames[m_next++] : nullptr;
}

FileReverseGroup::FileReverseGroup(FileTimeline &timeline, std::int64_t beforeUs, std::size_t budget)
    : m_timeline(timeline)
    , m_beforeUs(beforeUs)
    , m_budget(budget)
{
    m_found = m_timeline.startGroupBefore(beforeUs, &m_keyUs);
}

bool FileReverseGroup::restart()
{
    m_next = 0;
    if (!m_found)
        return false;
    // Everything read so far is kept: the reader goes on after it.
    if (m_keeping)
        return true;
    return m_timeline.startGroupBefore(m_beforeUs, nullptr);
}

const HeldFrame *FileReverseGroup::next()
{
    if (m_next < m_kept.size())
        return &m_kept[m_next++];
    m_frame = HeldFrame();
    if (!read(&m_frame))
        return nullptr;
    const std::size_t bytes = m_frame.payload.size();
    noteHeld(bytes);
    if (!m_keeping)
        return &m_frame;
    // With a budget of 100 and frames of 60, 30 and 20 bytes, the first two are kept (90). The
    // third would make 110, so the kept ones go and it is handed out from m_frame, which clearing
    // m_kept does not touch.
    if (m_keptBytes + bytes <= m_budget) {
        m_keptBytes += bytes;
        m_kept.push_back(std::move(m_frame));
        m_next = m_kept.size();
        return &m_kept.back();
    }
    // Longer than the budget: from now on read from the file each stretch.
    m_kept.clear();
    m_keptBytes = 0;
    m_keeping = false;
    m_next = 0;
    return &m_frame;
}

bool FileReverseGroup::read(HeldFrame *frame)
{
    ktrec::RecordFrame record;
    while (m_timeline.nextGroupFrame(record)) {
        const char *payload = nullptr;
        if (!devsim::parseMediaFrame(record.bytes.data(), record.bytes.size(), &frame->header, &payload))
            continue;
        // The payload keeps the record's bytes: no second copy of a frame.
        const auto headerBytes = std::size_t(payload - record.bytes.data());
        frame->payload = std::move(record.bytes);
        frame->payload.erase(0, headerBytes);
        return true;
    }
    return false;
}

void FileReverseGroup::noteHeld(std::size_t frameBytes) const
{
    const auto held = std::int64_t(m_keptBytes + frameBytes);
    std::int64_t peak = g_peakHeldBytes.load();
    // A failed exchange loads the newer peak, so the loop ends once another thread has stored one
    // at least as high.
    while (held > peak && !g_peakHeldBytes.compare_exchange_weak(peak, held)) {
    }
}
