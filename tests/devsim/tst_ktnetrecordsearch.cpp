// Record searches of the network library against the simulator's recordings:
// the days of a month, the files of a day in both record forms (compared
// byte by byte with records written out by hand), the record-type mask, a
// refusal with the device's text, an empty result, and stops that leave no
// callback behind.
#include "recordingtestconfig.h"
#include "statusrecorder.h"

#include "support/devsimprocess.h"

#include <ktnet/ktnet.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// One constant serves both sides: the simulator is configured with this password and the logins
// below send it.
const char kPassword[] = "Search2024!";
// Waits for what must come: a safety net only, however busy the machine.
const int kWaitMs = TestTimeScale::ms(60000);
// The library's reply time-out in this test (ZELVO_KTNET_TIMEOUT_MS).
constexpr int kReplyTimeoutMs = 1500;

// Collects what a search delivers, in order, for a test to wait on.
class SearchRecorder
{
public:
    // One delivery, copied inside the callback, so that a test can look at it later without
    // relying on the library's buffer.
    struct Result
    {
        // Kept apart from the count, because an empty result must come with a null pointer and not
        // only with a zero count.
        bool nullRecords = true;
        uint32_t count = 0;
        QByteArray bytes; // count records of the size the first one names
    };

    // The library takes plain function pointers, so these static functions get their recorder back
    // from the user pointer that dayRequest and monthRequest put into the request.
    static void onFiles(const void *records, uint32_t count, void *user)
    {
        static_cast<SearchRecorder *>(user)->addResult(records, count);
    }
    static void onDays(const void *days, uint32_t count, void *user)
    {
        static_cast<SearchRecorder *>(user)->addResult(days, count);
    }
    // Records the error first and stops the search afterwards if the test asked for it. Both steps
    // lie between callbackStarted and callbackEnded, so the stop counts as part of the running
    // callback.
    static void onError(const char *text, void *user)
    {
        SearchRecorder *recorder = static_cast<SearchRecorder *>(user);
        recorder->callbackStarted();
        {
            std::lock_guard<std::mutex> lock(recorder->m_mutex);
            recorder->m_events.push_back("error");
            recorder->m_errors.push_back(text ? text : "null");
        }
        // The lock is already released here, so the recorder's mutex is not held while the library
        // works on the stop.
        if (recorder->stopFromError)
            recorder->stopResult = KTNetAsyncQueryRecordFileStopV1(recorder->login, recorder->handle);
        recorder->callbackEnded();
    }

    // Set by the test before the search starts.
    int callbackSleepMs = 0;
    // With this set, onError stops the search from inside the callback, using the login and handle
    // below. The test has to fill in both before the answer arrives.
    bool stopFromError = false;
    KTNetHandle login = 0;
    KTNetHandle handle = 0;
    // Starts at 1, which is neither the 0 of a good stop nor the -1 of a refused one, so waiting
    // for 0 cannot end before the stop has really returned.
    std::atomic<int> stopResult{1};

    // Returns a copy taken under the lock, since callbacks may still be adding entries from
    // another thread while the test compares.
    std::vector<Result> results()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_results;
    }
    std::vector<std::string> errors()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_errors;
    }
    // The order across both kinds of callback, which the separate result and error lists cannot
    // show.
    std::vector<std::string> events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    int calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_events.size());
    }
    bool inCallback() const { return m_inCallback; }
    // The condition is checked before sleeping, so a result that came before this call is not
    // missed. An error alone does not satisfy it: a failed search is expected to deliver an empty
    // result after its error.
    bool waitForResult(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_results.empty(); });
    }
    // Looks at the count of started callbacks rather than at m_inCallback, so a callback that has
    // already finished still satisfies the wait.
    bool waitForCallbackStart(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_started > 0; });
    }

private:
    // Shared by file and day results, whose records both begin with their own size in four bytes.
    // The first record's size is taken for the whole array: four records of 28 bytes give a copy
    // of 112 bytes.
    void addResult(const void *records, uint32_t count)
    {
        callbackStarted();
        Result result;
        result.nullRecords = records == nullptr;
        result.count = count;
        if (records && count) {
            uint32_t size = 0;
            // Copied out instead of read through a cast pointer, so the buffer needs no particular
            // alignment.
            std::memcpy(&size, records, 4);
            result.bytes = QByteArray(static_cast<const char *>(records), int(size * count));
        }
        // Sleeps after the start was announced and before the result is stored, with the mutex
        // free. A test can so wake up in the middle of the callback and call stop while it runs.
        if (callbackSleepMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(callbackSleepMs));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back("result");
            m_results.push_back(result);
        }
        callbackEnded();
    }
    void callbackStarted()
    {
        // Raised before the waiters are notified, so a test woken by the start does not see the
        // flag still down from before.
        m_inCallback = true;
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_started;
        m_changed.notify_all();
    }
    void callbackEnded()
    {
        // Lowered before the notification. This is also the notification that wakes waitForResult,
        // as addResult stores its entry without one.
        m_inCallback = false;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Result> m_results;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_events;
    int m_started = 0;
    // Atomic because inCallback reads it from the test's thread without taking the mutex.
    std::atomic<bool> m_inCallback{false};
};

