/*
 * Works out the start-up choices and prepares the files behind them. The scale, language and
 * decoder functions compute their results from their arguments alone, while the others read or
 * write settings, databases and shared objects. A LanguageChoice from chooseLanguage goes into
 * languageFile, which tries the name built by brandVariantFile before the plain one.
 * prepareBaseDatabase relies on ensureDatabaseFile leaving an existing file untouched.
 */
#include "app/startupsteps.h"

#include "app/applogging.h"

#include <QByteArray>
#include <QStringList>

#include "storage/localconfig.h"

namespace StartupSteps {

bool parseScaleArgument(const QString &argument, double *x, QString *text)
{
    const QStringList parts = argument.split(QLatin1Char(':'));
    if (parts.size() < 2)
        return false;
    // Text that is not a number reads as 0, which the range test at the end refuses. For "a:1.5:b"
    // only the second part, "1.5", counts.
    const double value = static_cast<double>(parts.at(1).toFloat());
    if (x)
        *x = value;
    // Both outputs are optional, and they are filled before the range is tested, so they can hold
    // a refused factor when the result is false.
    if (text)
        *text = parts.at(1);
    return value > 1.1 || (value >= 0.1 && value <= 0.8);
}

LanguageChoice chooseLanguage(quint32 languageBit)
{
    struct Row { quint32 bit; const char *code; const char *file; const char *qt; };
    // The code and the file name are separate columns because they can differ, as with "ESN" and
    // "SPA.xml". An empty file name marks a language that is known but has no plain file of its
    // own.
    static const Row rows[] = {
        {1, "ENU", "/Language/ENU.xml", ""},
        {2, "CHS", "/Language/CHS.xml", "qt_zh_CN.qm"},
        {4, "RUS", "/Language/RUS.xml", "qt_ru.qm"},
        {8, "DEU", "/Language/DEU.xml", "qt_de.qm"},
        {16, "UKA", "/Language/UKA.xml", "qt_ru.qm"},
        {32, "ITA", "/Language/ITA.xml", "qt_lt.qm"},
        {64, "ELL", "/Language/ELL.xml", "qt_lt.qm"},
        {128, "PLK", "/Language/PLK.xml", "qt_pl.qm"},
        {256, "FRA", "/Language/FRA.xml", "qt_fr.qm"},
        {512, "ESN", "/Language/SPA.xml", "qt_sp.qm"},
        {2048, "KOR", "/Language/KOR.xml", "qt_ko.qm"},
        {4096, "TUR", "/Language/TUR.xml", ""},
        {8192, "PTB", "/Language/PTB.xml", ""},
        {16384, "PTG", "/Language/PTG.xml", ""},
        {32768, "HOL", "/Language/HOL.xml", ""},
        {65536, "CHT", "", ""},
        {131072, "JPN", "", ""},
        {262144, "BRG", "/Language/BRG.xml", ""},
        {524288, "HUN", "/Language/HUN.xml", ""},
        {1048576, "ARA", "", ""},
    };
    // The whole value must equal one bit. A combination such as 3, or a bit without a row such as
    // 1024, ends at the English fallback.
    for (const Row &row : rows) {
        if (row.bit == languageBit)
            return {QString::fromLatin1(row.code), QString::fromLatin1(row.file), QString::fromLatin1(row.qt)};
    }
    return {QStringLiteral("ENU"), QStringLiteral("/Language/ENU.xml"), QString()};
}

// Only builds a name and does not look whether the file exists; languageFile does that. The name
// comes from the code, not from choice.file, so "ESN" gives "/Language/ESN_" plus the brand, and a
// language with an empty file entry can still have a variant.
QString brandVariantFile(const LanguageChoice &choice, const QString &brandCode)
{
    if (brandCode.isEmpty())
        return choice.file;
    // Arabic variants use the prefix "ARAB" instead of the three-letter code.
    if (choice.code == QLatin1String("ARA"))
        return QStringLiteral("/Language/ARAB_") + brandCode + QStringLiteral(".xml");
    return QStringLiteral("/Language/") + choice.code + QLatin1Char('_') + brandCode + QStringLiteral(".xml");
}

QByteArray hardwareDecodeOptions(int gpuNumber)
{
    // The cast turns a negative number into a very large one, so a single comparison refuses both
    // -1 and 65, while 0 and 64 pass.
    if (static_cast<unsigned>(gpuNumber) > 64u)
        return QByteArray();
    return QByteArray("{\"max hardware decode num\":") + QByteArray::number(gpuNumber) + '}';
}

} // namespace StartupSteps

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "storage/baserestore.h"
#include "storage/databasewrap.h"
#include "storage/settingsmerge.h"

#include <cstdio>

