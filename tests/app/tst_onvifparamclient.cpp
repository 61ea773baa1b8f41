// The real client's ONVIF parameter window on devsim's ONVIF cameras, opened
// from the device table as an operator opens it. What the window did is
// read from its debug lines (pages shown, sections read, notices) and from
// the widget probe loaded into the client, what the camera received from
// devsim's control port, and the look from grabs.
#include "core/languagetable.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"
#include "support/x11windowclose.h"
#include "devsim/onviftestmessages.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QString password = QStringLiteral("Onvif#2026");
const QString camera = QStringLiteral("onvif-car-park");
const QString gate = QStringLiteral("onvif-gate");
const QString recorder = QStringLiteral("onvif-hall");

// The demo's ONVIF camera (a firmware upgrade offered, reboots of 1.5 s), a
// copy of it without OSD support and one with four channels.
QJsonObject cameras()
{
    QJsonObject config = DemoConfig::small(320, 160, true);
    QJsonArray devices;
    for (const QJsonValue &value : config.value(QLatin1String("devices")).toArray()) {
        QJsonObject device = value.toObject();
        if (device.value(QLatin1String("id")).toString() != camera)
            continue;
        QJsonObject onvif = device.value(QLatin1String("onvif")).toObject();
        onvif.insert(QStringLiteral("firmware_upgrade"), true);
        onvif.insert(QStringLiteral("osd"), true);
        onvif.insert(QStringLiteral("reboot_ms"), 1500);
        onvif.remove(QStringLiteral("discovery_port"));
        onvif.insert(QStringLiteral("rtsp_port"), 0);
        device.insert(QStringLiteral("onvif"), onvif);
        device.insert(QStringLiteral("http_port"), 0);
        devices.append(device);

        const auto copy = [&](const QString &id, const QString &name, int channels, bool osd, int n) {
            QJsonObject other = device;
            QJsonObject settings = onvif;
            settings.insert(QStringLiteral("osd"), osd);
            other.insert(QStringLiteral("onvif"), settings);
            other.insert(QStringLiteral("id"), id);
            other.insert(QStringLiteral("name"), name);
            other.insert(QStringLiteral("channels"), channels);
            other.insert(QStringLiteral("serial"), QStringLiteral("OC22A231100990%1").arg(n));
            other.insert(QStringLiteral("mac"), QStringLiteral("00:1C:27:3B:99:9%1").arg(n));
            devices.append(other);
        };
        copy(gate, QStringLiteral("Gate Camera"), 1, false, 1);
        copy(recorder, QStringLiteral("Hall Recorder"), 4, true, 2);
    }
    config.insert(QStringLiteral("devices"), devices);
    return config;
}

// On the maximised main window: the remote configuration button of a row of
// the device table (sorted by name).
QPoint rowRemote(int row)
{
    return QPoint(1848, 189 + 28 * row);
}
const int cameraRow = 0;   // "Car Park Camera"
const int gateRow = 1;     // "Gate Camera"
const int recorderRow = 2; // "Hall Recorder"

// Places on the 870 x 630 window, from its top left corner: the page
// buttons, the System page's tabs, Refresh and Save, and on the
// maintenance tab Restore, Reboot, the firmware path and Upgrade.
const QPoint liveButton(70, 29);
const QPoint networkButton(70, 69);
const QPoint systemButton(70, 109);
const QPoint informationTab(320, 29);
const QPoint refreshButton(717, 605);
const QPoint saveButton(813, 605);
const QPoint restoreButton(205, 104);
const QPoint rebootButton(311, 104);
const QPoint firmwarePath(507, 173);
const QPoint upgradeButton(789, 208);
// The live page's preview, 375 x 301 wherever the window is.
const QRect preview(475, 147, 375, 301);

// The restart box's countdown digits on the maintenance tab.
const QRect countdownDigits(450, 250, 390, 120);

int darkPixels(const QImage &image, const QRect &area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 90;
    }
    return dark;
}

// How many colours of a coarse palette an area shows: a picture shows many,
// a black or plain placeholder one or two.
int colourCount(const QImage &image, const QRect &area)
{
    QSet<int> colours;
    for (int y = area.top(); y <= area.bottom(); y += 3) {
        for (int x = area.left(); x <= area.right(); x += 3) {
            const QRgb c = image.pixel(x, y);
            colours.insert((qRed(c) / 32) * 64 + (qGreen(c) / 32) * 8 + qBlue(c) / 32);
        }
    }
    return colours.size();
}

} // namespace

