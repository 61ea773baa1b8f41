// The device log fetcher without a device: the rows of the three reply forms
// read from hand-written fixtures, and the SDK and parameter roads against a
// scripted device object whose reply chunks come from a thread of their own,
// as the device library's do: one result per search, the rows of a replaced
// search never mixed into the next, the running query stopped first.
#include "alarms/ktremotelogobj.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/httpobj.h"
#include "comm/ktdev.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "services/alarms/alarmtypenames.h"
#include "services/ktlogrecords.h"

#include "support/logresultcatcher.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace RemoteLogTest {

using ResultCatcher = LogResultCatcher;

// A device object of no known vendor whose asynchronous query hands out
// handles and keeps the callback, and whose parameter gets are recorded.
class LogDevice : public ktDev
{
public:
    LogDevice() : ktDev(99) {}

    int asyncQueryParamJson(AsyncJsonParamRequest *request) override
    {
        if (refuse)
            return 0;
        query = QByteArray(request->data, request->length);
        callback = request->callback;
        user = request->user;
        return ++handles;
    }
    int stopAsyncParamJson(int handle) override
    {
        stops << handle;
        return 0;
    }
    void webGetParam(QString request, int msgId, QObject *receiver) override
    {
        gets << request;
        getIds << msgId;
        receivers << receiver;
    }

    // One chunk, handed over on a thread of its own.
    void sendChunk(const QByteArray &text) const
    {
        WrapperStatusCallback call = callback;
        void *value = user;
        std::thread library([call, value, text] { call(text.constData(), value); });
        library.join();
    }

    bool refuse = false;
    int handles = 0;
    QByteArray query;
    WrapperStatusCallback callback = nullptr;
    void *user = nullptr;
    QList<int> stops;
    QStringList gets;
    QList<int> getIds;
    // Where the request thread would post each reply.
    QList<QPointer<QObject>> receivers;
};

QByteArray sdkChunk(const QJsonArray &rows, int sendOver)
{
    return QJsonDocument(QJsonObject{{"msgType", "LOG_getlogInfo"},
                                     {"data", QJsonObject{{"logInfo", rows}, {"SendOver", sendOver}}}})
        .toJson(QJsonDocument::Compact);
}

// An alarm row of the SDK road at 2024-03-05 10:00:<second>.
QJsonObject sdkAlarmRow(int second, int channel = 0)
{
    return QJsonObject{{"MainType", 2},
                       {"Operation", 5},
                       {"time", QJsonObject{{"time", QJsonObject{{"year", 2024}, {"month", 3}, {"day", 5},
                                                                 {"hour", 10}, {"minute", 0}, {"second", second}}}}},
                       {"SubInfo", QJsonObject{{"ChnID", channel}}}};
}

QJsonObject parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace RemoteLogTest

class tst_KTRemoteLogObj : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void sdkRows_data();
    void sdkRows();
    void paramRows_data();
    void paramRows();
    void httpRows();
    void sdkChunkBounds_data();
    void sdkChunkBounds();
    void sdkChunksMakeOneResult();
    void sdkNewSearchStopsFirstAndDropsOldChunks();
    void sdkChunkAfterStopGoesNowhere();
    void sdkRefusedQuerySendsNothing();
    void sdkQueryStoppedWithTheObject();
    void paramRoad();
    void paramReplyOfEarlierDeviceDropped();
    void paramFailureGivesEmptyResult();

private:
    DeviceIteminfo *newSession(const QString &name, bool bit23, RemoteLogTest::LogDevice **device);

    // A fetcher of one device's log that hands its results to page, with the
    // scripted device and its session (kept by the test class).
    struct Search
    {
        Search(tst_KTRemoteLogObj &test, const QString &name, bool bit23)
            : session(test.newSession(name, bit23, &device)), logs(new KTRemoteLogObj(&page))
        {
        }
        RemoteLogTest::LogDevice *device = nullptr;
        DeviceIteminfo *session;
        RemoteLogTest::ResultCatcher page;
        KTRemoteLogObj *logs;
    };

    QTemporaryDir m_dir;
    QList<DeviceIteminfo *> m_sessions;
};

