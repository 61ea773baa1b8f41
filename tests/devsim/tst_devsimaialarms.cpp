// devsim's AI alarm settings over HTTP: the linkage settings of the nine AI
// functions (Range, Get, Set merged all or nothing), a channel the device
// refuses, the face attendance rule, scripted failures (`ai_fail`,
// `script_http`), and the alarm keys of face groups kept as sent.
#include "httpconnection.h"
#include "protocolclient.h"

#include "support/democonfig.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Both initTestCase(), which logs in with it, and alarmConfig(), which creates the admin user,
// read this constant, so the two always agree.
const char kAlarmPassword[] = "Alarms2024!";
const char kAlarmDevice[] = "ala";
const char kDemoAlarmDevice[] = "nvr16"; // the demo's AI recorder, as demo.json has it
// Every HTTP post in this file waits this long at most: 20000 ms, as adjusted by TestTimeScale.
const int kAlarmWaitMs = TestTimeScale::ms(20000);

// Path prefixes of the linkage functions, by the name devsim's store uses.
const QList<QPair<QString, QString>> &alarmFunctions()
{
    // The list is built on the first call and lives to the end of the program, so the returned
    // reference stays valid. The first text of a pair is also a step in the paths looked up in
    // store(), as in "alarm/PVD/channels/CH2". The second ends in a slash, so that "Range", "Get"
    // or "Set" can be appended directly.
    static const QList<QPair<QString, QString>> functions{
        {"AttributeDetect", "/API/AI/Alarm/AttributeDetect/"},
        {"PVD", "/API/AI/Setup/PVD/"},
        {"PID", "/API/AI/Setup/PID/"},
        {"LCD", "/API/AI/Setup/LCD/"},
        {"CrossCount", "/API/AI/Setup/CrossCount/"},
        {"CD", "/API/AI/Setup/CD/"},
        {"QD", "/API/AI/Setup/QD/"},
        {"LPD", "/API/AI/Setup/LPD/"},
        {"RSD", "/API/AI/Setup/RSD/"}};
    return functions;
}

// Builds the configuration for two devices in one devsim process: a small four-channel recorder
// with settings made up for these tests, and the demo's AI recorder copied from DemoConfig. Many
// expected values further down are taken from here, so a change in this function usually needs one
// in the tests too.
QJsonObject alarmConfig()
{
    // Neither group has alarm keys here; groupsCarryAlarmKeys() counts on that to see what the
    // device fills in. The order matters as well: the tests address Staff as index 0 and Visitors
    // as index 1.
    const QJsonArray groups{
        QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}, {"CanDel", 0}, {"Enabled", 1}},
        // A group whose flag the device reports as a bool takes it back so.
        QJsonObject{{"Id", 2}, {"Name", "Visitors"}, {"Policy", 1}, {"CanDel", 1}, {"Enabled", true}}};
    // PVD gets one value of its own (CH1, 90 s) and one refused channel (CH4), while PID is cut
    // down to two channels and three settings. The other linkage functions are not named, so they
    // show the device's own values.
    const QJsonObject alarm{
        {"PVD", QJsonObject{{"values", QJsonObject{{"CH1", QJsonObject{{"buzzer", "90"}}}}},
                            {"refused", QJsonObject{{"CH4", "No licence"}}}}},
        {"PID", QJsonObject{{"channels", QJsonArray{1, 2}},
                            {"settings", QJsonArray{"buzzer", "record_enable", "record_channel"}},
                            {"items", QJsonObject{{"buzzer", QJsonArray{"0", "45"}}}},
                            // A key the Range does not describe, and one the Get leaves out.
                            {"values", QJsonObject{{"CH2", QJsonObject{{"alarm_type", "NO Mask"},
                                                                       {"record_enable", QJsonValue()}}}}},
                            // Channels the function does not offer are passed over.
                            {"refused", QJsonObject{{"CH3", "Not offered"}}}}},
        {"FDAttendance", QJsonObject{{"items", QJsonObject{{"group", QJsonArray{"1", "2", "3"}}}},
                                     {"values", QJsonObject{{"mode", "Week"}, {"mode_week", "Wed."}}}}}};
    // The "Channel" of an IP camera counts from 0 while the output names count from 1: Channel 2
    // with one output is offered as "CH3->1".
    const QJsonObject ai{
        {"groups", groups},
        {"alarm_out", QJsonObject{{"Local", QJsonArray{"Local->1", "Local->2"}},
                                  {"Ipc", QJsonArray{QJsonObject{{"Channel", 2}, {"AlarmOutCnt", 1}}}}}},
        {"alarm", alarm}};
    const QJsonArray users{DevsimProcess::user("admin", kAlarmPassword)};
    QJsonArray devices{QJsonObject{{"id", kAlarmDevice},
                                   {"name", "Alarm NVR"},
                                   {"channels", 4},
                                   {"alarm_outputs", 2},
                                   {"ai", ai},
                                   {"users", users}}};
    // Only the AI recorder is taken over from the demo; its other devices play no part in these
    // tests.
    for (const QJsonValue &value : DemoConfig::small(320, 160).value("devices").toArray()) {
        QJsonObject device = value.toObject();
        if (device.value("id").toString() != QLatin1String(kDemoAlarmDevice))
            continue;
        // The demo's port numbers are dropped, and the tests ask devsim for the ports in use
        // through devicePort() and httpPort().
        for (const char *key : {"port", "http_port"})
            device.remove(key);
        devices.append(device);
    }
    return QJsonObject{{"devices", devices}};
}

