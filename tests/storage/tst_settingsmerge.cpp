/*
 * Checks how the settings of an earlier ini file are carried over into a new one. Each test writes
 * its files into a temporary folder of its own, calls the merge or the pair readInstallationKeys
 * and writeInstallationKeys, and then reads single entries back from disk. An ordinary entry of
 * the new file wins and gaps are filled from the backup, but the language and the two key entries
 * follow rules of their own. The backup may disappear only once the merged file has been written.
 */
#include "storage/settingsmerge.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// A new settings file completed from the user's earlier one.
namespace {

using Values = QMap<QString, QVariant>;

void writeIni(const QString &path, const Values &values)
{
    QSettings ini(path, QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ini.setValue(it.key(), it.value());
    // The code under test opens the file by its path, so the values have to be on disk by then.
    ini.sync();
}

// "absent" for a key the file does not hold.
QString valueIn(const QString &path, const QString &key)
{
    const QSettings ini(path, QSettings::IniFormat);
    // Everything is compared as text, because an ini file keeps text: the number 14 reads back as
    // "14".
    return ini.contains(key) ? ini.value(key).toString() : QStringLiteral("absent");
}

// For these two entries the usual preference is reversed: the backup decides, even when it does
// not hold the entry.
const QString dbKey = QStringLiteral("database/key");
const QString credentialKey = QStringLiteral("gen/credentialKey");
const QString language = QStringLiteral("function-customize/LanguageCurrent");
// The languages are single bits and this entry is the set of those on offer. 4 is part of 7 (1 + 2
// + 4) but not of 3 (1 + 2).
const QString mask = QStringLiteral("function-customize/LanguageMask");

} // namespace

class tst_SettingsMerge : public QObject
{
    Q_OBJECT
private slots:
    void merge_data();
    void merge();
    void missingBackupIsNoError();
    void unwrittenMergeKeepsBackup();
    void installationKeysRoundTrip();
};

void tst_SettingsMerge::merge_data()
{
    // Values is the same type as QVariantMap, which Qt's meta-type system already knows, so it can
    // be a column without being declared.
    QTest::addColumn<Values>("fresh");
    QTest::addColumn<Values>("backup");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const Values deployment{{QStringLiteral("gen/shared"), QStringLiteral("deployment")},
                            {QStringLiteral("function-customize/version"), QStringLiteral("V2.0.0")}};
    // Two entries overlap with the deployment and one, the hotkey, exists only here, so a single
    // pair of files serves the first three rows.
    const Values earlier{{QStringLiteral("gen/shared"), QStringLiteral("earlier")},
                         {QStringLiteral("hotkey/LockScreen"), 14},
                         {QStringLiteral("function-customize/version"), QStringLiteral("V1.0.0")}};
    QTest::newRow("key only in the backup is copied") << deployment << earlier << "hotkey/LockScreen" << "14";
    QTest::newRow("key in both keeps the new value") << deployment << earlier << "gen/shared" << "deployment";
    QTest::newRow("version of the new file stays") << deployment << earlier << "function-customize/version" << "V2.0.0";

    Values offered = deployment;
    offered.insert(mask, 7u);
    offered.insert(language, 1u);
    Values russian = earlier;
    russian.insert(language, 4u);
    // This is an exception to "the new value stays": the user's language replaces the 1 of the new
    // file because the new file offers it.
    QTest::newRow("language 4 offered by mask 7 is taken") << offered << russian << language << "4";
    Values narrow = offered;
    narrow.insert(mask, 3u);
    QTest::newRow("language 4 not offered by mask 3: new kept") << narrow << russian << language << "1";
    Values noMask = deployment;
    noMask.insert(language, 1u);
    Values german = earlier;
    german.insert(language, 8u);
    german.insert(mask, 0xFFu);
    // The backup's mask 0xFF would allow language 8, but only a mask in the new file can offer a
    // language. There is none, so 1 stays.
    QTest::newRow("backup's own mask does not count") << noMask << german << language << "1";

    Values keyed = earlier;
    keyed.insert(dbKey, QStringLiteral("earlier database key"));
    keyed.insert(credentialKey, QStringLiteral("earlier cred key"));
    Values deploymentKeys = deployment;
    deploymentKeys.insert(dbKey, QStringLiteral("deployment db key"));
    deploymentKeys.insert(credentialKey, QStringLiteral("deployment c key"));
    QTest::newRow("database key of the backup wins") << deploymentKeys << keyed << dbKey << "earlier database key";
    QTest::newRow("credential key of the backup wins") << deploymentKeys << keyed << credentialKey << "earlier cred key";
    QTest::newRow("database key only in the backup is copied") << deployment << keyed << dbKey << "earlier database key";
    // A backup without the entry means that the earlier installation used the built-in key.
    // Keeping the deployment's key would no longer match data written under the built-in one, so
    // the entry has to go.
    QTest::newRow("backup on the built-in key: new key removed") << deploymentKeys << earlier << dbKey << "absent";
    QTest::newRow("backup on the built-in credential key: removed") << deploymentKeys << earlier << credentialKey << "absent";
}

void tst_SettingsMerge::merge()
{
    QFETCH(Values, fresh);
    QFETCH(Values, backup);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("zelvo pro.ini"));
    const QString saved = dir.filePath(QStringLiteral("backup/zelvo pro.ini"));
    QDir().mkpath(dir.filePath(QStringLiteral("backup")));
    writeIni(target, fresh);
    writeIni(saved, backup);
    QVERIFY(mergeSettingsFromBackup(target, saved, true));
    QCOMPARE(valueIn(target, key), expected);
    // After a successful merge the backup is used up and deleted.
    QVERIFY(!QFile::exists(saved));
}

