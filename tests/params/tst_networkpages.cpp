// The basic network (511 with 600 and 548), RTSP (548), DDNS (512), e-mail
// server (514, 813) and address filter (863, 809) pages. Records to JSON and
// back on hand-written record fixtures (networkfixtures.py), then end to end
// through the request thread to simulated devices on 127.0.0.1, checked byte
// for byte on the device; and no password of these pages in any log line.
#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"
#include "support/logcapture.h"

#include "params/network/ipfilter.h"
#include "params/network/ipfilterlist.h"
#include "params/network/netbase.h"
#include "params/network/netdns.h"
#include "params/network/netemail.h"
#include "params/network/netfilter.h"
#include "params/network/newnetemail.h"
#include "params/network/rtsp.h"
#include "params/paramjson.h"

#include <QtTest>

#include <cstddef>
#include <cstdio>
#include <sys/stat.h>

namespace {

const int kIpFilter = 547;
const int kNetBase = 511;
// The IPv6 record has no rows as a page of its own; it is read and written along with 511.
const int kIpv6 = 600;
// Used in two ways: as a page of its own and as the record behind the RTSP fields of 511, so a set
// of 511 also raises this page's set counter.
const int kRtsp = 548;
const int kNetDns = 512;
const int kNetEmail = 514;
const int kNewNetEmail = 813;
const int kIpFilterList = 863;
const int kNetFilter = 809;

// Read by the data functions, the tests and the simulator's start records alike; initTestCase
// stops the run when it is empty.
const recordfixtures::File fixtures(QStringLiteral("networkfixtures.json"));

using recordfixtures::bytesOf;
using recordfixtures::objectOf;
using recordfixtures::parsed;
using recordfixtures::recordOf;
using recordfixtures::textOf;

// The address filter 547 has no case because its data is a header with a list of entries, which
// ipFilterParams puts together. Unlisted pages give an empty array.
QByteArray deviceFixture(int page)
{
    switch (page) {
    case kNetBase:
        return fixtures.bytes("netBase");
    case kRtsp:
        return fixtures.bytes("rtsp");
    case kNetDns:
        return fixtures.bytes("netDns");
    case kNetEmail:
        return fixtures.bytes("netEmail");
    case kNewNetEmail:
        return fixtures.bytes("newNetEmail");
    case kIpFilterList:
        return fixtures.bytes("ipFilterList");
    case kNetFilter:
        return fixtures.bytes("netFilter");
    default:
        return QByteArray();
    }
}

// The page's JSON of its record (511: with the IPv6 and RTSP fixtures).
QJsonObject readRecord(int page, const QByteArray &bytes)
{
    switch (page) {
    case kNetBase: {
        // The JSON of 511 is put together from three records. The other two are passed by address
        // and only need to live until recordToJson returns.
        const auto ipv6 = recordOf<NetIpv6Record>(fixtures.bytes("netIpv6"));
        const auto rtsp = recordOf<RtspRecord>(fixtures.bytes("rtsp"));
        return objectOf(NetBase::recordToJson(recordOf<NetBaseRecord>(bytes), &ipv6, &rtsp));
    }
    case kRtsp:
        return objectOf(RTSP::recordToJson(recordOf<RtspRecord>(bytes)));
    case kNetDns:
        return objectOf(NetDNS::recordToJson(recordOf<NetDnsRecord>(bytes)));
    case kNetEmail:
        return objectOf(NetEmail::recordToJson(recordOf<NetEmailRecord>(bytes)));
    case kNewNetEmail:
        return objectOf(NewNetEmail::recordToJson(recordOf<NewNetEmailRecord>(bytes)));
    case kIpFilterList:
        return objectOf(IPFilterList::recordToJson(recordOf<IPFilterListRecord>(bytes)));
    case kNetFilter:
        return objectOf(NetFilter::recordToJson(recordOf<NetFilterRecord>(bytes)));
    default:
        // An empty object makes a lookup of any key undefined, so a page missing from this switch
        // fails its comparison in fieldsRead.
        return QJsonObject();
    }
}

// The record type is deduced from the write function passed in, so one body serves all pages. The
// bytes are copied into a record, changed there and copied back; the result says whether the
// writer took the JSON.
template <typename Record>
bool writeInto(QByteArray *bytes, bool (*write)(const Json::Value &, Record *), const Json::Value &object)
{
    Record record = recordOf<Record>(*bytes);
    const bool ok = write(object, &record);
    *bytes = bytesOf(record);
    return ok;
}

// Brings the four-argument writer of 511 into the two-argument shape writeInto needs. The IPv6 and
// RTSP records start zeroed and are dropped, so rows that go through here see the 511 record
// alone; the end-to-end tests cover the other two.
bool writeNetBase(const Json::Value &object, NetBaseRecord *record)
{
    NetIpv6Record ipv6{};
    RtspRecord rtsp{};
    return NetBase::writeRecord(object, record, &ipv6, &rtsp);
}

// Writes a set text into the page's record as the page does; false when the
// page refuses it.
bool writeRecord(int page, const QString &text, QByteArray *bytes)
{
    // The text is parsed once for all pages, and each writer then judges the same kind of value.
    const Json::Value object = parsed(text);
    switch (page) {
    case kNetBase:
        return writeInto(bytes, &writeNetBase, object);
    case kRtsp:
        return writeInto(bytes, &RTSP::writeRecord, object);
    case kNetDns:
        return writeInto(bytes, &NetDNS::writeRecord, object);
    case kNetEmail:
        return writeInto(bytes, &NetEmail::writeRecord, object);
    case kNewNetEmail:
        return writeInto(bytes, &NewNetEmail::writeRecord, object);
    case kIpFilterList:
        return writeInto(bytes, &IPFilterList::writeRecord, object);
    case kNetFilter:
        return writeInto(bytes, &NetFilter::writeRecord, object);
    default:
        return false;
    }
}

// Five entries of which the third is empty.
QList<QByteArray> fiveEntries()
{
    // Entries in use follow the empty one, so a reader that skipped empty entries would show four,
    // while one that stops at the first empty entry shows two.
    return {fixtures.bytes("ipFilterEntry0"), fixtures.bytes("ipFilterEntry1"), fixtures.bytes("ipFilterEntryEmpty"),
            fixtures.bytes("ipFilterEntry3"), fixtures.bytes("ipFilterEntry0")};
}

QList<QByteArray> twentyEntries()
{
    // No entry is empty, so the length of a shown list depends only on how many places were asked
    // for. Even places hold one fixture and odd places the other.
    QList<QByteArray> entries;
    for (int i = 0; i < 20; ++i)
        entries.append(fixtures.bytes(i % 2 ? "ipFilterEntry1" : "ipFilterEntry3"));
    return entries;
}

QJsonObject ipFilterParams(const QList<QByteArray> &entries)
{
    return ParamDevsim::pageRecords(fixtures.bytes("ipFilterHeader"), entries);
}

// The entries of the list as records.
std::vector<IPFilterEntry> entriesOf(const QList<QByteArray> &list)
{
    std::vector<IPFilterEntry> entries;
    for (const QByteArray &bytes : list)
        entries.push_back(recordOf<IPFilterEntry>(bytes));
    return entries;
}

// The recorders start from the hand-written records (the hybrid recorder
// with IPv6 on); the camera from devsim's factory records.
QMap<QString, QJsonObject> recordersFromFixtures()
{
    // Holds the pages that both recorders share. 511 and 547 are left out of the loop because the
    // two devices differ in them.
    QJsonObject pages;
    for (int page : {kRtsp, kNetDns, kNetEmail, kNewNetEmail, kIpFilterList, kNetFilter})
        pages.insert(QString::number(page), ParamDevsim::pageRecords(deviceFixture(page)));
    pages.insert(QString::number(kIpv6), ParamDevsim::pageRecords(fixtures.bytes("netIpv6")));
    // A copy, so the inserts for one recorder do not reach the other.
    QJsonObject recorder = pages;
    recorder.insert(QString::number(kNetBase), ParamDevsim::pageRecords(fixtures.bytes("netBase")));
    // With its third entry empty, this list shows two of five entries, which
    // filterSetEmptiesTheEntriesNotGiven counts on.
    recorder.insert(QString::number(kIpFilter), ipFilterParams(fiveEntries()));
    QJsonObject hybrid = pages;
    // The IPv6 switch in this record decides whether a set of 511 also sends 600, so the two
    // recorders cover both outcomes.
    hybrid.insert(QString::number(kNetBase), ParamDevsim::pageRecords(fixtures.bytes("netBaseIpv6On")));
    // Twenty entries in use: a read of the first sixteen places shows sixteen.
    hybrid.insert(QString::number(kIpFilter), ipFilterParams(QList<QByteArray>() << twentyEntries()));
    // There is no "ipc" member, which is what leaves the camera with its factory records.
    return {{"nvr", QJsonObject{{"params", recorder}}}, {"hvr", QJsonObject{{"params", hybrid}}}};
}

// A range reaching past the end gives a shorter array, so the comparison fails on size and nothing
// is read beyond the record.
QByteArray bytesAt(const QByteArray &record, int offset, int length)
{
    return record.mid(offset, length);
}

} // namespace

