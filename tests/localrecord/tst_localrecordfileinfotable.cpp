// The per-day index of the recorder's files: which table a file's row goes
// to, what the searches of local playback find, what the disk manager and
// the repairer are handed, and that neither a folder name nor a value from
// a path ever becomes part of a statement.
#include "localrecord/recording/ktlocalalarmrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "indexfixture.h"
#include "support/basequeries.h"
#include "support/logcapture.h"

#include <zelvoos/diskvolumes.h>

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace tstlocalrecordindex {


// The day from which the index counts the age of its tables: 20240308 is two days old, 20240301
// nine. Changing it shifts the expectations of all the age tests.
const QDateTime today(QDate(2024, 3, 10), QTime(12, 0, 0));

// Builds a time in March 2024, so at(9, 8, 0) is the 9th at 08:00:00.
QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second));
}

// Takes ownership of the records that a search appends to list and deletes them at the end of the
// test, also when a check returns early.
struct Records
{
    QList<KTLocalRecordFileInfo *> list;
    ~Records() { qDeleteAll(list); }
    QStringList paths() const
    {
        QStringList result;
        for (const KTLocalRecordFileInfo *record : list)
            result.append(record->filePath);
        return result;
    }
};

} // namespace tstlocalrecordindex

class tst_LocalRecordFileInfoTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this before every test function and every data row, so each case builds its
    // rows from nothing.
    void init();
    void cleanupTestCase();

    void dayTableName_data();
    void dayTableName();
    void firstFileOfADayCreatesItsTableOnce();
    void hostileNamesNeverReachAStatement();
    void timesRoundTrip();
    void searchDay_data();
    void searchDay();
    void searchOfADayWithoutTablePostsNothing();
    void unfinishedFilesOfTheNewestDay();
    void monthMaskCountsAlarmDays();
    void oldestDayTable_data();
    void oldestDayTable();
    void isDayTableOlderThan_data();
    void isDayTableOlderThan();
    void oldestDayTableOnDrives_data();
    void oldestDayTableOnDrives();
    void deleteRows_data();
    void deleteRows();
    void droppedDayTableIsMadeAgain();

private:
    // A row for a file of channel at path, finished with the times given
    // (none: still being written); the file itself is written with size bytes
    // when size >= 0.
    qint64 addRow(qulonglong channel, const QString &path, const QDateTime &start = QDateTime(),
                  const QDateTime &end = QDateTime(), const QDateTime &saved = QDateTime(), qint64 size = 16);
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    QTemporaryDir m_dir;
};

void tst_LocalRecordFileInfoTable::initTestCase()
{
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    // The clock is static and applies to all index objects, including the short-lived ones the
    // tests create in passing.
    KTLocalRecordFileInfoTable::setClock([] { return tstlocalrecordindex::today; });
}

void tst_LocalRecordFileInfoTable::cleanupTestCase()
{
    KTLocalRecordFileInfoTable::setClock(nullptr);
    // oldestDayTableOnDrives clears the override itself, but a failed check there returns before
    // it gets that far.
    zos::clearVolumeOverride();
}

void tst_LocalRecordFileInfoTable::init()
{
    // Through the index, so that it forgets the tables it made.
    KTLocalRecordFileInfoTable table;
    for (const QString &name : indexfixture::tablesLike(QStringLiteral("TLocalRecordFileInfo_")))
        QVERIFY(table.dropTable(name));
    // The files go as well as the tables, because the searches look at the disk: a file left from
    // an earlier case could turn up as present.
    QDir(path(QStringLiteral("rec"))).removeRecursively();
}

// Goes the way of the recorder: the file, then its row, then the times in a second step. Returns
// the new row's ID, or 0 when any of these steps fails, which is why callers wrap it in QVERIFY.
qint64 tst_LocalRecordFileInfoTable::addRow(qulonglong channel, const QString &file, const QDateTime &start,
                                            const QDateTime &end, const QDateTime &saved, qint64 size)
{
    // A negative size means a row without a file. Otherwise the file is there before its row is.
    if (size >= 0 && !indexfixture::writeFile(file, size))
        return 0;
    KTLocalRecordFileInfo record;
    record.GroupDevId = 3;
    record.ChannelId = channel;
    record.filePath = file;
    record.SaveStartTime = start.isValid() ? start : tstlocalrecordindex::today;
    KTLocalRecordFileInfoTable table;
    if (!table.insertRecordFile(&record))
        return 0;
    // With neither time valid the update is skipped and the row stays as it is while a file is
    // being written: StartTime, EndTime and SaveTime are null.
    if (start.isValid() || end.isValid()) {
        KTRecordTimeUpdate update;
        // The table name is worked out from the path again, since insertRecordFile only gives back
        // the ID.
        update.table = table.dayTableName(file);
        update.id = record.ID;
        update.StartTime = start;
        update.EndTime = end;
        // Without a save time of its own, a row counts as saved at its end.
        update.SaveTime = saved.isValid() ? saved : end;
        if (!table.updateRecordTime(update))
            return 0;
    }
    return record.ID;
}

