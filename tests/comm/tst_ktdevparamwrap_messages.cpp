#include "comm/ktdevparamwrap.h"

#include <QtTest>

#include "byteblock.h"
#include "support/recordingsessionlistener.h"
#include "wrapsignallog.h"

// The binary messages a device pushes, written by hand from the record
// tables, and what the wrapper makes of them: channel records and signals.
// Blocks of every length a device (or a broken one) may send are decoded
// without reading outside them.
class tst_KTDevParamWrapMessages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void noticeMessages_data();
    void noticeMessages();

    void singleChannelAlarm_data();
    void singleChannelAlarm();
    void singleChannelVideoLoss_data();
    void singleChannelVideoLoss();
    void multiChannelAlarm_data();
    void multiChannelAlarm();

    void channelInformation_data();
    void channelInformation();

    void alarmSummaryVideoLoss();
    void alarmSummaryChannels();
    void alarmSummaryCamera_data();
    void alarmSummaryCamera();
    void alarmSummaryDisks_data();
    void alarmSummaryDisks();
    void alarmSummaryShortBlock();

    void channelList_data();
    void channelList();
    void channelListNameWithoutEnd();

    void jsonReply_data();
    void jsonReply();

    void emptyAndNegativeBlocks();
};

namespace ParamWrapMessagesTest {

const char alarmIds[][4] = {"187", "189", "191", "192", "207", "215", "216", "218",
                            "248", "249", "250", "251", "259", "272", "861"};

QString json(const char *signal, const QJsonObject &object)
{
    return QLatin1String(signal) + QLatin1Char(' ') + WrapSignalLog::compact(object);
}

// A 611 entry at the given offset of the block.
void channelEntry(ByteBlock &block, int offset, qint32 length, quint8 connect, quint32 ability,
                  const QByteArray &name, quint8 ext = 0, quint8 mainOnly = 0, quint32 ex0 = 0)
{
    block.i32(offset, length)
        .u8(offset + 36, connect)
        .u32(offset + 52, ability)
        .text(offset + 56, name)
        .u8(offset + 184, ext)
        .u8(offset + 185, mainOnly)
        .u32(offset + 196, ex0);
}

struct Fixture
{
    explicit Fixture(const QJsonObject &info, int kind = 3)
        : log(&wrap)
    {
        wrap.init(kind, info, 0, false);
        log.take();
    }
    QStringList input(int id, const QByteArray &block)
    {
        wrap.inputStrcut(id, block.constData(), block.size());
        return log.take();
    }

    KTDevParamWrap wrap;
    WrapSignalLog log;
};

} // namespace ParamWrapMessagesTest

using ParamWrapMessagesTest::Fixture;
using ParamWrapMessagesTest::json;

void tst_KTDevParamWrapMessages::initTestCase()
{
    qRegisterMetaType<DevTime>();
}

// ---------------------------------------------------------------------------
// Messages that become one JSON signal

