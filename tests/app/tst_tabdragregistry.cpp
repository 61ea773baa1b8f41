/*
 * Takes a record's address through encode and decode and checks that the pointer comes back only
 * while the record is registered; title bars are checked in the same order of register, ask and
 * unregister. The registry is reached through static functions, so each test takes out what it put
 * in: an entry left behind would outlive the stack variable it points to.
 */
#include "app/tabdragregistry.h"

#include <QObject>
#include <QtTest>

// The tab drag payload is an in-process address: it is honoured only for a
// record that is alive, and only from one of our own title bars.
class tst_TabDragRegistry : public QObject
{
    Q_OBJECT
private slots:
    void payloadNamesALiveRecord()
    {
        int record = 0;
        TabDragRegistry::registerDragRecord(&record);
        const QByteArray payload = TabDragRegistry::encodeRecord(&record);
        QCOMPARE(payload.size(), 8);
        QCOMPARE(TabDragRegistry::decodeRecord(payload), static_cast<void *>(&record));
        TabDragRegistry::unregisterDragRecord(&record);
    }

    void goneRecordIsRefused()
    {
        int record = 0;
        TabDragRegistry::registerDragRecord(&record);
        const QByteArray payload = TabDragRegistry::encodeRecord(&record);
        TabDragRegistry::unregisterDragRecord(&record);
        QCOMPARE(TabDragRegistry::decodeRecord(payload), nullptr);
    }

    void forgedPayloads_data()
    {
        QTest::addColumn<QByteArray>("payload");
        // Sixteen hex digits make eight bytes, the length a real payload has, so only the lookup
        // among registered records can refuse this one.
        QTest::newRow("an address that was never a record") << QByteArray::fromHex("00007f0012345678");
        QTest::newRow("too short") << QByteArray("1234");
        QTest::newRow("too long") << QByteArray("123456789");
        QTest::newRow("empty") << QByteArray();
    }
    void forgedPayloads()
    {
        QFETCH(QByteArray, payload);
        // One live record is registered, so a null result comes from the payload and not from an
        // empty registry.
        int record = 0;
        TabDragRegistry::registerDragRecord(&record);
        QCOMPARE(TabDragRegistry::decodeRecord(payload), nullptr);
        TabDragRegistry::unregisterDragRecord(&record);
    }

    void onlyRegisteredTitleBarsAreSources()
    {
        QObject bar;
        QObject stranger;
        TabDragRegistry::registerTitleBar(&bar);
        QVERIFY(TabDragRegistry::isLiveTitleBar(&bar));
        QVERIFY(!TabDragRegistry::isLiveTitleBar(&stranger));
        QVERIFY(!TabDragRegistry::isLiveTitleBar(nullptr));
        TabDragRegistry::unregisterTitleBar(&bar);
        QVERIFY(!TabDragRegistry::isLiveTitleBar(&bar));
    }
};

QTEST_APPLESS_MAIN(tst_TabDragRegistry)
#include "tst_tabdragregistry.moc"
