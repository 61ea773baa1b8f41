// devsim's occupancy engine over HTTP and the control port: counters of
// channels and groups (staying never below 0, free never below 0), the four
// clear types, statistics buckets of seeded history, group maps, the
// advertising pictures and their limits, the scene configuration, and the
// report of kind 6 that every crossing pushes on the face report channels.
#include "httpconnection.h"
#include "protocolclient.h"

#include "support/democonfig.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <facewire.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

const char kPassword[] = "Occupy2024!";
const char kDevice[] = "occ";
const char kPlainDevice[] = "plain"; // no occupancy
// The upper limit for HTTP answers and for expected frames, scaled by TestTimeScale. A wait that
// should end in silence uses its own short time instead, because it runs to its full length
// whenever the test passes.
const int kWaitMs = TestTimeScale::ms(20000);
// The device's clock stands on a Wednesday morning, so that the history's
// days, weeks and months are the same at every run and no hour ends mid-test.
const QDateTime kDeviceStart(QDate(2024, 5, 15), QTime(10, 0, 30));
const QString kRealTime = QStringLiteral("/API/AI/Scenario/CC/RealTime/Get");
// Clearing is a Set on the real-time path; which counters go is said by clear_type in the
// request's data.
const QString kClear = QStringLiteral("/API/AI/Scenario/CC/RealTime/Set");
const QString kStatistics = QStringLiteral("/API/AI/Scenario/CC/Statistics/Set");
const QString kMapGet = QStringLiteral("/API/AI/Scenario/CC/MapConfig/Get");
const QString kMapSet = QStringLiteral("/API/AI/Scenario/CC/MapConfig/Set");
const QString kImages = QStringLiteral("/API/AI/Scenario/CC/Config/ImageManage");
const QString kConfigGet = QStringLiteral("/API/AI/Scenario/CC/Config/Get");
const QString kConfigSet = QStringLiteral("/API/AI/Scenario/CC/Config/Set");

// The numbers and gaps here are what the tests below lean on. Channels 6 and 7 exist on the device
// but are not counted, channel 5 is counted without a group, and group 1 is known but empty.
// Changing one of these changes expected strings in several data tables.
QJsonObject occupancyConfig()
{
    // The layout of the issue's recorder A: channels 0 to 5 counted, channel 5
    // vehicles; group 0 holds 0 to 2, group 1 nothing, group 2 holds 3 and 4.
    QJsonArray channels;
    // Channel 0 gets a capacity of 3 so that a few entries overfill it, while the others have room
    // for 20. Group 0's capacity of 10 is its own number, not the sum of its channels' 3 + 20 +
    // 20.
    for (int channel = 0; channel < 6; ++channel)
        channels.append(QJsonObject{{"channel", channel}, {"object", channel == 5 ? "Vehicle" : "Person"},
                                    {"capacity", channel == 0 ? 3 : 20}});
    // Only channels 0 and 2 of group 0 are placed, in this order; mapRoundTrip() expects channel 2
    // as the second position. No picture is given, only the size.
    const QJsonObject map{{"width", 1600}, {"height", 900},
                          {"positions", QJsonArray{QJsonObject{{"channel", 0}, {"x", 300}, {"y", 250}},
                                                   QJsonObject{{"channel", 2}, {"x", 1300}, {"y", 650}}}}};
    const QJsonArray groups{
        QJsonObject{{"id", 0}, {"name", "Goods in"}, {"channels", QJsonArray{0, 1, 2}}, {"capacity", 10}, {"map", map}},
        QJsonObject{{"id", 1}, {"name", "Mezzanine"}, {"channels", QJsonArray()}},
        QJsonObject{{"id", 2}, {"name", "Racks"}, {"channels", QJsonArray{3, 4}}}};
    // Listed against name order, so that imageLimits() can tell a sorted list from one in the
    // order of the configuration.
    const QJsonArray pictures{QJsonObject{{"name", "b.jpg"}, {"text", "B"}, {"width", 64}, {"height", 36}},
                              QJsonObject{{"name", "a.jpg"}, {"text", "A"}, {"width", 64}, {"height", 36}}};
    const QJsonArray users{DevsimProcess::user("admin", kPassword)};
    return QJsonObject{
        {"devices",
         QJsonArray{QJsonObject{{"id", kDevice},
                                {"name", "Occupancy NVR"},
                                {"channels", 8},
                                {"alarm_outputs", 2},
                                {"occupancy", QJsonObject{{"channels", channels},
                                                          {"groups", groups},
                                                          {"pictures", pictures}}},
                                {"users", users}},
                    QJsonObject{{"id", kPlainDevice}, {"name", "Plain NVR"}, {"channels", 2}, {"users", users}}}}};
}

// Walks a slash-separated path through nested JSON. "data/CamPos/1" takes the member data, then
// the member CamPos, then the array's second element. A step that is missing, out of range or of
// the wrong kind makes the result undefined instead of failing, so the reader's default
// (toInt(-1), say) decides what an absent value looks like.
QJsonValue member(const QJsonValue &value, const QString &path)
{
    QJsonValue current = value;
    for (const QString &step : path.split('/', Qt::SkipEmptyParts)) {
        bool index = false;
        const int i = step.toInt(&index);
        // A step that parses as a number is taken as an array index, so an object's member named
        // by digits alone cannot be reached this way.
        current = index ? current.toArray().at(i) : current.toObject().value(step);
    }
    return current;
}

// "enter,exit,stay" of a counter record.
QString countsOf(const QJsonValue &record)
{
    // Missing fields read as 0, so an absent record and one at rest both give "0,0,0". Where that
    // matters, callers check the list's size or the entry itself as well.
    const QJsonObject counts = record.toObject();
    return QStringLiteral("%1,%2,%3")
        .arg(counts.value("EnterCnt").toInt())
        .arg(counts.value("ExitCnt").toInt())
        .arg(counts.value("StayCnt").toInt());
}

// Finds an entry by id rather than by place, so the tests do not depend on the order of the
// device's lists. It returns an empty object if no entry fits.
QJsonObject entryWithId(const QJsonValue &list, const char *key, int id)
{
    for (const QJsonValue &entry : list.toArray()) {
        // The default of -1 keeps an entry without the key from passing for channel or group 0.
        if (entry.toObject().value(key).toInt(-1) == id)
            return entry.toObject();
    }
    return {};
}

// One logged-in HTTP side of a simulated device.
struct DeviceHttp
{
    // The login on the device port supplies the token and cookie for the HTTP requests. The client
    // is a member, so that connection stays open as long as the HTTP one.
    ProtocolClient client;
    HttpConnection http;
    QByteArray headers;

    // Connects to the device port, logs in there, builds the headers from the reply and only then
    // opens the HTTP connection. The result speaks for the two connections; a login reply without
    // an "http" object leaves the token and cookie values empty.
    bool open(DevsimProcess &devsim, const char *id, const char *password = kPassword)
    {
        if (!client.connectTo(devsim.devicePort(id)))
            return false;
        const QJsonObject session = client.login("admin", password).value("http").toObject();
        // Each header line brings its own line end, because the block is handed to the request as
        // one piece of text.
        headers = "X-csrftoken: " + session.value("token").toString().toLatin1()
            + "\r\nCookie: " + session.value("cookie").toString().toLatin1() + "\r\n";
        return http.open(devsim.httpPort(id));
    }
    // Sends a body as it stands. post() can only produce well-formed objects, so a malformed body
    // has to go through here.
    HttpConnection::Reply postRaw(const QString &path, const QByteArray &body)
    {
        return http.post(path.toLatin1(), body, headers, kWaitMs);
    }
    // Wraps the data as the device's API expects it, with or without the version member; the
    // callers use both forms. An answer other than 200 is returned as {"status": code}, which has
    // no "result", so a check for "success" or "failed" also proves that the HTTP status was 200.
    QJsonObject post(const QString &path, const QJsonObject &data, bool version = true)
    {
        QJsonObject body{{"data", data}};
        if (version)
            body.insert("version", "1.0");
        const HttpConnection::Reply reply = postRaw(path, QJsonDocument(body).toJson(QJsonDocument::Compact));
        return reply.status == 200 ? reply.json() : QJsonObject{{"status", reply.status}};
    }
};

} // namespace

