// The face sessions of the wrapper against the network library's fake: the
// face alarm report (one per connection, its 280-byte record, snapshot
// reports parsed into the "FaceInfo" and "SnapedObjInfo" texts, raw reports of
// kinds 1, 2 and 6, hostile reports that give nothing) and the face parameter
// session (messages both ways), their status texts and their stops.
#include "sdk/maker/face_snapshot_report.h"
#include "sdk/maker/human_face_alarm_report.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/wrapper_api.h"
#include "sdk/wrapper_json.h"

#include "support/facereportbuilder.h"
#include "support/fakektnet.h"
#include "wrapperfixtures.h"

#include <ktnet/ktnet_records.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

using facereportbuilder::Item;

// What the caller's face report callback received: (data, head text) pairs.
struct Reports
{
    std::mutex mutex;
    QList<QPair<QByteArray, QByteArray>> calls;

    void add(const uint8_t *data, int32_t length, const char *text)
    {
        const std::lock_guard<std::mutex> guard(mutex);
        calls.append({QByteArray(reinterpret_cast<const char *>(data), length), QByteArray(text ? text : "")});
    }
    QList<QPair<QByteArray, QByteArray>> all()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return calls;
    }
};

Reports g_reports;

void onFaceReport(const uint8_t *data, int32_t length, const char *text, void *user)
{
    wrapperfixtures::passStatusGate();
    static_cast<Reports *>(user)->add(data, length, text);
}

void onParamData(const uint8_t *data, int32_t length, void *user)
{
    static_cast<wrapperfixtures::Received *>(user)->append(QByteArray(reinterpret_cast<const char *>(data), length));
}

QByteArray jpegLike(char fill, int size)
{
    return QByteArray("\xff\xd8", 2) + QByteArray(size - 2, fill);
}

Item face(quint32 snapId, char fill)
{
    Item item;
    item.snapId = snapId;
    item.picture1 = jpegLike(fill, 40);
    item.picture2 = jpegLike(char(fill + 1), 30);
    return item;
}

Item object(quint32 snapId, quint8 kind, char fill)
{
    Item item;
    item.snapId = snapId;
    item.kind = kind;
    item.picture1 = jpegLike(fill, 25);
    return item;
}

QByteArray report(quint16 version, const QList<Item> &items, const QByteArray &background = QByteArray(),
                  bool backgroundFlag = false)
{
    const bool flag = backgroundFlag || !background.isNull();
    QByteArray bytes = facereportbuilder::reportHeader(16, quint32(items.size() + (flag ? 1 : 0)), version, flag);
    for (const Item &item : items)
        bytes += facereportbuilder::itemBytes(item);
    if (!background.isNull())
        bytes += facereportbuilder::backgroundBlock(background);
    return bytes;
}

QString b64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QJsonObject object(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

struct StartRace
{
    QSemaphore inside;
    QSemaphore go;
};

// Holds each of two starts inside the library call until both are there.
void holdUntilBothStart(void *user)
{
    auto *race = static_cast<StartRace *>(user);
    race->inside.release();
    race->go.acquire();
}

} // namespace

Q_DECLARE_METATYPE(QList<Item>)

class tst_FaceSessions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void alarmReportRecord();
    void refusedStartGivesNull();
    void oneAlarmReportPerConnection();
    void concurrentStartsOpenOne();
    void statusTexts_data();
    void statusTexts();
    void snapshotReports_data();
    void snapshotReports();
    void hostileReportsGiveNothing_data();
    void hostileReportsGiveNothing();
    void rawKinds_data();
    void rawKinds();
    void objectTypes_data();
    void objectTypes();
    void base64MatchesTheStandard_data();
    void base64MatchesTheStandard();
    void textsAreTheStreamWritersOwn();
    void reportBoundsHoldAtTheirEdges();
    void stopWaitsForARunningReport();
    void nothingAfterStop();
    void paramSessionBothWays();
    void paramSessionDropsWhatCannotBeSent();

private:
    void *startAlarmReport();

    QTemporaryDir m_logDir;
    void *m_connection = nullptr;
};

void tst_FaceSessions::initTestCase()
{
    QVERIFY(wrapperfixtures::openLog(m_logDir.path()));
}