// Writes the lowest byte first, whatever the machine's own byte order: 2024 is 0x07E8 and becomes
// E8 07 at width 2. The array must already reach to offset plus width, and the width may be 8 at
// most, the size of the value.
void putLe(QByteArray &bytes, int offset, quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xff);
}

// A time record written out: 16-bit year, month, day, hour, minute, second, 0.
void putTime(QByteArray &bytes, int offset, const QString &text)
{
    // For example, 2024-03-03 10:03:00 becomes E8 07 03 03 0A 03 00 00. The text must have exactly
    // this layout, or the parsed time is invalid and the bytes mean nothing.
    const QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    putLe(bytes, offset, quint64(time.date().year()), 2);
    putLe(bytes, offset + 2, quint64(time.date().month()), 1);
    putLe(bytes, offset + 3, quint64(time.date().day()), 1);
    putLe(bytes, offset + 4, quint64(time.time().hour()), 1);
    putLe(bytes, offset + 5, quint64(time.time().minute()), 1);
    putLe(bytes, offset + 6, quint64(time.time().second()), 1);
    putLe(bytes, offset + 7, 0, 1);
}

// One file record as the device's record tables lay it out: size, begin,
// end, type, bytes; the newer form adds the record id, the disk event id and
// twelve zero bytes.
QByteArray fileRecordBytes(bool newer, const QJsonObject &file)
{
    // The older form is 4 + 8 + 8 + 4 + 4 = 28 bytes, the newer one adds 4 + 4 + 12 and reaches
    // 48. The array starts out as zeros, so the twelve closing bytes need no write of their own.
    QByteArray bytes(newer ? 48 : 28, '\0');
    putLe(bytes, 0, quint64(bytes.size()), 4);
    putTime(bytes, 4, file.value("begin").toString());
    putTime(bytes, 12, file.value("end").toString());
    // Read as a double because toInt gives 0 for a number beyond the int range, while a double
    // holds every unsigned 32-bit value exactly.
    putLe(bytes, 20, quint64(file.value("type").toDouble()), 4);
    putLe(bytes, 24, quint64(file.value("size").toDouble()), 4);
    if (newer) {
        // The ids go through int and keep their bit pattern: an id of -1 would be written as FF FF
        // FF FF.
        putLe(bytes, 28, quint64(quint32(file.value("record id").toInt())), 4);
        putLe(bytes, 32, quint64(quint32(file.value("disk event id").toInt())), 4);
    }
    return bytes;
}

// The 17th of March 2024 becomes 0C 00 00 00 E8 07 03 11, followed by four bytes that stay zero.
QByteArray dayRecordBytes(int year, int month, int day)
{
    QByteArray bytes(12, '\0');
    putLe(bytes, 0, 12, 4);
    putLe(bytes, 4, quint64(year), 2);
    putLe(bytes, 6, quint64(month), 1);
    putLe(bytes, 7, quint64(day), 1);
    return bytes;
}

// The request keeps the recorder's address as the user pointer, so the recorder has to live until
// the search has ended or been stopped. The channel counts from 0 here, unlike in catalogueFiles.
RecordSearchDayRecord dayRequest(SearchRecorder &recorder, uint32_t channel, uint32_t form, uint32_t typeMask,
                                 const TimeRecord &begin, const TimeRecord &end)
{
    // Zeroed first, so the fields not set below, such as the motion search flag and its region
    // words, are off unless a test turns them on.
    RecordSearchDayRecord request{};
    request.Channel = channel;
    request.RecordType = typeMask;
    request.Begin = begin;
    request.End = end;
    request.ResultForm = form;
    request.ResultCallback = &SearchRecorder::onFiles;
    request.ErrorCallback = &SearchRecorder::onError;
    request.User = &recorder;
    return request;
}

