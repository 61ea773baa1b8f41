#pragma once

#include <mediaframe.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One media frame held by a play instance: queued, or kept after playing.
struct HeldFrame
{
    devsim::MediaFrameHeader header;
    std::string payload;
};

// The coded video frames a record play still holds for playing backwards:
// those played lately and those received for reverse play, ordered by time
// stamp, one frame per time stamp (the latest received), within a byte budget
// (the oldest go first).
class FrameHistory
{
public:
    static constexpr std::size_t kMaxBytes = 16u * 1024u * 1024u;

    void add(HeldFrame frame);
    void clear();
    bool empty() const { return m_frames.empty(); }
    // The group of pictures before timestampUs: the key frame with the latest
    // time stamp before it and the frames after that key frame, up to the next
    // key frame or timestampUs. Empty when no key frame is before it.
    std::vector<const HeldFrame *> groupBefore(std::int64_t timestampUs) const;
    // Drops the frames stamped at or after timestampUs.
    void dropFrom(std::int64_t timestampUs);
    // Time stamp of the earliest frame held (0 when empty).
    std::int64_t earliestUs() const;

private:
    std::vector<HeldFrame> m_frames;    // by time stamp
    std::size_t m_bytes = 0;
};
