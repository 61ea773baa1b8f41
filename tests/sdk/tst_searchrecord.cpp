// Record searches by day and by month against the network library fake: the
// 384- and 408-byte requests byte by byte, the month's channel texts and
// lengths, the result form, the reports of found files and days with the
// final empty call, the refusal report, and that nothing reaches the caller
// once the search is stopped.

#include "recordfixtures.h"

#include "sdk/maker/record_file_store.h"
#include "sdk/maker/search_record.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/wrapper_api.h"
#include "sdk/wrapper_json.h"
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

FileFields fileOf(int hour, int minute, int endHour, int endMinute, uint32_t type, uint32_t size, int32_t recordId = 0,
                  int32_t diskEventId = 0)
{
    FileFields fields;
    fields.begin = timeBytes(2024, 3, 1, hour, minute, 0);
    fields.end = timeBytes(2024, 3, 1, endHour, endMinute, 0);
    fields.type = type;
    fields.size = size;
    fields.recordId = recordId;
    fields.diskEventId = diskEventId;
    return fields;
}

} // namespace

class tst_SearchRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dayRequestByteByByte();
    void daySmartRegions_data();
    void daySmartRegions();
    void dayResultForm_data();
    void dayResultForm();
    void monthRequestByteByByte();
    void monthChannelTexts_data();
    void monthChannelTexts();
    void monthLengths_data();
    void monthLengths();
    void monthOutsideTheYearFails();
    void newerFormReports();
    void olderFormReports();
    void recordsSteppedByTheFirstRecordsSize_data();
    void recordsSteppedByTheFirstRecordsSize();
    void emptyDeliveryGivesOneEmptyCall();
    void monthReports_data();
    void monthReports();
    void errorTexts_data();
    void errorTexts();
    void answerDuringTheStartIsReported_data();
    void answerDuringTheStartIsReported();
    void unparsableAndRefusedStarts();
    void stopEndsTheLibrarySearch();
    void nothingAfterStop();
    void stopWaitsForARunningReport();

private:
    void *startDay(const QByteArray &json);
    QTemporaryDir m_logFolder;
    void *m_connection = nullptr;
};

void tst_SearchRecord::initTestCase()
{
    QVERIFY(wrapperfixtures::openLog(m_logFolder.path()));
}

void tst_SearchRecord::init()
{
    fakektnet::reset();
    g_received.clear();
    QFile::resize(wrapperlog::path(), 0);
    m_connection = wrapperCreateConnection();
    QCOMPARE(wrapperfixtures::logIn(m_connection), 0);
}

void tst_SearchRecord::cleanup()
{
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
}

void *tst_SearchRecord::startDay(const QByteArray &json)
{
    return wrapperSearchRecordByDay(m_connection, json.constData(), recordfixtures::receive, &g_received);
}

void tst_SearchRecord::dayRequestByteByByte()
{
    void *search = startDay(R"({"channel":5,"record type":4294967295,"stream type":"sub stream",)"
                            R"("begin time":"2024-03-01 08:15:30","end time":"2024-03-01 23:59:59"})");
    QVERIFY(search);
    const QVector<fakektnet::Call> calls = fakektnet::callsOf("KTNetAsyncQueryRecordFileByDayV1");
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].handle, KTNetHandle(1));
    const QByteArray record = calls[0].record;
    QCOMPARE(record.size(), 384);
    QCOMPARE(getLe(record, 0, 4), quint64(5));
    QCOMPARE(getLe(record, 4, 4), quint64(4294967295u));
    QCOMPARE(getLe(record, 8, 1), quint64(1));
    QCOMPARE(getLe(record, 15, 1), quint64(0));
    QCOMPARE(record.mid(88, 8), timeBytes(2024, 3, 1, 8, 15, 30));
    QCOMPARE(record.mid(96, 8), timeBytes(2024, 3, 1, 23, 59, 59));
    QCOMPARE(getLe(record, 104, 4), quint64(3));
    QVERIFY(getLe(record, 112, 8) != 0);
    QCOMPARE(record.mid(120, 8), recordfixtures::pointerBytes(search));
    QVERIFY(getLe(record, 128, 8) != 0);
    QCOMPARE(getLe(record, 140, 4), quint64(0));
    const QByteArray rest = uncoveredBytes(record, {{0, 4}, {4, 4}, {8, 1}, {88, 8}, {96, 8}, {104, 4}, {112, 8},
                                                    {120, 8}, {128, 8}});
    QCOMPARE(rest, QByteArray(384, '\0'));
    QVERIFY(logLines().contains("[10.0.0.5 ch:5] call <search_record_day start> result:success"));
    QCOMPARE(wrapperReleaseInstance(m_connection, search), 0);
}

