#pragma once

#include "preview/grid/mainviewstatus.h"
#include "preview/previewcontrols.h"
#include "preview/ptz/ptzrequests.h"

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QVector>

#include <functional>

class DeviceIteminfo;
class KTCruisePlans;
class KTPreviewUi;
class PtzCommandQueue;
class KTVideoScreen;
class KTVideoScreenLayoutMenu;
class KTView;
class PreviewVideo;
class PreviewVideoFrame;
class QAction;
class QKeyEvent;
class QListWidgetItem;
class QTimer;
class DeviceIteminfo;
class ktChannelData;
class ktItemData;
class ktTreeItem;
class ktTreeModelProxy;
struct ViewCellChannel;

// The stream in which the live grid opens channels when no other stream is
// asked for: 0 main, 1 sub, 2 mobile.
extern int previewStreamType;
// True while a device talk of the live page runs (GUI thread only).
extern bool deviceTalkActive;

// The live-view page "Mainview": the video grid with the device tree, views
// and PTZ panel on its left, the stream buttons above it and the bottom bar of
// sound, open, stop, tour, page, scale, layout, view and full-screen controls.
// The login mode (account or device login) is fixed when the page is built.
class KTPreview : public QFrame
{
    Q_OBJECT
public:
    // More cells than this are never opened in one grid.
    static const int maxCellCount = 128;

    explicit KTPreview(QWidget *parent = nullptr);
    ~KTPreview() override;

    // The window manager's calls.
    // Stops the stream of every playing cell of every page and marks it;
    // false reopens exactly the marked cells.
    void setPreviewSuspended(bool suspend);
    // Mutes (true) or unmutes the current cell while the sound switch is on.
    void setSoundSuspended(bool suspend);
    // The hover control bar's stay-on-top state while the tab is dragged.
    void setControlBarState(int state);
    // Layout save and restore of the main window: the layout index, then the
    // grid's cells.
    void saveViewState(MainViewStatus &status);
    void restoreViewState(const MainViewStatus &status);
    // Closes the grid when it is shown full screen on its own.
    void closeDetachedGrid();
    // The global x of the grid's live face strip when it is shown, else 0.
    int faceStripLeft() const;
    // Device-login mode: the login device's channel rows follow the list.
    void syncChannelList(const QList<ktChannelData *> &channels);

    int layoutIndex() const { return m_nLayoutIndex; }
    const QVector<int> &windowCounts() const { return m_windowCounts; }
    KTVideoScreen *videoScreen() const { return m_pVideoScreen; }
    KTVideoScreenLayoutMenu *layoutMenu() const { return m_pLayoutMenu; }
    KTPreviewUi *ui() const { return m_pUi; }
    int pageCount() const { return m_nPageCount; }
    // The tour's step timer: its interval is the dwell time of the view shown.
    QTimer *tourTimer() const { return m_pTourTimer; }
    bool isTouring() const { return m_bTouring; }
    // Device-login mode: the login device's channels were opened once.
    bool devLoginAllOpened() const { return m_bDevLoginAllOpened; }
    // 1 while the hover control bar stays on top (the tab is being dragged).
    int controlBarState() const;

    // A BRAND_001 product whose live page shows no PTZ tab.
    static bool isSpecialBrand001Product(const QString &productName);

    // current cell, streams and controls (public)
    // The channel and video the page's panel controls act on.
    ktChannelData *currentChannel() const;
    PreviewVideo *currentVideo() const;
    bool isSimpleMode() const { return m_bSimpleMode; }
    // end of current cell, streams and controls (public)

    // Floodlight, siren and red-blue light (public)
    // Reads the current channel's light state: HTTP Get (index 123) or the
    // parameter 715 read.
    void queryLightState();
    // Parameter road: writes the current channel's parameter 715.
    void setLightState(QJsonObject state);
    // The last successful Get reply of the current channel; empty until then.
    QJsonObject floodlightReply() const { return m_floodlightReply; }
    // end of floodlight, siren and red-blue light (public)

    // Device talk and USB mobile device (public)
    // Starts the device's talk when its session holds none, else stops it.
    void toggleDeviceTalk(DeviceIteminfo *device);
    // The value last sent as "MobileDevEnable" ("0" or "1"; empty before).
    QString requestedMobileDevState() const { return m_usbRequestedState; }
    // Runs the page's dialogs (confirmation, password prompt) and answers
    // their result; tests answer in place of the user. Null: modal dialogs.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    static void setDialogRunner(const DialogRunner &runner);
    // end of device talk and USB mobile device (public)

