/*
 * Carries a user's settings over when the settings file is replaced. The merge reads the backup's
 * installation keys first, lets the backup's language in if the new file offers it, fills in
 * missing keys, and then forces the installation keys over the result. The backup is deleted only
 * after the merged file has been synced without error.
 */
#include "storage/settingsmerge.h"

#include <QDebug>
#include <QFile>
#include <QSettings>

namespace SettingsMergeDetail {

const char *const kLanguageCurrent = "function-customize/LanguageCurrent";
const char *const kLanguageMask = "function-customize/LanguageMask";

// Changes the settings object only; the callers sync and check the status.
void applyInstallationKeys(QSettings &settings, const QVariantMap &keys)
{
    for (const QString &name : installationKeyNames()) {
        if (keys.contains(name))
            settings.setValue(name, keys.value(name));
        else
            settings.remove(name);
    }
}

} // namespace SettingsMergeDetail

QStringList installationKeyNames()
{
    return {QStringLiteral("database/key"), QStringLiteral("gen/credentialKey")};
}

QVariantMap readInstallationKeys(const QString &iniPath)
{
    QVariantMap keys;
    // A missing file gives an empty map, and applying that map removes both keys from the target.
    if (!QFile::exists(iniPath))
        return keys;
    const QSettings settings(iniPath, QSettings::IniFormat);
    for (const QString &name : installationKeyNames()) {
        if (settings.contains(name))
            keys.insert(name, settings.value(name));
    }
    return keys;
}

bool writeInstallationKeys(const QString &iniPath, const QVariantMap &keys)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    SettingsMergeDetail::applyInstallationKeys(settings, keys);
    // The status is read after sync(), because write errors show up once the values go to disk.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        qWarning() << "settings file not written:" << iniPath;
        return false;
    }
    return true;
}

bool mergeSettingsFromBackup(const QString &newIniPath, const QString &backupIniPath, bool removeBackup)
{
    if (!QFile::exists(backupIniPath))
        return true;
    const QVariantMap installationKeys = readInstallationKeys(backupIniPath);
    {
        QSettings target(newIniPath, QSettings::IniFormat);
        const QSettings backup(backupIniPath, QSettings::IniFormat);
        // Listed before anything is set, so the copy loop compares against the new file as it was
        // created.
        const QStringList targetKeys = target.allKeys();
        const QStringList backupKeys = backup.allKeys();

        // The languages this deployment offers are those of the new file,
        // before anything of the backup (its own mask included) is copied in.
        const QString languageKey = QLatin1String(SettingsMergeDetail::kLanguageCurrent);
        if (backup.contains(languageKey)) {
            const uint mask = target.value(QLatin1String(SettingsMergeDetail::kLanguageMask), 1u).toUInt();
            const uint language = backup.value(languageKey, 1u).toUInt();
            // With mask 5, language 4 is taken here (4 & 5 = 4), while language 2 is not (2 & 5 =
            // 0).
            if (language & mask)
                target.setValue(languageKey, language);
        }
        for (const QString &key : backupKeys) {
            if (!targetKeys.contains(key))
                target.setValue(key, backup.value(key));
        }
        // Must follow the copy loop, which leaves keys already present in the new file alone; here
        // the backup's values replace them.
        SettingsMergeDetail::applyInstallationKeys(target, installationKeys);
        target.sync();
        if (target.status() != QSettings::NoError) {
            qWarning() << "merged settings not written, backup kept:" << newIniPath;
            return false;
        }
    }
    // Both settings objects are closed by now. A backup that cannot be deleted is logged, but the
    // merge still counts as done.
    if (removeBackup && !QFile::remove(backupIniPath))
        qWarning() << "backup settings file not removed:" << backupIniPath;
    return true;
}
