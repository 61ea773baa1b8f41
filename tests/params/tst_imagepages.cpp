// The image pages: fisheye (711), image control (587 blocks, 712 modes) and
// the intelligent recording schedule (522 on the record plan, parameter
// 520). Records to JSON and back on hand-written record fixtures
// (imagefixtures.py), then end to end through the request thread to
// simulated devices on 127.0.0.1, checked byte for byte on the device.
#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"

#include "params/image/fisheye.h"
#include "params/image/imgctrl.h"
#include "params/paramjson.h"
#include "params/record/intelligentplan.h"
#include "sdk/maker/wrapper_connection.h"

#include <ktnet/ktnet.h>

#include <QtTest>

#include <cstring>

namespace {

// These numbers serve both as the page of a request through the simulator and, for 711 and 587, as
// the parameter id whose records the tests read back. 712 and 520 appear just as parameter ids:
// their records are reached through pages 587 and 522.
const int kFishEye = 711;
const int kImage = 587;
const int kImageModes = 712; // the mode records, read by 587's query with an argument
const int kIntelligent = 522;
const int kRecordPlan = 520;
// A schedule day is 48 slots held in two words. Slots 0 to 31 fill the low word, so all of them
// set is 4294967295.
const quint32 kAllLow = 4294967295u;
// Slots 32 to 47 take bits 0 to 15 of the high word, so a full day reads 65535 here and not a
// second 32-bit maximum.
const int kAllHigh = 65535;
// The record plan's grids: slot bytes and 32-bit slot cells, 8 rows of 48.
const int kSlotBytes = 348;
// The cells start right after the slot bytes: 348 + 8 * 48 = 732. A slot byte is at 348 + 48 * day
// + slot, while a cell is four bytes wide and sits at 732 + 4 * (48 * day + slot).
const int kSlotCells = 732;
// Where the three settings of a mode record start.
const int kModeSets = 24;
// With a start of 24 the three settings lie at 24, 128 and 232. The offsets in the key table below
// count from the start of one such block, so the tests add them to these.
const int kBlockSize = 104;

using recordfixtures::bytesOf;
using recordfixtures::objectOf;
using recordfixtures::parsed;
using recordfixtures::recordOf;
using recordfixtures::textOf;

// Built during static initialisation, before a test could report a failure; initTestCase therefore
// checks that it isn't empty.
const recordfixtures::File fixtures(QStringLiteral("imagefixtures.json"));

// Goes through JSON text because the pages take JsonCpp values while the tests edit Qt ones. The
// inner call picks the text overload from recordfixtures, so this doesn't call itself.
Json::Value parsed(const QJsonObject &object)
{
    return parsed(textOf(object));
}

// The key names are parameters because the schedules spell them differently, such as
// "IntelligentLow" and "AI_FDLow". The values are 64 bits wide since 4294967295 doesn't fit a
// signed int.
QJsonObject day(const char *low, const char *high, qint64 lowValue, qint64 highValue)
{
    return QJsonObject{{low, lowValue}, {high, highValue}};
}

// Reads byte by byte, so neither the host's byte order nor the alignment of the offset matters.
// Four bytes must exist from the offset on.
quint32 le32(const QByteArray &bytes, int at)
{
    quint32 value = 0;
    // The cast to quint8 comes before the widening: where char is signed, a byte of 0xFF would
    // otherwise widen to 0xFFFFFFFF and set the bits of the higher bytes too.
    for (int i = 0; i < 4; ++i)
        value |= quint32(quint8(bytes[at + i])) << (8 * i);
    return value;
}

// The counterpart of le32, writing in place without growing the array: 0x7FFFFFFF becomes FF FF FF
// 7F. The tests use it to build expected records independently of the code under test.
void setLe32(QByteArray *bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = char(quint8(value >> (8 * i)));
}

// The record plans every device starts from; the hybrid recorder with the
// "UiType" given.
QMap<QString, QJsonObject> devices(int hybridUiType)
{
    // All three devices share this one plan, on four channels for the recorders and one for the
    // camera. Tests rely on these counts: they index channel 3, and ask for channels 4 and 9 as
    // ones a recorder lacks.
    const QByteArray plan = fixtures.bytes("recordPlanPattern");
    const auto params = [&plan](int channels) {
        return QJsonObject{{QString::number(kRecordPlan), ParamDevsim::sameChannelRecords(plan, channels)}};
    };
    // Only the hybrid recorder gets a "ui_type", since layoutOf lets that value decide where the
    // intelligent bit lives for that device class alone.
    return {{"nvr", QJsonObject{{"params", params(4)}}},
            {"ipc", QJsonObject{{"params", params(1)}}},
            {"hvr", QJsonObject{{"params", params(4)}, {"ui_type", hybridUiType}}}};
}

// How each page is read in the failure checks; 712 stands for 587's mode
// records (a query with an argument).
pagefailures::Read readOf(int page)
{
    // Requests go to page 587 with 900 and an argument, but the records and set counts to check
    // belong to parameter 712, hence the separate last value.
    if (page == kImageModes)
        return pagefailures::Read(kImage, 900, QStringLiteral("{}"), kImageModes);
    // The page's number and its parameter differ here as well: 522 is what is asked, while the
    // records that must change or stay are those of 520.
    if (page == kIntelligent)
        return pagefailures::Read(kIntelligent, 1000, QString(), kRecordPlan);
    return pagefailures::Read(page);
}

// Another writer of the device's records, on the same login as the pages:
// the device record, or every channel record of the parameter in channel order.
bool writeDirectly(ParamDevsim &sim, const QString &id, int paramId, const QByteArray &deviceRecord,
                   const QList<QByteArray> &records)
{
    // An unknown device, or a call with nothing to write, returns false, so a test that passes
    // empty records by mistake fails at its QVERIFY instead of going on without the change.
    ktDev *device = sim.device(id);
    if (!device || (deviceRecord.isEmpty() && records.isEmpty()))
        return false;
    // The cast is not checked at run time: the simulator's device must hold a wrapper_connection.
    // Its login handle is the one the pages use, so this write needs no login of its own.
    auto *connection = static_cast<wrapper_connection *>(device->connection());
    // The header has one pointer for all channel records, so they are laid end to end. Both this
    // array and deviceRecord must stay alive until KTNetSetParam returns, as the header holds bare
    // pointers into them.
    QByteArray all;
    for (const QByteArray &record : records)
        all += record;
    ParamSetHeader header;
    std::memset(&header, 0, sizeof header);
    header.paramId = paramId;
    header.deviceRecord = deviceRecord.isEmpty() ? nullptr : deviceRecord.constData();
    header.channelRecords = records.isEmpty() ? nullptr : all.constData();
    header.channelCount = uint32_t(records.size());
    return KTNetSetParam(connection->paramLoginHandle(), &header) == 1;
}

// For parameters kept per channel. The list must start at channel 0, as a record's place in it is
// its channel; tests therefore change a copy of the full list and pass all of it.
bool writeRecordsDirectly(ParamDevsim &sim, const QString &id, int paramId, const QList<QByteArray> &records)
{
    return writeDirectly(sim, id, paramId, QByteArray(), records);
}

// How a set treats a one-byte key of the image-setting block.
enum BlockWrite { Always, ReadOnly, WhenPresent, NotByModes };

} // namespace

