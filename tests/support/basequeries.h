#pragma once

// Test databases: a copy of a template started on its worker, and statements
// run on the "base" worker, waiting for the answer.

#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktusertable.h"

#include <QFile>
#include <QSqlQuery>
#include <QVariantList>

namespace BaseQueries {

// Copies the template of database name ("base", "Alarm", "Local") built beside
// the program to path and starts its worker there; "base" is keyed on that first
// open, as start-up does. False when the copy or the open fails.
inline bool startFromTemplate(const QString &name, const QString &path)
{
    QFile::remove(path);
    if (!QFile::copy(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/") + name
                         + QStringLiteral(".db"),
                     path))
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    DataBaseWrap *wrap = DataBaseWrap::instance(name);
    if (name == QLatin1String("base"))
        wrap->setCreateKey(true);
    return wrap->start(path);
}

inline DataBaseWrap *base()
{
    return DataBaseWrap::instance(QStringLiteral("base"));
}

// Brings the account table of the base template up to the client's schema,
// as start-up does before the first login.
inline void repairUserTable()
{
    base()->sendSql([](ktDataBase *db) {
        QSqlQuery query(db->db);
        KTUserTable::repairUserTable(&query);
    });
}

// One value per row of a statement.
inline QVariantList column(const QString &sql)
{
    QVariantList values;
    base()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (!query.exec(sql))
            return;
        while (query.next())
            values << query.value(0);
    });
    return values;
}

// The first value of a statement on the worker of database ("base",
// "Alarm", "Local") as a number; -1 when the statement fails.
inline int count(const QString &database, const QString &sql)
{
    int n = -1;
    DataBaseWrap::instance(database)->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (query.exec(sql) && query.next())
            n = query.value(0).toInt();
    });
    return n;
}

inline bool run(const QString &sql)
{
    bool ok = false;
    base()->sendSql([&](ktDataBase *db) { ok = db->exec(sql); });
    return ok;
}

} // namespace BaseQueries
