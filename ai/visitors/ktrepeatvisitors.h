#pragma once

#include "comm/devicewatch.h"
#include "core/noticekind.h"

#include "ai/visitors/repeatvisitorrecord.h"

#include <QDateTime>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <map>

class AlarmGrpWidget;
class DeviceIteminfo;
class KTAttributesWidget;
class KTFaceDevBtn;
class KTFacePlaybackWidget;
class KTRepeatVisitorsDelegate;
class KTRepeatVisitorsTableDelegate;
class KTRepeatVisitorsTableModel;
class KTSearchPicWidget;
class KTXPComboBox;
class KtDateTimeEdit;
class KtTreeView;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class SSToolButton;
class WaitingDialog;
class ktChannelData;
class ktTreeModel;
class ktTreeModelProxy;

// UUIds are numbers or texts as the device sends them; numbers order by
// value, anything else by its text.
struct KTRepeatVisitorsKeyLess
{
    bool operator()(const QVariant &a, const QVariant &b) const;
};

// The repeat-visitor page: the operator ticks channels of one AI device, sets
// a time range and the options, and the device finds, filters and matches
// the faces it snapped; the page strings the face requests together (one in
// flight at a time), tallies the sightings of every person and shows the
// visitors as a paged grid, one visitor's sightings as a table and a grid.
//
// Every page on a device hears every repeat-visitor reply of that device,
// and the MsgIds carry no page identity. So a page acts on a reply only while
// that MsgId is its outstanding request, and one device runs one page's
// requests at a time: a second page's search waits until the first ends.
class KTRepeatVisitors : public QFrame
{
    Q_OBJECT

public:
    // The similarities, in percent, a repeat-visitor search takes (also the
    // picker's); the boxes take three digits and a search refuses the rest.
    static constexpr int LowestSimilarity = 0;
    static constexpr int HighestSimilarity = 100;
    static constexpr int VisitorsPerPage = 30;
    static constexpr int FeatureIdsPerRequest = 5000;
    static constexpr int SnapshotsPerRequest = 10000;
    static constexpr int RecordsPerRequest = 30;
    static constexpr int RequestIndex = 100;

    explicit KTRepeatVisitors(QWidget *parent = nullptr);
    ~KTRepeatVisitors() override;

    // Tests and the bench: requests go here instead of to the device.
    using RequestSink = std::function<void(const QJsonObject &request)>;
    void setRequestSink(RequestSink sink) { m_requestSink = std::move(sink); }
    // Tests: answers a modal dialog in place of the operator (content, title
    // -> result); a modal wait then returns at once.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }

    // Analysis
    void requestAddedFacesId();
    void requestSearchSnapedFaces();
    void requestSnapedFeaturesId();
    void requestFilterSnapedFaces();
    void requestSnapedFacesById();
    void requestMatchAddedFaces();
    void requestAddedFacesById();
    // Asks for the added faces of all m_FaceIds from the first, anew.
    void startAddedFacesById();
    void requestSnapedFacesByIndex();
    void requestGrpSnapedFacesById();
    void requestInfoByTableClick();
    void requestBackupSnapedFaces();

    void parseRepeatObj_getAddedFacesId(const QJsonObject &data);
    void parseRepeatObj_searchSnapedFaces(const QJsonObject &data, bool groupMode);
    void parseRepeatObj_GetSnapedFeaturesId(const QJsonObject &data);
    void parseRepeatObj_FilterSnapedFaces(const QJsonObject &data);
    void parseRepeatObj_GetSnapedFacesById(const QJsonObject &data);
    void parseRepeatObj_MatchAddedFaces(const QJsonObject &data);
    void parseRepeatObj_GetAddedFacesById(const QJsonObject &data);
    void parseRepeatObj_GetSnapedFaces(const QJsonObject &data);
    void parseRepeatObj_GetGrpSnapedFacesById(const QJsonObject &data);
    void parseRepeatObj_GetInfoByTableClick(const QJsonObject &data);
    void parseRepeatObj_BackupGetSnapedFacesById(const QJsonObject &data);