// Tests the image pages in two stages. The first tests call the record functions directly on
// fixtures and need no device; the later ones send JSON through the shared simulator and compare
// the devices' raw records before and after. Qt Test runs the slots in the order declared and the
// devices keep their records between tests, so a test that changes records puts them back. The
// last test restarts the devices with another UiType and leaves its change in place.
class tst_ImagePages : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, and skips the tests if it fails.
    void initTestCase();
    void cleanupTestCase();

    // Records and JSON.
    void fishEyeReadsItsRecord();
    // Qt Test doesn't run a slot ending in _data as a test: it calls it to fill the rows, then
    // runs the slot of the same name without the ending once per row.
    void fishEyeWindows_data();
    void fishEyeWindows();
    void fishEyeAbsentKeysWriteZero();
    void fishEyeWrongKindsLeaveTheRecord_data();
    void fishEyeWrongKindsLeaveTheRecord();
    void imageBlockKeys_data();
    void imageBlockKeys();
    void imageBlockTimesAndShutter();
    void imageWrongKindsLeaveTheRecord_data();
    void imageWrongKindsLeaveTheRecord();
    void intelligentLayout_data();
    void intelligentLayout();
    void intelligentDayWords_data();
    void intelligentDayWords();
    void intelligentWritesOnlyItsBits_data();
    void intelligentWritesOnlyItsBits();

    // End to end.
    void roundTripsByteForByte_data();
    void roundTripsByteForByte();
    void fishEyeReadsCurrentValuesEvenForDefaults();
    void twoElementBlockSetSendsEveryBlock();
    void blockSetForOneChannelSendsOneRecord_data();
    void blockSetForOneChannelSendsOneRecord();
    void channelGetRefreshesOneBlock();
    void modeSetKeepsSecondsAndHideRotate_data();
    void modeSetKeepsSecondsAndHideRotate();
    void modeQueryReadsTheDefaultsWhenAsked_data();
    void modeQueryReadsTheDefaultsWhenAsked();
    void factoryRecordsReadAsTheDeviceSets();
    void intelligentBitsFollowTheLayout_data();
    void intelligentBitsFollowTheLayout();
    void anotherWritersChangeSurvives();
    void deviceFailures_data();
    void deviceFailures();
    void refusedTextsSendNothing_data();
    void refusedTextsSendNothing();
    void setNeedsAGetOnItsOwnConnection_data();
    void setNeedsAGetOnItsOwnConnection();
    void deviceDroppedDuringAGet_data();
    void deviceDroppedDuringAGet();
    // Restarts the devices: last.
    void hybridRecorderWithUiType34UsesTheCells();

private:
    // One set of devices for the whole run. Records, set counts and what a connection has read
    // carry over from test to test, so tests compare counts with a value taken just before and not
    // with fixed numbers.
    ParamDevsim m_sim;
};

void tst_ImagePages::initTestCase()
{
    QVERIFY2(!fixtures.isEmpty(), "imagefixtures.json");
    // 0x33 makes the hybrid recorder keep the intelligent bit in its slot bytes. The recorder
    // keeps it in the cells, so one run covers both places.
    QVERIFY2(m_sim.start(devices(0x33)), qPrintable(m_sim.errorText()));
}

void tst_ImagePages::cleanupTestCase()
{
    m_sim.stop();
}

void tst_ImagePages::fishEyeReadsItsRecord()
{
    const Json::Value json = FishEye::recordToJson(recordOf<FishEyeRecord>(fixtures.bytes("fishEye")));
    QCOMPARE(json["code_mode"].asInt(), 2);
    QCOMPARE(json["cur_pos"].asInt(), 3);
    QCOMPARE(json["bsave_pos"].asInt(), 1);
    QCOMPARE(json["mount_mode_0"].asInt(), 1);
    QCOMPARE(json["show_mode_0"].asInt(), 4);
    QCOMPARE(json["mount_mode_1"].asInt(), 2);
    QCOMPARE(json["show_mode_1"].asInt(), 5);
    // Each row is x, y, w, h. The extremes and the -1 show that the fields are read as signed
    // 16-bit numbers: an unsigned read would give 32768 for -32768 and 65535 for -1.
    const int windows[4][4] = {{-4, 10, 200, 100}, {1, 2, 3, 4}, {-32768, 32767, 0, -1}, {100, 200, 300, 400}};
    QCOMPARE(int(json["pos"].size()), 4);
    for (int k = 0; k < 4; ++k) {
        const Json::Value &window = json["pos"][k];
        QCOMPARE(window["x"].asInt(), windows[k][0]);
        QCOMPARE(window["y"].asInt(), windows[k][1]);
        QCOMPARE(window["w"].asInt(), windows[k][2]);
        QCOMPARE(window["h"].asInt(), windows[k][3]);
    }
}

