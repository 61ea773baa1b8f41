// Runs the real client on a private X display: the first run registers the
// administrator, so it stops at that dialog; cancelling it must end the client
// with 0 and leave the user's files as a first run lays them out.
#include <QtTest>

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
    bool startClient(QProcess &client);
    QString settingsFolder() const;

    QProcess m_xvfb;
    QString m_display;
    QString m_client;
};

void tst_Startup::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("needs Xvfb and xdotool");
    m_client = qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Zelvo Pro");
    QVERIFY(QFile::exists(m_client));
    // -displayfd picks a free display and writes its number to fd 1.
    m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                           QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1080x24"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY(m_xvfb.waitForReadyRead(10000));
    m_display = QStringLiteral(":") + QString::fromLatin1(m_xvfb.readLine().trimmed());
}

void tst_Startup::cleanupTestCase()
{
    m_xvfb.terminate();
    m_xvfb.waitForFinished(3000);
}

QString tst_Startup::settingsFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quillon/Zelvo Pro");
}

bool tst_Startup::startClient(QProcess &client)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    // A scale argument of 1 keeps the client from restarting itself for the screen.
    client.start(m_client, {QStringLiteral("scale:1")});
    return client.waitForStarted(TestTimeScale::ms(10000));
}

static bool xdotool(const QString &display, const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(5000) && tool.exitCode() == 0;
}

void tst_Startup::firstRunCancelledRegistration()
{
    QProcess client;
    QVERIFY(startClient(client));
    const QString base = settingsFolder() + QStringLiteral("/base.db");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(base), TestTimeScale::ms(20000));
    // The registration dialog is a frameless top-level window: wait for it, then cancel.
    QTRY_VERIFY_WITH_TIMEOUT(xdotool(m_display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--class"), QStringLiteral("Zelvo Pro")}), TestTimeScale::ms(20000));
    QTest::qWait(TestTimeScale::ms(500));
    QVERIFY(xdotool(m_display, {QStringLiteral("key"), QStringLiteral("Escape")}));
    QVERIFY2(client.waitForFinished(TestTimeScale::ms(20000)), client.readAll().constData());
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);

    // "base.db" is encrypted: not a plain SQLite file, unreadable without the key.
    QFile baseFile(base);
    QVERIFY(baseFile.open(QIODevice::ReadOnly));
    QVERIFY(!baseFile.read(16).startsWith("SQLite format 3"));
    baseFile.close();
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {base, QStringLiteral("SELECT count(*) FROM sqlite_master;")});
    QVERIFY(sqlite.waitForFinished(10000));
    QVERIFY(sqlite.exitCode() != 0);
    if (!QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty()) {
        QProcess cipher;
        cipher.start(QStringLiteral("sqlcipher"), {base});
        QVERIFY(cipher.waitForStarted());
        cipher.write("PRAGMA key = 'Kt#Zv8q!Lm2w@Pr5x$Nc';\nSELECT count(*) FROM TUser;\n.quit\n");
        cipher.closeWriteChannel();
        QVERIFY(cipher.waitForFinished(10000));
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
    QVERIFY(startClient(first));
    QTRY_VERIFY_WITH_TIMEOUT(xdotool(m_display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--class"), QStringLiteral("Zelvo Pro")}), TestTimeScale::ms(20000));
    QProcess second;
    QVERIFY(startClient(second));
    QVERIFY(second.waitForFinished(TestTimeScale::ms(10000)));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAll().contains("zelvo is run"));
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(xdotool(m_display, {QStringLiteral("key"), QStringLiteral("Escape")}));
    QVERIFY(first.waitForFinished(TestTimeScale::ms(20000)));
    QCOMPARE(first.exitCode(), 0);
}

static QByteArray xdotoolOutput(const QString &display, const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(5000);
    return tool.readAllStandardOutput();
}

// The main road of a new installation: the administrator is registered, logs
// in, and the maximised main window comes up; "Local.db" appears only now.
void tst_Startup::registerThenLogInShowsMainWindow()
{
    QProcess client;
    QVERIFY(startClient(client));
    const QStringList findClient{QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--class"), QStringLiteral("Zelvo Pro")};
    QTRY_VERIFY_WITH_TIMEOUT(xdotool(m_display, findClient), TestTimeScale::ms(20000));
    QTest::qWait(TestTimeScale::ms(500));
    const QString password = QStringLiteral("Secret#2026");
    QVERIFY(xdotool(m_display, {QStringLiteral("type"), password}));
    QVERIFY(xdotool(m_display, {QStringLiteral("key"), QStringLiteral("Tab")}));
    QVERIFY(xdotool(m_display, {QStringLiteral("type"), password}));
    QVERIFY(xdotool(m_display, {QStringLiteral("key"), QStringLiteral("Return")}));

    // The login dialog opens on the account page with "admin" filled in.
    QTest::qWait(TestTimeScale::ms(1500));
    QVERIFY(!QFile::exists(settingsFolder() + QStringLiteral("/Local.db")));
    QVERIFY(xdotool(m_display, {QStringLiteral("key"), QStringLiteral("Tab")}));
    QVERIFY(xdotool(m_display, {QStringLiteral("type"), password}));
    QVERIFY(xdotool(m_display, {QStringLiteral("key"), QStringLiteral("Return")}));

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(settingsFolder() + QStringLiteral("/Local.db")), TestTimeScale::ms(20000));
    // After the splash wait the main window covers the screen.
    auto mainWindowShown = [&] {
        const QList<QByteArray> ids = xdotoolOutput(m_display, findClient).split('\n');
        for (const QByteArray &id : ids) {
            if (id.isEmpty())
                continue;
            const QByteArray geometry = xdotoolOutput(m_display, {QStringLiteral("getwindowgeometry"), QString::fromLatin1(id)});
            if (geometry.contains("1920x10"))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(mainWindowShown(), TestTimeScale::ms(30000));
    QCOMPARE(client.state(), QProcess::Running);
    client.terminate();
    QVERIFY(client.waitForFinished(TestTimeScale::ms(10000)));

    // The account is stored with a salted hash, never the password.
    if (!QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty()) {
        QProcess cipher;
        cipher.start(QStringLiteral("sqlcipher"), {settingsFolder() + QStringLiteral("/base.db")});
        QVERIFY(cipher.waitForStarted());
        cipher.write("PRAGMA key = 'Kt#Zv8q!Lm2w@Pr5x$Nc';\nSELECT Name, Type, Password FROM TUser;\n.quit\n");
        cipher.closeWriteChannel();
        QVERIFY(cipher.waitForFinished(10000));
        const QByteArray rows = cipher.readAllStandardOutput().trimmed();
        QVERIFY2(rows.startsWith("admin|0|pbkdf2$"), rows.constData());
        QVERIFY(!rows.contains(password.toLatin1()));
    }
}

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
