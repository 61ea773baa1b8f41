// The recording schedule pages: the record plan (520), its reduced form
// (160825 on the same parameter) and the smart recording schedule (585).
// Records to JSON and back on hand-written record fixtures
// (recplanfixtures.py), then end to end through the request thread to
// simulated devices on 127.0.0.1, checked byte for byte on the device.
#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"

#include "params/alarm/soundalarm.h"
#include "params/record/ftpplan.h"
#include "params/record/recconfig.h"
#include "params/record/recinfo.h"
#include "params/record/recplan.h"
#include "params/record/recplanipc.h"
#include "params/record/recplansmart.h"

#include <QtTest>

namespace {

// The numbers under which the tests ask for a page. They also name the parameter whose records the
// simulator holds, except 160825, which works on the records of 520.
const int kRecordPlan = 520;
const int kReducedPlan = 160825;
const int kSmartPlan = 585;
const int kIntelligent = 522;
const int kRecordSettings = 519;
const int kRecordState = 702;
const int kFtpPlan = 866;
const int kSoundAlarm = 861;
// Offsets of the record plan (2268 bytes) and the smart plan (392 bytes).
const int kSmartEnable = 136;
// These offsets mirror the record's layout by hand, apart from the product's own structs, so that
// a field that moves in a struct shows up as a byte difference.
const int kScheduleMode = 137;
// One byte for each day. Day 6 is at 146, and the seven bytes end before the next array at 148.
const int kSmartNormalResolution = 140;
const int kSmartAlarmResolution = 148;
// One little-endian 32-bit word for each day: day 4 is at 156 + 16 = 172.
const int kSmartNormalHour = 156;
const int kSmartAlarmHour = 188;
const int kSubMotionHour = 252;
// One byte for each slot, 48 slots a day. There is room for eight days: 348 + 8 * 48 = 732, where
// the cells start. The pages handle days 0 to 6.
const int kSlotBytes = 348;
// One 32-bit cell for each slot in the same day order: 732 + 4 * 8 * 48 = 2268, the end of the
// record.
const int kSlotCells = 732;
// One byte for each slot again: 8 + 8 * 48 = 392 bytes.
const int kSmartSlots = 8;

using recordfixtures::bytesOf;
using recordfixtures::objectOf;
using recordfixtures::parsed;
using recordfixtures::recordOf;
using recordfixtures::textOf;

// Loaded before main() runs, where no test can report a failure; initTestCase() checks that it
// holds anything.
const recordfixtures::File fixtures(QStringLiteral("recplanfixtures.json"));

// Writes the lowest byte first whatever the host's byte order, so 77 becomes 4D 00 00 00. The
// array must already reach to at + 3. Writing detaches a shared QByteArray, so changing a copy
// leaves the fixture it came from alone.
void setLe32(QByteArray *bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = char(quint8(value >> (8 * i)));
}

quint32 le32(const QByteArray &bytes, int at)
{
    quint32 value = 0;
    // The cast to quint8 comes first because a plain char may be signed: FF would otherwise widen
    // to FFFFFFFF and set all higher bits of the result.
    for (int i = 0; i < 4; ++i)
        value |= quint32(quint8(bytes[at + i])) << (8 * i);
    return value;
}

// Bit `bit` of the slot byte (day, slot) of a record plan.
void setSlotBit(QByteArray *bytes, int day, int slot, int bit, bool on)
{
    // Day 3, slot 32 is byte 348 + 144 + 32 = 524. The kinds share this byte, one bit each: 0
    // normal, 1 motion, 2 alarm, 7 PIR. Hence one bit is changed and the others are kept.
    const int at = kSlotBytes + day * 48 + slot;
    const quint8 cell = quint8(bytes->at(at));
    (*bytes)[at] = char(on ? (cell | (1 << bit)) : (cell & ~(1 << bit)));
}

void setCellBit(QByteArray *bytes, int day, int slot, int bit, bool on)
{
    // Day 5, slot 0 is at 732 + 4 * 240 = 1692. The tests use bit 0 for intelligent recording and
    // bit 6 for sound.
    const int at = kSlotCells + 4 * (day * 48 + slot);
    const quint32 cell = le32(*bytes, at);
    setLe32(bytes, at, on ? (cell | (1u << bit)) : (cell & ~(1u << bit)));
}

QJsonObject recPlanJson(const QByteArray &record)
{
    return objectOf(RecPlan::recordToJson(recordOf<RecPlanRecord>(record), 0));
}

// The element `key`[day]["item"] replaced.
void setItem(QJsonObject *element, const char *key, int day, int value)
{
    // toArray() returns a copy, so the changed array has to be inserted again. The key must
    // already hold an entry for that day, because indexing a QJsonArray does not extend it.
    QJsonArray days = element->value(key).toArray();
    days[day] = QJsonObject{{"item", value}};
    element->insert(key, days);
}

void setDay(QJsonObject *element, const QString &kind, int day, const QJsonObject &mask)
{
    // The mask replaces the day's whole object. An empty one is a valid argument and gives a day
    // that names neither of its words.
    QJsonArray days = element->value(kind).toArray();
    days[day] = mask;
    element->insert(kind, days);
}

// Seven numbers, `value` on day `day` and 0 elsewhere.
QJsonArray dayWords(int day, qint64 value)
{
    // dayWords(0, 3) gives [3, 0, 0, 0, 0, 0, 0]: the reduced plan's written shape, in which an
    // array has plain numbers in place of an object for each day.
    QJsonArray words;
    for (int d = 0; d < 7; ++d)
        words.append(d == day ? value : 0);
    return words;
}

// Every device starts from the fixtures: the recorder's plans read without
// the smart fields, the hybrid recorder's with them.
QMap<QString, QJsonObject> devices()
{
    // All channels of a device start from one record, so a write that lands on the wrong channel
    // is seen as a difference. 160825 has no entry, since it reads and writes the records of 520.
    const auto params = [](const char *plan, int channels) {
        return QJsonObject{
            {QString::number(kRecordPlan), ParamDevsim::sameChannelRecords(fixtures.bytes(plan), channels)},
            {QString::number(kSmartPlan), ParamDevsim::sameChannelRecords(fixtures.bytes("smartPlan"), channels)}};
    };
    // Four channels on the recorders and one on the camera. The tests that index channel 1 or 2
    // therefore name a recorder.
    return {{"nvr", QJsonObject{{"params", params("planPlain", 4)}}},
            {"ipc", QJsonObject{{"params", params("planPlain", 1)}}},
            {"hvr", QJsonObject{{"params", params("planSmart", 4)}}}};
}

// The last argument is the parameter behind the page. For 160825 that is 520; for the others it is
// the page's own number.
pagefailures::Read readOf(int page)
{
    return pagefailures::Read(page, 1000, QString(), page == kReducedPlan ? kRecordPlan : page);
}

} // namespace

// QtTest runs the slots in the order of their declaration on one object, with initTestCase() first
// and cleanupTestCase() last. A slot ending in _data fills the table for the slot of the same
// name, which then runs once for each row.
class tst_RecPlanPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    // From here to the sound alarm's tests the record functions are called directly, on copies of
    // the fixtures, so these tests leave the simulator's records as they are.
    void recPlanReadsItsRecord_data();
    void recPlanReadsItsRecord();
    void recPlanWritesItsFields_data();
    void recPlanWritesItsFields();
    void reducedPlanWritesItsShape_data();
    void reducedPlanWritesItsShape();
    void smartPlanReadsBitZeroAndWritesSixBits();
    void wrongKindsAreRefused_data();
    void wrongKindsAreRefused();

    void recConfigReadsItsRecords();
    void recConfigWritesItsFields_data();
    void recConfigWritesItsFields();
    void recConfigDeviceValuesComeFromCurCh_data();
    void recConfigDeviceValuesComeFromCurCh();
    void recInfoReadsItsRecords();
    void ftpPlanKeepsWhatItDoesNotOwn();
    void soundAlarmShowsTheHeldOutputs_data();
    void soundAlarmShowsTheHeldOutputs();
    void soundAlarmWritesItsFields_data();
    void soundAlarmWritesItsFields();

    // From here on the tests go through the simulator and change what its devices hold.
    void planAndIntelligentChangesBothSurvive_data();
    void planAndIntelligentChangesBothSurvive();
    void smartFieldsFollowTheConnectionsRead();
    void reducedPlanSetReachesTheDevice_data();
    void reducedPlanSetReachesTheDevice();
    void smartPlanSetReachesTheDevice();
    void elementsBeyondTheRecordsAreIgnored_data();
    void elementsBeyondTheRecordsAreIgnored();
    void recConfigSetReachesTheDevice();
    void recInfoReadsTheDevicesState();
    void recInfoFailures_data();
    void recInfoFailures();
    void soundAlarmOnTheDevice_data();
    void soundAlarmOnTheDevice();

    void deviceFailures_data();
    void deviceFailures();
    void refusedTextsSendNothing_data();
    void refusedTextsSendNothing();
    void setNeedsAGetOnItsOwnConnection_data();
    void setNeedsAGetOnItsOwnConnection();
    void deviceDroppedDuringAGet_data();
    void deviceDroppedDuringAGet();

