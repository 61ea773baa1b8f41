#include "app/ktdoublecheckpross.h"
#include "support/testtimescale.h"

#include <QtTest>

#include <csignal>
#include <cstring>
#include <unistd.h>

// A companion stand-in that records each start's pid and the port it was
// told, and then waits.
static QString writeCompanion(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("companion"));
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\necho \"$KTP2P_SERVER_PORT\" >> \"$(dirname \"$0\")/ports\"\n"
                 "echo $$ >> \"$(dirname \"$0\")/pids\"\nexec sleep 60\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

static QList<qint64> startedPids(const QTemporaryDir &dir)
{
    QFile file(dir.filePath(QStringLiteral("pids")));
    QList<qint64> pids;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.isEmpty())
                pids << line.toLongLong();
    }
    return pids;
}

// Processes start and end on a loaded machine too: the waits' deadline is
// a safety net only.
static const int kWaitMs = TestTimeScale::ms(30000);

static bool processAlive(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

class tst_KtDoublecheckPross : public QObject
{
    Q_OBJECT
private slots:
    void restartDelay_data();
    void restartDelay();
    void companionEndingAtOnceIsRestartedWithBackoff();
    void companionListensOnTheGivenPort_data();
    void companionListensOnTheGivenPort();
    void restartsUntilStoppedForGood();
    void companionEndsWithTheClient();
};

void tst_KtDoublecheckPross::restartDelay_data()
{
    QTest::addColumn<int>("previous");
    QTest::addColumn<qint64>("upTime");
    QTest::addColumn<int>("delay");
    QTest::newRow("first end: restarted at once")               << -1 << qint64(10) << 0;
    QTest::newRow("second quick end: first delay")              << 0 << qint64(10) << 1000;
    QTest::newRow("third quick end: doubled")                   << 1000 << qint64(10) << 2000;
    QTest::newRow("doubling stops at a minute")                 << 32000 << qint64(10) << 60000;
    QTest::newRow("stays at a minute")                          << 60000 << qint64(10) << 60000;
    QTest::newRow("up just under a minute still backs off")     << 4000 << qint64(59999) << 8000;
    QTest::newRow("a minute up: at once again")                 << 60000 << qint64(60000) << 0;
    QTest::newRow("quick end after a healthy run: first delay") << 0 << qint64(5) << 1000;
}

void tst_KtDoublecheckPross::restartDelay()
{
    QFETCH(int, previous);
    QFETCH(qint64, upTime);
    QFETCH(int, delay);
    QCOMPARE(ktDoublecheckPross::nextRestartDelay(previous, upTime, ktDoublecheckPross::RestartBackoff()), delay);
}

// Start times of a companion, in seconds since boot (/proc/uptime, hundredths).
static QList<double> startUptimes(const QTemporaryDir &dir)
{
    QFile file(dir.filePath(QStringLiteral("starts")));
    QList<double> seconds;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.isEmpty())
                seconds << line.toDouble();
    }
    return seconds;
}

void tst_KtDoublecheckPross::companionEndingAtOnceIsRestartedWithBackoff()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken"));
    QFile script(path);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ncut -d' ' -f1 /proc/uptime >> \"$(dirname \"$0\")/starts\"\nexit 1\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ktDoublecheckPross *supervisor = ktDoublecheckPross::instance();
    QTRY_COMPARE_WITH_TIMEOUT(supervisor->state(), QProcess::NotRunning, kWaitMs);
    ktDoublecheckPross::RestartBackoff backoff;
    backoff.firstDelayMs = 300;
    backoff.maxDelayMs = 1200;
    supervisor->setRestartBackoff(backoff);
    supervisor->setProgramPath(path);
    supervisor->StartPross();
    // Without a back-off this would be hundreds of starts; with it: at once,
    // then after 300, 600, 1200 and 1200 ms.
    QTRY_VERIFY_WITH_TIMEOUT(startUptimes(dir).size() >= 5, kWaitMs);
    const QList<double> seconds = startUptimes(dir);
    const int expected[] = {300, 600, 1200};
    for (int i = 0; i < 3; ++i) {
        const double gapMs = (seconds.at(i + 2) - seconds.at(i + 1)) * 1000.0;
        QVERIFY2(gapMs >= expected[i] - 20, qPrintable(QStringLiteral("gap %1: %2 ms").arg(i).arg(gapMs)));
    }
    // And never sooner than the longest delay after that: no burst of starts,
    // however late this test looks.
    for (int i = 4; i + 1 < seconds.size(); ++i) {
        const double gapMs = (seconds.at(i + 1) - seconds.at(i)) * 1000.0;
        QVERIFY2(gapMs >= 1200 - 20, qPrintable(QStringLiteral("gap %1: %2 ms").arg(i).arg(gapMs)));
    }

    // A program that cannot start ends the loop; the next test starts afresh.
    supervisor->setProgramPath(dir.filePath(QStringLiteral("missing")));
    QTest::qWait(1300);
    QTRY_COMPARE_WITH_TIMEOUT(supervisor->state(), QProcess::NotRunning, kWaitMs);
    supervisor->setRestartBackoff(ktDoublecheckPross::RestartBackoff());
}

