#pragma once

#include <cstddef>
#include <cstdint>

// Message types of the simulator protocol. A reply has the type of its request
// plus one and carries the request's id.
//
// A connection starts with the device's Challenge; the client answers with
// Login and gets LoginResult. Only a successful LoginResult lets further
// requests through; any other result is followed by the device closing.
namespace devsim {

enum MessageType : std::uint16_t {
    MsgChallenge = 1,      // device -> client, JSON {"challenge": hex, "device": name}
    MsgLogin = 2,          // JSON {"user", "response": hex, "purpose": "login" | "media"}
    MsgLoginResult = 3,    // JSON {"status": LoginStatus, "http": {...} on success, "login_range": {...}}
    MsgLogout = 4,         // client leaves; no reply
    MsgPing = 6,           // keepalive; reply MsgPong
    MsgPong = 7,
    MsgDeviceInfo = 16,    // reply MsgDeviceInfoReply, JSON of the device information fields
    MsgDeviceInfoReply = 17,
    MsgSimpleCommand = 18, // payload: the 24-byte simple command record, then its data block (as long as its
                           // parameter at 16) if it has one; reply JSON {"result": 0, or 1 when refused}
    MsgSimpleCommandReply = 19,
    MsgCapture = 20,       // JSON {"channel": n}; reply: JPEG bytes
    MsgCaptureReply = 21,
    // Parameter pages (payloads in paramwire.h). A query names the page, the
    // channels and the record sizes the client takes; the reply carries the
    // result (ParamResult), the device-level record and the channels' records.
    MsgParamQuery = 22,
    MsgParamQueryReply = 23,
    MsgParamSet = 24,      // the page's records; reply: the result
    MsgParamSetReply = 25,
    // JSON pages: the page and a JSON text; the reply: the result and the
    // device's JSON text. An asynchronous set is answered when the device has
    // applied it.
    MsgJsonQuery = 26,
    MsgJsonQueryReply = 27,
    MsgJsonSet = 28,
    MsgJsonSetReply = 29,
    // Device log search: the 24-byte log query record; the reply: the block
    // of found entries (int32 count, int32 entry size, the entries), empty
    // when none matched; an error frame when the device refuses the search.
    MsgLogQuery = 30,
    MsgLogQueryReply = 31,
    // device -> logged-in client, unasked (request id 0, no reply): a device
    // message, its 16-bit little-endian code followed by the message's bytes
    MsgDeviceMessage = 32,

    // Media sessions: a TCP connection of its own, logged in with purpose
    // "media", that carries one channel's stream.
    MsgMediaOpen = 48,        // JSON {"channel": n (1-based), "stream": 0 main | 1 sub | 2 mobile (sub coding)}
    MsgMediaOpenReply = 49,   // JSON {"status": MediaStatus, "codec", "width", "height"}; refused: {"status", "reason"}
    MsgMediaFrame = 50,       // device -> client, unasked: one media frame (mediaframe.h)
    MsgMediaStatus = 52,      // device -> client, unasked: JSON {"status": MediaStatus, "reason"}
    MsgMediaClose = 54,       // client ends the session; no reply, the device closes

