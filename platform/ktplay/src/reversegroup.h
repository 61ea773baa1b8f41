#pragma once

#include "framehistory.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class FileTimeline;

// The frames of one group of pictures played backwards, from its key frame
// on in time order. Reverse play decodes the group again from its key frame
// for each stretch of pictures it shows, so the frames are read from the
// start once per stretch (restart).
class ReverseGroup
{
public:
    virtual ~ReverseGroup() = default;
    virtual std::int64_t keyTimeUs() const = 0;
    // Back to the key frame; false when the group cannot be read again.
    virtual bool restart() = 0;
    // The next frame, valid until the next call; null after the last.
    virtual const HeldFrame *next() = 0;

    // Most bytes of coded frames a group of a record file has held at once
    // since the last call; for the tests of the library's bounds.
    static std::int64_t takePeakHeldBytes();
};

// A group held in memory (a record play's frame history).
class HeldReverseGroup : public ReverseGroup
{
public:
    explicit HeldReverseGroup(std::vector<const HeldFrame *> frames) : m_frames(std::move(frames)) {}
    bool empty() const { return m_frames.empty(); }
    std::int64_t keyTimeUs() const override { return m_frames.front()->header.timestampUs; }
    bool restart() override;
    const HeldFrame *next() override;

private:
    std::vector<const HeldFrame *> m_frames;
    std::size_t m_next = 0;
};

// A group read from the record files of a time line, one frame at a time. As
// long as the frames read fit the budget they are kept and the next stretch
// takes them from memory; a longer group is read from the file again for
// each stretch, so a group of any length holds at most the budget and one
// frame.
class FileReverseGroup : public ReverseGroup
{
public:
    // The group before beforeUs; found() is false when no key frame is before it.
    FileReverseGroup(FileTimeline &timeline, std::int64_t beforeUs, std::size_t budget);
    bool found() const { return m_found; }
    std::int64_t keyTimeUs() const override { return m_keyUs; }
    bool restart() override;
    const HeldFrame *next() override;

private:
    bool read(HeldFrame *frame);
    void noteHeld(std::size_t frameBytes) const;

    FileTimeline &m_timeline;
    const std::int64_t m_beforeUs;
    const std::size_t m_budget;
    std::int64_t m_keyUs = 0;
    bool m_found = false;
    // The frames read since the key frame, while they fit the budget; the
    // reader then stands right after the last of them.
    std::deque<HeldFrame> m_kept;
    std::size_t m_keptBytes = 0;
    bool m_keeping = true;
    std::size_t m_next = 0;
    HeldFrame m_frame;
};
