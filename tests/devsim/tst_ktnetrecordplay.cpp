// Record plays of the network library: the 80-byte request record, the
// statuses of an open and of its refusals, frames only as asked, a refused
// frame offered again, the end frame, a play the device ends or loses, and
// stops that leave no callback behind. A scripted device stands in where the
// test needs to say exactly what the device does; the simulator's recordings
// show the same against the device the client meets.
#include "recordingtestconfig.h"
#include "recordplaystress.h"
#include "scriptedrecorddevice.h"
#include "statusrecorder.h"
#include "streamrecorder.h"

#include "support/devsimprocess.h"

#include <ktnet/ktnet.h>

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace {

// Waits for what must come: a safety net only, however busy the machine.
const int kWaitMs = TestTimeScale::ms(60000);
// Long enough for frames that were not asked for to arrive, were any sent.
constexpr int kQuietMs = 300;
// The library's keepalive time-out in this test (pings every quarter of it).
constexpr int kKeepaliveMs = 1000;

// Sent to the scripted device too, as login() uses one set of credentials for both.
const char kDevsimPassword[] = "Record2024!";
// Feeds the simulator's configuration and the expected time stamps alike: at 10 frames a second,
// pictures lie 1000000 / 10 = 100000 microseconds apart.
constexpr int kDevsimFps = 10;

// Two channels recording 10:00 to 10:10 on 2026-03-04, small pictures at 10
// frames a second: key frames on even seconds, 20 frames apart.
QJsonObject recordPlayDevsimConfig()
{
    // The playback limit of 4 is also the value devsimPlaybackLimit() puts back when it is done.
    const QJsonObject smallMedia{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 200000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 90}, {"bitrate", 100000}}},
        {"fps", kDevsimFps},
        {"loop_seconds", 4},
        {"playback_limit", 4}};
    // Tests count on the edges of this span: devsimPlayEndsWithAnEndFrame() starts two seconds
    // before 10:10:00, and devsimRefusals() asks from noon, where nothing is recorded.
    const QJsonArray recordings{QJsonObject{
        {"days", QJsonArray{"2026-03-04"}},
        {"channels", QJsonArray{1, 2}},
        {"spans", QJsonArray{QJsonObject{{"begin", "10:00:00"}, {"end", "10:10:00"}, {"type", 1},
                                         {"file_seconds", 300}}}}}};
    return QJsonObject{
        {"devices", QJsonArray{QJsonObject{{"id", "nvr"}, {"name", "Archive NVR"}, {"channels", 2},
                                           {"media", smallMedia}, {"recordings", recordings}, {"http_port", -1},
                                           {"users", QJsonArray{DevsimProcess::user("admin", kDevsimPassword)}}}}}};
}

// Microseconds of a time of 2026-03-04, as the device stamps its frames.
qint64 recordedUs(int hour, int minute, int second)
{
    // Taken as UTC, so the expected stamps do not depend on the time zone of the machine that runs
    // the test.
    return QDateTime(QDate(2026, 3, 4), QTime(hour, minute, second), Qt::UTC).toMSecsSinceEpoch() * 1000;
}

} // namespace

// Collects what a record play reports on its thread. The frame callback can
// refuse a frame a number of times, run slowly, or stop the play itself.
class RecordPlayRecorder : public StreamRecorder
{
public:
    // The return value steers the library: 1 takes the frame, 0 refuses it and has the same frame
    // offered again.
    static int32_t onFrame(const uint8_t *data, uint32_t length, void *user)
    {
        return static_cast<RecordPlayRecorder *>(user)->offer(data, length);
    }
    static void onStatus(int32_t code, void *user) { static_cast<RecordPlayRecorder *>(user)->addStatus(code); }
    // The text itself is dropped, but the call still counts towards the thread check and the calls
    // after a stop.
    static void onMessage(const char *, void *user) { static_cast<RecordPlayRecorder *>(user)->note(); }

    // Builds a request that fits both devices. The channel counts from 0 here and from 1 on the
    // device, so request(1) plays channel 2. The library gets a bare pointer to this recorder,
    // which therefore has to stay at its address until the play is stopped.
    RecordPlayRecord request(uint32_t channel)
    {
        RecordPlayRecord record{};
        record.Channel = channel;
        // All bits set asks for every record type.
        record.RecordType = 0xFFFFFFFFu;
        record.BeginTime = recordTime(2026, 3, 4, 10, 5, 0);
        record.EndTime = recordTime(2026, 3, 4, 23, 59, 59);
        record.FrameCallback = &RecordPlayRecorder::onFrame;
        record.StatusCallback = &RecordPlayRecorder::onStatus;
        record.MessageCallback = &RecordPlayRecorder::onMessage;
        record.User = this;
        return record;
    }

    // Called once the start has returned, when callbacks may already be running on the play's
    // thread; m_play is atomic for that reason.
    void setHandle(KTNetHandle play) { m_play = play; }
    // The frame of that sequence number is refused this many times.
    void refuse(uint32_t sequence, int times)
    {
        // To be set before the play starts: these two fields are not atomic, and the play's thread
        // reads them under a lock that is not taken here.
        m_refusedSequence = sequence;
        m_refusals = times;
    }
    void setFrameDelayMs(int ms) { m_frameDelayMs = ms; }
    // Works once: the next callback of any kind, whether frame, status or message, does the stop.
    void stopInCallback() { m_stopInCallback = true; }
    // From now on every callback counts as one after the stop.
    void markStopped() { m_stopped = true; }

    // The sequence number of every offer, taken or not.
    std::vector<uint32_t> offers()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_offers;
    }
    int callbacksAfterStop() const { return m_afterStop; }
    int stopResult() const { return m_stopResult; }
    bool inCallback() const { return m_inCallback; }

private:
    // First step of every callback. It counts the call if the play is already marked as stopped,
    // notes the thread, and carries out a stop that was asked for.
    void note()
    {
        if (m_stopped)
            ++m_afterStop;
        std::unique_lock<std::mutex> lock(m_mutex);
        noteThreadLocked();
        // The exchange clears the request as it reads it, so later callbacks do not stop the play
        // again.
        if (m_stopInCallback.exchange(false)) {
            KTNetHandle play = m_play;
            // The lock goes before the call into the library. The mutex is not recursive, so a
            // callback made on this thread during the stop would block for good, and the test
            // thread could not read the recorder meanwhile.
            lock.unlock();
            m_stopResult = KTNetStopRecordPlay(&play);
        }
    }

    // Decides whether a frame is taken. Each offer is logged in m_offers, but only a frame that is
    // taken reaches frames(), so the two lists differ by exactly the refusals.
    int32_t offer(const uint8_t *data, uint32_t length)
    {
        // Raised before anything else and lowered on both ways out, so that stopIsSynchronous()
        // can tell whether a frame callback is still running.
        m_inCallback = true;
        note();
        // Sleeps without the lock, so the test thread can go on reading while the callback is
        // slow.
        if (m_frameDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_frameDelayMs));
        devsim::MediaFrameHeader header;
        const char *payload = nullptr;
        const bool parsed = devsim::parseMediaFrame(reinterpret_cast<const char *>(data), length, &header, &payload);
        std::lock_guard<std::mutex> lock(m_mutex);
        // A frame that cannot be parsed leaves 0xFFFFFFFF in the list and is still taken, but it
        // does not get into frames(). A test that compares sequence numbers or frame counts will
        // notice it.
        m_offers.push_back(parsed ? header.sequence : 0xFFFFFFFFu);
        // After refuse(5, 3), frame 5 is answered with 0 three times while the counter falls from
        // 3 to 0; the fourth offer passes this check and is taken.
        if (parsed && header.sequence == m_refusedSequence && m_refusals > 0) {
            --m_refusals;
            m_inCallback = false;
            return 0;
        }
        if (parsed)
            takeFrameLocked(header);
        m_changed.notify_all();
        m_inCallback = false;
        return 1;
    }

    void addStatus(int code)
    {
        // note() has given its lock back by the time takeStatus() runs.
        note();
        takeStatus(code);
    }

    std::vector<uint32_t> m_offers;
    // No frame is refused by default, since m_refusals starts at 0.
    uint32_t m_refusedSequence = 0xFFFFFFFFu;
    int m_refusals = 0;
    // The fields from here on are atomic because the test thread and the play's thread use them
    // without the lock.
    std::atomic<int> m_frameDelayMs{0};
    std::atomic<bool> m_stopInCallback{false};
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_inCallback{false};
    std::atomic<int> m_afterStop{0};
    // 1 stands for "no stop made yet"; the stop itself returns 0 or -1 in these tests.
    std::atomic<int> m_stopResult{1};
    std::atomic<KTNetHandle> m_play{0};
};

