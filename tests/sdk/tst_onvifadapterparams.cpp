// The ONVIF adapter's device information, capabilities and parameter pages
// against the in-process fake of the ONVIF library: the device-information
// keys, the query paths and their records, the reply buffers, parallel
// queries of two cameras, the records of the writes and the dotted address
// texts. Records are written and read by their byte offsets.

#include "onvifadapterfixtures.h"
#include "sdk/onvif/onvif_params.h"

#include <QtTest>

#include <thread>

using namespace onvifixtures;

namespace {

// The device-information JSON after a login status with the record.
QJsonObject deviceInfoJson(const QByteArray &record)
{
    // The record has to be in the fake before the status is delivered, since that is the moment
    // the adapter reads it.
    fakezuziredi::setDeviceInfo(record);
    Device device;
    // QCOMPARE returns without a value on failure and cannot be used in a function that returns
    // one. A failure is therefore passed on as an empty object, which callers can check for.
    if (device.login() != 0)
        return {};
    fakezuziredi::deliverStatus(device.handle, 101);
    QByteArray buffer(16384, '\0');
    if (onvifGetDeviceInfo(device.connection, buffer.data(), buffer.size()) != 0)
        return {};
    return objectOf(buffer.constData());
}

// Builds the network page at fixed offsets: four address fields of 4 bytes each at 4, 8, 12 and
// 28, two ports at 16 and 20, the network mode at 24 and the DHCP flag at 268. The address bytes
// stand in the order in which they are written as text.
QByteArray networkRecord()
{
    QByteArray record(int(sizeof(onvif_network_param)), '\0');
    // The casts are needed where char is signed: 192 does not fit there, and braces do not allow a
    // narrowing conversion.
    const char address[] = {char(192), char(168), 1, 10};
    const char mask[] = {char(255), char(255), char(255), 0};
    const char gateway[] = {char(192), char(168), 1, 1};
    const char dns[] = {8, 8, 4, 4};
    std::memcpy(record.data() + 4, address, 4);
    std::memcpy(record.data() + 8, mask, 4);
    std::memcpy(record.data() + 12, gateway, 4);
    put<uint32_t>(record, 16, 554); // RTSP
    put<uint32_t>(record, 20, 80);  // HTTP
    record[24] = 2;
    std::memcpy(record.data() + 28, dns, 4);
    record[268] = 1;
    return record;
}

// Builds a live page. The size word and the real length are separate arguments so that a test can
// let them disagree. The length must be at least 59, as byte 58 is written without a check.
QByteArray liveRecord(uint32_t sizeWord, int length, const QByteArray &name)
{
    QByteArray record(length, '\0');
    put<uint32_t>(record, 0, sizeWord);
    // Four different positions, in the order name X, name Y, date X, date Y. Being different, they
    // reveal two swapped fields.
    put<uint16_t>(record, 8, 100);
    put<uint16_t>(record, 10, 200);
    put<uint16_t>(record, 12, 300);
    put<uint16_t>(record, 14, 400);
    putText(record, 16, name);
    record[56] = 1;
    record[57] = 1;
    // Two values share this byte. The upper four bits are the DateMode and the lower four the
    // TimeMode, so 0x21 reads as 2 and 1.
    record[58] = 0x21;
    return record;
}

// The reply's "data" object of a query, or the answer when it is not 0.
struct Query
{
    // The adapter's answer. The two fields below are only filled when it is 0.
    int32_t result = 0;
    QJsonObject data;
    // The whole reply as received. Tests use it to measure its length, and to tell a "data" of
    // null from an empty object, which the field above cannot show.
    QByteArray text;
};

// Runs one query with a buffer of the given size. The size matters beyond the buffer, because the
// direct path passes it on to the library, where networkQuery() finds its 4096 again.
Query query(void *connection, const char *json, int size = 8192)
{
    // Filled with x and not with zeros, so the reply only ends in the right place if the adapter
    // writes the terminating zero itself.
    QByteArray buffer(size, 'x');
    Query answer;
    answer.result = onvifQueryParam(connection, json, buffer.data(), size);
    if (answer.result == 0) {
        answer.text = QByteArray(buffer.constData());
        answer.data = objectOf(answer.text).value("data").toObject();
    }
    return answer;
}

} // namespace

class tst_OnvifAdapterParams : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each row as well, so records and preset answers of one row cannot help the next
    // one to pass.
    void init() { fakezuziredi::reset(); }

    void deviceInfoKeys_data();
    void deviceInfoKeys();
    void deviceInfoObjectsAndArrays();
    void capabilities_data();
    void capabilities();
    void callbackPathRecords_data();
    void callbackPathRecords();
    void liveRecordSize_data();
    void liveRecordSize();
    void callbackPathFailures_data();
    void callbackPathFailures();
    void networkQuery();
    void generalQuery();
    void directPathFailures();
    void replyBuffer_data();
    void replyBuffer();
    void parallelQueriesOfTwoCameras();
    void setLiveParam();
    void setNetworkParam();
    void setWithoutRecord_data();
    void setWithoutRecord();
    void addressTexts_data();
    void addressTexts();
};

