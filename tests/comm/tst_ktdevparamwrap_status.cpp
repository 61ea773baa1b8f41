/*
 * Feeds JSON reports to KTDevParamWrap and checks two results: the per-channel records and the
 * text lines WrapSignalLog gathers from its signals. Apart from the code and time conversions at
 * the end, the tests run on a Fixture whose clock is a plain member, so stamped times are exact
 * and silence is simulated by moving the clock. Taking the log also empties it, so each comparison
 * covers just what was signalled since the previous take. Every data row builds its own fixture,
 * so no state passes from row to row. Alarms that can time out are also checked in the wrapper's
 * table m_AlarmTimeouts.
 */
#include "comm/ktdevparamwrap.h"

#include <QRegularExpression>
#include <QtTest>

#include "wrapsignallog.h"

// Channel and alarm states: the channel report of the login, the channel-online
// and alarm-state arrays, the other vendors' alarm arrays and the sweep that
// ends their alarms when they are no longer reported.
class tst_KTDevParamWrapStatus : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this slot once before the tests. A slot ending in _data is no test of its own;
    // it fills the rows for the slot of the same name, which then runs once per row.
    void initTestCase();

    void loginChannelReport_data();
    void loginChannelReport();
    void abilityStrings_data();
    void abilityStrings();
    void abilitiesAreNeverCleared();

    void channelOnline_data();
    void channelOnline();
    void channelOnlineKeepsChannelsTheReportDoesNotTell();

    void alarmStateRecords();
    void alarmStateCameraRecords();
    void alarmStateSignals();
    void alarmStateIntelligentCodes();
    void alarmStateDiskOfFirstChannel_data();
    void alarmStateDiskOfFirstChannel();
    void alarmStateHostile_data();
    void alarmStateHostile();

    void vendorAlarmTypes_data();
    void vendorAlarmTypes();
    void vendorAlarmStartAndEnd();
    void vendorAlarmWithoutRecord();
    void vendorVideoLoss_data();
    void vendorVideoLoss();
    void vendorDiskReport_data();
    void vendorDiskReport();
    void vendorChannelReport();

    void sweepEndsSilentAlarm();
    void sweepKeepsRefreshedAlarm();
    void sweepRunsOnItsTimer();
    void sweepWithReceiverReporting();

    void vendorAlarmStateArray_data();
    void vendorAlarmStateArray();
    void stateArrayAlarmsEndOnlyByTheirReport();
    void vendorVideoLossEndsOnlyByTheDevice_data();
    void vendorVideoLossEndsOnlyByTheDevice();

    void refineAlarmCode_data();
    void refineAlarmCode();
    void alarmTimeText_data();
    void alarmTimeText();
};

namespace ParamWrapStatusTest {

// Expected lines stamped by the wrapper's own clock count from this instant: a clock moved by 36
// seconds shows as 10:00:36.
const QDateTime start(QDate(2024, 3, 5), QTime(10, 0, 0));

// A wrapper after the login of a recorder with the given channels and a clock
// the test moves.
struct Fixture
{
    // Puts the wrapper into its logged-in state with as many records as "ChannelNum" tells. Extra
    // login values, such as the model numbers of the video-loss test, come in through info, which
    // is taken by value so that it can be extended here.
    explicit Fixture(int channels, int kind = 3, int vendor = 0, QJsonObject info = QJsonObject())
        : log(&wrap)
    {
        info.insert("ChannelNum", channels);
        // The lambda reads the member at each call, so assigning to clock takes effect at once. It
        // is set before init so that any time read from then on is test time.
        wrap.setClock([this]() { return clock; });
        wrap.init(kind, info, vendor, false);
        // Drops whatever the login itself signalled, so that a test's first take holds only lines
        // it caused.
        log.take();
    }

    // The declaration order matters. Members are built from top to bottom, so the wrapper exists
    // before the log gets its address, and they are destroyed in reverse, so the log goes before
    // the wrapper and the clock outlives both.
    QDateTime clock = start;
    KTDevParamWrap wrap;
    WrapSignalLog log;
};

// Wraps the items in the nesting of a login answer, data, then channel_param, then items. The
// position of an item in the array is its channel number.
QJsonObject channelInfo(const QJsonArray &items, const QString &result = QStringLiteral("success"))
{
    return QJsonObject{{"result", result},
                       {"data", QJsonObject{{"channel_param", QJsonObject{{"items", items}}}}}};
}

// Builds an array with one alarm. Channel and status are written as numbers, and the time is
// month-day-year as in "03-05-2024 10:00:00" for 5 March. Callers pass constData() of the returned
// temporary, which lives until the end of the full call expression and no longer, so the pointer
// must not be stored in a variable.
QByteArray vendorAlarm(int channel, int status, const char *time)
{
    return QStringLiteral(R"([{"AlarmTime":"%1","Channel":%2,"Status":%3}])")
        .arg(QLatin1String(time)).arg(channel).arg(status).toUtf8();
}

} // namespace ParamWrapStatusTest

using ParamWrapStatusTest::Fixture;

void tst_KTDevParamWrapStatus::initTestCase()
{
    // Makes DevTime known to Qt's meta-type system, which queued connections and QVariant-based
    // recording need for a signal argument of that type.
    qRegisterMetaType<DevTime>();
}

// ---------------------------------------------------------------------------
// Channel report of the login

void tst_KTDevParamWrapStatus::loginChannelReport_data()
{
    QTest::addColumn<QJsonObject>("report");
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<bool>("signalled");
    using L = QList<int>;
    // Takes a QJsonValue rather than a text so that a row can also pass a number as the connect
    // word.
    const auto item = [](const QJsonValue &word) { return QJsonObject{{"connect_status", word}}; };
    // A record starts at 0 for unknown. The words give 2 for Online, 6 for Sleep and 3 for
    // Connect, and offline is -1, not 0.
    QTest::newRow("connect words")
        << ParamWrapStatusTest::channelInfo({item("Online"), item("Sleep"), item("Connect"), item("Offline")})
        << L{2, 6, 3, -1} << true;
    // The comparison respects case, so "online" is not "Online". The number 2 is not taken for the
    // state 2 either.
    QTest::newRow("unknown, absent and non-text words read offline")
        << ParamWrapStatusTest::channelInfo({item("NotConfigured"), QJsonObject(), item(2), item("online")})
        << L{-1, -1, -1, -1} << true;
    // Only records that have an item are written; the other three keep 0 and do not become
    // offline.
    QTest::newRow("fewer items than records")
        << ParamWrapStatusTest::channelInfo({item("Online")}) << L{2, 0, 0, 0} << true;
    QTest::newRow("more items than records")
        << ParamWrapStatusTest::channelInfo({item("Online"), item("Online"), item("Online"), item("Online"),
                                             item("Online"), item("Online")})
        << L{2, 2, 2, 2} << true;
    QTest::newRow("failed report changes nothing")
        << ParamWrapStatusTest::channelInfo({item("Online")}, "fail") << L{0, 0, 0, 0} << false;
    // The result alone decides about the signal: a successful report without items writes no
    // record but is still announced.
    QTest::newRow("report without items") << QJsonObject{{"result", "success"}} << L{0, 0, 0, 0} << true;
}

