// Playback through the play library: play modes on the clock, record plays
// fed frame by frame (data requests, end, seeks, reverse), record file lists
// played as one time line, and synchronised groups. Shown pictures are told
// apart by the time stamps the picture callback reports.
#include "support/manualplaytime.h"
#include "support/testmediastream.h"

#include <ktplay/ktplay.h>
#include <ktrecfile/recordfileformat.h>
#include <mediaframe.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSide = 64;
constexpr int64_t kFirstTime = 1700000000000000;
constexpr int64_t kFrameStep = TestMediaStream::kFrameStep;

// count H.264 pictures from first on, a key frame every gop pictures.
TestMediaStream encodeStream(int count, int64_t first, int gop, uint16_t channel = 1)
{
    return TestMediaStream::encode(devsim::CodecH264, TestMediaStream::colourPictures(count, kSide), first, gop,
                                   channel);
}

std::string endFrame(int64_t time)
{
    devsim::MediaFrameHeader header;
    header.kind = devsim::MediaEnd;
    header.timestampUs = time;
    header.channel = 1;
    return devsim::encodeMediaFrame(header, std::string());
}

// The same frame marked as sent before a record play's begin.
std::string beforeBegin(std::string frame)
{
    frame[6] = char(uint8_t(frame[6]) | devsim::MediaBeforeBegin);
    return frame;
}

int32_t feed(KTPlayHandle play, const std::string &frame)
{
    return KTPlayInputNetFrame(play, reinterpret_cast<const uint8_t *>(frame.data()), uint32_t(frame.size()));
}

// Messages and shown pictures of one instance, as its callbacks see them.
struct PlayLog
{
    std::mutex mutex;
    std::vector<int> messages;
    std::vector<int64_t> shown;
    int picturesAtEnd = -1;     // pictures shown when message 11 came
    bool readNumbers = false;   // of numbered pictures, into numbers
    std::vector<int> numbers;
    // The message callback of this code holds the play's thread until
    // release() (the first picture's message comes just before it is shown).
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    int heldCode = 0;
    bool holding = false;

    bool waitHeld()
    {
        std::unique_lock<std::mutex> gate(gateMutex);
        return gateChanged.wait_for(gate, std::chrono::milliseconds(TestTimeScale::ms(30000)), [this] { return holding; });
    }
    void release()
    {
        std::lock_guard<std::mutex> gate(gateMutex);
        heldCode = 0;
        gateChanged.notify_all();
    }

    std::vector<int64_t> shownTimes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return shown;
    }
    std::vector<int> shownNumbers()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return numbers;
    }
    int count(int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return int(std::count(messages.begin(), messages.end(), code));
    }
};

void onMessage(int32_t code, void *user, int64_t, int64_t)
{
    auto *log = static_cast<PlayLog *>(user);
    {
        std::lock_guard<std::mutex> lock(log->mutex);
        log->messages.push_back(code);
        if (code == KTPLAY_MSG_FILE_PLAY_END && log->picturesAtEnd < 0)
            log->picturesAtEnd = int(log->shown.size());
    }
    std::unique_lock<std::mutex> gate(log->gateMutex);
    if (code != log->heldCode)
        return;
    log->holding = true;
    log->gateChanged.notify_all();
    log->gateChanged.wait(gate, [log] { return log->heldCode == 0; });
    log->holding = false;
}

void onPicture(const uint8_t *bytes, int32_t length, int64_t time, void *user)
{
    auto *log = static_cast<PlayLog *>(user);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->shown.push_back(time);
    if (log->readNumbers)
        log->numbers.push_back(TestMediaStream::pictureNumber(QImage::fromData(bytes, length, "JPG")));
}

// Destroys a play instance when a test ends, also when it fails midway, so
// no instance calls back into a test's log that is gone.
struct PlayGuard
{
    KTPlayHandle play;
    ~PlayGuard() { KTPlayDestroyPlayInstance(play); }
};

// A play instance with both callbacks on log.
KTPlayHandle createPlay(int kind, PlayLog *log)
{
    KTPlayHandle play = KTPlayCreatePlayInstance(kind);
    KTPlaySetCallbackMessageEx(play, onMessage, log);
    KTPlayPictureCallbackRecord pictures{};
    pictures.Callback = onPicture;
    pictures.User = log;
    KTPlayRegisterPictureCallback(play, &pictures);
    KTPlaySetCushionRange(play, 1, 1000);
    return play;
}

// Waits until the instance has shown a picture (the deadline is a safety
// net only); its played time, 0 when none came.
KTPlayTime firstPlayedTime(KTPlayHandle play)
{
    KTPlayTime played = 0;
    const bool shown =
        QTest::qWaitFor([&] { return (played = KTPlayGetCurPlayedTime(play)) != 0; }, TestTimeScale::ms(30000));
    return shown ? played : 0;
}

bool strictlyRising(const std::vector<int64_t> &times)
{
    return std::adjacent_find(times.begin(), times.end(), std::greater_equal<int64_t>()) == times.end();
}

// Writes the frames to a closed record file.
bool writeRecordFile(const QString &path, const std::vector<std::string> &frames)
{
    return TestMediaStream::writeRecordFile(path, frames, kSide, kSide);
}

KTPlayFileRecord fileRecord(const QString &path, KTPlayTime begin = 0, KTPlayTime end = 0)
{
    KTPlayFileRecord record{};
    const QByteArray bytes = path.toUtf8();
    qstrncpy(record.Path, bytes.constData(), sizeof record.Path);
    record.BeginTime = begin;
    record.EndTime = end;
    return record;
}

int32_t openFiles(KTPlayHandle play, const std::vector<KTPlayFileRecord> &files)
{
    KTPlayFileListRecord list{};
    list.Files = files.data();
    list.Count = uint32_t(files.size());
    return KTPlayNewOpenPlayFileListExV1(play, &list);
}

} // namespace