    // PTZ and lens requests of the current channel (public)
    // The callbacks of the cell's asynchronous lens requests. They run on a
    // device SDK thread and carry the page's token (lensCallbackUser), never
    // its address; a page already destroyed is not reached.
    static void PTZQueryCallBack(const char *json, void *user);
    static void PTZSetCallBack(const char *json, void *user);
    void *lensCallbackUser();
    // end of PTZ and lens requests (public)

signals:
    void ParsePTZJsonData(QJsonObject obj);
    void sendPTZJSonDataRes(bool bSuccess);

    // current cell, streams and controls (signals)
    // end of current cell, streams and controls (signals)

public slots:
    void OnBtnShowOrHide();
    void OnLeftCurWidgetChange();
    void SearchFilter();
    void OnPlayback();
    void showLayoutMenu();
    void HideLayoutMenu();
    // Changes the grid's split layout; an index outside the layout list is ignored.
    void switchScreenLayout(int index);

    // The grid's requests.
    // Switches to the first layout with at least chCount windows; none: unchanged.
    void ChangeScreenLayoutRequest(int chCount);
    void changeCurLayoutIndex(int index);
    void updatePageInfoRequest(int current, int total);
    void UpdataStrip(bool bIcon);
    void updateDevStalkStatus();
    void ActivatePreview();

    // The tree menu's channel-name refresh of the chosen group or device.
    void refreshChannelNames();
    // The face strip button.
    void OnShowFaceClicked();
    // The live-face switch may have changed.
    void updateShowFaceButton();
    // The login device asks to open its channels (-1: all of them).
    void openPreviewForDevLogin(int chNo);

    // Views and tours (ktpreviewtour.cpp), lights, talk and PTZ requests.
    void OnSwitchBtnClick();
    void OnTimeOut();
    void OnPlanOPRsp(qlonglong id, QString name, int op);
    // Stops every cell and opens the saved view in its own layout.
    void OnSwitchScreenViewRsp(KTView *view);
    void openViewDbClick(ktTreeItem *item);
    void OnAddViewClicked();
    void OnLightOrBuzzerBtnClick();
    void OnUpdateFloodLightBtnStaus(QJsonObject obj);
    void setLightValueResp(int value);
    void setLightResp(bool on);
    void setAudioAlarmValueResp(int value);
    void setAudioAlarmResp(bool on);
    void onBtnRBLightClicked();
    void analysisHttpAlaram(QJsonObject obj);
    void recHttpResp(int index, QJsonObject reply, int result);
    void devTalkClicked();
    void devUSBControl();
    void setUsbJsonRes(bool ok);

    // PTZ and lens requests of the current channel (slots)
    void ptzNormalRes(int Type, bool flag, int Speed, QString cmd);
    void ptzPresetRes(int Row, int Type, int time, int speed);
    void ptzCruiseRes(int Intervals, bool flag, int Speed);
    void ptzUtcProtocol(int type, QString utc);
    void setPTZJsonSlot(int AFMode, int PowerMode, int TDNAF);
    void setPTZconSlot(QString param);
    // One progress request of the lens panel's polling.
    void delWithPtzStat(QString command);
    // The current channel's entry of an auto-focus information reply.
    void applyAfocusReply(QJsonObject reply);
    void showLensSetResult(bool success);
    // end of PTZ and lens requests (slots)

    // current cell, streams and controls (slots)
    // Open all, stop all (also when the page's tab is closed), the sound
    // button and the scale chooser.
    void doOpenAllClicked();
    void doStopAllClicked();
    void doSoundButtonClicked();
    void OnSwitchScaleChange(int index);
    // The stream of one channel; without a channel the menu's channel (the
    // tree's current channel, or the channel list's current row).
    void mainStream(ktChannelData *ch);
    void mainStream();
    void subStream(ktChannelData *ch);
    void subStream();
    void mobileStream(ktChannelData *ch);
    void mobileStream();
    // Every channel under the tree's current group or device.
    void mainStreamAll();
    void subStreamAll();
    void openAllChannel();
    void closeAllChannel();
    // The grid maximised a cell (true) or restored its layout (false).
    void UpdateStreamBtnStatusRsp(bool bLayoutOne);
    // The volume pop-up's slider and switch act on the current cell.
    void setVolumeResp(int value);
    void setSoundResp(bool bOpen);
    void setSoundButtonOff();
    // The stop-all button: ends a running tour, then stops every cell.
    void stopAllAndTour();

