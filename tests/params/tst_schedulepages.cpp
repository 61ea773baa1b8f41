// The weekly schedule pages: alarm schedule (716), snapshot schedule (599)
// and e-mail schedule (578). Records to JSON and back on hand-written record
// fixtures (schedulefixtures.py), then end to end through the request thread
// to simulated devices on 127.0.0.1, checked byte for byte on the device.
#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"

#include "params/alarm/alarmplan.h"
#include "params/record/capturejh.h"
#include "params/record/emailplan.h"

#include <QtTest>

#include <algorithm>

namespace {

const int kAlarmPlan = 716;
const int kCapture = 599;
const int kEmail = 578;
// The slot bytes run day by day, 48 to a day, so slot s of day d sits at 8 + d * 48 + s. They end
// at 8 + 7 * 48 = 344, the offset from which the tests below compare the untouched tail of a
// record.
const int kSlots = 8; // where the slot bytes of a channel record start
// A day is split over two words: the low one holds slots 0 to 31, the high one slots 32 to 47 in
// its low 16 bits. These two values together arm all 48 slots. The low word is unsigned because
// 4294967295 does not fit a signed 32-bit int.
const quint32 kAllLow = 4294967295u;
const int kAllHigh = 65535;

using recordfixtures::bytesOf;
using recordfixtures::parsed;
using recordfixtures::recordOf;
using recordfixtures::textOf;

// Being at namespace scope, this is constructed before any test runs, where no QVERIFY could
// report a problem. initTestCase therefore checks it for emptiness first.
const recordfixtures::File fixtures(QStringLiteral("schedulefixtures.json"));

// The keys are passed in because each schedule names its words differently ("AlarmLo", "PirLo" and
// so on). The values are qint64 so that kAllLow goes into the JSON as a positive number.
QJsonObject day(const char *low, const char *high, qint64 lowValue, qint64 highValue)
{
    return QJsonObject{{low, lowValue}, {high, highValue}};
}

// A week whose day `only` is the given words and every other day empty.
QJsonArray week(const char *low, const char *high, int only, qint64 lowValue, qint64 highValue)
{
    // There are always seven days, in order, since a day is found by its index alone. An `only`
    // outside 0 to 6 would give a week with nothing armed.
    QJsonArray days;
    for (int d = 0; d < 7; ++d)
        days.append(d == only ? day(low, high, lowValue, highValue) : day(low, high, 0, 0));
    return days;
}

// A week with every slot of every day armed: each day carries 4294967295 and 65535.
QJsonArray fullWeek(const char *low, const char *high)
{
    QJsonArray days;
    for (int d = 0; d < 7; ++d)
        days.append(day(low, high, kAllLow, kAllHigh));
    return days;
}

// One record per channel of the device, each the same fixture.
QJsonObject channelPages(int paramId, const QByteArray &record, int channels)
{
    return QJsonObject{{QString::number(paramId), ParamDevsim::sameChannelRecords(record, channels)}};
}

} // namespace

// Qt Test runs the private slots in the order declared here, initTestCase before and
// cleanupTestCase after all of them, and calls a slot once per row of its _data partner. The
// record tests work on local copies of the fixtures. The end-to-end tests share one simulator, so
// a schedule that one of them sets is what the next one finds.
class tst_SchedulePages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    // Records and JSON.
    void alarmPlanReadsOneSlot();
    void dayWords_data();
    void dayWords();
    void wrongKindsLeaveTheRecord_data();
    void wrongKindsLeaveTheRecord();
    void alarmPlanSetRewritesTheWholeSchedule();
    void captureReadsItsFiveSchedules();
    void captureWriteClearsBitsNoScheduleOwns();
    void emailReadsTheEventWeekAndBitFiveTwice();
    void emailWritesBitFiveFromPirAlone();

    // End to end.
    void alarmType3Day2ArmsOnlyItsSlots_data();
    void alarmType3Day2ArmsOnlyItsSlots();
    void emailSetTakesTheEventOfTheFirstElement();
    void elementsBeyondTheRecordsAreIgnored_data();
    void elementsBeyondTheRecordsAreIgnored();
    void defaultGetReadsTheFactorySchedule();
    void deviceFailures_data();
    void deviceFailures();
    void refusedTextsSendNothing_data();
    void refusedTextsSendNothing();
    void setNeedsAGetOnItsOwnConnection_data();
    void setNeedsAGetOnItsOwnConnection();
    void deviceDroppedDuringAGet();

