#include "accounts/widget_superuser_register.h"

#include "accounts/accountformparts.h"
#include "accounts/securityquestions.h"
#include "accounts/widget_register_wizard.h"
#include "core/languagetable.h"
#include "storage/ktuserpwdtable.h"
#include "storage/passwordcipher.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktlineedit.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/inputs/widget_cipherstrength.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kRegisterFieldHeight = 38;
constexpr int kRegisterButtonWidth = 96;

ktLineEdit *registerField(QWidget *parent, const char *objectName, bool password)
{
    auto *edit = AccountFormParts::placeField(new ktLineEdit(parent), objectName, kRegisterFieldHeight);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    else
        SecurityQuestions::restrictAnswerField(edit);
    return edit;
}

KTXPComboBox *registerQuestionChooser(QWidget *parent, const char *objectName, int firstQuestion)
{
    auto *chooser = AccountFormParts::placeField(new KTXPComboBox(parent), objectName, kRegisterFieldHeight);
    for (int question = firstQuestion; question < firstQuestion + SecurityQuestions::PerChooser; ++question)
        chooser->addItem(SecurityQuestions::text(question), question);
    chooser->setCurrentIndex(0);
    return chooser;
}

} // namespace

Widget_SuperUser_register::Widget_SuperUser_register(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(640, 520);
    setMinimumSize(640, 520);

    m_pStackedWidget = AccountFormParts::pageStack(this);
    m_pStackedWidget->addWidget(buildPasswordPage());
    m_pStackedWidget->addWidget(buildQuestionsPage());
    m_pStackedWidget->setCurrentIndex(0);

    connect(m_pEdtPwd, &ktLineEdit::pwdChanged, m_pStrengthwidget,
            &Widget_CipherStrength::onPasswordEditTextChange);
    connect(m_pBtnNext, &QPushButton::clicked, this, &Widget_SuperUser_register::onBtnNextClicked);
    connect(m_pBtnFinish, &QPushButton::clicked, this, &Widget_SuperUser_register::onBtnFinishClicked);
}

QWidget *Widget_SuperUser_register::buildPasswordPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("pagePassword"));

    m_pWidgetWizard = new Widget_Register_Wizard(page);
    m_pWidgetWizard->setStep(0);
    const AccountFormParts::Heading heading =
        AccountFormParts::heading(page, {"m_pLabPic", "m_pLabPng1", "m_pLabInfo"}, 965, 28, 28);
    m_pLabPic = heading.icon;
    m_pLabPng1 = heading.picture;
    m_pLabInfo = heading.text;

    m_pLabPwd = AccountFormParts::fieldLabel(page, "m_pLabPwd", LanguageTable::text(952));
    m_pEdtPwd = registerField(page, "m_pEdtPwd", true);
    m_pLabPwdStr = AccountFormParts::fieldLabel(page, "m_pLabPwdStr", LanguageTable::text(953));
    m_pStrengthwidget =
        AccountFormParts::placeField(new Widget_CipherStrength(page), "m_pStrengthwidget", kRegisterFieldHeight);
    m_pLabPwdConfirm = AccountFormParts::fieldLabel(page, "m_pLabPwdConfirm", LanguageTable::text(912));
    m_pEdtPwdConfirm = registerField(page, "m_pEdtPwdConfirm", true);
    m_pChkLoginLater = new QCheckBox(LanguageTable::text(966), page);
    m_pChkLoginLater->setObjectName(QStringLiteral("m_pChkLoginLater"));
    m_pLabSta1 = AccountFormParts::redTip(page);
    m_pBtnNext = AccountFormParts::button(page, 946, kRegisterButtonWidth);

    auto *passwordRow = new QHBoxLayout();
    passwordRow->setContentsMargins(0, 0, 0, 16);
    passwordRow->addWidget(m_pLabPwd);
    passwordRow->addWidget(m_pEdtPwd);

    auto *grid = new QGridLayout();
    grid->setVerticalSpacing(32);
    grid->addWidget(m_pLabPwdStr, 0, 0);
    grid->addWidget(m_pStrengthwidget, 0, 1);
    grid->addWidget(m_pLabPwdConfirm, 1, 0);
    grid->addWidget(m_pEdtPwdConfirm, 1, 1);
    grid->addWidget(m_pChkLoginLater, 2, 1);

    auto *tipRow = new QHBoxLayout();
    tipRow->setContentsMargins(0, 16, 0, 0);
    tipRow->addWidget(m_pLabSta1);

    auto *column = new QVBoxLayout();
    column->setSpacing(0);
    column->addLayout(passwordRow);
    column->addLayout(grid);
    column->addLayout(tipRow);

    AccountFormParts::pageLayout(page, m_pWidgetWizard, heading.row, column, {m_pBtnNext});
    return page;
}

