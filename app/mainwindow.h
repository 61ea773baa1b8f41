#pragma once

#include "core/noticekind.h"

#include "app/ktsplashwait.h"
#include "app/ktwindbase.h"

#include <QBuffer>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>

class DeviceIteminfo;
class Dialog_Base;
class KtCloseFlash;
class KTHomepage;
class KtDockWidget;
class Widget_StatusBar;
class alarm_widget;
class KTPreview;
class Widget_Config;
class Widget_Playback;
class repairRecFile;
class ktChannelData;
class ktWebPage;
class QTimer;

// The program's one top-level window: a non-floating frame whose pages open as
// tabs. It owns the page factory (page id to page class), raises a page that is
// open already instead of making a second one (except up to four live views),
// builds the fixed tab set of a direct device login and tells start-up when the
// start-up work is done.
//
// Start-up makes exactly one, after login and Model_ServiceLocator::createObjects:
//     MainWindow window;                                  // no parent
//     Model_ServiceLocator::setMainWindow(&window);
//     device login:   window.showDeviceLoginWindow();
//     account login:  Model_ServiceLocator::startServices(&locator);
//                     window.waitUntilReady();            // event 1039 ends it
//                     window.showAlarmPopupButton();
//                     if (window.isReady()) window.showDeviceLoginWindow();
// Without the rest of start-up (tests, a quick look) the window needs only the
// UI text table (LanguageTable::load) and, for rights-bound pages, a current
// user (Model_ServiceLocator::setCurrentUser); every service getter may be null.
class MainWindow : public KTWindBase
{
    Q_OBJECT
    Q_PROPERTY(bool liveViewRestored READ liveViewRestored WRITE setLiveViewRestored)
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The main window of the process, null before the first one is built and
    // after it is gone.
    static MainWindow *instance();

    // Set by the title bar's log-out: the program starts again at its end.
    static bool restartFlag;

    // Page id to page name, ids 0 to 21; empty for an id without a name.
    static QString pageName(int page);

    Q_INVOKABLE QWidget *findPage(const QString &objectName) const;
    void addPageTab(QWidget *page, const QString &name, const QString &iconName,
                    const QString &selectedIconName, const QString &title);

    // The page factory: creates the page of that id, or null when the id has no
    // page or the current user may not open it. Every way of opening a page
    // goes through here.
    QWidget *createPage(int page);

    bool isReady() const { return m_ready; }
    void setReady(bool ready) { m_ready = ready; }
    void waitUntilReady();
    // The two durations of the start-up wait, in ms (settable for tests).
    void setReadyWaitTimes(int minimumMs, int maximumMs);

    void showDeviceLoginWindow();
    void showAlarmPopupButton();
    void showVideoPlayer();
    void openInVideoPlayer(const QString &filePath);
    void updatePreviewChannelList(const QList<ktChannelData *> &channels);
    QBuffer *streamBackground(bool normal);

    bool liveViewRestored() const { return m_liveViewRestored; }
    void setLiveViewRestored(bool restored) { m_liveViewRestored = restored; }
    bool isLocked() const { return m_locked; }
    KTHomepage *homePage() const { return m_homePage; }
    QString lastP2pMessage() const { return m_lastP2pMessage; }
    // A message of the P2P companion: after the first one, a message that
    // reports success reconnects the devices reached by P2P id.
    void handleP2pMessage(const QString &text);
    // The disk-full notice of the record disk manager, at most one in any
    // 12 seconds; true when the notice was shown.
    bool noteDiskFull(const QString &disk, const QDateTime &now);
    // Where the window's notices go instead of the toast service, for a test
    // that reads them.
    using NoticeSink = std::function<void(const QString &)>;
    void setNoticeSink(NoticeSink sink) { m_noticeSink = std::move(sink); }

    void onCurrentPageChanged(QWidget *page, int index) override;
    // Whether a hover bar may show over the band from global y, barHeight
    // high, reaching to global x right: not under the expanded alarm dock nor
    // over the live page's face strip. The pages ask it through AlarmBarHook.
    bool alarmBarFits(int y, int right, int barHeight) override;
    void initData() override;
    void initWidgets() override;
    void initConnections() override;
    void initLayout() override;
    void initStyle() override;
    void initExtra() override;

signals:
    void stopWait();
    void HideIoAlarm();
    void HidePirAlarm();
    void resizeBtnsReq(int height);
    void WebPageSizeChange(int width, int Height);
    void changeAttendanceReq();

public slots:
    void openSubWindow(int page, bool btn);
    void openSubWindow(int page);
    void OnStopWait();
    void closeWindowRespone();
    void LockResponse();
    void UnlockResponse();
    void quickOpenAISearch(DeviceIteminfo *dev);
    void quickOpenAIConfig(DeviceIteminfo *dev);
    void onDiskFull(const QString &disk);
    // The alarm dock: the status bar's switches and the dock's place.
    void btnAlarmClicked();
    void btnAlarmPopupClicked(bool bopen);
    void btnAlarmSoundClicked(bool bopen);
    void btnClearClicked();
    void btnHideClicked(bool status);
    void btnMaxClicked();
    void setAlarmPos();
    void quitMain();
    // The end of the shutdown: the floating windows and the main window close
    // and the event loop ends.
    void finalClose();

public:
    // The window layout kept between runs (client-account mode only).
    void saveWindows();
    void restoreWindows();

