/*
 * Runs the SQL of the map table through the shared "base" database wrapper, handing it each
 * statement as a function. insert and update wait for their statement and return its outcome, so
 * their functions may refer to local variables. remove and the selects return at once and capture
 * by value. Both selects go through runSelect, which sends the records and the success flag to the
 * receiver as an event.
 */
#include "emap/ktemaptable.h"

#include "emap/emaplogging.h"
#include "emap/ktemap.h"
#include "emap/ktemapselectevent.h"
#include "storage/databasewrap.h"

#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>

namespace {

DataBaseWrap *emapBase()
{
    return DataBaseWrap::instance(QStringLiteral("base"));
}

// Fills the records of the rows of a select whose columns are ID, Name, Path,
// ZoomRate, CoordinateX, CoordinateY, Width, Height.
void readMaps(QSqlQuery &query, QList<KTEmap *> &out)
{
    while (query.next()) {
        auto *map = new KTEmap;
        // IDs are bound as signed 64-bit numbers; the casts here and in the bindings keep all
        // their bits.
        map->ID = quint64(query.value(0).toLongLong());
        map->Name = query.value(1).toString();
        map->Path = query.value(2).toString();
        map->ZoomRate = query.value(3).toDouble();
        map->CoordinateX = query.value(4).toDouble();
        map->CoordinateY = query.value(5).toDouble();
        map->Width = query.value(6).toDouble();
        map->Height = query.value(7).toDouble();
        out.append(map);
    }
}

// Runs a prepared select on the task's connection and posts its records.
void runSelect(ktDataBase *db, const QString &sql, const QVariantList &values, const QPointer<QObject> &receiver)
{
    QList<KTEmap *> maps;
    QSqlQuery query(db->db);
    bool ran = query.prepare(sql);
    if (ran) {
        // The values fill the ? marks from left to right, so their order in the list matters.
        for (const QVariant &value : values)
            query.addBindValue(value);
        ran = db->exec(query);
    } else {
        qCDebug(lcEmap) << "sql errno:" << query.lastError().text();
    }
    if (ran)
        readMaps(query, maps);
    // A failed statement is posted too, with an empty list and the flag false, so a living
    // receiver gets its completion either way.
    auto event = std::make_unique<KTEmapSelectEvent>(KTEmapSelectEvent::MapsSelected, ran, receiver.data());
    event->maps = maps;
    KTEmapSelectEvent::post(std::move(event), receiver);
}

} // namespace

KTEmapTable::KTEmapTable(QObject *parent)
    : QObject(parent)
{
}

KTEmapTable::~KTEmapTable() = default;

bool KTEmapTable::insert(KTEmap *map)
{
    if (map == nullptr)
        return false;
    // Copied first, so that the function on the database thread works on these strings and does
    // not touch the map.
    const QString name = map->Name;
    const QString path = map->Path;
    bool ok = false;
    qulonglong id = 0;
    emapBase()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("INSERT INTO TEmap(Name, Path)VALUES(:Name, :Path)"));
        query.bindValue(QStringLiteral(":Name"), name);
        query.bindValue(QStringLiteral(":Path"), path);
        ok = query.exec();
        if (ok)
            id = quint64(query.lastInsertId().toLongLong());
        else
            qCDebug(lcEmap) << "sql errno:" << query.lastError().text();
    });
    // Written here, on the calling thread, after the blocking call has ended.
    if (ok)
        map->ID = id;
    return ok;
}

void KTEmapTable::remove(qulonglong id)
{
    // The function can run after remove has returned, so it holds its own copy of the ID. A
    // failure is logged but does not reach the caller.
    emapBase()->postSql([id](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("DELETE FROM TEmap WHERE ID = :ID"));
        query.bindValue(QStringLiteral(":ID"), qint64(id));
        if (!query.exec())
            qCDebug(lcEmap) << "sql errno:" << query.lastError().text();
    });
}

void KTEmapTable::selectAll(QObject *receiver)
{
    // Becomes null if the receiver is destroyed before the read is done; post then drops the
    // event.
    const QPointer<QObject> target(receiver);
    emapBase()->postSql([target](ktDataBase *db) {
        runSelect(db,
                  QStringLiteral("SELECT ID, Name, Path, ZoomRate,CoordinateX, CoordinateY ,Width, Height FROM TEmap"),
                  {}, target);
    });
}

void KTEmapTable::selectUnlinked(qulonglong mapId, QObject *receiver)
{
    const QPointer<QObject> target(receiver);
    emapBase()->postSql([target, mapId](ktDataBase *db) {
        // Both values are the same map: the first picks the hot regions that start on it, the
        // second leaves out the map itself. With maps 3, 4, 5 and 6 and a region from 3 to 5, a
        // call for 3 reads 4 and 6.
        runSelect(db,
                  QStringLiteral("select ID, Name, Path, ZoomRate,CoordinateX, CoordinateY ,Width, Height  from  TEmap a "
                                 "WHERE a.ID not in (SELECT b.LinkMapID FROM TEmapObject b WHERE b.EmapID = ? and "
                                 "b.type = 1) and a.ID <> ?"),
                  {qint64(mapId), qint64(mapId)}, target);
    });
}

bool KTEmapTable::update(KTEmap *map)
{
    if (map == nullptr)
        return false;
    const KTEmap row(*map);
    bool ok = false;
    emapBase()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("UPDATE TEmap SET Name = :Name,Path = :Path, ZoomRate = :ZoomRate, "
                                     "CoordinateX = :CoordinateX, CoordinateY = :CoordinateY,Width = :Width,"
                                     "Height = :Height WHERE ID = :ID"));
        query.bindValue(QStringLiteral(":Name"), row.Name);
        query.bindValue(QStringLiteral(":Path"), row.Path);
        query.bindValue(QStringLiteral(":ZoomRate"), row.ZoomRate);
        query.bindValue(QStringLiteral(":CoordinateX"), row.CoordinateX);
        query.bindValue(QStringLiteral(":CoordinateY"), row.CoordinateY);
        query.bindValue(QStringLiteral(":Width"), row.Width);
        query.bindValue(QStringLiteral(":Height"), row.Height);
        query.bindValue(QStringLiteral(":ID"), qint64(row.ID));
        // True means that the statement ran; an UPDATE whose ID matches no row succeeds as well.
        ok = query.exec();
        if (!ok)
            qCDebug(lcEmap) << "sql errno:" << query.lastError().text();
    });
    return ok;
}
