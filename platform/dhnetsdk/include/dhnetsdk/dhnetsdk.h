#pragma once

// Our network library for Dahua recorders and cameras: a client of the device
// simulator over 127.0.0.1 (the project's frame protocol), one TCP connection
// per login and one per media session. Live and playback pictures are decoded
// and painted into the given window by the play engine of KTPlay64.
//
// The adapter knows each call by its number in the vendor's table; on Linux
// it binds the named export below instead:
//
//   Ordinal  Role                                   Function
//   1        library start                          dhnet_init
//   2        library end                            dhnet_cleanup
//   3        connection timing                      dhnet_set_connect_time
//   6        logout                                 dhnet_logout
//   7        device message callback                dhnet_set_message_callback
//   9        end of a login's alarm messages        dhnet_stop_listen
//   12       end of real-time play                  dhnet_stop_real_play
//   13       start saving a stream to a file        dhnet_save_real_data
//   14       stop saving                            dhnet_stop_save_real_data
//   17       open sound                             dhnet_open_sound
//   18       close sound                            dhnet_close_sound
//   19       playback volume                        dhnet_set_volume
//   24       pause of a playback                    dhnet_pause_playback
//   25       seek of a playback                     dhnet_seek_playback
//   26       end of playback                        dhnet_stop_playback
//   27       one step faster                        dhnet_fast_playback
//   28       one step slower                        dhnet_slow_playback
//   31       play time query                        dhnet_get_playback_time
//   32       download of a record file              dhnet_download_by_file
//   33       end of a download                      dhnet_stop_download
//   69       file search start                      dhnet_find_file
//   70       next found file                        dhnet_find_next_file
//   71       file search end                        dhnet_find_close
//   85       start of a login's alarm messages      dhnet_start_listen
//   88       real-time play                         dhnet_real_play
//   90       last error                             dhnet_get_last_error
//   91       playback of a record file              dhnet_playback_by_file
//   92       playback of a time span                dhnet_playback_by_time
//   103      PTZ command                            dhnet_ptz_control
//   119      normal speed                           dhnet_normal_playback
//   120      device mode setting                    dhnet_set_device_mode
//   127      reconnect notification                 dhnet_set_reconnect_callback
//   196      record status of a month               dhnet_query_month_records
//   213      start of the LAN device search         dhnet_start_search_devices
//   214      stop of the LAN device search          dhnet_stop_search_devices
//   347      snapshot to a file                     dhnet_capture_picture
//   429      channel state query                    dhnet_query_device_state
//   557      login                                  dhnet_login
//   -        end of a pending login (ours)          dhnet_cancel_login
//
// Conventions: handles are 64-bit, 0 means none or failure. Calls answering
// int32_t answer non-zero on success and 0 on failure unless stated; after a
// failure dhnet_get_last_error tells why. Callbacks run on the library's own
// threads with the user value given at registration. Every stop, logout and
// cleanup is synchronous: once it returns, no callback of what it ended runs
// or is still running. A logout (or cleanup) ends a login still in progress on
// another thread at once (dhnet_cancel_login names it, since it has no handle
// yet); that login answers 0 with DHNET_LOGIN_CONNECT_FAILED.
// Windows are native window ids (WId) passed as pointers; null plays without
// painting. Records are little-endian with the offsets asserted below.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#  define DHNET_API
#else
#  define DHNET_API __attribute__((visibility("default")))
#endif

