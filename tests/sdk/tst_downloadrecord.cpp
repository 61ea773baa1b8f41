// Record downloads against the network library fake: files found by a day
// search downloaded by index (the 320-byte request byte by byte, either file
// record form), time ranges with and without an index (the 584-byte request,
// the expected size from the record file store), the progress words and
// percents, and that nothing reaches the caller once the download is stopped.

#include "recordfixtures.h"

#include "sdk/maker/download_record.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/wrapper_api.h"
#include "support/fakektnet.h"

#include <ktnet/ktnet_records.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

using recordfixtures::FileFields;
using recordfixtures::getLe;
using recordfixtures::timeBytes;
using wrapperfixtures::blockingReceive;
using wrapperfixtures::g_received;
using wrapperfixtures::logLines;
using wrapperfixtures::uncoveredBytes;

namespace {

// Describes a file on one fixed day, with times in whole minutes. The two ids are the same in all
// files, so tests tell files apart by time, type and size.
FileFields fileOf(int hour, int minute, int endHour, int endMinute, uint32_t type, uint32_t size)
{
    FileFields fields;
    fields.begin = timeBytes(2024, 3, 1, hour, minute, 0);
    fields.end = timeBytes(2024, 3, 1, endHour, endMinute, 0);
    fields.type = type;
    fields.size = size;
    fields.recordId = 11;
    fields.diskEventId = 12;
    return fields;
}

} // namespace

// Each test logs in to a freshly reset fake of the network library. search() first puts files into
// the wrapper's store where a test needs them, then download() starts a transfer. The request is
// checked from the bytes the fake recorded, and the reports are checked in g_received after the
// fake has played the library's callbacks.
class tst_DownloadRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void byFileRequestByteByByte_data();
    void byFileRequestByteByByte();
    void fileNameCutAt255Bytes();
    void creatorsRefuse_data();
    void creatorsRefuse();
    void byTimeWithIndex_data();
    void byTimeWithIndex();
    void byTimeWithoutIndex_data();
    void byTimeWithoutIndex();
    void progressReports();
    void progressDuringTheStartIsReported();
    void textsPassedOn();
    void nothingAfterStop();
    void stopWaitsForARunningReport();

private:
    // Day search on `channel` delivering `records`; the reported indexes.
    QList<uint32_t> search(int channel, bool newer, const QByteArray &records, uint32_t count);
    // Gives the new instance, or null when the request is refused. Tests hand a started instance
    // back with wrapperReleaseInstance.
    void *download(bool byTime, const QByteArray &json);

    // The log is opened here once for the whole run and emptied before each test.
    QTemporaryDir m_logFolder;
    void *m_connection = nullptr;
};

void tst_DownloadRecord::initTestCase()
{
    QVERIFY(wrapperfixtures::openLog(m_logFolder.path()));
}

void tst_DownloadRecord::init()
{
    // The reset must come before the login: the by-file test expects the login to have handle 1,
    // which holds only if the fake starts counting afresh.
    fakektnet::reset();
    g_received.clear();
    // Empties the log so that the lines a test looks for cannot come from an earlier test.
    QFile::resize(wrapperlog::path(), 0);
    m_connection = wrapperCreateConnection();
    QCOMPARE(wrapperfixtures::logIn(m_connection), 0);
}

void tst_DownloadRecord::cleanup()
{
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
}

// Runs a day search, lets the fake answer it with `records`, and returns the indexes the wrapper
// gave to the files. An empty list means that the search did not start or reported no file.
QList<uint32_t> tst_DownloadRecord::search(int channel, bool newer, const QByteArray &records, uint32_t count)
{
    // A receiver of its own keeps the search reports out of g_received, where tests count download
    // reports.
    recordfixtures::Received found;
    // The "count" key makes the wrapper use the newer search, so `records` has to be in the
    // matching form. The sub stream asked for here is the stream 1 that byTimeWithIndex() later
    // expects.
    const QByteArray json = R"({"stream type":"sub stream","channel":)" + QByteArray::number(channel)
                            + (newer ? R"(,"count":20})" : "}");
    void *search = wrapperSearchRecordByDay(m_connection, json.constData(), recordfixtures::receive, &found);
    if (!search)
        return {};
    fakektnet::deliverDayResult(records, count);
    // The search is released before its indexes are used. Downloads by index still work
    // afterwards, so an index must not depend on the search instance.
    wrapperReleaseInstance(m_connection, search);
    QList<uint32_t> indexes;
    // Read as a double because an index is unsigned 32-bit: toInt() would give 0 for a value above
    // 2147483647.
    for (const QJsonObject &report : found.objects())
        indexes << uint32_t(report.value("index").toDouble());
    return indexes;
}

