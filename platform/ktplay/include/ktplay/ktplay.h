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

// Codes of the message callback.
enum KTPlayMessageCode : int32_t
{
    // Record play (kind 1): less than about a second of frames is queued; the
    // caller asks the device for more data.
    KTPLAY_MSG_NEED_DATA = 1,
    // Record play: the picture of the end frame (MediaEnd) has been shown.
    // Files: the end of the list has been played. Groups: every member ended.
    KTPLAY_MSG_FILE_PLAY_END = 11,
    KTPLAY_MSG_NO_DECODER = 21,         // no decoder could be made for the stream
    KTPLAY_MSG_FILE_CREATE_FAILED = 31,
    KTPLAY_MSG_FILE_WRITE_FAILED = 32,
    // The instance asks its owner to stop and destroy it (this library never
    // sends it; owners handle it all the same).
    KTPLAY_MSG_RELEASE_REQUEST = 33,
    KTPLAY_MSG_FISHEYE_FRAME = 34,      // first picture of a stream marked fisheye
    KTPLAY_MSG_NORMAL_FRAME = 35        // first picture of any other stream
};

// Display proportions of KTPlayRenderActualProportion.
enum KTPlayProportion : int32_t
{
    KTPLAY_PROPORTION_FULL_WINDOW = 0,
    KTPLAY_PROPORTION_PICTURE = 1,
    KTPLAY_PROPORTION_4_3 = 2,
    KTPLAY_PROPORTION_16_9 = 3
};

// KTPlayInputNetFrame's answer when it refuses a frame for lack of memory.
#define KTPLAY_E_OUTOFMEMORY ((int32_t)0x8007000E)

// Library set-up and release; the program calls KTPlayInitPlayLib(4, 0, 0)
// once after KTNetInit and KTPlayDeinitPlayLib once at exit; the last
// KTPlayDeinitPlayLib stops and destroys every instance still there.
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
// Each decoded picture as JPEG bytes at the stream's size (valid during the
// call only), on the decode thread: Callback gets the picture's time stamp and
// User, and takes the place of the window; the second callback, when
// SecondValue is not 0, gets SecondValue and User.
KTPLAY_API int32_t KTPlayRegisterPictureCallback(KTPlayHandle play,
                                                 const KTPlayPictureCallbackRecord *pictures);
// Kept for the caller; no event of the library calls them.
KTPLAY_API int32_t KTPlayRegisterManyCallbacks(KTPlayHandle play,
                                               const KTPlayManyCallbacksRecord *callbacks);

// Play.
KTPLAY_API int32_t KTPlayStartPlay(KTPlayHandle play);
KTPLAY_API int32_t KTPlayStopPlay(KTPlayHandle play);
// One media frame of the simulator protocol (tools/devsim/protocol/mediaframe.h),
// copied into the instance's queue of at most the cushion's maximum frames.
// A full queue refuses with KTPLAY_E_OUTOFMEMORY, except for live preview,
// which drops what waits and goes on at the next key frame.
KTPLAY_API int32_t KTPlayInputNetFrame(KTPlayHandle play, const uint8_t *data, uint32_t length);
KTPLAY_API int32_t KTPlayClearFrameBuffer(KTPlayHandle play);
// KTPlayClearFrameBuffer drops the queued frames. KTPlayClearFlagEx with 1
// also makes the next picture shown a key frame and starts the clock again
// from it.
KTPLAY_API int32_t KTPlayClearFlagEx(KTPlayHandle play, int32_t flag);
KTPLAY_API int32_t KTPlayClearTime(KTPlayHandle play);
// KTPlayClearFlag clears the library-wide decoder failure flag: after a
// decoder could not be made, instances try again only once it is cleared.
KTPLAY_API int32_t KTPlayClearFlag(int32_t flag);

// Display. Picture sizes and areas are in pixels of the stream's picture.
KTPLAY_API int32_t KTPlayGetPlayPicSize(KTPlayHandle play, int32_t *width, int32_t *height);
// Shows the area [left, right) x [top, bottom) of the picture, clamped to it;
// an empty area shows the whole picture. The zoom callback reports the change.
KTPLAY_API int32_t KTPlayAdjustViewArea(KTPlayHandle play, int32_t left, int32_t right,
                                        int32_t top, int32_t bottom);
