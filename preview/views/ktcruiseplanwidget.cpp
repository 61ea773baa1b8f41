/*
 * Shows a plan's views as tiles and runs the add, edit and delete flows on them. Clicks arrive
 * through the event filter or a tile's ModifyOrDelReq signal; each flow refuses while the plan is
 * touring, asks the user in a dialog, writes through KTViewTable and then updates the records and
 * tiles. m_tiles links a tile to its view record, which the plan's list shares, so both must drop
 * a view before it is deleted. The add tile stays in the flow but never enters m_tiles.
 */
#include "preview/views/ktcruiseplanwidget.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "model/iconhelper.h"
#include "preview/views/addcruisetaskdialog.h"
#include "preview/views/ktcruiseplan.h"
#include "preview/views/ktcruisetaskwidget.h"
#include "preview/views/ktview.h"
#include "preview/views/ktviewtable.h"
#include "preview/views/touringplans.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/layouts/ktflowlayout.h"
#include "widgets/video/previewlogging.h"

#include <QMouseEvent>

#include <algorithm>

namespace {
constexpr int kNewTaskTime = 10;
constexpr int kNewTaskLayout = 1;
// Numbers of UI texts, looked up in LanguageTable when shown.
constexpr int kTextLimitReached = 554;
constexpr int kTextAddTask = 555;
constexpr int kTextEditTask = 556;
constexpr int kTextDeleteTask = 557;
constexpr int kTextDeleteTitle = 312;
constexpr int kTextSavingFailed = 1171;
constexpr int kTextPlanTouring = 1305;
} // namespace

KTCruisePlanWidget::KTCruisePlanWidget(QWidget *parent) : QFrame(parent)
{
    m_flow = new KTFlowlayout(this, 22, 18, 18);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_addTile = new KTCruiseTaskWidget(skinImagePath(QStringLiteral("cruise/AddPlan"), true,
                                                     QStringLiteral("png")),
                                       false, nullptr);
    m_addTile->setTileSize(QSize(165, 127), false);
    // The add tile has no visible buttons; a press on it reaches addTask through eventFilter.
    m_addTile->installEventFilter(this);
    m_flow->addWidget(m_addTile);

    // A tile is deleted only after control has gone back to the event loop:
    // the request to delete it comes from the tile's own signal.
    connect(this, &KTCruisePlanWidget::removeTaskWidget, this,
            &KTCruisePlanWidget::destroyTaskWidget, Qt::QueuedConnection);
}

// Walks the layout because m_tiles is sorted by pointer, which says nothing about the order on
// screen. The m_tiles check leaves out the add tile.
QList<KTCruiseTaskWidget *> KTCruisePlanWidget::taskTiles() const
{
    QList<KTCruiseTaskWidget *> tiles;
    for (int i = 0; i < m_flow->count(); ++i) {
        auto *tile = qobject_cast<KTCruiseTaskWidget *>(m_flow->itemAt(i)->widget());
        if (tile != nullptr && m_tiles.contains(tile))
            tiles << tile;
    }
    return tiles;
}

int KTCruisePlanWidget::taskLimit()
{
    return Brands::darkStyle() ? 64 : 16;
}

void KTCruisePlanWidget::notify(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(LanguageTable::text(textId), kind);
}

// Without a plan nothing can be touring, so this returns false and callers must check m_plan
// themselves where they need it.
bool KTCruisePlanWidget::refuseWhileTouring() const
{
    if (m_plan == nullptr || !isPlanTouring(m_plan->ID))
        return false;
    notify(kTextPlanTouring, NoticeKind::Failure);
    return true;
}

// Editing leaves out the task's own name, so keeping it does not count as a clash: with tasks A, B
// and C, editing B gives A and C. nullptr matches no tile and gives every name.
QStringList KTCruisePlanWidget::namesExcept(const KTCruiseTaskWidget *tile) const
{
    QStringList names;
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it) {
        if (it.key() != tile)
            names << it.value()->Name;
    }
    return names;
}

// Callers take 1 as accepted and any other result as cancelled.
int KTCruisePlanWidget::runBuilder(KTView *view, const QStringList &takenNames, int titleId)
{
    auto *builder = new AddCruiseTaskDialog(view, nullptr);
    builder->setTakenNames(takenNames);
    return runDialogContent(m_runner, builder, LanguageTable::text(titleId));
}

// Adds the tile to the flow and to m_tiles but leaves the plan's view list alone: OnSelPlanChanged
// calls this while looping over that list, so appending here would break the loop.
KTCruiseTaskWidget *KTCruisePlanWidget::makeTile(KTView *view)
{
    auto *tile = new KTCruiseTaskWidget(getCruiseIconPath(view->ScreenIndex), true, this);
    connect(tile, &KTCruiseTaskWidget::ModifyOrDelReq, this, &KTCruisePlanWidget::ModifyOrDelRsp);
    tile->setName(view->Name);
    tile->installEventFilter(this);
    m_flow->addWidget(tile);
    m_tiles.insert(tile, view);
    return tile;
}

