#pragma once

// The ONVIF library: connections to ONVIF cameras (login, reconnect, status and
// event reports), their device information and parameters, live streams over
// RTSP, PTZ, device snapshots and the WS-Discovery search.
//
// The program calls KTOnvifInit before any connection exists and
// KTOnvifRelease once at exit. Records passed by pointer are little-endian and
// packed at the offsets asserted below; bytes marked reserved are zero in
// records the caller builds and are not read by the library.
//
// Callbacks run on the library's own threads. Every stop is synchronous: once
// KTOnvifConnectionStop, KTOnvifStopPreview or KTOnvifSearchDevStop has
// returned, no callback of what it stopped runs any more.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#  define ZUZIREDI_API
#else
#  define ZUZIREDI_API __attribute__((visibility("default")))
#endif

extern "C" {

// ---- connection ------------------------------------------------------------

// Status codes of a connection (the status callback's first argument).
enum KTOnvifConnectionStatus : int32_t {
    KTONVIF_STATUS_CONNECTING = 0,     // a login or reconnect begins
    KTONVIF_STATUS_UNREACHABLE = 2,    // nobody answered at the address, or not in time
    KTONVIF_STATUS_LOST = 3,           // a logged-in camera stopped answering
    KTONVIF_STATUS_NOT_ONVIF = 4,      // the camera answered, but not as an ONVIF device
    KTONVIF_STATUS_LOGGED_IN = 101,    // logged in; the device information is ready
    KTONVIF_STATUS_AUTH_FAILED = 103,  // ter:NotAuthorized, or HTTP 401 after digest
};

// Message types of the message callback.
enum KTOnvifMessageType : uint16_t {
    KTONVIF_MSG_MOTION = 191,          // bytes: one onvif_motion_alarm
    KTONVIF_MSG_CHANNEL_STATUS = 611,  // bytes: JSON text {"data": [{"ChnStatus": 2 | 1}, ...]}, one per video source (2 online)
};

typedef void (*KTOnvifStatusCallback)(int32_t code, void *user);
typedef void (*KTOnvifMessageCallback)(uint16_t type, const void *bytes, uint32_t length, void *user);

// What KTOnvifConnectionStart needs. The texts are copied before the call
// returns; the library wipes its copy of the password when the connection ends.
struct onvif_connect_info
{
    const char *address;      // host name or address of the camera
    int32_t port;             // its HTTP (ONVIF) port; 0 or less: 80
    int32_t reserved0;
    const char *user;
    const char *password;
    uint64_t reserved1;
    int32_t reserved2;
    int32_t reserved3;
    void *userData;           // handed back to both callbacks
    int32_t messageEnabled;   // 1
    int32_t reserved4;
    KTOnvifMessageCallback messageCallback;
    int32_t statusEnabled;    // 1
    int32_t reserved5;
    KTOnvifStatusCallback statusCallback;
};
static_assert(sizeof(onvif_connect_info) == 88, "onvif_connect_info");
static_assert(offsetof(onvif_connect_info, port) == 8, "onvif_connect_info.port");
static_assert(offsetof(onvif_connect_info, user) == 16, "onvif_connect_info.user");
static_assert(offsetof(onvif_connect_info, password) == 24, "onvif_connect_info.password");
static_assert(offsetof(onvif_connect_info, userData) == 48, "onvif_connect_info.userData");
static_assert(offsetof(onvif_connect_info, messageCallback) == 64, "onvif_connect_info.messageCallback");
static_assert(offsetof(onvif_connect_info, statusCallback) == 80, "onvif_connect_info.statusCallback");

#pragma pack(push, 1)

// Message 191: a motion alarm of one video source. Readers take at most
// sizeof(onvif_motion_alarm) bytes.
struct onvif_motion_alarm
{
    int32_t channel;          // video source index, 0-based
    int32_t status;           // 1 motion, 0 motion ended
    uint16_t year;            // camera's local time of the event
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t reserved[601];
};
static_assert(sizeof(onvif_motion_alarm) == 616, "onvif_motion_alarm");
static_assert(offsetof(onvif_motion_alarm, status) == 4, "onvif_motion_alarm.status");
static_assert(offsetof(onvif_motion_alarm, year) == 8, "onvif_motion_alarm.year");
static_assert(offsetof(onvif_motion_alarm, second) == 14, "onvif_motion_alarm.second");

// The device information record (1232 bytes). The library fills what ONVIF
// tells about a camera; the rest stays zero. The bit fields at 228 to 247 are
// kept as bytes: bit 1 of ptzFlags (232) is "PTZ supported".
struct onvif_device_info
{
    uint32_t lowType;                 // 0
    uint32_t highType;                // 4
    char devVer[36];                  // 8    firmware version
    char deviceName[36];              // 44   model
    char macAddr[36];                 // 80
    uint32_t deviceId;                // 116
    uint32_t userSetRight;            // 120
    uint32_t previewChannel;          // 124
    uint32_t playBackChannel;         // 128
    uint32_t backupChannel;           // 132
    uint32_t ptzControlChannel;       // 136
    uint8_t userPreview;              // 140
    uint8_t userPlayBack;             // 141
    uint8_t userBackup;               // 142
    uint8_t userPtzControl;           // 143
    uint8_t reserved144[16];          // 144
    uint32_t userKey;                 // 160
    uint16_t totalFps;                // 164
    uint8_t channelNum;               // 166  video sources
    uint8_t videoFormat;              // 167
    uint8_t alarmInNum;               // 168
    uint8_t alarmOutNum;              // 169
    uint8_t fields170[22];            // 170 .. 191, single bytes and one uint16 at 182 and uint32 at 188
    char productName[24];             // 192
    uint8_t fields216[12];            // 216 .. 227
    uint8_t flags228[5];              // 228 .. 232, bit fields
    uint8_t maxPoeNum;                // 233
    uint8_t uiType;                   // 234
    uint8_t chipNum;                  // 235
    uint32_t protocolType;            // 236
    uint8_t fields240[8];             // 240 .. 247
    char p2pId[35];                   // 248
    uint8_t fields283[305];           // 283 .. 587
    char deviceType[36];              // 588  manufacturer
    char serialNumber[96];            // 624
    uint8_t fields720[512];           // 720 .. 1231
};
static_assert(sizeof(onvif_device_info) == 1232, "onvif_device_info");
static_assert(offsetof(onvif_device_info, macAddr) == 80, "onvif_device_info.macAddr");
static_assert(offsetof(onvif_device_info, userSetRight) == 120, "onvif_device_info.userSetRight");
static_assert(offsetof(onvif_device_info, userKey) == 160, "onvif_device_info.userKey");
static_assert(offsetof(onvif_device_info, channelNum) == 166, "onvif_device_info.channelNum");
static_assert(offsetof(onvif_device_info, productName) == 192, "onvif_device_info.productName");
static_assert(offsetof(onvif_device_info, flags228) == 228, "onvif_device_info.flags228");
static_assert(offsetof(onvif_device_info, uiType) == 234, "onvif_device_info.uiType");
static_assert(offsetof(onvif_device_info, p2pId) == 248, "onvif_device_info.p2pId");
static_assert(offsetof(onvif_device_info, deviceType) == 588, "onvif_device_info.deviceType");
static_assert(offsetof(onvif_device_info, serialNumber) == 624, "onvif_device_info.serialNumber");

#pragma pack(pop)

// A connection handle (never 0), or 0 when no connection could be set up (a
// null record, no address or callbacks). The login runs on the connection's
// own thread: status 0, then 101, 103 or 2 to 4; a lost camera is tried again
// until the connection is stopped.
ZUZIREDI_API uint64_t KTOnvifConnectionStart(const onvif_connect_info *info);
// Ends the connection *handle names, with its previews; sets *handle to 0.
ZUZIREDI_API int32_t KTOnvifConnectionStop(uint64_t *handle);
// Copies the cached device information (never asks the camera): true when the
// connection has logged in at least once and size is at least 1232.
ZUZIREDI_API bool KTOnvifGetDevInfo(uint64_t handle, void *info, int32_t size);

// ---- services and parameters -------------------------------------------------

struct onvif_services
{
    uint8_t firmwareUpgrade;  // the camera offers StartFirmwareUpgrade
    uint8_t osd;              // its media service offers GetOSDs/SetOSD
};
static_assert(sizeof(onvif_services) == 2, "onvif_services");

ZUZIREDI_API bool KTOnvifGetServices(uint64_t handle, onvif_services *services);

// Parameter ids.
enum KTOnvifParamId : int32_t {
    KTONVIF_PARAM_REBOOT = 303,
    KTONVIF_PARAM_UPGRADE = 331,
    KTONVIF_PARAM_BASE = 502,
    KTONVIF_PARAM_NETWORK = 511,
    KTONVIF_PARAM_RESTORE = 521,
    KTONVIF_PARAM_GENERAL = 524,
    KTONVIF_PARAM_LIVE = 573,
};

// Called during KTOnvifQueryParam with the record read (its first uint32 is
// its size) and the request's user pointer.
typedef void (*KTOnvifParamCallback)(const void *record, void *user);

struct onvif_query_request
{
    int32_t paramId;
    int32_t reserved0[3];
    void *result;                        // 16: KTOnvifQueryParamEx: record to fill (onvif_network_param or onvif_general_param)
    union {
        KTOnvifParamCallback baseCallback;  // 24: KTOnvifQueryParam, BaseParam
        int64_t outputSize;                 // 24: KTOnvifQueryParamEx, the caller's size in the low half
    };
    uint64_t reserved1;
    KTOnvifParamCallback liveCallback;   // 40: KTOnvifQueryParam, LiveParam and Upgrade
    void *user;                          // 48
};
static_assert(sizeof(onvif_query_request) == 56, "onvif_query_request");
static_assert(offsetof(onvif_query_request, result) == 16, "onvif_query_request.result");
static_assert(offsetof(onvif_query_request, baseCallback) == 24, "onvif_query_request.baseCallback");
static_assert(offsetof(onvif_query_request, liveCallback) == 40, "onvif_query_request.liveCallback");
static_assert(offsetof(onvif_query_request, user) == 48, "onvif_query_request.user");

#pragma pack(push, 1)

// 502: what the device service tells about the camera.
struct onvif_base_param
{
    uint32_t size;
    char deviceName[77];      // 4
    char macAddr[36];         // 81
    char softwareVer[36];     // 117
    char hardwareVer[72];     // 153
    char ipAddr[27];          // 225
    uint32_t webPort;         // 252
    uint8_t reserved256[261]; // 256
    char serialNumberEx[183]; // 517
};
static_assert(sizeof(onvif_base_param) == 700, "onvif_base_param");
static_assert(offsetof(onvif_base_param, macAddr) == 81, "onvif_base_param.macAddr");
static_assert(offsetof(onvif_base_param, softwareVer) == 117, "onvif_base_param.softwareVer");
static_assert(offsetof(onvif_base_param, hardwareVer) == 153, "onvif_base_param.hardwareVer");
static_assert(offsetof(onvif_base_param, ipAddr) == 225, "onvif_base_param.ipAddr");
static_assert(offsetof(onvif_base_param, webPort) == 252, "onvif_base_param.webPort");
static_assert(offsetof(onvif_base_param, serialNumberEx) == 517, "onvif_base_param.serialNumberEx");

// 573: the on-screen texts of the first video source (channel name and date).
struct onvif_live_param
{
    uint32_t size;
    uint32_t reserved4;
    uint16_t chnNamePosX;      // 8   0 .. 704: the picture as a 704 x 576 frame, x rightwards
    uint16_t chnNamePosY;      // 10  0 .. 576, y downwards
    uint16_t dateTimePosX;     // 12
    uint16_t dateTimePosY;     // 14
    char chnName[32];          // 16
    uint8_t reserved48[8];     // 48
    uint8_t showChnNameFlag;   // 56
    uint8_t showDateTimeFlag;  // 57
    uint8_t dateTimeMode;      // 58  date mode in bits 4 to 7 (0 MM/dd/yyyy, 1 yyyy-MM-dd, 2 dd/MM/yyyy,
                               //     3 yyyy/MM/dd), time mode in bits 0 to 3 (0 24-hour, 1 12-hour)
    uint8_t reserved59[1637];  // 59
};
static_assert(sizeof(onvif_live_param) == 1696, "onvif_live_param");
static_assert(offsetof(onvif_live_param, chnNamePosX) == 8, "onvif_live_param.chnNamePosX");
static_assert(offsetof(onvif_live_param, chnName) == 16, "onvif_live_param.chnName");
static_assert(offsetof(onvif_live_param, showChnNameFlag) == 56, "onvif_live_param.showChnNameFlag");
static_assert(offsetof(onvif_live_param, dateTimeMode) == 58, "onvif_live_param.dateTimeMode");

// 331: the camera's firmware upload address (StartFirmwareUpgrade).
struct onvif_upgrade_param
{
    uint32_t size;
    uint32_t reserved4;
    uint64_t uploadDelay;        // 8  seconds
    uint64_t expectedDownTime;   // 16 seconds
    char url[256];               // 24
};
static_assert(sizeof(onvif_upgrade_param) == 280, "onvif_upgrade_param");
static_assert(offsetof(onvif_upgrade_param, url) == 24, "onvif_upgrade_param.url");

// 511: the first network interface's IPv4 settings, first byte first.
struct onvif_network_param
{
    uint32_t size;
    uint8_t ipAddr[4];        // 4
    uint8_t netMask[4];       // 8
    uint8_t gateWay[4];       // 12
    uint32_t port;            // 16  RTSP port
    uint32_t webPort;         // 20  HTTP port of the ONVIF service
    uint8_t networkMode;      // 24  0 dhcp, 2 static
    uint8_t reserved25[3];
    uint8_t dns1[4];          // 28
    uint8_t reserved32[236];
    uint8_t enableDhcp;       // 268
    uint8_t reserved269[191];
};
static_assert(sizeof(onvif_network_param) == 460, "onvif_network_param");
static_assert(offsetof(onvif_network_param, port) == 16, "onvif_network_param.port");
static_assert(offsetof(onvif_network_param, networkMode) == 24, "onvif_network_param.networkMode");
static_assert(offsetof(onvif_network_param, dns1) == 28, "onvif_network_param.dns1");
static_assert(offsetof(onvif_network_param, enableDhcp) == 268, "onvif_network_param.enableDhcp");

// 524: the camera's date, time and time server.
struct onvif_general_param
{
    char timeZone[16];        // 0   POSIX TZ text
    int8_t dateTimeType;      // 16  0 manual, 1 NTP
    int8_t daylightSavings;   // 17
    int16_t syncTime;         // 18
    int32_t year;             // 20  camera's local time
    int8_t month;             // 24
    int8_t day;               // 25
    int8_t hour;              // 26
    int8_t second;            // 27
    int8_t minute;            // 28
    int8_t reserved29;
    int8_t hostMode;          // 30  1 when the time server comes from DHCP
    int8_t reserved31;
    char ntpServer[64];       // 32
};
static_assert(sizeof(onvif_general_param) == 96, "onvif_general_param");
static_assert(offsetof(onvif_general_param, year) == 20, "onvif_general_param.year");
static_assert(offsetof(onvif_general_param, second) == 27, "onvif_general_param.second");
static_assert(offsetof(onvif_general_param, hostMode) == 30, "onvif_general_param.hostMode");
static_assert(offsetof(onvif_general_param, ntpServer) == 32, "onvif_general_param.ntpServer");

#pragma pack(pop)

struct onvif_set_request
{
    int32_t paramId;
    int32_t reserved0;
    onvif_network_param *network;  // 8:  511 only
    onvif_live_param *live;        // 16: 573 only
    uint64_t reserved1;
};
static_assert(sizeof(onvif_set_request) == 32, "onvif_set_request");

// Base (502), live (573) and upgrade (331) pages: 1 when read, the record
// delivered to the request's callback before the call returns. Others: 0.
ZUZIREDI_API int32_t KTOnvifQueryParam(uint64_t handle, onvif_query_request *request);
// Network (511) and general (524) pages into request->result: 1 when read.
ZUZIREDI_API int32_t KTOnvifQueryParamEx(uint64_t handle, onvif_query_request *request);
// Live (573), network (511), restore (521, a soft factory default) and reboot
// (303): 1 when the camera took it. Other ids: 0.
ZUZIREDI_API int32_t KTOnvifSetParam(uint64_t handle, const onvif_set_request *request);

// ---- live stream -------------------------------------------------------------

// Preview status codes (the preview's status callback).
enum KTOnvifPreviewStatus : int32_t {
    KTONVIF_PREVIEW_OPENING = 201,
    KTONVIF_PREVIEW_OPENED = 202,
    KTONVIF_PREVIEW_OPEN_FAILED = 203,
    KTONVIF_PREVIEW_CLOSED = 204,       // the stream ended or broke
    KTONVIF_PREVIEW_FIRST_FRAME = 209,
    KTONVIF_PREVIEW_NO_AUTHORITY = 309, // the RTSP server refused the credentials
};

// One media frame in the form KTPlayInputNetFrame takes (a 32-byte "ZMF1"
// header and an Annex-B access unit).
typedef void (*KTOnvifFrameCallback)(const void *bytes, uint32_t length, void *user);
typedef void (*KTOnvifPreviewStatusCallback)(int32_t code, void *user);

struct onvif_preview_info
{
    uint32_t channel;                 // video source, 0-based
    uint8_t streamType;               // 0 main, 1 sub, 2 mobile (the third profile, else the sub stream)
    uint8_t reserved5[3];
    int32_t reserved8;
    int32_t autoConnect;              // 12: 1 reopens a broken stream
    KTOnvifFrameCallback frameCallback;
    void *user;                       // 24: for both callbacks
    void *window;                     // 32: not used by the library
    int32_t reserved40;
    int32_t reserved44;
    KTOnvifPreviewStatusCallback statusCallback;  // 48
};
static_assert(sizeof(onvif_preview_info) == 56, "onvif_preview_info");
static_assert(offsetof(onvif_preview_info, autoConnect) == 12, "onvif_preview_info.autoConnect");
static_assert(offsetof(onvif_preview_info, frameCallback) == 16, "onvif_preview_info.frameCallback");
static_assert(offsetof(onvif_preview_info, window) == 32, "onvif_preview_info.window");
static_assert(offsetof(onvif_preview_info, statusCallback) == 48, "onvif_preview_info.statusCallback");

// A preview handle (> 0), or 0 when the connection is unknown or the record
// unusable. The stream opens on its own thread: status 201, then 202 and 209,
// or 203.
ZUZIREDI_API int32_t KTOnvifStartPreview(uint64_t handle, const onvif_preview_info *info);
ZUZIREDI_API int32_t KTOnvifStopPreview(uint64_t handle, int32_t preview);

// ---- snapshot and PTZ -------------------------------------------------------

struct onvif_capture_info
{
    uint32_t channel;         // video source, 0-based
    uint8_t reserved4[12];
    char fileName[260];       // 16: the JPEG is written here
    int32_t format;           // 276: 8
    uint8_t reserved280[8];
};
static_assert(sizeof(onvif_capture_info) == 288, "onvif_capture_info");
static_assert(offsetof(onvif_capture_info, fileName) == 16, "onvif_capture_info.fileName");
static_assert(offsetof(onvif_capture_info, format) == 276, "onvif_capture_info.format");

// A capture handle (> 0) when the snapshot was queued on the connection's
// thread (snapshot URI, HTTP GET, JPEG written to fileName), 0 otherwise.
ZUZIREDI_API int32_t KTOnvifAsyncCapture(uint64_t handle, const onvif_capture_info *info);

// PTZ command codes.
enum KTOnvifPtzCommand : int32_t {
    KTONVIF_PTZ_UP = 1, KTONVIF_PTZ_DOWN = 2, KTONVIF_PTZ_LEFT = 3, KTONVIF_PTZ_RIGHT = 4,
    KTONVIF_PTZ_UP_LEFT = 5, KTONVIF_PTZ_UP_RIGHT = 6, KTONVIF_PTZ_DOWN_LEFT = 7, KTONVIF_PTZ_DOWN_RIGHT = 8,
    KTONVIF_PTZ_ZOOM_IN = 11, KTONVIF_PTZ_ZOOM_OUT = 12,
    KTONVIF_PTZ_FOCUS_NEAR = 13, KTONVIF_PTZ_FOCUS_FAR = 14,
    KTONVIF_PTZ_PRESET_SET = 91, KTONVIF_PTZ_PRESET_CLEAR = 92, KTONVIF_PTZ_PRESET_CALL = 93,
};

struct onvif_ptz_param
{
    int32_t channel;          // video source, 0-based
    int32_t stopOrPreset;     // moves: 1 stops; presets: the preset number, 1-based
    int32_t speed;            // moves: 1 .. 10 (0 counts as 5)
    int32_t time;
    int32_t cruiseSpeed;
    int32_t reserved[6];
};
static_assert(sizeof(onvif_ptz_param) == 44, "onvif_ptz_param");

// Not 0 when the camera took the command; 0 for a refused command, a failed
// request or a code without an ONVIF counterpart.
ZUZIREDI_API int32_t KTOnvifPTZControl(uint64_t handle, int32_t command, const onvif_ptz_param *param);

// ---- search -----------------------------------------------------------------

#pragma pack(push, 1)

// One camera that answered the WS-Discovery probe, from its addresses and
// scopes. Fields not known are 0 or empty.
struct onvif_search_result
{
    char ip[52];              // 0
    char netmask[16];         // 52
    char gateway[16];         // 68
    char dns1[16];            // 84
    char dns2[16];            // 100
    uint32_t mediaPort;       // 116  the port of its device service address
    uint32_t webPort;         // 120
    uint32_t networkMode;     // 124
    char deviceType[28];      // 128  scope onvif://www.onvif.org/hardware/...
    uint64_t deviceTypeCode;  // 156
    char deviceVersion[40];   // 164
    char deviceName[36];      // 204  scope onvif://www.onvif.org/name/...
    char macAddr[36];         // 240
    uint32_t channelNumber;   // 276
    uint8_t reserved280[2];
    char p2pId[64];           // 282
    uint8_t reserved346[2];
};
static_assert(sizeof(onvif_search_result) == 348, "onvif_search_result");
static_assert(offsetof(onvif_search_result, mediaPort) == 116, "onvif_search_result.mediaPort");
static_assert(offsetof(onvif_search_result, deviceType) == 128, "onvif_search_result.deviceType");
static_assert(offsetof(onvif_search_result, deviceTypeCode) == 156, "onvif_search_result.deviceTypeCode");
static_assert(offsetof(onvif_search_result, deviceName) == 204, "onvif_search_result.deviceName");
static_assert(offsetof(onvif_search_result, channelNumber) == 276, "onvif_search_result.channelNumber");
static_assert(offsetof(onvif_search_result, p2pId) == 282, "onvif_search_result.p2pId");

#pragma pack(pop)

// Called once per camera found, then once with a null result when the search
// ends; the answer is not read.
typedef int32_t (*KTOnvifSearchCallback)(const onvif_search_result *result, void *user);

struct onvif_search_start
{
    KTOnvifSearchCallback callback;
    void *user;
    uint64_t reserved;
};
static_assert(sizeof(onvif_search_start) == 24, "onvif_search_start");

// A search handle (never 0), or 0 when no search could start. The probe goes
// to 239.255.255.250:3702, or to the unicast target "ZUZiredi.ini" names;
// the search ends by itself after its time ("search_time_ms").
ZUZIREDI_API uint64_t KTOnvifSearchDevStart(const onvif_search_start *start);
// Ends the search *handle names early (its null result still comes, before
// this returns); sets *handle to 0.
ZUZIREDI_API int32_t KTOnvifSearchDevStop(uint64_t *handle);

// ---- library ----------------------------------------------------------------

// 0 is success. Release stops every connection that is still running.
ZUZIREDI_API int32_t KTOnvifInit(void);
ZUZIREDI_API int32_t KTOnvifRelease(void);

} // extern "C"
