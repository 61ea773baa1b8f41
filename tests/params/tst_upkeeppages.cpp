// The upkeep pages: automatic upgrade (556), restore of defaults (521), report
// servers (810) and the device log search (160608). Records to JSON and back
// on hand-written record fixtures (upkeepfixtures.py), then end to end
// through the request thread to simulated devices on 127.0.0.1, checked byte
// for byte on the device.
#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"

#include "params/paramjson.h"
#include "params/platform/brand068report.h"
#include "params/system/autoupgrade.h"
#include "params/system/defaultparam.h"

#include <QDate>
#include <QtTest>

#include <cstring>

namespace {

// These five values are passed as plain ints to the simulator helpers and also serve as the page
// column of the data rows, where wrongKindsLeaveTheRecord branches on them to pick the record
// type.
const int kAutoUpgrade = 556;
const int kRestore = 521;
const int kReport = 810;
const int kLog = 160608;
// Third argument of m_sim.get for the log search, the one read here that carries a further
// argument, the query text. The record pages are read without it, or with 1000 or 1200.
const int kQueryWithArg = 900;

using recordfixtures::bytesOf;
using recordfixtures::parsed;
using recordfixtures::recordOf;
using recordfixtures::textOf;

// Built before main, where no QVERIFY can report a failure. That is why initTestCase checks
// isEmpty() before anything else.
const recordfixtures::File fixtures(QStringLiteral("upkeepfixtures.json"));

// Used both for the rows appended to the log and for the times expected back, so the two sides
// can't drift apart. Every part has a fixed width with the largest unit first, so comparing two
// such texts as strings compares their times; the week search relies on this.
QString timeText(const QDate &day, const QTime &time)
{
    return QDateTime(day, time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The log search's argument: from `first` 00:00:00 to `last` 23:59:59.
QString logQuery(const QDate &first, const QDate &last, int mainType, int subType = 255)
{
    // Both ends are included, so the same date for `first` and `last` covers one whole day. The
    // value 255 stands for no filter in either type field: a search with main type 255 returns
    // rows of every main type, and the default sub type leaves the main type alone to decide.
    return textOf(QJsonObject{{"year1", first.year()}, {"month1", first.month()}, {"day1", first.day()},
                              {"hour1", 0}, {"minute1", 0}, {"second1", 0},
                              {"year2", last.year()}, {"month2", last.month()}, {"day2", last.day()},
                              {"hour2", 23}, {"minute2", 59}, {"second2", 59},
                              {"MainType", mainType}, {"SubType", subType}});
}

// The device's firmware is longer than the record's 36-byte field.
const char kHybridFirmware[] = "V5.0.0.1_hybrid_recorder_build_20261217";

} // namespace

// All cases share one running simulator, so a set made in one case is seen by the next. Qt Test
// runs the private slots in the order declared here, and several cases expect the factory state at
// their start. A case that changes a record must therefore put it back, or be followed by one that
// does, before somebody compares with the factory bytes again.
class tst_UpkeepPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    // Records and JSON.
    void autoUpgradeReadsTextsWithinTheirFields();
    void autoUpgradeWritesOnlyItsSwitches();
    void reportReadsItsRecord();
    void reportWrites_data();
    void reportWrites();
    void restoreRecord_data();
    void restoreRecord();
    void wrongKindsLeaveTheRecord_data();
    void wrongKindsLeaveTheRecord();

    // End to end.
    void autoUpgradeSetChangesOnlyItsSwitches_data();
    void autoUpgradeSetChangesOnlyItsSwitches();
    void autoUpgradeDefaultGetReadsTheFactoryRecord();
    void reportAddressesStayWithinTheirField();
    void restoreNetworkReturnsNetworkPagesToFactory_data();
    void restoreNetworkReturnsNetworkPagesToFactory();
    void restoreFailures_data();
    void restoreFailures();
    void logDayOfRecordEntries_data();
    void logDayOfRecordEntries();
    void logAllTypesOfADayAndOfTheWeek();
    void logSubType();
    void logDayWithoutEntriesAnswersSuc();
    void logFailures_data();
    void logFailures();
    void deviceFailures_data();
    void deviceFailures();
    void refusedTextsSendNothing_data();
    void refusedTextsSendNothing();
    void setNeedsAGetOnItsOwnConnection_data();
    void setNeedsAGetOnItsOwnConnection();
    void deviceDroppedDuringAGet();

private:
    // Lives from initTestCase to cleanupTestCase. records() gives the bytes held by the simulated
    // device, a check that does not pass through the JSON under test; get() and set() take the way
    // a page takes.
    ParamDevsim m_sim;
    // Each device's records of 556 and 810 before any set.
    QMap<QString, QByteArray> m_factoryUpgrade;
    QMap<QString, QByteArray> m_factoryReport;
    // The day devsim's log took as today when it started (its factory rows
    // are the week up to it), whatever the clock says later.
    QDate m_today;
};

// The factory copies are taken here because no set has run yet; taken later they could hold a
// changed record, and the restore cases would compare with the wrong bytes.
void tst_UpkeepPages::initTestCase()
{
    QVERIFY2(!fixtures.isEmpty(), "upkeepfixtures.json");
    m_today = QDate::currentDate();
    // Model and firmware come back later as DeviceType and SoftwareVer of page 556. The camera
    // gets no entry here, and its two texts are expected to read empty.
    const QMap<QString, QJsonObject> extra{
        {"nvr", QJsonObject{{"model", "ZR-4"}, {"firmware", "V4.1.0"}}},
        {"hvr", QJsonObject{{"model", "ZH-4"}, {"firmware", kHybridFirmware}}}};
    QVERIFY2(m_sim.start(extra), qPrintable(m_sim.errorText()));
    for (const QString &device : ParamDevsim::deviceIds()) {
        QByteArray record;
        QVERIFY(m_sim.records(device, kAutoUpgrade, &record, nullptr));
        m_factoryUpgrade.insert(device, record);
        QVERIFY(m_sim.records(device, kReport, &record, nullptr));
        m_factoryReport.insert(device, record);
        // Today's log gains a recording of 15:00 and a configuration row of
        // sub type 7 at 16:00, beside the factory rows.
        const QJsonArray rows{
            QJsonObject{{"main_type", 4}, {"sub_type", 2}, {"time", timeText(m_today, QTime(15, 0))}, {"channel", 1},
                        {"user", "operator"}, {"ip", "192.0.2.7"}, {"seconds", 600}},
            QJsonObject{{"main_type", 1}, {"sub_type", 7}, {"time", timeText(m_today, QTime(16, 0))},
                        {"user", "installer"}}};
        const QJsonObject reply = m_sim.devsim().control({{"cmd", "log"}, {"device", device}, {"append", rows}});
        QVERIFY2(reply.value("ok").toBool(), qPrintable(textOf(reply)));
        // Seven days of six factory rows each, and the two rows just appended: 7 * 6 + 2 = 44. The
        // week search expects the same number, so a further appended row means changing both
        // places, as well as the list of today's rows.
        QCOMPARE(reply.value("rows").toInt(), 7 * 6 + 2);
    }
}

void tst_UpkeepPages::cleanupTestCase()
{
    m_sim.stop();
}

// The fixture's device type fills all 36 bytes, leaving no room for a terminating NUL. A reader
// that looked for the NUL instead of stopping at the field size would return the version text
// along with it.
void tst_UpkeepPages::autoUpgradeReadsTextsWithinTheirFields()
{
    const Json::Value json = AutoUpgrade::recordToJson(recordOf<AutoUpgradeRecord>(fixtures.bytes("autoUpgradeFull")));
    QCOMPARE(json["AutoUpgradeEnable"].asInt(), 1);
    QCOMPARE(json["AutoUpgradePrompt"].asInt(), 0);
    // The full device type ends at its field, not in the version behind it.
    QCOMPARE(QString::fromStdString(json["DeviceType"].asString()), QString(36, 'T'));
    QCOMPARE(QString::fromStdString(json["SoftwareVer"].asString()), QStringLiteral("V2.4.1_build7"));
    // Exactly these four keys: any further record field that reaches the page makes this fail.
    QCOMPARE(int(json.size()), 4);
}

// The JSON carries all four keys, as a page sends back what it has read, but the record may take
// only the two switches from it.
void tst_UpkeepPages::autoUpgradeWritesOnlyItsSwitches()
{
    auto record = recordOf<AutoUpgradeRecord>(fixtures.bytes("autoUpgradeFull"));
    // 256 does not fit the one-byte switch. It is accepted and cut to its low 8 bits, 256 - 256 =
    // 0, so the switch ends up off although the number sent is not zero.
    const QJsonObject text{{"AutoUpgradeEnable", 256 + 0}, {"AutoUpgradePrompt", 1}, {"DeviceType", "other"},
                           {"SoftwareVer", "V9"}};
    QVERIFY(AutoUpgrade::writeRecord(parsed(textOf(text)), &record));
    // The expected bytes are the fixture with just two bytes patched, so a change anywhere else in
    // the record, the two texts included, shows up in the comparison. The switches sit at offsets
    // 4 and 5, right behind the first four bytes.
    QByteArray expected = fixtures.bytes("autoUpgradeFull");
    expected[4] = 0; // low 8 bits of 256
    expected[5] = 1;
    QCOMPARE(bytesOf(record).toHex(), expected.toHex());
}

void tst_UpkeepPages::reportReadsItsRecord()
{
    const Json::Value json = Brand068Report::recordToJson(recordOf<Brand068ReportRecord>(fixtures.bytes("reportFull")));
    // 64 characters fill the first address field completely, from offset 4 up to the second
    // address at 68. The text must end there without a NUL to stop it.
    QCOMPARE(QString::fromStdString(json["ReportIpAddr1"].asString()), QString(64, 'r'));
    QCOMPARE(QString::fromStdString(json["ReportIpAddr2"].asString()), QStringLiteral("192.0.2.10"));
    QCOMPARE(json["Port1"].asUInt(), 9000u);
    // All 32 bits set must come out as 4294967295; a signed conversion on the way would turn the
    // port into -1.
    QCOMPARE(json["Port2"].asUInt(), 4294967295u);
    QCOMPARE(json["ReportTypeMask"].asUInt(), 0x15u);
    QCOMPARE(json["ReportType"].asUInt(), 2u);
    QCOMPARE(json["ReportPeriod"].asInt(), 30);
    // The switch is a signed byte, so 0xff reads as -1. A page that writes 255 stores the same
    // byte and therefore reads -1 back.
    QCOMPARE(json["EnableReport"].asInt(), -1);
}

void tst_UpkeepPages::reportWrites_data()
{
    QTest::addColumn<QString>("text");
    // Position in the 810 record, which is 4 for the first address, 4 + 64 = 68 for the second,
    // then 132 and 136 for the ports, 140 for the offered types, 144 for the type, 148 for the
    // period and 149 for the switch. The 32-bit numbers are stored with the low byte first, so 1
    // is 01 00 00 00.
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray addr64(64, 'a');
    QTest::newRow("a 70-byte address: 64 bytes, no NUL")
        << QStringLiteral("{\"ReportIpAddr1\": \"%1\"}").arg(QString(70, 'a')) << 4 << addr64;
    // The character takes two bytes in UTF-8. After 63 letters only one byte of the field is left,
    // so half a character would be stored if the text were simply cut at 64; the last byte has to
    // be zero instead.
    QTest::newRow("a character across the field's end is left out")
        << QStringLiteral("{\"ReportIpAddr1\": \"%1\u00e9\"}").arg(QString(63, 'a')) << 4
        << QByteArray(63, 'a').append('\0');
    // Nine characters and 55 zero bytes make up the 64. The zeros matter because the fixture's
    // longer address would otherwise show through behind the new one.
    QTest::newRow("a short address: the rest of the field zeroed")
        << "{\"ReportIpAddr2\": \"h.example\"}" << 68 << QByteArray("h.example").append(QByteArray(55, '\0'));
    // A missing address is not the same as an unchanged one: it clears the field. A caller that
    // wants to keep an address has to send it again.
    QTest::newRow("an absent address: an empty field") << "{}" << 4 << QByteArray(64, '\0');
    QTest::newRow("a port of -1: its low 32 bits") << "{\"Port1\": -1}" << 132 << QByteArray::fromHex("ffffffff");
    // 4294967297 is 2^32 + 1, which leaves 1 in the low 32 bits.
    QTest::newRow("a port past 2^32: its low 32 bits") << "{\"Port2\": 4294967297}" << 136 << QByteArray::fromHex("01000000");
    // A real number far outside any integer range is not refused for a port but stored as 0. The
    // switches of page 556 behave differently: 1e12 is refused there.
    QTest::newRow("a huge real port reads 0") << "{\"Port1\": 1e300}" << 132 << QByteArray::fromHex("00000000");
    // The fixture holds 0x15 at this offset and the text asks for 0, so finding 0x15 again shows
    // that the key was ignored.
    QTest::newRow("the offered types are never written") << "{\"ReportTypeMask\": 0}" << 140 << QByteArray::fromHex("15000000");
    QTest::newRow("reports on as 255: the signed byte") << "{\"EnableReport\": 255}" << 149 << QByteArray::fromHex("ff");
    // 300 - 256 = 44, which is 0x2c.
    QTest::newRow("period: its low 8 bits") << "{\"ReportPeriod\": 300}" << 148 << QByteArray::fromHex("2c");
}

void tst_UpkeepPages::reportWrites()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    // writeRecord changes the record in place, so every row starts from a fresh copy of the
    // fixture.
    auto record = recordOf<Brand068ReportRecord>(fixtures.bytes("reportFull"));
    QVERIFY(Brand068Report::writeRecord(parsed(text), &record));
    // Only the field under test is compared. The other fields may differ from the fixture, since
    // an address missing from the text is emptied.
    QCOMPARE(bytesOf(record).mid(offset, bytes.size()).toHex(), bytes.toHex());
    // Size and reserved bytes as read.
    QCOMPARE(bytesOf(record).left(4), fixtures.bytes("reportFull").left(4));
    // Offset 150 is the first byte behind the switch at 149; from there to the end nothing may
    // change.
    QCOMPARE(bytesOf(record).mid(150), fixtures.bytes("reportFull").mid(150));
}

