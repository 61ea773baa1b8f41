/*
 * Builds real MainWindow objects and calls the slots and signals that the title bar, home page and
 * drag code would use, then reads back tabs, pages and floating windows. A page is found by its
 * object name, and a tab leads to its page through the widget pointer in its tab data. The list of
 * open pages, the live-view numbers, the login mode and the current user live outside the window
 * and outlast it. For that reason init() sets the mode and the user before each test, and
 * cleanup() fails a test that leaves a page, a number or the window instance behind. Closed pages
 * go away by deferred deletion, so tests flush those events before they count what is left.
 */
#include "ai/attendance/ktattendancewidget.h"
#include "ai/library/ktfaceconfig.h"
#include "app/floatingwindowplacement.h"
#include "app/kthomepage.h"
#include "app/kttab.h"
#include "app/mainwindow.h"
#include "app/openpages.h"
#include "app/tabdragregistry.h"
#include "app/titlebar.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/ktpreview.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "widgets/buttons/hometoolbutton.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMimeData>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

// The page logic of the main window, driven at the slot level: the page
// factory, raising open pages, live-view numbers, rights, floating windows
// and the guarded tab drop.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private:
    // Both accounts are templates: tests install heap copies, so whatever happens to the current
    // user does not change these two.
    KTUser m_admin;
    KTUser m_restricted;

    // Returns a copy in bar order, so a caller may take titles off or sort them without touching
    // the bar.
    static QStringList tabTitles(const TitleBar *bar)
    {
        QStringList titles;
        for (int i = 0; i < bar->count(); ++i)
            titles << bar->tabTitle(i);
        return titles;
    }

    // An unnumbered tab gives an empty string, which cannot be mistaken for a number such as "1".
    static QString tabNumber(const TitleBar *bar, int index)
    {
        return bar->tabAt(index)->isNumbered() ? bar->tabAt(index)->number() : QString();
    }

    // Finds a tab by the page it carries, because new tabs are inserted after the home tab and
    // shift the older ones. A page that sits in another window's bar gives -1.
    static int tabOf(const TitleBar *bar, const QWidget *page)
    {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabData(i).value<QWidget *>() == page)
                return i;
        }
        return -1;
    }

    // Test functions run outside an event loop that would carry out deleteLater(), so the deferred
    // deletions are delivered here by naming their event type. The null receiver covers the
    // objects of the whole thread.
    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase()
    {
        const QString source = qEnvironmentVariable("ZELVO_SOURCE_DIR");
        LanguageTable::load(source + QStringLiteral("/resources/Language/ENU.xml"));
        // The texts compared later have ids up to 1908. If the table had not loaded, comparing two
        // missing texts would prove nothing, so the run stops here.
        QVERIFY(LanguageTable::count() > 1900);
        m_admin.Name = QStringLiteral("admin");
        m_admin.Type = 0;
        m_restricted.Name = QStringLiteral("viewer");
        m_restricted.Type = 1;
        // The flags cleared here have to cover the log, device and topology pages and both
        // quick-opens, which pageWithoutRightOpensThroughNoPath() expects to be refused. The admin
        // keeps the default flags of KTUser.
        m_restricted.LogOP = m_restricted.DeviceOP = m_restricted.EmapOP = false;
        m_restricted.AlarmConfig = m_restricted.AISearchOP = m_restricted.DataAnalyzeOP = false;
        m_restricted.TopologyOP = m_restricted.AttendanceOP = m_restricted.AISceneOP = false;
        m_restricted.AIConfigOP = false;
    }

    // Runs before each test and each data row. A test that logs in the restricted account or turns
    // on device login therefore does not affect the next one.
    void init()
    {
        deviceLoginMode = 0;
        Model_ServiceLocator::setCurrentUser(new KTUser(m_admin));
    }

    // Runs once the test's local window has been destroyed, also after a failed check. Deletions
    // still pending are carried out first, so a page that was closed properly is not reported as
    // left open.
    void cleanup()
    {
        deviceLoginMode = 0;
        flushDeletes();
        if (!openPageList().isEmpty()) {
            for (QWidget *page : openPageList())
                qWarning() << "left open:" << page;
            // The list is emptied before the failure is raised, so one leaking test does not make
            // the following ones fail too. QFAIL returns at once, which skips the checks below.
            openPageList().clear();
            QFAIL("pages left in the list of open pages");
        }
        // A number still marked in use would make the next test's live views start at a different
        // number.
        for (const LiveViewNumber &entry : liveViewNumbers())
            QVERIFY(!entry.inUse);
        QCOMPARE(MainWindow::instance(), nullptr);
    }

    void homeTabComesFirst()
    {
        MainWindow window;
        QCOMPARE(MainWindow::instance(), &window);
        QCOMPARE(window.titleBar()->count(), 1);
        QCOMPARE(window.titleBar()->tabTitle(0), LanguageTable::text(1151));
        QCOMPARE(window.currentPage()->objectName(), QStringLiteral("KTHomepage"));
        // The home page has a tab but is not entered in the list of open pages, so a fresh window
        // leaves the list empty.
        QVERIFY(openPageList().isEmpty());
    }

    // Columns are the page id, the object name findPage() looks for, the class name and the text
    // id of the tab title. Id 14 is absent because it opens nothing; idsWithoutPageDoNothing()
    // covers it.
    void everyPageIdOpensItsPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("title");
        QTest::newRow("0 live view") << 0 << "Mainview" << "KTPreview" << 132;
        QTest::newRow("1 remote playback") << 1 << "Remote_PlayBack" << "Widget_Playback" << 216;
        QTest::newRow("2 local playback") << 2 << "Local_PlayBack" << "Widget_LocalPlayback" << 1148;
        QTest::newRow("3 log") << 3 << "Local_Log" << "KTLogPage" << 744;
        QTest::newRow("4 files") << 4 << "File_Management" << "Widget_FileManagement" << 650;
        QTest::newRow("5 face search") << 5 << "Face_ID" << "KTFaceID" << 651;
        QTest::newRow("6 devices") << 6 << "Device_Management" << "KTEquipmentmanagement" << 919;
        QTest::newRow("7 alarm configuration") << 7 << "Alarm_Config" << "Widget_AlarmConfig" << 652;
        QTest::newRow("8 view tour") << 8 << "Cruise_Setting" << "CruiseSetting" << 653;
        QTest::newRow("9 accounts") << 9 << "Account_Management" << "Widget_Account_Table" << 654;
        QTest::newRow("10 local recording") << 10 << "Local_Record" << "ktLocalRecordSchedule" << 1152;
        QTest::newRow("11 system") << 11 << "System_Config" << "Widget_Config" << 279;
        QTest::newRow("12 intelligent search is an empty tab") << 12 << "Intelligent_Search" << "QWidget" << 656;
        QTest::newRow("13 e-map") << 13 << "Emap_Config" << "KTEmapPage" << 1236;
        QTest::newRow("15 AI search") << 15 << "AI_Search" << "ktFaceSearch" << 1677;
        QTest::newRow("16 attendance") << 16 << "Face_Attendance" << "ktAISceneAttendance" << 1269;
        QTest::newRow("17 repeat visitors") << 17 << "Repeat_Visitors" << "KTRepeatVisitors" << 1270;
        QTest::newRow("18 AI configuration") << 18 << "Face_Config" << "KTFaceConfig" << 1523;
        QTest::newRow("19 data analysis") << 19 << "Data_Analysis" << "ktDataAnalysis" << 1678;
        QTest::newRow("20 occupancy") << 20 << "AI_Scene" << "ktAIScene" << 1679;
        QTest::newRow("21 topology") << 21 << "Topology_Management" << "KTNetTopology" << 1851;
    }
    void everyPageIdOpensItsPage()
    {
        QFETCH(int, page);
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(int, title);
        MainWindow window;
        // Local recording first asks for a record disk; the operator accepts.
        window.setDialogRunner([](QWidget *, const QString &) { return 1; });
        window.openSubWindow(page);
        QWidget *opened = window.findPage(name);
        QVERIFY(opened);
        // The meta-object names the most derived class that has Q_OBJECT. For id 12 this shows a
        // bare QWidget, so the tab holds no page class of its own.
        QCOMPARE(QString::fromLatin1(opened->metaObject()->className()), className);
        QCOMPARE(window.currentPage(), opened);
        QCOMPARE(window.titleBar()->count(), 2);
        // A new page's tab goes right after the home tab.
        QCOMPARE(window.titleBar()->tabTitle(1), LanguageTable::text(title));
        QVERIFY(openPageList().contains(opened));
    }

    void idsWithoutPageDoNothing_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("car id has a name and no page") << 14;
        QTest::newRow("unknown id") << 99;
        QTest::newRow("negative id") << -1;
    }
    void idsWithoutPageDoNothing()
    {
        QFETCH(int, page);
        MainWindow window;
        window.openSubWindow(page);
        QCOMPARE(window.titleBar()->count(), 1);
        QVERIFY(openPageList().isEmpty());
    }

    // Opening 3, then 11, then 3 again gives the bar home, system, log: the third call adds no
    // tab, the count stays 3, and both the page shown and the selected tab go back to the log.
    void openingAnOpenPageRaisesIt()
    {
        MainWindow window;
        window.openSubWindow(3);
        QWidget *log = window.findPage(QStringLiteral("Local_Log"));
        window.openSubWindow(11);
        QCOMPARE(window.currentPage()->objectName(), QStringLiteral("System_Config"));
        window.openSubWindow(3);
        QCOMPARE(window.currentPage(), log);
        QCOMPARE(window.titleBar()->count(), 3);
        QCOMPARE(window.titleBar()->tabData(window.titleBar()->currentIndex()).value<QWidget *>(), log);
    }

    void upToFourNumberedLiveViews()
    {
        MainWindow window;
        // With false as second argument, openSubWindow() asks for a further live view. Four calls
        // plus the home tab make 5 tabs.
        for (int i = 0; i < 4; ++i)
            window.openSubWindow(0, false);
        QCOMPARE(window.titleBar()->count(), 5);
        QStringList numbers;
        for (int i = 1; i < 5; ++i)
            numbers << tabNumber(window.titleBar(), i);
        // Each new tab goes in right after the home tab, so the bar reads newest first. Sorting
        // makes the check independent of that order.
        numbers.sort();
        QCOMPARE(numbers, QStringList({"1", "2", "3", "4"}));
        QVERIFY(window.liveViewLimitReached());
        // A fifth is refused; the first one found is raised instead.
        window.openSubWindow(0, false);
        QCOMPARE(window.titleBar()->count(), 5);
    }

    // The second argument decides: true settles for a live view already open here, false asks for
    // a new one. The tab count therefore goes 2, 2, 3.
    void liveViewButtonRaisesTheOneInThisWindow()
    {
        MainWindow window;
        window.openSubWindow(0, true);
        window.openSubWindow(0, true);
        QCOMPARE(window.titleBar()->count(), 2);
        // The tab's add button asks for another one.
        window.openSubWindow(0, false);
        QCOMPARE(window.titleBar()->count(), 3);
    }

    void closingALiveViewFreesItsNumber()
    {
        MainWindow window;
        window.openSubWindow(0, false);
        window.openSubWindow(0, false);
        window.openSubWindow(0, false);
        int second = -1;
        // Looked up by number and not by position, since the tab order is the reverse of the order
        // of opening.
        for (int i = 1; i < window.titleBar()->count(); ++i) {
            if (tabNumber(window.titleBar(), i) == QLatin1String("2"))
                second = i;
        }
        QVERIFY(second > 0);
        // The guarded pointer turns null when the page is really deleted, which a plain pointer
        // could not show.
        QPointer<QWidget> page = window.titleBar()->tabData(second).value<QWidget *>();
        auto *preview = qobject_cast<KTPreview *>(page.data());
        QVERIFY(preview);
        // A channel bound to a cell: closing the tab stops every cell.
        ktChannelData channel;
        KTVideoScreen *grid = preview->videoScreen();
        // A grid may have no cells yet; one is then created so that there is something to bind the
        // channel to.
        PreviewVideoFrame *cell = grid->cells().isEmpty() ? grid->createCell(false) : grid->cells().first();
        cell->setChannel(&channel, false);
        QVERIFY(!grid->hasNoChannel());
        window.removeTab(second);
        // Checked before flushDeletes(): the tab is gone but the page is still waiting for its
        // deletion, so the grid pointer is still valid. It must not be used after the flush.
        QVERIFY(grid->hasNoChannel());
        flushDeletes();
        QVERIFY(page.isNull());
        QCOMPARE(openPageList().size(), 2);
        window.openSubWindow(0, false);
        // Numbers 1 and 3 are still taken, so the new view gets the gap, 2, and not 4. Its tab is
        // at index 1, right after home.
        QCOMPARE(tabNumber(window.titleBar(), 1), QStringLiteral("2"));
    }

    // The live attendance screen's quick-open lands on the attendance tab's
    // personnel list for the device, in one AI configuration page.
    void quickOpenAIConfigLandsOnPersonnel()
    {
        MainWindow window;
        DeviceIteminfo dev(false, nullptr);
        window.quickOpenAIConfig(&dev);
        auto *config = qobject_cast<KTFaceConfig *>(window.findPage(QStringLiteral("Face_Config")));
        QVERIFY(config != nullptr);
        QCOMPARE(window.currentPage(), config);
        // Index 3 is the attendance tab inside the configuration page.
        QCOMPARE(config->tabWidget()->currentIndex(), 3);
        QVERIFY(config->attendancePage() != nullptr);
        QVERIFY(config->attendancePage()->personnelPageShown());
        QCOMPARE(config->attendancePage()->personnelDevice(), &dev);
        const int tabs = window.titleBar()->count();
        window.quickOpenAIConfig(&dev);
        // A second call for the same device must reuse both the tab and the attendance widget,
        // hence the unchanged tab count and the single child found.
        QCOMPARE(window.titleBar()->count(), tabs);
        QCOMPARE(config->findChildren<ktAttendanceWidget *>().size(), 1);
        // The page keeps the address of dev, which is destroyed before the window because it is
        // declared after it. Closing the page and flushing its deletion here makes sure it is gone
        // first. With two tabs open, tabs - 1 is index 1, the configuration page.
        window.removeTab(tabs - 1);
        flushDeletes();
        QVERIFY(openPageList().isEmpty());
    }

    // Tries the ways in one after another: openSubWindow() with and without its second argument,
    // the page factory itself, and the two quick-opens. A right checked in just one of them would
    // let a page through here.
    void pageWithoutRightOpensThroughNoPath()
    {
        Model_ServiceLocator::setCurrentUser(new KTUser(m_restricted));
        MainWindow window;
        window.openSubWindow(3);
        window.openSubWindow(6, true);
        window.openSubWindow(21, true);
        QCOMPARE(window.createPage(21), nullptr);
        // The face library's quick-open tells why nothing opens.
        QStringList notices;
        window.setNoticeSink([&notices](const QString &text) { notices << text; });
        window.quickOpenAIConfig(nullptr);
        // Comparing the whole list checks the text and also that the refusal is told once. The
        // list is cleared before the next call for the same reason.
        QCOMPARE(notices, QStringList{LanguageTable::text(1908)});
        // So does the attendance screen's search, without the analysis right.
        notices.clear();
        window.quickOpenAISearch(nullptr);
        QCOMPARE(notices, QStringList{LanguageTable::text(1907)});
        QCOMPARE(window.titleBar()->count(), 1);
        QVERIFY(openPageList().isEmpty());
        // The home page offers no tile for them either.
        QVERIFY(window.homePage()->tile(3)->isHidden());
        QVERIFY(window.homePage()->tile(6)->isHidden());
        QVERIFY(window.homePage()->tile(21)->isHidden());
        // isHidden() reports a tile that was hidden explicitly. isVisible() would be false for
        // every tile here, since the window itself is never shown.
        QVERIFY(!window.homePage()->tile(0)->isHidden());
        // Pages without a right still open.
        window.openSubWindow(1);
        QCOMPARE(window.titleBar()->count(), 2);
    }

    // The live tree's playback entry opens remote playback in the main window.
    void livePagePlaybackOpensRemotePlayback()
    {
        MainWindow window;
        // The live page holds no window given to it by the test, so the main window is registered
        // with the locator before the playback entry is used.
        Model_ServiceLocator::setMainWindow(&window);
        QCOMPARE(Model_ServiceLocator::getMainWindow(), &window);
        window.openSubWindow(0, false);
        auto *preview = qobject_cast<KTPreview *>(window.findPage(QStringLiteral("Mainview")));
        QVERIFY(preview);
        // Checked beforehand so that the last line proves that OnPlayback() opened the page.
        QVERIFY(!window.findPage(QStringLiteral("Remote_PlayBack")));
        preview->OnPlayback();
        QVERIFY(window.findPage(QStringLiteral("Remote_PlayBack")));
    }

    void homeTileOpensItsPage()
    {
        MainWindow window;
        // The tile's own signal is emitted in place of a mouse click, so the connection from tile
        // to page is tested without showing the window.
        emit window.homePage()->tile(2)->mouseClicked(2);
        QVERIFY(window.findPage(QStringLiteral("Local_PlayBack")));
        window.homePage()->setButtonsLocked(true);
        QVERIFY(window.homePage()->tile(4)->isLocked());
    }

    void tabDraggedOutOpensFloatingWindowAndReturns()
    {
        MainWindow window;
        window.openSubWindow(3);
        QWidget *log = window.findPage(QStringLiteral("Local_Log"));
        KTWindBase *floating = window.detachPage(tabOf(window.titleBar(), log), QPoint(100, 80));
        QVERIFY(floating);
        QCOMPARE(floating->size(), QSize(800, 600));
        // At the drop point, moved as far as needed for the window to lie wholly on the screen.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // The expected place comes from the placement helper, because the free area differs from
        // screen to screen and the drop point may have been corrected.
        QCOMPARE(floating->pos(), FloatingWindowPlacement::droppedGeometry(available, QPoint(100, 80),
                                                                           QSize(800, 600)).topLeft());
        // A screen smaller than 800 x 600 cannot hold the window, so containment is not demanded
        // there.
        QVERIFY(available.contains(floating->geometry()) || available.width() < 800 || available.height() < 600);
        QCOMPARE(window.floatingWindows(), QList<KTWindBase *>{floating});
        QCOMPARE(window.titleBar()->count(), 1);
        QCOMPARE(floating->currentPage(), log);
        QVERIFY(!floating->titleBar()->isFirstTabFixed());
        // Opening the page again selects it in its floating window.
        window.openSubWindow(3);
        QCOMPARE(window.titleBar()->count(), 1);
        QCOMPARE(floating->currentPage(), log);

        // The lock of the main window reaches the floating window.
        window.LockResponseBase();
        QVERIFY(floating->isLockedState());
        QVERIFY(!log->isEnabled());
        window.UnlockResponseBase();
        QVERIFY(!floating->isLockedState());
        QVERIFY(log->isEnabled());

        // Dropped back on the main window's title bar it returns there.
        QPointer<KTWindBase> guard = floating;
        // A drag takes two steps in this order: the page is first taken from its tab, then the
        // mime data is made to describe it. The caller owns the mime data.
        QVERIFY(floating->takePageForDrag(0));
        QScopedPointer<QMimeData> mime(floating->createDragMimeData());
        // Index 1 is the place right after the home tab, where the page is expected below.
        window.dragInWindow(1, mime.data());
        QCOMPARE(window.titleBar()->count(), 2);
        QCOMPARE(window.titleBar()->tabData(1).value<QWidget *>(), log);
        // The drop clears the page from the source window's drag data, so that window no longer
        // offers a page that now belongs to the main window.
        QCOMPARE(floating->dragData().page, nullptr);
        QVERIFY(openPageList().contains(log));
        delete floating;
        QVERIFY(guard.isNull());
        QVERIFY(window.floatingWindows().isEmpty());
    }

    void liveViewTakesAFreeNumberInItsNewWindow()
    {
        MainWindow window;
        window.openSubWindow(0, false);
        window.openSubWindow(0, false);
        // The first view opened has moved to index 2, because the second one was inserted before
        // it; it still has number 1.
        QWidget *first = window.titleBar()->tabData(2).value<QWidget *>();
        QCOMPARE(tabNumber(window.titleBar(), 2), QStringLiteral("1"));
        KTWindBase *floating = window.detachPage(2, QPoint(10, 10));
        QVERIFY(floating);
        QCOMPARE(floating->currentPage(), first);
        // Number 1 was freed with the old tab and taken again by the new one.
        QCOMPARE(tabNumber(floating->titleBar(), 0), QStringLiteral("1"));
        QCOMPARE(qobject_cast<KTPreview *>(first)->controlBarState(), 1);
        floating->close();
        // The closed window and its page are deleted later, so the flush has to come before the
        // counts. The one page left is the live view that stayed in the main window.
        flushDeletes();
        QVERIFY(window.floatingWindows().isEmpty());
        QCOMPARE(openPageList().size(), 1);
    }

    void forgedOrStaleDragRecordsAreIgnored()
    {
        MainWindow window;
        window.openSubWindow(3);
        QWidget *log = window.findPage(QStringLiteral("Local_Log"));
        QMimeData forged;
        // These bytes have the right format name but match no record handed out by a window, so
        // the drop must leave the two tabs as they are.
        forged.setData(QStringLiteral("tab-drag-data"), QByteArray::fromHex("00007f0012345678"));
        window.dragInWindow(1, &forged);
        QCOMPARE(window.titleBar()->count(), 2);

        // A record whose window is gone is not followed.
        KTWindBase *floating = window.detachPage(tabOf(window.titleBar(), log), QPoint(0, 0));
        QVERIFY(floating->takePageForDrag(0));
        QScopedPointer<QMimeData> stale(floating->createDragMimeData());
        // Deletes the source window between the start of the drag and the drop. The record then
        // points to nothing that can be moved, and the main window keeps just its home tab.
        delete floating;
        flushDeletes();
        window.dragInWindow(1, stale.data());
        QCOMPARE(window.titleBar()->count(), 1);
    }

    void titleBarRefusesDropsFromElsewhere()
    {
        MainWindow window;
        QSignalSpy dropped(window.titleBar(), &TitleBar::dragIn);
        QMimeData mime;
        mime.setData(QStringLiteral("tab-drag-data"), QByteArray(8, '\0'));
        // A synthetic drop has no source: it is not one of our title bars.
        QDragEnterEvent enter(QPoint(300, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.titleBar(), &enter);
        QVERIFY(!enter.isAccepted());
        // Sent although the enter event was refused, which does not happen in a real drag. That
        // way the drop handler has to do its own check and cannot rely on the earlier refusal.
        QDropEvent drop(QPointF(300, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.titleBar(), &drop);
        QCOMPARE(dropped.count(), 0);
    }

    void deviceLoginShowsOnlyItsTabs()
    {
        // The mode has to be set before the window is constructed, since the tabs are already
        // there when the constructor returns.
        deviceLoginMode = 1;
        MainWindow window;
        QCOMPARE(window.homePage(), nullptr);
        QStringList titles = tabTitles(window.titleBar());
        // The live view is the fixed first tab; the others follow it.
        QCOMPARE(titles.takeFirst(), LanguageTable::text(132));
        // Both lists are sorted because the order of the tabs after the live view is not part of
        // what is checked.
        titles.sort();
        QStringList expected{LanguageTable::text(279), LanguageTable::text(219)};
        expected.sort();
        QCOMPARE(titles, expected);
        QCOMPARE(window.currentPage()->objectName(), QStringLiteral("Mainview"));
        QVERIFY(!window.titleBar()->tabAt(1)->isMovable());
        QVERIFY(!window.titleBar()->tabAt(1)->isClosable());
        // One live view only, without a number.
        QVERIFY(!window.titleBar()->tabAt(0)->isNumbered());
        // In the normal mode this call would add a second live view; here the count stays at 3.
        window.openSubWindow(0, false);
        QCOMPARE(window.titleBar()->count(), 3);
        deviceLoginMode = 0;
    }

    void readyWaitEndsAfterTheServicesReport()
    {
        MainWindow window;
        window.setReadyWaitTimes(50, 5000);
        // The event waits in the queue until waitUntilReady() processes events, and Qt deletes it
        // after delivery, so it must be on the heap.
        QCoreApplication::postEvent(&window, new QEvent(QEvent::Type(1039)));
        QElapsedTimer clock;
        clock.start();
        window.waitUntilReady();
        QVERIFY(window.isReady());
        // The limit is set to 5000 ms. Ending before 4000 ms shows that the report ended the wait
        // and not the limit.
        QVERIFY(clock.elapsed() < 4000);
    }

    void readyWaitGivesUp()
    {
        MainWindow window;
        // No report is posted here, so the wait can end only through its limit, shortened to 300
        // ms.
        window.setReadyWaitTimes(50, 300);
        window.waitUntilReady();
        QVERIFY(!window.isReady());
    }

    void firstP2pMessageIsOnlyRemembered()
    {
        MainWindow window;
        window.handleP2pMessage(QStringLiteral("connect success"));
        QCOMPARE(window.lastP2pMessage(), QStringLiteral("connect success"));
    }

    // The rows pin the limit at strictly more than 11 s: 11000 ms is refused and 11500 ms is
    // shown. The gap must be measured in milliseconds, as whole seconds would cut 11500 ms to 11
    // and refuse it.
    void diskFullNoticeAtMostEveryTwelveSeconds_data()
    {
        QTest::addColumn<int>("msecsApart");
        QTest::addColumn<bool>("secondShown");
        QTest::newRow("5 s apart: one notice") << 5000 << false;
        QTest::newRow("11 s apart: one notice") << 11000 << false;
        QTest::newRow("11.5 s apart: more than 11 s, two notices") << 11500 << true;
        QTest::newRow("12 s apart: two notices") << 12000 << true;
    }
    void diskFullNoticeAtMostEveryTwelveSeconds()
    {
        QFETCH(int, msecsApart);
        QFETCH(bool, secondShown);
        MainWindow window;
        // The time is passed in, so the test needs no waiting and does not depend on the clock. A
        // new window has shown no notice yet, so the first call returns true.
        const QDateTime first(QDate(2024, 5, 1), QTime(10, 0, 0));
        QVERIFY(window.noteDiskFull(QStringLiteral("D:/record"), first));
        QCOMPARE(window.noteDiskFull(QStringLiteral("D:/record"), first.addMSecs(msecsApart)), secondShown);
    }

    void movingFollowsTheTitleBarUnlessMaximised()
    {
        MainWindow window;
        window.setGeometry(50, 40, 700, 500);
        QSignalSpy moved(&window, &KTWindBase::windowBaseMove);
        // The point is an offset and not a target: (50, 40) moved by (10, 5) gives (60, 45).
        emit window.titleBar()->moveWindowRequest(QPoint(10, 5));
        QCOMPARE(window.pos(), QPoint(60, 45));
        window.maxWindowRespone();
        QVERIFY(window.isMaximizedState());
        QVERIFY(window.titleBar()->maximizedShown);
        const QPoint maximised = window.pos();
        emit window.titleBar()->moveWindowRequest(QPoint(10, 5));
        QCOMPARE(window.pos(), maximised);
        // The spy has been listening since before the first request, so the total also covers the
        // maximising and the request that did not move the window.
        QCOMPARE(moved.count(), 2);
    }

    void sizePresetsCheckTheirViewEntry()
    {
        MainWindow window;
        // Restore before any preset or maximise does nothing.
        const QRect before = window.geometry();
        window.showMinResponse();
        QCOMPARE(window.geometry(), before);
        emit window.titleBar()->show1280800();
        QCOMPARE(window.size(), QSize(1280, 800));
        // The preset also becomes the restore rectangle. That is why showMinResponse() further
        // down returns to 1280 x 800 and not to the size the window had at first.
        QCOMPARE(window.restoreRect(), window.geometry());
        QVERIFY(window.titleBar()->view1280Action->isChecked());
        QVERIFY(!window.titleBar()->view1920Action->isChecked());
        QVERIFY(!window.titleBar()->maximizedShown);
        // Maximising by the button keeps the preset as the way back.
        window.showMaxResponse();
        QVERIFY(window.isMaximizedState());
        window.showMinResponse();
        QCOMPARE(window.size(), QSize(1280, 800));
    }

    void screenshot()
    {
        const QString path = qEnvironmentVariable("ZELVO_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("set ZELVO_SCREENSHOT to a file name to write a picture of the window");
        QFile qss(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
        QVERIFY(qss.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
        MainWindow window;
        window.resize(1600, 900);
        window.show();
        window.openSubWindow(0, false);
        window.openSubWindow(3);
        // Selects the home tab again, so the picture shows the home page with both opened tabs in
        // the bar. The wait after it lets the window be laid out and painted.
        window.titleBar()->setCurrentIndex(0);
        QTest::qWait(200);
        QVERIFY(window.grab().save(path));
        window.LockResponseBase();
        QTest::qWait(50);
        // Works on a copy because replace() changes the string in place: shot.png becomes
        // shot-locked.png. A name without .png stays the same, and the second picture then
        // replaces the first.
        QVERIFY(window.grab().save(QString(path).replace(QStringLiteral(".png"), QStringLiteral("-locked.png"))));
        window.UnlockResponseBase();
        // The style sheet belongs to the application and not to the window, so it would otherwise
        // stay in force after this test.
        qApp->setStyleSheet(QString());
    }
};

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
