/*
 * Checks the hot-key and dock rules as plain functions in four table tests; the other tests build
 * their own MainWindow on the stack, press keys or click status bar buttons, and read the result
 * from tabs, dock geometry, signals and stored settings. The window works on global state: the
 * login mode, the current user, the user settings and the list of open pages. init() sets up the
 * first three before a test builds its window, and cleanup() runs pending deletions and checks
 * that no window is left. Only the hotkey group of the settings is reset between tests, so a test
 * that toggles another stored switch has to toggle it back itself.
 */
#include "alarms/alarm_widget.h"
#include "alarms/dialog_alarm.h"
#include "alarms/ktdockwidget.h"
#include "alarms/widget_statusbar.h"
#include "alarms/widget_statusbottom.h"
#include "app/alarmdockrules.h"
#include "app/hotkeyrules.h"
#include "app/kthomepage.h"
#include "app/mainwindow.h"
#include "app/openpages.h"
#include "app/titlebar.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "preview/grid/previewvideoframe.h"
#include "services/alarms/alarm_tablemodel.h"
#include "services/ktcuruserright.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QCheckBox>
#include <QPushButton>
#include <QJsonObject>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QtTest>

// The alarm dock at the bottom of the main window and the main window's hot
// keys: the key and dock rules as tables, then the real window driven by key
// presses and the status bar's buttons.
class tst_AlarmDock : public QObject
{
    Q_OBJECT

private:
    // Pattern for the current user. init() hands out a fresh heap copy for every test, and the
    // device-right test derives its restricted user from it, so a change to this object reaches
    // all later tests.
    KTUser m_admin;

    static void flushDeletes()
    {
        // deleteLater() normally waits for the event loop, which a test body does not return to.
        // Sending the DeferredDelete events by hand, with a null receiver meaning all objects,
        // destroys them at this point.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void resetHotkeys()
    {
        QSettings *settings = getUserSettings();
        // Removing the group name removes every key below it, so a binding such as
        // hotkey/OpenSystem stored by one test cannot change what the keys do in the next.
        settings->remove(QStringLiteral("hotkey"));
        settings->sync();
    }

    static bool dockInTab(MainWindow &window)
    {
        // The dock is a page of the stack only while it lives in a tab; indexOf() gives -1 when it
        // sits at the window's bottom.
        return window.pageStack()->indexOf(window.alarmDock()) >= 0;
    }

    static int tabsOf(MainWindow &window, QWidget *page)
    {
        // Counts all tabs instead of stopping at the first, so that a page opened twice shows up
        // as 2.
        int tabs = 0;
        for (int i = 0; i < window.titleBar()->count(); ++i) {
            // A tab is tied to its page by the widget pointer in its tab data. Tab data without
            // such a pointer converts to null and so matches no real page.
            if (window.titleBar()->tabData(i).value<QWidget *>() == page)
                ++tabs;
        }
        return tabs;
    }

private slots:
    void initTestCase()
    {
        const QString source = qEnvironmentVariable("ZELVO_SOURCE_DIR");
        LanguageTable::load(source + QStringLiteral("/resources/Language/ENU.xml"));
        // Fails the whole run early if the language table did not load, for instance because
        // ZELVO_SOURCE_DIR is not set; later tests compare tab titles and headers with its texts.
        QVERIFY(LanguageTable::count() > 1900);
        m_admin.Name = QStringLiteral("admin");
        m_admin.Type = 0;
    }

    void init()
    {
        // Has to be set before a test builds its window: with mode 1 the window has no urgent
        // alarm dialog and ignores the hot keys.
        deviceLoginMode = 0;
        resetHotkeys();
        Model_ServiceLocator::setCurrentUser(new KTUser(m_admin));
    }

    void cleanup()
    {
        // cleanup() also runs after a failed check has left a test early, so the mode is put back
        // here and not at the end of the tests that change it.
        deviceLoginMode = 0;
        flushDeletes();
        openPageList().clear();
        // The windows are locals of the test functions and must be gone by now; a surviving
        // instance would be shared with the next test.
        QCOMPARE(MainWindow::instance(), nullptr);
    }

    // Function keys F1 to F12 give 0 to 11 whatever modifiers are held. Letters count from 12 and
    // need Ctrl alone: R is the 18th letter, so 12 + 17 = 29, and Z gives 12 + 25 = 37. Everything
    // else gives -1.
    void keyCodes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("code");
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("F1 is 0") << int(Qt::Key_F1) << 0 << 0;
        QTest::newRow("F12 is 11") << int(Qt::Key_F12) << 0 << 11;
        QTest::newRow("Shift+F3 counts as F3") << int(Qt::Key_F3) << int(Qt::ShiftModifier) << 2;
        QTest::newRow("Ctrl+Alt+F5 counts as F5") << int(Qt::Key_F5) << int(ctrl | Qt::AltModifier) << 4;
        QTest::newRow("Ctrl+A is 12") << int(Qt::Key_A) << ctrl << 12;
        QTest::newRow("Ctrl+R is 29") << int(Qt::Key_R) << ctrl << 29;
        QTest::newRow("Ctrl+Z is 37") << int(Qt::Key_Z) << ctrl << 37;
        QTest::newRow("Ctrl+Shift+R is none") << int(Qt::Key_R) << int(ctrl | Qt::ShiftModifier) << -1;
        QTest::newRow("Ctrl+Alt+R is none") << int(Qt::Key_R) << int(ctrl | Qt::AltModifier) << -1;
        QTest::newRow("R alone is none") << int(Qt::Key_R) << 0 << -1;
        QTest::newRow("Ctrl+1 is none") << int(Qt::Key_1) << ctrl << -1;
        QTest::newRow("F13 is none") << int(Qt::Key_F13) << 0 << -1;
    }

