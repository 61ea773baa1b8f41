// The platform access (709), FTP upload (549), GB/T 28181 (722), HTTP alarm
// (804), 802.1X (819) and sensor-name (818) pages. Records to JSON and back on
// hand-written record fixtures (platformfixtures.py), then end to end through
// the request thread to simulated devices on 127.0.0.1, checked byte for byte
// on the device; and no password or private key of these pages in any log
// line, whatever logging is turned on.
#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"

#include "params/alarm/ioalarmmanage.h"
#include "params/network/ftp.h"
#include "params/network/ieeex.h"
#include "params/paramjson.h"
#include "params/platform/eplatform.h"
#include "params/platform/gb28181.h"
#include "params/platform/httpset.h"
#include "support/logcapture.h"

#include <QScopeGuard>
#include <QtTest>

namespace {

const int kEPlatform = 709;
const int kFtp = 549;
const int kGb28181 = 722;
const int kHttpSet = 804;
const int kIeeex = 819;
const int kSensors = 818;

// Built before main(), so a file that can't be read has no test to fail at this point.
// initTestCase() checks isEmpty() instead.
const recordfixtures::File fixtures(QStringLiteral("platformfixtures.json"));

// The device record fixture of each page.
QByteArray deviceFixture(int page)
{
    // Page 549 has two fixtures. This gives its device record, and callers that need the channel
    // record fetch "ftpChannel" themselves.
    switch (page) {
    case kEPlatform:
        return fixtures.bytes("eplatform");
    case kFtp:
        return fixtures.bytes("ftpDevice");
    case kGb28181:
        return fixtures.bytes("gb28181");
    case kHttpSet:
        return fixtures.bytes("httpSet");
    case kIeeex:
        return fixtures.bytes("ieeex");
    case kSensors:
        return fixtures.bytes("sensors");
    default:
        return QByteArray();
    }
}

using recordfixtures::bytesOf;
using recordfixtures::objectOf;
using recordfixtures::recordOf;
using recordfixtures::textOf;

// The page's JSON of a device record (549: with its channel record).
QJsonObject readRecord(int page, const QByteArray &device, const QByteArray &channel = QByteArray())
{
    switch (page) {
    case kEPlatform:
        return objectOf(EPlatform::recordToJson(recordOf<EPlatformRecord>(device)));
    case kFtp: {
        // held is built even when no channel bytes were given, but then null is passed on, so the
        // page sees "no channel record" rather than a blank one. It is a local of this case
        // because the call takes its address.
        const auto held = recordOf<FtpChannelRecord>(channel);
        return objectOf(FTP::recordToJson(recordOf<FtpDeviceRecord>(device), channel.isEmpty() ? nullptr : &held));
    }
    case kGb28181:
        return objectOf(GB28181::recordToJson(recordOf<Gb28181Record>(device)));
    case kHttpSet:
        return objectOf(HttpSet::recordToJson(recordOf<HttpSetRecord>(device)));
    case kIeeex:
        return objectOf(IEEEX::recordToJson(recordOf<IeeexRecord>(device)));
    case kSensors:
        return objectOf(IOAlarmManage::recordToJson(recordOf<IoAlarmManageRecord>(device)));
    // An unlisted page gives an object without keys. fieldsRead() requires a defined expected
    // value, so its comparison then fails rather than passing on two undefined values.
    default:
        return QJsonObject();
    }
}

// Writes the object into a record given as bytes with a page's writeRecord.
template <typename Record>
bool writeInto(QByteArray *bytes, bool (*write)(const Json::Value &, Record *), const Json::Value &object)
{
    // Record is deduced from the write function passed in, so a page can't be paired with another
    // page's struct by mistake. The writer works on a copy, starting from the bytes that were
    // given.
    Record record = recordOf<Record>(*bytes);
    // The result is kept until the record has been copied back. The copy happens after a refusal
    // too, so the bytes then hold whatever the writer had changed before it returned false.
    const bool ok = write(object, &record);
    *bytes = bytesOf(record);
    return ok;
}

// Writes a set text into the page's records as the page does; false when the
// page refuses it.
bool writeRecord(int page, const QString &text, QByteArray *device, QByteArray *channel = nullptr)
{
    Json::Value object;
    // Text that doesn't parse is refused before a record is built, so the caller's bytes stay as
    // they were.
    if (!paramjson::parse(text.toStdString(), &object))
        return false;
    switch (page) {
    case kEPlatform:
        return writeInto(device, &EPlatform::writeRecord, object);
    case kFtp: {
        // Page 549 doesn't go through writeInto() because its writer fills two records from one
        // object. Without a channel argument the writer gets null, and nothing is copied back for
        // the channel.
        auto record = recordOf<FtpDeviceRecord>(*device);
        auto held = recordOf<FtpChannelRecord>(channel ? *channel : QByteArray());
        const bool ok = FTP::writeRecord(object, &record, channel ? &held : nullptr);
        *device = bytesOf(record);
        if (channel)
            *channel = bytesOf(held);
        return ok;
    }
    case kGb28181:
        return writeInto(device, &GB28181::writeRecord, object);
    case kHttpSet:
        return writeInto(device, &HttpSet::writeRecord, object);
    case kIeeex:
        return writeInto(device, &IEEEX::writeRecord, object);
    case kSensors:
        return writeInto(device, &IOAlarmManage::writeRecord, object);
    default:
        return false;
    }
}

// The recorders start from the hand-written records; the camera from
// devsim's factory records.
QMap<QString, QJsonObject> recordersFromFixtures()
{
    // Both recorders get the same six pages. The camera "ipc" isn't in the returned map, which is
    // what leaves it on its factory records for factoryRecordsOfTheCamera().
    QJsonObject pages;
    for (int page : {kEPlatform, kGb28181, kHttpSet, kIeeex, kSensors})
        pages.insert(QString::number(page), ParamDevsim::pageRecords(deviceFixture(page)));
    // 549 is added apart from the loop because it needs its channel record as well. With the
    // device record alone, the fixture's request type mask would not be on the recorders.
    pages.insert(QString::number(kFtp),
                 ParamDevsim::pageRecords(fixtures.bytes("ftpDevice"), {fixtures.bytes("ftpChannel")}));
    return {{"nvr", QJsonObject{{"params", pages}}}, {"hvr", QJsonObject{{"params", pages}}}};
}


} // namespace

