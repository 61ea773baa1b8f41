/*
 * Checks the database worker behind DataBaseWrap from the outside, against temporary SQLite files:
 * task order, batched statements, closing, transactions and completion events. init() makes a new
 * file, most tests start the worker on it under one shared name, and cleanup() closes that name so
 * the next test gets a new object. Table contents are read back by tasks on the worker, log lines
 * through a message handler that collects them from whichever thread writes them. The tests rely
 * on sendSql() returning only after its task has run, both to fetch values and as a barrier behind
 * earlier tasks.
 */
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqltransactionguard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Guards capturedLog, because Qt calls a message handler on the thread that logs and the workers
// log too.
QMutex logMutex;
QStringList capturedLog;
QtMessageHandler previousHandler = nullptr;

void captureMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker locker(&logMutex);
        capturedLog << message;
    }
    // Called after the lock is released, so a slow output does not hold up other threads that log
    // or a takeLog() call.
    if (previousHandler)
        previousHandler(type, context, message);
}

// Copies and empties the list under one lock, so a line is handed out once. Tests also call it
// just to discard earlier lines before the step whose output they check.
QStringList takeLog()
{
    QMutexLocker locker(&logMutex);
    QStringList log = capturedLog;
    capturedLog.clear();
    return log;
}

// Reads a column of a table through the worker itself, as the tables do.
QStringList readNames(DataBaseWrap *wrap, const QString &table)
{
    QStringList names;
    // Capturing by reference works because the task has finished when sendSql() returns. The table
    // name is put into the text since SQL cannot bind identifiers; callers pass fixed names.
    wrap->sendSql([&](ktDataBase *db) {
        QSqlQuery query(*db->database());
        query.exec(QStringLiteral("SELECT name FROM %1 ORDER BY id").arg(table));
        while (query.next())
            names << query.value(0).toString();
    });
    return names;
}

class EventSink : public QObject
{
public:
    QList<QDataBaseEvent> events;

protected:
    void customEvent(QEvent *event) override
    {
        // Stores a copy, as Qt deletes a posted event after delivering it. The cast needs every
        // custom event sent to this object to be a QDataBaseEvent.
        events << *static_cast<QDataBaseEvent *>(event);
    }
};

} // namespace

// Qt Test runs initTestCase() once and init() and cleanup() around each test, including each data
// row. The QTemporaryDir lives as long as this object, so files from earlier tests stay until the
// end.
class tst_DataBaseWrap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tasksRunInArrivalOrder();
    void sendToStoppedConnectionFailsFast();
    void failedOpenIsReported();
    void batchWaitsForTheTick();
    void batchKeepsGoodRows_data();
    void batchKeepsGoodRows();
    void batchSurvivesFailedCommit();
    void boundValueCannotChangeStatement();
    void closeWritesPendingInOrder();
    void closeOfUnknownNameDoesNothing();
    void closeWaitIsBounded();
    void guardRollsBackFailedCommit();
    void completionEventReachesReceiver();
    void completionForReceiverGoneMeanwhileIsDropped();

private:
    DataBaseWrap *startLog(int batchInterval);
    QTemporaryDir m_dir;
    QString m_path;
};

void tst_DataBaseWrap::initTestCase()
{
    // The close order is read from the workers' debug lines.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.storage.debug=true"));
    QVERIFY(m_dir.isValid());
    previousHandler = qInstallMessageHandler(captureMessages);
}

void tst_DataBaseWrap::init()
{
    static int n = 0;
    // The counter gives each run its own file (Alarm1.db, Alarm2.db and so on), so rows never
    // carry over between tests.
    m_path = m_dir.filePath(QStringLiteral("Alarm%1.db").arg(++n));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
    db.setDatabaseName(m_path);
    QVERIFY(db.open());
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("CREATE TABLE TLog(id INTEGER PRIMARY KEY, name TEXT NOT NULL)")));
    QVERIFY(query.exec(QStringLiteral("CREATE TABLE TParent(id INTEGER PRIMARY KEY)")));
    // The deferred key lets an INSERT with an unknown parent succeed and makes COMMIT fail
    // instead, as long as foreign keys are enforced on the connection.
    QVERIFY(query.exec(QStringLiteral("CREATE TABLE TChild(id INTEGER PRIMARY KEY, name TEXT, "
                                      "parent INTEGER REFERENCES TParent(id) DEFERRABLE INITIALLY DEFERRED)")));
    query.finish();
    db.close();
    // Drops this handle first: removeDatabase() warns that the connection is still in use while a
    // QSqlDatabase copy refers to it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    takeLog();
}

