// The platform access (529), SNMP (825), VPN (872), HTTPS (822, 827) and
// certificate upload (823) pages. Records to JSON and back on hand-written
// record fixtures (securityfixtures.py), the certificate and key files as the
// pages read them, then end to end through the request thread to simulated
// devices on 127.0.0.1, checked byte for byte on the device; and no password
// or key of these pages in any log line, whatever logging is turned on.
#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"
#include "support/logcapture.h"

#include "params/localfile.h"
#include "params/network/netvpn.h"
#include "params/network/sendcertificate.h"
#include "params/network/snmp.h"
#include "params/network/ssl.h"
#include "params/network/sxhttps.h"
#include "params/platform/platformset.h"
#include "params/system/cgetsetparam.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

// These numbers name the page in each request to the simulator, and the first five also select a
// fixture in the helpers below. kCertificate and kBackup have no fixture and no record reader
// here, so the helpers answer them with an empty value or false.
const int kPlatformSet = 529;
const int kSnmp = 825;
const int kNetVpn = 872;
const int kSsl = 822;
const int kSxhttps = 827;
const int kCertificate = 823;
const int kBackup = 161121;

using recordfixtures::bytesOf;
using recordfixtures::objectOf;
using recordfixtures::recordOf;
using recordfixtures::textOf;

// The function's static loads the JSON file on the first call and keeps it for the later ones, so
// data rows can ask for the same fixture many times. A page with no fixture gives an empty array.
QByteArray securityFixture(int page)
{
    static const recordfixtures::File loaded(QStringLiteral("securityfixtures.json"));
    switch (page) {
    case kPlatformSet:
        return loaded.bytes(QStringLiteral("platformSet"));
    case kSnmp:
        return loaded.bytes(QStringLiteral("snmp"));
    case kNetVpn:
        return loaded.bytes(QStringLiteral("netVpn"));
    case kSsl:
        return loaded.bytes(QStringLiteral("ssl"));
    case kSxhttps:
        return loaded.bytes(QStringLiteral("sxhttps"));
    default:
        return QByteArray();
    }
}

// Decodes record bytes without a device: the bytes become the page's own struct, its recordToJson
// makes the text, and that text is parsed so that fields can be compared by key.
QJsonObject readSecurityRecord(int page, const QByteArray &bytes)
{
    switch (page) {
    case kPlatformSet:
        return objectOf(PlatformSet::recordToJson(recordOf<PlatformSetRecord>(bytes)));
    case kSnmp:
        return objectOf(SNMP::recordToJson(recordOf<SnmpRecord>(bytes)));
    case kNetVpn:
        return objectOf(NetVPN::recordToJson(recordOf<NetVpnRecord>(bytes)));
    case kSsl:
        return objectOf(SSL::recordToJson(recordOf<SslRecord>(bytes)));
    case kSxhttps:
        return objectOf(SXHTTPS::recordToJson(recordOf<SxhttpsRecord>(bytes)));
    default:
        return QJsonObject();
    }
}

// Record is deduced from the type of the write function passed in, so the callers name no template
// argument. The bytes are copied back whether or not write accepted the object; a caller must look
// at the result before it trusts them.
template <typename Record>
bool writeSecurityInto(QByteArray *bytes, bool (*write)(const Json::Value &, Record *), const Json::Value &object)
{
    // The record lives on the heap because some of these structs are large; the one of page 827 is
    // 10296 bytes.
    auto record = std::make_unique<Record>(recordOf<Record>(*bytes));
    const bool ok = write(object, record.get());
    *bytes = bytesOf(*record);
    return ok;
}

// Writes a set text into a record as the page does; false when refused.
bool writeSecurityRecord(int page, const QString &text, QByteArray *bytes)
{
    // False has two causes: the text does not parse, or the page's writer refuses the object. In
    // the first case the caller's bytes are left untouched.
    Json::Value object;
    if (!paramjson::parse(text.toStdString(), &object))
        return false;
    switch (page) {
    case kPlatformSet:
        return writeSecurityInto(bytes, &PlatformSet::writeRecord, object);
    case kSnmp:
        return writeSecurityInto(bytes, &SNMP::writeRecord, object);
    case kNetVpn:
        return writeSecurityInto(bytes, &NetVPN::writeRecord, object);
    case kSsl:
        return writeSecurityInto(bytes, &SSL::writeRecord, object);
    case kSxhttps:
        return writeSecurityInto(bytes, &SXHTTPS::writeRecord, object);
    default:
        return false;
    }
}

// Spells a 32-bit word as it stands in a record, low byte first, whatever the host's byte order.
// 5144 is 0x1418 and becomes 18 14 00 00.
QByteArray securityLe32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The recorders start from the hand-written records; the camera from
// devsim's factory records.
QMap<QString, QJsonObject> recordersFromSecurityFixtures()
{
    // Page numbers are the keys, as text, and each record goes in as hex. Both recorders get the
    // same five records, so a later difference between them on these pages comes from a test.
    QJsonObject pages;
    for (int page : {kPlatformSet, kSnmp, kNetVpn, kSsl, kSxhttps})
        pages.insert(QString::number(page), QJsonObject{{"device", QString::fromLatin1(securityFixture(page).toHex())}});
    return {{"nvr", QJsonObject{{"params", pages}}}, {"hvr", QJsonObject{{"params", pages}}}};
}

} // namespace

// Qt Test runs the slots in the order they are declared, on one shared simulator and one shared
// folder. Some tests leave a device changed, so set counts are compared with a count taken earlier
// in the same test, not with fixed numbers. A test that relies on a device's records reads or
// restores them itself.
class tst_SecurityPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void fieldsRead_data();
    void fieldsRead();
    void writesStayInTheirFields_data();
    void writesStayInTheirFields();
    void certificateFiles_data();
    void certificateFiles();
    void localFileReadsOnlyItsMeasuredLength();
    void certificateRecord_data();
    void certificateRecord();

    void getThenSetGivesBackTheSameBytes_data();
    void getThenSetGivesBackTheSameBytes();
    void snmpDefaultsAndKeptSwitch();
    void httpsCertificateAndKeyReachTheDevice_data();
    void httpsCertificateAndKeyReachTheDevice();
    void certificateInstallAndRemoval();
    void certificateRefusals_data();
    void certificateRefusals();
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
    void backupBlockLengths_data();
    void backupBlockLengths();
    void backupCallbackStaysInTheBlock();
    void backupExportAndImport();
    void backupRefusals_data();
    void backupRefusals();
    void backupImportNeedsABlockOfItsConnection();
    void backupDeviceFailures_data();
    void backupDeviceFailures();
    void backupExportDroppedWritesNothing();

private:
    // devsim's backup payload of the device as it stands.
    QByteArray backupPayload(const QString &device);
    ParamDevsim::Reply exportTo(const QString &device, const QString &folder, const QString &name);
    int importFrom(const QString &device, const QString &path, const QString &name);

    // A file of `size` bytes counting up from `first`, in the test's folder.
    QString fileOf(const QString &name, int size, int first = 0);
    static QByteArray contentOf(const QString &path);

    // One simulator serves the whole run: started in initTestCase, stopped in cleanupTestCase. A
    // connection and what it holds, such as the last backup block, therefore carry over from one
    // test to the next.
    ParamDevsim m_sim;
    // Removed with all its files when the test object is destroyed. File names are shared between
    // rows, so a row that needs a file absent has to delete it first.
    QTemporaryDir m_dir;
};

// A failure here makes Qt Test skip the test functions. The fixtures are checked before the start
// because the recorders' records are built from them.
void tst_SecurityPages::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(!securityFixture(kSxhttps).isEmpty());
    QVERIFY2(m_sim.start(recordersFromSecurityFixtures()), qPrintable(m_sim.errorText()));
}

