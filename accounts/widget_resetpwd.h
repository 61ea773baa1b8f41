#pragma once

#include "storage/ktuserpwdtable.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QList>
#include <QLoggingCategory>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QSvgWidget;
class Widget_CipherStrength;
class ktLineEdit;

Q_DECLARE_LOGGING_CATEGORY(lcPasswordReset)

// The administrator's forgotten password: the two security questions stored
// at registration are asked, and when both answers match the operator sets a
// new password. Ends its dialog with 1 once the new password is stored, -1
// when cancelled or closed; the security answers stay as they are.
class Widget_ResetPwd : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit Widget_ResetPwd(QWidget *parent = nullptr);

    // Whether the stored answers allow a reset (two rows with known questions);
    // openers refuse the reset otherwise.
    bool isResetPossible() const { return m_resetPossible; }

    // Runs the content in its dialog frame and returns the frame's result; the
    // content is gone afterwards. Tests answer in place of the operator.
    using DialogRunner = std::function<int(Widget_ResetPwd *content, const QString &title)>;
    static void setDialogRunner(const DialogRunner &runner);
    static int run(Widget_ResetPwd *content, const QString &title);

public slots:
    void onBtnNextClicked();
    void onBtnCancelClicked();
    void onBtnFinishClicked();

protected:
    // Return and Enter press the button of the page shown.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildQuestionsPage();
    QWidget *buildPasswordPage();

    QList<PwdSecurityItem> m_stored;
    bool m_resetPossible = false;

    QStackedWidget *m_pStackedWidget = nullptr;

    QSvgWidget *m_pLabPic1 = nullptr;
    QLabel *m_pLabPng1 = nullptr;
    QLabel *m_pLabSecurity = nullptr;
    QLabel *m_pLabQuestion1 = nullptr;
    QLineEdit *m_pEdtQ1 = nullptr;
    QLabel *m_pLabAnswer1 = nullptr;
    QLineEdit *m_pEdtAnswer1 = nullptr;
    QLabel *m_pLabQuestion2 = nullptr;
    QLineEdit *m_pEdtQ2 = nullptr;
    QLabel *m_pLabAnswer2 = nullptr;
    QLineEdit *m_pEdtAnswer2 = nullptr;
    QLabel *m_Labsta1 = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
    QPushButton *m_pBtnNext = nullptr;

    QSvgWidget *m_pLabPic2 = nullptr;
    QLabel *m_pLabPng2 = nullptr;
    QLabel *m_pLabResetPwd = nullptr;
    QLabel *m_pLabPwd = nullptr;
    ktLineEdit *m_pEdtPwd = nullptr;
    QLabel *m_pLabPwdStrength = nullptr;
    Widget_CipherStrength *m_pStrengthwidget = nullptr;
    QLabel *m_pLabConfirm = nullptr;
    ktLineEdit *m_pEdtPwdConfirm = nullptr;
    QLabel *m_Labsta2 = nullptr;
    QPushButton *m_pBtnFinish = nullptr;
};
