/*
 * Tests the alarm, operation and system logs end to end: their type catalogue and texts, the SQL
 * of the searches, the stored rows, expiry and removal. init() starts the log database before
 * every test row and cleanup() stops it, so a test inserts what it needs itself. Searches are
 * asynchronous: KTLog::search() hands work to the database worker and the result comes back as an
 * event, which LogReceiver collects while a QTRY macro runs the event loop. Log kinds are numbered
 * 0 for alarm, 1 for operation and 2 for system throughout. The current account, deviceLoginMode,
 * the reading mode and the user settings are shared process state that the tests set before
 * calling the code.
 */
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "services/ktalarmlogtable.h"
#include "services/ktlog.h"
#include "services/ktlogrecords.h"
#include "services/ktlogsearch.h"
#include "services/ktlogtimer.h"
#include "services/ktlogtypeinfo.h"
#include "services/ktoperationlogtable.h"
#include "services/ktsystemlogtable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"

#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QSemaphore>
#include <QSettings>
#include <QSqlDatabase>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "alarmlogdb.h"

#include <memory>
#include <vector>

namespace {

// Collects the records of the log search results it receives.
class LogReceiver : public QObject
{
public:
    // Counts result events, not records, so a search that finds nothing can still be told from one
    // that never answered.
    int events = 0;
    bool wrongSender = false;
    std::vector<std::unique_ptr<KTLogBaseClass>> records;

    // Results arrive through the normal event dispatch of the receiver's thread, so the event loop
    // must run before anything shows up here. Other event types go on to QObject, which needs them
    // for its own work such as deferred deletion.
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::Type(QlogEventType))
            return QObject::event(event);
        ++events;
        // The cast is unchecked and relies on the type test above: only a QlogEvent may be posted
        // with QlogEventType.
        auto *result = static_cast<QlogEvent *>(event);
        // The event names the object that asked for the search. Comparing it with this receiver
        // shows whether a result was delivered to somebody else's request.
        if (result->sender != this)
            wrongSender = true;
        // takeLogs() hands over raw pointers, and wrapping them at once makes this receiver their
        // owner. They are deleted with it, so pointers obtained from at() must not outlive the
        // receiver.
        for (KTLogBaseClass *log : result->takeLogs())
            records.emplace_back(log);
        return true;
    }

    // The downcast is not checked, so T has to match the kind searched: KTAlarmLog for 0,
    // KTOperationLog for 1, KTSystemLog for 2. An index past the end throws from vector::at()
    // instead of reading beyond the records.
    template<typename T>
    const T *at(int i) const
    {
        return static_cast<const T *>(records.at(size_t(i)).get());
    }
    // Keeps the order of delivery, so comparing this list checks the newest-first sorting as well
    // as which rows were found.
    QStringList times() const
    {
        QStringList list;
        for (const auto &record : records)
            list << record->happenTime;
        return list;
    }
};

// Expected texts are looked up by id rather than written out, so the tests follow the loaded
// language file. The table has to be loaded before the first call, including calls made in the
// _data functions.
QString t(int id)
{
    return LanguageTable::text(id);
}

const QString alarmColumns = QStringLiteral("ID, UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment");
// The leading space joins this to conditions that end in AND. A search without conditions follows
// "WHERE " directly, so searchStatements() then drops that space with mid(1).
const QString tail = QStringLiteral(" HappenTime >= ? AND HappenTime <= ? ORDER BY HappenTime DESC LIMIT 4000");

} // namespace

using AlarmLogDb::alarm;
using AlarmLogDb::column;
using AlarmLogDb::setCurrent;

// The private slots are found by name through the meta-object: a slot ending in _data supplies the
// rows for the slot with the same name without the suffix. Renaming one of a pair without the
// other breaks the link.
class tst_LogTables : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void catalogue_data();
    void catalogue();
    void displayTexts_data();
    void displayTexts();
    void rowTypeToLogType_data();
    void rowTypeToLogType();
    void searchStatements_data();
    void searchStatements();
    void searchedAccount_data();
    void searchedAccount();
    void invalidSearchDoesNothing_data();
    void invalidSearchDoesNothing();
    void alarmSearchFindsTickedChannels_data();
    void alarmSearchFindsTickedChannels();
    void operationAndSystemSearch_data();
    void operationAndSystemSearch();
    void searchStopsAt4000();
    void receiverGoneBeforeResult();
    void everySearchFormUsesAnIndex_data();
    void everySearchFormUsesAnIndex();
    void retention_data();
    void retention();
    void retentionDeletesUpToCutOff();
    void accountLogsRemoved();
    void alarmEntriesStored();
    void accountAndOperationEntries();
    void deviceLoginWritesNothing();

private:
    // A failed check in this helper marks the test as failed but returns only from the helper, so
    // the calling test goes on with its next statement.
    void run(const QString &sql, const QVariantList &values = QVariantList());
    void addAlarmRow(qint64 user, qint64 group, const QVariant &channel, const QString &time, int type,
                     const QString &comment = QString());
    QVector<LogChannelEntry> twoChannels() const;

    QTemporaryDir m_dir;
    // Filled in around AlarmLogDb::start() and used by deviceLoginWritesNothing() to open the same
    // database file through a separate connection.
    QString m_path;
};

// Runs before all tests and before their _data functions, which already call t() to build their
// rows.
void tst_LogTables::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    // An unloaded language table would give empty texts on both sides of many comparisons, which
    // would then pass without checking anything. A failure here stops the whole run instead.
    QVERIFY(!t(729).isEmpty());
}

// Runs before each data row, not just once per test function. The default account is 42 of type 0,
// the administrator, so searches without a chosen account cover everybody's rows unless a test
// switches the account.
void tst_LogTables::init()
{
    AlarmLogDb::start(m_dir, 200, m_path);
    setCurrent(42, 0, QStringLiteral("admin"));
}

void tst_LogTables::cleanup()
{
    AlarmLogDb::stop();
    // The reading mode is process-wide. The rows named "QSqlQuery" turn direct reading off, and
    // without this reset the tests that follow would silently run in that mode.
    LogSearch::setDirectReading(true);
}

void tst_LogTables::run(const QString &sql, const QVariantList &values)
{
    QVERIFY2(AlarmLogDb::run(sql, values), qPrintable(sql));
}

// Writes the row with plain SQL, so the search tests do not depend on the code that normally
// stores alarms. The type is bound twice, for LogType and for Content, and an invalid QVariant as
// channel stores NULL, as for an alarm that belongs to a device and not to a channel.
void tst_LogTables::addAlarmRow(qint64 user, qint64 group, const QVariant &channel, const QString &time, int type,
                                const QString &comment)
{
    run(QStringLiteral("INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, GroupChannelID, HappenTime, LogType, "
                       "Content, Comment) VALUES(?, ?, 1, ?, ?, ?, ?, ?)"),
        {user, group, channel, time, type, type, comment});
}

