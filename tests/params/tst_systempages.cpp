// The system pages: system information with the P2P record (502, 803),
// disks (503), serial port (504), automatic maintenance (525) and the system
// id (558); the device's accounts (505). Records
// to JSON and back on hand-written record fixtures (systemfixtures.py), then
// end to end through the request thread to simulated devices on 127.0.0.1,
// checked byte for byte on the device.
#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"
#include "support/logcapture.h"

#include "comm/ktdev.h"
#include "params/record/sysinfhdd.h"
#include "params/system/csysinfbase.h"
#include "params/system/csysmaintain.h"
#include "params/system/csystemid.h"
#include "params/system/sysparamserial.h"
#include "params/system/sysparamuser.h"

#include <QtTest>

#include <cstring>
#include <vector>

namespace {

// The page numbers go in as the second argument of the simulator's get and set. 803 is never asked
// for as a page here: it names the P2P record when the tests look at stored bytes, count sets or
// inject a failure. 800 and 900 are kinds of request, passed where a plain call would leave the
// default: 900 is a read with a JSON argument, 800 a set whose text is a bare password.
const int kInfo = 502;
const int kP2p = 803;
const int kDisks = 503;
const int kSerial = 504;
const int kMaintain = 525;
const int kUsers = 505;
const int kSetEx = 800;
const int kSystemId = 558;
const int kQueryWithArg = 900;

using recordfixtures::bytesOf;
using recordfixtures::parsed;
using recordfixtures::recordOf;
using recordfixtures::textOf;

// The JSON file is loaded on the first call and kept for the whole run, since the object is a
// function-local static. The calls share it and get their bytes by name. initTestCase asks for one
// known record first, so a fixture file that can't be read ends the run there and not in the
// middle of some row.
QByteArray fixture(const char *name)
{
    static const recordfixtures::File loaded(QStringLiteral("systemfixtures.json"));
    return loaded.bytes(QLatin1String(name));
}

// jsoncpp turns null into the empty text, so a missing key compares equal to "" here; where
// absence matters, a test must use isMember or the member count. An array or object makes asString
// throw.
QString str(const Json::Value &value)
{
    return QString::fromStdString(value.asString());
}

// The system information read: plain, or with the P2P record.
pagefailures::Read infoRead(bool withP2p = false)
{
    // 502 is read with the 900 kind, whose argument is a JSON object. The flag in it decides
    // whether the P2P record is fetched as well; "{}" gives the same reply as an explicit false,
    // as infoOnEachDevice shows.
    return pagefailures::Read(kInfo, kQueryWithArg, withP2p ? "{\"bQuerySecondParam\": true}" : "{}");
}

pagefailures::Read readOf(int page)
{
    // The shared failure checks take a description of the read, not a page number, because 502
    // needs its request kind and argument. The other pages use the defaults of Read.
    return page == kInfo ? infoRead() : pagefailures::Read(page);
}

const char kRecorderName[] = "Recorder-East";
// Ten characters on purpose: the 8-byte password fields cut off the last two, while the long field
// holds them all. A test can therefore tell which of the two fields a value came from.
const char kGuestPassword[] = "Guest#5566";

// The order is part of the tests: element 0 is the administrator, 1 the guest and 2 the viewer,
// who has no long password, and the rows address accounts by these indexes. Every call builds new
// records, so a test may write into one vector and compare it with a second, untouched one.
std::vector<UserRecord> accountFixtures()
{
    return {recordOf<UserRecord>(fixture("accountAdmin")), recordOf<UserRecord>(fixture("accountGuest")),
            recordOf<UserRecord>(fixture("accountViewer"))};
}

// The 505 set text: the reply's accounts with `changes` laid over element i.
QString accountsText(const QJsonArray &reply, const QMap<int, QJsonObject> &changes)
{
    // This copy is what gets edited, so the caller's reply stays as read and can be sent later to
    // put the device back. The keys of `changes` must be indexes that exist in the reply.
    QJsonArray accounts = reply;
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        // toObject gives a copy of the element. Inserting into it does not touch the array, which
        // is why the object is stored back after the inner loop. Insert replaces an existing
        // member and adds a new one, and members not named in `changes` keep the value the device
        // reported.
        QJsonObject account = accounts.at(it.key()).toObject();
        for (auto member = it.value().constBegin(); member != it.value().constEnd(); ++member)
            account.insert(member.key(), member.value());
        accounts[it.key()] = account;
    }
    return textOf(accounts);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name without it. The order counts in the second
// group, where a case finds the devices as the earlier ones left them, so a new case should
// restore what it changes or be placed with care.
class tst_SystemPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    // Records and JSON.
    void infoReadsEveryField();
    void infoDdnsMarkerAndGateway();
    void p2pIdCheck_data();
    void p2pIdCheck();
    void infoWrites_data();
    void infoWrites();
    void disksShowSizesInLow32Bits();
    void diskWrites_data();
    void diskWrites();
    void maintainRecord();
    void systemIdRecord();
    void serialWrites_data();
    void serialWrites();
    void accountsMasked();
    void samePassword_data();
    void samePassword();
    void accountWrites_data();
    void accountWrites();

    // End to end.
    void infoOnEachDevice_data();
    void infoOnEachDevice();
    void infoWithoutTheP2pRecord();
    void infoRequestFailures_data();
    void infoRequestFailures();
    void renameShowsAfterANewLogin();
    void renameAfterABadP2pIdSendsItCleared();
    void infoSetsWithoutChangesSendNothing();
    void p2pSwitchNeedsTheP2pRead();
    void disksOnEachDevice_data();
    void disksOnEachDevice();
    void diskSetChangesOnlyItsBytes();
    void maintainSetChangesOnlyItsBytes();
    void systemIdDefaultReadIsCurrent();
    void serialSetOnEachDevice_data();
    void serialSetOnEachDevice();
    void accountsMaskedForItsConnectionOnly();
    void maskedAccountsWrittenBackKeepThePasswords();
    void samePasswordSendsNothing();
    void currentPasswordCheck();
    void administratorPasswordChange_data();
    void administratorPasswordChange();
    void accountPasswordsStayOutOfTheLogs();
    void deviceFailures_data();
    void deviceFailures();
    void refusedTextsSendNothing_data();
    void refusedTextsSendNothing();
    void setNeedsAGetOnItsOwnConnection_data();
    void setNeedsAGetOnItsOwnConnection();
    void deviceDroppedDuringAGet_data();
    void deviceDroppedDuringAGet();

private:
    // One simulator serves all the cases. Its devices "nvr", "ipc" and "hvr" keep their stored
    // records between cases, and their connections keep what was last read, which a later set
    // builds on. Reconnecting drops what the connection held but not what the device stores.
    ParamDevsim m_sim;
};

void tst_SystemPages::initTestCase()
{
    QVERIFY2(!fixture("sysInfoFull").isEmpty(), "systemfixtures.json");
    // The hybrid recorder's P2P id holds an underscore.
    const QMap<QString, QJsonObject> extra{
        {"nvr", QJsonObject{{"name", kRecorderName}, {"model", "ZR-8"}, {"firmware", "V4.2.0"}, {"disks", QJsonArray{1, 2}},
                            {"p2p_id", "ZR8-0001"}}},
        {"ipc", QJsonObject{{"name", "Camera"}, {"disks", QJsonArray{}}}},
        {"hvr", QJsonObject{{"name", "Hybrid"},
                            {"users", QJsonArray{DevsimProcess::user("admin", ParamDevsim::password),
                                                 DevsimProcess::user("guest", kGuestPassword)}},
                            {"params", QJsonObject{{"502", QJsonObject{{"device", QString::fromLatin1(fixture("sysInfoUnderscore").toHex())}}}}}}}};
    // The settings are given per device. For "hvr" the whole 502 record is replaced with fixture
    // bytes, so what that page reads comes from the fixture and not from the "name" given beside
    // it. The recorder's two disks and the camera's empty list are what disksOnEachDevice expects
    // back.
    QVERIFY2(m_sim.start(extra), qPrintable(m_sim.errorText()));
}

void tst_SystemPages::cleanupTestCase()
{
    m_sim.stop();
}

