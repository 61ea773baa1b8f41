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
    : QObject(parent), m_Manager(new QNetworkAccessManager(this))
{
    m_Timer.setInterval(1000);
    connect(&m_Timer, &QTimer::timeout, this, &Httparam::onTimeOut);
    connect(m_Manager, &QNetworkAccessManager::finished, this, &Httparam::networkResp);
    connect(m_Manager, &QNetworkAccessManager::authenticationRequired, this, &Httparam::authenticationReq);
}

Httparam::~Httparam()
{
    // Replies still on their way go without a signal: their owner is going.
    m_Timer.stop();
    disconnect(m_Manager, nullptr, this, nullptr);
    const QList<QNetworkReply *> replies = m_PendingMap.keys();
    m_PendingMap.clear();
    for (QNetworkReply *reply : replies) {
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
    // A request sent without credentials carries none: not those the manager
    // keeps from an earlier request to the same address either.
    if (user.isEmpty())
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    const QByteArray data = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);

    QNetworkReply *reply = m_Manager->post(request, data);
    // Found devices show self-signed certificates: the one held for the
    // address and port keeps key material and recovery data from an impostor.
    CertificatePins::watch(reply, QStringLiteral("device"));
    PendingRequest pending;
    pending.requester = requester;
    pending.body = data;
    pending.reply = reply;
    pending.sendTime = now();
    pending.url = url;
    pending.requestId = requestId;
    pending.user = user;
    pending.password = password;
    m_PendingMap.insert(reply, pending);
    qCDebug(lcComm) << "post url:" << url << "reply:" << static_cast<void *>(reply);
    if (!m_Timer.isActive())
        m_Timer.start();
    return true;
}

void Httparam::networkResp(QNetworkReply *reply)
{
    qCDebug(lcComm) << "networkResp reply:" << static_cast<void *>(reply) << reply->url();
    const auto found = m_PendingMap.find(reply);
    const bool known = found != m_PendingMap.end();
    QString url;
    void *requester = nullptr;
    int requestId = 0;
    int res = 1;
    QJsonObject object;
    if (known) {
        url = found->url;
        requester = found->requester;
        requestId = found->requestId;
        const QByteArray data = reply->readAll();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(data, &error);
        qCDebug(lcComm) << "recv url :" << url << "data:" << maskSecretsInJson(data).constData() << "err:"
                        << error.error;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (error.error == QJsonParseError::NoError && document.isObject()) {
            found->replyJson = document.object();
            object = found->replyJson;
            res = object.value(QLatin1String("result")).toString() == QLatin1String("success") ? 0 : 1;
        }
        object.insert(QStringLiteral("htt_status"), status);
    }
    reply->deleteLater();
    if (known) {
        m_PendingMap.erase(found);
        m_Answers.append(Answer{url, res, requester, requestId, object});
        if (m_Answers.size() == 1)
            QMetaObject::invokeMethod(this, &Httparam::deliverAnswers, Qt::QueuedConnection);
    }
}

void Httparam::deliverAnswers()
{
    QPointer<Httparam> alive(this);
    while (!m_Answers.isEmpty()) {
        const Answer answer = m_Answers.takeFirst();
        emit HttpResp(answer.url, answer.res, answer.requester, answer.requestId, answer.reply);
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
        reply->abort();
        reply->deleteLater();
    }
}
