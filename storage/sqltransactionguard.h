#pragma once

class ktDataBase;

// Brackets a task's writes in "BEGIN IMMEDIATE" ... "COMMIT". When the commit
// fails, or the task calls rollback(), the transaction is rolled back so the
// connection never stays inside a dangling transaction.
class SqlTransactionGuard
{
public:
    explicit SqlTransactionGuard(ktDataBase *context);
    ~SqlTransactionGuard();
    SqlTransactionGuard(const SqlTransactionGuard &) = delete;
    SqlTransactionGuard &operator=(const SqlTransactionGuard &) = delete;

    bool begun() const { return m_begun; }
    // Commits now; false (and rolled back) when the commit failed.
    bool commit();
    // Abandons every write of the transaction.
    void rollback();

private:
    ktDataBase *m_context = nullptr;
    bool m_begun = false;
};
