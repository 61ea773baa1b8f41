/*
 * Builds the SQL of the log searches, runs it on the "Alarm" worker and sends the records back to
 * a QObject on the application's thread. A search copies its channels into entries, turns them
 * into a condition with channelPart() or groupPart(), completes it in selectStatement() and hands
 * it to postSearch(). There a RowCursor walks the rows and deliver() queues one event with the
 * records. Placeholders are positional, so text and values must be appended in the same order
 * throughout. The account name reader, the table of SQLite calls and the direct reading switch are
 * shared by the whole process.
 */
#include "services/ktlogsearch.h"

#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/ktlogrecords.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <atomic>
#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <type_traits>

namespace LogSearch {

QVector<LogChannelEntry> channelEntries(const QList<ktChannelData *> &channels, bool deletedDevices)
{
    QVector<LogChannelEntry> entries;
    entries.reserve(channels.size());
    // The tree is asked only for live channels. A live channel whose group the tree does not know
    // is still listed, with an empty group name.
    ktTreeModel *tree = deletedDevices ? nullptr : Model_ServiceLocator::getTreeModel();
    for (const ktChannelData *channel : channels) {
        // Null pointers are dropped, so the result can be shorter than the channel list.
        if (channel == nullptr)
            continue;
        LogChannelEntry entry;
        entry.channelId = qint64(channel->id());
        entry.groupId = qint64(channel->groupId());
        entry.channelName = channel->name();
        if (deletedDevices) {
            entry.groupName = channel->m_groupName;
        } else if (tree != nullptr) {
            if (const ktGroupData *group = tree->findGroup(channel->groupId()))
                entry.groupName = group->name();
        }
        entries.append(entry);
    }
    return entries;
}

qint64 searchedUserId(const KTUser *user)
{
    if (user != nullptr)
        return user->ID;
    const KTUser *current = Model_ServiceLocator::getCurrentUser();
    if (current != nullptr && current->Type != 0)
        return current->ID;
    // A negative id makes selectStatement() leave out the UserID condition.
    return -1;
}

namespace {

AccountNameReader &accountNameReader()
{
    // A function-local static exists from its first use, so a reader can be registered without
    // regard to the order in which other statics are built.
    static AccountNameReader reader;
    return reader;
}

} // namespace

void setAccountNameReader(const AccountNameReader &reader)
{
    accountNameReader() = reader;
}

QHash<qint64, QString> accountNames()
{
    QHash<qint64, QString> names;
    // An empty std::function tests false, so without a registered reader the hash starts empty.
    if (const AccountNameReader &reader = accountNameReader())
        names = reader();
    // An ordinary account lists only itself; the current account is always known.
    if (const KTUser *current = Model_ServiceLocator::getCurrentUser())
        names.insert(current->ID, current->Name);
    return names;
}

namespace {

QString inList(const QString &column, int count)
{
    // A count of 3 on GroupID gives "GroupID IN(?,?,?)". A count of 0 gives "GroupID IN()", which
    // SQLite accepts and which matches no row.
    QString text = column + QStringLiteral(" IN(");
    for (int i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return text + QLatin1Char(')');
}

} // namespace

QString channelPart(const QVector<LogChannelEntry> &entries, QVariantList &values)
{
    // Ids are appended behind whatever values already holds, so several parts can share one list
    // if they are called in the order their text appears.
    for (const LogChannelEntry &entry : entries)
        values.append(entry.channelId);
    return inList(QStringLiteral("GroupChannelID"), entries.size());
}

QString groupPart(const QVector<LogChannelEntry> &entries, QVariantList &values)
{
    QVector<qint64> groups;
    for (const LogChannelEntry &entry : entries)
        groups.append(entry.groupId);
    // std::unique removes only equal neighbours, so the sort has to come first: groups 7, 3, 7
    // become 3, 7, 7 and then 3, 7, giving two placeholders.
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    for (qint64 group : qAsConst(groups))
        values.append(group);
    return inList(QStringLiteral("GroupID"), groups.size());
}

SqlStatement selectStatement(const QString &columns, const QString &table, qint64 userId,
                             const QString &channelCondition, const QVariantList &channelValues, int logType,
                             const QDateTime &start, const QDateTime &end)
{
    QStringList conditions;
    SqlStatement statement;
    // Each condition is added together with its value, which keeps the question marks and the
    // bound values in step whichever conditions are left out.
    if (userId >= 0) {
        conditions << QStringLiteral("UserID = ?");
        statement.values << userId;
    }
    if (!channelCondition.isEmpty()) {
        conditions << channelCondition;
        statement.values << channelValues;
    }
    if (logType >= 0) {
        conditions << QStringLiteral("LogType = ?");
        statement.values << logType;
    }
    // Both bounds are inclusive. The times are compared as text, which sorts like time because the
    // format has a fixed width and runs from year to second.
    conditions << QStringLiteral("HappenTime >= ?") << QStringLiteral("HappenTime <= ?");
    statement.values << start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                     << end.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Columns and table go into the text unbound, so they must be names fixed in the code. The
    // descending order comes before the limit, which is why the rows cut off are the oldest.
    statement.text = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ")
                     + conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY HappenTime DESC LIMIT ")
                     + QString::number(maxRows);
    return statement;
}

QStringList indexStatements()
{
    // The id column leads and HappenTime follows, so SQLite can go to the rows of one id and read
    // just the wanted stretch of time. With the columns swapped, the index could narrow by time
    // alone.
    return {QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TAlarmLog_Channel ON TAlarmLog(GroupChannelID, HappenTime)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TAlarmLog_Group ON TAlarmLog(GroupID, HappenTime)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TAlarmLog_User ON TAlarmLog(UserID, HappenTime)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TOperationLog_Channel ON TOperationLog(GroupChannelID, "
                           "HappenTime)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TOperationLog_Group ON TOperationLog(GroupID, HappenTime)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TOperationLog_User ON TOperationLog(UserID, HappenTime)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TSystemLog_User ON TSystemLog(UserID, HappenTime)")};
}

bool run(ktDataBase *db, QSqlQuery &query, const SqlStatement &statement)
{
    if (db == nullptr || !db->isOpen())
        return false;
    // This must be set before exec(): the driver then need not cache rows already passed, but the
    // query can only be read with next().
    query.setForwardOnly(true);
    if (!query.prepare(statement.text)) {
        qWarning() << "sql errno:" << query.lastError().text();
        return false;
    }
    // addBindValue() fills the placeholders from left to right, so the order of the values is the
    // order of the question marks.
    for (const QVariant &value : statement.values)
        query.addBindValue(value);
    if (!query.exec()) {
        qWarning() << "sql errno:" << query.lastError().text();
        return false;
    }
    return true;
}

namespace {

// The entry points of the system SQLite that Qt's QSQLITE driver runs on,
// found in that already loaded library (the program may carry another copy
// of these names, SQLCipher's, which must never see this handle).
struct SqliteCalls
{
    // The signatures are written by hand, with void * for SQLite's connection and statement types.
    // The compiler cannot check them against the library, so a change here must match SQLite's C
    // interface exactly.
    int (*prepare)(void *, const char *, int, void **, const char **) = nullptr;
    int (*bindInt64)(void *, int, long long) = nullptr;
    int (*bindText)(void *, int, const char *, int, void (*)(void *)) = nullptr;
    int (*bindNull)(void *, int) = nullptr;
    int (*step)(void *) = nullptr;
    int (*finalize)(void *) = nullptr;
    int (*columnType)(void *, int) = nullptr;
    long long (*columnInt64)(void *, int) = nullptr;
    const unsigned char *(*columnText)(void *, int) = nullptr;
    int (*columnBytes)(void *, int) = nullptr;
    const char *(*errmsg)(void *) = nullptr;
    bool ok = false;

