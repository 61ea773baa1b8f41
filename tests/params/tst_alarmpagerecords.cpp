// The motion, PIR and alarm-input records turned into their JSON and back.
// Fixtures are typed from the records' offset tables; a set is checked byte by
// byte against the record it started from.

#include "recordfixtures.h"

#include "params/alarm/alarmio.h"
#include "params/alarm/alarmmotion.h"
#include "params/alarm/alarmnewio.h"
#include "params/alarm/alarmpir.h"

#include <json/reader.h>
#include <json/writer.h>

#include <QtTest>

#include <cstring>
#include <vector>

namespace {

class RecordBytes
{
public:
    explicit RecordBytes(int size) : bytes(size, '\0') {}
    RecordBytes &u8(int offset, quint8 value) { bytes[offset] = char(value); return *this; }
    RecordBytes &u16(int offset, quint16 value) { return u8(offset, value & 0xff).u8(offset + 1, value >> 8); }
    RecordBytes &u32(int offset, quint32 value) { return u16(offset, value & 0xffff).u16(offset + 2, value >> 16); }
    RecordBytes &fill(int offset, int count, quint8 value) { bytes.replace(offset, count, QByteArray(count, char(value))); return *this; }
    RecordBytes &hex(int offset, const char *hexText) { const QByteArray b = QByteArray::fromHex(hexText); bytes.replace(offset, b.size(), b); return *this; }
    QByteArray bytes;
};

// The linkage part both detection records share, with a distinct value in
// every field.
RecordBytes &detectLinkage(RecordBytes &r, quint32 size)
{
    r.u32(0, size).u32(4, 0x00000008)
        .u8(8, 4).u8(9, 1).u8(10, 1).u8(11, 30)
        .u32(12, 0x80000001)
        .u8(16, 10).u8(17, 1).u8(18, 1).u8(19, 1);
    for (int k = 0; k < 32; ++k)
        r.u8(20 + k, quint8(k + 1));
    r.u8(52, 22).u8(53, 18).u8(54, 1).u8(55, 5);
    for (int k = 0; k < 16; ++k)
        r.u8(56 + k, quint8(k % 2));
    for (int k = 0; k < 200; ++k)
        r.u8(72 + k, quint8(k % 3));
    r.u8(272, 1).u8(273, 2).u8(274, 3).u8(275, 4).u8(276, 5).u8(277, 6).u8(278, 7).u8(279, 8);
    r.u32(312, 0xffffffff).u32(316, 2).u32(340, 0x80000000);
    for (int k = 0; k < 96; ++k)
        r.u8(344 + k, quint8(k % 4 == 0));
    return r;
}

QByteArray motionFixture(quint8 mbRow = 22)
{
    RecordBytes r(440);
    detectLinkage(r, 440);
    r.u8(52, mbRow);
    // A rectangle at x = -1, y = 2, w = 300, h = 4, then one at 10, 20, 30, 40.
    r.hex(72, "01000100").hex(76, "ffff02002c010400").hex(84, "0a0014001e002800").hex(108, "05060708");
    r.u8(280, 1).u8(281, 2).u8(282, 3).u8(283, 4).u8(284, 5).u8(285, 6).u8(286, 7).u8(287, 8)
        .u8(288, 9).u8(289, 10).u8(290, 11).u8(291, 12).u8(294, 13).u8(295, 14);
    return r.bytes;
}

QByteArray pirFixture(quint8 mbRow = 22)
{
    RecordBytes r(472);
    detectLinkage(r, 472);
    r.u8(52, mbRow);
    r.u8(280, 1).u8(283, 4).u8(284, 5).u8(285, 6).u8(286, 7).u8(287, 8).u8(288, 9).u8(289, 10);
    for (int k = 0; k < 8; ++k)
        r.u16(440 + 4 * k, quint16(100 + k)).u16(442 + 4 * k, quint16(1000 * k));
    return r.bytes;
}

QByteArray alarmIoFixture()
{
    RecordBytes r(136);
    r.u32(0, 136).u32(4, 0x11223344)
        .u8(8, 1).u8(9, 2).u8(10, 3).u8(11, 4).u32(12, 0xffffffff)
        .u8(16, 5).u8(17, 6).u8(18, 7).u8(19, 8);
    for (int k = 0; k < 16; ++k)
        r.u8(20 + k, quint8(k + 1));
    r.u8(36, 9).u8(37, 10).u8(38, 11).u8(39, 12);
    for (int k = 0; k < 8; ++k)
        r.u32(40 + 4 * k, 0x01010101u * quint32(k + 1));
    r.u8(72, 13).u8(73, 14).u8(74, 15).u8(75, 16).u8(76, 17).u8(77, 18).u8(78, 19).fill(79, 57, 0xee);
    return r.bytes;
}

// Record r holds IoAlarmSet 10 * b + r in its input block b.
std::vector<NewIoRecord> newIoFixture(int count)
{
    std::vector<NewIoRecord> records;
    for (int index = 0; index < count; ++index) {
        RecordBytes r(3632);
        r.u32(0, 3632);
        for (int b = 0; b < 3; ++b) {
            r.u8(8 + 152 * b, quint8(10 * b + index)).u8(8 + 152 * b + 5, quint8(b));
            r.u8(8 + 152 * b + 8, quint8(index)).u8(8 + 152 * b + 136, quint8(b + 1));
            r.u8(464 + 32 * b, quint8(index)).u8(560 + 256 * b + 255, quint8(b + 7));
            r.u8(2864 + 256 * b, quint8(b + 3));
        }
        NewIoRecord record;
        std::memcpy(&record, r.bytes.constData(), sizeof record);
        records.push_back(record);
    }
    return records;
}

using recordfixtures::bytesOf;
using recordfixtures::recordOf;

Json::Value parse(const QByteArray &text)
{
    Json::Value value;
    Json::Reader reader;
    if (!reader.parse(text.toStdString(), value))
        qWarning("fixture text does not parse: %s", text.constData());
    return value;
}

// "RectRegion/Rect/0/x": members by name, array elements by number.
Json::Value at(const Json::Value &json, const QString &path)
{
    Json::Value value = json;
    for (const QString &step : path.split('/')) {
        bool isIndex = false;
        const int index = step.toInt(&isIndex);
        if (isIndex)
            value = value.isArray() && index < int(value.size()) ? value[index] : Json::Value();
        else
            value = value.isObject() ? value[step.toStdString()] : Json::Value();
    }
    return value;
}

// "20:0909 76:ffff" lists the bytes expected to differ from the fixture.
QByteArray withChanges(QByteArray bytes, const QString &changes)
{
    for (const QString &change : changes.split(' ', Qt::SkipEmptyParts)) {
        const QStringList parts = change.split(':');
        const QByteArray value = QByteArray::fromHex(parts.at(1).toLatin1());
        bytes.replace(parts.at(0).toInt(), value.size(), value);
    }
    return bytes;
}

QString repeated(const char *hexByte, int count)
{
    return QString(hexByte).repeated(count);
}

QByteArray jsonArrayOf(int value, int count)
{
    QByteArrayList values;
    for (int k = 0; k < count; ++k)
        values << QByteArray::number(value);
    return "[" + values.join(',') + "]";
}

// A get of the record, amended by `patch` and without `removed`, written back.
bool setFromOwnJson(const QString &page, QByteArray *bytes, int alarmOutCount,
                    const QByteArray &patch, const QStringList &removed)
{
    Json::Value element;
    if (page == "motion")
        element = AlarmMotion::recordToJson(recordOf<MotionRecord>(*bytes), 0, alarmOutCount);
    else if (page == "pir")
        element = AlarmPIR::recordToJson(recordOf<PirRecord>(*bytes), 0, alarmOutCount);
    else
        element = AlarmIO::recordToJson(recordOf<AlarmIoRecord>(*bytes), 0, alarmOutCount);
    const Json::Value changes = parse(patch.isEmpty() ? QByteArray("{}") : patch);
    if (changes.isObject()) {
        for (const std::string &key : changes.getMemberNames())
            element[key] = changes[key];
    } else {
        element = changes;
    }
    for (const QString &key : removed)
        element.removeMember(key.toStdString());

    bool ok = false;
    if (page == "motion") {
        MotionRecord record = recordOf<MotionRecord>(*bytes);
        ok = AlarmMotion::writeRecord(element, alarmOutCount, &record);
        *bytes = bytesOf(record);
    } else if (page == "pir") {
        PirRecord record = recordOf<PirRecord>(*bytes);
        ok = AlarmPIR::writeRecord(element, alarmOutCount, &record);
        *bytes = bytesOf(record);
    } else {
        AlarmIoRecord record = recordOf<AlarmIoRecord>(*bytes);
        ok = AlarmIO::writeRecord(element, alarmOutCount, &record);
        *bytes = bytesOf(record);
    }
    return ok;
}

QByteArray fixtureOf(const QString &page, int mbRow)
{
    if (page == "motion")
        return motionFixture(quint8(mbRow));
    if (page == "pir")
        return pirFixture(quint8(mbRow));
    return alarmIoFixture();
}

} // namespace

