// zelvo-demodevices on a new home: the devices of a devsim configuration are
// stored as the device page stores a device it adds, a home that knows a device
// is left alone, a configuration without fixed ports or an admin user is
// refused, and the real client logs the stored devices in after registration.
#include "core/languagetable.h"
#include "storage/localconfig.h"
#include "support/clientdriver.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char kPassword[] = "Demo2024!";

QString toolProgram()
{
    return qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/zelvo-demodevices");
}

QJsonObject demoDevice(const QString &id, const QString &name, int port, int channels, int analog,
                       const QString &user = QStringLiteral("admin"), const QString &vendor = QStringLiteral("maker"))
{
    return QJsonObject{{"id", id},
                       {"vendor", vendor},
                       {"name", name},
                       {"class", analog > 0 ? "dvr" : "nvr"},
                       {"port", port},
                       {"http_port", -1},
                       {"channels", channels},
                       {"analog_channels", analog},
                       {"users", QJsonArray{DevsimProcess::user(user, kPassword)}}};
}

// One row per line, columns joined by "|", as the SQLCipher shell prints them.
QStringList baseRows(const QString &sql)
{
    QProcess cipher;
    cipher.start(QStringLiteral("sqlcipher"), {ClientDriver::settingsFolder() + QStringLiteral("/base.db")});
    if (!cipher.waitForStarted())
        return {QStringLiteral("sqlcipher did not start")};
    const QString key = getSettingString(LocalConfig::instance()->databaseKey);
    cipher.write(QStringLiteral("PRAGMA key = '%1';\n%2;\n.quit\n").arg(key, sql).toUtf8());
    cipher.closeWriteChannel();
    cipher.waitForFinished(TestTimeScale::ms(60000));
    return QString::fromUtf8(cipher.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList alarmRows(const QString &sql)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {ClientDriver::settingsFolder() + QStringLiteral("/Alarm.db"), sql});
    sqlite.waitForFinished(TestTimeScale::ms(60000));
    return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class tst_DemoDevices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refusesAConfigurationItCannotStore_data();
    void refusesAConfigurationItCannotStore();
    void storesTheDevicesOfANewHome();
    void leavesAHomeThatKnowsADevice();
    void clientLogsTheStoredDevicesIn();

private:
    // Runs the tool on config; its exit code, standard output and error.
    int runTool(const QJsonObject &config, QString *output = nullptr, QString *errors = nullptr);

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    DevsimProcess m_devsim;
    QJsonObject m_config;
};

void tst_DemoDevices::initTestCase()
{
    QVERIFY(QFile::exists(toolProgram()));
    QVERIFY(m_dir.isValid());
    // The settings the client reads, under the names its start-up gives them.
    getCompanyName() = QStringLiteral("quillon");
    getSettingsAppName() = QStringLiteral("Zelvo Pro/zelvo pro");
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    // The devices of the demo: a 16-channel recorder, a 4-channel analog
    // recorder, two cameras, a Hikvision hybrid recorder and a Dahua DVR, on
    // the ports devsim picked.
    const QJsonArray devices{demoDevice("nvr16", "Warehouse NVR", 0, 16, 0),
                             demoDevice("dvr4", "Front Office DVR", 0, 4, 4),
                             demoDevice("ipc-entrance", "Entrance Camera", 0, 1, 0),
                             demoDevice("ipc-parking", "Parking Lot PTZ", 0, 1, 0),
                             demoDevice("hik-loading-bay", "Loading Bay NVR", 0, 12, 4, "admin", "hikvision"),
                             demoDevice("dh-side-gate", "Side Gate DVR", 0, 8, 8, "admin", "dahua")};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", devices}}), qPrintable(m_devsim.errorText()));
    QJsonArray fixed;
    for (const QJsonValue &value : devices) {
        QJsonObject device = value.toObject();
        device.insert("port", m_devsim.devicePort(device.value("id").toString()));
        fixed.append(device);
    }
    m_config = QJsonObject{{"control_port", m_devsim.controlPort()}, {"devices", fixed}};
}

