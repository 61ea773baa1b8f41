#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class KTLocalRecordFileInfo;
struct KTRecordTimeUpdate;

// The index of the recorder's files in the "Local" database: one table per
// recording day, "TLocalRecordFileInfo_<yyyyMMdd>" after the file's day
// folder. Made on the stack around each call; every statement runs on the
// database's own thread, the searches of local playback queued, the rest
// waited for (so none may be called on that thread).
//
// A table name reaches a statement only as a prefix, "_" and eight digits of
// a valid date; every value is bound. Out lists of the queued calls belong to
// the caller, who leaves them alone until the call's event arrives.
class KTLocalRecordFileInfoTable : public QObject
{
    Q_OBJECT
public:
    explicit KTLocalRecordFileInfoTable(QObject *parent = nullptr);
    ~KTLocalRecordFileInfoTable() override;

    // The day table of a file: the prefix and the name of the file's folder
    // ("/" or "\" separated); empty when that folder is no "yyyyMMdd" date.
    QString dayTableName(const QString &filePath) const;

    // Stores a row for the record (creating its day table on the first file
    // of a day) and sets its ID; false when nothing was stored.
    bool insertRecordFile(KTLocalRecordFileInfo *record);
    bool updateRecordTime(const KTRecordTimeUpdate &update);
    // All in one transaction; a failing row is logged and the rest go on.
    void updateRecordTimes(QList<KTRecordTimeUpdate> updates);
    bool tableExists(const QString &table);
    // The table's date goes to date. True when the table is at least days
    // old (always for 0, never for a negative count or an empty name).
    static bool isDayTableOlderThan(QDate &date, const QString &table, int days);
    // False, running nothing, for a missing table or no ids.
    bool deleteRows(const QString &table, const QList<qint64> &ids);
    bool dropTable(const QString &table);
    // The oldest day table; its rows (being written first) are appended when
    // it is at least minAgeDays old.
    QString oldestDayTable(QList<KTLocalRecordFileInfo *> &records, int minAgeDays);
    // The oldest day table old enough that holds a file on one of the
    // volumes (mount roots, compared by the volume a path lies on); its rows
    // on those volumes are appended. Empty when none does.
    QString oldestDayTableOnDrives(QList<KTLocalRecordFileInfo *> &records, int minAgeDays,
                                   const QStringList &drives);

    // The files of the channel on begin's day: the complete ones whose span
    // meets [begin, end], and every unfinished one (no times in its row: still
    // being written, or cut by a crash), left for the caller's repair to
    // measure; event 1047 (channel id, 0) when done. False, posting nothing,
    // when the day has no table.
    bool searchDay(qulonglong channelId, const QDateTime &begin, const QDateTime &end, QObject *receiver,
                   QList<KTLocalRecordFileInfo *> *records);
    // Event 1048 (channel id, bit d-1 set when day d of [from, to] has
    // recordings of the channel, alarm recordings included).
    void searchMonth(qulonglong channelId, const QDate &from, const QDate &to, QObject *receiver);
    // The own-format files over 102400 bytes of the newest day table whose
    // times were never written; event 1047 (0, 0) when done.
    void findUnfinishedFiles(QObject *receiver, QList<KTLocalRecordFileInfo *> *records, QString *table);

    // Tests: what "now" is for the index (the age test and the manager's
    // times); null restores the system clock.
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();

    // Shared with the alarm and manual tables.
    static QString timeText(const QDateTime &time);
    static QDateTime timeFromText(const QString &text);
    // Ids are kept as signed 64-bit values: an unsigned one would reach the
    // database as text and turn into an inexact real above 2^63.
    static QVariant idValue(qulonglong id) { return QVariant(qint64(id)); }
    static qulonglong idFromValue(const QVariant &value);
    // prefix + "_" + the folder when it is a valid "yyyyMMdd" date, else empty.
    static QString dayTableFor(const QString &prefix, const QString &filePath);
    // Whether name is prefix + "_" + eight digits of a valid date.
    static bool isDayTable(const QString &name, const QString &prefix);
    // Posts a QLocalPbDataEvent through the application's thread, where a
    // receiver destroyed meanwhile is seen and skipped.
    static void postResult(int type, qint64 value1, qint64 value2, const QPointer<QObject> &receiver);

private:
    QString m_prefix;
};