// The first group of tests works on records in memory and needs no device; the second shares the
// simulator, so a slot there can see what an earlier one left behind.
class tst_NetworkPages : public QObject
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
    void credentialsFollowTheMode_data();
    void credentialsFollowTheMode();
    void filterListShownToTheFirstEmptyEntry_data();
    void filterListShownToTheFirstEmptyEntry();
    void filterSetChangesOnlyHeldEntries_data();
    void filterSetChangesOnlyHeldEntries();

    // End to end.
    void getThenSetGivesBackTheSameBytes_data();
    void getThenSetGivesBackTheSameBytes();
    void networkSetWritesIpv6OnlyWhileItIsOn_data();
    void networkSetWritesIpv6OnlyWhileItIsOn();
    void failedRtspReadKeepsTheRtspRecord();
    void defaultFlag_data();
    void defaultFlag();
    void filterReadAsksForItsPlaces_data();
    void filterReadAsksForItsPlaces();
    void filterSetEmptiesTheEntriesNotGiven();
    void networkSetKeepsTheNewAddress();
    void captureTakesQuietCategoriesAndStderr();
    void secretsStayOutOfTheLogs_data();
    void secretsStayOutOfTheLogs();
    void deviceFailures_data();
    void deviceFailures();
    void filterFailures_data();
    void filterFailures();
    void refusedTextsSendNothing_data();
    void refusedTextsSendNothing();
    void setNeedsAGetOnItsOwnConnection_data();
    void setNeedsAGetOnItsOwnConnection();
    void deviceDroppedDuringAGet_data();
    void deviceDroppedDuringAGet();

private:
    // Records outlast a test, so the tests of 511 here that change a device finish by sending back
    // the text they first read.
    ParamDevsim m_sim;
};

void tst_NetworkPages::initTestCase()
{
    // Checked before the simulator starts, because its records are built from these fixtures.
    QVERIFY2(!fixtures.isEmpty(), "networkfixtures.json");
    QVERIFY2(m_sim.start(recordersFromFixtures()), qPrintable(m_sim.errorText()));
}

void tst_NetworkPages::cleanupTestCase()
{
    m_sim.stop();
}

