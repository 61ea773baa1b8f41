// The real client's device login, driven as an operator drives it on a
// private X display. devsim serves the demo's entrance camera and, on the
// HTTPS side of a second device, the P2P id exchange; the client's own P2P
// companion (started by the client, told the port of the client's settings)
// finds the camera by address and relays to it by P2P id. Four starts: the
// first registers the administrator; the second logs in by a 12-character
// P2P id that is exchanged, checked and relayed; the third is refused a wrong
// password and then logs in by address, its password remembered; the fourth
// opens on the device page and logs in from the history alone. What the
// client stored is read from its settings file and its encrypted database.
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"

#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/textbands.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Places on the 720 x 480 login dialog, from its top left corner: the switch
// to the device page in the left column; on the device page the address,
// port, user and password fields, the remember box and the tip under them.
const QPoint deviceSwitch(120, 358);
const QPoint addressField(450, 140);
const QPoint portField(480, 199);
const QPoint userField(480, 260);
const QPoint passwordField(480, 321);
const QPoint rememberBox(348, 363);
const QRect tipArea(340, 370, 280, 40);

// Pixels of the tips' red (#f0706a) in an area: neither the white texts
// nor the green button around the tip have them.
int redPixels(const QImage &image, const QRect &area)
{
    return pixelsOf(image, area, [](const QColor &colour) {
        return colour.red() > 180 && colour.green() < 150 && colour.blue() < 150;
    });
}

// The client's settings this test reads or writes.
const QString lastLoginTypeKey = QStringLiteral("Login/LastLoginType");
const QString companionPortKey = QStringLiteral("p2p/companionPort");
const QString exchangeHostKey = QStringLiteral("p2p/exchangeHost");
const QString exchangeCaFileKey = QStringLiteral("p2p/exchangeCaFile");
// The key of "base.db": the installation's, else the one every installation had.
const QString databaseKeyKey = QStringLiteral("database/key");
const QString defaultDatabaseKey = QStringLiteral("Kt#Zv8q!Lm2w@Pr5x$Nc");

const QString adminPassword = QStringLiteral("DevLogin#2026");
const QString wrongPassword = QStringLiteral("Wrong#123");
// The id the operator types, which the exchange turns into the camera's.
const QString typedId = QStringLiteral("KTCAM2024001");

} // namespace

class tst_DeviceLoginClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void firstStartRegisters();
    void p2pIdIsExchangedCheckedAndRelayed();
    void wrongPasswordThenAddressRemembered();
    void nextStartOpensTheDevicePage();

private:
    bool startClient();
    bool stopClient();
    QString output();
    // The login dialog once it holds the focus, and where it lies.
    QRect loginDialog() const;
    bool click(const QPoint &at) const { return m_screen.click(at); }
    // Clicks into a field of the dialog and replaces its text.
    bool retype(const QRect &dialog, const QPoint &field, const QString &text) const
    {
        return click(dialog.topLeft() + field) && m_driver.key(QStringLiteral("ctrl+a")) && m_driver.type(text);
    }
    bool mainWindowShown() const { return !m_driver.findWindow("1920x10").isEmpty(); }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    // The companion the client started answers on the port of its settings:
    // a check without "ip or id" is refused with 400 (nothing else answers so).
    bool companionAnswers() const;
    QString iniPath() const { return ClientDriver::settingsFolder() + QStringLiteral("/zelvo pro.ini"); }
    // The rows of the device-login history, oldest first, columns apart by "|".
    QStringList historyRows() const;

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
    QProcessEnvironment m_environment;
    QString m_output;
    quint16 m_companionPort = 0;
    QString m_cameraPassword;
    QString m_cameraId;
};