// All tests share one devsim process and one login, so state carries over between them, and Qt
// Test runs the slots in the order declared here. init() resets the counters only; pictures and
// scene configuration are put back by the tests that change them. Some expected numbers are totals
// since the process started, such as the sets and refusals in sceneConfig(), so moving a test or
// adding requests to an earlier one can break a later one.
class tst_DevsimOccupancy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void counters_data();
    void counters();
    void clearTypes_data();
    void clearTypes();
    void crossingPushesReport();
    void statistics_data();
    void statistics();
    void statisticsRefusals();
    void mapRoundTrip();
    void mapRefusals_data();
    void mapRefusals();
    void imageLimits();
    void imageRefusals_data();
    void imageRefusals();
    void sceneConfig();
    void sceneConfigMovesCounters();
    void requestsListedInOrder();
    void deviceWithoutOccupancy();
    void demoRecorderCounts();

private:
    // Addresses the command to the counting device, replacing any "device" already in it. A test
    // that means another device has to call m_devsim.control() itself.
    QJsonObject control(QJsonObject command)
    {
        command.insert("device", kDevice);
        return m_devsim.control(command);
    }
    QJsonObject realTime() { return m_http.post(kRealTime, {{"msgType", "get_CCScenario_RTData"}}); }
    QJsonObject images(const QJsonObject &data) { return m_http.post(kImages, data); }

    // Declared before m_http, so it is destroyed after it: the connections close before the
    // process they lead to goes away.
    DevsimProcess m_devsim;
    DeviceHttp m_http;
};

// The order matters: the process has to run before its clock can be set, and the clock has to be
// set before anything asks for counters. The clock is given as an offset in seconds from the
// present to kDeviceStart, which is negative for any run after that date. Starting at 10:00:30
// leaves almost an hour before the device's hour changes.
void tst_DevsimOccupancy::initTestCase()
{
    QVERIFY2(m_devsim.start(occupancyConfig()), qPrintable(m_devsim.errorText()));
    // Before the engine's first use: it reads the clock it keeps its history by.
    QVERIFY(m_devsim.setClock(kDevice, QDateTime::currentDateTime().secsTo(kDeviceStart)));
    QVERIFY(m_http.open(m_devsim, kDevice));
}

// Runs before every test function and, for tests with data, before every row, so each row starts
// from counters at 0. Both clear types are needed, because channels and groups hold separate
// counters: after "All Channels" alone the groups would keep theirs. These requests also enter the
// device's request list, which requestsListedInOrder() therefore empties first.
void tst_DevsimOccupancy::init()
{
    for (const char *type : {"All Channels", "All Groups"})
        QCOMPARE(m_http.post(kClear, {{"msgType", "clear_CCScenario_RTData"}, {"clear_type", type}})
                     .value("result")
                     .toString(),
                 QStringLiteral("success"));
}

// Free is the capacity less the staying count, held at 0. Channel and group figures are worked out
// separately, each from its own capacity, so the two free columns usually differ.
void tst_DevsimOccupancy::counters_data()
{
    QTest::addColumn<QList<int>>("crossings"); // channel, entries, exits; ...
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("channelCounts");
    QTest::addColumn<int>("channelFree");
    QTest::addColumn<QString>("groupCounts");  // group 0
    QTest::addColumn<int>("groupFree");
    QTest::addColumn<QString>("groupDetail");  // "enter,exit" of channels 0, 1, 2 in group 0

    // 5 in and 2 out leave 3 staying. Channel 1 then has 20 - 3 = 17 free and group 0 has 10 - 3 =
    // 7.
    QTest::newRow("entries below the capacity")
        << QList<int>{1, 5, 2} << 1 << "5,2,3" << 17 << "5,2,3" << 7 << "0,0 5,2 0,0";
    // 2 - 5 would be -3; the staying count is held at 0, so free is the full capacity of 20 and
    // 10, not more. The entry and exit counts are kept as they came.
    QTest::newRow("more exits than entries: nobody stays")
        << QList<int>{1, 2, 5} << 1 << "2,5,0" << 20 << "2,5,0" << 10 << "0,0 2,5 0,0";
    // Channel 0 has a capacity of 3 and 5 staying, which would be -2 free and is held at 0. The
    // group of 10 still has 5 free.
    QTest::newRow("over the capacity: nothing free")
        << QList<int>{0, 5, 0} << 0 << "5,0,5" << 0 << "5,0,5" << 5 << "5,0 0,0 0,0";
    // Three crossings, one for each channel of group 0. The group sums them to 12 in and 1 out, so
    // 11 stay against a capacity of 10 and nothing is free, while channel 2 alone has 4 - 1 = 3
    // staying and 17 free.
    QTest::newRow("a group over its capacity")
        << QList<int>{0, 4, 0, 1, 4, 0, 2, 4, 1} << 2 << "4,1,3" << 17 << "12,1,11" << 0 << "4,0 4,0 4,1";
    // Channel 3 belongs to group 2, so its 5 staying people leave group 0 at zero with all 10
    // places free.
    QTest::newRow("a channel of another group leaves group 0 alone")
        << QList<int>{3, 6, 1} << 3 << "6,1,5" << 15 << "0,0,0" << 10 << "0,0 0,0 0,0";
}

// Plays the row's crossings over the control port, then reads the result over HTTP. Channel and
// group figures come from one reply, so they describe the same moment.
void tst_DevsimOccupancy::counters()
{
    QFETCH(QList<int>, crossings);
    QFETCH(int, channel);
    // The list is read in threes of channel, entries and exits: nine numbers give the starts 0, 3
    // and 6. The bound i + 2 keeps an incomplete three at the end from being read.
    for (int i = 0; i + 2 < crossings.size(); i += 3) {
        const QJsonObject crossed = control({{"cmd", "occupancy_cross"}, {"channel", crossings.at(i)},
                                             {"enter", crossings.at(i + 1)}, {"exit", crossings.at(i + 2)}});
        QVERIFY2(crossed.value("ok").toBool(), qPrintable(QJsonDocument(crossed).toJson()));
    }
    const QJsonObject reply = realTime();
    QCOMPARE(reply.value("result").toString(), QStringLiteral("success"));
    const QJsonValue element = member(reply, "data/CCScenarioRTInfo/0");
    const QJsonObject counted = entryWithId(member(element, "Channels"), "ChnId", channel);
    QTEST(countsOf(counted), "channelCounts");
    QTEST(counted.value("AvailableCnt").toInt(), "channelFree");
    const QJsonObject group = entryWithId(member(element, "Groups"), "GroupId", 0);
    QTEST(countsOf(group), "groupCounts");
    QTEST(group.value("AvailableCnt").toInt(), "groupFree");
    // ChnDetail is joined in the order received, so this also checks that a group lists its
    // channels in the configured order, those without crossings included.
    QStringList detail;
    for (const QJsonValue &item : group.value("ChnDetail").toArray())
        detail << QStringLiteral("%1,%2").arg(item.toObject().value("EnterCnt").toInt()).arg(
            item.toObject().value("ExitCnt").toInt());
    QTEST(detail.join(' '), "groupDetail");
    // Every counted channel and every group is listed, the group without channels too.
    QCOMPARE(member(element, "Channels").toArray().size(), 6);
    QCOMPARE(member(element, "Groups").toArray().size(), 3);
    QCOMPARE(entryWithId(member(element, "Groups"), "GroupId", 1).value("ChnDetail").toArray().size(), 0);
    // Channel 5 is configured as "Vehicle" and is reported as object type 2; statistics requests
    // filter by the same kind of number.
    QCOMPARE(entryWithId(member(element, "Channels"), "ChnId", 5).value("ObjType").toInt(), 2);
}

