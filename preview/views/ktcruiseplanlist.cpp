#include "preview/views/ktcruiseplanlist.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "preview/views/ktcruiseplan.h"
#include "preview/views/ktcruiseplans.h"
#include "preview/views/ktmodifynamedialog.h"
#include "preview/views/touringplans.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

void showPlanNotice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

} // namespace

KTCruisePlanList::KTCruisePlanList(QWidget *parent)
    : KTCruisePlanList(Model_ServiceLocator::getCruisePlans(), parent)
{
}

KTCruisePlanList::KTCruisePlanList(KTCruisePlans *plans, QWidget *parent)
    : QListWidget(parent)
    , m_plans(plans)
{
    setViewMode(QListView::ListMode);
    if (!m_plans)
        return;
    for (KTCruisePlan *plan : qAsConst(m_plans->plans)) {
        if (plan)
            m_rows.insert(addRow(plan->Name, plan->bDefault), plan);
    }
}

KTCruisePlanListItem *KTCruisePlanList::addRow(const QString &name, bool bDefault)
{
    auto *item = new QListWidgetItem(this);
    item->setSizeHint(QSize(0, 30));
    auto *row = new KTCruisePlanListItem(name, item, this, bDefault);
    setItemWidget(item, row);
    connect(row, &KTCruisePlanListItem::modifyItemReq, this, &KTCruisePlanList::ModifyItemRsp);
    connect(row, &KTCruisePlanListItem::stateChangeReq, this, &KTCruisePlanList::StateChangeReq);
    row->installEventFilter(this);
    return row;
}

KTCruisePlanListItem *KTCruisePlanList::rowAt(int row) const
{
    QListWidgetItem *listItem = item(row);
    return listItem ? qobject_cast<KTCruisePlanListItem *>(itemWidget(listItem)) : nullptr;
}

int KTCruisePlanList::tickableRowCount() const
{
    int rows = 0;
    for (int i = 0; i < count(); ++i) {
        const KTCruisePlanListItem *row = rowAt(i);
        if (row && !row->isDefault())
            ++rows;
    }
    return rows;
}

KTCruisePlan *KTCruisePlanList::currentPlan() const
{
    QListWidgetItem *current = currentItem();
    if (!current)
        return nullptr;
    return m_rows.value(qobject_cast<KTCruisePlanListItem *>(itemWidget(current)));
}

QStringList KTCruisePlanList::namesExcept(const KTCruisePlan *plan) const
{
    QStringList names;
    for (const KTCruisePlan *other : m_rows) {
        if (other != plan)
            names << other->Name;
    }
    return names;
}

void KTCruisePlanList::addPlan()
{
    if (!m_plans)
        return;
    auto *dialog = new KTModifyNameDialog;
    dialog->setNames(namesExcept(nullptr), QString());
    // The dialog frees its content when it ends, so the name is followed
    // while it is typed.
    QString name;
    connect(dialog->nameEdit(), &QLineEdit::textChanged, this, [&name](const QString &text) { name = text; });
    if (runDialogContent(m_runner, dialog, LanguageTable::text(553)) != ResultAccepted)
        return;
    auto *plan = new KTCruisePlan;
    plan->bDefault = false;
    plan->Name = name;
    if (!m_plans->addPlan(plan)) {
        delete plan;
        return;
    }
    m_rows.insert(addRow(plan->Name, false), plan);
}

void KTCruisePlanList::ModifyItemRsp(KTCruisePlanListItem *row)
{
    if (!row)
        row = qobject_cast<KTCruisePlanListItem *>(sender());
    KTCruisePlan *plan = m_rows.value(row);
    if (!plan || !m_plans)
        return;
    if (isPlanTouring(plan->ID)) {
        showPlanNotice(1305, NoticeKind::Failure);
        return;
    }
    auto *dialog = new KTModifyNameDialog;
    dialog->setNames(namesExcept(plan), plan->Name);
    QString name = plan->Name;
    connect(dialog->nameEdit(), &QLineEdit::textChanged, this, [&name](const QString &text) { name = text; });
    if (runDialogContent(m_runner, dialog, LanguageTable::text(144)) != ResultAccepted)
        return;
    // The row may have gone while the dialog ran.
    if (m_rows.value(row) != plan || name == plan->Name)
        return;
    const QString oldName = plan->Name;
    plan->Name = name;
    row->setName(name);
    if (!m_plans->renamePlan(plan)) {
        // The stored name is still the old one: show and keep that.
        plan->Name = oldName;
        row->setName(oldName);
        showPlanNotice(1171, NoticeKind::Failure);
        return;
    }
    emit planNameChanged(plan);
}

