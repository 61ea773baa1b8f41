/*
 * Moves the preview tree between items in memory and two SQL tables by handing lambdas to the
 * database's worker. Reads fill plain rows or a map there, and items are made or changed only back
 * on the caller's thread; writes copy the item's fields first, so the worker does not touch the
 * item. insertGroup has to run before insertChannels for a new view, since the cells are stored
 * under the ID it puts into the item. Jobs that are waited for may capture locals by reference,
 * while the queued delete must capture by value.
 */
#include "preview/views/kttreeviewtable.h"

#include "core/languagetable.h"
#include "preview/views/kttreeitem.h"
#include "preview/views/viewstoresql.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

namespace {

// The name of the top-level group the list hangs new groups under.
constexpr int topGroupTextId = 1873;

// Checked first in each worker job: with no open base the job ends at once and the caller's preset
// result stands.
bool usable(ktDataBase *db)
{
    return db != nullptr && db->isOpen();
}

// One TTreeGroup row as read on the worker; the item is made from it on the
// caller's thread, so it lives there.
struct GroupRow
{
    qint64 id = 0;
    QString name;
    qint64 parentId = 0;
    QString path;
    int screenIndex = 0;
    int type = 0;

    // The new item has no parent and no cells yet; selectChannels fills the cells in a separate
    // call.
    ktTreeItem *makeItem() const
    {
        auto *item = new ktTreeItem;
        item->ID = id;
        item->Name = name;
        item->ParentID = parentId;
        item->Path = path;
        item->ScreenIndex = screenIndex;
        item->type = type;
        return item;
    }
};

// Writes one bound row per cell in ascending cell order; the caller owns the
// transaction, so a refused cell leaves none of them.
bool writeGroupCells(ktDataBase *db, qint64 groupId, const QMap<qint64, ViewCellChannel> &cells)
{
    // One prepared statement serves all cells: the loop only binds new values and executes again.
    // QMap iterates by key, so cells 5, 0 and 2 are written as 0, 2, 5.
    QSqlQuery query(db->db);
    if (!viewStorePrepare(query, QStringLiteral("INSERT INTO TTreeChannel (GroupID,ChID,VideoIndex,ChStream) "
                                                "VALUES(:GroupID,:ChID,:VideoIndex,:ChStream)")))
        return false;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        // Positions follow the placeholders of the statement: 0 GroupID, 1 ChID, 2 VideoIndex, 3
        // ChStream. Reordering the columns means renumbering these calls.
        query.bindValue(0, groupId);
        query.bindValue(1, QVariant::fromValue<qulonglong>(it.value().channelId));
        // The map key is the cell's place in the layout, not a running count, so gaps between
        // occupied cells survive storing and reading.
        query.bindValue(2, it.key());
        query.bindValue(3, QVariant::fromValue<qulonglong>(it.value().streamType));
        if (!viewStoreExec(query))
            return false;
    }
    return true;
}

// A delete that matches no row is no SQL error, so a view without cells does not stop the
// transaction.
bool deleteCellsOf(ktDataBase *db, qint64 groupId)
{
    QSqlQuery query(db->db);
    return viewStoreRun(query, QStringLiteral("DELETE FROM TTreeChannel WHERE GroupID = :GroupID"), {groupId});
}

} // namespace

KTTreeViewTable::KTTreeViewTable(QObject *parent)
    : QObject(parent)
{
}

KTTreeViewTable::~KTTreeViewTable() = default;

QList<ktTreeItem *> KTTreeViewTable::selectGroups()
{
    // The worker appends to this local by reference, which holds only because sendSql returns
    // after the lambda has run.
    QVector<GroupRow> rows;
    viewStoreWorker()->sendSql([&rows](ktDataBase *db) {
        if (!usable(db))
            return;
        QSqlQuery query(db->db);
        // The rows are read once from first to last, so the driver need not keep them for stepping
        // back.
        query.setForwardOnly(true);
        if (!viewStoreRun(query, QStringLiteral("SELECT ID,Name,ParentID,Path,ScreenIndex,type FROM TTreeGroup"), {}))
            return;
        while (query.next()) {
            // GroupRow is filled by position, so the select has to list its columns in the order
            // of the struct's members.
            rows.append(GroupRow{query.value(0).toLongLong(), query.value(1).toString(),
                                 query.value(2).toLongLong(), query.value(3).toString(), query.value(4).toInt(),
                                 query.value(5).toInt()});
        }
    });
    QList<ktTreeItem *> items;
    items.reserve(rows.size());
    for (const GroupRow &row : qAsConst(rows))
        items.append(row.makeItem());
    return items;
}