void tst_ImagePages::fishEyeWindows_data()
{
    QTest::addColumn<QString>("pos");
    QTest::addColumn<QVector<int>>("windows");
    // Four windows of four numbers, flattened: window k starts at index 4 * k.
    const QVector<int> none(16, 0);
    QTest::newRow("two windows, the others zeroed")
        << "[{\"x\": 1, \"y\": 2, \"w\": 3, \"h\": 4}, {\"x\": -5, \"y\": -6, \"w\": -7, \"h\": -8}]"
        << QVector<int>{1, 2, 3, 4, -5, -6, -7, -8, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("windows beyond four ignored")
        << "[{\"x\": 1}, {\"x\": 2}, {\"x\": 3}, {\"x\": 4}, {\"x\": 5}]"
        << QVector<int>{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
    // The low 16 bits are kept and taken as signed: 70000 - 65536 = 4464, -32769 + 65536 = 32767,
    // and 65535 becomes -1. The real 1.9 loses its fraction first and gives 1.
    QTest::newRow("values cut to 16 bits")
        << "[{\"x\": 70000, \"y\": -32769, \"w\": 65535, \"h\": 1.9}]"
        << QVector<int>{4464, 32767, -1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("a null window writes zeros") << "[null, {\"y\": 9}]"
                                                << QVector<int>{0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // A null in place of the array isn't refused; it counts as no windows, so all four are
    // cleared.
    QTest::newRow("no windows") << "null" << none;
}

// The record starts with the fixture's windows, which hold values other than zero, so a window
// expected as zeros must really have been cleared and not just skipped.
void tst_ImagePages::fishEyeWindows()
{
    QFETCH(QString, pos);
    QFETCH(QVector<int>, windows);
    const QByteArray original = fixtures.bytes("fishEye");
    auto record = recordOf<FishEyeRecord>(original);
    // Starting from the full object keeps the other keys present. Absent ones would be written as
    // 0 and the comparison of the first 48 bytes would fail.
    Json::Value object = FishEye::recordToJson(record);
    object["pos"] = parsed(pos);
    QVERIFY(FishEye::writeRecord(object, &record));
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(int(record.pos[k].x), windows[4 * k]);
        QCOMPARE(int(record.pos[k].y), windows[4 * k + 1]);
        QCOMPARE(int(record.pos[k].w), windows[4 * k + 2]);
        QCOMPARE(int(record.pos[k].h), windows[4 * k + 3]);
    }
    // The other keys went back as read; the reserved bytes are kept.
    QCOMPARE(bytesOf(record).left(48).toHex(), original.left(48).toHex());
}

// A set doesn't merge with the old record for keys the text leaves out: they become 0. A caller
// that wants to keep them has to send back the whole object it read.
void tst_ImagePages::fishEyeAbsentKeysWriteZero()
{
    auto record = recordOf<FishEyeRecord>(fixtures.bytes("fishEye"));
    QVERIFY(FishEye::writeRecord(parsed(QStringLiteral("{\"show_mode_1\": 7}")), &record));
    QByteArray expected = fixtures.bytes("fishEye");
    // The bytes of the six one-byte keys that the text lacks. The bytes between them belong to no
    // key and must keep the fixture's values.
    for (int at : {4, 5, 6, 16, 17, 32})
        expected[at] = 0;
    expected[33] = 7;
    // The windows fill bytes 48 to 79, four windows of four 16-bit numbers. Without "pos" all 32
    // bytes are cleared.
    expected.replace(48, 32, QByteArray(32, '\0'));
    QCOMPARE(bytesOf(record).toHex(), expected.toHex());
}

void tst_ImagePages::fishEyeWrongKindsLeaveTheRecord_data()
{
    QTest::addColumn<QString>("object");
    QTest::newRow("a mode that is a text") << "{\"code_mode\": \"x\"}";
    QTest::newRow("an object where the windows are read") << "{\"pos\": {\"x\": 1}}";
    QTest::newRow("a window that is a number") << "{\"pos\": [1]}";
    // The first window is valid and the second isn't. The record must still be untouched, so a
    // write may not store window 0 before it has checked window 1.
    QTest::newRow("a window's x that is a text") << "{\"pos\": [{}, {\"x\": \"1\"}]}";
    QTest::newRow("a flag that is an array") << "{\"bsave_pos\": [1]}";
    // Range matters at 32 bits, not at the width of the field: 70000 for a window is cut and
    // accepted, while 1e12 has no 32-bit value and refuses the whole text.
    QTest::newRow("a real beyond 32 bits") << "{\"cur_pos\": 1e12}";
}

// A refused write is all or nothing: false comes back and every byte of the record, not just the
// field in error, is as before.
void tst_ImagePages::fishEyeWrongKindsLeaveTheRecord()
{
    QFETCH(QString, object);
    auto record = recordOf<FishEyeRecord>(fixtures.bytes("fishEye"));
    QVERIFY(!FishEye::writeRecord(parsed(object), &record));
    QCOMPARE(bytesOf(record).toHex(), fixtures.bytes("fishEye").toHex());
}

void tst_ImagePages::imageBlockKeys_data()
{
    // The one-byte keys of the image-setting block, from its record table.
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("offset");
    // Carries a BlockWrite as an int, so the enum needn't be registered as a metatype for the data
    // table.
    QTest::addColumn<int>("write");
    const struct
    {
        const char *key;
        int offset;
        // Always: both sets write the key, and 0 if a block set lacks it. ReadOnly: neither writes
        // it. WhenPresent: both write it, but a missing key keeps the old byte. NotByModes: a
        // block set treats it like Always, a mode set leaves it alone.
        BlockWrite write;
    } keys[] = {
        {"IRCutMode", 8, Always},           {"IRCutDelay", 9, Always},        {"IRCutSensitive", 10, Always},
        {"Mirror", 11, Always},             {"Flip", 12, Always},             {"Rotate", 13, Always},
        {"BackLightMode", 14, Always},      {"BackLightLevel", 15, Always},   {"R3dnrMode", 16, Always},
        {"R3dnrThreshTarget", 17, Always},  {"DwdrMode", 18, Always},         {"DwdrStrength", 19, Always},
        {"GainControlMode", 20, Always},    {"WBMode", 21, Always},           {"Rgain", 22, Always},
        {"Ggain", 23, Always},              {"Bgain", 24, Always},            {"ShutterMode", 25, Always},
        {"AgcMode", 27, ReadOnly},          {"FlickerCtrl", 32, Always},      {"DefogMode", 33, Always},
        {"DefogStrength", 34, Always},      {"IRISMode", 35, Always},         {"autoFocus", 36, Always},
        {"LEDEnable", 37, Always},          {"HideRotate", 46, NotByModes},   {"GainSwitch", 47, Always},
        {"ColorGain", 48, Always},          {"BrightGain", 49, Always},       {"R2dnrMode", 50, Always},
        {"DefogFakeLottery", 51, Always},   {"BackLightZone", 54, Always},    {"AntiShakeEnable", 55, Always},
        {"AntiShakeLevel", 56, Always},     {"AntiShakeLevelFlag", 57, ReadOnly},
        {"BackLightLevelCheck", 58, ReadOnly}, {"WDRFlag", 59, ReadOnly},     {"HLCSwitch", 60, Always},
        {"HLCStrength", 61, Always},        {"IRLEDBrightness", 62, WhenPresent},
        {"IRLEDStrength", 63, WhenPresent}, {"IRLEDStrengthEx", 64, WhenPresent}, {"IRLEDNum", 65, ReadOnly},
    };
    for (const auto &row : keys)
        QTest::newRow(row.key) << QString::fromLatin1(row.key) << row.offset << int(row.write);
}

void tst_ImagePages::imageBlockKeys()
{
    QFETCH(QString, key);
    QFETCH(int, offset);
    QFETCH(int, write);
    const std::string name = key.toStdString();
    const QByteArray original = fixtures.bytes("imageBlock");
    const auto block = recordOf<ImageSettingBlock>(original);
    const Json::Value read = ImgCtrl::blockToJson(block);
    // The cast to quint8 matters for bytes above 127, which the page reads as 128 to 255 and not
    // as negative numbers.
    QCOMPARE(read[name].asInt(), int(quint8(original[offset])));

    // A block set and a mode set with the key changed, then without the key.
    const int changed = quint8(original[offset]) ^ 0xFF;
    Json::Value edited = read;
    edited[name] = changed;
    Json::Value absent = read;
    absent.removeMember(name);
    // The three flags turn the key's kind into expected results. For "HideRotate", which is
    // NotByModes, they are true, false and false: a block set writes it, a mode set keeps it, and
    // a block set without it writes 0.
    const bool byBlocks = write != ReadOnly;
    const bool byModes = write == Always || write == WhenPresent;
    const bool keptWhenAbsent = write == ReadOnly || write == WhenPresent;

    auto written = block;
    QVERIFY(ImgCtrl::writeBlock(edited, &written));
    QByteArray expected = original;
    // One byte at most may differ. Since the whole block is compared, a key written at a wrong
    // offset fails here even if its own value reads back well.
    expected[offset] = char(byBlocks ? changed : quint8(original[offset]));
    // The other keys went back as read; only the mode set keeps what it must.
    QCOMPARE(bytesOf(written).toHex(), expected.toHex());
    // Starts again from the untouched block. After the first write the byte holds the changed
    // value, and "kept" could no longer be told from "written".
    written = block;
    QVERIFY(ImgCtrl::writeBlock(absent, &written));
    QCOMPARE(int(quint8(bytesOf(written)[offset])), keptWhenAbsent ? int(quint8(original[offset])) : 0);

    // Only set 0 is filled and only one item is sent. The check looks at the key's own byte there,
    // so the empty sets 1 and 2 don't matter.
    ImageModeRecord mode{};
    mode.sets[0] = block;
    Json::Value element(Json::objectValue);
    element["mode"] = 1;
    element["item"].append(edited);
    QVERIFY(ImgCtrl::writeMode(element, &mode));
    QCOMPARE(int(quint8(bytesOf(mode.sets[0])[offset])), byModes ? changed : int(quint8(original[offset])));
}

// Covers the fields wider than one byte that the key table leaves out: the 32-bit shutter speed
// and the two times, each with its rules for a block set and for a mode set.
void tst_ImagePages::imageBlockTimesAndShutter()
{
    const QByteArray original = fixtures.bytes("imageBlock");
    auto block = recordOf<ImageSettingBlock>(original);
    const QJsonObject read = objectOf(ImgCtrl::blockToJson(block));
    // The shutter speed is a signed 32-bit number; read as unsigned, the same bytes would give
    // 4294867296.
    QCOMPARE(read.value("eShutterSpeed").toInt(), -100000);
    QCOMPARE(read.value("StartTime").toObject(), (QJsonObject{{"Hour", 6}, {"Minute", 30}, {"Second", 15}}));
    QCOMPARE(read.value("EndTime").toObject(), (QJsonObject{{"Hour", 18}, {"Minute", 45}, {"Second", 30}}));

    QJsonObject edited = read;
    edited.insert("eShutterSpeed", 2147483647);
    // A time that is present but incomplete isn't merged with the old one: the missing minute
    // overwrites the fixture's 30 with 0.
    edited.insert("StartTime", QJsonObject{{"Hour", 7}, {"Second", 1}});
    edited.insert("EndTime", QJsonObject{{"Hour", 19}, {"Minute", 2}, {"Second", 3}});
    QVERIFY(ImgCtrl::writeBlock(parsed(edited), &block));
    QByteArray expected = original;
    // The shutter takes bytes 28 to 31, the start time 38 to 40 and the end time 42 to 44. Byte 41
    // lies between the times and must stay as it was.
    setLe32(&expected, 28, 0x7FFFFFFFu);
    expected[38] = 7; // the minute the time lacks is 0
    expected[39] = 0;
    expected[40] = 1;
    expected[42] = 19;
    expected[43] = 2;
    expected[44] = 3;
    QCOMPARE(bytesOf(block).toHex(), expected.toHex());

    // A mode set keeps the seconds of both times and "HideRotate".
    const QByteArray modeOriginal = fixtures.bytes("imageMode");
    auto mode = recordOf<ImageModeRecord>(modeOriginal);
    QJsonArray items;
    for (int k = 0; k < 3; ++k) {
        QJsonObject item = objectOf(ImgCtrl::blockToJson(mode.sets[k]));
        item.insert("StartTime", QJsonObject{{"Hour", 1}, {"Minute", 2}, {"Second", 3}});
        item.insert("EndTime", QJsonObject{{"Hour", 4}, {"Minute", 5}, {"Second", 6}});
        // This value, like the seconds 3 and 6 above, is sent but must not arrive. The expected
        // record below has no line for offsets 40, 44 and 46 of a set, so the fixture's bytes are
        // demanded there.
        item.insert("HideRotate", 9);
        items.append(item);
    }
    QVERIFY(ImgCtrl::writeMode(parsed(QJsonObject{{"mode", 5}, {"item", items}}), &mode));
    QByteArray expectedMode = modeOriginal;
    expectedMode[8] = 5;
    for (int k = 0; k < 3; ++k) {
        // For set 1 this is 24 + 104 = 128, so its start hour is at byte 166 and its end minute at
        // 171.
        const int at = kModeSets + kBlockSize * k;
        expectedMode[at + 38] = 1;
        expectedMode[at + 39] = 2;
        expectedMode[at + 42] = 4;
        expectedMode[at + 43] = 5;
    }
    QCOMPARE(bytesOf(mode).toHex(), expectedMode.toHex());
}

void tst_ImagePages::imageWrongKindsLeaveTheRecord_data()
{
    QTest::addColumn<bool>("modeSet");
    QTest::addColumn<QString>("element");
    QTest::newRow("a gain that is a text") << false << "{\"Rgain\": \"x\"}";
    QTest::newRow("a time that is an array") << false << "{\"StartTime\": [1]}";
    QTest::newRow("an hour that is a text") << false << "{\"EndTime\": {\"Hour\": \"7\"}}";
    QTest::newRow("the shutter an object") << false << "{\"eShutterSpeed\": {}}";
    // Although a missing IR LED key is harmless, one that is present with the wrong kind refuses
    // the text like the other keys.
    QTest::newRow("an IR LED key that is a text") << false << "{\"IRLEDBrightness\": \"x\"}";
    QTest::newRow("the element a number") << false << "3";
    QTest::newRow("the mode a text") << true << "{\"mode\": \"x\"}";
    QTest::newRow("an object where the sets are read") << true << "{\"mode\": 1, \"item\": {}}";
    QTest::newRow("a set that is a number") << true << "{\"mode\": 1, \"item\": [1]}";
    // Set 0 is an empty object and would be cleared if it were written. The error in set 1 has to
    // be found before that happens.
    QTest::newRow("a key of set 1 that is an array") << true << "{\"mode\": 1, \"item\": [{}, {\"Flip\": []}]}";
}

void tst_ImagePages::imageWrongKindsLeaveTheRecord()
{
    QFETCH(bool, modeSet);
    QFETCH(QString, element);
    // Block and mode sets go through different functions and records, but the same rule holds for
    // both: false, and no byte changed.
    if (modeSet) {
        auto mode = recordOf<ImageModeRecord>(fixtures.bytes("imageMode"));
        QVERIFY(!ImgCtrl::writeMode(parsed(element), &mode));
        QCOMPARE(bytesOf(mode).toHex(), fixtures.bytes("imageMode").toHex());
    } else {
        auto block = recordOf<ImageSettingBlock>(fixtures.bytes("imageBlock"));
        QVERIFY(!ImgCtrl::writeBlock(parsed(element), &block));
        QCOMPARE(bytesOf(block).toHex(), fixtures.bytes("imageBlock").toHex());
    }
}

void tst_ImagePages::intelligentLayout_data()
{
    // The classes are 6 for the hybrid recorder, 3 for the recorder and 4 for the camera; the
    // other tests that call layoutOf use the same numbers.
    QTest::addColumn<int>("deviceClass");
    QTest::addColumn<int>("uiType");
    QTest::addColumn<bool>("slotBytes");
    QTest::addColumn<bool>("aiSchedules");
    QTest::newRow("hybrid recorder, UiType 0x33") << 6 << 0x33 << true << true;
    QTest::newRow("hybrid recorder, UiType 0") << 6 << 0 << true << true;
    // 0x32 and 0x34 lie on either side of 0x33, so a range test on the UiType in place of the
    // exact values would fail one of these rows.
    QTest::newRow("hybrid recorder, UiType 0x32") << 6 << 0x32 << false << true;
    QTest::newRow("hybrid recorder, UiType 0x34") << 6 << 0x34 << false << true;
    // The UiType that moves the bit to the slot bytes on a hybrid recorder has no effect on
    // another class.
    QTest::newRow("recorder, UiType 0x33") << 3 << 0x33 << false << true;
    QTest::newRow("camera") << 4 << 0x33 << false << false;
}

void tst_ImagePages::intelligentLayout()
{
    QFETCH(int, deviceClass);
    QFETCH(int, uiType);
    QFETCH(bool, slotBytes);
    QFETCH(bool, aiSchedules);
    const IntelligentPlan::Layout layout = IntelligentPlan::layoutOf(deviceClass, uiType);
    QCOMPARE(layout.intelligentInSlotBytes, slotBytes);
    QCOMPARE(layout.aiSchedules, aiSchedules);
}

void tst_ImagePages::intelligentDayWords_data()
{
    QTest::addColumn<QString>("words");
    // Bit s of the mask is slot s: the low word gives bits 0 to 31 and the high word bits 32 to
    // 47. A word the text lacks counts as 0, as the rows with a single word show.
    QTest::addColumn<quint64>("mask");
    QTest::newRow("all 48 slots") << "{\"IntelligentLow\": 4294967295, \"IntelligentHi\": 65535}"
                                  << quint64(0xFFFFFFFFFFFFull);
    QTest::newRow("only slot 0") << "{\"IntelligentLow\": 1, \"IntelligentHi\": 0}" << quint64(1);
    // 131071 is 0x1FFFF. Only 16 bits belong to slots, so 0xFFFF is left, shifted up by 32.
    QTest::newRow("high bit 16 ignored") << "{\"IntelligentHi\": 131071}" << quint64(0xFFFF00000000ull);
    QTest::newRow("negative low word: its low 32 bits") << "{\"IntelligentLow\": -1}" << quint64(0xFFFFFFFFull);
    // The words have their own number rule: a real that is far too large gives 0 here, whereas a
    // fisheye key beyond 32 bits refuses the text.
    QTest::newRow("huge high word reads 0") << "{\"IntelligentHi\": 1e300}" << quint64(0);
    // 2.9 is cut to 2, which is bit 1 of the high word and so slot 33: 2 shifted left by 32 is
    // 0x200000000.
    QTest::newRow("real high word: its whole part") << "{\"IntelligentHi\": 2.9}" << quint64(0x200000000ull);
}

void tst_ImagePages::intelligentDayWords()
{
    QFETCH(QString, words);
    QFETCH(quint64, mask);
    // Day 3, in both places the intelligent bit can live.
    const Json::Value element = parsed(QStringLiteral("{\"Intelligent\": [{}, {}, {}, %1]}").arg(words));
    // With UiType 0, class 6 keeps the bit in the slot bytes and class 3 in the cells.
    for (int deviceClass : {6, 3}) {
        const IntelligentPlan::Layout layout = IntelligentPlan::layoutOf(deviceClass, 0);
        IntelligentPlan::Weeks weeks;
        // Reading and writing are two steps: readWeeks checks the text and can refuse it with no
        // record at hand, then writeWeeks puts the result into a record and has nothing left to
        // refuse.
        QVERIFY(IntelligentPlan::readWeeks(element, layout, &weeks));
        // Starts from zeros, so each bit found afterwards was put there by writeWeeks.
        RecPlanRecord record{};
        IntelligentPlan::writeWeeks(weeks, layout, &record);
        for (int s = 0; s < 48; ++s) {
            const bool set = (mask >> s) & 1;
            // Day 3 starts at slot 144. The bit is 0x08 in a slot byte but 0x01 in a cell, and the
            // place the layout doesn't use must stay 0.
            QCOMPARE(int(record.slotBytes[3 * 48 + s]), set && layout.intelligentInSlotBytes ? 0x08 : 0);
            QCOMPARE(record.slotCells[3 * 48 + s], quint32(set && !layout.intelligentInSlotBytes ? 1 : 0));
        }
        const Json::Value json = IntelligentPlan::recordToJson(record, 0, layout);
        // The way back must give the normalised words and not the text that was sent: -1 comes
        // back as 4294967295, and 131071 as 65535.
        QCOMPARE(json["Intelligent"][3]["IntelligentLow"].asUInt(), quint32(mask & 0xFFFFFFFFu));
        QCOMPARE(json["Intelligent"][3]["IntelligentHi"].asUInt(), quint32(mask >> 32));
    }
}

void tst_ImagePages::intelligentWritesOnlyItsBits_data()
{
    QTest::addColumn<int>("deviceClass");
    QTest::addColumn<int>("clearedByteBits");
    QTest::addColumn<int>("clearedCellBits");
    // On the hybrid recorder the intelligent bit lives in the slot byte, so cell bit 0 isn't the
    // page's to clear. The AI schedules take cell bits 1 to 3 on either recorder, giving 0x0E here
    // and 0x0F where bit 0 joins them.
    QTest::newRow("hybrid recorder: slot byte bit 3, AI cell bits") << 6 << 0x08 << 0x0E;
    QTest::newRow("recorder: cell bits 0 to 3") << 3 << 0 << 0x0F;
    QTest::newRow("camera: cell bit 0 only") << 4 << 0 << 0x01;
}

void tst_ImagePages::intelligentWritesOnlyItsBits()
{
    QFETCH(int, deviceClass);
    QFETCH(int, clearedByteBits);
    QFETCH(int, clearedCellBits);
    // Every bit set; an element without schedules clears the page's bits of days 0 to 6.
    const QByteArray original = fixtures.bytes("recordPlanAllBits");
    auto record = recordOf<RecPlanRecord>(original);
    const IntelligentPlan::Layout layout = IntelligentPlan::layoutOf(deviceClass, 0);
    IntelligentPlan::Weeks weeks;
    // An empty object is accepted and gives weeks with no slot set, so the write that follows
    // clears and sets nothing.
    QVERIFY(IntelligentPlan::readWeeks(parsed(QStringLiteral("{}")), layout, &weeks));
    IntelligentPlan::writeWeeks(weeks, layout, &record);
    QByteArray expected = original;
    // The grids have an eighth row, slots 336 to 383, that the page doesn't own. It is left out
    // here, so its bits must all survive.
    for (int slot = 0; slot < 7 * 48; ++slot) {
        expected[kSlotBytes + slot] = char(0xFF & ~clearedByteBits);
        // For the hybrid recorder a cell becomes 0xFFFFFFF1 and a slot byte 0xF7; for the camera a
        // cell becomes 0xFFFFFFFE and the slot byte stays 0xFF.
        setLe32(&expected, kSlotCells + 4 * slot, 0xFFFFFFFFu & ~quint32(clearedCellBits));
    }
    QCOMPARE(bytesOf(record).toHex(), expected.toHex());
    // A camera's AI masks read 0 whatever its cells hold.
    const Json::Value json = IntelligentPlan::recordToJson(recordOf<RecPlanRecord>(original), 0, layout);
    QCOMPARE(json["AI_FD"][0]["AI_FDLow"].asUInt(), deviceClass == 4 ? 0u : kAllLow);
    QCOMPARE(json["aiIntelligent"][6]["aiIntelligentHi"].asUInt(), deviceClass == 4 ? 0u : quint32(kAllHigh));
    // Whichever place the layout uses, the intelligent bit is set in this record, so the camera
    // too reads a full low word here.
    QCOMPARE(json["Intelligent"][6]["IntelligentLow"].asUInt(), kAllLow);
}

void tst_ImagePages::roundTripsByteForByte_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("device");
    for (int page : {kFishEye, kImage, kImageModes, kIntelligent}) {
        for (const QString &device : ParamDevsim::deviceIds())
            QTest::newRow(qPrintable(QStringLiteral("%1 on %2").arg(page).arg(device))) << page << device;
    }
}

// Sends the text of a get straight back and expects the same bytes on the device, including those
// that no JSON key shows.
void tst_ImagePages::roundTripsByteForByte()
{
    QFETCH(int, page);
    QFETCH(QString, device);
    const pagefailures::Read read = readOf(page);
    QByteArray deviceBefore;
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, read.param, &deviceBefore, &before));
    const ParamDevsim::Reply got = pagefailures::get(m_sim, device, read);
    QCOMPARE(got.result, 0);
    QVERIFY(!got.document().isNull());
    // The count has to go up by one. Without this check a set that sent nothing would pass too, as
    // the records would be unchanged.
    const int sets = m_sim.setCount(device, read.param);
    QCOMPARE(m_sim.set(device, read.page, got.text).result, 0);
    QCOMPARE(m_sim.setCount(device, read.param), sets + 1);
    QByteArray deviceAfter;
    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, read.param, &deviceAfter, &after));
    QCOMPARE(deviceAfter.toHex(), deviceBefore.toHex());
    QCOMPARE(after, before);
}