void tst_FaceSessions::init()
{
    fakektnet::reset();
    fakektnet::resetFaceChannels();
    g_reports.calls.clear();
    wrapperfixtures::g_received.clear();
    m_connection = wrapperCreateConnection();
    QCOMPARE(wrapperfixtures::logIn(m_connection), 0);
}

void tst_FaceSessions::cleanup()
{
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
    fakektnet::setFaceChannelStartHook(nullptr, nullptr);
}

void *tst_FaceSessions::startAlarmReport()
{
    FaceSessionRecord record{};
    record.connection = m_connection;
    record.firstCallback = reinterpret_cast<void *>(&onFaceReport);
    record.user = &g_reports;
    return wrapperStartFaceAlarmReport(&record);
}

void tst_FaceSessions::alarmReportRecord()
{
    void *session = startAlarmReport();
    QVERIFY(session != nullptr);
    const QVector<fakektnet::Call> starts = fakektnet::faceCalls();
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts[0].function, QByteArray("KTNetStartAlarmRequestInfo"));
    QCOMPARE(starts[0].handle, static_cast<wrapper_connection *>(m_connection)->currentHandle());
    const QByteArray record = starts[0].record;
    QCOMPARE(record.size(), 280);
    // The report callback, the status callback and the instance as user;
    // the rest zero.
    QVERIFY(record.mid(0, 8) != QByteArray(8, '\0'));
    QVERIFY(record.mid(8, 8) != QByteArray(8, '\0'));
    QCOMPARE(record.mid(16, 8), wrapperfixtures::pointerBytes(session));
    QCOMPARE(record.mid(24), QByteArray(256, '\0'));
    QVERIFY(wrapperfixtures::logLines().contains("call <human_face_alarm_report start> result:success"));

    QCOMPARE(wrapperReleaseInstance(m_connection, session), 0);
    QVERIFY(fakektnet::faceChannelStopped(starts[0].value));
    QVERIFY(wrapperfixtures::logLines().contains("call <human_face_alarm_report stop> result:success"));
}

void tst_FaceSessions::refusedStartGivesNull()
{
    fakektnet::setFaceChannelStartResult(0);
    QCOMPARE(startAlarmReport(), nullptr);
    QVERIFY(wrapperfixtures::logLines().contains("call <human_face_alarm_report start> result:fail"));
    QVERIFY(static_cast<wrapper_connection *>(m_connection)->instances.empty());
    // The refusal left nothing behind that would block the next start.
    QVERIFY(startAlarmReport() != nullptr);

    fakektnet::setFaceChannelStartResult(0);
    FaceSessionRecord record{};
    record.connection = m_connection;
    record.firstCallback = reinterpret_cast<void *>(&onParamData);
    QCOMPARE(wrapperStartFaceParamSession(&record), nullptr);
    QCOMPARE(wrapperStartFaceAlarmReport(nullptr), nullptr);
    QCOMPARE(wrapperStartFaceParamSession(nullptr), nullptr);
}

void tst_FaceSessions::oneAlarmReportPerConnection()
{
    void *first = startAlarmReport();
    QVERIFY(first != nullptr);
    // The second gives null without reaching the library.
    QCOMPARE(startAlarmReport(), nullptr);
    QCOMPARE(fakektnet::faceCalls().size(), 1);
    // Parameter sessions are not limited.
    FaceSessionRecord record{};
    record.connection = m_connection;
    record.firstCallback = reinterpret_cast<void *>(&onParamData);
    QVERIFY(wrapperStartFaceParamSession(&record) != nullptr);
    QVERIFY(wrapperStartFaceParamSession(&record) != nullptr);

    QCOMPARE(wrapperReleaseInstance(m_connection, first), 0);
    void *again = startAlarmReport();
    QVERIFY(again != nullptr);
    // Logout stops and deletes every face session.
    QCOMPARE(wrapperLogout(m_connection), 0);
    QVERIFY(static_cast<wrapper_connection *>(m_connection)->instances.empty());
    QVERIFY(fakektnet::faceChannelStopped(fakektnet::lastFaceChannelHandle()));
}