void tst_DataBaseWrap::cleanup()
{
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
}

DataBaseWrap *tst_DataBaseWrap::startLog(int batchInterval)
{
    DataBaseWrap *wrap = DataBaseWrap::instance(QStringLiteral("Alarm"));
    wrap->setBatchInterval(batchInterval);
    // Null tells the caller to stop through its own QVERIFY(wrap); QVERIFY cannot be used here
    // because it expands to a return without a value.
    if (!wrap->start(m_path))
        return nullptr;
    return wrap;
}

void tst_DataBaseWrap::tasksRunInArrivalOrder()
{
    DataBaseWrap *wrap = DataBaseWrap::instance(QStringLiteral("Alarm"));
    QStringList order;
    QMutex mutex;
    auto note = [&](const QString &what) {
        // The name is captured by value, since a posted task runs after note() has returned. A
        // QVERIFY that fails in the task leaves only the task, and the missing name then fails the
        // final comparison.
        return [&, what](ktDataBase *db) {
            QVERIFY(db && db->query());
            QMutexLocker locker(&mutex);
            order << what;
        };
    };
    // Posted before the thread starts: they wait and run once the connection is open.
    wrap->postSql(note(QStringLiteral("posted before start")));
    QVERIFY(wrap->start(m_path));
    QVERIFY(wrap->isRunning());
    QVERIFY(wrap->isOpen());
    wrap->postSql(note(QStringLiteral("posted")));
    // Last in the queue, so its return means the two posted tasks are done and order can be read
    // without the mutex.
    QVERIFY(wrap->sendSql(note(QStringLiteral("sent"))));
    QCOMPARE(order, QStringList({"posted before start", "posted", "sent"}));
}

void tst_DataBaseWrap::sendToStoppedConnectionFailsFast()
{
    DataBaseWrap *wrap = DataBaseWrap::instance(QStringLiteral("Alarm"));
    bool ran = false;
    QElapsedTimer clock;
    clock.start();
    // The object was never started, so the call must return false without running the task; the
    // time limit tells a refusal from a wait.
    QVERIFY(!wrap->sendSql([&](ktDataBase *) { ran = true; }));
    QVERIFY(!ran);
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY(!wrap->isRunning());
}

void tst_DataBaseWrap::failedOpenIsReported()
{
    DataBaseWrap *wrap = DataBaseWrap::instance(QStringLiteral("Alarm"));
    // SQLite creates a missing file but not missing folders, so this open fails.
    QVERIFY(!wrap->start(m_dir.filePath(QStringLiteral("missing/folder/Alarm.db"))));
    QVERIFY(!wrap->isOpen());
    QVERIFY(takeLog().join(QLatin1Char('\n')).contains(QLatin1String("db open failed:")));
    // Starts as true so that the false checked below can only come from the task: the worker still
    // runs tasks after a failed open, and exec() reports the failure.
    bool executed = true;
    QVERIFY(wrap->sendSql([&](ktDataBase *db) { executed = db->exec(QStringLiteral("SELECT 1")); }));
    QVERIFY(!executed);
    QVERIFY(takeLog().join(QLatin1Char('\n')).contains(QLatin1String("sql errno:")));
}

