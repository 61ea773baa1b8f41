// devsim's AI set-up store over HTTP: the rule set-up of the ten AI
// functions (page_type "ChannelConfig" on the alarm settings' paths): Range
// and Get per channel, a Set merged only where it is sound, the exclusion of
// functions that cannot run together, channels the device could not read,
// the `ai_setup` control command and faults scripted with `script_http`.
#include "httpconnection.h"
#include "protocolclient.h"

#include "support/democonfig.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// The admin user of both devices defined in setupConfig() has this password. The recorder copied
// from the demo keeps its own users, so DeviceHttp::open() picks the password by device id.
const char kSetupPassword[] = "Setup2024!";
const char kSetupDevice[] = "set";
const char kBareDevice[] = "bare";     // offers no face detection and a coordinate range of 0
const char kDemoSetupDevice[] = "nvr16"; // the demo's AI recorder, as demo.json has it
// Upper limit for one HTTP answer and for the polling in neverAnswered(), stretched by the test
// time scale so that slow machines do not fail the tests.
const int kSetupWaitMs = TestTimeScale::ms(20000);

// Numbers the points from 1 in the order of the pairs: {0, 0, 500, 20} becomes x1=0, y1=0, x2=500,
// y2=20. Two pairs make a line, four an area and eight the area of CD. A last value without a
// partner is dropped. Nothing is checked here, so the validation rows can build points that are
// out of range or too few.
QJsonObject corners(const QList<int> &xy)
{
    QJsonObject points;
    for (int i = 0; i + 1 < xy.size(); i += 2) {
        points.insert(QStringLiteral("x%1").arg(i / 2 + 1), xy.at(i));
        points.insert(QStringLiteral("y%1").arg(i / 2 + 1), xy.at(i + 1));
    }
    return points;
}

// Wraps one rule as the value of "rule_info", keyed by the rule's name. Rule 1 is the default
// because several functions are tested with that rule alone; the PID and LCD rows name others.
QJsonObject rules(const QJsonObject &rule, const char *key = "rule_number1")
{
    return QJsonObject{{key, rule}};
}

// Three devices: one with a setting for each special case, one nearly bare, and one taken from the
// demo. The exclusion table speaks of "CC" and "PD&VD", the names a refusal answers with, while
// the request paths say "CrossCount" and "PVD". The tests rely on the numbers here, such as 800 x
// 600 for HeatMap and channels 1 and 3 for LPD, so a change here has to be followed there.
QJsonObject setupConfig()
{
    const QJsonObject setup{
        // Cross counting stays off where PVD or face detection is on, face
        // detection where PVD is.
        {"exclusions", QJsonObject{{"CC", QJsonArray{"PD&VD", "FD"}}, {"FD", QJsonArray{"PD&VD"}}}},
        {"HeatMap", QJsonObject{{"coordinate_max", QJsonObject{{"x", 800}, {"y", 600}}}}},
        {"LPD", QJsonObject{{"channels", QJsonArray{1, 3}}}},
        {"RSD", QJsonObject{{"refused", QJsonObject{{"CH3", "No licence"}}}}},
        // A key held without a description, a value beyond its limit, and a
        // rule member changed beside the others.
        {"CD", QJsonObject{{"range", QJsonObject{{"all", QJsonObject{{"max_pro_time", QJsonValue()}}}}},
                           {"get", QJsonObject{{"CH4", QJsonObject{{"max_pixel", 600},
                                                                  {"rule_info", rules({{"rule_switch", true}})}}}}}}}};
    const QJsonArray users{DevsimProcess::user("admin", kSetupPassword)};
    QJsonArray devices{
        QJsonObject{
            {"id", kSetupDevice}, {"name", "Setup NVR"}, {"channels", 4}, {"ai_setup", setup}, {"users", users}},
        QJsonObject{{"id", kBareDevice},
                    {"name", "Bare NVR"},
                    {"channels", 2},
                    {"ai_setup", QJsonObject{{"coordinate_max", 0}, {"FD", QJsonObject{{"channels", QJsonArray()}}}}},
                    {"users", users}}};
    // The demo recorder comes from the demo configuration itself rather than from a copy, so the
    // last test sees what the demo really offers.
    for (const QJsonValue &value : DemoConfig::small(320, 160).value("devices").toArray()) {
        QJsonObject device = value.toObject();
        if (device.value("id").toString() != QLatin1String(kDemoSetupDevice))
            continue;
        // Without the demo's fixed ports the device takes part like the other two, whose ports the
        // tests ask the running process for by device id.
        for (const char *key : {"port", "http_port"})
            device.remove(key);
        devices.append(device);
    }
    return QJsonObject{{"devices", devices}};
}

// Walks a slash-separated path through nested JSON. A step that reads as a number indexes an
// array, another step names an object's member: "ch_error_code/0/mutual_array" takes the first
// error and then its list. A step that does not fit gives an undefined value, on which the
// remaining steps stay undefined, so nothing fails here. Two missing members therefore compare as
// equal. An object key made of digits cannot be reached this way.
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

// Sets the page type last, so it replaces a "page_type" already in the data. This value selects
// the rule set-up; neverAnswered() sends "AlarmConfig" on the same paths to reach the alarm
// settings.
QJsonObject pageBody(QJsonObject data = {})
{
    data.insert("page_type", "ChannelConfig");
    return QJsonObject{{"version", "1.0"}, {"data", data}};
}

QJsonObject channelSet(const QJsonObject &channels)
{
    return pageBody({{"channel_info", channels}});
}

// The keys come sorted, not in the order they were written, so two lists can be compared directly.
// The sort is by text, which would put CH10 before CH2. A value that is not an object gives an
// empty list.
QStringList keysOf(const QJsonValue &object)
{
    return object.toObject().keys();
}

// One logged-in HTTP side of a simulated device.
struct DeviceHttp
{
    ProtocolClient client;
    HttpConnection http;
    QByteArray headers;

    // The order matters: the login over the protocol connection yields the token and cookie that
    // the HTTP requests must carry, so it comes before the HTTP side is opened.
    bool open(DevsimProcess &devsim, const char *id)
    {
        if (!client.connectTo(devsim.devicePort(id)))
            return false;
        const QJsonObject login = client.login("admin", id == QLatin1String(kDemoSetupDevice) ? "Demo2024!"
                                                                                              : kSetupPassword);
        const QJsonObject session = login.value("http").toObject();
        // Both header lines end in CRLF because the block is handed to the HTTP request as it
        // stands.
        headers = "X-csrftoken: " + session.value("token").toString().toLatin1()
            + "\r\nCookie: " + session.value("cookie").toString().toLatin1() + "\r\n";
        return http.open(devsim.httpPort(id));
    }
    // Gives the JSON answer of a 200 reply. Another status becomes {"status": n}, which has no
    // "result", so a comparison with "success" or "failed" fails instead of passing by accident.
    // faults() needs the raw status and body and therefore posts through `http` directly.
    QJsonObject post(const QString &path, const QJsonObject &body)
    {
        const HttpConnection::Reply reply = http.post(path.toLatin1() + "?t=1",
                                                      QJsonDocument(body).toJson(QJsonDocument::Compact), headers,
                                                      kSetupWaitMs);
        return reply.status == 200 ? reply.json() : QJsonObject{{"status", reply.status}};
    }
};