    void removePendingFaces(const QJsonArray &uuids);
    QList<KTRepeatVisitorsObj *> currentResults() const;
    // The shared handle of a visitor of the result maps (null when none).
    KTRepeatVisitorsPtr sharedVisitor(const KTRepeatVisitorsObj *visitor) const;

    // Page
    void setControlsEnabled(bool controls, bool paging);
    void showResults(QList<KTRepeatVisitorsObj *> list, bool showNames);
    static void sortResults(int rule, QList<KTRepeatVisitorsObj *> &list);
    void showCurrentPage();
    bool checkSearchConditions();
    void resetAnalysis();
    // The search start after the checks: on the selected device, or queued
    // behind another page's chain on it.
    void startSearch();
    void closeWaitingDialog();
    ktChannelData *channelOfSighting(const QVariant &uuid) const;

    // A search (or fetch) of this page runs: requests are outstanding.
    bool isBusy() const { return !m_Outstanding.isEmpty(); }
    // Waiting for another page's chain on the same device to end.
    bool isQueued() const { return static_cast<bool>(m_QueuedStart); }
    QString outstandingMsgId() const { return m_Outstanding; }
    DeviceIteminfo *searchDevice() const { return m_Device; }
    DeviceIteminfo *selectedDevice() const { return m_SelectedDevice; }
    void setSelectedDevice(DeviceIteminfo *device);
    QList<qint64> groupIds() const { return m_GroupIds; }
    void setGroupIds(const QList<qint64> &ids) { m_GroupIds = ids; }
    bool isGroupMode() const { return m_GroupMode; }
    bool isDetailMode() const { return m_DetailMode; }
    bool isClickBusy() const { return m_ClickBusy; }
    QList<QVariant> pendingUuids() const { return m_PendingUuids; }
    QList<quint32> pendingFtIds() const { return m_PendingFtIds; }
    QJsonArray faceIds() const { return m_FaceIds; }
    QList<QJsonObject> clickFaces() const { return m_ClickFaces; }
    QList<QJsonObject> detailFaces() const { return m_DetailFaces; }
    QVariant playUuid() const { return m_PlayUuid; }
    QDateTime playStart() const { return m_PlayStart; }
    QDateTime playEnd() const { return m_PlayEnd; }
    int fullScreenTime() const { return m_FullScreenTime; }

    // Form
    KtTreeView *deviceTree() const { return m_pDeviceTree; }
    ktTreeModelProxy *treeProxy() const { return m_TreeProxy; }
    KtDateTimeEdit *startEdit() const { return m_pDateStart; }
    KtDateTimeEdit *endEdit() const { return m_pDateEnd; }
    QLineEdit *intervalEdit() const { return m_pLineInterval; }
    QLineEdit *similarityEdit() const { return m_pLineSimilarity; }
    QLineEdit *occurrencesEdit() const { return m_pLineOccurrences; }
    QLineEdit *pageEdit() const { return m_pLinePage; }
    QLabel *pageLabel() const { return m_pLabPage; }
    KTXPComboBox *sortCombo() const { return m_pComboBox; }
    QPushButton *searchButton() const { return m_pBtnSearch; }
    QPushButton *groupButton() const { return m_pBtnGroup; }
    QToolButton *backupButton() const { return m_pBtnBackup; }
    QProgressBar *progressBar() const { return m_pAnalysisProgress; }
    QLabel *progressLabel() const { return m_pLabAnalysis; }
    QPushButton *stopButton() const { return m_pBtnStopAnalysis; }
    SSToolButton *firstButton() const { return m_pBtnFirst; }
    SSToolButton *prevButton() const { return m_pBtnPrev; }
    SSToolButton *nextButton() const { return m_pBtnNext; }
    SSToolButton *lastButton() const { return m_pBtnLast; }
    SSToolButton *exitButton() const { return m_pBtnExit; }
    QCheckBox *checkAllBox() const { return m_pCheckAll; }
    QStackedWidget *pictureStack() const { return m_PicWidget; }
    KTSearchPicWidget *visitorGrid() const { return m_pWidPic; }
    KTSearchPicWidget *sightingGrid() const { return m_pDetail; }
    QTableView *sightingTable() const { return m_pSnapInfoTable; }
    KTFacePlaybackWidget *player() const { return m_pVideo; }
    AlarmGrpWidget *groupPopup() const { return m_GroupWidget; }
    KTRepeatVisitorsTableDelegate *tableDelegate() const { return m_TableDelegate; }

public slots:
    void On_Req_Failed_Slot();
    // The device went, or did not answer the outstanding request in time.
    void onReplyWaitFailed(DeviceFailure failure);
    void RepeatVisitor_rspSlot(QJsonObject obj);
    void SaveSuccess(KTRepeatVisitorsObj *obj);
    void OnDetailPicClickRsp(QVariant id);
    void delDevByIDSlot(qulonglong id);
    void stopWaitForDialg();
    void OnExitClick();
    void OnSearchClick();
    void OnBtnGroupClick();
    void OnPageBtnClick();
    void getGroupId(QList<QListWidgetItem *> list);
    bool OnPicClickRsp(QVariant id);
    void OnPicDoubleClickReq(QVariant id);
    void setSelAllChkBoxStatus(int state);
    void OnPlayVideo(int row);
    void OnFullScreenRsp();
    void OnComboBoxChanged(int rule);
    void OnOpenInfoPageReq(QVariant id);
    void OnOccurrencesChanged(QString str);
    void updateAlarmGrpInfo(qulonglong id);
    void OnAttributeRes();
    void SearchFilter();