// Each row writes a few bytes at one offset of an otherwise ordinary record and names the single
// key they should show up in. Rows that share an offset check that one byte feeds several keys.
void tst_OnvifAdapterParams::deviceInfoKeys_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    // 0x34 is 52. This one value is reported as 50, and the extra key UI52Type tells it apart from
    // a real 50.
    QTest::newRow("UiType 52 reads 50") << 234 << QByteArray("\x34", 1) << "UiType" << QJsonValue(50);
    QTest::newRow("UiType 52 sets UI52Type") << 234 << QByteArray("\x34", 1) << "UI52Type" << QJsonValue(true);
    QTest::newRow("UiType 3") << 234 << QByteArray("\x03", 1) << "UiType" << QJsonValue(3);
    // Undefined is what QJsonObject returns for a key that is not there, so this row demands that
    // the key is left out and not set to false.
    QTest::newRow("UiType 3 without UI52Type") << 234 << QByteArray("\x03", 1) << "UI52Type"
                                               << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("p2pId after a hyphen") << 248 << QByteArray("-ABC") << "p2pId" << QJsonValue("");
    QTest::newRow("p2pId of a letter") << 248 << QByteArray("ABC-12") << "p2pId" << QJsonValue("ABC-12");
    QTest::newRow("p2pId of a digit") << 248 << QByteArray("7QX") << "p2pId" << QJsonValue("7QX");
    // Fills all 35 bytes without a terminating zero, so the adapter must take the end of the text
    // from the field's length.
    QTest::newRow("p2pId filling its field") << 248 << QByteArray(35, 'P') << "p2pId"
                                             << QJsonValue(QString(35, 'P'));
    // Each of the four bytes has its top bit set. Read as a signed number the value would be
    // negative, so 4042322160 shows an unsigned read.
    QTest::newRow("UserSetRight unsigned") << 120 << QByteArray("\xF0\xF0\xF0\xF0", 4) << "UserSetRight"
                                           << QJsonValue(4042322160.0);
    // 0x3C is 00 11 11 00 when split into pairs of bits. Two of the keys read 3 from it and
    // PtzSupported reads 0, so a shift by one bit in the adapter would change the values.
    QTest::newRow("232 PasswordSwitch") << 232 << QByteArray("\x3C", 1) << "PasswordSwitch" << QJsonValue(3);
    QTest::newRow("232 NvrFlag") << 232 << QByteArray("\x3C", 1) << "NvrFlag" << QJsonValue(3);
    QTest::newRow("232 PtzSupported") << 232 << QByteArray("\x3C", 1) << "PtzSupported" << QJsonValue(0);
    // 0xF2 is 1111 0010. The upper four bits give eSATAEnabled its 15, the single set bit among
    // the lower four gives ZeroChFlag its 1, and the other two keys read clear bits.
    QTest::newRow("247 ZeroChFlag") << 247 << QByteArray("\xF2", 1) << "ZeroChFlag" << QJsonValue(1);
    QTest::newRow("247 GetAlarmChns") << 247 << QByteArray("\xF2", 1) << "GetAlarmChns" << QJsonValue(0);
    QTest::newRow("247 CoaxialFlag") << 247 << QByteArray("\xF2", 1) << "CoaxialFlag" << QJsonValue(0);
    QTest::newRow("247 eSATAEnabled") << 247 << QByteArray("\xF2", 1) << "eSATAEnabled" << QJsonValue(15);
    // 0x1E is 0001 1110, so the value 15 comes from bits 1 to 4 and crosses the middle of the
    // byte. Taking either half of the byte would give 1 or 14.
    QTest::newRow("230 CloudSGSerSwitch") << 230 << QByteArray("\x1E", 1) << "CloudSGSerSwitch" << QJsonValue(15);
    // The low byte comes first: 0x10, 0x27 is 0x2710, which is 10000. Reading a single byte would
    // give 16.
    QTest::newRow("TotalFPS 16 bits") << 164 << QByteArray("\x10\x27", 2) << "TotalFPS" << QJsonValue(10000);
    QTest::newRow("DevVer filling its field") << 8 << QByteArray(36, 'V') << "DevVer" << QJsonValue(QString(36, 'V'));
    QTest::newRow("SerialNumber") << 624 << QByteArray("SN-0042") << "SerialNumber" << QJsonValue("SN-0042");
    // The bytes 01 00 00 80 make 0x80000001, or 2147483649. The top bit checks for an unsigned
    // read and the lowest bit for the order of the bytes.
    QTest::newRow("SupportedModifIpcNetmode") << 728 << QByteArray("\x01\x00\x00\x80", 4)
                                              << "SupportedModifIpcNetmode" << QJsonValue(2147483649.0);
}

void tst_OnvifAdapterParams::deviceInfoKeys()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QByteArray record = deviceInfo(1);
    putText(record, offset, bytes);
    const QJsonObject json = deviceInfoJson(record);
    // Must come before the comparison. An empty object from a failed login would also return
    // Undefined for a missing key, and the row for UiType 3 would pass without having tested
    // anything.
    QVERIFY(!json.isEmpty());
    QCOMPARE(json.value(key), value);
}

