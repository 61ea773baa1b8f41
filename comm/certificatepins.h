#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QNetworkReply;
class QSslCertificate;
class QSslError;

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

    // Holds an HTTPS reply to the certificate held for its host and port: a
    // self-signed certificate's verification errors are let through only when
    // it is the held one (or none is held yet), and once the handshake is done
    // and before any byte of the request leaves, a certificate that changed
    // aborts the reply and a first one is held. Plain HTTP replies are left
    // alone. peer names the other side in the log lines ("device \"Hall\" 10.0.0.5").
    static void watch(QNetworkReply *reply, const QString &peer);

private:
    static QString settingKey(const QString &host, int port);
    static void acceptSelfSigned(QNetworkReply *reply, const QList<QSslError> &errors, const QString &peer);
    static void checkHandshake(QNetworkReply *reply, const QString &peer);
    static void warnChanged(QNetworkReply *reply, const QString &peer);
};