namespace {

// The frames a play has taken once count came and a quiet time passed
// without more (fewer when count did not come in time).
int settledFrameCount(RecordPlayRecorder &recorder, int count)
{
    // The quiet time makes a surplus visible. Comparing the result with count then fails both when
    // frames are missing and when more came than were asked for. After a wait that ran out, the
    // quiet time is skipped.
    if (recorder.waitForFrames(count, kWaitMs))
        QTest::qWait(kQuietMs);
    return int(recorder.frames().size());
}

} // namespace

// Two logins last for the whole run, one to the scripted device and one to the simulator. A test
// opens its plays on one of them, mostly through startPlay(), and cleanup() ends those plays
// before the next test begins.
class tst_KtNetRecordPlay : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void requestRecordBytes();
    void requestReachesTheDevice_data();
    void requestReachesTheDevice();
    void openReportsAndSendsFramesOnlyAsAsked();
    void dataAskedBeforeTheOpenGoesWithTheFirstBatch();
    void framesBeforeTheBeginAreMarked_data();
    void framesBeforeTheBeginAreMarked();
    void picturesBeforeTheBeginAreAskedForAgain();
    void refusedOpen_data();
    void refusedOpen();
    void refusedFrameIsOfferedAgainFirst();
    void endFrameIsPassedOn();
    void deviceEndsThePlay_data();
    void deviceEndsThePlay();
    void quietPlayIsKeptOpen();
    void longRefusalIsNoLoss();
    void deviceThatFallsSilentIsLost();
    void stopIsSynchronous();
    void stopFromTheFrameCallback();
    void loginStopEndsItsRecordPlaysFirst();
    void callsRefuseWhatTheyCannotServe();

    // Against the simulator's recordings.
    void devsimPlayStartsAtTheKeyFrameBeforeBegin_data();
    void devsimPlayStartsAtTheKeyFrameBeforeBegin();
    void devsimKeyFramesBackwards();
    void devsimSendsOnlyAsAsked();
    void devsimPlayEndsWithAnEndFrame();
    void devsimRefusals_data();
    void devsimRefusals();
    void devsimPlaybackLimit();
    void devsimDropMidwayIsAClose();
    void devsimLoginStopEndsItsPlays();
    void devsimStartStopCycles();
    void devsimNextPlayKeepsTheMediaLink_data();
    void devsimNextPlayKeepsTheMediaLink();
    void devsimUntakenLinkIsClosed();

private:
    // Port 0 means the scripted device.
    KTNetHandle login(StatusRecorder &statuses, int port = 0);
    // Login 0 means m_login, the one to the scripted device.
    KTNetHandle startPlay(RecordPlayRecorder &recorder, const RecordPlayRecord &request, KTNetHandle login = 0);
    // A play of the simulator's recordings from begin to the end of the day.
    KTNetHandle startDevsimPlay(RecordPlayRecorder &recorder, uint32_t channel, const TimeRecord &begin,
                                int streamClass = 0);
    bool waitForDevsimPlays(int count);
    RecordPlayRecorder &newRecorder();
    bool waitForMediaLinks(int count);

    std::unique_ptr<ScriptedRecordDevice> m_device;
    StatusRecorder m_loginStatuses;
    KTNetHandle m_login = 0;
    QTemporaryDir m_cache;
    DevsimProcess m_devsim;
    StatusRecorder m_devsimStatuses;
    KTNetHandle m_devsimLogin = 0;
    // Handles that cleanup() still has to stop. A test that stopped a play itself may leave its
    // handle here.
    std::vector<KTNetHandle> m_plays;
    // Owned by the fixture and not by the test function, so a recorder is still there when a
    // failed check leaves the test early with its play running.
    std::vector<std::unique_ptr<RecordPlayRecorder>> m_recorders;
};

void tst_KtNetRecordPlay::initTestCase()
{
    // Set before the library starts, so the short keepalive time-out is in place before the first
    // link is made.
    qputenv("ZELVO_KTNET_TIMEOUT_MS", QByteArray::number(kKeepaliveMs));
    QCOMPARE(KTNetInit(), 0);
    m_device.reset(new ScriptedRecordDevice);
    QVERIFY(m_device->port() > 0);
    m_login = login(m_loginStatuses);
    QVERIFY(m_login != 0);
    // The arguments have to be known before start(). The cache lies in a temporary directory that
    // goes away with the test object.
    m_devsim.setExtraArguments({QStringLiteral("--media-cache"), m_cache.path()});
    QVERIFY2(m_devsim.start(recordPlayDevsimConfig()), qPrintable(m_devsim.errorText()));
    // The simulator's port is asked for only now, once it runs.
    m_devsimLogin = login(m_devsimStatuses, m_devsim.devicePort(QStringLiteral("nvr")));
    QVERIFY(m_devsimLogin != 0);
}

// cleanup() has stopped the plays by now. The two logins are not stopped one by one; they are
// still open when the library is released, and the devices go only after that.
void tst_KtNetRecordPlay::cleanupTestCase()
{
    QCOMPARE(KTNetRelease(), 0);
    m_device.reset();
    m_devsim.stop();
}

// Runs before each test and each data row. The default script and the emptied records let tests
// compare the full lists of open and data requests with what they expect.
void tst_KtNetRecordPlay::init()
{
    m_device->setScript(ScriptedRecordDevice::Script());
    m_device->clearRecords();
}

void tst_KtNetRecordPlay::cleanup()
{
    // Plays stop before their recorders are freed, because the library calls into the recorders
    // until the stop has returned. A handle whose play has already ended gives -1, which does not
    // matter here.
    for (KTNetHandle &play : m_plays)
        KTNetStopRecordPlay(&play);
    m_plays.clear();
    m_recorders.clear();
    // Qt Test runs cleanup() after a failed test too. Waiting until both devices have let go of
    // their plays keeps a late close out of the next test's counts.
    QVERIFY(waitForMediaLinks(0));
    QVERIFY(waitForDevsimPlays(0));
}

KTNetHandle tst_KtNetRecordPlay::login(StatusRecorder &statuses, int port)
{
    return startLoginAndWait(port ? port : m_device->port(), "admin", kDevsimPassword, statuses, kWaitMs);
}

KTNetHandle tst_KtNetRecordPlay::startPlay(RecordPlayRecorder &recorder, const RecordPlayRecord &request,
                                           KTNetHandle login)
{
    const KTNetHandle play = KTNetStartRecordPlayEx(login ? login : m_login, &request);
    // Callbacks can arrive before this line, as the play may already run when the start returns. A
    // test that stops from a callback therefore arms the stop later.
    recorder.setHandle(play);
    // A refused start gives 0, and there is nothing to stop for it.
    if (play)
        m_plays.push_back(play);
    return play;
}

KTNetHandle tst_KtNetRecordPlay::startDevsimPlay(RecordPlayRecorder &recorder, uint32_t channel,
                                                 const TimeRecord &begin, int streamClass)
{
    // Only the begin and the class change; the end stays at 23:59:59, well past the last
    // recording.
    RecordPlayRecord request = recorder.request(channel);
    request.BeginTime = begin;
    request.StreamClass = uint8_t(streamClass);
    return startPlay(recorder, request, m_devsimLogin);
}