class tst_KTPlayPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void modesRunTheClockAtTheirSpeed_data();
    void modesRunTheClockAtTheirSpeed();
    void pauseHoldsAndSingleFrameSteps();
    void unknownModeIsRefused();
    void reverseShowsEachGroupBackwards();
    void reverseSeekPlaysKeyFramesSentBackwards();
    void recordPlayAsksForDataAndEnds();
    void lateFastPlaySkipsOnlyToKeyFrameAhead_data();
    void lateFastPlaySkipsOnlyToKeyFrameAhead();
    void seekShowsFirstPictureAtOrAfterTarget_data();
    void seekShowsFirstPictureAtOrAfterTarget();
    void seekShowsTargetPicture_data();
    void seekShowsTargetPicture();
    void pausedRecordPlaySeekShowsTargetAndHolds();
    void seekOvertakingADecodedPictureShowsTheTarget_data();
    void seekOvertakingADecodedPictureShowsTheTarget();
    void fileListPlaysAsOneTimeline();
    void fileListOpenResults_data();
    void fileListOpenResults();
    void fileCutShortPlaysToLastWholeRecord();
    void fileSeeksByTimeAndKeyFrame_data();
    void fileSeeksByTimeAndKeyFrame();
    void fileReverseShowsEachGroupBackwards_data();
    void fileReverseShowsEachGroupBackwards();
    void groupMembersFollowOneClock();
    void groupMembershipRefusals();
    void recordingFailureIsToldOnceToMemberAndGroup();

private:
    QTemporaryDir m_dir;
};

void tst_KTPlayPlayback::initTestCase()
{
    QVERIFY(m_dir.isValid());
    av_log_set_level(AV_LOG_ERROR);
    KTPlayInitPlayLib(4, 0, 0);
}

void tst_KTPlayPlayback::cleanupTestCase()
{
    KTPlayDeinitPlayLib();
}

void tst_KTPlayPlayback::modesRunTheClockAtTheirSpeed_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<double>("rate");
    QTest::newRow("normal") << int(KTPLAY_MODE_NORMAL) << false << 1.0;
    QTest::newRow("2 times slower") << int(KTPLAY_MODE_SLOW_2) << false << 0.5;
    QTest::newRow("4 times slower") << int(KTPLAY_MODE_SLOW_4) << false << 0.25;
    QTest::newRow("2 times faster") << int(KTPLAY_MODE_FAST_2) << false << 2.0;
    QTest::newRow("4 times faster") << int(KTPLAY_MODE_FAST_4) << false << 4.0;
    QTest::newRow("8 times faster") << int(KTPLAY_MODE_FAST_8) << false << 8.0;
    QTest::newRow("16 times faster") << int(KTPLAY_MODE_FAST_16) << false << 16.0;
    QTest::newRow("reverse") << int(KTPLAY_MODE_NORMAL) << true << -1.0;
    QTest::newRow("4 times reverse") << int(KTPLAY_MODE_FAST_4) << true << -4.0;
}

void tst_KTPlayPlayback::modesRunTheClockAtTheirSpeed()
{
    // On the manual time, 800 ms of play show the picture of 800 ms times
    // the speed after the first, exactly, step by step.
    QFETCH(int, mode);
    QFETCH(bool, reverse);
    QFETCH(double, rate);
    const TestMediaStream stream = encodeStream(500, kFirstTime, 25);
    ManualPlayTime time;
    PlayLog log;
    KTPlayHandle play = createPlay(KTPLAY_KIND_REMOTE, &log);
    const PlayGuard playGuard{play};
    if (reverse)
        QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_REVERSE, 0), 0);
    QCOMPARE(KTPlaySetPlayMode(play, mode, 0), 0);
    for (const std::string &frame : stream.frames)
        QCOMPARE(feed(play, frame), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    const KTPlayTime first = firstPlayedTime(play);
    QVERIFY(first != 0);
    const int64_t last = reverse ? stream.times.front() : stream.times.back();
    const auto onTime = [&](int64_t elapsed) {
        return KTPlayGetCurPlayedTime(play) == ManualPlayTime::pictureDue(first, rate, elapsed, last);
    };
    QVERIFY2(time.advance(800000, onTime),
             qPrintable(QStringLiteral("after %1 us: picture %2 shown, %3 due")
                            .arg(time.elapsedUs())
                            .arg((KTPlayGetCurPlayedTime(play) - first) / kFrameStep)
                            .arg((ManualPlayTime::pictureDue(first, rate, time.elapsedUs(), last) - first) / kFrameStep)));
    // Every picture of the way was shown, in order (the picture callback
    // follows the played time).
    const int64_t pictures = int64_t(800000 * std::abs(rate)) / kFrameStep + 1;
    QTRY_COMPARE(int64_t(log.shownTimes().size()), pictures);
    const std::vector<int64_t> shown = log.shownTimes();
    QCOMPARE(shown.back(), ManualPlayTime::pictureDue(first, rate, 800000, last));
    QVERIFY(reverse ? strictlyRising(std::vector<int64_t>(shown.rbegin(), shown.rend())) : strictlyRising(shown));
}

void tst_KTPlayPlayback::pauseHoldsAndSingleFrameSteps()
{
    const TestMediaStream stream = encodeStream(200, kFirstTime, 25);
    ManualPlayTime time;
    PlayLog log;
    KTPlayHandle play = createPlay(KTPLAY_KIND_REMOTE, &log);
    const PlayGuard playGuard{play};
    for (const std::string &frame : stream.frames)
        QCOMPARE(feed(play, frame), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    const KTPlayTime first = firstPlayedTime(play);
    QCOMPARE(first, stream.times[0]);
    const auto shows = [play](int64_t picture) { return [play, picture](int64_t) {
        return KTPlayGetCurPlayedTime(play) == picture; }; };
    QVERIFY(time.advance(3 * kFrameStep, [&](int64_t elapsed) {
        return KTPlayGetCurPlayedTime(play) == first + elapsed / kFrameStep * kFrameStep;
    }));
    const KTPlayTime held = stream.times[3];
    QCOMPARE(KTPlayGetCurPlayedTime(play), held);

    // Paused, half a second of play time shows nothing new.
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_PAUSE, 0), 0);
    QVERIFY(time.advance(500000, shows(held)));

    // Each single frame shows exactly the next picture, then holds again.
    for (int step = 1; step <= 3; ++step) {
        QCOMPARE(KTPlaySetPlayModeEx(play, KTPLAY_MODE_SINGLE_FRAME, 1), 0);
        QTRY_COMPARE(KTPlayGetCurPlayedTime(play), held + step * kFrameStep);
        QVERIFY(time.advance(200000, shows(held + step * kFrameStep)));
    }
    // Played on: the clock starts again at the next picture.
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_NORMAL, 0), 0);
    const KTPlayTime resumed = held + 4 * kFrameStep;
    QTRY_COMPARE(KTPlayGetCurPlayedTime(play), resumed);
    const int64_t since = time.elapsedUs();
    QVERIFY(time.advance(5 * kFrameStep, [&](int64_t elapsed) {
        return KTPlayGetCurPlayedTime(play) == resumed + (elapsed - since) / kFrameStep * kFrameStep;
    }));
    // Every picture once, in order, none passed over.
    QTRY_COMPARE(log.shownTimes(), std::vector<int64_t>(stream.times.begin(), stream.times.begin() + 13));
    KTPlayDestroyPlayInstance(play);
}