// Gives three channels spread over two groups. The channel part of a statement keeps this order,
// 201, 101, 102, while the group part holds each group once in ascending order, 4, 9.
QVector<LogChannelEntry> tst_LogTables::twoChannels() const
{
    // Listed with the larger group first: the group part sorts them.
    return {LogChannelEntry{201, 9, QStringLiteral("Yard"), QStringLiteral("Recorder B")},
            LogChannelEntry{101, 4, QStringLiteral("Gate"), QStringLiteral("Recorder A")},
            LogChannelEntry{102, 4, QStringLiteral("Hall"), QStringLiteral("Recorder A")}};
}

void tst_LogTables::catalogue_data()
{
    QTest::addColumn<bool>("extended");
    QTest::addColumn<QList<int>>("alarmCodes");

    // The order matters as much as the values, because search() takes a position in this list and
    // not a code. Position 0 is code 20, which stands for all types, position 1 is code 3 and
    // position 12 is code 15.
    const QList<int> base{20, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    QTest::newRow("plain brand: 13 alarm types") << false << base;
    // The additional types are appended, so positions 0 to 12 mean the same with and without them.
    // Codes 16 to 19 take positions 13 to 16.
    QTest::newRow("extended alarm types: 17") << true << (base + QList<int>{16, 17, 18, 19});
}

void tst_LogTables::catalogue()
{
    QFETCH(bool, extended);
    QFETCH(QList<int>, alarmCodes);

    // Building the catalogue directly lets both variants be tested without touching the
    // process-wide flag that KTLog uses.
    const KTLogTypeInfo info(extended);
    QList<int> codes;
    for (const LogTypeItem &item : info.alarmTypes)
        codes << item.type;
    QCOMPARE(codes, alarmCodes);
    QCOMPARE(info.alarmTypes.first().text, t(729));
    QCOMPARE(info.alarmTypes.at(4).text, t(257));
    QCOMPARE(info.alarmTypes.at(12).text, t(1243));

    QList<int> operations;
    for (const LogTypeItem &item : info.operationTypes)
        operations << item.type;
    // The first entry, 13, selects all operations. Codes 1 to 9 follow, so here position and code
    // agree from position 1 on.
    QCOMPARE(operations, (QList<int>{13, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    QCOMPARE(info.operationTypes.at(8).text, t(216));
    QList<int> kinds;
    for (const LogTypeItem &item : info.systemTypes)
        kinds << item.type;
    // Code 8 comes first and selects all system entries, then codes 1 to 7 sit at the position
    // equal to their code.
    QCOMPARE(kinds, (QList<int>{8, 1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(info.systemTypes.at(4).text, t(935));

    // The process-wide catalogue follows the brand flag (clear in tests).
    QCOMPARE(KTLog::typeNames(0).size(), 13);
    QCOMPARE(KTLog::typeNames(1).size(), 10);
    QCOMPARE(KTLog::typeNames(2), (QStringList{t(729), t(713), t(714), t(715), t(935), t(744), t(745), t(654)}));
    // Kinds outside 0 to 2 give an empty list, on both sides of the range.
    QVERIFY(KTLog::typeNames(3).isEmpty());
    QVERIFY(KTLog::typeNames(-1).isEmpty());
}

void tst_LogTables::displayTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("sub");
    QTest::addColumn<QString>("extra"); // comment, or device name for operations
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("description");

    QTest::newRow("alarm 3") << 0 << 3 << 0 << QString() << t(731) << t(685);
    QTest::newRow("alarm 5") << 0 << 5 << 0 << QString() << t(733) << t(687);
    // Code 7 can be stored, since row type 12... maps by the table in rowTypeToLogType_data(), yet
    // it has neither a name nor a description here.
    QTest::newRow("alarm 7 has no texts") << 0 << 7 << 0 << QString() << QString() << QString();
    QTest::newRow("alarm 15 no description") << 0 << 15 << 0 << QString() << t(1243) << QString();
    // A stored comment replaces the description of the type. Type 15 has no description of its
    // own, so without a comment the column stays empty, as the row before shows.
    QTest::newRow("alarm comment wins") << 0 << 15 << 0 << "HddSN: 7" << t(1243) << "HddSN: 7";
    QTest::newRow("alarm 19") << 0 << 19 << 0 << QString() << t(1253) << t(1253);
    QTest::newRow("alarm unknown") << 0 << 2 << 0 << QString() << QString() << QString();
    QTest::newRow("system login") << 2 << 1 << 0 << QString() << t(713) << "bob: " + t(973);
    QTest::newRow("system logout") << 2 << 2 << 0 << QString() << t(714) << "bob: " + t(716);
    QTest::newRow("system backup") << 2 << 6 << 0 << QString() << t(745) << "bob: " + t(709);
    // For system entries a comment replaces the whole description, including the "bob: " prefix.
    // Without one the account prefix remains, followed by the text of the type, which for type 7
    // is empty.
    QTest::newRow("system account with comment") << 2 << 7 << 0 << "Added account: x" << t(654) << "Added account: x";
    QTest::newRow("system account no comment") << 2 << 7 << 0 << QString() << t(654) << "bob: ";
    QTest::newRow("device added") << 1 << 1 << 0 << "NVR" << t(919) << t(690) + "NVR";
    QTest::newRow("device modified") << 1 << 1 << 2 << "NVR" << t(919) << t(692) + "NVR";
    // Sub types 0 to 2 have device texts. With an unknown sub type the whole description is empty:
    // the device name is not shown alone, although it was given.
    QTest::newRow("device sub 3") << 1 << 1 << 3 << "NVR" << t(919) << QString();
    // Group entries do not append the device name, even when one is passed. The expected text is a
    // literal, so it does not come from the language table.
    QTest::newRow("group deleted") << 1 << 2 << 1 << "NVR" << t(738) << "Delete group";
    QTest::newRow("channel added") << 1 << 3 << 0 << "" << t(739) << t(699);
    // Remote configuration ignores the sub type, so an arbitrary value such as 9 yields the same
    // text.
    QTest::newRow("remote config any sub") << 1 << 4 << 9 << "NVR" << t(740) << t(707) + "NVR";
    QTest::newRow("preview stop") << 1 << 5 << 4 << "" << t(741) << t(697);
    QTest::newRow("preview sub 5") << 1 << 5 << 5 << "" << t(741) << QString();
    QTest::newRow("ptz") << 1 << 6 << 5 << "" << t(689) << t(698);
    QTest::newRow("video setting") << 1 << 7 << 1 << "" << t(742) << t(702);
    QTest::newRow("playback start") << 1 << 8 << 3 << "" << t(216) << t(703);
    QTest::newRow("local playback stop") << 1 << 9 << 4 << "" << t(743) << t(706);
    // Codes 10 and 12 are not offered in the operation catalogue, which ends at 9, but rows
    // holding them must still be shown with a name and a description.
    QTest::newRow("older log search") << 1 << 10 << 0 << "" << t(744) << t(708);
    QTest::newRow("older account modified") << 1 << 12 << 2 << "" << t(654) << t(712);
    QTest::newRow("unknown main type") << 1 << 14 << 0 << "" << QString() << QString();
}

void tst_LogTables::displayTexts()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(int, sub);
    QFETCH(QString, extra);
    QFETCH(QString, typeName);
    QFETCH(QString, description);

    // The plain catalogue still has to name type 19, which it does not offer for searching: stored
    // rows may carry types that the list leaves out.
    const KTLogTypeInfo info(false);
    switch (kind) {
    case 0:
        QCOMPARE(info.alarmTypeText(type), typeName);
        QCOMPARE(info.alarmDescription(type, extra), description);
        break;
    case 1:
        QCOMPARE(info.operationTypeText(type), typeName);
        // describe() returns the text without an account name. The "admin: " prefix seen in
        // operationAndSystemSearch() is added when the rows are read.
        QCOMPARE(KTOperationLogTable::describe(type, sub, extra), description);
        break;
    default:
        QCOMPARE(info.systemTypeText(type), typeName);
        QCOMPARE(info.systemDescription(type, QStringLiteral("bob"), extra), description);
        break;
    }
}

void tst_LogTables::rowTypeToLogType_data()
{
    QTest::addColumn<uint>("rowType");
    QTest::addColumn<int>("logType");

    // Pairs the type of an alarm row with the code stored in LogType. Row types 2 and 9 share code
    // 4, so the mapping cannot be reversed, and -1 means that the row type is not logged.
    const QList<QPair<uint, int>> table{{0, 3},  {1, 5},  {2, 4},  {3, -1}, {4, -1}, {5, 8},   {6, 9},   {7, 10},
                                        {8, 11}, {9, 4},  {10, 12}, {11, 13}, {12, 14}, {13, 7}, {14, 6}, {15, -1},
                                        {16, -1}, {17, -1}, {1000, -1}};
    for (const auto &row : table)
        QTest::addRow("row type %u", row.first) << row.first << row.second;
}

void tst_LogTables::rowTypeToLogType()
{
    QFETCH(uint, rowType);
    QFETCH(int, logType);

    QCOMPARE(KTLog::alarmLogType(rowType), logType);
    ktChannelData channel;
    channel.setId(101);
    const SqlStatement statement =
        KTLog::instance()->addAlarmRowLog(rowType, &channel, QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    // A row type without a code must give an empty statement, which queueStatements() skips,
    // rather than a row holding -1.
    QCOMPARE(statement.text.isEmpty(), logType < 0);
    // Index 5 is the log type among the bound values, so this also fixes their order. Should the
    // list be shorter, value() gives an invalid QVariant and toInt() 0, which matches none of the
    // expected codes.
    if (logType >= 0)
        QCOMPARE(statement.values.value(5).toInt(), logType);
}

void tst_LogTables::searchStatements_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("user");
    QTest::addColumn<bool>("withChannels");
    QTest::addColumn<QString>("conditions");
    QTest::addColumn<QVariantList>("values");

    // Times are stored as text in this fixed-width form, so comparing them as strings in SQL gives
    // the order in time.
    const QString start = QStringLiteral("2026-03-01 00:00:00");
    const QString end = QStringLiteral("2026-03-01 23:59:59");
    const QVariantList channels{qint64(201), qint64(101), qint64(102)};
    const QVariantList groups{qint64(4), qint64(9)};

    // With all types selected, alarms need a ticked channel and also a ticked group. A device
    // alarm stored without a channel therefore does not appear in this search, only when its own
    // type is selected.
    QTest::newRow("alarm, all types, channels")
        << 0 << 20 << qint64(-1) << true << "(GroupChannelID IN(?,?,?) AND GroupID IN(?,?)) AND"
        << (channels + groups + QVariantList{start, end});
    // Values are bound in the order of the placeholders: account, channels, groups, type, then
    // start and end. Here that gives 7, 201, 101, 102, 3 and the two times.
    QTest::newRow("alarm, motion, channels, account")
        << 0 << 3 << qint64(7) << true << "UserID = ? AND GroupChannelID IN(?,?,?) AND LogType = ? AND"
        << (QVariantList{qint64(7)} + channels + QVariantList{3, start, end});
    // Alarms of this type are stored without a channel, so a channel condition could never match
    // them and the groups of the ticked channels are used instead. Type 14 below is still searched
    // by channel.
    QTest::newRow("alarm, device log type 15 by group")
        << 0 << 15 << qint64(-1) << true << "GroupID IN(?,?) AND LogType = ? AND"
        << (groups + QVariantList{15, start, end});
    QTest::newRow("alarm, device log type 19 by group")
        << 0 << 19 << qint64(-1) << true << "GroupID IN(?,?) AND LogType = ? AND"
        << (groups + QVariantList{19, start, end});
    QTest::newRow("alarm, type 14 by channel")
        << 0 << 14 << qint64(-1) << true << "GroupChannelID IN(?,?,?) AND LogType = ? AND"
        << (channels + QVariantList{14, start, end});
    QTest::newRow("alarm, no channels") << 0 << 20 << qint64(-1) << false << "" << QVariantList{start, end};
    // Operations join the two lists with OR, unlike alarms. Rows about a whole device carry
    // channel -1 and would be lost if both conditions had to hold.
    QTest::newRow("operation, all types")
        << 1 << 13 << qint64(-1) << true << "(GroupChannelID IN(?,?,?) OR GroupID IN(?,?)) AND"
        << (channels + groups + QVariantList{start, end});
    // Entries about devices and groups are not tied to a channel, so the ticked channels add
    // neither a condition nor bound values.
    QTest::newRow("operation, devices ignore channels")
        << 1 << 1 << qint64(-1) << true << "LogType = ? AND" << QVariantList{1, start, end};
    QTest::newRow("operation, groups ignore channels")
        << 1 << 2 << qint64(5) << true << "UserID = ? AND LogType = ? AND" << QVariantList{qint64(5), 2, start, end};
    QTest::newRow("operation, remote config by group")
        << 1 << 4 << qint64(-1) << true << "GroupID IN(?,?) AND LogType = ? AND" << (groups + QVariantList{4, start, end});
    QTest::newRow("operation, preview by channel")
        << 1 << 5 << qint64(-1) << true << "GroupChannelID IN(?,?,?) AND LogType = ? AND"
        << (channels + QVariantList{5, start, end});
    QTest::newRow("system, all kinds") << 2 << 8 << qint64(-1) << false << "" << QVariantList{start, end};
    QTest::newRow("system, login of an account")
        << 2 << 1 << qint64(7) << false << "UserID = ? AND LogType = ? AND" << QVariantList{qint64(7), 1, start, end};
}

void tst_LogTables::searchStatements()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(qint64, user);
    QFETCH(bool, withChannels);
    QFETCH(QString, conditions);
    QFETCH(QVariantList, values);

    const QDateTime start(QDate(2026, 3, 1), QTime(0, 0));
    const QDateTime end(QDate(2026, 3, 1), QTime(23, 59, 59));
    const QVector<LogChannelEntry> entries = withChannels ? twoChannels() : QVector<LogChannelEntry>();
    SqlStatement statement;
    QString head;
    switch (kind) {
    case 0:
        statement = KTAlarmLogTable::searchStatement(user, entries, type, start, end);
        head = QStringLiteral("SELECT ") + alarmColumns + QStringLiteral(" FROM TAlarmLog WHERE ");
        break;
    case 1:
        statement = KTOperationLogTable::searchStatement(user, entries, type, start, end);
        head = QStringLiteral("SELECT ID, UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment, "
                              "UserName, GroupName, ChannelName, DeviceName FROM TOperationLog WHERE ");
        break;
    default:
        statement = KTSystemLogTable::searchStatement(user, type, start, end);
        head = QStringLiteral("SELECT ID, UserID, HappenTime, LogType, Content, Comment FROM TSystemLog WHERE ");
        break;
    }
    // Comparing the full text also fixes the column order, which code reading the result by column
    // index depends on, as well as the sorting and the limit.
    QCOMPARE(statement.text, head + conditions + (conditions.isEmpty() ? tail.mid(1) : tail));
    QCOMPARE(statement.values, values);
}

void tst_LogTables::searchedAccount_data()
{
    QTest::addColumn<int>("currentType");
    QTest::addColumn<bool>("given");
    QTest::addColumn<qint64>("expected");

    // An expected -1 means no account condition at all, so the statement gets no "UserID = ?".
    QTest::newRow("administrator, all accounts") << 0 << false << qint64(-1);
    QTest::newRow("ordinary account sees its own") << 1 << false << qint64(42);
    QTest::newRow("chosen account") << 0 << true << qint64(7);
    QTest::newRow("ordinary account choosing one") << 1 << true << qint64(7);
}

void tst_LogTables::searchedAccount()
{
    QFETCH(int, currentType);
    QFETCH(bool, given);
    QFETCH(qint64, expected);

    setCurrent(42, currentType, QStringLiteral("me"));
    KTUser chosen;
    chosen.ID = 7;
    // A chosen account is used whatever the type of the current one. Only without a choice does
    // the type count: type 0 gets -1 and type 1 gets its own id, 42.
    QCOMPARE(LogSearch::searchedUserId(given ? &chosen : nullptr), expected);
}

void tst_LogTables::invalidSearchDoesNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("position");

    QTest::newRow("kind 3") << 3 << 0;
    QTest::newRow("kind -1") << -1 << 0;
    // Each position is the first one past its list: 13 alarm types, 10 operation types and 8
    // system types, counted from 0.
    QTest::newRow("alarm position 13 without the extended types") << 0 << 13;
    QTest::newRow("operation position 10") << 1 << 10;
    QTest::newRow("system position 8") << 2 << 8;
    QTest::newRow("negative position") << 2 << -1;
}

void tst_LogTables::invalidSearchDoesNothing()
{
    QFETCH(int, kind);
    QFETCH(int, position);

    // One row that the valid search will find, so that the probe proves the search path works and
    // not merely that an event came.
    run(QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) "
                       "VALUES(42, '2026-03-01 10:00:00', 1, 1, '')"));
    const QDateTime start(QDate(2026, 3, 1), QTime(0, 0));
    const QDateTime end(QDate(2026, 3, 2), QTime(0, 0));
    LogReceiver ignored;
    KTLog::instance()->search(nullptr, {}, false, position, start, end, kind, &ignored);
    // A valid search queued after it: once its result is in, an earlier one would be too.
    LogReceiver probe;
    // Waiting for a fixed time would prove little. Searches are served in order, so the arrival of
    // this result bounds the wait for the other receiver.
    KTLog::instance()->search(nullptr, {}, false, 0, start, end, 2, &probe);
    QTRY_COMPARE(probe.events, 1);
    QCOMPARE(probe.records.size(), size_t(1));
    QCOMPARE(ignored.events, 0);
}

// The searches read rows straight from the connection's SQLite handle, or
// through QSqlQuery where that handle cannot be used: both give the same rows.
static void readingRoads()
{
    // Shared by the _data functions of both search tests, so each of them runs once per way of
    // reading with identical expectations.
    QTest::addColumn<bool>("direct");
    QTest::newRow("sqlite handle") << true;
    QTest::newRow("QSqlQuery") << false;
}

void tst_LogTables::alarmSearchFindsTickedChannels_data()
{
    readingRoads();
}

void tst_LogTables::alarmSearchFindsTickedChannels()
{
    QFETCH(bool, direct);
    LogSearch::setDirectReading(direct);
    // Channels 101 and 102 on the device of group 4, 201 on group 9, 301 on group 5.
    addAlarmRow(42, 4, 101, QStringLiteral("2026-03-01 08:00:00"), 3);
    addAlarmRow(7, 4, 102, QStringLiteral("2026-03-01 09:00:00"), 5);
    addAlarmRow(42, 9, 201, QStringLiteral("2026-03-01 10:00:00"), 3);
    addAlarmRow(42, 5, 301, QStringLiteral("2026-03-01 11:00:00"), 3);
    addAlarmRow(42, 4, QVariant(), QStringLiteral("2026-03-01 12:00:00"), 15, QStringLiteral("HddSN: 1"));
    // Both bounds are inclusive, so this row is expected in the result while the next two rows,
    // just outside on either side, are not.
    addAlarmRow(42, 4, 101, QStringLiteral("2026-03-02 00:00:00"), 3); // the end bound itself
    addAlarmRow(42, 4, 101, QStringLiteral("2026-03-02 00:00:01"), 3); // one second past it
    addAlarmRow(42, 4, 101, QStringLiteral("2026-02-28 23:59:59"), 3); // one second before the start

    // Filled by hand with just the fields that the search takes from a channel: id, group, channel
    // name and the kept group name.
    ktChannelData gate, yard;
    gate.setId(101);
    gate.m_groupId = 4;
    gate.setName(QStringLiteral("Gate"));
    gate.m_groupName = QStringLiteral("Kept A");
    yard.setId(201);
    yard.m_groupId = 9;
    yard.setName(QStringLiteral("Yard"));
    yard.m_groupName = QStringLiteral("Kept B");
    const QDateTime start(QDate(2026, 3, 1), QTime(0, 0));
    const QDateTime end(QDate(2026, 3, 2), QTime(0, 0));

    // All types over the two ticked channels (deleted devices: kept group names).
    LogReceiver receiver;
    // Position 0 is all types and the flag true asks for the group names kept in the channels. Of
    // the eight rows three remain: 102 and 301 are not ticked, the 12:00 row has no channel, and
    // two lie outside the time range.
    KTLog::instance()->search(nullptr, {&gate, &yard}, true, 0, start, end, 0, &receiver);
    QTRY_COMPARE(receiver.events, 1);
    QVERIFY(!receiver.wrongSender);
    QCOMPARE(receiver.times(), (QStringList{"2026-03-02 00:00:00", "2026-03-01 10:00:00", "2026-03-01 08:00:00"}));
    const KTAlarmLog *yardRow = receiver.at<KTAlarmLog>(1);
    QCOMPARE(yardRow->groupChannelId, qint64(201));
    QCOMPARE(yardRow->channelName, QStringLiteral("Yard"));
    QCOMPARE(yardRow->groupName, QStringLiteral("Kept B"));
    // The name is resolved from the row's account id, 42, which is the current account set in
    // init().
    QCOMPARE(yardRow->userName, QStringLiteral("admin"));
    QCOMPARE(yardRow->typeName, t(731));
    QCOMPARE(yardRow->description, t(685));
    QCOMPARE(int(yardRow->logType), 3);

    // The device log alarms of the ticked channels' devices, by group.
    LogReceiver devices;
    // Position 12 is code 15, which is searched by group. Group 4 is therefore enough to find the
    // row stored without a channel.
    KTLog::instance()->search(nullptr, {&gate, &yard}, true, 12, start, end, 0, &devices);
    QTRY_COMPARE(devices.events, 1);
    QCOMPARE(devices.times(), QStringList{"2026-03-01 12:00:00"});
    const KTAlarmLog *disk = devices.at<KTAlarmLog>(0);
    QCOMPARE(disk->description, QStringLiteral("HddSN: 1"));
    // A NULL channel is read back as -1, not as 0. Such a row gets neither a channel name nor an
    // account name, although it carries account 42.
    QCOMPARE(disk->groupChannelId, qint64(-1));
    QVERIFY(disk->channelName.isEmpty() && disk->userName.isEmpty());

    // An ordinary account without a chosen account sees its own rows only.
    setCurrent(7, 1, QStringLiteral("guest"));
    LogReceiver own;
    // No account is passed, so the current one decides. Account 7 of type 1 is limited to its own
    // row at 09:00, and the empty channel list adds no further condition.
    KTLog::instance()->search(nullptr, {}, false, 0, start, end, 0, &own);
    QTRY_COMPARE(own.events, 1);
    QCOMPARE(own.times(), QStringList{"2026-03-01 09:00:00"});
    // Rows of channels nobody ticked carry no names.
    QVERIFY(own.at<KTAlarmLog>(0)->channelName.isEmpty());
}

void tst_LogTables::operationAndSystemSearch_data()
{
    readingRoads();
}

void tst_LogTables::operationAndSystemSearch()
{
    QFETCH(bool, direct);
    LogSearch::setDirectReading(direct);
    const QString operation = QStringLiteral(
        "INSERT INTO TOperationLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment, UserName, "
        "GroupName, ChannelName, DeviceName) VALUES(?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?)");
    run(operation, {42, 4, 101, "2026-03-01 08:00:00", 5, 3, "admin", "Recorder A", "Gate", ""});
    // A device entry: channel -1 with the group of the device. It is what the OR between the
    // channel and group conditions has to catch.
    run(operation, {42, 4, -1, "2026-03-01 09:00:00", 1, 2, "admin", "Recorder A", "", "NVR A"});
    run(operation, {42, 9, 201, "2026-03-01 10:00:00", 5, 4, "admin", "Recorder B", "Yard", ""});
    const QString system =
        QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) VALUES(?, ?, ?, ?, ?)");
    run(system, {42, "2026-03-01 08:30:00", 1, 1, ""});
    run(system, {7, "2026-03-01 09:30:00", 7, 7, "Added account: x"});
    run(system, {99, "2026-03-01 10:30:00", 2, 2, ""});

    ktChannelData gate;
    gate.setId(101);
    gate.m_groupId = 4;
    const QDateTime start(QDate(2026, 3, 1), QTime(0, 0));
    const QDateTime end(QDate(2026, 3, 1), QTime(23, 59, 59));

    // All main types of the ticked channel: its channel rows and its device's rows.
    LogReceiver operations;
    // Channel 101 brings in the 08:00 row and group 4 the 09:00 row. The 10:00 row matches
    // neither, since it belongs to channel 201 and group 9.
    KTLog::instance()->search(nullptr, {&gate}, false, 0, start, end, 1, &operations);
    QTRY_COMPARE(operations.events, 1);
    QCOMPARE(operations.times(), (QStringList{"2026-03-01 09:00:00", "2026-03-01 08:00:00"}));
    const KTOperationLog *device = operations.at<KTOperationLog>(0);
    QCOMPARE(device->deviceName, QStringLiteral("NVR A"));
    QCOMPARE(device->typeName, t(919));
    // Type 1 with content 2 is a modified device. The reader puts the account name stored in the
    // row in front of the text from describe().
    QCOMPARE(device->description, "admin: " + t(692) + "NVR A");
    QCOMPARE(operations.at<KTOperationLog>(1)->channelName, QStringLiteral("Gate"));
    QCOMPARE(operations.at<KTOperationLog>(1)->description, "admin: " + t(696));

    // Devices (position 1) ignore the ticked channels.
    LogReceiver devices;
    KTLog::instance()->search(nullptr, {&gate}, false, 1, start, end, 1, &devices);
    QTRY_COMPARE(devices.events, 1);
    // The row found carries channel -1, so a condition on the ticked channel 101 would have
    // dropped it.
    QCOMPARE(devices.records.size(), size_t(1));

    LogReceiver systemRows;
    // System rows have no channel columns, so the ticked channel passed here must have no effect
    // and all three rows are expected.
    KTLog::instance()->search(nullptr, {&gate}, false, 0, start, end, 2, &systemRows);
    QTRY_COMPARE(systemRows.events, 1);
    QCOMPARE(systemRows.times(),
             (QStringList{"2026-03-01 10:30:00", "2026-03-01 09:30:00", "2026-03-01 08:30:00"}));
    // Account 99 is unknown, 42 is the current account.
    QCOMPARE(systemRows.at<KTSystemLog>(0)->userName, QString());
    // An unknown account leaves the name empty but keeps the separator, so the description begins
    // with ": ".
    QCOMPARE(systemRows.at<KTSystemLog>(0)->description, ": " + t(716));
    QCOMPARE(systemRows.at<KTSystemLog>(1)->description, QStringLiteral("Added account: x"));
    QCOMPARE(systemRows.at<KTSystemLog>(2)->userName, QStringLiteral("admin"));
    QCOMPARE(systemRows.at<KTSystemLog>(2)->description, "admin: " + t(973));
    QCOMPARE(systemRows.at<KTSystemLog>(2)->typeName, t(713));
}