// Both ways report to g_received, so a test that starts two downloads gets their reports in one
// list.
void *tst_DownloadRecord::download(bool byTime, const QByteArray &json)
{
    return byTime ? wrapperDownloadByTime(m_connection, json.constData(), recordfixtures::receive, &g_received)
                  : wrapperDownloadByFile(m_connection, json.constData(), recordfixtures::receive, &g_received);
}

// The form number goes into the request and tells the library how to read the file record: 1 for
// the older layout, 2 for the newer.
void tst_DownloadRecord::byFileRequestByteByByte_data()
{
    QTest::addColumn<bool>("newer");
    QTest::addColumn<int>("form");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("older form") << false << 1 << recordfixtures::olderFile(fileOf(10, 0, 10, 10, 1, 600000));
    QTest::newRow("newer form") << true << 2 << recordfixtures::newerFile(fileOf(10, 0, 10, 10, 1, 600000));
}

// Starts one download and compares the request the fake kept with the expected layout, offset by
// offset. getLe reads a little-endian number from an offset and a length in bytes.
void tst_DownloadRecord::byFileRequestByteByByte()
{
    QFETCH(bool, newer);
    QFETCH(int, form);
    QFETCH(QByteArray, file);
    const QList<uint32_t> indexes = search(2, newer, file, 1);
    QCOMPARE(indexes.size(), 1);

    void *instance = download(false, R"({"channel":2,"index":)" + QByteArray::number(indexes[0])
                                         + R"(,"file name":"/home/op/rec/ch2.alkt","max single file size":512})");
    QVERIFY(instance);
    const QVector<fakektnet::Call> calls = fakektnet::callsOf("KTNetStartDownloadByFile");
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].handle, KTNetHandle(1));
    const QByteArray record = calls[0].record;
    QCOMPARE(record.size(), 320);
    QCOMPARE(getLe(record, 0, 4), quint64(2));
    QCOMPARE(getLe(record, 4, 1), quint64(1));
    QCOMPARE(int(getLe(record, 8, 4)), form);
    // The eight-byte fields at 16, 24, 40 and 80 have no fixed value to compare with, so they are
    // tested just for being set.
    QVERIFY(getLe(record, 16, 8) != 0);
    QVERIFY(getLe(record, 24, 8) != 0);
    QCOMPARE(getLe(record, 32, 4), quint64(1));
    QVERIFY(getLe(record, 40, 8) != 0);
    // The instance travels as the user pointer. The library hands it back in its callbacks, which
    // is how a report finds its download.
    QCOMPARE(record.mid(48, 8), recordfixtures::pointerBytes(instance));
    QCOMPARE(getLe(record, 56, 4), quint64(512));
    QVERIFY(getLe(record, 80, 8) != 0);
    // Leaves out the ranges checked above and requires zero everywhere else, padding included:
    // with {4, 1} and {8, 4} listed, bytes 5 to 7 must be 0. A new request field needs its range
    // added here.
    QCOMPARE(uncoveredBytes(record, {{0, 4}, {4, 1}, {8, 4}, {16, 8}, {24, 8}, {32, 4}, {40, 8}, {48, 8}, {56, 4},
                                     {80, 8}}),
             QByteArray(320, '\0'));
    // The path and the file record it pointed to during the call.
    QCOMPARE(calls[0].texts.value(0), QByteArray("/home/op/rec/ch2.alkt"));
    // The library gets the file record exactly as the search delivered it, not one rebuilt from
    // parsed fields.
    QCOMPARE(calls[0].texts.value(1), file);
    QVERIFY(logLines().contains("[10.0.0.5 ch:2] call <download_record start> result:success"));
    // Releasing a running download also stops it, as the log line below shows.
    QCOMPARE(wrapperReleaseInstance(m_connection, instance), 0);
    QVERIFY(logLines().contains("[10.0.0.5 ch:2] call <download_record stop> result:success"));
}

