// The alarm linkage pages: abnormity alarm (517), blocked alarm (582), alarm
// PTZ linkage (814) and floodlight and siren (838). Records to JSON and back
// on hand-written record fixtures (alarmlinkfixtures.py), then end to end
// through the request thread to simulated devices on 127.0.0.1, checked byte
// for byte on the device.
#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"

#include "params/alarm/alarmabnormity.h"
#include "params/alarm/alarmptz.h"
#include "params/alarm/floodlight.h"

#include <QtTest>

#include <cstring>

namespace {

const int kAbnormity = 517;
const int kBlock = 582;
const int kPtz = 814;
const int kFlood = 838;
const int kRegionAt = 400; // where a floodlight record's motion region starts

using recordfixtures::bytesOf;
using recordfixtures::parsed;
using recordfixtures::recordOf;
using recordfixtures::textOf;

const recordfixtures::File fixtures(QStringLiteral("alarmlinkfixtures.json"));

AlarmAbnormity::Records abnormityFixture()
{
    AlarmAbnormity::Records records{};
    for (int c = 0; c < AlarmAbnormity::recordCount; ++c)
        records[std::size_t(c)] = recordOf<AbnormityRecord>(fixtures.bytes(QStringLiteral("abnormity%1").arg(c)));
    return records;
}

QJsonArray numbers(std::initializer_list<int> values)
{
    QJsonArray array;
    for (int value : values)
        array.append(value);
    return array;
}

void putInt16(QByteArray *bytes, int at, int value)
{
    (*bytes)[at] = char(value & 0xff);
    (*bytes)[at + 1] = char((value >> 8) & 0xff);
}

// The floodlight page of each device: records of both region forms (the
// camera too holds one of each).
QJsonObject floodPages(int records)
{
    QJsonArray list;
    for (int i = 0; i < records; ++i)
        list.append(fixtures.hex(i % 2 ? "floodBlocks" : "floodRect"));
    QJsonArray conditions;
    for (int c = 0; c < AlarmAbnormity::recordCount; ++c)
        conditions.append(fixtures.hex(QStringLiteral("abnormity%1").arg(c)));
    return QJsonObject{{QString::number(kFlood), QJsonObject{{"channels", list}}},
                       {QString::number(kAbnormity), QJsonObject{{"channels", conditions}}}};
}

void addDevices()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("recorder") << "nvr";
    QTest::newRow("camera") << "ipc";
    QTest::newRow("hybrid recorder") << "hvr";
}

} // namespace

class tst_AlarmLinkPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    // Records and JSON.
    void abnormityListsTheConditionsInItsOwnOrder();
    void abnormityUnchangedSetWritesEveryRecordInPlace();
    void abnormityOutputsBoundTheManagerList_data();
    void abnormityOutputsBoundTheManagerList();
    void floodReadsBothRegionFormsAndTheSchedule();
    void floodDayWords_data();
    void floodDayWords();
    void floodRegionFollowsTheHeldGridRows_data();
    void floodRegionFollowsTheHeldGridRows();
    void floodOptionalAndDeviceKeys();
    void floodSetLeavesEachSlotZeroOrOne();
    void ptzKeepsLowBitsAndClearsMissingEntries();
    void wrongKindsAreRefused_data();
    void wrongKindsAreRefused();

    // End to end.
    void abnormitySetChangesOnlyItsRecord_data();
    void abnormitySetChangesOnlyItsRecord();
    void blockedAlarmConvertsNothing();
    void ptzReadsTheDeviceTableAndWritesTheChannels_data();
    void ptzReadsTheDeviceTableAndWritesTheChannels();
    void floodRegionFormByTheHeldRows_data();
    void floodRegionFormByTheHeldRows();
    void elementsBeyondTheRecordsAreIgnored_data();
    void elementsBeyondTheRecordsAreIgnored();
    void defaultGetReadsTheFactoryRecords_data();
    void defaultGetReadsTheFactoryRecords();
    void deviceFailures_data();
    void deviceFailures();
    void refusedTextsSendNothing_data();
    void refusedTextsSendNothing();
    void setNeedsAGetOnItsOwnConnection_data();
    void setNeedsAGetOnItsOwnConnection();
    void deviceDroppedDuringAGet_data();
    void deviceDroppedDuringAGet();

private:
    ParamDevsim m_sim;
};

