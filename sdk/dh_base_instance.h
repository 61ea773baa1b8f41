#pragma once

// Base of the Dahua adapter's session instances: preview, record search and
// download, remote and local playback.

#include "sdk/adapter_instance.h"

#include <string>

class adapter_connection;

class dh_base_instance : public adapter_instance
{
public:
    explicit dh_base_instance(adapter_connection *owner);
    ~dh_base_instance() override;

    int32_t stop() override = 0;
    int32_t play_time_value() override;

    // A Dahua session keeps its connection with its login state rather than
    // in the common base; null for a session without one.
    adapter_connection *loginConnection() const { return m_loginConnection; }

protected:
    bool m_started = false;

private:
    adapter_connection *m_loginConnection;
};

// The playback speed operations ("operation type") of the remote and local
// playbacks: normal speed, pause, one frame, or normal speed followed by
// steps slower or faster.
struct dh_speed_operation
{
    enum Kind { Unknown, Normal, Pause, SingleFrame, Slower, Faster };
    Kind kind = Unknown;
    int steps = 0;
};
dh_speed_operation dhSpeedOperation(const std::string &text);

// Picture format of a snapshot name: 0 (bitmap) when it contains ".BMP" or
// ".bmp", 1 otherwise.
int32_t dhPictureFormat(const std::string &name);