class tst_AlarmPageRecords : public QObject
{
    Q_OBJECT

private slots:
    void recordToJson_data();
    void recordToJson();
    void alarmOutManagerShown_data();
    void alarmOutManagerShown();
    void setWritesOnly_data();
    void setWritesOnly();
    void wrongKindsFail_data();
    void wrongKindsFail();
    void newIoNumbering_data();
    void newIoNumbering();
    void newIoSet_data();
    void newIoSet();
};

void tst_AlarmPageRecords::recordToJson_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("expected");   // -999: the key is absent

    QTest::newRow("motion sensitivity") << "motion" << "Sensitivity" << qint64(4);
    QTest::newRow("motion record channel is unsigned") << "motion" << "RecordChannel" << qint64(0x80000001);
    QTest::newRow("motion region setting byte 31") << "motion" << "RegionSetting/31" << qint64(32);
    QTest::newRow("motion grid rows") << "motion" << "MbRow" << qint64(22);
    QTest::newRow("motion grid columns") << "motion" << "MbCol" << qint64(18);
    QTest::newRow("motion alarm output time") << "motion" << "AlarmOutTime" << qint64(5);
    QTest::newRow("motion block region byte 199") << "motion" << "BlockRegion/199" << qint64(199 % 3);
    QTest::newRow("motion rect view motion number") << "motion" << "RectRegion/MotionNum/1" << qint64(0);
    QTest::newRow("motion rect x is signed") << "motion" << "RectRegion/Rect/0/x" << qint64(-1);
    QTest::newRow("motion rect width") << "motion" << "RectRegion/Rect/0/w" << qint64(300);
    QTest::newRow("motion second rect height") << "motion" << "RectRegion/Rect/1/h" << qint64(40);
    QTest::newRow("motion rect sensitivities") << "motion" << "RectRegion/Sensitivities/3" << qint64(8);
    QTest::newRow("motion cloud notify") << "motion" << "CloudNotify" << qint64(8);
    QTest::newRow("motion flag 280 is Pirflag") << "motion" << "Pirflag" << qint64(1);
    QTest::newRow("motion has no PIRFlag") << "motion" << "PIRFlag" << qint64(-999);
    QTest::newRow("motion night sensitivity") << "motion" << "SensitivityExNight" << qint64(2);
    QTest::newRow("motion SD exit") << "motion" << "onlySDexit" << qint64(3);
    QTest::newRow("motion FTP at 283") << "motion" << "sendToFTP" << qint64(4);
    QTest::newRow("motion page bit") << "motion" << "PageBit" << qint64(8);
    QTest::newRow("motion FTP upload") << "motion" << "FTPUpload" << qint64(12);
    QTest::newRow("motion snapshot at 294") << "motion" << "Snapshot" << qint64(13);
    QTest::newRow("motion human detect") << "motion" << "HumanDetect" << qint64(14);
    QTest::newRow("motion extra channels word 0") << "motion" << "RecordChannel_EX/0" << qint64(0xffffffff);
    QTest::newRow("motion extra channels word 7") << "motion" << "RecordChannel_EX/7" << qint64(0x80000000);
    QTest::newRow("motion output group 2 byte 0") << "motion" << "AlarmOutManagerEx/2/0" << qint64(1);
    QTest::newRow("motion output group 2 byte 1") << "motion" << "AlarmOutManagerEx/2/1" << qint64(0);
    QTest::newRow("motion ch is the position") << "motion" << "ch" << qint64(5);
    QTest::newRow("motion size not shown") << "motion" << "StructSize" << qint64(-999);
    QTest::newRow("PIR flag 280 is PIRFlag") << "pir" << "PIRFlag" << qint64(1);
    QTest::newRow("PIR has no Pirflag") << "pir" << "Pirflag" << qint64(-999);
    QTest::newRow("PIR light linkage at 283") << "pir" << "LightLinkage" << qint64(4);
    QTest::newRow("PIR cloud video at 287") << "pir" << "CloudVideoUpload" << qint64(8);
    QTest::newRow("PIR FTP at 288") << "pir" << "sendToFTP" << qint64(9);
    QTest::newRow("PIR snapshot at 289") << "pir" << "Snapshot" << qint64(10);
    QTest::newRow("PIR shares the region setting") << "pir" << "RegionSetting/0" << qint64(1);
    QTest::newRow("PIR detect area point 7 x") << "pir" << "DetectArea/7/x" << qint64(107);
    QTest::newRow("PIR detect area point 7 y") << "pir" << "DetectArea/7/y" << qint64(7000);
    QTest::newRow("PIR extra channels") << "pir" << "RecordChannel_EX/1" << qint64(2);
    QTest::newRow("alarm input size shown") << "io" << "StructSize" << qint64(136);
    QTest::newRow("alarm input switch") << "io" << "IoAlarmSet" << qint64(1);
    QTest::newRow("alarm input buzzer") << "io" << "BuzzerMooTime" << qint64(4);
    QTest::newRow("alarm input every record channel") << "io" << "RecordChannel" << qint64(4294967295LL);
    QTest::newRow("alarm input full screen") << "io" << "FullScreen" << qint64(8);
    QTest::newRow("alarm input output 15") << "io" << "AlarmOutManager/15" << qint64(16);
    QTest::newRow("alarm input record") << "io" << "Record" << qint64(9);
    QTest::newRow("alarm input cloud notify") << "io" << "c2CloudNotify" << qint64(12);
    QTest::newRow("alarm input extra channels word 7") << "io" << "RecordChannel_EX/7" << qint64(0x08080808);
    QTest::newRow("alarm input push") << "io" << "PushSwitch" << qint64(13);
    QTest::newRow("alarm input snapshot at 78") << "io" << "Snapshot" << qint64(19);
}

