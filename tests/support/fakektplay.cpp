/*
 * Replaces the play library's C functions for tests: calls are appended to a log, and many results
 * come from values the test has scripted. Creating an instance hands out a made-up handle, under
 * which registered callbacks are stored. The test then raises messages, pictures or draw events
 * through the deliver functions, which run the stored callback on a separate thread and wait for
 * it. Log, scripts, instances and sync groups share one mutex; a second one lets stop and destroy
 * wait for a callback in progress. reset clears the state between tests, except the handle
 * numbering and the groups.
 */
#include "support/fakektplay.h"

#include "support/callbackthread.h"
#include "support/fakecalls.h"

#include <ktplay/ktplay.h>

#include <QHash>
#include <QMap>

#include <cstring>
#include <functional>
#include <mutex>

namespace {

// What one handle has registered, and its state. A delivery copies the whole struct under
// dataMutex and calls out from the copy, so a callback can change the registrations meanwhile; the
// change counts from the next delivery.
struct FakeInstance
{
    KTPlayMessageCallback messageCallback = nullptr;
    void *messageUser = nullptr;
    KTPlayDrawCallback drawCallback = nullptr;
    void *drawUser = nullptr;
    KTPlayZoomCallbackRecord zoom{};
    KTPlayPictureCallbackRecord pictures{};
    // Ends callbacks only; other calls still accept the handle until it is destroyed.
    bool stopped = false;
    // The entry is kept after a destroy, so that frameCount can still read it.
    bool destroyed = false;
    int frames = 0;
};

class FakeKtPlayState : public CallbackThread
{
public:
    // Has to happen in this destructor: the mutexes and the map go before the base class is
    // destroyed, and tasks use them.
    ~FakeKtPlayState() { stop(); }

    // Scripts and records, under dataMutex.
    std::mutex dataMutex;
    QVector<fakektplay::Call> calls;
    // Keyed by function name. An entry is not used up; it applies to later calls until it is
    // replaced or reset.
    QHash<QByteArray, int64_t> results;
    bool createFails = false;
    KTPlayTime playedTime = 0;
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    KTPlayTime fileBegin = 0;
    KTPlayTime fileEnd = 0;
    int64_t recordFirst = 0;
    int64_t recordLast = 0;
    // Counts up by 0x10 from 0x7000 and is not set back by reset; playGroups relies on that.
    uintptr_t nextHandle = 0x7000;
    QMap<KTPlayHandle, FakeInstance> instances;
    QVector<KTPlayHandle> order;

    // Held while a callback runs, so that a stop can wait for it.
    std::mutex deliveryMutex;
};

FakeKtPlayState &playFake()
{
    static FakeKtPlayState state;
    return state;
}

// Takes no lock: the caller holds dataMutex. The reference points into the log, so it must be
// filled in before another call is appended or the lock is released.
fakektplay::Call &recordPlayCall(const char *function, KTPlayHandle play, const void *record = nullptr,
                             std::size_t size = 0)
{
    playFake().calls.append(fakektplay::makeCall(function, play, record, size));
    return playFake().calls.last();
}

int64_t playResult(const char *function, int64_t fallback = 0)
{
    return playFake().results.value(function, fallback);
}

// The live instance of a handle, under dataMutex; null for an unknown or
// destroyed one.
FakeInstance *livePlayInstance(KTPlayHandle play)
{
    auto it = playFake().instances.find(play);
    if (it == playFake().instances.end() || it->destroyed)
        return nullptr;
    return &*it;
}

QByteArray playText(const char *text)
{
    // A null text is logged as an empty one; the two compare equal.
    return text ? QByteArray(text) : QByteArray();
}

// Queues a callback of an instance on the fake's thread; it runs unless the
// instance was stopped by then.
void postToPlay(KTPlayHandle play, const std::function<void(const FakeInstance &)> &callback)
{
    // Captures the handle and the callback by value, because the task can outlive this call.
    playFake().post([=] {
        const std::lock_guard<std::mutex> delivery(playFake().deliveryMutex);
        FakeInstance copy;
        {
            const std::lock_guard<std::mutex> guard(playFake().dataMutex);
            // The lookup happens when the task runs, so a stop or destroy made after posting still
            // prevents the callback.
            FakeInstance *instance = livePlayInstance(play);
            if (!instance || instance->stopped)
                return;
            // Taken under the lock and used without it: a callback may call play functions, and
            // those lock dataMutex.
            copy = *instance;
        }
        callback(copy);
    });
}

// Runs a callback of an instance on the fake's thread unless it was stopped.
void deliverToPlay(KTPlayHandle play, const std::function<void(const FakeInstance &)> &callback)
{
    // Must be called without dataMutex, which the task needs before waitIdle can return.
    postToPlay(play, callback);
    playFake().waitIdle();
}

// Waits for a callback that is running on the fake's thread.
void waitForPlayDelivery()
{
    // Taking the mutex is the wait itself; it protects no data here. A callback that stops its own
    // instance runs on the worker, where the delivery already holds the mutex, and must pass
    // without waiting.
    if (!playFake().onWorker()) {
        const std::lock_guard<std::mutex> delivery(playFake().deliveryMutex);
    }
}

} // namespace