void KTTreeViewTable::selectChannels(QMap<qint64, ViewCellChannel> &cells, qint64 groupId)
{
    cells.clear();
    // The worker fills this local map and the caller's map is assigned afterwards on the caller's
    // thread; when the read fails, cells stays empty.
    QMap<qint64, ViewCellChannel> read;
    viewStoreWorker()->sendSql([&read, groupId](ktDataBase *db) {
        if (!usable(db))
            return;
        QSqlQuery query(db->db);
        query.setForwardOnly(true);
        if (!viewStoreRun(query,
                          QStringLiteral("SELECT ChID, VideoIndex, ChStream FROM TTreeChannel "
                                         "WHERE GroupID = :GroupID ORDER BY ID"),
                          {groupId}))
            return;
        viewStoreReadCells(query, read);
    });
    cells = read;
}

bool KTTreeViewTable::insertGroup(ktTreeItem *item)
{
    if (item == nullptr)
        return false;
    const QString name = item->Name;
    const qint64 parentId = item->ParentID;
    const int screenIndex = item->ScreenIndex;
    const int type = item->type;
    qint64 newId = 0;
    viewStoreWorker()->sendSql([&](ktDataBase *db) {
        if (!usable(db))
            return;
        QSqlQuery query(db->db);
        if (!viewStorePrepare(query, QStringLiteral("INSERT INTO TTreeGroup(Name,ParentID,ScreenIndex,type) "
                                                    "VALUES(:Name,:ParentID,:ScreenIndex,:type)")))
            return;
        query.bindValue(0, name);
        query.bindValue(1, parentId);
        query.bindValue(2, screenIndex);
        query.bindValue(3, type);
        if (viewStoreExec(query))
            newId = query.lastInsertId().toLongLong();
    });
    // newId stays 0 unless the insert ran, so a failed insert does not overwrite the ID the item
    // came with.
    if (newId > 0)
        item->ID = newId;
    return item->ID > 0;
}

bool KTTreeViewTable::insertChannels(ktTreeItem *item)
{
    if (item == nullptr)
        return false;
    if (item->cells.isEmpty())
        return true;
    // The copy shares its data with the item's map until one of them changes, so it costs little
    // and still gives the job a fixed set of cells.
    const QMap<qint64, ViewCellChannel> cells = item->cells;
    const qint64 groupId = item->ID;
    bool ok = false;
    viewStoreWorker()->sendSql([&](ktDataBase *db) {
        if (usable(db))
            ok = viewStoreInTransaction(db, [&] { return writeGroupCells(db, groupId, cells); });
    });
    return ok;
}

bool KTTreeViewTable::updateGroup(ktTreeItem *item)
{
    if (item == nullptr)
        return false;
    const QString name = item->Name;
    const qint64 parentId = item->ParentID;
    const QString path = item->Path;
    const int screenIndex = item->ScreenIndex;
    const int type = item->type;
    const qint64 id = item->ID;
    bool ok = true;
    viewStoreWorker()->sendSql([&](ktDataBase *db) {
        if (!usable(db))
            return;
        QSqlQuery query(db->db);
        // The values stand in the order of the placeholders, with id last for the WHERE clause.
        ok = viewStoreRun(query,
                          QStringLiteral("UPDATE TTreeGroup SET Name = :Name,ParentID = :ParentID ,Path = :Path,"
                                         "ScreenIndex = :ScreenIndex,type = :type WHERE ID = :ID"),
                          {name, parentId, path, screenIndex, type, id});
    });
    return ok;
}

