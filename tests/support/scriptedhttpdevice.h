#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// A certificate and its key, made by openssl for a test.
struct TlsIdentity
{
    QSslCertificate certificate;
    QSslKey key;
};

// Makes a P-256 identity in dir, valid for two days: self-signed (an issuer
// when name is "issuer") or, with issuer given, signed by that identity of the
// same dir for 127.0.0.1. Null on failure.
TlsIdentity makeTlsIdentity(const QString &dir, const QString &name, const QString &issuer = QString());

// A request as the scripted device read it.
struct ScriptedRequest
{
    QByteArray method;
    QByteArray target;
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

// How the scripted device answers one request.
struct ScriptedAnswer
{
    int status = 200;
    QByteArray body = R"({"result":"success"})";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    bool hold = false; // answered only by releaseHeld()
    // Sent as it is in place of the reply built from the fields above (a
    // hostile device's own status line, headers and body start).
    QByteArray raw;
    // Then more bytes each time the socket has sent what it held, for as long
    // as this gives any (an endless or very long body sent without holding it).
    std::function<QByteArray()> more;
    // With more: one piece every so many ms instead (a device behind a link of that pace).
    int moreEveryMs = 0;
};

// A device's HTTP side on 127.0.0.1, plain or TLS, that records what reached it
// and answers as the test says. One request per connection.
class ScriptedHttpDevice : public QTcpServer
{
public:
    explicit ScriptedHttpDevice(bool tls, const TlsIdentity &identity = TlsIdentity());

    quint16 start();
    // Listens on another loopback address (127.0.0.2, ...) instead.
    quint16 start(const QHostAddress &address);
    void setIdentity(const TlsIdentity &identity) { m_identity = identity; }
    // Answers every held request with the default answer.
    void releaseHeld();

    std::function<ScriptedAnswer(const ScriptedRequest &)> responder;
    QList<ScriptedRequest> requests;
    int connections = 0;
    qint64 bytesReceived = 0; // after decryption, over all connections

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void readFrom(QTcpSocket *socket);
    void send(QTcpSocket *socket, const ScriptedAnswer &answer);

    bool m_tls;
    TlsIdentity m_identity;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_held;
};