private:
    // Started once in initTestCase and kept until cleanupTestCase, so device state carries over
    // from test to test.
    ParamDevsim m_sim;
};

void tst_SchedulePages::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip all the test functions, so missing fixtures are
    // reported once here instead of as a mismatch in every test.
    QVERIFY2(!fixtures.isEmpty(), "schedulefixtures.json");
    // The alarm schedules start from a byte pattern over the whole week; the
    // recorder's e-mail schedule from two hand-written channel records.
    const QByteArray pattern = fixtures.bytes("alarmPattern");
    // All four channels start from the same record. A test that changes one channel can then tell
    // from the others whether the write reached the wrong one.
    QJsonObject recorderPages = channelPages(kAlarmPlan, pattern, 4);
    recorderPages.insert(QString::number(kEmail),
                         ParamDevsim::pageRecords(fixtures.bytes("emailDevice"),
                                                  {fixtures.bytes("emailPirDay0"), fixtures.bytes("emailEmpty1")}));
    const QMap<QString, QJsonObject> extra{{"nvr", QJsonObject{{"params", recorderPages}}},
                                           {"ipc", QJsonObject{{"params", channelPages(kAlarmPlan, pattern, 1)}}},
                                           {"hvr", QJsonObject{{"params", channelPages(kAlarmPlan, pattern, 4)}}}};
    QVERIFY2(m_sim.start(extra), qPrintable(m_sim.errorText()));
}

void tst_SchedulePages::cleanupTestCase()
{
    m_sim.stop();
}

void tst_SchedulePages::alarmPlanReadsOneSlot()
{
    const auto record = recordOf<AlarmPlanRecord>(fixtures.bytes("alarmType3Day6Slot47"));
    // The 5 is the channel number, which comes back as "ch". It is not taken from the fixture,
    // which has to read the same under any channel.
    const Json::Value json = AlarmPlan::recordToJson(record, 5, 0);
    QCOMPARE(json["ch"].asInt(), 5);
    for (int t = 1; t <= 8; ++t) {
        const Json::Value &days = json["Alarm" + std::to_string(t)];
        QCOMPARE(int(days.size()), 7);
        for (int d = 0; d < 7; ++d) {
            // Slot 47 is bit 47 - 32 = 15 of the high word, and 1 << 15 is 32768. Checking all 8
            // types and 7 days also shows that the one armed bit does not turn up under another
            // type or day.
            const bool armed = t == 3 && d == 6;
            QCOMPARE(days[d]["AlarmLo"].asUInt(), 0u);
            QCOMPARE(days[d]["AlarmHi"].asUInt(), armed ? 32768u : 0u);
        }
    }
}

void tst_SchedulePages::dayWords_data()
{
    QTest::addColumn<QString>("words");
    // The expected slots as one number: bit s stands for slot s, so the low word fills bits 0 to
    // 31 and the high word bits 32 to 47.
    QTest::addColumn<quint64>("mask");
    QTest::newRow("all 48 slots") << "{\"AlarmLo\": 4294967295, \"AlarmHi\": 65535}" << quint64(0xFFFFFFFFFFFFull);
    // 131071 is 0x1FFFF, 17 bits. The topmost would be slot 48, which a day does not have, so
    // 0xFFFF is left.
    QTest::newRow("high bits above slot 47 ignored") << "{\"AlarmLo\": 0, \"AlarmHi\": 131071}" << quint64(0xFFFF00000000ull);
    // 4294967297 is 2^32 + 1, so cutting it to 32 bits leaves 1, slot 0. The excess must not spill
    // over into the high word's slots.
    QTest::newRow("low word keeps its low 32 bits") << "{\"AlarmLo\": 4294967297}" << quint64(1);
    QTest::newRow("negative low word: every low slot") << "{\"AlarmLo\": -1}" << quint64(0xFFFFFFFFull);
    QTest::newRow("negative high word: its low 32 bits") << "{\"AlarmHi\": -1}" << quint64(0xFFFF00000000ull);
    // 3.7 is cut to 3, bits 0 and 1 of the high word, which are slots 32 and 33.
    QTest::newRow("real high word: its whole part") << "{\"AlarmHi\": 3.7}" << quint64(0x300000000ull);
    QTest::newRow("huge high word reads 0") << "{\"AlarmHi\": 1e300}" << quint64(0);
    // 4294967298 is 2^32 + 2. Its low 32 bits are 2, bit 1 of the high word, so slot 33 alone is
    // armed.
    QTest::newRow("high word past 2^32: its low 32 bits") << "{\"AlarmHi\": 4294967298}" << quint64(0x200000000ull);
    QTest::newRow("absent words") << "{}" << quint64(0);
    QTest::newRow("null words") << "{\"AlarmLo\": null, \"AlarmHi\": null}" << quint64(0);
}

