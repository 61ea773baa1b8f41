// Runs the real client on a private X display: the first run registers the
// administrator, so it stops at that dialog; cancelling it must end the client
// with 0 and leave the user's files as a first run lays them out.
#include <QtTest>

#include "support/clientdriver.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"

class tst_Startup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstRunCancelledRegistration();
    void secondStartEndsAtOnce();
    void registerThenLogInShowsMainWindow();

private:
    static QString settingsFolder() { return ClientDriver::settingsFolder(); }

    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
};

void tst_Startup::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(QFile::exists(ClientDriver::program()));
    QVERIFY(m_x.start(QSize(1920, 1080)));
}

void tst_Startup::cleanupTestCase()
{
    m_x.stop();
}

void tst_Startup::firstRunCancelledRegistration()
{
    QProcess client;
    QVERIFY(m_driver.start(client));
    const QString base = settingsFolder() + QStringLiteral("/base.db");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(base), TestTimeScale::ms(60000));
    // The registration dialog is a frameless top-level window: wait for it, then cancel.
    QVERIFY(m_driver.keyInto(ClientDriver::registrationDialog, QStringLiteral("Escape")));
    QVERIFY2(client.waitForFinished(TestTimeScale::ms(60000)), client.readAll().constData());
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);

    // "base.db" is encrypted: not a plain SQLite file, unreadable without the key.
    QFile baseFile(base);
    QVERIFY(baseFile.open(QIODevice::ReadOnly));
    QVERIFY(!baseFile.read(16).startsWith("SQLite format 3"));
    baseFile.close();
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {base, QStringLiteral("SELECT count(*) FROM sqlite_master;")});
    QVERIFY(sqlite.waitForFinished(TestTimeScale::ms(60000)));
    QVERIFY(sqlite.exitCode() != 0);
    if (!QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty()) {
        QProcess cipher;
        cipher.start(QStringLiteral("sqlcipher"), {base});
        QVERIFY(cipher.waitForStarted());
        cipher.write("PRAGMA key = 'Kt#Zv8q!Lm2w@Pr5x$Nc';\nSELECT count(*) FROM TUser;\n.quit\n");
        cipher.closeWriteChannel();
        QVERIFY(cipher.waitForFinished(TestTimeScale::ms(60000)));
        QCOMPARE(cipher.exitCode(), 0);
        QCOMPARE(cipher.readAllStandardOutput().trimmed(), QByteArray("0"));
    }

    // "Alarm.db" is plain SQLite; "Local.db" waits for a login.
    QFile alarm(settingsFolder() + QStringLiteral("/Alarm.db"));
    QVERIFY(alarm.open(QIODevice::ReadOnly));
    QVERIFY(alarm.read(16).startsWith("SQLite format 3"));
    QVERIFY(!QFile::exists(settingsFolder() + QStringLiteral("/Local.db")));

    // The settings file and the home folder tree.
    QVERIFY(QFile::exists(settingsFolder() + QStringLiteral("/zelvo pro.ini")));
    for (const char *folder : {"picture", "video", "device", "config", "log", "alarmConfig"})
        QVERIFY2(QFileInfo(QDir::homePath() + QStringLiteral("/Zelvo Pro/") + QLatin1String(folder)).isDir(), folder);
}

void tst_Startup::secondStartEndsAtOnce()
{
    QProcess first;
    QVERIFY(m_driver.start(first));
    QTRY_VERIFY_WITH_TIMEOUT(m_driver.clientWindowShown(), TestTimeScale::ms(60000));
    QProcess second;
    // The start-up debug lines say why it ended.
    QProcessEnvironment debugLines;
    debugLines.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zelvo.app.debug=true"));
    QVERIFY(m_driver.start(second, {QStringLiteral("scale:1")}, debugLines));
    QVERIFY(second.waitForFinished(TestTimeScale::ms(60000)));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAll().contains("zelvo is run"));
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(m_driver.keyInto(ClientDriver::registrationDialog, QStringLiteral("Escape")));
    QVERIFY(first.waitForFinished(TestTimeScale::ms(60000)));
    QCOMPARE(first.exitCode(), 0);
}

// The main road of a new installation: the administrator is registered, logs
// in, and the maximised main window comes up; "Local.db" appears only now.
void tst_Startup::registerThenLogInShowsMainWindow()
{
    QProcess client;
    QVERIFY(m_driver.start(client));
    const QString password = QStringLiteral("Secret#2026");
    QVERIFY(m_driver.typeRegistration(password));

    // The login dialog opens on the account page with "admin" filled in.
    QVERIFY(!QFile::exists(settingsFolder() + QStringLiteral("/Local.db")));
    QVERIFY(m_driver.typeLogin(password));

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(settingsFolder() + QStringLiteral("/Local.db")), TestTimeScale::ms(60000));
    // After the splash wait the main window covers the screen.
    QTRY_VERIFY_WITH_TIMEOUT(!m_driver.findWindow("1920x10").isEmpty(), TestTimeScale::ms(60000));
    QCOMPARE(client.state(), QProcess::Running);
    client.terminate();
    QVERIFY(client.waitForFinished(TestTimeScale::ms(60000)));

    // The account is stored with a salted hash, never the password.
    if (!QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty()) {
        QProcess cipher;
        cipher.start(QStringLiteral("sqlcipher"), {settingsFolder() + QStringLiteral("/base.db")});
        QVERIFY(cipher.waitForStarted());
        cipher.write("PRAGMA key = 'Kt#Zv8q!Lm2w@Pr5x$Nc';\nSELECT Name, Type, Password FROM TUser;\n.quit\n");
        cipher.closeWriteChannel();
        QVERIFY(cipher.waitForFinished(TestTimeScale::ms(60000)));
        const QByteArray rows = cipher.readAllStandardOutput().trimmed();
        QVERIFY2(rows.startsWith("admin|0|pbkdf2$"), rows.constData());
        QVERIFY(!rows.contains(password.toLatin1()));
    }
}

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
