#include "comm/plainhttpposter.h"

#include "comm/commlogging.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QList>
#include <QPointer>
#include <QSocketNotifier>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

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
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll >= 0) {
        m_ready = new QSocketNotifier(m_epoll, QSocketNotifier::Read, this);
        connect(m_ready, &QSocketNotifier::activated, this, &PlainHttpPoster::takeEvents);
    } else {
        qWarning("LAN checks: no epoll descriptor (%s); checks will fail", std::strerror(errno));
    }
}

PlainHttpPoster::~PlainHttpPoster()
{
    abortAll();
    delete m_ready;
    if (m_epoll >= 0)
        ::close(m_epoll);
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
    const QJsonObject noAnswer{{QStringLiteral("htt_status"), 0}};
    if (!accepts(url)) {
        qCDebug(lcComm) << "plain post refused, not an address:" << url;
        emit replied(ticket, url, 1, requestId, noAnswer);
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
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    const QByteArray host =
        (v6 ? '[' + address.toString().toLatin1() + ']' : address.toString().toLatin1()) + ':' + QByteArray::number(port);

    Pending pending;
    pending.ticket = ticket;
    pending.url = url;
    pending.requestId = requestId;
    pending.sendTime = now();
    pending.request.reserve(160 + path.size() + data.size());
    pending.request += "POST " + path + " HTTP/1.1\r\nHost: " + host
        + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(data.size())
        + "\r\nConnection: close\r\n\r\n" + data;

    sockaddr_storage peer{};
    socklen_t peerLength = 0;
    if (v6) {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(&peer);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, sizeof bytes.c);
        in6->sin6_scope_id = address.scopeId().toUInt();
        peerLength = sizeof(sockaddr_in6);
    } else {
        auto *in4 = reinterpret_cast<sockaddr_in *>(&peer);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(port);
        in4->sin_addr.s_addr = htonl(address.toIPv4Address());
        peerLength = sizeof(sockaddr_in);
    }
    const int fd = m_epoll < 0 ? -1 : ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        qCDebug(lcComm) << "plain post: no socket for" << url << std::strerror(errno);
        emit replied(ticket, url, 1, requestId, noAnswer);
        return;
    }
    // Connected or under way; a refusal known at once is answered at once.
    epoll_event watch{};
    watch.events = EPOLLOUT | EPOLLRDHUP;
    watch.data.fd = fd;
    if ((::connect(fd, reinterpret_cast<const sockaddr *>(&peer), peerLength) != 0 && errno != EINPROGRESS)
        || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &watch) != 0) {
        qCDebug(lcComm) << "plain post: no connection to" << url << std::strerror(errno);
        ::close(fd);
        emit replied(ticket, url, 1, requestId, noAnswer);
        return;
    }
    m_pending.insert(fd, pending);
    qCDebug(lcComm) << "plain post url:" << url;
    if (!m_timer.isActive())
        m_timer.start();
}

void PlainHttpPoster::takeEvents()
{
    epoll_event events[64];
    for (;;) {
        const int count = ::epoll_wait(m_epoll, events, 64, 0);
        if (count < 0 && errno == EINTR)
            continue;
        for (int i = 0; i < count; ++i)
            handle(events[i].data.fd, events[i].events);
        if (count < 64)
            return;
    }
}

void PlainHttpPoster::handle(int fd, quint32 events)
{
    const auto found = m_pending.find(fd);
    if (found == m_pending.end())
        return;
    if (found->written < found->request.size()) {
        int error = 0;
        socklen_t length = sizeof error;
        if ((events & EPOLLERR) || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            fail(fd);
            return;
        }
        send(fd, *found);
        return;
    }
    receive(fd, *found);
}

void PlainHttpPoster::send(int fd, Pending &pending)
{
    while (pending.written < pending.request.size()) {
        const ssize_t sent = ::send(fd, pending.request.constData() + pending.written,
                                    size_t(pending.request.size() - pending.written), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the rest when the connection takes more
        if (sent <= 0) {
            fail(fd);
            return;
        }
        pending.written += int(sent);
    }
    m_sent.fetch_add(1, std::memory_order_relaxed);
    epoll_event watch{};
    watch.events = EPOLLIN | EPOLLRDHUP;
    watch.data.fd = fd;
    if (::epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &watch) != 0)
        fail(fd);
}

void PlainHttpPoster::receive(int fd, Pending &pending)
{
    // Read no more than the limit allows, plus room for the headers.
    const int limit = MaxReplyBytes * 2;
    bool closed = false;
    while (pending.received.size() < limit) {
        char buffer[8192];
        const ssize_t got = ::recv(fd, buffer, qMin<size_t>(sizeof buffer, size_t(limit - pending.received.size())), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (got <= 0) {
            // The end of the reply, or a reset: what came is all there is.
            closed = true;
            break;
        }
        pending.received.append(buffer, int(got));
    }
    QByteArray body;
    const Progress progress = parse(pending, &body);
    if (progress == Progress::Complete)
        complete(fd, body);
    else if (progress == Progress::Garbled || pending.received.size() >= limit)
        fail(fd);
    else if (!closed)
        return;
    // A reply without length or chunks ends where the device closes.
    else if (pending.headerBytes >= 0 && !pending.chunked && pending.contentLength < 0)
        complete(fd, pending.received.mid(pending.headerBytes));
    else
        fail(fd);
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

void PlainHttpPoster::complete(int fd, const QByteArray &body)
{
    const int status = m_pending.value(fd).status;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    QJsonObject object;
    int res = 1;
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        object = document.object();
        res = object.value(QLatin1String("result")).toString() == QLatin1String("success") ? 0 : 1;
    }
    object.insert(QStringLiteral("htt_status"), status);
    finish(fd, res, object);
}

void PlainHttpPoster::fail(int fd)
{
    finish(fd, 1, QJsonObject{{QStringLiteral("htt_status"), m_pending.value(fd).status}});
}

void PlainHttpPoster::finish(int fd, int res, const QJsonObject &reply)
{
    const Pending pending = m_pending.take(fd);
    // Closing also takes the descriptor out of the epoll set.
    ::close(fd);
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
            ::close(it.key());
            it = m_pending.erase(it);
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
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        ::close(it.key());
    m_pending.clear();
}
