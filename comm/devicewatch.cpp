/*
 * Reduces a device session's connection reports to one signal per real change, and builds on that
 * a wait for a single answer. A wait owns its watch and its timer. Time-out, loss and refusal all
 * meet in fail(), which acts only while the wait runs, so the first outcome wins and later ones do
 * nothing. The clock and the time-out percentage are shared by the whole process.
 */
#include "comm/devicewatch.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"

#include <atomic>

namespace {

std::function<QDateTime()> &watchClock()
{
    // Built on first use, so the clock can be set even while other files' static objects are being
    // initialised.
    static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    return clock;
}

// -1 means not decided yet: the first scaledTimeout() then reads the environment, unless
// setTimeoutPercent() stored a value before it.
std::atomic<int> timeoutPercent{-1};

int percentFromEnvironment()
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("ZELVO_REPLY_TIMEOUT_PERCENT", &ok);
    // Unset, non-numeric, zero, negative and above 100 all give 100, so the variable can shorten
    // time-outs but not lengthen them.
    return ok && value > 0 && value <= 100 ? value : 100;
}

} // namespace

int deviceFailureTextId(DeviceFailure failure)
{
    switch (failure) {
    case DeviceFailure::Offline:
        return 2030;
    case DeviceFailure::NoAnswer:
        return 2031;
    case DeviceFailure::Refused:
        break;
    }
    return 2032;
}

QString deviceFailureText(DeviceFailure failure, const QString &what)
{
    const QString reason = LanguageTable::text(deviceFailureTextId(failure));
    if (what.isEmpty())
        return reason;
    // Both arguments go in with one arg() call, so a "%1" or "%2" inside what stays as it is
    // instead of being filled with the reason.
    return LanguageTable::text(2033).arg(what, reason);
}

DeviceWatch::DeviceWatch(QObject *parent) : QObject(parent)
{
}

bool DeviceWatch::sessionIsCurrent(const DeviceIteminfo *session)
{
    return session != nullptr && session->isOnline() && session->m_ConnState == 0;
}

void DeviceWatch::setClock(const std::function<QDateTime()> &clock)
{
    // An empty function restores the system clock; stored as it is, it would throw at the next
    // mark.
    watchClock() = clock ? clock : [] { return QDateTime::currentDateTime(); };
}

void DeviceWatch::watch(DeviceIteminfo *session)
{
    for (QMetaObject::Connection &connection : m_connections)
        disconnect(connection);
    m_session = session;
    m_current = sessionIsCurrent(session);
    m_lastCurrent = m_current ? watchClock()() : QDateTime();
    if (session == nullptr)
        return;
    // Every way a session reports a change of its connection; each one only
    // makes the watch look again, so a state told twice is told once.
    m_connections[0] = connect(session, &DeviceIteminfo::sendConnectStatus, this, &DeviceWatch::reevaluate);
    m_connections[1] = connect(session, &DeviceIteminfo::loginSuccess, this, &DeviceWatch::reevaluate,
                               Qt::QueuedConnection);
    m_connections[2] = connect(session, &DeviceIteminfo::DevLogout, this, &DeviceWatch::reevaluate);
    // Queued, so the check runs after the session's destructor. The QPointer is null by then,
    // which sessionIsCurrent() takes as not current.
    m_connections[3] = connect(session, &QObject::destroyed, this, &DeviceWatch::reevaluate, Qt::QueuedConnection);
}

DeviceIteminfo *DeviceWatch::session() const
{
    return static_cast<DeviceIteminfo *>(m_session.data());
}

void DeviceWatch::reevaluate()
{
    const bool current = sessionIsCurrent(session());
    // Current until now: a loss is dated when it is told, not at the last
    // report that happened to come while the device was there.
    if (current || m_current)
        m_lastCurrent = watchClock()();
    // Lost at 10:05:00 and reported again at 10:05:03: the second call has both states false, so
    // the mark stays 10:05:00 and no signal is sent.
    if (current == m_current)
        return;
    m_current = current;
    if (current)
        emit back();
    else
        emit lost();
}

QString DeviceWatch::notCurrentText() const
{
    if (!m_lastCurrent.isValid())
        return LanguageTable::text(2034);
    return LanguageTable::text(2035).arg(m_lastCurrent.toString(QStringLiteral("hh:mm:ss")));
}

DeviceReplyWait::DeviceReplyWait(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { fail(DeviceFailure::NoAnswer); });
    connect(&m_watch, &DeviceWatch::lost, this, [this] { fail(DeviceFailure::Offline); });
}

void DeviceReplyWait::setTimeoutPercent(int percent)
{
    timeoutPercent = percent > 0 && percent <= 100 ? percent : 100;
}

int DeviceReplyWait::scaledTimeout(int ms)
{
    int percent = timeoutPercent.load();
    if (percent < 0) {
        percent = percentFromEnvironment();
        timeoutPercent = percent;
    }
    // The product is formed in 64 bits so that a long time-out cannot overflow. 15000 ms at 10
    // percent gives 1500; 50 ms at 1 percent would give 0 and is raised to 1.
    return qMax(1, int(qint64(ms) * percent / 100));
}

void DeviceReplyWait::start(DeviceIteminfo *session, int timeoutMs)
{
    m_watch.watch(session);
    m_waiting = true;
    // A queued failure outlives cancel(). If start() runs again before it is delivered, the
    // numbers differ and the new wait is left alone.
    const quint64 generation = ++m_generation;
    m_timer.start(scaledTimeout(timeoutMs));
    if (!m_watch.isCurrent()) {
        // Told after the caller's own start-up steps, as a later loss would be.
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == m_generation)
                    fail(DeviceFailure::Offline);
            },
            Qt::QueuedConnection);
    }
}

bool DeviceReplyWait::finish()
{
    if (!m_waiting)
        return false;
    cancel();
    return true;
}

void DeviceReplyWait::refuse()
{
    fail(DeviceFailure::Refused);
}

void DeviceReplyWait::timeOut()
{
    fail(DeviceFailure::NoAnswer);
}

void DeviceReplyWait::cancel()
{
    m_waiting = false;
    m_timer.stop();
    m_watch.watch(nullptr);
}

void DeviceReplyWait::fail(DeviceFailure failure)
{
    if (!m_waiting)
        return;
    // Ended before the signal, so a slot may call start() again at once; cancelling afterwards
    // would stop that new wait.
    cancel();
    emit failed(failure);
}