void tst_SchedulePages::dayWords()
{
    QFETCH(QString, words);
    QFETCH(quint64, mask);
    // Alarm type 1 on day 4.
    const Json::Value element = parsed(QStringLiteral("{\"Alarm1\": [{}, {}, {}, {}, %1]}").arg(words));
    // Starts zeroed, so any bit found after the write was put there by it.
    AlarmPlanRecord record{};
    QVERIFY(AlarmPlan::writeRecord(element, 0, &record));
    // Day 4 begins at slot byte 4 * 48 = 192. Type 1 is bit 0, and comparing the whole byte with 0
    // or 1 also shows that no other type's bit was set.
    for (int s = 0; s < 48; ++s)
        QCOMPARE(int(record.slotBytes[4 * 48 + s]), int((mask >> s) & 1));
    QCOMPARE(AlarmPlan::recordToJson(record, 0, 0)["Alarm1"][4]["AlarmLo"].asUInt(), quint32(mask & 0xFFFFFFFFu));
}

void tst_SchedulePages::wrongKindsLeaveTheRecord_data()
{
    // The rows put a value of the wrong kind at each depth in turn: the element itself, a week, a
    // day, a word. Absent and null words are not wrong kinds; they read as 0, as the dayWords rows
    // show.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("element");
    QTest::newRow("716: a schedule that is a text") << kAlarmPlan << "{\"Alarm3\": \"x\"}";
    QTest::newRow("716: an object where the week is read") << kAlarmPlan << "{\"Alarm3\": {\"AlarmLo\": 1}}";
    QTest::newRow("716: a day that is a number") << kAlarmPlan << "{\"Alarm1\": [7]}";
    QTest::newRow("716: a low word that is a text") << kAlarmPlan << "{\"Alarm8\": [{\"AlarmLo\": \"x\"}]}";
    // The bad word is in day 1, after a day 0 that is fine. The refusal has to cover the whole
    // record, so nothing of day 0 may be written either.
    QTest::newRow("716: a high word that is an array") << kAlarmPlan << "{\"Alarm2\": [{}, {\"AlarmHi\": [1]}]}";
    QTest::newRow("716: the element a number") << kAlarmPlan << "3";
    QTest::newRow("599: a day that is a text") << kCapture << "{\"Pir\": [\"x\"]}";
    QTest::newRow("599: a high word that is an object") << kCapture << "{\"Normal\": [{\"NormalHi\": {}}]}";
    QTest::newRow("578: an object where the week is read") << kEmail << "{\"Motion\": {}}";
    QTest::newRow("578: the event week a text") << kEmail << "{\"Event\": \"x\"}";
}