    // Recordings. Times are texts "YYYY-MM-DD HH:MM:SS" of the device's own
    // clock (no time zone), the clock the frames' time stamps use.
    //
    // Searches run on the login connection (request and reply):
    //   MsgRecordSearchDay    {"channel": n (1-based), "type": record-type mask (4294967295 all),
    //                          "begin", "end"}, and for a motion search also "smart": 1 and
    //                          "smart_region": [18 words] (word r row r, bit c column c of the
    //                          picture's 22 x 15 grid): only files with motion in one of those
    //                          cells are found
    //   reply                 {"result": 0, "files": [{"channel", "begin", "end", "type" (one bit),
    //                          "size" (bytes), "record id", "disk event id"}, ...]} oldest first, or
    //                         {"result": -1, "error": text} when the device refuses the search
    //   MsgRecordSearchMonth  {"year", "month", "channels": [n, ...] (1-based)}
    //   reply                 {"result": 0, "days": [d, ...]} (days of the month with recordings
    //                          of any channel asked, ascending), or {"result": -1, "error": text}
    MsgRecordSearchDay = 64,
    MsgRecordSearchDayReply = 65,
    MsgRecordSearchMonth = 66,
    MsgRecordSearchMonthReply = 67,
    // Record play and download run on a media session of their own (login with
    // purpose "media"), one per play or download.
    //   MsgRecordPlayOpen     {"channel", "type" (mask), "begin", "end", "stream" (0 main, 1 sub),
    //                          "class" (stream class), "speed", "seek" (the request's bytes)}
    //   reply                 {"status": RecordStatus, "codec", "width", "height"}
    //   Frames (MsgMediaFrame, time-stamped with recording time) start at the
    //   key frame at or before "begin" and are sent only as the client asks:
    //   MsgRecordDataRequest  {"frames": n} (client -> device, no reply) lets n more frames go.
    //   A MediaEnd frame follows the last frame of the range; MsgMediaStatus
    //   {"status": RecordStatus, "reason"} reports a play the device ends itself.
    //   A MsgRecordPlayOpen on the link of an open record play replaces it (a
    //   seek without a new link): the old play sends nothing after the
    //   request is read; what came before the reply belongs to it.
    //   MsgDownloadOpen       {"channel", "type", "begin", "end", "stream", "record id" (0: by time)}
    //   reply                 {"status": RecordStatus, "size": bytes the range holds}
    //   Frames of the range follow as fast as the link takes them, then a MediaEnd frame.
    MsgRecordPlayOpen = 68,
    MsgRecordPlayOpenReply = 69,
    MsgRecordDataRequest = 70,
    MsgDownloadOpen = 72,
    MsgDownloadOpenReply = 73,

    // PTZ, HTTP client and asynchronous JSON parameters: ids 80 to 95
    // PTZ command: uint32 command code and the 44-byte PTZ record (little-
    // endian); reply: uint32 result, 1 done, 2 the user lacks the PTZ right,
    // 0 failed.
    MsgPtzControl = 80,
    MsgPtzControlReply = 81,

    // Two-way talk: ids 96 to 111
    // A talk runs on a media link of its own (login with purpose "media").
    //   MsgTalkOpen    {"channel": n (1-based), "mode": "half duplex" | "full duplex" | "old mode" |
    //                  "analogue audio"}
    //   reply          {"status": TalkStatus (talkaudioframe.h), "reason" when refused}
    //   MsgTalkAudio   either way, unasked, no reply: talk audio frames (talkaudioframe.h). The
    //                  device answers in the format and sample rate of the client's last frame.
    //   MsgTalkText    device -> client, unasked: a JSON text for the client's user
    //   MsgTalkEnd     device -> client, unasked: {"reason"}; the device closes the link after it
    //   The client ends a talk with MsgMediaClose.
    MsgTalkOpen = 96,
    MsgTalkOpenReply = 97,
    MsgTalkAudio = 98,
    MsgTalkText = 100,
    MsgTalkEnd = 102,

    // Firmware from a file and record file conversion: ids 112 to 127
    // A firmware file goes to the device on a media link of its own:
    //   MsgUpgradeOpen      {"file_type", "size" (bytes), "channels": [n, ...] (from 0), "sleep"}
    //   reply               {"status": 0, "chunk": most bytes a data frame carries}, or
    //                       {"status": code (393 refused, ...), "reason"}, after which the device closes
    //   MsgUpgradeData      binary: the next bytes of the file; no reply
    //   MsgUpgradeEnd       {}: the whole file was sent; reply {"status": 0} when the device takes
    //                       it, else {"status": code, "reason"} and the device closes
    //   MsgUpgradeProgress  device -> client, unasked: {"code", "value"}, or for a camera behind a
    //                       recorder {"code": 402, "channel", "state", "percent"}; the codes are the
    //                       network library's (KTNetUpgradeCode); after 391 the device restarts
    MsgUpgradeOpen = 112,
    MsgUpgradeOpenReply = 113,
    MsgUpgradeData = 114,
    MsgUpgradeEnd = 116,
    MsgUpgradeEndReply = 117,
    MsgUpgradeProgress = 118,

    // Face alarm reports and face parameters: ids 128 to 143
    // Each face channel runs on a media link of its own (login with purpose
    // "media"); the link stays open until the client closes it
    // (MsgMediaClose) and is kept alive by MsgPing.
    //   MsgFaceReportOpen     {} ; reply {"status": 1 opened | 2 refused, "reason"} (facewire.h)
    //   MsgFaceReport         device -> client, unasked: a 2-byte head (report kind, version)
    //                         followed by the report's bytes
    //   MsgFaceParamOpen      {} ; reply as MsgFaceReportOpen's
    //   MsgFaceParamJson      client -> device: a JSON text (no reply of its own)
    //   MsgFaceParamData      device -> client: the device's answer, bytes as they are
    MsgFaceReportOpen = 128,
    MsgFaceReportOpenReply = 129,
    MsgFaceReport = 130,
    MsgFaceParamOpen = 132,
    MsgFaceParamOpenReply = 133,
    MsgFaceParamJson = 134,
    MsgFaceParamData = 136,

