// Device messages of a logged-in connection: each message code's record,
// written by hand from the record tables, reaches the message callback as its
// named JSON report and then, untouched, the raw alarm callback.

#include "devicemessageharness.h"
#include "support/fakektnet.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

namespace {

const char kTime[] = "\"AlarmTime\":\"2024-05-06-07-08-09\"";

QByteArray alarmLong()
{
    return RecordBytes(616).u32(0, 1).i32(4, 1).time(8, 2024, 5, 6, 7, 8, 9).u32(20, 3).u32(24, 17)
        .u32(560, 34).u32(100, 8).u32(92, 5).u8(96, 1).u8(99, 3);
}

QByteArray alarmShort()
{
    return RecordBytes(36).u32(0, 1).i32(4, 1).time(8, 2024, 5, 6, 7, 8, 9).u32(16, 3).u32(20, 17)
        .u32(24, 8).u8(28, 5).u8(29, 1).u32(32, 34);
}

QByteArray alarmJson(bool boxFlags)
{
    QByteArray json = QByteArray("{\"Channel\":1,\"Status\":1,") + kTime
                      + ",\"ProtocolType\":3,\"Abilities\":17,\"AbilitiesEx\":34,\"AlarmType\":8,"
                        "\"IPCDevTypeFlag\":5,\"MsgValidFlagIPCWeb\":1";
    if (boxFlags)
        json += ",\"bBoxEnable\":1,\"bBoxDisplay\":1";
    return json + "}";
}

QByteArray previewUsersRecord()
{
    RecordBytes record(312);
    for (int user = 0; user < 7; ++user) {
        for (int word = 0; word < 8; ++word)
            record.u32(user * 40 + word * 4, quint32(user * 10 + word));
        record.u8(user * 40 + 32, quint8(user + 1));
    }
    for (int word = 0; word < 8; ++word)
        record.u32(280 + word * 4, quint32(0x80000000u + word));
    return record;
}

QByteArray previewUsersJson()
{
    QJsonArray users;
    for (int user = 0; user < 7; ++user) {
        QJsonArray channels;
        for (int word = 0; word < 8; ++word)
            channels.append(user * 10 + word);
        users.append(QJsonObject{{"PreviewChannel", channels}, {"UserPreview", user + 1}});
    }
    QJsonArray covert;
    for (int word = 0; word < 8; ++word)
        covert.append(double(0x80000000u + quint32(word)));
    return QJsonDocument(QJsonObject{{"PreviewCovert", covert}, {"alluser", users}}).toJson(QJsonDocument::Compact);
}

} // namespace

class tst_DeviceMessages : public QObject
{
    Q_OBJECT

private slots:
    void init() { fakektnet::reset(); }

    void report_data();
    void report();
    void textsWithoutWidthStayInTheRecord_data();
    void textsWithoutWidthStayInTheRecord();
    void allStatusRecord();
    void allStatusOfHybridRecorder();
    void channelStatusEntries_data();
    void channelStatusEntries();
    void videoLossAsksForAllStatus_data();
    void videoLossAsksForAllStatus();
    void jsonAlarmPassesUnchanged_data();
    void jsonAlarmPassesUnchanged();
    void switchAlarmStatusIsExactlyItsBytes_data();
    void switchAlarmStatusIsExactlyItsBytes();
    void nullDataReadsAsAnEmptyMessage();
    void withoutCallbacksNothingIsTranslated();
    void disconnectedConnectionDropsMessages();
};

