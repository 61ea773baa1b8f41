#pragma once

#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVector>

struct sqlite3_stmt;
class SqlCipherDriver;

// One statement on a SQLCipher connection. Rows are read forward from the
// engine and kept, so a query can also move back and seek as Qt allows.
class SqlCipherResult : public QSqlResult
{
public:
    explicit SqlCipherResult(const SqlCipherDriver *driver);
    ~SqlCipherResult() override;

    QVariant handle() const override;

protected:
    bool prepare(const QString &query) override;
    bool exec() override;
    bool reset(const QString &query) override;
    QVariant data(int field) override;
    bool isNull(int field) override;
    bool fetch(int index) override;
    bool fetchFirst() override;
    bool fetchLast() override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;
    QVariant lastInsertId() const override;
    void detachFromResultSet() override;

private:
    void finalize();
    void clearRows();
    bool stepRow();
    bool bindValues();
    void setStatementError(const QString &text, QSqlError::ErrorType type);

    const SqlCipherDriver *m_driver = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QSqlRecord m_record;
    QVector<QVector<QVariant>> m_rows;
    bool m_done = true;
    int m_affected = 0;
};