void tst_SystemPages::infoReadsEveryField()
{
    const Json::Value json = CSysInfBase::infoToJson(recordOf<SysInfoRecord>(fixture("sysInfoFull")));
    // The count catches a key that was added or lost, which the value checks below would not
    // notice. The same 44 is expected from the devices in the end-to-end cases.
    QCOMPARE(int(json.size()), 44);
    QCOMPARE(json["StructSize"].asUInt(), 700u);
    // Full-width texts end at their field, not in the one behind.
    QCOMPARE(str(json["DeviceName"]), QString(36, 'N'));
    QCOMPARE(str(json["P2pKeyID"]), QString(12, 'K'));
    QCOMPARE(str(json["SerialNumber"]), QString(17, 'S'));
    // This is 2^32 - 1, so the id has to be read as unsigned. The next two values do the same for
    // single bytes: 200 and 255 would come out as -56 and -1 if the bytes were taken as signed.
    QCOMPARE(json["DeviceID"].asUInt(), 4294967295u);
    QCOMPARE(json["TvSystem"].asInt(), 200);
    QCOMPARE(json["UpnpEnabled"].asInt(), 255);
    QCOMPARE(str(json["IpAddr"]), QStringLiteral("192.0.2.40"));
    QCOMPARE(json["Port"].asUInt(), 9000u);
    QCOMPARE(str(json["DdnsHostStatus"]), QStringLiteral("Online"));
    // The key holds the code of the status text's first character, here the 'O' of "Online". In
    // this record the DDNS marker is true; infoDdnsMarkerAndGateway reads a record where the code
    // is 0 and the marker false.
    QCOMPARE(json["DdnsHostStatusFirst"].asInt(), int('O'));
    QCOMPARE(json["IsBRAND_232DDNS"].asBool(), true);
    QCOMPARE(str(json["P2pUID"]), QStringLiteral("Abc-123-XYZ"));
    QCOMPARE(json["DrivesNumber"].asInt(), 2);
    // The gateway is shown with every part padded to three digits, so 1 becomes 001, while IpAddr
    // above is shown without padding.
    QCOMPARE(str(json["GateWay"]), QStringLiteral("192.168.001.001"));
    QCOMPARE(str(json["IPv6Addr"]), QStringLiteral("fe80::1"));
    QCOMPARE(json["MobileExtPort"].asUInt(), 10003u);
    QCOMPARE(json["PageBit"].asInt(), 7);
    QCOMPARE(json["HttpsExtPort"].asUInt(), 8443u);

    // addP2pKeys adds to the object it is handed, so it works on a copy of the 44 keys. A total of
    // 50 also shows that none of the six new names is already taken: a clash would overwrite a
    // value and leave fewer members.
    Json::Value withP2p = json;
    CSysInfBase::addP2pKeys(recordOf<P2pInfoRecord>(fixture("p2pInfo")), &withP2p);
    QCOMPARE(int(withP2p.size()), 44 + 6);
    QCOMPARE(str(withP2p["DeviceIDEx"]), QStringLiteral("P2P-ID-1"));
    QCOMPARE(str(withP2p["c0Model"]), QString(15, 'M'));
    QCOMPARE(withP2p["P2PSwitch"].asInt(), 1);
    QCOMPARE(str(withP2p["INTModelVersion"]), QStringLiteral("INT7"));
}

void tst_SystemPages::infoDdnsMarkerAndGateway()
{
    const Json::Value json = CSysInfBase::infoToJson(recordOf<SysInfoRecord>(fixture("sysInfoNoDdns")));
    QCOMPARE(json["IsBRAND_232DDNS"].asBool(), false);
    QCOMPARE(json["DdnsHostStatusFirst"].asInt(), 0);
    // Padding again, this time with parts of different lengths: 10 becomes 010, 0 becomes 000, and
    // 254 needs none.
    QCOMPARE(str(json["GateWay"]), QStringLiteral("010.000.000.254"));
}

void tst_SystemPages::p2pIdCheck_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("letters, digits and hyphens") << fixture("sysInfoFull") << false;
    QTest::newRow("an underscore") << fixture("sysInfoUnderscore") << true;
    QTest::newRow("a full stop") << fixture("sysInfoFullStop") << true;
    // The id field is 40 bytes wide and this fixture fills it without a terminator. The check has
    // to stop at the field's end: if it ran on to the next zero byte, it would meet the other
    // characters behind the field and clear a good id.
    QTest::newRow("40 allowed bytes, then others") << fixture("sysInfoLongP2p") << false;
}

void tst_SystemPages::p2pIdCheck()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, cleared);
    auto held = recordOf<SysInfoRecord>(record);
    CSysInfBase::checkP2pId(&held);
    // The expected record starts as the input, so the comparison covers every byte. One character
    // that is not allowed empties the whole field, bytes 340 to 379, and nothing else may move.
    QByteArray expected = record;
    if (cleared)
        expected.replace(340, 40, QByteArray(40, '\0'));
    QCOMPARE(bytesOf(held).toHex(), expected.toHex());
}

void tst_SystemPages::infoWrites_data()
{
    // `offset` and `bytes` describe the stretch of the record to look at after the write. In rows
    // that change nothing they hold what the fixture already has: byte 44 is c8, the 200 that
    // reads back as TvSystem, and the name is 36 times 'N'. `changed` is the flag writeInfo
    // reports apart from accepting the text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("nothing to change") << "{\"TvSystem\": 1, \"P2pUID\": \"x\"}" << true << false << 44 << QByteArray::fromHex("c8");
    QTest::newRow("a null name changes nothing") << "{\"DeviceName\": null}" << true << false << 4 << QByteArray(36, 'N');
    // The old name fills the field, so a new one of 4 bytes has to clear the other 32. Otherwise
    // the device would store "Hall" followed by 32 letters of the old name.
    QTest::newRow("a short name: the rest zeroed")
        << "{\"DeviceName\": \"Hall\"}" << true << true << 4 << QByteArray("Hall").append(QByteArray(32, '\0'));
    // A name that is too long is cut and not refused. All 36 bytes are used and no terminator is
    // stored, which matches the read side, where a full field ends at its width.
    QTest::newRow("a 40-byte name fills 36 bytes")
        << QStringLiteral("{\"DeviceName\": \"%1\"}").arg(QString(40, 'h')) << true << true << 4 << QByteArray(36, 'h');
    QTest::newRow("an id of -1: its low 32 bits") << "{\"DeviceID\": -1}" << true << true << 40 << QByteArray::fromHex("ffffffff");
    // 4294967298 is 2^32 + 2, so 2 is left in the low 32 bits, stored with the low byte first as
    // 02 00 00 00.
    QTest::newRow("an id past 2^32: its low 32 bits")
        << "{\"DeviceID\": 4294967298}" << true << true << 40 << QByteArray::fromHex("02000000");
    QTest::newRow("an id alone keeps the name") << "{\"DeviceID\": 5}" << true << true << 4 << QByteArray(36, 'N');
    QTest::newRow("a name that is a number") << "{\"DeviceName\": 5}" << false << false << 4 << QByteArray(36, 'N');
    QTest::newRow("a name that is an object") << "{\"DeviceName\": {}}" << false << false << 4 << QByteArray(36, 'N');
    // The name in this text is valid, yet it must not be stored. The row looks at the name field
    // to show that one member of the wrong type refuses the text as a whole, with no part of it
    // written.
    QTest::newRow("an id that is a text") << "{\"DeviceID\": \"7\", \"DeviceName\": \"a\"}" << false << false << 4
                                          << QByteArray(36, 'N');
}

void tst_SystemPages::infoWrites()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(bool, changed);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    auto record = recordOf<SysInfoRecord>(fixture("sysInfoFull"));
    bool wasChanged = false;
    QCOMPARE(CSysInfBase::writeInfo(parsed(text), &record, &wasChanged), accepted);
    QCOMPARE(wasChanged, changed);
    // Comparing as hex makes a failure readable, since the records contain zero bytes and other
    // unprintable ones.
    QCOMPARE(bytesOf(record).mid(offset, bytes.size()).toHex(), bytes.toHex());
    // Everything but the name and the id as read.
    QCOMPARE(bytesOf(record).mid(44), fixture("sysInfoFull").mid(44));
}

