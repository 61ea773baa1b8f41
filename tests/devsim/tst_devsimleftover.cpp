// A test program that ends without its cleanup (a crash, the sanitizer's
// first report) takes its simulator with it: a devsim left running holds the
// output ctest reads, and ctest would wait for it until the time-out.
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char *kChildFlag = "--start-devsim-and-die";

bool processAlive(qint64 pid)
{
    // A process that has ended but is not reaped yet counts as gone.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    return !status.readAll().contains("State:\tZ");
}

// The child: starts a simulator, names its process id and ends at once,
// without destructors, as a crash would.
int startDevsimAndDie(const char *pidFile)
{
    DevsimProcess devsim;
    const QJsonObject camera{{"id", "cam"}, {"class", "ipc"}, {"users", QJsonArray{DevsimProcess::user("admin", "Left2024!")}}};
    if (!devsim.start(QJsonObject{{"devices", QJsonArray{camera}}}))
        return 2;
    QFile file(QString::fromLocal8Bit(pidFile));
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(devsim.processId())) <= 0)
        return 2;
    file.close();
    std::_Exit(3);
}

} // namespace

class tst_DevsimLeftover : public QObject
{
    Q_OBJECT

private slots:
    void devsimEndsWithTheTestThatStartedIt();
};

void tst_DevsimLeftover::devsimEndsWithTheTestThatStartedIt()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pidFile = dir.filePath(QStringLiteral("devsim.pid"));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag), pidFile});
    QVERIFY(child.waitForFinished(TestTimeScale::ms(60000)));
    QCOMPARE(child.exitCode(), 3);
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const qint64 pid = file.readAll().toLongLong();
    QVERIFY(pid > 0);
    const bool ended = QTest::qWaitFor([&] { return !processAlive(pid); }, TestTimeScale::ms(20000));
    if (!ended)
        ::kill(pid_t(pid), SIGKILL);
    QVERIFY2(ended, "devsim outlived the test that started it");
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) {
        QCoreApplication app(argc, argv);
        return startDevsimAndDie(argv[2]);
    }
    QCoreApplication app(argc, argv);
    tst_DevsimLeftover test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_devsimleftover.moc"
