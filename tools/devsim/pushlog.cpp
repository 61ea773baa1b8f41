#include "pushlog.h"

#include <QJsonObject>

namespace {

qint32 signedAt(const std::string &bytes, std::size_t at)
{
    if (bytes.size() < at + 4)
        return 0;
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + std::size_t(i)]);
    return qint32(value);
}

} // namespace

void PushLog::record(const devsim::ParamRecordsMessage &set)
{
    const std::string &bytes = set.deviceRecord;
    QJsonObject entry;
    entry.insert(QStringLiteral("time out"), qint64(qint32(set.timeOut)));
    entry.insert(QStringLiteral("msg type"), signedAt(bytes, 4));
    entry.insert(QStringLiteral("device type"), signedAt(bytes, 8));
    entry.insert(QStringLiteral("push flag"), signedAt(bytes, 12));
    entry.insert(QStringLiteral("push type"), signedAt(bytes, 16));
    entry.insert(QStringLiteral("status"), signedAt(bytes, 20));
    m_entries.append(entry);
}