// For "FD" and "Range" this gives /API/AI/Setup/FD/Range.
QString setupPath(const QString &function, const char *operation)
{
    return QStringLiteral("/API/AI/Setup/%1/%2").arg(function, QLatin1String(operation));
}

} // namespace

// One devsim process and one logged-in connection serve all tests, so what a test stores is still
// there for the next. Most tests that write therefore put the old values back through the
// `ai_setup` control command, which replaces a channel whole and so also undoes members a Set has
// merged.
class tst_DevsimAiSetup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void roundTrip_data();
    void roundTrip();
    void setValidation_data();
    void setValidation();
    void exclusion();
    void unreadChannels();
    void configuredShapes();
    void controlCommand();
    void crossCountResets();
    void faults_data();
    void faults();
    void neverAnswered();
    void demoRecorderOffersTheSetupTab();

private:
    QJsonObject post(const QString &path, const QJsonObject &body) { return m_device.post(path, body); }
    // Fills in the device, replacing one already in the command, so callers write just the command
    // and its arguments.
    QJsonObject control(QJsonObject command, const char *device = kSetupDevice)
    {
        command.insert("device", device);
        return m_devsim.control(command);
    }
    // Without "get" the command reads and changes nothing. Its answer carries the channels,
    // "range" and "get" per channel, and, where a function has them, the refused channels and the
    // counter resets.
    QJsonObject held(const QString &function) { return control({{"cmd", "ai_setup"}, {"function", function}}); }

    // Declared before the connection, so it is destroyed after it: the sockets close while the
    // process object still exists.
    DevsimProcess m_devsim;
    DeviceHttp m_device;
};

// A failure here makes Qt Test skip the other tests, which could not run without the process or
// the login.
void tst_DevsimAiSetup::initTestCase()
{
    QVERIFY2(m_devsim.start(setupConfig()), qPrintable(m_devsim.errorText()));
    QVERIFY(m_device.open(m_devsim, kSetupDevice));
}

// Qt Test calls this before each test function and each data row, so a failure set with `ai_fail`
// cannot reach the next row. Answers scripted with `script_http` are not cleared here; the tests
// that script them clear them.
void tst_DevsimAiSetup::init()
{
    control({{"cmd", "ai_fail"}, {"clear", true}});
}

void tst_DevsimAiSetup::roundTrip_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QJsonObject>("sent");     // CH2's items as the page sends them
    // A changed "rule_info" is not listed in this column, since roundTrip() works it out from what
    // was sent. Keys that are sent but missing here are expected to leave no trace.
    QTest::addColumn<QJsonObject>("changed");  // the items held afterwards that differ from before

    // Four corners in order around the square, well inside the default range of 0 to 1000.
    const QJsonObject square = corners({100, 100, 900, 100, 900, 900, 100, 900});
    // "chn_index" is sent with the items but must not be held, so it is missing from the second
    // object. "snap_num" is a text, not a number.
    QTest::newRow("FD: a drawn area and larger faces")
        << "FD"
        << QJsonObject{{"min_pixel", 60}, {"max_pixel", 1000}, {"snap_mode", "IntervalMode"}, {"snap_num", "3"},
                       {"rule_info", rules({{"rule_rect", square}, {"detection_range", "Customize"}})},
                       {"chn_index", "CH2"}}
        << QJsonObject{{"min_pixel", 60}, {"max_pixel", 1000}, {"snap_mode", "IntervalMode"}, {"snap_num", "3"}};
    // Nothing beside the rule changes. The rule's area stays as it was although a line is sent,
    // because the members of a rule are merged one by one.
    QTest::newRow("FD: the line kind, A->B")
        << "FD"
        << QJsonObject{{"rule_info", rules({{"rule_kind", "Line"}, {"rule_type", "A->B"},
                                            {"rule_line", corners({0, 0, 1000, 1000})}})}}
        << QJsonObject();
    // Sensitivity 100 is the highest value taken; setValidation_data() has 101 refused.
    QTest::newRow("PVD: one detection type, the whole picture")
        << "PVD"
        << QJsonObject{{"detection_type", "Pedestrian"}, {"sensitivity", 100},
                       {"rule_info", rules({{"detection_range", "FullScreen"}})}}
        << QJsonObject{{"detection_type", "Pedestrian"}, {"sensitivity", 100}};
    // LPD offers CH1 and CH3, so this Set goes to CH3, the second channel of its list.
    QTest::newRow("LPD: two detection types") << "LPD"
                                              << QJsonObject{{"detection_type",
                                                              QJsonArray{"Non-motorized Vehicle", "Motor Vehicle"}}}
                                              << QJsonObject{{"detection_type",
                                                              QJsonArray{"Non-motorized Vehicle", "Motor Vehicle"}}};
    QTest::newRow("LPD: one detection type as a text is held as a list")
        << "LPD" << QJsonObject{{"detection_type", "Non-motorized Vehicle"}}
        << QJsonObject{{"detection_type", QJsonArray{"Non-motorized Vehicle"}}};
    // "switch" belongs to the function and "rule_switch" to the rule. The row sends them with
    // opposite values, so a mix-up of the two would show.
    QTest::newRow("HeatMap: an area to the configured corner")
        << "HeatMap"
        << QJsonObject{{"switch", true},
                       {"rule_info",
                        rules({{"rule_switch", false}, {"rule_rect", corners({0, 0, 800, 0, 800, 600, 0, 600})}})}}
        << QJsonObject{{"switch", true}};
    QTest::newRow("RSD: sensitivity and types in option order")
        << "RSD" << QJsonObject{{"sensitivity", 5}, {"detection_type", QJsonArray{"Pedestrian", "Vehicle"}}}
        << QJsonObject{{"sensitivity", 5}, {"detection_type", QJsonArray{"Pedestrian", "Vehicle"}}};
    // CD's area has eight corners, hence sixteen numbers, and its "detection_range" lies beside
    // the rule, where FD and PVD have it inside.
    QTest::newRow("CD: one of the sensitivities, an eight-corner area")
        << "CD"
        << QJsonObject{{"sensitivity", 5}, {"detection_range", "Customize"},
                       {"rule_info", rules({{"rule_rect", corners({0, 0, 500, 0, 1000, 0, 1000, 500, 1000, 1000,
                                                                   500, 1000, 0, 1000, 0, 500})}})}}
        << QJsonObject{{"sensitivity", 5}, {"detection_range", "Customize"}};
    QTest::newRow("QD: detections and time at their limits")
        << "QD" << QJsonObject{{"max_detection_num", 50}, {"max_pro_time", 1}}
        << QJsonObject{{"max_detection_num", 50}, {"max_pro_time", 1}};
    // The rule pages send each rule with "rule_number", and "rule", "page"
    // and "chn_index" beside them: keys the channel does not hold.
    QTest::newRow("PID: rule 3's area and direction")
        << "PID"
        << QJsonObject{{"scene", "Indoor"},
                       {"rule_info",
                        rules({{"rule_type", "B->A"}, {"rule_rect", square}, {"rule_number", "rule_number3"}},
                              "rule_number3")},
                       {"rule", QJsonObject{{"rule_number", "rule_number3"}}},
                       {"page", "chn_pid"},
                       {"chn_index", "CH2"}}
        << QJsonObject{{"scene", "Indoor"}};
    // The line runs level across the whole picture, with both ends on the edges of the range, and
    // "A<-->B" is the direction that covers both ways.
    QTest::newRow("LCD: rule 1's line, every direction")
        << "LCD"
        << QJsonObject{{"detection_type", "Vehicle"},
                       {"rule_info", rules({{"rule_switch", true}, {"rule_type", "A<-->B"},
                                            {"rule_line", corners({0, 500, 1000, 500})},
                                            {"rule_number", "rule_number1"}})},
                       {"page", "chn_lcd"}}
        << QJsonObject{{"detection_type", "Vehicle"}};
    // "reset_count" is sent as true but is missing from the expected changes: it triggers a reset
    // and the held flag stays false. This leaves one reset counted on CH2, which is why
    // crossCountResets() compares with a starting count.
    QTest::newRow("CrossCount: threshold, window, reset")
        << "CrossCount"
        << QJsonObject{{"alarm_num", 9999}, {"start_time", "08:00:00"}, {"reset_count", true}, {"type", "Vehicle"},
                       {"rule_info", rules({{"rule_type", "B->A"}, {"rule_line", corners({500, 0, 500, 1000})},
                                            {"rule_number", "rule_number1"}})}}
        << QJsonObject{{"alarm_num", 9999}, {"start_time", "08:00:00"}, {"type", "Vehicle"}};
}