void tst_NetworkPages::fieldsRead_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("key");
    // Held as JSON text so that the kind is compared along with the value: 6003 is a number, while
    // a quoted text is a string.
    QTest::addColumn<QString>("expected"); // JSON of the value

    QTest::newRow("511: the address as items") << kNetBase << "IPAddr"
                                               << "[{\"item\":192},{\"item\":168},{\"item\":1},{\"item\":64}]";
    QTest::newRow("511: the mobile port") << kNetBase << "MobilePort" << "6003";
    // 36 characters fill the field and leave no room for a closing zero, so the reader has to stop
    // at the field's width or it would run on into the next field.
    QTest::newRow("511: a full-width PPPoE user") << kNetBase << "PPPOEuser" << "\"" + QString(36, 'P') + "\"";
    QTest::newRow("511: the PPPoE address after the state") << kNetBase << "PPPoEIPaddr"
                                                            << "[{\"item\":10},{\"item\":0},{\"item\":0},{\"item\":9}]";
    QTest::newRow("511: the KB port after the reserved bytes") << kNetBase << "IpKBPort" << "7070";
    QTest::newRow("511: the wireless address") << kNetBase << "WifiIPAdrr"
                                               << "[{\"item\":192},{\"item\":168},{\"item\":2},{\"item\":1}]";
    // This address is a plain array of numbers, unlike IPAddr, whose numbers are each wrapped in
    // an object under "item".
    QTest::newRow("511: the switch-side gateway, plain") << kNetBase << "switchGateWay" << "[10,1,1,254]";
    QTest::newRow("511: the transmission modes") << kNetBase << "TransmissionMode"
                                                 << "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]";
    QTest::newRow("511: the external address") << kNetBase << "ExternIP" << "\"203.0.113.7\"";
    QTest::newRow("511: the UPnP strategy after the reserved byte") << kNetBase << "useUPnPStrategy" << "1";
    QTest::newRow("511: the external HTTPS port") << kNetBase << "HttpsExtPort" << "20443";
    QTest::newRow("511: the IPv6 prefix") << kNetBase << "prefixlen" << "64";
    // The written part has 22 characters and the zeros add 18, which makes 40 and fills the field
    // without a closing zero. Only the length matters here, not whether the address is valid.
    QTest::newRow("511: a full-width IPv6 DNS server")
        << kNetBase << "ipv6_dns_addr" << "\"2001:db8:0:0:0:0:0:53:" + QString(18, '0') + "\"";
    QTest::newRow("511: the external RTSP port") << kNetBase << "RtspExtPort" << "10554";
    QTest::newRow("548: a full-width password") << kRtsp << "RtspPassword" << "\"" + QString(32, 'R') + "\"";
    QTest::newRow("548: the IP-eye switch") << kRtsp << "IpEyeEnable" << "1";
    // 4294967294 is 0xfffffffe; a signed read would show -2.
    QTest::newRow("512: the use flag unsigned") << kNetDns << "DDNSUseFlag" << "4294967294";
    QTest::newRow("512: the login flag after the reserved byte") << kNetDns << "c112UseLoginFlag" << "1";
    QTest::newRow("512: a full-width device id") << kNetDns << "DDNSID" << "\"DDDDDDDDDDDD\"";
    QTest::newRow("512: the user URL") << kNetDns << "UserUrl" << "\"http://ddns.example.test/update\"";
    QTest::newRow("514: a full-width sender") << kNetEmail << "SendEmail" << "\"" + QString(36, 's') + "\"";
    QTest::newRow("514: the user after the reserved byte") << kNetEmail << "username" << "\"mailer\"";
    QTest::newRow("813: the flags") << kNewNetEmail << "EnReceivePasswd" << "[1,0,1]";
    // The same key in 514 holds 36 characters, so the widths of the two e-mail pages must not be
    // mixed up.
    QTest::newRow("813: a sender of 40 characters") << kNewNetEmail << "SendEmail" << "\"" + QString(40, 's') + "\"";
    QTest::newRow("813: the port") << kNewNetEmail << "Port" << "587";
    // All 32 bits are set, which a signed read would show as -1.
    QTest::newRow("863: the white count unsigned") << kIpFilterList << "WhitelistCount" << "4294967295";
    QTest::newRow("863: the restriction type") << kIpFilterList << "RestrictedType" << "3";
    QTest::newRow("809: three rows") << kNetFilter << "RowNum" << "3";
    QTest::newRow("809: the mode") << kNetFilter << "FilterMode" << "2";
}

void tst_NetworkPages::fieldsRead()
{
    QFETCH(int, page);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QJsonObject json = readRecord(page, deviceFixture(page));
    const QJsonValue wanted = recordfixtures::valueOf(expected);
    // A missing key is undefined too, so a mistyped expected text could otherwise match a key that
    // the page never wrote.
    QVERIFY(!wanted.isUndefined());
    QCOMPARE(json.value(key), wanted);
}