void tst_AlarmPageRecords::recordToJson()
{
    QFETCH(QString, page);
    QFETCH(QString, path);
    QFETCH(qint64, expected);

    Json::Value json;
    if (page == "motion")
        json = AlarmMotion::recordToJson(recordOf<MotionRecord>(motionFixture()), 5, 16);
    else if (page == "pir")
        json = AlarmPIR::recordToJson(recordOf<PirRecord>(pirFixture()), 5, 16);
    else
        json = AlarmIO::recordToJson(recordOf<AlarmIoRecord>(alarmIoFixture()), 5, 16);

    const Json::Value value = at(json, path);
    if (expected == -999) {
        QVERIFY(value.isNull());
        return;
    }
    QVERIFY2(value.isIntegral(), qPrintable(path));
    QCOMPARE(qint64(value.asInt64()), expected);
}

void tst_AlarmPageRecords::alarmOutManagerShown_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("alarmOutCount");
    QTest::addColumn<int>("entries");       // -1: no "AlarmOutManager"

    QTest::newRow("motion without outputs") << "motion" << 0 << -1;
    QTest::newRow("motion with one output") << "motion" << 1 << 1;
    QTest::newRow("motion with 16 outputs") << "motion" << 16 << 16;
    QTest::newRow("motion with 255 outputs shows the 16 held") << "motion" << 255 << 16;
    QTest::newRow("PIR without outputs") << "pir" << 0 << -1;
    QTest::newRow("PIR with 40 outputs shows the 16 held") << "pir" << 40 << 16;
    QTest::newRow("alarm input with one output") << "io" << 1 << -1;
    QTest::newRow("alarm input with two outputs") << "io" << 2 << 2;
    QTest::newRow("alarm input with 255 outputs shows the 16 held") << "io" << 255 << 16;
}

