// Live previews of the network library against the simulator: the statuses
// of an open, the frames, refusals, video loss with and without auto connect,
// and stops that leave no callback behind.
#include "previewrecorder.h"
#include "statusrecorder.h"

#include "support/devsimprocess.h"

#include <ktnet/ktnet.h>

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <thread>
#include <vector>

namespace {

const char kPassword[] = "Preview2024!";
// Waits for what must come: a safety net only, however busy the machine.
const int kWaitMs = TestTimeScale::ms(60000);

// Describes one simulated device with two channels. The pictures are small and the media loops
// after two seconds. The preview limit of 2 is what previewLimitRefusesTheThird runs into, so
// raising it here breaks that test. The channel count of 2 also matters: cleanup() restores the
// video of channels 0 and 1, and refusedPreview relies on channel 5 being absent.
QJsonObject previewTestConfig()
{
    const QJsonObject smallMedia{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 300000}}},
        {"sub", QJsonObject{{"codec", "jpeg"}, {"width", 160}, {"height", 90}}},
        {"loop_seconds", 2},
        {"preview_limit", 2}};
    return QJsonObject{
        {"devices", QJsonArray{QJsonObject{{"id", "nvr"}, {"name", "Hall NVR"}, {"channels", 2},
                                           {"media", smallMedia}, {"http_port", -1},
                                           {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}};
}

// Compares a prefix, since further statuses may follow while a test is still looking. The size
// check has to come first: std::equal with three iterators would read past the end of a shorter
// status list.
bool statusesStartWith(const std::vector<int> &statuses, const std::vector<int> &expected)
{
    return statuses.size() >= expected.size() && std::equal(expected.begin(), expected.end(), statuses.begin());
}

} // namespace

// The slots share one library start, one simulator and one login, all made in initTestCase(). Qt
// Test runs them in the order declared here, with cleanup() after each test row, so a test may
// count on finding no open media session and video on both channels.
class tst_KtNetPreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void previewOpensWithAKeyFrame_data();
    void previewOpensWithAKeyFrame();
    void refusedPreview_data();
    void refusedPreview();
    void previewLimitRefusesTheThird();
    void videoLossEndsThePreview();
    void autoConnectOpensAgainWhenTheVideoIsBack();
    void refusedMediaLoginEndsAutoConnect();
    void stopIsSynchronous();
    void stopFromTheFrameCallback();
    void loginStopEndsItsPreviewsFirst();
    void startRefusesWhatItCannotServe();
    // Has to stay the last test: it releases the library and sets m_login to 0, and nothing after
    // it logs in again.
    void releaseEndsEveryPreview();

private:
    KTNetHandle login();
    KTNetHandle startPreview(PreviewRecorder &recorder, KTNetHandle login, uint32_t channel, uint8_t stream,
                             bool autoConnect);
    bool waitForSessions(int count);
    PreviewRecorder &newRecorder();

    // Declared before m_devsim and therefore destroyed after it, so the directory outlives the
    // simulator object that was given its path.
    QTemporaryDir m_cache;
    DevsimProcess m_devsim;
    StatusRecorder m_loginStatuses;
    KTNetHandle m_login = 0;
    // Pairs of login and preview handle that cleanup() still has to stop. A test that has already
    // ended its previews takes them out itself.
    QList<QPair<KTNetHandle, KTNetHandle>> m_previews;
    // Live until the previews reporting to them are stopped, in cleanup().
    std::vector<std::unique_ptr<PreviewRecorder>> m_recorders;
};

void tst_KtNetPreview::initTestCase()
{
    // Short pauses between the attempts of an auto connect.
    qputenv("ZELVO_KTNET_RETRY_MAX_MS", "400");
    // The retry pause is put into the environment before the library starts. The quiet periods in
    // the refusal tests are chosen longer than its 400 ms.
    QCOMPARE(KTNetInit(), 0);
    m_devsim.setExtraArguments({QStringLiteral("--media-cache"), m_cache.path()});
    QVERIFY2(m_devsim.start(previewTestConfig()), qPrintable(m_devsim.errorText()));
    m_login = login();
    QVERIFY(m_login != 0);
}

