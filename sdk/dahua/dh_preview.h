#pragma once

// Live preview of one channel of a Dahua device, rendered by the network
// library into the caller's window; stream switch, sound, local recording
// of the received stream and snapshots.

#include "sdk/dahua/dh_base_instance.h"
#include "sdk/wrapper_api.h"

#include <string>

class dh_connection;

class dh_preview : public dh_base_instance
{
public:
    explicit dh_preview(dh_connection *owner);
    ~dh_preview() override;

    // 0 once the stream plays; -1 refused, -3 a request that does not parse.
    int32_t start(const PreviewOpenRecord &record);

    int32_t stop() override;
    int32_t open_sound() override;
    int32_t close_sound() override;
    int32_t start_stream(const char *json) override;
    int32_t start_record(const char *json) override;
    int32_t stop_record() override;
    int32_t capture_picture(const char *json) override;

private:
    bool openStream();

    dh_connection *m_owner;
    int64_t m_stream = 0;
    std::string m_recordFileName;
    bool m_recording = false;
    int32_t m_channel = 0;
    void *m_window = nullptr;
    int32_t m_streamKind = 2;
};