// Builds a search over a set of channels counted from 0. As with dayRequest, the recorder must
// outlive the search.
RecordSearchMonthRecord monthRequest(SearchRecorder &recorder, const QList<int> &channels, int year, int month)
{
    RecordSearchMonthRecord request{};
    // One bit per channel, 32 to a word: channel 1 is bit 1 of word 0, channel 255 is bit 31 of
    // word 7. An empty list leaves the mask all zero, which the search accepts and answers with no
    // days.
    for (int channel : channels)
        request.ChannelMask[channel / 32] |= 1u << (channel % 32);
    request.RecordType = 0xffffffffu;
    request.Begin = recordTime(year, month, 1, 0, 0, 0);
    // Day 28 exists in every month, so no month length is needed. The tests still expect the 30th
    // of March to be reported, so the search covers the whole month and not just the days up to
    // this one.
    request.End = recordTime(year, month, 28, 23, 59, 59);
    request.ResultCallback = &SearchRecorder::onDays;
    request.ErrorCallback = &SearchRecorder::onError;
    request.User = &recorder;
    return request;
}

QList<int> allChannels()
{
    QList<int> channels;
    for (int channel = 0; channel < 256; ++channel)
        channels.append(channel);
    return channels;
}

} // namespace

// The tests share one simulator and one login, set up once for the whole run. Each test keeps its
// own SearchRecorder on the stack, and cleanup puts the simulator's settings back after each one,
// so the tests do not depend on their order.
class tst_KtNetRecordSearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void monthSearchReportsTheDaysWithRecordings_data();
    void monthSearchReportsTheDaysWithRecordings();
    void daySearchDeliversTheFilesInTheFormAsked_data();
    void daySearchDeliversTheFilesInTheFormAsked();
    void motionSearchFindsTheFilesWithMotionInTheRegion_data();
    void motionSearchFindsTheFilesWithMotionInTheRegion();
    void refusedSearchGivesTheDeviceText_data();
    void refusedSearchGivesTheDeviceText();
    void unansweredSearchEndsWithAnError();
    void stopBeforeTheAnswerCallsNothing();
    void stopWaitsForARunningCallback();
    void stopFromItsOwnCallbackIsTheLastCall();
    void loginStopEndsItsSearchesFirst();
    void startRefusesWhatItCannotServe();

private:
    KTNetHandle login();
    // The catalogue's files of a channel (from 1) between two device times.
    QJsonArray catalogueFiles(int channel, const QString &begin, const QString &end, quint32 typeMask);

    // Declared before the simulator that uses the directory: members are destroyed in reverse
    // order, so the directory is removed only after the simulator object is gone.
    QTemporaryDir m_cache;
    DevsimProcess m_devsim;
    // A member and not a local of login(), because the login goes on after that function has
    // returned.
    StatusRecorder m_loginStatuses;
    KTNetHandle m_login = 0;
    // Searches that cleanup stops, also when a test fails half way. Tests that stop their search
    // themselves do not add it.
    QList<KTNetHandle> m_searches;
};

void tst_KtNetRecordSearch::initTestCase()
{
    // Set before KTNetInit, so the value is in place whenever the library reads it. The short
    // time-out keeps the test of an unanswered search brief.
    qputenv("ZELVO_KTNET_TIMEOUT_MS", QByteArray::number(kReplyTimeoutMs));
    QCOMPARE(KTNetInit(), 0);
    // Every picture coded at the start: the files' sizes are exact from then on.
    m_devsim.setExtraArguments({QStringLiteral("--media-cache"), m_cache.path(), QStringLiteral("--preencode")});
    QVERIFY2(m_devsim.start(recordingTestConfig(kPassword)), qPrintable(m_devsim.errorText()));
    m_login = login();
    QVERIFY(m_login != 0);
}

void tst_KtNetRecordSearch::cleanupTestCase()
{
    // The library is released while the simulator still runs and the shared login is open; the
    // release is expected to succeed all the same.
    QCOMPARE(KTNetRelease(), 0);
    m_devsim.stop();
}

void tst_KtNetRecordSearch::cleanup()
{
    // The return value is ignored, since the search may already be over and only its absence
    // matters here.
    for (KTNetHandle search : m_searches)
        KTNetAsyncQueryRecordFileStopV1(m_login, search);
    m_searches.clear();
    // Refusal and delay belong to the shared simulator and would otherwise carry over into the
    // next test.
    m_devsim.refuseRecordSearches(QStringLiteral("nvr"), false);
    m_devsim.setRecordReplyDelay(QStringLiteral("nvr"), 0);
}

KTNetHandle tst_KtNetRecordSearch::login()
{
    return startLoginAndWait(m_devsim.devicePort(QStringLiteral("nvr")), "admin", kPassword, m_loginStatuses,
                             kWaitMs);
}