// Qt Test runs the slots in the order they are declared, and a test with a _data slot once for
// each row. The first three tests work on fixture bytes without a device. The later ones go
// through the simulator, whose devices keep what a set leaves there, so a test that changes a
// record has to put it back or the tests after it start from other values.
class tst_PlatformPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    // Records and JSON.
    void fieldsRead_data();
    void fieldsRead();
    void writesStayInTheirFields_data();
    void writesStayInTheirFields();
    void wrongKindsLeaveTheRecord_data();
    void wrongKindsLeaveTheRecord();

    // End to end.
    void getThenSetGivesBackTheSameBytes_data();
    void getThenSetGivesBackTheSameBytes();
    void factoryRecordsOfTheCamera_data();
    void factoryRecordsOfTheCamera();
    void ftpSetKeepsTheFileNameAndCutsTheAddress_data();
    void ftpSetKeepsTheFileNameAndCutsTheAddress();
    void ftpWithoutAChannelRecordSendsTheDeviceRecord();
    void defaultFlag_data();
    void defaultFlag();
    void secretsStayOutOfTheLogs_data();
    void secretsStayOutOfTheLogs();
    void deviceFailures_data();
    void deviceFailures();
    void bufferPageFailures_data();
    void bufferPageFailures();
    void refusedTextsSendNothing_data();
    void refusedTextsSendNothing();
    void setNeedsAGetOnItsOwnConnection_data();
    void setNeedsAGetOnItsOwnConnection();
    void deviceDroppedDuringAGet_data();
    void deviceDroppedDuringAGet();

private:
    // One simulator is shared by the tests from initTestCase() to cleanupTestCase().
    // ftpWithoutAChannelRecordSendsTheDeviceRecord() is the exception: it stops this one while its
    // own runs.
    ParamDevsim m_sim;
};

void tst_PlatformPages::initTestCase()
{
    // Checked before the start because recordersFromFixtures() builds the devices' records from
    // these fixtures. When initTestCase() fails, Qt Test skips the test functions, so a missing
    // file shows as one failure and not as dozens.
    QVERIFY2(!fixtures.isEmpty(), "platformfixtures.json");
    QVERIFY2(m_sim.start(recordersFromFixtures()), qPrintable(m_sim.errorText()));
}

void tst_PlatformPages::cleanupTestCase()
{
    m_sim.stop();
}

