#include "switch/ktswitchalarmeventtable.h"

#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqltransactionguard.h"
#include "switch/switchlogging.h"

#include <QDebug>
#include <QSqlQuery>
#include <QVector>

namespace SwitchAlarmEventSql {

const char createStatement[] =
    "CREATE TABLE TSwitchAlarmEvent(ID             INTEGER  PRIMARY KEY   AUTOINCREMENT,"
    "DeviceID       INT     NOT NULL,Port           INT,  Time           TEXT, Source         TEXT, "
    "PortInfo       TEXT, EventContent   TEXT );";

const char insertStatement[] =
    "INSERT INTO TSwitchAlarmEvent(DeviceID,Port,Time,Source,PortInfo,EventContent) "
    "VALUES(:DeviceID,:Port,:Time,:Source,:PortInfo,:EventContent)";

DataBaseWrap *alarmDataBase()
{
    return DataBaseWrap::instance(QStringLiteral("Alarm"));
}

// Creates the table when the database has none. False when the check failed.
bool ensureTable(ktDataBase *db)
{
    if (!db->exec(QStringLiteral(
            "SELECT count(*) from sqlite_master where type='table' and name='TSwitchAlarmEvent'")))
        return false;
    bool missing = false;
    QSqlQuery *query = db->query();
    while (query->next()) {
        const int count = query->value(0).toInt();
        qCDebug(lcSwitch) << "TSwitchAlarmEvent tables:" << count;
        if (count == 0)
            missing = true;
    }
    if (missing)
        ktSwitchAlarmEventTable::createTable(db);
    return true;
}

// Inserts the events of one device, each failure logged; false when any row failed.
bool insertRows(ktDataBase *db, qulonglong deviceId, const QList<SwitchEventRecord> &events)
{
    if (events.isEmpty())
        return true;
    bool all = true;
    QSqlQuery insert(*db->database());
    insert.prepare(QString::fromLatin1(insertStatement));
    for (const SwitchEventRecord &event : events) {
        insert.bindValue(QStringLiteral(":DeviceID"), static_cast<qint64>(deviceId));
        insert.bindValue(QStringLiteral(":Port"), event.port);
        insert.bindValue(QStringLiteral(":Time"), event.time);
        insert.bindValue(QStringLiteral(":Source"), event.source);
        insert.bindValue(QStringLiteral(":PortInfo"), event.portInfo);
        insert.bindValue(QStringLiteral(":EventContent"), event.content);
        qCDebug(lcSwitch) << "switch event stored, port" << event.port;
        if (!db->exec(insert))
            all = false;
    }
    return all;
}

// Runs the change in one transaction on a database that has the table; the
// change returns false to abandon everything it did.
void inTransaction(ktDataBase *db, const std::function<bool(ktDataBase *)> &change)
{
    if (db == nullptr || !db->isOpen() || !ensureTable(db))
        return;
    SqlTransactionGuard transaction(db);
    if (!transaction.begun()) {
        // Without a transaction a kill could keep half of the change.
        qWarning() << "switch events left unchanged: no transaction";
        return;
    }
    if (!change(db))
        transaction.rollback();
    else
        transaction.commit();
}

// Runs the change on the database's worker and waits for it: once the call
// returns the change is committed, so a client killed right after keeps it.
void write(const std::function<bool(ktDataBase *)> &change)
{
    alarmDataBase()->sendSql([&change](ktDataBase *db) { inTransaction(db, change); });
}

struct StoredEvent
{
    qulonglong deviceId = 0;
    SwitchEventRecord event;
};

} // namespace SwitchAlarmEventSql

ktSwitchAlarmEventTable::ktSwitchAlarmEventTable(QObject *parent)
    : QObject(parent)
{
}

void ktSwitchAlarmEventTable::addAlarmEvent(const EventMap &events)
{
    // Ids are read here, on the caller's thread, where the sessions live.
    QVector<QPair<qulonglong, QList<SwitchEventRecord>>> rows;
    for (auto it = events.cbegin(); it != events.cend(); ++it) {
        if (it.key() != nullptr)
            rows.append({it.key()->ID, it.value()});
    }
    SwitchAlarmEventSql::write([&rows](ktDataBase *db) {
        // A save that cannot write every event keeps the stored ones instead.
        if (!db->exec(QStringLiteral("Delete FROM TSwitchAlarmEvent")))
            return false;
        for (const auto &row : rows) {
            if (!SwitchAlarmEventSql::insertRows(db, row.first, row.second))
                return false;
        }
        return true;
    });
}

ktSwitchAlarmEventTable::EventMap ktSwitchAlarmEventTable::readAlarmEvents()
{
    QVector<SwitchAlarmEventSql::StoredEvent> stored;
    SwitchAlarmEventSql::alarmDataBase()->sendSql([&stored](ktDataBase *db) {
        if (db == nullptr || !db->isOpen() || !SwitchAlarmEventSql::ensureTable(db))
            return;
        if (!db->exec(QStringLiteral("SELECT DeviceID,Port,Time,Source,PortInfo,EventContent  FROM TSwitchAlarmEvent")))
            return;
        QSqlQuery *query = db->query();
        while (query->next()) {
            SwitchAlarmEventSql::StoredEvent row;
            row.deviceId = query->value(0).toULongLong();
            row.event.port = query->value(1).toInt();
            row.event.time = query->value(2).toString();
            row.event.source = query->value(3).toString();
            row.event.portInfo = query->value(4).toString();
            row.event.content = query->value(5).toString();
            stored.append(row);
        }
    });
    // The device lookup stays on the caller's thread, which owns the device list.
    EventMap events;
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    if (devices == nullptr)
        return events;
    for (const SwitchAlarmEventSql::StoredEvent &row : qAsConst(stored)) {
        if (DeviceIteminfo *device = devices->findDeviceById(row.deviceId))
            events[device].append(row.event);
    }
    return events;
}

void ktSwitchAlarmEventTable::insertEvents(qulonglong deviceId, const QList<SwitchEventRecord> &events)
{
    if (events.isEmpty())
        return;
    SwitchAlarmEventSql::write([&deviceId, &events](ktDataBase *db) {
        // Events are independent of one another: one that fails costs only itself.
        SwitchAlarmEventSql::insertRows(db, deviceId, events);
        return true;
    });
}

void ktSwitchAlarmEventTable::replaceDeviceEvents(qulonglong deviceId, const QList<SwitchEventRecord> &events)
{
    SwitchAlarmEventSql::write([&deviceId, &events](ktDataBase *db) {
        QSqlQuery remove(*db->database());
        remove.prepare(QStringLiteral("DELETE FROM TSwitchAlarmEvent WHERE DeviceID = ?"));
        remove.addBindValue(static_cast<qint64>(deviceId));
        return db->exec(remove) && SwitchAlarmEventSql::insertRows(db, deviceId, events);
    });
}

void ktSwitchAlarmEventTable::removeDeviceEvents(qulonglong deviceId)
{
    replaceDeviceEvents(deviceId, QList<SwitchEventRecord>());
}

void ktSwitchAlarmEventTable::createTable(ktDataBase *db)
{
    if (db == nullptr)
        return;
    if (db->exec(QString::fromLatin1(SwitchAlarmEventSql::createStatement)))
        qCDebug(lcSwitch) << " Create Table Success";
    else
        qWarning() << " Create Table Fail";
}
