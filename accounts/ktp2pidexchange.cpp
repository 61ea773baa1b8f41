#include "accounts/ktp2pidexchange.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrlQuery>

KTP2pIdExchange::KTP2pIdExchange(const QUrl &url, const QString &caFile, Callback callback, QObject *user)
    : m_manager(new QNetworkAccessManager)
    , m_callback(callback)
    , m_user(user)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(15000);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!caFile.isEmpty())
        tls.setCaCertificates(QSslCertificate::fromPath(caFile, QSsl::Pem));
    request.setSslConfiguration(tls);
    m_reply = m_manager->get(request);
    QObject::connect(m_reply, &QNetworkReply::downloadProgress, m_reply, [this](qint64 received, qint64) {
        if (received > MaxBodyBytes)
            m_reply->abort();
    });
    QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [this] { finished(); });
}

KTP2pIdExchange::~KTP2pIdExchange()
{
    m_callback = nullptr;
    if (m_reply) {
        QObject::disconnect(m_reply, nullptr, nullptr, nullptr);
        m_reply->abort();
        delete m_reply;
    }
    delete m_manager;
}

QUrl KTP2pIdExchange::exchangeUrl(const QString &host, const QString &id)
{
    // The setting names a host, optionally with its port; a full https
    // address is taken as it stands. Nothing else is sent anywhere.
    const QString text = host.trimmed();
    QUrl url(text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ? text
                                                                            : QStringLiteral("https://") + text);
    url.setScheme(QStringLiteral("https"));
    if (url.port() < 0)
        url.setPort(8443);
    url.setPath(QStringLiteral("/v1/exchange"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("uid"), id);
    url.setQuery(query);
    return url;
}

void KTP2pIdExchange::finished()
{
    QNetworkReply *reply = m_reply;
    const QByteArray body = reply->read(MaxBodyBytes + 1);
    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && body.size() <= MaxBodyBytes;
    const QJsonObject answer{{QStringLiteral("status"), ok ? QStringLiteral("success") : QStringLiteral("fail")},
                             {QStringLiteral("http_code"), code},
                             {QStringLiteral("http_body"), ok ? QString::fromUtf8(body) : QString()}};
    const QByteArray text = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    if (m_callback)
        m_callback(text.constData(), m_user);
}