void tst_KTDevParamWrapStatus::loginChannelReport()
{
    QFETCH(QJsonObject, report);
    QFETCH(QList<int>, states);
    QFETCH(bool, signalled);
    Fixture f(4);
    f.wrap.initChnStatus(report);
    for (int i = 0; i < states.size(); ++i)
        QCOMPARE(f.wrap.channelConnectStatus(i), states.at(i));
    // The login report is announced once for the whole device, with -1 as the channel. The
    // channel-online arrays below announce each changed channel by its number instead.
    QCOMPARE(f.log.take(), signalled ? QStringList{"state -1 0"} : QStringList());
}

void tst_KTDevParamWrapStatus::abilityStrings_data()
{
    QTest::addColumn<QStringList>("abilities");
    // Lists the ability flags that must be 1; the test requires every other flag to be 0.
    QTest::addColumn<QList<int>>("set");
    using A = KTDevParamWrap;
    using L = QList<int>;
    // Case is handled per name: "fisheye" is found in lower case, while AudioAlarm and
    // RedBlueLight must be spelled exactly.
    QTest::newRow("Fisheye in lower case") << QStringList{"fisheye"} << L{A::AbilityFisheye};
    QTest::newRow("AudioAlarm in lower case sets nothing") << QStringList{"audioalarm"} << L{};
    QTest::newRow("AudioAlarm as written") << QStringList{"AudioAlarm"} << L{A::AbilityAudioAlarm};
    QTest::newRow("RedBlueLight in lower case sets nothing") << QStringList{"redbluelight"} << L{};
    QTest::newRow("NotAutoReconnect as written") << QStringList{"NotAutoReconnect"} << L{A::AbilityNotAutoReconnect};
    QTest::newRow("name inside a longer text") << QStringList{"support_FLOODLIGHT_v2"} << L{A::AbilityFloodlight};
    // The order of the wrapper's own list decides, not the position in the text. FaceAlarm stands
    // first here, yet only Fisheye is set, so one text yields one ability.
    QTest::newRow("first listed name of a text wins") << QStringList{"FaceAlarm|Fisheye"} << L{A::AbilityFisheye};
    QTest::newRow("one name per text")
        << QStringList{"Substream", "TALKHALF", "Speaker", "mobilestream"}
        << L{A::AbilitySubstream, A::AbilityTalkHalf, A::AbilitySpeaker, A::AbilityMobilestream};
    QTest::newRow("unknown names") << QStringList{"Zoom", ""} << L{};
}

void tst_KTDevParamWrapStatus::abilityStrings()
{
    QFETCH(QStringList, abilities);
    QFETCH(QList<int>, set);
    Fixture f(2);
    f.wrap.initChnStatus(ParamWrapStatusTest::channelInfo(
        {QJsonObject{{"connect_status", "Online"}},
         QJsonObject{{"connect_status", "Online"}, {"ability", QJsonArray::fromStringList(abilities)}}}));
    // Channel 0 has an item without "ability" and must stay clear throughout, which shows that the
    // flags of channel 1 land in its own record only. Running to AbilityCount also catches a flag
    // set by mistake.
    for (int a = 0; a < KTDevParamWrap::AbilityCount; ++a) {
        QCOMPARE(f.wrap.channelRecord(0)->abilities[a], quint8(0));
        QCOMPARE(f.wrap.channelRecord(1)->abilities[a], quint8(set.contains(a) ? 1 : 0));
    }
}

void tst_KTDevParamWrapStatus::abilitiesAreNeverCleared()
{
    Fixture f(1);
    f.wrap.initChnStatus(ParamWrapStatusTest::channelInfo(
        {QJsonObject{{"connect_status", "Online"}, {"ability", QJsonArray{"TalkFull"}}}}));
    // The second report carries an empty ability list. It replaces the connect state but takes no
    // flag back, so flags add up over successive reports.
    f.wrap.initChnStatus(ParamWrapStatusTest::channelInfo(
        {QJsonObject{{"connect_status", "Offline"}, {"ability", QJsonArray()}}}));
    QCOMPARE(f.wrap.channelRecord(0)->abilities[KTDevParamWrap::AbilityTalkFull], quint8(1));
    QCOMPARE(f.wrap.channelConnectStatus(0), -1);
}

// ---------------------------------------------------------------------------
// Channel-online arrays

void tst_KTDevParamWrapStatus::channelOnline_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QList<int>>("states");
    using L = QList<int>;
    // The numbers of this report are not the stored states: 1 becomes 2, 3 becomes 6 and 4 becomes
    // 3.
    QTest::newRow("online words") << QByteArray(R"([{"online":1},{"online":3},{"online":4}])") << L{2, 6, 3};
    QTest::newRow("other words are offline") << QByteArray(R"([{"online":0},{"online":2},{"online":-1}])")
                                             << L{-1, -1, -1};
    QTest::newRow("elements beyond the records are not read")
        << QByteArray(R"([{"online":1},{"online":1},{"online":1},{"online":1}])") << L{2, 2, 2};
    // The third channel has no element and keeps 0, which the test reads as not announced.
    QTest::newRow("true counts as online") << QByteArray(R"([{"online":true},{"online":false}])") << L{2, -1, 0};
    // The fraction is dropped before the number is looked up: 1.9 counts as 1 and gives 2, 4.5
    // counts as 4 and gives 3.
    QTest::newRow("fractions are cut") << QByteArray(R"([{"online":1.9},{"online":4.5}])") << L{2, 3, 0};
    QTest::newRow("texts and huge numbers read offline")
        << QByteArray(R"([{"online":"1"},{"online":1e20},{"online":[1]}])") << L{-1, -1, -1};
    // An element that is no object reads offline. An empty object is different: it leaves the
    // channel's state alone, as channelOnlineKeepsChannelsTheReportDoesNotTell checks.
    QTest::newRow("elements that are no objects read offline") << QByteArray("[5, null]") << L{-1, -1, 0};
    // QJsonDocument alone refuses comments, so a change of the parsing has to keep accepting them.
    QTest::newRow("comments are allowed") << QByteArray("[ /* first */ {\"online\":1}]") << L{2, 0, 0};
    // The first element is complete, but the closing bracket is missing. The report is dropped as
    // a whole and not applied up to the point of the error.
    QTest::newRow("unparsable text changes nothing") << QByteArray(R"([{"online":1})") << L{0, 0, 0};
    QTest::newRow("object instead of array changes nothing") << QByteArray(R"({"online":1})") << L{0, 0, 0};
}