class tst_OnvifParamClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void livePageShowsThePictureAndSavesTheOsd();
    void cameraWithoutOsdRefusesSave();
    void networkPageGreysAddressFieldsOfDhcp();
    void informationRefreshReadsAgain();
    void restoreConfirmedWithThePassword();
    void rebootCountsDownWithNavigationLocked();
    void upgradePostsTheFileWithDigest();
    void multiChannelDeviceOpensOnNetworkPage();

private:
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    QString output()
    {
        m_output += QString::fromLocal8Bit(m_client.readAll());
        return m_output;
    }
    int count(const QString &line) { return output().count(line); }
    QString windowTitled(const QString &title) const;
    // Opens the window of a row; its id, empty when none came.
    QString openRemote(int row, const QString &name);
    bool clickIn(const QPoint &at) { return m_screen.click(m_origin + at); }
    // The password confirmation that a click opens: the password typed and
    // Return; the dialog's id, empty when it did not come.
    QString typeConfirmation(const QPoint &button, const QString &typed);
    // The same, true once the dialog closed (the password matched).
    bool confirmWith(const QPoint &button, const QString &typed);
    QJsonArray onvifRequests(const QString &id, bool clear = false)
    {
        return m_devsim.control({{"cmd", "onvif_requests"}, {"device", id}, {"clear", clear}})
            .value("requests")
            .toArray();
    }
    int operations(const QString &id, const QString &operation)
    {
        int n = 0;
        for (const QJsonValue &request : onvifRequests(id))
            n += request.toObject().value("operation").toString() == operation;
        return n;
    }
    // A signed SOAP request to a camera's service; its HTTP status.
    int soap(const QString &id, const QString &service, const QString &body);

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    QString m_output;
    QString m_window;
    QPoint m_origin;
    QString m_devicePassword;
    QJsonObject m_config = cameras();
};

void tst_OnvifParamClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QCOMPARE(m_config.value(QLatin1String("devices")).toArray().size(), 3);
    m_devicePassword = m_config.value("devices").toArray().first().toObject().value("users").toArray().first()
                           .toObject().value("password").toString();
    QVERIFY(!m_devicePassword.isEmpty());
    QVERIFY2(m_devsim.start(m_config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, m_config, m_dir.filePath(QStringLiteral("cameras.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QProcessEnvironment extra = m_probe.probeEnvironment();
    extra.insert(QStringLiteral("QT_LOGGING_RULES"),
                 QStringLiteral("zelvo.remote.onvifdialog.debug=true\nzelvo.remote.onviflive.debug=true\n"
                                "zelvo.remote.onvifupload.debug=true"));
    extra.insert(QStringLiteral("ZELVO_ONVIF_RESTART_TICK_MS"), QStringLiteral("100"));
    QVERIFY(m_driver.start(m_client, {QStringLiteral("scale:1")}, extra));
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
    const auto authenticated = [&](const QString &id) {
        for (const QJsonValue &request : onvifRequests(id)) {
            if (request.toObject().value("authenticated").toBool())
                return true;
        }
        return false;
    };
    for (const QString &id : {camera, gate, recorder})
        WAIT_VERIFY(authenticated(id), 60000);
    WAIT_VERIFY(m_driver.findWindow("640x360").isEmpty(), 60000);
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    QVERIFY(m_driver.key(QStringLiteral("F8")));
}

void tst_OnvifParamClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_OnvifParamClient::init()
{
    (void)output();
    m_output.clear();
}

void tst_OnvifParamClient::cleanup()
{
    m_screen.grabOnFailure();
    // The table only raises a window left open: the next case opens its own.
    if (!m_window.isEmpty() && m_driver.clientWindows().contains(m_window)) {
        sendWindowDeleteRequest(m_x.display(), m_window.toULong());
        m_driver.waitGone(m_window);
    }
    m_window.clear();
}

QString tst_OnvifParamClient::windowTitled(const QString &title) const
{
    for (const QString &id : m_driver.clientWindows()) {
        QByteArray name;
        if (m_driver.xdotool({QStringLiteral("getwindowname"), id}, &name) && QString::fromUtf8(name).trimmed() == title)
            return id;
    }
    return QString();
}

QString tst_OnvifParamClient::openRemote(int row, const QString &name)
{
    const QString title = QStringLiteral("%1 %2  %3 %4").arg(LanguageTable::text(581), name, LanguageTable::text(582),
                                                             QStringLiteral("127.0.0.1"));
    // A click that lands before the page is laid out can be lost: click
    // again when no window came.
    QString window;
    for (int attempt = 0; attempt < 3 && window.isEmpty(); ++attempt) {
        if (!m_screen.click(rowRemote(row)))
            return QString();
        (void)QTest::qWaitFor([&] { return !(window = windowTitled(title)).isEmpty(); }, TestTimeScale::ms(10000));
    }
    m_window = window;
    m_origin = window.isEmpty() ? QPoint() : m_screen.windowRect(window).topLeft();
    return window;
}

QString tst_OnvifParamClient::typeConfirmation(const QPoint &button, const QString &typed)
{
    const QStringList known = m_driver.clientWindows();
    if (!clickIn(button))
        return QString();
    QString dialog;
    if (!QTest::qWaitFor([&] { return !(dialog = m_screen.newWindow(known)).isEmpty(); }, TestTimeScale::ms(10000)))
        return QString();
    const QSize size = m_screen.windowRect(dialog).size();
    if (m_driver.waitForFocus(QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height())).isEmpty())
        return QString();
    if (!m_driver.type(typed) || !m_driver.key(QStringLiteral("Return")))
        return QString();
    return dialog;
}

bool tst_OnvifParamClient::confirmWith(const QPoint &button, const QString &typed)
{
    const QString dialog = typeConfirmation(button, typed);
    return !dialog.isEmpty() && m_driver.waitGone(dialog);
}

int tst_OnvifParamClient::soap(const QString &id, const QString &service, const QString &body)
{
    Token token;
    token.password = m_devicePassword;
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/onvif/%2").arg(m_devsim.httpPort(id)).arg(service)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/soap+xml; charset=utf-8"));
    QNetworkReply *reply = manager.post(request, ::request(body, security(token)));
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, TestTimeScale::ms(10000)))
        return 0;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}