// Covers keys that hold an object or an array. Each value is written to its own offset and is
// different from the others, so a mixed-up pair of fields is noticed.
void tst_OnvifAdapterParams::deviceInfoObjectsAndArrays()
{
    QByteArray record = deviceInfo(2);
    record[420] = 1;
    record[424] = 7;
    put<uint32_t>(record, 440, 4000);
    record[452] = 3;
    // Every word has its top bit set and its own index in the low bits. The first shows that the
    // words are read as unsigned, the second that their order is kept: the last one must be
    // 0x80000007.
    for (int i = 0; i < 8; ++i)
        put<uint32_t>(record, 552 + 4 * i, uint32_t(i) | 0x80000000u);
    const QJsonObject json = deviceInfoJson(record);
    QCOMPARE(json.value("FishEye").toObject().value("isFishEye"), QJsonValue(1));
    QCOMPARE(json.value("FishEye").toObject().value("fishEyeflag"), QJsonValue(7));
    QCOMPARE(json.value("autoFocus").toObject().value("maxZoomPosition"), QJsonValue(4000));
    QCOMPARE(json.value("autoFocus").toObject().value("PTZVersion"), QJsonValue(3));
    const QJsonArray words = json.value("ControlBitArray").toArray();
    QCOMPARE(words.size(), 8);
    QCOMPARE(words[7].toDouble(), double(0x80000007u));
    QCOMPARE(json.value("PreviewChannel_EX").toArray().size(), 8);
    QCOMPARE(json.value("ChannelNum"), QJsonValue(2));
}

// The three rows separate a buffer that is too small, which gives -6, from a library that fails,
// which gives -1.
void tst_OnvifAdapterParams::capabilities_data()
{
    QTest::addColumn<bool>("libraryAnswers");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("expected");
    QTest::newRow("answered") << true << 256 << 0;
    QTest::newRow("buffer of 10") << true << 10 << -6;
    QTest::newRow("library fails") << false << 256 << -1;
}

void tst_OnvifAdapterParams::capabilities()
{
    QFETCH(bool, libraryAnswers);
    QFETCH(int, size);
    QFETCH(int, expected);
    // The two services get opposite values, so that an adapter which swapped the keys would fail.
    fakezuziredi::setServices(true, false);
    if (!libraryAnswers)
        fakezuziredi::setResult("KTOnvifGetServices", 0);
    Device device;
    QCOMPARE(device.login(), 0);
    QByteArray buffer(size, 'x');
    QCOMPARE(onvifGetCapabilities(device.connection, buffer.data(), size), expected);
    if (expected != 0) {
        // Both kinds of failure must leave the caller's buffer as it was, which the x filling
        // shows.
        QCOMPARE(buffer, QByteArray(size, 'x'));
        return;
    }
    const QJsonObject json = objectOf(buffer.constData());
    QCOMPARE(json.value("FirmwareUpgrade"), QJsonValue(true));
    QCOMPARE(json.value("SupportOSD"), QJsonValue(false));
    QCOMPARE(fakezuziredi::callsOf("KTOnvifGetServices")[0].values[0], int64_t(device.handle));
}

// Describes queries that are answered through a callback. Each row names the page, the id the
// library must be asked for, where in the query record the callback has to sit, the record the
// fake replies with and one key to check. The base page uses offset 24, the live and upgrade pages
// offset 40.
void tst_OnvifAdapterParams::callbackPathRecords_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<int>("paramId");
    QTest::addColumn<int>("callbackOffset");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QByteArray base(int(sizeof(onvif_base_param)), '\0');
    // These records begin with their own length. liveRecordSize() shows for the live page that the
    // adapter goes by this word when it decides how much to read.
    put<uint32_t>(base, 0, uint32_t(base.size()));
    putText(base, 4, "Lobby camera");
    putText(base, 225, "192.168.1.10");
    // 0x80000050 is 2147483728, which would come out negative if the port were read as a signed
    // number.
    put<uint32_t>(base, 252, 0x80000050u);
    // Starts at 517 and runs for 183 bytes up to byte 700, the end of the record. There is no
    // terminating zero, so reading on would leave the record.
    putText(base, 517, QByteArray(183, 'S'));
    QByteArray upgrade(int(sizeof(onvif_upgrade_param)), '\0');
    put<uint32_t>(upgrade, 0, uint32_t(upgrade.size()));
    // The delay takes 8 bytes here, unlike the 4-byte numbers of the base page, so the address
    // text only begins at byte 24.
    put<uint64_t>(upgrade, 8, 30);
    putText(upgrade, 24, "http://127.0.0.1/upload");
    QTest::newRow("base name") << QByteArray("BaseParam") << 502 << 24 << base << "DeviceName" << QJsonValue("Lobby camera");
    QTest::newRow("base address") << QByteArray("BaseParam") << 502 << 24 << base << "IpAddr"
                                  << QJsonValue("192.168.1.10");
    QTest::newRow("base web port unsigned") << QByteArray("BaseParam") << 502 << 24 << base << "WebPort"
                                            << QJsonValue(2147483728.0);
    QTest::newRow("base serial to the record's end") << QByteArray("BaseParam") << 502 << 24 << base
                                                     << "SerialNumberEX" << QJsonValue(QString(183, 'S'));
    QTest::newRow("live name") << QByteArray("LiveParam") << 573 << 40 << liveRecord(1696, 1696, "Gate")
                               << "ChnName" << QJsonValue("Gate");
    QTest::newRow("live date mode") << QByteArray("LiveParam") << 573 << 40 << liveRecord(1696, 1696, "Gate")
                                    << "DateMode" << QJsonValue(2);
    QTest::newRow("live time mode") << QByteArray("LiveParam") << 573 << 40 << liveRecord(1696, 1696, "Gate")
                                    << "TimeMode" << QJsonValue(1);
    QTest::newRow("live position") << QByteArray("LiveParam") << 573 << 40 << liveRecord(1696, 1696, "Gate")
                                   << "DateTimePosY" << QJsonValue(400);
    QTest::newRow("upgrade delay") << QByteArray("Upgrade") << 331 << 40 << upgrade << "UploadDelay" << QJsonValue(30);
    QTest::newRow("upgrade address") << QByteArray("Upgrade") << 331 << 40 << upgrade << "url"
                                     << QJsonValue("http://127.0.0.1/upload");
}