namespace fakektplay {

void reset()
{
    // Comes before the lock, as pending tasks need dataMutex to finish.
    playFake().waitIdle();
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    playFake().calls.clear();
    playFake().results.clear();
    playFake().createFails = false;
    playFake().playedTime = 0;
    playFake().pictureWidth = playFake().pictureHeight = 0;
    playFake().fileBegin = playFake().fileEnd = 0;
    playFake().recordFirst = playFake().recordLast = 0;
    // Handles from before the reset are unknown from here on: isDestroyed is true for them and
    // frameCount gives 0.
    playFake().instances.clear();
    playFake().order.clear();
}

QVector<Call> calls()
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    return playFake().calls;
}

QVector<Call> callsOf(const char *function)
{
    return FakeCalls::of(calls(), function);
}

QByteArrayList functionNames()
{
    return FakeCalls::functionNames(calls());
}

void setResult(const char *function, int64_t result)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    // Affects only functions that ask playResult. After setResult("KTPlayOpenSound", -1),
    // KTPlayOpenSound returns -1 until the next change; KTPlayClearFlag returns 0 whatever is set.
    // Names are not checked, so a misspelt one has no effect.
    playFake().results.insert(function, result);
}

void setCreateFails(bool fails)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    playFake().createFails = fails;
}

void setPlayedTime(KTPlayTime time)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    playFake().playedTime = time;
}

void setPictureSize(int32_t width, int32_t height)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    playFake().pictureWidth = width;
    playFake().pictureHeight = height;
}

void setFileTimeRange(KTPlayTime begin, KTPlayTime end)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    playFake().fileBegin = begin;
    playFake().fileEnd = end;
}

void setRecordTimes(int64_t first, int64_t last)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    // KTPlayStoplocalrecord writes these to its output arguments, for whichever handle it is
    // called with.
    playFake().recordFirst = first;
    playFake().recordLast = last;
}

QVector<KTPlayHandle> instances()
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    return playFake().order;
}

KTPlayHandle lastInstance()
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    // May be an instance already destroyed; null when none was created since the last reset.
    return playFake().order.isEmpty() ? nullptr : playFake().order.last();
}

bool isDestroyed(KTPlayHandle play)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    // True as well for a handle never created, null included.
    return !livePlayInstance(play);
}

int frameCount(KTPlayHandle play)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    // Reads the map directly rather than through livePlayInstance, so the count survives
    // KTPlayDestroyPlayInstance.
    auto it = playFake().instances.find(play);
    return it == playFake().instances.end() ? 0 : it->frames;
}

void deliverMessage(KTPlayHandle play, int32_t code, int64_t value1, int64_t value2)
{
    postMessage(play, code, value1, value2);
    playFake().waitIdle();
}

void deliverDraw(KTPlayHandle play)
{
    deliverToPlay(play, [=](const FakeInstance &instance) {
        if (instance.drawCallback)
            instance.drawCallback(instance.drawUser);
    });
}

