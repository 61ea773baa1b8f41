#include "remote/webengineviewnosslerror.h"

#include "comm/certificatepins.h"
#include "remote/weblogging.h"

#include <QNetworkProxy>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTimer>
#include <QWebEngineCertificateError>

namespace {

int &checkTimeoutMs()
{
    static int ms = 10000;
    return ms;
}

// What a device's self-signed certificate brings: an issuer nobody vouches
// for and a name that need not be the address the device is reached at. The
// held certificate stands in for both; any other fault still fails.
bool isSelfSignedError(QWebEngineCertificateError::Error error)
{
    return error == QWebEngineCertificateError::CertificateAuthorityInvalid
        || error == QWebEngineCertificateError::CertificateCommonNameInvalid;
}

} // namespace

WebEngineViewNoSslError::WebEngineViewNoSslError(QObject *parent)
    : QWebEnginePage(parent)
{
}

void WebEngineViewNoSslError::setCheckTimeout(int ms)
{
    checkTimeoutMs() = ms;
}

void WebEngineViewNoSslError::checkDevice(const QString &host, int port)
{
    if (m_socket != nullptr)
        return;
    m_host = host;
    m_port = port;
    m_socket = new QSslSocket(this);
    m_socket->setProxy(QNetworkProxy::NoProxy);
    // The certificate is read, not verified: the held one decides.
    m_socket->setPeerVerifyMode(QSslSocket::QueryPeer);
    connect(m_socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), m_socket,
            [this] { m_socket->ignoreSslErrors(); });
    connect(m_socket, &QSslSocket::encrypted, this, [this] {
        const QSslCertificate shown = m_socket->peerCertificate();
        switch (CertificatePins::check(m_host, m_port, shown)) {
        case CertificatePins::Verdict::NoneHeld:
            CertificatePins::hold(m_host, m_port, shown);
            qCDebug(lcWebBridge) << "device web certificate held:" << CertificatePins::fingerprint(shown).constData();
            finishCheck(DeviceCheck::Accepted);
            break;
        case CertificatePins::Verdict::Matches:
            finishCheck(DeviceCheck::Accepted);
            break;
        case CertificatePins::Verdict::Changed:
            finishCheck(DeviceCheck::Refused);
            break;
        }
    });
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this] { finishCheck(DeviceCheck::Unreachable); });
    m_checkTimer = new QTimer(this);
    m_checkTimer->setSingleShot(true);
    connect(m_checkTimer, &QTimer::timeout, this, [this] { finishCheck(DeviceCheck::Unreachable); });
    m_checkTimer->start(checkTimeoutMs());
    m_socket->connectToHostEncrypted(host, quint16(port));
}

void WebEngineViewNoSslError::finishCheck(DeviceCheck result)
{
    if (m_socket == nullptr)
        return;
    m_checkTimer->stop();
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
    if (result == DeviceCheck::Refused)
        qWarning().noquote() << "the certificate of the device web page at" << m_host << "port" << m_port
                             << "is not the one it showed before; the page is not opened";
    else if (result == DeviceCheck::Unreachable)
        qCDebug(lcWebBridge) << "no TLS handshake with the device web page, port" << m_port;
    emit deviceChecked(result);
}

bool WebEngineViewNoSslError::certificateError(const QWebEngineCertificateError &error)
{
    const QUrl url = error.url();
    const QList<QSslCertificate> chain = error.certificateChain();
    const QSslCertificate shown = chain.isEmpty() ? QSslCertificate() : chain.first();
    if (error.isOverridable() && isSelfSignedError(error.error())
        && CertificatePins::check(url.host(), url.port(443), shown) == CertificatePins::Verdict::Matches)
        return true;
    qWarning().noquote() << "certificate of the device web page at" << url.host() << "port" << url.port(443)
                         << "refused:" << error.errorDescription();
    emit certificateRefused();
    return false;
}
