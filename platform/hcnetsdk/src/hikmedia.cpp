#include "hikmedia.h"

#include "hiklink.h"

#include <mediaframe.h>
#include <ktplay/ktplay_vendorplay.h>
#include <messages.h>


#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int kOpenTimeoutMs = 8000;
constexpr int kFramesPerRequest = 25;

} // namespace

HikMediaSession::HikMediaSession(Kind kind)
    : m_kind(kind)
{
}

HikMediaSession::~HikMediaSession()
{
    stop();
}

bool HikMediaSession::openLink(const hikstate::LoginTarget &target)
{
    m_link = std::make_shared<HikLink>();
    const int status = m_link->open(target.address, target.port, target.user, target.password, true, kOpenTimeoutMs);
    if (status != devsim::LoginOk)
        return hikstate::fail(status == 0 ? HIK_ERROR_CONNECT : HIK_ERROR_OVER_MAX_USER);
    m_link->startFor(shared_from_this(), &HikMediaSession::onFrame, &HikMediaSession::onClosed);
    return true;
}

bool HikMediaSession::createPlay(int kind, HikWindow window)
{
    m_play = ktplayStartWindowPlay(kind, window, &HikMediaSession::onPlayMessage, this);
    return m_play || hikstate::fail(HIK_ERROR_NOT_INITIALISED);
}

bool HikMediaSession::openLive(const hikstate::LoginTarget &target, int channel, int stream, HikWindow window)
{
    if (!createPlay(KTPLAY_KIND_PREVIEW, window) || !openLink(target))
        return false;
    Json::Value request;
    request["channel"] = channel;
    request["stream"] = stream;
    devsim::Frame reply;
    if (!m_link->request(devsim::MsgMediaOpen, hikjson::compact(request), true, reply, kOpenTimeoutMs))
        return hikstate::fail(HIK_ERROR_RECEIVE);
    if (hikjson::replyStatus(reply) != devsim::MediaAccepted)
        return hikstate::fail(HIK_ERROR_CHANNEL);
    return true;
}

bool HikMediaSession::openPlayback(const hikstate::LoginTarget &target, int channel, int stream,
                                   const std::string &begin, const std::string &end, HikWindow window)
{
    if (!createPlay(KTPLAY_KIND_REMOTE, window) || !openLink(target))
        return false;
    Json::Value request;
    request["channel"] = channel;
    request["type"] = Json::UInt(0xffffffffu);
    request["begin"] = begin;
    request["end"] = end;
    request["stream"] = stream;
    devsim::Frame reply;
    if (!m_link->request(devsim::MsgRecordPlayOpen, hikjson::compact(request), true, reply, kOpenTimeoutMs))
        return hikstate::fail(HIK_ERROR_RECEIVE);
    if (hikjson::replyStatus(reply) != devsim::RecordOpened)
        return hikstate::fail(HIK_ERROR_NO_FILE);
    return true;
}

bool HikMediaSession::openDownload(const hikstate::LoginTarget &target, const std::string &path, int recordId,
                                   int channel, const std::string &begin, const std::string &end)
{
    {
        const std::lock_guard<std::mutex> guard(m_fileLock);
        if (!m_recorder.start(path))
            return hikstate::fail(HIK_ERROR_FILE);
    }
    if (!openLink(target))
        return false;
    Json::Value request;
    if (recordId != 0) {
        request["record id"] = recordId;
    } else {
        request["channel"] = channel;
        request["type"] = Json::UInt(0xffffffffu);
        request["begin"] = begin;
        request["end"] = end;
    }
    request["stream"] = 0;
    devsim::Frame reply;
    Json::Value body;
    if (!m_link->request(devsim::MsgDownloadOpen, hikjson::compact(request), true, reply, kOpenTimeoutMs))
        return hikstate::fail(HIK_ERROR_RECEIVE);
    if (!hikjson::replyObject(reply, body) || !body["status"].isInt() || body["status"].asInt() != devsim::RecordOpened)
        return hikstate::fail(HIK_ERROR_NO_FILE);
    const Json::Value &size = body["size"];
    const std::lock_guard<std::mutex> guard(m_fileLock);
    m_downloadBytes = size.isNumeric() && size.asDouble() > 0 ? std::int64_t(size.asDouble()) : 0;
    return true;
}

