#include "widgets/dialogs/waitingdialog.h"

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
    void roundedMaskOverGreyFill();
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

void tst_WaitingDialog::roundedMaskOverGreyFill()
{
    WaitingDialog dialog(nullptr, 1);
    const QRegion mask = dialog.mask();
    QCOMPARE(mask.boundingRect(), QRect(0, 0, 130, 89));
    // Rounded corners: the corner pixels lie outside, the middle and the edges' centres inside.
    for (const QPoint corner : {QPoint(0, 0), QPoint(129, 0), QPoint(0, 88), QPoint(129, 88)})
        QVERIFY(!mask.contains(corner));
    for (const QPoint inside : {QPoint(65, 44), QPoint(1, 44), QPoint(65, 1)})
        QVERIFY(mask.contains(inside));

    dialog.stop();
    QImage picture(dialog.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    dialog.render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    QCOMPARE(picture.pixelColor(120, 80), QColor(85, 85, 85, 204));
}

QTEST_MAIN(tst_WaitingDialog)
#include "tst_waitingdialog.moc"
