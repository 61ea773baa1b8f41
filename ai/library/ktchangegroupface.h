#pragma once

#include "comm/devicewatch.h"
#include "core/noticekind.h"

#include "widgets/dialogs/modalwait.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class DeviceIteminfo;
class KTApplyToDeviceDelegate;
class KTApplyToDeviceModel;
class KTFileDialog;
class QCheckBox;
class WaitingDialog;
struct ktChangeGroupFaceForm;

// The "Name" of the device's face group with that Id, or an empty text.
QString faceGroupNameById(const DeviceIteminfo *device, qint64 groupId);

// The faces of one face group of one AI device, 30 to a page, with an edit
// panel for one person. The groups page builds it with its device session,
// calls searchGroup and runs it as the content of a modal Dialog_Base.
//
// Reads, deletes and moves go to the page's own device over its HTTP JSON
// interface (request indices 80 to 84, answered on the session's
// sendHttpObjSigChangeGroup). Saves, group creation and the extra-picture
// read are face-operation envelopes (index 107) whose replies come back
// through each device's FaceOperateObj as FaceConfigImage.
//
// Face and group Ids are handled as 64-bit integers throughout.
class ktChangeGroupFace : public Widget_DialogBase
{
    Q_OBJECT

public:
    static constexpr int PageSize = 30;
    static constexpr int WaitMs = 90000;
    static constexpr int HttpTimeoutSeconds = 20;
    // The envelope route's request index.
    static constexpr int EnvelopeIndex = 107;
    // Request indices of the page's own HTTP requests.
    enum Request : int {
        SearchRequest = 80,
        PageIdsRequest = 81,
        FacesByIdRequest = 82,
        RemoveRequest = 83,
        MoveRequest = 84
    };

    ktChangeGroupFace(QWidget *parent, DeviceIteminfo *device);
    ~ktChangeGroupFace() override;

    // Shows the group with that Id: sends the search (request 80).
    void searchGroup(qint64 groupId);

    // --- Rules the page follows, open for tests.
    // Pages for a number of faces (0 for none).
    static int pageCountFor(int faceTotal);
    // The first index and the count of faces page curPage asks for.
    static QPair<int, int> pageWindow(int curPage, int faceTotal);
    // "/" and the page count, "/1" for none.
    static QString pageLabelText(int pageTotal);
    // The age validator's pattern.
    static QString agePattern();
    // The names of the groups a selector lists, in ascending Id order: all but
    // the one named "Stranger" and the one with Id 4.
    static QStringList selectableGroupNames(const QMap<qint64, QJsonObject> &groups);
    // The Id of the first group (ascending Id) with that name; -1 for none.
    static qint64 groupIdByName(const QMap<qint64, QJsonObject> &groups, const QString &name);
    // {"Image1": picture} of a snapshot record: "FaceImage", or "Image1" when
    // the record holds "bFaceImage" and it is false.
    static QJsonObject snapshotPicture(const QJsonObject &snapshot);

    // --- State, read by tests.
    DeviceIteminfo *device() const;
    int faceTotal() const { return m_FaceTotal; }
    int pageTotal() const { return m_PageTotal; }
    int curPage() const { return m_CurPage; }
    qint64 groupId() const { return m_GroupId; }
    int checkedCount() const { return m_CheckedCount; }
    int isEditMode() const { return m_IsEdit; }
    QList<qint64> faceIds() const { return m_FaceIds; }
    QList<QJsonObject> pageFaces() const { return m_PageFaces; }
    QList<QJsonObject> checkedFaces() const { return m_CheckedFaces; }
    QJsonObject editFace() const { return m_EditFace; }
    QJsonObject newFace() const { return m_NewFace; }
    QList<QJsonObject> extraFaces() const { return m_ExtraFaces; }
    WaitingDialog *waitDialog() const { return m_Wait.dialog(); }
    // The wait on the answer to the page's own HTTP request.
    const DeviceReplyWait &replyWait() const { return m_ReplyWait; }
    const QTimer *waitTimer() const { return m_Wait.timer(); }
    QCheckBox *headerCheckBox() const { return m_pHeaderChk; }
    const ktChangeGroupFaceForm *form() const { return ui; }
    // The bytes the picture widget shows.
    QByteArray shownPicture() const;
    // The status text of the first device-table row with that name.
    QString rowStatus(const QString &deviceName) const;

    // --- Seams for tests; each defaults to the real service.
    void setWaitMs(int ms) { m_Wait.setTimeoutMs(ms); }
    // Shows a notice by its UI text id (the notice service by default).
    using NoticeSink = std::function<void(int textId)>;
    void setNoticeSink(NoticeSink sink) { m_NoticeSink = std::move(sink); }
    // Runs a content widget as a modal dialog in place of Dialog_Base and
    // returns its result; the page frees the content afterwards.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(DialogRunner runner) { m_DialogRunner = std::move(runner); }
    // Runs the waiting dialog; tests replace the modal run with a no-op.
    using WaitRunner = ModalWait::Runner;
    void setWaitRunner(WaitRunner runner) { m_Wait.setRunner(std::move(runner)); }
    // Answers the picture file dialog in place of the operator.
    using FileChooser = std::function<void(KTFileDialog &dialog)>;
    void setFileChooser(FileChooser chooser) { m_FileChooser = std::move(chooser); }
    // The configured devices in ascending device ID order (the equipment
    // model's by default).
    using DeviceSource = std::function<QList<DeviceIteminfo *>()>;
    void setDeviceSource(DeviceSource source) { m_DeviceSource = std::move(source); }
    // Picks device snapshots for the picture: fills the chosen records and
    // returns the picker's dialog result (the snapshot picker by default).
    using SnapshotPicker = std::function<int(DeviceIteminfo *device, QList<QJsonObject> &chosen)>;
    void setSnapshotPicker(SnapshotPicker picker) { m_SnapshotPicker = std::move(picker); }

public slots:
    void recHttpResp(int index, QJsonObject obj, int res);
    void stopWaitForDialg();
    void OnPageBtnClick();
    void OnRefreshBtnClick();
    void OnDeleteBtnClick();
    void chkPicObjSlot(int status, QJsonObject obj);
    void setSelAllChkBoxStatus(int state);
    void initDataByObj(QJsonObject faceInfo);
    void ChangeFaceInfoSlot(QJsonObject obj);
    void DeleteFaceInfoSlot(QJsonObject obj);
    void MoveToFaceInfoSlot(QJsonObject obj);
    void getLocalPicSLOT();
    void getRemotePicSLOT();
    void OnAddPinFinish();
    void OnDelPicFinish();
    void OnBtnSaveClick();
    void FaceConfigAddFaceDialogSlot(QJsonObject obj, DeviceIteminfo *dev);
    void OnSearchFail();
    void headerCheckBoxRsp();
    void tableItemChangedRsp(int state);

signals:
    void headerViewStateChange(int state);

private:
    void initForm();
    void initConnections();
    void fillGroupSelector();
    QByteArray addPictureBytes() const;
    int faceTileCount() const;

