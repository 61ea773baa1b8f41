#pragma once

#include "storage/ktdatabase.h"
#include "storage/sqlstatement.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <QVector>

class DataBaseWork;

// Front object of one database connection, found by connection name ("base",
// "Alarm", "Local"). Work reaches the database thread as posted tasks (the
// caller goes on), sent tasks (the caller waits) or queued statements, which
// are written together in one transaction every batch interval.
class DataBaseWrap : public QObject
{
    Q_OBJECT
public:
    // The registered front object of the name; registers a new, not started one
    // when there is none. Never null.
    static DataBaseWrap *instance(const QString &name);
    // Writes what is pending, ends the thread and forgets the name. Waits at
    // most waitMs for the thread (no limit when negative); false when it still
    // runs then, and is left running.
    static bool closeDataBase(const QString &name, int waitMs = -1);

    ~DataBaseWrap() override;

    // Before start: key a plain file on its first open ("base" only).
    void setCreateKey(bool createKey);
    // Before start: interval of the batch timer (5000 ms by default).
    void setBatchInterval(int msec);
    // Before start: keep every queued statement in this journal file until a
    // batch has committed it, and at start write what an earlier run left in
    // it. Without it (the default) queued statements live in memory only.
    void setJournalPath(const QString &path);
    // Starts the thread, which opens the connection first. Returns once the open
    // was tried: true when the connection opened.
    bool start(const QString &path);
    bool isRunning() const;
    // Whether the connection opened when the thread started.
    bool isOpen() const;

    void postSql(sqlCallback cb);
    // Runs the task on the database thread and waits for it. False, without
    // running it, when the thread is not running.
    bool sendSql(sqlCallback cb);
    // Queues a statement with its bound values for the next batch. With a
    // journal the statement is in the journal file when the call returns.
    void queueSql(const QString &sql, const QVariantList &values = QVariantList());
    void queueSqlList(const QVector<QString> &statements);
    void queueSqlList(const QVector<SqlStatement> &statements);

signals:
    void postSqlsig(sqlCallback cb);
    void sendSqlsig(sqlCallback cb);
    void startTimerSig();

private:
    explicit DataBaseWrap(const QString &name);

    QThread thread;
    DataBaseWork *work = nullptr;
    bool m_started = false;
    bool m_opened = false;
};
