// A found device that serves HTTPS on port 443 at its LAN address, asked by
// the request object as the LAN device page asks it: inside a private network
// namespace (tests/support/netns-run.sh lo), so the device can have the
// standard port and an address other than 127.0.0.1.

#include "comm/certificatepins.h"
#include "comm/httparam.h"
#include "storage/localconfig.h"

#include "support/logcapture.h"
#include "support/netnsguard.h"
#include "support/scriptedhttpdevice.h"

#include <QSettings>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

class tst_HttparamFoundDevice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void probeHoldsTheDeviceToItsCertificate();

private:
    QTemporaryDir m_dir;
    TlsIdentity m_first;
    TlsIdentity m_second;
};

void tst_HttparamFoundDevice::initTestCase()
{
    const QString why = NetnsGuard::skipReason("lo");
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS library");
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.comm.debug=true"));
    QVERIFY(m_dir.isValid());
    m_first = makeTlsIdentity(m_dir.path(), QStringLiteral("found-one"));
    m_second = makeTlsIdentity(m_dir.path(), QStringLiteral("found-two"));
    QVERIFY(!m_first.certificate.isNull());
    QVERIFY(!m_second.certificate.isNull());
    getUserSettings()->remove(QStringLiteral("DeviceCertificates"));
}

void tst_HttparamFoundDevice::probeHoldsTheDeviceToItsCertificate()
{
    const QString host = QStringLiteral("192.0.2.1");
    ScriptedHttpDevice device(true, m_first);
    QVERIFY2(device.listen(QHostAddress(host), 443), qPrintable(device.errorString()));
    const QString url = QStringLiteral("https://%1:443/API/Login/Range").arg(host);
    Httparam client(nullptr);
    QSignalSpy replies(&client, &Httparam::HttpResp);
    int requester = 0;

    // First contact: the probe is answered over TLS and the certificate held.
    QVERIFY(client.postJson(url, QJsonObject(), &requester, 1));
    QVERIFY(replies.wait(10000));
    QCOMPARE(replies.last().at(1).toInt(), 0);
    QCOMPARE(device.requests.size(), 1);
    QCOMPARE(device.requests.first().target, QByteArray("/API/Login/Range"));
    QCOMPARE(CertificatePins::pin(host, 443), CertificatePins::fingerprint(m_first.certificate));

    // The same address and port with another certificate: refused before any
    // byte of the request leaves, and the caller hears of a failure.
    device.setIdentity(m_second);
    device.requests.clear();
    device.bytesReceived = 0;
    {
        LogCapture capture;
        QVERIFY(client.postJson(url, QJsonObject(), &requester, 1));
        QVERIFY(replies.wait(10000));
        QCOMPARE(replies.last().at(1).toInt(), 1);
        QVERIFY(!LogCapture::lines().filter(QStringLiteral("not the one")).isEmpty());
    }
    QCOMPARE(device.bytesReceived, 0);
    QVERIFY(device.requests.isEmpty());
    QCOMPARE(CertificatePins::pin(host, 443), CertificatePins::fingerprint(m_first.certificate));
}

QTEST_GUILESS_MAIN(tst_HttparamFoundDevice)
#include "tst_httparamfounddevice.moc"