// The four numbers are the proof that the counters are separate. Clearing channels leaves 4 and 2
// in the groups, and clearing groups leaves 4 and 2 in the channels. Every refused row expects "4
// 2 4 2", meaning nothing was cleared.
void tst_DevsimOccupancy::clearTypes_data()
{
    QTest::addColumn<QJsonObject>("clear");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("staying"); // channels 1 and 3, then groups 0 and 2, after the clear

    // Before each clear: channel 1 holds 4 and channel 3 holds 2, so group 0 holds 4 and group 2 holds 2.
    QTest::newRow("All Channels") << QJsonObject{{"clear_type", "All Channels"}} << true << "0 0 4 2";
    QTest::newRow("All Groups") << QJsonObject{{"clear_type", "All Groups"}} << true << "4 2 0 0";
    // Channel 3 drops to 0 while group 2, whose only crossings came from channel 3, still holds 2.
    QTest::newRow("Channel") << QJsonObject{{"clear_type", "Channel"}, {"chnId", 3}} << true << "4 0 4 2";
    QTest::newRow("Group") << QJsonObject{{"clear_type", "Group"}, {"groupId", 2}} << true << "4 2 4 0";
    QTest::newRow("a channel not counted") << QJsonObject{{"clear_type", "Channel"}, {"chnId", 7}} << false
                                           << "4 2 4 2";
    QTest::newRow("an unknown group") << QJsonObject{{"clear_type", "Group"}, {"groupId", 5}} << false << "4 2 4 2";
    // The request's key is chnId; member names are case-sensitive, so the reply's spelling counts
    // as no channel given and is refused.
    QTest::newRow("the reply's spelling ChnId") << QJsonObject{{"clear_type", "Channel"}, {"ChnId", 3}} << false
                                               << "4 2 4 2";
    // An id has to be a JSON number; text that looks like one is not converted.
    QTest::newRow("a group id as text") << QJsonObject{{"clear_type", "Group"}, {"groupId", "2"}} << false
                                        << "4 2 4 2";
    QTest::newRow("an unknown clear type") << QJsonObject{{"clear_type", "Everything"}} << false << "4 2 4 2";
}

// For an accepted clear, the clear's own answer and a fresh poll are both compared. A refused one
// carries no record to check, so two polls are compared instead.
void tst_DevsimOccupancy::clearTypes()
{
    QFETCH(QJsonObject, clear);
    QFETCH(bool, accepted);
    QVERIFY(control({{"cmd", "occupancy_cross"}, {"channel", 1}, {"enter", 4}}).value("ok").toBool());
    QVERIFY(control({{"cmd", "occupancy_cross"}, {"channel", 3}, {"enter", 2}}).value("ok").toBool());
    // Added here so that the data rows hold only the part that differs between them.
    clear.insert("msgType", "clear_CCScenario_RTData");
    const QJsonObject reply = m_http.post(kClear, clear);
    QCOMPARE(reply.value("result").toString(), QLatin1String(accepted ? "success" : "failed"));
    // A clear's answer is the real-time record; the next poll says the same.
    for (const QJsonObject &answer : {accepted ? reply : realTime(), realTime()}) {
        const QJsonValue element = member(answer, "data/CCScenarioRTInfo/0");
        const QStringList staying{
            QString::number(entryWithId(member(element, "Channels"), "ChnId", 1).value("StayCnt").toInt()),
            QString::number(entryWithId(member(element, "Channels"), "ChnId", 3).value("StayCnt").toInt()),
            QString::number(entryWithId(member(element, "Groups"), "GroupId", 0).value("StayCnt").toInt()),
            QString::number(entryWithId(member(element, "Groups"), "GroupId", 2).value("StayCnt").toInt())};
        QTEST(staying.join(' '), "staying");
    }
}

// Opens a face report channel on a second connection, makes crossings over the control port and
// compares what is pushed with what the control port answers. The channel has to be open before
// the first crossing, or there would be nobody to push to and "sent" would not be 1.
void tst_DevsimOccupancy::crossingPushesReport()
{
    ProtocolClient reports;
    QVERIFY(reports.connectAndLogIn(m_devsim.devicePort(kDevice), "admin", kPassword, "media"));
    reports.send(devsim::MsgFaceReportOpen, devsim::FrameJson, 7, "{}");
    devsim::Frame frame;
    // The answer to the open request has to be read first; otherwise the loop below would take it
    // for the first report.
    QVERIFY(reports.readAnswer(frame, kWaitMs));
    QCOMPARE(frame.type, quint16(devsim::MsgFaceReportOpenReply));
    QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object().value("status").toInt(),
             int(devsim::FaceChannelOpened));

    struct Crossing
    {
        int channel;
        int enter;
        int exit;
        QList<int> groups;
        QString counts;
    };
    // Channel 3 is counted in group 2 only; channel 5 in no group.
    for (const Crossing &crossing : {Crossing{3, 3, 1, {2}, "3,1,2"}, Crossing{5, 1, 0, {}, "1,0,1"}}) {
        const QJsonObject sent = control({{"cmd", "occupancy_cross"}, {"channel", crossing.channel},
                                          {"enter", crossing.enter}, {"exit", crossing.exit}});
        QCOMPARE(sent.value("sent").toInt(), 1);
        QVERIFY(reports.readAnswer(frame, kWaitMs));
        QCOMPARE(frame.type, quint16(devsim::MsgFaceReport));
        const QByteArray payload = QByteArray::fromStdString(frame.payload);
        // Two bytes come before the JSON, the first being the report's kind, 6. They are compared
        // as raw bytes and cut off with mid(2) before parsing.
        QCOMPARE(payload.left(2), QByteArray("\x06\x01", 2));
        const QJsonObject report = QJsonDocument::fromJson(payload.mid(2)).object();
        // The control answer holds the same report as the one pushed, which lets
        // sceneConfigMovesCounters() read the groups of a crossing without opening a report
        // channel.
        QCOMPARE(report, sent.value("report").toObject());
        const QJsonArray channels = member(report, "CCScenarioRTInfo/0/Channels").toArray();
        // A push names only the channel that was crossed, unlike the real-time record, which lists
        // every counted channel.
        QCOMPARE(channels.size(), 1);
        QCOMPARE(channels.at(0).toObject().value("ChnId").toInt(), crossing.channel);
        QCOMPARE(countsOf(channels.at(0)), crossing.counts);
        QList<int> groups;
        for (const QJsonValue &group : member(report, "CCScenarioRTInfo/0/Groups").toArray())
            groups.append(group.toObject().value("GroupId").toInt());
        QCOMPARE(groups, crossing.groups);
    }
    // Channel 3 is the first channel of group 2, and init() cleared the groups, so the detail
    // holds exactly the 3 entries from the loop.
    QCOMPARE(member(member(control({{"cmd", "occupancy"}}), "groups"), "2/ChnDetail/0/EnterCnt").toInt(), 3);
    // A channel that is not counted pushes nothing.
    QVERIFY(!control({{"cmd", "occupancy_cross"}, {"channel", 6}, {"enter", 1}}).value("ok").toBool());
    // Channel 1 is counted, so it is the number of entries that gets this command refused.
    QVERIFY(!control({{"cmd", "occupancy_cross"}, {"channel", 1}, {"enter", 10001}}).value("ok").toBool());
    // Both refused commands are covered by this one wait: a report from either would arrive here.
    // The 200 ms are spent in full when the test passes.
    QVERIFY(!reports.readAnswer(frame, 200));
}