// The plan and the tiles change only after both the row and its cells are stored, so until then
// every way out just deletes the local record.
void KTCruisePlanWidget::addTask()
{
    if (m_plan == nullptr)
        return;
    // The count includes the add tile, hence > and not >=. At a limit of 16, 15 tasks count 16 and
    // may grow; 16 tasks count 17 and are refused.
    if (m_flow->count() > taskLimit()) {
        notify(kTextLimitReached, NoticeKind::Failure);
        return;
    }
    if (refuseWhileTouring())
        return;

    auto *view = new KTView;
    view->Time = kNewTaskTime;
    view->ScreenIndex = kNewTaskLayout;
    if (runBuilder(view, namesExcept(nullptr), kTextAddTask) != 1) {
        delete view;
        return;
    }

    // Loading attaches a view to its plan by this ID, so it must be set before the row is stored.
    view->CruisePlanID = m_plan->ID;
    KTViewTable table;
    if (!table.insertView(view)) {
        qCDebug(lcPreview) << "new task not stored";
        notify(kTextSavingFailed, NoticeKind::Failure);
        delete view;
        return;
    }
    if (!table.insertViewChannels(view)) {
        // Without its cells the row would tour an empty view.
        qCDebug(lcPreview) << "cells of new task" << view->ID << "not stored";
        table.deleteView(view->ID);
        notify(kTextSavingFailed, NoticeKind::Failure);
        delete view;
        return;
    }
    makeTile(view);
    m_plan->views.append(view);
}

// A tile missing from m_tiles yields a null view and is ignored.
void KTCruisePlanWidget::editTask(KTCruiseTaskWidget *tile)
{
    KTView *view = m_tiles.value(tile);
    if (view == nullptr || refuseWhileTouring())
        return;

    // The builder works on a copy: the live page tours the plan's record, which
    // takes the edits only once they are stored.
    KTView edited(*view);
    if (runBuilder(&edited, namesExcept(tile), kTextEditTask) != 1)
        return;

    KTViewTable table;
    if (!table.updateView(&edited)) {
        qCDebug(lcPreview) << "task" << view->ID << "not updated";
        notify(kTextSavingFailed, NoticeKind::Failure);
        return;
    }
    if (!table.replaceViewChannels(&edited)) {
        qCDebug(lcPreview) << "cells of task" << view->ID << "not replaced";
        // The cells stayed as they were; put the row back in step with them.
        if (!table.updateView(view))
            qCWarning(lcPreview) << "task" << view->ID << "row differs from its cells";
        notify(kTextSavingFailed, NoticeKind::Failure);
        return;
    }
    // Copies into the existing record rather than replacing it, so the pointers in the plan's list
    // and m_tiles stay valid. The tile's picture and name are read from it afterwards and show the
    // new values.
    view->assignFrom(edited);
    tile->setPicture(getCruiseIconPath(view->ScreenIndex));
    tile->setName(view->Name);
}

void KTCruisePlanWidget::deleteTask(KTCruiseTaskWidget *tile)
{
    KTView *view = m_tiles.value(tile);
    if (view == nullptr || refuseWhileTouring())
        return;

    auto *question = new Widget_ConfirmBox(LanguageTable::text(kTextDeleteTask), nullptr);
    // Here 0 means confirmed, unlike the builder, where 1 means accepted.
    if (runDialogContent(m_runner, question, LanguageTable::text(kTextDeleteTitle)) != 0)
        return;

    if (m_plan != nullptr) {
        const qint64 id = view->ID;
        m_plan->views.erase(std::remove_if(m_plan->views.begin(), m_plan->views.end(),
                                           [id](const KTView *v) { return v->ID == id; }),
                            m_plan->views.end());
    }
    KTViewTable().deleteView(view->ID);
    // Once out of m_tiles, the tile may still exist until the queued deletion, but ModifyOrDelRsp
    // and eventFilter ignore it.
    m_tiles.remove(tile);
    m_flow->removeWidget(tile);
    tile->hide();
    emit removeTaskWidget(tile);
    // Last, because the ID is still read above and by now neither the plan nor m_tiles refers to
    // the record.
    delete view;
}

void KTCruisePlanWidget::destroyTaskWidget(QWidget *widget)
{
    widget->setParent(nullptr);
    delete widget;
}

// Only the tiles are deleted; the view records stay with their plan. The loop leaves m_tiles
// unchanged and clears it afterwards, since erasing inside would invalidate the iterator. The add
// tile remains in the flow, so new tiles follow it.
void KTCruisePlanWidget::OnSelPlanChanged(KTCruisePlan *plan)
{
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it) {
        KTCruiseTaskWidget *tile = it.key();
        m_flow->removeWidget(tile);
        tile->setParent(nullptr);
        delete tile;
    }
    m_tiles.clear();

    m_plan = plan;
    if (plan == nullptr) {
        m_addTile->hide();
        return;
    }
    m_addTile->show();
    for (KTView *view : plan->views)
        makeTile(view);
}

void KTCruisePlanWidget::ModifyOrDelRsp(bool bMod)
{
    // sender() is null when this is called directly instead of through a signal, and the call then
    // does nothing.
    auto *tile = qobject_cast<KTCruiseTaskWidget *>(sender());
    if (tile == nullptr || !m_tiles.contains(tile))
        return;
    if (bMod)
        editTask(tile);
    else
        deleteTask(tile);
}

// OnSelPlanChanged also shows or hides the add tile, so whichever call comes last decides.
void KTCruisePlanWidget::setAddBtnVisble(bool visible)
{
    m_addTile->setVisible(visible);
}

// Acts on a left press on the add tile or a left double click on a task tile. The event is still
// passed to the base filter, so handling it here does not swallow it.
bool KTCruisePlanWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (!isEnabled())
        return QFrame::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    // The type is tested first because the cast to QMouseEvent is valid only for mouse events.
    const bool leftButton = (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
                            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    if (!leftButton)
        return QFrame::eventFilter(watched, event);
    if (type == QEvent::MouseButtonPress && watched == m_addTile) {
        addTask();
    } else if (type == QEvent::MouseButtonDblClick) {
        auto *tile = qobject_cast<KTCruiseTaskWidget *>(watched);
        if (tile != nullptr && m_tiles.contains(tile))
            editTask(tile);
    }
    return QFrame::eventFilter(watched, event);
}
