#pragma once

#include "core/noticekind.h"

#include "ai/alarms/ktalarmfdmodel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class DeviceIteminfo;
class KTAlarmConfigBtn;
class KTFaceDevBtn;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QStackedWidget;
class QTableView;
class QTimeEdit;
class QTimer;
class QVBoxLayout;
class WaitingDialog;

// The AI alarm tab of the AI configuration window. On the left the recorders
// that take face and AI alarm settings; above the content one button per AI
// alarm function the chosen device offers; below them three pages: the
// face-group alarm policies (function 0), the linkage page shared by nine
// camera AI functions, and the face attendance rule (function 6).
//
// The shell (ktalarmwidget.cpp, ktalarmwidget_form.cpp) builds the form,
// keeps the device list, sends the requests and routes their replies; the
// shared linkage page lives in ktalarmwidget_linkage.cpp, the attendance page
// in ktalarmwidget_attendance.cpp and the copy to other devices in
// ktalarmwidget_copy.cpp.
//
// Every request runs under one modal waiting dialog; replies are handled in
// its event loop, a handler may send the next request of a chain under the
// same dialog, and the handler that ends the chain closes it.
class ktAlarmWidget : public QWidget
{
    Q_OBJECT
public:
    // The AI alarm functions, by code.
    enum FunctionCode {
        FuncFaceDetection = 0,
        FuncAttrDetection = 1,
        FuncHVDetection = 2,
        FuncPID = 3,
        FuncLCD = 4,
        FuncCrossCounting = 5,
        FuncFaceAttendance = 6,
        FuncCD = 7,
        FuncQD = 8,
        FuncLPD = 9,
        FuncRSD = 10,
        FunctionCount = 11,
    };

    // Request indices of the tab (the device session routes 9..40 back to
    // HttpRespSlot).
    enum RequestIndex {
        ReqFirst = 9,
        ReqAttendanceRange = 24,
        ReqAttendanceGet = 25,
        ReqAttendanceSet = 26,
        ReqFaceGroupGet = 27,
        ReqFaceGroupModify = 28,
        ReqLast = 40,
    };

    // Stacked pages.
    enum Page { PageFaceDetection = 0, PageShared = 1, PageFaceAttendance = 2 };

    // The page-channel key -> setting key -> description of a Range reply.
    using LinkageRange = QMap<QString, QMap<QString, QJsonObject>>;
    // The page-channel key -> setting key -> value of a Get reply.
    using LinkageValues = QMap<QString, QVariantMap>;

    // The widgets of the tab, built in code with fixed object names.
    struct Form
    {
        QGridLayout *gridLayout_4 = nullptr;
        QVBoxLayout *verticalLayout_10 = nullptr;
        QListWidget *m_pListGroup = nullptr;
        QHBoxLayout *horizontalLayout_15 = nullptr;
        QPushButton *m_pBtnCopyDev = nullptr;
        QVBoxLayout *verticalLayout = nullptr;
        QGridLayout *gridLayout_3 = nullptr;
        QStackedWidget *StackedWidget = nullptr;

        KTFaceDevBtn *m_pBtnFaceDetection = nullptr;
        KTFaceDevBtn *m_pBtnAttrDetection = nullptr;
        KTFaceDevBtn *m_pBtnHVDetection = nullptr;
        KTFaceDevBtn *m_pBtnPID = nullptr;
        KTFaceDevBtn *m_pBtnLCD = nullptr;
        KTFaceDevBtn *m_pBtnCrossCounting = nullptr;
        KTFaceDevBtn *m_pBtnFaceAttendance = nullptr;
        KTFaceDevBtn *m_pBtnCD = nullptr;
        KTFaceDevBtn *m_pBtnQD = nullptr;
        KTFaceDevBtn *m_pBtnLPD = nullptr;
        KTFaceDevBtn *m_pBtnRSD = nullptr;
        KTFaceDevBtn *m_pBtnSOD = nullptr;