void tst_DataBaseWrap::batchWaitsForTheTick()
{
    DataBaseWrap *wrap = startLog(60 * 60 * 1000);
    QVERIFY(wrap);
    wrap->queueSql(QStringLiteral("INSERT INTO TLog(name) VALUES(?)"), {QStringLiteral("one")});
    wrap->postSql([](ktDataBase *db) { db->exec(QStringLiteral("INSERT INTO TLog(name) VALUES('task')")); });
    // A task posted after a queued statement runs first: the statement waits for the tick.
    QCOMPARE(readNames(wrap, QStringLiteral("TLog")), QStringList({"task"}));

    // Closing writes the waiting statement. It is inserted after the task's row, so it gets the
    // higher id and is read second.
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    wrap = startLog(20);
    QVERIFY(wrap);
    QCOMPARE(readNames(wrap, QStringLiteral("TLog")), QStringList({"task", "one"}));
}

void tst_DataBaseWrap::batchKeepsGoodRows_data()
{
    QTest::addColumn<bool>("asList");
    QTest::newRow("queued one by one") << false;
    QTest::newRow("queued as a list before any single statement") << true;
}

void tst_DataBaseWrap::batchKeepsGoodRows()
{
    QFETCH(bool, asList);
    DataBaseWrap *wrap = startLog(30);
    QVERIFY(wrap);
    // The middle row breaks NOT NULL; the rows before and after it must both land.
    const QVector<QString> statements = {QStringLiteral("INSERT INTO TLog(name) VALUES('first')"),
                                         QStringLiteral("INSERT INTO TLog(name) VALUES(NULL)"),
                                         QStringLiteral("INSERT INTO TLog(name) VALUES('third')")};
    if (asList) {
        wrap->queueSqlList(statements);
    } else {
        for (const QString &sql : statements)
            wrap->queueSql(sql);
    }
    // QTRY_COMPARE evaluates readNames() again on each attempt, until the tick has written the
    // batch or the timeout ends the test.
    QTRY_COMPARE(readNames(wrap, QStringLiteral("TLog")), QStringList({"first", "third"}));
    QVERIFY(takeLog().join(QLatin1Char('\n')).contains(QLatin1String("sql errno:")));

    // The timer keeps running: a later statement goes out with the next tick.
    wrap->queueSql(QStringLiteral("INSERT INTO TLog(name) VALUES(?)"), {QStringLiteral("later")});
    QTRY_COMPARE(readNames(wrap, QStringLiteral("TLog")), QStringList({"first", "third", "later"}));
}

void tst_DataBaseWrap::batchSurvivesFailedCommit()
{
    DataBaseWrap *wrap = startLog(30);
    QVERIFY(wrap);
    // A deferred foreign key fails only at COMMIT: the good rows must still land
    // and the connection must not stay inside the failed transaction.
    wrap->queueSql(QStringLiteral("INSERT INTO TLog(name) VALUES(?)"), {QStringLiteral("good")});
    // TParent is empty, so parent 42 does not exist. The row sits between two good ones to show
    // that both sides of it survive.
    wrap->queueSql(QStringLiteral("INSERT INTO TChild(name, parent) VALUES(?, ?)"),
                   {QStringLiteral("orphan"), 42});
    wrap->queueSql(QStringLiteral("INSERT INTO TLog(name) VALUES(?)"), {QStringLiteral("also good")});
    QTRY_COMPARE(readNames(wrap, QStringLiteral("TLog")), QStringList({"good", "also good"}));
    QCOMPARE(readNames(wrap, QStringLiteral("TChild")), QStringList());

    bool autocommit = false;
    wrap->sendSql([&](ktDataBase *db) {
        // SQLite refuses BEGIN inside an open transaction, so success here shows that the failed
        // batch left none behind.
        autocommit = db->exec(QStringLiteral("BEGIN IMMEDIATE")) && db->exec(QStringLiteral("COMMIT"));
    });
    QVERIFY(autocommit);
}

