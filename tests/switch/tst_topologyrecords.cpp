// The node kind a reported device type gives, and a node's MAC identity.
#include "switch/topologyrecords.h"

#include <QtTest>

// Checks topologyNodeKind and topologyMac with tables of rows, then the default values of the
// record structs and the order of TopologyPortKey. Each _data slot fills the columns that the slot
// of the same name fetches, once per row. Only plain values are passed in, so the slots share no
// state and can run in any order.
class tst_TopologyRecords : public QObject
{
    Q_OBJECT

private slots:
    void kindOfReportedType_data();
    void kindOfReportedType();
    void macIdentity_data();
    void macIdentity();
    void defaultRecordsAreEmpty();
};

void tst_TopologyRecords::kindOfReportedType_data()
{
    QTest::addColumn<quint64>("devType");
    QTest::addColumn<int>("kind");
    QTest::newRow("no type: other") << quint64(0) << int(TopologyOther);
    QTest::newRow("nibble 7: switch") << (quint64(7) << 40) << int(TopologySwitch);
    QTest::newRow("nibble 4: camera") << (quint64(4) << 40) << int(TopologyIpc);
    QTest::newRow("nibble 3: NVR") << (quint64(3) << 40) << int(TopologyNvr);
    QTest::newRow("nibble 5: DVR") << (quint64(5) << 40) << int(TopologyDvr);
    // Only a word of zero gives TopologyOther. Here bits 40 to 43 are also 0, but 0x1234 makes the
    // word non-zero, so the result is TopologyDvr.
    QTest::newRow("nibble 0 with other bits: DVR") << quint64(0x1234) << int(TopologyDvr);
    // Sets bits 47 to 51 and 0 to 39 around the 4 in bits 40 to 43. A shift without a mask would
    // give more than 4 here.
    QTest::newRow("bits around the nibble do not count")
        << ((quint64(0xF8) << 44) | (quint64(4) << 40) | quint64(0xFFFFFFFFFF)) << int(TopologyIpc);
    QTest::newRow("bit 39 alone is not the nibble") << (quint64(1) << 39) << int(TopologyDvr);
    QTest::newRow("switch word of a real session") << quint64(0x0000070000000001ULL) << int(TopologySwitch);
}

void tst_TopologyRecords::kindOfReportedType()
{
    QFETCH(quint64, devType);
    QFETCH(int, kind);
    QCOMPARE(topologyNodeKind(devType), kind);
}

void tst_TopologyRecords::macIdentity_data()
{
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("session");
    QTest::addColumn<bool>("same");
    QTest::newRow("colons become hyphens")
        << "aa:bb:cc:dd:ee:01" << "aa-bb-cc-dd-ee-01" << "aa-bb-cc-dd-ee-01" << true;
    // Only the separator is rewritten, letters keep their case. A session MAC in capitals
    // therefore does not equal the stored form.
    QTest::newRow("case counts") << "aa:bb:cc:dd:ee:01" << "aa-bb-cc-dd-ee-01" << "AA-BB-CC-DD-EE-01" << false;
    QTest::newRow("hyphen form unchanged") << "00-11-22-33-44-55" << "00-11-22-33-44-55" << "00-11-22-33-44-55"
                                           << true;
    QTest::newRow("empty stays empty") << "" << "" << "" << true;
}

void tst_TopologyRecords::macIdentity()
{
    QFETCH(QString, reported);
    QFETCH(QString, stored);
    QFETCH(QString, session);
    QFETCH(bool, same);
    QCOMPARE(topologyMac(reported), stored);
    QCOMPARE(topologyMac(reported) == session, same);
}

void tst_TopologyRecords::defaultRecordsAreEmpty()
{
    const TopologyPortDevice port;
    QCOMPARE(port.index, -1);
    for (const QString &text : {port.portName, port.ip, port.mac, port.name, port.version})
        QVERIFY(text.isEmpty());
    const SwitchPeerDevInfo peer;
    for (const QString &text : {peer.ip, peer.mac, peer.name, peer.version})
        QVERIFY(text.isEmpty());

    // Keys of one switch sort by port, switches by MAC text.
    QMap<TopologyPortKey, int> ports;
    ports.insert({QStringLiteral("b"), 1}, 3);
    ports.insert({QStringLiteral("a"), 9}, 2);
    ports.insert({QStringLiteral("a"), 2}, 1);
    // The same key again replaces its value, so three values remain. Insertion ran b1, a9, a2,
    // while reading gives a2, a9, b1, hence 1, 2, 3.
    ports.insert({QStringLiteral("a"), 2}, 1);
    QCOMPARE(ports.values(), (QList<int>{1, 2, 3}));
}

QTEST_GUILESS_MAIN(tst_TopologyRecords)
#include "tst_topologyrecords.moc"