void tst_LogTables::searchStopsAt4000()
{
    alarm()->sendSql([](ktDataBase *db) {
        // One transaction around all inserts: otherwise SQLite would commit each of the 4100 rows
        // separately, which is far slower.
        db->exec(QStringLiteral("BEGIN IMMEDIATE"));
        QSqlQuery insert(db->db);
        insert.prepare(QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) "
                                      "VALUES(42, ?, 1, 1, '')"));
        const QDateTime first(QDate(2026, 3, 1), QTime(0, 0));
        for (int i = 0; i < 4100; ++i) {
            insert.addBindValue(KTLog::timeText(first.addSecs(i)));
            insert.exec();
        }
        db->exec(QStringLiteral("COMMIT"));
    });
    LogReceiver receiver;
    KTLog::instance()->search(nullptr, {}, false, 0, QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                              QDateTime(QDate(2026, 3, 2), QTime(0, 0)), 2, &receiver);
    QTRY_COMPARE(receiver.events, 1);
    QCOMPARE(receiver.records.size(), size_t(4000));
    const QDateTime first(QDate(2026, 3, 1), QTime(0, 0));
    // The rows lie one second apart, at offsets 0 to 4099. Newest first, the limit keeps offsets
    // 4099 down to 100, so the 100 oldest are the ones cut off.
    QCOMPARE(receiver.records.front()->happenTime, KTLog::timeText(first.addSecs(4099)));
    QCOMPARE(receiver.records.back()->happenTime, KTLog::timeText(first.addSecs(100)));
}

