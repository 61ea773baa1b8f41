/*
 * Answers small HTTP requests with JSON on the loopback address, one request per connection. serve
 * collects the bytes under a time limit, handle picks the action by path, and check passes a
 * look-up on to lookUp, at once or after a scripted delay. lookUp replies from the script or hands
 * m_relays a callback that sends the result. Waiting is done through timers and callbacks on the
 * event loop, so one slow client does not hold up others, and a socket kept across a wait is held
 * in a QPointer because it may be deleted meanwhile.
 */
#include "p2pcompanionserver.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QSharedPointer>
#include <QTcpSocket>
#include <QTimer>

// The warning threshold keeps the qCDebug line in lookUp silent unless logging rules turn it on.
Q_LOGGING_CATEGORY(lcCompanion, "zelvo.p2pserver.debug", QtWarningMsg)

namespace {

const int kMaxHeaderBytes = 16 * 1024;
const int kMaxBodyBytes = 64 * 1024;
const qint64 kMaxScriptBytes = 1024 * 1024;
// A client that has not sent its whole request by then is let go.
const int kRequestTimeoutMs = 10000;
const int kMaxDelayMs = 600000;

// Scripted statuses may be any number from 100 to 599, so unlisted ones need a phrase too: 418 is
// sent as "418 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The "ip or id" types whose text is an address rather than a P2P id.
bool isAddressType(const QString &type, const QString &key)
{
    if (type == QLatin1String("ip") || type == QLatin1String("ddns"))
        return true;
    return type.isEmpty() && key.contains(QLatin1Char('.'));
}

// Zero means "not given" to the callers, so values out of range are dropped, not clamped: a port
// of 70000 becomes 0. Fractions are cut, and a number written as a JSON string also gives 0.
int boundedInt(const QJsonValue &value, int low, int high)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (number < low || number > high)
        return 0;
    return int(number);
}

} // namespace

P2PCompanionServer::P2PCompanionServer(quint16 port, QObject *parent)
    : QObject(parent), m_port(port)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
    tryListen();
}

// The object can exist without listening; isListening tells. A successful listen starts no timer,
// which ends the retries.
void P2PCompanionServer::tryListen()
{
    if (m_server.listen(QHostAddress::LocalHost, m_port))
        return;
    // Another companion holds the port: stay up and try again later rather
    // than end, which would make the supervisor restart us at once.
    QTimer::singleShot(5000, this, &P2PCompanionServer::tryListen);
}

// Anything unusable (no variable, an unreadable or oversized file, no object under the key) gives
// the default result, whose status 0 leads to a real look-up.
P2PCompanionServer::Scripted P2PCompanionServer::scriptedAnswer(const QString &key)
{
    Scripted scripted;
    const QString path = qEnvironmentVariable("KTP2P_SERVER_SCRIPT");
    if (path.isEmpty())
        return scripted;
    // Read at every check, so that a test may change it between checks.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxScriptBytes)
        return scripted;
    const QJsonObject answers = QJsonDocument::fromJson(file.read(kMaxScriptBytes)).object();
    const QJsonValue entry = answers.value(key);
    if (!entry.isObject())
        return scripted;
    const QJsonObject object = entry.toObject();
    scripted.present = true;
    scripted.status = boundedInt(object.value(QLatin1String("status")), 100, 599);
    scripted.mediaPort = boundedInt(object.value(QLatin1String("media_port")), 1, 65535);
    scripted.delayMs = boundedInt(object.value(QLatin1String("delay_ms")), 0, kMaxDelayMs);
    // A port alone implies success: {"media_port": 9000} is answered with 200. An entry with only
    // a delay keeps status 0, so the device is really looked up after the wait.
    if (scripted.status == 0 && scripted.mediaPort > 0)
        scripted.status = 200;
    return scripted;
}

// Does nothing for a null or closed socket, so late callbacks may call it without checking first.
void P2PCompanionServer::answer(QTcpSocket *socket, int status, const QJsonObject &body)
{
    if (socket == nullptr || socket->state() != QAbstractSocket::ConnectedState)
        return;
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status)
                  + "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                  + QByteArray::number(text.size()) + "\r\n\r\n" + text);
    // Qt sends what is still in the write buffer before closing; abort would discard it. The
    // disconnected signal then deletes the socket through the connection made in serve.
    socket->disconnectFromHost();
}

