// The real client against a device that floods it, and against termination
// signals that come before its main window: a recorder that repeats one disk
// state as fast as the client reads leaves the client's memory bounded and
// writes one alarm-log row; a termination signal after such a flood still
// ends the client promptly with every row written; a termination signal while
// the registration or the login dialog waits ends the start in order (exit 0,
// databases closed, the companion gone) instead of killing the process.

#include "support/clientdriver.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The demo's recorder alone, with small pictures.
QJsonObject recorderConfig()
{
    QFile file(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/tools/devsim/demo.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    QJsonObject config = QJsonDocument::fromJson(file.readAll()).object();
    QJsonObject device = config.value(QLatin1String("devices")).toArray().first().toObject();
    QJsonObject media = device.value(QLatin1String("media")).toObject();
    for (const char *stream : {"main", "sub"}) {
        QJsonObject shape = media.value(QLatin1String(stream)).toObject();
        shape.insert(QStringLiteral("width"), 160);
        shape.insert(QStringLiteral("height"), 90);
        media.insert(QLatin1String(stream), shape);
    }
    media.insert(QStringLiteral("loop_seconds"), 2);
    device.insert(QStringLiteral("media"), media);
    config.insert(QStringLiteral("devices"), QJsonArray{device});
    return config;
}

// Message 213, a disk's state (44 bytes): status, serial number, time.
QByteArray diskState(int status, const QByteArray &serial)
{
    QByteArray record(44, '\0');
    record[0] = char(status);
    record.replace(4, serial.size(), serial);
    const char time[] = {char(2024 & 0xFF), char(2024 >> 8), 6, 3, 9, 8, 7};
    record.replace(36, int(sizeof time), QByteArray(time, int(sizeof time)));
    return record;
}

// Resident memory of a process in MiB, 0 when it cannot be read.
qint64 residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    }
    return 0;
}

} // namespace

class tst_HostileFlood : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void terminationBeforeTheMainWindow_data();
    void terminationBeforeTheMainWindow();
    void diskStateFloodKeepsMemoryAndExitBounded();

private:
    QString sqlite(const QString &sql);
    qint64 companionOf(const QProcess &client);
    bool storeRecorder(const DevsimProcess &devsim, const QJsonObject &config);

    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    QTemporaryDir m_dir;
    bool m_registered = false;
    const QString m_password = QStringLiteral("Flood#2026");
};

void tst_HostileFlood::initTestCase()
{
    if (!ClientDriver::toolsAvailable() || QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("needs Xvfb, xdotool and sqlite3");
    QVERIFY(QFile::exists(ClientDriver::program()));
    QVERIFY(m_dir.isValid());
    QVERIFY(m_x.start(QSize(1920, 1080)));
}

void tst_HostileFlood::cleanupTestCase()
{
    m_x.stop();
}

QString tst_HostileFlood::sqlite(const QString &sql)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"),
               {ClientDriver::settingsFolder() + QStringLiteral("/Alarm.db"), QStringLiteral(".timeout 10000"), sql});
    tool.waitForFinished(TestTimeScale::ms(60000));
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

qint64 tst_HostileFlood::companionOf(const QProcess &client)
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-P"), QString::number(client.processId())});
    pgrep.waitForFinished(TestTimeScale::ms(5000));
    for (const QByteArray &pid : pgrep.readAllStandardOutput().split('\n')) {
        QFile name(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid.trimmed())));
        if (!pid.trimmed().isEmpty() && name.open(QIODevice::ReadOnly) && name.readAll().startsWith("KTP2PServer"))
            return pid.trimmed().toLongLong();
    }
    return 0;
}

// zelvo-demodevices stores the recorder in the client's database with the
// ports devsim chose, as run.sh stores the demo devices.
bool tst_HostileFlood::storeRecorder(const DevsimProcess &devsim, const QJsonObject &config)
{
    QJsonObject recorder = config;
    recorder.insert(QStringLiteral("devices"), QJsonArray{config.value(QLatin1String("devices")).toArray().first()});
    return DemoConfig::installDevices(devsim, recorder, m_dir.filePath(QStringLiteral("recorder.json")));
}

void tst_HostileFlood::terminationBeforeTheMainWindow_data()
{
    QTest::addColumn<QByteArray>("dialog");
    // The first start: the registration dialog waits; it is not answered, so
    // the second start registers and the login dialog waits.
    QTest::newRow("registration dialog") << QByteArray(ClientDriver::registrationDialog);
    QTest::newRow("login dialog") << QByteArray(ClientDriver::loginDialog);
}

