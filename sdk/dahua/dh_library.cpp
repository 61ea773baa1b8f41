#include "sdk/dahua/dh_library.h"

#include "sdk/dahua/dh_download_record.h"
#include "sdk/dahua/dh_lan_search.h"
#include "sdk/dahua/dh_local_playback.h"
#include "sdk/dahua/dh_remote_playback.h"
#include "sdk/dahua/dh_reports.h"

#include <dhnetsdk/dhnetsdk.h>
#include <dhplay/dhplay.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

static_assert(sizeof(DhNetTime) == sizeof(dh_time), "time record");
static_assert(sizeof(DhNetFileRecord) == dh_found_file::RecordSize, "file record");
static_assert(offsetof(DhNetFileRecord, sizeKb) == dh_found_file::SizeOffset, "file record size field");
static_assert(offsetof(DhNetFileRecord, beginTime) == dh_found_file::BeginOffset, "file record begin");
static_assert(offsetof(DhNetFileRecord, endTime) == dh_found_file::EndOffset, "file record end");
static_assert(offsetof(DhNetFileRecord, recordType) == dh_found_file::TypeOffset, "file record type");
static_assert(sizeof(DhNetDeviceInfo) == dhlib::DeviceInfoSize, "device information");
static_assert(alignof(DhNetDeviceInfo) <= 4, "device information alignment");
static_assert(sizeof(DhNetMonthStatus) == dhlib::MonthDaysSize, "month status");
static_assert(sizeof(DhNetLanDevice) == dhlib::SearchRecordSize, "LAN device record");
static_assert(DHNET_DOWNLOAD_FAILED == dhlib::DownloadFailed, "failed download");

namespace {

enum : int32_t { WaitMilliseconds = 3000, ConnectAttempts = 1 };

// The library's login keeps each text in a field of this size (NUL included).
enum : size_t { LoginTextField = 64 };

std::string cutToField(const char *text)
{
    const std::string value(text ? text : "");
    return value.size() < LoginTextField ? value : value.substr(0, LoginTextField - 1);
}

DhNetTime netTime(const dh_time &time)
{
    DhNetTime out;
    std::memcpy(&out, &time, sizeof out);
    return out;
}

DhNetFileRecord netFile(const dh_found_file &file)
{
    DhNetFileRecord out;
    std::memcpy(&out, file.file, sizeof out);
    return out;
}

void disconnected(DhNetHandle login, const char *, int32_t, void *)
{
    dh_disconnect_callback(login);
}

void reconnected(DhNetHandle login, const char *, int32_t, void *)
{
    dh_reconnect_callback(login);
}

int32_t deviceMessage(int32_t command, DhNetHandle login, const char *buffer, uint32_t length, const char *,
                      int32_t, void *)
{
    return dh_alarm_message_callback(command, login, reinterpret_cast<const uint8_t *>(buffer), length);
}

void searchAnswer(const DhNetLanDevice *device, void *)
{
    dh_device_search_callback(reinterpret_cast<const uint8_t *>(device));
}

void downloadPosition(DhNetHandle, uint32_t total, uint32_t done, void *user)
{
    static_cast<dh_download_record *>(user)->on_progress(total, done);
}

void playPosition(DhNetHandle, uint32_t total, uint32_t position, void *user)
{
    static_cast<dh_remote_playback *>(user)->on_position(int32_t(total), int32_t(position));
}

void fileEnd(int32_t, void *user)
{
    static_cast<dh_local_playback *>(user)->on_file_end();
}

std::atomic<dhpause::Function> pauseFunction{nullptr};

} // namespace