void tst_KTRemoteLogObj::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // UI text n reads "t<n>".
    QByteArray content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n");
    for (int id = 0; id <= 1958; ++id)
        content += QStringLiteral("<string id=\"%1\">t%1</string>\n").arg(id).toUtf8();
    content += "</resources>\n";
    QFile file(m_dir.filePath(QStringLiteral("t.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
    file.close();
    LanguageTable::load(file.fileName());
    buildAlarmTypeNames();
}

void tst_KTRemoteLogObj::cleanup()
{
    qDeleteAll(m_sessions);
    m_sessions.clear();
}

DeviceIteminfo *tst_KTRemoteLogObj::newSession(const QString &name, bool bit23, RemoteLogTest::LogDevice **device)
{
    auto *session = new DeviceIteminfo(false, nullptr);
    session->Name = name;
    session->m_IsHttps = 2;
    session->m_ParamWrap = new KTDevParamWrap(session);
    QJsonObject info;
    if (bit23)
        info.insert("ControlBitArray", QJsonArray{1 << 23, 0, 0, 0, 0, 0, 0, 0});
    session->m_ParamWrap->init(3, info, 0, false);
    *device = new RemoteLogTest::LogDevice;
    session->m_conn = *device;
    m_sessions << session;
    return session;
}

void tst_KTRemoteLogObj::sdkRows_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("content");

    QTest::newRow("alarm: channel 0 is CH1, content by Operation")
        << QByteArray(R"({"MainType":2,"Operation":5,"SubInfo":{"ChnID":0},
                         "time":{"time":{"year":2024,"month":3,"day":5,"hour":7,"minute":8,"second":9}}})")
        << true << "2024-03-05 07:08:09" << "t472" << "CH1" << "t362";
    QTest::newRow("system: no channel")
        << QByteArray(R"({"MainType":0,"Operation":0,"SubInfo":{"ChnID":4},
                         "time":{"time":{"year":2024,"month":12,"day":31,"hour":23,"minute":59,"second":59}}})")
        << true << "2024-12-31 23:59:59" << "t474" << "" << "t357";
    QTest::newRow("time fields missing: no time, not a zero date")
        << QByteArray(R"({"MainType":6,"Operation":113})") << true << "" << "t479" << ""
        << "t1255";
    QTest::newRow("a zero date: no time")
        << QByteArray(R"({"MainType":2,"Operation":5,"SubInfo":{"ChnID":0},
                         "time":{"time":{"year":0,"month":0,"day":0,"hour":7,"minute":8,"second":9}}})")
        << true << "" << "t472" << "CH1" << "t362";
    QTest::newRow("main type 9 dropped") << QByteArray(R"({"MainType":9,"Operation":5})") << false << "" << ""
                                         << "" << "";
    QTest::newRow("AI face: year 23 is 2023, face name")
        << QByteArray(R"({"MainType":7,"SubInfo":{"ChnID":2,"IntelligentType":0,"IntelligentInfo":{
                         "FaceName":"Ann","StartTime":{"year":23,"month":4,"day":1,"hour":8,"minute":0,"second":1},
                         "EndTime":{"year":23,"month":4,"day":2,"hour":8,"minute":0,"second":5}}}})")
        << true << "[2023-04-01] 08:00:01-08:00:05" << "t1008" << "CH3" << "Ann";
    QTest::newRow("AI face of a group")
        << QByteArray(R"({"MainType":7,"SubInfo":{"ChnID":0,"IntelligentType":0,"IntelligentInfo":{
                         "FaceName":"Ann","GroupName":"Staff"}}})")
        << true << "" << "t1008" << "CH1" << "Ann [Staff]";
    QTest::newRow("AI stranger")
        << QByteArray(R"({"MainType":7,"SubInfo":{"ChnID":0,"IntelligentType":0,"IntelligentInfo":{
                         "FaceName":"Ann","GroupName":"Staff","bStranger":1}}})")
        << true << "" << "t1008" << "CH1" << "t1009";
    QTest::newRow("AI human")
        << QByteArray(R"({"MainType":7,"SubInfo":{"ChnID":1,"IntelligentType":1,"IntelligentInfo":{"type":1}}})")
        << true << "" << "t1005" << "CH2" << "t1006";
    QTest::newRow("AI vehicle")
        << QByteArray(R"({"MainType":7,"SubInfo":{"ChnID":1,"IntelligentType":1,"IntelligentInfo":{"type":2}}})")
        << true << "" << "t1005" << "CH2" << "t1007";
    QTest::newRow("AI of another kind dropped")
        << QByteArray(R"({"MainType":7,"SubInfo":{"ChnID":1,"IntelligentType":4}})") << false << "" << "" << ""
        << "";
}

