/*
 * Carries encoded frames to a window, picture callbacks, a recorder and a sound output. Callers
 * queue frames with inputFrame() or open a file time line before start(), and the thread in run()
 * decodes them, waits on the clock and renders. Calls from outside mostly set flags under m_mutex
 * and wake that thread, which acts on them in its next round. m_outputMutex guards the window link
 * and the sound; where both locks are held it is taken first. A sync group has no thread and works
 * through its members, which share its clock.
 */
#include "playinstance.h"

#include "livepaintstats.h"
#include "overlaypainter.h"
#include "playclock.h"
#include "playtime.h"
#include "playwindowlink.h"
#include "reversegroup.h"
#include "soundoutput.h"
#include "stampdistance.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QSaveFile>

#include <ktrecfile/recordfilereader.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

// The warning threshold keeps the debug line of showPicture() off until the category is enabled.
Q_LOGGING_CATEGORY(lcFirstPicture, "zelvo.ktplay.firstpicture", QtWarningMsg)

namespace {

// Shared by all instances. An instance consults it after a decoder failure of its own, so one that
// decodes well is not held back by another's failure.
std::atomic<bool> g_decoderFailed{false};

double msBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    // A default time point marks a step that was not reached, such as the queued first frame in
    // file play, which does not pass through inputFrame(). It is reported as -1.
    if (from == std::chrono::steady_clock::time_point() || to == std::chrono::steady_clock::time_point())
        return -1;
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

PlayInstance::PlayInstance(int kind)
    : m_kind(kind)
    , m_ownClock(std::make_shared<PlayClock>())
    , m_clock(m_ownClock)
{
    // Playback decodes several frames at once: a seek's frames before its
    // time go by faster. Live video keeps one picture out per frame in.
    if (kind == KTPLAY_KIND_LOCAL || kind == KTPLAY_KIND_REMOTE) {
        // hardware_concurrency() may answer 0 when it does not know, which the lower bound turns
        // into 1; 16 cores give 4.
        const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        m_decoder.setThreadCount(threads);
        // A seek's picture is scaled by as many: it shows that much sooner.
        m_windowScaler.setThreads(threads);
    }
}

PlayInstance::~PlayInstance()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        // The running thread holds a shared reference to the instance, so the last reference may
        // be dropped by that thread as it ends. A thread cannot join itself, so it is detached in
        // that case.
        if (std::this_thread::get_id() == m_thread.get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
    releaseOutputs();
}

void PlayInstance::clearDecoderFailure()
{
    // An instance that had failed then tries its decoder again at its next key frame, in
    // handleVideo().
    g_decoderFailed = false;
}

int PlayInstance::setWindow(WId window, bool disableHardwareDecode)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return -1;
        m_disableHardwareDecode = disableHardwareDecode;
    }
    std::lock_guard<std::mutex> lock(m_outputMutex);
    // The old link is detached before another is made. A zero window leaves no link, and render()
    // then paints nothing.
    if (m_link)
        m_link->detach();
    m_link = window ? PlayWindowLink::create(window) : nullptr;
    m_window = window;
    m_shownPictures = 0;
    return 0;
}

int PlayInstance::setCushionRange(int minFrames, int maxFrames)
{
    if (minFrames < 0 || maxFrames < 1 || minFrames > maxFrames)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The lower bound is checked against the upper one; the upper one is what limits the queue in
    // inputFrame().
    m_cushionMax = maxFrames;
    return 0;
}

int PlayInstance::setMessageCallback(KTPlayMessageCallback callback, void *user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messageCallback = callback;
    m_messageUser = user;
    return 0;
}

int PlayInstance::setDrawCallback(KTPlayDrawCallback callback, void *user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_drawCallback = callback;
    m_drawUser = user;
    return 0;
}

int PlayInstance::setZoomCallback(const KTPlayZoomCallbackRecord &zoom)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_zoom = zoom;
    return 0;
}

int PlayInstance::setPictureCallbacks(const KTPlayPictureCallbackRecord &pictures)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pictures = pictures;
    return 0;
}

int PlayInstance::setManyCallbacks(const KTPlayManyCallbacksRecord &callbacks)
{
    // Kept for the caller; no picture or stream event here calls them.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_many = callbacks;
    return 0;
}

int PlayInstance::start()
{
    std::vector<std::shared_ptr<PlayInstance>> members;
    {
        // Held while m_thread is assigned, so that stop() on another thread cannot look at it
        // halfway. It is taken before m_mutex, and stop() takes it without holding m_mutex.
        std::lock_guard<std::mutex> join(m_joinMutex);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return -1;
        // A second start succeeds without making a second thread.
        if (m_started)
            return 0;
        m_started = true;
        m_trace.started = std::chrono::steady_clock::now();
        // The thread's lambda keeps this reference, so the instance lives at least as long as
        // run() does.
        std::shared_ptr<PlayInstance> self = shared_from_this();
        m_ownClock->addListener(self);
        if (m_kind != KTPLAY_KIND_SYNC_GROUP) {
            // Decoding has to begin at a key frame; what comes before the first one is passed
            // over.
            m_waitKey = true;
            m_thread = std::thread([self] { self->run(); });
            // run() first locks m_mutex, which is held here, so the id is set before the thread
            // can reach a callback that calls stop().
            m_threadId = m_thread.get_id();
            return 0;
        }
        // Copied so that the members are started without the group's lock, each under its own.
        members = m_members;
    }
    // A group has no frames of its own: it starts its members.
    for (const std::shared_ptr<PlayInstance> &member : members)
        member->start();
    return 0;
}

int PlayInstance::stop()
{
    std::vector<std::shared_ptr<PlayInstance>> members;
    std::shared_ptr<PlayInstance> group;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock so that a waiting thread sees it when it checks its condition.
        // Nothing here clears it again: a stopped instance cannot be started anew.
        m_stopping = true;
        m_queue.clear();
        m_queuedBytes = 0;
        m_queuedPictures = 0;
        // Taken out under the lock and told afterwards, since leaveGroup() locks each member.
        members.swap(m_members);
        group = m_group.lock();
    }
    m_wake.notify_all();
    // A group lets its members go back to their own clocks; a member leaves
    // its group.
    for (const std::shared_ptr<PlayInstance> &member : members)
        member->leaveGroup();
    if (group)
        group->removeSyncMember(shared_from_this());
    m_ownClock->removeListener(this);
    // A callback on the decode thread may call stop(), and joining there would wait for itself.
    // run() then ends at its next check, and the thread is left for the destructor or a later
    // stop() to deal with.
    if (std::this_thread::get_id() != m_threadId.load()) {
        std::lock_guard<std::mutex> join(m_joinMutex);
        if (m_thread.joinable())
            m_thread.join();
    }
    // Closed after the join, so that when stop() comes from another thread nothing is being
    // painted or played any more.
    releaseOutputs();
    if (m_recorder.isRecording())
        m_recorder.stop(nullptr, nullptr);
    return 0;
}

void PlayInstance::releaseOutputs()
{
    std::lock_guard<std::mutex> lock(m_outputMutex);
    if (m_link) {
        m_link->detach();
        m_link = nullptr;
    }
    if (m_sound) {
        m_sound->close();
        m_sound = nullptr;
    }
}

bool PlayInstance::stopping() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopping;
}

bool PlayInstance::noteStreamFrame(const devsim::MediaFrameHeader &header)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return false;
    // What is noted here describes the stream to the recorder when a recording starts or switches
    // files, so a recording begun midway knows codec, size and channel without waiting for a
    // frame.
    if (devsim::isVideoCodec(header.codec)) {
        m_streamInfo.videoCodec = header.codec;
        m_streamInfo.width = header.width;
        m_streamInfo.height = header.height;
        m_streamInfo.channel = header.channel;
        m_streamInfo.stream = header.stream;
    } else if (header.kind == devsim::MediaAudio) {
        m_streamInfo.audioCodec = header.codec;
    }
    return true;
}