void tst_KTPlayPlayback::unknownModeIsRefused()
{
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_REMOTE);
    const PlayGuard playGuard{play};
    QCOMPARE(KTPlaySetPlayMode(play, 49, 0), -1);
    QCOMPARE(KTPlaySetPlayMode(play, 51, 0), -1);
    QCOMPARE(KTPlaySetPlayMode(nullptr, KTPLAY_MODE_NORMAL, 0), -1);
    KTPlayDestroyPlayInstance(play);
}

void tst_KTPlayPlayback::reverseShowsEachGroupBackwards()
{
    // Three groups of 25 pictures, longer than the pictures reverse play
    // holds at once, so each group is decoded in stretches.
    const TestMediaStream stream = encodeStream(75, kFirstTime, 25);
    QCOMPARE(int(std::count(stream.keys.begin(), stream.keys.end(), true)), 3);
    PlayLog log;
    KTPlayHandle play = createPlay(KTPLAY_KIND_REMOTE, &log);
    const PlayGuard playGuard{play};
    ManualPlayTime time;
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_REVERSE, 0), 0);
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_FAST_8, 0), 0);
    for (const std::string &frame : stream.frames)
        QCOMPARE(feed(play, frame), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    QCOMPARE(firstPlayedTime(play), stream.times.back());
    // 74 pictures at eight times the speed take 370 ms of play time.
    QVERIFY(time.advance(370000, [&](int64_t elapsed) {
        return KTPlayGetCurPlayedTime(play)
               == ManualPlayTime::pictureDue(stream.times.back(), -8.0, elapsed, stream.times.front());
    }));
    std::vector<int64_t> expected(stream.times.rbegin(), stream.times.rend());
    QTRY_COMPARE(log.shownTimes(), expected);
    QCOMPARE(KTPlayGetCurPlayedTime(play), kFirstTime);

    // Forward after reverse plays what comes next, forward.
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_FORWARD_AFTER_REVERSE, 0), 0);
    const TestMediaStream later = encodeStream(10, kFirstTime + 100 * kFrameStep, 25);
    for (const std::string &frame : later.frames)
        QCOMPARE(feed(play, frame), 0);
    QVERIFY2(time.advanceUntil([&] { return log.shownTimes().size() == 85; }, 2000000),
             qPrintable(QStringLiteral("%1 shown, last %2").arg(log.shownTimes().size()).arg((log.shownTimes().back() - kFirstTime) / kFrameStep)));
    const std::vector<int64_t> shown = log.shownTimes();
    QVERIFY(strictlyRising(std::vector<int64_t>(shown.begin() + 75, shown.end())));
    KTPlayDestroyPlayInstance(play);
}

void tst_KTPlayPlayback::reverseSeekPlaysKeyFramesSentBackwards()
{
    // A device asked for reverse play sends key frames, newest first.
    const TestMediaStream forward = encodeStream(25, kFirstTime + 1000000, 25);
    const TestMediaStream keys = encodeStream(10, kFirstTime, 1);
    PlayLog log;
    KTPlayHandle play = createPlay(KTPLAY_KIND_REMOTE, &log);
    const PlayGuard playGuard{play};
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_FAST_16, 0), 0);
    for (const std::string &frame : forward.frames)
        QCOMPARE(feed(play, frame), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    QTRY_COMPARE(KTPlayGetCurPlayedTime(play), forward.times.back());
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_REVERSE, 0), 0);
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_FAST_16, 0), 0);
    // Played back through what was held, down to its first picture.
    QTRY_COMPARE(KTPlayGetCurPlayedTime(play), forward.times.front());

    // The seek of a reverse play: all held is dropped, the new frames play
    // from the newest back.
    QCOMPARE(KTPlayClearFrameBuffer(play), 0);
    QCOMPARE(KTPlayClearFlagEx(play, 1), 0);
    QCOMPARE(KTPlayClearTime(play), 0);
    const int before = int(log.shownTimes().size());
    for (int i = 9; i >= 0; --i)
        QCOMPARE(feed(play, keys.frames[i]), 0);
    QTRY_COMPARE(int(log.shownTimes().size()), before + 10);
    const std::vector<int64_t> shown = log.shownTimes();
    QCOMPARE(std::vector<int64_t>(shown.begin() + before, shown.end()),
             std::vector<int64_t>(keys.times.rbegin(), keys.times.rend()));
    QCOMPARE(KTPlayGetCurPlayedTime(play), kFirstTime);
}

void tst_KTPlayPlayback::recordPlayAsksForDataAndEnds()
{
    PlayLog log;
    KTPlayHandle play = createPlay(KTPLAY_KIND_REMOTE, &log);
    const PlayGuard playGuard{play};
    QCOMPARE(KTPlayStartPlay(play), 0);
    // Nothing queued: it asks, and asks again while nothing comes.
    QTRY_VERIFY(log.count(KTPLAY_MSG_NEED_DATA) >= 2);

    // More than a second queued (paused, so nothing drains): no more asking.
    const TestMediaStream stream = encodeStream(50, kFirstTime, 25);
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_PAUSE, 0), 0);
    for (const std::string &frame : stream.frames)
        QCOMPARE(feed(play, frame), 0);
    QCOMPARE(feed(play, endFrame(stream.times.back() + kFrameStep)), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const int asked = log.count(KTPLAY_MSG_NEED_DATA);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    QCOMPARE(log.count(KTPLAY_MSG_NEED_DATA), asked);
    QCOMPARE(log.count(KTPLAY_MSG_FILE_PLAY_END), 0);

    // The end comes once, after the last picture.
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_FAST_16, 0), 0);
    QTRY_COMPARE_WITH_TIMEOUT(log.count(KTPLAY_MSG_FILE_PLAY_END), 1, 5000);
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        QVERIFY(log.picturesAtEnd > 0);
        QCOMPARE(log.shown.back(), stream.times.back());
        QCOMPARE(log.picturesAtEnd, int(log.shown.size()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    QCOMPARE(log.count(KTPLAY_MSG_FILE_PLAY_END), 1);
    QCOMPARE(KTPlayGetCurPlayedTime(play), stream.times.back());
    KTPlayDestroyPlayInstance(play);
}

void tst_KTPlayPlayback::lateFastPlaySkipsOnlyToKeyFrameAhead_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("record play") << int(KTPLAY_KIND_REMOTE);
    QTest::newRow("record file") << int(KTPLAY_KIND_LOCAL);
}

