// An ONVIF camera as the device layer drives it: a device object of vendor
// type 3 logs in through the ONVIF adapter and library to devsim's ONVIF
// camera, which is written apart from the library's SOAP declarations. PTZ
// requests through the device object land in the camera's PTZ log as the
// ONVIF moves they stand for; parameter pages are read and written the way
// the parameter dialog asks them; motion on the camera reaches the device
// object as a motion alarm; the camera's clock, its login kind and its user
// levels are honoured; a restart takes the camera offline and back.

#include "comm/devdispatch.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include "eventcatcher.h"

#include <zuziredi.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>


namespace {

const char kPassword[] = "Onvif-Cam-24";
const int kWaitMs = TestTimeScale::ms(60000);

QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

QByteArray compact(const QJsonObject &json)
{
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

// The status texts a device object's receiver got, in order.
QStringList statusTexts(const EventCatcher &catcher)
{
    QStringList texts;
    for (const EventCatcher::Caught &e : catcher.events) {
        if (e.type == DevOpCode::LoginStatus)
            texts << object(e.data).value("status").toString();
    }
    return texts;
}

// One device object of vendor type 3 with its receiver, made and destroyed
// through the device registry as the client does.
struct Camera
{
    ktDev *device = nullptr;
    EventCatcher receiver;

    int login(int port, const QString &user, const QString &password)
    {
        destroyDevice(&device);
        device = createDevice(3);
        const QByteArray json = compact(
            QJsonObject{{"ip or id", "127.0.0.1"}, {"media port", port}, {"user", user}, {"password", password}});
        DevLoginRequest request{&receiver, &receiver, json.constData()};
        return device->login(&request);
    }
    ~Camera()
    {
        if (device)
            device->logout();
        destroyDevice(&device);
    }
    QJsonObject query(const QJsonObject &request, int *result)
    {
        QByteArray out(8192, '\0');
        *result = devQueryParam(3, device->connection(), compact(request).constData(), out.data(), out.size());
        return *result == 0 ? object(QByteArray(out.constData())) : QJsonObject();
    }
    int set(const QJsonObject &request)
    {
        return devSetParam(3, device->connection(), compact(request).constData(), nullptr);
    }
};

} // namespace

class tst_OnvifDeviceDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void login_data();
    void login();
    void ptzMovesAndPresets();
    void parameterPages();
    void networkPageIsWrittenOnlyByAnAdministrator();
    void onScreenTextIsWritten();
    void capabilities_data();
    void capabilities();
    void motionBecomesAMotionAlarm();
    void deviceSnapshotIsAPictureOfTheChannel();
    void restartTakesTheCameraOfflineAndBack();
    void failingCameraGivesFailures_data();
    void failingCameraGivesFailures();

private:
    QJsonArray ptzLog(bool clear = false)
    {
        return m_devsim.control(QJsonObject{{"cmd", "ptz_log"}, {"device", "cam"}, {"clear", clear}})
            .value("commands")
            .toArray();
    }
    void loginAdmin(Camera &camera, const QString &device = QStringLiteral("cam"))
    {
        QCOMPARE(camera.login(m_devsim.httpPort(device), "admin", kPassword), 0);
        QTRY_VERIFY_WITH_TIMEOUT(camera.receiver.loggedIn(), kWaitMs);
    }

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    QJsonObject m_config;
};