void PlayInstance::recordFrame(const devsim::MediaFrameHeader &header, const char *data, uint32_t length)
{
    // A failure is told from the decode thread, never from the caller's.
    const int recorderMessage = m_recorder.write(header, data, length);
    if (recorderMessage == 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // One code is held until run() takes it; a second failure before that replaces the first.
    m_recorderMessage = recorderMessage;
    m_wake.notify_all();
}

int PlayInstance::inputFrame(const uint8_t *data, uint32_t length)
{
    devsim::MediaFrameHeader header;
    const char *payload = nullptr;
    if (!data || !devsim::parseMediaFrame(reinterpret_cast<const char *>(data), length, &header, &payload))
        return -1;
    const bool video = devsim::isVideoCodec(header.codec);
    if (!noteStreamFrame(header))
        return -1;
    // Recorded as received, before the queue may drop anything.
    recordFrame(header, reinterpret_cast<const char *>(data), length);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Checked again because recordFrame() ran without the lock, and a stop may have come in
    // between.
    if (m_stopping)
        return -1;
    // Audio without an open sound output is accepted but not queued. It has been recorded by now
    // all the same.
    if (header.kind == devsim::MediaAudio && !m_soundOpen)
        return 0;
    // Full means either as many frames as the cushion allows or more bytes than the limit with
    // this one added. With a cushion of 25 and 25 frames queued, a playback kind refuses this
    // frame and keeps its queue, while live video empties the queue and takes the frame if it is a
    // key frame.
    if (int(m_queue.size()) >= m_cushionMax || m_queuedBytes + length > kMaxQueuedBytes) {
        if (m_kind != KTPLAY_KIND_PREVIEW)
            return KTPLAY_E_OUTOFMEMORY;
        // Live video does not wait: what is queued goes, and playing goes on
        // at the next key frame.
        livepaintstats::add(livepaintstats::QueueDropped, m_queuedPictures);
        m_queue.clear();
        m_queuedBytes = 0;
        m_queuedPictures = 0;
        m_dropToKey = true;
    }
    if (header.kind == devsim::MediaEnd)
        m_endQueued = true;
    if (video)
        livepaintstats::add(livepaintstats::Received);
    if (video && m_trace.frameIn == std::chrono::steady_clock::time_point())
        m_trace.frameIn = std::chrono::steady_clock::now();
    // Frames after the dropped ones refer to pictures that are gone, so they are dropped as well
    // until a key frame arrives.
    if (video && m_dropToKey) {
        if (header.kind != devsim::MediaKey) {
            livepaintstats::add(livepaintstats::QueueDropped);
            return 0;
        }
        m_dropToKey = false;
    }
    // The payload is copied, so the caller's buffer need not outlive the call.
    m_queue.push_back(QueuedFrame{header, std::string(payload, header.payloadLength)});
    // The whole frame counts, header included; run() takes off the header size plus the payload
    // when it removes the frame.
    m_queuedBytes += length;
    if (video)
        ++m_queuedPictures;
    m_wake.notify_all();
    return 0;
}

int PlayInstance::clearFrameBuffer()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
    m_queuedBytes = 0;
    m_queuedPictures = 0;
    m_endQueued = false;
    // Forgetting the last request lets requestDataIfLow() ask for data at once instead of waiting
    // out its interval. The decoder and the clock are left alone here.
    m_lastDataRequest = {};
    m_wake.notify_all();
    return 0;
}

int PlayInstance::clearFlag(int flag)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
    m_queuedBytes = 0;
    m_queuedPictures = 0;
    m_endQueued = false;
    m_lastDataRequest = {};
    // Any other flag just empties the queue, as clearFrameBuffer() does.
    if (flag == 1) {
        // A restart of the record play: the pictures go on from the one shown
        // last, the frames before it are only decoded.
        m_waitKey = true;
        m_resetClock = true;
        m_decoderStale = true;
        m_ended = false;
        m_reverseUseful = true;
        const KTPlayTime played = m_playedTime;
        // Nothing played yet means no target, and the first decoded picture shows. Otherwise
        // showing goes on right after the last played stamp, so that picture does not appear
        // twice.
        m_showFrom = played != 0 ? stampdistance::after(played) : kNoTarget;
        m_showOneInPause = true;
    }
    m_wake.notify_all();
    return 0;
}

int PlayInstance::clearTime()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A new position: what was held and where it was are of no use. Its
    // first picture shows also in pause.
    m_resetClock = true;
    // Unlike clearFlag(), this leaves the queued frames in place; the flags set here are taken up
    // by run() and waitUntilDue().
    m_showOneInPause = true;
    m_decoderStale = true;
    m_showFrom = kNoTarget;
    m_clearHistory = true;
    m_ended = false;
    m_wake.notify_all();
    return 0;
}

std::vector<std::shared_ptr<PlayInstance>> PlayInstance::membersNow() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_members;
}

int PlayInstance::seekMembers(const std::function<int(PlayInstance &)> &seek) const
{
    const std::vector<std::shared_ptr<PlayInstance>> members = membersNow();
    // A group without members cannot seek. Otherwise every member is tried, even after one has
    // refused, and one refusal makes the whole result -1.
    int result = members.empty() ? -1 : 0;
    for (const std::shared_ptr<PlayInstance> &member : members) {
        if (seek(*member) != 0)
            result = -1;
    }
    return result;
}

KTPlayTime PlayInstance::playedTime() const
{
    if (m_kind != KTPLAY_KIND_SYNC_GROUP)
        return m_playedTime;
    // A time of 0 stands for nothing played, so the first member that has shown a picture answers
    // for the group.
    for (const std::shared_ptr<PlayInstance> &member : membersNow()) {
        if (const KTPlayTime played = member->playedTime())
            return played;
    }
    return 0;
}

std::shared_ptr<PlayClock> PlayInstance::clock() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clock;
}

void PlayInstance::wakeForClock()
{
    // The clock's generation changes outside this lock. Locking before the notify means a thread
    // that has just checked its condition is already asleep and gets the wake, instead of missing
    // it between check and sleep.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wake.notify_all();
}

int PlayInstance::setPlayMode(int mode)
{
    return clock()->setMode(mode);
}

int PlayInstance::seekTime(KTPlayTime time)
{
    if (m_kind == KTPLAY_KIND_SYNC_GROUP)
        return seekMembers([time](PlayInstance &member) { return member.seekTime(time); });
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return -1;
    // For a file the seek is merely noted; the decode thread owns the reading position and moves
    // it in run(). Both ends of the range are valid targets.
    if (m_timeline) {
        if (time < m_timeline->beginUs() || time > m_timeline->endUs())
            return -1;
        m_seekPending = true;
        m_seekTime = time;
        // A negative index tells run() to go by m_seekTime; seekKeyFrame() sets an index instead
        // and leaves the time for run() to fill in.
        m_seekKeyIndex = -1;
    } else {
        // A record play drops what it holds and waits for frames of that time.
        m_queue.clear();
        m_queuedBytes = 0;
        m_queuedPictures = 0;
        m_endQueued = false;
        m_lastDataRequest = {};
        // The new frames may begin before the wanted time. Decoding starts at their key frame, and
        // m_showFrom keeps the pictures before the time from being shown.
        m_waitKey = true;
        m_resetClock = true;
        m_decoderStale = true;
        m_clearHistory = true;
        m_showFrom = time;
    }
    return wakeForSeek();
}

int PlayInstance::seekKeyFrame(int index)
{
    if (m_kind == KTPLAY_KIND_SYNC_GROUP)
        return seekMembers([index](PlayInstance &member) { return member.seekKeyFrame(index); });
    std::lock_guard<std::mutex> lock(m_mutex);
    // The key frames of a time line never change once it is open.
    if (m_stopping || !m_timeline || index < 0 || index >= m_timeline->keyFrameCount())
        return -1;
    m_seekPending = true;
    m_seekKeyIndex = index;
    return wakeForSeek();
}