void tst_KTDevParamWrapStatus::channelOnline()
{
    QFETCH(QByteArray, report);
    QFETCH(QList<int>, states);
    Fixture f(3);
    f.wrap.updateChannelOnline(report.constData());
    // The records start unknown (0): each channel the report changed is
    // announced, and only those.
    QStringList announced;
    for (int i = 0; i < states.size(); ++i) {
        QCOMPARE(f.wrap.channelConnectStatus(i), states.at(i));
        if (states.at(i) != 0)
            announced << QString("state %1 0").arg(i);
    }
    QCOMPARE(f.log.take(), announced);
    // Nothing may remain pending once the call has returned.
    QVERIFY(f.wrap.m_PendingChannelStatus.isEmpty());

    // A null report is accepted and signals nothing.
    f.wrap.updateChannelOnline(nullptr);
    QCOMPARE(f.log.take(), QStringList());
}

// The wrapper repeats every channel's code after a message about one, and
// reports a channel whose state it has not learned as an entry without
// "online": the records keep what earlier reports told, and only a channel
// whose state changed runs its state machine again (a channel told asleep
// again while it plays is not paused).
void tst_KTDevParamWrapStatus::channelOnlineKeepsChannelsTheReportDoesNotTell()
{
    Fixture f(3);
    f.wrap.updateChannelOnline(R"([{"online":1},{"online":3},{"online":1}])");
    QCOMPARE(f.log.take(), QStringList({"state 0 0", "state 1 0", "state 2 0"}));
    // The same report again changes no state, so it must signal nothing, not even for the sleeping
    // channel.
    f.wrap.updateChannelOnline(R"([{"online":1},{"online":3},{"online":1}])");
    QCOMPARE(f.log.take(), QStringList());
    // Channels 0 and 2 come without "online" and keep state 2. Channel 1 goes from 6 to -1, which
    // is the only change and so the only line.
    f.wrap.updateChannelOnline(R"([{},{"online":0},{}])");
    QCOMPARE(f.wrap.channelConnectStatus(0), 2);
    QCOMPARE(f.wrap.channelConnectStatus(1), -1);
    QCOMPARE(f.wrap.channelConnectStatus(2), 2);
    QCOMPARE(f.log.take(), QStringList({"state 1 0"}));
}

// ---------------------------------------------------------------------------
// Alarm-state arrays

void tst_KTDevParamWrapStatus::alarmStateRecords()
{
    Fixture f(2);
    // Each key has its own field, and the number is stored as it is, so hdd 3 and record 5
    // survive. The true of the second element is stored as 1.
    f.wrap.setAlarmStatus(R"([{"hdd":3,"io":1,"motion":2,"pir":1,"record":5,"smart":1},{"record":true}])");
    const KTDevParamWrap::ChannelRecord *r = f.wrap.channelRecord(0);
    QCOMPARE(r->hddState, quint8(3));
    QCOMPARE(r->ioState, quint8(1));
    QCOMPARE(r->motionState, quint8(2));
    QCOMPARE(r->pirState, quint8(1));
    QCOMPARE(r->recordState, quint8(5));
    QCOMPARE(r->smartState, quint8(1));
    QCOMPARE(f.wrap.channelStatusFlag(1), 1);
    // An alarm counts as active in state 1. The alarm input (192) is 1 here, while motion (191) is
    // 2 and therefore stored but not active.
    QVERIFY(f.wrap.channelAlarmActive(0, 192));
    QVERIFY(!f.wrap.channelAlarmActive(0, 191));
}

void tst_KTDevParamWrapStatus::alarmStateCameraRecords()
{
    // On a camera an alarm in state 2 shows as recording.
    const QList<QByteArray> reports{R"([{"motion":2,"record":1}])", R"([{"io":2}])", R"([{"pir":2}])",
                                    R"([{"smart":2}])"};
    // Each report runs on kind 4, the camera, and on kind 3, the recorder. In the first one motion
    // 2 outweighs record 1: the camera shows 2, while the recorder must show anything but 2.
    for (const QByteArray &report : reports) {
        Fixture camera(1, 4);
        camera.wrap.setAlarmStatus(report.constData());
        QCOMPARE(camera.wrap.channelStatusFlag(0), 2);
        Fixture recorder(1, 3);
        recorder.wrap.setAlarmStatus(report.constData());
        QVERIFY(recorder.wrap.channelStatusFlag(0) != 2);
    }
}