        // Page 0 "Facedetection".
        QWidget *Facedetection = nullptr;
        QVBoxLayout *verticalLayout_11 = nullptr;
        QWidget *m_FDwidget = nullptr;
        QVBoxLayout *verticalLayout_9 = nullptr;
        QLabel *m_pLaNopermission = nullptr;
        // Says so when the device offers no alarm function.
        QLabel *m_pLaNoFunctions = nullptr;
        QTableView *m_FDtabelView = nullptr;
        QHBoxLayout *horizontalLayout_14 = nullptr;
        QPushButton *m_pBtnFDSave = nullptr;
        QPushButton *m_pBtnFDRefresh = nullptr;

        // Page 1 "sharedpage".
        QWidget *sharedpage = nullptr;
        QVBoxLayout *verticalLayout_3 = nullptr;
        QScrollArea *m_ScrollShared = nullptr;
        QWidget *scrollArea_shared = nullptr;
        QVBoxLayout *verticalLayout_2 = nullptr;
        QGridLayout *gridLayout = nullptr;
        QLabel *m_pLaChannel = nullptr;
        QComboBox *m_pComboxChannel = nullptr;
        QLabel *m_pLaBuzzer = nullptr;
        QComboBox *m_pComboxBuzzer = nullptr;
        QLabel *m_pLaLatchTime = nullptr;
        QComboBox *m_pComboxLatchTime = nullptr;
        QLabel *m_pLaPostRecording = nullptr;
        QComboBox *m_pComboxPostRecording = nullptr;
        QLabel *m_pLaAlarmType = nullptr;
        QComboBox *m_pComboxAlarmType = nullptr;
        QLabel *m_pLaSendEmail = nullptr;
        KTAlarmConfigBtn *m_pBtnSendEmail = nullptr;
        QLabel *m_pLaShowMessage = nullptr;
        KTAlarmConfigBtn *m_pBtnShowMessage = nullptr;
        QLabel *m_pLaFullScreen = nullptr;
        KTAlarmConfigBtn *m_pBtnFullScreen = nullptr;
        QLabel *m_pLaFTPpicture = nullptr;
        KTAlarmConfigBtn *m_pBtnFTPpicture = nullptr;
        QLabel *m_pLaFTPvideo = nullptr;
        KTAlarmConfigBtn *m_pBtnFTPvideo = nullptr;
        QLabel *m_pLaCloudPicture = nullptr;
        KTAlarmConfigBtn *m_pBtnCloudPicture = nullptr;
        QLabel *m_pLaCloudVideo = nullptr;
        KTAlarmConfigBtn *m_pBtnCloudVideo = nullptr;
        QLabel *m_pLaEnableRecord = nullptr;
        KTAlarmConfigBtn *m_pBtnEnableRecord = nullptr;
        QLabel *m_pLaRecordChannel = nullptr;
        QHBoxLayout *horizontalLayout_22 = nullptr;
        QCheckBox *m_pCboxAll = nullptr;
        QGridLayout *m_BtnLayout = nullptr;
        // The row spacers of the grid, by grid row (collapsed by a reset).
        QMap<int, QSpacerItem *> sharedRowSpacers;
        QHBoxLayout *horizontalLayout = nullptr;
        QLabel *m_pLaResHint = nullptr;
        QSpacerItem *resHintSpacer = nullptr;
        QHBoxLayout *horizontalLayout_3 = nullptr;
        QPushButton *m_pBtnSharedSave = nullptr;
        QPushButton *m_pBtnSharedCopy = nullptr;
        QPushButton *m_pBtnSharedRefresh = nullptr;
        QPushButton *m_pBtnSharedAlarmOut = nullptr;