bool tst_KtNetRecordPlay::waitForDevsimPlays(int count)
{
    // A missing "plays" value becomes -1 and so never passes for an idle device. The scripted
    // device only lends its polling helper here; the number comes from the simulator.
    return m_device->waitFor(
        [&] { return m_devsim.recordSessions(QStringLiteral("nvr")).value("plays").toInt(-1) == count; }, kWaitMs);
}

RecordPlayRecorder &tst_KtNetRecordPlay::newRecorder()
{
    // The vector may move its pointers when it grows, but not the recorders. The reference
    // returned here and the User pointer held by the library stay valid.
    m_recorders.emplace_back(new RecordPlayRecorder);
    return *m_recorders.back();
}

bool tst_KtNetRecordPlay::waitForMediaLinks(int count)
{
    return m_device->waitFor([&] { return m_device->mediaLinks() == count; }, kWaitMs);
}

void tst_KtNetRecordPlay::requestRecordBytes()
{
    // Channel 2, every record type, 2026-03-04 10:05:00 to 23:59:59, sub
    // stream, stream class 20, sent for a seek; the callbacks left out.
    const uint8_t expected[80] = {
        0x02, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff,             // channel, record type
        0xea, 0x07, 0x03, 0x04, 0x0a, 0x05, 0x00, 0x00,             // begin time
        0xea, 0x07, 0x03, 0x04, 0x17, 0x3b, 0x3b, 0x00,             // end time
        0, 0, 0, 0, 0, 0, 0, 0,                                     // frame callback
        0, 0, 0, 0, 0, 0, 0, 0,                                     // status callback
        0, 0, 0, 0, 0, 0, 0, 0,                                     // user pointer
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                         // zero
        0x01, 0x14, 0x00, 0x01,                                     // stream, class, speed, seek
        0, 0, 0, 0, 0, 0, 0, 0,                                     // zero
        0, 0, 0, 0, 0, 0, 0, 0};                                    // text callback
    // Starts as all zeros, so the callbacks and the gaps left out below match the zero bytes
    // expected above.
    RecordPlayRecord record{};
    record.Channel = 2;
    record.RecordType = 0xFFFFFFFFu;
    record.BeginTime = recordTime(2026, 3, 4, 10, 5, 0);
    record.EndTime = recordTime(2026, 3, 4, 23, 59, 59);
    record.StreamType = 1;
    record.StreamClass = 20;
    record.Seek = 1;
    // Fixes the layout that goes out to callers: moving, widening or reordering a field of the
    // record breaks this comparison.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&record), 80),
             QByteArray(reinterpret_cast<const char *>(expected), 80));

    // The pointers land at their offsets.
    RecordPlayRecorder recorder;
    record = recorder.request(0);
    uint8_t bytes[80];
    std::memcpy(bytes, &record, sizeof bytes);
    // Copies the bytes out instead of casting, which is allowed at any alignment.
    const auto pointerAt = [&bytes](int offset) {
        void *pointer = nullptr;
        std::memcpy(&pointer, bytes + offset, sizeof pointer);
        return pointer;
    };
    // The frame callback starts at 24: 8 bytes for channel and record type, then 8 for each of the
    // two times. The fixed offsets presume pointers of 8 bytes.
    QCOMPARE(pointerAt(24), reinterpret_cast<void *>(&RecordPlayRecorder::onFrame));
    QCOMPARE(pointerAt(32), reinterpret_cast<void *>(&RecordPlayRecorder::onStatus));
    QCOMPARE(pointerAt(40), static_cast<void *>(&recorder));
    QCOMPARE(pointerAt(72), reinterpret_cast<void *>(&RecordPlayRecorder::onMessage));
}

// Each row differs from the defaults in several fields at once, with values that differ from one
// another where possible, so that two swapped fields do not go unnoticed.
void tst_KtNetRecordPlay::requestReachesTheDevice_data()
{
    QTest::addColumn<uint>("channel");
    QTest::addColumn<uint>("recordType");
    QTest::addColumn<int>("stream");
    QTest::addColumn<int>("streamClass");
    QTest::addColumn<int>("speedChange");
    QTest::addColumn<int>("seek");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");

    QTest::newRow("first start of the first channel, every type")
        << 0u << 0xFFFFFFFFu << 0 << 0 << 0 << 0 << "2026-03-04 10:05:00" << "2026-03-04 23:59:59";
    QTest::newRow("speed change on the sub stream, class 4")
        << 1u << 1u << 1 << 4 << 1 << 0 << "2026-03-04 10:05:00" << "2026-03-04 23:59:59";
    QTest::newRow("seek backwards, reverse class 21, alarm records")
        << 3u << 4u << 0 << 21 << 0 << 1 << "2026-03-04 10:05:00" << "2026-03-04 23:59:59";
    QTest::newRow("mobile stream") << 2u << 8u << 2 << 0 << 0 << 0 << "2026-03-04 10:05:00"
                                   << "2026-03-04 23:59:59";
}

void tst_KtNetRecordPlay::requestReachesTheDevice()
{
    QFETCH(uint, channel);
    QFETCH(uint, recordType);
    QFETCH(int, stream);
    QFETCH(int, streamClass);
    QFETCH(int, speedChange);
    QFETCH(int, seek);
    QFETCH(QString, begin);
    QFETCH(QString, end);

    RecordPlayRecorder &recorder = newRecorder();
    RecordPlayRecord request = recorder.request(channel);
    request.RecordType = recordType;
    request.StreamType = uint8_t(stream);
    request.StreamClass = uint8_t(streamClass);
    request.SpeedChange = uint8_t(speedChange);
    request.Seek = uint8_t(seek);
    QVERIFY(startPlay(recorder, request) != 0);
    // The device answers the open only after it has read the request, so once this status is in,
    // the list of requests can be read without another wait.
    QVERIFY(recorder.waitForStatus(KTNET_RECORD_PLAY_OPENED, kWaitMs) >= 0);

    const std::vector<QJsonObject> opens = m_device->openRequests();
    QCOMPARE(int(opens.size()), 1);
    const QJsonObject &open = opens.front();
    // Channel 0 of the caller is channel 1 on the device.
    QCOMPARE(open.value("channel").toInt(), int(channel) + 1);
    // Read as a double, because 0xFFFFFFFF is 4294967295 and does not fit the int that toInt()
    // returns.
    QCOMPARE(qint64(open.value("type").toDouble()), qint64(recordType));
    QCOMPARE(open.value("begin").toString(), begin);
    QCOMPARE(open.value("end").toString(), end);
    QCOMPARE(open.value("stream").toInt(), stream);
    QCOMPARE(open.value("class").toInt(), streamClass);
    QCOMPARE(open.value("speed").toInt(), speedChange);
    QCOMPARE(open.value("seek").toInt(), seek);
}