void tst_LogTables::receiverGoneBeforeResult()
{
    // This row is for the probe at the end, which has to find exactly one record.
    addAlarmRow(42, 4, 101, QStringLiteral("2026-03-01 08:00:00"), 3);
    const QDateTime start(QDate(2026, 3, 1), QTime(0, 0));
    const QDateTime end(QDate(2026, 3, 2), QTime(0, 0));
    for (int kind = 0; kind < 3; ++kind) {
        auto *gone = new LogReceiver;
        // The worker is busy until released, so the receiver goes first.
        auto release = std::make_shared<QSemaphore>();
        // The semaphore is held by a shared pointer because the worker may still be using it after
        // this loop pass has ended. postSql() must return without waiting for the statement, or
        // the release below would never be reached.
        alarm()->postSql([release](ktDataBase *) { release->acquire(); });
        KTLog::instance()->search(nullptr, {}, false, 0, start, end, kind, gone);
        // Deleted while the search is still queued behind the blocked worker. When the result is
        // ready, it has to be dropped without touching the old receiver.
        delete gone;
        release->release();
    }
    LogReceiver probe;
    // Shows that the worker survived the three orphaned results and still answers.
    KTLog::instance()->search(nullptr, {}, false, 0, start, end, 0, &probe);
    QTRY_COMPARE(probe.events, 1);
    QCOMPARE(probe.records.size(), size_t(1));
}

