// Channel tables of a connection: online flags and codes, identities, loss
// states and the alarm-state table, updated from device messages (records
// written by hand) and the device's own JSON messages, and the reports sent
// after each change.

#include "devicemessageharness.h"
#include "sdk/maker/channel_status.h"
#include "sdk/maker/device_ability.h"
#include "sdk/maker/device_info_json.h"
#include "sdk/wrapper_api.h"
#include "support/fakektnet.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <atomic>
#include <set>
#include <thread>

namespace {

// Tests pass this as options.pageControl. Without the bit, message 610 leaves the alarm table
// alone and no report is sent, which the row with page control 0 checks.
constexpr quint32 kAllStatusPass = 1u << 18;   // "PageControl" bit 18

// The channels argument is a bit mask, not an index: 1 means channel 0 and 2 means channel 1. In
// this short form the status is one on/off value for the listed channels, and the alarm type sits
// at offset 24.
QByteArray shortAlarm(quint32 channels, qint32 status, quint32 alarmType = 0, quint8 validFlag = 0)
{
    return RecordBytes(36).u32(0, channels).i32(4, status).u32(24, alarmType).u8(29, validFlag);
}

// The long form differs from the short one in more than size: the alarm type moves to offset 100,
// and the status is a bit mask like the channel field. With channels 5 and status 1, channels 0
// and 2 are listed but only channel 0 is on.
QByteArray longAlarm(quint32 channels, qint32 status, quint32 alarmType = 0)
{
    return RecordBytes(616).u32(0, channels).i32(4, status).u32(100, alarmType);
}

// Builds the record for message 212. The type selects which state is latched or released, and the
// byte at offset 16 tells whether recording runs.
QByteArray recordEvent(quint32 type, quint8 recording)
{
    return RecordBytes(32).u32(0, type).u8(16, recording);
}

// One member of every channel's entry of the last "RODARIvadoDodaru".
QList<int> alarmStates(MessageHarness &harness, const char *key)
{
    // The list has one entry per channel in the report's order, so index 0 is channel 0. A missing
    // member reads as -1, which keeps a misspelled key from passing as state 0.
    QList<int> states;
    for (const QJsonValue &entry : harness.last("RODARIvadoDodaru").array())
        states << entry.toObject().value(key).toInt(-1);
    return states;
}

// What onlineCodes() reads for an entry without a code: a channel whose
// state the connection has not learned.
constexpr int kNotLearned = -9;

QList<int> onlineCodes(MessageHarness &harness)
{
    // The fallback must stay equal to kNotLearned. It cannot be -1, because -1 is a real code
    // here: it is what "NotConfigured" yields.
    QList<int> codes;
    for (const QJsonValue &entry : harness.last("KTSDKChannelStatusEx").array())
        codes << entry.toObject().value("online").toInt(-9);
    return codes;
}

QList<bool> onlineFlags(MessageHarness &harness)
{
    // A missing "online" member reads as false, so unlike onlineCodes() this cannot tell an
    // offline channel from one without a value.
    QList<bool> flags;
    for (const QJsonValue &entry : harness.last("KTSDKChannelStatus").array())
        flags << entry.toObject().value("online").toBool();
    return flags;
}

// JSON messages carry the bare text as their payload, with no fixed-size record around it. The
// tests send 65500 for the device summary, 65501 for the channel parameters and 65502 for the
// alarm list.
void pushText(MessageHarness &harness, quint16 code, const QByteArray &text)
{
    harness.push(code, text);
}

// Builds the payload of message 65501 with channels named from CH1 upwards, all "Online". The
// number of items may exceed the connection's channel count; several tests rely on that to check
// the bounds.
QByteArray channelList(int items)
{
    QJsonArray list;
    for (int i = 0; i < items; ++i)
        list.append(QJsonObject{{"channel", QString("CH%1").arg(i + 1)}, {"connect_status", "Online"}});
    return QJsonDocument(QJsonObject{{"data", QJsonObject{{"channel_param", QJsonObject{{"items", list}}}}}})
        .toJson(QJsonDocument::Compact);
}

// Builds the payload of message 65500. Members left out of data are absent from the JSON, which is
// how a test asks for a value to be kept.
QByteArray summary(const QJsonObject &data)
{
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

} // namespace

// Each test builds its own harness, pushes messages by code and then reads either the last report
// of a type or the connection's tables. No state passes from one test to the next through a
// connection, so the order of the slots does not matter.
class tst_ChannelStatus : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row, so each row
    // starts with the fake library reset.
    void init() { fakektnet::reset(); }

    void recordLatchesHoldCameraAlarms();
    void intelligentAlarmsOfRecorders_data();
    void intelligentAlarmsOfRecorders();
    void intelligentAlarmOfCamera_data();
    void intelligentAlarmOfCamera();
    void allStatusPass_data();
    void allStatusPass();
    void diskState_data();
    void diskState();
    void simpleAlarmsOfAnyClass_data();
    void simpleAlarmsOfAnyClass();
    void channelOnlineValue_data();
    void channelOnlineValue();
    void deviceStatusOnlineCode_data();
    void deviceStatusOnlineCode();
    void videoLossOfHybridRecorder();
    void channelListOfRecorder();
    void deviceSummaryIsClamped_data();
    void deviceSummaryIsClamped();
    void deviceSummaryKeepsWhatItLacks();
    void channelParametersHandleAtMost256Items();
    void channelParametersStatusWords_data();
    void channelParametersStatusWords();
    void alarmListWithoutAlarms();
    void alarmListRecordFlags();
    void alarmListChannelStates();
    void alarmListIgnoredWithoutErrorOrAlarms();
    void unparsableJsonChangesNothing();
    void setAlarmStateAndSubtypes_data();
    void setAlarmStateAndSubtypes();
    void tablesAreReadUnderTheStateLock();
    void deviceTextIsDecodedAsUtf8_data();
    void deviceTextIsDecodedAsUtf8();
};