void tst_KtNetRecordPlay::openReportsAndSendsFramesOnlyAsAsked()
{
    ScriptedRecordDevice::Script script;
    // The number has to suit the batch size: 60 frames fill two batches and run out in the third.
    script.frames = 60;
    m_device->setScript(script);
    RecordPlayRecorder &recorder = newRecorder();
    const KTNetHandle play = startPlay(recorder, recorder.request(1));
    QVERIFY(play != 0);

    // One batch comes by itself once the play is open, and nothing more.
    const int batch = KTNET_RECORD_FRAMES_PER_REQUEST;
    QCOMPARE(settledFrameCount(recorder, batch), batch);
    // A single request, made by the library itself once the play was open; the test has asked for
    // nothing so far.
    QCOMPARE(m_device->dataRequests(), std::vector<int>{batch});
    QCOMPARE(recorder.statuses(), (std::vector<int>{KTNET_RECORD_PLAY_STARTED, KTNET_RECORD_PLAY_OPENED,
                                                    KTNET_RECORD_PLAY_FIRST_FRAME}));
    // The mark is the number of statuses that were in when the frame came: started, opened and
    // first frame.
    QCOMPARE(recorder.frameStatusMarks().front(), 3); // frames only after 324
    QCOMPARE(int(recorder.frames().front().kind), int(devsim::MediaKey));

    // Each request lets one more batch go.
    QCOMPARE(KTNetReqRecordData(play), 0);
    QCOMPARE(settledFrameCount(recorder, 2 * batch), 2 * batch);

    // The last one holds the rest of the range and its end frame.
    QCOMPARE(KTNetReqRecordData(play), 0);
    // 60 pictures and the end frame make 61.
    QVERIFY(recorder.waitForFrames(61, kWaitMs));
    const std::vector<devsim::MediaFrameHeader> frames = recorder.frames();
    for (int i = 0; i < 60; ++i) {
        QCOMPARE(frames[size_t(i)].sequence, uint32_t(i));
        // The request named channel 1, counted from 0.
        QCOMPARE(int(frames[size_t(i)].channel), 2);
    }
    QCOMPARE(int(frames.back().kind), int(devsim::MediaEnd));
    // All callbacks of a play share one thread, and it is not the one that started the play.
    QCOMPARE(int(recorder.threads().size()), 1);
    QVERIFY(recorder.threads().front() != std::this_thread::get_id());
}

void tst_KtNetRecordPlay::dataAskedBeforeTheOpenGoesWithTheFirstBatch()
{
    ScriptedRecordDevice::Script script;
    script.frames = 200;
    // Holds the answer to the open back for 300 ms, so the request for data below comes while the
    // play is not yet open.
    script.answerDelayMs = 300;
    m_device->setScript(script);
    RecordPlayRecorder &recorder = newRecorder();
    const KTNetHandle play = startPlay(recorder, recorder.request(0));
    QVERIFY(play != 0);
    QCOMPARE(KTNetReqRecordData(play), 0);
    const int batch = KTNET_RECORD_FRAMES_PER_REQUEST;
    QCOMPARE(settledFrameCount(recorder, 2 * batch), 2 * batch);
    // One request for twice the batch, not two: the early call is kept until the play is open and
    // then added to the library's own first request.
    QCOMPARE(m_device->dataRequests(), std::vector<int>{2 * batch});
}

// The mark tells the player which pictures to decode without showing them. Going backwards, every
// picture before the begin is wanted, and without a begin time there is nothing to compare with.
void tst_KtNetRecordPlay::framesBeforeTheBeginAreMarked_data()
{
    QTest::addColumn<int>("streamClass");
    QTest::addColumn<bool>("zeroBegin");
    QTest::addColumn<int>("marked");

    // The device starts 10 frames (0.4 s) before the begin.
    QTest::newRow("every frame forwards") << 0 << false << 10;
    QTest::newRow("key frames forwards") << 4 << false << 10;
    QTest::newRow("key frames backwards: none hidden") << 20 << false << 0;
    QTest::newRow("no begin time: none hidden") << 0 << true << 0;
}

void tst_KtNetRecordPlay::framesBeforeTheBeginAreMarked()
{
    QFETCH(int, streamClass);
    QFETCH(bool, zeroBegin);
    QFETCH(int, marked);

    const qint64 beginUs = zeroBegin ? 0 : recordedUs(10, 5, 0);
    ScriptedRecordDevice::Script script;
    script.leadFrames = 10;
    script.frames = 20;
    m_device->setScript(script);
    RecordPlayRecorder &recorder = newRecorder();
    RecordPlayRecord request = recorder.request(0);
    request.StreamClass = uint8_t(streamClass);
    if (zeroBegin) {
        // Both times are cleared, so the request names no range at all.
        request.BeginTime = TimeRecord{};
        request.EndTime = TimeRecord{};
    }
    QVERIFY(startPlay(recorder, request) != 0);
    // 20 pictures and the end frame.
    QVERIFY(recorder.waitForFrames(21, kWaitMs));
    const std::vector<devsim::MediaFrameHeader> frames = recorder.frames();
    for (int i = 0; i < 20; ++i) {
        const bool expected = i < marked;
        QCOMPARE(bool(frames[size_t(i)].flags & devsim::MediaBeforeBegin), expected);
        // Frames are 40 ms apart and the begin falls on i = 10. With i = 0 the stamp is 400000
        // microseconds before the begin, and frame 10 carries the begin itself and is the first
        // without a mark. In the row without a begin time the early stamps are below zero and
        // still unmarked.
        QCOMPARE(frames[size_t(i)].timestampUs, beginUs + (i - 10) * 40000);
    }
    QCOMPARE(int(frames.back().kind), int(devsim::MediaEnd));
    // The end frame is no picture and carries no mark, even in rows where earlier frames do.
    QCOMPARE(int(frames.back().flags), 0);
}

void tst_KtNetRecordPlay::picturesBeforeTheBeginAreAskedForAgain()
{
    // The begin lies 30 frames after the key frame: the first batch brings
    // a second of pictures to show all the same.
    ScriptedRecordDevice::Script script;
    // 30 frames in front of the begin and 200 from it on, so the range cannot run out before the
    // extra frames have been asked for.
    script.leadFrames = 30;
    script.frames = 200;
    m_device->setScript(script);
    RecordPlayRecorder &recorder = newRecorder();
    QVERIFY(startPlay(recorder, recorder.request(0)) != 0);
    const int batch = KTNET_RECORD_FRAMES_PER_REQUEST;
    // The settled count shows that the library asks for as many frames as were hidden and then
    // stops.
    QCOMPARE(settledFrameCount(recorder, 30 + batch), 30 + batch);
    const std::vector<devsim::MediaFrameHeader> frames = recorder.frames();
    int hidden = 0;
    for (const devsim::MediaFrameHeader &frame : frames)
        hidden += (frame.flags & devsim::MediaBeforeBegin) ? 1 : 0;
    QCOMPARE(hidden, 30);
    const std::vector<int> asked = m_device->dataRequests();
    QCOMPARE(asked.front(), batch);
    // Only the sum is checked. How the 30 extra frames are spread over further requests is left to
    // the library.
    QCOMPARE(std::accumulate(asked.begin(), asked.end(), 0), 30 + batch);
}

void tst_KtNetRecordPlay::refusedOpen_data()
{
    QTest::addColumn<int>("deviceStatus");
    QTest::addColumn<int>("reported");

    QTest::newRow("nothing recorded in the range") << int(devsim::RecordNoData) << int(KTNET_RECORD_PLAY_NO_DATA);
    QTest::newRow("over the playback limit") << int(devsim::RecordOverLimit) << int(KTNET_RECORD_PLAY_OVER_LIMIT);
    QTest::newRow("refused") << int(devsim::RecordFailed) << int(KTNET_RECORD_PLAY_FAILED);
    // Before the open, an unknown status counts as a failure. After it, as
    // deviceEndsThePlay_data() shows, an unknown one counts as a close.
    QTest::newRow("a status the library does not know is a failure") << 999 << int(KTNET_RECORD_PLAY_FAILED);
}

void tst_KtNetRecordPlay::refusedOpen()
{
    QFETCH(int, deviceStatus);
    QFETCH(int, reported);

    ScriptedRecordDevice::Script script;
    script.openStatus = deviceStatus;
    m_device->setScript(script);
    RecordPlayRecorder &recorder = newRecorder();
    // The start succeeds even though the device will refuse: it returns a handle before the answer
    // is in, and the refusal comes as a status.
    QVERIFY(startPlay(recorder, recorder.request(0)) != 0);
    QVERIFY(recorder.waitForStatus(reported, kWaitMs) >= 0);
    // Nobody has stopped the play here; the library gives the link up by itself after a refusal.
    QVERIFY(waitForMediaLinks(0));
    QTest::qWait(kQuietMs);
    // The quiet time before this check would bring out a second end status, such as a close
    // reported for the link that went down.
    QCOMPARE(recorder.statuses(), (std::vector<int>{KTNET_RECORD_PLAY_STARTED, reported}));
    QVERIFY(recorder.frames().empty());
    QVERIFY(m_device->dataRequests().empty());
}

