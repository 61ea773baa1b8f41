#pragma once

#include <QString>

class QSqlQuery;

// Takes over the rows a previous installation left in its backup copy of
// "base.db". Runs at start-up on a freshly copied template, before the "base"
// worker opens it. Both files are opened through the "SQLITECIPHER" driver,
// which must be registered.
//
// The backup is opened with backupKey (the merged settings' "database/key"),
// else as a plain file. Every table of the backup that the new database also
// has is copied, except "sqlite_sequence", "sqlite_stat1" and tables whose name
// contains "old" in any case; a backup row replaces the template row with the
// same key. Everything is copied in one transaction: on failure the new
// database is left as it was. The backup file is never removed or changed.
//
// True when every table was copied, when there is no backup and when the
// backup cannot be opened (the new database stays the template; the reason is
// logged). False when a table could not be copied.
bool restoreBaseDbFromBackup(const QString &newDbPath, const QString &backupDbPath, const QString &backupKey);

// Copies every row of one table from the backup connection to the new one,
// values bound as read (NULL, integers, reals, text and BLOBs unchanged). A
// backup column that the new table lacks is added to it with the backup's
// declared type, so that columns the schema upgrade added to the earlier
// installation keep their values. False when the table cannot be read or a
// row cannot be written.
bool copyTableRows(QSqlQuery &backup, QSqlQuery &target, const QString &table);