// Called with m_mutex held by both seeks. Clearing m_ended lets a file that had played out move
// again, and allows its end to be told once more.
int PlayInstance::wakeForSeek()
{
    m_ended = false;
    m_showOneInPause = true;
    m_wake.notify_all();
    return 0;
}

int PlayInstance::openFileList(const KTPlayFileListRecord &files)
{
    if (m_kind != KTPLAY_KIND_LOCAL)
        return -1;
    // Opened before the lock is taken, so reading the files does not hold up other calls; the
    // result is put in place only if the instance has not started meanwhile.
    auto timeline = std::make_unique<FileTimeline>();
    const int result = timeline->open(files.Files, files.Count);
    if (result != 0)
        return result;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The decode thread owns the time line once it plays.
    if (m_stopping || m_started)
        return -1;
    m_timeline = std::move(timeline);
    m_ended = false;
    return 0;
}

int PlayInstance::addSyncMember(const std::shared_ptr<PlayInstance> &member)
{
    if (m_kind != KTPLAY_KIND_SYNC_GROUP || !member || member.get() == this
        || (member->kind() != KTPLAY_KIND_LOCAL && member->kind() != KTPLAY_KIND_REMOTE))
        return -1;
    const std::shared_ptr<PlayInstance> self = shared_from_this();
    std::shared_ptr<PlayInstance> formerGroup;
    {
        // The locks of member and group are taken one after the other here, not nested.
        std::lock_guard<std::mutex> lock(member->m_mutex);
        if (member->m_stopping)
            return -1;
        formerGroup = member->m_group.lock();
    }
    if (formerGroup == self)
        return 0;
    // Leaving the former group first gives the member back its own clock and takes it off the
    // other clock's listeners.
    if (formerGroup)
        formerGroup->removeSyncMember(member);
    bool started;
    bool first;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return -1;
        m_members.push_back(member);
        started = m_started;
        first = m_members.size() == 1;
    }
    {
        // The member takes the group's clock as it runs: the first picture
        // of any member starts it, not each member's own.
        std::lock_guard<std::mutex> lock(member->m_mutex);
        member->m_group = self;
        member->m_clock = m_ownClock;
        // Single frames the group was asked for before the member joined do not count as steps for
        // it. With 5 steps taken so far, the member's next step is the sixth.
        member->m_stepSeen = m_ownClock->steps();
        member->m_wake.notify_all();
    }
    // As a listener the member is woken when the group's mode changes, so a waiting picture is
    // scheduled by the new mode.
    m_ownClock->addListener(member);
    // The first member starts a fresh time line; later ones join the one already running.
    if (first)
        m_ownClock->requestRebase();
    // In a running group a new member starts at once; for one already playing start() changes
    // nothing.
    if (started)
        member->start();
    return 0;
}

int PlayInstance::removeSyncMember(const std::shared_ptr<PlayInstance> &member)
{
    if (m_kind != KTPLAY_KIND_SYNC_GROUP || !member)
        return -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = std::find(m_members.begin(), m_members.end(), member);
        if (found == m_members.end())
            return -1;
        m_members.erase(found);
    }
    // The member is told after the group's lock is released, since leaveGroup() takes the member's
    // own.
    member->leaveGroup();
    return 0;
}

void PlayInstance::leaveGroup()
{
    std::shared_ptr<PlayClock> former;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_group.reset();
        former = m_clock;
        m_clock = m_ownClock;
        // The member's own clock may still hold an old anchor, so the next picture starts it
        // again.
        m_resetClock = true;
        m_stepSeen = m_ownClock->steps();
        m_wake.notify_all();
    }
    // The listener on its own clock, added in start(), stays; just the one on the group's clock is
    // removed.
    if (former != m_ownClock)
        former->removeListener(this);
}

void PlayInstance::memberMessage(int code)
{
    // Other codes are passed on to the group's callback as they come, once for each member that
    // reports them.
    if (code != KTPLAY_MSG_FILE_PLAY_END) {
        sendMessage(code);
        return;
    }
    // The group's end comes when every member has played to its end.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bool allEnded = !m_members.empty();
        for (const std::shared_ptr<PlayInstance> &member : m_members) {
            // The group's lock is held while the member's is taken. A member must therefore not
            // hold its own lock when it calls in here.
            std::lock_guard<std::mutex> memberLock(member->m_mutex);
            allEnded = allEnded && member->m_ended;
        }
        // Told once per end of all; a member playing again re-arms it.
        const bool tell = allEnded && !m_ended;
        // With two members, the first end leaves this false; the second makes it true and is told.
        // If one member seeks and plays to its end again while the other is still ended, the value
        // is still true and nothing more is told.
        m_ended = allEnded;
        if (!tell)
            return;
    }
    sendMessage(KTPLAY_MSG_FILE_PLAY_END);
}

int PlayInstance::pictureSize(int32_t *width, int32_t *height) const
{
    if (!width || !height)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    *width = m_pictureSize.width();
    *height = m_pictureSize.height();
    return 0;
}

int PlayInstance::adjustViewArea(int left, int right, int top, int bottom)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without a decoded picture there is no size to clamp to, so the call is refused.
    if (m_pictureSize.isEmpty())
        return -1;
    const int w = m_pictureSize.width();
    const int h = m_pictureSize.height();
    left = std::clamp(left, 0, w);
    right = std::clamp(right, 0, w);
    top = std::clamp(top, 0, h);
    bottom = std::clamp(bottom, 0, h);
    // QRect's second corner is the last pixel inside: left 100 and right 740 give a width of 640.
    QRect area(QPoint(left, top), QPoint(right - 1, bottom - 1));
    // A null area stands for the whole picture. Empty or reversed bounds end up there as well, so
    // such a call resets the zoom.
    if (right <= left || bottom <= top || area == QRect(0, 0, w, h))
        area = QRect();
    m_viewArea = area;
    const QRect shown = area.isNull() ? QRect(0, 0, w, h) : area;
    m_zoomInfo = KTPlayZoomInfo{w, h, shown.x(), shown.y(), shown.width(), shown.height()};
    // run() reports the zoom on the decode thread. Several changes before it gets there lead to
    // one report, with the latest values.
    m_zoomPending = true;
    m_wake.notify_all();
    return 0;
}

int PlayInstance::setProportion(int proportion)
{
    if (proportion < KTPLAY_PROPORTION_FULL_WINDOW || proportion > KTPLAY_PROPORTION_16_9)
        proportion = KTPLAY_PROPORTION_FULL_WINDOW;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_proportion = proportion;
    return 0;
}

// Called with m_mutex held, for m_proportion. The target must not be empty, which render() checks
// beforehand.
QRect PlayInstance::pictureRect(const QSize &target, const QSize &area) const
{
    double ratio = 0.0;
    switch (m_proportion) {
    case KTPLAY_PROPORTION_PICTURE:
        ratio = area.height() > 0 ? double(area.width()) / area.height() : 0.0;
        break;
    case KTPLAY_PROPORTION_4_3:
        ratio = 4.0 / 3.0;
        break;
    case KTPLAY_PROPORTION_16_9:
        ratio = 16.0 / 9.0;
        break;
    default:
        break;
    }
    // Full window, or a picture area without height: the target is filled without regard to
    // proportions.
    if (ratio <= 0.0)
        return QRect(QPoint(0, 0), target);
    int width = target.width();
    int height = target.height();
    // The side that has room to spare is cut and the result centred. A 1920x1080 target at 4:3
    // gives 1440x1080 at x 240; an 800x800 target at 16:9 gives 800x450 at y 175. At least one
    // pixel is left.
    if (double(width) / height > ratio)
        width = std::max(1, int(std::lround(height * ratio)));
    else
        height = std::max(1, int(std::lround(width / ratio)));
    return QRect((target.width() - width) / 2, (target.height() - height) / 2, width, height);
}

