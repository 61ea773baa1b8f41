#include "comm/certificatepins.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "support/devsimprocess.h"

#include <QJsonArray>
#include <QtTest>

// The HTTP client against a simulated camera whose HTTP side speaks TLS with
// a certificate made at start: the certificate is held at the first request,
// and after the device shows another one nothing reaches it.
class tst_httpObjDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void certificateChangeStopsRequests();

private:
    DevsimProcess m_devsim;
    int m_httpPort = 0;
};

void tst_httpObjDevsim::initTestCase()
{
    const QJsonObject camera{{"id", "cam"},
                             {"class", "ipc"},
                             {"https", true},
                             {"users", QJsonArray{DevsimProcess::user("admin", "Admin-123")}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{camera}}}), qPrintable(m_devsim.errorText()));
    m_httpPort = m_devsim.httpPort("cam");
    QVERIFY(m_httpPort > 0);
    // Answered without a web session, so the client needs no login here.
    QVERIFY(m_devsim.scriptHttp("cam", "/API/Web/Login", 200, QJsonObject{{"result", "success"}}));
}

void tst_httpObjDevsim::certificateChangeStopsRequests()
{
    DeviceIteminfo session(false, nullptr);
    session.Name = QStringLiteral("Door camera");
    session.Address = QStringLiteral("127.0.0.1");
    session.m_IsHttps = 1;
    session.m_HttpIp = QStringLiteral("127.0.0.1");
    session.m_HttpPort = m_httpPort;
    session.m_Httptoken = QStringLiteral("token");
    session.m_HttpCookie = QStringLiteral("session=cookie");
    httpObj client(nullptr, &session);
    QSignalSpy replies(&client, &httpObj::HttpResp);
    const QString host = QStringLiteral("127.0.0.1");

    client.postJson(QStringLiteral("/API/Web/Login"), QJsonObject(), 0, 20, -1);
    QVERIFY(replies.wait(10000));
    QCOMPARE(replies.last().at(2).toInt(), 0);
    QCOMPARE(replies.last().at(1).toJsonObject().value("result").toString(), QStringLiteral("success"));
    const QString first = m_devsim.certificateFingerprint("cam").toLower().remove(QLatin1Char(':'));
    QVERIFY(!first.isEmpty());
    QCOMPARE(QString::fromLatin1(CertificatePins::pin(host, m_httpPort)), first);
    QCOMPARE(m_devsim.httpRequests("cam", true).size(), 1);

    // A connection made before the change stays with the key it was made
    // with; a new one (here a second client of the device, as the add-device
    // dialog has) meets the new certificate.
    const QString second = m_devsim.replaceCertificate("cam").toLower().remove(QLatin1Char(':'));
    QVERIFY(!second.isEmpty());
    QVERIFY(second != first);
    httpObj other(nullptr, &session);
    QSignalSpy otherReplies(&other, &httpObj::HttpResp);
    other.postJson(QStringLiteral("/API/Web/Login"), QJsonObject{{"password", "x"}}, 0, 20, -1);
    QVERIFY(otherReplies.wait(10000));
    QCOMPARE(otherReplies.last().at(2).toInt(), 1);
    QCOMPARE(otherReplies.last().at(1).toJsonObject().value("htt_status").toInt(), 0);
    QCOMPARE(m_devsim.httpRequests("cam").size(), 0);

    CertificatePins::clearPin(host, m_httpPort);
    other.postJson(QStringLiteral("/API/Web/Login"), QJsonObject(), 0, 20, -1);
    QVERIFY(otherReplies.wait(10000));
    QCOMPARE(otherReplies.last().at(2).toInt(), 0);
    QCOMPARE(QString::fromLatin1(CertificatePins::pin(host, m_httpPort)), second);
    QCOMPARE(m_devsim.httpRequests("cam").size(), 1);
}

QTEST_MAIN(tst_httpObjDevsim)
#include "tst_httpobj_devsim.moc"
