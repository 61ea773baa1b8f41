#pragma once

#include <QString>
#include <QtGlobal>

#include <deque>

class QEvent;
class QObject;

// What one device has sent and the GUI thread has not handled yet: its
// login-status, message and alarm events in the order they came, each with
// the receiver it goes to. A device may send far faster than the GUI thread
// handles, so what waits is bounded: a message equal to one still waiting
// replaces it (the newer one goes to the end, so the last state stays last);
// beyond the limits a message replaces the newest waiting one of its code, or
// is dropped when there is none. Login statuses are never replaced or dropped.
// Not locked: the device registry holds its mutex around every call.
class DevMessageQueue
{
public:
    struct Limits
    {
        int messages = 512;
        qint64 bytes = 16 * 1024 * 1024;
    };

    enum class Outcome { Queued, Coalesced, Merged, Dropped };

    struct Counters
    {
        quint64 queued = 0;
        quint64 coalesced = 0;
        quint64 merged = 0;
        quint64 dropped = 0;
        int peakMessages = 0;
        qint64 peakBytes = 0;
    };

    DevMessageQueue();
    explicit DevMessageQueue(Limits limits);
    ~DevMessageQueue();
    DevMessageQueue(const DevMessageQueue &) = delete;
    DevMessageQueue &operator=(const DevMessageQueue &) = delete;

    // Takes the event (a QDevDataEvent or QAlaramEvent of the device
    // callbacks); a replaced or dropped one is deleted here.
    Outcome offer(QObject *receiver, QEvent *event);
    // The oldest waiting event, handed over to the caller; false when none waits.
    bool take(QObject **receiver, QEvent **event);
    // Deletes the events that wait for receiver.
    void forgetReceiver(QObject *receiver);

    int size() const { return int(m_entries.size()); }
    qint64 bytes() const { return m_bytes; }
    const Counters &counters() const { return m_counters; }
    const Limits &limits() const { return m_limits; }

private:
    struct Entry
    {
        QObject *receiver = nullptr;
        QEvent *event = nullptr;
        int type = 0;
        int code = 0;
        QString name;
        const char *data = nullptr;
        int length = 0;
        qint64 cost = 0;
    };

    static Entry describe(QObject *receiver, QEvent *event);
    static bool sameKind(const Entry &a, const Entry &b);
    static bool sameContent(const Entry &a, const Entry &b);
    void append(Entry entry);
    std::deque<Entry>::iterator erase(std::deque<Entry>::iterator at);

    Limits m_limits;
    std::deque<Entry> m_entries;
    qint64 m_bytes = 0;
    Counters m_counters;
};