// Tells 711 apart from the mode query, where asking for defaults does bring the factory values.
void tst_ImagePages::fishEyeReadsCurrentValuesEvenForDefaults()
{
    // The device changes its record after the factory's: a default get still
    // answers what the device holds now.
    QByteArray before;
    // The fisheye settings are one record for the device, so there are no channel records to ask
    // for.
    QVERIFY(m_sim.records("ipc", kFishEye, &before, nullptr));
    QByteArray changed = before;
    changed[5] = 3;                 // cur_pos
    // The bytes FC FF are 0xFFFC in little-endian order, which is -4 as a signed 16-bit number.
    changed[48] = char(0xFC);       // window 0: x -4
    changed[49] = char(0xFF);
    QVERIFY(writeDirectly(m_sim, "ipc", kFishEye, changed, {}));
    const ParamDevsim::Reply got = m_sim.get("ipc", kFishEye, 1200);
    // Restored before the checks on the reply: a failed QCOMPARE leaves the function at once, and
    // the change would then spill into later tests.
    QVERIFY(writeDirectly(m_sim, "ipc", kFishEye, before, {}));
    QCOMPARE(got.result, 0);
    const QJsonObject object = got.document().object();
    QCOMPARE(object.value("cur_pos").toInt(), 3);
    QCOMPARE(object.value("pos").toArray().at(0).toObject().value("x").toInt(), -4);
}

