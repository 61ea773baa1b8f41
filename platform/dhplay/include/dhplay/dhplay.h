#pragma once

// Our play library for Dahua record files ("DHAV" local record files): plays
// a file through the play engine of KTPlay64 into a window, with speeds, seek,
// sound and snapshots.
//
// The adapter knows each call by its number in the vendor's table; on Linux
// it binds the named export below instead:
//
//   Ordinal  Role                                   Function
//   3        open file                              dhplay_open_file
//   4        close the open file                    dhplay_close_file
//   5        play                                   dhplay_play
//   6        stop the player                        dhplay_stop
//   7        pause                                  dhplay_pause
//   8        one step faster                        dhplay_fast
//   9        one step slower                        dhplay_slow
//   10       one frame forward                      dhplay_one_by_one
//   14       volume                                 dhplay_set_volume
//   21       file length                            dhplay_get_file_time
//   31       played time                            dhplay_get_played_time
//   32       set played time                        dhplay_set_played_time
//   42       play sound                             dhplay_play_sound
//   43       stop sound                             dhplay_stop_sound
//   95       file-end callback                      dhplay_set_file_end_callback
//   111      free port                              dhplay_get_free_port
//   112      release port                           dhplay_release_port
//   116      snapshot to a file                     dhplay_capture_picture
//
// Conventions: a port is a small number naming one player; calls answering
// int32_t answer non-zero on success and 0 on failure unless stated. Speeds
// and seeks take effect at once (no waiting needed before the next call).
// dhplay_stop, dhplay_close_file and dhplay_release_port are synchronous:
// once they return, no file-end callback of that port runs or is still
// running. The file-end callback runs on the library's thread.

#include <cstdint>

#if defined(_WIN32)
#  define DHPLAY_API
#else
#  define DHPLAY_API __attribute__((visibility("default")))
#endif

extern "C" {

// The first four bytes of a Dahua local record file.
#define DHPLAY_FILE_MAGIC "DHAV"
// Picture formats of dhplay_capture_picture.
#define DHPLAY_PICTURE_BMP 0
#define DHPLAY_PICTURE_JPEG 1
// Number of ports.
#define DHPLAY_MAX_PORTS 256

// The open file of the port was played to its end.
typedef void (*DhPlayFileEndCallback)(int32_t port, void *user);

DHPLAY_API int32_t dhplay_get_free_port(int32_t *port);                              // 111
DHPLAY_API int32_t dhplay_release_port(int32_t port);                                // 112
DHPLAY_API int32_t dhplay_open_file(int32_t port, const char *path);                 // 3
DHPLAY_API int32_t dhplay_close_file(int32_t port);                                  // 4
// Plays the open file into the window (a native window id; null for none).
DHPLAY_API int32_t dhplay_play(int32_t port, void *window);                          // 5
DHPLAY_API int32_t dhplay_stop(int32_t port);                                        // 6
DHPLAY_API int32_t dhplay_set_file_end_callback(int32_t port, DhPlayFileEndCallback callback,
                                                void *user);                         // 95
DHPLAY_API int32_t dhplay_pause(int32_t port, int32_t pause);                        // 7
// Each step doubles or halves the speed, from 1/16 to 16 times.
DHPLAY_API int32_t dhplay_fast(int32_t port);                                        // 8
DHPLAY_API int32_t dhplay_slow(int32_t port);                                        // 9
DHPLAY_API int32_t dhplay_one_by_one(int32_t port);                                  // 10
DHPLAY_API int32_t dhplay_play_sound(int32_t port);                                  // 42
DHPLAY_API int32_t dhplay_stop_sound(int32_t port);                                  // 43
// Volume 0 to 100.
DHPLAY_API int32_t dhplay_set_volume(int32_t port, int32_t volume);                  // 14
// Format DHPLAY_PICTURE_*.
DHPLAY_API int32_t dhplay_capture_picture(int32_t port, const char *fileName,
                                          int32_t format);                           // 116
// Milliseconds from the file's first picture to the picture shown; 0 before
// the first picture.
DHPLAY_API uint32_t dhplay_get_played_time(int32_t port);                            // 31
DHPLAY_API int32_t dhplay_set_played_time(int32_t port, uint32_t milliseconds);      // 32
// Length of the open file in whole seconds, a part second counting as one.
DHPLAY_API uint32_t dhplay_get_file_time(int32_t port);                              // 21

} // extern "C"
