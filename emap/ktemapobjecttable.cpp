/*
 * Turns map objects into rows of TEmapObject and back, with all SQL run in tasks handed to the
 * "base" database. Writes and the per-map read go through sendSql and wait for their result, while
 * deletions and the read of channel objects go through postSql and return at once. Rows become
 * records in readObjects, which relies on the column order of selectColumns. Which id column a row
 * fills, ChannelID or LinkMapID, follows from its Type, and the other select and delete statements
 * build on that.
 */
#include "emap/ktemapobjecttable.h"

#include "emap/emaplogging.h"
#include "emap/ktemapobject.h"
#include "emap/ktemapselectevent.h"
#include "storage/databasewrap.h"

#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {

DataBaseWrap *emapObjectBase()
{
    return DataBaseWrap::instance(QStringLiteral("base"));
}

// Columns of the object selects, in the order readObjects takes them.
const char selectColumns[] =
    "ID, CoordinateX, CoordinateY, Type, EmapID, ChannelID, LinkMapID, Name ,ColorName ,picType, Reserve4";

// Takes the columns by position, so a change to selectColumns must be repeated in the numbers
// here. The records are created without a parent and belong to whoever receives the list.
void readObjects(QSqlQuery &query, QList<KTEmapObject *> &out)
{
    while (query.next()) {
        auto *object = new KTEmapObject;
        // SQLite integers are signed, so 64-bit ids pass through qint64 both ways. An id with all
        // bits set is stored as -1 and comes back here with all bits set.
        object->ID = quint64(query.value(0).toLongLong());
        object->CoordinateX = query.value(1).toDouble();
        object->CoordinateY = query.value(2).toDouble();
        object->Type = quint8(query.value(3).toUInt());
        object->EmapID = quint64(query.value(4).toLongLong());
        // Only the id of the object's own kind is read; the other is 0.
        object->ChannelID = object->Type == KTEmapObject::ChannelObject ? quint64(query.value(5).toLongLong()) : 0;
        object->LinkMapID = object->Type == KTEmapObject::HotRegion ? quint64(query.value(6).toLongLong()) : 0;
        object->Name = query.value(7).toString();
        object->ColorName = query.value(8).toString();
        // The insert for hot regions leaves picType NULL, which toUInt turns into 0.
        object->picType = quint8(query.value(9).toUInt());
        object->Reserve4 = query.value(10).toString();
        out.append(object);
    }
}

// Prepares the insert or update of the object's Type and binds its values;
// false for a Type without statement.
bool prepareWrite(QSqlQuery &query, const KTEmapObject &object, bool insert)
{
    QString sql;
    if (object.Type == KTEmapObject::ChannelObject) {
        // LinkMapID is left out of the column list and so stays NULL in the new row, just as
        // ChannelID does in the hot region insert below.
        sql = insert ? QStringLiteral("INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID, ChannelID,Name,"
                                      "ColorName,picType,Reserve4) VALUES(:CoordinateX, :CoordinateY, :Type, :EmapID, "
                                      ":ChannelID, :Name,:ColorName,:picType,:Reserve4)")
                     : QStringLiteral("UPDATE TEmapObject SET CoordinateX = :CoordinateX,CoordinateY = :CoordinateY, "
                                      "Type = :Type, EmapID = :EmapID, ChannelID = :ChannelID,  Name = :Name , "
                                      "ColorName = :ColorName, picType = :picType, Reserve4 = :Reserve4 WHERE ID = :ID");
    } else if (object.Type == KTEmapObject::HotRegion) {
        sql = insert ? QStringLiteral("INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID,  LinkMapID,Name,"
                                      "ColorName,Reserve4) VALUES(:CoordinateX, :CoordinateY, :Type, :EmapID, "
                                      ":LinkMapID,:Name,:ColorName,:Reserve4)")
                     : QStringLiteral("UPDATE TEmapObject SET CoordinateX = :CoordinateX,CoordinateY = :CoordinateY, "
                                      "Type = :Type, EmapID = :EmapID,  LinkMapID = :LinkMapID , Name = :Name , "
                                      "ColorName = :ColorName , Reserve4 = :Reserve4 WHERE ID = :ID");
    } else {
        return false;
    }
    if (!query.prepare(sql))
        return false;
    const bool channel = object.Type == KTEmapObject::ChannelObject;
    query.bindValue(QStringLiteral(":CoordinateX"), object.CoordinateX);
    query.bindValue(QStringLiteral(":CoordinateY"), object.CoordinateY);
    query.bindValue(QStringLiteral(":Type"), int(object.Type));
    query.bindValue(QStringLiteral(":EmapID"), qint64(object.EmapID));
    // Binds only the placeholders that the chosen statement contains: a channel object has
    // :ChannelID and :picType, a hot region :LinkMapID.
    if (channel) {
        query.bindValue(QStringLiteral(":ChannelID"), qint64(object.ChannelID));
        query.bindValue(QStringLiteral(":picType"), int(object.picType));
    } else {
        query.bindValue(QStringLiteral(":LinkMapID"), qint64(object.LinkMapID));
    }
    query.bindValue(QStringLiteral(":Name"), object.Name);
    query.bindValue(QStringLiteral(":ColorName"), object.ColorName);
    query.bindValue(QStringLiteral(":Reserve4"), object.Reserve4);
    // The insert has no :ID placeholder, because the database assigns the row id itself.
    if (!insert)
        query.bindValue(QStringLiteral(":ID"), qint64(object.ID));
    return true;
}