void tst_KTDevParamWrapStatus::alarmStateSignals()
{
    Fixture f(2);
    f.wrap.setAlarmStatus(R"([{"motion":1,"pir":1},{}])");
    // For each alarm the "pic" line comes before the "alarm" line, and 187 (pir) before 191
    // (motion) although the text names motion first. One line for the whole device, "state -1 1",
    // closes every report. The times come from the wrapper's clock, as these arrays carry none.
    QCOMPARE(f.log.take(), (QStringList{"pic 0 187 1 2024-03-05 10:00:00", "alarm 0 187 1 2024-03-05 10:00:00",
                                        "pic 0 191 1 2024-03-05 10:00:00", "alarm 0 191 1 2024-03-05 10:00:00",
                                        "state -1 1"}));

    // An alarm that stays active is announced again with every report.
    f.clock = f.clock.addSecs(5);
    f.wrap.setAlarmStatus(R"([{"motion":1,"pir":1}])");
    QCOMPARE(f.log.take(), (QStringList{"pic 0 187 1 2024-03-05 10:00:05", "alarm 0 187 1 2024-03-05 10:00:05",
                                        "pic 0 191 1 2024-03-05 10:00:05", "alarm 0 191 1 2024-03-05 10:00:05",
                                        "state -1 1"}));

    f.clock = f.clock.addSecs(5);
    // One report can end an alarm and repeat another: motion goes to 0 and 191 is announced with
    // state 0, while pir stays 1 and 187 is announced again as active.
    f.wrap.setAlarmStatus(R"([{"motion":0,"pir":1}])");
    QCOMPARE(f.log.take(), (QStringList{"pic 0 187 1 2024-03-05 10:00:10", "alarm 0 187 1 2024-03-05 10:00:10",
                                        "pic 0 191 0 2024-03-05 10:00:10", "alarm 0 191 0 2024-03-05 10:00:10",
                                        "state -1 1"}));

    // Ends are announced once; an end without a start is not announced.
    f.wrap.setAlarmStatus(R"([{"pir":0},{"io":0}])");
    // The io 0 of channel 1 leaves no line because that input was never active; only the pir end
    // of channel 0 is announced.
    QCOMPARE(f.log.take(), (QStringList{"pic 0 187 0 2024-03-05 10:00:10", "alarm 0 187 0 2024-03-05 10:00:10",
                                        "state -1 1"}));
    f.wrap.setAlarmStatus(R"([{"pir":0}])");
    QCOMPARE(f.log.take(), QStringList{"state -1 1"});
    // Alarms of these arrays end by their own report, so none may be left waiting in the table of
    // the timeouts.
    QVERIFY(f.wrap.m_AlarmTimeouts.isEmpty());
}

void tst_KTDevParamWrapStatus::alarmStateIntelligentCodes()
{
    Fixture f(1);
    f.wrap.setAlarmStatus(
        R"([{"smart cc":1,"smart lcd":1,"smart fd":1,"smart sod":1,"smart pd":1,"smart pid":1,"io":1}])");
    QStringList codes;
    for (const QString &line : f.log.take()) {
        // Takes the third field of each line, so "alarm 0 192 1 ..." gives "192". The "pic" lines
        // are skipped because they would list every code twice.
        if (line.startsWith("alarm"))
            codes << line.section(' ', 2, 2);
    }
    // The codes come in ascending order, whatever the order of the keys in the text: io is written
    // last but its 192 is first.
    QCOMPARE(codes, (QStringList{"192", "215", "216", "218", "248", "249", "250"}));
}

void tst_KTDevParamWrapStatus::alarmStateDiskOfFirstChannel_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<bool>("raised");
    // Only state 2 in the first element raises the disk alarm. A 2 in a later element is not
    // enough, as the last row shows.
    QTest::newRow("first channel's disk state 2") << QByteArray(R"([{"hdd":2}])") << true;
    QTest::newRow("first channel's disk state 1") << QByteArray(R"([{"hdd":1}])") << false;
    QTest::newRow("second channel's disk state 2") << QByteArray(R"([{"hdd":0},{"hdd":2}])") << false;
}

void tst_KTDevParamWrapStatus::alarmStateDiskOfFirstChannel()
{
    QFETCH(QByteArray, report);
    QFETCH(bool, raised);
    Fixture f(2);
    f.wrap.setAlarmStatus(report.constData());
    // The disk signal comes before the line that closes the report, and that line comes in all
    // three rows.
    QCOMPARE(f.log.take(), raised ? (QStringList{"hddAlarmDevice", "state -1 1"}) : QStringList{"state -1 1"});
}

void tst_KTDevParamWrapStatus::alarmStateHostile_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::newRow("unparsable") << QByteArray("[{\"motion\":1}");
    QTest::newRow("no array") << QByteArray(R"({"motion":1})");
    // A text is not converted, so "1" starts no alarm.
    QTest::newRow("texts read 0") << QByteArray(R"([{"motion":"1","pir":"yes"}])");
    QTest::newRow("objects and arrays read 0") << QByteArray(R"([{"motion":{"a":1},"pir":[1]}])");
    // 4294967297 is 2^32 + 1. Cutting it to its low 32 bits would give 1 and raise a false motion
    // alarm, so a number out of range must read as 0.
    QTest::newRow("numbers beyond 32 bits read 0") << QByteArray(R"([{"motion":4294967297,"pir":-1e300}])");
    // The fixture has two records, so the third element is not read and its motion is not
    // announced.
    QTest::newRow("elements beyond the records") << QByteArray(R"([{},{},{"motion":1}])");
    QTest::newRow("empty text") << QByteArray("");
}

void tst_KTDevParamWrapStatus::alarmStateHostile()
{
    QFETCH(QByteArray, report);
    Fixture f(2);
    f.wrap.setAlarmStatus(report.constData());
    // The closing line is sent even when the text cannot be parsed, unlike updateChannelOnline,
    // which stays silent then. No alarm line may accompany it.
    QCOMPARE(f.log.take(), QStringList{"state -1 1"});
    QCOMPARE(f.wrap.channelRecord(0)->motionState, quint8(0));
}

// ---------------------------------------------------------------------------
// Alarm arrays of the other vendors

void tst_KTDevParamWrapStatus::vendorAlarmTypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("code");
    // The kind goes into the table entry along with the code: 1 for motion, 2 for the alarm input
    // and 0 for the two video alarms.
    QTest::addColumn<int>("kind");
    QTest::newRow("motion") << "MsgMotionAlarm" << 191 << 1;
    QTest::newRow("I/O") << "MsgIOAlarm" << 192 << 2;
    QTest::newRow("video loss") << "MsgVLossAlarm" << 189 << 0;
    QTest::newRow("video hide") << "MsgVideoHideAlarm" << 207 << 0;
    // Code 0 marks the row in which nothing may be signalled or stored. The name begins like the
    // array type used further down, yet it must not be read as that type.
    QTest::newRow("other type ignored") << "RODARIvadoDodaruEx" << 0 << 0;
}

