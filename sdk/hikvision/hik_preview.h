#pragma once

// Live preview of one Hikvision channel, rendered by the network library into
// the cell's window, with stream switch, sound, local recording and snapshots.

#include "sdk/hikvision/hik_base_instance.h"

#include <cstdint>
#include <string>

class hik_connection;

class hik_preview : public hik_base_instance
{
public:
    hik_preview(hik_connection *connection, int32_t loginId);
    ~hik_preview() override;

    // 0, -1 when the stream cannot be opened, -3 for a request that does not parse.
    int32_t start(const char *json, void *window);

    int32_t stop() override;
    int32_t open_sound() override;
    int32_t close_sound() override;
    int32_t start_stream(const char *json) override;
    int32_t start_record(const char *json) override;
    int32_t stop_record() override;
    int32_t capture_picture(const char *json) override;

private:
    int32_t openStream();

    hik_connection *m_connection;
    int32_t m_loginId;
    int32_t m_streamHandle = -1;
    int32_t m_deviceChannel = 0;
    int32_t m_streamType = 0;
    void *m_window = nullptr;
    bool m_playing = false;
    bool m_recording = false;
    bool m_sound = false;
    std::string m_recordFile;
};

// "main stream" 0, "sub stream" 1, "mobile stream" 2, anything else 0.
int32_t hikStreamType(const std::string &text);