int tst_DemoDevices::runTool(const QJsonObject &config, QString *output, QString *errors)
{
    const QString path = m_dir.filePath(QStringLiteral("demo.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    file.write(QJsonDocument(config).toJson());
    file.close();
    QProcess tool;
    tool.start(toolProgram(), {QStringLiteral("--config"), path, QStringLiteral("--client"),
                               qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Zelvo Pro")});
    if (!tool.waitForFinished(TestTimeScale::ms(60000)))
        return -1;
    if (output)
        *output = QString::fromUtf8(tool.readAllStandardOutput());
    if (errors)
        *errors = QString::fromUtf8(tool.readAllStandardError());
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

void tst_DemoDevices::refusesAConfigurationItCannotStore_data()
{
    QTest::addColumn<QJsonObject>("config");
    QTest::addColumn<QString>("reason");
    QTest::newRow("port chosen at start") << QJsonObject{{"devices", QJsonArray{demoDevice("a", "A", 0, 1, 0)}}}
                                          << "needs a name and a fixed port";
    QTest::newRow("no admin user")
        << QJsonObject{{"devices", QJsonArray{demoDevice("a", "A", 37800, 1, 0, "operator")}}}
        << "has no user \"admin\"";
    QTest::newRow("no devices") << QJsonObject{{"devices", QJsonArray{}}} << "no devices";
}

void tst_DemoDevices::refusesAConfigurationItCannotStore()
{
    QFETCH(QJsonObject, config);
    QFETCH(QString, reason);
    QString errors;
    QCOMPARE(runTool(config, nullptr, &errors), 1);
    QVERIFY2(errors.contains(reason), qPrintable(errors));
    // Refused before anything of the client's was made.
    QVERIFY(!QFile::exists(ClientDriver::settingsFolder() + QStringLiteral("/base.db")));
}

void tst_DemoDevices::storesTheDevicesOfANewHome()
{
    QString output;
    QCOMPARE(runTool(m_config, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("Demo device user: admin\nDemo device password: %1\n").arg(kPassword)),
             qPrintable(output));

    // Device rows: the address, port and user of the configuration, each in
    // its own group below the root group, credentials not in the clear.
    const QStringList devices = baseRows(QStringLiteral(
        "SELECT d.Name, d.Address, d.Port, d.ChannelNum, d.AnalogNum, d.FactoryType, d.LoginType, g.Name, g.parentID "
        "FROM TDevice d JOIN TGroup g ON g.ID = d.GroupID ORDER BY d.ID"));
    QCOMPARE(devices, (QStringList{
        QStringLiteral("Warehouse NVR|127.0.0.1|%1|16|0|0|0|Warehouse NVR|1").arg(m_devsim.devicePort("nvr16")),
        QStringLiteral("Front Office DVR|127.0.0.1|%1|4|4|0|0|Front Office DVR|1").arg(m_devsim.devicePort("dvr4")),
        QStringLiteral("Entrance Camera|127.0.0.1|%1|1|0|0|0|Entrance Camera|1").arg(m_devsim.devicePort("ipc-entrance")),
        QStringLiteral("Parking Lot PTZ|127.0.0.1|%1|1|0|0|0|Parking Lot PTZ|1").arg(m_devsim.devicePort("ipc-parking")),
        QStringLiteral("Loading Bay NVR|127.0.0.1|%1|12|4|1|0|Loading Bay NVR|1")
            .arg(m_devsim.devicePort("hik-loading-bay")),
        QStringLiteral("Side Gate DVR|127.0.0.1|%1|8|8|2|0|Side Gate DVR|1").arg(m_devsim.devicePort("dh-side-gate"))}));
    QCOMPARE(baseRows(QStringLiteral("SELECT COUNT(*) FROM TDevice WHERE User = 'admin' OR Password = '%1'")
                          .arg(kPassword)),
             QStringList{QStringLiteral("0")});

    // Channels named as the device page names them: analog ones by their
    // own text, numbered from 1, with the device's name.
    QCOMPARE(baseRows(QStringLiteral("SELECT COUNT(*) FROM TGroupChannel")), QStringList{QStringLiteral("42")});
    const QStringList dvr = baseRows(QStringLiteral(
        "SELECT c.Name, c.NO FROM TGroupChannel c JOIN TDevice d ON d.ID = c.DeviceID AND d.GroupID = c.GroupID "
        "WHERE d.Name = 'Front Office DVR' ORDER BY c.NO"));
    const QString analog = LanguageTable::text(1161);
    const QString network = LanguageTable::text(1162);
    QVERIFY(!analog.isEmpty() && !network.isEmpty() && analog != network);
    QCOMPARE(dvr, (QStringList{analog + "1_Front Office DVR|0", analog + "2_Front Office DVR|1",
                               analog + "3_Front Office DVR|2", analog + "4_Front Office DVR|3"}));
    const QStringList nvr = baseRows(QStringLiteral(
        "SELECT c.Name FROM TGroupChannel c JOIN TDevice d ON d.ID = c.DeviceID WHERE d.Name = 'Warehouse NVR' "
        "ORDER BY c.NO"));
    QCOMPARE(nvr.size(), 16);
    QCOMPARE(nvr.first(), network + "1_Warehouse NVR");
    QCOMPARE(nvr.last(), network + "16_Warehouse NVR");

    // No account exists yet: no rights rows (the administrator registered
    // later holds every right); six default alarm rows per stored channel.
    QCOMPARE(baseRows(QStringLiteral("SELECT COUNT(*) FROM TChannelRight")), QStringList{QStringLiteral("0")});
    QCOMPARE(alarmRows(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT ChannelID) FROM TChannelAlarmConfig")),
             QStringList{QStringLiteral("252|42")});
}

void tst_DemoDevices::leavesAHomeThatKnowsADevice()
{
    QString output;
    QCOMPARE(runTool(m_config, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("already knows 6 device(s)")), qPrintable(output));
    QVERIFY(output.contains(QStringLiteral("Demo device password: %1").arg(kPassword)));
    QCOMPARE(baseRows(QStringLiteral("SELECT COUNT(*) FROM TDevice")), QStringList{QStringLiteral("6")});
    QCOMPARE(baseRows(QStringLiteral("SELECT COUNT(*) FROM TGroupChannel")), QStringList{QStringLiteral("42")});
    QCOMPARE(alarmRows(QStringLiteral("SELECT COUNT(*) FROM TChannelAlarmConfig")), QStringList{QStringLiteral("252")});
}

void tst_DemoDevices::clientLogsTheStoredDevicesIn()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QProcess client;
    QVERIFY(m_driver.start(client));
    // The client found the database the tool made and kept it: it asks for
    // the administrator's registration, and no device logs in before the login.
    const QString password = QStringLiteral("Secret#2026");
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(!m_driver.waitForFocus(ClientDriver::loginDialog).isEmpty());
    QCOMPARE(m_devsim.control({{"cmd", "sessions"}, {"device", "nvr16"}}).value("login_attempts").toInt(), 0);
    QVERIFY(m_driver.typeLogin(password));

    for (const char *id : {"nvr16", "dvr4", "ipc-entrance", "ipc-parking", "hik-loading-bay", "dh-side-gate"}) {
        QTRY_COMPARE_WITH_TIMEOUT(m_devsim.control({{"cmd", "sessions"}, {"device", id}}).value("logins").toInt(), 1,
                                  TestTimeScale::ms(60000));
    }
    QCOMPARE(client.state(), QProcess::Running);
    client.terminate();
    QVERIFY(client.waitForFinished(TestTimeScale::ms(60000)));
    QCOMPARE(baseRows(QStringLiteral("SELECT COUNT(*) FROM TDevice")), QStringList{QStringLiteral("6")});
}

QTEST_GUILESS_MAIN(tst_DemoDevices)
#include "tst_demodevices.moc"
