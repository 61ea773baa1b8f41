// Ports of the play library: each plays one "IMKH" record file through a
// play instance of KTPlay64.

#include <playctrl/playctrl.h>

#include <hcnetsdk/hcnetsdk.h>
#include <ktplay/ktplay.h>
#include <ktrecfile/recordfileformat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

namespace {

constexpr int kPorts = 500;
constexpr std::uint32_t kVersion = 0x00010000u;

const std::int32_t kSpeedModes[9] = {KTPLAY_MODE_SLOW_16, KTPLAY_MODE_SLOW_8, KTPLAY_MODE_SLOW_4,
                                     KTPLAY_MODE_SLOW_2,  KTPLAY_MODE_NORMAL, KTPLAY_MODE_FAST_2,
                                     KTPLAY_MODE_FAST_4,  KTPLAY_MODE_FAST_8, KTPLAY_MODE_FAST_16};

struct Port
{
    std::int32_t number = 0;
    std::mutex lock;                       // the caller's calls on the port
    KTPlayHandle play = nullptr;           // while a file is open
    KTPlayTime begin = 0;
    KTPlayTime end = 0;
    bool playing = false;
    int speed = 0;                         // -4 (1/16) .. 4 (16 times)
    bool paused = false;
    std::mutex callbackLock;               // the file-end callback and its change
    PlayFileEndCallback fileEnd = nullptr;
    void *fileEndUser = nullptr;
};

std::mutex g_lock;
std::array<std::shared_ptr<Port>, kPorts> g_ports;

std::shared_ptr<Port> portOf(std::int32_t number)
{
    if (number < 0 || number >= kPorts)
        return nullptr;
    const std::lock_guard<std::mutex> guard(g_lock);
    return g_ports[std::size_t(number)];
}

void onPlayMessage(std::int32_t code, void *user, std::int64_t, std::int64_t)
{
    if (code != KTPLAY_MSG_FILE_PLAY_END)
        return;
    auto *port = static_cast<Port *>(user);
    const std::lock_guard<std::mutex> guard(port->callbackLock);
    if (port->fileEnd)
        port->fileEnd(port->number, port->fileEndUser);
}

bool isHikvisionRecordFile(const char *path)
{
    std::FILE *file = std::fopen(path, "rb");
    if (!file)
        return false;
    char head[8] = {};
    const bool whole = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    return whole && ktrec::knownRecordMagic(head) == ktrec::kHikvisionRecordMagic;
}

// Stops and closes the port's file; the callbacks are over once it returns.
void closePlay(Port &port)
{
    if (!port.play)
        return;
    KTPlayStopPlay(port.play);
    KTPlayClosePlayFile(port.play);
    KTPlayDestroyPlayInstance(port.play);
    port.play = nullptr;
    port.playing = false;
    port.speed = 0;
    port.paused = false;
}

void applyMode(Port &port)
{
    KTPlaySetPlayMode(port.play, port.paused ? KTPLAY_MODE_PAUSE : kSpeedModes[port.speed + 4], 0);
}

// Runs call on the port's open file under its lock; false without one.
template<typename Call>
bool withFile(std::int32_t number, Call call)
{
    const std::shared_ptr<Port> port = portOf(number);
    if (!port)
        return false;
    const std::lock_guard<std::mutex> guard(port->lock);
    return port->play && call(*port);
}

} // namespace

extern "C" {

uint32_t PlayM4_GetSdkVersion(void)
{
    return kVersion;
}

int32_t PlayM4_GetPort(int32_t *port)
{
    if (!port)
        return 0;
    const std::lock_guard<std::mutex> guard(g_lock);
    for (int number = 0; number < kPorts; ++number) {
        if (!g_ports[std::size_t(number)]) {
            auto entry = std::make_shared<Port>();
            entry->number = number;
            g_ports[std::size_t(number)] = entry;
            KTPlayInitPlayLib(4, 0, 0);
            *port = number;
            return 1;
        }
    }
    return 0;
}

int32_t PlayM4_FreePort(int32_t number)
{
    std::shared_ptr<Port> port;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        if (number < 0 || number >= kPorts || !g_ports[std::size_t(number)])
            return 0;
        port.swap(g_ports[std::size_t(number)]);
    }
    {
        const std::lock_guard<std::mutex> guard(port->lock);
        closePlay(*port);
    }
    KTPlayDeinitPlayLib();
    return 1;
}

int32_t PlayM4_SetFileEndCallback(int32_t number, PlayFileEndCallback callback, void *user)
{
    const std::shared_ptr<Port> port = portOf(number);
    if (!port)
        return 0;
    const std::lock_guard<std::mutex> guard(port->callbackLock);
    port->fileEnd = callback;
    port->fileEndUser = user;
    return 1;
}