void deliverZoom(KTPlayHandle play, const KTPlayZoomInfo &zoom)
{
    // The lambda holds its own copy of zoom, so the pointer given to the callback is valid for the
    // length of the call only.
    deliverToPlay(play, [=](const FakeInstance &instance) {
        if (instance.zoom.Callback)
            instance.zoom.Callback(&zoom, instance.zoom.User);
    });
}

void deliverPicture(KTPlayHandle play, const QByteArray &jpeg, int64_t timeStamp)
{
    // Offers the same bytes to both callbacks. The first gets timeStamp; the second gets
    // SecondValue in its place and is called only if that is not 0: a SecondValue of 5 passes 5,
    // whatever timeStamp is.
    deliverToPlay(play, [=](const FakeInstance &instance) {
        const auto *bytes = reinterpret_cast<const uint8_t *>(jpeg.constData());
        if (instance.pictures.Callback)
            instance.pictures.Callback(bytes, jpeg.size(), timeStamp, instance.pictures.User);
        if (instance.pictures.SecondCallback && instance.pictures.SecondValue != 0)
            instance.pictures.SecondCallback(bytes, jpeg.size(), instance.pictures.SecondValue,
                                             instance.pictures.User);
    });
}

} // namespace fakektplay

extern "C" {

KTPlayHandle KTPlayCreatePlayInstance(int32_t kind)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    // Logged before the failure check, so a refused creation is visible too; it uses up no handle.
    recordPlayCall("KTPlayCreatePlayInstance", nullptr).value1 = kind;
    if (playFake().createFails)
        return nullptr;
    // The number is only a key and points at no memory. The first two creations give 0x7000 and
    // 0x7010.
    auto play = reinterpret_cast<KTPlayHandle>(playFake().nextHandle);
    playFake().nextHandle += 0x10;
    playFake().instances.insert(play, FakeInstance{});
    playFake().order.append(play);
    return play;
}

int32_t KTPlayDestroyPlayInstance(KTPlayHandle play)
{
    {
        const std::lock_guard<std::mutex> guard(playFake().dataMutex);
        recordPlayCall("KTPlayDestroyPlayInstance", play);
        FakeInstance *instance = livePlayInstance(play);
        // A second destroy, or an unknown handle, is logged and returns -1.
        if (!instance)
            return -1;
        // Marked under dataMutex, before the wait: a delivery not yet started then drops out, and
        // the one in progress is waited for.
        instance->stopped = true;
        instance->destroyed = true;
    }
    waitForPlayDelivery();
    return 0;
}

int32_t KTPlaySetPlayWndEx(KTPlayHandle play, uintptr_t window, const KTPlayWndOptions *options)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlaySetPlayWndEx", play, options, sizeof *options).value1 = int64_t(window);
    // The pattern of many calls below: a destroyed or unknown handle gives -1, otherwise the
    // scripted result, which is 0 if none is set. The call is logged either way.
    return livePlayInstance(play) ? int32_t(playResult("KTPlaySetPlayWndEx")) : -1;
}

int32_t KTPlaySetCushionRange(KTPlayHandle play, int32_t minFrames, int32_t maxFrames)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    fakektplay::Call &call = recordPlayCall("KTPlaySetCushionRange", play);
    call.value1 = minFrames;
    call.value2 = maxFrames;
    // Returns 0 even for an unknown handle; the log is the only trace.
    return 0;
}

int32_t KTPlaySetCallbackMessageEx(KTPlayHandle play, KTPlayMessageCallback callback, void *user)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    // The user pointer is logged as a number, so a test can compare it with the object it expects.
    recordPlayCall("KTPlaySetCallbackMessageEx", play).value1 = int64_t(reinterpret_cast<intptr_t>(user));
    // Registering again replaces callback and user together; a null callback turns messages off.
    if (FakeInstance *instance = livePlayInstance(play)) {
        instance->messageCallback = callback;
        instance->messageUser = user;
    }
    return 0;
}