void tst_SearchRecord::daySmartRegions_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<int>("smart");
    QTest::addColumn<int>("regions");
    QTest::newRow("twenty regions, the first 18 sent")
        << QByteArray(R"("enable_smart_search":true,"smart_region":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20])")
        << 1 << 18;
    QTest::newRow("three regions") << QByteArray(R"("enable_smart_search":true,"smart_region":[1,2,3])") << 1 << 3;
    QTest::newRow("the flag as the integer 1") << QByteArray(R"("enable_smart_search":1,"smart_region":[1,2])") << 1
                                               << 2;
    QTest::newRow("the integer 0 is off") << QByteArray(R"("enable_smart_search":0,"smart_region":[1,2])") << 0 << 2;
    QTest::newRow("a text is off") << QByteArray(R"("enable_smart_search":"1","smart_region":[1,2])") << 0 << 2;
    QTest::newRow("regions, search off") << QByteArray(R"("enable_smart_search":false,"smart_region":[1,2])") << 0
                                         << 2;
    QTest::newRow("no array turns it off") << QByteArray(R"("enable_smart_search":true)") << 0 << 0;
    QTest::newRow("null array turns it off") << QByteArray(R"("enable_smart_search":true,"smart_region":null)") << 0
                                             << 0;
}

void tst_SearchRecord::daySmartRegions()
{
    QFETCH(QByteArray, members);
    QFETCH(int, smart);
    QFETCH(int, regions);
    void *search = startDay(R"({"channel":1,)" + members + "}");
    QVERIFY(search);
    const QByteArray record = fakektnet::callsOf("KTNetAsyncQueryRecordFileByDayV1").value(0).record;
    QCOMPARE(int(getLe(record, 15, 1)), smart);
    for (int i = 0; i < 18; ++i)
        QCOMPARE(int(getLe(record, 16 + 4 * i, 4)), i < regions ? i + 1 : 0);
    QCOMPARE(wrapperReleaseInstance(m_connection, search), 0);
}

void tst_SearchRecord::dayResultForm_data()
{
    QTest::addColumn<bool>("ability");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("form");
    QTest::newRow("count 0 without the ability: older") << false << 0 << 3;
    QTest::newRow("count 0 with the ability: newer") << true << 0 << 4;
    QTest::newRow("count 50 without the ability: newer") << false << 50 << 4;
}

void tst_SearchRecord::dayResultForm()
{
    QFETCH(bool, ability);
    QFETCH(int, count);
    QFETCH(int, form);
    auto *connection = static_cast<wrapper_connection *>(m_connection);
    {
        const std::lock_guard<std::recursive_mutex> guard(connection->stateLock);
        // "new record search": bit 7 of ControlBit2 of the device information.
        connection->deviceInfo.ControlBit2 = ability ? 0x80u : 0u;
    }
    void *search = startDay(R"({"channel":1,"count":)" + QByteArray::number(count) + "}");
    QVERIFY(search);
    const QByteArray record = fakektnet::callsOf("KTNetAsyncQueryRecordFileByDayV1").value(0).record;
    QCOMPARE(int(getLe(record, 104, 4)), form);
    QCOMPARE(int(getLe(record, 140, 4)), count);

    // The results come through the callback of the form asked for.
    const QByteArray file = form == 4 ? recordfixtures::newerFile(fileOf(10, 0, 10, 10, 1, 100, 3, 4))
                                      : recordfixtures::olderFile(fileOf(10, 0, 10, 10, 1, 100));
    fakektnet::deliverDayResult(file, 1);
    const QList<QJsonObject> reports = g_received.objects();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0].contains("record id"), form == 4);
    QCOMPARE(wrapperReleaseInstance(m_connection, search), 0);
}