void HikMediaSession::stop()
{
    m_stopping = true;
    // The link first: its reader hands frames to the play. The play's
    // requests for more frames find the link closed until the play stops.
    if (m_link) {
        m_link->send(devsim::MsgMediaClose, std::string(), false);
        m_link->close();
    }
    ktplayStopWindowPlay(m_play);
    const std::lock_guard<std::mutex> guard(m_fileLock);
    m_recorder.stop();
}

void HikMediaSession::setIdentity(std::int32_t loginId, std::int32_t handle)
{
    std::uint32_t pending = 0;
    {
        const std::lock_guard<std::mutex> guard(m_endLock);
        m_loginId = loginId;
        m_handle = handle;
        if (m_end != 0 && !m_endReported) {
            pending = m_end;
            m_endReported = true;
        }
    }
    if (pending != 0 && !m_stopping)
        hikstate::reportException(pending, loginId, handle);
}

void HikMediaSession::reportEnd(std::uint32_t type)
{
    if (m_kind != Playback || m_stopping)
        return;
    std::int32_t loginId = -1;
    std::int32_t handle = -1;
    {
        const std::lock_guard<std::mutex> guard(m_endLock);
        if (m_end != 0)
            return;
        m_end = type;
        if (m_handle < 0)
            return;
        m_endReported = true;
        loginId = m_loginId;
        handle = m_handle;
    }
    hikstate::reportException(type, loginId, handle);
}

void HikMediaSession::onPlayMessage(std::int32_t code, void *user, std::int64_t, std::int64_t)
{
    auto *session = static_cast<HikMediaSession *>(user);
    if (session->m_kind != Playback || session->m_stopping)
        return;
    if (code == KTPLAY_MSG_NEED_DATA)
        session->askForFrames(kFramesPerRequest);
    else if (code == KTPLAY_MSG_FILE_PLAY_END)
        session->reportEnd(HIK_PLAYBACK_END);
}

void HikMediaSession::askForFrames(int frames)
{
    Json::Value request;
    request["frames"] = frames;
    m_link->send(devsim::MsgRecordDataRequest, hikjson::compact(request), true);
}

void HikMediaSession::onFrame(devsim::Frame &frame)
{
    if (frame.type == devsim::MsgMediaFrame) {
        takeMediaFrame(frame.payload);
    } else if (frame.type == devsim::MsgMediaStatus && m_kind == Download) {
        // The device ended the download before its end frame.
        if (m_position.load() != 100)
            m_position = -1;
    } else if (frame.type == devsim::MsgMediaStatus) {
        // The device ended the playback (its own playback took over, a disk
        // changed, ...): nothing more comes.
        reportEnd(HIK_EXCEPTION_PLAYBACK);
    }
}

void HikMediaSession::onClosed()
{
    if (m_kind == Download && m_position.load() != 100)
        m_position = -1;
    // After its end frame the device has nothing more to send; the play
    // reports the end once it has shown it.
    if (m_kind == Playback && !m_endFrameSeen)
        reportEnd(HIK_EXCEPTION_PLAYBACK);
}

void HikMediaSession::takeMediaFrame(const std::string &bytes)
{
    devsim::MediaFrameHeader header;
    const char *payload = nullptr;
    if (!devsim::parseMediaFrame(bytes.data(), bytes.size(), &header, &payload))
        return;
    {
        const std::lock_guard<std::mutex> guard(m_fileLock);
        if (!m_recorder.take(bytes.data(), bytes.size()) && m_kind == Download)
            m_position = -1;
        if (m_kind == Download && m_position.load() >= 0) {
            m_receivedBytes += std::int64_t(header.payloadLength);
            if (header.kind == devsim::MediaEnd) {
                m_position = m_recorder.stop() ? 100 : -1;
            } else if (m_downloadBytes > 0) {
                m_position = int(std::min<std::int64_t>(99, m_receivedBytes * 100 / m_downloadBytes));
            }
        }
    }
    if (!m_play || m_kind == Download)
        return;
    if (header.kind == devsim::MediaEnd)
        m_endFrameSeen = true;
    ktplayInputFrame(m_play, bytes, m_kind == Playback, m_stopping);
}

void HikMediaSession::applySpeed()
{
    KTPlaySetPlayMode(m_play, ktplayModeOfStep(m_speed, m_paused), 0);
}

