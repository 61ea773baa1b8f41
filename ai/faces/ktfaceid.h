#pragma once

#include "comm/devicewatch.h"
#include "core/noticekind.h"

#include <QDateTime>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include "widgets/dialogs/modalwait.h"

#include <functional>

class DeviceIteminfo;
class DeviceReplyWait;
class DeviceWatch;
class Dialog_Base;
class NotCurrentMark;
class FaceOperateObj;
class KTAttributesWidget;
class KTComparePicWidget;
class KTFaceDevBtn;
class KTFacePicWidget;
class KTFacePlaybackWidget;
class KTSearchPicWidget;
class KTXPComboBox;
class KtDateTimeEdit;
class KTFileDialog;
class QAction;
class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QSpacerItem;
class QStackedWidget;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class SSToolButton;
class WaitingDialog;
class Widget_Playback_Fisheye;
class ktChannelData;
class ktTreeModel;
class ktTreeModelProxy;

// The face and human/vehicle snapshot search page. One class serves two
// modes fixed at construction: face mode searches snapped faces by time,
// similarity and attributes and compares them against chosen pictures;
// object mode searches human and vehicle snapshots by time and kind.
//
// The page keeps, per device, the short records of its last search and the
// full records of the page on show. Device sessions can go away while the
// page lives (the tree tells it afterwards, by id), so every entry that holds
// a session pointer keeps the session's id beside it; the page drops a
// device's entries by id and never follows a pointer it cannot vouch for.
//
// The implementation is split by subsystem:
//   ktfaceid.cpp          construction, wiring, waiting dialog, export,
//                         attribute popup, full-screen playback, closing
//   ktfaceid_ui.cpp       widget tree, designer texts, result display
//   ktfaceid_tabs.cpp     device tabs, mode set-up, search scope
//   ktfaceid_search.cpp   search requests and the result pager
//   ktfaceid_replies.cpp  the devices' replies
//   ktfaceid_detail.cpp   snapshot detail and picture pickers
//   ktfaceid_compare.cpp  compare pictures and compare searches
class KTFaceID : public QFrame
{
    Q_OBJECT
public:
    // Records a page shows at a time.
    static constexpr int PageSize = 30;
    // Compare pictures a compare page shows at a time.
    static constexpr int ComparePageSize = 12;
    // Highest number the result page box accepts.
    static constexpr int MaxPageEntry = 666666666;
    // The waiting dialog closes by itself after this long.
    static constexpr int DefaultWaitMs = 60000;
    // A full-screen window whose record search never answers is dropped after
    // this long.
    static constexpr int DefaultFullScreenGuardMs = 30000;
    // Request index and time-out of the HTTP route.
    static constexpr int RequestIndex = 99;
    // What a device has to answer each request of a search or a page: the
    // HTTP route's own time-out.
    static constexpr int ReplyWaitMs = 20000;

    // Face search state of one device.
    struct FaceResultSet
    {
        qulonglong deviceId = 0;        // id of the session the set belongs to
        QList<QVariant> uuids;          // "UUId" of every short record, reply order
        QList<QJsonObject> page;        // full records of the page last fetched
        QList<QJsonObject> results;     // short records of the last search
        QList<QJsonObject> sentCompareFaces; // compare faces last sent to the device
    };
    // Object search state of one device.
    struct ObjectResultSet
    {
        qulonglong deviceId = 0;
        QList<QJsonObject> page;
        QList<QJsonObject> results;
    };
    // One device tab.
    struct DevTab
    {
        DeviceIteminfo *device = nullptr;
        qulonglong deviceId = 0;
        int pageIndex = 0; // 0-based result page last shown for the device
    };
    // The face groups a group chooser offered for one device.
    struct GroupStates
    {
        qulonglong deviceId = 0;
        QMap<qint64, bool> chosen; // group id to chosen flag
    };
    // A session pointer with the id it had when it was stored.
    struct DeviceRef
    {
        DeviceIteminfo *device = nullptr;
        qulonglong deviceId = 0;
    };