void tst_KtNetRecordPlay::refusedFrameIsOfferedAgainFirst()
{
    RecordPlayRecorder &recorder = newRecorder();
    // Set before the start, as the first batch may arrive at once.
    recorder.refuse(5, 3);
    QVERIFY(startPlay(recorder, recorder.request(0)) != 0);
    const int batch = KTNET_RECORD_FRAMES_PER_REQUEST;
    QVERIFY(recorder.waitForFrames(batch, kWaitMs));

    // Every frame taken once, in order; the refused one offered again before
    // the next, three refusals and the taking.
    const std::vector<devsim::MediaFrameHeader> frames = recorder.frames();
    // Refused offers do not use up the batch: exactly one batch is taken, though frame 5 was
    // offered four times.
    QCOMPARE(int(frames.size()), batch);
    for (int i = 0; i < batch; ++i)
        QCOMPARE(frames[size_t(i)].sequence, uint32_t(i));
    std::vector<uint32_t> expectedOffers;
    for (uint32_t i = 0; i < uint32_t(batch); ++i) {
        expectedOffers.push_back(i);
        // Three extra entries give 4, 5, 5, 5, 5, 6: three refusals, the taking, and only then the
        // next frame.
        if (i == 5)
            expectedOffers.insert(expectedOffers.end(), 3, 5u);
    }
    QCOMPARE(recorder.offers(), expectedOffers);
}

void tst_KtNetRecordPlay::endFrameIsPassedOn()
{
    ScriptedRecordDevice::Script script;
    script.frames = 10;
    // The device closes the link as soon as the end frame is out, which without that frame would
    // be reported as a lost play.
    script.dropAfterEnd = true;
    m_device->setScript(script);
    RecordPlayRecorder &recorder = newRecorder();
    QVERIFY(startPlay(recorder, recorder.request(0)) != 0);
    // 10 pictures and the end frame.
    QVERIFY(recorder.waitForFrames(11, kWaitMs));
    QCOMPARE(int(recorder.frames().back().kind), int(devsim::MediaEnd));
    // The device closing after the end is no loss.
    QVERIFY(waitForMediaLinks(0));
    QTest::qWait(kQuietMs);
    // No close status follows: after the end frame the play is complete, whatever happens to the
    // link.
    QCOMPARE(recorder.statuses(), (std::vector<int>{KTNET_RECORD_PLAY_STARTED, KTNET_RECORD_PLAY_OPENED,
                                                    KTNET_RECORD_PLAY_FIRST_FRAME}));
}

// Each row uses one way to end the play and turns the other off with -1: the link drops after 10
// frames, or a status is sent after 10 frames.
void tst_KtNetRecordPlay::deviceEndsThePlay_data()
{
    QTest::addColumn<int>("dropAfter");
    QTest::addColumn<int>("statusAfter");
    QTest::addColumn<int>("deviceStatus");
    QTest::addColumn<int>("reported");

    QTest::newRow("link lost midway") << 10 << -1 << 0 << int(KTNET_RECORD_PLAY_CLOSED);
    QTest::newRow("device closes the play") << -1 << 10 << int(devsim::RecordClosed) << int(KTNET_RECORD_PLAY_CLOSED);
    QTest::newRow("device fails midway") << -1 << 10 << int(devsim::RecordFailed) << int(KTNET_RECORD_PLAY_FAILED);
    QTest::newRow("device over its limit") << -1 << 10 << int(devsim::RecordOverLimit)
                                           << int(KTNET_RECORD_PLAY_OVER_LIMIT);
    QTest::newRow("unknown end status is a close") << -1 << 10 << 777 << int(KTNET_RECORD_PLAY_CLOSED);
}

void tst_KtNetRecordPlay::deviceEndsThePlay()
{
    QFETCH(int, dropAfter);
    QFETCH(int, statusAfter);
    QFETCH(int, deviceStatus);
    QFETCH(int, reported);

    ScriptedRecordDevice::Script script;
    script.dropAfter = dropAfter;
    script.statusAfter = statusAfter;
    script.endStatus = deviceStatus;
    m_device->setScript(script);
    RecordPlayRecorder &recorder = newRecorder();
    QVERIFY(startPlay(recorder, recorder.request(0)) != 0);
    QVERIFY(recorder.waitForStatus(reported, kWaitMs) >= 0);
    QVERIFY(waitForMediaLinks(0));
    QTest::qWait(kQuietMs);
    // All 10 frames sent before the end are still delivered; the end does not discard what was on
    // its way.
    QCOMPARE(int(recorder.frames().size()), 10);
    // Exactly one closing status, though in some rows the device's status is followed by the link
    // going down.
    QCOMPARE(recorder.statuses(), (std::vector<int>{KTNET_RECORD_PLAY_STARTED, KTNET_RECORD_PLAY_OPENED,
                                                    KTNET_RECORD_PLAY_FIRST_FRAME, reported}));
}

void tst_KtNetRecordPlay::quietPlayIsKeptOpen()
{
    // A paused play asks for nothing for a long time: the link stays open.
    RecordPlayRecorder &recorder = newRecorder();
    const KTNetHandle play = startPlay(recorder, recorder.request(0));
    QVERIFY(play != 0);
    const int batch = KTNET_RECORD_FRAMES_PER_REQUEST;
    QVERIFY(recorder.waitForFrames(batch, kWaitMs));
    // Two and a half time-outs, 2500 ms. With a ping every 250 ms, a link that is not kept alive
    // would be lost well before this ends.
    QTest::qWait(kKeepaliveMs * 5 / 2);
    QVERIFY(m_device->mediaPings() > 0);
    // Still just started, opened and first frame.
    QCOMPARE(recorder.statuses().size(), size_t(3));
    // Shows that the play still works after the pause, not merely that no loss was reported.
    QCOMPARE(KTNetReqRecordData(play), 0);
    QVERIFY(recorder.waitForFrames(2 * batch, kWaitMs));
}

void tst_KtNetRecordPlay::longRefusalIsNoLoss()
{
    // A play library short of memory for longer than the keepalive time-out:
    // the frame waits, the device is pinged, nothing is lost.
    RecordPlayRecorder &recorder = newRecorder();
    // The refusals have to last longer than the time-out of 1000 ms. With 60 of them, that takes
    // about 17 ms or more between two offers of the frame; a library that tries again faster needs
    // a higher number here.
    recorder.refuse(3, 60);
    QVERIFY(startPlay(recorder, recorder.request(0)) != 0);
    const int batch = KTNET_RECORD_FRAMES_PER_REQUEST;
    QVERIFY(recorder.waitForFrames(batch, kWaitMs));
    // Pings go out while a frame is waiting, so a refusal must not hold up the thread that keeps
    // the link alive.
    QVERIFY(m_device->mediaPings() > 0);
    QCOMPARE(recorder.statuses().size(), size_t(3));
    const std::vector<devsim::MediaFrameHeader> frames = recorder.frames();
    for (int i = 0; i < batch; ++i)
        QCOMPARE(frames[size_t(i)].sequence, uint32_t(i));
}

void tst_KtNetRecordPlay::deviceThatFallsSilentIsLost()
{
    ScriptedRecordDevice::Script script;
    // The first batch still arrives. After it the device sends nothing by itself, so the missing
    // ping answers are the only sign that it is gone.
    script.answerPings = false;
    m_device->setScript(script);
    RecordPlayRecorder &recorder = newRecorder();
    QVERIFY(startPlay(recorder, recorder.request(0)) != 0);
    QVERIFY(recorder.waitForStatus(KTNET_RECORD_PLAY_CLOSED, kWaitMs) >= 0);
    // The loss comes as a close and not as a failure, the same as for a link that drops.
    QCOMPARE(recorder.statuses(), (std::vector<int>{KTNET_RECORD_PLAY_STARTED, KTNET_RECORD_PLAY_OPENED,
                                                    KTNET_RECORD_PLAY_FIRST_FRAME, KTNET_RECORD_PLAY_CLOSED}));
}

