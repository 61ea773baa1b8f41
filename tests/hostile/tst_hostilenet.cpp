// The network library against devices that send what no sound device sends:
// downloads whose frames run past the range, never end or come out of order,
// a month search answered at the payload limit while the caller stops it, a
// device message whose delivery outlasts the keep-alive, and a device gone
// quiet under a login whose user stops it.
#include "hostiledevice.h"
#include "statusrecorder.h"

#include "support/testtimescale.h"

#include <ktnet/ktnet.h>
#include <ktrecfile/recordfilereader.h>
#include <mediaframe.h>
#include <messages.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const char kUser[] = "admin";
const char kPassword[] = "Hostile2024!";
// Waits for what must come; a safety net only on a loaded machine.
const int kWaitMs = TestTimeScale::ms(60000);
// A device that sends without end stops after this much, so that a client
// that never ends the download cannot fill the disk.
constexpr std::uint64_t kFloodCapBytes = 160u * 1024u * 1024u;

std::int64_t deviceUs(int hour, int minute, int second, int ms = 0)
{
    const QDateTime time(QDate(2024, 3, 3), QTime(hour, minute, second, ms), Qt::UTC);
    return time.toMSecsSinceEpoch() * 1000;
}

TimeRecord timeRecord(int hour, int minute, int second)
{
    TimeRecord time{};
    time.Year = 2024;
    time.Month = 3;
    time.Day = 3;
    time.Hour = uint8_t(hour);
    time.Minute = uint8_t(minute);
    time.Second = uint8_t(second);
    return time;
}

// One media frame of a picture, payload bytes long.
std::string pictureFrame(devsim::MediaKind kind, std::int64_t timestampUs, std::size_t payload)
{
    devsim::MediaFrameHeader header;
    header.codec = devsim::CodecH264;
    header.kind = kind;
    header.timestampUs = timestampUs;
    header.width = 320;
    header.height = 180;
    header.channel = 1;
    return devsim::encodeMediaFrame(header, std::string(payload, '\x5a'));
}

std::string endFrame()
{
    devsim::MediaFrameHeader header;
    header.kind = devsim::MediaEnd;
    header.channel = 1;
    return devsim::encodeMediaFrame(header, std::string());
}

// Collects a download's progress calls.
class DownloadRecorder
{
public:
    static void onProgress(int32_t code, uint32_t percent, int64_t bytes, void *user)
    {
        auto *recorder = static_cast<DownloadRecorder *>(user);
        std::lock_guard<std::mutex> lock(recorder->m_mutex);
        recorder->m_codes.push_back(code);
        recorder->m_percent = percent;
        recorder->m_bytes = bytes;
        recorder->m_changed.notify_all();
    }

    // The end code (any but 295), or -1 when none came in time.
    int waitForEnd(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        int end = -1;
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (int code : m_codes) {
                if (code != KTNET_DOWNLOAD_PERCENT) {
                    end = code;
                    return true;
                }
            }
            return false;
        });
        return end;
    }
    uint32_t lastPercent()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_percent;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_codes;
    uint32_t m_percent = 0;
    int64_t m_bytes = 0;
};

// What a download's device sends after opening the range: the frames of
// next() (false: the stream ends with a MediaEnd frame), up to the flood cap.
using FrameSource = std::function<bool(std::uint64_t index, std::string &frame)>;

// Serves the login link quietly and a download link from source.
HostileDevice::Script downloadScript(std::uint64_t announcedBytes, FrameSource source)
{
    return [announcedBytes, source](HostileDevice::Link &link) {
        if (link.purpose() != "media") {
            link.serveUntilClosed();
            return;
        }
        devsim::Frame request;
        if (!link.receive(request, kWaitMs) || request.type != devsim::MsgDownloadOpen)
            return;
        const std::string opened = "{\"status\":" + std::to_string(int(devsim::RecordOpened))
            + ",\"size\":" + std::to_string(announcedBytes) + "}";
        if (!link.sendJson(devsim::MsgDownloadOpenReply, request.requestId, opened))
            return;
        std::uint64_t sent = 0;
        std::string frame;
        for (std::uint64_t index = 0; sent < kFloodCapBytes; ++index) {
            if (!source(index, frame))
                frame = endFrame();
            if (!link.send(devsim::MsgMediaFrame, 0, 0, frame))
                return;
            sent += frame.size();
            if (frame.size() == devsim::kMediaHeaderSize)
                break; // the end frame
        }
        link.serveUntilClosed();
    };
}