void tst_KTDevParamWrapStatus::vendorAlarmTypes()
{
    QFETCH(QString, type);
    QFETCH(int, code);
    QFETCH(int, kind);
    Fixture f(2, 3, 3);
    // The message is stamped two seconds before the fixture's clock, so that the two time sources
    // can be told apart in the checks below.
    f.wrap.devAlaramProcess(type, ParamWrapStatusTest::vendorAlarm(1, 1, "03-05-2024 09:59:58").constData());
    if (code == 0) {
        QVERIFY(f.log.take().isEmpty());
        QVERIFY(f.wrap.m_AlarmTimeouts.isEmpty());
        return;
    }
    // The signals carry the device's time from the message, turned from month-day-year into
    // year-month-day.
    const QString time = QStringLiteral("2024-03-05 09:59:58");
    QCOMPARE(f.log.take(), (QStringList{QStringLiteral("pic 1 %1 1 %2").arg(code).arg(time),
                                        QStringLiteral("alarm 1 %1 1 %2").arg(code).arg(time)}));
    // The table is keyed by channel and then by code. Looking up with value() adds nothing to it,
    // so the check leaves the table as it is.
    const KTDevParamWrap::AlarmEntry entry = f.wrap.m_AlarmTimeouts.value(1).value(code);
    QCOMPARE(entry.code, code);
    QCOMPARE(entry.kind, kind);
    QCOMPARE(entry.state, 1);
    // The time of last sight comes from the wrapper's clock and not from the message. The silence
    // is thus measured on one clock, even if the device's clock is wrong.
    QCOMPARE(entry.lastSeen, ParamWrapStatusTest::start);
}

void tst_KTDevParamWrapStatus::vendorAlarmStartAndEnd()
{
    Fixture f(2, 3, 1);
    // An end for an alarm that was never started is dropped without a signal.
    f.wrap.devAlaramProcess("MsgMotionAlarm", ParamWrapStatusTest::vendorAlarm(0, 0, "03-05-2024 10:00:00").constData());
    QVERIFY(f.log.take().isEmpty());

    f.wrap.devAlaramProcess("MsgMotionAlarm", ParamWrapStatusTest::vendorAlarm(0, 1, "03-05-2024 10:00:00").constData());
    f.log.take();
    f.wrap.devAlaramProcess("MsgMotionAlarm", ParamWrapStatusTest::vendorAlarm(0, 0, "03-05-2024 10:00:12").constData());
    // The fixture's clock still stands at 10:00:00, so 10:00:12 can only come from the message.
    // The end also removes the table entry.
    QCOMPARE(f.log.take(), (QStringList{"pic 0 191 0 2024-03-05 10:00:12", "alarm 0 191 0 2024-03-05 10:00:12"}));
    QVERIFY(f.wrap.m_AlarmTimeouts.isEmpty());

    // The array is read whole, whatever the record count.
    f.wrap.devAlaramProcess("MsgIOAlarm", R"([{"AlarmTime":"03-05-2024 10:01:00","Channel":0,"Status":1},
                                              {"AlarmTime":"03-05-2024 10:01:00","Channel":1,"Status":1},
                                              {"AlarmTime":"03-05-2024 10:01:00","Channel":2,"Status":1}])");
    // The fixture has two records, yet the alarm of channel 2 is announced and stored too. One
    // "pic" line per alarm makes these lines a fair count.
    QCOMPARE(f.log.take().filter("pic").size(), 3);
    QCOMPARE(f.wrap.m_AlarmTimeouts.size(), 3);

    // Broken text and a null pointer are both ignored; the three alarms above are not touched.
    f.wrap.devAlaramProcess("MsgIOAlarm", "[{\"Channel\":0,");
    f.wrap.devAlaramProcess("MsgIOAlarm", nullptr);
    QVERIFY(f.log.take().isEmpty());
}

void tst_KTDevParamWrapStatus::vendorAlarmWithoutRecord()
{
    Fixture f(2, 3, 2);
    f.wrap.devAlaramProcess("MsgMotionAlarm", ParamWrapStatusTest::vendorAlarm(7, 1, "03-05-2024 10:00:00").constData());
    f.wrap.devAlaramProcess("MsgMotionAlarm", ParamWrapStatusTest::vendorAlarm(-1, 1, "03-05-2024 10:00:00").constData());
    const QStringList lines = f.log.take();
    // Two alarms give two lines, both "pic": without a channel record the "alarm" line is left
    // out. For channel -1 only the start of the line is fixed, not how the number is printed.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("pic 7 191 1 2024-03-05 10:00:00"));
    QVERIFY(lines.at(1).startsWith("pic "));
}

void tst_KTDevParamWrapStatus::vendorVideoLoss_data()
{
    // A double, because JSON numbers are doubles and the value goes into the login info as one.
    QTest::addColumn<double>("lowType");
    QTest::addColumn<int>("stored");
    QTest::newRow("video-loss byte follows the alarm") << double(0x07220300) << 1;
    QTest::newRow("special low type model keeps its byte") << double(0x07220100) << 0;
}

void tst_KTDevParamWrapStatus::vendorVideoLoss()
{
    QFETCH(double, lowType);
    QFETCH(int, stored);
    // Both rows share the high type, so the low type alone makes the difference.
    Fixture f(2, 3, 1, QJsonObject{{"HighType", double(0x4B540305)}, {"LowType", lowType}});
    f.wrap.devAlaramProcess("MsgVLossAlarm", ParamWrapStatusTest::vendorAlarm(1, 1, "03-05-2024 10:00:00").constData());
    // The model affects only the stored byte. Both rows announce the video loss alike.
    QCOMPARE(f.log.take(), (QStringList{"pic 1 189 1 2024-03-05 10:00:00", "alarm 1 189 1 2024-03-05 10:00:00"}));
    QCOMPARE(int(f.wrap.channelRecord(1)->videoLoss), stored);
}

// A vendor's disk report reaches the disk status and the disk alarm as
// message 213 does; the disk's index may come as a number.
void tst_KTDevParamWrapStatus::vendorDiskReport_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QStringList>("lines");
    // The numeric index 2 leaves as the text "2". The keys appear in alphabetical order because
    // QJsonObject keeps them sorted.
    QTest::newRow("disk index as a number")
        << QByteArray(R"({"HddStatus":4,"HddSN":2,"AlarmTime":"03-05-2024 10:00:00"})")
        << QStringList{R"(updateHddStatus {"AlarmTime":"03-05-2024 10:00:00","HddSN":"2","HddStatus":4})",
                       "hddAlarm 213 4 2024-03-05 10:00:00"};
    QTest::newRow("serial as a text")
        << QByteArray(R"({"HddStatus":2,"HddSN":"WD-1","AlarmTime":"03-05-2024 10:00:01"})")
        << QStringList{R"(updateHddStatus {"AlarmTime":"03-05-2024 10:00:01","HddSN":"WD-1","HddStatus":2})",
                       "hddAlarm 213 2 2024-03-05 10:00:01"};
    // Each wrong kind falls back on its own: the status text "4" gives 0, the array gives the
    // serial "0", and the number as time gives a time of all zeros. The report is still passed on.
    QTest::newRow("wrong kinds read as missing")
        << QByteArray(R"({"HddStatus":"4","HddSN":[1],"AlarmTime":7})")
        << QStringList{R"(updateHddStatus {"AlarmTime":"","HddSN":"0","HddStatus":0})",
                       "hddAlarm 213 0 0000-00-00 00:00:00"};
    // The report must be an object. The same content inside an array signals nothing.
    QTest::newRow("an array is not a disk report")
        << QByteArray(R"([{"HddStatus":4,"HddSN":2,"AlarmTime":"03-05-2024 10:00:00"}])") << QStringList();
    QTest::newRow("unparsable") << QByteArray(R"({"HddStatus":4)") << QStringList();
}