void tst_HostileFlood::terminationBeforeTheMainWindow()
{
    QFETCH(QByteArray, dialog);
    QProcess client;
    QVERIFY(m_driver.start(client));
    if (dialog == ClientDriver::loginDialog) {
        QVERIFY(m_driver.typeRegistration(m_password));
        m_registered = true;
    }
    QVERIFY2(!m_driver.waitForFocus(dialog).isEmpty(), client.readAll().constData());
    // The companion runs once the dialog is up (it starts before it).
    qint64 companion = 0;
    QTRY_VERIFY_WITH_TIMEOUT((companion = companionOf(client)) > 0, TestTimeScale::ms(60000));
    client.terminate();
    QVERIFY2(client.waitForFinished(TestTimeScale::ms(60000)), client.readAll().constData());
    const QByteArray output = client.readAll();
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QVERIFY2(client.exitCode() == 0, output.constData());
    QTRY_VERIFY_WITH_TIMEOUT(ClientDriver::processEnded(companion), TestTimeScale::ms(20000));
    QVERIFY(!QFile::exists(ClientDriver::settingsFolder() + QStringLiteral("/Alarm.db-journal")));
    QCOMPARE(sqlite(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
}

// 100,000 equal disk states as fast as the client reads them: the client's
// memory stays within a few times what may wait per device, the state is one
// alarm-log row, and a changed state told just
// before a termination signal is the second row once the client has ended,
// promptly.
void tst_HostileFlood::diskStateFloodKeepsMemoryAndExitBounded()
{
    const QJsonObject config = recorderConfig();
    QVERIFY(!config.isEmpty());
    DevsimProcess devsim;
    QVERIFY2(devsim.start(config), qPrintable(devsim.errorText()));
    QVERIFY(storeRecorder(devsim, config));
    const QString recorder = config.value(QLatin1String("devices")).toArray().first().toObject().value("id").toString();

    // Under AddressSanitizer freed memory is held back (256 MiB by default)
    // and would count as grown: a small hold-back keeps the measure.
    QProcessEnvironment extra;
    if (qEnvironmentVariableIsSet("ASAN_OPTIONS"))
        extra.insert(QStringLiteral("ASAN_OPTIONS"),
                     qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":quarantine_size_mb=8"));
    QProcess client;
    QVERIFY(m_driver.start(client, {QStringLiteral("scale:1")}, extra));
    if (!m_registered) {
        QVERIFY(m_driver.typeRegistration(m_password));
        m_registered = true;
    }
    QVERIFY(m_driver.typeLogin(m_password));
    QTRY_VERIFY_WITH_TIMEOUT(!m_driver.findWindow("1920x10").isEmpty(), TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(devsim.control({{"cmd", "sessions"}, {"device", recorder}}).value("logins").toInt(), 1,
                              TestTimeScale::ms(60000));
    const QString rows = QStringLiteral("SELECT count(*) FROM TAlarmLog WHERE LogType = 15;");
    const int rowsBefore = sqlite(rows).toInt();

    const qint64 baseline = residentMiB(client.processId());
    QVERIFY(baseline > 0);
    // The sanitizer build reads and translates each message many times more
    // slowly: there the flood is as much smaller.
    const int floodSize = 100000 / TestTimeScale::factor();
    const QJsonObject flood{{"cmd", "message"},
                            {"device", recorder},
                            {"code", 213},
                            {"hex", QString::fromLatin1(diskState(4, "SN-FLOOD").toHex())},
                            {"count", floodSize}};
    QCOMPARE(devsim.control(flood).value("sent").toInt(), 1);
    qint64 peak = baseline;
    const auto floodSent = [&] {
        peak = qMax(peak, residentMiB(client.processId()));
        return devsim.control({{"cmd", "sessions"}, {"device", recorder}}).value("flood_left").toInt(-1) == 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(floodSent(), TestTimeScale::ms(300000));
    QCOMPARE(client.state(), QProcess::Running);
    // The one state is one row (written with the log's next batch).
    QTRY_COMPARE_WITH_TIMEOUT(sqlite(rows).toInt(), rowsBefore + 1, TestTimeScale::ms(60000));
    peak = qMax(peak, residentMiB(client.processId()));
    // A client that took the flood into its event queue grew by over 200 MiB
    // while it came and went on growing; at most 16 MiB wait per device.
    QVERIFY2(peak - baseline < 64, qPrintable(QStringLiteral("%1 -> %2 MiB").arg(baseline).arg(peak)));

    // A changed state, then a channel going off and on: the client takes a
    // device's messages in order, so once it asks for the status the channel
    // report calls for (610), it has taken the changed state too; then the
    // termination signal.
    devsim.control({{"cmd", "simple_commands"}, {"device", recorder}, {"clear", true}});
    QCOMPARE(devsim.pushMessage(recorder, 213, diskState(2, "SN-FLOOD")), 1);
    QVERIFY(devsim.control({{"cmd", "channel"}, {"device", recorder}, {"channel", 0}, {"online", false}})
                .value("ok").toBool());
    QVERIFY(devsim.control({{"cmd", "channel"}, {"device", recorder}, {"channel", 0}, {"online", true}})
                .value("ok").toBool());
    const auto statusAsked = [&] {
        const QJsonArray commands =
            devsim.control({{"cmd", "simple_commands"}, {"device", recorder}}).value("commands").toArray();
        for (const QJsonValue &command : commands) {
            if (command.toObject().value("command").toInt() == 610)
                return true;
        }
        return false;
    };
    // Behind the flood's last bytes still in the sockets.
    QTRY_VERIFY_WITH_TIMEOUT(statusAsked(), TestTimeScale::ms(120000));
    client.terminate();
    QVERIFY2(client.waitForFinished(TestTimeScale::ms(60000)), "the client did not end after the flood");
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
    QCOMPARE(sqlite(rows).toInt(), rowsBefore + 2);
    QCOMPARE(sqlite(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
}

QTEST_GUILESS_MAIN(tst_HostileFlood)
#include "tst_hostileflood.moc"
