#pragma once

#include <QJsonObject>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ktLineEdit;
class ktVerifyPassWord;

// The "User" tab of a switch's configuration window: the switch's account and
// a new password, confirmed with the current one before it is sent. The
// account's five permissions are not shown; a save sends back what the last
// read returned, so the page never changes them.
class ktRemoteSwitchSettingUser : public QWidget
{
    Q_OBJECT
public:
    explicit ktRemoteSwitchSettingUser(QWidget *parent = nullptr);

    // Runs the password confirmation modally; tests answer in place of the
    // operator. The page reads the confirmation's verified flag afterwards.
    using ConfirmRunner = std::function<void(ktVerifyPassWord *confirmation)>;
    void setConfirmRunner(const ConfirmRunner &runner) { m_confirm = runner; }

    // The reply of the user read; an empty reply is ignored.
    void setUserInfo(const QJsonObject &reply);
    // The new password as typed, read by the window after a successful write.
    QString passwordText() const;

public slots:
    void onSaveClicked();

signals:
    void changeCurPassword(QJsonObject obj);
    void refreshUser();

private:
    bool confirmCurrentPassword();

    QString m_currentPassword;
    bool m_refreshPending = false;
    ConfirmRunner m_confirm;
    QLineEdit *m_pLineUser = nullptr;
    ktLineEdit *m_pLinePassword = nullptr;
    QLineEdit *m_pLineConfirm = nullptr;
    QLabel *m_permissionHeading = nullptr;
    QWidget *m_permissionLine = nullptr;
    // "log_search", "parameter", "remote_reboot", "remote_upgrade", "remote_reset".
    QCheckBox *m_permissions[5] = {};
    QPushButton *m_pBtnSave = nullptr;
    QPushButton *m_pBtnRefresh = nullptr;
};