// An empty table name is the answer for any path whose last folder is not a valid date of exactly
// eight digits.
void tst_LocalRecordFileInfoTable::dayTableName_data()
{
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QString>("table");
    QTest::newRow("day folder") << "/rec/20240131/1_cam_20240131120000.rf" << "TLocalRecordFileInfo_20240131";
    // Backslashes have to separate folders on every platform the test runs on, not only where they
    // are native.
    QTest::newRow("backslashes") << "D:\\rec\\20240131\\1_cam.rf" << "TLocalRecordFileInfo_20240131";
    QTest::newRow("statement in the folder") << "/x/2024'; DROP TABLE x;--/f.rf" << "";
    // 30 February has the right eight digits but is no date, so counting digits alone would not be
    // enough.
    QTest::newRow("no such date") << "/rec/20240230/f.rf" << "";
    // The name must not be cut to its first eight digits, which would give the valid day 20240131.
    QTest::newRow("nine digits") << "/rec/202401311/f.rf" << "";
    QTest::newRow("letter among digits") << "/rec/2024013a/f.rf" << "";
    // Only the folder counts. Here the date is the file's own name, with no folder before it.
    QTest::newRow("file name only") << "20240131" << "";
    QTest::newRow("empty folder name") << "/rec//f.rf" << "";
}

void tst_LocalRecordFileInfoTable::dayTableName()
{
    QFETCH(QString, filePath);
    QFETCH(QString, table);
    QCOMPARE(KTLocalRecordFileInfoTable().dayTableName(filePath), table);
}

void tst_LocalRecordFileInfoTable::firstFileOfADayCreatesItsTableOnce()
{
    // The creation message is a debug line, so its category has to be switched on before it can be
    // captured and counted.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.localrecord.index.debug=true"));
    QList<qint64> ids;
    {
        LogCapture log;
        // Three files of one day and two of the next: five inserts, but only two tables to create.
        // Each addRow uses a new table object, so the count must hold across objects.
        for (const QString &file : {QStringLiteral("rec/20240301/a.rf"), QStringLiteral("rec/20240301/b.rf"),
                                    QStringLiteral("rec/20240301/c.rf"), QStringLiteral("rec/20240302/d.rf"),
                                    QStringLiteral("rec/20240302/e.rf")})
            ids.append(addRow(1, path(file)));
        QCOMPARE(log.lines().filter(QStringLiteral("day table created")).size(), 2);
    }
    QLoggingCategory::setFilterRules(QString());
    // A 0 among the ids would mean that addRow failed for that file.
    QVERIFY(!ids.contains(0));
    QCOMPARE(indexfixture::column(QStringLiteral("SELECT count(*) FROM TLocalRecordFileInfo_20240301")),
             QVariantList({3}));
    QCOMPARE(indexfixture::column(QStringLiteral("SELECT count(*) FROM TLocalRecordFileInfo_20240302")),
             QVariantList({2}));
    QCOMPARE(indexfixture::tablesLike(QStringLiteral("TLocalRecordFileInfo_")),
             QStringList({QStringLiteral("TLocalRecordFileInfo_20240301"),
                          QStringLiteral("TLocalRecordFileInfo_20240302")}));
}

