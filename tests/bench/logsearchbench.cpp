/*
 * Times four log searches through KTLog and, next to each, the same statement stepped through the
 * bare SQLite C API on the same file. run copies the Alarm template into a temporary folder, has
 * fill write the rows through BareSqlite, and only then opens the copy as the application's
 * "Alarm" database. The statements for the bare side are built once, before the timing and after
 * the current user is set. In each round a ResultCatcher waits for the search's event, then the
 * bare side reads the same rows. The two row counts must agree; a difference is reported in
 * Figures::error.
 */
#include "logsearchbench.h"

#include "benchspread.h"

#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "services/ktalarmlogtable.h"
#include "services/ktlog.h"
#include "services/ktlogrecords.h"
#include "services/ktlogsearch.h"
#include "services/ktsystemlogtable.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>

#include <dlfcn.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace LogSearchBench {

namespace {

// The system SQLite, the one Qt's QSQLITE driver runs on, reached through
// dlsym: the program also carries SQLCipher's private copy of these names.
struct BareSqlite
{
    using Db = void;
    using Stmt = void;
    // The signatures are written by hand with void handles and must match the C API exactly, since
    // dlsym returns an untyped address and nothing checks the cast.
    int (*open)(const char *, Db **, int, const char *) = nullptr;
    int (*close)(Db *) = nullptr;
    int (*exec)(Db *, const char *, void *, void *, char **) = nullptr;
    int (*prepare)(Db *, const char *, int, Stmt **, const char **) = nullptr;
    int (*bindInt64)(Stmt *, int, long long) = nullptr;
    int (*bindText)(Stmt *, int, const char *, int, void (*)(void *)) = nullptr;
    int (*bindNull)(Stmt *, int) = nullptr;
    int (*step)(Stmt *) = nullptr;
    int (*reset)(Stmt *) = nullptr;
    int (*finalize)(Stmt *) = nullptr;
    int (*columnCount)(Stmt *) = nullptr;
    long long (*columnInt64)(Stmt *, int) = nullptr;
    const unsigned char *(*columnText)(Stmt *, int) = nullptr;
    int (*columnBytes)(Stmt *, int) = nullptr;
    int (*columnType)(Stmt *, int) = nullptr;

    // Resolves every pointer and returns false if the library or one of the names is missing. The
    // library handle stays open, because the pointers are valid only while the library is loaded.
    // Nothing else in the struct may be called before this has returned true.
    bool load()
    {
        // RTLD_LOCAL keeps these symbols out of the program's global lookup, and looking names up
        // through this handle finds this library's functions rather than others of the same name
        // in the process.
        void *library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return false;
        bool ok = true;
        // The cast type comes from the member passed in, so one lambda serves all signatures. ok
        // stays false after the first missing name, although the remaining names are still looked
        // up.
        const auto get = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            ok = ok && function != nullptr;
        };
        get(open, "sqlite3_open_v2");
        get(close, "sqlite3_close");
        get(exec, "sqlite3_exec");
        get(prepare, "sqlite3_prepare_v2");
        get(bindInt64, "sqlite3_bind_int64");
        get(bindText, "sqlite3_bind_text");
        get(bindNull, "sqlite3_bind_null");
        get(step, "sqlite3_step");
        get(reset, "sqlite3_reset");
        get(finalize, "sqlite3_finalize");
        get(columnCount, "sqlite3_column_count");
        get(columnInt64, "sqlite3_column_int64");
        get(columnText, "sqlite3_column_text");
        get(columnBytes, "sqlite3_column_bytes");
        get(columnType, "sqlite3_column_type");
        return ok;
    }
};

// SQLite's own result, type and open codes, written out because no sqlite3 header is included
// here. The open flag lacks the create flag, so opening a path that does not exist fails instead
// of making an empty database.
constexpr int sqliteOk = 0;
constexpr int sqliteRow = 100;
constexpr int sqliteDone = 101;
constexpr int sqliteInteger = 1;
constexpr int openReadWrite = 0x2;
// SQLite's SQLITE_TRANSIENT marker: a text bound with it is copied during the bind call, so the
// caller's buffer may go away before the statement is stepped.
void *const sqliteTransient = reinterpret_cast<void *>(-1);

// 256 channels at 16 per device make 16 devices. Channel ids therefore run from 1000 to 1255 and
// group ids from 100 to 115; run builds its channel objects with the same arithmetic.
constexpr int channelCount = 256;
constexpr int channelsPerDevice = 16;
constexpr int accountCount = 5;
constexpr qint64 firstChannelId = 1000;
constexpr qint64 firstGroupId = 100;
const QDateTime firstTime(QDate(2026, 1, 1), QTime(0, 0));
constexpr qint64 spanSeconds = 30LL * 24 * 3600;

