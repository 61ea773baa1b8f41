// The real client's remote configuration of two devsim devices, opened from
// the device table as an operator opens it: a recorder without an HTTP side
// gets the built-in pages (title, waiting dialog, start data of a brand
// build, the motion page read and written, the status reports, channel 2's
// live picture), a camera with an HTTPS web side gets its own web interface
// logged in by cookies. A second start logs in to a third recorder by the
// device login: its "Remote_Setting" tab starts the pages, gets the main
// window's web area on a resize, and closes and reopens the live stream as
// the tab goes and comes back. While the recorder is away (dropped through
// the simulator's control port) Read, Save and the e-mail test end with
// "Failed" and a failure notice within their (shortened) time-outs, and work
// again once it is back; the e-mail test shows the device's own result. The
// pages are read and driven inside the client through the browser's remote
// debugging port on loopback.
#include "core/languagetable.h"

#include "support/blockstripreader.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/devtoolsclient.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/x11windowclose.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString password = QStringLiteral("Remote#2026");
const QString recorder = QStringLiteral("nvr16");
const QString camera = QStringLiteral("ipc-entrance");
// A recorder without an HTTP side that the device login reaches at its own port.
const QString loginRecorder = QStringLiteral("dvr4");
// The brand build the client runs as, and that brand's client type of the pages.
const QByteArray brand("BRAND_008");
const int brandClientType = 3;
// The recorder's disk states, as its status report carries them (8 bytes).
const QJsonArray recorderDisks{1, 3, 2};
const QString shownDisks = QStringLiteral("Disk 1: Normal, Disk 3: Unformatted");
// Bytes into a motion record of its sensitivity.
const int sensitivityOffset = 8;

// On the maximised main window: the home tab, the device management tile,
// and the remote configuration button of a row of the table (sorted by
// name) of devices with three buttons.
const QPoint homeTab(225, 29);
const QPoint deviceTile(447, 651);
QPoint rowRemote(int row)
{
    return QPoint(1848, 189 + 28 * row);
}
// Places on the 720 x 480 login dialog, from its top left corner: the
// switch to the device page; on that page the address, port, user and
// password fields and the login button.
const QPoint loginDeviceSwitch(120, 358);
const QPoint loginAddressField(450, 140);
const QPoint loginPortField(480, 199);
const QPoint loginUserField(480, 260);
const QPoint loginPasswordField(480, 321);
const QPoint loginButton(480, 420);
// Tabs of the main window in device-login mode: the remote configuration
// and another one.
const QPoint remoteSettingTab(343, 29);
const QPoint otherTab(284, 29);
// The waiting dialog, and a notice of the client at the screen's bottom right.
const QByteArray waitingDialog("130x89");
const QSize noticeSize(220, 165);
// Rows of the two devices, by name: "Entrance Camera", "Warehouse NVR".
const int cameraRow = 0;
const int recorderRow = 1;
// Every request time-out of the client is waited this share of.
const int replyTimeoutPercent = 10;

// The brand tokens of the pages' list, in their order (a token's place is its client type).
QStringList clientTypeTokens()
{
    QFile list(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/qrc/www/res/clienttypes.js"));
    QStringList tokens;
    if (!list.open(QIODevice::ReadOnly))
        return tokens;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("^\\s*\"([^\"]+)\""), QRegularExpression::MultilineOption)
            .globalMatch(QString::fromUtf8(list.readAll()));
    while (it.hasNext())
        tokens << it.next().captured(1);
    return tokens;
}