// State 1 is an alarm and 2 is an alarm with recording. A record event sets 2 and latches it, and
// the plain end of the alarm must not clear it; only the matching record event does. For motion
// the sequence gives 2, 2, 0 and then 1.
void tst_ChannelStatus::recordLatchesHoldCameraAlarms()
{
    MessageHarness::Options options;
    options.deviceClass = 4;
    options.channels = 1;
    MessageHarness harness(options);
    harness.push(212, recordEvent(2, 1));           // recording caused by motion
    QCOMPARE(alarmStates(harness, "motion"), QList<int>{2});
    harness.push(191, shortAlarm(1, 0));            // motion ends: the latch holds
    QCOMPARE(alarmStates(harness, "motion"), QList<int>{2});
    harness.push(212, recordEvent(5, 0));           // motion recording ended
    QCOMPARE(alarmStates(harness, "motion"), QList<int>{0});
    // With the latch released, the plain alarm message works again and gives 1, not 2.
    harness.push(191, shortAlarm(1, 1));
    QCOMPARE(alarmStates(harness, "motion"), QList<int>{1});

    harness.push(212, recordEvent(15, 0));          // PIR recording, latched either way
    QCOMPARE(alarmStates(harness, "pir"), QList<int>{2});
    harness.push(187, shortAlarm(1, 0));
    QCOMPARE(alarmStates(harness, "pir"), QList<int>{2});
    // The release is not read back by itself. It shows in the next step, where a plain alarm gives
    // 1 instead of the latched 2.
    harness.push(212, recordEvent(16, 0));
    harness.push(187, shortAlarm(1, 1));
    QCOMPARE(alarmStates(harness, "pir"), QList<int>{1});

    harness.push(212, recordEvent(0, 1));           // plain recording
    QCOMPARE(alarmStates(harness, "record"), QList<int>{2});
    harness.push(212, recordEvent(3, 1));           // alarm input recording, record state cleared first
    QCOMPARE(alarmStates(harness, "io"), QList<int>{2});
    QCOMPARE(alarmStates(harness, "record"), QList<int>{0});
}

// The pushed record lists channels 0 and 2 in every row, so channels 1 and 3 must stay 0. The rows
// vary the status bits and the subtype bits; 0x80 is the bit that sets "smart pd".
void tst_ChannelStatus::intelligentAlarmsOfRecorders_data()
{
    QTest::addColumn<int>("deviceClass");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<quint32>("alarmType");
    QTest::addColumn<QList<int>>("smart");
    QTest::addColumn<QList<int>>("smartPd");
    QTest::newRow("hybrid recorder, both listed channels on") << 6 << 5u << 0x80u << QList<int>{1, 0, 1, 0}
                                                              << QList<int>{1, 0, 1, 0};
    // Channel 2 is listed, but its status bit is clear (1 has only bit 0), so it is reported as
    // off, together with its subtype.
    QTest::newRow("hybrid recorder, only channel 0 on") << 6 << 1u << 0x80u << QList<int>{1, 0, 0, 0}
                                                        << QList<int>{1, 0, 0, 0};
    // The alarm itself is still recorded in "smart"; without subtype bits only the subtype column
    // stays 0.
    QTest::newRow("recorder, no subtype bits") << 3 << 5u << 0u << QList<int>{1, 0, 1, 0} << QList<int>{0, 0, 0, 0};
}

void tst_ChannelStatus::intelligentAlarmsOfRecorders()
{
    QFETCH(int, deviceClass);
    QFETCH(quint32, status);
    QFETCH(quint32, alarmType);
    QFETCH(QList<int>, smart);
    QFETCH(QList<int>, smartPd);
    MessageHarness::Options options;
    options.deviceClass = deviceClass;
    options.channels = 4;
    MessageHarness harness(options);
    // Recorders get the long form, so the status is read per channel here; the camera test below
    // sends the same code in the short form.
    harness.push(251, longAlarm(5, qint32(status), alarmType));     // channels 0 and 2
    QCOMPARE(alarmStates(harness, "smart"), smart);
    QCOMPARE(alarmStates(harness, "smart pd"), smartPd);
}

// Each row sends subtype bit 0x8, so "smart lcd" depends only on whether the alarm is on and
// whether the message counts at all.
void tst_ChannelStatus::intelligentAlarmOfCamera_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<quint8>("validFlag");
    QTest::addColumn<int>("smart");
    QTest::addColumn<int>("smartLcd");
    QTest::newRow("on, lcd subtype") << 1 << quint8(0) << 1 << 1;
    QTest::newRow("off") << 0 << quint8(0) << 0 << 0;
    QTest::newRow("web-only message leaves the state") << 1 << quint8(1) << 0 << 0;
}

void tst_ChannelStatus::intelligentAlarmOfCamera()
{
    QFETCH(int, status);
    QFETCH(quint8, validFlag);
    QFETCH(int, smart);
    QFETCH(int, smartLcd);
    MessageHarness::Options options;
    options.deviceClass = 4;
    options.channels = 1;
    MessageHarness harness(options);
    harness.push(251, shortAlarm(1, status, 0x8, validFlag));
    // With the valid flag at 1 the message must send no alarm report at all, so there is nothing
    // to read states from and the test ends here. The count check is stricter than a state of 0
    // would be.
    if (validFlag == 1 && smart == 0) {
        QCOMPARE(harness.count("RODARIvadoDodaru"), 0);
        return;
    }
    QCOMPARE(alarmStates(harness, "smart"), QList<int>{smart});
    QCOMPARE(alarmStates(harness, "smart lcd"), QList<int>{smartLcd});
}

