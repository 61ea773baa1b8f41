#pragma once

// The switch event tests' "Alarm" database and device list: a fresh copy of
// the shipped template, the locator's objects made as start-up makes them,
// and the committed rows read through a connection of the test's own.

#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "switch/kteventhandlingmodel.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"

#include <memory>

namespace SwitchEventStore {

inline DataBaseWrap *alarm()
{
    return DataBaseWrap::instance(QStringLiteral("Alarm"));
}

// "Alarm" on a template copy in dir and the locator's start-up objects.
inline void start(const QTemporaryDir &dir, std::unique_ptr<Model_ServiceLocator> &locator, QString &path)
{
    deviceLoginMode = 0;
    path = dir.filePath(QStringLiteral("Alarm.db"));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), path));
    locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(locator.get());
    Model_ServiceLocator::createObjects(locator.get());
    QVERIFY(Model_ServiceLocator::getEquipmentModel() != nullptr);
    QVERIFY(Model_ServiceLocator::getEventHandlingModel() != nullptr);
}

inline void stop(std::unique_ptr<Model_ServiceLocator> &locator)
{
    locator.reset();
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
}

// A configured switch of the device list, which owns it.
inline DeviceIteminfo *addSwitch(qulonglong id, const QString &name)
{
    auto *device = new DeviceIteminfo(false, nullptr);
    device->ID = id;
    device->Name = name;
    Model_ServiceLocator::getEquipmentModel()->addDevice(device, false);
    return device;
}

// Runs a statement on the worker's connection; false when it fails.
inline bool run(const QString &sql, const QVariantList &values = QVariantList())
{
    bool ok = false;
    alarm()->sendSql([&](ktDataBase *db) { ok = db->exec(SqlStatement{sql, values}); });
    return ok;
}

inline bool storeRow(qulonglong deviceId, int port, const QString &time, const QString &content)
{
    run(QStringLiteral("CREATE TABLE IF NOT EXISTS TSwitchAlarmEvent(ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "DeviceID INT NOT NULL, Port INT, Time TEXT, Source TEXT, PortInfo TEXT, EventContent TEXT)"));
    return run(QStringLiteral("INSERT INTO TSwitchAlarmEvent(DeviceID, Port, Time, Source, PortInfo, EventContent) "
                              "VALUES(?, ?, ?, ?, ?, ?)"),
               {qint64(deviceId), port, time, QStringLiteral("Switch Device:stored"),
                QStringLiteral("Port:Eth%1").arg(port), content});
}

// "device|port|time|source|port text|content" of every committed row, in
// row order, read by a connection of the test's own: what a client killed
// now would find at its next start. "no table" when there is none.
inline QStringList committedRows(const QString &path)
{
    QStringList rows;
    const QString name = QStringLiteral("switch-event-probe");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return {QStringLiteral("open failed: ") + db.lastError().text()};
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT DeviceID, Port, Time, Source, PortInfo, EventContent "
                                       "FROM TSwitchAlarmEvent ORDER BY ID"))) {
            rows << QStringLiteral("no table");
        }
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < 6; ++i)
                fields << query.value(i).toString();
            rows << fields.join(QLatin1Char('|'));
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// "port|time|port text|content" of each event.
inline QStringList describe(const QList<SwitchEventRecord> &events)
{
    QStringList texts;
    for (const SwitchEventRecord &event : events)
        texts << QStringLiteral("%1|%2|%3|%4").arg(event.port).arg(event.time, event.portInfo, event.content);
    return texts;
}

} // namespace SwitchEventStore
