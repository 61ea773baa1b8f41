// The alarm recordings in progress and their rows in per-day tables: each
// recording lands in the table of its own day folder, whichever separator
// its path uses, and the day search finds them by alarm type.
#include "localrecord/recording/ktlocalalarmrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "indexfixture.h"
#include "support/basequeries.h"

#include <QTemporaryDir>
#include <QtTest>

namespace tstalarmrecord {

// Fixed clock for the whole run. It lies after every recording day used below, so an end time
// filled in from the clock, 20240310 12:00:00, can't be mistaken for one a test has set.
const QDateTime now(QDate(2024, 3, 10), QTime(12, 0, 0));

// Every time is in March 2024 with zero seconds: at(2, 8, 1) reaches a row as "20240302 08:01:00".
QDateTime at(int day, int hour, int minute)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute));
}

// Start and end stay unset, so each test gives only the times its case needs. The object comes
// from new: after beginRecord the table holds the pointer, otherwise the caller has to delete it.
KTLocalRecordFileInfo *record(qulonglong channel, const QString &path, int alarmType = 2)
{
    auto *info = new KTLocalRecordFileInfo;
    info->GroupDevId = 4;
    info->ChannelId = channel;
    info->filePath = path;
    info->Factory = 1;
    info->AlarmType = alarmType;
    return info;
}

// "channel path start end type" of every row of a day table, in id order.
QStringList rows(const QString &table)
{
    QStringList result;
    // In SQLite, joining text with NULL gives NULL, so ifnull keeps a missing time from blanking
    // the whole line. The table name goes in as text because an identifier can't be bound as a
    // value.
    for (const QVariant &row : indexfixture::column(
             QStringLiteral("SELECT ChannelId || ' ' || filePath || ' ' || ifnull(StartTime, '-') || ' ' || "
                            "ifnull(EndTime, '-') || ' ' || AlarmType FROM %1 ORDER BY ID")
                 .arg(table)))
        result.append(row.toString());
    return result;
}

// Owns the objects a search hands out. QVERIFY and QCOMPARE return from the function when they
// fail, and the destructor frees the list on that path too. Don't copy it, as both copies would
// delete the same pointers.
struct Records
{
    QList<KTLocalRecordFileInfo *> list;
    ~Records() { qDeleteAll(list); }
};

} // namespace tstalarmrecord

// Runs the alarm recording table against one "Local" database in a temporary folder. Recordings
// enter through beginRecord and become rows through device times, endRecord or flushAll; the
// search test stores its rows directly with insertRecord. The tests read the day tables back with
// rows(). The database and the fixed clock are shared by the tests, while each test makes its own
// table object, so open recordings don't carry over.
class tst_LocalAlarmRecordTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void dayTableName_data();
    void dayTableName();
    void deviceTimesCompleteTheRow();
    void endRecordKeepsAnEndAlreadySet();
    void laterRecordingOfAChannelReplacesTheEarlier();
    void flushWritesEachIntoItsOwnDay();
    void searchDay_data();
    void searchDay();
    void searchOfADayWithoutTable();

private:
    // Only builds a path and creates nothing on disk. The folder just before the file name is what
    // selects the day table, as in "alarm/20240302/5_a.rf".
    QString file(const QString &relative) const { return m_dir.filePath(relative); }
    QTemporaryDir m_dir;
};

void tst_LocalAlarmRecordTable::initTestCase()
{
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    // Set on the class before any test runs, as endRecord and flushAll take a missing end time
    // from it.
    KTLocalRecordFileInfoTable::setClock([] { return tstalarmrecord::now; });
}

void tst_LocalAlarmRecordTable::cleanupTestCase()
{
    // The clock belongs to the class and not to a table object, so it outlasts the tests unless it
    // is taken out here.
    KTLocalRecordFileInfoTable::setClock(nullptr);
}