// More than one element makes the page send its whole set of blocks, unlike the single element in
// the next test, which sends one record.
void tst_ImagePages::twoElementBlockSetSendsEveryBlock()
{
    // Blocks 2 and 3, which the text does not name, go back as read, over
    // what another writer changed in between.
    QList<QByteArray> before;
    QVERIFY(m_sim.records("nvr", kImage, nullptr, &before));
    const ParamDevsim::Reply got = m_sim.get("nvr", kImage);
    QCOMPARE(got.result, 0);
    QList<QByteArray> changed = before;
    // Channel 3 is outside the two elements sent. If the page sent just those two, this flipped
    // bit would still be there afterwards.
    changed[3][12] = char(quint8(changed[3][12]) ^ 1); // "Flip"
    QVERIFY(writeRecordsDirectly(m_sim, "nvr", kImage, changed));
    const QJsonArray channels = got.document().array();
    QJsonObject second = channels[1].toObject();
    second.insert("Bgain", 11);
    QCOMPARE(m_sim.set("nvr", kImage, textOf(QJsonArray{channels[0], second})).result, 0);
    QList<QByteArray> after;
    QVERIFY(m_sim.records("nvr", kImage, nullptr, &after));
    // Built from the records before the other writer's change and not from the changed ones, as
    // the set puts the block back to what the get saw. Byte 24 is "Bgain".
    QList<QByteArray> expected = before;
    expected[1][24] = 11;
    QCOMPARE(after, expected);
    QCOMPARE(m_sim.set("nvr", kImage, got.text).result, 0);
}