void tst_AlarmLinkPages::initTestCase()
{
    QVERIFY2(!fixtures.isEmpty(), "alarmlinkfixtures.json");
    const QMap<QString, QJsonObject> extra{{"nvr", QJsonObject{{"params", floodPages(4)}}},
                                           {"ipc", QJsonObject{{"params", floodPages(2)}}},
                                           {"hvr", QJsonObject{{"params", floodPages(4)}}}};
    QVERIFY2(m_sim.start(extra), qPrintable(m_sim.errorText()));
}

void tst_AlarmLinkPages::cleanupTestCase()
{
    m_sim.stop();
}

void tst_AlarmLinkPages::abnormityListsTheConditionsInItsOwnOrder()
{
    const AlarmAbnormity::Records records = abnormityFixture();
    const Json::Value array = AlarmAbnormity::recordsToJson(records, 4);
    QCOMPARE(int(array.size()), 6);
    // Element i shows record 2, 1, 0, 3, 4, 5.
    const int shown[6] = {2, 1, 0, 3, 4, 5};
    for (int i = 0; i < 6; ++i) {
        const Json::Value &element = array[i];
        const int c = shown[i];
        QCOMPARE(element["ch"].asInt(), i);
        QCOMPARE(element["StructSize"].asUInt(), 128u);
        QCOMPARE(element["Enable"].asInt(), c & 1);
        QCOMPARE(element["BuzzerMooTime"].asInt(), 10 + c);
        QCOMPARE(element["AlarmOut"].asInt(), c);
        QCOMPARE(element["AlarmOutTime"].asInt(), 20 + c);
        QCOMPARE(element["SendEmail"].asInt(), (c + 1) & 1);
        QCOMPARE(int(element["AlarmOutManager"].size()), 4);
        QCOMPARE(element["AlarmOutManager"][3]["item"].asInt(), c * 16 + 3);
        QCOMPARE(int(element["AlarmOutManagerEx"].size()), 3);
        QCOMPARE(element["AlarmOutManagerEx"][2][31].asInt(), (c * 40 + 95) & 0xff);
    }
    // A single output: no list.
    QVERIFY(!AlarmAbnormity::recordsToJson(records, 1)[0].isMember("AlarmOutManager"));
}

void tst_AlarmLinkPages::abnormityUnchangedSetWritesEveryRecordInPlace()
{
    AlarmAbnormity::Records records = abnormityFixture();
    const AlarmAbnormity::Records original = records;
    QVERIFY(AlarmAbnormity::writeRecords(AlarmAbnormity::recordsToJson(records, 4), 4, &records));
    for (int c = 0; c < 6; ++c)
        QCOMPARE(bytesOf(records[std::size_t(c)]).toHex(), bytesOf(original[std::size_t(c)]).toHex());
}

void tst_AlarmLinkPages::abnormityOutputsBoundTheManagerList_data()
{
    QTest::addColumn<int>("outputs");
    QTest::addColumn<int>("written"); // bytes of the list written
    QTest::newRow("one output: the list is not written") << 1 << 0;
    QTest::newRow("two outputs: two bytes") << 2 << 2;
    QTest::newRow("twenty outputs: the field's sixteen") << 20 << 16;
}

void tst_AlarmLinkPages::abnormityOutputsBoundTheManagerList()
{
    QFETCH(int, outputs);
    QFETCH(int, written);
    // Element 0 (record 2) brings 20 items of 0xEE.
    QJsonArray manager;
    for (int j = 0; j < 20; ++j)
        manager.append(QJsonObject{{"item", 0xEE}});
    const QJsonArray elements{QJsonObject{{"AlarmOutManager", manager}}};
    AlarmAbnormity::Records records = abnormityFixture();
    QVERIFY(AlarmAbnormity::writeRecords(parsed(textOf(elements)), outputs, &records));
    const QByteArray before = fixtures.bytes("abnormity2");
    const QByteArray after = bytesOf(records[2]);
    for (int j = 0; j < 16; ++j)
        QCOMPARE(int(quint8(after[16 + j])), j < written ? 0xEE : int(quint8(before[16 + j])));
    // Bytes past the list's field are the output groups, as read.
    QCOMPARE(after.mid(32).toHex(), before.mid(32).toHex());
    QCOMPARE(after.left(8).toHex(), before.left(8).toHex());
    QCOMPARE(after.mid(14, 2).toHex(), before.mid(14, 2).toHex());
}

