#include "ai/faces/groupwidget.h"

#include "ai/faces/facegroupfilter.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

GroupWidget::GroupWidget(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setFixedSize(650, 350);

    m_pListDev = new QListWidget(this);
    m_pListDev->setFixedWidth(150);
    m_pListDev->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_pListDev, &QListWidget::itemClicked, this, &GroupWidget::ChangeListItem);

    m_pGrid = new QGridLayout;

    m_pBtnOk = new QPushButton(LanguageTable::text(754), this);
    m_pBtnOk->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnOk->setMinimumSize(75, 23);
    connect(m_pBtnOk, &QPushButton::clicked, this, &GroupWidget::addGroupFaceInfo);
    m_pBtnCancel = new QPushButton(LanguageTable::text(755), this);
    m_pBtnCancel->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnCancel->setMinimumSize(75, 23);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &GroupWidget::Canceladd);

    auto *top = new QHBoxLayout;
    top->addWidget(m_pListDev);
    top->addLayout(m_pGrid);
    top->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pBtnOk);
    buttons->addSpacing(100);
    buttons->addWidget(m_pBtnCancel);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

void GroupWidget::setDeviceGroups(DeviceIteminfo *device, const QMap<qint64, QJsonObject> &groups)
{
    m_deviceGroups.insert(device, groups);
}

void GroupWidget::setGroupInfo(const QMap<DeviceIteminfo *, GroupStates> &states, DeviceIteminfo *current,
                               const GroupStates &currentStates)
{
    m_states = states;
    GroupStates shown = currentStates;
    if (current == nullptr && !m_states.isEmpty()) {
        current = m_states.firstKey();
        shown = m_states.first();
    }
    m_pCurDevice = current;
    buildGroupBoxes(shown);

    m_pListDev->clear();
    m_itemDevices.clear();
    m_pCurItem = nullptr;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    for (auto it = m_states.cbegin(); it != m_states.cend(); ++it) {
        DeviceIteminfo *device = it.key();
        auto *item = new QListWidgetItem;
        if (tree) {
            if (ktGroupData *node = tree->findGroup(device->ID))
                item->setIcon(node->icon(ktTreeModel::GroupOnlineIconRole));
        }
        item->setText(device->Name);
        item->setToolTip(device->Name);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setSizeHint(QSize(item->sizeHint().width(), 30));
        m_pListDev->addItem(item);
        m_itemDevices.insert(item, device);
        if (device == m_pCurDevice) {
            item->setSelected(true);
            m_pCurItem = item;
        }
    }
}

void GroupWidget::buildGroupBoxes(const GroupStates &states)
{
    m_pChkAll = new QCheckBox(LanguageTable::text(14), this);
    m_pChkAll->setTristate(true);
    connect(m_pChkAll, &QCheckBox::clicked, this, &GroupWidget::ClickAllGrps);
    m_pGrid->addWidget(m_pChkAll, 0, 0);

    const QMap<qint64, QJsonObject> groups = m_deviceGroups.value(m_pCurDevice);
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        const auto group = groups.constFind(it.key());
        if (group == groups.cend() || !isEnrolmentGroup(it.key(), group.value()))
            continue;
        auto *box = new QCheckBox(group.value().value(QStringLiteral("Name")).toString(), this);
        box->setChecked(it.value());
        connect(box, &QCheckBox::clicked, this, &GroupWidget::ClicksingerGrp);
        const int n = m_boxes.size();
        m_boxes.append(box);
        m_boxMap.insert(it.key(), box);
        m_pGrid->addWidget(box, n / 4 + 1, n % 4);
    }
    updateAllBox();
}

void GroupWidget::clearGroupBoxes()
{
    for (QCheckBox *box : qAsConst(m_boxes)) {
        m_pGrid->removeWidget(box);
        delete box;
    }
    m_boxes.clear();
    m_boxMap.clear();
    if (m_pChkAll) {
        m_pGrid->removeWidget(m_pChkAll);
        delete m_pChkAll;
        m_pChkAll = nullptr;
    }
}

void GroupWidget::updateAllBox()
{
    int checked = 0;
    for (QCheckBox *box : qAsConst(m_boxes)) {
        if (box->isChecked())
            ++checked;
    }
    Qt::CheckState state = Qt::PartiallyChecked;
    if (checked == 0)
        state = Qt::Unchecked;
    else if (checked == m_boxes.size())
        state = Qt::Checked;
    const bool blocked = m_pChkAll->blockSignals(true);
    m_pChkAll->setCheckState(state);
    m_pChkAll->blockSignals(blocked);
}

void GroupWidget::clearOtherDevices()
{
    for (auto it = m_states.begin(); it != m_states.end(); ++it) {
        if (it.key() == m_pCurDevice)
            continue;
        for (bool &chosen : it.value())
            chosen = false;
    }
}

void GroupWidget::ChangeListItem(QListWidgetItem *item)
{
    if (item == m_pCurItem || !m_itemDevices.contains(item))
        return;
    if (m_states.contains(m_pCurDevice)) {
        for (bool &chosen : m_states[m_pCurDevice])
            chosen = false;
    }
    clearGroupBoxes();
    m_pCurItem = item;
    m_pCurDevice = m_itemDevices.value(item);
    buildGroupBoxes(m_states.value(m_pCurDevice));
}

void GroupWidget::ClickAllGrps()
{
    if (m_pChkAll->checkState() == Qt::PartiallyChecked) {
        const bool blocked = m_pChkAll->blockSignals(true);
        m_pChkAll->setCheckState(Qt::Checked);
        m_pChkAll->blockSignals(blocked);
    }
    const bool all = m_pChkAll->checkState() == Qt::Checked;
    for (QCheckBox *box : qAsConst(m_boxes)) {
        const bool blocked = box->blockSignals(true);
        box->setChecked(all);
        box->blockSignals(blocked);
    }
    clearOtherDevices();
}

void GroupWidget::ClicksingerGrp()
{
    updateAllBox();
    clearOtherDevices();
}

void GroupWidget::addGroupFaceInfo()
{
    emit doneRequest(ResultAccepted, nullptr);
}

void GroupWidget::Canceladd()
{
    emit doneRequest(ResultCancelled, nullptr);
}

void GroupWidget::getGroupInfo(QMap<DeviceIteminfo *, GroupStates> &states, QList<qint64> &checkedIds,
                               DeviceIteminfo *&device)
{
    device = m_pCurDevice;
    GroupStates shown;
    for (auto it = m_boxMap.cbegin(); it != m_boxMap.cend(); ++it) {
        const bool chosen = it.value()->isChecked();
        shown.insert(it.key(), chosen);
        if (chosen)
            checkedIds.append(it.key());
    }
    if (m_pCurDevice)
        m_states.insert(m_pCurDevice, shown);
    states = m_states;
}
