/*
 * Listens on a loopback port the system picks and hands each accepted connection to a thread that
 * answers the client's messages until the link ends. The login marks the link as media or not, the
 * open request fixes the script for that play, and each data request then raises the number of
 * frames the device may send. What the client sent is kept under one mutex, and the test's thread
 * reads copies of it. A script has to be set before the client opens the play it is meant for.
 */
#pragma once

// A device on 127.0.0.1 that speaks just enough of the simulator protocol for
// record plays and follows a script: how it answers the play request, how
// many frames the range holds, whether it drops the link or ends the play
// midway. It records what the client sent. Each connection is served by a
// thread of its own with plain sockets, so the test's thread may block in the
// library's synchronous calls meanwhile.
#include <frame.h>
#include <keyedlogin.h>
#include <mediaframe.h>
#include <messages.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class ScriptedRecordDevice
{
public:
    // A play works on the copy taken when it is opened, so a later setScript leaves it alone; only
    // answerPings is read afresh at each ping. When several limits fall on the same frame count,
    // dropAfter wins over statusAfter, and statusAfter over frames.
    struct Script
    {
        // Any other status refuses the play: data requests are still recorded, but no frame
        // follows.
        int openStatus = devsim::RecordOpened;
        int frames = 60;             // frames of the range; then the end frame
        // With 25, frames 0, 25 and 50 are key frames. It is used as a divisor, so it must not be
        // 0.
        int keyEvery = 25;           // a key frame every this many frames, the first one too
        int leadFrames = 0;          // frames sent before the begin (40 ms apart, like all)
        // Takes effect only when a data request allows a further frame: with 10, a request for 10
        // frames leaves the link open and the next request closes it.
        int dropAfter = -1;          // closes the link after this many frames (-1: never)
        bool dropAfterEnd = false;   // closes the link right after the end frame
        int statusAfter = -1;        // ends the play with endStatus after this many frames
        int endStatus = devsim::RecordClosed;
        int answerDelayMs = 0;       // waits this long before answering the play request
        bool answerPings = true;
    };

    // When the socket can't be set up, no acceptor thread starts and port() stays 0, which is how
    // a test can tell.
    ScriptedRecordDevice()
    {
        m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one; getsockname below reads back which it was.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_listenFd, 16) != 0
            || ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    // The order matters: the acceptor ends first, so that m_threads and m_fds no longer grow, then
    // the links are shut down, the threads joined and the descriptors closed.
    ~ScriptedRecordDevice()
    {
        m_stopping = true;
        ::shutdown(m_listenFd, SHUT_RDWR);
        if (m_acceptor.joinable())
            m_acceptor.join();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Wakes threads blocked in recv or send, which would otherwise keep the joins below
            // waiting for the client.
            for (int fd : m_fds)
                ::shutdown(fd, SHUT_RDWR);
        }
        // Joined without the mutex, because each serving thread takes it in finish() on its way
        // out.
        for (std::thread &thread : m_threads)
            thread.join();
        // Closed only after the joins, so no thread can still be using a descriptor whose number
        // the system has given to something else.
        for (int fd : m_fds)
            ::close(fd);
        ::close(m_listenFd);
    }

    int port() const { return m_port; }

    void setScript(const Script &script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_script = script;
    }

    std::vector<QJsonObject> openRequests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_openRequests;
    }

    // The "frames" of every data request, in order.
    std::vector<int> dataRequests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_dataRequests;
    }

    int framesSent()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_framesSent;
    }

    // Pings received on media links.
    int mediaPings()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mediaPings;
    }

    // Media links still open.
    int mediaLinks()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mediaLinks;
    }

    // Polls every 10 ms and tests the condition before the deadline, so one that already holds
    // succeeds even with a time-out of 0. The condition runs without m_mutex held and may
    // therefore call the locking getters.
    bool waitFor(const std::function<bool()> &done, int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // m_mediaLinks is left alone, since it counts links that are open now and finish() will still
    // count them down.
    void clearRecords()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_openRequests.clear();
        m_dataRequests.clear();
        m_framesSent = 0;
        m_mediaPings = 0;
    }