void tst_KTPlayPlayback::lateFastPlaySkipsOnlyToKeyFrameAhead()
{
    // Right after the first picture the play falls 300 ms behind at 16 times
    // the speed: behind, it skips to the second group's key frame, and being
    // still behind there, plays that last group whole for want of a further
    // key frame.
    QFETCH(int, kind);
    const TestMediaStream stream = encodeStream(50, kFirstTime, 25);
    ManualPlayTime time;
    PlayLog log;
    KTPlayHandle play = createPlay(kind, &log);
    const PlayGuard playGuard{play};
    if (kind == KTPLAY_KIND_LOCAL) {
        const QString path = m_dir.filePath(QStringLiteral("late.alkt"));
        QVERIFY(writeRecordFile(path, stream.frames));
        QCOMPARE(openFiles(play, {fileRecord(path)}), 0);
    } else {
        for (const std::string &frame : stream.frames)
            QCOMPARE(feed(play, frame), 0);
        QCOMPARE(feed(play, endFrame(stream.times.back() + kFrameStep)), 0);
    }
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_FAST_16, 0), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    QTRY_COMPARE(log.shownTimes().size(), std::size_t(1));
    QCOMPARE(KTPlayTestAdvanceTime(300000), 0);
    QTRY_COMPARE_WITH_TIMEOUT(log.count(KTPLAY_MSG_FILE_PLAY_END), 1, TestTimeScale::ms(30000));
    const std::vector<int64_t> shown = log.shownTimes();
    QVERIFY(strictlyRising(shown));
    const std::vector<int64_t> lastGroup(stream.times.begin() + 25, stream.times.end());
    QVERIFY(std::includes(shown.begin(), shown.end(), lastGroup.begin(), lastGroup.end()));
    // Beyond the few pictures the decoder had in hand, the first group is skipped.
    for (int i = 8; i < 25; ++i)
        QVERIFY2(std::find(shown.begin(), shown.end(), stream.times[i]) == shown.end(),
                 qPrintable(QStringLiteral("picture %1 shown").arg(i)));
    QCOMPARE(KTPlayGetCurPlayedTime(play), stream.times.back());
    KTPlayDestroyPlayInstance(play);
}

void tst_KTPlayPlayback::seekShowsFirstPictureAtOrAfterTarget_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("target");        // index of the frame to show first
    QTest::newRow("seek to a frame's time") << "seek" << 37;
    QTest::newRow("seek between frames shows the next") << "seek between" << 38;
    QTest::newRow("seek to a key frame") << "seek" << 25;
    QTest::newRow("frames before the begin") << "before begin" << 33;
    QTest::newRow("restart goes on after the picture shown") << "restart" << 11;
}

void tst_KTPlayPlayback::seekShowsFirstPictureAtOrAfterTarget()
{
    QFETCH(QString, how);
    QFETCH(int, target);
    const TestMediaStream stream = encodeStream(75, kFirstTime, 25);
    // The play time stands still from here on: what is shown, is shown at once.
    ManualPlayTime time;
    PlayLog log;
    KTPlayHandle play = createPlay(KTPLAY_KIND_REMOTE, &log);
    const PlayGuard playGuard{play};
    QCOMPARE(KTPlayStartPlay(play), 0);
    const int groupStart = target / 25 * 25;
    if (how == QLatin1String("restart")) {
        // Played up to the picture before target, then the record play is
        // asked again from its group's key frame.
        QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_FAST_4, 0), 0);
        for (int i = 0; i < target; ++i)
            QCOMPARE(feed(play, stream.frames[i]), 0);
        // The picture callback follows the played time: the count below is
        // taken once it has run.
        QVERIFY(time.advanceUntil(
            [&] { return !log.shownTimes().empty() && log.shownTimes().back() == stream.times[target - 1]; },
            2000000, kFrameStep / 4));
        QCOMPARE(KTPlayClearFrameBuffer(play), 0);
        QCOMPARE(KTPlayClearFlagEx(play, 1), 0);
        QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_NORMAL, 0), 0);
    } else {
        QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_FAST_4, 0), 0);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(feed(play, stream.frames[i]), 0);
        QVERIFY(time.advanceUntil(
            [&] { return !log.shownTimes().empty() && log.shownTimes().back() == stream.times[4]; }, 2000000,
            kFrameStep / 4));
        QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_NORMAL, 0), 0);
        QCOMPARE(KTPlayClearFrameBuffer(play), 0);
        QCOMPARE(KTPlayClearFlagEx(play, 1), 0);
        QCOMPARE(KTPlayClearTime(play), 0);
        if (how == QLatin1String("seek"))
            QCOMPARE(KTPlaySetCurPlayedTimeEX(play, stream.times[target]), 0);
        if (how == QLatin1String("seek between"))
            QCOMPARE(KTPlaySetCurPlayedTimeEX(play, stream.times[target] - kFrameStep / 2), 0);
    }
    const int before = int(log.shownTimes().size());
    for (int i = groupStart; i < 75; ++i) {
        const bool early = how == QLatin1String("before begin") && i < target;
        QCOMPARE(feed(play, early ? beforeBegin(stream.frames[i]) : stream.frames[i]), 0);
    }
    // Shown with the play time standing still: the frames before it were
    // only decoded, never waited for.
    QTRY_VERIFY_WITH_TIMEOUT(int(log.shownTimes().size()) > before, TestTimeScale::ms(30000));
    QCOMPARE(log.shownTimes()[before], stream.times[target]);
    QVERIFY(time.advanceUntil([&] { return int(log.shownTimes().size()) > before + 2; }, 2000000));
    QCOMPARE(log.shownTimes()[before + 1], stream.times[target + 1]);
    KTPlayDestroyPlayInstance(play);
}

void tst_KTPlayPlayback::seekShowsTargetPicture_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("target");
    QTest::newRow("key frame, its group at hand") << "group" << 25;
    QTest::newRow("key frame, alone at first") << "key alone" << 25;
    QTest::newRow("inside a group") << "group" << 37;
}