void tst_FaceSessions::concurrentStartsOpenOne()
{
    StartRace race;
    fakektnet::setFaceChannelStartHook(&holdUntilBothStart, &race);
    std::atomic<void *> results[2] = {{nullptr}, {nullptr}};
    std::thread first([&] { results[0] = startAlarmReport(); });
    std::thread second([&] { results[1] = startAlarmReport(); });
    // Both passed the first look and are inside the library's start.
    QVERIFY(race.inside.tryAcquire(2, 20000));
    race.go.release(2);
    first.join();
    second.join();
    fakektnet::setFaceChannelStartHook(nullptr, nullptr);
    QCOMPARE(int(results[0] != nullptr) + int(results[1] != nullptr), 1);
    QCOMPARE(int(static_cast<wrapper_connection *>(m_connection)->instances.size()), 1);
    // The loser's channel was stopped again.
    int stops = 0;
    for (const fakektnet::Call &call : fakektnet::faceCalls())
        stops += call.function == "KTNetStopAlarmRequestInfo" ? 1 : 0;
    QCOMPARE(stops, 1);
}

void tst_FaceSessions::statusTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArrayList>("texts");
    QTest::newRow("1 success") << 1 << QByteArrayList{"{\n\t\"status\" : \"success\"\n}"};
    QTest::newRow("2 fail") << 2 << QByteArrayList{"{\n\t\"status\" : \"fail\"\n}"};
    QTest::newRow("3 nothing") << 3 << QByteArrayList{};
    QTest::newRow("0 nothing") << 0 << QByteArrayList{};
}

void tst_FaceSessions::statusTexts()
{
    QFETCH(int, code);
    QFETCH(QByteArrayList, texts);
    for (bool alarm : {true, false}) {
        wrapperfixtures::g_received.clear();
        FaceSessionRecord record{};
        record.connection = m_connection;
        record.firstCallback = alarm ? reinterpret_cast<void *>(&onFaceReport) : reinterpret_cast<void *>(&onParamData);
        record.statusCallback = &wrapperfixtures::receive;
        record.user = &wrapperfixtures::g_received;
        void *session = alarm ? wrapperStartFaceAlarmReport(&record) : wrapperStartFaceParamSession(&record);
        QVERIFY(session != nullptr);
        fakektnet::deliverFaceStatus(code);
        QCOMPARE(wrapperfixtures::g_received.all(), texts);
        wrapperReleaseInstance(m_connection, session);
    }
}

