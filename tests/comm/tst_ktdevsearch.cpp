// The SDK LAN search object: what each vendor type starts, changes and stops,
// and which results reach the receiver (a live registered search's only).

#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdevsearch.h"

#include "eventcatcher.h"
#include "support/logcapture.h"

#include <QtTest>

class tst_KtDevSearch : public QObject
{
    Q_OBJECT
private slots:
    void recordIsKept();
    void vendorWithoutSearch_data();
    void vendorWithoutSearch();
    void networkChangeOnlyForTheMaker_data();
    void networkChangeOnlyForTheMaker();
    void resultsOnlyWhileRegistered();
    void resultsOfOneSearchAreBounded();
};

void tst_KtDevSearch::recordIsKept()
{
    EventCatcher receiver;
    int user = 0;
    const SearchStartRecord record{2, &receiver, &user, "{}"};
    ktDevSearch search(record);
    const searchBase &base = search;
    QCOMPARE(base.vendorType(), 2);
    QCOMPARE(base.receiver(), static_cast<QObject *>(&receiver));
    QCOMPARE(base.user(), static_cast<void *>(&user));
    QVERIFY(!search.parent());
}

void tst_KtDevSearch::vendorWithoutSearch_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("started");
    QTest::addColumn<int>("stopped");
    // Hikvision has no LAN search: started as nothing, and nothing comes.
    QTest::newRow("Hikvision") << 1 << 0 << -1;
    QTest::newRow("unknown vendor") << 7 << -1 << -1;
    QTest::newRow("negative vendor") << -1 << -1 << -1;
}

void tst_KtDevSearch::vendorWithoutSearch()
{
    QFETCH(int, vendor);
    QFETCH(int, started);
    QFETCH(int, stopped);
    EventCatcher receiver;
    SearchStartRecord record{vendor, &receiver, nullptr, "{\"oem type\":\"default\"}"};
    ktDevSearch *search = createDevSearch(&record);
    QVERIFY(search);
    QCOMPARE(search->search(record.requestJson), started);
    QCOMPARE(search->stopSearch(), stopped);
    QCoreApplication::processEvents();
    QVERIFY(receiver.events.isEmpty());
    destroyDevSearch(&search);
    QVERIFY(!search);
}

void tst_KtDevSearch::networkChangeOnlyForTheMaker_data()
{
    QTest::addColumn<int>("vendor");
    QTest::newRow("Hikvision") << 1;
    QTest::newRow("Dahua") << 2;
    QTest::newRow("ONVIF") << 3;
}

void tst_KtDevSearch::networkChangeOnlyForTheMaker()
{
    QFETCH(int, vendor);
    SearchStartRecord record{vendor, nullptr, nullptr, nullptr};
    ktDevSearch search(record);
    const QByteArray change = R"({"original ip":"192.0.2.20","change ip":"192.0.2.21","mac addr":"00:11:22:33:44:55"})";
    QCOMPARE(search.modifyDevice(change.constData()), -1);
    QCOMPARE(search.modifyDevice("not json"), -1);
}

void tst_KtDevSearch::resultsOnlyWhileRegistered()
{
    EventCatcher receiver;
    int user = 0;
    SearchStartRecord record{1, &receiver, &user, "{}"};
    ktDevSearch *search = createDevSearch(&record);
    void *token = search->callbackToken();

    ktDevSearch::searchResultCallback(R"({"ip":"192.0.2.30"})", token);
    ktDevSearch::searchResultCallback(R"({"ip":"192.0.2.31"})", nullptr);
    QTRY_COMPARE(receiver.events.size(), 1);
    QCOMPARE(receiver.events.first().type, 1001);
    QCOMPARE(receiver.events.first().user, static_cast<void *>(&user));
    QVERIFY(receiver.events.first().data.contains("192.0.2.30"));

    // Destroyed, and a new search made: the old token reaches nobody, even
    // should the new object have the old one's address.
    destroyDevSearch(&search);
    ktDevSearch *next = createDevSearch(&record);
    ktDevSearch::searchResultCallback(R"({"ip":"192.0.2.32"})", token);
    ktDevSearch::searchResultCallback(R"({"ip":"192.0.2.33"})", next->callbackToken());
    QTRY_COMPARE(receiver.events.size(), 2);
    QVERIFY(receiver.events.last().data.contains("192.0.2.33"));

    // Without a receiver nothing is posted.
    SearchStartRecord quiet{1, nullptr, &user, "{}"};
    ktDevSearch *silent = createDevSearch(&quiet);
    ktDevSearch::searchResultCallback(R"({"ip":"192.0.2.34"})", silent->callbackToken());
    QCoreApplication::processEvents();
    QCOMPARE(receiver.events.size(), 2);
    destroyDevSearch(&silent);
    destroyDevSearch(&next);
}

void tst_KtDevSearch::resultsOfOneSearchAreBounded()
{
    // A flood of answers queues no more than the limit for the receiver's
    // thread; the end still comes, and the cut is told once.
    LogCapture log;
    EventCatcher receiver;
    SearchStartRecord record{1, &receiver, nullptr, "{}"};
    ktDevSearch *search = createDevSearch(&record);
    const int beyond = 40;
    for (int i = 0; i < ktDevSearch::ResultLimit + beyond; ++i)
        ktDevSearch::searchResultCallback(R"({"ip":"192.0.2.30"})", search->callbackToken());
    ktDevSearch::searchResultCallback(nullptr, search->callbackToken());
    QTRY_COMPARE(receiver.events.size(), ktDevSearch::ResultLimit + 1);
    QVERIFY(receiver.events.last().data.isNull());
    QCOMPARE(search->resultsDropped(), beyond);
    int cutLines = 0;
    for (const QString &line : log.lines())
        cutLines += line.contains(QStringLiteral("results beyond")) ? 1 : 0;
    QCOMPARE(cutLines, 1);
    destroyDevSearch(&search);
}

QTEST_GUILESS_MAIN(tst_KtDevSearch)
#include "tst_ktdevsearch.moc"
