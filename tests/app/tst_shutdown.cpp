// The main window's shutdown in process: one run of the sequence whatever asks
// for it, a closing screen in front of the window until the workers have ended,
// waits that end at their limit, the short form of device-login mode, and the
// window layout brought back and written again.
#include <QtTest>

#include "app/ktcloseflash.h"
#include "app/mainwindow.h"
#include "app/openpages.h"
#include "app/shutdowncleanup.h"
#include "app/terminationsignalnotifier.h"
#include "app/titlebar.h"
#include "app/windowlayout.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/ktlocaldiskmng.h"
#include "localrecord/recording/ktlocalrecordoperator.h"
#include "preview/ktpreview.h"
#include "services/ktdiskworkthreadwrap.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "support/logcapture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QSemaphore>
#include <QTemporaryDir>

#include <csignal>

class tst_Shutdown : public QObject
{
    Q_OBJECT

private:
    static int closeScreens()
    {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<KtCloseFlash *>(widget) && widget->isVisible())
                ++count;
        }
        return count;
    }

    static QString layoutFile()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
               + QStringLiteral("/quillon/Zelvo Pro/statusConfig.ini");
    }

private slots:
    void initTestCase()
    {
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
        QVERIFY(LanguageTable::count() > 1900);
        getCompanyName() = QStringLiteral("quillon");
        getStatusConfigName() = QStringLiteral("Zelvo Pro/statusConfig");
    }

    void init()
    {
        deviceLoginMode = 0;
        KTUser admin;
        admin.Name = QStringLiteral("admin");
        admin.Type = 0;
        Model_ServiceLocator::setCurrentUser(new KTUser(admin));
        QFile::remove(layoutFile());
    }

    void cleanup()
    {
        deviceLoginMode = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        openPageList().clear();
    }

    // Whatever asks first (window system, title bar, log-out) runs the
    // sequence; every later request changes nothing.
    void closeRunsOnceBehindTheClosingScreen()
    {
        MainWindow window;
        window.setShutdownTimes(5000, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCloseEvent systemClose;
        QCoreApplication::sendEvent(&window, &systemClose);
        QVERIFY(!systemClose.isAccepted());
        QVERIFY(window.isShuttingDown());
        QVERIFY(window.isVisible());
        QCOMPARE(closeScreens(), 1);
        KtCloseFlash *screen = window.closeFlash();
        QVERIFY(screen);

        // A second and third request: no second sequence, no second screen.
        LogCapture log;
        window.closeWindowRespone();
        QCloseEvent again;
        QCoreApplication::sendEvent(&window, &again);
        QVERIFY(!again.isAccepted());
        QCOMPARE(window.closeFlash(), screen);
        QCOMPARE(closeScreens(), 1);

        // The recorder reports its stop; the devices and databases go; then
        // the workers have ended and the screen closes the window.
        QTRY_VERIFY(window.hasQuitMain());
        QVERIFY(window.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
        QCOMPARE(closeScreens(), 0);
        QVERIFY(window.runningWorkers().isEmpty());
        QVERIFY(!KTLocalRecordOperator::instance()->worker()->isRunning());
        QVERIFY(!ktLocalDiskMng::instance()->diskWorker()->isRunning());
    }

    // A window destroyed while its closing screen is still up takes the
    // screen with it: nothing asks the destroyed window about its workers.
    void windowGoingAwayTakesItsClosingScreen()
    {
        auto *window = new MainWindow;
        window->setShutdownTimes(5000, 3000);
        window->closeWindowRespone();
        QPointer<KtCloseFlash> screen = window->closeFlash();
        QVERIFY(screen);
        delete window;
        QVERIFY(screen.isNull());
        QTest::qWait(2 * KtCloseFlash::checkIntervalMs);
        QCOMPARE(closeScreens(), 0);
    }

    void closingScreenStaysItsMinimumTime()
    {
        MainWindow window;
        window.setShutdownTimes(5000, 1200);
        window.show();
        QElapsedTimer timer;
        timer.start();
        window.closeWindowRespone();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
        QVERIFY2(timer.elapsed() >= 1200, qPrintable(QString::number(timer.elapsed())));
    }

    // A recorder that never reports does not keep the program open: the
    // sequence goes on at the limit, says so, and the still running thread is
    // left alone.
    void recorderThatNeverReportsEndsAtTheLimit()
    {
        MainWindow window;
        window.setShutdownTimes(600, 100);
        window.show();
        QSemaphore entered;
        QSemaphore release;
        KTLocalRecordOperator::instance()->worker()->postWork([&] {
            entered.release();
            release.acquire();
        });
        QVERIFY(entered.tryAcquire(1, 5000));

        LogCapture log;
        QElapsedTimer timer;
        timer.start();
        window.closeWindowRespone();
        QTRY_VERIFY_WITH_TIMEOUT(window.hasQuitMain(), 5000);
        QVERIFY(timer.elapsed() >= 500);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
        const QString lines = log.lines().join(QLatin1Char('\n'));
        QVERIFY2(lines.contains(QLatin1String("did not report its stop")), qPrintable(lines));
        QVERIFY2(lines.contains(QLatin1String("local recorder")), qPrintable(lines));
        QVERIFY(KTLocalRecordOperator::instance()->worker()->isRunning());

        // Once the job returns, the queued stop ends the thread normally.
        release.release();
        QTRY_VERIFY_WITH_TIMEOUT(!KTLocalRecordOperator::instance()->worker()->isRunning(), 5000);
    }

    void deviceLoginModeClosesAtOnce()
    {
        QFile sentinel(layoutFile());
        QVERIFY(QDir().mkpath(QFileInfo(layoutFile()).path()));
        QVERIFY(sentinel.open(QIODevice::WriteOnly));
        sentinel.write("[window_status]\nsize=0\n");
        sentinel.close();
        const QByteArray before = [] {
            QFile f(layoutFile());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();

        deviceLoginMode = 1;
        MainWindow window;
        window.show();
        window.closeWindowRespone();
        // No closing screen, no waiting: the window is closed on return.
        QCOMPARE(closeScreens(), 0);
        QVERIFY(window.closeFlash() == nullptr);
        QVERIFY(!window.isVisible());
        QFile after(layoutFile());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    // The title bar's log-out (device-login mode) closes without a question
    // and asks for the program to start again; the start itself comes after
    // the application object is gone.
    void logOutClosesAndAsksForARestart()
    {
        deviceLoginMode = 1;
        MainWindow::restartFlag = false;
        MainWindow window;
        window.show();
        window.titleBar()->logout();
        QVERIFY(MainWindow::restartFlag);
        QVERIFY(window.isShuttingDown());
        QVERIFY(!window.isVisible());
        MainWindow::restartFlag = false;
    }

    // SIGTERM and SIGINT arrive as a Qt signal on this thread while the
    // notifier lives; afterwards they are what they were before.
    void terminationSignalsArriveInTheEventLoop()
    {
        struct sigaction before{};
        ::sigaction(SIGTERM, nullptr, &before);
        {
            TerminationSignalNotifier notifier;
            QVERIFY(notifier.isInstalled());
            QSignalSpy requested(&notifier, &TerminationSignalNotifier::terminationRequested);
            ::raise(SIGTERM);
            QTRY_COMPARE(requested.count(), 1);
            QCOMPARE(requested.first().first().toInt(), int(SIGTERM));
            ::raise(SIGINT);
            QTRY_COMPARE(requested.count(), 2);
            QCOMPARE(requested.last().first().toInt(), int(SIGINT));
        }
        struct sigaction after{};
        ::sigaction(SIGTERM, nullptr, &after);
        QVERIFY(after.sa_handler == before.sa_handler);
    }

    // The new program gets its path and arguments apart: a blank or a quote
    // in them stays part of the argument.
    void restartPassesProgramAndArgumentsApart()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("a file with \"blanks\""));
        QVERIFY(ShutdownCleanup::startProgramAgain(QStringLiteral("touch"), {target}));
        QTRY_VERIFY(QFile::exists(target));
    }

    // One live view in the main window, two in a floating window (the second
    // current): all come back, the current one current again, and the save
    // writes the same layout back. Cells of channels that do not exist are not
    // kept.
    void layoutComesBackAndIsWrittenAgain()
    {
        WindowLayout main;
        main.isMainWindow = true;
        main.windowGeometry = QRect(0, 0, 800, 600);
        ViewLayout mainView;
        MainViewStatus mainState;
        mainState.screenIndex = 2;
        mainState.stream_status.append(StreamStatus{123456, 0, 1, 0});
        mainView.mainview_status.append(mainState);
        main.view_status.append(mainView);

        WindowLayout floating;
        floating.windowGeometry = QRect(100, 50, 800, 600);
        ViewLayout first;
        MainViewStatus firstState;
        firstState.screenIndex = 4;
        first.mainview_status.append(firstState);
        ViewLayout second;
        second.isCurView = true;
        MainViewStatus secondState;
        secondState.screenIndex = 5;
        second.mainview_status.append(secondState);
        floating.view_status = {first, second};
        saveWindowLayout({main, floating});

        MainWindow window;
        QVERIFY(window.liveViewRestored());
        QCOMPARE(window.floatingWindows().size(), 1);
        KTWindBase *restored = window.floatingWindows().first();
        QVERIFY(restored->isHidden());
        QCOMPARE(restored->geometry(), QRect(100, 50, 800, 600));
        QCOMPARE(restored->titleBar()->count(), 2);
        auto *current = qobject_cast<KTPreview *>(restored->currentPage());
        QVERIFY(current);
        QCOMPARE(current->layoutIndex(), 5);
        auto *mainPreview = qobject_cast<KTPreview *>(window.findPage(QStringLiteral("Mainview")));
        QVERIFY(mainPreview);
        QCOMPARE(mainPreview->window(), &window);
        QCOMPARE(mainPreview->layoutIndex(), 2);

        window.saveWindows();
        const QList<WindowLayout> written = restoreWindowLayout();
        QCOMPARE(written.size(), 2);
        QVERIFY(written.at(0).isMainWindow);
        QVERIFY(!written.at(1).isMainWindow);
        QCOMPARE(written.at(1).windowGeometry, QRect(100, 50, 800, 600));
        QCOMPARE(written.at(0).view_status.size(), 1);
        QCOMPARE(written.at(0).view_status.first().mainview_status.value(0).screenIndex, 2);
        QVERIFY(written.at(0).view_status.first().mainview_status.value(0).stream_status.isEmpty());
        QCOMPARE(written.at(1).view_status.size(), 2);
        int currentIndex = -1;
        for (const ViewLayout &view : written.at(1).view_status) {
            if (view.isCurView)
                currentIndex = view.mainview_status.value(0).screenIndex;
        }
        QCOMPARE(currentIndex, 5);
    }

    // More than four live views in the file: the surplus is neither made nor listed.
    void liveViewsBeyondFourAreNotMade()
    {
        WindowLayout main;
        main.isMainWindow = true;
        for (int i = 0; i < 6; ++i) {
            ViewLayout view;
            view.mainview_status.append(MainViewStatus());
            main.view_status.append(view);
        }
        saveWindowLayout({main});
        LogCapture log;
        MainWindow window;
        int liveViews = 0;
        for (QWidget *page : openPageList()) {
            if (page->objectName() == QLatin1String("Mainview"))
                ++liveViews;
        }
        QCOMPARE(liveViews, 4);
        QCOMPARE(window.findChildren<KTPreview *>().size(), 4);
    }
};

QTEST_MAIN(tst_Shutdown)
#include "tst_shutdown.moc"
