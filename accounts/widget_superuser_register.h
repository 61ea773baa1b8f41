#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

class KTXPComboBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QSvgWidget;
class Widget_CipherStrength;
class Widget_Register_Wizard;
class ktLineEdit;

// First-run registration of the administrator account "admin", in two pages:
// the operator chooses its password (at least 8 characters, typed twice),
// then answers two security questions, which later let the administrator
// reset a forgotten password. Ends its dialog with 1 once the answers are
// stored; start-up then reads the scrambled password, its length and the
// auto-login choice. Closing the frame ends it with -1.
class Widget_SuperUser_register : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit Widget_SuperUser_register(QWidget *parent = nullptr);

    bool autoLoginChecked() const;
    // The accepted password in scrambled form (encryptPasswordText); empty
    // until the password was accepted.
    QString scrambledPassword() const { return m_scrambledPassword; }
    // Number of characters of the accepted password; 0 until accepted.
    int passwordLength() const { return m_passwordLength; }

public slots:
    void onBtnNextClicked();
    void onBtnFinishClicked();

protected:
    // Return and Enter press the button of the page shown.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildPasswordPage();
    QWidget *buildQuestionsPage();
    void showNotice(const QString &text, QLabel *fallback);

    QString m_scrambledPassword;
    int m_passwordLength = 0;

    QStackedWidget *m_pStackedWidget = nullptr;

    Widget_Register_Wizard *m_pWidgetWizard = nullptr;
    QSvgWidget *m_pLabPic = nullptr;
    QLabel *m_pLabPng1 = nullptr;
    QLabel *m_pLabInfo = nullptr;
    QLabel *m_pLabPwd = nullptr;
    ktLineEdit *m_pEdtPwd = nullptr;
    QLabel *m_pLabPwdStr = nullptr;
    Widget_CipherStrength *m_pStrengthwidget = nullptr;
    QLabel *m_pLabPwdConfirm = nullptr;
    ktLineEdit *m_pEdtPwdConfirm = nullptr;
    QCheckBox *m_pChkLoginLater = nullptr;
    QLabel *m_pLabSta1 = nullptr;
    QPushButton *m_pBtnNext = nullptr;

    Widget_Register_Wizard *m_pWidgetWizard2 = nullptr;
    QSvgWidget *m_pLabPic2 = nullptr;
    QLabel *m_pLabPng2 = nullptr;
    QLabel *m_pLabInfo2 = nullptr;
    QLabel *m_pLabQ1 = nullptr;
    KTXPComboBox *m_pComQ1 = nullptr;
    QLabel *m_pLabAsw1 = nullptr;
    ktLineEdit *m_pEdtAnswer1 = nullptr;
    QLabel *m_pLabQ2 = nullptr;
    KTXPComboBox *m_pComQ2 = nullptr;
    QLabel *m_pLabAsw2 = nullptr;
    ktLineEdit *m_pEdtAnswer2 = nullptr;
    QLabel *m_pLabSta2 = nullptr;
    QPushButton *m_pBtnFinish = nullptr;
};