// The camera's picture plays in the preview; the OSD record read from the
// camera is shown in its combos and on the preview, and saved back to it,
// unmoved, as the window shows it.
void tst_OnvifParamClient::livePageShowsThePictureAndSavesTheOsd()
{
    // The name text at the centre of the picture: (352, 288) of the device
    // layer's 704 x 576 frame.
    const QString placeName = R"(<trt:SetOSD><trt:OSD token="osd1_name">
<tt:VideoSourceConfigurationToken>source1</tt:VideoSourceConfigurationToken><tt:Type>Text</tt:Type>
<tt:Position><tt:Type>Custom</tt:Type><tt:Pos x="0" y="0"/></tt:Position>
<tt:TextString><tt:Type>Plain</tt:Type><tt:PlainText>Car Park</tt:PlainText></tt:TextString>
</trt:OSD></trt:SetOSD>)";
    QCOMPARE(soap(camera, QStringLiteral("media_service"), placeName), 200);
    QVERIFY(!openRemote(cameraRow, QStringLiteral("Car Park Camera")).isEmpty());
    WAIT_VERIFY(output().contains(QLatin1String("read \"LiveParam\" 0")), 30000);
    // devsim's date OSD is yyyy-MM-dd, HH:mm:ss: the second date mode and
    // the 24-hour system; the name lands at (187, 150) of the 375 x 301
    // preview.
    const QString shown = QStringLiteral("shown: hour system 0 \"%1\", date mode 1 \"yyyy-MM-dd\", name at 187,150 "
                                         "on a preview of 375x301")
                              .arg(LanguageTable::text(1809));
    WAIT_VERIFY(output().contains(shown), 30000);
    WAIT_VERIFY(colourCount(screen(), preview.translated(m_origin)) > 20, 30000);
    screen(QStringLiteral("onvifparamclient-a-live"));

    onvifRequests(camera, true);
    QVERIFY(clickIn(saveButton));
    WAIT_VERIFY(output().contains(QLatin1String("notice 1281")), 30000);
    QJsonObject setOsd;
    for (const QJsonValue &request : onvifRequests(camera)) {
        if (request.toObject().value("operation").toString() == QLatin1String("SetOSD")
            && request.toObject().value("body").toString().contains(QLatin1String("osd1_name")))
            setOsd = request.toObject();
    }
    QVERIFY(!setOsd.isEmpty());
    // The preview's conversion truncates both ways: the unmoved name is
    // saved at (351, 287), which the camera receives as x = 351 / 704 x 2 - 1
    // and y = 1 - 287 / 576 x 2.
    const QString sent = setOsd.value("body").toString();
    QVERIFY2(sent.contains(QLatin1String("Car Park")), qPrintable(sent));
    const QRegularExpressionMatch pos =
        QRegularExpression(QStringLiteral("Pos x=\"([-+0-9.eE]+)\" y=\"([-+0-9.eE]+)\"")).match(sent);
    QVERIFY2(pos.hasMatch(), qPrintable(sent));
    const double x = pos.captured(1).toDouble();
    const double y = pos.captured(2).toDouble();
    QVERIFY2(qAbs(x - (351.0 / 704 * 2 - 1)) < 1e-6 && qAbs(y - (1 - 287.0 / 576 * 2)) < 1e-6,
             qPrintable(QStringLiteral("%1,%2").arg(x, 0, 'g', 9).arg(y, 0, 'g', 9)));
    QCOMPARE(operations(camera, QStringLiteral("SetOSD")), 2);
    // Nothing else was touched: the date keeps the camera's formats.
    for (const QJsonValue &request : onvifRequests(camera)) {
        const QString body = request.toObject().value("body").toString();
        if (body.contains(QLatin1String("osd1_time"))) {
            QVERIFY2(body.contains(QLatin1String("<tt:DateFormat>yyyy-MM-dd</tt:DateFormat>"))
                         && body.contains(QLatin1String("<tt:TimeFormat>HH:mm:ss</tt:TimeFormat>")),
                     qPrintable(body));
        }
    }
}

