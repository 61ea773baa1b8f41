#include "onvifconnection.h"
#include "onvifsoapclient.h"
#include "scriptedonvifcamera.h"
#include "support/testtimescale.h"

#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include <atomic>

using namespace onviftest;

// Which profile a preview's channel and stream type ask the stream address
// of, the request as ONVIF words it, and the address as the RTSP side gets it.

namespace {

// The user pointer must be the std::atomic<bool> given as userData. The flag is only ever set, so
// a later status cannot undo a login before the polling test sees it.
void onStatus(int32_t code, void *user)
{
    if (code == KTONVIF_STATUS_LOGGED_IN)
        *static_cast<std::atomic<bool> *>(user) = true;
}

} // namespace

class tst_ZuziRediStreams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs the slot with the _data suffix first, then calls the slot of the same name once
    // per row.
    void rebaseStreamAddress_data();
    void rebaseStreamAddress();
    void streamAddress_data();
    void streamAddress();

private:
    // A member rather than a local, because the directory is deleted with its object and the ini
    // file has to outlast initTestCase().
    QTemporaryDir m_dir;
};

void tst_ZuziRediStreams::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile ini(m_dir.filePath("ZUZiredi.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QString("connect_timeout_ms=%1\nio_timeout_ms=%2\nreconnect_ms=100\nevent_pull_s=1\n")
                      .arg(TestTimeScale::ms(5000)).arg(TestTimeScale::ms(10000)).toUtf8());
    ini.close();
    qputenv("ZELVO_ZUZIREDI_INI", m_dir.filePath("ZUZiredi.ini").toLocal8Bit());
}

void tst_ZuziRediStreams::rebaseStreamAddress_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("expected");
    QTest::newRow("foreign host, own port kept") << "rtsp://192.168.1.64:554/Streaming/101?transport=tcp"
                                                 << "http://10.1.1.1:8000/onvif/device_service"
                                                 << "rtsp://10.1.1.1:554/Streaming/101?transport=tcp";
    // The login's port 8000 must not leak into the result: only the host is taken from the login
    // address.
    QTest::newRow("no port stays without") << "rtsp://192.168.1.64/live" << "http://10.1.1.1:8000/x"
                                           << "rtsp://10.1.1.1/live";
    QTest::newRow("same host unchanged") << "rtsp://10.1.1.1:8554/live" << "http://10.1.1.1:8000/x"
                                         << "rtsp://10.1.1.1:8554/live";
    QTest::newRow("user information dropped") << "rtsp://u:pw@192.168.1.64:554/live" << "http://10.1.1.1/x"
                                              << "rtsp://10.1.1.1:554/live";
    QTest::newRow("ipv6 login") << "rtsp://192.168.1.64:554/live" << "http://[::1]:8000/x" << "rtsp://[::1]:554/live";
    // Text without a host to replace comes back as it was.
    QTest::newRow("not a url") << "live" << "http://10.1.1.1/x" << "live";
}

void tst_ZuziRediStreams::rebaseStreamAddress()
{
    QFETCH(QString, uri);
    QFETCH(QString, login);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(zuziredi::rebaseStreamAddress(uri.toStdString(), login.toStdString())), expected);
}

void tst_ZuziRediStreams::streamAddress_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("stream");
    QTest::addColumn<QString>("profile"); // empty: nothing asked
    QTest::newRow("first source, main") << 0 << 0 << "Main_1";
    QTest::newRow("first source, sub") << 0 << 1 << "Sub_1";
    // Stream 2 falls back to the sub profile here, not to the main one.
    QTest::newRow("first source, mobile without a third profile") << 0 << 2 << "Sub_1";
    QTest::newRow("second source, main") << 1 << 0 << "Main_2";
    QTest::newRow("second source, sub") << 1 << 1 << "Sub_2";
    QTest::newRow("no third source") << 2 << 0 << "";
}

void tst_ZuziRediStreams::streamAddress()
{
    QFETCH(int, channel);
    QFETCH(int, stream);
    QFETCH(QString, profile);
    ScriptedOnvifCamera camera;
    camera.answers["GetStreamUri"] = [](const SoapCall &call) {
        const QString token = call.outline().filter("ProfileToken").value(0).section('=', 1);
        return soapAnswer("<trt:GetStreamUriResponse><trt:MediaUri><tt:Uri>rtsp://192.0.2.10:5554/streams/" + token.toUtf8()
                          + "</tt:Uri><tt:InvalidAfterConnect>false</tt:InvalidAfterConnect>"
                            "<tt:InvalidAfterReboot>false</tt:InvalidAfterReboot><tt:Timeout>PT0S</tt:Timeout>"
                            "</trt:MediaUri></trt:GetStreamUriResponse>");
    };
    const quint16 port = camera.start();
    std::atomic<bool> loggedIn{false};
    onvif_connect_info info{};
    info.address = "127.0.0.1";
    info.port = port;
    // These pointers borrow the camera's byte arrays, so camera must outlive their use; it is
    // declared before connection and destroyed after it.
    info.user = camera.user.constData();
    info.password = camera.password.constData();
    info.userData = &loggedIn;
    info.statusEnabled = 1;
    info.statusCallback = onStatus;
    auto connection = std::make_shared<zuziredi::OnvifConnection>(info);
    connection->start();
    QTRY_VERIFY_WITH_TIMEOUT(loggedIn.load(), TestTimeScale::ms(20000));

    // Runs on a pool thread while qWaitFor keeps this thread's event loop turning.
    auto future = QtConcurrent::run([&] { return connection->streamAddress(uint32_t(channel), stream); });
    QVERIFY(QTest::qWaitFor([&] { return future.isFinished(); }, TestTimeScale::ms(30000)));
    const QString address = QString::fromStdString(future.result());
    if (profile.isEmpty()) {
        QCOMPARE(address, QString());
        // An empty address alone could also mean a failed request; the zero count proves none was
        // sent.
        QCOMPARE(camera.count("GetStreamUri"), 0);
    } else {
        QCOMPARE(address, QString("rtsp://127.0.0.1:5554/streams/%1").arg(profile));
        QCOMPARE(camera.last("GetStreamUri").target, QByteArray("/onvif/media"));
        // Compares the whole list, so an extra, missing or reordered element fails too.
        QCOMPARE(camera.last("GetStreamUri").outline(),
                 (QStringList{"trt:GetStreamUri/trt:StreamSetup/tt:Stream=RTP-Unicast",
                              "trt:GetStreamUri/trt:StreamSetup/tt:Transport/tt:Protocol=RTSP",
                              "trt:GetStreamUri/trt:ProfileToken=" + profile}));
    }
    auto stopped = QtConcurrent::run([&] { connection->stop(); });
    QVERIFY(QTest::qWaitFor([&] { return stopped.isFinished(); }, TestTimeScale::ms(30000)));
}

// The Q_OBJECT class is defined in this source file, so its moc output is included below it.
QTEST_MAIN(tst_ZuziRediStreams)
#include "tst_zuziredi_streams.moc"