    // The sub-dialogs and the picture widgets (ktchangegroupface_dialogs.cpp).
    void createPictureWidget();
    void connectPictureWidget();
    void showPicture(const QByteArray &bytes);
    void showExtraFaces();
    void moveFace(const QJsonObject &face, qint64 targetGroupId);

    // Requests and their replies (ktchangegroupface_requests.cpp).
    void postRequest(int index, const QString &path, const QJsonObject &data);
    void requestPage();
    void requestFacesById();
    void analyzeSearch(const QJsonObject &reply, int res);
    void analyzeFaceIds(const QJsonObject &reply, int res);
    void analyzeFacesById(const QJsonObject &reply, int res);
    void analyzeRemoveFace(const QJsonObject &reply);
    void analyzeMoveFace(const QJsonObject &reply);
    void onReplyWaitFailed(DeviceFailure failure);
    void showFaces(const QList<QJsonObject> &faces, const QList<qint64> &ids);
    void resetAndReload();
    void clearEditPanel();

    // Saving to several devices (ktchangegroupface_save.cpp).
    static void sendEnvelope(DeviceIteminfo *device, const QJsonObject &envelope);
    void sendFaceToDevice(DeviceIteminfo *device, qint64 groupId);
    void sendAddGroup(DeviceIteminfo *device, const QString &groupName);
    qint64 selectedGroupId(DeviceIteminfo *device) const;
    QString targetGroupName() const;
    QList<DeviceIteminfo *> targetDevices() const;
    void connectTarget(DeviceIteminfo *device);
    void connectTargetFailures(DeviceIteminfo *device);
    void onFaceSaveReply(int result, DeviceIteminfo *dev);
    void onAddGroupReply(const QJsonObject &data, DeviceIteminfo *dev);
    void onExtraFacesReply(const QJsonObject &data);
    void onTargetFailed(DeviceIteminfo *dev);
    void markDeviceRows(DeviceIteminfo *dev, const QString &status);

    // Rows of the device table (ktchangegroupface_rows.cpp).
    struct TickedRow
    {
        int row = -1;
        QString name;
        int online = 0;
    };
    QList<TickedRow> tickedRows() const;
    // remember: the row also keeps sentTo as the device it was sent to.
    void setRowStatus(const TickedRow &row, const QString &status, DeviceIteminfo *sentTo, bool remember);
    DeviceIteminfo *rowDevice(const TickedRow &row) const;
    QString statusOf(const TickedRow &row) const;
    void repaintTable();
    void attachApplyModel();
    void connectApplyModel();
    void refreshApplyModel();

    void setEditMode(bool on);
    void startWait(QWidget *parent);
    void showNotice(int textId, NoticeKind kind);
    int runDialog(QWidget *content, const QString &title);

    int m_FaceTotal = 0;
    int m_CheckedCount = 0;
    QPointer<DeviceIteminfo> m_pDev;
    int m_CurPage = 0;
    int m_PageTotal = 0;
    qint64 m_GroupId = 0;
    QList<qint64> m_FaceIds;
    QJsonObject m_NewFace;
    QList<QJsonObject> m_PageFaces;
    QList<QJsonObject> m_CheckedFaces;
    QCheckBox *m_pHeaderChk = nullptr;
    int m_IsEdit = 0;
    QJsonObject m_EditFace;
    QList<QJsonObject> m_ExtraFaces;
    KTApplyToDeviceModel *m_pApplyModel = nullptr;
    KTApplyToDeviceDelegate *m_pApplyDelegate = nullptr;
    ktChangeGroupFaceForm *ui = nullptr;

    // Save bookkeeping: the hubs whose replies and whose failures reach the
    // page, and the name of the group each device without it is to get (the
    // group created there is then found by it).
    QSet<QObject *> m_ReplyHubs;
    QSet<QObject *> m_FailureHubs;
    QMap<DeviceIteminfo *, QString> m_PendingGroupName;

    ModalWait m_Wait{WaitMs};
    // Ends the wait on a read, delete or move within its time-out, or when
    // the device goes; the index of the request it waits for.
    DeviceReplyWait m_ReplyWait;
    int m_ReplyIndex = -1;
    NoticeSink m_NoticeSink;
    DialogRunner m_DialogRunner;
    FileChooser m_FileChooser;
    DeviceSource m_DeviceSource;
    SnapshotPicker m_SnapshotPicker;
};