// QtTest calls this before each data row as well as each plain test. searchDay inserts the same
// four recordings for every one of its rows, so leftovers would show up as duplicates in the next
// search.
void tst_LocalAlarmRecordTable::init()
{
    // Rows go, tables stay: the table object remembers the last one it made.
    for (const QString &table : indexfixture::tablesLike(QStringLiteral("TLocalAlarmRecordFileInfo_")))
        QVERIFY(indexfixture::run(QStringLiteral("DELETE FROM %1").arg(table)));
}

void tst_LocalAlarmRecordTable::dayTableName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("table");
    QTest::newRow("slashes") << "/home/op/Zelvo Pro/Alarm Record/20240301/1_2_cam_20240301080000.rf"
                             << "TLocalAlarmRecordFileInfo_20240301";
    // The file name holds no date here, so 20240301 can only come from the folder, and the folder
    // has to be found behind backslashes on any platform.
    QTest::newRow("backslashes") << "D:\\Zelvo Pro\\Alarm Record\\20240301\\1_2_cam.rf"
                                 << "TLocalAlarmRecordFileInfo_20240301";
    // The last folder is not a day, so there is no table name. This matters because the name
    // becomes part of the statement text, where nothing is quoted or bound.
    QTest::newRow("statement as folder") << "/x/1'); DROP TABLE TLocalManualRecordFileInfo;--/a.rf" << "";
    QTest::newRow("no folder") << "a.rf" << "";
}

void tst_LocalAlarmRecordTable::dayTableName()
{
    QFETCH(QString, path);
    QFETCH(QString, table);
    // The name follows from the path alone; no recording has to be open.
    QCOMPARE(KTLocalAlarmRecordFileInfoTable().dayTableName(path), table);
}

void tst_LocalAlarmRecordTable::deviceTimesCompleteTheRow()
{
    using namespace tstalarmrecord;
    KTLocalAlarmRecordFileInfoTable table;
    const QString path = file(QStringLiteral("alarm/20240302/5_a.rf"));
    table.beginRecord(record(5, path));
    // The first time only fills the start, so the answer is false. True is kept for the call that
    // completes the recording and stores its row.
    QVERIFY(!table.applyDeviceTime(5, at(2, 8, 0)));
    // Channel 6 has no open recording; the time must not end up in the entry of channel 5.
    QVERIFY(!table.applyDeviceTime(6, at(2, 8, 0)));
    QVERIFY(table.applyDeviceTime(5, at(2, 8, 1)));
    QCOMPARE(table.openRecordCount(), 0);
    // The entry left the table together with its row, so a third time finds nothing to change and
    // the end stays 08:01.
    QVERIFY(!table.applyDeviceTime(5, at(2, 8, 2)));
    QCOMPARE(rows(QStringLiteral("TLocalAlarmRecordFileInfo_20240302")),
             QStringList(QStringLiteral("5 %1 20240302 08:00:00 20240302 08:01:00 2").arg(path)));
}

void tst_LocalAlarmRecordTable::endRecordKeepsAnEndAlreadySet()
{
    using namespace tstalarmrecord;
    KTLocalAlarmRecordFileInfoTable table;
    // Channel 1 has both times before it is ended. Its 08:05 has to survive, although the clock
    // would give 12:00 on the 10th.
    KTLocalRecordFileInfo *set = record(1, file(QStringLiteral("alarm/20240303/1.rf")));
    set->StartTime = at(3, 8, 0);
    set->EndTime = at(3, 8, 5);
    table.beginRecord(set);
    // Channel 2 has a start only, so endRecord takes its end from the clock.
    KTLocalRecordFileInfo *open = record(2, file(QStringLiteral("alarm/20240303/2.rf")));
    open->StartTime = at(3, 9, 0);
    table.beginRecord(open);
    table.endRecord(1);
    table.endRecord(2);
    // Nothing is open for channel 3. The call adds no row, which the count of two below confirms.
    table.endRecord(3);
    const QStringList stored = rows(QStringLiteral("TLocalAlarmRecordFileInfo_20240303"));
    QCOMPARE(stored.size(), 2);
    QVERIFY(stored.at(0).contains(QStringLiteral("20240303 08:00:00 20240303 08:05:00")));
    QVERIFY(stored.at(1).contains(QStringLiteral("20240303 09:00:00 20240310 12:00:00")));
}

