#pragma once

#include "services/ktlogsearch.h"
#include "storage/sqlstatement.h"

#include <QList>
#include <QObject>
#include <QVector>

class KTAlarmLog;
class KTUser;
class QDateTime;
class ktChannelData;

// Access object of the alarm log (TAlarmLog of "Alarm"): made on the stack for
// one use. Writes go to the worker's next batch; searches and deletions run as
// tasks on the worker's thread.
class KTAlarmLogTable : public QObject
{
    Q_OBJECT
public:
    explicit KTAlarmLogTable(QObject *parent = nullptr);

    // The statement of a device alarm (level 2: user and group only), the one
    // the device sessions write as well.
    static QString deviceAlarmInsertText();
    // The INSERT of the record for its level (2 device, 5 channel); an empty
    // statement for any other level.
    static SqlStatement insertStatement(const KTAlarmLog *log);
    // Queues the record's statement; nothing in device-login mode.
    void insert(const KTAlarmLog *log);
    // Queues ready statements in one call; empty ones are left out. Nothing in
    // device-login mode.
    void queueStatements(const QVector<SqlStatement> &statements);

    // The search statement: the channel condition by type (device log types 15
    // to 19 by group, all types by channel and group, others by channel);
    // userId -1 and type 20 (all) add no condition.
    static SqlStatement searchStatement(qint64 userId, const QVector<LogChannelEntry> &entries, int logType,
                                        const QDateTime &start, const QDateTime &end);
    // Runs the search on the worker; the receiver gets one QlogEvent.
    void search(KTUser *user, const QList<ktChannelData *> &channels, bool deletedDevices, int logType,
                const QDateTime &start, const QDateTime &end, QObject *receiver);

    static SqlStatement removeLogsBeforeStatement(const QDateTime &time);
    // Posts the deletion of the rows up to time inclusive.
    void removeLogsBefore(const QDateTime &time);
    static SqlStatement removeUserLogsStatement(qint64 userId);
};