void tst_AlarmLinkPages::floodReadsBothRegionFormsAndTheSchedule()
{
    const auto record = recordOf<FloodLightRecord>(fixtures.bytes("floodRect"));
    const Json::Value json = FloodLight::recordToJson(record, 3, 0);
    QCOMPARE(json["ch"].asInt(), 3);
    QCOMPARE(json["MbRow"].asInt(), 201);
    QCOMPARE(json["SirenType"].asInt(), 3);
    QCOMPARE(json["PageBit"].asInt(), 0x0f);
    QCOMPARE(json["RedBlueLightTime"].asInt(), 9);
    // Both forms of the same 200 bytes.
    QCOMPARE(int(json["BlockRegion"].size()), 200);
    QCOMPARE(json["BlockRegion"][0].asInt(), 1);
    QCOMPARE(json["BlockRegion"][199].asInt(), (0x40 + 199) & 0xff);
    const Json::Value &rect = json["RectRegion"];
    QCOMPARE(rect["MotionNum"][1].asInt(), 0);
    QCOMPARE(rect["Rect"][0]["x"].asInt(), -1);
    QCOMPARE(rect["Rect"][3]["x"].asInt(), -300);
    QCOMPARE(rect["Rect"][2]["h"].asInt(), 576);
    QCOMPARE(rect["Sensitivities"][3].asInt(), 8);
    // Day 0 all slots, day 1 slots 0 and 47.
    QCOMPARE(int(json["Flood"].size()), 7);
    QCOMPARE(json["Flood"][0]["FloodLo"].asUInt(), 4294967295u);
    QCOMPARE(json["Flood"][0]["FloodHi"].asUInt(), 65535u);
    QCOMPARE(json["Flood"][1]["FloodLo"].asUInt(), 1u);
    QCOMPARE(json["Flood"][1]["FloodHi"].asUInt(), 32768u);
    QCOMPARE(json["Flood"][6]["FloodLo"].asUInt(), 0u);
}

void tst_AlarmLinkPages::floodDayWords_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<quint64>("mask");
    QTest::newRow("slots 0 and 47") << "{\"FloodLo\": 1, \"FloodHi\": 32768}" << quint64(0x800000000001ull);
    QTest::newRow("a high word past slot 47 sets none") << "{\"FloodLo\": 0, \"FloodHi\": 65536}" << quint64(0);
    QTest::newRow("negative high word: its low 32 bits") << "{\"FloodHi\": -1}" << quint64(0xFFFF00000000ull);
    QTest::newRow("real high word: its whole part") << "{\"FloodHi\": 3.9}" << quint64(0x300000000ull);
    QTest::newRow("huge high word reads 0") << "{\"FloodHi\": 1e300}" << quint64(0);
    QTest::newRow("low word keeps its low 32 bits") << "{\"FloodLo\": 4294967298}" << quint64(2);
    QTest::newRow("absent words clear the day") << "{}" << quint64(0);
}

void tst_AlarmLinkPages::floodDayWords()
{
    QFETCH(QString, day);
    QFETCH(quint64, mask);
    auto record = recordOf<FloodLightRecord>(fixtures.bytes("floodBlocks"));
    QVERIFY(FloodLight::writeRecord(parsed(QStringLiteral("{\"Flood\": [{}, {}, %1]}").arg(day)), 0, &record));
    for (int d = 0; d < 7; ++d) {
        for (int s = 0; s < 48; ++s)
            QCOMPARE(int(record.floodSlots[d * 48 + s]), d == 2 ? int((mask >> s) & 1) : 0);
    }
}

void tst_AlarmLinkPages::floodRegionFollowsTheHeldGridRows_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QByteArray>("region"); // the 200 region bytes after the set, in hex
    const QByteArray rect = fixtures.bytes("floodRect").mid(kRegionAt, 200);
    const QByteArray blocks = fixtures.bytes("floodBlocks").mid(kRegionAt, 200);
    const QString both = "{\"BlockRegion\": [9, 9, 9], \"RectRegion\": {\"MotionNum\": [1, 1], "
                         "\"Rect\": [{\"x\": -2, \"y\": 3, \"w\": 40, \"h\": 50}], \"Sensitivities\": [6]}}";
    // Rectangle form: rectangle 0 and two flags written, every entry the text lacks 0.
    QByteArray rectWritten = rect;
    rectWritten.replace(0, 40, QByteArray(40, '\0'));
    rectWritten[0] = 1;
    rectWritten[1] = 1;
    putInt16(&rectWritten, 4, -2);
    putInt16(&rectWritten, 6, 3);
    putInt16(&rectWritten, 8, 40);
    putInt16(&rectWritten, 10, 50);
    rectWritten[36] = 6;
    QTest::newRow("rows 201: rectangles, blocks ignored") << "floodRect" << both << rectWritten.toHex();
    QByteArray blocksWritten = blocks;
    blocksWritten[0] = 9;
    blocksWritten[1] = 9;
    blocksWritten[2] = 9;
    QTest::newRow("rows 16: the blocks the array holds, rectangles ignored") << "floodBlocks" << both
                                                                             << blocksWritten.toHex();
    QString many = "{\"BlockRegion\": [";
    for (int k = 0; k < 250; ++k)
        many += QString::number(k < 200 ? 7 : 8) + (k < 249 ? ", " : "]}");
    QTest::newRow("rows 16: entries past 200 ignored") << "floodBlocks" << many << QByteArray(200, 7).toHex();
    QTest::newRow("rows 16: no array keeps every block") << "floodBlocks" << "{}" << blocks.toHex();
}

