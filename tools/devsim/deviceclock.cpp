#include "deviceclock.h"

#include <QtEndian>

namespace DeviceClock {

namespace {

// Offsets in the record: its size word, then the daylight saving block with
// its own size word, the year (u16) and month, day, hour, minute, second.
constexpr int kDstBlock = 4;
constexpr int kDstBlockSize = 44;
constexpr int kYear = kDstBlock + 4;
constexpr int kNtpBlock = 48;
constexpr int kNtpBlockSize = 20;

} // namespace

QJsonObject dateTimeData(const QDateTime &now, const QString &deviceDateFormat)
{
    QString pattern = deviceDateFormat;
    pattern.replace(QLatin1String("YYYY"), QLatin1String("yyyy")).replace(QLatin1String("DD"), QLatin1String("dd"));
    return QJsonObject{{QStringLiteral("date"), now.toString(pattern)},
                       {QStringLiteral("time"), now.toString(QStringLiteral("hh:mm:ss"))},
                       {QStringLiteral("date_format"), deviceDateFormat},
                       {QStringLiteral("time_format"), QStringLiteral("24")}};
}

QByteArray emptyRecord()
{
    char bytes[kRecordSize] = {};
    qToLittleEndian<quint32>(quint32(kRecordSize), bytes);
    qToLittleEndian<quint32>(quint32(kDstBlockSize), bytes + kDstBlock);
    qToLittleEndian<quint32>(quint32(kNtpBlockSize), bytes + kNtpBlock);
    return QByteArray(bytes, kRecordSize);
}

void stamp(std::string &record, const QDateTime &now)
{
    if (record.size() != std::size_t(kRecordSize))
        return;
    char *bytes = &record[0];
    qToLittleEndian<quint16>(quint16(now.date().year()), bytes + kYear);
    bytes[kYear + 2] = char(now.date().month());
    bytes[kYear + 3] = char(now.date().day());
    bytes[kYear + 4] = char(now.time().hour());
    bytes[kYear + 5] = char(now.time().minute());
    bytes[kYear + 6] = char(now.time().second());
}

} // namespace DeviceClock
