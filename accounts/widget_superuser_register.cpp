#include "accounts/widget_superuser_register.h"

#include "accounts/securityquestions.h"
#include "accounts/widget_cipherstrength.h"
#include "accounts/widget_register_wizard.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "storage/ktuserpwdtable.h"
#include "storage/passwordcipher.h"
#include "widgets/ktlineedit.h"
#include "widgets/ktxpcombobox.h"
#include "widgets/model_msghelper.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QSvgWidget>
#include <QVBoxLayout>

namespace {

ktLineEdit *registerField(QWidget *parent, const char *objectName, bool password)
{
    auto *edit = new ktLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setMinimumSize(272, 38);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    else
        SecurityQuestions::restrictAnswerField(edit);
    return edit;
}

QLabel *registerFieldLabel(QWidget *parent, const char *objectName, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->setMinimumWidth(138);
    return label;
}

QLabel *registerRedTip(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("LabelRedTip"));
    label->setWordWrap(true);
    return label;
}

QPushButton *registerButton(QWidget *parent, int textId)
{
    auto *button = new QPushButton(LanguageTable::text(textId), parent);
    button->setObjectName(QStringLiteral("tablebtn"));
    button->setMinimumSize(96, 24);
    return button;
}

KTXPComboBox *registerQuestionChooser(QWidget *parent, const char *objectName, int firstQuestion)
{
    auto *chooser = new KTXPComboBox(parent);
    chooser->setObjectName(QLatin1String(objectName));
    chooser->setMinimumSize(272, 38);
    for (int question = firstQuestion; question < firstQuestion + SecurityQuestions::PerChooser; ++question)
        chooser->addItem(SecurityQuestions::text(question), question);
    chooser->setCurrentIndex(0);
    return chooser;
}

// The heading row of a page: the information icon, a hidden picture label
// and the request text.
QHBoxLayout *registerHeading(QSvgWidget *icon, QLabel *hiddenPicture, QLabel *text, int bottomMargin)
{
    icon->setFixedSize(24, 24);
    hiddenPicture->hide();
    text->setWordWrap(true);
    text->setMinimumWidth(420);
    auto *row = new QHBoxLayout();
    row->setContentsMargins(0, 28, 0, bottomMargin);
    row->addStretch();
    row->addWidget(icon);
    row->addWidget(hiddenPicture);
    row->addWidget(text);
    row->addStretch();
    return row;
}

// A page's button row, at the bottom right.
QHBoxLayout *registerButtonRow(QPushButton *button)
{
    auto *row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 24, 24);
    row->addStretch();
    row->addWidget(button);
    return row;
}

// The form column centred between two expanding spacers.
QHBoxLayout *registerCentred(QLayout *column)
{
    auto *row = new QHBoxLayout();
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addLayout(column);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

} // namespace

Widget_SuperUser_register::Widget_SuperUser_register(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(640, 520);
    setMinimumSize(640, 520);

    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    m_pStackedWidget->addWidget(buildPasswordPage());
    m_pStackedWidget->addWidget(buildQuestionsPage());
    m_pStackedWidget->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pStackedWidget);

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
    m_pLabPic = new QSvgWidget(skinSvgPath(QStringLiteral("home/controlPanel/MenuInfo")), page);
    m_pLabPic->setObjectName(QStringLiteral("m_pLabPic"));
    m_pLabPng1 = new QLabel(page);
    m_pLabPng1->setObjectName(QStringLiteral("m_pLabPng1"));
    m_pLabInfo = new QLabel(LanguageTable::text(965), page);
    m_pLabInfo->setObjectName(QStringLiteral("m_pLabInfo"));

    m_pLabPwd = registerFieldLabel(page, "m_pLabPwd", LanguageTable::text(952));
    m_pEdtPwd = registerField(page, "m_pEdtPwd", true);
    m_pLabPwdStr = registerFieldLabel(page, "m_pLabPwdStr", LanguageTable::text(953));
    m_pStrengthwidget = new Widget_CipherStrength(page);
    m_pStrengthwidget->setObjectName(QStringLiteral("m_pStrengthwidget"));
    m_pStrengthwidget->setMinimumSize(272, 38);
    m_pLabPwdConfirm = registerFieldLabel(page, "m_pLabPwdConfirm", LanguageTable::text(912));
    m_pEdtPwdConfirm = registerField(page, "m_pEdtPwdConfirm", true);
    m_pChkLoginLater = new QCheckBox(LanguageTable::text(966), page);
    m_pChkLoginLater->setObjectName(QStringLiteral("m_pChkLoginLater"));
    m_pLabSta1 = registerRedTip(page);
    m_pBtnNext = registerButton(page, 946);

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

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pWidgetWizard);
    layout->addLayout(registerHeading(m_pLabPic, m_pLabPng1, m_pLabInfo, 28));
    layout->addLayout(registerCentred(column));
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addLayout(registerButtonRow(m_pBtnNext));
    return page;
}