    // The longest the shutdown waits for the recorder's stop report and for the
    // worker threads (30000 ms each), and how long the closing screen stays at
    // least (3000 ms); settable for tests.
    void setShutdownTimes(int waitLimitMs, int closeScreenMinimumMs);
    bool isShuttingDown() const { return m_shutdownStarted; }
    bool hasQuitMain() const { return m_quitMainDone; }
    // The final close has run: the windows are closed and the event loop told to end.
    bool hasClosed() const { return m_finalCloseDone; }
    KtCloseFlash *closeFlash() const { return m_closeFlash; }
    // The worker threads of the shutdown that still run, by name.
    QStringList runningWorkers() const;
    // Tests answer the record path dialog of the local recording page in
    // place of the operator (content, title -> result, as runDialogContent).
    void setDialogRunner(const std::function<int(QWidget *, const QString &)> &runner) { m_runDialog = runner; }

protected:
    void customEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QString p2pMessageText(QEvent *event);
    void raisePage(QWidget *page);
    void showNotice(const QString &text, NoticeKind kind);
    void loadStreamPicture(const QString &name, QBuffer *buffer);

    NoticeSink m_noticeSink;
    KTHomepage *m_homePage = nullptr;
    KTPreview *m_devicePreview = nullptr;
    Widget_Playback *m_devicePlayback = nullptr;
    Widget_Config *m_deviceConfig = nullptr;
    ktWebPage *m_deviceWebPage = nullptr;
    bool m_ready = false;
    // Repairs the index rows of record files left unfinished by the last run.
    repairRecFile *m_startupRepair = nullptr;
    bool m_initialised = false;
    bool m_locked = false;
    bool m_liveViewRestored = false;
    QMap<int, QString> m_pageNames;
    QBuffer m_loadingPicture;
    QBuffer m_normalPicture;
    bool m_closeGuard = true;
    QString m_lastP2pMessage;
    QDateTime m_lastDiskFullNotice;
    int m_webPageWidth = 0;
    int m_webPageHeight = 0;
    int m_readyMinimumMs = KtSplashWait::defaultMinimumMs;
    int m_readyMaximumMs = KtSplashWait::defaultMaximumMs;
    Dialog_Base *m_videoPlayer = nullptr;
    std::function<int(QWidget *, const QString &)> m_runDialog;

    // The alarm dock along the bottom of the window and the hot keys.
public:
    KtDockWidget *alarmDock() const { return m_alarmDock; }
    Widget_StatusBar *statusBar() const { return m_statusBar; }
    alarm_widget *alarmPanel() const { return m_alarmPanel; }
    // Runs one hot-key action (HotkeyRules::Action).
    void runHotkeyAction(int action);

private:
    // Emits HideIoAlarm() / HidePirAlarm() for a login device without alarm
    // inputs / PIR recording.
    void hideUnsupportedAlarmFilters();
    bool alarmDockInTab() const;
    // The page area ends above the dock at the bottom (AlarmDockRules).
    void fitPageAreaAboveDock();

    KtDockWidget *m_alarmDock = nullptr;
    alarm_widget *m_alarmPanel = nullptr;
    Widget_StatusBar *m_statusBar = nullptr;
    bool m_statusBarAutoHide = false;
    bool m_statusBarCollapsed = true;
    // Shutdown: its progress, the closing screen and the bounded waits.
    void closeDatabases();
    void recorderStopOverdue();
    bool m_shutdownStarted = false;
    bool m_quitMainDone = false;
    bool m_databasesClosed = false;
    QStringList m_databasesLeftRunning;
    bool m_finalCloseDone = false;
    KtCloseFlash *m_closeFlash = nullptr;
    QTimer *m_recorderStopTimer = nullptr;
    int m_shutdownWaitMs = 30000;
    int m_closeScreenMinimumMs = 3000;
};