void tst_KTDevParamWrapStatus::vendorDiskReport()
{
    QFETCH(QByteArray, report);
    QFETCH(QStringList, lines);
    Fixture f(2, 3, 1);
    f.wrap.devAlaramProcess("MsgHddStatusReport", report.constData());
    // The disk status is signalled before the disk alarm, and both come from one report.
    QCOMPARE(f.log.take(), lines);
    QVERIFY(f.wrap.m_AlarmTimeouts.isEmpty());
}

// A vendor adapter's channel report sets each channel online or offline.
void tst_KTDevParamWrapStatus::vendorChannelReport()
{
    Fixture f(3, 3, 1);
    // The booleans give the same states as the numeric form, 2 for true and -1 for false, and each
    // change is announced with its channel.
    f.wrap.devAlaramProcess("KTSDKChannelStatus", R"([{"online":true},{"online":false},{"online":true}])");
    QCOMPARE(f.wrap.channelConnectStatus(0), 2);
    QCOMPARE(f.wrap.channelConnectStatus(1), -1);
    QCOMPARE(f.wrap.channelConnectStatus(2), 2);
    QCOMPARE(f.log.take(), (QStringList{"state 0 0", "state 1 0", "state 2 0"}));
    QVERIFY(f.wrap.m_AlarmTimeouts.isEmpty());
}

// ---------------------------------------------------------------------------
// The sweep

void tst_KTDevParamWrapStatus::sweepEndsSilentAlarm()
{
    Fixture f(1, 4, 3);
    f.wrap.devAlaramProcess("MsgMotionAlarm", ParamWrapStatusTest::vendorAlarm(0, 1, "03-05-2024 10:00:00").constData());
    f.log.take();
    // The limit lies between these two steps: after 35 seconds of silence the alarm still stands,
    // after 36 it ends.
    f.clock = ParamWrapStatusTest::start.addSecs(35);
    f.wrap.sweepAlarmTimeouts();
    QVERIFY(f.log.take().isEmpty());
    f.clock = ParamWrapStatusTest::start.addSecs(36);
    f.wrap.sweepAlarmTimeouts();
    // The end time is the alarm's own time plus the silence: 10:00:00 plus 36 seconds.
    QCOMPARE(f.log.take(), (QStringList{"pic 0 191 0 2024-03-05 10:00:36", "alarm 0 191 0 2024-03-05 10:00:36"}));
    QVERIFY(f.wrap.m_AlarmTimeouts.isEmpty());
    // The entry left the table with its end, so a later sweep has nothing to announce again.
    f.clock = ParamWrapStatusTest::start.addSecs(60);
    f.wrap.sweepAlarmTimeouts();
    QVERIFY(f.log.take().isEmpty());
}

void tst_KTDevParamWrapStatus::sweepKeepsRefreshedAlarm()
{
    Fixture f(2, 3, 3);
    f.wrap.devAlaramProcess("MsgMotionAlarm", ParamWrapStatusTest::vendorAlarm(1, 1, "03-05-2024 10:00:00").constData());
    f.clock = ParamWrapStatusTest::start.addSecs(20);
    // The repeated message renews the last sight at second 20, from which the silence now counts.
    f.wrap.devAlaramProcess("MsgMotionAlarm", ParamWrapStatusTest::vendorAlarm(1, 1, "03-05-2024 10:00:20").constData());
    f.wrap.devAlaramProcess("MsgIOAlarm", ParamWrapStatusTest::vendorAlarm(0, 1, "03-05-2024 10:00:20").constData());
    f.log.take();

    // 36 seconds after the first message, but only 16 after the repeated one, so nothing ends. A
    // sweep that counted from the start of the alarm would fail here.
    f.clock = ParamWrapStatusTest::start.addSecs(36);
    f.wrap.sweepAlarmTimeouts();
    QVERIFY(f.log.take().isEmpty());

    // Now 36 seconds have passed since second 20, and 10:00:20 plus 36 seconds gives 10:00:56. The
    // ends come by ascending channel, although channel 1 was reported first.
    f.clock = ParamWrapStatusTest::start.addSecs(56);
    f.wrap.sweepAlarmTimeouts();
    // Both were last seen at 10:00:20; the alarm time moves on by the silence.
    QCOMPARE(f.log.take(), (QStringList{"pic 0 192 0 2024-03-05 10:00:56", "alarm 0 192 0 2024-03-05 10:00:56",
                                        "pic 1 191 0 2024-03-05 10:00:56", "alarm 1 191 0 2024-03-05 10:00:56"}));
    QVERIFY(f.wrap.m_AlarmTimeouts.isEmpty());
}

void tst_KTDevParamWrapStatus::sweepRunsOnItsTimer()
{
    Fixture f(1, 4, 3);
    f.wrap.devAlaramProcess("MsgIOAlarm", ParamWrapStatusTest::vendorAlarm(0, 1, "03-05-2024 10:00:00").constData());
    f.log.take();
    f.clock = ParamWrapStatusTest::start.addSecs(40);
    // No sweep is called here: the macro runs the event loop until the wrapper's own timer has
    // done it, for at most three real seconds. It looks at lines and not at take() because it
    // evaluates the expression repeatedly, and a take would empty the log each time.
    QTRY_COMPARE_WITH_TIMEOUT(f.log.lines.size(), 2, 3000);
    QCOMPARE(f.log.take(), (QStringList{"pic 0 192 0 2024-03-05 10:00:40", "alarm 0 192 0 2024-03-05 10:00:40"}));
}

