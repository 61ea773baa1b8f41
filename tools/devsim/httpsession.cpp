/*
 * Serves one HTTP connection of a simulated device, with keep-alive and requests sent back to
 * back. readRequests moves socket bytes into a buffer, takeRequest cuts complete requests out of
 * it, and handle passes each to the part of the device that owns its path. Answers leave through
 * reply, either directly or by way of answerScripted when they are delayed or withheld. Two flags
 * steer the loop: m_holding stops it while an answer is pending, so answers keep the order of the
 * requests, and m_closeAfterReply ends it for good. Code that clears m_holding must call
 * readRequests again, or requests already received would wait for new bytes.
 */
#include "httpsession.h"

#include "aistore.h"

#include "deviceclock.h"
#include "deviceinfo.h"
#include "devicecolour.h"
#include "devicelights.h"
#include "devicetags.h"
#include "occupancydevice.h" // occupancy counts, maps and pictures
#include "deviceosd.h"
#include "deviceptzlens.h" // PTZ and lens paths
#include "devsimlogging.h"
#include "firmwareupgrade.h"
#include "passwordapi.h"
#include "core/logmask.h"
#include "simdevice.h"
#include "switch/deviceswitch.h" // managed PoE switches
#include "onvif/onvifdeferredanswer.h"
#include "onvif/onvifdevice.h"

#include <keyedlogin.h>
#include <messages.h>

#include <QHostAddress>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

// The address a request reached, IPv4 in its dotted form also when the
// socket holds it mapped into IPv6.
QString reachedAddress(const QHostAddress &local)
{
    bool isV4 = false;
    // The conversion also accepts an IPv4 address mapped into IPv6, so both socket kinds record
    // the same text.
    const quint32 v4 = local.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : local.toString();
}

// Size limits of one request. The body limit is applied to the announced length, before the body
// has been received.
constexpr int kMaxHeaderBytes = 16 * 1024;
constexpr int kMaxBodyBytes = 1024 * 1024;
// Face requests carry pictures: a compare search or an add of compare faces
// holds a page of them.
constexpr int kMaxAiBodyBytes = 16 * 1024 * 1024;
// Counted from the last bytes received; the timer is stopped while an answer is held.
constexpr int kHttpIdleTimeoutMs = 30000;
constexpr qint64 kHttpReadChunk = 64 * 1024;
// Web-login challenges one connection may hold at a time.
constexpr int kMaxChallengesPerConnection = 4;
// What the request list keeps of a body.
constexpr int kMaxRecordedBody = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    // A status not listed still gets a phrase, so the status line keeps its three parts.
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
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

QByteArray successBody(const QJsonObject &data)
{
    return jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                                 {QStringLiteral("data"), data}});
}

// The device's date format ("YYYY-MM-DD", "DD/MM/YYYY", "MM/DD/YYYY", ...) as a Qt format.
QString qtDateFormat(QString deviceFormat)
{
    // "DD/MM/YYYY" becomes "dd/MM/yyyy". The month stays in capitals because "mm" means minutes to
    // Qt.
    return deviceFormat.replace(QLatin1String("YYYY"), QLatin1String("yyyy")).replace(QLatin1String("DD"),
                                                                                       QLatin1String("dd"));
}

} // namespace

