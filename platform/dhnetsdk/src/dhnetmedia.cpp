#include "dhnetmedia.h"

#include "../../hcnetsdk/src/hiklink.h"

#include <mediaframe.h>
#include <ktplay/ktplay_vendorplay.h>
#include <messages.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kOpenTimeoutMs = 8000;
constexpr int kFramesPerRequest = 25;

} // namespace

DhMediaSession::DhMediaSession(Kind kind)
    : m_kind(kind)
{
}

DhMediaSession::~DhMediaSession()
{
    stop();
}

bool DhMediaSession::openLink(const dhnet::Target &target)
{
    m_target = target;
    const auto fresh = std::make_shared<HikLink>();
    {
        // A stop aborts the link while it opens; no request goes on it before
        // the login.
        const std::lock_guard<std::mutex> guard(m_linkLock);
        m_link = fresh;
        m_linkReady = false;
    }
    const int status = fresh->open(target.address, target.port, target.user, target.password, true, kOpenTimeoutMs);
    if (status != devsim::LoginOk)
        return dhnet::fail(status == 0 ? DHNET_ERR_CONNECT : DHNET_ERR_REFUSED);
    fresh->startFor(shared_from_this(), &DhMediaSession::onFrame, &DhMediaSession::onClosed);
    const std::lock_guard<std::mutex> guard(m_linkLock);
    m_linkReady = true;
    return true;
}

std::shared_ptr<HikLink> DhMediaSession::link()
{
    const std::lock_guard<std::mutex> guard(m_linkLock);
    return m_link;
}

bool DhMediaSession::createPlay(int kind, void *window)
{
    m_play = ktplayStartWindowPlay(kind, window, &DhMediaSession::onPlayMessage, this);
    return m_play || dhnet::fail(DHNET_ERR_PLAYER);
}

bool DhMediaSession::openLive(const dhnet::Target &target, int channel, int streamKind, void *window)
{
    m_channel = channel;
    if (!createPlay(KTPLAY_KIND_PREVIEW, window) || !openLink(target))
        return false;
    Json::Value request;
    request["channel"] = channel + 1;
    request["stream"] = streamKind == DHNET_STREAM_SUB ? 1 : 0;
    devsim::Frame reply;
    if (!link()->request(devsim::MsgMediaOpen, hikjson::compact(request), true, reply, kOpenTimeoutMs))
        return dhnet::fail(DHNET_ERR_TIMEOUT);
    return hikjson::replyStatus(reply) == devsim::MediaAccepted || dhnet::fail(DHNET_ERR_REFUSED);
}

bool DhMediaSession::openRecordPlay(std::int64_t fromMicroseconds)
{
    Json::Value request;
    request["channel"] = m_channel + 1;
    request["type"] = Json::UInt(0xffffffffu);
    request["begin"] = dhnet::timeText(dhnet::timeOfMicroseconds(fromMicroseconds));
    request["end"] = dhnet::timeText(dhnet::timeOfMicroseconds(m_endUs));
    request["stream"] = 0;
    devsim::Frame reply;
    if (!link()->request(devsim::MsgRecordPlayOpen, hikjson::compact(request), true, reply, kOpenTimeoutMs))
        return dhnet::fail(DHNET_ERR_TIMEOUT);
    if (hikjson::replyStatus(reply) != devsim::RecordOpened)
        return dhnet::fail(DHNET_ERR_REFUSED);
    askForFrames(kFramesPerRequest);
    return true;
}

bool DhMediaSession::openPlayback(const dhnet::Target &target, int channel, const DhNetTime &begin,
                                  const DhNetTime &end, void *window, DhNetPlayPosCallback callback, void *user)
{
    m_channel = channel;
    m_beginUs = dhnet::microsecondsOfTime(begin);
    m_endUs = dhnet::microsecondsOfTime(end);
    if (m_beginUs < 0 || m_endUs <= m_beginUs)
        return dhnet::fail(DHNET_ERR_BAD_ARGUMENT);
    {
        const std::lock_guard<std::mutex> guard(m_fileLock);
        m_playCallback = callback;
        m_user = user;
    }
    if (!createPlay(KTPLAY_KIND_REMOTE, window) || !openLink(target))
        return false;
    return openRecordPlay(m_beginUs);
}