void tst_KtNetPreview::cleanupTestCase()
{
    // Also runs after releaseEndsEveryPreview, so a second release without a new init is expected
    // to return 0 as well. The simulator stops last, while no preview is using it.
    QCOMPARE(KTNetRelease(), 0);
    m_devsim.stop();
}

// Runs after failed tests too: a failing QVERIFY or QCOMPARE returns from the test at once, and
// its previews are still listed here. The stop result is ignored on purpose of tidying up, not
// checking.
void tst_KtNetPreview::cleanup()
{
    for (QPair<KTNetHandle, KTNetHandle> &preview : m_previews)
        KTNetStopPreview(preview.first, &preview.second);
    m_previews.clear();
    // The recorders may go only after the stops above, because running previews report to them.
    m_recorders.clear();
    // A test can fail while the video of its channel is off, so both channels are switched back on
    // for the next test.
    for (int channel = 0; channel < 2; ++channel)
        m_devsim.setVideo(QStringLiteral("nvr"), channel, true);
    // A session left over would count towards the limit of two previews and could make the next
    // test's preview be refused.
    QVERIFY(waitForSessions(0));
}

KTNetHandle tst_KtNetPreview::login()
{
    return startLoginAndWait(m_devsim.devicePort(QStringLiteral("nvr")), "admin", kPassword, m_loginStatuses,
                             kWaitMs);
}

// Starts a preview that reports to the given recorder. Returns 0 when the library refuses the
// start, and then leaves nothing for cleanup() to stop.
KTNetHandle tst_KtNetPreview::startPreview(PreviewRecorder &recorder, KTNetHandle login, uint32_t channel,
                                           uint8_t stream, bool autoConnect)
{
    const PreviewStreamRecord request = recorder.request(channel, stream, autoConnect);
    const KTNetHandle preview = KTNetStartPreviewV1(login, &request);
    // The recorder needs both handles for stopFromTheFrameCallback, where the stop is made from
    // inside its own callback.
    recorder.setHandle(login, preview);
    if (preview)
        m_previews.append(qMakePair(login, preview));
    return preview;
}

PreviewRecorder &tst_KtNetPreview::newRecorder()
{
    // Held by pointer so that the returned reference stays valid when the vector grows; some tests
    // hold three recorders at once.
    m_recorders.emplace_back(new PreviewRecorder);
    return *m_recorders.back();
}

// Polls the simulator until the number of media sessions is exactly count, and returns false once
// kWaitMs has passed. The count is read before the clock, so a state already reached succeeds
// without waiting.
bool tst_KtNetPreview::waitForSessions(int count)
{
    QElapsedTimer timer;
    timer.start();
    while (m_devsim.mediaSessions(QStringLiteral("nvr")) != count) {
        if (timer.elapsed() > kWaitMs)
            return false;
        // qWait keeps the event loop of the test thread running between polls, which a plain sleep
        // would not.
        QTest::qWait(50);
    }
    return true;
}

void tst_KtNetPreview::previewOpensWithAKeyFrame_data()
{
    // The column types must match the types in QFETCH, which is why the rows below write the
    // channel as 0u or 1u.
    QTest::addColumn<uint>("channel");
    QTest::addColumn<int>("stream");
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("width");

    QTest::newRow("first channel, main stream in H.264") << 0u << 0 << int(devsim::CodecH264) << 320;
    QTest::newRow("second channel, sub stream in JPEG") << 1u << 1 << int(devsim::CodecJpeg) << 160;
    // Asks for stream 2 and expects what stream 1 delivers: JPEG at the 160 pixels set for the sub
    // stream.
    QTest::newRow("mobile stream gets the sub coding") << 1u << 2 << int(devsim::CodecJpeg) << 160;
}