    // bFaceID: face mode when true, object mode when false. device: the
    // initial current device (the page's creators pass none).
    KTFaceID(bool bFaceID, DeviceIteminfo *device = nullptr, QWidget *parent = nullptr);
    ~KTFaceID() override;

    bool isFaceMode() const { return bFaceID; }

    // --- Lookups shared by the subsystems of the page.
    // Appends, once each and in the tree's list order, the device of every
    // channel checked for face search (selector 0) or object search (1).
    void checkedDevices(QList<DeviceIteminfo *> &out, int selector) const;
    // Of those devices the first whose face hub is hub; null when none.
    DeviceIteminfo *deviceOfHub(const QObject *hub, int selector) const;
    // The page record of the current device with that "UUId"; empty when none.
    QJsonObject findSnapshot(const QVariant &uuid, bool objects) const;
    // The channel of the current device whose number is the snapshot's "Chn".
    ktChannelData *channelOfSnapshot(const QVariant &uuid, bool objects) const;

    // --- Result display (ktfaceid_ui.cpp).
    // Orders snapshot records by "StartTime": index 0 oldest first, 1 newest
    // first, any other index leaves them. Equal times are never exchanged.
    static void sortByStartTime(QList<QJsonObject> &records, int sortIndex);
    // Number of pages of 30 for a total, at least 1.
    static qint64 pageCountFor(qint64 total);

    // --- Search requests (ktfaceid_search.cpp).
    void searchFaces();
    void requestFacePage(DeviceIteminfo *device, qint64 offset);
    void requestObjectPage(DeviceIteminfo *device, qint64 offset);
    // The slice [first, last) of n short records that a page at offset shows
    // under a sort index; empty beyond the last page.
    static void pageSlice(qint64 n, qint64 offset, int sortIndex, qint64 &first, qint64 &last);
    // "Type" codes of the object search for the checked kinds and source.
    static QJsonArray objectKindCodes(bool human, bool vehicle, int searchType);

    // --- Replies (ktfaceid_replies.cpp).
    void parseFaceObj_SearchSnapedFaces(const QJsonObject &data);
    void parseFaceObj_GetSnapedFaces(const QJsonObject &data);
    void parseFaceObj_GetSnapedFacesById(const QJsonObject &data);
    void parseFaceObj_SearchSnapedObjects(const QJsonObject &data);
    void parseFaceObj_GetSnapedObjects(const QJsonObject &data);
    void parseFaceObj_GetSnapedObjectsById(const QJsonObject &data);
    void parseFaceObj_Add_ComparePic(const QJsonObject &data, const QString &msgId);
    void parseFaceObj_GetAddedFacesId(const QJsonObject &data);
    void parseFaceObj_GetAddedFacesById(const QJsonObject &data);
    void requestFaceIndex(DeviceIteminfo *device, int count);
    void requestObjectIndex(DeviceIteminfo *device, int count);

    // --- Device tabs (ktfaceid_tabs.cpp).
    void initMode(bool faceMode);
    void rebuildDevTabs(const QList<DeviceIteminfo *> &devices);
    void connectFaceOperateSignals(bool connectHubs);
    void setSearchControlsEnabled(bool enabled);

    // --- Device answers and losses (ktfaceid_devicestate.cpp).
    // What a wait is for, in the failure notice.
    enum class WaitFor { Search, Page };
    // Arms the device's wait before one of its requests goes out.
    void armReplyWait(DeviceIteminfo *device, WaitFor what);
    // A reply of the device's search or page came: false when it comes after
    // its wait failed (it changes nothing then).
    bool takeReply(DeviceIteminfo *device);
    // The device's search or page ended with what it asked for: what the
    // page shows of it is current again (unless the device is offline).
    void deviceAnswered(DeviceIteminfo *device);
    // Follows the session of every tab's device (their losses and returns).
    void followTabDevices();
    // The tabs and the result grid show which devices' results are not current.
    void showDeviceMarks();
    // Why what the page shows of a device is not current; empty when it is.
    QString notCurrentCaption(qulonglong deviceId) const;
    bool isWaitingOn(qulonglong deviceId) const;
    // Ends the device's wait without a word; the second only a page's.
    void cancelReplyWait(qulonglong deviceId);
    void cancelPageWait(qulonglong deviceId);
    // The waiting dialog closes once no device's answer is outstanding.
    void endWaitIfAnswered();
    NotCurrentMark *resultsMark() const { return m_resultsMark; }

