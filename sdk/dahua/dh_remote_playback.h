#pragma once

// Remote playback of a Dahua device's recording: a file a day search found,
// or a time span of a channel, rendered by the network library into the
// caller's window. Seek by time of day, speeds, sound and volume, saving the
// played stream, snapshots, the played time and "file play end".

#include "sdk/dahua/dh_base_instance.h"
#include "sdk/dahua/dh_library.h"
#include "sdk/wrapper_api.h"

#include <mutex>
#include <string>

class dh_connection;

class dh_remote_playback : public dh_base_instance
{
public:
    dh_remote_playback(dh_connection *owner, int64_t loginHandle);
    ~dh_remote_playback() override;

    // With a non-empty "record name" plays the found file, otherwise the
    // span from "begin time" to "end time" of "channel".
    int32_t start(const PlaybackOpenRecord &record, const dh_found_file &file);

    int32_t stop() override;
    int32_t seek_time(const char *text) override;
    int32_t set_speed(const char *json) override;
    int32_t open_sound() override;
    int32_t close_sound() override;
    int32_t set_volume(int32_t volume) override;
    int32_t start_record(const char *json) override;
    int32_t stop_record() override;
    int32_t capture_picture(const char *json) override;
    int32_t play_time_text(char *buffer, int32_t size) override;
    int32_t play_time_value() override;

    // The library's position report (total, position; -1 at the end), on its thread.
    void on_position(int32_t total, int32_t position);

private:
    int32_t runSpeed(const std::string &operation);

    int64_t m_loginHandle;
    int64_t m_playback = 0;
    // Guards the status callback, the user and the last pair against a stop.
    std::mutex m_lock;
    WrapperStatusCallback m_statusCallback = nullptr;
    int32_t m_channel = 0;
    void *m_user = nullptr;
    void *m_window = nullptr;
    std::string m_speedOperation;
    bool m_recording = false;
    dh_time m_beginTime{};
    int32_t m_lastTotal = 0;
    int32_t m_lastPosition = 0;
};
