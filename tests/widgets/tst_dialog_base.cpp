/*
 * Tests the dialog frame that wraps a content widget: how the content's end becomes the return
 * code of exec(), and how title bar, size menu, dragging and maximising act on the frame and its
 * content. EndingContent stands in for a real content and emits the signals the frame listens to.
 * Since exec() blocks, the tests queue their gesture with a zero timer first, and it runs once the
 * dialog's event loop has started. For most contents 0 means confirmed, 1 accepted and -1
 * cancelled, while a wrapped file dialog keeps Qt's own codes.
 */
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/dialog_titlebar.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// A content that ends its dialog the way the test tells it to.
class EndingContent : public Widget_DialogBase
{
public:
    EndingContent()
    {
        // The tests count on this size: with the 30 pixel title bar the frame becomes 200 x 130.
        setFixedSize(200, 100);
    }
    // Ends the dialog with the given code. The result object stays the caller's and has to outlive
    // the dialog's use of it.
    void end(int code, QObject *result) { emit doneRequest(code, result); }
    void enableClose(bool enable) { emit setCloseBtnEnable(enable); }
    void closeDone(bool enable) { emit doneClose(enable); }
};

// Finds the button by its object name and gives null when the title bar has no such child.
QToolButton *closeButtonOf(Dialog_Base &dialog)
{
    return dialog.titleBar()->findChild<QToolButton *>(QStringLiteral("toolbutton"));
}

// Matches the whole caption, so it finds "1CIF" or "4CIF" just as written, and gives null when no
// action has that text. The tests call showSizeMenu(true) on the title bar before they use it.
QAction *sizeActionOf(Dialog_Base &dialog, const char *text)
{
    const QList<QAction *> actions = dialog.titleBar()->findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->text() == QLatin1String(text))
            return action;
    }
    return nullptr;
}

} // namespace

class tst_DialogBase : public QObject
{
    Q_OBJECT

private slots:
    void contentResult_data();
    void contentResult();
    void closeGestures_data();
    void closeGestures();
    void openDialogCount_data();
    void openDialogCount();
    void frameSize();
    void changeDialogSize_data();
    void changeDialogSize();
    void confirmBox_data();
    void confirmBox();
    void confirmBoxKeepsItsSize();
    void titleBarDrag_data();
    void titleBarDrag();
    void maximiseThenRestore();
    void sizeMenuChoosesVideoSize_data();
    void sizeMenuChoosesVideoSize();
    void contentSwitchesCloseButton();
    void fileDialogContent_data();
    void fileDialogContent();
    void runContent_data();
    void runContent();
};

void tst_DialogBase::contentResult_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("withObject");
    QTest::addColumn<bool>("objectKept");

    // Code 1 is the one that hands its object on; with 0 or -1 an object that was sent is dropped
    // and resultObject stays null.
    QTest::newRow("accepted with a result object") << 1 << true << true;
    QTest::newRow("accepted without a result object") << 1 << false << false;
    QTest::newRow("confirmed keeps no result object") << 0 << true << false;
    QTest::newRow("cancelled keeps no result object") << -1 << true << false;
}

void tst_DialogBase::contentResult()
{
    QFETCH(int, code);
    QFETCH(bool, withObject);
    QFETCH(bool, objectKept);

    // Declared before the dialog and so destroyed after it: resultObject never points to a dead
    // object here.
    QObject result;
    auto *content = new EndingContent;
    Dialog_Base dialog(content, QStringLiteral("title"), nullptr, true, 0);
    QSignalSpy closing(&dialog, &Dialog_Base::sendCloseReq);
    // The content is the timer's context, so the call is dropped if the content is gone by then.
    QTimer::singleShot(0, content, [&] { content->end(code, withObject ? &result : nullptr); });

    QCOMPARE(dialog.exec(), code);
    QCOMPARE(closing.count(), 1);
    QCOMPARE(dialog.resultObject, objectKept ? &result : nullptr);
}

void tst_DialogBase::closeGestures_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("title bar close button") << "closeButton";
    QTest::newRow("escape key") << "escape";
    QTest::newRow("window close request") << "close";
    QTest::newRow("closeDialog without code") << "closeDialog";
}