void tst_DeviceMessages::report_data()
{
    QTest::addColumn<int>("deviceClass");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("getAlarmChns");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("type");          // empty: no report
    QTest::addColumn<QByteArray>("json");

    const QByteArray T = kTime;
    QTest::newRow("113 login forbidden")
        << 3 << 4 << false << 113
        << RecordBytes(528).i32(4, 300).u16(8, 2024).u8(10, 5).u8(11, 6).u8(12, 7).u8(13, 8).u8(14, 9)
               .text(16, "00:11:22:33:44:55").text(48, "SN123").bytes()
        << "KTNetMsgLoginForbidIP"
        << QByteArray(R"({"times":300,"Year":2024,"Month":5,"Day":6,"Hour":7,"Minute":8,"Second":9,)"
                      R"("mac":"00:11:22:33:44:55","serialNumber":"SN123"})");
    QTest::newRow("184 charge state per channel")
        << 3 << 2 << false << 184 << RecordBytes(616).u32(4, 2).bytes() << "MsgChargePower"
        << QByteArray(R"([{"Channel":0,"Status":0},{"Channel":1,"Status":1}])");
    QTest::newRow("184 on a device without channels sends nothing")
        << 3 << 0 << false << 184 << RecordBytes(616).u32(4, 2).bytes() << "" << QByteArray();
    QTest::newRow("185 power state per channel")
        << 3 << 2 << false << 185 << RecordBytes(616).u8(104, 3).u8(105, 4).bytes() << "MsgPowerChange"
        << QByteArray(R"([{"Channel":0,"PowerStat":3},{"Channel":1,"PowerStat":4}])");
    QTest::newRow("187 camera, short form") << 4 << 1 << false << 187 << alarmShort() << "MsgPirAlarm" << alarmJson(false);
    QTest::newRow("191 camera with GetAlarmChns, long form with box flags")
        << 4 << 1 << true << 191 << alarmLong() << "MsgMotionAlarm" << alarmJson(true);
    QTest::newRow("191 recorder as MsgAlarmIntManage, long form")
        << 3 << 4 << false << 191 << alarmLong() << "MsgAlarmIntManage" << alarmJson(false);
    QTest::newRow("191 hybrid recorder: no report") << 6 << 4 << false << 191 << alarmLong() << "" << QByteArray();
    QTest::newRow("192 camera") << 4 << 1 << false << 192 << alarmShort() << "MsgIOAlarm" << alarmJson(false);
    QTest::newRow("215 camera") << 4 << 1 << false << 215 << alarmShort() << "MsgIntelIpcPeaAlarm" << alarmJson(false);
    QTest::newRow("216 camera") << 4 << 1 << false << 216 << alarmShort() << "MsgIpcOSCAlarm" << alarmJson(false);
    QTest::newRow("218 camera") << 4 << 1 << false << 218 << alarmShort() << "MsgIntelIpcPeaAreaAlarm" << alarmJson(false);
    QTest::newRow("251 hybrid recorder, long form")
        << 6 << 4 << false << 251 << alarmLong() << "MsgAlarmIntManage" << alarmJson(false);
    QTest::newRow("272 hybrid recorder keeps its own text")
        << 6 << 4 << false << 272 << alarmShort() << "MsgSoundAlarmReport" << alarmJson(false);
    QTest::newRow("285 camera") << 4 << 1 << false << 285 << alarmShort() << "MsgPWDChange" << alarmJson(false);
    QTest::newRow("285 device of class 1: no report") << 1 << 4 << false << 285 << alarmShort() << "" << QByteArray();
    QTest::newRow("189 hybrid recorder lists the set channels")
        << 6 << 4 << false << 189 << RecordBytes(616).u32(0, 5).u32(4, 4).bytes() << "MsgVLossAlarm"
        << QByteArray(R"([{"ch":0,"state":0},{"ch":2,"state":1}])");
    QTest::newRow("189 recorder: no report") << 3 << 4 << false << 189 << RecordBytes(616).u32(0, 5).bytes() << ""
                                             << QByteArray();
    QTest::newRow("190 with GetAlarmChns")
        << 3 << 4 << true << 190
        << RecordBytes(616).u32(0, 2).i32(4, 2).time(8, 2024, 5, 6, 7, 8, 9).u8(16, 0xFF).u8(17, 2).u8(18, 3)
               .u8(19, 1).u32(20, 3).u32(24, 7).u32(92, 5).u8(97, 4).u8(98, 1).u8(552, 1).u32(560, 9).u8(564, 1).bytes()
        << "MsgDevStatReport"
        << "{\"Channel\":2,\"Status\":2," + T
               + R"(,"RecState":-1,"CurRecType":2,"Schedule":3,"RecEnable":1,"ProtocolType":3,"Abilities":7,)"
                 R"("IPCDevTypeFlag":5,"InputNum":4,"OutputNum":1,"chnMode":1,"bChnMode":1,"AbilitiesEx":9,)"
                 R"("u8WirelessIpcType":1})";
    QTest::newRow("190 recorder without GetAlarmChns: Data")
        << 3 << 4 << false << 190 << RecordBytes(36).u32(0, 2).i32(4, 2).time(8, 2024, 5, 6, 7, 8, 9).u32(16, 3)
               .u32(20, 17).u32(24, 99).u8(28, 5).u32(32, 34).bytes()
        << "MsgDevStatReport"
        << "{\"Data\":{\"Channel\":2,\"Status\":2," + T
               + R"(,"ProtocolType":3,"Abilities":17,"AbilitiesEx":34,"IPCDevTypeFlag":5}})";
    QTest::newRow("190 camera without GetAlarmChns: no report")
        << 4 << 1 << false << 190 << RecordBytes(36).u32(0, 0).i32(4, 2).bytes() << "" << QByteArray();
    QTest::newRow("203 upgrade progress")
        << 3 << 4 << false << 203 << RecordBytes(4).u8(0, 50).u8(1, 1).bytes() << "MsgFtpUpgradeAlarm"
        << QByteArray(R"({"pos":50,"status":1})");
    QTest::newRow("203 longer message is cut at the record")
        << 3 << 4 << false << 203 << RecordBytes(8).u8(0, 50).u8(1, 1).u8(4, 9).bytes() << "MsgFtpUpgradeAlarm"
        << QByteArray(R"({"pos":50,"status":1})");
    QTest::newRow("205 no report") << 3 << 4 << false << 205 << RecordBytes(16).u8(0, 1).bytes() << "" << QByteArray();
    QTest::newRow("206 no report") << 3 << 4 << false << 206 << RecordBytes(16).u8(0, 1).bytes() << "" << QByteArray();
    QTest::newRow("207 lens cover")
        << 3 << 4 << false << 207 << RecordBytes(20).u32(0, 1).u32(4, 1).time(8, 2024, 5, 6, 7, 8, 9).u8(16, 0xFF).bytes()
        << "MsgVideoHideAlarm" << "{\"Channel\":1,\"Status\":1," + T + ",\"RecState\":-1}";
    QTest::newRow("207 short message reads zeros in its tail")
        << 3 << 4 << false << 207 << RecordBytes(8).u32(0, 1).u32(4, 1).bytes() << "MsgVideoHideAlarm"
        << QByteArray(R"({"Channel":1,"Status":1,"AlarmTime":"0000-00-00-00-00-00","RecState":0})");
    QTest::newRow("212 recording state")
        << 3 << 4 << false << 212
        << RecordBytes(32).u32(0, 2).time(4, 2024, 5, 6, 7, 8, 9).u32(12, 3).u8(16, 1).u32(20, 5).bytes()
        << "MsgRecordStatusReport"
        << "{\"Type\":2," + T + R"(,"ChannelNum":3,"RecordStatus":1,"AllChanRecState":5})";
    QTest::newRow("213 disk state")
        << 3 << 4 << false << 213 << RecordBytes(44).u8(0, 1).text(4, "HDD-SN-1").time(36, 2024, 5, 6, 7, 8, 9).bytes()
        << "MsgHddStatusReport" << "{\"HddStatus\":1,\"HddSN\":\"HDD-SN-1\"," + T + "}";
    QTest::newRow("252 fisheye") << 4 << 1 << false << 252 << RecordBytes(16).u8(2, 2).bytes()
                                 << "MsgAlarmFishEyeIpcStat" << QByteArray(R"({"curStreamNum":2})");
    QTest::newRow("253 zoom and focus")
        << 4 << 1 << false << 253
        << RecordBytes(56).u32(4, 1).u32(8, 100).u32(12, 5).u32(16, 200).u32(20, 6).u8(24, 1).bytes()
        << "MsgAlarmPTZIpcStat"
        << QByteArray(R"({"ChannelMask":1,"curZoomValue":100,"zoomStep":5,"curFocusValue":200,"focusStep":6,"autoFocusState":1})");
    QTest::newRow("255 channel renamed") << 3 << 4 << false << 255 << RecordBytes(264).u32(4, 2).text(8, "Gate").bytes()
                                         << "MsgChNameChange" << QByteArray(R"({"chn":2,"Name":"Gate"})");
    QTest::newRow("256 device renamed") << 3 << 4 << false << 256 << RecordBytes(264).u32(4, 2).text(8, "Depot").bytes()
                                        << "MsgDevNameChange" << QByteArray(R"({"Name":"Depot"})");
    QTest::newRow("257 page changed") << 3 << 4 << false << 257 << RecordBytes(140).u32(4, 1).u32(8, 570).bytes()
                                      << "MsgDevParamChangeReport" << QByteArray(R"({"chn":1,"pageType":570})");
    QTest::newRow("258 live view state")
        << 4 << 1 << false << 258
        << RecordBytes(72).u32(4, 1).u8(8, 1).u8(9, 50).u8(10, 1).u8(11, 0).u8(12, 7).u8(13, 2).u8(14, 1).bytes()
        << "MsgDevPreviewChangeReport"
        << QByteArray(R"({"chn":1,"FloodLightMode":1,"FloodLightValue":50,"AudioAlarmSwitch":1,"FlashLight":0,)"
                      R"("LineOutVolume":7,"FlashFrequency":2,"isDualtalkWorking":1})");
    QTest::newRow("259 channel modes of the listed channels")
        << 3 << 4 << false << 259 << RecordBytes(616).u32(0, 5).u8(552, 1).bytes() << "MsgDevChModeReport"
        << QByteArray(R"({"arrChMode":[{"Channel":0,"bChnMode":1},{"Channel":2,"bChnMode":1}]})");
    QTest::newRow("274 audio state per channel")
        << 3 << 2 << false << 274 << RecordBytes(616).u32(4, 1).bytes() << "MsgAudioReport"
        << QByteArray(R"([{"Channel":0,"Status":1},{"Channel":1,"Status":0}])");
    QTest::newRow("279 preview users") << 3 << 4 << false << 279 << previewUsersRecord() << "MsgSamPCAlarmReport"
                                       << previewUsersJson();
    QTest::newRow("286 custom report")
        << 3 << 4 << false << 286 << RecordBytes(768).i32(0, 768).i32(4, -2).i32(8, 1).text(12, "note").bytes()
        << "MsgCustomReportInfo" << QByteArray(R"({"structsize":768,"type":-2,"alarmSwitch":1,"s8Reserve":"note"})");
    QTest::newRow("615 upgrade offer")
        << 3 << 4 << false << 615
        << RecordBytes(1056).text(0, "V1.0").text(8, "V1.1").text(16, "NVR-8").text(32, "new firmware")
               .text(544, "V1.0.0.1").text(576, "V1.1.0.2").bytes()
        << "MsgGetRemoteParam"
        << QByteArray(R"({"OldVersion":"V1.0","NewVersion":"V1.1","model":"NVR-8","message":"new firmware",)"
                      R"("OldVersionEX":"V1.0.0.1","NewVersionEX":"V1.1.0.2"})");
    QTest::newRow("65504 raw road only") << 3 << 4 << false << 65504 << QByteArray("\x01\x02", 2) << "" << QByteArray();
    QTest::newRow("code without a row") << 3 << 4 << false << 300 << RecordBytes(16).bytes() << "" << QByteArray();
}