void tst_DeviceLoginClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
        QSKIP("needs sqlcipher to read the stored history");
    QVERIFY(m_dir.isValid());
    QVERIFY(QFile::exists(ClientDriver::program()));
    QVERIFY(QFile::exists(DemoConfig::binFile(QStringLiteral("KTP2PServer"))));

    // The demo's entrance camera (small pictures), and a device whose HTTPS
    // side serves the P2P id exchange with the camera's own answers.
    QJsonObject camera;
    for (const QJsonValue &device : DemoConfig::small(160, 160).value(QLatin1String("devices")).toArray()) {
        if (device.toObject().value(QLatin1String("id")).toString() == QLatin1String("ipc-entrance"))
            camera = device.toObject();
    }
    QVERIFY(!camera.isEmpty());
    m_cameraId = camera.value(QLatin1String("p2p_id")).toString();
    QCOMPARE(camera.value(QLatin1String("p2p_exchange")).toObject().value(typedId).toString(), m_cameraId);
    m_cameraPassword = camera.value(QLatin1String("users")).toArray().first().toObject().value(QLatin1String("password")).toString();
    QVERIFY(!m_cameraPassword.isEmpty());
    const QJsonObject exchange{{"id", "exchange"},
                               {"class", "ipc"},
                               {"channels", 1},
                               {"https", true},
                               {"sdk_discovery", false},
                               {"users", QJsonArray{DevsimProcess::user("admin", "Exchange#1")}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"discovery_port", 0}, {"devices", QJsonArray{camera, exchange}}}),
             qPrintable(m_devsim.errorText()));
    const QJsonObject mapped = m_devsim.control(
        QJsonObject{{"cmd", "p2p_exchange"}, {"device", "exchange"}, {"uid", typedId}, {"id", m_cameraId}});
    QCOMPARE(mapped.value(QLatin1String("id")).toString(), m_cameraId);

    // The exchange's certificate, as the client is to trust it: the one
    // devsim made (its fingerprint checked).
    QSslSocket tls;
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(m_devsim.httpPort(QStringLiteral("exchange"))));
    QVERIFY2(tls.waitForEncrypted(TestTimeScale::ms(30000)), qPrintable(tls.errorString()));
    const QSslCertificate certificate = tls.peerCertificate();
    tls.disconnectFromHost();
    QCOMPARE(QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex()),
             m_devsim.certificateFingerprint(QStringLiteral("exchange")).toLower());
    QFile pem(m_dir.filePath(QStringLiteral("exchange.pem")));
    QVERIFY(pem.open(QIODevice::WriteOnly));
    pem.write(certificate.toPem());
    pem.close();

    // The client's network library and its companion's ask devsim's discovery
    // port for devices by address and by P2P id.
    const QString searchIni = DemoConfig::writeSearchIni(m_devsim, m_dir.path());
    QVERIFY(!searchIni.isEmpty());

    // A free port for the companion, which only the client's settings name.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    m_companionPort = probe.serverPort();
    probe.close();

    QVERIFY(m_x.start(QSize(1920, 1080)));
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("DISPLAY"), m_x.display());
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zelvo.login.debug=true"));
    m_environment.insert(QStringLiteral("ZELVO_KTNET_INI"), searchIni);
    m_environment.remove(QStringLiteral("KTP2P_SERVER_PORT"));
}

void tst_DeviceLoginClient::cleanupTestCase()
{
    stopClient();
    m_x.stop();
}

void tst_DeviceLoginClient::cleanup()
{
    if (QTest::currentTestFailed()) {
        m_screen.grabOnFailure();
        const QStringList lines = output().split(QLatin1Char('\n'));
        qInfo().noquote() << lines.mid(qMax(0, lines.size() - 30)).join(QLatin1Char('\n'));
    }
}

bool tst_DeviceLoginClient::startClient()
{
    m_output.clear();
    m_client.setProcessEnvironment(m_environment);
    m_client.setProcessChannelMode(QProcess::MergedChannels);
    m_client.start(ClientDriver::program(), {QStringLiteral("scale:1")});
    return m_client.waitForStarted(TestTimeScale::ms(10000));
}

bool tst_DeviceLoginClient::stopClient()
{
    if (m_client.state() == QProcess::NotRunning)
        return true;
    output();
    m_client.terminate();
    const bool ended = m_client.waitForFinished(TestTimeScale::ms(60000));
    output();
    return ended && m_client.exitStatus() == QProcess::NormalExit;
}

QString tst_DeviceLoginClient::output()
{
    m_output += QString::fromLocal8Bit(m_client.readAll());
    return m_output;
}

QRect tst_DeviceLoginClient::loginDialog() const
{
    const QString id = m_driver.waitForFocus(ClientDriver::loginDialog);
    return id.isEmpty() ? QRect() : m_screen.windowRect(id);
}

bool tst_DeviceLoginClient::companionAnswers() const
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_companionPort);
    if (!socket.waitForConnected(TestTimeScale::ms(5000)))
        return false;
    socket.write("POST /Check HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                 "Content-Length: 2\r\nConnection: close\r\n\r\n{}");
    QByteArray answer;
    while (!answer.contains("\r\n") && socket.waitForReadyRead(TestTimeScale::ms(10000)))
        answer += socket.readAll();
    return answer.startsWith("HTTP/1.1 400");
}