// A login's device messages and statuses, and the thread they come on.
struct MessageWatch
{
    static void onMessage(uint16_t, const uint8_t *, uint32_t, void *user)
    {
        auto *watch = static_cast<MessageWatch *>(user);
        watch->loginThread = pid_t(::syscall(SYS_gettid));
        if (watch->holdMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(watch->holdMs));
        ++watch->messages;
    }
    static void onStatus(int32_t status, const char *deviceInfo, const char *channelInfo, void *user)
    {
        static_cast<MessageWatch *>(user)->statuses.add(status, deviceInfo, channelInfo);
    }

    // The CPU time the login's thread has run, in ms; -1 when unknown.
    qint64 loginCpuMs() const
    {
        QFile file(QStringLiteral("/proc/self/task/%1/schedstat").arg(loginThread.load()));
        if (loginThread == 0 || !file.open(QIODevice::ReadOnly))
            return -1;
        bool ok = false;
        const qint64 ns = file.readAll().split(' ').value(0).toLongLong(&ok);
        return ok ? ns / 1000000 : -1;
    }

    int holdMs = 0;
    std::atomic<int> messages{0};
    std::atomic<pid_t> loginThread{0};
    StatusRecorder statuses; // last: the login ends before the rest goes
};

// A month search's results.
struct MonthResults
{
    static void onDays(const void *days, uint32_t count, void *user)
    {
        auto *results = static_cast<MonthResults *>(user);
        if (count > 0)
            std::memcpy(&results->firstDay, days, sizeof(RecordDayRecord));
        results->count = int(count);
        ++results->calls;
    }
    static void onError(const char *, void *user) { ++static_cast<MonthResults *>(user)->errors; }

    std::atomic<int> calls{0};
    std::atomic<int> errors{0};
    std::atomic<int> count{-1};
    RecordDayRecord firstDay{};
};

// A login's statuses, counting those reported after the test stopped it.
struct LateStatusWatch
{
    static void onStatus(int32_t status, const char *, const char *, void *user)
    {
        auto *watch = static_cast<LateStatusWatch *>(user);
        if (watch->stopped)
            ++watch->late;
        watch->statuses.add(status);
    }

    StatusRecorder statuses;
    std::atomic<bool> stopped{false};
    std::atomic<int> late{0};
};

// Sets the library's time-outs for the logins started while it lives.
class LoginTimeouts
{
public:
    explicit LoginTimeouts(int ms) { qputenv("ZELVO_KTNET_TIMEOUT_MS", QByteArray::number(ms)); }
    ~LoginTimeouts() { qunsetenv("ZELVO_KTNET_TIMEOUT_MS"); }
};

} // namespace

class tst_HostileNet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void downloadEndsWithTheGroupThatCrossesTheEnd();
    void endlessDownloadStopsWithinItsBound();
    void downloadKeepsOnlyTheRangeInTimeOrder();
    void searchStopDoesNotWaitForTheReplysParse();
    void slowDeliveryIsNoSilenceOfTheDevice();
    void quietDeviceReportsNothingAfterTheStop();

private:
    // Logs in to the device; the login ends with statuses (or the watch).
    KTNetHandle login(HostileDevice &device, StatusRecorder &statuses);
    KTNetHandle login(HostileDevice &device, MessageWatch &watch);
    // Downloads the range 10:00:00 to 10:01:00 from the device; the end code.
    int download(HostileDevice &device, const QString &path, DownloadRecorder &recorder);

    QTemporaryDir m_dir;
};