QString quoted(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

class tst_WebConfigClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void builtInPagesOfARecorder();
    void deviceWebInterfaceOverHttps();
    void builtInPagesWhileTheRecorderIsAway();
    void deviceLoginModeTab();

private:
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    // The visible client window whose title is the text; empty while there is none.
    QString windowTitled(const QString &title) const;
    // Opens the remote configuration of a row of the device table; the new
    // window with the given title, empty when none came.
    QString openRemote(int row, const QString &title);
    // A value of the attached page; the text of an element by id.
    QJsonValue js(const QString &script) { return m_devtools->evaluate(script); }
    QString text(const QString &id)
    {
        return js(QStringLiteral("(function(){var e=document.getElementById(%1);return e?e.textContent:null;})()")
                      .arg(quoted(id)))
            .toString();
    }
    bool click(const QString &id)
    {
        return js(QStringLiteral("(function(){var e=document.getElementById(%1);if(!e)return false;e.click();return true;})()")
                      .arg(quoted(id)))
            .toBool();
    }
    // The motion detection page of the Alarms group, opened as the operator
    // does: the group's menu entry, then the page in its list.
    bool openMotionPage()
    {
        return click(QStringLiteral("menu-forms-alarm"))
            && js(QStringLiteral("(function(){var b=document.querySelector('#forms-pages button[data-page=\"516\"]');"
                                 "if(!b)return false;b.click();return true;})()"))
                   .toBool();
    }
    bool failedLook(const QString &id)
    {
        return js(QStringLiteral("(function(){var e=document.getElementById(%1);return !!e&&e.classList.contains('failed');})()")
                      .arg(quoted(id)))
            .toBool();
    }
    bool choose(const QString &id, const QString &value)
    {
        return js(QStringLiteral("(function(){var e=document.getElementById(%1);if(!e)return false;e.value=%2;"
                                 "e.dispatchEvent(new Event('change'));return e.value===%2;})()")
                      .arg(quoted(id), quoted(value)))
            .toBool();
    }
    int recordByte(const QString &device, int page, int channel, int offset);
    // From now on the page notes when each picture time comes, in
    // window.pictureTimes, and when the counting began, in window.countedFrom
    // (ms of the page's clock).
    bool countPictureTimes()
    {
        return js(QStringLiteral("(function(){var shown=kt.eventHandlers[2];window.pictureTimes=[];"
                                 "window.countedFrom=performance.now();"
                                 "kt.eventHandlers[2]=function(d){window.pictureTimes.push(performance.now());shown(d);};"
                                 "return true;})()"))
            .toBool();
    }
    // The live picture's place on the screen for a view at the top left of
    // the window; invalid when the page gave none.
    QRect livePicture(const QRect &window);
    // The device and channel the picture shows, looked for from its place
    // down to drop pixels lower (the view's place in its window); (-1, -1) when none.
    QPair<int, int> channelBelow(const QRect &picture, int drop) const;

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
    std::unique_ptr<DevToolsClient> m_devtools;
    QString m_window;                 // the remote configuration window open now
    int m_recorderIndex = -1;
    int m_loginIndex = -1;
    QString m_program;
    QString m_loginPassword;
    QStringList m_clientTypes;
};

