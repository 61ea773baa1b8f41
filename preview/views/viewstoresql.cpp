#include "preview/views/viewstoresql.h"

#include "preview/views/ktcruiseplan.h"
#include "preview/views/ktview.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqltransactionguard.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

DataBaseWrap *viewStoreWorker()
{
    return DataBaseWrap::instance(QStringLiteral("base"));
}

bool viewStorePrepare(QSqlQuery &query, const QString &sql)
{
    if (query.prepare(sql))
        return true;
    qWarning() << "sql errno:" << query.lastError().text();
    return false;
}

bool viewStoreExec(QSqlQuery &query)
{
    if (query.exec())
        return true;
    qWarning() << "sql errno:" << query.lastError().text();
    return false;
}

bool viewStoreRun(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!viewStorePrepare(query, sql))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return viewStoreExec(query);
}

bool viewStoreInTransaction(ktDataBase *db, const std::function<bool()> &steps)
{
    SqlTransactionGuard guard(db);
    if (!guard.begun())
        return false;
    if (!steps()) {
        guard.rollback();
        return false;
    }
    return guard.commit();
}

void viewStoreReadCells(QSqlQuery &query, QMap<qint64, ViewCellChannel> &cells)
{
    while (query.next())
        cells.insert(query.value(1).toLongLong(),
                     ViewCellChannel{query.value(0).toULongLong(), query.value(2).toULongLong()});
}

ViewStorePlanRow ViewStorePlanRow::read(const QSqlQuery &query)
{
    return ViewStorePlanRow{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toBool()};
}

KTCruisePlan *ViewStorePlanRow::makePlan() const
{
    auto *plan = new KTCruisePlan;
    plan->ID = id;
    plan->Name = name;
    plan->bDefault = isDefault;
    return plan;
}

ViewStoreViewRow ViewStoreViewRow::read(const QSqlQuery &query)
{
    return ViewStoreViewRow{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toInt(),
                            query.value(3).toLongLong(), query.value(4).toInt()};
}

KTView *ViewStoreViewRow::makeView() const
{
    auto *view = new KTView;
    view->ID = id;
    view->Name = name;
    view->ScreenIndex = screenIndex;
    view->CruisePlanID = planId;
    view->Time = time;
    return view;
}