// Walks a slash-separated path through nested JSON. A step that reads as a number indexes an
// array, any other step names an object key: "data/Group/0/PolicyConfigs" takes key, key, element
// 0, key. A missing key, an index out of range or a value of the wrong kind gives an undefined
// value, and the steps after it stay undefined, so a wrong path does not crash. An object key made
// of digits cannot be reached this way.
QJsonValue alarmMember(const QJsonValue &value, const QString &path)
{
    QJsonValue current = value;
    for (const QString &step : path.split('/', Qt::SkipEmptyParts)) {
        bool index = false;
        const int i = step.toInt(&index);
        current = index ? current.toArray().at(i) : current.toObject().value(step);
    }
    return current;
}

// Takes the data by value because it adds the page_type to its own copy. The insert replaces a
// page_type the caller has set, so a body with another one or none has to be written out by hand.
QJsonObject pageBody(QJsonObject data = {})
{
    data.insert("page_type", "AlarmConfig");
    return QJsonObject{{"version", "1.0"}, {"data", data}};
}

// The attendance and face group requests are sent without a page_type, unlike those of the linkage
// functions.
QJsonObject emptyBody()
{
    return QJsonObject{{"version", "1.0"}, {"data", QJsonObject()}};
}

// The argument maps channel names to the settings to change, for example {"CH2": {"buzzer":
// "45"}}. Channels and settings left out are meant to keep their values.
QJsonObject channelSet(const QJsonObject &channels)
{
    return pageBody({{"channel_info", channels}});
}

// QJsonObject returns its keys sorted, so the lists compared with this result must be in sorted
// order too. A value that is no object gives an empty list.
QStringList keysOf(const QJsonValue &object)
{
    return object.toObject().keys();
}

} // namespace

// All tests share one devsim process and one HTTP session, and what a Set stores stays for the
// tests after it. Qt Test runs the slots in the order declared here, and some rely on values that
// earlier ones leave alone: scriptedFailures() expects LCD's CH1 buzzer still at "0", which holds
// because linkageRoundTrip() changes CH2 only. Check such expectations before moving or adding a
// slot.
class tst_DevsimAiAlarms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void linkageRoundTrip_data();
    void linkageRoundTrip();
    void linkageSetIsAllOrNothing_data();
    void linkageSetIsAllOrNothing();
    void refusedChannel();
    void describedAndHeldKeysDiffer();
    void attendanceRoundTrip_data();
    void attendanceRoundTrip();
    void scriptedFailures();
    void groupsCarryAlarmKeys();
    void groupModifyKeepsKeysAsSent_data();
    void groupModifyKeepsKeysAsSent();
    void demoRecorderOffersTheAlarmTab();

private:
    // Sends the body as compact JSON with the session's headers and returns the parsed answer. For
    // a status other than 200 the result is just {"status": N}, so a test comparing "result" fails
    // there instead of working on an error page.
    QJsonObject post(const QString &path, const QJsonObject &body)
    {
        const HttpConnection::Reply reply = m_http.post(path.toLatin1() + "?t=1",
                                                        QJsonDocument(body).toJson(QJsonDocument::Compact), m_headers,
                                                        kAlarmWaitMs);
        return reply.status == 200 ? reply.json() : QJsonObject{{"status", reply.status}};
    }
    // Sends a command on devsim's control channel, always for the "ala" device: the insert
    // overrides any device in the command. The demo recorder cannot be reached through this
    // helper.
    QJsonObject control(QJsonObject command)
    {
        command.insert("device", kAlarmDevice);
        return m_devsim.control(command);
    }
    // Reads the AI state straight from the simulator, which lets a test check what was stored
    // independently of what the HTTP Get answers.
    QJsonObject store() { return control({{"cmd", "ai_store"}}); }
    // Reads the groups over HTTP afresh on each call, in the order of the configuration. A failed
    // request gives an empty array.
    QJsonArray groups()
    {
        return alarmMember(post("/API/AI/FDGroup/Get", {{"version", "1.0"}, {"data", QJsonObject{{"TypeFlags", 1}}}}),
                           "data/Group")
            .toArray();
    }

    DevsimProcess m_devsim;
    // Logs in over the device's own port; the login answer supplies the token and cookie that the
    // HTTP requests need.
    ProtocolClient m_client;
    HttpConnection m_http;
    // Raw header lines, each closed by CRLF, filled once in initTestCase() and sent with each
    // request of post().
    QByteArray m_headers;
};

// The order is fixed: devsim has to run before its ports can be asked for, and the login has to
// succeed before m_headers can be built. post() works only after the HTTP connection is open, so
// the attendance check comes last.
void tst_DevsimAiAlarms::initTestCase()
{
    QVERIFY2(m_devsim.start(alarmConfig()), qPrintable(m_devsim.errorText()));
    QVERIFY(m_client.connectTo(m_devsim.devicePort(kAlarmDevice)));
    const QJsonObject http = m_client.login("admin", kAlarmPassword).value("http").toObject();
    m_headers = "X-csrftoken: " + http.value("token").toString().toLatin1()
        + "\r\nCookie: " + http.value("cookie").toString().toLatin1() + "\r\n";
    QVERIFY(m_http.open(m_devsim.httpPort(kAlarmDevice)));
    // The configuration's attendance values over the device's own.
    const QJsonObject rule = alarmMember(post("/API/AI/FDAttendance/Get", emptyBody()), "data/fd_atd_info").toObject();
    // This has to be checked before attendanceRoundTrip() runs, since that test overwrites the
    // rule. The two modes come from the configuration; the working days are not set there and show
    // that the device's own values remain beside them.
    QCOMPARE(rule.value("mode").toString(), QStringLiteral("Week"));
    QCOMPARE(rule.value("mode_week").toString(), QStringLiteral("Wed."));
    QCOMPARE(rule.value("working_days"), QJsonValue(QJsonArray{"Mon.", "Tue.", "Wed.", "Thu.", "Fri."}));
}