void tst_NetworkPages::writesStayInTheirFields_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected"); // the bytes from offset on

    // The length is passed along because a byte array made from a literal alone would stop at its
    // first zero byte and leave nothing to compare.
    QTest::newRow("511: a port that lacks reads 0")
        << kNetBase << "netBase" << "{}" << 16 << QByteArray("\0\0\0\0", 4);
    // Unlike the port above, this switch is left as it was when the text does not name it.
    QTest::newRow("511: a missing P2P switch keeps the held one")
        << kNetBase << "netBase" << "{}" << 270 << QByteArray("\1", 1);
    QTest::newRow("511: a P2P switch given")
        << kNetBase << "netBase" << "{\"P2Pswitch\": 0}" << 270 << QByteArray("\0", 1);
    // Each item is cut to its low byte and a missing one gives 0: 10 is 0a, 258 is 0x102 and
    // leaves 02, -1 leaves ff, and the absent fourth gives 00.
    QTest::newRow("511: the address from its items")
        << kNetBase << "netBase" << "{\"IPAddr\": [{\"item\": 10}, {\"item\": 258}, {\"item\": -1}]}" << 4
        << QByteArray("\x0a\x02\xff\x00", 4);
    QTest::newRow("511: the switch-side arrays only with their address")
        << kNetBase << "netBase" << "{\"switchNetMask\": [1, 2, 3, 4]}" << 356 << QByteArray("\xff\xff\0\0", 4);
    // The text asks for 1 and the byte stays 0. Whether IPv6 is on therefore depends on the held
    // record, which networkSetWritesIpv6OnlyWhileItIsOn relies on.
    QTest::newRow("511: the IPv6 switch is never read")
        << kNetBase << "netBase" << "{\"UseIPV6\": 1}" << 265 << QByteArray("\0", 1);
    QTest::newRow("511: the external address is kept")
        << kNetBase << "netBase" << "{\"ExternIP\": \"x\"}" << 400 << QByteArray("203.0.113.7\0", 12);
    // The bytes 3a 29 are 0x293a with the low byte first, or 10554, the port fieldsRead expects
    // from the same fixture.
    QTest::newRow("548: the external port is kept")
        << kRtsp << "rtsp" << "{}" << 84 << QByteArray("\x3a\x29\0\0", 4);
    // The user fills bytes 16 to 47 with no closing zero, and the password starts right behind it
    // at 48. One character too many would overwrite the password's first.
    QTest::newRow("548: a user of 40 characters is cut at 32")
        << kRtsp << "rtsp"
        << QString("{\"RtspUserName\": \"%1\", \"RtspPassword\": \"pw\"}").arg(QString(40, 'u')) << 16
        << QByteArray(32, 'u') + QByteArray("pw\0", 3);
    // The id takes bytes 120 to 131. The text that follows at 132 belongs to the next field and
    // must still be whole.
    QTest::newRow("512: a device id of 20 characters keeps its first 12")
        << kNetDns << "netDns" << QString("{\"DDNSID\": \"%1\"}").arg(QString(20, 'i')) << 120
        << QByteArray(12, 'i') + QByteArray("key-77", 6);
    QTest::newRow("512: the key id and the flags are kept")
        << kNetDns << "netDns" << "{}" << 112 << QByteArray("\xfe\xff\xff\xff\0\0\x76\0", 8);
    // Only the first 11 characters are compared, which is enough to tell a kept URL from a cleared
    // one.
    QTest::newRow("512: a missing user URL keeps the held one")
        << kNetDns << "netDns" << "{}" << 176 << QByteArray("http://ddns");
    // Bytes 40 to 75 take the sender and the password begins at 76, so the 37th character would
    // land in the password.
    QTest::newRow("514: a sender of 40 characters keeps its first 36")
        << kNetEmail << "netEmail"
        << QString("{\"SendEmail\": \"%1\", \"SendEmailPW\": \"m\"}").arg(QString(40, 'e')) << 40
        << QByteArray(36, 'e') + QByteArray("m\0", 2);
    // The opposite of the user URL in 512: leaving this key out empties all 36 bytes of the field.
    QTest::newRow("514: a missing third recipient is cleared")
        << kNetEmail << "netEmail" << "{}" << 184 << QByteArray(36, '\0');
    // The interval goes into byte 226 while its neighbour at 227 keeps 0xe3.
    QTest::newRow("514: the reserved byte stays")
        << kNetEmail << "netEmail" << "{\"intervaltime\": 3}" << 226 << QByteArray("\x03\xe3", 2);
    QTest::newRow("813: a sender of 40 characters fits whole")
        << kNewNetEmail << "newNetEmail" << QString("{\"SendEmail\": \"%1\"}").arg(QString(40, 'e')) << 136
        << QByteArray(40, 'e') + QByteArray("\0", 1);
    // The array is taken as a whole, so flags it does not give become 0: bytes 4 to 6 are 1, 0, 0,
    // and StreamType follows at 7.
    QTest::newRow("813: one flag writes the other two as 0")
        << kNewNetEmail << "newNetEmail" << "{\"EnReceivePasswd\": [1], \"StreamType\": 1}" << 4
        << QByteArray("\1\0\0\1", 4);
    // Ranges are 40 bytes each from offset 16, so the fourth starts at 136. Its 33 bytes of
    // addresses and type are cleared, the seven bytes 03 to 09 behind them stay, and the last 16
    // zeros are the start of the fifth range.
    QTest::newRow("863: a black list of three clears the ranges after it")
        << kIpFilterList << "ipFilterList"
        << "{\"Blacklist\": [{\"StartIPAddress\": [1]}, {}, {\"IPType\": 1}]}" << 16 + 3 * 40
        << QByteArray(33, '\0') + QByteArray("\x03\x04\x05\x06\x07\x08\x09", 7) + QByteArray(16, '\0');
    // The third range starts at 96 and its addresses take 32 bytes, which puts the type at 128.
    // The 02 and 03 after it are bytes that the write leaves alone.
    QTest::newRow("863: a range's type after its addresses")
        << kIpFilterList << "ipFilterList" << "{\"Blacklist\": [{}, {}, {\"IPType\": 1}]}" << 16 + 2 * 40 + 32
        << QByteArray("\x01\x02\x03", 3);
    // The count at 4 becomes 1 and the address goes to bytes 8 to 11. The bytes 0x40 to 0x47 at
    // the end of that row are kept, and the second row still starts at 24 with 192.168.1.1.
    QTest::newRow("809: the row count is the rows given; the rows after it are kept")
        << kNetFilter << "netFilter" << "{\"RowsData\": [{\"Type\": 2, \"AddressArr\": [10, 0, 0, 1]}]}" << 4
        << QByteArray("\1\0\0\0\x0a\0\0\x01\0\0\0\0\x40\x41", 14)
               + QByteArray("\x42\x43\x44\x45\x46\x47\xc0\xa8\x01\x01", 10);
    // Rows are 16 bytes each from offset 8, so the sixteen types start at 8 + 16 * 16 = 264. The
    // seventeenth row has a text as its type, yet the write succeeds: a row without a place is not
    // even checked.
    QTest::newRow("809: rows beyond sixteen are ignored")
        << kNetFilter << "netFilter"
        << "{\"RowsData\": [" + QString("{\"Type\": 9},").repeated(16) + "{\"Type\": \"x\"}]}" << 264
        << QByteArray(16, '\x09') + QByteArray("\0\0\x90", 3);
    // Eighteen rows are given, seventeen from the repeat and one more, and the stored count stops
    // at 16, or 0x10.
    QTest::newRow("809: sixteen rows and more store a count of 16")
        << kNetFilter << "netFilter" << "{\"RowsData\": [" + QString("{},").repeated(17) + "{}]}" << 4
        << QByteArray("\x10\0\0\0", 4);
    QTest::newRow("809: an empty row list stores 0 rows and keeps the rows")
        << kNetFilter << "netFilter" << "{\"RowsData\": []}" << 4 << QByteArray("\0\0\0\0\xc0\xa8\x01\x00", 8);
}

void tst_NetworkPages::writesStayInTheirFields()
{
    QFETCH(int, page);
    QFETCH(QString, fixtureName);
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    QByteArray record = fixtures.bytes(fixtureName);
    // An unknown fixture name would give an empty array, and this tells that apart from a wrong
    // byte.
    QVERIFY(!record.isEmpty());
    QVERIFY(writeRecord(page, text, &record));
    // Compared as hex so that a failure prints readable bytes; the length of the expected value
    // sets how much of the record is looked at.
    QCOMPARE(bytesAt(record, offset, expected.size()).toHex(), expected.toHex());
}

void tst_NetworkPages::credentialsFollowTheMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("curPage"); // JSON member, or empty for none
    QTest::addColumn<QString>("taken");   // "pppoe", "mobile", "wireless" or "none"

    // NetworkMode decides first, and curPage counts when the mode names no group. Modes 1, 3 and 4
    // pick PPPoE, mobile and wireless, and pages 1, 2 and 3 pick the same three in that order.
    QTest::newRow("mode 0 without a page keeps every credential") << 0 << "" << "none";
    QTest::newRow("mode 1: PPPoE") << 1 << "" << "pppoe";
    QTest::newRow("mode 2 with page 1: PPPoE") << 2 << "1" << "pppoe";
    QTest::newRow("mode 1 with page 3: the mode comes first") << 1 << "3" << "pppoe";
    QTest::newRow("mode 3: mobile") << 3 << "" << "mobile";
    QTest::newRow("mode 0 with page 2: mobile") << 0 << "2" << "mobile";
    QTest::newRow("mode 4: wireless") << 4 << "" << "wireless";
    QTest::newRow("mode 2 with page 3: wireless") << 2 << "3" << "wireless";
}