int PlayInstance::writePictureFile(const DecodedPicture &picture, const QString &path)
{
    // The caller's thread and the decode thread both come through here, so the scaler is local
    // rather than one of the members. At equal sizes it just converts the pixels to RGB32.
    PictureScaler scaler;
    QImage image;
    if (path.isEmpty()
        || !scaler.scale(picture, QRect(0, 0, picture.width(), picture.height()),
                         QSize(picture.width(), picture.height()), &image))
        return -1;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Any other suffix, or none, is written as JPEG.
    const char *format = suffix == QLatin1String("png") ? "PNG"
                         : suffix == QLatin1String("bmp") ? "BMP"
                                                          : "JPG";
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an existing file at this path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        file.cancelWriting();
        return -1;
    }
    return file.commit() ? 0 : -1;
}

int PlayInstance::capturePicture(const char *path)
{
    if (!path || !*path)
        return -1;
    DecodedPicturePtr picture;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The reference is taken under the lock and the slow encoding done without it, while
        // decoding goes on.
        picture = m_lastPicture;
    }
    return picture ? writePictureFile(*picture, QString::fromUtf8(path)) : -1;
}

int PlayInstance::startRecording(const KTPlayLocalRecordRequest &request)
{
    if (!request.FileName || !*request.FileName)
        return -1;
    ktrec::StreamInfo info;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return -1;
        info = m_streamInfo;
    }
    if (m_recorder.start(request.FileName, request.MaxSingleFileSize, info) != 0)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    // handlePicture() writes this file once, from the next picture that passes its seek checks. An
    // empty path means no picture is wanted.
    m_recordPicturePath = request.PictureName ? request.PictureName : "";
    return 0;
}

int PlayInstance::switchRecordFile(const char *fileName)
{
    if (!fileName || !*fileName)
        return -1;
    ktrec::StreamInfo info;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        info = m_streamInfo;
    }
    return m_recorder.switchFile(fileName, info);
}

int PlayInstance::stopRecording(int64_t *firstTime, int64_t *lastTime)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A picture still owed to the recording is given up with it.
        m_recordPicturePath.clear();
    }
    return m_recorder.stop(firstTime, lastTime);
}

int PlayInstance::openPlayFile(const char *path)
{
    if (!path || !*path)
        return KTPLAY_OPEN_NOT_FOUND;
    // The reader lives for this call alone: the time range is kept and the file is not held open
    // or played. When opening fails, the range of an earlier file stays.
    ktrec::RecordFileReader reader;
    const int result = FileTimeline::openResult(reader, path);
    if (result != 0)
        return result;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_playFileOpen = true;
    m_playFileBegin = reader.firstTimestampUs();
    m_playFileEnd = reader.lastTimestampUs();
    return 0;
}

int PlayInstance::playFileTimeRange(KTPlayTime *begin, KTPlayTime *end) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_playFileOpen || !begin || !end)
        return -1;
    *begin = m_playFileBegin;
    *end = m_playFileEnd;
    return 0;
}

int PlayInstance::closePlayFile()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_playFileOpen)
        return -1;
    m_playFileOpen = false;
    m_playFileBegin = m_playFileEnd = 0;
    return 0;
}

int PlayInstance::openSound()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return -1;
    }
    std::lock_guard<std::mutex> lock(m_outputMutex);
    // Opening twice keeps the output that is already there.
    if (!m_sound)
        m_sound = SoundOutput::create();
    if (!m_sound)
        return -1;
    // The order is m_outputMutex, then m_mutex. Code that holds m_mutex must not go on to take
    // m_outputMutex.
    std::lock_guard<std::mutex> settings(m_mutex);
    m_sound->setVolume(m_volume);
    // From here on inputFrame() queues audio and playFileFrame() passes it on.
    m_soundOpen = true;
    return 0;
}

int PlayInstance::closeSound()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The flag goes first, so no new audio is let in while the output is being closed. Audio
        // already queued finds no output in handleAudio() and is dropped.
        m_soundOpen = false;
    }
    std::lock_guard<std::mutex> lock(m_outputMutex);
    if (m_sound) {
        m_sound->close();
        m_sound = nullptr;
    }
    return 0;
}

int PlayInstance::setVolume(int volume)
{
    if (volume < 0 || volume > 100)
        return -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Kept even without an output, so that openSound() can apply it later.
        m_volume = volume;
    }
    std::lock_guard<std::mutex> lock(m_outputMutex);
    if (m_sound)
        m_sound->setVolume(volume);
    return 0;
}

int PlayInstance::volume() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_volume;
}

int64_t PlayInstance::uploadPicture(const uint8_t *data, int32_t length)
{
    if (!data || length <= 0)
        return 0;
    // The bytes are not copied, so data has to stay valid until this call returns, which is also
    // as long as the reader lives.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), length);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    QImage image;
    // Overlay pictures are icons; a picture claiming a huge size is refused unread.
    if (!size.isValid() || size.width() > kMaxUploadSide || size.height() > kMaxUploadSide
        || !reader.read(&image))
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t id = m_nextPictureId++;
    // Premultiplied ARGB is what QPainter blends without converting at each drawing. Failures
    // return 0 instead of an id.
    m_uploaded.insert(id, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return id;
}

int PlayInstance::deletePicture(int64_t id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uploaded.remove(id) ? 0 : -1;
}

QImage PlayInstance::uploadedPicture(int64_t id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uploaded.value(id);
}

int PlayInstance::setFishMode(int mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fishMode = mode;
    m_fisheye.setMode(mode);
    // The flag is taken up by run(), or by waitUntilDue() when a picture is waiting, so a new mode
    // appears even in pause.
    m_fisheyeRepaint = true;
    m_wake.notify_all();
    return 0;
}

int PlayInstance::fishControl(const KTPlayFishControlRecord &control)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fishControl = control;
    // The mouse is placed in the window, the views in the picture, which
    // may not fill it.
    KTPlayFishControlRecord placed = control;
    // The picture's place is kept as fractions of the window. With x 0.125 and width 0.75, a mouse
    // at 0.3125 becomes (0.3125 - 0.125) / 0.75 = 0.25 of the picture; outside the picture the
    // value is below 0 or above 1. Before the first painting the position is passed on unchanged.
    if (control.IsMouse == 1 && !m_pictureInWindow.isEmpty()) {
        placed.X = float((control.X - m_pictureInWindow.x()) / m_pictureInWindow.width());
        placed.Y = float((control.Y - m_pictureInWindow.y()) / m_pictureInWindow.height());
    }
    m_fisheye.control(placed);
    m_fisheyeRepaint = true;
    m_wake.notify_all();
    return 0;
}

void PlayInstance::sendMessage(int code)
{
    // The callback is copied under the lock and called without it, so it may call back into the
    // instance, stop() included. Callers of this method must not hold m_mutex.
    KTPlayMessageCallback callback;
    void *user;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        callback = m_messageCallback;
        user = m_messageUser;
    }
    if (callback)
        callback(code, user, 0, 0);
}

// The thread's wait condition, checked with m_mutex held.
bool PlayInstance::hasWork() const
{
    // A decoder gone stale is flushed at once, while the frames of the new
    // place are still on their way: a flush waits for the frames in flight.
    if (m_seekPending || m_recorderMessage != 0 || m_decoderStale)
        return true;
    // A file supplies its own frames, so there is work until its end; after that the thread sleeps
    // until a seek or clear resets m_ended.
    if (m_timeline)
        return !m_ended;
    // A change to reverse counts as work by itself, since run() has to turn the decoder and the
    // position round once before held frames can be looked for.
    if (m_kind == KTPLAY_KIND_REMOTE && m_clock->reverse()) {
        // Held frames play backwards without new ones arriving.
        return !m_queue.empty() || !m_wasReverse || !m_history.groupBefore(m_reversePosition).empty();
    }
    return !m_queue.empty();
}