namespace StartupSteps {

// Failed is returned only when a missing file could not be created. Once a user file exists,
// trouble with the update ends in Kept, which a caller cannot tell from a file that needed no
// update.
SettingsReconcile reconcileUserSettings(const QString &defaultIniPath, const QString &defaultVersion,
                                        const QString &userIniPath, const QString &backupFolder)
{
    const QFileInfo userFile(userIniPath);
    if (!userFile.exists()) {
        // QFile::copy does not create folders, so the path has to exist first.
        if (!QDir().mkpath(userFile.absolutePath()))
            return SettingsReconcile::Failed;
        if (!QFile::copy(defaultIniPath, userIniPath))
            return SettingsReconcile::Failed;
        // A copy of a read-only deployment file must still be writable.
        QFile::setPermissions(userIniPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        const QString backup = QDir(backupFolder).filePath(userFile.fileName());
        // The merge writes into the new file and so comes after the permissions are set. Without
        // the test for an empty folder name, the backup path would point into the working
        // directory.
        if (!backupFolder.isEmpty() && QFile::exists(backup))
            mergeSettingsFromBackup(userIniPath, backup, true);
        return SettingsReconcile::Created;
    }
    // A file without a version entry counts as "v1.0.0". The QSettings object is a temporary and
    // is gone before the file is replaced below.
    const QString userVersion = QSettings(userIniPath, QSettings::IniFormat)
                                    .value(QStringLiteral("function-customize/version"), QStringLiteral("v1.0.0"))
                                    .toString();
    if (userVersion == defaultVersion || !compareVersionText(defaultVersion, userVersion))
        return SettingsReconcile::Kept;
    qCDebug(lcApp) << "main" << 223 << QFileInfo(defaultIniPath).absolutePath();
    // The replacement is prepared beside the file and put in its place only
    // when complete: "base.db" and the stored device passwords need the keys
    // they were written with.
    const QVariantMap keys = readInstallationKeys(userIniPath);
    const QString replacement = userIniPath + QStringLiteral(".new");
    // QFile::copy refuses to overwrite, so a leftover from an interrupted run would block each
    // later update.
    QFile::remove(replacement);
    // The order matters: the copy may inherit read-only permissions, and the keys can be written
    // only after these are lifted. The keys were read from the old file, which the rename below
    // overwrites. Other values come from the default file.
    const bool prepared =
        QFile::copy(defaultIniPath, replacement)
        && QFile::setPermissions(replacement, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
        && writeInstallationKeys(replacement, keys);
    // rename(2) puts the new file in place in one step, so there is always one.
    if (!prepared
        || std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(userIniPath).constData()) != 0) {
        // The old file has not been touched at this point, so dropping the prepared copy is the
        // only clean-up.
        qWarning() << "settings file not replaced, kept:" << userIniPath;
        QFile::remove(replacement);
        return SettingsReconcile::Kept;
    }
    return SettingsReconcile::Replaced;
}

} // namespace StartupSteps

namespace StartupSteps {

// The returned version has the form that reconcileUserSettings takes as defaultVersion.
QString applyDeploymentDefaults(const QString &defaultIniPath)
{
    QSettings defaults(defaultIniPath, QSettings::IniFormat);
    const QString company =
        defaults.value(QStringLiteral("function-customize/company_name"), QStringLiteral("quillon")).toString();
    const bool alarmSound = defaults.value(QStringLiteral("function-customize/AlarmSound"), false).toBool();
    const QString version =
        defaults.value(QStringLiteral("function-customize/version"), QStringLiteral("1.0.0")).toString();
    const bool completeVersion = defaults.value(QStringLiteral("function-customize/complete_version"), false).toBool();
    // The function returns a reference, so this assignment changes the shared company name itself.
    getCompanyName() = company;
    LocalConfig::instance()->applyBrandDefaults(company, version, alarmSound, completeVersion);
    return version;
}

QString languageFile(const LanguageChoice &choice, const QString &programFolder)
{
    LocalConfig *config = LocalConfig::instance();
    if (config->isBrand(config->brandIdentity)) {
        const QString variant = brandVariantFile(choice, config->brandIdentity);
        // The existence test needs the full path, but the result stays relative to the program
        // folder, just like choice.file.
        if (QFile::exists(programFolder + variant))
            return variant;
    }
    return choice.file;
}

bool ensureDatabaseFile(const QString &path, const QString &templatePath)
{
    if (QFile::exists(path))
        return true;
    if (!QFile::copy(templatePath, path))
        return false;
    // The copy takes over the template's permissions, and a read-only template would otherwise
    // give a database that cannot be written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    return true;
}

bool prepareBaseDatabase(const QString &basePath, const QString &templatePath, const QString &backupFolder)
{
    if (QFile::exists(basePath))
        return true;
    // Reached only when "base.db" is missing, and set before the file is created; an existing
    // database leaves the flag alone.
    DataBaseWrap::instance(QStringLiteral("base"))->setCreateKey(true);
    if (!ensureDatabaseFile(basePath, templatePath))
        return false;
    // An earlier installation's rows, before the worker opens (and keys) the file.
    const QString backupBase = backupFolder + QStringLiteral("/base.db");
    const QString key = getSettingString(LocalConfig::instance()->databaseKey);
    if (QDir(backupFolder).exists() && !restoreBaseDbFromBackup(basePath, backupBase, key)) {
        // A failed restore may have left some rows behind. The file has to go first, because
        // ensureDatabaseFile would accept the existing one and copy nothing.
        QFile::remove(basePath);
        return ensureDatabaseFile(basePath, templatePath);
    }
    return true;
}

} // namespace StartupSteps
