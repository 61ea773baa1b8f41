#pragma once

#include "decodedpicture.h"
#include "filetimeline.h"
#include "fisheyedewarper.h"
#include "framehistory.h"
#include "localrecorder.h"
#include "picturescaler.h"
#include "videodecoder.h"

#include <ktplay/ktplay.h>

#include <QHash>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class PlayClock;
class PlayWindowLink;
class ReverseGroup;
class SoundOutput;

// One play instance: a bounded queue of media frames, fed by the network
// library, or a list of record files, and one decode thread that decodes
// them, shows them on the presentation clock (PlayClock) in the play mode,
// scales each picture to the window, runs the draw and picture callbacks and
// hands the picture to the window's painter. A synchronised group (kind 4)
// has no thread: it lends its clock to its members.
class PlayInstance : public std::enable_shared_from_this<PlayInstance>
{
public:
    // Most bytes the queue holds whatever its frame count.
    static constexpr std::size_t kMaxQueuedBytes = 64u * 1024u * 1024u;
    // A live stream more pictures behind than this shows the next at once.
    static constexpr int kLiveCatchUpPictures = 3;
    // Largest side of a picture for KTPlayDrawPicture.
    static constexpr int kMaxUploadSide = 4096;
    // A record play asks for data while less than this much play time (at
    // the mode's speed) is queued, at most once per kDataRequestInterval.
    static constexpr std::chrono::milliseconds kQueuedPlayTime{1000};
    static constexpr std::chrono::milliseconds kDataRequestInterval{100};
    // Pictures held at once while a group of pictures plays backwards; a
    // longer group is decoded again for each further stretch.
    static constexpr int kMaxReversePictures = 16;
    // A picture shown this late at a fast speed makes the instance skip to
    // the next key frame.
    static constexpr std::chrono::milliseconds kFastSkipLateness{150};

    explicit PlayInstance(int kind);
    ~PlayInstance();
    PlayInstance(const PlayInstance &) = delete;
    PlayInstance &operator=(const PlayInstance &) = delete;

    int kind() const { return m_kind; }

    int setWindow(WId window, bool disableHardwareDecode);
    // The window the instance paints into (0 for none) and the pictures it
    // has shown since it was given that window.
    WId window() const { return m_window; }
    int64_t shownPictures() const { return m_shownPictures; }
    int setCushionRange(int minFrames, int maxFrames);
    int setMessageCallback(KTPlayMessageCallback callback, void *user);
    int setDrawCallback(KTPlayDrawCallback callback, void *user);
    int setZoomCallback(const KTPlayZoomCallbackRecord &zoom);
    int setPictureCallbacks(const KTPlayPictureCallbackRecord &pictures);
    int setManyCallbacks(const KTPlayManyCallbacksRecord &callbacks);

    int start();
    // Synchronous; from the instance's own thread (inside a callback) it
    // returns at once and the thread ends after that callback.
    int stop();
    int inputFrame(const uint8_t *data, uint32_t length);
    int clearFrameBuffer();
    int clearFlag(int flag);
    int clearTime();
    KTPlayTime playedTime() const;

    int setPlayMode(int mode);
    // KTPlaySetCurPlayedTimeEX and KTPlaySeekByKeyFrameIndex.
    int seekTime(KTPlayTime time);
    int seekKeyFrame(int index);
    int openFileList(const KTPlayFileListRecord &files);

    // Groups (kind 4): the member follows the group's clock while listed.
    int addSyncMember(const std::shared_ptr<PlayInstance> &member);
    int removeSyncMember(const std::shared_ptr<PlayInstance> &member);
    // The clock changed: a waiting picture is scheduled again.
    void wakeForClock();

    int pictureSize(int32_t *width, int32_t *height) const;
    int adjustViewArea(int left, int right, int top, int bottom);
    int setProportion(int proportion);
    int capturePicture(const char *path);

    int openSound();
    int closeSound();
    int setVolume(int volume);
    int volume() const;

    int64_t uploadPicture(const uint8_t *data, int32_t length);
    int deletePicture(int64_t id);
    QImage uploadedPicture(int64_t id) const;

    int startRecording(const KTPlayLocalRecordRequest &request);
    int switchRecordFile(const char *fileName);
    int stopRecording(int64_t *firstTime, int64_t *lastTime);