void tst_KTRemoteLogObj::sdkRows()
{
    QFETCH(QByteArray, row);
    QFETCH(bool, kept);
    const QJsonObject object = QJsonDocument::fromJson(row).object();
    QVERIFY(!object.isEmpty());
    KTRemoteLogObj::Row out;
    QCOMPARE(KTRemoteLogObj::parseSdkRow(object, out), kept);
    if (!kept)
        return;
    QScopedPointer<KTLogBaseClass> record(KTRemoteLogObj::toRecord(out, QStringLiteral("nvr")));
    QTEST(record->happenTime, "time");
    QTEST(record->typeName, "type");
    QTEST(record->channelName, "channel");
    QTEST(record->description, "content");
    QCOMPARE(record->deviceName, QStringLiteral("nvr"));
}

void tst_KTRemoteLogObj::paramRows_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("content");

    QTest::newRow("alarm of channel 3 is CH4")
        << QByteArray(R"({"time":"2024-03-05 10:00:00","Operation":5,"MainType":2,"LogInfo":{"ChnID":3}})") << true
        << "2024-03-05 10:00:00" << "t472" << "CH4" << "t362";
    QTest::newRow("operation 113 has text 1255")
        << QByteArray(R"({"time":"2024-03-05 10:00:00","Operation":113,"MainType":1,"LogInfo":{}})") << true
        << "2024-03-05 10:00:00" << "t475" << "" << "t1255";
    QTest::newRow("operation 128 has no text")
        << QByteArray(R"({"time":"2024-03-05 10:00:00","Operation":128,"MainType":5,"LogInfo":{}})") << true
        << "2024-03-05 10:00:00" << "t478" << "" << "";
    QTest::newRow("a zero date: no time")
        << QByteArray(R"({"time":"0000-00-00 00:00:00","Operation":5,"MainType":2,"LogInfo":{"ChnID":0}})") << true
        << "" << "t472" << "CH1" << "t362";
    QTest::newRow("no time at all")
        << QByteArray(R"({"Operation":5,"MainType":2,"LogInfo":{"ChnID":0}})") << true << "" << "t472" << "CH1"
        << "t362";
    QTest::newRow("main type 9 dropped")
        << QByteArray(R"({"time":"2024-03-05 10:00:00","Operation":1,"MainType":9})") << false << "" << "" << "" << "";
}

void tst_KTRemoteLogObj::paramRows()
{
    QFETCH(QByteArray, row);
    QFETCH(bool, kept);
    KTRemoteLogObj::Row out;
    QCOMPARE(KTRemoteLogObj::parseParamRow(QJsonDocument::fromJson(row).object(), out), kept);
    if (!kept)
        return;
    QScopedPointer<KTLogBaseClass> record(KTRemoteLogObj::toRecord(out, QString()));
    QTEST(record->happenTime, "time");
    QTEST(record->typeName, "type");
    QTEST(record->channelName, "channel");
    QTEST(record->description, "content");
}