void tst_AlarmLinkPages::floodRegionFollowsTheHeldGridRows()
{
    QFETCH(QString, record);
    QFETCH(QString, element);
    QFETCH(QByteArray, region);
    auto written = recordOf<FloodLightRecord>(fixtures.bytes(record));
    QVERIFY(FloodLight::writeRecord(parsed(element), 0, &written));
    const QByteArray bytes = bytesOf(written);
    QCOMPARE(bytes.mid(kRegionAt, 200).toHex(), region);
}

void tst_AlarmLinkPages::floodOptionalAndDeviceKeys()
{
    const QByteArray original = fixtures.bytes("floodBlocks");
    auto record = recordOf<FloodLightRecord>(original);
    // The device's keys are not written; the optional ones are kept when absent.
    const QString element = "{\"MbRow\": 201, \"MbCol\": 3, \"PageBit\": 0, \"ch\": 9, \"SirenValue\": 300}";
    QVERIFY(FloodLight::writeRecord(parsed(element), 0, &record));
    QCOMPARE(int(record.MbRow), 16);
    QCOMPARE(int(record.MbCol), 16);
    QCOMPARE(int(record.PageBit), 0x0f);
    QCOMPARE(int(record.SirenType), 3);
    QCOMPARE(int(record.RedBlueLightSwitch), 1);
    QCOMPARE(int(record.RedBlueLightTime), 9);
    // Plain keys absent store 0; a value keeps its low 8 bits.
    QCOMPARE(int(record.SirenSwitch), 0);
    QCOMPARE(int(record.BrightTime), 0);
    QCOMPARE(int(record.SirenValue), 300 & 0xff);
    QCOMPARE(record.StructSize, 624u);
    // Reserved bytes stay as read.
    const QByteArray bytes = bytesOf(record);
    QCOMPARE(bytes.mid(352, 48).toHex(), original.mid(352, 48).toHex());
    QCOMPARE(bytes.mid(617).toHex(), original.mid(617).toHex());
    QCOMPARE(int(quint8(bytes[610])), 0xEE);
}

void tst_AlarmLinkPages::floodSetLeavesEachSlotZeroOrOne()
{
    auto record = recordOf<FloodLightRecord>(fixtures.bytes("floodStraySlotBits"));
    const Json::Value json = FloodLight::recordToJson(record, 0, 0);
    // Bit 0 alone is the light: the odd slots (0xFE) are off.
    QCOMPARE(json["Flood"][4]["FloodLo"].asUInt(), 0x55555555u);
    QVERIFY(FloodLight::writeRecord(json, 0, &record));
    for (int i = 0; i < 7 * 48; ++i)
        QCOMPARE(int(record.floodSlots[i]), i % 2 ? 0 : 1);
}

void tst_AlarmLinkPages::ptzKeepsLowBitsAndClearsMissingEntries()
{
    AlarmPtzRecord record{};
    std::memset(&record, 0x5A, sizeof record);
    const QString element = "{\"IOLinkage\": 300, \"ChnSwitch\": 255, \"AlarmLinkagePtzChn\": [1, 2, 3], "
                            "\"LinkagePtzPointIndex\": ["
                            + QString("7, ").repeated(40) + "7]}";
    QVERIFY(AlarmPtz::writeRecord(parsed(element), 0, &record));
    QCOMPARE(int(record.IOLinkage), 44);
    QCOMPARE(int(record.ChnSwitch), 255);
    QCOMPARE(int(record.MotionLinkage), 0);
    QCOMPARE(int(record.AlarmLinkagePtzChn[2]), 3);
    QCOMPARE(int(record.AlarmLinkagePtzChn[3]), 0);
    // Entries past 32 go nowhere; an absent array clears all 32 switches.
    for (int k = 0; k < 32; ++k) {
        QCOMPARE(int(record.LinkagePtzPointIndex[k]), 7);
        QCOMPARE(int(record.AlarmLinkPtzEnable[k]), 0);
    }
    QCOMPARE(record.StructSize, 112u);
    QCOMPARE(record.channelWord, 0x5A5A5A5Au);
    QCOMPARE(int(record.reserved13[0]), 0x5A);
}

