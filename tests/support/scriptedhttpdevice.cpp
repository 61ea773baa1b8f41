/*
 * Serves scripted HTTP answers on loopback and makes the certificates for its TLS form with the
 * openssl program. Each accepted connection gets a socket whose bytes are gathered until one
 * request is complete; the request is recorded and given to the responder, whose answer is sent at
 * once, after a delay, or when held requests are released. Everything runs from the Qt event loop,
 * so a test must keep that running and set the responder before requests arrive. Sockets may
 * vanish while an answer waits, which is why waiting ones are held by QPointer.
 */
#include "support/scriptedhttpdevice.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

// With an issuer given, its .pem and .key must already be in dir from an earlier call, since
// openssl signs with them. In that case name only picks the file names; the subject is always
// 127.0.0.1.
TlsIdentity makeTlsIdentity(const QString &dir, const QString &name, const QString &issuer)
{
    const QDir folder(dir);
    const QString key = folder.filePath(name + QStringLiteral(".key"));
    const QString certificate = folder.filePath(name + QStringLiteral(".pem"));
    // -nodes leaves the key file without a passphrase, so QSslKey can read it below. The curve key
    // also has to agree with the QSsl::Ec given there.
    const QStringList newKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                                QStringLiteral("-keyout"), key};
    auto run = [](const QStringList &arguments) {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), arguments);
        // waitForFinished() is also false when openssl could not be started, so a machine without
        // it ends in a null identity.
        return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
    };
    bool made = false;
    if (issuer.isEmpty()) {
        const bool isIssuer = name == QLatin1String("issuer");
        QStringList arguments = QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey
            + QStringList{QStringLiteral("-out"), certificate, QStringLiteral("-days"), QStringLiteral("2"),
                          QStringLiteral("-subj"), QStringLiteral("/CN=") + name};
        // A certificate that signs others needs the CA flag and the right to sign certificates, or
        // verifiers refuse the chain.
        if (isIssuer)
            arguments << QStringLiteral("-addext") << QStringLiteral("basicConstraints=critical,CA:TRUE")
                      << QStringLiteral("-addext") << QStringLiteral("keyUsage=critical,keyCertSign,cRLSign");
        made = run(arguments);
    } else {
        const QString request = folder.filePath(name + QStringLiteral(".csr"));
        const QString extensions = folder.filePath(name + QStringLiteral(".ext"));
        QFile file(extensions);
        if (!file.open(QIODevice::WriteOnly))
            return TlsIdentity();
        // Clients check an IP address against the subjectAltName entry, so the address has to
        // stand there and not just in the subject.
        file.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        // Closing flushes the text to disk before openssl reads the file.
        file.close();
        made = run(QStringList{QStringLiteral("req"), QStringLiteral("-new")} + newKey
                   + QStringList{QStringLiteral("-out"), request, QStringLiteral("-subj"),
                                 QStringLiteral("/CN=127.0.0.1")})
            && run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                    QStringLiteral("-CA"), folder.filePath(issuer + QStringLiteral(".pem")),
                    QStringLiteral("-CAkey"), folder.filePath(issuer + QStringLiteral(".key")),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"),
                    QStringLiteral("-extfile"), extensions, QStringLiteral("-out"), certificate});
    }
    if (!made)
        return TlsIdentity();
    QFile keyFile(key);
    QFile certificateFile(certificate);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
        return TlsIdentity();
    return TlsIdentity{QSslCertificate(certificateFile.readAll(), QSsl::Pem),
                       QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem)};
}

ScriptedHttpDevice::ScriptedHttpDevice(bool tls, const TlsIdentity &identity)
    : m_tls(tls), m_identity(identity)
{
    // Until the test sets its own, each request gets the default answer: status 200 and the
    // success body.
    responder = [](const ScriptedRequest &) { return ScriptedAnswer(); };
}

quint16 ScriptedHttpDevice::start()
{
    return start(QHostAddress(QHostAddress::LocalHost));
}

quint16 ScriptedHttpDevice::start(const QHostAddress &address)
{
    if (!address.isLoopback())
        qFatal("a scripted device listens on loopback addresses only");
    // Port 0 lets the system pick a free port, so devices can run side by side; the caller needs
    // the returned number to connect.
    if (!listen(address, 0))
        qFatal("cannot listen on %s", qPrintable(address.toString()));
    return serverPort();
}

// A client that gave up meanwhile has had its socket deleted, which leaves a null QPointer here,
// and is skipped.
void ScriptedHttpDevice::releaseHeld()
{
    for (const QPointer<QTcpSocket> &socket : qAsConst(m_held)) {
        if (!socket.isNull())
            send(socket, ScriptedAnswer());
    }
    m_held.clear();
}

