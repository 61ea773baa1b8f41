#include "services/dev_info_s.h"

#include <QtTest>

// One result of a device SDK's LAN search read into a found-device record:
// every member, exact 64-bit device type words, members that are missing,
// of another type or out of range, and the texts that end the search.
class tst_SdkSearchResult : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryMember();
    void numbers_data();
    void numbers();
    void texts_data();
    void texts();
    void endOfSearch_data();
    void endOfSearch();
};

void tst_SdkSearchResult::readsEveryMember()
{
    const QByteArray text = R"({"media port": 9000, "web port": 8080, "channel number": 16,
        "analogy channel number": 4, "ip": "192.0.2.20", "p2p id": "ZLV2231C0005KT", "dns1": "192.0.2.1",
        "dns2": "192.0.2.2", "mac addr": "00:1C:27:5A:10:87", "device name": "Warehouse NVR",
        "device version": "V5.2.1", "gateway": "192.0.2.254", "netmask": "255.255.255.0",
        "network mode": "static", "device type ull": 5427971147489548290, "user": "admin"})";
    DEV_INFO_S record;
    record.protocol = 2;
    record.user = QStringLiteral("kept");
    QVERIFY(readSdkSearchResult(text, &record));
    QCOMPARE(record.media_port, quint16(9000));
    QCOMPARE(record.web_port, quint16(8080));
    QCOMPARE(record.channel_num, 16);
    QCOMPARE(record.analog_channel_num, 4);
    QCOMPARE(record.ip, QString("192.0.2.20"));
    QCOMPARE(record.p2p_id, QString("ZLV2231C0005KT"));
    QCOMPARE(record.dns1, QString("192.0.2.1"));
    QCOMPARE(record.dns2, QString("192.0.2.2"));
    QCOMPARE(record.mac, QString("00:1C:27:5A:10:87"));
    QCOMPARE(record.name, QString("Warehouse NVR"));
    QCOMPARE(record.version, QString("V5.2.1"));
    QCOMPARE(record.gateway, QString("192.0.2.254"));
    QCOMPARE(record.netmask, QString("255.255.255.0"));
    QCOMPARE(record.network_mode, QString("static"));
    QCOMPARE(record.dev_type_ull, quint64(0x4B540700012F1802ULL));
    // The rest is the caller's.
    QCOMPARE(record.protocol, quint16(2));
    QCOMPARE(record.user, QString("kept"));
    QVERIFY(!record.http_support);
}

void tst_SdkSearchResult::numbers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("mediaPort");
    QTest::addColumn<int>("webPort");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("analog");
    QTest::addColumn<quint64>("typeWord");

    // Device type words: every digit, also above 2^53 where a double rounds.
    QTest::newRow("type word 2^53 + 1") << QByteArray(R"({"device type ull": 9007199254740993})") << 0 << 0 << 0
                                       << 0 << quint64(9007199254740993ULL);
    QTest::newRow("type word of a switch") << QByteArray(R"({"device type ull": 5427971147489548290})") << 0 << 0
                                           << 0 << 0 << quint64(0x4B540700012F1802ULL);
    QTest::newRow("type word 2^64 - 1") << QByteArray(R"({"device type ull": 18446744073709551615})") << 0 << 0
                                        << 0 << 0 << quint64(18446744073709551615ULL);
    QTest::newRow("type word as decimal text") << QByteArray(R"({"device type ull": "18446744073709551615"})") << 0
                                               << 0 << 0 << 0 << quint64(18446744073709551615ULL);
    QTest::newRow("type word 2^64") << QByteArray(R"({"device type ull": 18446744073709551616})") << 0 << 0 << 0
                                    << 0 << quint64(0);
    QTest::newRow("type word text 2^64") << QByteArray(R"({"device type ull": "18446744073709551616"})") << 0 << 0
                                         << 0 << 0 << quint64(0);
    QTest::newRow("type word text of 21 digits") << QByteArray(R"({"device type ull": "000000000000000000001"})")
                                                 << 0 << 0 << 0 << 0 << quint64(0);
    QTest::newRow("type word text with a sign") << QByteArray(R"({"device type ull": "+5"})") << 0 << 0 << 0 << 0
                                                << quint64(0);
    QTest::newRow("type word empty text") << QByteArray(R"({"device type ull": ""})") << 0 << 0 << 0 << 0
                                          << quint64(0);
    QTest::newRow("type word negative") << QByteArray(R"({"device type ull": -1})") << 0 << 0 << 0 << 0
                                        << quint64(0);
    QTest::newRow("type word fraction") << QByteArray(R"({"device type ull": 1.5})") << 0 << 0 << 0 << 0
                                        << quint64(0);
    QTest::newRow("type word boolean") << QByteArray(R"({"device type ull": true})") << 0 << 0 << 0 << 0
                                       << quint64(0);
    // Ports are 16 bits: out of range is no port, not a wrapped one.
    QTest::newRow("ports at their limits") << QByteArray(R"({"media port": 65535, "web port": 0})") << 65535 << 0
                                           << 0 << 0 << quint64(0);
    QTest::newRow("ports above 16 bits") << QByteArray(R"({"media port": 65536, "web port": 73616})") << 0 << 0
                                         << 0 << 0 << quint64(0);
    QTest::newRow("ports negative") << QByteArray(R"({"media port": -1, "web port": -80})") << 0 << 0 << 0 << 0
                                    << quint64(0);
    QTest::newRow("ports as text") << QByteArray(R"({"media port": "9000", "web port": "80"})") << 0 << 0 << 0 << 0
                                   << quint64(0);
    QTest::newRow("channels whole doubles") << QByteArray(R"({"channel number": 16.0, "analogy channel number": 4e0})")
                                            << 0 << 0 << 16 << 4 << quint64(0);
    QTest::newRow("channels fraction and text")
        << QByteArray(R"({"channel number": 16.5, "analogy channel number": "4"})") << 0 << 0 << 0 << 0 << quint64(0);
    QTest::newRow("channels beyond 32 bits")
        << QByteArray(R"({"channel number": 4294967312, "analogy channel number": -4})") << 0 << 0 << 0 << 0
        << quint64(0);
    QTest::newRow("numbers missing") << QByteArray(R"({"ip": "192.0.2.20"})") << 0 << 0 << 0 << 0 << quint64(0);
    QTest::newRow("numbers null") << QByteArray(R"({"media port": null, "device type ull": null})") << 0 << 0 << 0
                                  << 0 << quint64(0);
}