void tst_UpkeepPages::restoreRecord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("network only") << "{\"NetworkSet_flag\": 1}" << fixtures.bytes("restoreNetwork");
    // 257 - 256 = 1, so the stored flag is the same as for a plain 1.
    QTest::newRow("network, low 8 bits of 257") << "{\"NetworkSet_flag\": 257}" << fixtures.bytes("restoreNetwork");
    // true counts as 1 and null as 0; neither is refused, unlike a text or an array.
    QTest::newRow("network as true") << "{\"NetworkSet_flag\": true, \"DisplaySet_flag\": null}" << fixtures.bytes("restoreNetwork");
    QTest::newRow("unknown keys ignored") << "{\"NetworkSet_flag\": 1, \"Everything\": 1}" << fixtures.bytes("restoreNetwork");
    // The whole record is compared, so a flag written to a wrong byte fails here, and a flag set
    // without being asked for fails in the rows above.
    QTest::newRow("every flag")
        << "{\"DisplaySet_flag\": 1, \"RecordSet_flag\": 1, \"NetworkSet_flag\": 1, \"AlarmSet_flag\": 1, "
           "\"DeviceSet_flag\": 1, \"SystemSet_flag\": 1, \"AdvanceSet_flag\": 1, \"IntelligentSet_flag\": 1, "
           "\"Pairing_flag\": 1}"
        << fixtures.bytes("restoreAll");
}