void tst_NetworkPages::credentialsFollowTheMode()
{
    QFETCH(int, mode);
    QFETCH(QString, curPage);
    QFETCH(QString, taken);
    QJsonObject json{{"NetworkMode", mode}};
    if (!curPage.isEmpty())
        json.insert("curPage", curPage.toInt());
    // Every credential is in the text, so what is left unwritten was held back by the mode and not
    // by a missing key.
    for (const char *key : {"PPPOEuser", "Password", "APN", "DialCode", "WirelessUser", "WirelessPwd", "User3G",
                            "Pwd3G"})
        json.insert(QLatin1String(key), QStringLiteral("new"));
    const QByteArray held = fixtures.bytes("netBase");
    QByteArray record = held;
    QVERIFY(writeRecord(kNetBase, textOf(json), &record));
    // Offsets of the credential fields, 36 bytes each.
    const QMap<int, QString> groups{{36, "pppoe"},  {72, "pppoe"},     {108, "mobile"},
                                    {144, "mobile"}, {180, "wireless"}, {216, "wireless"},
                                    {280, "mobile"}, {316, "mobile"}};
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        // The mobile group also takes the wireless user and password, so a mobile write changes
        // six fields and the other groups two each.
        const bool wireless = it.key() == 180 || it.key() == 216;
        const bool written = it.value() == taken || (wireless && taken == "mobile");
        const QByteArray field = bytesAt(record, it.key(), 36);
        // A written field is "new" followed by 33 zeros, which shows that the rest of the longer
        // old text is cleared. A field of another group must match the held bytes exactly.
        if (written)
            QCOMPARE(field, QByteArray("new") + QByteArray(33, '\0'));
        else
            QCOMPARE(field.toHex(), bytesAt(held, it.key(), 36).toHex());
    }
}

void tst_NetworkPages::filterListShownToTheFirstEmptyEntry_data()
{
    QTest::addColumn<QList<QByteArray>>("entries");
    QTest::addColumn<int>("count");
    QTest::newRow("no entries") << QList<QByteArray>() << 0;
    // The fourth and fifth entries are in use but come after the empty one, so they do not count.
    QTest::newRow("five, the third empty") << fiveEntries() << 2;
    QTest::newRow("three in use") << QList<QByteArray>{fixtures.bytes("ipFilterEntry0"), fixtures.bytes("ipFilterEntry1"),
                                                       fixtures.bytes("ipFilterEntry3")}
                                  << 3;
    QTest::newRow("the first empty")
        << QList<QByteArray>{fixtures.bytes("ipFilterEntryEmpty"), fixtures.bytes("ipFilterEntry0")} << 0;
}

void tst_NetworkPages::filterListShownToTheFirstEmptyEntry()
{
    QFETCH(QList<QByteArray>, entries);
    QFETCH(int, count);
    const QJsonObject json =
        objectOf(IPFilter::recordsToJson(recordOf<IPFilterHeader>(fixtures.bytes("ipFilterHeader")), entriesOf(entries)));
    QCOMPARE(json.value("Count").toInt(), count);
    QCOMPARE(json.value("FilterSwitch").toInt(), 1);
    // With nothing to show the key is left out altogether, not given as an empty array. The size
    // check after it still works, since a missing value converts to an array of size 0.
    QCOMPARE(json.contains("IpInfo"), count > 0);
    QCOMPARE(json.value("IpInfo").toArray().size(), count);
    // For two or more entries 1 % count is 1 and picks the second, whose address ends in 11; for
    // exactly one it is 0 and picks the first, ending in 10.
    if (count > 0)
        QCOMPARE(json.value("IpInfo").toArray().at(1 % count).toObject().value("IPAddr_3").toInt(),
                 count > 1 ? 11 : 10);
}

void tst_NetworkPages::filterSetChangesOnlyHeldEntries_data()
{
    QTest::addColumn<int>("given");
    // A first address byte of 0 marks an entry as empty, so this column shows both what was
    // written and what was emptied.
    QTest::addColumn<QList<int>>("firstBytes"); // byte 8 of each of the five entries after the set
    QTest::newRow("two of five: the rest emptied") << 2 << QList<int>{7, 7, 0, 0, 0};
    QTest::newRow("seven of five: the last two ignored") << 7 << QList<int>{7, 7, 7, 7, 7};
    QTest::newRow("none: all emptied") << 0 << QList<int>{0, 0, 0, 0, 0};
}

void tst_NetworkPages::filterSetChangesOnlyHeldEntries()
{
    QFETCH(int, given);
    QFETCH(QList<int>, firstBytes);
    QJsonArray list;
    // The last address byte is the entry's place, and the leading 7 cannot be mistaken for an
    // empty entry.
    for (int i = 0; i < given; ++i)
        list.append(QJsonObject{{"IPAddr_0", 7}, {"IPAddr_1", 0}, {"IPAddr_2", 0}, {"IPAddr_3", i}, {"Enable", 1}});
    auto header = recordOf<IPFilterHeader>(fixtures.bytes("ipFilterHeader"));
    std::vector<IPFilterEntry> entries = entriesOf(fiveEntries());
    QVERIFY(IPFilter::writeRecords(parsed(textOf(QJsonObject{{"IpInfo", list}, {"FilterSwitch", 0}})), &header,
                                   &entries));
    // The number of entries is the device's: a longer text does not add any and a shorter one does
    // not remove any.
    QCOMPARE(int(entries.size()), 5);
    QCOMPARE(int(header.FilterSwitch), 0);
    // The switch changes from 1 to 0 while the reserved bytes behind it keep what the device
    // delivered.
    QCOMPARE(int(header.reserved5[0]), 0x10);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(int(entries[std::size_t(i)].IPAddr[0]), firstBytes[i]);
        // The reserved bytes stay as delivered.
        QCOMPARE(int(entries[std::size_t(i)].reserved13[0]), 0x30);
    }
    if (given > 0)
        QCOMPARE(int(entries[0].Enable), 1);
}