void tst_OnvifAdapterParams::callbackPathRecords()
{
    QFETCH(QByteArray, type);
    QFETCH(int, paramId);
    QFETCH(int, callbackOffset);
    QFETCH(QByteArray, record);
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    fakezuziredi::setParamRecord(paramId, record);
    Device device;
    QCOMPARE(device.login(), 0);
    // The pieces join to a request such as {"type": "BaseParam", "flag": 0}. A flag of 0 chooses
    // the callback path, as does a missing flag; 1 or 2 would lead to KTOnvifQueryParamEx.
    const QByteArray request = R"({"type": ")" + type + R"(", "flag": 0})";
    const Query answer = query(device.connection, request.constData());
    QCOMPARE(answer.result, 0);
    QCOMPARE(answer.data.value(key), value);
    const auto calls = fakezuziredi::callsOf("KTOnvifQueryParam");
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].values[1], int64_t(paramId));
    // The reply callback sits in the field of the page's kind only.
    const QByteArray &query = calls[0].record;
    // Pointers cannot be compared with a known value here, so the test only asks that the 8 bytes
    // are not all zero.
    QVERIFY(query.mid(callbackOffset, 8) != QByteArray(8, '\0'));
    // Looks at the other of the two callback fields: at 40 when the callback belongs at 24, and at
    // 24 when it belongs at 40. It has to stay empty.
    QCOMPARE(query.mid(callbackOffset == 24 ? 40 : 24, 8), QByteArray(8, '\0'));
    QCOMPARE(query.mid(16, 8), QByteArray(8, '\0'));
    // Bytes 48 to 55 hold the user pointer that comes back with the reply. The direct path leaves
    // them 0, as networkQuery() checks.
    QVERIFY(query.mid(48, 8) != QByteArray(8, '\0'));
}

// The adapter may read up to the smaller of the size word and 1696 bytes. Fields beyond that limit
// read as empty or 0, and the query still answers 0.
void tst_OnvifAdapterParams::liveRecordSize_data()
{
    QTest::addColumn<uint>("sizeWord");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("dateMode");
    // A record of 1696 bytes whose size word says more is read to 1696 bytes
    // only (the fake hands out exactly the bytes given).
    QTest::newRow("size word 2000") << 2000u << 1696 << "Gate" << 2;
    QTest::newRow("size word 1696") << 1696u << 1696 << "Gate" << 2;
    // A size word shorter than the record cuts the fields after it.
    QTest::newRow("size word 20") << 20u << 1696 << "Gate" << 0;
    // The name starts at byte 16, so a limit of 18 leaves its first two letters. With 20 all four
    // fit, while the mode byte at 58 is out of reach in both rows.
    QTest::newRow("size word 18") << 18u << 1696 << "Ga" << 0;
}

void tst_OnvifAdapterParams::liveRecordSize()
{
    QFETCH(uint, sizeWord);
    QFETCH(int, length);
    QFETCH(QString, name);
    QFETCH(int, dateMode);
    fakezuziredi::setParamRecord(573, liveRecord(sizeWord, length, "Gate"));
    Device device;
    QCOMPARE(device.login(), 0);
    const Query answer = query(device.connection, R"({"type": "LiveParam"})");
    QCOMPARE(answer.result, 0);
    QCOMPARE(answer.data.value("ChnName").toString(), name);
    QCOMPARE(answer.data.value("DateMode").toInt(), dateMode);
}