void tst_KTDevParamWrapStatus::sweepWithReceiverReporting()
{
    // A receiver that reports a new alarm while an end is announced meets a
    // table it can change, and its alarm stays.
    Fixture f(2, 3, 3);
    // Two alarms are needed so that the sweep still has an entry ahead of it when the receiver
    // changes the table during the first end.
    f.wrap.devAlaramProcess("MsgMotionAlarm", ParamWrapStatusTest::vendorAlarm(0, 1, "03-05-2024 10:00:00").constData());
    f.wrap.devAlaramProcess("MsgMotionAlarm", ParamWrapStatusTest::vendorAlarm(1, 1, "03-05-2024 10:00:00").constData());
    bool reported = false;
    // Sender and receiver live in one thread, so the lambda runs directly inside the sweep's
    // signal. The flag reported lets it act on the first end only; without it the second end would
    // report the alarm again.
    connect(&f.wrap, &KTDevParamWrap::updateChAlaram, &f.wrap, [&](qulonglong, int, int state, DevTime) {
        if (state == 0 && !reported) {
            reported = true;
            f.wrap.devAlaramProcess("MsgIOAlarm", ParamWrapStatusTest::vendorAlarm(0, 1, "03-05-2024 10:00:40").constData());
        }
    });
    f.clock = ParamWrapStatusTest::start.addSecs(40);
    f.wrap.sweepAlarmTimeouts();
    QVERIFY(reported);
    // Both motion alarms are gone, and with them channel 1. Channel 0 remains for the new alarm,
    // which was seen at the current clock and is therefore not overdue.
    QCOMPARE(f.wrap.m_AlarmTimeouts.size(), 1);
    QVERIFY(f.wrap.m_AlarmTimeouts.value(0).contains(192));
}

// ---------------------------------------------------------------------------
// Alarms that only the device ends

// A vendor's alarm-state array (the Dahua adapter's) is read as the maker's:
// every alarm it holds, video loss too, with its code.
void tst_KTDevParamWrapStatus::vendorAlarmStateArray_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("code");
    QTest::newRow("motion") << "motion" << 191;
    QTest::newRow("alarm input") << "io" << 192;
    QTest::newRow("video loss") << "video loss" << 189;
}

void tst_KTDevParamWrapStatus::vendorAlarmStateArray()
{
    QFETCH(QString, key);
    QFETCH(int, code);
    Fixture f(2, 3, 2);
    // Both %1 markers are replaced by the key. Channel 0 always reports 0 and must stay silent, so
    // each line expected below belongs to channel 1.
    const auto array = [&](int value) {
        return QStringLiteral(R"([{"%1":0},{"%1":%2}])").arg(key).arg(value).toUtf8();
    };
    f.wrap.devAlaramProcess("RODARIvadoDodaru", array(1).constData());
    QCOMPARE(f.log.take(), (QStringList{QStringLiteral("pic 1 %1 1 2024-03-05 10:00:00").arg(code),
                                        QStringLiteral("alarm 1 %1 1 2024-03-05 10:00:00").arg(code),
                                        "state -1 1"}));
    // Motion and alarm input as channel states, video loss as the video-loss byte.
    QCOMPARE(f.wrap.channelAlarmActive(1, code), code != 189);
    QCOMPARE(int(f.wrap.channelRecord(1)->videoLoss), code == 189 ? 1 : 0);

    // The array carries no time, so the end is stamped by the wrapper's clock, three seconds after
    // the start.
    f.clock = f.clock.addSecs(3);
    f.wrap.devAlaramProcess("RODARIvadoDodaru", array(0).constData());
    QCOMPARE(f.log.take(), (QStringList{QStringLiteral("pic 1 %1 0 2024-03-05 10:00:03").arg(code),
                                        QStringLiteral("alarm 1 %1 0 2024-03-05 10:00:03").arg(code),
                                        "state -1 1"}));
    QCOMPARE(int(f.wrap.channelRecord(1)->videoLoss), 0);
    // Unlike the single alarm messages, this array leaves no entry in the timeout table, so the
    // sweep cannot end its alarms.
    QVERIFY(f.wrap.m_AlarmTimeouts.isEmpty());
}

// The array tells ends as well as starts: its alarms outlast any silence, and
// a channel report does not end them.
void tst_KTDevParamWrapStatus::stateArrayAlarmsEndOnlyByTheirReport()
{
    Fixture f(2, 3, 2);
    f.wrap.devAlaramProcess("RODARIvadoDodaru", R"([{"motion":1},{"video loss":1}])");
    f.log.take();
    // An hour is far beyond the 35 seconds after which a silent motion message ends.
    f.clock = ParamWrapStatusTest::start.addSecs(3600);
    f.wrap.sweepAlarmTimeouts();
    f.wrap.devAlaramProcess("KTSDKChannelStatus", R"([{"online":true},{"online":true}])");
    // Only alarm lines are compared because the channel report adds state lines of its own. The
    // video loss of channel 1 stays although that channel is reported online.
    QCOMPARE(f.log.take().filter("alarm"), QStringList());
    QCOMPARE(int(f.wrap.channelRecord(1)->videoLoss), 1);

    f.wrap.devAlaramProcess("RODARIvadoDodaru", R"([{"motion":0},{"video loss":0}])");
    QCOMPARE(f.log.take().filter("alarm"), (QStringList{"alarm 0 191 0 2024-03-05 11:00:00",
                                                        "alarm 1 189 0 2024-03-05 11:00:00"}));
}

// A vendor whose alarm messages tell only that the video was lost (the
// Hikvision adapter's "MsgVLossAlarm") ends the loss when its channel report
// shows the channel's input back, or by an end in the messages; never by
// silence, whatever else is reported meanwhile.
void tst_KTDevParamWrapStatus::vendorVideoLossEndsOnlyByTheDevice_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<bool>("ends");
    const QByteArray back = R"([{"online":true},{"online":true},{"online":true}])";
    QTest::newRow("channel report: video back")
        << "KTSDKChannelStatus" << back << true;
    QTest::newRow("channel report: still lost")
        << "KTSDKChannelStatus" << QByteArray(R"([{"online":true},{"online":false},{"online":true}])") << false;
    // The array stops before channel 1. Silence about the channel is not news that its video is
    // back.
    QTest::newRow("channel report without the channel")
        << "KTSDKChannelStatus" << QByteArray(R"([{"online":true}])") << false;
    // The test passes this form straight to updateChannelOnline, so that entry point has to end
    // the loss too.
    QTest::newRow("maker's channel report form: video back")
        << "KTSDKChannelStatusEx" << QByteArray(R"([{"online":1},{"online":1},{"online":1}])") << true;
    QTest::newRow("end in the alarm messages")
        << "MsgVLossAlarm" << ParamWrapStatusTest::vendorAlarm(1, 0, "03-05-2024 10:01:00") << true;
    QTest::newRow("other channel's loss ends") << "MsgVLossAlarm"
                                               << ParamWrapStatusTest::vendorAlarm(2, 0, "03-05-2024 10:01:00")
                                               << false;
    // Motion on the same channel is no proof that the video is back.
    QTest::newRow("motion of the channel") << "MsgMotionAlarm"
                                           << ParamWrapStatusTest::vendorAlarm(1, 1, "03-05-2024 10:01:00") << false;
}

