#include "accounts/widget_resetpwd.h"

#include "accounts/accountformparts.h"
#include "accounts/ktaccounttablemodel.h"
#include "accounts/securityquestions.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/ktuser.h"
#include "storage/ktusertable.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/inputs/ktlineedit.h"
#include "widgets/inputs/widget_cipherstrength.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QSvgWidget>

#include <memory>

Q_LOGGING_CATEGORY(lcPasswordReset, "zelvo.accounts", QtWarningMsg)

namespace {

constexpr int kResetFieldHeight = 34;
constexpr int kResetButtonWidth = 100;

Widget_ResetPwd::DialogRunner &resetDialogRunner()
{
    static Widget_ResetPwd::DialogRunner runner;
    return runner;
}

// A question in its read-only field, from its start and wide enough to read
// whole where the dialog allows.
void showResetQuestion(QLineEdit *field, const QString &text)
{
    field->setText(text);
    field->setCursorPosition(0);
    field->setToolTip(text);
    const int wanted = field->fontMetrics().horizontalAdvance(text) + 24;
    field->setMinimumWidth(qBound(field->minimumWidth(), wanted, 420));
}

} // namespace

Widget_ResetPwd::Widget_ResetPwd(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Widget_ResetPwd"));
    resize(640, 450);
    setMinimumSize(640, 450);

    m_stored = KTUserPwdTable().answers();
    m_resetPossible = KTUserPwdTable::usableForReset(m_stored);

    m_pStackedWidget = AccountFormParts::pageStack(this);
    m_pStackedWidget->addWidget(buildQuestionsPage());
    m_pStackedWidget->addWidget(buildPasswordPage());
    m_pStackedWidget->setCurrentIndex(0);

    if (m_resetPossible) {
        showResetQuestion(m_pEdtQ1, SecurityQuestions::text(m_stored.at(0).QuestionID));
        showResetQuestion(m_pEdtQ2, SecurityQuestions::text(m_stored.at(1).QuestionID));
    } else {
        m_pBtnNext->setEnabled(false);
    }
    m_pEdtQ1->setEnabled(false);
    m_pEdtQ2->setEnabled(false);

    connect(m_pEdtPwd, &ktLineEdit::pwdChanged, m_pStrengthwidget,
            &Widget_CipherStrength::onPasswordEditTextChange);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &Widget_ResetPwd::onBtnCancelClicked);
    connect(m_pBtnNext, &QPushButton::clicked, this, &Widget_ResetPwd::onBtnNextClicked);
    connect(m_pBtnFinish, &QPushButton::clicked, this, &Widget_ResetPwd::onBtnFinishClicked);
}

QWidget *Widget_ResetPwd::buildQuestionsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("pageQuestions"));

    const AccountFormParts::Heading heading =
        AccountFormParts::heading(page, {"m_pLabPic1", "m_pLabPng1", "m_pLabSecurity"}, 948, 52, 28);
    m_pLabPic1 = heading.icon;
    m_pLabPng1 = heading.picture;
    m_pLabSecurity = heading.text;

    const QString question = LanguageTable::text(949);
    m_pLabQuestion1 = AccountFormParts::fieldLabel(page, "m_pLabQuestion1", question + QStringLiteral(" 1"));
    m_pEdtQ1 = AccountFormParts::placeField(new QLineEdit(page), "m_pEdtQ1", kResetFieldHeight);
    m_pLabAnswer1 = AccountFormParts::fieldLabel(page, "m_pLabAnswer1", LanguageTable::text(950));
    m_pEdtAnswer1 = AccountFormParts::placeField(new QLineEdit(page), "m_pEdtAnswer1", kResetFieldHeight);
    SecurityQuestions::restrictAnswerField(m_pEdtAnswer1);
    m_pLabQuestion2 = AccountFormParts::fieldLabel(page, "m_pLabQuestion2", question + QStringLiteral(" 2"));
    m_pEdtQ2 = AccountFormParts::placeField(new QLineEdit(page), "m_pEdtQ2", kResetFieldHeight);
    m_pLabAnswer2 = AccountFormParts::fieldLabel(page, "m_pLabAnswer2", LanguageTable::text(950));
    m_pEdtAnswer2 = AccountFormParts::placeField(new QLineEdit(page), "m_pEdtAnswer2", kResetFieldHeight);
    SecurityQuestions::restrictAnswerField(m_pEdtAnswer2);
    m_Labsta1 = AccountFormParts::redTip(page);
    m_pBtnCancel = AccountFormParts::button(page, 755, kResetButtonWidth);
    m_pBtnNext = AccountFormParts::button(page, 946, kResetButtonWidth);

    QGridLayout *grid = AccountFormParts::fieldGrid(page,
                                                    {{m_pLabQuestion1, m_pEdtQ1},
                                                     {m_pLabAnswer1, m_pEdtAnswer1},
                                                     {nullptr, nullptr},
                                                     {m_pLabQuestion2, m_pEdtQ2},
                                                     {m_pLabAnswer2, m_pEdtAnswer2}},
                                                    20);
    AccountFormParts::pageLayout(page, nullptr, heading.row, AccountFormParts::formColumn(grid, m_Labsta1, 16),
                                 {m_pBtnCancel, m_pBtnNext});
    return page;
}