void tst_NetworkPages::filterReadAsksForItsPlaces_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("count");
    // The hybrid recorder has twenty entries in use, so the count equals the number of places
    // asked for: a get and ch 1 see them all, ch 0 only the first sixteen.
    QTest::newRow("get: every place") << 1000 << "" << 20;
    QTest::newRow("ch 0: the first sixteen places") << 900 << "{\"ch\": 0}" << 16;
    QTest::newRow("no ch reads as ch 0") << 900 << "{}" << 16;
    QTest::newRow("ch 1: every place") << 900 << "{\"ch\": 1}" << 20;
}

void tst_NetworkPages::filterReadAsksForItsPlaces()
{
    QFETCH(int, type);
    QFETCH(QString, data);
    QFETCH(int, count);
    const ParamDevsim::Reply got = m_sim.get("hvr", kIpFilter, type, data);
    QCOMPARE(got.result, 0);
    QCOMPARE(got.document().object().value("Count").toInt(), count);
    QCOMPARE(got.document().object().value("IpInfo").toArray().size(), count);
}

// The set sends back just the two entries that the read showed. The entries after them are emptied
// on the device although they never appeared in the JSON. The list is not restored, so slots
// declared later find it with two entries in use.
void tst_NetworkPages::filterSetEmptiesTheEntriesNotGiven()
{
    QList<QByteArray> before;
    QVERIFY(m_sim.records("nvr", kIpFilter, nullptr, &before));
    QCOMPARE(before.size(), 5);
    const ParamDevsim::Reply got = m_sim.get("nvr", kIpFilter);
    QCOMPARE(got.result, 0);
    QJsonObject json = got.document().object();
    QCOMPARE(json.value("Count").toInt(), 2);
    QJsonArray list = json.value("IpInfo").toArray();
    QJsonObject first = list.at(0).toObject();
    first.insert("IPAddr_3", 99);
    list.replace(0, first);
    json.insert("IpInfo", list);
    QCOMPARE(m_sim.set("nvr", kIpFilter, textOf(json)).result, 0);
    QList<QByteArray> after;
    QVERIFY(m_sim.records("nvr", kIpFilter, nullptr, &after));
    QCOMPARE(after.size(), 5);
    // The address starts at byte 8 of an entry, so IPAddr_3 is byte 11.
    QCOMPARE(int(uchar(after[0].at(11))), 99);
    // The second entry went out and came back untouched, so it must be the same to the last byte,
    // including those that the JSON does not show.
    QCOMPARE(after[1].toHex(), before[1].toHex());
    for (int i = 2; i < 5; ++i) {
        QByteArray expected = before[i];
        // Emptying an entry clears only the first address byte; its other bytes stay as they were.
        expected[8] = 0;
        QCOMPARE(after[i].toHex(), expected.toHex());
    }
}

void tst_NetworkPages::getThenSetGivesBackTheSameBytes_data()
{
    // 547 is not in this list: the recorder's filter holds entries in use behind an empty one, and
    // a set would empty those, so its bytes could not come back the same.
    pagefailures::addEveryDeviceRows({kNetBase, kRtsp, kNetDns, kNetEmail, kNewNetEmail, kIpFilterList, kNetFilter});
    // The camera's factory list ends in empty entries, which a set sends back empty.
    QTest::newRow("ipc 547") << "ipc" << kIpFilter;
}

void tst_NetworkPages::getThenSetGivesBackTheSameBytes()
{
    QFETCH(QString, device);
    QFETCH(int, page);
    pagefailures::getThenSetGivesBackTheSameBytes(m_sim, device, page);
}

void tst_NetworkPages::networkSetWritesIpv6OnlyWhileItIsOn_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("ipv6On");
    QTest::newRow("recorder, IPv6 off") << "nvr" << false;
    QTest::newRow("hybrid recorder, IPv6 on") << "hvr" << true;
}

void tst_NetworkPages::networkSetWritesIpv6OnlyWhileItIsOn()
{
    QFETCH(QString, device);
    QFETCH(bool, ipv6On);
    const ParamDevsim::Reply got = m_sim.get(device, kNetBase);
    QCOMPARE(got.result, 0);
    QJsonObject json = got.document().object();
    json.insert("Global_ipv6_addr", "2001:db8::99");
    // Asks for the opposite of the switch's present state. The page ignores it, so the held record
    // alone decides whether the IPv6 record is sent.
    json.insert("UseIPV6", ipv6On ? 0 : 1);
    const int ipv6Sets = m_sim.setCount(device, kIpv6);
    const int rtspSets = m_sim.setCount(device, kRtsp);
    QCOMPARE(m_sim.set(device, kNetBase, textOf(json)).result, 0);
    // With IPv6 off the set still succeeds, but no request for 600 goes out. The RTSP record is
    // sent once in both cases.
    QCOMPARE(m_sim.setCount(device, kIpv6), ipv6Sets + (ipv6On ? 1 : 0));
    QCOMPARE(m_sim.setCount(device, kRtsp), rtspSets + 1);
    const ParamDevsim::Reply read = m_sim.get(device, kNetBase);
    // On the recorder the new address was never sent, so the next read shows the fixture's
    // 2001:db8::7 again.
    QCOMPARE(read.document().object().value("Global_ipv6_addr").toString(),
             ipv6On ? QStringLiteral("2001:db8::99") : QStringLiteral("2001:db8::7"));
    QCOMPARE(read.document().object().value("UseIPV6").toInt(), ipv6On ? 1 : 0);
    // Puts the first values back, including the IPv6 address on the device where it was written.
    QCOMPARE(m_sim.set(device, kNetBase, got.text).result, 0);
}