void tst_PlatformPages::fieldsRead_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // JSON of the value

    const QString n128 = QString(128, 'N');
    // The name fills its field with no NUL at the end. A read that looked for the NUL would run on
    // into the field behind it and give more than 128 characters.
    QTest::newRow("709: a full-width name reads its 128 bytes") << kEPlatform << "device_name" << "\"" + n128 + "\"";
    QTest::newRow("709: a full-width scene id stops at its width")
        << kEPlatform << "scenes_id" << "\"" + QString(32, 'S') + "\"";
    QTest::newRow("709: the octets in order") << kEPlatform << "platform_ip"
                                              << "[{\"item\":192},{\"item\":0},{\"item\":2},{\"item\":20}]";
    // The port is read as a signed 16-bit number here: 65535 - 65536 = -1. The FTP port below
    // holds the same bytes and reads 65535, so the two pages must not share one conversion.
    QTest::newRow("709: remote port 0xFFFF reads -1") << kEPlatform << "remotePort" << "-1";
    // 200 is above the signed byte range. Read as a signed byte it would come out as 200 - 256 =
    // -56, as the switch of page 804 does.
    QTest::newRow("709: expiry unsigned") << kEPlatform << "expire" << "200";
    // The address has exactly 16 characters, the width of its field, so there is no room for a
    // NUL. The file name in the next row is 16 characters long as well.
    QTest::newRow("549: a full-width server address") << kFtp << "FtpIpAddr" << "\"ftp.example.test\"";
    QTest::newRow("549: a full-width file name") << kFtp << "FileName" << "\"snap_%Y%m%d_%H%M\"";
    QTest::newRow("549: port 0xFFFF reads 65535") << kFtp << "FtpPort" << "65535";
    // 4000000000 is above 2147483647, the largest signed 32-bit value, and would turn negative on
    // the way through a signed int.
    QTest::newRow("549: a file size above the signed range") << kFtp << "SendFileSize" << "4000000000";
    QTest::newRow("549: the second address flag") << kFtp << "useFtpIpAddr2" << "1";
    QTest::newRow("549: the request type mask of the channel record") << kFtp << "ReqTypeMask" << "5";
    QTest::newRow("549: the certificate") << kFtp << "CertPem"
                                          << "\"-----BEGIN CERTIFICATE-----\\nMIIB\\n-----END CERTIFICATE-----\\n\"";
    QTest::newRow("722: a full-width server address")
        << kGb28181 << "server_ip" << "\"sip.platform.example.test:5062/x\"";
    // The array has 64 entries whatever the device uses: four ids and 60 empty texts. Dropping the
    // empty ones would change the length of the array.
    QTest::newRow("722: channel ids") << kGb28181 << "channel_nvr_id"
                                      << "[\"34020000001310000001\",\"34020000001310000002\",\"34020000001310000003\","
                                         "\"34020000001310000004\"" + QString(",\"\"").repeated(60) + "]";
    QTest::newRow("804: switch 200 reads -56") << kHttpSet << "Switch" << "-56";
    // The text before the padding has 26 characters, and 26 + 102 = 128 fills the field.
    QTest::newRow("804: a full-width URL")
        << kHttpSet << "c2URL" << "\"http://alarm.example.test/" + QString(102, 'p') + "\"";
    QTest::newRow("819: a full-width identity") << kIeeex << "EapId" << "\"" + QString(32, 'I') + "\"";
    QTest::newRow("819: EAPOL version") << kIeeex << "EapolVersion" << "2";
    // 2147483649 is 0x80000001, with the highest and the lowest bit set. A signed read would give
    // -2147483647.
    QTest::newRow("818: the flag word unsigned") << kSensors << "DispatchedFlag" << "2147483649";
    QTest::newRow("818: change flags") << kSensors << "ChangeDispatched" << "[0,1,2,0,1,2,0,1,2,0,1,2,0,1,2,0]";
}

void tst_PlatformPages::fieldsRead()
{
    QFETCH(int, page);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // The request type mask of page 549 comes from the channel record, so that record is handed
    // over for this page and left empty for the others.
    const QJsonObject json = readRecord(page, deviceFixture(page), page == kFtp ? fixtures.bytes("ftpChannel") : QByteArray());
    const QJsonValue wanted = recordfixtures::valueOf(expected);
    // QJsonObject::value() gives an undefined value for a missing key, and two undefined values
    // compare equal. Without this check a broken expected text would match a key the page doesn't
    // write.
    QVERIFY(!wanted.isUndefined());
    QCOMPARE(json.value(key), wanted);
}