void tst_WebConfigClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));

    // Two devices of the demo: the recorder without an HTTP side, the
    // camera's web side over HTTPS.
    QJsonObject config = DemoConfig::small(160, 160);
    QJsonArray devices;
    QJsonObject loginOnly;
    for (const QJsonValue &value : config.value(QLatin1String("devices")).toArray()) {
        QJsonObject device = value.toObject();
        const QString id = device.value(QLatin1String("id")).toString();
        if (id == loginRecorder) {
            device.insert(QStringLiteral("http_port"), -1);
            loginOnly = device;
            devices.append(device);
            continue;
        }
        if (id == recorder) {
            device.insert(QStringLiteral("http_port"), -1);
            device.insert(QStringLiteral("disks"), recorderDisks);
        } else if (id == camera) {
            device.insert(QStringLiteral("https"), true);
            device.insert(QStringLiteral("web_ui"), true);
        } else {
            continue;
        }
        devices.append(device);
    }
    QCOMPARE(devices.size(), 3);
    config.insert(QStringLiteral("devices"), devices);
    m_recorderIndex = DemoConfig::deviceIndex(config, recorder);
    m_loginIndex = DemoConfig::deviceIndex(config, loginRecorder);
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    m_loginPassword = loginOnly.value(QLatin1String("users")).toArray().first().toObject().value("password").toString();
    QVERIFY(!m_loginPassword.isEmpty());
    // The table holds the two devices; the third is only logged in to by the device login.
    for (int i = devices.size() - 1; i >= 0; --i) {
        if (devices.at(i).toObject().value(QLatin1String("id")).toString() == loginRecorder)
            devices.removeAt(i);
    }
    config.insert(QStringLiteral("devices"), devices);
    // A brand build of its own (the brand's client type is not the neutral
    // one), its devices stored as that build finds them.
    QString error;
    m_program = DemoConfig::brandProgram(m_dir.filePath(QStringLiteral("brand")), brand, &error);
    QVERIFY2(!m_program.isEmpty(), qPrintable(error));
    const QString devicesFile = m_dir.filePath(QStringLiteral("devices.json"));
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, devicesFile, &error), qPrintable(error));
    QVERIFY2(DemoConfig::storeDevices(devicesFile, m_program, &error), qPrintable(error));
    m_clientTypes = clientTypeTokens();
    QCOMPARE(m_clientTypes.value(brandClientType), QString::fromLatin1(brand));

    QVERIFY(m_x.start(QSize(1920, 1080)));
    qputenv("DISPLAY", m_x.display().toLatin1());

    const int debugPort = DevToolsClient::freePort();
    QVERIFY(debugPort > 0);
    m_devtools.reset(new DevToolsClient(debugPort));
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"), QStringLiteral("127.0.0.1:%1").arg(debugPort));
    extra.insert(QStringLiteral("ZELVO_REPLY_TIMEOUT_PERCENT"), QString::number(replyTimeoutPercent));
    QVERIFY(m_driver.startProgram(m_client, m_program, {QStringLiteral("scale:1")}, extra));
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
    for (const QString &id : {recorder, camera}) {
        const auto logins = [&] {
            return m_devsim.control({{"cmd", "sessions"}, {"device", id}}).value("logins").toInt();
        };
        QVERIFY2(QTest::qWaitFor([&] { return logins() >= 1; }, TestTimeScale::ms(60000)), qPrintable(id));
    }
    WAIT_VERIFY(m_driver.findWindow("640x360").isEmpty(), 60000);

    QVERIFY(m_screen.click(homeTab));
    QVERIFY(m_screen.click(deviceTile));
}

