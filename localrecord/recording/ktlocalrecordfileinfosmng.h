#pragma once

#include "localrecord/recording/ktlocalrecordfileinfo.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QStringList>

class ktChannelData;

// The recorder's and the disk manager's entry to the record-file index: the
// row of the file each channel is writing, so that its times can be written
// when it ends, at once or gathered into one transaction. The recorder calls
// it from its worker and from the GUI thread: one lock guards the maps and is
// never held while a statement runs.
class KTLocalRecordFileInfosMng : public QObject
{
    Q_OBJECT
public:
    explicit KTLocalRecordFileInfosMng(QObject *parent = nullptr);
    ~KTLocalRecordFileInfosMng() override;

    // A row for a file the channel starts; the caller owns the record. Null
    // without a channel or without its device (no row then). The record's ID
    // is 0 when the insert failed, and the channel has no open file.
    KTLocalRecordFileInfo *addRecordFile(ktChannelData *channel, const QString &filePath);
    void finishRecordFile(ktChannelData *channel, const QDateTime &start, const QDateTime &end);
    void finishRecordFileUs(ktChannelData *channel, quint64 startUs, quint64 endUs);
    void queueFinishRecordFile(ktChannelData *channel, const QDateTime &start, const QDateTime &end);
    void queueFinishRecordFileUs(ktChannelData *channel, quint64 startUs, quint64 endUs);
    void flushFinishedRecords();

    bool deleteRows(const QString &table, const QList<qint64> &ids);
    bool dropDayTable(const QString &table);
    QString oldestDayTable(QList<KTLocalRecordFileInfo *> &records, int minAgeDays);
    QString oldestDayTableOnDrives(QList<KTLocalRecordFileInfo *> &records, int minAgeDays,
                                   const QStringList &drives);

    // What is open and pending, for the disk manager and tests.
    bool hasOpenFile(qulonglong channelId) const;
    KTRecordTimeUpdate openFile(qulonglong channelId) const;
    int openFileCount() const;
    int pendingUpdateCount() const;

protected:
    void customEvent(QEvent *event) override;

private:
    // Takes the channel's open file with its times filled; false when none.
    bool takeOpenFile(qulonglong channelId, const QDateTime &start, const QDateTime &end,
                      KTRecordTimeUpdate *update);

    mutable QMutex m_mutex;
    QMap<qulonglong, KTRecordTimeUpdate> openFiles;
    QList<KTRecordTimeUpdate> pendingUpdates;
};
