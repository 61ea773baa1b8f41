#pragma once

#include "streamrecorder.h"

#include <ktnet/ktnet.h>

#include <atomic>

// Collects what a live preview of the network library reports on its thread
// (statuses, frame headers), for a test to wait on. stopInCallback makes the
// next callback stop the preview itself.
class PreviewRecorder : public StreamRecorder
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

    int badFrames() const { return m_badFrames; }
    // What the stop made in a callback returned (1 while none ran).
    int stopResult() const { return m_stopResult; }
    // Every callback so far, of any kind.
    int callbacks() const { return m_callbacks; }

private:
    void note()
    {
        ++m_callbacks;
        std::unique_lock<std::mutex> lock(m_mutex);
        noteThreadLocked();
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
        takeFrameLocked(header);
        m_changed.notify_all();
    }

    void addStatus(int code)
    {
        note();
        takeStatus(code);
    }

    std::atomic<int> m_badFrames{0};
    std::atomic<int> m_callbacks{0};
    std::atomic<bool> m_stopInCallback{false};
    KTNetHandle m_login = 0;
    KTNetHandle m_preview = 0;
    std::atomic<int> m_stopResult{1};
};