void tst_OnvifParamClient::cameraWithoutOsdRefusesSave()
{
    QVERIFY(!openRemote(gateRow, QStringLiteral("Gate Camera")).isEmpty());
    WAIT_VERIFY(output().contains(QLatin1String("read \"LiveParam\"")), 30000);
    WAIT_VERIFY(output().contains(QLatin1String("capabilities 0 true true false")), 30000);
    onvifRequests(gate, true);
    QVERIFY(clickIn(saveButton));
    WAIT_VERIFY(output().contains(QLatin1String("notice 1825")), 30000);
    QCOMPARE(operations(gate, QStringLiteral("SetOSD")), 0);
}

void tst_OnvifParamClient::networkPageGreysAddressFieldsOfDhcp()
{
    const QString dhcp = R"(<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken>
<tds:NetworkInterface><tt:Enabled>true</tt:Enabled><tt:IPv4><tt:Enabled>true</tt:Enabled><tt:DHCP>true</tt:DHCP></tt:IPv4></tds:NetworkInterface>
</tds:SetNetworkInterfaces>)";
    QCOMPARE(soap(camera, QStringLiteral("device_service"), dhcp), 200);
    QVERIFY(!openRemote(cameraRow, QStringLiteral("Car Park Camera")).isEmpty());
    WAIT_VERIFY(output().contains(QLatin1String("read \"LiveParam\" 0")), 30000);
    m_output.clear();
    QVERIFY(clickIn(networkButton));
    WAIT_VERIFY(output().contains(QLatin1String("read \"NetworkParam\" 0")), 30000);
    WAIT_VERIFY(output().contains(QLatin1String("close video")), 30000);
    const QString afterRead = output().mid(output().indexOf(QLatin1String("read \"NetworkParam\" 0")));
    QVERIFY2(afterRead.contains(QLatin1String("address type 0 fields editable false"))
                 && !afterRead.contains(QLatin1String("fields editable true")),
             qPrintable(afterRead));
    screen(QStringLiteral("onvifparamclient-b-network-dhcp"));
    const QString fixedAddress = R"(<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken>
<tds:NetworkInterface><tt:IPv4><tt:DHCP>false</tt:DHCP></tt:IPv4></tds:NetworkInterface>
</tds:SetNetworkInterfaces>)";
    QCOMPARE(soap(camera, QStringLiteral("device_service"), fixedAddress), 200);
}