// Runs the insert (or update) of row on the database thread and waits; the
// new row id of an insert goes to id.
bool writeObject(const KTEmapObject &row, bool insert, qulonglong *id)
{
    bool ok = false;
    // Capturing by reference holds only because sendSql waits for the task; in a queued task ok,
    // row and id could be gone by the time it runs.
    emapObjectBase()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        // If the statement cannot be prepared, exec is skipped and ok stays false, so id is left
        // untouched.
        ok = prepareWrite(query, row, insert) && query.exec();
        if (!ok) {
            qCDebug(lcEmap) << "sql errno:" << query.lastError().text();
            return;
        }
        // The new id has to be read in the same task from the query that did the insert, before
        // another insert on the connection can replace it.
        if (insert && id != nullptr)
            *id = quint64(query.lastInsertId().toLongLong());
    });
    return ok;
}

// Queues statements that each take the one id.
void postDelete(const QStringList &statements, qulonglong id)
{
    // The statements and the id are captured by value, since this function returns before the task
    // runs. For the same reason a failure is only logged and does not reach the caller. A failed
    // statement does not stop the ones after it, and no transaction is opened here to tie them
    // together.
    emapObjectBase()->postSql([statements, id](ktDataBase *db) {
        QSqlQuery query(db->db);
        for (const QString &sql : statements) {
            query.prepare(sql);
            query.addBindValue(qint64(id));
            if (!query.exec())
                qCDebug(lcEmap) << "sql errno:" << query.lastError().text();
        }
    });
}

} // namespace

KTEmapObjectTable::KTEmapObjectTable(QObject *parent)
    : QObject(parent)
{
}

KTEmapObjectTable::~KTEmapObjectTable() = default;

bool KTEmapObjectTable::insert(KTEmapObject *object)
{
    if (object == nullptr)
        return false;
    qulonglong id = 0;
    // The database thread works on a copy, so it does not touch the caller's QObject. The
    // temporary lives until writeObject has returned, which is long enough because that call
    // blocks.
    if (!writeObject(KTEmapObject(*object), true, &id))
        return false;
    object->ID = id;
    return true;
}

bool KTEmapObjectTable::update(KTEmapObject *object)
{
    // Runs the update by object->ID. An ID that matches no row still counts as success, because
    // the statement itself runs without error and the number of changed rows is not checked.
    return object != nullptr && writeObject(KTEmapObject(*object), false, nullptr);
}

void KTEmapObjectTable::remove(qulonglong id)
{
    postDelete({QStringLiteral("DELETE FROM TEmapObject WHERE ID = :ID")}, id);
}