void tst_ImagePages::blockSetForOneChannelSendsOneRecord_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("channel");
    QTest::newRow("recorder") << "nvr" << 2;
    QTest::newRow("camera") << "ipc" << 0;
    QTest::newRow("hybrid recorder") << "hvr" << 2;
}

// Checks that an array with one element reaches one channel, chosen by the "ch" that the element
// kept from the get and not by its place in the array.
void tst_ImagePages::blockSetForOneChannelSendsOneRecord()
{
    QFETCH(QString, device);
    QFETCH(int, channel);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kImage, nullptr, &before));
    const ParamDevsim::Reply got = m_sim.get(device, kImage);
    QCOMPARE(got.result, 0);
    const QJsonArray channels = got.document().array();
    QCOMPARE(channels.size(), before.size());
    // Another writer changes every other channel after the get: a set that
    // sent more than its one record would undo that.
    QList<QByteArray> changed = before;
    for (int c = 0; c < changed.size(); ++c) {
        if (c != channel)
            changed[c][11] = char(quint8(changed[c][11]) ^ 1); // "Mirror"
    }
    // The camera has one channel, so there is no other channel to change and nothing to write.
    if (changed.size() > 1)
        QVERIFY(writeRecordsDirectly(m_sim, device, kImage, changed));

    QJsonObject element = channels[channel].toObject();
    element.insert("Rgain", 77);
    element.insert("StartTime", QJsonObject{{"Hour", 7}, {"Minute", 15}, {"Second", 45}});
    const int sets = m_sim.setCount(device, kImage);
    // The channel sits at index 0 of this array even when it is channel 2, so a page that went by
    // position would write the wrong record.
    QCOMPARE(m_sim.set(device, kImage, textOf(QJsonArray{element})).result, 0);
    QCOMPARE(m_sim.setCount(device, kImage), sets + 1);
    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kImage, nullptr, &after));
    // Here the other writer's changes are expected to stay, the reverse of the set with two
    // elements.
    QList<QByteArray> expected = changed;
    expected[channel][22] = 77;
    expected[channel][38] = 7;
    expected[channel][39] = 15;
    // A block set stores the second; a mode set would keep the old one.
    expected[channel][40] = 45;
    QCOMPARE(after, expected);

    // The whole read written back: every block as read.
    QCOMPARE(m_sim.set(device, kImage, got.text).result, 0);
    QVERIFY(m_sim.records(device, kImage, nullptr, &after));
    // On the recorders this set has several elements and so also undoes the flipped "Mirror"
    // bytes, leaving the device as it was found.
    QCOMPARE(after, before);
}

// A get for one channel updates a block that an earlier full get left on the connection; it can't
// be the first read.
void tst_ImagePages::channelGetRefreshesOneBlock()
{
    QList<QByteArray> before;
    QVERIFY(m_sim.records("hvr", kImage, nullptr, &before));
    // Without a full get on this connection there is no block to refresh.
    QVERIFY(m_sim.reconnect("hvr"));
    QCOMPARE(m_sim.get("hvr", kImage, 2).result, -1);
    QCOMPARE(m_sim.get("hvr", kImage).result, 0);
    QList<QByteArray> changed = before;
    // Both values are picked to be 101 minus the channel, 99 for 2 and 98 for 3, so one formula in
    // the loop also catches an answer for the wrong channel.
    changed[2][22] = char(99);
    changed[3][22] = char(98);
    QVERIFY(writeRecordsDirectly(m_sim, "hvr", kImage, changed));
    for (int channel : {2, 3}) {
        const ParamDevsim::Reply one = m_sim.get("hvr", kImage, channel);
        QCOMPARE(one.result, 0);
        // The reply for one channel is a bare object, not an array holding one.
        const QJsonObject block = one.document().object();
        QCOMPARE(block.value("ch").toInt(), channel);
        QCOMPARE(block.value("Rgain").toInt(), 101 - channel);
    }
    // The hybrid recorder's channels are 0 to 3, so 4 is the first it lacks, and the get fails
    // although the blocks have been read.
    QCOMPARE(m_sim.get("hvr", kImage, 4).result, -1);
    QVERIFY(writeRecordsDirectly(m_sim, "hvr", kImage, before));
}

void tst_ImagePages::modeSetKeepsSecondsAndHideRotate_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("recorder") << "nvr";
    QTest::newRow("camera") << "ipc";
    QTest::newRow("hybrid recorder") << "hvr";
}

// The same rule as in the fixture test, now over the connection: what a mode set must keep has to
// come from the device's record, as the text holds other values.
void tst_ImagePages::modeSetKeepsSecondsAndHideRotate()
{
    QFETCH(QString, device);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kImageModes, nullptr, &before));
    const ParamDevsim::Reply got = m_sim.get(device, kImage, 900, QStringLiteral("{}"));
    QCOMPARE(got.result, 0);
    QJsonArray channels = got.document().array();
    QCOMPARE(channels.size(), before.size());
    // The last channel: mode 1, every set from 01:02:58 to 03:04:57, hidden
    // rotation and mirror on.
    QJsonObject last = channels.last().toObject();
    QJsonArray items = last.value("item").toArray();
    for (int k = 0; k < 3; ++k) {
        QJsonObject item = items[k].toObject();
        item.insert("StartTime", QJsonObject{{"Hour", 1}, {"Minute", 2}, {"Second", 58}});
        item.insert("EndTime", QJsonObject{{"Hour", 3}, {"Minute", 4}, {"Second", 57}});
        // Sent on purpose but not expected: offset 46 is missing from the expected record, as are
        // the seconds at 40 and 44, while "Mirror" at 11 does change.
        item.insert("HideRotate", 1);
        item.insert("Mirror", 1);
        items[k] = item;
    }
    last.insert("item", items);
    last.insert("mode", 1);
    channels[channels.size() - 1] = last;
    // Mode texts go to page 587, like block texts. The bytes checked next are those of parameter
    // 712.
    QCOMPARE(m_sim.set(device, kImage, textOf(channels)).result, 0);

    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kImageModes, nullptr, &after));
    QList<QByteArray> expected = before;
    // A reference into the list, so the edits below change the expected last channel. The other
    // channels stay as before and are compared with it.
    QByteArray &record = expected.last();
    record[8] = 1;
    for (int k = 0; k < 3; ++k) {
        const int at = kModeSets + kBlockSize * k;
        record[at + 11] = 1;
        record[at + 38] = 1;
        record[at + 39] = 2;
        record[at + 42] = 3;
        record[at + 43] = 4;
    }
    QCOMPARE(after, expected);
    QCOMPARE(m_sim.set(device, kImage, got.text).result, 0);
    QVERIFY(m_sim.records(device, kImageModes, nullptr, &after));
    QCOMPARE(after, before);
}

void tst_ImagePages::modeQueryReadsTheDefaultsWhenAsked_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("result");
    // Counts only in rows with result 0; for refused arguments the 0 is a filler and isn't
    // checked.
    QTest::addColumn<int>("mode");
    // The device's mode is 3 now, 0 at the factory.
    QTest::newRow("no default flag: current values") << "{}" << 0 << 3;
    QTest::newRow("isDefault false") << "{\"isDefault\": false}" << 0 << 3;
    QTest::newRow("isDefault true: factory values") << "{\"isDefault\": true}" << 0 << 0;
    QTest::newRow("isDefault 1") << "{\"isDefault\": 1}" << 0 << 0;
    QTest::newRow("isDefault a text") << "{\"isDefault\": \"yes\"}" << -1 << 0;
    QTest::newRow("an array") << "[true]" << -1 << 0;
    QTest::newRow("no JSON") << "{\"isDefault\"" << -1 << 0;
    QTest::newRow("an empty argument") << "" << -1 << 0;
}

