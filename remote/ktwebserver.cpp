#include "remote/ktwebserver.h"

#include "core/outsidepicture.h"
#include "remote/weblogging.h"

#include <QBuffer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QImage>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTime>

#include <climits>

namespace {

// No Access-Control-Allow-Origin: the page shows the stream in an image
// element, which needs none, and no other origin may read the pictures.
const char webStreamHeader[] = "HTTP/1.1 200 OK\r\n"
                               "Connection: Keep-Alive\r\n"
                               "Content-Type: multipart/x-mixed-replace; boundary=ThisRandomString\r\n\r\n";

QByteArray webPartHeader(int length)
{
    return QByteArrayLiteral("--ThisRandomString\r\nContent-Type: image/jpeg\r\nContent-Length: ")
        + QByteArray::number(length) + QByteArrayLiteral("\r\n\r\n");
}

} // namespace

ktWebServer::ktWebServer(QObject *parent)
    : QObject(parent)
{
    QElapsedTimer started;
    started.start();
    quint32 random[TokenBytes / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(random);
    m_token = QByteArray(reinterpret_cast<const char *>(random), int(sizeof random)).toHex();
    m_server = new QTcpServer(this);
    // Pictures go to the built-in pages of this program only: nobody else on
    // the network may pull them.
    if (m_server->listen(QHostAddress::LocalHost, 0))
        m_port = m_server->serverPort();
    else
        qCWarning(lcWebServer) << "picture server could not listen:" << m_server->errorString();
    m_server->setMaxPendingConnections(1);
    connect(m_server, &QTcpServer::newConnection, this, &ktWebServer::newConnectSlot);
    qCDebug(lcWebServer) << "listen port:" << m_port << "time :" << started.elapsed() / 1000.0
                         << "cur time:" << QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
}

ktWebServer::~ktWebServer() = default;

QString ktWebServer::streamUrl() const
{
    if (m_port == 0)
        return QString();
    return QStringLiteral("http://127.0.0.1:%1/%2%3")
        .arg(m_port)
        .arg(QString::fromLatin1(m_token), QLatin1String(webstream::pathEnd()));
}

bool ktWebServer::acceptsPeer(const QHostAddress &peer)
{
    return !peer.isNull() && peer.isLoopback();
}

void ktWebServer::newConnectSlot()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (!acceptsPeer(socket->peerAddress())) {
            qCWarning(lcWebServer) << "picture server: peer refused, not on this computer";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A connection waits here until its request is read: the page's
        // stream stays with the page meanwhile, whatever the newcomer sends.
        socket->setReadBufferSize(MaxRequestBytes + 1);
        m_waiting.append(socket);
        m_received.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, &ktWebServer::getMessage);
        connect(socket, &QTcpSocket::disconnected, this, &ktWebServer::socketClose);
        if (m_waiting.size() > MaxWaitingConnections) {
            QTcpSocket *oldest = m_waiting.first();
            qCDebug(lcWebServer) << "picture server: too many connections without a request, oldest closed";
            forgetWaiting(oldest);
            oldest->abort();
            oldest->deleteLater();
        }
    }
}

void ktWebServer::getMessage()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    if (socket == nullptr)
        return;
    if (socket == m_client) {
        // The page may ask for another channel on the connection it streams
        // on: each read is taken as a request of its own, nothing is carried
        // over, and anything else is let go without an answer, which would
        // land in the middle of the stream.
        const QByteArray head = socket->read(MaxRequestBytes + 1);
        socket->readAll();
        webstream::Request request;
        if (webstream::readRequest(head, m_token, &request) == webstream::Verdict::Accepted)
            applyRequest(request);
        return;
    }
    if (!m_received.contains(socket))
        return;
    QByteArray &head = m_received[socket];
    head += socket->read(qint64(MaxRequestBytes) + 1 - head.size());
    webstream::Request request;
    const webstream::Verdict verdict = webstream::readRequest(head, m_token, &request);
    if (verdict == webstream::Verdict::Incomplete)
        return;
    if (verdict == webstream::Verdict::Accepted)
        takeClient(socket, request);
    else
        refuse(socket, verdict);
}

