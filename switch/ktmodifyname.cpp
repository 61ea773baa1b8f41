/*
 * Lets the user edit one name and reports the outcome through doneRequest. The edit field holds
 * the text being typed, while m_Name keeps the last preset or confirmed name, so a caller sets a
 * name first and reads it back after an accepted run.
 */
#include "switch/ktmodifyname.h"

#include "core/languagetable.h"
#include "switch/topologydialogbuttons.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ktModifyName::ktModifyName(QWidget *parent)
    : Widget_DialogBase(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktModifyName"));
    resize(374, 107);

    auto *grid = new QGridLayout(this);
    auto *rows = new QVBoxLayout();
    grid->addLayout(rows, 0, 0);

    auto *nameRow = new QHBoxLayout();
    auto *label = new QLabel(LanguageTable::text(2011), this);
    label->setObjectName(QStringLiteral("m_pLabNameN"));
    label->setMinimumSize(100, 25);
    nameRow->addWidget(label);
    m_NameEdit = new QLineEdit(this);
    m_NameEdit->setObjectName(QStringLiteral("m_pLineName"));
    m_NameEdit->setMinimumSize(200, 25);
    nameRow->addWidget(m_NameEdit);
    rows->addLayout(nameRow);

    const TopologyDialogButtons buttons = topologyDialogButtons(this);
    rows->addLayout(buttons.row);

    connect(buttons.ok, &QPushButton::clicked, this, &ktModifyName::onOkclicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &ktModifyName::onCancelclicked);
}

ktModifyName::~ktModifyName() = default;

void ktModifyName::setName(QString name)
{
    if (name.isEmpty())
        return;
    m_Name = name;
    m_NameEdit->setText(name);
}

void ktModifyName::onOkclicked()
{
    // Taken as typed: the operator may want spaces or a name another node has.
    const QString typed = m_NameEdit->text();
    // An empty field ends nothing: a notice appears if there is a message helper, no doneRequest
    // is sent and m_Name keeps its value.
    if (typed.isEmpty()) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(578), NoticeKind::Failure);
        return;
    }
    // Stored before the signal, so that a receiver calling name() already gets the new text.
    m_Name = typed;
    emit doneRequest(ResultAccepted, this);
}

void ktModifyName::onCancelclicked()
{
    // m_Name is not touched, so name() still returns what setName or an earlier Ok stored,
    // whatever has been typed since.
    emit doneRequest(ResultCancelled, nullptr);
}
