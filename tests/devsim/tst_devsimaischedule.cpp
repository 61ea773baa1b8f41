// devsim's weekly AI schedule over HTTP ("/API/Schedules/AI/Range", "/Get",
// "/Set"): the kinds the device is configured with, in its order, 7 days of
// 48 half hours per kind and channel, a Set checked whole and stored all or
// nothing, a channel the device could not read, and the `ai_schedule`
// control command.
#include "httpconnection.h"
#include "protocolclient.h"

#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Used both for the configured "admin" user and for the login in ScheduleHttp::open(), so the two
// can't drift apart.
const char kSchedulePassword[] = "Sched2024!";
const char kConfiguredDevice[] = "pvdcc"; // kinds "pvd" and "cc", CH2 unreadable
const char kDefaultDevice[] = "plain";    // the default kinds
const int kScheduleWaitMs = TestTimeScale::ms(20000);

// Both devices share one users list, so ScheduleHttp::open() can log in to either with the same
// credentials and needs just the device id.
QJsonObject scheduleConfig()
{
    const QJsonArray users{DevsimProcess::user("admin", kSchedulePassword)};
    // "refused" maps a channel to the reason the device gives for it. rangeAndGet() expects that
    // text back word for word in the Get answer, so change both together.
    const QJsonObject configured{
        {"schedule", QJsonObject{{"kinds", QJsonArray{"pvd", "cc"}}, {"refused", QJsonObject{{"CH2", "No licence"}}}}}};
    return QJsonObject{{"devices",
                        QJsonArray{QJsonObject{{"id", kConfiguredDevice},
                                               {"name", "Schedule NVR"},
                                               {"channels", 3},
                                               {"ai_setup", configured},
                                               {"users", users}},
                                   QJsonObject{{"id", kDefaultDevice}, {"name", "Plain NVR"}, {"channels", 1},
                                               {"users", users}}}}};
}

// Walks a '/'-separated path: a step that parses as a number indexes an array, any other looks up
// an object key. "0/schedule_type" on a category list takes element 0, then its "schedule_type". A
// step that isn't there yields an undefined value rather than a crash, which then reads as "", 0
// or an empty array, so a wrong path shows up as a failed comparison.
QJsonValue member(const QJsonValue &value, const QString &path)
{
    QJsonValue current = value;
    for (const QString &step : path.split('/', Qt::SkipEmptyParts)) {
        bool index = false;
        const int i = step.toInt(&index);
        current = index ? current.toArray().at(i) : current.toObject().value(step);
    }
    return current;
}

const QJsonObject kEmptyRequest{{"version", "1.0"}, {"data", QJsonObject()}};

QJsonObject scheduleSet(const QJsonObject &channels)
{
    return QJsonObject{{"version", "1.0"}, {"data", QJsonObject{{"channel_info", channels}}}};
}

// A week with the half hours [first, end) of one day set, the rest 0.
QJsonArray week(int day = -1, int first = 0, int end = 0)
{
    // The default day of -1 matches no d, so week() is seven days of zeros. week(1, 16, 24) sets
    // slots 16 to 23 of day 1, eight half hours; slot 24 stays 0.
    QJsonArray days;
    for (int d = 0; d < 7; ++d) {
        QJsonArray time;
        for (int slot = 0; slot < 48; ++slot)
            time.append(d == day && slot >= first && slot < end ? 1 : 0);
        // The texts run from D0 to D6. setStoresWhatItSends() looks for "D3" afterwards to see
        // that the device kept the text it was sent.
        days.append(QJsonObject{{"day", QStringLiteral("D%1").arg(d)}, {"time", time}});
    }
    return days;
}

// Has the same shape as one element of "category" in a Get answer, so a stored entry can be
// compared with it directly.
QJsonObject entry(const QString &kind, const QJsonArray &days = week())
{
    return QJsonObject{{"schedule_type", kind}, {"week", days}};
}

QString schedulePath(const char *operation)
{
    return QStringLiteral("/API/Schedules/AI/%1").arg(QLatin1String(operation));
}

// A logged-in session with one device: open() must succeed before post() is used, because it fills
// the headers that every post sends.
struct ScheduleHttp
{
    ProtocolClient client;
    HttpConnection http;
    QByteArray headers;

