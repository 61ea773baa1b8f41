#include "comm/certificatepins.h"

#include "comm/commlogging.h"
#include "storage/localconfig.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QNetworkReply>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QUrl>

namespace certificatepins_detail {

// What a device's self-signed certificate brings: an issuer nobody vouches for
// and, as often as not, a name that is not the address the device is reached
// at. The held certificate stands in for both; any other fault still fails.
bool isSelfSignedChainError(QSslError::SslError error)
{
    switch (error) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
    case QSslError::HostNameMismatch:
        return true;
    default:
        return false;
    }
}

// The port a pin is held under: the URL's own, else the HTTPS default.
int pinPort(const QUrl &url)
{
    return url.port(443);
}

} // namespace certificatepins_detail

QString CertificatePins::settingKey(const QString &host, int port)
{
    // Host names are case-blind; "[::1]" and "::1" are one host.
    QString name = host.trimmed().toLower();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    return QStringLiteral("DeviceCertificates/%1:%2").arg(name).arg(port);
}

QByteArray CertificatePins::fingerprint(const QSslCertificate &certificate)
{
    if (certificate.isNull())
        return QByteArray();
    return certificate.digest(QCryptographicHash::Sha256).toHex();
}

QByteArray CertificatePins::pin(const QString &host, int port)
{
    return getUserSettings()->value(settingKey(host, port)).toByteArray();
}

CertificatePins::Verdict CertificatePins::check(const QString &host, int port,
                                                const QSslCertificate &certificate)
{
    const QByteArray shown = fingerprint(certificate);
    if (shown.isEmpty())
        return Verdict::Changed;
    const QByteArray held = pin(host, port);
    if (held.isEmpty())
        return Verdict::NoneHeld;
    return held == shown ? Verdict::Matches : Verdict::Changed;
}

void CertificatePins::hold(const QString &host, int port, const QSslCertificate &certificate)
{
    const QByteArray shown = fingerprint(certificate);
    if (shown.isEmpty())
        return;
    getUserSettings()->setValue(settingKey(host, port), QString::fromLatin1(shown));
    syncUserSettings();
}

void CertificatePins::clearPin(const QString &host, int port)
{
    getUserSettings()->remove(settingKey(host, port));
    syncUserSettings();
}

void CertificatePins::watch(QNetworkReply *reply, const QString &peer)
{
    if (!reply || reply->url().scheme() != QLatin1String("https"))
        return;
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
            [reply, peer](const QList<QSslError> &errors) { acceptSelfSigned(reply, errors, peer); });
    // Emitted once the handshake is done and before any byte of the request
    // leaves; an abort here keeps credentials, tokens and body at home.
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [reply, peer]() { checkHandshake(reply, peer); });
}

void CertificatePins::acceptSelfSigned(QNetworkReply *reply, const QList<QSslError> &errors, const QString &peer)
{
    const QUrl url = reply->url();
    QSslCertificate shown = reply->sslConfiguration().peerCertificate();
    for (int i = 0; shown.isNull() && i < errors.size(); ++i)
        shown = errors.at(i).certificate();
    if (check(url.host(), certificatepins_detail::pinPort(url), shown) == Verdict::Changed) {
        warnChanged(reply, peer);
        return; // errors left standing: the handshake fails
    }
    QList<QSslError> accepted;
    for (const QSslError &error : errors) {
        if (certificatepins_detail::isSelfSignedChainError(error.error()))
            accepted << error;
        else
            qWarning().noquote() << "TLS error of" << peer << "at" << url.authority() << ":" << error.errorString();
    }
    reply->ignoreSslErrors(accepted);
}

void CertificatePins::checkHandshake(QNetworkReply *reply, const QString &peer)
{
    const QUrl url = reply->url();
    const int port = certificatepins_detail::pinPort(url);
    const QSslCertificate shown = reply->sslConfiguration().peerCertificate();
    switch (check(url.host(), port, shown)) {
    case Verdict::NoneHeld:
        hold(url.host(), port, shown);
        qCDebug(lcComm).noquote() << "certificate of" << peer << "at" << url.authority()
                                  << "held:" << fingerprint(shown).constData();
        break;
    case Verdict::Matches:
        break;
    case Verdict::Changed:
        warnChanged(reply, peer);
        reply->abort();
        break;
    }
}

void CertificatePins::warnChanged(QNetworkReply *reply, const QString &peer)
{
    qWarning().noquote() << "certificate of" << peer << "at" << reply->url().authority()
               << "is not the one it showed before; request not sent";
}