void tst_OnvifDeviceDevsim::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile ini(m_dir.filePath("ZUZiredi.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("connect_timeout_ms=%1\nio_timeout_ms=%2\nreconnect_ms=200\nevent_pull_s=1\n")
                  .arg(TestTimeScale::ms(3000))
                  .arg(TestTimeScale::ms(3000))
                  .toUtf8());
    ini.close();
    qputenv("ZELVO_ZUZIREDI_INI", QFile::encodeName(ini.fileName()));
    QCOMPARE(KTOnvifInit(), 0);

    const QJsonArray users{QJsonObject{{"name", "admin"}, {"password", kPassword}, {"level", "admin"}},
                           QJsonObject{{"name", "viewer"}, {"password", kPassword}, {"level", "user"}}};
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 200000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 90}, {"bitrate", 100000}}}};
    const QJsonObject cam{{"id", "cam"},
                          {"name", "Yard Camera"},
                          {"vendor", "onvif"},
                          {"class", "ipc"},
                          {"channels", 2},
                          {"model", "OC-200"},
                          {"firmware", "V2.1.0 build 240501"},
                          {"serial", "SN-0042"},
                          {"mac", "00:1C:27:00:00:42"},
                          {"media", media},
                          {"onvif", QJsonObject{{"manufacturer", "Acme"}, {"hardware_id", "HW-7"},
                                                {"rtsp_port", 8554}, {"reboot_ms", 1000}}},
                          {"users", users}};
    // Logs in with HTTP digest only, offers neither OSDs nor firmware upgrades.
    const QJsonObject dcam{{"id", "dcam"},
                           {"vendor", "onvif"},
                           {"class", "ipc"},
                           {"model", "OC-100"},
                           {"media", media},
                           {"onvif", QJsonObject{{"auth", "digest"}, {"osd", false}, {"firmware_upgrade", false}}},
                           {"users", users}};
    // Its clock runs an hour ahead.
    const QJsonObject ccam{{"id", "ccam"}, {"vendor", "onvif"}, {"class", "ipc"}, {"media", media},
                           {"users", users}};
    m_config = QJsonObject{{"devices", QJsonArray{cam, dcam, ccam}}};
    QVERIFY2(m_devsim.start(m_config), qPrintable(m_devsim.errorText()));
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "clock"}, {"device", "ccam"}, {"offset_s", 3600}})
                .contains("offset_s"));
}

void tst_OnvifDeviceDevsim::cleanupTestCase()
{
    m_devsim.stop();
    KTOnvifRelease();
}

void tst_OnvifDeviceDevsim::login_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("channels");
    QTest::newRow("UsernameToken") << "cam" << kPassword << "success" << 2;
    QTest::newRow("HTTP digest only") << "dcam" << kPassword << "success" << 1;
    QTest::newRow("clock an hour ahead") << "ccam" << kPassword << "success" << 1;
    QTest::newRow("wrong password") << "cam" << "not-the-password" << "user or password error" << 0;
}

// A login ends in "success" with one online channel per video source and the
// device information the camera tells, or in the refusal's text.
void tst_OnvifDeviceDevsim::login()
{
    QFETCH(QString, device);
    QFETCH(QString, password);
    QFETCH(QString, status);
    QFETCH(int, channels);
    Camera camera;
    QCOMPARE(camera.login(m_devsim.httpPort(device), "admin", password), 0);
    QTRY_VERIFY_WITH_TIMEOUT(statusTexts(camera.receiver).contains(status), kWaitMs);
    QVERIFY(!statusTexts(camera.receiver).contains(status == "success" ? "user or password error" : "success"));
    if (!channels)
        return;
    QJsonArray online;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const EventCatcher::Caught &e : camera.receiver.events) {
                if (e.type == DevOpCode::VendorDeviceMessage && e.text == "KTSDKChannelStatus")
                    online = QJsonDocument::fromJson(e.data).array();
            }
            return !online.isEmpty();
        }(),
        kWaitMs);
    QCOMPARE(online.size(), channels);
    QJsonObject info;
    QVERIFY(camera.device->getDeviceInfo(&info));
    QCOMPARE(info.value("ChannelNum").toInt(), channels);
    if (device == "cam") {
        QCOMPARE(info.value("DevVer").toString(), QStringLiteral("V2.1.0 build 240501"));
        QCOMPARE(info.value("DeviceType").toString(), QStringLiteral("Acme"));
        QCOMPARE(info.value("SerialNumber").toString(), QStringLiteral("SN-0042"));
    }
}

