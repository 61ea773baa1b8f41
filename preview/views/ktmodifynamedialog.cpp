/*
 * Asks for a name and checks it before the dialog may close. The caller passes the taken names and
 * the current name to setNames, waits for doneRequest and, when accepted, reads name(). A refused
 * name only brings up a notice; no doneRequest is sent, so the user can correct the text and press
 * OK again.
 */
#include "preview/views/ktmodifynamedialog.h"

#include "core/languagetable.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows nothing when there is no message helper; the name is refused all the same.
void showNameNotice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

} // namespace

KTModifyNameDialog::KTModifyNameDialog(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("KTModifyNameDialog"));
    setFixedSize(300, 100);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(0);
    // The four spacers surround the centre cell and take up the spare room, which keeps the rows
    // in the middle.
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);

    auto *rows = new QVBoxLayout();
    rows->setObjectName(QStringLiteral("verticalLayout"));
    rows->setSpacing(20);

    auto *nameRow = new QHBoxLayout();
    nameRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_pLabName = new QLabel(LanguageTable::text(761), this);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    // In the fixed 300 by 100 dialog, the label and edit field need at least 80 + 160 = 240 of the
    // width, which leaves 60 for spacing and margins. The two rows need 23 + 20 + 25 = 68 of the
    // height, which leaves 32.
    m_pLabName->setMinimumSize(80, 23);
    m_pEditName = new QLineEdit(this);
    m_pEditName->setObjectName(QStringLiteral("m_pEditName"));
    m_pEditName->setMinimumSize(160, 23);
    nameRow->addWidget(m_pLabName);
    nameRow->addWidget(m_pEditName);
    rows->addLayout(nameRow);

    auto *buttonRow = new QHBoxLayout();
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonRow->setSpacing(10);
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    const QSizePolicy buttonPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pBtnOK = new QToolButton(this);
    m_pBtnOK->setObjectName(QStringLiteral("m_pBtnOK"));
    m_pBtnOK->setText(LanguageTable::text(754));
    m_pBtnOK->setMinimumSize(60, 25);
    m_pBtnOK->setSizePolicy(buttonPolicy);
    m_pBtnCancel = new QToolButton(this);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnCancel->setText(LanguageTable::text(755));
    m_pBtnCancel->setMinimumSize(60, 25);
    m_pBtnCancel->setSizePolicy(buttonPolicy);
    buttonRow->addWidget(m_pBtnOK);
    buttonRow->addWidget(m_pBtnCancel);
    rows->addLayout(buttonRow);

    grid->addLayout(rows, 1, 1);

    connect(m_pBtnOK, &QToolButton::clicked, this, &KTModifyNameDialog::OnOkClicked);
    connect(m_pBtnCancel, &QToolButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
}

// OnOkClicked makes no exception for currentName, so the caller must leave it out of takenNames if
// confirming an unchanged name is to be accepted.
void KTModifyNameDialog::setNames(const QStringList &takenNames, const QString &currentName)
{
    m_takenNames = takenNames;
    m_pEditName->setText(currentName);
}

QString KTModifyNameDialog::name() const
{
    return m_pEditName->text();
}

void KTModifyNameDialog::OnOkClicked()
{
    const QString text = name();
    // Checked first, so an empty field gets its own notice whatever the taken names are.
    if (text.isEmpty()) {
        showNameNotice(287, NoticeKind::Failure);
        return;
    }
    // Plans that differ only in letter case are different plans.
    if (m_takenNames.contains(text, Qt::CaseSensitive)) {
        // With "Tour" taken, "Tour" is refused here while "tour" is accepted.
        showNameNotice(286, NoticeKind::Failure);
        return;
    }
    emit doneRequest(ResultAccepted, nullptr);
}
