// The play library: play instances by handle, each with its own decode
// thread, painting into the window it is given (see playinstance.h).
#include <ktplay/ktplay.h>
#include <ktplay/ktplay_testprobe.h>
#include <ktplay/ktplay_testtime.h>

#include "fileconversion.h"
#include "overlaypainter.h"
#include "playhandletable.h"
#include "playinstance.h"
#include "playtime.h"
#include "reversegroup.h"
#include "talkaudio.h" // two-way talk

#include <QWidget>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace {

// Init calls still waiting for their KTPlayDeinitPlayLib; the teardown runs when this comes back
// to 0.
std::atomic<int> g_playLibUsers{0};

// The library's playback volume, 0 to 100, which every instance's sound
// follows. The lock also covers creating an instance, so one made while the
// volume changes cannot keep the old value.
std::mutex g_volumeMutex;
// Guarded by g_volumeMutex. KTPlaySetPlayVolume refuses values outside 0 to 100 before storing, so
// what new instances copy from here is in range.
int g_playVolume = 50;

// Looks a handle up for the calls below. The shared pointer keeps the instance alive until the
// call returns, even if another thread destroys the handle meanwhile, so callers should hold it
// rather than a raw pointer. A null handle gives null without asking the table; most calls turn a
// null result into -1 and otherwise pass on the instance's own result.
std::shared_ptr<PlayInstance> findPlay(KTPlayHandle play)
{
    return play ? PlayHandleTable::instance().find(play) : nullptr;
}

// What the fisheye calls handed over, for the tests' probe.
struct FishProbe
{
    // Guards both fields below: the fisheye calls and the test calls may come from different
    // threads.
    std::mutex mutex;
    // Oldest first. KTPlayFishControl holds it to 64 entries, so it stays bounded when no test
    // collects them.
    std::deque<KTPlayFishControlRecord> controls;
    // The mode last asked for on an instance that was found, whatever that instance answered; -1
    // until the first such call.
    int32_t lastMode = -1;
};

// One probe for the whole process, shared by all instances and built on first use; the language
// makes that first construction safe between threads.
FishProbe &fishProbe()
{
    static FishProbe probe;
    return probe;
}

// The overlay of play's draw callback when called from inside it.
OverlayPainter *drawingOverlay(KTPlayHandle play)
{
    // The instance's address serves only as the key that current() compares with an overlay's
    // owner. When no draw callback of this instance runs on the calling thread the result is null,
    // and the drawing calls then do nothing.
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? OverlayPainter::current(instance.get()) : nullptr;
}

} // namespace

extern "C" {

int32_t KTPlayTestUseManualTime(int32_t on)
{
    // The clock changes before the wake-ups, so that a woken instance looks at the new clock. In
    // the other order it could go back to waiting by the old one.
    PlayTime::setManual(on != 0);
    for (const std::shared_ptr<PlayInstance> &instance : PlayHandleTable::instance().all())
        instance->wakeForClock();
    return 0;
}

int32_t KTPlayTestAdvanceTime(int64_t microseconds)
{
    // A refused advance returns -1 and wakes no one; otherwise time moves first and the instances
    // are woken after it, as in KTPlayTestUseManualTime.
    if (!PlayTime::advance(std::chrono::microseconds(microseconds)))
        return -1;
    for (const std::shared_ptr<PlayInstance> &instance : PlayHandleTable::instance().all())
        instance->wakeForClock();
    return 0;
}

int64_t KTPlayTestTakeReversePeakBytes(void)
{
    return ReverseGroup::takePeakHeldBytes();
}

// Copies out the oldest records, up to max, and then forgets the rest, so each call begins a new
// collection. With 10 held and max 4, the four oldest are returned and the other six dropped. A
// null records or a max of 0 returns 0 but still empties the probe.
int32_t KTPlayTestTakeFishControls(KTPlayFishControlRecord *records, int32_t max)
{
    FishProbe &probe = fishProbe();
    std::lock_guard<std::mutex> lock(probe.mutex);
    int32_t copied = 0;
    while (records && copied < max && !probe.controls.empty()) {
        records[copied++] = probe.controls.front();
        probe.controls.pop_front();
    }
    probe.controls.clear();
    return copied;
}

int32_t KTPlayTestLastFishMode(void)
{
    FishProbe &probe = fishProbe();
    std::lock_guard<std::mutex> lock(probe.mutex);
    return probe.lastMode;
}

// -1 stands for an unknown handle and so stays apart from a volume of 0.
int32_t KTPlayTestSoundVolume(KTPlayHandle play)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->volume() : -1;
}