void tst_AlarmLinkPages::wrongKindsAreRefused_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    QTest::newRow("517: a switch that is a text") << kAbnormity << "[{\"Enable\": \"x\"}]";
    QTest::newRow("517: an object where the groups are read") << kAbnormity << "[{\"AlarmOutManagerEx\": {}}]";
    QTest::newRow("517: a group that is a number") << kAbnormity << "[{\"AlarmOutManagerEx\": [1]}]";
    QTest::newRow("517: an item that is a text") << kAbnormity << "[{\"AlarmOutManager\": [{\"item\": \"x\"}]}]";
    QTest::newRow("517: the sixth element a number") << kAbnormity << "[{}, {}, {}, {}, {}, 5]";
    QTest::newRow("814: a switch that is an array") << kPtz << "[{\"PIRLinkage\": [1]}]";
    QTest::newRow("814: an object where the entries are read") << kPtz << "[{\"AlarmLinkPtzEnable\": {}}]";
    QTest::newRow("838: a schedule that is an object") << kFlood << "[{\"Flood\": {}}]";
    QTest::newRow("838: a high word that is a text") << kFlood << "[{\"Flood\": [{\"FloodHi\": \"x\"}]}]";
    QTest::newRow("838: a rectangle that is a number") << kFlood << "[{\"RectRegion\": {\"Rect\": [1]}}]";
    QTest::newRow("838: an optional key that is a text") << kFlood << "[{\"SirenType\": \"x\"}]";
}

void tst_AlarmLinkPages::wrongKindsAreRefused()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    const Json::Value elements = parsed(text);
    QVERIFY(elements.isArray());
    if (page == kAbnormity) {
        AlarmAbnormity::Records records = abnormityFixture();
        QVERIFY(!AlarmAbnormity::writeRecords(elements, 4, &records));
        QCOMPARE(bytesOf(records[2]).toHex(), fixtures.bytes("abnormity2").toHex());
    } else if (page == kPtz) {
        AlarmPtzRecord record{};
        QVERIFY(!AlarmPtz::writeRecord(elements[0], 0, &record));
    } else {
        auto record = recordOf<FloodLightRecord>(fixtures.bytes("floodRect"));
        QVERIFY(!FloodLight::writeRecord(elements[0], 0, &record));
    }
}

void tst_AlarmLinkPages::abnormitySetChangesOnlyItsRecord_data()
{
    addDevices();
}

void tst_AlarmLinkPages::abnormitySetChangesOnlyItsRecord()
{
    QFETCH(QString, device);
    const bool severalOutputs = device == QLatin1String("nvr");
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kAbnormity, nullptr, &before));
    QCOMPARE(before.size(), 6);
    const ParamDevsim::Reply got = m_sim.get(device, kAbnormity);
    QCOMPARE(got.result, 0);
    QJsonArray elements = got.document().array();
    QCOMPARE(elements.size(), 6);
    // Element 0 is the device's record 2.
    QCOMPARE(elements[0].toObject().value("BuzzerMooTime").toInt(), 12);
    QCOMPARE(elements[0].toObject().contains("AlarmOutManager"), severalOutputs);
    QJsonObject first = elements[0].toObject();
    first.insert("Enable", 1);
    first.insert("AlarmOutTime", 300);
    first.insert("AlarmOutManager", QJsonArray{QJsonObject{{"item", 7}}, QJsonObject{{"item", 8}},
                                               QJsonObject{{"item", 9}}});
    elements[0] = first;
    // Elements beyond the six go nowhere.
    elements.append(QJsonObject{{"Enable", 1}});
    const int sets = m_sim.setCount(device, kAbnormity);
    QCOMPARE(m_sim.set(device, kAbnormity, textOf(elements)).result, 0);
    QCOMPARE(m_sim.setCount(device, kAbnormity), sets + 1);

    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kAbnormity, nullptr, &after));
    QCOMPARE(after.size(), 6);
    QByteArray expected = before[2];
    expected[8] = 1;
    expected[13] = char(300 & 0xff);
    if (severalOutputs) {
        // Two outputs: the third item is not written.
        expected[16] = 7;
        expected[17] = 8;
    }
    QCOMPARE(after[2].toHex(), expected.toHex());
    for (int c : {0, 1, 3, 4, 5})
        QCOMPARE(after[c].toHex(), before[c].toHex());
    QCOMPARE(m_sim.set(device, kAbnormity, got.text).result, 0);
    QVERIFY(m_sim.records(device, kAbnormity, nullptr, &after));
    QCOMPARE(after, before);
}