// Offsets count from the start of the record, whose first four bytes are StructSize. Where the
// expected bytes run past the written field, the rest is either taken from the fixture, to show
// that the neighbour was kept, or is the neighbour's own new value, to show that it starts where
// it should.
void tst_PlatformPages::writesStayInTheirFields_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected"); // the record's bytes from offset on

    const QByteArray eplatform = fixtures.bytes("eplatform");
    const QByteArray ftp = fixtures.bytes("ftpDevice");
    const QByteArray http = fixtures.bytes("httpSet");
    // The name lies at 4 to 131. Of 130 characters the last two are dropped, and the 32 bytes from
    // 132 on must still be the fixture's: neither the surplus nor a closing NUL may land there.
    QTest::newRow("709: a 130-character name keeps 128 bytes, no NUL")
        << kEPlatform << "{\"device_name\": \"" + QString(130, 'x') + "\"}"
        << 4 << QByteArray(128, 'x') + eplatform.mid(132, 32);
    QTest::newRow("709: octets in order")
        << kEPlatform << "{\"platform_ip\": [{\"item\": 192}, {\"item\": 168}, {\"item\": 1}, {\"item\": 20}]}"
        << 2308 << QByteArray("\xc0\xa8\x01\x14", 4);
    // A null element and a missing one both count as 0, so the array [7, null] stores 7, 0, 0, 0.
    // The length is passed to QByteArray because the constructor would otherwise stop at the first
    // NUL.
    QTest::newRow("709: missing octets store 0")
        << kEPlatform << "{\"platform_ip\": [{\"item\": 7}, null]}"
        << 2308 << QByteArray("\x07\x00\x00\x00", 4);
    // The expiry is one byte: 300 - 256 = 44, or 0x2c. The 0x77 behind it belongs to the fixture
    // and shows that the carry of 300 was not written into the next byte.
    QTest::newRow("709: expiry 300 stores 44")
        << kEPlatform << "{\"expire\": 300}"
        << 2396 << QByteArray("\x2c\x77", 2);
    // The fixture holds 0xFFFF here, so the two zeros prove that an absent key is written as 0 and
    // not skipped.
    QTest::newRow("709: no remote port stores 0")
        << kEPlatform << "{}"
        << 2398 << QByteArray(2, '\0');
    // Numbers are accepted where a text is read. The other direction is refused: see the port
    // given as a text in wrongKindsLeaveTheRecord_data().
    QTest::newRow("709: a number for a text is its digits")
        << kEPlatform << "{\"device_id\": 42}"
        << 228 << QByteArray("42\0\0", 4);
    // The address takes bytes 4 to 19 and the login name starts at 20. The "u" straight after the
    // 16 kept characters shows that the cut address got no NUL and did not spill over.
    QTest::newRow("549: a 20-character address keeps 16 bytes")
        << kFtp << "{\"FtpIpAddr\": \"192.0.2.100:2121-abc\", \"FtpLoginName\": \"u\"}"
        << 4 << QByteArray("192.0.2.100:2121u\0", 18);
    // The certificate starts at 416 and is 4096 bytes wide, so its password starts at 4512. The
    // "p" there must survive the 904 characters that were cut.
    QTest::newRow("549: a certificate past 4096 bytes is cut")
        << kFtp << "{\"CertPem\": \"" + QString(5000, 'c') + "\", \"CertPwd\": \"p\"}"
        << 416 << QByteArray(4096, 'c') + QByteArray("p\0", 2);
    // The 18 bytes are the 16 of the name, from 8776, with one byte before and one after. An
    // absent key keeps these fields, unlike most numbers of this page's record checked here, so a
    // client that doesn't know them can't wipe them.
    QTest::newRow("549: no file name keeps it, nor mode and photo size")
        << kFtp << "{}"
        << 8775 << ftp.mid(8775, 18);
    // An empty text is a value and clears the field; a missing key, as in the row above, leaves
    // it. Code that treats the two alike breaks one of these rows.
    QTest::newRow("549: an empty file name clears it")
        << kFtp << "{\"FileName\": \"\"}"
        << 8776 << QByteArray(16, '\0');
    // Byte 152 is the switch, which an absent key sets to 0. The 01 at the end is the second
    // address flag, kept from the fixture although the same text leaves it out too.
    QTest::newRow("549: no second address flag keeps it, no switch stores 0")
        << kFtp << "{}"
        << 152 << QByteArray("\x00\x00\x9c\x01", 4);
    QTest::newRow("549: four switches, the rest 0")
        << kFtp << "{\"NormalVideoSwitch\": [1, 1, 0, 1]}"
        << 8742 << QByteArray("\x01\x01\x00\x01", 4) + QByteArray(28, '\0');
    // The text has 41 ones. The field ends after 32 bytes, at 8773, and the byte at 8774 must be
    // 0, which a loop over the whole JSON array would have overwritten with 1.
    QTest::newRow("549: switches beyond 32 ignored")
        << kFtp << "{\"NormalVideoSwitch\": [" + QString("1,").repeated(40) + "1]}"
        << 8742 << QByteArray(32, '\x01') + '\0';
    // Ids are 64 bytes wide and start at 168, so the tenth starts at 168 + 576 = 744. The expected
    // bytes cover it and the 54 ids behind it: a shorter list must not leave old ids on the
    // device.
    QTest::newRow("722: ten channel ids clear the rest")
        << kGb28181 << "{\"channel_nvr_id\": [" + QString("\"a\",").repeated(9) + "\"b\"]}"
        << 168 + 9 * 64 << QByteArray("b") + QByteArray(63 + 54 * 64, '\0');
    // The last id starts at 168 + 63 * 64 = 4200 and the password at 4264. The 65th element "z"
    // would land on the password if the loop went by the length of the array.
    QTest::newRow("722: ids beyond 64 ignored")
        << kGb28181 << "{\"channel_nvr_id\": [" + QString("\"a\",").repeated(64) + "\"z\"], \"pwd\": \"q\"}"
        << 168 + 63 * 64 << QByteArray("a") + QByteArray(63, '\0') + "q";
    QTest::newRow("722: a 40-character address keeps 32 bytes")
        << kGb28181 << "{\"server_ip\": \"" + QString(40, 'i') + "\", \"server_id\": \"s\"}"
        << 8 << QByteArray(32, 'i') + "s";
    // The byte that reads -56 in fieldsRead_data() has to go back as 200 (0xc8). The six bytes
    // from 6 on come from the fixture and must be kept.
    QTest::newRow("804: -56 stores 200")
        << kHttpSet << "{\"Switch\": -56}"
        << 4 << QByteArray("\xc8\x00", 2) + http.mid(6, 6);
    // An entry is 88 bytes: four one-byte numbers, four bytes that the write leaves as they were,
    // and 80 bytes up to the next entry that are cleared with the message.
    QTest::newRow("804: no data clears all nine entries")
        << kHttpSet << "{}"
        << 236 << QByteArray(4, '\0') + http.mid(240, 4) + QByteArray(80, '\0');
    // The empty first element only takes up entry 0. Entry 1 starts at 236 + 88 = 324, and its
    // time of -1 is stored as the byte 0xff. The array is shorter than the nine entries, which is
    // allowed.
    QTest::newRow("804: entry 1 from the second element")
        << kHttpSet
        << "{\"data\": [{}, {\"AlarmType\": 5, \"PostAlarmTime\": -1, \"IntervalTime\": 9, \"AlarmEnable\": 1, "
           "\"MessageInfo\": \"m\"}]}"
        << 236 + 88 << QByteArray("\x05\xff\x09\x01", 4) + http.mid(236 + 88 + 4, 4) + QByteArray("m\0", 2);
    // The version is at 36 and the identity starts four bytes later, at 40.
    QTest::newRow("819: identity and password")
        << kIeeex << "{\"EapId\": \"id\", \"Password\": \"pw\", \"EapolVersion\": 3}"
        << 36 << QByteArray("\x03\0\0\0id", 6);
    // Names are 64 bytes wide and start at 32, so the sixteenth starts at 32 + 15 * 64 = 992. The
    // seventeenth element has no place in the record and doesn't make the page refuse the text.
    QTest::newRow("818: sixteen names, the surplus ignored")
        << kSensors << "{\"SensorName\": [" + QString("\"n\",").repeated(16) + "\"extra\"]}"
        << 32 + 15 * 64 << QByteArray("n") + QByteArray(63, '\0');
    // The flag word at 4 takes -1 as four 0xff bytes, the eight bytes from 8 on are kept, and the
    // flags at 16 become 9 followed by fifteen zeros.
    QTest::newRow("818: a short flag array clears the rest")
        << kSensors << "{\"ChangeDispatched\": [9], \"DispatchedFlag\": -1}"
        << 4 << QByteArray(4, '\xff') + fixtures.bytes("sensors").mid(8, 8) + "\x09" + QByteArray(15, '\0');
}