private:
    // One simulator for the whole run, and nothing resets its devices between tests. A test that
    // compares records therefore takes its own "before" list and does not assume the fixtures'
    // content.
    ParamDevsim m_sim;
};

void tst_RecPlanPages::initTestCase()
{
    // This check comes first because devices() builds the simulator's records from the fixtures;
    // without them the start would fail, or succeed on empty records, for a reason that is hard to
    // see.
    QVERIFY2(!fixtures.isEmpty(), "recplanfixtures.json");
    QVERIFY2(m_sim.start(devices()), qPrintable(m_sim.errorText()));
}

void tst_RecPlanPages::cleanupTestCase()
{
    m_sim.stop();
}

// Both records go through the same checks. Whether the smart fields are in use may change the flag
// and the four smart arrays, and nothing else that is compared.
void tst_RecPlanPages::recPlanReadsItsRecord_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("smartShown");
    QTest::newRow("smart fields in use") << fixtures.bytes("planSmart") << true;
    QTest::newRow("smart fields not in use") << fixtures.bytes("planPlain") << false;
}

void tst_RecPlanPages::recPlanReadsItsRecord()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, smartShown);
    const QJsonObject json = recPlanJson(record);
    QCOMPARE(json.value("SmartScheduleEnable").toInt(), smartShown ? 1 : 0);
    QCOMPARE(json.value("ScheduleMode").toInt(), 1);
    QCOMPARE(json.value("onlySDexit").toInt(), 1);
    QCOMPARE(json.value("PageBit").toInt(), 11);
    // When the smart fields are not in use the arrays are left out altogether, not sent as zeros.
    for (const char *key : {"SmartNormalResolution", "SmartAlarmResolution", "SmartNormalHour", "SmartAlarmHour"})
        QCOMPARE(json.contains(key), smartShown);
    if (smartShown) {
        QCOMPARE(json.value("SmartNormalResolution").toArray()[6].toObject().value("item").toInt(), 16);
        QCOMPARE(json.value("SmartAlarmHour").toArray()[2].toObject().value("item").toInt(), 202);
    }
    QCOMPARE(json.value("SubNormalHour").toArray()[3].toObject().value("item").toInt(), 303);
    // Hours are signed: the record's word has to come back as -400 and not as a number near 2^32.
    QCOMPARE(json.value("SubMotionHour").toArray()[0].toObject().value("item").toInt(), -400);
    // Day masks: the fixture's days are alike; day 1 alone has intelligent
    // recording. The bits 3 to 6 of the slot bytes and the AI bits of the
    // cells read nowhere.
    const auto mask = [&json](const char *kind, int day, const char *lowKey, const char *highKey) {
        const QJsonObject object = json.value(kind).toArray()[day].toObject();
        return qMakePair(qint64(object.value(lowKey).toDouble()), qint64(object.value(highKey).toDouble()));
    };
    // Bit n of the low word is slot n, and bit n of the high word is slot 32 + n. 0x00FFFFFF is
    // thus slots 0 to 23.
    QCOMPARE(mask("Normal", 0, "NormalLo", "NormalHi"), qMakePair(qint64(0x00FFFFFF), qint64(0)));
    // Slots 12 to 31 in the low word and 32 to 47 in the high one, which is one unbroken run from
    // 12 to 47.
    QCOMPARE(mask("Motion", 6, "MotionLo", "MotionHi"), qMakePair(qint64(0xFFFFF000), qint64(0xFFFF)));
    QCOMPARE(mask("Alarm", 2, "AlarmLo", "AlarmHi"), qMakePair(qint64(0x55555555), qint64(0x5555)));
    // Bit 15 of the high word: slot 32 + 15 = 47, the last of the day.
    QCOMPARE(mask("Pir", 4, "PirLo", "PirHi"), qMakePair(qint64(0), qint64(0x8000)));
    QCOMPARE(mask("Intelligent", 0, "IntelligentLo", "IntelligentHi"), qMakePair(qint64(0), qint64(0)));
    QCOMPARE(mask("Intelligent", 1, "IntelligentLo", "IntelligentHi"),
             qMakePair(qint64(0xFFFFFFFF), qint64(0xFFFF)));
    // Seven days are shown although the record has room for eight.
    QCOMPARE(json.value("Normal").toArray().size(), 7);
    // The reduced page reads the same record. It leaves out the intelligent week and the mode, and
    // shows the sound bits that the full page does not read.
    const QJsonObject reduced = objectOf(RecPlanIPC::recordToJson(recordOf<RecPlanRecord>(record), 2));
    QCOMPARE(reduced.value("ch").toInt(), 2);
    QVERIFY(!reduced.contains("Intelligent"));
    QVERIFY(!reduced.contains("ScheduleMode"));
    const QJsonObject sound = reduced.value("Sound").toArray()[5].toObject();
    QCOMPARE(sound.value("SoundLo").toDouble(), 0.0);
    QCOMPARE(sound.value("SoundHi").toDouble(), 65535.0);
}