KTPLAY_API int32_t KTPlayRenderActualProportion(KTPlayHandle play, int32_t proportion);
// Writes the picture shown, at the stream's size, as JPEG, PNG or BMP by the
// path's extension (JPEG for any other); the file is written whole or not at all.
KTPLAY_API int32_t KTPlayCapturePicture(KTPlayHandle play, const char *path);

// Sound of the stream (G.711), volume 0 to 100.
KTPLAY_API int32_t KTPlayOpenSound(KTPlayHandle play);
KTPLAY_API int32_t KTPlayCloseSound(KTPlayHandle play);
KTPLAY_API int32_t KTPlaySetPlayVolume_s(KTPlayHandle play, int32_t volume);
// The playback volume of the whole library, 0 to 100 (50 at start): setting it
// sets every instance's sound, and instances made later start with it. A value
// outside 0 to 100 answers -1 and changes nothing.
KTPLAY_API int32_t KTPlayGetPlayVolume(void);
KTPLAY_API int32_t KTPlaySetPlayVolume(int32_t volume);

// Drawing over the picture. These act only when called from inside the
// instance's draw callback, on the frame being drawn; elsewhere they do
// nothing. Each returns 0.
KTPLAY_API int32_t KTPlaySetColor(KTPlayHandle play, KTPlayDrawColor colour,
                                  const KTPlayDrawShape *shape);
KTPLAY_API int32_t KTPlayDrawRect(KTPlayHandle play, const KTPlayDrawShape *shape,
                                  int32_t lineWidth);
KTPLAY_API int32_t KTPlayDrawSolidRect(KTPlayHandle play, const KTPlayDrawShape *shape,
                                       int32_t value, float alpha);
KTPLAY_API int32_t KTPlayDrawLine(KTPlayHandle play, const KTPlayDrawShape *shape,
                                  int32_t lineWidth);
KTPLAY_API int32_t KTPlayDrawHollowCircle(KTPlayHandle play, const KTPlayDrawShape *shape,
                                          int32_t lineWidth);
KTPLAY_API int32_t KTPlayDrawText(KTPlayHandle play, const KTPlayDrawShape *shape,
                                  const char *text);
// pictureId from KTPlayUploadPictureFromMemory; area is the address of a
// KTPlayDrawShape; opacity 0.0 to 1.0.
KTPLAY_API int32_t KTPlayDrawPicture(KTPlayHandle play, int64_t pictureId, int64_t area,
                                     double opacity);
// Keeps a picture (any format Qt reads) for KTPlayDrawPicture; its id (> 0),
// or 0 when the bytes are not a picture.
KTPLAY_API int64_t KTPlayUploadPictureFromMemory(KTPlayHandle play, const uint8_t *data,
                                                 int32_t length);
KTPLAY_API int32_t KTPlayDeletePicture(KTPlayHandle play, int64_t pictureId);

// Fisheye: the mode and the last control are kept.
KTPLAY_API int32_t KTPlayFishSetMode(KTPlayHandle play, int32_t mode);
KTPLAY_API int32_t KTPlayFishControl(KTPlayHandle play, const KTPlayFishControlRecord *control);

// Local recording of the frames received into a record file ("ALKTFile"),
// from the first key frame on; a file stays within MaxSingleFileSize MB
// (later frames are not written), and the picture path gets the first picture
// decoded. A switch opens the new file at once and moves to it at the next key
// frame; value1 and value2 are not used.
KTPLAY_API int32_t KTPlayStartlocalrecordFileEx(KTPlayHandle play,
                                                const KTPlayLocalRecordRequest *request);
KTPLAY_API int32_t KTPlaySwitchRecordFile(KTPlayHandle play, const char *fileName,
                                          int32_t value1, int32_t value2);
// Ends the recording; *firstTime and *lastTime get the time stamps of the
// current file's first and last frame (microseconds, 0 without frames). -1
// when not recording or when the file could not be written whole.
KTPLAY_API int32_t KTPlayStoplocalrecord(KTPlayHandle play, int64_t *firstTime,
                                         int64_t *lastTime);

