#pragma once

// The queue of pending message texts of a preview, remote or local playback,
// with a lock of its own. The wrapper's reports reach the caller through the
// status callbacks, so nothing is queued today; stop empties the queue.

#include <deque>
#include <mutex>
#include <string>

class instance_message_queue
{
public:
    // The oldest text allocated with malloc (the caller frees it); null when
    // the queue is empty.
    char *pop();
    // Empties the queue, then runs whileLocked still holding the queue lock.
    template<class Action>
    void clear(Action &&whileLocked)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_texts.clear();
        whileLocked();
    }

private:
    std::mutex m_lock;
    std::deque<std::string> m_texts;
};