void tst_KtDoublecheckPross::companionListensOnTheGivenPort_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("clientEnvironment");
    QTest::addColumn<QByteArray>("told");
    QTest::newRow("the port of the settings")                 << 45678 << QByteArray() << QByteArray("45678");
    QTest::newRow("over a port the client's environment names") << 45679 << QByteArray("40001") << QByteArray("45679");
    QTest::newRow("none: the companion's default")            << 0 << QByteArray("40001") << QByteArray("59528");
    QTest::newRow("out of range: the companion's default")    << 70000 << QByteArray() << QByteArray("59528");
}

// The login dialog looks for the companion at the port of the settings, which
// start-up hands the supervisor: every start of the companion, a restart too,
// is told that port.
void tst_KtDoublecheckPross::companionListensOnTheGivenPort()
{
    QFETCH(int, port);
    QFETCH(QByteArray, clientEnvironment);
    QFETCH(QByteArray, told);
    QTemporaryDir dir;
    ktDoublecheckPross *supervisor = ktDoublecheckPross::instance();
    QTRY_COMPARE_WITH_TIMEOUT(supervisor->state(), QProcess::NotRunning, kWaitMs);
    supervisor->setRestartBackoff(ktDoublecheckPross::RestartBackoff());
    if (clientEnvironment.isEmpty())
        qunsetenv("KTP2P_SERVER_PORT");
    else
        qputenv("KTP2P_SERVER_PORT", clientEnvironment);
    supervisor->setCompanionPort(port);
    supervisor->setProgramPath(writeCompanion(dir));
    supervisor->StartPross();
    QTRY_COMPARE_WITH_TIMEOUT(startedPids(dir).size(), 1, kWaitMs);
    ::kill(static_cast<pid_t>(startedPids(dir).first()), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(startedPids(dir).size(), 2, kWaitMs);
    QFile ports(dir.filePath(QStringLiteral("ports")));
    QVERIFY(ports.open(QIODevice::ReadOnly));
    QCOMPARE(ports.readAll(), told + '\n' + told + '\n');

    // Ended without stopping the supervisor for good: its restart finds no program.
    qunsetenv("KTP2P_SERVER_PORT");
    supervisor->setProgramPath(dir.filePath(QStringLiteral("missing")));
    ::kill(static_cast<pid_t>(startedPids(dir).last()), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(supervisor->state(), QProcess::NotRunning, kWaitMs);
    supervisor->setRestartBackoff(ktDoublecheckPross::RestartBackoff());
    supervisor->setCompanionPort(0);
}

void tst_KtDoublecheckPross::restartsUntilStoppedForGood()
{
    QTemporaryDir dir;
    ktDoublecheckPross *supervisor = ktDoublecheckPross::instance();
    QTRY_COMPARE_WITH_TIMEOUT(supervisor->state(), QProcess::NotRunning, kWaitMs);
    QSignalSpy resets(supervisor, &ktDoublecheckPross::sendResetLoginP2PSig);
    supervisor->setProgramPath(writeCompanion(dir));
    supervisor->StartPross();
    QTRY_COMPARE_WITH_TIMEOUT(supervisor->state(), QProcess::Running, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(startedPids(dir).size(), 1, kWaitMs);
    QCOMPARE(resets.count(), 1);

    // Asking again while it runs starts nothing.
    supervisor->StartPross();
    QTest::qWait(200);
    QCOMPARE(startedPids(dir).size(), 1);

    // Killed from outside, it comes back at once and devices are told to log in again.
    ::kill(static_cast<pid_t>(startedPids(dir).first()), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(startedPids(dir).size(), 2, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(resets.count(), 2, kWaitMs);

    // Stopped for good: the companion ends and nothing restarts it.
    const qint64 last = startedPids(dir).last();
    supervisor->ExitCurP2pPross();
    QTRY_VERIFY_WITH_TIMEOUT(!processAlive(last), kWaitMs);
    QTest::qWait(300);
    QCOMPARE(startedPids(dir).size(), 2);
    QCOMPARE(supervisor->state(), QProcess::NotRunning);
}

void tst_KtDoublecheckPross::companionEndsWithTheClient()
{
    // A client that ends without stopping the companion still takes it down.
    QTemporaryDir dir;
    QProcess client;
    client.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--client"), writeCompanion(dir)});
    QTRY_COMPARE_WITH_TIMEOUT(startedPids(dir).size(), 1, kWaitMs);
    const qint64 companion = startedPids(dir).first();
    QVERIFY(processAlive(companion));
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QProcess::NotRunning, kWaitMs);
    QCOMPARE(client.exitCode(), 3);
    // The companion gets SIGKILL when its parent dies; it is then reaped by init.
    QTRY_VERIFY_WITH_TIMEOUT(!processAlive(companion), kWaitMs);
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--client") == 0) {
        QCoreApplication app(argc, argv);
        ktDoublecheckPross *supervisor = ktDoublecheckPross::instance();
        // Nothing starts the companion before it is asked to.
        while (supervisor->state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QString companion = QString::fromLocal8Bit(argv[2]);
        supervisor->setProgramPath(companion);
        // The client ends without stopping the companion, once the companion
        // has recorded its start (the test's deadline bounds the wait).
        QTimer recorded;
        QObject::connect(&recorded, &QTimer::timeout, [&companion] {
            if (QFileInfo(QFileInfo(companion).dir(), QStringLiteral("pids")).size() > 0)
                ::_exit(3);
        });
        recorded.start(20);
        supervisor->StartPross();
        return app.exec();
    }
    QCoreApplication app(argc, argv);
    tst_KtDoublecheckPross test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ktdoublecheckpross.moc"
