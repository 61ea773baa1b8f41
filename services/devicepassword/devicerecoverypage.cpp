#include "services/devicepassword/devicerecoverypage.h"

#include "core/languagetable.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int RecoveryPageFirstQuestionText = 1916;

} // namespace

DeviceRecoveryPage::DeviceRecoveryPage(QWidget *parent)
    : Widget_DialogBase(parent)
{
    for (int i = 0; i < QuestionCount; ++i)
        m_questionTexts << LanguageTable::text(RecoveryPageFirstQuestionText + i);
}

QString DeviceRecoveryPage::chooseFile(const FileChooser &pageDialog) const
{
    return m_chooseFile ? m_chooseFile() : pageDialog();
}

void DeviceRecoveryPage::addButtonRow(QVBoxLayout *outer)
{
    auto *buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_pOkButton = new QPushButton(LanguageTable::text(754), this);
    m_pCancelButton = new QPushButton(LanguageTable::text(28), this);
    buttons->addWidget(m_pOkButton);
    buttons->addWidget(m_pCancelButton);
    outer->addLayout(buttons);
    tableButtonLook(m_pOkButton);
    tableButtonLook(m_pCancelButton);
}

void DeviceRecoveryPage::tableButtonLook(QPushButton *button)
{
    button->setObjectName(QStringLiteral("tablebtn"));
    button->setMinimumWidth(96);
}

QLabel *DeviceRecoveryPage::newLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QComboBox *DeviceRecoveryPage::newQuestionBox(const QString &name, int height, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumHeight(height);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(20);
    return box;
}

void DeviceRecoveryPage::showRefusal(const QString &text)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showTypedMessage(text, NoticeContent::Text, NoticeKind::Failure);
}

QJsonObject DeviceRecoveryPage::sealedForDevice(qint32 seq, const std::string &ownPublicKey, const QJsonValue &cipher)
{
    return QJsonObject{{QStringLiteral("seq"), seq},
                       {QStringLiteral("peer_key"), QString::fromStdString(ownPublicKey)},
                       {QStringLiteral("cipher"), cipher}};
}
