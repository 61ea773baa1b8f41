/*
 * Holds a device's undelivered events in order and keeps their number and estimated size within
 * limits. offer() reduces an event to a comparable entry, then replaces an equal one, appends,
 * replaces one of the same kind or drops it, in that order of preference. The queue owns an event
 * from offer() until take() hands it over. m_bytes must equal the sum of the entries' costs, so
 * entries are added and removed together with their cost.
 */
#include "comm/devmessagequeue.h"

#include "comm/devopcode.h"
#include "comm/qalaramevent.h"
#include "comm/qdevdataevent.h"

#include <cstring>

namespace {

// What an event costs beside its bytes: the event object, its name and the entry.
constexpr qint64 entryOverhead = 256;

} // namespace

DevMessageQueue::DevMessageQueue() = default;

DevMessageQueue::DevMessageQueue(Limits limits)
    : m_limits(limits)
{
}

DevMessageQueue::~DevMessageQueue()
{
    for (const Entry &entry : m_entries)
        delete entry.event;
}

DevMessageQueue::Entry DevMessageQueue::describe(QObject *receiver, QEvent *event)
{
    Entry entry;
    entry.receiver = receiver;
    entry.event = event;
    entry.type = int(event->type());
    if (entry.type == DevOpCode::AlarmData) {
        const auto *alarm = static_cast<const QAlaramEvent *>(event);
        entry.code = alarm->alarmCode();
        entry.data = alarm->data();
        entry.length = alarm->length();
    } else {
        // Every type other than an alarm is cast to QDevDataEvent without a check, so the caller
        // must offer no other event class.
        const auto *message = static_cast<const QDevDataEvent *>(event);
        entry.name = message->text();
        // The entry keeps the pointer and copies no bytes, so it can be compared only while its
        // event exists.
        entry.data = message->data();
        entry.length = message->length();
    }
    // A name character takes two bytes. 1000 bytes of data with a 10-character name cost 256 +
    // 1000 + 20 = 1276.
    entry.cost = entryOverhead + entry.length + entry.name.size() * 2;
    return entry;
}

bool DevMessageQueue::sameKind(const Entry &a, const Entry &b)
{
    // Alarms leave the name empty and messages leave the code 0, so one comparison serves both.
    return a.type == b.type && a.code == b.code && a.receiver == b.receiver && a.name == b.name;
}

bool DevMessageQueue::sameContent(const Entry &a, const Entry &b)
{
    return sameKind(a, b) && a.length == b.length
           && (a.length == 0 || std::memcmp(a.data, b.data, size_t(a.length)) == 0);
}

void DevMessageQueue::append(Entry entry)
{
    m_bytes += entry.cost;
    m_entries.push_back(std::move(entry));
    m_counters.peakMessages = qMax(m_counters.peakMessages, int(m_entries.size()));
    m_counters.peakBytes = qMax(m_counters.peakBytes, m_bytes);
}

std::deque<DevMessageQueue::Entry>::iterator DevMessageQueue::erase(std::deque<Entry>::iterator at)
{
    // The cost is read before the entry goes. Erasing also invalidates other iterators into the
    // deque, so callers continue only with the returned one.
    m_bytes -= at->cost;
    delete at->event;
    return m_entries.erase(at);
}

DevMessageQueue::Outcome DevMessageQueue::offer(QObject *receiver, QEvent *event)
{
    if (!event)
        return Outcome::Dropped;
    Entry entry = describe(receiver, event);
    // A login status tells where the login stands: each one counts.
    if (entry.type == DevOpCode::LoginStatus) {
        // Added without a limit check, so size and bytes can exceed the limits, and the statuses
        // take room from other messages.
        append(std::move(entry));
        ++m_counters.queued;
        return Outcome::Queued;
    }
    // Searched from the newest: a repeated message is mostly the last one of its code.
    auto newestOfKind = m_entries.end();
    for (auto it = m_entries.end(); it != m_entries.begin();) {
        --it;
        if (!sameKind(*it, entry))
            continue;
        if (sameContent(*it, entry)) {
            // Equal entries have equal cost, so the swap leaves count and bytes unchanged and
            // needs no limit check.
            erase(it);
            append(std::move(entry));
            ++m_counters.coalesced;
            return Outcome::Coalesced;
        }
        if (newestOfKind == m_entries.end())
            newestOfKind = it;
    }
    const bool fits = int(m_entries.size()) < m_limits.messages && m_bytes + entry.cost <= m_limits.bytes;
    // One message fits an empty queue whatever its size (a message is bounded below).
    if (fits || m_entries.empty()) {
        append(std::move(entry));
        ++m_counters.queued;
        return Outcome::Queued;
    }
    // The count stays the same, so only bytes matter. With a limit of 1000, 950 waiting, 300 for
    // the old entry and 340 for the new, 950 - 300 + 340 = 990 fits.
    if (newestOfKind != m_entries.end() && m_bytes - newestOfKind->cost + entry.cost <= m_limits.bytes) {
        erase(newestOfKind);
        append(std::move(entry));
        ++m_counters.merged;
        return Outcome::Merged;
    }
    // The event is gone after this, so the caller must not touch it once it has been offered.
    delete event;
    ++m_counters.dropped;
    return Outcome::Dropped;
}

bool DevMessageQueue::take(QObject **receiver, QEvent **event)
{
    if (m_entries.empty())
        return false;
    Entry &first = m_entries.front();
    *receiver = first.receiver;
    *event = first.event;
    // Subtracted before the pop, which destroys the entry that first refers to.
    m_bytes -= first.cost;
    m_entries.pop_front();
    return true;
}

void DevMessageQueue::forgetReceiver(QObject *receiver)
{
    // Receivers are plain pointers, so this must run before one is destroyed; otherwise take()
    // would hand out a dangling pointer.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->receiver == receiver)
            it = erase(it);
        else
            ++it;
    }
}
