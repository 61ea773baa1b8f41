// The wrapper's LAN search, network change and P2P tunnel against the network
// library fake: the records handed to the library, the texts the caller gets,
// the request edge cases and the address parser.
#include "wrapperfixtures.h"

#include "sdk/maker/lan_search.h"
#include "sdk/wrapper_api.h"

#include "support/fakektnet.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

using wrapperfixtures::Received;

QByteArray bytesAt(const QByteArray &record, int offset, int width)
{
    return record.mid(offset, width);
}

QByteArray text(const char *value, int width)
{
    QByteArray field(value);
    field.append(QByteArray(width - field.size(), '\0'));
    return field;
}

const void *pointerAt(const QByteArray &record, int offset)
{
    const void *value = nullptr;
    std::memcpy(&value, record.constData() + offset, 8);
    return value;
}

// A device record of the search as the table lays it out (0x163 bytes).
QByteArray deviceRecord()
{
    QByteArray record(0x163, '\0');
    const auto put = [&record](int offset, const QByteArray &bytes) { record.replace(offset, bytes.size(), bytes); };
    put(0x00, "192.0.2.10");
    put(0x34, "255.255.255.0");
    put(0x44, "192.0.2.1");
    put(0x54, "192.0.2.53");
    put(0x64, "");
    put(0x74, wrapperfixtures::u32Bytes(9000));
    put(0x78, wrapperfixtures::u32Bytes(80));
    put(0x7C, wrapperfixtures::u32Bytes(1));
    put(0x80, "NVR-5216-P16");
    const uint64_t type = 18014398509481985ULL;
    put(0x9C, QByteArray(reinterpret_cast<const char *>(&type), 8));
    put(0xA4, "V5.2.1 build 230915");
    put(0xCC, "Warehouse NVR");
    put(0xF0, "00:1C:27:5A:10:87");
    put(0x114, wrapperfixtures::u32Bytes(16));
    put(0x11A, "ZLV5216N0187XQ");
    record[0x162] = char(-2);
    return record;
}

QVector<fakektnet::Call> lanCallsOf(const char *function)
{
    QVector<fakektnet::Call> matching;
    for (const fakektnet::Call &call : fakektnet::lanCalls()) {
        if (call.function == function)
            matching.append(call);
    }
    return matching;
}

} // namespace

class tst_LanEntries : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void parseIpv4_data();
    void parseIpv4();

    void searchRecord_data();
    void searchRecord();
    void searchReportsDevicesThenOneEnd();
    void unparsableSearchStartsNothing();
    void searchWithoutCallbackEndsQuietly();

    void modifyRecord_data();
    void modifyRecord();
    void modifyResult_data();
    void modifyResult();
    void modifyKeepsPasswordsOutOfTheLog();

    void tunnelRecord_data();
    void tunnelRecord();
    void tunnelStates_data();
    void tunnelStates();
    void tunnelStopEndsReports();
    void refusedTunnelGivesNull();

private:
    QTemporaryDir m_logs;
    Received m_received;
};

void tst_LanEntries::initTestCase()
{
    QVERIFY(wrapperfixtures::openLog(m_logs.path()));
}

void tst_LanEntries::init()
{
    fakektnet::resetLan();
    m_received.clear();
}

void tst_LanEntries::cleanupTestCase()
{
    wrapperlog::close();
}

void tst_LanEntries::parseIpv4_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << QByteArray("192.168.1.10") << 1 << QByteArray("\xC0\xA8\x01\x0A", 4);
    QTest::newRow("leading zeros") << QByteArray("192.168.001.010") << 1 << QByteArray("\xC0\xA8\x01\x0A", 4);
    QTest::newRow("010 is ten") << QByteArray("010.0.0.1") << 1 << QByteArray("\x0A\x00\x00\x01", 4);
    QTest::newRow("all 255") << QByteArray("255.255.255.255") << 1 << QByteArray("\xFF\xFF\xFF\xFF", 4);
    QTest::newRow("octet 256") << QByteArray("256.1.1.1") << 0 << QByteArray();
    QTest::newRow("three octets") << QByteArray("1.2.3") << 0 << QByteArray();
    QTest::newRow("empty octet") << QByteArray("1..2.3") << 0 << QByteArray();
    QTest::newRow("five octets") << QByteArray("1.2.3.4.5") << 0 << QByteArray();
    QTest::newRow("trailing dot") << QByteArray("1.2.3.4.") << 0 << QByteArray();
    QTest::newRow("leading dot") << QByteArray(".1.2.3") << 0 << QByteArray();
    QTest::newRow("blank") << QByteArray("1.2.3.4 ") << 0 << QByteArray();
    QTest::newRow("empty") << QByteArray("") << 0 << QByteArray();
    QTest::newRow("long zeros") << QByteArray("0000000001.2.3.4") << 1 << QByteArray("\x01\x02\x03\x04", 4);
}

