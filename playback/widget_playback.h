#pragma once

#include "core/noticekind.h"

#include "playback/ktindexobject.h"
#include "playback/playbacktags.h"
#include "playback/recsearchcontext.h"
#include "widgets/dialogs/dialog_base.h"

#include <QDateTime>
#include <QFrame>
#include <QJsonObject>
#include <QJsonArray>
#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTime>
#include <QVector>

#include <bitset>

class DeviceIteminfo;
class KTPicOperateObj;
class KTTagPlayBackWidget;
class KTTagdelegate;
class KTVideoScreenLayout;
class KTVideoScreenLayoutManager;
class KTVideoScreenLayoutMenu;
class KtCalendar;
class KtTreeView;
struct ClipDownloadItem;
struct ClipRange;
class QAbstractButton;
class QAction;
class QCheckBox;
class QTimer;
class WaitingDialog;
class Widget_Playback_Controlbar;
class Widget_Playback_Fisheye;
class Widget_Playback_PlayControl;
class Widget_Playback_SearchConfig;
class Widget_Playback_TimeCtrl;
class Widget_Playback_Video;
class Widget_Playback_Videos;
class Widget_SearchBox;
class devBase;
class ktChannelData;
class ktGroupData;
class ktRecordTYpeWidget;
class ktTreeModelProxy;
struct RecordFileInfo;

namespace Ui {
struct Widget_Playback;
}

// The remote playback page: the operator checks channels in the side panel,
// searches the recordings the devices hold and plays them in a grid of up to
// sixteen windows over one shared timeline and button bar.
class Widget_Playback : public QFrame, public KtIndexObject
{
    Q_OBJECT
public:
    explicit Widget_Playback(QWidget *parent = nullptr);
    ~Widget_Playback() override;

    // --- What the main window and the window base call.
    void closeAllWindows(bool clearTimeline);
    void stopForWindowChange(bool stop);
    void stopActiveWindow();
    void closeDetachedWindow();

    // --- Read access for the page's own tests and the main window.
    Ui::Widget_Playback *form() const { return ui; }
    const QVector<Widget_Playback_Video *> &playbackWindows() const { return videos; }
    Widget_Playback_TimeCtrl *timeline() const { return timeCtrl; }
    Widget_Playback_Videos *windowGrid() const { return videoGrid; }
    Widget_Playback_PlayControl *speedStrip() const { return playControl; }
    Widget_Playback_SearchConfig *searchOptionPanel() const { return searchOption; }
    KtTreeView *videoTree() const { return treeView; }
    int windowCount() const { return maxVideoCount; }
    int currentLayout() const { return layoutIndex; }
    bool isSyncMode() const { return syncMode; }
    bool isFullScreen() const { return fullScreen; }
    int playButton() const { return playButtonState; }
    const QVector<int> &layoutCounts() const { return layoutWindowCounts; }
    bool hasSyncGroup() const { return syncPlayback != nullptr; }
    // The next faster and next slower speed codes of the synchronous group.
    QPair<int, int> syncSpeedSteps() const { return qMakePair(syncSpeed, syncSpeedStep); }

    // Set while the page is in smart-search mode.
    bool smartSearch = false;

    // --- Notices and helpers shared by the page's parts.
    // One notice naming every channel in failedChannels.
    void showFailedChannels();
    static QString failedChannelsText(const std::bitset<256> &channels);

    // --- Side panel.
    void buildSidePanel();
    void buildChannelCheckBoxes();

    // --- Window grid and layouts.
    void setVideoLayout(int index);
    void relayoutVideos(int position);

    // --- Dropped devices and groups.
    void openChannelsInFreeWindows(const QList<ktChannelData *> &channels);

    // --- Synchronous mode.
    void toggleSyncMode(bool checked);
    void onSyncTick();
    void onWindowPlayStateChanged();