void tst_LocalAlarmRecordTable::laterRecordingOfAChannelReplacesTheEarlier()
{
    using namespace tstalarmrecord;
    KTLocalAlarmRecordFileInfoTable table;
    KTLocalRecordFileInfo *first = record(5, file(QStringLiteral("alarm/20240304/first.rf")));
    KTLocalRecordFileInfo *second = record(5, file(QStringLiteral("alarm/20240304/second.rf")));
    table.beginRecord(first);
    table.beginRecord(second);
    QCOMPARE(table.openRecordCount(), 1);
    // Compares pointers: the table holds the very object it was given, not a copy.
    QCOMPARE(table.openRecord(5), second);
    // The table lets go of a replaced recording without deleting it, so that falls to the one who
    // made it. The second one is still held by the table and must not be deleted here.
    delete first;
}

void tst_LocalAlarmRecordTable::flushWritesEachIntoItsOwnDay()
{
    using namespace tstalarmrecord;
    KTLocalAlarmRecordFileInfoTable table;
    // One path in the other separator: both reach their own day.
    const QString early = file(QStringLiteral("alarm/20240305/1.rf"));
    QString late = file(QStringLiteral("alarm/20240306/9.rf"));
    // Turns every separator, including those of the temporary folder. No file is opened in this
    // test, so the path only has to work as text, and the row must keep it with its backslashes.
    late.replace(QLatin1Char('/'), QLatin1Char('\\'));
    KTLocalRecordFileInfo *one = record(1, early, 3);
    // Starts on the 5th and is ended by the clock on the 10th; the row still belongs to the 5th
    // because the path says so.
    one->StartTime = at(5, 23, 50);
    table.beginRecord(one);
    KTLocalRecordFileInfo *nine = record(9, late, 4);
    nine->StartTime = at(6, 0, 10);
    table.beginRecord(nine);
    // Without a day folder there is no table to write to. The entry must still leave the open
    // recordings, or the count after the flush would be 1.
    KTLocalRecordFileInfo *nowhere = record(7, QStringLiteral("no-folder.rf"));
    table.beginRecord(nowhere);
    table.flushAll();
    QCOMPARE(table.openRecordCount(), 0);
    QCOMPARE(rows(QStringLiteral("TLocalAlarmRecordFileInfo_20240305")),
             QStringList(QStringLiteral("1 %1 20240305 23:50:00 20240310 12:00:00 3").arg(early)));
    QCOMPARE(rows(QStringLiteral("TLocalAlarmRecordFileInfo_20240306")),
             QStringList(QStringLiteral("9 %1 20240306 00:10:00 20240310 12:00:00 4").arg(late)));
    // A second flush finds nothing open and must not store the first recording again.
    table.flushAll();
    QCOMPARE(rows(QStringLiteral("TLocalAlarmRecordFileInfo_20240305")).size(), 1);
}

void tst_LocalAlarmRecordTable::searchDay_data()
{
    QTest::addColumn<QList<qint64>>("types");
    // Values streamed into a row must have exactly the column's type, hence the ULL suffix on the
    // channels below.
    QTest::addColumn<qulonglong>("channel");
    QTest::addColumn<QStringList>("found");
    // Rows of 20240307: channel 5 types 2 and 3 (the type 3 one at 23:00,
    // after the search's end), channel 6 type 2, channel 5 type 2 whose file
    // is gone.
    QTest::newRow("one type") << QList<qint64>{2} << 5ULL << QStringList{"5_t2.rf"};
    // The search ends at 12:00, yet the 23:00 recording is found: the times choose the day table
    // and don't narrow the rows within it.
    QTest::newRow("two types, times outside the range too")
        << QList<qint64>{2, 3} << 5ULL << QStringList{"5_t2.rf", "5_t3.rf"};
    // An empty type list means no recordings, not recordings of every type.
    QTest::newRow("no type") << QList<qint64>{} << 5ULL << QStringList{};
    QTest::newRow("other channel") << QList<qint64>{2, 3} << 6ULL << QStringList{"6_t2.rf"};
    QTest::newRow("type without rows") << QList<qint64>{9} << 5ULL << QStringList{};
}

