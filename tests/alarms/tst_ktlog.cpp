/*
 * Runs KTLog against a real alarm database and reads the tables back with SQL. init() starts the
 * database and sets the current user before each test, and cleanup() stops it again, so the rows
 * one test leaves are not meant for the next. System and operation entries are queued and reach
 * their tables from the event loop, which is why the tests wait for a row count before they read
 * columns. Deleting expired rows is checked right after the call, without such a wait.
 */
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "services/ktlog.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"

#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "alarmlogdb.h"

using AlarmLogDb::alarm;
using AlarmLogDb::column;
using AlarmLogDb::run;

class tst_KTLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void expiredLogsDeleted_data();
    void expiredLogsDeleted();
    void systemEntryWrittenWithBatch_data();
    void systemEntryWrittenWithBatch();
    void contentStoredAsGiven();
    void noEntryWithoutAccount_data();
    void noEntryWithoutAccount();
    void channelEntryNamesChannel_data();
    void channelEntryNamesChannel();

private:
    QStringList storedTimes(const QString &table);

    QTemporaryDir m_dir;
    // Passed to AlarmLogDb::start() in init() and needed after the database is closed, when
    // noEntryWithoutAccount opens the file over a connection of its own.
    QString m_path;
};

void tst_KTLog::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void tst_KTLog::init()
{
    AlarmLogDb::start(m_dir, 500, m_path);
    // The id 42 and the name "operator" are what the entries must carry later in UserID and
    // UserName.
    AlarmLogDb::setCurrent(42, 0, QStringLiteral("operator"));
}

void tst_KTLog::cleanup()
{
    AlarmLogDb::stop();
}

QStringList tst_KTLog::storedTimes(const QString &table)
{
    // The times are stored as year-to-second text of fixed width, so sorting the text sorts by
    // time and the caller can compare with a list in time order.
    return column(QStringLiteral("SELECT HappenTime FROM %1 ORDER BY HappenTime").arg(table));
}

void tst_KTLog::expiredLogsDeleted_data()
{
    QTest::addColumn<QVariant>("keepingTime");
    QTest::addColumn<int>("days");

    // The days are whole days before today's midnight. The setting is a choice among 0, 1 and 2; a
    // number outside that range, a text that is no number and a missing value fall back to the six
    // days of choice 0.
    QTest::newRow("0 keeps six days") << QVariant(0) << 6;
    QTest::newRow("1 keeps fourteen days") << QVariant(1) << 14;
    QTest::newRow("2 keeps twenty-nine days") << QVariant(2) << 29;
    QTest::newRow("3 counts as 0") << QVariant(3) << 6;
    QTest::newRow("negative counts as 0") << QVariant(-1) << 6;
    QTest::newRow("text counts as 0") << QVariant(QStringLiteral("month")) << 6;
    QTest::newRow("unset counts as 0") << QVariant() << 6;
}

