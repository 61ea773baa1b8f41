// Many logins started and stopped from several threads: no status or alarm
// callback may run once KTNetConnectionStop has returned.
#include "ktnetstress.h"

#include "support/devsimprocess.h"

#include <QJsonArray>
#include <QtTest>

class tst_KtNetStress : public QObject
{
    Q_OBJECT
private slots:
    void noCallbackAfterStop_data();
    void noCallbackAfterStop();
};

void tst_KtNetStress::noCallbackAfterStop_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("cycles");
    QTest::newRow("one thread, many cycles") << 1 << 60;
    QTest::newRow("eight threads at once") << 8 << 15;
}

void tst_KtNetStress::noCallbackAfterStop()
{
    QFETCH(int, threads);
    QFETCH(int, cycles);
    DevsimProcess devsim;
    const QJsonObject recorder{{"id", "nvr"},
                              {"class", "nvr"},
                              {"channels", 8},
                              {"max_connections", 64},
                              {"users", QJsonArray{DevsimProcess::user("admin", "Stress2024!")}}};
    QVERIFY2(devsim.start(QJsonObject{{"devices", QJsonArray{recorder}}}), qPrintable(devsim.errorText()));
    KTNetInit();

    const ktnetstress::Outcome outcome =
        ktnetstress::runStartStopCycles(devsim.devicePort("nvr"), "admin", "Stress2024!", threads, cycles);
    QCOMPARE(outcome.refusedStarts, 0);
    QCOMPARE(outcome.cycles, threads * cycles);
    QCOMPARE(outcome.lateCalls, 0);
    // A third of the cycles wait for their login, so logins did happen.
    QVERIFY(outcome.logins >= outcome.cycles / 3);
    // and device messages were delivered to them, until their stop.
    QVERIFY(outcome.messages > 0);
    // Every stop also ended the device's side of the login.
    QTRY_COMPARE_WITH_TIMEOUT(devsim.control({{"cmd", "sessions"}, {"device", "nvr"}}).value("logins").toInt(), 0,
                              10000);
    KTNetRelease();
}

QTEST_GUILESS_MAIN(tst_KtNetStress)
#include "tst_ktnetstress.moc"
