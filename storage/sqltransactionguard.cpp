/*
 * Opens a write transaction on the context's query and ends it once, through commit(), rollback()
 * or the destructor, with m_begun true only in between.
 */
#include "storage/sqltransactionguard.h"

#include "storage/ktdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

SqlTransactionGuard::SqlTransactionGuard(ktDataBase *context) : m_context(context)
{
    QSqlQuery *query = m_context ? m_context->query() : nullptr;
    if (!query)
        return;
    // IMMEDIATE takes the write lock now, so a locked database shows here and not at the first
    // write.
    m_begun = query->exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!m_begun)
        qWarning() << query->lastError().text();
}

SqlTransactionGuard::~SqlTransactionGuard()
{
    // Leaving the scope commits; a task that failed must call rollback() before.
    if (m_begun)
        commit();
}

bool SqlTransactionGuard::commit()
{
    if (!m_begun)
        return false;
    m_begun = false;
    QSqlQuery *query = m_context->query();
    if (query->exec(QStringLiteral("COMMIT")))
        return true;
    qWarning() << query->lastError().text();
    // A failed commit leaves the transaction open; end it so later work is not
    // silently swallowed by it.
    if (!query->exec(QStringLiteral("ROLLBACK")))
        qWarning() << query->lastError().text();
    return false;
}

void SqlTransactionGuard::rollback()
{
    if (!m_begun)
        return;
    m_begun = false;
    QSqlQuery *query = m_context->query();
    if (!query->exec(QStringLiteral("ROLLBACK")))
        qWarning() << query->lastError().text();
}
