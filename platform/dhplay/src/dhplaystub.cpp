#include <dhplay/dhplay.h>

// Failing stand-ins until the library talks to the device simulator.

int32_t dhplay_get_free_port(int32_t */*port*/) { return 0; }

int32_t dhplay_release_port(int32_t /*port*/) { return 0; }

int32_t dhplay_open_file(int32_t /*port*/, const char */*path*/) { return 0; }

int32_t dhplay_close_file(int32_t /*port*/) { return 0; }

int32_t dhplay_play(int32_t /*port*/, void */*window*/) { return 0; }

int32_t dhplay_stop(int32_t /*port*/) { return 0; }

int32_t dhplay_set_file_end_callback(int32_t /*port*/, DhPlayFileEndCallback /*callback*/, void */*user*/) { return 0; }

int32_t dhplay_pause(int32_t /*port*/, int32_t /*pause*/) { return 0; }

int32_t dhplay_fast(int32_t /*port*/) { return 0; }

int32_t dhplay_slow(int32_t /*port*/) { return 0; }

int32_t dhplay_one_by_one(int32_t /*port*/) { return 0; }

int32_t dhplay_play_sound(int32_t /*port*/) { return 0; }

int32_t dhplay_stop_sound(int32_t /*port*/) { return 0; }

int32_t dhplay_set_volume(int32_t /*port*/, int32_t /*volume*/) { return 0; }

int32_t dhplay_capture_picture(int32_t /*port*/, const char */*fileName*/, int32_t /*format*/) { return 0; }

uint32_t dhplay_get_played_time(int32_t /*port*/) { return 0; }

int32_t dhplay_set_played_time(int32_t /*port*/, uint32_t /*milliseconds*/) { return 0; }

uint32_t dhplay_get_file_time(int32_t /*port*/) { return 0; }
