#include "core/model_servicelocator.h"
#include "services/ktlog.h"
#include "storage/databasework.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/logjournal.h"

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>

#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int entryCount = 500;

// The child: writes entryCount system log entries through the log writer on
// a journaled "Alarm", then ends as its mode says:
//   kill   - SIGKILL right after the last call returned, no batch written;
//   commit - SIGKILL inside the batch of the close, after its commit and
//            before the journal dropped what it committed;
//   close  - a regular close, exit code 0.
int runWriterChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString mode = QString::fromLatin1(argv[3]);
    const QString prefix = QString::fromLocal8Bit(argv[4]);

    DataBaseWrap *alarm = DataBaseWrap::instance(QStringLiteral("Alarm"));
    alarm->setJournalPath(folder + QStringLiteral("/Alarm.journal"));
    // No batch runs on its own: the kill must not come while entries are
    // still being written.
    alarm->setBatchInterval(60 * 60 * 1000);
    if (mode == QLatin1String("commit"))
        DataBaseWork::batchCommittedHook = [] { ::kill(::getpid(), SIGKILL); };
    if (!alarm->start(folder + QStringLiteral("/Alarm.db")))
        return 2;

    deviceLoginMode = 0;
    auto *user = new KTUser;
    user->ID = 7;
    user->Type = 0;
    user->Name = QStringLiteral("operator");
    Model_ServiceLocator::setCurrentUser(user);
    for (int i = 0; i < entryCount; ++i)
        KTLog::instance()->addSystemLog(1, prefix + QString::number(i));

    if (mode == QLatin1String("kill"))
        ::kill(::getpid(), SIGKILL);
    // The close writes everything pending in one batch; in the commit mode
    // its hook ends the process before the journal is cut.
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    return mode == QLatin1String("commit") ? 3 : 0;
}

// Filled by the hook of the in-process race test.
DataBaseWrap *raceWrap = nullptr;
QAtomicInt raceCommits;
QVector<LogJournal::Entry> journalAtSecondCommit;
QString raceJournalPath;

void queueDuringCommit()
{
    const int commit = raceCommits.fetchAndAddOrdered(1) + 1;
    if (commit == 1) {
        // Stands for the GUI thread queueing while the worker commits.
        raceWrap->queueSql(QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment)"
                                          "VALUES(?, ?, ?, ?, ?)"),
                           QVariantList{7, QStringLiteral("2026-01-01 00:00:00"), 1, 1, QStringLiteral("late")});
    } else if (commit == 2) {
        QFile file(raceJournalPath);
        if (file.open(QIODevice::ReadOnly))
            journalAtSecondCommit = LogJournal::decode(file.readAll());
    }
}

// What the journal held when the first batch had committed: what a kill at
// that moment would have left.
QByteArray journalAtCommit;
bool journalSnapshotTaken = false;

void snapshotJournalAtCommit()
{
    if (journalSnapshotTaken)
        return;
    journalSnapshotTaken = true;
    QFile file(raceJournalPath);
    if (file.open(QIODevice::ReadOnly))
        journalAtCommit = file.readAll();
}

} // namespace

class tst_LogJournalKill : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void killAfterLastCallLosesNothing();
    void killBetweenCommitAndTruncationWritesOnce();
    void regularCloseLeavesNoEntry();
    void entryQueuedDuringCommitStays();
    void statementsWrittenOneByOneKeepTheMark();