void tst_DataBaseWrap::boundValueCannotChangeStatement()
{
    DataBaseWrap *wrap = startLog(30);
    QVERIFY(wrap);
    // Pasted into the statement text, the quote would end the literal early. As a bound value it
    // must come back character for character, from a table that still exists.
    const QString hostile = QStringLiteral("x'); DROP TABLE TLog; --");
    wrap->queueSql(QStringLiteral("INSERT INTO TLog(name) VALUES(?)"), {hostile});
    QTRY_COMPARE(readNames(wrap, QStringLiteral("TLog")), QStringList({hostile}));
}

void tst_DataBaseWrap::closeWritesPendingInOrder()
{
    // With this interval no tick comes during the test, so the row found at the end was written by
    // the close.
    DataBaseWrap *wrap = startLog(60 * 60 * 1000);
    QVERIFY(wrap);
    wrap->queueSqlList(QVector<QString>{QStringLiteral("INSERT INTO TLog(name) VALUES('pending')")});
    takeLog();
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));

    const QStringList log = takeLog();
    const int end0 = log.indexOf(QStringLiteral("db thread end 00"));
    const int end1 = log.indexOf(QStringLiteral("db thread end 11"));
    const int end2 = log.indexOf(QStringLiteral("db thread end 22"));
    // indexOf() matches whole lines and gives -1 for a missing one; the chained comparisons
    // therefore also prove that all three lines are present.
    QVERIFY2(end0 >= 0 && end0 < end1 && end1 < end2, qPrintable(log.join(QLatin1Char('|'))));

    // After the close the name answers with a new front object that never ran.
    QVERIFY(!DataBaseWrap::instance(QStringLiteral("Alarm"))->isRunning());
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    wrap = startLog(60 * 60 * 1000);
    QVERIFY(wrap);
    QCOMPARE(readNames(wrap, QStringLiteral("TLog")), QStringList({"pending"}));
}

void tst_DataBaseWrap::closeOfUnknownNameDoesNothing()
{
    DataBaseWrap::closeDataBase(QStringLiteral("NoSuchDatabase"));
    // The second call checks that the first left nothing behind under the name.
    DataBaseWrap::closeDataBase(QStringLiteral("NoSuchDatabase"));
    QVERIFY(takeLog().isEmpty());
}

// A task that does not return keeps the thread: the close gives up after its
// limit, says so, and leaves the thread running; the task's end then lets the
// pending statements be written and the thread end.
void tst_DataBaseWrap::closeWaitIsBounded()
{
    DataBaseWrap *wrap = startLog(60 * 60 * 1000);
    QVERIFY(wrap);
    QSemaphore entered;
    QSemaphore release;
    wrap->postSql([&](ktDataBase *) {
        entered.release();
        release.acquire();
    });
    // Waits until the worker is inside the task, so the close below is certain to meet a busy
    // thread.
    QVERIFY(entered.tryAcquire(1, 5000));
    wrap->queueSqlList(QVector<QString>{QStringLiteral("INSERT INTO TLog(name) VALUES('late')")});
    takeLog();
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!DataBaseWrap::closeDataBase(QStringLiteral("Alarm"), 200));
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(wrap->isRunning());
    QVERIFY(takeLog().join(QLatin1Char('|')).contains(QLatin1String("still writing")));
    release.release();
    QTRY_VERIFY(!wrap->isRunning());
    // After the close gave up, the test deletes the object itself, and only once the thread has
    // ended.
    delete wrap;
    wrap = startLog(60 * 60 * 1000);
    QVERIFY(wrap);
    QCOMPARE(readNames(wrap, QStringLiteral("TLog")), QStringList({"late"}));
    QVERIFY(DataBaseWrap::closeDataBase(QStringLiteral("Alarm"), 5000));
}