// "smart" stands for what the connection's read found, which need not agree with the record or the
// element in the row. An empty "asRead" means that no earlier read is handed to writeRecord().
void tst_RecPlanPages::recPlanWritesItsFields_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("smart");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QByteArray>("expected");
    // The record as the page read it, when it differs from the one written.
    QTest::addColumn<QByteArray>("asRead");

    const QByteArray smartRecord = fixtures.bytes("planSmart");
    const QByteArray plainRecord = fixtures.bytes("planPlain");
    const QJsonObject smartRead = recPlanJson(smartRecord);
    const QJsonObject plainRead = recPlanJson(plainRecord);

    QTest::newRow("its own read goes back unchanged") << smartRecord << true << textOf(smartRead) << smartRecord << QByteArray();
    {
        // The bytes that may change: the sub hour of day 6 at 252 + 24, the smart hour of day 2 at
        // 188 + 8, and the resolution of day 0. That last field is one byte, so 0x1FF is stored as
        // 0xFF.
        QJsonObject element = smartRead;
        setItem(&element, "SubMotionHour", 6, 77);
        setItem(&element, "SmartAlarmHour", 2, 9);
        setItem(&element, "SmartNormalResolution", 0, 0x1FF);
        QByteArray expected = smartRecord;
        setLe32(&expected, kSubMotionHour + 24, 77);
        setLe32(&expected, kSmartAlarmHour + 8, 9);
        expected[kSmartNormalResolution] = char(0xFF);
        QTest::newRow("smart mode 1: smart and sub hours written") << smartRecord << true << textOf(element)
                                                                   << expected << QByteArray();
    }
    {
        // In mode 0 the changed hour 9 must not arrive. The mode byte alone differs from the
        // record.
        QJsonObject element = smartRead;
        element["ScheduleMode"] = 0;
        setItem(&element, "SmartAlarmHour", 2, 9);
        QByteArray expected = smartRecord;
        expected[kScheduleMode] = 0;
        QTest::newRow("smart mode 0: smart fields kept") << smartRecord << true << textOf(element) << expected << QByteArray();
    }
    {
        // The smart arrays of another read reach no record while the
        // connection's read had no smart fields in use.
        QJsonObject element = smartRead;
        // The element comes from the other fixture, yet the plain record must stay as it is. That
        // holds because the two fixtures agree in every other field the page writes.
        setItem(&element, "SmartAlarmHour", 2, 9);
        QTest::newRow("smart flag clear: smart arrays ignored") << plainRecord << false << textOf(element)
                                                                << plainRecord << QByteArray();
        QByteArray expected = smartRecord;
        // Just the flag is cleared; the smart arrays in the record keep their old values.
        expected[kSmartEnable] = 0;
        QTest::newRow("smart flag clear: sent as 0") << smartRecord << false << textOf(smartRead) << expected << QByteArray();
    }
    {
        // A record read without smart fields, while another record had
        // them: its smart fields come from the element, missing ones as 0.
        QByteArray expected = plainRecord;
        // The flag follows the "smart" argument and not the element, whose own SmartScheduleEnable
        // is 0 here.
        expected[kSmartEnable] = 1;
        for (int k = 0; k < 7; ++k) {
            expected[kSmartNormalResolution + k] = 0;
            expected[kSmartAlarmResolution + k] = 0;
            setLe32(&expected, kSmartNormalHour + 4 * k, 0);
            setLe32(&expected, kSmartAlarmHour + 4 * k, 0);
        }
        QTest::newRow("smart flag set by another record") << plainRecord << true << textOf(plainRead) << expected << QByteArray();
    }
    {
        QJsonObject element = smartRead;
        // The smart arrays in the element equal those in the record, so the mode byte is the one
        // difference to be seen.
        element.remove("ScheduleMode");
        QByteArray expected = smartRecord;
        expected[kScheduleMode] = 0;
        QTest::newRow("a missing mode writes 0") << smartRecord << true << textOf(element) << expected << QByteArray();
    }
    {
        // High word 65537: slot 32 on, bit 16 (beyond slot 47) dropped.
        QJsonObject element = smartRead;
        // A day that is named is replaced as a whole, so the low word 0 also switches off the
        // slots 0 to 31 that the fixture has on.
        setDay(&element, "Normal", 3, QJsonObject{{"NormalLo", 0}, {"NormalHi", 65537}});
        QByteArray expected = smartRecord;
        for (int s = 0; s < 48; ++s)
            setSlotBit(&expected, 3, s, 0, s == 32);
        QTest::newRow("a high word past slot 47") << smartRecord << true << textOf(element) << expected << QByteArray();
    }
    {
        QJsonObject element = smartRead;
        // 0x100000001 cut to 32 bits is 1, so slot 0 stays on and the other 47 motion slots of day
        // 0 go off.
        setDay(&element, "Motion", 0, QJsonObject{{"MotionLo", qint64(0x100000001LL)}, {"MotionHi", 0}});
        QByteArray expected = smartRecord;
        for (int s = 0; s < 48; ++s)
            setSlotBit(&expected, 0, s, 1, s == 0);
        QTest::newRow("a low word keeps its low 32 bits") << smartRecord << true << textOf(element) << expected << QByteArray();
    }
    {
        QJsonObject element = smartRead;
        // Three ways to leave something out or change it: no PIR week, an empty mask for day 1,
        // and a new mask for day 4, where 4 is bit 2 and so slot 2.
        element.remove("Pir");
        setDay(&element, "Intelligent", 1, QJsonObject{});
        setDay(&element, "Intelligent", 4, QJsonObject{{"IntelligentLo", 4}, {"IntelligentHi", 0}});
        QByteArray expected = smartRecord;
        for (int d = 0; d < 7; ++d) {
            // Slot 47 is the PIR recording the fixture has on each day, so clearing this one bit
            // is all that a missing week changes. The other bits of the byte belong to other kinds
            // and stay.
            setSlotBit(&expected, d, 47, 7, false);
            for (int s = 0; s < 48; ++s)
                setCellBit(&expected, d, s, 0, d == 4 && s == 2);
        }
        QTest::newRow("missing weeks and days clear their bits only")
            << smartRecord << true << textOf(element) << expected << QByteArray();
    }
    {
        // The intelligent schedule page set day 2's slot 0 since this
        // page's read; this page changes day 4 only.
        QByteArray current = smartRecord;
        // `current` is the device's record now and smartRecord is what the page read. Day 2 of the
        // element equals the old read, so the device's newer bit must win; day 4 differs from the
        // read, so the element must win.
        setCellBit(&current, 2, 0, 0, true);
        QJsonObject element = smartRead;
        setDay(&element, "Intelligent", 4, QJsonObject{{"IntelligentLo", 2}, {"IntelligentHi", 0}});
        QByteArray expected = current;
        for (int s = 0; s < 48; ++s)
            setCellBit(&expected, 4, s, 0, s == 1);
        QTest::newRow("intelligent days left as read keep the device's")
            << current << true << textOf(element) << expected << smartRecord;
    }
}

void tst_RecPlanPages::recPlanWritesItsFields()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, smart);
    QFETCH(QString, element);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, asRead);
    RecPlanRecord written = recordOf<RecPlanRecord>(record);
    // Converted in either case, but passed on only when the row has bytes for it.
    const RecPlanRecord read = recordOf<RecPlanRecord>(asRead);
    QVERIFY(RecPlan::writeRecord(parsed(element), smart, asRead.isEmpty() ? nullptr : &read, &written));
    // The whole record is compared, so a stray change to any field, including ones the page does
    // not show, fails the row. Hex makes the position of the difference readable.
    QCOMPARE(bytesOf(written).toHex(), expected.toHex());
}

// The page's two directions have different shapes. A read gives weeks of objects, as in
// Sound[5].SoundLo, while a write takes arrays at the top level, as in SoundLo[5]. An element in
// the read shape therefore names none of the ten arrays, and all days are cleared.
void tst_RecPlanPages::reducedPlanWritesItsShape_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray record = fixtures.bytes("planSmart");
    // Days 0 to 6 of both grids are rewritten whole; day 7 and every other
    // field stay.
    QByteArray cleared = record;
    for (int d = 0; d < 7; ++d) {
        for (int s = 0; s < 48; ++s) {
            // Whole bytes and cells go to 0, not just the bits of the kinds this page knows. The
            // intelligent bit is lost too.
            cleared[kSlotBytes + d * 48 + s] = 0;
            setLe32(&cleared, kSlotCells + 4 * (d * 48 + s), 0);
        }
    }
    const QJsonObject read = objectOf(RecPlanIPC::recordToJson(recordOf<RecPlanRecord>(record), 0));
    QTest::newRow("its own read shape clears the days") << textOf(read) << cleared;

    // Six of the ten arrays are given and the missing four count as 0. Two values run past their
    // range: 0x100000004 keeps its low 32 bits, 4, which is slot 2, and 0x18000 loses bit 16 and
    // keeps bit 15, which is slot 47.
    QJsonObject element{{"NormalLo", dayWords(0, 3)},
                        {"MotionHi", dayWords(2, 1)},
                        {"AlarmLo", dayWords(6, qint64(0x100000004LL))},
                        {"PirHi", dayWords(1, 0x18000)},
                        {"SoundLo", dayWords(5, 1)},
                        {"SoundHi", dayWords(5, 1)}};
    QByteArray expected = cleared;
    setSlotBit(&expected, 0, 0, 0, true);
    setSlotBit(&expected, 0, 1, 0, true);
    setSlotBit(&expected, 2, 32, 1, true);
    setSlotBit(&expected, 6, 2, 2, true);
    setSlotBit(&expected, 1, 47, 7, true);
    // Sound is a bit of the cells, not of the slot bytes. The 1 in the low word is slot 0 and the
    // 1 in the high word is slot 32.
    setCellBit(&expected, 5, 0, 6, true);
    setCellBit(&expected, 5, 32, 6, true);
    QTest::newRow("ten arrays of day words") << textOf(element) << expected;
}

void tst_RecPlanPages::reducedPlanWritesItsShape()
{
    QFETCH(QString, element);
    QFETCH(QByteArray, expected);
    // Reading and writing are two steps: readWeeks() can refuse the element before any record is
    // involved, and writeWeeks() then has nothing left to refuse.
    RecPlanIPC::Weeks weeks;
    QVERIFY(RecPlanIPC::readWeeks(parsed(element), &weeks));
    RecPlanRecord written = recordOf<RecPlanRecord>(fixtures.bytes("planSmart"));
    RecPlanIPC::writeWeeks(weeks, &written);
    QCOMPARE(bytesOf(written).toHex(), expected.toHex());
}