void tst_ImagePages::modeQueryReadsTheDefaultsWhenAsked()
{
    QFETCH(QString, argument);
    QFETCH(int, result);
    QFETCH(int, mode);
    QList<QByteArray> before;
    QVERIFY(m_sim.records("hvr", kImageModes, nullptr, &before));
    QList<QByteArray> changed = before;
    // Byte 8 is the mode. Setting it to 3 makes current and factory values differ; if they were
    // equal, the rows couldn't show which of the two was read.
    changed[0][8] = 3;
    QVERIFY(writeRecordsDirectly(m_sim, "hvr", kImageModes, changed));
    const ParamDevsim::Reply got = m_sim.get("hvr", kImage, 900, argument);
    // Put back before the results are looked at, since a failed check ends this row while the
    // later rows use the same device.
    QVERIFY(writeRecordsDirectly(m_sim, "hvr", kImageModes, before));
    QCOMPARE(got.result, result);
    if (result == 0)
        QCOMPARE(got.document().array().at(0).toObject().value("mode").toInt(), mode);
}

// The fisheye get reads current values, so this test also needs the earlier ones to have restored
// the recorder's record.
void tst_ImagePages::factoryRecordsReadAsTheDeviceSets()
{
    // devsim's fisheye record: correction mode 1, position saved, display
    // modes 1 and 2, the windows the quarters of 1920 x 1080.
    const ParamDevsim::Reply fishEye = m_sim.get("nvr", kFishEye);
    QCOMPARE(fishEye.result, 0);
    QJsonArray quarters;
    // k % 2 picks the column and k / 2 the row: window 1 is at (960, 0), window 2 at (0, 540) and
    // window 3 at (960, 540).
    for (int k = 0; k < 4; ++k)
        quarters.append(QJsonObject{{"x", (k % 2) * 960}, {"y", (k / 2) * 540}, {"w", 960}, {"h", 540}});
    QCOMPARE(fishEye.document().object(),
             (QJsonObject{{"code_mode", 1}, {"cur_pos", 0}, {"bsave_pos", 1}, {"mount_mode_0", 0}, {"show_mode_0", 1},
                          {"mount_mode_1", 0}, {"show_mode_1", 2}, {"pos", quarters}}));
    // Image settings of the whole day per channel; the modes' day and night.
    const ParamDevsim::Reply blocks = m_sim.get("hvr", kImage, 1200);
    QCOMPARE(blocks.result, 0);
    const QJsonArray channels = blocks.document().array();
    QCOMPARE(channels.size(), 4);
    for (int c = 0; c < channels.size(); ++c) {
        const QJsonObject block = channels[c].toObject();
        QCOMPARE(block.value("ch").toInt(), c);
        QCOMPARE(block.value("EndTime").toObject(), (QJsonObject{{"Hour", 23}, {"Minute", 59}, {"Second", 59}}));
        QCOMPARE(block.value("eShutterSpeed").toInt(), 25);
        QCOMPARE(block.value("IRLEDNum").toInt(), 2);
    }
    const ParamDevsim::Reply modes = m_sim.get("ipc", kImage, 900, QStringLiteral("{\"isDefault\": true}"));
    QCOMPARE(modes.result, 0);
    const QJsonArray sets = modes.document().array().at(0).toObject().value("item").toArray();
    QCOMPARE(sets.size(), 3);
    QCOMPARE(sets[0].toObject().value("StartTime").toObject().value("Hour").toInt(), 6);
    QCOMPARE(sets[1].toObject().value("StartTime").toObject().value("Hour").toInt(), 18);
    // The night set ends at an earlier hour than it starts, 18 to 6, so a start before the end is
    // not a rule of these times.
    QCOMPARE(sets[1].toObject().value("EndTime").toObject().value("Hour").toInt(), 6);
}

void tst_ImagePages::intelligentBitsFollowTheLayout_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("slotBytes");
    QTest::addColumn<bool>("aiSchedules");
    QTest::newRow("hybrid recorder, UiType 0x33: slot bytes") << "hvr" << true << true;
    QTest::newRow("recorder: cells") << "nvr" << false << true;
    QTest::newRow("camera: cells, no AI schedules") << "ipc" << false << false;
}

void tst_ImagePages::intelligentBitsFollowTheLayout()
{
    QFETCH(QString, device);
    QFETCH(bool, slotBytes);
    QFETCH(bool, aiSchedules);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kRecordPlan, nullptr, &before));
    const ParamDevsim::Reply got = m_sim.get(device, kIntelligent);
    QCOMPARE(got.result, 0);
    QJsonArray channels = got.document().array();
    QCOMPARE(channels.size(), before.size());
    // The fixture's cells hold every AI bit: a camera reads none of them.
    const QJsonObject lastRead = channels.last().toObject();
    for (const char *key : {"AI_FD", "AI_PD", "aiIntelligent"}) {
        const QJsonObject day0 = lastRead.value(key).toArray().at(0).toObject();
        // Compared as doubles because 4294967295 is beyond int, and toInt would return its default
        // of 0 for it.
        QCOMPARE(day0.value(QStringLiteral("%1Low").arg(key)).toDouble(), aiSchedules ? double(kAllLow) : 0.0);
    }

    // Day 2 intelligent all day; AI face detection off on day 4.
    QJsonObject last = lastRead;
    QJsonArray intelligent = last.value("Intelligent").toArray();
    intelligent[2] = day("IntelligentLow", "IntelligentHi", kAllLow, kAllHigh);
    last.insert("Intelligent", intelligent);
    QJsonArray face = last.value("AI_FD").toArray();
    // Sent to the camera as well, where it must change nothing: the expected record clears the
    // face bit only on devices with AI schedules.
    face[4] = day("AI_FDLow", "AI_FDHi", 0, 0);
    last.insert("AI_FD", face);
    channels[channels.size() - 1] = last;
    QCOMPARE(m_sim.set(device, kIntelligent, textOf(channels)).result, 0);

    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kRecordPlan, nullptr, &after));
    QList<QByteArray> expected = before;
    QByteArray &record = expected.last();
    for (int s = 0; s < 48; ++s) {
        if (slotBytes) {
            // The bit is added with OR, so the other bits of the slot byte must be those the
            // device had. Day 2 starts at slot 96, byte 348 + 96 = 444.
            record[kSlotBytes + 2 * 48 + s] = char(quint8(record[kSlotBytes + 2 * 48 + s]) | 0x08);
        } else {
            const int at = kSlotCells + 4 * (2 * 48 + s);
            // The same day in the cells starts at byte 732 + 4 * 96 = 1116, and bit 0 is the
            // intelligent one.
            setLe32(&record, at, le32(record, at) | 1u);
        }
        if (aiSchedules) {
            const int at = kSlotCells + 4 * (4 * 48 + s);
            // Bit 1 is the "AI_FD" bit. Day 4 starts at cell 192, byte 732 + 768 = 1500; the AI
            // bits next to it have to stay set.
            setLe32(&record, at, le32(record, at) & ~2u);
        }
    }
    QCOMPARE(after, expected);
    QCOMPARE(m_sim.set(device, kIntelligent, got.text).result, 0);
    QVERIFY(m_sim.records(device, kRecordPlan, nullptr, &after));
    QCOMPARE(after, before);
}

