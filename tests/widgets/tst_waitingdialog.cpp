#include "widgets/waitingdialog.h"

#include <QMovie>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class tst_WaitingDialog : public QObject
{
    Q_OBJECT

private slots:
    void escapeDoesNotEndTheWait();
    void stopAndStart();
    void closeButtonByMode_data();
    void closeButtonByMode();
};

void tst_WaitingDialog::escapeDoesNotEndTheWait()
{
    QPointer<WaitingDialog> dialog = new WaitingDialog(nullptr, 1);
    bool stillOpenAfterEscape = false;
    QTimer::singleShot(0, dialog, [&] {
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCoreApplication::processEvents();
        stillOpenAfterEscape = dialog && dialog->isVisible();
        // The opener ends the wait: stop and delete.
        dialog->setParent(nullptr);
        dialog->stop();
        delete dialog;
    });
    dialog->exec();
    QVERIFY(stillOpenAfterEscape);
    QVERIFY(dialog.isNull());
}

void tst_WaitingDialog::stopAndStart()
{
    WaitingDialog dialog(nullptr, 1);
    QVERIFY(dialog.movie()->isValid());
    QCOMPARE(dialog.movie()->state(), QMovie::Running);
    QVERIFY(!dialog.isStopped());

    dialog.stop();
    QCOMPARE(dialog.movie()->state(), QMovie::NotRunning);
    dialog.stop();
    QVERIFY(dialog.isStopped());

    dialog.start();
    QCOMPARE(dialog.movie()->state(), QMovie::Running);
    QVERIFY(!dialog.isStopped());
}

void tst_WaitingDialog::closeButtonByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("closable");
    QTest::newRow("mode 1 hides the close button") << 1 << false;
    QTest::newRow("mode 0 shows it") << 0 << true;
}

void tst_WaitingDialog::closeButtonByMode()
{
    QFETCH(int, mode);
    QFETCH(bool, closable);
    QPointer<WaitingDialog> dialog = new WaitingDialog(nullptr, mode);
    dialog->show();
    QToolButton *close = dialog->findChild<QToolButton *>(QStringLiteral("closeBtn"));
    QVERIFY(close);
    QCOMPARE(close->isVisible(), closable);
    QCOMPARE(dialog->size(), QSize(130, 89));
    QVERIFY(dialog->testAttribute(Qt::WA_TranslucentBackground));

    if (closable) {
        QSignalSpy gaveUp(dialog.data(), &WaitingDialog::canselProcessReq);
        close->click();
        QCOMPARE(gaveUp.count(), 1);
        QTRY_VERIFY(dialog.isNull());
    } else {
        delete dialog;
    }
}

QTEST_MAIN(tst_WaitingDialog)
#include "tst_waitingdialog.moc"
