// Ports of our Dahua play library: each plays one "DHAV" record file through
// a local play instance of KTPlay64.

#include <dhplay/dhplay.h>

#include <ktplay/ktplay.h>
#include <ktplay/ktplay_fileports.h>
#include <ktrecfile/recordfileformat.h>

namespace {

KTPlayFilePorts<DHPLAY_MAX_PORTS> g_ports;

} // namespace

extern "C" {

int32_t dhplay_get_free_port(int32_t *port)
{
    return g_ports.take(port) ? 1 : 0;
}

int32_t dhplay_release_port(int32_t port)
{
    return g_ports.release(port) ? 1 : 0;
}

int32_t dhplay_open_file(int32_t port, const char *path)
{
    return g_ports.openFile(port, path, ktrec::kDahuaRecordMagic) ? 1 : 0;
}

int32_t dhplay_close_file(int32_t port)
{
    return g_ports.closeFile(port) ? 1 : 0;
}

int32_t dhplay_play(int32_t port, void *window)
{
    return g_ports.play(port, window) ? 1 : 0;
}

int32_t dhplay_stop(int32_t port)
{
    return g_ports.stop(port) ? 1 : 0;
}

int32_t dhplay_set_file_end_callback(int32_t port, DhPlayFileEndCallback callback, void *user)
{
    return g_ports.setFileEnd(port, callback, user) ? 1 : 0;
}

int32_t dhplay_pause(int32_t port, int32_t pause)
{
    return g_ports.pause(port, pause != 0) ? 1 : 0;
}

int32_t dhplay_fast(int32_t port)
{
    return g_ports.changeSpeed(port, 1) ? 1 : 0;
}

int32_t dhplay_slow(int32_t port)
{
    return g_ports.changeSpeed(port, -1) ? 1 : 0;
}

int32_t dhplay_one_by_one(int32_t port)
{
    return g_ports.oneByOne(port) ? 1 : 0;
}

int32_t dhplay_play_sound(int32_t port)
{
    return g_ports.sound(port, true) ? 1 : 0;
}

int32_t dhplay_stop_sound(int32_t port)
{
    return g_ports.sound(port, false) ? 1 : 0;
}

int32_t dhplay_set_volume(int32_t port, int32_t volume)
{
    if (volume < 0 || volume > 100)
        return 0;
    return g_ports.onOpenFile(port, [volume](KTPlayFilePort &player) {
        return KTPlaySetPlayVolume_s(player.play, volume) == 0;
    }) ? 1 : 0;
}

int32_t dhplay_capture_picture(int32_t port, const char *fileName, int32_t /*format*/)
{
    // The name's extension chooses the format, as the play engine writes it.
    if (!fileName)
        return 0;
    return g_ports.onOpenFile(port, [fileName](KTPlayFilePort &player) {
        return KTPlayCapturePicture(player.play, fileName) == 0;
    }) ? 1 : 0;
}

uint32_t dhplay_get_played_time(int32_t port)
{
    return g_ports.playedMilliseconds(port);
}

int32_t dhplay_set_played_time(int32_t port, uint32_t milliseconds)
{
    return g_ports.seek(port, milliseconds) ? 1 : 0;
}

uint32_t dhplay_get_file_time(int32_t port)
{
    // The callers show and seek the length in seconds.
    const uint64_t milliseconds = g_ports.fileMilliseconds(port);
    return uint32_t((milliseconds + 999) / 1000);
}

} // extern "C"
