/*
 * Checks the settings store: its version comparison, the folders it creates under the home folder,
 * the typed readers with their defaults, the brand rules and the paths that depend on the login
 * mode. initTestCase() sets the application names and creates the single LocalConfig, which the
 * later tests share together with one user ini file. Tests that store values there remove most
 * keys again, because a leftover value would hide the default. Brand rules run on copies so that
 * the shared store keeps its own defaults.
 */
#include "storage/localconfig.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

class tst_LocalConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void versionComparison_data();
    void versionComparison();
    void homeFolderLayout();
    void userSettingsFile();
    void readersConvertOrFallBack_data();
    void readersConvertOrFallBack();
    void boolReader_data();
    void boolReader();
    void brandFlags_data();
    void brandFlags();
    void brandDefaultsAndAlarmSound();
    void pathsFollowLoginMode();
};

void tst_LocalConfig::initTestCase()
{
    // The names are set before the first instance() call, since the home folder and the ini path
    // checked later contain them.
    getCompanyName() = QStringLiteral("quillon");
    getAppBaseName() = QStringLiteral("Zelvo Pro");
    // The slash puts the ini file into a subfolder: the path ends in "quillon/Zelvo Pro/zelvo
    // pro.ini".
    getSettingsAppName() = QStringLiteral("Zelvo Pro/zelvo pro");
    getStatusConfigName() = QStringLiteral("Zelvo Pro/statusConfig");

    // A "picture" folder that exists before the store keeps lacking its subfolders.
    QVERIFY(QDir().mkpath(QDir::homePath() + QStringLiteral("/Zelvo Pro/picture")));
    QVERIFY(LocalConfig::instance());
}

void tst_LocalConfig::versionComparison_data()
{
    QTest::addColumn<QString>("defaults");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("replace");
    // Parts compare as numbers: 10 is above 9, while a text comparison would put "10" first.
    QTest::newRow("newer patch") << "V1.2.10" << "V1.2.9" << true;
    QTest::newRow("newer major") << "V2.0.0" << "V1.9.9" << true;
    QTest::newRow("older major never replaces") << "V1.9.9" << "V2.0.0" << false;
    // The first differing part decides: minor 1 is below 2, so the patch 9 against 0 no longer
    // counts.
    QTest::newRow("older minor, newer patch") << "V1.1.9" << "V1.2.0" << false;
    QTest::newRow("equal") << "V1.2.3" << "V1.2.3" << false;
    QTest::newRow("shorter equal") << "V1.2" << "V1.2.0" << false;
    QTest::newRow("shorter newer") << "V1.3" << "V1.2.0" << true;
    // The fourth part has no partner in the file's version and does not make the default newer.
    QTest::newRow("longer default") << "V1.2.3.4" << "V1.2.3" << false;
    QTest::newRow("letter case ignored in prefix") << "v1.0.1" << "V1.0.0" << true;
    // "x" reads as 0, which leaves 1.0.5 against 1.0.4, so the last part decides.
    QTest::newRow("non-number part counts as zero") << "V1.x.5" << "V1.0.4" << true;
    QTest::newRow("same number written differently") << "V1.02" << "V1.2" << false;
}

void tst_LocalConfig::versionComparison()
{
    QFETCH(QString, defaults);
    QFETCH(QString, file);
    QFETCH(bool, replace);
    // The order of arguments matters: the result is true only when the first version is strictly
    // newer than the second.
    QCOMPARE(compareVersionText(defaults, file), replace);
}