bool DhMediaSession::openDownload(const dhnet::Target &target, const DhNetFileRecord &file, const std::string &path,
                                  DhNetDownloadPosCallback callback, void *user)
{
    {
        const std::lock_guard<std::mutex> guard(m_fileLock);
        if (!m_recorder.start(path))
            return dhnet::fail(DHNET_ERR_FILE);
        m_downloadCallback = callback;
        m_user = user;
    }
    if (!openLink(target))
        return false;
    Json::Value request;
    request["record id"] = Json::Int(file.startCluster);
    request["stream"] = 0;
    devsim::Frame reply;
    if (!link()->request(devsim::MsgDownloadOpen, hikjson::compact(request), true, reply, kOpenTimeoutMs))
        return dhnet::fail(DHNET_ERR_TIMEOUT);
    Json::Value body;
    if (!hikjson::replyObject(reply, body) || !body["status"].isInt() || body["status"].asInt() != devsim::RecordOpened)
        return dhnet::fail(DHNET_ERR_REFUSED);
    const Json::Value &size = body["size"];
    int finish = 0;
    {
        const std::lock_guard<std::mutex> guard(m_fileLock);
        // A size beyond any file (or no number at all) counts as unknown.
        const double bytes = size.isNumeric() ? size.asDouble() : 0;
        m_totalBytes = bytes > 0 && bytes < 1e15 ? std::uint64_t(bytes) : 0;
        m_opened = true;
        finish = m_finishWaiting;
    }
    // Frames may have come, even to the end, before the answer was read here.
    if (finish)
        reportDownload(finish == 2, finish == 1);
    else
        reportDownload(false, false);
    return true;
}

void DhMediaSession::stop()
{
    m_stopping = true;
    // The link first: its reader hands frames to the play, which must stay
    // until the reader has let go. The play's requests for more frames then
    // find the link closed until the play stops.
    if (const std::shared_ptr<HikLink> current = link()) {
        current->send(devsim::MsgMediaClose, std::string(), false);
        current->close();
    }
    ktplayStopWindowPlay(m_play);
    const std::lock_guard<std::mutex> guard(m_fileLock);
    m_recorder.stop();
    m_playCallback = nullptr;
    m_downloadCallback = nullptr;
}

void DhMediaSession::onPlayMessage(std::int32_t code, void *user, std::int64_t, std::int64_t)
{
    auto *session = static_cast<DhMediaSession *>(user);
    if (session->m_kind != Playback || session->m_stopping)
        return;
    if (code == KTPLAY_MSG_NEED_DATA) {
        session->askForFrames(kFramesPerRequest);
    } else if (code == KTPLAY_MSG_FILE_PLAY_END) {
        DhNetPlayPosCallback callback = nullptr;
        std::uint32_t total = 0;
        {
            const std::lock_guard<std::mutex> guard(session->m_fileLock);
            callback = session->m_playCallback;
            total = std::uint32_t((session->m_endUs - session->m_beginUs) / 1000000);
            session->m_lastPosition = DHNET_POSITION_END;
        }
        if (callback)
            callback(session->m_handle, total, DHNET_POSITION_END, session->m_user);
    }
}

void DhMediaSession::askForFrames(int frames)
{
    Json::Value request;
    request["frames"] = frames;
    std::shared_ptr<HikLink> current;
    {
        const std::lock_guard<std::mutex> guard(m_linkLock);
        if (m_linkReady)
            current = m_link;
    }
    if (current)
        current->send(devsim::MsgRecordDataRequest, hikjson::compact(request), true);
}

void DhMediaSession::onFrame(devsim::Frame &frame)
{
    if (frame.type == devsim::MsgMediaFrame)
        takeMediaFrame(frame.payload);
    else if (frame.type == devsim::MsgMediaStatus && m_kind == Download)
        reportDownload(true, false);
}

void DhMediaSession::onClosed()
{
    if (m_kind == Download && !m_stopping)
        reportDownload(true, false);
}

void DhMediaSession::reportDownload(bool failed, bool ended)
{
    DhNetDownloadPosCallback callback = nullptr;
    std::uint32_t total = 0;
    std::uint32_t done = 0;
    {
        const std::lock_guard<std::mutex> guard(m_fileLock);
        if (m_ended || m_stopping)
            return;
        if (!m_opened) {
            if (failed || ended)
                m_finishWaiting = failed ? 2 : 1;
            return;
        }
        total = std::uint32_t(std::min<std::uint64_t>(0xfffffffeu, (m_totalBytes + 1023) / 1024));
        if (failed || ended) {
            m_ended = true;
            if (!m_recorder.stop())
                failed = true;
            done = failed ? DHNET_DOWNLOAD_FAILED : total;
        } else {
            done = std::uint32_t(std::min<std::uint64_t>(total, m_receivedBytes / 1024));
            // Only changes, and the end only once it came.
            if (done == m_lastPosition || (done == total && total != 0))
                return;
        }
        m_lastPosition = done;
        callback = m_downloadCallback;
    }
    if (failed)
        dhnet::setLastError(DHNET_ERR_NETWORK);
    if (callback)
        callback(m_handle, total, done, m_user);
}

void DhMediaSession::reportPlayed(std::int64_t stamp)
{
    DhNetPlayPosCallback callback = nullptr;
    std::uint32_t total = 0;
    std::uint32_t position = 0;
    {
        const std::lock_guard<std::mutex> guard(m_fileLock);
        total = std::uint32_t((m_endUs - m_beginUs) / 1000000);
        position = std::uint32_t(std::max<std::int64_t>(0, std::min<std::int64_t>(total, (stamp - m_beginUs) / 1000000)));
        if (position == m_lastPosition || m_lastPosition == DHNET_POSITION_END)
            return;
        m_lastPosition = position;
        callback = m_playCallback;
    }
    if (callback)
        callback(m_handle, total, position, m_user);
}