void tst_NetworkPages::failedRtspReadKeepsTheRtspRecord()
{
    QByteArray rtspBefore;
    QVERIFY(m_sim.records("nvr", kRtsp, &rtspBefore, nullptr));
    // Arms a failure for the next read of 548, which is the one that the read of 511 makes along
    // the way.
    QVERIFY(m_sim.failNext("nvr", kRtsp, 0, false));
    const ParamDevsim::Reply got = m_sim.get("nvr", kNetBase);
    QCOMPARE(got.result, 0);
    // The page as a whole still succeeds, and the fields of the failed part are left out rather
    // than shown as zeros.
    QVERIFY(!got.document().object().contains("RtspPort"));
    const int rtspSets = m_sim.setCount("nvr", kRtsp);
    QJsonObject json = got.document().object();
    // Adding the port by hand does not help: with no RTSP record read there is nothing to write it
    // over, so the set of 511 succeeds without sending 548.
    json.insert("RtspPort", 9554);
    QCOMPARE(m_sim.set("nvr", kNetBase, textOf(json)).result, 0);
    QCOMPARE(m_sim.setCount("nvr", kRtsp), rtspSets);
    QByteArray rtspAfter;
    QVERIFY(m_sim.records("nvr", kRtsp, &rtspAfter, nullptr));
    QCOMPARE(rtspAfter.toHex(), rtspBefore.toHex());
    // The next read has it again, and its set writes it.
    const ParamDevsim::Reply again = m_sim.get("nvr", kNetBase);
    QCOMPARE(again.document().object().value("RtspPort").toInt(), 554);
    QCOMPARE(m_sim.set("nvr", kNetBase, again.text).result, 0);
    // The first set added nothing to the counter and the second added one, so one above the
    // starting count is right.
    QCOMPARE(m_sim.setCount("nvr", kRtsp), rtspSets + 1);
}

void tst_NetworkPages::defaultFlag_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("honoured");
    // This row and the next belong to the same read: the 511 record comes with factory values
    // while the RTSP part merged into it keeps the current ones.
    QTest::newRow("511 reads the factory values") << kNetBase << "Port" << true;
    QTest::newRow("511 reads the RTSP fields' current values") << kNetBase << "RtspPort" << false;
    QTest::newRow("548 reads the factory values") << kRtsp << "RtspPort" << true;
    QTest::newRow("512 reads the factory values") << kNetDns << "ServerAddr" << true;
    QTest::newRow("514 reads the factory values") << kNetEmail << "Port" << true;
    QTest::newRow("813 reads the factory values") << kNewNetEmail << "Port" << true;
    QTest::newRow("863 reads the factory values") << kIpFilterList << "RestrictedType" << true;
    // This page and 547 ignore the request for factory values, so the read has to show what the
    // device holds now.
    QTest::newRow("809 reads the current values") << kNetFilter << "FilterMode" << false;
    QTest::newRow("547 reads the current values") << kIpFilter << "FilterSwitch" << false;
}

void tst_NetworkPages::defaultFlag()
{
    QFETCH(int, page);
    QFETCH(QString, key);
    QFETCH(bool, honoured);
    pagefailures::defaultRead(m_sim, "hvr", page, key, honoured);
}

void tst_NetworkPages::networkSetKeepsTheNewAddress()
{
    const ParamDevsim::Reply got = m_sim.get("ipc", kNetBase);
    QCOMPARE(got.result, 0);
    QJsonObject json = got.document().object();
    json.insert("IPAddr", QJsonArray{QJsonObject{{"item", 10}}, QJsonObject{{"item", 9}},
                                     QJsonObject{{"item", 8}}, QJsonObject{{"item", 7}}});
    QCOMPARE(m_sim.set("ipc", kNetBase, textOf(json)).result, 0);
    QByteArray record;
    QVERIFY(m_sim.records("ipc", kNetBase, &record, nullptr));
    // The four items land in bytes 4 to 7 in the order given: 10, 9, 8, 7 is 0a 09 08 07.
    QCOMPARE(record.mid(4, 4).toHex(), QByteArray("0a090807"));
    // Reading back through the page shows that the simulator still answers after its address
    // record has changed.
    QCOMPARE(m_sim.get("ipc", kNetBase).document().object().value("IPAddr"), json.value("IPAddr"));
    // The camera gets its first address back, as later slots use this device too.
    QCOMPARE(m_sim.set("ipc", kNetBase, got.text).result, 0);
}

// The capture the no-secret cases rest on: a debug line of a category that
// is off and a line written straight to stderr are both taken, in every
// form a secret may take; afterwards the category and stderr are as before.
void tst_NetworkPages::captureTakesQuietCategoriesAndStderr()
{
    // With a threshold of warning the category drops debug lines, so one turns up below only if
    // the capture switched the category on.
    const QLoggingCategory quiet("zelvo.test.quiet", QtWarningMsg);
    struct stat stderrBefore {};
    // Device and inode number together identify the file behind descriptor 2. Taken before and
    // after, they show whether stderr was put back where it pointed.
    QCOMPARE(::fstat(2, &stderrBefore), 0);
    const QByteArray secret("Qv7s3cr");
    {
        // The inner block ends the capture. The checks after it look at the restored state and at
        // lines that stay readable once the capture is gone.
        LogCapture capture(LogCapture::Everything);
        QVERIFY(quiet.isDebugEnabled());
        qCDebug(quiet) << "quiet line";
        // This goes around Qt's message handler and gives the text in upper-case hex, so both the
        // route and the form differ from a plain log line.
        std::fprintf(stderr, "library line %s\n", secret.toHex().toUpper().constData());
        const QStringList lines = LogCapture::lines();
        QVERIFY(lines.contains("quiet line"));
        QVERIFY(lines.contains("library line " + QString::fromLatin1(secret.toHex().toUpper())));
    }
    QVERIFY(!quiet.isDebugEnabled());
    struct stat stderrAfter {};
    QCOMPARE(::fstat(2, &stderrAfter), 0);
    QCOMPARE(stderrAfter.st_dev, stderrBefore.st_dev);
    QCOMPARE(stderrAfter.st_ino, stderrBefore.st_ino);
    // The search is for the plain text although the line holds only its hex form, so lineShowing
    // has to look for encoded forms as well.
    QVERIFY(LogCapture::lineShowing({QString::fromLatin1(secret)}).startsWith("library line"));
    // One matching text out of several is enough, and with no match the result is empty.
    QCOMPARE(LogCapture::lineShowing({"quiet", "absent"}), QStringLiteral("quiet line"));
    QVERIFY(LogCapture::lineShowing({"absent"}).isEmpty());
}

