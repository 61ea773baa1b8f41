#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

class PasswordPolicy;
class QAction;
class QColor;
class QLabel;
class QPushButton;
class ktLineEdit;

// The new-password form of a device that still has its default password and of
// the login page: two equal entries, and, when the device sent password rules,
// a check against them and the password sealed for the device.
class widget_ChangePwd : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit widget_ChangePwd(QWidget *parent = nullptr);

    // Keeps the policy (not owned) and shows its rules as the fields' tool tip.
    void setPasswordPolicy(PasswordPolicy *policy);
    // The policy's public key text; empty without a policy.
    QString publicKey() const;
    // The sequence number of the device key the policy holds; 0 without a policy.
    int keySeq() const;

    void showDefaultWarning();
    void showWizardAlert(QString text);

    // Set by OK: the new password as typed, and its sealed form when a policy applied.
    QString originalPwd;
    QString encryptedPwd;

    ktLineEdit *newPasswordEdit() const { return m_pEdtNewPwd; }
    ktLineEdit *confirmPasswordEdit() const { return m_pEdtConPwd; }
    QLabel *tipLabel() const { return m_pLabTip; }
    QLabel *wizardLabel() const { return m_pLabWizard; }
    QPushButton *okButton() const { return m_pBtnOK; }
    QPushButton *cancelButton() const { return m_pBtnCancel; }

    static constexpr int PasswordLength = 16;

public slots:
    void onBtnOKClicked();
    void onBtnCancelClicked();
    void ShowOrHidepassWord();

signals:
    void changePwd(QString str);
    void encryChangePwd(QString oriPwd, QString encryPwd);

private:
    void setWizardText(const QString &text, const QColor &colour);

    QLabel *m_pLabModPwd = nullptr;
    QLabel *m_pLabWizard = nullptr;
    QLabel *m_pLabNewPwd = nullptr;
    QLabel *m_pLabConPwd = nullptr;
    QLabel *m_pLabTip = nullptr;
    ktLineEdit *m_pEdtNewPwd = nullptr;
    ktLineEdit *m_pEdtConPwd = nullptr;
    QPushButton *m_pBtnOK = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
    QAction *m_newVisibility = nullptr;
    QAction *m_confirmVisibility = nullptr;
    PasswordPolicy *m_policy = nullptr;
};