void tst_UpkeepPages::restoreRecord()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, record);
    // Whatever the record held before is gone.
    DefaultparamRecord written;
    // The filler is non-zero in every byte, so any byte that writeRecord leaves alone, padding or
    // reserved ones included, stands out against the fixture. This matters because the record
    // decides what a device resets: a leftover non-zero flag would ask for more than the user
    // chose.
    std::memset(&written, 0xEE, sizeof written);
    QVERIFY(Defaultparam::writeRecord(parsed(text), &written));
    QCOMPARE(bytesOf(written).toHex(), record.toHex());
}

void tst_UpkeepPages::wrongKindsLeaveTheRecord_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    QTest::newRow("556: a switch that is a text") << kAutoUpgrade << "{\"AutoUpgradeEnable\": \"x\"}";
    QTest::newRow("556: a switch that is an array") << kAutoUpgrade << "{\"AutoUpgradePrompt\": [1]}";
    // 1e12 lies outside 32 bits and is refused, while 256 is accepted and cut to 8 bits. The limit
    // for a switch is the 32-bit range, not the size of its byte.
    QTest::newRow("556: a switch past the 32-bit range") << kAutoUpgrade << "{\"AutoUpgradeEnable\": 1e12}";
    QTest::newRow("810: a port that is a text") << kReport << "{\"Port1\": \"8080\"}";
    QTest::newRow("810: a type that is an object") << kReport << "{\"ReportType\": {}}";
    QTest::newRow("810: an address that is a number") << kReport << "{\"ReportIpAddr1\": 5}";
    QTest::newRow("810: an address that is an object") << kReport << "{\"ReportIpAddr2\": {\"a\": 1}}";
    QTest::newRow("810: the switch that is a text") << kReport << "{\"EnableReport\": \"on\"}";
    // A text is refused even when it spells a valid number; nothing is converted from text.
    QTest::newRow("521: a flag that is a text") << kRestore << "{\"NetworkSet_flag\": \"1\"}";
    QTest::newRow("521: a flag that is an array") << kRestore << "{\"Pairing_flag\": [1]}";
}

