#pragma once

#include "core/model_servicelocator.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"

#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The "Alarm" database of the log tests: started on a fresh copy of the
// shipped template, with a current account; stop() undoes what they set.
namespace AlarmLogDb {

inline DataBaseWrap *alarm()
{
    return DataBaseWrap::instance(QStringLiteral("Alarm"));
}

// Copies the template into dir under a name of its own (so no test sees
// another's rows), names the copy in path and starts the database on it.
inline void start(const QTemporaryDir &dir, int batchInterval, QString &path)
{
    static int n = 0;
    path = dir.filePath(QStringLiteral("Alarm%1.db").arg(++n));
    QVERIFY(QFile::copy(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/Alarm.db"), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    alarm()->setBatchInterval(batchInterval);
    QVERIFY(alarm()->start(path));
    deviceLoginMode = 0;
}

// Makes an account of this id, type and name the current user.
inline void setCurrent(qint64 id, int type, const QString &name)
{
    auto *user = new KTUser;
    user->ID = id;
    user->Type = quint8(type);
    user->Name = name;
    Model_ServiceLocator::setCurrentUser(user);
}

inline void stop()
{
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    Model_ServiceLocator::setCurrentUser(nullptr);
    deviceLoginMode = 0;
    getUserSettings()->remove(LocalConfig::instance()->logKeepingTime.key);
}

// The first column of every row the query gives, or "failed: <sql>".
inline QStringList column(const QString &sql)
{
    QStringList values;
    alarm()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (!query.exec(sql)) {
            values << QStringLiteral("failed: ") + sql;
            return;
        }
        while (query.next())
            values << query.value(0).toString();
    });
    return values;
}

inline bool run(const QString &sql, const QVariantList &values)
{
    bool ok = false;
    alarm()->sendSql([&](ktDataBase *db) { ok = db->exec(SqlStatement{sql, values}); });
    return ok;
}

} // namespace AlarmLogDb
