#pragma once

#include "accounts/devicepasswordreplyjoin.h"
#include "core/noticekind.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QLoggingCategory>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

class DeviceIteminfo;
class DevicePasswordPolicy;
class DevicePasswordSecurity;
class DeviceRecoveryContext;
class Httparam;
class KTComboBox;
class KTDevForCMSLogins;
class KTP2pIdExchange;
class KTUser;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class SSToolButton;
class widget_ChangePwd;

Q_DECLARE_LOGGING_CATEGORY(lcDeviceLogin)

// The frameless login dialog of start-up and of the title bar's switch-user
// action. Its account page logs the operator in to a client account; it ends
// its dialog with 1 after a successful login and -1 after cancel or close.
// Its device page logs the client straight into one device: it asks the
// local P2P companion whether and on which port the device is reachable
// (after exchanging a 12-character P2P id for the device's current id when an
// exchange host is set), logs the device-login session in and keeps the
// device in the device-login history.
class Widget_UserLogin : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit Widget_UserLogin(QWidget *parent = nullptr, bool switchUser = false);
    ~Widget_UserLogin() override;

    // With true shows the device-login page.
    void showDeviceLoginPage(bool show);
    // Keyboard focus to the first input field.
    void focusFirstField();
    // Removes the remembered login name at that row of the name list.
    void removeItemRspForUser(int index);

    // How the device page reaches a typed address or id: exchanged first
    // (a 12-character id of type 2 while an exchange host is set), logged in
    // at once (types 1, 3, 6, 7 and 15), or checked with the companion under
    // the P2P type name.
    enum class DeviceRoad { Exchange, Direct, Check };
    struct DeviceCheckPlan
    {
        DeviceRoad road = DeviceRoad::Check;
        int type = 0;
        QString typeName;
    };
    static DeviceCheckPlan planDeviceCheck(const QString &address, bool exchangeHostSet);
    // The login-status tip by status (-1: the tip is left to the lock count-down).
    static int deviceStatusTextId(int status);

    // Intervals of the progress, login time-out, lock count-down and check
    // timers (500, 60000, 1000 and 20000 ms); tests lengthen them and fire
    // the timers themselves.
    static void setDeviceTimerIntervals(int progressMs, int loginTimeoutMs, int lockMs, int checkMs);
    // Keeps the P2P companion program running; start-up hands in the
    // supervisor's start, which the check calls before each request.
    static void setCompanionStarter(const std::function<void()> &starter);

    // The exchange callback: called with the exchange's answer text, on any
    // thread, with the dialog that started it.
    static void NewP2PGetCallBack(const char *json, QObject *dialog);
    // True while a P2P id exchange started by this dialog may still answer.
    bool exchangeRunning() const { return m_exchange != nullptr; }

    // Runs a dialog content of the password flows (the recovery set-up and
    // reset pages) and returns how it ended; the caller deletes the content
    // afterwards. By default a counted, application-modal Dialog_Base; tests
    // answer the pages themselves.
    using DialogRunner = std::function<int(Widget_DialogBase *content, const QString &title)>;
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }

signals:
    void sendnewRealP2p(QString newp2pid);
    void sendStopGetP2PID();

public slots:
    void loginResponse();
    void AccountloginResponse();
    void cancelResponse();
    void OnLoginTypeChange();
    void ShowpassWord();
    void OnAccountNameChange(const QString &name);
    void OnAccountPwdEdit(const QString &text);
    void OnUserComboxIndexChange(int index);
    // The forgotten-password link: the administrator resets the password
    // by the security answers.
    void openUrl(const QString &link);
    void OnPwdReset(ResultType result, QObject *object);

    // Device page.
    void DeviceloginResponse(int nport = 0);
    void OnDevComboxIndexChange(int index);
    void OnDevicePwdChange(const QString &text);
    void removeItemRspForDev(qlonglong id);
    void SendcgiParam(const QString &tutk = QString());
    void HttpCheckRes(QString url, int ok, void *requester, int id, QJsonObject reply);
    void stopGetP2P();
    void recvDevConnectStatus(int status, bool secondLogin, int Logintype);
    void OnTimeOut();
    void OnLoginTimeOut(bool bCancel = false);
    void OncgiTimeOut(bool bCancel = false);
    void OnCheckTimerStep();
    void OnLockCountDown();

    // Device first-login password and password recovery.
    void OnDevLoginCancel(void *device);
    void encBrand001InitPasswordApi(int passwordEnc);
    void recieveChangepwd(QString pwd);
    void recvEncryPwdChange(QString oripwd, QString encryPwd);
    void rdyToInitPwd();
    void recvGetPasswordResSlot(int index, QJsonObject obj, int res);
    void recvGetPublicKeySlot(int index, QJsonObject obj, int res);
    void recvSetEncyPwdSuccess(int index, QJsonObject obj, int res);
    void recvBaseXForInitRecoverPwd(int index, QJsonObject obj, int res);
    void recvRecoverPswRange(int index, QJsonObject obj, int res);
    void recvSetRecoverPwdSlot(int index, QJsonObject obj, int res);
    void OnRecoverPwdClicked(const QString &link);
    void recvRecoverPswAuthRange(int index, QJsonObject obj, int res);
    void recvRecoverPswAuth(int index, QJsonObject obj, int res);
    void recvBasexForRecoverSetPwd(int index, QJsonObject obj, int res);
    void recvSaltForRecoverSetAnswer(int index, QJsonObject obj, int res);
    void recvPasswordRuleForRecoverPwd(int index, QJsonObject obj, int res);
    void recvRecoverPswAuthSet(int index, QJsonObject obj, int res);