void tst_SystemPages::disksShowSizesInLow32Bits()
{
    const auto common = recordOf<HddCommonRecord>(fixture("hddCommon"));
    const std::vector<HddRecord> disks{recordOf<HddRecord>(fixture("hddHuge")), recordOf<HddRecord>(fixture("hddSmall"))};
    // Page 503 gives one element per disk. The settings that exist once per device have no place
    // of their own in the reply, so disksToJson repeats them in every element; the loop below
    // checks that.
    const Json::Value json = SysInfHdd::disksToJson(common, disks);
    QCOMPARE(int(json.size()), 2);
    const Json::Value &huge = json[0];
    QCOMPARE(int(huge.size()), 11);
    // (2^42 + 5 KiB) >> 10 is 2^32 + 5: its low 32 bits.
    QCOMPARE(huge["HddTotalSize"].asUInt(), 5u);
    QCOMPARE(huge["HddFreeSize"].asUInt(), 3u);
    QCOMPARE(huge["HddState"].asUInt(), 4294967295u);
    QCOMPARE(huge["HddFreeRecord"].asUInt(), 86400u);
    QCOMPARE(huge["HddType"].asInt(), 2);
    QCOMPARE(huge["HddNo"].asInt(), 9);
    QCOMPARE(huge["HddFreeRecord_Min"].asUInt(), 250u);
    QCOMPARE(json[1]["HddTotalSize"].asUInt(), 2u);
    // The common block in every element.
    for (const Json::Value &disk : json) {
        QCOMPARE(disk["OverWrite"].asInt(), 1);
        QCOMPARE(disk["RecordState"].asInt(), 2);
        QCOMPARE(disk["ESataRecEnable"].asInt(), 1);
        const Json::Value &list = disk["OverWriteList"];
        QCOMPARE(int(list.size()), 24);
        QCOMPARE(str(list[0]), QStringLiteral("Auto"));
        // This entry fills its 16 bytes completely and must stop there, without running into the
        // entry behind it.
        QCOMPARE(str(list[1]), QString(16, 'O'));
        QCOMPARE(str(list[23]), QStringLiteral("Last"));
    }
    // Without disks the reply is an empty array, not null; the two print differently as text. The
    // common settings are then not shown at all, and that matters when such a reply is written
    // back, as diskSetChangesOnlyItsBytes does with the camera.
    QCOMPARE(SysInfHdd::disksToJson(common, {}).toStyledString(), Json::Value(Json::arrayValue).toStyledString());
}

void tst_SystemPages::diskWrites_data()
{
    // `overwrite` and `esata` are the values expected in bytes 4 and 7 after the write. The
    // fixture holds 1 in both, so the refused rows expect 1 and 1, the record as it was.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("overwrite");
    QTest::addColumn<int>("esata");
    QTest::newRow("both from the first element")
        << "[{\"OverWrite\": 0, \"ESataRecEnable\": 3}, {\"OverWrite\": 9}]" << true << 0 << 3;
    // An empty array is a valid text, and it does not mean "leave it alone": both settings are
    // written as 0. The next row shows the same for an element that lacks the two keys, and
    // RecordState in it is ignored.
    QTest::newRow("an empty array: both 0") << "[]" << true << 0 << 0;
    QTest::newRow("missing keys read 0") << "[{\"RecordState\": 5}]" << true << 0 << 0;
    // 257 is 256 + 1, so 1 is what fits into the byte. A number that is too big is cut, while a
    // value of the wrong type refuses the text.
    QTest::newRow("low 8 bits") << "[{\"OverWrite\": 257, \"ESataRecEnable\": 1}]" << true << 1 << 1;
    QTest::newRow("an element that is a number") << "[5]" << false << 1 << 1;
    QTest::newRow("a setting that is a text") << "[{\"OverWrite\": \"0\"}]" << false << 1 << 1;
    QTest::newRow("a setting that is an array") << "[{\"ESataRecEnable\": [0]}]" << false << 1 << 1;
}

void tst_SystemPages::diskWrites()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, overwrite);
    QFETCH(int, esata);
    auto common = recordOf<HddCommonRecord>(fixture("hddCommon"));
    QCOMPARE(SysInfHdd::writeCommon(parsed(text), &common), accepted);
    // Built from the whole block with two bytes replaced, so a write to any other byte of it would
    // show up too.
    QByteArray expected = fixture("hddCommon");
    expected[4] = char(overwrite);
    expected[7] = char(esata);
    QCOMPARE(bytesOf(common).toHex(), expected.toHex());
}

void tst_SystemPages::maintainRecord()
{
    // The two halves of this test use separate copies of the fixture: the values checked here are
    // the ones as read, whatever the write below does to its own record.
    const Json::Value json = CSysMaintain::recordToJson(recordOf<SysMaintainRecord>(fixture("maintain")));
    QCOMPARE(int(json.size()), 18);
    QCOMPARE(json["time_2"].asInt(), 200);
    QCOMPARE(json["automaintain"].asInt(), 1);
    QCOMPARE(json["defaultuserid"].asInt(), 4);
    QCOMPARE(json["TimeFormat"].asInt(), 1);
    QCOMPARE(str(json["UserName_0"]), QStringLiteral("admin"));
    QCOMPARE(str(json["UserName_1"]), QString(32, 'U'));
    QCOMPARE(str(json["UserName_6"]), QStringLiteral("last"));
    QCOMPARE(json["IRLed"].asInt(), 1);

    // The eight settings are written (a missing one as 0); the user list,
    // the time format and the names stay as read.
    auto record = recordOf<SysMaintainRecord>(fixture("maintain"));
    // TimeFormat and UserName_0 are in the text to be ignored; if either were written, the
    // comparison of the whole record would fail.
    const QString text = "{\"time_0\": 4, \"time_1\": 0, \"time_2\": 300, \"automaintain\": 0, \"maintainperiod1\": 5,"
                         " \"defaultuserid\": 2, \"IRLed\": 0, \"EnableUser\": 0, \"TimeFormat\": 0,"
                         " \"UserName_0\": \"forged\"}";
    QVERIFY(CSysMaintain::writeRecord(parsed(text), &record));
    QByteArray expected = fixture("maintain");
    expected.replace(4, 3, QByteArray::fromHex("04002c")); // time_2 300: its low 8 bits
    // Bytes 8 to 11 take automaintain 0, maintainperiod1 5, EnableUser 0 and defaultuserid 2. Byte
    // 7 lies between this group and the three times and stays as read, so the two stretches are
    // replaced separately. IRLed is far behind them, at byte 272.
    expected.replace(8, 4, QByteArray::fromHex("00050002"));
    expected[272] = 0;
    QCOMPARE(bytesOf(record).toHex(), expected.toHex());

    // `record` already carries the first write, so the refusal is measured against `expected` and
    // not against the fixture: the text must leave alone what is held at that moment.
    QVERIFY(!CSysMaintain::writeRecord(parsed("{\"IRLed\": \"on\"}"), &record));
    QCOMPARE(bytesOf(record).toHex(), expected.toHex());
}

void tst_SystemPages::systemIdRecord()
{
    auto record = recordOf<SystemIdRecord>(fixture("systemId"));
    QCOMPARE(CSystemID::recordToJson(record)["systemID"].asUInt(), 123456u);
    // The largest value an unsigned 32-bit field can hold is accepted and fills bytes 4 to 7 with
    // ff. The text "1" further down is refused even though it consists of digits: no conversion
    // takes place.
    QVERIFY(CSystemID::writeRecord(parsed("{\"systemID\": 4294967295}"), &record));
    QByteArray expected = fixture("systemId");
    expected.replace(4, 4, QByteArray::fromHex("ffffffff"));
    QCOMPARE(bytesOf(record).toHex(), expected.toHex());
    QVERIFY(!CSystemID::writeRecord(parsed("{\"systemID\": \"1\"}"), &record));
    QCOMPARE(bytesOf(record).toHex(), expected.toHex());
}