int32_t KTPlayRegisterSdkwrapperDrawCallback(KTPlayHandle play, KTPlayDrawCallback callback, void *user)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayRegisterSdkwrapperDrawCallback", play).value1 = int64_t(reinterpret_cast<intptr_t>(user));
    if (FakeInstance *instance = livePlayInstance(play)) {
        instance->drawCallback = callback;
        instance->drawUser = user;
    }
    return 0;
}

int32_t KTPlaySetZoomCallback(KTPlayHandle play, const KTPlayZoomCallbackRecord *zoom)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlaySetZoomCallback", play, zoom, sizeof *zoom);
    // Copies the record, so the caller's may be temporary; what its User points to must last as
    // long as zooms are delivered.
    if (FakeInstance *instance = livePlayInstance(play))
        instance->zoom = *zoom;
    return 0;
}

int32_t KTPlayRegisterPictureCallback(KTPlayHandle play, const KTPlayPictureCallbackRecord *pictures)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayRegisterPictureCallback", play, pictures, sizeof *pictures);
    if (FakeInstance *instance = livePlayInstance(play))
        instance->pictures = *pictures;
    return 0;
}

int32_t KTPlayRegisterManyCallbacks(KTPlayHandle play, const KTPlayManyCallbacksRecord *callbacks)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    // Logged only. The callbacks in the record are not kept, and no deliver function reaches them.
    recordPlayCall("KTPlayRegisterManyCallbacks", play, callbacks, sizeof *callbacks);
    return 0;
}

int32_t KTPlayStartPlay(KTPlayHandle play)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayStartPlay", play);
    return livePlayInstance(play) ? int32_t(playResult("KTPlayStartPlay")) : -1;
}

int32_t KTPlayStopPlay(KTPlayHandle play)
{
    {
        const std::lock_guard<std::mutex> guard(playFake().dataMutex);
        recordPlayCall("KTPlayStopPlay", play);
        FakeInstance *instance = livePlayInstance(play);
        if (!instance)
            return -1;
        // The instance stays live: later calls with the handle still work, and a second stop
        // returns 0 again.
        instance->stopped = true;
    }
    // dataMutex is released by now, since a callback in progress may need it.
    waitForPlayDelivery();
    return 0;
}

int32_t KTPlayInputNetFrame(KTPlayHandle play, const uint8_t *data, uint32_t length)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayInputNetFrame", play, data, length);
    FakeInstance *instance = livePlayInstance(play);
    if (!instance)
        return -1;
    // Counted before the result is looked up, so a frame refused by script is in frameCount too.
    ++instance->frames;
    return livePlayInstance(play) ? int32_t(playResult("KTPlayInputNetFrame")) : -1;
}

int32_t KTPlayClearFrameBuffer(KTPlayHandle play)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayClearFrameBuffer", play);
    return 0;
}

int32_t KTPlayClearFlagEx(KTPlayHandle play, int32_t flag)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayClearFlagEx", play).value1 = flag;
    return 0;
}

int32_t KTPlayClearFlag(int32_t flag)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayClearFlag", nullptr).value1 = flag;
    return 0;
}

int32_t KTPlayGetPlayPicSize(KTPlayHandle play, int32_t *width, int32_t *height)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayGetPlayPicSize", play);
    // Either output may be null. Both sizes are 0 until setPictureSize, and the same for all
    // handles.
    if (width)
        *width = playFake().pictureWidth;
    if (height)
        *height = playFake().pictureHeight;
    return 0;
}

int32_t KTPlayAdjustViewArea(KTPlayHandle play, int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    fakektplay::Call &call = recordPlayCall("KTPlayAdjustViewArea", play);
    // Follows the parameter order, with right before top: (0, 640, 10, 360) is logged with value2
    // 640 and value3 10.
    call.value1 = left;
    call.value2 = right;
    call.value3 = top;
    call.value4 = bottom;
    return 0;
}

int32_t KTPlayRenderActualProportion(KTPlayHandle play, int32_t proportion)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayRenderActualProportion", play).value1 = proportion;
    return livePlayInstance(play) ? int32_t(playResult("KTPlayRenderActualProportion")) : -1;
}

