// The gate that lets the live page's PTZ queue call a Hikvision or Dahua
// connection off the GUI thread while the GUI thread may destroy it.

#include "sdk/adapter_call_gate.h"

#include <QtTest>

#include <atomic>
#include <future>
#include <thread>

class tst_AdapterCallGate : public QObject
{
    Q_OBJECT

private slots:
    void callsRunOnlyWhileTheConnectionIsEntered();
    void leavingWaitsForTheRunningCall();
};

void tst_AdapterCallGate::callsRunOnlyWhileTheConnectionIsEntered()
{
    int connection = 0;
    int calls = 0;
    const auto call = [&calls] { return ++calls; };
    QCOMPARE(adaptergate::run(&connection, call), -4);
    adaptergate::enter(&connection);
    QCOMPARE(adaptergate::run(&connection, call), 1);
    adaptergate::leave(&connection);
    QCOMPARE(adaptergate::run(&connection, call), -4);
    QCOMPARE(calls, 1);
    // Leaving twice, or a connection never entered, changes nothing.
    adaptergate::leave(&connection);
    adaptergate::leave(nullptr);
    QCOMPARE(adaptergate::run(nullptr, call), -4);
}

void tst_AdapterCallGate::leavingWaitsForTheRunningCall()
{
    int connection = 0;
    adaptergate::enter(&connection);
    std::promise<void> running;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> finished{false};
    std::thread caller([&] {
        adaptergate::run(&connection, [&] {
            running.set_value();
            released.wait();
            finished = true;
            return 0;
        });
    });
    running.get_future().wait();
    std::atomic<bool> left{false};
    std::atomic<bool> finishedWhenLeft{false};
    std::thread leaver([&] {
        adaptergate::leave(&connection);
        finishedWhenLeft = finished.load();
        left = true;
    });
    // The leave cannot end while the call runs (the leaver has a moment to
    // reach it); once it ended, the call had.
    QVERIFY(!QTest::qWaitFor([&] { return left.load(); }, 100));
    release.set_value();
    QTRY_VERIFY(left.load());
    QVERIFY(finishedWhenLeft.load());
    caller.join();
    leaver.join();
    QCOMPARE(adaptergate::run(&connection, [] { return 0; }), -4);
}

QTEST_GUILESS_MAIN(tst_AdapterCallGate)
#include "tst_adaptercallgate.moc"