void tst_DeviceMessages::report()
{
    QFETCH(int, deviceClass);
    QFETCH(int, channels);
    QFETCH(bool, getAlarmChns);
    QFETCH(int, code);
    QFETCH(QByteArray, record);
    QFETCH(QString, type);
    QFETCH(QByteArray, json);

    MessageHarness::Options options;
    options.deviceClass = deviceClass;
    options.channels = channels;
    options.getAlarmChns = getAlarmChns;
    MessageHarness harness(options);
    harness.push(quint16(code), record);

    const auto messages = harness.messages();
    if (type.isEmpty()) {
        QVERIFY2(messages.isEmpty(), qPrintable(harness.types().join(',')));
    } else {
        QVERIFY(!messages.isEmpty());
        QCOMPARE(messages.first().first, type);
        QJsonParseError error;
        const QJsonDocument expected = QJsonDocument::fromJson(json, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QCOMPARE(QJsonDocument::fromJson(messages.first().second), expected);
    }
    // Then the untouched message on the raw road.
    const auto alarms = harness.alarms();
    QCOMPARE(alarms.size(), 1);
    QCOMPARE(alarms.first().first, code);
    QCOMPARE(alarms.first().second, record);
}

void tst_DeviceMessages::textsWithoutWidthStayInTheRecord_data()
{
    QTest::addColumn<int>("deviceClass");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("recordSize");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("key");
    // Filled without a NUL up to the record's end (and beyond, in the message).
    QTest::newRow("113 serialNumber") << 3 << 113 << 528 << 48 << "KTNetMsgLoginForbidIP" << "serialNumber";
    QTest::newRow("286 s8Reserve") << 3 << 286 << 768 << 12 << "MsgCustomReportInfo" << "s8Reserve";
    QTest::newRow("610 DevType of a hybrid recorder") << 6 << 610 << 2220 << 108 << "MsgDevAllStatusReq" << "DevType";
}

void tst_DeviceMessages::textsWithoutWidthStayInTheRecord()
{
    QFETCH(int, deviceClass);
    QFETCH(int, code);
    QFETCH(int, recordSize);
    QFETCH(int, offset);
    QFETCH(QString, type);
    QFETCH(QString, key);
    MessageHarness::Options options;
    options.deviceClass = deviceClass;
    MessageHarness harness(options);
    QByteArray message(recordSize + 64, 'A');
    message.replace(0, offset, QByteArray(offset, '\0'));
    harness.push(quint16(code), message);
    const QJsonObject report = harness.last(type).object();
    QCOMPARE(report.value(key).toString(), QString(recordSize - offset, 'A'));
}

void tst_DeviceMessages::allStatusRecord()
{
    RecordBytes record(2220);
    record.time(0, 2024, 5, 6, 7, 8, 9).u32(8, 1).u32(12, 2).u32(16, 3).u32(20, 0x80000001u).u32(24, 5)
        .u32(28, 6).u32(32, 7).u8(36, 1).u8(43, 2).u8(300, 5).u8(331, 6).u32(384, 11).u32(412, 12)
        .u32(416, 13).u8(448, 14).u8(448 + 7 * 32 + 31, 15).u32(1408, 16).u32(1412, 17).u32(704, 18)
        .u32(736, 19).u8(332, 1).u32(336, 20).u32(1928, 21).u32(372, 22).u32(376, 23).u32(380, 24)
        .u8(768, 25).u8(895, 26).u8(1993, 27).u8(896, 4).u8(1151, 8).u8(1152, 2).u8(1416, 3).u8(1672, 1)
        .u32(344, 28).u32(348, 29).u32(368, 30).u8(335, 1).u8(1960, 2).u32(2124, 31)
        .text(44, "V1").text(76, "V2").text(108, "NVR");
    MessageHarness::Options options;
    options.deviceClass = 3;
    MessageHarness harness(options);
    harness.push(610, record);
    QCOMPARE(harness.types().first(), QString("MsgDevAllStatusReq"));
    const QJsonObject o = harness.last("MsgDevAllStatusReq").object();

    QCOMPARE(o.value("AlarmTime").toString(), QString("2024-05-06-07-08-09"));
    QCOMPARE(o.value("RecordEnable").toDouble(), 1.0);
    QCOMPARE(o.value("RecordStatus").toDouble(), 2.0);
    QCOMPARE(o.value("MotionEnable").toDouble(), 3.0);
    QCOMPARE(o.value("MotionStatus").toDouble(), double(0x80000001u));
    QCOMPARE(o.value("MotionStatusExt").toArray().size(), 8);
    QCOMPARE(o.value("MotionStatusExt").toArray().at(0).toDouble(), 11.0);
    QCOMPARE(o.value("MotionStatusExt").toArray().at(7).toDouble(), 12.0);
    QCOMPARE(o.value("IOEnable").toDouble(), 5.0);
    QCOMPARE(o.value("IOStatus").toDouble(), 6.0);
    QCOMPARE(o.value("IOStatusExt").toArray().at(0).toDouble(), 13.0);
    QCOMPARE(o.value("VLossStatus").toDouble(), 7.0);
    QCOMPARE(o.value("HddStatus").toArray(), (QJsonArray{1, 0, 0, 0, 0, 0, 0, 2}));
    QCOMPARE(o.value("RecordAllStatus").toArray().size(), 32);
    QCOMPARE(o.value("RecordAllStatus").toArray().at(0).toInt(), 5);
    QCOMPARE(o.value("RecordAllStatus").toArray().at(31).toInt(), 6);
    const QJsonArray recordExt = o.value("RecordAllStatusExt").toArray();
    QCOMPARE(recordExt.size(), 8);
    QCOMPARE(recordExt.at(0).toArray().size(), 32);
    QCOMPARE(recordExt.at(0).toArray().at(0).toInt(), 14);
    QCOMPARE(recordExt.at(7).toArray().at(31).toInt(), 15);
    QCOMPARE(o.value("PirEnable").toDouble(), 16.0);
    QCOMPARE(o.value("PirStatus").toDouble(), 17.0);
    QCOMPARE(o.value("PIRStatusExt").toArray().at(0).toDouble(), 18.0);
    QCOMPARE(o.value("SmokeStatusExt").toArray().at(0).toDouble(), 19.0);
    QCOMPARE(o.value("FtpNewVersFlag").toInt(), 1);
    QCOMPARE(o.value("AudioStatus").toDouble(), 20.0);
    QCOMPARE(o.value("AudioStatusExt").toArray().at(0).toDouble(), 21.0);
    QCOMPARE(o.value("IntelligentStatus").toDouble(), 22.0);
    QCOMPARE(o.value("CameraCoverSwitch").toDouble(), 23.0);
    QCOMPARE(o.value("CameraCoverState").toDouble(), 24.0);
    const QJsonArray page = o.value("PageIntelligentChn").toArray();
    QCOMPARE(page.size(), 256);
    QCOMPARE(page.at(0).toInt(), 25);
    QCOMPARE(page.at(127).toInt(), 26);
    QCOMPARE(page.at(128).toInt(), 0);
    const QJsonArray pageExt = o.value("PageIntelligentChnExt").toArray();
    QCOMPARE(pageExt.size(), 256);
    QCOMPARE(pageExt.at(0).toInt(), 27);
    QCOMPARE(o.value("InputNum").toArray().size(), 256);
    QCOMPARE(o.value("InputNum").toArray().at(0).toInt(), 4);
    QCOMPARE(o.value("InputNum").toArray().at(255).toInt(), 8);
    QCOMPARE(o.value("OutputNum").toArray().at(0).toInt(), 2);
    QCOMPARE(o.value("PowerStateChange").toArray().at(0).toInt(), 3);
    QCOMPARE(o.value("PowerChargeState").toArray().at(0).toInt(), 1);
    QCOMPARE(o.value("IntelligentChnStatus").toDouble(), 28.0);
    const QJsonArray intelligentExt = o.value("IntelligentChnStatusExt").toArray();
    QCOMPARE(intelligentExt.size(), 6);
    QCOMPARE(intelligentExt.at(0).toDouble(), 29.0);
    QCOMPARE(intelligentExt.at(5).toDouble(), 30.0);
    QCOMPARE(o.value("zeroChSwitch").toInt(), 1);
    QCOMPARE(o.value("PlaybackState").toInt(), 2);
    QCOMPARE(o.value("AlarmSwitch").toDouble(), 31.0);
    // The hybrid recorder's members are not there for a recorder.
    QVERIFY(!o.contains("OldVer"));
    QVERIFY(!o.contains("DevType"));
    // The record is kept in the connection.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(harness.connection->allStatusRecord.data()), 2220),
             record.bytes());
}