void tst_KTRemoteLogObj::httpRows()
{
    const QList<KTRemoteLogObj::Row> rows = KTRemoteLogObj::parseHttpReply(RemoteLogTest::parsed(R"({"data":{"log":[
        {"start_date":"03/05/2024","start_time":"10:00:00","main_type":"Alarm","sub_type":"Motion","channel":"CH2"},
        {"start_date":"03/05/2024","start_time":"10:00:01","main_type":"All","sub_type":"Boot","channel":""},
        {"start_date":"03/05/2024","start_time":"10:00:02","main_type":"AI","sub_type":"Face","channel":"CH1"}]}})"));
    QCOMPARE(rows.size(), 3);
    QStringList types;
    for (const KTRemoteLogObj::Row &row : rows) {
        QScopedPointer<KTLogBaseClass> record(KTRemoteLogObj::toRecord(row, QString()));
        types << record->typeName;
    }
    // A word without a type text keeps its row, with no type.
    QCOMPARE(types, (QStringList{"t472", "", "t479"}));
    QScopedPointer<KTLogBaseClass> first(KTRemoteLogObj::toRecord(rows.first(), QStringLiteral("nvr")));
    QCOMPARE(first->happenTime, QStringLiteral("03/05/2024 10:00:00"));
    QCOMPARE(first->description, QStringLiteral("Motion"));
    QCOMPARE(first->channelName, QStringLiteral("CH2"));
    // A row without its date or with a zero one shows no time.
    const QList<KTRemoteLogObj::Row> undated = KTRemoteLogObj::parseHttpReply(RemoteLogTest::parsed(R"({"data":{"log":[
        {"start_date":"","start_time":"","main_type":"Alarm","sub_type":"Motion","channel":"CH2"},
        {"start_date":"0000-00-00","start_time":"00:00:00","main_type":"Alarm","sub_type":"Motion","channel":"CH2"}]}})"));
    QCOMPARE(undated.size(), 2);
    QCOMPARE(undated.at(0).happenTime, QString());
    QCOMPARE(undated.at(1).happenTime, QString());
    QVERIFY(KTRemoteLogObj::parseHttpReply(QJsonObject()).isEmpty());
    QVERIFY(KTRemoteLogObj::parseHttpReply(RemoteLogTest::parsed(R"({"data":{"log":[]}})")).isEmpty());
}

void tst_KTRemoteLogObj::sdkChunkBounds_data()
{
    // length -2: the text's own size.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("last");

    const QByteArray two = RemoteLogTest::sdkChunk({RemoteLogTest::sdkAlarmRow(1), RemoteLogTest::sdkAlarmRow(2)}, 1);
    QTest::newRow("whole chunk") << two << -2 << true << 2 << true;
    QTest::newRow("negative length") << two << -1 << false << 0 << false;
    QTest::newRow("above 4 MiB") << two << KTRemoteLogObj::MaxChunkBytes + 1 << false << 0 << false;
    QTest::newRow("not JSON") << QByteArray("<html>") << -2 << false << 0 << false;
    QTest::newRow("text ends at its zero byte")
        << RemoteLogTest::sdkChunk({RemoteLogTest::sdkAlarmRow(1)}, 0) + QByteArray("\0garbage", 8) << -2 << true << 1
        << false;
    QTest::newRow("SendOver as text is no end")
        << QByteArray(R"({"data":{"logInfo":[],"SendOver":"1"}})") << -2 << true << 0 << false;
}

void tst_KTRemoteLogObj::sdkChunkBounds()
{
    QFETCH(QByteArray, text);
    QFETCH(int, length);
    QList<KTRemoteLogObj::Row> rows;
    bool last = true;
    QTEST(KTRemoteLogObj::parseSdkReply(text.constData(), length == -2 ? int(text.size()) : length, rows, last),
          "taken");
    QTEST(int(rows.size()), "rows");
    QTEST(last, "last");
}