void tst_LocalRecordFileInfoTable::hostileNamesNeverReachAStatement()
{
    // Table x is the target that the hostile names try to drop. That it still exists at the end
    // shows that none of them was run as SQL.
    QVERIFY(indexfixture::run(QStringLiteral("CREATE TABLE IF NOT EXISTS x (a INTEGER)")));
    KTLocalRecordFileInfoTable table;

    KTLocalRecordFileInfo outside;
    outside.ChannelId = 1;
    outside.filePath = QStringLiteral("/x/2024'; DROP TABLE x;--/f.rf");
    QVERIFY(!table.insertRecordFile(&outside));
    // The ID stays 0 because no row was made.
    QCOMPARE(outside.ID, qint64(0));

    // It begins with a well-formed day table name, so a check that looks only at the start of the
    // string would let it through.
    const QString hostile = QStringLiteral("TLocalRecordFileInfo_20240301; DROP TABLE x");
    QVERIFY(!table.tableExists(hostile));
    QVERIFY(!table.deleteRows(hostile, {1}));
    QVERIFY(!table.dropTable(hostile));
    KTRecordTimeUpdate update;
    update.table = hostile;
    update.id = 1;
    QVERIFY(!table.updateRecordTime(update));
    // This call reports nothing that could be checked here. Its effect is judged by the table
    // lists at the end of the test.
    table.updateRecordTimes({update});

    // A value with quotes lands in its row as it is.
    const QString quoted = path(QStringLiteral("rec/20240301/it's \"q\"'); DROP TABLE x;--.rf"));
    // addRow also creates a file of this name on disk, then takes the path through both the insert
    // and the update of the times.
    QVERIFY(addRow(1, quoted, tstlocalrecordindex::at(1, 8, 0), tstlocalrecordindex::at(1, 9, 0)) != 0);
    QCOMPARE(indexfixture::column(QStringLiteral("SELECT filePath FROM TLocalRecordFileInfo_20240301")),
             QVariantList({quoted}));
    QCOMPARE(indexfixture::tablesLike(QStringLiteral("x")), QStringList(QStringLiteral("x")));
    // Only the table of the quoted path's day exists, so the refused names have not created one
    // either.
    QCOMPARE(indexfixture::tablesLike(QStringLiteral("TLocalRecordFileInfo_")),
             QStringList(QStringLiteral("TLocalRecordFileInfo_20240301")));
}

void tst_LocalRecordFileInfoTable::timesRoundTrip()
{
    using tstlocalrecordindex::at;
    KTLocalRecordFileInfoTable table;
    KTLocalRecordFileInfo written;
    // The top bit is set, so the value is beyond a signed 64-bit integer. SQLite stores integers
    // as signed, and the id has to come back unchanged all the same.
    written.GroupDevId = 0x8000000000000007ULL;
    written.ChannelId = 0x7000000000000001ULL;
    written.Factory = 3;
    written.filePath = path(QStringLiteral("rec/20240301/open.rf"));
    written.SaveStartTime = at(1, 7, 59, 58);
    QVERIFY(table.insertRecordFile(&written));
    KTLocalRecordFileInfo finished;
    finished.ChannelId = 2;
    finished.filePath = path(QStringLiteral("rec/20240301/done.rf"));
    QVERIFY(table.insertRecordFile(&finished));
    KTLocalRecordFileInfo other;
    other.ChannelId = 2;
    other.filePath = path(QStringLiteral("rec/20240302/done.rf"));
    QVERIFY(table.insertRecordFile(&other));

    KTRecordTimeUpdate first{table.dayTableName(finished.filePath), finished.ID, at(1, 8, 0, 1), at(1, 8, 30, 2),
                             at(1, 8, 30, 3)};
    // This recording starts on the 1st at 23:59:00 and ends on the 2nd. Its row lives in the table
    // of the 2nd because the folder decides that, not the times.
    KTRecordTimeUpdate second{table.dayTableName(other.filePath), other.ID, at(1, 23, 59, 0), at(2, 0, 0, 5),
                              at(2, 0, 0, 6)};
    // One call updates rows in two different day tables.
    table.updateRecordTimes({first, second});

    tstlocalrecordindex::Records oldest;
    // An age of 0 accepts a table of any age, so the rows of the oldest one are loaded. This is
    // the way the test reads the records back.
    QCOMPARE(table.oldestDayTable(oldest.list, 0), QStringLiteral("TLocalRecordFileInfo_20240301"));
    QCOMPARE(oldest.list.size(), 2);
    const KTLocalRecordFileInfo *open = oldest.list.at(0);  // being written first
    QCOMPARE(open->ID, written.ID);
    QCOMPARE(open->GroupDevId, written.GroupDevId);
    QCOMPARE(open->ChannelId, written.ChannelId);
    QCOMPARE(open->Factory, 3);
    QCOMPARE(open->SaveStartTime, written.SaveStartTime);
    // Null columns must come back as null times. A default date would make an open file look
    // finished.
    QVERIFY(open->SaveTime.isNull() && open->StartTime.isNull() && open->EndTime.isNull());
    QVERIFY(!open->complete);
    const KTLocalRecordFileInfo *done = oldest.list.at(1);
    QCOMPARE(done->StartTime, first.StartTime);
    QCOMPARE(done->EndTime, first.EndTime);
    QCOMPARE(done->SaveTime, first.SaveTime);
    QVERIFY(done->complete);
    // oldestDayTable only returns the rows of the 1st, so the update in the other table is read
    // directly.
    QCOMPARE(indexfixture::column(QStringLiteral("SELECT EndTime FROM TLocalRecordFileInfo_20240302")),
             QVariantList({QStringLiteral("20240302 00:00:05")}));
}