// Searches the instances by window, as the caller has no handle to give; the first match answers.
// Window 0 never matches and gives -1, like a window no instance has.
int64_t KTPlayTestShownPictures(uintptr_t window)
{
    for (const std::shared_ptr<PlayInstance> &instance : PlayHandleTable::instance().all()) {
        if (window != 0 && instance->window() == WId(window))
            return instance->shownPictures();
    }
    return -1;
}

// Each call adds one user and needs its own KTPlayDeinitPlayLib; the arguments do not change what
// happens.
int32_t KTPlayInitPlayLib(int32_t arg1, int32_t arg2, int32_t arg3)
{
    ++g_playLibUsers;
    return 0;
}

// With two users the first call takes the count from 2 to 1 and stops nothing; the second takes it
// to 0 and ends everything. The test for more than 0 comes first, so that a surplus call leaves
// the count alone. The result is 0 in each case.
int32_t KTPlayDeinitPlayLib(void)
{
    if (g_playLibUsers > 0 && --g_playLibUsers == 0) {
        // The last user leaves: no instance may play on into the exit.
        talkaudio::forget(nullptr); // two-way talk: every talk ends first
        // Conversions are known by play handle, so they end before the instances are taken out and
        // stopped.
        fileconversion::stopAll(); // record file conversion
        for (const std::shared_ptr<PlayInstance> &instance : PlayHandleTable::instance().takeAll())
            instance->stop();
    }
    return 0;
}

int32_t KTPlaySetMaxHardwareDecodeNumber(int32_t count)
{
    // No hardware decoder here: the number is accepted and decoding stays in software.
    return count >= 0 ? 0 : -1;
}

// Accepts the kinds from KTPLAY_KIND_LOCAL to KTPLAY_KIND_SYNC_GROUP as one unbroken range; a new
// kind has to lie between these two or the test must change. Other values give a null handle.
KTPlayHandle KTPlayCreatePlayInstance(int32_t kind)
{
    if (kind < KTPLAY_KIND_LOCAL || kind > KTPLAY_KIND_SYNC_GROUP)
        return nullptr;
    const auto instance = std::make_shared<PlayInstance>(kind);
    // Reading the volume and entering the table are one step under the lock. If the volume goes
    // from 50 to 80 before it, the instance copies 80; if after it, KTPlaySetPlayVolume finds the
    // instance in the table and sets 80 there.
    std::lock_guard<std::mutex> lock(g_volumeMutex);
    instance->setVolume(g_playVolume);
    return PlayHandleTable::instance().add(instance);
}

int32_t KTPlayDestroyPlayInstance(KTPlayHandle play)
{
    // Taking the handle out of the table comes first: later calls with it find nothing, and a
    // second destroy returns -1. Calls that found the instance earlier still hold it, so its
    // memory outlasts them even though it is stopped here.
    const std::shared_ptr<PlayInstance> instance = play ? PlayHandleTable::instance().take(play) : nullptr;
    if (!instance)
        return -1;
    talkaudio::forget(play); // two-way talk: its talk ends with it
    fileconversion::stop(play); // a conversion of the instance ends with it
    instance->stop();
    return 0;
}

// The same as KTPlaySetPlayWndEx with null options: hardware decoding is not disabled.
int32_t KTPlaySetPlayWnd(KTPlayHandle play, uintptr_t window)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->setWindow(WId(window), false) : -1;
}

int32_t KTPlaySetPlayWndEx(KTPlayHandle play, uintptr_t window, const KTPlayWndOptions *options)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    if (!instance)
        return -1;
    // Null options are allowed and count as hardware decoding not disabled.
    return instance->setWindow(WId(window), options && options->DisableHardwareDecode != 0);
}

int32_t KTPlaySetCushionRange(KTPlayHandle play, int32_t minFrames, int32_t maxFrames)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->setCushionRange(minFrames, maxFrames) : -1;
}

int32_t KTPlaySetCallbackMessageEx(KTPlayHandle play, KTPlayMessageCallback callback, void *user)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->setMessageCallback(callback, user) : -1;
}

