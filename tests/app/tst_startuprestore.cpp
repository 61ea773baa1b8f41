// The real client on a private X display, installed where an earlier
// installation left its settings file and its encrypted "base.db" in the
// backup folder: the first start takes both over.
#include "storage/passwordcipher.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include "support/clientdriver.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"

namespace {

const char *const earlierDbKey = "Earlier#Db-Key 7";
const char *const earlierCredentialKey = "EarlierCred16chr";
const char *const earlierPassword = "Earlier#Pass9";

// Runs statements, or one query whose rows come back as "a|b;c|d".
QString onDatabase(const QString &path, const QString &key, const QStringList &statements)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("SQLITECIPHER"), QStringLiteral("check"));
        db.setDatabaseName(path);
        db.setPassword(key);
        if (!db.open()) {
            rows << QStringLiteral("not open: ") + db.lastError().text();
        } else {
            QSqlQuery query(db);
            for (const QString &statement : statements) {
                if (!query.exec(statement)) {
                    rows << QStringLiteral("error: ") + query.lastError().text();
                    break;
                }
                while (query.next()) {
                    QStringList values;
                    for (int i = 0; i < query.record().count(); ++i)
                        values << query.value(i).toString();
                    rows << values.join(QLatin1Char('|'));
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return rows.join(QLatin1Char(';'));
}

bool plainSqliteFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16).startsWith("SQLite format 3");
}

} // namespace

class tst_StartupRestore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void firstStartTakesOverEarlierInstallation();
    void upgradeWithChangedKeysKeepsDatabase();
    void failedRestoreStartsFromTemplateAndKeepsBackup();

private:
    void registerEarlierInstallation(const QString &version);
    void logInAsEarlierAdministrator();
    static QString settingsFolder() { return ClientDriver::settingsFolder(); }

    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
};

void tst_StartupRestore::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    registerSqlCipherDriver();
    QVERIFY(QFile::exists(ClientDriver::program()));
    QVERIFY(m_x.start(QSize(1920, 1080)));
}

void tst_StartupRestore::cleanupTestCase()
{
    m_x.stop();
}

void tst_StartupRestore::init()
{
    QDir(settingsFolder()).removeRecursively();
    QDir(QDir::homePath() + QStringLiteral("/Zelvo Pro")).removeRecursively();
}

// Settings with keys of their own at the given version, and an administrator
// registered through the client with the earlier password.
void tst_StartupRestore::registerEarlierInstallation(const QString &version)
{
    const QString folder = settingsFolder();
    QVERIFY(QDir().mkpath(folder));
    {
        QSettings earlier(folder + QStringLiteral("/zelvo pro.ini"), QSettings::IniFormat);
        earlier.setValue(QStringLiteral("function-customize/version"), version);
        earlier.setValue(QStringLiteral("database/key"), QLatin1String(earlierDbKey));
        earlier.setValue(QStringLiteral("gen/credentialKey"), QLatin1String(earlierCredentialKey));
        earlier.setValue(QStringLiteral("hotkey/LockScreen"), 20);
    }
    QProcess client;
    QVERIFY(m_driver.start(client));
    const QString password = QLatin1String(earlierPassword);
    QVERIFY(m_driver.typeRegistration(password));
    // Registered; the login dialog follows and is cancelled.
    QVERIFY(m_driver.keyInto(ClientDriver::loginDialog, QStringLiteral("Escape")));
    QVERIFY2(client.waitForFinished(TestTimeScale::ms(60000)), client.readAll().constData());
    QCOMPARE(client.exitCode(), 0);
    QVERIFY(!plainSqliteFile(folder + QStringLiteral("/base.db")));
}

// The login dialog (no registration: an administrator exists) takes the
// earlier password and the main window comes up.
void tst_StartupRestore::logInAsEarlierAdministrator()
{
    const QString folder = settingsFolder();
    QProcess client;
    QVERIFY(m_driver.start(client));
    QVERIFY(!m_driver.waitForFocus(ClientDriver::loginDialog).isEmpty());
    QVERIFY(!QFile::exists(folder + QStringLiteral("/Local.db")));
    QVERIFY(m_driver.typeLogin(QLatin1String(earlierPassword)));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + QStringLiteral("/Local.db")), TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(!m_driver.findWindow("1920x10").isEmpty(), TestTimeScale::ms(60000));
    QCOMPARE(client.state(), QProcess::Running);
    client.terminate();
    QVERIFY(client.waitForFinished(TestTimeScale::ms(60000)));
}