void tst_LogTables::everySearchFormUsesAnIndex_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("user");
    QTest::addColumn<int>("channels");

    for (const qint64 user : {qint64(-1), qint64(7)}) {
        const QString who = user < 0 ? QStringLiteral("all accounts") : QStringLiteral("one account");
        // No channel, one and several are tried because SQLite may choose a different plan
        // depending on the length of an IN list.
        for (const int channels : {0, 1, 3}) {
            const QString where = QStringLiteral("%1 channels, %2").arg(channels).arg(who);
            // One type for each form of alarm condition: 20 for channel and group together, 3 by
            // channel and 15 by group.
            for (const int type : {20, 3, 15})
                QTest::addRow("alarm type %d, %s", type, qPrintable(where)) << 0 << type << user << channels;
            // Again one type per form: 13 combines channel or group, 1 ignores channels, 4 goes by
            // group and 5 by channel.
            for (const int type : {13, 1, 4, 5})
                QTest::addRow("operation type %d, %s", type, qPrintable(where)) << 1 << type << user << channels;
        }
        for (const int type : {8, 1})
            QTest::addRow("system kind %d, %s", type, qPrintable(who)) << 2 << type << user << 0;
    }
}

void tst_LogTables::everySearchFormUsesAnIndex()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(qint64, user);
    QFETCH(int, channels);

    // Takes the first entries of the list, so one channel means channel 201 in group 9 and three
    // bring in both groups.
    const QVector<LogChannelEntry> entries = twoChannels().mid(0, channels);
    const QDateTime start(QDate(2026, 3, 1), QTime(0, 0));
    const QDateTime end(QDate(2026, 3, 31), QTime(0, 0));
    const SqlStatement statement =
        kind == 0 ? KTAlarmLogTable::searchStatement(user, entries, type, start, end)
        : kind == 1 ? KTOperationLogTable::searchStatement(user, entries, type, start, end)
                    : KTSystemLogTable::searchStatement(user, type, start, end);
    QStringList plan;
    // The lambda fills local variables by reference, which relies on sendSql() returning only
    // after the worker has run it.
    alarm()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.text);
        for (const QVariant &value : statement.values)
            query.addBindValue(value);
        // A statement that cannot be executed leaves the plan empty, and the check after the call
        // then reports it.
        if (!query.exec())
            return;
        // Column 3 of EXPLAIN QUERY PLAN holds the readable detail, with one row per step of the
        // plan.
        while (query.next())
            plan << query.value(3).toString();
    });
    QVERIFY(!plan.isEmpty());
    const QString text = plan.join(QStringLiteral(" | "));
    QVERIFY2(text.contains(QStringLiteral("INDEX IX_")), qPrintable(text));
    // A search narrowed to an account or to channels must not walk the whole
    // time range: a month of a busy site is a million rows.
    const bool narrowed = user >= 0 || (channels > 0 && !(kind == 1 && (type == 1 || type == 2)));
    // Ticked channels do not count for operation types 1 and 2, whose statements leave them out.
    // Type 1 with three channels and all accounts may thus use a plain time index, but with
    // account 7 it may not.
    if (narrowed) {
        // The word boundary makes Channel, Group or User the end of the index name, so an index
        // that only contains such a word further in does not pass.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("INDEX IX_\\w+_(Channel|Group|User)\\b"))),
                 qPrintable(text));
    }
}