// Qt Test calls this before each test function and each data row. A failed comparison leaves a
// test early, so scripted failures not yet used up could otherwise hit the next test's requests.
void tst_DevsimAiAlarms::init()
{
    control({{"cmd", "ai_fail"}, {"clear", true}});
}

void tst_DevsimAiAlarms::linkageRoundTrip_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("prefix");
    // Gives eight rows, one for each linkage function but PID. Every function keeps its own
    // settings, so each row still finds the default values it expects on CH2.
    for (const auto &function : alarmFunctions()) {
        if (function.first != QLatin1String("PID")) // PID is shaped by the configuration (below)
            QTest::newRow(qPrintable(function.first)) << function.first << function.second;
    }
}

// Each function offers every channel the linkage settings with their
// options, reads the values, and a Set changes the channels it names only.
void tst_DevsimAiAlarms::linkageRoundTrip()
{
    QFETCH(QString, function);
    QFETCH(QString, prefix);
    const QJsonObject range = post(prefix + "Range", pageBody());
    QCOMPARE(range.value("result").toString(), QStringLiteral("success"));
    // CH4 is listed for PVD as well, although the device refuses it there: a refusal does not take
    // the channel out of the Range.
    QCOMPARE(keysOf(alarmMember(range, "data/channel_info/items")), (QStringList{"CH1", "CH2", "CH3", "CH4"}));
    QStringList settings{"alarm_out", "buzzer", "full_screen", "ftp_picture_upload", "ftp_video_upload",
                         "latch_time", "picture_to_cloud", "post_recording", "record_channel", "record_enable",
                         "send_email", "show_message", "video_to_cloud"};
    // Only this function has the extra setting. It is appended at the end, so the list must be
    // sorted again to match keysOf(), where "alarm_type" follows "alarm_out".
    if (function == QLatin1String("AttributeDetect"))
        settings.append("alarm_type");
    settings.sort();
    // The outer "items" is keyed by channel, the inner one by setting. For a single choice such as
    // the buzzer the options sit in one more "items"; for a list such as record_channel they sit
    // two levels down, in the description of the list's elements.
    const QJsonValue described = alarmMember(range, "data/channel_info/items/CH2/items");
    QCOMPARE(keysOf(described), settings);
    QCOMPARE(alarmMember(described, "buzzer/items"), QJsonValue(QJsonArray{"0", "10", "20", "30", "60", "90", "120"}));
    QCOMPARE(alarmMember(described, "record_channel/items/items"), QJsonValue(QJsonArray{"CH1", "CH2", "CH3", "CH4"}));
    // The outputs: the local ones, then the IP camera's on channel 3.
    QCOMPARE(alarmMember(described, "alarm_out/items/items"), QJsonValue(QJsonArray{"Local->1", "Local->2", "CH3->1"}));
    QCOMPARE(alarmMember(described, "send_email/type").toString(), QStringLiteral("bool"));

    const QJsonObject before = post(prefix + "Get", pageBody());
    QCOMPARE(before.value("result").toString(), QStringLiteral("success"));
    const QJsonObject channel2 = alarmMember(before, "data/channel_info/CH2").toObject();
    QCOMPARE(keysOf(channel2), settings);
    // Unless configured otherwise, a channel records itself and sends no e-mail.
    QCOMPARE(channel2.value("record_channel"), QJsonValue(QJsonArray{"CH2"}));
    QCOMPARE(channel2.value("send_email"), QJsonValue(false));

    // Starts from all the values read, so that the final comparison covers the untouched settings
    // as well as the five changed ones.
    QJsonObject changed = channel2;
    changed.insert("buzzer", "20");
    changed.insert("latch_time", "5");
    // CH3 is put before CH1 on purpose of the comparison: JSON arrays compare in order, so the
    // device must return the list as sent and not sorted.
    changed.insert("record_channel", QJsonArray{"CH3", "CH1"});
    changed.insert("alarm_out", QJsonArray{"CH3->1", "Local->2"});
    changed.insert("send_email", true);
    QJsonObject sent = changed;
    // The channel's own name may be sent along with its settings, but it is not one of them:
    // "changed" lacks it, and both the Get and the store have to equal "changed" afterwards.
    sent.insert("chn_index", "CH2");
    const QJsonObject set = post(prefix + "Set", channelSet({{"CH2", sent}}));
    QCOMPARE(set.value("result").toString(), QStringLiteral("success"));

    const QJsonObject after = post(prefix + "Get", pageBody());
    QCOMPARE(alarmMember(after, "data/channel_info/CH2").toObject(), changed);
    // CH1 was not named in the Set, so it must read exactly as before.
    QCOMPARE(alarmMember(after, "data/channel_info/CH1"), alarmMember(before, "data/channel_info/CH1"));
    QCOMPARE(alarmMember(store(), "alarm/" + function + "/channels/CH2").toObject(), changed);
}