void ktWebServer::takeClient(QTcpSocket *socket, const webstream::Request &request)
{
    forgetWaiting(socket);
    // The newest page request wins: the page asks anew for each channel, and
    // the earlier stream gets no further byte.
    dropClient();
    m_client = socket;
    applyRequest(request);
}

void ktWebServer::applyRequest(const webstream::Request &request)
{
    // A size out of range keeps the stored one, as 0 does.
    if (request.width >= 1 && request.width <= MaxRequestWidth)
        m_maxWidth = request.width;
    if (request.height >= 1 && request.height <= MaxRequestHeight)
        m_maxHeight = request.height;
    qCDebug(lcWebServer) << "ch:" << request.channel << "type:" << request.type;
    emit startStream(request.channel, request.type);
}

void ktWebServer::refuse(QTcpSocket *socket, webstream::Verdict verdict)
{
    forgetWaiting(socket);
    disconnect(socket, nullptr, this, nullptr);
    const QByteArray status = webstream::refusalStatus(verdict);
    // The status line says why; nothing of the request goes into the log,
    // as a wrong token may be a near miss of the right one.
    qCDebug(lcWebServer).noquote() << "picture server: request refused," << QString::fromLatin1(status);
    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
}

void ktWebServer::forgetWaiting(QTcpSocket *socket)
{
    m_waiting.removeOne(socket);
    m_received.remove(socket);
}

void ktWebServer::socketClose()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    if (socket == nullptr)
        return;
    if (socket != m_client) {
        if (m_received.contains(socket)) {
            forgetWaiting(socket);
            disconnect(socket, nullptr, this, nullptr);
            socket->deleteLater();
        }
        return;
    }
    qCDebug(lcWebServer) << "close socket:";
    dropClient();
}

void ktWebServer::dropClient()
{
    if (!m_client)
        return;
    disconnect(m_client, nullptr, this, nullptr);
    m_client->abort();
    m_client->deleteLater();
    m_client = nullptr;
    m_streaming = false;
}

void ktWebServer::writeStreamHeader()
{
    if (!m_client)
        return;
    m_client->write(webStreamHeader, qint64(sizeof webStreamHeader - 1));
    m_streaming = true;
}

void ktWebServer::onPictur(const char *data, unsigned length)
{
    if (!m_streaming || !data || length == 0 || length > unsigned(INT_MAX))
        return;
    // The device's picture, within the bounds of one; kept whole, as a later
    // request of the page may ask for another size of it.
    const QImage image = OutsidePicture::decode(QByteArray::fromRawData(data, int(length)),
                                                OutsidePicture::DevicePicture);
    if (image.isNull())
        return;
    const QPixmap picture = QPixmap::fromImage(image);
    if (sendPicture(picture))
        m_lastPicture = picture;
}

void ktWebServer::resendLastPicture(const QPixmap &fallback)
{
    if (!m_streaming)
        return;
    sendPicture(m_lastPicture.isNull() ? fallback : m_lastPicture);
}

bool ktWebServer::sendPicture(const QPixmap &picture)
{
    if (picture.isNull())
        return false;
    const QPixmap sized = picture.width() > m_maxWidth || picture.height() > m_maxHeight
        ? picture.scaled(m_maxWidth, m_maxHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        : picture;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    if (!buffer.open(QIODevice::WriteOnly) || !sized.save(&buffer, "JPG", -1) || jpeg.isEmpty())
        return false;
    if (!m_client)
        return true;
    // A client that stopped reading gets no more than two pictures queued
    // behind it: later ones are skipped until it catches up, so its backlog
    // does not grow in memory.
    const QByteArray header = webPartHeader(jpeg.size());
    const qint64 part = header.size() + jpeg.size() + 2;
    if (m_client->bytesToWrite() > 2 * part)
        return true;
    m_client->write(header);
    m_client->write(jpeg);
    m_client->write("\r\n", 2);
    return true;
}