void tst_PlatformPages::writesStayInTheirFields()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    QByteArray device = deviceFixture(page);
    QByteArray channel = fixtures.bytes("ftpChannel");
    // The channel record is passed for 549 alone, as its writer is the one that takes two records.
    // The rows check the device record.
    QVERIFY(writeRecord(page, text, &device, page == kFtp ? &channel : nullptr));
    QCOMPARE(device.size(), deviceFixture(page).size());
    // As many bytes are compared as the row expects, so a row decides how far past its field it
    // looks. Hex keeps NULs and other unprintable bytes readable when a row fails.
    QCOMPARE(device.mid(offset, expected.size()).toHex(), expected.toHex());
    // StructSize stays as the get left it.
    QCOMPARE(device.left(4).toHex(), deviceFixture(page).left(4).toHex());
}

void tst_PlatformPages::wrongKindsLeaveTheRecord_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    QTest::newRow("709: a port that is a text") << kEPlatform << "{\"sip_port\": \"x\"}";
    QTest::newRow("709: an object where the octets are read") << kEPlatform << "{\"platform_ip\": {\"item\": 1}}";
    // The octets have to be objects with an "item". A plain number in the array is refused, while
    // a null element is accepted and stores 0.
    QTest::newRow("709: an octet that is a number") << kEPlatform << "{\"platform_ip\": [1, 2, 3, 4]}";
    QTest::newRow("709: an octet's item an array") << kEPlatform << "{\"platform_ip\": [{\"item\": [1]}]}";
    QTest::newRow("709: an array where a text is read") << kEPlatform << "{\"passwd\": [\"x\"]}";
    QTest::newRow("549: an object where a text is read") << kFtp << "{\"FtpLoginPwd\": {}}";
    QTest::newRow("549: a number where the switches are read") << kFtp << "{\"NormalVideoSwitch\": 1}";
    QTest::newRow("549: a switch that is a text") << kFtp << "{\"NormalVideoSwitch\": [\"1\"]}";
    QTest::newRow("549: a file name that is an array") << kFtp << "{\"FileName\": []}";
    QTest::newRow("549: a port that is a text") << kFtp << "{\"FtpPort\": \"21\"}";
    QTest::newRow("549: a mask that is an object") << kFtp << "{\"ReqTypeMask\": {}}";
    QTest::newRow("722: an object where the ids are read") << kGb28181 << "{\"channel_nvr_id\": {}}";
    QTest::newRow("722: an id that is an array") << kGb28181 << "{\"channel_nvr_id\": [[\"x\"]]}";
    QTest::newRow("804: entries that are numbers") << kHttpSet << "{\"data\": [1]}";
    QTest::newRow("804: an object where the entries are read") << kHttpSet << "{\"data\": {}}";
    QTest::newRow("804: a message that is an object") << kHttpSet << "{\"data\": [{\"MessageInfo\": {}}]}";
    QTest::newRow("819: a switch that is a text") << kIeeex << "{\"Ieee8021xSwitch\": \"x\"}";
    QTest::newRow("818: names that are a text") << kSensors << "{\"SensorName\": \"x\"}";
    QTest::newRow("818: a flag that is an object") << kSensors << "{\"ChangeDispatched\": [{}]}";
    QTest::newRow("818: the object an array") << kSensors << "[{\"DispatchedFlag\": 1}]";
}