void tst_DownloadRecord::fileNameCutAt255Bytes()
{
    const QList<uint32_t> indexes = search(1, false, recordfixtures::olderFile(fileOf(10, 0, 10, 10, 1, 1000)), 1);
    // 305 bytes in all: 5 for the folder and 300 for the name. The library must get the first 255,
    // leaving room for a terminating zero in a field of 256.
    const QByteArray name = "/tmp/" + QByteArray(300, 'n');
    const QByteArray json = R"({"channel":1,"index":)" + QByteArray::number(indexes.value(0)) + R"(,"file name":")"
                            + name + R"(","begin time":"2024-03-01 10:00:00","end time":"2024-03-01 10:05:00"})";
    // The same JSON serves both ways of downloading, as it carries an index as well as a time
    // range.
    void *byFile = download(false, json);
    QVERIFY(byFile);
    QCOMPARE(fakektnet::callsOf("KTNetStartDownloadByFile").value(0).texts.value(0), name.left(255));
    void *byTime = download(true, json);
    QVERIFY(byTime);
    const QByteArray record = fakektnet::callsOf("KTNetStartDownloadByTime").value(0).record;
    QCOMPARE(record.mid(32, 255), name.left(255));
    // The name field starts at 32, so its last byte is 32 + 255 = 287, and it must stay zero to
    // end the text.
    QCOMPARE(record.at(287), '\0');
    wrapperReleaseInstance(m_connection, byFile);
    wrapperReleaseInstance(m_connection, byTime);
}

// An "@" in the JSON stands for the index of a file found on channel 1. `started` tells whether
// the request is good enough to reach the library, which then refuses it.
void tst_DownloadRecord::creatorsRefuse_data()
{
    QTest::addColumn<bool>("byTime");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("started");
    QTest::newRow("by file, unknown index") << false << QByteArray(R"({"channel":1,"index":12345})") << false;
    // The index exists but was found on channel 1, so asking for it on channel 2 must fail.
    QTest::newRow("by file, index of another channel") << false << QByteArray(R"({"channel":2,"index":@})") << false;
    QTest::newRow("by file, no channel") << false << QByteArray(R"({"index":@})") << false;
    QTest::newRow("by file, does not parse") << false << QByteArray(R"({"channel":1,)") << false;
    QTest::newRow("by time, unknown index") << true << QByteArray(R"({"channel":1,"index":12345})") << false;
    QTest::newRow("by time, no channel") << true << QByteArray(R"({"index":@})") << false;
    QTest::newRow("by time, does not parse") << true << QByteArray("[") << false;
    QTest::newRow("by file, library refuses") << false << QByteArray(R"({"channel":1,"index":@})") << true;
    // A download by time needs no index: the channel alone gets it as far as the library.
    QTest::newRow("by time, library refuses") << true << QByteArray(R"({"channel":1})") << true;
}

void tst_DownloadRecord::creatorsRefuse()
{
    QFETCH(bool, byTime);
    QFETCH(QByteArray, json);
    QFETCH(bool, started);
    const QList<uint32_t> indexes = search(1, false, recordfixtures::olderFile(fileOf(10, 0, 10, 10, 1, 1000)), 1);
    // Rows without an "@" are left as they are.
    json.replace("@", QByteArray::number(indexes.value(0)));
    // A start result of 0 is the library's refusal. It has to be set before the download is tried.
    if (started)
        fakektnet::setDownloadStartResult(0);
    QVERIFY(!download(byTime, json));
    const char *start = byTime ? "KTNetStartDownloadByTime" : "KTNetStartDownloadByFile";
    // A bad request is turned away before the library is called, while a refused one shows exactly
    // one call.
    QCOMPARE(fakektnet::callsOf(start).size(), started ? 1 : 0);
    if (started)
        QVERIFY(logLines().contains("[10.0.0.5 ch:1] call <download_record start> result:fail"));
    auto *connection = static_cast<wrapper_connection *>(m_connection);
    // The instance list is read under the connection's lock. It must be empty, so a failed start
    // leaves no half-made instance behind.
    const std::lock_guard<std::recursive_mutex> guard(connection->lock);
    QVERIFY(connection->instances.empty());
    QVERIFY(!wrapperDownloadByFile(nullptr, R"({"channel":1})", recordfixtures::receive, &g_received));
    QVERIFY(!wrapperDownloadByTime(nullptr, R"({"channel":1})", recordfixtures::receive, &g_received));
}

