#include "widgets/dialogs/ktverifypassword.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktlineedit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QIcon verifyEyeIcon(const char *name)
{
    return QIcon(skinImagePath(QString::fromLatin1(name), true, QStringLiteral("svg")));
}

void verifyNotice(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}

} // namespace

ktVerifyPassWord::ktVerifyPassWord(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("ktVerifyPassWord"));
    resize(402, 94);

    auto *outer = new QVBoxLayout(this);

    auto *fieldRow = new QHBoxLayout();
    m_pLabPassword = new QLabel(LanguageTable::text(177), this);
    m_pLabPassword->setObjectName(QStringLiteral("m_pLabPassword"));
    m_pLabPassword->setMinimumSize(176, 24);
    fieldRow->addWidget(m_pLabPassword);
    m_pLinePassword = new ktLineEdit(this);
    m_pLinePassword->setObjectName(QStringLiteral("m_pLinePassword"));
    m_pLinePassword->setEchoMode(QLineEdit::Password);
    m_pLinePassword->setMinimumHeight(24);
    fieldRow->addWidget(m_pLinePassword);
    outer->addLayout(fieldRow);

    auto *buttonRow = new QHBoxLayout();
    buttonRow->addStretch();
    m_pBtnOK = new QPushButton(LanguageTable::text(754), this);
    m_pBtnOK->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnOK->setMinimumSize(80, 24);
    buttonRow->addWidget(m_pBtnOK);
    outer->addLayout(buttonRow);

    m_eye = new QAction(m_pLinePassword);
    m_eye->setObjectName(QStringLiteral("eye"));
    m_eye->setIcon(verifyEyeIcon("login/Invisible"));
    m_pLinePassword->addAction(m_eye, QLineEdit::TrailingPosition);

    connect(m_eye, &QAction::triggered, this, &ktVerifyPassWord::ShowpassWord);
    connect(m_pBtnOK, &QPushButton::clicked, this, &ktVerifyPassWord::onOKClicked);
}

void ktVerifyPassWord::setPassword(const QString &password)
{
    if (!password.isEmpty())
        m_expected = password;
}

void ktVerifyPassWord::ShowpassWord()
{
    switch (m_pLinePassword->echoMode()) {
    case QLineEdit::Password:
        m_pLinePassword->setEchoMode(QLineEdit::Normal);
        m_eye->setIcon(verifyEyeIcon("login/Visible"));
        break;
    case QLineEdit::Normal:
        m_pLinePassword->setEchoMode(QLineEdit::Password);
        m_eye->setIcon(verifyEyeIcon("login/Invisible"));
        break;
    default:
        break;
    }
}

void ktVerifyPassWord::onOKClicked()
{
    const QString typed = m_pLinePassword->text();
    if (typed.isEmpty()) {
        verifyNotice(LanguageTable::text(1823), NoticeKind::Failure);
        return;
    }
    // With nothing stored there is nothing to match: an entry never confirms.
    if (!m_expected.isEmpty() && typed == m_expected) {
        m_verified = true;
        emit doneRequest(ResultAccepted, nullptr);
        return;
    }
    verifyNotice(LanguageTable::text(1824), NoticeKind::Failure);
}

bool ktVerifyPassWord::confirm(const QString &expected, const Runner &runner)
{
    auto *confirmation = new ktVerifyPassWord();
    confirmation->setPassword(expected);
    if (runner) {
        runner(confirmation);
        const bool verified = confirmation->isVerified();
        delete confirmation;
        return verified;
    }
    // The frame frees the confirmation with itself when this scope ends.
    Dialog_Base dialog(confirmation, LanguageTable::text(1815), nullptr, true, 0);
    dialog.enableMaximize(true);
    dialog.activateWindow();
    dialog.raise();
    dialog.exec();
    return confirmation->isVerified();
}
