#pragma once

// An in-process stand-in for the ONVIF library ZUZiredi64, for unit tests of
// the ONVIF adapter. The test executable defines the library's functions
// itself (as tests/support/fakektnet does), so its definitions take
// precedence over the library's. Results are scripted; callbacks are
// delivered on the fake's own thread; every call is recorded. Stops are
// synchronous as the library's: once KTOnvifConnectionStop,
// KTOnvifStopPreview or KTOnvifSearchDevStop returned, nothing of what it
// stopped calls back, and a search stop delivers the search's null result
// (once) before it returns.

#include <zuziredi.h>

#include <QByteArray>
#include <QByteArrayList>
#include <QVector>

#include <functional>

namespace fakezuziredi {

struct Call
{
    QByteArray function;
    QVector<int64_t> values;    // integer arguments, in order (handles first)
    QByteArrayList texts;       // texts the record points to, copied during the call
    QByteArray record;          // copy of the record passed by pointer
};

// Forgets the calls, the scripts and every connection, preview and search.
void reset();

QVector<Call> calls();
QVector<Call> callsOf(const char *function);
QByteArrayList functionNames();

// A function's scripted answer in place of its default: handles from a
// count (> 0); KTOnvifGetServices, KTOnvifPTZControl and KTOnvifAsyncCapture
// succeed; the query and set calls answer 1 for the parameter ids the
// library serves that way and 0 for any other.
void setResult(const char *function, int64_t result);

// The device information KTOnvifGetDevInfo copies (1232 bytes); none at
// first, when it answers false.
void setDeviceInfo(const QByteArray &record);
// What KTOnvifGetServices fills.
void setServices(bool firmwareUpgrade, bool osd);
// The record a query of the parameter id hands out on the connection (0:
// on every connection): KTOnvifQueryParam delivers it to the request's
// callback on the fake's thread, KTOnvifQueryParamEx copies it into the
// request's result (cut to the record's size).
void setParamRecord(int32_t paramId, const QByteArray &record, uint64_t connection = 0);
// KTOnvifQueryParam holds its reply until this many queries are inside it
// (0: never holds).
void setQueryMeeting(int queries);
// KTOnvifConnectionStart reports this status (-1: none) from the fake's
// thread before it returns, as a quick login may: it returns once the
// delivery has begun, without waiting for it to end.
void setStatusDuringStart(int32_t code);

// Connections, previews and searches the adapter started and did not stop.
uint64_t lastConnection();
QVector<uint64_t> liveConnections();
int32_t lastPreview();
QVector<int32_t> livePreviews();
bool searchRunning();

// Callbacks on the fake's thread; the deliver forms wait until the callback
// returned, the post forms do not. A stopped connection, preview or search
// gets nothing.
void deliverStatus(uint64_t connection, int32_t code);
void deliverMessage(uint64_t connection, uint16_t type, const QByteArray &bytes);
void deliverFrame(int32_t preview, const QByteArray &bytes);
void deliverPreviewStatus(int32_t preview, int32_t code);
void deliverSearchResult(const onvif_search_result &result);
// The null result that ends the search.
void deliverSearchEnd();
void postStatus(uint64_t connection, int32_t code);
void postMessage(uint64_t connection, uint16_t type, const QByteArray &bytes);
void postFrame(int32_t preview, const QByteArray &bytes);
void postPreviewStatus(int32_t preview, int32_t code);
// Waits for every posted delivery.
void waitIdle();
// Runs a task on the fake's thread and waits for it.
void runOnFakeThread(const std::function<void()> &task);

} // namespace fakezuziredi
