/*
 * Runs the two-button picture source question inside a real dialog frame and checks how it ends
 * and what it leaves behind. A data table names the button to press, a timer presses it once the
 * frame's modal loop runs, and both the result of exec() and the content's choice are compared. A
 * second test checks names, captions and layout without a frame. The captions come from the
 * language table loaded in initTestCase().
 */
#include "ai/faces/addoptiondialog.h"
#include "core/languagetable.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/dialog_titlebar.h"

#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The picture source question as its callers run it: hosted in a counted
// dialog frame, ended by either button at once, and read through choice.
class tst_AddOptionDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void choice_data();
    void choice();
    void buttonsAreNamedAndCentred();
};

void tst_AddOptionDialog::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(791).isEmpty());
}

void tst_AddOptionDialog::choice_data()
{
    QTest::addColumn<QString>("pressed"); // object name of the button pressed
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("choice");
    QTest::newRow("local image") << "m_pBtnLocal" << 1 << 0;
    QTest::newRow("captured image") << "m_pBtnCaptrue" << 1 << 1;
    QTest::newRow("closed from the title bar") << "toolbutton" << -1 << -1;
}

void tst_AddOptionDialog::choice()
{
    QFETCH(QString, pressed);
    QFETCH(int, result);
    QFETCH(int, choice);

    auto *content = new AddOptionDialog;
    QCOMPARE(content->choice, -1);
    Dialog_Base frame(content, LanguageTable::text(628), nullptr, true, 0);
    bool clicked = false;
    // Queued before exec(), which blocks, and run by its event loop. If the name matches no button
    // the frame is closed, so the run fails at clicked instead of hanging.
    QTimer::singleShot(0, &frame, [&] {
        auto *button = frame.findChild<QAbstractButton *>(pressed);
        if (button != nullptr) {
            clicked = true;
            button->click();
        } else {
            frame.closeDialog();
        }
    });
    const int returned = frame.exec();
    QVERIFY(clicked);
    QCOMPARE(returned, result);
    QCOMPARE(content->choice, choice);
}

void tst_AddOptionDialog::buttonsAreNamedAndCentred()
{
    AddOptionDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("AddOptionDialog"));
    QCOMPARE(dialog.localButton()->text(), LanguageTable::text(791));
    QCOMPARE(dialog.captureButton()->text(), LanguageTable::text(792));
    dialog.resize(250, 117);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (QPushButton *button : {dialog.localButton(), dialog.captureButton()}) {
        const QRect box = button->geometry();
        // One pixel of slack for QRect's integer centre: a 150 wide button at x = 50 in 250 pixels
        // has its centre at (50 + 199) / 2 = 124, not 125.
        QVERIFY2(qAbs(box.center().x() - dialog.width() / 2) <= 1, qPrintable(button->objectName()));
        QVERIFY(box.height() >= 30);
    }
    QVERIFY(dialog.localButton()->width() >= 150);
    QVERIFY(dialog.localButton()->geometry().bottom() < dialog.captureButton()->geometry().top());
}

QTEST_MAIN(tst_AddOptionDialog)
#include "tst_addoptiondialog.moc"
