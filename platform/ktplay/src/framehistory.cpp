/*
 * Keeps frames sorted by time stamp, one per stamp, within a limit on their total payload, and
 * hands out the run of frames that leads up to a given moment. add, clear and dropFrom each keep
 * m_bytes equal to the sum of the held payload sizes, and the lookups rely on the sorted order for
 * their binary search.
 */
#include "framehistory.h"

#include <algorithm>

void FrameHistory::add(HeldFrame frame)
{
    const std::int64_t at = frame.header.timestampUs;
    const auto place = std::lower_bound(m_frames.begin(), m_frames.end(), at,
                                        [](const HeldFrame &held, std::int64_t time) {
                                            return held.header.timestampUs < time;
                                        });
    // Counted before the move below, which may leave the payload empty.
    m_bytes += frame.payload.size();
    if (place != m_frames.end() && place->header.timestampUs == at) {
        // The same moment sent again (a restarted record play): one copy.
        m_bytes -= place->payload.size();
        *place = std::move(frame);
    } else {
        m_frames.insert(place, std::move(frame));
    }
    std::size_t drop = 0;
    // Drops the oldest first. A frame larger than the limit by itself empties the history, itself
    // included.
    while (m_bytes > kMaxBytes && drop < m_frames.size())
        m_bytes -= m_frames[drop++].payload.size();
    m_frames.erase(m_frames.begin(), m_frames.begin() + std::ptrdiff_t(drop));
}

void FrameHistory::clear()
{
    m_frames.clear();
    m_bytes = 0;
}

// The pointers refer to frames held here, so use them before the history changes.
std::vector<const HeldFrame *> FrameHistory::groupBefore(std::int64_t timestampUs) const
{
    std::vector<const HeldFrame *> group;
    const auto end = std::lower_bound(m_frames.begin(), m_frames.end(), timestampUs,
                                      [](const HeldFrame &held, std::int64_t time) {
                                          return held.header.timestampUs < time;
                                      });
    auto key = end;
    // With key frames at 0 and 100 and another frame at 40, a call for 100 returns 0 and 40.
    // Without an earlier key frame the group stays empty.
    while (key != m_frames.begin()) {
        --key;
        if (key->header.kind == devsim::MediaKey) {
            for (auto it = key; it != end; ++it) {
                if (it != key && it->header.kind == devsim::MediaKey)
                    break;
                group.push_back(&*it);
            }
            return group;
        }
    }
    return group;
}

void FrameHistory::dropFrom(std::int64_t timestampUs)
{
    const auto from = std::lower_bound(m_frames.begin(), m_frames.end(), timestampUs,
                                       [](const HeldFrame &held, std::int64_t time) {
                                           return held.header.timestampUs < time;
                                       });
    // A frame stamped exactly timestampUs goes too.
    for (auto it = from; it != m_frames.end(); ++it)
        m_bytes -= it->payload.size();
    m_frames.erase(from, m_frames.end());
}

std::int64_t FrameHistory::earliestUs() const
{
    // An empty history also gives 0, just like a first frame stamped 0.
    return m_frames.empty() ? 0 : m_frames.front().header.timestampUs;
}