// Rows with 0 library calls fail inside the adapter, and the others fail after the library was
// asked. In the libraryAnswer column, -1 means that nothing is preset and the fake decides for
// itself.
void tst_OnvifAdapterParams::callbackPathFailures_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int64_t>("libraryAnswer");     // -1: its default
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("libraryCalls");
    QTest::newRow("does not parse") << QByteArray("{\"type\"") << int64_t(-1) << true << -3 << 0;
    QTest::newRow("not logged in") << QByteArray(R"({"type": "BaseParam"})") << int64_t(-1) << false << -1 << 0;
    QTest::newRow("library fails") << QByteArray(R"({"type": "BaseParam"})") << int64_t(0) << true << -1 << 1;
    // A success whose reply never reached the callback is no answer.
    QTest::newRow("success without a reply") << QByteArray(R"({"type": "LiveParam"})") << int64_t(1) << true << -1
                                             << 1;
    // This page has no id on the callback path. The library is still asked, with id 0, and the
    // query answers -1 whether the library refuses or accepts. generalQuery() shows that the page
    // is read with flag 1.
    QTest::newRow("GeneralParam without flag") << QByteArray(R"({"type": "GeneralParam"})") << int64_t(-1) << true
                                               << -1 << 1;
    QTest::newRow("GeneralParam without flag, accepted") << QByteArray(R"({"type": "GeneralParam"})") << int64_t(1)
                                                         << true << -1 << 1;
}

void tst_OnvifAdapterParams::callbackPathFailures()
{
    QFETCH(QByteArray, request);
    QFETCH(int64_t, libraryAnswer);
    QFETCH(bool, loggedIn);
    QFETCH(int, expected);
    QFETCH(int, libraryCalls);
    // Only values from 0 up are preset. The marker -1 must not reach the fake, where it would
    // become a real answer.
    if (libraryAnswer >= 0)
        fakezuziredi::setResult("KTOnvifQueryParam", libraryAnswer);
    // Gives the base page something to reply with, so its rows cannot fail merely because no
    // record exists. The content does not matter, since no row gets as far as an answer.
    fakezuziredi::setParamRecord(502, liveRecord(700, 700, "x"));
    Device device;
    if (loggedIn)
        QCOMPARE(device.login(), 0);
    QByteArray buffer(512, 'x');
    QCOMPARE(onvifQueryParam(device.connection, request.constData(), buffer.data(), buffer.size()), expected);
    // All failures, whether before or after the library call, leave the buffer untouched.
    QCOMPARE(buffer, QByteArray(512, 'x'));
    const auto calls = fakezuziredi::callsOf("KTOnvifQueryParam");
    QCOMPARE(calls.size(), libraryCalls);
    // Page id 0 and no callback path of its own: apart from the handle, all the values of the call
    // are 0. Reading the first call is possible because the count was compared above.
    if (request.contains("GeneralParam"))
        QCOMPARE(calls[0].values, (QVector<int64_t>{int64_t(device.handle), 0, 0, 0}));
}

void tst_OnvifAdapterParams::networkQuery()
{
    fakezuziredi::setParamRecord(511, networkRecord());
    Device device;
    QCOMPARE(device.login(), 0);
    // Flag 1 takes the direct path, where the library fills a result record and no callback is
    // involved. The unusual size of 4096 makes it recognisable in the logged call.
    const Query answer = query(device.connection, R"({"type": "NetworkParam", "flag": 1})", 4096);
    QCOMPARE(answer.result, 0);
    QCOMPARE(answer.data.value("IPAddr").toString(), QString("192.168.1.10"));
    QCOMPARE(answer.data.value("NetMask").toString(), QString("255.255.255.0"));
    QCOMPARE(answer.data.value("GateWay").toString(), QString("192.168.1.1"));
    QCOMPARE(answer.data.value("dns1").toString(), QString("8.8.4.4"));
    QCOMPARE(answer.data.value("Port").toInt(), 554);
    QCOMPARE(answer.data.value("WebPort").toInt(), 80);
    QCOMPARE(answer.data.value("NetworkMode").toInt(), 2);
    QCOMPARE(answer.data.value("EnableDHCP").toInt(), 1);
    const auto calls = fakezuziredi::callsOf("KTOnvifQueryParamEx");
    QCOMPARE(calls.size(), 1);
    // Id, a result record and the caller's size; no callback, no user.
    QCOMPARE(calls[0].values, (QVector<int64_t>{int64_t(device.handle), 511, 1, 4096}));
    QCOMPARE(calls[0].record.mid(40, 16), QByteArray(16, '\0'));
}

// The record ends its texts and numbers in awkward ways on purpose: negative values, a server name
// without a terminating zero, and the second stored before the minute.
void tst_OnvifAdapterParams::generalQuery()
{
    QByteArray general(int(sizeof(onvif_general_param)), '\0');
    putText(general, 0, "CST-8");
    general[16] = 1;
    // A negative value in a single byte. It has to come back as -1, so the adapter must read the
    // byte as signed and not as 255.
    general[17] = char(-1);
    put<int16_t>(general, 18, -2);
    put<int32_t>(general, 20, 2024);
    general[24] = 3;
    general[25] = 1;
    general[26] = 12;
    // Byte 27 is the second and byte 28 the minute. The values 9 and 5 differ, so an adapter that
    // assumed the usual order would fail.
    general[27] = 9;   // second
    general[28] = 5;   // minute
    general[30] = 1;
    // The 64 letters fill bytes 32 to 95 completely, so the end of the text has to come from the
    // length of the field.
    putText(general, 32, QByteArray(64, 'n'));
    fakezuziredi::setParamRecord(524, general);
    Device device;
    QCOMPARE(device.login(), 0);
    const Query answer = query(device.connection, R"({"type": "GeneralParam", "flag": 1})");
    QCOMPARE(answer.result, 0);
    QCOMPARE(answer.data.value("TimeZone").toString(), QString("CST-8"));
    QCOMPARE(answer.data.value("DateTimeType").toInt(), 1);
    QCOMPARE(answer.data.value("DaylightSavings").toInt(), -1);
    QCOMPARE(answer.data.value("SyncTime").toInt(), -2);
    QCOMPARE(answer.data.value("Year").toInt(), 2024);
    QCOMPARE(answer.data.value("Second").toInt(), 9);
    QCOMPARE(answer.data.value("Minute").toInt(), 5);
    QCOMPARE(answer.data.value("HostMode").toInt(), 1);
    QCOMPARE(answer.data.value("NTPServer").toString(), QString(64, 'n'));
}