void tst_SearchRecord::monthRequestByteByByte()
{
    void *search = wrapperSearchRecordByMonth(
        m_connection, R"({"time":"2024-02","channel":"3 5 7","record type":6,"stream type":"mobile stream"})",
        recordfixtures::receive, &g_received);
    QVERIFY(search);
    const QVector<fakektnet::Call> calls = fakektnet::callsOf("KTNetAsyncQueryRecordFileByMonthV1");
    QCOMPARE(calls.size(), 1);
    const QByteArray record = calls[0].record;
    QCOMPARE(record.size(), 408);
    QByteArray mask(32, '\0');
    mask[0] = char(0xA8); // bits 3, 5 and 7
    QCOMPARE(record.left(32), mask);
    QCOMPARE(getLe(record, 32, 4), quint64(6));
    QCOMPARE(getLe(record, 36, 1), quint64(2));
    QCOMPARE(record.mid(116, 8), timeBytes(2024, 2, 1, 0, 0, 0));
    QCOMPARE(record.mid(124, 8), timeBytes(2024, 2, 29, 23, 59, 59));
    QCOMPARE(record.mid(144, 8), recordfixtures::pointerBytes(search));
    QVERIFY(getLe(record, 152, 8) != 0);
    QVERIFY(getLe(record, 160, 8) != 0);
    const QByteArray rest =
        uncoveredBytes(record, {{0, 32}, {32, 4}, {36, 1}, {116, 8}, {124, 8}, {144, 8}, {152, 8}, {160, 8}});
    QCOMPARE(rest, QByteArray(408, '\0'));
    QVERIFY(logLines().contains("[10.0.0.5 ch:0] call <search_record_month start> result:success"));
    QCOMPARE(wrapperReleaseInstance(m_connection, search), 0);
    QVERIFY(logLines().contains("[10.0.0.5 ch:0] call <search_record_month stop> result:success"));
}

void tst_SearchRecord::monthChannelTexts_data()
{
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QList<int>>("bits");
    QList<int> all;
    for (int channel = 0; channel < 256; ++channel)
        all << channel;
    QTest::newRow("3 5 7") << "3 5 7" << QList<int>{3, 5, 7};
    QTest::newRow("all") << "all" << all;
    QTest::newRow("empty") << "" << all;
    QTest::newRow("first and last channel") << "0 255" << QList<int>{0, 255};
    QTest::newRow("numbers past the mask ignored") << "256 7 1000 4294967296" << QList<int>{7};
    QTest::newRow("negative numbers ignored") << "-1 9" << QList<int>{9};
    QTest::newRow("leading zeros") << "007 0255" << QList<int>{7, 255};
    QTest::newRow("pieces that are no number name nothing") << "x 12  13" << QList<int>{12, 13};
    // The request's member itself: a text as above, or one channel number.
    QTest::newRow("member: number") << "{\"channel\": 33}" << QList<int>{33};
    QTest::newRow("member: number 0") << "{\"channel\": 0}" << QList<int>{0};
    QTest::newRow("member: number past the mask") << "{\"channel\": 256}" << QList<int>{};
    QTest::newRow("member: negative number") << "{\"channel\": -1}" << QList<int>{};
    QTest::newRow("member: text") << "{\"channel\": \"3 5\"}" << QList<int>{3, 5};
    QTest::newRow("member: missing") << "{}" << all;
}

void tst_SearchRecord::monthChannelTexts()
{
    QFETCH(QString, channels);
    QFETCH(QList<int>, bits);
    Json::Value request;
    const std::array<uint32_t, 8> mask = channels.startsWith(QLatin1Char('{'))
                                             && wrapperjson::parse(channels.toStdString(), &request)
                                         ? search_record::monthChannelMask(request)
                                         : search_record::monthChannelMask(channels.toStdString());
    QList<int> set;
    for (int channel = 0; channel < 256; ++channel) {
        if ((mask[std::size_t(channel / 32)] >> (channel % 32)) & 1u)
            set << channel;
    }
    QCOMPARE(set, bits);
}