QWidget *Widget_SuperUser_register::buildQuestionsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("pageQuestions"));

    m_pWidgetWizard2 = new Widget_Register_Wizard(page);
    m_pWidgetWizard2->setStep(1);
    m_pLabPic2 = new QSvgWidget(skinSvgPath(QStringLiteral("home/controlPanel/MenuInfo")), page);
    m_pLabPic2->setObjectName(QStringLiteral("m_pLabPic2"));
    m_pLabPng2 = new QLabel(page);
    m_pLabPng2->setObjectName(QStringLiteral("m_pLabPng2"));
    m_pLabInfo2 = new QLabel(LanguageTable::text(967), page);
    m_pLabInfo2->setObjectName(QStringLiteral("m_pLabInfo2"));

    const QString question = LanguageTable::text(949);
    m_pLabQ1 = registerFieldLabel(page, "m_pLabQ1", question + QStringLiteral(" 1"));
    m_pComQ1 = registerQuestionChooser(page, "m_pComQ1", 0);
    m_pLabAsw1 = registerFieldLabel(page, "m_pLabAsw1", LanguageTable::text(950));
    m_pEdtAnswer1 = registerField(page, "m_pEdtAnswer1", false);
    m_pLabQ2 = registerFieldLabel(page, "m_pLabQ2", question + QStringLiteral(" 2"));
    m_pComQ2 = registerQuestionChooser(page, "m_pComQ2", SecurityQuestions::PerChooser);
    m_pLabAsw2 = registerFieldLabel(page, "m_pLabAsw2", LanguageTable::text(950));
    m_pEdtAnswer2 = registerField(page, "m_pEdtAnswer2", false);
    m_pLabSta2 = registerRedTip(page);
    m_pBtnFinish = registerButton(page, 947);

    auto *gap = new QLabel(page);
    gap->setFixedSize(10, 4);

    auto *grid = new QGridLayout();
    grid->setVerticalSpacing(20);
    grid->addWidget(m_pLabQ1, 0, 0);
    grid->addWidget(m_pComQ1, 0, 1);
    grid->addWidget(m_pLabAsw1, 1, 0);
    grid->addWidget(m_pEdtAnswer1, 1, 1);
    grid->addWidget(gap, 2, 0);
    grid->addWidget(m_pLabQ2, 3, 0);
    grid->addWidget(m_pComQ2, 3, 1);
    grid->addWidget(m_pLabAsw2, 4, 0);
    grid->addWidget(m_pEdtAnswer2, 4, 1);

    auto *column = new QVBoxLayout();
    column->setSpacing(20);
    column->addLayout(grid);
    column->addWidget(m_pLabSta2);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pWidgetWizard2);
    layout->addLayout(registerHeading(m_pLabPic2, m_pLabPng2, m_pLabInfo2, 8));
    layout->addLayout(registerCentred(column));
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addLayout(registerButtonRow(m_pBtnFinish));
    return page;
}

bool Widget_SuperUser_register::autoLoginChecked() const
{
    return m_pChkLoginLater->isChecked();
}

void Widget_SuperUser_register::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        Widget_DialogBase::keyPressEvent(event);
        return;
    }
    (m_pStackedWidget->currentIndex() == 0 ? m_pBtnNext : m_pBtnFinish)->click();
    event->accept();
}

void Widget_SuperUser_register::showNotice(const QString &text, QLabel *fallback)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showResultMessage(text, 0);
    else
        fallback->setText(text);
}

void Widget_SuperUser_register::onBtnNextClicked()
{
    const QString password = m_pEdtPwd->text();
    const QString confirmation = m_pEdtPwdConfirm->text();

    if (password.size() < MinPasswordLength) {
        showNotice(LanguageTable::text(1323), m_pLabSta1);
        return;
    }
    if (password != confirmation) {
        m_pLabSta1->setText(LanguageTable::text(934));
        return;
    }
    // A password over 32 bytes of UTF-8 cannot be kept: refused rather than
    // stored as an empty one.
    if (!passwordTextFits(password)) {
        m_pLabSta1->setText(LanguageTable::text(599));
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