// A refused text must return false and also leave every byte of the record as it was, so that the
// caller still holds what it read from the device.
void tst_UpkeepPages::wrongKindsLeaveTheRecord()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    const Json::Value value = parsed(text);
    if (page == kAutoUpgrade) {
        auto record = recordOf<AutoUpgradeRecord>(fixtures.bytes("autoUpgradeFull"));
        QVERIFY(!AutoUpgrade::writeRecord(value, &record));
        QCOMPARE(bytesOf(record), fixtures.bytes("autoUpgradeFull"));
    } else if (page == kReport) {
        auto record = recordOf<Brand068ReportRecord>(fixtures.bytes("reportFull"));
        QVERIFY(!Brand068Report::writeRecord(value, &record));
        QCOMPARE(bytesOf(record), fixtures.bytes("reportFull"));
    } else {
        // Only the refusal is checked for 521. Its writeRecord builds the whole record anew, so
        // there are no earlier contents worth keeping.
        DefaultparamRecord record;
        QVERIFY(!Defaultparam::writeRecord(value, &record));
    }
}

void tst_UpkeepPages::autoUpgradeSetChangesOnlyItsSwitches_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<QString>("version");
    QTest::newRow("recorder") << "nvr" << "ZR-4" << "V4.1.0";
    QTest::newRow("camera") << "ipc" << "" << "";
    // The firmware text fills the version field: read within its 36 bytes.
    QTest::newRow("hybrid recorder") << "hvr" << "ZH-4" << QString::fromLatin1(kHybridFirmware).left(36);
}

