#pragma once

#include "localrecord/playback/widget_localplayback_video.h"
#include "widgets/dialogs/dialog_base.h"

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QVector>

#include <functional>

class KTDelTreeView;
class KTVideoScreenLayout;
class KTVideoScreenLayoutManager;
class KTVideoScreenLayoutMenu;
class KtCalendar;
class KtTreeView;
class KtVolumeWidget;
class LocalPlaybackReply;
class QAction;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class SSToolButton;
class WaitingDialog;
class Widget_LocalPlayback_Controlbar;
class Widget_LocalPlayback_Fisheye;
class Widget_LocalPlayback_Option;
class Widget_LocalPlayback_TimeCtrl;
class Widget_LocalPlayback_Videos;
class Widget_Playback_PlayControl;
class ktChannelData;
class ktGroupData;
class ktTreeModelProxy;
struct SyncPlaybackRecord;

// The local playback page: the operator ticks channels (of configured
// devices, or kept from deleted ones), picks a day whose local recordings
// the calendar marks, and searches; each channel's files of that day go to
// one pane of a split grid over a timeline, where they play alone or as one
// synchronous group.
class Widget_LocalPlayback : public QFrame, public KtLocalIndexObject
{
    Q_OBJECT
public:
    explicit Widget_LocalPlayback(QWidget *parent = nullptr);
    ~Widget_LocalPlayback() override;

    // What the main window calls.
    void closeAllWindows(bool clear);
    void closeDetachedWindow();
    void stopForWindowChange(bool stop);

    // Layouts: index into the page's own layout manager.
    void applyLayout(int index);
    int currentLayout() const { return layoutIndex; }
    const QVector<int> &layoutCounts() const { return layoutWindowCounts; }
    int paneCountOfPage() const { return paneCount; }
    const QVector<Widget_LocalPlayback_Video *> &paneList() const { return panes; }

    // The last day of the month marks asked for the month of first.
    static QDate monthMarkEnd(const QDate &first);

    // The play button's state: 0 stopped, 1 paused or at another speed, 2
    // playing at normal speed.
    int playButtonState() const { return playState; }
    bool isSyncMode() const { return sync; }
    bool hasSyncPlayback() const { return syncPlayback != nullptr; }
    bool isFullScreen() const { return fullScreen; }
    QMap<qint64, qint64> monthMarkMasks() const { return monthMarks; }
    bool isWaiting() const { return !waitingDialog.isNull(); }
    // The searches whose replies are still outstanding.
    int runningSearches() const { return searchRuns.size(); }

    // Read access for the page's tests and the main window.
    KtCalendar *dateCalendar() const { return calendar; }
    KtTreeView *deviceTree() const { return treeView; }
    KTDelTreeView *deletedTree() const { return delTreeView; }
    QTabWidget *treeTabs() const { return treeTabWidget; }
    Widget_LocalPlayback_TimeCtrl *timeline() const { return timeCtrl; }
    Widget_LocalPlayback_Videos *paneGrid() const { return videoGrid; }
    Widget_LocalPlayback_Option *searchOptions() const { return optionPopup; }
    Widget_LocalPlayback_Controlbar *hoverBar() const { return paneBar; }
    Widget_LocalPlayback_Fisheye *fisheyeWindow() const { return fisheye; }
    Widget_Playback_PlayControl *speedStrip() const { return playControl; }
    KtVolumeWidget *volumePopup() const { return m_volWid; }
    SSToolButton *barButton(const QString &name) const;
    QPushButton *searchButton() const { return m_pBtnSearch; }

    // The export dialog runs through this runner (tests answer it).
    void setDialogRunner(const DialogRunner &runner) { dialogRunner = runner; }

signals:
    void updateSyncSpeed(QString text);
    void mySignal();

public slots:
    // Structure and layouts.
    void layoutMenuResponse(int index);
    void showLayoutMenu();
    void mouseDoubleRes();
    void curIndexChangedRes(int index);
    void changeFramPositionRsp(Widget_LocalPlayback_Video *dragged, Widget_LocalPlayback_Video *target);
    void syncCurrentPlaybackVideo(QModelIndex index);
    void openSearchConfig();
    void SearchFilter();

    // Record marks and searches.
    void onBtnSearchClicked();
    void searchCalendarRecFilesByMonth();
    void localPbMonthSearchReqslot(ktChannelData *channel, bool up);
    void openDragDevResp(ktGroupData *pGro);
    void dragSearchRequest(ktChannelData *channel, int index);
    void repairFileFinished();

    // Play control.
    void playVideo();
    void stopVideo();
    void playOrPause();
    void normalPlayVideo();
    void playAllVideo();
    void stopAllVideo();
    void fasterVideo();
    void slowerVideo();
    void updateSpeed(quint8 code);
    void onBtnPlaySingleClicked();
    void onBtnPlayControlClicked();
    void setPlayOrPauseState(bool playing, int state);
    void changePlayPos(QTime time, int index);
    void playDragVideo(int index);
    void onBtnSoundClicked();
    void setSoundResp(bool on);
    void setSoundButtonOff();
    void setVolumeResp(int value);
    void onBtnFisheyeClicked();
    void quitFisheyeMode();
    void onBtnDownloadClicked();
    void FullScreen();
    void mySlot();
    void toggleSyncMode();
    void syncPositionTick();

private:
    struct SearchRun;