int32_t KTPlayCapturePicture(KTPlayHandle play, const char *path)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    // No picture is written; the path goes to the log alone.
    recordPlayCall("KTPlayCapturePicture", play).texts << playText(path);
    return livePlayInstance(play) ? int32_t(playResult("KTPlayCapturePicture")) : -1;
}

int32_t KTPlayOpenSound(KTPlayHandle play)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayOpenSound", play);
    return livePlayInstance(play) ? int32_t(playResult("KTPlayOpenSound")) : -1;
}

int32_t KTPlayCloseSound(KTPlayHandle play)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayCloseSound", play);
    return livePlayInstance(play) ? int32_t(playResult("KTPlayCloseSound")) : -1;
}

int32_t KTPlaySetPlayVolume_s(KTPlayHandle play, int32_t volume)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlaySetPlayVolume_s", play).value1 = volume;
    return livePlayInstance(play) ? int32_t(playResult("KTPlaySetPlayVolume_s")) : -1;
}

int32_t KTPlaySetColor(KTPlayHandle play, KTPlayDrawColor colour, const KTPlayDrawShape *shape)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    // The colour is the logged record; the shape's raw bytes follow as a text. No text means that
    // shape was null.
    fakektplay::Call &call = recordPlayCall("KTPlaySetColor", play, &colour, sizeof colour);
    if (shape)
        call.texts << QByteArray(reinterpret_cast<const char *>(shape), int(sizeof *shape));
    return 0;
}

namespace {

int32_t recordPlayShapeCall(const char *function, KTPlayHandle play, const KTPlayDrawShape *shape, int64_t value)
{
    // Takes dataMutex itself, so the drawing functions that use it must not lock first.
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall(function, play, shape, shape ? sizeof *shape : 0).value1 = value;
    return 0;
}

} // namespace

int32_t KTPlayDrawRect(KTPlayHandle play, const KTPlayDrawShape *shape, int32_t lineWidth)
{
    return recordPlayShapeCall("KTPlayDrawRect", play, shape, lineWidth);
}

int32_t KTPlayDrawSolidRect(KTPlayHandle play, const KTPlayDrawShape *shape, int32_t value, float alpha)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    fakektplay::Call &call = recordPlayCall("KTPlayDrawSolidRect", play, shape, shape ? sizeof *shape : 0);
    call.value1 = value;
    // alpha goes into a field of its own, which recordPlayShapeCall does not fill.
    call.real = alpha;
    return 0;
}

int32_t KTPlayDrawLine(KTPlayHandle play, const KTPlayDrawShape *shape, int32_t lineWidth)
{
    return recordPlayShapeCall("KTPlayDrawLine", play, shape, lineWidth);
}

int32_t KTPlayDrawHollowCircle(KTPlayHandle play, const KTPlayDrawShape *shape, int32_t lineWidth)
{
    return recordPlayShapeCall("KTPlayDrawHollowCircle", play, shape, lineWidth);
}

int32_t KTPlayDrawText(KTPlayHandle play, const KTPlayDrawShape *shape, const char *text)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayDrawText", play, shape, shape ? sizeof *shape : 0).texts << playText(text);
    return 0;
}

int32_t KTPlayDrawPicture(KTPlayHandle play, int64_t pictureId, int64_t area, double opacity)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    fakektplay::Call &call = recordPlayCall("KTPlayDrawPicture", play);
    call.value1 = pictureId;
    call.value2 = area;
    call.real = opacity;
    return 0;
}

int64_t KTPlayUploadPictureFromMemory(KTPlayHandle play, const uint8_t *data, int32_t length)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    // A negative length is logged as size 0; converted to std::size_t, -1 would become the largest
    // value of that type.
    recordPlayCall("KTPlayUploadPictureFromMemory", play, data, data && length > 0 ? std::size_t(length) : 0);
    // Returned at full 64-bit width, unlike the results cast to int32_t. It is 0 for a destroyed
    // handle, and also when nothing is scripted.
    return livePlayInstance(play) ? playResult("KTPlayUploadPictureFromMemory") : 0;
}

