// Record files left unfinished by an abnormal end get their times from the
// files themselves: at start-up the newest day table's rows are repaired and
// written back with progress for the splash screen; before playback the
// caller's records are completed for the caller's range only.
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/repairrecfile.h"
#include "services/ktdiskworkthreadwrap.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "support/basequeries.h"
#include "tests/support/testmediastream.h"

#include <mediaframe.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace tstrepairrecfile {

const QString kNewestTable = QStringLiteral("TLocalRecordFileInfo_20240305");
const QString kOlderTable = QStringLiteral("TLocalRecordFileInfo_20240304");
const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupDevId INTEGER, ChannelId INTEGER, "
    "filePath TEXT, SaveTime TEXT, StartTime TEXT, EndTime TEXT, Factory INTEGER, SaveStartTime TEXT)");

// 2024-03-05 10:00:00 as the device's clock gives it, in microseconds.
constexpr int64_t kFileStart = 1709632800LL * 1000000;

struct Row
{
    qint64 id = 0;
    QString path;
    QString start; // "" for a null time
    QString end;
    QString save;
};

void runLocal(const std::function<void(QSqlQuery &)> &work)
{
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        work(query);
    });
}

qint64 insertRow(const QString &table, const QString &path, const QString &start = QString(),
                 const QString &end = QString())
{
    qint64 id = 0;
    runLocal([&](QSqlQuery &query) {
        query.exec(kCreate.arg(table));
        query.prepare(QStringLiteral("INSERT INTO %1 (GroupDevId, ChannelId, filePath, SaveTime, StartTime, EndTime, "
                                     "Factory, SaveStartTime) VALUES (?, ?, ?, ?, ?, ?, 0, ?)")
                          .arg(table));
        query.addBindValue(7);
        query.addBindValue(42);
        query.addBindValue(path);
        query.addBindValue(start.isEmpty() ? QVariant(QString()) : QVariant(QStringLiteral("20240305 10:05:00")));
        query.addBindValue(start.isEmpty() ? QVariant(QString()) : QVariant(start));
        query.addBindValue(end.isEmpty() ? QVariant(QString()) : QVariant(end));
        query.addBindValue(QStringLiteral("20240305 10:00:00"));
        if (query.exec())
            id = query.lastInsertId().toLongLong();
    });
    return id;
}

QList<Row> rows(const QString &table)
{
    QList<Row> result;
    runLocal([&](QSqlQuery &query) {
        if (!query.exec(QStringLiteral("SELECT ID, filePath, StartTime, EndTime, SaveTime FROM %1 ORDER BY ID")
                            .arg(table)))
            return;
        while (query.next())
            result.append(Row{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                              query.value(3).toString(), query.value(4).toString()});
    });
    return result;
}

void dropDayTables()
{
    runLocal([](QSqlQuery &query) {
        QStringList names;
        query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE "
                                  "'TLocalRecordFileInfo_%'"));
        while (query.next())
            names << query.value(0).toString();
        for (const QString &name : qAsConst(names))
            query.exec(QStringLiteral("DROP TABLE %1").arg(name));
    });
}

// Pictures of noise: they stay large once encoded, as a real recording of a
// few seconds is larger than the index's 100 KiB threshold.
std::vector<QImage> noisePictures(int count)
{
    QRandomGenerator random(38);
    std::vector<QImage> pictures;
    for (int i = 0; i < count; ++i) {
        QImage picture(160, 120, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = random.generate() | 0xff000000u;
        }
        pictures.push_back(picture);
    }
    return pictures;
}

// A closed record file of 3 s of video from kFileStart + offset seconds.
bool writeRecording(const QString &path, int offsetSeconds)
{
    static const std::vector<QImage> pictures = noisePictures(76);
    const TestMediaStream stream =
        TestMediaStream::encode(devsim::CodecH264, pictures, kFileStart + int64_t(offsetSeconds) * 1000000, 5);
    QDir().mkpath(QFileInfo(path).path());
    return !stream.frames.empty() && TestMediaStream::writeRecordFile(path, stream.frames, 160, 120);
}