void tst_DevsimOccupancy::statistics_data()
{
    QTest::addColumn<QJsonObject>("request");
    QTest::addColumn<int>("buckets");
    QTest::addColumn<QString>("expected"); // "bucket:enter,exit,stay" of some buckets

    // Seeded (statistics()): channel 4 on 2023-12-31 23:00 (1, 0, 1); 2024-02-10 12:00 (7, 7, 0);
    // Monday 2024-05-13 09:00 (4, 1, 3) and 17:00 (2, 5, 0); today 08:00 (6, 2, 4). The clears
    // before each test left today's 10:00 bucket staying 0. Group 1 on Monday 12:00 (5, 0, 5).
    const auto channelRequest = [](const char *type, const char *date, int objectType = 1) {
        // Always asks for channel 4 alone, so that the answer holds exactly one entry. Channel 4
        // counts persons, which object type 1 selects.
        return QJsonObject{{"Channels", QJsonArray{4}}, {"Groups", QJsonArray()}, {"ReportType", type},
                           {"Date", date}, {"ChnObjType", QJsonArray{objectType}}, {"GrpObjType", QJsonArray()}};
    };
    // A day's bucket number is its hour. The 3 people staying after 09:00 are carried through
    // 10:00 with no crossings, until the bucket of 17:00 sets the count to 0, which then lasts to
    // the end of the day.
    QTest::newRow("a past day: 24 hours, quiet hours carry the staying count")
        << channelRequest("Day", "2024-05-13") << 24 << "0:0,0,0 8:0,0,0 9:4,1,3 10:0,0,3 17:2,5,0 23:0,0,0";
    // The device's clock stands in hour 10, so the hours 0 to 10 make 11 buckets. Hour 10 would
    // carry the 4 from 08:00 and 09:00 if init() had not just cleared the counters.
    QTest::newRow("today: the hours up to the device's hour")
        << channelRequest("Day", "2024-05-15") << 11 << "0:0,0,0 8:6,2,4 9:0,0,4 10:0,0,0";
    // 2024-05-14 is a Tuesday; the week is still counted from Monday the 13th, up to Wednesday.
    // Monday adds its hours, 4 + 2 in and 1 + 5 out, but its staying figure is the highest of the
    // day, 3, not the 0 it ended with.
    QTest::newRow("a week: Monday to the device's today")
        << channelRequest("Week", "2024-05-14") << 3 << "0:6,6,3 1:0,0,0 2:6,2,4";
    // 2024 is a leap year, hence 29 buckets, and bucket 9 is the 10th. The staying 1 comes over
    // from 31 December and lasts until noon on the 10th, so that day still reports a highest count
    // of 1 and the next one 0.
    QTest::newRow("a past month: every day of it")
        << channelRequest("Month", "2024-02-01") << 29 << "0:0,0,1 9:7,7,1 10:0,0,0 28:0,0,0";
    // May, bucket 4, adds 6 + 6 in and 6 + 2 out over its two seeded days and takes the higher
    // staying count, 4 from today against 3 from Monday. January has no crossings and shows only
    // the 1 carried over from the old year.
    QTest::newRow("this year: the months up to the device's")
        << channelRequest("Year", "2024-03-31") << 5 << "0:0,0,1 1:7,7,1 2:0,0,0 4:12,8,4";
    QTest::newRow("last year: twelve months") << channelRequest("Year", "2023-06-01") << 12 << "0:0,0,0 11:1,0,1";
    // The channel is still answered with an entry of its own; only its list of buckets is empty.
    QTest::newRow("a day to come: no buckets") << channelRequest("Day", "2024-05-16") << 0 << "";
    // Type 2 does not fit channel 4, yet the day keeps its 24 buckets, all at zero. Type 0 in the
    // next row fits any.
    QTest::newRow("another object type: zero buckets")
        << channelRequest("Day", "2024-05-13", 2) << 24 << "9:0,0,0 17:0,0,0";
    QTest::newRow("any object type") << channelRequest("Day", "2024-05-13", 0) << 24 << "9:4,1,3";
    // A group has a history of its own, so group 1 can have one although no channel belongs to it.
    // The 5 staying are carried on from hour 12 to 13.
    QTest::newRow("a group's hours")
        << QJsonObject{{"Channels", QJsonArray()}, {"Groups", QJsonArray{1}}, {"ReportType", "Day"},
                       {"Date", "2024-05-13"}, {"ChnObjType", QJsonArray()}, {"GrpObjType", QJsonArray{1}}}
        << 24 << "11:0,0,0 12:5,0,5 13:0,0,5";
}

// Seeds the same history before each row, asks for the row's period and checks the number of
// buckets and a few of them. Seeding an hour again replaces its figures instead of adding to them,
// so Monday 09:00 still reads 4,1,3 in later rows.
void tst_DevsimOccupancy::statistics()
{
    QFETCH(QJsonObject, request);
    QFETCH(int, buckets);
    QFETCH(QString, expected);
    struct Seed
    {
        const char *key;
        int id;
        const char *date;
        QJsonArray hours;
    };
    const auto hour = [](int hour, int enter, int exit, int stay) {
        return QJsonObject{{"hour", hour}, {"enter", enter}, {"exit", exit}, {"stay", stay}};
    };
    const QList<Seed> seeds{{"channel", 4, "2023-12-31", {hour(23, 1, 0, 1)}},
                            {"channel", 4, "2024-02-10", {hour(12, 7, 7, 0)}},
                            {"channel", 4, "2024-05-13", {hour(9, 4, 1, 3), hour(17, 2, 5, 0)}},
                            {"channel", 4, "2024-05-15", {hour(8, 6, 2, 4)}},
                            {"group", 1, "2024-05-13", {hour(12, 5, 0, 5)}}};
    for (const Seed &seed : seeds) {
        const QJsonObject seeded = control({{"cmd", "occupancy_history"}, {seed.key, seed.id}, {"date", seed.date},
                                            {"hours", seed.hours}});
        QCOMPARE(seeded.value("hours").toInt(), seed.hours.size());
    }

    const QJsonObject reply = m_http.post(kStatistics, request, false);
    QCOMPARE(reply.value("result").toString(), QStringLiteral("success"));
    // The row asks for either a channel or a group; the list that is not empty says where in the
    // reply to look.
    const bool channel = !request.value("Channels").toArray().isEmpty();
    const QJsonArray entries = member(reply, channel ? "data/Channels" : "data/Groups").toArray();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).toObject().value(channel ? "ChnId" : "GroupId").toInt(), channel ? 4 : 1);
    const QJsonArray num = entries.at(0).toObject().value("Num").toArray();
    QCOMPARE(num.size(), buckets);
    for (const QString &check : expected.split(' ', Qt::SkipEmptyParts)) {
        const int bucket = check.section(':', 0, 0).toInt();
        // Needed before the lookup: a bucket beyond the end would read as "0,0,0" and pass
        // wherever zeros are expected. The row without buckets has an empty text, so its list size
        // is its only check.
        QVERIFY2(bucket < num.size(), qPrintable(check));
        QCOMPARE(QStringLiteral("%1:%2").arg(bucket).arg(countsOf(num.at(bucket))), check);
    }
}

// Starts from a request the device accepts, then spoils one member at a time, so each refusal can
// only come from that member.
void tst_DevsimOccupancy::statisticsRefusals()
{
    // Channel 1 is asked twice and channel 7 is not counted; group 2 exists and group 6 does not.
    // The object type lists are left out, and the request is still accepted.
    const QJsonObject day{{"Channels", QJsonArray{1, 7, 1}}, {"Groups", QJsonArray{2, 6}}, {"ReportType", "Day"},
                          {"Date", "2024-05-12"}};
    // Ids the device does not count are left out; a channel asked twice is answered twice.
    const QJsonObject answered = m_http.post(kStatistics, day, false);
    QCOMPARE(member(answered, "data/Channels").toArray().size(), 2);
    QCOMPARE(member(answered, "data/Groups/0/GroupId").toInt(), 2);
    QCOMPARE(member(answered, "data/Groups").toArray().size(), 1);
    struct Refused
    {
        const char *key;
        QJsonValue value;
    };
    // 2024-02-30 has the right form but names no day, even in a leap year. The last two cases show
    // that the list must be an array and that its ids must be numbers.
    for (const Refused &refused : {Refused{"ReportType", "Decade"}, Refused{"Date", "12/05/2024"},
                                   Refused{"Date", "2024-02-30"}, Refused{"Channels", "1"},
                                   Refused{"Channels", QJsonArray{"1"}}}) {
        QJsonObject request = day;
        request.insert(refused.key, refused.value);
        const QJsonObject reply = m_http.post(kStatistics, request, false);
        QVERIFY2(reply.value("result").toString() == QLatin1String("failed"), refused.key);
        QVERIFY(!reply.value("reason").toString().isEmpty());
    }
    // Seeding is refused for hours to come, days beyond the history and unknown counters.
    for (const QJsonObject &seed :
         {QJsonObject{{"channel", 4}, {"date", "2024-05-15"}, {"hours", QJsonArray{QJsonObject{{"hour", 11}}}}},
          QJsonObject{{"channel", 4}, {"date", "2021-01-01"}, {"hours", QJsonArray()}},
          QJsonObject{{"channel", 6}, {"date", "2024-05-01"}, {"hours", QJsonArray()}},
          QJsonObject{{"group", 3}, {"date", "2024-05-01"}, {"hours", QJsonArray()}},
          QJsonObject{{"channel", 4}, {"date", "2024-05-01"}, {"hours", QJsonArray{QJsonObject{{"hour", 24}}}}}}) {
        // Each seed breaks one rule. Hour 11 lies after the device's hour 10, hour 24 is no hour
        // of any day, and the seeds with empty hours are refused for their date or their counter
        // alone.
        QJsonObject command = seed;
        command.insert("cmd", "occupancy_history");
        QVERIFY2(!control(command).value("ok").toBool(), qPrintable(QJsonDocument(seed).toJson()));
    }
}

