#pragma once

// Live preview of one ONVIF channel: the ONVIF library delivers the stream's
// network frames, a play instance of the play library decodes them into the
// live cell's window; stream switch, sound, local recording, picture capture,
// digital zoom and drawing act on that play instance.

#include "sdk/onvif/onvif_base_instance.h"
#include "sdk/wrapper_api.h"

#include <ktplay/ktplay.h>
#include <zuziredi.h>

#include <atomic>
#include <cstdint>

class onvif_connection;

class onvif_preview : public onvif_base_instance
{
public:
    onvif_preview(onvif_connection *owner, uint64_t connection);
    // Stops the stream and the play instance.
    ~onvif_preview() override;

    // 0 once the stream started; -1 when no play instance could be made or
    // the library refused the stream, -3 for a request that does not parse.
    int32_t start(const PreviewOpenRecord &record);

    // Synchronous: once it returns, no frame or status of the stream arrives.
    int32_t stop() override;
    int32_t open_sound() override;
    int32_t close_sound() override;
    int32_t start_stream(const char *json) override;
    int32_t start_record(const char *json) override;
    int32_t stop_record() override;
    // Ends the recording; the first and last frame times go to the two
    // values when they are given.
    int32_t stop_record(int64_t *firstTime, int64_t *lastTime);
    int32_t capture_picture(const char *json) override;
    int32_t set_view_area(const ViewArea *area) override;
    int32_t set_draw_color(const WrapperDrawColor *colour, const void *shape) override;
    int32_t draw_rect(const void *shape, int32_t value) override;

    // The status text of a preview status code; null for a code without one.
    static const char *statusText(int32_t code);

private:
    static void onFrame(const void *bytes, uint32_t length, void *user);
    static void onStatus(int32_t code, void *user);

    // Makes and starts a play instance with the window and the caller's
    // draw and picture callbacks; false when none could be made.
    bool openPlayInstance();
    // Starts the library's stream with the stream info; false when refused.
    bool openStream();
    // Stops the stream and the play instance; the status target stays.
    void closeStream();

    const uint64_t m_connection;
    onvif_preview_info m_info;
    int32_t m_preview = 0;
    // Read by the library's stream callbacks; changed only while no stream runs.
    std::atomic<bool> m_active{false};
    std::atomic<KTPlayHandle> m_play{nullptr};
    WrapperStatusCallback m_statusCallback = nullptr;
    void *m_statusUser = nullptr;
    // What the caller gave for the play instance, kept for a stream switch.
    void *m_window = nullptr;
    bool m_disableHardwareDecode = false;
    WrapperDrawCallback m_drawCallback = nullptr;
    void *m_user = nullptr;
    WrapperPictureCallback m_frameCallback = nullptr;
    WrapperPictureCallback m_pictureCallback = nullptr;
    int32_t m_pictureParam = 0;
    bool m_recording = false;
    bool m_sound = false;
};
