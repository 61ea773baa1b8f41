// The library's entries of live play, record play, downloads, sound, saving
// and snapshots.

#include "dhnetmedia.h"
#include "dhnetstate.h"

#include <map>
#include <mutex>

namespace {

std::mutex g_mediaLock; // guards the members below
std::map<DhNetHandle, std::shared_ptr<DhMediaSession>> g_media;
DhNetHandle g_soundOn = 0; // the one session whose sound is open

std::shared_ptr<DhMediaSession> mediaOf(DhNetHandle handle)
{
    const std::lock_guard<std::mutex> guard(g_mediaLock);
    const auto found = g_media.find(handle);
    if (found == g_media.end()) {
        dhnet::setLastError(DHNET_ERR_INVALID_HANDLE);
        return nullptr;
    }
    return found->second;
}

std::shared_ptr<DhMediaSession> takeMedia(DhNetHandle handle, DhMediaSession::Kind kind)
{
    const std::lock_guard<std::mutex> guard(g_mediaLock);
    const auto found = g_media.find(handle);
    if (found == g_media.end() || found->second->kind() != kind) {
        dhnet::setLastError(DHNET_ERR_INVALID_HANDLE);
        return nullptr;
    }
    std::shared_ptr<DhMediaSession> session = found->second;
    g_media.erase(found);
    if (g_soundOn == handle)
        g_soundOn = 0;
    return session;
}

DhNetHandle addMedia(const std::shared_ptr<DhMediaSession> &session)
{
    const DhNetHandle handle = dhnet::newHandle();
    session->setHandle(handle);
    const std::lock_guard<std::mutex> guard(g_mediaLock);
    g_media[handle] = session;
    return handle;
}

bool targetOf(DhNetHandle login, dhnet::Target &target)
{
    return dhnet::loginTarget(login, target) || dhnet::fail(DHNET_ERR_INVALID_HANDLE);
}

DhNetHandle startPlayback(DhNetHandle login, int32_t channel, const DhNetTime &begin, const DhNetTime &end,
                          void *window, DhNetPlayPosCallback callback, void *user)
{
    dhnet::Target target;
    if (!targetOf(login, target))
        return 0;
    auto session = std::make_shared<DhMediaSession>(DhMediaSession::Playback);
    // The handle first, so that the first position already carries it.
    const DhNetHandle handle = dhnet::newHandle();
    session->setHandle(handle);
    if (!session->openPlayback(target, channel, begin, end, window, callback, user)) {
        session->stop();
        return 0;
    }
    const std::lock_guard<std::mutex> guard(g_mediaLock);
    g_media[handle] = session;
    return handle;
}

} // namespace

namespace dhnet {

void stopAllMedia()
{
    std::map<DhNetHandle, std::shared_ptr<DhMediaSession>> sessions;
    {
        const std::lock_guard<std::mutex> guard(g_mediaLock);
        sessions.swap(g_media);
        g_soundOn = 0;
    }
    for (auto &session : sessions)
        session.second->stop();
}

} // namespace dhnet