void tst_PlatformPages::wrongKindsLeaveTheRecord()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    const QByteArray before = deviceFixture(page);
    QByteArray device = before;
    QByteArray channel = fixtures.bytes("ftpChannel");
    QVERIFY(!writeRecord(page, text, &device, page == kFtp ? &channel : nullptr));
}

void tst_PlatformPages::getThenSetGivesBackTheSameBytes_data()
{
    pagefailures::addEveryDeviceRows({kEPlatform, kFtp, kGb28181, kHttpSet, kIeeex, kSensors});
}

// The recorders bring the awkward records (full-width texts, port 0xFFFF, bytes outside the
// fields) and the camera the factory ones. A conversion that loses something in either direction
// shows as a changed byte on the device.
void tst_PlatformPages::getThenSetGivesBackTheSameBytes()
{
    QFETCH(QString, device);
    QFETCH(int, page);
    pagefailures::getThenSetGivesBackTheSameBytes(m_sim, device, page);
}

void tst_PlatformPages::factoryRecordsOfTheCamera_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // JSON of the value
    const QString noText = QStringLiteral(",\"\"");
    QTest::newRow("709 SIP port") << kEPlatform << "sip_port" << "5060";
    QTest::newRow("709 RTSP port") << kEPlatform << "rtsp_port" << "554";
    QTest::newRow("709 expiry") << kEPlatform << "expire" << "60";
    QTest::newRow("549 port") << kFtp << "FtpPort" << "21";
    QTest::newRow("549 path") << kFtp << "FilePath" << "\"/\"";
    // One entry for the camera's single channel and 31 zeros make up the 32 switches of the
    // record.
    QTest::newRow("549 normal video of its one channel")
        << kFtp << "NormalVideoSwitch" << "[1" + QString(",0").repeated(31) + "]";
    QTest::newRow("549 request type mask") << kFtp << "ReqTypeMask" << "1";
    QTest::newRow("722 server port") << kGb28181 << "server_port" << "5060";
    // The nine factory entries differ in their alarm type alone, which counts from 1 to 9 while
    // the index counts from 0.
    QJsonArray entries;
    for (int n = 0; n < 9; ++n)
        entries.append(QJsonObject{{"AlarmType", n + 1}, {"PostAlarmTime", 1}, {"IntervalTime", 10},
                                   {"AlarmEnable", 0}, {"MessageInfo", ""}});
    QTest::newRow("804 alarm entries") << kHttpSet << "data"
                                       << QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    QTest::newRow("819 EAPOL version") << kIeeex << "EapolVersion" << "1";
    QTest::newRow("818 its one alarm input named") << kSensors << "SensorName"
                                                   << "[\"Sensor 1\"" + noText.repeated(15) + "]";
}

// This reads the device as the tests before it left it. getThenSetGivesBackTheSameBytes() has
// already written to the camera, so the factory values also depend on that set changing nothing.
void tst_PlatformPages::factoryRecordsOfTheCamera()
{
    QFETCH(int, page);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const ParamDevsim::Reply got = m_sim.get("ipc", page);
    QCOMPARE(got.result, 0);
    const QJsonValue wanted = recordfixtures::valueOf(expected);
    QVERIFY(!wanted.isUndefined());
    QCOMPARE(got.document().object().value(key), wanted);
}

void tst_PlatformPages::ftpSetKeepsTheFileNameAndCutsTheAddress_data()
{
    QTest::addColumn<QString>("device");
    for (const QString &device : ParamDevsim::deviceIds())
        QTest::newRow(qPrintable(device)) << device;
}