void tst_DevsimAiAlarms::linkageSetIsAllOrNothing_data()
{
    QTest::addColumn<QJsonObject>("body");
    // A valid setting that goes with each unsound one on CH1. PVD holds "90" for that channel, so
    // a Set applied in part would show up as "30" in the store.
    const QJsonObject sound{{"buzzer", "30"}};
    // Builds a Set with the sound CH1 and a CH2 whose single setting is the one under test, so
    // only that setting can be the cause of the refusal.
    auto channels = [&sound](const char *key, const QJsonValue &value) {
        return channelSet({{"CH1", sound}, {"CH2", QJsonObject{{key, value}}}});
    };
    QTest::newRow("an unknown channel") << channelSet({{"CH1", sound}, {"CH9", sound}});
    QTest::newRow("the refused channel") << channelSet({{"CH1", sound}, {"CH4", sound}});
    QTest::newRow("a buzzer not offered") << channels("buzzer", "45");
    // Types count as well as values: the text "30" is offered, the number 30 is not. In the same
    // way the switch in the next row takes false or true, but not 1.
    QTest::newRow("a buzzer as a number") << channels("buzzer", 30);
    QTest::newRow("a switch as a number") << channels("send_email", 1);
    QTest::newRow("a record channel not offered") << channels("record_channel", QJsonArray{"CH1", "CH7"});
    QTest::newRow("a record channel twice") << channels("record_channel", QJsonArray{"CH1", "CH1"});
    // The configuration has two local outputs, so "Local->3" is one past the last.
    QTest::newRow("an output not offered") << channels("alarm_out", QJsonArray{"Local->3"});
    QTest::newRow("a setting the channel lacks") << channels("alarm_mode", "x");
    // The Get puts "reason" beside the settings of a refused channel, but it is no setting, so a
    // Set that returns it is refused even when it is empty.
    QTest::newRow("a reason sent back") << channels("reason", "");
    QTest::newRow("a chn_index naming no channel") << channels("chn_index", "CH0");
    QTest::newRow("a channel that is no object") << channelSet({{"CH1", sound}, {"CH2", QJsonArray()}});
    // This row and the next write the body out in full, because pageBody() would put the expected
    // page_type in.
    QTest::newRow("no page_type")
        << QJsonObject{{"version", "1.0"}, {"data", QJsonObject{{"channel_info", QJsonObject{{"CH1", sound}}}}}};
    QTest::newRow("another page_type")
        << QJsonObject{{"version", "1.0"},
                       {"data",
                        QJsonObject{{"page_type", "RuleConfig"}, {"channel_info", QJsonObject{{"CH1", sound}}}}}};
}

// A Set with one unsound channel or value changes nothing, not even the
// sound channel beside it.
void tst_DevsimAiAlarms::linkageSetIsAllOrNothing()
{
    QFETCH(QJsonObject, body);
    const QJsonObject before = store();
    const QJsonObject answer = post("/API/AI/Setup/PVD/Set", body);
    // The refusal arrives as a normal answer with status 200: for any other status post() would
    // return no "result" and this comparison would fail.
    QCOMPARE(answer.value("result").toString(), QStringLiteral("fail"));
    QVERIFY(!alarmMember(answer, "data/reason").toString().isEmpty());
    // Compares the settings of all functions, not only PVD's, so a value stored under the wrong
    // function is noticed too.
    QCOMPARE(store().value("alarm"), before.value("alarm"));
}

// A channel the device refuses still lists its values in the Get, with the
// reason beside them; it takes no Set until the device accepts it again.
void tst_DevsimAiAlarms::refusedChannel()
{
    const QJsonObject get = post("/API/AI/Setup/PVD/Get", pageBody());
    QCOMPARE(alarmMember(get, "data/channel_info/CH4/reason").toString(), QStringLiteral("No licence"));
    QVERIFY(alarmMember(get, "data/channel_info/CH4").toObject().contains("buzzer"));
    QVERIFY(!alarmMember(get, "data/channel_info/CH3").toObject().contains("reason"));
    // The configuration's value: 90 s.
    QCOMPARE(alarmMember(get, "data/channel_info/CH1/buzzer").toString(), QStringLiteral("90"));

    const QJsonObject refuse{{"cmd", "ai_refuse"}, {"function", "PVD"}, {"channel", "CH3"}, {"reason", "Busy"}};
    // The command answers with all channels refused after the change, so CH4 from the
    // configuration appears beside the new CH3.
    QCOMPARE(control(refuse).value("refused").toObject(), (QJsonObject{{"CH3", "Busy"}, {"CH4", "No licence"}}));
    QCOMPARE(alarmMember(post("/API/AI/Setup/PVD/Get", pageBody()), "data/channel_info/CH3/reason").toString(),
             QStringLiteral("Busy"));
    // The same body is sent twice, once while CH3 is refused and once after it is accepted. Its
    // success the second time shows that the refusal alone stopped the first.
    const QJsonObject set = channelSet({{"CH3", QJsonObject{{"buzzer", "10"}}}});
    QCOMPARE(post("/API/AI/Setup/PVD/Set", set).value("result").toString(), QStringLiteral("fail"));
    QCOMPARE(alarmMember(store(), "alarm/PVD/refused/CH3").toString(), QStringLiteral("Busy"));

    // An empty reason lifts the refusal. It also leaves CH3 as the other tests expect it.
    control({{"cmd", "ai_refuse"}, {"function", "PVD"}, {"channel", "CH3"}, {"reason", ""}});
    const QJsonObject accepted = post("/API/AI/Setup/PVD/Get", pageBody());
    QVERIFY(!alarmMember(accepted, "data/channel_info/CH3").toObject().contains("reason"));
    QCOMPARE(post("/API/AI/Setup/PVD/Set", set).value("result").toString(), QStringLiteral("success"));
    QCOMPARE(alarmMember(store(), "alarm/PVD/channels/CH3/buzzer").toString(), QStringLiteral("10"));
    // The device has four channels, so CH9 cannot be refused and the command itself fails.
    QCOMPARE(control({{"cmd", "ai_refuse"}, {"function", "PVD"}, {"channel", "CH9"}}).value("ok"), QJsonValue(false));
}