void tst_WebConfigClient::deviceLoginModeTab()
{
    QVERIFY(ClientDriver::stop(m_client));
    // The device login asks the companion (on the port of the settings) and
    // the network library (devsim's discovery port) for the device's own port.
    const QString searchIni = DemoConfig::writeSearchIni(m_devsim, m_dir.path());
    QVERIFY(!searchIni.isEmpty());
    // In the settings of the brand build this test runs: with the default
    // port its client would ask whichever companion another client on the
    // machine started there, which looks in another simulator.
    QString folder = ClientDriver::settingsFolder();
    folder.replace(QStringLiteral("/quillon/"), QStringLiteral("/%1/").arg(QString::fromLatin1(brand)));
    QSettings settings(folder + QStringLiteral("/zelvo pro.ini"), QSettings::IniFormat);
    const int companionPort = DevToolsClient::freePort();
    settings.setValue(QStringLiteral("p2p/companionPort"), companionPort);
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);

    const int debugPort = DevToolsClient::freePort();
    m_devtools.reset(new DevToolsClient(debugPort));
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"), QStringLiteral("127.0.0.1:%1").arg(debugPort));
    extra.insert(QStringLiteral("ZELVO_KTNET_INI"), searchIni);
    QVERIFY(m_driver.startProgram(m_client, m_program, {QStringLiteral("scale:1")}, extra));
    const QString dialogId = m_driver.waitForFocus(ClientDriver::loginDialog);
    QVERIFY(!dialogId.isEmpty());
    const QRect dialog = m_screen.windowRect(dialogId);
    const auto retype = [&](const QPoint &field, const QString &text) {
        return m_screen.click(dialog.topLeft() + field) && m_driver.key(QStringLiteral("ctrl+a")) && m_driver.type(text);
    };
    QVERIFY(m_screen.click(dialog.topLeft() + loginDeviceSwitch));
    QVERIFY(retype(loginAddressField, QStringLiteral("127.0.0.1")));
    QVERIFY(retype(loginPortField, QString::number(m_devsim.devicePort(loginRecorder))));
    QVERIFY(retype(loginUserField, QStringLiteral("admin")));
    QVERIFY(m_screen.click(dialog.topLeft() + loginPasswordField));
    QVERIFY(m_driver.type(m_loginPassword));
    QVERIFY(m_screen.click(dialog.topLeft() + loginButton));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
    const QString mainWindow = m_driver.findWindow("1920x10");
    WAIT_VERIFY(m_devsim.control({{"cmd", "sessions"}, {"device", loginRecorder}}).value("logins").toInt() >= 1, 60000);

    // The pages start when their tab becomes current, not before.
    QVERIFY(m_devtools->pageUrl(QStringLiteral("qrc:/www/res/")).isEmpty());
    QVERIFY(m_screen.click(remoteSettingTab));
    WAIT_VERIFY(m_devtools->attach(QStringLiteral("qrc:/www/res/")), 60000);
    WAIT_COMPARE(js(QStringLiteral("typeof kt === 'undefined' ? '' : kt.state")).toString(), QStringLiteral("ready"),
                 60000);
    screen(QStringLiteral("webconfigclient-g-devicelogin"));

    // A resize of the main window gives the pages its web area.
    QVERIFY(m_driver.xdotool({QStringLiteral("windowsize"), mainWindow, QStringLiteral("1600"), QStringLiteral("900")}));
    const QJsonObject resized{{"MainType", 57}, {"SubType", 0},
                              {"Data", QJsonObject{{"width", 1598}, {"height", 812}, {"Code", 0}}}};
    WAIT_COMPARE(QJsonDocument::fromJson(text(QStringLiteral("last-57")).toUtf8()).object(), resized, 30000);

    // Channel 2's picture on the live panel; its device stream closes while
    // another tab is current and the same channel comes back with the tab.
    QVERIFY(click(QStringLiteral("menu-live")));
    QVERIFY(countPictureTimes());
    QVERIFY(choose(QStringLiteral("live-channel"), QStringLiteral("1")));
    QVERIFY(click(QStringLiteral("btn-live-start")));
    WAIT_VERIFY(js(QStringLiteral("window.pictureTimes.length")).toInt() >= 3, 60000);
    const int withPage = m_devsim.mediaSessions(loginRecorder);
    QVERIFY(withPage >= 1);
    QVERIFY(m_screen.click(otherTab));
    WAIT_COMPARE(m_devsim.mediaSessions(loginRecorder), withPage - 1, 30000);
    QVERIFY(m_screen.click(remoteSettingTab));
    WAIT_COMPARE(m_devsim.mediaSessions(loginRecorder), withPage, 30000);
    const int before = js(QStringLiteral("window.pictureTimes.length")).toInt();
    WAIT_VERIFY(js(QStringLiteral("window.pictureTimes.length")).toInt() >= before + 3, 60000);
    QCOMPARE(js(QStringLiteral("document.getElementById('live-channel').value")).toString(), QStringLiteral("1"));
    // The page lies below the main window's title bar: its picture is found
    // by the strip along the way down.
    const QRect picture = livePicture(m_screen.windowRect(mainWindow));
    QVERIFY(picture.isValid());
    WAIT_VERIFY(channelBelow(picture, 200) == qMakePair(m_loginIndex, 2), 60000);
    screen(QStringLiteral("webconfigclient-h-devicelogin-live"));
}

void tst_WebConfigClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_WebConfigClient::cleanup()
{
    m_screen.grabOnFailure();
    // The next case opens its own window: the table only raises one left open.
    if (!m_window.isEmpty() && m_driver.clientWindows().contains(m_window)) {
        sendWindowDeleteRequest(m_x.display(), m_window.toULong());
        m_driver.waitGone(m_window);
    }
    m_window.clear();
}

