// The recorder's entry to the index: the row of the file each channel is
// writing gets its times when the file ends, at once or gathered into one
// write, also while the recorder's worker and the GUI thread use it at once.
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/ktlocalrecordfileinfosmng.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "comm/deviceiteminfo.h"
#include "model/ktchanneldata.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "indexfixture.h"
#include "support/basequeries.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace tstindexmanager {

// The clock that initTestCase hands to the index. Since it stands still, SaveStartTime and
// SaveTime can be compared exactly: a row finished in any test here is saved at "20240309
// 10:00:00".
const QDateTime now(QDate(2024, 3, 9), QTime(10, 0, 0));
const qulonglong kDevice = 21;

// The device lookup given to ktChannelData. It knows device 21 alone and answers null for any
// other id, which is how the "device gone" case with id 99 comes about.
DeviceIteminfo *sessionOf(qulonglong deviceId)
{
    // The static pointer keeps ownership, so callers borrow one object that lives until the
    // process ends.
    static std::unique_ptr<DeviceIteminfo> device;
    if (deviceId != kDevice)
        return nullptr;
    if (!device) {
        device = std::make_unique<DeviceIteminfo>(false);
        device->ID = kDevice;
        // addRecordFile expects this 3 back as the record's Factory, so both have to change
        // together.
        device->FactoryType = 3;
    }
    return device.get();
}

struct Row
{
    QString start;
    QString end;
    QString saved;
};

// The times of a row of the day 20240309, "-" for a null value.
Row rowOf(qint64 id)
{
    Row row;
    // The lambda fills row by reference and row is returned right after, so the helper counts on
    // sendSql having run the lambda by the time it returns.
    indexfixture::local()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("SELECT ifnull(StartTime, '-'), ifnull(EndTime, '-'), ifnull(SaveTime, '-') "
                                     "FROM TLocalRecordFileInfo_20240309 WHERE ID = ?"));
        query.addBindValue(id);
        // A missing row or a failed query leaves three empty strings, which differ from the "-" of
        // a row that exists but has no times.
        if (query.exec() && query.next())
            row = Row{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
    });
    return row;
}

} // namespace tstindexmanager

class tst_LocalRecordFileInfosMng : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs this before each test function and again before each of its data rows, so no
    // case sees the tables of the one before.
    void init();
    void addRecordFile_data();
    void addRecordFile();
    void finishWritesTheOpenFileOnce_data();
    void finishWritesTheOpenFileOnce();
    void queuedTimesWaitForTheFlush();
    void secondFileOfAChannelReplacesTheFirst();
    void microsecondsCarryTheFields();
    void twoThreadsStartAndFinishFiles();

private:
    std::unique_ptr<ktChannelData> channel(qulonglong id, qulonglong device = tstindexmanager::kDevice) const;
    QString file(const QString &name) const { return m_dir.filePath(QStringLiteral("rec/20240309/") + name); }

    // The directory holds both the database and the paths of the recorded files, and is removed
    // with the test object.
    QTemporaryDir m_dir;
};

void tst_LocalRecordFileInfosMng::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The driver has to be registered before startFromTemplate opens the database with it.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    ktChannelData::setDeviceLookup(&tstindexmanager::sessionOf);
    KTLocalRecordFileInfoTable::setClock([] { return tstindexmanager::now; });
}

void tst_LocalRecordFileInfosMng::cleanupTestCase()
{
    // Both hooks are static, so they would outlast this object if they were not taken back here.
    KTLocalRecordFileInfoTable::setClock(nullptr);
    ktChannelData::setDeviceLookup(nullptr);
}

void tst_LocalRecordFileInfosMng::init()
{
    KTLocalRecordFileInfoTable table;
    // With no day table left over, addRecordFile can expect exactly one table after a stored file
    // and none after a refused one.
    for (const QString &name : indexfixture::tablesLike(QStringLiteral("TLocalRecordFileInfo_")))
        QVERIFY(table.dropTable(name));
}