void tst_AlarmLinkPages::blockedAlarmConvertsNothing()
{
    QCOMPARE(m_sim.get("nvr", kBlock).result, -1);
    QCOMPARE(m_sim.set("nvr", kBlock, "[{}]").result, -1);
    QCOMPARE(m_sim.set("nvr", kBlock, "null").result, -1);
}

void tst_AlarmLinkPages::ptzReadsTheDeviceTableAndWritesTheChannels_data()
{
    addDevices();
}

void tst_AlarmLinkPages::ptzReadsTheDeviceTableAndWritesTheChannels()
{
    QFETCH(QString, device);
    QByteArray table;
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kPtz, &table, &before));
    QCOMPARE(table.size(), 65544);
    const ParamDevsim::Reply got = m_sim.get(device, kPtz);
    QCOMPARE(got.result, 0);
    const QJsonObject reply = got.document().object();
    // The whole table, whatever the number of channels, byte for byte.
    const QJsonArray rows = reply.value("NoChData").toArray();
    QCOMPARE(rows.size(), 256);
    for (int r = 0; r < 256; ++r) {
        const QJsonArray row = rows[r].toArray();
        QCOMPARE(row.size(), 256);
        for (int i = 0; i < 256; ++i) {
            if (row[i].toInt() != int(quint8(table[8 + 256 * r + i])))
                QFAIL(qPrintable(QStringLiteral("row %1 byte %2").arg(r).arg(i)));
        }
    }
    QJsonArray channels = reply.value("AllChData").toArray();
    QCOMPARE(channels.size(), before.size());
    QJsonObject last = channels.last().toObject();
    QCOMPARE(last.value("ch").toInt(), before.size() - 1);
    last.insert("IOLinkage", 300);
    last.insert("MotionLinkage", 1);
    last.insert("LinkagePtzPointIndex", numbers({5, 6}));
    last.remove("AlarmLinkagePtzChn");
    channels[channels.size() - 1] = last;
    QCOMPARE(m_sim.set(device, kPtz, textOf(channels)).result, 0);

    QByteArray tableAfter;
    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kPtz, &tableAfter, &after));
    QCOMPARE(tableAfter, table);
    QByteArray expected = before.last();
    expected[9] = 1;
    expected[10] = char(44);
    expected.replace(16, 32, QByteArray(32, '\0'));
    expected[48] = 5;
    expected[49] = 6;
    QCOMPARE(after.last().toHex(), expected.toHex());
    for (int i = 0; i + 1 < after.size(); ++i)
        QCOMPARE(after[i].toHex(), before[i].toHex());
    // The whole read object is not what a set takes.
    const int sets = m_sim.setCount(device, kPtz);
    QCOMPARE(m_sim.set(device, kPtz, got.text).result, -1);
    QCOMPARE(m_sim.setCount(device, kPtz), sets);
    QCOMPARE(m_sim.set(device, kPtz, textOf(reply.value("AllChData"))).result, 0);
    QVERIFY(m_sim.records(device, kPtz, nullptr, &after));
    QCOMPARE(after, before);
}

void tst_AlarmLinkPages::floodRegionFormByTheHeldRows_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("rectangles");
    for (const QString &device : ParamDevsim::deviceIds()) {
        const QByteArray id = device.toLatin1();
        QTest::newRow((id + ": rows 201 write the rectangles").constData()) << device << 0 << true;
        QTest::newRow((id + ": rows 16 write ten blocks").constData()) << device << 1 << false;
    }
}

