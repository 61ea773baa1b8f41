#pragma once

// The Hikvision network library as the Hikvision adapter calls it: logins,
// alarm channel and messages, device configuration and ability queries, live
// play, record search, download and remote playback, PTZ.
//
// Functions answer 1 (true) for success and 0 for failure unless stated;
// NET_DVR_GetLastError then tells why, per calling thread. Handles are
// non-negative; -1 is the failure answer. Callbacks run on the library's own
// threads. Every stop, logout and NET_DVR_Cleanup is synchronous: once it
// returns, no callback of what it ended runs or is still running.
//
// Records passed by pointer are little-endian with fixed offsets; the ones the
// adapter reads or writes by offset are checked below.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#  define HCNETSDK_API
#else
#  define HCNETSDK_API __attribute__((visibility("default")))
#endif

extern "C" {

typedef void *HikWindow;   // native window id the library paints into

// ---- last errors (NET_DVR_GetLastError) ----
enum HikError : uint32_t
{
    HIK_ERROR_NONE = 0,
    HIK_ERROR_PASSWORD = 1,            // wrong user name or password
    HIK_ERROR_NO_RIGHT = 2,            // the user has no login right
    HIK_ERROR_NOT_INITIALISED = 3,
    HIK_ERROR_CHANNEL = 4,             // no such channel
    HIK_ERROR_OVER_MAX_USER = 5,       // the device is busy: too many users
    HIK_ERROR_LOGIN_TYPE = 6,          // login type not supported
    HIK_ERROR_CONNECT = 7,             // the device cannot be reached
    HIK_ERROR_SEND = 8,                // sending to the device failed
    HIK_ERROR_RECEIVE = 9,
    HIK_ERROR_TIMEOUT = 10,
    HIK_ERROR_ORDER = 12,              // call out of order (unknown handle, not logged in)
    HIK_ERROR_PARAMETER = 17,
    HIK_ERROR_NOT_SUPPORTED = 23,
    HIK_ERROR_FILE = 34,               // a local file cannot be created or written
    HIK_ERROR_NO_FILE = 42,            // the device has no such record file
    HIK_ERROR_BUFFER_SMALL = 43,       // the caller's buffer is too small
    HIK_ERROR_NEED_ACTIVATION = 250    // the device is not activated yet
};

// ---- time record: six 32-bit values ----
struct HikTime
{
    uint32_t year;
    uint32_t month;
    uint32_t day;
    uint32_t hour;
    uint32_t minute;
    uint32_t second;
};
static_assert(sizeof(HikTime) == 24, "time record");

// ---- login ----

// Login result record (80 bytes) as the login result callback delivers it.
struct HikDeviceInfo
{
    char serialNumber[48];
    uint8_t alarmInCount;          // 48
    uint8_t alarmOutCount;         // 49
    uint8_t diskCount;             // 50
    uint8_t deviceKind;            // 51: the library's device-type byte
    uint8_t analogChannelCount;    // 52
    uint8_t firstAnalogChannel;    // 53
    uint8_t audioChannelCount;     // 54
    uint8_t ipChannelCount;        // 55
    uint8_t zeroChannelCount;      // 56
    uint8_t mainStreamProtocol;    // 57
    uint8_t subStreamProtocol;     // 58
    uint8_t supportFlags[7];       // 59
    uint8_t firstDigitalChannel;   // 66
    uint8_t reserved[13];
};
static_assert(sizeof(HikDeviceInfo) == 80, "device information");
static_assert(offsetof(HikDeviceInfo, alarmInCount) == 48, "device information");
static_assert(offsetof(HikDeviceInfo, alarmOutCount) == 49, "device information");
static_assert(offsetof(HikDeviceInfo, deviceKind) == 51, "device information");
static_assert(offsetof(HikDeviceInfo, analogChannelCount) == 52, "device information");
static_assert(offsetof(HikDeviceInfo, firstAnalogChannel) == 53, "device information");
static_assert(offsetof(HikDeviceInfo, audioChannelCount) == 54, "device information");
static_assert(offsetof(HikDeviceInfo, ipChannelCount) == 55, "device information");
static_assert(offsetof(HikDeviceInfo, firstDigitalChannel) == 66, "device information");

// Output record of NET_DVR_Login_V40 (344 bytes); an asynchronous login
// leaves it zeroed, the result arrives through the result callback.
struct HikLoginOutput
{
    HikDeviceInfo device;
    uint8_t reserved[264];
};
static_assert(sizeof(HikLoginOutput) == 344, "login output");

// Login result callback: result 1 is success; otherwise NET_DVR_GetLastError
// on this thread tells why.
typedef void (*HikLoginResultCallback)(int32_t loginId, uint32_t result, HikDeviceInfo *device,
                                       void *user);

// Login parameter record (416 bytes).
struct HikLoginBlock
{
    char deviceAddress[129];                 // 0, NUL-terminated
    uint8_t reserved1;
    uint16_t port;                           // 130
    char userName[64];                       // 132
    char password[64];                       // 196
    uint8_t reserved2[4];
    HikLoginResultCallback resultCallback;   // 264
    void *resultUser;                        // 272
    uint32_t asynchronous;                   // 280: 1 = NET_DVR_Login_V40 returns at once
    uint8_t reserved3[132];
};
static_assert(sizeof(HikLoginBlock) == 416, "login block");
static_assert(offsetof(HikLoginBlock, port) == 130, "login block");
static_assert(offsetof(HikLoginBlock, userName) == 132, "login block");
static_assert(offsetof(HikLoginBlock, password) == 196, "login block");
static_assert(offsetof(HikLoginBlock, resultCallback) == 264, "login block");
static_assert(offsetof(HikLoginBlock, resultUser) == 272, "login block");
static_assert(offsetof(HikLoginBlock, asynchronous) == 280, "login block");

// ---- messages and the alarm channel ----

// Commands of the message callback.
enum HikMessageCommand : int32_t
{
    HIK_MESSAGE_CHANNEL_CHANGE = 20,   // channel states changed; no buffer to read
    HIK_MESSAGE_ALARM = 0x1100,        // HikAlarmMessage
    HIK_MESSAGE_ALARM_EX = 0x4000      // HikAlarmMessageEx
};

// Alarm types of both alarm messages.
enum HikAlarmType : uint32_t
{
    HIK_ALARM_IO = 0,
    HIK_ALARM_DISK_FULL = 1,
    HIK_ALARM_VIDEO_LOSS = 2,
    HIK_ALARM_MOTION = 3,
    HIK_ALARM_DISK_UNFORMATTED = 4,
    HIK_ALARM_DISK_ERROR = 5,
    HIK_ALARM_VIDEO_HIDE = 6
};

// Who sent a message.
struct HikAlarmer
{
    uint8_t loginIdValid;          // 0: non-zero when loginId is valid
    uint8_t reserved1[7];
    int32_t loginId;               // 8
    uint16_t port;                 // 12
    uint8_t reserved2[2];
    char deviceAddress[128];       // 16
};
static_assert(sizeof(HikAlarmer) == 144, "alarmer");
static_assert(offsetof(HikAlarmer, loginId) == 8, "alarmer");

// Alarm message 0x1100 (216 bytes); a flag is set when it equals 1.
struct HikAlarmMessage
{
    uint32_t alarmType;              // 0
    uint32_t alarmInputNumber;       // 4
    uint32_t outputFlags[4];         // 8
    uint32_t recordFlags[16];        // 24
    uint32_t channelFlags[16];       // 88
    uint32_t diskFlags[16];          // 152
};
static_assert(sizeof(HikAlarmMessage) == 216, "alarm message");
static_assert(offsetof(HikAlarmMessage, outputFlags) == 8, "alarm message");
static_assert(offsetof(HikAlarmMessage, channelFlags) == 88, "alarm message");
static_assert(offsetof(HikAlarmMessage, diskFlags) == 152, "alarm message");

// Alarm message 0x4000 (268 bytes); channel flag i is device channel i + 1
// below 32 and first digital channel + i - 32 from 32 on.
struct HikAlarmMessageEx
{
    uint32_t alarmType;              // 0
    uint32_t alarmInputNumber;       // 4
    uint8_t outputFlags[96];         // 8
    uint8_t recordFlags[64];         // 104
    uint8_t channelFlags[64];        // 168
    uint8_t diskFlags[33];           // 232
    uint8_t reserved[3];
};
static_assert(sizeof(HikAlarmMessageEx) == 268, "alarm message 0x4000");
static_assert(offsetof(HikAlarmMessageEx, outputFlags) == 8, "alarm message 0x4000");
static_assert(offsetof(HikAlarmMessageEx, channelFlags) == 168, "alarm message 0x4000");
static_assert(offsetof(HikAlarmMessageEx, diskFlags) == 232, "alarm message 0x4000");

// Message callback: command, sender, message buffer and its length. Answers
// true; the library ignores the answer.
typedef int32_t (*HikMessageCallback)(int32_t command, HikAlarmer *alarmer, char *buffer,
                                      uint32_t length, void *user);

// Parameter record of NET_DVR_SetupAlarmChan_V41 (20 bytes).
struct HikAlarmSetup
{
    uint32_t size;                   // 20
    uint8_t level;
    uint8_t reserved[15];
};
static_assert(sizeof(HikAlarmSetup) == 20, "alarm setup");

// ---- device configuration and ability ----

enum HikConfigCommand : uint32_t
{
    HIK_CONFIG_MONTH_DISTRIBUTION = 6164,     // HikMonthQuery -> HikDayTable
    HIK_CONFIG_CHANNEL_INPUT_STATUS = 6189    // HikInputStatusQuery -> HikInputStatus
};

enum HikAbilityType : uint32_t
{
    HIK_ABILITY_CHANNEL_INPUT = 17            // XML request naming a channel -> XML reply
};

// The element of the channel input ability reply that marks a sub-stream.
#define HIK_SUBSTREAM_ABILITY_ELEMENT "<recordPlanAbility opt=\"substream\"/>"

// Stream block inside the month query and the playback record (72 bytes).
struct HikStreamBlock
{
    uint32_t size;                   // 72
    uint8_t streamId[32];
    int32_t channel;                 // 36 (40 in the enclosing records)
    uint8_t reserved[32];
};
static_assert(sizeof(HikStreamBlock) == 72, "stream block");

// Input of 6189 (2252 bytes).
struct HikInputStatusQuery
{
    uint32_t size;                   // 2252
    uint8_t reserved[2248];
};
static_assert(sizeof(HikInputStatusQuery) == 2252, "input status query");

// One channel of the 6189 reply (892 bytes): online when signalLost is 0
// and channelNumber is a channel of the device.
struct HikChannelInputState
{
    uint8_t recording;               // 0
    uint8_t signalLost;              // 1
    uint8_t hardwareError;           // 2
    uint8_t reserved1;
    uint32_t bitRate;                // 4
    uint8_t reserved2[880];
    uint32_t channelNumber;          // 888
};
static_assert(sizeof(HikChannelInputState) == 892, "channel input state");
static_assert(offsetof(HikChannelInputState, signalLost) == 1, "channel input state");
static_assert(offsetof(HikChannelInputState, channelNumber) == 888, "channel input state");

enum { HIK_INPUT_STATUS_CHANNELS = 549 };

// Output of 6189 (490264 bytes): analog channels first, then IP channels.
struct HikInputStatus
{
    uint32_t size;                   // 490264
    uint32_t deviceState;            // 4
    uint8_t reserved1[396];
    HikChannelInputState channels[HIK_INPUT_STATUS_CHANNELS];   // 404
    uint8_t reserved2[152];
};
static_assert(sizeof(HikInputStatus) == 490264, "input status");
static_assert(offsetof(HikInputStatus, channels) == 404, "input status");

// Input of 6164 (112 bytes).
struct HikMonthQuery
{
    uint32_t size;                   // 112
    HikStreamBlock stream;           // 4: size 72, channel at 40
    uint16_t year;                   // 76
    uint8_t month;                   // 78
    uint8_t reserved1;
    uint8_t streamType;              // 80: 0 main, 1 sub
    uint8_t reserved2[31];
};
static_assert(sizeof(HikMonthQuery) == 112, "month query");
static_assert(offsetof(HikMonthQuery, stream) + offsetof(HikStreamBlock, channel) == 40, "month query");
static_assert(offsetof(HikMonthQuery, year) == 76, "month query");
static_assert(offsetof(HikMonthQuery, month) == 78, "month query");
static_assert(offsetof(HikMonthQuery, streamType) == 80, "month query");

// Output of 6164 (68 bytes): day flag i is 1 when day i + 1 holds recordings.
struct HikDayTable
{
    uint32_t size;                   // 68
    uint8_t days[64];
};
static_assert(sizeof(HikDayTable) == 68, "day table");

// ---- live play ----

enum HikStreamType : uint32_t
{
    HIK_STREAM_MAIN = 0,
    HIK_STREAM_SUB = 1,
    HIK_STREAM_MOBILE = 2
};

// Preview parameter record (288 bytes).
struct HikPreviewInfo
{
    int32_t channel;                 // 0: device channel
    uint32_t streamType;             // 4
    uint32_t linkMode;               // 8: 0 TCP
    uint32_t reserved1;
    HikWindow window;                // 16
    uint8_t reserved2[44];
    uint32_t displayBufferCount;     // 68
    uint8_t reserved3[216];
};
static_assert(sizeof(HikPreviewInfo) == 288, "preview info");
static_assert(offsetof(HikPreviewInfo, streamType) == 4, "preview info");
static_assert(offsetof(HikPreviewInfo, window) == 16, "preview info");
static_assert(offsetof(HikPreviewInfo, displayBufferCount) == 68, "preview info");

// Raw stream callback of NET_DVR_RealPlay_V40 (the adapter passes none).
typedef void (*HikRealDataCallback)(int32_t handle, uint32_t dataType, uint8_t *buffer, uint32_t size,
                                    void *user);

// ---- PTZ ----

enum HikPtzCommand : uint32_t
{
    HIK_PTZ_PRESET_SET = 8,
    HIK_PTZ_PRESET_CLEAR = 9,
    HIK_PTZ_ZOOM_IN = 11,
    HIK_PTZ_ZOOM_OUT = 12,
    HIK_PTZ_FOCUS_NEAR = 13,
    HIK_PTZ_FOCUS_FAR = 14,
    HIK_PTZ_IRIS_OPEN = 15,
    HIK_PTZ_IRIS_CLOSE = 16,
    HIK_PTZ_UP = 21,
    HIK_PTZ_DOWN = 22,
    HIK_PTZ_LEFT = 23,
    HIK_PTZ_RIGHT = 24,
    HIK_PTZ_UP_LEFT = 25,
    HIK_PTZ_UP_RIGHT = 26,
    HIK_PTZ_DOWN_LEFT = 27,
    HIK_PTZ_DOWN_RIGHT = 28,
    HIK_PTZ_AUTO_SCAN = 29,
    HIK_PTZ_CRUISE_ADD_POINT = 30,
    HIK_PTZ_CRUISE_REMOVE_POINT = 33,
    HIK_PTZ_CRUISE_RUN = 37,
    HIK_PTZ_CRUISE_STOP = 38,
    HIK_PTZ_PRESET_CALL = 39
};

// ---- record search ----

enum HikFindResult : int32_t
{
    HIK_FIND_FILE = 1000,            // a record was delivered
    HIK_FIND_NO_FILE = 1001,         // nothing matched
    HIK_FIND_WAITING = 1002,         // not yet; ask again
    HIK_FIND_NO_MORE = 1003          // all records delivered
};

// File types of the find condition and the find record.
enum HikFileType : uint32_t
{
    HIK_FILE_TIMED = 0,
    HIK_FILE_MOTION = 1,
    HIK_FILE_ALARM = 2,
    HIK_FILE_ALARM_OR_MOTION = 3,
    HIK_FILE_ALARM_AND_MOTION = 4,
    HIK_FILE_MANUAL = 13,
    HIK_FILE_ALL = 255
};

// Find condition of NET_DVR_FindFile_V40 (160 bytes).
struct HikFindCondition
{
    int32_t channel;                 // 0: device channel
    uint32_t fileType;               // 4
    uint8_t reserved1[40];
    HikTime start;                   // 48
    HikTime stop;                    // 72
    uint8_t reserved2[32];
    uint8_t streamType;              // 128
    uint8_t reserved3[31];
};
static_assert(sizeof(HikFindCondition) == 160, "find condition");
static_assert(offsetof(HikFindCondition, fileType) == 4, "find condition");
static_assert(offsetof(HikFindCondition, start) == 48, "find condition");
static_assert(offsetof(HikFindCondition, stop) == 72, "find condition");
static_assert(offsetof(HikFindCondition, streamType) == 128, "find condition");

// Find record of NET_DVR_FindNextFile_V40 (320 bytes).
struct HikFindRecord
{
    char fileName[100];              // 0, NUL-terminated
    HikTime start;                   // 100
    HikTime stop;                    // 124
    uint32_t fileSize;               // 148
    char cardNumber[32];             // 152
    uint8_t locked;                  // 184
    uint8_t fileType;                // 185
    uint8_t reserved[134];
};
static_assert(sizeof(HikFindRecord) == 320, "find record");
static_assert(offsetof(HikFindRecord, start) == 100, "find record");
static_assert(offsetof(HikFindRecord, stop) == 124, "find record");
static_assert(offsetof(HikFindRecord, fileSize) == 148, "find record");
static_assert(offsetof(HikFindRecord, fileType) == 185, "find record");

// ---- download and remote playback ----

// Download-by-time condition (116 bytes).
struct HikDownloadCondition
{
    int32_t channel;                 // 0
    HikTime start;                   // 4
    HikTime stop;                    // 28
    uint8_t reserved[64];
};
static_assert(sizeof(HikDownloadCondition) == 116, "download condition");
static_assert(offsetof(HikDownloadCondition, start) == 4, "download condition");
static_assert(offsetof(HikDownloadCondition, stop) == 28, "download condition");

// Playback-by-time record (168 bytes).
struct HikPlaybackRecord
{
    uint32_t size;                   // 168
    HikStreamBlock stream;           // 4: size 72, channel at 40
    HikTime start;                   // 76
    HikTime stop;                    // 100
    uint8_t reserved1[4];
    HikWindow window;                // 128
    uint8_t reserved2[3];
    uint8_t streamType;              // 139
    uint8_t reserved3[28];
};
static_assert(sizeof(HikPlaybackRecord) == 168, "playback record");
static_assert(offsetof(HikPlaybackRecord, stream) + offsetof(HikStreamBlock, channel) == 40, "playback record");
static_assert(offsetof(HikPlaybackRecord, start) == 76, "playback record");
static_assert(offsetof(HikPlaybackRecord, stop) == 100, "playback record");
static_assert(offsetof(HikPlaybackRecord, window) == 128, "playback record");
static_assert(offsetof(HikPlaybackRecord, streamType) == 139, "playback record");

// Control codes of NET_DVR_PlayBackControl_V40 / NET_DVR_PlayBackControl, for
// playbacks and downloads.
enum HikPlaybackControl : uint32_t
{
    HIK_PLAY_START = 1,
    HIK_PLAY_STOP = 2,
    HIK_PLAY_PAUSE = 3,
    HIK_PLAY_RESTART = 4,            // resume after pause
    HIK_PLAY_FAST = 5,               // one step faster (up to 16 times)
    HIK_PLAY_SLOW = 6,               // one step slower (down to 1/16)
    HIK_PLAY_NORMAL = 7,
    HIK_PLAY_FRAME = 8,              // one picture forward
    HIK_PLAY_SOUND_ON = 9,
    HIK_PLAY_SOUND_OFF = 10,
    HIK_PLAY_SET_VOLUME = 11         // input 0 to 65535
};

// Exception callback: what happened, the login and the handle it concerns.
// It runs on one of the library's threads, never after the handle's stop
// returned.
enum HikExceptionType : uint32_t
{
    HIK_EXCEPTION_PLAYBACK = 0x8010,     // the device or the link ended a remote playback before its end
    HIK_PLAYBACK_END = 0x8020            // a remote playback played its range to the end
};
typedef void (*HikExceptionCallback)(uint32_t type, int32_t loginId, int32_t handle, void *user);

// ---- picture snapshots ----

enum HikCaptureMode : uint32_t
{
    HIK_CAPTURE_BMP = 0,
    HIK_CAPTURE_JPEG = 1
};

// ---- functions ----

HCNETSDK_API int32_t NET_DVR_Init(void);
HCNETSDK_API int32_t NET_DVR_Cleanup(void);
HCNETSDK_API uint32_t NET_DVR_GetSDKVersion(void);
HCNETSDK_API uint32_t NET_DVR_GetLastError(void);

HCNETSDK_API int32_t NET_DVR_SetDVRMessageCallBack_V30(HikMessageCallback callback, void *user);
// One callback for the whole library; null ends the reports. The first two
// arguments are kept for the window message form and must be 0 and null.
HCNETSDK_API int32_t NET_DVR_SetExceptionCallBack_V30(uint32_t message, void *window, HikExceptionCallback callback,
                                                      void *user);
// Asynchronous when login->asynchronous is 1: answers the login id at once
// (NET_DVR_Logout with it ends the pending login) and the result callback
// reports the outcome; synchronous otherwise (login id or -1, output filled).
// Login ids start at 1.
HCNETSDK_API int32_t NET_DVR_Login_V40(HikLoginBlock *login, HikLoginOutput *output);
// Ends the login and every session opened with it; a login still pending
// ends at once and its result callback does not run.
HCNETSDK_API int32_t NET_DVR_Logout(int32_t loginId);
HCNETSDK_API int32_t NET_DVR_SetupAlarmChan_V41(int32_t loginId, HikAlarmSetup *setup);
HCNETSDK_API int32_t NET_DVR_CloseAlarmChan_V30(int32_t alarmHandle);

// status: one 32-bit status word per requested item (0 = done).
HCNETSDK_API int32_t NET_DVR_GetDeviceConfig(int32_t loginId, uint32_t command, uint32_t count,
                                             void *input, uint32_t inputSize, void *status,
                                             void *output, uint32_t outputSize);
HCNETSDK_API int32_t NET_DVR_GetDeviceAbility(int32_t loginId, uint32_t abilityType, char *input,
                                              uint32_t inputLength, char *output, uint32_t outputSize);

// Live play: a handle, or -1.
HCNETSDK_API int32_t NET_DVR_SetCapturePictureMode(uint32_t mode);
HCNETSDK_API int32_t NET_DVR_RealPlay_V40(int32_t loginId, HikPreviewInfo *preview,
                                          HikRealDataCallback callback, void *user);
HCNETSDK_API int32_t NET_DVR_StopRealPlay(int32_t handle);
HCNETSDK_API int32_t NET_DVR_OpenSound(int32_t handle);
HCNETSDK_API int32_t NET_DVR_CloseSound(void);
// Save and capture take a live play or a playback handle.
HCNETSDK_API int32_t NET_DVR_SaveRealData(int32_t handle, char *fileName);
HCNETSDK_API int32_t NET_DVR_StopSaveRealData(int32_t handle);
HCNETSDK_API int32_t NET_DVR_CapturePicture(int32_t handle, char *fileName);

// PTZ; stop is 0 to start a movement and 1 to stop it; speed 0 to 7.
HCNETSDK_API int32_t NET_DVR_PTZControlWithSpeed_Other(int32_t loginId, int32_t channel, uint32_t command,
                                                       uint32_t stop, uint32_t speed);
HCNETSDK_API int32_t NET_DVR_PTZPreset_Other(int32_t loginId, int32_t channel, uint32_t command,
                                             uint32_t presetIndex);
HCNETSDK_API int32_t NET_DVR_PTZCruise_Other(int32_t loginId, int32_t channel, uint32_t command,
                                             uint8_t route, uint8_t point, uint16_t value);

// Record search: a find handle or -1; next answers an HikFindResult (or -1).
HCNETSDK_API int32_t NET_DVR_FindFile_V40(int32_t loginId, HikFindCondition *condition);
HCNETSDK_API int32_t NET_DVR_FindNextFile_V40(int32_t findHandle, HikFindRecord *record);
HCNETSDK_API int32_t NET_DVR_FindClose_V30(int32_t findHandle);

// Download: a handle or -1; the transfer starts with control HIK_PLAY_START.
// The position is 0 to 100, 100 when the file is complete, -1 on failure
// (a dropped connection, a file that cannot be written).
HCNETSDK_API int32_t NET_DVR_GetFileByName(int32_t loginId, char *deviceFileName, char *savedFileName);
HCNETSDK_API int32_t NET_DVR_GetFileByTime_V40(int32_t loginId, char *savedFileName,
                                               HikDownloadCondition *condition);
HCNETSDK_API int32_t NET_DVR_GetDownloadPos(int32_t handle);
HCNETSDK_API int32_t NET_DVR_StopGetFile(int32_t handle);

// Remote playback: a handle or -1; the playback starts with HIK_PLAY_START.
HCNETSDK_API int32_t NET_DVR_PlayBackByName(int32_t loginId, char *deviceFileName, HikWindow window);
HCNETSDK_API int32_t NET_DVR_PlayBackByTime_V40(int32_t loginId, HikPlaybackRecord *playback);
HCNETSDK_API int32_t NET_DVR_PlayBackControl_V40(int32_t handle, uint32_t control, void *input,
                                                 uint32_t inputLength, void *output, uint32_t *outputLength);
HCNETSDK_API int32_t NET_DVR_PlayBackControl(int32_t handle, uint32_t control, uint32_t input,
                                             uint32_t *output);
HCNETSDK_API int32_t NET_DVR_GetPlayBackOsdTime(int32_t handle, HikTime *osdTime);
HCNETSDK_API int32_t NET_DVR_StopPlayBack(int32_t handle);

// For our play library's PlayM4_GetJPEG: a JPEG of the picture a KTPlay64
// play instance shows (ktPlay), or, with ktPlay null, of a remote playback
// handle of this library.
HCNETSDK_API int32_t HCNetSDK_GetJPEG(int32_t playbackHandle, void *ktPlay, uint8_t *buffer, uint32_t size,
                                      uint32_t *jpegSize);

} // extern "C"