void tst_LanEntries::parseIpv4()
{
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    QFETCH(QByteArray, bytes);
    uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    QCOMPARE(lansearch::parseIpv4(text.constData(), out), result);
    // A failure leaves the output as it was.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), 4), result ? bytes : QByteArray(4, '\xEE'));
}

void tst_LanEntries::searchRecord_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<int>("oem");
    QTest::addColumn<QByteArray>("startField");
    QTest::addColumn<QByteArray>("stopField");

    const QByteArray none;
    QTest::newRow("default, broadcast") << QByteArray(R"({"oem type": "default"})") << QByteArray("KTNetSearchDev") << 0
                                        << none << none;
    QTest::newRow("brand901") << QByteArray(R"({"oem type": "brand901"})") << QByteArray("KTNetSearchDev") << 1
                              << none << none;
    QTest::newRow("brand124") << QByteArray(R"({"oem type": "brand124"})") << QByteArray("KTNetSearchDev") << 4
                              << none << none;
    QTest::newRow("brand127") << QByteArray(R"({"oem type": "brand127"})") << QByteArray("KTNetSearchDev") << 6
                              << none << none;
    QTest::newRow("brand242") << QByteArray(R"({"oem type": "brand242"})") << QByteArray("KTNetSearchDev") << 8
                              << none << none;
    QTest::newRow("brand072 is 0 here") << QByteArray(R"({"oem type": "brand072"})")
                                        << QByteArray("KTNetSearchDev") << 0 << none << none;
    QTest::newRow("unlisted text") << QByteArray(R"({"oem type": "Brand901"})") << QByteArray("KTNetSearchDev")
                                   << 0 << none << none;
    QTest::newRow("oem of the wrong kind") << QByteArray(R"({"oem type": 7})") << QByteArray("KTNetSearchDev") << 0
                                           << none << none;
    QTest::newRow("start without stop") << QByteArray(R"({"start ip": "192.0.2.1", "stop ip": ""})")
                                        << QByteArray("KTNetSearchDev") << 0 << none << none;
    QTest::newRow("null stop") << QByteArray(R"({"start ip": "192.0.2.1", "stop ip": null})")
                               << QByteArray("KTNetSearchDev") << 0 << none << none;
    QTest::newRow("range of the wrong kind") << QByteArray(R"({"start ip": 1, "stop ip": ["192.0.2.9"]})")
                                             << QByteArray("KTNetSearchDev") << 0 << none << none;
    QTest::newRow("range") << QByteArray(R"({"oem type": "brand232", "start ip": "192.0.2.1", "stop ip": "192.0.2.254"})")
                           << QByteArray("KTNetSearchDevPoint2Point") << 2 << text("192.0.2.1", 64)
                           << text("192.0.2.254", 64);
    const QByteArray full(64, 'a');
    QTest::newRow("64 characters fill the field without NUL")
        << QByteArray(R"({"start ip": ")" + full + R"(", "stop ip": ")" + full + "b" + R"("})")
        << QByteArray("KTNetSearchDevPoint2Point") << 0 << full << full;
}