void tst_OnvifAdapterParams::directPathFailures()
{
    Device device;
    QCOMPARE(device.login(), 0);
    // A page the direct path does not know: id 0, no record, refused.
    QCOMPARE(query(device.connection, R"({"type": "BaseParam", "flag": 1})").result, -1);
    // The last value is the default buffer size of query(), the two zeros before it are the id and
    // the missing result record.
    QCOMPARE(fakezuziredi::callsOf("KTOnvifQueryParamEx")[0].values,
             (QVector<int64_t>{int64_t(device.handle), 0, 0, 8192}));
    // Accepted all the same, it answers an empty page.
    fakezuziredi::setResult("KTOnvifQueryParamEx", 1);
    const Query accepted = query(device.connection, R"({"type": "BaseParam", "flag": 2})");
    QCOMPARE(accepted.result, 0);
    // Looks at the raw text, because the data field of Query turns a null into an empty object and
    // would hide the difference.
    QVERIFY(objectOf(accepted.text).value("data").isNull());
    fakezuziredi::setResult("KTOnvifQueryParamEx", 0);
    // A page that the direct path does know also answers -1 when the library refuses it.
    QCOMPARE(query(device.connection, R"({"type": "NetworkParam", "flag": 1})").result, -1);
}

// Both query paths follow the same rule for the caller's size: the reply needs its length plus one
// byte for the terminating zero. A size equal to the length gives -6.
void tst_OnvifAdapterParams::replyBuffer_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("extra");
    QTest::addColumn<int>("expected");
    const QByteArray live = R"({"type": "LiveParam"})";
    const QByteArray network = R"({"type": "NetworkParam", "flag": 1})";
    QTest::newRow("callback path, exactly as long") << live << 0 << -6;
    QTest::newRow("callback path, one byte longer") << live << 1 << 0;
    QTest::newRow("direct path, exactly as long") << network << 0 << -6;
    QTest::newRow("direct path, one byte longer") << network << 1 << 0;
}

void tst_OnvifAdapterParams::replyBuffer()
{
    QFETCH(QByteArray, request);
    QFETCH(int, extra);
    QFETCH(int, expected);
    fakezuziredi::setParamRecord(573, liveRecord(1696, 1696, "Gate"));
    fakezuziredi::setParamRecord(511, networkRecord());
    Device device;
    QCOMPARE(device.login(), 0);
    // A first query with ample room measures the reply. The fake's records stay the same, so the
    // second query produces the same text and its length can be relied on.
    const Query full = query(device.connection, request.constData());
    QCOMPARE(full.result, 0);
    const int length = full.text.size();
    QByteArray buffer(length + 8, 'x');
    // The claimed size is length + extra, while the buffer really has 8 bytes to spare. Writing
    // beyond the claimed size would change an x and not damage memory.
    QCOMPARE(onvifQueryParam(device.connection, request.constData(), buffer.data(), length + extra), expected);
    if (expected == 0) {
        QCOMPARE(buffer.left(length), full.text);
        QCOMPARE(buffer[length], '\0');
    } else {
        QCOMPARE(buffer, QByteArray(length + 8, 'x'));
    }
}

void tst_OnvifAdapterParams::parallelQueriesOfTwoCameras()
{
    Device first;
    Device second;
    QCOMPARE(first.login(), 0);
    QCOMPARE(second.login(), 0);
    // The records are tied to the handles, so the two cameras give different names for the same
    // page. Setting them has to wait until both logins have supplied a handle.
    fakezuziredi::setParamRecord(573, liveRecord(1696, 1696, "First"), first.handle);
    fakezuziredi::setParamRecord(573, liveRecord(1696, 1696, "Second"), second.handle);
    // Both queries are inside the library before either reply comes.
    fakezuziredi::setQueryMeeting(2);
    Query firstAnswer;
    // The first camera is asked from a second thread while this thread asks the other one. Replies
    // kept in one place shared by both connections could get mixed up here. The answer is written
    // only by that thread and read only after the join.
    std::thread other([&] { firstAnswer = query(first.connection, R"({"type": "LiveParam"})"); });
    const Query secondAnswer = query(second.connection, R"({"type": "LiveParam"})");
    // The join must stand before the comparisons. A failing QCOMPARE returns at once, and
    // destroying a thread that was not joined ends the whole program.
    other.join();
    QCOMPARE(firstAnswer.result, 0);
    QCOMPARE(secondAnswer.result, 0);
    QCOMPARE(firstAnswer.data.value("ChnName").toString(), QString("First"));
    QCOMPARE(secondAnswer.data.value("ChnName").toString(), QString("Second"));
}