    bool open(DevsimProcess &devsim, const char *id)
    {
        if (!client.connectTo(devsim.devicePort(id)))
            return false;
        // The login over the protocol connection also hands out the token and cookie for HTTP, so
        // it has to come before the first request.
        const QJsonObject session = client.login("admin", kSchedulePassword).value("http").toObject();
        // Both header lines carry their own "\r\n", as they are passed on as ready-made header
        // text.
        headers = "X-csrftoken: " + session.value("token").toString().toLatin1()
            + "\r\nCookie: " + session.value("cookie").toString().toLatin1() + "\r\n";
        return http.open(devsim.httpPort(id));
    }
    QJsonObject post(const QString &path, const QJsonObject &body)
    {
        const HttpConnection::Reply reply = http.post(path.toLatin1() + "?t=1",
                                                      QJsonDocument(body).toJson(QJsonDocument::Compact), headers,
                                                      kScheduleWaitMs);
        // Any status but 200 becomes an object holding just that status, e.g. {"status": 404}. It
        // has no "result", so it matches neither "success" nor "failed" in the tests.
        return reply.status == 200 ? reply.json() : QJsonObject{{"status", reply.status}};
    }
};

} // namespace

// Qt Test runs the slots in the order they are declared, against one devsim process and one HTTP
// session. What a Set stores stays for the tests after it, so they compare with a state read
// beforehand instead of a fixed one.
class tst_DevsimAiSchedule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rangeAndGet();
    void defaultKinds();
    void setStoresWhatItSends();
    void setValidation_data();
    void setValidation();
    void listedAndScripted();

private:
    // The command is taken by value, so adding the device leaves the caller's object alone.
    QJsonObject control(QJsonObject command, const char *device = kConfiguredDevice)
    {
        command.insert("device", device);
        return m_devsim.control(command);
    }
    // The configured device's state as devsim itself holds it, read past the HTTP API: "schedule",
    // the "armed" runs and the "sets" counter.
    QJsonObject held() { return control({{"cmd", "ai_schedule"}}); }

    DevsimProcess m_devsim;
    ScheduleHttp m_device;
};

void tst_DevsimAiSchedule::initTestCase()
{
    // The ports come from the running process, so it must start before the session opens. A
    // failure here keeps the other tests from running.
    QVERIFY2(m_devsim.start(scheduleConfig()), qPrintable(m_devsim.errorText()));
    QVERIFY(m_device.open(m_devsim, kConfiguredDevice));
}

void tst_DevsimAiSchedule::rangeAndGet()
{
    const QJsonObject range = m_device.post(schedulePath("Range"), kEmptyRequest);
    QCOMPARE(range.value("result").toString(), QStringLiteral("success"));
    // CH2 is listed in the range although its schedule can't be read; the refusal appears in Get.
    const QJsonObject channels = member(range, "data/channel_info/items").toObject();
    QCOMPARE(channels.keys(), QStringList({"CH1", "CH2", "CH3"}));
    // Array comparison is ordered, so this also checks that the kinds keep their configured order.
    QCOMPARE(member(channels, "CH1/items/category/items/0/schedule_type/items"), QJsonValue(QJsonArray{"pvd", "cc"}));
    QCOMPARE(member(channels, "CH3/items/category/items/0/week/items/time/size").toInt(), 48);

    const QJsonObject get = m_device.post(schedulePath("Get"), kEmptyRequest);
    QCOMPARE(get.value("result").toString(), QStringLiteral("success"));
    // Compares the whole object: an unreadable channel carries its reason and no "category".
    QCOMPARE(member(get, "data/channel_info/CH2"), QJsonValue(QJsonObject{{"reason", "No licence"}}));
    const QJsonArray category = member(get, "data/channel_info/CH1/category").toArray();
    QCOMPARE(category.size(), 2);
    QCOMPARE(member(category, "0/schedule_type").toString(), QStringLiteral("pvd"));
    QCOMPARE(member(category, "1/schedule_type").toString(), QStringLiteral("cc"));
    const QJsonArray days = member(category, "1/week").toArray();
    QCOMPARE(days.size(), 7);
    for (const QJsonValue &day : days) {
        QVERIFY(!day.toObject().value("day").toString().isEmpty());
        QCOMPARE(day.toObject().value("time").toArray().size(), 48);
    }
    // Ties the two views together: what Get sends for CH3 must equal what the control command
    // reports.
    QCOMPARE(member(get, "data/channel_info/CH3"), QJsonValue(held().value("schedule").toObject().value("CH3")));
}

