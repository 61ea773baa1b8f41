// How a typed login id is classified: an address, or a P2P id of one of the
// P2P types, by the customer prefixes (read from their one table).
#include "services/devicepassword/deviceloginid.h"

#include <QtTest>

namespace LoginIdTest {

// The table is indexed by the P number itself, so P1 is entry 1. Entry 0 is no P prefix.
// QStringList::at() asserts on an index outside the list, so n must stay within 0 to 18.
QString prefix(int n)
{
    return deviceLoginIdPrefixes().at(n);
}

// The prefix followed by digits up to the given length.
QString idOf(int n, int length)
{
    // For n = 1 and length 12, the prefix of 2 characters gets ten sevens. A prefix already as
    // long as the length comes back unchanged. The filler is a digit, so toLower() on the result
    // can change the prefix alone, which the case rows rely on.
    QString id = prefix(n);
    while (id.size() < length)
        id += QLatin1Char('7');
    return id;
}

} // namespace LoginIdTest

class tst_DeviceLoginId : public QObject
{
    Q_OBJECT

private slots:
    void prefixTable();
    void deviceRules_data();
    void deviceRules();
    void userRules_data();
    void userRules();
};

void tst_DeviceLoginId::prefixTable()
{
    const QStringList &prefixes = deviceLoginIdPrefixes();
    QCOMPARE(prefixes.size(), 19);
    // The leading 0 keeps the index equal to the P number. The loop starts at 1, so the length of
    // entry 0 is not compared.
    const int lengths[] = {0, 2, 3, 3, 3, 3, 2, 3, 3, 3, 4, 4, 4, 4, 2, 3, 3, 3, 2};
    for (int n = 1; n <= 18; ++n)
        QCOMPARE(prefixes.at(n).size(), lengths[n]);
    // A set drops duplicates, so 19 elements left means no two entries of the table are equal.
    QCOMPARE(QSet<QString>(prefixes.begin(), prefixes.end()).size(), 19);
}

void tst_DeviceLoginId::deviceRules_data()
{
    using LoginIdTest::idOf;
    using LoginIdTest::prefix;
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("port");
    // The values -1 and 9000 are what deviceRules() passes in, so a row that expects them says the
    // classifier left that value as it was.
    QTest::newRow("address: nothing set") << " 10.0.0.1 " << "10.0.0.1" << -1 << 9000;
    QTest::newRow("P1 sets type 1 and port 0") << idOf(1, 12) << idOf(1, 12) << 1 << 0;
    QTest::newRow("P1 is case-sensitive") << idOf(1, 12).toLower() << idOf(1, 12).toLower() << 2 << 9000;
    // The text is 3 capitals, 11 small letters and 4 digits, 18 in all. The two rows after it keep
    // that length and change one character, so the difference in type comes from the characters
    // and not from the length.
    QTest::newRow("18 plain characters") << "XYZabcdefghijk2345" << "XYZabcdefghijk2345" << 18 << 9000;
    QTest::newRow("18 characters with an l are not plain") << "XYZabcdefghijkl345" << "XYZabcdefghijkl345" << 2
                                                          << 9000;
    QTest::newRow("18 characters with upper case are not plain")
        << "XYZabcdefghijkA345" << "XYZabcdefghijkA345" << 2 << 9000;
    // This row and the next sit on both sides of the limit: 19 characters still give type 4, 20
    // give the default type 2. P15 is tested at the same two lengths below.
    QTest::newRow("P2 any case, short") << idOf(2, 19).toLower() << idOf(2, 19).toLower() << 4 << 9000;
    QTest::newRow("P2 with 20 characters falls through") << idOf(2, 20) << idOf(2, 20) << 2 << 9000;
    QTest::newRow("P3") << idOf(3, 15) << idOf(3, 15) << 4 << 9000;
    // With 25 characters this id still gets type 4, so the limit of P2 does not hold for P4.
    QTest::newRow("P4") << idOf(4, 25) << idOf(4, 25) << 4 << 9000;
    QTest::newRow("P5") << idOf(5, 15) << idOf(5, 15) << 4 << 9000;
    QTest::newRow("P5 lower case falls through") << idOf(5, 15).toLower() << idOf(5, 15).toLower() << 2 << 9000;
    QTest::newRow("P6") << idOf(6, 15).toLower() << idOf(6, 15).toLower() << 10 << 9000;
    QTest::newRow("P7") << idOf(7, 15) << idOf(7, 15) << 11 << 9000;
    QTest::newRow("P8") << idOf(8, 15) << idOf(8, 15) << 12 << 9000;
    QTest::newRow("P9") << idOf(9, 15) << idOf(9, 15) << 13 << 9000;
    QTest::newRow("P10") << idOf(10, 15) << idOf(10, 15) << 14 << 9000;
    QTest::newRow("P11") << idOf(11, 15).toLower() << idOf(11, 15).toLower() << 14 << 9000;
    QTest::newRow("P12") << idOf(12, 15) << idOf(12, 15) << 15 << 9000;
    QTest::newRow("P13") << idOf(13, 15) << idOf(13, 15) << 16 << 9000;
    QTest::newRow("P14") << idOf(14, 15) << idOf(14, 15) << 17 << 9000;
    QTest::newRow("P15 short") << idOf(15, 19) << idOf(15, 19) << 5 << 9000;
    QTest::newRow("P15 with 20 characters falls through") << idOf(15, 20) << idOf(15, 20) << 2 << 9000;
    QTest::newRow("P16") << idOf(16, 15) << idOf(16, 15) << 9 << 9000;
    QTest::newRow("P17") << idOf(17, 15) << idOf(17, 15) << 5 << 9000;
    // P18 gives type 1 as P1 does but leaves the port at 9000, so the port cannot be derived from
    // the type.
    QTest::newRow("P18") << idOf(18, 15) << idOf(18, 15) << 1 << 9000;
    QTest::newRow("no prefix: the default type") << "QQQQ12345678" << "QQQQ12345678" << 2 << 9000;
    QTest::newRow("blanks are trimmed") << "  " + idOf(7, 15) + " " << idOf(7, 15) << 11 << 9000;
}

void tst_DeviceLoginId::deviceRules()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(int, type);
    QFETCH(int, port);
    int p2pType = -1;
    int p = 9000;
    // All three arguments are changed in place: typed comes back trimmed, and the port and type
    // keep their start values unless a rule sets them.
    classifyDeviceLoginId(typed, p, p2pType);
    QCOMPARE(typed, stored);
    QCOMPARE(p2pType, type);
    QCOMPARE(p, port);
}

void tst_DeviceLoginId::userRules_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("type");
    QTest::newRow("address") << "192.168.0.1" << -1;
    // Here the length decides and no prefix is involved: 12 and 20 characters give type 2, 13
    // gives type 5.
    QTest::newRow("12 characters") << "ABCDEFGHIJKL" << 2;
    QTest::newRow("20 characters") << "ABCDEFGHIJKLMNOPQRST" << 2;
    QTest::newRow("other length") << "ABCDEFGHIJKLM" << 5;
    QTest::newRow("no trimming: 12 with a blank is 13") << "ABCDEFGHIJKL " << 5;
}

void tst_DeviceLoginId::userRules()
{
    QFETCH(QString, typed);
    QFETCH(int, type);
    int p2pType = -1;
    classifyUserLoginId(typed, p2pType);
    QCOMPARE(p2pType, type);
}

QTEST_MAIN(tst_DeviceLoginId)
#include "tst_deviceloginid.moc"