void tst_AlarmLinkPages::floodRegionFormByTheHeldRows()
{
    QFETCH(QString, device);
    QFETCH(int, index);
    QFETCH(bool, rectangles);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kFlood, nullptr, &before));
    const ParamDevsim::Reply got = m_sim.get(device, kFlood);
    QCOMPARE(got.result, 0);
    QJsonArray elements = got.document().array();
    QCOMPARE(elements.size(), before.size());
    QJsonObject element = elements[index].toObject();
    QCOMPARE(element.value("MbRow").toInt(), rectangles ? 201 : 16);
    QJsonArray blocks;
    for (int k = 0; k < 10; ++k)
        blocks.append(0x10 + k);
    element.insert("BlockRegion", blocks);
    element.insert("RectRegion", QJsonObject{{"MotionNum", numbers({0, 1, 1, 0})},
                                             {"Rect", QJsonArray{QJsonObject{{"x", -7}, {"y", 8}, {"w", 9}, {"h", 10}}}},
                                             {"Sensitivities", numbers({1, 2, 3, 4})}});
    elements[index] = element;
    QCOMPARE(m_sim.set(device, kFlood, textOf(elements)).result, 0);

    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kFlood, nullptr, &after));
    QByteArray expected = before[index];
    if (rectangles) {
        expected.replace(kRegionAt, 40, QByteArray(40, '\0'));
        expected[kRegionAt + 1] = 1;
        expected[kRegionAt + 2] = 1;
        putInt16(&expected, kRegionAt + 4, -7);
        putInt16(&expected, kRegionAt + 6, 8);
        putInt16(&expected, kRegionAt + 8, 9);
        putInt16(&expected, kRegionAt + 10, 10);
        for (int k = 0; k < 4; ++k)
            expected[kRegionAt + 36 + k] = char(1 + k);
    } else {
        for (int k = 0; k < 10; ++k)
            expected[kRegionAt + k] = char(0x10 + k);
    }
    QCOMPARE(after[index].toHex(), expected.toHex());
    for (int i = 0; i < after.size(); ++i) {
        if (i != index)
            QCOMPARE(after[i].toHex(), before[i].toHex());
    }
    QCOMPARE(m_sim.set(device, kFlood, got.text).result, 0);
    QVERIFY(m_sim.records(device, kFlood, nullptr, &after));
    QCOMPARE(after, before);
}

void tst_AlarmLinkPages::elementsBeyondTheRecordsAreIgnored_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("814") << kPtz;
    QTest::newRow("838") << kFlood;
}

void tst_AlarmLinkPages::elementsBeyondTheRecordsAreIgnored()
{
    // The camera holds one PTZ record and two floodlight records.
    QFETCH(int, page);
    const QJsonObject more{{"ChnSwitch", 1}, {"FloodLightSwitch", 0}, {"SirenSwitch", 1}};
    const int records = page == kPtz ? 1 : 2;
    pagefailures::elementsBeyondTheRecordsAreIgnored(m_sim, page, records, records, more,
                                                     page == kPtz ? QStringLiteral("AllChData") : QString());
}

void tst_AlarmLinkPages::defaultGetReadsTheFactoryRecords_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("517") << kAbnormity;
    QTest::newRow("814") << kPtz;
    QTest::newRow("838") << kFlood;
}

void tst_AlarmLinkPages::defaultGetReadsTheFactoryRecords()
{
    // The hybrid recorder's records are its factory records, changed by a set.
    QFETCH(int, page);
    const ParamDevsim::Reply current = m_sim.get("hvr", page);
    QCOMPARE(current.result, 0);
    const QJsonDocument read = current.document();
    QJsonArray changed = page == kPtz ? read.object().value("AllChData").toArray() : read.array();
    QJsonObject first = changed[0].toObject();
    first.insert("ShowMessage", 0);
    first.insert("ChnSwitch", 1);
    first.insert("FloodLightSwitch", 0);
    changed[0] = first;
    QCOMPARE(m_sim.set("hvr", page, textOf(changed)).result, 0);
    QVERIFY(m_sim.get("hvr", page).document() != read);

    const ParamDevsim::Reply factory = m_sim.get("hvr", page, 1200);
    QCOMPARE(factory.result, 0);
    QCOMPARE(factory.document(), read);
    const QJsonDocument restored = factory.document();
    QCOMPARE(m_sim.set("hvr", page, page == kPtz ? textOf(restored.object().value("AllChData")) : factory.text).result,
             0);
    QCOMPARE(m_sim.get("hvr", page).document(), read);
}

void tst_AlarmLinkPages::deviceFailures_data()
{
    pagefailures::addDeviceFailureRows({kPtz, kFlood});
    // The abnormity page reads into its own buffers: a refused read is a failed one.
    QTest::newRow("517: get fails") << kAbnormity << 0 << false << -1;
    QTest::newRow("517: set fails") << kAbnormity << 0 << true << -1;
    QTest::newRow("517: get refused") << kAbnormity << 2 << false << -1;
    QTest::newRow("517: set refused") << kAbnormity << 2 << true << -18;
}