void ScriptedHttpDevice::incomingConnection(qintptr descriptor)
{
    // Counted before any TLS handshake, so a client that rejects the certificate raises this
    // without adding to requests.
    ++connections;
    QTcpSocket *socket = nullptr;
    if (m_tls) {
        auto *tlsSocket = new QSslSocket(this);
        tlsSocket->setSocketDescriptor(descriptor);
        // The identity is read for each new connection, so setIdentity() affects later connections
        // and not those already open.
        tlsSocket->setLocalCertificate(m_identity.certificate);
        tlsSocket->setPrivateKey(m_identity.key);
        tlsSocket->setPeerVerifyMode(QSslSocket::VerifyNone);
        tlsSocket->startServerEncryption();
        socket = tlsSocket;
    } else {
        socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { readFrom(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void ScriptedHttpDevice::readFrom(QTcpSocket *socket)
{
    const QByteArray data = socket->readAll();
    bytesReceived += data.size();
    // TCP may deliver a request in pieces, so each socket has a buffer that grows over several
    // calls until the request is whole.
    QByteArray &buffer = m_buffers[socket];
    buffer += data;
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    ScriptedRequest request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    // A missing length counts as 0. With headerEnd at 60 and a length of 12, the request is
    // complete at 60 + 4 + 12 = 76 bytes.
    const int length = request.headers.value("content-length").toInt();
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    // This ends the life of what buffer refers to; the request already holds its own copies, and
    // buffer must not be used below.
    m_buffers.remove(socket);
    // Recorded before the responder runs, so the responder can already count the current request.
    requests << request;

    const ScriptedAnswer answer = responder(request);
    if (answer.hold) {
        m_held << QPointer<QTcpSocket>(socket);
    } else if (answer.delayMs > 0) {
        QPointer<QTcpSocket> later(socket);
        QTimer::singleShot(answer.delayMs, this, [this, later, answer]() {
            if (!later.isNull())
                send(later, answer);
        });
    } else {
        send(socket, answer);
    }
}

void ScriptedHttpDevice::send(QTcpSocket *socket, const ScriptedAnswer &answer)
{
    // A raw reply replaces status, headers and body altogether, but the more source still follows
    // it.
    QByteArray reply = answer.raw;
    if (reply.isEmpty()) {
        reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " Scripted\r\n";
        reply += "Content-Type: application/json\r\n";
        reply += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        reply += "Connection: close\r\n";
        for (const auto &header : answer.headers)
            reply += header.first + ": " + header.second + "\r\n";
        reply += "\r\n" + answer.body;
    }
    socket->write(reply);
    if (!answer.more) {
        // The socket closes only after the pending bytes are written, so the reply is not cut off.
        socket->disconnectFromHost();
        return;
    }
    // Copied because the callbacks below run after answer is gone. They hold copies of their own
    // too, so a source that counts its pieces must keep the count outside itself, for instance
    // captured by reference.
    const std::function<QByteArray()> more = answer.more;
    if (answer.moreEveryMs > 0) {
        // As a child of the socket the timer dies with it. The first piece goes out after one full
        // interval, and an empty piece ends the connection.
        auto *pace = new QTimer(socket);
        connect(pace, &QTimer::timeout, socket, [socket, more, pace]() {
            const QByteArray next = socket->state() == QAbstractSocket::ConnectedState ? more() : QByteArray();
            if (next.isEmpty()) {
                pace->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(next);
        });
        pace->start(answer.moreEveryMs);
        return;
    }
    // Topped up whenever the socket runs low; over when the source is dry or
    // the client went away.
    // A TLS socket hands what it encrypts on to its plain socket at once:
    // what still waits to go is counted there.
    auto *tlsSocket = qobject_cast<QSslSocket *>(socket);
    auto waiting = [socket, tlsSocket]() {
        return socket->bytesToWrite() + (tlsSocket ? tlsSocket->encryptedBytesToWrite() : 0);
    };
    auto topUp = [socket, more, waiting]() {
        // The limit keeps an endless source from filling memory. With nothing waiting on a plain
        // socket, pieces of 64 KiB are written four times, until 256 KiB wait.
        while (socket->state() == QAbstractSocket::ConnectedState && waiting() < 256 * 1024) {
            const QByteArray next = more();
            if (next.isEmpty()) {
                socket->disconnectFromHost();
                return;
            }
            socket->write(next);
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    if (tlsSocket)
        connect(tlsSocket, &QSslSocket::encryptedBytesWritten, socket, topUp);
    // The first call starts the flow; after it, each report of written bytes makes room for more.
    topUp();
}