// The configuration shapes a function: its channels, settings and options,
// a key held without a description and one described without a value.
void tst_DevsimAiAlarms::describedAndHeldKeysDiffer()
{
    const QJsonObject range = post("/API/AI/Setup/PID/Range", pageBody());
    QCOMPARE(keysOf(alarmMember(range, "data/channel_info/items")), (QStringList{"CH1", "CH2"}));
    QCOMPARE(keysOf(alarmMember(range, "data/channel_info/items/CH2/items")),
             (QStringList{"buzzer", "record_channel", "record_enable"}));
    QCOMPARE(alarmMember(range, "data/channel_info/items/CH2/items/buzzer/items"), QJsonValue(QJsonArray{"0", "45"}));
    const QJsonValue got = alarmMember(post("/API/AI/Setup/PID/Get", pageBody()), "data/channel_info");
    QCOMPARE(keysOf(got), (QStringList{"CH1", "CH2"}));
    // "alarm_type" appears here without being in the Range, because the configuration holds a
    // value for it. "record_enable" is in the Range but not here, because its configured value is
    // null.
    QCOMPARE(keysOf(alarmMember(got, "CH2")), (QStringList{"alarm_type", "buzzer", "record_channel"}));

    // The held key without description takes any text; the described key
    // without value is refused.
    const QJsonObject kept = channelSet({{"CH2", QJsonObject{{"alarm_type", "Wear Mask"}, {"buzzer", "45"}}}});
    QCOMPARE(post("/API/AI/Setup/PID/Set", kept).value("result").toString(), QStringLiteral("success"));
    QCOMPARE(alarmMember(store(), "alarm/PID/channels/CH2/alarm_type").toString(), QStringLiteral("Wear Mask"));
    // A bool is the right type for this switch, so the refusal comes from the missing value and
    // not from the one sent.
    const QJsonObject unheld = channelSet({{"CH2", QJsonObject{{"record_enable", true}}}});
    QCOMPARE(post("/API/AI/Setup/PID/Set", unheld).value("result").toString(), QStringLiteral("fail"));
}

void tst_DevsimAiAlarms::attendanceRoundTrip_data()
{
    QTest::addColumn<QJsonObject>("sent");
    QTest::addColumn<bool>("taken");
    // The days and groups are sent out of their usual order, and have to be returned in the order
    // sent.
    QTest::newRow("week on Wednesday, two days, two channels")
        << QJsonObject{{"enable", true}, {"mode", "Week"}, {"mode_week", "Wed."},
                       {"working_days", QJsonArray{"Fri.", "Mon."}}, {"channel", QJsonArray{"CH1", "CH3"}},
                       {"on_duty_time", "08:30:00"}, {"group", QJsonArray{"2", "1"}}}
        << true;
    QTest::newRow("the month's 31st") << QJsonObject{{"mode", "Month"}, {"mode_month_day", "31"}} << true;
    // In the attendance rule "send_email" is a time of day, not a switch as in the linkage
    // settings. Times are written with hours, minutes and seconds, as "08:30:00" above.
    QTest::newRow("a time past midnight") << QJsonObject{{"send_email", "24:00:00"}} << false;
    QTest::newRow("a time without seconds") << QJsonObject{{"off_duty_time", "18:00"}} << false;
    QTest::newRow("an unknown mode") << QJsonObject{{"mode", "Year"}} << false;
    QTest::newRow("a weekday code not offered") << QJsonObject{{"mode_week", "Wednesday"}} << false;
    QTest::newRow("a day twice") << QJsonObject{{"working_days", QJsonArray{"Mon.", "Mon."}}} << false;
    QTest::newRow("a channel not offered") << QJsonObject{{"channel", QJsonArray{"CH5"}}} << false;
    QTest::newRow("a switch as text") << QJsonObject{{"enable", "true"}} << false;
    // The unknown key refuses the whole Set, so the mode sent beside it must not be stored either.
    QTest::newRow("an unknown key") << QJsonObject{{"mode", "Day"}, {"holiday", true}} << false;
}

// The face attendance rule: the Range describes every key, the Get gives
// the values and a Set merges those it names, all or nothing.
void tst_DevsimAiAlarms::attendanceRoundTrip()
{
    QFETCH(QJsonObject, sent);
    QFETCH(bool, taken);
    const QJsonObject range = post("/API/AI/FDAttendance/Range", emptyBody());
    QCOMPARE(keysOf(alarmMember(range, "data/fd_atd_info/items")),
             (QStringList{"channel", "enable", "group", "mode", "mode_month_day", "mode_week", "off_duty_time",
                          "on_duty_time", "send_email", "working_days"}));
    QCOMPARE(alarmMember(range, "data/fd_atd_info/items/working_days/items/items"),
             QJsonValue(QJsonArray{"Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat.", "Sun."}));
    // These options are the ones the configuration lists for the attendance groups, not the ids of
    // the two groups it defines.
    QCOMPARE(alarmMember(range, "data/fd_atd_info/items/group/items/items"), QJsonValue(QJsonArray{"1", "2", "3"}));

    // Read anew for each row, since the rows taken before have already changed the rule.
    const QJsonObject before
        = alarmMember(post("/API/AI/FDAttendance/Get", emptyBody()), "data/fd_atd_info").toObject();
    const QJsonObject answer = post("/API/AI/FDAttendance/Set",
                                    {{"version", "1.0"}, {"data", QJsonObject{{"fd_atd_info", sent}}}});
    QCOMPARE(answer.value("result").toString(), taken ? QStringLiteral("success") : QStringLiteral("fail"));
    // The expected rule is the old one with the sent keys laid over it, or the old one unchanged
    // when the Set is refused. Comparing whole objects also shows that no other key has moved.
    QJsonObject expected = before;
    if (taken) {
        for (auto it = sent.constBegin(); it != sent.constEnd(); ++it)
            expected.insert(it.key(), it.value());
    }
    QCOMPARE(alarmMember(post("/API/AI/FDAttendance/Get", emptyBody()), "data/fd_atd_info").toObject(), expected);
    QCOMPARE(store().value("attendance").toObject(), expected);
}