void tst_SdkSearchResult::numbers()
{
    QFETCH(QByteArray, text);
    QFETCH(int, mediaPort);
    QFETCH(int, webPort);
    QFETCH(int, channels);
    QFETCH(int, analog);
    QFETCH(quint64, typeWord);
    DEV_INFO_S record;
    record.dev_type_ull = 77;
    record.web_port = 77;
    QVERIFY(readSdkSearchResult(text, &record));
    QCOMPARE(int(record.media_port), mediaPort);
    QCOMPARE(int(record.web_port), webPort);
    QCOMPARE(record.channel_num, channels);
    QCOMPARE(record.analog_channel_num, analog);
    QCOMPARE(record.dev_type_ull, typeWord);
}

void tst_SdkSearchResult::texts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("name");

    QTest::newRow("texts") << QByteArray(R"({"ip": "192.0.2.20", "mac addr": "00:1C:27:5A:10:87",
                                             "device name": "Gate \u00c4"})")
                           << "192.0.2.20" << "00:1C:27:5A:10:87" << QString::fromUtf8("Gate \xc3\x84");
    QTest::newRow("numbers, null and arrays are no text")
        << QByteArray(R"({"ip": 3221226004, "mac addr": null, "device name": ["Gate"]})") << "" << "" << "";
    QTest::newRow("objects and booleans are no text")
        << QByteArray(R"({"ip": {"v4": "192.0.2.20"}, "mac addr": true, "device name": false})") << "" << "" << "";
    QTest::newRow("the last of a repeated member") << QByteArray(R"({"ip": "192.0.2.1", "ip": "192.0.2.2"})")
                                                   << "192.0.2.2" << "" << "";
    QTest::newRow("texts missing") << QByteArray(R"({"web port": 80})") << "" << "" << "";
}

void tst_SdkSearchResult::texts()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, ip);
    QFETCH(QString, mac);
    QFETCH(QString, name);
    DEV_INFO_S record;
    record.ip = QStringLiteral("stale");
    QVERIFY(readSdkSearchResult(text, &record));
    QCOMPARE(record.ip, ip);
    QCOMPARE(record.mac, mac);
    QCOMPARE(record.name, name);
}

void tst_SdkSearchResult::endOfSearch_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty text") << QByteArray();
    QTest::newRow("empty object") << QByteArray("{}");
    QTest::newRow("empty object with blanks") << QByteArray(" { } \n");
    QTest::newRow("array of a device") << QByteArray(R"([{"ip": "192.0.2.20"}])");
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("number") << QByteArray("42");
    QTest::newRow("string") << QByteArray(R"("ip")");
    QTest::newRow("not JSON") << QByteArray("search finished");
    QTest::newRow("cut short") << QByteArray(R"({"ip": "192.0.2.20", "web port": 8)");
}

void tst_SdkSearchResult::endOfSearch()
{
    QFETCH(QByteArray, text);
    DEV_INFO_S record;
    record.ip = QStringLiteral("192.0.2.99");
    record.web_port = 8080;
    record.dev_type_ull = 5;
    QVERIFY(!readSdkSearchResult(text, &record));
    QCOMPARE(record.ip, QString("192.0.2.99"));
    QCOMPARE(record.web_port, quint16(8080));
    QCOMPARE(record.dev_type_ull, quint64(5));
    QVERIFY(!readSdkSearchResult(R"({"ip": "192.0.2.20"})", nullptr));
}

QTEST_GUILESS_MAIN(tst_SdkSearchResult)
#include "tst_sdksearchresult.moc"
