#include "accounts/widget_resetpwd.h"

#include "accounts/ktaccounttablemodel.h"
#include "accounts/securityquestions.h"
#include "accounts/widget_cipherstrength.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "storage/ktuser.h"
#include "storage/ktusertable.h"
#include "storage/passwordcipher.h"
#include "widgets/dialog_base.h"
#include "widgets/ktlineedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QSvgWidget>
#include <QVBoxLayout>

#include <memory>

Q_LOGGING_CATEGORY(lcPasswordReset, "zelvo.accounts", QtWarningMsg)

namespace {

constexpr int kResetMinPasswordLength = 8;

Widget_ResetPwd::DialogRunner &resetDialogRunner()
{
    static Widget_ResetPwd::DialogRunner runner;
    return runner;
}

QLabel *resetFieldLabel(QWidget *parent, const char *objectName, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->setMinimumWidth(138);
    return label;
}

QLineEdit *resetField(QLineEdit *edit, const char *objectName)
{
    edit->setObjectName(QLatin1String(objectName));
    edit->setMinimumSize(272, 34);
    return edit;
}

QLabel *resetRedTip(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("LabelRedTip"));
    label->setWordWrap(true);
    return label;
}

QPushButton *resetButton(QWidget *parent, int textId)
{
    auto *button = new QPushButton(LanguageTable::text(textId), parent);
    button->setObjectName(QStringLiteral("tablebtn"));
    button->setMinimumSize(100, 24);
    return button;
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

QHBoxLayout *resetHeading(QSvgWidget *icon, QLabel *hiddenPicture, QLabel *text)
{
    icon->setFixedSize(24, 24);
    hiddenPicture->hide();
    text->setWordWrap(true);
    text->setMinimumWidth(420);
    auto *row = new QHBoxLayout();
    row->setContentsMargins(0, 52, 0, 28);
    row->addStretch();
    row->addWidget(icon);
    row->addWidget(hiddenPicture);
    row->addWidget(text);
    row->addStretch();
    return row;
}

QVBoxLayout *resetPage(QWidget *page, QHBoxLayout *heading, QGridLayout *grid, QLabel *tip,
                       const QList<QPushButton *> &buttons)
{
    auto *column = new QVBoxLayout();
    column->setSpacing(16);
    column->addLayout(grid);
    column->addWidget(tip);

    auto *centred = new QHBoxLayout();
    centred->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    centred->addLayout(column);
    centred->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto *buttonRow = new QHBoxLayout();
    buttonRow->setSpacing(12);
    buttonRow->setContentsMargins(0, 0, 24, 24);
    buttonRow->addStretch();
    for (QPushButton *button : buttons)
        buttonRow->addWidget(button);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(heading);
    layout->addLayout(centred);
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addLayout(buttonRow);
    return layout;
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

    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    m_pStackedWidget->addWidget(buildQuestionsPage());
    m_pStackedWidget->addWidget(buildPasswordPage());
    m_pStackedWidget->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pStackedWidget);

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

    m_pLabPic1 = new QSvgWidget(skinSvgPath(QStringLiteral("home/controlPanel/MenuInfo")), page);
    m_pLabPic1->setObjectName(QStringLiteral("m_pLabPic1"));
    m_pLabPng1 = new QLabel(page);
    m_pLabPng1->setObjectName(QStringLiteral("m_pLabPng1"));
    m_pLabSecurity = new QLabel(LanguageTable::text(948), page);
    m_pLabSecurity->setObjectName(QStringLiteral("m_pLabSecurity"));

    const QString question = LanguageTable::text(949);
    m_pLabQuestion1 = resetFieldLabel(page, "m_pLabQuestion1", question + QStringLiteral(" 1"));
    m_pEdtQ1 = resetField(new QLineEdit(page), "m_pEdtQ1");
    m_pLabAnswer1 = resetFieldLabel(page, "m_pLabAnswer1", LanguageTable::text(950));
    m_pEdtAnswer1 = resetField(new QLineEdit(page), "m_pEdtAnswer1");
    SecurityQuestions::restrictAnswerField(m_pEdtAnswer1);
    m_pLabQuestion2 = resetFieldLabel(page, "m_pLabQuestion2", question + QStringLiteral(" 2"));
    m_pEdtQ2 = resetField(new QLineEdit(page), "m_pEdtQ2");
    m_pLabAnswer2 = resetFieldLabel(page, "m_pLabAnswer2", LanguageTable::text(950));
    m_pEdtAnswer2 = resetField(new QLineEdit(page), "m_pEdtAnswer2");
    SecurityQuestions::restrictAnswerField(m_pEdtAnswer2);
    m_Labsta1 = resetRedTip(page);
    m_pBtnCancel = resetButton(page, 755);
    m_pBtnNext = resetButton(page, 946);

    auto *gap = new QLabel(page);
    gap->setFixedSize(10, 4);
    auto *grid = new QGridLayout();
    grid->setVerticalSpacing(20);
    grid->addWidget(m_pLabQuestion1, 0, 0);
    grid->addWidget(m_pEdtQ1, 0, 1);
    grid->addWidget(m_pLabAnswer1, 1, 0);
    grid->addWidget(m_pEdtAnswer1, 1, 1);
    grid->addWidget(gap, 2, 0);
    grid->addWidget(m_pLabQuestion2, 3, 0);
    grid->addWidget(m_pEdtQ2, 3, 1);
    grid->addWidget(m_pLabAnswer2, 4, 0);
    grid->addWidget(m_pEdtAnswer2, 4, 1);

    resetPage(page, resetHeading(m_pLabPic1, m_pLabPng1, m_pLabSecurity), grid, m_Labsta1,
              {m_pBtnCancel, m_pBtnNext});
    return page;
}