void tst_DataBaseWrap::guardRollsBackFailedCommit()
{
    DataBaseWrap *wrap = startLog(60 * 60 * 1000);
    QVERIFY(wrap);
    // Both flags start at the opposite of the expected result, so a task that stops early or never
    // runs fails the checks.
    bool committed = true;
    bool reusable = false;
    wrap->sendSql([&](ktDataBase *db) {
        {
            SqlTransactionGuard guard(db);
            QVERIFY(guard.begun());
            QVERIFY(db->exec(QStringLiteral("INSERT INTO TLog(name) VALUES('in transaction')")));
            QVERIFY(db->exec(QStringLiteral("INSERT INTO TChild(name, parent) VALUES('orphan', 7)")));
            committed = guard.commit();
        }
        // Begins after the inner scope has destroyed the first guard. A successful begin shows
        // that the failed COMMIT, caused by the unknown parent 7, was rolled back.
        SqlTransactionGuard next(db);
        reusable = next.begun();
    });
    QVERIFY(!committed);
    QVERIFY(reusable);
    QCOMPARE(readNames(wrap, QStringLiteral("TLog")), QStringList());

    wrap->sendSql([&](ktDataBase *db) {
        // No commit() call here: 'kept' must remain after the guard leaves scope, and the failing
        // NULL row must not take it along.
        SqlTransactionGuard guard(db);
        db->exec(QStringLiteral("INSERT INTO TLog(name) VALUES('kept')"));
        db->exec(QStringLiteral("INSERT INTO TLog(name) VALUES(NULL)"));
    });
    QCOMPARE(readNames(wrap, QStringLiteral("TLog")), QStringList({"kept"}));
}

void tst_DataBaseWrap::completionEventReachesReceiver()
{
    DataBaseWrap *wrap = startLog(60 * 60 * 1000);
    QVERIFY(wrap);
    EventSink sink;
    wrap->postSql([&sink](ktDataBase *) {
        postDataBaseEvent(1031, 3, 1, &sink, "r\xc3\xa9sum\xc3\xa9");
        postDataBaseEvent(1030, 2, 0, &sink);
        // A null receiver must be accepted and ignored, which is why two events are expected from
        // three calls.
        postDataBaseEvent(1030, 2, 0, nullptr);
    });
    // The events come from the worker's thread and are delivered while this macro processes the
    // test thread's events.
    QTRY_COMPARE(sink.events.size(), 2);
    QCOMPARE(sink.events.at(0).eventType(), 1031);
    QCOMPARE(sink.events.at(0).kind(), 3);
    QCOMPARE(sink.events.at(0).ok(), 1);
    // The text is 8 bytes of UTF-8 but 6 characters; decoding it byte by byte would give 8
    // characters and fail here.
    QCOMPARE(sink.events.at(0).text(), QString::fromUtf8("r\xc3\xa9sum\xc3\xa9"));
    QCOMPARE(sink.events.at(1).eventType(), 1030);
    QCOMPARE(sink.events.at(1).ok(), 0);
    QVERIFY(sink.events.at(1).text().isEmpty());
    // Both forms name their receiver in the event's data.
    QCOMPARE(sink.events.at(0).data(), static_cast<void *>(&sink));
    QCOMPARE(sink.events.at(1).data(), static_cast<void *>(&sink));
}

void tst_DataBaseWrap::completionForReceiverGoneMeanwhileIsDropped()
{
    // The receiver goes after the task posted its completion but before the
    // application's thread handed it over: nothing is delivered, nothing leaks.
    DataBaseWrap *wrap = startLog(60 * 60 * 1000);
    QVERIFY(wrap);
    auto *gone = new EventSink;
    // QPointer becomes null when its object is deleted, so the task's copy never turns into a
    // dangling address.
    const QPointer<QObject> target(gone);
    QVERIFY(wrap->sendSql([target](ktDataBase *) { postDataBaseEvent(1030, 2, 1, target); }));
    delete gone;
    EventSink kept;
    // A marker posted after the dropped completion: when it arrives, it must be the only event
    // received.
    QVERIFY(wrap->sendSql([&kept](ktDataBase *) { postDataBaseEvent(1031, 3, 1, &kept); }));
    QTRY_COMPARE(kept.events.size(), 1);
    QCOMPARE(kept.events.at(0).eventType(), 1031);
}

// Provides a QCoreApplication without a GUI, which the tests need for event delivery.
QTEST_GUILESS_MAIN(tst_DataBaseWrap)
#include "tst_databasewrap.moc"