// Every function offers its channels with each held item described; a Set
// merges what it sends into the channel it names and nothing else, members
// of a rule one by one.
void tst_DevsimAiSetup::roundTrip()
{
    QFETCH(QString, function);
    QFETCH(QJsonObject, sent);
    QFETCH(QJsonObject, changed);

    const QJsonObject range = post(setupPath(function, "Range"), pageBody());
    QCOMPARE(range.value("result").toString(), QStringLiteral("success"));
    QCOMPARE(member(range, "data/page_type").toString(), QStringLiteral("ChannelConfig"));
    // LPD is configured for channels 1 and 3; the other functions run on all four.
    const QStringList channels = function == QLatin1String("LPD") ? QStringList{"CH1", "CH3"}
                                                                   : QStringList{"CH1", "CH2", "CH3", "CH4"};
    QCOMPARE(keysOf(member(range, "data/channel_info/items")), channels);
    const QJsonObject before = post(setupPath(function, "Get"), pageBody());
    QCOMPARE(before.value("result").toString(), QStringLiteral("success"));
    QCOMPARE(keysOf(member(before, "data/channel_info")), channels);
    // The second channel takes the Set and the first is the neighbour that must stay as it was.
    // For RSD this is CH2, which matters because its CH3 refuses a Set.
    const QString channel = channels.at(1);
    // The Range describes each item under the channel's own "items", while the Get gives the
    // values directly. The key lists are not compared for CD because its "max_pro_time" is held
    // but was taken out of the Range by the configuration.
    const QJsonObject items = member(range, "data/channel_info/items/" + channel + "/items").toObject();
    const QJsonObject values = member(before, "data/channel_info/" + channel).toObject();
    // The pages read a whole channel from both: every value is described.
    if (function != QLatin1String("CD"))
        QCOMPARE(keysOf(items), keysOf(values));
    // The key comparison alone would also pass on two empty objects, so one item that must be
    // there is asked for by name.
    QVERIFY(items.contains("switch"));

    const QJsonObject set = post(setupPath(function, "Set"), channelSet({{channel, sent}}));
    // The whole answer is compared, so an added reason or error code fails the row as well.
    QCOMPARE(set, (QJsonObject{{"result", "success"}, {"data", QJsonObject()}}));
    const QJsonObject after = post(setupPath(function, "Get"), pageBody());
    // The expected channel is what was held before with the changes laid over it, so an item that
    // changes unasked fails the comparison too.
    QJsonObject expected = values;
    for (auto it = changed.constBegin(); it != changed.constEnd(); ++it)
        expected.insert(it.key(), it.value());
    // A rule merges member by member; the page's own keys are not held.
    if (sent.contains("rule_info")) {
        // Each row that sends "rule_info" sends one rule, so the first key is its name.
        const QString rule = keysOf(sent.value("rule_info")).value(0);
        // Starting from the held rule keeps the members that were not sent. In the PID row, rule 3
        // gets the new "rule_type" and "rule_rect" and keeps the rest, while "rule_number" is
        // skipped as a key of the page.
        QJsonObject held = member(values, "rule_info/" + rule).toObject();
        const QJsonObject given = member(sent, "rule_info/" + rule).toObject();
        for (auto it = given.constBegin(); it != given.constEnd(); ++it) {
            if (it.key() != QLatin1String("rule_number"))
                held.insert(it.key(), it.value());
        }
        QJsonObject ruleInfo = values.value("rule_info").toObject();
        // Put back into the full set of rules, so that the comparison also shows the other rules
        // untouched.
        ruleInfo.insert(rule, held);
        expected.insert("rule_info", ruleInfo);
    }
    QCOMPARE(member(after, "data/channel_info/" + channel).toObject(), expected);
    const QString other = "data/channel_info/" + channels.at(0);
    QCOMPARE(member(after, other), member(before, other));
    // The control command must show the same state as the HTTP Get, since later tests use it to
    // read the store.
    QCOMPARE(member(held(function), "get/" + channel).toObject(), expected);
    // Put back, so that the rows of one function do not see each other.
    control({{"cmd", "ai_setup"}, {"function", function}, {"get", QJsonObject{{channel, values}}}});
}