// Each round copies what is asked into locals under the lock, then acts on it without the lock,
// because decoding, rendering and callbacks take time and lock again themselves. A round handles
// one main thing: a zoom report, a seek, a reverse group, a file frame or a queued frame.
void PlayInstance::run()
{
    for (;;) {
        QueuedFrame frame;
        bool haveFrame = false;
        int queuedPictures = 0;
        bool zoomReport = false;
        KTPlayZoomCallbackRecord zoom{};
        KTPlayZoomInfo zoomInfo{};
        bool seek = false;
        int64_t seekTime = 0;
        int seekKeyIndex = -1;
        bool clearHistory = false;
        bool decoderStale = false;
        int recorderMessage = 0;
        bool fisheyeRepaint = false;
        bool reverse = false;
        FileTimeline *timeline = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            const auto ready = [this] { return m_stopping || m_zoomPending || m_fisheyeRepaint || hasWork(); };
            if (m_kind == KTPLAY_KIND_REMOTE) {
                // A record play wakes now and then to ask for data.
                if (!m_wake.wait_for(lock, kDataRequestInterval, ready)) {
                    // Both calls below lock m_mutex themselves, so it has to be released first.
                    lock.unlock();
                    settleDecoder();
                    requestDataIfLow();
                    continue;
                }
            } else {
                m_wake.wait(lock, ready);
            }
            if (m_stopping)
                return;
            clearHistory = m_clearHistory;
            // Each flag is cleared in the same locked section that reads it, so a request made
            // from now on is seen in the next round instead of being lost.
            m_clearHistory = false;
            decoderStale = m_decoderStale;
            m_decoderStale = false;
            recorderMessage = m_recorderMessage;
            m_recorderMessage = 0;
            fisheyeRepaint = m_fisheyeRepaint;
            m_fisheyeRepaint = false;
            // When a zoom report and a seek are both pending, the report goes first and the seek
            // stays pending for the next round.
            if (m_zoomPending) {
                m_zoomPending = false;
                zoomReport = true;
                zoom = m_zoom;
                zoomInfo = m_zoomInfo;
            } else if (m_seekPending) {
                m_seekPending = false;
                seek = true;
                seekTime = m_seekTime;
                seekKeyIndex = m_seekKeyIndex;
                m_waitKey = true;
            }
            timeline = m_timeline.get();
            // Live video cannot play backwards, so the clock's direction is ignored for it.
            reverse = (timeline || m_kind == KTPLAY_KIND_REMOTE) && m_clock->reverse();
            // A frame leaves the queue only in a round that will play it; in the other cases it
            // stays for a later one.
            if (!zoomReport && !seek && !timeline && !reverse && !m_queue.empty()) {
                frame = std::move(m_queue.front());
                m_queue.pop_front();
                // The min keeps the unsigned count from wrapping below zero.
                m_queuedBytes -= std::min(m_queuedBytes, devsim::kMediaHeaderSize + frame.payload.size());
                if (devsim::isVideoCodec(frame.header.codec))
                    --m_queuedPictures;
                queuedPictures = m_queuedPictures;
                haveFrame = true;
            }
        }
        if (clearHistory) {
            m_history.clear();
            // In reverse, whatever comes next plays from its newest picture back.
            m_reversePosition = m_wasReverse ? INT64_MAX : kNoTarget;
        }
        // Done before any frame of the new place is decoded, so pictures of the old place do not
        // come out among the new ones.
        if (decoderStale)
            resetDecoder();
        if (recorderMessage != 0)
            tellMessage(recorderMessage);
        if (fisheyeRepaint)
            repaintShown();
        if (zoomReport) {
            if (zoom.Callback)
                zoom.Callback(&zoomInfo, zoom.User);
            continue;
        }
        // Only a time line sets a seek pending, so the pointer is not null here. For a key frame
        // seek the call fills seekTime with that frame's time.
        if (seek) {
            resetDecoder();
            m_skipToKey = false;
            if (seekKeyIndex >= 0)
                timeline->seekToKeyFrame(seekKeyIndex, &seekTime);
            else
                timeline->seekToTime(seekTime);
            std::lock_guard<std::mutex> lock(m_mutex);
            // Reading starts at a key frame that may lie before the target; pictures until then
            // are decoded but held back by handlePicture().
            m_showFrom = seekTime;
            m_resetClock = true;
            // Reverse play takes stamps below its position, so the position is set just past the
            // target for the target's own picture to be shown first.
            if (m_wasReverse)
                m_reversePosition = stampdistance::after(seekTime);
            continue;
        }
        // The decoder's state belongs to one direction, so it is reset once at each change.
        if (reverse != m_wasReverse) {
            m_wasReverse = reverse;
            resetDecoder();
            m_skipToKey = false;
            const KTPlayTime played = m_playedTime;
            if (reverse) {
                // Backwards from the picture shown last, which is not shown again.
                m_reversePosition = played != 0 ? played : INT64_MAX;
            } else {
                // Locked for m_waitKey and m_showFrom, which callers write too; m_reversePosition
                // is used by the decode thread alone.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_waitKey = true;
                // The file is read again from before the last picture, and showing resumes with
                // the one after it. A record play has no file to go back in and waits for the next
                // key frame in its queue.
                if (timeline && played != 0) {
                    // Forward again from the picture shown last.
                    timeline->seekToTime(played);
                    m_showFrom = stampdistance::after(played);
                }
                m_reversePosition = kNoTarget;
            }
        }
        if (reverse) {
            playReverse();
            continue;
        }
        if (timeline) {
            playFileFrame();
            continue;
        }
        if (!haveFrame)
            continue;
        if (frame.header.kind == devsim::MediaAudio) {
            handleAudio(frame);
        } else if (frame.header.kind == devsim::MediaEnd) {
            // The pictures the decoder still holds are shown before the end is told.
            drainDecoder();
            handleEnd();
        } else {
            const bool beforeBegin = m_kind == KTPLAY_KIND_REMOTE
                                     && (frame.header.flags & devsim::MediaBeforeBegin);
            // Decoded before the history gets the frame, since adding it moves the payload away.
            // Frames marked as before the beginning are decoded but not shown.
            handleVideo(frame, queuedPictures, beforeBegin);
            // Kept for playing backwards.
            if (m_kind == KTPLAY_KIND_REMOTE)
                m_history.add(std::move(frame));
        }
        if (m_kind == KTPLAY_KIND_REMOTE)
            requestDataIfLow();
    }
}

void PlayInstance::playFileFrame()
{
    FileTimeline::Frame frame;
    // No further frame means the end: the decoder gives up its last pictures first, then the end
    // is told.
    if (!m_timeline->next(frame)) {
        drainDecoder();
        handleEnd();
        return;
    }
    QueuedFrame held;
    const char *payload = nullptr;
    if (!devsim::parseMediaFrame(frame.record.bytes.data(), frame.record.bytes.size(), &held.header, &payload))
        return;
    held.payload.assign(payload, held.header.payloadLength);
    // A clip of a played file holds what is shown from the moment it starts
    // (the frames read only to reach a seek's target are not shown).
    if (!frame.hidden && noteStreamFrame(held.header))
        recordFrame(held.header, frame.record.bytes.data(), uint32_t(frame.record.bytes.size()));
    // Checked after the recording above, so a clip holds the audio even while the sound is closed.
    if (held.header.kind == devsim::MediaAudio) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_soundOpen)
            return;
    }
    // An end marker inside a file is passed over, as the end of the whole list shows when next()
    // finds nothing. The 0 says that no pictures are queued behind this one.
    if (held.header.kind == devsim::MediaAudio)
        handleAudio(held);
    else if (held.header.kind != devsim::MediaEnd)
        handleVideo(held, 0, frame.hidden);
}

