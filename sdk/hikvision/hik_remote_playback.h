#pragma once

// Remote playback of a Hikvision recording (a time range of one channel, or a
// record file by name), rendered by the network library into the page's window.

#include "sdk/hikvision/hik_base_instance.h"
#include "sdk/hikvision/hik_library.h"
#include "sdk/wrapper_api.h"

#include <cstdint>
#include <string>

class hik_connection;

// Whether a speed operation text holds a word ("faster", "slower").
inline bool hikTextHas(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

// A "year-month-day hour:minute:second" text as the library's time record;
// false for an empty text or one the date-time parser refuses.
bool hikTimeFromText(const std::string &text, HikTime *out);
// "%04d-%02d-%02d %02d:%02d:%02d" within length bytes with its NUL.
void hikTimeText(const HikTime &time, char *buffer, int32_t length);

// The play library's JPEG of a port (or a remote playback handle) written to
// the request's "picture name"; 0, -1 without a picture, -3 for a request
// that does not parse.
int32_t hikCaptureJpeg(int32_t port, const char *json);

// The control code and repetitions of a speed operation after the last one;
// false for an unknown operation.
bool hikRemoteSpeedStep(const std::string &operation, const std::string &last, uint32_t *code, int *repetitions);

class hik_remote_playback : public hik_base_instance
{
public:
    hik_remote_playback(hik_connection *connection, int32_t loginId);
    ~hik_remote_playback() override;

    // 0, -1 when the playback cannot start, -3 for a request that does not parse.
    int32_t open(const PlaybackOpenRecord *record);

    int32_t stop() override;
    int32_t seek_time(const char *text) override;
    int32_t set_speed(const char *json) override;
    int32_t open_sound() override;
    int32_t close_sound() override;
    int32_t set_volume(int32_t volume) override;
    int32_t start_stream(const char *json) override;
    int32_t start_record(const char *json) override;
    int32_t stop_record() override;
    int32_t capture_picture(const char *json) override;
    int32_t play_time_text(char *buffer, int32_t length) override;

    // The library's report that the playback of a handle ended (on one of
    // its threads): the page's status callback hears why.
    static void onLibraryException(uint32_t type, int32_t loginId, int32_t handle, void *user);

private:
    // Starts the playback of the range in m_startTime..m_endTime.
    int32_t playRange();
    int32_t startControl();
    // A restarted playback plays at normal speed with its sound off: what
    // the page set before is set again. False when the library refused.
    bool restoreSpeedAndSound(const std::string &operation, bool sound);
    // Plays the range again from m_startTime with the speed and sound it had;
    // stopped and -1 when the device refuses either.
    int32_t reopenRange(const std::string &operation, bool sound);
    void watchHandle();
    void forgetHandle();

    hik_connection *m_connection;
    int32_t m_loginId;
    int32_t m_playbackHandle = -1;
    int32_t m_deviceChannel = 0;
    uint8_t m_streamType = 0;
    void *m_window = nullptr;
    HikTime m_startTime{};
    HikTime m_endTime{};
    bool m_byName = false;
    bool m_playing = false;
    bool m_sound = false;
    bool m_recording = false;
    std::string m_recordFile;
    std::string m_lastOperation;
    WrapperStatusCallback m_statusCallback = nullptr;
    void *m_user = nullptr;
};
