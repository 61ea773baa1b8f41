#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class KTLocalRecordFileInfo;

// The alarm recordings in progress, one per channel, each stored when it
// ends as a row of the day table "TLocalAlarmRecordFileInfo_<yyyyMMdd>" of
// its file's day folder in the "Local" database. Used on the GUI thread.
class KTLocalAlarmRecordFileInfoTable : public QObject
{
    Q_OBJECT
public:
    KTLocalAlarmRecordFileInfoTable();
    ~KTLocalAlarmRecordFileInfoTable() override;

    // Takes the record of a recording that has just started, keyed by its
    // channel; an earlier entry of the channel leaves the map (not deleted).
    void beginRecord(KTLocalRecordFileInfo *record);
    // Sets the end time to now when unset, stores the row and forgets the entry.
    void endRecord(qulonglong channelId);
    // Fills the entry's begin time when unset, else its end time; true when
    // that completed the entry and its row was stored.
    bool applyDeviceTime(qulonglong channelId, const QDateTime &time);
    // Stores every alarm recording still in progress, each in its own day
    // table, and empties the map.
    void flushAll();
    // Stores the record's row (creating the day table on the first file of
    // a day) and sets its ID; false when nothing was stored.
    bool insertRecord(KTLocalRecordFileInfo *record);
    // "TLocalAlarmRecordFileInfo_" and the file's folder ("\" or "/"
    // separated); empty when that folder is no "yyyyMMdd" date.
    QString dayTableName(const QString &filePath) const;
    bool tableExists(const QString &table);
    // The files of the channel in begin's day table with one of the alarm
    // types (none for an empty list); event 1047 (channel id, 0) when done.
    // False, posting nothing, when the day has no table.
    bool searchDay(const QList<qint64> &alarmTypes, qulonglong channelId, const QDateTime &begin,
                   const QDateTime &end, QObject *receiver, QList<KTLocalRecordFileInfo *> *records);

    // The entry of a channel; null when none.
    KTLocalRecordFileInfo *openRecord(qulonglong channelId) const { return m_openRecords.value(channelId); }
    int openRecordCount() const { return m_openRecords.size(); }

private:
    void finish(qulonglong channelId);
    // The schedule manager learns the channels with alarm recordings.
    static void noteChannel(qulonglong channelId);

    QString m_prefix;
    QMap<qulonglong, KTLocalRecordFileInfo *> m_openRecords;
};
