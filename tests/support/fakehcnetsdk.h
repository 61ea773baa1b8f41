#pragma once

// An in-process stand-in for the Hikvision network and play libraries, for
// unit tests of the Hikvision adapter. The test executable defines the
// libraries' functions itself (as tests/support/fakektnet does), so its
// definitions take precedence over the libraries'. Results are scripted;
// callbacks are delivered on the fake's own thread; every call is recorded.

#include <hcnetsdk/hcnetsdk.h>
#include <playctrl/playctrl.h>

#include <QByteArray>
#include <QByteArrayList>
#include <QVector>

#include <functional>

namespace fakehcnetsdk {

struct Call
{
    QByteArray function;
    QVector<int64_t> values;    // the integer arguments, in order
    QByteArrayList texts;       // the texts passed (paths, file names, XML)
    QByteArray record;          // copy of the record passed by pointer
};

// Forgets the calls and every script.
void reset();

QVector<Call> calls();
QVector<Call> callsOf(const char *function);
QByteArrayList functionNames();

// A function's scripted answer; by default functions succeed (1), handles
// and ports come from a count, FindNextFile answers "no more files", the
// download position is 100 and the played time 0.
void setResult(const char *function, int64_t result);
// Answers taken one per call before the scripted or default answer applies.
void queueResults(const char *function, const QVector<int64_t> &results);
void setLastError(uint32_t error);

// Find records handed out by FindNextFile together with HIK_FIND_FILE,
// before its scripted answer.
void queueFoundFiles(const QVector<HikFindRecord> &records);
// Output copied by GetDeviceConfig for a command (cut to the caller's size).
void setConfigOutput(uint32_t command, const QByteArray &bytes);
// Reply of GetDeviceAbility, copied without a terminating NUL.
void setAbilityReply(const QByteArray &bytes);
// Download positions, one per call; the last one repeats.
void setDownloadPositions(const QVector<int32_t> &positions);
// Time of the picture on screen (GetPlayBackOsdTime, PlayM4_GetSystemTime).
void setPictureTime(const HikTime &time);
// Played milliseconds of PlayM4_GetPlayedTimeEx and length of PlayM4_GetFileTime.
void setPlayedMilliseconds(uint32_t milliseconds);
void setFileMilliseconds(uint32_t milliseconds);
// Files that PlayM4_OpenFile refuses.
void setUnopenableFiles(const QByteArrayList &paths);
// Bytes PlayM4_GetJPEG writes.
void setJpeg(const QByteArray &jpeg);

// The login block of the last NET_DVR_Login_V40.
HikLoginBlock lastLoginBlock();

// Deliver callbacks on the fake's thread and wait until they returned.
// The login result goes to the callback of the last login block.
void deliverLoginResult(int32_t loginId, uint32_t result, const HikDeviceInfo &device, uint32_t lastError = 0);
// A message to the message callback registered last.
void deliverMessage(int32_t command, int32_t loginId, bool loginIdValid, const QByteArray &buffer);
// An exception to the exception callback registered last.
void deliverException(uint32_t type, int32_t loginId, int32_t handle);
// The file-end callback of a play port.
void deliverFileEnd(int32_t port);
// Runs a task on the fake's thread and waits for it.
void runOnFakeThread(const std::function<void()> &task);

} // namespace fakehcnetsdk