void PlayInstance::takeReverseFrames()
{
    std::deque<QueuedFrame> taken;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping empties the queue in one short step; the sorting below then runs without
        // holding up inputFrame().
        taken.swap(m_queue);
        m_queuedBytes = 0;
        m_queuedPictures = 0;
    }
    // Frames before the position serve reverse play; later ones (a device
    // sending forward) are of no use to it.
    for (QueuedFrame &frame : taken) {
        // Audio and end markers have no use backwards and are dropped.
        if (!devsim::isVideoCodec(frame.header.codec) || frame.header.kind == devsim::MediaEnd)
            continue;
        const bool useful = frame.header.timestampUs < m_reversePosition;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // While the latest video frame was of no use, requestDataIfLow() stops asking for more
            // in reverse.
            m_reverseUseful = useful;
        }
        if (useful)
            m_history.add(std::move(frame));
    }
}

void PlayInstance::playReverse()
{
    if (m_timeline) {
        // Read from the file a frame at a time: a group of any length holds
        // no more than a record play's history does.
        FileReverseGroup group(*m_timeline, m_reversePosition, FrameHistory::kMaxBytes);
        // No group before the position means the beginning of the file is reached, which is the
        // end for reverse play.
        if (!group.found()) {
            handleEnd();
            return;
        }
        int64_t position = m_reversePosition;
        // A group shown whole moves the position to its key frame, so the next call takes the
        // group before it. An interrupted one leaves the position at the last picture shown, and
        // the next call goes on from there.
        if (showReverseGroup(group, &position))
            position = group.keyTimeUs();
        m_reversePosition = position;
        return;
    }
    takeReverseFrames();
    HeldReverseGroup group(m_history.groupBefore(m_reversePosition));
    if (group.empty()) {
        // Nothing held before the position: ask for data, then sleep for at most one interval so
        // that the request can be repeated.
        requestDataIfLow();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait_for(lock, kDataRequestInterval,
                        [this] { return m_stopping || !m_queue.empty() || m_seekPending || m_clearHistory; });
        return;
    }
    const int64_t keyTime = group.keyTimeUs();
    int64_t position = m_reversePosition;
    const bool whole = showReverseGroup(group, &position);
    m_reversePosition = whole ? keyTime : position;
    // Once a group has been shown whole, its frames are let go, which makes room in the history
    // for earlier ones. After an interruption they stay, as the rest of the group still needs
    // them.
    if (whole)
        m_history.dropFrom(keyTime);
    requestDataIfLow();
}

// Shows the group's pictures from newest to oldest and returns true when it is done with. Suppose
// room for 4 pictures, stamps 0 to 9 and a position of 10: the first pass shows 9 to 6, the second
// decodes 0 to 5 and shows 5 to 2, the third shows 1 and 0. The position then equals the key time
// and the loop ends.
bool PlayInstance::showReverseGroup(ReverseGroup &group, int64_t *position)
{
    const int64_t keyTime = group.keyTimeUs();
    const std::shared_ptr<PlayClock> playClock = clock();
    while (*position > keyTime) {
        // Decoded forward from the key frame; only the last pictures before
        // the position are kept, so memory stays bounded however long the group.
        std::deque<std::pair<int64_t, DecodedPicturePtr>> kept;
        std::vector<VideoDecoder::Output> outputs;
        const auto keep = [&] {
            for (VideoDecoder::Output &output : outputs) {
                // The decoder may put out pictures at or past the position, which earlier passes
                // have already dealt with.
                if (output.timestampUs >= *position)
                    continue;
                kept.emplace_back(output.timestampUs, std::move(output.picture));
                if (int(kept.size()) > kMaxReversePictures)
                    kept.pop_front();
            }
            outputs.clear();
        };
        // Each pass begins again at the key frame, so nothing of the last pass may remain in the
        // decoder.
        m_decoder.reset();
        if (!group.restart())
            return true;    // the group reads no more: it is passed over
        while (const HeldFrame *frame = group.next()) {
            if (frame->header.timestampUs >= *position)
                break;
            // A long group of large pictures takes a while: a stop or a
            // change of direction does not wait for it.
            if (stopping() || !playClock->reverse())
                return false;
            m_decoder.decode(frame->header, frame->payload.data(), &outputs);
            keep();
        }
        // The decoder may hold back its last pictures, and those are the newest, which are to be
        // shown first.
        m_decoder.drain(&outputs);
        keep();
        if (kept.empty())
            return true;    // nothing decodable: the group is passed over
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
            // The clock itself changes when the instance joins or leaves a group, and the new one
            // may run in another direction.
            if (stopping() || !playClock->reverse() || clock() != playClock)
                return false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_pictureSize = QSize(it->second->width(), it->second->height());
                // Kept so that capturePicture() also works during reverse play.
                m_lastPicture = it->second;
            }
            // A refused picture leaves the position at the one shown before it, so it comes up
            // again if reverse play continues.
            if (!showPicture(it->second, it->first, 0))
                return false;
            *position = it->first;
        }
    }
    return true;
}

void PlayInstance::tellMessage(int code)
{
    sendMessage(code);
    std::shared_ptr<PlayInstance> group;
    {
        // Looked up after the instance's own callback has run, which may have changed the group.
        // The lock is released before the group is told, because memberMessage() locks the group
        // and then its members, this one included.
        std::lock_guard<std::mutex> lock(m_mutex);
        group = m_group.lock();
    }
    if (group)
        group->memberMessage(code);
}

void PlayInstance::handleEnd()
{
    std::shared_ptr<PlayInstance> group;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The end is told once; a seek, clearTime() or clearFlag(1) resets m_ended and allows it
        // again.
        if (m_ended)
            return;
        m_ended = true;
        group = m_group.lock();
    }
    sendMessage(KTPLAY_MSG_FILE_PLAY_END);
    if (group)
        group->memberMessage(KTPLAY_MSG_FILE_PLAY_END);
}

void PlayInstance::requestDataIfLow()
{
    using Clock = std::chrono::steady_clock;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // There is nothing to ask for once an end marker is queued or the end has been reached.
        if (m_kind != KTPLAY_KIND_REMOTE || !m_started || m_stopping || m_endQueued || m_ended)
            return;
        const Clock::time_point now = Clock::now();
        // Limits how often the caller is asked. A seek or a cleared queue resets the last request,
        // so the first one after it goes out immediately.
        if (now - m_lastDataRequest < kDataRequestInterval)
            return;
        // Slow motion does not lower the amount. For a queued play time of 2 s, rate 4 wants 8 s
        // of stamps, while rate 0.25 still wants 2 s.
        const double rate = std::max(1.0, m_clock->rate());
        const int64_t wanted = int64_t(std::chrono::microseconds(kQueuedPlayTime).count() * rate);
        int64_t held = 0;
        if (m_clock->reverse()) {
            if (!m_reverseUseful)
                return;
            // In reverse the stock is what lies between the earliest held frame and the position.
            // The two special positions have no distance to measure, so nothing counts as held and
            // data is asked for.
            if (!m_history.empty() && m_reversePosition != kNoTarget && m_reversePosition != INT64_MAX)
                held = stampdistance::between(m_history.earliestUs(), m_reversePosition);
        } else if (!m_queue.empty()) {
            held = stampdistance::apart(m_queue.back().header.timestampUs, m_queue.front().header.timestampUs);
        }
        if (held >= wanted)
            return;
        m_lastDataRequest = now;
    }
    // Sent without the lock, so that the callback can feed frames through inputFrame() directly.
    sendMessage(KTPLAY_MSG_NEED_DATA);
}

