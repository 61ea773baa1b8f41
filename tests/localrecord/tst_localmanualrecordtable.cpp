// The manual recordings in progress and their rows in the "Local" database:
// a recording becomes a row only once both its times are known, whichever
// way they come, and every value reaches the row as it was given.
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "indexfixture.h"
#include "support/basequeries.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace tstlocalmanualrecord {

// One stored row as it was read back. The times stay text so that the tests also check the format
// they are written in, and factory starts at -1 to differ from the values stored.
struct Row
{
    qulonglong device = 0;
    qulonglong channel = 0;
    QString path;
    QString start;
    QString end;
    int factory = -1;
};

// Returns the rows in the order they were inserted. The lambda fills a local list by reference,
// which relies on sendSql having run it by the time it returns. A failed query gives an empty
// list, so tests compare the size before they look at a row.
QList<Row> rows()
{
    QList<Row> result;
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (!query.exec(QStringLiteral("SELECT GroupDevId, ChannelId, filePath, StartTime, EndTime, Factory "
                                       "FROM TLocalManualRecordFileInfo ORDER BY ID")))
            return;
        while (query.next()) {
            // The values follow the order of the members of Row and of the selected columns; a
            // change to one needs the same change in the others.
            result.append(Row{query.value(0).toULongLong(), query.value(1).toULongLong(),
                              query.value(2).toString(), query.value(3).toString(), query.value(4).toString(),
                              query.value(5).toInt()});
        }
    });
    return result;
}

// Leaves both times unset, which is how a recording looks before the device has reported any. The
// caller hands the new object on to beginRecord.
KTLocalRecordFileInfo *record(qulonglong channel, const QString &path)
{
    auto *info = new KTLocalRecordFileInfo;
    info->GroupDevId = 7;
    info->ChannelId = channel;
    info->filePath = path;
    info->Factory = 3;
    return info;
}

// The two times differ in minutes and seconds, so a swapped or cut-off time shows in the stored
// text.
const QDateTime t1(QDate(2024, 2, 13), QTime(8, 0, 0));
const QDateTime t2(QDate(2024, 2, 13), QTime(8, 5, 30));

} // namespace tstlocalmanualrecord

// Takes manual recordings through the table and checks the rows of TLocalManualRecordFileInfo.
// beginRecord opens an entry per channel; applyDeviceTime, endRecord or flushAll turn it into a
// row, and discardRecord drops it. Rows are read back through a separate query, except in the
// search test, which compares what searchDay and searchRange return. All tests share one database,
// which init empties, but each has its own table object.
class tst_LocalManualRecordTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void deviceTimesCompleteTheRow();
    void endRecordUsesTheGivenEnd();
    void valuesAreBound();
    void discardedAndReplacedEntriesLeaveNoRow();
    void flushStoresWhatIsOpen();
    void searches_data();
    void searches();

private:
    QTemporaryDir m_dir;
};

void tst_LocalManualRecordTable::initTestCase()
{
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
}

// Runs before every test and every data row, so that row counts start from zero.
void tst_LocalManualRecordTable::init()
{
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql(
        [](ktDataBase *db) { db->exec(QStringLiteral("DELETE FROM TLocalManualRecordFileInfo")); });
}

void tst_LocalManualRecordTable::deviceTimesCompleteTheRow()
{
    using namespace tstlocalmanualrecord;
    KTLocalManualRecordFileInfoTable table;
    table.beginRecord(record(42, QStringLiteral("/rec/a.rf")));
    QVERIFY(!table.applyDeviceTime(42, t1));
    QVERIFY(rows().isEmpty());
    // The start is held in the open entry only; nothing is written until the end is known.
    QCOMPARE(table.openRecord(42)->StartTime, t1);
    // No entry for another channel: nothing changes.
    QVERIFY(!table.applyDeviceTime(43, t2));

    QVERIFY(table.applyDeviceTime(42, t2));
    QCOMPARE(table.openRecordCount(), 0);
    const QList<Row> stored = rows();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.at(0).device, 7ULL);
    QCOMPARE(stored.at(0).channel, 42ULL);
    QCOMPARE(stored.at(0).path, QStringLiteral("/rec/a.rf"));
    QCOMPARE(stored.at(0).start, QStringLiteral("20240213 08:00:00"));
    QCOMPARE(stored.at(0).end, QStringLiteral("20240213 08:05:30"));
    QCOMPARE(stored.at(0).factory, 3);
    // The entry is gone once stored, so a repeated time can neither change the row nor add a
    // second one.
    QVERIFY(!table.applyDeviceTime(42, t2));
}

