#include "ktrecordplay.h"

#include "jsonread.h"
#include "ktnetlog.h"
#include "socketlink.h"

#include <mediaframe.h>
#include <messages.h>

#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <list>
#include <mutex>
#include <vector>

namespace {

// The statuses a device may refuse or end a play with, as reported; anything
// else counts as a failure (305) when opening and as a close (300) later.
bool isRecordPlayEnd(std::int64_t status)
{
    return status == devsim::RecordClosed || status == devsim::RecordNoData || status == devsim::RecordFailed
        || status == devsim::RecordOverLimit || status == devsim::RecordDevicePlayback
        || status == devsim::RecordDiskFormat || status == devsim::RecordNoBandwidth
        || status == devsim::RecordNoAuthority || status == devsim::RecordDiskChange;
}

// The pauses before a refused frame is offered again: short at first, so a
// play library that freed room a moment later loses no time, then longer.
constexpr int kRefusedFirstPauseMs = 5;
constexpr int kRefusedLongestPauseMs = 40;

// Pictures before the begin asked for again in one request at most.
constexpr std::int64_t kReplacedAtOnce = 5;

// Where a media frame's 16-bit little-endian flags lie.
constexpr std::size_t kMediaFlagsOffset = 6;

// How long a stopped play keeps its link for the next play of its login.
constexpr int kSpareLinkMs = 300;

// The links stopped plays leave for the next play of their login. Whoever
// takes a link out of the list owns it: a new play, the stopped play's worker
// when the time is over, or a login that stops.
struct SpareRecordLinks
{
    struct Spare
    {
        KTNetHandle login = 0;
        std::shared_ptr<SocketLink> link;
    };
    std::mutex mutex;
    std::condition_variable taken;
    std::list<Spare> spares;
};

// Never destroyed, like the library's registries.
SpareRecordLinks &spareRecordLinks()
{
    static SpareRecordLinks *instance = new SpareRecordLinks;
    return *instance;
}

std::shared_ptr<SocketLink> takeSpareLink(KTNetHandle login)
{
    SpareRecordLinks &spares = spareRecordLinks();
    std::lock_guard<std::mutex> lock(spares.mutex);
    for (auto spare = spares.spares.begin(); spare != spares.spares.end(); ++spare) {
        if (spare->login == login) {
            std::shared_ptr<SocketLink> link = std::move(spare->link);
            spares.spares.erase(spare);
            spares.taken.notify_all();
            return link;
        }
    }
    return nullptr;
}

void closeMediaLink(SocketLink &link)
{
    link.send(devsim::MsgMediaClose, 0, 0, std::string(), 200);
    link.shutdown();
}

} // namespace

void ktCloseSpareRecordLinks(KTNetHandle login)
{
    std::vector<std::shared_ptr<SocketLink>> taken;
    {
        SpareRecordLinks &spares = spareRecordLinks();
        std::lock_guard<std::mutex> lock(spares.mutex);
        for (auto spare = spares.spares.begin(); spare != spares.spares.end();) {
            if (login == 0 || spare->login == login) {
                taken.push_back(std::move(spare->link));
                spare = spares.spares.erase(spare);
            } else {
                ++spare;
            }
        }
        spares.taken.notify_all();
    }
    for (const std::shared_ptr<SocketLink> &link : taken)
        closeMediaLink(*link);
}

KtRecordPlay::KtRecordPlay(KTNetHandle login, Settings settings)
    : KtMediaWorker(login, "record play")
    , m_settings(std::move(settings))
{
    lingerAfterStop();
}

bool KtRecordPlay::start()
{
    std::shared_ptr<KtRecordPlay> self = shared_from_this();
    return startWorker([self] { self->run(); });
}

void KtRecordPlay::requestData()
{
    // Sent under the lock: once the worker has taken the link back, no
    // request of this play reaches the play that uses the link next.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return;
    if (!m_link) {
        // Not open yet (or over): the worker sends it with the first batch.
        ++m_pendingBatches;
        return;
    }
    sendDataRequest(*m_link, KTNET_RECORD_FRAMES_PER_REQUEST);
}

void KtRecordPlay::sendDataRequest(SocketLink &link, std::int64_t frames)
{
    m_framesAsked += frames;
    Json::Value request(Json::objectValue);
    request["frames"] = Json::Int64(frames);
    const std::uint32_t requestId = m_nextRequestId.fetch_add(1);
    // A short wait: the caller may be the play library's thread.
    link.send(devsim::MsgRecordDataRequest, devsim::FrameJson, requestId, ktJsonText(request), 1000);
}

void KtRecordPlay::report(int code)
{
    waitForRelease();
    if (m_stopping || !m_settings.status)
        return;
    m_settings.status(code, m_settings.callbackUser);
}