// "up" and "zoom in" start and stop as continuous moves and stops; a preset
// call goes to the first preset; an operation ONVIF has no move for fails.
void tst_OnvifDeviceDevsim::ptzMovesAndPresets()
{
    Camera camera;
    loginAdmin(camera);
    ptzLog(true);
    const auto normal = [&](const char *operation, const char *flag) {
        return camera.device->ptzControl(compact(QJsonObject{{"ptz type", "normal"}, {"operation", operation},
                                                             {"flag", flag}, {"channel", 0}, {"speed", 5}})
                                             .constData());
    };
    QCOMPARE(normal("up", "start"), 0);
    QCOMPARE(normal("up", "stop"), 0);
    QCOMPARE(normal("zoom in", "start"), 0);
    QCOMPARE(camera.device->ptzControl(compact(QJsonObject{{"ptz type", "preset"}, {"operation", "call"},
                                                           {"index", 0}, {"channel", 0}})
                                           .constData()),
             0);
    QCOMPARE(normal("auto scan", "start"), -1);

    // The moves and preset calls, without the reads that look the presets up.
    QJsonArray log;
    for (const QJsonValue &entry : ptzLog()) {
        if (!entry.toObject().value("operation").toString().startsWith("Get"))
            log.append(entry);
    }
    QVERIFY2(log.size() == 4, QJsonDocument(log).toJson(QJsonDocument::Compact).constData());
    const QJsonObject up = log.at(0).toObject();
    QCOMPARE(up.value("operation").toString(), QStringLiteral("ContinuousMove"));
    QVERIFY2(up.value("tilt").toDouble() > 0 && up.value("pan").toDouble() == 0, qPrintable(compact(up)));
    QCOMPARE(up.value("channel").toInt(), 1);
    QCOMPARE(log.at(1).toObject().value("operation").toString(), QStringLiteral("Stop"));
    const QJsonObject zoom = log.at(2).toObject();
    QCOMPARE(zoom.value("operation").toString(), QStringLiteral("ContinuousMove"));
    QVERIFY2(zoom.value("zoom").toDouble() > 0, qPrintable(compact(zoom)));
    const QJsonObject call = log.at(3).toObject();
    QCOMPARE(call.value("operation").toString(), QStringLiteral("GotoPreset"));
    QCOMPARE(call.value("preset").toString(), QStringLiteral("1"));
}

// The pages the parameter dialog reads: BaseParam and LiveParam on the
// callback path, NetworkParam and GeneralParam directly.
void tst_OnvifDeviceDevsim::parameterPages()
{
    Camera camera;
    loginAdmin(camera);
    int result = 0;
    const QJsonObject base = camera.query({{"type", "BaseParam"}, {"flag", 0}}, &result).value("data").toObject();
    QCOMPARE(result, 0);
    QCOMPARE(base.value("DeviceName").toString(), QStringLiteral("OC-200"));
    QCOMPARE(base.value("SoftwareVer").toString(), QStringLiteral("V2.1.0 build 240501"));
    QCOMPARE(base.value("SerialNumberEX").toString(), QStringLiteral("SN-0042"));
    QCOMPARE(base.value("MacAddr").toString().toUpper(), QStringLiteral("00:1C:27:00:00:42"));

    const QJsonObject live = camera.query({{"type", "LiveParam"}, {"flag", 0}}, &result).value("data").toObject();
    QCOMPARE(result, 0);
    QVERIFY2(!live.value("ChnName").toString().isEmpty(), qPrintable(compact(live)));

    const QJsonObject network =
        camera.query({{"type", "NetworkParam"}, {"flag", 1}}, &result).value("data").toObject();
    QCOMPARE(result, 0);
    QCOMPARE(network.value("Port").toInt(), m_devsim.rtspPort("cam"));
    QCOMPARE(network.value("WebPort").toInt(), m_devsim.httpPort("cam"));
    QVERIFY2(network.value("IPAddr").toString().count('.') == 3, qPrintable(compact(network)));

    const QJsonObject general =
        camera.query({{"type", "GeneralParam"}, {"flag", 1}}, &result).value("data").toObject();
    QCOMPARE(result, 0);
    QVERIFY2(general.value("Year").toInt() >= 2024, qPrintable(compact(general)));
}