void tst_KTDevParamWrapMessages::noticeMessages_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QStringList>("lines");

    const QJsonObject lock{{"times", 300},    {"Year", 2024},   {"Month", 3},
                           {"Day", 5},        {"Hour", 10},     {"Minute", 1},
                           {"Second", 2},     {"mac", "00:11:22:33:44:55"},
                           {"serialNumber", "SN-0042"}, {"loginlimitcount", 5}, {"locktime", 600}};
    QTest::newRow("113 login locked")
        << 113
        << ByteBlock(528).i32(4, 300).time(8, 2024, 3, 5, 10, 1, 2).text(16, "00:11:22:33:44:55")
               .text(48, "SN-0042").i32(80, 5).i32(84, 600).bytes
        << QStringList{json("updateLoginForbidIP", lock)};
    QJsonObject lockFull = lock;
    lockFull.insert("mac", QString(32, 'M'));
    lockFull.insert("serialNumber", QString(32, 'S'));
    QTest::newRow("113 texts filling their fields are read within them")
        << 113
        << ByteBlock(528).i32(4, 300).time(8, 2024, 3, 5, 10, 1, 2).text(16, QByteArray(32, 'M'))
               .text(48, QByteArray(32, 'S')).i32(80, 5).i32(84, 600).bytes
        << QStringList{json("updateLoginForbidIP", lockFull)};
    QTest::newRow("113 short block reads zeros")
        << 113 << ByteBlock(8).i32(4, 60).bytes
        << QStringList{json("updateLoginForbidIP",
                            {{"times", 60}, {"Year", 0}, {"Month", 0}, {"Day", 0}, {"Hour", 0}, {"Minute", 0},
                             {"Second", 0}, {"mac", ""}, {"serialNumber", ""}, {"loginlimitcount", 0},
                             {"locktime", 0}})};

    QTest::newRow("203 upgrade progress") << 203 << ByteBlock(4).u8(0, 55).u8(1, 1).bytes
        << QStringList{json("updateUpgradeStatus", {{"UpgradeProcess", 55}, {"UpgradeStatus", 1}})};
    QTest::newRow("203 one byte") << 203 << ByteBlock(1).u8(0, 100).bytes
        << QStringList{json("updateUpgradeStatus", {{"UpgradeProcess", 100}, {"UpgradeStatus", 0}})};

    const QJsonObject disk{{"HddStatus", 4}, {"HddSN", "WD-123"}, {"AlarmTime", "03-05-2024 10:00:00"}};
    QTest::newRow("213 disk status")
        << 213 << ByteBlock(44).u8(0, 4).text(4, "WD-123").time(36, 2024, 3, 5, 10, 0, 0).bytes
        << QStringList{json("updateHddStatus", disk), "hddAlarm 213 4 2024-03-05 10:00:00"};
    QTest::newRow("213 serial filling its field")
        << 213 << ByteBlock(44).u8(0, 2).text(4, QByteArray(32, 'W')).time(36, 2024, 3, 5, 10, 0, 0).bytes
        << QStringList{json("updateHddStatus",
                            {{"HddStatus", 2}, {"HddSN", QString(32, 'W')}, {"AlarmTime", "03-05-2024 10:00:00"}}),
                       "hddAlarm 213 2 2024-03-05 10:00:00"};
    QTest::newRow("213 without time")
        << 213 << ByteBlock(20).u8(0, 5).text(4, "S1").bytes
        << QStringList{json("updateHddStatus", {{"HddStatus", 5}, {"HddSN", "S1"}, {"AlarmTime", ""}}),
                       "hddAlarm 213 5 0000-00-00 00:00:00"};

    QTest::newRow("252 fisheye") << 252 << ByteBlock(16).u8(0, 1).u8(1, 2).u8(2, 3).bytes
        << QStringList{json("updateFishEyeIpcStatus", {{"code_mode", 1}, {"curShowMode", 2}, {"curStreamNum", 3}})};
    QTest::newRow("253 PTZ, unsigned words")
        << 253 << ByteBlock(56).u32(4, 1).u32(8, 0xFFFFFFFFu).u32(12, 10).u32(16, 200).u32(20, 5).u8(24, 1).bytes
        << QStringList{json("updatePTZIpcStat", {{"ChannelMask", 1}, {"curZoomValue", 4294967295.0},
                                                 {"zoomStep", 10}, {"curFocusValue", 200}, {"focusStep", 5},
                                                 {"autoFocusState", 1}})};
    QTest::newRow("257 group parameter") << 257 << ByteBlock(140).u32(4, 3).u32(8, 17).bytes
        << QStringList{json("GroupParamChanged", {{"chn", 3}, {"pageType", 17}})};
    QTest::newRow("258 floodlight")
        << 258
        << ByteBlock(72).u32(4, 2).u8(8, 1).u8(9, 80).u8(10, 1).u8(11, 0).u8(12, 7).u8(13, 3).u8(14, 1).bytes
        << QStringList{json("updateFloodLight", {{"chn", 2}, {"FloodLightMode", 1}, {"FloodLightValue", 80},
                                                 {"AudioAlarmSwitch", 1}, {"FlashLight", 0}, {"LineOutVolume", 7},
                                                 {"FlashFrequency", 3}, {"isDualtalkWorking", 1}})};
    QTest::newRow("275 auto logout") << 275 << ByteBlock(616).u32(556, 900).bytes
        << QStringList{json("updateClientAutoLogoutTime", {{"ClientAutoLogoutTime", 900}})};
    QTest::newRow("275 block ending before the field") << 275 << ByteBlock(556).u32(552, 900).bytes
        << QStringList{json("updateClientAutoLogoutTime", {{"ClientAutoLogoutTime", 0}})};
    QTest::newRow("287 JSON alarm bytes as they came") << 287 << QByteArray("{\"a\":1}\0x", 9)
        << QStringList{"jsonAlarm " + QString::fromLatin1(QByteArray("{\"a\":1}\0x", 9).toHex())};

    QTest::newRow("615 upgrade offer")
        << 615 << ByteBlock(1056).text(0, "V1.0").text(8, "V1.1").text(16, "N5-NVR04").text(32, "fixes").bytes
        << QStringList{"httpUgradeInfo " + WrapSignalLog::compact({{"OldVersion", "V1.0"}, {"NewVersion", "V1.1"},
                                                                   {"model", "N5-NVR04"}, {"message", "fixes"}})};
    QTest::newRow("615 texts filling their fields")
        << 615
        << ByteBlock(1056).text(0, "V1.0.0.1").text(8, "V1.0.0.2").text(16, "ABCDEFGHIJKLMNOP")
               .text(32, QByteArray(512, 'x')).bytes
        << QStringList{"httpUgradeInfo "
                       + WrapSignalLog::compact({{"OldVersion", "V1.0.0.1"}, {"NewVersion", "V1.0.0.2"},
                                                 {"model", "ABCDEFGHIJKLMNOP"}, {"message", QString(512, 'x')}})};
    QTest::newRow("616 last recording")
        << 616 << ByteBlock(32).time(0, 2024, 3, 5, 23, 59, 58).u8(8, 3).u8(9, 2).bytes
        << QStringList{json("updateDevLastRecord",
                            {{"LastTime", "03-05-2024 23:59:58"}, {"ChannelNo", 3}, {"RecType", 2}})};

    QTest::newRow("205 ignored") << 205 << ByteBlock(64).u8(0, 1).bytes << QStringList();
    QTest::newRow("206 ignored") << 206 << ByteBlock(64).u8(0, 1).bytes << QStringList();
    QTest::newRow("212 ignored") << 212 << ByteBlock(64).u8(0, 1).bytes << QStringList();
    QTest::newRow("login range record is the session's") << 65504 << QByteArray("{\"info\":{}}") << QStringList();
    QTest::newRow("65500 ignored") << 65500 << ByteBlock(64).u8(0, 1).bytes << QStringList();
    QTest::newRow("65501 ignored") << 65501 << ByteBlock(64).u8(0, 1).bytes << QStringList();
    QTest::newRow("unknown id ignored") << 999 << ByteBlock(64).u8(0, 1).bytes << QStringList();
}