void tst_LanEntries::searchRecord()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, function);
    QFETCH(int, oem);
    QFETCH(QByteArray, startField);
    QFETCH(QByteArray, stopField);

    QCOMPARE(wrapperSearchDevice(request.constData(), wrapperfixtures::receive, &m_received), 0);
    const QVector<fakektnet::Call> calls = fakektnet::lanCalls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().function, function);
    const QByteArray record = calls.first().record;
    QCOMPARE(record.size(), function == "KTNetSearchDev" ? 24 : 408);
    QVERIFY(pointerAt(record, 0) != nullptr);
    QVERIFY(pointerAt(record, 8) != nullptr);
    QCOMPARE(int(uint8_t(record.at(16))), oem);
    if (function == "KTNetSearchDev") {
        QCOMPARE(bytesAt(record, 17, 7), QByteArray(7, '\0'));
    } else {
        QCOMPARE(bytesAt(record, 20, 64), startField);
        QCOMPARE(bytesAt(record, 84, 64), stopField);
        QCOMPARE(wrapperfixtures::uncoveredBytes(record, {{0, 17}, {20, 128}}), QByteArray(408, '\0'));
    }
    // Each search ends; the end frees the context.
    QCOMPARE(fakektnet::deliverLanSearchRecord(QByteArray()), 1);
    QCOMPARE(m_received.all(), QByteArrayList{"<null>"});
}

void tst_LanEntries::searchReportsDevicesThenOneEnd()
{
    const auto collect = [](const char *json, void *u) {
        static_cast<QList<QByteArray> *>(*static_cast<void **>(u))->append(json ? QByteArray(json) : "<null>");
    };
    QList<QByteArray> texts;
    void *sink = &texts;
    QCOMPARE(wrapperSearchDevice(R"({"start ip": "192.0.2.1", "stop ip": "192.0.2.20"})", collect, &sink), 0);
    QCOMPARE(fakektnet::deliverLanSearchRecord(deviceRecord()), 1);
    QByteArray second = deviceRecord();
    // A P2P id that does not begin with a letter or digit reads as none; an
    // unknown network mode as "unknown"; texts stop at their width.
    second.replace(0x11A, 3, "-X1");
    second.replace(0x7C, 4, wrapperfixtures::u32Bytes(7));
    second.replace(0xCC, 36, QByteArray(36, 'N'));
    QCOMPARE(fakektnet::deliverLanSearchRecord(second), 1);
    QCOMPARE(fakektnet::deliverLanSearchRecord(QByteArray()), 1);

    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts.last(), QByteArray("<null>"));
    const QJsonObject first = QJsonDocument::fromJson(texts.at(0)).object();
    const QJsonObject expected{{"ip", "192.0.2.10"},
                               {"netmask", "255.255.255.0"},
                               {"gateway", "192.0.2.1"},
                               {"dns1", "192.0.2.53"},
                               {"dns2", ""},
                               {"media port", 9000},
                               {"web port", 80},
                               {"network mode", "pppoe"},
                               {"device type", "NVR-5216-P16"},
                               {"device type ull", 18014398509481985.0},
                               {"device version", "V5.2.1 build 230915"},
                               {"device name", "Warehouse NVR"},
                               {"mac addr", "00:1C:27:5A:10:87"},
                               {"channel number", 16},
                               {"p2p id", "ZLV5216N0187XQ"},
                               {"analogy channel number", -2}};
    QCOMPARE(first.keys(), expected.keys());
    for (const QString &key : expected.keys()) {
        if (key != "device type ull")
            QCOMPARE(first.value(key), expected.value(key));
    }
    // The 64-bit value keeps its last digit.
    QVERIFY(texts.at(0).contains("18014398509481985"));
    const QJsonObject other = QJsonDocument::fromJson(texts.at(1)).object();
    QCOMPARE(other.value("p2p id").toString(), QString());
    QCOMPARE(other.value("network mode").toString(), QString("unknown"));
    QCOMPARE(other.value("device name").toString(), QString(36, 'N'));
}

void tst_LanEntries::unparsableSearchStartsNothing()
{
    QCOMPARE(wrapperSearchDevice("{\"oem type\": ", wrapperfixtures::receive, &m_received), -3);
    QCOMPARE(wrapperSearchDevice(nullptr, wrapperfixtures::receive, &m_received), -3);
    QVERIFY(fakektnet::lanCalls().isEmpty());
    QVERIFY(wrapperfixtures::logLines().contains("[:] call <searh_device> error:kt_parse_json_error\n"));
}