// A network page written by the administrator is what the camera then
// reports; the same write by an account of the "user" level is refused and
// changes nothing.
void tst_OnvifDeviceDevsim::networkPageIsWrittenOnlyByAnAdministrator()
{
    Camera admin;
    loginAdmin(admin);
    int result = 0;
    QJsonObject page = admin.query({{"type", "NetworkParam"}, {"flag", 1}}, &result).value("data").toObject();
    QCOMPARE(result, 0);
    const QJsonObject before = page;

    Camera viewer;
    QCOMPARE(viewer.login(m_devsim.httpPort("cam"), "viewer", kPassword), 0);
    QTRY_VERIFY_WITH_TIMEOUT(viewer.receiver.loggedIn(), kWaitMs);
    QJsonObject refused = page;
    refused.insert("type", "NetworkParam");
    refused.insert("IPAddr", "10.20.30.99");
    QCOMPARE(viewer.set(refused), -1);
    QCOMPARE(admin.query({{"type", "NetworkParam"}, {"flag", 1}}, &result).value("data").toObject(), before);

    QJsonObject written = page;
    written.insert("type", "NetworkParam");
    written.insert("IPAddr", "10.20.30.40");
    written.insert("NetMask", "255.255.0.0");
    written.insert("GateWay", "10.20.0.1");
    written.insert("dns1", "10.20.0.53");
    written.insert("NetworkMode", 2);
    QCOMPARE(admin.set(written), 0);
    const QJsonObject after = admin.query({{"type", "NetworkParam"}, {"flag", 1}}, &result).value("data").toObject();
    QCOMPARE(result, 0);
    QCOMPARE(after.value("IPAddr").toString(), QStringLiteral("10.20.30.40"));
    QCOMPARE(after.value("NetMask").toString(), QStringLiteral("255.255.0.0"));
    QCOMPARE(after.value("GateWay").toString(), QStringLiteral("10.20.0.1"));
    QCOMPARE(after.value("dns1").toString(), QStringLiteral("10.20.0.53"));
}

// The channel name written as LiveParam is the camera's on-screen text.
void tst_OnvifDeviceDevsim::onScreenTextIsWritten()
{
    Camera camera;
    loginAdmin(camera);
    int result = 0;
    QJsonObject live = camera.query({{"type", "LiveParam"}, {"flag", 0}}, &result).value("data").toObject();
    QCOMPARE(result, 0);
    live.insert("type", "LiveParam");
    live.insert("ChnName", "Gate West");
    live.insert("ShowChnNameFlag", 1);
    QCOMPARE(camera.set(live), 0);
    const QJsonObject after = camera.query({{"type", "LiveParam"}, {"flag", 0}}, &result).value("data").toObject();
    QCOMPARE(result, 0);
    QCOMPARE(after.value("ChnName").toString(), QStringLiteral("Gate West"));
}

void tst_OnvifDeviceDevsim::capabilities_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("offered");
    QTest::newRow("both offered") << "cam" << true;
    QTest::newRow("neither offered") << "dcam" << false;
}

void tst_OnvifDeviceDevsim::capabilities()
{
    QFETCH(QString, device);
    QFETCH(bool, offered);
    Camera camera;
    loginAdmin(camera, device);
    QByteArray out(256, '\0');
    QCOMPARE(camera.device->onvifRequest(out.data(), out.size()), 0);
    const QJsonObject answer = object(QByteArray(out.constData()));
    QCOMPARE(answer.value("FirmwareUpgrade").toBool(!offered), offered);
    QCOMPARE(answer.value("SupportOSD").toBool(!offered), offered);
}

// Motion on the camera's first channel reaches the device object as a
// motion alarm of channel 0.
void tst_OnvifDeviceDevsim::motionBecomesAMotionAlarm()
{
    Camera camera;
    loginAdmin(camera);
    const auto alarm = [&]() -> QJsonArray {
        for (const EventCatcher::Caught &e : camera.receiver.events) {
            if (e.type == DevOpCode::VendorDeviceMessage && e.text == "MsgMotionAlarm")
                return QJsonDocument::fromJson(e.data).array();
        }
        return QJsonArray();
    };
    // The subscription is made after the login's report: motion is raised
    // until it arrives.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            m_devsim.control(QJsonObject{{"cmd", "channel"}, {"device", "cam"}, {"channel", 0}, {"motion", true}});
            QTest::qWait(50);
            if (!alarm().isEmpty())
                return true;
            m_devsim.control(QJsonObject{{"cmd", "channel"}, {"device", "cam"}, {"channel", 0}, {"motion", false}});
            return false;
        }(),
        kWaitMs);
    const QJsonObject first = alarm().at(0).toObject();
    QCOMPARE(first.value("Channel").toInt(-1), 0);
    QCOMPARE(first.value("Status").toInt(), 1);
    QVERIFY(QDateTime::fromString(first.value("AlarmTime").toString(), "MM-dd-yyyy hh:mm:ss").isValid());
    m_devsim.control(QJsonObject{{"cmd", "channel"}, {"device", "cam"}, {"channel", 0}, {"motion", false}});
}

