#pragma once

#include "statuslog.h"

#include <mediaframe.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// What a stream of the network library (a live preview, a record play)
// reports on its thread: the statuses, the headers of the frames taken and
// the threads the callbacks ran on, for a test to wait on.
class StreamRecorder : public StatusLog
{
public:
    // Waits until at least count frames came; false on time-out.
    bool waitForFrames(int count, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return int(m_frames.size()) >= count; });
    }

    // The frames taken, in order.
    std::vector<devsim::MediaFrameHeader> frames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    // The number of statuses reported when each frame came.
    std::vector<int> frameStatusMarks()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frameStatusMarks;
    }
    // Threads the callbacks ran on.
    std::vector<std::thread::id> threads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

protected:
    // With m_mutex held: the calling thread joins the threads seen.
    void noteThreadLocked()
    {
        const std::thread::id self = std::this_thread::get_id();
        if (std::find(m_threads.begin(), m_threads.end(), self) == m_threads.end())
            m_threads.push_back(self);
    }

    // With m_mutex held: a frame taken, marked with the statuses so far.
    void takeFrameLocked(const devsim::MediaFrameHeader &header)
    {
        m_frames.push_back(header);
        m_frameStatusMarks.push_back(int(m_statuses.size()));
    }

    void takeStatus(int code)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.push_back(code);
        m_changed.notify_all();
    }

private:
    std::vector<devsim::MediaFrameHeader> m_frames;
    std::vector<int> m_frameStatusMarks;
    std::vector<std::thread::id> m_threads;
};