void tst_DevsimAiSetup::setValidation_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QJsonObject>("channels"); // "channel_info" of the Set
    QTest::addColumn<bool>("taken");

    const QJsonObject sound{{"sensitivity", 4}};
    // Puts a sound CH1 beside the CH2 under test. In a refused row, CH1 must be left unchanged
    // too, which shows that the whole request is checked before anything is stored.
    auto second = [&sound](const QJsonObject &items) { return QJsonObject{{"CH1", sound}, {"CH2", items}}; };
    auto area = [](const QList<int> &xy) { return QJsonObject{{"rule_info", rules({{"rule_rect", corners(xy)}})}}; };
    // The limits themselves are allowed: 100 is taken and 101 refused, and 0 lies below the
    // minimum.
    QTest::newRow("PVD: sensitivity at its maximum") << "PVD" << second({{"sensitivity", 100}}) << true;
    QTest::newRow("PVD: sensitivity above its maximum") << "PVD" << second({{"sensitivity", 101}}) << false;
    QTest::newRow("PVD: sensitivity below its minimum") << "PVD" << second({{"sensitivity", 0}}) << false;
    // JSON has one number type, so a whole number has to be asked for explicitly: 4.5 lies within
    // the limits and is refused all the same.
    QTest::newRow("PVD: sensitivity as a fraction") << "PVD" << second({{"sensitivity", 4.5}}) << false;
    QTest::newRow("PVD: sensitivity as text") << "PVD" << second({{"sensitivity", "4"}}) << false;
    QTest::newRow("PVD: a snap mode not offered") << "PVD" << second({{"snap_mode", "OptimalMode"}}) << false;
    QTest::newRow("PVD: a detection type not offered") << "PVD" << second({{"detection_type", "Cyclist"}}) << false;
    // A switch takes true or false; a 1 is not read as true.
    QTest::newRow("PVD: a switch as a number") << "PVD" << second({{"switch", 1}}) << false;
    // Both ends of the coordinate range belong to it. The next two rows go one step beyond, with
    // 1001 and -1.
    QTest::newRow("PVD: corners at 0 and 1000") << "PVD" << second(area({0, 0, 1000, 0, 1000, 1000, 0, 1000})) << true;
    QTest::newRow("PVD: a corner past 1000") << "PVD" << second(area({0, 0, 1001, 0, 1000, 1000, 0, 1000})) << false;
    QTest::newRow("PVD: a corner below 0") << "PVD" << second(area({0, -1, 1000, 0, 1000, 1000, 0, 1000})) << false;
    QTest::newRow("PVD: a rule that is no object")
        << "PVD" << second({{"rule_info", QJsonObject{{"rule_number1", QJsonArray()}}}}) << false;
    QTest::newRow("PVD: a range that is no text") << "PVD" << second({{"rule_info", rules({{"detection_range", 1}})}})
                                                  << false;
    // Three unknown or page-only keys, one of them inside the rule. The Set succeeds, and
    // setValidation() checks that none of them was added to what is held.
    QTest::newRow("PVD: unknown keys are passed over")
        << "PVD" << second({{"chn_index", "CH2"}, {"holiday", true}, {"rule_info", rules({{"rule_number", "x"}})}})
        << true;
    QTest::newRow("PVD: a channel not offered") << "PVD" << QJsonObject{{"CH1", sound}, {"CH9", sound}} << false;
    QTest::newRow("PVD: a channel that is no object") << "PVD" << QJsonObject{{"CH1", sound}, {"CH2", 4}} << false;
    // The two axes have limits of their own. The rows below exceed one at a time: x=801 beyond
    // 800, then y=601 beyond 600, a value that would still fit on the x axis.
    QTest::newRow("HeatMap: a corner at the configured 800 x 600")
        << "HeatMap" << QJsonObject{{"CH2", area({800, 600, 0, 600, 0, 0, 800, 0})}} << true;
    QTest::newRow("HeatMap: a corner past the configured width")
        << "HeatMap" << QJsonObject{{"CH2", area({801, 0, 0, 600, 0, 0, 800, 0})}} << false;
    QTest::newRow("HeatMap: a corner past the configured height")
        << "HeatMap" << QJsonObject{{"CH2", area({800, 601, 0, 600, 0, 0, 800, 0})}} << false;
    // CD offers its sensitivity as a list of values, not as a minimum and maximum. A value outside
    // the list is refused, as the 6 in the next row.
    QTest::newRow("CD: a sensitivity among the items") << "CD" << second({{"sensitivity", 1}}) << true;
    QTest::newRow("CD: a sensitivity not among the items") << "CD" << second({{"sensitivity", 6}}) << false;
    // The configuration removed the description of "max_pro_time", so no limit applies and 999999
    // is taken. The type of the held value still counts, so the text in the next row is refused.
    QTest::newRow("CD: a held key without description takes its type")
        << "CD" << second({{"max_pro_time", 999999}}) << true;
    QTest::newRow("CD: a held key without description, another type")
        << "CD" << second({{"max_pro_time", "long"}}) << false;
    QTest::newRow("RSD: a type not offered")
        << "RSD" << QJsonObject{{"CH1", QJsonObject{{"detection_type", QJsonArray{"Cyclist"}}}}} << false;
    // Vehicle alone would be valid; the repetition is what makes the list unsound. An empty list,
    // two rows further down, is taken.
    QTest::newRow("RSD: a type twice")
        << "RSD" << QJsonObject{{"CH1", QJsonObject{{"detection_type", QJsonArray{"Vehicle", "Vehicle"}}}}} << false;
    QTest::newRow("RSD: types as a number") << "RSD" << QJsonObject{{"CH1", QJsonObject{{"detection_type", 1}}}}
                                            << false;
    QTest::newRow("RSD: no types") << "RSD" << QJsonObject{{"CH1", QJsonObject{{"detection_type", QJsonArray()}}}}
                                   << true;
    // CH1 is sound and would be stored alone. Naming the unreadable CH3 beside it refuses the
    // whole request.
    QTest::newRow("RSD: the channel the device could not read")
        << "RSD" << QJsonObject{{"CH1", QJsonObject{{"sensitivity", 2}}}, {"CH3", QJsonObject{{"sensitivity", 2}}}}
        << false;
    // "A-B" differs from the valid "A->B" by one character, so directions are compared exactly.
    QTest::newRow("LCD: a direction not offered")
        << "LCD" << QJsonObject{{"CH1", QJsonObject{{"rule_info", rules({{"rule_type", "A-B"}}, "rule_number2")}}}}
        << false;
    QTest::newRow("LCD: a line end past 1000")
        << "LCD"
        << QJsonObject{
               {"CH1", QJsonObject{{"rule_info", rules({{"rule_line", corners({0, 0, 0, 1200})}}, "rule_number4")}}}}
        << false;
    // The multi-rule pages: rules 1 to 4, each line or area whole and within
    // the range, their current rule, page and channel naming what they are.
    auto lcd = [](const QJsonObject &items) { return QJsonObject{{"CH1", items}}; };
    // Names the rule twice, as the key in "rule_info" and as "rule_number" inside it, the way the
    // pages send it.
    auto lineRule = [](const QJsonObject &points, const char *rule = "rule_number2") {
        return QJsonObject{{"rule_info", rules({{"rule_line", points}, {"rule_number", rule}}, rule)}};
    };
    // Rules are numbered 1 to 4. This row and the next take the numbers just outside, 5 and 0.
    QTest::newRow("LCD: a fifth rule is refused")
        << "LCD" << lcd({{"rule_info", rules({{"rule_type", "B->A"}}, "rule_number5")}}) << false;
    QTest::newRow("LCD: a rule 0 is refused")
        << "LCD" << lcd({{"rule_info", rules({{"rule_type", "B->A"}}, "rule_number0")}}) << false;
    QTest::newRow("LCD: rule 2's line to the range's corner") << "LCD" << lcd(lineRule(corners({0, 0, 1000, 1000})))
                                                               << true;
    QTest::newRow("LCD: a line end as a fraction") << "LCD" << lcd(lineRule(QJsonObject{{"x1", 0}, {"y1", 0}, {"x2", 500}, {"y2", 2.5}})) << false;
    // The members of a rule are merged one by one, but a line is not: it must come with both ends.
    // A missing end is not filled in from the held line, and a third end is refused rather than
    // passed over.
    QTest::newRow("LCD: a line without its second end") << "LCD" << lcd(lineRule(corners({0, 0}))) << false;
    QTest::newRow("LCD: a line with a third end") << "LCD" << lcd(lineRule(corners({0, 0, 1, 1, 2, 2}))) << false;
    QTest::newRow("LCD: a line that is no object")
        << "LCD" << lcd({{"rule_info", rules({{"rule_line", QJsonArray{0, 0, 1, 1}}}, "rule_number3")}}) << false;
    // The "rule" object carries the page's current rule. It is checked like the others but its key
    // is not added to the channel, which setValidation() verifies.
    QTest::newRow("LCD: the current rule names rule 2")
        << "LCD" << lcd({{"rule", QJsonObject{{"rule_number", "rule_number2"}, {"rule_line", corners({0, 0, 9, 9})}}},
                         {"page", "chn_lcd"}, {"chn_index", "CH1"}})
        << true;
    // Although "rule" is not held, a bad number or, in the row after, a coordinate of 1001 in it
    // refuses the whole Set.
    QTest::newRow("LCD: the current rule names rule 5")
        << "LCD" << lcd({{"rule", QJsonObject{{"rule_number", "rule_number5"}}}}) << false;
    QTest::newRow("LCD: the current rule's line past the range")
        << "LCD" << lcd({{"rule", QJsonObject{{"rule_number", "rule_number1"}, {"rule_line", corners({0, 0, 0, 1001})}}}})
        << false;
    // The page has to belong to the function: "chn_pid" is refused here and taken in the PID row
    // below.
    QTest::newRow("LCD: the page of the intrusion areas") << "LCD" << lcd({{"page", "chn_pid"}}) << false;
    // The items stand under CH1, so an index naming CH2 contradicts them and the Set is refused.
    // For LCD this key is checked although it is not held.
    QTest::newRow("LCD: another channel's index") << "LCD" << lcd({{"chn_index", "CH2"}}) << false;
    QTest::newRow("PID: rule 4's area to the range's corners")
        << "PID" << lcd({{"rule_info", rules({{"rule_rect", corners({0, 0, 1000, 0, 1000, 1000, 0, 1000})}}, "rule_number4")},
                         {"page", "chn_pid"}})
        << true;
    // Three corners of a four-corner area are refused, as a line with one end is.
    QTest::newRow("PID: an area with a corner missing")
        << "PID" << lcd({{"rule_info", rules({{"rule_rect", corners({0, 0, 1000, 0, 1000, 1000})}}, "rule_number1")}})
        << false;
    QTest::newRow("PID: an area past the range")
        << "PID" << lcd({{"rule_info", rules({{"rule_rect", corners({0, 0, 1000, 0, 1000, 1000, 0, 1001})}}, "rule_number3")}})
        << false;
    // CrossCount has a single rule, so rule 2 is refused here though LCD takes it.
    QTest::newRow("CrossCount: a second rule is refused")
        << "CrossCount" << lcd({{"rule_info", rules({{"rule_type", "B->A"}}, "rule_number2")}}) << false;
    QTest::newRow("CrossCount: line and area within the range")
        << "CrossCount"
        << lcd({{"rule_info", rules({{"rule_line", corners({500, 0, 500, 1000})},
                                     {"rule_rect", corners({0, 0, 1000, 0, 1000, 1000, 0, 1000})}})}})
        << true;
    QTest::newRow("HeatMap: rules as a list")
        << "HeatMap" << QJsonObject{{"CH1", QJsonObject{{"rule_info", QJsonArray()}}}} << false;
    // The threshold starts above 0; roundTrip_data() has 9999 taken.
    QTest::newRow("CrossCount: a threshold of 0") << "CrossCount" << QJsonObject{{"CH1", QJsonObject{{"alarm_num", 0}}}}
                                                  << false;
    QTest::newRow("CrossCount: a time as a number")
        << "CrossCount" << QJsonObject{{"CH1", QJsonObject{{"end_time", 235959}}}} << false;
    // The smallest and the largest size may be equal; just an order of the two the other way round
    // would leave no size between them.
    QTest::newRow("FD: pixel limits of 40 and 40")
        << "FD" << QJsonObject{{"CH1", QJsonObject{{"min_pixel", 40}, {"max_pixel", 40}}}} << true;
    QTest::newRow("FD: a roll range past 180") << "FD" << QJsonObject{{"CH1", QJsonObject{{"roll_range", 181}}}}
                                               << false;
    QTest::newRow("FD: an apply mode not offered")
        << "FD" << QJsonObject{{"CH1", QJsonObject{{"apply_mode", "MultiView"}}}} << false;
}

