// Downloads of the network library against the simulator's recordings: a
// time range and a found file (both record forms) written into a record
// container that the container's reader opens with the range's times, the
// percent that never falls, a range without recordings, a path that cannot be
// written, a link dropped midway and stops, each leaving a file that plays up
// to its last whole record.
#include "recordingtestconfig.h"
#include "statusrecorder.h"

#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <ktnet/ktnet.h>
#include <ktrecfile/recordfilereader.h>
#include <mediaframe.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Handed both to the simulator's configuration and to each login, so the two sides agree as long
// as both take it from here.
const char kPassword[] = "Download2024!";
// Upper bound for one wait, scaled by the test time scale. A wait returns as soon as its condition
// holds, so a long bound costs time only when a test fails.
const int kWaitMs = TestTimeScale::ms(30000);

// Collects a download's progress calls, for a test to wait on.
class DownloadRecorder
{
public:
    // The arguments of one progress call. Reports are kept in the order of the calls, which the
    // checks on the first, the last and the last but one report rely on.
    struct Report
    {
        int code = 0;
        uint32_t percent = 0;
        int64_t bytes = 0;
    };

    // Static so that it fits the library's plain function pointer; the recorder comes back through
    // the user pointer, which must therefore stay valid until the last call. The lock is released
    // before the sleep, so a test can read the reports or wait on them while the download is being
    // held back.
    static void onProgress(int32_t code, uint32_t percent, int64_t bytes, void *user)
    {
        DownloadRecorder *recorder = static_cast<DownloadRecorder *>(user);
        {
            std::lock_guard<std::mutex> lock(recorder->m_mutex);
            recorder->m_reports.push_back(Report{code, percent, bytes});
            recorder->m_changed.notify_all();
        }
        // A slow receiver holds the download back, so that a test can stop it midway.
        if (recorder->reportSleepMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(recorder->reportSleepMs));
    }

    // Read in the callback without the lock, so it has to be set before the download starts. 0
    // means no delay.
    int reportSleepMs = 0;

    // Returns a copy made under the lock, so the caller can walk it while further reports arrive.
    // Two calls may therefore return different lengths while a download runs.
    std::vector<Report> reports()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    // The end code (any code but 295), or -1 on time-out.
    int waitForEnd(int timeoutMs)
    {
        // The condition is tested before the first sleep and covers all reports so far, so an end
        // that came before this call is found at once. With several end codes the earliest one is
        // returned.
        std::unique_lock<std::mutex> lock(m_mutex);
        int end = -1;
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (const Report &report : m_reports) {
                if (report.code != KTNET_DOWNLOAD_PERCENT) {
                    end = report.code;
                    return true;
                }
            }
            return false;
        });
        return end;
    }
    // Counts the reports since the recorder was created, not those since this call: with two
    // already stored, waiting for two returns immediately. False means that the time ran out
    // first.
    bool waitForReports(int count, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return int(m_reports.size()) >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Report> m_reports;
};

// Microseconds since 1970 for a device wall clock time. The text is parsed as a local time and
// then relabelled as UTC with its digits unchanged, so the result does not depend on the time zone
// of the machine running the test. For example, 1970-01-01 00:01:00 gives 60000 ms and so 60000000
// us.
qint64 deviceUs(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    time.setTimeSpec(Qt::UTC);
    return time.toMSecsSinceEpoch() * 1000;
}

// Passes the calendar fields on one by one without any zone conversion, so the request carries the
// same digits as the text, matching how deviceUs() reads them.
TimeRecord timeOf(const QString &text)
{
    const QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return recordTime(time.date().year(), time.date().month(), time.date().day(), time.time().hour(),
                      time.time().minute(), time.time().second());
}