extern "C" {

DhNetHandle dhnet_real_play(DhNetHandle login, int32_t channel, void *window, int32_t streamKind)
{
    dhnet::Target target;
    if (!targetOf(login, target))
        return 0;
    if (channel < 0 || (streamKind != DHNET_STREAM_DEFAULT && streamKind != DHNET_STREAM_MAIN
                        && streamKind != DHNET_STREAM_SUB)) {
        dhnet::setLastError(DHNET_ERR_BAD_ARGUMENT);
        return 0;
    }
    auto session = std::make_shared<DhMediaSession>(DhMediaSession::Live);
    if (!session->openLive(target, channel, streamKind, window)) {
        session->stop();
        return 0;
    }
    return addMedia(session);
}

int32_t dhnet_stop_real_play(DhNetHandle stream)
{
    const std::shared_ptr<DhMediaSession> session = takeMedia(stream, DhMediaSession::Live);
    if (!session)
        return 0;
    session->stop();
    return 1;
}

int32_t dhnet_save_real_data(DhNetHandle stream, const char *fileName)
{
    const std::shared_ptr<DhMediaSession> session = mediaOf(stream);
    return session && fileName && session->startSave(fileName) ? 1 : 0;
}

int32_t dhnet_stop_save_real_data(DhNetHandle stream)
{
    const std::shared_ptr<DhMediaSession> session = mediaOf(stream);
    return session && session->stopSave() ? 1 : 0;
}

int32_t dhnet_open_sound(DhNetHandle stream)
{
    const std::shared_ptr<DhMediaSession> session = mediaOf(stream);
    if (!session)
        return 0;
    std::shared_ptr<DhMediaSession> previous;
    {
        const std::lock_guard<std::mutex> guard(g_mediaLock);
        const auto found = g_media.find(g_soundOn);
        if (g_soundOn != stream && found != g_media.end())
            previous = found->second;
    }
    if (previous)
        previous->setSound(false);
    if (!session->setSound(true))
        return 0;
    const std::lock_guard<std::mutex> guard(g_mediaLock);
    g_soundOn = stream;
    return 1;
}

int32_t dhnet_close_sound(void)
{
    std::shared_ptr<DhMediaSession> session;
    {
        const std::lock_guard<std::mutex> guard(g_mediaLock);
        const auto found = g_media.find(g_soundOn);
        if (found != g_media.end())
            session = found->second;
        g_soundOn = 0;
    }
    return !session || session->setSound(false) ? 1 : 0;
}

int32_t dhnet_set_volume(DhNetHandle stream, int32_t volume)
{
    const std::shared_ptr<DhMediaSession> session = mediaOf(stream);
    return session && session->setVolume(volume) ? 1 : 0;
}

int32_t dhnet_capture_picture(DhNetHandle stream, const char *fileName, int32_t /*format*/)
{
    // The file's extension chooses the format, as the play engine writes it.
    const std::shared_ptr<DhMediaSession> session = mediaOf(stream);
    return session && fileName && session->capture(fileName) ? 1 : 0;
}

DhNetHandle dhnet_download_by_file(DhNetHandle login, const DhNetFileRecord *file, const char *localName,
                                   DhNetDownloadPosCallback callback, void *user)
{
    dhnet::Target target;
    if (!targetOf(login, target))
        return 0;
    if (!file || !localName) {
        dhnet::setLastError(DHNET_ERR_BAD_ARGUMENT);
        return 0;
    }
    auto session = std::make_shared<DhMediaSession>(DhMediaSession::Download);
    const DhNetHandle handle = dhnet::newHandle();
    session->setHandle(handle);
    if (!session->openDownload(target, *file, localName, callback, user)) {
        session->stop();
        return 0;
    }
    const std::lock_guard<std::mutex> guard(g_mediaLock);
    g_media[handle] = session;
    return handle;
}

int32_t dhnet_stop_download(DhNetHandle download)
{
    const std::shared_ptr<DhMediaSession> session = takeMedia(download, DhMediaSession::Download);
    if (!session)
        return 0;
    session->stop();
    return 1;
}

DhNetHandle dhnet_playback_by_file(DhNetHandle login, const DhNetFileRecord *file, void *window,
                                   DhNetPlayPosCallback callback, void *user, void * /*reserved1*/,
                                   void * /*reserved2*/)
{
    if (!file) {
        dhnet::setLastError(DHNET_ERR_BAD_ARGUMENT);
        return 0;
    }
    return startPlayback(login, file->channel, file->beginTime, file->endTime, window, callback, user);
}

DhNetHandle dhnet_playback_by_time(DhNetHandle login, int32_t channel, const DhNetTime *begin, const DhNetTime *end,
                                   void *window, DhNetPlayPosCallback callback, void *user, void * /*reserved1*/,
                                   void * /*reserved2*/)
{
    if (!begin || !end || channel < 0) {
        dhnet::setLastError(DHNET_ERR_BAD_ARGUMENT);
        return 0;
    }
    return startPlayback(login, channel, *begin, *end, window, callback, user);
}

int32_t dhnet_stop_playback(DhNetHandle playback)
{
    const std::shared_ptr<DhMediaSession> session = takeMedia(playback, DhMediaSession::Playback);
    if (!session)
        return 0;
    session->stop();
    return 1;
}

int32_t dhnet_seek_playback(DhNetHandle playback, uint32_t offsetSeconds, uint32_t /*offsetBytes*/)
{
    const std::shared_ptr<DhMediaSession> session = mediaOf(playback);
    return session && session->seek(offsetSeconds) ? 1 : 0;
}

int32_t dhnet_pause_playback(DhNetHandle playback, int32_t pause)
{
    const std::shared_ptr<DhMediaSession> session = mediaOf(playback);
    return session && session->pause(pause != 0) ? 1 : 0;
}

int32_t dhnet_fast_playback(DhNetHandle playback)
{
    const std::shared_ptr<DhMediaSession> session = mediaOf(playback);
    return session && session->step(1) ? 1 : 0;
}

int32_t dhnet_slow_playback(DhNetHandle playback)
{
    const std::shared_ptr<DhMediaSession> session = mediaOf(playback);
    return session && session->step(-1) ? 1 : 0;
}

int32_t dhnet_normal_playback(DhNetHandle playback)
{
    const std::shared_ptr<DhMediaSession> session = mediaOf(playback);
    return session && session->step(0) ? 1 : 0;
}

int32_t dhnet_get_playback_time(DhNetHandle playback, DhNetTime *current, DhNetTime *begin, DhNetTime *end)
{
    const std::shared_ptr<DhMediaSession> session = mediaOf(playback);
    if (!session || !current || !begin || !end)
        return 0;
    return session->playTime(*current, *begin, *end) ? 1 : 0;
}

} // extern "C"