// A Set stores what is sound; one value out of its Range, on any channel,
// answers "failed" and stores nothing, not even the sound channel beside it.
void tst_DevsimAiSetup::setValidation()
{
    QFETCH(QString, function);
    QFETCH(QJsonObject, channels);
    QFETCH(bool, taken);
    // Read through the control command, which shows the store directly and does not depend on the
    // HTTP Get.
    const QJsonObject before = held(function).value("get").toObject();
    const QJsonObject answer = post(setupPath(function, "Set"), channelSet(channels));
    QCOMPARE(answer.value("result").toString(), taken ? QStringLiteral("success") : QStringLiteral("failed"));
    const QJsonObject after = held(function).value("get").toObject();
    if (!taken) {
        // A refusal has to say why. "ch_error_code" must be absent, as it is the sign of a refusal
        // by excluding functions, which exclusion() tests.
        QVERIFY(!member(answer, "data/reason").toString().isEmpty());
        QVERIFY(!answer.contains("ch_error_code"));
        QCOMPARE(after, before);
        // The HTTP Get must agree that CH1 kept its value. For a function without a sensitivity
        // both sides are missing and compare as equal.
        QCOMPARE(member(post(setupPath(function, "Get"), pageBody()), "data/channel_info/CH1/sensitivity"),
                 before.value("CH1").toObject().value("sensitivity"));
        return;
    }
    // Keys the channel did not hold were passed over, not added.
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        // The key lists of the channel and of its rules are compared, not the values, because an
        // accepted Set is meant to change values.
        QCOMPARE(keysOf(after.value(it.key())), keysOf(it.value()));
        QCOMPARE(keysOf(member(after, it.key() + "/rule_info")), keysOf(member(it.value(), "rule_info")));
    }
    // The rows share the store, so the accepted values are taken back before the next row reads
    // it.
    control({{"cmd", "ai_setup"}, {"function", function}, {"get", before}});
}

