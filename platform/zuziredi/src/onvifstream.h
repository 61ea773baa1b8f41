#pragma once

// One live stream of a camera: RTSP through libavformat (TCP interleaved) on
// a thread of its own. Each video packet becomes one media frame in the form
// the play library takes (a "ZMF1" header and the Annex-B access unit) and is
// handed to the frame callback on that thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zuziredi {

struct RtspStreamSettings
{
    // Called on the stream's thread before each open: the stream's rtsp://
    // address without credentials, or an empty text when it cannot be had
    // (the open then fails as with a refused address).
    std::function<std::string()> resolveUrl;
    std::string user;
    std::string password;
    uint16_t channel = 1;      // 1-based, written into each frame's header
    uint8_t stream = 0;        // 0 main, 1 sub: written into each frame's header
    bool autoReconnect = false;
    int connectTimeoutMs = 5000;
    int receiveTimeoutMs = 10000;
    int reconnectMs = 2000;
};

class RtspStream
{
public:
    using FrameCallback = std::function<void(const uint8_t *bytes, uint32_t length)>;
    // The preview status codes of zuziredi.h: 201 opening, 202 opened, 209
    // first frame, 203 open failed, 309 credentials refused, 204 closed.
    using StatusCallback = std::function<void(int32_t code)>;

    RtspStream(RtspStreamSettings settings, FrameCallback frames, StatusCallback status);
    // Stops first. Destroyed from one of its own callbacks, the stream's
    // thread ends by itself once the callback returned, calling back no more.
    ~RtspStream();
    RtspStream(const RtspStream &) = delete;
    RtspStream &operator=(const RtspStream &) = delete;

    void start();
    // Synchronous: no callback runs once this returns. Safe to call twice.
    void stop();
    // Only asks the stream to end: no callback starts once this returned,
    // one under way may still run. Safe from any thread, alongside a stop.
    void cancel();
    // True on the stream's own thread, in one of its callbacks.
    bool isOwnThread() const;

private:
    struct Private;
    // Shared with the stream's thread, which may outlive the stream when
    // that is destroyed from one of its callbacks.
    std::shared_ptr<Private> d;
};

} // namespace zuziredi