void tst_AlarmPageRecords::alarmOutManagerShown()
{
    QFETCH(QString, page);
    QFETCH(int, alarmOutCount);
    QFETCH(int, entries);

    Json::Value json;
    if (page == "motion")
        json = AlarmMotion::recordToJson(recordOf<MotionRecord>(motionFixture()), 0, alarmOutCount);
    else if (page == "pir")
        json = AlarmPIR::recordToJson(recordOf<PirRecord>(pirFixture()), 0, alarmOutCount);
    else
        json = AlarmIO::recordToJson(recordOf<AlarmIoRecord>(alarmIoFixture()), 0, alarmOutCount);

    if (entries < 0) {
        QVERIFY(!json.isMember("AlarmOutManager"));
        return;
    }
    QVERIFY(json["AlarmOutManager"].isArray());
    QCOMPARE(int(json["AlarmOutManager"].size()), entries);
}

void tst_AlarmPageRecords::setWritesOnly_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("mbRow");
    QTest::addColumn<int>("alarmOutCount");
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QString>("changes");

    const QStringList none;
    QTest::newRow("motion unchanged text keeps every byte") << "motion" << 22 << 16 << QByteArray() << none << "";
    QTest::newRow("motion rect view unchanged keeps x = -1") << "motion" << 201 << 16 << QByteArray() << none << "";
    QTest::newRow("PIR unchanged text keeps every byte") << "pir" << 22 << 16 << QByteArray() << none << "";
    QTest::newRow("alarm input unchanged text keeps every byte") << "io" << 0 << 16 << QByteArray() << none << "";
    QTest::newRow("alarm input every record channel survives") << "io" << 0 << 2 << QByteArray() << none << "";

    QTest::newRow("motion 40-element region setting fills its 32 bytes")
        << "motion" << 22 << 16 << "{\"RegionSetting\":" + jsonArrayOf(9, 40) + "}" << none
        << "20:" + repeated("09", 32);
    QTest::newRow("PIR 40-element region setting fills its 32 bytes")
        << "pir" << 22 << 16 << "{\"RegionSetting\":" + jsonArrayOf(9, 40) + "}" << none
        << "20:" + repeated("09", 32);
    QTest::newRow("motion short region setting writes its elements")
        << "motion" << 22 << 16 << QByteArray("{\"RegionSetting\":[200,201]}") << none << "20:c8c9";
    QTest::newRow("motion block view cut at 200 bytes")
        << "motion" << 22 << 16 << "{\"BlockRegion\":" + jsonArrayOf(7, 230) + "}" << none
        << "72:" + repeated("07", 200);
    QTest::newRow("motion block view ignores the rectangles")
        << "motion" << 22 << 16 << QByteArray("{\"RectRegion\":{\"MotionNum\":[9,9,9,9]}}") << none << "";
    QTest::newRow("motion grid row 200 writes the rectangles")
        << "motion" << 200 << 16 << QByteArray("{\"RectRegion\":{\"MotionNum\":[9,9,9,9]}}") << none << "72:09090909";
    QTest::newRow("motion grid row 201 writes signed rectangles")
        << "motion" << 201 << 16
        << QByteArray("{\"RectRegion\":{\"MotionNum\":[1,2,3,4],\"Rect\":[{\"x\":-2,\"y\":-300,\"w\":640,\"h\":480}],"
                      "\"Sensitivities\":[50]}}")
        << none << "72:01020304 76:feffd4fe8002e001 108:32";
    QTest::newRow("motion grid row 202 ignores the block view")
        << "motion" << 202 << 16 << "{\"BlockRegion\":" + jsonArrayOf(7, 200) + "}" << none << "";
    QTest::newRow("motion rectangles beyond four are ignored")
        << "motion" << 201 << 16
        << QByteArray("{\"RectRegion\":{\"Rect\":[{\"x\":1},{\"x\":1},{\"x\":1},{\"x\":1},{\"x\":1,\"y\":1}]}}") << none
        << "76:0100000000000000 84:0100000000000000 92:0100000000000000 100:0100000000000000";
    QTest::newRow("PIR grid row 201 writes the rectangles")
        << "pir" << 201 << 16 << QByteArray("{\"RectRegion\":{\"Sensitivities\":[1,1,1,1]}}") << none << "108:01010101";
    QTest::newRow("motion grid size and read-only flags are not written")
        << "motion" << 22 << 16 << QByteArray("{\"MbRow\":1,\"MbCol\":2,\"Pirflag\":3,\"onlySDexit\":4,\"PageBit\":5}")
        << none << "";
    QTest::newRow("PIR flag is not written") << "pir" << 22 << 16 << QByteArray("{\"PIRFlag\":0}") << none << "";
    QTest::newRow("motion outputs beyond the 16 held are ignored")
        << "motion" << 22 << 255 << "{\"AlarmOutManager\":" + jsonArrayOf(7, 20) + "}" << none
        << "56:" + repeated("07", 16);
    QTest::newRow("motion outputs only below the device's count")
        << "motion" << 22 << 2 << "{\"AlarmOutManager\":" + jsonArrayOf(7, 20) + "}" << none << "56:0707";
    QTest::newRow("motion absent outputs write 0 below the count")
        << "motion" << 22 << 4 << QByteArray() << QStringList{"AlarmOutManager"} << "56:00000000";
    QTest::newRow("motion without outputs writes none")
        << "motion" << 22 << 0 << "{\"AlarmOutManager\":" + jsonArrayOf(7, 20) + "}" << none << "";
    QTest::newRow("alarm input outputs beyond the 16 held are ignored")
        << "io" << 0 << 255 << "{\"AlarmOutManager\":" + jsonArrayOf(0, 20) + "}" << none
        << "20:" + repeated("00", 16);
    QTest::newRow("alarm input with one output leaves the list")
        << "io" << 0 << 1 << QByteArray("{\"AlarmOutManager\":[0]}") << none << "";
    QTest::newRow("motion record channel -1 is every channel")
        << "motion" << 22 << 16 << QByteArray("{\"RecordChannel\":-1}") << none << "12:ffffffff";
    QTest::newRow("motion record channel keeps the low 32 bits")
        << "motion" << 22 << 16 << QByteArray("{\"RecordChannel\":4294967301}") << none << "12:05000000";
    QTest::newRow("motion record channel integer part")
        << "motion" << 22 << 16 << QByteArray("{\"RecordChannel\":3.9}") << none << "12:03000000";
    QTest::newRow("motion huge record channel reads 0")
        << "motion" << 22 << 16 << QByteArray("{\"RecordChannel\":1e300}") << none << "12:00000000";
    QTest::newRow("motion record channel as text reads 0")
        << "motion" << 22 << 16 << QByteArray("{\"RecordChannel\":\"7\"}") << none << "12:00000000";
    QTest::newRow("motion short extra channels zero the rest")
        << "motion" << 22 << 16 << QByteArray("{\"RecordChannel_EX\":[-1,3]}") << none << "316:03000000 340:00000000";
    QTest::newRow("alarm input extra channels by the low 32 bits")
        << "io" << 0 << 16 << QByteArray("{\"RecordChannel_EX\":[4294967296,-2,1,1,1,1,1,1]}") << none
        << "40:00000000feffffff" + QString("01000000").repeated(6);
    QTest::newRow("motion output groups cut at 3 x 32")
        << "motion" << 22 << 16
        << "{\"AlarmOutManagerEx\":[" + jsonArrayOf(2, 40) + "," + jsonArrayOf(2, 40) + "," + jsonArrayOf(2, 40) + ","
               + jsonArrayOf(2, 40) + "]}"
        << none << "344:" + repeated("02", 96);
    QTest::newRow("motion absent key writes 0") << "motion" << 22 << 16 << QByteArray() << QStringList{"Sensitivity"} << "8:00";
    QTest::newRow("motion boolean reads 1") << "motion" << 22 << 16 << QByteArray("{\"Record\":true}") << none << "";
    QTest::newRow("motion byte cut to its width") << "motion" << 22 << 16 << QByteArray("{\"Sensitivity\":261}") << none << "8:05";
    QTest::newRow("motion real reads its integer part")
        << "motion" << 22 << 16 << QByteArray("{\"Sensitivity\":6.7}") << none << "8:06";
    QTest::newRow("motion absent snapshot and human detect are kept")
        << "motion" << 22 << 16 << QByteArray("{\"Snapshot\":null}") << QStringList{"HumanDetect"} << "";
    QTest::newRow("motion present snapshot is written")
        << "motion" << 22 << 16 << QByteArray("{\"Snapshot\":0,\"HumanDetect\":1}") << none << "294:0001";
    QTest::newRow("PIR absent FTP and snapshot are kept")
        << "pir" << 22 << 16 << QByteArray("{\"sendToFTP\":null}") << QStringList{"Snapshot"} << "";
    QTest::newRow("PIR absent cloud video writes 0")
        << "pir" << 22 << 16 << QByteArray() << QStringList{"CloudVideoUpload"} << "287:00";
    QTest::newRow("PIR detect area cut at 8 points")
        << "pir" << 22 << 16
        << QByteArray("{\"DetectArea\":[{\"x\":1,\"y\":2},{},{},{},{},{},{},{},{\"x\":9,\"y\":9},{\"x\":9,\"y\":9}]}") << none
        << "440:01000200" + repeated("00", 28);
    QTest::newRow("PIR short detect area keeps the other points")
        << "pir" << 22 << 16 << QByteArray("{\"DetectArea\":[{\"x\":65535,\"y\":7}]}") << none << "440:ffff0700";
    QTest::newRow("alarm input absent cloud notify and snapshot are kept")
        << "io" << 0 << 16 << QByteArray() << QStringList{"c2CloudNotify", "Snapshot"} << "";
    QTest::newRow("alarm input absent switch writes 0")
        << "io" << 0 << 16 << QByteArray() << QStringList{"IoAlarmSet"} << "8:00";
    QTest::newRow("alarm input null element writes 0 but keeps the optional keys")
        << "io" << 0 << 16 << QByteArray("null") << none
        << "8:" + repeated("00", 12) + " 20:" + repeated("00", 19) + " 40:" + repeated("00", 38);
}