void tst_HostileNet::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(KTNetInit(), 0);
}

void tst_HostileNet::cleanupTestCase()
{
    QCOMPARE(KTNetRelease(), 0);
}

KTNetHandle tst_HostileNet::login(HostileDevice &device, StatusRecorder &statuses)
{
    const KTNetHandle handle = startLoginAndWait(device.port(), kUser, kPassword, statuses, kWaitMs);
    statuses.endsWithRecorder(handle);
    return handle;
}

KTNetHandle tst_HostileNet::login(HostileDevice &device, MessageWatch &watch)
{
    ConnectionStartRecord start = loginRecord(device.port(), kUser, kPassword, nullptr);
    start.User = &watch;
    start.StatusTextsCallback = &MessageWatch::onStatus;
    start.AlarmCallback = &MessageWatch::onMessage;
    const KTNetHandle handle = KTNetConnectionStartV1(&start);
    watch.statuses.endsWithRecorder(handle);
    return handle && watch.statuses.waitForOutcome(kWaitMs) == KTNET_STATUS_LOGIN_OK ? handle : 0;
}

int tst_HostileNet::download(HostileDevice &device, const QString &path, DownloadRecorder &recorder)
{
    StatusRecorder statuses;
    const KTNetHandle handle = login(device, statuses);
    if (!handle)
        return -1;
    DownloadByTimeRecord request{};
    request.Channel = 0;
    request.RecordType = 0xffffffffu;
    request.Begin = timeRecord(10, 0, 0);
    request.End = timeRecord(10, 1, 0);
    const QByteArray encoded = QFile::encodeName(path);
    std::strncpy(request.FilePath, encoded.constData(), sizeof request.FilePath - 1);
    request.SaveToFile = 1;
    request.ProgressCallback = &DownloadRecorder::onProgress;
    request.User = &recorder;
    KTNetHandle running = KTNetStartDownloadByTime(handle, &request);
    if (!running)
        return -1;
    // The download ends before the recorder it reports to.
    struct StopFirst
    {
        KTNetHandle &handle;
        ~StopFirst() { KTNetStopDownloadFile(&handle); }
    } stopFirst{running};
    return recorder.waitForEnd(kWaitMs);
}

void tst_HostileNet::downloadEndsWithTheGroupThatCrossesTheEnd()
{
    // A recording at 10 pictures a second, a key frame every 2 s, that runs
    // on past the minute asked for and never sends its end.
    constexpr std::size_t kPayload = 4096;
    const std::int64_t begin = deviceUs(10, 0, 0);
    const FrameSource source = [begin](std::uint64_t index, std::string &frame) {
        const devsim::MediaKind kind = index % 20 == 0 ? devsim::MediaKey : devsim::MediaDelta;
        frame = pictureFrame(kind, begin + std::int64_t(index) * 100000, kPayload);
        return true;
    };
    HostileDevice device(kUser, kPassword);
    QVERIFY(device.start(downloadScript(600 * kPayload, source)));
    const QString path = m_dir.filePath("past.alkt");
    DownloadRecorder recorder;
    QCOMPARE(download(device, path, recorder), int(KTNET_DOWNLOAD_DONE));
    QCOMPARE(recorder.lastPercent(), 100u);

    ktrec::RecordFileReader reader;
    QCOMPARE(int(reader.open(path.toStdString())), int(ktrec::RecordFileReader::Ok));
    QCOMPARE(reader.firstTimestampUs(), begin);
    // The group whose key frame is the end itself is the last one.
    QCOMPARE(reader.lastTimestampUs(), deviceUs(10, 1, 1, 900));
    QVERIFY(QFileInfo(path).size() < qint64(2 * 620 * (kPayload + 64)));
}