// A full round on each device: read, set with altered texts, compare the device's bytes, then set
// the first answer again and compare once more. The get has to come first, since a set of this
// page needs one on the same connection.
void tst_UpkeepPages::autoUpgradeSetChangesOnlyItsSwitches()
{
    QFETCH(QString, device);
    QFETCH(QString, deviceType);
    QFETCH(QString, version);
    QByteArray before;
    QVERIFY(m_sim.records(device, kAutoUpgrade, &before, nullptr));
    const ParamDevsim::Reply got = m_sim.get(device, kAutoUpgrade);
    QCOMPARE(got.result, 0);
    const QJsonObject read = got.document().object();
    QCOMPARE(read.value("DeviceType").toString(), deviceType);
    QCOMPARE(read.value("SoftwareVer").toString(), version);
    QCOMPARE(read.value("AutoUpgradePrompt").toInt(), 1);

    // The two texts are sent with other values on purpose; the byte comparison below fails if
    // either of them reaches the device.
    const QJsonObject text{{"AutoUpgradeEnable", 1}, {"AutoUpgradePrompt", 0}, {"DeviceType", "forged"},
                           {"SoftwareVer", "V0"}};
    QCOMPARE(m_sim.set(device, kAutoUpgrade, textOf(text)).result, 0);
    QByteArray after;
    QVERIFY(m_sim.records(device, kAutoUpgrade, &after, nullptr));
    QByteArray expected = before;
    expected[4] = 1;
    expected[5] = 0;
    QCOMPARE(after.toHex(), expected.toHex());
    // Put back for later cases.
    QCOMPARE(m_sim.set(device, kAutoUpgrade, got.text).result, 0);
    QVERIFY(m_sim.records(device, kAutoUpgrade, &after, nullptr));
    QCOMPARE(after.toHex(), before.toHex());
}

// Request type 1200 asks for the factory values instead of the current ones. The comparison with
// `current` holds only because the earlier cases have put the recorder's record back.
void tst_UpkeepPages::autoUpgradeDefaultGetReadsTheFactoryRecord()
{
    const ParamDevsim::Reply current = m_sim.get("nvr", kAutoUpgrade);
    QCOMPARE(current.result, 0);
    // Makes current and factory values differ; without this a default request that merely returned
    // the current record would pass as well.
    QCOMPARE(m_sim.set("nvr", kAutoUpgrade, "{\"AutoUpgradeEnable\": 1, \"AutoUpgradePrompt\": 0}").result, 0);
    const ParamDevsim::Reply factory = m_sim.get("nvr", kAutoUpgrade, 1200);
    QCOMPARE(factory.result, 0);
    QCOMPARE(factory.document(), current.document());
    // A plain get still shows the changed switch, so reading the defaults has not altered anything
    // on the device.
    QCOMPARE(m_sim.get("nvr", kAutoUpgrade).document().object().value("AutoUpgradeEnable").toInt(), 1);
    // Written back, the factory read restores the record.
    QCOMPARE(m_sim.set("nvr", kAutoUpgrade, factory.text).result, 0);
    QByteArray record;
    QVERIFY(m_sim.records("nvr", kAutoUpgrade, &record, nullptr));
    QCOMPARE(record.toHex(), m_factoryUpgrade.value("nvr").toHex());
}

void tst_UpkeepPages::reportAddressesStayWithinTheirField()
{
    QCOMPARE(m_sim.get("hvr", kReport).result, 0);
    // 8 + 62 = 70 characters, six more than the field holds.
    const QString longAddress = QStringLiteral("reports.") + QString(62, 'x');
    const QJsonObject text{{"ReportIpAddr1", longAddress}, {"ReportIpAddr2", "192.0.2.20"}, {"Port1", 7001},
                           {"Port2", 7002}, {"ReportTypeMask", 0}, {"ReportType", 1}, {"ReportPeriod", 5},
                           {"EnableReport", 1}};
    QCOMPARE(m_sim.set("hvr", kReport, textOf(text)).result, 0);
    QByteArray record;
    QVERIFY(m_sim.records("hvr", kReport, &record, nullptr));
    // Starts from the factory bytes and patches each field that was sent, except the offered types
    // at offset 140: the 0 sent for them must have no effect.
    QByteArray expected = m_factoryReport.value("hvr");
    expected.replace(4, 64, longAddress.toLatin1().left(64));
    expected.replace(68, 64, QByteArray("192.0.2.20").append(QByteArray(54, '\0')));
    // 7001 is 0x1b59, stored low byte first as 59 1b 00 00.
    expected.replace(132, 4, QByteArray::fromHex("591b0000"));
    expected.replace(136, 4, QByteArray::fromHex("5a1b0000"));
    expected.replace(144, 4, QByteArray::fromHex("01000000"));
    expected[148] = 5;
    expected[149] = 1;
    QCOMPARE(record.toHex(), expected.toHex());
    // Read back within the field; a default request reads the current values.
    for (int type : {1000, 1200}) {
        const QJsonObject read = m_sim.get("hvr", kReport, type).document().object();
        QCOMPARE(read.value("ReportIpAddr1").toString(), longAddress.left(64));
        // Still the factory value, though the set asked for 0.
        QCOMPARE(read.value("ReportTypeMask").toInt(), 3);
        QCOMPARE(read.value("Port2").toInt(), 7002);
    }
}