void tst_DeviceMessages::allStatusOfHybridRecorder()
{
    MessageHarness::Options options;
    options.deviceClass = 6;
    MessageHarness harness(options);
    harness.push(610, RecordBytes(2220).text(44, "V5.1").text(76, "V5.2").text(108, "HVR-16").u8(332, 1));
    const QJsonObject o = harness.last("MsgDevAllStatusReq").object();
    QCOMPARE(o.value("OldVer"), QJsonValue("V5.1"));
    QCOMPARE(o.value("NewVer"), QJsonValue("V5.2"));
    QCOMPARE(o.value("DevType"), QJsonValue("HVR-16"));
    QCOMPARE(o.value("VersFlag").toInt(), 1);
}

void tst_DeviceMessages::channelStatusEntries_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QStringList>("names");     // "CurChnName" per channel
    QTest::addColumn<QList<int>>("states");     // "CurChnState" per channel

    const QByteArray two = statusEntry(312, "CH1", 2, 0, 1).bytes() + statusEntry(312, "CH2", 3, 0, 1).bytes();
    QTest::newRow("one 312-byte entry per channel") << 2 << two << QStringList{"CH1", "CH2"} << QList<int>{2, 3};
    QTest::newRow("fewer entries than channels: the rest stays zero")
        << 4 << two << QStringList{"CH1", "CH2", "", ""} << QList<int>{2, 3, 0, 0};
    QTest::newRow("entry size beyond the message reads only the first")
        << 3 << statusEntry(0x7FFFFFFF, "CH1", 2, 0, 1).bytes() << QStringList{"CH1", "", ""} << QList<int>{2, 0, 0};
    QTest::newRow("size word 0 reads no entry") << 2 << statusEntry(0, "CH1", 2, 0, 1).bytes() << QStringList{"", ""}
                                                << QList<int>{0, 0};
    QTest::newRow("negative size word reads no entry")
        << 2 << statusEntry(-312, "CH1", 2, 0, 1).bytes() << QStringList{"", ""} << QList<int>{0, 0};
    // Entries of 40 bytes: each holds its size word, the type and the name.
    const QByteArray shortEntries = RecordBytes(40).i32(0, 40).text(16, "A").bytes()
                                    + RecordBytes(40).i32(0, 40).text(16, "B").bytes();
    QTest::newRow("short entries are copied at their own size")
        << 2 << shortEntries << QStringList{"A", "B"} << QList<int>{0, 0};
    QTest::newRow("last entry cut by the message end")
        << 2 << (statusEntry(312, "CH1", 2, 0, 0).bytes() + RecordBytes(20).text(16, "CH").bytes())
        << QStringList{"CH1", "CH"} << QList<int>{2, 0};
}

