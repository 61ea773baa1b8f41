#pragma once

// The Dahua adapter's one view of the Dahua network and play libraries: one
// function per role the adapter uses, so that nothing else of the adapter
// names the libraries' exports or records. Every function answers as the
// library did (true for a non-zero success value).

#include <cstdint>
#include <vector>

// The network library's time of day record (24 bytes).
struct dh_time
{
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
};
static_assert(sizeof(dh_time) == 24, "dh_time size");

// A record file the network library found (its 196-byte record, passed back
// unchanged) with the channel of the search that found it.
struct dh_found_file
{
    enum : uint32_t { RecordSize = 196, SizeOffset = 132, BeginOffset = 136, EndOffset = 160, TypeOffset = 195 };
    uint8_t file[RecordSize];
    int32_t channel;
};
static_assert(sizeof(dh_found_file) == 200, "dh_found_file size");

namespace dhlib {

enum : uint32_t { DeviceInfoSize = 100, MonthDaysSize = 96, SearchRecordSize = 800 };
// The downloaded size of a progress report once the transfer failed.
constexpr uint32_t DownloadFailed = 0xFFFFFFFFu;

// Network library: start with the disconnect callback and, once started, the
// connection timing, reconnect and message callbacks; the end.
bool startNetwork();
void endNetwork();

// Login texts are cut to what the library's login keeps, NUL included. The
// device information record (DeviceInfoSize bytes, 4-byte aligned) also
// names the login while it runs.
int64_t login(const char *address, uint16_t port, const char *user, const char *password,
              uint8_t *deviceInfo, int32_t *error);
// Ends the login still running inside the library on another thread with
// this device information record: it then answers at once as a failed
// connection. A login that returned already is not touched.
void cancelLogin(const uint8_t *deviceInfo);
bool startAlarmMessages(int64_t login);
bool stopAlarmMessages(int64_t login);
bool logout(int64_t login);
// The state of each channel (2 online), at most count of them.
bool queryChannelStates(int64_t login, int32_t count, std::vector<int32_t> *states);

int64_t startDeviceSearch();
bool stopDeviceSearch(int64_t handle);

int64_t realPlay(int64_t login, int32_t channel, void *window, int32_t streamKind);
bool stopRealPlay(int64_t stream);
bool openSound(int64_t stream);
bool closeSound();
bool startSaving(int64_t stream, const char *fileName);
bool stopSaving(int64_t stream);
bool capturePicture(int64_t stream, const char *fileName, int32_t format);
bool ptzCommand(int64_t login, int32_t channel, int32_t command, int32_t param1, int32_t param2,
                int32_t param3, int32_t stop);

bool setRecordStreamType(int64_t login, int32_t *streamTypeCode);
bool queryRecordMonth(int64_t login, int32_t channel, const dh_time &month, uint8_t *days);
int64_t findFiles(int64_t login, int32_t channel, const dh_time &begin, const dh_time &end);
int32_t findNextFile(int64_t find, uint8_t *file);
void findClose(int64_t find);
// Progress reaches dh_download_record::on_progress of the instance.
int64_t downloadFile(int64_t login, const dh_found_file &file, const char *target, void *instance);
bool stopDownload(int64_t download);

// Positions reach dh_remote_playback::on_position of the instance.
int64_t playFile(int64_t login, const dh_found_file &file, void *window, void *instance);
int64_t playTimeSpan(int64_t login, int32_t channel, const dh_time &begin, const dh_time &end, void *window,
                     void *instance);
bool stopPlayback(int64_t playback);
bool seekPlayback(int64_t playback, uint32_t offsetSeconds);
bool normalSpeed(int64_t playback);
bool pausePlayback(int64_t playback);
bool fasterPlayback(int64_t playback);
bool slowerPlayback(int64_t playback);
bool setPlaybackVolume(int64_t playback, int32_t volume);
bool playbackTime(int64_t playback, dh_time *current);

// Play library. The file end reaches dh_local_playback::on_file_end.
bool freePort(int32_t *port);
void releasePort(int32_t port);
bool openFile(int32_t port, const char *path);
bool play(int32_t port, void *window);
void stop(int32_t port);
void closeFile(int32_t port);
bool setFileEndCallback(int32_t port, void *instance);
bool pause(int32_t port);
bool faster(int32_t port);
bool slower(int32_t port);
bool oneFrame(int32_t port);
bool playSound(int32_t port);
bool stopSound(int32_t port);
bool setVolume(int32_t port, int32_t volume);
bool snapshot(int32_t port, const char *fileName, int32_t format);
uint32_t playedMilliseconds(int32_t port);
int32_t setPlayedMilliseconds(int32_t port, uint32_t milliseconds);
uint32_t fileMilliseconds(int32_t port);

} // namespace dhlib

// The waits before the play library is asked again, between its answers of
// "not yet": none by default, since our play library positions and measures
// a file at once; the retry counts stay. A test may count them.
namespace dhpause {
using Function = void (*)(int milliseconds);
void setFunction(Function function);
void wait(int milliseconds);
} // namespace dhpause