void tst_SystemPages::serialWrites_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("record");
    const QByteArray read = fixture("serial");
    // Bytes 0 to 3 hold 12, the record's length, and the seven codes follow in bytes 4 to 10. The
    // last byte belongs to no setting: its ee is the fixture's own and has to survive the write.
    // Codes left out are stored as 0, not kept.
    QTest::newRow("nothing given: all seven 0") << "{}" << true << QByteArray::fromHex("0c00000000000000000000ee");
    // The seven bytes from byte 4 on follow the order of the keys in this text: 09, 04, 01, 01,
    // 02, 00, ff. Baudrate 260 is 256 + 4 and leaves 04; FlowCtrl -1 leaves ff.
    QTest::newRow("every code, low 8 bits")
        << "{\"Protocol\": 9, \"Baudrate\": 260, \"DataBit\": 1, \"StopBit\": 1, \"Check\": 2, \"KbSwitch\": 0,"
           " \"FlowCtrl\": -1}"
        << true << QByteArray::fromHex("0c000000090401010200ffee");
    QTest::newRow("a code that is a text") << "{\"Baudrate\": \"9600\"}" << false << read;
    QTest::newRow("a code that is an object") << "{\"Check\": {}}" << false << read;
}

void tst_SystemPages::serialWrites()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, record);
    auto written = recordOf<SerialRecord>(fixture("serial"));
    QCOMPARE(SysParamSerial::writeRecord(parsed(text), &written), accepted);
    QCOMPARE(bytesOf(written).toHex(), record.toHex());
    // Read from a fresh fixture and not from `written`, so these values are the same in every row
    // whatever the write did.
    const Json::Value json = SysParamSerial::recordToJson(recordOf<SerialRecord>(fixture("serial")));
    QCOMPARE(int(json.size()), 7);
    QCOMPARE(json["Protocol"].asInt(), 1);
    QCOMPARE(json["FlowCtrl"].asInt(), 7);
}

void tst_SystemPages::accountsMasked()
{
    const Json::Value plain = SysParamUSer::accountsToJson(accountFixtures());
    QCOMPARE(str(plain[0]["Password"]), QStringLiteral("Adm#2024"));
    QCOMPARE(str(plain[0]["c32Password"]), QStringLiteral("Adm#2024long"));
    // The two flags belong to the masked form. In the plain form their absence matters, so
    // isMember is used: reading a missing key would give null and prove nothing.
    QVERIFY(!plain[0].isMember("IsHavePsw") && !plain[0].isMember("bChangedPsw"));
    QCOMPARE(plain[1]["UserRtsp"].asInt(), 0);
    QCOMPARE(plain[0]["UserRtsp"].asInt(), 1);
    const Json::Value masked = SysParamUSer::accountsToJson(accountFixtures(), true);
    QCOMPARE(int(masked.size()), 3);
    // The short passwords are shown as eight stars for every account, and bChangedPsw is 0, so a
    // client that sends the list back untouched says that no long password was changed.
    for (const Json::Value &account : masked) {
        QCOMPARE(str(account["Password"]), QStringLiteral("********"));
        QCOMPARE(str(account["Password2"]), QStringLiteral("********"));
        QCOMPARE(account["bChangedPsw"].asInt(), 0);
    }
    QCOMPARE(str(masked[0]["c32Password"]), QStringLiteral("*************"));
    QCOMPARE(masked[0]["IsHavePsw"].asInt(), 1);
    // The viewer has no long password, so the field stays empty and IsHavePsw is 0. The flag tells
    // a client what stars would otherwise hide.
    QCOMPARE(str(masked[2]["c32Password"]), QString());
    QCOMPARE(masked[2]["IsHavePsw"].asInt(), 0);
    QCOMPARE(masked[2]["ch"].asInt(), 2);
    // This searches the entire output, so a password that slipped into some unexpected key would
    // be found as well.
    QVERIFY(!QString::fromStdString(masked.toStyledString()).contains("Gst#1"));
}

void tst_SystemPages::samePassword_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("same");
    QTest::newRow("two changed to one text")
        << "[{}, {\"bChangedPsw\": 1, \"c32Password\": \"Same#1\"}, {\"bChangedPsw\": 1, \"c32Password\": \"Same#1\"}]" << true;
    // Element 0 says it is unchanged, so its held password counts, and element 1 is about to
    // become equal to it. The check has to look at the passwords as they would be after the write,
    // not just at those in the text.
    QTest::newRow("a changed one equal to a held one")
        << "[{\"bChangedPsw\": 0}, {\"bChangedPsw\": 1, \"c32Password\": \"Adm#2024long\"}]" << true;
    // A changed account without c32Password counts as changed to the empty text, so the last two
    // elements are equal. Empty passwords are not exempt from the comparison.
    QTest::newRow("two changed to the empty text")
        << "[{}, {\"bChangedPsw\": 1, \"c32Password\": \"\"}, {\"bChangedPsw\": 1}]" << true;
    // An account set again to its own password clashes with no other account, so this is not a
    // duplicate.
    QTest::newRow("a changed one equal to its own held one") << "[{\"bChangedPsw\": 1, \"c32Password\": \"Adm#2024long\"}]" << false;
    QTest::newRow("different texts")
        << "[{}, {\"bChangedPsw\": 1, \"c32Password\": \"One#1\"}, {\"bChangedPsw\": 1, \"c32Password\": \"Two#2\"}]" << false;
    // The two texts differ only in their 33rd character. The field stores 32 bytes, so the device
    // would end up with equal passwords, and the comparison has to use what is stored.
    QTest::newRow("equal beyond the 32 stored bytes")
        << QStringLiteral("[{\"bChangedPsw\": 1, \"c32Password\": \"%1x\"}, {\"bChangedPsw\": 1, \"c32Password\": \"%1y\"}]")
               .arg(QString(32, 'p'))
        << true;
    // Three accounts are held, with indexes 0 to 2. The fourth element has no account behind it,
    // which leaves the third with nothing to be equal to.
    QTest::newRow("elements beyond the held accounts do not count")
        << "[{}, {}, {\"bChangedPsw\": 1, \"c32Password\": \"X\"}, {\"bChangedPsw\": 1, \"c32Password\": \"X\"}]" << false;
}

void tst_SystemPages::samePassword()
{
    QFETCH(QString, text);
    QFETCH(bool, same);
    QCOMPARE(SysParamUSer::hasSamePassword(parsed(text), accountFixtures()), same);
}

void tst_SystemPages::accountWrites_data()
{
    // `account` and `offset` select the stretch that is compared with `bytes`. In the rows that
    // keep or refuse a value, `bytes` is what the fixture already holds there.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("masking");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("account");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    // The text tries to take rights away from the administrator by sending 0. The write accepts
    // the text but keeps the rights at ffffffff, so nobody can lock the administrator out through
    // this page.
    QTest::newRow("the administrator's rights stay")
        << "[{\"UserName\": \"admin\", \"UserSetRight\": 0, \"UserPreview\": 0}]" << false << true << 0 << 40
        << QByteArray::fromHex("ffffffff");
    // 4294967297 is 2^32 + 1, and its low 32 bits are 1. The guest's rights were 3, so the stored
    // word shows that the value was written.
    QTest::newRow("a user's rights are written")
        << "[{\"UserName\": \"admin\"}, {\"UserName\": \"guest\", \"UserSetRight\": 4294967297}]" << false << true << 1 << 40
        << QByteArray::fromHex("01000000");
    // The guest reads UserRtsp 0, so that one bit is clear while the others in the byte are set.
    // Setting it gives ff; writing the number 3 over the byte would have lost the rest.
    QTest::newRow("RTSP goes to bit 4, the other bits stay")
        << "[{}, {\"UserRtsp\": 3}]" << false << true << 1 << 64 << QByteArray::fromHex("ff");
    QTest::newRow("a channel word of the extended arrays")
        << "[{}, {\"PlayBackChannel_EX\": [{\"item\": 7}]}]" << false << true << 1 << 176
        << QByteArray::fromHex("0700000000000000");
    // While the list is shown masked, a client sends back stars for the short passwords. They must
    // not be stored, so with masking on both fields keep their bytes; they lie next to each other,
    // hence 16 bytes from byte 8 on.
    QTest::newRow("masking: the short passwords stay")
        << "[{\"Password\": \"********\", \"Password2\": \"********\", \"bChangedPsw\": 0}]" << true << true << 0 << 8
        << QByteArray("Adm#2024Adm#2024");
    QTest::newRow("without masking: the short password is written")
        << "[{\"Password\": \"New\"}]" << false << true << 0 << 8 << QByteArray("New").append(QByteArray(5, '\0'));
    // The text does contain another long password, but with bChangedPsw 0 it is ignored. The flag
    // decides, not the presence of the value.
    QTest::newRow("bChangedPsw 0 keeps the long password")
        << "[{\"c32Password\": \"x\", \"bChangedPsw\": 0}]" << false << true << 0 << 80 << QByteArray("Adm#2024long");
    QTest::newRow("a name that is a number") << "[{\"UserName\": 5}]" << false << false << 0 << 24 << QByteArray("admin");
    QTest::newRow("a right that is a text") << "[{}, {\"UserSetRight\": \"1\"}]" << false << false << 1 << 40
                                            << QByteArray::fromHex("03000000");
    QTest::newRow("an element that is a text") << "[{}, \"guest\"]" << false << false << 1 << 24 << QByteArray("guest");
    QTest::newRow("a channel item that is a text")
        << "[{}, {\"BackupChannel_EX\": [\"7\"]}]" << false << false << 1 << 208 << QByteArray::fromHex("11000000");
}

