// The real client on a private X display, closed the ways an operator and the
// desktop close it: whatever the way, the rows queued for the log database are
// written with the log-out entry, the databases close cleanly, the companion
// and the face picture cache are gone and the program ends with 0. The window
// layout comes back after a restart and is written back at the close.
#include <QtTest>

#include "app/windowlayout.h"
#include "storage/localconfig.h"
#include "support/clientdriver.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/x11windowclose.h"

#include <csignal>

class tst_ShutdownClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowSystemCloseWritesEverything();
    void terminationSignalTakesTheSameWay();
    void terminationDuringTheStartWaitEndsCleanly();
    void titleBarCloseTakesTheSameWay();
    void savedLayoutComesBackAndIsWrittenBack();

private:
    bool logIn(bool waitForMainWindow = true);
    QString mainWindow() const { return m_driver.findWindow("1920x10"); }
    int logoutEntries();
    QString sqlite(const QString &sql);
    static QString settingsFolder() { return ClientDriver::settingsFolder(); }
    QString faceCache() const { return QDir::homePath() + QStringLiteral("/Zelvo Pro/facePicChche"); }
    qint64 companionOf(const QProcess &client);
    void expectCleanEnd(QProcess &client, qint64 companion, const QElapsedTimer &sinceClose);
    bool click(int x, int y);
    bool lockAndUnlock();

    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    bool m_registered = false;
    const QString m_password = QStringLiteral("Secret#2026");
};

void tst_ShutdownClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable() || QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("needs Xvfb, xdotool and sqlite3");
    QVERIFY(QFile::exists(ClientDriver::program()));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    getCompanyName() = QStringLiteral("quillon");
    getStatusConfigName() = QStringLiteral("Zelvo Pro/statusConfig");
}

void tst_ShutdownClient::cleanupTestCase()
{
    m_x.stop();
}

// The first run registers the administrator; every run then logs in with it.
// Each step waits for the dialog it types into (the deadlines are safety nets).
bool tst_ShutdownClient::logIn(bool waitForMainWindow)
{
    if (!m_registered) {
        if (!m_driver.typeRegistration(m_password))
            return false;
        m_registered = true;
    }
    if (!m_driver.typeLogin(m_password))
        return false;
    return !waitForMainWindow || QTest::qWaitFor([this] { return !mainWindow().isEmpty(); }, TestTimeScale::ms(60000));
}

QString tst_ShutdownClient::sqlite(const QString &sql)
{
    QProcess tool;
    // The running client may hold the database's write lock for a moment:
    // the tool waits for it instead of reading nothing (a count of 0).
    tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-cmd"),
                                           QStringLiteral(".timeout %1").arg(TestTimeScale::ms(30000)),
                                           settingsFolder() + QStringLiteral("/Alarm.db"), sql});
    tool.waitForFinished(TestTimeScale::ms(60000));
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        qWarning() << "sqlite3:" << tool.readAllStandardError().trimmed();
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Places on the maximised main window of a 1920 x 1080 screen. The client
// takes the clicks and keys in the order they come: only a click into a
// window that is still to appear must wait for that window.
bool tst_ShutdownClient::click(int x, int y)
{
    return m_driver.xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                             QStringLiteral("click"), QStringLiteral("1")});
}

// The title bar's user menu (a window of its own) locks the window (a log
// row); the lock panel in the title bar takes the password that unlocks it.
bool tst_ShutdownClient::lockAndUnlock()
{
    if (!click(1796, 15))
        return false;
    QString menu;
    if (!QTest::qWaitFor([&] { return !(menu = m_driver.findWindow("156x97", "1764,23")).isEmpty(); },
                         TestTimeScale::ms(60000)))
        return false;
    return click(1830, 42) && m_driver.waitGone(menu) && click(966, 28) && m_driver.type(m_password)
           && click(1086, 28);
}

int tst_ShutdownClient::logoutEntries()
{
    return sqlite(QStringLiteral("SELECT count(*) FROM TSystemLog WHERE LogType = 2;")).toInt();
}

