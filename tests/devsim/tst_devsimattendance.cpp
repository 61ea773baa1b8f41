// devsim's attendance side of the AI face store, on both routes: sightings
// scripted at exact times and found by the day's search by face group (HTTP)
// or by the enrolled faces themselves (SDK), matched records only, paged by
// index, listed in the order the device is told to keep; and what a scripted
// list that cannot be kept does.
#include "httpconnection.h"
#include "protocolclient.h"
#include "statusrecorder.h"

#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <ktnet/ktnet.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <atomic>
#include <mutex>

namespace {

// The configured account and both logins, the raw protocol one and the library's, share this one
// password.
const char kPassword[] = "Clock2024!";
const char kDevice[] = "attendance";
// This is only a ceiling: the waits end as soon as their condition holds, so a large value costs
// time only when something fails.
const int kWaitMs = TestTimeScale::ms(60000);

// Turns a time of day into the full text form the scripted records and searches take, so
// "08:10:00" becomes the current local date, a space and 08:10:00. The date is read anew at every
// call.
QString today(const char *time)
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time);
}

// Gives the epoch seconds of a wall clock text as if it had been written in UTC: "1970-01-01
// 00:01:00" gives 60 in whatever zone the machine runs. The device's answers are compared with
// this.
qint64 deviceSeconds(const QString &text)
{
    QDateTime at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // setTimeSpec() keeps the digits of date and time and changes only the zone they are read in.
    // A conversion with toUTC() would move them by the machine's offset and break the comparison.
    at.setTimeSpec(Qt::UTC);
    return at.toSecsSinceEpoch();
}

QJsonObject config()
{
    // Staff 11, 12 and Guest 21 enrolled; no generated snapshots, so every
    // matched record is a scripted one. Channels 1 and 2 record 06:00-20:00
    // today and yesterday, channel 3 never.
    const QJsonObject ai{
        {"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Staff"}}, QJsonObject{{"Id", 2}, {"Name", "Guests"}}}},
        {"faces", QJsonArray{QJsonObject{{"Id", 11}, {"GrpId", 1}, {"Name", "Ann"}},
                             QJsonObject{{"Id", 12}, {"GrpId", 1}, {"Name", "Bo"}},
                             QJsonObject{{"Id", 21}, {"GrpId", 2}, {"Name", "Cy"}}}},
        {"sightings", QJsonArray{QJsonObject{{"face", 11}, {"chn", 1}, {"time", "07:00:00"}}}}};
    // The end of the span matters to refusedListChangesNothing(), which scripts a sighting across
    // 20:00:00 and expects it to be refused.
    const QJsonArray recordings{QJsonObject{
        {"days", QJsonArray{0, 1}}, {"channels", QJsonArray{1, 2}},
        {"spans", QJsonArray{QJsonObject{{"begin", "06:00:00"}, {"end", "20:00:00"}, {"type", 1}}}}}};
    // Four channels make channel 3 one that exists without recordings and channel 5 one that does
    // not exist; the refusal rows need both cases.
    return QJsonObject{{"devices", QJsonArray{QJsonObject{{"id", kDevice}, {"name", "Clock NVR"}, {"channels", 4},
                                                          {"ai", ai}, {"recordings", recordings},
                                                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}};
}

// Collects what the parameter channel delivers. The callbacks are static and reach the object
// through the user pointer, while send() polls size() and then picks its answer by position.
// Answers are only ever appended, so a position once valid keeps its meaning.
struct ParamAnswers
{
    std::mutex mutex;
    QByteArrayList answers;
    // The bytes are copied into an own QByteArray, so an answer can be read long after the
    // callback has returned.
    static void onData(const uint8_t *data, uint32_t length, void *user, int32_t)
    {
        auto *self = static_cast<ParamAnswers *>(user);
        const std::lock_guard<std::mutex> guard(self->mutex);
        self->answers.append(QByteArray(reinterpret_cast<const char *>(data), int(length)));
    }
    // The library's word that the channel is open (1): only from then on does
    // it send what it is given. Devsim counts the channel a moment earlier,
    // when it answers the opening.
    static void onStatus(int32_t code, void *user)
    {
        // The flag is only ever raised; a later status with another code leaves it true.
        if (code == 1)
            static_cast<ParamAnswers *>(user)->opened = true;
    }
    // Atomic because onStatus() sets it without taking the mutex that guards the answers.
    std::atomic<bool> opened{false};
    int size()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return answers.size();
    }
    // value() gives an empty array for a position that does not exist, which then parses to an
    // empty object instead of stopping the test.
    QByteArray at(int i)
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return answers.value(i);
    }
};

} // namespace