// Position. The played time is the time stamp of the picture shown last (0
// before the first). KTPlaySetCurPlayedTimeEX goes to a time: files seek in
// their index, a record play drops what it holds and waits for frames of that
// time; either way frames before the time are decoded but not shown, and the
// first picture shown is the one at or after it. KTPlaySeekByKeyFrameIndex
// goes to the index-th key frame (0-based) of the file list's timeline.
// Modes (KTPlayMode) run on the instance's clock; the value of
// KTPlaySetPlayMode / KTPlaySetPlayModeEx is not used. Speeds and pause keep
// the direction; KTPLAY_MODE_REVERSE and KTPLAY_MODE_FORWARD_AFTER_REVERSE
// turn it and keep the speed. Reverse decodes each group of pictures forward
// and shows it backwards: a record play through the frames it still holds
// and those arriving stamped before the picture shown. At a fast speed a
// stream that cannot be decoded in time shows its key frames only. Frames a
// record play marks MediaBeforeBegin are decoded, never shown. A group's
// mode and seek act on all its members.
KTPLAY_API KTPlayTime KTPlayGetCurPlayedTime(KTPlayHandle play);
KTPLAY_API int32_t KTPlaySetCurPlayedTimeEX(KTPlayHandle play, KTPlayTime time);
KTPLAY_API int32_t KTPlaySeekByKeyFrameIndex(KTPlayHandle play, int32_t index);
KTPLAY_API int32_t KTPlaySetPlayMode(KTPlayHandle play, int32_t mode, int32_t value);
KTPLAY_API int32_t KTPlaySetPlayModeEx(KTPlayHandle play, int32_t mode, int32_t value);

// Files. KTPlayNewOpenPlayFileListExV1 opens the record files of the list
// (kind 0) as one timeline, each limited to [BeginTime, EndTime] where they
// are not 0; it answers 0, KTPLAY_OPEN_NOT_FOUND, KTPLAY_OPEN_NO_ACCESS,
// KTPLAY_OPEN_PASSWORD_NEEDED, KTPLAY_OPEN_OTHER_MP4 for an MP4 file, or -1.
// A file cut short plays to its last whole record.
KTPLAY_API int32_t KTPlayNewOpenPlayFileListExV1(KTPlayHandle play,
                                                 const KTPlayFileListRecord *files);
// Converts a record file into the container the target's extension names
// (".mp4" or ".avi", any case), copying its pictures as they are, on a thread
// of the conversion's own; one conversion per instance (kind 0). -1, with
// nothing started, for a source that is not a whole record file (foreign,
// cut short, protected, without H.264 or H.265 pictures), another extension,
// a target that cannot be written, or the source itself. The callback gets
// 0, each growth of the percent up to 99, then 100 once when the target is
// complete, or -1 when it could not be written to its end (it is removed).
// KTPlayConvertFileStop (and KTPlayDestroyPlayInstance) ends it
// synchronously: no callback runs afterwards, and a target not complete by
// then is removed. 0, or -1 when the instance converts nothing.
KTPLAY_API int32_t KTPlayConvertFileStart(KTPlayHandle play, const char *source,
                                          const char *target, void *user,
                                          KTPlayConvertCallback callback);
KTPLAY_API int32_t KTPlayConvertFileStop(KTPlayHandle play);
// One record file: its time range (begin and end time stamps, microseconds).
// KTPlayOpenPlayFile answers 0, KTPLAY_OPEN_NOT_FOUND, KTPLAY_OPEN_NO_ACCESS,
// KTPLAY_OPEN_PASSWORD_NEEDED, KTPLAY_OPEN_OTHER_MP4 for an MP4 file, or -1
// for any other file that is not a record file.
KTPLAY_API int32_t KTPlayOpenPlayFile(KTPlayHandle play, const char *path);
KTPLAY_API int32_t KTPlayGetPlayFileTimeRange(KTPlayHandle play, KTPlayTime *begin,
                                              KTPlayTime *end);
KTPLAY_API int32_t KTPlayClosePlayFile(KTPlayHandle play);

// Synchronised groups (kind 4). One clock drives the members: each member's
// own play stops being timed by itself and follows the group's clock while it
// is listed. KTPlayStartPlay of the group starts members not yet started.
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
