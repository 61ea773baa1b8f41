#include "comm/httpobj.h"

#include "comm/certificatepins.h"
#include "comm/commlogging.h"
#include "comm/deviceiteminfo.h"
#include "core/logmask.h"

#include <QAuthenticator>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace httpobj_detail {

// The live view's PTZ requests: while one is on its way the PTZ controls wait.
bool isPtzIndex(int index)
{
    return index == 125 || index == 128 || index == 129;
}

// Reply bodies come back unparsed for this index (a downloaded text).
constexpr int DownloadTextIndex = 161;

// The reply object of a body that is not JSON (res 1).
QJsonObject notJsonObject(int index, int status)
{
    return QJsonObject{{QStringLiteral("htt_status"), status}, {QStringLiteral("currentIndex"), index}};
}

// The reply object of a body that was not taken, with the reason in words.
QJsonObject failedBodyObject(int index, int status, HttpBody::Fault fault)
{
    QJsonObject obj = notJsonObject(index, status);
    obj.insert(HttpBody::faultKey(), HttpBody::faultText(fault));
    return obj;
}

// The reply object and result code for a finished body (see the class comment).
QJsonObject replyObject(int index, const QByteArray &data, int status, const QByteArray &downloadToken, int *res)
{
    QJsonObject obj;
    *res = 0;
    if (index == DownloadTextIndex) {
        obj.insert(QStringLiteral("download text"), QString::fromUtf8(data));
        obj.insert(QStringLiteral("currentIndex"), index);
        obj.insert(QStringLiteral("htt_status"), status);
        return obj;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        obj = notJsonObject(index, status);
        *res = 1;
        qCDebug(lcComm) << "currentIndex" << index << "error :" << error.error
                        << "data :" << maskSecretsInJson(data).constData();
        return obj;
    }
    obj = document.object();
    obj.insert(QStringLiteral("currentIndex"), index);
    obj.insert(QStringLiteral("htt_status"), status);
    obj.insert(QStringLiteral("x-download-token"), QString::fromLatin1(downloadToken));
    return obj;
}

// The reply object for the log: whole when its body was short, else only its size.
QByteArray replyObjectForLog(const QJsonObject &obj, qint64 bodySize)
{
    if (bodySize > LogTextLimit)
        return "index " + QByteArray::number(obj.value(QStringLiteral("currentIndex")).toInt()) + ", body of "
            + QByteArray::number(bodySize) + " bytes";
    return maskSecretsInJson(QJsonDocument(obj).toJson(QJsonDocument::Compact));
}

// Bodies of the AI face operations carry names, ID and phone numbers and
// face pictures: their log lines tell only message id, result and size.
bool carriesPersonalData(const QString &pathOrUrl)
{
    return pathOrUrl.contains(QLatin1String("/API/AI/"));
}

QByteArray personalBodyForLog(const QJsonObject &message, qint64 bodySize)
{
    const QJsonObject data = message.value(QStringLiteral("data")).toObject();
    const QJsonValue result = data.value(QStringLiteral("Result"));
    return "MsgId " + data.value(QStringLiteral("MsgId")).toString().toUtf8() + ", result "
        + (result.isUndefined() ? QByteArray("-") : QByteArray::number(result.toDouble())) + ", "
        + QByteArray::number(bodySize) + " bytes";
}

} // namespace httpobj_detail

// A finished reply waiting for its turn to be emitted.
struct httpObj::Answer
{
    int index = 0;
    qlonglong param = 0;
    QJsonObject obj;
    int res = 0;
    qint64 bodySize = 0;
    bool ready = false;
    bool personal = false; // logged without its contents
    // Holds its share of the budget until the answer is handed out.
    std::shared_ptr<HttpBody> body;
};

