// A demo session as scripts/run.sh starts it writes nothing but warnings:
// devsim on the demo configuration coding its video, and the real client
// logging the demo devices in and following their status reports. Debug
// lines go to logging categories that are off unless the logging rules ask
// for them.
#include "support/clientdriver.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every message of Qt's handler starts with its type, so a line that is not
// a warning shows as such; lines written past Qt (printf, libavcodec) have no
// such start.
const char kMessagePattern[] = "%{type}|%{category}|%{message}";

bool writeJson(const QString &path, const QJsonObject &object)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(QJsonDocument(object).toJson()) > 0;
}

// The process environment of a demo run: no logging rules of the caller's,
// every Qt message marked with its type.
QProcessEnvironment demoEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QString::fromLatin1(kMessagePattern));
    return env;
}

// The lines of output that are neither a warning nor worse.
QStringList notWarnings(const QByteArray &output)
{
    QStringList found;
    for (const QString &line : QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("warning|")) && !line.startsWith(QLatin1String("critical|")))
            found << line.left(300);
    }
    return found;
}

// The value with every port number in it (a key "port" or "..._port", above
// 0) made 0: any free port.
QJsonValue anyPorts(const QJsonValue &value)
{
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &item : value.toArray())
            array.append(anyPorts(item));
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const bool port = it.key() == QLatin1String("port") || it.key().endsWith(QLatin1String("_port"));
        if (port && it.value().isDouble() && it.value().toInt() > 0)
            it.value() = 0;
        else
            it.value() = anyPorts(it.value());
    }
    return object;
}

QString firstLines(const QStringList &lines)
{
    return QStringLiteral("%1 line(s) besides warnings, the first:\n").arg(lines.size())
           + QStringList(lines.mid(0, 20)).join(QLatin1Char('\n'));
}

} // namespace

class tst_QuietRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void devsimCodingVideoPrintsNothing();
    void clientFollowingTheDemoDevicesPrintsOnlyWarnings();

private:
    QTemporaryDir m_dir;
};

void tst_QuietRun::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(!DemoConfig::small(320, 160).value(QLatin1String("devices")).toArray().isEmpty());
    // The client started by ClientDriver takes this process's environment.
    qunsetenv("QT_LOGGING_RULES");
    qputenv("QT_MESSAGE_PATTERN", kMessagePattern);
}