// Reads group 0's map, moves its positions, then replaces its picture, reading back after each
// step. The changed map is not put back; the refusal test that follows works on group 2.
void tst_DevsimOccupancy::mapRoundTrip()
{
    const QJsonObject held = m_http.post(kMapGet, {{"GroupId", 0}}, false);
    QCOMPARE(held.value("result").toString(), QStringLiteral("success"));
    QCOMPARE(member(held, "data/RefWidth").toInt(), 1600);
    QCOMPARE(member(held, "data/RefHeight").toInt(), 900);
    // The configuration gave this map only a size, so the picture is one the device made. It is
    // kept here to show below that moving positions leaves it unchanged.
    const QByteArray drawn = QByteArray::fromBase64(member(held, "data/MapImage").toString().toLatin1());
    QVERIFY(drawn.startsWith("\xff\xd8")); // a JPEG
    QCOMPARE(member(held, "data/CamPos/1"), QJsonValue(QJsonObject{{"ChnId", 2}, {"XPos", 1300}, {"YPos", 650}}));
    // Group 1 has no map: no picture, no positions.
    QCOMPARE(member(m_http.post(kMapGet, {{"GroupId", 1}}, false), "data/MapImage").toString(), QString());

    // Positions moved, no new picture: the picture stays; positions are held whole.
    const QJsonArray moved{QJsonObject{{"ChnId", 1}, {"XPos", 437.5}, {"YPos", 90}},
                           QJsonObject{{"ChnId", 0}, {"XPos", 10}, {"YPos", 20}}};
    // There is no MapImage in this request, which means keep the picture. The 437.5 comes back as
    // 438, because positions are held as whole numbers.
    QCOMPARE(m_http.post(kMapSet, {{"GroupId", 0}, {"CamPos", moved}, {"RefWidth", 1600}, {"RefHeight", 900}}, false)
                 .value("result")
                 .toString(),
             QStringLiteral("success"));
    QJsonObject again = m_http.post(kMapGet, {{"GroupId", 0}}, false);
    // The positions replace the earlier ones entirely and keep the order sent, channel 1 before
    // channel 0; channel 2 is gone.
    QCOMPARE(member(again, "data/CamPos"),
             QJsonValue(QJsonArray{QJsonObject{{"ChnId", 1}, {"XPos", 438}, {"YPos", 90}},
                                   QJsonObject{{"ChnId", 0}, {"XPos", 10}, {"YPos", 20}}}));
    QCOMPARE(QByteArray::fromBase64(member(again, "data/MapImage").toString().toLatin1()), drawn);

    // A new picture and a reference size of 0.
    const QByteArray picture = QByteArrayLiteral("\x89PNG\r\n\x1a\nnot drawn here");
    QCOMPARE(m_http.post(kMapSet, {{"GroupId", 0}, {"CamPos", QJsonArray()}, {"RefWidth", 0}, {"RefHeight", 0},
                                   {"MapImage", QString::fromLatin1(picture.toBase64())}}, false)
                 .value("result")
                 .toString(),
             QStringLiteral("success"));
    again = m_http.post(kMapGet, {{"GroupId", 0}}, false);
    // The bytes come back as sent although they are only the PNG signature followed by text, so
    // the device does not need to be able to draw a picture to hold it.
    QCOMPARE(QByteArray::fromBase64(member(again, "data/MapImage").toString().toLatin1()), picture);
    // The default of -1 tells a held 0 from a missing member.
    QCOMPARE(member(again, "data/RefWidth").toInt(-1), 0);
    QCOMPARE(member(again, "data/CamPos").toArray().size(), 0);
    const QJsonObject state = member(control({{"cmd", "occupancy"}}), "maps/0").toObject();
    // Two sets have been accepted for this group since the process started, the moved positions
    // and the new picture. The size beside it is that of the decoded bytes, not of the base64
    // text.
    QCOMPARE(state.value("MapSets").toInt(), 2);
    QCOMPARE(state.value("MapImageBytes").toInt(), picture.size());
}

void tst_DevsimOccupancy::mapRefusals_data()
{
    QTest::addColumn<QJsonObject>("set");
    // A position group 2 would accept, since channel 3 belongs to it. Rows that use it as it
    // stands can therefore only be refused for their other member.
    const QJsonArray placed{QJsonObject{{"ChnId", 3}, {"XPos", 1}, {"YPos", 2}}};
    QTest::newRow("an unknown group") << QJsonObject{{"GroupId", 4}, {"CamPos", QJsonArray()}};
    QTest::newRow("a channel of another group")
        << QJsonObject{{"GroupId", 2}, {"CamPos", QJsonArray{QJsonObject{{"ChnId", 0}, {"XPos", 1}, {"YPos", 2}}}}};
    QTest::newRow("a channel placed twice") << QJsonObject{{"GroupId", 2}, {"CamPos", placed + placed}};
    QTest::newRow("a position as text")
        << QJsonObject{{"GroupId", 2}, {"CamPos", QJsonArray{QJsonObject{{"ChnId", 3}, {"XPos", "1"}, {"YPos", 2}}}}};
    // The value is a proper number but far beyond the range of a 32-bit integer.
    QTest::newRow("a position far out")
        << QJsonObject{{"GroupId", 2}, {"CamPos", QJsonArray{QJsonObject{{"ChnId", 3}, {"XPos", 1e12}, {"YPos", 2}}}}};
    QTest::newRow("a negative reference width") << QJsonObject{{"GroupId", 2}, {"CamPos", placed}, {"RefWidth", -1}};
    QTest::newRow("a picture that is no base64")
        << QJsonObject{{"GroupId", 2}, {"CamPos", placed}, {"MapImage", "not*base64"}};
    // Empty is not the same as absent: leaving MapImage out keeps the picture held, while an empty
    // one is refused.
    QTest::newRow("an empty picture") << QJsonObject{{"GroupId", 2}, {"CamPos", placed}, {"MapImage", ""}};
    // One byte over the limit before encoding, 4194305 bytes, which makes 5592408 characters of
    // base64.
    QTest::newRow("a picture over 4 MiB")
        << QJsonObject{{"GroupId", 2}, {"CamPos", placed},
                       {"MapImage", QString::fromLatin1(QByteArray(4 * 1024 * 1024 + 1, 'x').toBase64())}};
}

// Compares the whole map of group 2 before and after, so a set that was refused but partly taken
// over would show.
void tst_DevsimOccupancy::mapRefusals()
{
    QFETCH(QJsonObject, set);
    const QJsonObject before = m_http.post(kMapGet, {{"GroupId", 2}}, false);
    const QJsonObject reply = m_http.post(kMapSet, set, false);
    QCOMPARE(reply.value("result").toString(), QStringLiteral("failed"));
    QVERIFY(!reply.value("reason").toString().isEmpty());
    QCOMPARE(m_http.post(kMapGet, {{"GroupId", 2}}, false), before);
}

