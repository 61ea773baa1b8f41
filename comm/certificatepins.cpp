#include "comm/certificatepins.h"

#include "storage/localconfig.h"

#include <QCryptographicHash>
#include <QSettings>
#include <QSslCertificate>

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
