#pragma once

// An in-process stand-in for the network library, for unit tests of the
// wrapper. The test executable defines the library's functions itself, and the
// dynamic linker binds the client library's calls to these definitions ahead
// of the real library's. Results are scripted; callbacks are delivered on the
// fake's own thread; every call is recorded with a copy of its record bytes.

#include <ktnet/ktnet_records.h>

#include <cstddef>

#include <QByteArray>
#include <QByteArrayList>
#include <QVector>

namespace fakektnet {

struct Call
{
    QByteArray function;
    KTNetHandle handle = 0;
    QByteArray record;          // copy of the record passed by pointer
    QByteArrayList texts;       // texts the record pointed to (login: address, user, password, ddns)
    int64_t value = 0;
    // Parameter calls: a query's ChannelMask (when it named one); a set's
    // device record (empty when none) followed by each channel record, each
    // as long as its StructSize says.
    QByteArrayList records;
};

// A call as the fakes record it: the record's bytes copied when there is one.
inline Call makeCall(const char *function, KTNetHandle handle, const void *record, std::size_t size,
                     int64_t value = 0, const QByteArrayList &texts = {})
{
    Call call;
    call.function = function;
    call.handle = handle;
    if (record)
        call.record = QByteArray(static_cast<const char *>(record), int(size));
    call.value = value;
    call.texts = texts;
    return call;
}

// Forgets the calls and the scripted results; the next login gets handle 1.
void reset();

QVector<Call> calls();
QVector<Call> callsOf(const char *function);
QByteArrayList functionNames();

// Scripted results.
void setStartResult(KTNetHandle handle);
void setDevInfo(int32_t result, const QByteArray &record);
void setHttpDevInfo(int32_t result, const QByteArray &record);
void setCaptureResult(int32_t result);

// The last ConnectionStartRecord (its text pointers are not valid any more).
ConnectionStartRecord lastStart();
bool loginStopped();

// Deliver a callback of the last login on the fake's thread and wait for it
// to return. Callbacks of a stopped login are dropped, as the library does.
void deliverStatus(int32_t status, const char *deviceInfo = nullptr, const char *channelInfo = nullptr);
void deliverStatusRecord(int32_t status, const ConnectionStatusRecord *record);
void deliverAlarm(uint16_t code, const QByteArray &data);

// The same without waiting; waitIdle waits for every posted delivery.
void postStatus(int32_t status);
void waitIdle();

// Live previews. Each KTNetStartPreviewV1 is recorded with its record bytes,
// the login as handle and the preview handle returned as value. Handles count
// from 1001 unless scripted; KTNetStopPreview and the login's stop end a
// preview, synchronously, like the library.
void setPreviewStartResult(KTNetHandle preview); // the next start returns this (0: refused)
PreviewStreamRecord lastPreview();
KTNetHandle lastPreviewHandle();
bool previewStopped(KTNetHandle preview);

// Deliver a callback of a preview (0: the last one) on the fake's thread and
// wait for it to return; dropped once the preview is stopped.
void deliverPreviewStatus(int32_t code, KTNetHandle preview = 0);
void deliverPreviewFrame(const QByteArray &frame, KTNetHandle preview = 0);
void deliverPreviewMessage(const char *text, KTNetHandle preview = 0);
// The same without waiting.
void postPreviewStatus(int32_t code, KTNetHandle preview = 0);
void postPreviewFrame(const QByteArray &frame, KTNetHandle preview = 0);

// Parameter pages, scripted per parameter id, for every login (login 0) or
// for one login. Queries record the header (value: the parameter id) and
// call back on the caller's thread before returning, each record cut or
// zero-padded to the header's size, channel c only when the mask names it.
struct ParamScript
{
    int32_t result = 1;                 // KTNetQueryParam and KTNetQueryParamEx
    int32_t defaultResult = 1;          // the default-value queries
    QByteArray deviceRecord;            // none when empty
    QByteArrayList channelRecords;      // channel c's record at position c (empty: none)
    QByteArray defaultDeviceRecord;     // the default-value queries; empty: deviceRecord
    QByteArrayList defaultChannelRecords; // empty: channelRecords
    int32_t setResult = 1;              // KTNetSetParam
};
void setParamScript(int32_t paramId, const ParamScript &script, KTNetHandle login = 0);

// JSON pages. The query calls its reply callback with `reply` unless
// withReply is false, then returns `result`. The synchronous set calls the
// completion with (0, doneReply, result) before it returns. The
// asynchronous start returns the scripted handle (0: not started; by default
// 501, 502 ...) and keeps the request until deliverJsonDone or the login's
// stop, which drops it without a completion.
void setJsonQueryReply(const QByteArray &reply, int32_t result = 1, bool withReply = true);
void setJsonSetResult(int32_t result, const QByteArray &doneReply = "{}");
void setJsonAsyncStartResult(KTNetHandle request);
// Completes a pending asynchronous set (0: the last started) on the fake's
// thread and waits for it; false when no such request is pending.
bool deliverJsonDone(const QByteArray &reply, int32_t result = 1, KTNetHandle request = 0);
QVector<KTNetHandle> pendingJsonSets();

// record searches and downloads. Each KTNetAsyncQueryRecordFileByDayV1 and
// ...ByMonthV1 is recorded with its record bytes, the login as handle and the
// search handle returned as value; KTNetStartDownloadByFile and ...ByTime
// likewise with the download handle, and the target path (by file: the text
// the record points to) and, by file, the device file record it points to in
// `texts`. Handles count from 2001 (searches) and 3001 (downloads) unless
// scripted; the stops and the login's stop end them synchronously, and
// callbacks of a stopped one are dropped.
void resetRecordSessions();                       // also done by reset()
void setSearchStartResult(KTNetHandle search);     // the next start returns this (0: refused)
void setDownloadStartResult(KTNetHandle download); // the next start returns this (0: refused)
KTNetHandle lastSearchHandle();
KTNetHandle lastDownloadHandle();
bool searchStopped(KTNetHandle search);
bool downloadStopped(KTNetHandle download);

// Deliver a result of a search (0: the last one) on the fake's thread and
// wait for it to return: `count` records of the day search's form (or day
// records of a month search) in `records`, handed over as they are (an empty
// array: a null pointer); or the error callback with a text (null: none).
void deliverDayResult(const QByteArray &records, uint32_t count, KTNetHandle search = 0);
void deliverMonthResult(const QByteArray &records, uint32_t count, KTNetHandle search = 0);
void deliverSearchError(const char *text, KTNetHandle search = 0);
// The same without waiting.
void postDayResult(const QByteArray &records, uint32_t count, KTNetHandle search = 0);

// The next search start (day or month) answers before it returns, as a
// library whose reply overtakes its own start call: on the fake's thread the
// error callback with the text (when not null), then an empty result. The
// start waits for that delivery to end, but no longer than a moment when the
// caller holds it back until the start has returned.
void answerNextSearchDuringStart(const char *errorText);
// The next download start reports progress (code, percent) the same way.
void reportNextDownloadDuringStart(int32_t code, int32_t percent);

// Deliver a download's progress callback (code, percent) or text callback
// (0: the last download) on the fake's thread and wait for it; the post forms
// do not wait.
void deliverDownloadProgress(int32_t code, int32_t percent, KTNetHandle download = 0);
void deliverDownloadText(const char *text, KTNetHandle download = 0);
void postDownloadProgress(int32_t code, int32_t percent, KTNetHandle download = 0);
void postDownloadText(const char *text, KTNetHandle download = 0);

// record plays
// Each KTNetStartRecordPlayEx is recorded with its 80 record bytes, the login
// as handle and the record-play handle returned as value. Handles count from
// 2001 unless scripted. KTNetStopRecordPlay (value: the handle stopped) and
// the login's stop end a record play synchronously, like the library;
// KTNetReqRecordData is recorded with the record play as handle.
void setRecordPlayStartResult(KTNetHandle recordPlay); // the next start returns this (0: refused)
RecordPlayRecord lastRecordPlay();
KTNetHandle lastRecordPlayHandle();
bool recordPlayStopped(KTNetHandle recordPlay);
// Record plays started and not stopped.
QVector<KTNetHandle> openRecordPlays();

// Deliver a callback of a record play (0: the last one) on the fake's thread
// and wait for it to return; dropped once the record play is stopped.
// deliverRecordPlayFrame answers what the frame callback returned, -1 when
// the frame was dropped.
void deliverRecordPlayStatus(int32_t code, KTNetHandle recordPlay = 0);
int32_t deliverRecordPlayFrame(const QByteArray &frame, KTNetHandle recordPlay = 0);
void deliverRecordPlayText(const char *text, KTNetHandle recordPlay = 0);
// The same without waiting.
void postRecordPlayStatus(int32_t code, KTNetHandle recordPlay = 0);
void postRecordPlayFrame(const QByteArray &frame, KTNetHandle recordPlay = 0);
// end of record plays

// PTZ commands, HTTP clients and asynchronous JSON queries
// (tests/support/fakektnetptz.cpp). Their calls are kept apart from the
// others: ptzCalls() lists KTNetPTZControl (value: the command code, record:
// its 44 bytes), KTNetStartHttpClient (record: its 296 bytes, texts: the URL
// and the body, or nothing for a null body; value: the handle returned),
// KTNetStopHttpClient (value: the handle), KTNetAsyncStartQueryParamJson
// (record: its 296 bytes, texts: the JSON text; value: the id returned) and
// KTNetAsyncStopQueryParamJson (value: the id). resetPtz() forgets them and
// the scripts; open clients and queries are stopped first.
void resetPtz();
QVector<Call> ptzCalls();
QVector<Call> ptzCallsOf(const char *function);
// The results of the next PTZ commands, in order; then 1.
void setPtzResults(const QVector<int32_t> &results);
// The next HTTP start returns this (0: refused); handles count from 4001.
void setHttpStartResult(KTNetHandle client);
KTNetHandle lastHttpClient();
bool httpClientStopped(KTNetHandle client);
// Hands the response record of a client (0: the last one) with text (null: a
// null text) to its callback on the fake's thread and waits for it; dropped
// once the client is stopped. The post form does not wait.
void deliverHttpResponse(const char *text, int32_t httpCode = 200, KTNetHandle client = 0);
void postHttpResponse(const char *text, int32_t httpCode = 200, KTNetHandle client = 0);
// The next query start returns this (0: not started); ids count from 6001.
void setAsyncQueryStartResult(int32_t query);
int32_t lastAsyncQuery();
bool asyncQueryStopped(int32_t query);
// Hands a reply to a query's callback (0: the last one) on the fake's thread
// and waits for it; false when the query is stopped or unknown.
bool deliverAsyncQueryReply(const char *reply, int32_t query = 0);
void waitPtzIdle();

// Talks, kept apart from the other calls: talkCalls() holds each
// KTNetStartDualtalk with its 72 record bytes, the login as handle and the
// talk handle returned as value; KTNetSendDualtalkData with the talk as
// handle, the bytes as record and the second length as value;
// KTNetStopDualtalk with the handle stopped as value. Handles count from 4001
// unless scripted. A stop ends a talk synchronously (it waits for a running
// callback) and callbacks of a stopped talk are dropped, as the library does.
// reset() leaves talks alone: a test of talks calls resetTalks() as well.
void resetTalks();
QVector<Call> talkCalls();
void setTalkStartResult(KTNetHandle talk); // the next start returns this (0: refused)
KTNetHandle lastTalkHandle();
DualtalkRecord lastTalk();
bool talkStopped(KTNetHandle talk);
// Deliver a callback of a talk (0: the last one) on the fake's thread and
// wait for it to return.
void deliverTalkStatus(int32_t code, KTNetHandle talk = 0);
void deliverTalkAudio(const QByteArray &frame, KTNetHandle talk = 0);
void deliverTalkText(const char *text, KTNetHandle talk = 0);
// The next start hands this frame to the audio callback on the fake's thread
// before it returns, as a device that speaks first.
void deliverAudioDuringNextStart(const QByteArray &frame);

// Firmware upgrades (fakektupgrade.cpp). Each KTNetStartRemoteUpgradeEx is
// recorded here, not among calls(), with its 104 record bytes and the file
// name the record points to; handles count from 4001 unless scripted.
// KTNetStopRemoteUpgrade ends one synchronously, like the library, and the
// callbacks of a stopped one are dropped.
struct UpgradeStart
{
    KTNetHandle login = 0;
    KTNetHandle handle = 0;     // what the start returned
    QByteArray record;
    QByteArray fileName;
};
void resetUpgrades();
void setUpgradeStartResult(KTNetHandle upgrade); // the next start returns this (0: refused)
QVector<UpgradeStart> upgradeStarts();
bool upgradeStopped(KTNetHandle upgrade);
// Deliver the progress callback of an upgrade (0: the last one) on the
// fake's thread and wait for it; the camera form passes the address of a
// KTNetUpgradeCameraRecord with code 402. The post form does not wait.
void deliverUpgradeProgress(int32_t code, int64_t value, KTNetHandle upgrade = 0);
void deliverUpgradeCamera(int32_t channel, uint8_t state, int8_t percent, KTNetHandle upgrade = 0);
void postUpgradeProgress(int32_t code, int64_t value, KTNetHandle upgrade = 0);
void waitUpgradeDeliveries();

// Face channels (fakektnetface.cpp), kept apart from the calls above.
// KTNetStartAlarmRequestInfo and KTNetStartAlarmParamInfo are recorded with
// their record bytes, the login as handle and the channel handle returned as
// value; their stops with the handle stopped as value; KTNetSendAlarmParamJson
// with its record bytes, the channel as handle and the text in `texts`.
// Handles count from 4001 unless scripted. The stops end a channel
// synchronously, like the library, and callbacks of a stopped one are dropped.
void resetFaceChannels();
QVector<Call> faceCalls();
void setFaceChannelStartResult(KTNetHandle channel); // the next start returns this (0: refused)
// Runs inside every face channel start, on the starting thread, before the
// start returns, with user (null: none).
void setFaceChannelStartHook(void (*hook)(void *user), void *user);
KTNetHandle lastFaceChannelHandle();
bool faceChannelStopped(KTNetHandle channel);
// Deliver a callback of a face channel (0: the last one) on the fake's thread
// and wait for it to return: a report with its 2-byte head, a parameter
// message, a status code.
void deliverFaceReport(const QByteArray &data, uint8_t kind, uint8_t version, KTNetHandle channel = 0);
void deliverFaceParamData(const QByteArray &data, KTNetHandle channel = 0);
void deliverFaceStatus(int32_t code, KTNetHandle channel = 0);
// The same without waiting; waitFaceIdle waits for every posted delivery.
void postFaceReport(const QByteArray &data, uint8_t kind, uint8_t version, KTNetHandle channel = 0);
void waitFaceIdle();

// Remote tests (fakeremotetest.cpp). KTNetRemoteTest, KTNetRemoteTestEx and
// KTNetRemoteTestStopEx are recorded in remoteTestCalls() with the 48 bytes
// of their request, the parameter record it points to, the login and the
// stopped test's id. Results are scripted: the next call returns the
// scripted value once, else 1 (the Ex start: test ids 4001, 4002 ...).
// Results are delivered on the fake's own thread; a login that was stopped
// (loginStopped()) gets none, as the library drops its tests at the stop.
struct RemoteTestCall
{
    QByteArray function;
    KTNetHandle login = 0;
    KTNetRemoteTestRequest request{};
    QByteArray param;
    int32_t stoppedTest = 0;
};
void resetRemoteTests();
QVector<RemoteTestCall> remoteTestCalls();
void setRemoteTestResult(int32_t result);
// Delivers a reply (null: a test that ended without one) to the callback of
// the last call that registered one, and waits for it; false when there is
// no such call or its login was stopped. result: what the callback answered.
bool deliverRemoteTestReply(const QByteArray &reply, bool nullReply = false, int32_t *result = nullptr);
// The same without waiting for the callback.
bool postRemoteTestReply(const QByteArray &reply);

// LAN searches, network changes and P2P tunnels, kept apart from the calls
// above: lanCalls() lists them, each with its record bytes (a tunnel's texts:
// the address and the DDNS server, "(null)" for a null pointer; value: the
// handle returned). resetLan() forgets them and the scripts.
void resetLan();
QVector<Call> lanCalls();
void setLanSearchResult(int32_t result);       // KTNetSearchDev and ...Point2Point; default 1
void setNewDevInfoResult(int32_t result);      // KTNetSetNewDevInfoEx; default 1
// Delivers a device record (its bytes as given; empty: a null record, the
// end) to the last search's callback on the fake's thread and waits; returns
// what the callback returned, -1 when no search is known.
int32_t deliverLanSearchRecord(const QByteArray &record);
// Tunnels: handles from 4001 unless scripted (0: refused); the stop ends one
// synchronously, and states of a stopped one are dropped.
void setTunnelStartResult(KTNetHandle tunnel);
KTNetHandle lastTunnelHandle();
bool tunnelStopped(KTNetHandle tunnel);
// Delivers a state record (state, port, the tunnel's user) of the last tunnel
// on the fake's thread and waits.
void deliverTunnelState(int32_t state, int32_t port);
// The same without waiting.
void postTunnelState(int32_t state, int32_t port);

} // namespace fakektnet