void tst_LocalConfig::homeFolderLayout()
{
    const QString home = QDir::homePath() + QStringLiteral("/Zelvo Pro");
    QCOMPARE(LocalConfig::instance()->homePath(), home);
    // The spelling "facePicChche" is the name on disk, and faceCacheDir below must end in the same
    // text.
    for (const char *folder : {"config", "log", "alarmConfig", "facePicChche", "video/Manual Record",
                               "video/Alarm Record", "video/Download Record",
                               "device/picture/Manual Capture", "device/picture/Download Capture",
                               "device/video/Alarm Record"})
        QVERIFY2(QFileInfo(home + QLatin1Char('/') + QLatin1String(folder)).isDir(), folder);
    QVERIFY(QFileInfo(home + QStringLiteral("/picture")).isDir());
    // This looks at the real disk, so it needs a home folder in which no earlier run left "Manual
    // Capture".
    QVERIFY(!QFileInfo::exists(home + QStringLiteral("/picture/Manual Capture")));
    // The report folder is only a default value here: the setting names it, but creating the store
    // does not make the folder.
    QVERIFY(!QFileInfo::exists(home + QStringLiteral("/report")));
    QCOMPARE(LocalConfig::instance()->faceCacheDir, home + QStringLiteral("/facePicChche"));
    QCOMPARE(getSettingString(LocalConfig::instance()->report), home + QStringLiteral("/report"));
}

void tst_LocalConfig::userSettingsFile()
{
    // Only the end is compared, because the configuration folder in front of it depends on the
    // platform and the user.
    QVERIFY2(getUserIniFileName().endsWith(QLatin1String("/quillon/Zelvo Pro/zelvo pro.ini")),
             qPrintable(getUserIniFileName()));
    QCOMPARE(getUserSettings()->format(), QSettings::IniFormat);
    QCOMPARE(getSettingsFolder() + QStringLiteral("/zelvo pro.ini"), getUserIniFileName());
}

void tst_LocalConfig::readersConvertOrFallBack_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("asInt");
    QTest::addColumn<uint>("asUInt");
    QTest::addColumn<QString>("asString");
    // An invalid QVariant stands for a key that is absent; the test then removes the key instead
    // of storing a value.
    QTest::newRow("missing key gives the default") << QVariant() << 600 << 600u << "600";
    QTest::newRow("stored number wins") << QVariant(1200) << 1200 << 1200u << "1200";
    // The default covers only a missing key. A stored "lots" fails the number conversion and gives
    // 0, not 600, while the text reader returns it unchanged.
    QTest::newRow("text that is no number reads 0") << QVariant(QStringLiteral("lots")) << 0 << 0u
                                                    << "lots";
}

void tst_LocalConfig::readersConvertOrFallBack()
{
    QFETCH(QVariant, stored);
    QFETCH(int, asInt);
    QFETCH(uint, asUInt);
    QFETCH(QString, asString);
    const ConfigItem &item = LocalConfig::instance()->diskFree;
    // Removing the key explicitly makes the missing row independent of what an earlier row or test
    // left in the file.
    if (stored.isValid())
        getUserSettings()->setValue(item.key, stored);
    else
        getUserSettings()->remove(item.key);
    syncUserSettings();
    QCOMPARE(getSettingInt(item), asInt);
    QCOMPARE(getSettingUInt(item), asUInt);
    QCOMPARE(getSettingString(item), asString);
    getUserSettings()->remove(item.key);
}

void tst_LocalConfig::boolReader_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("expected");
    QTest::newRow("missing key gives the default") << QVariant() << true;
    QTest::newRow("true") << QVariant(QStringLiteral("true")) << true;
    QTest::newRow("false") << QVariant(QStringLiteral("false")) << false;
    QTest::newRow("one") << QVariant(QStringLiteral("1")) << true;
    QTest::newRow("zero") << QVariant(QStringLiteral("0")) << false;
    // QVariant::toBool() would turn "maybe" into true, since it takes only empty text, "0" and
    // "false" as false. The reader therefore has to be stricter than a plain toBool().
    QTest::newRow("text that does not convert is false") << QVariant(QStringLiteral("maybe")) << false;
}

void tst_LocalConfig::boolReader()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, expected);
    const ConfigItem &item = LocalConfig::instance()->isSetDiskFree;
    // Nothing is removed here for the missing row; it relies on the key being absent, which the
    // remove at the end of each passing row keeps so.
    if (stored.isValid())
        getUserSettings()->setValue(item.key, stored);
    syncUserSettings();
    // Read back through a fresh object, as the next start would.
    QSettings reread(getUserIniFileName(), QSettings::IniFormat);
    // An ini file holds plain text, so a value comes back as a QString whatever it meant, and
    // readBoolSetting() has to convert it.
    if (stored.isValid())
        QCOMPARE(reread.value(item.key).userType(), int(QMetaType::QString));
    QCOMPARE(readBoolSetting(item), expected);
    getUserSettings()->remove(item.key);
}

