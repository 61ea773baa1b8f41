#pragma once

// Statements run on the "base" worker from a test, waiting for the answer.

#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QSqlQuery>
#include <QVariantList>

namespace BaseQueries {

inline DataBaseWrap *base()
{
    return DataBaseWrap::instance(QStringLiteral("base"));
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

inline bool run(const QString &sql)
{
    bool ok = false;
    base()->sendSql([&](ktDataBase *db) { ok = db->exec(sql); });
    return ok;
}

} // namespace BaseQueries