void PlayInstance::handleVideo(const QueuedFrame &frame, int queuedPictures, bool hidden)
{
    const devsim::MediaFrameHeader &header = frame.header;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A frame that depends on a missing key frame cannot be decoded, so everything up to the
        // next key frame is passed over.
        if (m_waitKey) {
            if (header.kind != devsim::MediaKey)
                return;
            m_waitKey = false;
        }
    }
    if (m_noDecoder) {
        // After a failure the decoder is tried again once the library's
        // failure flag has been cleared, from a key frame.
        if (g_decoderFailed || header.kind != devsim::MediaKey)
            return;
        m_noDecoder = false;
    }
    if (m_skipToKey) {
        // Behind at a fast speed: on to the next key frame, when one lies
        // ahead. Without one, skipping would leave the last pictures unshown
        // and the played time short of the end.
        if (header.kind != devsim::MediaKey && keyFrameAhead(header.timestampUs))
            return;
        m_skipToKey = false;
    }
    std::vector<VideoDecoder::Output> pictures;
    if (!m_firstPictureShown) {
        // The first frames fed are counted for the trace line in showPicture().
        if (m_trace.framesFed++ == 0)
            m_trace.decodeBegun = std::chrono::steady_clock::now();
    }
    // A record play's first picture comes out of its key frame at once; the
    // threads that decode playback faster would hold it for the frames after it.
    const bool keyAtOnce = m_kind == KTPLAY_KIND_REMOTE && !m_firstPictureShown && !hidden;
    const VideoDecoder::Result result = m_decoder.decode(header, frame.payload.data(), &pictures, keyAtOnce);
    if (!pictures.empty() && m_trace.decoded == std::chrono::steady_clock::time_point())
        m_trace.decoded = std::chrono::steady_clock::now();
    if (result == VideoDecoder::Result::NoDecoder) {
        m_noDecoder = true;
        // The shared flag keeps this instance from trying at each key frame, until
        // clearDecoderFailure() is called.
        g_decoderFailed = true;
        tellMessage(KTPLAY_MSG_NO_DECODER);
        return;
    }
    // Pictures can come out later than the frames they belong to, so hiding goes by stamp and not
    // by the frame just fed. After hidden frames up to 5000, a picture stamped 4000 that comes out
    // with a later visible frame is still held back.
    if (hidden)
        m_hiddenUpTo = std::max(m_hiddenUpTo, header.timestampUs);
    m_lastFedUs = header.timestampUs;
    for (const VideoDecoder::Output &output : pictures)
        handlePicture(output, queuedPictures, (header.flags & devsim::MediaFisheye) != 0);
}

bool PlayInstance::keyFrameAhead(int64_t timestampUs)
{
    if (m_timeline)
        return m_timeline->hasKeyFrameAfter(timestampUs);
    // The frame being played has already left the queue, so just the ones after it are searched.
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_queue.begin(), m_queue.end(), [](const QueuedFrame &queued) {
        return queued.header.kind == devsim::MediaKey;
    });
}

void PlayInstance::resetDecoder()
{
    // The first picture shown after a reset is handed to the window with paintAtOnce set.
    m_newPosition = true;
    m_decoder.reset();
    // INT64_MIN stands for no stamp at all: nothing is hidden, and nothing counts as fed or put
    // out.
    m_hiddenUpTo = INT64_MIN;
    m_lastFedUs = m_lastOutUs = INT64_MIN;
}

void PlayInstance::settleDecoder()
{
    // A record play that waits for data would keep the pictures the decoder
    // still works on: they come out now, and the frames of their group are
    // decoded again, unseen, so the group can go on when data comes.
    if (m_kind != KTPLAY_KIND_REMOTE || m_wasReverse || m_lastFedUs <= std::max(m_lastOutUs, m_hiddenUpTo))
        return;
    // Saved because drainDecoder() resets m_lastFedUs.
    const int64_t lastFed = m_lastFedUs;
    drainDecoder();
    const std::vector<const HeldFrame *> group = m_history.groupBefore(stampdistance::after(lastFed));
    // The group can be rebuilt only if the history reaches exactly up to the last frame fed.
    // Otherwise frames would be missing in between, and decoding waits for a key frame.
    if (group.empty() || group.back()->header.timestampUs != lastFed) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waitKey = true;
        return;
    }
    // The group's pictures were shown before or during the drain. Those the decoder keeps back now
    // and puts out with later frames fall under this stamp and are not shown again.
    m_hiddenUpTo = lastFed;
    std::vector<VideoDecoder::Output> unseen;
    for (const HeldFrame *frame : group)
        m_decoder.decode(frame->header, frame->payload.data(), &unseen);
    // Equal to m_hiddenUpTo now, so the check at the top finds nothing outstanding, and idle
    // rounds do not decode the group again until a new frame is fed.
    m_lastFedUs = lastFed;
}

void PlayInstance::drainDecoder()
{
    std::vector<VideoDecoder::Output> pictures;
    m_decoder.drain(&pictures);
    for (const VideoDecoder::Output &output : pictures)
        handlePicture(output, 0, false);
    // Reset after the loop, since handlePicture() raises m_lastOutUs for each picture.
    m_lastFedUs = m_lastOutUs = INT64_MIN;
}

void PlayInstance::handlePicture(const VideoDecoder::Output &output, int queuedPictures, bool fisheye)
{
    const DecodedPicturePtr &picture = output.picture;
    const int64_t timestampUs = output.timestampUs;
    livepaintstats::add(livepaintstats::Decoded);
    // Noted even for a picture that stays hidden, because settleDecoder() asks whether the decoder
    // still owes pictures, not whether they were shown.
    m_lastOutUs = std::max(m_lastOutUs, timestampUs);
    // Frames before a seek's time are decoded for the pictures after them,
    // never converted or shown.
    if (timestampUs <= m_hiddenUpTo)
        return;
    std::string recordPicturePath;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The first picture at or after the target clears it. With a target of 5000, pictures at
        // 4960 and before are dropped, while 5000 and those after it pass.
        if (m_showFrom != kNoTarget) {
            if (timestampUs < m_showFrom)
                return;
            m_showFrom = kNoTarget;
        }
        const QSize size(picture->width(), picture->height());
        // A view area is in pixels of the old size and would select something else in the new one,
        // so the whole picture is shown again.
        if (size != m_pictureSize) {
            m_pictureSize = size;
            m_viewArea = QRect();
        }
        m_lastPicture = picture;
        // The swap empties the member, so the recording's picture is written once, outside the
        // lock.
        recordPicturePath.swap(m_recordPicturePath);
    }
    if (!recordPicturePath.empty())
        writePictureFile(*picture, QString::fromStdString(recordPicturePath));
    // Told once in the life of the instance, before that picture is shown, so the caller can
    // choose a fisheye mode in time.
    if (!m_firstPictureShown) {
        m_firstPictureShown = true;
        sendMessage(fisheye ? KTPLAY_MSG_FISHEYE_FRAME : KTPLAY_MSG_NORMAL_FRAME);
    }
    showPicture(picture, timestampUs, queuedPictures);
}

bool PlayInstance::showPicture(const DecodedPicturePtr &picture, int64_t timestampUs, int queuedPictures)
{
    if (!waitUntilDue(timestampUs, queuedPictures))
        return false;
    // Set once the picture is due, so a dropped picture does not move the played time that
    // clearFlag() and changes of direction start from.
    m_playedTime = timestampUs;
    // The exchange hands the new position mark to one picture and clears it for those that follow.
    render(picture, timestampUs, false, std::exchange(m_newPosition, false));
    ++m_shownPictures;
    // The trace is written once, with the first picture shown while the category is enabled.
    if (!m_trace.logged && lcFirstPicture().isDebugEnabled()) {
        m_trace.logged = true;
        std::chrono::steady_clock::time_point started, frameIn;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            started = m_trace.started;
            frameIn = m_trace.frameIn;
        }
        const auto handed = std::chrono::steady_clock::now();
        qCDebug(lcFirstPicture,
                "kind %d: first frame in %.1f ms after the start, to the decoder %.1f ms later, first picture out "
                "%.1f ms later after %d frames, handed to the window %.1f ms later (%.1f ms in all)",
                m_kind, msBetween(started, frameIn), msBetween(frameIn, m_trace.decodeBegun),
                msBetween(m_trace.decodeBegun, m_trace.decoded), m_trace.framesFed,
                msBetween(m_trace.decoded, handed), msBetween(started, handed));
    }
    return true;
}