// Each row pushes one 2220-byte record for a recorder with two channels and checks one member of
// the report. Byte 36 is the disk state, and rows that are not about the disk set it to 1, the
// healthy value.
void tst_ChannelStatus::allStatusPass_data()
{
    QTest::addColumn<quint32>("pageControl");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<int>>("states");     // empty: no report
    // Offset 300 holds one record state byte per channel, so 300 is channel 0 and 301 is channel
    // 1. Offset 20 holds the motion bits. Here channel 0 has record state 5 and its motion bit
    // set, which must end up as io 2 and motion 1.
    const QByteArray recordMotionIo = RecordBytes(2220).u8(36, 1).u8(300, 5).u32(20, 1).bytes();
    QTest::newRow("record state 5 and motion bit: motion 1, io 2 (motion)")
        << kAllStatusPass << recordMotionIo << "motion" << QList<int>{1, 0};
    QTest::newRow("record state 5 and motion bit: motion 1, io 2 (io)")
        << kAllStatusPass << recordMotionIo << "io" << QList<int>{2, 0};
    // An empty list stands for "no report", not for a report without channels.
    QTest::newRow("without PageControl bit 18 nothing changes") << 0u << recordMotionIo << "motion" << QList<int>{};
    // The disk belongs to the whole device, so a value of 0 puts state 2 on both channels rather
    // than on one.
    QTest::newRow("disk not healthy: fault on every channel")
        << kAllStatusPass << RecordBytes(2220).u8(36, 0).bytes() << "hdd" << QList<int>{2, 2};
    // Record state 1 is plain recording. It is written at offset 301, so channel 1 gets state 2
    // and channel 0 stays 0.
    QTest::newRow("recording of channel 1") << kAllStatusPass << RecordBytes(2220).u8(36, 1).u8(301, 1).bytes()
                                            << "record" << QList<int>{0, 2};
    // The PIR field at offset 1412 is a bit mask: value 2 is bit 1, hence channel 1.
    QTest::newRow("PIR bit of channel 1") << kAllStatusPass << RecordBytes(2220).u8(36, 1).u32(1412, 2).bytes() << "pir"
                                          << QList<int>{0, 1};
    QTest::newRow("intelligent record state 6") << kAllStatusPass << RecordBytes(2220).u8(36, 1).u8(300, 6).bytes()
                                                << "smart" << QList<int>{2, 0};
    // The field at offset 372 carries subtype bits and no channel bits, so 0x20 turns "smart sod"
    // on for both channels.
    QTest::newRow("device-wide intelligent status with subtype sod")
        << kAllStatusPass << RecordBytes(2220).u8(36, 1).u32(372, 0x20).bytes() << "smart sod" << QList<int>{1, 1};
    QTest::newRow("io bit of channel 0") << kAllStatusPass << RecordBytes(2220).u8(36, 1).u32(28, 1).bytes() << "io"
                                         << QList<int>{1, 0};
}

void tst_ChannelStatus::allStatusPass()
{
    QFETCH(quint32, pageControl);
    QFETCH(QByteArray, record);
    QFETCH(QString, key);
    QFETCH(QList<int>, states);
    MessageHarness::Options options;
    options.deviceClass = 3;
    options.channels = 2;
    options.pageControl = pageControl;
    MessageHarness harness(options);
    harness.push(610, record);
    // The count is checked instead of the states, because without a report there is no array to
    // read.
    if (states.isEmpty()) {
        QCOMPARE(harness.count("RODARIvadoDodaru"), 0);
        return;
    }
    QCOMPARE(alarmStates(harness, qPrintable(key)), states);
}

// The same value means different things by device class: 2 is healthy on a camera (class 4) but a
// fault on a recorder (class 3), where 1 is healthy.
void tst_ChannelStatus::diskState_data()
{
    QTest::addColumn<int>("deviceClass");
    QTest::addColumn<int>("hddStatus");
    QTest::addColumn<int>("state");
    QTest::newRow("camera: 2 is healthy") << 4 << 2 << 0;
    QTest::newRow("recorder: 2 is a fault") << 3 << 2 << 2;
    QTest::newRow("recorder: 1 is healthy") << 3 << 1 << 0;
}

void tst_ChannelStatus::diskState()
{
    QFETCH(int, deviceClass);
    QFETCH(int, hddStatus);
    QFETCH(int, state);
    MessageHarness::Options options;
    options.deviceClass = deviceClass;
    options.channels = 3;
    MessageHarness harness(options);
    harness.push(213, RecordBytes(44).u8(0, quint8(hddStatus)));
    // One status byte covers the device, so each of the three channels must show the same state.
    QCOMPARE(alarmStates(harness, "hdd"), QList<int>({state, state, state}));
}

void tst_ChannelStatus::simpleAlarmsOfAnyClass_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("key");
    QTest::newRow("215 lcd") << 215 << "lcd";
    QTest::newRow("216 sod") << 216 << "sod";
    QTest::newRow("218 pid") << 218 << "pid";
}

void tst_ChannelStatus::simpleAlarmsOfAnyClass()
{
    QFETCH(int, code);
    QFETCH(QString, key);
    MessageHarness::Options options;
    options.deviceClass = 4;
    options.channels = 2;
    MessageHarness harness(options);
    // Mask 2 is channel 1, which gives 0 and 1 in the report. A reader that took the mask for an
    // index would look for channel 2, outside this two-channel device.
    harness.push(quint16(code), shortAlarm(2, 1));     // channel 1
    QCOMPARE(alarmStates(harness, qPrintable(key)), QList<int>({0, 1}));
    // The lens cover message has a shorter record of 20 bytes, but again a mask first and the
    // status at offset 4. Mask 1 is channel 0.
    harness.push(207, RecordBytes(20).u32(0, 1).u32(4, 1));
    QCOMPARE(alarmStates(harness, "lens cover"), QList<int>({1, 0}));
}

