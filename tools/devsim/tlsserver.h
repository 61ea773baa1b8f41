#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

// A listening port whose connections speak TLS once it holds a certificate
// (plain TCP without one). Each accepted connection starts the server side of
// the handshake with the certificate held at that moment, so a replaced
// certificate applies to new connections only.
class TlsServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit TlsServer(QObject *parent = nullptr);

    void setCertificate(const QSslCertificate &certificate, const QSslKey &key);
    const QSslCertificate &certificate() const { return m_certificate; }
    const QSslKey &key() const { return m_key; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
};