        // Page 2 "faceAttendancePage".
        QWidget *faceAttendancePage = nullptr;
        QVBoxLayout *verticalLayout_8 = nullptr;
        QScrollArea *m_ScrollFA = nullptr;
        QWidget *scrollArea_FA = nullptr;
        QVBoxLayout *verticalLayout_7 = nullptr;
        QGridLayout *gridLayout_2 = nullptr;
        QLabel *m_pLaEnable = nullptr;
        KTAlarmConfigBtn *m_pBtnEnable = nullptr;
        QLabel *m_pLaEmailTime = nullptr;
        QTimeEdit *m_pTeditSendEmail = nullptr;
        QLabel *m_pLaOnWork = nullptr;
        QTimeEdit *m_pTeditOnWork = nullptr;
        QLabel *m_pLaOffWork = nullptr;
        QTimeEdit *m_pTeditOffWork = nullptr;
        QLabel *m_pLaMode = nullptr;
        QComboBox *m_pComBoxMode = nullptr;
        QComboBox *m_pComBoxSubMode = nullptr;
        QLabel *m_pLaWorkingDays = nullptr;
        QCheckBox *m_pCboxAllDays = nullptr;
        QHBoxLayout *m_DaysLayout = nullptr;
        QLabel *m_pLaFAChannel = nullptr;
        QCheckBox *m_pCboxAllChannel = nullptr;
        QGridLayout *m_ChannelLayout = nullptr;
        QLabel *m_pLaGroup = nullptr;
        QCheckBox *m_pCboxAllGroup = nullptr;
        QHBoxLayout *m_GroupLayout = nullptr;
        QHBoxLayout *horizontalLayout_12 = nullptr;
        QLabel *m_pLaFAResHint = nullptr;
        QSpacerItem *faResHintSpacer = nullptr;
        QHBoxLayout *horizontalLayout_13 = nullptr;
        QPushButton *m_pBtnFASave = nullptr;
        QPushButton *m_pBtnFARefresh = nullptr;
    };

    explicit ktAlarmWidget(QWidget *parent = nullptr);
    ~ktAlarmWidget() override;

    // --- Shell (ktalarmwidget.cpp).
    // Sends the request of the table under this index to the current device
    // and, for the first request of an exchange, runs the waiting dialog.
    void sendHttpReq(int index);
    // The device's "Alarm" page list: applies it and reads the face groups.
    void loadAlarmPageList();
    // Places and shows the function buttons named by a "pages" array.
    void applyPageList(const QJsonArray &pages);
    void onLoadFailed();
    void finishDeviceCopy(bool ok);
    void updateFunctionButtons();
    void openPolicyEditors();
    // The body of the Set request of a function (0 the face groups, 6 the
    // attendance rule, the others the shared linkage page).
    QJsonObject buildSetBody(int code);
    // The path and body of a request index; false for an index outside the
    // table.
    bool requestFor(int index, QString *path, QJsonObject *body);

    // The function of a request index (-1 for none) and the first request,
    // button, page-list keys and capability of a function.
    static int functionOfRequest(int index);
    static int firstRequestOf(int code);
    KTFaceDevBtn *functionButton(int code) const;
    static QStringList pageKeysOf(int code);
    static bool deviceOffers(const DeviceIteminfo *dev, int code);
    // The attendance page's group boxes show the group's name; this property
    // of a box holds the device's id of that group, the value the rule keeps.
    static constexpr const char *attendanceGroupIdProperty = "attendanceGroupId";
    // True when a face-group Modify reply accepts the write: every element
    // of data "Result" is 0 (an empty or missing array too).
    static bool groupModifyAccepted(const QJsonObject &reply);
    // The fixed height of the face-group table for n groups in a frame of
    // the given height (0 for no groups: no fixed height).
    static int policyTableHeight(int groups, int frameHeight);

    // --- Face-group page (ktalarmwidget.cpp).
    // Fills m_faceGroups from an "/API/AI/FDGroup/Get" reply.
    void parseFaceGroups(const QJsonObject &reply);
    // The body of "/API/AI/FDGroup/Modify" (from the model, or from the group
    // store during a copy to devices).
    QJsonObject buildFaceGroupBody();

    // --- Shared linkage page (ktalarmwidget_linkage.cpp).
    void parseLinkageRange(LinkageRange &table, const QJsonObject &reply);
    void parseLinkageGet(LinkageValues &table, const QJsonObject &reply);
    void showLinkagePage(int code, QString channel);
    void storeLinkagePage(int code, QString channel);
    QJsonObject buildLinkageSetBody(int code);
    void resetFunctionPage();