// The two directions are not mirror images. Reading looks at bit 0 of a slot, while writing sets a
// slot to 0x3F or 0. A slot that has other bits but not bit 0 reads as off and is cleared by a
// write.
void tst_RecPlanPages::smartPlanReadsBitZeroAndWritesSixBits()
{
    const QByteArray record = fixtures.bytes("smartPlan");
    const QJsonObject json = objectOf(RecPlanSmart::recordToJson(recordOf<RecPlanSmartRecord>(record), 1, 0));
    QCOMPARE(json.value("ch").toInt(), 1);
    // Slots 8 to 15 and 40 to 47: bit 0; slots 16 to 19 lack it.
    const QJsonObject day = json.value("Smart").toArray()[3].toObject();
    QCOMPARE(qint64(day.value("SmartLo").toDouble()), qint64(0x0000FF00));
    QCOMPARE(qint64(day.value("SmartHi").toDouble()), qint64(0xFF00));

    RecPlanSmartRecord written = recordOf<RecPlanSmartRecord>(record);
    QJsonArray week;
    // One day in place of seven: the days that are missing are cleared. In the high word bit 15 is
    // slot 47, and bit 16 lies past the day and is dropped.
    week.append(QJsonObject{{"SmartLo", 1}, {"SmartHi", 0x10000 | 0x8000}});
    QVERIFY(RecPlanSmart::writeRecord(parsed(textOf(QJsonObject{{"Smart", week}})), 0, &written));
    QByteArray expected = record;
    for (int d = 0; d < 7; ++d) {
        // The loop stops at day 6, so the bytes of day 7 must come through unchanged.
        for (int s = 0; s < 48; ++s)
            expected[kSmartSlots + d * 48 + s] = char(d == 0 && (s == 0 || s == 47) ? 0x3F : 0);
    }
    QCOMPARE(bytesOf(written).toHex(), expected.toHex());
}

// Each row has one value of the wrong JSON kind. The rest of its element is valid or absent, so
// the refusal can be traced to that value.
void tst_RecPlanPages::wrongKindsAreRefused_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("element");
    QTest::newRow("520: an element that is a text") << kRecordPlan << "\"x\"";
    QTest::newRow("520: a mode that is a text") << kRecordPlan << "{\"ScheduleMode\": \"1\"}";
    QTest::newRow("520: hours that are an object") << kRecordPlan << "{\"SubNormalHour\": {}}";
    QTest::newRow("520: a day of hours that is a number") << kRecordPlan << "{\"SubMotionHour\": [5]}";
    QTest::newRow("520: an item that is a text") << kRecordPlan << "{\"SubMotionHour\": [{\"item\": \"5\"}]}";
    // The mode is 1 because the smart arrays are not written in mode 0.
    QTest::newRow("520: a smart item that is an array")
        << kRecordPlan << "{\"ScheduleMode\": 1, \"SmartAlarmHour\": [{\"item\": []}]}";
    QTest::newRow("520: a week that is a text") << kRecordPlan << "{\"Pir\": \"x\"}";
    QTest::newRow("520: a low word that is a text")
        << kRecordPlan << "{\"Intelligent\": [{\"IntelligentLo\": \"1\"}]}";
    QTest::newRow("160825: an element that is an array") << kReducedPlan << "[]";
    QTest::newRow("160825: day words that are an object") << kReducedPlan << "{\"SoundLo\": {}}";
    QTest::newRow("160825: a day word that is a text") << kReducedPlan << "{\"PirHi\": [0, \"1\"]}";
    QTest::newRow("585: an element that is a number") << kSmartPlan << "7";
    QTest::newRow("585: a day that is a number") << kSmartPlan << "{\"Smart\": [1]}";
}

void tst_RecPlanPages::wrongKindsAreRefused()
{
    QFETCH(int, page);
    QFETCH(QString, element);
    const Json::Value value = parsed(element);
    // Starts as true, so the test fails unless the branch taken reports a refusal.
    bool accepted = true;
    if (page == kRecordPlan) {
        RecPlanRecord record = recordOf<RecPlanRecord>(fixtures.bytes("planSmart"));
        accepted = RecPlan::writeRecord(value, true, nullptr, &record);
        // A refused element must leave no trace, not even from members that were valid and came
        // before the wrong one.
        QCOMPARE(bytesOf(record), fixtures.bytes("planSmart"));
    } else if (page == kReducedPlan) {
        // No record to compare here, since readWeeks() fills only the weeks.
        RecPlanIPC::Weeks weeks;
        accepted = RecPlanIPC::readWeeks(value, &weeks);
    } else {
        RecPlanSmartRecord record = recordOf<RecPlanSmartRecord>(fixtures.bytes("smartPlan"));
        accepted = RecPlanSmart::writeRecord(value, 0, &record);
        QCOMPARE(bytesOf(record), fixtures.bytes("smartPlan"));
    }
    QVERIFY(!accepted);
}

// The page joins two records into one element: the device's, with mode, pack time, pre-record time
// and redundancy, and the channel's with the rest.
void tst_RecPlanPages::recConfigReadsItsRecords()
{
    const auto device = recordOf<RecConfigGlobalRecord>(fixtures.bytes("configDevice"));
    const auto channel = recordOf<RecConfigChannelRecord>(fixtures.bytes("configChannel"));
    const QJsonObject json = objectOf(RecConfig::recordToJson(device, channel, 3));
    const QList<QPair<const char *, int>> values{
        {"ch", 3},           {"RecordMode", 1},     {"PackTime", 2},         {"PreRecordTime", 10},
        {"RedundanceRec", 1}, {"ChnCloseOrOpen", 1}, {"RecordStreamMode", 2}, {"PreRecSwitch", 3},
        {"RecordAudioEnable", 4}, {"Num", 8},        {"ResolutionIndex", 5},  {"OffLineRecSwitch", 6},
        {"Audio", 7},        {"EncTypeList", 11},   {"EncTypeVal", 9},       {"pageBit", 12}};
    // The default -1 is no expected value, so a missing member cannot be taken for a match.
    for (const auto &value : values)
        QCOMPARE(json.value(value.first).toInt(-1), value.second);
    // Returned as a double because one bit rate below does not fit in an int.
    const auto item = [&json](const char *key, int entry) {
        return json.value(key).toArray()[entry].toObject().value("item").toDouble();
    };
    QCOMPARE(json.value("BitrateRange").toArray().size(), 8);
    QCOMPARE(item("FrameRateMin", 7), 8.0);
    QCOMPARE(item("FrameRateMax", 0), 25.0);
    QCOMPARE(item("ResolutionWidth", 2), 642.0);
    QCOMPARE(item("ResolutionHight", 5), 365.0);
    // Unsigned: above the signed 32-bit range.
    QCOMPARE(item("BitrateRange", 3), 4000000003.0);
}

void tst_RecPlanPages::recConfigWritesItsFields_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray record = fixtures.bytes("configChannel");
    const QJsonObject read = objectOf(RecConfig::recordToJson(recordOf<RecConfigGlobalRecord>(fixtures.bytes("configDevice")),
                                                              recordOf<RecConfigChannelRecord>(record), 0));
    QTest::newRow("its own read goes back unchanged") << textOf(read) << record;
    {
        // The ranges, "Num", "EncTypeList" and "pageBit" are the device's.
        QJsonObject element = read;
        // None of these four changes may reach the record, so the expected bytes are the untouched
        // fixture.
        element["Num"] = 1;
        element["EncTypeList"] = 1;
        element["pageBit"] = 1;
        element["FrameRateMax"] = QJsonArray{QJsonObject{{"item", 1}}};
        QTest::newRow("read-only members are ignored") << textOf(element) << record;
    }
    {
        QJsonObject element = read;
        // Two rules meet here. A missing ResolutionIndex is written as 0 at byte 109, whereas
        // EncTypeVal and Audio are optional and keep their bytes whether missing or null. 0x102 is
        // cut to one byte, 2.
        element.remove("ResolutionIndex");
        element.remove("EncTypeVal");
        element["Audio"] = QJsonValue::Null;
        element["ChnCloseOrOpen"] = 0x102;
        QByteArray expected = record;
        expected[109] = 0;
        expected[8] = 2;
        QTest::newRow("missing writes 0, optional keeps") << textOf(element) << expected;
    }
    {
        QJsonObject element = read;
        // The counterpart to the row above: an Audio of 0 is written as 0, so a zero must not be
        // treated like null.
        element["EncTypeVal"] = 1;
        element["Audio"] = 0;
        QByteArray expected = record;
        expected[114] = 1;
        expected[112] = 0;
        QTest::newRow("optional members when present") << textOf(element) << expected;
    }
}

