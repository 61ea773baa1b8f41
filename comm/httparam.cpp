#include "comm/httparam.h"

#include "comm/certificatepins.h"
#include "comm/commlogging.h"
#include "core/logmask.h"

#include <QAuthenticator>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

Httparam::Httparam(QObject *parent)
    : QObject(parent), m_Manager(new QNetworkAccessManager(this)), m_Parser(this)
{
    m_Timer.setInterval(1000);
    connect(&m_Timer, &QTimer::timeout, this, &Httparam::onTimeOut);
    connect(m_Manager, &QNetworkAccessManager::finished, this, &Httparam::networkResp);
    connect(m_Manager, &QNetworkAccessManager::authenticationRequired, this, &Httparam::authenticationReq);
}

Httparam::~Httparam()
{
    // Replies still on their way go without a signal: their owner is going.
    // So do bodies still being parsed.
    m_Parser.cut();
    m_Timer.stop();
    disconnect(m_Manager, nullptr, this, nullptr);
    const QList<QNetworkReply *> replies = m_PendingMap.keys();
    m_PendingMap.clear();
    for (QNetworkReply *reply : replies) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void Httparam::setClock(const std::function<QDateTime()> &clock)
{
    m_Clock = clock;
}

QDateTime Httparam::now() const
{
    return m_Clock ? m_Clock() : QDateTime::currentDateTimeUtc();
}

bool Httparam::postJson(const QString &url, const QJsonObject &body, void *requester, int requestId,
                        const QString &user, const QString &password)
{
    if (url.isEmpty() || !requester || !m_Manager)
        return false;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Named here, the encodings are inflated by HttpBody, which counts them.
    request.setRawHeader("Accept-Encoding", HttpBody::acceptEncoding());
    // A request sent without credentials carries none: not those the manager
    // keeps from an earlier request to the same address either.
    if (user.isEmpty())
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    const QByteArray data = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);

    QNetworkReply *reply = m_Manager->post(request, data);
    // Found devices show self-signed certificates: the one held for the
    // address and port keeps key material and recovery data from an impostor.
    CertificatePins::watch(reply, QStringLiteral("device"));
    HttpBody::watch(reply);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply]() { replyDataArrived(reply); });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64, qint64 total) { replyProgress(reply, total); });
    PendingRequest pending;
    pending.requester = requester;
    pending.body = data;
    pending.reply = reply;
    pending.sendTime = now();
    pending.url = url;
    pending.requestId = requestId;
    pending.user = user;
    pending.password = password;
    pending.replyBody = std::make_shared<HttpBody>(HttpBody::DefaultLimit);
    m_PendingMap.insert(reply, pending);
    qCDebug(lcComm) << "post url:" << url << "reply:" << static_cast<void *>(reply);
    if (!m_Timer.isActive())
        m_Timer.start();
    return true;
}

void Httparam::replyDataArrived(QNetworkReply *reply)
{
    const auto found = m_PendingMap.find(reply);
    if (found != m_PendingMap.end() && !found->replyBody->take(reply))
        dropReply(reply);
}

void Httparam::replyProgress(QNetworkReply *reply, qint64 total)
{
    // A length announced beyond the limit is refused before its bytes come.
    const auto found = m_PendingMap.constFind(reply);
    if (found != m_PendingMap.constEnd() && !found->replyBody->announced(total))
        dropReply(reply);
}

void Httparam::dropReply(QNetworkReply *reply)
{
    const PendingRequest pending = m_PendingMap.take(reply);
    qCWarning(lcComm).noquote() << "reply" << pending.requestId << "of" << reply->url().host()
                                << pending.replyBody->faultForLog();
    // Out of the map first, so the finished reply of the abort is ignored.
    disconnect(reply, nullptr, this, nullptr);
    auto answer = std::make_shared<Answer>();
    answer->url = pending.url;
    answer->requester = pending.requester;
    answer->requestId = pending.requestId;
    answer->reply = QJsonObject{
        {QStringLiteral("htt_status"), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()},
        {HttpBody::faultKey(), HttpBody::faultText(pending.replyBody->fault())}};
    answer->ready = true;
    reply->abort();
    reply->deleteLater();
    queueAnswer(answer);
}

