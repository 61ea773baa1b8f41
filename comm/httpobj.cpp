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

} // namespace httpobj_detail

httpObj::httpObj(QObject *parent, DeviceIteminfo *device)
    : QObject(parent), m_Device(device), m_Manager(new QNetworkAccessManager(this)),
      m_Timer(new QTimer(this))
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
    // may be going away with this client.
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
                        << maskSecretsInJson(body).constData();

    QNetworkReply *reply = m_Manager->post(request, body);
    CertificatePins::watch(reply, QStringLiteral("device \"%1\" %2").arg(m_Device->Name, m_Device->Address));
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
    m_PendingMap.insert(reply, pending);
    if (!m_Timer->isActive())
        m_Timer->start();
}

void httpObj::networkResp(QNetworkReply *reply)
{
    qCDebug(lcComm) << "networkResp url:" << reply->url();
    const auto found = m_PendingMap.constFind(reply);
    if (found == m_PendingMap.constEnd())
        return; // timed out earlier, and abandoned there
    const PendingRequest pending = found.value();

    const QByteArray data = reply->readAll();
    const QByteArray downloadToken = reply->rawHeader("x-download-token");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    qCDebug(lcComm) << "x-download-token:" << maskedSecret(downloadToken)
                    << "data:" << maskSecretsInJson(data).constData();

    QJsonObject obj;
    int res = 0;
    if (pending.index == httpobj_detail::DownloadTextIndex) {
        obj.insert(QStringLiteral("download text"), QString::fromUtf8(data));
        obj.insert(QStringLiteral("currentIndex"), pending.index);
        obj.insert(QStringLiteral("htt_status"), status);
    } else {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(data, &error);
        if (error.error != QJsonParseError::NoError) {
            obj.insert(QStringLiteral("htt_status"), status);
            obj.insert(QStringLiteral("currentIndex"), pending.index);
            res = 1;
            qCDebug(lcComm) << "currentIndex" << pending.index << "error :" << error.error
                            << "data :" << maskSecretsInJson(data).constData();
        } else {
            obj = document.object();
            obj.insert(QStringLiteral("currentIndex"), pending.index);
            obj.insert(QStringLiteral("htt_status"), status);
            obj.insert(QStringLiteral("x-download-token"), QString::fromLatin1(downloadToken));
        }
    }

    m_PendingMap.remove(reply);
    if (m_PendingMap.isEmpty())
        m_Timer->stop();
    if (httpobj_detail::isPtzIndex(pending.index))
        m_bPtzReady = true;
    reply->deleteLater();
    qCDebug(lcComm) << "-------------"
                    << maskSecretsInJson(QJsonDocument(obj).toJson(QJsonDocument::Compact)).constData();

    if (pending.param != 0)
        emit httpRespWithParam(pending.index, obj, res, pending.param);
    else
        emit HttpResp(pending.index, obj, res);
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
