#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// The statuses the network library reported on its threads, in order, for a
// test to wait on. Recorders of logins and streams build on it.
class StatusLog
{
public:
    // Waits until status appears at or after position from; returns its
    // position, or -1 on time-out.
    int waitForStatus(int status, int timeoutMs, int from = 0)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        int found = -1;
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (int i = from; i < int(m_statuses.size()); ++i) {
                if (m_statuses[size_t(i)] == status) {
                    found = i;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    std::vector<int> statuses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_statuses;
    }

protected:
    // m_mutex guards m_statuses and what a recorder keeps beside them;
    // m_changed tells of every addition.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_statuses;
};
