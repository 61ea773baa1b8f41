#include "widgets/dialogs/modalwait.h"
#include "widgets/dialogs/waitingdialog.h"

#include "support/testtimescale.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>
#include <QtTest>

// The busy wait of the face pages: one dialog per wait, a time-out that is not
// restarted, and a dialog that leaves its parent at once and goes once its
// loop has returned, however the wait ended.
class tst_ModalWait : public QObject
{
    Q_OBJECT

private slots:
    void secondStartKeepsDialogAndTimeout();
    void waitEnds_data();
    void waitEnds();
    void ownerGoneInsideTheLoop();
};

void tst_ModalWait::secondStartKeepsDialogAndTimeout()
{
    QWidget parent;
    ModalWait wait(TestTimeScale::ms(60000));
    int runs = 0;
    QPoint seenAt;
    wait.setRunner([&](WaitingDialog *dialog) {
        ++runs;
        seenAt = dialog->pos();
    });

    wait.start(&parent, [](WaitingDialog *dialog) { dialog->move(17, 23); });
    QPointer<WaitingDialog> first = wait.dialog();
    QVERIFY(first);
    QCOMPARE(first->parentWidget(), &parent);
    QCOMPARE(runs, 1);
    // The placer ran before the dialog was run.
    QCOMPARE(seenAt, QPoint(17, 23));
    QVERIFY(wait.isWaiting());
    QVERIFY(wait.timer()->isActive());
    QCOMPARE(wait.timer()->interval(), TestTimeScale::ms(60000));
    const int remaining = wait.timer()->remainingTime();

    // A shorter time-out asked for meanwhile is the next wait's, not this one's.
    wait.setTimeoutMs(1);
    wait.start(&parent);
    QCOMPARE(runs, 1);
    QCOMPARE(wait.dialog(), first.data());
    QCOMPARE(wait.timer()->interval(), TestTimeScale::ms(60000));
    QVERIFY(wait.timer()->remainingTime() <= remaining);
    QCOMPARE(parent.findChildren<WaitingDialog *>().size(), 1);

    wait.stop();
    QTRY_VERIFY(first.isNull());
    wait.start(&parent);
    QCOMPARE(runs, 2);
    QCOMPARE(wait.timer()->interval(), 1);
    QTRY_VERIFY(!wait.isWaiting());
}

void tst_ModalWait::waitEnds_data()
{
    QTest::addColumn<bool>("modal");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("timesOut");

    QTest::newRow("stop from inside the modal loop") << true << "stop" << false;
    QTest::newRow("time-out ends the modal loop") << true << "timeout" << true;
    QTest::newRow("stop from inside the runner") << false << "stop in runner" << false;
    QTest::newRow("stop after the runner returned") << false << "stop" << false;
    QTest::newRow("time-out after the runner returned") << false << "timeout" << true;
}

void tst_ModalWait::waitEnds()
{
    QFETCH(bool, modal);
    QFETCH(QString, how);
    QFETCH(bool, timesOut);

    QWidget parent;
    // Only the time-out rows can end by it.
    ModalWait wait(timesOut ? TestTimeScale::ms(30) : TestTimeScale::ms(10 * 60 * 1000));
    QSignalSpy timedOut(&wait, &ModalWait::timedOut);
    QPointer<WaitingDialog> dialog;
    bool shownInLoop = false;
    if (!modal) {
        wait.setRunner([&](WaitingDialog *running) {
            dialog = running;
            if (how == QLatin1String("stop in runner"))
                wait.stop();
        });
    } else if (how == QLatin1String("stop")) {
        QTimer::singleShot(0, &parent, [&] {
            dialog = wait.dialog();
            shownInLoop = dialog && dialog->isVisible() && QApplication::activeModalWidget() == dialog;
            wait.stop();
        });
    }

    wait.start(&parent);
    if (modal) {
        // start returned: the loop is over.
        QVERIFY(!wait.isWaiting());
        if (how == QLatin1String("stop"))
            QVERIFY(shownInLoop);
    } else if (how == QLatin1String("stop")) {
        QVERIFY(wait.isWaiting());
        wait.stop();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!wait.isWaiting(), TestTimeScale::ms(10000));
    QVERIFY(wait.dialog() == nullptr);
    QVERIFY(!wait.timer()->isActive());
    // Off the parent at once, so the parent never deletes it a second time.
    QVERIFY(parent.findChildren<WaitingDialog *>().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), TestTimeScale::ms(10000));
    QCOMPARE(timedOut.count(), timesOut ? 1 : 0);

    // A stop with nothing waiting, and the next wait opens a new dialog.
    wait.stop();
    QCOMPARE(timedOut.count(), timesOut ? 1 : 0);
    wait.setRunner([](WaitingDialog *) {});
    wait.start(&parent);
    QVERIFY(wait.isWaiting());
    wait.stop();
}

void tst_ModalWait::ownerGoneInsideTheLoop()
{
    // A reply handler may delete the page, and its wait with it, while the
    // dialog's loop runs: the loop returns and the dialog still goes.
    QPointer<QWidget> owner = new QWidget;
    auto *wait = new ModalWait(TestTimeScale::ms(10 * 60 * 1000), owner);
    QPointer<WaitingDialog> dialog;
    bool ranInLoop = false;
    QTimer::singleShot(0, [&] {
        dialog = wait->dialog();
        ranInLoop = dialog && QApplication::activeModalWidget() == dialog;
        delete owner.data();
    });
    wait->start(owner);
    QVERIFY(ranInLoop);
    QVERIFY(owner.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), TestTimeScale::ms(10000));
}

QTEST_MAIN(tst_ModalWait)
#include "tst_modalwait.moc"