private:
    QString folder() const { return m_dir->path(); }
    QString journalPath() const { return m_dir->filePath(QStringLiteral("Alarm.journal")); }
    void runChild(const QString &mode, const QString &prefix, bool killed);
    // Comments of TSystemLog by a plain connection, without the worker's replay.
    QStringList storedDirectly();
    // Comments of TSystemLog through a journaled worker, which replays first.
    QStringList storedAfterOpen();
    QVector<LogJournal::Entry> journalEntries() const;
    static void verifyEachOnce(const QStringList &comments, const QStringList &prefixes);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_LogJournalKill::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    const QString db = m_dir->filePath(QStringLiteral("Alarm.db"));
    QVERIFY(QFile::copy(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/Alarm.db"), db));
    QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void tst_LogJournalKill::cleanup()
{
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    DataBaseWork::batchCommittedHook = nullptr;
}

void tst_LogJournalKill::runChild(const QString &mode, const QString &prefix, bool killed)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--journal-writer"), folder(), mode, prefix});
    QVERIFY(child.waitForFinished(60000));
    if (killed) {
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    } else {
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
}

QStringList tst_LogJournalKill::storedDirectly()
{
    QStringList comments;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
        db.setDatabaseName(m_dir->filePath(QStringLiteral("Alarm.db")));
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT Comment FROM TSystemLog"));
            while (query.next())
                comments << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    return comments;
}

QStringList tst_LogJournalKill::storedAfterOpen()
{
    DataBaseWrap *wrap = DataBaseWrap::instance(QStringLiteral("Alarm"));
    wrap->setJournalPath(journalPath());
    wrap->setBatchInterval(60 * 60 * 1000);
    if (!wrap->start(m_dir->filePath(QStringLiteral("Alarm.db"))))
        return {QStringLiteral("did not open")};
    QStringList comments;
    wrap->sendSql([&comments](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.exec(QStringLiteral("SELECT Comment FROM TSystemLog"));
        while (query.next())
            comments << query.value(0).toString();
    });
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    return comments;
}

QVector<LogJournal::Entry> tst_LogJournalKill::journalEntries() const
{
    QFile file(journalPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return LogJournal::decode(file.readAll());
}

void tst_LogJournalKill::verifyEachOnce(const QStringList &comments, const QStringList &prefixes)
{
    QMap<QString, int> seen;
    for (const QString &comment : comments)
        ++seen[comment];
    QCOMPARE(comments.size(), entryCount * prefixes.size());
    for (const QString &prefix : prefixes) {
        for (int i = 0; i < entryCount; ++i)
            QVERIFY2(seen.value(prefix + QString::number(i)) == 1, qPrintable(prefix + QString::number(i)));
    }
}

void tst_LogJournalKill::killAfterLastCallLosesNothing()
{
    runChild(QStringLiteral("kill"), QStringLiteral("entry "), true);
    // Nothing reached the database: every entry is in the journal alone.
    QCOMPARE(storedDirectly().size(), 0);
    QCOMPARE(journalEntries().size(), entryCount);

    verifyEachOnce(storedAfterOpen(), {QStringLiteral("entry ")});
    QCOMPARE(QFileInfo(journalPath()).size(), qint64(0));
    // A second open finds nothing more to write.
    verifyEachOnce(storedAfterOpen(), {QStringLiteral("entry ")});
}

void tst_LogJournalKill::killBetweenCommitAndTruncationWritesOnce()
{
    runChild(QStringLiteral("commit"), QStringLiteral("entry "), true);
    // The batch committed rows whose records are still in the journal.
    const int committed = storedDirectly().size();
    QVERIFY(committed > 0);
    QVERIFY(journalEntries().size() > 0);

    verifyEachOnce(storedAfterOpen(), {QStringLiteral("entry ")});
    QCOMPARE(QFileInfo(journalPath()).size(), qint64(0));
}

// A regular close writes everything and empties the journal; the sequences
// of the next run continue above the committed ones even though the journal
// file no longer shows them, so a kill then loses nothing either.
void tst_LogJournalKill::regularCloseLeavesNoEntry()
{
    runChild(QStringLiteral("close"), QStringLiteral("first run "), false);
    QCOMPARE(QFileInfo(journalPath()).size(), qint64(0));
    verifyEachOnce(storedDirectly(), {QStringLiteral("first run ")});

    runChild(QStringLiteral("kill"), QStringLiteral("second run "), true);
    verifyEachOnce(storedAfterOpen(), {QStringLiteral("first run "), QStringLiteral("second run ")});
}

// A statement queued while a batch commits is newer than what the batch
// wrote: dropping the committed records must keep its record.
void tst_LogJournalKill::entryQueuedDuringCommitStays()
{
    raceWrap = DataBaseWrap::instance(QStringLiteral("Alarm"));
    raceCommits.storeRelease(0);
    journalAtSecondCommit.clear();
    raceJournalPath = journalPath();
    DataBaseWork::batchCommittedHook = queueDuringCommit;
    raceWrap->setJournalPath(journalPath());
    raceWrap->setBatchInterval(20);
    QVERIFY(raceWrap->start(m_dir->filePath(QStringLiteral("Alarm.db"))));
    raceWrap->queueSql(QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment)"
                                      "VALUES(?, ?, ?, ?, ?)"),
                       QVariantList{7, QStringLiteral("2026-01-01 00:00:00"), 1, 1, QStringLiteral("early")});
    QTRY_VERIFY(raceCommits.loadAcquire() >= 2);
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    DataBaseWork::batchCommittedHook = nullptr;

    QCOMPARE(journalAtSecondCommit.size(), 1);
    QCOMPARE(journalAtSecondCommit.at(0).statements.at(0).values.at(4).toString(), QStringLiteral("late"));
    QStringList stored = storedDirectly();
    stored.sort();
    QCOMPARE(stored, QStringList({QStringLiteral("early"), QStringLiteral("late")}));
    QCOMPARE(QFileInfo(journalPath()).size(), qint64(0));
}

// A statement that fails only at COMMIT sends the batch down its fallback,
// call by call: the good calls still carry their marks, so the journal as
// it stood after the commit writes nothing a second time.
void tst_LogJournalKill::statementsWrittenOneByOneKeepTheMark()
{
    raceJournalPath = journalPath();
    journalSnapshotTaken = false;
    journalAtCommit.clear();
    DataBaseWork::batchCommittedHook = snapshotJournalAtCommit;
    DataBaseWrap *wrap = DataBaseWrap::instance(QStringLiteral("Alarm"));
    wrap->setJournalPath(journalPath());
    wrap->setBatchInterval(60 * 60 * 1000);
    QVERIFY(wrap->start(m_dir->filePath(QStringLiteral("Alarm.db"))));
    bool created = false;
    wrap->sendSql([&created](ktDataBase *db) {
        created = db->exec(QStringLiteral("CREATE TABLE TParent(id INTEGER PRIMARY KEY)"))
                  && db->exec(QStringLiteral("CREATE TABLE TChild(name TEXT, parent INTEGER "
                                             "REFERENCES TParent(id) DEFERRABLE INITIALLY DEFERRED)"));
    });
    QVERIFY(created);
    const QString insert = QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment)"
                                          "VALUES(?, ?, ?, ?, ?)");
    const QString time = QStringLiteral("2026-01-01 00:00:00");
    wrap->queueSql(insert, {7, time, 1, 1, QStringLiteral("good")});
    wrap->queueSql(QStringLiteral("INSERT INTO TChild(name, parent) VALUES(?, ?)"), {QStringLiteral("orphan"), 42});
    wrap->queueSqlList(QVector<SqlStatement>{SqlStatement{insert, {7, time, 1, 1, QStringLiteral("list a")}},
                                             SqlStatement{insert, {7, time, 1, 1, QStringLiteral("list b")}}});
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    DataBaseWork::batchCommittedHook = nullptr;
    QVERIFY(journalSnapshotTaken);
    QCOMPARE(LogJournal::decode(journalAtCommit).size(), 3);

    const QStringList expected = {QStringLiteral("good"), QStringLiteral("list a"), QStringLiteral("list b")};
    QStringList stored = storedDirectly();
    stored.sort();
    QCOMPARE(stored, expected);

    // Put back what a kill after the commit would have left, and open again.
    {
        QFile file(journalPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(journalAtCommit), qint64(journalAtCommit.size()));
    }
    stored = storedAfterOpen();
    stored.sort();
    QCOMPARE(stored, expected);
}

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--journal-writer") == 0)
        return runWriterChild(argc, argv);
    QApplication app(argc, argv);
    tst_LogJournalKill test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logjournalkill.moc"
