#pragma once

#include "storage/ktdatabase.h"
#include "storage/sqlstatement.h"

#include <QMutex>
#include <QObject>
#include <QSemaphore>
#include <QString>
#include <QVector>

class LogJournal;
class QTimer;

// The worker of one database: lives on the database thread, owns the task
// context and writes the queued statements in one transaction per timer tick.
class DataBaseWork : public QObject
{
    Q_OBJECT
public:
    DataBaseWork();
    ~DataBaseWork() override;

    // Adds the statements of one queueing call to the pending list, after
    // writing them to the journal when there is one. True when the list was
    // empty before, so the caller knows the batch timer may need a start.
    bool appendPending(const QVector<SqlStatement> &statements);
    // The interval is read when the thread starts.
    void setBatchInterval(int msec) { m_batchInterval = msec; }

    QString name;
    QString path;
    QString key;
    bool createKey = false;
    // Set before the thread starts: the journal file of the queued statements
    // (none when empty).
    QString journalPath;

    // Called, when set, after a batch committed and before the journal drops
    // what it committed. Tests set it to stop the process at that moment.
    static void (*batchCommittedHook)();

    // Set once the thread has tried to open the connection.
    bool opened = false;
    QSemaphore openAttempted;

public slots:
    void createTime();
    void timeout();
    void postSqlslot(sqlCallback cb);
    void sendSqlslot(sqlCallback cb);
    void startTimer();

private:
    // A queued statement; the last statement of each queueing call carries
    // the call's journal sequence (0 when the call was not journaled).
    struct PendingStatement
    {
        SqlStatement statement;
        qint64 sequence = 0;
        bool endsCall = false;
    };
    using PendingIterator = QVector<PendingStatement>::const_iterator;

    void openJournal();
    void writeBatch(const QVector<PendingStatement> &batch);
    bool writeTransaction(PendingIterator first, PendingIterator last, bool *began = nullptr);
    void writeEachAlone(PendingIterator first, PendingIterator last);
    bool recordSequence(qint64 sequence);

    QVector<PendingStatement> m_pending;
    LogJournal *m_journal = nullptr;
    QTimer *m_timer = nullptr;
    ktDataBase *m_context = nullptr;
    QMutex m_mutex;
    int m_batchInterval = 5000;
};
