#pragma once

// The maker's play library: decoding, rendering into a window, record files,
// synchronised groups and talk audio.
//
// Every function that takes a play instance takes it first; 0 is success
// unless stated. Callbacks run on the library's threads with the user pointer
// given at registration. KTPlayStopPlay is synchronous: once it returns, no
// callback of that instance runs or is still running.

#include <ktplay/ktplay_records.h>

#if defined(_WIN32)
#  define KTPLAY_API
#else
#  define KTPLAY_API __attribute__((visibility("default")))
#endif

extern "C" {

// Kinds of KTPlayCreatePlayInstance.
enum KTPlayInstanceKind : int32_t
{
    KTPLAY_KIND_LOCAL = 0,      // local playback and file conversion
    KTPLAY_KIND_REMOTE = 1,     // remote record play
    KTPLAY_KIND_PREVIEW = 2,    // live preview
    KTPLAY_KIND_TALK = 3,
    KTPLAY_KIND_SYNC_GROUP = 4
};

// Play modes of KTPlaySetPlayMode / KTPlaySetPlayModeEx.
enum KTPlayMode : int32_t
{
    KTPLAY_MODE_NORMAL = 1,
    KTPLAY_MODE_FORWARD_AFTER_REVERSE = 2,
    KTPLAY_MODE_PAUSE = 3,
    KTPLAY_MODE_SLOW_2 = 4,
    KTPLAY_MODE_SLOW_4 = 5,
    KTPLAY_MODE_SLOW_8 = 6,
    KTPLAY_MODE_SLOW_16 = 7,
    KTPLAY_MODE_FAST_2 = 16,
    KTPLAY_MODE_FAST_4 = 17,
    KTPLAY_MODE_FAST_8 = 18,
    KTPLAY_MODE_FAST_16 = 19,
    KTPLAY_MODE_SINGLE_FRAME = 48,
    KTPLAY_MODE_REVERSE = 50
};

// Results of KTPlayNewOpenPlayFileListExV1 besides 0.
enum KTPlayOpenFileResult : int32_t
{
    KTPLAY_OPEN_NOT_FOUND = -2,
    KTPLAY_OPEN_NO_ACCESS = -3,
    KTPLAY_OPEN_PASSWORD_NEEDED = -4,
    KTPLAY_OPEN_FOREIGN_MP4 = -5,
    KTPLAY_OPEN_OTHER_MP4 = -6
};

// KTPlayInputNetFrame's answer when it refuses a frame for lack of memory.
#define KTPLAY_E_OUTOFMEMORY ((int32_t)0x8007000E)

// Library set-up and release; the program calls KTPlayInitPlayLib(4, 0, 0)
// once after KTNetInit and KTPlayDeinitPlayLib once at exit.
KTPLAY_API int32_t KTPlayInitPlayLib(int32_t arg1, int32_t arg2, int32_t arg3);
KTPLAY_API int32_t KTPlayDeinitPlayLib(void);
KTPLAY_API int32_t KTPlaySetMaxHardwareDecodeNumber(int32_t count);

// Instances.
KTPLAY_API KTPlayHandle KTPlayCreatePlayInstance(int32_t kind);
KTPLAY_API int32_t KTPlayDestroyPlayInstance(KTPlayHandle play);

// Window. The window is a native window id (WId).
KTPLAY_API int32_t KTPlaySetPlayWnd(KTPlayHandle play, uintptr_t window);
KTPLAY_API int32_t KTPlaySetPlayWndEx(KTPlayHandle play, uintptr_t window,
                                      const KTPlayWndOptions *options);
KTPLAY_API int32_t KTPlaySetCushionRange(KTPlayHandle play, int32_t minFrames, int32_t maxFrames);

// Callbacks.
KTPLAY_API int32_t KTPlaySetCallbackMessageEx(KTPlayHandle play, KTPlayMessageCallback callback,
                                              void *user);
KTPLAY_API int32_t KTPlayRegisterSdkwrapperDrawCallback(KTPlayHandle play,
                                                        KTPlayDrawCallback callback, void *user);
KTPLAY_API int32_t KTPlaySetZoomCallback(KTPlayHandle play, const KTPlayZoomCallbackRecord *zoom);
KTPLAY_API int32_t KTPlayRegisterPictureCallback(KTPlayHandle play,
                                                 const KTPlayPictureCallbackRecord *pictures);
KTPLAY_API int32_t KTPlayRegisterManyCallbacks(KTPlayHandle play,
                                               const KTPlayManyCallbacksRecord *callbacks);

// Play.
KTPLAY_API int32_t KTPlayStartPlay(KTPlayHandle play);
KTPLAY_API int32_t KTPlayStopPlay(KTPlayHandle play);
KTPLAY_API int32_t KTPlayInputNetFrame(KTPlayHandle play, const uint8_t *data, uint32_t length);
KTPLAY_API int32_t KTPlayClearFrameBuffer(KTPlayHandle play);
KTPLAY_API int32_t KTPlayClearFlagEx(KTPlayHandle play, int32_t flag);
KTPLAY_API int32_t KTPlayClearTime(KTPlayHandle play);

// Position.
KTPLAY_API KTPlayTime KTPlayGetCurPlayedTime(KTPlayHandle play);
KTPLAY_API int32_t KTPlaySetCurPlayedTimeEX(KTPlayHandle play, KTPlayTime time);
KTPLAY_API int32_t KTPlaySeekByKeyFrameIndex(KTPlayHandle play, int32_t index);
KTPLAY_API int32_t KTPlaySetPlayMode(KTPlayHandle play, int32_t mode, int32_t value);
KTPLAY_API int32_t KTPlaySetPlayModeEx(KTPlayHandle play, int32_t mode, int32_t value);

// Files.
KTPLAY_API int32_t KTPlayNewOpenPlayFileListExV1(KTPlayHandle play,
                                                 const KTPlayFileListRecord *files);
KTPLAY_API int32_t KTPlayConvertFileStart(KTPlayHandle play, const char *source,
                                          const char *target, void *user,
                                          KTPlayConvertCallback callback);
KTPLAY_API int32_t KTPlayConvertFileStop(KTPlayHandle play);

// Synchronised groups.
KTPLAY_API int32_t KTPlayAddSyncPlayInstance(KTPlayHandle group, KTPlayHandle member);
KTPLAY_API int32_t KTPlayDelSyncPlayInstance(KTPlayHandle group, KTPlayHandle member);

// Talk.
KTPLAY_API int32_t KTPlayStartDualTalk(KTPlayHandle play, const KTPlayDualTalkRecord *talk);
KTPLAY_API int32_t KTPlayStopDualTalk(KTPlayHandle play);
KTPLAY_API int32_t KTPlayRegisterSetDualCallback(KTPlayHandle play, KTPlayDualCallback callback,
                                                 void *user);
KTPLAY_API int32_t KTPlayRegisterSetAudioDbCallback(KTPlayHandle play,
                                                    KTPlayAudioDbCallback callback, void *user);

} // extern "C"