QString tst_WebConfigClient::windowTitled(const QString &title) const
{
    for (const QString &id : m_driver.clientWindows()) {
        QByteArray name;
        if (m_driver.xdotool({QStringLiteral("getwindowname"), id}, &name) && QString::fromUtf8(name).trimmed() == title)
            return id;
    }
    return QString();
}

QString tst_WebConfigClient::openRemote(int row, const QString &title)
{
    // A click that lands while the main window is still taking back the
    // focus from a dialog that just closed can be lost: click again when no
    // window came. The dialog is modal, so a slow first one takes the second
    // click itself and no second window opens.
    QString window;
    for (int attempt = 0; attempt < 3 && window.isEmpty(); ++attempt) {
        if (!m_screen.click(rowRemote(row)))
            return QString();
        (void)QTest::qWaitFor([&] { return !(window = windowTitled(title)).isEmpty(); }, TestTimeScale::ms(10000));
    }
    return window;
}

int tst_WebConfigClient::recordByte(const QString &device, int page, int channel, int offset)
{
    QByteArray deviceRecord;
    QList<QByteArray> channels;
    if (!m_devsim.readParam(device, page, deviceRecord, channels) || channel >= channels.size()
        || offset >= channels.at(channel).size())
        return -1;
    return quint8(channels.at(channel).at(offset));
}

QRect tst_WebConfigClient::livePicture(const QRect &window)
{
    const QJsonObject box = js(QStringLiteral("(function(){var r=document.getElementById('live-picture')"
                                              ".getBoundingClientRect();return {x:r.left,y:r.top,w:r.width,h:r.height};})()"))
                                .toObject();
    const QRect picture = QRect(window.left() + qRound(box.value("x").toDouble()),
                                window.top() + qRound(box.value("y").toDouble()), qRound(box.value("w").toDouble()),
                                qRound(box.value("h").toDouble()));
    if (!window.isValid() || picture.width() <= 40 || picture.height() <= 40)
        return QRect();
    return picture.adjusted(2, 2, -2, -2);
}

QPair<int, int> tst_WebConfigClient::channelBelow(const QRect &picture, int drop) const
{
    const QImage image = screen();
    for (int dy = 0; dy <= drop; ++dy) {
        for (int dx = 0; dx <= 2; ++dx) {
            const QPair<int, int> shown = BlockStripReader::shownChannel(image.copy(picture.translated(dx, dy)));
            if (shown.first >= 0)
                return shown;
        }
    }
    return qMakePair(-1, -1);
}