void tst_HostileNet::endlessDownloadStopsWithinItsBound()
{
    // 1 MiB announced, then pictures inside the range without end.
    constexpr std::size_t kPayload = 64 * 1024;
    const std::int64_t begin = deviceUs(10, 0, 0);
    const FrameSource source = [begin](std::uint64_t index, std::string &frame) {
        const devsim::MediaKind kind = index % 20 == 0 ? devsim::MediaKey : devsim::MediaDelta;
        frame = pictureFrame(kind, begin + std::int64_t(index % 500) * 100000, kPayload);
        return true;
    };
    HostileDevice device(kUser, kPassword);
    QVERIFY(device.start(downloadScript(1024 * 1024, source)));
    const QString path = m_dir.filePath("endless.alkt");
    DownloadRecorder recorder;
    QCOMPARE(download(device, path, recorder), int(KTNET_DOWNLOAD_CLOSED));
    QVERIFY(recorder.lastPercent() < 100);
    // Many times the announced size, far below what the device sent.
    const qint64 size = QFileInfo(path).size();
    QVERIFY2(size > 1024 * 1024 && size < 40 * 1024 * 1024, qPrintable(QString::number(size)));
    ktrec::RecordFileReader reader;
    QCOMPARE(int(reader.open(path.toStdString())), int(ktrec::RecordFileReader::Ok));
    QVERIFY(!reader.indexRebuilt());
}

void tst_HostileNet::downloadKeepsOnlyTheRangeInTimeOrder()
{
    struct Sent
    {
        devsim::MediaKind kind;
        std::int64_t at;
        bool kept;
    };
    const std::vector<Sent> frames{
        // An hour early, then a group before the begin's own.
        {devsim::MediaKey, deviceUs(9, 0, 0), false},
        {devsim::MediaDelta, deviceUs(9, 0, 0, 500), false},
        {devsim::MediaKey, deviceUs(9, 59, 56), false},
        {devsim::MediaDelta, deviceUs(9, 59, 57), false},
        // The begin's key frame and its group.
        {devsim::MediaKey, deviceUs(9, 59, 58), true},
        {devsim::MediaDelta, deviceUs(9, 59, 59), true},
        {devsim::MediaDelta, deviceUs(10, 0, 0), true},
        // Out of order: from before the file's first picture, and back in time.
        {devsim::MediaDelta, deviceUs(9, 30, 0), false},
        {devsim::MediaKey, deviceUs(10, 0, 20), true},
        {devsim::MediaDelta, deviceUs(10, 0, 50), true},
        {devsim::MediaDelta, deviceUs(10, 0, 30), true},
        {devsim::MediaDelta, deviceUs(9, 59, 57), false},
    };
    const FrameSource source = [&frames](std::uint64_t index, std::string &frame) {
        if (index >= frames.size())
            return false;
        frame = pictureFrame(frames[index].kind, frames[index].at, 1000);
        return true;
    };
    HostileDevice device(kUser, kPassword);
    QVERIFY(device.start(downloadScript(0, source)));
    const QString path = m_dir.filePath("order.alkt");
    DownloadRecorder recorder;
    QCOMPARE(download(device, path, recorder), int(KTNET_DOWNLOAD_DONE));

    ktrec::RecordFileReader reader;
    QCOMPARE(int(reader.open(path.toStdString())), int(ktrec::RecordFileReader::Ok));
    QCOMPARE(reader.firstTimestampUs(), deviceUs(9, 59, 58));
    QCOMPARE(reader.lastTimestampUs(), deviceUs(10, 0, 50));
    std::vector<std::int64_t> written;
    ktrec::RecordFrame frame;
    while (reader.readFrame(frame))
        written.push_back(frame.timestampUs);
    std::vector<std::int64_t> kept;
    for (const Sent &sent : frames) {
        if (sent.kept)
            kept.push_back(sent.at);
    }
    QCOMPARE(written, kept);
}

