#pragma once

// The Hikvision play library as the Hikvision adapter calls it: local record
// files ("IMKH") played into a window through a port, with speeds, seek,
// played time, shared sound and JPEG snapshots.
//
// Functions answer 1 (true) for success and 0 for failure unless stated.
// Ports are small non-negative numbers from PlayM4_GetPort. The file-end
// callback runs on the library's own thread; PlayM4_Stop and PlayM4_FreePort
// are synchronous: once they return, no callback of that port runs.

#include <cstdint>

#if defined(_WIN32)
#  define PLAYCTRL_API
#else
#  define PLAYCTRL_API __attribute__((visibility("default")))
#endif

extern "C" {

typedef void *PlayWindow;   // native window id; null plays without painting

// Wall-clock time of the picture on screen: six 32-bit values.
struct PlayTime
{
    uint32_t year;
    uint32_t month;
    uint32_t day;
    uint32_t hour;
    uint32_t minute;
    uint32_t second;
};
static_assert(sizeof(PlayTime) == 24, "play time record");

// Called once when the open file has played to its end.
typedef void (*PlayFileEndCallback)(int32_t port, void *user);

// Largest JPEG snapshot the library produces.
enum { PLAY_JPEG_BUFFER_SIZE = 2097152 };

PLAYCTRL_API uint32_t PlayM4_GetSdkVersion(void);

PLAYCTRL_API int32_t PlayM4_GetPort(int32_t *port);
PLAYCTRL_API int32_t PlayM4_FreePort(int32_t port);
PLAYCTRL_API int32_t PlayM4_SetFileEndCallback(int32_t port, PlayFileEndCallback callback, void *user);

PLAYCTRL_API int32_t PlayM4_OpenFile(int32_t port, char *fileName);
PLAYCTRL_API int32_t PlayM4_CloseFile(int32_t port);
// Starts playing, or returns a paused, stepped, faster or slower play to
// normal speed.
PLAYCTRL_API int32_t PlayM4_Play(int32_t port, PlayWindow window);
PLAYCTRL_API int32_t PlayM4_Stop(int32_t port);
PLAYCTRL_API int32_t PlayM4_Pause(int32_t port, uint32_t pause);
// One picture forward and hold.
PLAYCTRL_API int32_t PlayM4_OneByOne(int32_t port);
// One step faster (2, 4, 8, 16 times) or slower (1/2 to 1/16); fails beyond.
PLAYCTRL_API int32_t PlayM4_Fast(int32_t port);
PLAYCTRL_API int32_t PlayM4_Slow(int32_t port);

// Played time from the file's start, in milliseconds.
PLAYCTRL_API int32_t PlayM4_SetPlayedTimeEx(int32_t port, uint32_t milliseconds);
PLAYCTRL_API uint32_t PlayM4_GetPlayedTimeEx(int32_t port);
// Length of the open file in whole seconds, a part second counting as one;
// 0 when none is open.
PLAYCTRL_API uint32_t PlayM4_GetFileTime(int32_t port);
PLAYCTRL_API int32_t PlayM4_GetSystemTime(int32_t port, PlayTime *time);

PLAYCTRL_API int32_t PlayM4_PlaySoundShare(int32_t port);
PLAYCTRL_API int32_t PlayM4_StopSoundShare(int32_t port);

// JPEG of the picture on screen into buffer; port is a port of this library
// or a remote playback handle of the network library.
PLAYCTRL_API int32_t PlayM4_GetJPEG(int32_t port, uint8_t *buffer, uint32_t size, uint32_t *jpegSize);

} // extern "C"