// The caller owns the channel. A device id that sessionOf doesn't know is accepted as it is; it
// matters only when the device is looked up.
std::unique_ptr<ktChannelData> tst_LocalRecordFileInfosMng::channel(qulonglong id, qulonglong device) const
{
    auto result = std::make_unique<ktChannelData>();
    result->setId(id);
    result->m_deviceId = device;
    return result;
}

void tst_LocalRecordFileInfosMng::addRecordFile_data()
{
    QTest::addColumn<bool>("withChannel");
    QTest::addColumn<qulonglong>("device");
    QTest::addColumn<QString>("name");
    // The two expectations are separate because there are three outcomes: no record at all, a
    // record without a row, and a record with its row.
    QTest::addColumn<bool>("record");
    QTest::addColumn<bool>("stored");
    QTest::newRow("file of a day") << true << tstindexmanager::kDevice << "rec/20240309/7_cam.rf" << true << true;
    QTest::newRow("no channel") << false << tstindexmanager::kDevice << "rec/20240309/7_cam.rf" << false << false;
    QTest::newRow("device gone") << true << qulonglong(99) << "rec/20240309/7_cam.rf" << false << false;
    // "today" is no date, so no day table can be named. The caller still gets a filled record, but
    // its ID stays 0 and the channel has no open file.
    QTest::newRow("not in a day folder") << true << tstindexmanager::kDevice << "rec/today/7_cam.rf" << true << false;
}

void tst_LocalRecordFileInfosMng::addRecordFile()
{
    QFETCH(bool, withChannel);
    QFETCH(qulonglong, device);
    QFETCH(QString, name);
    QFETCH(bool, record);
    QFETCH(bool, stored);
    KTLocalRecordFileInfosMng manager;
    std::unique_ptr<ktChannelData> seven = channel(7, device);
    // addRecordFile hands over a raw pointer that belongs to the caller, hence the unique_ptr
    // around it.
    std::unique_ptr<KTLocalRecordFileInfo> added(
        manager.addRecordFile(withChannel ? seven.get() : nullptr, m_dir.filePath(name)));
    QCOMPARE(added != nullptr, record);
    QCOMPARE(manager.hasOpenFile(7), stored);
    // A refused file must not leave an empty day table behind either.
    QCOMPARE(indexfixture::tablesLike(QStringLiteral("TLocalRecordFileInfo_")).size(), stored ? 1 : 0);
    if (!added)
        return;
    QCOMPARE(added->ID != 0, stored);
    QCOMPARE(added->ChannelId, 7ULL);
    QCOMPARE(added->GroupDevId, tstindexmanager::kDevice);
    QCOMPARE(added->Factory, 3);
    QCOMPARE(added->SaveStartTime, tstindexmanager::now);
    QVERIFY(!added->complete);
    if (stored) {
        // The manager keeps the table and the row id per channel; these two are what a later
        // finish needs to find the row again.
        QCOMPARE(manager.openFile(7).table, QStringLiteral("TLocalRecordFileInfo_20240309"));
        QCOMPARE(manager.openFile(7).id, added->ID);
    }
}

void tst_LocalRecordFileInfosMng::finishWritesTheOpenFileOnce_data()
{
    QTest::addColumn<bool>("opened");
    QTest::newRow("open file") << true;
    QTest::newRow("channel that never had a file") << false;
}