void DhMediaSession::takeMediaFrame(const std::string &bytes)
{
    devsim::MediaFrameHeader header;
    const char *payload = nullptr;
    if (!devsim::parseMediaFrame(bytes.data(), bytes.size(), &header, &payload))
        return;
    bool writeFailed = false;
    {
        const std::lock_guard<std::mutex> guard(m_fileLock);
        writeFailed = !m_recorder.take(bytes.data(), bytes.size());
        m_receivedBytes += header.payloadLength;
    }
    if (m_kind == Download) {
        reportDownload(writeFailed, header.kind == devsim::MediaEnd);
        return;
    }
    if (!m_play)
        return;
    if (m_kind == Playback && header.kind != devsim::MediaEnd && devsim::isVideoCodec(header.codec))
        reportPlayed(header.timestampUs);
    ktplayInputFrame(m_play, bytes, m_kind == Playback, m_stopping);
}

bool DhMediaSession::seek(std::uint32_t offsetSeconds)
{
    if (m_kind != Playback || !m_play)
        return dhnet::fail(DHNET_ERR_NOT_SUPPORTED);
    const std::int64_t target = m_beginUs + std::int64_t(offsetSeconds) * 1000000;
    if (target >= m_endUs)
        return dhnet::fail(DHNET_ERR_BAD_ARGUMENT);
    // The device plays from the new time on a fresh link; the play drops
    // what it holds and shows the first picture at or after the time.
    const std::shared_ptr<HikLink> old = link();
    old->send(devsim::MsgMediaClose, std::string(), false);
    old->close();
    KTPlayClearFrameBuffer(m_play);
    KTPlayClearFlagEx(m_play, 1);
    KTPlaySetCurPlayedTimeEX(m_play, target);
    {
        const std::lock_guard<std::mutex> guard(m_fileLock);
        m_lastPosition = 0xfffffffeu;
    }
    return openLink(m_target) && openRecordPlay(target);
}

void DhMediaSession::applySpeed()
{
    KTPlaySetPlayMode(m_play, ktplayModeOfStep(m_speed, m_paused), 0);
}

bool DhMediaSession::pause(bool paused)
{
    if (m_kind != Playback || !m_play)
        return dhnet::fail(DHNET_ERR_NOT_SUPPORTED);
    m_paused = paused;
    applySpeed();
    return true;
}

bool DhMediaSession::step(int direction)
{
    if (m_kind != Playback || !m_play)
        return dhnet::fail(DHNET_ERR_NOT_SUPPORTED);
    if (!ktplayStepSpeed(m_speed, m_paused, direction))
        return dhnet::fail(DHNET_ERR_BAD_ARGUMENT);
    applySpeed();
    return true;
}

bool DhMediaSession::setSound(bool on)
{
    if (!m_play)
        return dhnet::fail(DHNET_ERR_NOT_SUPPORTED);
    return (on ? KTPlayOpenSound(m_play) : KTPlayCloseSound(m_play)) == 0 || dhnet::fail(DHNET_ERR_PLAYER);
}

bool DhMediaSession::setVolume(int volume)
{
    if (!m_play || volume < 0 || volume > 100)
        return dhnet::fail(DHNET_ERR_BAD_ARGUMENT);
    return KTPlaySetPlayVolume_s(m_play, volume) == 0 || dhnet::fail(DHNET_ERR_PLAYER);
}

bool DhMediaSession::startSave(const std::string &path)
{
    if (m_kind == Download)
        return dhnet::fail(DHNET_ERR_NOT_SUPPORTED);
    const std::lock_guard<std::mutex> guard(m_fileLock);
    return m_recorder.start(path) || dhnet::fail(DHNET_ERR_FILE);
}

bool DhMediaSession::stopSave()
{
    const std::lock_guard<std::mutex> guard(m_fileLock);
    if (m_kind == Download || !m_recorder.isStarted())
        return dhnet::fail(DHNET_ERR_NOT_SUPPORTED);
    return m_recorder.stop() || dhnet::fail(DHNET_ERR_FILE);
}

bool DhMediaSession::capture(const std::string &path)
{
    if (!m_play)
        return dhnet::fail(DHNET_ERR_NOT_SUPPORTED);
    return KTPlayCapturePicture(m_play, path.c_str()) == 0 || dhnet::fail(DHNET_ERR_FILE);
}

bool DhMediaSession::playTime(DhNetTime &current, DhNetTime &begin, DhNetTime &end)
{
    if (m_kind != Playback || !m_play)
        return dhnet::fail(DHNET_ERR_NOT_SUPPORTED);
    const KTPlayTime played = KTPlayGetCurPlayedTime(m_play);
    if (played <= 0)
        return dhnet::fail(DHNET_ERR_NOT_SUPPORTED);
    current = dhnet::timeOfMicroseconds(played);
    begin = dhnet::timeOfMicroseconds(m_beginUs);
    end = dhnet::timeOfMicroseconds(m_endUs);
    return true;
}