    // A record file's time range; the file stays open until closePlayFile.
    int openPlayFile(const char *path);
    int playFileTimeRange(KTPlayTime *begin, KTPlayTime *end) const;
    int closePlayFile();

    int setFishMode(int mode);
    int fishControl(const KTPlayFishControlRecord &control);

    // The library-wide decoder failure flag (KTPlayClearFlag).
    static void clearDecoderFailure();

private:
    using QueuedFrame = HeldFrame;
    static constexpr int64_t kNoTarget = INT64_MIN;

    // A group's members, copied under the lock.
    std::vector<std::shared_ptr<PlayInstance>> membersNow() const;
    // A seek of a group: each member's; -1 without members or when one fails.
    int seekMembers(const std::function<int(PlayInstance &)> &seek) const;
    // The end of a seek, under the lock: the instance plays on from the new
    // place and shows one picture in pause. Returns 0.
    int wakeForSeek();

    // Writes picture at its own size to path, JPEG, PNG or BMP by the
    // extension; whole or not at all.
    static int writePictureFile(const DecodedPicture &picture, const QString &path);

    void run();
    bool hasWork() const;
    void playFileFrame();
    // Takes a frame's stream description for recordings; false once the
    // instance is stopping.
    bool noteStreamFrame(const devsim::MediaFrameHeader &header);
    // Writes a whole frame to the running recording, if any.
    void recordFrame(const devsim::MediaFrameHeader &header, const char *data, uint32_t length);
    void playReverse();
    bool showReverseGroup(ReverseGroup &group, int64_t *position);
    void takeReverseFrames();
    // hidden: decoded for the pictures after it, never shown.
    void handleVideo(const QueuedFrame &frame, int queuedPictures, bool hidden);
    void handlePicture(const VideoDecoder::Output &output, int queuedPictures, bool fisheye);
    void drainDecoder();
    void settleDecoder();
    // Whether a key frame follows timestampUs among the frames still to play.
    bool keyFrameAhead(int64_t timestampUs);
    void resetDecoder();
    void handleAudio(const QueuedFrame &frame);
    void handleEnd();
    bool showPicture(const DecodedPicturePtr &picture, int64_t timestampUs, int queuedPictures);
    bool waitUntilDue(int64_t timestampUs, int queuedPictures);
    void requestDataIfLow();
    // To the instance's message callback and, for a member, to its group's.
    void tellMessage(int code);
    void memberMessage(int code);
    void leaveGroup();
    std::shared_ptr<PlayClock> clock() const;
    // windowOnly: paints the window again, no picture callbacks.
    void render(const DecodedPicturePtr &picture, int64_t timestampUs, bool windowOnly = false,
                bool paintAtOnce = false);
    // The picture shown last, painted again (a fisheye mode or view changed).
    void repaintShown();
    void deliverPicture(const DecodedPicture &picture, int64_t timestampUs);
    // The window's picture at size: de-warped in a fisheye mode, else the
    // area scaled.
    bool paintWindowPicture(const DecodedPicture &picture, const QRect &area, const QSize &size);
    void sendMessage(int code);
    bool stopping() const;
    void releaseOutputs();
    QRect pictureRect(const QSize &target, const QSize &area) const;

    const int m_kind;