void tst_KtNetRecordPlay::stopIsSynchronous()
{
    ScriptedRecordDevice::Script script;
    script.frames = 1000;
    m_device->setScript(script);
    RecordPlayRecorder &recorder = newRecorder();
    // Only the first batch is sent without asking. At 30 ms a frame it lasts long enough for the
    // stop to fall among its callbacks.
    recorder.setFrameDelayMs(30);
    KTNetHandle play = startPlay(recorder, recorder.request(0));
    QVERIFY(play != 0);
    QVERIFY(recorder.waitForFrames(2, kWaitMs));
    // Stopped while a frame callback runs: the stop waits for it.
    QVERIFY(m_device->waitFor([&] { return recorder.inCallback(); }, kWaitMs));
    QCOMPARE(KTNetStopRecordPlay(&play), 0);
    // Marked only after the stop has returned, since a callback that was running when the stop
    // began may still finish before that.
    recorder.markStopped();
    // A stop that works clears the caller's handle, so the second try below takes its copy from
    // m_plays.
    QCOMPARE(play, KTNetHandle(0));
    // The flag falls just before the callback returns, so it is down only if the stop has waited
    // for the callback.
    QVERIFY(!recorder.inCallback());
    QVERIFY(waitForMediaLinks(0));
    QTest::qWait(kQuietMs);
    QCOMPARE(recorder.callbacksAfterStop(), 0);
    // Stopped once only.
    KTNetHandle again = m_plays.back();
    QCOMPARE(KTNetStopRecordPlay(&again), -1);
    // The play is gone, so there is nothing left for cleanup() to stop.
    m_plays.pop_back();
}

void tst_KtNetRecordPlay::stopFromTheFrameCallback()
{
    RecordPlayRecorder &recorder = newRecorder();
    QVERIFY(startPlay(recorder, recorder.request(0)) != 0);
    QVERIFY(recorder.waitForFrames(1, kWaitMs));
    // Armed after startPlay() has returned, so the recorder already knows the handle it has to
    // stop. Had it been armed before the start, the first callback could have found 0.
    recorder.stopInCallback();
    // Asks for more frames, so that a callback is sure to follow even if the first batch has been
    // used up.
    QCOMPARE(KTNetReqRecordData(m_plays.back()), 0);
    QVERIFY(m_device->waitFor([&] { return recorder.stopResult() != 1; }, kWaitMs));
    // The stop returns 0 on the play's own thread: it must not wait there for the callback it is
    // called from, or it would never return.
    QCOMPARE(recorder.stopResult(), 0);
    recorder.markStopped();
    QVERIFY(waitForMediaLinks(0));
    QTest::qWait(kQuietMs);
    QCOMPARE(recorder.callbacksAfterStop(), 0);
    // The recorder stopped a copy of the handle, so m_plays still has the number, and the library
    // no longer knows it.
    QCOMPARE(KTNetReqRecordData(m_plays.back()), -1);
    m_plays.pop_back();
}

void tst_KtNetRecordPlay::loginStopEndsItsRecordPlaysFirst()
{
    StatusRecorder statuses;
    // A login of its own, since m_login has to last for the other tests.
    KTNetHandle login = this->login(statuses);
    QVERIFY(login != 0);
    statuses.endsWithRecorder(login);
    std::vector<KTNetHandle> plays;
    std::vector<RecordPlayRecorder *> recorders;
    for (uint32_t channel = 0; channel < 2; ++channel) {
        RecordPlayRecorder &recorder = newRecorder();
        RecordPlayRecord request = recorder.request(channel);
        // Started directly and not through startPlay(): the stop of the login has to end these
        // plays, not cleanup().
        const KTNetHandle play = KTNetStartRecordPlayEx(login, &request);
        QVERIFY(play != 0);
        plays.push_back(play);
        recorders.push_back(&recorder);
    }
    for (RecordPlayRecorder *recorder : recorders)
        QVERIFY(recorder->waitForFrames(1, kWaitMs));
    // One call has to end two running plays. From its return on, neither recorder may be called
    // again.
    QCOMPARE(KTNetConnectionStop(&login), 0);
    for (RecordPlayRecorder *recorder : recorders)
        recorder->markStopped();
    QVERIFY(waitForMediaLinks(0));
    for (KTNetHandle play : plays) {
        // The plays' handles end with the login, so both calls treat them as unknown.
        QCOMPARE(KTNetReqRecordData(play), -1);
        QCOMPARE(KTNetStopRecordPlay(&play), -1);
    }
    QTest::qWait(kQuietMs);
    for (RecordPlayRecorder *recorder : recorders)
        QCOMPARE(recorder->callbacksAfterStop(), 0);
    // The other login's plays go on.
    RecordPlayRecorder &recorder = newRecorder();
    QVERIFY(startPlay(recorder, recorder.request(0)) != 0);
    QVERIFY(recorder.waitForFrames(1, kWaitMs));
}

void tst_KtNetRecordPlay::callsRefuseWhatTheyCannotServe()
{
    RecordPlayRecorder &recorder = newRecorder();
    const RecordPlayRecord request = recorder.request(0);
    QCOMPARE(KTNetStartRecordPlayEx(m_login, nullptr), KTNetHandle(0));
    // A number that no login of this test has.
    QCOMPARE(KTNetStartRecordPlayEx(m_login + 1000, &request), KTNetHandle(0));
    QCOMPARE(KTNetStartRecordPlayEx(0, &request), KTNetHandle(0));
    QCOMPARE(KTNetStopRecordPlay(nullptr), -1);
    KTNetHandle unknown = 12345;
    QCOMPARE(KTNetStopRecordPlay(&unknown), -1);
    QCOMPARE(unknown, KTNetHandle(0));
    QCOMPARE(KTNetReqRecordData(0), -1);
    // A login handle names no record play.
    QCOMPARE(KTNetReqRecordData(m_login), -1);
    QTest::qWait(kQuietMs);
    // A refused start reports only through its return value; no started or failed status comes
    // later.
    QVERIFY(recorder.statuses().empty());
}

// Key frames lie on even seconds, so a begin at second 3 has to start at second 2, while a begin
// at second 4 is its own start.
void tst_KtNetRecordPlay::devsimPlayStartsAtTheKeyFrameBeforeBegin_data()
{
    QTest::addColumn<uint>("channel");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("keySecond");
    QTest::addColumn<int>("streamClass");

    QTest::newRow("odd second: the key frame a second before") << 0u << 3 << 2 << 0;
    QTest::newRow("even second: its own key frame") << 1u << 4 << 4 << 0;
    QTest::newRow("key frames forwards") << 0u << 3 << 2 << 4;
}