void tst_WebConfigClient::builtInPagesOfARecorder()
{
    // The window is titled by the device's name and address.
    const QString title = QStringLiteral("%1 %2  %3 %4")
                              .arg(LanguageTable::text(581), QStringLiteral("Warehouse NVR"), LanguageTable::text(582),
                                   QStringLiteral("127.0.0.1"));
    const QString window = m_window = openRemote(recorderRow, title);
    QVERIFY2(!window.isEmpty(), qPrintable(title));

    // The pages log in and the waiting dialog goes.
    WAIT_VERIFY(m_devtools->attach(QStringLiteral("qrc:/www/res/")), 60000);
    WAIT_COMPARE(js(QStringLiteral("typeof kt === 'undefined' ? '' : kt.state")).toString(), QStringLiteral("ready"),
                 60000);
    WAIT_VERIFY(m_driver.findWindow(waitingDialog).isEmpty(), 30000);
    QVERIFY(m_driver.clientWindows().contains(window));
    WAIT_COMPARE(text(QStringLiteral("conn-state")).isEmpty(), false, 30000);
    QCOMPARE(text(QStringLiteral("conn-state")), QStringLiteral("Connected"));

    // The start data: the brand's client type, no web area size (a window of its own), no password.
    const QJsonObject start = js(QStringLiteral("kt.start")).toObject();
    QCOMPARE(start.value(QLatin1String("version")).toInt(-1), brandClientType);
    QCOMPARE(start.value(QLatin1String("width")).toInt(-1), 0);
    QCOMPARE(start.value(QLatin1String("height")).toInt(-1), 0);
    QVERIFY(!start.contains(QLatin1String("password")) || start.value(QLatin1String("password")).toString().isEmpty());
    // The client by the product's name; the brand's token is only the program's key.
    QCOMPARE(text(QStringLiteral("info-client")), QStringLiteral("Zelvo Pro"));
    WAIT_COMPARE(text(QStringLiteral("info-DeviceName")).isEmpty(), false, 30000);
    screen(QStringLiteral("webconfigclient-a-info"));

    // The motion page: channel 1's sensitivity as the device holds it, then a
    // changed one written to the device.
    const int held = recordByte(recorder, 516, 0, sensitivityOffset);
    QVERIFY(held > 0);
    const int edited = held == 6 ? 2 : 6;
    QVERIFY(openMotionPage());
    WAIT_VERIFY(choose(QStringLiteral("forms-channel"), QStringLiteral("0")), 30000);
    QVERIFY(click(QStringLiteral("btn-forms-read")));
    WAIT_COMPARE(js(QStringLiteral("document.getElementById('fld-Sensitivity').value")).toString(),
                 QString::number(held), 30000);
    screen(QStringLiteral("webconfigclient-b-param"));
    QVERIFY(choose(QStringLiteral("fld-Sensitivity"), QString::number(edited)));
    QVERIFY(click(QStringLiteral("btn-forms-save")));
    WAIT_COMPARE(recordByte(recorder, 516, 0, sensitivityOffset), edited, 30000);
    QCOMPARE(recordByte(recorder, 516, 1, sensitivityOffset), held);

    // The status panel: the disk bytes of the device's status and the channel names of its channel report.
    QVERIFY(click(QStringLiteral("menu-status")));
    QVERIFY(click(QStringLiteral("btn-status-refresh")));
    WAIT_COMPARE(text(QStringLiteral("st-disks")), shownDisks, 30000);
    // The report's time as a time, not the device's field string.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"))
                 .match(text(QStringLiteral("st-time")))
                 .hasMatch(),
             qPrintable(text(QStringLiteral("st-time"))));
    WAIT_COMPARE(text(QStringLiteral("stch-name-0")), QStringLiteral("Main Gate"), 30000);
    QCOMPARE(text(QStringLiteral("stch-name-15")), QStringLiteral("Server Room"));
    QCOMPARE(text(QStringLiteral("stch-name-16")), QString());
    screen(QStringLiteral("webconfigclient-c-status"));

    // The live panel: channel 2's picture, its times counted as they come.
    QVERIFY(click(QStringLiteral("menu-live")));
    QVERIFY(countPictureTimes());
    QVERIFY(choose(QStringLiteral("live-channel"), QStringLiteral("1")));
    QVERIFY(click(QStringLiteral("btn-live-start")));
    const QRect picture = livePicture(m_screen.windowRect(window));
    QVERIFY(picture.isValid());
    WAIT_VERIFY(channelBelow(picture, 0) == qMakePair(m_recorderIndex, 2), 60000);
    screen(QStringLiteral("webconfigclient-d-live"));

    // No more than five pictures a second: every picture counted was sent
    // between the start of the count (before the stream opened) and its
    // arrival, so however a busy page bunches them, that time bounds them.
    WAIT_VERIFY(js(QStringLiteral("window.pictureTimes.length")).toInt() >= 16, 60000);
    const QJsonArray times = js(QStringLiteral("window.pictureTimes")).toArray();
    const double spanSeconds = (times.last().toDouble() - js(QStringLiteral("window.countedFrom")).toDouble()) / 1000.0;
    QVERIFY2(times.size() <= 5 * spanSeconds + 1,
             qPrintable(QStringLiteral("%1 pictures in %2 s").arg(times.size()).arg(spanSeconds)));

    // Closing the window ends its stream.
    QVERIFY(m_devsim.mediaSessions(recorder) >= 1);
    QVERIFY(sendWindowDeleteRequest(m_x.display(), window.toULong()));
    QVERIFY(m_driver.waitGone(window));
    WAIT_COMPARE(m_devsim.mediaSessions(recorder), 0, 30000);
}