// Writes the live page twice: once with ordinary values and one position that is too large, and
// once with modes and a name that do not fit their fields.
void tst_OnvifAdapterParams::setLiveParam()
{
    Device device;
    QCOMPARE(device.login(), 0);
    QCOMPARE(onvifSetParam(device.connection,
                           R"({"type": "LiveParam", "DateMode": 2, "TimeMode": 1, "ChnName": "Gate",
                               "ShowChnNameFlag": 1, "ShowDateTimeFlag": 1, "DateTimePosX": 65537,
                               "DateTimePosY": 400, "ChnNamePosX": 100, "ChnNamePosY": 200})",
                           nullptr),
             0);
    // A name longer than its field fills it without a terminating zero.
    QCOMPARE(onvifSetParam(device.connection,
                           R"({"type": "LiveParam", "DateMode": 18, "TimeMode": 33,
                               "ChnName": "A name that is longer than thirty-two bytes"})",
                           nullptr),
             0);
    // Both writes are checked from the log afterwards. The fake keeps a copy of each record, so
    // the second write does not change the first.
    const auto sets = fakezuziredi::callsOf("KTOnvifSetParam");
    QCOMPARE(sets.size(), 2);
    QCOMPARE(sets[0].values, (QVector<int64_t>{int64_t(device.handle), 573, 0, 1}));
    const QByteArray &live = sets[0].record;
    QCOMPARE(live.size(), 1696);
    QCOMPARE(live.left(4), QByteArray(4, '\0'));    // the size word stays 0
    // DateMode 2 goes into the upper four bits and TimeMode 1 into the lower four, which gives
    // 0x21, the same layout that liveRecord() uses for reading.
    QCOMPARE(uint8_t(live[58]), uint8_t(0x21));
    QCOMPARE(int(live[56]), 1);
    QCOMPARE(int(live[57]), 1);
    // The comparison includes the zero after the name, which is why the length 5 is given.
    QCOMPARE(live.mid(16, 5), QByteArray("Gate\0", 5));
    uint16_t positions[4];
    std::memcpy(positions, live.constData() + 8, sizeof positions);
    QCOMPARE(positions[0], uint16_t(100));
    QCOMPARE(positions[1], uint16_t(200));
    QCOMPARE(positions[2], uint16_t(1));       // 65537: the low 16 bits
    QCOMPARE(positions[3], uint16_t(400));
    // Only the low four bits of each mode are used: 18 is 0x12 and gives 2, 33 is 0x21 and gives
    // 1. The byte is therefore 0x21 again, and neither value spills into the other.
    QCOMPARE(uint8_t(sets[1].record[58]), uint8_t(0x21));
    QCOMPARE(sets[1].record.mid(16, 32), QByteArray("A name that is longer than thirt"));
    // Byte 48 is the first one after the 32-byte name field. It is still 0, so the long name was
    // cut and did not run on.
    QCOMPARE(int(sets[1].record[48]), 0);
}

// Writes a network page with odd input: an address with five fields, one with an empty field and a
// mode above 255. None of them makes the write fail.
void tst_OnvifAdapterParams::setNetworkParam()
{
    Device device;
    QCOMPARE(device.login(), 0);
    QCOMPARE(onvifSetParam(device.connection,
                           R"({"type": "NetworkParam", "IPAddr": "10.0.0.5.7", "NetMask": "255.255.0.0",
                               "GateWay": "10.0.0.1", "dns1": "1..2", "Port": 554, "WebPort": 8080,
                               "NetworkMode": 258, "EnableDHCP": 1})",
                           nullptr),
             0);
    const auto sets = fakezuziredi::callsOf("KTOnvifSetParam");
    QCOMPARE(sets.size(), 1);
    // The last two values are the reverse of those in setLiveParam(): 1 and 0 here, 0 and 1 there.
    QCOMPARE(sets[0].values, (QVector<int64_t>{int64_t(device.handle), 511, 1, 0}));
    const QByteArray &network = sets[0].record;
    QCOMPARE(network.size(), 460);
    // The fifth field of "10.0.0.5.7" is dropped and the first four are kept.
    QCOMPARE(network.mid(4, 4), QByteArray("\x0A\x00\x00\x05", 4));
    QCOMPARE(network.mid(8, 4), QByteArray("\xFF\xFF\x00\x00", 4));
    QCOMPARE(network.mid(12, 4), QByteArray("\x0A\x00\x00\x01", 4));
    // The empty second field of "1..2" becomes 0 and the fourth, which is missing, does too.
    QCOMPARE(network.mid(28, 4), QByteArray("\x01\x00\x02\x00", 4));
    uint32_t ports[2];
    std::memcpy(ports, network.constData() + 16, sizeof ports);
    QCOMPARE(ports[0], 554u);
    QCOMPARE(ports[1], 8080u);
    QCOMPARE(int(network[24]), 2);              // 258: the low 8 bits
    QCOMPARE(int(network[268]), 0);             // not taken from the request
    QCOMPARE(network.left(4), QByteArray(4, '\0'));
    // A camera that refuses the address change answers -1.
    fakezuziredi::setResult("KTOnvifSetParam", 0);
    QCOMPARE(onvifSetParam(device.connection, R"({"type": "NetworkParam", "IPAddr": "10.0.0.6"})", nullptr), -1);
}