private:
    void acceptLoop()
    {
        while (!m_stopping) {
            const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            // The destructor's shutdown of the listening socket ends the blocked accept this way.
            if (fd < 0)
                return;
            std::lock_guard<std::mutex> lock(m_mutex);
            // A connection accepted just as the destructor begins is closed here and gets no
            // thread.
            if (m_stopping) {
                ::close(fd);
                return;
            }
            m_fds.push_back(fd);
            m_threads.emplace_back([this, fd] { serve(fd); });
        }
    }

    // Only the thread serving a connection writes to it, so frames can't interleave and no lock is
    // needed.
    static bool sendFrame(int fd, std::uint16_t type, std::uint16_t flags, std::uint32_t id, const std::string &payload)
    {
        const std::string bytes = devsim::encodeFrame(type, flags, id, payload);
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a link the
            // client has closed into an error return; otherwise SIGPIPE could end the whole test
            // process.
            const ssize_t written = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (written <= 0)
                return false;
            sent += std::size_t(written);
        }
        return true;
    }

    static bool sendJson(int fd, std::uint16_t type, std::uint32_t id, const QJsonObject &object)
    {
        return sendFrame(fd, type, devsim::FrameJson, id,
                         QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString());
    }

    // One recv can bring several frames or a piece of one, so the decoder is asked first and has
    // to live as long as the connection: it holds the bytes left over for the next call.
    static bool readFrame(int fd, devsim::FrameDecoder &decoder, devsim::Frame &frame)
    {
        for (;;) {
            const devsim::FrameDecoder::Result result = decoder.next(frame);
            if (result == devsim::FrameDecoder::FrameReady)
                return true;
            if (result == devsim::FrameDecoder::Failed)
                return false;
            char buffer[4096];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            decoder.feed(buffer, std::size_t(got));
        }
    }

    static QJsonObject jsonOf(const devsim::Frame &frame)
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
    }

    std::string mediaFrame(const Script &script, const QJsonObject &open, int index)
    {
        devsim::MediaFrameHeader header;
        header.codec = devsim::CodecH264;
        header.kind = index % script.keyEvery == 0 ? devsim::MediaKey : devsim::MediaDelta;
        const QDateTime begin = QDateTime::fromString(open.value("begin").toString(), "yyyy-MM-dd hh:mm:ss");
        // The same date and clock time are read as UTC, so the test machine's time zone doesn't
        // shift the timestamps. A begin that can't be parsed counts as 0.
        const std::int64_t beginUs =
            begin.isValid() ? QDateTime(begin.date(), begin.time(), Qt::UTC).toMSecsSinceEpoch() * 1000 : 0;
        // With leadFrames 2, frame 0 lies 80000 microseconds before the begin and frame 2 exactly
        // on it.
        header.timestampUs = beginUs + std::int64_t(index - script.leadFrames) * 40000;
        header.width = 320;
        header.height = 180;
        header.sequence = std::uint32_t(index);
        header.stream = std::uint8_t(open.value("stream").toInt());
        header.channel = std::uint16_t(open.value("channel").toInt());
        const std::string payload(64, char(index & 0x7f));
        return devsim::encodeMediaFrame(header, payload);
    }

    // Carries no payload; its sequence is the number after the last picture's, 60 when the range
    // holds frames 0 to 59.
    std::string endFrame(const QJsonObject &open, int index)
    {
        devsim::MediaFrameHeader header;
        header.kind = devsim::MediaEnd;
        header.sequence = std::uint32_t(index);
        header.channel = std::uint16_t(open.value("channel").toInt());
        return devsim::encodeMediaFrame(header, std::string());
    }

    // sent, allowed and ended last as long as the connection and aren't reset by another open
    // request, so each play needs a link of its own.
    void serve(int fd)
    {
        devsim::FrameDecoder decoder;
        devsim::Frame frame;
        bool media = false;
        bool open = false;
        QJsonObject openRequest;
        Script script;
        int sent = 0;
        int allowed = 0;
        bool ended = false;
        sendJson(fd, devsim::MsgChallenge, 0, QJsonObject{{"challenge", "00112233445566778899aabbccddeeff"},
                                                          {"device", "scripted"}});
        while (readFrame(fd, decoder, frame)) {
            switch (frame.type) {
            case devsim::MsgLogin:
                media = jsonOf(frame).value("purpose").toString() == QLatin1String("media");
                if (media) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_mediaLinks;
                }
                // The login is accepted whatever user and response it carries.
                sendJson(fd, devsim::MsgLoginResult, frame.requestId, QJsonObject{{"status", devsim::LoginOk}});
                break;
            case devsim::MsgDeviceInfo:
                sendJson(fd, devsim::MsgDeviceInfoReply, frame.requestId, QJsonObject{{"name", "scripted"}});
                break;
            case devsim::MsgPing: {
                bool answer = true;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    if (media)
                        ++m_mediaPings;
                    // Links that aren't media get their pong even when answerPings is off, so only
                    // the media link appears dead.
                    answer = !media || m_script.answerPings;
                }
                if (answer)
                    sendFrame(fd, devsim::MsgPong, 0, frame.requestId, std::string());
                break;
            }
            case devsim::MsgRecordPlayOpen: {
                openRequest = jsonOf(frame);
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_openRequests.push_back(openRequest);
                    script = m_script;
                }
                if (script.answerDelayMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(script.answerDelayMs));
                sendJson(fd, devsim::MsgRecordPlayOpenReply, frame.requestId,
                         QJsonObject{{"status", script.openStatus}, {"codec", "h264"}, {"width", 320},
                                     {"height", 180}});
                open = script.openStatus == devsim::RecordOpened;
                break;
            }
            case devsim::MsgRecordDataRequest: {
                const int frames = jsonOf(frame).value("frames").toInt();
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_dataRequests.push_back(frames);
                }
                // Allowances add up. With 60 frames and requests of 25, the third request raises
                // the total to 75, sends frames 50 to 59 and then the end frame. A total of
                // exactly 60 would stop before the end frame, which needs one more request.
                allowed += frames;
                while (open && !ended && sent < allowed) {
                    if (sent == script.dropAfter) {
                        finish(fd, media);
                        return;
                    }
                    if (sent == script.statusAfter) {
                        sendJson(fd, devsim::MsgMediaStatus, 0,
                                 QJsonObject{{"status", script.endStatus}, {"reason", "scripted end"}});
                        ended = true;
                        break;
                    }
                    if (sent == script.frames) {
                        sendFrame(fd, devsim::MsgMediaFrame, 0, 0, endFrame(openRequest, sent));
                        ended = true;
                        if (script.dropAfterEnd) {
                            finish(fd, media);
                            return;
                        }
                        break;
                    }
                    sendFrame(fd, devsim::MsgMediaFrame, 0, 0, mediaFrame(script, openRequest, sent));
                    ++sent;
                    // Taken after the send and released at the end of each round, so a send that
                    // blocks never holds up the test's getters.
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_framesSent;
                }
                break;
            }
            case devsim::MsgMediaClose:
                finish(fd, media);
                return;
            default:
                break;
            }
        }
        finish(fd, media);
    }

    // Each way out of serve() passes here once, which keeps m_mediaLinks right. The descriptor is
    // only shut down, as m_fds still lists it for the destructor to close.
    void finish(int fd, bool media)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (media)
            --m_mediaLinks;
        ::shutdown(fd, SHUT_RDWR);
    }

    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    // Guards the script, the records and the counters, and also m_threads and m_fds while the
    // acceptor runs.
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
    std::vector<int> m_fds;
    Script m_script;
    std::vector<QJsonObject> m_openRequests;
    std::vector<int> m_dataRequests;
    int m_framesSent = 0;
    int m_mediaLinks = 0;
    int m_mediaPings = 0;
};
