// The vendor dispatch as the stress sees it: the entries the device layer's
// registries and request thread use are scripted (sessions kept in a list that
// the stress's SDK threads call back from; stops and logouts synchronous), all
// others answer as not offered.

#include "fakedispatch.h"

#include "comm/devdispatch.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace fakedispatch {

std::mutex &lock()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<Live> &live()
{
    static std::vector<Live> list;
    return list;
}

std::vector<void *> &ghosts()
{
    static std::vector<void *> list;
    return list;
}

namespace {

int g_nextHandle = 0;
char g_handles[1 << 16];

void *add(Kind kind, void *key, void *callback, void *user)
{
    std::lock_guard<std::mutex> guard(lock());
    void *handle = &g_handles[(g_nextHandle++) % int(sizeof g_handles)];
    live().push_back(Live{kind, key ? key : handle, handle, callback, user});
    return handle;
}

// Synchronous stop: once it returns no callback of the session runs; its user
// pointer is still called now and then, as a late report of a gone session.
void remove(void *handle)
{
    std::lock_guard<std::mutex> guard(lock());
    for (auto it = live().begin(); it != live().end();) {
        if (it->handle == handle || it->key == handle) {
            ghosts().push_back(it->user);
            it = live().erase(it);
        } else {
            ++it;
        }
    }
    if (ghosts().size() > 64)
        ghosts().erase(ghosts().begin(), ghosts().begin() + 32);
}

} // namespace
} // namespace fakedispatch

void *devCreateConnection(int)
{
    return new char[8]();
}

int devDestroyConnection(int, void *connection)
{
    delete[] static_cast<char *>(connection);
    return 0;
}

int devLogin(int, void *connection, const char *, WrapperStatusCallback status, WrapperMessageCallback message,
             WrapperRawAlarmCallback alarm, void *user)
{
    fakedispatch::add(fakedispatch::Login, connection, reinterpret_cast<void *>(status), user);
    (void)message;
    (void)alarm;
    return 0;
}

int devLogout(int, void *connection)
{
    fakedispatch::remove(connection);
    return 0;
}

void *devOpenPreview(int, PreviewOpenRecord *record)
{
    return fakedispatch::add(fakedispatch::Status, nullptr, reinterpret_cast<void *>(record->statusCallback),
                             record->user);
}

int devClosePreview(int, void *session)
{
    fakedispatch::remove(session);
    return 0;
}

void *devSearchRecordByDay(int, void *, const char *, WrapperStatusCallback callback, void *context)
{
    return fakedispatch::add(fakedispatch::Status, nullptr, reinterpret_cast<void *>(callback), context);
}

int devStopSearchOrDownload(int, void *session)
{
    fakedispatch::remove(session);
    return 0;
}

void *devStartUpgrade(int, void *, const char *, WrapperProgressCallback callback, void *context)
{
    return fakedispatch::add(fakedispatch::Progress, nullptr, reinterpret_cast<void *>(callback), context);
}

int devReleaseSession(int, void *session)
{
    fakedispatch::remove(session);
    return 0;
}

int devRemoteTest(int, void *, int, const char *, WrapperRemoteTestCallback callback, void *context)
{
    fakedispatch::add(fakedispatch::RemoteTest, context, reinterpret_cast<void *>(callback), context);
    return 0;
}

int devQueryParam(int, void *, const char *, char *out, int size)
{
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    const char reply[] = "{\"ok\":1}";
    if (size > int(sizeof reply))
        std::memcpy(out, reply, sizeof reply);
    return 0;
}

int devSetParam(int, void *, const char *, const char *)
{
    return 0;
}

int devSendSimpleCommand(int, void *, SimpleCommandInput *command)
{
    // Reads the copied data, as the library would.
    const char *data = reinterpret_cast<const char *>(uintptr_t(command->param64));
    volatile char sum = 0;
    for (uint32_t i = 0; data && i < command->param; ++i)
        sum = char(sum + data[i]);
    return 0;
}

int devResetConnection(int, void *)
{
    return -1;
}

int devPtzControl(int, void *, const char *)
{
    return -1;
}

int devCaptureFromDevice(int, void *, const char *)
{
    return -1;
}

int devGetDeviceInfo(int, void *, char *, int)
{
    return -1;
}

int devGetDeviceInfoField(int, void *)
{
    return -1;
}

int devGetAbilityByte(int, void *)
{
    return -1;
}

int devGetAbilityByte2(int, void *)
{
    return -1;
}

