#include "httpsession.h"

#include "simdevice.h"

#include <keyedlogin.h>
#include <messages.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr int kMaxHeaderBytes = 16 * 1024;
constexpr int kMaxBodyBytes = 1024 * 1024;
constexpr int kHttpIdleTimeoutMs = 30000;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    default: return "Error";
    }
}

QByteArray jsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray errorBody(const QString &reason)
{
    return jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("error")},
                                 {QStringLiteral("reason"), reason}});
}

} // namespace

HttpSession::HttpSession(SimDevice *device, QTcpSocket *socket, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_socket(socket)
    , m_idleTimer(new QTimer(this))
{
    m_socket->setParent(this);
    m_idleTimer->setSingleShot(true);
    m_idleTimer->start(kHttpIdleTimeoutMs);
    connect(m_idleTimer, &QTimer::timeout, m_socket, &QTcpSocket::abort);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpSession::readRequests);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

HttpSession::~HttpSession() = default;

void HttpSession::readRequests()
{
    m_buffer.append(m_socket->readAll());
    m_idleTimer->start(kHttpIdleTimeoutMs);
    Request request;
    while (m_socket->state() == QAbstractSocket::ConnectedState && !m_closeAfterReply && takeRequest(request)) {
        handle(request);
        request = Request();
    }
}

bool HttpSession::takeRequest(Request &request)
{
    const int headerEnd = m_buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (m_buffer.size() > kMaxHeaderBytes)
            fail(431, "request headers too large");
        return false;
    }
    if (headerEnd > kMaxHeaderBytes) {
        fail(431, "request headers too large");
        return false;
    }
    const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
        fail(400, "bad request line");
        return false;
    }
    request.method = requestLine.at(0);
    request.path = requestLine.at(1);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0) {
            fail(400, "bad header line");
            return false;
        }
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    if (request.headers.contains("transfer-encoding")) {
        fail(501, "chunked bodies are not accepted");
        return false;
    }
    qint64 length = 0;
    if (request.headers.contains("content-length")) {
        bool ok = false;
        length = request.headers.value("content-length").toLongLong(&ok);
        if (!ok || length < 0) {
            fail(400, "bad Content-Length");
            return false;
        }
        if (length > kMaxBodyBytes) {
            fail(413, "body too large");
            return false;
        }
    }
    const qint64 bodyStart = headerEnd + 4;
    if (m_buffer.size() - bodyStart < length)
        return false;
    request.body = m_buffer.mid(int(bodyStart), int(length));
    m_buffer.remove(0, int(bodyStart + length));
    if (request.headers.value("connection").toLower() == "close" || requestLine.at(2) == "HTTP/1.0")
        m_closeAfterReply = true;
    return true;
}

void HttpSession::handle(const Request &request)
{
    QByteArray path = request.path;
    const int query = path.indexOf('?');
    if (query >= 0)
        path.truncate(query);
    if (!path.startsWith("/API/")) {
        reply(404, errorBody(QStringLiteral("unknown path")));
        return;
    }
    if (request.method != "POST") {
        reply(405, errorBody(QStringLiteral("only POST is served")));
        return;
    }
    if (path == "/API/Web/Login") {
        handleLogin(request);
        return;
    }
    const QString token = QString::fromLatin1(request.headers.value("x-csrftoken"));
    if (!m_device->webSessionValid(token, QString::fromLatin1(request.headers.value("cookie")))) {
        reply(401, errorBody(QStringLiteral("not logged in")));
        return;
    }
    if (path == "/API/Web/Logout") {
        m_device->closeWebSession(token);
        reply(200, jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")}}));
        return;
    }
    reply(404, errorBody(QStringLiteral("unknown path")));
}

void HttpSession::handleLogin(const Request &request)
{
    const QJsonObject data = QJsonDocument::fromJson(request.body).object().value(QLatin1String("data")).toObject();
    const QString user = data.value(QLatin1String("username")).toString();
    const QString response = data.value(QLatin1String("response")).toString();
    if (response.isEmpty()) {
        // First step: hand out a single-use challenge for the keyed hash.
        const QByteArray challenge = m_device->newWebChallenge();
        const QJsonObject body{{QStringLiteral("result"), QStringLiteral("challenge")},
                               {QStringLiteral("data"),
                                QJsonObject{{QStringLiteral("challenge"),
                                             QString::fromStdString(devsim::toHex(challenge.toStdString()))}}}};
        reply(401, jsonBytes(body));
        return;
    }
    bool hexOk = false;
    const QByteArray challenge = QByteArray::fromStdString(
        devsim::fromHex(data.value(QLatin1String("challenge")).toString().toStdString(), &hexOk));
    if (!hexOk || !m_device->takeWebChallenge(challenge)) {
        reply(401, errorBody(QStringLiteral("unknown or used challenge")));
        return;
    }
    const int status = m_device->checkLogin(user, challenge, response.toLatin1());
    if (status != devsim::LoginOk) {
        const QJsonObject body{{QStringLiteral("result"), QStringLiteral("error")},
                               {QStringLiteral("status"), status}};
        reply(401, jsonBytes(body));
        return;
    }
    QString cookie;
    const QString token = m_device->openWebSession(user, cookie);
    const QJsonObject body{{QStringLiteral("result"), QStringLiteral("success")},
                           {QStringLiteral("data"), QJsonObject{{QStringLiteral("username"), user}}}};
    reply(200, jsonBytes(body),
          {{"X-csrftoken", token.toLatin1()},
           {"Set-Cookie", "session=" + cookie.toLatin1() + "; Path=/; HttpOnly"}});
}

void HttpSession::reply(int status, const QByteArray &body, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    out += "Content-Type: application/json\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const auto &header : headers)
        out += header.first + ": " + header.second + "\r\n";
    out += m_closeAfterReply ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    out += "\r\n";
    out += body;
    m_socket->write(out);
    if (m_closeAfterReply)
        m_socket->disconnectFromHost();
}

void HttpSession::fail(int status, const char *reason)
{
    qInfo("devsim: %s: HTTP request refused: %s", qPrintable(m_device->config().id), reason);
    m_closeAfterReply = true;
    m_buffer.clear();
    reply(status, errorBody(QString::fromLatin1(reason)));
}