HttpSession::HttpSession(SimDevice *device, QTcpSocket *socket, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_socket(socket)
    , m_idleTimer(new QTimer(this))
{
    // The session owns the socket, so deleting the session deletes it too.
    m_socket->setParent(this);
    // Bounds what Qt buffers for a connection. While the loop is held nothing is read, and the
    // client's further bytes wait in the network.
    m_socket->setReadBufferSize(kHttpReadChunk);
    m_idleTimer->setSingleShot(true);
    m_idleTimer->start(kHttpIdleTimeoutMs);
    // An abort also ends in disconnected, so an idle connection is removed through the same path
    // as one the client closes.
    connect(m_idleTimer, &QTimer::timeout, m_socket, &QTcpSocket::abort);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpSession::readRequests);
    // Deleted later, not at once, because the signal can arrive while one of this session's own
    // methods is running, from an abort for example.
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

HttpSession::~HttpSession() = default;

void HttpSession::readRequests()
{
    // Checked again after each request, since handling one may close the connection or start a
    // held answer.
    while (m_socket->state() == QAbstractSocket::ConnectedState && !m_closeAfterReply && !m_holding) {
        Request request;
        // The buffer is tried before the socket: it may already hold a further complete request,
        // for which no new readyRead would come.
        if (takeRequest(request)) {
            handle(request);
            continue;
        }
        // takeRequest also returns false after refusing a request; the connection is then closing
        // and nothing more may be read.
        if (m_closeAfterReply)
            return;
        const QByteArray bytes = m_socket->read(kHttpReadChunk);
        if (bytes.isEmpty())
            return;
        // Any bytes restart the time-out, so a large body that arrives slowly but steadily is not
        // cut off.
        m_idleTimer->start(kHttpIdleTimeoutMs);
        m_buffer.append(bytes);
    }
}

bool HttpSession::takeRequest(Request &request)
{
    // Works in two stages kept across calls. Once the header is parsed, m_headerDone, m_bodyStart
    // and m_current remember it, and later calls only check whether the body is complete.
    if (!m_headerDone) {
        // Only the bytes that came since the last look are searched.
        const int headerEnd = m_buffer.indexOf("\r\n\r\n", m_scanFrom);
        if (headerEnd < 0) {
            if (m_buffer.size() > kMaxHeaderBytes)
                fail(431, "request headers too large");
            // Steps back three bytes because the four-byte end mark may be split between reads.
            // With 100 bytes ending in "\r\n\r", the next search starts at 97 and still finds it.
            // After fail the buffer is empty and this gives 0.
            m_scanFrom = qMax(0, m_buffer.size() - 3);
            return false;
        }
        // The check above covers a header without an end so far; this one covers a header whose
        // end arrived with the bytes that took it over the limit.
        if (headerEnd > kMaxHeaderBytes) {
            fail(431, "request headers too large");
            return false;
        }
        m_current = Request();
        if (!parseHeader(m_buffer.left(headerEnd), m_current))
            return false;
        m_headerDone = true;
        m_bodyStart = headerEnd + 4;
    }
    if (m_buffer.size() - m_bodyStart < m_current.bodyLength)
        return false;
    request = m_current;
    request.body = m_buffer.mid(m_bodyStart, int(m_current.bodyLength));
    // Removes this request alone. Bytes after its body are the start of the next one and stay, so
    // the search has to begin again at 0.
    m_buffer.remove(0, m_bodyStart + int(m_current.bodyLength));
    m_headerDone = false;
    m_scanFrom = 0;
    m_current = Request();
    // Set before the request is handled, so that its reply already says "Connection: close".
    // HTTP/1.0 connections are closed after one answer whatever their headers say.
    if (request.headers.value("connection").toLower() == "close" || request.version == "HTTP/1.0")
        m_closeAfterReply = true;
    return true;
}

bool HttpSession::parseHeader(const QByteArray &block, Request &request)
{
    // Lines are split at the line feed; the trimming below removes the carriage return left at
    // their ends.
    const QList<QByteArray> lines = block.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
        fail(400, "bad request line");
        return false;
    }
    request.method = requestLine.at(0);
    request.target = requestLine.at(1);
    request.version = requestLine.at(2);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        // Refuses a line without a colon and one with an empty name, where the colon is at 0.
        if (colon <= 0) {
            fail(400, "bad header line");
            return false;
        }
        // Names are kept in lower case; lookups elsewhere must use that form, as "x-csrftoken"
        // does.
        const QByteArray name = line.left(colon).trimmed().toLower();
        // Two lengths could be read differently by a proxy and by us.
        if (name == "content-length" && request.headers.contains(name)) {
            fail(400, "two Content-Length headers");
            return false;
        }
        request.headers.insert(name, line.mid(colon + 1).trimmed());
    }
    // The end of a body is found by Content-Length alone, so with another framing the next request
    // would be read from the wrong place.
    if (request.headers.contains("transfer-encoding")) {
        fail(501, "chunked bodies are not accepted");
        return false;
    }
    if (request.headers.contains("content-length")) {
        bool ok = false;
        const QByteArray text = request.headers.value("content-length");
        request.bodyLength = text.toLongLong(&ok);
        // The signs are tested in the text because the number hides them: "+5" parses as 5 and
        // "-0" as 0.
        if (!ok || request.bodyLength < 0 || text.startsWith('+') || text.startsWith('-')) {
            fail(400, "bad Content-Length");
            return false;
        }
        // 16 MiB for paths under "/API/AI/", 1 MiB for the rest.
        if (request.bodyLength > (request.target.startsWith("/API/AI/") ? kMaxAiBodyBytes : kMaxBodyBytes)) {
            fail(413, "body too large");
            return false;
        }
    }
    return true;
}