void tst_SecurityPages::cleanupTestCase()
{
    m_sim.stop();
}

// Gives the path of the new file, or an empty string if it could not be opened, written in full or
// closed. An existing file of that name is replaced.
QString tst_SecurityPages::fileOf(const QString &name, int size, int first)
{
    QByteArray bytes(size, '\0');
    // Values run from 1 to 251 and are never 0, so file content cannot be mistaken for cleared
    // bytes. With first 100, byte 0 is 101, byte 150 is 251 and byte 151 starts again at 1.
    // Different starting values make two files distinguishable.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((first + i) % 251 + 1);
    // Named by its UTF-8 bytes, as the pages open it, whatever the locale.
    const QString path = m_dir.filePath(name);
    std::FILE *file = std::fopen(path.toUtf8().constData(), "wb");
    if (!file)
        return QString();
    const bool written = std::fwrite(bytes.constData(), 1, std::size_t(size), file) == std::size_t(size);
    // fclose stands on the left of the && so that the file is closed even after a short write. Its
    // own result counts too, since buffered bytes may only reach the disk there.
    return std::fclose(file) == 0 && written ? path : QString();
}

// A file that cannot be opened and an empty file both give an empty array. Callers for whom the
// difference matters compare the size or the expected bytes as well.
QByteArray tst_SecurityPages::contentOf(const QString &path)
{
    QByteArray bytes;
    std::FILE *file = std::fopen(path.toUtf8().constData(), "rb");
    if (!file)
        return bytes;
    char buffer[4096];
    std::size_t got = 0;
    // Reads until fread gives 0, so files longer than the buffer, such as the 6000-byte
    // certificates, are gathered in several pieces.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, int(got));
    std::fclose(file);
    return bytes;
}

// Each expected value is written as JSON text, so one column serves numbers, strings, arrays and
// objects. The fixtures hold edge values on purpose: texts that fill their field, and numbers
// whose top bit is set.
void tst_SecurityPages::fieldsRead_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // The text takes up the whole field and leaves no room for a terminator. A reader that looked
    // for a NUL would run on into the next field.
    QTest::newRow("529: a full-width device id") << kPlatformSet << "PlatPuid" << "\"" + QString(36, 'P') + "\"";
    // Read as a signed 32-bit number this would come out as -1.
    QTest::newRow("529: port 0xFFFFFFFF unsigned") << kPlatformSet << "PlatPort" << "4294967295";
    QTest::newRow("529: choice byte 200") << kPlatformSet << "PlatSelect" << "200";
    QTest::newRow("529: protocol") << kPlatformSet << "PlatProtocol" << "2";
    QTest::newRow("825: trap port unsigned") << kSnmp << "Trapport" << "4294967294";
    // The octets 195, 212 and 255 are above 127 and would turn negative if they were read as
    // signed bytes.
    QTest::newRow("825: the MAC octets in order") << kSnmp << "Mac" << "[0,26,43,195,212,255]";
    QTest::newRow("825: a full-width community") << kSnmp << "readcommunity" << "\"" + QString(16, 'R') + "\"";
    QTest::newRow("825: a full-width IpcIp") << kSnmp << "IpcIp" << "\"" + QString(32, 'I') + "\"";
    // A user is a nested object, so this row compares its five members in one go; the order of the
    // keys in the text does not matter to a QJsonObject comparison.
    QTest::newRow("825: the read-only user")
        << kSnmp << "UserR"
        << "{\"Authentication\":1,\"EncryptedType\":2,\"Username\":\"reader\","
           "\"AuthenticationPassword\":\"auth-r-pass\",\"EncryptedPassword\":\"enc-r-pass\"}";
    QTest::newRow("825: the read-write user, full-width name, method 200")
        << kSnmp << "UserRW"
        << "{\"Authentication\":200,\"EncryptedType\":3,\"Username\":\"" + QString(16, 'W')
               + "\",\"AuthenticationPassword\":\"auth-rw-pass\",\"EncryptedPassword\":\"enc-rw-pass\"}";
    QTest::newRow("872: protocol byte 200") << kNetVpn << "VpnProtocol" << "200";
    QTest::newRow("872: a full-width user") << kNetVpn << "VpnUserName" << "\"" + QString(32, 'U') + "\"";
    QTest::newRow("872: full-width options") << kNetVpn << "VpnAddOptions" << "\"" + QString(256, 'O') + "\"";
    QTest::newRow("872: compression") << kNetVpn << "VpnCompLzo" << "1";
    // 2147483648 is 2 to the power 31, the first value a signed 32-bit integer cannot hold.
    QTest::newRow("822: type above the signed range") << kSsl << "HttpsType" << "2147483648";
    QTest::newRow("822: switch byte 200") << kSsl << "HttpsSwitch" << "200";
    QTest::newRow("822: port") << kSsl << "HttpsPort" << "443";
    QTest::newRow("827: the size text") << kSxhttps << "FileSize" << "\"1234\"";
    QTest::newRow("827: the file present flag") << kSxhttps << "FileExist" << "1";
    QTest::newRow("827: the content text")
        << kSxhttps << "Filebuff" << "\"-----BEGIN CERTIFICATE-----\\nMIIB\\n-----END CERTIFICATE-----\\n\"";
}

void tst_SecurityPages::fieldsRead()
{
    QFETCH(int, page);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QJsonObject json = readSecurityRecord(page, securityFixture(page));
    // The text is wrapped in brackets because QJsonDocument expects an array or object at the top.
    // An expected "200" is parsed as [200], and element 0 is compared.
    const QJsonValue wanted = QJsonDocument::fromJson("[" + expected.toUtf8() + "]").array().at(0);
    // A misspelt expected text would give an undefined value, and so does a key missing from the
    // reply. Without this check the two would compare equal and the row would pass.
    QVERIFY(!wanted.isUndefined());
    QCOMPARE(json.value(key), wanted);
}