    // --- Record search.
    bool startRecordSearch(ktChannelData *ch, int windowIndex, bool wholePicture);
    void startSearchWait();
    void finishSearch();
    // Keeps a record that touches the searched day, clamped to the search
    // times; false drops it.
    bool clampToSearchDay(RecordFileInfo &rec) const;
    // The rule itself: day is the searched date, start and end "hh:mm:ss".
    static bool clampToDay(RecordFileInfo &rec, const QDate &day, const QString &start, const QString &end);
    // Begin and end of a found record from its "time" text, two
    // "yyyy-MM-dd hh:mm:ss" joined by " - "; false when it does not read so.
    static bool readRecordTime(const QString &time, RecordFileInfo &rec);
    static QColor recordTypeColour(unsigned type);
    QList<ktChannelData *> checkedLoginChannels() const;
    void onChannelCheckBoxClicked(QAbstractButton *box);
    // The search time-out; tests shorten it.
    void setSearchTimeout(int ms);

    // --- Play control.
    void updateButtonStates(bool hasRecords);
    void setPlayButtonState(bool showPause, int state);
    void setSpeedIcon(uchar code);
    int sendSyncSpeed(bool faster);
    void applySpeedCode(uchar code);

    // --- Device pictures of the picture tab.
    // The picture kind of the search button.
    void searchPicturesByDay();
    void getPicSearchByAPI(const QString &date, const QString &startTime, const QString &endTime,
                           const QList<int> &channels, int recordTypeMask, DeviceIteminfo *device);
    // Asks for the pictures of page (from 0) on the HTTP road; false when no
    // answer is to be waited for (nothing to ask, or the page is shown already).
    bool requestPicturePage(int page);
    void setPicPagerVisible(bool on);
    int picturePageCount() const { return picPageCount; }
    int picturePageIndex() const { return picPageIndex; }
    KtCalendar *pictureCalendar() const { return picCalendar; }
    // The picture backup and the full views run through this runner (tests answer them).
    void setPictureDialogRunner(const DialogRunner &runner);
    void AnalysePlayBackInfo(int index, QJsonObject obj, int res);
    void AnalyseImageInfo(int index, QJsonObject obj, int res);
    void AnalysePicMonth(int index, QJsonObject obj, int res);
    void OnPicPageBtnClick();
    void updatePicPageCountRsp(int total);
    void updatePlayBackPicForPageRsp();
    void searchImagePlayBackbyMonth();
    void FilterImageOrg();

signals:
    void updateSyncSpeed(QString text);
    void smartPlayBackSig(bool on);

public slots:
    void windowBaseMoveRes();

    // Window grid.
    void layout1Response();
    void layoutMenuResponse(int nIndex);
    void mouseDoubleRes();
    void showLayoutMenu();
    void changeFramPositionRsp(Widget_Playback_Video *from, Widget_Playback_Video *to);
    void curIndexChangedRes(int index);
    void FullScreen();

    // Side panel.
    void onTreeViewDoubleClicked(const QModelIndex &index);
    void onImageDoubleClicked(const QModelIndex &index);
    void onTagDoubleClicked(const QModelIndex &index);
    void openSearchConfig();
    void OnBtnShowOrHide();

    // Dropped devices and groups.
    void openDragDevResp(ktGroupData *pGro);

    // Record search.
    void searchRecFilesByDay();
    void searchRecFilesByMonth(ktChannelData *channel);
    void searchCalendarRecFilesByMonth();
    void searchResponseByDrag(ktChannelData *ch, QWidget *target, bool bsingleCh);
    void searchResponseByDrag(ktChannelData *ch, QWidget *target);
    void searchTimeOut();
    void FilterOrg();

