#pragma once

#include "preview/grid/mainviewstatus.h"

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QVector>
#include <QWidget>

class KTFaceAlarmReport;
class KTVideoScreenLayout;
class KTWidgetAction;
class PreviewVideoFrame;
class QHBoxLayout;
class QGridLayout;
class QMenu;
class QStackedWidget;
class QTimer;
class VideoControlBarManager;
class ktChannelData;
class ktItemData;
struct ViewCellChannel;

// The video area of the live page: an ordered list of cells, one page of which
// is laid out by a split layout. The grid keeps one selected cell, maximises
// it, goes full screen, swaps cells dragged onto each other, opens what the
// device tree drops on it and keeps the live face panel at its right edge.
// Cells are never removed while the grid lives; later layouts and pages reuse
// them.
class KTVideoScreen : public QWidget
{
    Q_OBJECT
public:
    explicit KTVideoScreen(QWidget *parent = nullptr);
    ~KTVideoScreen() override;

    // Chosen and displayed layout become layout; the view returns to page 0.
    void setScreenLayout(KTVideoScreenLayout *layout);
    // Lays out the page that starts at cell first; returns the index after its
    // last cell.
    int layoutWindows(int first);
    void showPage(int page);
    void updatePageInfo();
    int pageOf(PreviewVideoFrame *cell) const;
    // Index of the last cell that holds a channel; 0 when none does.
    int lastOccupiedIndex() const;
    // Switches every occupied cell of the shown page to streamType (0 main,
    // 1 sub, 2 mobile); returns the window count of the displayed layout.
    int switchPageStream(int streamType);
    void setAlarmIconsHidden(bool hidden);
    void setCruiseRunning(bool running);
    bool showsInstantPlayback() const;
    bool hasNoChannel() const;
    int facePanelGlobalX() const;
    void setFacePanelVisible(bool visible);
    void placeFacePanel();
    // The occupied windows of the displayed layout, counted from cell 0.
    void collectViewChannels(QMap<qint64, ViewCellChannel> &cells) const;

    // Creates a cell, connects it and appends it. Cells of a laid-out page also
    // report stops and 4K frames to the grid and start hidden.
    PreviewVideoFrame *createCell(bool forPage);

    const QVector<PreviewVideoFrame *> &cells() const { return m_cells; }
    int cellIndex(const PreviewVideoFrame *cell) const;
    PreviewVideoFrame *selectedVideo() const { return m_pSelectedVideo; }
    KTVideoScreenLayout *chosenLayout() const { return m_pChosenLayout; }
    KTVideoScreenLayout *displayedLayout() const { return m_pDisplayedLayout; }
    KTVideoScreenLayout *singleWindowLayout() const { return m_pSingleLayout; }
    // A cell is maximised: the displayed layout is not the chosen one.
    bool isMaximised() const;
    bool isFullScreen() const { return m_bFullScreen; }
    int firstCell() const { return m_nFirstCell; }
    // The cell lies on the shown page.
    bool isCellOnPage(const PreviewVideoFrame *cell) const;
    VideoControlBarManager *controlBarManager() const { return m_pControlBarManager; }
    KTFaceAlarmReport *faceAlarmPanel() const { return m_pFacePanel; }
    QMenu *contextMenu() const { return m_pMenu; }
    // A restore of the saved preview runs: from restorePreviewStatus until
    // every saved cell is back or the user takes over.
    bool isRestoring() const { return m_bRestorePending; }
    // The cells' videos stop the restore when the user replaces a stream;
    // what it still waited for is dropped with it.
    void stopRestore();
    // Pause between two cells of the stepwise alarm icon removal (500 ms).
    void setAlarmIconStepInterval(int msec);
    // Sets the menu entries for the selected cell and a release at pos (grid
    // coordinates); false when the menu must not open.
    bool prepareContextMenu(const QPoint &pos);

public slots:
    void setSelectedVideo(PreviewVideoFrame *vf);
    void dofullOrRestoreScreen();
    void maxmizeOrRestoreVideo();
    void maxmizeOrRestoreVideo(bool bIgnoreZeroChn);
    void lastScreenPage();
    void nextScreenPage();
    void doSwitchVideoFrame(PreviewVideoFrame *dragged, PreviewVideoFrame *target);
    void doPreviewStoped(PreviewVideoFrame *vf);
    void syncGroupTree();
    void startCapture();
    void startOrStopRecord();
    void OpenOrCloseTalk();
    void OpenFisheyeMode();
    void lightAndRGBSetting();
    void stopCurPreview();
    void OnSwitchVideoScale(int index);
    void AdjustFaceLayout(int Status);

signals:
    void curVideoStatusChanged(PreviewVideoFrame *vf);
    void updatePageInfoRequest(int current, int total);
    void syncGroupTreeRequest(QModelIndex index);
    void syncChannelReq(int channel);
    void updateStreamBtnStatusReq(bool bLayoutOne);
    void UpdataStrip(bool bIcon);
    void updateDevStalkStatus();
    void updata4kStreamType();
    void sendHideFinished();
    void changeCurLayoutIndex(int index);
    void RestoreSwitchScaleScreen();
    void stopAllPreviewClicked();
    void ActivatePreview();