void tst_DevsimAiSchedule::defaultKinds()
{
    // A second session is needed because ports, token and cookie belong to one device.
    ScheduleHttp plain;
    QVERIFY(plain.open(m_devsim, kDefaultDevice));
    const QJsonObject range = plain.post(schedulePath("Range"), kEmptyRequest);
    QCOMPARE(member(range, "data/channel_info/items/CH1/items/category/items/0/schedule_type/items"),
             QJsonValue(QJsonArray{"fd", "pvd", "pld_lcd", "cc"}));
    const QJsonObject state = control({{"cmd", "ai_schedule"}}, kDefaultDevice);
    QCOMPARE(state.value("kinds"), QJsonValue(QJsonArray{"fd", "pvd", "pld_lcd", "cc"}));
    // A new recorder's schedule is armed all week.
    QCOMPARE(member(state, "armed/CH1/fd/0"), QJsonValue(QJsonArray{0, 0, 48}));
    // An armed run is [day, first, end) in half hours, so a full day 0 is [0, 0, 48] and a full
    // week makes seven runs, one a day.
    QCOMPARE(member(state, "armed/CH1/cc").toArray().size(), 7);
}

// A Set replaces the kinds it sends on the channels it names, day texts
// included; the other kinds and channels keep theirs.
void tst_DevsimAiSchedule::setStoresWhatItSends()
{
    const QJsonObject before = held();
    const int sets = before.value("sets").toInt();
    const QJsonObject answer = m_device.post(
            schedulePath("Set"), scheduleSet({{"CH1", QJsonObject{{"category", QJsonArray{entry("cc", week(1, 16, 24))}}}}}));
    QCOMPARE(answer, (QJsonObject{{"result", "success"}, {"data", QJsonObject()}}));
    const QJsonObject after = held();
    QCOMPARE(after.value("sets").toInt(), sets + 1);
    // The single run has the same numbers as week(1, 16, 24), its end exclusive too. The
    // QJsonValue wrapper keeps the nesting explicit, since braces round a bare QJsonArray could be
    // read as a copy of it.
    QCOMPARE(member(after, "armed/CH1/cc"), QJsonValue(QJsonArray{QJsonValue(QJsonArray{1, 16, 24})}));
    QCOMPARE(member(after, "armed/CH1/pvd"), member(before, "armed/CH1/pvd"));
    QCOMPARE(member(after, "schedule/CH3"), member(before, "schedule/CH3"));
    // "cc" is still at index 1, its configured place, though the Set sent it alone.
    QCOMPARE(member(m_device.post(schedulePath("Get"), kEmptyRequest), "data/channel_info/CH1/category/1"),
             QJsonValue(entry("cc", week(1, 16, 24))));
    QCOMPARE(member(after, "schedule/CH1/category/1/week/3/day").toString(), QStringLiteral("D3"));
}