int32_t KTPlayDeletePicture(KTPlayHandle play, int64_t pictureId)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    // The id is not checked against earlier uploads.
    recordPlayCall("KTPlayDeletePicture", play).value1 = pictureId;
    return 0;
}

int32_t KTPlayFishSetMode(KTPlayHandle play, int32_t mode)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayFishSetMode", play).value1 = mode;
    return livePlayInstance(play) ? int32_t(playResult("KTPlayFishSetMode")) : -1;
}

int32_t KTPlayFishControl(KTPlayHandle play, const KTPlayFishControlRecord *control)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayFishControl", play, control, sizeof *control);
    return 0;
}

int32_t KTPlayStartlocalrecordFileEx(KTPlayHandle play, const KTPlayLocalRecordRequest *request)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    // The texts are the file name, then the picture name, with an empty entry for a null one, so
    // their positions are fixed. request itself must not be null.
    recordPlayCall("KTPlayStartlocalrecordFileEx", play, request, sizeof *request).texts
        << playText(request->FileName) << playText(request->PictureName);
    return livePlayInstance(play) ? int32_t(playResult("KTPlayStartlocalrecordFileEx")) : -1;
}

int32_t KTPlaySwitchRecordFile(KTPlayHandle play, const char *fileName, int32_t value1, int32_t value2)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    fakektplay::Call &call = recordPlayCall("KTPlaySwitchRecordFile", play);
    call.texts << playText(fileName);
    call.value1 = value1;
    call.value2 = value2;
    return livePlayInstance(play) ? int32_t(playResult("KTPlaySwitchRecordFile")) : -1;
}

int32_t KTPlayStoplocalrecord(KTPlayHandle play, int64_t *firstTime, int64_t *lastTime)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayStoplocalrecord", play);
    // The times are written whatever the result, also for a destroyed handle or a scripted
    // failure.
    if (firstTime)
        *firstTime = playFake().recordFirst;
    if (lastTime)
        *lastTime = playFake().recordLast;
    return livePlayInstance(play) ? int32_t(playResult("KTPlayStoplocalrecord")) : -1;
}

KTPlayTime KTPlayGetCurPlayedTime(KTPlayHandle play)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayGetCurPlayedTime", play);
    return playFake().playedTime;
}

int32_t KTPlayOpenPlayFile(KTPlayHandle play, const char *path)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayOpenPlayFile", play).texts << playText(path);
    return livePlayInstance(play) ? int32_t(playResult("KTPlayOpenPlayFile")) : -1;
}

int32_t KTPlayGetPlayFileTimeRange(KTPlayHandle play, KTPlayTime *begin, KTPlayTime *end)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayGetPlayFileTimeRange", play);
    // Both ends are 0 until setFileTimeRange; a null argument is skipped.
    if (begin)
        *begin = playFake().fileBegin;
    if (end)
        *end = playFake().fileEnd;
    return 0;
}

int32_t KTPlayClosePlayFile(KTPlayHandle play)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayClosePlayFile", play);
    return 0;
}

} // extern "C"

// files and groups

namespace {

// Each group's members in the order added, under playFake().dataMutex. Play
// handles are never reused, so a group of an earlier test stays apart.
QMap<KTPlayHandle, QVector<KTPlayHandle>> &playGroups()
{
    // Kept outside FakeKtPlayState, though it needs the same mutex; reset leaves it untouched.
    static QMap<KTPlayHandle, QVector<KTPlayHandle>> groups;
    return groups;
}

} // namespace

namespace fakektplay {

QVector<KTPlayHandle> syncMembers(KTPlayHandle group)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    // A copy; empty for an unknown group, without creating one.
    return playGroups().value(group);
}

} // namespace fakektplay