// A function switched on where a function that excludes it is on is
// refused with the names of those on; switching on where they are off, or
// sending a switch that is on already, is taken.
void tst_DevsimAiSetup::exclusion()
{
    // Sets switches through the control command, past the exclusion check, so that states can be
    // built that a Set might refuse. The command replaces a channel whole, so the held values are
    // read first and sent back with just the switch changed.
    auto switches = [this](const QString &function, const QJsonObject &byChannel) {
        QJsonObject get = held(function).value("get").toObject();
        for (auto it = byChannel.constBegin(); it != byChannel.constEnd(); ++it) {
            QJsonObject values = get.value(it.key()).toObject();
            values.insert("switch", it.value());
            get.insert(it.key(), values);
        }
        control({{"cmd", "ai_setup"}, {"function", function}, {"get", get}});
    };
    // Starting state: PVD and FD are on for CH1, FD alone for CH4, and CH2 and CH3 are free.
    // CrossCount is off everywhere so that each request really switches it on. The switches are
    // not put back at the end, so a test that depends on them must set its own.
    switches("PVD", {{"CH1", true}, {"CH2", false}, {"CH3", false}, {"CH4", false}});
    switches("FD", {{"CH1", true}, {"CH2", false}, {"CH3", false}, {"CH4", true}});
    switches("CrossCount", {{"CH1", false}, {"CH2", false}, {"CH3", false}, {"CH4", false}});
    // Switches on through an HTTP Set, which is where the exclusion applies.
    auto turnOn = [this](const QString &function, const QStringList &channels) {
        QJsonObject info;
        for (const QString &channel : channels)
            info.insert(channel, QJsonObject{{"switch", true}, {"chn_index", channel}});
        return post(setupPath(function, "Set"), channelSet(info));
    };

    // CH1 is blocked by two functions and CH2 is free. The answer lists CH1 alone, with the names
    // in the order of the configured table, and CH2 stays off because a refused Set stores
    // nothing.
    const QJsonObject refused = turnOn("CrossCount", {"CH1", "CH2"});
    QCOMPARE(refused.value("result").toString(), QStringLiteral("failed"));
    QCOMPARE(refused.value("ch_error_code"),
             QJsonValue(QJsonArray{QJsonObject{{"chn_index", "CH1"}, {"mutual_array", QJsonArray{"PD&VD", "FD"}}}}));
    QCOMPARE(member(held("CrossCount"), "get/CH2/switch"), QJsonValue(false));
    // Only the functions on that channel are named.
    QCOMPARE(member(turnOn("CrossCount", {"CH4", "CH3"}), "ch_error_code"),
             QJsonValue(QJsonArray{QJsonObject{{"chn_index", "CH4"}, {"mutual_array", QJsonArray{"FD"}}}}));
    // The two channels on which neither PVD nor FD is on; CH3 was part of the refused request just
    // before and is taken now.
    QCOMPARE(turnOn("CrossCount", {"CH2", "CH3"}).value("result").toString(), QStringLiteral("success"));
    QCOMPARE(member(held("CrossCount"), "get/CH3/switch"), QJsonValue(true));

    // The table is one way: PVD is not kept off by what it keeps off.
    QCOMPARE(turnOn("PVD", {"CH4"}).value("result").toString(), QStringLiteral("success"));
    // PVD was switched on for CH4 a line earlier and would keep FD off. FD is on there already, so
    // sending true again switches nothing on and is not refused.
    QCOMPARE(member(turnOn("FD", {"CH4"}), "result").toString(), QStringLiteral("success")); // on already
    // CrossCount is on for CH3 by now, yet FD is taken: the table keeps CrossCount off where FD is
    // on and not the reverse.
    QCOMPARE(member(turnOn("FD", {"CH3"}), "result").toString(), QStringLiteral("success"));
    // Turning PVD on for CH2 creates the conflict that the following refusal names.
    switches("PVD", {{"CH2", true}});
    QCOMPARE(member(turnOn("FD", {"CH2"}), "ch_error_code/0/mutual_array"), QJsonValue(QJsonArray{"PD&VD"}));
    // Functions outside the table are never kept off.
    QCOMPARE(turnOn("LCD", {"CH1", "CH2"}).value("result").toString(), QStringLiteral("success"));
}

// A channel the device could not read answers its values with "reason",
// is offered by the Range all the same and takes no Set.
void tst_DevsimAiSetup::unreadChannels()
{
    // One unreadable channel does not fail the whole Get. CH3 still has its values, with the
    // reason added among them, and the readable CH2 has no such key.
    const QJsonObject get = post(setupPath("RSD", "Get"), pageBody());
    QCOMPARE(member(get, "data/channel_info/CH3/reason").toString(), QStringLiteral("No licence"));
    QVERIFY(member(get, "data/channel_info/CH3").toObject().contains("sensitivity"));
    QVERIFY(!member(get, "data/channel_info/CH2").toObject().contains("reason"));
    QVERIFY(keysOf(member(post(setupPath("RSD", "Range"), pageBody()), "data/channel_info/items")).contains("CH3"));
    QCOMPARE(held("RSD").value("refused").toObject(), (QJsonObject{{"CH3", "No licence"}}));
    // Switching on is a valid value by itself, so the refusal comes from the channel.
    const QJsonObject set = channelSet({{"CH3", QJsonObject{{"switch", true}}}});
    QCOMPARE(post(setupPath("RSD", "Set"), set).value("result").toString(), QStringLiteral("failed"));
    QCOMPARE(member(held("RSD"), "get/CH3/switch"), QJsonValue(false));
}

// The configuration's shapes: the default coordinate range, a configured
// one and 0, an item taken out of the Range, a Get value laid over the
// template member by member, and a function that offers no channel.
void tst_DevsimAiSetup::configuredShapes()
{
    // Reads one limit of rule 1 on CH1 out of the Range, such as "rule_rect/items/x1/max". A
    // missing limit gives -1, which keeps it apart from a real 0; the bare device below needs that
    // difference.
    auto limit = [](DeviceHttp &device, const QString &function, const QString &item) {
        return member(device.post(setupPath(function, "Range"), pageBody()),
                      "data/channel_info/items/CH1/items/rule_info/items/rule_number1/items/" + item)
            .toInt(-1);
    };
    // FD has no range of its own in the configuration, so the default of 1000 applies to its area
    // and its line.
    QCOMPARE(limit(m_device, "FD", "rule_rect/items/x1/max"), 1000);
    QCOMPARE(limit(m_device, "FD", "rule_line/items/y2/max"), 1000);
    QCOMPARE(limit(m_device, "HeatMap", "rule_rect/items/x1/max"), 800);
    QCOMPARE(limit(m_device, "HeatMap", "rule_rect/items/y4/max"), 600);
    QCOMPARE(limit(m_device, "LCD", "rule_line/items/x1/min"), 0);

    const QJsonObject cd = post(setupPath("CD", "Range"), pageBody());
    // The null description in the configuration takes the item out of the Range for all channels
    // and leaves the others, such as "max_pixel", in place.
    QVERIFY(!member(cd, "data/channel_info/items/CH1/items").toObject().contains("max_pro_time"));
    QVERIFY(member(cd, "data/channel_info/items/CH1/items").toObject().contains("max_pixel"));
    const QJsonObject cdValues = member(post(setupPath("CD", "Get"), pageBody()), "data/channel_info/CH4").toObject();
    // The configured 600 is returned as it is, although it lies beyond the item's limit:
    // configured values are not held to the limits that a Set is.
    QCOMPARE(cdValues.value("max_pixel"), QJsonValue(600));
    QCOMPARE(member(cdValues, "rule_info/rule_number1/rule_switch"), QJsonValue(true));
    // The configuration gave the rule one member, "rule_switch". The area still has its sixteen
    // numbers for eight corners, so the rule was merged and not replaced.
    QCOMPARE(keysOf(member(cdValues, "rule_info/rule_number1/rule_rect")).size(), 16);

    DeviceHttp bare;
    QVERIFY(bare.open(m_devsim, kBareDevice));
    QCOMPARE(limit(bare, "PVD", "rule_rect/items/x1/max"), 0);
    // With a range of 0, the single 1 in x2 is out of bounds and the Set is refused; the other
    // corner values are 0 and fit.
    const QJsonObject area{{"rule_info", rules({{"rule_rect", corners({0, 0, 1, 0, 0, 0, 0, 0})}})}};
    QCOMPARE(bare.post(setupPath("PVD", "Set"), channelSet({{"CH1", area}})).value("result").toString(),
             QStringLiteral("failed"));
    // A function without channels still answers "success". The empty object compared below differs
    // from a missing member, so the key itself has to be present.
    const QJsonObject range = bare.post(setupPath("FD", "Range"), pageBody());
    QCOMPARE(range.value("result").toString(), QStringLiteral("success"));
    QCOMPARE(member(range, "data/channel_info/items"), QJsonValue(QJsonObject()));
    QCOMPARE(member(bare.post(setupPath("FD", "Get"), pageBody()), "data/channel_info"), QJsonValue(QJsonObject()));
}