// fill drops these three before its inserts and builds them again after the commit.
const char *const indexStatements[] = {
    "CREATE INDEX IF NOT EXISTS IX_TAlarmLog_HappenTime ON TAlarmLog(HappenTime)",
    "CREATE INDEX IF NOT EXISTS IX_TOperationLog_HappenTime ON TOperationLog(HappenTime)",
    "CREATE INDEX IF NOT EXISTS IX_TSystemLog_HappenTime ON TSystemLog(HappenTime)"};

bool execAll(BareSqlite &sql, void *db, const QStringList &statements)
{
    for (const QString &statement : statements) {
        if (sql.exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr) != sqliteOk)
            return false;
    }
    return true;
}

// Binds the values in list order. SQLite numbers its parameters from 1, so values.at(0) goes to
// parameter 1. A value must be null, a string or something that converts to a 64-bit integer, as
// everything that is not a string takes the integer path.
bool bindValues(BareSqlite &sql, void *statement, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        int result = sqliteOk;
        // Tested before the type, because a null variant can still report the type String and
        // would then be bound as an empty text instead of NULL.
        if (value.isNull()) {
            result = sql.bindNull(statement, i + 1);
        } else if (value.type() == QVariant::String) {
            // These bytes are gone at the end of the branch while the statement is stepped later,
            // hence the copying bind.
            const QByteArray text = value.toString().toUtf8();
            result = sql.bindText(statement, i + 1, text.constData(), text.size(),
                                  reinterpret_cast<void (*)(void *)>(sqliteTransient));
        } else {
            result = sql.bindInt64(statement, i + 1, value.toLongLong());
        }
        if (result != sqliteOk)
            return false;
    }
    return true;
}

// Rows in time order: row i of n at firstTime + i * span / n.
QByteArray rowTime(qint64 i, qint64 n)
{
    // Multiplying before dividing keeps the spacing even: with 1000 rows the step is 2592 seconds,
    // so row 1 falls at 00:43:12 on the first day. The last row stays below the end of the span.
    // This text format sorts in the same order as the times themselves.
    return firstTime.addSecs(i * spanSeconds / n).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
}