void tst_KtNetPreview::previewOpensWithAKeyFrame()
{
    QFETCH(uint, channel);
    QFETCH(int, stream);
    QFETCH(int, codec);
    QFETCH(int, width);

    PreviewRecorder &recorder = newRecorder();
    QVERIFY(startPreview(recorder, m_login, channel, uint8_t(stream), false) != 0);
    QVERIFY(recorder.waitForStatus(KTNET_PREVIEW_FIRST_FRAME, kWaitMs) >= 0);
    QVERIFY(recorder.waitForFrames(30, kWaitMs));
    QVERIFY(statusesStartWith(recorder.statuses(),
                              {KTNET_PREVIEW_OPENING, KTNET_PREVIEW_OPENED, KTNET_PREVIEW_FIRST_FRAME}));
    // Three statuses, opening, opened and first frame, must have been reported by the time the
    // first frame arrives.
    QCOMPARE(recorder.frameStatusMarks().front(), 3); // frames only after 209
    QCOMPARE(recorder.badFrames(), 0);

    const std::vector<devsim::MediaFrameHeader> frames = recorder.frames();
    QCOMPARE(int(frames.front().kind), int(devsim::MediaKey));
    qint64 lastVideo = -1;
    for (const devsim::MediaFrameHeader &frame : frames) {
        // Requests count channels from 0 and frame headers from 1: a preview of channel 1 delivers
        // frames marked 2.
        QCOMPARE(int(frame.channel), int(channel) + 1);
        // Audio frames are checked for their channel alone, as codec, width and the rising time
        // stamps below concern video.
        if (frame.kind == devsim::MediaAudio)
            continue;
        QCOMPARE(int(frame.codec), codec);
        QCOMPARE(int(frame.width), width);
        // Strictly rising, so two video frames with the same time stamp fail. Starting from -1
        // lets the first one be 0.
        QVERIFY2(frame.timestampUs > lastVideo, "video time stamps rise");
        lastVideo = frame.timestampUs;
    }
    // Every callback of the preview on one thread of the library.
    QCOMPARE(int(recorder.threads().size()), 1);
    QVERIFY(recorder.threads().front() != std::this_thread::get_id());
}

void tst_KtNetPreview::refusedPreview_data()
{
    QTest::addColumn<uint>("channel");
    QTest::addColumn<int>("stream");

    QTest::newRow("channel the device does not have") << 5u << 0;
    QTest::newRow("zero channel stream the device does not serve") << 0u << 4;
}

void tst_KtNetPreview::refusedPreview()
{
    QFETCH(uint, channel);
    QFETCH(int, stream);

    PreviewRecorder &recorder = newRecorder();
    QVERIFY(startPreview(recorder, m_login, channel, uint8_t(stream), false) != 0);
    QVERIFY(recorder.waitForStatus(KTNET_PREVIEW_REFUSED, kWaitMs) >= 0);
    // Without auto connect the refused preview stays quiet.
    QTest::qWait(600);
    // Compares the whole list. The 600 ms wait is longer than the 400 ms retry setting, so an
    // unwanted new attempt would show as a second opening status.
    QCOMPARE(recorder.statuses(), std::vector<int>({KTNET_PREVIEW_OPENING, KTNET_PREVIEW_REFUSED}));
    QVERIFY(recorder.frames().empty());
}