// Walks through the limits on the size and number of pictures, then deletes all but the two
// configured names, because imageRefusals() expects exactly two in the list.
void tst_DevsimOccupancy::imageLimits()
{
    const auto add = [this](const QString &name, const QByteArray &bytes) {
        return images({{"operate", "AddImage"}, {"image_name", name},
                       {"image_data", QString::fromLatin1(bytes.toBase64())}});
    };
    const auto listed = [this] {
        QStringList names;
        for (const QJsonValue &name : member(images({{"operate", "GetImageList"}}), "data/image_list").toArray())
            names << name.toString();
        return names;
    };
    QCOMPARE(listed(), (QStringList{"a.jpg", "b.jpg"})); // in name order

    // A picture of exactly 2 MiB is taken and comes back as sent.
    const QByteArray largest(2097152, '\x5a');
    QCOMPARE(add("c.png", largest).value("result").toString(), QStringLiteral("success"));
    const QJsonObject data = images({{"operate", "GetImageData"}, {"image_name", "c.png"}});
    QCOMPARE(member(data, "data/image_name").toString(), QStringLiteral("c.png"));
    QCOMPARE(QByteArray::fromBase64(member(data, "data/image_data").toString().toLatin1()), largest);
    // One byte more is refused.
    const QJsonObject tooLarge = add("d.png", QByteArray(2097153, '\x5a'));
    QCOMPARE(tooLarge.value("reason").toString(), QStringLiteral("Image too large!"));

    // Thirteen more, pic03 to pic15, on top of a.jpg, b.jpg and c.png, fill the 16 places.
    for (int i = 3; i < 16; ++i)
        QCOMPARE(add(QStringLiteral("pic%1.bmp").arg(i, 2, 10, QLatin1Char('0')), "BM").value("result").toString(),
                 QStringLiteral("success"));
    QCOMPARE(listed().size(), 16);
    QCOMPARE(add("seventeenth.jpg", "x").value("reason").toString(), QStringLiteral("Image count limit!"));
    // Replacing a picture held is no seventeenth one.
    QCOMPARE(add("a.jpg", "new").value("result").toString(), QStringLiteral("success"));
    QCOMPARE(member(images({{"operate", "GetImageData"}, {"image_name", "a.jpg"}}), "data/image_data").toString(),
             QString::fromLatin1(QByteArray("new").toBase64()));

    // Deleting answers for each name separately; a name that is not there does not fail the
    // request or keep the others from being deleted.
    const QJsonObject deleted = images({{"operate", "DeleteImage"}, {"image_list", QJsonArray{"c.png", "gone.jpg"}}});
    QCOMPARE(deleted.value("result").toString(), QStringLiteral("success"));
    QCOMPARE(deleted.value("data").toObject(),
             (QJsonObject{{"c.png", "Delete success!"}, {"gone.jpg", "File not exist!"}}));
    QCOMPARE(listed().size(), 15);
    const QJsonObject missing = images({{"operate", "GetImageData"}, {"image_name", "c.png"}});
    QCOMPARE(missing.value("result").toString(), QStringLiteral("failed"));
    QCOMPARE(missing.value("reason").toString(), QStringLiteral("Image not exist!"));
    // The AI request list holds pictures as their sizes.
    const QJsonArray requests = control({{"cmd", "ai_requests"}}).value("requests").toArray();
    bool sizeListed = false;
    for (const QJsonValue &request : requests)
        sizeListed = sizeListed || member(request, "data/image_data") == QJsonValue("<2097152 bytes>");
    QVERIFY(sizeListed);
    // Back to the configured two.
    QJsonArray added;
    // Works from the list the device reports, so whatever was added above goes. The content of
    // a.jpg stays replaced; only the names matter to the tests that follow.
    for (const QString &name : listed()) {
        if (name != QLatin1String("a.jpg") && name != QLatin1String("b.jpg"))
            added.append(name);
    }
    QCOMPARE(images({{"operate", "DeleteImage"}, {"image_list", added}}).value("result").toString(),
             QStringLiteral("success"));
}

void tst_DevsimOccupancy::imageRefusals_data()
{
    QTest::addColumn<QJsonObject>("request");
    QTest::addColumn<QString>("reason");
    // Valid data for the rows about names, so that the name alone is at fault there.
    const QString someData = QString::fromLatin1(QByteArray("picture").toBase64());
    QTest::newRow("a path as name") << QJsonObject{{"operate", "AddImage"}, {"image_name", "../x.jpg"},
                                                   {"image_data", someData}}
                                    << "Image name error!";
    QTest::newRow("no name") << QJsonObject{{"operate", "AddImage"}, {"image_data", someData}} << "Image name error!";
    QTest::newRow("a control character") << QJsonObject{{"operate", "AddImage"}, {"image_name", "a\nb.jpg"},
                                                        {"image_data", someData}}
                                         << "Image name error!";
    QTest::newRow("no base64") << QJsonObject{{"operate", "AddImage"}, {"image_name", "x.jpg"},
                                              {"image_data", "@@@@"}}
                               << "Image data error!";
    QTest::newRow("empty data") << QJsonObject{{"operate", "AddImage"}, {"image_name", "x.jpg"}, {"image_data", ""}}
                                << "Image data error!";
    QTest::newRow("data as a number") << QJsonObject{{"operate", "AddImage"}, {"image_name", "x.jpg"},
                                                     {"image_data", 5}}
                                      << "Image data error!";
    QTest::newRow("an unknown operation") << QJsonObject{{"operate", "RenameImage"}} << "Unknown operate!";
    // 65 names, one more than a single request may delete. None of them exists, which by itself
    // would not be a failure.
    QJsonArray many;
    for (int i = 0; i < 65; ++i)
        many.append(QStringLiteral("n%1").arg(i));
    QTest::newRow("too many deleted at once") << QJsonObject{{"operate", "DeleteImage"}, {"image_list", many}}
                                              << "image_list is a list of at most 64 names";
}

void tst_DevsimOccupancy::imageRefusals()
{
    QFETCH(QJsonObject, request);
    const QJsonObject reply = images(request);
    QCOMPARE(reply.value("result").toString(), QStringLiteral("failed"));
    QTEST(reply.value("reason").toString(), "reason");
    // Still the two configured pictures, so no refused request added or removed one. This holds
    // only if imageLimits() has cleaned up after itself.
    QCOMPARE(member(images({{"operate", "GetImageList"}}), "data/image_list").toArray().size(), 2);
}