void tst_KTPlayPlayback::seekShowsTargetPicture()
{
    // The wrapper's seek of a record play, told by what the pictures show:
    // the first picture shown is the target's, the next the one after it.
    QFETCH(QString, how);
    QFETCH(int, target);
    const TestMediaStream stream = TestMediaStream::encode(
        devsim::CodecH264, TestMediaStream::numberedPictures(75, QSize(320, 180)), kFirstTime, 25);
    QCOMPARE(int(stream.frames.size()), 75);
    PlayLog log;
    log.readNumbers = true;
    KTPlayHandle play = createPlay(KTPLAY_KIND_REMOTE, &log);
    const PlayGuard playGuard{play};
    QCOMPARE(KTPlayStartPlay(play), 0);
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_FAST_4, 0), 0);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(feed(play, stream.frames[i]), 0);
    QTRY_COMPARE(KTPlayGetCurPlayedTime(play), stream.times[4]);
    QCOMPARE(log.shownNumbers(), (std::vector<int>{0, 1, 2, 3, 4}));
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_NORMAL, 0), 0);
    QCOMPARE(KTPlayClearFrameBuffer(play), 0);
    QCOMPARE(KTPlayClearFlagEx(play, 1), 0);
    QCOMPARE(KTPlayClearTime(play), 0);

    // The record play sends from the target's key frame; the pictures before
    // the target are marked as before its begin.
    const int groupStart = target / 25 * 25;
    const auto feedFrom = [&](int from) {
        for (int i = from; i < 75; ++i)
            QCOMPARE(feed(play, i < target ? beforeBegin(stream.frames[i]) : stream.frames[i]), 0);
    };
    if (how == QLatin1String("key alone")) {
        // Nothing behind the key frame yet: waiting for data, the play hands
        // out the picture its decoder's threads hold, and goes on from it.
        QCOMPARE(feed(play, stream.frames[groupStart]), 0);
        QTRY_COMPARE(int(log.shownNumbers().size()), 6);
        feedFrom(groupStart + 1);
    } else {
        feedFrom(groupStart);
    }
    QTRY_VERIFY(log.shownNumbers().size() >= 7);
    const std::vector<int> numbers = log.shownNumbers();
    QCOMPARE(numbers[5], target);
    QCOMPARE(numbers[6], target + 1);
    QCOMPARE(log.shownTimes()[5], stream.times[target]);
}

void tst_KTPlayPlayback::pausedRecordPlaySeekShowsTargetAndHolds()
{
    const TestMediaStream stream = encodeStream(75, kFirstTime, 25);
    PlayLog log;
    KTPlayHandle play = createPlay(KTPLAY_KIND_REMOTE, &log);
    const PlayGuard playGuard{play};
    ManualPlayTime time;
    QCOMPARE(KTPlayStartPlay(play), 0);
    for (int i = 0; i < 25; ++i)
        QCOMPARE(feed(play, stream.frames[i]), 0);
    QVERIFY(firstPlayedTime(play) != 0);
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_PAUSE, 0), 0);
    // The wrapper's seek: the held frames go, the new record play follows.
    QCOMPARE(KTPlayClearFrameBuffer(play), 0);
    QCOMPARE(KTPlayClearFlagEx(play, 1), 0);
    QCOMPARE(KTPlayClearTime(play), 0);
    QCOMPARE(KTPlaySetCurPlayedTimeEX(play, stream.times[60]), 0);
    for (int i = 50; i < 75; ++i)
        QCOMPARE(feed(play, stream.frames[i]), 0);
    QTRY_COMPARE(KTPlayGetCurPlayedTime(play), stream.times[60]);
    QVERIFY(time.advance(300000, [&](int64_t) { return KTPlayGetCurPlayedTime(play) == stream.times[60]; }));
    QTRY_COMPARE(log.shownTimes().back(), stream.times[60]);
    // The next picture only with a single frame.
    QCOMPARE(KTPlaySetPlayModeEx(play, KTPLAY_MODE_SINGLE_FRAME, 1), 0);
    QTRY_COMPARE(log.shownTimes().back(), stream.times[61]);
    QCOMPARE(KTPlayGetCurPlayedTime(play), stream.times[61]);
}

void tst_KTPlayPlayback::seekOvertakingADecodedPictureShowsTheTarget_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("record file") << int(KTPLAY_KIND_LOCAL);
    QTest::newRow("record play") << int(KTPLAY_KIND_REMOTE);
}

void tst_KTPlayPlayback::seekOvertakingADecodedPictureShowsTheTarget()
{
    // The first picture is decoded and on its way to the screen when the
    // operator pauses and seeks: the picture shown in pause is the one of the
    // time asked, not the one from before the seek.
    QFETCH(int, kind);
    const TestMediaStream stream = encodeStream(75, kFirstTime, 25);
    ManualPlayTime time;
    PlayLog log;
    log.heldCode = KTPLAY_MSG_NORMAL_FRAME;
    KTPlayHandle play = createPlay(kind, &log);
    const PlayGuard playGuard{play};
    if (kind == KTPLAY_KIND_LOCAL) {
        const QString path = m_dir.filePath(QStringLiteral("overtaken.alkt"));
        QVERIFY(writeRecordFile(path, stream.frames));
        QCOMPARE(openFiles(play, {fileRecord(path)}), 0);
    } else {
        for (int i = 0; i < 25; ++i)
            QCOMPARE(feed(play, stream.frames[i]), 0);
    }
    QCOMPARE(KTPlayStartPlay(play), 0);
    QVERIFY(log.waitHeld());
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_PAUSE, 0), 0);
    if (kind == KTPLAY_KIND_LOCAL) {
        QCOMPARE(KTPlaySetCurPlayedTimeEX(play, stream.times[60]), 0);
    } else {
        // The wrapper's seek of a record play, then the device's new frames.
        QCOMPARE(KTPlayClearFrameBuffer(play), 0);
        QCOMPARE(KTPlayClearFlagEx(play, 1), 0);
        QCOMPARE(KTPlayClearTime(play), 0);
        QCOMPARE(KTPlaySetCurPlayedTimeEX(play, stream.times[60]), 0);
        for (int i = 50; i < 75; ++i)
            QCOMPARE(feed(play, stream.frames[i]), 0);
    }
    log.release();
    QTRY_COMPARE_WITH_TIMEOUT(log.shownTimes(), std::vector<int64_t>{stream.times[60]}, TestTimeScale::ms(30000));
    QCOMPARE(KTPlayGetCurPlayedTime(play), stream.times[60]);
}

