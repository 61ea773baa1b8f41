#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include "comm/httpbody.h"

#include <functional>
#include <memory>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;

// Posts JSON bodies to full URLs for owners that have no device session to go
// through: the LAN device page asking found devices for password rules, key
// material and recovery data, and the login dialog asking the local P2P
// companion whether it runs. No token, cookie or time stamp is added; HTTPS
// devices are held to the certificate they showed first (CertificatePins).
// Each reply comes back with the URL, the caller's requester pointer and id:
// res 0 the body was a JSON object whose "result" is "success", 1 any other
// answer (network errors included), 2 no answer within the time-out
// (TimeoutSeconds unless set).
// Reply bodies are bounded as httpObj's are (HttpBody, the default limit and
// the shared budget): one beyond them is dropped at once and answered with 1,
// the reason under HttpBody::faultKey(). Large bodies are parsed on a worker
// thread; answers still come in the order the replies finished.
class Httparam : public QObject
{
    Q_OBJECT
public:
    static constexpr int TimeoutSeconds = 15;

    // A request sent and not yet answered, timed out or cleared.
    struct PendingRequest
    {
        void *requester = nullptr;
        QByteArray body;
        QJsonObject replyJson;
        QNetworkReply *reply = nullptr;
        QDateTime sendTime;
        QString url;
        int requestId = 0;
        // Answer an HTTP authentication challenge of this request; a request
        // sent without them leaves a challenge unanswered.
        QString user;
        QString password;
        std::shared_ptr<HttpBody> replyBody; // as far as it has arrived
    };

    explicit Httparam(QObject *parent);
    ~Httparam() override;

    // False, and nothing sent, when url is empty or requester is null. An
    // empty body object is sent as an empty body. user and password, when
    // given, answer the server's authentication challenge for this request;
    // a request without them sends no credentials and answers no challenge.
    bool postJson(const QString &url, const QJsonObject &body, void *requester, int requestId,
                  const QString &user = QString(), const QString &password = QString());
    // Abandons every pending request without answering it.
    void clearHttp();

    // The clock that stamps requests and ages them; tests move it on by hand.
    void setClock(const std::function<QDateTime()> &clock);
    // A request waiting more than this many seconds is answered with 2
    // (TimeoutSeconds unless set); checked every checkIntervalMs.
    void setTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }
    int timeoutSeconds() const { return m_timeoutSeconds; }
    void setCheckInterval(int ms) { m_Timer.setInterval(ms); }
    // Requests whose answer has not reached HttpResp yet: those still on the
    // wire and those answered but waiting for their queued delivery.
    int pendingCount() const { return m_PendingMap.size() + m_Answers.size(); }
    // Runs on the worker thread before a large body is parsed there; tests hold it.
    void setParseHook(const std::function<void()> &hook) { m_ParseHook = hook; }

signals:
    void HttpResp(QString url, int res, void *requester, int requestId, QJsonObject reply);

public slots:
    void networkResp(QNetworkReply *reply);
    void authenticationReq(QNetworkReply *reply, QAuthenticator *authenticator);
    void onTimeOut();

private:
    // A reply's answer, handed out after the network manager's signal has
    // returned: a receiver that runs a dialog must not let the reply be
    // deleted under the manager.
    struct Answer
    {
        QString url;
        int res = 1;
        void *requester = nullptr;
        int requestId = 0;
        QJsonObject reply;
        bool ready = false; // parsed
        std::shared_ptr<HttpBody> body; // its share of the budget, until handed out
    };

    QDateTime now() const;
    void replyDataArrived(QNetworkReply *reply);
    void replyProgress(QNetworkReply *reply, qint64 total);
    void dropReply(QNetworkReply *reply);
    void queueAnswer(const std::shared_ptr<Answer> &answer);
    void deliverAnswers();

    QTimer m_Timer;
    QNetworkAccessManager *m_Manager = nullptr;
    QMap<QNetworkReply *, PendingRequest> m_PendingMap;
    QList<std::shared_ptr<Answer>> m_Answers;
    std::function<QDateTime()> m_Clock;
    std::function<void()> m_ParseHook;
    OffThreadWork m_Parser;
    int m_timeoutSeconds = TimeoutSeconds;
};