// The rows with 7 check that cameras and class 0 return the code already stored. Recorders derive
// it from the state instead, and the result depends on whether the channel is analog and whether
// it is wireless.
void tst_ChannelStatus::channelOnlineValue_data()
{
    QTest::addColumn<int>("deviceClass");
    QTest::addColumn<int>("analogChannels");
    QTest::addColumn<int>("lossState");
    QTest::addColumn<quint32>("abilities");     // of the channel's status entry
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("online");
    QTest::newRow("camera keeps the stored code") << 4 << 0 << 0 << 0u << 5 << 7;
    QTest::newRow("class 0 keeps the stored code") << 0 << 0 << 0 << 0u << 2 << 7;
    QTest::newRow("recorder, state 2: online") << 3 << 0 << 0 << 0u << 2 << 1;
    QTest::newRow("recorder, state 6: online") << 3 << 0 << 0 << 0u << 6 << 1;
    QTest::newRow("recorder, state 255: offline") << 3 << 0 << 0 << 0u << 255 << 0;
    // With two analog channels, channel 1 is analog, so its video loss overrides the online state
    // 2. In the next row there are no analog channels, the same index is an IP channel, and the
    // loss is ignored.
    QTest::newRow("analog channel with video loss") << 6 << 2 << 1 << 0u << 2 << 0;
    QTest::newRow("video loss of an IP channel does not count") << 6 << 0 << 1 << 0u << 2 << 1;
    // The ability bit 0x2000000 changes how states are read: state 2 gives 0 here but 1 on a wired
    // channel, and state 6 gives 3 here but 1 on a wired channel.
    QTest::newRow("wireless channel, state 2") << 3 << 0 << 0 << 0x2000000u << 2 << 0;
    QTest::newRow("wireless channel, state 6: asleep") << 3 << 0 << 0 << 0x2000000u << 6 << 3;
    QTest::newRow("wireless channel, state 3: asleep") << 3 << 0 << 0 << 0x2000000u << 3 << 3;
}

void tst_ChannelStatus::channelOnlineValue()
{
    QFETCH(int, deviceClass);
    QFETCH(int, analogChannels);
    QFETCH(int, lossState);
    QFETCH(quint32, abilities);
    QFETCH(int, state);
    QFETCH(int, online);
    MessageHarness::Options options;
    options.deviceClass = deviceClass;
    options.channels = 2;
    options.analogChannels = analogChannels;
    MessageHarness harness(options);
    wrapper_connection &connection = *harness.connection;
    // The entries are pushed first because they carry the abilities and, on a recorder, also write
    // online codes and loss states. Seeding the tables before this push would let the message
    // overwrite the values under test.
    harness.push(611, statusEntry(312, "CH1", 2, 0, 0).bytes() + statusEntry(312, "CH2", 2, 0, abilities).bytes());
    connection.channelStatus.onlineCodes[1] = 7;
    connection.channelStatus.lossStates[1] = lossState;
    QCOMPARE(::channelOnlineValue(connection, 1, state), online);
    // An index outside the 256 table entries gives 0 in every row, even for the classes that
    // otherwise return the stored code.
    QCOMPARE(::channelOnlineValue(connection, 256, state), 0);
    QCOMPARE(::channelOnlineValue(connection, -1, state), 0);
}

// A state message may change only the channel it names. Each row therefore checks the codes of all
// four channels, including those that still have no code.
void tst_ChannelStatus::deviceStatusOnlineCode_data()
{
    QTest::addColumn<QString>("learned");       // what the connection knew before: "", "channel list", "entries"
    QTest::addColumn<bool>("getAlarmChns");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QList<int>>("codes");      // empty: no report
    const int u = kNotLearned;
    // Here the field at offset 0 is a channel index, unlike the masks of the alarm messages: 1 is
    // channel 1. The row's getAlarmChns flag goes with the record form, 616 bytes when true and 36
    // when false.
    QTest::newRow("nothing learned: only channel 1 gets a code")
        << "" << true << RecordBytes(616).u32(0, 1).i32(4, 2).bytes() << QList<int>{u, 1, u, u};
    QTest::newRow("nothing learned, short form: only channel 2 gets a code")
        << "" << false << RecordBytes(36).u32(0, 2).i32(4, 2).bytes() << QList<int>{u, u, 1, u};
    // The login's channel list: online, online, asleep, offline.
    QTest::newRow("after the login's channel list, a state message on channel 0 changes nothing else")
        << "channel list" << false << RecordBytes(36).u32(0, 0).i32(4, 2).bytes() << QList<int>{1, 1, 3, 0};
    QTest::newRow("after the login's channel list, channel 1 goes offline alone")
        << "channel list" << true << RecordBytes(616).u32(0, 1).i32(4, 255).bytes() << QList<int>{1, 0, 3, 0};
    // The status entries (611): online, online, asleep (read as online), offline.
    QTest::newRow("after the status entries, channel 3 comes online alone")
        << "entries" << true << RecordBytes(616).u32(0, 3).i32(4, 2).bytes() << QList<int>{1, 1, 1, 1};
    // Valid indexes are 0 to 3 with four channels, so 4 is the first one that must be dropped.
    QTest::newRow("channel at the channel count is ignored")
        << "" << true << RecordBytes(616).u32(0, 4).i32(4, 2).bytes() << QList<int>{};
    QTest::newRow("channel beyond the tables is ignored")
        << "" << true << RecordBytes(616).u32(0, 300).i32(4, 2).bytes() << QList<int>{};
    QTest::newRow("channel -1 is ignored")
        << "" << true << RecordBytes(616).i32(0, -1).i32(4, 2).bytes() << QList<int>{};
}

