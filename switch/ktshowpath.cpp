#include "switch/ktshowpath.h"

#include "switch/ktrectitem.h"
#include "switch/topologydialogbuttons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ShowPathForm {

QComboBox *choiceRow(QWidget *page, QVBoxLayout *rows, const QString &labelName, const QString &text,
                     const QString &comboName)
{
    auto *row = new QHBoxLayout();
    auto *label = new QLabel(text, page);
    label->setObjectName(labelName);
    label->setMinimumHeight(25);
    row->addWidget(label);
    auto *combo = new QComboBox(page);
    combo->setObjectName(comboName);
    combo->setEditable(false);
    combo->setMinimumSize(250, 25);
    row->addWidget(combo);
    rows->addLayout(row);
    return combo;
}

// The first node of nodes whose address is address, or null.
ktRectItem *nodeAt(const QList<ktRectItem *> &nodes, const QString &address)
{
    for (ktRectItem *node : nodes) {
        if (node->m_Address == address)
            return node;
    }
    return nullptr;
}

} // namespace ShowPathForm

ktShowPath::ktShowPath(QWidget *parent)
    : Widget_DialogBase(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktShowPath"));
    resize(381, 145);

    auto *rows = new QVBoxLayout(this);
    m_IpcChoice = ShowPathForm::choiceRow(this, rows, QStringLiteral("m_pLabIPCDevice"),
                                          QStringLiteral("Select IPC Device"), QStringLiteral("m_pComIPCDevice"));
    m_SwitchChoice = ShowPathForm::choiceRow(this, rows, QStringLiteral("m_pLabNVRDevice"),
                                             QStringLiteral("Select Switch Device"),
                                             QStringLiteral("m_pComNVRDevice"));

    const TopologyDialogButtons buttons = topologyDialogButtons(this);
    rows->addLayout(buttons.row);

    connect(buttons.ok, &QPushButton::clicked, this, &ktShowPath::onOkclicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &ktShowPath::onCancelclicked);
}

ktShowPath::~ktShowPath() = default;

void ktShowPath::addItems(QList<ktRectItem *> items)
{
    for (ktRectItem *node : items) {
        if (node == nullptr)
            continue;
        if (node->m_Kind == TopologySwitch) {
            m_SwitchNodes.append(node);
            m_SwitchChoice->addItem(node->m_Address);
        } else if (node->m_Kind == TopologyIpc) {
            m_IpcNodes.append(node);
            m_IpcChoice->addItem(node->m_Address);
        }
    }
    // The operator always starts from two empty choices.
    m_IpcChoice->setCurrentIndex(-1);
    m_SwitchChoice->setCurrentIndex(-1);
}

void ktShowPath::onOkclicked()
{
    const QString ipc = m_IpcChoice->currentText();
    const QString switchAddress = m_SwitchChoice->currentText();
    if (ipc.isEmpty() || switchAddress.isEmpty())
        return;
    m_IpcItem = ShowPathForm::nodeAt(m_IpcNodes, ipc);
    m_SwitchItem = ShowPathForm::nodeAt(m_SwitchNodes, switchAddress);
    emit doneRequest(ResultAccepted, this);
}

void ktShowPath::onCancelclicked()
{
    emit doneRequest(ResultCancelled, nullptr);
}