// Each row writes one text into a fresh copy of the fixture and compares the bytes from offset on.
// Most expected values reach past the field written, so they also show what happens to its
// neighbours.
void tst_SecurityPages::writesStayInTheirFields_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");
    // The address starts at byte 40 and is 36 wide, so the port follows at 76. Four of the 40
    // characters are dropped instead of landing in the port, and the port itself becomes 0 because
    // the text does not give it.
    QTest::newRow("529: a 40-character address keeps 36 bytes, no NUL")
        << kPlatformSet << "{\"PlatAddr\": \"" + QString(40, 'a') + "\"}" << 40 << (QByteArray(36, 'a') + securityLe32(0));
    // The choice is one byte wide: 300 - 256 = 44, which is 2c. The port -1 keeps its bit pattern
    // and becomes four ff bytes.
    QTest::newRow("529: port -1 stores 0xFFFFFFFF, choice 300 stores 44")
        << kPlatformSet << "{\"PlatPort\": -1, \"PlatSelect\": 300, \"PlatEnable\": 1}" << 76
        << QByteArray::fromHex("ffffffff2c0100");
    QTest::newRow("529: the reserved tail stays") << kPlatformSet << "{}" << 83 << securityFixture(kPlatformSet).mid(83);
    // 1161 is 0x0489, so bytes 4 to 7 are 89 04 00 00. The word after it is written as 0 since its
    // key is absent, while the switch at byte 12 keeps the fixture's 1: a missing switch is
    // treated differently from a missing number.
    QTest::newRow("825: no switch keeps it") << kSnmp << "{\"SnmpPort\": 1161}" << 4
                                             << QByteArray::fromHex("890400000000000001");
    QTest::newRow("825: switch 0 clears it") << kSnmp << "{\"SnmpEnable\": 0}" << 12 << QByteArray(1, '\0');
    QTest::newRow("825: the reserved bytes stay") << kSnmp << "{}" << 13 << securityFixture(kSnmp).mid(13, 68);
    // 260 does not fit an octet and is stored as 260 - 256 = 4. The two octets the array does not
    // give are cleared, not kept.
    QTest::newRow("825: four MAC elements, the last two 0")
        << kSnmp << "{\"Mac\": [1, 2, 3, 260]}" << 82 << QByteArray::fromHex("010203040000");
    // The address takes bytes 82 to 87. The two zeros expected after it show that elements 7 and 8
    // did not spill over.
    QTest::newRow("825: MAC elements beyond six ignored")
        << kSnmp << "{\"Mac\": [1, 2, 3, 4, 5, 6, 7, 8]}" << 82 << (QByteArray::fromHex("010203040506") + QByteArray(2, '\0'));
    // A user takes 56 bytes: two method bytes, six reserved ones and three texts of 16. UserR
    // starts at 184, so UserRW starts at 184 + 56 = 240. Leaving the user out clears its methods
    // and texts but keeps the six reserved bytes.
    QTest::newRow("825: no read-write user writes zero methods and empty texts")
        << kSnmp << "{\"UserR\": {\"Username\": \"r\"}}" << 240
        << (QByteArray(2, '\0') + securityFixture(kSnmp).mid(242, 6) + QByteArray(48, '\0'));
    // The name fills its 16 bytes with no terminator, and the remaining 32 zeros are the two
    // passwords, cleared because the text leaves them out.
    QTest::newRow("825: a user's name cut at 16, its reserved bytes kept")
        << kSnmp << "{\"UserR\": {\"Authentication\": 2, \"Username\": \"" + QString(20, 'n') + "\"}}" << 184
        << (QByteArray::fromHex("0200") + securityFixture(kSnmp).mid(186, 6) + QByteArray(16, 'n') + QByteArray(32, '\0'));
    // The options run from 128 to 383, so the compression byte is at 384. It must hold the 1 from
    // the text, not an x from the 44 characters cut off.
    QTest::newRow("872: options of 300 bytes keep 256, no NUL")
        << kNetVpn << "{\"VpnAddOptions\": \"" + QString(300, 'x') + "\", \"VpnCompLzo\": 1}" << 128
        << (QByteArray(256, 'x') + '\x01' + securityFixture(kNetVpn).mid(385));
    // The protocol is one byte, so 257 is stored as 1. The port 443 is 0x01bb, seen as bb 01 00 00
    // at byte 8, and the word at 12 is not touched.
    QTest::newRow("872: switches, port and the reserved word")
        << kNetVpn << "{\"VpnSwitch\": 1, \"VpnProtocol\": 257, \"VpnPort\": 443}" << 4
        << (QByteArray::fromHex("01000001bb010000") + securityFixture(kNetVpn).mid(12, 4));
    // The type is a 32-bit word at 4, the switch a byte at 8 and the port a word at 12. 8443 is
    // 0x20fb, hence fb 20 00 00; the three bytes between switch and port are kept.
    QTest::newRow("822: switch, type and port, the reserved bytes kept")
        << kSsl << "{\"HttpsSwitch\": 1, \"HttpsType\": 2, \"HttpsPort\": 8443}" << 4
        << (QByteArray::fromHex("0200000001") + securityFixture(kSsl).mid(9, 3) + QByteArray::fromHex("fb200000"));
    // Byte 6 is the file present flag and stays 1. Everything from byte 16 on is cleared, and 16 +
    // 10280 = 10296 is the whole record, so no earlier certificate or key survives a write.
    QTest::newRow("827: switches written, no file present flag keeps it, the areas cleared")
        << kSxhttps << "{\"HttpsEnable\": 0, \"FileType\": 3}" << 4
        << (QByteArray::fromHex("000301") + securityFixture(kSxhttps).mid(7, 9) + QByteArray(10280, '\0'));
}

void tst_SecurityPages::writesStayInTheirFields()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    QByteArray bytes = securityFixture(page);
    QVERIFY(writeSecurityRecord(page, text, &bytes));
    // Compared first, because mid() on bytes that came back too short would simply give fewer of
    // them.
    QCOMPARE(bytes.size(), securityFixture(page).size());
    QCOMPARE(bytes.mid(offset, expected.size()).toHex(), expected.toHex());
    // The first four bytes of each record lie outside the fields these texts set and must survive
    // every write.
    QCOMPARE(bytes.left(4).toHex(), securityFixture(page).left(4).toHex());
}

// A keySize of -1 means that the test creates no key file. The result column holds what readFiles
// returns: 1 for success, 10 for a file it cannot open and 11 for too much content.
void tst_SecurityPages::certificateFiles_data()
{
    QTest::addColumn<int>("cerSize");
    QTest::addColumn<int>("keySize");
    QTest::addColumn<QString>("keyName");
    QTest::addColumn<int>("result");
    // The limit applies to the sum of both files: 6000 + 4240 = 10240 fills the shared area
    // exactly, and the next row's 6001 + 4240 = 10241 is one too many.
    QTest::newRow("10240 bytes together fit") << 6000 << 4240 << "key.pem" << 1;
    QTest::newRow("one byte more gives 11") << 6001 << 4240 << "key.pem" << SXHTTPS::filesTooLong;
    QTest::newRow("a certificate alone past the area gives 11") << 10241 << 0 << "key.pem" << SXHTTPS::filesTooLong;
    QTest::newRow("empty files") << 0 << 0 << "key.pem" << 1;
    QTest::newRow("a missing key file gives 10") << 100 << -1 << "missing.pem" << SXHTTPS::fileCannotBeOpened;
    QTest::newRow("a folder is not a key file") << 100 << -1 << "." << SXHTTPS::fileCannotBeOpened;
    // Opening a pipe for reading normally waits for a writer, and there is none here. A reader
    // that opened it like a plain file would hang this row instead of failing it.
    QTest::newRow("a pipe is not a key file") << 100 << -1 << "fifo" << SXHTTPS::fileCannotBeOpened;
    QTest::newRow("a key file of a non-ASCII name") << 100 << 50 << QString::fromUtf8("cl\u00e9-\u043a\u043b\u044e\u0447.pem") << 1;
}

void tst_SecurityPages::certificateFiles()
{
    QFETCH(int, cerSize);
    QFETCH(int, keySize);
    QFETCH(QString, keyName);
    QFETCH(int, result);
    const QString cer = fileOf(QStringLiteral("cer.pem"), cerSize);
    QString key = m_dir.filePath(keyName);
    // The key's bytes start from 100 and the certificate's from 0, so content stored in the wrong
    // order would not compare equal.
    if (keySize >= 0)
        key = fileOf(keyName, keySize, 100);
    // mkfifo fails if the name already exists, so a pipe left from an earlier run of this row in
    // the same folder is removed first.
    if (keyName == QLatin1String("fifo")) {
        QFile::remove(key);
        QCOMPARE(::mkfifo(QFile::encodeName(key).constData(), 0600), 0);
    }
    QVERIFY(!cer.isEmpty());
    Json::Value object(Json::objectValue);
    object["CerFile"] = cer.toStdString();
    object["KeyFile"] = key.toStdString();
    auto record = std::make_unique<SxhttpsRecord>(recordOf<SxhttpsRecord>(securityFixture(kSxhttps)));
    // writeRecord has to come first: it clears the lengths and the content area, and readFiles
    // then fills them. The other way round the files' bytes would be wiped.
    QVERIFY(SXHTTPS::writeRecord(object, record.get()));
    QCOMPARE(SXHTTPS::readFiles(object, record.get()), result);
    if (result != 1)
        return;
    const QByteArray bytes = bytesOf(*record);
    // The certificate's length is the word at 16 and the key's the word at 20. They are what
    // separates the two files, since the key follows the certificate without a gap.
    QCOMPARE(bytes.mid(16, 8).toHex(), (securityLe32(quint32(cerSize)) + securityLe32(quint32(keySize))).toHex());
    const QByteArray content = contentOf(cer) + contentOf(key);
    // Guards the comparison below: contentOf gives nothing for an unreadable file, and an empty
    // expectation would match any record.
    QCOMPARE(content.size(), cerSize + keySize);
    QCOMPARE(bytes.mid(56, content.size()), content);
    // The area ends at 56 + 10240 = 10296. What the files do not fill must be zero, not bytes of
    // the record that was there before.
    QCOMPARE(bytes.mid(56 + content.size()), QByteArray(10240 - content.size(), '\0'));
}