void tst_ChannelStatus::deviceStatusOnlineCode()
{
    QFETCH(QString, learned);
    QFETCH(bool, getAlarmChns);
    QFETCH(QByteArray, record);
    QFETCH(QList<int>, codes);
    MessageHarness::Options options;
    options.deviceClass = 3;
    options.channels = 4;
    options.getAlarmChns = getAlarmChns;
    MessageHarness harness(options);
    if (learned == "channel list") {
        QJsonArray items;
        // items.size() is read before the append adds the entry, so the names run from CH1 to CH4.
        for (const char *status : {"Online", "Online", "Sleep", "Offline"})
            items.append(QJsonObject{{"channel", QString("CH%1").arg(items.size() + 1)}, {"connect_status", status}});
        pushText(harness, 65501,
                 QJsonDocument(QJsonObject{{"data", QJsonObject{{"channel_param", QJsonObject{{"items", items}}}}}})
                     .toJson(QJsonDocument::Compact));
        // This confirms the starting codes, so a later mismatch can be blamed on the state message
        // alone.
        QCOMPARE(onlineCodes(harness), QList<int>({1, 1, 3, 0}));
    } else if (learned == "entries") {
        harness.push(611, statusEntry(312, "CH1", 2, 0, 0).bytes() + statusEntry(312, "CH2", 2, 0, 0).bytes()
                              + statusEntry(312, "CH3", 6, 0, 0).bytes() + statusEntry(312, "CH4", 255, 0, 0).bytes());
        // Channel 3 reported state 6, which the entries turn into 1 on a wired channel, while the
        // word "Sleep" in the channel list gives 3.
        QCOMPARE(onlineCodes(harness), QList<int>({1, 1, 1, 0}));
    }
    // Drops the reports of the preparation, so that the first type and the counts below belong to
    // message 190 alone.
    harness.clear();
    harness.push(190, record);
    // The raw message is forwarded first, and also when the channel is out of range; only the
    // status report is held back then.
    QCOMPARE(harness.types().first(), QString("MsgDevStatReport"));
    if (codes.isEmpty()) {
        QCOMPARE(harness.count("KTSDKChannelStatusEx"), 0);
        return;
    }
    QCOMPARE(onlineCodes(harness), codes);
}

void tst_ChannelStatus::videoLossOfHybridRecorder()
{
    MessageHarness::Options options;
    options.deviceClass = 6;
    options.channels = 4;
    options.analogChannels = 2;
    MessageHarness harness(options);
    // Both fields are masks: channel 1 is listed and its loss bit is set. The online flag becomes
    // false while the online code becomes 1, because a channel with lost video is still connected.
    harness.push(189, RecordBytes(616).u32(0, 2).u32(4, 2));    // channel 1 listed, state bit 1
    QCOMPARE(onlineFlags(harness), QList<bool>({false, false, false, false}));
    QCOMPARE(onlineCodes(harness), QList<int>({kNotLearned, 1, kNotLearned, kNotLearned}));
    QCOMPARE(harness.connection->channelStatus.lossStates[1], 1);

    // An IP channel listed: no online code changes, no code report.
    harness.clear();
    // Mask 8 is channel 3, past the two analog channels. Its loss bit is clear, so its flag turns
    // true, while channel 1 keeps the loss learned before.
    harness.push(189, RecordBytes(616).u32(0, 8).u32(4, 0));
    QCOMPARE(onlineFlags(harness), QList<bool>({false, false, false, true}));
    QCOMPARE(harness.count("KTSDKChannelStatusEx"), 0);
}

void tst_ChannelStatus::channelListOfRecorder()
{
    MessageHarness::Options options;
    options.deviceClass = 3;
    options.channels = 3;
    MessageHarness harness(options);
    // CH2 is online but has a video loss, the case where flag and code differ: the flag must be
    // false while the code is 1. CH3 has state 255 and is offline in both.
    const QByteArray entries = statusEntry(312, "CH1", 2, 0, 0).bytes() + statusEntry(312, "CH2", 2, 1, 0).bytes()
                               + statusEntry(312, "CH3", 255, 0, 0).bytes();
    harness.push(611, entries);
    // The order matters to the check: the raw message comes first, then the flags, then the codes.
    QCOMPARE(harness.types(), QStringList({"MsgRemoteCHStatusReq", "KTSDKChannelStatus", "KTSDKChannelStatusEx"}));
    QCOMPARE(onlineFlags(harness), QList<bool>({true, false, false}));
    QCOMPARE(onlineCodes(harness), QList<int>({1, 1, 0}));
    QCOMPARE(harness.connection->channelStatus.lossStates[1], 1);
}

// The two counts have different limits. The channel tables hold 256 entries, so 1000 becomes 256,
// while the analog count stops at 255, the most one byte holds. Negative counts become 0.
void tst_ChannelStatus::deviceSummaryIsClamped_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("analog");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("analogByte");
    QTest::newRow("as given") << 8 << 4 << 8 << 4;
    QTest::newRow("more than the tables hold") << 1000 << 300 << 256 << 255;
    QTest::newRow("negative") << -5 << -1 << 0 << 0;
}

void tst_ChannelStatus::deviceSummaryIsClamped()
{
    QFETCH(int, channels);
    QFETCH(int, analog);
    QFETCH(int, count);
    QFETCH(int, analogByte);
    MessageHarness::Options options;
    options.deviceClass = 3;
    MessageHarness harness(options);
    // dev_type is sent as a string because the number is too large for a JSON double to hold
    // exactly: it is odd and above 2^54, where doubles are 4 apart. A reader going through double
    // would lose the last digit and fail the check below.
    pushText(harness, 65500,
             summary({{"channel_num", channels}, {"analog_channel_num", analog}, {"preview_num", 4},
                      {"dev_type", "18017697044365313"}, {"talkback", "TalkFull"},
                      {"support_ai_pic_report", true}}));
    wrapper_connection &connection = *harness.connection;
    QCOMPARE(channelCountOf(connection), count);
    QCOMPARE(int(connection.deviceInfo.AnalogChNum), analogByte);
    QCOMPARE(int(connection.deviceInfo.PreviewNum), 4);
    QCOMPARE(connection.deviceInfo.DevType, quint64(18017697044365313ull));
    // "TalkFull" sets ability 1, whereas "TalkHalf" sets ability 0 in the next test. Index 4
    // belongs to support_ai_pic_report.
    QCOMPARE(int(connection.deviceAbilities[1]), 1);
    QCOMPARE(int(connection.deviceAbilities[4]), 1);
    QVERIFY(harness.messages().isEmpty());      // no report, and not on the raw road either
    // The message is still delivered once on the alarm side, although it causes no report.
    QCOMPARE(harness.alarms().size(), 1);
    // Every later loop stays within the tables.
    pushText(harness, 65501, channelList(300));
    // The list has 300 items, but the report must follow the clamped count: 8, 256 or 0 entries.
    QCOMPARE(onlineCodes(harness).size(), count);
}