void tst_KTRemoteLogObj::sdkChunksMakeOneResult()
{
    using namespace RemoteLogTest;
    Search search(*this, QStringLiteral("nvr"), true);
    const QDateTime start(QDate(2024, 3, 5), QTime(0, 0, 0));
    const QDateTime end(QDate(2024, 3, 5), QTime(23, 59, 59));
    QVERIFY(search.logs->search(start, end, 2, search.session, 3));

    const QJsonObject query = QJsonDocument::fromJson(search.device->query).object();
    QCOMPARE(query.value("msgType").toString(), QStringLiteral("LOG_getlogInfo"));
    const QJsonObject data = query.value("data").toObject();
    QCOMPARE(data.value("MainType").toInt(), 2);
    QCOMPARE(data.value("SubType").toInt(-1), 0);
    QCOMPARE(data.value("EndTime").toObject().value("time").toObject().value("second").toInt(), 59);
    QVERIFY(search.device->gets.isEmpty());

    search.device->sendChunk(sdkChunk({sdkAlarmRow(1), sdkAlarmRow(2), sdkAlarmRow(3)}, 0));
    QCoreApplication::processEvents();
    QVERIFY(search.page.results.isEmpty());
    search.device->sendChunk(sdkChunk({sdkAlarmRow(4), sdkAlarmRow(5, 7)}, 1));
    QTRY_COMPARE(search.page.results.size(), 1);
    const ResultCatcher::Result result = search.page.results.first();
    QCOMPARE(result.times, (QStringList{"2024-03-05 10:00:05", "2024-03-05 10:00:04", "2024-03-05 10:00:03",
                                        "2024-03-05 10:00:02", "2024-03-05 10:00:01"}));
    QCOMPARE(result.channels.first(), QStringLiteral("CH8"));
    QCOMPARE(result.devices.first(), QStringLiteral("nvr"));
    // The end of the reply stops the query.
    QCOMPARE(search.device->stops, QList<int>{1});
    QCoreApplication::processEvents();
    QCOMPARE(search.page.results.size(), 1);
}

void tst_KTRemoteLogObj::sdkNewSearchStopsFirstAndDropsOldChunks()
{
    using namespace RemoteLogTest;
    Search search(*this, QStringLiteral("nvr"), true);
    const QDateTime day(QDate(2024, 3, 5), QTime(0, 0, 0));
    QVERIFY(search.logs->search(day, day.addDays(1), 255, search.session, 0));
    // A chunk of the first search is handed over but not yet taken when the
    // operator searches again: the new search stops the query first and the
    // waiting chunk belongs to nobody.
    search.device->sendChunk(sdkChunk({sdkAlarmRow(1), sdkAlarmRow(2), sdkAlarmRow(3)}, 0));
    QVERIFY(search.logs->search(day, day.addDays(1), 255, search.session, 0));
    QCOMPARE(search.device->stops, QList<int>{1});
    QCOMPARE(search.device->handles, 2);
    search.device->sendChunk(sdkChunk({sdkAlarmRow(9)}, 1));
    QTRY_COMPARE(search.page.results.size(), 1);
    QCOMPARE(search.page.results.first().times, QStringList{"2024-03-05 10:00:09"});
    QCOMPARE(search.device->stops, (QList<int>{1, 2}));
}

