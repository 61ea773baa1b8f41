#pragma once

#include "storage/ktdatabase.h"
#include "storage/sqlstatement.h"

#include <QMutex>
#include <QObject>
#include <QSemaphore>
#include <QString>
#include <QVector>

class QTimer;

// The worker of one database: lives on the database thread, owns the task
// context and writes the queued statements in one transaction per timer tick.
class DataBaseWork : public QObject
{
    Q_OBJECT
public:
    DataBaseWork();
    ~DataBaseWork() override;

    void appendPending(const QVector<SqlStatement> &statements);
    // The interval is read when the thread starts.
    void setBatchInterval(int msec) { m_batchInterval = msec; }

    QString name;
    QString path;
    QString key;
    bool createKey = false;

    // Set once the thread has tried to open the connection.
    bool opened = false;
    QSemaphore openAttempted;

public slots:
    void createTime();
    void timeout();
    void postSqlslot(sqlCallback cb);
    void sendSqlslot(sqlCallback cb);
    void msgSqlslot(SqlStatement statement);
    void startTimer();

private:
    void writeBatch(const QVector<SqlStatement> &batch);
    void writeEachAlone(const QVector<SqlStatement> &batch);

    QVector<SqlStatement> m_pending;
    QTimer *m_timer = nullptr;
    ktDataBase *m_context = nullptr;
    QMutex m_mutex;
    int m_batchInterval = 5000;
};
