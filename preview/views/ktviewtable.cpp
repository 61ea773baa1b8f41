#include "preview/views/ktviewtable.h"

#include "preview/views/ktview.h"
#include "preview/views/viewstoresql.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Writes the cells of one view, one bound insert per cell; the caller owns the
// transaction.
bool writeCells(ktDataBase *db, qint64 viewId, const QMap<qint64, ViewCellChannel> &cells)
{
    QSqlQuery query(db->db);
    if (!viewStorePrepare(query, QStringLiteral("INSERT INTO TViewChannel (ChID,VideoIndex,ViewChStream,ViewID) "
                                                "VALUES(?,?,?,?)")))
        return false;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        query.bindValue(0, static_cast<qint64>(it.value().channelId));
        query.bindValue(1, it.key());
        query.bindValue(2, static_cast<qint64>(it.value().streamType));
        query.bindValue(3, viewId);
        if (!viewStoreExec(query))
            return false;
    }
    return true;
}

bool runOn(ktDataBase *db, const QString &sql, const QVariant &value)
{
    QSqlQuery query(db->db);
    return viewStoreRun(query, sql, {value});
}

} // namespace

KTViewTable::KTViewTable(QObject *parent) : QObject(parent) {}

void KTViewTable::selectViews(QList<KTView *> &views, qint64 planId)
{
    QList<ViewStoreViewRow> rows;
    viewStoreWorker()->sendSql([&rows, planId](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.setForwardOnly(true);
        if (!viewStoreRun(query,
                          QStringLiteral("SELECT ID, Name, ScreenIndex, CruisePlanID, Time FROM TView "
                                         "WHERE CruisePlanID = ? ORDER BY ID"),
                          {planId}))
            return;
        while (query.next())
            rows.append(ViewStoreViewRow::read(query));
    });
    for (const ViewStoreViewRow &row : qAsConst(rows))
        views.append(row.makeView());
}

void KTViewTable::selectViewChannels(QMap<qint64, ViewCellChannel> &cells, qint64 viewId)
{
    cells.clear();
    QMap<qint64, ViewCellChannel> read;
    viewStoreWorker()->sendSql([&read, viewId](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.setForwardOnly(true);
        if (!viewStoreRun(query,
                          QStringLiteral("SELECT ChID, VideoIndex, ViewChStream FROM TViewChannel "
                                         "WHERE ViewID = ? ORDER BY ID"),
                          {viewId}))
            return;
        viewStoreReadCells(query, read);
    });
    cells = read;
}

bool KTViewTable::insertView(KTView *view)
{
    if (view == nullptr)
        return false;
    const QString name = view->Name;
    const int screenIndex = view->ScreenIndex;
    const int time = view->Time;
    const qint64 planId = view->CruisePlanID;
    qint64 newId = 0;
    viewStoreWorker()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (!viewStorePrepare(query, QStringLiteral("INSERT INTO TView(Name,ScreenIndex, Time, CruisePlanID) "
                                                    "VALUES(:Name,:ScreenIndex,:Time,:CruisePlanID)")))
            return;
        query.bindValue(0, name);
        query.bindValue(1, screenIndex);
        query.bindValue(2, time);
        query.bindValue(3, planId);
        if (viewStoreExec(query))
            newId = query.lastInsertId().toLongLong();
    });
    if (newId <= 0)
        return false;
    view->ID = newId;
    return true;
}

bool KTViewTable::updateView(KTView *view)
{
    if (view == nullptr)
        return false;
    const QString name = view->Name;
    const int screenIndex = view->ScreenIndex;
    const int time = view->Time;
    const qint64 planId = view->CruisePlanID;
    const qint64 id = view->ID;
    bool ok = false;
    viewStoreWorker()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (!viewStorePrepare(query, QStringLiteral("UPDATE TView SET Name = :Name, ScreenIndex = :ScreenIndex, "
                                                    "Time = :Time, CruisePlanID = :CruisePlanID WHERE ID = :ID")))
            return;
        query.bindValue(0, name);
        query.bindValue(1, screenIndex);
        query.bindValue(2, time);
        query.bindValue(3, planId);
        query.bindValue(4, id);
        ok = viewStoreExec(query);
    });
    return ok;
}

bool KTViewTable::insertViewChannels(KTView *view)
{
    if (view == nullptr)
        return false;
    if (view->cells.isEmpty())
        return true;
    const QMap<qint64, ViewCellChannel> cells = view->cells;
    const qint64 viewId = view->ID;
    bool ok = false;
    viewStoreWorker()->sendSql([&](ktDataBase *db) {
        ok = viewStoreInTransaction(db, [&] { return writeCells(db, viewId, cells); });
    });
    return ok;
}

bool KTViewTable::replaceViewChannels(KTView *view)
{
    if (view == nullptr)
        return false;
    const QMap<qint64, ViewCellChannel> cells = view->cells;
    const qint64 viewId = view->ID;
    bool ok = false;
    // Delete and inserts commit together, so a failed insert leaves the old
    // cells in place rather than an emptied view.
    viewStoreWorker()->sendSql([&](ktDataBase *db) {
        ok = viewStoreInTransaction(db, [&] {
            return runOn(db, QStringLiteral("DELETE FROM TViewChannel WHERE ViewID = :ViewID"), viewId)
                && writeCells(db, viewId, cells);
        });
    });
    return ok;
}

bool KTViewTable::deleteView(qint64 viewId)
{
    viewStoreWorker()->postSql([viewId](ktDataBase *db) {
        viewStoreInTransaction(db, [&] {
            return runOn(db, QStringLiteral("DELETE FROM TViewChannel WHERE ViewID = :ViewID"), viewId)
                && runOn(db, QStringLiteral("DELETE FROM TView WHERE ID = :ID"), viewId);
        });
    });
    return true;
}

void KTViewTable::deletePlanViews(qint64 planId)
{
    viewStoreWorker()->postSql([planId](ktDataBase *db) {
        viewStoreInTransaction(db, [&] {
            return runOn(db,
                         QStringLiteral("DELETE FROM TViewChannel WHERE ViewID IN "
                                        "(SELECT ID FROM TView WHERE CruisePlanID = :CruisePlanID)"),
                         planId)
                && runOn(db, QStringLiteral("DELETE FROM TView WHERE CruisePlanID = :CruisePlanID"), planId);
        });
    });
}

void KTViewTable::upgradeSchema(QSqlQuery *query)
{
    if (query == nullptr)
        return;
    const QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS TView (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, "
                       "ScreenIndex INTEGER DEFAULT 0, CruisePlanID INTEGER DEFAULT -1, Time INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS TViewChannel (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "ChID INTEGER DEFAULT 0, VideoIndex INTEGER DEFAULT 0, ViewChStream INTEGER DEFAULT 0, "
                       "ViewID INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TViewChannel_ViewID ON TViewChannel(ViewID)"),
        // Cells that earlier versions left behind when their view was deleted.
        QStringLiteral("DELETE FROM TViewChannel WHERE ViewID NOT IN (SELECT ID FROM TView)"),
    };
    for (const QString &sql : statements) {
        if (!query->exec(sql))
            qWarning() << "sql errno:" << query->lastError().text();
    }
}
