#include "comm/plainhttpposter.h"

#include "comm/commlogging.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QList>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

namespace {

// The chunks of a chunked body in payload, joined into body.
enum class ChunkState { NeedMore, Complete, Garbled };

ChunkState plainHttpDechunk(const QByteArray &payload, int limit, QByteArray *body)
{
    body->clear();
    int pos = 0;
    for (;;) {
        const int lineEnd = payload.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return ChunkState::NeedMore;
        QByteArray sizeText = payload.mid(pos, lineEnd - pos);
        const int extension = sizeText.indexOf(';');
        if (extension >= 0)
            sizeText.truncate(extension);
        bool ok = false;
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0 || size > limit || body->size() + size > limit)
            return ChunkState::Garbled;
        pos = lineEnd + 2;
        if (size == 0)
            return ChunkState::Complete; // trailers are not read: the connection closes
        if (payload.size() < pos + size + 2)
            return ChunkState::NeedMore;
        body->append(payload.constData() + pos, int(size));
        pos += int(size);
        if (payload.mid(pos, 2) != "\r\n")
            return ChunkState::Garbled;
        pos += 2;
    }
}

} // namespace

PlainHttpPoster::PlainHttpPoster(QObject *parent)
    : QObject(parent), m_timer(this)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &PlainHttpPoster::onTimeOut);
}

PlainHttpPoster::~PlainHttpPoster()
{
    abortAll();
}

bool PlainHttpPoster::accepts(const QString &url)
{
    const QUrl target(url, QUrl::StrictMode);
    return target.isValid() && target.scheme() == QLatin1String("http") && !QHostAddress(target.host()).isNull();
}

QDateTime PlainHttpPoster::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

void PlainHttpPoster::postJson(quint64 ticket, const QString &url, const QJsonObject &body, int requestId)
{
    if (!accepts(url)) {
        qCDebug(lcComm) << "plain post refused, not an address:" << url;
        emit replied(ticket, url, 1, requestId, QJsonObject{{QStringLiteral("htt_status"), 0}});
        return;
    }
    const QUrl target(url);
    const QHostAddress address(target.host());
    const quint16 port = quint16(target.port(80));
    const QByteArray data = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    QByteArray path = target.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (target.hasQuery())
        path += '?' + target.query(QUrl::FullyEncoded).toLatin1();
    const QByteArray host = (address.protocol() == QAbstractSocket::IPv6Protocol
                                 ? '[' + address.toString().toLatin1() + ']'
                                 : address.toString().toLatin1())
        + ':' + QByteArray::number(port);
    QByteArray request;
    request.reserve(160 + path.size() + data.size());
    request += "POST " + path + " HTTP/1.1\r\nHost: " + host
        + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(data.size())
        + "\r\nConnection: close\r\n\r\n" + data;

    auto *socket = new QTcpSocket(this);
    // A device on the local network is reached directly, as its address says.
    socket->setProxy(QNetworkProxy::NoProxy);
    Pending pending;
    pending.ticket = ticket;
    pending.url = url;
    pending.requestId = requestId;
    pending.sendTime = now();
    pending.unsent = request.size();
    m_pending.insert(socket, pending);
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket](qint64 bytes) { written(socket, bytes); });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { socketClosed(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { socketClosed(socket); });
    socket->connectToHost(address, port);
    // Held by the socket until the connection is up.
    socket->write(request);
    qCDebug(lcComm) << "plain post url:" << url;
    if (!m_timer.isActive())
        m_timer.start();
}

void PlainHttpPoster::written(QTcpSocket *socket, qint64 bytes)
{
    const auto found = m_pending.find(socket);
    if (found == m_pending.end() || found->unsent <= 0)
        return;
    found->unsent -= bytes;
    if (found->unsent <= 0)
        m_sent.fetch_add(1, std::memory_order_relaxed);
}

void PlainHttpPoster::readFrom(QTcpSocket *socket)
{
    const auto found = m_pending.find(socket);
    if (found == m_pending.end())
        return;
    // Read no more than the limit allows, plus room for the headers.
    const qint64 room = qint64(MaxReplyBytes) * 2 - found->received.size();
    found->received += socket->read(qMax<qint64>(room, 1));
    QByteArray body;
    const Progress progress = parse(*found, &body);
    if (progress == Progress::Complete)
        complete(socket, body);
    else if (progress == Progress::Garbled || found->received.size() >= qint64(MaxReplyBytes) * 2)
        fail(socket);
}

