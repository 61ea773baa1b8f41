#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>

class QSocketNotifier;

// Posts JSON bodies over plain HTTP to devices named by their address on the
// local network: the LAN search page's check of every device it finds. A
// search may find hundreds at once, and a QTcpSocket (let alone Httparam's
// network manager) costs a few hundred microseconds of set-up each; here a
// request is a non-blocking socket of the system, watched with the others
// through one epoll descriptor, and its reply is read into a bounded buffer.
// It may live on a worker thread: requests come in by queued calls and each
// carries a ticket of the caller's choosing, which comes back with its reply
// (no pointer of the caller ever reaches this object).
// Replies as Httparam's: res 0 the body was a JSON object whose "result" is
// "success", 1 any other answer (refused connection, garbled or oversized
// reply, network errors), 2 no answer within the time-out (TimeoutSeconds
// unless set), with the reply's JSON object and its "htt_status" (0 without
// a status line); a time-out carries an empty object.
class PlainHttpPoster : public QObject
{
    Q_OBJECT
public:
    static constexpr int TimeoutSeconds = 15;
    // A device's check reply is a few hundred bytes: a longer one is not a
    // device's, and is not read further.
    static constexpr int MaxReplyBytes = 64 * 1024;

    explicit PlainHttpPoster(QObject *parent = nullptr);
    ~PlainHttpPoster() override;

    // The URLs this poster takes: "http" with an IP address as host.
    static bool accepts(const QString &url);

    // The clock that stamps requests and ages them; tests move it on by hand.
    void setClock(const std::function<QDateTime()> &clock) { m_clock = clock; }
    // A request waiting more than this many seconds is answered with 2
    // (TimeoutSeconds unless set); checked every checkIntervalMs.
    void setTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }
    void setCheckInterval(int ms) { m_timer.setInterval(ms); }
    // Requests taken and not yet answered, timed out or aborted.
    int pendingCount() const { return m_pending.size(); }
    // Requests written whole to their connections since this poster was
    // made; read from any thread.
    int sentCount() const { return m_sent.load(std::memory_order_relaxed); }

public slots:
    // An empty body object is sent as an empty body. A URL that accepts()
    // refuses is answered at once with 1.
    void postJson(quint64 ticket, const QString &url, const QJsonObject &body, int requestId);
    // Drops every pending request without answering it.
    void abortAll();
    void onTimeOut();

signals:
    void replied(quint64 ticket, QString url, int res, int requestId, QJsonObject reply);

private:
    struct Pending
    {
        quint64 ticket = 0;
        QString url;
        int requestId = 0;
        QDateTime sendTime;
        QByteArray request;
        int written = 0;
        QByteArray received;
        // Filled once the status line and headers are in.
        int status = 0;
        int headerBytes = -1;
        qint64 contentLength = -1;
        bool chunked = false;
    };
    enum class Progress { NeedMore, Complete, Garbled };

    QDateTime now() const;
    // Everything epoll reports ready, until it reports nothing.
    void takeEvents();
    void handle(int fd, quint32 events);
    void send(int fd, Pending &pending);
    void receive(int fd, Pending &pending);
    Progress parse(Pending &pending, QByteArray *body) const;
    void complete(int fd, const QByteArray &body);
    void fail(int fd);
    // Answers and forgets one request.
    void finish(int fd, int res, const QJsonObject &reply);

    int m_epoll = -1;
    QSocketNotifier *m_ready = nullptr;
    QHash<int, Pending> m_pending;
    QTimer m_timer;
    std::function<QDateTime()> m_clock;
    int m_timeoutSeconds = TimeoutSeconds;
    std::atomic<int> m_sent{0};
};