QWidget *Widget_ResetPwd::buildPasswordPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("pagePassword"));

    m_pLabPic2 = new QSvgWidget(skinSvgPath(QStringLiteral("home/controlPanel/MenuInfo")), page);
    m_pLabPic2->setObjectName(QStringLiteral("m_pLabPic2"));
    m_pLabPng2 = new QLabel(page);
    m_pLabPng2->setObjectName(QStringLiteral("m_pLabPng2"));
    m_pLabResetPwd = new QLabel(LanguageTable::text(951), page);
    m_pLabResetPwd->setObjectName(QStringLiteral("m_pLabResetPwd"));

    m_pLabPwd = resetFieldLabel(page, "m_pLabPwd", LanguageTable::text(952));
    m_pEdtPwd = new ktLineEdit(page);
    resetField(m_pEdtPwd, "m_pEdtPwd")->setEchoMode(QLineEdit::Password);
    m_pLabPwdStrength = resetFieldLabel(page, "m_pLabPwdStrength", LanguageTable::text(953));
    m_pStrengthwidget = new Widget_CipherStrength(page);
    m_pStrengthwidget->setObjectName(QStringLiteral("m_pStrengthwidget"));
    m_pStrengthwidget->setFixedSize(272, 38);
    m_pLabConfirm = resetFieldLabel(page, "m_pLabConfirm", LanguageTable::text(912));
    m_pEdtPwdConfirm = new ktLineEdit(page);
    resetField(m_pEdtPwdConfirm, "m_pEdtPwdConfirm")->setEchoMode(QLineEdit::Password);
    m_Labsta2 = resetRedTip(page);
    m_pBtnFinish = resetButton(page, 947);

    auto *gap = new QLabel(page);
    gap->setFixedSize(10, 4);
    auto *grid = new QGridLayout();
    grid->setVerticalSpacing(16);
    grid->addWidget(m_pLabPwd, 0, 0);
    grid->addWidget(m_pEdtPwd, 0, 1);
    grid->addWidget(m_pLabPwdStrength, 1, 0);
    grid->addWidget(m_pStrengthwidget, 1, 1);
    grid->addWidget(gap, 2, 0);
    grid->addWidget(m_pLabConfirm, 3, 0);
    grid->addWidget(m_pEdtPwdConfirm, 3, 1);

    resetPage(page, resetHeading(m_pLabPic2, m_pLabPng2, m_pLabResetPwd), grid, m_Labsta2, {m_pBtnFinish});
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
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        Widget_DialogBase::keyPressEvent(event);
        return;
    }
    QPushButton *button = m_pStackedWidget->currentIndex() == 0 ? m_pBtnNext : m_pBtnFinish;
    if (button->isEnabled())
        button->click();
    event->accept();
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

    if (password.size() < kResetMinPasswordLength) {
        m_Labsta2->setText(LanguageTable::text(1323));
        return;
    }
    if (password != confirmation) {
        m_Labsta2->setText(LanguageTable::text(934));
        return;
    }
    if (!passwordTextFits(password)) {
        m_Labsta2->setText(LanguageTable::text(599));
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