qint64 tst_ShutdownClient::companionOf(const QProcess &client)
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-P"), QString::number(client.processId())});
    pgrep.waitForFinished(5000);
    const QList<QByteArray> pids = pgrep.readAllStandardOutput().split('\n');
    for (const QByteArray &pid : pids) {
        QFile name(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid.trimmed())));
        if (!pid.trimmed().isEmpty() && name.open(QIODevice::ReadOnly) && name.readAll().startsWith("KTP2PServer"))
            return pid.trimmed().toLongLong();
    }
    return 0;
}

void tst_ShutdownClient::expectCleanEnd(QProcess &client, qint64 companion, const QElapsedTimer &sinceClose)
{
    // The closing screen comes up in the middle of the screen, in front of the
    // main window, which stays (both seen at one moment).
    bool mainStays = false;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const ClientDriver::WindowShapes shapes = m_driver.windowShapes();
            if (ClientDriver::findWindowIn(shapes, "598x366", "661,357").isEmpty())
                return false;
            mainStays = !ClientDriver::findWindowIn(shapes, "1920x10").isEmpty();
            return true;
        }(),
        TestTimeScale::ms(60000));
    QVERIFY(mainStays);
    QVERIFY2(client.waitForFinished(TestTimeScale::ms(60000)), client.readAll().constData());
    QVERIFY2(sinceClose.elapsed() >= 3000, qPrintable(QString::number(sinceClose.elapsed())));
    const QByteArray output = client.readAll();
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QVERIFY2(client.exitCode() == 0, output.constData());
    QVERIFY(!QFile::exists(settingsFolder() + QStringLiteral("/Alarm.db-journal")));
    QVERIFY(!QFile::exists(settingsFolder() + QStringLiteral("/Local.db-journal")));
    QCOMPARE(sqlite(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    if (companion > 0)
        QTRY_VERIFY_WITH_TIMEOUT(ClientDriver::processEnded(companion), 5000);
    QVERIFY(!QFileInfo::exists(faceCache()));
}

static void leaveAFacePicture(const QString &cache)
{
    QDir().mkpath(cache);
    QFile picture(cache + QStringLiteral("/17-2-{0}.face"));
    picture.open(QIODevice::WriteOnly);
    picture.write("{}");
}

// A window manager's close (WM_DELETE_WINDOW) right after the login, inside
// the 5000 ms batch of the log database.
void tst_ShutdownClient::windowSystemCloseWritesEverything()
{
    QProcess client;
    QVERIFY(m_driver.start(client));
    QVERIFY2(logIn(), client.readAll().constData());
    // The companion may still be starting when the main window is up.
    qint64 companion = 0;
    QTRY_VERIFY_WITH_TIMEOUT((companion = companionOf(client)) > 0, TestTimeScale::ms(60000));
    leaveAFacePicture(faceCache());
    const QString window = mainWindow();
    QVERIFY(lockAndUnlock());
    QVERIFY(lockAndUnlock());
    QElapsedTimer sinceClose;
    sinceClose.start();
    QVERIFY(sendWindowDeleteRequest(m_x.display(), window.toULong()));
    expectCleanEnd(client, companion, sinceClose);
    QCOMPARE(logoutEntries(), 1);
    QCOMPARE(sqlite(QStringLiteral("SELECT count(*) FROM TSystemLog WHERE LogType = 3;")), QStringLiteral("2"));
    // The log-out entry is the last row written.
    QCOMPARE(sqlite(QStringLiteral("SELECT LogType FROM TSystemLog ORDER BY ID DESC LIMIT 1;")), QStringLiteral("2"));
}

// A termination signal while the splash screen waits for the services: the
// window is never shown, the shutdown runs all the same and the program ends
// with 0 instead of waiting for services whose databases are closed.
void tst_ShutdownClient::terminationDuringTheStartWaitEndsCleanly()
{
    QProcess client;
    QVERIFY(m_driver.start(client));
    QVERIFY2(logIn(false), client.readAll().constData());
    // The splash screen stands for the whole start-up wait (at least 4000 ms),
    // without the main window (both looked for at one moment).
    bool mainShown = true;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const ClientDriver::WindowShapes shapes = m_driver.windowShapes();
            if (ClientDriver::findWindowIn(shapes, "640x360").isEmpty())
                return false;
            mainShown = !ClientDriver::findWindowIn(shapes, "1920x10").isEmpty();
            return true;
        }(),
        TestTimeScale::ms(60000));
    QVERIFY(!mainShown);
    leaveAFacePicture(faceCache());
    const int before = logoutEntries();
    QElapsedTimer sinceClose;
    sinceClose.start();
    client.terminate();
    QVERIFY2(client.waitForFinished(TestTimeScale::ms(60000)), client.readAll().constData());
    QVERIFY(sinceClose.elapsed() >= 3000);
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
    QCOMPARE(logoutEntries(), before + 1);
    QCOMPARE(sqlite(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    QVERIFY(!QFile::exists(settingsFolder() + QStringLiteral("/Alarm.db-journal")));
    QVERIFY(!QFileInfo::exists(faceCache()));
}

// The title bar's close button, after the close question.
void tst_ShutdownClient::titleBarCloseTakesTheSameWay()
{
    QProcess client;
    QVERIFY(m_driver.start(client));
    QVERIFY2(logIn(), client.readAll().constData());
    qint64 companion = 0;
    QTRY_VERIFY_WITH_TIMEOUT((companion = companionOf(client)) > 0, TestTimeScale::ms(60000));
    leaveAFacePicture(faceCache());
    QVERIFY(lockAndUnlock());
    const int before = logoutEntries();
    const int windowsBefore = m_driver.clientWindows().size();
    QVERIFY(click(1900, 15));
    // The close question comes up in a window of its own before it can be answered.
    QTRY_VERIFY_WITH_TIMEOUT(m_driver.clientWindows().size() > windowsBefore, TestTimeScale::ms(60000));
    QElapsedTimer sinceClose;
    sinceClose.start();
    QVERIFY(click(982, 546));
    expectCleanEnd(client, companion, sinceClose);
    QCOMPARE(logoutEntries(), before + 1);
    QCOMPARE(sqlite(QStringLiteral("SELECT LogType FROM TSystemLog ORDER BY ID DESC LIMIT 1;")), QStringLiteral("2"));
}

// A desktop log-out or system shutdown sends SIGTERM: the same way out.
void tst_ShutdownClient::terminationSignalTakesTheSameWay()
{
    QProcess client;
    QVERIFY(m_driver.start(client));
    QVERIFY2(logIn(), client.readAll().constData());
    qint64 companion = 0;
    QTRY_VERIFY_WITH_TIMEOUT((companion = companionOf(client)) > 0, TestTimeScale::ms(60000));
    leaveAFacePicture(faceCache());
    const int before = logoutEntries();
    QElapsedTimer sinceClose;
    sinceClose.start();
    client.terminate();
    expectCleanEnd(client, companion, sinceClose);
    QCOMPARE(logoutEntries(), before + 1);
}

// A layout file as the tables lay it out: the floating window comes back at
// its place before anything plays, and a normal close writes the same back.
void tst_ShutdownClient::savedLayoutComesBackAndIsWrittenBack()
{
    // Written by hand from the layout tables: the main window with one live
    // view, a floating window with two (the second current); the first has a
    // cell of a channel that does not exist for this user.
    const QByteArray fixture =
        "[window_status]\n"
        "1\\windowGeometry=@Rect(0 0 1920 1080)\n"
        "1\\isFullScreen=true\n"
        "1\\isCurWindow=true\n"
        "1\\isMainWindow=true\n"
        "1\\maxTabIndex=1\n"
        "1\\view_status\\1\\isCurView=true\n"
        "1\\view_status\\1\\viewType=1\n"
        "1\\view_status\\1\\order=0\n"
        "1\\view_status\\1\\mainview_status\\1\\screenIndex=1\n"
        "1\\view_status\\1\\mainview_status\\1\\stream_status\\size=0\n"
        "1\\view_status\\1\\mainview_status\\size=1\n"
        "1\\view_status\\1\\Emap_status\\size=0\n"
        "1\\view_status\\size=1\n"
        "2\\windowGeometry=@Rect(300 200 800 600)\n"
        "2\\isFullScreen=false\n"
        "2\\isCurWindow=false\n"
        "2\\isMainWindow=false\n"
        "2\\maxTabIndex=1\n"
        "2\\view_status\\1\\isCurView=false\n"
        "2\\view_status\\1\\viewType=1\n"
        "2\\view_status\\1\\order=1\n"
        "2\\view_status\\1\\mainview_status\\1\\isFullScreen=false\n"
        "2\\view_status\\1\\mainview_status\\1\\screenIndex=3\n"
        "2\\view_status\\1\\mainview_status\\1\\screenBeginIndex=0\n"
        "2\\view_status\\1\\mainview_status\\1\\isScreenEnlarge=0\n"
        "2\\view_status\\1\\mainview_status\\1\\stream_status\\1\\groupChannelID=424242\n"
        "2\\view_status\\1\\mainview_status\\1\\stream_status\\1\\videoIndex=0\n"
        "2\\view_status\\1\\mainview_status\\1\\stream_status\\1\\isCurSelected=1\n"
        "2\\view_status\\1\\mainview_status\\1\\stream_status\\1\\isSoundOn=0\n"
        "2\\view_status\\1\\mainview_status\\1\\stream_status\\size=1\n"
        "2\\view_status\\1\\mainview_status\\size=1\n"
        "2\\view_status\\1\\Emap_status\\size=0\n"
        "2\\view_status\\2\\isCurView=true\n"
        "2\\view_status\\2\\viewType=1\n"
        "2\\view_status\\2\\order=2\n"
        "2\\view_status\\2\\mainview_status\\1\\screenIndex=6\n"
        "2\\view_status\\2\\mainview_status\\1\\stream_status\\size=0\n"
        "2\\view_status\\2\\mainview_status\\size=1\n"
        "2\\view_status\\2\\Emap_status\\size=0\n"
        "2\\view_status\\size=2\n"
        "size=2\n";
    QVERIFY(QDir().mkpath(settingsFolder()));
    QFile file(settingsFolder() + QStringLiteral("/statusConfig.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(fixture);
    file.close();

    QProcess client;
    QVERIFY(m_driver.start(client));
    QVERIFY2(logIn(), client.readAll().constData());
    QTRY_VERIFY_WITH_TIMEOUT(!m_driver.findWindow("800x600", "300,200").isEmpty(), TestTimeScale::ms(60000));

    QElapsedTimer sinceClose;
    sinceClose.start();
    QVERIFY(sendWindowDeleteRequest(m_x.display(), mainWindow().toULong()));
    QVERIFY(client.waitForFinished(TestTimeScale::ms(60000)));
    QCOMPARE(client.exitCode(), 0);

    const QList<WindowLayout> written = restoreWindowLayout();
    QCOMPARE(written.size(), 2);
    QVERIFY(written.at(0).isMainWindow);
    QCOMPARE(written.at(0).view_status.size(), 1);
    QVERIFY(written.at(0).view_status.first().isCurView);
    QVERIFY(!written.at(1).isMainWindow);
    QCOMPARE(written.at(1).windowGeometry, QRect(300, 200, 800, 600));
    QCOMPARE(written.at(1).view_status.size(), 2);
    QList<int> layouts;
    int current = -1;
    for (const ViewLayout &view : written.at(1).view_status) {
        const MainViewStatus state = view.mainview_status.value(0);
        layouts << state.screenIndex;
        QVERIFY(state.stream_status.isEmpty());
        if (view.isCurView)
            current = state.screenIndex;
    }
    std::sort(layouts.begin(), layouts.end());
    QCOMPARE(layouts, (QList<int>{3, 6}));
    QCOMPARE(current, 6);
}

QTEST_GUILESS_MAIN(tst_ShutdownClient)
#include "tst_shutdownclient.moc"