void tst_UpkeepPages::restoreNetworkReturnsNetworkPagesToFactory_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("recorder") << "nvr";
    QTest::newRow("camera") << "ipc";
    QTest::newRow("hybrid recorder") << "hvr";
}

// Page 521 with only the network flag must bring the report servers back to their factory bytes
// and leave the automatic upgrade, which belongs to another group, as it was set. For the hybrid
// recorder this also clears the long address stored by the case before.
void tst_UpkeepPages::restoreNetworkReturnsNetworkPagesToFactory()
{
    QFETCH(QString, device);
    // A report server (network) and the automatic upgrade (system) changed.
    QCOMPARE(m_sim.get(device, kReport).result, 0);
    QCOMPARE(m_sim.set(device, kReport, "{\"ReportIpAddr1\": \"192.0.2.30\", \"Port1\": 1, \"EnableReport\": 1}").result, 0);
    const ParamDevsim::Reply upgrade = m_sim.get(device, kAutoUpgrade);
    QCOMPARE(upgrade.result, 0);
    QCOMPARE(m_sim.set(device, kAutoUpgrade, "{\"AutoUpgradeEnable\": 1, \"AutoUpgradePrompt\": 1}").result, 0);
    QByteArray report;
    QVERIFY(m_sim.records(device, kReport, &report, nullptr));
    // Makes sure the set really changed something; otherwise the later match with the factory
    // record would prove nothing.
    QVERIFY(report != m_factoryReport.value(device));
    QByteArray changedUpgrade;
    QVERIFY(m_sim.records(device, kAutoUpgrade, &changedUpgrade, nullptr));

    // No read needed: the page keeps nothing between calls.
    const int sets = m_sim.setCount(device, kRestore);
    QCOMPARE(m_sim.set(device, kRestore, "{\"NetworkSet_flag\": 1}").result, 0);
    // One set must reach the device, neither none nor a repeated one.
    QCOMPARE(m_sim.setCount(device, kRestore), sets + 1);
    QByteArray sent;
    QVERIFY(m_sim.records(device, kRestore, &sent, nullptr));
    QCOMPARE(sent.toHex(), fixtures.bytes("restoreNetwork").toHex());

    QVERIFY(m_sim.records(device, kReport, &report, nullptr));
    QCOMPARE(report.toHex(), m_factoryReport.value(device).toHex());
    QByteArray upgradeAfter;
    QVERIFY(m_sim.records(device, kAutoUpgrade, &upgradeAfter, nullptr));
    // Compared with the bytes read just before the restore, not with the factory ones, since this
    // page has to keep its changed values.
    QCOMPARE(upgradeAfter.toHex(), changedUpgrade.toHex());
    QCOMPARE(m_sim.set(device, kAutoUpgrade, upgrade.text).result, 0);
}

void tst_UpkeepPages::restoreFailures_data()
{
    QTest::addColumn<QString>("text");
    // Code given to failNext; -1 means that no failure is injected, because 0 is itself a valid
    // code.
    QTest::addColumn<int>("injected");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("sent");
    // `sent` is 1 although the call fails: the set did reach the device and was counted there. For
    // the texts refused in the program it is 0.
    QTest::newRow("the device fails the set") << "{\"NetworkSet_flag\": 1}" << 0 << -1 << 1;
    QTest::newRow("the device refuses the set") << "{\"NetworkSet_flag\": 1}" << 2 << -18 << 1;
    QTest::newRow("null") << "null" << -1 << -1 << 0;
    QTest::newRow("no JSON") << "{\"NetworkSet_flag\": " << -1 << -1 << 0;
    QTest::newRow("an array at the top") << "[{\"NetworkSet_flag\": 1}]" << -1 << -1 << 0;
    QTest::newRow("a flag that is a text") << "{\"NetworkSet_flag\": \"x\"}" << -1 << -1 << 0;
    QTest::newRow("a flag that is an object") << "{\"AlarmSet_flag\": {}}" << -1 << -1 << 0;
}

void tst_UpkeepPages::restoreFailures()
{
    QFETCH(QString, text);
    QFETCH(int, injected);
    QFETCH(int, result);
    QFETCH(int, sent);
    const int sets = m_sim.setCount("nvr", kRestore);
    if (injected >= 0)
        QVERIFY(m_sim.failNext("nvr", kRestore, injected, true));
    // Code 0 comes back as the general failure -1, while code 2 keeps a result of its own, -18, so
    // a caller can tell a refusal from a failure.
    QCOMPARE(m_sim.set("nvr", kRestore, text).result, result);
    QCOMPARE(m_sim.setCount("nvr", kRestore), sets + sent);
    // A read is not offered.
    QCOMPARE(m_sim.get("nvr", kRestore).result, -1);
}

void tst_UpkeepPages::logDayOfRecordEntries_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("recorder") << "nvr";
    QTest::newRow("camera") << "ipc";
    QTest::newRow("hybrid recorder") << "hvr";
}