// The files have type 4 and were found by a sub stream search, so 4 and 1 are expected unless the
// request gives its own values. In the last row, streamtype 0 also counts as given and replaces
// the 1.
void tst_DownloadRecord::byTimeWithIndex_data()
{
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<int>("recordType");
    QTest::addColumn<int>("streamType");
    QTest::newRow("older file: its type and stream") << false << QByteArray() << 4 << 1;
    QTest::newRow("newer file: its type and stream") << true << QByteArray() << 4 << 1;
    QTest::newRow("streamtype and type replace the file's")
        << false << QByteArray(R"(,"streamtype":0,"type":8)") << 8 << 0;
}

void tst_DownloadRecord::byTimeWithIndex()
{
    QFETCH(bool, newer);
    QFETCH(QByteArray, extra);
    QFETCH(int, recordType);
    QFETCH(int, streamType);
    // 10:00-10:10 of 600,000 bytes and 10:20-10:30 of 60,000 bytes: 10:05 to
    // 10:25 holds half of each.
    const FileFields first = fileOf(10, 0, 10, 10, 4, 600000), second = fileOf(10, 20, 10, 30, 4, 60000);
    const QByteArray files = newer ? recordfixtures::newerFile(first) + recordfixtures::newerFile(second)
                                   : recordfixtures::olderFile(first) + recordfixtures::olderFile(second);
    const QList<uint32_t> indexes = search(3, newer, files, 2);
    QCOMPARE(indexes.size(), 2);

    void *instance = download(true, R"({"channel":3,"index":)" + QByteArray::number(indexes[0])
                                        + R"(,"file name":"/home/op/rec/range.alkt","max single file size":-1,)"
                                          R"("begin time":"2024-03-01 10:05:00","end time":"2024-03-01 10:25:00")"
                                        + extra + "}");
    QVERIFY(instance);
    const QVector<fakektnet::Call> calls = fakektnet::callsOf("KTNetStartDownloadByTime");
    QCOMPARE(calls.size(), 1);
    const QByteArray record = calls[0].record;
    QCOMPARE(record.size(), 584);
    QCOMPARE(getLe(record, 0, 4), quint64(3));
    QCOMPARE(int(getLe(record, 4, 4)), recordType);
    QCOMPARE(int(getLe(record, 8, 1)), streamType);
    QCOMPARE(record.mid(16, 8), timeBytes(2024, 3, 1, 10, 5, 0));
    QCOMPARE(record.mid(24, 8), timeBytes(2024, 3, 1, 10, 25, 0));
    // The name sits inside the request in a field of 256 bytes, and the rest of that field must be
    // zero.
    QCOMPARE(record.mid(32, 256), QByteArray("/home/op/rec/range.alkt").leftJustified(256, '\0'));
    QCOMPARE(getLe(record, 288, 4), quint64(1));
    // Half of 600,000 plus half of 60,000 gives 330,000. The second file counts although the index
    // names the first, so the estimate follows the time range and not the indexed file.
    QCOMPARE(getLe(record, 296, 8), quint64(330000));
    QVERIFY(getLe(record, 304, 8) != 0);
    QCOMPARE(record.mid(312, 8), recordfixtures::pointerBytes(instance));
    // -1 must come through as a signed value. getLe returns it unsigned, hence the cast back to 32
    // bits.
    QCOMPARE(int32_t(getLe(record, 320, 4)), -1);
    QVERIFY(getLe(record, 344, 8) != 0);
    QCOMPARE(uncoveredBytes(record, {{0, 4}, {4, 4}, {8, 1}, {16, 8}, {24, 8}, {32, 256}, {288, 4}, {296, 8},
                                     {304, 8}, {312, 8}, {320, 4}, {344, 8}}),
             QByteArray(584, '\0'));
    QCOMPARE(wrapperReleaseInstance(m_connection, instance), 0);
}