    // --- Snapshot detail (ktfaceid_detail.cpp).
    void clearDetail();
    bool pickDevicePictures(QList<QJsonObject> &out, DeviceIteminfo *device);
    void pickFilePictures(QList<QJsonObject> &out);

    // --- Comparison (ktfaceid_compare.cpp).
    void addCompareFaces(const QList<QJsonObject> &faces, const QList<DeviceIteminfo *> &devices, bool wait,
                         const QString &MsgId);
    void requestAddedFaceIds(DeviceIteminfo *device, const QList<qint64> &groupIds);
    void requestAddedFacesById(DeviceIteminfo *device, const QJsonArray &faceIds);
    void loadComparePage();
    void refreshComparePics();
    void clearComparePics();
    void removeComparePics(const QList<QJsonObject> &records);
    bool hasComparePicMd5(const QString &md5) const;
    void searchCompareFaces(const QList<QJsonObject> &faces);
    void onAlarmGrpClick();
    void onUploadComparePic(const QJsonObject &record);
    void onUpdateComparePic(const QJsonObject &record);

    // --- State, for the subsystems and for tests.
    int pageCount() const { return m_pageCount; }
    int curPage() const { return m_curPage; }
    int fullScreenCount() const { return m_fullScreenCount; }
    DeviceIteminfo *curDev() const { return m_curDev; }
    Widget_Playback_Fisheye *fullScreenWindow() const;
    WaitingDialog *waitDialog() const { return m_wait.dialog(); }
    const QTimer *waitTimer() const { return m_wait.timer(); }
    const QTimer *fullScreenGuard() const { return &m_fullScreenGuard; }
    QList<KTFaceDevBtn *> devTabButtons() const { return m_devTabs.keys(); }
    DeviceIteminfo *deviceOfTab(KTFaceDevBtn *tab) const;
    KTAttributesWidget *attributesPopup() const { return m_attributes; }