void tst_LogTables::retention_data()
{
    QTest::addColumn<QVariant>("keepingTime");
    QTest::addColumn<QDate>("cutOffDay");

    // The setting is an index and not a number of days. From 20 May, six days back is 14 May,
    // fourteen days is 6 May and twenty-nine days is 21 April.
    QTest::newRow("0: six days") << QVariant(0) << QDate(2026, 5, 14);
    QTest::newRow("1: fourteen days") << QVariant(1) << QDate(2026, 5, 6);
    QTest::newRow("2: twenty-nine days") << QVariant(2) << QDate(2026, 4, 21);
    QTest::newRow("3 acts as 0") << QVariant(3) << QDate(2026, 5, 14);
    QTest::newRow("text acts as 0") << QVariant(QStringLiteral("week")) << QDate(2026, 5, 14);
    QTest::newRow("unset") << QVariant() << QDate(2026, 5, 14);
}

void tst_LogTables::retention()
{
    QFETCH(QVariant, keepingTime);
    QFETCH(QDate, cutOffDay);

    // An invalid QVariant marks the "unset" row: nothing is written, so the code has to fall back
    // on its own default.
    if (keepingTime.isValid())
        getUserSettings()->setValue(LocalConfig::instance()->logKeepingTime.key, keepingTime);
    const QDateTime now(QDate(2026, 5, 20), QTime(10, 0));
    // The cut-off is the midnight that begins the day, whatever the time of now. Logs therefore
    // expire by whole days.
    QCOMPARE(KTLog::retentionCutOff(now), QDateTime(cutOffDay, QTime(0, 0)));

    KTLogTimer timer;
    QVERIFY(!timer.isActive());
    // The return value is the time to the next midnight in milliseconds: from 10:00 that is 14
    // hours, or 50,400,000. The same call starts the timer with that interval, so the next
    // clean-up follows the change of day.
    QCOMPARE(KTLog::instance()->deleteExpiredLogs(now, &timer), qint64(14) * 3600 * 1000);
    QVERIFY(timer.isActive());
    QCOMPARE(timer.interval(), 14 * 3600 * 1000);
    // Whole seconds to midnight.
    QCOMPARE(KTLogTimer::intervalToNextMidnight(QDateTime(QDate(2026, 5, 20), QTime(23, 59, 58, 700))), qint64(1000));
}