void tst_HostileNet::searchStopDoesNotWaitForTheReplysParse()
{
    // The month's reply fills the payload limit with day numbers. A device
    // message goes before it and one after: the second is delivered once the
    // login is done with the reply.
    HostileDevice device(kUser, kPassword);
    QVERIFY(device.start([](HostileDevice::Link &link) {
        const std::string message("\x01\x00{}", 4);
        devsim::Frame request;
        while (!link.gone()) {
            if (!link.receive(request, 50) || request.type != devsim::MsgRecordSearchMonth)
                continue;
            std::string reply = "{\"result\":0,\"days\":[";
            while (reply.size() < devsim::kMaxPayload - 16)
                reply += "3,";
            reply += "3]}";
            if (!link.send(devsim::MsgDeviceMessage, 0, 0, message)
                || !link.sendJson(devsim::MsgRecordSearchMonthReply, request.requestId, reply)
                || !link.send(devsim::MsgDeviceMessage, 0, 0, message))
                return;
        }
    }));
    MessageWatch watch;
    const KTNetHandle handle = login(device, watch);
    QVERIFY(handle);

    RecordSearchMonthRecord request{};
    request.ChannelMask[0] = 1;
    request.Begin = timeRecord(0, 0, 0);
    request.ResultCallback = &MonthResults::onDays;
    request.ErrorCallback = &MonthResults::onError;
    // Delivered whole: one day, once. The time the login takes for such a
    // reply, and its thread's time, are the yardsticks of the stop below
    // (taken from the second search, once memory is warm).
    int readMs = 0;
    qint64 readCpuMs = 0;
    for (int round = 1; round <= 2; ++round) {
        MonthResults kept;
        request.User = &kept;
        const KTNetHandle search = KTNetAsyncQueryRecordFileByMonthV1(handle, &request);
        QVERIFY(search != 0);
        QTRY_COMPARE_WITH_TIMEOUT(watch.messages.load(), 2 * round - 1, kWaitMs);
        const qint64 cpuBefore = watch.loginCpuMs();
        QVERIFY(cpuBefore >= 0);
        QElapsedTimer clock;
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(kept.calls.load(), 1, kWaitMs);
        readMs = int(clock.elapsed());
        readCpuMs = watch.loginCpuMs() - cpuBefore;
        QCOMPARE(kept.count.load(), 1);
        QCOMPARE(int(kept.firstDay.Date.Day), 3);
        QTRY_COMPARE_WITH_TIMEOUT(watch.messages.load(), 2 * round, kWaitMs);
        QCOMPARE(KTNetAsyncQueryRecordFileStopV1(handle, search), 0);
    }

    // Stopped once the login has spent a third of that on the same reply: the
    // stop comes back while the login is still reading it (its thread has not
    // yet spent what the whole reply takes), and nothing of the search is
    // delivered. A stop that waited for the parse would come back only after
    // it. On a busy machine the login may be through the reply before the test
    // looks; the search is then delivered and the attempt is made again.
    bool stoppedWhileReading = false;
    for (int attempt = 0; attempt < 20 && !stoppedWhileReading; ++attempt) {
        MonthResults stopped;
        request.User = &stopped;
        const int messagesBefore = watch.messages.load();
        const KTNetHandle search = KTNetAsyncQueryRecordFileByMonthV1(handle, &request);
        QVERIFY(search != 0);
        QTRY_COMPARE_WITH_TIMEOUT(watch.messages.load(), messagesBefore + 1, kWaitMs);
        const qint64 cpuAtReply = watch.loginCpuMs();
        QVERIFY(QTest::qWaitFor(
            [&] { return stopped.calls.load() > 0 || watch.loginCpuMs() - cpuAtReply >= readCpuMs / 3; }, kWaitMs));
        std::atomic<int> stopResult{1};
        std::atomic<qint64> cpuAtReturn{-1};
        std::thread stopper([&] {
            stopResult = KTNetAsyncQueryRecordFileStopV1(handle, search);
            cpuAtReturn = watch.loginCpuMs();
        });
        stopper.join();
        QCOMPARE(stopResult.load(), 0);
        // The login reads on: the message behind the reply arrives.
        QTRY_COMPARE_WITH_TIMEOUT(watch.messages.load(), messagesBefore + 2, kWaitMs + 4 * readMs);
        QCOMPARE(stopped.errors.load(), 0);
        if (stopped.calls.load() > 0)
            continue; // the reply was through before the stop
        QVERIFY2(cpuAtReturn.load() - cpuAtReply < readCpuMs * 9 / 10,
                 qPrintable(QStringLiteral("the stop came back after %1 ms of the login's time on a reply of %2 ms")
                                .arg(cpuAtReturn.load() - cpuAtReply)
                                .arg(readCpuMs)));
        stoppedWhileReading = true;
    }
    QVERIFY2(stoppedWhileReading, "the login was through the reply before every stop");
    QCOMPARE(device.logins(), 1);
}