void tst_DeviceMessages::channelStatusEntries()
{
    QFETCH(int, channels);
    QFETCH(QByteArray, message);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, states);
    MessageHarness::Options options;
    options.deviceClass = 3;
    options.channels = channels;
    MessageHarness harness(options);
    // Exactly the message's bytes on the heap: nothing beyond may be read.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[std::size_t(message.size())]);
    std::memcpy(bytes.get(), message.constData(), std::size_t(message.size()));
    harness.pushRaw(611, bytes.get(), uint32_t(message.size()));

    QCOMPARE(harness.types().first(), QString("MsgRemoteCHStatusReq"));
    const QJsonArray report = harness.last("MsgRemoteCHStatusReq").array();
    QCOMPARE(report.size(), channels);
    for (int c = 0; c < channels; ++c) {
        QCOMPARE(report.at(c).toObject().value("CurChnName").toString(), names.at(c));
        QCOMPARE(report.at(c).toObject().value("CurChnState").toInt(), states.at(c));
    }
    QCOMPARE(int(harness.connection->channelStatusEntries.size()), channels * 312);
}

void tst_DeviceMessages::videoLossAsksForAllStatus_data()
{
    QTest::addColumn<int>("deviceClass");
    QTest::addColumn<bool>("reported");
    QTest::newRow("hybrid recorder: report, then the request") << 6 << true;
    QTest::newRow("camera: no report, the request all the same") << 4 << false;
    QTest::newRow("recorder: no report, the request all the same") << 3 << false;
}