void tst_LocalManualRecordTable::endRecordUsesTheGivenEnd()
{
    using namespace tstlocalmanualrecord;
    KTLocalManualRecordFileInfoTable table;
    KTLocalRecordFileInfo *info = record(5, QStringLiteral("/rec/b.rf"));
    info->StartTime = t1;
    table.beginRecord(info);
    // The given end is stored as it is; the clock plays no part.
    table.endRecord(5, t2);
    QCOMPARE(rows().size(), 1);
    QCOMPARE(rows().at(0).end, QStringLiteral("20240213 08:05:30"));
    // Ending the same channel again finds no entry and adds no row.
    table.endRecord(5, t2);
    QCOMPARE(rows().size(), 1);
}

void tst_LocalManualRecordTable::valuesAreBound()
{
    using namespace tstlocalmanualrecord;
    KTLocalManualRecordFileInfoTable table;
    // The quotes and the statement inside the path have to come back as plain characters, with the
    // table still there to read them from.
    const QString hostile = QStringLiteral("/rec/it's \"x\"'); DROP TABLE TLocalManualRecordFileInfo; --.rf");
    // Near this value a double can only tell apart numbers 1024 from each other. Channel and
    // device differ by one, so a detour through floating point would make them equal.
    const qulonglong channel = 0x7000000000000001ULL;
    KTLocalRecordFileInfo *info = record(channel, hostile);
    info->GroupDevId = channel + 1;
    table.beginRecord(info);
    table.applyDeviceTime(channel, t1);
    QVERIFY(table.applyDeviceTime(channel, t2));
    const QList<Row> stored = rows();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.at(0).path, hostile);
    QCOMPARE(stored.at(0).channel, channel);
    QCOMPARE(stored.at(0).device, channel + 1);
}

void tst_LocalManualRecordTable::discardedAndReplacedEntriesLeaveNoRow()
{
    using namespace tstlocalmanualrecord;
    KTLocalManualRecordFileInfoTable table;
    table.beginRecord(record(9, QStringLiteral("/rec/gone.rf")));
    table.discardRecord(9);
    QCOMPARE(table.openRecordCount(), 0);
    // A time that arrives late, after the discard, must not bring the recording back.
    QVERIFY(!table.applyDeviceTime(9, t1));

    // A new recording of the channel replaces the one before it.
    KTLocalRecordFileInfo *first = record(9, QStringLiteral("/rec/first.rf"));
    table.beginRecord(first);
    table.beginRecord(record(9, QStringLiteral("/rec/second.rf")));
    // The table no longer refers to the replaced object, so it can be deleted before the times
    // arrive. They must go to the second recording alone.
    delete first;
    table.applyDeviceTime(9, t1);
    table.applyDeviceTime(9, t2);
    QCOMPARE(rows().size(), 1);
    QCOMPARE(rows().at(0).path, QStringLiteral("/rec/second.rf"));
}

void tst_LocalManualRecordTable::flushStoresWhatIsOpen()
{
    using namespace tstlocalmanualrecord;
    KTLocalManualRecordFileInfoTable table;
    KTLocalRecordFileInfo *open = record(1, QStringLiteral("/rec/open.rf"));
    open->StartTime = t1;
    table.beginRecord(open);
    // This one has no time at all, and the flush stores it all the same.
    table.beginRecord(record(2, QStringLiteral("/rec/other.rf")));
    // No fixed clock here, so the end is compared with the real one. Stored times have whole
    // seconds: a flush at 10:00:05.700 is read back as 10:00:05, earlier than the moment before
    // it. The second taken off covers that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    table.flushAll();
    QCOMPARE(table.openRecordCount(), 0);
    const QList<Row> stored = rows();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(0).channel, 1ULL);
    QCOMPARE(stored.at(1).channel, 2ULL);
    const QDateTime end = QDateTime::fromString(stored.at(0).end, QStringLiteral("yyyyMMdd hh:mm:ss"));
    QVERIFY(end >= before);
    // Nothing is open any more, so the rows must not be stored twice.
    table.flushAll();
    QCOMPARE(rows().size(), 2);
}

