#pragma once

// Base of the Dahua adapter's session instances: preview, record search and
// download, remote and local playback.

#include "sdk/adapter_instance.h"

#include <cstdint>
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
    // Sound on or off of a started session whose stream or port is ready,
    // through the library's call: 0 when it already is so, -1 before the
    // start or when the call fails.
    template<typename Call>
    int32_t switchSound(bool on, bool ready, Call call)
    {
        if (!m_started || !ready)
            return -1;
        if (m_soundOn == on)
            return 0;
        if (!call())
            return -1;
        m_soundOn = on;
        return 0;
    }

    bool m_started = false;
    bool m_soundOn = false;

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

// A Slower or Faster operation on a playback: normal speed, then its steps;
// false as soon as one of them fails.
template<typename Normal, typename Faster, typename Slower>
bool dhStepSpeed(const dh_speed_operation &speed, Normal normal, Faster faster, Slower slower)
{
    if (!normal())
        return false;
    for (int step = 0; step < speed.steps; ++step) {
        const bool done = speed.kind == dh_speed_operation::Faster ? faster() : slower();
        if (!done)
            return false;
    }
    return true;
}

// Picture format of a snapshot name: 0 (bitmap) when it contains ".BMP" or
// ".bmp", 1 otherwise.
int32_t dhPictureFormat(const std::string &name);

// A live stream's or remote playback's (stream, 0: none) snapshot to the
// request's "picture name": 0, -1 when there is no stream or the library
// failed, -3 when the request is no JSON object.
int32_t dhCapturePicture(int64_t stream, const char *json);
// Ends the save of a live stream or remote playback that records: 0, -1
// without a stream or a save, or when the library failed.
int32_t dhStopRecord(int64_t stream, bool &recording);