void tst_SystemPages::accountWrites()
{
    QFETCH(QString, text);
    QFETCH(bool, masking);
    QFETCH(bool, accepted);
    QFETCH(int, account);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    std::vector<UserRecord> accounts = accountFixtures();
    QCOMPARE(SysParamUSer::writeAccounts(parsed(text), &accounts, masking), accepted);
    QCOMPARE(bytesOf(accounts[std::size_t(account)]).mid(offset, bytes.size()).toHex(), bytes.toHex());
    // A refused text leaves every account as it was.
    if (!accepted) {
        // Every account is compared, not just the one in the row: the bad element may stand
        // second, and the one before it was fine and must still not have been written.
        const std::vector<UserRecord> held = accountFixtures();
        for (std::size_t i = 0; i < held.size(); ++i)
            QCOMPARE(bytesOf(accounts[i]), bytesOf(held[i]));
    }
}

void tst_SystemPages::infoOnEachDevice_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("name");
    QTest::newRow("recorder") << "nvr" << kRecorderName;
    QTest::newRow("camera") << "ipc" << "Camera";
    // The name comes from the 502 record itself, which initTestCase replaced with a fixture for
    // this device; the "Hybrid" in its settings does not show here.
    QTest::newRow("hybrid recorder") << "hvr" << "rec";
}

void tst_SystemPages::infoOnEachDevice()
{
    QFETCH(QString, device);
    QFETCH(QString, name);
    for (const QString &request : {QStringLiteral("{}"), QStringLiteral("{\"bQuerySecondParam\": false}")}) {
        const ParamDevsim::Reply plain = m_sim.get(device, kInfo, kQueryWithArg, request);
        QCOMPARE(plain.result, 0);
        const QJsonObject info = plain.document().object();
        QCOMPARE(info.size(), 44);
        QCOMPARE(info.value("DeviceName").toString(), name);
    }
    // A number other than 0 counts as true, so 2 asks for the P2P record too. A text or an object
    // as the flag is refused, see infoRequestFailures_data.
    for (const QString &request : {QStringLiteral("{\"bQuerySecondParam\": true}"), QStringLiteral("{\"bQuerySecondParam\": 2}")}) {
        const ParamDevsim::Reply both = m_sim.get(device, kInfo, kQueryWithArg, request);
        QCOMPARE(both.result, 0);
        const QJsonObject info = both.document().object();
        QCOMPARE(info.size(), 44 + 6);
        QVERIFY(info.contains("NVRVersion"));
    }
}

void tst_SystemPages::infoWithoutTheP2pRecord()
{
    // The failure is armed for the next read of the P2P record, the last argument choosing reads
    // over sets. The information record still arrives, so the page answers 0 and simply leaves out
    // the six P2P keys.
    QVERIFY(m_sim.failNext("ipc", kP2p, 0, false));
    const ParamDevsim::Reply got = m_sim.get("ipc", kInfo, kQueryWithArg, "{\"bQuerySecondParam\": true}");
    QCOMPARE(got.result, 0);
    QCOMPARE(got.document().object().size(), 44);
    // Nothing to send the switch with.
    const int sets = m_sim.setCount("ipc", kP2p);
    // The get above ended without a P2P record, and the switch is a byte inside that record. The
    // set therefore succeeds without sending anything, which the set count confirms.
    QCOMPARE(m_sim.set("ipc", kInfo, "{\"P2PSwitch\": 0}").result, 0);
    QCOMPARE(m_sim.setCount("ipc", kP2p), sets);
}

void tst_SystemPages::infoRequestFailures_data()
{
    QTest::addColumn<QString>("request");
    QTest::newRow("no JSON") << "{\"bQuerySecondParam\": ";
    QTest::newRow("an array") << "[true]";
    QTest::newRow("the flag as a text") << "{\"bQuerySecondParam\": \"yes\"}";
    QTest::newRow("the flag as an object") << "{\"bQuerySecondParam\": {}}";
}

void tst_SystemPages::infoRequestFailures()
{
    QFETCH(QString, request);
    QCOMPARE(m_sim.get("nvr", kInfo, kQueryWithArg, request).result, -1);
    // The same connection must still answer a good request after a refused one.
    QCOMPARE(m_sim.get("nvr", kInfo, kQueryWithArg, "{}").result, 0);
}

void tst_SystemPages::renameShowsAfterANewLogin()
{
    QByteArray before;
    QVERIFY(m_sim.records("nvr", kInfo, &before, nullptr));
    // A set works on the record its connection last read, so this get has to come before it.
    // MacAddr in the text below is not a member that may be written and must not reach the device.
    QCOMPARE(m_sim.get("nvr", kInfo, kQueryWithArg, "{}").result, 0);
    QCOMPARE(m_sim.set("nvr", kInfo, "{\"DeviceName\": \"Recorder-West\", \"MacAddr\": \"forged\"}").result, 0);
    QByteArray after;
    QVERIFY(m_sim.records("nvr", kInfo, &after, nullptr));
    QByteArray expected = before;
    expected.replace(4, 36, QByteArray("Recorder-West").append(QByteArray(36 - 13, '\0')));
    QCOMPARE(after.toHex(), expected.toHex());

    // The device information is compared after a new login, which is when it picks up the stored
    // name. Without the reconnect the check would look at what the previous login left.
    QVERIFY(m_sim.reconnect("nvr"));
    QJsonObject info;
    QVERIFY(m_sim.device("nvr")->getDeviceInfo(&info));
    QCOMPARE(info.value("DeviceName").toString(), QStringLiteral("Recorder-West"));

    // Named back for the other cases.
    QCOMPARE(m_sim.get("nvr", kInfo, kQueryWithArg, "{}").result, 0);
    QCOMPARE(m_sim.set("nvr", kInfo, textOf(QJsonObject{{"DeviceName", kRecorderName}})).result, 0);
    QVERIFY(m_sim.records("nvr", kInfo, &after, nullptr));
    QCOMPARE(after.toHex(), before.toHex());
}

void tst_SystemPages::renameAfterABadP2pIdSendsItCleared()
{
    QByteArray before;
    QVERIFY(m_sim.records("hvr", kInfo, &before, nullptr));
    const ParamDevsim::Reply got = m_sim.get("hvr", kInfo, kQueryWithArg, "{}");
    QCOMPARE(got.result, 0);
    // The reply shows the id as read.
    QCOMPARE(got.document().object().value("P2pUID").toString(), QStringLiteral("abc_123"));
    // The set gives just the DeviceID, but the record goes out as a whole. The held copy had its
    // P2P id emptied after the read because of the underscore, so the device receives 40 zero
    // bytes there although the reply showed the id. This case does not put the record back: the
    // device keeps the empty id and the DeviceID 9, so a test that needs the underscore must run
    // before it.
    QCOMPARE(m_sim.set("hvr", kInfo, "{\"DeviceID\": 9}").result, 0);
    QByteArray after;
    QVERIFY(m_sim.records("hvr", kInfo, &after, nullptr));
    QByteArray expected = before;
    expected.replace(40, 4, QByteArray::fromHex("09000000"));
    expected.replace(340, 40, QByteArray(40, '\0'));
    QCOMPARE(after.toHex(), expected.toHex());
}