void tst_SearchRecord::monthLengths_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("lastDay");
    QTest::newRow("February 2024 (leap year)") << "2024-02" << 29;
    QTest::newRow("February 2100 (no leap year)") << "2100-02" << 28;
    QTest::newRow("February 2000 (leap year)") << "2000-02" << 29;
    QTest::newRow("February 2023") << "2023-02" << 28;
    QTest::newRow("April") << "2024-04" << 30;
    QTest::newRow("December") << "2024-12" << 31;
    QTest::newRow("January") << "2024-1" << 31;
}

void tst_SearchRecord::monthLengths()
{
    QFETCH(QString, time);
    QFETCH(int, lastDay);
    TimeRecord begin, end;
    QVERIFY(search_record::monthRange(time.toLatin1().constData(), &begin, &end));
    QCOMPARE(int(begin.Day), 1);
    QCOMPARE(int(begin.Month), int(end.Month));
    QCOMPARE(int(begin.Hour) + int(begin.Minute) + int(begin.Second), 0);
    QCOMPARE(int(end.Day), lastDay);
    QCOMPARE(int(end.Hour), 23);
    QCOMPARE(int(end.Minute), 59);
    QCOMPARE(int(end.Second), 59);
    QCOMPARE(begin.Year, end.Year);
}

void tst_SearchRecord::monthOutsideTheYearFails()
{
    for (const char *time : {"2024-13", "2024-0", "2024-255", "2024-", "February"}) {
        const QByteArray json = QByteArray(R"({"time":")") + time + R"("})";
        TimeRecord begin, end;
        QVERIFY2(!search_record::monthRange(time, &begin, &end), time);
        search_record search(static_cast<wrapper_connection *>(m_connection), false);
        QCOMPARE(search.startMonth(json.constData(), recordfixtures::receive, &g_received), -1);
        QVERIFY(!wrapperSearchRecordByMonth(m_connection, json.constData(), recordfixtures::receive, &g_received));
    }
    QVERIFY(fakektnet::callsOf("KTNetAsyncQueryRecordFileByMonthV1").isEmpty());
    QVERIFY(logLines().contains("[10.0.0.5 ch:0] call <search_record_month start> result:fail"));
}

void tst_SearchRecord::newerFormReports()
{
    void *search = startDay(R"({"channel":2,"count":10,"stream type":"sub stream"})");
    QVERIFY(search);
    const QByteArray first = recordfixtures::newerFile(fileOf(10, 0, 10, 10, 1, 600000, 7, 9));
    const QByteArray second = recordfixtures::newerFile(fileOf(11, 5, 11, 59, 4, 123456, -2, 2147483647));
    fakektnet::deliverDayResult(first + second, 2);

    const QByteArrayList texts = g_received.all();
    QCOMPARE(texts.size(), 3);
    const uint32_t firstIndex = record_file_store::indexOf(reinterpret_cast<const uint8_t *>(first.constData()),
                                                           RecordFileNewer, "10.0.0.5", 2, 9000);
    // The stream writer's default layout: tabs, members in key order.
    QCOMPARE(texts[0], QByteArray("{\n\t\"disk event id\" : 9,\n\t\"index\" : ")
                           + QByteArray::number(firstIndex)
                           + ",\n\t\"record id\" : 7,\n\t\"size\" : 600000,\n\t\"time\" : "
                             "\"2024-03-01 10:00:00 - 2024-03-01 10:10:00\",\n\t\"type\" : 1\n}");
    const QJsonObject report = QJsonDocument::fromJson(texts[1]).object();
    QCOMPARE(report.value("time").toString(), QString("2024-03-01 11:05:00 - 2024-03-01 11:59:00"));
    QCOMPARE(report.value("type").toInt(), 4);
    QCOMPARE(report.value("size").toInt(), 123456);
    QCOMPARE(report.value("record id").toInt(), -2);
    QCOMPARE(report.value("disk event id").toInt(), 2147483647);
    QCOMPARE(texts[2], QByteArray("<null>"));

    // Both files can be found under their reported indexes, with the search's stream type.
    auto *connection = static_cast<wrapper_connection *>(m_connection);
    FoundRecordFile found;
    QVERIFY(connection->recordFiles.lookup(2, uint32_t(report.value("index").toDouble()), RecordFileNewer, &found));
    QCOMPARE(found.streamType, 1u);
    QCOMPARE(wrapperReleaseInstance(m_connection, search), 0);
}

void tst_SearchRecord::olderFormReports()
{
    void *search = startDay(R"({"channel":0})");
    QVERIFY(search);
    fakektnet::deliverDayResult(recordfixtures::olderFile(fileOf(23, 0, 23, 59, 2, 4000000000u)), 1);
    const QList<QJsonObject> reports = g_received.objects();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0].keys(), QStringList({"index", "size", "time", "type"}));
    QCOMPARE(reports[0].value("size").toDouble(), 4000000000.0);
    QCOMPARE(reports[0].value("type").toInt(), 2);
    QCOMPARE(g_received.nulls(), 1);
    QCOMPARE(wrapperReleaseInstance(m_connection, search), 0);
}