void tst_FaceSessions::snapshotReports_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Expected: per call the head's "report type", and the items' members.
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QList<QJsonArray>>("items");

    const Item f1 = face(11, 'a');
    const Item f2 = face(12, 'c');
    const QJsonObject face1{{"SnapId", 11}, {"Chn", 1}, {"Score", 88}, {"StartTime", 1709202030},
                            {"EndTime", 1709202035}, {"Image2", b64(f1.picture1)}, {"Image3", b64(f1.picture2)}};
    const QJsonObject face2{{"SnapId", 12}, {"Chn", 1}, {"Score", 88}, {"StartTime", 1709202030},
                            {"EndTime", 1709202035}, {"Image2", b64(f2.picture1)}, {"Image3", b64(f2.picture2)}};
    QTest::newRow("two faces: one call of type 1")
        << report(2, {f1, f2}) << QList<int>{1} << QList<QJsonArray>{{face1, face2}};

    const Item person = object(21, 1, 'p');
    const Item vehicle = object(22, 2, 'v');
    const QJsonObject personJson{{"SnapId", 21}, {"Chn", 1}, {"StartTime", 1709202030}, {"EndTime", 1709202035},
                                 {"Type", 1}, {"ObjectImage", b64(person.picture1)}};
    const QJsonObject vehicleJson{{"SnapId", 22}, {"Chn", 1}, {"StartTime", 1709202030}, {"EndTime", 1709202035},
                                  {"Type", 2}, {"ObjectImage", b64(vehicle.picture1)}};
    QTest::newRow("only objects: one call of type 2")
        << report(2, {person, vehicle}) << QList<int>{2} << QList<QJsonArray>{{personJson, vehicleJson}};
    QTest::newRow("faces before objects, whatever the order")
        << report(2, {person, f1}) << QList<int>{1, 2} << QList<QJsonArray>{{face1}, {personJson}};

    Item featured = face(13, 'f');
    featured.feature = QByteArray("0123456789");
    QJsonObject featuredJson{{"SnapId", 13}, {"Chn", 1}, {"Score", 88}, {"StartTime", 1709202030},
                             {"EndTime", 1709202035}, {"Image2", b64(featured.picture1)},
                             {"Image3", b64(featured.picture2)}, {"Feature", b64("01234567")}};
    QTest::newRow("version 3 feature of 10 bytes: its first 8")
        << report(3, {featured}) << QList<int>{1} << QList<QJsonArray>{{featuredJson}};
    // The same feature in a version 2 report is no block at all: the bytes
    // would be taken for the next item, so the header says 0 there.
    Item other = object(23, 7, 'o');
    const QJsonObject otherJson{{"SnapId", 23}, {"Chn", 1}, {"StartTime", 1709202030}, {"EndTime", 1709202035},
                                {"Type", 7}};
    QTest::newRow("object of kind 7: no pictures")
        << report(2, {other}) << QList<int>{2} << QList<QJsonArray>{{otherJson}};

    // With the background flag and four counted items, three are items.
    const QByteArray background = jpegLike('B', 50);
    Item ownThird = face(14, 'g');
    ownThird.picture3 = jpegLike('T', 20);
    const QJsonObject ownThirdJson{{"SnapId", 14}, {"Chn", 1}, {"Score", 88}, {"StartTime", 1709202030},
                                   {"EndTime", 1709202035}, {"Image2", b64(ownThird.picture1)},
                                   {"Image3", b64(ownThird.picture2)}, {"Image4", b64(ownThird.picture3)}};
    QJsonObject face1Background = face1;
    face1Background["Image4"] = b64(background);
    QJsonObject otherBackground = otherJson;
    otherBackground["Background"] = b64(background);
    QTest::newRow("background to items without their own picture 3")
        << report(4, {f1, ownThird, other}, background) << QList<int>{1, 2}
        << QList<QJsonArray>{{face1Background, ownThirdJson}, {otherBackground}};

    // 2106-02-07 06:28:16 is 2^32 seconds: 0 in 32 bits.
    Item noEnd = face(15, 'e');
    noEnd.endYear = 106;
    const quint8 wrapped[5] = {2, 7, 6, 28, 16};
    std::copy(std::begin(wrapped), std::end(wrapped), std::begin(noEnd.end));
    const QJsonObject noEndJson{{"SnapId", 15}, {"Chn", 1}, {"Score", 88}, {"StartTime", 1709202030},
                                {"EndTime", 1709202030}, {"Image2", b64(noEnd.picture1)},
                                {"Image3", b64(noEnd.picture2)}};
    QTest::newRow("end time 0 takes the start")
        << report(2, {noEnd}) << QList<int>{1} << QList<QJsonArray>{{noEndJson}};

    // A short item header reads as zero beyond its size: here no picture 3
    // length, although the version admits one.
    Item shortHeader = face(16, 's');
    shortHeader.headerSize = 60;
    const QJsonObject shortJson{{"SnapId", 16}, {"Chn", 1}, {"Score", 88}, {"StartTime", 1709202030},
                                {"EndTime", 1709202035}, {"Image2", b64(shortHeader.picture1)},
                                {"Image3", b64(shortHeader.picture2)}};
    QTest::newRow("short item header")
        << report(4, {shortHeader}) << QList<int>{1} << QList<QJsonArray>{{shortJson}};

    // A longer header is skipped by its size.
    Item longHeader = face(17, 'l');
    longHeader.headerSize = 140;
    const QJsonObject longJson{{"SnapId", 17}, {"Chn", 1}, {"Score", 88}, {"StartTime", 1709202030},
                               {"EndTime", 1709202035}, {"Image2", b64(longHeader.picture1)},
                               {"Image3", b64(longHeader.picture2)}};
    QTest::newRow("long item header")
        << report(5, {longHeader}) << QList<int>{1} << QList<QJsonArray>{{longJson}};
}

void tst_FaceSessions::snapshotReports()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, types);
    QFETCH(QList<QJsonArray>, items);
    QVERIFY(startAlarmReport() != nullptr);
    fakektnet::deliverFaceReport(bytes, 0, 4);
    const auto calls = g_reports.all();
    QCOMPARE(calls.size(), types.size());
    const quint16 version = qFromLittleEndian<quint16>(bytes.constData() + 8);
    for (int i = 0; i < calls.size(); ++i) {
        QCOMPARE(object(calls[i].second), (QJsonObject{{"report type", types[i]}, {"version", version}}));
        const QJsonObject text = object(calls[i].first);
        QCOMPARE(text.keys(), QStringList{types[i] == 1 ? "FaceInfo" : "SnapedObjInfo"});
        QCOMPARE(text.value(text.keys().first()).toArray(), items[i]);
    }
}