void tst_KTLog::expiredLogsDeleted()
{
    QFETCH(QVariant, keepingTime);
    QFETCH(int, days);

    // An invalid QVariant stands for a setting that was not written, so in that row the key is
    // left alone instead of being stored empty.
    if (keepingTime.isValid())
        getUserSettings()->setValue(LocalConfig::instance()->logKeepingTime.key, keepingTime);

    const QStringList tables{QStringLiteral("TAlarmLog"), QStringLiteral("TOperationLog"),
                             QStringLiteral("TSystemLog")};
    // A run that crosses midnight moves the cut-off: try again on the new day.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QDate today = QDate::currentDate();
        // With six days and today being 15 December, the cut-off is 9 December 00:00:00. The four
        // rows are then 6 December, the cut-off itself, 9 December 00:00:01 and 14 December 12:00.
        // The first two must go, so a row exactly at the cut-off counts as expired.
        const QDateTime cutOff(today.addDays(-days), QTime(0, 0));
        const QString older = KTLog::timeText(cutOff.addDays(-3));
        const QString atCutOff = KTLog::timeText(cutOff);
        const QString justAfter = KTLog::timeText(cutOff.addSecs(1));
        const QString dayBefore = KTLog::timeText(cutOff.addDays(days - 1).addSecs(12 * 3600));

        for (const QString &table : tables) {
            // Emptied on each attempt, as a second pass after midnight would otherwise count the
            // rows of the first.
            QVERIFY(run(QStringLiteral("DELETE FROM %1").arg(table), {}));
            for (const QString &time : {older, atCutOff, justAfter, dayBefore})
                QVERIFY(run(QStringLiteral("INSERT INTO %1(UserID, HappenTime, LogType, Content, Comment)"
                                           "VALUES(1, ?, 1, 1, '')").arg(table),
                            {time}));
        }

        KTLog::instance()->deleteExpiredLogs();

        // The service may have worked with the new date while the rows were laid out for the old
        // one, so nothing is compared in this pass.
        if (QDate::currentDate() != today)
            continue;
        for (const QString &table : tables)
            QCOMPARE(storedTimes(table), (QStringList{justAfter, dayBefore}));
        return;
    }
    QFAIL("the date changed twice during the test");
}

void tst_KTLog::systemEntryWrittenWithBatch_data()
{
    QTest::addColumn<bool>("lock");
    QTest::addColumn<int>("kind");

    QTest::newRow("logout") << false << 2;
    QTest::newRow("screen locked") << true << 3;
}

void tst_KTLog::systemEntryWrittenWithBatch()
{
    QFETCH(bool, lock);
    QFETCH(int, kind);

    // Both bounds go through timeText() like the stored value, so they are cut to the same
    // precision and can be compared as text; an entry written within the same second equals the
    // bound.
    const QString before = KTLog::timeText(QDateTime::currentDateTime());
    if (lock)
        KTLog::instance()->logScreenLocked();
    else
        KTLog::instance()->logLogout();

    // Queued for the batch, not written at once.
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TSystemLog")), QStringList{"0"});
    // QTRY_COMPARE runs the event loop until the count fits or its time is up, which gives the
    // batch its chance to be written.
    QTRY_COMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TSystemLog")), QStringList{"1"});
    const QString after = KTLog::timeText(QDateTime::currentDateTime());

    const QString row = QStringLiteral("SELECT %1 FROM TSystemLog");
    QCOMPARE(column(row.arg("UserID")), QStringList{"42"});
    QCOMPARE(column(row.arg("LogType")), QStringList{QString::number(kind)});
    QCOMPARE(column(row.arg("Content")), QStringList{QString::number(kind)});
    // Tells an empty text from NULL: joining with a NULL Comment makes the whole expression NULL,
    // so "text:" can come only from a stored empty string.
    QCOMPARE(column(row.arg("typeof(Comment) || ':' || Comment")), QStringList{"text:"});
    const QString time = column(row.arg("HappenTime")).value(0);
    QVERIFY2(time >= before && time <= after, qPrintable(time));
    QVERIFY(QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
}

void tst_KTLog::contentStoredAsGiven()
{
    // Holds quotes, a statement end, a comment mark, a %1 for QString::arg() and a ? placeholder.
    // The text must come back unchanged, which it would not if it were pasted into the statement.
    const QString content = QStringLiteral("x', 'y'); DROP TABLE TSystemLog; -- \"quoted\" %1 ?");
    KTLog::instance()->addSystemLog(7, content);

    QTRY_COMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TSystemLog")), QStringList{"1"});
    QCOMPARE(column(QStringLiteral("SELECT Comment FROM TSystemLog")), QStringList{content});
    QCOMPARE(column(QStringLiteral("SELECT LogType FROM TSystemLog")), QStringList{"7"});
}

void tst_KTLog::noEntryWithoutAccount_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<int>("loginMode");

    // One reason at a time: the first row has no user and login mode 0, the second keeps the user
    // from init() and sets the mode to 1.
    QTest::newRow("nobody logged in") << false << 0;
    QTest::newRow("logged straight into a device") << true << 1;
}

