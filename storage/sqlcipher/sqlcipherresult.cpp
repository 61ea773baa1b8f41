/*
 * Runs one SQLite statement for Qt and keeps each row it has read. reset() chains prepare() and
 * exec(); exec() binds the values, records the columns and makes the first step, so a write has
 * run when it returns. After that fetch() and fetchLast() call stepRow() for as many further rows
 * as they need, while data() and isNull() read the cached rows at the position set with setAt().
 * m_done says that no more stepping is allowed, and lastError() tells a failed step from the plain
 * end of the rows.
 */
#include "storage/sqlcipher/sqlcipherresult.h"

#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QDateTime>
#include <QSqlField>
#include <QTime>

#include <sqlite3.h>

namespace {

// Matches the column type as written in the table definition: "numeric(10,2)" gives Double through
// its prefix, "varchar(20)" falls through to String. An expression such as count(*) has no
// declared type, so the null pointer becomes an empty string and String. The result only describes
// the column in m_record; stepRow() picks the type of a value from what is stored.
QVariant::Type fieldTypeOf(const char *declaredType)
{
    const QString type = QString::fromLatin1(declaredType).toLower();
    if (type.isEmpty())
        return QVariant::String;
    if (type == QLatin1String("integer") || type == QLatin1String("int"))
        return QVariant::Int;
    if (type == QLatin1String("double") || type == QLatin1String("float")
        || type == QLatin1String("real") || type.startsWith(QLatin1String("numeric")))
        return QVariant::Double;
    if (type == QLatin1String("blob"))
        return QVariant::ByteArray;
    if (type == QLatin1String("boolean") || type == QLatin1String("bool"))
        return QVariant::Bool;
    return QVariant::String;
}

// Looks at what SQLite left unparsed after the first statement. "SELECT 1; " passes, "SELECT 1;
// SELECT 2" stops at the second S. A comment after the semicolon counts as more text too.
bool onlyBlanksLeft(const char *tail)
{
    if (!tail)
        return true;
    for (; *tail; ++tail) {
        if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';')
            return false;
    }
    return true;
}

} // namespace

SqlCipherResult::SqlCipherResult(const SqlCipherDriver *driver)
    : QSqlResult(driver), m_driver(driver)
{
}

SqlCipherResult::~SqlCipherResult()
{
    // An unfinalized statement keeps sqlite3_close() from closing its connection.
    finalize();
}

QVariant SqlCipherResult::handle() const
{
    // The variant holds a void pointer, so a reader has to take it out as void * and cast; it is
    // null when nothing is prepared.
    return QVariant::fromValue(static_cast<void *>(m_stmt));
}

void SqlCipherResult::finalize()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

void SqlCipherResult::clearRows()
{
    m_rows.clear();
    m_record.clear();
    // With no statement run yet, fetch() must not step; exec() clears the flag once the values are
    // bound.
    m_done = true;
    m_affected = 0;
}

// Reads the connection's latest error, so call it right after the failing call and before another
// engine call replaces that state. Without a connection the code is "-1".
void SqlCipherResult::setStatementError(const QString &text, QSqlError::ErrorType type)
{
    sqlite3 *db = m_driver->connection();
    const QString engineText = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    const int code = db ? sqlite3_extended_errcode(db) : -1;
    setLastError(QSqlError(text, engineText, type, QString::number(code)));
}

bool SqlCipherResult::prepare(const QString &query)
{
    finalize();
    clearRows();
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    sqlite3 *db = m_driver->connection();
    if (!db) {
        setLastError(QSqlError(QStringLiteral("Database not open"), QString(),
                               QSqlError::ConnectionError));
        return false;
    }
    const QByteArray text = query.toUtf8();
    const char *tail = nullptr;
    // The length includes the terminating zero, which spares SQLite a copy of the text. Blank text
    // succeeds with a null m_stmt; exec() then reports that no statement is prepared.
    const int rc = sqlite3_prepare_v2(db, text.constData(), text.size() + 1, &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        setStatementError(QStringLiteral("Unable to execute statement"), QSqlError::StatementError);
        finalize();
        return false;
    }
    // SQLite compiles just the first statement, so further ones would be dropped without notice if
    // they were not refused here.
    if (!onlyBlanksLeft(tail)) {
        setLastError(QSqlError(QStringLiteral("Unable to execute multiple statements at a time"),
                               QString(), QSqlError::StatementError));
        finalize();
        return false;
    }
    return true;
}