void tst_AlarmLinkPages::deviceFailures()
{
    QFETCH(int, page);
    if (page != kPtz) {
        pagefailures::deviceFailure(m_sim, "hvr");
        return;
    }
    // The PTZ page reads an object and writes its "AllChData" array.
    QFETCH(int, injected);
    QFETCH(bool, onSet);
    QFETCH(int, result);
    const ParamDevsim::Reply got = m_sim.get("hvr", kPtz);
    QCOMPARE(got.result, 0);
    const QString channels = textOf(got.document().object().value("AllChData"));
    QVERIFY(m_sim.failNext("hvr", kPtz, injected, onSet));
    if (onSet) {
        QCOMPARE(m_sim.set("hvr", kPtz, channels).result, result);
        return;
    }
    QCOMPARE(m_sim.get("hvr", kPtz).result, result);
    const int sets = m_sim.setCount("hvr", kPtz);
    QCOMPARE(m_sim.set("hvr", kPtz, channels).result, -1);
    QCOMPARE(m_sim.setCount("hvr", kPtz), sets);
}

void tst_AlarmLinkPages::refusedTextsSendNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    pagefailures::addCommonRefusedRows({kAbnormity, kPtz, kFlood});
    QTest::newRow("517: a switch that is a text") << kAbnormity << "[{\"Enable\": \"x\"}]";
    QTest::newRow("517: an object where the output list is read") << kAbnormity << "[{\"AlarmOutManager\": {}}]";
    QTest::newRow("517: an item that is an array") << kAbnormity << "[{\"AlarmOutManager\": [{\"item\": [1]}]}]";
    QTest::newRow("814: a switch that is a text") << kPtz << "[{\"ChnSwitch\": \"x\"}]";
    QTest::newRow("814: an object where the entries are read") << kPtz << "[{\"AlarmLinkagePtzChn\": {}}]";
    QTest::newRow("838: a switch that is a text") << kFlood << "[{\"FloodLightSwitch\": \"x\"}]";
    QTest::newRow("838: an array where the rectangles are read") << kFlood << "[{\"RectRegion\": []}]";
    QTest::newRow("838: an object where the blocks are read") << kFlood << "[{}, {\"BlockRegion\": {}}]";
    QTest::newRow("838: a day that is a text") << kFlood << "[{\"Flood\": [\"x\"]}]";
}

void tst_AlarmLinkPages::refusedTextsSendNothing()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    // The recorder: two alarm outputs, records of both region forms.
    pagefailures::refusedTextSendsNothing(m_sim, "nvr", page, text);
}

void tst_AlarmLinkPages::setNeedsAGetOnItsOwnConnection_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("517") << kAbnormity;
    QTest::newRow("814") << kPtz;
    QTest::newRow("838") << kFlood;
}

void tst_AlarmLinkPages::setNeedsAGetOnItsOwnConnection()
{
    QFETCH(int, page);
    if (page != kPtz) {
        pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, page);
        return;
    }
    // The PTZ page reads an object and writes its "AllChData" array.
    QVERIFY(m_sim.reconnect("ipc"));
    const int sets = m_sim.setCount("ipc", kPtz);
    QCOMPARE(m_sim.set("ipc", kPtz, "[{}]").result, -1);
    const ParamDevsim::Reply recorder = m_sim.get("nvr", kPtz);
    QCOMPARE(recorder.result, 0);
    const QString recorderChannels = textOf(recorder.document().object().value("AllChData"));
    QCOMPARE(m_sim.set("ipc", kPtz, recorderChannels).result, -1);
    QCOMPARE(m_sim.setCount("ipc", kPtz), sets);
    const ParamDevsim::Reply own = m_sim.get("ipc", kPtz);
    QCOMPARE(own.result, 0);
    QCOMPARE(m_sim.set("ipc", kPtz, textOf(own.document().object().value("AllChData"))).result, 0);
    QCOMPARE(m_sim.setCount("ipc", kPtz), sets + 1);
}

void tst_AlarmLinkPages::deviceDroppedDuringAGet_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("517") << kAbnormity;
    QTest::newRow("814") << kPtz;
    QTest::newRow("838") << kFlood;
}

void tst_AlarmLinkPages::deviceDroppedDuringAGet()
{
    QFETCH(int, page);
    pagefailures::droppedDuringAGet(m_sim, "hvr", page);
}

QTEST_GUILESS_MAIN(tst_AlarmLinkPages)
#include "tst_alarmlinkpages.moc"