void KtRecordPlay::run()
{
    report(KTNET_RECORD_PLAY_STARTED);
    // A stop reaches the worker through the wake descriptor only; the link
    // is shared once the play runs, for the data requests of other threads.
    std::shared_ptr<SocketLink> link;
    const int refusal = open(link);
    if (m_stopping) {
        // Stopped in the middle of an exchange: the link is of no use to
        // anyone.
        if (link)
            link->shutdown();
        return;
    }
    if (refusal != 0) {
        report(refusal);
        return;
    }
    int pending = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_link = link;
        pending = m_pendingBatches;
        m_pendingBatches = 0;
    }
    report(KTNET_RECORD_PLAY_OPENED);
    int end = 0;
    if (!m_stopping) {
        sendDataRequest(*link, std::int64_t(1 + pending) * KTNET_RECORD_FRAMES_PER_REQUEST);
        end = serve(*link);
    }
    if (end == 0 && m_stopping) {
        handOnOrClose(link);
        return;
    }
    closeLink(*link, m_nextRequestId.fetch_add(1));
    if (end != 0 && !m_stopping)
        report(end);
}

void KtRecordPlay::handOnOrClose(const std::shared_ptr<SocketLink> &link)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_link.reset();
    }
    if (!link->intact()) {
        link->shutdown();
        return;
    }
    // Offered before the stop returns, so that a play opened right after it
    // finds the link.
    link->setWakeFd(-1);
    SpareRecordLinks &spares = spareRecordLinks();
    std::unique_lock<std::mutex> lock(spares.mutex);
    spares.spares.push_back(SpareRecordLinks::Spare{m_login, link});
    callbacksDone();
    const auto offered = [&spares, &link] {
        return std::find_if(spares.spares.begin(), spares.spares.end(),
                            [&link](const SpareRecordLinks::Spare &spare) { return spare.link == link; });
    };
    spares.taken.wait_for(lock, std::chrono::milliseconds(kSpareLinkMs),
                          [&] { return offered() == spares.spares.end(); });
    const auto untaken = offered();
    if (untaken == spares.spares.end())
        return;
    spares.spares.erase(untaken);
    lock.unlock();
    closeMediaLink(*link);
}

int KtRecordPlay::open(std::shared_ptr<SocketLink> &link)
{
    std::int64_t opened = -1;
    bool answered = false;
    link = takeSpareLink(m_login);
    if (link) {
        link->setWakeFd(m_wake.fd());
        answered = askForPlay(*link, opened);
        if (m_stopping)
            return 0;
        if (!answered || opened == -1) {
            // The device let the spare link go meanwhile, or serves a play
            // only on a link of its own.
            link->shutdown();
            link.reset();
        }
    }
    if (!link) {
        link = std::make_shared<SocketLink>(m_wake.fd());
        const int status = loginMediaLink(*link, m_settings);
        if (m_stopping)
            return 0;
        if (status != devsim::LoginOk)
            return KTNET_RECORD_PLAY_FAILED;
        answered = askForPlay(*link, opened);
    }
    if (m_stopping)
        return 0;
    if (!answered)
        return KTNET_RECORD_PLAY_FAILED;
    if (opened == devsim::RecordOpened)
        return 0;
    ktnetLog("record play: channel %u from %s refused with %lld", m_settings.channel, m_settings.begin.c_str(),
             static_cast<long long>(opened));
    if (opened == devsim::RecordNoData || opened == devsim::RecordOverLimit)
        return int(opened);
    return KTNET_RECORD_PLAY_FAILED;
}

bool KtRecordPlay::askForPlay(SocketLink &link, std::int64_t &opened)
{
    Json::Value request(Json::objectValue);
    request["channel"] = Json::UInt(m_settings.channel + 1);
    request["type"] = Json::UInt(m_settings.recordType);
    request["begin"] = m_settings.begin;
    request["end"] = m_settings.end;
    request["stream"] = m_settings.stream;
    request["class"] = m_settings.streamClass;
    request["speed"] = m_settings.speedChange;
    request["seek"] = m_settings.seek;
    Json::Value reply;
    // Frames a play before this one left on the link are skipped until the
    // answer.
    return requestOnLink(link, m_settings, "play", devsim::MsgRecordPlayOpen, devsim::MsgRecordPlayOpenReply,
                         m_nextRequestId.fetch_add(1), request, reply, opened);
}