void tst_AlarmPageRecords::setWritesOnly()
{
    QFETCH(QString, page);
    QFETCH(int, mbRow);
    QFETCH(int, alarmOutCount);
    QFETCH(QByteArray, patch);
    QFETCH(QStringList, removed);
    QFETCH(QString, changes);

    const QByteArray before = fixtureOf(page, mbRow);
    QByteArray after = before;
    QVERIFY(setFromOwnJson(page, &after, alarmOutCount, patch, removed));
    const QByteArray expected = withChanges(before, changes);
    QCOMPARE(after.toHex(), expected.toHex());
}

void tst_AlarmPageRecords::wrongKindsFail_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("mbRow");
    QTest::addColumn<QByteArray>("element");

    QTest::newRow("motion element is a number") << "motion" << 22 << QByteArray("5");
    QTest::newRow("motion element is an array") << "motion" << 22 << QByteArray("[1]");
    QTest::newRow("motion byte as text") << "motion" << 22 << QByteArray("{\"Sensitivity\":\"3\"}");
    QTest::newRow("motion byte as object") << "motion" << 22 << QByteArray("{\"Record\":{}}");
    QTest::newRow("motion byte out of every range") << "motion" << 22 << QByteArray("{\"Record\":1e300}");
    QTest::newRow("motion real beyond 32 bits") << "motion" << 22 << QByteArray("{\"Record\":5e9}");
    QTest::newRow("motion region setting as object") << "motion" << 22 << QByteArray("{\"RegionSetting\":{}}");
    QTest::newRow("motion region setting element as text") << "motion" << 22 << QByteArray("{\"RegionSetting\":[\"a\"]}");
    QTest::newRow("motion output list as number") << "motion" << 22 << QByteArray("{\"AlarmOutManager\":3}");
    QTest::newRow("motion output groups of numbers") << "motion" << 22 << QByteArray("{\"AlarmOutManagerEx\":[5]}");
    QTest::newRow("motion extra channels as object") << "motion" << 22 << QByteArray("{\"RecordChannel_EX\":{}}");
    QTest::newRow("motion block view as number") << "motion" << 22 << QByteArray("{\"BlockRegion\":1}");
    QTest::newRow("motion rect view as array") << "motion" << 201 << QByteArray("{\"RectRegion\":[]}");
    QTest::newRow("motion rect as number") << "motion" << 201 << QByteArray("{\"RectRegion\":{\"Rect\":[3]}}");
    QTest::newRow("motion rect x as text") << "motion" << 201 << QByteArray("{\"RectRegion\":{\"Rect\":[{\"x\":\"1\"}]}}");
    QTest::newRow("PIR detect point as text") << "pir" << 22 << QByteArray("{\"DetectArea\":[{\"x\":\"1\"}]}");
    QTest::newRow("PIR optional key as text") << "pir" << 22 << QByteArray("{\"Snapshot\":\"1\"}");
    QTest::newRow("alarm input switch as array") << "io" << 0 << QByteArray("{\"IoAlarmSet\":[1]}");
    QTest::newRow("alarm input extra channels as number") << "io" << 0 << QByteArray("{\"RecordChannel_EX\":5}");
}