void tst_KTDevParamWrapMessages::noticeMessages()
{
    QFETCH(int, id);
    QFETCH(QByteArray, block);
    QFETCH(QStringList, lines);
    Fixture f(QJsonObject{{"ChannelNum", 4}});
    QCOMPARE(f.input(id, block), lines);
}

// ---------------------------------------------------------------------------
// Channel alarms

void tst_KTDevParamWrapMessages::singleChannelAlarm_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("timeText"); // of record 2

    const auto alarm = [](quint32 channel, qint32 status, quint32 flags) {
        return ByteBlock(36).u32(0, channel).i32(4, status).time(8, 2024, 3, 5, 10, 0, 0).u32(24, flags).bytes;
    };
    for (const char *id : ParamWrapMessagesTest::alarmIds) {
        QTest::newRow(qPrintable(QStringLiteral("%1 on channel 2").arg(QLatin1String(id))))
            << QByteArray(id).toInt() << alarm(2, 1, 0)
            << QStringList{QStringLiteral("alarm 2 %1 1 2024-03-05 10:00:00").arg(QLatin1String(id))}
            << "03-05-2024 10:00:00";
    }
    QTest::newRow("251 refined by its flag word") << 251 << alarm(2, 1, 0x28)
        << QStringList{"alarm 2 215 1 2024-03-05 10:00:00"} << "03-05-2024 10:00:00";
    QTest::newRow("alarm end") << 191 << alarm(2, 0, 0)
        << QStringList{"alarm 2 191 0 2024-03-05 10:00:00"} << "03-05-2024 10:00:00";
    QTest::newRow("channel beyond the records is dropped") << 191 << alarm(4, 1, 0) << QStringList() << "";
    QTest::newRow("huge channel number is dropped") << 191 << alarm(0xFFFFFFFFu, 1, 0) << QStringList() << "";
    QByteArray longBlock = alarm(2, 1, 0) + QByteArray(64, '\x7F');
    QTest::newRow("long block is cut") << 192 << longBlock
        << QStringList{"alarm 2 192 1 2024-03-05 10:00:00"} << "03-05-2024 10:00:00";
    QTest::newRow("short block reads zeros") << 191 << ByteBlock(6).u32(0, 2).u16(4, 1).bytes
        << QStringList{"alarm 2 191 1 0000-00-00 00:00:00"} << "";
}

void tst_KTDevParamWrapMessages::singleChannelAlarm()
{
    QFETCH(int, id);
    QFETCH(QByteArray, block);
    QFETCH(QStringList, lines);
    QFETCH(QString, timeText);
    Fixture f(QJsonObject{{"ChannelNum", 4}});
    QCOMPARE(f.input(id, block), lines);
    QCOMPARE(QString::fromUtf8(f.wrap.channelRecord(2)->alarmTimeText), timeText);
    QCOMPARE(f.wrap.channelRecord(3)->alarmTimeText[0], '\0');
}