void tst_WebConfigClient::deviceWebInterfaceOverHttps()
{
    const QString title = QStringLiteral("%1 %2  %3 %4")
                              .arg(LanguageTable::text(581), QStringLiteral("Entrance Camera"),
                                   LanguageTable::text(582), QStringLiteral("127.0.0.1"));
    const QString window = m_window = openRemote(cameraRow, title);
    QVERIFY2(!window.isEmpty(), qPrintable(title));
    const QString url = QStringLiteral("https://127.0.0.1:%1/?zelvo=1").arg(m_devsim.httpPort(camera));
    WAIT_COMPARE(m_devtools->pageUrl(QStringLiteral("https://")), url, 60000);
    QVERIFY(m_devtools->attach(url));
    WAIT_COMPARE(js(QStringLiteral("document.readyState")).toString(), QStringLiteral("complete"), 60000);
    QCOMPARE(js(QStringLiteral("document.title")).toString(), QStringLiteral("matched"));
    screen(QStringLiteral("webconfigclient-e-deviceweb"));
    QVERIFY(sendWindowDeleteRequest(m_x.display(), window.toULong()));
    QVERIFY(m_driver.waitGone(window));

    // Another certificate at the same address is refused with a notice, and
    // the page asks the device for nothing (its cookies are never offered).
    QVERIFY(!m_devsim.replaceCertificate(camera).isEmpty());
    m_devsim.httpRequests(camera, true);
    QStringList known = m_driver.clientWindows();
    const QString again = m_window = openRemote(cameraRow, title);
    QVERIFY(!again.isEmpty());
    known << again;
    QString shown;
    WAIT_VERIFY(!(shown = m_screen.newWindow(known)).isEmpty() && m_screen.windowRect(shown).size() == noticeSize,
                30000);
    screen(QStringLiteral("webconfigclient-f-refused"));
    // (The session's own API requests, on the connection it opened before, go on.)
    const QJsonArray sent = m_devsim.httpRequests(camera);
    for (const QJsonValue &request : sent)
        QVERIFY2(request.toObject().value(QLatin1String("path")).toString().startsWith(QLatin1String("/API/")),
                 QJsonDocument(sent).toJson().constData());
    QVERIFY(m_devtools->pageUrl(QStringLiteral("https://")).isEmpty());
}