void tst_KTPlayPlayback::fileListPlaysAsOneTimeline()
{
    // Two files of two seconds, ten seconds apart; the first limited to its
    // middle second.
    const TestMediaStream first = encodeStream(50, kFirstTime, 25);
    const TestMediaStream second = encodeStream(50, kFirstTime + 10000000, 25);
    const QString firstPath = m_dir.filePath(QStringLiteral("first.alkt"));
    const QString secondPath = m_dir.filePath(QStringLiteral("second.alkt"));
    QVERIFY(writeRecordFile(firstPath, first.frames));
    QVERIFY(writeRecordFile(secondPath, second.frames));
    PlayLog log;
    KTPlayHandle play = createPlay(KTPLAY_KIND_LOCAL, &log);
    const PlayGuard playGuard{play};
    const KTPlayTime limitBegin = first.times[12] - 1000;
    const KTPlayTime limitEnd = first.times[37] + 1000;
    QCOMPARE(openFiles(play, {fileRecord(firstPath, limitBegin, limitEnd), fileRecord(secondPath)}), 0);
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_FAST_16, 0), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    QTRY_COMPARE_WITH_TIMEOUT(log.count(KTPLAY_MSG_FILE_PLAY_END), 1, 10000);
    std::vector<int64_t> expected(first.times.begin() + 12, first.times.begin() + 38);
    expected.insert(expected.end(), second.times.begin(), second.times.end());
    const std::vector<int64_t> shown = log.shownTimes();
    // At a fast speed pictures may be passed over, never shown out of order
    // or outside the limits.
    QVERIFY(strictlyRising(shown));
    for (int64_t time : shown)
        QVERIFY(std::find(expected.begin(), expected.end(), time) != expected.end());
    QCOMPARE(shown.front(), expected.front());
    QCOMPARE(shown.back(), expected.back());
    QCOMPARE(KTPlayGetCurPlayedTime(play), second.times.back());
    KTPlayDestroyPlayInstance(play);
}

void tst_KTPlayPlayback::fileListOpenResults_data()
{
    QTest::addColumn<QString>("fileKind");
    QTest::addColumn<int>("result");
    QTest::newRow("record file") << "record" << 0;
    QTest::newRow("missing") << "missing" << int(KTPLAY_OPEN_NOT_FOUND);
    QTest::newRow("no access") << "no access" << int(KTPLAY_OPEN_NO_ACCESS);
    QTest::newRow("password needed") << "protected" << int(KTPLAY_OPEN_PASSWORD_NEEDED);
    QTest::newRow("mp4") << "mp4" << int(KTPLAY_OPEN_OTHER_MP4);
    QTest::newRow("anything else") << "text" << -1;
    QTest::newRow("empty list") << "none" << -1;
    QTest::newRow("second file missing") << "record then missing" << int(KTPLAY_OPEN_NOT_FOUND);
}

void tst_KTPlayPlayback::fileListOpenResults()
{
    QFETCH(QString, fileKind);
    QFETCH(int, result);
    const QString recordPath = m_dir.filePath(QStringLiteral("open.alkt"));
    QVERIFY(writeRecordFile(recordPath, encodeStream(5, kFirstTime, 25).frames));
    std::vector<KTPlayFileRecord> files;
    if (fileKind == QLatin1String("record") || fileKind == QLatin1String("record then missing"))
        files.push_back(fileRecord(recordPath));
    if (fileKind.endsWith(QLatin1String("missing")))
        files.push_back(fileRecord(m_dir.filePath(QStringLiteral("nowhere.alkt"))));
    if (fileKind == QLatin1String("no access")) {
        // A folder in place of the file cannot be read as one.
        const QString folder = m_dir.filePath(QStringLiteral("folder.alkt"));
        QVERIFY(QDir().mkpath(folder));
        files.push_back(fileRecord(folder));
    }
    if (fileKind == QLatin1String("protected")) {
        const QString fixture = qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/tests/ktrecfile/protected.alkt");
        QVERIFY2(QFile::exists(fixture), qPrintable(fixture));
        files.push_back(fileRecord(fixture));
    }
    if (fileKind == QLatin1String("mp4") || fileKind == QLatin1String("text")) {
        const QString path = m_dir.filePath(fileKind + QStringLiteral(".bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (fileKind == QLatin1String("mp4"))
            file.write(QByteArray("\x00\x00\x00\x18" "ftypisom\x00\x00\x02\x00isomiso2", 24) + QByteArray(200, 'x'));
        else
            file.write(QByteArray(300, 't'));
        file.close();
        files.push_back(fileRecord(path));
    }
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_LOCAL);
    const PlayGuard playGuard{play};
    QCOMPARE(openFiles(play, files), result);
    KTPlayDestroyPlayInstance(play);
}

void tst_KTPlayPlayback::fileCutShortPlaysToLastWholeRecord()
{
    const TestMediaStream stream = encodeStream(30, kFirstTime, 25);
    const QString path = m_dir.filePath(QStringLiteral("cut.alkt"));
    // Written as a crash leaves it: no index, the last record half there.
    QFile file(path);
    QVERIFY(writeRecordFile(path, stream.frames));
    qint64 wholeRecords = qint64(ktrec::kFirstRecordOffset);
    for (int i = 0; i < 20; ++i)
        wholeRecords += qint64(ktrec::kFrameRecordHeaderSize + stream.frames[i].size());
    QVERIFY(file.resize(wholeRecords + qint64(ktrec::kFrameRecordHeaderSize) + 5));
    PlayLog log;
    KTPlayHandle play = createPlay(KTPLAY_KIND_LOCAL, &log);
    const PlayGuard playGuard{play};
    QCOMPARE(openFiles(play, {fileRecord(path)}), 0);
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_FAST_16, 0), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    QTRY_COMPARE_WITH_TIMEOUT(log.count(KTPLAY_MSG_FILE_PLAY_END), 1, 5000);
    QCOMPARE(log.shownTimes().back(), stream.times[19]);
    KTPlayDestroyPlayInstance(play);
}

void tst_KTPlayPlayback::fileSeeksByTimeAndKeyFrame_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("shownFirst");    // frame index, -1 none
    QTest::newRow("time inside a group") << "time" << 40 << 0 << 40;
    QTest::newRow("time of a key frame") << "time" << 50 << 0 << 50;
    QTest::newRow("time in the second file") << "time" << 80 << 0 << 80;
    QTest::newRow("time after the end") << "time" << 200 << -1 << -1;
    QTest::newRow("first key frame") << "key" << 0 << 0 << 0;
    QTest::newRow("third key frame") << "key" << 2 << 0 << 50;
    QTest::newRow("key frame of the second file") << "key" << 3 << 0 << 75;
    QTest::newRow("key frame past the last") << "key" << 4 << -1 << -1;
    QTest::newRow("negative key frame") << "key" << -1 << -1 << -1;
}