// A row is found when its channel matches, its file is on disk and its times overlap the range. A
// row without times counts as overlapping any part of its day.
void tst_LocalRecordFileInfoTable::searchDay_data()
{
    using tstlocalrecordindex::at;
    QTest::addColumn<qulonglong>("channel");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<bool>("fileKept");
    QTest::addColumn<QDateTime>("searchBegin");
    QTest::addColumn<QDateTime>("searchEnd");
    QTest::addColumn<bool>("found");
    const QDateTime dayBegin = at(9, 0, 0), dayEnd = at(9, 23, 59, 59);
    QTest::newRow("complete file of the day") << 5ULL << at(9, 8, 0) << at(9, 8, 30) << true << dayBegin << dayEnd << true;
    // Its row has no times yet: the pane's repair reads them from its frames.
    QTest::newRow("file being written") << 5ULL << QDateTime() << QDateTime() << true << dayBegin << dayEnd << true;
    QTest::newRow("file being written, part of the day")
        << 5ULL << QDateTime() << QDateTime() << true << at(9, 10, 0) << at(9, 11, 0) << true;
    // Having no times is not enough to be found: the file must still be on disk.
    QTest::newRow("unfinished file gone from disk")
        << 5ULL << QDateTime() << QDateTime() << false << dayBegin << dayEnd << false;
    // It ends six seconds after dayEnd. Overlap is enough, so a file that runs over midnight is
    // not lost to its day.
    QTest::newRow("closed just after midnight")
        << 5ULL << at(9, 23, 55) << at(10, 0, 0, 5) << true << dayBegin << dayEnd << true;
    QTest::newRow("file gone from disk") << 5ULL << at(9, 8, 0) << at(9, 8, 30) << false << dayBegin << dayEnd << false;
    QTest::newRow("other channel") << 6ULL << at(9, 8, 0) << at(9, 8, 30) << true << dayBegin << dayEnd << false;
    // The file ends at 08:30, well before the range begins at 10:00.
    QTest::newRow("before the range") << 5ULL << at(9, 8, 0) << at(9, 8, 30) << true << at(9, 10, 0) << at(9, 11, 0)
                                      << false;
    // It starts ten minutes before the range and reaches twenty minutes into it, so testing the
    // start time alone would miss it.
    QTest::newRow("running into the range")
        << 5ULL << at(9, 9, 50) << at(9, 10, 20) << true << at(9, 10, 0) << at(9, 11, 0) << true;
    QTest::newRow("after the range") << 5ULL << at(9, 11, 30) << at(9, 12, 0) << true << at(9, 10, 0) << at(9, 11, 0)
                                     << false;
}