void tst_SearchRecord::recordsSteppedByTheFirstRecordsSize_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<uint>("count");
    QTest::addColumn<int>("reports");
    const FileFields a = fileOf(1, 0, 1, 30, 1, 10, 1, 1), b = fileOf(2, 0, 2, 30, 1, 20, 2, 2);
    QTest::newRow("newer records of 64 bytes") << QByteArray(R"({"channel":1,"count":5})")
                                                << recordfixtures::fileRecord(a, 64, 64)
                                                       + recordfixtures::fileRecord(b, 64, 64)
                                                << 2u << 2;
    QTest::newRow("older records of 40 bytes")
        << QByteArray(R"({"channel":1})") << recordfixtures::fileRecord(a, 40, 40) + recordfixtures::fileRecord(b, 40, 40)
        << 2u << 2;
    QTest::newRow("size 0 reports nothing") << QByteArray(R"({"channel":1})")
                                            << recordfixtures::fileRecord(a, 28, 0) + recordfixtures::olderFile(b) << 2u
                                            << 0;
    QTest::newRow("older size below 28 reports nothing")
        << QByteArray(R"({"channel":1})") << recordfixtures::fileRecord(a, 56, 20) << 2u << 0;
    QTest::newRow("newer size below 48 reports nothing")
        << QByteArray(R"({"channel":1,"count":5})") << recordfixtures::fileRecord(a, 56, 28) + QByteArray(56, '\0')
        << 2u << 0;
    QTest::newRow("a channel outside the store reports nothing")
        << QByteArray(R"({"channel":256})") << recordfixtures::olderFile(a) << 1u << 0;
}

void tst_SearchRecord::recordsSteppedByTheFirstRecordsSize()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, records);
    QFETCH(uint, count);
    QFETCH(int, reports);
    void *search = startDay(request);
    QVERIFY(search);
    fakektnet::deliverDayResult(records, count);
    const QList<QJsonObject> objects = g_received.objects();
    QCOMPARE(objects.size(), reports);
    for (int i = 0; i < objects.size(); ++i)
        QCOMPARE(objects[i].value("size").toInt(), 10 * (i + 1));
    // The final empty call comes in every case.
    QCOMPARE(g_received.nulls(), 1);
    QCOMPARE(g_received.all().last(), QByteArray("<null>"));
    QCOMPARE(wrapperReleaseInstance(m_connection, search), 0);
}

void tst_SearchRecord::emptyDeliveryGivesOneEmptyCall()
{
    void *search = startDay(R"({"channel":1})");
    QVERIFY(search);
    fakektnet::deliverDayResult(QByteArray(), 0);
    QCOMPARE(g_received.all(), QByteArrayList{"<null>"});
    QCOMPARE(wrapperReleaseInstance(m_connection, search), 0);
}