    // Play control.
    void playVideo();
    void stopVideo();
    void pauseVideo();
    void pauseVideo(QString type);
    void fasterVideo();
    void slowerVideo();
    void normalPlayVideo();
    void reverseVideo();
    void playOrPause();
    void playAll();
    void stopAll();
    void updateSpeed(quint32 code);
    void onBtnPlaySingleClicked();
    void onBtnPlayControlClicked();
    void onBtnSoundClicked();
    void setVolumeResp(int value);
    void setSoundResp(bool bOpen);
    void setSoundButtonOff();
    void changePlayPos(QTime time, int wndIndex);
    void syncPlayBackGroupTree(Widget_Playback_Video *video);
    void syncCurrentPlaybackVideo(QModelIndex index);

    // --- Playback tags (widget_playback_tags.cpp).
public:
    tagInfoModel *tagTableModel() const { return tagModel; }
    // The tag playback dialog last opened from the list, while it lives.
    KTTagPlayBackWidget *tagPlaybackDialog() const;
    // Tests answer the tag name and confirm dialogs in place of the user.
    void setTagDialogRunner(const DialogRunner &runner) { tagDialogRunner = runner; }
public slots:
    void FilterTagOrg();
    void AnalyseTagBackInfo(int index, QJsonObject obj, int res);
    void AnalyDelTag(int index, QJsonObject obj, int res);
    void AnalyModify(int index, QJsonObject obj, int res);
    void OperateRes(int Row, int Col);
private:
    void buildTagTable();
    void searchTags();
    void connectTagDevice(DeviceIteminfo *device);
    void tagListArrived(int index, const QJsonObject &obj, int res, qlonglong serial);
    void openTagPlayback(const PlaybackTagInfo &tag, ktChannelData *channel);
    bool postTagChange(int request, const QJsonObject &body);
    tagInfoModel *tagModel = nullptr;
    KTTagdelegate *tagDelegate = nullptr;
    QList<PlaybackTagInfo> tagList;
    int pendingTagId = 0;
    QString pendingTagName;
    // Serial of the tag list asked for last; 0 once it answered or gave up.
    qlonglong tagSearchSerial = 0;
    QPointer<KTTagPlayBackWidget> tagPlayback;
    DialogRunner tagDialogRunner;

public slots:
    // Record download by file.
    void onBtnDownloadClicked();

public:
    // Tests answer the download dialog in place of the operator; the runner
    // gets the dialog's content and title.
    void setDownloadDialogRunner(const DialogRunner &runner) { downloadDialogRunner = runner; }

private:
    DialogRunner downloadDialogRunner;

protected:
    void customEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Construction steps and the signal table, in construction order.
    void buildFrame();
    void applyTexts();
    void connectPage();