bool writeJunk(const QString &path, int size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size;
}

// The repairer's signals in the order they came, as the splash screen sees them.
QStringList *followSignals(repairRecFile *repair)
{
    auto *seen = new QStringList;
    QObject::connect(repair, &repairRecFile::repairNullFsCount, repair,
                     [seen](int count) { seen->append(QStringLiteral("count %1").arg(count)); });
    QObject::connect(repair, &repairRecFile::repairCurNullFsNumber, repair,
                     [seen](int number) { seen->append(QStringLiteral("repaired %1").arg(number)); });
    QObject::connect(repair, &repairRecFile::sendRepairFishToUI, repair,
                     [seen] { seen->append(QStringLiteral("finished")); });
    return seen;
}

} // namespace tstrepairrecfile

class tst_RepairRecFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startupRepairWritesTheFilesTimes();
    void emptyScanEndsAtOnce_data();
    void emptyScanEndsAtOnce();
    void rangeRepair_data();
    void rangeRepair();
    void rangeRepairKeepsTheTimesOfTheCall();
    void closedDatabaseEndsAtOnce();

private:
    QString file(const QString &name) const { return m_dir.filePath(QStringLiteral("rec/20240305/") + name); }

    QTemporaryDir m_dir;
};

void tst_RepairRecFile::initTestCase()
{
    using namespace tstrepairrecfile;
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(writeRecording(file(QStringLiteral("42_Gate_20240305100000.rf")), 0));
    QVERIFY(writeRecording(file(QStringLiteral("43_Yard_20240305100010.rf")), 10));
    QVERIFY(writeJunk(file(QStringLiteral("44_Hall_20240305100020.rf")), 200000));
    QVERIFY(writeRecording(file(QStringLiteral("45_Dock_20240305100030_hik.rf")), 30));
    QVERIFY(writeRecording(file(QStringLiteral("46_Tiny_20240305100040.rf")), 40));
    for (const char *name : {"42_Gate_20240305100000.rf", "43_Yard_20240305100010.rf"})
        QVERIFY2(QFileInfo(file(QLatin1String(name))).size() > 102400, "recordings must pass the size threshold");
    // Cut down below the threshold: a file whose writing had hardly begun.
    QVERIFY(QFile::resize(file(QStringLiteral("46_Tiny_20240305100040.rf")), 4096));
}

void tst_RepairRecFile::init()
{
    tstrepairrecfile::dropDayTables();
}

