#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <functional>

class DataBaseWrap;
class KTLocalRecordFileInfo;
class ktDataBase;

// What the record-file index tables (day, alarm and manual) share about the
// "Local" database.
namespace recordindexdb {

DataBaseWrap *localDatabase();
bool usable(ktDataBase *db);
// A null time is stored as a null value.
QVariant timeValue(const QDateTime &time);
// Runs on the database thread; a failed query is logged and reads as false.
bool tableExistsIn(ktDataBase *db, const QString &table);

// Whether a day table exists, for the day searches. A page searching a day
// for its 16 panes asks once per pane; asked blocking each time, every
// answer would wait behind the queries already posted for the panes before
// it. So answers given on the application's thread are kept until its event
// loop runs again (a concurrent create or drop may outdate them, as it may a
// blocking answer, and a query whose table went still posts its event).
// Anywhere else ask() runs every time.
bool dayTableExistsThisTurn(const QString &table, const std::function<bool()> &ask);
// Forgets a kept answer: the index made or dropped the table.
void forgetDayTableAnswer(const QString &table);

// The day table (prefix, "_", day folder) of a file; empty, warning with
// refusal, when its folder is no day.
QString dayTableOrWarn(const QString &prefix, const QString &filePath, const char *refusal);

// Fills the record's begin time when unset, else its end time; true once
// both are set.
bool fillDeviceTime(KTLocalRecordFileInfo &record, const QDateTime &time);

// Remembers the last day table whose CREATE ran, so a day's later files skip
// it; the recorder's worker and the GUI thread may both insert.
class DayTableMaker
{
public:
    // createSql has "%1" for the table; createdText heads the debug line.
    DayTableMaker(const char *createSql, const char *createdText);
    // Runs the CREATE unless the table is the last one made; called off the
    // database thread.
    void ensure(const QString &table);
    // The record file's day table, made when new (see ensure); empty, with
    // refusal warned when the file lies outside a day folder, or for no record.
    QString ensureFor(const QString &prefix, const KTLocalRecordFileInfo *record, const char *refusal);
    // A day that records again after its table went needs its CREATE again.
    void forget(const QString &table);

private:
    const char *m_createSql;
    const char *m_createdText;
    QMutex m_mutex;
    QString m_last;
};

} // namespace recordindexdb
