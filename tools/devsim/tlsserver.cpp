/*
 * Wraps accepted connections in TLS sockets, or leaves them to QTcpServer while no certificate is
 * set.
 */
#include "tlsserver.h"

#include <QSslSocket>

TlsServer::TlsServer(QObject *parent)
    : QTcpServer(parent)
{
}

void TlsServer::setCertificate(const QSslCertificate &certificate, const QSslKey &key)
{
    m_certificate = certificate;
    m_key = key;
}

void TlsServer::incomingConnection(qintptr descriptor)
{
    if (m_certificate.isNull()) {
        QTcpServer::incomingConnection(descriptor);
        return;
    }
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // This only starts the handshake, so the certificate and key must be set before it, and the
    // queued socket may not be encrypted yet.
    socket->startServerEncryption();
    addPendingConnection(socket);
}