void tst_RecPlanPages::recConfigWritesItsFields()
{
    QFETCH(QString, element);
    QFETCH(QByteArray, expected);
    auto record = recordOf<RecConfigChannelRecord>(fixtures.bytes("configChannel"));
    QVERIFY(RecConfig::writeRecord(parsed(element), &record));
    QCOMPARE(bytesOf(record).toHex(), expected.toHex());
}

// The device's settings exist once, but each element carries a copy of them. "curCh" in element 0
// is the index of the element whose copy is written.
void tst_RecPlanPages::recConfigDeviceValuesComeFromCurCh_data()
{
    QTest::addColumn<QString>("elements");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray device = fixtures.bytes("configDevice");
    // The two elements share RecordMode with different values and otherwise name different
    // members, so the bytes show which one was used.
    const QString two = "[{\"curCh\": %1, \"RecordMode\": 3, \"PackTime\": 4},"
                        " {\"RecordMode\": 5, \"PreRecordTime\": 6, \"RedundanceRec\": 7}]";
    // After four bytes that stay the same come RecordMode, PackTime, PreRecordTime and
    // RedundanceRec. Element 1 gives 05 00 06 07; it has no PackTime, which is written as 0 and
    // not taken from element 0.
    QTest::newRow("element 1") << two.arg(1) << true << QByteArray::fromHex("0800000005000607");
    QTest::newRow("element 0") << two.arg(0) << true << QByteArray::fromHex("0800000003040000");
    // 260 - 256 = 4, the low byte.
    QTest::newRow("no curCh: element 0") << QString("[{\"PackTime\": 260}]") << true
                                         << QByteArray::fromHex("0800000000040000");
    // Naming no element would write zeros into the device's settings.
    QTest::newRow("beyond the elements") << two.arg(2) << false << device;
    QTest::newRow("an empty array") << QString("[]") << false << device;
    QTest::newRow("negative") << two.arg(-1) << false << device;
    QTest::newRow("a fraction") << two.arg(0.5) << false << device;
    QTest::newRow("a text") << two.arg("\"1\"") << false << device;
    QTest::newRow("a mode that is a text") << QString("[{\"RecordMode\": \"1\"}]") << false << device;
}

void tst_RecPlanPages::recConfigDeviceValuesComeFromCurCh()
{
    QFETCH(QString, elements);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, expected);
    auto device = recordOf<RecConfigGlobalRecord>(fixtures.bytes("configDevice"));
    QCOMPARE(RecConfig::writeDevice(parsed(elements), &device), accepted);
    // Also checked after a refusal: those rows expect the fixture's bytes.
    QCOMPARE(bytesOf(device).toHex(), expected.toHex());
}

void tst_RecPlanPages::recInfoReadsItsRecords()
{
    const QJsonObject present = objectOf(RecInfo::recordToJson(recordOf<RecInfoRecord>(fixtures.bytes("infoPresent")), 2));
    QCOMPARE(present.value("ch").toInt(), 2);
    QCOMPARE(present.value("ChnNo").toInt(), 2);
    QCOMPARE(present.value("RecStatus").toInt(), 1);
    QCOMPARE(present.value("RecType").toInt(), 2);
    QCOMPARE(present.value("Fps").toInt(), 25);
    // Above the signed 32-bit range, so it has to be read as a double.
    QCOMPARE(present.value("Bitrate").toDouble(), 3000000000.0);
    QCOMPARE(present.value("RecStreamMode").toInt(), 1);
    QCOMPARE(present.value("RecordSwitch").toInt(), 1);
    QCOMPARE(present.value("Resolution").toString(), QString("2560 x 1440"));
    const QJsonObject absent = objectOf(RecInfo::recordToJson(recordOf<RecInfoRecord>(fixtures.bytes("infoAbsent")), 1));
    // The whole object is compared: for a record that is absent, nothing but the channel number
    // may be shown.
    QCOMPARE(absent, QJsonObject({{"ch", 1}}));
}

// In this record all kinds, intelligent recording included, are bits of one slot byte: bit 2 is
// alarm and bit 4 is intelligent. A write has to change single bits and keep the rest.
void tst_RecPlanPages::ftpPlanKeepsWhatItDoesNotOwn()
{
    const QByteArray record = fixtures.bytes("ftpPlan");
    const QJsonObject json = objectOf(FtpPlan::recordToJson(recordOf<FtpPlanRecord>(record), 0, 0));
    QCOMPARE(json.value("PageBit").toInt(), 0x1F);
    const auto mask = [&json](const char *kind, int day) {
        const QJsonObject object = json.value(kind).toArray()[day].toObject();
        return qMakePair(qint64(object.value(QString(kind) + "Lo").toDouble()),
                         qint64(object.value(QString(kind) + "Hi").toDouble()));
    };
    QCOMPARE(mask("Normal", 0), qMakePair(qint64(0xFFFF), qint64(0)));
    QCOMPARE(mask("Motion", 3), qMakePair(qint64(0xAAAAAAAA), qint64(0xAAAA)));
    // Bit 20 of the low word, so slot 20. The expected bytes below rely on it.
    QCOMPARE(mask("Alarm", 5), qMakePair(qint64(0x100000), qint64(0)));
    QCOMPARE(mask("Pir", 1), qMakePair(qint64(0), qint64(0xFF00)));
    QCOMPARE(mask("Intelligent", 5), qMakePair(qint64(0), qint64(0)));
    QCOMPARE(mask("Intelligent", 6), qMakePair(qint64(0xFFFFFFFF), qint64(0xFFFF)));

    // Its own read goes back unchanged; a changed day changes only its bit.
    FtpPlanRecord written = recordOf<FtpPlanRecord>(record);
    QVERIFY(FtpPlan::writeRecord(parsed(textOf(json)), 0, &written));
    QCOMPARE(bytesOf(written).toHex(), record.toHex());
    // The second write goes onto the result of the first, which was just shown to equal the
    // fixture. Three edits are made: a PageBit that must be ignored, one new intelligent slot, and
    // no alarm week.
    QJsonObject element = json;
    element["PageBit"] = 0;
    setDay(&element, "Intelligent", 0, QJsonObject{{"IntelligentLo", 1}, {"IntelligentHi", 0}});
    element.remove("Alarm");
    QVERIFY(FtpPlan::writeRecord(parsed(textOf(element)), 0, &written));
    QByteArray expected = record;
    // Byte 8 is day 0, slot 0, and 0x10 is the intelligent bit.
    expected[8] = char(quint8(expected[8]) | 0x10);
    // The missing week clears the alarm bit on all seven days. The fixture has it on at slot 20
    // only, so one byte a day changes.
    for (int d = 0; d < 7; ++d)
        expected[8 + d * 48 + 20] = char(quint8(expected[8 + d * 48 + 20]) & ~0x04);
    QCOMPARE(bytesOf(written).toHex(), expected.toHex());
    // A refused element leaves the record as the previous write made it.
    QVERIFY(!FtpPlan::writeRecord(parsed("{\"Pir\": [{\"PirLo\": \"1\"}]}"), 0, &written));
    QCOMPARE(bytesOf(written).toHex(), expected.toHex());
}

// The count comes from the device and may be larger than the record's 17 places, so what is shown
// is the smaller of the two.
void tst_RecPlanPages::soundAlarmShowsTheHeldOutputs_data()
{
    QTest::addColumn<int>("alarmOutCount");
    QTest::addColumn<int>("shown");
    QTest::newRow("no alarm outputs") << 0 << 0;
    QTest::newRow("two") << 2 << 2;
    QTest::newRow("seventeen") << 17 << 17;
    // The record has room for 17 whatever the device names.
    QTest::newRow("255") << 255 << 17;
}

