#pragma once

#include <QList>
#include <QMap>
#include <QObject>

class KTLocalRecordPlan;
class ktChannelData;
class ktDataBase;

// The values of one TLocalRecordSchedule row, taken from a channel on the
// thread that owns it before a task writes them.
struct KTLocalRecordScheduleRow
{
    qulonglong ChannelID = 0;
    qlonglong StrategyID = -1;
    bool IsChecked = false;
    bool IsStart = false;

    // The channel's item id, strategy id, (check state 2) and switched-on flag.
    static KTLocalRecordScheduleRow of(const ktChannelData *channel);
};

// TLocalRecordSchedule of the "Local" database: the strategy of each channel
// that records locally and its two flags. The operation model keeps one to
// repeat dbSaveNotify; other callers make one on the stack.
class KTLocalRecordScheduleTable : public QObject
{
    Q_OBJECT
public:
    explicit KTLocalRecordScheduleTable(QObject *parent = nullptr);

    // Posted: every row becomes a plan appended to out (which owns it; the
    // plans belong to the application's thread), then 1046 (kind 3, second
    // value: the select succeeded) goes to receiver. out must outlive the task.
    void loadSchedules(QList<KTLocalRecordPlan *> *out, QObject *receiver);
    // Waits: the check state and switched-on flag of each channel into its
    // row, in one transaction. Read the channels where they may be read.
    void writeStates(const QMap<qulonglong, ktChannelData *> &channels);
    void writeStates(const QList<KTLocalRecordScheduleRow> &rows);
    // Inside a task on the database thread: one delete per id; false when any failed.
    bool deleteSchedules(const QList<qulonglong> &ids, ktDataBase *db);
    // Inside a task on the database thread: one insert per row, then
    // dbSaveNotify(0, ok), ok false when any insert failed.
    bool insertSchedules(const QList<KTLocalRecordScheduleRow> &rows, ktDataBase *db);
    bool insertSchedules(const QMap<qulonglong, ktChannelData *> &channels, ktDataBase *db);
    // The inserts alone, without the signal.
    static bool insertScheduleRows(const QList<KTLocalRecordScheduleRow> &rows, ktDataBase *db);

signals:
    void dbSaveNotify(int kind, bool ok);
};
