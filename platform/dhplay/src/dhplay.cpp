// Ports of our Dahua play library: each plays one "DHAV" record file through
// a local play instance of KTPlay64.

#include <dhplay/dhplay.h>

#include <ktplay/ktplay.h>
#include <ktplay/ktplay_vendorplay.h>
#include <ktrecfile/recordfileformat.h>

#include <array>
#include <cstring>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {


struct Player
{
    std::int32_t port = 0;
    std::mutex lock;                     // the caller's calls on the port
    KTPlayHandle play = nullptr;         // while a file is open
    KTPlayTime first = 0;                // the file's first and last time stamp
    KTPlayTime last = 0;
    bool started = false;
    int speed = 0;                       // speed step, ktplay_vendorplay.h
    bool paused = false;
    std::mutex endLock;                  // the file-end callback and its change
    DhPlayFileEndCallback fileEnd = nullptr;
    void *fileEndUser = nullptr;
};

std::mutex g_playersLock;
std::array<std::shared_ptr<Player>, DHPLAY_MAX_PORTS> g_players;

std::shared_ptr<Player> playerOf(std::int32_t port)
{
    if (port < 0 || port >= DHPLAY_MAX_PORTS)
        return nullptr;
    const std::lock_guard<std::mutex> guard(g_playersLock);
    return g_players[std::size_t(port)];
}

void onPlayMessage(std::int32_t code, void *user, std::int64_t, std::int64_t)
{
    if (code != KTPLAY_MSG_FILE_PLAY_END)
        return;
    Player *player = static_cast<Player *>(user);
    const std::lock_guard<std::mutex> guard(player->endLock);
    if (player->fileEnd)
        player->fileEnd(player->port, player->fileEndUser);
}

bool isDahuaFile(const char *path)
{
    std::FILE *file = std::fopen(path, "rb");
    if (!file)
        return false;
    char head[8] = {};
    const bool whole = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    return whole && ktrec::knownRecordMagic(head) == ktrec::kDahuaRecordMagic;
}

// Ends the play of the open file; no callback of it runs once it returns.
void closeFile(Player &player)
{
    if (!player.play)
        return;
    KTPlayStopPlay(player.play);
    KTPlayClosePlayFile(player.play);
    KTPlayDestroyPlayInstance(player.play);
    player.play = nullptr;
    player.started = false;
    player.speed = 0;
    player.paused = false;
}

void applyMode(Player &player)
{
    KTPlaySetPlayMode(player.play, ktplayModeOfStep(player.speed, player.paused), 0);
}

// Runs a call on the port's open file under the port's lock; 0 without one.
template<typename Call>
std::int32_t onOpenFile(std::int32_t port, Call call)
{
    const std::shared_ptr<Player> player = playerOf(port);
    if (!player)
        return 0;
    const std::lock_guard<std::mutex> guard(player->lock);
    return player->play && call(*player) ? 1 : 0;
}

bool changeSpeed(Player &player, int step)
{
    const int next = player.speed + step;
    if (!player.started || next < kKtPlaySlowestStep || next > kKtPlayFastestStep)
        return false;
    player.speed = next;
    player.paused = false;
    applyMode(player);
    return true;
}

} // namespace

extern "C" {

int32_t dhplay_get_free_port(int32_t *port)
{
    if (!port)
        return 0;
    const std::lock_guard<std::mutex> guard(g_playersLock);
    for (std::int32_t number = 0; number < DHPLAY_MAX_PORTS; ++number) {
        if (!g_players[std::size_t(number)]) {
            auto player = std::make_shared<Player>();
            player->port = number;
            g_players[std::size_t(number)] = player;
            *port = number;
            return 1;
        }
    }
    return 0;
}

int32_t dhplay_release_port(int32_t port)
{
    std::shared_ptr<Player> player;
    {
        const std::lock_guard<std::mutex> guard(g_playersLock);
        if (port < 0 || port >= DHPLAY_MAX_PORTS || !g_players[std::size_t(port)])
            return 0;
        player.swap(g_players[std::size_t(port)]);
    }
    const std::lock_guard<std::mutex> guard(player->lock);
    closeFile(*player);
    return 1;
}

int32_t dhplay_open_file(int32_t port, const char *path)
{
    const std::shared_ptr<Player> player = playerOf(port);
    if (!player || !path || !isDahuaFile(path))
        return 0;
    const std::lock_guard<std::mutex> guard(player->lock);
    closeFile(*player);
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_LOCAL);
    if (!play)
        return 0;
    KTPlayTime first = 0;
    KTPlayTime last = 0;
    // The file's range first, then the file as the play's timeline.
    auto record = std::make_unique<KTPlayFileRecord>();
    std::memset(record.get(), 0, sizeof *record);
    const std::size_t length = std::strlen(path);
    KTPlayFileListRecord list{};
    list.Files = record.get();
    list.Count = 1;
    if (length >= sizeof record->Path || KTPlayOpenPlayFile(play, path) != 0
        || KTPlayGetPlayFileTimeRange(play, &first, &last) != 0
        || (std::memcpy(record->Path, path, length), KTPlayNewOpenPlayFileListExV1(play, &list) != 0)) {
        KTPlayDestroyPlayInstance(play);
        return 0;
    }
    KTPlaySetCallbackMessageEx(play, &onPlayMessage, player.get());
    player->play = play;
    player->first = first;
    player->last = last;
    return 1;
}

