#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>

class KTLocalRecordFileInfo;

// The manual recordings in progress, one per channel, each stored as a row
// of TLocalManualRecordFileInfo in the "Local" database once both its times
// are known. The live cells ask the device for those times, so a recording
// may end before its begin time has arrived.
class KTLocalManualRecordFileInfoTable : public QObject
{
    Q_OBJECT
public:
    KTLocalManualRecordFileInfoTable();
    ~KTLocalManualRecordFileInfoTable() override;

    // Takes the record of a recording that has just started, keyed by its
    // channel; an earlier entry of the channel leaves the map (not deleted).
    void beginRecord(KTLocalRecordFileInfo *record);
    // Sets the end time when unset, stores the row and forgets the entry.
    void endRecord(qulonglong channelId, const QDateTime &end);
    // Fills the entry's begin time when unset, else its end time; true when
    // that completed the entry and its row was stored.
    bool applyDeviceTime(qulonglong channelId, const QDateTime &time);
    // Forgets the channel's entry without a row: its file did not survive.
    void discardRecord(qulonglong channelId);
    // A playback clip whose recording has just been stopped (stopped: the
    // player took the stop). A refused stop may still leave a file with the
    // recording in it: such a clip is kept and its entry ended at end, like
    // one stopped normally. A clip without data goes, with its picture, and
    // leaves no row. table may be null. True when the clip was kept.
    static bool finishClip(KTLocalManualRecordFileInfoTable *table, qulonglong channelId, const QDateTime &end,
                           bool stopped, const QString &recordPath, const QString &picturePath);
    // Stores every manual recording still in progress and empties the map.
    void flushAll();
    // One blocking INSERT of the record's row.
    void insertRecord(KTLocalRecordFileInfo *record);
    // The recordings of the channel that began within [begin, end]; event
    // 1047 (channel id, 0) when done. Always true.
    bool searchDay(QList<KTLocalRecordFileInfo *> *records, qulonglong channelId, const QDateTime &begin,
                   const QDateTime &end, QObject *receiver);
    // The same for whole days from..to, waited for, no event.
    void searchRange(QList<KTLocalRecordFileInfo *> &records, qulonglong channelId, const QDate &from,
                     const QDate &to);

    // The entry of a channel; null when none.
    KTLocalRecordFileInfo *openRecord(qulonglong channelId) const { return m_openRecords.value(channelId); }
    int openRecordCount() const { return m_openRecords.size(); }

    // The text form of the table's times.
    static QString timeText(const QDateTime &time);

private:
    void finish(qulonglong channelId);

    QMap<qulonglong, KTLocalRecordFileInfo *> m_openRecords;
};
