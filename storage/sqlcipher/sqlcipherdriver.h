#pragma once

#include <QSqlDriver>

struct sqlite3;

// Registers SqlCipherDriver with Qt's SQL module under the name "SQLITECIPHER".
// Call once at start, before a connection of that driver is added.
void registerSqlCipherDriver();

// Qt SQL driver over SQLCipher (linked statically, its symbols kept private).
// Connect options: "QSQLITE_CREATE_KEY" keys a plain SQLite file on open
// (sqlcipher_export into an encrypted copy that replaces it),
// "QSQLITE_USE_CIPHER=sqlcipher", "QSQLITE_BUSY_TIMEOUT=<ms>", "QSQLITE_OPEN_READONLY".
class SqlCipherDriver : public QSqlDriver
{
    Q_OBJECT
public:
    explicit SqlCipherDriver(QObject *parent = nullptr);
    ~SqlCipherDriver() override;

    bool hasFeature(DriverFeature feature) const override;
    bool open(const QString &db, const QString &user, const QString &password,
              const QString &host, int port, const QString &connectOptions) override;
    void close() override;
    QSqlResult *createResult() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    QStringList tables(QSql::TableType type) const override;
    QSqlRecord record(const QString &tableName) const override;
    QString escapeIdentifier(const QString &identifier, IdentifierType type) const override;
    QVariant handle() const override;

    sqlite3 *connection() const { return m_db; }

private:
    bool runSimple(const char *sql, const QString &failureText);

    sqlite3 *m_db = nullptr;
};