void tst_SystemPages::infoSetsWithoutChangesSendNothing()
{
    QCOMPARE(m_sim.get("nvr", kInfo, kQueryWithArg, "{}").result, 0);
    const int infoSets = m_sim.setCount("nvr", kInfo);
    const int p2pSets = m_sim.setCount("nvr", kP2p);
    // Three ways of changing nothing: no keys, a key that can't be written beside a null name, and
    // a P2P switch while no P2P record was read. Each is accepted with 0, so counting the sets on
    // the device is the way to see that nothing was sent.
    for (const QString &text : {QStringLiteral("{}"), QStringLiteral("{\"SoftwareVer\": \"V9\", \"DeviceName\": null}"),
                                QStringLiteral("{\"P2PSwitch\": 0}")})
        QCOMPARE(m_sim.set("nvr", kInfo, text).result, 0);
    QCOMPARE(m_sim.setCount("nvr", kInfo), infoSets);
    QCOMPARE(m_sim.setCount("nvr", kP2p), p2pSets);
}

void tst_SystemPages::p2pSwitchNeedsTheP2pRead()
{
    QByteArray before;
    QVERIFY(m_sim.records("nvr", kP2p, &before, nullptr));
    // The switch must be on at the start, or setting it to 0 would leave the same bytes and the
    // comparison would prove nothing.
    QCOMPARE(before.at(56), char(1));
    QCOMPARE(m_sim.get("nvr", kInfo, kQueryWithArg, "{\"bQuerySecondParam\": true}").result, 0);
    const int infoSets = m_sim.setCount("nvr", kInfo);
    QCOMPARE(m_sim.set("nvr", kInfo, "{\"P2PSwitch\": 0}").result, 0);
    // With the switch alone in the text, the P2P record is sent and the information record is not.
    // The two are decided separately.
    QCOMPARE(m_sim.setCount("nvr", kInfo), infoSets);
    QByteArray after;
    QVERIFY(m_sim.records("nvr", kP2p, &after, nullptr));
    QByteArray expected = before;
    expected[56] = 0;
    QCOMPARE(after.toHex(), expected.toHex());
    // No new get is needed here: the connection still holds the P2P record after the first set and
    // the next one builds on it.
    QCOMPARE(m_sim.set("nvr", kInfo, "{\"P2PSwitch\": 1}").result, 0);
    QVERIFY(m_sim.records("nvr", kP2p, &after, nullptr));
    QCOMPARE(after.toHex(), before.toHex());
    // A refused P2P write is the set's answer.
    QVERIFY(m_sim.failNext("nvr", kP2p, 2, true));
    // The device's refusal code 2 reaches the caller as -18, the same result that
    // deviceFailures_data expects for refused sets on other pages.
    QCOMPARE(m_sim.set("nvr", kInfo, "{\"P2PSwitch\": 0}").result, -18);
}

void tst_SystemPages::disksOnEachDevice_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QList<int>>("states");
    QTest::newRow("recorder") << "nvr" << QList<int>{1, 2};
    QTest::newRow("camera without disks") << "ipc" << QList<int>{};
    QTest::newRow("hybrid recorder") << "hvr" << QList<int>{1};
}

void tst_SystemPages::disksOnEachDevice()
{
    QFETCH(QString, device);
    QFETCH(QList<int>, states);
    // The current settings and the defaults are asked for with 1000 and 1200. Disks have no
    // defaults of their own, so both must give the same list.
    for (int type : {1000, 1200}) {
        const ParamDevsim::Reply got = m_sim.get(device, kDisks, type);
        QCOMPARE(got.result, 0);
        const QJsonArray disks = got.document().array();
        QCOMPARE(disks.size(), states.size());
        for (int i = 0; i < disks.size(); ++i) {
            const QJsonObject disk = disks.at(i).toObject();
            QCOMPARE(disk.value("HddState").toInt(), states.at(i));
            QCOMPARE(disk.value("HddNo").toInt(), i + 1);
            // 2000 GiB in units of 1024 bytes.
            QCOMPARE(disk.value("HddTotalSize").toDouble(), 2000.0 * 1024 * 1024);
            QCOMPARE(disk.value("OverWrite").toInt(), 1);
        }
    }
}

void tst_SystemPages::diskSetChangesOnlyItsBytes()
{
    for (const QString &device : {QStringLiteral("nvr"), QStringLiteral("ipc")}) {
        QByteArray before;
        QList<QByteArray> disksBefore;
        QVERIFY(m_sim.records(device, kDisks, &before, &disksBefore));
        const ParamDevsim::Reply got = m_sim.get(device, kDisks);
        QCOMPARE(got.result, 0);
        // RecordState is shown by the page but not written by it, so the 0 given here must not
        // reach the device. The disks' own records are compared as well, since a set may touch the
        // common block alone.
        QCOMPARE(m_sim.set(device, kDisks, "[{\"OverWrite\": 0, \"ESataRecEnable\": 1, \"RecordState\": 0}]").result, 0);
        QByteArray after;
        QList<QByteArray> disksAfter;
        QVERIFY(m_sim.records(device, kDisks, &after, &disksAfter));
        QByteArray expected = before;
        expected[4] = 0;
        expected[7] = 1;
        QCOMPARE(after.toHex(), expected.toHex());
        QCOMPARE(disksAfter, disksBefore);
        // The camera's empty reply written back: both settings 0.
        QCOMPARE(m_sim.set(device, kDisks, device == "ipc" ? got.text : "[{\"OverWrite\": 1}]").result, 0);
        QVERIFY(m_sim.records(device, kDisks, &after, nullptr));
        expected[4] = device == "ipc" ? 0 : 1;
        // The second text leaves out ESataRecEnable, which is then written as 0. For the recorder
        // this ends with OverWrite 1 and for the camera with 0, since its reply had no element to
        // take the value from.
        expected[7] = 0;
        QCOMPARE(after.toHex(), expected.toHex());
    }
}

void tst_SystemPages::maintainSetChangesOnlyItsBytes()
{
    for (const QString &device : ParamDevsim::deviceIds()) {
        QByteArray before;
        QVERIFY(m_sim.records(device, kMaintain, &before, nullptr));
        const ParamDevsim::Reply got = m_sim.get(device, kMaintain);
        QCOMPARE(got.result, 0);
        QCOMPARE(got.document().object().value("UserName_0").toString(), QStringLiteral("admin"));
        // The test sends the whole reply with a few members changed because a missing setting
        // would be written as 0. Of the four changes, automaintain and time_0 count; TimeFormat
        // and the user name are ignored, so two bytes differ afterwards.
        QJsonObject changed = got.document().object();
        changed.insert("automaintain", 1);
        changed.insert("time_0", 4);
        changed.insert("TimeFormat", 1);
        changed.insert("UserName_1", "forged");
        QCOMPARE(m_sim.set(device, kMaintain, textOf(changed)).result, 0);
        QByteArray after;
        QVERIFY(m_sim.records(device, kMaintain, &after, nullptr));
        QByteArray expected = before;
        expected[4] = 4;
        expected[8] = 1;
        QCOMPARE(after.toHex(), expected.toHex());
        // The factory record, read as defaults, puts it back.
        const ParamDevsim::Reply factory = m_sim.get(device, kMaintain, 1200);
        QCOMPARE(factory.document(), got.document());
        // A read of the defaults also serves as the get before this set. Its text equals the first
        // reply, so writing it undoes the two changes made above.
        QCOMPARE(m_sim.set(device, kMaintain, factory.text).result, 0);
        QVERIFY(m_sim.records(device, kMaintain, &after, nullptr));
        QCOMPARE(after.toHex(), before.toHex());
    }
}

void tst_SystemPages::systemIdDefaultReadIsCurrent()
{
    QCOMPARE(m_sim.get("hvr", kSystemId).result, 0);
    QCOMPARE(m_sim.set("hvr", kSystemId, "{\"systemID\": 77}").result, 0);
    // After the set, a request for the defaults must still return 77. A system id has no factory
    // value to fall back to, so a client that asks for defaults gets the current one.
    for (int type : {1000, 1200})
        QCOMPARE(m_sim.get("hvr", kSystemId, type).document().object().value("systemID").toInt(), 77);
    QByteArray record;
    QVERIFY(m_sim.records("hvr", kSystemId, &record, nullptr));
    // The record is 24 bytes long, 18 in hex, and states that length in its first four bytes. The
    // id follows as 4d, which is 77, and the last 16 bytes are zero.
    QCOMPARE(record.toHex(), QByteArray::fromHex("180000004d000000").append(QByteArray(16, '\0')).toHex());
}

