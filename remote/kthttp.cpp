#include "remote/kthttp.h"

#include <QAuthenticator>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

// Off unless "zelvo.remote.onvifupload.debug=true" is among the logging rules.
Q_LOGGING_CATEGORY(lcOnvifUpload, "zelvo.remote.onvifupload", QtWarningMsg)

namespace {

// Set on a reply once its challenge was answered: a second challenge means
// the credentials were refused, and they are not offered again.
const char *const ChallengeAnsweredProperty = "ktHttpChallengeAnswered";

bool ktHttpSameHost(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QHostAddress first(a);
    const QHostAddress second(b);
    if (!first.isNull() && !second.isNull())
        return first.isEqual(second, QHostAddress::TolerantConversion);
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString ktHttpHostOf(const QUrl &url)
{
    return url.host(QUrl::FullyDecoded);
}

} // namespace

KTHttp::KTHttp(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &KTHttp::networkResp);
    connect(m_manager, &QNetworkAccessManager::authenticationRequired, this, &KTHttp::authenticationReq);
}

void KTHttp::setCredentials(const QString &user, const QString &password)
{
    if (user == m_user && password == m_password)
        return;
    m_user = user;
    m_password = password;
    // Credentials the manager kept from an earlier challenge are not tried
    // in place of the new ones.
    m_manager->clearAccessCache();
}

void KTHttp::postData(QNetworkRequest &request, const QString &url, const QByteArray &body)
{
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    request.setUrl(QUrl(url, QUrl::TolerantMode));
    // The firmware goes where the device said and nowhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    qCDebug(lcOnvifUpload, "posting %d bytes to %s", body.size(),
            qPrintable(request.url().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
    m_reply = m_manager->post(request, body);
}

bool KTHttp::mayAnswerChallenge(const QString &challengingHost, const QString &postedHost,
                                const QString &credentialHost)
{
    if (!ktHttpSameHost(challengingHost, postedHost))
        return false;
    return credentialHost.isEmpty() || ktHttpSameHost(challengingHost, credentialHost);
}

void KTHttp::authenticationReq(QNetworkReply *reply, QAuthenticator *authenticator)
{
    const QString challenging = ktHttpHostOf(reply->url());
    const QString posted = ktHttpHostOf(reply->request().url());
    if (reply->property(ChallengeAnsweredProperty).toBool()) {
        qCDebug(lcOnvifUpload, "the device refused the credentials");
        return;
    }
    if (!mayAnswerChallenge(challenging, posted, m_credentialHost)) {
        // Left empty, the authenticator ends the request with an
        // authentication error.
        qCDebug(lcOnvifUpload, "challenge of %s not answered (posted to %s)", qPrintable(challenging),
                qPrintable(posted));
        return;
    }
    reply->setProperty(ChallengeAnsweredProperty, true);
    authenticator->setUser(m_user);
    authenticator->setPassword(m_password);
    qCDebug(lcOnvifUpload, "challenge of %s answered with the device's credentials", qPrintable(challenging));
}

void KTHttp::networkResp(QNetworkReply *reply)
{
    const QNetworkReply::NetworkError error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    qCDebug(lcOnvifUpload, "err: %s status: %d data: %d bytes",
            QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error), status, body.size());
    if (reply == m_reply)
        m_reply = nullptr;
    reply->deleteLater();
    // A redirect is not followed, so its file reached nothing.
    const bool taken = error == QNetworkReply::NoError && status >= 200 && status < 300;
    emit httpRespSig(taken ? 1 : 0);
}