void tst_DialogBase::closeGestures()
{
    // Every way of closing reads as cancel: 0 would be "yes" to a confirm box.
    QFETCH(QString, gesture);
    auto *content = new EndingContent;
    Dialog_Base dialog(content, QString(), nullptr, true, 0);
    QSignalSpy closing(&dialog, &Dialog_Base::sendCloseReq);

    QTimer::singleShot(0, &dialog, [&] {
        if (gesture == QLatin1String("closeButton"))
            dialog.titleBar()->findChild<QToolButton *>(QStringLiteral("toolbutton"))->click();
        else if (gesture == QLatin1String("escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else if (gesture == QLatin1String("close"))
            dialog.close();
        else
            dialog.closeDialog();
    });

    // A plain QDialog ends Escape and close() with Rejected, which is 0. The frame has to give -1
    // instead.
    QCOMPARE(dialog.exec(), -1);
    // One gesture gives one close request, even where closing passes through more than one
    // handler.
    QCOMPARE(closing.count(), 1);
}

void tst_DialogBase::openDialogCount_data()
{
    QTest::addColumn<bool>("counted");
    QTest::newRow("counted dialog") << true;
    QTest::newRow("modeless dialog not counted") << false;
}

void tst_DialogBase::openDialogCount()
{
    QFETCH(bool, counted);
    // The counter is shared by all dialogs, so the test compares with its value at the start and
    // not with zero.
    const int before = Dialog_Base::openDialogCount;
    {
        // The dialog is never shown: it counts from its construction, and the end of this block,
        // which destroys it, takes it off again.
        Dialog_Base dialog(new EndingContent, QString(), nullptr, counted, 0);
        QCOMPARE(Dialog_Base::openDialogCount, before + (counted ? 1 : 0));
    }
    QCOMPARE(Dialog_Base::openDialogCount, before);
}

void tst_DialogBase::frameSize()
{
    auto *content = new EndingContent;
    Dialog_Base dialog(content, QStringLiteral("Settings"), nullptr, true, 0);
    dialog.show();
    QCOMPARE(dialog.titleBar()->height(), 30);
    QCOMPARE(dialog.size(), QSize(200, 130));
    QCOMPARE(dialog.titleBar()->title(), QStringLiteral("Settings"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // A later setTitle() changes the title bar alone; the window title keeps what the constructor
    // was given.
    dialog.setTitle(QStringLiteral("Other"));
    QCOMPARE(dialog.titleBar()->title(), QStringLiteral("Other"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
}

void tst_DialogBase::changeDialogSize_data()
{
    QTest::addColumn<QSize>("start");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("1CIF") << QSize(704, 576) << 0 << QSize(352, 288);
    QTest::newRow("4CIF") << QSize(352, 288) << 1 << QSize(704, 576);
    // The width alone decides: a content already 352 wide keeps its height of 100 and does not
    // grow to 288.
    QTest::newRow("already that wide") << QSize(352, 100) << 0 << QSize(352, 100);
    QTest::newRow("unknown mode") << QSize(200, 100) << 2 << QSize(200, 100);
}

void tst_DialogBase::changeDialogSize()
{
    QFETCH(QSize, start);
    QFETCH(int, mode);
    QFETCH(QSize, expected);

    auto *content = new EndingContent;
    content->setFixedSize(start);
    Dialog_Base dialog(content, QString(), nullptr, false, 0);
    // Attached before show(), so a size signal sent while the dialog first appears is recorded
    // too.
    QSignalSpy resized(&dialog, &Dialog_Base::sendSizechangeSig);
    dialog.show();
    dialog.OnChangeDialogSize(mode);
    // Lets pending layout and resize events run before the sizes are read.
    QCoreApplication::processEvents();
    QCOMPARE(content->size(), expected);
    QCOMPARE(dialog.size(), QSize(expected.width(), expected.height() + 30));
    // Expected in each row, also where the mode changes nothing. The last signal carries the
    // width, which content and frame share; the frame is just 30 pixels taller.
    QVERIFY(!resized.isEmpty());
    QCOMPARE(resized.last().at(0).toInt(), expected.width());
}

void tst_DialogBase::confirmBox_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("code");
    QTest::newRow("yes button") << "yes" << 0;
    QTest::newRow("return key on the content") << "return" << 0;
    QTest::newRow("cancel button") << "cancel" << -1;
    QTest::newRow("title bar close") << "close" << -1;
}

void tst_DialogBase::confirmBox()
{
    QFETCH(QString, gesture);
    QFETCH(int, code);

    auto *box = new Widget_ConfirmBox(QStringLiteral("Delete the device?"), nullptr, false, QString());
    Dialog_Base dialog(box, QString(), nullptr, true, 0);
    QTimer::singleShot(0, &dialog, [&] {
        // Both buttons have the same object name, so they are told apart by their order among the
        // box's children: 0 is yes, 1 is cancel. Creating them in another order would swap the two
        // cases.
        const QList<QPushButton *> buttons = box->findChildren<QPushButton *>(QStringLiteral("tablebtn"));
        if (gesture == QLatin1String("yes"))
            buttons.at(0)->click();
        else if (gesture == QLatin1String("cancel"))
            buttons.at(1)->click();
        else if (gesture == QLatin1String("return"))
            QTest::keyClick(box, Qt::Key_Return);
        else
            dialog.titleBar()->findChild<QToolButton *>(QStringLiteral("toolbutton"))->click();
    });
    QCOMPARE(dialog.exec(), code);
}

void tst_DialogBase::confirmBoxKeepsItsSize()
{
    // A text of 500 characters without a space, which cannot wrap at a word, must not widen the
    // box.
    Widget_ConfirmBox box(QString(500, QLatin1Char('x')), nullptr, false, QString());
    box.show();
    QCOMPARE(box.size(), QSize(330, 120));
    // The check box exists even when it was not asked for; it is just hidden.
    QVERIFY(!box.checkBox()->isVisible());

    Widget_ConfirmBox withCheck(QStringLiteral("Reboot?"), nullptr, true, QStringLiteral("Do not ask again"));
    // Shown first, because a child of a hidden window never counts as visible.
    withCheck.show();
    QVERIFY(withCheck.checkBox()->isVisible());
    QCOMPARE(withCheck.checkBox()->text(), QStringLiteral("Do not ask again"));
}

void tst_DialogBase::titleBarDrag_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("moved");
    QTest::newRow("left drag moves by the pointer's offset") << int(Qt::LeftButton) << QPoint(30, 12);
    QTest::newRow("right press starts no drag") << int(Qt::RightButton) << QPoint(0, 0);
}

void tst_DialogBase::titleBarDrag()
{
    QFETCH(int, button);
    QFETCH(QPoint, moved);

    Dialog_Base dialog(new EndingContent, QStringLiteral("Drag me"), nullptr, false, 0);
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Read after the window is exposed, since the window system may place it elsewhere than move()
    // asked.
    const QPoint start = dialog.pos();

    // Through the window, as the platform delivers a real pointer drag.
    QWindow *window = dialog.windowHandle();
    const QPoint grip(40, 10);
    // Kept in screen coordinates because the dialog moves during the drag. With the dialog at
    // (100, 100) the grip is at (140, 110) and the pointer goes to (170, 122), which is (70, 22)
    // in the window. Once the dialog has followed to (130, 112), the same pointer is at (40, 10)
    // again, and the release is sent there.
    const QPoint pointer = window->mapToGlobal(grip + QPoint(30, 12));
    QTest::mousePress(window, Qt::MouseButton(button), Qt::NoModifier, grip);
    QTest::mouseMove(window, window->mapFromGlobal(pointer));
    // The pointer stays where it is while the dialog moves under it.
    QTest::mouseRelease(window, Qt::MouseButton(button), Qt::NoModifier, window->mapFromGlobal(pointer));
    QCOMPARE(dialog.pos() - start, moved);
}

void tst_DialogBase::maximiseThenRestore()
{
    auto *content = new EndingContent;
    Dialog_Base dialog(content, QStringLiteral("Video"), nullptr, false, 0);
    dialog.enableMaximize(true);
    dialog.titleBar()->showSizeMenu(true);
    dialog.move(20, 20);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QAction *cif1 = sizeActionOf(dialog, "1CIF");
    QAction *cif4 = sizeActionOf(dialog, "4CIF");
    QVERIFY(cif1 && cif4);
    // 1CIF starts as the current entry although the content is 200 x 100. The current entry is
    // disabled, so it cannot be chosen twice.
    QVERIFY(cif1->isChecked() && !cif1->isEnabled());
    cif4->trigger();
    QCOMPARE(content->size(), QSize(704, 576));
    QVERIFY(cif4->isChecked() && !cif4->isEnabled());

    // Taken after the change to 4CIF, so restoring has to bring back 704 x 606 and not the size
    // the dialog was opened with.
    const QRect saved = dialog.geometry();
    auto *maxButton = dialog.titleBar()->findChild<SSToolButton *>(QStringLiteral("dialog_maxbutton"));
    QVERIFY(maxButton && maxButton->isVisible());
    QVERIFY(maxButton->stateImage().endsWith(QLatin1String("home/Header/max.svg")));

    QTest::mouseClick(maxButton, Qt::LeftButton);
    const QRect available = dialog.screen()->availableGeometry();
    QCOMPARE(dialog.geometry(), available);
    // The content grows with the frame despite its fixed size, and fills what the 30 pixel title
    // bar leaves.
    QCOMPARE(content->size(), QSize(available.width(), available.height() - 30));
    // A maximised dialog has neither video size, so both entries are unchecked and can be chosen.
    QVERIFY(!cif1->isChecked() && cif1->isEnabled());
    QVERIFY(!cif4->isChecked() && cif4->isEnabled());
    QVERIFY(maxButton->stateImage().endsWith(QLatin1String("home/Header/restore.svg")));

    QTest::mouseClick(maxButton, Qt::LeftButton);
    QCOMPARE(dialog.geometry(), saved);
    QCOMPARE(content->size(), QSize(704, 576));
    // Restoring brings back the menu's mark along with the geometry.
    QVERIFY(cif4->isChecked() && !cif4->isEnabled());
    QVERIFY(!cif1->isChecked() && cif1->isEnabled());
    QVERIFY(maxButton->stateImage().endsWith(QLatin1String("home/Header/max.svg")));
}

void tst_DialogBase::sizeMenuChoosesVideoSize_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QSize>("content");
    QTest::newRow("4CIF is 704 x 576") << "4CIF" << QSize(704, 576);
    QTest::newRow("1CIF is 352 x 288") << "1CIF" << QSize(352, 288);
}

void tst_DialogBase::sizeMenuChoosesVideoSize()
{
    QFETCH(QString, choice);
    QFETCH(QSize, content);

    auto *video = new EndingContent;
    Dialog_Base dialog(video, QString(), nullptr, false, 0);
    dialog.titleBar()->showSizeMenu(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (choice == QLatin1String("1CIF")) {
        // 1CIF is checked and disabled at first: go to 4CIF and back.
        sizeActionOf(dialog, "4CIF")->trigger();
    }

    auto *menuButton = dialog.titleBar()->findChild<QToolButton *>(QStringLiteral("dialog_sizemenu"));
    QVERIFY(menuButton && menuButton->isVisible());
    QTest::mouseClick(menuButton, Qt::LeftButton);
    auto *menu = dialog.titleBar()->findChild<QMenu *>();
    // The click above has to return while the menu is still open; a menu that ran its own event
    // loop would hold the test there.
    QTRY_VERIFY(menu->isVisible());
    QAction *action = sizeActionOf(dialog, qPrintable(choice));
    // Clicks the entry where the menu draws it, and so covers the way from the pointer to the
    // action, which trigger() would skip.
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());

    QCOMPARE(video->size(), content);
    QCOMPARE(dialog.size(), QSize(content.width(), content.height() + 30));
    QVERIFY(action->isChecked() && !action->isEnabled());
}

void tst_DialogBase::contentSwitchesCloseButton()
{
    auto *content = new EndingContent;
    Dialog_Base dialog(content, QString(), nullptr, false, 0);
    QToolButton *close = closeButtonOf(dialog);
    QVERIFY(close->isEnabled());
    // The content has two signals for the close button, and both set it to the value they carry.
    content->enableClose(false);
    QVERIFY(!close->isEnabled());
    content->closeDone(true);
    QVERIFY(close->isEnabled());
    content->closeDone(false);
    QVERIFY(!close->isEnabled());
}

void tst_DialogBase::fileDialogContent_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("code");
    QTest::newRow("accepted file dialog ends the frame with 1") << true << 1;
    // These are QDialog's own codes, so 0 means rejected here, while it means yes from a confirm
    // box.
    QTest::newRow("rejected file dialog ends the frame with 0") << false << 0;
}

void tst_DialogBase::fileDialogContent()
{
    QFETCH(bool, accepted);
    QFETCH(int, code);

    auto *files = new QFileDialog(nullptr, QString(), QDir::tempPath());
    // A native file dialog is a window of the platform and could not be placed inside the frame or
    // sized by it.
    files->setOption(QFileDialog::DontUseNativeDialog, true);
    Dialog_Base dialog(files, QStringLiteral("Export"), nullptr, true, 0);
    QSignalSpy closing(&dialog, &Dialog_Base::sendCloseReq);
    // The frame fixes this size in its constructor, before anything is shown.
    QCOMPARE(files->size(), QSize(590, 365));
    QCOMPARE(files->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(dialog.size(), QSize(590, 365 + 30));

    QTimer::singleShot(0, files, [&] {
        // QFileDialog::accept() looks at the chosen file first and may stay open without one.
        // done() ends the dialog directly; it is protected in QFileDialog and so is called through
        // QDialog.
        if (accepted)
            static_cast<QDialog *>(files)->done(QDialog::Accepted);
        else
            files->reject();
    });
    QCOMPARE(dialog.exec(), code);
    QCOMPARE(closing.count(), 1);
}

void tst_DialogBase::runContent_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("readsContent");

    QTest::newRow("the frame runs the content") << "frame" << 1 << true;
    QTest::newRow("a runner answers in place of the frame") << "runner" << 0 << true;
    QTest::newRow("a runner that deleted the content") << "runner deletes" << -1 << false;
}

void tst_DialogBase::runContent()
{
    QFETCH(QString, answer);
    QFETCH(int, result);
    QFETCH(bool, readsContent);

    // A guarded pointer, so the test can see when the content is deleted, whoever deletes it.
    QPointer<EndingContent> content = new EndingContent;
    content->setObjectName(QStringLiteral("asked"));
    const int countBefore = Dialog_Base::openDialogCount;
    // Left empty in the "frame" case, which makes runDialogContent() open a real frame.
    DialogRunner runner;
    if (answer != QLatin1String("frame")) {
        runner = [&](QWidget *asked, const QString &title) {
            // 99 is no row's result, so a wrong widget or title fails the comparison of the
            // answer.
            if (asked != content.data() || title != QLatin1String("title"))
                return 99;
            // The runner may delete the content. The answer still comes back, but the reading
            // callback must then be left out, as it would use a dead widget.
            if (answer == QLatin1String("runner deletes"))
                delete asked;
            return result;
        };
    }
    QPointer<Dialog_Base> opened;
    bool countedAndCentred = false;
    if (answer == QLatin1String("frame")) {
        // Queued before runDialogContent() blocks. It finds the frame in opened, so the frame has
        // to be handed out before its event loop starts.
        QTimer::singleShot(0, content, [&] {
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            // One pixel of difference is allowed because QRect rounds its centre down for even
            // sizes.
            countedAndCentred = opened && opened->isVisible() && QApplication::activeModalWidget() == opened
                && Dialog_Base::openDialogCount == countBefore + 1
                && qAbs(opened->geometry().center().x() - screen.center().x()) <= 1
                && qAbs(opened->geometry().center().y() - screen.center().y()) <= 1;
            content->end(result, nullptr);
        });
    }
    QString readName;
    // No row answers 42, so finding it unchanged shows that the reading callback did not run.
    int readResult = 42;
    const int answered = runDialogContent(
        runner, content, QStringLiteral("title"),
        [&](int r) {
            // Runs after the answer but before the content is destroyed, which is why its name can
            // still be read.
            readResult = r;
            readName = content->objectName();
        },
        [&](Dialog_Base *frame) { opened = frame; });

    QCOMPARE(answered, result);
    QCOMPARE(readName, readsContent ? QStringLiteral("asked") : QString());
    QCOMPARE(readResult, readsContent ? result : 42);
    // The content goes with the answer, and the frame with it.
    QVERIFY(content.isNull());
    QVERIFY(opened.isNull());
    QCOMPARE(Dialog_Base::openDialogCount, countBefore);
    if (answer == QLatin1String("frame"))
        QVERIFY(countedAndCentred);
}

QTEST_MAIN(tst_DialogBase)
#include "tst_dialog_base.moc"