void tst_LogTables::retentionDeletesUpToCutOff()
{
    // Index 1 keeps fourteen days, which puts the cut-off at 2026-05-06 00:00:00 for the day used
    // below.
    getUserSettings()->setValue(LocalConfig::instance()->logKeepingTime.key, 1);
    // One row before the cut-off, one exactly on it, one a second later and one recent. The row on
    // the cut-off is deleted too, so the first survivor is the one at 00:00:01.
    const QStringList times{"2026-05-05 23:59:59", "2026-05-06 00:00:00", "2026-05-06 00:00:01",
                            "2026-05-20 09:00:00"};
    for (const QString &table : {QStringLiteral("TAlarmLog"), QStringLiteral("TOperationLog"),
                                 QStringLiteral("TSystemLog")}) {
        for (const QString &time : times)
            run(QStringLiteral("INSERT INTO %1(UserID, HappenTime, LogType, Content, Comment) VALUES(1, ?, 1, 1, '')")
                    .arg(table),
                {time});
    }
    KTLogTimer timer;
    // The tables are read right after this call without retrying, so the deletion has to take
    // effect before the queries that follow it.
    KTLog::instance()->deleteExpiredLogs(QDateTime(QDate(2026, 5, 20), QTime(10, 0)), &timer);
    for (const QString &table : {QStringLiteral("TAlarmLog"), QStringLiteral("TOperationLog"),
                                 QStringLiteral("TSystemLog")})
        QCOMPARE(column(QStringLiteral("SELECT HappenTime FROM %1 ORDER BY HappenTime").arg(table)),
                 (QStringList{"2026-05-06 00:00:01", "2026-05-20 09:00:00"}));
}

void tst_LogTables::accountLogsRemoved()
{
    // The same rows for two accounts in all three tables, so that a deletion that is too wide
    // shows up as well as one that misses a table.
    for (const int user : {7, 42}) {
        addAlarmRow(user, 4, 101, QStringLiteral("2026-03-01 08:00:00"), 3);
        run(QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) "
                           "VALUES(?, '2026-03-01 08:00:00', 1, 1, '')"),
            {user});
        run(QStringLiteral("INSERT INTO TOperationLog(UserID, HappenTime, LogType, Content) "
                           "VALUES(?, '2026-03-01 08:00:00', 5, 3)"),
            {user});
    }
    QObject context;
    bool done = false;
    // The completion runs later through the event loop, which is why the test waits with
    // QTRY_VERIFY and why done has to stay alive until then.
    KTLog::instance()->removeUserLogs(7, &context, [&done] { done = true; });
    QTRY_VERIFY(done);
    for (const QString &table : {QStringLiteral("TAlarmLog"), QStringLiteral("TOperationLog"),
                                 QStringLiteral("TSystemLog")})
        QCOMPARE(column(QStringLiteral("SELECT UserID FROM %1").arg(table)), QStringList{"42"});

    // A context gone before the deletion finished gets no completion.
    bool late = false;
    auto *gone = new QObject;
    auto release = std::make_shared<QSemaphore>();
    alarm()->postSql([release](ktDataBase *) { release->acquire(); });
    KTLog::instance()->removeUserLogs(42, gone, [&late] { late = true; });
    // Removed while the worker is blocked, so the deletion finishes when its context no longer
    // exists. The rows must still go; only the callback is dropped.
    delete gone;
    release->release();
    QTRY_COMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TSystemLog")), QStringList{"0"});
    // The rows vanish before a completion would be delivered. These passes give a wrongly queued
    // callback the chance to run, as otherwise the last check could pass too early.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(!late);
}