// A set must put its own bits into the record as it is on the device at that moment. Sending the
// record remembered from the get would undo the other writer.
void tst_ImagePages::anotherWritersChangeSurvives()
{
    QList<QByteArray> before;
    QVERIFY(m_sim.records("hvr", kRecordPlan, nullptr, &before));
    const ParamDevsim::Reply got = m_sim.get("hvr", kIntelligent);
    QCOMPARE(got.result, 0);
    // Between the get and the set another writer records normally all of
    // day 5 on channel 1, changes its schedule mode and its sound cells.
    QList<QByteArray> changed = before;
    QByteArray &other = changed[1];
    // None of these three places is the page's own: byte 137, bit 0 of a slot byte, and bit 6 of a
    // cell. On this device the page owns slot byte bit 3 and cell bits 1 to 3.
    other[137] = char(2);
    for (int s = 0; s < 48; ++s) {
        other[kSlotBytes + 5 * 48 + s] = char(quint8(other[kSlotBytes + 5 * 48 + s]) | 0x01);
        const int at = kSlotCells + 4 * s;
        setLe32(&other, at, le32(other, at) | 0x40u);
    }
    QVERIFY(writeRecordsDirectly(m_sim, "hvr", kRecordPlan, changed));

    // This page: channel 1's intelligent recording only in slot 0 of day 0.
    QJsonArray channels = got.document().array();
    QJsonObject element = channels[1].toObject();
    QJsonArray intelligent = element.value("Intelligent").toArray();
    intelligent[0] = day("IntelligentLow", "IntelligentHi", 1, 0);
    element.insert("Intelligent", intelligent);
    channels[1] = element;
    QCOMPARE(m_sim.set("hvr", kIntelligent, textOf(channels)).result, 0);

    QList<QByteArray> after;
    QVERIFY(m_sim.records("hvr", kRecordPlan, nullptr, &after));
    // Starts from the other writer's records, so their changes and this page's bits must both be
    // there at the end.
    QList<QByteArray> expected = changed;
    for (int s = 0; s < 48; ++s) {
        const int at = kSlotBytes + s;
        // Bit 3 is first cleared and then set for slot 0 alone: a byte of 0x09 becomes 0x09 in
        // slot 0 and 0x01 in the other slots.
        expected[1][at] = char((quint8(expected[1][at]) & ~0x08) | (s == 0 ? 0x08 : 0));
    }
    QCOMPARE(after, expected);
    // Sending the text of the get wouldn't do here: it brings back the schedules' bits but leaves
    // the other writer's changes, so the raw records are written.
    QVERIFY(writeRecordsDirectly(m_sim, "hvr", kRecordPlan, before));
}

void tst_ImagePages::deviceFailures_data()
{
    pagefailures::addDeviceFailureRows({kFishEye, kImage, kImageModes, kIntelligent});
}

// The read from readOf carries page, argument and parameter together, so one check serves 587 and
// its mode records alike.
void tst_ImagePages::deviceFailures()
{
    QFETCH(int, page);
    pagefailures::deviceFailure(m_sim, "hvr", readOf(page));
}

void tst_ImagePages::refusedTextsSendNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    pagefailures::addCommonRefusedRows({kImage, kImageModes, kIntelligent});
    // 711 takes one object for the device, while the other pages take an array of channels; its
    // common rows are added by a call of their own.
    pagefailures::addCommonRefusedRows({kFishEye}, false);
    QTest::newRow("711: a mode that is a text") << kFishEye << "{\"code_mode\": \"x\"}";
    QTest::newRow("711: an object where the windows are read") << kFishEye << "{\"pos\": {\"x\": 1}}";
    QTest::newRow("711: a window that is a text") << kFishEye << "{\"pos\": [\"x\"]}";
    QTest::newRow("587: a gain that is a text") << kImage << "[{\"ch\": 1, \"Rgain\": \"x\"}]";
    QTest::newRow("587: a time that is a number") << kImage << "[{}, {\"StartTime\": 7}]";
    QTest::newRow("587: a channel that is a text") << kImage << "[{\"ch\": \"2\"}]";
    QTest::newRow("587: a channel the device lacks") << kImage << "[{\"ch\": 9}]";
    QTest::newRow("587: a negative channel") << kImage << "[{\"ch\": -1}]";
    QTest::newRow("587: an empty array") << kImage << "[]";
    QTest::newRow("587: the shutter an object") << kImage << "[{\"eShutterSpeed\": {}}]";
    QTest::newRow("712: the mode a text") << kImageModes << "[{\"mode\": \"x\"}]";
    QTest::newRow("712: an object where the sets are read") << kImageModes << "[{\"mode\": 1, \"item\": {}}]";
    QTest::newRow("712: a key of a set that is a text")
        << kImageModes << "[{\"mode\": 1, \"item\": [{\"Flip\": \"x\"}]}]";
    QTest::newRow("522: a schedule that is a text") << kIntelligent << "[{\"Intelligent\": \"x\"}]";
    QTest::newRow("522: an object where the week is read") << kIntelligent << "[{\"Intelligent\": {}}]";
    QTest::newRow("522: an AI day that is a number") << kIntelligent << "[{\"AI_PD\": [7]}]";
    QTest::newRow("522: a low word that is a text")
        << kIntelligent << "[{\"aiIntelligent\": [{\"aiIntelligentLow\": \"x\"}]}]";
    QTest::newRow("522: an element that is a text") << kIntelligent << "[\"x\"]";
}

// Run on the recorder with channels 0 to 3, which is why the rows use 9 and -1 as channels it
// lacks.
void tst_ImagePages::refusedTextsSendNothing()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    pagefailures::refusedTextSendsNothing(m_sim, "nvr", readOf(page), text);
}

void tst_ImagePages::setNeedsAGetOnItsOwnConnection_data()
{
    QTest::addColumn<int>("page");
    // The smallest text of the right shape for each page. A refusal then comes from the missing
    // get and not from the text itself.
    QTest::addColumn<QString>("emptyText");
    QTest::newRow("711") << kFishEye << "{}";
    QTest::newRow("587") << kImage << "[{}]";
    QTest::newRow("712") << kImageModes << "[{\"mode\": 0}]";
    QTest::newRow("522") << kIntelligent << "[{}]";
}

void tst_ImagePages::setNeedsAGetOnItsOwnConnection()
{
    QFETCH(int, page);
    QFETCH(QString, emptyText);
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, readOf(page), emptyText);
}

void tst_ImagePages::deviceDroppedDuringAGet_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("711") << kFishEye;
    QTest::newRow("587") << kImage;
    QTest::newRow("522") << kIntelligent;
}

// Uses the same readOf mapping, so a get of 522 is watched on parameter 520.
void tst_ImagePages::deviceDroppedDuringAGet()
{
    QFETCH(int, page);
    pagefailures::droppedDuringAGet(m_sim, "hvr", readOf(page));
}

// With UiType 0x34 the hybrid recorder must use the cells, like the plain recorder. Nothing is
// restored at the end, which is why no test may follow this one on the same devices.
void tst_ImagePages::hybridRecorderWithUiType34UsesTheCells()
{
    // The UiType is given when the devices start, so they have to be stopped and started again to
    // change it.
    m_sim.stop();
    QVERIFY2(m_sim.start(devices(0x34)), qPrintable(m_sim.errorText()));
    QList<QByteArray> before;
    QVERIFY(m_sim.records("hvr", kRecordPlan, nullptr, &before));
    const ParamDevsim::Reply got = m_sim.get("hvr", kIntelligent);
    QCOMPARE(got.result, 0);
    QJsonArray channels = got.document().array();
    // The fixture's cells have the intelligent bit in every odd slot.
    QJsonObject last = channels.last().toObject();
    QJsonArray intelligent = last.value("Intelligent").toArray();
    // A bit in every odd slot makes each hex digit 1010, or A: eight of them in the low word and
    // four in the 16-bit high word. Had the page read the slot bytes, it would answer with their
    // pattern instead.
    QCOMPARE(intelligent[0].toObject(), day("IntelligentLow", "IntelligentHi", 0xAAAAAAAA, 0xAAAA));
    intelligent[2] = day("IntelligentLow", "IntelligentHi", kAllLow, kAllHigh);
    last.insert("Intelligent", intelligent);
    channels[channels.size() - 1] = last;
    QCOMPARE(m_sim.set("hvr", kIntelligent, textOf(channels)).result, 0);

    QList<QByteArray> after;
    QVERIFY(m_sim.records("hvr", kRecordPlan, nullptr, &after));
    QList<QByteArray> expected = before;
    for (int s = 0; s < 48; ++s) {
        const int at = kSlotCells + 4 * (2 * 48 + s);
        // Only bit 0 of day 2's cells is expected to change. The whole records are compared, so a
        // bit written to the slot bytes as well would fail.
        setLe32(&expected.last(), at, le32(expected.last(), at) | 1u);
    }
    QCOMPARE(after, expected);
}

// The guiless main runs the tests under a QCoreApplication, so no display is needed. The include
// after it pulls in the moc output, which a Q_OBJECT class declared in a .cpp file needs in order
// to link.
QTEST_GUILESS_MAIN(tst_ImagePages)
#include "tst_imagepages.moc"
