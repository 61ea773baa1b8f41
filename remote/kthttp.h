#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Posts an ONVIF device's firmware to the address the device named and tells
// whether it was taken. An authentication challenge gets the device's user
// and password only when it comes from the host the file was posted to (and,
// when one is set, the credential host: the device's own address); a
// redirect is not followed. The password reaches no log line.
class KTHttp : public QObject
{
    Q_OBJECT
public:
    explicit KTHttp(QObject *parent = nullptr);

    void setCredentials(const QString &user, const QString &password);
    // The only host whose challenges are answered, besides being the host
    // posted to; empty: any host posted to.
    void setCredentialHost(const QString &host) { m_credentialHost = host; }
    QString credentialHost() const { return m_credentialHost; }

    // Posts body as "application/octet-stream" to url, without a time limit;
    // httpRespSig tells the end.
    void postData(QNetworkRequest &request, const QString &url, const QByteArray &body);

    // True when a challenge of the host challenging for a request posted to
    // postedHost may have the credentials; empty hosts never may.
    static bool mayAnswerChallenge(const QString &challengingHost, const QString &postedHost,
                                   const QString &credentialHost);

signals:
    // 1: the device took the file (no network error, HTTP status 2xx); 0 otherwise.
    void httpRespSig(int ret);

private slots:
    void networkResp(QNetworkReply *reply);
    void authenticationReq(QNetworkReply *reply, QAuthenticator *authenticator);

private:
    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QString m_user;
    QString m_password;
    QString m_credentialHost;
};
