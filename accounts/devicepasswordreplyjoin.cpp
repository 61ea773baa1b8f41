#include "accounts/devicepasswordreplyjoin.h"

void DevicePasswordReplyJoin::start()
{
    m_stale = m_unanswered;
    m_received.clear();
}

bool DevicePasswordReplyJoin::take(int index)
{
    auto due = m_unanswered.find(index);
    if (due == m_unanswered.end() || due.value() <= 0)
        return false;
    --due.value();
    auto stale = m_stale.find(index);
    if (stale != m_stale.end() && stale.value() > 0) {
        --stale.value();
        return false;
    }
    return true;
}
