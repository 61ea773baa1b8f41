#pragma once

#include "widgets/widget_dialogbase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// First-run registration of the administrator account "admin": the operator
// chooses its password (at least 8 characters, typed twice). Ends its dialog
// with 1 when accepted; start-up then reads the scrambled password, its length
// and the auto-login choice. Closing the frame ends it with -1.
class Widget_SuperUser_register : public Widget_DialogBase
{
    Q_OBJECT

public:
    static constexpr int MinPasswordLength = 8;

    explicit Widget_SuperUser_register(QWidget *parent = nullptr);

    bool autoLoginChecked() const;
    // The accepted password in scrambled form (encryptPasswordText); empty
    // until the password was accepted.
    QString scrambledPassword() const { return m_scrambledPassword; }
    // Number of characters of the accepted password; 0 until accepted.
    int passwordLength() const { return m_passwordLength; }

public slots:
    void onBtnNextClicked();

private:
    QString m_scrambledPassword;
    int m_passwordLength = 0;

    QLabel *m_pLabInfo = nullptr;
    QLabel *m_pLabPwd = nullptr;
    QLineEdit *m_pEdtPwd = nullptr;
    QLabel *m_pLabPwdConfirm = nullptr;
    QLineEdit *m_pEdtPwdConfirm = nullptr;
    QCheckBox *m_pChkLoginLater = nullptr;
    QLabel *m_pLabSta1 = nullptr;
    QPushButton *m_pBtnNext = nullptr;
};