void tst_SystemPages::serialSetOnEachDevice_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("recorder") << "nvr";
    QTest::newRow("camera") << "ipc";
    QTest::newRow("hybrid recorder") << "hvr";
}

void tst_SystemPages::serialSetOnEachDevice()
{
    QFETCH(QString, device);
    QByteArray before;
    QVERIFY(m_sim.records(device, kSerial, &before, nullptr));
    const ParamDevsim::Reply got = m_sim.get(device, kSerial);
    QCOMPARE(got.result, 0);
    QCOMPARE(got.document().object().value("Baudrate").toInt(), 5);
    QCOMPARE(m_sim.set(device, kSerial, "{\"Baudrate\": 7, \"FlowCtrl\": 1}").result, 0);
    QByteArray after;
    QVERIFY(m_sim.records(device, kSerial, &after, nullptr));
    // Only Baudrate and FlowCtrl were given, so byte 5 is 07, byte 10 is 01 and the other five
    // codes are 0, whatever they were before. The default read below supplies the full text that
    // restores them.
    QCOMPARE(after.toHex(), QByteArray::fromHex("0c0000000007000000000100").toHex());
    const ParamDevsim::Reply factory = m_sim.get(device, kSerial, 1200);
    QCOMPARE(factory.document(), got.document());
    QCOMPARE(m_sim.set(device, kSerial, factory.text).result, 0);
    QVERIFY(m_sim.records(device, kSerial, &after, nullptr));
    QCOMPARE(after.toHex(), before.toHex());
}

void tst_SystemPages::accountsMaskedForItsConnectionOnly()
{
    // The 8-byte fields hold the first 8 bytes of each password.
    const QString password = QString::fromLatin1(ParamDevsim::password).left(8);
    const QString guestPassword = QString::fromLatin1(kGuestPassword).left(8);
    const ParamDevsim::Reply masked = m_sim.get("hvr", kUsers, kQueryWithArg, "{\"nClient\": 165}");
    QCOMPARE(masked.result, 0);
    QCOMPARE(masked.document().array().size(), 2);
    // Looking for the first eight characters also finds the long password, since it begins with
    // them. The search runs over the whole reply, so it does not depend on the key.
    QVERIFY(!masked.text.contains(password));
    QVERIFY(!masked.text.contains(guestPassword));
    QCOMPARE(masked.document().array().at(1).toObject().value("Password").toString(), QStringLiteral("********"));
    // The kind stays with the connection until its next query ...
    QVERIFY(!m_sim.get("hvr", kUsers).text.contains(guestPassword));
    // ... and no other connection sees stars.
    const ParamDevsim::Reply other = m_sim.get("nvr", kUsers);
    QCOMPARE(other.result, 0);
    QCOMPARE(other.document().array().at(0).toObject().value("Password").toString(), password);
    // A query without "nClient" ends the masking.
    const ParamDevsim::Reply plain = m_sim.get("hvr", kUsers, kQueryWithArg, "{}");
    QCOMPARE(plain.document().array().at(1).toObject().value("Password").toString(), guestPassword);
    // A request that is no JSON leaves the kind as it was.
    QCOMPARE(m_sim.get("hvr", kUsers, kQueryWithArg, "{\"nClient\": ").result, -1);
    // The value must be a number. A refusal for its type leaves the kind alone just as broken JSON
    // does, so the plain read after it still shows the password.
    QCOMPARE(m_sim.get("hvr", kUsers, kQueryWithArg, "{\"nClient\": \"165\"}").result, -1);
    QVERIFY(m_sim.get("hvr", kUsers).text.contains(guestPassword));
}

namespace {

// The guest's 8-byte password on the hybrid recorder as the page reads it,
// unmasked.
QString guestShortPassword(ParamDevsim &sim)
{
    // The "{}" query also ends any masking on this connection, so a set that follows a call of
    // this function writes the short passwords it is given. A test that needs the masked state
    // must query again.
    const ParamDevsim::Reply plain = sim.get("hvr", kUsers, kQueryWithArg, "{}");
    return plain.document().array().at(1).toObject().value("Password").toString();
}

} // namespace

void tst_SystemPages::maskedAccountsWrittenBackKeepThePasswords()
{
    const QString guestPassword = QString::fromLatin1(kGuestPassword).left(8);
    const ParamDevsim::Reply masked = m_sim.get("hvr", kUsers, kQueryWithArg, "{\"nClient\": 165}");
    QCOMPARE(masked.result, 0);
    // The text is full of stars. If the page took them for new values, every password on the
    // device would be lost; the kept state of the masking is what lets the set tell them apart.
    // The unmasked read afterwards asks the device for what it stores.
    QCOMPARE(m_sim.set("hvr", kUsers, masked.text).result, 0);
    QCOMPARE(guestShortPassword(m_sim), guestPassword);
}

void tst_SystemPages::samePasswordSendsNothing()
{
    const QString guestPassword = QString::fromLatin1(kGuestPassword).left(8);
    const ParamDevsim::Reply got = m_sim.get("hvr", kUsers, kQueryWithArg, "{}");
    QCOMPARE(got.result, 0);
    // The guest's new password is the administrator's.
    const QString text = accountsText(got.document().array(),
                                      {{0, QJsonObject{{"needCheckPswSame", 1}, {"bChangedPsw", 1},
                                                       {"c32Password", ParamDevsim::password}}},
                                       {1, QJsonObject{{"bChangedPsw", 1}, {"c32Password", ParamDevsim::password},
                                                       {"Password", "Same#1"}}}});
    const int sets = m_sim.setCount("hvr", kUsers);
    QCOMPARE(m_sim.set("hvr", kUsers, text).result, -1);
    QCOMPARE(m_sim.setCount("hvr", kUsers), sets);
    QCOMPARE(guestShortPassword(m_sim), guestPassword);
}

void tst_SystemPages::currentPasswordCheck()
{
    const QString guestPassword = QString::fromLatin1(kGuestPassword).left(8);
    const ParamDevsim::Reply got = m_sim.get("hvr", kUsers, kQueryWithArg, "{}");
    QCOMPARE(got.result, 0);
    // Each text would give the guest a new password.
    const QJsonObject newGuest{{"Password", "Gnew#1"}, {"Password2", "Gnew#1"}, {"c32Password", "Gnew#1"}};
    // A wrong text, a number, and the right password with one more character: the last shows that
    // the comparison covers the full length and that a correct beginning is not enough. Every text
    // also carries a new guest password, so a check that came after the write would be noticed.
    for (const QJsonValue &wrong : {QJsonValue("Wrong#1"), QJsonValue(12), QJsonValue(QString::fromLatin1(ParamDevsim::password) + "x")}) {
        const QString text = accountsText(got.document().array(), {{0, QJsonObject{{"CheckCurPsw", wrong}}}, {1, newGuest}});
        const int sets = m_sim.setCount("hvr", kUsers);
        QCOMPARE(m_sim.set("hvr", kUsers, text).result, -1);
        QCOMPARE(m_sim.setCount("hvr", kUsers), sets);
        QCOMPARE(guestShortPassword(m_sim), guestPassword);
    }
    QCOMPARE(m_sim.get("hvr", kUsers, kQueryWithArg, "{}").result, 0);
    const QString right =
        accountsText(got.document().array(), {{0, QJsonObject{{"CheckCurPsw", ParamDevsim::password}}}, {1, newGuest}});
    QCOMPARE(m_sim.set("hvr", kUsers, right).result, 0);
    QCOMPARE(guestShortPassword(m_sim), QStringLiteral("Gnew#1"));
    // The guest's password back.
    QCOMPARE(m_sim.set("hvr", kUsers, got.text).result, 0);
    QCOMPARE(guestShortPassword(m_sim), guestPassword);
}

void tst_SystemPages::administratorPasswordChange_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("recorder") << "nvr";
    QTest::newRow("camera") << "ipc";
    QTest::newRow("hybrid recorder with a guest") << "hvr";
}