// The device, both logins and the parameter channel live for the whole run, while init() puts the
// sightings back to the same four before each test and each data row. Tests may therefore change
// the list or its order without disturbing the next one.
class tst_DevsimAttendance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void daySearchFindsTheSightings_data();
    void daySearchFindsTheSightings();
    void newestFirstOrder();
    void refusedListChangesNothing_data();
    void refusedListChangesNothing();
    void enrolledFacesById();
    void pushedFaceCarriesItsTimes();

private:
    QJsonObject send(const QString &route, const QString &msgType, QJsonObject data);
    QJsonObject control(QJsonObject command)
    {
        // The tests leave the device out of their commands, since it is filled in here for every
        // one of them.
        command.insert("device", kDevice);
        return m_devsim.control(command);
    }
    QJsonArray searchDay(const QString &route, QJsonObject filter, int pageSize);

    DevsimProcess m_devsim;
    ProtocolClient m_client;
    HttpConnection m_http;
    QByteArray m_sessionHeaders;
    StatusRecorder m_loginStatuses;
    KTNetHandle m_login = 0;
    KTNetHandle m_paramChannel = 0;
    // The channel is given the address of this member as its user pointer, so the channel has to
    // be stopped before the object goes; cleanupTestCase() does that.
    ParamAnswers m_param;
    int m_msgCounter = 0;
};

// Brings up both routes in order: devsim first, then the protocol login that yields the web
// session, the HTTP connection, the library's login and last the parameter channel, which needs
// that login's handle.
void tst_DevsimAttendance::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    QVERIFY2(m_devsim.start(config()), qPrintable(m_devsim.errorText()));
    QVERIFY(m_client.connectTo(m_devsim.devicePort(kDevice)));
    // The web session is not opened over HTTP: its token and cookie come in the "http" object of
    // the protocol login's answer.
    const QJsonObject http = m_client.login("admin", kPassword).value("http").toObject();
    // Each header line ends in its own CRLF, so the text can be put among a request's headers as
    // it stands.
    m_sessionHeaders = "X-csrftoken: " + http.value("token").toString().toLatin1() + "\r\nCookie: "
        + http.value("cookie").toString().toLatin1() + "\r\n";
    QVERIFY(m_http.open(m_devsim.httpPort(kDevice)));
    m_login = startLoginAndWait(m_devsim.devicePort(kDevice), "admin", kPassword, m_loginStatuses, kWaitMs);
    QVERIFY(m_login != 0);
    // Braces set every field to zero, so the ones not assigned below do not hand the library stray
    // values.
    AlarmSessionRecord request{};
    request.DataCallback = &ParamAnswers::onData;
    request.StatusCallback = &ParamAnswers::onStatus;
    request.User = &m_param;
    m_paramChannel = KTNetStartAlarmParamInfo(m_login, &request);
    QVERIFY(m_paramChannel != 0);
    // Two waits are needed before the first send: devsim must count the channel, and the library
    // must have reported it open.
    QTRY_COMPARE_WITH_TIMEOUT(control({{"cmd", "face_param_log"}}).value("param_channels").toInt(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_param.opened, kWaitMs);
}

void tst_DevsimAttendance::cleanupTestCase()
{
    // A handle is still 0 when initTestCase() stopped early, hence the checks. The channel is
    // stopped before the login it was opened on, and the library is released last.
    if (m_paramChannel)
        KTNetStopAlarmParamInfo(&m_paramChannel);
    if (m_login)
        KTNetConnectionStop(&m_login);
    KTNetRelease();
}