void tst_KTPlayPlayback::fileSeeksByTimeAndKeyFrame()
{
    QFETCH(QString, how);
    QFETCH(int, value);
    QFETCH(int, result);
    QFETCH(int, shownFirst);
    // One time line of two files: frames 0-74 and 75-99, key frames every 25.
    const TestMediaStream stream = encodeStream(100, kFirstTime, 25);
    const QString firstPath = m_dir.filePath(QStringLiteral("seek1.alkt"));
    const QString secondPath = m_dir.filePath(QStringLiteral("seek2.alkt"));
    QVERIFY(writeRecordFile(firstPath, std::vector<std::string>(stream.frames.begin(), stream.frames.begin() + 75)));
    QVERIFY(writeRecordFile(secondPath, std::vector<std::string>(stream.frames.begin() + 75, stream.frames.end())));
    // The play time stands still: the first picture is all that is due.
    ManualPlayTime time;
    PlayLog log;
    KTPlayHandle play = createPlay(KTPLAY_KIND_LOCAL, &log);
    const PlayGuard playGuard{play};
    QCOMPARE(openFiles(play, {fileRecord(firstPath), fileRecord(secondPath)}), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    QTRY_VERIFY(!log.shownTimes().empty());
    QCOMPARE(log.shownTimes(), std::vector<int64_t>{stream.times[0]});
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_PAUSE, 0), 0);
    const int before = 1;
    const int32_t answer = how == QLatin1String("time")
                               ? KTPlaySetCurPlayedTimeEX(play, kFirstTime + value * kFrameStep)
                               : KTPlaySeekByKeyFrameIndex(play, value);
    QCOMPARE(answer, result);
    if (shownFirst < 0) {
        // Nothing moved: played on, the picture after the first comes next.
        QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_NORMAL, 0), 0);
        QTRY_VERIFY(int(log.shownTimes().size()) > before);
        QCOMPARE(log.shownTimes()[before], stream.times[1]);
    } else {
        // A seek in pause shows where it landed, then holds.
        QTRY_COMPARE(int(log.shownTimes().size()), before + 1);
        QCOMPARE(log.shownTimes().back(), stream.times[shownFirst]);
        QCOMPARE(KTPlayGetCurPlayedTime(play), stream.times[shownFirst]);
        QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_NORMAL, 0), 0);
        QTRY_VERIFY(int(log.shownTimes().size()) > before + 1);
        QCOMPARE(log.shownTimes()[before + 1], stream.times[shownFirst + 1]);
    }
    KTPlayDestroyPlayInstance(play);
}

void tst_KTPlayPlayback::fileReverseShowsEachGroupBackwards_data()
{
    QTest::addColumn<int>("paddingBytes");
    QTest::newRow("groups within the budget") << 0;
    // 25 frames of 700 KB make a group longer than reverse play keeps in
    // memory: it is read from the file again for each stretch.
    QTest::newRow("groups longer than the budget") << 700 * 1024;
}

void tst_KTPlayPlayback::fileReverseShowsEachGroupBackwards()
{
    QFETCH(int, paddingBytes);
    TestMediaStream stream = TestMediaStream::encode(
        devsim::CodecH264, TestMediaStream::numberedPictures(75, QSize(320, 180)), kFirstTime, 25);
    QCOMPARE(int(std::count(stream.keys.begin(), stream.keys.end(), true)), 3);
    // Zero bytes after the last unit of an access unit are allowed padding.
    for (std::string &frame : stream.frames) {
        devsim::MediaFrameHeader header;
        const char *payload = nullptr;
        QVERIFY(devsim::parseMediaFrame(frame.data(), frame.size(), &header, &payload));
        frame = devsim::encodeMediaFrame(header, std::string(payload, header.payloadLength)
                                                     + std::string(std::size_t(paddingBytes), '\0'));
    }
    const QString path = m_dir.filePath(QStringLiteral("reverse-%1.rec").arg(paddingBytes));
    QVERIFY(TestMediaStream::writeRecordFile(path, stream.frames, 320, 180));
    PlayLog log;
    log.readNumbers = true;
    KTPlayHandle play = createPlay(KTPLAY_KIND_LOCAL, &log);
    const PlayGuard playGuard{play};
    QCOMPARE(openFiles(play, {fileRecord(path)}), 0);
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_REVERSE, 0), 0);
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_FAST_16, 0), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    QTRY_COMPARE_WITH_TIMEOUT(log.count(KTPLAY_MSG_FILE_PLAY_END), 1, TestTimeScale::ms(60000));
    std::vector<int64_t> expected(stream.times.rbegin(), stream.times.rend());
    QCOMPARE(log.shownTimes(), expected);
    std::vector<int> expectedNumbers(75);
    for (int i = 0; i < 75; ++i)
        expectedNumbers[std::size_t(i)] = 74 - i;
    QCOMPARE(log.shownNumbers(), expectedNumbers);
    KTPlayDestroyPlayInstance(play);
}