void tst_LocalRecordFileInfoTable::searchDay()
{
    QFETCH(qulonglong, channel);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(bool, fileKept);
    QFETCH(QDateTime, searchBegin);
    QFETCH(QDateTime, searchEnd);
    QFETCH(bool, found);
    const QString file = path(QStringLiteral("rec/20240309/5_cam_20240309080000.rf"));
    // For a file still being written, end is invalid and so is end.addSecs(1). addRow then leaves
    // all three times null.
    QVERIFY(addRow(channel, file, start, end, end.addSecs(1)) != 0);
    if (!fileKept)
        QVERIFY(QFile::remove(file));

    indexfixture::EventSink sink;
    tstlocalrecordindex::Records records;
    QVERIFY(KTLocalRecordFileInfoTable().searchDay(5, searchBegin, searchEnd, &sink, &records.list));
    // The result is announced by an event. QTRY_COMPARE keeps the event loop running until it
    // arrives, and the records are read only after that.
    QTRY_COMPARE(sink.events.size(), 1);
    QCOMPARE(sink.events.at(0).type, 1047);
    // The first value carries the channel asked for. The search for unfinished files posts the
    // same event type with 0 here.
    QCOMPARE(sink.events.at(0).value1, qint64(5));
    QCOMPARE(sink.events.at(0).value2, qint64(0));
    QCOMPARE(records.paths(), found ? QStringList(file) : QStringList());
    if (found) {
        // For an unfinished file both sides are invalid times, which compare equal, so one check
        // serves all found cases.
        QCOMPARE(records.list.at(0)->StartTime, start);
        QCOMPARE(records.list.at(0)->EndTime, end);
        QCOMPARE(records.list.at(0)->complete, start.isValid());
    }
}

void tst_LocalRecordFileInfoTable::searchOfADayWithoutTablePostsNothing()
{
    indexfixture::EventSink sink;
    tstlocalrecordindex::Records records;
    // With no table for the 4th the call returns false at once. A caller must not wait for an
    // event in that case.
    QVERIFY(!KTLocalRecordFileInfoTable().searchDay(5, tstlocalrecordindex::at(4, 0, 0),
                                                   tstlocalrecordindex::at(4, 23, 59, 59), &sink, &records.list));
    // A search that was posted for another receiver ends after anything this
    // one could have been sent.
    indexfixture::EventSink later;
    KTLocalRecordFileInfoTable().searchMonth(5, QDate(2024, 3, 1), QDate(2024, 3, 31), &later);
    QTRY_COMPARE(later.events.size(), 1);
    // Delivers whatever is still queued for the first sink before it is checked to be empty.
    QCoreApplication::processEvents();
    QVERIFY(sink.events.isEmpty());
}

// Each file here fails just one condition, except the wanted one: its day is the newest, it has no
// times, it is larger than 102400 bytes, its name does not end in _hik and it is on disk.
void tst_LocalRecordFileInfoTable::unfinishedFilesOfTheNewestDay()
{
    using tstlocalrecordindex::at;
    // An older day's unfinished file is not looked at.
    QVERIFY(addRow(1, path(QStringLiteral("rec/20240308/1_old.rf")), QDateTime(), QDateTime(), QDateTime(), 200000));
    const QString wanted = path(QStringLiteral("rec/20240309/1_cam_20240309080000.rf"));
    // The limit itself is excluded: 102401 bytes is one more than the limit and is found, while
    // the next file has exactly 102400 and is not.
    QVERIFY(addRow(1, wanted, QDateTime(), QDateTime(), QDateTime(), 102401));
    QVERIFY(addRow(2, path(QStringLiteral("rec/20240309/2_small.rf")), QDateTime(), QDateTime(), QDateTime(), 102400));
    QVERIFY(addRow(3, path(QStringLiteral("rec/20240309/3_done.rf")), at(9, 8, 0), at(9, 9, 0), QDateTime(), 200000));
    // Large and unfinished like the wanted file, it is left out for the _hik at the end of its
    // name alone.
    QVERIFY(addRow(4, path(QStringLiteral("rec/20240309/4_cam_20240309080000_hik.rf")), QDateTime(), QDateTime(),
                   QDateTime(), 200000));
    const QString gone = path(QStringLiteral("rec/20240309/5_gone.rf"));
    QVERIFY(addRow(5, gone, QDateTime(), QDateTime(), QDateTime(), 200000));
    QVERIFY(QFile::remove(gone));

    indexfixture::EventSink sink;
    tstlocalrecordindex::Records records;
    QString table;
    // Both the list and the table name are filled through pointers, so they have to stay alive
    // until the event has come.
    KTLocalRecordFileInfoTable().findUnfinishedFiles(&sink, &records.list, &table);
    QTRY_COMPARE(sink.events.size(), 1);
    QCOMPARE(sink.events.at(0).type, 1047);
    // No single channel was asked for, so the first value is 0 instead of a channel id.
    QCOMPARE(sink.events.at(0).value1, qint64(0));
    QCOMPARE(table, QStringLiteral("TLocalRecordFileInfo_20240309"));
    QCOMPARE(records.paths(), QStringList(wanted));
    QCOMPARE(records.list.at(0)->ChannelId, 1ULL);
    // addRow gives 3 to every row. The record has to carry its device, channel and ID, not just
    // the path.
    QCOMPARE(records.list.at(0)->GroupDevId, 3ULL);
    QVERIFY(records.list.at(0)->ID != 0);
    QVERIFY(!records.list.at(0)->complete);
}