void tst_SearchRecord::monthReports_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<uint>("count");
    QTest::addColumn<QList<int>>("days");
    QTest::newRow("days 3, 17 and 30") << recordfixtures::dayRecord(2024, 3, 3) + recordfixtures::dayRecord(2024, 3, 17)
                                                  + recordfixtures::dayRecord(2024, 3, 30)
                                       << 3u << QList<int>{3, 17, 30};
    QTest::newRow("records of 16 bytes") << recordfixtures::dayRecord(2024, 3, 1, 16)
                                                    + recordfixtures::dayRecord(2024, 3, 2, 16)
                                         << 2u << QList<int>{1, 2};
    QTest::newRow("8-byte records still name their day")
        << recordfixtures::dayRecord(2024, 3, 5, 8) + recordfixtures::dayRecord(2024, 3, 6, 8) << 2u
        << QList<int>{5, 6};
    QTest::newRow("7-byte records read from zero-filled copies") << recordfixtures::dayRecord(2024, 3, 5, 7) << 1u
                                                                 << QList<int>{0};
    QTest::newRow("size 0 names no day") << recordfixtures::dayRecord(2024, 3, 5, 0) + QByteArray(12, '\0') << 2u
                                         << QList<int>{};
    QTest::newRow("nothing recorded") << QByteArray() << 0u << QList<int>{};
}

void tst_SearchRecord::monthReports()
{
    QFETCH(QByteArray, records);
    QFETCH(uint, count);
    QFETCH(QList<int>, days);
    void *search = wrapperSearchRecordByMonth(m_connection, R"({"time":"2024-03","channel":"all"})",
                                              recordfixtures::receive, &g_received);
    QVERIFY(search);
    fakektnet::deliverMonthResult(records, count);
    QList<int> reported;
    for (const QJsonObject &report : g_received.objects()) {
        QCOMPARE(report.keys(), QStringList{"day"});
        reported << report.value("day").toInt();
    }
    QCOMPARE(reported, days);
    QCOMPARE(g_received.nulls(), 1);
    QCOMPARE(g_received.all().last(), QByteArray("<null>"));
    QCOMPARE(wrapperReleaseInstance(m_connection, search), 0);
}

void tst_SearchRecord::errorTexts_data()
{
    QTest::addColumn<bool>("month");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("reported");
    QTest::newRow("day search refused") << false << QByteArray("user has no playback right") << true;
    QTest::newRow("month search refused") << true << QByteArray("timeout") << true;
    QTest::newRow("empty text") << false << QByteArray("") << false;
    QTest::newRow("no text") << true << QByteArray() << false;
}

void tst_SearchRecord::errorTexts()
{
    QFETCH(bool, month);
    QFETCH(QByteArray, text);
    QFETCH(bool, reported);
    void *search = month ? wrapperSearchRecordByMonth(m_connection, R"({"time":"2024-03"})", recordfixtures::receive,
                                                      &g_received)
                         : startDay(R"({"channel":1})");
    QVERIFY(search);
    fakektnet::deliverSearchError(text.isNull() ? nullptr : text.constData());
    if (reported)
        QCOMPARE(g_received.all(), QByteArrayList{"{\n\t\"status\" : \"no authority\"\n}"});
    else
        QVERIFY(g_received.all().isEmpty());
    QCOMPARE(wrapperReleaseInstance(m_connection, search), 0);
}

void tst_SearchRecord::answerDuringTheStartIsReported_data()
{
    QTest::addColumn<bool>("month");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("day search refused") << false << QByteArray("no right to search");
    QTest::newRow("month search refused") << true << QByteArray("no right to search");
    QTest::newRow("day search finding nothing") << false << QByteArray();
    QTest::newRow("month search finding nothing") << true << QByteArray();
}

void tst_SearchRecord::answerDuringTheStartIsReported()
{
    // The library answers on its own thread, which may come before the start
    // call has returned to the wrapper: that answer still reaches the caller.
    QFETCH(bool, month);
    QFETCH(QByteArray, error);
    fakektnet::answerNextSearchDuringStart(error.isNull() ? nullptr : error.constData());
    void *search = month ? wrapperSearchRecordByMonth(m_connection, R"({"time":"2024-03"})", recordfixtures::receive,
                                                      &g_received)
                         : startDay(R"({"channel":1})");
    QVERIFY(search);
    fakektnet::waitIdle();
    QByteArrayList expected;
    if (!error.isNull())
        expected << "{\n\t\"status\" : \"no authority\"\n}";
    expected << "<null>";
    QCOMPARE(g_received.all(), expected);
    QCOMPARE(wrapperReleaseInstance(m_connection, search), 0);
}