void HttpSession::handle(const Request &request)
{
    // Tries the handlers in a fixed order, and the first that claims the path answers. ONVIF comes
    // first, then the request is recorded, then come the two pages that work without the JSON API,
    // then the method, script and session checks, and last the device's parts. A new path has to
    // be placed with these checks in mind: above the session check it is open to anyone.
    QByteArray path = request.target;
    QByteArray query;
    const int queryAt = path.indexOf('?');
    if (queryAt >= 0) {
        query = path.mid(queryAt + 1);
        path.truncate(queryAt);
    }
    if (m_device->onvif() && OnvifDevice::servesPath(path)) {
        // Kept apart from the JSON request list: SOAP bodies carry their own secrets.
        answerOnvif(request);
        return;
    }
    const QString token = QString::fromLatin1(request.headers.value("x-csrftoken"));
    bool tokenMatched = false;
    bool cookieMatched = false;
    m_device->matchWebSession(token, QString::fromLatin1(request.headers.value("cookie")), tokenMatched,
                              cookieMatched);
    // Recorded before any check below, so requests answered with 401, 404 or 405 are in the list
    // as well. The body is masked by the rules of its path, and the session is given as two flags
    // rather than as its token and cookie.
    m_device->recordHttpRequest(
        QJsonObject{{QStringLiteral("method"), QString::fromLatin1(request.method)},
                    {QStringLiteral("path"), QString::fromLatin1(path)},
                    {QStringLiteral("query"), QString::fromUtf8(QByteArray::fromPercentEncoding(query))},
                    {QStringLiteral("address"), reachedAddress(m_socket->localAddress())},
                    {QStringLiteral("token_matched"), tokenMatched},
                    {QStringLiteral("cookie_matched"), cookieMatched},
                    {QStringLiteral("body"), QString::fromUtf8(DevicePasswords::answersWithoutSession(path)
                                                                   || path.startsWith("/API/RecoverPassword/")
                                                               ? DevicePasswords::maskedBody(request.body.left(kMaxRecordedBody))
                                                               : SimSwitchConfig::isSwitchPath(path)
                                                               ? DeviceSwitch::recordedBody(path, request.body, kMaxRecordedBody)
                                                               : maskSecretsInJson(request.body.left(kMaxRecordedBody)))}});

    // Served even when the JSON API is switched off, like the web page below.
    if (path == "/v1/exchange") {
        answerP2pExchange(request, query);
        return;
    }
    if (path == "/" && m_device->config().webUi) {
        answerWebUi(request, query);
        return;
    }
    if (!m_device->config().httpApi) {
        handleWithoutApi(request, path);
        return;
    }
    if (!path.startsWith("/API/")) {
        reply(404, errorBody(QStringLiteral("unknown path")));
        return;
    }
    if (request.method != "POST") {
        reply(405, errorBody(QStringLiteral("only POST is served")));
        return;
    }
    // A script replaces the normal answer of its path. For the login path this means no challenge
    // is given and no session opened.
    const SimDevice::HttpScript *script = m_device->httpScript(path);
    if (path == "/API/Web/Login" && !script) {
        handleLogin(request);
        return;
    }
    // The probe, the keys, the rules and the reset answer a found device
    // that nobody is logged in to.
    const bool session = tokenMatched && cookieMatched;
    // The login path needs an exception here because a scripted login comes this far without a
    // session.
    if (path != "/API/Web/Login" && !session && !DevicePasswords::answersWithoutSession(path)) {
        reply(401, errorBody(QStringLiteral("not logged in")));
        return;
    }
    if (script) {
        // The scripted answer bypasses the store that would have seen this request, so the request
        // is noted there by hand.
        if (!AiStore::msgTypeOfPath(QString::fromLatin1(path)).isEmpty()) {
            AiStore::of(m_device)->noteRequest(QJsonDocument::fromJson(request.body).object(), AiStore::HttpRoute,
                                               QString::fromLatin1(path));
        } else if (DeviceOccupancy::servesPath(m_device, path)) {
            DeviceOccupancy::noteRequest(m_device, path, request.body);
        }
        if (script->close) {
            // The device drops the link instead of answering, as a recorder
            // that restarts mid-request does.
            m_holding = true;
            m_idleTimer->stop();
            QTimer::singleShot(script->delayMs, Qt::PreciseTimer, this, [this] { m_socket->abort(); });
            return;
        }
        answerScripted(script->status, script->body, script->contentType, script->delayMs, script->never);
        return;
    }
    DeviceSwitch::Answer switchAnswer;
    // The peer's address goes along because the switch code gets no access to the socket.
    const DeviceSwitch::Request switchRequest{path, request.body, request.headers,
                                              m_socket->peerAddress().toString()};
    // From here on each handler returns true when the path was its own and has then filled in
    // status and body; false lets the next one try.
    if (DeviceSwitch::answerHttp(m_device, switchRequest, switchAnswer)) {
        answerScripted(switchAnswer.status, switchAnswer.body, switchAnswer.contentType, switchAnswer.delayMs,
                       switchAnswer.never, switchAnswer.headers);
        if (switchAnswer.rebootMs > 0)
            m_device->rebootFor(switchAnswer.rebootMs);
        return;
    }
    int passwordStatus = 200;
    QByteArray passwordReply;
    // Some password paths answer without a session, so the handler is told whether there is one.
    if (m_device->passwords()->handle(path, request.body, session, passwordStatus, passwordReply)) {
        reply(passwordStatus, passwordReply);
        return;
    }
    int lightsStatus = 200;
    QByteArray lightsReply;
    if (DeviceLights::answerHttp(m_device, path, request.body, lightsStatus, lightsReply)) {
        reply(lightsStatus, lightsReply);
        return;
    }
    int tagStatus = 200;
    QByteArray tagReply;
    if (DeviceTags::answerHttp(m_device, path, request.body, tagStatus, tagReply)) {
        reply(tagStatus, tagReply);
        return;
    }
    int osdStatus = 200;
    QByteArray osdReply;
    if (DeviceOsd::answerHttp(m_device, path, request.body, osdStatus, osdReply)) {
        reply(osdStatus, osdReply);
        return;
    }
    int colourStatus = 200;
    QByteArray colourReply;
    if (DeviceColour::answerHttp(m_device, path, request.body, colourStatus, colourReply)) {
        reply(colourStatus, colourReply);
        return;
    }
    int ptzStatus = 200;
    QByteArray ptzReply;
    if (DevicePtzLens::handleHttp(m_device, path, request.body, ptzStatus, ptzReply)) {
        reply(ptzStatus, ptzReply);
        return;
    }
    int pictureStatus = 200;
    QByteArray pictureReply;
    if (PictureCatalogue::answerHttp(m_device, path, request.body, pictureStatus, pictureReply)) {
        reply(pictureStatus, pictureReply);
        return;
    }
    int occupancyStatus = 200;
    QByteArray occupancyReply;
    if (DeviceOccupancy::answerHttp(m_device, path, request.body, occupancyStatus, occupancyReply)) {
        reply(occupancyStatus, occupancyReply);
        return;
    }
    const QString aiMsgType = AiStore::msgTypeOfPath(QString::fromLatin1(path));
    if (!aiMsgType.isEmpty()) {
        QJsonParseError parseError;
        const QJsonDocument envelope = QJsonDocument::fromJson(request.body, &parseError);
        // Checked before the store is asked, so that a malformed body gets a 400 and not an answer
        // to an empty request.
        if (parseError.error != QJsonParseError::NoError || !envelope.isObject()) {
            reply(400, errorBody(QStringLiteral("the body is not a JSON object")));
            return;
        }
        QJsonObject answer = AiStore::of(m_device)->answer(envelope.object(), AiStore::HttpRoute,
                                                           QString::fromLatin1(path));
        if (answer.isEmpty()) {
            // The device drops the link without an answer.
            closeWhenSent();
            return;
        }
        // A result set by the store, an error for example, is kept; success is filled in only
        // where none was given.
        if (!answer.contains(QLatin1String("result")))
            answer.insert(QStringLiteral("result"), QStringLiteral("success"));
        reply(200, jsonBytes(answer));
        return;
    }
    if (path == "/API/Web/Logout") {
        m_device->closeWebSession(token);
        reply(200, jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")}}));
    } else if (path == "/API/SystemInfo/Base/Get") {
        reply(200, successBody(QJsonObject{{QStringLiteral("p2p_id"), m_device->config().p2pId},
                                           {QStringLiteral("iot_id"), m_device->config().iotId}}));
    } else if (path == "/API/switch/SystemConfig/DateTime/Get") {
        // Taken once, so that date and time come from the same moment even around midnight.
        const QDateTime now = m_device->now();
        reply(200, successBody(QJsonObject{{QStringLiteral("date_format"), m_device->config().dateFormat},
                                           {QStringLiteral("date"),
                                            now.toString(qtDateFormat(m_device->config().dateFormat))},
                                           {QStringLiteral("time"), now.toString(QStringLiteral("hh:mm:ss"))}}));
    } else if (path == "/API/SystemConfig/DateTime/Get") {
        reply(200, successBody(DeviceClock::dateTimeData(m_device->now(), m_device->config().dateFormat)));
    } else if (path == "/API/switch/SystemConfig/DateTime/Set") {
        answerDateTimeSet(request);
    } else if (path == "/API/Login/DevicePage/Get") {
        reply(200, successBody(QJsonObject{{QStringLiteral("main"), m_device->config().devicePages}}));
    } else if (path == "/API/Maintenance/Log/Search") {
        reply(200, jsonBytes(m_device->params().deviceLog().httpSearch(QJsonDocument::fromJson(request.body).object())));
    } else if (path == "/API/Maintenance/AutoUpgrade/Set") {
        // The answer is success also when an upgrade is already running; the request is then
        // recorded but starts nothing.
        m_device->upgrade()->request(QJsonObject{{QStringLiteral("via"), QStringLiteral("http")},
                                                 {QStringLiteral("path"), QString::fromLatin1(path)}});
        reply(200, jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                                         {QStringLiteral("htt_status"), 200},
                                         {QStringLiteral("reason"), QString()}}));
    } else {
        reply(404, errorBody(QStringLiteral("unknown path")));
    }
}

