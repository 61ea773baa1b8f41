#include "accounts/widget_superuser_register.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "storage/passwordcipher.h"
#include "widgets/model_msghelper.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSvgWidget>
#include <QVBoxLayout>

namespace {

QLineEdit *registerPasswordField(QWidget *parent, const char *objectName)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setMinimumSize(272, 38);
    edit->setMaxLength(32);
    edit->setEchoMode(QLineEdit::Password);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    return edit;
}

QLabel *registerFieldLabel(QWidget *parent, const char *objectName, int textId)
{
    auto *label = new QLabel(LanguageTable::text(textId), parent);
    label->setObjectName(QLatin1String(objectName));
    label->setMinimumWidth(138);
    return label;
}

} // namespace

Widget_SuperUser_register::Widget_SuperUser_register(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(640, 520);
    setMinimumSize(640, 520);

    auto *icon = new QSvgWidget(skinSvgPath(QStringLiteral("common/CustomDialog/info")), this);
    icon->setObjectName(QStringLiteral("m_pLabPic"));
    icon->setFixedSize(24, 24);
    m_pLabInfo = new QLabel(LanguageTable::text(965), this);
    m_pLabInfo->setObjectName(QStringLiteral("m_pLabInfo"));
    m_pLabInfo->setWordWrap(true);

    m_pLabPwd = registerFieldLabel(this, "m_pLabPwd", 952);
    m_pEdtPwd = registerPasswordField(this, "m_pEdtPwd");
    m_pLabPwdConfirm = registerFieldLabel(this, "m_pLabPwdConfirm", 912);
    m_pEdtPwdConfirm = registerPasswordField(this, "m_pEdtPwdConfirm");
    m_pChkLoginLater = new QCheckBox(LanguageTable::text(966), this);
    m_pChkLoginLater->setObjectName(QStringLiteral("m_pChkLoginLater"));
    m_pLabSta1 = new QLabel(this);
    m_pLabSta1->setObjectName(QStringLiteral("LabelRedTip"));
    m_pLabSta1->setWordWrap(true);
    m_pBtnNext = new QPushButton(LanguageTable::text(947), this);
    m_pBtnNext->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnNext->setMinimumSize(96, 24);
    m_pBtnNext->setDefault(true);

    auto *headingRow = new QHBoxLayout();
    headingRow->setContentsMargins(0, 28, 0, 28);
    headingRow->addStretch();
    headingRow->addWidget(icon);
    headingRow->addWidget(m_pLabInfo);
    headingRow->addStretch();

    auto *grid = new QGridLayout();
    grid->setVerticalSpacing(20);
    grid->addWidget(m_pLabPwd, 0, 0);
    grid->addWidget(m_pEdtPwd, 0, 1);
    grid->addWidget(m_pLabPwdConfirm, 1, 0);
    grid->addWidget(m_pEdtPwdConfirm, 1, 1);
    grid->addWidget(m_pChkLoginLater, 2, 1);
    grid->addWidget(m_pLabSta1, 3, 1);

    auto *formRow = new QHBoxLayout();
    formRow->addStretch();
    formRow->addLayout(grid);
    formRow->addStretch();

    auto *buttonRow = new QHBoxLayout();
    buttonRow->setContentsMargins(0, 0, 24, 24);
    buttonRow->addStretch();
    buttonRow->addWidget(m_pBtnNext);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(headingRow);
    layout->addLayout(formRow);
    layout->addStretch();
    layout->addLayout(buttonRow);

    connect(m_pBtnNext, &QPushButton::clicked, this, &Widget_SuperUser_register::onBtnNextClicked);
}

bool Widget_SuperUser_register::autoLoginChecked() const
{
    return m_pChkLoginLater->isChecked();
}

void Widget_SuperUser_register::onBtnNextClicked()
{
    const QString password = m_pEdtPwd->text();
    const QString confirmation = m_pEdtPwdConfirm->text();

    if (password.size() < MinPasswordLength) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showResultMessage(LanguageTable::text(1323), 0);
        else
            m_pLabSta1->setText(LanguageTable::text(1323));
        return;
    }
    if (password != confirmation) {
        m_pLabSta1->setText(LanguageTable::text(934));
        return;
    }

    m_passwordLength = password.size();
    m_scrambledPassword = encryptPasswordText(password);
    m_pLabSta1->clear();
    emit doneRequest(ResultAccepted, nullptr);
}
