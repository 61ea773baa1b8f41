#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class DeviceIteminfo;

// Why a wait on a device ended without the answer it waited for.
enum class DeviceFailure {
    // The device session reports the device gone (or there is no session).
    Offline,
    // The device is there but did not answer within the request's time-out.
    NoAnswer,
    // The device answered and refused.
    Refused,
};

// The failure notice of a wait: "<what>: the device is offline." and the
// like; without what only the reason.
QString deviceFailureText(DeviceFailure failure, const QString &what = QString());
// The text id of the reason alone ("The device is offline." and the like).
int deviceFailureTextId(DeviceFailure failure);

// Follows one device session for a page that shows the device's data: whether
// what the page shows is current, when it last was, and a signal each way.
// A page shows its data as not current from lost() until back(); the watch
// tells each loss once and each return once, whatever the session reports in
// between (the three "close" statuses, a logout, the session's deletion).
class DeviceWatch : public QObject
{
    Q_OBJECT
public:
    explicit DeviceWatch(QObject *parent = nullptr);

    // Follows session from now on (null: none). The watch starts current when
    // the session is online, and then says nothing until the state changes.
    void watch(DeviceIteminfo *session);
    DeviceIteminfo *session() const;

    // The device is there and logged in: the data a page shows of it is live.
    bool isCurrent() const { return m_current; }
    // Local time at which the device was last seen current, the time of the
    // loss once it is lost (invalid: never seen current).
    QDateTime lastCurrent() const { return m_lastCurrent; }
    // The caption of data that is not current: "Device offline" and, once the
    // device was seen, " — not updated since hh:mm:ss".
    QString notCurrentText() const;

    // Whether a session counts as current: online and not logged out.
    static bool sessionIsCurrent(const DeviceIteminfo *session);
    // Local time of the marks; tests fix it.
    static void setClock(const std::function<QDateTime()> &clock);

signals:
    void lost();
    void back();

private:
    void reevaluate();

    // A QObject pointer, so that users of the watch need not see the session.
    QPointer<QObject> m_session;
    QMetaObject::Connection m_connections[4];
    bool m_current = false;
    QDateTime m_lastCurrent;
};

// One outstanding request of a page to a device. start() arms it with the
// request's time-out; the page's reply handler calls finish() (or refuse()
// for an answer that says no). Otherwise failed() comes once: Offline as soon
// as the session reports the device gone (or at once when it is not there),
// NoAnswer when the time-out passes. A reply after failed() finds finish()
// false, so the page does not act on it twice.
class DeviceReplyWait : public QObject
{
    Q_OBJECT
public:
    explicit DeviceReplyWait(QObject *parent = nullptr);

    void start(DeviceIteminfo *session, int timeoutMs);
    // The answer came; true when this wait was still running.
    bool finish();
    // The device answered no: failed(Refused), when the wait was running.
    void refuse();
    // The time-out of a wait the page also keeps itself (its busy dialog's)
    // came first: failed(NoAnswer), when the wait was running.
    void timeOut();
    // Ends the wait without a signal (the page was closed, the operator
    // cancelled).
    void cancel();
    bool isWaiting() const { return m_waiting; }
    // The time-out the last start() armed, after scaling.
    int timeoutMs() const { return m_timer.interval(); }

    // Percent of every request time-out actually waited (100 unless the
    // environment's ZELVO_REPLY_TIMEOUT_PERCENT or a test says otherwise), so
    // that end-to-end tests cross long device time-outs quickly.
    static void setTimeoutPercent(int percent);
    static int scaledTimeout(int ms);

signals:
    void failed(DeviceFailure failure);

private:
    void fail(DeviceFailure failure);

    DeviceWatch m_watch;
    QTimer m_timer;
    bool m_waiting = false;
    // Tells a queued failure of an earlier start() from the running wait.
    quint64 m_generation = 0;
};
