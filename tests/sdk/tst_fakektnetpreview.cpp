// The preview calls of the in-process stand-in for the network library, on
// which the wrapper's preview tests rely: recorded request bytes, callbacks
// on the stand-in's thread, stops that wait for a running callback and drop
// what comes after.
#include "support/fakektnet.h"

#include <ktnet/ktnet.h>

#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The fake's thread writes the results while the test thread reads them, so those fields are
// atomic. caller and frameDelayMs are plain because they are set before a preview starts and are
// just read afterwards.
struct Seen
{
    std::atomic<int> statuses{0};
    std::atomic<int> frames{0};
    std::atomic<int> messages{0};
    std::atomic<int> lastCode{0};
    std::atomic<bool> onOtherThread{false};
    std::atomic<bool> frameEnded{false};
    // Taken when the object is built, so a Seen must be created on the thread that runs the test.
    std::thread::id caller = std::this_thread::get_id();
    int frameDelayMs = 0;
};

void seenStatus(int32_t code, void *user)
{
    auto *seen = static_cast<Seen *>(user);
    seen->lastCode = code;
    seen->onOtherThread = std::this_thread::get_id() != seen->caller;
    ++seen->statuses;
}

void seenFrame(const uint8_t *, uint32_t, void *user)
{
    auto *seen = static_cast<Seen *>(user);
    ++seen->frames;
    // The counter goes up before the sleep and frameEnded is set after it. A test can therefore
    // tell a callback that has begun from one that has finished.
    std::this_thread::sleep_for(std::chrono::milliseconds(seen->frameDelayMs));
    seen->frameEnded = true;
}

void seenMessage(const char *text, void *user)
{
    auto *seen = static_cast<Seen *>(user);
    if (text && std::strcmp(text, "device text") == 0)
        ++seen->messages;
}

// The request carries the address of seen as its user pointer, and fields not set here stay zero.
PreviewStreamRecord requestFor(Seen &seen)
{
    PreviewStreamRecord request{};
    request.Channel = 3;
    request.StreamType = 1;
    request.AutoConnect = 1;
    request.FrameCallback = &seenFrame;
    request.User = &seen;
    request.StatusCallback = &seenStatus;
    request.MessageCallback = &seenMessage;
    return request;
}

} // namespace

class tst_FakeKtNetPreview : public QObject
{
    Q_OBJECT
private slots:
    // Handle numbering starts again at 1001 for each test, which the expected values below depend
    // on.
    void init() { fakektnet::reset(); }
    void startRecordsTheRequestBytes();
    void scriptedStartResult();
    void callbacksComeOnTheFakesThread();
    void stopWaitsForARunningCallback_data();
    void stopWaitsForARunningCallback();
};

void tst_FakeKtNetPreview::startRecordsTheRequestBytes()
{
    Seen seen;
    const PreviewStreamRecord request = requestFor(seen);
    QCOMPARE(KTNetStartPreviewV1(7, &request), KTNetHandle(1001));
    QCOMPARE(KTNetStartPreviewV1(7, &request), KTNetHandle(1002));
    const QVector<fakektnet::Call> starts = fakektnet::callsOf("KTNetStartPreviewV1");
    QCOMPARE(starts.size(), 2);
    QCOMPARE(starts[0].handle, KTNetHandle(7));
    QCOMPARE(starts[0].value, int64_t(1001));
    // The whole record is compared byte for byte, so a field that was dropped or moved on the way
    // would show.
    QCOMPARE(starts[0].record,
             QByteArray(reinterpret_cast<const char *>(&request), int(sizeof request)));
    QCOMPARE(starts[0].record.size(), 320);
    QCOMPARE(fakektnet::lastPreviewHandle(), KTNetHandle(1002));
    QCOMPARE(fakektnet::lastPreview().Channel, 3u);
}

void tst_FakeKtNetPreview::scriptedStartResult()
{
    Seen seen;
    const PreviewStreamRecord request = requestFor(seen);
    // A scripted result serves one start, and 0 stands for a refused start. The third start falls
    // back to the fake's own numbering, which the two scripted answers did not advance: it gives
    // 1001.
    fakektnet::setPreviewStartResult(0);
    QCOMPARE(KTNetStartPreviewV1(7, &request), KTNetHandle(0));
    fakektnet::setPreviewStartResult(55);
    QCOMPARE(KTNetStartPreviewV1(7, &request), KTNetHandle(55));
    QCOMPARE(KTNetStartPreviewV1(7, &request), KTNetHandle(1001));
    KTNetHandle unknown = 99;
    // Stopping a handle that was never given out returns -1 but still sets the caller's variable
    // to 0.
    QCOMPARE(KTNetStopPreview(7, &unknown), -1);
    QCOMPARE(unknown, KTNetHandle(0));
}

void tst_FakeKtNetPreview::callbacksComeOnTheFakesThread()
{
    Seen seen;
    const PreviewStreamRecord request = requestFor(seen);
    const KTNetHandle preview = KTNetStartPreviewV1(7, &request);
    fakektnet::deliverPreviewStatus(202);
    // The counters are read straight after the deliver calls without waiting, so each of these
    // calls must return after its callback has run.
    fakektnet::deliverPreviewFrame(QByteArray(40, 'x'), preview);
    fakektnet::deliverPreviewMessage("device text");
    QCOMPARE(seen.statuses.load(), 1);
    QCOMPARE(seen.lastCode.load(), 202);
    QVERIFY(seen.onOtherThread);
    QCOMPARE(seen.frames.load(), 1);
    QCOMPARE(seen.messages.load(), 1);
}

void tst_FakeKtNetPreview::stopWaitsForARunningCallback_data()
{
    QTest::addColumn<bool>("byLoginStop");
    QTest::newRow("preview stop") << false;
    QTest::newRow("the login's stop") << true;
}

void tst_FakeKtNetPreview::stopWaitsForARunningCallback()
{
    QFETCH(bool, byLoginStop);
    Seen seen;
    seen.frameDelayMs = 200;
    const PreviewStreamRecord request = requestFor(seen);
    KTNetHandle preview = KTNetStartPreviewV1(7, &request);
    // Posting, unlike delivering, does not wait for the callback, which leaves this thread free to
    // call stop while the frame is being handled.
    fakektnet::postPreviewFrame(QByteArray(40, 'x'));
    // frames becomes 1 at the start of the 200 ms callback, so the stop below falls in the middle
    // of it.
    QTRY_COMPARE(seen.frames.load(), 1);
    if (byLoginStop) {
        // Login 7 is the one the preview was started on, so stopping it must end the preview as
        // well.
        KTNetHandle login = 7;
        QCOMPARE(KTNetConnectionStop(&login), 0);
    } else {
        QCOMPARE(KTNetStopPreview(7, &preview), 0);
        QCOMPARE(preview, KTNetHandle(0));
    }
    // Checked without a wait: frameEnded is set after the sleep, so a stop that returned early
    // would find it false.
    QVERIFY(seen.frameEnded);
    QVERIFY(fakektnet::previewStopped(fakektnet::lastPreviewHandle()));
    fakektnet::deliverPreviewStatus(204);
    QCOMPARE(seen.statuses.load(), 0);
}

QTEST_GUILESS_MAIN(tst_FakeKtNetPreview)
#include "tst_fakektnetpreview.moc"