bool fill(BareSqlite &sql, const QString &path, int alarmRows, int operationRows, int systemRows)
{
    void *db = nullptr;
    if (sql.open(path.toUtf8().constData(), &db, openReadWrite, nullptr) != sqliteOk)
        return false;
    // Giving up the rollback journal and the disk syncs makes the fill quick, at the price of a
    // file that may not survive a crash, which a temporary copy can afford. The journal mode has
    // to be set before BEGIN, as it cannot be switched off inside a transaction.
    QStringList before{QStringLiteral("PRAGMA journal_mode=OFF"), QStringLiteral("PRAGMA synchronous=OFF")};
    // Indexes are built after the rows, as one sort each.
    for (const QString &name : {QStringLiteral("IX_TAlarmLog_HappenTime"), QStringLiteral("IX_TOperationLog_HappenTime"),
                                QStringLiteral("IX_TSystemLog_HappenTime"), QStringLiteral("IX_TAlarmLog_Channel"),
                                QStringLiteral("IX_TAlarmLog_Group"), QStringLiteral("IX_TAlarmLog_User"),
                                QStringLiteral("IX_TOperationLog_Channel"), QStringLiteral("IX_TOperationLog_User"),
                                QStringLiteral("IX_TSystemLog_User")})
        before << QStringLiteral("DROP INDEX IF EXISTS ") + name;
    // One transaction around all rows; otherwise each insert would be a transaction of its own.
    before << QStringLiteral("BEGIN");
    bool ok = execAll(sql, db, before);

    static const int alarmTypes[] = {3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14};
    void *alarm = nullptr;
    ok = ok
         && sql.prepare(db,
                        "INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, GroupChannelID, HappenTime, LogType, "
                        "Content, Comment) VALUES(?, ?, ?, ?, ?, ?, ?, '')",
                        -1, &alarm, nullptr)
                == sqliteOk;
    // The channel changes with every row and the type only after a full pass of 256 rows: rows 0
    // to 255 have type 3, rows 256 to 511 type 4. Row 49 is a device alarm: channel index 49 gives
    // device index 3, so group 103, device 4, type 15 and a NULL channel.
    for (qint64 i = 0; ok && i < alarmRows; ++i) {
        const int channel = int(i % channelCount);
        const int device = channel / channelsPerDevice;
        // One row in fifty is a device's own alarm, without a channel.
        const bool deviceAlarm = i % 50 == 49;
        const int type = deviceAlarm ? 15 : alarmTypes[(i / channelCount) % 11];
        const QByteArray time = rowTime(i, alarmRows);
        // Accounts 1 to 5 take turns row by row.
        sql.bindInt64(alarm, 1, i % accountCount + 1);
        sql.bindInt64(alarm, 2, firstGroupId + device);
        sql.bindInt64(alarm, 3, device + 1);
        if (deviceAlarm)
            sql.bindNull(alarm, 4);
        else
            sql.bindInt64(alarm, 4, firstChannelId + channel);
        // A null destructor tells SQLite to read the buffer in place, so time must live until the
        // step below. sqlite3_reset keeps old bindings, which is harmless here because the next
        // pass binds every parameter again before stepping.
        sql.bindText(alarm, 5, time.constData(), time.size(), nullptr);
        sql.bindInt64(alarm, 6, type);
        sql.bindInt64(alarm, 7, type);
        // An insert returns no rows, so success is DONE and not ROW. The reset is needed before
        // the statement can be bound again.
        ok = sql.step(alarm) == sqliteDone;
        sql.reset(alarm);
    }
    // Also reached when the prepare failed; sqlite3_finalize accepts a null statement.
    sql.finalize(alarm);

    void *operation = nullptr;
    ok = ok
         && sql.prepare(db,
                        "INSERT INTO TOperationLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, "
                        "Comment, UserName, GroupName, ChannelName, DeviceName) VALUES(?, ?, ?, ?, 5, ?, '', ?, ?, ?, "
                        "'')",
                        -1, &operation, nullptr)
                == sqliteOk;
    // Operation rows also carry the names as text. Row 20, for example, belongs to account 1 as
    // "user 1", group 101 as "Recorder 2" and channel 1020 as "Camera 21", with content 3. All
    // four buffers are bound in place and so are kept as locals until after the step.
    for (qint64 i = 0; ok && i < operationRows; ++i) {
        const int channel = int(i % channelCount);
        const int device = channel / channelsPerDevice;
        const QByteArray time = rowTime(i, operationRows);
        const QByteArray user = QByteArray("user ") + QByteArray::number(i % accountCount + 1);
        const QByteArray group = QByteArray("Recorder ") + QByteArray::number(device + 1);
        const QByteArray name = QByteArray("Camera ") + QByteArray::number(channel + 1);
        sql.bindInt64(operation, 1, i % accountCount + 1);
        sql.bindInt64(operation, 2, firstGroupId + device);
        sql.bindInt64(operation, 3, firstChannelId + channel);
        sql.bindText(operation, 4, time.constData(), time.size(), nullptr);
        sql.bindInt64(operation, 5, 3 + i % 2);
        sql.bindText(operation, 6, user.constData(), user.size(), nullptr);
        sql.bindText(operation, 7, group.constData(), group.size(), nullptr);
        sql.bindText(operation, 8, name.constData(), name.size(), nullptr);
        ok = sql.step(operation) == sqliteDone;
        sql.reset(operation);
    }
    sql.finalize(operation);

    void *system = nullptr;
    ok = ok
         && sql.prepare(db,
                        "INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) VALUES(?, ?, ?, ?, '')",
                        -1, &system, nullptr)
                == sqliteOk;
    // Accounts repeat every 5 rows and types every 7, so within 35 rows each account meets all
    // seven types. One account owns a fifth of the table, which is the share that case (c) looks
    // for.
    for (qint64 i = 0; ok && i < systemRows; ++i) {
        const QByteArray time = rowTime(i, systemRows);
        sql.bindInt64(system, 1, i % accountCount + 1);
        sql.bindText(system, 2, time.constData(), time.size(), nullptr);
        sql.bindInt64(system, 3, i % 7 + 1);
        sql.bindInt64(system, 4, i % 7 + 1);
        ok = sql.step(system) == sqliteDone;
        sql.reset(system);
    }
    sql.finalize(system);

    // The commit comes first, so the index builds run outside the insert transaction. The indexes
    // that the search code itself asks for are added to the three above, so the file has them
    // before the first timing.
    QStringList after{QStringLiteral("COMMIT")};
    for (const char *statement : indexStatements)
        after << QString::fromLatin1(statement);
    after << LogSearch::indexStatements();
    ok = ok && execAll(sql, db, after);
    sql.close(db);
    return ok;
}

