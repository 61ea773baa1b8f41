#include "storage/devtime.h"

#include "storage/localconfig.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>
#include <QString>

namespace {

const char devTimePattern[] = "yyyy-MM-dd hh:mm:ss";

QString &downloadingDirSlot()
{
    static QString dir;
    return dir;
}

} // namespace

DevTime dateTimeTextToDevTime(const QString &text)
{
    return dateTimeToDevTime(QDateTime::fromString(text, QLatin1String(devTimePattern)));
}

DevTime dateTimeToDevTime(const QDateTime &value)
{
    DevTime time;
    time.year = static_cast<quint16>(value.date().year());
    time.month = static_cast<quint8>(value.date().month());
    time.day = static_cast<quint8>(value.date().day());
    time.hour = static_cast<quint8>(value.time().hour());
    time.minute = static_cast<quint8>(value.time().minute());
    time.second = static_cast<quint8>(value.time().second());
    time.reserved = 0;
    return time;
}

QDateTime devTimeToDateTime(DevTime time)
{
    // Built from the fields (every alarm of a burst passes here); a year the
    // four-digit text form cannot hold stays invalid as before.
    const QDate date(time.year, time.month, time.day);
    const QTime clock(time.hour, time.minute, time.second);
    if (time.year > 9999 || !date.isValid() || !clock.isValid())
        return QDateTime();
    return QDateTime(date, clock);
}

int getRecordFileFactoryType(const QString &filePath)
{
    if (!QFileInfo::exists(filePath))
        return 4;
    const QString lastPart = filePath.split(QLatin1Char('_')).constLast();
    if (lastPart.contains(QLatin1String("hik")))
        return 1;
    if (lastPart.contains(QLatin1String("dh")))
        return 2;
    return 0;
}

int getRecordFileMaxSizeMB()
{
    const ConfigItem &item = LocalConfig::instance()->maxSize;
    bool isNumber = false;
    const int index = getUserSettings()->value(item.key, item.defaultValue).toInt(&isNumber);
    if (!isNumber)
        return 512;
    switch (index) {
    case 0: return 1024;
    case 1: return 2048;
    case 2: return 3072;
    case 3: return 4096;
    default: return 512;
    }
}

QString downloadingDir()
{
    return downloadingDirSlot();
}

void setDownloadingDir(const QString &dir)
{
    downloadingDirSlot() = dir;
}