void tst_DevsimAiSchedule::setValidation_data()
{
    QTest::addColumn<QJsonObject>("channels"); // "channel_info" of the Set
    QTest::addColumn<bool>("taken");

    auto one = [](const QJsonObject &scheduleEntry) {
        return QJsonObject{{"CH1", QJsonObject{{"category", QJsonArray{scheduleEntry}}}}};
    };
    // Each broken week below starts from a valid one and gets a single defect, so a refusal can be
    // put down to it. JSON elements are read out as copies, hence the changed day is written back
    // into its week.
    QJsonArray shortDay = week();
    QJsonObject monday = shortDay.at(1).toObject();
    QJsonArray forty;
    for (int i = 0; i < 40; ++i)
        forty.append(0);
    monday.insert("time", forty);
    shortDay[1] = monday;
    QJsonArray twoDay = week();
    QJsonObject tuesday = twoDay.at(2).toObject();
    QJsonArray time = tuesday.value("time").toArray();
    // The day keeps its 48 entries; just the value is out of range.
    time[5] = 2;
    tuesday.insert("time", time);
    twoDay[2] = tuesday;
    QJsonArray noDayText = week();
    noDayText[0] = QJsonObject{{"time", week().at(0).toObject().value("time")}};
    QJsonArray sixDays = week();
    sixDays.removeLast();

    QTest::newRow("both kinds, two channels")
        << QJsonObject{{"CH1", QJsonObject{{"category", QJsonArray{entry("pvd"), entry("cc")}}}},
                       {"CH3", QJsonObject{{"category", QJsonArray{entry("cc", week(6, 0, 48))}}}}}
        << true;
    // An empty list is a valid Set, and it still raises "sets" by one.
    QTest::newRow("no kind at all") << QJsonObject{{"CH1", QJsonObject{{"category", QJsonArray()}}}} << true;
    // "fd" is one of the default kinds, but this device is configured with "pvd" and "cc".
    QTest::newRow("a kind not offered") << one(entry("fd")) << false;
    QTest::newRow("a kind twice")
        << QJsonObject{{"CH1", QJsonObject{{"category", QJsonArray{entry("cc"), entry("cc")}}}}} << false;
    QTest::newRow("six days") << one(entry("cc", sixDays)) << false;
    QTest::newRow("a day of 40 half hours") << one(entry("cc", shortDay)) << false;
    QTest::newRow("a half hour of 2") << one(entry("cc", twoDay)) << false;
    QTest::newRow("a day without its text") << one(entry("cc", noDayText)) << false;
    QTest::newRow("no category") << QJsonObject{{"CH1", QJsonObject{{"week", week()}}}} << false;
    // The same empty "category" is accepted for CH1 above, so the channel itself is the cause of
    // the refusal.
    QTest::newRow("the channel the device could not read") << QJsonObject{{"CH2", QJsonObject{{"category", QJsonArray{}}}}}
                                                           << false;
    QTest::newRow("a channel not offered") << QJsonObject{{"CH4", QJsonObject{{"category", QJsonArray{}}}}} << false;
    QTest::newRow("a sound channel beside an unsound one")
        << QJsonObject{{"CH1", QJsonObject{{"category", QJsonArray{entry("pvd", week(0, 0, 1))}}}},
                       {"CH3", QJsonObject{{"category", QJsonArray{entry("qd")}}}}}
        << false;
}

// An unsound Set is refused with its reason and stores nothing, not even
// the sound channel beside it.
void tst_DevsimAiSchedule::setValidation()
{
    QFETCH(QJsonObject, channels);
    QFETCH(bool, taken);
    // Read anew for each row, as accepted rows change the schedule and the counter for the next.
    const QJsonObject before = held();
    const QJsonObject answer = m_device.post(schedulePath("Set"), scheduleSet(channels));
    QCOMPARE(answer.value("result").toString(), taken ? QStringLiteral("success") : QStringLiteral("failed"));
    const QJsonObject after = held();
    if (taken) {
        QCOMPARE(after.value("sets").toInt(), before.value("sets").toInt() + 1);
        return;
    }
    QVERIFY(!member(answer, "data/reason").toString().isEmpty());
    QCOMPARE(after.value("schedule"), before.value("schedule"));
    QCOMPARE(after.value("sets"), before.value("sets"));
}

void tst_DevsimAiSchedule::listedAndScripted()
{
    // Empties the list of recorded requests, so the count of 2 below covers just the Range and Get
    // that follow.
    control({{"cmd", "ai_requests"}, {"clear", true}});
    m_device.post(schedulePath("Range"), kEmptyRequest);
    m_device.post(schedulePath("Get"), kEmptyRequest);
    const QJsonArray requests = control({{"cmd", "ai_requests"}}).value("requests").toArray();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(member(requests, "0/msgType").toString(), QStringLiteral("AI_scheduleRange"));
    // The recorded path comes without the "?t=1" that post() appends.
    QCOMPARE(member(requests, "1/path").toString(), schedulePath("Get"));

    // A refusal scripted by path answers the next Set, which stores nothing.
    const QJsonObject before = held();
    // The path must be the one the Set is posted to; schedulePath() builds both.
    QVERIFY(control({{"cmd", "ai_fail"}, {"path", schedulePath("Set")}, {"result", "failed"}}).value("ok").toBool());
    // setValidation() has this same kind of entry accepted, so the failure comes from the script
    // and not from the content.
    const QJsonObject refused = m_device.post(
            schedulePath("Set"), scheduleSet({{"CH1", QJsonObject{{"category", QJsonArray{entry("cc")}}}}}));
    QCOMPARE(refused.value("result").toString(), QStringLiteral("failed"));
    QCOMPARE(held().value("schedule"), before.value("schedule"));
}

// The .moc include after it is needed because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(tst_DevsimAiSchedule)
#include "tst_devsimaischedule.moc"