void tst_KtNetRecordPlay::devsimPlayStartsAtTheKeyFrameBeforeBegin()
{
    QFETCH(uint, channel);
    QFETCH(int, second);
    QFETCH(int, keySecond);
    QFETCH(int, streamClass);

    RecordPlayRecorder &recorder = newRecorder();
    QVERIFY(startDevsimPlay(recorder, channel, recordTime(2026, 3, 4, 10, 5, second), streamClass) != 0);
    const int batch = KTNET_RECORD_FRAMES_PER_REQUEST;
    QVERIFY(recorder.waitForFrames(batch, kWaitMs));
    // More than a batch may come: the library asks again for the frames that were hidden, and this
    // pause lets them arrive.
    QTest::qWait(kQuietMs);
    QCOMPARE(recorder.statuses(), (std::vector<int>{KTNET_RECORD_PLAY_STARTED, KTNET_RECORD_PLAY_OPENED,
                                                    KTNET_RECORD_PLAY_FIRST_FRAME}));
    const std::vector<devsim::MediaFrameHeader> frames = recorder.frames();
    QCOMPARE(int(frames.front().kind), int(devsim::MediaKey));
    // A batch of pictures to show, after those before the begin.
    const auto shown = std::count_if(frames.begin(), frames.end(), [](const devsim::MediaFrameHeader &frame) {
        return !(frame.flags & devsim::MediaBeforeBegin);
    });
    // With a begin at 10:05:03 the play starts at 10:05:02, so the 10 frames from 2.0 to 2.9 are
    // hidden and a full batch follows them. With key frames only, a single frame is hidden.
    QCOMPARE(int(shown), batch);
    QCOMPARE(frames.front().timestampUs, recordedUs(10, 5, keySecond));
    const qint64 beginUs = recordedUs(10, 5, second);
    const bool keyOnly = streamClass != 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const devsim::MediaFrameHeader &frame = frames[i];
        QCOMPARE(int(frame.channel), int(channel) + 1);
        // Key frames are 2 seconds apart, 2000000 microseconds; full playback moves in steps of
        // 100000.
        const qint64 step = keyOnly ? 2 * 1000000 : 1000000 / kDevsimFps;
        QCOMPARE(frame.timestampUs, recordedUs(10, 5, keySecond) + qint64(i) * step);
        if (keyOnly)
            QCOMPARE(int(frame.kind), int(devsim::MediaKey));
        // A frame exactly at the begin is already shown, hence less than and not less or equal.
        QCOMPARE(bool(frame.flags & devsim::MediaBeforeBegin), frame.timestampUs < beginUs);
    }
}

void tst_KtNetRecordPlay::devsimKeyFramesBackwards()
{
    RecordPlayRecorder &recorder = newRecorder();
    QVERIFY(startDevsimPlay(recorder, 0, recordTime(2026, 3, 4, 10, 5, 3), 20) != 0);
    QVERIFY(recorder.waitForFrames(10, kWaitMs));
    const std::vector<devsim::MediaFrameHeader> frames = recorder.frames();
    for (size_t i = 0; i < 10; ++i) {
        QCOMPARE(int(frames[i].kind), int(devsim::MediaKey));
        // From 10:05:03 backwards, the first key frame is the one at 10:05:02, then come 10:05:00
        // and 10:04:58; the tenth, with i = 9, is at 10:04:44.
        QCOMPARE(frames[i].timestampUs, recordedUs(10, 5, 2) - qint64(i) * 2 * 1000000);
        // Every one of these frames lies before the begin, yet none is marked, because in reverse
        // play they are the pictures to show.
        QCOMPARE(int(frames[i].flags & devsim::MediaBeforeBegin), 0);
    }
}

void tst_KtNetRecordPlay::devsimSendsOnlyAsAsked()
{
    // Called to empty the simulator's log; its result is not needed. Without this, the list read
    // below would include the requests of earlier tests.
    m_devsim.recordRequests(QStringLiteral("nvr"), true);
    RecordPlayRecorder &recorder = newRecorder();
    // 10:01:00 is a key frame, so no frame is hidden and the library has no reason to ask for
    // extra ones. The exact list of messages below relies on that.
    const KTNetHandle play = startDevsimPlay(recorder, 0, recordTime(2026, 3, 4, 10, 1, 0));
    QVERIFY(play != 0);
    const int batch = KTNET_RECORD_FRAMES_PER_REQUEST;
    QCOMPARE(settledFrameCount(recorder, batch), batch);
    QCOMPARE(KTNetReqRecordData(play), 0);
    QCOMPARE(settledFrameCount(recorder, 2 * batch), 2 * batch);

    QStringList messages;
    QList<int> asked;
    for (const QJsonValue &request : m_devsim.recordRequests(QStringLiteral("nvr"))) {
        const QJsonObject object = request.toObject();
        messages << object.value("message").toString();
        if (object.value("message").toString() == QLatin1String("data"))
            asked << object.value("frames").toInt();
        else
            QCOMPARE(object.value("begin").toString(), QStringLiteral("2026-03-04 10:01:00"));
    }
    // One open, the library's own first request, and the one the test made.
    QCOMPARE(messages, (QStringList{"play", "data", "data"}));
    QCOMPARE(asked, (QList<int>{batch, batch}));
}

void tst_KtNetRecordPlay::devsimPlayEndsWithAnEndFrame()
{
    // Two seconds before the recording ends at 10:10:00.
    RecordPlayRecorder &recorder = newRecorder();
    const KTNetHandle play = startDevsimPlay(recorder, 1, recordTime(2026, 3, 4, 10, 9, 58));
    QVERIFY(play != 0);
    // The first batch asked holds more than the 20 frames left: they and the
    // end frame come.
    QCOMPARE(settledFrameCount(recorder, 2 * kDevsimFps + 1), 2 * kDevsimFps + 1);
    const std::vector<devsim::MediaFrameHeader> frames = recorder.frames();
    // The last picture starts one frame before the recording ends, at 10:09:59.9.
    QCOMPARE(frames[size_t(2 * kDevsimFps - 1)].timestampUs, recordedUs(10, 10, 0) - 1000000 / kDevsimFps);
    QCOMPARE(int(frames.back().kind), int(devsim::MediaEnd));
    QTest::qWait(kQuietMs);
    // Coming to the end of the recording adds no close status to the three of a normal start.
    QCOMPARE(recorder.statuses().size(), size_t(3));
}

void tst_KtNetRecordPlay::devsimRefusals_data()
{
    QTest::addColumn<uint>("channel");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("reported");

    QTest::newRow("nothing recorded from noon") << 0u << 12 << int(KTNET_RECORD_PLAY_NO_DATA);
    // Channel 6 is channel 7 on the device, which has two. The hour is one that has recordings, so
    // the channel alone causes the refusal.
    QTest::newRow("a channel the device lacks") << 6u << 10 << int(KTNET_RECORD_PLAY_FAILED);
}

void tst_KtNetRecordPlay::devsimRefusals()
{
    QFETCH(uint, channel);
    QFETCH(int, hour);
    QFETCH(int, reported);

    RecordPlayRecorder &recorder = newRecorder();
    QVERIFY(startDevsimPlay(recorder, channel, recordTime(2026, 3, 4, hour, 0, 0)) != 0);
    QVERIFY(recorder.waitForStatus(reported, kWaitMs) >= 0);
    // The device was asked and said no: the started status is there, the opened one is not.
    QCOMPARE(recorder.statuses(), (std::vector<int>{KTNET_RECORD_PLAY_STARTED, reported}));
    QVERIFY(recorder.frames().empty());
}

void tst_KtNetRecordPlay::devsimPlaybackLimit()
{
    QVERIFY(m_devsim.setPlaybackLimit(QStringLiteral("nvr"), 1));
    RecordPlayRecorder &first = newRecorder();
    QVERIFY(startDevsimPlay(first, 0, recordTime(2026, 3, 4, 10, 1, 0)) != 0);
    // The first play has to hold the only place before the second one asks, or the refusal could
    // hit the wrong play.
    QVERIFY(first.waitForStatus(KTNET_RECORD_PLAY_FIRST_FRAME, kWaitMs) >= 0);
    RecordPlayRecorder &second = newRecorder();
    QVERIFY(startDevsimPlay(second, 1, recordTime(2026, 3, 4, 10, 1, 0)) != 0);
    QVERIFY(second.waitForStatus(KTNET_RECORD_PLAY_OVER_LIMIT, kWaitMs) >= 0);
    QCOMPARE(second.statuses(), (std::vector<int>{KTNET_RECORD_PLAY_STARTED, KTNET_RECORD_PLAY_OVER_LIMIT}));
    // Back to the value in recordPlayDevsimConfig(), as the later tests run against the same
    // simulator.
    QVERIFY(m_devsim.setPlaybackLimit(QStringLiteral("nvr"), 4));
}