void P2PCompanionServer::serve(QTcpSocket *socket)
{
    // Shared with the readyRead handler, which outlives this call and adds to the same buffer at
    // every arrival.
    auto buffer = QSharedPointer<QByteArray>::create();
    auto *patience = new QTimer(socket);
    patience->setSingleShot(true);
    // A timeout drops the connection without a reply. The timer also serves as the state of the
    // request: while it is active, more bytes are awaited.
    connect(patience, &QTimer::timeout, socket, &QTcpSocket::abort);
    patience->start(kRequestTimeoutMs);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, patience] {
        if (!patience->isActive())
            return; // the request is complete and being answered
        buffer->append(socket->readAll());
        const int headerEnd = buffer->indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            if (buffer->size() > kMaxHeaderBytes) {
                patience->stop();
                answer(socket, 400, QJsonObject{{QStringLiteral("reason"), QStringLiteral("header too long")}});
            }
            return;
        }
        // Only line feeds are split on; trimming each line removes the carriage return. Without a
        // Content-Length header the body counts as empty.
        const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        qint64 length = 0;
        bool lengthOk = true;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                length = line.mid(colon + 1).trimmed().toLongLong(&lengthOk);
        }
        if (requestLine.size() < 2 || !lengthOk || length < 0 || length > kMaxBodyBytes) {
            patience->stop();
            answer(socket, 400, QJsonObject{{QStringLiteral("reason"), QStringLiteral("bad request")}});
            return;
        }
        // The 4 is the blank line's "\r\n\r\n". With headerEnd at 100 and a length of 20, handling
        // waits for 124 bytes. Until then each arrival parses the header again from the start.
        if (buffer->size() < headerEnd + 4 + length)
            return;
        // Must stop before handling: a scripted delay can be far longer than the request timeout,
        // which would otherwise abort the socket before its answer. It also makes further arrivals
        // return at the top.
        patience->stop();
        const QByteArray bodyText = buffer->mid(headerEnd + 4, int(length));
        QByteArray path = requestLine.at(1);
        const int query = path.indexOf('?');
        if (query >= 0)
            path.truncate(query);
        // A body that is not a JSON object arrives as an empty one, which "/Check" refuses for
        // lack of a key and "/Stop" takes as a request without an id.
        handle(socket, requestLine.at(0), path, QJsonDocument::fromJson(bodyText).object());
    });
}

// The path is tested before the method, so an unknown path gives 404 for every method and 405 is
// kept for the two known ones.
void P2PCompanionServer::handle(QTcpSocket *socket, const QByteArray &method, const QByteArray &path,
                                const QJsonObject &body)
{
    if (path != "/Check" && path != "/Stop") {
        answer(socket, 404, QJsonObject{{QStringLiteral("reason"), QStringLiteral("no such path")}});
        return;
    }
    if (method != "POST") {
        answer(socket, 405, QJsonObject{{QStringLiteral("reason"), QStringLiteral("POST only")}});
        return;
    }
    if (path == "/Check") {
        check(QPointer<QTcpSocket>(socket), body);
        return;
    }
    // "/Stop" with an id ends that id's relay; without one it only cancels
    // look-ups still running: a relay in use by a logged-in client stays.
    const QString key = body.value(QLatin1String("ip or id")).toString().trimmed();
    const int ended = key.isEmpty() ? m_relays.cancelPending() : m_relays.stop(key);
    answer(socket, 200, QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                                    {QStringLiteral("stopped"), ended}});
}

void P2PCompanionServer::check(const QPointer<QTcpSocket> &socket, const QJsonObject &body)
{
    const QString key = body.value(QLatin1String("ip or id")).toString().trimmed();
    const int webPort = boundedInt(body.value(QLatin1String("web port")), 0, 65535);
    const QString type = body.value(QLatin1String("p2p type")).toString().trimmed().toLower();
    if (key.isEmpty() || key.size() > 256) {
        answer(socket, 400, QJsonObject{{QStringLiteral("reason"), QStringLiteral("no \"ip or id\"")}});
        return;
    }
    // Read before the delay starts, so changing the script during the wait does not alter this
    // answer.
    const Scripted scripted = scriptedAnswer(key);
    if (scripted.delayMs > 0) {
        // Held back without blocking anything else; a client gone meanwhile
        // is not answered.
        QTimer::singleShot(scripted.delayMs, this, [this, socket, key, webPort, type, scripted] {
            if (socket)
                lookUp(socket, key, webPort, type, scripted);
        });
        return;
    }
    lookUp(socket, key, webPort, type, scripted);
}

void P2PCompanionServer::lookUp(const QPointer<QTcpSocket> &socket, const QString &key, int webPort,
                                const QString &type, const Scripted &scripted)
{
    // A scripted status ends the request here without touching m_relays.
    if (scripted.status != 0) {
        QJsonObject body;
        if (scripted.mediaPort > 0)
            body.insert(QStringLiteral("media_port"), scripted.mediaPort);
        answer(socket, scripted.status, body);
        return;
    }
    const bool address = isAddressType(type, key);
    qCDebug(lcCompanion) << "check of" << (address ? "an address" : "a P2P id") << "type" << type;
    // Holds the socket weakly: if the client is gone when the result comes, the pointer is null
    // and answer returns. A port of 0 or less means nothing was found.
    const auto done = [socket](int port) {
        if (port > 0)
            answer(socket, 200, QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                                            {QStringLiteral("media_port"), port}});
        else
            answer(socket, 404, QJsonObject{{QStringLiteral("result"), QStringLiteral("failed")},
                                            {QStringLiteral("reason"), QStringLiteral("device not found")}});
    };
    // The web port matters only for an address; an id is looked up without it.
    if (address)
        m_relays.findSdkPort(key, webPort, done);
    else
        m_relays.relayFor(key, done);
}