void tst_KtNetPreview::previewLimitRefusesTheThird()
{
    PreviewRecorder &first = newRecorder();
    PreviewRecorder &second = newRecorder();
    PreviewRecorder &third = newRecorder();
    QVERIFY(startPreview(first, m_login, 0, 0, false) != 0);
    QVERIFY(startPreview(second, m_login, 1, 1, false) != 0);
    // Both previews must be open before the third starts; otherwise it would be open which of the
    // three meets the limit.
    QVERIFY(first.waitForStatus(KTNET_PREVIEW_OPENED, kWaitMs) >= 0);
    QVERIFY(second.waitForStatus(KTNET_PREVIEW_OPENED, kWaitMs) >= 0);
    // Channel 0 with stream 1 is a combination not in use yet, so the refusal comes from the
    // number of previews and not from a repeated request.
    QVERIFY(startPreview(third, m_login, 0, 1, false) != 0);
    QVERIFY(third.waitForStatus(KTNET_PREVIEW_OVER_LIMIT, kWaitMs) >= 0);
    // Here -1 is the wanted result: no opened status within 300 ms.
    QCOMPARE(third.waitForStatus(KTNET_PREVIEW_OPENED, 300), -1);
}

void tst_KtNetPreview::videoLossEndsThePreview()
{
    PreviewRecorder &recorder = newRecorder();
    QVERIFY(startPreview(recorder, m_login, 1, 0, false) != 0);
    QVERIFY(recorder.waitForFrames(1, kWaitMs));
    // One preview is open on this channel and 1 is expected back; switching the video on again
    // below expects 0.
    QCOMPARE(m_devsim.setVideo(QStringLiteral("nvr"), 1, false), 1);
    QVERIFY(recorder.waitForStatus(KTNET_PREVIEW_ENDED, kWaitMs) >= 0);
    QVERIFY(waitForSessions(0));
    // Ended for good without auto connect, also when the video is back.
    QCOMPARE(m_devsim.setVideo(QStringLiteral("nvr"), 1, true), 0);
    QTest::qWait(800);
    QCOMPARE(recorder.statuses().back(), int(KTNET_PREVIEW_ENDED));
    QCOMPARE(m_devsim.mediaSessions(QStringLiteral("nvr")), 0);
}

void tst_KtNetPreview::autoConnectOpensAgainWhenTheVideoIsBack()
{
    PreviewRecorder &recorder = newRecorder();
    QVERIFY(startPreview(recorder, m_login, 0, 1, true) != 0);
    QVERIFY(recorder.waitForFrames(1, kWaitMs));
    QCOMPARE(m_devsim.setVideo(QStringLiteral("nvr"), 0, false), 1);
    // waitForStatus returns the position in the status list, which the next waits use as their
    // starting point. With the shortest run the list is opening 0, opened 1, first frame 2, ended
    // 3, opening 4, refused 5, opening 6, refused 7.
    const int ended = recorder.waitForStatus(KTNET_PREVIEW_ENDED, kWaitMs);
    QVERIFY(ended >= 0);
    // While the video is lost every attempt is refused, and attempts go on.
    const int refused = recorder.waitForStatus(KTNET_PREVIEW_REFUSED, kWaitMs, ended);
    QVERIFY(refused > ended);
    QCOMPARE(recorder.statuses()[size_t(ended + 1)], int(KTNET_PREVIEW_OPENING));
    // Searching from refused + 1 skips the refusal already found; from refused it would be found
    // again.
    const int refusedAgain = recorder.waitForStatus(KTNET_PREVIEW_REFUSED, kWaitMs, refused + 1);
    QVERIFY(refusedAgain > refused);
    QCOMPARE(recorder.statuses()[size_t(refused + 1)], int(KTNET_PREVIEW_OPENING));
    // No frames arrive while attempts are refused, so this count is also the index of the first
    // frame after the reopening, which must be a key frame.
    const int framesWhileLost = int(recorder.frames().size());

    QCOMPARE(m_devsim.setVideo(QStringLiteral("nvr"), 0, true), 0);
    const int opened = recorder.waitForStatus(KTNET_PREVIEW_OPENED, kWaitMs, refusedAgain);
    QVERIFY(opened > refusedAgain);
    QVERIFY(recorder.waitForStatus(KTNET_PREVIEW_FIRST_FRAME, kWaitMs, opened) == opened + 1);
    QVERIFY(recorder.waitForFrames(framesWhileLost + 1, kWaitMs));
    QCOMPARE(int(recorder.frames()[size_t(framesWhileLost)].kind), int(devsim::MediaKey));
}