void tst_SecurityPages::localFileReadsOnlyItsMeasuredLength()
{
    // A file that grows after it was measured: its new bytes are not read,
    // so a page's area never takes more than the length it checked.
    const QString path = fileOf(QStringLiteral("growing.pem"), 100);
    QVERIFY(!path.isEmpty());
    // The length is taken when the file is opened, before the test appends to it through a second
    // handle.
    LocalFile file(path.toStdString());
    QVERIFY(file.isOpen());
    QCOMPARE(file.length(), quint64(100));
    std::FILE *more = std::fopen(path.toUtf8().constData(), "ab");
    QVERIFY(more);
    QCOMPARE(std::fwrite(QByteArray(50, 'x').constData(), 1, 50, more), std::size_t(50));
    QCOMPARE(std::fclose(more), 0);
    // The buffer has room for all 150 bytes the file holds by now, so a read beyond the measured
    // 100 would show up in its second half.
    QByteArray buffer(200, '\0');
    QCOMPARE(file.readAll(buffer.data(), std::size_t(buffer.size())), std::size_t(100));
    QCOMPARE(buffer.mid(100), QByteArray(100, '\0'));
    // Nor past the caller's room.
    QCOMPARE(file.readAll(buffer.data(), 10), std::size_t(10));
}

// A fileSize of -1 means that the path leads to no file. The length column is what the record must
// state, which is 0 for a removal.
void tst_SecurityPages::certificateRecord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("length");
    QTest::newRow("5120 bytes are sent") << "{\"CerType\": 2, \"bInstall\": true}" << 5120 << true << 5120;
    QTest::newRow("5121 bytes are refused") << "{\"CerType\": 2, \"bInstall\": true}" << 5121 << false << 0;
    QTest::newRow("a number 1 installs") << "{\"CerType\": 2, \"bInstall\": 1}" << 10 << true << 10;
    // The file exists and has 10 bytes, yet the length must be 0: without the flag the path is not
    // used.
    QTest::newRow("no install flag removes") << "{\"CerType\": 2}" << 10 << true << 0;
    QTest::newRow("a text for the flag is refused") << "{\"bInstall\": \"yes\"}" << 10 << false << 0;
    // This text brings its own filePath, so the test does not put a real path in its place.
    QTest::newRow("a number for the path is refused") << "{\"bInstall\": true, \"filePath\": 5}" << -1 << false << 0;
    QTest::newRow("an unopenable file is refused") << "{\"bInstall\": true}" << -1 << false << 0;
}

void tst_SecurityPages::certificateRecord()
{
    QFETCH(QString, text);
    QFETCH(int, fileSize);
    QFETCH(bool, ok);
    QFETCH(int, length);
    Json::Value object = recordfixtures::parsed(text);
    if (!object.isMember("filePath"))
        object["filePath"] = (fileSize >= 0 ? fileOf(QStringLiteral("cert.der"), fileSize) : m_dir.filePath("none"))
                                 .toStdString();
    auto record = std::make_unique<CertificateRecord>();
    // Filling the record with 0x5A first makes visible any byte that writeRecord fails to set. The
    // zeros expected below would otherwise be met by chance.
    std::memset(record.get(), 0x5A, sizeof *record);
    QCOMPARE(SendCertificate::writeRecord(object, record.get()), ok);
    if (!ok)
        return;
    const QByteArray bytes = bytesOf(*record);
    // The first word is the record's own size: 8 + 5120 + 4 + 12 = 5144. The certificate type
    // follows it.
    QCOMPARE(bytes.left(8).toHex(), (securityLe32(5144) + securityLe32(2)).toHex());
    QCOMPARE(bytes.mid(5128, 4).toHex(), securityLe32(quint32(length)).toHex());
    QFile file(m_dir.filePath("cert.der"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = length > 0 ? file.read(length) : QByteArray();
    QCOMPARE(bytes.mid(8, 5120), content + QByteArray(5120 - content.size(), '\0'));
    // The 12 bytes after the length must be cleared as well, or memory from the process would go
    // out to the device.
    QCOMPARE(bytes.mid(5132), QByteArray(12, '\0'));
}

// Page 827 is not among the rows. A set without files clears its lengths and content area, so its
// reply sent back would not restore the same bytes.
void tst_SecurityPages::getThenSetGivesBackTheSameBytes_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("page");
    for (const QString &device : ParamDevsim::deviceIds()) {
        for (int page : {kPlatformSet, kSnmp, kNetVpn, kSsl})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(device).arg(page))) << device << page;
    }
}

void tst_SecurityPages::getThenSetGivesBackTheSameBytes()
{
    QFETCH(QString, device);
    QFETCH(int, page);
    QByteArray before, after;
    // The device's bytes are taken from the simulator, not from the page, so an error that cancels
    // out between reading and writing still shows.
    QVERIFY(m_sim.records(device, page, &before, nullptr));
    const ParamDevsim::Reply got = m_sim.get(device, page);
    QCOMPARE(got.result, 0);
    QJsonObject json = got.document().object();
    // One numeric field per page, wide enough to hold the 9 written into it below.
    const QString key = QStringLiteral("%1").arg(page == kPlatformSet ? "PlatProtocol"
                                                 : page == kSnmp      ? "SnmpVersions"
                                                 : page == kNetVpn    ? "VpnCompLzo"
                                                                      : "HttpsSwitch");
    const int sets = m_sim.setCount(device, page);
    QCOMPARE(m_sim.set(device, page, got.text).result, 0);
    QVERIFY(m_sim.records(device, page, &after, nullptr));
    QCOMPARE(after.toHex(), before.toHex());
    // One key changed: the device shows it, then the page's reply again.
    json.insert(key, 9);
    QCOMPARE(m_sim.set(device, page, textOf(json)).result, 0);
    QCOMPARE(m_sim.get(device, page).document().object().value(key).toInt(), 9);
    QCOMPARE(m_sim.set(device, page, got.text).result, 0);
    // Three sets must have arrived: the unchanged reply, the one with the changed key and the
    // first reply again. The last leaves the device as the row found it.
    QCOMPARE(m_sim.setCount(device, page), sets + 3);
    QVERIFY(m_sim.records(device, page, &after, nullptr));
    QCOMPARE(after.toHex(), before.toHex());
}

