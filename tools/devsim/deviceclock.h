#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <string>

// The device's clock as its clients read it: the HTTP date-time page
// ("/API/SystemConfig/DateTime/Get": "date" in the device's date format,
// "time", "date_format", "time_format") and the system time parameter page
// (524), whose 292-byte record carries the clock in its "DSTSet" block.
namespace DeviceClock {

constexpr int kParamId = 524;
constexpr int kRecordSize = 292;

// The "data" object of the HTTP date-time reply at time now.
QJsonObject dateTimeData(const QDateTime &now, const QString &deviceDateFormat);
// The page's record with everything but its sizes zero.
QByteArray emptyRecord();
// Writes now into the record's date and time fields (a record of another
// size is left alone).
void stamp(std::string &record, const QDateTime &now);

} // namespace DeviceClock
