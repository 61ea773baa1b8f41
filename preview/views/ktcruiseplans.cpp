/*
 * Holds the plans in memory in step with their stored rows. The constructor reads plain rows on
 * the database worker, then builds the records and links them by ID: views to plans, cells to
 * views. Afterwards a change goes to the table classes first, and planOPReq tells listeners.
 * Adding and renaming announce only what was stored.
 */
#include "preview/views/ktcruiseplans.h"

#include "core/languagetable.h"
#include "preview/views/ktcruiseplan.h"
#include "preview/views/ktcruiseplantable.h"
#include "preview/views/ktview.h"
#include "preview/views/ktviewtable.h"
#include "preview/views/viewstoresql.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QDebug>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

struct LoadedCell
{
    qint64 viewId = 0;
    qint64 index = 0;
    ViewCellChannel cell;
};

// Plain rows only; the constructor makes the records from them, outside the worker's lambda.
struct StoredPlans
{
    QList<ViewStorePlanRow> plans;
    QList<ViewStoreViewRow> views;
    QList<LoadedCell> cells;
};

// Forward-only must be set before the statement runs; rows can then be read once, front to back,
// with next().
bool selectAllRows(QSqlQuery &query, const QString &sql)
{
    query.setForwardOnly(true);
    return viewStoreRun(query, sql, {});
}

// Every plan, view and cell in three reads, whatever the number of plans.
StoredPlans readStoredPlans()
{
    StoredPlans stored;
    // The lambda fills a local by reference, so this relies on sendSql returning only after the
    // lambda has run. A failed or empty read ends it early and keeps what was read so far.
    viewStoreWorker()->sendSql([&stored](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (!selectAllRows(query, QStringLiteral("SELECT ID, Name, bDefault FROM TCruisePlan ORDER BY ID")))
            return;
        while (query.next())
            stored.plans.append(ViewStorePlanRow::read(query));
        if (stored.plans.isEmpty())
            return;
        if (!selectAllRows(query, QStringLiteral("SELECT ID, Name, ScreenIndex, CruisePlanID, Time FROM TView "
                                                 "ORDER BY CruisePlanID, ID")))
            return;
        while (query.next())
            stored.views.append(ViewStoreViewRow::read(query));
        if (stored.views.isEmpty())
            return;
        // The constructor's overwriting of repeated cells depends on this order.
        if (!selectAllRows(query, QStringLiteral("SELECT ViewID, VideoIndex, ChID, ViewChStream FROM TViewChannel "
                                                 "ORDER BY ID")))
            return;
        while (query.next())
            stored.cells.append(LoadedCell{query.value(0).toLongLong(), query.value(1).toLongLong(),
                                           ViewCellChannel{query.value(2).toULongLong(), query.value(3).toULongLong()}});
    });
    return stored;
}

} // namespace

KTCruisePlans::KTCruisePlans(QObject *parent)
    : QObject(parent)
{
    const StoredPlans stored = readStoredPlans();
    if (stored.plans.isEmpty()) {
        auto *plan = new KTCruisePlan;
        plan->bDefault = true;
        plan->Name = LanguageTable::text(274) + QStringLiteral("0");
        KTCruisePlanTable table;
        // The plan has its ID once this succeeds; otherwise the record is dropped and the list
        // stays empty.
        if (!table.insertPlan(plan)) {
            delete plan;
            return;
        }
        plans.append(plan);
        emit planOPReq(plan->ID, plan->Name, 0);
        return;
    }

    QHash<qint64, KTCruisePlan *> planById;
    planById.reserve(stored.plans.size());
    for (const ViewStorePlanRow &row : stored.plans) {
        KTCruisePlan *plan = row.makePlan();
        plans.append(plan);
        planById.insert(row.id, plan);
    }

    // Views of plans that are gone are not loaded, nor are their cells.
    QHash<qint64, KTView *> viewById;
    viewById.reserve(stored.views.size());
    for (const ViewStoreViewRow &row : stored.views) {
        // value() gives null for an unknown ID. With plans 1 and 3 loaded, a view row of plan 2 is
        // skipped here and never enters viewById, so its cells are skipped below as well.
        KTCruisePlan *plan = planById.value(row.planId);
        if (plan == nullptr)
            continue;
        KTView *view = row.makeView();
        plan->views.append(view);
        viewById.insert(row.id, view);
    }

    // Cells come in insert order, so a later row of the same cell wins.
    for (const LoadedCell &row : stored.cells) {
        KTView *view = viewById.value(row.viewId);
        if (view != nullptr)
            view->cells.insert(row.index, row.cell);
    }
}

KTCruisePlans::~KTCruisePlans()
{
    // Views are deleted through their plan; clearing the list leaves the plan no dangling pointers
    // while it is destroyed.
    for (KTCruisePlan *plan : qAsConst(plans)) {
        qDeleteAll(plan->views);
        plan->views.clear();
        delete plan;
    }
    plans.clear();
}

bool KTCruisePlans::addPlan(KTCruisePlan *plan)
{
    if (plan == nullptr)
        return false;
    KTCruisePlanTable table;
    if (!table.insertPlan(plan))
        return false;
    // Appended before the signal, so a directly connected slot already finds the plan in the list,
    // with its new ID.
    plans.append(plan);
    emit planOPReq(plan->ID, plan->Name, 0);
    return true;
}

bool KTCruisePlans::renamePlan(KTCruisePlan *plan)
{
    if (plan == nullptr)
        return false;
    KTCruisePlanTable table;
    if (!table.updatePlanName(plan))
        return false;
    emit planOPReq(plan->ID, plan->Name, 1);
    return true;
}

void KTCruisePlans::deletePlan(qint64 planId)
{
    KTCruisePlanTable().deletePlan(planId);
    KTViewTable().deletePlanViews(planId);
    // Sent while the record is still in plans, so a directly connected slot can look it up by ID.
    emit planOPReq(planId, QString(), 2);
    // Going backwards keeps i valid after removeAt: removing index 1 of three shifts only index 2,
    // which was already visited.
    for (int i = plans.size() - 1; i >= 0; --i) {
        KTCruisePlan *plan = plans.at(i);
        if (plan->ID != planId)
            continue;
        plans.removeAt(i);
        // Whoever handled the signal may still hold the record in this turn of
        // the event loop.
        for (KTView *view : qAsConst(plan->views))
            view->deleteLater();
        plan->deleteLater();
    }
}