void tst_SecurityPages::snmpDefaultsAndKeptSwitch()
{
    // The camera's factory record: SNMP off, port 161, and its MAC.
    const ParamDevsim::Reply got = m_sim.get("ipc", kSnmp);
    QCOMPARE(got.result, 0);
    QJsonObject json = got.document().object();
    QCOMPARE(json.value("SnmpPort").toInt(), 161);
    QCOMPARE(json.value("Mac").toArray().size(), 6);
    json.insert("SnmpEnable", 1);
    json.insert("SnmpPort", 1161);
    QCOMPARE(m_sim.set("ipc", kSnmp, textOf(json)).result, 0);
    // A set without the switch keeps the one the device holds.
    json.remove("SnmpEnable");
    json.insert("SnmpPort", 2161);
    // The device is read again after the switch was turned on, so the record the next set starts
    // from holds that 1. The check below then shows that the missing key kept it.
    QCOMPARE(m_sim.get("ipc", kSnmp).result, 0);
    QCOMPARE(m_sim.set("ipc", kSnmp, textOf(json)).result, 0);
    const QJsonObject read = m_sim.get("ipc", kSnmp).document().object();
    QCOMPARE(read.value("SnmpEnable").toInt(), 1);
    QCOMPARE(read.value("SnmpPort").toInt(), 2161);
    // Defaults read the factory record; a refused default read counts as done.
    const ParamDevsim::Reply defaults = m_sim.get("ipc", kSnmp, 1200);
    QCOMPARE(defaults.result, 0);
    QCOMPARE(defaults.document().object().value("SnmpPort").toInt(), 161);
    // The injected code 0 stands for a failure and 2 for a refusal in these tests. Without a
    // further argument it applies to the next get; with true it applies to the next set.
    QVERIFY(m_sim.failNext("ipc", kSnmp, 2));
    QCOMPARE(m_sim.get("ipc", kSnmp, 1200).result, 0);
    // Sends the first reply again, so the camera is back to its port and switch from before the
    // test.
    QCOMPARE(m_sim.set("ipc", kSnmp, got.text).result, 0);
}

void tst_SecurityPages::httpsCertificateAndKeyReachTheDevice_data()
{
    QTest::addColumn<QString>("device");
    for (const QString &device : ParamDevsim::deviceIds())
        QTest::newRow(qPrintable(device)) << device;
}

void tst_SecurityPages::httpsCertificateAndKeyReachTheDevice()
{
    QFETCH(QString, device);
    const QString cer = fileOf(QStringLiteral("https-cer.pem"), 6000, 7);
    const QString key = fileOf(QStringLiteral("https-key.pem"), 4240, 9);
    // One byte longer than the key that fits: 6000 + 4241 = 10241, against an area of 10240.
    const QString tooLong = fileOf(QStringLiteral("https-key-long.pem"), 4241, 9);
    QVERIFY(!cer.isEmpty() && !key.isEmpty() && !tooLong.isEmpty());
    // A set on this page needs an earlier get on the same connection, so without this one the
    // refusals below would not prove anything about the files.
    QCOMPARE(m_sim.get(device, kSxhttps).result, 0);
    const int sets = m_sim.setCount(device, kSxhttps);
    QJsonObject json{{"HttpsEnable", 1}, {"FileType", 2}, {"CerFile", cer}, {"KeyFile", tooLong}};
    QCOMPARE(m_sim.set(device, kSxhttps, textOf(json)).result, -1);
    json.insert("KeyFile", m_dir.filePath("no-such-key.pem"));
    QCOMPARE(m_sim.set(device, kSxhttps, textOf(json)).result, -1);
    // Both refusals came before anything was sent. The page's codes 10 and 11 do not reach the
    // caller, who sees -1 for either.
    QCOMPARE(m_sim.setCount(device, kSxhttps), sets);

    json.insert("KeyFile", key);
    QCOMPARE(m_sim.set(device, kSxhttps, textOf(json)).result, 0);
    QByteArray record;
    QVERIFY(m_sim.records(device, kSxhttps, &record, nullptr));
    QCOMPARE(record.size(), 10296);
    QFile cerFile(cer), keyFile(key);
    QVERIFY(cerFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    // Byte 4 is the enable switch and byte 5 the file type, here 1 and 2.
    QCOMPARE(record.mid(4, 2).toHex(), QByteArray("0102"));
    QCOMPARE(record.mid(16, 8).toHex(), (securityLe32(6000) + securityLe32(4240)).toHex());
    QVERIFY(record.mid(56) == cerFile.readAll() + keyFile.readAll());

    // Without a key file nothing is read: the areas go out cleared.
    json.remove("KeyFile");
    QCOMPARE(m_sim.set(device, kSxhttps, textOf(json)).result, 0);
    QVERIFY(m_sim.records(device, kSxhttps, &record, nullptr));
    QCOMPARE(record.mid(16), QByteArray(10280, '\0'));
    // Two sets reached the device, the one with both files and the one without a key. The two
    // refused ones do not count.
    QCOMPARE(m_sim.setCount(device, kSxhttps), sets + 2);
}

// There is no get before the set: this record is built from the request alone, not from one the
// device returned. 5120 bytes is the largest certificate that fits.
void tst_SecurityPages::certificateInstallAndRemoval()
{
    const QString cert = fileOf(QStringLiteral("install.der"), 5120, 3);
    const int sets = m_sim.setCount("hvr", kCertificate);
    QJsonObject json{{"CerType", 1}, {"bInstall", true}, {"filePath", cert}};
    QCOMPARE(m_sim.set("hvr", kCertificate, textOf(json)).result, 0);
    QByteArray record;
    QVERIFY(m_sim.records("hvr", kCertificate, &record, nullptr));
    QFile file(cert);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(record.mid(4, 4).toHex(), securityLe32(1).toHex());
    QVERIFY(record.mid(8, 5120) == file.readAll());
    QCOMPARE(record.mid(5128, 4).toHex(), securityLe32(5120).toHex());
    // A removal sends length 0 and an all-zero content area.
    QCOMPARE(m_sim.set("hvr", kCertificate, "{\"CerType\": 1, \"bInstall\": false}").result, 0);
    QVERIFY(m_sim.records("hvr", kCertificate, &record, nullptr));
    QCOMPARE(record.mid(4, 4).toHex(), securityLe32(1).toHex());
    // The record is 5144 bytes long, so 5136 zeros from byte 8 cover the content, the length and
    // the tail. Nothing of the certificate installed before may remain.
    QCOMPARE(record.mid(8), QByteArray(5136, '\0'));
    QCOMPARE(m_sim.setCount("hvr", kCertificate), sets + 2);
}

// An injected value of -1 means that the simulator is told nothing, so the refusal must come from
// the client before it sends.
void tst_SecurityPages::certificateRefusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("injected");
    QTest::addColumn<int>("result");
    const QString big = fileOf(QStringLiteral("big.der"), 5121);
    const QString small = fileOf(QStringLiteral("small.der"), 100);
    const auto install = [](const QString &path) {
        return textOf(QJsonObject{{"CerType", 1}, {"bInstall", true}, {"filePath", path}});
    };
    // The text is valid JSON but not an object. Treated as an empty object it would have no
    // install flag, and that means a removal.
    QTest::newRow("null is no removal") << "null" << -1 << -1;
    QTest::newRow("no JSON") << "{\"CerType\": " << -1 << -1;
    QTest::newRow("an array at the top") << "[{\"CerType\": 1}]" << -1 << -1;
    QTest::newRow("a 5121-byte file") << install(big) << -1 << -1;
    QTest::newRow("an unopenable file") << install(m_dir.filePath("nowhere/cert.der")) << -1 << -1;
    QTest::newRow("a folder") << install(m_dir.path()) << -1 << -1;
    QTest::newRow("a type that is a text") << "{\"CerType\": \"1\"}" << -1 << -1;
    // The two device errors differ for the caller: a failed set gives -1, a refused one -18.
    QTest::newRow("the device fails the set") << install(small) << 0 << -1;
    QTest::newRow("the device refuses the set") << install(small) << 2 << -18;
}