// The request carries the recorder's address, so the recorder must outlive the download started
// with it. Tests that need a size limit or another receiver change the returned copy before
// starting.
DownloadByTimeRecord timeRequest(DownloadRecorder &recorder, uint32_t channel, const QString &begin,
                                 const QString &end, const QString &path)
{
    // The empty braces zero the whole record. That leaves the fields not set here at 0 and
    // provides the terminator for the path below, since strncpy stops at one byte less than the
    // field and adds no terminator when the text fills that space.
    DownloadByTimeRecord request{};
    request.Channel = channel;
    request.RecordType = 0xffffffffu;
    request.StreamType = 0;
    request.Begin = timeOf(begin);
    request.End = timeOf(end);
    const QByteArray encoded = QFile::encodeName(path);
    std::strncpy(request.FilePath, encoded.constData(), sizeof request.FilePath - 1);
    request.SaveToFile = 1;
    request.ProgressCallback = &DownloadRecorder::onProgress;
    request.User = &recorder;
    return request;
}

// What a percent sequence must be: never falling, within 0..100, 100 only
// with the end.
bool percentsSound(const std::vector<DownloadRecorder::Report> &reports, QString &why)
{
    // Equal neighbours are allowed: 0, 40, 40 and then 100 with an end code passes, while 40
    // followed by 39 fails, and so does 100 with the percent code. An empty sequence passes too,
    // so callers must establish separately that reports arrived. The text in why is set only on
    // failure.
    uint32_t last = 0;
    for (const DownloadRecorder::Report &report : reports) {
        if (report.percent < last) {
            why = QStringLiteral("the percent fell from %1 to %2").arg(last).arg(report.percent);
            return false;
        }
        if (report.percent > 100 || (report.code == KTNET_DOWNLOAD_PERCENT && report.percent == 100)) {
            why = QStringLiteral("percent %1 with code %2").arg(report.percent).arg(report.code);
            return false;
        }
        last = report.percent;
    }
    return true;
}

} // namespace

// One simulator and one login serve all the tests, since starting them is done once in
// initTestCase(). A test usually takes a recorder from newRecorder(), starts a download with it,
// stores the handle in m_downloads, waits for the end code and then opens the written file. Qt
// Test runs the slots in the order of declaration and calls cleanup() after each test and each
// data row, also after a failed one.
class tst_KtNetDownload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void downloadByTimeWritesTheRange();
    void downloadByFileWritesTheFile_data();
    void downloadByFileWritesTheFile();
    void rangeWithoutRecordingsHasNoFile();
    void pathThatCannotBeWrittenRefusesTheDownload();
    void droppedLinkLeavesAPlayableFile();
    void fileSizeLimitEndsTheDownload();
    void stopFromItsOwnCallback();
    void stopIsSynchronousAndLeavesAPlayableFile();
    void loginStopEndsItsDownloadsFirst();
    void startRefusesWhatItCannotServe();

private:
    KTNetHandle login(StatusRecorder &statuses);
    QJsonObject catalogueFile(int channel, const QString &begin);
    // The folder lasts for the whole run, so files of earlier tests are still there; each test
    // uses a name of its own.
    QString target(const QString &name) const { return m_files.filePath(name); }
    // Starts the download of channel 1's first six minutes on login into the
    // file, its reports slowed down so that a stop meets it midway; 0 when
    // refused.
    KTNetHandle startSlowDownload(KTNetHandle login, DownloadRecorder &recorder, const QString &path);

    // Declared before the simulator: members are destroyed in reverse order, so the simulator
    // object goes before the folder that its media cache lives in.
    QTemporaryDir m_cache;
    QTemporaryDir m_files;
    DevsimProcess m_devsim;
    StatusRecorder m_loginStatuses;
    KTNetHandle m_login = 0;
    // Downloads that cleanup() has to stop. Tests that stop a download themselves, or through its
    // login, do not add it.
    QList<KTNetHandle> m_downloads;
    // The receivers outlive the downloads reporting to them: a test that
    // fails midway returns before its download is stopped in cleanup().
    std::vector<std::unique_ptr<DownloadRecorder>> m_recorders;
    // Each recorder is allocated on its own, so its address stays the same when the vector grows;
    // the library holds that address as a raw pointer. The reference is valid until cleanup()
    // clears the vector.
    DownloadRecorder &newRecorder()
    {
        m_recorders.push_back(std::make_unique<DownloadRecorder>());
        return *m_recorders.back();
    }
};