// Covers writes that hand no record to the library. For these, only an answer of 1 counts as
// success: 0 and 2 both become -1. A GeneralParam write goes out with id 0, and its Year is not
// passed on.
void tst_OnvifAdapterParams::setWithoutRecord_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("paramId");
    QTest::addColumn<int64_t>("libraryAnswer");  // -1: its default
    QTest::addColumn<int>("expected");
    QTest::newRow("Restore") << QByteArray(R"({"type": "Restore"})") << 521 << int64_t(-1) << 0;
    QTest::newRow("Reboot") << QByteArray(R"({"type": "Reboot"})") << 303 << int64_t(-1) << 0;
    QTest::newRow("Reboot refused") << QByteArray(R"({"type": "Reboot"})") << 303 << int64_t(0) << -1;
    QTest::newRow("GeneralParam refused") << QByteArray(R"({"type": "GeneralParam", "Year": 2024})") << 0
                                          << int64_t(-1) << -1;
    QTest::newRow("GeneralParam accepted") << QByteArray(R"({"type": "GeneralParam", "Year": 2024})") << 0
                                           << int64_t(1) << 0;
    QTest::newRow("library answers 2") << QByteArray(R"({"type": "Restore"})") << 521 << int64_t(2) << -1;
}

void tst_OnvifAdapterParams::setWithoutRecord()
{
    QFETCH(QByteArray, request);
    QFETCH(int, paramId);
    QFETCH(int64_t, libraryAnswer);
    QFETCH(int, expected);
    if (libraryAnswer >= 0)
        fakezuziredi::setResult("KTOnvifSetParam", libraryAnswer);
    Device device;
    QCOMPARE(device.login(), 0);
    QCOMPARE(onvifSetParam(device.connection, request.constData(), nullptr), expected);
    const auto sets = fakezuziredi::callsOf("KTOnvifSetParam");
    QCOMPARE(sets.size(), 1);
    // Apart from the handle and the page id, both remaining values are 0, whatever else the
    // request contains.
    QCOMPARE(sets[0].values, (QVector<int64_t>{int64_t(device.handle), paramId, 0, 0}));
    QVERIFY(sets[0].record.isEmpty());
    QCOMPARE(onvifSetParam(device.connection, "{\"type\": ", nullptr), -3);
    // The text that does not parse is refused with -3 before the library is asked, so the count
    // stays at 1.
    QCOMPARE(fakezuziredi::callsOf("KTOnvifSetParam").size(), 1);
}

void tst_OnvifAdapterParams::addressTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("address") << "192.168.1.10" << QByteArray("\xC0\xA8\x01\x0A", 4);
    QTest::newRow("five fields") << "10.0.0.5.7" << QByteArray("\x0A\x00\x00\x05", 4);
    QTest::newRow("empty field") << "1..2" << QByteArray("\x01\x00\x02\x00", 4);
    QTest::newRow("empty") << "" << QByteArray(4, '\0');
    // A field with any character that is not a digit counts as 0 as a whole. "1b" does not become
    // 1, and "-3" is not read as negative.
    QTest::newRow("not numbers") << "a.1b.-3.4" << QByteArray("\x00\x00\x00\x04", 4);
    // Too large a field keeps its low 8 bits: 256 gives 0, 257 gives 1, 511 gives 255 and 1000,
    // which is 0x3E8, gives 0xE8.
    QTest::newRow("over 255") << "256.257.511.1000" << QByteArray("\x00\x01\xFF\xE8", 4);
    // Too long for any integer type. A number made of this many nines also ends in 0xFF when only
    // its low 8 bits are taken, so the row holds with a clamped value as well as with a wrapped
    // one.
    QTest::newRow("many digits") << "99999999999999999999999.1.2.3" << QByteArray("\xFF\x01\x02\x03", 4);
    QTest::newRow("trailing dot") << "1.2." << QByteArray("\x01\x02\x00\x00", 4);
}

void tst_OnvifAdapterParams::addressTexts()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // Filled with 0xAA first, so that a byte the function leaves out is noticed, even where the
    // expected value is 0.
    uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    ip_text_to_bytes(text.toStdString(), out);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), 4), bytes);
    // Only this text comes back unchanged. The others lose something on the way, for example the
    // fifth field, so turning the bytes back into text would not give the input.
    if (text == "192.168.1.10")
        QCOMPARE(QString::fromStdString(ip_bytes_to_text(out)), text);
    // Values above 127 would turn negative if the bytes were printed as signed.
    const uint8_t high[4] = {255, 0, 128, 7};
    QCOMPARE(ip_bytes_to_text(high), std::string("255.0.128.7"));
}

QTEST_GUILESS_MAIN(tst_OnvifAdapterParams)
#include "tst_onvifadapterparams.moc"