void tst_ChannelStatus::deviceSummaryKeepsWhatItLacks()
{
    MessageHarness::Options options;
    options.deviceClass = 6;
    options.channels = 8;
    options.analogChannels = 4;
    MessageHarness harness(options);
    // The summary has no channel counts and no device type, so the values set by the options must
    // survive. Treating a missing member as 0 would drop all channels.
    pushText(harness, 65500, summary({{"talkback", "TalkHalf"}}));
    const wrapper_connection &connection = *harness.connection;
    QCOMPARE(channelCountOf(connection), 8);
    QCOMPARE(int(connection.deviceInfo.AnalogChNum), 4);
    QCOMPARE(deviceClassOf(connection.deviceInfo), 6);
    QCOMPARE(int(connection.deviceAbilities[0]), 1);
}

void tst_ChannelStatus::channelParametersHandleAtMost256Items()
{
    MessageHarness::Options options;
    options.deviceClass = 3;
    MessageHarness harness(options);
    // The count is raised to the full table size first; otherwise a smaller channel count would
    // hide what happens at the last entry.
    pushText(harness, 65500, summary({{"channel_num", 256}}));
    pushText(harness, 65501, channelList(300));
    const QList<int> codes = onlineCodes(harness);
    QCOMPARE(codes.size(), 256);
    QCOMPARE(codes.count(1), 256);
    // The last slot must hold the 256th item. Items 257 to 300 must neither be stored nor wrap
    // round onto other entries.
    QCOMPARE(QByteArray(harness.connection->channelStatus.identities[255].text), QByteArray("CH256"));
}

// The words are matched exactly, including case: "online" falls to -1, the same code as
// "NotConfigured".
void tst_ChannelStatus::channelParametersStatusWords_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("code");
    QTest::newRow("Online") << "Online" << 1;
    QTest::newRow("Sleep") << "Sleep" << 3;
    QTest::newRow("Offline") << "Offline" << 0;
    QTest::newRow("NotConfigured") << "NotConfigured" << -1;
    QTest::newRow("Connect") << "Connect" << 4;
    QTest::newRow("other case") << "online" << -1;
}

void tst_ChannelStatus::channelParametersStatusWords()
{
    QFETCH(QString, status);
    QFETCH(int, code);
    MessageHarness::Options options;
    options.channels = 1;
    MessageHarness harness(options);
    // The name is longer than its slot, and the ability list ends in a number, which must be
    // skipped without losing the words before it.
    const QJsonObject item{{"channel", "A-very-long-channel-identity"}, {"connect_status", status},
                           {"ability", QJsonArray{"Substream", "Fisheye", 5}}};
    pushText(harness, 65501,
             QJsonDocument(QJsonObject{{"data", QJsonObject{{"channel_param", QJsonObject{{"items", QJsonArray{item}}}}}}})
                 .toJson(QJsonDocument::Compact));
    QCOMPARE(onlineCodes(harness), QList<int>{code});
    const wrapper_connection &connection = *harness.connection;
    // Fifteen characters remain. The comparison reads up to the first zero byte, so it also
    // depends on the cut text being terminated.
    QCOMPARE(QByteArray(connection.channelStatus.identities[0].text), QByteArray("A-very-long-cha"));
    // "Substream" is index 1 and "Fisheye" is index 7. Index 0 was not named and must stay 0.
    QCOMPARE(int(connection.channelAbilities[0][1]), 1);
    QCOMPARE(int(connection.channelAbilities[0][7]), 1);
    QCOMPARE(int(connection.channelAbilities[0][0]), 0);
}

void tst_ChannelStatus::alarmListWithoutAlarms()
{
    MessageHarness::Options options;
    options.channels = 2;
    MessageHarness harness(options);
    // A state is set beforehand to show that an empty alarm list does not clear the table: the
    // report still has motion 1 on channel 1.
    harness.connection->channelStatus.alarmStates[1][AlarmStateMotion] = 1;
    // An empty list causes reports only when both error_code and reason are present.
    // alarmListIgnoredWithoutErrorOrAlarms() sends each one alone and expects nothing.
    pushText(harness, 65502, R"({"error_code":"0","reason":"ok","alarm_list":[]})");
    QCOMPARE(harness.types(), QStringList({"RODARIvadoDodaru", "RODARIvadoDodaruEx"}));
    QCOMPARE(alarmStates(harness, "motion"), QList<int>({0, 1}));
    const QJsonObject ex = harness.last("RODARIvadoDodaruEx").object();
    // The Ex report wraps the same channel array as the plain one and adds the error members, so
    // both must describe the same states.
    QCOMPARE(ex.value("alarm_list").toArray(), harness.last("RODARIvadoDodaru").array());
    QCOMPARE(ex.value("error_code").toString(), QString("0"));
    QCOMPARE(ex.value("reason").toString(), QString("ok"));
    // toString() gives an empty string for a missing member too, so this holds whether the report
    // has an empty "type" or none.
    QCOMPARE(ex.value("type").toString(), QString(""));
}

