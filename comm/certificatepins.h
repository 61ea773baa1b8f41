#pragma once

#include <QByteArray>
#include <QString>

class QSslCertificate;

// Certificates of devices reached over HTTPS, held per host and port: the first
// connection stores the SHA-256 of the certificate the device showed, and every
// later connection must show the same one. Devices use self-signed
// certificates, so this is what tells a device from an impostor. Kept in the
// user settings, group "DeviceCertificates", one value per "host:port".
class CertificatePins
{
public:
    enum class Verdict {
        NoneHeld, // first connection to this host and port
        Matches,
        Changed, // also for a null certificate
    };

    // Compares the certificate with the one held for host and port.
    static Verdict check(const QString &host, int port, const QSslCertificate &certificate);
    // Holds the certificate for host and port from now on.
    static void hold(const QString &host, int port, const QSslCertificate &certificate);
    // The held fingerprint (lower-case hex SHA-256 of the DER form), empty when none.
    static QByteArray pin(const QString &host, int port);
    // Forgets the certificate of host and port, e.g. when its device is deleted.
    static void clearPin(const QString &host, int port);

    static QByteArray fingerprint(const QSslCertificate &certificate);

private:
    static QString settingKey(const QString &host, int port);
};