void tst_LocalManualRecordTable::searches_data()
{
    QTest::addColumn<qulonglong>("channel");
    QTest::addColumn<QDateTime>("begin");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QStringList>("found");
    const QDate day(2024, 2, 13);
    // Rows: channel 42 at 08:00 and 23:30 of the 13th and 00:30 of the 14th,
    // one of channel 42 whose begin never came, one of a channel above 2^63.
    QTest::newRow("whole day") << 42ULL << QDateTime(day, QTime(0, 0)) << QDateTime(day, QTime(23, 59, 59))
                               << QStringList{"/rec/a.rf", "/rec/b.rf"};
    // The begin is inclusive: the recording at exactly 08:00 is found, and the one at 23:30 is
    // not. Here the times do narrow the result within the day.
    QTest::newRow("part of the day") << 42ULL << QDateTime(day, QTime(8, 0)) << QDateTime(day, QTime(9, 0))
                                     << QStringList{"/rec/a.rf"};
    // Too large for a signed 64-bit integer: as qint64 it is -9223372036854775803. Storing and
    // searching have to turn the id into the same value, or the row is never found.
    QTest::newRow("high channel id") << 0x8000000000000005ULL << QDateTime(day, QTime(0, 0))
                                     << QDateTime(day, QTime(23, 59, 59)) << QStringList{"/rec/high.rf"};
    QTest::newRow("other channel") << 43ULL << QDateTime(day, QTime(0, 0)) << QDateTime(day, QTime(23, 59, 59))
                                   << QStringList{};
}

void tst_LocalManualRecordTable::searches()
{
    QFETCH(qulonglong, channel);
    QFETCH(QDateTime, begin);
    QFETCH(QDateTime, end);
    QFETCH(QStringList, found);
    using namespace tstlocalmanualrecord;
    KTLocalManualRecordFileInfoTable table;
    // Hides the Row of the namespace inside this function; rows() still returns the other one.
    struct Row
    {
        qulonglong channel;
        const char *path;
        QDateTime start;
    };
    // 15 * 3600 + 1800 seconds after 08:00 is 23:30 of the same day, and one hour more is 00:30 of
    // the next. The empty QDateTime stands for a begin that never came.
    for (const Row &row : {Row{42, "/rec/a.rf", t1}, Row{42, "/rec/b.rf", t1.addSecs(15 * 3600 + 1800)},
                           Row{42, "/rec/c.rf", t1.addSecs(16 * 3600 + 1800)}, Row{42, "/rec/never.rf", QDateTime()},
                           Row{0x8000000000000005ULL, "/rec/high.rf", t1}}) {
        KTLocalRecordFileInfo *info = record(row.channel, QLatin1String(row.path));
        info->StartTime = row.start;
        table.beginRecord(info);
        // Each recording is ended before the next one begins, since a second one of channel 42
        // would replace the open entry. All end on the 14th at 08:00, after every range searched,
        // so it is the start that decides what is found.
        table.endRecord(row.channel, t1.addDays(1));
    }
    // The recording without a begin is stored too; leaving it out is up to the searches.
    QCOMPARE(rows().size(), 5);

    indexfixture::EventSink sink;
    QList<KTLocalRecordFileInfo *> byDay;
    QVERIFY(table.searchDay(&byDay, channel, begin, end, &sink));
    QTRY_COMPARE(sink.events.size(), 1);
    QCOMPARE(sink.events.at(0).type, 1047);
    // The id travels as a signed number, so the high channel is compared in its negative form.
    QCOMPARE(sink.events.at(0).value1, qint64(channel));
    QList<KTLocalRecordFileInfo *> byRange;
    // Takes dates only, so the hours of begin and end are lost.
    table.searchRange(byRange, channel, begin.date(), end.date());
    QStringList dayPaths;
    for (const KTLocalRecordFileInfo *info : qAsConst(byDay)) {
        dayPaths.append(info->filePath);
        // searchDay marks its results with -2, while searchRange leaves -1.
        QCOMPARE(info->AlarmType, -2);
        QCOMPARE(info->ChannelId, channel);
        QVERIFY(info->complete);
    }
    dayPaths.sort();
    QCOMPARE(dayPaths, found);
    // The range search takes whole days and marks no row as manual.
    QStringList rangePaths;
    for (const KTLocalRecordFileInfo *info : qAsConst(byRange)) {
        rangePaths.append(info->filePath);
        QCOMPARE(info->AlarmType, -1);
    }
    rangePaths.sort();
    QVERIFY(!rangePaths.contains(QStringLiteral("/rec/never.rf")));
    QVERIFY(!rangePaths.contains(QStringLiteral("/rec/c.rf")));
    // Checks that the expected paths are included and not that the lists are equal: for "part of
    // the day" the range search also returns the recording at 23:30.
    for (const QString &path : found)
        QVERIFY(rangePaths.contains(path));
    // Both searches hand over new objects, which the caller has to delete.
    qDeleteAll(byDay);
    qDeleteAll(byRange);
}

QTEST_GUILESS_MAIN(tst_LocalManualRecordTable)
#include "tst_localmanualrecordtable.moc"
