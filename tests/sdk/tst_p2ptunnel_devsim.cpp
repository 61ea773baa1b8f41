// P2P tunnels through the wrapper and the network library to the device
// simulator: by address and by P2P id a local port opens through which a
// login and a live preview work; an unknown id closes; a stopped tunnel's port
// is closed and nothing reports after the stop.
#include "devsim/previewrecorder.h"
#include "devsim/statusrecorder.h"

#include "sdk/wrapper_api.h"

#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <ktnet/ktnet.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <mutex>

namespace {

const char kPassword[] = "Tunnel#2024";
const char kNvrId[] = "ZLV5216N0187XQ";
const int kWaitMs = TestTimeScale::ms(60000);

// The tunnel's reports, as the caller's callback got them on the library's
// thread.
class TunnelReports
{
public:
    static void onStatus(const char *json, void *user)
    {
        auto *reports = static_cast<TunnelReports *>(user);
        const std::lock_guard<std::mutex> lock(reports->m_mutex);
        reports->m_reports.append(QJsonDocument::fromJson(json).object());
    }

    QList<QJsonObject> all()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    QStringList statuses()
    {
        QStringList words;
        for (const QJsonObject &report : all())
            words << report.value("status").toString();
        return words;
    }
    int port()
    {
        for (const QJsonObject &report : all()) {
            if (report.value("status").toString() == "success")
                return report.value("port").toInt();
        }
        return 0;
    }

private:
    std::mutex m_mutex;
    QList<QJsonObject> m_reports;
};

bool portAccepts(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(kWaitMs);
}

} // namespace

class tst_P2pTunnelDevsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void tunnelCarriesALoginAndAPreview_data();
    void tunnelCarriesALoginAndAPreview();
    void unknownIdCloses();
    void unusableRequestsStartNothing();

private:
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
};

void tst_P2pTunnelDevsim::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    m_devsim.setExtraArguments({QStringLiteral("--media-cache"), m_dir.filePath("media")});
    const QJsonObject smallMedia{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 300000}}},
        {"sub", QJsonObject{{"codec", "jpeg"}, {"width", 160}, {"height", 90}}},
        {"loop_seconds", 2}};
    const QJsonObject config{
        {"discovery_port", 0},
        {"devices", QJsonArray{QJsonObject{{"id", "nvr"}, {"name", "Hall NVR"}, {"channels", 2},
                                           {"p2p_id", kNvrId}, {"mac", "00:1C:27:5A:10:87"},
                                           {"media", smallMedia}, {"http_port", -1},
                                           {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    const int discoveryPort = m_devsim.control(QJsonObject{{"cmd", "ports"}}).value("discovery").toInt();
    QVERIFY(discoveryPort > 0);
    QFile ini(m_dir.filePath("KTNet.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("search_port=%1\nsearch_time_ms=%2\n")
                  .arg(discoveryPort)
                  .arg(qMin(TestTimeScale::ms(3000), 60000))
                  .toUtf8());
    ini.close();
    qputenv("ZELVO_KTNET_INI", QFile::encodeName(ini.fileName()));
}

void tst_P2pTunnelDevsim::cleanupTestCase()
{
    QCOMPARE(KTNetRelease(), 0);
    m_devsim.stop();
}

void tst_P2pTunnelDevsim::tunnelCarriesALoginAndAPreview_data()
{
    QTest::addColumn<QString>("request");
    QTest::newRow("by address") << QStringLiteral(R"({"ip or id": "127.0.0.1", "media port": PORT, "p2p type": "ip"})");
    QTest::newRow("by P2P id") << QStringLiteral(R"({"ip or id": "ID", "p2p type": "id", "ddns id server addr": ""})");
    QTest::newRow("by P2P id, another kind") << QStringLiteral(R"({"ip or id": "ID", "p2p type": "tutk"})");
}

void tst_P2pTunnelDevsim::tunnelCarriesALoginAndAPreview()
{
    QFETCH(QString, request);
    const QByteArray json = request.replace("PORT", QString::number(m_devsim.devicePort("nvr")))
                                .replace("ID", QString::fromLatin1(kNvrId))
                                .toUtf8();
    TunnelReports reports;
    void *tunnel = wrapperStartP2pTunnel(json.constData(), &TunnelReports::onStatus, &reports);
    QVERIFY(tunnel);
    // Stopped however the test ends, before the reports go.
    std::unique_ptr<void, int32_t (*)(void *)> stopAtEnd(tunnel, wrapperStopInstance);
    QTRY_VERIFY_WITH_TIMEOUT(reports.port() > 0, kWaitMs);
    QCOMPARE(reports.statuses(), (QStringList{"connecting", "success"}));
    const int port = reports.port();
    QVERIFY(port != m_devsim.devicePort("nvr"));

    {
        StatusRecorder loginStatuses;
        KTNetHandle login = startLoginAndWait(port, "admin", kPassword, loginStatuses, kWaitMs);
        QVERIFY(login != 0);
        PreviewRecorder preview;
        const PreviewStreamRecord record = preview.request(0, 1, false);
        KTNetHandle stream = KTNetStartPreviewV1(login, &record);
        QVERIFY(stream != 0);
        QVERIFY(preview.waitForFrames(3, kWaitMs));
        QCOMPARE(KTNetStopPreview(login, &stream), 0);
        QCOMPARE(KTNetConnectionStop(&login), 0);
    }

    QCOMPARE(wrapperStopInstance(stopAtEnd.release()), 0);
    const int reported = reports.all().size();
    QVERIFY(!portAccepts(port));
    QCOMPARE(reports.all().size(), reported);
}

void tst_P2pTunnelDevsim::unknownIdCloses()
{
    TunnelReports reports;
    void *tunnel = wrapperStartP2pTunnel(R"({"ip or id": "ZLVNOSUCHDEVICE", "p2p type": "id"})",
                                         &TunnelReports::onStatus, &reports);
    QVERIFY(tunnel);
    std::unique_ptr<void, int32_t (*)(void *)> stopAtEnd(tunnel, wrapperStopInstance);
    QTRY_COMPARE_WITH_TIMEOUT(reports.statuses(), (QStringList{"connecting", "close"}), kWaitMs);
    QCOMPARE(reports.port(), 0);
}

void tst_P2pTunnelDevsim::unusableRequestsStartNothing()
{
    TunnelReports reports;
    QVERIFY(!wrapperStartP2pTunnel("{\"ip or id\": ", &TunnelReports::onStatus, &reports));
    // An address without a port cannot be forwarded anywhere.
    QVERIFY(!wrapperStartP2pTunnel(R"({"ip or id": "127.0.0.1", "p2p type": "ip"})", &TunnelReports::onStatus,
                                   &reports));
    QVERIFY(!wrapperStartP2pTunnel(R"({"media port": 27701})", &TunnelReports::onStatus, &reports));
    QCOMPARE(reports.all().size(), 0);
}

QTEST_MAIN(tst_P2pTunnelDevsim)
#include "tst_p2ptunnel_devsim.moc"