void tst_SystemPages::administratorPasswordChange()
{
    QFETCH(QString, device);
    const QString password = QString::fromLatin1(ParamDevsim::password);
    const QString changed = QStringLiteral("Changed#7788");
    // A connection that read nothing reads the list itself first.
    QVERIFY(m_sim.reconnect(device));
    const int sets = m_sim.setCount(device, kUsers);
    const int result = m_sim.set(device, kUsers, changed, kSetEx).result;
    const ParamDevsim::Reply read = m_sim.get(device, kUsers);
    // New logins follow the password (the device list shows code 5 for the refusal).
    const QString withOld = m_sim.loginStatus(device, password);
    const QString withNew = m_sim.loginStatus(device, changed);
    // Back to the password the harness logs in with, whatever happened.
    const int restored = m_sim.set(device, kUsers, password, kSetEx).result;
    QCOMPARE(result, 0);
    QCOMPARE(restored, 0);
    // One set for the change and one for the way back. The list that the page reads for itself
    // adds none.
    QCOMPARE(m_sim.setCount(device, kUsers), sets + 2);
    QCOMPARE(withOld, QStringLiteral("user or password error"));
    QCOMPARE(withNew, QStringLiteral("success"));
    const QJsonArray accounts = read.document().array();
    const QJsonObject admin = accounts.at(0).toObject();
    // The text has twelve characters. Both short fields hold the first eight, the long field holds
    // all of them, and a single set has to update the three together.
    QCOMPARE(admin.value("Password").toString(), QStringLiteral("Changed#"));
    QCOMPARE(admin.value("Password2").toString(), QStringLiteral("Changed#"));
    QCOMPARE(admin.value("c32Password").toString(), changed);
    // The other accounts went back as they were.
    if (device == "hvr")
        QCOMPARE(accounts.at(1).toObject().value("c32Password").toString(), QString::fromLatin1(kGuestPassword));
    QCOMPARE(m_sim.get(device, kUsers).document().array().at(0).toObject().value("Password").toString(),
             password.left(8));
    QCOMPARE(m_sim.loginStatus(device, password), QStringLiteral("success"));
    QCOMPARE(m_sim.loginStatus(device, changed), QStringLiteral("user or password error"));
    QVERIFY(m_sim.reconnect(device));
}

void tst_SystemPages::accountPasswordsStayOutOfTheLogs()
{
    const QString password = QString::fromLatin1(ParamDevsim::password);
    const QString guestSecret = QStringLiteral("Gz8%q505k");
    const QString adminSecret = QStringLiteral("Az7!m505w");
    // The capture starts before the first request and ends after the last one, with no comparison
    // in between: a failure would leave the function with the secrets still set on the device. The
    // new passwords are distinctive texts, so a hit in the log can't be a coincidence.
    LogCapture capture(LogCapture::Everything);
    // Read with the passwords shown, a guest password set, the
    // administrator's changed and set back, the guest's set back.
    const ParamDevsim::Reply got = m_sim.get("hvr", kUsers, kQueryWithArg, "{\"nClient\": 0}");
    // The short field takes the first eight of the secret's nine characters, the long field the
    // whole text, which needs bChangedPsw 1 to be stored.
    const QString text = accountsText(got.document().array(),
                                      {{1, QJsonObject{{"Password", guestSecret.left(8)}, {"bChangedPsw", 1},
                                                       {"c32Password", guestSecret}}}});
    const int guestSet = m_sim.set("hvr", kUsers, text).result;
    const QString guestAfter = guestShortPassword(m_sim);
    const int adminSet = m_sim.set("hvr", kUsers, adminSecret, kSetEx).result;
    const int adminBack = m_sim.set("hvr", kUsers, password, kSetEx).result;
    const int guestBack = m_sim.set("hvr", kUsers, got.text).result;
    capture.finish();
    QCOMPARE(got.result, 0);
    // The passwords must really have passed through the code, or their absence from the log would
    // mean nothing. For the same reason the captured lines must not be empty.
    QVERIFY(got.text.contains(QString::fromLatin1(kGuestPassword)));
    QCOMPARE(guestSet, 0);
    QCOMPARE(guestAfter, guestSecret.left(8));
    QCOMPARE(adminSet, 0);
    QCOMPARE(adminBack, 0);
    QCOMPARE(guestBack, 0);
    QVERIFY(!LogCapture::lines().isEmpty());
    LogCapture::verifyNoneShown({guestSecret, adminSecret, password, QString::fromLatin1(kGuestPassword)});
}

void tst_SystemPages::deviceFailures_data()
{
    // Only the disk read knows a refusal; the others are buffer reads.
    pagefailures::addDeviceFailureRows({kDisks, kUsers});
    pagefailures::addDeviceFailureRows({kInfo, kSerial, kMaintain, kSystemId}, false);
    for (int page : {kInfo, kSerial, kMaintain, kSystemId})
        QTest::newRow((QByteArray::number(page) + ": set refused").constData()) << page << 2 << true << -18;
}

void tst_SystemPages::deviceFailures()
{
    QFETCH(int, page);
    pagefailures::deviceFailure(m_sim, "hvr", readOf(page));
}

void tst_SystemPages::refusedTextsSendNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    // 503 and 505 take an array of elements and the other four pages a single object, so the
    // common rows are added in two groups.
    pagefailures::addCommonRefusedRows({kDisks, kUsers});
    pagefailures::addCommonRefusedRows({kInfo, kSerial, kMaintain, kSystemId}, false);
    QTest::newRow("504: a code that is an array") << kSerial << "{\"Protocol\": [1]}";
    QTest::newRow("502: a name that is a number") << kInfo << "{\"DeviceName\": 12}";
    QTest::newRow("502: an id that is an array") << kInfo << "{\"DeviceID\": [1], \"DeviceName\": \"x\"}";
    // The name is fine and could be sent, but the switch belongs to another record. The bad switch
    // must refuse the text before either record goes out, or half of the set would take effect.
    QTest::newRow("502: a switch that is a text") << kInfo << "{\"DeviceName\": \"x\", \"P2PSwitch\": \"on\"}";
    QTest::newRow("503: an element that is a text") << kDisks << "[\"x\"]";
    QTest::newRow("503: a setting that is an object") << kDisks << "[{\"OverWrite\": {}}]";
    QTest::newRow("525: a time that is a text") << kMaintain << "{\"time_0\": \"3\"}";
    QTest::newRow("558: an id that is an object") << kSystemId << "{\"systemID\": {}}";
    QTest::newRow("558: an id that is a text") << kSystemId << "{\"systemID\": \"7\"}";
    QTest::newRow("505: an account that is a number") << kUsers << "[5]";
    QTest::newRow("505: a name that is a number") << kUsers << "[{\"UserName\": 5}]";
    QTest::newRow("505: a flag that is a text") << kUsers << "[{\"HaveUser\": \"1\"}]";
}

void tst_SystemPages::refusedTextsSendNothing()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    pagefailures::refusedTextSendsNothing(m_sim, "nvr", readOf(page), text);
}

void tst_SystemPages::setNeedsAGetOnItsOwnConnection_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("emptyText");
    // `emptyText` is the least a page would send if it had been read. 502 needs a real member,
    // because "{}" changes nothing there and would send nothing even after a get; the other pages
    // write missing settings as 0 or as held, so an empty object or element is enough.
    QTest::newRow("502") << kInfo << "{\"DeviceID\": 1}";
    QTest::newRow("503") << kDisks << "[{}]";
    QTest::newRow("504") << kSerial << "{}";
    QTest::newRow("525") << kMaintain << "{}";
    QTest::newRow("558") << kSystemId << "{}";
    QTest::newRow("505") << kUsers << "[{}]";
}

void tst_SystemPages::setNeedsAGetOnItsOwnConnection()
{
    QFETCH(int, page);
    QFETCH(QString, emptyText);
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, readOf(page), emptyText);
}

void tst_SystemPages::deviceDroppedDuringAGet_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("502") << kInfo;
    QTest::newRow("503") << kDisks;
    QTest::newRow("504") << kSerial;
    QTest::newRow("525") << kMaintain;
    QTest::newRow("558") << kSystemId;
    QTest::newRow("505") << kUsers;
}

void tst_SystemPages::deviceDroppedDuringAGet()
{
    QFETCH(int, page);
    pagefailures::droppedDuringAGet(m_sim, "hvr", readOf(page));
}

// The tests need an event loop but no windows, so they run on a QCoreApplication. The class is
// declared in a .cpp file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(tst_SystemPages)
#include "tst_systempages.moc"
