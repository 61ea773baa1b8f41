#pragma once

#include "storage/sqlstatement.h"

#include <QObject>

class KTSystemLog;
class KTUser;
class QDateTime;

// Access object of the system log (TSystemLog of "Alarm"), made on the stack
// for one use.
class KTSystemLogTable : public QObject
{
    Q_OBJECT
public:
    explicit KTSystemLogTable(QObject *parent = nullptr);

    static SqlStatement insertStatement(const KTSystemLog *log);
    // Queues the record's statement; nothing in device-login mode.
    void insert(const KTSystemLog *log);

    // userId -1 and kind 8 (all) add no condition.
    static SqlStatement searchStatement(qint64 userId, int kind, const QDateTime &start, const QDateTime &end);
    void search(KTUser *user, int kind, const QDateTime &start, const QDateTime &end, QObject *receiver);

    static SqlStatement removeLogsBeforeStatement(const QDateTime &time);
    void removeLogsBefore(const QDateTime &time);
    static SqlStatement removeUserLogsStatement(qint64 userId);
};