int32_t KTPlayRegisterSdkwrapperDrawCallback(KTPlayHandle play, KTPlayDrawCallback callback, void *user)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->setDrawCallback(callback, user) : -1;
}

int32_t KTPlaySetZoomCallback(KTPlayHandle play, const KTPlayZoomCallbackRecord *zoom)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    // A null record is refused with -1 and never reaches the instance; it is not a way to remove
    // the callback. The picture and many-callbacks calls below keep the same rule.
    return instance && zoom ? instance->setZoomCallback(*zoom) : -1;
}

int32_t KTPlayRegisterPictureCallback(KTPlayHandle play, const KTPlayPictureCallbackRecord *pictures)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance && pictures ? instance->setPictureCallbacks(*pictures) : -1;
}

int32_t KTPlayRegisterManyCallbacks(KTPlayHandle play, const KTPlayManyCallbacksRecord *callbacks)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance && callbacks ? instance->setManyCallbacks(*callbacks) : -1;
}

int32_t KTPlayStartPlay(KTPlayHandle play)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->start() : -1;
}

int32_t KTPlayStopPlay(KTPlayHandle play)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->stop() : -1;
}

int32_t KTPlayInputNetFrame(KTPlayHandle play, const uint8_t *data, uint32_t length)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    // Instances of the talk kind do not queue frames themselves: their data goes to the talk side
    // under the handle, and its result is returned. The instance is looked up first because only
    // it knows its kind.
    if (instance && instance->kind() == KTPLAY_KIND_TALK) // two-way talk: the device's sound
        return talkaudio::input(play, data, length);
    return instance ? instance->inputFrame(data, length) : -1;
}

int32_t KTPlayClearFrameBuffer(KTPlayHandle play)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->clearFrameBuffer() : -1;
}

int32_t KTPlayClearFlagEx(KTPlayHandle play, int32_t flag)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->clearFlag(flag) : -1;
}

int32_t KTPlayClearTime(KTPlayHandle play)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->clearTime() : -1;
}

// Takes no handle, so it clears the decoder failure through a static of PlayInstance rather than
// on one instance. The value of flag makes no difference here; KTPlayClearFlagEx is the call that
// passes it on.
int32_t KTPlayClearFlag(int32_t flag)
{
    PlayInstance::clearDecoderFailure();
    return 0;
}

// There is no error value: an unknown handle reads as time 0.
KTPlayTime KTPlayGetCurPlayedTime(KTPlayHandle play)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->playedTime() : 0;
}

int32_t KTPlayGetPlayPicSize(KTPlayHandle play, int32_t *width, int32_t *height)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->pictureSize(width, height) : -1;
}

int32_t KTPlayAdjustViewArea(KTPlayHandle play, int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->adjustViewArea(left, right, top, bottom) : -1;
}

int32_t KTPlayRenderActualProportion(KTPlayHandle play, int32_t proportion)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->setProportion(proportion) : -1;
}

int32_t KTPlayCapturePicture(KTPlayHandle play, const char *path)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->capturePicture(path) : -1;
}

int32_t KTPlayOpenSound(KTPlayHandle play)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->openSound() : -1;
}

int32_t KTPlayCloseSound(KTPlayHandle play)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->closeSound() : -1;
}

// Changes one instance and leaves g_playVolume alone, so KTPlayGetPlayVolume does not show it, and
// the next KTPlaySetPlayVolume overrides it. The range is not tested here but left to the
// instance.
int32_t KTPlaySetPlayVolume_s(KTPlayHandle play, int32_t volume)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->setVolume(volume) : -1;
}

// The library's volume, which may differ from that of an instance set through
// KTPlaySetPlayVolume_s.
int32_t KTPlayGetPlayVolume(void)
{
    std::lock_guard<std::mutex> lock(g_volumeMutex);
    return g_playVolume;
}

int32_t KTPlaySetPlayVolume(int32_t volume)
{
    // A refused value changes neither the library's volume nor any instance.
    if (volume < 0 || volume > 100)
        return -1;
    // Held until the loop ends, so no instance can be created between storing the value and
    // handing it round. The mutex is not recursive: nothing that setVolume reaches may call back
    // into the functions that lock it.
    std::lock_guard<std::mutex> lock(g_volumeMutex);
    g_playVolume = volume;
    for (const std::shared_ptr<PlayInstance> &instance : PlayHandleTable::instance().all())
        instance->setVolume(volume);
    return 0;
}

