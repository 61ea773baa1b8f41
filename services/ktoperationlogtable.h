#pragma once

#include "services/ktlogsearch.h"
#include "storage/sqlstatement.h"

#include <QList>
#include <QObject>

class KTOperationLog;
class KTUser;
class QDateTime;
class ktChannelData;

// Access object of the operation log (TOperationLog of "Alarm"), made on the
// stack for one use.
class KTOperationLogTable : public QObject
{
    Q_OBJECT
public:
    explicit KTOperationLogTable(QObject *parent = nullptr);

    static SqlStatement insertStatement(const KTOperationLog *log);
    // Queues the record's statement; nothing in device-login mode.
    void insert(const KTOperationLog *log);

    // The search statement: main types 1 and 2 take no channel condition, 4
    // the group part, 13 (all) channel or group, the others the channel part.
    static SqlStatement searchStatement(qint64 userId, const QVector<LogChannelEntry> &entries, int mainType,
                                        const QDateTime &start, const QDateTime &end);
    void search(KTUser *user, const QList<ktChannelData *> &channels, int mainType, const QDateTime &start,
                const QDateTime &end, QObject *receiver);

    static SqlStatement removeLogsBeforeStatement(const QDateTime &time);
    void removeLogsBefore(const QDateTime &time);
    static SqlStatement removeUserLogsStatement(qint64 userId);

    // What an operation entry did, as the log page shows it after the user name.
    static QString describe(int mainType, int subType, const QString &deviceName);
};