bool HikMediaSession::control(std::uint32_t code, std::uint32_t input)
{
    if (m_kind == Download)
        return code == HIK_PLAY_START || code == HIK_PLAY_STOP || hikstate::fail(HIK_ERROR_ORDER);
    if (!m_play)
        return hikstate::fail(HIK_ERROR_ORDER);
    switch (code) {
    case HIK_PLAY_START:
        if (m_kind == Playback)
            askForFrames(kFramesPerRequest);
        return true;
    case HIK_PLAY_PAUSE:
        m_paused = true;
        applySpeed();
        return true;
    case HIK_PLAY_RESTART:
        m_paused = false;
        applySpeed();
        return true;
    case HIK_PLAY_FAST:
    case HIK_PLAY_SLOW:
    case HIK_PLAY_NORMAL:
        if (!ktplayStepSpeed(m_speed, m_paused, code == HIK_PLAY_NORMAL ? 0 : code == HIK_PLAY_FAST ? 1 : -1))
            return hikstate::fail(HIK_ERROR_PARAMETER);
        applySpeed();
        return true;
    case HIK_PLAY_FRAME:
        m_paused = true;
        KTPlaySetPlayMode(m_play, KTPLAY_MODE_SINGLE_FRAME, 0);
        return true;
    case HIK_PLAY_SOUND_ON:
    case HIK_PLAY_SOUND_OFF:
        return setSound(code == HIK_PLAY_SOUND_ON);
    case HIK_PLAY_SET_VOLUME:
        if (input > 65535)
            return hikstate::fail(HIK_ERROR_PARAMETER);
        return KTPlaySetPlayVolume_s(m_play, std::int32_t(std::uint64_t(input) * 100 / 65535)) == 0
            || hikstate::fail(HIK_ERROR_PARAMETER);
    default:
        return hikstate::fail(HIK_ERROR_PARAMETER);
    }
}

bool HikMediaSession::setSound(bool on)
{
    if (!m_play)
        return hikstate::fail(HIK_ERROR_ORDER);
    return (on ? KTPlayOpenSound(m_play) : KTPlayCloseSound(m_play)) == 0 || hikstate::fail(HIK_ERROR_NOT_SUPPORTED);
}

bool HikMediaSession::startSave(const std::string &path)
{
    if (m_kind == Download)
        return hikstate::fail(HIK_ERROR_ORDER);
    const std::lock_guard<std::mutex> guard(m_fileLock);
    return m_recorder.start(path) || hikstate::fail(HIK_ERROR_FILE);
}

bool HikMediaSession::stopSave()
{
    const std::lock_guard<std::mutex> guard(m_fileLock);
    if (m_kind == Download || !m_recorder.isStarted())
        return hikstate::fail(HIK_ERROR_ORDER);
    return m_recorder.stop() || hikstate::fail(HIK_ERROR_FILE);
}

bool HikMediaSession::capture(const std::string &path)
{
    if (!m_play)
        return hikstate::fail(HIK_ERROR_ORDER);
    return KTPlayCapturePicture(m_play, path.c_str()) == 0 || hikstate::fail(HIK_ERROR_FILE);
}

bool HikMediaSession::jpeg(std::uint8_t *buffer, std::uint32_t size, std::uint32_t *jpegSize)
{
    return m_play ? jpegOf(m_play, buffer, size, jpegSize) : hikstate::fail(HIK_ERROR_ORDER);
}

bool HikMediaSession::jpegOf(KTPlayHandle play, std::uint8_t *buffer, std::uint32_t size, std::uint32_t *jpegSize)
{
    if (!play || !buffer || !jpegSize)
        return hikstate::fail(HIK_ERROR_PARAMETER);
    char path[] = "/tmp/hcnetsdk-jpeg-XXXXXX.jpg";
    const int fd = mkstemps(path, 4);
    if (fd < 0)
        return hikstate::fail(HIK_ERROR_FILE);
    ::close(fd);
    bool done = false;
    if (KTPlayCapturePicture(play, path) == 0) {
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!bytes.empty() && bytes.size() <= size) {
            std::copy(bytes.begin(), bytes.end(), buffer);
            *jpegSize = std::uint32_t(bytes.size());
            done = true;
        } else {
            hikstate::setLastError(HIK_ERROR_BUFFER_SMALL);
        }
    } else {
        hikstate::setLastError(HIK_ERROR_NOT_SUPPORTED);
    }
    std::remove(path);
    return done;
}

bool HikMediaSession::osdTime(HikTime &time)
{
    if (!m_play || m_kind != Playback)
        return hikstate::fail(HIK_ERROR_ORDER);
    const KTPlayTime played = KTPlayGetCurPlayedTime(m_play);
    if (played <= 0)
        return hikstate::fail(HIK_ERROR_ORDER);
    time = hikstate::timeOfMicroseconds(played);
    return true;
}