// The colour stays with the overlay and serves the shapes drawn after it in the same callback.
// Outside a draw callback the call does nothing and still returns 0.
int32_t KTPlaySetColor(KTPlayHandle play, KTPlayDrawColor colour, const KTPlayDrawShape *shape)
{
    if (OverlayPainter *overlay = drawingOverlay(play))
        overlay->setColour(colour);
    return 0;
}

int32_t KTPlayDrawRect(KTPlayHandle play, const KTPlayDrawShape *shape, int32_t lineWidth)
{
    // A null shape skips the lookup and draws nothing. The drawing calls return 0 whether or not
    // they painted, so a caller cannot learn from the result that it was outside its draw
    // callback.
    OverlayPainter *overlay = shape ? drawingOverlay(play) : nullptr;
    if (overlay)
        overlay->drawRect(*shape, lineWidth);
    return 0;
}

int32_t KTPlayDrawSolidRect(KTPlayHandle play, const KTPlayDrawShape *shape, int32_t value, float alpha)
{
    OverlayPainter *overlay = shape ? drawingOverlay(play) : nullptr;
    // The fill takes the colour set last, and alpha alone decides its opacity; value has no
    // influence.
    if (overlay)
        overlay->drawSolidRect(*shape, alpha);
    return 0;
}

int32_t KTPlayDrawLine(KTPlayHandle play, const KTPlayDrawShape *shape, int32_t lineWidth)
{
    OverlayPainter *overlay = shape ? drawingOverlay(play) : nullptr;
    if (overlay)
        overlay->drawLine(*shape, lineWidth);
    return 0;
}

int32_t KTPlayDrawHollowCircle(KTPlayHandle play, const KTPlayDrawShape *shape, int32_t lineWidth)
{
    OverlayPainter *overlay = shape ? drawingOverlay(play) : nullptr;
    if (overlay)
        overlay->drawHollowCircle(*shape, lineWidth);
    return 0;
}

int32_t KTPlayDrawText(KTPlayHandle play, const KTPlayDrawShape *shape, const char *text)
{
    OverlayPainter *overlay = shape ? drawingOverlay(play) : nullptr;
    if (overlay)
        overlay->drawText(*shape, text);
    return 0;
}

int32_t KTPlayDrawPicture(KTPlayHandle play, int64_t pictureId, int64_t area, double opacity)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    // Asks for the overlay directly instead of through drawingOverlay, because the instance itself
    // is needed too: it holds the uploaded pictures.
    OverlayPainter *overlay = instance && area ? OverlayPainter::current(instance.get()) : nullptr;
    if (overlay) {
        // The area arrives as an integer that carries the address of a KTPlayDrawShape, with 0 in
        // the place of null. The shape must stay valid until the call returns.
        const auto *shape = reinterpret_cast<const KTPlayDrawShape *>(static_cast<intptr_t>(area));
        overlay->drawPicture(instance->uploadedPicture(pictureId), *shape, opacity);
    }
    return 0;
}

int64_t KTPlayUploadPictureFromMemory(KTPlayHandle play, const uint8_t *data, int32_t length)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    // Failure is 0 here, not -1, as the result is a picture id.
    return instance ? instance->uploadPicture(data, length) : 0;
}

int32_t KTPlayDeletePicture(KTPlayHandle play, int64_t pictureId)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->deletePicture(pictureId) : -1;
}

int32_t KTPlayFishSetMode(KTPlayHandle play, int32_t mode)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    if (!instance)
        return -1;
    {
        // The mode is noted before the instance sees it, so the probe tells what was asked for
        // even if setFishMode fails. The block ends the lock first: the instance is never called
        // with the probe locked.
        FishProbe &probe = fishProbe();
        std::lock_guard<std::mutex> lock(probe.mutex);
        probe.lastMode = mode;
    }
    return instance->setFishMode(mode);
}

int32_t KTPlayFishControl(KTPlayHandle play, const KTPlayFishControlRecord *control)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    if (!instance || !control)
        return -1;
    {
        FishProbe &probe = fishProbe();
        std::lock_guard<std::mutex> lock(probe.mutex);
        probe.controls.push_back(*control);
        // Adding the 65th record drops the first, so the latest 64 remain.
        if (probe.controls.size() > 64)
            probe.controls.pop_front();
    }
    return instance->fishControl(*control);
}