// Receives one search result and ends the waiting loop.
class ResultCatcher : public QObject
{
public:
    QEventLoop loop;
    // -1 means that no result has arrived yet; an empty result sets 0, so the two can be told
    // apart.
    int rows = -1;

    // Takes the log objects out of the event and deletes them, so the catcher owns them only for
    // this call. The deletion happens before the loop ends and is therefore part of the measured
    // search time.
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::Type(QlogEventType))
            return QObject::event(event);
        const QList<KTLogBaseClass *> logs = static_cast<QlogEvent *>(event)->takeLogs();
        rows = logs.size();
        qDeleteAll(logs);
        loop.quit();
        return true;
    }
};

// One search with its bare counterpart. The user and channel pointers are borrowed from run, which
// keeps both alive until the last round. Kind 2 picks the system log, 0 the alarm log; a null user
// means that no account is chosen.
struct SearchCase
{
    QString name;
    int kind = 0;
    KTUser *user = nullptr;
    QList<ktChannelData *> channels;
    QDateTime start;
    QDateTime end;
    SqlStatement statement;
};

double medianOf(std::vector<double> times)
{
    return BenchSpread::of(std::move(times)).median;
}

} // namespace

// When a step before the timing fails, the result comes back with error set and no cases. A row
// count that differs does not stop the run: the cases are still filled in, and error names the
// last difference.
Figures run(int alarmRows, int operationRows, int systemRows, int rounds)
{
    Figures figures;
    figures.alarmRows = alarmRows;
    figures.operationRows = operationRows;
    figures.systemRows = systemRows;
    figures.rounds = rounds;

    BareSqlite sql;
    if (!sql.load()) {
        figures.error = QStringLiteral("libsqlite3.so.0 not loadable");
        return figures;
    }
    // Removes itself and the filled copy when run returns, so on the normal path both connections
    // are closed before that.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Alarm.db"));
    if (!dir.isValid()
        || !QFile::copy(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/Alarm.db"), path)) {
        figures.error = QStringLiteral("cannot copy the Alarm template");
        return figures;
    }
    // QFile::copy also copies the permissions, so a read-only template would give a copy that
    // cannot be filled.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QElapsedTimer fillClock;
    fillClock.start();
    if (!fill(sql, path, alarmRows, operationRows, systemRows)) {
        figures.error = QStringLiteral("filling the log tables failed");
        return figures;
    }
    figures.fillSeconds = fillClock.elapsed() / 1000.0;

    // Opened only after fill has closed its own connection, so the application's side starts on a
    // finished file.
    DataBaseWrap *alarm = DataBaseWrap::instance(QStringLiteral("Alarm"));
    if (!alarm->start(path)) {
        figures.error = QStringLiteral("cannot open the filled Alarm file");
        return figures;
    }
    // The administrator searches: no account condition unless one is chosen.
    auto *admin = new KTUser;
    admin->ID = 1;
    admin->Type = 0;
    admin->Name = QStringLiteral("admin");
    Model_ServiceLocator::setCurrentUser(admin);
    KTUser account;
    account.ID = 3;

    // Owns the channels; the cases below hold plain pointers to them.
    std::vector<std::unique_ptr<ktChannelData>> channels;
    for (int c = 0; c < channelCount; ++c) {
        auto channel = std::make_unique<ktChannelData>();
        channel->setId(qulonglong(firstChannelId + c));
        // Has to follow the numbering in fill, or the searches would miss their rows: index 37
        // gives channel id 1037, group 102 and device 3.
        channel->m_groupId = qulonglong(firstGroupId + c / channelsPerDevice);
        channel->m_deviceId = qulonglong(c / channelsPerDevice + 1);
        channel->setName(QStringLiteral("Camera %1").arg(c + 1));
        channels.push_back(std::move(channel));
    }
    const QDateTime dayStart(QDate(2026, 1, 15), QTime(0, 0));
    const QDateTime dayEnd(QDate(2026, 1, 15), QTime(23, 59, 59));
    const QDateTime monthEnd = firstTime.addSecs(spanSeconds);

    std::vector<SearchCase> cases(4);
    cases[0].name = QStringLiteral("(a) one channel, one day");
    cases[0].channels = {channels.at(37).get()};
    cases[0].start = dayStart;
    cases[0].end = dayEnd;
    cases[1].name = QStringLiteral("(b) 16 channels of one device, one day, all types");
    // Indexes 32 to 47 are exactly the sixteen channels of device 3, group 102.
    for (int c = 32; c < 48; ++c)
        cases[1].channels << channels.at(size_t(c)).get();
    cases[1].start = dayStart;
    cases[1].end = dayEnd;
    cases[2].name = QStringLiteral("(c) system log of one account, 30 days");
    cases[2].kind = 2;
    cases[2].user = &account;
    cases[2].start = firstTime;
    cases[2].end = monthEnd;
    cases[3].name = QStringLiteral("(d) every alarm row, 30 days");
    cases[3].start = firstTime;
    cases[3].end = monthEnd;
    for (SearchCase &c : cases) {
        // The statement the search builds, for the bare side.
        c.statement = c.kind == 2 ? KTSystemLogTable::searchStatement(LogSearch::searchedUserId(c.user), 8, c.start,
                                                                       c.end)
                                  : KTAlarmLogTable::searchStatement(LogSearch::searchedUserId(c.user),
                                                                     LogSearch::channelEntries(c.channels, false), 20,
                                                                     c.start, c.end);
    }

    // A second connection to the same file, opened outside the timing so that the bare figures
    // hold only statement work.
    void *db = nullptr;
    if (sql.open(path.toUtf8().constData(), &db, openReadWrite, nullptr) != sqliteOk) {
        figures.error = QStringLiteral("bare open failed");
        return figures;
    }
    for (const SearchCase &c : cases) {
        Case result;
        result.name = c.name;
        std::vector<double> searchTimes;
        std::vector<double> bareTimes;
        // The two sides alternate within a round instead of running in two blocks, so a slow spell
        // of the machine tends to touch both. A new catcher in each round starts again at -1.
        for (int round = 0; round < rounds; ++round) {
            ResultCatcher catcher;
            QElapsedTimer clock;
            clock.start();
            KTLog::instance()->search(c.user, c.channels, false, 0, c.start, c.end, c.kind, &catcher);
            // The result may already have been delivered inside the search call. quit has no
            // effect on a loop that is not running yet, so entering the loop then would wait for
            // an event that has already passed.
            if (catcher.rows < 0)
                catcher.loop.exec();
            searchTimes.push_back(clock.nsecsElapsed() / 1e6);
            result.rows = catcher.rows;

            clock.restart();
            const QByteArray text = c.statement.text.toUtf8();
            void *statement = nullptr;
            int rows = 0;
            qint64 checksum = 0;
            // Prepare, bind, read and finalize all fall within the bare time. If prepare or bind
            // fails, rows stays 0 and differs from a search that found something.
            if (sql.prepare(db, text.constData(), text.size(), &statement, nullptr) == sqliteOk
                && bindValues(sql, statement, c.statement.values)) {
                const int columns = sql.columnCount(statement);
                while (sql.step(statement) == sqliteRow) {
                    for (int column = 0; column < columns; ++column) {
                        if (sql.columnType(statement, column) == sqliteInteger) {
                            checksum += sql.columnInt64(statement, column);
                        } else {
                            const unsigned char *value = sql.columnText(statement, column);
                            // The text is fetched first, so the byte count refers to its UTF-8
                            // form. A NULL column gives a null pointer and adds nothing.
                            checksum += value != nullptr ? sql.columnBytes(statement, column) : 0;
                        }
                    }
                    ++rows;
                }
            }
            sql.finalize(statement);
            bareTimes.push_back(clock.nsecsElapsed() / 1e6);
            if (rows != result.rows)
                figures.error = QStringLiteral("%1: %2 rows searched, %3 bare").arg(c.name).arg(result.rows).arg(rows);
            Q_UNUSED(checksum);
        }
        result.searchMs = medianOf(searchTimes);
        result.bareMs = medianOf(bareTimes);
        figures.cases.append(result);
    }
    sql.close(db);
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    Model_ServiceLocator::setCurrentUser(nullptr);
    return figures;
}

// The error text is not among the keys, so a caller has to look at figures.error itself.
QJsonObject toJson(const Figures &figures)
{
    QJsonArray cases;
    for (const Case &c : figures.cases) {
        cases.append(QJsonObject{{"name", c.name},
                                 {"rows", c.rows},
                                 {"search_ms", c.searchMs},
                                 {"bare_ms", c.bareMs},
                                 {"ratio", BenchSpread::ratio(c.searchMs, c.bareMs)}});
    }
    return QJsonObject{{"alarm_rows", figures.alarmRows},       {"operation_rows", figures.operationRows},
                       {"system_rows", figures.systemRows},     {"rounds", figures.rounds},
                       {"fill_seconds", figures.fillSeconds}, {"cases", cases}};
}

} // namespace LogSearchBench