    // --- Face attendance page (ktalarmwidget_attendance.cpp).
    void parseAttendanceRange(const QJsonObject &reply);
    void parseAttendanceGet(const QJsonObject &reply);
    void showAttendancePage();
    void storeAttendancePage();
    QJsonObject buildAttendanceSetBody();

    // --- Copy to other devices (ktalarmwidget_copy.cpp).
    // Runs the next request of the copy queue.
    void copyNextStep();
    // Starts the copy of the named device's settings to the named devices
    // (what the copy dialog chose).
    void startDeviceCopy(const QString &fromItem, const QStringList &toItems);
    // The request indices of a copy: the reads of the source, then the
    // writes of one target.
    static QList<int> copyReadIndices();
    static QList<int> copyWriteIndices();

    // --- State for tests and the pages.
    const Form &form() const { return *m_ui; }
    DeviceIteminfo *currentDevice() const { return m_curDev.data(); }
    int currentFunction() const { return m_curFunc; }
    QString currentChannel() const { return m_curChannel; }
    bool isCopying() const { return m_isCopying; }
    bool isLoading() const { return m_isLoading; }
    bool isSaving() const { return m_isSaving; }
    WaitingDialog *waitDialog() const { return m_waitDialog; }
    QTimer *waitTimer() const { return m_waitTimer; }
    const FaceGroupRows &faceGroups() const { return m_faceGroups; }
    ktalarmFDmodel *fdModel() const { return m_fdModel; }
    ktalarmFDdelegate *fdDelegate() const { return m_fdDelegate; }
    const QMap<int, LinkageRange> &linkageRanges() const { return m_linkageRange; }
    const QMap<int, LinkageValues> &linkageValues() const { return m_linkageValues; }
    const QMap<QString, QJsonObject> &attendanceRange() const { return m_attendanceRange; }
    const QVariantMap &attendanceValues() const { return m_attendanceValues; }
    const QMap<QString, QString> &dayCodes() const { return m_dayCodes; }
    const QList<int> &copyQueue() const { return m_copyQueue; }
    const QList<quint64> &copyTargets() const { return m_copyTargets; }

    // --- Seams for tests; each defaults to the real service.
    // The devices of the device model in ascending device ID. An empty source
    // restores the device model.
    using DeviceSource = std::function<QList<DeviceIteminfo *>()>;
    static void setDeviceSource(DeviceSource source);
    // Shows a notice by its UI text id (the toast service by default).
    using NoticeSink = std::function<void(int textId)>;
    void setNoticeSink(NoticeSink sink) { m_noticeSink = std::move(sink); }
    // Shows the refusal of an entry, a text of its own that names the range
    // (the toast service's failure look by default).
    using RefusalSink = std::function<void(const QString &text)>;
    void setRefusalSink(RefusalSink sink) { m_refusalSink = std::move(sink); }
    // Runs the waiting dialog in place of its modal exec(); a no-op runner
    // leaves it up until a reply or the time-out closes it.
    using WaitRunner = std::function<void(WaitingDialog *dialog)>;
    void setWaitRunner(WaitRunner runner) { m_waitRunner = std::move(runner); }
    void setWaitMs(int ms);
    // Runs a content widget as a modal dialog in place of Dialog_Base and
    // returns its result; the content is freed by the tab afterwards.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }
    // Posts a request of the current device (httpObj::postJson by default).
    using RequestSender =
        std::function<void(DeviceIteminfo *dev, const QString &path, const QJsonObject &body, int index)>;
    void setRequestSender(RequestSender sender) { m_requestSender = std::move(sender); }
    // Runs a dialog content hosted in a counted Dialog_Base titled by a text
    // id, or through the dialog runner; returns the dialog's result.
    int runDialog(QWidget *content, const QString &title);

public slots:
    // Shell.
    void OnSingleClicked(QListWidgetItem *item);
    void OnFaceDetectionChick();
    void OnAttrDetectionChick();
    void OnHVDetectionChick();
    void OnPIDChick();
    void OnLCDChick();
    void OnCrossCountingChick();
    void OnFaceAttendanceChick();
    void OnCDChick();
    void OnQDChick();
    void OnLPDChick();
    void OnRSDChick();
    void HttpRespSlot(int type, QJsonObject data, int res);
    void stopWaitDialog();
    void updataDevLogin();
    void OnCheckBoxAllChick(int state);
    void currentChannelChange(QString curChannel);
    void setFAWidgetStatus(bool status);
    void OnFDRefreshChick();
    void OnFDSaveChick();