int32_t dhplay_close_file(int32_t port)
{
    const std::shared_ptr<Player> player = playerOf(port);
    if (!player)
        return 0;
    const std::lock_guard<std::mutex> guard(player->lock);
    closeFile(*player);
    return 1;
}

int32_t dhplay_play(int32_t port, void *window)
{
    return onOpenFile(port, [window](Player &player) {
        if (window)
            KTPlaySetPlayWnd(player.play, reinterpret_cast<uintptr_t>(window));
        if (!player.started) {
            if (KTPlayStartPlay(player.play) != 0)
                return false;
            player.started = true;
        }
        // Play is also the way back to normal speed after a pause, a speed
        // change or single frames.
        player.speed = 0;
        player.paused = false;
        applyMode(player);
        return true;
    });
}

int32_t dhplay_stop(int32_t port)
{
    return onOpenFile(port, [](Player &player) {
        if (player.started)
            KTPlayStopPlay(player.play);
        player.started = false;
        return true;
    });
}

int32_t dhplay_set_file_end_callback(int32_t port, DhPlayFileEndCallback callback, void *user)
{
    const std::shared_ptr<Player> player = playerOf(port);
    if (!player)
        return 0;
    const std::lock_guard<std::mutex> guard(player->endLock);
    player->fileEnd = callback;
    player->fileEndUser = user;
    return 1;
}

int32_t dhplay_pause(int32_t port, int32_t pause)
{
    return onOpenFile(port, [pause](Player &player) {
        if (!player.started)
            return false;
        player.paused = pause != 0;
        applyMode(player);
        return true;
    });
}

int32_t dhplay_fast(int32_t port)
{
    return onOpenFile(port, [](Player &player) { return changeSpeed(player, 1); });
}

int32_t dhplay_slow(int32_t port)
{
    return onOpenFile(port, [](Player &player) { return changeSpeed(player, -1); });
}

int32_t dhplay_one_by_one(int32_t port)
{
    return onOpenFile(port, [](Player &player) {
        if (!player.started)
            return false;
        player.paused = true;
        return KTPlaySetPlayMode(player.play, KTPLAY_MODE_SINGLE_FRAME, 0) == 0;
    });
}

int32_t dhplay_play_sound(int32_t port)
{
    return onOpenFile(port, [](Player &player) { return KTPlayOpenSound(player.play) == 0; });
}

int32_t dhplay_stop_sound(int32_t port)
{
    return onOpenFile(port, [](Player &player) { return KTPlayCloseSound(player.play) == 0; });
}

int32_t dhplay_set_volume(int32_t port, int32_t volume)
{
    if (volume < 0 || volume > 100)
        return 0;
    return onOpenFile(port, [volume](Player &player) { return KTPlaySetPlayVolume_s(player.play, volume) == 0; });
}

int32_t dhplay_capture_picture(int32_t port, const char *fileName, int32_t /*format*/)
{
    // The name's extension chooses the format, as the play engine writes it.
    if (!fileName)
        return 0;
    return onOpenFile(port, [fileName](Player &player) { return KTPlayCapturePicture(player.play, fileName) == 0; });
}

uint32_t dhplay_get_played_time(int32_t port)
{
    std::uint32_t milliseconds = 0;
    onOpenFile(port, [&milliseconds](Player &player) {
        const KTPlayTime played = KTPlayGetCurPlayedTime(player.play);
        if (played > 0 && played >= player.first)
            milliseconds = std::uint32_t((played - player.first) / 1000);
        return true;
    });
    return milliseconds;
}

int32_t dhplay_set_played_time(int32_t port, uint32_t milliseconds)
{
    return onOpenFile(port, [milliseconds](Player &player) {
        const KTPlayTime target = player.first + KTPlayTime(milliseconds) * 1000;
        return player.started && target <= player.last && KTPlaySetCurPlayedTimeEX(player.play, target) == 0;
    });
}

uint32_t dhplay_get_file_time(int32_t port)
{
    std::uint32_t milliseconds = 0;
    onOpenFile(port, [&milliseconds](Player &player) {
        milliseconds = std::uint32_t((player.last - player.first) / 1000);
        return true;
    });
    return milliseconds;
}

} // extern "C"