void tst_SettingsMerge::missingBackupIsNoError()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("zelvo pro.ini"));
    writeIni(target, {{QStringLiteral("gen/shared"), QStringLiteral("deployment")}});
    // Having nothing to merge counts as success, and the new file keeps its values.
    QVERIFY(mergeSettingsFromBackup(target, dir.filePath(QStringLiteral("none.ini")), true));
    QCOMPARE(valueIn(target, QStringLiteral("gen/shared")), QStringLiteral("deployment"));
}

void tst_SettingsMerge::unwrittenMergeKeepsBackup()
{
    // The new file cannot be written (its folder is a file): the backup is all
    // that holds the earlier settings, so it stays.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString saved = dir.filePath(QStringLiteral("backup.ini"));
    writeIni(saved, {{QStringLiteral("hotkey/LockScreen"), 14}});
    QVERIFY(!mergeSettingsFromBackup(dir.filePath(QStringLiteral("folder/zelvo pro.ini")), saved, true));
    QVERIFY(QFile::exists(saved));
    // The file must not merely exist but still hold its entry, so a failed merge may not empty it
    // either.
    QCOMPARE(valueIn(saved, QStringLiteral("hotkey/LockScreen")), QStringLiteral("14"));
}

void tst_SettingsMerge::installationKeysRoundTrip()
{
    QTemporaryDir dir;
    const QString earlier = dir.filePath(QStringLiteral("earlier.ini"));
    const QString replacement = dir.filePath(QStringLiteral("replacement.ini"));
    writeIni(earlier, {{dbKey, QStringLiteral("changed db key")}, {QStringLiteral("gen/other"), 1}});
    writeIni(replacement, {{dbKey, QStringLiteral("deployment")}, {credentialKey, QStringLiteral("deployment c key")},
                           {QStringLiteral("gen/other"), 2}});
    const QVariantMap keys = readInstallationKeys(earlier);
    // Only key entries that are present are returned: gen/other is no key, and the credential key
    // is missing from this file.
    QCOMPARE(keys.size(), 1);
    QVERIFY(writeInstallationKeys(replacement, keys));
    QCOMPARE(valueIn(replacement, dbKey), QStringLiteral("changed db key"));
    // An entry missing from the map is removed from the target, not left alone, so the
    // deployment's credential key disappears. Entries that are not keys, such as gen/other, keep
    // the target's value.
    QCOMPARE(valueIn(replacement, credentialKey), QStringLiteral("absent"));
    QCOMPARE(valueIn(replacement, QStringLiteral("gen/other")), QStringLiteral("2"));
}

QTEST_GUILESS_MAIN(tst_SettingsMerge)
#include "tst_settingsmerge.moc"