void tst_KTDevParamWrapMessages::singleChannelVideoLoss_data()
{
    QTest::addColumn<double>("lowType");
    QTest::addColumn<int>("stored");
    QTest::newRow("video-loss byte takes the status") << double(0x00110100) << 1;
    QTest::newRow("special low type model keeps its byte") << double(0x07220200) << 0;
}

void tst_KTDevParamWrapMessages::singleChannelVideoLoss()
{
    QFETCH(double, lowType);
    QFETCH(int, stored);
    Fixture f(QJsonObject{{"ChannelNum", 2}, {"HighType", double(0x4B540305)}, {"LowType", lowType}});
    const QStringList lines = f.input(189, ByteBlock(36).u32(0, 1).i32(4, 1).time(8, 2024, 3, 5, 10, 0, 0).bytes);
    QCOMPARE(lines, QStringList{"alarm 1 189 1 2024-03-05 10:00:00"});
    QCOMPARE(int(f.wrap.channelRecord(1)->videoLoss), stored);
}

void tst_KTDevParamWrapMessages::multiChannelAlarm_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QStringList>("lines");
    const QString t = QStringLiteral("2024-03-05 10:00:00");
    const auto both = [&t](int channel, int code, int state) {
        return QStringList{QStringLiteral("pic %1 %2 %3 %4").arg(channel).arg(code).arg(state).arg(t),
                           QStringLiteral("alarm %1 %2 %3 %4").arg(channel).arg(code).arg(state).arg(t)};
    };
    const auto record = [](quint32 mask, quint32 state) {
        return ByteBlock(616).u32(0, mask).u32(4, state).time(8, 2024, 3, 5, 10, 0, 0);
    };
    QTest::newRow("mask 0x5 state 0x4 ends channel 0 and starts channel 2")
        << 8 << 191 << record(0x5, 0x4).bytes << both(0, 191, 0) + both(2, 191, 1);
    QTest::newRow("channels beyond ChannelNum are skipped") << 8 << 191 << record(0x100, 0x100).bytes << QStringList();
    QTest::newRow("channel 33 from the first extended words")
        << 64 << 192 << record(0, 0).u32(28, 0x2).u32(60, 0x2).bytes << both(33, 192, 1);
    QTest::newRow("channel 255 from the last extended words used")
        << 256 << 187 << record(0, 0).u32(28 + 4 * 6, 0x80000000u).u32(60 + 4 * 6, 0x80000000u).bytes
        << both(255, 187, 1);
    QTest::newRow("251 refined for every channel")
        << 8 << 251 << record(0x3, 0x3).u32(100, 0x100).bytes << both(0, 249, 1) + both(1, 249, 1);
    QTest::newRow("40-byte block: masks after it read zero")
        << 128 << 191 << ByteBlock(40).u32(0, 0x1).u32(4, 0x1).time(8, 2024, 3, 5, 10, 0, 0)
               .u32(28, 0x1).u32(36, 0x1).bytes
        << both(0, 191, 1) + both(32, 191, 0) + both(96, 191, 0);
}

void tst_KTDevParamWrapMessages::multiChannelAlarm()
{
    QFETCH(int, channels);
    QFETCH(int, id);
    QFETCH(QByteArray, block);
    QFETCH(QStringList, lines);
    Fixture f(QJsonObject{{"ChannelNum", channels}, {"GetAlarmChns", 1}});
    QCOMPARE(f.input(id, block), lines);
    if (!lines.isEmpty()) {
        const int first = lines.first().section(' ', 1, 1).toInt();
        QCOMPARE(QString::fromUtf8(f.wrap.channelRecord(first)->alarmTimeText),
                 block.size() > 8 ? QStringLiteral("03-05-2024 10:00:00") : QString());
    }
}

// ---------------------------------------------------------------------------
// Message 190