void tst_DeviceMessages::videoLossAsksForAllStatus()
{
    QFETCH(int, deviceClass);
    QFETCH(bool, reported);
    MessageHarness::Options options;
    options.deviceClass = deviceClass;
    MessageHarness harness(options);
    harness.push(189, RecordBytes(616).u32(0, 1).bytes());
    QCOMPARE(harness.types().contains("MsgVLossAlarm"), reported);
    const auto calls = fakektnet::callsOf("KTNetSimpleCmd");
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().handle, KTNetHandle(7));
    QCOMPARE(calls.first().record, RecordBytes(24).u32(0, 890).u32(4, 610).bytes());
}

void tst_DeviceMessages::jsonAlarmPassesUnchanged_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("sent");
    QTest::newRow("two characters {}") << QByteArray("{}") << true;
    QTest::newRow("text as it stands, not parsed") << QByteArray("{\"a\": [1,\n2]") << true;
    QTest::newRow("empty message sends nothing") << QByteArray("") << false;
}

void tst_DeviceMessages::jsonAlarmPassesUnchanged()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, sent);
    MessageHarness::Options options;
    options.deviceClass = 4;
    options.channels = 1;
    MessageHarness harness(options);
    harness.push(287, message);
    // No derived channel report follows it.
    if (sent) {
        QCOMPARE(harness.types(), QStringList{"MsgAlarmJsonInfo"});
        QCOMPARE(harness.messages().first().second, message);
    } else {
        QVERIFY(harness.messages().isEmpty());
    }
    QCOMPARE(harness.alarms().size(), 1);
}