int devQueryParamDirect(int, void *, const char *, char *, int)
{
    return -1;
}

int devSetParamDirect(int, void *, const char *)
{
    return -1;
}

int devOnvifRequest(int, void *, char *, int)
{
    return -1;
}

int devAsyncQueryParamJson(int, void *, AsyncJsonParamRequest *)
{
    return -1;
}

int devAsyncSetParamJson(int, void *, AsyncJsonParamRequest *)
{
    return -1;
}

int devStopAsyncParamJson(int, void *, int)
{
    return -1;
}

void *devSearchRecordByMonth(int, void *, const char *, WrapperStatusCallback, void *)
{
    return nullptr;
}

void *devDownloadByFile(int, void *, const char *, WrapperStatusCallback, void *)
{
    return nullptr;
}

void *devDownloadByTime(int, void *, const char *, WrapperStatusCallback, void *)
{
    return nullptr;
}

void *devStartTalk(int, void *, const char *, WrapperStatusCallback, void *)
{
    return nullptr;
}

void *devOpenRemotePlayback(int, PlaybackOpenRecord *)
{
    return nullptr;
}

void *devStartFaceAlarmReport(int, FaceSessionRecord *)
{
    return nullptr;
}

void *devStartFaceParamSession(int, FaceSessionRecord *)
{
    return nullptr;
}

void *devStartSyncPlayback(int, SyncPlaybackRecord *)
{
    return nullptr;
}

void *devStartP2pTunnel(int, const char *, WrapperStatusCallback, void *)
{
    return nullptr;
}

void *devConvertFileType(int, const char *, WrapperConvertCallback, void *)
{
    return nullptr;
}

void *devOpenLocalPlayback(int, LocalPlaybackRecord *)
{
    return nullptr;
}

int devSwitchStreamType(int, void *, const char *)
{
    return -1;
}

int devPlaybackControl(int, void *, const char *)
{
    return -1;
}

int devSeekTime(int, void *, const char *)
{
    return -1;
}

int devOpenSound(int, void *)
{
    return -1;
}

int devCloseSound(int, void *)
{
    return -1;
}

int devSetVolume(int, void *, int)
{
    return -1;
}

int devGetVolume(int, void *)
{
    return -1;
}

int devStartLocalRecord(int, void *, const char *)
{
    return -1;
}

int devStopLocalRecord(int, void *, RecordInfo *)
{
    return -1;
}

int devSwitchRecordFile(int, void *, const char *)
{
    return -1;
}

int devCapturePicture(int, void *, const char *)
{
    return -1;
}

int devGetPlayedTimeText(int, void *, char *, int)
{
    return -1;
}

int devGetPlayedSeconds(int, void *)
{
    return -1;
}

int devSetDisplayProportion(int, void *, const char *)
{
    return -1;
}

int devSetViewArea(int, void *, ViewArea *)
{
    return -1;
}

int devSetDrawColor(int, void *, WrapperDrawColor, const void *)
{
    return -1;
}

int devDrawRect(int, void *, const void *, int)
{
    return -1;
}

int devDrawLine(int, void *, const void *, int)
{
    return -1;
}

int devDrawSolidRect(int, void *, const void *, int, float)
{
    return -1;
}

int devDrawHollowCircle(int, void *, const void *, int)
{
    return -1;
}

int devDrawText(int, void *, const void *, const char *)
{
    return -1;
}

int devDrawPicture(int, void *, qint64, qint64, double)
{
    return -1;
}

int devDeletePicture(int, void *, qint64)
{
    return -1;
}

qint64 devUploadPictureFromMemory(int, void *, const uint8_t *, int)
{
    return 0;
}

int devSetFishMode(int, void *, int)
{
    return -1;
}

int devFishMouseControl(int, void *, const char *)
{
    return -1;
}

int devFishPtzControl(int, void *, const char *)
{
    return -1;
}

int devSendInstanceData(int, void *, const char *, int)
{
    return -1;
}

int devStopInstance(int, void *)
{
    return -1;
}

int devCloseRemotePlayback(int, void *)
{
    return -1;
}

int devInit(int, const char *)
{
    return -1;
}

int devClearPlayFlag(int)
{
    return -1;
}

int devSearchDevice(int, const char *, WrapperSearchCallback, void *)
{
    return -1;
}

int devStopSearch(int)
{
    return -1;
}

int devModifyDevice(int, const char *)
{
    return -1;
}