void tst_StartupRestore::firstStartTakesOverEarlierInstallation()
{
    const QString iniName = QStringLiteral("zelvo pro.ini");
    const QString folder = settingsFolder();
    const QString backupFolder = QDir::homePath() + QStringLiteral("/Zelvo Pro/backup");

    // 1. The earlier installation: keys of its own, an administrator
    //    registered through the client, then a device and groups.
    registerEarlierInstallation(QStringLiteral("V1.0.0"));
    if (QTest::currentTestFailed())
        return;
    const QString base = folder + QStringLiteral("/base.db");
    QVERIFY(!plainSqliteFile(base));
    PasswordCipher::setKey(QByteArray(earlierCredentialKey));
    const QString devicePassword = encryptPasswordText(QStringLiteral("device secret"));
    QVERIFY(!devicePassword.isEmpty());
    // The device row is written with every column the earlier client's schema
    // upgrade added, as that installation would have it.
    QCOMPARE(onDatabase(base, QLatin1String(earlierDbKey),
                        {QStringLiteral("INSERT INTO TGroup(ID, Name, parentID, GroupType) VALUES (7, 'Warehouse', 0, 2)"),
                         QStringLiteral("UPDATE TGroup SET Name = 'Head office' WHERE ID = 1"),
                         QStringLiteral("INSERT INTO TDevice(ID, Address, Port, User, Password, Name, GroupID, WebPort) "
                                        "VALUES (3, '127.0.0.1', 9000, 'admin', '%1', 'Gate NVR', 7, 8080)")
                             .arg(devicePassword)}),
             QString());
    const QString earlierAdmin = onDatabase(base, QLatin1String(earlierDbKey),
                                            {QStringLiteral("SELECT Name, Type, Password FROM TUser")});
    QVERIFY2(earlierAdmin.startsWith(QStringLiteral("admin|0|")), qPrintable(earlierAdmin));

    // 2. A new installation: the earlier files wait in the backup folder.
    QVERIFY(QDir().mkpath(backupFolder));
    QVERIFY(QFile::rename(base, backupFolder + QStringLiteral("/base.db")));
    QVERIFY(QFile::rename(folder + QLatin1Char('/') + iniName, backupFolder + QLatin1Char('/') + iniName));
    QVERIFY(QDir(folder).removeRecursively());

    // 3. First start: the earlier administrator logs in with the earlier password.
    logInAsEarlierAdministrator();
    if (QTest::currentTestFailed())
        return;

    // 4. The settings kept the earlier keys and values; the backup settings are used up.
    const QSettings merged(folder + QLatin1Char('/') + iniName, QSettings::IniFormat);
    QCOMPARE(merged.value(QStringLiteral("database/key")).toString(), QLatin1String(earlierDbKey));
    QCOMPARE(merged.value(QStringLiteral("gen/credentialKey")).toString(), QLatin1String(earlierCredentialKey));
    QCOMPARE(merged.value(QStringLiteral("hotkey/LockScreen")).toInt(), 20);
    QCOMPARE(merged.value(QStringLiteral("function-customize/complete_version")).toString(), QStringLiteral("true"));
    QVERIFY(!QFile::exists(backupFolder + QLatin1Char('/') + iniName));

    // 5. The new "base.db" is encrypted with that key and holds the earlier rows.
    const QString restored = folder + QStringLiteral("/base.db");
    QVERIFY(!plainSqliteFile(restored));
    QVERIFY(onDatabase(restored, QString(), {QStringLiteral("SELECT count(*) FROM TUser")})
                .startsWith(QStringLiteral("not open")));
    QCOMPARE(onDatabase(restored, QLatin1String(earlierDbKey), {QStringLiteral("SELECT Name, Type, Password FROM TUser")}),
             earlierAdmin);
    QCOMPARE(onDatabase(restored, QLatin1String(earlierDbKey),
                        {QStringLiteral("SELECT ID, Name, GroupType FROM TGroup ORDER BY ID")}),
             QStringLiteral("1|Head office|1;2|customgroup|2;7|Warehouse|2"));
    const QString device = onDatabase(restored, QLatin1String(earlierDbKey),
                                      {QStringLiteral("SELECT Name, GroupID, WebPort, Password FROM TDevice")});
    QCOMPARE(device, QStringLiteral("Gate NVR|7|8080|") + devicePassword);
    QCOMPARE(decryptPasswordText(devicePassword), QStringLiteral("device secret"));
}