void tst_KtNetRecordPlay::devsimDropMidwayIsAClose()
{
    // No play is open at this point, so 0 is the right answer here; the drop after 5 frames
    // applies to the play opened next.
    QCOMPARE(m_devsim.dropRecordSessions(QStringLiteral("nvr"), QStringLiteral("play"), 5), 0);
    RecordPlayRecorder &recorder = newRecorder();
    QVERIFY(startDevsimPlay(recorder, 0, recordTime(2026, 3, 4, 10, 2, 0)) != 0);
    QVERIFY(recorder.waitForStatus(KTNET_RECORD_PLAY_CLOSED, kWaitMs) >= 0);
    // The first batch would bring more, so the count shows that the link broke in the middle of
    // it, and that the frames before the break were delivered.
    QCOMPARE(int(recorder.frames().size()), 5);
    QCOMPARE(recorder.statuses(), (std::vector<int>{KTNET_RECORD_PLAY_STARTED, KTNET_RECORD_PLAY_OPENED,
                                                    KTNET_RECORD_PLAY_FIRST_FRAME, KTNET_RECORD_PLAY_CLOSED}));
}

void tst_KtNetRecordPlay::devsimLoginStopEndsItsPlays()
{
    StatusRecorder statuses;
    KTNetHandle login = this->login(statuses, m_devsim.devicePort(QStringLiteral("nvr")));
    QVERIFY(login != 0);
    statuses.endsWithRecorder(login);
    RecordPlayRecorder &recorder = newRecorder();
    RecordPlayRecord request = recorder.request(0);
    const KTNetHandle play = KTNetStartRecordPlayEx(login, &request);
    QVERIFY(play != 0);
    QVERIFY(recorder.waitForFrames(1, kWaitMs));
    // Makes sure the simulator counts the play first; otherwise the wait for 0 below could succeed
    // without proving that anything ended.
    QVERIFY(waitForDevsimPlays(1));
    QCOMPARE(KTNetConnectionStop(&login), 0);
    recorder.markStopped();
    QVERIFY(waitForDevsimPlays(0));
    QTest::qWait(kQuietMs);
    QCOMPARE(recorder.callbacksAfterStop(), 0);
}

void tst_KtNetRecordPlay::devsimStartStopCycles()
{
    const recordplaystress::Outcome outcome = recordplaystress::runRecordPlayCycles(
        m_devsim.devicePort(QStringLiteral("nvr")), "admin", kDevsimPassword, 2, recordTime(2026, 3, 4, 10, 5, 1), 3,
        8);
    // 3 times 8 cycles, none left out.
    QCOMPARE(outcome.cycles, 24);
    QCOMPARE(outcome.lateCalls, 0);
    QCOMPARE(outcome.refusedStarts, 0);
    // At least some cycles have to be stopped with frames already flowing. If none were, the check
    // for late calls would say little.
    QVERIFY(outcome.withFrames > 0);
}

void tst_KtNetRecordPlay::devsimNextPlayKeepsTheMediaLink_data()
{
    QTest::addColumn<uint>("channel");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("keySecond");

    // The target second against the key frame it starts from: 6 is even and its own start, 7 goes
    // back to 6, and 9 on the other channel goes back to 8.
    QTest::newRow("a seek to a key frame") << 0u << 6 << 6;
    QTest::newRow("a seek inside a group") << 0u << 7 << 6;
    QTest::newRow("another channel") << 1u << 9 << 8;
}

void tst_KtNetRecordPlay::devsimNextPlayKeepsTheMediaLink()
{
    QFETCH(uint, channel);
    QFETCH(int, second);
    QFETCH(int, keySecond);

    RecordPlayRecorder &first = newRecorder();
    KTNetHandle play = startDevsimPlay(first, 0, recordTime(2026, 3, 4, 10, 1, 0));
    QVERIFY(play != 0);
    QVERIFY(first.waitForFrames(KTNET_RECORD_FRAMES_PER_REQUEST, kWaitMs));
    // Taken while the first play is running, so the link it uses is part of the number of
    // connections compared later.
    const QJsonObject before = m_devsim.control({{"cmd", "sessions"}, {"device", "nvr"}});
    QCOMPARE(before.value("record_plays").toInt(), 1);

    // A seek: the play stops and the next one opens at once, on the same
    // login.
    QCOMPARE(KTNetStopRecordPlay(&play), 0);
    // The first play's link may still have frames of 10:01 on the way; none of them may reach its
    // recorder any more.
    first.markStopped();
    RecordPlayRecorder &next = newRecorder();
    // Built by hand instead of with startDevsimPlay(), which has no way to set Seek.
    RecordPlayRecord request = next.request(channel);
    request.BeginTime = recordTime(2026, 3, 4, 10, 5, second);
    request.Seek = 1;
    QVERIFY(startPlay(next, request, m_devsimLogin) != 0);
    QVERIFY(next.waitForFrames(KTNET_RECORD_FRAMES_PER_REQUEST, kWaitMs));

    // Only frames of the new range reach the new play: from the key frame
    // before the target, the target second the first picture to show.
    const std::vector<devsim::MediaFrameHeader> frames = next.frames();
    // The old range is four minutes earlier, so a frame left over from the first play would stand
    // out by its stamp.
    QCOMPARE(frames.front().timestampUs, recordedUs(10, 5, keySecond));
    QCOMPARE(int(frames.front().channel), int(channel) + 1);
    const auto shown = std::find_if(frames.begin(), frames.end(), [](const devsim::MediaFrameHeader &frame) {
        return !(frame.flags & devsim::MediaBeforeBegin);
    });
    QVERIFY(shown != frames.end());
    // For second 7, the 10 frames from 6.0 to 6.9 are marked and the one at 7.0 is the first to
    // show.
    QCOMPARE(shown->timestampUs, recordedUs(10, 5, second));
    // Even steps of 100000 microseconds: no frame is lost, sent twice or mixed in from the other
    // play.
    for (size_t i = 1; i < frames.size(); ++i)
        QCOMPARE(frames[i].timestampUs, frames[i - 1].timestampUs + 1000000 / kDevsimFps);
    // The new play goes through the full set of statuses although it uses a link that was already
    // there.
    QCOMPARE(next.statuses(), (std::vector<int>{KTNET_RECORD_PLAY_STARTED, KTNET_RECORD_PLAY_OPENED,
                                                KTNET_RECORD_PLAY_FIRST_FRAME}));

    // No new link, no new login: the device serves one play on the link the
    // first one had.
    const QJsonObject after = m_devsim.control({{"cmd", "sessions"}, {"device", "nvr"}});
    QCOMPARE(after.value("login_attempts").toInt(), before.value("login_attempts").toInt());
    // Equal counts, neither one more nor one less: the link of the first play was taken over, not
    // closed and replaced by a second one next to it.
    QCOMPARE(after.value("connections").toInt(), before.value("connections").toInt());
    QCOMPARE(after.value("record_plays").toInt(), 1);
    QCOMPARE(first.callbacksAfterStop(), 0);
}

void tst_KtNetRecordPlay::devsimUntakenLinkIsClosed()
{
    RecordPlayRecorder &recorder = newRecorder();
    KTNetHandle play = startDevsimPlay(recorder, 0, recordTime(2026, 3, 4, 10, 1, 0));
    QVERIFY(play != 0);
    QVERIFY(recorder.waitForFrames(1, kWaitMs));
    // Counted while the play is open, so its media link is included.
    const int connections =
        m_devsim.control({{"cmd", "sessions"}, {"device", "nvr"}}).value("connections").toInt();
    // Right after the stop the link may still be held for a play that follows, as in
    // devsimNextPlayKeepsTheMediaLink(). This test starts none.
    QCOMPARE(KTNetStopRecordPlay(&play), 0);
    // No play takes the link: the device sees it closed.
    QVERIFY(waitForDevsimPlays(0));
    // The play can end on the device before its link does, so the connections get a wait of their
    // own. Exactly one goes away; the login keeps its own.
    QVERIFY(m_device->waitFor(
        [&] {
            return m_devsim.control({{"cmd", "sessions"}, {"device", "nvr"}}).value("connections").toInt()
                   == connections - 1;
        },
        kWaitMs));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_KtNetRecordPlay)
#include "support/testtimescale.h"
#include "tst_ktnetrecordplay.moc"