QWidget *Widget_SuperUser_register::buildQuestionsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("pageQuestions"));

    m_pWidgetWizard2 = new Widget_Register_Wizard(page);
    m_pWidgetWizard2->setStep(1);
    const AccountFormParts::Heading heading =
        AccountFormParts::heading(page, {"m_pLabPic2", "m_pLabPng2", "m_pLabInfo2"}, 967, 28, 8);
    m_pLabPic2 = heading.icon;
    m_pLabPng2 = heading.picture;
    m_pLabInfo2 = heading.text;

    const QString question = LanguageTable::text(949);
    m_pLabQ1 = AccountFormParts::fieldLabel(page, "m_pLabQ1", question + QStringLiteral(" 1"));
    m_pComQ1 = registerQuestionChooser(page, "m_pComQ1", 0);
    m_pLabAsw1 = AccountFormParts::fieldLabel(page, "m_pLabAsw1", LanguageTable::text(950));
    m_pEdtAnswer1 = registerField(page, "m_pEdtAnswer1", false);
    m_pLabQ2 = AccountFormParts::fieldLabel(page, "m_pLabQ2", question + QStringLiteral(" 2"));
    m_pComQ2 = registerQuestionChooser(page, "m_pComQ2", SecurityQuestions::PerChooser);
    m_pLabAsw2 = AccountFormParts::fieldLabel(page, "m_pLabAsw2", LanguageTable::text(950));
    m_pEdtAnswer2 = registerField(page, "m_pEdtAnswer2", false);
    m_pLabSta2 = AccountFormParts::redTip(page);
    m_pBtnFinish = AccountFormParts::button(page, 947, kRegisterButtonWidth);

    QGridLayout *grid = AccountFormParts::fieldGrid(page,
                                                    {{m_pLabQ1, m_pComQ1},
                                                     {m_pLabAsw1, m_pEdtAnswer1},
                                                     {nullptr, nullptr},
                                                     {m_pLabQ2, m_pComQ2},
                                                     {m_pLabAsw2, m_pEdtAnswer2}},
                                                    20);
    AccountFormParts::pageLayout(page, m_pWidgetWizard2, heading.row,
                                 AccountFormParts::formColumn(grid, m_pLabSta2, 20), {m_pBtnFinish});
    return page;
}

bool Widget_SuperUser_register::autoLoginChecked() const
{
    return m_pChkLoginLater->isChecked();
}

void Widget_SuperUser_register::keyPressEvent(QKeyEvent *event)
{
    if (!AccountFormParts::pressOnReturn(event, m_pStackedWidget->currentIndex() == 0 ? m_pBtnNext : m_pBtnFinish))
        Widget_DialogBase::keyPressEvent(event);
}

void Widget_SuperUser_register::showNotice(const QString &text, QLabel *fallback)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showResultMessage(text, NoticeKind::Failure);
    else
        fallback->setText(text);
}

void Widget_SuperUser_register::onBtnNextClicked()
{
    const QString password = m_pEdtPwd->text();
    const QString confirmation = m_pEdtPwdConfirm->text();

    const int refusal = AccountFormParts::newPasswordRefusal(password, confirmation);
    // Too short a password is told in a notice, the other refusals in the tip.
    if (refusal == 1323) {
        showNotice(LanguageTable::text(refusal), m_pLabSta1);
        return;
    }
    if (refusal != 0) {
        m_pLabSta1->setText(LanguageTable::text(refusal));
        return;
    }

    m_passwordLength = password.size();
    m_scrambledPassword = encryptPasswordText(password);
    m_pLabSta1->clear();
    m_pStackedWidget->setCurrentIndex(1);
    m_pEdtAnswer1->setFocus(Qt::OtherFocusReason);
}

void Widget_SuperUser_register::onBtnFinishClicked()
{
    const QString answer1 = m_pEdtAnswer1->text();
    const QString answer2 = m_pEdtAnswer2->text();

    if (answer1.isEmpty()) {
        showNotice(LanguageTable::text(1843), m_pLabSta2);
        return;
    }
    KTUserPwdTable table;
    // Earlier answers go first, so that a registration that does not finish
    // leaves none behind.
    if (!table.clearAnswers()) {
        m_pLabSta2->setText(LanguageTable::text(1171));
        return;
    }
    if (answer2.isEmpty()) {
        m_pLabSta2->setText(LanguageTable::text(968));
        return;
    }
    const QList<PwdSecurityItem> items = {
        PwdSecurityItem::fromTyped(m_pComQ1->currentData().toInt(), answer1),
        PwdSecurityItem::fromTyped(m_pComQ2->currentData().toInt(), answer2)};
    // Without both answers stored the administrator could never reset a
    // forgotten password: the page stays until they are.
    if (items.at(0).Answer.isEmpty() || items.at(1).Answer.isEmpty() || !table.insertAnswers(items)) {
        m_pLabSta2->setText(LanguageTable::text(1171));
        return;
    }
    m_pLabSta2->clear();
    emit doneRequest(ResultAccepted, nullptr);
}
