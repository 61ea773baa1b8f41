#pragma once

#include "comm/devicewatch.h"
#include "core/noticekind.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "widgets/dialogs/modalwait.h"

#include <functional>

class DeviceIteminfo;
class KTAlarmConfigBtn;
class KTFaceConfigDataBaseDelegate;
class KTFaceConfigDateBaseModel;
class KTFaceGroupsConfigModel;
class KTFaceGroupsDelegate;
class KTFaceModelConfiguration;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTableView;
class QVBoxLayout;
class WaitingDialog;
class ktFaceConfigurationDelegate;
struct FaceModelConfigRow;

// The face recognition tab of the AI configuration window: a list of the
// face-capable devices and three pages that work on the chosen one, the AI
// model settings of its channels (ktrecognition_model.cpp), its face groups
// (ktrecognition_groups.cpp) and the backup and import of its face database
// (ktrecognition_database.cpp). The shell (ktrecognition.cpp) lays the tab
// out, keeps the device list, switches pages, runs the waiting dialog and
// dispatches the HTTP replies of the current device by request index.
//
// Every request is followed by a modal waiting dialog; its reply is handled
// inside the dialog's event loop and the handler that ends the chain closes
// the dialog, so a request operation returns once the dialog is gone.
class ktRecognition : public QWidget
{
    Q_OBJECT
public:
    // Request indices of the tab's plain requests; the replies come back on
    // the device's sendHttpObjSigCognition.
    enum RequestIndex {
        ModelGetIndex = 78,
        ModelSetIndex = 79,
        GroupGetIndex = 85,
        GroupAddIndex = 86,
        GroupModifyIndex = 87,
        GroupRemoveIndex = 88,
        AddedFaceIdsIndex = 104,
    };
    // The most face groups a device keeps.
    static constexpr int MaxFaceGroups = 16;

    // The widgets of the tab, built in code with fixed object names.
    struct Form
    {
        QGridLayout *gridLayout_2 = nullptr;
        QHBoxLayout *horizontalLayout_5 = nullptr;
        QHBoxLayout *horizontalLayout = nullptr;
        QVBoxLayout *verticalLayout = nullptr;
        QPushButton *m_pBtnModelPage = nullptr;
        QPushButton *m_pBtnGroupPage = nullptr;
        QPushButton *m_pBtnUploadPage = nullptr;
        QListWidget *m_pListGroup = nullptr;
        QStackedWidget *stackedWidget = nullptr;

        // Page 0 "page": AI model settings.
        QWidget *page = nullptr;
        QGridLayout *gridLayout_3 = nullptr;
        QHBoxLayout *horizontalLayout_3 = nullptr;
        QPushButton *m_pBtnModelSave = nullptr;
        QPushButton *m_pBtnModelRefresh = nullptr;
        QHBoxLayout *horizontalLayout_6 = nullptr;
        QLabel *m_plabAutoSelect = nullptr;
        KTAlarmConfigBtn *m_pBtnAutoSelect = nullptr;
        QTableView *m_pModelView = nullptr;

        // Page 1 "page_2": face groups.
        QWidget *page_2 = nullptr;
        QGridLayout *gridLayout = nullptr;
        QVBoxLayout *verticalLayout_2 = nullptr;
        QHBoxLayout *horizontalLayout_4 = nullptr;
        QPushButton *m_pBtnAdd = nullptr;
        QPushButton *m_pBtnSaveGroupInfo = nullptr;
        QPushButton *m_pBtnRefresh = nullptr;
        QTableView *m_pFaceView = nullptr;

        // Page 2 "page_3": face database.
        QWidget *page_3 = nullptr;
        QGridLayout *gridLayout_4 = nullptr;
        QTableView *m_pDataView = nullptr;
    };

    explicit ktRecognition(QWidget *parent = nullptr);
    ~ktRecognition() override;

    // Shows the modal waiting dialog (once; a second call while one is up
    // returns at once without restarting the time-out).
    // Waits for the answer to the request just sent (to device, the tab's
    // device when null); ends with a failure notice when the device goes or
    // stays silent.
    void showWaitDialog(QWidget *parent, DeviceIteminfo *device = nullptr);

    // Handlers of the three page buttons.
    void showModelPage();
    void showGroupPage();
    void showDatabasePage();

    // Model page (ktrecognition_model.cpp).
    void requestModelConfig();
    void parseModelConfigReply(const QJsonObject &obj);
    // The body of "/API/AI/Model/Set" for these rows; "auto_select_enable"
    // only while the auto-select switch is shown.
    static QJsonObject modelSetBody(const QList<FaceModelConfigRow *> &rows, bool autoSelectShown,
                                    bool autoSelect);

    // Groups page (ktrecognition_groups.cpp).
    void parseGroupsReply(const QJsonObject &obj);
    void parseGroupModifyReply(const QJsonObject &obj);
    // The number k of the "Group k" that an add proposes, given the names of
    // the groups in the table.
    static int nextGroupNumber(const QStringList &names);
    // True when a "Result" array of a modify reply is non-empty and all 0.
    static bool groupModifyAccepted(const QJsonObject &obj);

    // Database page (ktrecognition_database.cpp).
    DeviceIteminfo *deviceOfDataBaseRow(int row) const;