    // Construction (widget_localplayback.cpp).
    void buildForm();
    void buildChildren();
    void connectPage();
    void connectPane(Widget_LocalPlayback_Video *pane);
    SSToolButton *addBarButton(const char *name);
    void placePanes(KTVideoScreenLayout *layout, int first, int margins);
    void relayoutAfterSwap(int position);
    Widget_LocalPlayback_Video *paneOfIndex(int windowIndex) const;
    Widget_LocalPlayback_Video *paneOfChannel(qulonglong channelId) const;
    bool anyPanePlaying() const;
    // The modal busy dialog; one at a time. Ends once nothing waits for it.
    void startWait();
    void endWaitWhenIdle();
    void endWait();

    // Record marks and searches (widget_localplayback_search.cpp).
    void monthMarksOf(ktChannelData *channel, bool tick);
    void tickFromTree(ktChannelData *channel, bool on);
    void startMonthQuery(ktChannelData *channel);
    // Once every month query is in: a device dropped meanwhile goes to its
    // panes, and the waiting dialog may close.
    void monthQueriesSettled();
    void placeDroppedDevice();
    void markMask(qint64 mask);
    void remarkAll();
    // Starts the queries of one pane within run; the number started.
    int startPaneQueries(SearchRun *run, Widget_LocalPlayback_Video *pane);
    // The search of the whole selected day for one pane; null when none started.
    SearchRun *startDragSearch(ktChannelData *channel, int index);
    void queryFinished(SearchRun *run);
    void finishRun(SearchRun *run);
    void showNoRightNotice(const QString &names);
    void dropSearchRun(SearchRun *run);
    QList<ktChannelData *> searchChannels() const;

    // Play control (widget_localplayback_play.cpp).
    void updateButtons(bool hasRecords);
    void setSpeedImage(int code);
    void applyVolumeState(Widget_LocalPlayback_Video *pane);
    int volumeLevel() const;
    void setCalendarEnabled(bool enabled);
    int sendSyncOperation(const QString &operation);
    int sendSyncStep(bool faster);
    // One step faster or slower: of the group in synchronous mode, else of
    // the current window.
    void stepSpeed(bool faster);
    // Plays one window alone (outside synchronous mode) and sets the bar for it.
    void playPane(Widget_LocalPlayback_Video *pane);
    void stepSync(bool faster);
    void pauseVideo();
    // False when no group started (its members are closed again).
    bool startSyncPlay();
    void setModePressed(bool pressed);
    void closeSyncMembers(const QList<Widget_LocalPlayback_Video *> &members);
    void onVideoPlayStateChange(bool playing);
    void updateVideoRecord(bool recording);
    void curWndPlayFileEnd();
    void exitFullscreen();
    bool currentHasRecords() const;
    static void syncStatusCallback(const char *text, void *user);

    // Structure.
    int paneCount = 16;
    QVector<Widget_LocalPlayback_Video *> panes;
    int layoutIndex = -1;
    int rememberedLayout = 0;
    QVector<int> layoutWindowCounts;

    // Searches.
    int monthExpected = 0;
    int monthReceived = 0;
    // Month queries belong to the month they were asked for; replies of an
    // earlier month are dropped.
    int monthGeneration = 0;
    QMap<qint64, qint64> monthMarks;
    QList<KTLocalRecordFileInfo *> monthInfos;
    QList<SearchRun *> searchRuns;
    // A dropped device's channels, placed once their month marks are in.
    QList<QPointer<ktChannelData>> droppedChannels;
    bool dropPending = false;

    // Play.
    bool sync = false;
    void *syncPlayback = nullptr;
    QVector<qint64> memberHandles;
    int playState = 0;
    int fasterIndex = 6;
    int slowerIndex = 4;
    bool restartSteps = false;
    bool fullScreen = false;
    QPointer<Widget_LocalPlayback_Video> fisheyePane;
    QTimer *positionTimer = nullptr;
    DialogRunner dialogRunner;

    // Children.
    QHBoxLayout *horizontalLayout = nullptr;
    QFrame *m_pLayoutLeft = nullptr;
    QLineEdit *m_FilterEdit = nullptr;
    QFrame *m_pLeftFrame = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout_5 = nullptr;
    QLabel *m_pSearchConfigLab = nullptr;
    QPushButton *m_pBtnSearchConfig = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QVBoxLayout *m_pLayoutRight = nullptr;
    QStackedWidget *m_pVideosStackedWidget = nullptr;
    QFrame *m_pControlBar = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QList<SSToolButton *> barButtons;
    KtVolumeWidget *m_volWid = nullptr;
    QTabWidget *treeTabWidget = nullptr;
    KtTreeView *treeView = nullptr;
    ktTreeModelProxy *treeProxy = nullptr;
    KTDelTreeView *delTreeView = nullptr;
    KtCalendar *calendar = nullptr;
    Widget_LocalPlayback_TimeCtrl *timeCtrl = nullptr;
    Widget_LocalPlayback_Videos *videoGrid = nullptr;
    KTVideoScreenLayoutManager *layoutManager = nullptr;
    KTVideoScreenLayoutMenu *layoutMenu = nullptr;
    Widget_LocalPlayback_Controlbar *paneBar = nullptr;
    Widget_Playback_PlayControl *playControl = nullptr;
    Widget_LocalPlayback_Fisheye *fisheye = nullptr;
    Widget_LocalPlayback_Option *optionPopup = nullptr;
    QAction *filterAction = nullptr;
    QPointer<WaitingDialog> waitingDialog;
};