void tst_LanEntries::searchWithoutCallbackEndsQuietly()
{
    QCOMPARE(wrapperSearchDevice("{}", nullptr, &m_received), 0);
    QCOMPARE(fakektnet::deliverLanSearchRecord(deviceRecord()), 1);
    // The end frees the context (the leak check of the sanitizer run sees it).
    QCOMPARE(fakektnet::deliverLanSearchRecord(QByteArray()), 1);
    QCOMPARE(m_received.all(), QByteArrayList());
}

void tst_LanEntries::modifyRecord_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QList<QPair<int, QByteArray>>>("fields"); // beside the header and byte 225

    using Fields = QList<QPair<int, QByteArray>>;
    QTest::newRow("empty object") << QByteArray("{}") << Fields{};
    QTest::newRow("all fields")
        << QByteArray(R"({"user": "admin", "password": "pw", "original ip": "192.0.2.10", "change ip": "192.168.001.010",
            "netmask": "255.255.255.0", "gateway": "192.0.2.1", "dns1": "8.8.8.8", "dns2": "1.1.1.1",
            "mac addr": "00:1C:27:5A:10:87", "device type ull": 18014398509481985, "media port": 9000,
            "web port": 8080, "network mode": "static", "point to point": true})")
        << Fields{{16, text("admin", 64)},
                  {80, text("pw", 64)},
                  {144, QByteArray("\xC0\x00\x02\x0A\xC0\xA8\x01\x0A\xFF\xFF\xFF\x00\xC0\x00\x02\x01", 16)},
                  {160, QByteArray("\x08\x08\x08\x08\x01\x01\x01\x01", 8)},
                  {168, text("00:1C:27:5A:10:87", 40)},
                  {208, QByteArray("\x01\x00\x00\x00\x00\x00\x40\x00", 8)},
                  {216, wrapperfixtures::u32Bytes(9000)},
                  {220, wrapperfixtures::u32Bytes(8080)},
                  {224, QByteArray("\x02", 1)},
                  {227, QByteArray("\x01", 1)}};
    QTest::newRow("Static with a capital is DHCP") << QByteArray(R"({"network mode": "Static"})") << Fields{};
    QTest::newRow("pppoe") << QByteArray(R"({"network mode": "pppoe"})") << Fields{{224, QByteArray("\x01", 1)}};
    QTest::newRow("bad addresses are zero")
        << QByteArray(R"({"original ip": "256.1.1.1", "change ip": "1.2.3", "netmask": "1..2.3",
            "gateway": "1.2.3.4.5", "dns1": "", "dns2": 16909060})")
        << Fields{};
    QTest::newRow("a user of 70 characters keeps 64 and no NUL")
        << QByteArray(R"({"user": ")" + QByteArray(70, 'u') + R"("})") << Fields{{16, QByteArray(64, 'u')}};
    QTest::newRow("point to point false") << QByteArray(R"({"point to point": false})") << Fields{};
    QTest::newRow("values of the wrong kind read as missing")
        << QByteArray(R"({"user": 5, "password": ["x"], "media port": "80", "device type ull": -1,
            "point to point": 1, "network mode": 2})")
        << Fields{};
}

void tst_LanEntries::modifyRecord()
{
    QFETCH(QByteArray, request);
    using Fields = QList<QPair<int, QByteArray>>;
    QFETCH(Fields, fields);

    QCOMPARE(wrapperModifyDevice(request.constData()), 0);
    const QVector<fakektnet::Call> calls = lanCallsOf("KTNetSetNewDevInfoEx");
    QCOMPARE(calls.size(), 1);
    const QByteArray record = calls.first().record;
    QCOMPARE(record.size(), 744);
    QByteArray expected(744, '\0');
    expected.replace(0, 2, "12");
    expected[225] = 1;
    for (const auto &field : fields)
        expected.replace(field.first, field.second.size(), field.second);
    QCOMPARE(record.toHex(), expected.toHex());
}