int KtRecordPlay::serve(SocketLink &link)
{
    // Frames come only as asked, so a quiet link is no sign of loss: the play
    // pings the device and counts it gone when not even a pong comes back.
    const KtNetTiming &timing = m_settings.timing;
    std::int64_t lastReceived = KtNetTiming::nowMs();
    std::int64_t lastPing = lastReceived;
    std::int64_t received = 0;
    std::int64_t unreplaced = 0;
    devsim::Frame frame;
    for (;;) {
        if (m_stopping)
            return 0;
        const std::int64_t now = KtNetTiming::nowMs();
        if (now - lastReceived >= timing.keepaliveTimeoutMs) {
            ktnetLog("record play: %s:%d sent nothing for %d ms", m_settings.host.c_str(), m_settings.port,
                     timing.keepaliveTimeoutMs);
            return m_endSeen ? 0 : KTNET_RECORD_PLAY_CLOSED;
        }
        if (now - lastPing >= timing.pingIntervalMs) {
            link.send(devsim::MsgPing, 0, m_nextRequestId.fetch_add(1), std::string(), timing.replyTimeoutMs);
            lastPing = now;
        }
        const std::int64_t untilPing = lastPing + timing.pingIntervalMs - now;
        switch (link.receive(frame, int(untilPing > 0 ? untilPing : 1))) {
        case SocketLink::Ok:
            lastReceived = KtNetTiming::nowMs();
            if (frame.type == devsim::MsgMediaFrame) {
                ++received;
                const bool hidden = deliverFrame(link, frame);
                // The pictures before the begin are asked for again, a few
                // at a time, at once when the frames asked for have come.
                unreplaced += hidden ? 1 : 0;
                if (unreplaced > 0
                    && (!hidden || unreplaced >= kReplacedAtOnce || received >= m_framesAsked.load())) {
                    sendDataRequest(link, unreplaced);
                    unreplaced = 0;
                }
                // The time a frame waited to be taken is no silence of the
                // device: it had nothing to send meanwhile.
                lastReceived = KtNetTiming::nowMs();
            } else if (frame.type == devsim::MsgMediaStatus) {
                Json::Value status;
                const std::int64_t code =
                    ktParseJsonObject(frame.payload, status) ? ktJsonInt(status, "status", -1) : -1;
                ktnetLog("record play: the device ended channel %u (%lld): %s", m_settings.channel,
                         static_cast<long long>(code), ktJsonString(status, "reason").c_str());
                return isRecordPlayEnd(code) ? int(code) : KTNET_RECORD_PLAY_CLOSED;
            }
            break;
        case SocketLink::TimedOut:
        case SocketLink::Woken:
            break;
        case SocketLink::Closed:
        case SocketLink::Malformed:
        case SocketLink::Failed:
            if (m_stopping)
                return 0;
            ktnetLog("record play: %s:%d: %s", m_settings.host.c_str(), m_settings.port, link.lastError().c_str());
            // After the end frame the device has nothing more to send.
            return m_endSeen ? 0 : KTNET_RECORD_PLAY_CLOSED;
        }
    }
}

bool KtRecordPlay::deliverFrame(SocketLink &link, devsim::Frame &frame)
{
    devsim::MediaFrameHeader header;
    const char *payload = nullptr;
    std::string reason;
    if (!devsim::parseMediaFrame(frame.payload.data(), frame.payload.size(), &header, &payload, &reason)) {
        ktnetLog("record play: a bad media frame of %s:%d dropped: %s", m_settings.host.c_str(), m_settings.port,
                 reason.c_str());
        return false;
    }
    // The play starts at the key frame at or before the begin: the pictures
    // before it are there to be decoded, not shown.
    const bool hidden = (header.kind == devsim::MediaKey || header.kind == devsim::MediaDelta)
                        && header.timestampUs < m_settings.shownFromUs;
    if (hidden) {
        const std::uint16_t flags = std::uint16_t(header.flags | devsim::MediaBeforeBegin);
        frame.payload[kMediaFlagsOffset] = char(flags & 0xff);
        frame.payload[kMediaFlagsOffset + 1] = char(flags >> 8);
    }
    if (header.kind == devsim::MediaEnd)
        m_endSeen = true;
    else if (!m_firstFrameSeen) {
        m_firstFrameSeen = true;
        report(KTNET_RECORD_PLAY_FIRST_FRAME);
    }
    if (!m_settings.frame)
        return hidden;
    // A frame not taken is offered again before anything more is read: the
    // device sends only what was asked, so nothing piles up meanwhile. A
    // long wait pings the device, so that it keeps the play open.
    const int pingIntervalMs = m_settings.timing.pingIntervalMs;
    std::int64_t lastPing = KtNetTiming::nowMs();
    int pauseMs = kRefusedFirstPauseMs;
    while (!m_stopping) {
        if (m_settings.frame(reinterpret_cast<const uint8_t *>(frame.payload.data()), uint32_t(frame.payload.size()),
                             m_settings.callbackUser)
            != 0)
            return hidden;
        if (!pause(pauseMs))
            return hidden;
        pauseMs = pauseMs * 2 < kRefusedLongestPauseMs ? pauseMs * 2 : kRefusedLongestPauseMs;
        if (KtNetTiming::nowMs() - lastPing >= pingIntervalMs) {
            link.send(devsim::MsgPing, 0, m_nextRequestId.fetch_add(1), std::string(), m_settings.timing.replyTimeoutMs);
            lastPing = KtNetTiming::nowMs();
        }
    }
    return hidden;
}
