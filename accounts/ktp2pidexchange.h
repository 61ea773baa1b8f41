#pragma once

#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;

// One exchange of a P2P id for the device's current id with the P2P
// provider's HTTPS service. The answer reaches the callback once, as
// {"status": "success" or "fail", "http_code", "http_body"}, with the user
// object handed in. Destroying the exchange stops it: once the destructor
// returned no callback runs.
class KTP2pIdExchange
{
public:
    using Callback = void (*)(const char *json, QObject *user);

    // caFile: certificates (PEM) trusted for the service; empty: the
    // system's trusted authorities.
    KTP2pIdExchange(const QUrl &url, const QString &caFile, Callback callback, QObject *user);
    ~KTP2pIdExchange();
    KTP2pIdExchange(const KTP2pIdExchange &) = delete;
    KTP2pIdExchange &operator=(const KTP2pIdExchange &) = delete;

    // The service's URL for an id: path "/v1/exchange", query "uid=", port
    // 8443 unless host names another ("host:port").
    static QUrl exchangeUrl(const QString &host, const QString &id);

    // Largest answer body taken; a longer one fails the exchange.
    static constexpr qint64 MaxBodyBytes = 64 * 1024;

private:
    void finished();

    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    Callback m_callback = nullptr;
    QObject *m_user = nullptr;
};