void tst_KtNetPreview::refusedMediaLoginEndsAutoConnect()
{
    // A login with a wrong password: the device refuses the preview's media
    // login too, and asking again would only count against the user.
    StatusRecorder loginStatuses;
    const ConnectionStartRecord start =
        loginRecord(m_devsim.devicePort(QStringLiteral("nvr")), "admin", "wrong-password", &loginStatuses);
    KTNetHandle refusedLogin = KTNetConnectionStartV1(&start);
    // The start returns a handle even with a wrong password; the outcome arrives later as a
    // status.
    QVERIFY(refusedLogin != 0);
    loginStatuses.endsWithRecorder(refusedLogin);
    QCOMPARE(loginStatuses.waitForOutcome(kWaitMs), int(KTNET_STATUS_USER_OR_PASSWORD_ERROR));
    PreviewRecorder &recorder = newRecorder();
    QVERIFY(startPreview(recorder, refusedLogin, 0, 0, true) != 0);
    QVERIFY(recorder.waitForStatus(KTNET_PREVIEW_REFUSED, kWaitMs) >= 0);
    QTest::qWait(1000);
    QCOMPARE(recorder.statuses(), std::vector<int>({KTNET_PREVIEW_OPENING, KTNET_PREVIEW_REFUSED}));
    // Stopped before loginStatuses, a local the login reports to, goes out of scope. The stop also
    // ends the login's preview, so the list is cleared afterwards.
    QCOMPARE(KTNetConnectionStop(&refusedLogin), 0);
    m_previews.clear();
}

void tst_KtNetPreview::stopIsSynchronous()
{
    PreviewRecorder &recorder = newRecorder();
    KTNetHandle preview = startPreview(recorder, m_login, 0, 0, true);
    QVERIFY(preview != 0);
    QVERIFY(recorder.waitForFrames(5, kWaitMs));
    QCOMPARE(KTNetStopPreview(m_login, &preview), 0);
    QCOMPARE(preview, KTNetHandle(0));
    // Counted straight after the stop returned: a single late callback would change the number
    // compared below.
    const int callbacks = recorder.callbacks();
    QVERIFY(waitForSessions(0));
    QTest::qWait(300);
    QCOMPARE(recorder.callbacks(), callbacks);
    // A stopped handle is gone.
    KTNetHandle stale = m_previews.takeLast().second;
    QCOMPARE(KTNetStopPreview(m_login, &stale), -1);
}

void tst_KtNetPreview::stopFromTheFrameCallback()
{
    PreviewRecorder &recorder = newRecorder();
    QVERIFY(startPreview(recorder, m_login, 1, 1, false) != 0);
    QVERIFY(recorder.waitForFrames(1, kWaitMs));
    recorder.stopInCallback();
    // The stop runs on the library's thread, so the test thread polls for its result instead of
    // calling stop itself.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.stopResult(), 0, kWaitMs);
    const int callbacks = recorder.callbacks();
    QVERIFY(waitForSessions(0));
    QTest::qWait(300);
    QCOMPARE(recorder.callbacks(), callbacks);
    m_previews.clear();
}