    // The current cell.
    void syncCurrentVideo(QModelIndex index);
    void OnTreeItemDbClick(QModelIndex index);
    void OnChListItemClick(QListWidgetItem *item);
    void OnChListItemDbClick(QListWidgetItem *item);
    void doCurVideoStatusChanged(PreviewVideoFrame *frame);
    void setChannelNull();
    // end of current cell, streams and controls (slots)

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void customEvent(QEvent *event) override;

private:
    // PTZ and lens requests of the current channel (ktpreviewptz.cpp).
    // A posted lens-mode reply; false when the event is not one.
    bool lensParamEvent(QEvent *event);
    void connectPtzPanels();
    // Leaves the callback registry and stops the cells' pending lens requests.
    void endLensRequests();
    void onPtzRangeReply(QJsonObject reply, int res);
    void onLensRefreshReply(QJsonObject reply, int error);
    // The grid's current cell when it has a channel.
    PreviewVideoFrame *ptzFrame() const;
    // The preamble of the normal, preset and cruise requests: current
    // channel, PTZ right (notice 183 without) and device session.
    bool ptzTarget(ktChannelData *&channel, DeviceIteminfo *&device);
    void postPtz(DeviceIteminfo *device, const PtzRequests::HttpPost &post);
    // The SDK road's PTZ command; an ONVIF camera's goes through the PTZ
    // queue, off the GUI thread. The operator is told when it fails.
    void sendSdkPtz(DeviceIteminfo *device, ktChannelData *channel, const QJsonObject &command, bool logOnSuccess);
    void holdPtzStop(DeviceIteminfo *device, const PtzRequests::HttpPost &post);
    void sendHeldPtzStops();

    struct HeldPtzStop
    {
        QPointer<DeviceIteminfo> device;
        PtzRequests::HttpPost post;
    };
    // Stops that wait for the device's HTTP client to be ready.
    QList<HeldPtzStop> m_heldPtzStops;
    QTimer *m_pHeldStopTimer = nullptr;
    PtzCommandQueue *m_pPtzQueue = nullptr;
    // Devices whose logout already lets the queue drop their commands.
    QList<QPointer<DeviceIteminfo>> m_ptzQueueDevices;
    // The channel of the last PTZ range query.
    QPointer<ktChannelData> m_pRangeChannel;
    // The page's entry in the lens callbacks' registry; 0 while not entered.
    quintptr m_lensToken = 0;
    // end of PTZ and lens requests

    // Floodlight, siren and red-blue light (ktpreviewlights.cpp).
    // The reply of request index 123, taken only for the channel asked.
    void onFloodlightGetReply(QJsonObject reply, int error);
    void postFloodlightSet(QJsonObject body);
    void queryFloodlightByHttp(ktChannelData *ch, int index);
    // A posted light reply; false when the event is not one.
    bool lightParamEvent(QEvent *event);
    // The cached reply and the asked channel belong to one channel: a new
    // current channel starts without them.
    void forgetFloodlightState();
    // The current cell's channel with its device session, or null.
    ktChannelData *lightChannel() const;
    // Shows one value pop-up (or hides it when shown) and hides the others.
    void toggleLightPopup(QWidget *popup);
    // The siren confirmation (UI texts 501 and 312); true for Yes.
    bool confirmSiren();
    // Sends the cached reply with one change of "data"; nothing when empty.
    void sendFloodlightChange(const QString &key, const QJsonValue &value, const QString &operation);

    QJsonObject m_floodlightReply;
    QPointer<ktChannelData> m_floodlightAsked;
    bool m_bLightValueAdjustable = false;
    bool m_bSirenValueAdjustable = false;
    bool m_bLightClickPending = false;
    bool m_bRBLightClickPending = false;
    // end of floodlight, siren and red-blue light

    // Device talk and USB mobile device (ktpreviewtalk.cpp).
    // A posted talk status; false when the event is not one.
    bool talkEvent(QEvent *event);
    // Ends the device talk of a session this page started (stop, handle,
    // flag, button); nothing when it runs none.
    void endDeviceTalk(DeviceIteminfo *device);
    // Every device talk of the page ends (the page goes).
    void endAllDeviceTalks();
    // The bottom bar's talk button shows whether a device talk runs; while
    // one runs it is shown also where the bar offers no talk of its own, so
    // that a talk started from the tree is seen and can be ended there.
    void showDeviceTalkMark();
    // The device session of the tree's group menu or current device node.
    DeviceIteminfo *treeDevice(bool menuDevice) const;
    // Runs a dialog around content (freed here); whileOpen runs after the
    // dialog ended, while content still lives.
    static int runDialog(QWidget *content, const QString &title, const std::function<void()> &whileOpen = {});

    // Sessions whose device talk this page started and that still live.
    QList<DeviceIteminfo *> m_talkingDevices;
    // Sessions whose logout and deletion the page watches for their talk.
    QList<DeviceIteminfo *> m_watchedTalkDevices;
    QString m_usbRequestedState;
    // The bottom bar offers the login device's talk.
    bool m_devTalkButtonOffered = false;
    // end of device talk and USB mobile device