// An installation whose settings file is older than "default.ini" gets the
// new file, but keeps the keys its "base.db" and device passwords were written with.
void tst_StartupRestore::upgradeWithChangedKeysKeepsDatabase()
{
    const QString ini = settingsFolder() + QStringLiteral("/zelvo pro.ini");
    registerEarlierInstallation(QStringLiteral("V1.0.0"));
    if (QTest::currentTestFailed())
        return;
    {
        QSettings older(ini, QSettings::IniFormat);
        older.setValue(QStringLiteral("function-customize/version"), QStringLiteral("V0.9.0"));
        older.setValue(QStringLiteral("gen/marker"), QStringLiteral("older file"));
    }
    logInAsEarlierAdministrator();
    if (QTest::currentTestFailed())
        return;
    const QSettings replaced(ini, QSettings::IniFormat);
    QCOMPARE(replaced.value(QStringLiteral("function-customize/version")).toString(), QStringLiteral("V1.0.0"));
    QVERIFY(!replaced.contains(QStringLiteral("gen/marker")));
    QCOMPARE(replaced.value(QStringLiteral("database/key")).toString(), QLatin1String(earlierDbKey));
    QCOMPARE(replaced.value(QStringLiteral("gen/credentialKey")).toString(), QLatin1String(earlierCredentialKey));
    QVERIFY(onDatabase(settingsFolder() + QStringLiteral("/base.db"), QLatin1String(earlierDbKey),
                       {QStringLiteral("SELECT Name FROM TUser")}) == QStringLiteral("admin"));
}

// A backup whose rows the new database refuses (a device key that is no
// integer): the client starts on a fresh template, as a new installation, and
// the backup stays for another attempt.
void tst_StartupRestore::failedRestoreStartsFromTemplateAndKeepsBackup()
{
    const QString backupFolder = QDir::homePath() + QStringLiteral("/Zelvo Pro/backup");
    const QString backup = backupFolder + QStringLiteral("/base.db");
    QVERIFY(QDir().mkpath(backupFolder));
    QVERIFY(QFile::copy(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/base.db"), backup));
    QFile::setPermissions(backup, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(onDatabase(backup, QString(),
                        {QStringLiteral("INSERT INTO TUser(Name, Password, Type) VALUES ('admin', 'x', 0)"),
                         QStringLiteral("DROP TABLE TDevice"),
                         QStringLiteral("CREATE TABLE TDevice (ID TEXT PRIMARY KEY, Name TEXT)"),
                         QStringLiteral("INSERT INTO TDevice VALUES ('gate', 'Gate NVR')")}),
             QString());
    QFile before(backup);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray backupBytes = before.readAll();
    before.close();

    // No administrator in the fresh database: registration comes first; cancelled.
    QProcess client;
    QVERIFY(m_driver.start(client));
    QVERIFY(m_driver.keyInto(ClientDriver::registrationDialog, QStringLiteral("Escape")));
    QVERIFY(client.waitForFinished(TestTimeScale::ms(60000)));
    QCOMPARE(client.exitCode(), 0);
    QVERIFY2(client.readAll().contains("restore: row of \"TDevice\" not written"), "restore did not fail");

    const QString fresh = settingsFolder() + QStringLiteral("/base.db");
    QVERIFY(!plainSqliteFile(fresh));
    QCOMPARE(onDatabase(fresh, QStringLiteral("Kt#Zv8q!Lm2w@Pr5x$Nc"),
                        {QStringLiteral("SELECT (SELECT count(*) FROM TUser), (SELECT count(*) FROM TDevice), "
                                        "(SELECT count(*) FROM TGroup)")}),
             QStringLiteral("0|0|2"));
    QFile after(backup);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QVERIFY(after.readAll() == backupBytes);
}

QTEST_GUILESS_MAIN(tst_StartupRestore)
#include "tst_startuprestore.moc"