void tst_KTDevParamWrapStatus::vendorVideoLossEndsOnlyByTheDevice()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, report);
    QFETCH(bool, ends);
    Fixture f(3, 3, 1);
    f.wrap.devAlaramProcess("MsgVLossAlarm", ParamWrapStatusTest::vendorAlarm(1, 1, "03-05-2024 10:00:00").constData());
    f.log.take();
    // Silence, however long, and its sweep end nothing.
    for (int seconds : {36, 60, 3600}) {
        // 36 seconds are enough to end a motion alarm, so a sweep that treated the loss alike
        // would fail in the first round.
        f.clock = ParamWrapStatusTest::start.addSecs(seconds);
        f.wrap.sweepAlarmTimeouts();
    }
    QCOMPARE(f.log.take(), QStringList());
    QCOMPARE(int(f.wrap.channelRecord(1)->videoLoss), 1);

    if (type == QLatin1String("KTSDKChannelStatusEx"))
        f.wrap.updateChannelOnline(report.constData());
    else
        f.wrap.devAlaramProcess(type, report.constData());
    // Keeps the ends of video loss on channel 1 only: code 189 with state 0. This leaves out the
    // motion alarm and the end on channel 2 that some rows cause.
    const QStringList ended = f.log.take().filter(QRegularExpression("^alarm 1 189 0 "));
    QCOMPARE(ended.size(), ends ? 1 : 0);
    QCOMPARE(int(f.wrap.channelRecord(1)->videoLoss), ends ? 0 : 1);
    // The loss has an entry in the timeout table for as long as it lasts, although the sweep must
    // pass over it. Table entry and video-loss byte change together.
    QCOMPARE(f.wrap.m_AlarmTimeouts.value(1).contains(189), !ends);
    // A channel report carries no alarm time, so the end gets the clock's, 10:00:00 plus 3600
    // seconds. The row that ends by message is left out because its end has a time of its own.
    if (ends && type.startsWith(QLatin1String("KTSDKChannelStatus")))
        QCOMPARE(ended.first(), QStringLiteral("alarm 1 189 0 2024-03-05 11:00:00"));

    // Once ended, a later report of the channel ends nothing more.
    f.wrap.devAlaramProcess("KTSDKChannelStatus", R"([{"online":true},{"online":true},{"online":true}])");
    // In rows where the loss still stood, this report is the one that ends it, which gives exactly
    // one line. The motion alarm of the last row is not ended by it.
    QCOMPARE(f.log.take().filter("alarm").size(), ends ? 0 : 1);
}

// ---------------------------------------------------------------------------
// Alarm codes and times

void tst_KTDevParamWrapStatus::refineAlarmCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("refined");
    // 0x28 is 0x20 plus 0x08. Both bits are listed, and the lower one, 0x08, decides on 215.
    QTest::newRow("line crossing before object") << 251 << 0x28 << 215;
    QTest::newRow("line crossing") << 251 << 0x08 << 215;
    QTest::newRow("object left or taken") << 251 << 0x20 << 216;
    QTest::newRow("intrusion") << 251 << 0x40 << 218;
    QTest::newRow("person") << 251 << 0x80 << 248;
    QTest::newRow("face") << 251 << 0x100 << 249;
    QTest::newRow("cross counting") << 251 << 0x200 << 250;
    QTest::newRow("bit 0x400") << 251 << 0x400 << 272;
    QTest::newRow("video hide") << 251 << 0x800 << 207;
    // 0xFC0 sets all listed bits from 0x40 to 0x800, and the lowest of them, 0x40, gives 218.
    QTest::newRow("lowest listed bit wins") << 251 << 0xFC0 << 218;
    // 0x1007 is made of 0x1000, 4, 2 and 1. None of them has a code, so the general 251 stays.
    QTest::newRow("no listed bit") << 251 << 0x1007 << 251;
    QTest::newRow("no bit") << 251 << 0 << 251;
    // Flags matter only for 251; with 191 the bit 0x08 is ignored.
    QTest::newRow("other codes unchanged") << 191 << 0x08 << 191;
}

void tst_KTDevParamWrapStatus::refineAlarmCode()
{
    QFETCH(int, code);
    QFETCH(int, flags);
    QFETCH(int, refined);
    QCOMPARE(KTDevParamWrap::refineAlarmCode(code, flags), refined);
}

void tst_KTDevParamWrapStatus::alarmTimeText_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("text");
    // Minute 8 and second 9 are filled in by the test, hence the fixed ending. The text has the
    // month-day-year form that the vendor alarms above use.
    QTest::newRow("morning") << 2024 << 3 << 5 << 7 << "03-05-2024 07:08:09";
    QTest::newRow("afternoon in 24 hours") << 2023 << 12 << 31 << 23 << "12-31-2023 23:08:09";
    // An impossible date gives an empty text and is not rolled over into the next year.
    QTest::newRow("no such month") << 2024 << 13 << 5 << 7 << "";
    QTest::newRow("all zero") << 0 << 0 << 0 << 0 << "";
}

void tst_KTDevParamWrapStatus::alarmTimeText()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(QString, text);
    DevTime time;
    time.year = static_cast<quint16>(year);
    time.month = static_cast<quint8>(month);
    time.day = static_cast<quint8>(day);
    time.hour = static_cast<quint8>(hour);
    // With year 0 the minute and second are zero as well, so that the last row really is a time of
    // all zeros.
    time.minute = year != 0 ? 8 : 0;
    time.second = year != 0 ? 9 : 0;
    QCOMPARE(KTDevParamWrap::alarmTimeText(time), text);
}

// Creates a QCoreApplication, so no display is needed, while timers still run for the sweep test.
// The include of the moc file must stay below the class, since a class with Q_OBJECT in a source
// file needs its generated code in the same unit.
QTEST_GUILESS_MAIN(tst_KTDevParamWrapStatus)
#include "tst_ktdevparamwrap_status.moc"