void HttpSession::answerP2pExchange(const Request &request, const QByteArray &query)
{
    if (request.method != "GET") {
        reply(405, errorBody(QStringLiteral("only GET is served")));
        return;
    }
    // Percent escapes are decoded, so the uid is compared in its plain form.
    const QString uid = QUrlQuery(QString::fromUtf8(query)).queryItemValue(QStringLiteral("uid"), QUrl::FullyDecoded);
    // A missing uid is not looked up and ends in the same 404 as an unknown one.
    const QString id = uid.isEmpty() ? QString() : m_device->passwords()->exchangedId(uid);
    if (id.isEmpty()) {
        reply(404, errorBody(QStringLiteral("unknown uid")));
        return;
    }
    reply(200, jsonBytes(QJsonObject{{QStringLiteral("id"), id}}));
}

// Shows which of the browser's cookies were accepted. A mismatch is still answered with 200; the
// outcome is in the title and in one row per cookie.
void HttpSession::answerWebUi(const Request &request, const QByteArray &query)
{
    if (request.method != "GET") {
        reply(405, errorBody(QStringLiteral("only GET is served")));
        return;
    }
    if (QUrlQuery(QString::fromLatin1(query)).queryItemValue(QStringLiteral("zelvo")) != QLatin1String("1")) {
        reply(404, errorBody(QStringLiteral("unknown page")));
        return;
    }
    // The browser's cookies: "session" and "token" must both belong to one
    // live session; "lg" must name a language as the client's files do.
    QHash<QString, QString> cookies;
    const QStringList parts = QString::fromLatin1(request.headers.value("cookie")).split(QLatin1Char(';'));
    for (const QString &part : parts) {
        const int equals = part.indexOf(QLatin1Char('='));
        // Split at the first equals sign, so a value may contain further ones. Parts without a
        // name are skipped.
        if (equals > 0)
            cookies.insert(part.left(equals).trimmed(), part.mid(equals + 1).trimmed());
    }
    bool tokenMatched = false;
    bool sessionMatched = false;
    // The match expects the text of a Cookie header, so the session value is put back into that
    // form. The token comes from a cookie here, not from the X-csrftoken header, since a browser
    // opening a page sends no such header by itself.
    m_device->matchWebSession(cookies.value(QStringLiteral("token")),
                              QStringLiteral("session=") + cookies.value(QStringLiteral("session")), tokenMatched,
                              sessionMatched);
    // A session cookie counts only together with its token, so a wrong token marks both rows as
    // not matched.
    sessionMatched = sessionMatched && tokenMatched;
    const QString language = cookies.value(QStringLiteral("lg"));
    // Exactly three capital letters: "ENG" matches, "en" and "ENGL" do not.
    const bool languageMatched = QRegularExpression(QStringLiteral("^[A-Z]{3}$")).match(language).hasMatch();
    QStringList failed;
    if (!sessionMatched)
        failed.append(QStringLiteral("session"));
    if (!tokenMatched)
        failed.append(QStringLiteral("token"));
    if (!languageMatched)
        failed.append(QStringLiteral("lg"));
    // With no cookies at all the title reads "not matched: session, token, lg".
    const QString title = failed.isEmpty() ? QStringLiteral("matched")
                                           : QStringLiteral("not matched: ") + failed.join(QStringLiteral(", "));
    auto row = [](const char *name, bool matched) {
        return QStringLiteral("<p id=\"%1\">%2</p>\n")
            .arg(QLatin1String(name), matched ? QStringLiteral("matched") : QStringLiteral("not matched"));
    };
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + title
        + QStringLiteral("</title></head>\n<body>\n<h1>") + m_device->config().name.toHtmlEscaped()
        + QStringLiteral("</h1>\n") + row("session", sessionMatched) + row("token", tokenMatched)
        + row("lg", languageMatched) + QStringLiteral("</body></html>\n");
    qCDebug(lcDevsim, "devsim: %s: web page, %s", qPrintable(m_device->config().id), qPrintable(title));
    reply(200, page.toUtf8(), {}, "text/html; charset=utf-8");
}

