#pragma once

// The maker's network library: logins to recorders and cameras, their status,
// device information and simple commands.
//
// Threads: every callback runs on one of the library's own threads. Every stop
// is synchronous: once KTNetConnectionStop returns, no callback of that login
// runs or is still running, so a caller must not hold, across the stop, a lock
// that its callbacks take.
//
// Device messages (alarms, status reports, upgrade progress; codes and records
// in ktnet_messages.h) reach the login's AlarmCallback, when AlarmEnable is set,
// on the login's own thread, in the order the device sent them, from the
// login's success until the link is lost or stopped. The bytes are the
// library's and valid only during the call. The alarm callback may call the
// same functions of its login as a status callback.
//
// A status callback may call KTNetGetDevInfo, KTNetGetHttpDevInfo and
// KTNetSimpleCmd of its own login (the client reads the device information
// when it is told the login succeeded). KTNetConnectionStartV1 never waits for
// a callback to finish, so a caller may hold a lock across it that the
// callbacks of the new login take.

#include <ktnet/ktnet_messages.h>
#include <ktnet/ktnet_records.h>

#if defined(_WIN32)
#  define KTNET_API
#else
#  define KTNET_API __attribute__((visibility("default")))
#endif

extern "C" {

// Status codes of a live preview session (PreviewStreamRecord::StatusCallback).
enum KTNetPreviewStatus : int32_t
{
    KTNET_PREVIEW_OPENING = 201,        // the session starts (again) to open the stream
    KTNET_PREVIEW_OPENED = 202,         // the device accepted the stream; frames follow
    KTNET_PREVIEW_REFUSED = 203,        // the device refused the stream (no such channel or stream,
                                        // video lost) or could not be reached
    KTNET_PREVIEW_ENDED = 204,          // the device ended a running stream
    KTNET_PREVIEW_OVER_LIMIT = 208,     // the device serves no more streams
    KTNET_PREVIEW_FIRST_FRAME = 209     // the first frame of an opened stream (a key frame) arrived
};

// Status codes of a record play (RecordPlayRecord::StatusCallback).
enum KTNetRecordPlayStatus : int32_t
{
    KTNET_RECORD_PLAY_CLOSED = 300,         // the link to the device was lost or closed before the end
    KTNET_RECORD_PLAY_NO_DATA = 301,        // nothing is recorded in the range asked
    KTNET_RECORD_PLAY_STARTED = 303,        // the session starts to open the play
    KTNET_RECORD_PLAY_OPENED = 304,         // the device accepted the play; frames follow as asked
    KTNET_RECORD_PLAY_FAILED = 305,         // the device refused the play or could not be reached
    KTNET_RECORD_PLAY_DEVICE_PLAYBACK = 306, // the device ended the play: its own playback took over
    KTNET_RECORD_PLAY_DISK_FORMAT = 307,    // the device ended the play: a disk is being formatted
    KTNET_RECORD_PLAY_NO_BANDWIDTH = 308,   // the device ended the play: not enough bandwidth
    KTNET_RECORD_PLAY_NO_AUTHORITY = 310,   // the device ended the play: the user may no longer play it
    KTNET_RECORD_PLAY_DISK_CHANGE = 311,    // the device ended the play: its disks were changed
    KTNET_RECORD_PLAY_FIRST_FRAME = 324,    // the first frame of the play (a key frame) arrived
    KTNET_RECORD_PLAY_OVER_LIMIT = 325      // the device serves no more record plays
};

// Login status codes reported through the status callbacks of a login.
enum KTNetStatusCode : int32_t
{
    KTNET_STATUS_CONNECTING = 0,        // trying to reach the device (also when retrying after a loss)
    KTNET_STATUS_CLOSED = 2,            // connection lost or closed; 3 and 4 mean the same
    KTNET_STATUS_CLOSED_BY_DEVICE = 3,
    KTNET_STATUS_NETWORK_ERROR = 4,
    KTNET_STATUS_LOGIN_OK = 101,        // direct login done: KTNetGetDevInfo answers from now on
    KTNET_STATUS_USER_LOGINED = 102,
    KTNET_STATUS_USER_OR_PASSWORD_ERROR = 103,
    KTNET_STATUS_USER_OR_PASSWORD_ERROR_2 = 104,
    KTNET_STATUS_NO_RIGHT = 106,
    KTNET_STATUS_IP_FILTER = 107,
    KTNET_STATUS_MAX_USER = 108,
    KTNET_STATUS_USER_DISABLED = 110,
    KTNET_STATUS_FORCE_CHANGE_PASSWORD = 111,
    KTNET_STATUS_FORCE_CLOSE_BROWSER = 112,
    KTNET_STATUS_FORBIDDEN_IP = 113,
    KTNET_STATUS_P2P_MODE = 121,        // with a ConnectionStatusRecord
    KTNET_STATUS_RELAY_MODE = 122,      // with a ConnectionStatusRecord
    KTNET_STATUS_LAN_MODE = 127,        // with a ConnectionStatusRecord
    KTNET_STATUS_HTTP_LOGIN_OK = 151,   // login with an HTTP session done (EnableHttpCheck set): KTNetGetDevInfo
                                        // and KTNetGetHttpDevInfo answer; the texts carry the device's
                                        // information and channel list as JSON
    KTNET_STATUS_HTTP_LOGIN_OK_2 = 152,
    KTNET_STATUS_LOGIN_FAILED_OR_BLOCK = 153,
    KTNET_STATUS_FIRST_LOGIN = 154,
    KTNET_STATUS_ILLEGAL_PARAM = 155,
    KTNET_STATUS_MODE_CLEARED = 156,
    KTNET_STATUS_MODE_CLEARED_2 = 157
};

// Library set-up and release; called once each by the program.
KTNET_API int32_t KTNetInit(void);
KTNET_API int32_t KTNetRelease(void);

// P2P set-up, before the first login. 0 is success.
KTNET_API int32_t KTNetInitBrand001P2PPath(const char *directory);
KTNET_API int32_t KTNetInitP2PServerInfo(const P2PServerRecord *servers);

// Starts a login and returns its handle, 0 when refused. An address type
// (P2PType 0 "ip", 23 "ddns") reaches Address:MediaPort; any other type is a
// P2P id reached through the P2P companion's relay for it, on 127.0.0.1 at
// MediaPort (no port: refused). The outcome arrives
// later through the record's status callbacks: "connecting" (0), then 101, or
// 151 when the record's EnableHttpCheck is set and the device's login carries
// an HTTP session, or the device's refusal. When a link is lost the library
// reports a close status (2, 3 or 4), "connecting" again, and a close for
// every attempt that fails, and keeps trying until KTNetConnectionStop; a
// device that answers the login with a status outside this table counts as a
// failed attempt.
KTNET_API KTNetHandle KTNetConnectionStartV1(const ConnectionStartRecord *start);

// Stops a login (synchronous, see above) and sets *handle to 0. 0 is success.
KTNET_API int32_t KTNetConnectionStop(KTNetHandle *handle);

// Drops the current link of a login and reconnects it. 0 is success.
KTNET_API int32_t KTNetResetConnection(KTNetHandle handle);

// Copies the device information of a logged-in login; non-zero is success.
KTNET_API int32_t KTNetGetDevInfo(KTNetHandle handle, DeviceInfoRecord *info);

// Copies the HTTP login information of a login; non-zero is success.
KTNET_API int32_t KTNetGetHttpDevInfo(KTNetHandle handle, HttpDeviceInfoRecord *info);

// Sends a simple command to the device. 0 is success.
KTNET_API int32_t KTNetSimpleCmd(KTNetHandle handle, const SimpleCommandRecord *command);

// Asks the device for a snapshot of a channel, stored at capture->FilePath;
// non-zero is success.
KTNET_API int32_t KTNetCapture(KTNetHandle handle, const CaptureRecord *capture);

// Starts a live preview of a channel of a logged-in login on a connection of
// its own and returns its handle, 0 when the login is unknown or the request
// unusable. The outcome arrives through the record's status callback on the
// session's own thread, never before this call returned: 201, then 202 and
// 209 with the first frame, or 203/208 when refused. Frames reach the frame
// callback on that thread, each starting with a key frame after an open.
// When the device ends the stream 204 follows; with AutoConnect the session
// then opens it again (201 ...) with growing pauses, reporting 203 or 208 for
// each refused attempt, until KTNetStopPreview; without it the session stays
// ended. A device that refuses the session's login itself (credentials,
// rights) ends it with 203 also with AutoConnect: the same credentials again
// would only lock the user out. The device's message texts reach the message
// callback. Retry pauses and time-outs are those of the login.
KTNET_API KTNetHandle KTNetStartPreviewV1(KTNetHandle login, const PreviewStreamRecord *request);

// Stops a live preview of the login and sets *preview to 0. Synchronous like
// KTNetConnectionStop: when it returns no callback of that session runs or is
// still running (called from one of the session's own callbacks, that callback
// is the last). KTNetConnectionStop stops the login's previews first.
// 0 is success, -1 for an unknown preview.
KTNET_API int32_t KTNetStopPreview(KTNetHandle login, KTNetHandle *preview);

// Registers the receiver of the P2P companion process's message texts.
KTNET_API int32_t KTNetRegisterP2PProcessCallback(KTNetP2PProcessCallback callback, void *user);

// Parameter pages, synchronous requests on a login. The copy callbacks run on
// the caller's thread before the query returns, never for more channels than
// the mask names. Results: 0 failure (also a device that does not answer in
// time, a login not logged in, and a call from a callback of the same login,
// whose thread serves the replies), 2 refused for want of rights, any other
// value success. A mask whose size word is not 36 (a page's own record)
// names every channel.
KTNET_API int32_t KTNetQueryParam(KTNetHandle login, const ParamQueryHeader *query);
// The page's default values; third argument 217. 0 failure, else success.
KTNET_API int32_t KTNetQueryDefaultParam(KTNetHandle login, const ParamQueryHeader *query, int32_t kind);
// The same filling the header's buffers: at most channelCount records of
// channelRecordSize each (zero-padded or cut, in the device's order) and
// deviceBufferSize bytes; slots without a record stay as they were. 0 failure
// (a refusal too: nothing was filled), else success.
KTNET_API int32_t KTNetQueryParamEx(KTNetHandle login, const ParamQueryExHeader *query);
KTNET_API int32_t KTNetQueryDefaultParamEx(KTNetHandle login, const ParamQueryExHeader *query, int32_t kind);
// Writes a page's records, stepping through the per-channel records by their
// StructSize (0 failure without sending for a size below 4 or above 1 MiB).
// 0 failure, 2 refused, else success.
KTNET_API int32_t KTNetSetParam(KTNetHandle login, const ParamSetHeader *set);

// Reads a list the device gathers on request: the header's callback runs
// once per item (at most 256, each at the header's record size) before the
// call returns. 0 failure (a refusal too), else success.
KTNET_API int32_t KTNetQueryTemporaryParam(KTNetHandle login, const TemporaryQueryHeader *query);
// The device's whole parameter backup: delivered to the request's callback as
// one block before the call returns. 0 failure, else success.
KTNET_API int32_t KTNetExportBackupNew(KTNetHandle login, const BackupExportRequest *request);
// Sends a block's payload (its payload length, 0 to 393216 bytes) to the
// device, which replaces its parameters with it. 0 failure, else success.
KTNET_API int32_t KTNetRemoteParamImportNew(KTNetHandle login, const ParamBackupBlock *block);

// JSON pages. The query's reply callback has run when it returns (result 0
// when no reply came). The synchronous set returns non-zero when done and
// calls the record's completion before it returns. The asynchronous set
// returns a request handle (0: not started) and completes later, exactly once,
// on the login's thread: with the device's reply, or with a failure when the
// device does not answer in time or the link is lost. KTNetConnectionStop
// drops the sets still open without completing them, so no completion runs
// once it has returned.
KTNET_API int32_t KTNetQueryParamJson(KTNetHandle login, const JsonQueryRecord *query);
// Searches the device's log: the entries of the query's time range and
// types reach the header's callback as one block before the call returns
// (no call when nothing was found). 0 failure, 1 success.
KTNET_API int32_t KTNetQueryLog(KTNetHandle login, const LogQueryHeader *header);
KTNET_API int32_t KTNetSetParamJson(KTNetHandle login, const JsonSetRecord *set);
KTNET_API KTNetHandle KTNetAsyncStartSetParamJson(KTNetHandle login, const JsonSetRecord *set);

// record play
// Starts playing a channel's recordings of a logged-in login on a connection
// of its own (the one a play of the login stopped a moment before leaves,
// when there is one: a seek or speed change costs no new connection and
// login) and returns its handle, 0 when the login is unknown or the
// request unusable. The request's times are sent as texts of the device's
// clock together with its record type, stream type, stream class and the
// speed and seek bytes. The outcome arrives through the record's status
// callback on the session's own thread, never before this call returned: 303,
// then 304, and 324 with the first frame; or 305 (refused, unreachable), 301
// (nothing recorded in the range) or 325 (over the device's playback limit).
// Frames reach the frame callback on that thread, in the device's order,
// starting at the key frame at or before the begin time; a media frame of
// kind "end" follows the last frame of the range and is passed on like the
// others. When the play runs forwards (stream classes other than 20 to 23),
// the pictures stamped before the begin carry the media flag "before begin":
// they are there to be decoded, not shown. The device sends only the frames
// asked for: the session asks for a first batch itself once the play is open,
// KTNetReqRecordData for each further one, and asks again for as many frames
// as came marked "before begin", so that a batch holds pictures to show. A
// frame the frame callback does not take (0) is offered again after a short
// pause, before anything more is read, until it is taken or the play stops.
// A device that ends the play reports its status; a link lost before the end
// frame reports 300. Nothing is opened again by itself.
KTNET_API KTNetHandle KTNetStartRecordPlayEx(KTNetHandle login, const RecordPlayRecord *request);

// Stops a record play and sets *recordPlay to 0. Synchronous like
// KTNetStopPreview: when it returns no callback of that play runs or is still
// running (called from one of the play's own callbacks, that callback is the
// last). Its connection stays open a moment for the login's next record play
// and is closed when none comes. KTNetConnectionStop stops the login's record
// plays first and closes their connections.
// 0 is success, -1 for an unknown record play.
KTNET_API int32_t KTNetStopRecordPlay(KTNetHandle *recordPlay);

// Frames in each batch a record play asks for: about a second of pictures at
// the usual rates.
enum { KTNET_RECORD_FRAMES_PER_REQUEST = 25 };

// Asks the device of a record play for the next batch of frames. Returns at
// once; callable from any thread, also from the play's own callbacks. 0 is
// success, -1 for an unknown record play.
KTNET_API int32_t KTNetReqRecordData(KTNetHandle recordPlay);
// end of record play

// record search and download

// Codes of a download's progress callback.
enum KTNetDownloadCode : int32_t
{
    KTNET_DOWNLOAD_CLOSED = 290,        // ended early: the link was lost, or the device ended or could not
                                        // serve it; the file holds what came, up to its last whole record
    KTNET_DOWNLOAD_DONE = 291,          // the whole range is in the file and the file is closed (percent 100)
    KTNET_DOWNLOAD_NO_FILE = 292,       // the device has nothing recorded there (or refused the download)
    KTNET_DOWNLOAD_STORAGE_ERROR = 294, // the target file could not be written (or reached its size limit);
                                        // it holds what was written, up to its last whole record
    KTNET_DOWNLOAD_PERCENT = 295        // progress: the percent done grew
};

// Record searches of a logged-in login. Each starts a request on the login's
// link and returns its handle at once, 0 when refused (unknown or not
// logged-in login, no record, no result callback, a day search's unknown
// result form, a month outside 1-12). The results arrive later on the
// login's thread, never before the start returned: all the records in one
// result call (the day search's in the form asked), or one result call of
// count 0 when nothing is recorded; a search the device refuses, or that it
// does not answer within the reply time-out, first gives the device's text
// (or the library's) to the error callback, then the empty result call.
KTNET_API KTNetHandle KTNetAsyncQueryRecordFileByDayV1(KTNetHandle login, const RecordSearchDayRecord *request);
KTNET_API KTNetHandle KTNetAsyncQueryRecordFileByMonthV1(KTNetHandle login, const RecordSearchMonthRecord *request);

// Ends a search of the login (before or after its results came).
// Synchronous: when it returns no callback of that search runs or is still
// running (called from one of the search's own callbacks, that callback is the
// last). KTNetConnectionStop stops the login's searches first. 0 is success,
// -1 for an unknown search.
KTNET_API int32_t KTNetAsyncQueryRecordFileStopV1(KTNetHandle login, KTNetHandle search);

// Downloads of a logged-in login, each on a media session of its own: the
// recording goes into a record container (ktrecfile) at the request's path.
// The file is created before the call returns: a path that cannot be written
// gives 0 (as an unknown login or an unusable request does), and nothing is
// ever written elsewhere. Then, on the download's own thread: 295 whenever the
// percent grew, and one end: 291 after the device's last frame once the file
// is complete and closed, 292 when the device has nothing to give, 290 when
// the download ended early, 294 when the file could not be written further.
// The file is always closed cleanly: it plays up to its last whole record.
KTNET_API KTNetHandle KTNetStartDownloadByFile(KTNetHandle login, const DownloadByFileRecord *request);
KTNET_API KTNetHandle KTNetStartDownloadByTime(KTNetHandle login, const DownloadByTimeRecord *request);

// Stops a download and sets *download to 0. Synchronous like
// KTNetConnectionStop: when it returns no callback of that download runs or is
// still running, and its file is closed (it plays up to its last whole
// record). KTNetConnectionStop stops the login's downloads first. 0 is
// success, -1 for an unknown download.
KTNET_API int32_t KTNetStopDownloadFile(KTNetHandle *download);

// PTZ, HTTP client and asynchronous JSON parameters

// Sends a PTZ command with its record to a logged-in login's device and waits
// for its answer (up to the reply time-out): 1 done, 2 refused for want of
// the PTZ right, 0 failure (unknown or not logged-in login, no record, no
// answer, the device failed it).
KTNET_API int32_t KTNetPTZControl(KTNetHandle login, int32_t command, const PtzControlRecord *record);

// Runs one HTTP request (GET, or POST with the record's body) against the URL
// on a thread of its own and returns its handle, 0 when refused (no record,
// no callback, a URL that is not plain "http://" with a host). The response
// callback runs exactly once, on that thread, never before the start
// returned: with {"status": "success" (code 200) or "fail", "http_code",
// "http_body"} when the device answered, {"status": "fail"} when it could
// not be reached or its answer was no HTTP, and an empty text when it did not
// answer within the time-out (ZELVO_KTNET_HTTP_TIMEOUT_MS, read at each start;
// 10 s by default). Bodies are cut at 1 MiB.
KTNET_API KTNetHandle KTNetStartHttpClient(const HttpClientRecord *request);

// Ends an HTTP client and sets *client to 0. Synchronous: when it returns its
// callback does not run and will not run (called from that callback, it
// returns at once). 0 is success, -1 for an unknown client.
KTNET_API int32_t KTNetStopHttpClient(KTNetHandle *client);

// Asynchronous JSON query of a logged-in login: returns the query's id (0:
// not started) and hands the device's reply, or a failure text when the
// device does not answer within the reply time-out or the link is lost, to
// the record's callback exactly once, on the login's thread. A device that
// answers in parts has each part handed over as it comes; the query stays
// open until its last part (or the time-out after a part). The login's stop
// drops the queries still open without calling back.
KTNET_API int32_t KTNetAsyncStartQueryParamJson(KTNetHandle login, const AsyncJsonQueryRecord *query);

// Ends a query of the login. Synchronous: when it returns the query's
// callback does not run and will not run (called from that callback, it
// returns at once). 0 is success, -1 for an unknown or finished query.
KTNET_API int32_t KTNetAsyncStopQueryParamJson(KTNetHandle login, int32_t query);

// Two-way talk
// Status code of a talk (DualtalkRecord::StatusCallback): the device ended it
// or the link to it was lost; nothing more comes from that talk.
enum KTNetDualtalkStatus : int32_t
{
    KTNET_DUALTALK_CLOSED = 350
};

// Starts a talk to a channel of a login's device on a media link of its own
// and returns its handle once the device accepted it; 0 when the login is
// unknown or the device could not be reached or refused. The device's audio
// and texts reach the record's callbacks on the talk's own thread, from
// before this returns until the talk ends.
KTNET_API KTNetHandle KTNetStartDualtalk(KTNetHandle login, const DualtalkRecord *request);

// Stops a talk (synchronous, as every stop) and sets *talk to 0. 0 is
// success, -1 for an unknown talk. The login's stop ends its talks first.
KTNET_API int32_t KTNetStopDualtalk(KTNetHandle *talk);

// Sends one talk audio frame of the play library's microphone (data, length;
// the second length is the same count) to the device. Returns at once when
// the link cannot take it: 0 sent, -1 unknown or ended talk, bad frame or
// no room on the link (the frame is dropped).
KTNET_API int32_t KTNetSendDualtalkData(KTNetHandle talk, const uint8_t *data, uint32_t length, uint32_t length2);

// Firmware from a file and record file conversion

// Sends a firmware file to the device of a logged-in login, on a link of its
// own, and returns the upgrade's handle, 0 when refused (unknown login, no
// record, no file name). The file is read and sent in chunks on the
// upgrade's own thread; the progress callback then gets, never before this
// call returned: 392 when the file cannot be read; 393 or the device's own
// refusal code (395, 397, 398, 399) when the device refuses the file; 396
// once the device has taken the whole file; the device's progress (394 with
// the percent, 402 with a KTNetUpgradeCameraRecord for the cameras the channel
// bits name); and one end: 391 when the device is done (it restarts then), or
// 390 when the link was lost or the device ended the session before.
KTNET_API KTNetHandle KTNetStartRemoteUpgradeEx(KTNetHandle login, const RemoteUpgradeRecord *request);

// Stops an upgrade (an upload under way ends; the device drops what it got)
// and sets *upgrade to 0. Synchronous like KTNetConnectionStop: when it
// returns no callback of that upgrade runs or is still running (called from
// its own callback, that callback is the last). KTNetConnectionStop stops the
// login's upgrades first. 0 is success, -1 for an unknown upgrade.
KTNET_API int32_t KTNetStopRemoteUpgrade(KTNetHandle *upgrade);

// Face alarm reports and face parameters
//
// A face channel of a logged-in login runs on a media link of its own to the
// login's device. The start returns its handle at once (0: unknown login, no
// record, no report or data callback) and opens the channel on the channel's
// thread: status 1 once the device opened it, 2 when it could not be opened
// or was lost; a channel that failed is opened again, pausing longer after
// each failure, until it is stopped. Reports (alarm channel) and messages
// (parameter channel) of the device reach their callback on that thread, in
// the order sent. The stops are synchronous: when they return no callback of
// the channel runs or is still running (called from one of the channel's own
// callbacks, that callback is the last). KTNetConnectionStop stops the
// login's face channels first. Stops set *session to 0 and return 0, or -1
// for an unknown channel.
KTNET_API KTNetHandle KTNetStartAlarmRequestInfo(KTNetHandle login, const AlarmSessionRecord *request);
KTNET_API int32_t KTNetStopAlarmRequestInfo(KTNetHandle *session);
KTNET_API KTNetHandle KTNetStartAlarmParamInfo(KTNetHandle login, const AlarmSessionRecord *request);
KTNET_API int32_t KTNetStopAlarmParamInfo(KTNetHandle *session);
// Sends a JSON text on an open face parameter channel. 0 once it left, -1 for
// an unknown channel, an empty text or a channel not open now (the text is
// then dropped, not kept for later).
KTNET_API int32_t KTNetSendAlarmParamJson(KTNetHandle session, const AlarmParamMessageRecord *message);

// Remote tests
// Remote tests and commands of a logged-in login. The request goes out on the
// login's link with the test type and its parameter record; the device's
// reply record reaches the request's result callback once, on the login's
// thread, never before the start returned. A test the device refuses, does
// not answer within the request's time-out, or whose link is lost ends with
// one call with a null reply. KTNetConnectionStop drops the tests still open
// without a call: once it has returned, no result of that login runs. A
// request without result callback is sent all the same; its reply is dropped.
//
// KTNetRemoteTest returns 1 when the test was sent, 0 when refused (unknown or
// not logged-in login, a parameter record missing or over 1 MiB).
KTNET_API int32_t KTNetRemoteTest(KTNetHandle login, const KTNetRemoteTestRequest *request);
// The same; returns the test's id (positive), 0 when refused.
KTNET_API int32_t KTNetRemoteTestEx(KTNetHandle login, const KTNetRemoteTestRequest *request);
// Sends the request as the stop of the test testId of the same login started
// with KTNetRemoteTestEx: the device ends that test, and the library delivers
// no result of it any more (one being delivered at this moment still ends).
// The stop's own reply reaches the request's result callback as above.
// Returns 1 when the stop was sent, 0 when refused (as above, or a testId
// of 0 or below).
KTNET_API int32_t KTNetRemoteTestStopEx(KTNetHandle login, const KTNetRemoteTestRequest *request, int32_t testId);

// LAN search, network change and tunnels
//
// LAN search, P2P id lookup and network change speak UDP to the discovery
// port. "KTNet.ini" (the file that ZELVO_KTNET_INI names, else the one beside
// the program) sets where they go, one "key=value" a line:
//   search_addr=127.0.0.1     whole-segment searches and network changes go
//                             here; 255.255.255.255 broadcasts them
//   search_port=27709         the devices' discovery port
//   search_time_ms=3000       how long a search listens (200 to 60000)
// Without the file or a key the defaults above hold, so nothing leaves the
// computer unless the file says so. P2P ids are looked up on 127.0.0.1 only.

// Starts a search and returns 1 (0: no record or callback). Each device that
// answers reaches the callback once, on the search's own thread; after the
// search time exactly one null record ends it. Searches run side by side;
// KTNetRelease ends those still running (each with its null record).
KTNET_API int32_t KTNetSearchDev(const LanSearchRecord *search);
// The same asking each address from StartIp to StopIp (at most 4096).
KTNET_API int32_t KTNetSearchDevPoint2Point(const LanSearchRangeRecord *search);

// Sends new network settings to the device of the record's MAC address and
// waits for its answer: non-zero when it took them, 0 when it refused (MAC,
// user or password do not match) or did not answer within the search time.
KTNET_API int32_t KTNetSetNewDevInfoEx(const NewDevInfoRecord *info);

// Opens a tunnel and returns its handle (0: unusable request). On the
// tunnel's own thread, never before this call returned: state 0, then 101
// with a port on 127.0.0.1 whose connections are forwarded to the device, or
// 2 when the device's P2P id is unknown. An address type (0, 23) forwards to
// Address:MediaPort; any other type looks the id up.
KTNET_API KTNetHandle KTNetStartP2PTunnel(const P2PTunnelRecord *tunnel);
// Closes the tunnel and every connection through it, and sets *tunnel to 0.
// Synchronous: when it returns no callback of the tunnel runs or will run
// (called from its own callback, that callback is the last). 0 is success,
// -1 for an unknown tunnel.
KTNET_API int32_t KTNetStopP2PTunnel(KTNetHandle *tunnel);

} // extern "C"
