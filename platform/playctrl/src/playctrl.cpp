// Ports of the play library: each plays one "IMKH" record file through a
// play instance of KTPlay64.

#include <playctrl/playctrl.h>

#include <hcnetsdk/hcnetsdk.h>
#include <ktplay/ktplay.h>
#include <ktplay/ktplay_fileports.h>
#include <ktrecfile/recordfileformat.h>

#include <ctime>

namespace {

constexpr int kPorts = 500;
constexpr std::uint32_t kVersion = 0x00010000u;

KTPlayFilePorts<kPorts> g_ports;

} // namespace

extern "C" {

uint32_t PlayM4_GetSdkVersion(void)
{
    return kVersion;
}

int32_t PlayM4_GetPort(int32_t *port)
{
    if (!g_ports.take(port))
        return 0;
    KTPlayInitPlayLib(4, 0, 0);
    return 1;
}

int32_t PlayM4_FreePort(int32_t number)
{
    if (!g_ports.release(number))
        return 0;
    KTPlayDeinitPlayLib();
    return 1;
}

int32_t PlayM4_SetFileEndCallback(int32_t number, PlayFileEndCallback callback, void *user)
{
    return g_ports.setFileEnd(number, callback, user) ? 1 : 0;
}

int32_t PlayM4_OpenFile(int32_t number, char *fileName)
{
    return g_ports.openFile(number, fileName, ktrec::kHikvisionRecordMagic) ? 1 : 0;
}

int32_t PlayM4_CloseFile(int32_t number)
{
    return g_ports.closeFile(number) ? 1 : 0;
}

int32_t PlayM4_Play(int32_t number, PlayWindow window)
{
    return g_ports.play(number, window) ? 1 : 0;
}

int32_t PlayM4_Stop(int32_t number)
{
    return g_ports.stop(number) ? 1 : 0;
}

int32_t PlayM4_Pause(int32_t number, uint32_t pause)
{
    return g_ports.pause(number, pause != 0) ? 1 : 0;
}

int32_t PlayM4_OneByOne(int32_t number)
{
    return g_ports.oneByOne(number) ? 1 : 0;
}

int32_t PlayM4_Fast(int32_t number)
{
    return g_ports.changeSpeed(number, 1) ? 1 : 0;
}

int32_t PlayM4_Slow(int32_t number)
{
    return g_ports.changeSpeed(number, -1) ? 1 : 0;
}

int32_t PlayM4_SetPlayedTimeEx(int32_t number, uint32_t milliseconds)
{
    return g_ports.seek(number, milliseconds) ? 1 : 0;
}

uint32_t PlayM4_GetPlayedTimeEx(int32_t number)
{
    return g_ports.playedMilliseconds(number);
}

uint32_t PlayM4_GetFileTime(int32_t number)
{
    // The callers show and seek the length in seconds.
    const uint64_t milliseconds = g_ports.fileMilliseconds(number);
    return uint32_t((milliseconds + 999) / 1000);
}

int32_t PlayM4_GetSystemTime(int32_t number, PlayTime *time)
{
    if (!time)
        return 0;
    return g_ports.onOpenFile(number, [time](KTPlayFilePort &port) {
        const KTPlayTime now = KTPlayGetCurPlayedTime(port.play);
        if (now <= 0)
            return false;
        // Record time stamps carry the device's clock fields as UTC.
        const std::time_t seconds = std::time_t(now / 1000000);
        std::tm fields{};
        gmtime_r(&seconds, &fields);
        *time = PlayTime{uint32_t(fields.tm_year + 1900), uint32_t(fields.tm_mon + 1), uint32_t(fields.tm_mday),
                         uint32_t(fields.tm_hour),        uint32_t(fields.tm_min),     uint32_t(fields.tm_sec)};
        return true;
    });
}

int32_t PlayM4_PlaySoundShare(int32_t number)
{
    return g_ports.sound(number, true) ? 1 : 0;
}

int32_t PlayM4_StopSoundShare(int32_t number)
{
    return g_ports.sound(number, false) ? 1 : 0;
}

int32_t PlayM4_GetJPEG(int32_t number, uint8_t *buffer, uint32_t size, uint32_t *jpegSize)
{
    if (!buffer || !jpegSize)
        return 0;
    // A number that is none of our ports may be a remote playback's handle.
    if (!g_ports.find(number))
        return HCNetSDK_GetJPEG(number, nullptr, buffer, size, jpegSize);
    return g_ports.onOpenFile(number, [buffer, size, jpegSize](KTPlayFilePort &port) {
        return HCNetSDK_GetJPEG(-1, port.play, buffer, size, jpegSize) != 0;
    });
}

} // extern "C"