QWidget *Widget_ResetPwd::buildPasswordPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("pagePassword"));

    const AccountFormParts::Heading heading =
        AccountFormParts::heading(page, {"m_pLabPic2", "m_pLabPng2", "m_pLabResetPwd"}, 951, 52, 28);
    m_pLabPic2 = heading.icon;
    m_pLabPng2 = heading.picture;
    m_pLabResetPwd = heading.text;

    m_pLabPwd = AccountFormParts::fieldLabel(page, "m_pLabPwd", LanguageTable::text(952));
    m_pEdtPwd = AccountFormParts::placeField(new ktLineEdit(page), "m_pEdtPwd", kResetFieldHeight);
    m_pEdtPwd->setEchoMode(QLineEdit::Password);
    m_pLabPwdStrength = AccountFormParts::fieldLabel(page, "m_pLabPwdStrength", LanguageTable::text(953));
    m_pStrengthwidget = new Widget_CipherStrength(page);
    m_pStrengthwidget->setObjectName(QStringLiteral("m_pStrengthwidget"));
    m_pStrengthwidget->setFixedSize(AccountFormParts::FieldWidth, 38);
    m_pLabConfirm = AccountFormParts::fieldLabel(page, "m_pLabConfirm", LanguageTable::text(912));
    m_pEdtPwdConfirm = AccountFormParts::placeField(new ktLineEdit(page), "m_pEdtPwdConfirm", kResetFieldHeight);
    m_pEdtPwdConfirm->setEchoMode(QLineEdit::Password);
    m_Labsta2 = AccountFormParts::redTip(page);
    m_pBtnFinish = AccountFormParts::button(page, 947, kResetButtonWidth);

    QGridLayout *grid = AccountFormParts::fieldGrid(page,
                                                    {{m_pLabPwd, m_pEdtPwd},
                                                     {m_pLabPwdStrength, m_pStrengthwidget},
                                                     {nullptr, nullptr},
                                                     {m_pLabConfirm, m_pEdtPwdConfirm}},
                                                    16);
    AccountFormParts::pageLayout(page, nullptr, heading.row, AccountFormParts::formColumn(grid, m_Labsta2, 16),
                                 {m_pBtnFinish});
    return page;
}

void Widget_ResetPwd::setDialogRunner(const DialogRunner &runner)
{
    resetDialogRunner() = runner;
}

int Widget_ResetPwd::run(Widget_ResetPwd *content, const QString &title)
{
    if (const DialogRunner &runner = resetDialogRunner()) {
        const int result = runner(content, title);
        delete content;
        return result;
    }
    // The frame deletes the content with itself.
    Dialog_Base dialog(content, title, nullptr, true, 0);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.raise();
    dialog.activateWindow();
    return dialog.exec();
}

void Widget_ResetPwd::onBtnNextClicked()
{
    if (!m_resetPossible)
        return;
    // Both answers are checked before either result is shown, and as often as
    // the operator tries.
    const bool first = m_stored.at(0).matches(m_pEdtAnswer1->text());
    const bool second = m_stored.at(1).matches(m_pEdtAnswer2->text());
    if (!first || !second) {
        m_Labsta1->setText(LanguageTable::text(964));
        return;
    }
    m_Labsta1->clear();
    m_pStackedWidget->setCurrentIndex(1);
    m_pEdtPwd->setFocus(Qt::OtherFocusReason);
}

void Widget_ResetPwd::keyPressEvent(QKeyEvent *event)
{
    if (!AccountFormParts::pressOnReturn(event, m_pStackedWidget->currentIndex() == 0 ? m_pBtnNext : m_pBtnFinish))
        Widget_DialogBase::keyPressEvent(event);
}

void Widget_ResetPwd::onBtnCancelClicked()
{
    emit doneRequest(ResultCancelled, nullptr);
}

void Widget_ResetPwd::onBtnFinishClicked()
{
    // Only reached through matching answers.
    if (m_pStackedWidget->currentIndex() != 1)
        return;
    ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel();
    std::unique_ptr<KTUser> admin(accounts ? accounts->adminUser() : KTUserTable().getAdminUser());
    const QString password = m_pEdtPwd->text();
    const QString confirmation = m_pEdtPwdConfirm->text();

    if (const int refusal = AccountFormParts::newPasswordRefusal(password, confirmation)) {
        m_Labsta2->setText(LanguageTable::text(refusal));
        return;
    }
    if (!admin) {
        m_Labsta2->setText(LanguageTable::text(1171));
        return;
    }
    admin->setPassword(password);
    if (admin->Password.isEmpty() || !KTUserTable().updateUser(admin.get())) {
        m_Labsta2->setText(LanguageTable::text(1171));
        return;
    }
    // The copies the client holds of the administrator follow, so that the
    // old password no longer unlocks a locked screen.
    KTUser *current = Model_ServiceLocator::getCurrentUser();
    KTUser *listed = accounts ? accounts->findUserById(admin->ID) : nullptr;
    for (KTUser *copy : {current, listed}) {
        if (copy != nullptr && copy->ID == admin->ID) {
            copy->Password = admin->Password;
            copy->PwdLength = admin->PwdLength;
        }
    }
    m_Labsta2->clear();
    emit doneRequest(ResultAccepted, nullptr);
}
