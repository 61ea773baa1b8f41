/*
 * Checks how StartupSteps::reconcileUserSettings decides between the user settings file and the
 * default one. Each run writes real ini files into its own temporary folder, calls the function
 * once with the default file, its version, the user file and a backup folder, then compares the
 * returned outcome and reads the user file back. The second check matters as much as the first,
 * because an outcome says nothing about the keys that reached the disk. No state passes between
 * tests, so any one can run alone.
 */
#include "app/startupsteps.h"

#include <QtTest>

// The user settings file against "default.ini": created, kept or replaced.
class tst_SettingsReconcile : public QObject
{
    Q_OBJECT
private slots:
    // QtTest pairs a "_data" slot with the slot of the same name and runs that one once per row. A
    // renamed test therefore needs its table renamed too.
    void reconcile_data();
    void reconcile();
    void backupMerge_data();
    void backupMerge();
    void unwritableFolderFails();
    void upgradeKeepsInstallationKeys_data();
    void upgradeKeepsInstallationKeys();
};

// Keys are written as "group/name". QSettings adds to a file that already exists, so keys missing
// from the map would survive there; callers pass paths in a fresh folder.
static void writeIni(const QString &path, const QMap<QString, QVariant> &values)
{
    QSettings ini(path, QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ini.setValue(it.key(), it.value());
    // The values have to be on disk before the code under test opens the same path.
    ini.sync();
}

void tst_SettingsReconcile::reconcile_data()
{
    QTest::addColumn<QString>("defaultVersion");
    QTest::addColumn<QString>("userVersion"); // empty: no user file yet
    // The enum travels as int, so QtTest needs no metatype for it.
    QTest::addColumn<int>("outcome");
    using R = StartupSteps::SettingsReconcile;
    QTest::newRow("first run creates")             << "V2.0.0" << "" << int(R::Created);
    QTest::newRow("same text kept")                << "V2.0.0" << "V2.0.0" << int(R::Kept);
    QTest::newRow("newer default replaces")        << "V2.0.1" << "V2.0.0" << int(R::Replaced);
    // The first number decides: 3 is above 2, although 0.0 is below 9.9. The V1.9.9 row is the
    // reverse case, where larger later numbers do not make the default newer.
    QTest::newRow("newer major replaces")          << "V3.0.0" << "V2.9.9" << int(R::Replaced);
    QTest::newRow("older default keeps user file") << "V1.9.9" << "V2.0.0" << int(R::Kept);
    QTest::newRow("older patch keeps")             << "V2.0.0" << "V2.0.1" << int(R::Kept);
}

void tst_SettingsReconcile::reconcile()
{
    QFETCH(QString, defaultVersion);
    QFETCH(QString, userVersion);
    QFETCH(int, outcome);
    QTemporaryDir dir;
    const QString defaults = dir.filePath(QStringLiteral("default.ini"));
    const QString user = dir.filePath(QStringLiteral("user/zelvo pro.ini"));
    writeIni(defaults, {{QStringLiteral("function-customize/version"), defaultVersion},
                        {QStringLiteral("gen/marker"), QStringLiteral("deployment")}});
    // In the first-run row even the "user" folder is missing, so reconcileUserSettings has to make
    // it before it can report Created.
    if (!userVersion.isEmpty()) {
        QDir().mkpath(dir.filePath(QStringLiteral("user")));
        writeIni(user, {{QStringLiteral("function-customize/version"), userVersion},
                        {QStringLiteral("gen/marker"), QStringLiteral("user")}});
    }
    const auto result = StartupSteps::reconcileUserSettings(defaults, defaultVersion, user, QString());
    QCOMPARE(int(result), outcome);
    // The marker tells which file the contents came from. V2.0.1 over V2.0.0, for example, must
    // return Replaced and also leave "deployment" here.
    const QString marker = QSettings(user, QSettings::IniFormat).value(QStringLiteral("gen/marker")).toString();
    const bool fromDeployment = result != StartupSteps::SettingsReconcile::Kept;
    QCOMPARE(marker, fromDeployment ? QStringLiteral("deployment") : QStringLiteral("user"));
}

void tst_SettingsReconcile::backupMerge_data()
{
    // A mask of 0 stands for a file without "function-customize/LanguageMask".
    QTest::addColumn<uint>("mask");
    QTest::addColumn<uint>("backupMask");
    QTest::addColumn<uint>("backupLanguage");
    QTest::addColumn<uint>("language");
    // A language is one bit of the mask: 0x0F & 8 is 8, so the backup's language is taken. In the
    // next row 0x01 & 8 is 0, and the new file keeps its own language 1.
    QTest::newRow("offered language taken")     << 0x0Fu << 0u << 8u << 8u;
    QTest::newRow("language not offered kept")  << 0x01u << 0u << 8u << 1u;
    QTest::newRow("russian offered by mask 7")  << 0x07u << 0u << 4u << 4u;
    QTest::newRow("russian not offered by mask 3") << 0x03u << 0u << 4u << 1u;
    // Bit 8 is set only in the backup's mask, and the result is still 1: what is offered depends
    // on the new file alone.
    QTest::newRow("backup mask does not offer the language") << 0u << 0x0Fu << 8u << 1u;
    QTest::newRow("new file without mask offers english") << 0u << 0u << 1u << 1u;
}

void tst_SettingsReconcile::backupMerge()
{
    QFETCH(uint, mask);
    QFETCH(uint, backupMask);
    QFETCH(uint, backupLanguage);
    QFETCH(uint, language);
    QTemporaryDir dir;
    const QString defaults = dir.filePath(QStringLiteral("default.ini"));
    const QString user = dir.filePath(QStringLiteral("user/zelvo pro.ini"));
    const QString backupFolder = dir.filePath(QStringLiteral("backup"));
    QDir().mkpath(backupFolder);
    // Language 1 is the value that remains whenever the backup's language is turned down.
    QMap<QString, QVariant> deployment = {{QStringLiteral("function-customize/version"), QStringLiteral("V2.0.0")},
                                          {QStringLiteral("function-customize/LanguageCurrent"), 1u},
                                          {QStringLiteral("gen/shared"), QStringLiteral("deployment")}};
    if (mask)
        deployment.insert(QStringLiteral("function-customize/LanguageMask"), mask);
    writeIni(defaults, deployment);
    QMap<QString, QVariant> saved = {{QStringLiteral("function-customize/LanguageCurrent"), backupLanguage},
                                     {QStringLiteral("gen/shared"), QStringLiteral("backup")},
                                     {QStringLiteral("hotkey/lock"), 14}};
    if (backupMask)
        saved.insert(QStringLiteral("function-customize/LanguageMask"), backupMask);
    // The backup has the same file name as the user file, in the folder passed as the last
    // argument.
    writeIni(backupFolder + QStringLiteral("/zelvo pro.ini"), saved);
    QCOMPARE(StartupSteps::reconcileUserSettings(defaults, QStringLiteral("V2.0.0"), user, backupFolder),
             StartupSteps::SettingsReconcile::Created);
    QSettings merged(user, QSettings::IniFormat);
    QCOMPARE(merged.value(QStringLiteral("hotkey/lock")).toInt(), 14);                      // only in the backup
    QCOMPARE(merged.value(QStringLiteral("gen/shared")).toString(), QStringLiteral("deployment")); // new file wins
    QCOMPARE(merged.value(QStringLiteral("function-customize/LanguageCurrent")).toUInt(), language);
    // A merged backup is gone afterwards, so a later start finds nothing here to merge a second
    // time.
    QVERIFY(!QFile::exists(backupFolder + QStringLiteral("/zelvo pro.ini")));
}

void tst_SettingsReconcile::unwritableFolderFails()
{
    // A missing "default.ini" cannot be copied: start-up must stop, not run on nothing.
    QTemporaryDir dir;
    // The target folder does not exist either, just as on a first run that succeeds; the missing
    // source is what turns Created into Failed.
    QCOMPARE(StartupSteps::reconcileUserSettings(dir.filePath(QStringLiteral("missing.ini")), QStringLiteral("V1"),
                                                 dir.filePath(QStringLiteral("user/zelvo pro.ini")), QString()),
             StartupSteps::SettingsReconcile::Failed);
}

void tst_SettingsReconcile::upgradeKeepsInstallationKeys_data()
{
    // Empty: the file does not hold the key.
    QTest::addColumn<QString>("deploymentKey");
    QTest::addColumn<QString>("installationKey");
    QTest::addColumn<QString>("expected"); // "absent" for no key in the new file
    QTest::newRow("changed key kept over a newer default.ini") << "" << "changed key" << "changed key";
    QTest::newRow("default.ini's own key yields to the installation's") << "deployment key" << "changed key"
                                                                        << "changed key";
    // The key from default.ini must be dropped here, since its presence in the new file would move
    // the installation off the built-in key.
    QTest::newRow("installation on the built-in key stays on it") << "deployment key" << "" << "absent";
}

void tst_SettingsReconcile::upgradeKeepsInstallationKeys()
{
    QFETCH(QString, deploymentKey);
    QFETCH(QString, installationKey);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString defaults = dir.filePath(QStringLiteral("default.ini"));
    const QString user = dir.filePath(QStringLiteral("zelvo pro.ini"));
    // V2.0.1 against the installed V2.0.0 forces a replacement in every row, so only the keys
    // vary.
    QMap<QString, QVariant> deployment = {{QStringLiteral("function-customize/version"), QStringLiteral("V2.0.1")},
                                          {QStringLiteral("gen/marker"), QStringLiteral("deployment")}};
    QMap<QString, QVariant> installation = {{QStringLiteral("function-customize/version"), QStringLiteral("V2.0.0")},
                                            {QStringLiteral("gen/marker"), QStringLiteral("user")}};
    // Both keys follow the same rule, so each row sets and checks them together.
    for (const char *key : {"database/key", "gen/credentialKey"}) {
        if (!deploymentKey.isEmpty())
            deployment.insert(QLatin1String(key), deploymentKey);
        if (!installationKey.isEmpty())
            installation.insert(QLatin1String(key), installationKey);
    }
    writeIni(defaults, deployment);
    writeIni(user, installation);
    QCOMPARE(StartupSteps::reconcileUserSettings(defaults, QStringLiteral("V2.0.1"), user, QString()),
             StartupSteps::SettingsReconcile::Replaced);
    const QSettings replaced(user, QSettings::IniFormat);
    // The rest of the file comes from the deployment; the installation's keys are the exception to
    // the replacement.
    QCOMPARE(replaced.value(QStringLiteral("gen/marker")).toString(), QStringLiteral("deployment"));
    QCOMPARE(replaced.value(QStringLiteral("function-customize/version")).toString(), QStringLiteral("V2.0.1"));
    for (const char *key : {"database/key", "gen/credentialKey"}) {
        const QString name = QLatin1String(key);
        // A missing key and an empty value both read as an empty string, so contains() has to tell
        // them apart.
        QCOMPARE(replaced.contains(name) ? replaced.value(name).toString() : QStringLiteral("absent"), expected);
    }
    // A successful replacement leaves no ".new" file beside the user file.
    QVERIFY(!QFile::exists(user + QStringLiteral(".new")));
}

QTEST_GUILESS_MAIN(tst_SettingsReconcile)
#include "tst_settingsreconcile.moc"
