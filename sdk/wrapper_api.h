#pragma once

// Entry points of the maker's device SDK wrapper (vendor type 0). Handles are
// the addresses of the wrapper's objects; a null handle is the only one
// rejected. Texts are NUL-terminated UTF-8 JSON; a text handed to a callback
// lives only during the call. Callbacks run on the network library's threads.

#include <cstddef>
#include <cstdint>

extern "C" {

typedef void (*WrapperStatusCallback)(const char *json, void *user);
typedef void (*WrapperMessageCallback)(const char *type, const char *json, void *user);
typedef void (*WrapperRawAlarmCallback)(uint16_t code, const uint8_t *data, uint32_t length, void *user);

// Argument of wrapperLogin.
struct LoginCallRecord
{
    void *connection;
    const char *request;
    WrapperStatusCallback statusCallback;
    WrapperMessageCallback messageCallback;
    WrapperRawAlarmCallback rawAlarmCallback;
    void *user;
};

// Argument of wrapperSimpleCommand.
struct SimpleCommandInput
{
    uint32_t firstWord;
    uint32_t command;
    uint64_t param64;
    uint32_t param;
};

// Callback of a session's progress or data reports: (bytes, length, user).
typedef void (*WrapperDataCallback)(const uint8_t *data, int32_t length, void *user);
// Face alarm report: (bytes, length, text part, user).
typedef void (*WrapperFaceReportCallback)(const uint8_t *data, int32_t length, const char *text, void *user);
// Remote test result: (code, text, user).
typedef void (*WrapperRemoteTestCallback)(int32_t code, const char *json, void *user);
// Upgrade progress: (text, a value the layer above does not read, user).
typedef void (*WrapperProgressCallback)(const char *json, int32_t value, void *user);
// Play library callbacks handed through to the player unchanged.
typedef void (*WrapperDrawCallback)(void *user);
typedef void (*WrapperPictureCallback)(const uint8_t *data, int32_t length, int64_t value, void *user);
// File conversion progress: ({"progress": n} text, user).
typedef void (*WrapperConvertCallback)(const char *json, void *user);
// LAN search results: (result JSON, user).
typedef WrapperStatusCallback WrapperSearchCallback;

// Argument of wrapperOpenPreview: the live stream of one channel into a window.
// The request text: "channel", "stream type" ("main stream", "sub stream",
// "mobile stream", "zero stream"), "auto connect", "disable hardware decode".
struct PreviewOpenRecord
{
    void *connection;
    const char *request;
    void *window;                               // native window id; unused with frameCallback
    WrapperStatusCallback statusCallback;
    void *user;
    WrapperDrawCallback drawCallback;           // called with user for every frame drawn
    WrapperPictureCallback frameCallback;       // decoded pictures (JPEG, time stamp, user) instead of the window
    WrapperPictureCallback pictureCallback;     // decoded pictures (JPEG, pictureParam, user)
    int32_t pictureParam;                       // pictureCallback is installed only when non-zero
    WrapperStatusCallback zoomTarget;           // non-null: gets the zoom reports with user
    void *moreCallbacks[3];                     // handed to the player together when any is set
};
static_assert(sizeof(PreviewOpenRecord) == 104, "PreviewOpenRecord size");
static_assert(offsetof(PreviewOpenRecord, frameCallback) == 48, "PreviewOpenRecord layout");
static_assert(offsetof(PreviewOpenRecord, pictureParam) == 64, "PreviewOpenRecord layout");
static_assert(offsetof(PreviewOpenRecord, zoomTarget) == 72, "PreviewOpenRecord layout");
static_assert(offsetof(PreviewOpenRecord, moreCallbacks) == 80, "PreviewOpenRecord layout");

// Argument of wrapperOpenRemotePlayback: a recording of one channel into a window.
struct PlaybackOpenRecord
{
    void *connection;
    const char *request;
    void *window;
    WrapperStatusCallback statusCallback;
    void *user;
    WrapperDrawCallback drawCallback;
    void *zoomTarget;
    void *moreCallbacks[3];
    uint8_t reserved[32];
};

// Argument of wrapperOpenLocalPlayback: a local record file (or list) into a window.
struct LocalPlaybackRecord
{
    const char *request;
    void *window;
    WrapperStatusCallback statusCallback;
    void *user;
    WrapperDrawCallback drawCallback;
    void *zoomTarget;
    void *moreCallbacks[3];
    uint8_t reserved[32];
};

// Argument of wrapperStartFaceAlarmReport (first callback: WrapperFaceReportCallback)
// and wrapperStartFaceParamSession (first callback: WrapperDataCallback).
struct FaceSessionRecord
{
    void *connection;
    void *firstCallback;
    WrapperStatusCallback statusCallback;
    void *user;
    uint8_t reserved[32];
};

// Argument of wrapperStartSyncPlayback: playback sessions played on one clock.
struct SyncPlaybackRecord
{
    void **members;
    int32_t count;
    WrapperStatusCallback statusCallback;
    void *user;
    uint8_t reserved[32];
};

// Asynchronous JSON parameter request of wrapperAsyncQueryParamJson and
// wrapperAsyncSetParamJson; the reply reaches the callback.
struct AsyncJsonParamRequest
{
    int32_t messageId;
    const char *data;
    int32_t length;
    WrapperStatusCallback callback;
    void *user;
    uint8_t flag;
    uint8_t reserved[31];
};

// Two values that the player reports when it stops a local recording.
struct RecordInfo
{
    int64_t value1;
    int64_t value2;
};

// Digital zoom: fractions of the picture (left, top, right margin, bottom margin).
struct ViewArea
{
    float left;
    float top;
    float rightMargin;
    float bottomMargin;

    // The area between the given edges (fractions of the picture): the right
    // and bottom edges become margins from the picture's far sides, so the
    // whole picture is no margin at all.
    static ViewArea betweenEdges(double left, double top, double right, double bottom)
    {
        return ViewArea{float(left), float(top), float(1.0 - right), float(1.0 - bottom)};
    }
};

// The player's drawing colour, copied by value.
struct WrapperDrawColor
{
    uint8_t bytes[12];
};

static_assert(sizeof(WrapperDrawColor) == 12, "WrapperDrawColor size");
static_assert(sizeof(RecordInfo) == 16, "RecordInfo size");
static_assert(sizeof(ViewArea) == 16, "ViewArea size");

int32_t wrapperInit(const char *json);

void *wrapperCreateConnection(void);
int32_t wrapperDestroyConnection(void *connection);

int32_t wrapperLogin(const LoginCallRecord *call);
int32_t wrapperLogout(void *connection);
int32_t wrapperResetConnection(void *connection);

int32_t wrapperGetDeviceInfo(void *connection, char *buffer, int32_t bufferSize);
int32_t wrapperGetDeviceClass(void *connection);
int32_t wrapperGetAbilityByte(void *connection);
int32_t wrapperGetAbilityByte2(void *connection);

int32_t wrapperSimpleCommand(void *connection, const SimpleCommandInput *input);
int32_t wrapperCaptureFromDevice(void *connection, const char *json);

// Entries that answer as a failed start or a refused operation until their
// sessions are built (wrapper_session_entry.cpp).
int32_t wrapperPtzControl(void *connection, const char *json);
int32_t wrapperGetParam(void *connection, const char *request, char *out, int32_t size);
int32_t wrapperSetParam(void *connection, const char *header, const char *data);
int32_t wrapperRemoteTest(void *connection, int32_t command, const char *json,
                          WrapperRemoteTestCallback callback, void *user);
int32_t wrapperAsyncQueryParamJson(void *connection, const AsyncJsonParamRequest *request);
int32_t wrapperAsyncSetParamJson(void *connection, const AsyncJsonParamRequest *request);
int32_t wrapperStopAsyncParamJson(void *connection, int32_t handle);

void *wrapperSearchRecordByDay(void *connection, const char *json, WrapperStatusCallback callback, void *user);
void *wrapperSearchRecordByMonth(void *connection, const char *json, WrapperStatusCallback callback, void *user);
void *wrapperDownloadByFile(void *connection, const char *json, WrapperStatusCallback callback, void *user);
void *wrapperDownloadByTime(void *connection, const char *json, WrapperStatusCallback callback, void *user);
void *wrapperStartTalk(void *connection, const char *json, WrapperStatusCallback callback, void *user);
void *wrapperStartUpgrade(void *connection, const char *json, WrapperProgressCallback callback, void *user);

void *wrapperOpenPreview(const PreviewOpenRecord *record);
void *wrapperOpenRemotePlayback(const PlaybackOpenRecord *record);
void *wrapperOpenLocalPlayback(const LocalPlaybackRecord *record);
// The time range of a local record file as JSON ("begin time", "end time",
// "begin time millisecond", "end time millisecond") in out; 0 on success.
int32_t wrapperGetFileTimeRange(const char *path, char *out, int32_t size);
void *wrapperStartFaceAlarmReport(const FaceSessionRecord *record);
void *wrapperStartFaceParamSession(const FaceSessionRecord *record);
void *wrapperStartSyncPlayback(const SyncPlaybackRecord *record);
void *wrapperStartP2pTunnel(const char *json, WrapperStatusCallback callback, void *user);
void *wrapperConvertFileType(const char *json, WrapperConvertCallback callback, void *user);

// Takes a session out of its connection's set and stops and deletes it (a
// member of a synchronised group only stops running; its group deletes it).
// A session that is not in the set is left alone. Always 0. Once it returns no
// callback of the session runs; it must not be called from inside one of the
// session's own callbacks.
int32_t wrapperReleaseInstance(void *connection, void *session);
// Stops and deletes a session without owner; -5 for null or a group member.
int32_t wrapperCloseSyncMember(void *session, void *sameSession);
// Stops and deletes a session (-5 for null); what its stop returned.
int32_t wrapperDeleteInstance(void *session);
int32_t wrapperStopInstance(void *session);

// Play-window entries (wrapper_play_entry.cpp): they act on the play instance
// of a session (preview, playbacks, talk); -5 for a null session, -1 where the
// session has no play instance (the drawing, colour, picture and view-area
// entries answer 0 then), -3 for a request that does not parse. Drawing acts
// only inside the session's draw callback.
int32_t wrapperOpenSound(void *session);
int32_t wrapperCloseSound(void *session);
int32_t wrapperSetPlayVolume(void *session, int32_t volume);
int32_t wrapperGetPlayVolume(void *session);
int32_t wrapperStartLocalRecord(void *session, const char *json);
int32_t wrapperStopLocalRecord(void *session, RecordInfo *info);
int32_t wrapperSwitchRecordFile(void *session, const char *json);
int32_t wrapperCapturePicture(void *session, const char *json);
// The played time as "YYYY-MM-DD HH:MM:SS" (UTC, rounded to the second) in
// buffer; -1 without a buffer, without a play instance or before a picture.
int32_t wrapperGetPlayedTimeText(void *session, char *buffer, int32_t size);
// Played time of the instance's player in milliseconds, rounded; 0 without one.
int32_t wrapperGetPlayedMilliseconds(void *session);
int32_t wrapperSetDisplayProportion(void *session, const char *json);
int32_t wrapperSetViewArea(void *session, const ViewArea *area);
int32_t wrapperSetColor(void *session, WrapperDrawColor colour, const void *shape);
int32_t wrapperDrawRect(void *session, const void *shape, int32_t value);
int32_t wrapperDrawLine(void *session, const void *shape, int32_t value);
int32_t wrapperDrawSolidRect(void *session, const void *shape, int32_t value, float alpha);
int32_t wrapperDrawHollowCircle(void *session, const void *shape, int32_t value);
int32_t wrapperDrawText(void *session, const void *shape, const char *text);
int32_t wrapperDrawPicture(void *session, int64_t first, int64_t second, double value);
int32_t wrapperDeletePicture(void *session, int64_t id);
int64_t wrapperUploadPictureFromMemory(void *session, const uint8_t *bytes, int32_t size);
int32_t wrapperSetFishMode(void *session, int32_t mode);
int32_t wrapperFishMouseControl(void *session, const char *json);
int32_t wrapperFishPtzControl(void *session, const char *json);

// A one-shot HTTP request ({"http_method": "get" (else POST), "url",
// "post_data"}) run by the network library; its answer {"status": "success"
// or "fail", "http_code", "http_body"}, or an empty text when the device did
// not answer in time, reaches the callback once, on a library thread. The
// handle is ended with wrapperStopInstance, after which no callback runs.
void *wrapperCreateHttpClient(const char *json, WrapperStatusCallback callback, void *user);

int32_t wrapperClearPlayFlag(void);
int32_t wrapperSearchDevice(const char *json, WrapperSearchCallback callback, void *user);
int32_t wrapperModifyDevice(const char *json);

} // extern "C"
