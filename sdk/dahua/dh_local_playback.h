#pragma once

// Local playback of Dahua record files ("DHAV") through the Dahua play
// library: one file, or a list of consecutive files that together cover a
// time span, with seeking across the files of the list, speeds, sound,
// snapshots, the played time and moving on to the next file.

#include "sdk/dahua/dh_base_instance.h"
#include "sdk/wrapper_api.h"

#include <mutex>
#include <string>
#include <vector>

class dh_local_playback : public dh_base_instance
{
public:
    // The file-list entries: microseconds since 1970 (UTC) and the path.
    struct file_entry
    {
        uint64_t begin;
        uint64_t end;
        std::string path;
    };

    dh_local_playback();
    ~dh_local_playback() override;

    // 0 once a file plays; -1 when none opens, -3 a request that does not parse.
    int32_t open(const LocalPlaybackRecord &record);

    int32_t stop() override;
    int32_t seek_time(const char *text) override;
    int32_t set_speed(const char *json) override;
    int32_t open_sound() override;
    int32_t close_sound() override;
    int32_t set_volume(int32_t volume) override;
    int32_t capture_picture(const char *json) override;
    int32_t play_time_text(char *buffer, int32_t size) override;
    int32_t play_time_value() override;
    bool play_next_file() override;

    // The play library's end of a file, on its thread.
    void on_file_end();

private:
    bool openFile(const std::string &path, void *window);
    void closePlayer();
    bool open_file_at();
    bool seek_absolute(uint64_t microseconds);
    int32_t apply_speed(const std::string &operation);
    int32_t runSpeed(const std::string &operation);

    int32_t m_port = -1;
    // Guards the status callback, the user and the current file against the
    // file-end report.
    std::mutex m_lock;
    WrapperStatusCallback m_statusCallback = nullptr;
    void *m_user = nullptr;
    void *m_window = nullptr;
    std::string m_speedOperation;
    std::vector<file_entry> m_files;
    int32_t m_currentFile = 0;
    uint64_t m_currentFileBegin = 0;
};

// How often the play library is asked for a file's length, and to position a
// file it just opened, before the answer counts as a failure.
enum : int { DhFileLengthTries = 22, DhSeekTries = 21 };