// Works out the expected files independently of the library. The catalogue's order is kept, and as
// the tests compare bytes, the library has to deliver the files in that same order.
QJsonArray tst_KtNetRecordSearch::catalogueFiles(int channel, const QString &begin, const QString &end,
                                                 quint32 typeMask)
{
    QJsonArray files;
    for (const QJsonValue &value : m_devsim.recordings(QStringLiteral("nvr"), channel)) {
        const QJsonObject file = value.toObject();
        // Texts of one layout compare like the times they name.
        if (file.value("end").toString() > begin && file.value("begin").toString() < end
            && (quint32(file.value("type").toDouble()) & typeMask))
            files.append(file);
    }
    return files;
}

void tst_KtNetRecordSearch::monthSearchReportsTheDaysWithRecordings_data()
{
    // Channels count from 0. The expected days stand in ascending order, because the result is
    // compared byte by byte and the order therefore counts.
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<int>("month");
    QTest::addColumn<QList<int>>("days");

    QTest::newRow("first channel") << QList<int>{0} << 3 << QList<int>{3, 17};
    QTest::newRow("second channel") << QList<int>{1} << 3 << QList<int>{17, 30};
    QTest::newRow("both channels: a shared day once") << QList<int>{0, 1} << 3 << QList<int>{3, 17, 30};
    QTest::newRow("all 256 channels") << allChannels() << 3 << QList<int>{3, 17, 30};
    // This row and the next two expect a normal end with an empty result, not an error.
    QTest::newRow("a channel without recordings") << QList<int>{5} << 3 << QList<int>{};
    QTest::newRow("no channel") << QList<int>{} << 3 << QList<int>{};
    QTest::newRow("a month without recordings") << allChannels() << 4 << QList<int>{};
}

void tst_KtNetRecordSearch::monthSearchReportsTheDaysWithRecordings()
{
    QFETCH(QList<int>, channels);
    QFETCH(int, month);
    QFETCH(QList<int>, days);

    SearchRecorder recorder;
    const RecordSearchMonthRecord request = monthRequest(recorder, channels, 2024, month);
    const KTNetHandle search = KTNetAsyncQueryRecordFileByMonthV1(m_login, &request);
    QVERIFY(search != 0);
    m_searches.append(search);
    QVERIFY(recorder.waitForResult(kWaitMs));
    // The wait gives a second result or a late error time to show up before the counts are
    // checked.
    QTest::qWait(200); // nothing may follow the end

    QVERIFY(recorder.errors().empty());
    const std::vector<SearchRecorder::Result> results = recorder.results();
    QCOMPARE(int(results.size()), 1);
    QCOMPARE(int(results[0].count), days.size());
    // Without any days the pointer must be null; with days it must not be.
    QCOMPARE(results[0].nullRecords, days.isEmpty());
    QByteArray expected;
    for (int day : days)
        expected += dayRecordBytes(2024, month, day);
    // Compared as hex so that a failure prints readable bytes. Three days make 36 bytes, or 72 hex
    // digits.
    QCOMPARE(results[0].bytes.toHex(), expected.toHex());
}

void tst_KtNetRecordSearch::daySearchDeliversTheFilesInTheFormAsked_data()
{
    QTest::addColumn<uint>("form");
    QTest::addColumn<uint>("channel");
    QTest::addColumn<uint>("typeMask");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("files");

    const QString dayBegin = QStringLiteral("2024-03-03 00:00:00");
    const QString dayEnd = QStringLiteral("2024-03-03 23:59:59");
    QTest::newRow("older form, every type") << uint(KTNET_RECORD_RESULT_OLDER) << 0u << 0xffffffffu << dayBegin
                                            << dayEnd << 4;
    QTest::newRow("newer form, every type") << uint(KTNET_RECORD_RESULT_NEWER) << 0u << 0xffffffffu << dayBegin
                                            << dayEnd << 4;
    QTest::newRow("type mask 4 keeps the type-4 file") << uint(KTNET_RECORD_RESULT_NEWER) << 0u << 4u << dayBegin
                                                       << dayEnd << 1;
    // The two files are expected with their full begin and end times from the catalogue: the range
    // selects files but does not cut them.
    QTest::newRow("range inside the day: the files it overlaps")
        << uint(KTNET_RECORD_RESULT_OLDER) << 0u << 0xffffffffu << QStringLiteral("2024-03-03 10:03:00")
        << QStringLiteral("2024-03-03 10:05:00") << 2;
    // Channel 1 is the second channel, whose recordings in March fall on the 17th and the 30th.
    QTest::newRow("a day without recordings: one empty result")
        << uint(KTNET_RECORD_RESULT_NEWER) << 1u << 0xffffffffu << dayBegin << dayEnd << 0;
}