void tst_NetworkPages::secretsStayOutOfTheLogs_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("key");
    // A password of 511 is stored only in the mode that takes it, as credentialsFollowTheMode
    // shows. Without that mode the change would not reach the record, and the log check would
    // prove nothing.
    QTest::addColumn<int>("mode"); // the network mode that takes the key, -1 none
    QTest::newRow("511 PPPoE password") << kNetBase << "Password" << 1;
    QTest::newRow("511 wireless password") << kNetBase << "WirelessPwd" << 4;
    QTest::newRow("511 mobile password") << kNetBase << "Pwd3G" << 3;
    QTest::newRow("548 password") << kRtsp << "RtspPassword" << -1;
    QTest::newRow("512 password") << kNetDns << "UserPW" << -1;
    QTest::newRow("514 password") << kNetEmail << "SendEmailPW" << -1;
    QTest::newRow("813 password") << kNewNetEmail << "SendEmailPW" << -1;
}

void tst_NetworkPages::secretsStayOutOfTheLogs()
{
    QFETCH(int, page);
    QFETCH(QString, key);
    QFETCH(int, mode);
    // Built from the page number and the key's length, so the rows of one page differ too: for 511
    // the last part is 8 for Password, 11 for WirelessPwd and 5 for Pwd3G.
    const QString secret = QStringLiteral("Qv7%1s3cr%2").arg(page).arg(key.size());
    QJsonObject change{{key, secret}};
    if (mode >= 0)
        change.insert("NetworkMode", mode);
    {
        // The capture covers the whole exchange, including the set that puts the old value back,
        // and ends before its lines are examined.
        LogCapture capture(LogCapture::Everything);
        pagefailures::changeShowsAndIsSetBack(m_sim, "nvr", page, change);
    }
    // The secret went to the device and back, and the requests were logged.
    QVERIFY(!LogCapture::lines().filter(QString::number(page)).isEmpty());
    LogCapture::verifyNoneShown({secret});
}

void tst_NetworkPages::deviceFailures_data()
{
    // Every page is read into a buffer: the library has no refusal for
    // those reads, so a refused read is a failed one; sets are refused as any.
    const std::initializer_list<int> pages{kNetBase, kRtsp,         kNetDns,   kNetEmail,
                                           kNewNetEmail, kIpFilterList, kNetFilter};
    // The refused rows are added by the loop below, since a refused get gives -1 on these pages
    // while a refused set gives -18.
    pagefailures::addDeviceFailureRows(pages, false);
    for (int page : pages) {
        const QByteArray id = QByteArray::number(page);
        QTest::newRow((id + ": get refused").constData()) << page << 2 << false << -1;
        QTest::newRow((id + ": set refused").constData()) << page << 2 << true << -18;
    }
}

void tst_NetworkPages::deviceFailures()
{
    pagefailures::deviceFailure(m_sim, "nvr");
}

void tst_NetworkPages::filterFailures_data()
{
    // Read through the copy callback: a refused read is "no_right".
    pagefailures::addDeviceFailureRows({kIpFilter});
}

void tst_NetworkPages::filterFailures()
{
    // Runs on the camera, the device whose filter list still has its factory entries.
    pagefailures::deviceFailure(m_sim, "ipc");
}

void tst_NetworkPages::refusedTextsSendNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    pagefailures::addCommonRefusedRows({kNetBase, kRtsp, kNetDns, kNetEmail, kNewNetEmail, kIpFilterList, kNetFilter},
                                       false);
    // 547 gets the same common rows in a second call, with the same flag.
    pagefailures::addCommonRefusedRows({kIpFilter}, false);
    QTest::newRow("547: an entry that is a text") << kIpFilter << "{\"IpInfo\": [\"x\"]}";
    // The text is not equal to "null", but its value is, and the page must turn it down all the
    // same.
    QTest::newRow("511: a null with a blank before it") << kNetBase << " null";
    QTest::newRow("511: an address item that is a text") << kNetBase << "{\"IPAddr\": [{\"item\": \"x\"}]}";
    QTest::newRow("511: an address that is an object") << kNetBase << "{\"dns1\": {}}";
    QTest::newRow("511: a port that is a text") << kNetBase << "{\"Port\": \"80\"}";
    QTest::newRow("548: a password that is an array") << kRtsp << "{\"RtspPassword\": [\"x\"]}";
    QTest::newRow("548: a null with a blank before it") << kRtsp << " null";
    QTest::newRow("512: a user URL that is an object") << kNetDns << "{\"UserUrl\": {}}";
    QTest::newRow("514: a port that is an object") << kNetEmail << "{\"Port\": {}}";
    // The flags are an array even when just one is given, so a bare number is refused, while [1]
    // is accepted in writesStayInTheirFields.
    QTest::newRow("813: flags that are a number") << kNewNetEmail << "{\"EnReceivePasswd\": 1}";
    QTest::newRow("863: a range that is a text") << kIpFilterList << "{\"Whitelist\": [\"x\"]}";
    QTest::newRow("809: an address that is a text") << kNetFilter << "{\"RowsData\": [{\"AddressArr\": \"x\"}]}";
}

void tst_NetworkPages::refusedTextsSendNothing()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    // Goes to the recorder, whose records must stay as they are: a single value of the wrong kind
    // stops the whole set before it is sent.
    pagefailures::refusedTextSendsNothing(m_sim, "nvr", page, text);
}

void tst_NetworkPages::setNeedsAGetOnItsOwnConnection_data()
{
    QTest::addColumn<int>("page");
    for (int page : {kIpFilter, kNetBase, kRtsp, kNetDns, kNetEmail, kNewNetEmail, kIpFilterList, kNetFilter})
        QTest::newRow(qPrintable(QString::number(page))) << page;
}

void tst_NetworkPages::setNeedsAGetOnItsOwnConnection()
{
    QFETCH(int, page);
    // An empty object names no field and holds no value of a wrong kind, so a refusal comes from
    // the missing get and not from the text.
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, page, "{}");
}

void tst_NetworkPages::deviceDroppedDuringAGet_data()
{
    QTest::addColumn<int>("page");
    // A read of 511 also asks for 600 and 548, so the connection can be lost with part of the page
    // already read.
    QTest::newRow("511, three reads") << kNetBase;
    QTest::newRow("863") << kIpFilterList;
    // This read delivers its data through a callback instead of a buffer, so the drop takes
    // another path than in the two rows above.
    QTest::newRow("547, copy callback") << kIpFilter;
}

void tst_NetworkPages::deviceDroppedDuringAGet()
{
    QFETCH(int, page);
    pagefailures::droppedDuringAGet(m_sim, "hvr", page);
}

QTEST_GUILESS_MAIN(tst_NetworkPages)
#include "tst_networkpages.moc"