    SqliteCalls()
    {
        // RTLD_NOLOAD returns a handle only if the library is already in the process and loads
        // nothing. Otherwise ok stays false and cursors use QSqlQuery.
        void *library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr)
            return;
        bool found = true;
        // Looks up one symbol and casts it to the type of the pointer it fills. A missing symbol
        // clears found for good, so ok ends up true only with the full set.
        const auto get = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            found = found && function != nullptr;
        };
        get(prepare, "sqlite3_prepare_v2");
        get(bindInt64, "sqlite3_bind_int64");
        get(bindText, "sqlite3_bind_text");
        get(bindNull, "sqlite3_bind_null");
        get(step, "sqlite3_step");
        get(finalize, "sqlite3_finalize");
        get(columnType, "sqlite3_column_type");
        get(columnInt64, "sqlite3_column_int64");
        get(columnText, "sqlite3_column_text");
        get(columnBytes, "sqlite3_column_bytes");
        get(errmsg, "sqlite3_errmsg");
        ok = found;
    }
};

const SqliteCalls &sqliteCalls()
{
    // The lookup runs once and its outcome is kept, even a failed one. RowCursor::open() therefore
    // asks only after isOpen(), when a QSQLITE connection already has its library loaded.
    static const SqliteCalls calls;
    return calls;
}

std::atomic<bool> &directReading()
{
    // Atomic because the switch can be set on one thread while the worker reads it. A cursor reads
    // it once in open(), so a change affects only cursors opened later.
    static std::atomic<bool> direct{true};
    return direct;
}

constexpr int sqliteOk = 0;
constexpr int sqliteRow = 100;
constexpr int sqliteNull = 5;

// The connection's SQLite handle when it is one of Qt's QSQLITE driver.
void *sqliteHandle(ktDataBase *db)
{
    if (db->db.driverName() != QLatin1String("QSQLITE") || db->db.driver() == nullptr)
        return nullptr;
    const QVariant handle = db->db.driver()->handle();
    // The QVariant holds a driver-specific pointer, and its type name is the only proof of what it
    // is. Without this test the cast below could reinterpret another type.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // data() points at the stored pointer, hence the extra dereference. The handle still belongs
    // to the connection and must not be closed here.
    return *static_cast<void *const *>(handle.data());
}

} // namespace