void tst_DevsimAttendance::init()
{
    // Yesterday evening, today's morning twice, a guest at noon: scripted
    // newest first on purpose, the device lists them by time.
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd "));
    // Channels are counted from 1 here, while the records found later count them from 0. The third
    // record gives a time without a date and is expected today; the one from yesterday must stay
    // out of every search for today.
    const QJsonObject reply = control(
        {{"cmd", "ai_sightings"},
         {"clear", true},
         {"order", "oldest_first"},
         {"records", QJsonArray{QJsonObject{{"face", 21}, {"chn", 2}, {"time", today("12:00:00")}},
                                QJsonObject{{"face", 12}, {"chn", 2}, {"time", today("08:10:00")}, {"seconds", 30}},
                                QJsonObject{{"face", 11}, {"chn", 1}, {"time", "08:01:05"}},
                                QJsonObject{{"face", 11}, {"chn", 1}, {"time", yesterday + "18:00:00"}}}}});
    QVERIFY2(reply.value("ok").toBool(), qPrintable(QJsonDocument(reply).toJson()));
    // Exactly four shows that the clear worked: with the configured 07:00 sighting still there it
    // would be five, and after an earlier test even more.
    QCOMPARE(reply.value("held").toInt(), 4);
}

// Sends one request by the chosen route and returns the "data" object of its answer. A failure on
// either route gives an empty object, so callers see missing values rather than an error.
QJsonObject tst_DevsimAttendance::send(const QString &route, const QString &msgType, QJsonObject data)
{
    // Only the HTTP route needs a path; on the SDK route the message type in the envelope says
    // what is asked. A new message type has to be added here before it can go over HTTP.
    static const QMap<QString, QByteArray> paths{{"AI_searchSnapedFaces", "/API/AI/SnapedFaces/Search"},
                                                 {"AI_getSnapedFaces", "/API/AI/SnapedFaces/GetByIndex"},
                                                 {"AI_getSnapedFacesById", "/API/AI/SnapedFaces/GetById"},
                                                 {"AI_getAddedFacesId", "/API/AI/AddedFaces/GetId"},
                                                 {"AI_getAddedFacesById", "/API/AI/AddedFaces/GetById"}};
    data.insert("MsgId", QStringLiteral("Attendance_%1_Zelvo").arg(++m_msgCounter));
    const QJsonObject envelope{{"msgType", msgType}, {"data", data}};
    // The SDK record below points into this array without owning it, so it has to stay alive and
    // unchanged through the send.
    const QByteArray text = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    if (route == QLatin1String("http")) {
        const HttpConnection::Reply reply = m_http.post(paths.value(msgType), text, m_sessionHeaders, kWaitMs);
        return reply.status == 200 ? reply.json().value("data").toObject() : QJsonObject();
    }
    // The number of answers held so far is also the position of the next one: with three held,
    // this request's answer is read at 3. That holds because requests go out one at a time, each
    // waiting for its answer.
    const int before = m_param.size();
    AlarmParamMessageRecord record{};
    record.Json = text.constData();
    record.Length = quint32(text.size());
    if (KTNetSendAlarmParamJson(m_paramChannel, &record) != 0
        || !QTest::qWaitFor([&] { return m_param.size() > before; }, kWaitMs))
        return {};
    return QJsonDocument::fromJson(m_param.at(before)).object().value("data").toObject();
}

// Runs one search over today and fetches all its records page by page. The page requests carry no
// filter, so they depend on the search made just before by the same route; no other search may
// come between.
QJsonArray tst_DevsimAttendance::searchDay(const QString &route, QJsonObject filter, int pageSize)
{
    // The day, channels and engine are set here, so a caller's filter only says whose sightings it
    // wants.
    filter.insert("StartTime", today("00:00:00"));
    filter.insert("EndTime", today("23:59:59"));
    filter.insert("Chn", QJsonArray{0, 1, 2, 3});
    filter.insert("Engine", 0);
    // A failed search has no Count and reads as -1, so the loop does not run and the list stays
    // empty.
    const int count = send(route, "AI_searchSnapedFaces", filter).value("Count").toInt(-1);
    QJsonArray records;
    // StartIndex counts records, not pages: three records with a page size of 2 are asked for at 0
    // and at 2, and the second page holds one.
    for (int start = 0; start < count; start += pageSize) {
        const QJsonObject page = send(route, "AI_getSnapedFaces",
                                      {{"Engine", 0}, {"MatchedFaces", 1}, {"StartIndex", start}, {"Count", pageSize},
                                       {"SimpleInfo", 0}, {"WithFaceImage", 0}, {"WithBackgroud", 0},
                                       {"WithFeature", 0}});
        for (const QJsonValue &record : page.value("SnapedFaceInfo").toArray())
            records.append(record);
        // An empty page, or a failed request whose Count reads as 0, ends the paging even if the
        // announced total was not reached.
        if (page.value("Count").toInt() == 0)
            break;
    }
    return records;
}

