/*
 * Moves AttendanceSceneRecord objects to and from rows of TAttendanceScene, using lambdas handed
 * to sendSql on the shared "base" wrapper. The lambdas reach the record through a raw pointer,
 * which holds because each call waits for its statement. upgradeSchema has to have created the
 * table before the other methods can work. No method returns an error: a caller can judge a read
 * or an insert only by the id in the record.
 */
#include "ai/attendance/ktattentdancescenetable.h"

#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace AttendanceSceneTableSql {

DataBaseWrap *base()
{
    return DataBaseWrap::instance(QStringLiteral("base"));
}

// An empty list is stored as NULL.
QVariant listValue(const QString &text)
{
    // The typed null binds as SQL NULL, and toString() turns it back into an empty string on
    // reading, so sceneForDevice needs no special case.
    return text.isEmpty() ? QVariant(QVariant::String) : QVariant(text);
}

} // namespace AttendanceSceneTableSql

ktAttentdanceSceneTable::ktAttentdanceSceneTable(QObject *parent)
    : QObject(parent)
{
}

ktAttentdanceSceneTable::~ktAttentdanceSceneTable() = default;

void ktAttentdanceSceneTable::upgradeSchema(QSqlQuery *query)
{
    if (query == nullptr)
        return;
    // IF NOT EXISTS makes repeated runs harmless, but a column added to this text would not reach
    // a table that already exists.
    if (!query->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TAttendanceScene (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "DeviceID INTEGER DEFAULT 0, ThemeName TEXT, GroupIDList TEXT, ChannelIDList TEXT)")))
        qWarning() << "sql errno:" << query->lastError().text();
}

// Fills a default record from the fetched row. An id still 0 means no row was read, since
// AUTOINCREMENT ids start at 1.
AttendanceSceneRecord *ktAttentdanceSceneTable::sceneForDevice(qint64 deviceId)
{
    auto *scene = new AttendanceSceneRecord;
    AttendanceSceneTableSql::base()->sendSql([scene, deviceId](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        QSqlQuery query(*db->database());
        query.prepare(QStringLiteral("SELECT ID, ThemeName, GroupIDList ,ChannelIDList FROM TAttendanceScene where "
                                     "DeviceID = :DeviceID"));
        query.addBindValue(deviceId);
        if (!db->exec(query))
            return;
        // Should a device have several rows, the last one fetched wins. The column numbers follow
        // the SELECT list.
        while (query.next()) {
            scene->id = query.value(0).toLongLong();
            scene->themeName = query.value(1).toString();
            scene->groupIdList = query.value(2).toString();
            scene->channelIdList = query.value(3).toString();
        }
    });
    return scene;
}

void ktAttentdanceSceneTable::insertScene(AttendanceSceneRecord *scene)
{
    if (scene == nullptr)
        return;
    AttendanceSceneTableSql::base()->sendSql([scene](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        QSqlQuery query(*db->database());
        query.prepare(QStringLiteral("INSERT INTO TAttendanceScene (DeviceID, ThemeName, GroupIDList ,ChannelIDList) "
                                     "VALUES(:DeviceID,:ThemeName,:GroupIDList,:ChannelIDList)"));
        // addBindValue fills the placeholders by position, not by name, so these calls must keep
        // the order of the VALUES list.
        query.addBindValue(scene->deviceId);
        query.addBindValue(scene->themeName);
        query.addBindValue(AttendanceSceneTableSql::listValue(scene->groupIdList));
        query.addBindValue(AttendanceSceneTableSql::listValue(scene->channelIdList));
        if (!query.exec()) {
            qWarning() << "sql errno:" << query.lastError().text();
            return;
        }
        // A failed insert has returned above, so the record then keeps the id it came with.
        scene->id = query.lastInsertId().toLongLong();
    });
}

void ktAttentdanceSceneTable::updateScene(AttendanceSceneRecord *scene)
{
    if (scene == nullptr)
        return;
    AttendanceSceneTableSql::base()->sendSql([scene](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        QSqlQuery query(*db->database());
        query.prepare(QStringLiteral("UPDATE TAttendanceScene SET DeviceID = :DeviceID, ThemeName = :ThemeName, "
                                     "GroupIDList = :GroupIDList, ChannelIDList = :ChannelIDList WHERE ID = :ID "));
        query.addBindValue(scene->deviceId);
        query.addBindValue(scene->themeName);
        query.addBindValue(AttendanceSceneTableSql::listValue(scene->groupIdList));
        query.addBindValue(AttendanceSceneTableSql::listValue(scene->channelIdList));
        // Bound last because its placeholder stands last, in the WHERE clause. An id that matches
        // no row changes nothing and logs nothing, as exec() still succeeds.
        query.addBindValue(scene->id);
        if (!query.exec())
            qWarning() << "sql errno:" << query.lastError().text();
    });
}