void tst_FaceSessions::hostileReportsGiveNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const Item f1 = face(11, 'a');
    QTest::newRow("version 1") << report(1, {f1});
    QTest::newRow("shorter than the header") << report(2, {f1}).left(10);
    QByteArray headerPastEnd = report(2, {f1});
    facereportbuilder::putU32(headerPastEnd, 0, quint32(headerPastEnd.size() + 1));
    QTest::newRow("header size past the end") << headerPastEnd;
    Item pastEnd = face(12, 'b');
    pastEnd.picture1Length = 41;
    QTest::newRow("second item's picture 1 past the end") << report(2, {f1, pastEnd});
    Item sizeZero = face(13, 'c');
    sizeZero.headerSize = 0;
    QTest::newRow("item header size 0") << report(2, {sizeZero, f1});
    Item sizeThree = face(14, 'd');
    sizeThree.headerSize = 3;
    QTest::newRow("item header size 3") << report(2, {sizeThree, f1});
    QByteArray hugeHeader = facereportbuilder::reportHeader(16, 1, 2, false);
    QByteArray item = facereportbuilder::itemBytes(face(15, 'e'));
    facereportbuilder::putU32(item, 0, 0xfffffff0u);
    QTest::newRow("item header size past the end") << hugeHeader + item;
    QTest::newRow("count 0 with the background flag, no block")
        << facereportbuilder::reportHeader(16, 0, 2, true);
    QByteArray countZero = facereportbuilder::reportHeader(16, 0, 2, true)
                           + facereportbuilder::backgroundBlock(jpegLike('B', 20));
    QTest::newRow("count 0 with the background flag and a block") << countZero;
    QByteArray huge = report(2, {f1, f1});
    facereportbuilder::putU32(huge, 4, 0x80000000u);
    QTest::newRow("count of 2^31") << huge;
    QByteArray maxCount = report(2, {f1});
    facereportbuilder::putU32(maxCount, 4, 0xffffffffu);
    maxCount[10] = 1;
    QTest::newRow("count of 2^32 - 1 with the background flag") << maxCount;
    Item featureHuge = face(17, 'h');
    featureHuge.featureLength = 0x7fffffff;
    QTest::newRow("feature length past the end") << report(3, {featureHuge});
    QByteArray backgroundPast = report(2, {f1}, jpegLike('B', 20));
    backgroundPast.chop(1);
    QTest::newRow("background picture past the end") << backgroundPast;
    QByteArray backgroundBlockSmall = report(2, {f1});
    backgroundBlockSmall[10] = 1;
    facereportbuilder::putU32(backgroundBlockSmall, 4, 2);
    backgroundBlockSmall += facereportbuilder::backgroundBlock(jpegLike('B', 20), 0);
    QTest::newRow("background block size 0") << backgroundBlockSmall;
}

void tst_FaceSessions::hostileReportsGiveNothing()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(startAlarmReport() != nullptr);
    fakektnet::deliverFaceReport(bytes, 0, 2);
    QCOMPARE(g_reports.all().size(), 0);
    // The parser agrees on its own.
    facesnapshot::SnapshotLists lists;
    QVERIFY(!facesnapshot::parseSnapshotReport(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                               std::size_t(bytes.size()), &lists)
            || (lists.faces.empty() && lists.objects.empty()));
}

void tst_FaceSessions::rawKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("passed");
    QTest::newRow("kind 1") << 1 << true;
    QTest::newRow("kind 2") << 2 << true;
    QTest::newRow("kind 6") << 6 << true;
    QTest::newRow("kind 3") << 3 << false;
    QTest::newRow("kind 255") << 255 << false;
}