// Compares Range, Get and Set with each other and with what the control port shows: refused sets
// first, then one that is accepted, then the way back. Names here count from one and ids from
// zero: CH1 is channel 0 and Group1 is group 0.
void tst_DevsimOccupancy::sceneConfig()
{
    const QJsonObject range = m_http.post(QStringLiteral("/API/AI/Scenario/CC/Config/Range"), QJsonObject());
    // All 8 channels of the device are offered, the two that are not counted included.
    QCOMPARE(member(range, "data/channel_info/items").toObject().keys().size(), 8);
    QCOMPARE(member(range, "data/group_info/items").toObject().keys(), (QStringList{"Group1", "Group2", "Group3"}));
    QCOMPARE(member(range, "data/channel_info/items/CH1/items/chn_alarm_out/items/items"),
             QJsonValue(QJsonArray{"Local->1", "Local->2"}));
    const QJsonObject held = m_http.post(kConfigGet, QJsonObject());
    // CH4 is channel 3. The value is the group's id, so 2 means the entry called Group3.
    QCOMPARE(member(held, "data/channel_info/CH4/channel_group").toInt(), 2);
    // The default is the opposite of the value expected, so a missing member fails the comparison
    // instead of passing as false.
    QCOMPARE(member(held, "data/channel_info/CH7/channel_switch").toBool(true), false);
    QCOMPARE(member(held, "data/group_info/Group1/group_capacity").toInt(), 10);

    // Refused whole: nothing of it is held.
    struct Refused
    {
        const char *why;
        QJsonObject data;
    };
    // Each entry breaks one rule. Some also carry a valid change, such as adSwitch or a capacity
    // of 7, which must not be taken over either; the comparison with the configuration read
    // earlier shows that.
    const QList<Refused> refusals{
        {"an entry the Range does not list", {{"channel_info", QJsonObject{{"CH9", QJsonObject()}}}}},
        {"a field of no entry", {{"channel_info", QJsonObject{{"CH1", QJsonObject{{"colour", "red"}}}}}}},
        {"a capacity of 0",
         {{"adSwitch", true}, {"channel_info", QJsonObject{{"CH1", QJsonObject{{"channel_capacity", 0}}}}}}},
        {"an output not offered", {{"group_info", QJsonObject{{"Group2", QJsonObject{{"grp_alarm_out",
                                                                                       QJsonArray{"CH9->1"}}}}}}}},
        {"the end before the start",
         {{"group_info", QJsonObject{{"Group1", QJsonObject{{"start_time", "18:00:00"}, {"end_time", "08:00:00"}}}}}}},
        {"a group that is not there", {{"channel_info", QJsonObject{{"CH8", QJsonObject{{"channel_group", 5}}}}}}},
        {"a buzzer time as a number",
         {{"channel_info", QJsonObject{{"CH2", QJsonObject{{"chn_buzzer", 10}}}}}}},
        {"a rotation of 0 s", {{"ad_seqTime", 0}}},
        {"a switch on a channel of a group",
         {{"channel_info", QJsonObject{{"CH1", QJsonObject{{"channel_switch", true}}}}}}},
        {"a group for a switched channel", {{"channel_info", QJsonObject{{"CH6", QJsonObject{{"channel_group", 1}}}}}}},
        {"a latch time not offered", {{"channel_info", QJsonObject{{"CH2", QJsonObject{{"chn_latch_time", "30"}}}}}}},
        {"a group capacity over 65535",
         {{"group_info", QJsonObject{{"Group3", QJsonObject{{"group_capacity", 65536}}}}}}},
        {"an object type not offered",
         {{"group_info", QJsonObject{{"Group3", QJsonObject{{"alarm_type", "motion"}}}}}}},
        {"a good entry beside a bad one",
         {{"adSwitch", true},
          {"channel_info", QJsonObject{{"CH2", QJsonObject{{"channel_capacity", 7}}},
                                       {"CH3", QJsonObject{{"chn_alarm_out", QJsonArray{"Local->1", "Local->1"}}}}}}}}};
    for (const Refused &refused : refusals) {
        const QJsonObject reply = m_http.post(kConfigSet, refused.data, false);
        QVERIFY2(reply.value("result").toString() == QLatin1String("failed"), refused.why);
    }
    QCOMPARE(m_http.post(kConfigGet, QJsonObject()), held);
    // A grouped channel counts for its group, not on its own.
    QCOMPARE(member(held, "data/channel_info/CH1/channel_switch").toBool(true), false);
    // Channel 5 is counted and in no group, so it is switched on by itself.
    QCOMPARE(member(held, "data/channel_info/CH6/channel_switch").toBool(false), true);
    const QJsonObject shown = control({{"cmd", "occupancy_config"}});
    QCOMPARE(shown.value("config"), held.value("data"));
    QCOMPARE(shown.value("range"), range.value("data"));
    // This total and the sets below count from the start of the process, so they need this to be
    // the first test that sends a Config/Set.
    QCOMPARE(shown.value("refused").toInt(), refusals.size());
    QCOMPARE(shown.value("sets").toInt(), 0);

    // What is sent is held; a new capacity is the counters' capacity.
    const QJsonObject channel{{"channel_capacity", 2}, {"chn_alarm_out", QJsonArray{"Local->2"}}};
    // Only the start time is sent; the end time must keep its 23:59:59, and the check further down
    // shows that a set merges into the entry.
    const QJsonObject group{{"group_capacity", 4}, {"start_time", "08:00:00"}};
    const QJsonObject set{{"adSwitch", true},
                          {"ad_seqTime", 9},
                          {"channel_info", QJsonObject{{"CH2", channel}}},
                          {"group_info", QJsonObject{{"Group1", group}}}};
    QCOMPARE(m_http.post(kConfigSet, set, false).value("result").toString(), QStringLiteral("success"));
    const QJsonObject now = m_http.post(kConfigGet, QJsonObject());
    QCOMPARE(member(now, "data/adSwitch").toBool(), true);
    QCOMPARE(member(now, "data/ad_seqTime").toInt(), 9);
    QCOMPARE(member(now, "data/channel_info/CH2/chn_alarm_out"), QJsonValue(QJsonArray{"Local->2"}));
    QCOMPARE(member(now, "data/channel_info/CH2/chn_buzzer").toString(), QStringLiteral("0"));
    QCOMPARE(member(now, "data/group_info/Group1/end_time").toString(), QStringLiteral("23:59:59"));
    // 3 entries against the new capacities: channel 1 would have 2 - 3 = -1 free and is held at 0,
    // while group 0 has 4 - 3 = 1 free.
    QVERIFY(control({{"cmd", "occupancy_cross"}, {"channel", 1}, {"enter", 3}}).value("ok").toBool());
    const QJsonValue element = member(realTime(), "data/CCScenarioRTInfo/0");
    QCOMPARE(entryWithId(member(element, "Channels"), "ChnId", 1).value("AvailableCnt").toInt(-1), 0);
    QCOMPARE(entryWithId(member(element, "Groups"), "GroupId", 0).value("AvailableCnt").toInt(-1), 1);
    QCOMPARE(control({{"cmd", "occupancy_config"}}).value("last_set"), QJsonValue(set));
    // The data of a Get can be sent back as a Set unchanged. This restores the configuration for
    // the next test and makes the second accepted set.
    QCOMPARE(m_http.post(kConfigSet, held.value("data").toObject(), false).value("result").toString(),
             QStringLiteral("success"));
    QCOMPARE(control({{"cmd", "occupancy_config"}}).value("sets").toInt(), 2);
}