void tst_SchedulePages::wrongKindsLeaveTheRecord()
{
    QFETCH(int, page);
    QFETCH(QString, element);
    const Json::Value value = parsed(element);
    if (page == kAlarmPlan) {
        auto record = recordOf<AlarmPlanRecord>(fixtures.bytes("alarmPattern"));
        // A refused write returns false and leaves the record as it was, byte for byte. A caller
        // can thus give up without restoring anything.
        QVERIFY(!AlarmPlan::writeRecord(value, 0, &record));
        QCOMPARE(bytesOf(record), fixtures.bytes("alarmPattern"));
    } else if (page == kCapture) {
        auto record = recordOf<CaptureJhRecord>(fixtures.bytes("captureAllBits"));
        QVERIFY(!CaptureJh::writeRecord(value, 0, &record));
        QCOMPARE(bytesOf(record), fixtures.bytes("captureAllBits"));
    } else {
        // The device-wide event week, or the channel's schedules.
        auto record = recordOf<EmailPlanRecord>(fixtures.bytes("emailPirDay0"));
        auto device = recordOf<EmailPlanDeviceRecord>(fixtures.bytes("emailDevice"));
        // Picks the function by the key: "Event" belongs to the device record, the other schedules
        // to the channel record. JsonCpp's isMember accepts only an object or null, so a 578 row
        // has to bring an object as its element; the row with a bare number is a 716 one.
        if (value.isMember("Event"))
            QVERIFY(!EmailPlan::writeEvent(value, &device));
        else
            QVERIFY(!EmailPlan::writeRecord(value, &record));
        QCOMPARE(bytesOf(record), fixtures.bytes("emailPirDay0"));
        QCOMPARE(bytesOf(device), fixtures.bytes("emailDevice"));
    }
}

void tst_SchedulePages::alarmPlanSetRewritesTheWholeSchedule()
{
    // Every type armed everywhere; the element names only types 1 and 3.
    auto record = recordOf<AlarmPlanRecord>(fixtures.bytes("alarmAllArmed"));
    // The element goes from Qt's JSON to text and is parsed again as a JsonCpp value, the type
    // writeRecord takes. The low word 1 on day 2 arms slot 0 only.
    const QJsonObject element{{"Alarm1", fullWeek("AlarmLo", "AlarmHi")},
                              {"Alarm3", week("AlarmLo", "AlarmHi", 2, 1, 0)}};
    QVERIFY(AlarmPlan::writeRecord(parsed(textOf(element)), 0, &record));
    for (int d = 0; d < 7; ++d) {
        for (int s = 0; s < 48; ++s) {
            // Type 1 is bit 0x01 and type 3 is bit 0x04. Day 2 slot 0 ends as 0x05 and every other
            // slot as 0x01: the bits of the types the element leaves out are cleared, not kept
            // from the fully armed record.
            const int expected = 0x01 | (d == 2 && s == 0 ? 0x04 : 0);
            QCOMPARE(int(record.slotBytes[d * 48 + s]), expected);
        }
    }
    // What lies outside the slot bytes is kept.
    const QByteArray bytes = bytesOf(record);
    const QByteArray original = fixtures.bytes("alarmAllArmed");
    QCOMPARE(bytes.left(kSlots), original.left(kSlots));
    QCOMPARE(bytes.mid(344), original.mid(344));
}

void tst_SchedulePages::captureReadsItsFiveSchedules()
{
    const auto record = recordOf<CaptureJhRecord>(fixtures.bytes("captureAllBits"));
    const Json::Value json = CaptureJh::recordToJson(record, 0, 0);
    std::vector<std::string> keys = json.getMemberNames();
    // Sorted so that the comparison does not hang on the order in which the names are returned.
    // Upper case sorts before lower case, which puts "ch" last.
    std::sort(keys.begin(), keys.end());
    QCOMPARE(keys, (std::vector<std::string>{"Alarm", "Intelligent", "Motion", "Normal", "PageBit", "Pir", "ch"}));
    // 0x8f is bits 0 to 3 and bit 7: five bits.
    QCOMPARE(json["PageBit"].asInt(), 0x8f);
    QCOMPARE(json["Pir"][6]["PirLo"].asUInt(), kAllLow);
    QCOMPARE(json["Intelligent"][0]["IntelligentHi"].asUInt(), quint32(kAllHigh));
}

void tst_SchedulePages::captureWriteClearsBitsNoScheduleOwns()
{
    // Bits 4 to 6 set in the fixture carry nothing; "Pir" absent clears bit 7.
    auto record = recordOf<CaptureJhRecord>(fixtures.bytes("captureAllBits"));
    const QJsonObject element{{"Normal", fullWeek("NormalLo", "NormalHi")}, {"PageBit", 0}};
    QVERIFY(CaptureJh::writeRecord(parsed(textOf(element)), 0, &record));
    // Only "Normal" is given, and it owns bit 0, so each slot byte drops to exactly 0x01. A write
    // that merged into the old byte would leave other bits standing.
    for (int i = 0; i < 7 * 48; ++i)
        QCOMPARE(int(record.slotBytes[i]), 0x01);
    // The element's "PageBit" of 0 has no effect on the record: the field is reported on reading
    // but not settable through the JSON.
    QCOMPARE(int(record.PageBit), 0x8f);
    QCOMPARE(bytesOf(record).mid(344), fixtures.bytes("captureAllBits").mid(344));
}