    int maxVideoCount = 16;
    int daySearchIndex = 0;
    int searchKind = 0;
    int layoutIndex = -1;
    int prevLayoutIndex = 0;
    int currentIndex = -1;
    int monthRepliesExpected = 0;
    int monthReplies = 0;
    int syncSpeed = 6;
    int syncSpeedStep = 4;
    int playButtonState = 0;
    bool normalSpeedRequested = false;
    bool syncMode = false;
    bool clipping = false;
    bool searchOptionShown = false;
    bool deviceLoginLayout = false;
    bool fullScreen = false;
    bool embeddedOption = false;
    QString searchEndTimeText;
    QString searchTimeText;
    QTimer *searchTimer = nullptr;
    ktChannelData *fisheyeChannel = nullptr;
    ktTreeModelProxy *treeProxy = nullptr;
    struct MonthRecordDay
    {
        quint64 channelKey = 0;
        quint64 day = 0;
    };
    QVector<MonthRecordDay> monthRecordDays;
    QVector<QCheckBox *> channelCheckBoxes;
    QVector<RecSearchContext *> searchChannels;
    QVector<Widget_Playback_Video *> videos;
    QVector<int> layoutWindowCounts;
    ktTreeModelProxy *picTreeProxy = nullptr;
    ktTreeModelProxy *tagTreeProxy = nullptr;
    bool picPageCountPending = false;
    QAction *channelFilterAction = nullptr;
    QAction *picFilterAction = nullptr;
    QAction *tagFilterAction = nullptr;
    QPointer<DeviceIteminfo> picSearchDevice;
    DeviceIteminfo *tagDevice = nullptr;
    QPointer<DeviceIteminfo> picMonthSearchDevice;
    QStringList picInfos;
    int picPageSize = 30;
    Ui::Widget_Playback *ui = nullptr;
    KtTreeView *treeView = nullptr;
    KtCalendar *calendar = nullptr;
    Widget_SearchBox *searchBox = nullptr;
    Widget_Playback_Videos *videoGrid = nullptr;
    KTVideoScreenLayoutManager *layoutManager = nullptr;
    Widget_Playback_TimeCtrl *timeCtrl = nullptr;
    KTVideoScreenLayoutMenu *layoutMenu = nullptr;
    WaitingDialog *waitingDialog = nullptr;
    QFrame *channelCheckFrame = nullptr;
    QList<void *> syncHandles;
    void *syncPlayback = nullptr;
    devBase *syncDevice = nullptr;
    QTimer *syncTimer = nullptr;
    ktRecordTYpeWidget *m_DetailRecordTypePage = nullptr;
    Widget_Playback_SearchConfig *searchOption = nullptr;
    Widget_Playback_PlayControl *playControl = nullptr;
    std::bitset<256> failedChannels;
    bool searchFailed = false;
    KtTreeView *picTreeView = nullptr;
    KtCalendar *picCalendar = nullptr;
    KTPicOperateObj *picOperateObj = nullptr;
    int picPageCount = 0;
    int picPageIndex = 0;
    int treeKind = 0;
    int searchRecordType = -1;
    bool recordTypeChanged = false;

    // --- Page and side panel (private helpers).
    friend class tst_WidgetPlayback;
    void connectWindow(Widget_Playback_Video *video);
    KtCalendar *dateCalendar() const;
    bool anyWindowPlaying() const;
    void videoPlayStateChanged(bool playing);
    void windowPauseOrStart(bool start);
    static void showNoticeText(const QString &text, NoticeKind kind);
    static QVector<int> tagColumnWidths(int tableWidth, int columnCount);
    ktTreeModelProxy *attachChannelTree(KtTreeView *tree, int delegateMode);
    void setUpFilterBoxes();
    void showView(int kind);
    void toggleTreeRow(KtTreeView *tree, const QModelIndex &index);
    static int recordTypePopupX(int buttonRight, int popupWidth);
    void connectRecordTypePopup();

    // --- Device pictures (private helpers).
    void connectPictures();
    void setUpPicturePager(int pictures);
    void turnPicturePage(QObject *button);
    void updatePictureSelectAll();
    void selectAllPictures();
    void backupPictures();
    QList<QJsonObject> picResults;
    DialogRunner pictureDialogRunner;
    QList<QMetaObject::Connection> picSearchConnections;
    QMetaObject::Connection picMonthConnection;

    // --- Window grid (private helpers).
    // Takes every window out of the grid and places windows from position
    // first into the cells of layout, row by row.
    void placeWindows(KTVideoScreenLayout *layout, int first);

    // --- Dropped devices and synchronous mode (private helpers).
    void showDropNotice(const QString &text, NoticeKind kind);
    // Sets a channel's remote playback check without asking for its days.
    void setDropCheck(ktChannelData *channel, int state);
    // Smart search opens no channel of an IPC or of a device without smart records.
    bool dropRefusedBySmartSearch(ktChannelData *channel);
    // Clears the time-out mark before a search of a drop; the search timer
    // sets it when the search ends by time-out.
    void armDropTimeoutWatch();
    // After a search of a drop: a device whose search timed out gets no
    // further search of that drop, with one notice unless one was shown.
    void noteDropTimeout(qulonglong deviceId, bool alreadyTold);
    bool isSilentDropDevice(ktChannelData *channel) const;
    void startDroppedSyncGroup(ktChannelData *first, const QList<void *> &handles);
    KtCalendar *syncDateCalendar() const;
    bool dropSearchTimedOut = false;
    QMetaObject::Connection dropTimeoutWatch;
    QSet<qulonglong> silentDropDevices;