// Groups and switches changed by a Set move the counters; written back as
// read, nothing moves.
void tst_DevsimOccupancy::sceneConfigMovesCounters()
{
    // Kept for the way back: the end of the test writes it and checks that the device then reads
    // the same.
    const QJsonObject held = m_http.post(kConfigGet, QJsonObject());
    // Sends channel entries in one request, so changes that depend on each other can go together.
    // CH4 leaves its group and is switched on at once; switching on a channel still in a group is
    // refused.
    const auto setChannels = [&](const QJsonObject &entries) {
        return m_http.post(kConfigSet, {{"channel_info", entries}}, false).value("result").toString()
            == QLatin1String("success");
    };
    const auto groupChannels = [&](int group) {
        return entryWithId(control({{"cmd", "occupancy"}}).value("groups"), "GroupId", group).value("Channels");
    };
    // Makes one real entry on the channel and tells three outcomes apart: "refused" for a channel
    // that is not counted, an empty text for one counted in no group, otherwise the ids of the
    // groups that counted it. Every accepted call raises the counters by one.
    const auto crossingGroups = [&](int channel) {
        QStringList ids;
        const QJsonObject crossed = control({{"cmd", "occupancy_cross"}, {"channel", channel}, {"enter", 1}});
        if (!crossed.value("ok").toBool())
            return QStringLiteral("refused");
        for (const QJsonValue &group : member(crossed, "report/CCScenarioRTInfo/0/Groups").toArray())
            ids << QString::number(group.toObject().value("GroupId").toInt());
        return ids.join(',');
    };
    // CH8 (not counted) joins the empty group 1; CH4 leaves group 2 and
    // counts on its own; CH6 stops counting.
    QVERIFY(setChannels({{"CH8", QJsonObject{{"channel_group", 1}}},
                         {"CH4", QJsonObject{{"channel_group", -1}, {"channel_switch", true}}},
                         {"CH6", QJsonObject{{"channel_switch", false}}}}));
    // CH8 is channel 7, and the group it joined is the one with id 1. Group 2 keeps only channel
    // 4.
    QCOMPARE(groupChannels(1), QJsonValue(QJsonArray{7}));
    QCOMPARE(groupChannels(2), QJsonValue(QJsonArray{4}));
    QCOMPARE(crossingGroups(7), QStringLiteral("1"));
    QCOMPARE(crossingGroups(3), QString());
    QCOMPARE(crossingGroups(5), QStringLiteral("refused"));
    // Stopped, CH6 keeps its counters listed.
    QCOMPARE(entryWithId(control({{"cmd", "occupancy"}}).value("channels"), "ChnId", 5).value("Counting"),
             QJsonValue(false));
    // The real-time record still lists the stopped channel too; an empty object would mean it was
    // gone.
    QVERIFY(!entryWithId(member(realTime(), "data/CCScenarioRTInfo/0/Channels"), "ChnId", 5).isEmpty());
    // Channel 7 had no capacity in the configuration and gets 100 by default; the one entry made
    // by crossingGroups(7) leaves 99.
    QCOMPARE(entryWithId(member(realTime(), "data/CCScenarioRTInfo/0/Channels"), "ChnId", 7).value("AvailableCnt")
                 .toInt(-1),
             99);
    // A group switched off takes no crossings of its channels.
    QCOMPARE(m_http.post(kConfigSet, {{"group_info", QJsonObject{{"Group1", QJsonObject{{"group_switch", false}}}}}},
                         false)
                 .value("result")
                 .toString(),
             QStringLiteral("success"));
    // Group1 is group 0, to which channel 1 belongs. The crossing itself is accepted, but no group
    // counts it.
    QCOMPARE(crossingGroups(1), QString());

    // Back as it was: CH4 rejoins group 2 in its place, CH8 is no longer counted.
    QCOMPARE(m_http.post(kConfigSet, held.value("data").toObject(), false).value("result").toString(),
             QStringLiteral("success"));
    // Channel 3 is back in front of 4, not added at the end, so leaving and rejoining does not
    // change a group's order.
    QCOMPARE(groupChannels(2), QJsonValue(QJsonArray{3, 4}));
    QCOMPARE(groupChannels(1), QJsonValue(QJsonArray()));
    QCOMPARE(crossingGroups(7), QStringLiteral("refused"));
    QCOMPARE(crossingGroups(1), QStringLiteral("0"));
    QCOMPARE(m_http.post(kConfigGet, QJsonObject()), held);
}

// Starts from an emptied list, sends three known requests and expects exactly those, oldest first.
// Their answers do not matter here.
void tst_DevsimOccupancy::requestsListedInOrder()
{
    control({{"cmd", "ai_requests"}, {"clear", true}});
    realTime();
    m_http.post(kStatistics, {{"ReportType", "Day"}, {"Date", "2024-05-15"}, {"Channels", QJsonArray{0}}}, false);
    m_http.post(kMapGet, {{"GroupId", 2}}, false);
    const QJsonArray requests = control({{"cmd", "ai_requests"}}).value("requests").toArray();
    QStringList paths;
    for (const QJsonValue &request : requests)
        paths << request.toObject().value("path").toString();
    QCOMPARE(paths, (QStringList{kRealTime, kStatistics, kMapGet}));
    // The list shows msgType at the top of its entry although it was sent inside data; other
    // members stay under data.
    QCOMPARE(member(requests, "0/msgType").toString(), QStringLiteral("get_CCScenario_RTData"));
    QCOMPARE(member(requests, "1/data/ReportType").toString(), QStringLiteral("Day"));

    // A body that is no JSON object is answered 400; a scripted answer goes first and is listed all the same.
    QCOMPARE(m_http.postRaw(kRealTime, "[1, 2").status, 400);
    QVERIFY(m_devsim.scriptHttp(kDevice, kRealTime, 200, QJsonObject{{"result", "failed"}}));
    QCOMPARE(realTime().value("result").toString(), QStringLiteral("failed"));
    // Without this the scripted answer would stay in front of the engine and later real-time polls
    // would fail.
    QVERIFY(m_devsim.clearHttpScript(kDevice, kRealTime));
    // The three requests and the scripted one make four; the malformed body is not listed.
    QCOMPARE(control({{"cmd", "ai_requests"}}).value("requests").toArray().size(), 4);
}

void tst_DevsimOccupancy::deviceWithoutOccupancy()
{
    DeviceHttp plain;
    QVERIFY(plain.open(m_devsim, kPlainDevice));
    // post() turns an answer other than 200 into an object with the status, which is where the 404
    // is read from.
    QCOMPARE(plain.post(kRealTime, {{"msgType", "get_CCScenario_RTData"}}).value("status").toInt(), 404);
    // Sent directly, because the helper control() would replace the device with the counting one.
    const QJsonObject refused = m_devsim.control({{"cmd", "occupancy"}, {"device", kPlainDevice}});
    QVERIFY(!refused.value("ok").toBool());
    // Only the counting device says it counts.
    ProtocolClient occupancy;
    QVERIFY(occupancy.connectTo(m_devsim.devicePort(kDevice)));
    // device_info arrives as JSON written inside a string, so it has to be parsed a second time.
    const QJsonObject info = QJsonDocument::fromJson(occupancy.login("admin", kPassword)
                                                         .value("device_info")
                                                         .toString()
                                                         .toUtf8())
                                 .object();
    QCOMPARE(member(info, "data/support_cc_scenario"), QJsonValue(true));
    ProtocolClient other;
    QVERIFY(other.connectTo(m_devsim.devicePort(kPlainDevice)));
    const QJsonObject otherInfo = QJsonDocument::fromJson(other.login("admin", kPassword)
                                                              .value("device_info")
                                                              .toString()
                                                              .toUtf8())
                                      .object();
    // The flag is absent, not false, on a device that does not count.
    QVERIFY(member(otherInfo, "data/support_cc_scenario").isUndefined());
}

// The demo's Warehouse NVR shows something on every part of the occupancy page.
void tst_DevsimOccupancy::demoRecorderCounts()
{
    // Only one of the demo's devices is taken, so a process of its own starts with just that
    // recorder. Its clock is not moved, which is why the dates below come from the real current
    // day.
    QJsonObject demo = DemoConfig::small(320, 160);
    QJsonArray devices;
    for (const QJsonValue &device : demo.value("devices").toArray()) {
        if (device.toObject().value("id") == QLatin1String("nvr16"))
            devices.append(device);
    }
    QCOMPARE(devices.size(), 1);
    DevsimProcess devsim;
    QVERIFY2(devsim.start(QJsonObject{{"devices", devices}}), qPrintable(devsim.errorText()));
    DeviceHttp http;
    QVERIFY(http.open(devsim, "nvr16", "Demo2024!"));
    const QJsonValue element = member(http.post(kRealTime, {{"msgType", "get_CCScenario_RTData"}}),
                                      "data/CCScenarioRTInfo/0");
    QCOMPARE(member(element, "Channels").toArray().size(), 6);
    QCOMPARE(member(element, "Groups").toArray().size(), 3);
    // Yesterday is a whole day of made-up traffic, whenever the test runs.
    const QJsonObject yesterday{{"Channels", QJsonArray{0}}, {"ReportType", "Day"},
                                {"Date", QDate::currentDate().addDays(-1).toString(Qt::ISODate)}};
    // An answer without buckets adds up to 0 and fails the check below, so this also proves that
    // yesterday was answered at all.
    qint64 entered = 0;
    for (const QJsonValue &hour : member(http.post(kStatistics, yesterday, false), "data/Channels/0/Num").toArray())
        entered += hour.toObject().value("EnterCnt").toInt();
    QVERIFY(entered > 0);
    for (int group : {0, 2})
        QVERIFY(!member(http.post(kMapGet, {{"GroupId", group}}, false), "data/MapImage").toString().isEmpty());
    QCOMPARE(member(http.post(kImages, {{"operate", "GetImageList"}}), "data/image_list").toArray().size(), 3);
}

// Runs on a core application, since the pictures are compared as bytes and nothing is shown. The
// moc file has to be included after this because the class with Q_OBJECT is defined in this source
// file, not in a header.
QTEST_GUILESS_MAIN(tst_DevsimOccupancy)
#include "tst_devsimoccupancy.moc"