void tst_KTPlayPlayback::groupMembersFollowOneClock()
{
    const TestMediaStream stream = encodeStream(100, kFirstTime, 25);
    const QString path = m_dir.filePath(QStringLiteral("group.alkt"));
    QVERIFY(writeRecordFile(path, stream.frames));
    ManualPlayTime time;
    PlayLog firstLog, secondLog, groupLog;
    KTPlayHandle first = createPlay(KTPLAY_KIND_LOCAL, &firstLog);
    const PlayGuard firstGuard{first};
    KTPlayHandle second = createPlay(KTPLAY_KIND_LOCAL, &secondLog);
    const PlayGuard secondGuard{second};
    QCOMPARE(openFiles(first, {fileRecord(path)}), 0);
    QCOMPARE(openFiles(second, {fileRecord(path)}), 0);
    KTPlayHandle group = KTPlayCreatePlayInstance(KTPLAY_KIND_SYNC_GROUP);
    const PlayGuard groupGuard{group};
    QCOMPARE(KTPlayAddSyncPlayInstance(group, first), 0);
    QCOMPARE(KTPlayAddSyncPlayInstance(group, second), 0);
    QCOMPARE(KTPlaySetCallbackMessageEx(group, onMessage, &groupLog), 0);
    QCOMPARE(KTPlayStartPlay(group), 0);
    QCOMPARE(firstPlayedTime(first), stream.times[0]);
    QCOMPARE(firstPlayedTime(second), stream.times[0]);
    QCOMPARE(KTPlayGetCurPlayedTime(group), stream.times[0]);
    const auto bothShow = [&](KTPlayTime picture) {
        return KTPlayGetCurPlayedTime(first) == picture && KTPlayGetCurPlayedTime(second) == picture;
    };
    QVERIFY(time.advance(7 * kFrameStep, [&](int64_t elapsed) {
        return bothShow(ManualPlayTime::pictureDue(stream.times[0], 1.0, elapsed, stream.times.back()));
    }));

    // The group's pause holds both at the same picture; a single frame of
    // the group steps both.
    QCOMPARE(KTPlaySetPlayMode(group, KTPLAY_MODE_PAUSE, 0), 0);
    QVERIFY(time.advance(300000, [&](int64_t) { return bothShow(stream.times[7]); }));
    QCOMPARE(KTPlaySetPlayModeEx(group, KTPLAY_MODE_SINGLE_FRAME, 1), 0);
    QTRY_VERIFY(bothShow(stream.times[8]));

    // A seek of the group moves every member.
    QCOMPARE(KTPlaySetCurPlayedTimeEX(group, stream.times[60]), 0);
    QTRY_VERIFY(bothShow(stream.times[60]));

    // Its speed drives both, from the next picture on.
    QCOMPARE(KTPlaySetPlayMode(group, KTPLAY_MODE_FAST_8, 0), 0);
    QTRY_VERIFY(bothShow(stream.times[61]));
    const int64_t since = time.elapsedUs();
    QVERIFY(time.advance(38 * kFrameStep / 8, [&](int64_t elapsed) {
        return bothShow(ManualPlayTime::pictureDue(stream.times[61], 8.0, elapsed - since, stream.times.back()));
    }, kFrameStep / 8));
    QTRY_COMPARE(groupLog.count(KTPLAY_MSG_FILE_PLAY_END), 1);
    QCOMPARE(firstLog.count(KTPLAY_MSG_FILE_PLAY_END), 1);
    QCOMPARE(secondLog.count(KTPLAY_MSG_FILE_PLAY_END), 1);
    QCOMPARE(KTPlayGetCurPlayedTime(first), stream.times.back());
    QCOMPARE(KTPlayGetCurPlayedTime(second), stream.times.back());

    // A member taken out keeps playing on its own clock.
    QCOMPARE(KTPlayDelSyncPlayInstance(group, second), 0);
    QCOMPARE(KTPlayDelSyncPlayInstance(group, second), -1);
    QCOMPARE(KTPlaySetCurPlayedTimeEX(second, stream.times[10]), 0);
    QTRY_COMPARE(KTPlayGetCurPlayedTime(second), stream.times[10]);
    QCOMPARE(KTPlaySetPlayMode(second, KTPLAY_MODE_NORMAL, 0), 0);
    QVERIFY(time.advanceUntil([&] { return KTPlayGetCurPlayedTime(second) > stream.times[11]; }, 1000000));
    QCOMPARE(KTPlayGetCurPlayedTime(first), stream.times.back());

    QCOMPARE(KTPlayStopPlay(group), 0);
    QCOMPARE(KTPlayDestroyPlayInstance(group), 0);
    // The members outlive their group.
    QVERIFY(KTPlaySetCurPlayedTimeEX(first, stream.times[5]) == 0);
    KTPlayDestroyPlayInstance(first);
    KTPlayDestroyPlayInstance(second);
}

void tst_KTPlayPlayback::groupMembershipRefusals()
{
    KTPlayHandle group = KTPlayCreatePlayInstance(KTPLAY_KIND_SYNC_GROUP);
    const PlayGuard groupGuard{group};
    KTPlayHandle preview = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    const PlayGuard previewGuard{preview};
    KTPlayHandle remote = KTPlayCreatePlayInstance(KTPLAY_KIND_REMOTE);
    const PlayGuard remoteGuard{remote};
    KTPlayHandle notAGroup = KTPlayCreatePlayInstance(KTPLAY_KIND_LOCAL);
    const PlayGuard notAGroupGuard{notAGroup};
    QCOMPARE(KTPlayAddSyncPlayInstance(group, preview), -1);
    QCOMPARE(KTPlayAddSyncPlayInstance(group, nullptr), -1);
    QCOMPARE(KTPlayAddSyncPlayInstance(group, group), -1);
    QCOMPARE(KTPlayAddSyncPlayInstance(notAGroup, remote), -1);
    QCOMPARE(KTPlayAddSyncPlayInstance(group, remote), 0);
    QCOMPARE(KTPlayAddSyncPlayInstance(group, remote), 0);
    // A destroyed member leaves its group.
    QCOMPARE(KTPlayDestroyPlayInstance(remote), 0);
    QCOMPARE(KTPlayDelSyncPlayInstance(group, remote), -1);
    QCOMPARE(KTPlaySetCurPlayedTimeEX(group, kFirstTime), -1);
    QCOMPARE(KTPlayGetCurPlayedTime(group), 0);
    KTPlayDestroyPlayInstance(preview);
    KTPlayDestroyPlayInstance(notAGroup);
    KTPlayDestroyPlayInstance(group);
}

void tst_KTPlayPlayback::recordingFailureIsToldOnceToMemberAndGroup()
{
    const TestMediaStream stream = encodeStream(50, kFirstTime, 25);
    PlayLog log, groupLog;
    KTPlayHandle play = createPlay(KTPLAY_KIND_REMOTE, &log);
    const PlayGuard playGuard{play};
    KTPlayHandle group = KTPlayCreatePlayInstance(KTPLAY_KIND_SYNC_GROUP);
    const PlayGuard groupGuard{group};
    QCOMPARE(KTPlaySetCallbackMessageEx(group, onMessage, &groupLog), 0);
    QCOMPARE(KTPlayAddSyncPlayInstance(group, play), 0);
    QCOMPARE(KTPlayStartPlay(group), 0);
    // Started before any frame, the file is made again at the first key
    // frame with its stream's description; its folder is gone by then.
    const QString folder = m_dir.filePath(QStringLiteral("vanishing"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray path = (folder + QStringLiteral("/record.alkt")).toUtf8();
    KTPlayLocalRecordRequest request{};
    request.FileName = path.constData();
    QCOMPARE(KTPlayStartlocalrecordFileEx(play, &request), 0);
    QVERIFY(QDir(folder).removeRecursively());
    for (const std::string &frame : stream.frames)
        QCOMPARE(feed(play, frame), 0);
    QTRY_COMPARE(log.count(KTPLAY_MSG_FILE_CREATE_FAILED), 1);
    QTRY_COMPARE(groupLog.count(KTPLAY_MSG_FILE_CREATE_FAILED), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QCOMPARE(log.count(KTPLAY_MSG_FILE_CREATE_FAILED), 1);
    QCOMPARE(KTPlayStoplocalrecord(play, nullptr, nullptr), -1);
}

QTEST_MAIN(tst_KTPlayPlayback)
#include "tst_ktplayplayback.moc"
