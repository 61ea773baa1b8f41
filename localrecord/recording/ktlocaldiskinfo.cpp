/*
 * Answers space queries by passing the path to zos::volumeSpaceMiB and logging a failure at debug
 * level; nothing is cached, so each call measures again.
 */
#include "localrecord/recording/ktlocaldiskinfo.h"

#include <zelvoos/diskvolumes.h>

#include <QLoggingCategory>

namespace ktlocaldiskinfodetail {
Q_LOGGING_CATEGORY(lcDiskInfo, "zelvo.localrecord", QtWarningMsg)
}

KTLocalDiskInfo::KTLocalDiskInfo(QObject *parent)
    : QObject(parent)
{
}

KTLocalDiskInfo *KTLocalDiskInfo::instance()
{
    static KTLocalDiskInfo *info = new KTLocalDiskInfo;
    return info;
}

quint64 KTLocalDiskInfo::freeSpaceMB(const QString &path)
{
    quint64 total = 0;
    quint64 free = 0;
    if (!zos::volumeSpaceMiB(path, &total, &free)) {
        qCDebug(ktlocaldiskinfodetail::lcDiskInfo) << "volume space query failed";
        // The result alone does not tell a failed query from a full volume; diskSpaceMB does.
        return 0;
    }
    return free;
}

bool KTLocalDiskInfo::diskSpaceMB(const QString &path, quint64 &totalMB, quint64 &freeMB)
{
    quint64 total = 0;
    quint64 free = 0;
    if (!zos::volumeSpaceMiB(path, &total, &free)) {
        qCDebug(ktlocaldiskinfodetail::lcDiskInfo) << "volume space query failed";
        return false;
    }
    // The query fills locals first, so a failed one cannot leave half a result with the caller.
    totalMB = total;
    freeMB = free;
    return true;
}