    // --- Record search (private helpers).
    QList<ktChannelData *> searchCheckedChannels() const;
    quint64 monthChannelKey(const ktChannelData *ch) const;
    void readSearchSource(DeviceIteminfo *device, QDate *date, QString *start, QString *end, QString *stream,
                          int *recordType) const;
    RecSearchContext *startMonthSearch(ktChannelData *ch);
    void closeChannelSearch(ktChannelData *ch, int which);
    RecSearchContext *liveSearch(void *user) const;
    void retireSearches(QVector<RecSearchContext *> &contexts);
    void readDayResult(RecSearchContext *context, const QByteArray &text);
    void readMonthResult(RecSearchContext *context, const QByteArray &text);
    void markMonthDays(quint64 channelKey);
    bool searchRunPending() const;
    void endSearchWait();
    void beginSearchRun();
    // Date of the last day search; records are clamped to it.
    QDate searchDay;
    RecSearchBook searchBook;

    // --- Hover control bar and the windows' reactions (widget_playback_reactions.cpp).
public:
    Widget_Playback_Controlbar *hoverControlBar() const { return videoControlBar; }

private:
    void connectReactions();
    void windowRecordChanged(bool recording);
    Widget_Playback_Controlbar *videoControlBar = nullptr;

    // --- Play control (private helpers).
    // The current window's timeline row holds a record.
    bool currentHasRecords() const;
    // The day cannot change under a playing window.
    void setDateCalendarEnabled(bool enabled);
    void updateDateCalendar();
    void stepSpeed(bool faster);
    void endSyncGroup();
    void updateStopAllInSyncMode();
    int sendGroupOperation(const QString &type);
    static void stopOutsideGroup(Widget_Playback_Video *video);
    static void switchRegionToolOff(Widget_Playback_Video *video);

    // --- Clip download: one time range of the chosen windows' records.
public:
    void openClipDownload(const QVector<ClipDownloadItem> &clips);
    ktChannelData *channelOfWindow(int index) const;
    bool isClipping() const { return clipping; }
    // The marks on the searched day; an end mark past midnight ends the day.
    static ClipRange clipRange(const QDate &day, const QTime &startMark, const QTime &endMark);
    // "sub stream" is 1; anything else plays the main stream, 0.
    static int clipStreamType(const QString &streamText);
    // Answers the clip download dialog; tests drive it in place of the user.
    void setClipDialogRunner(const DialogRunner &runner) { clipDialogRunner = runner; }
public slots:
    void onBtnClipVideoClicked();
    void resetVideoClipRespone();
private:
    void leaveClipMode();
    DialogRunner clipDialogRunner;
    // --- Smart search.
public slots:
    void OnSmartSearch();
    void SmartSearchOperation();
    void emitSmartPlaySig(bool b);

private:
    void connectSmartSearch();
    // The region words a smart day search sends for the window: every cell
    // for the whole picture (which clears the drawn region), else the drawn
    // cells, or every cell when none is drawn.
    static QJsonArray smartRegionOfSearch(Widget_Playback_Video *window, bool wholePicture);
    void runSmartSearch(Widget_Playback_Video *window);
    // Bar buttons the mode hid that were shown before it.
    QList<QPointer<QWidget>> smartHiddenButtons;

    // --- Fisheye view: the current window's playback handed to the single
    // playback window, shown in place of the grid until it asks to return.
public:
    Widget_Playback_Fisheye *fisheyeView() const { return fisheyeWidget; }
    void onBtnFisheyeClicked();
    void restoreFromFisheye();

private:
    void buildFisheyeView();
    // Stops the single window and shows the grid again, its windows left stopped.
    void leaveFisheyeView();
    Widget_Playback_Fisheye *fisheyeWidget = nullptr;
};