void tst_SchedulePages::emailReadsTheEventWeekAndBitFiveTwice()
{
    const auto device = recordOf<EmailPlanDeviceRecord>(fixtures.bytes("emailDevice"));
    // One device record goes with both channel records, because the event week is held once for
    // the whole device and repeated in each channel's JSON.
    const Json::Value first = EmailPlan::recordToJson(device, recordOf<EmailPlanRecord>(fixtures.bytes("emailPirDay0")), 0);
    const Json::Value second = EmailPlan::recordToJson(device, recordOf<EmailPlanRecord>(fixtures.bytes("emailEmpty1")), 1);
    // Slots 0 and 47 of day 1.
    QCOMPARE(first["Event"][1]["EventLo"].asUInt(), 1u);
    QCOMPARE(first["Event"][1]["EventHi"].asUInt(), 32768u);
    // The two channel records differ, yet the event weeks must be equal, which shows that "Event"
    // comes from the device record.
    QVERIFY(first["Event"] == second["Event"]);
    QCOMPARE(first["Pir"][0]["PirLo"].asUInt(), kAllLow);
    // Bit 5 of a slot byte (0x20) is read out under two names, "Pir" and "BRAND_232Alarm2", so
    // both show day 0 fully armed.
    QCOMPARE(first["BRAND_232Alarm2"][0]["AlarmLo"].asUInt(), kAllLow);
    QCOMPARE(first["BRAND_232Alarm2"][0]["AlarmHi"].asUInt(), quint32(kAllHigh));
    QCOMPARE(first["Motion"][3]["MotionLo"].asUInt(), 1u << 10);
    QCOMPARE(first["BRAND_232Event"][0]["EventLo"].asUInt(), 0u);
}

void tst_SchedulePages::emailWritesBitFiveFromPirAlone()
{
    auto record = recordOf<EmailPlanRecord>(fixtures.bytes("emailPirDay0"));
    const QJsonObject onlyKind2{{"BRAND_232Alarm2", fullWeek("AlarmLo", "AlarmHi")}};
    // The write succeeds although the element holds only the name that cannot be written.
    // "BRAND_232Alarm2" is passed over without an error, and since "Pir" is absent, the day 0 bits
    // the fixture had are cleared as well.
    QVERIFY(EmailPlan::writeRecord(parsed(textOf(onlyKind2)), &record));
    for (int i = 0; i < 7 * 48; ++i)
        QCOMPARE(int(record.slotBytes[i]), 0);
    // The low word 2 is bit 1, so both schedules arm slot 1 of day 0. "Pir" gives 0x20 and
    // "BRAND_232Alarm3" gives 0x40, which share one byte without disturbing each other.
    const QJsonObject pir{{"Pir", week("PirLo", "PirHi", 0, 2, 0)}, {"BRAND_232Alarm3", week("AlarmLo", "AlarmHi", 0, 2, 0)}};
    QVERIFY(EmailPlan::writeRecord(parsed(textOf(pir)), &record));
    QCOMPARE(int(record.slotBytes[1]), 0x20 | 0x40);
    QCOMPARE(int(record.slotBytes[0]), 0);
}

void tst_SchedulePages::alarmType3Day2ArmsOnlyItsSlots_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("recorder") << "nvr";
    QTest::newRow("camera") << "ipc";
    QTest::newRow("hybrid recorder") << "hvr";
}

