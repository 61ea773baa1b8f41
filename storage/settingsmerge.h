#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// Settings that belong to the installation's data rather than to the
// deployment: "database/key" encrypts "base.db", "gen/credentialKey" scrambles
// the stored device passwords. Whenever the user settings file is replaced by
// "default.ini" or merged with a backup, they keep the values the data was
// written with; a key missing from the earlier file means the built-in
// default was in use, so it is removed from the new file as well.
QStringList installationKeyNames();

// The installation keys that the settings file holds, by key.
QVariantMap readInstallationKeys(const QString &iniPath);

// Writes exactly these installation keys into the settings file (removing
// those the map lacks) and writes the file. False when it was not written.
bool writeInstallationKeys(const QString &iniPath, const QVariantMap &keys);

// Completes a settings file just created from "default.ini" with a backup copy
// of the user's earlier file: keys only in the backup are copied, keys in both
// keep the new value, except the installation keys, which keep the backup's;
// the backup's "function-customize/LanguageCurrent" is taken when it shares a
// bit with the new "function-customize/LanguageMask" (default 1). With
// removeBackup the backup file is deleted, but only once the merged file has
// been written. True when there is no backup or the merged file was written.
bool mergeSettingsFromBackup(const QString &newIniPath, const QString &backupIniPath, bool removeBackup);
