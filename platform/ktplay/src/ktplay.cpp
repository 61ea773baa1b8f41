// Start-up and release of the play library. The playing itself is not served
// yet: every other call answers as a refusal, so callers take their failure path.
#include <ktplay/ktplay.h>

#include <atomic>

namespace {

std::atomic<int> g_playLibUsers{0};

} // namespace

extern "C" {

int32_t KTPlayInitPlayLib(int32_t arg1, int32_t arg2, int32_t arg3)
{
    ++g_playLibUsers;
    return 0;
}

int32_t KTPlayDeinitPlayLib(void)
{
    if (g_playLibUsers > 0)
        --g_playLibUsers;
    return 0;
}

int32_t KTPlaySetMaxHardwareDecodeNumber(int32_t count)
{
    return count >= 0 ? 0 : -1;
}

KTPlayHandle KTPlayCreatePlayInstance(int32_t kind)
{
    return nullptr;
}

int32_t KTPlayDestroyPlayInstance(KTPlayHandle play)
{
    return -1;
}

int32_t KTPlaySetPlayWnd(KTPlayHandle play, uintptr_t window)
{
    return -1;
}

int32_t KTPlaySetPlayWndEx(KTPlayHandle play, uintptr_t window, const KTPlayWndOptions *options)
{
    return -1;
}

int32_t KTPlaySetCushionRange(KTPlayHandle play, int32_t minFrames, int32_t maxFrames)
{
    return -1;
}

int32_t KTPlaySetCallbackMessageEx(KTPlayHandle play, KTPlayMessageCallback callback, void *user)
{
    return -1;
}

int32_t KTPlayRegisterSdkwrapperDrawCallback(KTPlayHandle play, KTPlayDrawCallback callback, void *user)
{
    return -1;
}

int32_t KTPlaySetZoomCallback(KTPlayHandle play, const KTPlayZoomCallbackRecord *zoom)
{
    return -1;
}

int32_t KTPlayRegisterPictureCallback(KTPlayHandle play, const KTPlayPictureCallbackRecord *pictures)
{
    return -1;
}

int32_t KTPlayRegisterManyCallbacks(KTPlayHandle play, const KTPlayManyCallbacksRecord *callbacks)
{
    return -1;
}

int32_t KTPlayStartPlay(KTPlayHandle play)
{
    return -1;
}

int32_t KTPlayStopPlay(KTPlayHandle play)
{
    return -1;
}

int32_t KTPlayInputNetFrame(KTPlayHandle play, const uint8_t *data, uint32_t length)
{
    return -1;
}

int32_t KTPlayClearFrameBuffer(KTPlayHandle play)
{
    return -1;
}

int32_t KTPlayClearFlagEx(KTPlayHandle play, int32_t flag)
{
    return -1;
}

int32_t KTPlayClearTime(KTPlayHandle play)
{
    return -1;
}

KTPlayTime KTPlayGetCurPlayedTime(KTPlayHandle play)
{
    return 0;
}

int32_t KTPlaySetCurPlayedTimeEX(KTPlayHandle play, KTPlayTime time)
{
    return -1;
}

int32_t KTPlaySeekByKeyFrameIndex(KTPlayHandle play, int32_t index)
{
    return -1;
}

int32_t KTPlaySetPlayMode(KTPlayHandle play, int32_t mode, int32_t value)
{
    return -1;
}

int32_t KTPlaySetPlayModeEx(KTPlayHandle play, int32_t mode, int32_t value)
{
    return -1;
}

int32_t KTPlayNewOpenPlayFileListExV1(KTPlayHandle play, const KTPlayFileListRecord *files)
{
    return -1;
}

int32_t KTPlayConvertFileStart(KTPlayHandle play, const char *source, const char *target, void *user, KTPlayConvertCallback callback)
{
    return -1;
}

int32_t KTPlayConvertFileStop(KTPlayHandle play)
{
    return -1;
}

int32_t KTPlayAddSyncPlayInstance(KTPlayHandle group, KTPlayHandle member)
{
    return -1;
}

int32_t KTPlayDelSyncPlayInstance(KTPlayHandle group, KTPlayHandle member)
{
    return -1;
}

int32_t KTPlayStartDualTalk(KTPlayHandle play, const KTPlayDualTalkRecord *talk)
{
    return -1;
}

int32_t KTPlayStopDualTalk(KTPlayHandle play)
{
    return -1;
}

int32_t KTPlayRegisterSetDualCallback(KTPlayHandle play, KTPlayDualCallback callback, void *user)
{
    return -1;
}

int32_t KTPlayRegisterSetAudioDbCallback(KTPlayHandle play, KTPlayAudioDbCallback callback, void *user)
{
    return -1;
}

} // extern "C"