// The library is initialised before the first login, and the simulator must be running before that
// login can connect. A failure here makes Qt Test skip the test functions.
void tst_KtNetDownload::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    m_devsim.setExtraArguments({QStringLiteral("--media-cache"), m_cache.path(), QStringLiteral("--preencode")});
    QVERIFY2(m_devsim.start(recordingTestConfig(kPassword)), qPrintable(m_devsim.errorText()));
    m_login = login(m_loginStatuses);
    QVERIFY(m_login != 0);
}

void tst_KtNetDownload::cleanupTestCase()
{
    // The library is released while the simulator still runs, so its connections are ended from
    // this side and not by a vanished device.
    QCOMPARE(KTNetRelease(), 0);
    m_devsim.stop();
}

void tst_KtNetDownload::cleanup()
{
    // The downloads are stopped before the recorders are destroyed, because a running download
    // would otherwise report into freed memory. The loop goes by reference as the stop call takes
    // the handle's address and clears it. The result is ignored: by now a download may already
    // have ended by itself.
    for (KTNetHandle &download : m_downloads)
        KTNetStopDownloadFile(&download);
    m_downloads.clear();
    m_recorders.clear();
}

KTNetHandle tst_KtNetDownload::login(StatusRecorder &statuses)
{
    return startLoginAndWait(m_devsim.devicePort(QStringLiteral("nvr")), "admin", kPassword, statuses, kWaitMs);
}

KTNetHandle tst_KtNetDownload::startSlowDownload(KTNetHandle login, DownloadRecorder &recorder, const QString &path)
{
    // Set before the start call, since the first report may arrive before that call returns. With
    // 50 ms per report the six minutes of recording cannot rush past before the test issues its
    // stop.
    recorder.reportSleepMs = 50;
    // Requests count channels from 0, while the simulator's catalogue and the written container
    // count from 1: channel 0 here is channel 1 there.
    const DownloadByTimeRecord request = timeRequest(recorder, 0, QStringLiteral("2024-03-03 10:00:00"),
                                                     QStringLiteral("2024-03-03 10:06:00"), path);
    return KTNetStartDownloadByTime(login, &request);
}

// Finds a recording by the exact text of its begin time, on a channel counted from 1. Without a
// match the object is empty, which the caller has to check before using its fields.
QJsonObject tst_KtNetDownload::catalogueFile(int channel, const QString &begin)
{
    for (const QJsonValue &value : m_devsim.recordings(QStringLiteral("nvr"), channel)) {
        if (value.toObject().value("begin").toString() == begin)
            return value.toObject();
    }
    return QJsonObject();
}