void tst_LocalRecordFileInfoTable::monthMaskCountsAlarmDays()
{
    using tstlocalrecordindex::at;
    QVERIFY(addRow(5, path(QStringLiteral("rec/20240303/a.rf")), at(3, 8, 0), at(3, 9, 0)));
    // The day lies in the month but belongs to channel 6, so its bit, 1 << 6, must stay clear.
    QVERIFY(addRow(6, path(QStringLiteral("rec/20240307/b.rf")), at(7, 8, 0), at(7, 9, 0)));
    QVERIFY(addRow(5, path(QStringLiteral("rec/20240403/c.rf")), QDateTime(), QDateTime()));
    KTLocalAlarmRecordFileInfoTable alarms;
    KTLocalRecordFileInfo alarm;
    // The 5th has no ordinary recording, only this alarm file, so its bit can come from nowhere
    // but the alarm table.
    alarm.ChannelId = 5;
    alarm.AlarmType = 2;
    alarm.filePath = path(QStringLiteral("alarm/20240305/5_alarm.rf"));
    alarm.StartTime = at(5, 1, 0);
    alarm.EndTime = at(5, 1, 1);
    QVERIFY(alarms.insertRecord(&alarm));

    indexfixture::EventSink sink;
    KTLocalRecordFileInfoTable().searchMonth(5, QDate(2024, 3, 1), QDate(2024, 3, 31), &sink);
    QTRY_COMPARE(sink.events.size(), 1);
    QCOMPARE(sink.events.at(0).type, 1048);
    QCOMPARE(sink.events.at(0).value1, qint64(5));
    // Day n is bit n - 1. The recording of the 3rd gives 1 << 2 = 4 and the alarm of the 5th gives
    // 1 << 4 = 16, so the mask is 20.
    QCOMPARE(sink.events.at(0).value2, qint64((1 << 2) | (1 << 4)));
}

void tst_LocalRecordFileInfoTable::oldestDayTable_data()
{
    QTest::addColumn<int>("minAgeDays");
    QTest::addColumn<int>("rows");
    // The oldest table is two days old ("today" is the 10th).
    QTest::newRow("younger than asked") << 3 << 0;
    QTest::newRow("any age") << 0 << 2;
    // The age is inclusive: a table of the 8th is two days old on the 10th and passes when two
    // days are asked for.
    QTest::newRow("just old enough") << 2 << 2;
    // A negative age matches nothing; it does not mean any age.
    QTest::newRow("negative age") << -1 << 0;
}

void tst_LocalRecordFileInfoTable::oldestDayTable()
{
    QFETCH(int, minAgeDays);
    QFETCH(int, rows);
    using tstlocalrecordindex::at;
    const QString done = path(QStringLiteral("rec/20240308/done.rf"));
    const QString open = path(QStringLiteral("rec/20240308/open.rf"));
    QVERIFY(addRow(1, done, at(8, 8, 0), at(8, 9, 0)));
    // Inserted after the finished file but expected before it, so the order of the result comes
    // from the missing times and not from the IDs.
    QVERIFY(addRow(1, open));
    QVERIFY(addRow(1, path(QStringLiteral("rec/20240309/newer.rf")), at(9, 8, 0), at(9, 9, 0)));
    tstlocalrecordindex::Records records;
    // The name comes back in every case, even when the table is too young. Only the list tells
    // whether its rows were handed out.
    QCOMPARE(KTLocalRecordFileInfoTable().oldestDayTable(records.list, minAgeDays),
             QStringLiteral("TLocalRecordFileInfo_20240308"));
    QCOMPARE(records.list.size(), rows);
    if (rows > 0)
        QCOMPARE(records.paths(), QStringList({open, done}));
}

