#pragma once

#include "protocol/paramwire.h"

#include <QJsonArray>

// The push registrations (parameter 596) a device accepted, in order, for the
// "push_log" control command: the numbers of each record and the time-out
// word of its set. The receiver's token, keys and names are not kept.
class PushLog
{
public:
    static constexpr int kParamId = 596;

    void record(const devsim::ParamRecordsMessage &set);
    QJsonArray entries() const { return m_entries; }

private:
    QJsonArray m_entries;
};