// The faces column is the expected result in its expected order, oldest first, and not just a set
// of ids.
void tst_DevsimAttendance::daySearchFindsTheSightings_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QJsonObject>("filter");
    QTest::addColumn<QList<int>>("faces");

    // The configured 07:00 sighting went with the clear of init().
    QTest::newRow("http, Staff") << "http" << QJsonObject{{"AlarmGroup", QJsonArray{1}}, {"count", 0}}
                                 << QList<int>{11, 12};
    // Three records against the test's page size of 2 make this the row that needs a second page.
    QTest::newRow("http, both groups") << "http" << QJsonObject{{"AlarmGroup", QJsonArray{1, 2}}, {"count", 0}}
                                       << QList<int>{11, 12, 21};
    // A search by faces states in "count" how many FaceInfo entries it carries, here 2; the group
    // searches leave it at 0.
    QTest::newRow("sdk, two faces by id")
        << "sdk" << QJsonObject{{"FaceInfo", QJsonArray{QJsonObject{{"Id", 12}}, QJsonObject{{"Id", 21}}}}, {"count", 2}}
        << QList<int>{12, 21};
    QTest::newRow("sdk, a face with no sighting")
        << "sdk" << QJsonObject{{"FaceInfo", QJsonArray{QJsonObject{{"Id", 99}}}}, {"count", 1}} << QList<int>();
}

void tst_DevsimAttendance::daySearchFindsTheSightings()
{
    QFETCH(QString, route);
    QFETCH(QJsonObject, filter);
    QFETCH(QList<int>, faces);
    const QJsonArray records = searchDay(route, filter, 2);
    QList<int> found;
    for (const QJsonValue &value : records) {
        const QJsonObject record = value.toObject();
        found << record.value("MatchedFaceId").toInt();
        // Presence is checked apart from the values, because a missing key would read as 0 and
        // pass for face 11, whose channel is 0.
        for (const char *key : {"StartTime", "EndTime", "Chn", "UUId", "SnapId"})
            QVERIFY2(record.contains(QLatin1String(key)), key);
        const int face = record.value("MatchedFaceId").toInt();
        // JSON numbers are held as doubles, which represent epoch seconds exactly, so the cast
        // loses nothing.
        const qint64 start = qint64(record.value("StartTime").toDouble());
        // Exact times of the device's wall clock read as UTC.
        const qint64 expected = deviceSeconds(today(face == 11 ? "08:01:05" : face == 12 ? "08:10:00" : "12:00:00"));
        QCOMPARE(start, expected);
        // Face 12 was scripted with 30 seconds. The others were scripted without a length and are
        // expected to last 2.
        QCOMPARE(qint64(record.value("EndTime").toDouble()) - start, face == 12 ? 30 : 2);
        // Scripted channel 1 comes back as 0 and channel 2 as 1.
        QCOMPARE(record.value("Chn").toInt(), face == 11 ? 0 : 1);
    }
    QCOMPARE(found, faces);
}

void tst_DevsimAttendance::newestFirstOrder()
{
    // Without "clear" or "records" the command changes only the order; the four sightings stay.
    QVERIFY(control({{"cmd", "ai_sightings"}, {"order", "newest_first"}}).value("ok").toBool());
    const QJsonArray newest = searchDay("http", {{"AlarmGroup", QJsonArray{1, 2}}}, 50);
    QList<int> order;
    for (const QJsonValue &record : newest)
        order << record.toObject().value("MatchedFaceId").toInt();
    // By time that is 12:00:00, 08:10:00 and 08:01:05, the exact reverse of the default listing.
    QCOMPARE(order, (QList<int>{21, 12, 11}));
    // The order is turned back and searched by the other route, which shows that the setting holds
    // for both.
    QVERIFY(control({{"cmd", "ai_sightings"}, {"order", "oldest_first"}}).value("ok").toBool());
    order.clear();
    for (const QJsonValue &record : searchDay("sdk", {{"FaceInfo", QJsonArray{QJsonObject{{"Id", 11}},
                                                                              QJsonObject{{"Id", 21}}}},
                                                      {"count", 2}},
                                              50))
        order << record.toObject().value("MatchedFaceId").toInt();
    QCOMPARE(order, (QList<int>{11, 21}));
}