// The first row asks for type 2 while the stored files have type 4, and still expects 330,000: the
// type does not narrow the estimate. A channel without stored files gives 0, and the download
// starts all the same.
void tst_DownloadRecord::byTimeWithoutIndex_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<int>("recordType");
    QTest::addColumn<int>("streamType");
    QTest::addColumn<quint64>("expected");
    QTest::newRow("an alarm's recording on a searched channel")
        << 3 << QByteArray(R"(,"streamtype":1,"type":2)") << 2 << 1 << quint64(330000);
    QTest::newRow("a channel never searched: no estimate")
        << 9 << QByteArray(R"(,"streamtype":1,"type":2)") << 2 << 1 << quint64(0);
    QTest::newRow("without streamtype and type") << 9 << QByteArray() << 0 << 0 << quint64(0);
}

void tst_DownloadRecord::byTimeWithoutIndex()
{
    QFETCH(int, channel);
    QFETCH(QByteArray, extra);
    QFETCH(int, recordType);
    QFETCH(int, streamType);
    QFETCH(quint64, expected);
    // Fills the store for channel 3 in all rows. The indexes are not used, as this test downloads
    // by time range alone.
    search(3, true,
           recordfixtures::newerFile(fileOf(10, 0, 10, 10, 4, 600000))
               + recordfixtures::newerFile(fileOf(10, 20, 10, 30, 4, 60000)),
           2);
    void *instance = download(true, R"({"channel":)" + QByteArray::number(channel)
                                        + R"(,"file name":"/home/op/rec/alarm.alkt",)"
                                          R"("begin time":"2024-03-01 10:05:00","end time":"2024-03-01 10:25:00")"
                                        + extra + "}");
    QVERIFY(instance);
    const QByteArray record = fakektnet::callsOf("KTNetStartDownloadByTime").value(0).record;
    QCOMPARE(int(getLe(record, 0, 4)), channel);
    QCOMPARE(int(getLe(record, 4, 4)), recordType);
    QCOMPARE(int(getLe(record, 8, 1)), streamType);
    QCOMPARE(record.mid(16, 8), timeBytes(2024, 3, 1, 10, 5, 0));
    QCOMPARE(getLe(record, 296, 8), expected);
    QVERIFY(logLines().contains(QByteArray("[10.0.0.5 ch:") + QByteArray::number(channel)
                                + "] call <download_record start> result:success"));
    QCOMPARE(wrapperReleaseInstance(m_connection, instance), 0);
}

// Plays the library's progress codes and checks the words the caller gets: 295 becomes "download
// percent", 291 "download ok" and 293 "unknown error". The two full comparisons also fix the
// layout of the text: tab indents, key order and spaces around the colon.
void tst_DownloadRecord::progressReports()
{
    void *instance = download(true, R"({"channel":1,"begin time":"2024-03-01 10:00:00","end time":"2024-03-01 10:01:00"})");
    QVERIFY(instance);
    fakektnet::deliverDownloadProgress(295, 10);
    fakektnet::deliverDownloadProgress(295, 40);
    fakektnet::deliverDownloadProgress(293, 40);
    fakektnet::deliverDownloadProgress(291, 100);
    const QByteArrayList texts = g_received.all();
    QCOMPARE(texts.size(), 4);
    QCOMPARE(texts[0], QByteArray("{\n\t\"percent\" : 10,\n\t\"status\" : \"download percent\"\n}"));
    QCOMPARE(QJsonDocument::fromJson(texts[1]).object().value("percent").toInt(), 40);
    QCOMPARE(QJsonDocument::fromJson(texts[2]).object().value("status").toString(), QString("unknown error"));
    QCOMPARE(texts[3], QByteArray("{\n\t\"percent\" : 100,\n\t\"status\" : \"download ok\"\n}"));
    QCOMPARE(wrapperReleaseInstance(m_connection, instance), 0);
}