void tst_LocalRecordFileInfoTable::isDayTableOlderThan_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("older");
    // The date is handed back apart from the answer, so it is checked for the refused cases too.
    QTest::addColumn<QDate>("date");
    QTest::newRow("empty name") << "" << 0 << false << QDate();
    QTest::newRow("age 0 always") << "TLocalRecordFileInfo_20240310" << 0 << true << QDate(2024, 3, 10);
    // From the 3rd to the 10th is exactly seven days, and that counts as older; the 4th, with six,
    // does not.
    QTest::newRow("exactly seven days") << "TLocalRecordFileInfo_20240303" << 7 << true << QDate(2024, 3, 3);
    QTest::newRow("six days") << "TLocalRecordFileInfo_20240304" << 7 << false << QDate(2024, 3, 4);
    // The table is years old, yet a negative limit gives false. The date is still read from the
    // name.
    QTest::newRow("negative days") << "TLocalRecordFileInfo_20200101" << -1 << false << QDate(2020, 1, 1);
    // The name may carry the alarm prefix as well, so both kinds of day table are aged by the same
    // rule.
    QTest::newRow("alarm table") << "TLocalAlarmRecordFileInfo_20240301" << 3 << true << QDate(2024, 3, 1);
    QTest::newRow("no date in the name") << "TLocalRecordFileInfo_x" << 3 << false << QDate();
}

void tst_LocalRecordFileInfoTable::isDayTableOlderThan()
{
    QFETCH(QString, table);
    QFETCH(int, days);
    QFETCH(bool, older);
    QFETCH(QDate, date);
    // It starts out invalid, which is also what the cases without a readable date expect to find
    // afterwards.
    QDate parsed;
    QCOMPARE(KTLocalRecordFileInfoTable::isDayTableOlderThan(parsed, table, days), older);
    QCOMPARE(parsed, date);
}

// Unlike oldestDayTable, this search gives an empty name when no table fits, whether by age or by
// volume.
void tst_LocalRecordFileInfoTable::oldestDayTableOnDrives_data()
{
    QTest::addColumn<QStringList>("drives");
    QTest::addColumn<int>("minAgeDays");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("files");
    // 20240301 holds files of volume b only, 20240302 of volume a.
    QTest::newRow("volume a") << QStringList{"vola"} << 0 << "TLocalRecordFileInfo_20240302"
                              << QStringList{"vola/rec/20240302/a.rf"};
    QTest::newRow("volume b") << QStringList{"volb"} << 0 << "TLocalRecordFileInfo_20240301"
                              << QStringList{"volb/rec/20240301/b1.rf", "volb/rec/20240301/b2.rf"};
    // A path inside a volume stands for the whole volume it lies on.
    QTest::newRow("a path on volume a") << QStringList{"vola/rec"} << 0 << "TLocalRecordFileInfo_20240302"
                                        << QStringList{"vola/rec/20240302/a.rf"};
    // With both volumes allowed, the older table wins, and only its files are returned.
    QTest::newRow("both, oldest first") << QStringList{"vola", "volb"} << 0 << "TLocalRecordFileInfo_20240301"
                                        << QStringList{"volb/rec/20240301/b1.rf", "volb/rec/20240301/b2.rf"};
    // "vol" is the beginning of both roots as text but is neither of them, so plain prefix
    // matching would wrongly find files.
    QTest::newRow("a name that only begins alike") << QStringList{"vol"} << 0 << "" << QStringList{};
    // The only table with files of volume a is from the 2nd, eight days before today, and nine are
    // asked for.
    QTest::newRow("too young") << QStringList{"vola"} << 9 << "" << QStringList{};
}