void tst_LocalRecordFileInfosMng::finishWritesTheOpenFileOnce()
{
    QFETCH(bool, opened);
    KTLocalRecordFileInfosMng manager;
    std::unique_ptr<ktChannelData> seven = channel(7);
    std::unique_ptr<ktChannelData> eight = channel(8);
    // Channel 8 is a bystander with an open file, there to show that finishing channel 7 touches
    // neither its entry nor its row.
    std::unique_ptr<KTLocalRecordFileInfo> other(manager.addRecordFile(eight.get(), file(QStringLiteral("8.rf"))));
    std::unique_ptr<KTLocalRecordFileInfo> added;
    if (opened)
        added.reset(manager.addRecordFile(seven.get(), file(QStringLiteral("7.rf"))));
    // The end, 09:30, differs from the clock's 10:00, so a mix-up of EndTime and SaveTime would
    // show.
    const QDateTime start(QDate(2024, 3, 9), QTime(9, 0, 0)), end(QDate(2024, 3, 9), QTime(9, 30, 0));
    manager.finishRecordFile(seven.get(), start, end);
    QVERIFY(!manager.hasOpenFile(7));
    QVERIFY(manager.hasOpenFile(8));
    // finishRecordFile writes at once and leaves nothing in the queue, unlike
    // queueFinishRecordFile.
    QCOMPARE(manager.pendingUpdateCount(), 0);
    // The other channel's row is untouched either way.
    QCOMPARE(tstindexmanager::rowOf(other->ID).end, QStringLiteral("-"));
    if (!opened)
        return;
    const tstindexmanager::Row row = tstindexmanager::rowOf(added->ID);
    QCOMPARE(row.start, QStringLiteral("20240309 09:00:00"));
    QCOMPARE(row.end, QStringLiteral("20240309 09:30:00"));
    QCOMPARE(row.saved, QStringLiteral("20240309 10:00:00"));
    // A second finish has no file left to write.
    manager.finishRecordFile(seven.get(), start, end.addSecs(60));
    // The second call asked for 09:31:00. The row still says 09:30:00 because the first finish had
    // already taken the channel's open file away.
    QCOMPARE(tstindexmanager::rowOf(added->ID).end, QStringLiteral("20240309 09:30:00"));
}

void tst_LocalRecordFileInfosMng::queuedTimesWaitForTheFlush()
{
    KTLocalRecordFileInfosMng manager;
    std::unique_ptr<ktChannelData> seven = channel(7);
    std::unique_ptr<KTLocalRecordFileInfo> added(manager.addRecordFile(seven.get(), file(QStringLiteral("7.rf"))));
    manager.queueFinishRecordFile(seven.get(), QDateTime(QDate(2024, 3, 9), QTime(9, 0, 0)),
                                  QDateTime(QDate(2024, 3, 9), QTime(9, 5, 0)));
    // Queueing already closes the file for the channel; only the write to the row is put off.
    QVERIFY(!manager.hasOpenFile(7));
    QCOMPARE(manager.pendingUpdateCount(), 1);
    QCOMPARE(tstindexmanager::rowOf(added->ID).end, QStringLiteral("-"));
    manager.flushFinishedRecords();
    QCOMPARE(manager.pendingUpdateCount(), 0);
    QCOMPARE(tstindexmanager::rowOf(added->ID).end, QStringLiteral("20240309 09:05:00"));
    // The queue is empty now, so this flush must leave the row as the first one wrote it.
    manager.flushFinishedRecords();
    QCOMPARE(tstindexmanager::rowOf(added->ID).end, QStringLiteral("20240309 09:05:00"));
}

void tst_LocalRecordFileInfosMng::secondFileOfAChannelReplacesTheFirst()
{
    KTLocalRecordFileInfosMng manager;
    std::unique_ptr<ktChannelData> seven = channel(7);
    std::unique_ptr<KTLocalRecordFileInfo> first(manager.addRecordFile(seven.get(), file(QStringLiteral("a.rf"))));
    std::unique_ptr<KTLocalRecordFileInfo> second(manager.addRecordFile(seven.get(), file(QStringLiteral("b.rf"))));
    QCOMPARE(manager.openFileCount(), 1);
    // One entry is kept per channel, so the newer file's id has taken the place of the first
    // one's.
    QCOMPARE(manager.openFile(7).id, second->ID);
    manager.finishRecordFile(seven.get(), tstindexmanager::now.addSecs(-60), tstindexmanager::now);
    // The first file's row stays unfinished: the repairer's to find.
    QCOMPARE(tstindexmanager::rowOf(first->ID).end, QStringLiteral("-"));
    QCOMPARE(tstindexmanager::rowOf(second->ID).end, QStringLiteral("20240309 10:00:00"));
}

