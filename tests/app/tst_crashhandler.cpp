#include "app/crashhandler.h"

#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

// The test runs itself as a child that installs the handler and crashes, so the
// dump is written by a real signal.
static int runCrashChild(const char *folder, bool dumpsEnabled)
{
    static CrashDumpRecord record;
    record.dumpFolder = QString::fromLocal8Bit(folder);
    record.applicationName = QStringLiteral("Client");
    installCrashHandler(&record, false);
    setCrashDumpsEnabled(dumpsEnabled);
    volatile int *nowhere = nullptr;
    *nowhere = 1;
    return 0;
}

// Two threads crash: the second one while the first one's dump is still
// being written (the writing is slowed down to make sure of it).
static int runTwoCrashesChild(const char *folder)
{
    static CrashDumpRecord record;
    record.dumpFolder = QString::fromLocal8Bit(folder);
    record.applicationName = QStringLiteral("Client");
    installCrashHandler(&record, false);
    setCrashDumpWriteDelayForTest(800);
    std::thread second([] {
        ::usleep(200 * 1000);
        volatile int *nowhere = nullptr;
        *nowhere = 2;
    });
    volatile int *nowhere = nullptr;
    *nowhere = 1;
    second.join();
    return 0;
}

class tst_CrashHandler : public QObject
{
    Q_OBJECT
private slots:
    void fileName_data();
    void fileName();
    void crashWritesDumpAndStillEndsAsCrashed_data();
    void crashWritesDumpAndStillEndsAsCrashed();
    void secondCrashingThreadWaitsForTheFirstDump();
};

void tst_CrashHandler::fileName_data()
{
    QTest::addColumn<QList<int>>("time");
    QTest::addColumn<QString>("name");
    QTest::newRow("two-digit fields") << QList<int>{2025, 1, 1, 10, 0, 5} << "/d/Client_2025_01_01_10_00_05.dmp";
    QTest::newRow("spring morning")   << QList<int>{2024, 3, 5, 9, 7, 3} << "/d/Client_2024_03_05_09_07_03.dmp";
    QTest::newRow("year blank-padded") << QList<int>{999, 12, 31, 23, 59, 59} << "/d/Client_ 999_12_31_23_59_59.dmp";
}

void tst_CrashHandler::fileName()
{
    QFETCH(QList<int>, time);
    QFETCH(QString, name);
    QCOMPARE(crashDumpFileName(QStringLiteral("/d/"), QStringLiteral("Client"),
                               time[0], time[1], time[2], time[3], time[4], time[5]), name);
}

void tst_CrashHandler::crashWritesDumpAndStillEndsAsCrashed_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("first instance leaves a dump") << true;
    QTest::newRow("second instance leaves none")  << false;
}

void tst_CrashHandler::crashWritesDumpAndStillEndsAsCrashed()
{
    QFETCH(bool, enabled);
    QTemporaryDir folder;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--crash-child"), folder.path() + QLatin1Char('/'),
                 enabled ? QStringLiteral("1") : QStringLiteral("0")});
    QVERIFY(child.waitForFinished(20000));
    // A crash must never look like a normal end.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QStringList dumps = QDir(folder.path()).entryList({QStringLiteral("Client_*.dmp")}, QDir::Files);
    if (!enabled) {
        QVERIFY(dumps.isEmpty());
        return;
    }
    QCOMPARE(dumps.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^Client_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.dmp$"))
                .match(dumps.first()).hasMatch());
    QFile dump(folder.filePath(dumps.first()));
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QByteArray text = dump.readAll();
    QVERIFY2(text.startsWith("signal 11"), text.left(80).constData());
    QVERIFY(text.contains("backtrace:"));
    QVERIFY(text.endsWith("end of dump\n"));
}

void tst_CrashHandler::secondCrashingThreadWaitsForTheFirstDump()
{
    QTemporaryDir folder;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--two-crashes"), folder.path() + QLatin1Char('/')});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QStringList dumps = QDir(folder.path()).entryList({QStringLiteral("Client_*.dmp")}, QDir::Files);
    QCOMPARE(dumps.size(), 1);
    QFile dump(folder.filePath(dumps.first()));
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QByteArray text = dump.readAll();
    QVERIFY2(text.startsWith("signal 11"), text.left(80).constData());
    // Complete: the second crash did not end the process under it.
    QVERIFY2(text.endsWith("end of dump\n"), text.right(80).constData());
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--two-crashes") == 0)
        return runTwoCrashesChild(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--crash-child") == 0)
        return runCrashChild(argv[2], argv[3][0] == '1');
    QCoreApplication app(argc, argv);
    tst_CrashHandler test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashhandler.moc"
