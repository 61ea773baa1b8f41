// The disk worker thread: jobs and the periodic work run on its own thread, a
// stop ends it, and a thread that does not end within the wait limit is left
// running rather than destroyed.
#include <QtTest>

#include "localrecord/recording/ktlocalrecordoperator.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "services/ktdiskworkthreadwrap.h"
#include "support/logcapture.h"

#include <QAtomicInt>
#include <QPointer>
#include <QSemaphore>

class tst_KtDiskWorkThreadWrap : public QObject
{
    Q_OBJECT
private slots:
    void periodicWork_data();
    void periodicWork();
    void jobsRunOnTheWorkerThreadInOrder();
    void jobsPostedBeforeTheStartRunOnceItRuns();
    void stopEndsTheThreadAndItCanStartAgain();
    void stopWithoutTimerStillFinishes();
    void exitWaitIsBounded();
    void recorderStopAllReportsAndStops();
};

void tst_KtDiskWorkThreadWrap::periodicWork_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("runAtStart");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<int>("minimumRuns");
    QTest::addColumn<int>("maximumRuns");
    QTest::newRow("interval 0: no timer, runAtStart ignored") << 0 << true << 300 << 0 << 0;
    QTest::newRow("negative interval: no timer") << -5 << true << 300 << 0 << 0;
    QTest::newRow("run at start: once before the first interval") << 5000 << true << 300 << 1 << 1;
    QTest::newRow("no run at start: nothing before the interval") << 5000 << false << 300 << 0 << 0;
    QTest::newRow("short interval: runs again and again") << 20 << false << 400 << 3 << 1000;
}

void tst_KtDiskWorkThreadWrap::periodicWork()
{
    QFETCH(int, interval);
    QFETCH(bool, runAtStart);
    QFETCH(int, waitMs);
    QFETCH(int, minimumRuns);
    QFETCH(int, maximumRuns);
    QAtomicInt runs;
    ktDiskWorkThreadWrap wrap;
    wrap.startThread(interval, [&runs] { runs.fetchAndAddOrdered(1); }, runAtStart);
    QVERIFY(wrap.isRunning());
    QTest::qWait(waitMs);
    const int seen = runs.loadAcquire();
    QVERIFY2(seen >= minimumRuns && seen <= maximumRuns, qPrintable(QString::number(seen)));
    emit wrap.stopWorkSig();
    QTRY_VERIFY(!wrap.isRunning());
}

void tst_KtDiskWorkThreadWrap::jobsRunOnTheWorkerThreadInOrder()
{
    ktDiskWorkThreadWrap wrap;
    wrap.startThread(0, threadCallback(), false);
    QStringList order;
    QMutex mutex;
    QThread *worker = nullptr;
    for (int i = 0; i < 5; ++i) {
        wrap.postWork([&, i] {
            QMutexLocker locker(&mutex);
            worker = QThread::currentThread();
            order << QString::number(i);
        });
    }
    // An empty job runs nothing and does not fail.
    wrap.postWork(threadCallback());
    QTRY_COMPARE(order.size(), 5);
    QCOMPARE(order.join(QLatin1Char(',')), QStringLiteral("0,1,2,3,4"));
    QVERIFY(worker != QThread::currentThread());
    emit wrap.stopWorkSig();
    QTRY_VERIFY(!wrap.isRunning());
}

void tst_KtDiskWorkThreadWrap::jobsPostedBeforeTheStartRunOnceItRuns()
{
    ktDiskWorkThreadWrap wrap;
    QAtomicInt ran;
    wrap.postWork([&ran] { ran.storeRelease(1); });
    QTest::qWait(100);
    QCOMPARE(ran.loadAcquire(), 0);
    wrap.startThread(0, threadCallback(), false);
    QTRY_COMPARE(ran.loadAcquire(), 1);
    emit wrap.stopWorkSig();
    QTRY_VERIFY(!wrap.isRunning());
}

void tst_KtDiskWorkThreadWrap::stopEndsTheThreadAndItCanStartAgain()
{
    ktDiskWorkThreadWrap wrap;
    QSignalSpy exited(&wrap, &ktDiskWorkThreadWrap::threadExited);
    QAtomicInt runs;
    wrap.startThread(30, [&runs] { runs.fetchAndAddOrdered(1); }, true);
    QTRY_VERIFY(runs.loadAcquire() >= 2);
    emit wrap.stopWorkSig();
    QTRY_VERIFY(!wrap.isRunning());
    QCOMPARE(exited.count(), 1);
    // The periodic work is dropped with the stop.
    const int afterStop = runs.loadAcquire();
    QTest::qWait(100);
    QCOMPARE(runs.loadAcquire(), afterStop);

    // A stopped wrapper starts again, with a fresh timer.
    QAtomicInt again;
    wrap.startThread(30, [&again] { again.fetchAndAddOrdered(1); }, true);
    QTRY_VERIFY(again.loadAcquire() >= 2);
    emit wrap.stopWorkSig();
    QTRY_VERIFY(!wrap.isRunning());
}

void tst_KtDiskWorkThreadWrap::stopWithoutTimerStillFinishes()
{
    ktDiskWorkThreadWrap wrap;
    QSignalSpy exited(&wrap, &ktDiskWorkThreadWrap::threadExited);
    wrap.startThread(0, [] {}, false);
    emit wrap.stopWorkSig();
    QTRY_COMPARE(exited.count(), 1);
    QVERIFY(!wrap.isRunning());
}

// A job that never returns keeps the thread: exitThread gives up after the
// limit with a logged line, and the wrapper going away leaves the thread alone.
void tst_KtDiskWorkThreadWrap::exitWaitIsBounded()
{
    QSemaphore release;
    QSemaphore entered;
    auto *wrap = new ktDiskWorkThreadWrap;
    wrap->setExitWaitMs(200);
    wrap->startThread(0, threadCallback(), false);
    wrap->postWork([&] {
        entered.release();
        release.acquire();
    });
    QVERIFY(entered.tryAcquire(1, 5000));
    QPointer<QThread> thread = wrap->findChild<QThread *>();
    QVERIFY(thread);
    {
        LogCapture log;
        QElapsedTimer timer;
        timer.start();
        wrap->exitThread();
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(wrap->isRunning());
        QVERIFY(log.lines().join(QLatin1Char('\n')).contains(QLatin1String("still running")));
        delete wrap;
        QVERIFY(log.lines().join(QLatin1Char('\n')).contains(QLatin1String("at destruction")));
    }
    // The job ends later; the thread then ends on its own and is deleted.
    QVERIFY(thread);
    release.release();
    QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), 10000);
}

void tst_KtDiskWorkThreadWrap::recorderStopAllReportsAndStops()
{
    KTLocalRecordOperator *recorder = KTLocalRecordOperator::instance();
    recorder->startWorker(recorder);
    QVERIFY(recorder->worker()->isRunning());
    QSignalSpy stopped(LocalRecOperatModel::instance(), &LocalRecOperatModel::recThreadStop);
    QSignalSpy stopComplete(LocalRecOperatModel::instance(), &LocalRecOperatModel::StopRecordComplete);

    recorder->postRecordCommand(LocalRecOperatModel::instance(), 0);
    QTRY_COMPARE(stopComplete.count(), 1);
    QVERIFY(recorder->worker()->isRunning());

    recorder->postRecordCommand(LocalRecOperatModel::instance(), 1);
    QTRY_COMPARE(stopped.count(), 1);
    QTRY_VERIFY(!recorder->worker()->isRunning());
}

QTEST_GUILESS_MAIN(tst_KtDiskWorkThreadWrap)
#include "tst_ktdiskworkthreadwrap.moc"
