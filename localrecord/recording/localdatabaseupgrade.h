#pragma once

#include <QString>

class ktDataBase;

// Brings a "Local" file made by an earlier version up to its template: the
// template's tables that the file lacks are made, and the columns its tables
// lack are added (rows are kept). Later versions only add tables and
// columns, so this is all an old file needs.
namespace LocalDatabaseUpgrade {

// Runs on the database thread with its context; false when the template
// could not be read (the file is then left as it is).
bool upgrade(ktDataBase *db, const QString &templatePath);
// Start-up: runs upgrade as one task of the "Local" worker and waits for it.
bool upgradeLocal(const QString &templatePath);

} // namespace LocalDatabaseUpgrade