void tst_RecPlanPages::soundAlarmShowsTheHeldOutputs()
{
    QFETCH(int, alarmOutCount);
    QFETCH(int, shown);
    const QByteArray record = fixtures.bytes("soundAlarm");
    const QJsonObject json = objectOf(SoundAlarm::recordToJson(recordOf<SoundAlarmRecord>(record), 0, alarmOutCount));
    // With no outputs the member is left out, not sent as an empty array.
    QCOMPARE(json.contains("AlarmOutManager"), shown > 0);
    const QJsonArray outputs = json.value("AlarmOutManager").toArray();
    QCOMPARE(outputs.size(), shown);
    // The fixture numbers its outputs 0xA0 + index, so with two shown the last one is 0xA1.
    if (shown > 0)
        QCOMPARE(outputs.last().toInt(), 0xA0 + shown - 1);
    QCOMPARE(json.value("AudioAlarmSwitch").toInt(), 1);
    QCOMPARE(json.value("BuzzerMooTime").toInt(), 14);
    QCOMPARE(json.value("sendToFTP").toInt(), 15);
    QCOMPARE(json.value("Snapshot").toInt(), 16);
    QCOMPARE(json.value("ShowMessage").toInt(), 17);
    QCOMPARE(json.value("CloudVideoUpload").toInt(), 21);
    // 0x80000008 has its top bit set. Compared as a double, since it would be negative as a signed
    // 32-bit word.
    QCOMPARE(json.value("RecordChannel").toArray()[7].toDouble(), double(0x80000008u));
    const QJsonObject day2 = json.value("Sound").toArray()[2].toObject();
    QCOMPARE(day2.value("SoundLo").toInt(), 0xF);
    QCOMPARE(json.value("Sound").toArray()[0].toObject().value("SoundLo").toInt(), 0);

    // Written back, the counted outputs change and no byte beyond them.
    QJsonObject element = json;
    // Twenty values, more than any row's count and more than the record holds. For the row with
    // two outputs just 1 and 2 may be stored, and the third byte must still be 0xA2.
    QJsonArray changed;
    for (int i = 0; i < 20; ++i)
        changed.append(i + 1);
    element["AlarmOutManager"] = changed;
    SoundAlarmRecord written = recordOf<SoundAlarmRecord>(record);
    QVERIFY(SoundAlarm::writeRecord(parsed(textOf(element)), alarmOutCount, &written));
    const QByteArray after = bytesOf(written);
    for (int i = 0; i < 17; ++i)
        QCOMPARE(int(quint8(after[442 + i])), i < shown ? i + 1 : 0xA0 + i);
    // Byte 459 is 442 + 17, directly behind the last output. It would be the first to be
    // overwritten if the limit of 17 were missed.
    QCOMPARE(int(quint8(after[459])), 19);
}

void tst_RecPlanPages::soundAlarmWritesItsFields_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray record = fixtures.bytes("soundAlarm");
    const QJsonObject read = objectOf(SoundAlarm::recordToJson(recordOf<SoundAlarmRecord>(record), 0, 2));
    // Days 0 to 6 of the schedule are rewritten whole: bit 0 alone.
    QByteArray roundTrip = record;
    for (int d = 0; d < 7; ++d) {
        // The schedule starts at byte 24 with one byte for each slot. Four slots of day 2 are on
        // and are written as 1; other bits a slot had are lost, which is why even an unchanged
        // read alters the record.
        for (int s = 0; s < 48; ++s)
            roundTrip[24 + d * 48 + s] = char(d == 2 && s < 4 ? 1 : 0);
    }
    QTest::newRow("its own read: only the schedule's other bits go") << textOf(read) << roundTrip;
    {
        QJsonObject element = read;
        // The words in turn: 4294967295 is all ones, 4294967296 has its low 32 bits 0, and 1.9
        // loses its fraction. The five entries the array lacks are written as 0.
        element["RecordChannel"] = QJsonArray{4294967295.0, 4294967296.0, 1.9};
        element["sendToFTP"] = QJsonValue::Null;
        element.remove("Snapshot");
        element.remove("FtpVideoLink");
        // 263 is cut to one byte, 7.
        element["AudioAlarmSwitch"] = 256 + 7;
        QByteArray expected = roundTrip;
        setLe32(&expected, 408, 0xFFFFFFFF);
        setLe32(&expected, 412, 0);
        setLe32(&expected, 416, 1);
        for (int i = 3; i < 8; ++i)
            setLe32(&expected, 408 + 4 * i, 0);
        // Of the three members left out or null, only FtpVideoLink writes 0. sendToFTP and
        // Snapshot are optional and keep their bytes.
        expected[459] = 0;
        expected[8] = 7;
        QTest::newRow("words, optional and missing members") << textOf(element) << expected;
    }
}

void tst_RecPlanPages::soundAlarmWritesItsFields()
{
    QFETCH(QString, element);
    QFETCH(QByteArray, expected);
    SoundAlarmRecord written = recordOf<SoundAlarmRecord>(fixtures.bytes("soundAlarm"));
    QVERIFY(SoundAlarm::writeRecord(parsed(element), 2, &written));
    QCOMPARE(bytesOf(written).toHex(), expected.toHex());
}

void tst_RecPlanPages::planAndIntelligentChangesBothSurvive_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("recorder") << "nvr";
    QTest::newRow("camera") << "ipc";
    QTest::newRow("hybrid recorder") << "hvr";
}

// Pages 520 and 522 edit the same record. The test holds an old read of 520 while 522 changes the
// device, and then sends that old read back with an edit of its own. Neither change may undo the
// other.
void tst_RecPlanPages::planAndIntelligentChangesBothSurvive()
{
    QFETCH(QString, device);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kRecordPlan, nullptr, &before));
    // Kept until the set below; reading 520 again in between would make the test pointless,
    // because the element would then contain the other page's change.
    const ParamDevsim::Reply plan = m_sim.get(device, kRecordPlan);
    QCOMPARE(plan.result, 0);

    // The intelligent schedule page changes day 2 in between.
    const ParamDevsim::Reply intelligent = m_sim.get(device, kIntelligent);
    QCOMPARE(intelligent.result, 0);
    QJsonArray intelligentChannels = intelligent.document().array();
    QJsonObject first = intelligentChannels[0].toObject();
    QJsonArray days = first.value("Intelligent").toArray();
    // This page calls its low word IntelligentLow, where page 520 says IntelligentLo.
    days[2] = QJsonObject{{"IntelligentLow", 1}, {"IntelligentHi", 0}};
    first["Intelligent"] = days;
    intelligentChannels[0] = first;
    QCOMPARE(m_sim.set(device, kIntelligent, textOf(intelligentChannels)).result, 0);
    QList<QByteArray> between;
    QVERIFY(m_sim.records(device, kRecordPlan, nullptr, &between));

    // The record plan page, from its read before that change, changes day 5's
    // normal recording.
    QJsonArray channels = plan.document().array();
    // The element still has day 2 of the intelligent week as it was before the other page's set.
    QJsonObject element = channels[0].toObject();
    setDay(&element, "Normal", 5, QJsonObject{{"NormalLo", 0}, {"NormalHi", 0x8000}});
    channels[0] = element;
    QCOMPARE(m_sim.set(device, kRecordPlan, textOf(channels)).result, 0);

    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kRecordPlan, nullptr, &after));
    QCOMPARE(after.size(), before.size());
    // Shows that the other page's change really reached the device; without it the comparison
    // below would prove nothing.
    QVERIFY(between[0] != before[0]);
    // Built on the state between the two sets. If the old intelligent week were written back, day
    // 2 would return to its former state and the comparison would fail.
    QByteArray expected = between[0];
    for (int s = 0; s < 48; ++s)
        setSlotBit(&expected, 5, s, 0, s == 47);
    QCOMPARE(after[0].toHex(), expected.toHex());
    // The set sent all channels, so the others had to be written back without a change.
    for (int i = 1; i < after.size(); ++i)
        QCOMPARE(after[i].toHex(), between[i].toHex());
}

