#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include "comm/httpbody.h"

#include <functional>
#include <memory>

class DeviceIteminfo;
class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QTimer;

// The client of one device's HTTP JSON interface (paths under "/API/"). Every
// request carries an index chosen by its sender; its reply comes back with the
// same index as (index, object, res): res 0 the body was JSON, 1 it was not
// (network errors included), 2 no answer within the request's time-out.
// HTTPS devices are held to the certificate they showed first (CertificatePins).
// A reply body is bounded while it arrives (HttpBody): counted as it is once
// inflated, against its request's limit and the budget all replies in flight
// share. A body beyond either is dropped at once and answered as not JSON,
// with the reason under HttpBody::faultKey().
// Large bodies are parsed on a worker thread; replies still come back in the
// order in which they finished.
class httpObj : public QObject
{
    Q_OBJECT
public:
    // A request sent and not yet answered or timed out.
    struct PendingRequest
    {
        QByteArray body;
        QNetworkReply *reply = nullptr;
        QString url;
        int index = 0;
        QDateTime sendTime;
        int timeout = 0; // seconds
        qlonglong param = 0;
        std::shared_ptr<HttpBody> replyBody; // as far as it has arrived
    };

    static constexpr qint64 DefaultReplyLimit = HttpBody::DefaultLimit;
    static constexpr qint64 LargeReplyLimit = HttpBody::LargeLimit;
    static constexpr int InlineParseLimit = HttpBody::InlineParseLimit;
    // The limit of a reply to a request posted to path.
    static qint64 replyLimit(const QString &path);

    httpObj(QObject *parent, DeviceIteminfo *device);
    ~httpObj() override;

    // scheme: -1 the session's own HTTP API (m_IsHttps, m_HttpIp, m_HttpPort);
    // 0 plain HTTP and 1 HTTPS to the session's Address and Port; 2 sends nothing.
    void postJson(const QString &path, const QJsonObject &body, int index, int timeout, int scheme);
    // A non-zero param comes back with the reply on httpRespWithParam.
    void postJsonWithParam(const QString &path, const QJsonObject &body, int index, qlonglong param,
                           int timeout, int scheme);
    void postData(const QString &path, const QByteArray &body, int index, int timeout);
    void uploadFile(const QString &path, const QByteArray &data, const QString &token, int index,
                    int timeout);

    // The clock that stamps requests and ages them; tests move it on by hand.
    void setClock(const std::function<QDateTime()> &clock);
    int pendingCount() const { return m_PendingMap.size(); }
    // Runs on the worker thread before a large body is parsed there; tests hold it.
    void setParseHook(const std::function<void()> &hook);

    // False while a PTZ request of the live view (125, 128, 129) is on its way.
    bool m_bPtzReady = true;

signals:
    void HttpResp(int index, QJsonObject obj, int res);
    void httpRespWithParam(int index, QJsonObject obj, int res, qlonglong param);

public slots:
    void networkResp(QNetworkReply *reply);
    void authenticationReq(QNetworkReply *reply, QAuthenticator *authenticator);
    void httpTimeout();

private:
    enum class RequestKind { Json, JsonWithParam, Data, Upload };
    struct Answer;

    void post(RequestKind kind, const QString &path, const QByteArray &body, int index, int timeout,
              int scheme, qlonglong param, const QString &uploadToken);
    QDateTime now() const;
    void replyDataArrived(QNetworkReply *reply);
    void replyProgress(QNetworkReply *reply, qint64 total);
    void dropReply(QNetworkReply *reply);
    void requestAnswered(const PendingRequest &pending);
    void queueAnswer(const PendingRequest &pending, int status, const QByteArray &downloadToken);
    void deliverAnswers();

    DeviceIteminfo *m_Device = nullptr;
    QNetworkAccessManager *m_Manager = nullptr;
    QMap<QNetworkReply *, PendingRequest> m_PendingMap;
    QTimer *m_Timer = nullptr;
    std::function<QDateTime()> m_Clock;
    // Finished replies in the order they finished, each emitted once it is parsed.
    QList<std::shared_ptr<Answer>> m_Answers;
    OffThreadWork m_Parser;
    std::function<void()> m_ParseHook;
};