// devsim as run.sh starts it, with its ports file, coding every stream's GOP
// before it serves: its standard output and error stay empty.
void tst_QuietRun::devsimCodingVideoPrintsNothing()
{
    // Every port the demo names (control, devices, HTTP, RTSP, discovery) is
    // taken free: another run of this test on the machine uses the same file.
    const QJsonObject config = anyPorts(DemoConfig::small(320, 160)).toObject();
    const QString configPath = m_dir.filePath(QStringLiteral("devsim.json"));
    const QString portsPath = m_dir.filePath(QStringLiteral("ports.json"));
    const QString cache = m_dir.filePath(QStringLiteral("media-cache"));
    QVERIFY(writeJson(configPath, config));

    QProcess devsim;
    devsim.setProcessEnvironment(demoEnvironment());
    devsim.start(DemoConfig::binFile(QStringLiteral("devsim")), {QStringLiteral("--config"), configPath, QStringLiteral("--ports-file"),
                                                     portsPath, QStringLiteral("--media-cache"), cache,
                                                     QStringLiteral("--preencode")});
    QVERIFY(devsim.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(portsPath) || devsim.state() == QProcess::NotRunning,
                             TestTimeScale::ms(120000));
    QVERIFY2(devsim.state() == QProcess::Running, devsim.readAllStandardError().left(2000).constData());
    // The GOPs were coded in this run: the cache folder was new.
    int gops = 0;
    for (QDirIterator it(cache, {QStringLiteral("gop-*.bin")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++gops;
    QVERIFY2(gops > 0, qPrintable(cache));
    devsim.terminate();
    QVERIFY(devsim.waitForFinished(TestTimeScale::ms(20000)));
    QCOMPARE(devsim.exitCode(), 0);
    const QByteArray output = devsim.readAllStandardOutput();
    const QByteArray errors = devsim.readAllStandardError();
    QVERIFY2(output.isEmpty(), output.left(2000).constData());
    QVERIFY2(errors.isEmpty(), errors.left(2000).constData());
}

// The client on the demo devices, stored by zelvo-demodevices as run.sh
// stores them: registration, login, the devices online (the maker's four,
// the Hikvision and the Dahua recorder, the ONVIF camera), a channel of the
// recorder going off and on again; the client's output holds warnings at most.
void tst_QuietRun::clientFollowingTheDemoDevicesPrintsOnlyWarnings()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    DevsimProcess devsim;
    const QJsonObject demo = DemoConfig::small(320, 160, true);
    QVERIFY2(devsim.start(demo), qPrintable(devsim.errorText()));
    // zelvo-demodevices stores the devices with the ports devsim chose.
    // The devices that log in over a session of their own, and the ONVIF
    // cameras, which answer authenticated requests one by one instead.
    QStringList ids;
    QStringList cameras;
    for (const QJsonValue &device : demo.value(QLatin1String("devices")).toArray()) {
        const QString id = device.toObject().value(QLatin1String("id")).toString();
        if (device.toObject().value(QLatin1String("vendor")).toString() == QLatin1String("onvif"))
            cameras << id;
        else
            ids << id;
    }
    QString error;
    QVERIFY2(DemoConfig::installDevices(devsim, demo, m_dir.filePath(QStringLiteral("demo.json")), &error),
             qPrintable(error));

    PrivateXDisplay x;
    ClientDriver driver(x);
    QVERIFY(x.start(QSize(1920, 1080)));
    QProcess client;
    QVERIFY(driver.start(client));
    QTRY_VERIFY_WITH_TIMEOUT(driver.clientWindowShown(), TestTimeScale::ms(20000));
    // Each dialog is typed into once it holds the keyboard focus.
    const QString password = QStringLiteral("Quiet#2026");
    QVERIFY(driver.typeRegistration(password));
    QVERIFY(driver.typeLogin(password));
    for (const QString &id : qAsConst(ids)) {
        QTRY_COMPARE_WITH_TIMEOUT(devsim.control({{"cmd", "sessions"}, {"device", id}}).value("logins").toInt(), 1,
                                  TestTimeScale::ms(30000));
    }
    const auto authenticated = [&](const QString &id) {
        for (const QJsonValue &request :
             devsim.control({{"cmd", "onvif_requests"}, {"device", id}}).value("requests").toArray()) {
            if (request.toObject().value("authenticated").toBool())
                return true;
        }
        return false;
    };
    for (const QString &id : qAsConst(cameras))
        QTRY_VERIFY_WITH_TIMEOUT(authenticated(id), TestTimeScale::ms(30000));

    // A channel of the recorder goes off and on: the status reports reach the
    // client, which asks for the device's whole status once the channel is back.
    const QString recorder = ids.first();
    QTRY_VERIFY_WITH_TIMEOUT(
        !devsim.control({{"cmd", "simple_commands"}, {"device", recorder}}).value("commands").toArray().isEmpty(),
        TestTimeScale::ms(30000));
    devsim.control({{"cmd", "simple_commands"}, {"device", recorder}, {"clear", true}});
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
    QTRY_VERIFY_WITH_TIMEOUT(statusAsked(), TestTimeScale::ms(30000));

    QCOMPARE(client.state(), QProcess::Running);
    client.terminate();
    QVERIFY(client.waitForFinished(TestTimeScale::ms(40000)));
    const QByteArray output = client.readAll();
    const QStringList lines = notWarnings(output);
    QVERIFY2(lines.isEmpty(), qPrintable(firstLines(lines)));
    // Qt's complaint of a timer used from a thread not its own is a fault, not
    // a warning of the run.
    const QStringList threadFaults =
        QString::fromUtf8(output).split(QLatin1Char('\n')).filter(QStringLiteral("Timers cannot"));
    QVERIFY2(threadFaults.isEmpty(), qPrintable(threadFaults.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(tst_QuietRun)
#include "tst_quietrun.moc"