void setDirectReading(bool direct)
{
    directReading().store(direct);
}

RowCursor::RowCursor() = default;

RowCursor::~RowCursor()
{
    // A cursor holds either a statement or a query. It must be destroyed before its connection
    // closes, since finalizing needs the live connection.
    if (m_statement != nullptr)
        sqliteCalls().finalize(m_statement);
    delete m_query;
}

bool RowCursor::open(ktDataBase *db, const SqlStatement &statement)
{
    if (db == nullptr || !db->isOpen())
        return false;
    const SqliteCalls &sql = sqliteCalls();
    // The handle stays null when a symbol is missing, direct reading is off or the driver is
    // another one; all three lead to QSqlQuery.
    void *handle = sql.ok && directReading().load() ? sqliteHandle(db) : nullptr;
    if (handle == nullptr) {
        m_query = new QSqlQuery(db->db);
        return run(db, *m_query, statement);
    }
    const QByteArray text = statement.text.toUtf8();
    if (sql.prepare(handle, text.constData(), text.size(), &m_statement, nullptr) != sqliteOk) {
        qWarning() << "sql errno:" << sql.errmsg(handle);
        return false;
    }
    for (int i = 0; i < statement.values.size(); ++i) {
        const QVariant &value = statement.values.at(i);
        int result = sqliteOk;
        // The null test has to come first: a QVariant with a null QString also counts as null, and
        // would otherwise be bound as empty text. SQLite numbers parameters from 1, hence i + 1.
        if (value.isNull()) {
            result = sql.bindNull(m_statement, i + 1);
        } else if (value.type() == QVariant::String) {
            const QByteArray bytes = value.toString().toUtf8();
            // SQLITE_TRANSIENT: SQLite copies the text.
            result = sql.bindText(m_statement, i + 1, bytes.constData(), bytes.size(),
                                  reinterpret_cast<void (*)(void *)>(-1));
        } else {
            // Everything that is neither null nor text is bound as a 64-bit integer, so a
            // fractional value would lose its fraction.
            result = sql.bindInt64(m_statement, i + 1, value.toLongLong());
        }
        if (result != sqliteOk) {
            qWarning() << "sql errno:" << sql.errmsg(handle);
            return false;
        }
    }
    // The first step tells a failing statement from an empty result.
    m_firstStep = sql.step(m_statement);
    m_first = true;
    // Any other result is a failure. With 101 open() succeeds and the first next() returns false,
    // which is an empty result.
    if (m_firstStep != sqliteRow && m_firstStep != 101) {
        qWarning() << "sql errno:" << sql.errmsg(handle);
        return false;
    }
    return true;
}