void tst_SecurityPages::certificateRefusals()
{
    QFETCH(QString, text);
    QFETCH(int, injected);
    QFETCH(int, result);
    const int sets = m_sim.setCount("nvr", kCertificate);
    if (injected >= 0)
        QVERIFY(m_sim.failNext("nvr", kCertificate, injected, true));
    QCOMPARE(m_sim.set("nvr", kCertificate, text).result, result);
    // The client lives on, and only a set the device refused reached it.
    QCOMPARE(m_sim.setCount("nvr", kCertificate), sets + (injected >= 0 ? 1 : 0));
    // A get on another page shows that the connection still works after the refusal.
    QCOMPARE(m_sim.get("nvr", kSsl).result, 0);
}

void tst_SecurityPages::secretsStayOutOfTheLogs_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("key");
    QTest::newRow("825 read-only authentication password") << kSnmp << "UserR" << "AuthenticationPassword";
    QTest::newRow("825 read-write encryption password") << kSnmp << "UserRW" << "EncryptedPassword";
    QTest::newRow("825 write community") << kSnmp << QString() << "writecommunity";
    QTest::newRow("872 password") << kNetVpn << QString() << "VpnPassword";
    QTest::newRow("827 key file") << kSxhttps << QString() << "KeyFile";
}

void tst_SecurityPages::secretsStayOutOfTheLogs()
{
    QFETCH(int, page);
    QFETCH(QString, user);
    QFETCH(QString, key);
    // The page number and the key's length make the secret different in each row. It has at most
    // 11 characters, so the 16-byte SNMP texts hold it uncut and it can be searched for as a
    // whole.
    const QString secret = QStringLiteral("Zq8%1k3y%2").arg(page).arg(key.size());
    {
        LogCapture capture(LogCapture::Everything);
        const ParamDevsim::Reply got = m_sim.get("nvr", page);
        QCOMPARE(got.result, 0);
        QJsonObject json = got.document().object();
        // For this row the secret is the content of the key file, not a value in the JSON, so it
        // is also checked that the text read from a file is not logged.
        if (key == QLatin1String("KeyFile")) {
            QFile keyFile(m_dir.filePath("secret-key.pem"));
            QVERIFY(keyFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
            keyFile.write(secret.toUtf8());
            keyFile.close();
            json = QJsonObject{{"HttpsEnable", 1}, {"CerFile", fileOf("secret-cer.pem", 10)}, {"KeyFile", keyFile.fileName()}};
        } else if (!user.isEmpty()) {
            // QJsonValue gives a copy of the nested object, so the changed user has to be inserted
            // into the page's object again.
            QJsonObject inner = json.value(user).toObject();
            inner.insert(key, secret);
            json.insert(user, inner);
        } else {
            json.insert(key, secret);
        }
        QCOMPARE(m_sim.set("nvr", page, textOf(json)).result, 0);
        const ParamDevsim::Reply read = m_sim.get("nvr", page);
        QCOMPARE(read.result, 0);
        // Shows that the secret really was stored and returned. Had the set dropped it, its
        // absence from the log would mean nothing.
        QVERIFY(read.text.contains(secret));
        // Sending the first reply again happens while the capture still runs, so the lines of this
        // request are searched as well.
        QCOMPARE(m_sim.set("nvr", page, got.text).result, 0);
    }
    // The secret went to the device and back, and the requests were logged.
    QVERIFY(!LogCapture::lines().filter(QString::number(page)).isEmpty());
    LogCapture::verifyNoneShown({secret});
}

void tst_SecurityPages::deviceFailures_data()
{
    // Pages read through the copy callback: a refused get is "no_right".
    pagefailures::addDeviceFailureRows({kSnmp, kNetVpn, kSsl, kSxhttps});
}

void tst_SecurityPages::deviceFailures()
{
    // The shared check fetches the row's columns itself, which is why no QFETCH stands here. The
    // rows must come from addDeviceFailureRows or follow its column order.
    pagefailures::deviceFailure(m_sim, "hvr");
}

void tst_SecurityPages::bufferPageFailures_data()
{
    // The platform access page is read into a buffer: the library has no
    // refusal for that read, so a refused read is a failed one.
    pagefailures::addDeviceFailureRows({kPlatformSet}, false);
    // The columns are the page, the injected code, whether it hits the set, and the expected
    // result. The same code 2 gives -1 on the get and -18 on the set.
    QTest::newRow("529: get refused") << kPlatformSet << 2 << false << -1;
    QTest::newRow("529: set refused") << kPlatformSet << 2 << true << -18;
}

void tst_SecurityPages::bufferPageFailures()
{
    pagefailures::deviceFailure(m_sim, "hvr");
}

void tst_SecurityPages::refusedTextsSendNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    // The shared rows use the two columns added just above, so those have to be declared first.
    pagefailures::addCommonRefusedRows({kPlatformSet, kSnmp, kNetVpn, kSsl, kSxhttps}, false);
    QTest::newRow("529: a port that is a text") << kPlatformSet << "{\"PlatPort\": \"x\"}";
    QTest::newRow("529: an address that is an object") << kPlatformSet << "{\"PlatAddr\": {}}";
    QTest::newRow("825: an object where the MAC is read") << kSnmp << "{\"Mac\": {}}";
    QTest::newRow("825: a user that is an array") << kSnmp << "{\"UserR\": [1]}";
    QTest::newRow("825: a user's password that is an array") << kSnmp << "{\"UserRW\": {\"EncryptedPassword\": [1]}}";
    QTest::newRow("872: a port that is a text") << kNetVpn << "{\"VpnPort\": \"1194\"}";
    QTest::newRow("822: a switch that is an object") << kSsl << "{\"HttpsSwitch\": {}}";
    // The key path is given too, since without one the page does not read any files.
    QTest::newRow("827: a certificate path that is a number") << kSxhttps << "{\"CerFile\": 1, \"KeyFile\": \"k\"}";
}

void tst_SecurityPages::refusedTextsSendNothing()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    pagefailures::refusedTextSendsNothing(m_sim, "nvr", page, text);
}

void tst_SecurityPages::setNeedsAGetOnItsOwnConnection_data()
{
    QTest::addColumn<int>("page");
    for (int page : {kPlatformSet, kSnmp, kNetVpn, kSsl, kSxhttps})
        QTest::newRow(qPrintable(QString::number(page))) << page;
}

void tst_SecurityPages::setNeedsAGetOnItsOwnConnection()
{
    QFETCH(int, page);
    // An empty object is a text the writers take, as the {} rows for 529 and 825 above show, so a
    // refusal here is due to the missing get and not to the text.
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, page, "{}");
}

// One page stands for each way of reading: through the copy callback and into a buffer.
void tst_SecurityPages::deviceDroppedDuringAGet_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("825, copy callback") << kSnmp;
    QTest::newRow("529, buffer") << kPlatformSet;
}

void tst_SecurityPages::deviceDroppedDuringAGet()
{
    QFETCH(int, page);
    pagefailures::droppedDuringAGet(m_sim, "hvr", page);
}

// Asks the simulator over its control channel and not through the page, so exports and imports are
// judged against an independent source. A reply without a payload gives an empty array; the export
// test checks for that.
QByteArray tst_SecurityPages::backupPayload(const QString &device)
{
    const QJsonObject reply = m_sim.devsim().control({{"cmd", "backup"}, {"device", device}});
    return QByteArray::fromHex(reply.value("payload").toString().toLatin1());
}

// An export is a get that carries a request text with the folder and the file name. The file is
// written on the client's side, so the reply's text holds only the outcome.
ParamDevsim::Reply tst_SecurityPages::exportTo(const QString &device, const QString &folder, const QString &name)
{
    return m_sim.get(device, kBackup, 900, textOf(QJsonObject{{"filePath", folder}, {"fileName", name}}));
}