extern "C" {

typedef int64_t DhNetHandle;

// Error codes of a failed login (the int of dhnet_login).
enum DhNetLoginError : int32_t
{
    DHNET_LOGIN_OK = 0,
    DHNET_LOGIN_BAD_PASSWORD = 1,
    DHNET_LOGIN_NO_SUCH_USER = 2,
    DHNET_LOGIN_CONNECT_FAILED = 3,  // refused, unreachable, timed out or ended by logout
    DHNET_LOGIN_USER_LOCKED = 4,
    DHNET_LOGIN_USER_BLACKLISTED = 5,
    DHNET_LOGIN_USER_DISABLED = 6,
    DHNET_LOGIN_BUSY = 7,
    DHNET_LOGIN_MAX_USER = 10,
    DHNET_LOGIN_NO_RIGHT = 13
};

// Codes of dhnet_get_last_error.
enum DhNetError : uint32_t
{
    DHNET_ERR_NONE = 0,
    DHNET_ERR_NOT_INITIALISED = 1,
    DHNET_ERR_BAD_ARGUMENT = 2,
    DHNET_ERR_INVALID_HANDLE = 3,
    DHNET_ERR_CONNECT = 4,           // the device could not be reached
    DHNET_ERR_NETWORK = 5,           // the connection dropped during the call or transfer
    DHNET_ERR_TIMEOUT = 6,
    DHNET_ERR_REFUSED = 7,           // the device answered with an error
    DHNET_ERR_FILE = 8,              // a local file could not be opened or written
    DHNET_ERR_PLAYER = 9,            // the play engine refused
    DHNET_ERR_NOT_SUPPORTED = 10
};

// Device message commands of the message callback.
enum DhNetMessageCommand : int32_t
{
    // Buffers of one byte per channel, 1 meaning the alarm is on; the length
    // is the number of channels reported.
    DHNET_MSG_ALARM_INPUT = 8449,
    DHNET_MSG_MOTION = 8450,
    DHNET_MSG_VIDEO_LOSS = 8451,
    DHNET_MSG_COVER = 8452,
    DHNET_MSG_DISK_FULL = 8454,
    DHNET_MSG_DISK_ERROR = 8455,
    // Records below.
    DHNET_MSG_FRONT_DISCONNECT = 8498,   // DhNetFrontDisconnectRecord
    DHNET_MSG_MOTION_EVENT = 8591,       // DhNetMotionEventRecord
    DHNET_MSG_VIDEO_LOSS_EVENT = 12866   // DhNetVideoLossEventRecord
};

// Stream kinds of dhnet_real_play.
enum DhNetStreamKind : int32_t
{
    DHNET_STREAM_DEFAULT = 0,   // the main stream
    DHNET_STREAM_MAIN = 2,
    DHNET_STREAM_SUB = 3
};

// Commands of dhnet_ptz_control. A direction, zoom, focus or iris command
// moves with stop word 0 and stops with stop word 1; presets take their
// number in parameter 2.
enum DhNetPtzCommand : int32_t
{
    DHNET_PTZ_UP = 0,
    DHNET_PTZ_DOWN = 1,
    DHNET_PTZ_LEFT = 2,
    DHNET_PTZ_RIGHT = 3,
    DHNET_PTZ_ZOOM_IN = 4,
    DHNET_PTZ_ZOOM_OUT = 5,
    DHNET_PTZ_FOCUS_FAR = 6,
    DHNET_PTZ_FOCUS_NEAR = 7,
    DHNET_PTZ_IRIS_OPEN = 8,
    DHNET_PTZ_IRIS_CLOSE = 9,
    DHNET_PTZ_PRESET_CALL = 10,
    DHNET_PTZ_PRESET_SET = 11,
    DHNET_PTZ_PRESET_CLEAR = 12,
    DHNET_PTZ_AUTO_SCAN = 13,
    DHNET_PTZ_UP_LEFT = 32,
    DHNET_PTZ_UP_RIGHT = 33,
    DHNET_PTZ_DOWN_LEFT = 34,
    DHNET_PTZ_DOWN_RIGHT = 35
};

// Device types of DhNetDeviceInfo::deviceType.
enum DhNetDeviceType : int32_t
{
    DHNET_DEVICE_DVR = 5,
    DHNET_DEVICE_IPC = 20,
    DHNET_DEVICE_HYBRID_DVR = 28,
    DHNET_DEVICE_NVR = 46
};

// Mode of dhnet_set_device_mode that selects the stream of record searches:
// the value points at an int32_t, 1 main stream, 2 sub stream, 0 either.
#define DHNET_MODE_RECORD_STREAM 6
// Query type of dhnet_query_device_state for channel states.
#define DHNET_QUERY_CHANNEL_STATE 14
// Picture formats of dhnet_capture_picture.
#define DHNET_PICTURE_BMP 0
#define DHNET_PICTURE_JPEG 1
// Position of the playback position callback once the playback reached its
// end, and of the download position callback when the transfer failed.
#define DHNET_POSITION_END 0xFFFFFFFFu
#define DHNET_DOWNLOAD_FAILED 0xFFFFFFFFu
// Channel state of an online channel in DhNetChannelStateEntry.
#define DHNET_CHANNEL_ONLINE 2

// Device information filled by the login (100 bytes).
struct DhNetDeviceInfo
{
    char serialNumber[48];
    int32_t alarmInputCount;     // 48
    int32_t alarmOutputCount;    // 52
    int32_t diskCount;           // 56
    int32_t deviceType;          // 60, DhNetDeviceType
    int32_t channelCount;        // 64
    uint8_t reserved[32];
};
static_assert(sizeof(DhNetDeviceInfo) == 100, "device information is 100 bytes");
static_assert(offsetof(DhNetDeviceInfo, alarmInputCount) == 48, "alarm inputs at 48");
static_assert(offsetof(DhNetDeviceInfo, alarmOutputCount) == 52, "alarm outputs at 52");
static_assert(offsetof(DhNetDeviceInfo, deviceType) == 60, "device type at 60");
static_assert(offsetof(DhNetDeviceInfo, channelCount) == 64, "channel count at 64");

// Time record (24 bytes).
struct DhNetTime
{
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
};
static_assert(sizeof(DhNetTime) == 24, "time record is 24 bytes");

// One recorded file of a file search (196 bytes). The playback and download
// calls take it back unchanged (a longer record that begins with it does).
struct DhNetFileRecord
{
    int32_t channel;             // 0-based
    char fileName[128];          // the device's name of the file
    uint32_t sizeKb;             // 132
    DhNetTime beginTime;         // 136
    DhNetTime endTime;           // 160
    uint32_t diskNumber;         // 184
    uint32_t startCluster;       // 188
    uint8_t streamKind;          // 192: 1 main, 2 sub
    uint8_t important;           // 193
    uint8_t reserved;            // 194
    uint8_t recordType;          // 195: 0 normal, 1 alarm, 2 motion, 3 card
};
static_assert(sizeof(DhNetFileRecord) == 196, "file record is 196 bytes");
static_assert(offsetof(DhNetFileRecord, sizeKb) == 132, "size at 132");
static_assert(offsetof(DhNetFileRecord, beginTime) == 136, "begin at 136");
static_assert(offsetof(DhNetFileRecord, endTime) == 160, "end at 160");
static_assert(offsetof(DhNetFileRecord, recordType) == 195, "type at 195");

// Record status of a month (96 bytes): byte d - 1 is non-zero when day d has
// recordings.
struct DhNetMonthStatus
{
    uint8_t dayFlags[31];
    uint8_t reserved[65];
};
static_assert(sizeof(DhNetMonthStatus) == 96, "month status is 96 bytes");

// Message records.
struct DhNetFrontDisconnectRecord     // 8498
{
    int32_t reserved0;
    int32_t channel;             // 4, 0-based
    int32_t state;               // 8: 1 connected again, 0 disconnected
    DhNetTime time;
};
static_assert(sizeof(DhNetFrontDisconnectRecord) == 36, "front disconnect record size");
static_assert(offsetof(DhNetFrontDisconnectRecord, channel) == 4, "channel at 4");
static_assert(offsetof(DhNetFrontDisconnectRecord, state) == 8, "state at 8");

struct DhNetMotionEventRecord         // 8591
{
    int32_t reserved0;
    int32_t channel;             // 4, 0-based
    char name[44];
    int32_t state;               // 52: 2 ended, otherwise on
    int32_t value;               // 56
};
static_assert(sizeof(DhNetMotionEventRecord) == 60, "motion event record size");
static_assert(offsetof(DhNetMotionEventRecord, channel) == 4, "channel at 4");
static_assert(offsetof(DhNetMotionEventRecord, state) == 52, "state at 52");
static_assert(offsetof(DhNetMotionEventRecord, value) == 56, "value at 56");

struct DhNetVideoLossEventRecord      // 12866
{
    int32_t state;               // 0: 2 video back, otherwise lost
    int32_t channel;             // 4, 0-based
    DhNetTime time;
};
static_assert(sizeof(DhNetVideoLossEventRecord) == 32, "video loss event record size");
static_assert(offsetof(DhNetVideoLossEventRecord, channel) == 4, "channel at 4");

// Channel state query (dhnet_query_device_state with DHNET_QUERY_CHANNEL_STATE).
struct DhNetChannelStateRequest       // 4108 bytes
{
    uint32_t size;               // 4108
    uint32_t value;              // 1
    uint8_t reserved[4100];
};
static_assert(sizeof(DhNetChannelStateRequest) == 4108, "channel state request size");

struct DhNetChannelStateEntry         // 1032 bytes
{
    int32_t channel;             // 0-based
    int32_t state;               // 4: DHNET_CHANNEL_ONLINE when online
    uint8_t reserved[1024];
};
static_assert(sizeof(DhNetChannelStateEntry) == 1032, "channel state entry size");
static_assert(offsetof(DhNetChannelStateEntry, state) == 4, "state at 4");

struct DhNetChannelStateReply         // 24 bytes
{
    uint32_t size;               // 24
    int32_t returned;            // 4: entries written
    int32_t capacity;            // 8: entries the array holds
    uint32_t reserved;
    DhNetChannelStateEntry *entries;  // 16
};
static_assert(sizeof(DhNetChannelStateReply) == 24, "channel state reply header size");
static_assert(offsetof(DhNetChannelStateReply, returned) == 4, "returned at 4");
static_assert(offsetof(DhNetChannelStateReply, capacity) == 8, "capacity at 8");
static_assert(offsetof(DhNetChannelStateReply, entries) == 16, "entries at 16");

// One device answering the LAN search (800 bytes); texts end with a NUL.
struct DhNetLanDevice
{
    int32_t ipVersion;           // 0
    char ip[64];                 // 4
    int32_t port;                // 68: media port
    char netMask[64];            // 72
    char gateway[64];            // 136
    char mac[40];                // 200
    char deviceType[32];         // 240
    uint8_t definition;          // 272
    uint8_t reserved0;           // 273
    uint8_t dhcp;                // 274: 1 address from DHCP
    uint8_t reserved1;           // 275
    char reserved2[264];         // 276
    char version[64];            // 540: firmware version
    char reserved3[96];          // 604
    char deviceName[64];         // 700
    char reserved4[32];          // 764
    uint16_t webPort;            // 796
    uint16_t channelCount;       // 798
};
static_assert(sizeof(DhNetLanDevice) == 800, "LAN device record size");
static_assert(offsetof(DhNetLanDevice, ip) == 4, "ip at 4");
static_assert(offsetof(DhNetLanDevice, port) == 68, "port at 68");
static_assert(offsetof(DhNetLanDevice, netMask) == 72, "mask at 72");
static_assert(offsetof(DhNetLanDevice, mac) == 200, "mac at 200");
static_assert(offsetof(DhNetLanDevice, dhcp) == 274, "dhcp at 274");
static_assert(offsetof(DhNetLanDevice, version) == 540, "version at 540");
static_assert(offsetof(DhNetLanDevice, deviceName) == 700, "name at 700");
static_assert(offsetof(DhNetLanDevice, webPort) == 796, "web port at 796");
static_assert(offsetof(DhNetLanDevice, channelCount) == 798, "channel count at 798");

// Callbacks.
// A logged-in device dropped (the library then reconnects by itself).
typedef void (*DhNetDisconnectCallback)(DhNetHandle login, const char *ip, int32_t port, void *user);
// A dropped device is reachable and logged in again (same login handle).
typedef void (*DhNetReconnectCallback)(DhNetHandle login, const char *ip, int32_t port, void *user);
// A device message of a login whose messages were started (dhnet_start_listen).
// The buffer is valid during the call only. Answer 1.
typedef int32_t (*DhNetMessageCallback)(int32_t command, DhNetHandle login, const char *buffer,
                                        uint32_t length, const char *ip, int32_t port, void *user);
// Download progress in kilobytes; done == DHNET_DOWNLOAD_FAILED once when the
// transfer failed (the connection dropped); done == total once at the end.
typedef void (*DhNetDownloadPosCallback)(DhNetHandle download, uint32_t total, uint32_t done,
                                         void *user);
// Playback progress: total and position in seconds from the begin of the
// file or span, on each change; position == DHNET_POSITION_END once the
// playback reached its end (after the last picture was shown).
typedef void (*DhNetPlayPosCallback)(DhNetHandle playback, uint32_t total, uint32_t position,
                                     void *user);
// One device answering the LAN search; null device once when the search ends.
typedef void (*DhNetSearchDevicesCallback)(const DhNetLanDevice *device, void *user);

// Library.
DHNET_API int32_t dhnet_init(DhNetDisconnectCallback callback, void *user);          // 1
DHNET_API void dhnet_cleanup(void);                                                  // 2
DHNET_API void dhnet_set_connect_time(int32_t waitMs, int32_t attempts);             // 3
DHNET_API void dhnet_set_reconnect_callback(DhNetReconnectCallback callback, void *user); // 127
DHNET_API void dhnet_set_message_callback(DhNetMessageCallback callback, void *user); // 7
DHNET_API uint32_t dhnet_get_last_error(void);                                       // 90

// Login (blocking; *error set on failure), logout and device messages.
DHNET_API DhNetHandle dhnet_login(const char *ip, uint16_t port, const char *user,
                                  const char *password, int32_t spec, void *capability,
                                  DhNetDeviceInfo *info, int32_t *error);            // 557
DHNET_API int32_t dhnet_logout(DhNetHandle login);                                   // 6
// Ends at once the login running on another thread with this device
// information record (null: every login still running); it answers 0 with
// DHNET_LOGIN_CONNECT_FAILED. A login that already returned is not touched.
DHNET_API void dhnet_cancel_login(const DhNetDeviceInfo *info);
DHNET_API int32_t dhnet_start_listen(DhNetHandle login);                             // 85
DHNET_API int32_t dhnet_stop_listen(DhNetHandle login);                              // 9
// Channel states: type DHNET_QUERY_CHANNEL_STATE, request a
// DhNetChannelStateRequest, reply a DhNetChannelStateReply whose entries hold
// capacity entries; reserved null.
DHNET_API int32_t dhnet_query_device_state(DhNetHandle login, int32_t type, void *request,
                                           void *reply, void *reserved, int32_t waitMs); // 429
DHNET_API int32_t dhnet_set_device_mode(DhNetHandle login, int32_t mode, void *value); // 120

// Live play.
DHNET_API DhNetHandle dhnet_real_play(DhNetHandle login, int32_t channel, void *window,
                                      int32_t streamKind);                           // 88
DHNET_API int32_t dhnet_stop_real_play(DhNetHandle stream);                          // 12
// Saving what a live play or playback receives to a local "DHAV" file.
DHNET_API int32_t dhnet_save_real_data(DhNetHandle stream, const char *fileName);    // 13
DHNET_API int32_t dhnet_stop_save_real_data(DhNetHandle stream);                     // 14
// Sound of one live play or playback at a time; closing closes it.
DHNET_API int32_t dhnet_open_sound(DhNetHandle stream);                              // 17
DHNET_API int32_t dhnet_close_sound(void);                                           // 18
// Volume 0 to 100.
DHNET_API int32_t dhnet_set_volume(DhNetHandle stream, int32_t volume);              // 19
// Picture shown of a live play or playback; format DHNET_PICTURE_*.
DHNET_API int32_t dhnet_capture_picture(DhNetHandle stream, const char *fileName,
                                        int32_t format);                             // 347
// Channel is 0-based; stop 0 starts a move, 1 ends it.
DHNET_API int32_t dhnet_ptz_control(DhNetHandle login, int32_t channel, uint32_t command,
                                    int32_t param1, int32_t param2, int32_t param3,
                                    int32_t stop);                                   // 103

// Record search; channel is 0-based; recordType 0 all, cardId null.
DHNET_API int32_t dhnet_query_month_records(DhNetHandle login, int32_t channel,
                                            int32_t recordType, const DhNetTime *month,
                                            const char *cardId, DhNetMonthStatus *status,
                                            int32_t waitMs);                         // 196
DHNET_API DhNetHandle dhnet_find_file(DhNetHandle login, int32_t channel, int32_t recordType,
                                      const char *cardId, const DhNetTime *begin,
                                      const DhNetTime *end, int32_t useCard,
                                      int32_t waitMs);                               // 69
// 1 with a file, 0 when no file is left, -1 on failure.
DHNET_API int32_t dhnet_find_next_file(DhNetHandle find, DhNetFileRecord *file);     // 70
DHNET_API int32_t dhnet_find_close(DhNetHandle find);                                // 71

// Download into a local "DHAV" file.
DHNET_API DhNetHandle dhnet_download_by_file(DhNetHandle login, const DhNetFileRecord *file,
                                             const char *localName,
                                             DhNetDownloadPosCallback callback,
                                             void *user);                            // 32
DHNET_API int32_t dhnet_stop_download(DhNetHandle download);                         // 33

// Playback; the two trailing values are not used and passed null.
DHNET_API DhNetHandle dhnet_playback_by_file(DhNetHandle login, const DhNetFileRecord *file,
                                             void *window, DhNetPlayPosCallback callback,
                                             void *user, void *reserved1,
                                             void *reserved2);                       // 91
DHNET_API DhNetHandle dhnet_playback_by_time(DhNetHandle login, int32_t channel,
                                             const DhNetTime *begin, const DhNetTime *end,
                                             void *window, DhNetPlayPosCallback callback,
                                             void *user, void *reserved1,
                                             void *reserved2);                       // 92
DHNET_API int32_t dhnet_stop_playback(DhNetHandle playback);                         // 26
// Offset in seconds from the begin of the file or span; offsetBytes unused (0).
DHNET_API int32_t dhnet_seek_playback(DhNetHandle playback, uint32_t offsetSeconds,
                                      uint32_t offsetBytes);                         // 25
DHNET_API int32_t dhnet_pause_playback(DhNetHandle playback, int32_t pause);         // 24
DHNET_API int32_t dhnet_fast_playback(DhNetHandle playback);                         // 27
DHNET_API int32_t dhnet_slow_playback(DhNetHandle playback);                         // 28
DHNET_API int32_t dhnet_normal_playback(DhNetHandle playback);                       // 119
// Device time of the picture shown; begin and end of the file or span.
DHNET_API int32_t dhnet_get_playback_time(DhNetHandle playback, DhNetTime *current,
                                          DhNetTime *begin, DhNetTime *end);         // 31

// LAN search: answers of devices on the local network, each device once per
// search; the stop is synchronous (no answer after it returns).
DHNET_API DhNetHandle dhnet_start_search_devices(DhNetSearchDevicesCallback callback,
                                                 void *user);                        // 213
DHNET_API int32_t dhnet_stop_search_devices(DhNetHandle search);                     // 214

} // extern "C"
