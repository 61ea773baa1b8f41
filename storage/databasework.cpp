#include "storage/databasework.h"

#include "storage/storagelogging.h"

#include <QDebug>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

DataBaseWork::DataBaseWork() = default;

DataBaseWork::~DataBaseWork()
{
    delete m_context;
    m_context = nullptr;
    qCDebug(lcStorage) << "db thread end 11";
}

void DataBaseWork::createTime()
{
    m_timer = new QTimer(this);
    m_timer->setInterval(m_batchInterval);
    connect(m_timer, &QTimer::timeout, this, &DataBaseWork::timeout);

    m_context = new ktDataBase;
    m_context->userName = QStringLiteral("admin");
    m_context->key = key;
    opened = m_context->open(name, path, createKey);
    openAttempted.release();
}

void DataBaseWork::appendPending(const QVector<SqlStatement> &statements)
{
    QMutexLocker locker(&m_mutex);
    m_pending += statements;
}

void DataBaseWork::startTimer()
{
    if (m_timer && !m_timer->isActive())
        m_timer->start();
}

void DataBaseWork::postSqlslot(sqlCallback cb)
{
    if (cb)
        cb(m_context);
}

void DataBaseWork::sendSqlslot(sqlCallback cb)
{
    if (cb) {
        cb(m_context);
        return;
    }
    // An empty task is the close request: write what is pending now.
    if (m_timer)
        m_timer->stop();
    timeout();
    qCDebug(lcStorage) << "db thread end 00";
}

void DataBaseWork::msgSqlslot(SqlStatement statement)
{
    {
        QMutexLocker locker(&m_mutex);
        m_pending.append(statement);
    }
    startTimer();
}

void DataBaseWork::timeout()
{
    QVector<SqlStatement> batch;
    {
        QMutexLocker locker(&m_mutex);
        if (m_pending.isEmpty())
            return;
        batch.swap(m_pending);
    }
    writeBatch(batch);
}

void DataBaseWork::writeBatch(const QVector<SqlStatement> &batch)
{
    QSqlQuery *query = m_context ? m_context->query() : nullptr;
    if (!query || !query->exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        if (query)
            qWarning() << query->lastError().text();
        writeEachAlone(batch);
        return;
    }

    // Each statement runs inside its own savepoint: a failed one is undone on
    // its own and the good rows of the batch are still committed.
    const QString savepoint = QStringLiteral("SAVEPOINT batch_row");
    const QString undo = QStringLiteral("ROLLBACK TO batch_row");
    const QString release = QStringLiteral("RELEASE batch_row");
    for (const SqlStatement &statement : batch) {
        bool inTransaction = query->exec(savepoint);
        if (inTransaction && !m_context->exec(statement))
            inTransaction = query->exec(undo);
        if (inTransaction)
            inTransaction = query->exec(release);
        if (!inTransaction) {
            // The engine gave up the whole transaction: nothing of it stays,
            // so write every statement again on its own.
            qWarning() << query->lastError().text();
            query->exec(QStringLiteral("ROLLBACK"));
            writeEachAlone(batch);
            return;
        }
    }

    if (!query->exec(QStringLiteral("COMMIT"))) {
        qWarning() << query->lastError().text();
        query->exec(QStringLiteral("ROLLBACK"));
        writeEachAlone(batch);
    }
}

void DataBaseWork::writeEachAlone(const QVector<SqlStatement> &batch)
{
    // A failed statement is logged by exec; the next one still runs.
    for (const SqlStatement &statement : batch) {
        if (m_context)
            m_context->exec(statement);
    }
}
