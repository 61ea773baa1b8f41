#pragma once

#include <QString>

// Start-up rules kept apart from main() so they can be checked without
// starting the client.
namespace StartupSteps {

// "word:1.5" -> true with x = 1.5 and text "1.5". The number is read in single
// precision and widened, as the restarted program writes it; only factors above
// 1.1 or from 0.1 to 0.8 are applied. The text before the colon is not examined.
bool parseScaleArgument(const QString &argument, double *x, QString *text);

struct LanguageChoice
{
    QString code;          // three-letter code, "ENU"
    QString file;          // "/Language/ENU.xml", relative to the program folder; empty when none
    QString qtTranslation; // "qt_de.qm", empty when the language has none
};

// The language of the "function-customize/LanguageCurrent" bit. brandCode, when
// not empty, names the brand whose variant file "<code>_<brand>.xml" is used
// where the deployment ships one (variantExists tells).
LanguageChoice chooseLanguage(quint32 languageBit);
QString brandVariantFile(const LanguageChoice &choice, const QString &brandCode);

// {"max hardware decode num": n}, or an empty text when n is over 64 and the
// global SDK initialisation is to be skipped.
QByteArray hardwareDecodeOptions(int gpuNumber);

} // namespace StartupSteps

namespace StartupSteps {

enum class SettingsReconcile { Created, Kept, Replaced, Failed };

// Brings the user settings file in line with "default.ini": a missing file is
// created as a copy (then completed from a backup copy of the same name in
// backupFolder, which is removed once the merged file is written); an existing
// file is replaced only when its "function-customize/version" differs from
// defaultVersion and the default is really newer. The replacement keeps the
// installation's keys (database and stored credentials); a replacement that
// cannot be prepared leaves the existing file as it is.
SettingsReconcile reconcileUserSettings(const QString &defaultIniPath, const QString &defaultVersion,
                                        const QString &userIniPath, const QString &backupFolder);

} // namespace StartupSteps

namespace StartupSteps {

// Reads "default.ini": names the company and applies the deployment's brand
// defaults; returns its "function-customize/version" ("1.0.0" when absent).
QString applyDeploymentDefaults(const QString &defaultIniPath);

// The language file of the chosen language, relative to the program folder:
// the brand's own variant where the deployment ships one and a brand flag is
// set; empty when the language has none.
QString languageFile(const LanguageChoice &choice, const QString &programFolder);

// Copies a template database where the user's file is missing, readable and
// writable only by the user. False when the copy failed.
bool ensureDatabaseFile(const QString &path, const QString &templatePath);

// A missing "base.db" is made from the template and takes the rows of an
// earlier installation's backup copy, when there is one (a backup that does not
// restore leaves a fresh copy). False when no file could be made.
bool prepareBaseDatabase(const QString &basePath, const QString &templatePath, const QString &backupFolder);

} // namespace StartupSteps