qint64 httpObj::replyLimit(const QString &path)
{
    static const QStringList filePaths = {
        QStringLiteral("/API/Playback/Picture/Get"),
        QStringLiteral("/API/AI/AddedFaces/GetById"),
        QStringLiteral("/API/AI/AddedFaces/GetByIndex"),
        QStringLiteral("/API/AI/SnapedFaces/GetById"),
        QStringLiteral("/API/AI/SnapedFaces/GetByIndex"),
        QStringLiteral("/API/AI/SnapedObjects/GetById"),
        QStringLiteral("/API/AI/SnapedObjects/GetByIndex"),
        QStringLiteral("/API/AI/ExtraFaces/Get"),
        QStringLiteral("/API/switch/Maintenance/Log/Download"),
    };
    return filePaths.contains(path) ? LargeReplyLimit : DefaultReplyLimit;
}

httpObj::httpObj(QObject *parent, DeviceIteminfo *device)
    : QObject(parent), m_Device(device), m_Manager(new QNetworkAccessManager(this)),
      m_Timer(new QTimer(this)), m_Parser(this)
{
    m_Timer->setInterval(1000);
    connect(m_Timer, &QTimer::timeout, this, &httpObj::httpTimeout);
    connect(m_Manager, &QNetworkAccessManager::finished, this, &httpObj::networkResp);
    connect(m_Manager, &QNetworkAccessManager::authenticationRequired, this,
            &httpObj::authenticationReq);
    qCDebug(lcComm) << "http schemes:" << m_Manager->supportedSchemes();
}

httpObj::~httpObj()
{
    // Replies still on their way are dropped without a signal: their receivers
    // may be going away with this client. So are bodies still being parsed.
    m_Parser.cut();
    m_Timer->stop();
    disconnect(m_Manager, nullptr, this, nullptr);
    const QList<QNetworkReply *> replies = m_PendingMap.keys();
    m_PendingMap.clear();
    for (QNetworkReply *reply : replies) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void httpObj::setClock(const std::function<QDateTime()> &clock)
{
    m_Clock = clock;
}

void httpObj::setParseHook(const std::function<void()> &hook)
{
    m_ParseHook = hook;
}

QDateTime httpObj::now() const
{
    return m_Clock ? m_Clock() : QDateTime::currentDateTime();
}

void httpObj::postJson(const QString &path, const QJsonObject &body, int index, int timeout, int scheme)
{
    post(RequestKind::Json, path, QJsonDocument(body).toJson(QJsonDocument::Compact), index, timeout,
         scheme, 0, QString());
}

void httpObj::postJsonWithParam(const QString &path, const QJsonObject &body, int index,
                                qlonglong param, int timeout, int scheme)
{
    post(RequestKind::JsonWithParam, path, QJsonDocument(body).toJson(QJsonDocument::Compact), index,
         timeout, scheme, param, QString());
}

void httpObj::postData(const QString &path, const QByteArray &body, int index, int timeout)
{
    post(RequestKind::Data, path, body, index, timeout, -1, 0, QString());
}

void httpObj::uploadFile(const QString &path, const QByteArray &data, const QString &token, int index,
                         int timeout)
{
    post(RequestKind::Upload, path, data, index, timeout, -1, 0, token);
}

void httpObj::post(RequestKind kind, const QString &path, const QByteArray &body, int index,
                   int timeout, int scheme, qlonglong param, const QString &uploadToken)
{
    const QDateTime sendTime = now();
    const QString pathWithQuery =
        path + QLatin1Char('?') + sendTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));

    int schemeValue = scheme;
    QString host = m_Device->Address;
    int port = m_Device->Port;
    if (scheme == -1) {
        schemeValue = m_Device->m_IsHttps;
        host = m_Device->m_HttpIp;
        port = m_Device->m_HttpPort;
    }
    if (schemeValue == 2)
        return;

    const QString url = QStringLiteral("%1://%2:%3")
                            .arg(schemeValue == 1 ? QStringLiteral("https") : QStringLiteral("http"),
                                 host, QString::number(port))
        + pathWithQuery;
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // What the network stack would offer itself; named here, it leaves the
    // inflating to this client, which bounds it.
    request.setRawHeader("Accept-Encoding", HttpBody::acceptEncoding());
    if (kind == RequestKind::Upload)
        request.setRawHeader("X-Upgrade-Token", uploadToken.toLatin1());
    if (kind != RequestKind::JsonWithParam || schemeValue == 0) {
        request.setRawHeader("X-csrftoken", m_Device->m_Httptoken.toLatin1());
        request.setRawHeader("Cookie", m_Device->m_HttpCookie.toLatin1());
    }
    // Devices show self-signed certificates; what keeps a request from going to
    // an impostor is the certificate held for the device (CertificatePins::watch).
    QSslConfiguration tls = request.sslConfiguration();
    tls.setProtocol(QSsl::SecureProtocols);
    request.setSslConfiguration(tls);

    if (kind == RequestKind::Upload)
        qCDebug(lcComm) << "333333333" << m_Device->Address << "index:" << index;
    else
        qCDebug(lcComm) << "333333333" << m_Device->Address << "index:" << index << "obj:"
                        << (httpobj_detail::carriesPersonalData(path)
                                ? httpobj_detail::personalBodyForLog(QJsonDocument::fromJson(body).object(),
                                                                     body.size())
                                : maskSecretsInJson(body))
                               .constData();

    QNetworkReply *reply = m_Manager->post(request, body);
    CertificatePins::watch(reply, QStringLiteral("device \"%1\" %2").arg(m_Device->Name, m_Device->Address));
    // The body is taken as it arrives, so that its size is known at every step.
    HttpBody::watch(reply);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply]() { replyDataArrived(reply); });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64, qint64 total) { replyProgress(reply, total); });
    if (kind != RequestKind::Upload && httpobj_detail::isPtzIndex(index))
        m_bPtzReady = false;
    PendingRequest pending;
    pending.body = body;
    pending.reply = reply;
    pending.url = url;
    pending.index = index;
    pending.sendTime = sendTime;
    pending.timeout = timeout;
    pending.param = param;
    pending.replyBody = std::make_shared<HttpBody>(replyLimit(path));
    m_PendingMap.insert(reply, pending);
    if (!m_Timer->isActive())
        m_Timer->start();
}