void tst_AlarmPageRecords::wrongKindsFail()
{
    QFETCH(QString, page);
    QFETCH(int, mbRow);
    QFETCH(QByteArray, element);

    const Json::Value value = parse(element);
    const QByteArray bytes = fixtureOf(page, mbRow);
    if (page == "motion") {
        MotionRecord record = recordOf<MotionRecord>(bytes);
        QVERIFY(!AlarmMotion::writeRecord(value, 16, &record));
    } else if (page == "pir") {
        PirRecord record = recordOf<PirRecord>(bytes);
        QVERIFY(!AlarmPIR::writeRecord(value, 16, &record));
    } else {
        AlarmIoRecord record = recordOf<AlarmIoRecord>(bytes);
        QVERIFY(!AlarmIO::writeRecord(value, 16, &record));
    }
}

void tst_AlarmPageRecords::newIoNumbering_data()
{
    QTest::addColumn<int>("records");

    QTest::newRow("one record, three inputs") << 1;
    QTest::newRow("three records") << 3;
    QTest::newRow("sixteen records, 48 inputs") << 16;
    QTest::newRow("no record, empty reply") << 0;
}

void tst_AlarmPageRecords::newIoNumbering()
{
    QFETCH(int, records);

    const Json::Value reply = AlarmNewIO::recordsToJson(newIoFixture(records));
    QVERIFY(reply.isArray());
    QCOMPARE(int(reply.size()), 3 * records);
    for (int i = 0; i < 3 * records; ++i) {
        const int record = i % records;
        const int block = i / records;
        const Json::Value &element = reply[i];
        QCOMPARE(element["IoAlarmSet"].asInt(), 10 * block + record);
        QCOMPARE(element["LinkFlag"].asInt(), block);
        QCOMPARE(element["AlarmOut"].asInt(), block + 1);
        QCOMPARE(int(element["RecordChannel"].size()), 32);
        QCOMPARE(element["RecordChannel"][0].asInt(), record);
        QCOMPARE(int(element["AlarmOutManager"].size()), 3);
        QCOMPARE(int(element["AlarmOutManager"][2].size()), 32);
        QCOMPARE(element["AlarmLinkPtzEnable"][0].asInt(), record);
        QCOMPARE(int(element["LinkagePtzPresetIndex"].size()), 256);
        QCOMPARE(element["LinkagePtzPresetIndex"][255].asInt(), block + 7);
        QCOMPARE(element["LinkagePtzMode"][0].asInt(), block + 3);
        QVERIFY(!element.isMember("ch"));
        QVERIFY(!element.isMember("StructSize"));
    }
    if (records == 16)
        QCOMPARE(reply[17]["IoAlarmSet"].asInt(), 11);   // block 1 of record 1
}