void tst_SearchRecord::unparsableAndRefusedStarts()
{
    QVERIFY(!startDay("{channel"));
    QVERIFY(logLines().contains("[10.0.0.5] call <search_record start> error:kt_parse_json_error"));
    QVERIFY(!wrapperSearchRecordByMonth(m_connection, "[", recordfixtures::receive, &g_received));
    QVERIFY(!wrapperSearchRecordByDay(nullptr, R"({"channel":1})", recordfixtures::receive, &g_received));
    QVERIFY(!wrapperSearchRecordByMonth(nullptr, R"({"time":"2024-03"})", recordfixtures::receive, &g_received));

    fakektnet::setSearchStartResult(0);
    QVERIFY(!startDay(R"({"channel":3})"));
    QVERIFY(logLines().contains("[10.0.0.5 ch:3] call <search_record_day start> result:fail"));
    auto *connection = static_cast<wrapper_connection *>(m_connection);
    const std::lock_guard<std::recursive_mutex> guard(connection->lock);
    QVERIFY(connection->instances.empty());
}

void tst_SearchRecord::stopEndsTheLibrarySearch()
{
    void *search = startDay(R"({"channel":4,"stream type":"sub stream"})");
    QVERIFY(search);
    const KTNetHandle handle = fakektnet::lastSearchHandle();
    QCOMPARE(wrapperReleaseInstance(m_connection, search), 0);
    QVERIFY(fakektnet::searchStopped(handle));
    const QVector<fakektnet::Call> stops = fakektnet::callsOf("KTNetAsyncQueryRecordFileStopV1");
    QCOMPARE(stops.size(), 1);
    QCOMPARE(stops[0].handle, KTNetHandle(1));
    QCOMPARE(stops[0].value, handle);
    QVERIFY(logLines().contains("[10.0.0.5 ch:4] call <search_record_day stop> result:success"));
}

void tst_SearchRecord::nothingAfterStop()
{
    auto *search = static_cast<search_record *>(startDay(R"({"channel":1})"));
    QVERIFY(search);
    QCOMPARE(search->stop(), 0);
    // Deliveries of a stopped search, as a library that would still send them.
    search_record::onDayResultOlder(recordfixtures::olderFile(fileOf(1, 0, 2, 0, 1, 1)).constData(), 1, search);
    search_record::onError("late", search);
    search_record::onMonthResult(recordfixtures::dayRecord(2024, 3, 1).constData(), 1, search);
    QVERIFY(g_received.all().isEmpty());
    QCOMPARE(wrapperReleaseInstance(m_connection, search), 0);
}

void tst_SearchRecord::stopWaitsForARunningReport()
{
    void *search = wrapperSearchRecordByDay(m_connection, R"({"channel":1})", blockingReceive, &g_received);
    QVERIFY(search);
    QByteArray many;
    for (int i = 0; i < 5; ++i)
        many += recordfixtures::olderFile(fileOf(1, i, 1, i + 1, 1, uint32_t(i)));
    std::atomic<int> atRelease{-1};
    // The release waits for the report in progress.
    QVERIFY(wrapperfixtures::endWaitsForRunningReport([&] { fakektnet::postDayResult(many, 5); },
                                                      [&] {
                                                          wrapperReleaseInstance(m_connection, search);
                                                          atRelease = g_received.count.load();
                                                      },
                                                      100));
    fakektnet::waitIdle();
    // The report that was running arrived; none after the release returned.
    QVERIFY(atRelease >= 1);
    QCOMPARE(g_received.count.load(), atRelease.load());
    QVERIFY(!g_received.all().contains("<null>") || g_received.all().size() == 6);
}

QTEST_GUILESS_MAIN(tst_SearchRecord)
#include "tst_searchrecord.moc"