// The smart flag must be kept for each connection. Both reads are done before either set, so a
// flag shared between devices would hold the wrong value for one of them.
void tst_RecPlanPages::smartFieldsFollowTheConnectionsRead()
{
    // The hybrid recorder's records use the smart fields, the recorder's do
    // not: reading the first must not make the second's set write them.
    const ParamDevsim::Reply hybrid = m_sim.get("hvr", kRecordPlan);
    QCOMPARE(hybrid.result, 0);
    const ParamDevsim::Reply recorder = m_sim.get("nvr", kRecordPlan);
    QCOMPARE(recorder.result, 0);
    QList<QByteArray> nvrBefore, hvrBefore;
    QVERIFY(m_sim.records("nvr", kRecordPlan, nullptr, &nvrBefore));
    QVERIFY(m_sim.records("hvr", kRecordPlan, nullptr, &hvrBefore));

    // Both first elements carry the same smart arrays; the recorder's mode
    // is 1 as well.
    QJsonObject hybridFirst = hybrid.document().array()[0].toObject();
    // Day 4 of the smart hours, at 156 + 16 = 172: the one change expected on the hybrid recorder.
    setItem(&hybridFirst, "SmartNormalHour", 4, 55);
    QJsonObject recorderFirst = recorder.document().array()[0].toObject();
    QVERIFY(!recorderFirst.contains("SmartNormalHour"));
    QCOMPARE(recorderFirst.value("ScheduleMode").toInt(), 1);
    // Gives the recorder's element everything that a smart write needs, including mode 1. Only
    // what its own connection read can now keep the arrays out of the record.
    for (const char *key : {"SmartNormalResolution", "SmartAlarmResolution", "SmartNormalHour", "SmartAlarmHour"})
        recorderFirst.insert(key, hybridFirst.value(key));
    QCOMPARE(m_sim.set("nvr", kRecordPlan, textOf(QJsonArray{recorderFirst})).result, 0);
    QCOMPARE(m_sim.set("hvr", kRecordPlan, textOf(QJsonArray{hybridFirst})).result, 0);

    QList<QByteArray> nvrAfter, hvrAfter;
    QVERIFY(m_sim.records("nvr", kRecordPlan, nullptr, &nvrAfter));
    QVERIFY(m_sim.records("hvr", kRecordPlan, nullptr, &hvrAfter));
    // Nothing may change on the recorder, although its element carried a new hour.
    QCOMPARE(nvrAfter[0].toHex(), nvrBefore[0].toHex());
    QCOMPARE(int(quint8(nvrAfter[0][kSmartEnable])), 0);
    QByteArray expected = hvrBefore[0];
    setLe32(&expected, kSmartNormalHour + 16, 55);
    QCOMPARE(hvrAfter[0].toHex(), expected.toHex());
    QCOMPARE(int(quint8(hvrAfter[0][kSmartEnable])), 1);
    // The sets held one element each, so the channels after the first must be as before.
    QCOMPARE(nvrAfter.mid(1), nvrBefore.mid(1));
    QCOMPARE(hvrAfter.mid(1), hvrBefore.mid(1));
}

void tst_RecPlanPages::reducedPlanSetReachesTheDevice_data()
{
    // The same three devices, so the rows are filled by the other test's function.
    planAndIntelligentChangesBothSurvive_data();
}

void tst_RecPlanPages::reducedPlanSetReachesTheDevice()
{
    QFETCH(QString, device);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kRecordPlan, nullptr, &before));
    // The read comes first because a set needs a get on its own connection.
    const ParamDevsim::Reply got = m_sim.get(device, kReducedPlan);
    QCOMPARE(got.result, 0);
    QCOMPARE(got.document().array().size(), before.size());
    // The values 1, 2, 4 and 8 switch on slots 0 to 3 of day 1, a different slot for each kind, so
    // a mix-up of the kinds would show. 0x8000 in the high word is slot 47.
    const QJsonObject element{{"NormalLo", dayWords(1, 1)}, {"MotionLo", dayWords(1, 2)},
                              {"AlarmLo", dayWords(1, 4)},  {"PirLo", dayWords(1, 8)},
                              {"SoundHi", dayWords(3, 0x8000)}};
    QCOMPARE(m_sim.set(device, kReducedPlan, textOf(QJsonArray{element})).result, 0);
    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kRecordPlan, nullptr, &after));
    // Starts from the device's own record and not from the fixture, because earlier tests have
    // changed channel 0.
    QByteArray expected = before[0];
    for (int d = 0; d < 7; ++d) {
        for (int s = 0; s < 48; ++s) {
            expected[kSlotBytes + d * 48 + s] = 0;
            setLe32(&expected, kSlotCells + 4 * (d * 48 + s), 0);
        }
    }
    setSlotBit(&expected, 1, 0, 0, true);
    setSlotBit(&expected, 1, 1, 1, true);
    setSlotBit(&expected, 1, 2, 2, true);
    // PIR is bit 7 of the slot byte, not bit 3, although it comes fourth in the element.
    setSlotBit(&expected, 1, 3, 7, true);
    setCellBit(&expected, 3, 47, 6, true);
    QCOMPARE(after[0].toHex(), expected.toHex());
    // An array with one element leaves the other channels alone.
    QCOMPARE(after.mid(1), before.mid(1));
    // Read back through the page: the sound day and no intelligent schedule.
    const QJsonObject reread = m_sim.get(device, kReducedPlan).document().array()[0].toObject();
    QCOMPARE(reread.value("Sound").toArray()[3].toObject().value("SoundHi").toInt(), 0x8000);
}

void tst_RecPlanPages::smartPlanSetReachesTheDevice()
{
    QList<QByteArray> before;
    QVERIFY(m_sim.records("hvr", kSmartPlan, nullptr, &before));
    const ParamDevsim::Reply got = m_sim.get("hvr", kSmartPlan);
    QCOMPARE(got.result, 0);
    QJsonArray channels = got.document().array();
    QCOMPARE(channels.size(), before.size());
    QJsonObject second = channels[1].toObject();
    setDay(&second, "Smart", 6, QJsonObject{{"SmartLo", 2}, {"SmartHi", 0}});
    channels[1] = second;
    QCOMPARE(m_sim.set("hvr", kSmartPlan, textOf(channels)).result, 0);
    QList<QByteArray> after;
    QVERIFY(m_sim.records("hvr", kSmartPlan, nullptr, &after));
    // Every element written: bit 0 set slots become 0x3F, the rest 0.
    for (int i = 0; i < after.size(); ++i) {
        QByteArray expected = before[i];
        for (int d = 0; d < 7; ++d) {
            for (int s = 0; s < 48; ++s) {
                // Day 6 of channel 1 follows the new mask, where 2 is slot 1. The other slots
                // follow bit 0 of the old record, so one that had other bits but not bit 0 ends up
                // as 0.
                const bool on = (i == 1 && d == 6) ? s == 1 : (quint8(before[i][kSmartSlots + d * 48 + s]) & 1);
                expected[kSmartSlots + d * 48 + s] = char(on ? 0x3F : 0);
            }
        }
        QCOMPARE(after[i].toHex(), expected.toHex());
    }
}

// The extra elements are valid in themselves, so it is their position past the last record that
// has to make the page ignore them.
void tst_RecPlanPages::elementsBeyondTheRecordsAreIgnored_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("extra");
    QTest::newRow("520") << kRecordPlan << "{\"ScheduleMode\": 3}";
    QTest::newRow("585") << kSmartPlan << "{\"Smart\": []}";
}

void tst_RecPlanPages::elementsBeyondTheRecordsAreIgnored()
{
    QFETCH(int, page);
    QFETCH(QString, extra);
    if (page == kSmartPlan) {
        // Written back, the fixture's partial slots become whole: start from
        // slots as this page writes them.
        const ParamDevsim::Reply got = m_sim.get("ipc", kSmartPlan);
        QCOMPARE(m_sim.set("ipc", kSmartPlan, got.text).result, 0);
    }
    pagefailures::elementsBeyondTheRecordsAreIgnored(m_sim, page, 1, 1,
                                                     QJsonDocument::fromJson(extra.toUtf8()).object());
}

// The set touches two records: the device's, taken from the element "curCh" names, and one for
// each channel.
void tst_RecPlanPages::recConfigSetReachesTheDevice()
{
    QByteArray deviceBefore;
    QList<QByteArray> before;
    QVERIFY(m_sim.records("hvr", kRecordSettings, &deviceBefore, &before));
    const ParamDevsim::Reply got = m_sim.get("hvr", kRecordSettings);
    QCOMPARE(got.result, 0);
    QJsonArray channels = got.document().array();
    QCOMPARE(channels.size(), before.size());
    QCOMPARE(channels[0].toObject().value("PreRecordTime").toInt(), int(quint8(deviceBefore[6])));
    QJsonObject first = channels[0].toObject();
    // Only element 0 is asked for "curCh"; the value makes element 2 the source of the device's
    // settings.
    first["curCh"] = 2;
    channels[0] = first;
    QJsonObject third = channels[2].toObject();
    third["PackTime"] = 3;
    third["RecordMode"] = 2;
    third["OffLineRecSwitch"] = 1;
    channels[2] = third;
    QCOMPARE(m_sim.set("hvr", kRecordSettings, textOf(channels)).result, 0);
    QByteArray deviceAfter;
    QList<QByteArray> after;
    QVERIFY(m_sim.records("hvr", kRecordSettings, &deviceAfter, &after));
    QByteArray expectedDevice = deviceBefore;
    // Bytes 4 and 5 are RecordMode and PackTime. Bytes 6 and 7 do not change, because element 2
    // carries the values for them that were just read.
    expectedDevice[4] = 2;
    expectedDevice[5] = 3;
    QCOMPARE(deviceAfter.toHex(), expectedDevice.toHex());
    QByteArray expected = before[2];
    // OffLineRecSwitch belongs to the channel, so it goes to channel 2's record.
    expected[111] = 1;
    QCOMPARE(after[2].toHex(), expected.toHex());
    QCOMPARE(after[0], before[0]);
    QCOMPARE(after[1], before[1]);
}