protected:
    void customEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void initWidgets();
    void initConnections();
    void fillLoginLists();
    void refreshAccountFields();
    void setCurrentAccount(KTUser *account);
    QWidget *buildAccountPage();
    QWidget *buildDevicePage();
    void initDeviceTimers();
    void startDeviceLogin();
    void startP2pIdExchange(const QString &id);
    void resetHistoryRealPort();
    void updateDeviceHistory(int loginType);
    void setDeviceFieldsEnabled(bool enabled);
    void logoutLoginDevice();
    int companionPort() const;

    // Password flows.
    void connectLoginDeviceSignals();
    void showPasswordPage();
    void showDevicePage();
    // Holds the running login while the operator types a first password.
    void pauseLoginForPassword();
    // Ends a first password without one set: page 1, logged out, idle.
    void abandonFirstPassword();
    bool postPasswordRequest(DeviceIteminfo *session, int index, const QJsonObject &body,
                             DevicePasswordReplyJoin *join);
    void requestTransKey(DeviceIteminfo *session, int purpose);
    void requestSalt(DeviceIteminfo *session);
    void openRecoverySetup();
    void openRecoveryReset(DeviceIteminfo *session);
    void backToDeviceLogin();
    void storeNewPassword(DeviceIteminfo *session);
    void showPasswordNotice(int textId, NoticeKind kind);
    int runDialog(Widget_DialogBase *content, const QString &title);

    bool m_switchUser;
    KTUser *m_currentAccount = nullptr;
    QList<KTUser *> m_accounts;
    bool m_accountPwdEdited = false;
    bool m_passwordWasReset = false;
    bool m_dragging = false;
    QPoint m_lastDragPoint;

    QFrame *m_loginFrame = nullptr;
    QLabel *m_pLabLogo = nullptr;
    QPushButton *m_LBtnAcountLogin = nullptr;
    QPushButton *m_LBtnDeviceLogin = nullptr;
    QLabel *m_productLabel = nullptr;
    SSToolButton *m_pBtnClose = nullptr;
    QStackedWidget *m_loginStackedWidget = nullptr;

    QLabel *m_LabAccountLogin = nullptr;
    KTComboBox *m_EdtAccountName = nullptr;
    QLineEdit *m_EdtAccountPwd = nullptr;
    QAction *m_accountEyeAction = nullptr;
    QLabel *m_pLabTips = nullptr;
    QCheckBox *m_pChkRememberPwd = nullptr;
    QCheckBox *m_pChkAutoLogin = nullptr;
    QPushButton *m_pBtnAccountLogin = nullptr;
    QLabel *m_LabForgotPwd = nullptr;

    QLabel *m_LabDeviceLogin = nullptr;
    KTComboBox *m_EdtDeviceIP = nullptr;
    QLineEdit *m_EdtDevicePort = nullptr;
    QLineEdit *m_EdtDeviceName = nullptr;
    QLineEdit *m_EdtDevicePwd = nullptr;
    QAction *m_deviceEyeAction = nullptr;
    QCheckBox *m_pChkRemeber = nullptr;
    QLabel *m_pLabDevTips = nullptr;
    QPushButton *m_pBtnDeviceLogin = nullptr;
    QLabel *m_pLabRecoverPwd = nullptr;

    // Device login.
    KTDevForCMSLogins *m_history = nullptr;
    DeviceIteminfo *m_loginDevice = nullptr;
    bool m_devicePwdEdited = false;
    QString m_rememberedDevicePwd;
    int m_historyHit = 0;
    int m_loginPort = 0;
    QString m_newP2PID;
    int m_progressCount = 0;
    int m_checkRetries = 0;
    Httparam *m_companion = nullptr;
    std::unique_ptr<KTP2pIdExchange> m_exchange;
    QTimer *m_progressTimer = nullptr;
    QTimer *m_loginTimeoutTimer = nullptr;
    QTimer *m_lockTimer = nullptr;
    QTimer *m_checkTimer = nullptr;

    // Device first-login password and password recovery.
    widget_ChangePwd *m_changePwdPage = nullptr;
    std::unique_ptr<DevicePasswordPolicy> m_passwordPolicy;
    std::unique_ptr<DeviceRecoveryContext> m_recoveryContext;
    std::unique_ptr<DevicePasswordSecurity> m_passwordSecurity;
    DevicePasswordReplyJoin m_firstLoginJoin;
    DevicePasswordReplyJoin m_setupJoin;
    DevicePasswordReplyJoin m_resetJoin;
    QJsonArray m_deviceUsers;
    QString m_newPassword;
    // The 505 read and write this dialog asked for, and the first-password
    // sets still unanswered: other replies are not this dialog's.
    bool m_userListAsked = false;
    bool m_userListWritten = false;
    int m_firstSetsDue = 0;
    // A login held while page 2 shows; backToDeviceLogin lets it go on.
    bool m_loginHeldForPassword = false;
    DialogRunner m_runDialog;
};