    void keyCodes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, code);
        QCOMPARE(HotkeyRules::codeForKey(key, Qt::KeyboardModifiers(modifiers)), code);
    }

    // The list is indexed by action and holds key codes, so the lookup runs backwards from value
    // to index: code 29 stands at index 10, which makes Ctrl+R action 10. A code that is not in
    // the list gives -1.
    void actionsOfCodes_data()
    {
        QTest::addColumn<QVector<int>>("codes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("action");
        const QVector<int> defaults{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 29};
        QTest::newRow("F2 maximises the window") << defaults << 1 << 0;
        QTest::newRow("F3 opens the live view") << defaults << 2 << 1;
        QTest::newRow("F11 switches the sound") << defaults << 10 << 9;
        QTest::newRow("Ctrl+R records") << defaults << 29 << 10;
        QTest::newRow("F1 is unbound") << defaults << 0 << -1;
        QTest::newRow("F12 is unbound") << defaults << 11 << -1;
        QTest::newRow("no key") << defaults << -1 << -1;
        QVector<int> shared = defaults;
        // Entries 1 and 2 now both hold code 2, and the expected answer is the larger index, 2.
        // Code 3 was only in entry 2, so after the overwrite F4 finds nothing.
        shared[2] = 2;
        QTest::newRow("two actions on F3: the higher wins") << shared << 2 << 2;
        QTest::newRow("F4 freed by the move") << shared << 3 << -1;
    }

    void actionsOfCodes()
    {
        QFETCH(QVector<int>, codes);
        QFETCH(int, code);
        QFETCH(int, action);
        QCOMPARE(HotkeyRules::actionForCode(code, codes), action);
    }

    // In a window 768 high the strip of 30 starts at 768 - 30 - 1 = 737, while the open dock of
    // 230 starts at 768 - 230 = 538 and reaches the bottom edge.
    void dockRects_data()
    {
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("collapsed leaves one pixel below") << true << QRect(0, 737, 1024, 30);
        QTest::newRow("expanded") << false << QRect(0, 538, 1024, 230);
    }

    void dockRects()
    {
        QFETCH(bool, collapsed);
        QFETCH(QRect, rect);
        QCOMPARE(AlarmDockRules::dockRect(QSize(1024, 768), collapsed), rect);
    }

    void barFitsRule_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("panelVisible");
        QTest::addColumn<int>("sideLeft");
        QTest::addColumn<int>("right");
        QTest::addColumn<bool>("fits");
        // Window 1000 high, status bar 30: the limit is 740.
        QTest::newRow("above the expanded dock") << 600 << 40 << true << 0 << 800 << true;
        // 700 + 40 = 740 equals the limit and already counts as not fitting, so the comparison is
        // strict.
        QTest::newRow("bottom edge on the limit") << 700 << 40 << true << 0 << 800 << false;
        QTest::newRow("top below the limit") << 760 << 40 << true << 0 << 800 << false;
        // 900 + 40 = 940 is far below the limit, but the limit counts only while the panel is
        // visible.
        QTest::newRow("panel hidden: anything fits") << 900 << 40 << false << 0 << 800 << true;
        QTest::newRow("over the side panel, dock expanded") << 600 << 40 << true << 1500 << 1600 << false;
        // The side panel is checked apart from the dock: a right edge of 1600 passes the panel's
        // left edge at 1500 and is refused even with the dock closed. The rows with a left edge of
        // 0 show that 0 switches this check off.
        QTest::newRow("over the side panel, dock collapsed") << 900 << 40 << false << 1500 << 1600 << false;
        QTest::newRow("left of the side panel") << 600 << 40 << true << 1500 << 1400 << true;
    }

    void barFitsRule()
    {
        QFETCH(int, top);
        QFETCH(int, height);
        QFETCH(bool, panelVisible);
        QFETCH(int, sideLeft);
        QFETCH(int, right);
        QFETCH(bool, fits);
        QCOMPARE(AlarmDockRules::barFits(top, height, 1000, 30, panelVisible, sideLeft, right), fits);
    }

    // The page column holds the object name under which findPage() looks the page up; an empty
    // name means that the key must open nothing.
    void hotKeysOpenPages_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("page");
        const int ctrl = Qt::ControlModifier;
        // QTest turns a string literal streamed into a row into a QString, which is why it fits
        // the QString column without a wrapper.
        QTest::newRow("F3 live view") << int(Qt::Key_F3) << 0 << "Mainview";
        QTest::newRow("Shift+F3 live view") << int(Qt::Key_F3) << int(Qt::ShiftModifier) << "Mainview";
        QTest::newRow("F4 remote playback") << int(Qt::Key_F4) << 0 << "Remote_PlayBack";
        QTest::newRow("F5 local settings") << int(Qt::Key_F5) << 0 << "System_Config";
        QTest::newRow("F7 view tour") << int(Qt::Key_F7) << 0 << "Cruise_Setting";
        QTest::newRow("F8 device management") << int(Qt::Key_F8) << 0 << "Device_Management";
        QTest::newRow("Ctrl+R local recording") << int(Qt::Key_R) << ctrl << "Local_Record";
        QTest::newRow("Ctrl+Shift+R nothing") << int(Qt::Key_R) << int(ctrl | Qt::ShiftModifier) << "";
        QTest::newRow("F1 nothing") << int(Qt::Key_F1) << 0 << "";
        QTest::newRow("F12 nothing") << int(Qt::Key_F12) << 0 << "";
    }

    void hotKeysOpenPages()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, page);
        MainWindow window;
        // Local recording first asks for a record disk; the operator accepts.
        window.setDialogRunner([](QWidget *, const QString &) { return 1; });
        // The window is never shown here. QTest delivers the key event straight to the widget, so
        // neither focus nor a window manager is involved.
        QTest::keyClick(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (page.isEmpty()) {
            // The one remaining tab is the home page, which is there from the start.
            QCOMPARE(window.titleBar()->count(), 1);
        } else {
            QVERIFY(window.findPage(page));
            QCOMPARE(window.currentPage()->objectName(), page);
        }
    }

    void twoActionsOnOneKeyTakeTheHigher()
    {
        // Both actions are stored with code 2, the code of F3, before the window exists. This
        // takes the rule of the higher action through the real settings: playback opens and the
        // live view does not.
        getUserSettings()->setValue(QStringLiteral("hotkey/OpenPreview"), 2);
        getUserSettings()->setValue(QStringLiteral("hotkey/OpenPlayBack"), 2);
        MainWindow window;
        QTest::keyClick(&window, Qt::Key_F3);
        QVERIFY(window.findPage(QStringLiteral("Remote_PlayBack")));
        QVERIFY(!window.findPage(QStringLiteral("Mainview")));
    }

    void aNewBindingActsAtTheNextKeyPress()
    {
        // Built before the binding changes on purpose: the second F12 press works only if the
        // window looks its bindings up at the key press and does not keep those from its
        // construction.
        MainWindow window;
        QTest::keyClick(&window, Qt::Key_F12);
        QCOMPARE(window.titleBar()->count(), 1);
        // What the hot-key settings page saves, while the window is open.
        getUserSettings()->setValue(QStringLiteral("hotkey/OpenSystem"), 11);
        syncUserSettings();
        // Reading by file name shows that the user settings object and this ini file are the same
        // store.
        QCOMPARE(QSettings(getUserIniFileName(), QSettings::IniFormat)
                     .value(QStringLiteral("hotkey/OpenSystem")).toInt(), 11);
        QTest::keyClick(&window, Qt::Key_F12);
        QVERIFY(window.findPage(QStringLiteral("System_Config")));
        // F5 has lost the action.
        QTest::keyClick(&window, Qt::Key_F3);
        // System_Config is already open, so a working F5 could just raise its tab without changing
        // the tab count. Starting from the home page lets the current-page check below catch that
        // too.
        window.titleBar()->setCurrentIndex(0);
        const int tabs = window.titleBar()->count();
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(window.titleBar()->count(), tabs);
        QCOMPARE(window.currentPage(), window.homePage());
    }

    void deviceRightGuardsDeviceManagement()
    {
        // Copied from the administrator, then changed to type 1 without the device right. It must
        // become the current user before the window is built.
        KTUser viewer(m_admin);
        viewer.Type = 1;
        viewer.DeviceOP = false;
        Model_ServiceLocator::setCurrentUser(new KTUser(viewer));
        // Confirms the precondition, so that the missing page below is due to the right. The
        // administrator's F8 row in the page table is the opposite case.
        QVERIFY(!Model_ServiceLocator::getCurrentUserRight()->hasDeviceRight());
        MainWindow window;
        QTest::keyClick(&window, Qt::Key_F8);
        QVERIFY(!window.findPage(QStringLiteral("Device_Management")));
    }

    void f2MaximisesTheWindow()
    {
        MainWindow window;
        // The spy pins the request signal only; the window's resulting size is not checked.
        QSignalSpy maximise(&window, &KTWindBase::MAXWindowHotKeyReq);
        QTest::keyClick(&window, Qt::Key_F2);
        QCOMPARE(maximise.count(), 1);
    }

    void f11SwitchesTheAlarmSound()
    {
        MainWindow window;
        // The starting state is read, not assumed, and the checks compare with its opposite, so
        // the test holds whichever way the sound switch was stored.
        const bool before = window.statusBar()->isSoundOn();
        QTest::keyClick(&window, Qt::Key_F11);
        QCOMPARE(window.statusBar()->isSoundOn(), !before);
        getUserSettings()->sync();
        QCOMPARE(QSettings(getUserIniFileName(), QSettings::IniFormat)
                     .value(QStringLiteral("function-customize/AlarmSound")).toBool(), !before);
        // The second press also puts the stored switch back, since init() does not reset it.
        QTest::keyClick(&window, Qt::Key_F11);
        QCOMPARE(window.statusBar()->isSoundOn(), before);
    }

    void lockedWindowIgnoresHotKeysAndDisablesTheDock()
    {
        MainWindow window;
        QTest::keyClick(&window, Qt::Key_F9);
        QVERIFY(window.isLocked());
        QVERIFY(!window.alarmDock()->isEnabled());
        // Attached after the first F9, so the expected count of 0 means that a second F9 on the
        // locked window asks for no further lock.
        QSignalSpy locks(window.titleBar(), &TitleBar::lockApp);
        QTest::keyClick(&window, Qt::Key_F9);
        QTest::keyClick(&window, Qt::Key_F3);
        QCOMPARE(locks.count(), 0);
        QVERIFY(!window.findPage(QStringLiteral("Mainview")));
        // The same F3 that was ignored above must work once the window is unlocked, which shows
        // that the lock and not the key was the cause.
        window.UnlockResponse();
        QVERIFY(window.alarmDock()->isEnabled());
        QTest::keyClick(&window, Qt::Key_F3);
        QVERIFY(window.findPage(QStringLiteral("Mainview")));
    }

    void deviceLoginIgnoresHotKeys()
    {
        deviceLoginMode = 1;
        MainWindow window;
        QVERIFY(!Dialog_Alarm::instance());
        // Compared with the count at start instead of a fixed 1, so the test does not depend on
        // which tabs this mode opens.
        const int tabs = window.titleBar()->count();
        QTest::keyClick(&window, Qt::Key_F5);
        QTest::keyClick(&window, Qt::Key_F6);
        QCOMPARE(window.titleBar()->count(), tabs);
        QVERIFY(!dockInTab(window));
    }

    void dockStartsAsTheStatusBarStrip()
    {
        MainWindow window;
        QCOMPARE(window.alarmDock()->objectName(), QStringLiteral("alarm"));
        QCOMPARE(window.alarmDock()->height(), 30);
        window.setGeometry(0, 0, 1100, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(1100, 800));
        // At start the strip is flush with the bottom, 800 - 30 = 770. The one-pixel gap of the
        // collapsed rule appears only after the dock is collapsed by its button.
        QCOMPARE(window.alarmDock()->geometry(), QRect(0, 770, 1100, 30));
        // isHidden() tells whether the widget itself was hidden. isVisible() would also be false
        // for a child of a window that is not shown, as in many tests here, so the two are not
        // interchangeable.
        QVERIFY(window.alarmPanel()->isHidden());
        QVERIFY(window.statusBar()->isCollapsed());
        // The urgent alarm dialog sits above the dock at the bottom right.
        Dialog_Alarm *dialog = Dialog_Alarm::instance();
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), &window);
        QCOMPARE(dialog->geometry(), QRect(1100 - 252, 800 - 30 - 32, 252, 32));
        window.hide();
    }

    void dockHeightsByTheHideButton()
    {
        MainWindow window;
        window.resize(1024, 768);
        Widget_StatusBar *bar = window.statusBar();
        bar->hideButton()->click();
        QVERIFY(!bar->isCollapsed());
        QCOMPARE(window.alarmDock()->geometry(), QRect(0, 768 - 230, 1024, 230));
        QVERIFY(!window.alarmPanel()->isHidden());
        // The urgent dialog moves with the dock: 768 - 230 - 32 = 506, directly above the open
        // dock.
        QCOMPARE(Dialog_Alarm::instance()->y(), 768 - 230 - 32);
        bar->hideButton()->click();
        QVERIFY(bar->isCollapsed());
        QCOMPARE(window.alarmDock()->geometry(), QRect(0, 768 - 31, 1024, 30));
        QVERIFY(window.alarmPanel()->isHidden());
        // The Alarm button toggles the dock and shows the alarm page.
        window.alarmPanel()->setCurrentIndex(1);
        // Starts from the collapsed dock with page 1 selected, so one click has to do two things:
        // open the dock and switch to page 0. The second click closes it again.
        bar->alarmButton()->click();
        QCOMPARE(window.alarmDock()->height(), 230);
        QCOMPARE(window.alarmPanel()->pages()->currentIndex(), 0);
        bar->alarmButton()->click();
        QCOMPARE(window.alarmDock()->height(), 30);
    }

    void dockIntoATabAndBack_data()
    {
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<int>("height");
        QTest::newRow("collapsed comes back at 30") << true << 30;
        QTest::newRow("expanded comes back at 230") << false << 230;
    }

    void dockIntoATabAndBack()
    {
        QFETCH(bool, collapsed);
        QFETCH(int, height);
        MainWindow window;
        window.resize(1024, 768);
        Widget_StatusBar *bar = window.statusBar();
        if (!collapsed)
            bar->hideButton()->click();
        // Makes sure the dock really starts in the state named by the row, because the way back is
        // judged against it.
        QCOMPARE(bar->isCollapsed(), collapsed);

        bar->maxButton()->click();
        QVERIFY(dockInTab(window));
        QCOMPARE(window.currentPage(), window.alarmDock());
        QCOMPARE(window.titleBar()->count(), 2);
        QCOMPARE(window.titleBar()->tabTitle(1), LanguageTable::text(4));
        QVERIFY(bar->maximised);
        QVERIFY(bar->maxButton()->isHidden());
        QVERIFY(bar->hideButton()->isHidden());
        QVERIFY(bar->autoHideButton()->isHidden());
        QVERIFY(!bar->restoreButton()->isHidden());
        QVERIFY(!window.alarmPanel()->isHidden());

        bar->restoreButton()->click();
        // Runs whatever deletion the restore has left pending. If closing the tab had scheduled
        // the dock itself for deletion, the checks below would no longer find it.
        flushDeletes();
        QVERIFY(!dockInTab(window));
        QCOMPARE(window.titleBar()->count(), 1);
        QCOMPARE(window.alarmDock()->parentWidget(), &window);
        QCOMPARE(window.alarmDock()->geometry(),
                 AlarmDockRules::dockRect(QSize(1024, 768), collapsed));
        QCOMPARE(window.alarmDock()->height(), height);
        QCOMPARE(window.alarmPanel()->isHidden(), collapsed);
        QVERIFY(!bar->maximised);
        QVERIFY(bar->restoreButton()->isHidden());
        QVERIFY(!bar->maxButton()->isHidden());
        // Counted from the window's bottom and not from the dock's top: collapsed, 768 - 30 - 32 =
        // 706, so the dialog ends at 738 although the dock begins at 737.
        QCOMPARE(Dialog_Alarm::instance()->y(), 768 - height - 32);
        // The dock is still the one dock, alive and at the bottom.
        QVERIFY(!window.alarmDock()->isHidden());
    }

    void livePageEndsAboveTheDock_data()
    {
        QTest::addColumn<bool>("autoHide");
        QTest::newRow("opened by its button") << false;
        QTest::newRow("auto-hide: floats over the page") << true;
    }

    void livePageEndsAboveTheDock()
    {
        // The live page's tool bar and the grid's cells stay above the dock,
        // open or closed; a dock that hides by itself floats over the page.
        QFETCH(bool, autoHide);
        MainWindow window;
        window.setGeometry(0, 0, 1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_F3);
        QWidget *live = window.findPage(QStringLiteral("Mainview"));
        QVERIFY(live);
        QCOMPARE(window.currentPage(), live);
        auto *toolBar = live->findChild<QWidget *>(QStringLiteral("m_pControlBar"));
        QVERIFY(toolBar);
        auto *grid = live->findChild<QWidget *>(QStringLiteral("m_pStackRight"));
        QVERIFY(grid);
        // Gives the first row below the widget in window coordinates, so a value equal to the
        // dock's top still means no overlap.
        const auto bottomOf = [&window](QWidget *widget) { return widget->mapTo(&window, QPoint(0, widget->height())).y(); };

        Widget_StatusBar *bar = window.statusBar();
        // The button toggles, so it is clicked only when the state differs from the one the row
        // wants.
        if (bar->isAutoHide() != autoHide)
            bar->autoHideButton()->click();
        // Open, closed and open again, so that the page has to shrink after having grown as well
        // as the other way round.
        for (bool expanded : {true, false, true}) {
            if (bar->isCollapsed() == expanded)
                bar->hideButton()->click();
            QCOMPARE(window.alarmDock()->height(), expanded ? 230 : 30);
            const int dockTop = window.alarmDock()->geometry().top();
            // In a window 800 high the limit is 570 with the dock open and 769 with it closed.
            // With auto-hide it stays at 770 in both states, as the page keeps only the strip
            // free.
            const int limit = autoHide ? window.height() - 30 : dockTop;
            // Retries while events are processed, since a layout may settle only after the click
            // has returned.
            QTRY_VERIFY2(bottomOf(toolBar) <= limit,
                         qPrintable(QStringLiteral("tool bar ends at %1, dock at %2").arg(bottomOf(toolBar)).arg(dockTop)));
            QVERIFY(toolBar->isVisible());
            // Keeps the limit from being met by squeezing the grid to almost nothing.
            QVERIFY(grid->height() > 300);
            int cells = 0;
            for (QWidget *cell : live->findChildren<PreviewVideoFrame *>()) {
                if (!cell->isVisible())
                    continue;
                ++cells;
                QVERIFY2(bottomOf(cell) <= limit, qPrintable(QString::number(bottomOf(cell))));
            }
            // Without a visible cell the loop would have checked nothing and still passed.
            QVERIFY(cells > 0);
        }
        bar->hideButton()->click();
        if (autoHide)
            bar->autoHideButton()->click();
    }

    void f6OnTheDockInATabRaisesItsTab()
    {
        MainWindow window;
        QTest::keyClick(&window, Qt::Key_F6);
        QVERIFY(dockInTab(window));
        QTest::keyClick(&window, Qt::Key_F3);
        QCOMPARE(window.currentPage()->objectName(), QStringLiteral("Mainview"));
        const int tabs = window.titleBar()->count();
        // The dock is already in a tab behind the live view, so F6 must bring that tab forward:
        // same tab count, one tab for the dock, and the dock as the current page.
        QTest::keyClick(&window, Qt::Key_F6);
        QCOMPARE(window.titleBar()->count(), tabs);
        QCOMPARE(tabsOf(window, window.alarmDock()), 1);
        QCOMPARE(window.currentPage(), window.alarmDock());
        QCOMPARE(window.titleBar()->tabData(window.titleBar()->currentIndex()).value<QWidget *>(),
                 static_cast<QWidget *>(window.alarmDock()));
    }

    void hideIoAlarmAloneForADeviceWithPirAndNoAlarmInput()
    {
        // Declared before the window and therefore destroyed after it, so the login device's
        // locator is there for the window's whole life.
        Model_ServiceLocator locator;
        Model_ServiceLocator::createLoginDevices(&locator);
        Model_ServiceLocator::setLoginDeviceInfo(nullptr, QStringLiteral("127.0.0.1"), 9000,
                                                 QStringLiteral("admin"), QString());
        DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
        QVERIFY(device);
        // The parameter wrapper may not exist yet on a new login device; CreateConnection()
        // supplies it, and the next call needs it.
        if (!device->m_ParamWrap)
            device->CreateConnection();
        device->m_ParamWrap->init(3, QJsonObject{{"AlarmInNum", 0}, {"PageControl2", 0x1000}}, 0, false);
        // Checks that the made-up parameters give the wanted mix, no alarm input but PIR
        // recording, before the window is built on them.
        QVERIFY(!device->m_ParamWrap->supportAlarmInput());
        QVERIFY(device->m_ParamWrap->supportPirRecord());

        deviceLoginMode = 1;
        MainWindow window;
        QSignalSpy io(&window, &MainWindow::HideIoAlarm);
        QSignalSpy pir(&window, &MainWindow::HidePirAlarm);
        Widget_StatusBar *bar = window.statusBar();
        bar->hideButton()->click();
        // The signal is sent again at each change of the dock, on opening, on collapsing and on
        // moving into a tab, hence 1, 2 and 3. The PIR signal must stay at 0 throughout.
        QCOMPARE(io.count(), 1);
        bar->hideButton()->click();
        QCOMPARE(io.count(), 2);
        bar->maxButton()->click();
        QCOMPARE(io.count(), 3);
        QCOMPARE(pir.count(), 0);
        QVERIFY(window.alarmPanel()->filterRow()->alarmInputBox->isHidden());
        QVERIFY(!window.alarmPanel()->filterRow()->pirBox->isHidden());
        bar->restoreButton()->click();
        flushDeletes();
    }

    void alarmBarFitsInWindowCoordinates()
    {
        MainWindow window;
        window.setGeometry(40, 100, 1024, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint origin = window.mapToGlobal(QPoint(0, 0));
        // The offset makes a mix-up of coordinates visible: 440 + 40 = 480 fits under 508, but
        // with 50 or more added it would not. A window at the screen's top would pass either way.
        QVERIFY(origin.y() >= 50);
        // Expanded: the limit is 768 - 30 - 230 = 508 in the window.
        window.statusBar()->hideButton()->click();
        QVERIFY(window.alarmPanel()->isVisible());
        QVERIFY(window.alarmBarFits(origin.y() + 440, 900, 40));
        // 480 + 40 = 520 passes the limit of 508.
        QVERIFY(!window.alarmBarFits(origin.y() + 480, 900, 40));
        // Collapsed: the panel is hidden, every bar fits.
        window.statusBar()->hideButton()->click();
        QVERIFY(window.alarmBarFits(origin.y() + 700, 900, 40));
        window.hide();
    }

    void clearEmptiesTheAlarmList()
    {
        MainWindow window;
        QStandardItemModel *model = alarm_tablemodel::instance()->itemModel();
        model->insertRow(0, {new QStandardItem(QStringLiteral("2026-01-01 00:00:00")),
                             new QStandardItem(QStringLiteral("NVR 1"))});
        // Expects exactly one row, so the shared model must have been empty before; rows left by
        // an earlier test fail here.
        QCOMPARE(model->rowCount(), 1);
        QSignalSpy emap(alarm_tablemodel::instance(), &alarm_tablemodel::clearAllAlarmForEmap);
        window.statusBar()->clearButton()->click();
        QCOMPARE(model->rowCount(), 0);
        // QStandardItemModel::clear() drops columns and header items too, so clearing the list has
        // to leave the six columns and their titles in place.
        QCOMPARE(model->columnCount(), 6);
        QCOMPARE(model->horizontalHeaderItem(0)->text(), LanguageTable::text(11));
        QCOMPARE(emap.count(), 1);
        QVERIFY(alarm_tablemodel::instance()->stopDiskWorker(100));
    }

    void popupButtonShownAfterStartUp()
    {
        MainWindow window;
        QVERIFY(window.statusBar()->popupButton()->isHidden());
        window.showAlarmPopupButton();
        QVERIFY(!window.statusBar()->popupButton()->isHidden());
        window.statusBar()->popupButton()->click();
        QVERIFY(window.statusBar()->isPopupOn());
        QCOMPARE(QSettings(getUserIniFileName(), QSettings::IniFormat)
                     .value(QStringLiteral("function-customize/AlarmPopup")).toBool(), true);
        // Switches the stored pop-up setting off again; the click above relied on it being off at
        // first.
        window.statusBar()->popupButton()->click();
    }

    void autoHideFollowsTheMouseOnlyAtTheBottom()
    {
        MainWindow window;
        Widget_StatusBar *bar = window.statusBar();
        // Sends the dock's own signal in place of mouse movement: false asks it to open, true to
        // collapse. Without auto-hide the request must be ignored.
        emit window.alarmDock()->hide(false);
        QVERIFY(bar->isCollapsed());
        bar->autoHideButton()->click();
        QVERIFY(bar->isAutoHide());
        emit window.alarmDock()->hide(false);
        QVERIFY(!bar->isCollapsed());
        QCOMPARE(window.alarmDock()->height(), 230);
        emit window.alarmDock()->hide(true);
        QCOMPARE(window.alarmDock()->height(), 30);
        bar->maxButton()->click();
        emit window.alarmDock()->hide(false);
        // The dock went into the tab collapsed, so an unchanged state shows that the request is
        // ignored there even with auto-hide on.
        QVERIFY(bar->isCollapsed());
        bar->restoreButton()->click();
        flushDeletes();
    }

    void busyPlaybackBlocksTheDockButtons()
    {
        MainWindow window;
        Widget_StatusBar *bar = window.statusBar();
        bar->smartPalyBackResp(true);
        QSignalSpy hide(bar, &Widget_StatusBar::HideClicked);
        QSignalSpy max(bar, &Widget_StatusBar::MaxClicked);
        bar->hideButton()->click();
        bar->maxButton()->click();
        bar->alarmButton()->click();
        // No signal at all may leave the bar, which means that the clicks are stopped in the bar
        // and not in the main window. The Alarm button has no spy; the collapsed state below
        // covers it.
        QCOMPARE(hide.count(), 0);
        QCOMPARE(max.count(), 0);
        QVERIFY(bar->isCollapsed());
        QVERIFY(!dockInTab(window));
    }
};

// Unlike a guiless main, this one creates the QApplication that the widgets in these tests need.
QTEST_MAIN(tst_AlarmDock)
#include "tst_alarmdock.moc"