void Httparam::networkResp(QNetworkReply *reply)
{
    qCDebug(lcComm) << "networkResp reply:" << static_cast<void *>(reply) << reply->url();
    const auto found = m_PendingMap.find(reply);
    if (found == m_PendingMap.end()) {
        reply->deleteLater(); // timed out or cleared earlier
        return;
    }
    if (!found->replyBody->take(reply)) {
        dropReply(reply);
        return;
    }
    const PendingRequest pending = m_PendingMap.take(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();

    auto answer = std::make_shared<Answer>();
    answer->url = pending.url;
    answer->requester = pending.requester;
    answer->requestId = pending.requestId;
    answer->body = pending.replyBody;
    const QByteArray data = pending.replyBody->data();
    auto parse = [data, status, url = pending.url](QJsonObject *object, int *res) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(data, &error);
        qCDebug(lcComm) << "recv url :" << url << "data:"
                        << (data.size() > LogTextLimit ? QByteArray::number(data.size()) + " bytes"
                                                       : maskSecretsInJson(data))
                               .constData()
                        << "err:" << error.error;
        *res = 1;
        if (error.error == QJsonParseError::NoError && document.isObject()) {
            *object = document.object();
            *res = object->value(QLatin1String("result")).toString() == QLatin1String("success") ? 0 : 1;
        }
        object->insert(QStringLiteral("htt_status"), status);
    };
    if (data.size() <= HttpBody::InlineParseLimit) {
        parse(&answer->reply, &answer->res);
        answer->ready = true;
        queueAnswer(answer);
        return;
    }
    // A large body would hold the window for as long as it takes to parse.
    queueAnswer(answer);
    auto parsed = std::make_shared<Answer>();
    m_Parser.run(
        [hook = m_ParseHook, parse, parsed]() {
            if (hook)
                hook();
            parse(&parsed->reply, &parsed->res);
        },
        [this, answer, parsed]() {
            answer->reply = parsed->reply;
            answer->res = parsed->res;
            answer->ready = true;
            deliverAnswers();
        });
}

void Httparam::queueAnswer(const std::shared_ptr<Answer> &answer)
{
    m_Answers.append(answer);
    // Handed out after the network manager's signal has returned.
    if (answer->ready)
        QMetaObject::invokeMethod(this, &Httparam::deliverAnswers, Qt::QueuedConnection);
}

void Httparam::deliverAnswers()
{
    QPointer<Httparam> alive(this);
    while (!m_Answers.isEmpty() && m_Answers.first()->ready) {
        const std::shared_ptr<Answer> answer = m_Answers.takeFirst();
        if (answer->body)
            answer->body->release();
        emit HttpResp(answer->url, answer->res, answer->requester, answer->requestId, answer->reply);
        if (alive.isNull())
            return; // a receiver deleted this object
    }
}

void Httparam::authenticationReq(QNetworkReply *reply, QAuthenticator *authenticator)
{
    const auto found = m_PendingMap.constFind(reply);
    if (found == m_PendingMap.constEnd())
        return;
    // Only credentials sent with this very request answer: a challenge from
    // any other server (the companion service, a device asked without them)
    // gets none and fails as unauthorised.
    if (found->user.isEmpty()) {
        qCDebug(lcComm) << "authentication asked without credentials, not answered:" << found->url;
        return;
    }
    authenticator->setUser(found->user);
    authenticator->setPassword(found->password);
}

void Httparam::onTimeOut()
{
    const QDateTime current = now();
    QList<PendingRequest> expired;
    for (auto it = m_PendingMap.begin(); it != m_PendingMap.end();) {
        if (it->reply && it->sendTime.msecsTo(current) / 1000 > m_timeoutSeconds) {
            expired << it.value();
            it = m_PendingMap.erase(it);
        } else {
            ++it;
        }
    }
    for (const PendingRequest &pending : qAsConst(expired)) {
        // Out of the map first, so the finished reply of the abort is ignored.
        qCDebug(lcComm) << "time out url:" << pending.url;
        pending.reply->abort();
        pending.reply->deleteLater();
    }
    QPointer<Httparam> alive(this);
    for (const PendingRequest &pending : qAsConst(expired)) {
        emit HttpResp(pending.url, 2, pending.requester, pending.requestId, QJsonObject());
        if (alive.isNull())
            return; // a receiver deleted this object
    }
}

void Httparam::clearHttp()
{
    m_Timer.stop();
    // Answers not handed out yet belong to the requests abandoned here.
    m_Answers.clear();
    const QList<QNetworkReply *> replies = m_PendingMap.keys();
    // Emptied first: the finished signals of the aborts find nothing to answer.
    m_PendingMap.clear();
    for (QNetworkReply *reply : replies) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}
