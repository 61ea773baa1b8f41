#include "remote/ktwebserver.h"

#include "remote/weblogging.h"

#include <QBuffer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTime>

#include <climits>

namespace {

const char webStreamHeader[] = "HTTP/1.1 200 OK\r\n"
                               "Access-Control-Allow-Origin: *\r\n"
                               "Connection: Keep-Alive\r\n"
                               "Content-Type: multipart/x-mixed-replace; boundary=ThisRandomString\r\n\r\n";

QByteArray webPartHeader(int length)
{
    return QByteArrayLiteral("--ThisRandomString\r\nContent-Type: image/jpeg\r\nContent-Length: ")
        + QByteArray::number(length) + QByteArrayLiteral("\r\n\r\n");
}

// The value after "=" of one comma-separated piece of the request line.
bool webRequestValue(const QString &piece, int *value)
{
    const int equals = piece.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    const QString field = piece.mid(equals + 1).section(QLatin1Char('='), 0, 0);
    bool ok = false;
    const int number = field.toInt(&ok, 10);
    *value = ok ? number : 0;
    return true;
}

} // namespace

ktWebServer::ktWebServer(QObject *parent)
    : QObject(parent)
{
    QElapsedTimer started;
    started.start();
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
        // The newest connection wins: the earlier client gets no further byte.
        dropClient();
        m_client = socket;
        connect(m_client, &QTcpSocket::readyRead, this, &ktWebServer::getMessage);
        connect(m_client, &QTcpSocket::disconnected, this, &ktWebServer::socketClose);
    }
}

void ktWebServer::getMessage()
{
    if (!m_client || sender() != m_client)
        return;
    const QString text = QString::fromUtf8(m_client->readAll());
    const int lineEnd = text.indexOf(QLatin1String("\r\n"));
    if (lineEnd < 0)
        return;
    const QString line = text.left(lineEnd);
    // Any other request stays unanswered.
    if (!line.contains(QLatin1String("action?")) || !line.contains(QLatin1String(",end")))
        return;

    // Pieces by position: channel, stream type, width, height.
    const QStringList pieces = line.split(QLatin1Char(','));
    if (pieces.size() < 4)
        return;
    int values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        if (!webRequestValue(pieces.at(i), &values[i]))
            return;
    }
    const int channel = values[0];
    const int type = values[1];
    // A size out of range keeps the stored one, as 0 does.
    if (values[2] >= 1 && values[2] <= MaxRequestWidth)
        m_maxWidth = values[2];
    if (values[3] >= 1 && values[3] <= MaxRequestHeight)
        m_maxHeight = values[3];
    qCDebug(lcWebServer) << "ch:" << channel << "type:" << type;
    emit startStream(channel, type);
}

void ktWebServer::socketClose()
{
    if (!m_client)
        return;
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
    QPixmap picture;
    if (!picture.loadFromData(reinterpret_cast<const uchar *>(data), uint(length)))
        return;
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
