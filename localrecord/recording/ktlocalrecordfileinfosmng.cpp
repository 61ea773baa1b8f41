#include "localrecord/recording/ktlocalrecordfileinfosmng.h"

#include "comm/deviceiteminfo.h"
#include "core/utcmicroseconds.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "model/ktchanneldata.h"
#include "services/filenaming.h"

#include <QMutexLocker>

KTLocalRecordFileInfosMng::KTLocalRecordFileInfosMng(QObject *parent)
    : QObject(parent)
{
}

KTLocalRecordFileInfosMng::~KTLocalRecordFileInfosMng() = default;

KTLocalRecordFileInfo *KTLocalRecordFileInfosMng::addRecordFile(ktChannelData *channel, const QString &filePath)
{
    if (channel == nullptr)
        return nullptr;
    // A channel whose device left the list meanwhile has no owner to name.
    DeviceIteminfo *device = channel->device();
    if (device == nullptr)
        return nullptr;
    auto *record = new KTLocalRecordFileInfo;
    record->ChannelId = channel->id();
    record->GroupDevId = device->ID;
    record->Factory = device->FactoryType;
    record->filePath = filePath;
    record->SaveStartTime = KTLocalRecordFileInfoTable::now();
    record->complete = false;

    KTLocalRecordFileInfoTable table;
    if (table.insertRecordFile(record)) {
        KTRecordTimeUpdate open;
        open.table = table.dayTableName(filePath);
        open.id = record->ID;
        QMutexLocker lock(&m_mutex);
        openFiles.insert(record->ChannelId, open);
    }
    return record;
}

bool KTLocalRecordFileInfosMng::takeOpenFile(qulonglong channelId, const QDateTime &start, const QDateTime &end,
                                             KTRecordTimeUpdate *update)
{
    QMutexLocker lock(&m_mutex);
    const auto found = openFiles.find(channelId);
    if (found == openFiles.end())
        return false;
    *update = found.value();
    openFiles.erase(found);
    update->StartTime = start;
    update->EndTime = end;
    update->SaveTime = KTLocalRecordFileInfoTable::now();
    return true;
}

void KTLocalRecordFileInfosMng::finishRecordFile(ktChannelData *channel, const QDateTime &start, const QDateTime &end)
{
    if (channel == nullptr)
        return;
    KTRecordTimeUpdate update;
    if (!takeOpenFile(channel->id(), start, end, &update))
        return;
    KTLocalRecordFileInfoTable table;
    table.updateRecordTime(update);
}

void KTLocalRecordFileInfosMng::finishRecordFileUs(ktChannelData *channel, quint64 startUs, quint64 endUs)
{
    if (channel == nullptr)
        return;
    finishRecordFile(channel, utcMicrosecondsToDateTime(startUs), utcMicrosecondsToDateTime(endUs));
}

void KTLocalRecordFileInfosMng::queueFinishRecordFile(ktChannelData *channel, const QDateTime &start,
                                                      const QDateTime &end)
{
    if (channel == nullptr)
        return;
    KTRecordTimeUpdate update;
    if (!takeOpenFile(channel->id(), start, end, &update))
        return;
    QMutexLocker lock(&m_mutex);
    pendingUpdates.append(update);
}

void KTLocalRecordFileInfosMng::queueFinishRecordFileUs(ktChannelData *channel, quint64 startUs, quint64 endUs)
{
    if (channel == nullptr)
        return;
    queueFinishRecordFile(channel, utcMicrosecondsToDateTime(startUs), utcMicrosecondsToDateTime(endUs));
}

void KTLocalRecordFileInfosMng::flushFinishedRecords()
{
    QList<KTRecordTimeUpdate> updates;
    {
        QMutexLocker lock(&m_mutex);
        updates.swap(pendingUpdates);
    }
    if (updates.isEmpty())
        return;
    KTLocalRecordFileInfoTable table;
    table.updateRecordTimes(updates);
}

bool KTLocalRecordFileInfosMng::deleteRows(const QString &table, const QList<qint64> &ids)
{
    KTLocalRecordFileInfoTable index;
    return index.deleteRows(table, ids);
}

bool KTLocalRecordFileInfosMng::dropDayTable(const QString &table)
{
    KTLocalRecordFileInfoTable index;
    return index.dropTable(table);
}

QString KTLocalRecordFileInfosMng::oldestDayTable(QList<KTLocalRecordFileInfo *> &records, int minAgeDays)
{
    KTLocalRecordFileInfoTable index;
    return index.oldestDayTable(records, minAgeDays);
}

QString KTLocalRecordFileInfosMng::oldestDayTableOnDrives(QList<KTLocalRecordFileInfo *> &records, int minAgeDays,
                                                          const QStringList &drives)
{
    KTLocalRecordFileInfoTable index;
    return index.oldestDayTableOnDrives(records, minAgeDays, drives);
}

bool KTLocalRecordFileInfosMng::hasOpenFile(qulonglong channelId) const
{
    QMutexLocker lock(&m_mutex);
    return openFiles.contains(channelId);
}

KTRecordTimeUpdate KTLocalRecordFileInfosMng::openFile(qulonglong channelId) const
{
    QMutexLocker lock(&m_mutex);
    return openFiles.value(channelId);
}

int KTLocalRecordFileInfosMng::openFileCount() const
{
    QMutexLocker lock(&m_mutex);
    return openFiles.size();
}

int KTLocalRecordFileInfosMng::pendingUpdateCount() const
{
    QMutexLocker lock(&m_mutex);
    return pendingUpdates.size();
}

void KTLocalRecordFileInfosMng::customEvent(QEvent *)
{
}