void tst_RepairRecFile::startupRepairWritesTheFilesTimes()
{
    using namespace tstrepairrecfile;
    // An older day's unfinished row stays as it is: only the newest day is
    // scanned at start-up.
    const qint64 older = insertRow(kOlderTable, file(QStringLiteral("42_Gate_20240305100000.rf")));
    const qint64 gate = insertRow(kNewestTable, file(QStringLiteral("42_Gate_20240305100000.rf")));
    const qint64 junk = insertRow(kNewestTable, file(QStringLiteral("44_Hall_20240305100020.rf")));
    const qint64 yard = insertRow(kNewestTable, file(QStringLiteral("43_Yard_20240305100010.rf")));
    const qint64 missing = insertRow(kNewestTable, file(QStringLiteral("47_Gone_20240305100050.rf")));
    const qint64 foreign = insertRow(kNewestTable, file(QStringLiteral("45_Dock_20240305100030_hik.rf")));
    const qint64 tiny = insertRow(kNewestTable, file(QStringLiteral("46_Tiny_20240305100040.rf")));
    const qint64 done = insertRow(kNewestTable, file(QStringLiteral("43_Yard_20240305100010.rf")),
                                  QStringLiteral("20240305 09:00:00"), QStringLiteral("20240305 09:30:00"));
    QVERIFY(older && gate && junk && yard && missing && foreign && tiny && done);

    repairRecFile repair;
    repair.setClock([] { return QDateTime(QDate(2024, 3, 6), QTime(8, 0, 0)); });
    std::unique_ptr<QStringList> seen(followSignals(&repair));
    repair.scanUnfinishedFiles();
    QTRY_VERIFY(seen->contains(QStringLiteral("finished")));
    // Three files qualify, the second cannot be read.
    QCOMPARE(*seen, QStringList({QStringLiteral("count 3"), QStringLiteral("repaired 1"),
                                 QStringLiteral("repaired 2"), QStringLiteral("finished")}));

    const QList<Row> stored = rows(kNewestTable);
    QCOMPARE(stored.size(), 7);
    auto rowOf = [&stored](qint64 id) {
        for (const Row &row : stored) {
            if (row.id == id)
                return row;
        }
        return Row();
    };
    QCOMPARE(rowOf(gate).start, QStringLiteral("20240305 10:00:00"));
    QCOMPARE(rowOf(gate).end, QStringLiteral("20240305 10:00:03"));
    QCOMPARE(rowOf(gate).save, QStringLiteral("20240306 08:00:00"));
    QCOMPARE(rowOf(yard).start, QStringLiteral("20240305 10:00:10"));
    QCOMPARE(rowOf(yard).end, QStringLiteral("20240305 10:00:13"));
    for (qint64 untouched : {junk, missing, foreign, tiny}) {
        QVERIFY2(rowOf(untouched).start.isEmpty() && rowOf(untouched).end.isEmpty()
                     && rowOf(untouched).save.isEmpty(),
                 qPrintable(rowOf(untouched).path));
    }
    QCOMPARE(rowOf(done).start, QStringLiteral("20240305 09:00:00"));
    QCOMPARE(rows(kOlderTable).at(0).start, QString());

    // The worker's thread runs only while a job is pending.
    auto *worker = repair.findChild<ktDiskWorkThreadWrap *>();
    QVERIFY(worker != nullptr);
    QVERIFY(!worker->isRunning());
}

void tst_RepairRecFile::emptyScanEndsAtOnce_data()
{
    QTest::addColumn<bool>("withTable");
    QTest::addColumn<bool>("withFinishedRow");

    QTest::newRow("no day table") << false << false;
    QTest::newRow("a day table without rows") << true << false;
    QTest::newRow("only finished rows") << true << true;
}

void tst_RepairRecFile::emptyScanEndsAtOnce()
{
    using namespace tstrepairrecfile;
    QFETCH(bool, withTable);
    QFETCH(bool, withFinishedRow);
    if (withTable)
        runLocal([](QSqlQuery &query) { query.exec(kCreate.arg(kNewestTable)); });
    if (withFinishedRow)
        QVERIFY(insertRow(kNewestTable, file(QStringLiteral("42_Gate_20240305100000.rf")),
                          QStringLiteral("20240305 10:00:00"), QStringLiteral("20240305 10:00:03")));

    repairRecFile repair;
    std::unique_ptr<QStringList> seen(followSignals(&repair));
    repair.scanUnfinishedFiles();
    QTRY_VERIFY(seen->contains(QStringLiteral("finished")));
    // Nothing counted, and no worker made.
    QCOMPARE(*seen, QStringList{QStringLiteral("finished")});
    QVERIFY(repair.findChild<ktDiskWorkThreadWrap *>() == nullptr);
}