    // Shared linkage page.
    void OnSharedRefreshChick();
    void OnSharedAlarmOutChick();
    void OnSharedCopyChick();
    void OnSharedSaveChick();
    void OnRecordEnableChange(bool on);
    void OnRecordButtonToggled(bool checked);
    void onLinkageCopyRequest(QString fromItem, QStringList toItems);

    // Face attendance page.
    void OnCBoxAllDaysChick(int state);
    void OnCBoxAllChannelChick(int state);
    void OnCBoxAllGroupChick(int state);
    void currentModeChange(QString curMode);
    void currentSubModeChange(QString subMode);
    void OnDayBoxChick(int state);
    void OnChannelBoxChick(int state);
    void OnGroupBoxChick(int state);
    void OnFASaveChick();
    void OnFARefreshChick();

    // Copy to other devices.
    void copyDevToDevs();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Form (ktalarmwidget_form.cpp).
    void buildForm();
    void buildFaceDetectionPage();
    void buildSharedPage();
    void buildAttendancePage();
    void setFormTexts();
    void applyPalette();

    void fillDeviceList(bool rebuild);
    QList<DeviceIteminfo *> devices() const;
    DeviceIteminfo *deviceById(quint64 id) const;
    void connectDevice(DeviceIteminfo *dev);
    void disconnectDevice();
    void clearTables();
    void functionClicked(int code);
    // Runs the copy dialog over the device names; false when it was
    // cancelled.
    bool chooseCopyTargets(const QStringList &names, const QString &source, QString *fromItem,
                           QStringList *toItems);
    void showNotice(int textId, NoticeKind kind);
    void refuseEntry(const QString &text);
    static bool isLoggedIn(const DeviceIteminfo *dev);

    Form *m_ui = nullptr;

    QPointer<DeviceIteminfo> m_curDev;
    int m_curFunc = -1;
    QString m_curChannel;
    bool m_isCopying = false;
    bool m_isLoading = false;
    bool m_isSaving = false;

    // Shared linkage page tables, by function code (1-5, 7-10).
    QMap<int, LinkageRange> m_linkageRange;
    QMap<int, LinkageValues> m_linkageValues;
    // Record-channel buttons and the device channel key each stands for.
    QMap<QPushButton *, QString> m_recordButtons;
    int m_recordCheckedCount = 0;

    // Face attendance page tables and box counters.
    QMap<QString, QJsonObject> m_attendanceRange;
    QVariantMap m_attendanceValues;
    // The attendance values as the device sent them, and the keys whose
    // widgets the last fill set from them (the others go back as received).
    QJsonObject m_attendanceReceived;
    QSet<QString> m_attendanceShownKeys;
    int m_dayCheckedCount = 0;
    int m_channelCheckedCount = 0;
    int m_groupCheckedCount = 0;
    QMap<QString, QString> m_dayCodes;

    // Face-group page: the groups of the last read, by row.
    FaceGroupRows m_faceGroups;
    ktalarmFDmodel *m_fdModel = nullptr;
    ktalarmFDdelegate *m_fdDelegate = nullptr;

    // Copy to other devices.
    QList<quint64> m_copyTargets;
    QList<int> m_copyQueue;
    QPointer<DeviceIteminfo> m_devBeforeCopy;
    // A target of the copy that is gone or offline: the copy ends failed.
    bool m_copyTargetMissing = false;

    QPointer<WaitingDialog> m_waitDialog;
    QTimer *m_waitTimer = nullptr;

    NoticeSink m_noticeSink;
    RefusalSink m_refusalSink;
    WaitRunner m_waitRunner;
    DialogRunner m_dialogRunner;
    RequestSender m_requestSender;
};
