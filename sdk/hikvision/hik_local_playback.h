#pragma once

// Local playback of record files saved from Hikvision devices, through the
// play library: one file, or a list of consecutive files covering a time span
// (the device layer moves to the next file when one ends).

#include "sdk/hikvision/hik_base_instance.h"
#include "sdk/wrapper_api.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The play library calls of a speed operation after the last one: how many
// times it is called; false for an unknown operation.
bool hikLocalSpeedCalls(const std::string &operation, bool oneStep, int *calls);

class hik_local_playback : public hik_base_instance
{
public:
    hik_local_playback();
    ~hik_local_playback() override;

    // 0; -1 when nothing could be opened, -3 for a request that does not parse.
    int32_t open(const LocalPlaybackRecord *record);

    int32_t stop() override;
    int32_t seek_time(const char *text) override;
    int32_t set_speed(const char *json) override;
    int32_t open_sound() override;
    int32_t close_sound() override;
    int32_t capture_picture(const char *json) override;
    int32_t play_time_text(char *buffer, int32_t length) override;
    bool play_next_file() override;

    // Called by the play library on its thread when a file ends.
    void on_file_end();

private:
    struct FileEntry
    {
        uint64_t begin = 0;
        uint64_t end = 0;
        std::string path;
    };

    bool reopenCurrent();
    bool openAndPlay(const std::string &path);
    int32_t speedOperation(const std::string &operation, bool oneStep);
    void reapplyAfterSwitch();
    void closePort();

    bool m_opened = false;
    int32_t m_port = -1;
    void *m_window = nullptr;
    bool m_sound = false;
    std::string m_lastOperation;
    // Read by the file-end handler on the play library's thread.
    std::mutex m_stateLock;
    WrapperStatusCallback m_statusCallback = nullptr;
    void *m_user = nullptr;
    std::vector<FileEntry> m_files;
    int32_t m_current = 0;
};