    // channel operations
public:
    // Most cells one grid ever holds.
    static constexpr int maxCellCount = 128;

public slots:
    void openChannel(ktChannelData *ch);
    void openChannels(QList<ktChannelData *> chs, int widgetNum = -1, bool bSend = true);
    void openGroupRequest(ktItemData *item);
    void openRootRequest(ktItemData *item);
    void openAllPreview();
    void openDevAllPreview(bool bdevAuto = false, bool first = false);
    void stopAllPreview();
    // One attempt of a running restore: puts back every saved cell whose
    // channel allows it now. Runs after restorePreviewStatus, whenever a
    // waiting channel's state is written or the channel goes, and when the
    // grid is shown; nothing once the restore is over.
    void doRestorePreview();

public:
    void openViewChannels(const QMap<ktChannelData *, int> &channels);
    void savePreviewStatus(MainViewStatus &status) const;
    void restorePreviewStatus(const MainViewStatus &status);
    // 1 when the entry is restored or dropped for good, 0 when it must wait.
    int restoreCell(const StreamStatus &entry);
    // Pause before every eighth channel of a view (4000 ms).
    void setViewChannelPause(int msec);
    // Cells that channels may take: 64 in device-login mode and in BRAND_001
    // builds, else maxCellCount.
    static int cellLimit();
    // The one notice for the channels of a group that were not opened (empty
    // when none was refused): the channel's name or "several", then why.
    static QString refusedChannelsNotice(const QList<ktChannelData *> &refused, int offline, int noRight);

signals:
    void ChangeScreenLayoutRequest(int chCount);

private:
    void openNextViewChannels();
    // A registered live cell of the channel belongs to this grid.
    bool showsChannel(ktChannelData *channel) const;
    int occupiedCellCount() const;
    // Opens the channels that are online and allowed, and shows one notice
    // for the others.
    void openSplitChannels(const QList<ktChannelData *> &channels);

    // The saved preview being restored; its stream_status holds the entries
    // still waiting for their channel.
    MainViewStatus m_restoreStatus;
    // An attempt of the restore runs: the stops its own openings cause do
    // not end it.
    bool m_bRestoring = false;
    // The restore has entries to put back, or its first attempt is to come.
    bool m_bRestorePending = false;
    // An attempt is posted and not yet run: announcements in between need no
    // other.
    bool m_bRestoreAttemptPosted = false;
    // The waiting channels' state announcements, each a reason to try again.
    QList<QMetaObject::Connection> m_restoreFollowers;
    // Runs one attempt from the event loop, after whatever announced the
    // change has finished writing the state.
    void postRestoreAttempt();
    void followWaitingChannels();
    void unfollowWaitingChannels();
    QTimer *m_pViewChannelTimer = nullptr;
    QList<QPair<QPointer<ktChannelData>, int>> m_pendingViewChannels;
    int m_nViewChannelCount = 0;
    int m_nViewChannelPause = 4000;
    // The pause before the next eighth channel has passed.
    bool m_bViewChannelPaused = false;
    // end of channel operations

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void removeNextAlarmIcons();
    void hideFaceReport();

private:
    void createContextMenu();
    KTWidgetAction *addMenuAction(int textId, const QString &icon, const char *slot);
    void applySelectionAfterPageChange();
    void settleFacePanel();
    void installPageLayout();
    void showContextMenuAt(const QPoint &globalPos, const QPoint &gridPos);
    PreviewVideoFrame *visibleCellAt(const QPoint &gridPos) const;
    void dropTreeChannel(ktChannelData *channel, const QPoint &gridPos);

    QVector<PreviewVideoFrame *> m_cells;
    QPointer<QStackedWidget> m_pHomeStack;
    PreviewVideoFrame *m_pSelectedVideo = nullptr;
    KTVideoScreenLayout *m_pChosenLayout = nullptr;
    KTVideoScreenLayout *m_pDisplayedLayout = nullptr;
    KTVideoScreenLayout *m_pSingleLayout = nullptr;
    int m_nFirstCell = 0;
    bool m_bFullScreen = false;
    QMenu *m_pMenu = nullptr;
    KTWidgetAction *m_pActStop = nullptr;
    KTWidgetAction *m_pActSnap = nullptr;
    KTWidgetAction *m_pActRecord = nullptr;
    KTWidgetAction *m_pActTalk = nullptr;
    KTWidgetAction *m_pActFisheye = nullptr;
    KTWidgetAction *m_pActColor = nullptr;
    KTWidgetAction *m_pActPrevPage = nullptr;
    KTWidgetAction *m_pActNextPage = nullptr;
    KTWidgetAction *m_pActFullScreen = nullptr;
    KTFaceAlarmReport *m_pFacePanel = nullptr;
    VideoControlBarManager *m_pControlBarManager = nullptr;
    QHBoxLayout *m_pBoxLayout = nullptr;
    QGridLayout *m_pGridLayout = nullptr;
    QTimer *m_pAlarmIconTimer = nullptr;
    int m_nAlarmIconStep = 0;
};