// Each reason is only a part of the error text, enough to tell that the refusal came from the
// intended check.
void tst_DevsimAttendance::refusedListChangesNothing_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("reason");
    QTest::newRow("face not enrolled") << QJsonObject{{"face", 99}, {"time", today("09:00:00")}} << "not enrolled";
    QTest::newRow("channel never recorded") << QJsonObject{{"face", 11}, {"chn", 3}, {"time", today("09:00:00")}}
                                            << "did not record";
    // The sighting would run from 19:59:50 to 20:00:10, ten seconds past the end of the recorded
    // span, although its start lies inside.
    QTest::newRow("runs past the recording")
        << QJsonObject{{"face", 11}, {"time", today("19:59:50")}, {"seconds", 20}} << "did not record";
    QTest::newRow("time that does not read") << QJsonObject{{"face", 11}, {"time", "nine"}} << "does not read";
    QTest::newRow("channel beyond the device") << QJsonObject{{"face", 11}, {"chn", 5}, {"time", "09:00:00"}}
                                               << "\"chn\"";
}

void tst_DevsimAttendance::refusedListChangesNothing()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, reason);
    // The sound record comes first so that a list applied step by step would show: a clear alone
    // would leave 0 held, clear and first record 1, and the first record without the clear 5.
    const QJsonObject reply = control(
        {{"cmd", "ai_sightings"},
         {"clear", true},
         {"records", QJsonArray{QJsonObject{{"face", 12}, {"time", today("09:30:00")}}, record}}});
    QVERIFY(!reply.value("ok").toBool());
    QVERIFY2(reply.value("error").toString().contains(reason), qPrintable(reply.value("error").toString()));
    // Neither the clear nor the sound first record took place.
    QCOMPARE(control({{"cmd", "ai_sightings"}}).value("held").toInt(), 4);
}

void tst_DevsimAttendance::enrolledFacesById()
{
    for (const QString route : {"http", "sdk"}) {
        const QJsonObject ids = send(route, "AI_getAddedFacesId", {{"GrpId", 1}});
        // Guest 21 belongs to group 2 and must not appear.
        QCOMPARE(ids.value("FaceIds").toArray(), (QJsonArray{11, 12}));
        // The ids are asked in reverse on purpose: Bo, face 12, has to come first, so the answer
        // follows the request and not the order of enrolment.
        const QJsonObject full =
            send(route, "AI_getAddedFacesById", {{"FacesId", QJsonArray{12, 11}}, {"WithImage", 1}, {"WithFeature", 1}});
        const QJsonArray faces = full.value("FaceInfo").toArray();
        QCOMPARE(faces.size(), 2);
        QCOMPARE(faces.at(0).toObject().value("Name").toString(), QStringLiteral("Bo"));
        for (const char *key : {"Image1", "Feature", "FtVersion"})
            QVERIFY2(faces.at(1).toObject().contains(QLatin1String(key)), key);
        const QJsonObject simple = send(route, "AI_getAddedFacesById", {{"FacesId", QJsonArray{11}}, {"SimpleInfo", 1}});
        QVERIFY(!simple.value("FaceInfo").toArray().at(0).toObject().contains("Image1"));
    }
}

// A pushed report answers the control command with the records it sent and also joins the day's
// sightings. The clear in init() removes it again before another test.
void tst_DevsimAttendance::pushedFaceCarriesItsTimes()
{
    const QJsonObject sent = control({{"cmd", "face_report"}, {"store", QJsonObject{{"channel", 2}, {"faces", QJsonArray{21}}}}});
    const QJsonObject record = sent.value("faces").toArray().at(0).toObject();
    QVERIFY(record.contains("StartTime"));
    // The same 2 seconds as a scripted sighting without a length.
    QCOMPARE(qint64(record.value("EndTime").toDouble()) - qint64(record.value("StartTime").toDouble()), 2);
    QCOMPARE(record.value("MatchedFaceId").toInt(), 21);
    // The pushed sighting is found by the next search of the day, beside the
    // scripted one.
    const QJsonArray records = searchDay("sdk", {{"FaceInfo", QJsonArray{QJsonObject{{"Id", 21}}}}, {"count", 1}}, 50);
    // One is the scripted guest at noon, the other the push just made.
    QCOMPARE(records.size(), 2);
}

QTEST_GUILESS_MAIN(tst_DevsimAttendance)
#include "tst_devsimattendance.moc"