void tst_DeviceMessages::switchAlarmStatusIsExactlyItsBytes_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("no terminating zero") << QByteArray("{\"port\":3}XYZ") << 10 << QByteArray("{\"port\":3}");
    QTest::newRow("not parsed") << QByteArray("not json") << 8 << QByteArray("not json");
    QTest::newRow("zero length") << QByteArray("abc") << 0 << QByteArray("");
}

void tst_DeviceMessages::switchAlarmStatusIsExactlyItsBytes()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, length);
    QFETCH(QByteArray, text);
    MessageHarness harness(MessageHarness::Options{});
    // Exactly the message's bytes: no NUL after them.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[std::size_t(buffer.size())]);
    std::memcpy(bytes.get(), buffer.constData(), std::size_t(buffer.size()));
    harness.pushRaw(65503, bytes.get(), uint32_t(length));
    QCOMPARE(harness.types(), QStringList{"KTSDKSwitchAlarmStatusEx"});
    QCOMPARE(harness.messages().first().second, text);
    QCOMPARE(harness.alarms().size(), 1);
    QCOMPARE(harness.alarms().first().first, 65503);
}

void tst_DeviceMessages::nullDataReadsAsAnEmptyMessage()
{
    MessageHarness harness(MessageHarness::Options{});
    harness.pushRaw(213, nullptr, 64);
    QCOMPARE(harness.types().first(), QString("MsgHddStatusReport"));
    QCOMPARE(harness.last("MsgHddStatusReport").object(),
             (QJsonObject{{"HddStatus", 0}, {"HddSN", ""}, {"AlarmTime", "0000-00-00-00-00-00"}}));
    harness.clear();
    harness.pushRaw(65503, nullptr, 16);
    QCOMPARE(harness.messages().first().second, QByteArray(""));
    harness.clear();
    harness.pushRaw(287, nullptr, 16);
    QVERIFY(harness.messages().isEmpty());
    QCOMPARE(harness.alarms().size(), 1);
}

void tst_DeviceMessages::withoutCallbacksNothingIsTranslated()
{
    MessageHarness::Options options;
    options.deviceClass = 4;
    MessageHarness harness(options);
    harness.connection->messageCallback = nullptr;
    harness.push(189, RecordBytes(616).u32(0, 1).bytes());
    QVERIFY(fakektnet::callsOf("KTNetSimpleCmd").isEmpty());
    QCOMPARE(harness.alarms().size(), 1);
    harness.connection->rawAlarmCallback = nullptr;
    harness.push(191, alarmShort());
    QCOMPARE(harness.alarms().size(), 1);
}

void tst_DeviceMessages::disconnectedConnectionDropsMessages()
{
    MessageHarness harness(MessageHarness::Options{});
    harness.connection->connected = false;
    harness.push(191, alarmLong());
    harness.push(65503, "{}");
    QVERIFY(harness.messages().isEmpty());
    QVERIFY(harness.alarms().isEmpty());
}

QTEST_GUILESS_MAIN(tst_DeviceMessages)
#include "tst_devicemessages.moc"
