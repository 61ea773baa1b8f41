#pragma once

// Common base of the Hikvision, Dahua and ONVIF session instances: the
// operations the device layer reaches through a session. A session kind that
// does not offer an operation answers -1.

#include <cstdint>

struct ViewArea;
struct WrapperDrawColor;

class adapter_instance
{
public:
    adapter_instance() = default;
    virtual ~adapter_instance();

    adapter_instance(const adapter_instance &) = delete;
    adapter_instance &operator=(const adapter_instance &) = delete;

    // Synchronous: once it returns no callback of the session runs.
    virtual int32_t stop() = 0;

    virtual int32_t seek_time(const char *json);
    virtual int32_t set_speed(const char *json);
    virtual int32_t open_sound();
    virtual int32_t close_sound();
    virtual int32_t set_volume(int32_t volume);
    virtual int32_t start_stream(const char *json);
    virtual int32_t start_record(const char *json);
    virtual int32_t stop_record();
    virtual int32_t capture_picture(const char *json);
    virtual int32_t play_time_text(char *buffer, int32_t size);
    virtual int32_t play_time_value();
    virtual int32_t set_view_area(const ViewArea *area);
    virtual int32_t set_draw_color(const WrapperDrawColor *colour, const void *shape);
    virtual int32_t draw_rect(const void *shape, int32_t value);
    // A copy of the found file of a record search by its index into entry
    // (the vendor's found-file record); false when the search holds no such file.
    virtual bool found_file_at(int32_t index, void *entry);
    virtual bool play_next_file();
};