void tst_KTRemoteLogObj::sdkChunkAfterStopGoesNowhere()
{
    using namespace RemoteLogTest;
    Search search(*this, QStringLiteral("nvr"), true);
    const QDateTime day(QDate(2024, 3, 5), QTime(0, 0, 0));
    QVERIFY(search.logs->search(day, day.addDays(1), 255, search.session, 0));
    const WrapperStatusCallback firstCallback = search.device->callback;
    void *const firstUser = search.device->user;
    QVERIFY(search.logs->search(day, day.addDays(1), 255, search.session, 0));
    // A library that called the first query back after its stop: nothing
    // of it reaches the second search's result.
    std::thread late([&] { firstCallback(sdkChunk({sdkAlarmRow(1)}, 1).constData(), firstUser); });
    late.join();
    QCoreApplication::processEvents();
    QVERIFY(search.page.results.isEmpty());
    search.device->sendChunk(sdkChunk({sdkAlarmRow(2)}, 0));
    QCoreApplication::processEvents();
    // Chunks without the end deliver nothing yet.
    QVERIFY(search.page.results.isEmpty());
    search.device->sendChunk(sdkChunk({}, 1));
    QTRY_COMPARE(search.page.results.size(), 1);
    QCOMPARE(search.page.results.first().times, QStringList{"2024-03-05 10:00:02"});
}

void tst_KTRemoteLogObj::sdkRefusedQuerySendsNothing()
{
    using namespace RemoteLogTest;
    LogDevice *device = nullptr;
    DeviceIteminfo *session = newSession(QStringLiteral("nvr"), true, &device);
    device->refuse = true;
    ResultCatcher page;
    auto *logs = new KTRemoteLogObj(&page);
    QVERIFY(!logs->search(QDateTime::currentDateTime(), QDateTime::currentDateTime(), 255, session, 0));
    QCoreApplication::processEvents();
    QVERIFY(page.results.isEmpty());
    QVERIFY(device->stops.isEmpty());
    // A device without its HTTP client is not asked either.
    DeviceIteminfo *web = newSession(QStringLiteral("web"), false, &device);
    web->m_IsHttps = 0;
    delete web->m_httpObj;
    web->m_httpObj = nullptr;
    QVERIFY(!logs->search(QDateTime::currentDateTime(), QDateTime::currentDateTime(), 255, web, 0));
    QVERIFY(device->gets.isEmpty());
    QVERIFY(!logs->search(QDateTime::currentDateTime(), QDateTime::currentDateTime(), 255, nullptr, 0));
}

void tst_KTRemoteLogObj::sdkQueryStoppedWithTheObject()
{
    using namespace RemoteLogTest;
    Search search(*this, QStringLiteral("nvr"), true);
    QVERIFY(search.logs->search(QDateTime::currentDateTime(), QDateTime::currentDateTime(), 255, search.session, 0));
    search.device->sendChunk(sdkChunk({sdkAlarmRow(1)}, 0));
    delete search.logs;
    QCOMPARE(search.device->stops, QList<int>{1});
    // The chunk still queued for it goes with it.
    QCoreApplication::processEvents();
    QVERIFY(search.page.results.isEmpty());
}

void tst_KTRemoteLogObj::paramRoad()
{
    using namespace RemoteLogTest;
    Search search(*this, QStringLiteral("dvr"), false);
    const QDateTime start(QDate(2024, 3, 5), QTime(1, 2, 3));
    const QDateTime end(QDate(2024, 3, 6), QTime(4, 5, 6));
    QVERIFY(search.logs->search(start, end, 4, search.session, 5));
    QCOMPARE(search.device->handles, 0);
    QCOMPARE(search.device->getIds, QList<int>{160608});
    const QJsonObject request = QJsonDocument::fromJson(search.device->gets.first().toUtf8()).object();
    QCOMPARE(request.value("type").toInt(), 900);
    QCOMPARE(request.value("message").toInt(), 160608);
    const QJsonObject inner = QJsonDocument::fromJson(request.value("data").toString().toUtf8()).object();
    QCOMPARE(inner.value("year1").toInt(), 2024);
    QCOMPARE(inner.value("second1").toInt(), 3);
    QCOMPARE(inner.value("day2").toInt(), 6);
    QCOMPARE(inner.value("hour2").toInt(), 4);
    QCOMPARE(inner.value("MainType").toInt(), 4);

    // A reply of another message is not this object's.
    QObject *receiver = search.device->receivers.first();
    QVERIFY(receiver != nullptr);
    QDevDataEvent other(DevOpCode::ParamGetReply, 573, 0, "{}", nullptr);
    QCoreApplication::sendEvent(receiver, &other);
    QVERIFY(search.page.results.isEmpty());
    QDevDataEvent reply(DevOpCode::ParamGetReply, 160608, 0,
                        R"({"logArr":[{"time":"2024-03-05 10:00:00","Operation":1,"MainType":4},
                                      {"time":"2024-03-05 11:00:00","Operation":2,"MainType":9},
                                      {"time":"2024-03-05 12:00:00","Operation":113,"MainType":2,"LogInfo":{"ChnID":1}}]})",
                        nullptr);
    QCoreApplication::sendEvent(receiver, &reply);
    QCOMPARE(search.page.results.size(), 1);
    QCOMPARE(search.page.results.first().times, (QStringList{"2024-03-05 12:00:00", "2024-03-05 10:00:00"}));
    QCOMPARE(search.page.results.first().contents.first(), QStringLiteral("t1255"));
    QCOMPARE(search.page.results.first().channels.first(), QStringLiteral("CH2"));
    QCOMPARE(search.page.results.first().devices.first(), QStringLiteral("dvr"));
}