void tst_RepairRecFile::rangeRepair_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QTime>("begin");     // of the range, on 2024-03-05
    QTest::addColumn<QTime>("end");
    QTest::addColumn<bool>("completed");  // afterwards
    QTest::addColumn<QString>("times");   // written into the record, "" for none

    const QString gate = QStringLiteral("42_Gate_20240305100000.rf");
    const QString times = QStringLiteral("10:00:00-10:00:03");
    QTest::newRow("inside the range") << gate << false << QTime(9, 0) << QTime(11, 0) << true << times;
    QTest::newRow("range edges equal the file's") << gate << false << QTime(10, 0) << QTime(10, 0, 3) << true << times;
    QTest::newRow("starts before the range: times kept, not complete")
        << gate << false << QTime(10, 0, 1) << QTime(11, 0) << false << times;
    QTest::newRow("ends after the range") << gate << false << QTime(9, 0) << QTime(10, 0, 2) << false << times;
    QTest::newRow("Hikvision file skipped") << QStringLiteral("45_Dock_20240305100030_hik.rf") << false
                                           << QTime(9, 0) << QTime(11, 0) << false << QString();
    QTest::newRow("missing file skipped") << QStringLiteral("47_Gone_20240305100050.rf") << false << QTime(9, 0)
                                          << QTime(11, 0) << false << QString();
    QTest::newRow("unreadable file stays open") << QStringLiteral("44_Hall_20240305100020.rf") << false
                                                << QTime(9, 0) << QTime(11, 0) << false << QString();
    QTest::newRow("complete record untouched") << gate << true << QTime(9, 0) << QTime(11, 0) << true << QString();
}

void tst_RepairRecFile::rangeRepair()
{
    QFETCH(QString, name);
    QFETCH(bool, complete);
    QFETCH(QTime, begin);
    QFETCH(QTime, end);
    QFETCH(bool, completed);
    QFETCH(QString, times);

    KTLocalRecordFileInfo record;
    record.filePath = file(name);
    record.complete = complete;
    QDateTime rangeBegin(QDate(2024, 3, 5), begin);
    QDateTime rangeEnd(QDate(2024, 3, 5), end);

    repairRecFile repair;
    std::unique_ptr<QStringList> seen(tstrepairrecfile::followSignals(&repair));
    // Twice: the second run restarts the worker the first one stopped.
    for (int run = 1; run <= 2; ++run) {
        repair.repairFilesInRange({&record}, &rangeBegin, &rangeEnd);
        QTRY_COMPARE(seen->size(), run);
    }
    // No progress signals for a range repair.
    QCOMPARE(*seen, QStringList({QStringLiteral("finished"), QStringLiteral("finished")}));
    QCOMPARE(record.complete, completed);
    const QString written = record.StartTime.isValid()
                                ? record.StartTime.toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('-')
                                      + record.EndTime.toString(QStringLiteral("hh:mm:ss"))
                                : QString();
    QCOMPARE(written, times);
    if (!times.isEmpty())
        QCOMPARE(record.StartTime.date(), QDate(2024, 3, 5));
}

void tst_RepairRecFile::rangeRepairKeepsTheTimesOfTheCall()
{
    KTLocalRecordFileInfo record;
    record.filePath = file(QStringLiteral("42_Gate_20240305100000.rf"));
    auto begin = std::make_unique<QDateTime>(QDate(2024, 3, 5), QTime(9, 0));
    auto end = std::make_unique<QDateTime>(QDate(2024, 3, 5), QTime(11, 0));

    repairRecFile repair;
    std::unique_ptr<QStringList> seen(tstrepairrecfile::followSignals(&repair));
    repair.repairFilesInRange({&record}, begin.get(), end.get());
    // The caller moves on at once: its times change and go.
    *begin = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
    *end = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    begin.reset();
    end.reset();
    QTRY_VERIFY(seen->contains(QStringLiteral("finished")));
    QVERIFY(record.complete);
}

void tst_RepairRecFile::closedDatabaseEndsAtOnce()
{
    using namespace tstrepairrecfile;
    insertRow(kNewestTable, file(QStringLiteral("42_Gate_20240305100000.rf")));
    QVERIFY(DataBaseWrap::closeDataBase(QStringLiteral("Local")));
    repairRecFile repair;
    std::unique_ptr<QStringList> seen(followSignals(&repair));
    repair.scanUnfinishedFiles();
    QCOMPARE(*seen, QStringList{QStringLiteral("finished")});
}

QTEST_GUILESS_MAIN(tst_RepairRecFile)
#include "tst_repairrecfile.moc"