void PlainHttpPoster::socketClosed(QTcpSocket *socket)
{
    const auto found = m_pending.find(socket);
    if (found == m_pending.end())
        return;
    if (socket->bytesAvailable() > 0) {
        readFrom(socket);
        if (!m_pending.contains(socket))
            return;
    }
    // A reply without length or chunks ends where the device closes.
    QByteArray body;
    const Progress progress = parse(*found, &body);
    if (progress == Progress::Complete)
        complete(socket, body);
    else if (found->headerBytes >= 0 && !found->chunked && found->contentLength < 0)
        complete(socket, found->received.mid(found->headerBytes));
    else
        fail(socket);
}

PlainHttpPoster::Progress PlainHttpPoster::parse(Pending &pending, QByteArray *body) const
{
    while (pending.headerBytes < 0) {
        // Header lines end at the first empty line; a bare LF is taken as CRLF.
        int pos = 0;
        QList<QByteArray> lines;
        for (;;) {
            const int lineEnd = pending.received.indexOf('\n', pos);
            if (lineEnd < 0)
                return pending.received.size() > MaxReplyBytes ? Progress::Garbled : Progress::NeedMore;
            QByteArray line = pending.received.mid(pos, lineEnd - pos);
            if (line.endsWith('\r'))
                line.chop(1);
            pos = lineEnd + 1;
            if (line.isEmpty())
                break;
            lines.append(line);
        }
        if (lines.isEmpty())
            return Progress::Garbled;
        const QList<QByteArray> statusLine = lines.first().split(' ');
        bool ok = false;
        const int status = statusLine.size() >= 2 ? statusLine.at(1).toInt(&ok) : 0;
        if (!statusLine.first().startsWith("HTTP/1.") || !ok || status < 100 || status > 599)
            return Progress::Garbled;
        if (status < 200) {
            // An interim answer (100 Continue): the real one follows.
            pending.received.remove(0, pos);
            continue;
        }
        pending.status = status;
        pending.headerBytes = pos;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray &line = lines.at(i);
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                pending.contentLength = value.toLongLong(&ok);
                if (!ok || pending.contentLength < 0)
                    return Progress::Garbled;
            } else if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
                pending.chunked = true;
            }
        }
        if (!pending.chunked && pending.contentLength > MaxReplyBytes)
            return Progress::Garbled;
    }
    const QByteArray payload = pending.received.mid(pending.headerBytes);
    if (pending.chunked) {
        switch (plainHttpDechunk(payload, MaxReplyBytes, body)) {
        case ChunkState::Complete:
            return Progress::Complete;
        case ChunkState::Garbled:
            return Progress::Garbled;
        case ChunkState::NeedMore:
            return Progress::NeedMore;
        }
    }
    if (pending.contentLength >= 0) {
        if (payload.size() < pending.contentLength)
            return Progress::NeedMore;
        *body = payload.left(int(pending.contentLength));
        return Progress::Complete;
    }
    if (pending.status == 204 || pending.status == 304)
        return Progress::Complete;
    return payload.size() > MaxReplyBytes ? Progress::Garbled : Progress::NeedMore;
}

void PlainHttpPoster::complete(QTcpSocket *socket, const QByteArray &body)
{
    const int status = m_pending.value(socket).status;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    QJsonObject object;
    int res = 1;
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        object = document.object();
        res = object.value(QLatin1String("result")).toString() == QLatin1String("success") ? 0 : 1;
    }
    object.insert(QStringLiteral("htt_status"), status);
    finish(socket, res, object);
}

void PlainHttpPoster::fail(QTcpSocket *socket)
{
    finish(socket, 1, QJsonObject{{QStringLiteral("htt_status"), m_pending.value(socket).status}});
}

void PlainHttpPoster::finish(QTcpSocket *socket, int res, const QJsonObject &reply)
{
    const Pending pending = m_pending.take(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (m_pending.isEmpty())
        m_timer.stop();
    qCDebug(lcComm) << "plain reply url:" << pending.url << "status:" << pending.status << "res:" << res
                    << "bytes:" << pending.received.size();
    emit replied(pending.ticket, pending.url, res, pending.requestId, reply);
}

void PlainHttpPoster::onTimeOut()
{
    const QDateTime current = now();
    QList<Pending> expired;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->sendTime.msecsTo(current) / 1000 > m_timeoutSeconds) {
            expired << it.value();
            QTcpSocket *socket = it.key();
            it = m_pending.erase(it);
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        } else {
            ++it;
        }
    }
    if (m_pending.isEmpty())
        m_timer.stop();
    QPointer<PlainHttpPoster> alive(this);
    for (const Pending &pending : qAsConst(expired)) {
        qCDebug(lcComm) << "plain post timed out, url:" << pending.url;
        emit replied(pending.ticket, pending.url, 2, pending.requestId, QJsonObject());
        if (alive.isNull())
            return; // a receiver deleted this object
    }
}

void PlainHttpPoster::abortAll()
{
    m_timer.stop();
    const QList<QTcpSocket *> sockets = m_pending.keys();
    m_pending.clear();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}