void tst_RecPlanPages::recInfoReadsTheDevicesState()
{
    for (const QString &device : ParamDevsim::deviceIds()) {
        QList<QByteArray> records;
        QVERIFY(m_sim.records(device, kRecordState, nullptr, &records));
        const ParamDevsim::Reply got = m_sim.get(device, kRecordState);
        QCOMPARE(got.result, 0);
        const QJsonArray channels = got.document().array();
        QCOMPARE(channels.size(), records.size());
        QCOMPARE(channels.last().toObject().value("Resolution").toString(), QString("1920 x 1080"));
        // Channels count from 0, so the last one bears the number of records less one.
        QCOMPARE(channels.last().toObject().value("ChnNo").toInt(), records.size() - 1);
        // Read only: a set is not offered and reaches nothing.
        const int sets = m_sim.setCount(device, kRecordState);
        // The text sent is the page's own read, so the result -1 cannot be due to its content. The
        // counter then shows that no set reached the device.
        QCOMPARE(m_sim.set(device, kRecordState, got.text).result, -1);
        QCOMPARE(m_sim.setCount(device, kRecordState), sets);
    }
}

void tst_RecPlanPages::recInfoFailures_data()
{
    QTest::addColumn<int>("injected");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("result");
    // A failure without a code gives -1, while the device's code 2 is reported as -18.
    QTest::newRow("fails") << 0 << 1000 << -1;
    QTest::newRow("refused") << 2 << 1000 << -18;
    // Its default read is a live read: a refusal stays one.
    QTest::newRow("default read refused") << 2 << 1200 << -18;
}

void tst_RecPlanPages::recInfoFailures()
{
    QFETCH(int, injected);
    QFETCH(int, type);
    QFETCH(int, result);
    QVERIFY(m_sim.failNext("nvr", kRecordState, injected, false));
    QCOMPARE(m_sim.get("nvr", kRecordState, type).result, result);
    // The injected failure is for one request. The second read has to succeed, so a failure must
    // not leave the connection unusable.
    QCOMPARE(m_sim.get("nvr", kRecordState, type).result, 0);
}

void tst_RecPlanPages::soundAlarmOnTheDevice_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("alarmOutputs");
    QTest::newRow("recorder") << "nvr" << 2;
    QTest::newRow("camera") << "ipc" << 1;
    QTest::newRow("hybrid recorder") << "hvr" << 1;
}

// The number of outputs comes from the connected device here, not from an argument as in the tests
// on records.
void tst_RecPlanPages::soundAlarmOnTheDevice()
{
    QFETCH(QString, device);
    QFETCH(int, alarmOutputs);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kSoundAlarm, nullptr, &before));
    const ParamDevsim::Reply got = m_sim.get(device, kSoundAlarm);
    QCOMPARE(got.result, 0);
    QJsonArray channels = got.document().array();
    QCOMPARE(channels.size(), before.size());
    QJsonObject last = channels.last().toObject();
    QCOMPARE(last.value("AlarmOutManager").toArray().size(), alarmOutputs);
    // Three values, more than any of the three devices has outputs, so the surplus must be
    // dropped.
    last["AlarmOutManager"] = QJsonArray{1, 1, 1};
    last["RecordDelayTime"] = 60;
    channels[channels.size() - 1] = last;
    QCOMPARE(m_sim.set(device, kSoundAlarm, textOf(channels)).result, 0);
    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kSoundAlarm, nullptr, &after));
    QByteArray expected = before.last();
    expected[17] = 60;
    for (int i = 0; i < alarmOutputs; ++i)
        expected[442 + i] = 1;
    // A set rewrites the schedule as bit 0 alone. Full equality thus also depends on the
    // simulator's records having no other bits set there.
    QCOMPARE(after.last().toHex(), expected.toHex());
    QCOMPARE(after.mid(0, after.size() - 1), before.mid(0, before.size() - 1));
}

void tst_RecPlanPages::deviceFailures_data()
{
    // Page 702 is not in the list: it has no set, and recInfoFailures() covers its reads.
    pagefailures::addDeviceFailureRows({kRecordPlan, kReducedPlan, kSmartPlan, kRecordSettings, kFtpPlan, kSoundAlarm});
}

void tst_RecPlanPages::deviceFailures()
{
    QFETCH(int, page);
    pagefailures::deviceFailure(m_sim, "hvr", readOf(page));
}

void tst_RecPlanPages::refusedTextsSendNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    pagefailures::addCommonRefusedRows({kRecordPlan, kReducedPlan, kSmartPlan, kRecordSettings, kFtpPlan, kSoundAlarm});
    QTest::newRow("520: a mode that is a text") << kRecordPlan << "[{\"ScheduleMode\": \"x\"}]";
    // The first element is valid and the second is not. Nothing may be sent for the first, so the
    // whole text has to be checked before any set goes out.
    QTest::newRow("520: a later element's week that is a text") << kRecordPlan << "[{}, {\"Normal\": \"x\"}]";
    QTest::newRow("160825: a day word that is a text") << kReducedPlan << "[{\"SoundHi\": [\"x\"]}]";
    QTest::newRow("585: a week that is an object") << kSmartPlan << "[{\"Smart\": {}}]";
    QTest::newRow("519: an empty array") << kRecordSettings << "[]";
    // One element has index 0 only, so 1 names none.
    QTest::newRow("519: curCh past the elements") << kRecordSettings << "[{\"curCh\": 1}]";
    // Without "curCh" element 0 supplies the device's settings and is accepted; the refusal has to
    // come from the second element.
    QTest::newRow("519: a switch that is a text") << kRecordSettings << "[{}, {\"PreRecSwitch\": \"1\"}]";
    QTest::newRow("866: a week that is a text") << kFtpPlan << "[{\"Motion\": \"x\"}]";
    QTest::newRow("866: an element that is a number") << kFtpPlan << "[1]";
    QTest::newRow("861: a channel word that is a text") << kSoundAlarm << "[{\"RecordChannel\": [\"1\"]}]";
    QTest::newRow("861: outputs that are an object") << kSoundAlarm << "[{\"AlarmOutManager\": {}}]";
    QTest::newRow("861: a day that is a number") << kSoundAlarm << "[{\"Sound\": [3]}]";
}

void tst_RecPlanPages::refusedTextsSendNothing()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    pagefailures::refusedTextSendsNothing(m_sim, "nvr", readOf(page), text);
}

void tst_RecPlanPages::setNeedsAGetOnItsOwnConnection_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("520") << kRecordPlan;
    QTest::newRow("160825") << kReducedPlan;
    QTest::newRow("585") << kSmartPlan;
    QTest::newRow("519") << kRecordSettings;
    QTest::newRow("866") << kFtpPlan;
    QTest::newRow("861") << kSoundAlarm;
}

void tst_RecPlanPages::setNeedsAGetOnItsOwnConnection()
{
    QFETCH(int, page);
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, readOf(page));
}

void tst_RecPlanPages::deviceDroppedDuringAGet_data()
{
    // The pages with a set, and below them 702, which can be read only but may lose its device
    // during a get like the others.
    setNeedsAGetOnItsOwnConnection_data();
    QTest::newRow("702") << kRecordState;
}

void tst_RecPlanPages::deviceDroppedDuringAGet()
{
    QFETCH(int, page);
    pagefailures::droppedDuringAGet(m_sim, "hvr", readOf(page));
}

QTEST_GUILESS_MAIN(tst_RecPlanPages)
#include "tst_recplanpages.moc"