// An import is a set on the same page number. With an empty path no file is read, and the block
// kept from the connection's last export or import is sent.
int tst_SecurityPages::importFrom(const QString &device, const QString &path, const QString &name)
{
    return m_sim.set(device, kBackup, textOf(QJsonObject{{"filePath", path}, {"fileName", name}})).result;
}

// A block is a 40-byte header and 393216 payload bytes, 393256 in all. The number of bytes to
// write is bounded by the stated length, by the delivered bytes less the header, and by the
// payload area.
void tst_SecurityPages::backupBlockLengths_data()
{
    QTest::addColumn<int>("payloadLength");
    QTest::addColumn<qint64>("delivered");
    QTest::addColumn<int>("written");
    QTest::newRow("the length the block gives") << 1000 << qint64(1040) << 1000;
    // The header claims 5000, but only 1040 - 40 = 1000 payload bytes arrived. Writing 5000 would
    // put bytes into the file that the device did not send.
    QTest::newRow("a length past the delivered bytes") << 5000 << qint64(1040) << 1000;
    QTest::newRow("a negative length") << -5 << qint64(1040) << 0;
    // With 30 delivered bytes, 30 - 40 would wrap round to a huge unsigned number, so a delivery
    // shorter than the header has to give 0.
    QTest::newRow("fewer bytes than the header") << 10 << qint64(30) << 0;
    QTest::newRow("an empty payload") << 0 << qint64(40) << 0;
    // Here 393356 - 40 = 393316 is still more than the area holds, so the area's own size decides.
    QTest::newRow("never past the block") << 0x7fffffff << qint64(393256 + 100) << 393216;
}

void tst_SecurityPages::backupBlockLengths()
{
    QFETCH(int, payloadLength);
    QFETCH(qint64, delivered);
    QFETCH(int, written);
    const auto block = std::make_unique<ParamBackupBlock>();
    block->payloadLength = payloadLength;
    QCOMPARE(CGetSetParam::payloadToWrite(*block, quint64(delivered)), quint32(written));
}

void tst_SecurityPages::backupCallbackStaysInTheBlock()
{
    // A delivery of 0 bytes or of more than a block is not taken.
    const auto block = std::make_unique<ParamBackupBlock>();
    CGetSetParam::Delivery delivery{block.get(), 0};
    // One byte more than a whole block.
    QByteArray data(393257, 'd');
    CGetSetParam::storeBackupBlock(data.constData(), 0, &delivery);
    CGetSetParam::storeBackupBlock(data.constData(), quint32(data.size()), &delivery);
    CGetSetParam::storeBackupBlock(nullptr, 100, &delivery);
    CGetSetParam::storeBackupBlock(data.constData(), 100, nullptr);
    QCOMPARE(delivery.length, quint64(0));
    // The size field would be non-zero if any of the d bytes had been copied, so this shows that
    // the block was left alone and not only the length.
    QCOMPARE(block->blockSize, 0u);
    // A whole block is; a shorter one clears what it does not cover.
    CGetSetParam::storeBackupBlock(data.constData(), 393256, &delivery);
    QCOMPARE(delivery.length, quint64(393256));
    // Index 393215 is the last payload byte, so the delivery was copied to its very end.
    QCOMPARE(int(block->payload[393215]), int('d'));
    // 44 bytes are the 40-byte header and four payload bytes. payload[3] is the last one
    // delivered; payload[4] was d from the block before and must now be 0, or an old backup would
    // mix with the new one.
    CGetSetParam::storeBackupBlock(data.constData(), 44, &delivery);
    QCOMPARE(delivery.length, quint64(44));
    QCOMPARE(int(block->payload[3]), int('d'));
    QCOMPARE(int(block->payload[4]), 0);
}

void tst_SecurityPages::backupExportAndImport()
{
    const QString folder = m_dir.filePath("backups");
    QVERIFY(QDir().mkpath(folder));
    const QByteArray hvrBefore = backupPayload("hvr");
    const QByteArray nvrPayload = backupPayload("nvr");
    QVERIFY(!hvrBefore.isEmpty() && !nvrPayload.isEmpty());
    // If the two devices held the same records, importing one into the other would prove nothing.
    QVERIFY(hvrBefore != nvrPayload);

    const ParamDevsim::Reply hvrExport = exportTo("hvr", folder, "hvr.bak");
    QCOMPARE(hvrExport.result, 0);
    QCOMPARE(hvrExport.text.trimmed(), QStringLiteral("suc"));
    QCOMPARE(exportTo("nvr", folder, "nvr.bak").result, 0);
    QFile nvrFile(folder + "/nvr.bak");
    QVERIFY(nvrFile.open(QIODevice::ReadOnly));
    const QByteArray exported = nvrFile.readAll();
    QCOMPARE(exported.toHex(), nvrPayload.toHex());
    // No name: the file ipcParamPage in the folder.
    QCOMPARE(exportTo("nvr", folder, QString()).result, 0);
    QFile unnamed(folder + "/ipcParamPage");
    QVERIFY(unnamed.open(QIODevice::ReadOnly));
    QVERIFY(unnamed.readAll() == exported);

    // Into the second device: its records become the first's.
    QCOMPARE(importFrom("hvr", folder + "/nvr.bak", "nvr.bak"), 0);
    QCOMPARE(backupPayload("hvr").toHex(), nvrPayload.toHex());
    QByteArray nvrSsl, hvrSsl;
    QVERIFY(m_sim.records("nvr", kSnmp, &nvrSsl, nullptr) && m_sim.records("hvr", kSnmp, &hvrSsl, nullptr));
    // A single record is compared too, so the import is seen in what the device stores and not
    // only in the backup it produces.
    QCOMPARE(hvrSsl.toHex(), nvrSsl.toHex());
    QCOMPARE(importFrom("hvr", folder + "/hvr.bak", "hvr.bak"), 0);
    QCOMPARE(backupPayload("hvr").toHex(), hvrBefore.toHex());

    // A file of the block's whole 393216 bytes goes out; one byte more does not.
    QFile padded(folder + "/padded.bak");
    QVERIFY(padded.open(QIODevice::WriteOnly));
    // Zeros fill the exported payload up to the full area. The device takes the file and ends with
    // the same records, so the padding does no harm.
    QCOMPARE(padded.write(exported + QByteArray(393216 - exported.size(), '\0')), qint64(393216));
    padded.close();
    QCOMPARE(importFrom("hvr", padded.fileName(), "padded.bak"), 0);
    QCOMPARE(backupPayload("hvr").toHex(), nvrPayload.toHex());
    // hvr gets its own records back before the oversized file is tried. That file holds nvr's
    // records, so if it went out the comparison below would see the change.
    QCOMPARE(importFrom("hvr", folder + "/hvr.bak", "hvr.bak"), 0);
    QVERIFY(padded.open(QIODevice::Append));
    QCOMPARE(padded.write("\0", 1), qint64(1));
    padded.close();
    QCOMPARE(QFileInfo(padded.fileName()).size(), qint64(393217));
    QCOMPARE(importFrom("hvr", padded.fileName(), "padded.bak"), -1);
    QCOMPARE(backupPayload("hvr").toHex(), hvrBefore.toHex());

    // Without a file: the block of this connection's last import (hvr's own).
    QCOMPARE(importFrom("nvr", folder + "/hvr.bak", "hvr.bak"), 0);
    QCOMPARE(backupPayload("nvr").toHex(), hvrBefore.toHex());
    QCOMPARE(importFrom("nvr", QString(), QString()), 0);
    QCOMPARE(backupPayload("nvr").toHex(), hvrBefore.toHex());
    // nvr is given its own records again, since the lines above left it with those of hvr.
    QCOMPARE(importFrom("nvr", folder + "/nvr.bak", "nvr.bak"), 0);
    QCOMPARE(backupPayload("nvr").toHex(), nvrPayload.toHex());
}