void tst_UpkeepPages::logDayOfRecordEntries()
{
    QFETCH(QString, device);
    const QDate today = m_today;
    const ParamDevsim::Reply found = m_sim.get(device, kLog, kQueryWithArg, logQuery(today, today, 4));
    QCOMPARE(found.result, 0);
    const QJsonArray entries = found.document().object().value("logArr").toArray();
    // The factory recording of 11:00 (half an hour) and the one added at 15:00.
    QCOMPARE(entries.size(), 2);
    const QJsonObject factory = entries.at(0).toObject();
    QCOMPARE(factory.value("time").toString(), timeText(today, QTime(11, 0)));
    QCOMPARE(factory.value("MainType").toInt(), 4);
    QCOMPARE(factory.value("Operation").toInt(), 5);
    const QJsonObject factoryInfo = factory.value("LogInfo").toObject();
    QCOMPARE(factoryInfo.value("UserName").toString(), QStringLiteral("admin"));
    QCOMPARE(factoryInfo.value("StartTime").toString(), timeText(today, QTime(11, 0)));
    QCOMPARE(factoryInfo.value("EndTime").toString(), timeText(today, QTime(11, 30)));
    QCOMPARE(factoryInfo.value("IPaddr").toString(), QStringLiteral("127.0.0.1"));
    const QJsonObject added = entries.at(1).toObject().value("LogInfo").toObject();
    QCOMPARE(entries.at(1).toObject().value("MainType").toInt(), 4);
    QCOMPARE(added.value("UserName").toString(), QStringLiteral("operator"));
    QCOMPARE(added.value("StartTime").toString(), timeText(today, QTime(15, 0)));
    // The end is not stored in the row but follows from its length: 15:00 plus 600 seconds is
    // 15:10.
    QCOMPARE(added.value("EndTime").toString(), timeText(today, QTime(15, 10)));
    QCOMPARE(added.value("IPaddr").toString(), QStringLiteral("192.0.2.7"));
}

void tst_UpkeepPages::logAllTypesOfADayAndOfTheWeek()
{
    const QDate today = m_today;
    const ParamDevsim::Reply day = m_sim.get("nvr", kLog, kQueryWithArg, logQuery(today, today, 255));
    QCOMPARE(day.result, 0);
    const QJsonArray entries = day.document().object().value("logArr").toArray();
    QList<QPair<int, int>> typesAndHours;
    for (const QJsonValue &entry : entries) {
        const QDateTime time = QDateTime::fromString(entry.toObject().value("time").toString(), "yyyy-MM-dd hh:mm:ss");
        QCOMPARE(time.date(), today);
        typesAndHours.append({entry.toObject().value("MainType").toInt(), time.time().hour()});
    }
    // Pairs of main type and hour. The factory rows lie at 8 to 13 o'clock and the two appended
    // ones at 15 and 16; comparing the whole list checks the order as well as the number.
    const QList<QPair<int, int>> expected{{3, 8}, {1, 9}, {2, 10}, {4, 11}, {5, 12}, {6, 13}, {4, 15}, {1, 16}};
    QCOMPARE(typesAndHours, expected);
    // Index 2 is the row of main type 2 and index 4 the row of main type 5 in the list above.
    // LogInfo carries different keys depending on the main type.
    QCOMPARE(entries.at(2).toObject().value("LogInfo").toObject().value("ChnID").toInt(), 0);
    QCOMPARE(entries.at(2).toObject().value("LogInfo").toObject().value("Record").toInt(), 1);
    QCOMPARE(entries.at(4).toObject().value("LogInfo").toObject().value("SeriorNo").toString(), QStringLiteral("SN0001"));

    // The whole week comes in several blocks, every one of them kept.
    const ParamDevsim::Reply week = m_sim.get("nvr", kLog, kQueryWithArg, logQuery(today.addDays(-6), today, 255));
    QCOMPARE(week.result, 0);
    const QJsonArray all = week.document().object().value("logArr").toArray();
    // Six days back up to today, both included, makes seven days.
    QCOMPARE(all.size(), 7 * 6 + 2);
    QString previous;
    for (const QJsonValue &entry : all) {
        const QString time = entry.toObject().value("time").toString();
        // Strictly smaller, so a block delivered twice fails just like one out of order. The first
        // pass succeeds because an empty string sorts before any time.
        QVERIFY2(previous < time, qPrintable(time));
        previous = time;
    }
}

// Sub type 7 occurs in a single row of the day, the one appended for 16:00 with main type 1.
// Asking for it together with main type 4 finds nothing, which shows that both filters must match.
void tst_UpkeepPages::logSubType()
{
    const QDate today = m_today;
    const ParamDevsim::Reply found = m_sim.get("hvr", kLog, kQueryWithArg, logQuery(today, today, 255, 7));
    QCOMPARE(found.result, 0);
    const QJsonArray entries = found.document().object().value("logArr").toArray();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).toObject().value("LogInfo").toObject().value("UserName").toString(), QStringLiteral("installer"));
    // A sub type no row of that main type has.
    QCOMPARE(m_sim.get("hvr", kLog, kQueryWithArg, logQuery(today, today, 4, 7)).text, QStringLiteral("suc"));
}