    // The single and double click on a visitor tile.
    void onVisitorClicked(QVariant id);
    void onVisitorDoubleClicked(QVariant id);
    void onBackupClicked();
    // The operator ends a running search: nothing more is asked of the
    // device, and the visitors found so far stay on show.
    void onStopClicked();

signals:
    void closeDialog();
    // A search (or a fetch) ended: done, empty or stopped.
    void chainEnded();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    using VisitorMap = std::map<QVariant, KTRepeatVisitorsPtr, KTRepeatVisitorsKeyLess>;

    void buildForm();
    void setUpForm();
    void makeConnections();
    void onDeviceSelected(DeviceIteminfo *device);

    void send(const QString &msgType, const QString &msgId, const QString &path, const QJsonObject &data,
              const QJsonObject &top = QJsonObject());
    void bindHub(DeviceIteminfo *device);
    // Takes the search device for this page's requests; false while another
    // page's chain runs on it.
    bool claimDevice();
    void unbindHub();
    // The chain ended (done, empty or stopped): controls back, device free.
    void endChain(bool enableControls);
    void finishEmpty();
    void stopChain(int textId);
    void onDeviceGone();
    // The progress of a running search, from the request about to be sent;
    // hidden when no search runs.
    void showProgress(const QString &msgId);
    // The search is over (ended, stopped or failed): its progress goes.
    void hideProgress();
    // Tells the device to end the search session it keeps.
    void sendStopSearch();
    void fillGroupPopup(DeviceIteminfo *device);
    void setPageEdit(int page);
    int pageCountShown() const;
    QList<KTRepeatVisitorsObj *> filterAndSort(QList<KTRepeatVisitorsObj *> list) const;
    void applySnapshot(KTRepeatVisitorsObj *visitor, const QJsonObject &record);
    void playSighting(const QVariant &uuid, const QDateTime &start, const QDateTime &end);
    int runDialog(QWidget *content, const QString &title);
    static void notify(int textId, NoticeKind kind);

    // Analysis state
    QPointer<DeviceIteminfo> m_Device;
    QList<qint64> m_GroupIds;
    bool m_GroupMode = false;
    int m_StartIndex = 0;
    int m_Remaining = 0;
    QList<QVariant> m_PendingUuids;
    QList<quint32> m_PendingFtIds;
    // The same lists as the filter request carries them: kept beside, so a
    // request over many thousand pending faces is not built anew per person.
    QJsonArray m_PendingUuidsJson;
    QJsonArray m_PendingFtIdsJson;
    QVariant m_CurrentKey;
    VisitorMap m_VisitorsBySnap;
    std::map<qint64, KTRepeatVisitorsPtr> m_VisitorsByFace;
    QJsonArray m_FaceIds;
    QList<QJsonObject> m_AddedFaces;
    QJsonArray m_ClickUuids;
    // The faces the device found for the running search ("Count").
    int m_FaceTotal = 0;
    // A search (not a click or copy fetch) runs.
    bool m_Analysing = false;