void tst_LogTables::alarmEntriesStored()
{
    ktChannelData gate;
    gate.setId(101);
    gate.m_groupId = 4;
    gate.m_deviceId = 3;
    const QDateTime when(QDate(2026, 3, 1), QTime(8, 0, 5));
    // Of the three statements one is stored: row type 14 becomes log type 6, the second is empty,
    // and row type 3 has no log type and so gives an empty statement as well.
    KTAlarmLogTable().queueStatements({KTLog::instance()->addAlarmRowLog(14, &gate, when), SqlStatement(),
                                       KTLog::instance()->addAlarmRowLog(3, &gate, when)});

    // A device alarm through the session and through the table give the same row.
    DeviceIteminfo device(false, nullptr);
    device.GroupID = 9;
    // The apostrophe in the comment has to arrive unchanged, which would fail if the text were
    // pasted into the SQL without escaping.
    device.addAlarmLog(15, when, QStringLiteral("HddSN: 1'2"));
    KTAlarmLog log;
    log.level = 2;
    log.userId = 42;
    log.groupId = 9;
    log.happenTime = KTLog::timeText(when);
    log.logType = 15;
    log.content = 15;
    log.comment = QStringLiteral("HddSN: 1'2");
    KTAlarmLogTable().insert(&log);

    QTRY_COMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TAlarmLog")), QStringList{"3"});
    // Joining with || gives NULL as soon as one part is NULL, hence ifnull() around the two
    // columns expected to be NULL. typeof() shows that a missing comment is stored as empty text
    // and not as NULL.
    const QString columns = QStringLiteral(
        "SELECT UserID || '|' || GroupID || '|' || ifnull(GroupDeviceID, 'null') || '|' || "
        "ifnull(GroupChannelID, 'null') || '|' || HappenTime || '|' || LogType || '|' || Content || '|' || "
        "typeof(Comment) || ':' || Comment FROM TAlarmLog ORDER BY ID");
    QCOMPARE(column(columns), (QStringList{"42|4|3|101|2026-03-01 08:00:05|6|6|text:",
                                           "42|9|null|null|2026-03-01 08:00:05|15|15|text:HddSN: 1'2",
                                           "42|9|null|null|2026-03-01 08:00:05|15|15|text:HddSN: 1'2"}));
}

void tst_LogTables::accountAndOperationEntries()
{
    // These calls store their entries in the background for the current account. The tables are
    // read in ID order below, so the order of the calls is also the order of the expected rows.
    KTLog::instance()->logUserAdded(QStringLiteral("bob"));
    KTLog::instance()->logUserModified(QStringLiteral("o'neil"));
    KTLog::instance()->logUserDeleted(QStringLiteral("eve"));
    KTLog::instance()->logLogin();
    KTLog::instance()->logScreenUnlocked();
    QVERIFY(KTLog::instance()->logLogSearch());
    KTLog::instance()->logLogBackup();
    DeviceIteminfo device(false, nullptr);
    device.GroupID = 9;
    device.Name = QStringLiteral("NVR");
    KTLog::instance()->logDeviceAdded(&device);
    ktGroupData group;
    group.setId(12);
    group.setName(QStringLiteral("Lobby"));
    KTLog::instance()->logGroupModified(&group);
    ktChannelData gate;
    gate.setId(101);
    gate.m_groupId = 4;
    gate.m_deviceId = 3;
    gate.setName(QStringLiteral("Gate"));
    KTLog::instance()->logPtzControl(&gate);
    KTLog::instance()->logPlaybackStopped(&gate);
    // Without a channel nothing is written, so five calls about devices, groups and channels leave
    // four operation rows.
    KTLog::instance()->logLocalPlaybackStarted(nullptr);

    QTRY_COMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TSystemLog")), QStringList{"7"});
    QTRY_COMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TOperationLog")), QStringList{"4"});
    QCOMPARE(column(QStringLiteral("SELECT LogType || ':' || Comment FROM TSystemLog ORDER BY ID")),
             (QStringList{"7:" + t(710) + ": bob", "7:" + t(712) + ": o'neil", "7:" + t(711) + ": eve", "1:", "4:",
                          "5:", "6:"}));
    // Shows what each entry fills in. Device and group entries have channel -1 and their own name
    // column, such as "1/0|9|-1||NVR|" for the added device, while channel entries carry the group
    // id and the channel name.
    QCOMPARE(column(QStringLiteral("SELECT LogType || '/' || Content || '|' || GroupID || '|' || GroupChannelID || '|' "
                                   "|| ChannelName || '|' || DeviceName || '|' || GroupName FROM TOperationLog "
                                   "ORDER BY ID")),
             (QStringList{"1/0|9|-1||NVR|", "2/2|12|-1|||Lobby", "6/5|4|101|Gate||", "8/4|4|101|Gate||"}));
}

void tst_LogTables::deviceLoginWritesNothing()
{
    // While this flag is set no log may be written, so every way of writing one is tried under it.
    deviceLoginMode = 1;
    ktChannelData gate;
    gate.setId(101);
    const QDateTime when(QDate(2026, 3, 1), QTime(8, 0));
    QVERIFY(KTLog::instance()->addAlarmRowLog(0, &gate, when).text.isEmpty());
    deviceLoginMode = 0;
    // Built with the flag clear, this statement is complete and valid. Queuing it after the flag
    // is set again shows that the check is made when writing too, and not only when the statement
    // is built.
    const SqlStatement ready = KTLog::instance()->addAlarmRowLog(0, &gate, when);
    QVERIFY(!ready.text.isEmpty());
    deviceLoginMode = 1;

    KTAlarmLogTable().queueStatements({ready});
    KTAlarmLog log;
    log.level = 2;
    KTAlarmLogTable().insert(&log);
    DeviceIteminfo device(false, nullptr);
    device.addAlarmLog(15, when, QStringLiteral("disk"));
    KTLog::instance()->logLogin();
    KTLog::instance()->logUserAdded(QStringLiteral("bob"));
    KTLog::instance()->logLogSearch();
    KTLog::instance()->logPreviewStarted(&gate);
    KTLog::instance()->logVideoSetting(&gate);
    KTLog::instance()->logDeviceDeleted(&device);

    // Closing writes whatever is still pending.
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    // Counted through a connection of its own, because the log database has been closed and its
    // worker can no longer be asked.
    QStringList counts;
    {
        // The inner block ends the lifetime of the connection object and the query. Qt requires
        // that before removeDatabase(), which otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(m_path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString &table : {QStringLiteral("TAlarmLog"), QStringLiteral("TOperationLog"),
                                     QStringLiteral("TSystemLog")}) {
            QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && query.next());
            counts << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    QCOMPARE(counts, (QStringList{"0", "0", "0"}));
}

// Creates the application object that the event loop needs, and without which no search result or
// completion would be delivered. The moc include after it is required because the Q_OBJECT class
// is declared in a source file.
QTEST_MAIN(tst_LogTables)
#include "tst_logtables.moc"