void tst_WebConfigClient::builtInPagesWhileTheRecorderIsAway()
{
    const QString title = QStringLiteral("%1 %2  %3 %4")
                              .arg(LanguageTable::text(581), QStringLiteral("Warehouse NVR"), LanguageTable::text(582),
                                   QStringLiteral("127.0.0.1"));
    const QString window = m_window = openRemote(recorderRow, title);
    QVERIFY2(!window.isEmpty(), qPrintable(title));
    WAIT_VERIFY(m_devtools->attach(QStringLiteral("qrc:/www/res/")), 60000);
    WAIT_COMPARE(js(QStringLiteral("typeof kt === 'undefined' ? '' : kt.state")).toString(), QStringLiteral("ready"),
                 60000);
    WAIT_COMPARE(text(QStringLiteral("conn-state")), QStringLiteral("Connected"), 30000);
    WAIT_VERIFY(m_driver.findWindow(waitingDialog).isEmpty(), 30000);
    QVERIFY(openMotionPage());
    WAIT_VERIFY(choose(QStringLiteral("forms-channel"), QStringLiteral("0")), 30000);
    QVERIFY(click(QStringLiteral("btn-forms-read")));
    WAIT_COMPARE(text(QStringLiteral("forms-state")), QStringLiteral("Read from the device."), 30000);

    // The recorder goes; the page says so, and Read and Save end with a
    // failure and a notice instead of waiting for good.
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", recorder}, {"on", true}}).value("ok").toBool());
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", recorder}}).value("ok").toBool());
    WAIT_COMPARE(text(QStringLiteral("conn-state")), QStringLiteral("Connection state: Offline"), 60000);
    // A notice of the client, when one shows.
    const auto shownNotice = [&] {
        for (const QString &id : m_driver.clientWindows()) {
            if (m_screen.windowRect(id).size() == noticeSize)
                return id;
        }
        return QString();
    };
    // Save first: a failed read leaves nothing to write back.
    for (const QString &button : {QStringLiteral("btn-forms-save"), QStringLiteral("btn-forms-read")}) {
        // The client's own word of the loss goes first.
        WAIT_VERIFY(shownNotice().isEmpty(), 30000);
        QVERIFY(js(QStringLiteral("kt.byId('forms-state').textContent = ''; true")).toBool());
        QVERIFY(click(button));
        const QString failed = button == QLatin1String("btn-forms-read")
                                   ? QStringLiteral("Read failed: the device did not answer.")
                                   : QStringLiteral("Save failed: the device refused the values; your values are still on screen.");
        WAIT_COMPARE(text(QStringLiteral("forms-state")), failed, 30000);
        QVERIFY(failedLook(QStringLiteral("forms-state")));
        QString notice;
        WAIT_VERIFY(!(notice = shownNotice()).isEmpty(), 30000);
        screen(button == QLatin1String("btn-forms-read") ? QStringLiteral("webconfigclient-i-read-offline")
                                                          : QStringLiteral("webconfigclient-j-save-offline"));
    }
    // The e-mail test while the recorder is away: failed, not "undefined".
    QVERIFY(click(QStringLiteral("menu-tests")));
    QVERIFY(js(QStringLiteral("kt.byId('mail-sender').value = 'Front desk';"
                              "kt.byId('mail-receiver').value = 'guard@site.example'; true"))
                .toBool());
    QVERIFY(click(QStringLiteral("btn-mail-test")));
    WAIT_COMPARE(text(QStringLiteral("mail-result")), QStringLiteral("Result: Failed"), 30000);
    screen(QStringLiteral("webconfigclient-k-mail-offline"));

    // Back: the same page reads, saves and tests again, nobody reopens it.
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", recorder}, {"on", false}}).value("ok").toBool());
    // The session logs in again by itself; the page answers the new login.
    WAIT_COMPARE(text(QStringLiteral("conn-state")), QStringLiteral("Connected"), 90000);
    QVERIFY(click(QStringLiteral("btn-mail-test")));
    WAIT_COMPARE(text(QStringLiteral("mail-result")), QStringLiteral("Result: Done (ok)"), 30000);
    // A test the device never answers ends at its time-out.
    QVERIFY(m_devsim.control({{"cmd", "remote_test"}, {"device", recorder}, {"type", 427}, {"none", true}})
                .value("ok")
                .toBool());
    QVERIFY(click(QStringLiteral("btn-mail-test")));
    WAIT_COMPARE(text(QStringLiteral("mail-result")), QStringLiteral("Result: Failed"), 60000);
    screen(QStringLiteral("webconfigclient-l-mail-no-answer"));
    QVERIFY(m_devsim.control({{"cmd", "remote_test"}, {"device", recorder}, {"type", 427}}).value("ok").toBool());

    QVERIFY(openMotionPage());
    const int held = recordByte(recorder, 516, 0, sensitivityOffset);
    QVERIFY(held > 0);
    const int edited = held == 4 ? 7 : 4;
    WAIT_VERIFY(choose(QStringLiteral("forms-channel"), QStringLiteral("0")), 30000);
    QVERIFY(click(QStringLiteral("btn-forms-read")));
    WAIT_COMPARE(text(QStringLiteral("forms-state")), QStringLiteral("Read from the device."), 30000);
    QVERIFY(choose(QStringLiteral("fld-Sensitivity"), QString::number(edited)));
    QVERIFY(click(QStringLiteral("btn-forms-save")));
    WAIT_COMPARE(recordByte(recorder, 516, 0, sensitivityOffset), edited, 30000);
    WAIT_COMPARE(text(QStringLiteral("forms-state")), QStringLiteral("Saved."), 30000);
    screen(QStringLiteral("webconfigclient-m-back"));
}

QTEST_GUILESS_MAIN(tst_WebConfigClient)
#include "tst_webconfigclient.moc"