void tst_KTLog::noEntryWithoutAccount()
{
    QFETCH(bool, loggedIn);
    QFETCH(int, loginMode);

    if (!loggedIn)
        Model_ServiceLocator::setCurrentUser(nullptr);
    deviceLoginMode = loginMode;
    KTLog::instance()->logLogout();
    KTLog::instance()->logScreenLocked();
    KTLog::instance()->addSystemLog(5, QString());

    // Closing writes whatever is still pending.
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    // Starts at -1 so that a count that was not read cannot pass for an empty table.
    int rows = -1;
    {
        // The block ends the lives of the query and the handle before removeDatabase(); Qt warns
        // that the connection is still in use if either is left.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(m_path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM TSystemLog")) && query.next());
        rows = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    QCOMPARE(rows, 0);
}

void tst_KTLog::channelEntryNamesChannel_data()
{
    QTest::addColumn<int>("road");
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("logType");
    QTest::addColumn<int>("subType");

    // The road picks the log type (0 gives 5, 1 gives 8, 2 gives 9), while starting is sub type 3
    // and stopping 4 on each road.
    QTest::newRow("live stream started") << 0 << true << 5 << 3;
    QTest::newRow("live stream stopped") << 0 << false << 5 << 4;
    QTest::newRow("remote playback started") << 1 << true << 8 << 3;
    QTest::newRow("remote playback stopped") << 1 << false << 8 << 4;
    QTest::newRow("local playback started") << 2 << true << 9 << 3;
    QTest::newRow("local playback stopped") << 2 << false << 9 << 4;
}

void tst_KTLog::channelEntryNamesChannel()
{
    QFETCH(int, road);
    QFETCH(bool, started);
    QFETCH(int, logType);
    QFETCH(int, subType);

    // Its group is not in any tree (a kept channel of a deleted device): the
    // entry names the group the channel remembers.
    ktChannelData channel;
    // Id, group id and names all differ, so a value stored in the wrong column shows up in the
    // comparisons below.
    channel.setId(77);
    channel.m_groupId = 5;
    channel.m_groupName = QStringLiteral("Gone");
    channel.setName(QStringLiteral("Gate"));
    KTLog *log = KTLog::instance();
    if (road == 2)
        started ? log->logLocalPlaybackStarted(&channel) : log->logLocalPlaybackStopped(&channel);
    else if (road == 1)
        started ? log->logPlaybackStarted(&channel) : log->logPlaybackStopped(&channel);
    else
        started ? log->logPreviewStarted(&channel) : log->logPreviewStopped(&channel);
    // A null channel must be taken without a crash and leave no row: the count below has to be 1,
    // for the one real call above.
    log->logPreviewStarted(nullptr);
    log->logPlaybackStarted(nullptr);
    log->logPlaybackStopped(nullptr);
    log->logLocalPlaybackStarted(nullptr);
    log->logLocalPlaybackStopped(nullptr);

    QTRY_COMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TOperationLog")), QStringList{"1"});
    const QString row = QStringLiteral("SELECT %1 FROM TOperationLog");
    QCOMPARE(column(row.arg("UserID")), QStringList{"42"});
    QCOMPARE(column(row.arg("LogType")), QStringList{QString::number(logType)});
    QCOMPARE(column(row.arg("Content")), QStringList{QString::number(subType)});
    QCOMPARE(column(row.arg("GroupChannelID")), QStringList{"77"});
    QCOMPARE(column(row.arg("GroupID")), QStringList{"5"});
    QCOMPARE(column(row.arg("GroupName")), QStringList{"Gone"});
    QCOMPARE(column(row.arg("ChannelName")), QStringList{"Gate"});
    QCOMPARE(column(row.arg("UserName")), QStringList{"operator"});
}

QTEST_MAIN(tst_KTLog)
#include "tst_ktlog.moc"
