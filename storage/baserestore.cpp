#include "storage/baserestore.h"

#include <QDebug>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>

namespace BaseRestoreDetail {

const char *const kBackupConnection = "sqlite_connection_back";
const char *const kNewConnection = "sqlite_connection";

QString quotedName(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

struct Column
{
    QString name;
    QString declaredType;
};

bool readColumns(QSqlQuery &query, const QString &table, QVector<Column> *columns)
{
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table)))) {
        qWarning() << "restore: columns of" << table << "not readable:" << query.lastError().text();
        return false;
    }
    while (query.next())
        columns->append({query.value(1).toString(), query.value(2).toString()});
    return true;
}

// The type affinity SQLite gives a declared type. A column added for the
// backup's values gets the affinity they were stored under, never the
// declared text of a file from outside.
QString affinityOf(const QString &declaredType)
{
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("INT")))
        return QStringLiteral("INTEGER");
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB"))
        || type.contains(QLatin1String("TEXT")))
        return QStringLiteral("TEXT");
    if (type.isEmpty() || type.contains(QLatin1String("BLOB")))
        return QStringLiteral("BLOB");
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA"))
        || type.contains(QLatin1String("DOUB")))
        return QStringLiteral("REAL");
    return QStringLiteral("NUMERIC");
}

bool copiedTable(const QString &table)
{
    if (table == QLatin1String("sqlite_sequence") || table == QLatin1String("sqlite_stat1"))
        return false;
    return !table.contains(QLatin1String("old"), Qt::CaseInsensitive);
}

bool openBackup(QSqlDatabase &backup, const QString &key)
{
    // Read only: a backup is never changed, whatever happens to the restore.
    backup.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!key.isEmpty()) {
        backup.setPassword(key);
        if (backup.open())
            return true;
    }
    // An installation that never encrypted its database left a plain file.
    backup.setPassword(QString());
    return backup.open();
}

bool copyAllTables(QSqlDatabase &backup, QSqlDatabase &target)
{
    const QStringList targetTables = target.tables(QSql::Tables);
    QSqlQuery from(backup);
    QSqlQuery to(target);
    if (!target.transaction()) {
        qWarning() << "restore: no transaction on the new database:" << target.lastError().text();
        return false;
    }
    const QStringList backupTables = backup.tables(QSql::Tables);
    for (const QString &table : backupTables) {
        if (!copiedTable(table) || !targetTables.contains(table))
            continue;
        if (!copyTableRows(from, to, table)) {
            to.finish();
            target.rollback();
            return false;
        }
    }
    from.finish();
    to.finish();
    if (!target.commit()) {
        qWarning() << "restore: commit failed:" << target.lastError().text();
        target.rollback();
        return false;
    }
    return true;
}

} // namespace BaseRestoreDetail

bool copyTableRows(QSqlQuery &backup, QSqlQuery &target, const QString &table)
{
    QVector<BaseRestoreDetail::Column> backupColumns;
    QVector<BaseRestoreDetail::Column> targetColumns;
    if (!BaseRestoreDetail::readColumns(backup, table, &backupColumns)
        || !BaseRestoreDetail::readColumns(target, table, &targetColumns))
        return false;
    if (backupColumns.isEmpty() || targetColumns.isEmpty()) {
        qWarning() << "restore: table" << table << "has no columns on one side";
        return false;
    }

    // Column names compare without case, as SQLite compares them.
    QStringList known;
    for (const BaseRestoreDetail::Column &column : qAsConst(targetColumns))
        known << column.name.toLower();
    QStringList names;
    QStringList placeholders;
    for (const BaseRestoreDetail::Column &column : qAsConst(backupColumns)) {
        if (!known.contains(column.name.toLower())) {
            const QString add = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                    .arg(BaseRestoreDetail::quotedName(table),
                                         BaseRestoreDetail::quotedName(column.name),
                                         BaseRestoreDetail::affinityOf(column.declaredType));
            if (!target.exec(add)) {
                qWarning() << "restore: column" << column.name << "not added to" << table << ":"
                           << target.lastError().text();
                return false;
            }
            known << column.name.toLower();
        }
        names << BaseRestoreDetail::quotedName(column.name);
        placeholders << QStringLiteral("?");
    }

    const QString select = QStringLiteral("SELECT %1 FROM %2")
                               .arg(names.join(QLatin1String(", ")), BaseRestoreDetail::quotedName(table));
    if (!backup.exec(select)) {
        qWarning() << "restore: rows of" << table << "not readable:" << backup.lastError().text();
        return false;
    }
    // A row of the backup takes the place of a template row with the same key.
    const QString insert = QStringLiteral("INSERT OR REPLACE INTO %1(%2) VALUES(%3)")
                               .arg(BaseRestoreDetail::quotedName(table), names.join(QLatin1String(", ")),
                                    placeholders.join(QLatin1String(", ")));
    if (!target.prepare(insert)) {
        qWarning() << "restore: insert into" << table << "not prepared:" << target.lastError().text();
        return false;
    }
    const int count = backupColumns.size();
    while (backup.next()) {
        for (int i = 0; i < count; ++i)
            target.bindValue(i, backup.value(i));
        if (!target.exec()) {
            qWarning() << "restore: row of" << table << "not written:" << target.lastError().text();
            return false;
        }
    }
    if (backup.lastError().isValid()) {
        qWarning() << "restore: reading" << table << "stopped:" << backup.lastError().text();
        return false;
    }
    return true;
}

bool restoreBaseDbFromBackup(const QString &newDbPath, const QString &backupDbPath, const QString &backupKey)
{
    if (!QFile::exists(backupDbPath))
        return true;
    const QString backupName = QLatin1String(BaseRestoreDetail::kBackupConnection);
    const QString targetName = QLatin1String(BaseRestoreDetail::kNewConnection);
    bool restored = true;
    {
        QSqlDatabase backup = QSqlDatabase::addDatabase(QStringLiteral("SQLITECIPHER"), backupName);
        backup.setDatabaseName(backupDbPath);
        QSqlDatabase target = QSqlDatabase::addDatabase(QStringLiteral("SQLITECIPHER"), targetName);
        target.setDatabaseName(newDbPath);
        if (!BaseRestoreDetail::openBackup(backup, backupKey)) {
            // Kept as it is: another key or a later version may still read it.
            qWarning() << "restore: backup database not readable, kept:" << backupDbPath
                       << backup.lastError().text();
        } else if (!target.open()) {
            qWarning() << "restore: new database not opened:" << newDbPath << target.lastError().text();
        } else {
            restored = BaseRestoreDetail::copyAllTables(backup, target);
            if (!restored)
                qWarning() << "restore: backup not copied, kept:" << backupDbPath;
        }
        backup.close();
        target.close();
    }
    QSqlDatabase::removeDatabase(backupName);
    QSqlDatabase::removeDatabase(targetName);
    return restored;
}