    void initControls();
    void initLook();
    void initConnections();
    // Shows, hides and enables the controls as m_controls says, and makes the
    // left panel's start tab current.
    void applyControls();
    void connectGrid();
    // What the page's controls follow: the login mode, the build's brand
    // among those whose page differs, and the login device.
    static LoginMode loginMode();
    static QString buildBrand();
    static LoginDeviceFacts loginDeviceFacts();
    // The tree's current item in the tree model, or null.
    ktItemData *currentTreeItem() const;
    // Defined with the current-cell controls: the stream buttons' texts of
    // device login, the initial stream choice, and the connections of those
    // controls.
    void initStreamControls();
    void initStreamChoice();
    void connectCurrentCellControls();
    void applyLayoutStreamRules(int index);
    void applyStreamButtonChange(const StreamButtonChange &change);

    // current cell, streams and controls (private)
private slots:
    void streamButtonClicked(int type);
    void doRelayModeStream(bool bRelayMode);
    void doUpdata4kStreamType();
    // The grid's own stop-all (a cell's decoder failed).
    void doStopAllPreviewClicked();
    void doSimpleModeClicked();
    void doHideFinished();
    void doSyncGroupTreeRequest(QModelIndex index);
    void doSyncChannelReq(int row);

private:
    // Stores the channel's new stream type (account mode) and switches its
    // cells; type 0 main, 1 sub, 2 mobile.
    void changeChannelStream(ktChannelData *ch, int type);
    // The channel the tree's or the channel list's stream menu was opened on.
    ktChannelData *menuChannel() const;
    // The tree's current item when it is a group or device node, else null.
    ktItemData *currentGroupItem() const;
    // The channel of a tree index (view or model), or null.
    ktChannelData *channelOfTreeIndex(const QModelIndex &index) const;
    // The login device's channel at a row of the channel list, or null.
    ktChannelData *channelOfListRow(int row) const;
    void selectCellOfChannel(ktChannelData *ch);
    void openOrMaximiseChannel(ktChannelData *ch, bool pageGridOnly);
    // Drops the links to the current channel's device and video.
    void unlinkCurrentChannel();
    void showLightButtons(const CellLightButtons &lights);
    // Steps the PTZ panels through the device SDK or the HTTP JSON interface.
    void retargetSdkPtzPanels(ktChannelData *ch);
    void retargetHttpPtzPanels(ktChannelData *ch);
    // The ordinary end of a tour, as its button ends it.
    void endTour();
    // Fills the tour chooser with the plans and follows their changes.
    void initTours();
    // The plan of the chooser's current item; -1 for the placeholder.
    qint64 chooserPlanId() const;
    // Shows the first view of the tour from index on that can be shown and
    // starts the step timer with its dwell time; false when none can.
    bool showTourViewFrom(int index);
    // Stop all, sound off, then the cells in the layout; false (nothing
    // touched, a notice) when the layout index names no layout.
    bool openViewCells(const QMap<qint64, ViewCellChannel> &cells, int layoutIndex);
    // Special product A of the BRAND_001 build (the login reply's product name).
    static bool isBrand001ProductA(const QString &productName);

    // The device session and capability wrapper whose PTZ replies and pushed
    // alarms the page listens to; at most one device at a time.
    QPointer<QObject> m_pLinkedDevice;
    QPointer<QObject> m_pLinkedParamWrap;

private:
    // end of current cell, streams and controls (private)

    // The controls of this login mode, brand and login device.
    PreviewControls m_controls;
    int m_nLayoutIndex = 1;
    int m_nTourIndex = 0;
    bool m_bTouring = false;
    // Counts view openings and stops of all cells. Emptying the cells for a
    // view lets the event loop run; a stop or another view that comes then
    // supersedes the view being opened.
    quint64 m_viewRequest = 0;
    bool m_bDevLoginAllOpened = false;
    QVector<int> m_windowCounts;
    KTVideoScreen *m_pVideoScreen = nullptr;
    KTVideoScreenLayoutMenu *m_pLayoutMenu = nullptr;
    KTView *m_pCurView = nullptr;
    ktTreeItem *m_pCurViewItem = nullptr;
    KTPreviewUi *m_pUi = nullptr;
    KTCruisePlans *m_pCruisePlans = nullptr;
    // Owned by the plan; a view gone meanwhile is skipped.
    QList<QPointer<KTView>> m_tourViews;
    QTimer *m_pTourTimer = nullptr;
    QPointer<ktChannelData> m_pCurChannel;
    bool m_bSimpleMode = false;
    QPointer<PreviewVideo> m_pCurVideo;
    QAction *m_pSearchAction = nullptr;
    ktTreeModelProxy *m_pTreeProxy = nullptr;
    // Pages of the grid as last reported; a typed page never goes beyond it.
    int m_nPageCount = 1;
};
