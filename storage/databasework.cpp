#include "storage/databasework.h"

#include "storage/logjournal.h"
#include "storage/storagelogging.h"

#include <QDebug>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

DataBaseWork::DataBaseWork() = default;

DataBaseWork::~DataBaseWork()
{
    delete m_journal;
    m_journal = nullptr;
    delete m_context;
    m_context = nullptr;
    qCDebug(lcStorage) << "db thread end 11";
}

void (*DataBaseWork::batchCommittedHook)() = nullptr;

void DataBaseWork::createTime()
{
    m_timer = new QTimer(this);
    m_timer->setInterval(m_batchInterval);
    connect(m_timer, &QTimer::timeout, this, &DataBaseWork::timeout);

    m_context = new ktDataBase;
    m_context->userName = QStringLiteral("admin");
    m_context->key = key;
    opened = m_context->open(name, path, createKey);
    // What an earlier run queued but never committed is written before any
    // caller's work: the caller of start() waits for this semaphore.
    if (opened && !journalPath.isEmpty())
        openJournal();
    openAttempted.release();
}

void DataBaseWork::openJournal()
{
    // One row: the sequence of the last journal record a batch committed.
    if (!m_context->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TLogJournal("
                                        "ID INTEGER PRIMARY KEY, Sequence INTEGER NOT NULL)"))) {
        qWarning() << "database" << name << "runs without its log journal";
        return;
    }
    qint64 committed = 0;
    {
        QSqlQuery query(m_context->db);
        if (query.exec(QStringLiteral("SELECT Sequence FROM TLogJournal WHERE ID = 1")) && query.next())
            committed = query.value(0).toLongLong();
    }

    auto *journal = new LogJournal(journalPath);
    QVector<LogJournal::Entry> entries;
    if (!journal->open(committed, &entries)) {
        delete journal;
        qWarning() << "database" << name << "runs without its log journal";
        return;
    }
    {
        QMutexLocker locker(&m_mutex);
        m_journal = journal;
    }

    QVector<PendingStatement> replay;
    qint64 highest = committed;
    for (const LogJournal::Entry &entry : qAsConst(entries)) {
        highest = qMax(highest, entry.sequence);
        if (entry.sequence <= committed || entry.statements.isEmpty())
            continue;
        for (int i = 0; i < entry.statements.size(); ++i) {
            const bool last = i + 1 == entry.statements.size();
            replay.append(PendingStatement{entry.statements.at(i), last ? entry.sequence : 0, last});
        }
    }
    if (replay.isEmpty()) {
        // Records a batch committed before the process ended: drop them.
        journal->discardUpTo(highest);
        return;
    }
    qWarning() << "database" << name << "writes" << replay.size() << "statements an earlier run left in its journal";
    writeBatch(replay);
    journal->discardUpTo(highest);
}

bool DataBaseWork::appendPending(const QVector<SqlStatement> &statements)
{
    if (statements.isEmpty())
        return false;
    QMutexLocker locker(&m_mutex);
    // Journal and list are written under one lock, so the list keeps the
    // order of the sequences and a batch's last sequence covers all before it.
    const qint64 sequence = m_journal ? m_journal->append(statements) : 0;
    const bool wasEmpty = m_pending.isEmpty();
    for (int i = 0; i < statements.size(); ++i) {
        const bool last = i + 1 == statements.size();
        m_pending.append(PendingStatement{statements.at(i), last ? sequence : 0, last});
    }
    return wasEmpty;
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

void DataBaseWork::timeout()
{
    QVector<PendingStatement> batch;
    {
        QMutexLocker locker(&m_mutex);
        if (m_pending.isEmpty())
            return;
        batch.swap(m_pending);
    }
    writeBatch(batch);
}

void DataBaseWork::writeBatch(const QVector<PendingStatement> &batch)
{
    bool began = false;
    if (!writeTransaction(batch.cbegin(), batch.cend(), &began)) {
        // The engine gave up the whole transaction: nothing of it stays. Each
        // queueing call is written again in a transaction of its own, with
        // its journal sequence; one that still fails goes statement by
        // statement, as does everything when no transaction could begin.
        PendingIterator callStart = batch.cbegin();
        for (PendingIterator it = batch.cbegin(); it != batch.cend(); ++it) {
            if (!it->endsCall && it + 1 != batch.cend())
                continue;
            if (!began || !writeTransaction(callStart, it + 1))
                writeEachAlone(callStart, it + 1);
            callStart = it + 1;
        }
    }

    qint64 last = 0;
    for (const PendingStatement &pending : batch)
        last = qMax(last, pending.sequence);
    if (m_journal && last > 0) {
        if (batchCommittedHook)
            batchCommittedHook();
        m_journal->discardUpTo(last);
    }
}

bool DataBaseWork::recordSequence(qint64 sequence)
{
    return m_context->exec(SqlStatement{QStringLiteral("INSERT OR REPLACE INTO TLogJournal(ID, Sequence) VALUES(1, ?)"),
                                        QVariantList{sequence}});
}

bool DataBaseWork::writeTransaction(PendingIterator first, PendingIterator last, bool *began)
{
    QSqlQuery *query = m_context ? m_context->query() : nullptr;
    if (!query || !query->exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        if (query)
            qWarning() << query->lastError().text();
        return false;
    }
    if (began)
        *began = true;

    // Each statement runs inside its own savepoint: a failed one is undone on
    // its own and the good rows of the batch are still committed.
    const QString savepoint = QStringLiteral("SAVEPOINT batch_row");
    const QString undo = QStringLiteral("ROLLBACK TO batch_row");
    const QString release = QStringLiteral("RELEASE batch_row");
    qint64 sequence = 0;
    for (PendingIterator it = first; it != last; ++it) {
        sequence = qMax(sequence, it->sequence);
        bool inTransaction = query->exec(savepoint);
        if (inTransaction && !m_context->exec(it->statement))
            inTransaction = query->exec(undo);
        if (inTransaction)
            inTransaction = query->exec(release);
        if (!inTransaction) {
            qWarning() << query->lastError().text();
            query->exec(QStringLiteral("ROLLBACK"));
            return false;
        }
    }

    // The journal's mark goes with the rows it covers, or not at all.
    if (m_journal && sequence > 0 && !recordSequence(sequence)) {
        query->exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    if (!query->exec(QStringLiteral("COMMIT"))) {
        qWarning() << query->lastError().text();
        query->exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

void DataBaseWork::writeEachAlone(PendingIterator first, PendingIterator last)
{
    // A failed statement is logged by exec; the next one still runs.
    qint64 sequence = 0;
    for (PendingIterator it = first; it != last; ++it) {
        sequence = qMax(sequence, it->sequence);
        if (m_context)
            m_context->exec(it->statement);
    }
    // Without a transaction the mark follows the rows: a kill between the two
    // writes these statements once more at the next open.
    if (m_context && m_journal && sequence > 0)
        recordSequence(sequence);
}