bool KTCruisePlanList::noTickedPlanTouring()
{
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (it.key()->isTicked() && isPlanTouring(it.value()->ID)) {
            showPlanNotice(1305, NoticeKind::Failure);
            return false;
        }
    }
    return true;
}

void KTCruisePlanList::deleteTickedPlans()
{
    QList<KTCruisePlanListItem *> ticked;
    for (int i = 0; i < count(); ++i) {
        KTCruisePlanListItem *row = rowAt(i);
        if (row && row->isTicked() && m_rows.contains(row))
            ticked << row;
    }
    // The rows go one by one; the current row is settled by the caller once
    // they are all gone, so nothing is shown of a plan on its way out.
    const QSignalBlocker blocker(this);
    for (KTCruisePlanListItem *row : qAsConst(ticked)) {
        const qint64 planId = m_rows.take(row)->ID;
        if (m_plans)
            m_plans->deletePlan(planId);
        delete takeItem(this->row(row->item()));
    }
}

void KTCruisePlanList::setAllTicked(bool ticked)
{
    for (int i = 0; i < count(); ++i) {
        if (KTCruisePlanListItem *row = rowAt(i))
            row->setTicked(ticked);
    }
}

bool KTCruisePlanList::eventFilter(QObject *watched, QEvent *event)
{
    auto *row = qobject_cast<KTCruisePlanListItem *>(watched);
    if (!row || !isEnabled() || !m_rows.contains(row))
        return QListWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            setCurrentItem(row->item());
            emit switchCruisePlan(m_rows.value(row));
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            ModifyItemRsp(row);
        break;
    case QEvent::Enter:
        row->setModifyVisible(true);
        break;
    case QEvent::Leave:
        row->setModifyVisible(false);
        break;
    default:
        break;
    }
    return QListWidget::eventFilter(watched, event);
}

KTCruisePlanListItem::KTCruisePlanListItem(const QString &name, QListWidgetItem *item, QWidget *parent,
                                           bool bDefault)
    : QWidget(parent)
    , m_item(item)
    , m_bDefault(bDefault)
{
    setObjectName(QStringLiteral("KTCruisePlanListItem"));
    resize(190, 30);

    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(8);
    layout->setContentsMargins(12, 0, 8, 0);

    m_pChkSel = new QCheckBox(this);
    m_pChkSel->setObjectName(QStringLiteral("m_pChkSel"));
    m_pChkSel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setMaximumSize(13, 13);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pLabName = new QLabel(name, this);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    m_pBtnModify = new SSToolButton(this);
    m_pBtnModify->setObjectName(QStringLiteral("m_pBtnModify"));
    m_pBtnModify->setIconSize(QSize(20, 20));
    m_pBtnModify->setStateImage(skinImagePath(QStringLiteral("Equipmentmanagement/Edit"), true,
                                              QStringLiteral("svg")),
                                3, 20, 6, 0);
    m_pBtnModify->hide();

    layout->addWidget(m_pChkSel);
    layout->addWidget(label);
    layout->addWidget(m_pLabName);
    layout->addWidget(m_pBtnModify);

    connect(m_pBtnModify, &QToolButton::clicked, this, [this] { emit modifyItemReq(nullptr); });
    connect(m_pChkSel, &QCheckBox::stateChanged, this, &KTCruisePlanListItem::stateChangeReq);

    // The default plan cannot be ticked, so it cannot be deleted; the label
    // keeps the tick box's place so the names line up.
    if (m_bDefault)
        m_pChkSel->hide();
    else
        label->hide();
}

void KTCruisePlanListItem::setTicked(bool ticked)
{
    if (m_bDefault)
        return;
    m_pChkSel->setChecked(ticked);
}

bool KTCruisePlanListItem::isTicked() const
{
    return !m_bDefault && m_pChkSel->isChecked();
}

void KTCruisePlanListItem::setModifyVisible(bool visible)
{
    m_pBtnModify->setVisible(visible);
}

void KTCruisePlanListItem::setName(const QString &name)
{
    m_pLabName->setText(name);
}

QString KTCruisePlanListItem::name() const
{
    return m_pLabName->text();
}