    // Page state
    int m_SortRule = -1;
    int m_MinOccurrences = -1;
    int m_ResultCount = -1;
    int m_DetailCount = -1;
    int m_SavedPageCount = -1;
    int m_SavedPage = -1;
    bool m_DetailMode = false;
    bool m_GroupDeviceChanged = false;
    QVariant m_PlayUuid{-1};
    QString m_GroupDeviceName;
    QList<QListWidgetItem *> m_GroupItems;
    QList<QJsonObject> m_DetailFaces;
    QList<QJsonObject> m_ClickFaces;
    QPointer<DeviceIteminfo> m_SelectedDevice;
    QPointer<WaitingDialog> m_WaitDialog;
    AlarmGrpWidget *m_GroupWidget = nullptr;
    KTAttributesWidget *m_AttributesWidget = nullptr;
    KTRepeatVisitorsTableModel *m_TableModel = nullptr;
    KTRepeatVisitorsTableDelegate *m_TableDelegate = nullptr;
    // Guarded: at exit the shared tree may go before the page.
    QPointer<ktTreeModel> m_TreeModel;
    ktTreeModelProxy *m_TreeProxy = nullptr;
    KTRepeatVisitorsDelegate *m_TreeDelegate = nullptr;
    QAction *m_FilterAction = nullptr;
    QDateTime m_PlayStart;
    QDateTime m_PlayEnd;
    int m_FullScreenTime = -1;
    bool m_ClickBusy = false;

    // The one request this page waits for; empty when none.
    QString m_Outstanding;
    // Each request sent to the device waits this long for its answer.
    static constexpr int ReplyTimeoutMs = 30000;
    DeviceReplyWait m_ReplyWait;
    // A search start waiting for the device to be free.
    std::function<void()> m_QueuedStart;
    QPointer<QObject> m_BoundHub;
    RequestSink m_requestSink;
    DialogRunner m_dialogRunner;

    // Form
    QLineEdit *m_FilterEdit = nullptr;
    KtTreeView *m_pDeviceTree = nullptr;
    QLabel *m_pLabTime = nullptr;
    KtDateTimeEdit *m_pDateStart = nullptr;
    KtDateTimeEdit *m_pDateEnd = nullptr;
    QLabel *m_pLabMinInterval = nullptr;
    QLineEdit *m_pLineInterval = nullptr;
    QLabel *m_pLabSec = nullptr;
    QPushButton *m_pBtnAttributes = nullptr;
    QLabel *m_pLabSimilarity = nullptr;
    QLineEdit *m_pLineSimilarity = nullptr;
    QLabel *m_pLabPercent = nullptr;
    QPushButton *m_pBtnGroup = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    KTFaceDevBtn *m_pDevname = nullptr;
    QLabel *m_pLabSort = nullptr;
    KTXPComboBox *m_pComboBox = nullptr;
    QLabel *m_pLabMinimum = nullptr;
    QLineEdit *m_pLineOccurrences = nullptr;
    QToolButton *m_pBtnBackup = nullptr;
    QLabel *m_pLabAnalysis = nullptr;
    QProgressBar *m_pAnalysisProgress = nullptr;
    QPushButton *m_pBtnStopAnalysis = nullptr;
    QStackedWidget *m_PicWidget = nullptr;
    KTSearchPicWidget *m_pWidPic = nullptr;
    KTSearchPicWidget *m_pDetail = nullptr;
    SSToolButton *m_pBtnExit = nullptr;
    QCheckBox *m_pCheckAll = nullptr;
    SSToolButton *m_pBtnDownLoad = nullptr;
    SSToolButton *m_pBtnFirst = nullptr;
    SSToolButton *m_pBtnPrev = nullptr;
    SSToolButton *m_pBtnNext = nullptr;
    SSToolButton *m_pBtnLast = nullptr;
    QLineEdit *m_pLinePage = nullptr;
    QLabel *m_pLabPage = nullptr;
    QFrame *m_pVideoAndInfo = nullptr;
    QTableView *m_pSnapInfoTable = nullptr;
    KTFacePlaybackWidget *m_pVideo = nullptr;
};