void tst_AlarmPageRecords::newIoSet_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    // "z:r:b": the single bytes of block b of record r read 0 (an element
    // without them); "r:offset:hex": bytes of record r.
    QTest::addColumn<QString>("changes");

    QTest::newRow("element 3 of two records is block 1 of record 1")
        << 2 << QByteArray("[{},{},{},{\"IoAlarmSet\":99,\"Record\":1}]") << true
        << "z:0:0 z:1:0 z:0:1 z:1:1 1:160:63 1:164:01";
    QTest::newRow("elements beyond the three blocks are ignored")
        << 1 << QByteArray("[null,null,null,{\"IoAlarmSet\":99},{\"IoAlarmSet\":99}]") << true
        << "z:0:0 z:0:1 z:0:2";
    QTest::newRow("record channel cut at 32 bytes")
        << 1 << "[{\"RecordChannel\":" + jsonArrayOf(5, 40) + "}]" << true << "z:0:0 0:16:" + repeated("05", 32);
    QTest::newRow("output groups cut at 3 x 32 bytes")
        << 1 << "[{},{\"AlarmOutManager\":[" + jsonArrayOf(4, 33) + "," + jsonArrayOf(4, 33) + "," + jsonArrayOf(4, 33) + ","
               + jsonArrayOf(4, 33) + "]}]"
        << true << "z:0:0 z:0:1 0:200:" + repeated("04", 96);
    QTest::newRow("PTZ preset cut at 256 bytes")
        << 1 << "[{\"LinkagePtzPresetIndex\":" + jsonArrayOf(1, 300) + "}]" << true << "z:0:0 0:560:" + repeated("01", 256);
    QTest::newRow("PTZ mode of block 2") << 1 << QByteArray("[{},{},{\"LinkagePtzMode\":[9]}]") << true
        << "z:0:0 z:0:1 z:0:2 0:3376:09";
    QTest::newRow("empty array keeps every record") << 2 << QByteArray("[]") << true << "";
    QTest::newRow("no record fails") << 0 << QByteArray("[{}]") << false << "";
    QTest::newRow("object instead of array fails") << 1 << QByteArray("{}") << false << "";
    QTest::newRow("element as number fails") << 1 << QByteArray("[7]") << false << "";
    QTest::newRow("output groups of numbers fail") << 1 << QByteArray("[{\"AlarmOutManager\":[1]}]") << false << "";
    QTest::newRow("byte as text fails") << 1 << QByteArray("[{\"AlarmOut\":\"1\"}]") << false << "";
}