void tst_OnvifParamClient::informationRefreshReadsAgain()
{
    QVERIFY(!openRemote(cameraRow, QStringLiteral("Car Park Camera")).isEmpty());
    WAIT_VERIFY(output().contains(QLatin1String("read \"LiveParam\" 0")), 30000);
    QVERIFY(clickIn(systemButton));
    WAIT_VERIFY(output().contains(QLatin1String("page m_pWidgetMaintain")), 30000);
    QVERIFY(clickIn(informationTab));
    WAIT_COMPARE(count(QStringLiteral("read \"BaseParam\" 0")), 1, 30000);
    screen(QStringLiteral("onvifparamclient-c-information"));
    QVERIFY(clickIn(refreshButton));
    WAIT_COMPARE(count(QStringLiteral("read \"BaseParam\" 0")), 2, 30000);
    WAIT_VERIFY(output().contains(QLatin1String("notice 212")), 30000);
}

void tst_OnvifParamClient::restoreConfirmedWithThePassword()
{
    QVERIFY(!openRemote(cameraRow, QStringLiteral("Car Park Camera")).isEmpty());
    WAIT_VERIFY(output().contains(QLatin1String("read \"LiveParam\" 0")), 30000);
    QVERIFY(clickIn(systemButton));
    WAIT_VERIFY(output().contains(QLatin1String("page m_pWidgetMaintain")), 30000);
    onvifRequests(camera, true);
    // A wrong password keeps the confirmation open and sends nothing.
    const QString wrong = typeConfirmation(restoreButton, QStringLiteral("not-the-password"));
    QVERIFY(!wrong.isEmpty());
    QVERIFY(m_driver.clientWindows().contains(wrong));
    QVERIFY(m_driver.key(QStringLiteral("Escape")) && m_driver.waitGone(wrong));
    QVERIFY(confirmWith(restoreButton, m_devicePassword));
    WAIT_VERIFY(output().contains(QLatin1String("notice 1800")), 30000);
    // Only the confirmed one reached the camera.
    QCOMPARE(operations(camera, QStringLiteral("SetSystemFactoryDefault")), 1);
    screen(QStringLiteral("onvifparamclient-d-restored"));

    // The camera refusing it: 1801.
    m_devsim.control({{"cmd", "onvif-fail"}, {"device", camera}, {"operation", "SetSystemFactoryDefault"},
                      {"fault", "ter:ActionNotSupported"}});
    QVERIFY(confirmWith(restoreButton, m_devicePassword));
    WAIT_VERIFY(output().contains(QLatin1String("notice 1801")), 30000);
    m_devsim.control({{"cmd", "onvif-fail"}, {"device", camera}, {"operation", "SetSystemFactoryDefault"},
                      {"none", true}});
}

void tst_OnvifParamClient::rebootCountsDownWithNavigationLocked()
{
    QVERIFY(!openRemote(cameraRow, QStringLiteral("Car Park Camera")).isEmpty());
    WAIT_VERIFY(output().contains(QLatin1String("read \"LiveParam\" 0")), 30000);
    QVERIFY(clickIn(systemButton));
    WAIT_VERIFY(output().contains(QLatin1String("page m_pWidgetMaintain")), 30000);
    const QString countdown = QStringLiteral("m_pWidgetMaintain/m_pLabCountdown");
    QVERIFY(!m_probe.watch(countdown).isEmpty());
    onvifRequests(camera, true);
    QVERIFY(confirmWith(rebootButton, m_devicePassword));
    WAIT_VERIFY(output().contains(QLatin1String("navigation locked true")), 30000);
    // The seconds left, in large digits beside the restart text.
    WAIT_VERIFY(darkPixels(screen(), countdownDigits.translated(m_origin)) > 100, 30000);
    screen(QStringLiteral("onvifparamclient-e-reboot-countdown"));
    WAIT_COMPARE(operations(camera, QStringLiteral("SystemReboot")), 1, 30000);
    // 31 ticks of the shortened countdown, then everything unlocks.
    WAIT_VERIFY(output().contains(QLatin1String("navigation locked false")), 30000);
    // The label counted from 30 down to 1, never back up.
    QStringList shown;
    QList<int> seconds;
    for (const QJsonValue &seen : m_probe.seen(countdown)) {
        if (!seen.toString().isEmpty()) {
            shown << seen.toString();
            seconds << seen.toString().toInt();
        }
    }
    const bool falling = std::is_sorted(seconds.crbegin(), seconds.crend())
        && std::adjacent_find(seconds.cbegin(), seconds.cend()) == seconds.cend();
    QVERIFY2(!seconds.isEmpty() && shown.first() == QLatin1String("30") && shown.last() == QLatin1String("1") && falling,
             qPrintable(shown.join(' ')));
    // The camera is back: the client logs in to it again.
    WAIT_VERIFY(operations(camera, QStringLiteral("GetSystemDateAndTime")) >= 1, 60000);
}

