/*
 * Drives real title bars, tabs and push buttons with clicks and hand-sent events, then checks the
 * signals, indices, menus and pixels that come out. Tests that need a bar build their own, but the
 * global deviceLoginMode and the login device from Model_ServiceLocator are shared, so a test that
 * sets the mode to 1 does so just around the bar's construction and puts it back to 0. The
 * firmware tests play the device's part by emitting upgradeByDevLogin themselves. Dialogs that
 * would block are closed by timers started beforehand, which fire inside the dialog's own event
 * loop.
 */
#include "app/ktpushbutton.h"
#include "app/kttab.h"
#include "app/titlebar.h"
#include "app/widget_cpu.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QApplication>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QtTest>

// The wiring of the title bar and its tabs: the strip's layout in a real bar,
// the overflow menu, selection after closing, fixed tabs and the window-state
// toggles.
class tst_TitleBar : public QObject
{
    Q_OBJECT

private:
    // Appends tabs titled "Tab 0", "Tab 1" and so on, with a null page as data. The titles differ
    // so that a test can still recognise a tab after its index has changed.
    static void addTabs(TitleBar &bar, int count)
    {
        for (int i = 0; i < count; ++i)
            bar.addTab(bar.count(), QString(), QString(), QStringLiteral("Tab %1").arg(i),
                       QVariant::fromValue(static_cast<QWidget *>(nullptr)), false, QString());
    }

private slots:
    void initTestCase()
    {
        // The path hangs on the ZELVO_SOURCE_DIR environment variable; with it unset, the path
        // starts at /resources. The table must be loaded before namedTabs looks up its titles.
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR")
                            + QStringLiteral("/resources/Language/ENU.xml"));
        deviceLoginMode = 0;
    }

    void overflowTabsGoToTheMenu()
    {
        TitleBar bar;
        bar.setFirstTabFixed(false);
        addTabs(bar, 10);
        bar.resize(900, 56);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const int visible = bar.visibleCount();
        // How many tabs fit depends on the room the bar's other controls leave, so the test asks
        // only for some but not all, and derives the menu's size from the count it finds: with six
        // visible, four actions.
        QVERIFY(visible > 0 && visible < 10);
        QCOMPARE(bar.overflowMenu()->actions().size(), 10 - visible);
        QVERIFY(!bar.tabAt(9)->isVisible());
        // Choosing a hidden tab brings it to the front and makes it current.
        QSignalSpy current(&bar, &TitleBar::currentChanged);
        // The title is read before the click, because afterwards index 9 names another tab.
        const QString title = bar.tabTitle(9);
        bar.overflowMenu()->actions().last()->trigger();
        QCOMPARE(bar.tabTitle(0), title);
        QCOMPARE(bar.currentIndex(), 0);
        QVERIFY(bar.tabAt(0)->isVisible());
        QCOMPARE(current.last().first().toInt(), 0);
    }

    void hiddenCurrentTabMovesBehindTheHomeTab()
    {
        TitleBar bar;
        addTabs(bar, 10);
        bar.resize(900, 56);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QString title = bar.tabTitle(9);
        // The first tab is left fixed here, so the chosen tab lands at 1 and not at 0 as in the
        // test above. The current index after this call is therefore not the index passed in;
        // callers must read it back.
        bar.setCurrentIndex(9);
        QCOMPARE(bar.tabTitle(1), title);
        QCOMPARE(bar.currentIndex(), 1);
    }

    void newTabGoesAfterTheFixedFirstTab()
    {
        TitleBar bar;
        addTabs(bar, 3);
        // Index 0 is asked for, but the fixed first tab holds that place, so the new tab goes to 1
        // and becomes current.
        bar.addTab(0, QString(), QString(), QStringLiteral("new"), QVariant(), false, QString());
        QCOMPARE(bar.tabTitle(1), QStringLiteral("new"));
        QCOMPARE(bar.currentIndex(), 1);
        QVERIFY(!bar.tabAt(0)->isMovable());
        QVERIFY(!bar.tabAt(0)->isClosable());
        QVERIFY(bar.tabAt(1)->isMovable());
        // The same rule guards reordering: a move to 0 returns false and changes nothing, while
        // the move from 1 to 2 succeeds and the selection follows the tab to 2.
        QVERIFY(!bar.reorderTab(1, 0));
        QVERIFY(bar.reorderTab(1, 2));
        QCOMPARE(bar.currentIndex(), 2);
    }

    void closingTheCurrentTabSelectsTheOneBefore()
    {
        TitleBar bar;
        addTabs(bar, 4);
        bar.setCurrentIndex(2);
        QSignalSpy current(&bar, &TitleBar::currentChanged);
        bar.removeTabAt(2, false);
        QCOMPARE(bar.count(), 3);
        QCOMPARE(bar.currentIndex(), 1);
        QCOMPARE(current.last().first().toInt(), 1);
        // Indices outside the strip are tolerated: with three tabs left, removing tab 7 does
        // nothing, its title reads as empty and the data at -1 is an invalid QVariant.
        bar.removeTabAt(7, false);
        QCOMPARE(bar.count(), 3);
        QCOMPARE(bar.tabTitle(7), QString());
        QCOMPARE(bar.tabData(-1), QVariant());
    }

    void tabCloseButtonAsksToClose()
    {
        TitleBar bar;
        addTabs(bar, 2);
        QSignalSpy close(&bar, &TitleBar::tabCloseRequested);
        bar.tabAt(1)->closeBtnClicked();
        QCOMPARE(close.count(), 1);
        QCOMPARE(close.first().first().toInt(), 1);
    }

    void namedTabs_data()
    {
        QTest::addColumn<int>("titleId");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("detachable");
        QTest::newRow("the home tab ignores its close button") << 1151 << false << true;
        QTest::newRow("the alarm tab stays in its window") << 4 << true << false;
        QTest::newRow("an ordinary tab") << 744 << true << true;
    }
    void namedTabs()
    {
        QFETCH(int, titleId);
        QFETCH(bool, closes);
        QFETCH(bool, detachable);
        TitleBar bar;
        // Every row passes the same two flags, so the different outcomes come from the title text
        // alone; that is why it is taken from the language table by id. The tab is declared after
        // its parent bar and so destroyed first, which takes it off the bar's child list. In the
        // other order the bar would delete an object on the stack.
        KTTab tab(QString(), QString(), LanguageTable::text(titleId), &bar, true, true);
        QSignalSpy remove(&tab, &KTTab::removeTab);
        tab.closeBtnClicked();
        QCOMPARE(remove.count(), closes ? 1 : 0);
        QCOMPARE(tab.isDetachable(), detachable);
    }

    void pressedTabOnlyFollowsWhenMovable()
    {
        TitleBar bar;
        KTTab tab(QString(), QString(), QStringLiteral("t"), &bar, true, false);
        tab.setGeometry(100, 0, 56, 56);
        QSignalSpy moved(&tab, &KTTab::moveTab);
        QTest::mousePress(&tab, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QVERIFY(tab.isSelected());
        QCOMPARE(tab.state(), 2);
        // The event reports the left button as still held, as in a drag. From the press at 10 to
        // 40 it would carry a movable tab 30 pixels, from 100 to 130; this one must stay and emit
        // no moveTab, although the press has selected it.
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&tab, &move);
        QCOMPARE(tab.x(), 100);
        QCOMPARE(moved.count(), 0);
    }

    // The bar only flips its flag and asks its window to act. Despite its name, showMinRequest is
    // the signal for leaving the maximised state.
    void doubleClickTogglesMaximised()
    {
        TitleBar bar;
        QSignalSpy maximise(&bar, &TitleBar::showMaxRequest);
        QSignalSpy restore(&bar, &TitleBar::showMinRequest);
        QTest::mouseDClick(&bar, Qt::LeftButton);
        QVERIFY(bar.maximizedShown);
        QTest::mouseDClick(&bar, Qt::LeftButton);
        QVERIFY(!bar.maximizedShown);
        QCOMPARE(maximise.count(), 1);
        QCOMPARE(restore.count(), 1);
    }

    void userMenuByLoginMode()
    {
        // The login mode is read while the bar is built. The first bar keeps its logout entry
        // although the global is back to 0 by the time the menus are compared.
        deviceLoginMode = 1;
        TitleBar deviceBar;
        deviceLoginMode = 0;
        TitleBar accountBar;
        QVERIFY(deviceBar.userMenu()->actions().contains(deviceBar.logoutAction));
        QVERIFY(!deviceBar.userMenu()->actions().contains(deviceBar.switchUserAction));
        QVERIFY(!accountBar.userMenu()->actions().contains(accountBar.logoutAction));
        QVERIFY(accountBar.userMenu()->actions().contains(accountBar.switchUserAction));
        accountBar.removeAccountActions();
        QCOMPARE(accountBar.userMenu()->actions(), QList<QAction *>{accountBar.aboutAction});
    }

    void firmwareAnswersOfTheAutomaticCheck_data()
    {
        QTest::addColumn<QString>("oldVersion");
        QTest::addColumn<QString>("newVersion");
        QTest::addColumn<bool>("kept");
        QTest::newRow("new firmware: the answer is kept for the button") << "V1" << "V2" << true;
        QTest::newRow("same firmware: nothing is kept") << "V1" << "V1" << false;
    }
    void firmwareAnswersOfTheAutomaticCheck()
    {
        QFETCH(QString, oldVersion);
        QFETCH(QString, newVersion);
        QFETCH(bool, kept);
        static QObject owner;
        Model_ServiceLocator::createLoginDevices(&owner);
        DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
        QVERIFY(device);
        // The stored offer and the automatic flag are set by hand before each row, so the result
        // does not depend on what an earlier row or test left in the device.
        device->m_Upgrade.m_StoredOffer = QJsonObject();
        device->m_Upgrade.m_bAutoQuery = true;
        deviceLoginMode = 1;
        TitleBar bar;
        deviceLoginMode = 0;
        // Outside the brand that opens it at once, the answer only changes the
        // button; no dialog opens (a modal dialog would block this test).
        emit device->upgradeByDevLogin(QJsonObject{{QStringLiteral("OldVersion"), oldVersion},
                                                   {QStringLiteral("NewVersion"), newVersion},
                                                   {QStringLiteral("model"), QStringLiteral("N9")},
                                                   {QStringLiteral("message"), QStringLiteral("fixes")}});
        QCOMPARE(!device->m_Upgrade.m_StoredOffer.isEmpty(), kept);
        // Handling the answer does not use up the flag; the check still counts as automatic
        // afterwards.
        QVERIFY(device->m_Upgrade.m_bAutoQuery);
    }

    void logoIsPaintedAtTheLeftCorner()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A thin background and a logo smaller than the bar: the logo still
        // starts at the bar's top-left corner.
        QImage background(1, 56, QImage::Format_RGB32);
        background.fill(Qt::blue);
        const QString backgroundFile = dir.filePath(QStringLiteral("bk.png"));
        QVERIFY(background.save(backgroundFile));
        QImage logo(20, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        const QString logoFile = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(logo.save(logoFile));

        TitleBar bar;
        bar.setBackground(backgroundFile, QString(), QString());
        bar.setLogo(logoFile);
        bar.resize(900, 56);
        // The grab renders the bar without showing it. The logo fills pixels 0 to 19 both ways, so
        // (20, 20) is the first one diagonally outside it. Were it centred in the 56-pixel height,
        // it would start at (56 - 20) / 2 = 18 and (0, 0) would not be red.
        const QImage shot = bar.grab().toImage();
        QCOMPARE(QColor(shot.pixel(0, 0)), QColor(Qt::red));
        QCOMPARE(QColor(shot.pixel(19, 19)), QColor(Qt::red));
        QVERIFY(QColor(shot.pixel(20, 20)) != QColor(Qt::red));
    }

    void cpuMeterLabelSizes_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("maximum");
        // QWIDGETSIZE_MAX is Qt's default maximum, so this label has no upper limit, while equal
        // minimum and maximum make the date label fixed.
        QTest::newRow("time label at least 50 x 17") << "m_pLbTime" << QSize(50, 17)
                                                     << QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        QTest::newRow("date label fixed 76 x 17") << "m_pLbDate" << QSize(76, 17) << QSize(76, 17);
    }
    void cpuMeterLabelSizes()
    {
        QFETCH(QString, label);
        QFETCH(QSize, minimum);
        QFETCH(QSize, maximum);
        TitleBar bar;
        auto *found = bar.cpuMeter()->findChild<QLabel *>(label);
        QVERIFY(found);
        QCOMPARE(found->minimumSize(), minimum);
        QCOMPARE(found->maximumSize(), maximum);
    }

    void upgradeClickWaitsForTheDeviceAnswer_data()
    {
        QTest::addColumn<QString>("oldVersion");
        QTest::addColumn<QString>("newVersion");
        QTest::newRow("latest firmware") << "V1" << "V1";
        QTest::newRow("new firmware") << "V1" << "V2";
    }
    // The order of setup matters, because updateDevice holds the test in a waiting dialog until
    // the wait ends. Both timers are therefore armed before the call. The zero timer fires once
    // the event loop turns, notes that the waiting dialog is the active modal widget and sends the
    // device's answer; the repeating timer then rejects the notice that the answer opens. Without
    // them nothing here would end the wait.
    void upgradeClickWaitsForTheDeviceAnswer()
    {
        QFETCH(QString, oldVersion);
        QFETCH(QString, newVersion);
        static QObject owner;
        Model_ServiceLocator::createLoginDevices(&owner);
        DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
        QVERIFY(device);
        device->m_Upgrade.m_StoredOffer = QJsonObject();
        // Marks the check as asked for by the user, so the answer opens a notice even when both
        // versions are V1.
        device->m_Upgrade.m_bAutoQuery = false;
        deviceLoginMode = 1;
        TitleBar bar;
        deviceLoginMode = 0;

        // Closes the notice dialog the answer opens, so the test goes on.
        bool noticeShown = false;
        // Repeats every 20 ms, since the moment the notice opens is not known. It is declared
        // after the flag its lambda captures by reference, so it is gone before the flag is.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&noticeShown] {
            if (auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget())) {
                noticeShown = true;
                dialog->reject();
            }
        });
        closer.start(20);

        bool waitingShown = false;
        bool answered = false;
        QTimer::singleShot(0, this, [&] {
            waitingShown = qobject_cast<WaitingDialog *>(QApplication::activeModalWidget()) != nullptr;
            emit device->upgradeByDevLogin(QJsonObject{{QStringLiteral("OldVersion"), oldVersion},
                                                       {QStringLiteral("NewVersion"), newVersion},
                                                       {QStringLiteral("model"), QStringLiteral("N9")},
                                                       {QStringLiteral("message"), QStringLiteral("fixes")}});
            answered = true;
        });
        bar.updateDevice();
        QTRY_VERIFY(answered);
        QVERIFY2(waitingShown, "the click shows the waiting dialog until the answer arrives");
        QVERIFY(noticeShown);
        // The answer ended the wait: no waiting dialog is left behind.
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        // The line above sees only an active modal dialog; this one also finds a waiting dialog
        // that is hidden but still a child of the bar.
        QVERIFY(bar.findChildren<WaitingDialog *>().isEmpty());
    }

    // The login device is not there: the check ends at once and says so;
    // the answer that still comes opens no dialog.
    void upgradeClickOnAnOfflineDevice()
    {
        static QObject owner;
        Model_ServiceLocator::createLoginDevices(&owner);
        DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
        QVERIFY(device);
        device->m_LoginStatus = 0;
        device->m_Upgrade.m_StoredOffer = QJsonObject();
        device->m_Upgrade.m_bAutoQuery = false;
        deviceLoginMode = 1;
        TitleBar bar;
        deviceLoginMode = 0;
        // Stops the wait after ten seconds, so that a check which fails to end cannot hang the
        // test. A single-shot timer goes inactive once it fires, so finding it still active after
        // updateDevice proves that the wait ended by itself.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &bar, &TitleBar::stopWaitForDialg);
        guard.start(10000);
        bar.updateDevice();
        // Ended by the device's absence, not by the guard.
        QVERIFY(guard.isActive());
        QVERIFY(bar.findChildren<WaitingDialog *>().isEmpty());
        bool dialogShown = false;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&dialogShown] {
            if (auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget())) {
                dialogShown = true;
                dialog->reject();
            }
        });
        closer.start(20);
        emit device->upgradeByDevLogin(QJsonObject{{QStringLiteral("OldVersion"), QStringLiteral("V1")},
                                                   {QStringLiteral("NewVersion"), QStringLiteral("V2")}});
        // Gives the 20 ms timer several turns to find a dialog; checking the flag straight after
        // the signal could miss one that opens later from the event loop.
        QTest::qWait(100);
        QVERIFY(!dialogShown);
    }

    void pushButtonLook_data()
    {
        QTest::addColumn<bool>("withPicture");
        QTest::addColumn<int>("cursor");
        QTest::newRow("with a picture: pointing hand") << true << int(Qt::PointingHandCursor);
        QTest::newRow("without a picture: ordinary cursor") << false << int(Qt::ArrowCursor);
    }
    void pushButtonLook()
    {
        QFETCH(bool, withPicture);
        QFETCH(int, cursor);
        // The two rows use different constructors, so the button lives on the heap; the scoped
        // pointer frees it even when a failed check returns early.
        QScopedPointer<KtPushButton> button(withPicture
                                                ? new KtPushButton(QStringLiteral(":/none.svg"), QSize(20, 20))
                                                : new KtPushButton);
        QVERIFY(button->isFlat());
        // Transparent white behind the picture, in a form the style-sheet parser reads.
        QVERIFY2(button->styleSheet().startsWith(QStringLiteral("background-color: rgba(255, 255, 255, 0);")),
                 qPrintable(button->styleSheet()));
        QCOMPARE(int(button->cursor().shape()), cursor);
    }

    void pushButtonKeepsPressedSliceUntilRelease()
    {
        KtPushButton button(QStringLiteral(":/none.svg"), QSize(16, 16));
        // The state machine starts from the event loop.
        QCoreApplication::processEvents();
        // The button is never shown, so enter and leave events are sent by hand. A leave while the
        // mouse button is down must change nothing: o3 stays at 1.0 until the release, which
        // brings it to 0.0 and o2 back to 1.0 without a second enter event.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(&button, &enter);
        QTRY_COMPARE(button.o2(), 1.0);
        QTest::mousePress(&button, Qt::LeftButton);
        QTRY_COMPARE(button.o3(), 1.0);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&button, &leave);
        // Lets the event loop run first, since a state change queued by the leave event would not
        // show yet in an immediate comparison.
        QTest::qWait(20);
        QCOMPARE(button.o3(), 1.0);
        QTest::mouseRelease(&button, Qt::LeftButton);
        QTRY_COMPARE(button.o2(), 1.0);
        QCOMPARE(button.o3(), 0.0);
    }
};

QTEST_MAIN(tst_TitleBar)
#include "tst_titlebar.moc"
