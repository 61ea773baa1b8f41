#pragma once

#include <frame.h>

#include <json/json.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// One TCP connection of the library to a device: the challenge login, then
// requests answered by id and unasked frames handed to a handler on the
// link's reader thread. abort() may come from any thread and unblocks
// everything; close() also waits for the reader thread, so no handler runs
// once it has returned (called from a handler, that handler is the last).
// JSON bodies of the simulator's messages.
namespace hikjson {
std::string compact(const Json::Value &value);
// False unless the text is a JSON object.
bool parseObject(const std::string &text, Json::Value &value);
// The JSON object of a reply; false when the reply holds none.
bool replyObject(const devsim::Frame &reply, Json::Value &body);
// The reply's "status", -1 when it has none.
int replyStatus(const devsim::Frame &reply);
} // namespace hikjson

// Little-endian 32-bit value appended to a binary body.
void hikPutLe32(std::string &out, std::uint32_t value);

class HikLink : public std::enable_shared_from_this<HikLink>
{
public:
    using FrameHandler = std::function<void(devsim::Frame &frame)>;
    using ClosedHandler = std::function<void()>;

    HikLink() = default;
    ~HikLink();
    HikLink(const HikLink &) = delete;
    HikLink &operator=(const HikLink &) = delete;

    // Connects and logs in. The device's login status (101 accepted), or 0
    // when the device could not be reached or the link was aborted.
    int open(const std::string &address, std::uint16_t port, const std::string &user, const std::string &password,
             bool media, int timeoutMs);
    // Starts the reader thread; closed runs once when the device goes away
    // (not after close()).
    void start(FrameHandler frames, ClosedHandler closed);
    // The same for an owner that takes the frames and the close through
    // members of its own, while it lives.
    template<typename Owner>
    void startFor(const std::shared_ptr<Owner> &owner, void (Owner::*onFrame)(devsim::Frame &),
                  void (Owner::*onClosed)())
    {
        const std::weak_ptr<Owner> weak = owner;
        start(
            [weak, onFrame](devsim::Frame &frame) {
                if (const std::shared_ptr<Owner> alive = weak.lock())
                    (alive.get()->*onFrame)(frame);
            },
            [weak, onClosed] {
                if (const std::shared_ptr<Owner> alive = weak.lock())
                    (alive.get()->*onClosed)();
            });
    }

    // Sends a request and waits for its reply; false when the link failed or
    // nothing came in time, and at once from this link's own frame handler
    // (only its reader, busy in the handler, reads replies). An error frame
    // is a reply too (reply.isError()).
    bool request(std::uint16_t type, const std::string &payload, bool json, devsim::Frame &reply,
                 int timeoutMs = 15000);
    bool send(std::uint16_t type, const std::string &payload, bool json);

    void abort();
    void close();
    bool isOpen() const { return !m_failed.load(); }

private:
    bool connectTo(const std::string &address, std::uint16_t port, int timeoutMs);
    bool writeAll(const std::string &bytes);
    // Blocking read of the next frame (handshake only, before the reader runs).
    bool readFrame(devsim::Frame &frame, int timeoutMs);
    void readLoop(std::shared_ptr<HikLink> self);
    void fail();

    int m_fd = -1;
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_readerRunning{false};
    std::mutex m_sendLock;
    std::mutex m_lock;   // guards the replies, m_fd's shutdown and the request ids
    std::condition_variable m_replyReady;
    std::map<std::uint32_t, std::unique_ptr<devsim::Frame>> m_replies; // awaited ids; null until answered
    std::uint32_t m_nextRequestId = 1;
    devsim::FrameDecoder m_decoder;
    std::thread m_reader;
    FrameHandler m_frames;
    ClosedHandler m_closed;
};