void tst_SchedulePages::alarmType3Day2ArmsOnlyItsSlots()
{
    QFETCH(QString, device);
    QList<QByteArray> before;
    // The raw records held by the device are taken first, as the reference for the byte comparison
    // after the set.
    QVERIFY(m_sim.records(device, kAlarmPlan, nullptr, &before));
    const ParamDevsim::Reply got = m_sim.get(device, kAlarmPlan);
    QCOMPARE(got.result, 0);
    QJsonArray channels = got.document().array();
    QCOMPARE(channels.size(), before.size());
    // The last channel: "Alarm3" day 2 all day, the rest as read.
    QJsonObject last = channels.last().toObject();
    QJsonArray type3 = last.value("Alarm3").toArray();
    type3[2] = day("AlarmLo", "AlarmHi", kAllLow, kAllHigh);
    last.insert("Alarm3", type3);
    // Qt's JSON containers are values, so `last` and `type3` are copies. The changed week has to
    // be put back into its element and the element into the array, or the set would send the
    // schedule as it was read.
    channels[channels.size() - 1] = last;
    // The count must rise by exactly one: all channels travel in a single set, not one per
    // channel.
    const int sets = m_sim.setCount(device, kAlarmPlan);
    QCOMPARE(m_sim.set(device, kAlarmPlan, textOf(channels)).result, 0);
    QCOMPARE(m_sim.setCount(device, kAlarmPlan), sets + 1);

    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kAlarmPlan, nullptr, &after));
    QCOMPARE(after.size(), before.size());
    // Only 48 bytes may change, those at 8 + 2 * 48 = 104 up to 151. The bit is ORed in because
    // the other types armed in the same slots have to survive. Full hex strings are compared so
    // that a mismatch shows where it lies.
    QByteArray expected = before.last();
    for (int s = 0; s < 48; ++s)
        expected[kSlots + 2 * 48 + s] = char(quint8(expected[kSlots + 2 * 48 + s]) | 0x04);
    QCOMPARE(after.last().toHex(), expected.toHex());
    // Channels before the last were sent back as read and must come out identical. The camera has
    // a single record, so this loop does not run for it.
    for (int i = 0; i + 1 < after.size(); ++i)
        QCOMPARE(after[i].toHex(), before[i].toHex());
    // Put back for the next device's rows and later cases.
    QCOMPARE(m_sim.set(device, kAlarmPlan, got.text).result, 0);
}

void tst_SchedulePages::emailSetTakesTheEventOfTheFirstElement()
{
    const ParamDevsim::Reply got = m_sim.get("nvr", kEmail);
    QCOMPARE(got.result, 0);
    QJsonArray channels = got.document().array();
    QCOMPARE(channels.size(), 2);
    QJsonObject first = channels[0].toObject();
    QJsonObject second = channels[1].toObject();
    // 0x3 arms slots 0 and 1 of day 0. The second element brings a fully armed week instead, so
    // the result tells which of the two was used.
    first.insert("Event", week("EventLo", "EventHi", 0, 0x3, 0));
    second.insert("Event", fullWeek("EventLo", "EventHi"));
    second.insert("BRAND_232Alarm2", fullWeek("AlarmLo", "AlarmHi"));
    channels[0] = first;
    channels[1] = second;
    QCOMPARE(m_sim.set("nvr", kEmail, textOf(channels)).result, 0);

    QByteArray device;
    QList<QByteArray> records;
    QVERIFY(m_sim.records("nvr", kEmail, &device, &records));
    QByteArray expectedDevice = fixtures.bytes("emailDevice");
    // In the device record the slot bytes start at offset 4, not at 8 as in a channel record. The
    // old event week is blanked first because the set replaces it whole; then slots 0 and 1 are
    // bytes 4 and 5.
    expectedDevice.replace(4, 7 * 48, QByteArray(7 * 48, '\0'));
    expectedDevice[4] = 1;
    expectedDevice[5] = 1;
    QCOMPARE(device.toHex(), expectedDevice.toHex());
    // Channel records as read: the read-only kind changed nothing.
    QCOMPARE(records[0].toHex(), fixtures.bytes("emailPirDay0").toHex());
    QCOMPARE(records[1].toHex(), fixtures.bytes("emailEmpty1").toHex());
}

void tst_SchedulePages::elementsBeyondTheRecordsAreIgnored_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("716") << kAlarmPlan;
    QTest::newRow("599") << kCapture;
    QTest::newRow("578") << kEmail;
}