// `ai_setup` gives what a function holds; with "get" it replaces the
// channels named, which the next Get answers.
void tst_DevsimAiSetup::controlCommand()
{
    const QJsonObject state = held("QD");
    QVERIFY(state.value("ok").toBool());
    QCOMPARE(state.value("channels"), QJsonValue(QJsonArray{"CH1", "CH2", "CH3", "CH4"}));
    // The control command gives a channel's descriptions directly under "range", where the HTTP
    // Range nests them in "items". The content must be the same.
    QCOMPARE(member(state, "range/CH2"), member(post(setupPath("QD", "Range"), pageBody()),
                                                "data/channel_info/items/CH2/items"));
    QCOMPARE(member(state, "get/CH2"), member(post(setupPath("QD", "Get"), pageBody()), "data/channel_info/CH2"));

    // Two members only, on purpose: the Get must return exactly these two, which shows that the
    // command replaces the channel and does not merge as a Set does.
    const QJsonObject replaced{{"switch", true}, {"max_pro_time", 1234}};
    const QJsonObject changed
        = control({{"cmd", "ai_setup"}, {"function", "QD"}, {"get", QJsonObject{{"CH2", replaced}}}});
    QCOMPARE(member(changed, "get/CH2").toObject(), replaced);
    QCOMPARE(member(post(setupPath("QD", "Get"), pageBody()), "data/channel_info/CH2").toObject(), replaced);
    QCOMPARE(member(changed, "get/CH1"), member(state, "get/CH1"));

    // An unknown function, a channel that is not offered beside one that is, and a list in place
    // of an object. The second names CH1 with valid values, and the check after the loop shows
    // that CH1 was not replaced either.
    for (const QJsonObject &wrong : {QJsonObject{{"cmd", "ai_setup"}, {"function", "Schedule"}},
                                     QJsonObject{{"cmd", "ai_setup"}, {"function", "QD"},
                                                 {"get", QJsonObject{{"CH1", replaced}, {"CH9", replaced}}}},
                                     QJsonObject{{"cmd", "ai_setup"}, {"function", "QD"}, {"get", QJsonArray()}}}) {
        QCOMPARE(control(wrong).value("ok"), QJsonValue(false));
    }
    QCOMPARE(member(held("QD"), "get/CH1"), member(state, "get/CH1"));
    // Sends back all channels as first read, which restores the members that the replacement
    // dropped from CH2.
    control({{"cmd", "ai_setup"}, {"function", "QD"}, {"get", state.value("get")}});
}

// A counter reset is an action: each Set that asks for it on a channel is
// counted, and the flag held stays false; a refused Set resets nothing.
void tst_DevsimAiSetup::crossCountResets()
{
    const QJsonObject before = held("CrossCount");
    // The counts run on for as long as the process lives, so the test compares with the count at
    // its start. A channel without a count reads as 0.
    const QJsonObject resets = before.value("reset_count").toObject();
    const QJsonObject reset{{"reset_count", true}};
    QCOMPARE(post(setupPath("CrossCount", "Set"), channelSet({{"CH3", reset}})).value("result").toString(),
             QStringLiteral("success"));
    // The second reset of CH3 counts again although the same request was sent before. The false on
    // CH4 is accepted and counts nothing.
    QCOMPARE(post(setupPath("CrossCount", "Set"), channelSet({{"CH3", reset}, {"CH4", QJsonObject{{"reset_count", false}}}}))
                 .value("result")
                 .toString(),
             QStringLiteral("success"));
    // The threshold of 0 makes the Set unsound, so the reset beside it must not be carried out.
    QCOMPARE(post(setupPath("CrossCount", "Set"), channelSet({{"CH4", QJsonObject{{"reset_count", true}, {"alarm_num", 0}}}}))
                 .value("result")
                 .toString(),
             QStringLiteral("failed"));
    const QJsonObject after = held("CrossCount");
    // Two accepted Sets asked for a reset of CH3, hence 2 more. CH4 got a false and a refused
    // true, so its count stays.
    QCOMPARE(member(after, "reset_count/CH3").toInt(), resets.value("CH3").toInt() + 2);
    QCOMPARE(member(after, "reset_count/CH4").toInt(), resets.value("CH4").toInt());
    QCOMPARE(member(post(setupPath("CrossCount", "Get"), pageBody()), "data/channel_info/CH3/reset_count"),
             QJsonValue(false));
}

void tst_DevsimAiSetup::faults_data()
{
    QTest::addColumn<QJsonObject>("script");   // script_http beside "path"
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("refused by status") << QJsonObject{{"status", 500}, {"body", "busy"}} << 500 << QByteArray("busy");
    QTest::newRow("an answer that is no JSON")
        << QJsonObject{{"status", 200}, {"body", "<html>busy</html>"}} << 200 << QByteArray("<html>busy</html>");
    // Without a status the scripted answer goes out as 200. A body given as an object is sent as
    // compact JSON with its keys sorted, so "ch_error_code" stands before "result" in the expected
    // bytes.
    QTest::newRow("a refusal naming excluding functions")
        << QJsonObject{{"body", QJsonObject{{"result", "failed"},
                                            {"ch_error_code", QJsonArray{QJsonObject{
                                                                  {"mutual_array", QJsonArray{"PD&VD", "FD"}}}}}}}}
        << 200 << QByteArray(R"({"ch_error_code":[{"mutual_array":["PD&VD","FD"]}],"result":"failed"})");
}

