/*
 * Implements a Qt SQL driver on the SQLite C interface with SQLCipher's keying. open() reads the
 * connection options, converts a plain file to an encrypted one if asked, then opens the handle,
 * sets the key and proves it by reading the schema. Transactions and schema queries run on that
 * one handle, m_db, which is null after close() or a failed open. Errors reach Qt through
 * setLastError, with the engine's own message where a handle exists.
 */
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "storage/sqlcipher/sqlcipherresult.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>

void registerSqlCipherDriver()
{
    // The initialiser of a local static runs once, even with several threads calling, so repeated
    // calls register nothing new. Call this before a connection of type "SQLITECIPHER" is added.
    static const bool registered = [] {
        QSqlDatabase::registerSqlDriver(QStringLiteral("SQLITECIPHER"),
                                        new QSqlDriverCreator<SqlCipherDriver>);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

// Runs a statement without values and reports whether it completed.
bool runStatement(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    int rc = sqlite3_step(stmt);
    // Rows are discarded, but they must be stepped through: a SELECT reports SQLITE_DONE only
    // after its last row.
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// SQLCipher answers "PRAGMA cipher_version"; plain SQLite answers nothing.
bool cipherAvailable(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    bool available = false;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char *version = sqlite3_column_text(stmt, 0);
        // A null or empty version counts as no SQLCipher.
        available = version && *version;
    }
    sqlite3_finalize(stmt);
    return available;
}

// An encrypted file does not begin with this header, and a missing or empty one does not match
// either, so these are not converted.
bool isPlainSqliteFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const char header[] = "SQLite format 3";
    // The 16 bytes are the 15 visible characters plus the literal's terminating zero, which is
    // part of the file header too.
    return file.read(16) == QByteArray(header, 16);
}

// Writes an encrypted copy of a plain database with sqlcipher_export and puts
// it in place of the plain file.
bool keyPlainFile(const QString &path, const QByteArray &key, QString *error)
{
    // The copy lies beside the original, so the final rename stays within one directory. A
    // leftover of an interrupted run is removed first, as the export needs an empty target.
    const QString keyedPath = path + QStringLiteral(".keying");
    QFile::remove(keyedPath);

    sqlite3 *plain = nullptr;
    const QByteArray nativePath = QFile::encodeName(path);
    // ATTACH inherits the open flags: CREATE lets it make the encrypted copy.
    bool ok = sqlite3_open_v2(nativePath.constData(), &plain,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
              == SQLITE_OK;
    // Opening alone does not read the file; the SELECT does, so an unreadable database fails here
    // before a copy is started.
    ok = ok && cipherAvailable(plain) && runStatement(plain, "SELECT count(*) FROM sqlite_master");

    if (ok) {
        sqlite3_stmt *attach = nullptr;
        const QByteArray target = QFile::encodeName(keyedPath);
        // Path and key are bound as values, so quotes in them need no escaping.
        ok = sqlite3_prepare_v2(plain, "ATTACH DATABASE ?1 AS zelvo_keyed KEY ?2", -1, &attach,
                                nullptr) == SQLITE_OK;
        ok = ok && sqlite3_bind_text(attach, 1, target.constData(), target.size(), SQLITE_TRANSIENT) == SQLITE_OK;
        ok = ok && sqlite3_bind_text(attach, 2, key.constData(), key.size(), SQLITE_TRANSIENT) == SQLITE_OK;
        ok = ok && sqlite3_step(attach) == SQLITE_DONE;
        // Finalizing a null statement does nothing, so this also holds when the prepare failed.
        sqlite3_finalize(attach);
    }
    ok = ok && runStatement(plain, "SELECT sqlcipher_export('zelvo_keyed')");
    // Read the message before the DETACH below, which overwrites it on the same connection.
    if (!ok && plain)
        *error = QString::fromUtf8(sqlite3_errmsg(plain));
    // The DETACH is tried after a failure too, but a copy that cannot be detached is not put in
    // place.
    const bool detached = plain && runStatement(plain, "DETACH DATABASE zelvo_keyed");
    ok = ok && detached;
    // The connection is closed before the rename, so it no longer uses either file.
    sqlite3_close_v2(plain);

    if (ok) {
        QFile::setPermissions(keyedPath, QFile::permissions(path));
        // On POSIX systems the rename replaces the plain file in one step; until then that file is
        // still complete under its own name.
        ok = std::rename(QFile::encodeName(keyedPath).constData(), nativePath.constData()) == 0;
        if (!ok)
            *error = QStringLiteral("cannot replace the plain database file");
    }
    if (!ok)
        QFile::remove(keyedPath);
    return ok;
}

} // namespace

SqlCipherDriver::SqlCipherDriver(QObject *parent) : QSqlDriver(parent)
{
}

SqlCipherDriver::~SqlCipherDriver()
{
    close();
}

bool SqlCipherDriver::hasFeature(DriverFeature feature) const
{
    // Without NamedPlaceholders, Qt's QSqlResult rewrites names such as :id to positional
    // placeholders. The switch has no default, so a compiler can warn about a feature that is not
    // listed.
    switch (feature) {
    case Transactions:
    case Unicode:
    case BLOB:
    case PreparedQueries:
    case PositionalPlaceholders:
    case LastInsertId:
    case SimpleLocking:
    case FinishQuery:
    case LowPrecisionNumbers:
        return true;
    case QuerySize:
    case NamedPlaceholders:
    case BatchOperations:
    case EventNotifications:
    case MultipleResultSets:
    case CancelQuery:
        return false;
    }
    return false;
}

bool SqlCipherDriver::open(const QString &db, const QString &user, const QString &password,
                           const QString &host, int port, const QString &connectOptions)
{
    Q_UNUSED(user);
    Q_UNUSED(host);
    Q_UNUSED(port);
    if (isOpen())
        close();

    bool createKey = false;
    bool readOnly = false;
    // Milliseconds a statement waits for a locked database. An option value that is not a number
    // leaves this default; unknown options are ignored.
    int busyTimeout = 5000;
    const QStringList options = connectOptions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &raw : options) {
        const QString option = raw.trimmed();
        if (option == QLatin1String("QSQLITE_CREATE_KEY")) {
            createKey = true;
        } else if (option == QLatin1String("QSQLITE_OPEN_READONLY")) {
            readOnly = true;
        } else if (option.startsWith(QLatin1String("QSQLITE_BUSY_TIMEOUT="))) {
            bool ok = false;
            // 21 is the length of the prefix with its "=", so "QSQLITE_BUSY_TIMEOUT=200" leaves
            // "200". The 19 below does the same for the cipher option.
            const int value = option.mid(21).toInt(&ok);
            if (ok)
                busyTimeout = value;
        } else if (option.startsWith(QLatin1String("QSQLITE_USE_CIPHER="))) {
            if (option.mid(19) != QLatin1String("sqlcipher")) {
                setLastError(QSqlError(QStringLiteral("Unsupported cipher"), option,
                                       QSqlError::ConnectionError));
                setOpenError(true);
                return false;
            }
        }
    }

    const QByteArray key = password.toUtf8();
    // Conversion happens once: afterwards the file no longer has the plain header, so later opens
    // with the same options skip this.
    if (createKey && !key.isEmpty() && !readOnly && isPlainSqliteFile(db)) {
        QString error;
        if (!keyPlainFile(db, key, &error)) {
            setLastError(QSqlError(QStringLiteral("Error keying database"), error,
                                   QSqlError::ConnectionError));
            setOpenError(true);
            return false;
        }
    }

    const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const QByteArray path = QFile::encodeName(db);
    int rc = sqlite3_open_v2(path.constData(), &m_db, flags, nullptr);
    QString failure;
    if (rc != SQLITE_OK) {
        failure = QStringLiteral("Error opening database");
    } else {
        sqlite3_busy_timeout(m_db, busyTimeout);
        // The order matters: the key has to be set before the first read of the database, which is
        // the SELECT at the end of the chain. An empty password sets no key, and the file is read
        // as plain.
        if (!cipherAvailable(m_db)) {
            failure = QStringLiteral("SQLCipher is not available");
        } else if (!key.isEmpty() && sqlite3_key(m_db, key.constData(), key.size()) != SQLITE_OK) {
            failure = QStringLiteral("Error setting the database key");
        } else if (!runStatement(m_db, "SELECT count(*) FROM sqlite_master")) {
            // A wrong key shows here: the first page does not decrypt.
            failure = QStringLiteral("Error opening database");
        }
    }
    if (!failure.isEmpty()) {
        // SQLite can return a handle even when opening failed. Its message must be copied before
        // the handle is closed, and the handle still has to be closed.
        const QString engineText = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
        setLastError(QSqlError(failure, engineText, QSqlError::ConnectionError));
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = nullptr;
        setOpenError(true);
        return false;
    }

    setOpen(true);
    setOpenError(false);
    return true;
}