void tst_SchedulePages::elementsBeyondTheRecordsAreIgnored()
{
    // The camera holds one record per page; the text brings three.
    QFETCH(int, page);
    // One element serves all three pages, whose schedules have different names: 716 reads
    // "Alarm1", 599 reads "Normal" and "Motion", and 578 reads "Motion".
    const QJsonObject armed{{"Alarm1", fullWeek("AlarmLo", "AlarmHi")}, {"Normal", fullWeek("NormalLo", "NormalHi")},
                            {"Motion", fullWeek("MotionLo", "MotionHi")}};
    pagefailures::elementsBeyondTheRecordsAreIgnored(m_sim, page, 1, 1, armed);
}

void tst_SchedulePages::defaultGetReadsTheFactorySchedule()
{
    // The configuration's records are the recorder's factory state.
    const ParamDevsim::Reply current = m_sim.get("nvr", kAlarmPlan);
    QCOMPARE(current.result, 0);
    // An array with one empty object: channel 0 names no alarm type, so its whole schedule is
    // cleared.
    QJsonArray cleared;
    cleared.append(QJsonObject());
    QCOMPARE(m_sim.set("nvr", kAlarmPlan, textOf(cleared)).result, 0);
    QList<QByteArray> records;
    QVERIFY(m_sim.records("nvr", kAlarmPlan, nullptr, &records));
    QCOMPARE(records[0].mid(kSlots, 7 * 48), QByteArray(7 * 48, '\0'));

    const ParamDevsim::Reply factory = m_sim.get("nvr", kAlarmPlan, 1200);
    QCOMPARE(factory.result, 0);
    // Channel 0 is zeroed on the device by now, so a match with the earlier read shows that this
    // get returned the factory records and not the live ones. It relies on the recorder still
    // having its starting schedule when the test begins, which is why the earlier alarm test puts
    // back what it changed.
    QCOMPARE(factory.document(), current.document());
    // Written back, the factory read restores the schedule.
    QCOMPARE(m_sim.set("nvr", kAlarmPlan, factory.text).result, 0);
    QVERIFY(m_sim.records("nvr", kAlarmPlan, nullptr, &records));
    QCOMPARE(records[0].toHex(), fixtures.bytes("alarmPattern").toHex());
}

void tst_SchedulePages::deviceFailures_data()
{
    // No columns are declared here, unlike in the other _data functions, so they have to come from
    // the helper along with the rows.
    pagefailures::addDeviceFailureRows({kAlarmPlan, kCapture, kEmail});
}

void tst_SchedulePages::deviceFailures()
{
    pagefailures::deviceFailure(m_sim, "hvr");
}

void tst_SchedulePages::refusedTextsSendNothing_data()
{
    // The columns must exist before the first row, including the rows the helper adds, and each
    // row has to fill them in this order: page, then text.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    pagefailures::addCommonRefusedRows({kAlarmPlan, kCapture, kEmail});
    for (int page : {kAlarmPlan, kCapture, kEmail}) {
        const QByteArray id = QByteArray::number(page);
        // The bad value stands under two keys because the pages name their schedules differently:
        // 716 reads "Alarm3", 599 reads "Alarm". The page number in the row's name keeps the names
        // distinct.
        QTest::newRow((id + ": a schedule that is a text").constData()) << page << "[{\"Alarm3\": \"x\", \"Alarm\": \"x\"}]";
        QTest::newRow((id + ": an object where the week is read").constData()) << page << "[{\"Alarm3\": {}, \"Alarm\": {}}]";
    }
}

void tst_SchedulePages::refusedTextsSendNothing()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    pagefailures::refusedTextSendsNothing(m_sim, "nvr", page, text);
}

void tst_SchedulePages::setNeedsAGetOnItsOwnConnection_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("716") << kAlarmPlan;
    QTest::newRow("599") << kCapture;
    QTest::newRow("578") << kEmail;
}

void tst_SchedulePages::setNeedsAGetOnItsOwnConnection()
{
    QFETCH(int, page);
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, page);
}

void tst_SchedulePages::deviceDroppedDuringAGet()
{
    pagefailures::droppedDuringAGet(m_sim, "hvr", kAlarmPlan);
}

// Supplies main() with a QCoreApplication, so the test needs no display. The .moc include below it
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_SchedulePages)
#include "tst_schedulepages.moc"