void httpObj::replyDataArrived(QNetworkReply *reply)
{
    const auto found = m_PendingMap.find(reply);
    if (found != m_PendingMap.end() && !found->replyBody->take(reply))
        dropReply(reply);
}

void httpObj::replyProgress(QNetworkReply *reply, qint64 total)
{
    // A length announced beyond the limit is refused before its bytes come.
    const auto found = m_PendingMap.constFind(reply);
    if (found != m_PendingMap.constEnd() && !found->replyBody->announced(total))
        dropReply(reply);
}

void httpObj::dropReply(QNetworkReply *reply)
{
    const PendingRequest pending = m_PendingMap.take(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    qCWarning(lcComm).noquote() << "reply" << pending.index << "of device" << m_Device->Address
                                << pending.replyBody->faultForLog();
    // Out of the map first, so the finished reply of the abort is ignored.
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
    requestAnswered(pending);
    auto answer = std::make_shared<Answer>();
    answer->index = pending.index;
    answer->param = pending.param;
    answer->obj = httpobj_detail::failedBodyObject(pending.index, status, pending.replyBody->fault());
    answer->res = 1;
    answer->ready = true;
    m_Answers.append(answer);
    // Not from inside the reply's own signal: a receiver may delete this client.
    QMetaObject::invokeMethod(this, &httpObj::deliverAnswers, Qt::QueuedConnection);
}

void httpObj::requestAnswered(const PendingRequest &pending)
{
    if (m_PendingMap.isEmpty())
        m_Timer->stop();
    if (httpobj_detail::isPtzIndex(pending.index))
        m_bPtzReady = true;
}

void httpObj::networkResp(QNetworkReply *reply)
{
    qCDebug(lcComm) << "networkResp url:" << reply->url();
    const auto found = m_PendingMap.find(reply);
    if (found == m_PendingMap.end())
        return; // timed out or dropped earlier, and abandoned there
    if (!found->replyBody->take(reply)) {
        dropReply(reply);
        return;
    }
    const PendingRequest pending = m_PendingMap.take(reply);

    const QByteArray downloadToken = reply->rawHeader("x-download-token");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    qCDebug(lcComm) << "x-download-token:" << maskedSecret(downloadToken) << "data:"
                    << (httpobj_detail::carriesPersonalData(pending.url)
                            ? QByteArray::number(pending.replyBody->data().size()) + " bytes"
                            : maskSecretsInJson(pending.replyBody->data()))
                           .constData();

    requestAnswered(pending);
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();
    queueAnswer(pending, status, downloadToken);
}

void httpObj::queueAnswer(const PendingRequest &pending, int status, const QByteArray &downloadToken)
{
    auto answer = std::make_shared<Answer>();
    answer->index = pending.index;
    answer->param = pending.param;
    answer->body = pending.replyBody;
    answer->bodySize = pending.replyBody->data().size();
    answer->personal = httpobj_detail::carriesPersonalData(pending.url);
    m_Answers.append(answer);
    // Answers are handed out from the event loop, never from inside the
    // network manager's finished signal: a receiver may run a modal dialog
    // there (whose loop deletes the finished reply) or delete this client,
    // and the manager still reads the reply after its signal returns.
    if (answer->bodySize <= InlineParseLimit) {
        answer->obj = httpobj_detail::replyObject(pending.index, pending.replyBody->data(), status, downloadToken,
                                                  &answer->res);
        answer->ready = true;
        QMetaObject::invokeMethod(this, &httpObj::deliverAnswers, Qt::QueuedConnection);
        return;
    }
    // A large body would hold the window for as long as it takes to parse.
    auto parsed = std::make_shared<std::pair<QJsonObject, int>>();
    m_Parser.run(
        [hook = m_ParseHook, parsed, index = pending.index, body = pending.replyBody->data(), status,
         downloadToken]() {
            if (hook)
                hook();
            parsed->first = httpobj_detail::replyObject(index, body, status, downloadToken, &parsed->second);
        },
        [this, answer, parsed]() {
            answer->obj = parsed->first;
            answer->res = parsed->second;
            answer->ready = true;
            deliverAnswers();
        });
}

void httpObj::deliverAnswers()
{
    QPointer<httpObj> alive(this);
    while (!m_Answers.isEmpty() && m_Answers.first()->ready) {
        const std::shared_ptr<Answer> answer = m_Answers.takeFirst();
        if (answer->body)
            answer->body->release();
        qCDebug(lcComm) << "-------------"
                        << (answer->personal ? httpobj_detail::personalBodyForLog(answer->obj, answer->bodySize)
                                             : httpobj_detail::replyObjectForLog(answer->obj, answer->bodySize))
                               .constData();
        if (answer->param != 0)
            emit httpRespWithParam(answer->index, answer->obj, answer->res, answer->param);
        else
            emit HttpResp(answer->index, answer->obj, answer->res);
        if (alive.isNull())
            return; // a receiver deleted the client
    }
}

void httpObj::authenticationReq(QNetworkReply *reply, QAuthenticator *authenticator)
{
    Q_UNUSED(reply)
    authenticator->setUser(m_Device->User);
    authenticator->setPassword(m_Device->Password);
}

void httpObj::httpTimeout()
{
    const qint64 second = now().toSecsSinceEpoch();
    QList<PendingRequest> expired;
    for (auto it = m_PendingMap.begin(); it != m_PendingMap.end();) {
        if (it->reply != nullptr && second - it->sendTime.toSecsSinceEpoch() > it->timeout) {
            expired << it.value();
            it = m_PendingMap.erase(it);
        } else {
            ++it;
        }
    }
    if (m_PendingMap.isEmpty())
        m_Timer->stop();

    QPointer<httpObj> alive(this);
    for (const PendingRequest &pending : expired) {
        // Out of the map first, so the finished reply of the abort is ignored.
        pending.reply->abort();
        pending.reply->deleteLater();
        if (httpobj_detail::isPtzIndex(pending.index))
            m_bPtzReady = true;
    }
    for (const PendingRequest &pending : expired) {
        // A request with a param is answered with its param, time-outs included,
        // so that its receiver can tell which request gave up.
        if (pending.param != 0)
            emit httpRespWithParam(pending.index, QJsonObject(), 2, pending.param);
        else
            emit HttpResp(pending.index, QJsonObject(), 2);
        if (alive.isNull())
            return; // a receiver deleted the client
    }
}