void tst_DownloadRecord::progressDuringTheStartIsReported()
{
    // A device that refuses at once: the library's report may come before
    // the start call has returned to the wrapper, and still reaches the caller.
    fakektnet::reportNextDownloadDuringStart(293, 0);
    void *instance = download(true, R"({"channel":1})");
    QVERIFY(instance);
    // The early report may still be on its way when the creator returns, so the fake has to come
    // to rest before the texts are counted.
    fakektnet::waitIdle();
    const QByteArrayList texts = g_received.all();
    QCOMPARE(texts.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(texts[0]).object().value("status").toString(), QString("unknown error"));
    QCOMPARE(wrapperReleaseInstance(m_connection, instance), 0);
}

void tst_DownloadRecord::textsPassedOn()
{
    void *instance = download(true, R"({"channel":1})");
    QVERIFY(instance);
    fakektnet::deliverDownloadText("{\"device\":\"busy\"}");
    // A null text is dropped and not reported as an empty one: two texts are delivered and one
    // arrives, unchanged.
    fakektnet::deliverDownloadText(nullptr);
    QCOMPARE(g_received.all(), QByteArrayList{"{\"device\":\"busy\"}"});
    QCOMPARE(wrapperReleaseInstance(m_connection, instance), 0);
}

// Calls stop() on the instance itself instead of releasing it, because the object must still exist
// when the late callbacks are handed its pointer.
void tst_DownloadRecord::nothingAfterStop()
{
    auto *instance = static_cast<download_record *>(download(true, R"({"channel":1})"));
    QVERIFY(instance);
    const KTNetHandle handle = fakektnet::lastDownloadHandle();
    QCOMPARE(instance->stop(), 0);
    QVERIFY(fakektnet::downloadStopped(handle));
    // The stop has to name the handle that the start returned, not the login's handle.
    QCOMPARE(fakektnet::callsOf("KTNetStopDownloadFile").value(0).value, handle);
    // Callbacks of a library that would still send them.
    download_record::onProgress(295, 50, 0, instance);
    download_record::onText("late", instance, 0, 0);
    QVERIFY(g_received.all().isEmpty());
    QCOMPARE(wrapperReleaseInstance(m_connection, instance), 0);
    // Releasing a download that is already stopped must not stop it in the library again, so the
    // count stays at one.
    QCOMPARE(fakektnet::callsOf("KTNetStopDownloadFile").size(), 1);
}

// Releases the instance while a report is held up in the caller's callback. The release must wait
// for that report, and the reports still queued must then be dropped, because the caller may free
// its context once the release has returned.
void tst_DownloadRecord::stopWaitsForARunningReport()
{
    void *instance = wrapperDownloadByTime(m_connection, R"({"channel":1})", blockingReceive, &g_received);
    QVERIFY(instance);
    // Written by the release step and read by the test afterwards. -1 means that the release never
    // returned, which the check for at least 1 catches.
    std::atomic<int> atRelease{-1};
    QVERIFY(wrapperfixtures::endWaitsForRunningReport(
        [] {
            for (int percent = 1; percent <= 5; ++percent)
                fakektnet::postDownloadProgress(295, percent);
        },
        [&] {
            wrapperReleaseInstance(m_connection, instance);
            // Counted directly after the release. If the first of the five reports was running,
            // this is 1 and has to stay 1 when the other four are handled.
            atRelease = g_received.count.load();
        },
        100));
    // Lets the fake work through its remaining posts first. Comparing earlier could miss a report
    // that arrives after the release.
    fakektnet::waitIdle();
    QVERIFY(atRelease >= 1);
    QCOMPARE(g_received.count.load(), atRelease.load());
}

QTEST_GUILESS_MAIN(tst_DownloadRecord)
#include "tst_downloadrecord.moc"