extern "C" {

int32_t KTPlayNewOpenPlayFileListExV1(KTPlayHandle play, const KTPlayFileListRecord *files)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    fakektplay::Call &call = recordPlayCall("KTPlayNewOpenPlayFileListExV1", play, files,
                                            files ? sizeof *files : 0);
    // One text per file entry, holding the struct's raw bytes: a Count of 3 gives three texts. Any
    // pointers in those bytes still point at the caller's data.
    if (files && files->Files) {
        for (uint32_t i = 0; i < files->Count; ++i)
            call.texts << QByteArray(reinterpret_cast<const char *>(&files->Files[i]), sizeof files->Files[i]);
    }
    return livePlayInstance(play) ? int32_t(playResult("KTPlayNewOpenPlayFileListExV1")) : -1;
}

int32_t KTPlaySetCurPlayedTimeEX(KTPlayHandle play, KTPlayTime time)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    // Only logged; KTPlayGetCurPlayedTime still returns the time from setPlayedTime.
    recordPlayCall("KTPlaySetCurPlayedTimeEX", play).value1 = time;
    return livePlayInstance(play) ? int32_t(playResult("KTPlaySetCurPlayedTimeEX")) : -1;
}

int32_t KTPlaySeekByKeyFrameIndex(KTPlayHandle play, int32_t index)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlaySeekByKeyFrameIndex", play).value1 = index;
    return livePlayInstance(play) ? int32_t(playResult("KTPlaySeekByKeyFrameIndex")) : -1;
}

int32_t KTPlayAddSyncPlayInstance(KTPlayHandle group, KTPlayHandle member)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayAddSyncPlayInstance", group).value1 = int64_t(reinterpret_cast<intptr_t>(member));
    // The group is itself a play handle, so both must be live.
    if (!livePlayInstance(group) || !livePlayInstance(member))
        return -1;
    const int32_t result = int32_t(playResult("KTPlayAddSyncPlayInstance"));
    // Only a result of 0 changes the group. Adding the same member twice then returns 0 both times
    // but lists it once.
    if (result == 0 && !playGroups()[group].contains(member))
        playGroups()[group].append(member);
    return result;
}

int32_t KTPlayDelSyncPlayInstance(KTPlayHandle group, KTPlayHandle member)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayDelSyncPlayInstance", group).value1 = int64_t(reinterpret_cast<intptr_t>(member));
    // Just the group has to be live, so a destroyed member can still be taken out.
    if (!livePlayInstance(group))
        return -1;
    auto it = playGroups().find(group);
    // Removing a member that is not listed returns -1; scripted results are not consulted here.
    if (it == playGroups().end() || !it->removeOne(member))
        return -1;
    return 0;
}

} // extern "C"

// remote record play
namespace fakektplay {

void postMessage(KTPlayHandle play, int32_t code, int64_t value1, int64_t value2)
{
    // Does not wait, so a test can post a message and stop the instance before it arrives;
    // deliverMessage is the waiting form.
    postToPlay(play, [=](const FakeInstance &instance) {
        if (instance.messageCallback)
            instance.messageCallback(code, instance.messageUser, value1, value2);
    });
}

void waitIdle()
{
    playFake().waitIdle();
}

} // namespace fakektplay

namespace {

// The name serves as log entry and script key, so the two mode functions are scripted separately.
int32_t recordPlayModeCall(const char *function, KTPlayHandle play, int32_t mode, int32_t value)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    fakektplay::Call &call = recordPlayCall(function, play);
    call.value1 = mode;
    call.value2 = value;
    return livePlayInstance(play) ? int32_t(playResult(function)) : -1;
}

} // namespace

extern "C" {

int32_t KTPlaySetPlayMode(KTPlayHandle play, int32_t mode, int32_t value)
{
    return recordPlayModeCall("KTPlaySetPlayMode", play, mode, value);
}

int32_t KTPlaySetPlayModeEx(KTPlayHandle play, int32_t mode, int32_t value)
{
    return recordPlayModeCall("KTPlaySetPlayModeEx", play, mode, value);
}

int32_t KTPlayClearTime(KTPlayHandle play)
{
    const std::lock_guard<std::mutex> guard(playFake().dataMutex);
    recordPlayCall("KTPlayClearTime", play);
    // A scripted result is not used here.
    return livePlayInstance(play) ? 0 : -1;
}

} // extern "C"
// end of remote record play