void tst_LocalAlarmRecordTable::searchDay()
{
    QFETCH(QList<qint64>, types);
    QFETCH(qulonglong, channel);
    QFETCH(QStringList, found);
    using namespace tstalarmrecord;
    KTLocalAlarmRecordFileInfoTable table;
    struct Row
    {
        qulonglong channel;
        const char *name;
        int type;
        int hour;
        // False leaves the file off the disk while its row is still stored.
        bool kept;
    };
    for (const Row &row : {Row{5, "5_t2.rf", 2, 8, true}, Row{5, "5_t3.rf", 3, 23, true}, Row{6, "6_t2.rf", 2, 9, true},
                           Row{5, "5_gone.rf", 2, 10, false}}) {
        const QString path = file(QStringLiteral("alarm/20240307/") + QLatin1String(row.name));
        // The search passes over rows whose file doesn't exist, so the files expected in the
        // result have to be written first.
        if (row.kept)
            QVERIFY(indexfixture::writeFile(path, 16));
        // insertRecord stores the row at once and leaves the object with the caller, unlike
        // beginRecord, so a smart pointer can own it.
        std::unique_ptr<KTLocalRecordFileInfo> info(record(row.channel, path, row.type));
        info->StartTime = at(7, row.hour, 0);
        info->EndTime = at(7, row.hour, 30);
        QVERIFY(table.insertRecord(info.get()));
    }

    indexfixture::EventSink sink;
    Records records;
    // True means the day could be searched, even when nothing matches, as in the rows that expect
    // an empty list.
    QVERIFY(table.searchDay(types, channel, at(7, 0, 0), at(7, 12, 0), &sink, &records.list));
    // Keeps the event loop running until the event has arrived or the wait times out; the event
    // need not be there when searchDay returns.
    QTRY_COMPARE(sink.events.size(), 1);
    QCOMPARE(sink.events.at(0).type, 1047);
    QCOMPARE(sink.events.at(0).value1, qint64(channel));
    QStringList names;
    for (const KTLocalRecordFileInfo *info : qAsConst(records.list)) {
        names.append(QFileInfo(info->filePath).fileName());
        QVERIFY(info->complete);
        QCOMPARE(info->ChannelId, channel);
        QVERIFY(types.contains(info->AlarmType));
    }
    // Sorted so that the order of the results doesn't matter.
    names.sort();
    QCOMPARE(names, found);
}

void tst_LocalAlarmRecordTable::searchOfADayWithoutTable()
{
    indexfixture::EventSink sink;
    tstalarmrecord::Records records;
    // No test stores a recording for 1 March, so its table doesn't exist, and that gives false
    // rather than an empty result. dayTableName only formed the name.
    QVERIFY(!KTLocalAlarmRecordFileInfoTable().searchDay({2}, 5, tstalarmrecord::at(1, 0, 0),
                                                        tstalarmrecord::at(1, 23, 59), &sink, &records.list));
    // Asked after the search, which must not have created the missing table.
    QVERIFY(!KTLocalAlarmRecordFileInfoTable().tableExists(QStringLiteral("TLocalAlarmRecordFileInfo_20240301")));
    // A "Local" database started from the template does have this table, but tableExists answers
    // only for the day tables of alarm recordings.
    QVERIFY(!KTLocalAlarmRecordFileInfoTable().tableExists(QStringLiteral("TLocalManualRecordFileInfo")));
}

// Runs without a GUI but with an application object, whose event loop QTRY_COMPARE needs.
QTEST_GUILESS_MAIN(tst_LocalAlarmRecordTable)
#include "tst_localalarmrecordtable.moc"
