#pragma once

#include "widgets/widget_dialogbase.h"

#include <QList>
#include <QPoint>

class KTUser;
class KTXPComboBox;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class SSToolButton;

// The frameless login dialog of start-up and of the title bar's switch-user
// action. Its account page logs the operator in to a client account; it ends
// its dialog with 1 after a successful login and -1 after cancel or close.
// The device page (logging straight into one device) is laid out but not yet
// offered: its login button stays disabled.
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

protected:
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
    KTXPComboBox *m_EdtAccountName = nullptr;
    QLineEdit *m_EdtAccountPwd = nullptr;
    QAction *m_accountEyeAction = nullptr;
    QLabel *m_pLabTips = nullptr;
    QCheckBox *m_pChkRememberPwd = nullptr;
    QCheckBox *m_pChkAutoLogin = nullptr;
    QPushButton *m_pBtnAccountLogin = nullptr;
    QLabel *m_LabForgotPwd = nullptr;

    QLabel *m_LabDeviceLogin = nullptr;
    KTXPComboBox *m_EdtDeviceIP = nullptr;
    QLineEdit *m_EdtDevicePort = nullptr;
    QLineEdit *m_EdtDeviceName = nullptr;
    QLineEdit *m_EdtDevicePwd = nullptr;
    QAction *m_deviceEyeAction = nullptr;
    QCheckBox *m_pChkRemeber = nullptr;
    QLabel *m_pLabDevTips = nullptr;
    QPushButton *m_pBtnDeviceLogin = nullptr;
    QLabel *m_pLabRecoverPwd = nullptr;
};