bool SqlCipherResult::bindValues()
{
    const QVector<QVariant> &values = boundValues();
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    // Checked first because SQLite treats an unbound parameter as NULL and would run the statement
    // without complaint.
    if (values.size() != expected) {
        setLastError(QSqlError(QStringLiteral("Parameter count mismatch"), QString(),
                               QSqlError::StatementError));
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        // Qt counts values from 0, SQLite counts parameters from 1.
        const int position = i + 1;
        int rc = SQLITE_OK;
        // A null variant of whatever type is stored as NULL, a null QString included; an empty but
        // non-null string is stored as empty text.
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_stmt, position);
        } else {
            switch (value.userType()) {
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy; the local buffer is gone before
                // the statement is stepped.
                rc = sqlite3_bind_blob(m_stmt, position, bytes.constData(), bytes.size(),
                                       SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::UChar:
                rc = sqlite3_bind_int(m_stmt, position, value.toInt());
                break;
            // An unsigned int needs the 64-bit call: 4294967295 does not fit a signed int.
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong());
                break;
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                // SQLite integers are signed, so the bits are kept and values from 2^63 up are
                // stored as negative numbers: 18446744073709551615 becomes -1.
                rc = sqlite3_bind_int64(m_stmt, position,
                                        static_cast<sqlite3_int64>(value.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, position, value.toDouble());
                break;
            default: {
                QString text;
                // Date-times and times are written with milliseconds, which a plain toString()
                // would drop, for example "09:05:00.250".
                if (value.userType() == QMetaType::QDateTime)
                    text = value.toDateTime().toString(Qt::ISODateWithMs);
                else if (value.userType() == QMetaType::QTime)
                    text = value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
                else
                    text = value.toString();
                const QByteArray utf8 = text.toUtf8();
                rc = sqlite3_bind_text(m_stmt, position, utf8.constData(), utf8.size(),
                                       SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            setStatementError(QStringLiteral("Unable to bind parameters"), QSqlError::StatementError);
            return false;
        }
    }
    return true;
}

// Appends one row to the cache and returns true; false means the end or an error. Values are
// copied out at once, because the engine's column pointers die with the next step or reset.
bool SqlCipherResult::stepRow()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        const int columns = sqlite3_column_count(m_stmt);
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(m_stmt, i)) {
            case SQLITE_INTEGER:
                row[i] = static_cast<qlonglong>(sqlite3_column_int64(m_stmt, i));
                break;
            case SQLITE_FLOAT:
                row[i] = sqlite3_column_double(m_stmt, i);
                break;
            case SQLITE_NULL:
                // A typed null variant, so isNull() is true while the value still has a type.
                row[i] = QVariant(QVariant::String);
                break;
            case SQLITE_BLOB: {
                const char *bytes = static_cast<const char *>(sqlite3_column_blob(m_stmt, i));
                // An empty BLOB comes without a pointer; it is still no NULL.
                row[i] = bytes ? QByteArray(bytes, sqlite3_column_bytes(m_stmt, i)) : QByteArray("", 0);
                break;
            }
            default: {
                // The text is fetched before its length: this call may convert the value to UTF-8,
                // and the byte count must be that of the converted text.
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
                row[i] = QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, i));
                break;
            }
            }
        }
        m_rows.append(row);
        return true;
    }
    // Set for the end and for an error alike, otherwise the loops in fetch() and fetchLast() would
    // not stop.
    m_done = true;
    if (rc != SQLITE_DONE) {
        setStatementError(QStringLiteral("Unable to fetch row"), QSqlError::StatementError);
        sqlite3_reset(m_stmt);
    }
    return false;
}

bool SqlCipherResult::exec()
{
    setLastError(QSqlError());
    clearRows();
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    if (!m_stmt || !m_driver->connection()) {
        setLastError(QSqlError(QStringLiteral("No statement prepared"), QString(),
                               QSqlError::StatementError));
        return false;
    }
    // A statement that has been stepped refuses new bindings until it is reset, and a reset alone
    // keeps the old values.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    if (!bindValues())
        return false;

    const int columns = sqlite3_column_count(m_stmt);
    for (int i = 0; i < columns; ++i) {
        QSqlField field(QString::fromUtf8(sqlite3_column_name(m_stmt, i)),
                        fieldTypeOf(sqlite3_column_decltype(m_stmt, i)));
        m_record.append(field);
    }

    m_done = false;
    // The first row, if there is one, stays cached for fetch(0). The error was cleared at the top,
    // so a valid one here comes from this step. A statement that gives a row at once leaves
    // m_affected at 0.
    if (!stepRow()) {
        if (lastError().isValid())
            return false;
        m_affected = sqlite3_changes(m_driver->connection());
    }
    setSelect(columns > 0);
    setActive(true);
    return true;
}

bool SqlCipherResult::reset(const QString &query)
{
    if (!prepare(query))
        return false;
    return exec();
}

QVariant SqlCipherResult::data(int field)
{
    // at() is negative before the first and after the last row. The invalid variant returned here
    // also makes isNull() true.
    if (at() < 0 || at() >= m_rows.size() || field < 0 || field >= m_rows.at(at()).size())
        return QVariant();
    return m_rows.at(at()).at(field);
}

bool SqlCipherResult::isNull(int field)
{
    return data(field).isNull();
}

bool SqlCipherResult::fetch(int index)
{
    if (index < 0 || !isActive() || !isSelect())
        return false;
    // Steps just far enough: with one row cached, fetch(3) reads up to three more. If the rows end
    // first, the position stays as it was.
    while (index >= m_rows.size() && !m_done)
        stepRow();
    if (index >= m_rows.size())
        return false;
    setAt(index);
    return true;
}

bool SqlCipherResult::fetchFirst()
{
    return fetch(0);
}

bool SqlCipherResult::fetchLast()
{
    if (!isActive() || !isSelect())
        return false;
    // The last row is known only at the end, so the whole remaining result is read into memory.
    while (!m_done)
        stepRow();
    if (m_rows.isEmpty())
        return false;
    setAt(m_rows.size() - 1);
    return true;
}

int SqlCipherResult::size()
{
    // Minus one is Qt's answer for an unknown size; counting would mean stepping through every
    // row.
    return -1;
}

int SqlCipherResult::numRowsAffected()
{
    return m_affected;
}

QSqlRecord SqlCipherResult::record() const
{
    return isActive() && isSelect() ? m_record : QSqlRecord();
}

QVariant SqlCipherResult::lastInsertId() const
{
    sqlite3 *db = m_driver->connection();
    if (isActive() && db) {
        // The id belongs to the connection, not to this statement: a later insert through another
        // query changes it. Zero means no insert yet and gives an invalid variant.
        const qint64 id = sqlite3_last_insert_rowid(db);
        if (id)
            return id;
    }
    return QVariant();
}

void SqlCipherResult::detachFromResultSet()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
    // Stepping a reset statement would run it again from its first row, so reading ends here;
    // cached rows stay readable.
    m_done = true;
}