    // Remote tests: ids 144 to 159
    // Remote tests and commands run on the login connection (remotetestwire.h):
    //   MsgRemoteTest       the test type, the test it stops (0: none), its
    //                       time-out and the test's parameter record
    //   MsgRemoteTestReply  the device's reply record (raw bytes), or an error
    //                       when the device refuses the test; a test the
    //                       device never answers gets no reply at all
    MsgRemoteTest = 144,
    MsgRemoteTestReply = 145,

    // LAN search, network change and tunnels: ids 160 to 175
    // UDP datagrams on the discovery port, one frame each, JSON payloads.
    // A reply carries its request's id.
    MsgLanSearch = 160,            // {"oem": n} -> one MsgLanFound per device
    MsgLanFound = 161,             // {"ip", "netmask", ..., "mac addr", "p2p id", ...}
    MsgLanModify = 162,            // {"mac addr", "user", "password", "change ip", ...}
    MsgLanModifyReply = 163,       // {"result": 0 done, -1 refused}
    MsgLanLookup = 164,            // {"p2p id"} -> MsgLanLocated
    MsgLanLocated = 165,           // {"found": bool, "ip", "port"}
    // The device's whole parameter backup (payloads in paramwire.h): an export
    // has no payload and is answered a ParamRecordsMessage (head: the result,
    // device record: the backup); an import sends one (head 0, device record:
    // the backup) and is answered the result.
    MsgBackupExport = 166,
    MsgBackupExportReply = 167,
    MsgBackupImport = 168,
    MsgBackupImportReply = 169,
};

// What a record play or download reports; the network library passes these on.
enum RecordStatus : int {
    RecordClosed = 300,         // the session was closed
    RecordNoData = 301,         // nothing recorded in the range
    RecordStarted = 303,
    RecordOpened = 304,         // the play or download opens; frames follow
    RecordFailed = 305,         // refused or could not be served
    RecordDevicePlayback = 306, // the device's own playback took the play over
    RecordDiskFormat = 307,     // a disk is being formatted
    RecordNoBandwidth = 308,    // not enough bandwidth for the play
    RecordNoAuthority = 310,    // the user may no longer play the channel
    RecordDiskChange = 311,     // the device's disks were changed
    RecordFirstFrame = 324,
    RecordOverLimit = 325       // the device serves no more record plays
};

// What a media session reports; the network library passes these codes on.
enum MediaStatus : int {
    MediaAccepted = 202,      // the stream opens; frames follow
    MediaRefused = 203,       // no such channel or stream, or the channel has lost its video
    MediaEndedByDevice = 204, // the device ended the stream (video loss, shutdown)
    MediaOverLimit = 208      // the device serves no more media sessions
};

// Results of a parameter request, as the network library passes them on.
enum ParamResult : std::uint32_t {
    ParamFailed = 0,
    ParamDone = 1,
    ParamRefused = 2      // the user lacks the right
};

// Bytes of the code in front of a device message.
constexpr std::size_t kDeviceMessageCodeSize = 2;

// Results of a login, as the network library reports them to its user.
enum LoginStatus : int {
    LoginOk = 101,
    LoginBadUserOrPassword = 103,
    LoginNoRight = 106,
    LoginDeviceBusy = 108,
    LoginUserLocked = 110,
    LoginForbiddenIp = 113, // the device locks logins after wrong passwords: {"loginlimitcount", "times" (seconds left)}
    LoginBlocked = 153,   // the device blocks logins for now; the client waits to be told to try again
    LoginFirstPassword = 154 // right password of a device without its own one yet: served on, it asks for one
};

constexpr std::uint16_t replyTypeOf(std::uint16_t requestType) { return std::uint16_t(requestType + 1); }

// The type of the error reply to a request the device does not serve: its
// reply type, except for the last type, whose reply type would wrap to the
// forbidden type 0.
constexpr std::uint16_t errorReplyTypeOf(std::uint16_t requestType)
{
    return requestType == 0xffff ? requestType : replyTypeOf(requestType);
}

} // namespace devsim