// `ai_fail` answers a path's next requests with the given "result" and
// nothing else; `script_http` answers as scripted; both requests are listed.
void tst_DevsimAiAlarms::scriptedFailures()
{
    // Empties the list of requests, so that the positions checked at the end count from this
    // test's first request.
    control({{"cmd", "ai_requests"}, {"clear", true}});
    QVERIFY(control({{"cmd", "ai_fail"}, {"path", "/API/AI/Setup/LCD/Set"}, {"result", "failed"}, {"count", 2}})
                .value("ok")
                .toBool());
    const QJsonObject set = channelSet({{"CH1", QJsonObject{{"buzzer", "60"}}}});
    // Uses up both scripted failures. The store must still hold "0" afterwards, which shows that a
    // request answered this way is not carried out; the third, identical Set then succeeds.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(post("/API/AI/Setup/LCD/Set", set), (QJsonObject{{"result", "failed"}, {"data", QJsonObject()}}));
    QCOMPARE(alarmMember(store(), "alarm/LCD/channels/CH1/buzzer").toString(), QStringLiteral("0"));
    QCOMPARE(post("/API/AI/Setup/LCD/Set", set).value("result").toString(), QStringLiteral("success"));
    QCOMPARE(alarmMember(store(), "alarm/LCD/channels/CH1/buzzer").toString(), QStringLiteral("60"));

    // Only the path scripted fails: the Get of the same function answers.
    control({{"cmd", "ai_fail"}, {"path", "/API/AI/FDAttendance/Get"}, {"result", "failed"}});
    QCOMPARE(post("/API/AI/Setup/LCD/Get", pageBody()).value("result").toString(), QStringLiteral("success"));
    QCOMPARE(post("/API/AI/FDAttendance/Get", emptyBody()).value("result").toString(), QStringLiteral("failed"));

    QVERIFY(control({{"cmd", "script_http"}, {"path", "/API/AI/Setup/QD/Range"}, {"status", 200}, {"body", "busy"}})
                .value("ok")
                .toBool());
    // Goes round post() because the scripted body is plain text, not JSON, and the test needs the
    // raw status and bytes.
    const HttpConnection::Reply scripted = m_http.post("/API/AI/Setup/QD/Range?t=2",
                                                       QJsonDocument(pageBody()).toJson(QJsonDocument::Compact),
                                                       m_headers, kAlarmWaitMs);
    QCOMPARE(scripted.status, 200);
    QCOMPARE(scripted.body, QByteArray("busy"));
    // The script has to be cleared here, since init() clears only the ai_fail ones. The request
    // after it shows that the real answer is back.
    control({{"cmd", "script_http"}, {"path", "/API/AI/Setup/QD/Range"}, {"clear", true}});
    QCOMPARE(post("/API/AI/Setup/QD/Range", pageBody()).value("result").toString(), QStringLiteral("success"));

    QStringList paths;
    QStringList msgTypes;
    for (const QJsonValue &request : control({{"cmd", "ai_requests"}}).value("requests").toArray()) {
        paths.append(request.toObject().value("path").toString());
        msgTypes.append(request.toObject().value("msgType").toString());
    }
    // Positions 2 to 4 are the third LCD Set, the LCD Get and the attendance Get, one sample each
    // of how a path is turned into a message type.
    QCOMPARE(msgTypes.mid(2, 3), (QStringList{"AI_alarmSet_LCD", "AI_alarmGet_LCD", "AI_alarmGet_FDAttendance"}));
    // Seven requests in the order sent, including those answered by a script. The paths are listed
    // without the "?t=" query, and the control commands do not appear.
    QCOMPARE(paths, (QStringList{"/API/AI/Setup/LCD/Set", "/API/AI/Setup/LCD/Set", "/API/AI/Setup/LCD/Set",
                                 "/API/AI/Setup/LCD/Get", "/API/AI/FDAttendance/Get", "/API/AI/Setup/QD/Range",
                                 "/API/AI/Setup/QD/Range"}));
    // The body is recorded too, even for the first request, which was answered with a scripted
    // failure.
    QCOMPARE(alarmMember(control({{"cmd", "ai_requests"}}), "requests/0/data/channel_info/CH1/buzzer").toString(),
             QStringLiteral("60"));
}

// Groups the configuration gives without alarm keys carry the device's:
// one linkage entry per channel, outputs of the configuration, every
// channel armed all week.
void tst_DevsimAiAlarms::groupsCarryAlarmKeys()
{
    const QJsonObject staff = groups().at(0).toObject();
    QCOMPARE(staff.value("Similarity").toInt(-1), 75);
    QCOMPARE(staff.value("EnableAlarm"), QJsonValue(0));
    // One bit per channel: 15 is 1 + 2 + 4 + 8, so all four channels are armed.
    QCOMPARE(staff.value("EnableChnAlarm"), QJsonValue(QJsonArray{15}));
    QCOMPARE(alarmMember(staff, "AlarmOut/Local"), QJsonValue(QJsonArray{"Local->1", "Local->2"}));
    QCOMPARE(alarmMember(staff, "AlarmOut/Ipc/0/Channel"), QJsonValue(2));
    const QJsonObject linkage = alarmMember(staff, "PolicyConfigs/0").toObject();
    QCOMPARE(linkage.value("ChnAlarmOut").toArray().size(), 4);
    // Per channel: the local outputs' mask, then IP channels of output 1.
    QCOMPARE(alarmMember(linkage, "ChnAlarmOut/3"), QJsonValue(QJsonArray{QJsonArray{0}, QJsonArray{0}}));
    QCOMPARE(linkage.value("ChnBuzzerOpt"), QJsonValue(QJsonArray{0, 0, 0, 0}));
    QCOMPARE(linkage.value("SaveImg"), QJsonValue(QJsonArray{1, 1, 1, 1}));
    // The indexes are channel, then day, both from 0: this is the last day of the third channel. A
    // day has six words, and a channel seven days.
    QCOMPARE(alarmMember(linkage, "AlarmSchedule/2/6"), QJsonValue(QJsonArray{255, 255, 255, 255, 255, 255}));
    QCOMPARE(alarmMember(linkage, "AlarmSchedule/3").toArray().size(), 7);
}