void SqlCipherDriver::close()
{
    if (m_db) {
        // With statements still unfinalized, sqlite3_close_v2 puts off the real close until the
        // last of them is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    if (isOpen()) {
        setOpen(false);
        setOpenError(false);
    }
}

QSqlResult *SqlCipherDriver::createResult() const
{
    return new SqlCipherResult(this);
}

bool SqlCipherDriver::runSimple(const char *sql, const QString &failureText)
{
    if (m_db && runStatement(m_db, sql))
        return true;
    // Without an open handle the error carries only the failure text.
    setLastError(QSqlError(failureText, m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString(),
                           QSqlError::TransactionError));
    return false;
}

bool SqlCipherDriver::beginTransaction()
{
    return runSimple("BEGIN", QStringLiteral("Unable to begin transaction"));
}

bool SqlCipherDriver::commitTransaction()
{
    return runSimple("COMMIT", QStringLiteral("Unable to commit transaction"));
}

bool SqlCipherDriver::rollbackTransaction()
{
    return runSimple("ROLLBACK", QStringLiteral("Unable to rollback transaction"));
}

QStringList SqlCipherDriver::tables(QSql::TableType type) const
{
    QStringList names;
    if (!m_db)
        return names;
    const char *sql = nullptr;
    switch (type) {
    case QSql::Tables:
        sql = "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'";
        break;
    case QSql::Views:
        sql = "SELECT name FROM sqlite_master WHERE type = 'view'";
        break;
    case QSql::SystemTables:
        // sqlite_master does not list itself, so its name is given directly.
        names << QStringLiteral("sqlite_master");
        return names;
    case QSql::AllTables:
        // No name filter here, so internal tables such as sqlite_sequence can appear.
        sql = "SELECT name FROM sqlite_master WHERE type IN ('table', 'view')";
        break;
    }
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return names;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return names;
}

QSqlRecord SqlCipherDriver::record(const QString &tableName) const
{
    QSqlRecord record;
    if (!m_db)
        return record;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)")
                               .arg(escapeIdentifier(tableName, TableName))
                               .toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return record;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        // Column 1 of table_info is the name. Each field is given the type String whatever the
        // column declares, so rely on names and order.
        QSqlField field(name, QVariant::String, tableName);
        record.append(field);
    }
    sqlite3_finalize(stmt);
    return record;
}

QString SqlCipherDriver::escapeIdentifier(const QString &identifier, IdentifierType type) const
{
    Q_UNUSED(type);
    QString escaped = identifier;
    // Quotes inside are doubled: a"b becomes "a""b". Tables and fields are quoted alike.
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QVariant SqlCipherDriver::handle() const
{
    // Wrapped as void *, so a receiver must ask the variant for that type. The driver still owns
    // the handle, which must not be used after close().
    return QVariant::fromValue(static_cast<void *>(m_db));
}