int32_t PlayM4_OpenFile(int32_t number, char *fileName)
{
    const std::shared_ptr<Port> port = portOf(number);
    if (!port || !fileName || !isHikvisionRecordFile(fileName))
        return 0;
    const std::lock_guard<std::mutex> guard(port->lock);
    closePlay(*port);
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_LOCAL);
    if (!play)
        return 0;
    KTPlayTime begin = 0;
    KTPlayTime end = 0;
    // The file's range first, then the file as a list of one to play.
    KTPlayFileRecord file{};
    std::strncpy(file.Path, fileName, sizeof file.Path - 1);
    KTPlayFileListRecord list{};
    list.Files = &file;
    list.Count = 1;
    if (std::strlen(fileName) >= sizeof file.Path || KTPlayOpenPlayFile(play, fileName) != 0
        || KTPlayGetPlayFileTimeRange(play, &begin, &end) != 0 || end < begin
        || KTPlayNewOpenPlayFileListExV1(play, &list) != 0) {
        KTPlayDestroyPlayInstance(play);
        return 0;
    }
    KTPlaySetCallbackMessageEx(play, onPlayMessage, port.get());
    port->play = play;
    port->begin = begin;
    port->end = end;
    return 1;
}

int32_t PlayM4_CloseFile(int32_t number)
{
    const std::shared_ptr<Port> port = portOf(number);
    if (!port)
        return 0;
    const std::lock_guard<std::mutex> guard(port->lock);
    closePlay(*port);
    return 1;
}

int32_t PlayM4_Play(int32_t number, PlayWindow window)
{
    return withFile(number, [window](Port &port) {
        if (window)
            KTPlaySetPlayWnd(port.play, reinterpret_cast<uintptr_t>(window));
        port.speed = 0;
        port.paused = false;
        if (port.playing) {
            applyMode(port);
            return true;
        }
        port.playing = KTPlayStartPlay(port.play) == 0;
        return port.playing;
    });
}

int32_t PlayM4_Stop(int32_t number)
{
    return withFile(number, [](Port &port) {
        KTPlayStopPlay(port.play);
        port.playing = false;
        return true;
    });
}

int32_t PlayM4_Pause(int32_t number, uint32_t pause)
{
    return withFile(number, [pause](Port &port) {
        port.paused = pause != 0;
        applyMode(port);
        return port.playing;
    });
}

int32_t PlayM4_OneByOne(int32_t number)
{
    return withFile(number, [](Port &port) {
        port.paused = true;
        return port.playing && KTPlaySetPlayMode(port.play, KTPLAY_MODE_SINGLE_FRAME, 0) == 0;
    });
}

int32_t PlayM4_Fast(int32_t number)
{
    return withFile(number, [](Port &port) {
        if (!port.playing || port.speed >= 4)
            return false;
        ++port.speed;
        port.paused = false;
        applyMode(port);
        return true;
    });
}

int32_t PlayM4_Slow(int32_t number)
{
    return withFile(number, [](Port &port) {
        if (!port.playing || port.speed <= -4)
            return false;
        --port.speed;
        port.paused = false;
        applyMode(port);
        return true;
    });
}

int32_t PlayM4_SetPlayedTimeEx(int32_t number, uint32_t milliseconds)
{
    return withFile(number, [milliseconds](Port &port) {
        const KTPlayTime target = port.begin + KTPlayTime(milliseconds) * 1000;
        return port.playing && target <= port.end && KTPlaySetCurPlayedTimeEX(port.play, target) == 0;
    });
}

uint32_t PlayM4_GetPlayedTimeEx(int32_t number)
{
    uint32_t played = 0;
    withFile(number, [&played](Port &port) {
        const KTPlayTime now = KTPlayGetCurPlayedTime(port.play);
        if (now > port.begin)
            played = uint32_t(std::min<KTPlayTime>((now - port.begin) / 1000, 0xffffffffLL));
        return true;
    });
    return played;
}

uint32_t PlayM4_GetFileTime(int32_t number)
{
    uint32_t length = 0;
    withFile(number, [&length](Port &port) {
        length = uint32_t(std::min<KTPlayTime>((port.end - port.begin) / 1000, 0xffffffffLL));
        return true;
    });
    return length;
}

int32_t PlayM4_GetSystemTime(int32_t number, PlayTime *time)
{
    if (!time)
        return 0;
    return withFile(number, [time](Port &port) {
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
    return withFile(number, [](Port &port) { return KTPlayOpenSound(port.play) == 0; });
}

int32_t PlayM4_StopSoundShare(int32_t number)
{
    return withFile(number, [](Port &port) { return KTPlayCloseSound(port.play) == 0; });
}

int32_t PlayM4_GetJPEG(int32_t number, uint8_t *buffer, uint32_t size, uint32_t *jpegSize)
{
    if (!buffer || !jpegSize)
        return 0;
    // A number that is none of our ports may be a remote playback's handle.
    if (!portOf(number))
        return HCNetSDK_GetJPEG(number, nullptr, buffer, size, jpegSize);
    return withFile(number, [buffer, size, jpegSize](Port &port) {
        return HCNetSDK_GetJPEG(-1, port.play, buffer, size, jpegSize) != 0;
    });
}

} // extern "C"