// Each row replaces one key of the Visitors group and says whether the device keeps the group as
// sent or refuses it.
void tst_DevsimAiAlarms::groupModifyKeepsKeysAsSent_data()
{
    QTest::addColumn<QString>("key");       // "PolicyConfigs/0/<key>" for a linkage key
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("kept");
    // The second entry belongs to channel 2. Its local mask 2 has bit 1 set, which is Local->2;
    // its second mask 4 has bit 2 set, which is the IP camera with Channel 2 in the configuration.
    QTest::newRow("linkage of channel 2 as the editor leaves it")
        << "PolicyConfigs/0/ChnAlarmOut"
        << QJsonValue(QJsonArray{QJsonArray{QJsonArray{0}, QJsonArray{0}}, QJsonArray{QJsonArray{2}, QJsonArray{4}},
                                 QJsonArray{QJsonArray{0}, QJsonArray{0}}, QJsonArray{QJsonArray{0}, QJsonArray{0}}})
        << true;
    // The numbers are positions in the list of options, not seconds: option 2 is 20 s here, and
    // option 4 is 5 s in the latch row. Options 5 for the buzzer and 9 for the latch are refused
    // further down.
    QTest::newRow("buzzer 20 s on channel 2") << "PolicyConfigs/0/ChnBuzzerOpt" << QJsonValue(QJsonArray{0, 2, 0, 0})
                                              << true;
    QTest::newRow("latch 5 s on channel 2") << "PolicyConfigs/0/LatchTimeOpt" << QJsonValue(QJsonArray{0, 4, 0, 0})
                                            << true;
    QTest::newRow("save picture bits beside others") << "PolicyConfigs/0/SaveImg" << QJsonValue(QJsonArray{7, 2, 0, 4})
                                                     << true;
    // The value 5 has bits 0 and 2 set, for channels 1 and 3. Four channels fit in one byte, yet
    // the second byte has to be kept as sent.
    QTest::newRow("a longer mask than the channels") << "EnableChnAlarm" << QJsonValue(QJsonArray{5, 0}) << true;
    QTest::newRow("an unknown key") << "Extra" << QJsonValue(QJsonObject{{"Kept", QJsonArray{1, "two"}}}) << true;
    QTest::newRow("an unknown linkage key") << "PolicyConfigs/0/Siren" << QJsonValue(true) << true;
    // The configuration gives this group's flag as a bool. The number 1 is accepted as well and
    // must stay a number, since the comparison tells 1 from true.
    QTest::newRow("the enable flag as a number") << "Enabled" << QJsonValue(1) << true;
    QTest::newRow("the enable flag 2") << "Enabled" << QJsonValue(2) << false;
    QTest::newRow("similarity 100") << "Similarity" << QJsonValue(100) << true;
    QTest::newRow("similarity 101") << "Similarity" << QJsonValue(101) << false;
    QTest::newRow("similarity as a fraction") << "Similarity" << QJsonValue(80.5) << false;
    QTest::newRow("alarm switch 2") << "EnableAlarm" << QJsonValue(2) << false;
    // Unlike "Enabled", this switch takes a number only.
    QTest::newRow("alarm switch as a bool") << "EnableAlarm" << QJsonValue(true) << false;
    QTest::newRow("buzzer option 5") << "PolicyConfigs/0/ChnBuzzerOpt" << QJsonValue(QJsonArray{5}) << false;
    QTest::newRow("latch option 9") << "PolicyConfigs/0/LatchTimeOpt" << QJsonValue(QJsonArray{9}) << false;
    // A mask byte goes up to 255, so 256 is the first value too large.
    QTest::newRow("a mask byte of 256") << "PolicyConfigs/0/SendEmail" << QJsonValue(QJsonArray{256}) << false;
    QTest::newRow("a channel mask byte of 256") << "EnableChnAlarm" << QJsonValue(QJsonArray{256}) << false;
    QTest::newRow("a schedule day of five words")
        << "PolicyConfigs/0/AlarmSchedule"
        << QJsonValue(QJsonArray{QJsonArray{QJsonArray{1, 2, 3, 4, 5}, QJsonArray{}, QJsonArray{}, QJsonArray{},
                                            QJsonArray{}, QJsonArray{}, QJsonArray{}}})
        << false;
    // The channel's entry is [1], a bare number where a list of masks belongs. The explicit
    // QJsonValue makes sure that the inner array is nested, because braces round a single
    // QJsonArray can also be read as a copy of it.
    QTest::newRow("an output mask that is no list")
        << "PolicyConfigs/0/ChnAlarmOut" << QJsonValue(QJsonArray{QJsonValue(QJsonArray{1})}) << false;
    QTest::newRow("policies that are no list") << "PolicyConfigs" << QJsonValue(QJsonObject()) << false;
    QTest::newRow("an IP camera without its count")
        << "AlarmOut" << QJsonValue(QJsonObject{{"Ipc", QJsonArray{QJsonObject{{"Channel", 1}}}}}) << false;
}