void tst_FaceSessions::rawKinds()
{
    QFETCH(int, kind);
    QFETCH(bool, passed);
    QVERIFY(startAlarmReport() != nullptr);
    const QByteArray raw("\x01\x00\xfe raw bytes", 13);
    fakektnet::deliverFaceReport(raw, quint8(kind), 9);
    const auto calls = g_reports.all();
    QCOMPARE(calls.size(), passed ? 1 : 0);
    if (passed) {
        QCOMPARE(calls[0].first, raw);
        QCOMPARE(calls[0].second, QByteArray("{\n\t\"report type\" : ") + QByteArray::number(kind)
                                      + ",\n\t\"version\" : 9\n}");
    }
    // Nothing for an empty report.
    fakektnet::deliverFaceReport(QByteArray(), quint8(kind), 9);
    QCOMPARE(g_reports.all().size(), passed ? 1 : 0);
}

void tst_FaceSessions::objectTypes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("subkind");
    QTest::addColumn<int>("type");
    QTest::newRow("v 0 keeps u") << 5 << 0 << 5;
    QTest::newRow("v 1, u 3") << 3 << 1 << 3;
    QTest::newRow("v 1, u 4") << 4 << 1 << 4;
    QTest::newRow("v 1, u 1") << 1 << 1 << 7;
    QTest::newRow("v 2, u 3") << 3 << 2 << 5;
    QTest::newRow("v 2, u 4") << 4 << 2 << 6;
    QTest::newRow("v 2, u 2") << 2 << 2 << 7;
    QTest::newRow("v 3") << 1 << 3 << 7;
}

void tst_FaceSessions::objectTypes()
{
    QFETCH(int, kind);
    QFETCH(int, subkind);
    QFETCH(int, type);
    QCOMPARE(facesnapshot::objectTypeOf(quint8(kind), quint8(subkind)), type);
}

void tst_FaceSessions::base64MatchesTheStandard_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("f");
    QTest::newRow("two bytes") << QByteArray("fo");
    QTest::newRow("three bytes") << QByteArray("foo");
    QTest::newRow("binary") << QByteArray("\xff\xfe\x00\x01\x80", 5);
    QTest::newRow("no line breaks in 3000 bytes") << QByteArray(3000, '\x5a');
}

void tst_FaceSessions::base64MatchesTheStandard()
{
    QFETCH(QByteArray, bytes);
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    const std::string text = facesnapshot::base64(data, std::size_t(bytes.size()));
    QCOMPARE(QByteArray::fromStdString(text), bytes.toBase64());
    QCOMPARE(text.size(), facesnapshot::base64Size(std::size_t(bytes.size())));
}

void tst_FaceSessions::textsAreTheStreamWritersOwn()
{
    // Every member and kind of value the texts hold, several items each.
    Item featured = face(31, 'f');
    featured.feature = QByteArray("0123456789ab");
    featured.channel = -2;
    featured.score = 255;
    Item ownThird = face(32, 'g');
    ownThird.picture3 = jpegLike('T', 20);
    Item person = object(41, 1, 'p');
    Item vehicle = object(42, 4, 'v');
    vehicle.subkind = 2;
    const QByteArray bytes = report(4, {featured, ownThird, person, vehicle}, jpegLike('B', 33));
    facesnapshot::SnapshotLists lists;
    QVERIFY(facesnapshot::parseSnapshotReport(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                              std::size_t(bytes.size()), &lists));

    Json::Value faces(Json::arrayValue);
    for (const auto &entry : lists.faces) {
        Json::Value face(Json::objectValue);
        face["SnapId"] = Json::UInt(entry->snapId);
        face["Chn"] = Json::Int(entry->channel);
        face["Score"] = Json::Int(entry->score);
        face["StartTime"] = Json::UInt(entry->startTime);
        face["EndTime"] = Json::UInt(entry->endTime);
        face["Image2"] = facesnapshot::base64(entry->firstPicture);
        face["Image3"] = facesnapshot::base64(entry->secondPicture);
        face["Image4"] = facesnapshot::base64(entry->thirdPicture);
        if (!entry->feature.empty())
            face["Feature"] = facesnapshot::base64(entry->feature);
        faces.append(face);
    }
    Json::Value faceRoot(Json::objectValue);
    faceRoot["FaceInfo"] = faces;
    QCOMPARE(QByteArray::fromStdString(facesnapshot::facesText(lists.faces)),
             QByteArray::fromStdString(wrapperjson::write(faceRoot)));

    Json::Value objects(Json::arrayValue);
    for (const auto &entry : lists.objects) {
        Json::Value object(Json::objectValue);
        object["SnapId"] = Json::UInt(entry->snapId);
        object["Chn"] = Json::Int(entry->channel);
        object["StartTime"] = Json::UInt(entry->startTime);
        object["EndTime"] = Json::UInt(entry->endTime);
        object["Type"] = Json::Int(entry->objectType);
        object["ObjectImage"] = facesnapshot::base64(!entry->secondPicture.empty() ? entry->secondPicture
                                                                                   : entry->objectPicture);
        object["Background"] = facesnapshot::base64(entry->thirdPicture);
        objects.append(object);
    }
    Json::Value objectRoot(Json::objectValue);
    objectRoot["SnapedObjInfo"] = objects;
    QCOMPARE(QByteArray::fromStdString(facesnapshot::objectsText(lists.objects)),
             QByteArray::fromStdString(wrapperjson::write(objectRoot)));
    QCOMPARE(lists.objects.at(1)->objectType, 6);
}

