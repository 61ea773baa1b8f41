// The ONVIF library's search with no probe target configured, inside a
// private network namespace whose loopback carries the multicast group: the
// probe goes to 239.255.255.250:3702 for this link only, devsim's camera
// answers it once, and the search ends with one null result.
#include "onvifsearchsupport.h"

#include "support/devsimprocess.h"
#include "support/netnsguard.h"
#include "support/testtimescale.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <QtTest>

class tst_OnvifSearchMulticast : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void multicastProbeFindsTheCamera();

private:
    DevsimProcess m_devsim;
    LibrarySettings m_settings;
};

void tst_OnvifSearchMulticast::initTestCase()
{
    const QString why = NetnsGuard::skipReason("lo");
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    // The library's own default, the multicast group: no settings file
    // names a target (the namespace keeps the probe in).
    qunsetenv("ZELVO_ZUZIREDI_INI");
    // The camera answers on WS-Discovery's own port, as it would on a LAN.
    const QJsonObject camera{{QStringLiteral("id"), QStringLiteral("yard")},
                             {QStringLiteral("name"), QStringLiteral("Yard Camera")},
                             {QStringLiteral("vendor"), QStringLiteral("onvif")},
                             {QStringLiteral("class"), QStringLiteral("ipc")},
                             {QStringLiteral("channels"), 1},
                             {QStringLiteral("model"), QStringLiteral("YC-10")},
                             {QStringLiteral("users"), QJsonArray{DevsimProcess::user(QStringLiteral("admin"),
                                                                                       QStringLiteral("Yard-2024!"))}}};
    QVERIFY2(m_devsim.start(QJsonObject{{QStringLiteral("devices"), QJsonArray{camera}}}),
             qPrintable(m_devsim.errorText()));
    // No probe target: the library probes the group.
    QVERIFY(m_settings.write("search_time_ms=" + QByteArray::number(TestTimeScale::ms(3000)) + "\n"));
}

void tst_OnvifSearchMulticast::multicastProbeFindsTheCamera()
{
    // Nothing here leads anywhere but back into this namespace.
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (interface.flags() & QNetworkInterface::IsUp)
            QVERIFY2(interface.flags() & QNetworkInterface::IsLoopBack, qPrintable(interface.name()));
    }
    // A listener of the test's own in the group sees the probe as it went out.
    const QHostAddress group(QStringLiteral("239.255.255.250"));
    QUdpSocket listener;
    QVERIFY(listener.bind(group, 3702, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    QVERIFY(listener.joinMulticastGroup(group, QNetworkInterface::interfaceFromName(QStringLiteral("lo"))));

    SearchRecorder recorder;
    const onvif_search_start start = recorder.start();
    uint64_t handle = KTOnvifSearchDevStart(&start);
    QVERIFY(handle != 0);
    QVERIFY(recorder.waitForEnd());
    QCOMPARE(recorder.ends(), 1);
    QCOMPARE(recorder.afterEnd(), 0);

    const QVector<onvif_search_result> results = recorder.results();
    QCOMPARE(results.size(), 1);
    QCOMPARE(QString::fromLatin1(results.first().ip), QStringLiteral("127.0.0.1"));
    QCOMPARE(int(results.first().mediaPort), m_devsim.httpPort(QStringLiteral("yard")));
    QCOMPARE(QString::fromUtf8(results.first().deviceName), QStringLiteral("Yard Camera"));
    QCOMPARE(QString::fromUtf8(results.first().deviceType), QStringLiteral("YC-10"));
    QVERIFY(onlySearchFieldsSet(results.first()));

    // One probe, to the group, with a time to live of one hop.
    QTRY_VERIFY_WITH_TIMEOUT(listener.hasPendingDatagrams(), TestTimeScale::ms(30000));
    const QNetworkDatagram probe = listener.receiveDatagram();
    QVERIFY(probe.data().contains("NetworkVideoTransmitter"));
    QCOMPARE(probe.destinationAddress(), group);
    QCOMPARE(probe.hopLimit(), 1);
    QVERIFY(!listener.hasPendingDatagrams());
    const QJsonObject state = m_devsim.control(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("discovery")},
                                                           {QStringLiteral("device"), QStringLiteral("yard")}});
    QCOMPARE(state.value(QLatin1String("port")).toInt(), 3702);
    QCOMPARE(state.value(QLatin1String("multicast_probes")).toInt(), 1);
    QCOMPARE(state.value(QLatin1String("unicast_probes")).toInt(), 0);
    QCOMPARE(state.value(QLatin1String("answered")).toInt(), 1);

    QCOMPARE(KTOnvifSearchDevStop(&handle), -1);
}

QTEST_GUILESS_MAIN(tst_OnvifSearchMulticast)
#include "tst_onvifsearchmulticast.moc"