// Modify stores a group's keys exactly as sent, unknown ones included, or
// refuses the group when an alarm key is out of shape.
void tst_DevsimAiAlarms::groupModifyKeepsKeysAsSent()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(bool, kept);
    // Read for each row, as the rows kept before have changed the group. The whole group is sent
    // back with one key replaced.
    const QJsonObject before = groups().at(1).toObject();
    QJsonObject sent = before;
    if (key.startsWith("PolicyConfigs/0/")) {
        // The JSON classes hand out copies, so the nested policy is taken out, changed and put
        // back level by level; changing "linkage" alone would leave "sent" as it was.
        QJsonArray policies = sent.value("PolicyConfigs").toArray();
        QJsonObject linkage = policies.at(0).toObject();
        // Takes the text from the third part on: "PolicyConfigs/0/Siren" gives "Siren".
        linkage.insert(key.section('/', 2), value);
        policies.replace(0, linkage);
        sent.insert("PolicyConfigs", policies);
    } else {
        sent.insert(key, value);
    }
    const QJsonObject answer = post("/API/AI/FDGroup/Modify",
                                    {{"version", "1.0"}, {"data", QJsonObject{{"Group", QJsonArray{sent}}}}});
    // The answer has one code for the one group sent: 0 when it is stored, 1 when it is refused.
    QCOMPARE(alarmMember(answer, "data/Result"), QJsonValue(QJsonArray{kept ? 0 : 1}));
    QCOMPARE(groups().at(1).toObject(), kept ? sent : before);
    QCOMPARE(alarmMember(store(), "groups/1").toObject(), kept ? sent : before);
}

// The demo's AI recorder lists six alarm functions with the capabilities
// they need, and shows a changed PVD channel beside a refused one.
void tst_DevsimAiAlarms::demoRecorderOffersTheAlarmTab()
{
    // The members are tied to the other device and its login, so this test opens a client and an
    // HTTP connection of its own and builds headers from that login's token and cookie.
    ProtocolClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort(kDemoAlarmDevice)));
    const QJsonObject login = client.login("admin", "Demo2024!");
    const QJsonObject http = login.value("http").toObject();
    const QByteArray headers = "X-csrftoken: " + http.value("token").toString().toLatin1()
        + "\r\nCookie: " + http.value("cookie").toString().toLatin1() + "\r\n";
    HttpConnection connection;
    QVERIFY(connection.open(m_devsim.httpPort(kDemoAlarmDevice)));
    // Does the work of post() for the demo recorder, but parses the answer whatever its status.
    auto ask = [&](const QByteArray &path, const QJsonObject &body) {
        return connection.post(path + "?t=1", QJsonDocument(body).toJson(QJsonDocument::Compact), headers, kAlarmWaitMs)
            .json();
    };

    QStringList pages;
    // The device answers with a tree of main entries, their subs and the pages in each. Only the
    // pages under AI, Alarm are collected, in the order listed, and that order is compared too.
    for (const QJsonValue &entry : alarmMember(ask("/API/Login/DevicePage/Get", {}), "data/main").toArray()) {
        for (const QJsonValue &sub : entry.toObject().value("sub").toArray()) {
            if (entry.toObject().value("title") == QLatin1String("AI")
                && sub.toObject().value("title") == QLatin1String("Alarm")) {
                for (const QJsonValue &page : sub.toObject().value("pages").toArray())
                    pages.append(page.toObject().value("page").toString());
            }
        }
    }
    QCOMPARE(pages, (QStringList{"alarm_ai_fr", "alarm_ai_pvd", "alarm_ai_pid", "alarm_ai_lcd", "alarm_ai_cc",
                                 "alarm_ai_fa"}));
    // The capabilities are read from the demo configuration, built with the same arguments as in
    // alarmConfig(), and not asked from the running device. The device's index becomes a numeric
    // path step, which alarmMember() uses as an array index.
    const QJsonObject demo = DemoConfig::small(320, 160);
    const QJsonObject info = alarmMember(demo, QStringLiteral("devices/%1/device_info")
                                                   .arg(DemoConfig::deviceIndex(demo, kDemoAlarmDevice)))
                                 .toObject();
    for (const char *capability :
         {"support_face_config", "support_ai_pidlcd", "support_ai_cc", "support_face_attendance"})
        QVERIFY2(info.value(capability).toBool(), capability);

    // The values checked from here on are those of the demo's own configuration, so a change to
    // that demo can make this test fail.
    const QJsonObject pvd = ask("/API/AI/Setup/PVD/Get", pageBody());
    QCOMPARE(alarmMember(pvd, "data/channel_info/CH1/buzzer").toString(), QStringLiteral("90"));
    QCOMPARE(alarmMember(pvd, "data/channel_info/CH2/alarm_out"), QJsonValue(QJsonArray{"Local->1", "CH3->1"}));
    QVERIFY(!alarmMember(pvd, "data/channel_info/CH16/reason").toString().isEmpty());
    const QJsonObject groups = ask("/API/AI/FDGroup/Get", emptyBody());
    // One linkage entry for each of the recorder's 16 channels.
    QCOMPARE(alarmMember(groups, "data/Group/0/PolicyConfigs/0/ChnAlarmOut").toArray().size(), 16);
    QCOMPARE(alarmMember(ask("/API/AI/FDAttendance/Get", emptyBody()), "data/fd_atd_info/mode_week").toString(),
             QStringLiteral("Fri."));
}

// Creates a QCoreApplication, so the test runs without a display. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_DevsimAiAlarms)
#include "tst_devsimaialarms.moc"