// Returns true when the picture is to be shown and false when it is dropped. It sleeps on m_wake,
// which gives up m_mutex meanwhile, so callers can go on queueing frames and changing modes.
bool PlayInstance::waitUntilDue(int64_t timestampUs, int queuedPictures)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A picture decoded before a seek or clear that the thread has not taken
    // up yet belongs to the old position: it is dropped, and what the seek
    // asked for (a picture shown in pause, the clock started again) is left
    // to the first picture of the new position.
    if (m_seekPending || m_decoderStale)
        return false;
    // Taken and cleared in one step, so a seek in pause lets a single picture through and the next
    // one holds again.
    const bool showInPause = m_showOneInPause;
    m_showOneInPause = false;
    if (m_resetClock) {
        m_resetClock = false;
        m_clock->requestRebase();
    }
    // A live stream that has fallen behind catches up at once.
    if (m_kind == KTPLAY_KIND_PREVIEW && queuedPictures > kLiveCatchUpPictures) {
        livepaintstats::add(livepaintstats::CaughtUp);
        m_clock->rebase(timestampUs);
        return !m_stopping;
    }
    for (;;) {
        if (m_stopping)
            return false;
        // Read anew on each turn, as joining or leaving a group swaps the clock while the picture
        // waits.
        const std::shared_ptr<PlayClock> playClock = m_clock;
        const PlayClock::Decision decision = playClock->schedule(timestampUs, &m_stepSeen);
        if (decision.kind == PlayClock::Decision::ShowNow) {
            // Being late at normal speed is left alone; at a fast speed handleVideo() then passes
            // over frames up to the next key frame.
            if (decision.late > kFastSkipLateness && playClock->rate() > 1.0)
                m_skipToKey = true;
            return true;
        }
        // A seek shows where it landed, also in pause.
        if (decision.kind == PlayClock::Decision::Hold && showInPause)
            return true;
        const uint64_t generation = playClock->generation();
        const uint64_t timeGeneration = PlayTime::generation();
        // Queued frames notify m_wake as well. This condition sends the thread back to sleep
        // unless something that concerns the waiting picture has changed.
        const auto changed = [&] {
            return m_stopping || m_resetClock || m_seekPending || m_fisheyeRepaint || m_clock != playClock
                   || playClock->generation() != generation || PlayTime::generation() != timeGeneration;
        };
        // A manual time moves only when advanced, which wakes us: the
        // picture is scheduled again then.
        if (decision.kind == PlayClock::Decision::Hold || PlayTime::manual())
            m_wake.wait(lock, changed);
        else if (!m_wake.wait_until(lock, decision.due, changed))
            return true;
        // A clear or seek while waiting drops this picture; a new mode
        // schedules it again.
        if (m_stopping || m_resetClock || m_seekPending)
            return false;
        // A new fisheye mode or view shows on the picture already shown,
        // also in pause; the waiting one keeps its time.
        if (m_fisheyeRepaint) {
            // Cleared under the lock, which is then released because render() takes it again. The
            // loop afterwards schedules the waiting picture anew.
            m_fisheyeRepaint = false;
            lock.unlock();
            repaintShown();
            lock.lock();
        }
    }
}

void PlayInstance::repaintShown()
{
    // Repaints for the window alone, so the picture callbacks do not get the same picture twice;
    // the stamp of 0 is not used then.
    if (m_shownPicture)
        render(m_shownPicture, 0, true);
}

void PlayInstance::render(const DecodedPicturePtr &picture, int64_t timestampUs, bool windowOnly, bool paintAtOnce)
{
    // Kept for repaintShown(), which needs it when the view changes and no new picture comes.
    m_shownPicture = picture;
    KTPlayDrawCallback drawCallback;
    void *drawUser;
    KTPlayPictureCallbackRecord pictures;
    QRect area;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        drawCallback = m_drawCallback;
        drawUser = m_drawUser;
        pictures = m_pictures;
        area = m_viewArea.isNull() ? QRect(0, 0, picture->width(), picture->height()) : m_viewArea;
    }
    // With the first picture callback the pictures go to it, not to a window.
    if (!pictures.Callback) {
        QSize target;
        {
            std::lock_guard<std::mutex> lock(m_outputMutex);
            if (m_link)
                target = m_link->targetSize();
        }
        // Without a window link the size stays empty, and scaling and drawing are skipped
        // altogether.
        if (!target.isEmpty()) {
            QRect rect;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                rect = pictureRect(target, area.size());
                // Stored as fractions for fishControl(), which gets mouse positions relative to
                // the window.
                m_pictureInWindow = QRectF(double(rect.x()) / target.width(), double(rect.y()) / target.height(),
                                           double(rect.width()) / target.width(),
                                           double(rect.height()) / target.height());
            }
            if (paintWindowPicture(*picture, area, rect.size())) {
                if (drawCallback) {
                    // The painter's scope ends before the image is published, so nothing draws on
                    // it any more by then.
                    OverlayPainter overlay(this, &m_windowPicture);
                    drawCallback(drawUser);
                }
                // The draw callback may have stopped the instance, in which case the picture is
                // not published.
                if (stopping())
                    return;
                std::lock_guard<std::mutex> lock(m_outputMutex);
                // The link is checked again because the lock was free during scaling and drawing.
                // The image that publish() returns becomes the one painted next.
                if (m_link)
                    m_windowPicture = m_link->publish(std::move(m_windowPicture), rect, paintAtOnce);
            }
        }
    }
    // The second callback is served only with a nonzero value set, and unlike the first it does
    // not keep the picture from the window.
    if (!windowOnly && (pictures.Callback || (pictures.SecondCallback && pictures.SecondValue != 0)))
        deliverPicture(*picture, timestampUs);
}

bool PlayInstance::paintWindowPicture(const DecodedPicture &picture, const QRect &area, const QSize &size)
{
    // A fisheye mode de-warps the whole circle; the view area does not apply.
    if (FisheyeDewarper::dewarps(m_fisheye.mode())) {
        const QRect whole(0, 0, picture.width(), picture.height());
        // If the conversion or the de-warping fails, the flat picture is scaled below, so the
        // window still gets something to show.
        if (m_fisheyeScaler.scale(picture, whole, whole.size(), &m_fisheyeSource)
            && m_fisheye.render(m_fisheyeSource, size, &m_windowPicture))
            return true;
    }
    return m_windowScaler.scale(picture, area, size, &m_windowPicture);
}

void PlayInstance::deliverPicture(const DecodedPicture &picture, int64_t timestampUs)
{
    // Callbacks get the picture at its full size, whatever view area or window size is set.
    if (!m_pictureScaler.scale(picture, QRect(0, 0, picture.width(), picture.height()),
                               QSize(picture.width(), picture.height()), &m_callbackPicture))
        return;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPG");
    writer.setQuality(85);
    if (!writer.write(m_callbackPicture))
        return;
    // Read again each time: a callback may stop the instance.
    KTPlayPictureCallbackRecord pictures;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        pictures = m_pictures;
    }
    // One JPEG serves both callbacks. Its memory belongs to this call, so a callback that needs
    // the bytes later has to copy them.
    const auto *bytes = reinterpret_cast<const uint8_t *>(jpeg.constData());
    if (pictures.Callback)
        pictures.Callback(bytes, int32_t(jpeg.size()), timestampUs, pictures.User);
    // Checked once more, since the first callback may have stopped the instance.
    if (pictures.SecondCallback && pictures.SecondValue != 0 && !stopping())
        pictures.SecondCallback(bytes, int32_t(jpeg.size()), pictures.SecondValue, pictures.User);
}

void PlayInstance::handleAudio(const QueuedFrame &frame)
{
    std::lock_guard<std::mutex> lock(m_outputMutex);
    // The output may have been closed after the frame was queued, and the audio is dropped then.
    // Otherwise it is handed over as soon as it is reached, without asking the clock. The lock
    // keeps closeSound() from removing the output during the call.
    if (m_sound)
        m_sound->play(frame.header.codec, frame.payload.data(), frame.payload.size());
}