void tst_SecurityPages::backupRefusals_data()
{
    QTest::addColumn<bool>("isExport");
    QTest::addColumn<QString>("text");
    const QString out = m_dir.filePath("out");
    // The folder must exist when the rows run, or the rows about names would be refused for the
    // missing folder instead.
    QDir().mkpath(out);
    const QString file = fileOf(QStringLiteral("out/plain.bak"), 10);
    // The name is a QJsonValue and not a QString, so that a row can pass a number in its place.
    const auto request = [](const QString &path, const QJsonValue &name) {
        return textOf(QJsonObject{{"filePath", path}, {"fileName", name}});
    };
    QTest::newRow("export: a name that climbs out") << true << request(out, "../x");
    QTest::newRow("export: a name with a folder") << true << request(out, "sub/x");
    QTest::newRow("export: the name ..") << true << request(out, "..");
    QTest::newRow("export: no folder") << true << request(QString(), "x");
    QTest::newRow("export: a folder that does not exist") << true << request(out + "/none", "x");
    QTest::newRow("export: a file as the folder") << true << request(file, "x");
    QTest::newRow("export: a name that is a number") << true << request(out, 5);
    QTest::newRow("export: no JSON") << true << "{\"filePath\": ";
    QTest::newRow("export: an array at the top") << true << "[1]";
    QTest::newRow("import: a file that cannot be opened") << false << request(out + "/none.bak", "none.bak");
    QTest::newRow("import: a folder") << false << request(out, "out");
    // The empty path is the only pair of adjacent quotes in the text, so the replacement turns it
    // into the number 7 and leaves the name x alone.
    QTest::newRow("import: a path that is a number") << false << request(QString(), "x").replace("\"\"", "7");
    // Like an array, null must not count as a request without a file, which would send the
    // connection's last block.
    QTest::newRow("import: null") << false << "null";
    QTest::newRow("import: an array at the top") << false << "[{}]";
    QTest::newRow("import: a file the device refuses") << false << request(file, "plain.bak");
}

void tst_SecurityPages::backupRefusals()
{
    QFETCH(bool, isExport);
    QFETCH(QString, text);
    // Files in the top folder and everything in out are listed together, so a file that climbed
    // out with ../x would be noticed as well as one written inside.
    const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::Files) + QDir(m_dir.filePath("out")).entryList();
    const QByteArray before = backupPayload("ipc");
    if (isExport)
        QCOMPARE(m_sim.get("ipc", kBackup, 900, text).result, -1);
    else
        QCOMPARE(m_sim.set("ipc", kBackup, text).result, -1);
    // Nothing written beside or above the folder, the device as it was, the client alive.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files) + QDir(m_dir.filePath("out")).entryList(), filesBefore);
    QCOMPARE(backupPayload("ipc").toHex(), before.toHex());
    QCOMPARE(m_sim.get("ipc", kSsl).result, 0);
}

void tst_SecurityPages::backupImportNeedsABlockOfItsConnection()
{
    // A fresh connection has no block: an import without a file sends nothing.
    QVERIFY(m_sim.reconnect("ipc"));
    const QByteArray before = backupPayload("ipc");
    QCOMPARE(m_sim.set("ipc", kBackup, "{}").result, -1);
    QCOMPARE(backupPayload("ipc").toHex(), before.toHex());
    // The recorder's export is not the camera's block either.
    QCOMPARE(exportTo("nvr", m_dir.path(), "nvr-last.bak").result, 0);
    // A name without a path is still an import without a file, so it depends on the connection's
    // block in the same way.
    QCOMPARE(m_sim.set("ipc", kBackup, "{\"fileName\": \"x\"}").result, -1);
    QCOMPARE(backupPayload("ipc").toHex(), before.toHex());
    // Its own export is.
    QCOMPARE(exportTo("ipc", m_dir.path(), "ipc.bak").result, 0);
    QCOMPARE(m_sim.set("ipc", kBackup, "{}").result, 0);
    QCOMPARE(backupPayload("ipc").toHex(), before.toHex());
}

// On this page a failure and a refusal both end in -1, for export and import alike; the rows need
// no result column.
void tst_SecurityPages::backupDeviceFailures_data()
{
    QTest::addColumn<bool>("isExport");
    QTest::addColumn<int>("injected");
    QTest::newRow("export fails") << true << 0;
    QTest::newRow("export refused") << true << 2;
    QTest::newRow("import fails") << false << 0;
    QTest::newRow("import refused") << false << 2;
}

void tst_SecurityPages::backupDeviceFailures()
{
    QFETCH(bool, isExport);
    QFETCH(int, injected);
    const QString folder = m_dir.filePath("failures");
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + "/ipc.bak";
    // The rows share one folder, and an earlier export row leaves this file behind. The check that
    // a failed export creates no file needs it gone.
    QFile::remove(target);
    // The camera's own backup, and the recorder's to import into it.
    const QByteArray before = backupPayload("ipc");
    QCOMPARE(exportTo("ipc", folder, "ipc-own.bak").result, 0);
    QCOMPARE(exportTo("nvr", folder, "nvr.bak").result, 0);
    // Set only after the two exports above. In the export rows the injected code waits for the
    // camera's next backup get and would otherwise be used up by the camera's own export.
    QVERIFY(m_sim.failNext("ipc", kBackup, injected, !isExport));
    if (isExport) {
        // No file, not even an empty one; the next export goes through.
        QCOMPARE(exportTo("ipc", folder, "ipc.bak").result, -1);
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(exportTo("ipc", folder, "ipc.bak").result, 0);
        QCOMPARE(contentOf(target).toHex(), before.toHex());
        return;
    }
    // The recorder's backup is imported, not the camera's own, so a set that got through in spite
    // of the error would change the records compared next.
    QCOMPARE(importFrom("ipc", folder + "/nvr.bak", "nvr.bak"), -1);
    QCOMPARE(backupPayload("ipc").toHex(), before.toHex());
    // The same import next time replaces the camera's records; its own backup puts them back.
    QCOMPARE(importFrom("ipc", folder + "/nvr.bak", "nvr.bak"), 0);
    QCOMPARE(backupPayload("ipc").toHex(), backupPayload("nvr").toHex());
    QCOMPARE(importFrom("ipc", folder + "/ipc-own.bak", "ipc-own.bak"), 0);
    QCOMPARE(backupPayload("ipc").toHex(), before.toHex());
}

void tst_SecurityPages::backupExportDroppedWritesNothing()
{
    const QString folder = m_dir.filePath("dropped");
    QVERIFY(QDir().mkpath(folder));
    const QString request = textOf(QJsonObject{{"filePath", folder}, {"fileName", "ipc.bak"}});
    const ParamDevsim::Reply dropped = m_sim.getWhileDropped("ipc", kBackup, 900, request);
    // The caller must get an answer although the device went away during the get; a request left
    // hanging would fail here.
    QVERIFY(dropped.answered);
    QCOMPARE(dropped.result, -1);
    // The folder is new and belongs to this test, so any file in it, even an empty one, would come
    // from the dropped export.
    QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    // The login comes back and the export goes through.
    QCOMPARE(m_sim.get("ipc", kBackup, 900, request).result, 0);
    QCOMPARE(contentOf(folder + "/ipc.bak").toHex(), backupPayload("ipc").toHex());
}

// Starts the slots under a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_SecurityPages)
#include "tst_securitypages.moc"
