#pragma once

#include <QMetaType>
#include <QtGlobal>

class QDateTime;
class QString;

// The devices' packed date-time, passed by value in their records.
struct DevTime
{
    quint16 year = 0;
    quint8 month = 0;
    quint8 day = 0;
    quint8 hour = 0;
    quint8 minute = 0;
    quint8 second = 0;
    quint8 reserved = 0;
};
static_assert(sizeof(DevTime) == 8, "DevTime is the devices' 8-byte record");
Q_DECLARE_METATYPE(DevTime)

// "yyyy-MM-dd hh:mm:ss" to the packed form; a text that does not parse gives
// the fields of an invalid date-time.
DevTime dateTimeTextToDevTime(const QString &text);
// The fields of a date-time as they stand, with no time-zone lookup; those of
// an invalid date-time for an invalid one.
DevTime dateTimeToDevTime(const QDateTime &value);
// The packed form back to a date-time; invalid when the fields are no valid date.
QDateTime devTimeToDateTime(DevTime time);

// Vendor of a local record file by its name: 1 Hikvision, 2 Dahua, 0 the maker's
// own format, 4 when the file does not exist.
int getRecordFileFactoryType(const QString &filePath);
// Size limit of one local record file in MB, from "file/MaxSize".
int getRecordFileMaxSizeMB();

// Folder of the record download in progress; empty when none runs.
QString downloadingDir();
void setDownloadingDir(const QString &dir);