// 64 items are a report, 65 are not; a text of exactly its bound is
// written, one byte less is not and takes no room.
void tst_FaceSessions::reportBoundsHoldAtTheirEdges()
{
    QList<Item> items;
    for (quint32 i = 0; i < facesnapshot::kMaxReportItems; ++i)
        items.append(face(100 + i, 'k'));
    const QByteArray background = jpegLike('B', 300);
    const QByteArray full = report(4, items, background);
    facesnapshot::SnapshotLists lists;
    facesnapshot::ReportRefusal refusal = facesnapshot::ReportRefusal::Malformed;
    QVERIFY(facesnapshot::parseSnapshotReport(reinterpret_cast<const uint8_t *>(full.constData()),
                                              std::size_t(full.size()), &lists, &refusal));
    QCOMPARE(refusal, facesnapshot::ReportRefusal::None);
    QCOMPARE(lists.faces.size(), std::size_t(facesnapshot::kMaxReportItems));

    const QByteArray over = report(4, items + QList<Item>{face(200, 'o')}, background);
    facesnapshot::SnapshotLists refused;
    QVERIFY(!facesnapshot::parseSnapshotReport(reinterpret_cast<const uint8_t *>(over.constData()),
                                               std::size_t(over.size()), &refused, &refusal));
    QCOMPARE(refusal, facesnapshot::ReportRefusal::TooManyItems);
    QCOMPARE(refused.declaredItems, quint64(facesnapshot::kMaxReportItems + 1));
    QVERIFY(refused.faces.empty());

    // Every item shows the background, encoded once and copied.
    const std::string whole = facesnapshot::facesText(lists.faces);
    const QByteArray backgroundText = background.toBase64();
    QCOMPARE(QByteArray::fromStdString(whole).count(backgroundText), int(facesnapshot::kMaxReportItems));
    std::string text("kept room");
    QVERIFY(facesnapshot::writeFacesText(lists.faces, &text, whole.size()));
    QCOMPARE(text, whole);
    QVERIFY(!facesnapshot::writeFacesText(lists.faces, &text, whole.size() - 1));
    QVERIFY(text.empty());
}

void tst_FaceSessions::stopWaitsForARunningReport()
{
    void *session = startAlarmReport();
    QVERIFY(session != nullptr);
    auto *instance = static_cast<human_face_alarm_report *>(session);
    // A report in flight on a thread of its own, as a library would have one
    // when the stop begins: the stop returns only once the caller is done.
    const uint8_t head[2] = {1, 1};
    const uint8_t raw[3] = {'r', 'a', 'w'};
    std::thread reporter;
    QVERIFY(wrapperfixtures::endWaitsForRunningReport(
        [&] { reporter = std::thread([&] { human_face_alarm_report::onReport(raw, 3, head, instance); }); },
        [&] { instance->stop(); }));
    reporter.join();
    QCOMPARE(g_reports.all().size(), 1);
    QCOMPARE(wrapperReleaseInstance(m_connection, session), 0);
}