    // --- Seams for tests; each defaults to the real service.
    void setWaitMs(int ms) { m_wait.setTimeoutMs(ms); }
    void setFullScreenGuardMs(int ms) { m_fullScreenGuardMs = ms; }
    // Shows a notice by its UI text id (the toast service by default).
    using NoticeSink = std::function<void(int textId)>;
    void setNoticeSink(NoticeSink sink) { m_noticeSink = std::move(sink); }
    // Shows the refusal of an entry, a text of its own that names the range
    // (the toast service's failure look by default).
    using RefusalSink = std::function<void(const QString &text)>;
    void setRefusalSink(RefusalSink sink) { m_refusalSink = std::move(sink); }
    // Runs a content widget as a modal dialog in place of Dialog_Base; the
    // content is freed by the page afterwards.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }
    // Starts the record search of a full-screen window.
    using SearchStarter =
        std::function<void(Widget_Playback_Fisheye *window, ktChannelData *channel, QDateTime begin, QDateTime end)>;
    void setSearchStarter(SearchStarter starter) { m_searchStarter = std::move(starter); }
    // The channels of a device with a channel number (the tree by default).
    using ChannelFinder = std::function<QList<ktChannelData *>(qulonglong deviceId, int channelNo)>;
    void setChannelFinder(ChannelFinder finder) { m_channelFinder = std::move(finder); }
    // Opens the waiting dialog; tests replace the modal run with a no-op.
    using WaitRunner = ModalWait::Runner;
    void setWaitRunner(WaitRunner runner) { m_wait.setRunner(std::move(runner)); }
    // ktfaceid_detail.cpp: answers the picture file dialog in place of the
    // operator (the dialog runs by default).
    using FileChooser = std::function<void(KTFileDialog &dialog)>;
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

public slots:
    // Search and pager (ktfaceid_search.cpp).
    void OnSearchBtnClick();
    void OnHVSearchBtnClick();
    void OnPageBtnClick();
    // Comparison (ktfaceid_compare.cpp).
    void OnAddBtnClick();
    void OnDelBtnClick();
    void OnMCompareBtnClick();
    void OnFacePicPageBtnClick();
    void QuickCompareRsp(QVariant objID);
    // Page life (ktfaceid.cpp).
    void OnFullScreenRsp();
    void OnAttributesClick();
    void startWaitForDialg(QWidget *parent = nullptr);
    void stopWaitForDialg();
    void OnBackupBtnClick();
    // Detail (ktfaceid_detail.cpp).
    void picClickRsp(QVariant id);
    void setSelAllChkBoxStatus(int state);
    // Replies (ktfaceid_replies.cpp).
    void On_FaceID_Req_Slot(QJsonObject reply);
    void On_Req_Failed_Slot();
    void OnSortComboBoxChanged(int index);
    // Tabs (ktfaceid_tabs.cpp).
    void onSwitchDevBtn(KTFaceDevBtn *tab);
    void createFaceDevBtnRsp(bool faceMode);
    void delDevByIDSlot(qulonglong id);
    void closeTabRespond(KTFaceDevBtn *tab, bool bupdataTree = true);
    void OnswitchSearchType();
    void SearchFilter();
    // Result display (ktfaceid_ui.cpp).
    void updatePicForPageRsp(DeviceIteminfo *device = nullptr);
    void updateHVPicForPageRsp();
    void updatePageCountRsp(int total);

signals:
    // A tab button to take out of the bar; the page deletes it, queued.
    void removeDevBtn(QWidget *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Widget tree (ktfaceid_ui.cpp).
    void setupUi(QWidget *page);
    void retranslateUi(QWidget *page);
    // Construction (ktfaceid.cpp).
    void InitUi();
    void CreateConnect();
    void onResultSelectionChanged(int state);
    void onComparePicsFinished();
    void onRemoveDevBtn(QWidget *button);
    // Tabs (ktfaceid_tabs.cpp).
    void onTabClicked(KTFaceDevBtn *tab);
    // --- ktfaceid_tabs.cpp additions.
    // The common end of closing a tab that already left m_devTabs: controls,
    // pager reset when none is left, and the queued deletion of the button.
    void finishTabClose(KTFaceDevBtn *tab);
    // --- end of ktfaceid_tabs.cpp additions.
    // Full-screen playback: the window's record search ended.
    void onFullScreenSearchEnded(bool found);
    // Ends the full-screen window, whatever state it is in.
    void endFullScreen();
    void onFullScreenWindowGone();
    // Sends the closing stop request to every tab device with a face hub.
    void sendStopRequests();
    // ktfaceid_devicestate.cpp
    void onReplyWaitFailed(qulonglong deviceId, DeviceFailure failure);
    void onDeviceLost(qulonglong deviceId);
    void onDeviceBack(qulonglong deviceId);

    void showNotice(int textId, NoticeKind kind);
    void refuseEntry(const QString &text);
    int runDialog(QWidget *content, const QString &title);
    // Whether the event player of the detail panel plays.
    bool playerPlaying() const;

    const bool bFaceID;

public:
    // --- The widget tree; names are the designer form's.
    QHBoxLayout *horizontalLayout_10 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout_14 = nullptr;
    QLineEdit *m_FilterEdit = nullptr;
    QTreeView *m_pGrpTree = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *m_pLabStartTime = nullptr;
    KtDateTimeEdit *m_pDateStart = nullptr;
    QPushButton *m_pBtnAlarmGrp = nullptr;
    QLabel *m_pLabEndTime = nullptr;
    KtDateTimeEdit *m_pDateEnd = nullptr;
    QPushButton *m_pBtnAttributes = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *m_pPageFace = nullptr;
    QVBoxLayout *verticalLayout_6 = nullptr;
    QFrame *m_pFrameComparePic = nullptr;
    QVBoxLayout *verticalLayout_8 = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QCheckBox *m_pChkAll = nullptr;
    QToolButton *m_pBtnAdd = nullptr;
    QToolButton *m_pBtnDel = nullptr;
    QPushButton *m_pBtnChannels = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QVBoxLayout *verticalLayout_5 = nullptr;
    KTComparePicWidget *m_pComparePic = nullptr;
    QHBoxLayout *horizontalLayout_17 = nullptr;
    SSToolButton *m_pBtnFirst_3 = nullptr;
    SSToolButton *m_pBtnPrev_3 = nullptr;
    QLineEdit *m_pLinePage_2 = nullptr;
    QLabel *m_pLabPage_3 = nullptr;
    SSToolButton *m_pBtnNext_3 = nullptr;
    SSToolButton *m_pBtnLast_3 = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *m_pLabSimilarity = nullptr;
    QSlider *m_pSliderSimilarity = nullptr;
    QLineEdit *m_pEditSimilarity = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QPushButton *m_pBtnCompare = nullptr;
    QWidget *m_pPageHuman = nullptr;
    QVBoxLayout *verticalLayout_10 = nullptr;
    QVBoxLayout *verticalLayout_19 = nullptr;
    QRadioButton *radioLCD = nullptr;
    QRadioButton *radioPID = nullptr;
    QRadioButton *radioPD = nullptr;
    QHBoxLayout *horizontalLayout_8 = nullptr;
    QCheckBox *m_pChkHuman = nullptr;
    QCheckBox *m_pChkVehicle = nullptr;
    QPushButton *m_pBtnSearchHV = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QFrame *m_pDevBtnFrame = nullptr;
    QHBoxLayout *m_pDevBtnHBox = nullptr;
    QLabel *label = nullptr;
    KTXPComboBox *m_pSortComboBox = nullptr;
    QToolButton *m_pBtnBackup = nullptr;
    QVBoxLayout *verticalLayout_4 = nullptr;
    QScrollArea *scrollArea_Search = nullptr;
    QWidget *scrollAreaWidgetContents_3 = nullptr;
    QVBoxLayout *verticalLayout_7 = nullptr;
    KTSearchPicWidget *m_pSearchPic = nullptr;
    QFrame *m_pPageBtnFrame = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout_6 = nullptr;
    QPushButton *m_pBtnMCompare = nullptr;
    QCheckBox *m_pChkAllEx = nullptr;
    SSToolButton *m_pBtnFirst = nullptr;
    SSToolButton *m_pBtnPrev = nullptr;
    QLineEdit *m_pEditPage = nullptr;
    QLabel *m_pLabPage = nullptr;
    SSToolButton *m_pBtnNext = nullptr;
    SSToolButton *m_pBtnLast = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QStackedWidget *m_pInfoStacked = nullptr;
    QWidget *m_pFaceInfo = nullptr;
    QVBoxLayout *verticalLayout_9 = nullptr;
    QGroupBox *groupBox = nullptr;
    QVBoxLayout *verticalLayout_16 = nullptr;
    QVBoxLayout *verticalLayout_17 = nullptr;
    QHBoxLayout *horizontalLayout_12 = nullptr;
    QLabel *m_pLabFaceInfo = nullptr;
    QHBoxLayout *horizontalLayout_13 = nullptr;
    QVBoxLayout *verticalLayout_13 = nullptr;
    QLabel *m_pLabDevNameEx = nullptr;
    QLineEdit *m_pEditDevNameEx = nullptr;
    QLabel *m_pLabChEx = nullptr;
    QLineEdit *m_pEditChEx = nullptr;
    QLabel *m_pLabStartEx = nullptr;
    QLineEdit *m_pEditStartEx = nullptr;
    QLabel *m_pLabSimi = nullptr;
    QLineEdit *m_pEditSimi = nullptr;
    QVBoxLayout *verticalLayout_11 = nullptr;
    KTFacePicWidget *m_pFacePicWidget = nullptr;
    QWidget *m_pHumanInfo = nullptr;
    QHBoxLayout *horizontalLayout_7 = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QVBoxLayout *verticalLayout_18 = nullptr;
    QVBoxLayout *verticalLayout_12 = nullptr;
    QHBoxLayout *horizontalLayout_9 = nullptr;
    QLabel *m_pLabSnapInfo = nullptr;
    QHBoxLayout *horizontalLayout_11 = nullptr;
    QVBoxLayout *verticalLayout_14 = nullptr;
    QLabel *m_pLabDevName = nullptr;
    QLineEdit *m_pEditDevName = nullptr;
    QLabel *m_pLabCh = nullptr;
    QLineEdit *m_pEditCh = nullptr;
    QLabel *m_pLabStart = nullptr;
    QLineEdit *m_pEditStart = nullptr;
    QLabel *m_pLabID = nullptr;
    QLineEdit *m_pEditID = nullptr;
    QLabel *m_pLabType = nullptr;
    QLineEdit *m_pEditType = nullptr;
    QVBoxLayout *verticalLayout_15 = nullptr;
    KTFacePicWidget *m_pHVPicWidget = nullptr;
    KTFacePlaybackWidget *m_pVideo = nullptr;

private:
    ktTreeModel *m_treeModel = nullptr;
    ktTreeModelProxy *m_treeProxy = nullptr;
    QAction *m_filterAction = nullptr;
    KTAttributesWidget *m_attributes = nullptr;

    // Device of the selected tab, with its id.
    DeviceIteminfo *m_curDev = nullptr;
    qulonglong m_curDevId = 0;
    QMap<KTFaceDevBtn *, DevTab *> m_devTabs;
    QMap<DeviceIteminfo *, FaceResultSet> m_faceResults;
    QMap<DeviceIteminfo *, ObjectResultSet> m_objectResults;

    QVariant m_selectedId = -1;
    QDateTime m_eventStart;
    QDateTime m_eventEnd;
    int m_playPosMsecs = -1;
    int m_fullScreenCount = 0;
    // Pages are 1-based; arithmetic on them is done in 64 bits.
    int m_pageCount = 0;
    int m_curPage = 0;
    int m_searchType = 0;

    ModalWait m_wait{DefaultWaitMs};

    // The page owns the full-screen window from its creation until it is
    // shown in its dialog; the count falls once on every way it ends.
    QPointer<Widget_Playback_Fisheye> m_fullScreenWindow;
    QPointer<Dialog_Base> m_fullScreenDialog;
    QTimer m_fullScreenGuard;
    int m_fullScreenGuardMs = DefaultFullScreenGuardMs;
    bool m_fullScreenCounted = false;

    // Comparison state (ktfaceid_compare.cpp).
    QMap<qint64, QJsonObject> m_comparePics;
    QMap<qint64, QJsonObject> m_comparePage;
    DeviceIteminfo *m_compareDev = nullptr;
    qulonglong m_compareDevId = 0;
    QMap<DeviceIteminfo *, GroupStates> m_groupStates;
    QList<DeviceRef> m_groupDevs;

    // What the page knows of each tab device's answers and session, by id.
    struct DeviceState
    {
        DeviceIteminfo *device = nullptr;
        DeviceWatch *watch = nullptr;
        DeviceReplyWait *wait = nullptr;
        WaitFor waitFor = WaitFor::Search;
        // The last wait failed: a reply of it comes too late to count.
        bool waitFailed = false;
        // The last search or page got no answer: its earlier results are not
        // the answer.
        bool unanswered = false;
    };
    QMap<qulonglong, DeviceState> m_deviceStates;
    NotCurrentMark *m_resultsMark = nullptr;

    NoticeSink m_noticeSink;
    RefusalSink m_refusalSink;
    DialogRunner m_dialogRunner;
    SearchStarter m_searchStarter;
    ChannelFinder m_channelFinder;
    // ktfaceid_detail.cpp
    FileChooser m_fileChooser;

    friend class tst_KTFaceID;

    // ktfaceid_replies.cpp: the replies' test drives the page's stores.
    friend class tst_KTFaceIDReplies;
};
