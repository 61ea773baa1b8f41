#include "sdk/adapter_instance.h"

adapter_instance::~adapter_instance() = default;

int32_t adapter_instance::seek_time(const char *) { return -1; }
int32_t adapter_instance::set_speed(const char *) { return -1; }
int32_t adapter_instance::open_sound() { return -1; }
int32_t adapter_instance::close_sound() { return -1; }
int32_t adapter_instance::set_volume(int32_t) { return -1; }
int32_t adapter_instance::start_stream(const char *) { return -1; }
int32_t adapter_instance::start_record(const char *) { return -1; }
int32_t adapter_instance::stop_record() { return -1; }
int32_t adapter_instance::capture_picture(const char *) { return -1; }
int32_t adapter_instance::play_time_text(char *, int32_t) { return -1; }
int32_t adapter_instance::play_time_value() { return -1; }
int32_t adapter_instance::set_view_area(const ViewArea *) { return -1; }
int32_t adapter_instance::set_draw_color(const WrapperDrawColor *, const void *) { return -1; }
int32_t adapter_instance::draw_rect(const void *, int32_t) { return -1; }
bool adapter_instance::found_file_at(int32_t, void *) { return false; }
bool adapter_instance::play_next_file() { return false; }