// Finding nothing counts as success, but the answer is the bare word suc and not a JSON object
// with an empty logArr. Whoever reads the answer must expect both forms.
void tst_UpkeepPages::logDayWithoutEntriesAnswersSuc()
{
    const QDate empty(2001, 1, 1);
    for (const QString &device : ParamDevsim::deviceIds()) {
        const ParamDevsim::Reply found = m_sim.get(device, kLog, kQueryWithArg, logQuery(empty, empty, 255));
        QCOMPARE(found.result, 0);
        QCOMPARE(found.text, QStringLiteral("suc"));
    }
}

void tst_UpkeepPages::logFailures_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("failNext");
    // Qt Test calls the data functions after initTestCase, so m_today is already set.
    const QDate today = m_today;
    QTest::newRow("log-fail") << logQuery(today, today, 255) << true;
    QTest::newRow("no JSON") << "{\"year1\": " << false;
    QTest::newRow("an array") << "[1]" << false;
    QTest::newRow("a main type that is a text") << "{\"MainType\": \"x\"}" << false;
    QTest::newRow("a year that is an array") << "{\"year1\": [2024], \"MainType\": 255}" << false;
    QTest::newRow("a sub type that is an object") << "{\"SubType\": {}}" << false;
}

// Whether the device fails the search or the argument is refused, the result is -1; the two can't
// be told apart from it.
void tst_UpkeepPages::logFailures()
{
    QFETCH(QString, argument);
    QFETCH(bool, failNext);
    if (failNext)
        QVERIFY(m_sim.devsim().control({{"cmd", "log-fail"}, {"device", "ipc"}}).value("ok").toBool());
    QCOMPARE(m_sim.get("ipc", kLog, kQueryWithArg, argument).result, -1);
    // The next search goes through.
    const QDate today = m_today;
    // The injected failure is used up by one search, and a bad argument leaves nothing behind that
    // would disturb the next one.
    QCOMPARE(m_sim.get("ipc", kLog, kQueryWithArg, logQuery(today, today, 255)).result, 0);
}

void tst_UpkeepPages::deviceFailures_data()
{
    // The buffer reads know no refusal (a refused read counts as done).
    pagefailures::addDeviceFailureRows({kAutoUpgrade, kReport}, false);
    // No columns are declared in this function, so addDeviceFailureRows has to run first and set
    // them up; a row added before that would have no columns to fill. A refused set gives -18, as
    // on page 521.
    for (int page : {kAutoUpgrade, kReport})
        QTest::newRow((QByteArray::number(page) + ": set refused").constData()) << page << 2 << true << -18;
}

void tst_UpkeepPages::deviceFailures()
{
    // The row is not fetched here: the helper gets only the simulator and the device, and reads
    // the current row itself.
    pagefailures::deviceFailure(m_sim, "hvr");
}

void tst_UpkeepPages::refusedTextsSendNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    // Adds its rows to the two columns declared above, so those must come first. The rows that
    // follow repeat some of the wrong kinds tested on the bare records, this time through the
    // whole request path.
    pagefailures::addCommonRefusedRows({kAutoUpgrade, kReport}, false);
    QTest::newRow("556: a switch that is a text") << kAutoUpgrade << "{\"AutoUpgradeEnable\": \"x\"}";
    QTest::newRow("556: a switch that is an object") << kAutoUpgrade << "{\"AutoUpgradePrompt\": {}}";
    QTest::newRow("810: a port that is a text") << kReport << "{\"Port2\": \"x\"}";
    QTest::newRow("810: an address that is an array") << kReport << "{\"ReportIpAddr1\": [\"192.0.2.1\"]}";
}

void tst_UpkeepPages::refusedTextsSendNothing()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    pagefailures::refusedTextSendsNothing(m_sim, "nvr", page, text);
}

void tst_UpkeepPages::setNeedsAGetOnItsOwnConnection_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("556") << kAutoUpgrade;
    QTest::newRow("810") << kReport;
}

void tst_UpkeepPages::setNeedsAGetOnItsOwnConnection()
{
    QFETCH(int, page);
    // For page 810 an empty object is a text that writeRecord accepts, so a refusal can't be put
    // down to the text.
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, page, "{}");
}

void tst_UpkeepPages::deviceDroppedDuringAGet()
{
    pagefailures::droppedDuringAGet(m_sim, "hvr", kReport);
    pagefailures::droppedDuringAGet(m_sim, "nvr", kAutoUpgrade);
    // The log search: its argument would find entries on the device.
    pagefailures::droppedDuringAGet(m_sim, "ipc", pagefailures::Read(kLog, kQueryWithArg, logQuery(m_today, m_today, 255)));
}

// The tests need an application object but no display, hence the variant without a GUI. The moc
// output is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_UpkeepPages)
#include "tst_upkeeppages.moc"