bool KTTreeViewTable::replaceChannels(ktTreeItem *item)
{
    if (item == nullptr)
        return false;
    // With no cells only the delete has an effect and the view ends up without rows, whereas
    // insertChannels leaves stored rows alone.
    const QMap<qint64, ViewCellChannel> cells = item->cells;
    const qint64 groupId = item->ID;
    bool ok = false;
    // Delete and inserts commit together, so failed inserts leave the old
    // cells in place rather than an emptied view.
    viewStoreWorker()->sendSql([&](ktDataBase *db) {
        // The delete has to come first: it matches by GroupID alone and would take the new rows
        // with the old ones. When it fails, the inserts are not tried.
        if (usable(db))
            ok = viewStoreInTransaction(db, [&] { return deleteCellsOf(db, groupId) && writeGroupCells(db, groupId, cells); });
    });
    return ok;
}

bool KTTreeViewTable::deleteGroup(qint64 id)
{
    return deleteGroups({id});
}

// Works only on the rows named: a group's descendants are not looked up, so ids has to contain
// each of them. The result says nothing about the deletion itself, which runs later on the worker.
bool KTTreeViewTable::deleteGroups(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return true;
    // ids is captured by value because this method has usually returned before the job runs.
    viewStoreWorker()->postSql([ids](ktDataBase *db) {
        if (!usable(db))
            return;
        viewStoreInTransaction(db, [&] {
            QSqlQuery group(db->db);
            if (!viewStorePrepare(group, QStringLiteral("DELETE FROM TTreeGroup WHERE ID = :ID")))
                return false;
            // The first refused delete ends the job with false, so that the transaction does not
            // commit a half-removed subtree.
            for (const qint64 id : ids) {
                if (!deleteCellsOf(db, id))
                    return false;
                group.bindValue(0, id);
                if (!viewStoreExec(group))
                    return false;
            }
            return true;
        });
    });
    return true;
}

void KTTreeViewTable::upgradeSchema(QSqlQuery *query)
{
    if (query == nullptr)
        return;
    // The order matters: the index and the cleanup name tables that the first two statements
    // create.
    const QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS TTreeGroup (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, "
                       "ParentID INTEGER DEFAULT 0, Path TEXT, ScreenIndex INTEGER DEFAULT 0, "
                       "type INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS TTreeChannel (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "GroupID INTEGER DEFAULT 0, ChID INTEGER DEFAULT 0, VideoIndex INTEGER DEFAULT 0, "
                       "ChStream INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TTreeChannel_GroupID ON TTreeChannel(GroupID)"),
        // Cells that earlier versions left behind when their view was deleted.
        QStringLiteral("DELETE FROM TTreeChannel WHERE GroupID NOT IN (SELECT ID FROM TTreeGroup)"),
    };
    for (const QString &sql : statements) {
        // A refused statement is logged and the next one still runs.
        if (!query->exec(sql))
            qWarning() << "sql errno:" << query->lastError().text();
    }

    // The list hangs new groups under a top-level group, so there must be one.
    if (!query->exec(QStringLiteral("SELECT COUNT(*) FROM TTreeGroup WHERE ParentID = 0 AND type = 1"))) {
        qWarning() << "sql errno:" << query->lastError().text();
        return;
    }
    const bool hasTop = query->next() && query->value(0).toLongLong() > 0;
    // Closes the finished select before the same query object runs the next statement.
    query->finish();
    if (hasTop)
        return;
    // ID 1 is where the list puts a group made with nothing under the mouse;
    // take it when it is free.
    const bool idOneFree = query->exec(QStringLiteral("SELECT COUNT(*) FROM TTreeGroup WHERE ID = 1"))
        && query->next() && query->value(0).toLongLong() == 0;
    query->finish();
    // A failed count also leaves idOneFree false, so the database then chooses the ID. If a view
    // already holds ID 1, the new group gets the next automatic ID instead of colliding with it.
    const QString sql = idOneFree
        ? QStringLiteral("INSERT INTO TTreeGroup (ID,Name,ParentID,ScreenIndex,type) VALUES(1,:Name,0,0,1)")
        : QStringLiteral("INSERT INTO TTreeGroup (Name,ParentID,ScreenIndex,type) VALUES(:Name,0,0,1)");
    if (!query->prepare(sql)) {
        qWarning() << "sql errno:" << query->lastError().text();
        return;
    }
    // The text is copied into the row once; later starts find the top-level group and return
    // before this point.
    query->bindValue(0, LanguageTable::text(topGroupTextId));
    if (!query->exec())
        qWarning() << "sql errno:" << query->lastError().text();
}