namespace dhlib {

bool startNetwork()
{
    if (!dhnet_init(disconnected, nullptr)) {
        dhnet_get_last_error();
        return false;
    }
    dhnet_set_connect_time(WaitMilliseconds, ConnectAttempts);
    dhnet_set_reconnect_callback(reconnected, nullptr);
    dhnet_set_message_callback(deviceMessage, nullptr);
    return true;
}

void endNetwork()
{
    dhnet_cleanup();
}

int64_t login(const char *address, uint16_t port, const char *user, const char *password, uint8_t *deviceInfo,
              int32_t *error)
{
    const std::string host = cutToField(address);
    const std::string name = cutToField(user);
    const std::string secret = cutToField(password);
    *error = 0;
    return dhnet_login(host.c_str(), port, name.c_str(), secret.c_str(), 0, nullptr,
                       reinterpret_cast<DhNetDeviceInfo *>(deviceInfo), error);
}

void cancelLogin(const uint8_t *deviceInfo)
{
    dhnet_cancel_login(reinterpret_cast<const DhNetDeviceInfo *>(deviceInfo));
}

bool startAlarmMessages(int64_t login)
{
    return dhnet_start_listen(login) != 0;
}

bool stopAlarmMessages(int64_t login)
{
    return dhnet_stop_listen(login) != 0;
}

bool logout(int64_t login)
{
    return dhnet_logout(login) != 0;
}

bool queryChannelStates(int64_t login, int32_t count, std::vector<int32_t> *states)
{
    if (count <= 0)
        return false;
    auto request = std::make_unique<DhNetChannelStateRequest>();
    std::memset(request.get(), 0, sizeof *request);
    request->size = sizeof *request;
    request->value = 1;
    std::vector<DhNetChannelStateEntry> entries(static_cast<size_t>(count));
    std::memset(entries.data(), 0, entries.size() * sizeof(DhNetChannelStateEntry));
    DhNetChannelStateReply reply{};
    reply.size = sizeof reply;
    reply.returned = 0;
    reply.capacity = count;
    reply.entries = entries.data();
    if (!dhnet_query_device_state(login, DHNET_QUERY_CHANNEL_STATE, request.get(), &reply, nullptr,
                                  WaitMilliseconds))
        return false;
    const int32_t returned = std::max(0, std::min(reply.returned, count));
    states->clear();
    for (int32_t i = 0; i < returned; ++i)
        states->push_back(entries[size_t(i)].state);
    return true;
}

int64_t startDeviceSearch()
{
    return dhnet_start_search_devices(searchAnswer, nullptr);
}

bool stopDeviceSearch(int64_t handle)
{
    return dhnet_stop_search_devices(handle) != 0;
}

int64_t realPlay(int64_t login, int32_t channel, void *window, int32_t streamKind)
{
    return dhnet_real_play(login, channel, window, streamKind);
}

bool stopRealPlay(int64_t stream)
{
    return dhnet_stop_real_play(stream) != 0;
}

bool openSound(int64_t stream)
{
    return dhnet_open_sound(stream) != 0;
}

bool closeSound()
{
    return dhnet_close_sound() != 0;
}

bool startSaving(int64_t stream, const char *fileName)
{
    return dhnet_save_real_data(stream, fileName) != 0;
}

bool stopSaving(int64_t stream)
{
    return dhnet_stop_save_real_data(stream) != 0;
}

bool capturePicture(int64_t stream, const char *fileName, int32_t format)
{
    return dhnet_capture_picture(stream, fileName, format) != 0;
}

bool ptzCommand(int64_t login, int32_t channel, int32_t command, int32_t param1, int32_t param2, int32_t param3,
                int32_t stop)
{
    return dhnet_ptz_control(login, channel, uint32_t(command), param1, param2, param3, stop) != 0;
}

bool setRecordStreamType(int64_t login, int32_t *streamTypeCode)
{
    return dhnet_set_device_mode(login, DHNET_MODE_RECORD_STREAM, streamTypeCode) != 0;
}

bool queryRecordMonth(int64_t login, int32_t channel, const dh_time &month, uint8_t *days)
{
    const DhNetTime time = netTime(month);
    DhNetMonthStatus status{};
    if (!dhnet_query_month_records(login, channel, 0, &time, nullptr, &status, WaitMilliseconds))
        return false;
    std::memcpy(days, &status, sizeof status);
    return true;
}

int64_t findFiles(int64_t login, int32_t channel, const dh_time &begin, const dh_time &end)
{
    const DhNetTime from = netTime(begin);
    const DhNetTime to = netTime(end);
    return dhnet_find_file(login, channel, 0, nullptr, &from, &to, 0, WaitMilliseconds);
}

int32_t findNextFile(int64_t find, uint8_t *file)
{
    DhNetFileRecord record{};
    const int32_t result = dhnet_find_next_file(find, &record);
    std::memcpy(file, &record, sizeof record);
    return result;
}

void findClose(int64_t find)
{
    dhnet_find_close(find);
}

int64_t downloadFile(int64_t login, const dh_found_file &file, const char *target, void *instance)
{
    const DhNetFileRecord record = netFile(file);
    return dhnet_download_by_file(login, &record, target, downloadPosition, instance);
}

bool stopDownload(int64_t download)
{
    return dhnet_stop_download(download) != 0;
}

int64_t playFile(int64_t login, const dh_found_file &file, void *window, void *instance)
{
    const DhNetFileRecord record = netFile(file);
    return dhnet_playback_by_file(login, &record, window, playPosition, instance, nullptr, nullptr);
}

int64_t playTimeSpan(int64_t login, int32_t channel, const dh_time &begin, const dh_time &end, void *window,
                     void *instance)
{
    const DhNetTime from = netTime(begin);
    const DhNetTime to = netTime(end);
    return dhnet_playback_by_time(login, channel, &from, &to, window, playPosition, instance, nullptr, nullptr);
}

bool stopPlayback(int64_t playback)
{
    return dhnet_stop_playback(playback) != 0;
}

bool seekPlayback(int64_t playback, uint32_t offsetSeconds)
{
    return dhnet_seek_playback(playback, offsetSeconds, 0) != 0;
}

bool normalSpeed(int64_t playback)
{
    return dhnet_normal_playback(playback) != 0;
}

bool pausePlayback(int64_t playback)
{
    return dhnet_pause_playback(playback, 1) != 0;
}

bool fasterPlayback(int64_t playback)
{
    return dhnet_fast_playback(playback) != 0;
}

bool slowerPlayback(int64_t playback)
{
    return dhnet_slow_playback(playback) != 0;
}

bool setPlaybackVolume(int64_t playback, int32_t volume)
{
    return dhnet_set_volume(playback, volume) != 0;
}

bool playbackTime(int64_t playback, dh_time *current)
{
    DhNetTime now{};
    DhNetTime begin{};
    DhNetTime end{};
    if (!dhnet_get_playback_time(playback, &now, &begin, &end))
        return false;
    std::memcpy(current, &now, sizeof now);
    return true;
}

bool freePort(int32_t *port)
{
    return dhplay_get_free_port(port) != 0;
}

void releasePort(int32_t port)
{
    dhplay_release_port(port);
}

bool openFile(int32_t port, const char *path)
{
    return dhplay_open_file(port, path) != 0;
}

bool play(int32_t port, void *window)
{
    return dhplay_play(port, window) != 0;
}

void stop(int32_t port)
{
    dhplay_stop(port);
}

void closeFile(int32_t port)
{
    dhplay_close_file(port);
}

bool setFileEndCallback(int32_t port, void *instance)
{
    return dhplay_set_file_end_callback(port, fileEnd, instance) != 0;
}

bool pause(int32_t port)
{
    return dhplay_pause(port, 1) != 0;
}

bool faster(int32_t port)
{
    return dhplay_fast(port) != 0;
}

bool slower(int32_t port)
{
    return dhplay_slow(port) != 0;
}

bool oneFrame(int32_t port)
{
    return dhplay_one_by_one(port) != 0;
}

bool playSound(int32_t port)
{
    return dhplay_play_sound(port) != 0;
}

bool stopSound(int32_t port)
{
    return dhplay_stop_sound(port) != 0;
}

bool setVolume(int32_t port, int32_t volume)
{
    return dhplay_set_volume(port, volume) != 0;
}

bool snapshot(int32_t port, const char *fileName, int32_t format)
{
    return dhplay_capture_picture(port, fileName, format) != 0;
}

uint32_t playedMilliseconds(int32_t port)
{
    return dhplay_get_played_time(port);
}

int32_t setPlayedMilliseconds(int32_t port, uint32_t milliseconds)
{
    return dhplay_set_played_time(port, milliseconds);
}

uint32_t fileMilliseconds(int32_t port)
{
    return dhplay_get_file_time(port);
}

} // namespace dhlib

namespace dhpause {

void setFunction(Function function)
{
    pauseFunction.store(function);
}

void wait(int milliseconds)
{
    if (const Function function = pauseFunction.load())
        function(milliseconds);
}

} // namespace dhpause