void tst_ChannelStatus::alarmListRecordFlags()
{
    MessageHarness::Options options;
    options.channels = 2;
    MessageHarness harness(options);
    // Alarm lists refer to channels by name, so the names CH1 and CH2 are taught first.
    pushText(harness, 65501, channelList(2));
    harness.clear();
    pushText(harness, 65502,
             R"({"alarm_list":[{"channel_alarm":[{"channel":"CH2","record_flag":{"m":"R","i":"x"},)"
             R"("alarm_state":[{"int_subtype":"pd"},{"int_subtype":"avd"}]}]}]})");
    QCOMPARE(harness.types(), QStringList({"RODARIvadoDodaru", "RODARIvadoDodaruEx"}));
    // In record_flag, "R" gives state 2 and another value such as "x" gives 1. Keys that are
    // absent, here those of PIR and plain recording, leave 0. The channel named CH2 is index 1.
    QCOMPARE(alarmStates(harness, "motion"), QList<int>({0, 2}));
    QCOMPARE(alarmStates(harness, "io"), QList<int>({0, 1}));
    QCOMPARE(alarmStates(harness, "pir"), QList<int>({0, 0}));
    QCOMPARE(alarmStates(harness, "record"), QList<int>({0, 0}));
    QCOMPARE(alarmStates(harness, "smart pd"), QList<int>({0, 1}));
    // Error members appear in the Ex report only when the device sent them, so their absence must
    // carry over.
    QVERIFY(!harness.last("RODARIvadoDodaruEx").object().contains("error_code"));
}

void tst_ChannelStatus::alarmListChannelStates()
{
    MessageHarness::Options options;
    options.channels = 3;
    MessageHarness harness(options);
    pushText(harness, 65501, channelList(3));
    harness.clear();
    // One message mixes a device-wide disk fault with channel changes. CH1 goes to sleep (code 3),
    // CH3 loses its video (code 0), CH2 is not mentioned and stays 1, and the unknown CH9 must
    // change nothing.
    pushText(harness, 65502,
             R"({"alarm_list":[{"system_alarm":[{"hdd":{"hdd_alarm_type":"Fault"}}],"channel_alarm":[)"
             R"({"channel":"CH1","camera_connect_status":{"connect_status":"Sleep","ability":["Ptz"]}},)"
             R"({"channel":"CH3","videoloss":true},{"channel":"CH9","videoloss":true}]}]})");
    QCOMPARE(onlineCodes(harness), QList<int>({3, 1, 0}));
    QCOMPARE(int(harness.connection->channelAbilities[0][5]), 1);
    QCOMPARE(int(harness.connection->channelStatus.alarmStates[0][AlarmStateHdd]), 2);

    // A later state message of channel 1 keeps what the alarm list told.
    harness.clear();
    // Index 1 is CH2, and state 255 takes it offline. The codes 3 and 0 of its neighbours must
    // remain, although they came from the alarm list and not from a state message.
    harness.push(190, RecordBytes(36).u32(0, 1).i32(4, 255));
    QCOMPARE(onlineCodes(harness), QList<int>({3, 0, 0}));
}

void tst_ChannelStatus::alarmListIgnoredWithoutErrorOrAlarms()
{
    MessageHarness::Options options;
    options.channels = 2;
    MessageHarness harness(options);
    // error_code without reason, and in the next line reason without error_code and without a
    // list. Neither may cause a report.
    pushText(harness, 65502, R"({"error_code":"0","alarm_list":[]})");
    pushText(harness, 65502, R"({"reason":"x"})");
    QVERIFY(harness.messages().isEmpty());
}

void tst_ChannelStatus::unparsableJsonChangesNothing()
{
    MessageHarness::Options options;
    options.channels = 2;
    MessageHarness harness(options);
    // The text is cut off before its closing braces, so the channel count of 9 must not be taken
    // over from the readable part.
    pushText(harness, 65500, R"({"data":{"channel_num":9)");
    pushText(harness, 65502, "not json");
    // This one is valid JSON, but "items" is a string instead of an array, so it is ignored as
    // well.
    pushText(harness, 65501, R"({"data":{"channel_param":{"items":"none"}}})");
    QCOMPARE(channelCountOf(*harness.connection), 2);
    QVERIFY(harness.messages().isEmpty());
}

// The value follows from the two flags: on gives 1, on with recording gives 2, and off gives 0
// even when recording is set, as the row for 192 shows.
void tst_ChannelStatus::setAlarmStateAndSubtypes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("value");
    QTest::newRow("187 pir on") << 187 << true << false << int(AlarmStatePir) << 1;
    QTest::newRow("191 motion recording") << 191 << true << true << int(AlarmStateMotion) << 2;
    QTest::newRow("192 io off") << 192 << false << true << int(AlarmStateIo) << 0;
    QTest::newRow("207 lens cover") << 207 << true << false << int(AlarmStateLensCover) << 1;
    QTest::newRow("212 record") << 212 << true << true << int(AlarmStateRecord) << 2;
    QTest::newRow("213 hdd") << 213 << true << false << int(AlarmStateHdd) << 1;
    QTest::newRow("215 lcd") << 215 << true << false << int(AlarmStateLcd) << 1;
    QTest::newRow("216 sod") << 216 << true << false << int(AlarmStateSod) << 1;
    QTest::newRow("218 pid") << 218 << true << false << int(AlarmStatePid) << 1;
    QTest::newRow("251 smart") << 251 << true << true << int(AlarmStateSmart) << 2;
}