void tst_LocalConfig::brandFlags_data()
{
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QString>("flagged");
    QTest::addColumn<bool>("fisheye");
    QTest::newRow("unknown brand sets nothing") << "quillon" << "" << false;
    QTest::newRow("tokens compare case-sensitively") << "brand_020" << "" << false;
    // The identity is still stored, but isBrand() stays false even for this very token.
    QTest::newRow("BRAND_402 sets no flag") << "BRAND_402" << "" << false;
    QTest::newRow("fisheye brand") << "BRAND_020" << "BRAND_020" << true;
    QTest::newRow("plain brand") << "BRAND_001" << "BRAND_001" << false;
}

void tst_LocalConfig::brandFlags()
{
    QFETCH(QString, identity);
    QFETCH(QString, flagged);
    QFETCH(bool, fisheye);
    // The store is process-wide and applies brand defaults once; check the rule on
    // a copy so each row starts from a fresh store state.
    LocalConfig copy = *LocalConfig::instance();
    copy.applyBrandDefaults(identity, QStringLiteral("V1.0.0"), false, false);
    QCOMPARE(copy.brandIdentity, identity);
    QCOMPARE(copy.fisheyeEnabled, fisheye);
    // Each token is tried, so a brand that sets a second flag fails as well. An empty flagged text
    // equals none of them, which demands false for all.
    for (const char *token : {"BRAND_020", "BRAND_001", "BRAND_402", "BRAND_034"})
        QCOMPARE(copy.isBrand(QLatin1String(token)), flagged == QLatin1String(token));
}

void tst_LocalConfig::brandDefaultsAndAlarmSound()
{
    // The copy has its own default values but the same keys, so values written below still go to
    // the shared user settings.
    LocalConfig copy = *LocalConfig::instance();
    // Stored before the brand is applied and different from the brand default 2, so the checks can
    // tell which of the two wins.
    getUserSettings()->setValue(copy.recordType.key, 1);
    // Stored as the opposite of the expected result: unlike recordType, this value must not
    // survive applyBrandDefaults().
    getUserSettings()->setValue(copy.alarmSound.key, false);
    copy.applyBrandDefaults(QStringLiteral("BRAND_176"), QStringLiteral("V3.1.0"), true, true);

    // No value is stored for this key, so the 0 is the brand default; the shared store still has 2
    // at the end of the test.
    QCOMPARE(getSettingInt(copy.captureType), 0);
    // A value the user already stored wins over the brand default.
    QCOMPARE(getSettingInt(copy.recordType), 1);
    // With the stored 1 gone the brand default 2 shows, so the brand changed the default and left
    // the user's value alone.
    getUserSettings()->remove(copy.recordType.key);
    QCOMPARE(getSettingInt(copy.recordType), 2);
    // "default.ini" decides the alarm sound at every start.
    QVERIFY(readBoolSetting(copy.alarmSound));
    QVERIFY(copy.completeVersion);
    QCOMPARE(copy.defaultIniVersion, QStringLiteral("V3.1.0"));
    // The store itself keeps its own defaults.
    QCOMPARE(LocalConfig::instance()->captureType.defaultValue.toInt(), 2);
}

void tst_LocalConfig::pathsFollowLoginMode()
{
    LocalConfig *config = LocalConfig::instance();
    const QString home = config->homePath();
    // The paths are worked out at each call: changing this global is enough to switch them,
    // without creating the store again. The test ends with 0, so no later code sees the device
    // folders.
    deviceLoginMode = 1;
    QCOMPARE(config->picturePath(), home + QStringLiteral("/device/picture"));
    QCOMPARE(config->videoPath(), home + QStringLiteral("/device/video"));
    deviceLoginMode = 0;
    QCOMPARE(config->picturePath(), home + QStringLiteral("/picture"));
    QCOMPARE(config->videoPath(), home + QStringLiteral("/video"));
}

QTEST_GUILESS_MAIN(tst_LocalConfig)
#include "tst_localconfig.moc"