void tst_PlatformPages::ftpSetKeepsTheFileNameAndCutsTheAddress()
{
    QFETCH(QString, device);
    QByteArray before;
    QList<QByteArray> channels;
    QVERIFY(m_sim.records(device, kFtp, &before, &channels));
    QCOMPARE(channels.size(), 1);
    // Copied out here because the same list is filled again with the records after the set.
    const QByteArray channelBefore = channels[0];

    const ParamDevsim::Reply got = m_sim.get(device, kFtp);
    QCOMPARE(got.result, 0);
    QJsonObject json = got.document().object();
    // The key is removed, not emptied, so the page has to take the name from the record it read.
    // An empty text would clear it.
    json.remove("FileName");
    // 20 characters for a field of 16: the device must end up with the address and port, without
    // "/abc".
    json.insert("FtpIpAddr", "192.0.2.100:2121/abc");
    json.insert("ReqTypeMask", 9);
    const int sets = m_sim.setCount(device, kFtp);
    QCOMPARE(m_sim.set(device, kFtp, textOf(json)).result, 0);
    // One more set, not two: the device record and the channel record travel together.
    QCOMPARE(m_sim.setCount(device, kFtp), sets + 1);

    QByteArray after;
    QVERIFY(m_sim.records(device, kFtp, &after, &channels));
    QByteArray expected = before;
    // Sixteen bytes are replaced by sixteen, so nothing behind the address moves. The rest of the
    // expected record is what the device held before, including the file name that the text left
    // out.
    expected.replace(4, 16, "192.0.2.100:2121");
    QCOMPARE(after.toHex(), expected.toHex());
    // The channel record went in the same set.
    QCOMPARE(channels.size(), 1);
    QByteArray channelExpected = channelBefore;
    // The mask is the byte at offset 9 of the channel record; that the new value is 9 as well is a
    // coincidence.
    channelExpected[9] = 9;
    QCOMPARE(channels[0].toHex(), channelExpected.toHex());
    // Read back: the address is its 16 bytes; the file name is the device's.
    const QJsonObject read = m_sim.get(device, kFtp).document().object();
    QCOMPARE(read.value("FtpIpAddr").toString(), QStringLiteral("192.0.2.100:2121"));
    QCOMPARE(read.value("FileName"), got.document().object().value("FileName"));

    // The text of the first get puts the old address and mask back, so the tests that follow find
    // the device as it was.
    QCOMPARE(m_sim.set(device, kFtp, got.text).result, 0);
}

void tst_PlatformPages::ftpWithoutAChannelRecordSendsTheDeviceRecord()
{
    // A device that holds no channel record of the page: nothing of another
    // device's or connection's channel record is sent with the device record.
    // The network library serves one simulator at a time: the shared one
    // stops meanwhile and starts again when this one has stopped.
    m_sim.stop();
    // Declared before sim on purpose: locals are destroyed in reverse order, so sim is gone before
    // the shared simulator starts again. The guard also runs when one of the checks below fails
    // and returns early; without it the remaining tests would have no devices.
    const auto restart = qScopeGuard([this] { m_sim.start(recordersFromFixtures()); });
    ParamDevsim sim;
    QJsonObject noChannels = ParamDevsim::pageRecords(fixtures.bytes("ftpDevice"));
    // The empty list is given explicitly, so the device holds no channel record of this page at
    // all, rather than a blank one.
    noChannels.insert("channels", QJsonArray());
    QVERIFY2(sim.start({{"ipc", QJsonObject{{"params", QJsonObject{{QString::number(kFtp), noChannels}}}}}}),
             qPrintable(sim.errorText()));
    const ParamDevsim::Reply got = sim.get("ipc", kFtp);
    QCOMPARE(got.result, 0);
    QJsonObject json = got.document().object();
    QCOMPARE(json.value("ReqTypeMask").toInt(), 0);
    // The switch is the change that proves the set arrived. The mask is changed too, but has no
    // channel record to go to: the device must still hold none, and its own record may differ in
    // byte 152 alone.
    json.insert("UseFtp", 0);
    json.insert("ReqTypeMask", 3);
    QCOMPARE(sim.set("ipc", kFtp, textOf(json)).result, 0);
    QByteArray device;
    QList<QByteArray> channels;
    QVERIFY(sim.records("ipc", kFtp, &device, &channels));
    QVERIFY(channels.isEmpty());
    QByteArray expected = fixtures.bytes("ftpDevice");
    expected[152] = 0;
    QCOMPARE(device.toHex(), expected.toHex());
}

// The last column says which values a read with the default flag must answer. The keys are ones
// whose values tell the two apart: the recorder's fixture has FTP port 65535 where the camera's
// factory record has 21, and EAPOL version 2 where that has 1.
void tst_PlatformPages::defaultFlag_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("honoured");
    QTest::newRow("709 reads the factory values") << kEPlatform << "sip_port" << true;
    QTest::newRow("549 reads the factory values") << kFtp << "FtpPort" << true;
    QTest::newRow("722 reads the factory values") << kGb28181 << "server_port" << true;
    QTest::newRow("804 reads the current values") << kHttpSet << "CurAlarmType" << false;
    QTest::newRow("819 reads the current values") << kIeeex << "EapolVersion" << false;
    QTest::newRow("818 reads the current values") << kSensors << "DispatchedFlag" << false;
}

void tst_PlatformPages::defaultFlag()
{
    QFETCH(int, page);
    QFETCH(QString, key);
    QFETCH(bool, honoured);
    pagefailures::defaultRead(m_sim, "hvr", page, key, honoured);
}

void tst_PlatformPages::secretsStayOutOfTheLogs_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("key");
    QTest::newRow("549 login password") << kFtp << "FtpLoginPwd";
    QTest::newRow("549 certificate password") << kFtp << "CertPwd";
    QTest::newRow("549 private key") << kFtp << "PrivateKey";
    QTest::newRow("549 private key password") << kFtp << "PrivateKeyPwd";
    QTest::newRow("709 password") << kEPlatform << "passwd";
    QTest::newRow("722 password") << kGb28181 << "pwd";
    QTest::newRow("804 password") << kHttpSet << "Password";
    QTest::newRow("819 password") << kIeeex << "Password";
}

