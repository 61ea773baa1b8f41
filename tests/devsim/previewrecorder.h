#pragma once

#include <ktnet/ktnet.h>
#include <mediaframe.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Collects what a live preview of the network library reports on its thread
// (statuses, frame headers), for a test to wait on. stopInCallback makes the
// next callback stop the preview itself.
class PreviewRecorder
{
public:
    static void onFrame(const uint8_t *data, uint32_t length, void *user)
    {
        static_cast<PreviewRecorder *>(user)->addFrame(data, length);
    }

    static void onStatus(int32_t code, void *user) { static_cast<PreviewRecorder *>(user)->addStatus(code); }

    static void onMessage(const char *, void *user) { static_cast<PreviewRecorder *>(user)->note(); }

    // A request for channel (from 0) and stream, reporting to this recorder.
    PreviewStreamRecord request(uint32_t channel, uint8_t stream, bool autoConnect)
    {
        PreviewStreamRecord record{};
        record.Channel = channel;
        record.StreamType = stream;
        record.AutoConnect = autoConnect ? 1 : 0;
        record.FrameCallback = &PreviewRecorder::onFrame;
        record.User = this;
        record.StatusCallback = &PreviewRecorder::onStatus;
        record.MessageCallback = &PreviewRecorder::onMessage;
        return record;
    }

    // The preview's handle and login, for stopInCallback.
    void setHandle(KTNetHandle login, KTNetHandle preview)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_login = login;
        m_preview = preview;
    }
    void stopInCallback() { m_stopInCallback = true; }

    // Waits until status appears at or after position from; its position or -1.
    int waitForStatus(int status, int timeoutMs, int from = 0)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        int found = -1;
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (int i = from; i < int(m_statuses.size()); ++i) {
                if (m_statuses[size_t(i)] == status) {
                    found = i;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // Waits until at least count frames came; false on time-out.
    bool waitForFrames(int count, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return int(m_frames.size()) >= count; });
    }

    std::vector<int> statuses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_statuses;
    }
    std::vector<devsim::MediaFrameHeader> frames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    int badFrames() const { return m_badFrames; }
    // What the stop made in a callback returned (1 while none ran).
    int stopResult() const { return m_stopResult; }
    // Every callback so far, of any kind.
    int callbacks() const { return m_callbacks; }
    // Threads the callbacks ran on.
    std::vector<std::thread::id> threads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }
    // The status index at which the frame of that index came.
    std::vector<int> frameStatusMarks()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frameStatusMarks;
    }

private:
    void note()
    {
        ++m_callbacks;
        std::unique_lock<std::mutex> lock(m_mutex);
        const std::thread::id self = std::this_thread::get_id();
        bool known = false;
        for (const std::thread::id &id : m_threads)
            known = known || id == self;
        if (!known)
            m_threads.push_back(self);
        if (m_stopInCallback.exchange(false)) {
            KTNetHandle login = m_login;
            KTNetHandle preview = m_preview;
            lock.unlock();
            m_stopResult = KTNetStopPreview(login, &preview);
        }
    }

    void addFrame(const uint8_t *data, uint32_t length)
    {
        note();
        devsim::MediaFrameHeader header;
        const char *payload = nullptr;
        if (!devsim::parseMediaFrame(reinterpret_cast<const char *>(data), length, &header, &payload)) {
            ++m_badFrames;
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.push_back(header);
        m_frameStatusMarks.push_back(int(m_statuses.size()));
        m_changed.notify_all();
    }

    void addStatus(int code)
    {
        note();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.push_back(code);
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_statuses;
    std::vector<devsim::MediaFrameHeader> m_frames;
    std::vector<int> m_frameStatusMarks;
    std::vector<std::thread::id> m_threads;
    std::atomic<int> m_badFrames{0};
    std::atomic<int> m_callbacks{0};
    std::atomic<bool> m_stopInCallback{false};
    KTNetHandle m_login = 0;
    KTNetHandle m_preview = 0;
    std::atomic<int> m_stopResult{1};
};