void tst_KTDevParamWrapMessages::channelInformation_data()
{
    QTest::addColumn<int>("getAlarmChns");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QList<qint64>>("fields"); // connect, record, ability, main only, ability ex 0..3

    using F = QList<qint64>;
    QTest::newRow("short form, channel 3 online")
        << 0 << ByteBlock(32).i32(0, 3).u8(4, 2).u32(20, 0x6).bytes << QStringList{"queryDevStatus", "state 3 0"}
        << 3 << F{2, 0, 6, 0, 0, 0, 0, 0};
    QTest::newRow("short form, channel offline")
        << 0 << ByteBlock(32).i32(0, 3).u8(4, 255).bytes << QStringList{"state 3 0"} << 3 << F{255, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("short form ignores the long form's fields")
        << 0 << ByteBlock(600).i32(0, 1).u8(4, 3).u8(16, 1).u8(19, 1).u32(24, 9).u8(564, 1).bytes
        << QStringList{"state 1 0"} << 1 << F{3, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("short form beyond the records") << 0 << ByteBlock(32).i32(0, 8).u8(4, 2).bytes << QStringList()
                                                   << 7 << F{0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("short form, negative channel") << 0 << ByteBlock(32).i32(0, -1).u8(4, 2).bytes << QStringList()
                                                  << 0 << F{0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("long form")
        << 1
        << ByteBlock(600).i32(0, 5).u8(4, 2).u8(16, 1).u8(19, 1).u32(24, 0x400).u8(564, 1).u32(568, 0x2000)
               .u32(572, 1).u32(576, 2).u32(580, 0xFFFFFFFFu).bytes
        << QStringList{"queryDevStatus", "state 5 0"} << 5 << F{2, 1, 0x400, 1, 0x2000, 1, 2, 0xFFFFFFFFll};
    QTest::newRow("long form with recording switched off")
        << 1 << ByteBlock(600).i32(0, 5).u8(4, 6).u8(16, 1).u8(19, 0).bytes << QStringList{"state 5 0"} << 5
        << F{6, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("long form, short block reads zeros")
        << 1 << ByteBlock(8).i32(0, 5).u8(4, 2).bytes << QStringList{"queryDevStatus", "state 5 0"} << 5
        << F{2, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("long form, block ending inside the ability words")
        << 1 << ByteBlock(572).i32(0, 6).u8(4, 2).u8(564, 1).u32(568, 0x2000).bytes
        << QStringList{"queryDevStatus", "state 6 0"} << 6 << F{2, 0, 0, 1, 0x2000, 0, 0, 0};
    QTest::newRow("long form beyond the records")
        << 1 << ByteBlock(600).i32(0, 8).u8(4, 2).bytes << QStringList() << 7 << F{0, 0, 0, 0, 0, 0, 0, 0};
}

void tst_KTDevParamWrapMessages::channelInformation()
{
    QFETCH(int, getAlarmChns);
    QFETCH(QByteArray, block);
    QFETCH(QStringList, lines);
    QFETCH(int, channel);
    QFETCH(QList<qint64>, fields);
    Fixture f(QJsonObject{{"ChannelNum", 8}, {"GetAlarmChns", getAlarmChns}});
    QCOMPARE(f.input(190, block), lines);
    const KTDevParamWrap::ChannelRecord *r = f.wrap.channelRecord(channel);
    QCOMPARE(qint64(r->connectStatus), fields.at(0));
    QCOMPARE(qint64(r->recordState), fields.at(1));
    QCOMPARE(qint64(r->abilityFlags), fields.at(2));
    QCOMPARE(qint64(r->mainStreamOnly), fields.at(3));
    for (int w = 0; w < 4; ++w)
        QCOMPARE(qint64(r->abilityFlagsEx[w]), fields.at(4 + w));
}

// ---------------------------------------------------------------------------
// Message 610

void tst_KTDevParamWrapMessages::alarmSummaryVideoLoss()
{
    Fixture f(QJsonObject{{"ChannelNum", 8}});
    const QByteArray lost = ByteBlock(2220).u32(32, 0x4).bytes;
    QCOMPARE(f.input(610, lost), (QStringList{"videoLoss 1 2", "state -1 1", "hddSig 0"}));
    QCOMPARE(f.wrap.channelRecord(2)->videoLoss, quint8(1));
    QCOMPARE(f.input(610, lost), (QStringList{"state -1 1", "hddSig 0"}));
    // Later summaries keep the byte current without reporting.
    QCOMPARE(f.input(610, ByteBlock(2220).bytes), (QStringList{"state -1 1", "hddSig 0"}));
    QCOMPARE(f.wrap.channelRecord(2)->videoLoss, quint8(0));

    // The next login reports changes of its first summary again.
    f.wrap.init(3, QJsonObject{{"ChannelNum", 8}}, 0, false);
    QCOMPARE(f.input(610, ByteBlock(2220).u32(32, 0x81).bytes),
             (QStringList{"videoLoss 1 0", "videoLoss 1 7", "state -1 1", "hddSig 0"}));
}

void tst_KTDevParamWrapMessages::alarmSummaryChannels()
{
    Fixture f(QJsonObject{{"ChannelNum", 40}});
    const QByteArray summary = ByteBlock(2220)
                                   .u8(36, 1)                     // first disk
                                   .u8(300 + 1, 3)                // recording state, channel 1
                                   .u8(448 + 1, 4)                // recording state, channel 33
                                   .u32(20, 1u << 1)              // motion, channel 1
                                   .u32(384, 1u << 1)             // motion, channel 33
                                   .u32(28, 1u << 2)              // I/O, channel 2
                                   .u32(416, 1u << 2)             // I/O, channel 34
                                   .u32(1412, 1u << 3)            // PIR, channel 3
                                   .u32(704, 1u << 3)             // PIR, channel 35
                                   .u32(344, 1u << 4)             // intelligent, channel 4
                                   .u32(348, 1u << 4)             // intelligent, channel 36
                                   .bytes;
    f.input(610, summary);
    const auto states = [&f](int n) {
        const KTDevParamWrap::ChannelRecord *r = f.wrap.channelRecord(n);
        return QList<int>{r->recordState, r->motionState, r->ioState, r->pirState, r->smartState, r->hddState};
    };
    using L = QList<int>;
    QCOMPARE(states(0), (L{0, 0, 0, 0, 0, 1}));
    QCOMPARE(states(1), (L{3, 1, 0, 0, 0, 1}));
    QCOMPARE(states(2), (L{0, 0, 1, 0, 0, 1}));
    QCOMPARE(states(3), (L{0, 0, 0, 1, 0, 1}));
    QCOMPARE(states(4), (L{0, 0, 0, 0, 1, 1}));
    QCOMPARE(states(33), (L{4, 1, 0, 0, 0, 1}));
    QCOMPARE(states(34), (L{0, 0, 1, 0, 0, 1}));
    QCOMPARE(states(35), (L{0, 0, 0, 1, 0, 1}));
    QCOMPARE(states(36), (L{0, 0, 0, 0, 1, 1}));
    QCOMPARE(states(39), (L{0, 0, 0, 0, 0, 1}));
    QVERIFY(f.wrap.channelAlarmActive(33, 191));
    QCOMPARE(f.wrap.channelStatusFlag(33), 4);
}

void tst_KTDevParamWrapMessages::alarmSummaryCamera_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QList<int>>("states"); // record, motion, I/O, PIR
    using L = QList<int>;
    QTest::newRow("enable words 0 hide every state")
        << ByteBlock(2220).u32(12, 2).u32(20, 1).u32(28, 1).u32(1412, 1).bytes << L{0, 0, 0, 0};
    QTest::newRow("enabled states are taken")
        << ByteBlock(2220).u32(8, 1).u32(12, 2).u32(16, 1).u32(20, 1).u32(24, 1).u32(28, 1).u32(1408, 1)
               .u32(1412, 1).bytes
        << L{2, 1, 1, 1};
    QTest::newRow("motion state 1 with motion enable 0")
        << ByteBlock(2220).u32(8, 1).u32(12, 1).u32(20, 1).bytes << L{1, 0, 0, 0};
    QTest::newRow("the low byte of a state word")
        << ByteBlock(2220).u32(24, 1).u32(28, 0x0102).bytes << L{0, 0, 2, 0};
}

void tst_KTDevParamWrapMessages::alarmSummaryCamera()
{
    QFETCH(QByteArray, block);
    QFETCH(QList<int>, states);
    Fixture f(QJsonObject{{"ChannelNum", 1}}, 4);
    // The camera summary carries no video-loss report.
    QCOMPARE(f.input(610, block), (QStringList{"state -1 1", "hddSig 0"}));
    const KTDevParamWrap::ChannelRecord *r = f.wrap.channelRecord(0);
    QCOMPARE((QList<int>{r->recordState, r->motionState, r->ioState, r->pirState}), states);
}

void tst_KTDevParamWrapMessages::alarmSummaryDisks_data()
{
    QTest::addColumn<QByteArray>("disks");
    QTest::addColumn<int>("reported");
    QTest::newRow("first value above 1") << QByteArray("\x00\x01\x03\x02\x00\x00\x00\x00", 8) << 3;
    QTest::newRow("none above 1 reports the eighth") << QByteArray("\x01\x01\x01\x01\x01\x01\x01\x00", 8) << 0;
    QTest::newRow("eighth above 1") << QByteArray("\x00\x00\x00\x00\x00\x00\x00\x05", 8) << 5;
    QTest::newRow("first disk") << QByteArray("\x04\x02\x00\x00\x00\x00\x00\x01", 8) << 4;
}

void tst_KTDevParamWrapMessages::alarmSummaryDisks()
{
    QFETCH(QByteArray, disks);
    QFETCH(int, reported);
    Fixture f(QJsonObject{{"ChannelNum", 2}});
    const QStringList lines = f.input(610, ByteBlock(2220).text(36, disks).bytes);
    QCOMPARE(lines.last(), QStringLiteral("hddSig %1").arg(reported));
    QCOMPARE(int(f.wrap.channelRecord(1)->hddState), int(quint8(disks.at(0))));
}

void tst_KTDevParamWrapMessages::alarmSummaryShortBlock()
{
    Fixture f(QJsonObject{{"ChannelNum", 40}});
    QCOMPARE(f.input(610, ByteBlock(40).u32(20, 0x1).u8(36, 3).bytes),
             (QStringList{"state -1 1", "hddSig 3"}));
    QCOMPARE(f.wrap.channelRecord(0)->motionState, quint8(1));
    QCOMPARE(f.wrap.channelRecord(39)->hddState, quint8(3));

    Fixture none(QJsonObject{{"ChannelNum", 0}});
    QCOMPARE(none.input(610, ByteBlock(2220).u32(32, 1).bytes), (QStringList{"state -1 1", "hddSig 0"}));
}

// ---------------------------------------------------------------------------
// Message 611

void tst_KTDevParamWrapMessages::channelList_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QStringList>("names"); // of every record, "" for untouched ones
    QTest::addColumn<bool>("signalled");

    ByteBlock nine(900);
    ParamWrapMessagesTest::channelEntry(nine, 0, 300, 2, 0x6, "Gate", 1, 1, 0x2000);
    ParamWrapMessagesTest::channelEntry(nine, 300, 300, 255, 0x2, "Yard");
    ParamWrapMessagesTest::channelEntry(nine, 600, 300, 2, 0x2, "Hall");
    QTest::newRow("900 bytes of 300-byte entries on 2 records") << 2 << nine.bytes << QStringList{"Gate", "Yard"}
                                                                << true;

    ByteBlock mixed(800);
    ParamWrapMessagesTest::channelEntry(mixed, 0, 228, 2, 0, "A");
    ParamWrapMessagesTest::channelEntry(mixed, 228, 312, 2, 0, "B");
    ParamWrapMessagesTest::channelEntry(mixed, 540, 260, 2, 0, "C");
    QTest::newRow("entries of their own lengths") << 4 << mixed.bytes << QStringList{"A", "B", "C", ""} << true;

    ByteBlock one(500);
    ParamWrapMessagesTest::channelEntry(one, 0, 300, 2, 0, "Only");
    ParamWrapMessagesTest::channelEntry(one, 300, 200, 2, 0, "Cut");
    QTest::newRow("block holding one whole entry") << 3 << one.bytes << QStringList{"Only", "", ""} << true;

    ByteBlock past(3 * 228);
    ParamWrapMessagesTest::channelEntry(past, 0, 228, 2, 0, "First");
    ParamWrapMessagesTest::channelEntry(past, 228, 1000, 2, 0, "Second");
    ParamWrapMessagesTest::channelEntry(past, 456, 228, 2, 0, "Third");
    QTest::newRow("entry that would start past the block stops the list")
        << 4 << past.bytes << QStringList{"First", "Second", "", ""} << true;

    ByteBlock zeroLater(2 * 228);
    ParamWrapMessagesTest::channelEntry(zeroLater, 0, 228, 2, 0, "First");
    ParamWrapMessagesTest::channelEntry(zeroLater, 228, 0, 2, 0, "Zero");
    QTest::newRow("later entry of length 0 stops the list")
        << 2 << zeroLater.bytes << QStringList{"First", ""} << true;

    const auto firstOf = [](qint32 length, int size) {
        ByteBlock block(size);
        ParamWrapMessagesTest::channelEntry(block, 0, length, 2, 0, "Bad");
        return block.bytes;
    };
    QTest::newRow("first entry of length 0") << 2 << firstOf(0, 456) << QStringList{"", ""} << false;
    QTest::newRow("first entry shorter than its fields") << 2 << firstOf(100, 456) << QStringList{"", ""} << false;
    QTest::newRow("first entry of negative length") << 2 << firstOf(-228, 456) << QStringList{"", ""} << false;
    QTest::newRow("first entry of huge length") << 2 << firstOf(0x7FFFFFFF, 456) << QStringList{"", ""} << true;
    QTest::newRow("block shorter than one entry") << 2 << firstOf(228, 227) << QStringList{"", ""} << false;
    QTest::newRow("no records") << 0 << firstOf(228, 228) << QStringList() << true;
}

void tst_KTDevParamWrapMessages::channelList()
{
    QFETCH(int, records);
    QFETCH(QByteArray, block);
    QFETCH(QStringList, names);
    QFETCH(bool, signalled);
    Fixture f(QJsonObject{{"ChannelNum", records}});
    QCOMPARE(f.input(611, block), signalled ? QStringList{"state -1 0"} : QStringList());
    for (int i = 0; i < names.size(); ++i) {
        const KTDevParamWrap::ChannelRecord *r = f.wrap.channelRecord(i);
        QCOMPARE(QString::fromUtf8(r->name), names.at(i));
        QCOMPARE(f.wrap.channelConnectStatus(i), names.at(i).isEmpty() ? 0 : (names.at(i) == "Yard" ? -1 : 2));
    }
    if (QTest::currentDataTag() == QLatin1String("900 bytes of 300-byte entries on 2 records")) {
        const KTDevParamWrap::ChannelRecord *gate = f.wrap.channelRecord(0);
        QCOMPARE(gate->abilityFlags, quint32(0x6));
        QCOMPARE(gate->extStatus, quint8(1));
        QCOMPARE(gate->mainStreamOnly, quint8(1));
        QCOMPARE(gate->abilityFlagsEx[0], quint32(0x2000));
        QVERIFY(f.wrap.isMainStreamOnly(0));
        QCOMPARE(f.wrap.channelRecord(1)->abilityFlags, quint32(0x2));
    }
}

void tst_KTDevParamWrapMessages::channelListNameWithoutEnd()
{
    Fixture f(QJsonObject{{"ChannelNum", 1}});
    ByteBlock block(228);
    ParamWrapMessagesTest::channelEntry(block, 0, 228, 2, 0, QByteArray(128, 'N'), 7);
    f.input(611, block.bytes);
    QCOMPARE(QByteArray(f.wrap.channelRecord(0)->name), QByteArray(127, 'N'));
    QCOMPARE(f.wrap.channelRecord(0)->extStatus, quint8(7));
}

// ---------------------------------------------------------------------------
// Message 65502

void tst_KTDevParamWrapMessages::jsonReply_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("notices");

    const QJsonObject empty{{"result", "success"}, {"data", QJsonObject()}};
    QTest::newRow("success without update") << QJsonDocument(empty).toJson()
                                            << QStringList{json("httpAlarmInfo", empty)} << QStringList();
    const QJsonObject update{{"result", "success"},
                             {"data", QJsonObject{{"http_check_update",
                                                   QJsonObject{{"firm_version", "V1.0"}, {"new_version", "V2.0"},
                                                               {"device_type", "N5-NVR04"}}}}}};
    QTest::newRow("success with an update")
        << QJsonDocument(update).toJson()
        << QStringList{"httpUgradeInfo " + WrapSignalLog::compact({{"OldVersion", "V1.0"}, {"NewVersion", "V2.0"},
                                                                   {"model", "N5-NVR04"}, {"message", ""}}),
                       json("httpAlarmInfo", update)}
        << QStringList();
    const QJsonObject nullUpdate{{"result", "success"}, {"data", QJsonObject{{"http_check_update", QJsonValue()}}}};
    QTest::newRow("null update") << QJsonDocument(nullUpdate).toJson()
                                 << QStringList{json("httpAlarmInfo", nullUpdate)} << QStringList();
    QTest::newRow("text ending with NUL inside the block")
        << QByteArray("{\"result\":\"success\"}\0garbage", 28)
        << QStringList{json("httpAlarmInfo", {{"result", "success"}})} << QStringList();
    QTest::newRow("failure shows the reason") << QByteArray(R"({"result":"fail","reason":"<b>busy</b>"})")
                                              << QStringList() << QStringList{"showNotice failure <b>busy</b>"};
    QTest::newRow("failure without reason") << QByteArray(R"({"result":"fail"})") << QStringList()
                                            << QStringList{"showNotice failure "};
    QTest::newRow("unparsable text") << QByteArray("{\"result\":") << QStringList() << QStringList();
    QTest::newRow("array text") << QByteArray("[1,2]") << QStringList() << QStringList();
}

void tst_KTDevParamWrapMessages::jsonReply()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, notices);
    RecordingSessionListener listener;
    Fixture f(QJsonObject{{"ChannelNum", 1}});
    QCOMPARE(f.input(0xFFDE, text), lines);
    QCOMPARE(listener.calls, notices);
}

// ---------------------------------------------------------------------------

void tst_KTDevParamWrapMessages::emptyAndNegativeBlocks()
{
    // No block, an empty one or a negative length: every message reads as
    // zeros or is dropped; nothing is read outside what was given.
    QList<int> ids{113, 190, 203, 205, 206, 212, 213, 252, 253, 257, 258, 275, 287, 610, 611, 615, 616, 0xFFDE, 1};
    for (const char *id : ParamWrapMessagesTest::alarmIds)
        ids << QByteArray(id).toInt();
    const char one = 'x';
    for (int getAlarmChns : {0, 1}) {
        Fixture f(QJsonObject{{"ChannelNum", 4}, {"GetAlarmChns", getAlarmChns}});
        for (int id : ids) {
            f.wrap.inputStrcut(id, nullptr, 0);
            f.wrap.inputStrcut(id, nullptr, 100);
            f.wrap.inputStrcut(id, &one, -1);
            f.wrap.inputStrcut(id, &one, 1);
        }
        QVERIFY(!f.log.take().isEmpty());
    }
}

QTEST_GUILESS_MAIN(tst_KTDevParamWrapMessages)
#include "tst_ktdevparamwrap_messages.moc"