void tst_LanEntries::modifyResult_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("library");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("calls");
    QTest::newRow("done") << QByteArray("{}") << 1 << 0 << 1;
    QTest::newRow("any non-zero is done") << QByteArray("{}") << -7 << 0 << 1;
    QTest::newRow("refused") << QByteArray("{}") << 0 << -1 << 1;
    QTest::newRow("not JSON") << QByteArray("{\"user\"") << 1 << -3 << 0;
    QTest::newRow("no text") << QByteArray() << 1 << -3 << 0;
}

void tst_LanEntries::modifyResult()
{
    QFETCH(QByteArray, request);
    QFETCH(int, library);
    QFETCH(int, result);
    QFETCH(int, calls);
    fakektnet::setNewDevInfoResult(library);
    QCOMPARE(wrapperModifyDevice(request.isNull() ? nullptr : request.constData()), result);
    QCOMPARE(lanCallsOf("KTNetSetNewDevInfoEx").size(), calls);
}

void tst_LanEntries::modifyKeepsPasswordsOutOfTheLog()
{
    fakektnet::setNewDevInfoResult(0);
    QCOMPARE(wrapperModifyDevice(R"({"user": "admin", "password": "Sesame#4711", "pskValue": "WifiKey#99"})"), -1);
    fakektnet::setNewDevInfoResult(1);
    QCOMPARE(wrapperModifyDevice(R"({"user": "admin", "password": "Sesame#4711"})"), 0);
    const QByteArray log = wrapperfixtures::logLines();
    QVERIFY(log.contains("[:] call <modify_device> result:fail\n"));
    QVERIFY(log.contains("[:] call <modify_device> result:success\n"));
    QVERIFY(!log.contains("Sesame"));
    QVERIFY(!log.contains("WifiKey"));
}

void tst_LanEntries::tunnelRecord_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("ddns");
    QTest::addColumn<int>("port");

    QTest::newRow("ip") << QByteArray(R"({"ip or id": "192.0.2.10", "media port": 9000, "p2p type": "ip"})") << 0
                        << QByteArray("192.0.2.10") << QByteArray("(null)") << 9000;
    QTest::newRow("id") << QByteArray(R"({"ip or id": "ZLV1", "p2p type": "id", "ddns id server addr": ""})") << 1
                        << QByteArray("ZLV1") << QByteArray("(null)") << 0;
    QTest::newRow("kt is 0 here") << QByteArray(R"({"ip or id": "ZLV1", "p2p type": "kt"})") << 0
                                  << QByteArray("ZLV1") << QByteArray("(null)") << 0;
    QTest::newRow("upper case IP") << QByteArray(R"({"ip or id": "ZLV1", "p2p type": "IP"})") << 0
                                   << QByteArray("ZLV1") << QByteArray("(null)") << 0;
    QTest::newRow("ddns with its server")
        << QByteArray(R"({"ip or id": "cam.example", "media port": 1, "p2p type": "ddns", "ddns id server addr": "ddns.example"})")
        << 23 << QByteArray("cam.example") << QByteArray("ddns.example") << 1;
    QTest::newRow("brand011") << QByteArray(R"({"ip or id": "X", "p2p type": "brand011"})") << 21 << QByteArray("X")
                              << QByteArray("(null)") << 0;
    QTest::newRow("brand003 ur") << QByteArray(R"({"ip or id": "X", "p2p type": "brand003 ur"})") << 11
                                 << QByteArray("X") << QByteArray("(null)") << 0;
    QTest::newRow("wrong kinds read as missing")
        << QByteArray(R"({"ip or id": 5, "media port": "9000", "p2p type": 1, "ddns id server addr": {}})") << 0
        << QByteArray("") << QByteArray("(null)") << 0;
}

void tst_LanEntries::tunnelRecord()
{
    QFETCH(QByteArray, request);
    QFETCH(int, type);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, ddns);
    QFETCH(int, port);

    void *tunnel = wrapperStartP2pTunnel(request.constData(), wrapperfixtures::statusReceived, &m_received);
    QVERIFY(tunnel);
    const QVector<fakektnet::Call> calls = lanCallsOf("KTNetStartP2PTunnel");
    QCOMPARE(calls.size(), 1);
    const QByteArray record = calls.first().record;
    QCOMPARE(record.size(), 296);
    QCOMPARE(calls.first().texts, (QByteArrayList{address, ddns}));
    QCOMPARE(bytesAt(record, 8, 4), wrapperfixtures::u32Bytes(uint32_t(port)));
    QCOMPARE(bytesAt(record, 12, 4), wrapperfixtures::u32Bytes(uint32_t(type)));
    QVERIFY(pointerAt(record, 24) != nullptr);
    QCOMPARE(pointerAt(record, 32), static_cast<const void *>(tunnel));
    QCOMPARE(wrapperfixtures::uncoveredBytes(record, {{0, 40}}), QByteArray(296, '\0'));
    QCOMPARE(wrapperStopInstance(tunnel), 0);
    QVERIFY(fakektnet::tunnelStopped(calls.first().value));
}

void tst_LanEntries::tunnelStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArray>("report");
    QTest::newRow("connecting") << 0 << QByteArray("{\n\t\"status\" : \"connecting\"\n}");
    QTest::newRow("1 is empty") << 1 << QByteArray("{\n\t\"status\" : \"\"\n}");
    QTest::newRow("closed 2") << 2 << QByteArray("{\n\t\"status\" : \"close\"\n}");
    QTest::newRow("closed 4") << 4 << QByteArray("{\n\t\"status\" : \"close\"\n}");
    QTest::newRow("open") << 101 << QByteArray("{\n\t\"port\" : 40123,\n\t\"status\" : \"success\"\n}");
    QTest::newRow("other") << 102 << QByteArray("{\n\t\"status\" : \"\"\n}");
}

void tst_LanEntries::tunnelStates()
{
    QFETCH(int, state);
    QFETCH(QByteArray, report);
    void *tunnel = wrapperStartP2pTunnel(R"({"ip or id": "ZLV1", "p2p type": "id"})", wrapperfixtures::statusReceived,
                                         &m_received);
    QVERIFY(tunnel);
    fakektnet::deliverTunnelState(state, 40123);
    QCOMPARE(m_received.all(), QByteArrayList{report});
    QCOMPARE(wrapperStopInstance(tunnel), 0);
}

void tst_LanEntries::tunnelStopEndsReports()
{
    void *tunnel = wrapperStartP2pTunnel(R"({"ip or id": "ZLV1", "p2p type": "id"})", wrapperfixtures::statusReceived,
                                         &m_received);
    QVERIFY(tunnel);
    const KTNetHandle handle = fakektnet::lastTunnelHandle();
    // A report that runs while the stop comes finishes before the stop returns.
    QVERIFY(wrapperfixtures::endWaitsForRunningReport([] { fakektnet::postTunnelState(101, 1); },
                                                      [tunnel] { wrapperStopInstance(tunnel); }));
    QVERIFY(fakektnet::tunnelStopped(handle));
    QCOMPARE(lanCallsOf("KTNetStopP2PTunnel").size(), 1);
    fakektnet::deliverTunnelState(0, 0);
    QCOMPARE(m_received.count.load(), 1);
    QVERIFY(wrapperfixtures::logLines().contains("[ZLV1] call <p2p_tunnel stop> result:success\n"));
}

void tst_LanEntries::refusedTunnelGivesNull()
{
    fakektnet::setTunnelStartResult(0);
    QVERIFY(!wrapperStartP2pTunnel(R"({"ip or id": "192.0.2.10", "media port": 1})", wrapperfixtures::statusReceived,
                                   &m_received));
    QVERIFY(wrapperfixtures::logLines().contains("[192.0.2.10] call <p2p_tunnel start> result:fail\n"));
    QVERIFY(!wrapperStartP2pTunnel("not json", wrapperfixtures::statusReceived, &m_received));
    QVERIFY(wrapperfixtures::logLines().contains("[] call <p2p_tunnel start> error:kt_parse_json_error\n"));
    QCOMPARE(lanCallsOf("KTNetStartP2PTunnel").size(), 1);
    QCOMPARE(lanCallsOf("KTNetStopP2PTunnel").size(), 0);
}

QTEST_MAIN(tst_LanEntries)
#include "tst_lanentries.moc"
