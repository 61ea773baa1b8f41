#pragma once

// An in-process stand-in for the play library, for unit tests of the wrapper.
// The test executable defines the library's functions itself (as
// tests/support/fakektnet does for the network library). Results are
// scripted; callbacks are delivered on the fake's own thread; every call is
// recorded with a copy of its record bytes. KTPlaySetMaxHardwareDecodeNumber
// stays with the network library's fake.

#include <ktplay/ktplay_records.h>

#include <cstddef>

#include <QByteArray>
#include <QByteArrayList>
#include <QVector>

namespace fakektplay {

struct Call
{
    QByteArray function;
    KTPlayHandle play = nullptr;
    QByteArray record;          // copy of the record passed by pointer (or by value)
    QByteArrayList texts;       // texts passed (paths, the text drawn, the texts a record points to)
    int64_t value1 = 0;
    int64_t value2 = 0;
    int64_t value3 = 0;
    int64_t value4 = 0;
    double real = 0.0;
};

// A call as the fakes record it: the record's bytes copied when there is one.
inline Call makeCall(const char *function, KTPlayHandle play, const void *record = nullptr, std::size_t size = 0)
{
    Call call;
    call.function = function;
    call.play = play;
    if (record)
        call.record = QByteArray(static_cast<const char *>(record), int(size));
    return call;
}

// Forgets the calls, the instances and the scripted results.
void reset();

QVector<Call> calls();
QVector<Call> callsOf(const char *function);
QByteArrayList functionNames();

// Scripted results. A function's result replaces its default (0, or the new
// handle for KTPlayCreatePlayInstance: setCreateFails makes it answer null).
// A destroyed or unknown instance is refused (-1, or 0 for a picture id), as
// the library does.
void setResult(const char *function, int64_t result);
void setCreateFails(bool fails);
void setPlayedTime(KTPlayTime time);
void setPictureSize(int32_t width, int32_t height);
void setFileTimeRange(KTPlayTime begin, KTPlayTime end);
void setRecordTimes(int64_t first, int64_t last);

// The instances made so far, oldest first, and whether one was destroyed.
QVector<KTPlayHandle> instances();
KTPlayHandle lastInstance();
bool isDestroyed(KTPlayHandle play);
// Frames that KTPlayInputNetFrame took for an instance.
int frameCount(KTPlayHandle play);

// Deliver a callback of an instance on the fake's thread and wait for it to
// return. Callbacks of a stopped or destroyed instance are dropped, as the
// library does.
void deliverMessage(KTPlayHandle play, int32_t code, int64_t value1 = 0, int64_t value2 = 0);
void deliverDraw(KTPlayHandle play);
void deliverZoom(KTPlayHandle play, const KTPlayZoomInfo &zoom);
void deliverPicture(KTPlayHandle play, const QByteArray &jpeg, int64_t timeStamp);

// files and groups
// KTPlayNewOpenPlayFileListExV1 is recorded with the 272-byte list record as
// `record` and a copy of each 1376-byte file record in `texts`; its answer is
// scripted with setResult. KTPlaySetCurPlayedTimeEX records the time and
// KTPlaySeekByKeyFrameIndex the index as value1; both are scripted with
// setResult. KTPlayAddSyncPlayInstance and KTPlayDelSyncPlayInstance record
// the member as value1 and keep each group's member list.
QVector<KTPlayHandle> syncMembers(KTPlayHandle group);

// remote record play
// KTPlaySetPlayMode and KTPlaySetPlayModeEx are recorded with the mode as
// value1 and the flag as value2; KTPlayClearTime with the instance.
// postMessage delivers a message like deliverMessage without waiting.
void postMessage(KTPlayHandle play, int32_t code, int64_t value1 = 0, int64_t value2 = 0);
// Waits for every posted delivery.
void waitIdle();
// end of remote record play

// Talk audio, kept apart from the other calls: talkCalls() holds
// KTPlayRegisterSetDualCallback, KTPlayRegisterSetAudioDbCallback,
// KTPlayStartDualTalk (its 20 record bytes) and KTPlayStopDualTalk, each
// with the instance. A destroyed or unknown instance is refused (-1).
void resetTalk();
QVector<Call> talkCalls();
// The next KTPlayStartDualTalk answers this (default 0).
void setTalkStartResult(int32_t result);
// Call an instance's microphone or level callback on the fake's thread and
// wait for it; dropped when the instance is destroyed or its talk stopped.
void deliverMicrophone(KTPlayHandle play, const QByteArray &data);
void deliverAudioLevels(KTPlayHandle play, int32_t recordDb, int32_t playDb);

// Record file conversions (fakektconvert.cpp). KTPlayConvertFileStart is
// recorded here, not among calls(), with the instance, source and target;
// it answers 0 unless scripted. KTPlayConvertFileStop ends the instance's
// conversion synchronously, and the callbacks of a stopped one are dropped.
struct ConversionStart
{
    KTPlayHandle play = nullptr;
    QByteArray source;
    QByteArray target;
};
void resetConversions();
void setConvertStartResult(int32_t result); // what the following starts answer
QVector<ConversionStart> conversionStarts();
// The instances whose conversion KTPlayConvertFileStop ended, in order.
QVector<KTPlayHandle> conversionStops();
// Deliver the progress callback of play's conversion (null: the last one
// started) on the fake's thread and wait for it; the post form does not wait.
void deliverConvertProgress(int32_t progress, KTPlayHandle play = nullptr);
void postConvertProgress(int32_t progress, KTPlayHandle play = nullptr);
void waitConversionDeliveries();

} // namespace fakektplay