// `script_http` answers a set-up path as scripted, before the store, which
// holds nothing of the request; the request is listed all the same.
void tst_DevsimAiSetup::faults()
{
    QFETCH(QJsonObject, script);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    const QString path = setupPath("HeatMap", "Set");
    // Both request lists are emptied first, so that entry 0 further down is the request sent here.
    control({{"cmd", "ai_requests"}, {"clear", true}});
    control({{"cmd", "http_requests"}, {"clear", true}});
    QJsonObject command = script;
    command.insert("cmd", "script_http");
    command.insert("path", path);
    QVERIFY(control(command).value("ok").toBool());
    const QJsonObject before = held("HeatMap").value("get").toObject();
    const QJsonObject sent = channelSet({{"CH1", QJsonObject{{"switch", true}}}});
    // Posted without the helper, because the test compares the bare status and bytes, including a
    // body that is not JSON.
    const HttpConnection::Reply reply = m_device.http.post(path.toLatin1() + "?t=1",
                                                           QJsonDocument(sent).toJson(QJsonDocument::Compact),
                                                           m_device.headers, kSetupWaitMs);
    // Cleared before the first check, so that a failing comparison does not leave the script in
    // force for the tests that follow.
    control({{"cmd", "script_http"}, {"path", path}, {"clear", true}});
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.body, body);
    QCOMPARE(held("HeatMap").value("get").toObject(), before);

    // The list names a request by operation and function, here "Set" and "HeatMap", and keeps the
    // data that was sent.
    const QJsonObject listed = member(control({{"cmd", "ai_requests"}}), "requests/0").toObject();
    QCOMPARE(listed.value("msgType").toString(), QStringLiteral("AI_setupSet_HeatMap"));
    QCOMPARE(member(listed, "data/channel_info/CH1/switch"), QJsonValue(true));
    const QJsonObject request = member(control({{"cmd", "http_requests"}}), "requests/0").toObject();
    QCOMPARE(request.value("path").toString(), path);
    // The body is listed as text and is parsed before comparing, so that its formatting does not
    // matter.
    QCOMPARE(QJsonDocument::fromJson(request.value("body").toString().toUtf8()).object(), sent);
    // With the script gone, the same request on the same connection reaches the store and is
    // taken. It switches HeatMap on, which the next line undoes.
    QCOMPARE(post(path, sent).value("result").toString(), QStringLiteral("success"));
    control({{"cmd", "ai_setup"}, {"function", "HeatMap"}, {"get", before}});
}

// A path scripted never to answer takes the request and leaves its
// connection waiting; the alarm page type of a function without alarm
// settings is refused, and a request list names both kinds apart.
void tst_DevsimAiSetup::neverAnswered()
{
    const QString path = setupPath("FD", "Range");
    control({{"cmd", "ai_requests"}, {"clear", true}});
    QVERIFY(control({{"cmd", "script_http"}, {"path", path}, {"delay_ms", "none"}}).value("ok").toBool());
    // A connection of its own, because the one shared by the tests would be stuck behind a request
    // that gets no answer.
    HttpConnection waiting;
    QVERIFY(waiting.open(m_devsim.httpPort(kSetupDevice)));
    // Sends without waiting for a reply; a normal post would block until its time limit.
    waiting.sendRaw(HttpConnection::postText(path.toLatin1() + "?t=1",
                                             QJsonDocument(pageBody()).toJson(QJsonDocument::Compact),
                                             m_device.headers));
    // The script may be removed only after the request has arrived. Cleared too early, the request
    // could still reach the store and be answered.
    QTRY_COMPARE_WITH_TIMEOUT(control({{"cmd", "ai_requests"}}).value("requests").toArray().size(), 1, kSetupWaitMs);
    control({{"cmd", "script_http"}, {"path", path}, {"clear", true}});
    // The store answers the next request on another connection; the first
    // still has nothing.
    QCOMPARE(post(path, pageBody()).value("result").toString(), QStringLiteral("success"));
    // Status 0 stands for no reply so far. Removing the script does not answer the waiting request
    // late, and the connection stays open.
    QCOMPARE(waiting.readReply(0).status, 0);
    QVERIFY(waiting.isOpen());

    const QJsonObject alarmPage{{"version", "1.0"}, {"data", QJsonObject{{"page_type", "AlarmConfig"}}}};
    // The refusal of this page type says "fail", while a refused Set says "failed"; the two words
    // are not interchangeable.
    QCOMPARE(post(setupPath("FD", "Get"), alarmPage).value("result").toString(), QStringLiteral("fail"));
    QCOMPARE(post(setupPath("PVD", "Get"), alarmPage).value("result").toString(), QStringLiteral("success"));
    QStringList msgTypes;
    for (const QJsonValue &request : control({{"cmd", "ai_requests"}}).value("requests").toArray())
        msgTypes.append(request.toObject().value("msgType").toString());
    // The first entry is the unanswered Range and the second the answered one. The refused alarm
    // request for FD is listed too, and the prefix tells set-up from alarm settings.
    QCOMPARE(msgTypes, (QStringList{"AI_setupRange_FD", "AI_setupRange_FD", "AI_alarmGet_FD", "AI_alarmGet_PVD"}));
}

// The demo's AI recorder lists the set-up pages of the AI set-up tab,
// announces face support, and offers face detection on its 16 channels.
void tst_DevsimAiSetup::demoRecorderOffersTheSetupTab()
{
    // A separate login on the demo recorder; the shared connection belongs to another device.
    DeviceHttp demo;
    QVERIFY(demo.open(m_devsim, kDemoSetupDevice));
    QStringList pages;
    for (const QJsonValue &entry : member(demo.post("/API/Login/DevicePage/Get", {}), "data/main").toArray()) {
        for (const QJsonValue &sub : entry.toObject().value("sub").toArray()) {
            // Both titles must match, so a "Setup" under another main entry adds no pages to the
            // list.
            if (entry.toObject().value("title") == QLatin1String("AI")
                && sub.toObject().value("title") == QLatin1String("Setup")) {
                for (const QJsonValue &page : sub.toObject().value("pages").toArray())
                    pages.append(page.toObject().value("page").toString());
            }
        }
    }
    // The order counts as well as the names: the ten functions' pages first and the schedule page
    // last.
    QCOMPARE(pages, (QStringList{"chn_ai_fd", "chn_ai_pvd", "chn_heat_map", "chn_ai_lpd", "chn_ai_rsd", "chn_ai_pid",
                                "chn_ai_lcd", "chn_ai_cc", "chn_ai_cd", "chn_ai_qd", "schedules_ai"}));
    const QJsonObject config = DemoConfig::small(320, 160);
    // Checked in the configuration itself and not asked of the device. The device's index becomes
    // a numeric step of the path, which member() uses on the "devices" array.
    QVERIFY(member(config, QStringLiteral("devices/%1/device_info/support_face_config")
                               .arg(DemoConfig::deviceIndex(config, kDemoSetupDevice)))
                .toBool());
    const QJsonObject fd = demo.post(setupPath("FD", "Get"), pageBody());
    // Just the number of channels is compared, since sorted keys would not come in channel order
    // beyond CH9.
    QCOMPARE(keysOf(member(fd, "data/channel_info")).size(), 16);
    QCOMPARE(member(fd, "data/channel_info/CH1/switch"), QJsonValue(true));
}

// Runs the tests with an event loop but without a GUI, so no display is needed. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_DevsimAiSetup)
#include "tst_devsimaisetup.moc"
