/*
 * Compares the open database with a template attached to the same connection and runs the
 * statements that fill in missing tables and columns. The order is attach, read the table list
 * into memory, begin, alter, commit, detach. A change that fails is logged and the loop goes on
 * with the next one. upgradeLocal runs all of this on the "Local" worker.
 */
#include "localrecord/recording/localdatabaseupgrade.h"

#include "localrecord/recording/recordindexlogging.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace localdatabaseupgradedetail {

struct Column
{
    QString name;
    QString type;
};

QString quoted(const QString &name)
{
    QString inner = name;
    // An embedded quote is doubled, as SQL asks of quoted names: a"b becomes "a""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QList<Column> columns(QSqlQuery &query, const QString &schema, const QString &table)
{
    QList<Column> result;
    if (!query.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, quoted(table))))
        return result;
    while (query.next())
        result.append(Column{query.value(1).toString(), query.value(2).toString()});
    return result;
}

bool warnUnless(bool ok, const QSqlQuery &query)
{
    if (!ok)
        qCWarning(lcRecordIndex) << "Local upgrade:" << query.lastError().text();
    return ok;
}

} // namespace localdatabaseupgradedetail

bool LocalDatabaseUpgrade::upgrade(ktDataBase *db, const QString &templatePath)
{
    using namespace localdatabaseupgradedetail;
    if (db == nullptr || !db->isOpen() || !QFileInfo(templatePath).isFile())
        return false;
    QSqlQuery query(*db->database());
    query.prepare(QStringLiteral("ATTACH DATABASE ? AS template"));
    query.addBindValue(templatePath);
    if (!warnUnless(query.exec(), query))
        return false;

    struct Table
    {
        QString name;
        QString sql;
    };
    QList<Table> tables;
    // The list is read to its end before the loop, because the next exec on the same query drops
    // this result. SQLite's own tables are left out, since a statement may not create them.
    if (warnUnless(query.exec(QStringLiteral("SELECT name, sql FROM template.sqlite_master WHERE type = 'table' AND "
                                             "name NOT LIKE 'sqlite%' ORDER BY name")),
                   query)) {
        while (query.next())
            tables.append(Table{query.value(0).toString(), query.value(1).toString()});
    }
    const bool began = warnUnless(query.exec(QStringLiteral("BEGIN IMMEDIATE")), query);
    for (const Table &table : qAsConst(tables)) {
        const QList<Column> have = columns(query, QStringLiteral("main"), table.name);
        if (have.isEmpty()) {
            // The template's own statement, run on the file.
            warnUnless(query.exec(table.sql), query);
            continue;
        }
        QStringList known;
        // SQLite compares column names without case, so "ID" and "Id" must count as one; adding
        // the second would fail as a duplicate.
        for (const Column &column : have)
            known.append(column.name.toLower());
        for (const Column &column : columns(query, QStringLiteral("template"), table.name)) {
            if (known.contains(column.name.toLower()))
                continue;
            // Only the name and the declared type are carried over, so existing rows read NULL in
            // the new column.
            warnUnless(query.exec(QStringLiteral("ALTER TABLE main.%1 ADD COLUMN %2 %3")
                                      .arg(quoted(table.name), quoted(column.name), column.type)),
                       query);
        }
    }
    // Without a successful BEGIN each statement has already committed by itself and there is
    // nothing to commit.
    if (began)
        warnUnless(query.exec(QStringLiteral("COMMIT")), query);
    // This follows the COMMIT because SQLite can refuse to detach a database that an open
    // transaction has read.
    warnUnless(query.exec(QStringLiteral("DETACH DATABASE template")), query);
    return !tables.isEmpty();
}

bool LocalDatabaseUpgrade::upgradeLocal(const QString &templatePath)
{
    bool ok = false;
    // The captures by reference hold because sendSql returns only after the task has run.
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) { ok = upgrade(db, templatePath); });
    return ok;
}