void HttpSession::handleWithoutApi(const Request &request, const QByteArray &path)
{
    // The only path a device without the JSON API serves here. The query was cut off before, so
    // parameters do not disturb the comparison.
    if (path != "/new-cgi-bin/mediaport.cgi") {
        reply(404, errorBody(QStringLiteral("unknown path")));
        return;
    }
    if (request.method != "GET") {
        reply(405, errorBody(QStringLiteral("only GET is served")));
        return;
    }
    // Escaped so that "<" or "&" in the configured text cannot break the XML.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n<custom>"
        + m_device->config().customText.toHtmlEscaped().toUtf8() + "</custom>\n</config>\n";
    reply(200, xml, {}, "text/xml");
}

void HttpSession::answerDateTimeSet(const Request &request)
{
    // A body that is not JSON gives an empty object, hence an invalid date, and ends in the 400
    // below.
    const QJsonObject data = QJsonDocument::fromJson(request.body).object().value(QLatin1String("data")).toObject();
    const QDate date = QDate::fromString(data.value(QLatin1String("date")).toString(),
                                         qtDateFormat(m_device->config().dateFormat));
    const QTime time = QTime::fromString(data.value(QLatin1String("time")).toString(), QStringLiteral("hh:mm:ss"));
    if (!date.isValid() || !time.isValid()) {
        reply(400, errorBody(QStringLiteral("\"date\" or \"time\" does not match the device's format")));
        return;
    }
    // The device keeps an offset to the host's clock, not a fixed time, so its clock runs on.
    // Setting 12:05:00 when the host has 12:00:00 of the same day stores 300.
    m_device->setClockOffsetSeconds(QDateTime::currentDateTime().secsTo(QDateTime(date, time, Qt::LocalTime)));
    reply(200, jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")}}));
}

// Login takes two requests on the same connection: one without a response fetches a challenge, the
// second sends the challenge back with the response computed from it. A client that opens a new
// connection in between is refused, because the challenges belong to the session object.
void HttpSession::handleLogin(const Request &request)
{
    const QJsonObject data = QJsonDocument::fromJson(request.body).object().value(QLatin1String("data")).toObject();
    const QString user = data.value(QLatin1String("username")).toString();
    const QString response = data.value(QLatin1String("response")).toString();
    if (response.isEmpty()) {
        // First step: a single-use challenge for the keyed hash, kept by this
        // connection only, so nobody else's requests can push it out.
        const QByteArray challenge = QByteArray::fromStdString(devsim::randomBytes(devsim::kChallengeBytes));
        m_challenges.append(challenge);
        // A fifth challenge pushes out the oldest of the four held, whose login then fails as
        // unknown.
        while (m_challenges.size() > kMaxChallengesPerConnection)
            m_challenges.removeFirst();
        const QJsonObject body{{QStringLiteral("result"), QStringLiteral("challenge")},
                               {QStringLiteral("data"),
                                QJsonObject{{QStringLiteral("challenge"),
                                             QString::fromStdString(devsim::toHex(challenge.toStdString()))}}}};
        // The status is 401 here too; a client tells this step from a failure by "result" being
        // "challenge".
        reply(401, jsonBytes(body));
        return;
    }
    bool hexOk = false;
    const QByteArray challenge = QByteArray::fromStdString(
        devsim::fromHex(data.value(QLatin1String("challenge")).toString().toStdString(), &hexOk));
    // Removing the challenge is part of the test, so it is used up before the response is checked
    // and a failed attempt needs a new one.
    if (!hexOk || challenge.isEmpty() || m_challenges.removeAll(challenge) == 0) {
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
    const QString token = m_device->openWebSession(user, cookie, true);
    const QJsonObject body{{QStringLiteral("result"), QStringLiteral("success")},
                           {QStringLiteral("data"), QJsonObject{{QStringLiteral("username"), user}}}};
    // The client must keep both values: later requests need the token in X-csrftoken and the
    // cookie.
    reply(200, jsonBytes(body),
          {{"X-csrftoken", token.toLatin1()},
           {"Set-Cookie", "session=" + cookie.toLatin1() + "; Path=/; HttpOnly"}});
}

void HttpSession::closeWhenSent()
{
    // Stops the read loop; disconnectFromHost then lets bytes already written go out before the
    // link closes.
    m_closeAfterReply = true;
    m_idleTimer->stop();
    m_socket->disconnectFromHost();
}

void HttpSession::answerOnvif(const Request &request)
{
    // The full target is passed, with its query, since the path was only cut in the caller's copy.
    const OnvifDevice::Answer answer = m_device->onvif()->handle(request.method, request.target,
                                                                 request.headers.value("authorization"), request.body);
    if (answer.deferred) {
        // Held (a pull waiting for events, a picture being drawn): the
        // connection takes no further request until the answer is sent.
        OnvifDeferredAnswer *deferred = answer.deferred;
        // If the connection goes first, the pending answer is deleted with the session, and its
        // handler, which uses this session, goes too.
        deferred->setParent(this);
        m_holding = true;
        m_idleTimer->stop();
        const int delayMs = answer.delayMs;
        deferred->setHandler([this, deferred, delayMs](const OnvifDevice::Answer &ready) {
            // Deferred deletion, because this handler is being called by that very object.
            deferred->deleteLater();
            m_holding = false;
            m_idleTimer->start(kHttpIdleTimeoutMs);
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                return;
            // The configured delay starts when the answer is ready, on top of the wait for it.
            OnvifDevice::Answer delayed = ready;
            delayed.delayMs = delayMs;
            sendOnvifAnswer(delayed);
            // Requests that arrived during the hold raise no new signal. If the answer is delayed
            // further, m_holding is set again and this call returns at once.
            readRequests();
        });
        return;
    }
    sendOnvifAnswer(answer);
}

void HttpSession::sendOnvifAnswer(const OnvifDevice::Answer &answer)
{
    // Without a given type, a body that starts as XML is sent as SOAP and anything else as plain
    // text.
    const QByteArray contentType = !answer.contentType.isEmpty() ? answer.contentType
        : answer.body.startsWith("<?xml")                       ? QByteArray("application/soap+xml; charset=utf-8")
                                                                 : QByteArray("text/plain");
    answerScripted(answer.status, answer.body, contentType, answer.delayMs, false, answer.headers);
    if (answer.reboot) {
        // After the answer (or its delay): the device's own restart.
        QPointer<SimDevice> device(m_device);
        // The timer runs on the device, so the restart happens even when this connection has ended
        // by then. The guarded pointer is tested before use.
        QTimer::singleShot(answer.delayMs, m_device, [device] {
            if (device)
                device->rebootFromOnvif();
        });
    }
}

void HttpSession::answerScripted(int status, const QByteArray &body, const QByteArray &contentType, int delayMs,
                                 bool never, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    // No timer is started and m_holding stays set, so the session remains until the client
    // disconnects.
    if (never) {
        // Held for good: the client's own time-out must end the wait.
        m_holding = true;
        m_idleTimer->stop();
        return;
    }
    if (delayMs <= 0) {
        reply(status, body, headers, contentType);
        return;
    }
    // The wait is the test's choice, not the client's silence.
    m_holding = true;
    m_idleTimer->stop();
    // Everything is captured by value, as the caller's request and answer are gone when the timer
    // fires. With the session as context, the call is dropped if the session is deleted first.
    QTimer::singleShot(delayMs, Qt::PreciseTimer, this, [this, status, body, contentType, headers] {
        m_holding = false;
        m_idleTimer->start(kHttpIdleTimeoutMs);
        // The client may have given up during the delay; there is then nobody to answer and no
        // further request to read.
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return;
        reply(status, body, headers, contentType);
        readRequests();
    });
}

void HttpSession::reply(int status, const QByteArray &body, const QList<QPair<QByteArray, QByteArray>> &headers,
                        const QByteArray &contentType)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    // Counts bytes, not characters, so text in UTF-8 is measured as it is sent.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const auto &header : headers)
        out += header.first + ": " + header.second + "\r\n";
    // Follows m_closeAfterReply, which must therefore be set before this call; set later, the
    // client would be told that the connection stays open.
    out += m_closeAfterReply ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    out += "\r\n";
    out += body;
    m_socket->write(out);
    // Closes after the written bytes have gone out, so the answer is not cut short.
    if (m_closeAfterReply)
        m_socket->disconnectFromHost();
}

void HttpSession::fail(int status, const char *reason)
{
    qCDebug(lcDevsim, "devsim: %s: HTTP request refused: %s", qPrintable(m_device->config().id), reason);
    // After a bad header the start of the next request is unknown, so the connection cannot go on.
    // The buffer is dropped so that its rest is not parsed as a request. Callers return false
    // right after this.
    m_closeAfterReply = true;
    m_buffer.clear();
    reply(status, errorBody(QString::fromLatin1(reason)));
}