void tst_KtNetDownload::downloadByTimeWritesTheRange()
{
    const QString begin = QStringLiteral("2024-03-03 10:00:10");
    const QString end = QStringLiteral("2024-03-03 10:00:40");
    const QString path = target(QStringLiteral("range.alkt"));
    DownloadRecorder &recorder = newRecorder();
    const DownloadByTimeRecord request = timeRequest(recorder, 0, begin, end, path);
    KTNetHandle download = KTNetStartDownloadByTime(m_login, &request);
    QVERIFY(download != 0);
    m_downloads.append(download);
    // The end code is awaited before the file is opened, because until then it may still be
    // growing.
    QCOMPARE(recorder.waitForEnd(kWaitMs), int(KTNET_DOWNLOAD_DONE));

    const std::vector<DownloadRecorder::Report> reports = recorder.reports();
    QString why;
    QVERIFY2(percentsSound(reports, why), qPrintable(why));
    QVERIFY(reports.size() >= 3); // the opening 0, growth, the end
    QCOMPARE(reports.front().percent, 0u);
    // The percent follows the bytes the device announced for the range.
    const uint32_t lastPercent = reports[reports.size() - 2].percent;
    QVERIFY2(lastPercent >= 90, qPrintable(QString::number(lastPercent)));
    QCOMPARE(reports.back().percent, 100u);
    // The byte count of the end report must equal the size on disk, so it covers everything in the
    // container and not just the media received.
    QCOMPARE(reports.back().bytes, QFileInfo(path).size());

    ktrec::RecordFileReader reader;
    QCOMPARE(int(reader.open(path.toStdString())), int(ktrec::RecordFileReader::Ok));
    // A rebuilt index would mean that the file was not closed properly: the reader could still
    // open it, but the writer would not have finished it.
    QVERIFY(!reader.indexRebuilt());
    QCOMPARE(int(reader.streamInfo().channel), 1);
    QCOMPARE(int(reader.streamInfo().stream), 0);
    QCOMPARE(int(reader.streamInfo().videoCodec), int(devsim::CodecH264));
    QCOMPARE(int(reader.streamInfo().width), 320);
    QCOMPARE(int(reader.streamInfo().height), 180);
    // From the key frame at or before the begin to the last frame before the end.
    QVERIFY(reader.firstTimestampUs() <= deviceUs(begin));
    // Playback has to start on a key frame, so up to 2 s before the begin are accepted: for
    // 10:00:10 the first frame lies after 10:00:08 and no later than 10:00:10. At the other end
    // the last frame lies from 10:00:39 up to, but not including, 10:00:40.
    QVERIFY(reader.firstTimestampUs() > deviceUs(begin) - 2000000);
    QVERIFY(reader.lastTimestampUs() < deviceUs(end));
    QVERIFY(reader.lastTimestampUs() >= deviceUs(end) - 1000000);
    ktrec::RecordFrame frame;
    QVERIFY(reader.readFrame(frame));
    QCOMPARE(int(frame.kind), int(devsim::MediaKey));
    int frames = 1;
    while (reader.readFrame(frame))
        ++frames;
    // The count starts at 1 for the key frame read above. At 5 frames a second the 30 s range
    // holds 150 frames, and a lead of up to 2 s back to the key frame brings the upper bound to
    // 160.
    QVERIFY2(frames >= 30 * 5 && frames <= 32 * 5, qPrintable(QString::number(frames)));
}

// Both rows run the same test body; the form decides how the found file is described to the
// library.
void tst_KtNetDownload::downloadByFileWritesTheFile_data()
{
    QTest::addColumn<uint>("form");
    QTest::newRow("older form: the file's times") << uint(KTNET_RECORD_FILE_OLDER);
    QTest::newRow("newer form: the file's record id") << uint(KTNET_RECORD_FILE_NEWER);
}

