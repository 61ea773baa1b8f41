#pragma once

#include <QHash>

// The replies one device password flow waits for in its current attempt. A
// request still unanswered when a new attempt starts belongs to an earlier
// attempt: its reply is dropped, so no attempt counts a reply twice, nor one
// asked for before it began.
class DevicePasswordReplyJoin
{
public:
    // A new attempt: nothing received yet; replies still due are stale.
    void start();
    void sent(int index) { ++m_unanswered[index]; }
    // A reply to index arrived: true when it is one of this attempt's.
    bool take(int index);
    void received(int index) { m_received.insert(index, true); }
    // Replies of this attempt that counted.
    int joins() const { return m_received.size(); }
    // Whether a reply to index is still due (of any attempt).
    bool due(int index) const { return m_unanswered.value(index) > 0; }

private:
    QHash<int, int> m_unanswered;
    QHash<int, int> m_stale;
    QHash<int, bool> m_received;
};