void tst_LocalRecordFileInfosMng::microsecondsCarryTheFields()
{
    KTLocalRecordFileInfosMng manager;
    std::unique_ptr<ktChannelData> seven = channel(7);
    std::unique_ptr<ktChannelData> eight = channel(8);
    std::unique_ptr<KTLocalRecordFileInfo> a(manager.addRecordFile(seven.get(), file(QStringLiteral("7.rf"))));
    std::unique_ptr<KTLocalRecordFileInfo> b(manager.addRecordFile(eight.get(), file(QStringLiteral("8.rf"))));
    // 2024-03-09 08:00:00 in the fields of the device's clock.
    const quint64 start = quint64(QDateTime(QDate(2024, 3, 9), QTime(8, 0, 0), Qt::UTC).toMSecsSinceEpoch()) * 1000;
    // 60000000 microseconds are 60 seconds, so the end must read 08:01:00. Channel 7 takes the
    // immediate way and channel 8 the queued one, and both must convert alike.
    manager.finishRecordFileUs(seven.get(), start, start + 60000000ULL);
    manager.queueFinishRecordFileUs(eight.get(), start, start + 60000000ULL);
    // A null channel must be passed over without disturbing the other two rows.
    manager.finishRecordFileUs(nullptr, start, start);
    manager.flushFinishedRecords();
    for (qint64 id : {a->ID, b->ID}) {
        const tstindexmanager::Row row = tstindexmanager::rowOf(id);
        // The start was built as UTC, so the text must show 08:00:00 in whatever time zone the
        // test runs, with no shift to local time.
        QCOMPARE(row.start, QStringLiteral("20240309 08:00:00"));
        QCOMPARE(row.end, QStringLiteral("20240309 08:01:00"));
    }
}

void tst_LocalRecordFileInfosMng::twoThreadsStartAndFinishFiles()
{
    // The recorder's worker switches files while the GUI thread stops
    // channels; each side owns its channels, the manager is shared.
    KTLocalRecordFileInfosMng manager;
    const int perSide = 40;
    std::vector<std::unique_ptr<ktChannelData>> channels;
    // This makes 80 channels with the ids 100 to 179. Side 0 takes 100 to 139 and side 1 takes 140
    // to 179, so the threads never share a channel.
    for (int i = 0; i < 2 * perSide; ++i)
        channels.push_back(channel(100 + i));
    // Each side appends to its own list, so the lists need no lock. They are read only after the
    // worker has ended.
    QList<qint64> ids[2];
    auto side = [&](int which) {
        for (int i = 0; i < perSide; ++i) {
            ktChannelData *c = channels.at(size_t(which * perSide + i)).get();
            std::unique_ptr<KTLocalRecordFileInfo> added(
                manager.addRecordFile(c, file(QStringLiteral("%1.rf").arg(c->id()))));
            ids[which].append(added->ID);
            const QDateTime start(QDate(2024, 3, 9), QTime(9, 0, 0));
            if (which == 0) {
                manager.finishRecordFile(c, start, start.addSecs(i + 1));
            } else {
                manager.queueFinishRecordFile(c, start, start.addSecs(i + 1));
                // True for i = 4, 9 and so on up to 39, so side 1 flushes eight times in groups of
                // five while side 0 writes its rows one by one.
                if (i % 5 == 4)
                    manager.flushFinishedRecords();
            }
            // The count itself is not used; the call reads the shared state while the other thread
            // may be changing it.
            manager.openFileCount();
        }
    };
    std::unique_ptr<QThread> worker(QThread::create(side, 1));
    worker->start();
    side(0);
    // Waiting comes before the final flush and the checks, because the worker still uses the
    // manager, the channels and its list until then.
    QVERIFY(worker->wait(60000));
    manager.flushFinishedRecords();
    QCOMPARE(manager.openFileCount(), 0);
    QCOMPARE(manager.pendingUpdateCount(), 0);
    for (const QList<qint64> &list : ids) {
        QCOMPARE(list.size(), perSide);
        for (qint64 id : list) {
            QVERIFY(id != 0);
            QVERIFY2(tstindexmanager::rowOf(id).end != QStringLiteral("-"), qPrintable(QString::number(id)));
        }
    }
}

// The main function sets up a QCoreApplication without a GUI, so the test runs on machines with no
// display. The moc file is included below because the Q_OBJECT class is declared in this source
// file.
QTEST_GUILESS_MAIN(tst_LocalRecordFileInfosMng)
#include "tst_localrecordfileinfosmng.moc"