void tst_AlarmPageRecords::newIoSet()
{
    QFETCH(int, records);
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(QString, changes);

    std::vector<NewIoRecord> held = newIoFixture(records);
    std::vector<QByteArray> expected;
    for (const NewIoRecord &record : held)
        expected.push_back(bytesOf(record));
    QCOMPARE(AlarmNewIO::writeRecords(parse(text), &held), ok);
    if (!ok)
        return;
    QCOMPARE(int(held.size()), records);

    for (const QString &change : changes.split(' ', Qt::SkipEmptyParts)) {
        const QStringList parts = change.split(':');
        if (parts.at(0) == "z") {
            QByteArray &bytes = expected[parts.at(1).toInt()];
            const int block = 8 + 152 * parts.at(2).toInt();
            for (int offset : {0, 1, 2, 3, 4, 5, 136})
                bytes[block + offset] = 0;
            continue;
        }
        const QByteArray value = QByteArray::fromHex(parts.at(2).toLatin1());
        expected[parts.at(0).toInt()].replace(parts.at(1).toInt(), value.size(), value);
    }
    for (int r = 0; r < records; ++r)
        QCOMPARE(bytesOf(held[r]).toHex(), expected[r].toHex());
}

QTEST_APPLESS_MAIN(tst_AlarmPageRecords)
#include "tst_alarmpagerecords.moc"