void tst_HostileNet::slowDeliveryIsNoSilenceOfTheDevice()
{
    // Keep-alive 1 s, pings every 250 ms; the message's delivery takes 3 s.
    const int kKeepaliveMs = TestTimeScale::ms(1000);
    std::atomic<bool> sendMessage{false};
    HostileDevice device(kUser, kPassword);
    QVERIFY(device.start([&sendMessage](HostileDevice::Link &link) {
        devsim::Frame request;
        while (!link.gone()) {
            link.receive(request, 50);
            if (sendMessage.exchange(false))
                link.send(devsim::MsgDeviceMessage, 0, 0, std::string("\x01\x00{}", 4));
        }
    }));
    MessageWatch watch;
    watch.holdMs = 3 * kKeepaliveMs;
    KTNetHandle handle = 0;
    {
        const LoginTimeouts timeouts(kKeepaliveMs);
        handle = login(device, watch);
    }
    QVERIFY(handle);
    // Logged in and answering pings.
    QTRY_VERIFY_WITH_TIMEOUT(device.pongs() >= 2, kWaitMs);
    sendMessage = true;
    QTRY_COMPARE_WITH_TIMEOUT(watch.messages.load(), 1, kWaitMs);
    // A whole keep-alive time after the delivery the link still serves.
    const int pongs = device.pongs();
    QTRY_VERIFY_WITH_TIMEOUT(device.pongs() >= pongs + 5, kWaitMs);
    QCOMPARE(device.logins(), 1);
    QCOMPARE(device.connections(), 1);
    QCOMPARE(watch.statuses.count(), 2); // connecting, logged in
}

void tst_HostileNet::quietDeviceReportsNothingAfterTheStop()
{
    // Logged in, the device stops answering pings: the login drops the link
    // and tries again, reporting each time, until its user stops it.
    constexpr int kKeepaliveMs = 500;
    HostileDevice device(kUser, kPassword);
    QVERIFY(device.start([&device](HostileDevice::Link &link) {
        device.holdBackPongs(true);
        link.serveUntilClosed();
    }));
    LateStatusWatch watch;
    ConnectionStartRecord start = loginRecord(device.port(), kUser, kPassword, &watch.statuses);
    start.User = &watch;
    start.StatusTextsCallback = &LateStatusWatch::onStatus;
    KTNetHandle handle = 0;
    {
        const LoginTimeouts timeouts(kKeepaliveMs);
        handle = KTNetConnectionStartV1(&start);
    }
    QVERIFY(handle);
    // The login ends before the watch it reports to, whatever check fails.
    struct StopFirst
    {
        KTNetHandle &handle;
        ~StopFirst() { KTNetConnectionStop(&handle); }
    } stopFirst{handle};
    QTRY_VERIFY_WITH_TIMEOUT(device.logins() >= 2, kWaitMs);
    QVERIFY(watch.statuses.waitForStatus(KTNET_STATUS_NETWORK_ERROR, kWaitMs) >= 0);
    QCOMPARE(KTNetConnectionStop(&handle), 0);
    watch.stopped = true;
    // The device sees the login leave; nothing was reported after the stop.
    QTRY_COMPARE_WITH_TIMEOUT(device.connections(), 0, kWaitMs);
    QCOMPARE(watch.late.load(), 0);
}

QTEST_GUILESS_MAIN(tst_HostileNet)
#include "tst_hostilenet.moc"