void tst_LocalRecordFileInfoTable::oldestDayTableOnDrives()
{
    QFETCH(QStringList, drives);
    QFETCH(int, minAgeDays);
    QFETCH(QString, table);
    QFETCH(QStringList, files);
    using tstlocalrecordindex::at;
    zos::DiskVolume a, b;
    a.root = path(QStringLiteral("rec/vola"));
    a.fsType = QStringLiteral("ext4");
    b.root = path(QStringLiteral("rec/volb"));
    b.fsType = QStringLiteral("ext4");
    // The override replaces the machine's real volumes, so two directories can play two disks. It
    // is global and must be cleared again.
    zos::setVolumeOverride({a, b});
    QVERIFY(addRow(1, path(QStringLiteral("rec/volb/rec/20240301/b1.rf")), at(1, 8, 0), at(1, 9, 0)));
    QVERIFY(addRow(1, path(QStringLiteral("rec/volb/rec/20240301/b2.rf"))));
    QVERIFY(addRow(1, path(QStringLiteral("rec/vola/rec/20240302/a.rf")), at(2, 8, 0), at(2, 9, 0)));
    // The table of the 2nd holds files of both volumes. A search for volume a must return that
    // table's a.rf without this one.
    QVERIFY(addRow(1, path(QStringLiteral("rec/volb/rec/20240302/b3.rf")), at(2, 8, 0), at(2, 9, 0)));

    QStringList given;
    for (const QString &drive : drives)
        given.append(path(QStringLiteral("rec/") + drive));
    tstlocalrecordindex::Records records;
    QCOMPARE(KTLocalRecordFileInfoTable().oldestDayTableOnDrives(records.list, minAgeDays, given), table);
    QStringList expected;
    for (const QString &file : files)
        expected.append(path(QStringLiteral("rec/") + file));
    QStringList found = records.paths();
    // The unfinished b2.rf would come before b1.rf in the result, so the paths are sorted to
    // compare the set and not the order.
    found.sort();
    QCOMPARE(found, expected);
    zos::clearVolumeOverride();
}

void tst_LocalRecordFileInfoTable::deleteRows_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("withIds");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<int>("rowsLeft");
    // Three rows are made and two of them are named for deletion, which leaves one.
    QTest::newRow("rows of the day") << "TLocalRecordFileInfo_20240301" << true << true << 1;
    QTest::newRow("no ids") << "TLocalRecordFileInfo_20240301" << false << false << 3;
    QTest::newRow("table gone") << "TLocalRecordFileInfo_20240305" << true << false << 3;
    // If this name were put into a statement, its condition would be true for every row and empty
    // the table. It must be refused with all three rows kept.
    QTest::newRow("not a day table") << "TLocalRecordFileInfo_20240301 OR 1=1" << true << false << 3;
}

void tst_LocalRecordFileInfoTable::deleteRows()
{
    QFETCH(QString, table);
    QFETCH(bool, withIds);
    QFETCH(bool, deleted);
    QFETCH(int, rowsLeft);
    const qint64 first = addRow(1, path(QStringLiteral("rec/20240301/a.rf")));
    const qint64 second = addRow(1, path(QStringLiteral("rec/20240301/b.rf")));
    QVERIFY(addRow(1, path(QStringLiteral("rec/20240301/c.rf"))));
    QList<qint64> ids;
    if (withIds) {
        // Far more ids than one statement may carry; most name no row.
        for (qint64 id = 1000; id < 2200; ++id)
            ids.append(id);
        // The two real ids come last, after 1200 that match nothing, so they are deleted only if
        // the final part of a split list is carried out too.
        ids << first << second;
    }
    // A list without ids gives false, the same answer as for a table that is missing or refused.
    QCOMPARE(KTLocalRecordFileInfoTable().deleteRows(table, ids), deleted);
    QCOMPARE(indexfixture::column(QStringLiteral("SELECT count(*) FROM TLocalRecordFileInfo_20240301")).value(0).toInt(),
             rowsLeft);
}

void tst_LocalRecordFileInfoTable::droppedDayTableIsMadeAgain()
{
    KTLocalRecordFileInfoTable table;
    QVERIFY(addRow(1, path(QStringLiteral("rec/20240301/a.rf"))));
    QVERIFY(table.dropTable(QStringLiteral("TLocalRecordFileInfo_20240301")));
    QVERIFY(!table.tableExists(QStringLiteral("TLocalRecordFileInfo_20240301")));
    // Dropping it a second time gives false, because there is no table left to drop.
    QVERIFY(!table.dropTable(QStringLiteral("TLocalRecordFileInfo_20240301")));
    // The day goes on recording after the disk manager dropped its table.
    QVERIFY(addRow(1, path(QStringLiteral("rec/20240301/b.rf"))));
    // If the index still remembered the table as made, it would skip creating it and the insert
    // for b.rf would have nowhere to go.
    QVERIFY(table.tableExists(QStringLiteral("TLocalRecordFileInfo_20240301")));
}

// A QCoreApplication is enough here: the searches need an event loop to deliver their events, but
// no display.
QTEST_GUILESS_MAIN(tst_LocalRecordFileInfoTable)
#include "tst_localrecordfileinfotable.moc"