int32_t KTPlayStartlocalrecordFileEx(KTPlayHandle play, const KTPlayLocalRecordRequest *request)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    // A null request gives -1 and starts nothing.
    return instance && request ? instance->startRecording(*request) : -1;
}

int32_t KTPlaySwitchRecordFile(KTPlayHandle play, const char *fileName, int32_t value1, int32_t value2)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    // Only the file name is passed on; the two values do not affect the switch.
    return instance ? instance->switchRecordFile(fileName) : -1;
}

int32_t KTPlayStoplocalrecord(KTPlayHandle play, int64_t *firstTime, int64_t *lastTime)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->stopRecording(firstTime, lastTime) : -1;
}

int32_t KTPlayOpenPlayFile(KTPlayHandle play, const char *path)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->openPlayFile(path) : -1;
}

int32_t KTPlayGetPlayFileTimeRange(KTPlayHandle play, KTPlayTime *begin, KTPlayTime *end)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->playFileTimeRange(begin, end) : -1;
}

int32_t KTPlayClosePlayFile(KTPlayHandle play)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->closePlayFile() : -1;
}

int32_t KTPlaySetCurPlayedTimeEX(KTPlayHandle play, KTPlayTime time)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->seekTime(time) : -1;
}

int32_t KTPlaySeekByKeyFrameIndex(KTPlayHandle play, int32_t index)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->seekKeyFrame(index) : -1;
}

// Does the same as KTPlaySetPlayModeEx: mode alone reaches the instance. A change to one of the
// two belongs in the other as well.
int32_t KTPlaySetPlayMode(KTPlayHandle play, int32_t mode, int32_t value)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->setPlayMode(mode) : -1;
}

int32_t KTPlaySetPlayModeEx(KTPlayHandle play, int32_t mode, int32_t value)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    return instance ? instance->setPlayMode(mode) : -1;
}

int32_t KTPlayNewOpenPlayFileListExV1(KTPlayHandle play, const KTPlayFileListRecord *files)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(play);
    // As with the callback records, a null list is refused before it is dereferenced.
    return instance && files ? instance->openFileList(*files) : -1;
}

// The handle must name an instance when the conversion starts, but the lookup does not keep that
// instance alive. KTPlayDestroyPlayInstance therefore stops the conversion itself.
int32_t KTPlayConvertFileStart(KTPlayHandle play, const char *source, const char *target, void *user, KTPlayConvertCallback callback)
{
    return findPlay(play) ? fileconversion::start(play, source, target, user, callback) : -1;
}

int32_t KTPlayConvertFileStop(KTPlayHandle play)
{
    // No lookup in the table: KTPlayDestroyPlayInstance makes the same call after the handle has
    // left it.
    return fileconversion::stop(play);
}

// Only the group is tested here. An unknown member reaches addSyncMember as a null pointer, so
// that method has to deal with null; removeSyncMember below is in the same position.
int32_t KTPlayAddSyncPlayInstance(KTPlayHandle group, KTPlayHandle member)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(group);
    return instance ? instance->addSyncMember(findPlay(member)) : -1;
}

int32_t KTPlayDelSyncPlayInstance(KTPlayHandle group, KTPlayHandle member)
{
    const std::shared_ptr<PlayInstance> instance = findPlay(group);
    return instance ? instance->removeSyncMember(findPlay(member)) : -1;
}

int32_t KTPlayStartDualTalk(KTPlayHandle play, const KTPlayDualTalkRecord *talk)
{
    // The talk calls pass the handle on without looking it up here. What the talk side keeps under
    // a handle is ended by forget() when the instance is destroyed or the last library user
    // leaves.
    return talkaudio::start(play, talk);
}

int32_t KTPlayStopDualTalk(KTPlayHandle play)
{
    return talkaudio::stop(play);
}

int32_t KTPlayRegisterSetDualCallback(KTPlayHandle play, KTPlayDualCallback callback, void *user)
{
    // Goes to the talk side by handle, unlike the register calls further up, which set their
    // callbacks on the instance.
    return talkaudio::registerMicrophoneCallback(play, callback, user);
}

int32_t KTPlayRegisterSetAudioDbCallback(KTPlayHandle play, KTPlayAudioDbCallback callback, void *user)
{
    return talkaudio::registerLevelCallback(play, callback, user);
}

} // extern "C"