    // --- State for tests and the pages.
    const Form &form() const { return *m_ui; }
    DeviceIteminfo *currentDevice() const { return m_CurDevice.data(); }
    DeviceIteminfo *dataBaseDevice() const { return m_DataBaseDevice.data(); }
    WaitingDialog *waitDialog() const { return m_Wait.dialog(); }
    const QTimer *waitTimer() const { return m_Wait.timer(); }
    QList<FaceModelConfigRow *> modelRows() const { return m_ModelRows; }
    QList<QJsonObject> faceGroups() const { return m_FaceGroups; }
    KTFaceGroupsConfigModel *groupsModel() const { return m_GroupsModel; }
    KTFaceGroupsDelegate *groupsDelegate() const { return m_GroupsDelegate; }
    ktFaceConfigurationDelegate *modelDelegate() const { return m_ModelDelegate; }
    KTFaceModelConfiguration *modelConfiguration() const { return m_ModelConfig; }

    // --- Seams for tests; each defaults to the real service.
    // The devices of the device model in ascending device ID; one source for
    // every tab, since the list is first filled during construction. An
    // empty source restores the device model.
    using DeviceSource = std::function<QList<DeviceIteminfo *>()>;
    static void setDeviceSource(DeviceSource source);
    // Shows a notice by its UI text id (the toast service by default). A
    // failed wait on the device passes the id of its reason (2030 to 2032).
    using NoticeSink = std::function<void(int textId)>;
    void setNoticeSink(NoticeSink sink) { m_NoticeSink = std::move(sink); }
    // Runs the waiting dialog in place of its modal exec(); a no-op runner
    // leaves it up until a reply or the time-out closes it.
    using WaitRunner = ModalWait::Runner;
    void setWaitRunner(WaitRunner runner) { m_Wait.setRunner(std::move(runner)); }
    void setWaitMs(int ms) { m_Wait.setTimeoutMs(ms); }
    // Runs a content widget as a modal dialog in place of Dialog_Base and
    // returns its result; the content is freed by the tab afterwards.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(DialogRunner runner) { m_DialogRunner = std::move(runner); }
    // Posts a plain request of the current device (httpObj::postJson of the
    // device by default).
    using RequestSender =
        std::function<void(DeviceIteminfo *dev, const QString &path, const QJsonObject &body, int index)>;
    void setRequestSender(RequestSender sender) { m_RequestSender = std::move(sender); }

signals:
    void headerViewStateChange(int);

public slots:
    // Shell (ktrecognition.cpp).
    void updataDevLogin();
    void OnSingleClicked(QListWidgetItem *item);
    void recHttpResp(int index, QJsonObject obj, int res);
    void stopWaitForDialg();
    void replyWaitFailed(DeviceFailure failure);

    // Model page (ktrecognition_model.cpp).
    void OnBtnModelRefreshClick();
    void OnBtnSaveClick();

    // Groups page (ktrecognition_groups.cpp).
    void GetFaceGroupsInfo();
    void AddFaceGroupforDev();
    void SaveFaceGroupInfo();
    void DeleteFaceGroupInfo(int GroupID);

    // Database page (ktrecognition_database.cpp).
    void OnUploadData(int row);
    void OnDownloadData(int row);
    void QueryFacePicslot(QJsonObject obj);

private slots:
    // Copies a channel switch's state into its row (model page).
    void onModelSwitchChanged(KTAlarmConfigBtn *btn);
    // Opens the group face editor for a group (groups page).
    void onEditGroupFace(int groupId, QString groupName);

private:
    void buildForm();
    void buildModelPage();
    void buildGroupPage();
    void buildDatabasePage();
    void setupModelTable();
    void setupGroupTable();
    // Database page set-up and its device rows (ktrecognition_database.cpp).
    void setupDatabasePage();
    void refreshDataBaseRows();
    void clearDataBaseRows();

    void fillDeviceList(bool rebuild);
    void markPageButtons(int page);
    QList<DeviceIteminfo *> devices() const;
    static bool isLoggedIn(const DeviceIteminfo *dev);

    void showNotice(int textId, NoticeKind kind);
    int runDialog(QWidget *content, const QString &title);
    // Posts a plain request of the current device (20 s, own address).
    void postRequest(const QString &path, const QJsonObject &body, int index);
    void sendStopSearch(DeviceIteminfo *dev);
    // Opens the group face editor; kept apart so the editor's header is
    // needed in one place only.
    void openGroupFaceEditor(int groupId, const QString &groupName);

    // Reply handlers of the groups page.
    void onGroupAddReply(const QJsonObject &obj);
    void onGroupRemoveReply(const QJsonObject &obj);
    void onModelSetReply(const QJsonObject &obj);

    KTFaceConfigDateBaseModel *m_DataBaseModel = nullptr;
    KTFaceModelConfiguration *m_ModelConfig = nullptr;
    KTFaceConfigDataBaseDelegate *m_DataBaseDelegate = nullptr;
    ktFaceConfigurationDelegate *m_ModelDelegate = nullptr;
    QPointer<DeviceIteminfo> m_CurDevice;
    QPointer<DeviceIteminfo> m_DataBaseDevice;
    QList<FaceModelConfigRow *> m_ModelRows;
    QList<QJsonObject> m_FaceGroups;
    // The groups the last save sent, until its reply.
    QJsonArray m_SavedGroups;
    KTFaceGroupsConfigModel *m_GroupsModel = nullptr;
    KTFaceGroupsDelegate *m_GroupsDelegate = nullptr;
    Form *m_ui = nullptr;

    ModalWait m_Wait{90000};
    DeviceReplyWait m_ReplyWait;
    // The request index last sent and the one the wait is for.
    int m_LastIndex = 0;
    int m_WaitIndex = 0;
    // Requests whose wait failed: their answers, when they come, are dropped.
    QSet<int> m_Abandoned;
    NoticeSink m_NoticeSink;
    DialogRunner m_DialogRunner;
    RequestSender m_RequestSender;
};