void tst_ChannelStatus::setAlarmStateAndSubtypes()
{
    QFETCH(int, code);
    QFETCH(bool, on);
    QFETCH(bool, recording);
    QFETCH(int, field);
    QFETCH(int, value);
    // The braces matter: with Options() in their place the line would declare a function instead
    // of creating a harness.
    MessageHarness harness(MessageHarness::Options{});
    wrapper_connection &connection = *harness.connection;
    // 9 is a value setAlarmState() does not yield in these rows, so a field it failed to write is
    // noticed. This matters most for the "off" row, whose result of 0 could otherwise pass
    // untouched.
    connection.channelStatus.alarmStates[2][std::size_t(field)] = 9;
    setAlarmState(connection, 2, quint16(code), on, recording);
    QCOMPARE(int(connection.channelStatus.alarmStates[2][std::size_t(field)]), value);
    QCOMPARE(int(connection.channelStatus.changed), 1);
    setAlarmState(connection, 256, quint16(code), on, recording);     // outside the tables: nothing

    // The subtypes follow the smart state.
    connection.channelStatus.alarmStates[2][AlarmStateSmart] = 2;
    // The two bits select lcd and cc, which copy the smart state 2. The fd bit is not given, so
    // that subtype is 0.
    setSmartSubtypes(connection, 2, 0x8 | 0x200);
    QCOMPARE(int(connection.channelStatus.alarmStates[2][AlarmStateSmartLcd]), 2);
    QCOMPARE(int(connection.channelStatus.alarmStates[2][AlarmStateSmartCc]), 2);
    QCOMPARE(int(connection.channelStatus.alarmStates[2][AlarmStateSmartFd]), 0);
    connection.channelStatus.alarmStates[2][AlarmStateSmart] = 0;
    // The lcd bit is still set, but the smart state is now 0, so the subtype must drop from 2 to
    // 0.
    setSmartSubtypes(connection, 2, 0x8);
    QCOMPARE(int(connection.channelStatus.alarmStates[2][AlarmStateSmartLcd]), 0);
}

void tst_ChannelStatus::tablesAreReadUnderTheStateLock()
{
    // The callback thread rewrites the device type, the channel count and the
    // ability table while a caller thread asks for them.
    MessageHarness::Options options;
    options.deviceClass = 3;
    MessageHarness harness(options);
    // The reader thread uses this plain pointer, so the harness must outlive the thread; the join
    // before the checks ensures that.
    void *handle = harness.connection.get();
    std::atomic<bool> done{false};
    // Both sets are filled by the reader without a lock. That holds only because this thread
    // leaves them alone until after the join.
    std::set<int> classes;
    std::set<int> channelCounts;
    std::thread reader([&] {
        // A read may come before the first message, so the harness's starting values also end up
        // in the sets and must be among the accepted ones.
        while (!done) {
            classes.insert(wrapperGetDeviceClass(handle));
            channelCounts.insert(wrapperGetAbilityByte2(handle));
            deviceAbility(harness.connection.get(), R"({"term":"new record search","channel":1})");
        }
    });
    // Even rounds announce class 3 with 4 channels, odd rounds class 6 with 8. The class sits from
    // bit 40 upwards in dev_type, and 6 << 40 is small enough for a double to hold exactly.
    for (int i = 0; i < 300; ++i) {
        const bool odd = i % 2;
        pushText(harness, 65500,
                 summary({{"dev_type", double(quint64(odd ? 6 : 3) << 40)}, {"channel_num", odd ? 8 : 4},
                          {"support_playback_new_rec_detail", odd}}));
        // The list has 8 items in every round, so in the rounds with 4 channels it is longer than
        // the count while the reader runs.
        pushText(harness, 65501, channelList(8));
    }
    done = true;
    // No check that could return early stands between starting the thread and this join.
    // Destroying a std::thread that was not joined ends the program.
    reader.join();
    // Only whole values: a record read halfway through a change would show others.
    for (int deviceClass : classes)
        QVERIFY(deviceClass == 3 || deviceClass == 6);
    // Class and count are checked apart, not as a pair: the reader fetches them in two calls, and
    // a message may arrive in between.
    for (int channels : channelCounts)
        QVERIFY(channels == 4 || channels == 8);
}

// Text that is valid UTF-8 must pass unchanged. If any sequence is invalid, the whole text is read
// as Latin-1, with each byte becoming one character.
void tst_ChannelStatus::deviceTextIsDecodedAsUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("Chinese in UTF-8") << QByteArray("\xE7\xBD\x91\xE7\xBB\x9C\xE5\xBD\x95\xE5\x83\x8F\xE6\x9C\xBA")
                                      << QString::fromUtf8("网络录像机");
    // The literals are split because a hex escape takes in every hex digit that follows, and the b
    // and e of "ber" are such digits.
    QTest::newRow("German in UTF-8") << QByteArray("\xC3\x9C" "ber") << QString::fromUtf8("Über");
    QTest::newRow("German in Latin-1") << QByteArray("\xDC" "ber") << QString::fromUtf8("Über");
    // E7 announces three bytes, but x follows after two. All three bytes are then read singly,
    // giving ç, ½ and x; the expected text writes the first two in UTF-8 as C3 A7 and C2 BD.
    QTest::newRow("cut sequence then ASCII") << QByteArray("\xE7\xBD" "x") << QString::fromUtf8("\xC3\xA7\xC2\xBD" "x");
    // C0 AF would decode to a slash in a loose decoder, but UTF-8 forbids a longer form than
    // needed, so the bytes are read as À and ¯.
    QTest::newRow("overlong form is not UTF-8") << QByteArray("\xC0\xAF") << QString::fromUtf8("\xC3\x80\xC2\xAF");
    // ED A0 80 has the shape of a three-byte sequence, but its value U+D800 is a surrogate, which
    // UTF-8 excludes.
    QTest::newRow("surrogate is not UTF-8") << QByteArray("\xED\xA0\x80")
                                            << QString::fromUtf8("\xC3\xAD\xC2\xA0\xC2\x80");
    QTest::newRow("four-byte character") << QByteArray("\xF0\x9F\x93\xB7") << QString::fromUtf8("\xF0\x9F\x93\xB7");
}

void tst_ChannelStatus::deviceTextIsDecodedAsUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const std::string decoded = deviceTextUtf8(bytes.toStdString());
    // The result is turned into a QString with its explicit length, so the comparison covers the
    // whole decoded text and not just the part before a zero byte.
    QCOMPARE(QString::fromUtf8(decoded.data(), int(decoded.size())), text);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(tst_ChannelStatus)
#include "tst_channelstatus.moc"