QStringList tst_DeviceLoginClient::historyRows() const
{
    const QSettings settings(iniPath(), QSettings::IniFormat);
    const QString key = settings.value(databaseKeyKey, defaultDatabaseKey).toString();
    QProcess cipher;
    cipher.start(QStringLiteral("sqlcipher"), {ClientDriver::settingsFolder() + QStringLiteral("/base.db")});
    if (!cipher.waitForStarted())
        return QStringList();
    cipher.write("PRAGMA key = '" + key.toUtf8() + "';\n"
                 "SELECT IP, Port, realport, User, Password, RemeberPwd, LastLogin, newP2PID "
                 "FROM TDevForCMSLogin ORDER BY ID;\n.quit\n");
    cipher.closeWriteChannel();
    if (!cipher.waitForFinished(TestTimeScale::ms(60000)))
        return QStringList();
    QStringList rows = QString::fromUtf8(cipher.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The key pragma answers "ok" first.
    if (!rows.isEmpty() && rows.first().trimmed() == QLatin1String("ok"))
        rows.removeFirst();
    return rows;
}

// The first start registers the administrator; the login dialog that follows
// is closed, which ends the client. Then the settings point the client at the
// companion's port and the exchange.
void tst_DeviceLoginClient::firstStartRegisters()
{
    QVERIFY(startClient());
    QVERIFY(m_driver.typeRegistration(adminPassword));
    QVERIFY(loginDialog().isValid());
    QVERIFY(stopClient());

    QVERIFY(QFile::exists(iniPath()));
    QSettings settings(iniPath(), QSettings::IniFormat);
    QVERIFY(!settings.value(lastLoginTypeKey, false).toBool());
    settings.setValue(companionPortKey, m_companionPort);
    settings.setValue(exchangeHostKey, QStringLiteral("127.0.0.1:%1").arg(m_devsim.httpPort(QStringLiteral("exchange"))));
    settings.setValue(exchangeCaFileKey, m_dir.filePath(QStringLiteral("exchange.pem")));
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

// The second start: the client starts its companion on the port of its
// settings. On the device page the operator types the camera's old P2P id;
// the exchange gives its current one, which the companion is asked for and
// relays: the camera logs in through the relay and the device's window opens.
// The history keeps both ids and the relay's port, but not the password,
// which was not to be remembered.
void tst_DeviceLoginClient::p2pIdIsExchangedCheckedAndRelayed()
{
    QVERIFY(startClient());
    QRect dialog = loginDialog();
    QVERIFY(dialog.isValid());
    WAIT_VERIFY(companionAnswers(), 30000);
    QVERIFY(click(dialog.topLeft() + deviceSwitch));
    QVERIFY(retype(dialog, addressField, typedId));
    QVERIFY(retype(dialog, portField, QString::number(m_devsim.httpPort(QStringLiteral("ipc-entrance")))));
    QVERIFY(retype(dialog, userField, QStringLiteral("admin")));
    QVERIFY(click(dialog.topLeft() + passwordField));
    QVERIFY(m_driver.type(m_cameraPassword));
    screen(QStringLiteral("p2p-login-typed"));
    const auto logins = [&] {
        return m_devsim.control(QJsonObject{{"cmd", "sessions"}, {"device", "ipc-entrance"}})
            .value(QLatin1String("logins"))
            .toInt();
    };
    QCOMPARE(logins(), 0);
    QVERIFY(m_driver.key(QStringLiteral("Return")));

    WAIT_VERIFY(mainWindowShown(), 90000);
    WAIT_VERIFY(logins() > 0, 30000);
    QVERIFY(m_driver.findWindow(ClientDriver::loginDialog).isEmpty());
    // The exchange was asked once, for the typed id.
    QVERIFY(output().contains(QStringLiteral("NewP2PGetCallBack")));
    QVERIFY(output().contains(m_cameraId));
    // The grab is to show the camera's pictures, come through the relay too;
    // nothing is held against them.
    (void)QTest::qWaitFor([&] { return m_devsim.mediaSessions(QStringLiteral("ipc-entrance")) > 0; },
                          TestTimeScale::ms(30000));
    QTest::qWait(1000);
    screen(QStringLiteral("p2p-device-page"));
    QVERIFY(stopClient());

    const QStringList rows = historyRows();
    QCOMPARE(rows.size(), 1);
    const QStringList row = rows.first().split(QLatin1Char('|'));
    QCOMPARE(row.size(), 8);
    QCOMPARE(row.at(0), typedId);
    QCOMPARE(row.at(1).toInt(), m_devsim.httpPort(QStringLiteral("ipc-entrance")));
    // Reached through the companion's relay, not at the camera's own port.
    const int relay = row.at(2).toInt();
    QVERIFY2(relay > 0 && relay != m_devsim.devicePort(QStringLiteral("ipc-entrance")), qPrintable(rows.first()));
    QCOMPARE(row.at(3), QStringLiteral("admin"));
    QCOMPARE(row.at(4), QString());
    QCOMPARE(row.at(5), QStringLiteral("0"));
    QCOMPARE(row.at(6), QStringLiteral("1"));
    QCOMPARE(row.at(7), m_cameraId);
    const QSettings settings(iniPath(), QSettings::IniFormat);
    QVERIFY(settings.value(lastLoginTypeKey).toBool());
}

// The third start opens on the device page with the last entry. The camera
// by address with a wrong password is checked and refused with its text; the
// right password, remembered, logs in, and the history keeps it scrambled.
void tst_DeviceLoginClient::wrongPasswordThenAddressRemembered()
{
    QVERIFY(startClient());
    const QRect dialog = loginDialog();
    QVERIFY(dialog.isValid());
    const QString webPort = QString::number(m_devsim.httpPort(QStringLiteral("ipc-entrance")));
    QVERIFY(retype(dialog, addressField, QStringLiteral("127.0.0.1")));
    QVERIFY(retype(dialog, portField, webPort));
    QVERIFY(retype(dialog, userField, QStringLiteral("admin")));
    QVERIFY(click(dialog.topLeft() + passwordField));
    QVERIFY(m_driver.type(wrongPassword));
    const auto attempts = [&] {
        return m_devsim.control(QJsonObject{{"cmd", "sessions"}, {"device", "ipc-entrance"}})
            .value(QLatin1String("login_attempts"))
            .toInt();
    };
    const int attemptsBefore = attempts();
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    WAIT_VERIFY(output().contains(QStringLiteral("login s: 5 logout")), 90000);
    QVERIFY(attempts() > attemptsBefore);
    // The refusal's text stands under the fields; the dialog stays.
    const QRect tip = tipArea.translated(dialog.topLeft());
    WAIT_VERIFY(redPixels(screen(), tip) > 20, 30000);
    screen(QStringLiteral("wrong-password"));
    QVERIFY(!m_driver.findWindow(ClientDriver::loginDialog).isEmpty());
    QVERIFY(!mainWindowShown());

    QVERIFY(click(dialog.topLeft() + passwordField));
    QVERIFY(m_driver.key(QStringLiteral("End")));
    for (int i = 0; i < wrongPassword.size(); ++i)
        QVERIFY(m_driver.key(QStringLiteral("BackSpace")));
    QVERIFY(m_driver.type(m_cameraPassword));
    QVERIFY(click(dialog.topLeft() + rememberBox));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    WAIT_VERIFY(mainWindowShown(), 90000);
    screen(QStringLiteral("address-device-page"));
    QVERIFY(stopClient());
    QVERIFY(!output().contains(m_cameraPassword));

    const QStringList rows = historyRows();
    QCOMPARE(rows.size(), 2);
    const QStringList row = rows.at(1).split(QLatin1Char('|'));
    QCOMPARE(row.size(), 8);
    QCOMPARE(row.at(0), QStringLiteral("127.0.0.1"));
    QCOMPARE(row.at(1), webPort);
    // Checked as an address: the companion gave the camera's own port.
    QCOMPARE(row.at(2).toInt(), m_devsim.devicePort(QStringLiteral("ipc-entrance")));
    QCOMPARE(row.at(3), QStringLiteral("admin"));
    QVERIFY(!row.at(4).isEmpty());
    QVERIFY(row.at(4) != m_cameraPassword);
    const QSettings settings(iniPath(), QSettings::IniFormat);
    const ConfigItem &keyItem = PasswordCipher::keySetting();
    QVERIFY(PasswordCipher::setKey(settings.value(keyItem.key, keyItem.defaultValue).toString().toLatin1()));
    QCOMPARE(decryptPasswordText(row.at(4)), m_cameraPassword);
    QCOMPARE(row.at(5), QStringLiteral("1"));
    QCOMPARE(row.at(6), QStringLiteral("1"));
    QCOMPARE(row.at(7), QString());
    // Only the last login is the last one.
    QCOMPARE(rows.at(0).split(QLatin1Char('|')).value(6), QStringLiteral("0"));
}

// The fourth start opens on the device page, filled from the last login with
// its remembered password: Return alone logs the camera in, at the port the
// history keeps, without asking the companion again.
void tst_DeviceLoginClient::nextStartOpensTheDevicePage()
{
    QVERIFY(startClient());
    const QRect dialog = loginDialog();
    QVERIFY(dialog.isValid());
    screen(QStringLiteral("device-page-opened"));
    QVERIFY(click(dialog.topLeft() + addressField));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    WAIT_VERIFY(mainWindowShown(), 90000);
    QVERIFY(stopClient());
    QCOMPARE(historyRows().size(), 2);
}

QTEST_MAIN(tst_DeviceLoginClient)
#include "tst_devicelogin_client.moc"