void KTEmapObjectTable::removeMapObjects(qulonglong mapId)
{
    // Two statements are needed as links come from other maps: deleting map 7 removes the objects
    // lying on it (EmapID 7) and also the hot regions elsewhere whose LinkMapID is 7, which would
    // otherwise lead nowhere.
    postDelete({QStringLiteral("DELETE FROM TEmapObject WHERE EmapID = ?"),
                QStringLiteral("DELETE FROM TEmapObject WHERE Type = 1 AND LinkMapID = ?")},
               mapId);
}

void KTEmapObjectTable::removeChannelObjects(qulonglong channelId)
{
    // The Type literals in these statements must stay equal to the values of
    // KTEmapObject::ObjectType, 0 for ChannelObject and 1 for HotRegion.
    postDelete({QStringLiteral("DELETE FROM TEmapObject WHERE Type = 0 AND ChannelID = ?")}, channelId);
}

void KTEmapObjectTable::loadChannelObjects(QObject *receiver)
{
    // The task may run after the receiver was deleted; the QPointer is then null instead of
    // dangling.
    const QPointer<QObject> target(receiver);
    emapObjectBase()->postSql([target](ktDataBase *db) {
        QList<KTEmapObject *> objects;
        const bool ran =
            db->exec(QStringLiteral("Select %1 FROM TEmapObject where ChannelID  NOTNULL").arg(QLatin1String(selectColumns)));
        // The text form of exec leaves its result in the query that db owns, so the rows are read
        // from there before the task ends.
        if (ran)
            readObjects(*db->query(), objects);
        // The event is posted even when the select failed. ran tells a failed read, with an empty
        // list, from a table without channel objects.
        auto event = std::make_unique<KTEmapSelectEvent>(KTEmapSelectEvent::ObjectsSelected, ran, target.data());
        event->objects = objects;
        KTEmapSelectEvent::post(std::move(event), target);
    });
}

void KTEmapObjectTable::selectByMap(qulonglong mapId, QList<KTEmapObject *> *list)
{
    if (list == nullptr)
        return;
    QList<KTEmapObject *> objects;
    // The records are made on the database thread; they belong to the caller's.
    QThread *caller = QThread::currentThread();
    emapObjectBase()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("SELECT %1 FROM TEmapObject where EmapID = ?").arg(QLatin1String(selectColumns)));
        query.addBindValue(qint64(mapId));
        if (db->exec(query))
            readObjects(query, objects);
        // moveToThread must be called from the thread an object currently lives in, so the records
        // are pushed to the caller from inside the task. It also requires that they have no
        // parent, which readObjects ensures.
        for (KTEmapObject *object : qAsConst(objects))
            object->moveToThread(caller);
    });
    // Entries already in list stay in front. After a failed select objects is empty and list is
    // unchanged.
    list->append(objects);
}

void KTEmapObjectTable::upgradeSchema(QSqlQuery *query)
{
    if (!query)
        return;
    // Databases made before the maps existed lack both tables.
    const QStringList create{
        QStringLiteral("CREATE TABLE IF NOT EXISTS TEmap (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, "
                       "Path TEXT, ZoomRate REAL, CoordinateX REAL, CoordinateY REAL, Width REAL, Height REAL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS TEmapObject (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "CoordinateX REAL, CoordinateY REAL, Type INTEGER, EmapID INTEGER, ChannelID INTEGER, "
                       "LinkMapID INTEGER, Name TEXT, ColorName TEXT, picType INTEGER, Reserve4 TEXT)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TEmapObject_EmapID ON TEmapObject(EmapID)")};
    for (const QString &statement : create) {
        if (!query->exec(statement))
            qWarning() << "sql errno:" << query->lastError().text();
    }
    // This select is a probe: it succeeds if the picType column exists, as it does in a table just
    // created above, and nothing more is done. It has to follow the create statements, or a
    // missing table would look like a missing column.
    if (query->exec(QStringLiteral("SELECT picType FROM TEmapObject")))
        return;
    // A column added this way holds NULL in the existing rows, so they are set to 0 explicitly,
    // the default picture kind of a new object.
    if (query->exec(QStringLiteral("ALTER TABLE TEmapObject ADD picType INTEGER")))
        query->exec(QStringLiteral("UPDATE TEmapObject SET picType = 0"));
}
