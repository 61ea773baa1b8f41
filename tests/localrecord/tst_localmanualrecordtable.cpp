// The manual recordings in progress and their rows in the "Local" database:
// a recording becomes a row only once both its times are known, whichever
// way they come, and every value reaches the row as it was given.
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "support/basequeries.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace tstlocalmanualrecord {

struct Row
{
    qulonglong device = 0;
    qulonglong channel = 0;
    QString path;
    QString start;
    QString end;
    int factory = -1;
};

QList<Row> rows()
{
    QList<Row> result;
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (!query.exec(QStringLiteral("SELECT GroupDevId, ChannelId, filePath, StartTime, EndTime, Factory "
                                       "FROM TLocalManualRecordFileInfo ORDER BY ID")))
            return;
        while (query.next()) {
            result.append(Row{query.value(0).toULongLong(), query.value(1).toULongLong(),
                              query.value(2).toString(), query.value(3).toString(), query.value(4).toString(),
                              query.value(5).toInt()});
        }
    });
    return result;
}

KTLocalRecordFileInfo *record(qulonglong channel, const QString &path)
{
    auto *info = new KTLocalRecordFileInfo;
    info->GroupDevId = 7;
    info->ChannelId = channel;
    info->filePath = path;
    info->Factory = 3;
    return info;
}

const QDateTime t1(QDate(2024, 2, 13), QTime(8, 0, 0));
const QDateTime t2(QDate(2024, 2, 13), QTime(8, 5, 30));

} // namespace tstlocalmanualrecord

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

private:
    QTemporaryDir m_dir;
};

void tst_LocalManualRecordTable::initTestCase()
{
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
}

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
    QVERIFY(!table.applyDeviceTime(42, t2));
}

void tst_LocalManualRecordTable::endRecordUsesTheGivenEnd()
{
    using namespace tstlocalmanualrecord;
    KTLocalManualRecordFileInfoTable table;
    KTLocalRecordFileInfo *info = record(5, QStringLiteral("/rec/b.rf"));
    info->StartTime = t1;
    table.beginRecord(info);
    table.endRecord(5, t2);
    QCOMPARE(rows().size(), 1);
    QCOMPARE(rows().at(0).end, QStringLiteral("20240213 08:05:30"));
    table.endRecord(5, t2);
    QCOMPARE(rows().size(), 1);
}

void tst_LocalManualRecordTable::valuesAreBound()
{
    using namespace tstlocalmanualrecord;
    KTLocalManualRecordFileInfoTable table;
    const QString hostile = QStringLiteral("/rec/it's \"x\"'); DROP TABLE TLocalManualRecordFileInfo; --.rf");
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
    QVERIFY(!table.applyDeviceTime(9, t1));

    // A new recording of the channel replaces the one before it.
    KTLocalRecordFileInfo *first = record(9, QStringLiteral("/rec/first.rf"));
    table.beginRecord(first);
    table.beginRecord(record(9, QStringLiteral("/rec/second.rf")));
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
    table.beginRecord(record(2, QStringLiteral("/rec/other.rf")));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    table.flushAll();
    QCOMPARE(table.openRecordCount(), 0);
    const QList<Row> stored = rows();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(0).channel, 1ULL);
    QCOMPARE(stored.at(1).channel, 2ULL);
    const QDateTime end = QDateTime::fromString(stored.at(0).end, QStringLiteral("yyyyMMdd hh:mm:ss"));
    QVERIFY(end >= before);
    table.flushAll();
    QCOMPARE(rows().size(), 2);
}

QTEST_GUILESS_MAIN(tst_LocalManualRecordTable)
#include "tst_localmanualrecordtable.moc"