void tst_KTRemoteLogObj::paramReplyOfEarlierDeviceDropped()
{
    using namespace RemoteLogTest;
    LogDevice *first = nullptr;
    LogDevice *second = nullptr;
    DeviceIteminfo *a = newSession(QStringLiteral("a"), false, &first);
    DeviceIteminfo *b = newSession(QStringLiteral("b"), false, &second);
    ResultCatcher page;
    KTRemoteLogObj logs(&page);
    const QDateTime now = QDateTime::currentDateTime();
    QVERIFY(logs.search(now, now, 255, a, 0));
    const QPointer<QObject> earlier = first->receivers.first();
    QVERIFY(logs.search(now, now, 255, b, 0));
    // a's reply, already on its way, reaches a receiver that passes nothing
    // on, and no later one is posted to it.
    QDevDataEvent late(DevOpCode::ParamGetReply, 160608, 0,
                       R"({"logArr":[{"time":"2024-03-05 10:00:00","Operation":1,"MainType":0}]})", nullptr);
    if (!earlier.isNull())
        QCoreApplication::sendEvent(earlier, &late);
    QVERIFY(page.results.isEmpty());
    QTRY_VERIFY(earlier.isNull());
    QDevDataEvent current(DevOpCode::ParamGetReply, 160608, 0,
                          R"({"logArr":[{"time":"2024-03-05 11:00:00","Operation":1,"MainType":1},
                                        {"time":"2024-03-05 12:00:00","Operation":1,"MainType":1}]})",
                          nullptr);
    QCoreApplication::sendEvent(second->receivers.first(), &current);
    QCOMPARE(page.results.size(), 1);
    QCOMPARE(page.results.first().times.size(), 2);
    QCOMPARE(page.results.first().devices.first(), QStringLiteral("b"));
}

void tst_KTRemoteLogObj::paramFailureGivesEmptyResult()
{
    using namespace RemoteLogTest;
    Search search(*this, QStringLiteral("dvr"), false);
    const QDateTime now = QDateTime::currentDateTime();
    for (const char *text : {"err", "{}", ""}) {
        QVERIFY(search.logs->search(now, now, 255, search.session, 0));
        QDevDataEvent reply(DevOpCode::ParamGetReply, 160608, -1, text, nullptr);
        QCoreApplication::sendEvent(search.device->receivers.last(), &reply);
    }
    QCOMPARE(search.page.results.size(), 3);
    for (const ResultCatcher::Result &result : qAsConst(search.page.results))
        QVERIFY(result.times.isEmpty());
}

QTEST_MAIN(tst_KTRemoteLogObj)
#include "tst_ktremotelogobj.moc"