void tst_KtNetDownload::downloadByFileWritesTheFile()
{
    QFETCH(uint, form);

    const QJsonObject file = catalogueFile(1, QStringLiteral("2024-03-03 10:02:00"));
    QVERIFY(!file.isEmpty());
    RecordFileRecordEx record{};
    // The same structure is filled for both forms, and the size tells how much of it counts: the
    // older form declares 28 bytes, the newer one 48.
    record.StructSize = form == KTNET_RECORD_FILE_NEWER ? 48 : 28;
    record.Begin = timeOf(file.value("begin").toString());
    record.End = timeOf(file.value("end").toString());
    // Read as a double, because QJsonValue::toInt() gives 0 for a number outside the range of int,
    // while the field takes the full unsigned 32 bits. 3000000000 would be lost that way but
    // survives this one.
    record.Type = uint32_t(file.value("type").toDouble());
    record.Size = uint32_t(file.value("size").toDouble());
    record.RecordId = file.value("record id").toInt();
    record.DiskEventId = file.value("disk event id").toInt();

    // The form is part of the name, so the second row cannot pass on the file left by the first.
    const QString path = target(QStringLiteral("file-%1.alkt").arg(form));
    char pathBuffer[512] = {};
    // At most 255 bytes go into a zeroed buffer of 512, so the path is terminated. The request
    // stores a pointer to the buffer here, not a copy as in the request by time.
    std::strncpy(pathBuffer, QFile::encodeName(path).constData(), 255);
    DownloadRecorder &recorder = newRecorder();
    DownloadByFileRecord request{};
    request.Channel = 0;
    request.StreamType = 0;
    request.FileForm = form;
    request.FileRecord = &record;
    request.FilePath = pathBuffer;
    request.SaveToFile = 1;
    request.ProgressCallback = &DownloadRecorder::onProgress;
    request.User = &recorder;
    KTNetHandle download = KTNetStartDownloadByFile(m_login, &request);
    QVERIFY(download != 0);
    m_downloads.append(download);
    QCOMPARE(recorder.waitForEnd(kWaitMs), int(KTNET_DOWNLOAD_DONE));
    QString why;
    QVERIFY2(percentsSound(recorder.reports(), why), qPrintable(why));

    ktrec::RecordFileReader reader;
    QCOMPARE(int(reader.open(path.toStdString())), int(ktrec::RecordFileReader::Ok));
    QCOMPARE(int(reader.streamInfo().channel), 1);
    // A whole file starts exactly at its begin time, so equality is required here, where a range
    // may start up to 2 s early.
    QCOMPARE(reader.firstTimestampUs(), deviceUs(file.value("begin").toString()));
    QVERIFY(reader.lastTimestampUs() < deviceUs(file.value("end").toString()));
    QVERIFY(reader.lastTimestampUs() >= deviceUs(file.value("end").toString()) - 1000000);
}

void tst_KtNetDownload::rangeWithoutRecordingsHasNoFile()
{
    DownloadRecorder &recorder = newRecorder();
    const DownloadByTimeRecord request =
        timeRequest(recorder, 0, QStringLiteral("2024-03-03 11:00:00"), QStringLiteral("2024-03-03 11:01:00"),
                    target(QStringLiteral("nothing.alkt")));
    KTNetHandle download = KTNetStartDownloadByTime(m_login, &request);
    // The start itself succeeds: that nothing was recorded in the range is reported later through
    // the callback, not by a zero handle.
    QVERIFY(download != 0);
    m_downloads.append(download);
    QCOMPARE(recorder.waitForEnd(kWaitMs), int(KTNET_DOWNLOAD_NO_FILE));
    // Leaves time for a stray report after the end code. Exactly one is expected, so there is not
    // even an opening 0 percent.
    QTest::qWait(200);
    QCOMPARE(int(recorder.reports().size()), 1);
}