bool RowCursor::next()
{
    if (m_query != nullptr)
        return m_query->next();
    if (m_statement == nullptr)
        return false;
    // open() has already stepped to the first row. Its saved result is used up here; stepping
    // again at once would skip that row.
    if (m_first) {
        m_first = false;
        return m_firstStep == sqliteRow;
    }
    return sqliteCalls().step(m_statement) == sqliteRow;
}

bool RowCursor::isNull(int column) const
{
    if (m_query != nullptr)
        return m_query->isNull(column);
    // Ask this before reading the column with text() or integer(), because SQLite leaves the type
    // undefined after a conversion. Columns count from 0, unlike bound parameters.
    return sqliteCalls().columnType(m_statement, column) == sqliteNull;
}

qint64 RowCursor::integer(int column) const
{
    if (m_query != nullptr)
        return m_query->value(column).toLongLong();
    // A NULL column reads as 0, so a caller that must tell the two apart needs isNull().
    return sqliteCalls().columnInt64(m_statement, column);
}

QString RowCursor::text(int column) const
{
    if (m_query != nullptr)
        return m_query->value(column).toString();
    const SqliteCalls &sql = sqliteCalls();
    // The text is fetched before its length, as this call may convert the value to UTF-8 and the
    // byte count must be that of the converted text. The pointer lasts only until the next step,
    // so fromUtf8() copies it.
    const unsigned char *value = sql.columnText(m_statement, column);
    if (value == nullptr)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(value), sql.columnBytes(m_statement, column));
}

void postStatement(const SqlStatement &statement)
{
    // The statement is captured by value because the task may run after the caller's own copy is
    // gone.
    DataBaseWrap::instance(QStringLiteral("Alarm"))->postSql([statement](ktDataBase *db) {
        if (db == nullptr || !db->isOpen()) {
            qWarning() << "sql errno:" << "database not open";
            return;
        }
        db->exec(statement);
    });
}

void deliver(const QList<KTLogBaseClass *> &records, const QPointer<QObject> &receiver)
{
    // The event owns the records from here on, so every early return frees them and the caller
    // must not use them again. sendEvent(), unlike postEvent(), does not delete the event, so the
    // unique_ptr keeps that duty.
    std::unique_ptr<QlogEvent> event(new QlogEvent(QlogEventType, records, nullptr));
    QCoreApplication *application = QCoreApplication::instance();
    if (application == nullptr)
        return;
    // The receiver is looked at on the application's thread only (where the
    // log page lives); an event not handed over is freed with its records.
    QMetaObject::invokeMethod(
        application,
        [receiver, event = std::move(event)]() mutable {
            if (!receiver)
                return;
            // Already on the receiver's thread: delivered at once, then freed
            // with whatever records it did not take.
            event->sender = receiver.data();
            QCoreApplication::sendEvent(receiver.data(), event.get());
        },
        Qt::QueuedConnection);
}

void postSearch(const SqlStatement &statement, const QPointer<QObject> &receiver,
                const std::function<KTLogBaseClass *(const RowCursor &rows)> &record)
{
    DataBaseWrap::instance(QStringLiteral("Alarm"))->postSql([statement, receiver, record](ktDataBase *db) {
        QList<KTLogBaseClass *> records;
        RowCursor rows;
        // record() must return a new object for each row, because the event deletes what nobody
        // takes. It runs on the worker, so it may use only captures that are valid there.
        if (rows.open(db, statement)) {
            records.reserve(maxRows);
            while (rows.next())
                records.append(record(rows));
        }
        deliver(records, receiver);
    });
}

} // namespace LogSearch