void tst_KtNetRecordSearch::daySearchDeliversTheFilesInTheFormAsked()
{
    QFETCH(uint, form);
    QFETCH(uint, channel);
    QFETCH(uint, typeMask);
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(int, files);

    const bool newer = form == KTNET_RECORD_RESULT_NEWER;
    // The catalogue counts channels from 1 and the request from 0, hence the added one.
    const QJsonArray catalogue = catalogueFiles(int(channel) + 1, begin, end, typeMask);
    // Checks the recordings themselves before the library is asked, so a changed simulator setup
    // fails here and is not mistaken for a wrong search result.
    QCOMPARE(catalogue.size(), files);

    const QDateTime from = QDateTime::fromString(begin, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QDateTime to = QDateTime::fromString(end, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    SearchRecorder recorder;
    // Both ends are converted from the same texts that selected the catalogue's files, so the two
    // sides cannot drift apart.
    const RecordSearchDayRecord request = dayRequest(
        recorder, channel, form, typeMask,
        recordTime(from.date().year(), from.date().month(), from.date().day(), from.time().hour(),
                   from.time().minute(), from.time().second()),
        recordTime(to.date().year(), to.date().month(), to.date().day(), to.time().hour(), to.time().minute(),
                   to.time().second()));
    const KTNetHandle search = KTNetAsyncQueryRecordFileByDayV1(m_login, &request);
    QVERIFY(search != 0);
    m_searches.append(search);
    QVERIFY(recorder.waitForResult(kWaitMs));
    QTest::qWait(200);

    QVERIFY(recorder.errors().empty());
    const std::vector<SearchRecorder::Result> results = recorder.results();
    QCOMPARE(int(results.size()), 1);
    QCOMPARE(int(results[0].count), files);
    QCOMPARE(results[0].nullRecords, files == 0);
    QByteArray expected;
    for (const QJsonValue &file : catalogue)
        expected += fileRecordBytes(newer, file.toObject());
    QCOMPARE(results[0].bytes.toHex(), expected.toHex());
}

void tst_KtNetRecordSearch::motionSearchFindsTheFilesWithMotionInTheRegion_data()
{
    QTest::addColumn<bool>("smart");
    QTest::addColumn<QVector<uint>>("region");
    // A bound on the begin time stands in for a list of files: 00:00:00 selects none, as no file
    // of the day begins before midnight.
    QTest::addColumn<QString>("motionUntil"); // files found: those beginning before this time
    QTest::addColumn<QString>("sentRegion");  // as the device received it; empty: no motion search

    const QVector<uint> everyCell(18, 0xffffffffu);
    QVector<uint> bottomRight(18, 0);
    // Bit 21 of word 14 is 2097152, the number expected at that place in the text the device
    // received.
    bottomRight[14] = 1u << 21;
    QVector<uint> besideIt(18, 0);
    // Two bits next to the moved cell's: the bit below it in the same word, 1048576, and the same
    // bit in the word before. A search that mixed up words or bits would find files here.
    besideIt[14] = 1u << 20;
    besideIt[13] = 1u << 21;
    // The words must arrive as unsigned numbers, so a full word reads 4294967295 and not -1.
    const QString everyCellText = QStringLiteral("[4294967295,4294967295,4294967295,4294967295,4294967295,"
                                                 "4294967295,4294967295,4294967295,4294967295,4294967295,"
                                                 "4294967295,4294967295,4294967295,4294967295,4294967295,"
                                                 "4294967295,4294967295,4294967295]");
    QTest::newRow("no motion search: the words are not sent, every file found")
        << false << bottomRight << QStringLiteral("10:12:00") << QString();
    QTest::newRow("the whole picture: the files with motion")
        << true << everyCell << QStringLiteral("10:06:00") << everyCellText;
    QTest::newRow("the cell that moved") << true << bottomRight << QStringLiteral("10:06:00")
                                         << QStringLiteral("[0,0,0,0,0,0,0,0,0,0,0,0,0,0,2097152,0,0,0]");
    QTest::newRow("the cells beside it: nothing")
        << true << besideIt << QStringLiteral("00:00:00")
        << QStringLiteral("[0,0,0,0,0,0,0,0,0,0,0,0,0,2097152,1048576,0,0,0]");
}

void tst_KtNetRecordSearch::motionSearchFindsTheFilesWithMotionInTheRegion()
{
    QFETCH(bool, smart);
    QFETCH(QVector<uint>, region);
    QFETCH(QString, motionUntil);
    QFETCH(QString, sentRegion);

    const QString day = QStringLiteral("2024-03-03 ");
    QJsonArray expectedFiles;
    for (const QJsonValue &file : catalogueFiles(1, day + QStringLiteral("00:00:00"), day + QStringLiteral("23:59:59"),
                                                 0xffffffffu)) {
        // Day and time are joined into one text of the catalogue's layout, so comparing texts
        // again compares times.
        if (file.toObject().value("begin").toString() < day + motionUntil)
            expectedFiles.append(file);
    }

    SearchRecorder recorder;
    RecordSearchDayRecord request = dayRequest(recorder, 0, KTNET_RECORD_RESULT_NEWER, 0xffffffffu,
                                               recordTime(2024, 3, 3, 0, 0, 0), recordTime(2024, 3, 3, 23, 59, 59));
    request.SmartSearch = smart ? 1 : 0;
    // The words are filled in even when the motion search is off; the first row relies on this to
    // show that they are then not sent.
    for (int i = 0; i < 18; ++i)
        request.SmartRegions[i] = region.at(i);
    // Logging is switched on before the search starts, so its request cannot slip by. The check
    // for exactly one request below needs the log to hold nothing from an earlier row.
    m_devsim.recordRequests(QStringLiteral("nvr"), true);
    const KTNetHandle search = KTNetAsyncQueryRecordFileByDayV1(m_login, &request);
    QVERIFY(search != 0);
    m_searches.append(search);
    QVERIFY(recorder.waitForResult(kWaitMs));

    QVERIFY(recorder.errors().empty());
    const std::vector<SearchRecorder::Result> results = recorder.results();
    QCOMPARE(int(results.size()), 1);
    QCOMPARE(int(results[0].count), expectedFiles.size());
    QByteArray expected;
    for (const QJsonValue &file : expectedFiles)
        expected += fileRecordBytes(true, file.toObject());
    QCOMPARE(results[0].bytes.toHex(), expected.toHex());

    const QJsonArray received = m_devsim.recordRequests(QStringLiteral("nvr"));
    QCOMPARE(received.size(), 1);
    const QJsonObject asked = received.first().toObject();
    // The key must be absent when no motion search was asked for, not merely present and false.
    QCOMPARE(asked.contains(QStringLiteral("smart")), smart);
    // A missing region turns into an empty array and reads as [], which is what an empty expected
    // text stands for.
    QCOMPARE(QString::fromUtf8(QJsonDocument(asked.value(QStringLiteral("smart_region")).toArray())
                                   .toJson(QJsonDocument::Compact)),
             sentRegion.isEmpty() ? QStringLiteral("[]") : sentRegion);
}

void tst_KtNetRecordSearch::refusedSearchGivesTheDeviceText_data()
{
    QTest::addColumn<bool>("month");
    QTest::newRow("day search") << false;
    QTest::newRow("month search") << true;
}

void tst_KtNetRecordSearch::refusedSearchGivesTheDeviceText()
{
    QFETCH(bool, month);

    // Stays in force until cleanup lifts it.
    QVERIFY(m_devsim.refuseRecordSearches(QStringLiteral("nvr"), true, QStringLiteral("disk is busy")));
    SearchRecorder recorder;
    KTNetHandle search = 0;
    if (month) {
        const RecordSearchMonthRecord request = monthRequest(recorder, {0}, 2024, 3);
        search = KTNetAsyncQueryRecordFileByMonthV1(m_login, &request);
    } else {
        const RecordSearchDayRecord request =
            dayRequest(recorder, 0, KTNET_RECORD_RESULT_OLDER, 0xffffffffu, recordTime(2024, 3, 3, 0, 0, 0),
                       recordTime(2024, 3, 3, 23, 59, 59));
        search = KTNetAsyncQueryRecordFileByDayV1(m_login, &request);
    }
    QVERIFY(search != 0);
    m_searches.append(search);
    // The result comes after the error, so once it is here the error has been recorded too.
    QVERIFY(recorder.waitForResult(kWaitMs));
    QTest::qWait(200);

    // A refused search still ends with an empty result after its error, so a caller can take the
    // result as the end in either case.
    QCOMPARE(recorder.events(), (std::vector<std::string>{"error", "result"}));
    QCOMPARE(recorder.errors(), std::vector<std::string>{"disk is busy"});
    QCOMPARE(int(recorder.results()[0].count), 0);
    QVERIFY(recorder.results()[0].nullRecords);
}

void tst_KtNetRecordSearch::unansweredSearchEndsWithAnError()
{
    // The answer comes after 4500 ms, long past the library's time-out of 1500 ms.
    QVERIFY(m_devsim.setRecordReplyDelay(QStringLiteral("nvr"), kReplyTimeoutMs * 3));
    SearchRecorder recorder;
    const RecordSearchDayRecord request =
        dayRequest(recorder, 0, KTNET_RECORD_RESULT_NEWER, 0xffffffffu, recordTime(2024, 3, 3, 0, 0, 0),
                   recordTime(2024, 3, 3, 23, 59, 59));
    const KTNetHandle search = KTNetAsyncQueryRecordFileByDayV1(m_login, &request);
    QVERIFY(search != 0);
    m_searches.append(search);
    QVERIFY(recorder.waitForResult(kWaitMs));

    QCOMPARE(recorder.events(), (std::vector<std::string>{"error", "result"}));
    // Only checked for not being empty: this text comes from the library and not from the device,
    // and its wording is left open.
    QVERIFY(!recorder.errors().front().empty());
    QCOMPARE(int(recorder.results()[0].count), 0);
    // The late answer finds the search over.
    QTest::qWait(kReplyTimeoutMs * 3);
    // The time-out at about 1500 ms plus the wait of 4500 ms reaches past the answer at 4500 ms.
    // The count still has to be the one error and the one result from before.
    QCOMPARE(recorder.calls(), 2);
}

void tst_KtNetRecordSearch::stopBeforeTheAnswerCallsNothing()
{
    // The delay leaves time to stop the search while its answer is still outstanding.
    QVERIFY(m_devsim.setRecordReplyDelay(QStringLiteral("nvr"), 500));
    SearchRecorder recorder;
    const RecordSearchMonthRecord request = monthRequest(recorder, {0}, 2024, 3);
    KTNetHandle search = KTNetAsyncQueryRecordFileByMonthV1(m_login, &request);
    QVERIFY(search != 0);
    QCOMPARE(KTNetAsyncQueryRecordFileStopV1(m_login, search), 0);
    // Well beyond the delay of 500 ms, so a callback that survived the stop would have been
    // counted by now.
    QTest::qWait(1200);
    QCOMPARE(recorder.calls(), 0);
    // A stopped search is gone.
    QCOMPARE(KTNetAsyncQueryRecordFileStopV1(m_login, search), -1);
}

void tst_KtNetRecordSearch::stopWaitsForARunningCallback()
{
    SearchRecorder recorder;
    // Long enough for the stop below to arrive while the callback is still asleep.
    recorder.callbackSleepMs = 400;
    const RecordSearchDayRecord request =
        dayRequest(recorder, 0, KTNET_RECORD_RESULT_OLDER, 0xffffffffu, recordTime(2024, 3, 3, 0, 0, 0),
                   recordTime(2024, 3, 3, 23, 59, 59));
    const KTNetHandle search = KTNetAsyncQueryRecordFileByDayV1(m_login, &request);
    QVERIFY(search != 0);
    // Waits for the start and not for the result, which is stored only after the sleep and would
    // bring the stop too late.
    QVERIFY(recorder.waitForCallbackStart(kWaitMs));
    QCOMPARE(KTNetAsyncQueryRecordFileStopV1(m_login, search), 0);
    // The stop returned only after the callback had finished.
    QVERIFY(!recorder.inCallback());
    // The result is stored after the sleep, so a stop that did not wait would find none yet. The
    // same guarantee lets callers destroy their recorder once stop has returned.
    QCOMPARE(int(recorder.results().size()), 1);
}

void tst_KtNetRecordSearch::stopFromItsOwnCallbackIsTheLastCall()
{
    // The refusal brings on the error callback, which is where the recorder stops the search.
    QVERIFY(m_devsim.refuseRecordSearches(QStringLiteral("nvr"), true, QStringLiteral("no disk")));
    SearchRecorder recorder;
    recorder.stopFromError = true;
    recorder.login = m_login;
    const RecordSearchMonthRecord request = monthRequest(recorder, {0}, 2024, 3);
    // The callback reads the handle: it is set before the answer can come.
    QVERIFY(m_devsim.setRecordReplyDelay(QStringLiteral("nvr"), 300));
    recorder.handle = KTNetAsyncQueryRecordFileByMonthV1(m_login, &request);
    QVERIFY(recorder.handle != 0);
    // Reaching 0 shows two things: the stop was accepted inside the callback, and it did not wait
    // for that very callback to finish, which would have blocked forever.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.stopResult.load(), 0, kWaitMs);
    QTest::qWait(300);
    // Without the stop an empty result would follow the error, as in the refusal test; here it
    // must stay away.
    QCOMPARE(recorder.events(), std::vector<std::string>{"error"});
}

void tst_KtNetRecordSearch::loginStopEndsItsSearchesFirst()
{
    // A login of its own, because this test ends it and the other tests still need the shared one.
    StatusRecorder statuses;
    const ConnectionStartRecord start =
        loginRecord(m_devsim.devicePort(QStringLiteral("nvr")), "admin", kPassword, &statuses);
    KTNetHandle other = KTNetConnectionStartV1(&start);
    QVERIFY(other != 0);
    statuses.endsWithRecorder(other);
    QCOMPARE(statuses.waitForOutcome(kWaitMs), int(KTNET_STATUS_LOGIN_OK));

    // Keeps the search open while its login is stopped; otherwise it could have ended by itself
    // first.
    QVERIFY(m_devsim.setRecordReplyDelay(QStringLiteral("nvr"), 500));
    SearchRecorder recorder;
    const RecordSearchMonthRecord request = monthRequest(recorder, {0}, 2024, 3);
    const KTNetHandle search = KTNetAsyncQueryRecordFileByMonthV1(other, &request);
    QVERIFY(search != 0);
    // The stop takes the handle by address and may change it, so a copy is kept for the check at
    // the end.
    const KTNetHandle login = other;
    QCOMPARE(KTNetConnectionStop(&other), 0);
    QTest::qWait(1200);
    QCOMPARE(recorder.calls(), 0);
    // The search went with its login, so it can no longer be stopped by itself.
    QCOMPARE(KTNetAsyncQueryRecordFileStopV1(login, search), -1);
}

// Each case starts from a request that would be served and spoils one thing in it. A refused start
// returns handle 0 at once and must not report through the callbacks.
void tst_KtNetRecordSearch::startRefusesWhatItCannotServe()
{
    SearchRecorder recorder;
    const TimeRecord begin = recordTime(2024, 3, 3, 0, 0, 0);
    const TimeRecord end = recordTime(2024, 3, 3, 23, 59, 59);
    QCOMPARE(KTNetAsyncQueryRecordFileByDayV1(m_login, nullptr), KTNetHandle(0));
    QCOMPARE(KTNetAsyncQueryRecordFileByMonthV1(m_login, nullptr), KTNetHandle(0));

    RecordSearchDayRecord day = dayRequest(recorder, 0, KTNET_RECORD_RESULT_OLDER, 0xffffffffu, begin, end);
    QCOMPARE(KTNetAsyncQueryRecordFileByDayV1(m_login + 1000, &day), KTNetHandle(0)); // no such login
    day.ResultForm = 5;
    QCOMPARE(KTNetAsyncQueryRecordFileByDayV1(m_login, &day), KTNetHandle(0));
    // Built anew for each case, so the fault of the case before does not cause this refusal.
    day = dayRequest(recorder, 0, KTNET_RECORD_RESULT_OLDER, 0xffffffffu, end, begin); // end before begin
    QCOMPARE(KTNetAsyncQueryRecordFileByDayV1(m_login, &day), KTNetHandle(0));
    day = dayRequest(recorder, 0, KTNET_RECORD_RESULT_OLDER, 0xffffffffu, begin, recordTime(2024, 2, 30, 0, 0, 0));
    QCOMPARE(KTNetAsyncQueryRecordFileByDayV1(m_login, &day), KTNetHandle(0)); // no such date
    day = dayRequest(recorder, 0, KTNET_RECORD_RESULT_OLDER, 0xffffffffu, begin, end);
    day.ResultCallback = nullptr;
    QCOMPARE(KTNetAsyncQueryRecordFileByDayV1(m_login, &day), KTNetHandle(0));
    // Channels run from 0 to 255, so 300 lies outside.
    day = dayRequest(recorder, 300, KTNET_RECORD_RESULT_OLDER, 0xffffffffu, begin, end);
    QCOMPARE(KTNetAsyncQueryRecordFileByDayV1(m_login, &day), KTNetHandle(0));

    // Month 13 goes unchecked through monthRequest into both times; the refusal has to come from
    // the library.
    RecordSearchMonthRecord month = monthRequest(recorder, {0}, 2024, 13);
    QCOMPARE(KTNetAsyncQueryRecordFileByMonthV1(m_login, &month), KTNetHandle(0));
    month = monthRequest(recorder, {0}, 2024, 3);
    month.ResultCallback = nullptr;
    QCOMPARE(KTNetAsyncQueryRecordFileByMonthV1(m_login, &month), KTNetHandle(0));

    // 0 is what a failed start returns, so it never names a search and the stop reports -1.
    QCOMPARE(KTNetAsyncQueryRecordFileStopV1(m_login, 0), -1);
    QTest::qWait(200);
    // One recorder served all the cases above, so this single check covers every refused start.
    QCOMPARE(recorder.calls(), 0);
}

// Runs with an application object that needs no display but still has the event loop used by the
// waits.
QTEST_GUILESS_MAIN(tst_KtNetRecordSearch)
#include "support/testtimescale.h"
#include "tst_ktnetrecordsearch.moc"