void tst_KtNetDownload::pathThatCannotBeWrittenRefusesTheDownload()
{
    const QString missingFolder = target(QStringLiteral("missing/folder/range.alkt"));
    // Listed beforehand because the folder may already hold the files of other tests. The
    // comparison at the end also shows that the missing parent folder was not created on the way.
    const QStringList before = QDir(m_files.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    DownloadRecorder &recorder = newRecorder();
    const DownloadByTimeRecord request = timeRequest(recorder, 0, QStringLiteral("2024-03-03 10:00:10"),
                                                     QStringLiteral("2024-03-03 10:00:20"), missingFolder);
    // The refusal comes from the start call itself, so there is no handle to stop and the recorder
    // must stay empty.
    QCOMPARE(KTNetStartDownloadByTime(m_login, &request), KTNetHandle(0));
    QTest::qWait(200);
    QVERIFY(recorder.reports().empty());
    QVERIFY(!QFileInfo::exists(missingFolder));
    QCOMPARE(QDir(m_files.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
}

void tst_KtNetDownload::droppedLinkLeavesAPlayableFile()
{
    // Arranged before the download starts, so that it applies to the session the download is about
    // to open. The 40 returns below as the upper bound for the frames in the file.
    QVERIFY(m_devsim.dropRecordSessions(QStringLiteral("nvr"), QStringLiteral("download"), 40) >= 0);
    const QString path = target(QStringLiteral("dropped.alkt"));
    DownloadRecorder &recorder = newRecorder();
    const DownloadByTimeRecord request = timeRequest(recorder, 0, QStringLiteral("2024-03-03 10:00:00"),
                                                     QStringLiteral("2024-03-03 10:02:00"), path);
    KTNetHandle download = KTNetStartDownloadByTime(m_login, &request);
    QVERIFY(download != 0);
    m_downloads.append(download);
    QCOMPARE(recorder.waitForEnd(kWaitMs), int(KTNET_DOWNLOAD_CLOSED));
    QString why;
    QVERIFY2(percentsSound(recorder.reports(), why), qPrintable(why));
    QVERIFY(recorder.reports().back().percent < 100);

    ktrec::RecordFileReader reader;
    QCOMPARE(int(reader.open(path.toStdString())), int(ktrec::RecordFileReader::Ok));
    QVERIFY(!reader.indexRebuilt()); // closed with its index
    QVERIFY(reader.hasFrames());
    // At 5 frames a second, 40 frames cover about 8 s of the 120 s requested, so the last frame
    // lies far before the end. This tells a dropped link from a download that merely lost its end
    // message.
    QVERIFY(reader.lastTimestampUs() < deviceUs(QStringLiteral("2024-03-03 10:02:00")) - 2000000);
    ktrec::RecordFrame frame;
    int frames = 0;
    while (reader.readFrame(frame))
        ++frames;
    // Fewer than 40 are accepted, as frames may be lost with the link, but an empty file is not.
    QVERIFY2(frames > 0 && frames <= 40, qPrintable(QString::number(frames)));
}

void tst_KtNetDownload::fileSizeLimitEndsTheDownload()
{
    // Checks the test's own premise: the recordings must hold more than twice the limit of 1 MB,
    // or the download could finish before reaching it and the expected error would never come.
    qint64 recorded = 0;
    for (const QJsonValue &file : m_devsim.recordings(QStringLiteral("nvr"), 1)) {
        if (file.toObject().value("type").toInt() == 1)
            recorded += qint64(file.toObject().value("size").toDouble());
    }
    QVERIFY2(recorded > 2 * 1024 * 1024, qPrintable(QString::number(recorded)));

    const QString path = target(QStringLiteral("limited.alkt"));
    DownloadRecorder &recorder = newRecorder();
    DownloadByTimeRecord request = timeRequest(recorder, 0, QStringLiteral("2024-03-03 10:00:00"),
                                               QStringLiteral("2024-03-03 10:06:00"), path);
    request.MaxSingleFileSize = 1; // MB
    KTNetHandle download = KTNetStartDownloadByTime(m_login, &request);
    QVERIFY(download != 0);
    m_downloads.append(download);
    QCOMPARE(recorder.waitForEnd(kWaitMs), int(KTNET_DOWNLOAD_STORAGE_ERROR));
    QVERIFY(recorder.reports().back().percent < 100);

    // The limit holds for the finished file: after closing, with its index included, it has at
    // most 1048576 bytes.
    QVERIFY(QFileInfo(path).size() <= 1024 * 1024);
    ktrec::RecordFileReader reader;
    QCOMPARE(int(reader.open(path.toStdString())), int(ktrec::RecordFileReader::Ok));
    QVERIFY(!reader.indexRebuilt());
    QVERIFY(reader.hasFrames());
}

void tst_KtNetDownload::stopFromItsOwnCallback()
{
    // The download may report before its handle is stored here (the start
    // call hands it over as its reports begin): those reports do not stop it.
    struct StopOnPercent
    {
        std::atomic<KTNetHandle> handle{0};
        // Starts at 1, so that the 0 the test waits for can only come from a stop that succeeded.
        std::atomic<int> stopResult{1};
        std::atomic<bool> stopped{false};
        std::atomic<int> afterStop{0};
        static void onProgress(int32_t code, uint32_t, int64_t, void *user)
        {
            StopOnPercent *self = static_cast<StopOnPercent *>(user);
            if (self->stopped)
                ++self->afterStop;
            // A local copy, because the stop call clears the handle through the pointer it is
            // given and needs a plain handle rather than an atomic one.
            KTNetHandle handle = self->handle;
            if (code == KTNET_DOWNLOAD_PERCENT && handle != 0 && !self->stopped) {
                self->stopResult = KTNetStopDownloadFile(&handle);
                self->stopped = true;
            }
        }
    };
    StopOnPercent stopper;
    const QString path = target(QStringLiteral("self-stopped.alkt"));
    // Needed only to build the request; both its callback and its user pointer are replaced before
    // the start, so this recorder receives nothing.
    DownloadRecorder &unused = newRecorder();
    DownloadByTimeRecord request = timeRequest(unused, 0, QStringLiteral("2024-03-03 10:00:00"),
                                               QStringLiteral("2024-03-03 10:06:00"), path);
    request.ProgressCallback = &StopOnPercent::onProgress;
    request.User = &stopper;
    stopper.handle = KTNetStartDownloadByTime(m_login, &request);
    QVERIFY(stopper.handle != 0);
    QTRY_COMPARE_WITH_TIMEOUT(stopper.stopResult.load(), 0, kWaitMs);
    QTest::qWait(300);
    QCOMPARE(stopper.afterStop.load(), 0); // the stopping call was the last
    // The worker closed the file right after that call.
    ktrec::RecordFileReader reader;
    // Polled, unlike in the other tests: a stop made from the callback returns before the file is
    // closed. Each attempt opens the file anew until it opens with the index written by the
    // writer.
    QTRY_VERIFY_WITH_TIMEOUT(reader.open(path.toStdString()) == ktrec::RecordFileReader::Ok
                                 && !reader.indexRebuilt(),
                             kWaitMs);
}

void tst_KtNetDownload::stopIsSynchronousAndLeavesAPlayableFile()
{
    const QString path = target(QStringLiteral("stopped.alkt"));
    DownloadRecorder &recorder = newRecorder();
    KTNetHandle download = startSlowDownload(m_login, recorder, path);
    QVERIFY(download != 0);
    // Two reports prove that the download is running before it is stopped.
    QVERIFY(recorder.waitForReports(2, kWaitMs));
    QCOMPARE(KTNetStopDownloadFile(&download), 0);
    QCOMPARE(download, KTNetHandle(0));
    // Counted right after the stop returned. The 500 ms that follow are ten times the delay of one
    // report, so a download still running would add to the count.
    const size_t reported = recorder.reports().size();
    QTest::qWait(500);
    QCOMPARE(recorder.reports().size(), reported);
    QVERIFY(recorder.reports().back().code == KTNET_DOWNLOAD_PERCENT); // stopped midway
    // The first stop set the handle to 0, so this one passes an empty handle and must be refused.
    QCOMPARE(KTNetStopDownloadFile(&download), -1);

    // Closed by the stop: the reader finds the index the writer ended it with.
    ktrec::RecordFileReader reader;
    QCOMPARE(int(reader.open(path.toStdString())), int(ktrec::RecordFileReader::Ok));
    QVERIFY(!reader.indexRebuilt());
    QVERIFY(reader.hasFrames());
}

void tst_KtNetDownload::loginStopEndsItsDownloadsFirst()
{
    StatusRecorder statuses;
    // A login of its own, because the test ends it; the shared one is still needed by other tests.
    KTNetHandle other = login(statuses);
    QVERIFY(other != 0);
    statuses.endsWithRecorder(other);
    const QString path = target(QStringLiteral("login-stop.alkt"));
    DownloadRecorder &recorder = newRecorder();
    KTNetHandle download = startSlowDownload(other, recorder, path);
    QVERIFY(download != 0);
    QVERIFY(recorder.waitForReports(1, kWaitMs));
    QCOMPARE(KTNetConnectionStop(&other), 0);
    // No report may come once the login's stop has returned, so that call must have ended the
    // download first.
    const size_t reported = recorder.reports().size();
    QTest::qWait(500);
    QCOMPARE(recorder.reports().size(), reported);
    // The login's stop knew nothing of this variable, so it still holds the old non-zero value.
    // The -1 therefore comes from the library no longer having such a download, not from an empty
    // handle.
    QCOMPARE(KTNetStopDownloadFile(&download), -1); // gone with its login

    ktrec::RecordFileReader reader;
    QCOMPARE(int(reader.open(path.toStdString())), int(ktrec::RecordFileReader::Ok));
    QVERIFY(!reader.indexRebuilt());
}

void tst_KtNetDownload::startRefusesWhatItCannotServe()
{
    // One recorder and one path serve all the refused requests, so the two checks at the end cover
    // every one of them.
    DownloadRecorder &recorder = newRecorder();
    const QString path = target(QStringLiteral("refused.alkt"));
    QCOMPARE(KTNetStartDownloadByTime(m_login, nullptr), KTNetHandle(0));
    QCOMPARE(KTNetStartDownloadByFile(m_login, nullptr), KTNetHandle(0));

    DownloadByTimeRecord byTime = timeRequest(recorder, 0, QStringLiteral("2024-03-03 10:00:10"),
                                              QStringLiteral("2024-03-03 10:00:20"), path);
    QCOMPARE(KTNetStartDownloadByTime(m_login + 1000, &byTime), KTNetHandle(0)); // no such login
    // The request is rebuilt for each case, so that the fault under test is not mixed with that of
    // the case before.
    byTime = timeRequest(recorder, 0, QStringLiteral("2024-03-03 10:00:20"), QStringLiteral("2024-03-03 10:00:10"),
                         path);
    QCOMPARE(KTNetStartDownloadByTime(m_login, &byTime), KTNetHandle(0)); // end before begin
    byTime = timeRequest(recorder, 0, QStringLiteral("2024-03-03 10:00:10"), QStringLiteral("2024-03-03 10:00:20"),
                         QString());
    QCOMPARE(KTNetStartDownloadByTime(m_login, &byTime), KTNetHandle(0)); // no path

    RecordFileRecordEx record{};
    record.StructSize = 48;
    record.Begin = timeOf(QStringLiteral("2024-03-03 10:00:00"));
    record.End = timeOf(QStringLiteral("2024-03-03 10:02:00"));
    char pathBuffer[512] = {};
    std::strncpy(pathBuffer, QFile::encodeName(path).constData(), 255);
    DownloadByFileRecord byFile{};
    byFile.FileForm = 3; // no such form
    byFile.FileRecord = &record;
    byFile.FilePath = pathBuffer;
    byFile.ProgressCallback = &DownloadRecorder::onProgress;
    byFile.User = &recorder;
    QCOMPARE(KTNetStartDownloadByFile(m_login, &byFile), KTNetHandle(0));
    // The form is made valid again before the record is taken away, so the refusal is due to the
    // missing record.
    byFile.FileForm = KTNET_RECORD_FILE_NEWER;
    byFile.FileRecord = nullptr;
    QCOMPARE(KTNetStartDownloadByFile(m_login, &byFile), KTNetHandle(0));

    KTNetHandle none = 0;
    QCOMPARE(KTNetStopDownloadFile(&none), -1);
    QCOMPARE(KTNetStopDownloadFile(nullptr), -1);
    // Waits once for all the cases above: a refused start must neither report later nor leave a
    // file.
    QTest::qWait(200);
    QVERIFY(recorder.reports().empty());
    QVERIFY(!QFileInfo::exists(path));
}

// Runs the tests on a QCoreApplication, without a GUI. The moc output is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_KtNetDownload)
#include "tst_ktnetdownload.moc"