void tst_PlatformPages::secretsStayOutOfTheLogs()
{
    QFETCH(int, page);
    QFETCH(QString, key);
    // The page number and the length of the key make the text differ from row to row, for example
    // 549 and 11 for FtpLoginPwd. A hit in the log therefore points to one field.
    const QString secret = QStringLiteral("Qv7%1s3cr%2").arg(page).arg(key.size());
    {
        // The capture ends with this block, so it covers the whole exchange with the device, and
        // the lines are looked at after it.
        LogCapture capture(LogCapture::Everything);
        pagefailures::changeShowsAndIsSetBack(m_sim, "nvr", page, {{key, secret}});
    }
    // The secret went to the device and back, and the requests were logged.
    QVERIFY(!LogCapture::lines().filter(QString::number(page)).isEmpty());
    // This would also pass on an empty log, which is why the check above first requires lines that
    // mention the page.
    LogCapture::verifyNoneShown({secret});
}

void tst_PlatformPages::deviceFailures_data()
{
    // Pages read through the copy callback: a refused get is "no_right".
    pagefailures::addDeviceFailureRows({kEPlatform, kFtp, kIeeex});
}

// The row isn't fetched here: the helper gets just the simulator and the device, and reads the
// row's columns itself. New rows must therefore use the columns that addDeviceFailureRows() sets
// up.
void tst_PlatformPages::deviceFailures()
{
    pagefailures::deviceFailure(m_sim, "hvr");
}

void tst_PlatformPages::bufferPageFailures_data()
{
    // Pages read into a buffer: the library has no refusal for their read,
    // so a refused read is a failed one; their sets are refused as any.
    pagefailures::addDeviceFailureRows({kGb28181, kHttpSet, kSensors}, false);
    for (int page : {kGb28181, kHttpSet, kSensors}) {
        const QByteArray id = QByteArray::number(page);
        // The columns are the page, the injected failure, whether it hits the set, and the
        // expected result. The same injected 2 gives -1 on the get and -18 on the set. newRow()
        // copies the name, so the temporary may go after the statement.
        QTest::newRow((id + ": get refused").constData()) << page << 2 << false << -1;
        QTest::newRow((id + ": set refused").constData()) << page << 2 << true << -18;
    }
}

void tst_PlatformPages::bufferPageFailures()
{
    pagefailures::deviceFailure(m_sim, "hvr");
}

// These are kinds of text that the record tests already show to be refused. Here they go through
// the request thread, where the point is that a refusal stops the page before anything is sent to
// the device.
void tst_PlatformPages::refusedTextsSendNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    pagefailures::addCommonRefusedRows({kEPlatform, kFtp, kGb28181, kHttpSet, kIeeex, kSensors}, false);
    QTest::newRow("709: a port that is a text") << kEPlatform << "{\"sip_port\": \"x\"}";
    QTest::newRow("709: an object where the octets are read") << kEPlatform << "{\"platform_ip\": {}}";
    QTest::newRow("549: an object where the switches are read") << kFtp << "{\"NormalVideoSwitch\": {}}";
    QTest::newRow("549: a password that is an array") << kFtp << "{\"FtpLoginPwd\": [\"x\"]}";
    QTest::newRow("722: an object where the ids are read") << kGb28181 << "{\"channel_nvr_id\": {}}";
    QTest::newRow("804: an entry that is a text") << kHttpSet << "{\"data\": [\"x\"]}";
    QTest::newRow("819: a switch that is a text") << kIeeex << "{\"Ieee8021xSwitch\": \"x\"}";
    QTest::newRow("818: a flag that is a text") << kSensors << "{\"ChangeDispatched\": [\"x\"]}";
}

void tst_PlatformPages::refusedTextsSendNothing()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    pagefailures::refusedTextSendsNothing(m_sim, "nvr", page, text);
}

void tst_PlatformPages::setNeedsAGetOnItsOwnConnection_data()
{
    QTest::addColumn<int>("page");
    for (int page : {kEPlatform, kFtp, kGb28181, kHttpSet, kIeeex, kSensors})
        QTest::newRow(qPrintable(QString::number(page))) << page;
}

void tst_PlatformPages::setNeedsAGetOnItsOwnConnection()
{
    QFETCH(int, page);
    // An empty object is a text that pages such as 709, 549 and 804 accept, as the rows of
    // writesStayInTheirFields_data() show. A refused set is then due to the missing get and not to
    // the text.
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, page, "{}");
}

// One page for each way of reading, since a lost connection reaches the page differently through
// the copy callback than through a buffer.
void tst_PlatformPages::deviceDroppedDuringAGet_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("709, copy callback") << kEPlatform;
    QTest::newRow("722, buffer") << kGb28181;
}

void tst_PlatformPages::deviceDroppedDuringAGet()
{
    QFETCH(int, page);
    pagefailures::droppedDuringAGet(m_sim, "hvr", page);
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include below has to
// stay because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_PlatformPages)
#include "tst_platformpages.moc"