void tst_FaceSessions::nothingAfterStop()
{
    void *session = startAlarmReport();
    QVERIFY(session != nullptr);
    auto *instance = static_cast<human_face_alarm_report *>(session);
    QCOMPARE(instance->stop(), 0);
    // A report the library had in hand when the stop began finds the
    // instance stopped.
    const uint8_t head[2] = {1, 1};
    const uint8_t data[3] = {1, 2, 3};
    human_face_alarm_report::onReport(data, 3, head, instance);
    const QByteArray snapshot = report(2, {face(1, 'a')});
    const uint8_t snapshotHead[2] = {0, 2};
    human_face_alarm_report::onReport(reinterpret_cast<const uint8_t *>(snapshot.constData()),
                                      uint32_t(snapshot.size()), snapshotHead, instance);
    human_face_alarm_report::onStatus(1, instance);
    QCOMPARE(g_reports.all().size(), 0);
    QCOMPARE(wrapperReleaseInstance(m_connection, session), 0);
}

void tst_FaceSessions::paramSessionBothWays()
{
    wrapperfixtures::Received data;
    FaceSessionRecord record{};
    record.connection = m_connection;
    record.firstCallback = reinterpret_cast<void *>(&onParamData);
    record.statusCallback = &wrapperfixtures::receive;
    record.user = &data;
    void *session = wrapperStartFaceParamSession(&record);
    QVERIFY(session != nullptr);
    const QVector<fakektnet::Call> starts = fakektnet::faceCalls();
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts[0].function, QByteArray("KTNetStartAlarmParamInfo"));
    QCOMPARE(starts[0].record.size(), 280);
    QCOMPARE(starts[0].record.mid(16, 8), wrapperfixtures::pointerBytes(session));
    QVERIFY(wrapperfixtures::logLines().contains("call <human_face_remote_param start> result:success"));

    const QByteArray message = R"({"cmd":"face list","page":1})";
    auto *instance = static_cast<base_instance *>(session);
    QCOMPARE(instance->sendJson(message.constData(), message.size()), 0);
    const QVector<fakektnet::Call> sends = fakektnet::faceCalls().mid(1);
    QCOMPARE(sends.size(), 1);
    QCOMPARE(sends[0].function, QByteArray("KTNetSendAlarmParamJson"));
    QCOMPARE(sends[0].handle, starts[0].value);
    QCOMPARE(sends[0].record.size(), 272);
    QCOMPARE(sends[0].record.mid(0, 8), wrapperfixtures::pointerBytes(message.constData()));
    QCOMPARE(sends[0].record.mid(8, 4), wrapperfixtures::u32Bytes(quint32(message.size())));
    QCOMPARE(sends[0].record.mid(12), QByteArray(260, '\0'));
    QCOMPARE(sends[0].texts, QByteArrayList{message});

    // The device's bytes reach the caller unchanged, NULs and all.
    const QByteArray answer("{\"result\":0}\0tail", 17);
    fakektnet::deliverFaceParamData(answer);
    QCOMPARE(data.all(), QByteArrayList{answer});

    QCOMPARE(wrapperReleaseInstance(m_connection, session), 0);
    QVERIFY(fakektnet::faceChannelStopped(starts[0].value));
    QVERIFY(wrapperfixtures::logLines().contains("call <human_face_remote_param stop> result:success"));
}

void tst_FaceSessions::paramSessionDropsWhatCannotBeSent()
{
    wrapperfixtures::Received data;
    FaceSessionRecord record{};
    record.connection = m_connection;
    record.firstCallback = reinterpret_cast<void *>(&onParamData);
    record.user = &data;
    auto *instance = static_cast<base_instance *>(wrapperStartFaceParamSession(&record));
    QVERIFY(instance != nullptr);
    QCOMPARE(instance->sendJson(nullptr, 5), 0);
    QCOMPARE(instance->sendJson("{}", 0), 0);
    QCOMPARE(instance->sendJson("{}", -1), 0);
    QCOMPARE(instance->stop(), 0);
    QCOMPARE(instance->sendJson("{}", 2), 0);
    for (const fakektnet::Call &call : fakektnet::faceCalls())
        QVERIFY(call.function != "KTNetSendAlarmParamJson");
    // Nor does anything reach the caller once stopped.
    QCOMPARE(data.all().size(), 0);
    wrapperReleaseInstance(m_connection, instance);
}

QTEST_GUILESS_MAIN(tst_FaceSessions)
#include "tst_facesessions.moc"