    // Queue, callbacks and settings, guarded by m_mutex.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QueuedFrame> m_queue;
    std::size_t m_queuedBytes = 0;
    int m_queuedPictures = 0;
    int m_cushionMax = 200;
    bool m_started = false;
    bool m_stopping = false;
    bool m_dropToKey = false;       // live: frames dropped until a key frame arrives
    bool m_waitKey = true;          // decode thread: next picture shown is a key frame
    bool m_resetClock = false;
    bool m_zoomPending = false;
    bool m_soundOpen = false;
    int m_volume = 50;
    KTPlayMessageCallback m_messageCallback = nullptr;
    void *m_messageUser = nullptr;
    KTPlayDrawCallback m_drawCallback = nullptr;
    void *m_drawUser = nullptr;
    KTPlayZoomCallbackRecord m_zoom{};
    KTPlayZoomInfo m_zoomInfo{};
    KTPlayPictureCallbackRecord m_pictures{};
    KTPlayManyCallbacksRecord m_many{};
    int m_proportion = KTPLAY_PROPORTION_FULL_WINDOW;
    QRect m_viewArea;               // picture pixels; null for the whole picture
    QSize m_pictureSize;
    DecodedPicturePtr m_lastPicture;
    QHash<int64_t, QImage> m_uploaded;
    int64_t m_nextPictureId = 1;
    int m_fishMode = 0;
    KTPlayFishControlRecord m_fishControl{};
    FisheyeDewarper m_fisheye;      // its own lock; tables on the decode thread
    bool m_fisheyeRepaint = false;  // the shown picture is to be painted again
    QRectF m_pictureInWindow;       // where the picture lies, in fractions of the window
    bool m_disableHardwareDecode = false;
    ktrec::StreamInfo m_streamInfo;     // of the frames received, for record files
    std::string m_recordPicturePath;    // gets the next picture decoded
    // Where the next picture shown must be at or after (seeks).
    int64_t m_showFrom = kNoTarget;
    // A seek shows its first picture also in pause.
    bool m_showOneInPause = false;
    bool m_endQueued = false;       // a record play's end frame is queued
    bool m_ended = false;           // the end has been played (message 11 sent)
    bool m_clearHistory = false;
    bool m_decoderStale = false;
    int m_recorderMessage = 0;      // a local recording failure to tell    // pictures in the decoder belong to frames dropped
    bool m_reverseUseful = true;    // frames arriving in reverse serve it
    std::chrono::steady_clock::time_point m_lastDataRequest;
    std::shared_ptr<PlayClock> m_ownClock;
    std::shared_ptr<PlayClock> m_clock;     // the own one, or the group's
    // Files (kind 0); a seek waits here for the decode thread.
    std::unique_ptr<FileTimeline> m_timeline;
    bool m_seekPending = false;
    int64_t m_seekTime = 0;
    int m_seekKeyIndex = -1;
    // Groups: the members of a group, the group of a member.
    std::vector<std::shared_ptr<PlayInstance>> m_members;
    std::weak_ptr<PlayInstance> m_group;
    bool m_playFileOpen = false;
    KTPlayTime m_playFileBegin = 0;
    KTPlayTime m_playFileEnd = 0;

    LocalRecorder m_recorder;

    // The window's painter and the sound output, guarded by m_outputMutex.
    std::mutex m_outputMutex;
    PlayWindowLink *m_link = nullptr;
    SoundOutput *m_sound = nullptr;

    std::mutex m_joinMutex;
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{};
    std::atomic<KTPlayTime> m_playedTime{0};
    std::atomic<WId> m_window{0};
    std::atomic<int64_t> m_shownPictures{0};

    // Decode thread only.
    VideoDecoder m_decoder;
    PictureScaler m_windowScaler;
    PictureScaler m_pictureScaler;
    PictureScaler m_fisheyeScaler;
    QImage m_fisheyeSource;         // the whole picture in RGB32 for de-warping
    DecodedPicturePtr m_shownPicture;
    QImage m_windowPicture;         // handed to the window's painter and back
    QImage m_callbackPicture;
    bool m_noDecoder = false;
    bool m_firstPictureShown = false;
    // The decoder was reset for a new position: its first picture is painted
    // at once (decode thread only).
    bool m_newPosition = false;
    // What the first picture waited for (debug lines of zelvo.ktplay.firstpicture).
    struct FirstPictureTrace
    {
        std::chrono::steady_clock::time_point started;
        std::chrono::steady_clock::time_point frameIn;     // first video frame queued
        std::chrono::steady_clock::time_point decodeBegun; // first frame given to the decoder
        std::chrono::steady_clock::time_point decoded;     // first picture out of the decoder
        int framesFed = 0;                                  // frames given to the decoder by then
        bool logged = false;
    };
    FirstPictureTrace m_trace; // started and frameIn under m_mutex, the rest on the decode thread
    bool m_skipToKey = false;
    int64_t m_hiddenUpTo = INT64_MIN;   // pictures up to here are not shown
    int64_t m_lastFedUs = INT64_MIN;    // frame given to the decoder last
    int64_t m_lastOutUs = INT64_MIN;    // picture out of it last
    uint64_t m_stepSeen = 0;
    FrameHistory m_history;
    int64_t m_reversePosition = kNoTarget;
    bool m_wasReverse = false;
};