// A device snapshot is a JPEG of the channel asked for.
void tst_OnvifDeviceDevsim::deviceSnapshotIsAPictureOfTheChannel()
{
    Camera camera;
    loginAdmin(camera);
    const QString path = m_dir.filePath("device-snapshot.jpg");
    QCOMPARE(camera.device->captureFromDevice(
                 compact(QJsonObject{{"channel", 1}, {"picture name", path}}).constData()),
             0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), kWaitMs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(3), QByteArray("\xFF\xD8\xFF", 3));
    BlockStripCode code;
    QVERIFY(BlockStripReader::read(QImage(path), &code));
    QCOMPARE(code.channel, 2);
}

// Reboot and restore reach the camera; the reboot takes it offline, and the
// connection logs in again once it is back.
void tst_OnvifDeviceDevsim::restartTakesTheCameraOfflineAndBack()
{
    Camera camera;
    loginAdmin(camera);
    m_devsim.control(QJsonObject{{"cmd", "onvif_requests"}, {"device", "cam"}, {"clear", true}});
    QCOMPARE(camera.set({{"type", "Restore"}}), 0);
    QCOMPARE(camera.set({{"type", "Reboot"}}), 0);
    QStringList operations;
    for (const QJsonValue &request :
         m_devsim.control(QJsonObject{{"cmd", "onvif_requests"}, {"device", "cam"}}).value("requests").toArray())
        operations << request.toObject().value("operation").toString();
    QVERIFY2(operations.contains("SetSystemFactoryDefault") && operations.contains("SystemReboot"),
             qPrintable(operations.join(',')));
    QTRY_VERIFY_WITH_TIMEOUT(statusTexts(camera.receiver).contains("close"), kWaitMs);
    const int closedAt = statusTexts(camera.receiver).lastIndexOf("close");
    QTRY_VERIFY_WITH_TIMEOUT(statusTexts(camera.receiver).mid(closedAt).contains("success"), kWaitMs);
}

void tst_OnvifDeviceDevsim::failingCameraGivesFailures_data()
{
    QTest::addColumn<QJsonObject>("failure");
    QTest::newRow("SOAP fault") << QJsonObject{{"fault", "ter:Action"}};
    QTest::newRow("not SOAP") << QJsonObject{{"http_status", 200}};
    QTest::newRow("server error") << QJsonObject{{"http_status", 500}};
    QTest::newRow("silent") << QJsonObject{{"delay_ms", 600000}};
}

// A camera that answers the base page's request with a fault, something
// that is not SOAP or not at all: the query fails, the connection stays.
void tst_OnvifDeviceDevsim::failingCameraGivesFailures()
{
    QFETCH(QJsonObject, failure);
    Camera camera;
    loginAdmin(camera);
    QJsonObject fail{{"cmd", "onvif-fail"}, {"device", "cam"}, {"operation", "GetDeviceInformation"}};
    for (auto it = failure.begin(); it != failure.end(); ++it)
        fail.insert(it.key(), it.value());
    QVERIFY(m_devsim.control(fail).value("ok").toBool(true));
    int result = 0;
    camera.query({{"type", "BaseParam"}, {"flag", 0}}, &result);
    QCOMPARE(result, -1);
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "onvif-fail"}, {"device", "cam"},
                                         {"operation", "GetDeviceInformation"}, {"none", true}})
                .value("ok")
                .toBool(true));
    camera.query({{"type", "BaseParam"}, {"flag", 0}}, &result);
    QCOMPARE(result, 0);
}

QTEST_GUILESS_MAIN(tst_OnvifDeviceDevsim)
#include "tst_onvifdevice_devsim.moc"