void tst_OnvifParamClient::upgradePostsTheFileWithDigest()
{
    QFile firmware(m_dir.filePath(QStringLiteral("firmware.bin")));
    QVERIFY(firmware.open(QIODevice::WriteOnly));
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(char(i * 7));
    QCOMPARE(firmware.write(bytes), qint64(bytes.size()));
    firmware.close();

    QVERIFY(!openRemote(cameraRow, QStringLiteral("Car Park Camera")).isEmpty());
    WAIT_VERIFY(output().contains(QLatin1String("read \"LiveParam\" 0")), 30000);
    QVERIFY(clickIn(systemButton));
    WAIT_VERIFY(output().contains(QLatin1String("page m_pWidgetMaintain")), 30000);
    QVERIFY(clickIn(firmwarePath));
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")) && m_driver.type(firmware.fileName()));
    onvifRequests(camera, true);
    QVERIFY(confirmWith(upgradeButton, m_devicePassword));
    WAIT_VERIFY(output().contains(QLatin1String("read \"Upgrade\" 0")), 30000);
    // The first post meets the digest challenge, the second carries the
    // credentials and the whole file.
    QJsonObject upload;
    const auto authenticatedUpload = [&] {
        for (const QJsonValue &request : onvifRequests(camera)) {
            const QJsonObject entry = request.toObject();
            if (entry.value("operation").toString() == QLatin1String("upload") && entry.value("authenticated").toBool())
                upload = entry;
        }
        return !upload.isEmpty();
    };
    WAIT_VERIFY(authenticatedUpload(), 30000);
    QCOMPARE(upload.value("bytes").toInt(), bytes.size());
    QCOMPARE(upload.value("sha256").toString(),
             QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    QCOMPARE(upload.value("user").toString(), QStringLiteral("admin"));
    // 1817 is followed by the restart countdown.
    WAIT_VERIFY(output().contains(QLatin1String("navigation locked true")), 30000);
    screen(QStringLiteral("onvifparamclient-f-upgraded"));
    WAIT_VERIFY(output().contains(QLatin1String("navigation locked false")), 30000);

    // The camera refusing the upload's credentials: 1818, nothing locked.
    m_output.clear();
    m_devsim.control({{"cmd", "onvif-fail"}, {"device", camera}, {"operation", "upload"}, {"http_status", 401}});
    QVERIFY(confirmWith(upgradeButton, m_devicePassword));
    WAIT_VERIFY(output().contains(QLatin1String("status: 401")), 30000);
    screen(QStringLiteral("onvifparamclient-g-upgrade-refused"));
    QVERIFY(!output().contains(QLatin1String("navigation locked true")));
    m_devsim.control({{"cmd", "onvif-fail"}, {"device", camera}, {"operation", "upload"}, {"none", true}});
}

void tst_OnvifParamClient::multiChannelDeviceOpensOnNetworkPage()
{
    QVERIFY(!openRemote(recorderRow, QStringLiteral("Hall Recorder")).isEmpty());
    WAIT_VERIFY(output().contains(QLatin1String("read \"NetworkParam\" 0")), 30000);
    QVERIFY(output().contains(QLatin1String("device bound, channels 4")));
    QVERIFY(!output().contains(QLatin1String("read \"LiveParam\"")));
    screen(QStringLiteral("onvifparamclient-h-multichannel"));
    // Save stays disabled and the live button hidden: clicks there do
    // nothing. Refresh, clicked after them, shows they were handled.
    onvifRequests(recorder, true);
    QVERIFY(clickIn(saveButton));
    QVERIFY(clickIn(liveButton));
    QVERIFY(clickIn(refreshButton));
    WAIT_VERIFY(output().contains(QLatin1String("notice 212")), 30000);
    QCOMPARE(operations(recorder, QStringLiteral("SetOSD")), 0);
    QCOMPARE(output().count(QLatin1String("notice")), 1);
    QVERIFY(!output().contains(QLatin1String("page m_pWidLive")));
}

QTEST_GUILESS_MAIN(tst_OnvifParamClient)
#include "tst_onvifparamclient.moc"