void tst_KtNetPreview::loginStopEndsItsPreviewsFirst()
{
    StatusRecorder loginStatuses;
    const ConnectionStartRecord start =
        loginRecord(m_devsim.devicePort(QStringLiteral("nvr")), "admin", kPassword, &loginStatuses);
    KTNetHandle other = KTNetConnectionStartV1(&start);
    QVERIFY(other != 0);
    loginStatuses.endsWithRecorder(other);
    QCOMPARE(loginStatuses.waitForOutcome(kWaitMs), int(KTNET_STATUS_LOGIN_OK));

    PreviewRecorder &first = newRecorder();
    PreviewRecorder &second = newRecorder();
    PreviewRecorder &kept = newRecorder();
    KTNetHandle firstPreview = startPreview(first, other, 0, 0, true);
    QVERIFY(firstPreview != 0);
    QVERIFY(startPreview(second, other, 1, 1, true) != 0);
    QVERIFY(first.waitForFrames(1, kWaitMs));
    QVERIFY(second.waitForFrames(1, kWaitMs));
    // Keeps the handle's value, since the stop is given the address of other and the checks below
    // need the old login.
    const KTNetHandle stoppedLogin = other;
    QCOMPARE(KTNetConnectionStop(&other), 0);
    const int firstCallbacks = first.callbacks();
    const int secondCallbacks = second.callbacks();
    QVERIFY(waitForSessions(0));
    QTest::qWait(300);
    QCOMPARE(first.callbacks(), firstCallbacks);
    QCOMPARE(second.callbacks(), secondCallbacks);
    // Their handles went with the login; a new preview of it is refused.
    QCOMPARE(KTNetStopPreview(stoppedLogin, &firstPreview), -1);
    QCOMPARE(startPreview(kept, stoppedLogin, 0, 0, false), KTNetHandle(0));
    m_previews.clear();
}

void tst_KtNetPreview::startRefusesWhatItCannotServe()
{
    PreviewRecorder &recorder = newRecorder();
    const PreviewStreamRecord request = recorder.request(0, 0, false);
    QCOMPARE(KTNetStartPreviewV1(0, &request), KTNetHandle(0));
    // A nonzero handle that belongs to no login must be refused just like 0.
    QCOMPARE(KTNetStartPreviewV1(m_login + 1000, &request), KTNetHandle(0));
    QCOMPARE(KTNetStartPreviewV1(m_login, nullptr), KTNetHandle(0));
    QCOMPARE(KTNetStopPreview(m_login, nullptr), -1);
    // Only the login that started a preview stops it.
    KTNetHandle preview = startPreview(recorder, m_login, 0, 1, false);
    QVERIFY(preview != 0);
    // The refused stop gets a copy, so preview keeps its value for the real stop below. That one
    // returning 0 shows the preview survived the attempt by another login.
    KTNetHandle copy = preview;
    QCOMPARE(KTNetStopPreview(m_login + 1000, &copy), -1);
    QVERIFY(recorder.waitForFrames(1, kWaitMs));
    QCOMPARE(KTNetStopPreview(m_login, &preview), 0);
    m_previews.clear();
    QCOMPARE(recorder.callbacks() > 0, true);
}

void tst_KtNetPreview::releaseEndsEveryPreview()
{
    PreviewRecorder &first = newRecorder();
    PreviewRecorder &second = newRecorder();
    QVERIFY(startPreview(first, m_login, 0, 0, true) != 0);
    QVERIFY(startPreview(second, m_login, 1, 1, false) != 0);
    QVERIFY(first.waitForFrames(1, kWaitMs));
    QVERIFY(second.waitForFrames(1, kWaitMs));
    // Releases the library with one auto connect preview and one plain preview still delivering,
    // without stopping either or the login first.
    QCOMPARE(KTNetRelease(), 0);
    const int firstCallbacks = first.callbacks();
    const int secondCallbacks = second.callbacks();
    QVERIFY(waitForSessions(0));
    QTest::qWait(300);
    QCOMPARE(first.callbacks(), firstCallbacks);
    QCOMPARE(second.callbacks(), secondCallbacks);
    m_previews.clear();
    // The login ended with the release, so its handle is dropped along with the previews.
    m_login = 0;
}

// Runs the tests with a QCoreApplication: there is an event loop for the waits, and no display is
// needed.
QTEST_GUILESS_MAIN(tst_KtNetPreview)
#include "support/testtimescale.h"
#include "tst_ktnetpreview.moc"
