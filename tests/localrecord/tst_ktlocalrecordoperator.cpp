// The local recorder against scripted devices: which channels record, where
// their files go, when a file is switched and what reaches the record-file
// index, how failures show, and that the GUI thread never waits for a tick
// that is stuck in a device call.
#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/utcmicroseconds.h"
#include "localrecord/recording/ktlocaldiskmng.h"
#include "localrecord/recording/ktlocalrecdiskmodel.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordoperator.h"
#include "localrecord/recording/ktlocalrecordstrategy.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "localrecord/recording/localrecshowmodel.h"
#include "services/filenaming.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "services/ktdiskworkthreadwrap.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "support/basequeries.h"
#include "support/fakedevice.h"

#include <QJsonDocument>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <thread>
#include <memory>

namespace tstrecorder {

// The time that both the recorder and the record-file table read. The test thread sets it while
// the worker may be reading it, hence the atomic. It moves only through setNow, so file names and
// row times can be compared to the exact second.
std::atomic<qint64> clockMs{0};

// Builds a local time, as now() also returns. Plan cells, day folders and file names follow the
// wall clock, so the expected values hold in whatever zone the test runs.
QDateTime at(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

void setNow(const QDateTime &t)
{
    clockMs.store(t.toMSecsSinceEpoch());
}

QDateTime now()
{
    return QDateTime::fromMSecsSinceEpoch(clockMs.load());
}

// A device whose live streams and local records are scripted: every call is
// counted, a started record writes its file, a stop reports the file's start
// and the present as the device's wall-clock fields, and openPreview can be
// held until the test lets it go.
class RecordingDevice : public FakeDevice
{
public:
    // These switches are plain fields without a lock. The tests set them before they queue the
    // tick that will read them, and that order has to be kept.
    bool refuseStream = false;
    int startResult = 0;
    bool holdOpen = false;
    // A handshake between two threads: the device call raises entered once it is inside, and then
    // sleeps until the test raises release. One permit of release lets exactly one held call go
    // on.
    QSemaphore entered;
    QSemaphore release;

    // The hold comes before the mutex is taken. A call stuck here therefore doesn't block opens(),
    // closed() or the other counters, which the test reads meanwhile. A refused open is still
    // counted, but hands out nothing that would have to be closed.
    void *openPreview(StreamOpenRequest *request) override
    {
        if (holdOpen) {
            entered.release();
            release.acquire();
        }
        QMutexLocker lock(&m_mutex);
        ++m_opens;
        m_lastOpen = QByteArray(request->options);
        if (refuseStream)
            return nullptr;
        // The handle is only a number that differs for each open of this device: the first is
        // 0x5001, the second 0x5002. Nothing in this class dereferences it. Two devices may hand
        // out the same number, so handles are compared only within one device.
        m_handed.append(reinterpret_cast<void *>(quintptr(0x5000 + m_opens)));
        return m_handed.last();
    }
    void closePreview(void *preview) override
    {
        QMutexLocker lock(&m_mutex);
        m_closed.append(preview);
    }
    // The path is noted before the scripted result is looked at, so starts() lists attempts,
    // including those that fail. On success the start time is kept per session, for
    // stopLocalRecordEx to report later.
    int startLocalRecord(void *session, const char *json) override
    {
        const QString path =
            QJsonDocument::fromJson(QByteArray(json)).object().value(QStringLiteral("file name")).toString();
        QMutexLocker lock(&m_mutex);
        m_starts.append(path);
        if (startResult != 0)
            return startResult;
        // Writes a real file, because the tests check that it exists on disk after a start and
        // that a later file doesn't replace it.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("ALKTFile");
        m_fileStart.insert(session, now());
        return 0;
    }
    // take() forgets the start time, so a second stop without a start in between returns -1 and
    // leaves the output untouched. Such a stop is counted in stops() as well.
    int stopLocalRecordEx(void *session, RecordInfo *out) override
    {
        QMutexLocker lock(&m_mutex);
        ++m_stops;
        if (!m_fileStart.contains(session))
            return -1;
        out->value1 = qint64(dateTimeToUtcMicroseconds(m_fileStart.take(session)));
        out->value2 = qint64(dateTimeToUtcMicroseconds(now()));
        return 0;
    }

    int opens() const { QMutexLocker lock(&m_mutex); return m_opens; }
    // Every stream handed out was closed, and none twice.
    bool streamsClosedOnce() const
    {
        // Streams may close in another order than they opened, so sorted copies are compared. With
        // 0x5001 and 0x5002 handed out, closing 0x5001 twice gives two entries on each side but
        // still differs, and a stream left open makes the lists unequal in length.
        QMutexLocker lock(&m_mutex);
        QList<void *> closed = m_closed;
        std::sort(closed.begin(), closed.end());
        QList<void *> opened = m_handed;
        std::sort(opened.begin(), opened.end());
        return closed == opened;
    }
    int stops() const { QMutexLocker lock(&m_mutex); return m_stops; }
    int closed() const { QMutexLocker lock(&m_mutex); return m_closed.size(); }
    QStringList starts() const { QMutexLocker lock(&m_mutex); return m_starts; }
    QByteArray lastOpen() const { QMutexLocker lock(&m_mutex); return m_lastOpen; }

private:
    // Guards the counters and lists below, since the recorder's worker calls the device while the
    // test thread reads the results. It is mutable so that the const readers can lock it.
    mutable QMutex m_mutex;
    int m_opens = 0;
    int m_stops = 0;
    QList<void *> m_closed;
    QList<void *> m_handed;
    QStringList m_starts;
    QByteArray m_lastOpen;
    QMap<void *, QDateTime> m_fileStart;
};

// One line of the record-file index, with the times as the text the table holds. The row is there
// from the start of a file, and its times stay empty until that file is finished.
struct Row
{
    qulonglong channel = 0;
    QString path;
    QString start;
    QString end;
};

// Reads the table of one day, whose name ends in the day as yyyyMMdd. A day without a table makes
// the query fail and gives an empty list, the same as a day without files. Ordering by ID keeps
// the order of insertion, so a channel's later file follows its earlier one.
QList<Row> dayRows(const QString &day)
{
    QList<Row> result;
    // The lambda fills a local list through a reference, so this relies on sendSql having run it
    // by the time it returns.
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (!query.exec(QStringLiteral("SELECT ChannelId, filePath, StartTime, EndTime FROM TLocalRecordFileInfo_%1 "
                                       "ORDER BY ID").arg(day)))
            return;
        while (query.next())
            result.append(Row{query.value(0).toULongLong(), query.value(1).toString(), query.value(2).toString(),
                              query.value(3).toString()});
    });
    return result;
}

// Many tests write to the same day's table and its rows outlive each test. Filtering by the
// channel's ID, which no other channel in the run shares, keeps one test's rows apart from
// another's.
QList<Row> rowsOf(const QString &day, qulonglong channel)
{
    QList<Row> result;
    for (const Row &row : dayRows(day)) {
        if (row.channel == channel)
            result.append(row);
    }
    return result;
}

} // namespace tstrecorder

using tstrecorder::RecordingDevice;

// The test functions share one recorder, one worker thread and one pair of databases for the whole
// run. What a test changes in them must be undone in cleanup() or at the end of the test itself,
// or it reaches the tests after it.
class tst_KTLocalRecordOperator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void planCell_data();
    void planCell();
    void recordPath_data();
    void recordPath();
    void channelFileFollowsTheDevice_data();
    void channelFileFollowsTheDevice();
    void recordsAcrossMidnightAndStops();
    void switchAfterTheStrategysMinutes_data();
    void switchAfterTheStrategysMinutes();
    void failuresShowAsStatus_data();
    void failuresShowAsStatus();
    void logoutStopsWhatTheDeviceRecords_data();
    void logoutStopsWhatTheDeviceRecords();
    void deviceGoneAndBackWithinASecondKeepsBothFiles();
    void recordDiskChangeStopsRecording_data();
    void recordDiskChangeStopsRecording();
    void guiCallsReturnWhileATickWaitsOnADevice();
    void streamStatesReachTheStatus_data();
    void streamStatesReachTheStatus();
    void ticksStopAllAndLogoutsTogether();
    void accountWithoutRemoteRecordNeverRecords();

private:
    // Pointers to the parts of one scripted channel; it owns none of them. The order of the fields
    // matters, because ticksStopAllAndLogoutsTogether fills them by position.
    struct Setup
    {
        RecordingDevice *conn = nullptr;
        DeviceIteminfo *device = nullptr;
        ktChannelData *channel = nullptr;
    };
    DeviceIteminfo *addDevice(RecordingDevice **conn, bool list = true);
    ktChannelData *addChannel(DeviceIteminfo *device, const QString &name, qulonglong strategy);
    Setup setUpChannel(const QString &name, qulonglong strategy = 0);
    void tick();
    QList<int> statusesOf(ktChannelData *channel) const;
    QString day(const QDateTime &t) const { return t.toString(QStringLiteral("yyyyMMdd")); }

    QTemporaryDir m_dir;
    QString m_root;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    KTLocalRecordOperator *m_recorder = nullptr;
    // Collects the recorder's status reports: argument 0 is the channel, argument 1 the status
    // code. Tests clear it when they want to see only what one step reports.
    std::unique_ptr<QSignalSpy> m_statuses;
    // The IDs of three strategies made in initTestCase: the first allows recording at any time,
    // the second has an empty plan, and the third has a full plan but a record type other than
    // normal recording.
    qulonglong m_always = 0;
    qulonglong m_never = 0;
    qulonglong m_alarmOnly = 0;
    // Devices and channels draw their IDs from this one counter, beginning with 101, so no two of
    // them share a number.
    qulonglong m_nextId = 100;
    DeviceIteminfo *m_earlyDevice = nullptr;
    RecordingDevice *m_earlyConn = nullptr;
    QList<ktChannelData *> m_channels;
    // Channels the tests are done with: the recorder's worker may still hold
    // them until it has stopped.
    QList<ktChannelData *> m_removed;
    QList<DeviceIteminfo *> m_devices;
};

// Makes a device that is online and ready to record, with a scripted connection that the caller
// gets back through conn. Tests that need a fault change the device's fields afterwards.
DeviceIteminfo *tst_KTLocalRecordOperator::addDevice(RecordingDevice **conn, bool list)
{
    auto *device = new DeviceIteminfo(false);
    device->ID = ++m_nextId;
    device->Name = QStringLiteral("dev%1").arg(device->ID);
    device->FactoryType = 0;
    device->m_DevKind = 4;  // a camera: its one channel is online with the device
    device->m_bOnline = true;
    device->m_ConnState = 0;
    *conn = new RecordingDevice;
    device->m_conn = *conn;
    if (list)
        Model_ServiceLocator::getEquipmentModel()->addDevice(device, false);
    m_devices.append(device);
    return device;
}

// Adds a channel that is switched on and waiting, so the next tick tries to record it. A strategy
// of 0 stands for m_always, which works because initTestCase has checked that the real strategy
// IDs aren't 0.
ktChannelData *tst_KTLocalRecordOperator::addChannel(DeviceIteminfo *device, const QString &name, qulonglong strategy)
{
    auto *channel = new ktChannelData;
    channel->setId(++m_nextId);
    channel->setName(name);
    channel->m_deviceId = device->ID;
    channel->m_channelNo = 0;
    channel->m_recordStrategyId = int(strategy ? strategy : m_always);
    channel->m_localRecordState = 2;
    channel->m_localRecordFlag = true;
    m_recorder->addRecordChannel(channel, KTLocalRecordOperator::Waiting);
    // The channel may reach the model only after addRecordChannel has returned, so this waits for
    // it. The wait sits in a lambda because QTRY_VERIFY leaves its function with a bare return,
    // which a function returning a pointer can't have. A timeout marks the test as failed but
    // still returns the channel.
    [&] { QTRY_VERIFY(LocalRecOperatModel::instance()->hasChannel(channel)); }();
    m_channels.append(channel);
    return channel;
}

tst_KTLocalRecordOperator::Setup tst_KTLocalRecordOperator::setUpChannel(const QString &name, qulonglong strategy)
{
    Setup s;
    s.device = addDevice(&s.conn);
    s.channel = addChannel(s.device, name, strategy);
    return s;
}

// One tick on the worker, and every status it sent delivered.
void tst_KTLocalRecordOperator::tick()
{
    // runTickNow only queues the tick. The marker posted after it is run by the same worker in its
    // turn, so once done is set the tick is over. Device counters and index rows can then be read
    // without further waiting.
    m_recorder->runTickNow();
    std::atomic<bool> done{false};
    m_recorder->worker()->postWork([&done] { done.store(true); });
    QTRY_VERIFY(done.load());
    // Lets this thread's event loop deliver what the tick queued for objects here, such as the
    // status on its way to the model.
    QCoreApplication::processEvents();
}

// The codes come oldest first, so last() is the channel's present status. The list is empty if
// nothing was reported since the spy was last cleared, and last() may not be called then.
QList<int> tst_KTLocalRecordOperator::statusesOf(ktChannelData *channel) const
{
    QList<int> codes;
    for (const QList<QVariant> &report : *m_statuses) {
        if (report.at(0).value<ktChannelData *>() == channel)
            codes.append(report.at(1).toInt());
    }
    return codes;
}

void tst_KTLocalRecordOperator::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_root = m_dir.filePath(QStringLiteral("rec"));
    // Needed so that the channel pointer can travel through the queued status connection and be
    // read back from the spy's variants.
    qRegisterMetaType<ktChannelData *>("ktChannelData*");
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    deviceLoginMode = 0;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(Model_ServiceLocator::getLocalRecordFileInfosMng() != nullptr);

    localrecordscheduleModelMng *strategies = Model_ServiceLocator::getLocalRecordScheduleMng();
    // Makes a strategy with the same value in each plan cell. A value of 1 sets bit 0 only, and 3
    // sets bits 0 and 1. It returns 0 if the strategy can't be added, which the check after the
    // three calls catches.
    const auto addStrategy = [&](const QString &name, quint8 cells, int recordType) {
        KTLocalRecordStrategy *s = strategies->addStrategy(name);
        if (s == nullptr)
            return qulonglong(0);
        memset(s->plans, cells, KTLocalRecordStrategy::PlanSize);
        s->RecordType = recordType;
        // Minutes: a file begun at 10:00:05 is due to be switched at 10:30:05.
        s->switchFileTime = 30;
        s->LocalRecordStreamType = 0;
        strategies->updateStrategy(s);
        return s->ID;
    };
    m_always = addStrategy(QStringLiteral("Plan-1"), 1, 0);
    m_never = addStrategy(QStringLiteral("Plan-2"), 0, 0);
    m_alarmOnly = addStrategy(QStringLiteral("Plan-3"), 3, 1);
    QVERIFY(m_always && m_never && m_alarmOnly);

    // A device listed before the recorder exists.
    m_earlyDevice = addDevice(&m_earlyConn);
    // Created after the early device was listed, so the recorder has to pick that device up from
    // the existing list. Devices added from here on reach it while it is already running.
    m_recorder = KTLocalRecordOperator::instance();
    connect(m_recorder, &KTLocalRecordOperator::InsertChannelInfo, LocalRecShowModel::instance(),
            &LocalRecShowModel::InsertRecChnInfo);
    // Queued, because the status can be emitted on the worker thread while the model's slot has to
    // run in the thread the model lives in.
    connect(m_recorder, &KTLocalRecordOperator::localRecordStatusChanegeReq, LocalRecOperatModel::instance(),
            &LocalRecOperatModel::localRecordStatusChanegeRes, Qt::QueuedConnection);
    m_statuses = std::make_unique<QSignalSpy>(m_recorder, &KTLocalRecordOperator::localRecordStatusChanegeReq);
    // Both clocks are replaced before the worker starts, so no tick can see the real time. They
    // must be the same clock, or file names and table days would drift apart.
    m_recorder->setClock(&tstrecorder::now);
    KTLocalRecordFileInfoTable::setClock(&tstrecorder::now);
    tstrecorder::setNow(tstrecorder::at(2024, 1, 31, 12, 0, 0));
    // Ticks come only when a test asks.
    m_recorder->setTickInterval(24 * 3600 * 1000);
    m_recorder->startWorker(m_recorder);
    // The disk list sets the record root when it is made, as at start: made
    // first, so that the root given here is the one the recorder uses.
    ktLocalRecDiskModel::instance();
    LocalRecOperatModel::instance()->setRecordRoot(m_root);
}

// Runs after each data row, whether it passed or failed. It takes the channels from the recorder
// first and only then clears the statuses, so that reports caused by the removal don't reach the
// next test. The record root and the record type go back to their starting state.
void tst_KTLocalRecordOperator::cleanup()
{
    // Some tests have already removed their channels, so removeChannel has to accept a channel it
    // no longer knows.
    for (ktChannelData *channel : qAsConst(m_channels))
        m_recorder->removeChannel(channel);
    m_removed += m_channels;
    m_channels.clear();
    m_statuses->clear();
    LocalRecOperatModel::instance()->setRecordRoot(m_root);
    getUserSettings()->remove(QStringLiteral("file/RecordType"));
}

void tst_KTLocalRecordOperator::cleanupTestCase()
{
    // Unlike command 0, which stops the checked channels and leaves the worker running, command 1
    // also ends the worker.
    m_recorder->postRecordCommand(LocalRecOperatModel::instance(), 1);
    QTRY_VERIFY(!m_recorder->worker()->isRunning());
    // Queued reports still carry channel pointers, so they are delivered before the channels are
    // deleted.
    QCoreApplication::processEvents();
    qDeleteAll(m_removed);
    m_removed.clear();
}

// The plan has a row of 48 half-hour cells for each weekday, Sunday first: cell = row * 48 + hour
// * 2, plus 1 from minute 30 on. Sunday 23:45 gives 0 + 46 + 1 = 47, and Monday 00:10 gives 48. At
// 12:29:59 the cell is still 24, as seconds don't round up.
void tst_KTLocalRecordOperator::planCell_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("cell");
    QTest::newRow("Sunday 23:45: row 0, last cell") << tstrecorder::at(2024, 2, 4, 23, 45, 0) << 47;
    QTest::newRow("Monday 00:10: row 1, first cell") << tstrecorder::at(2024, 2, 5, 0, 10, 0) << 48;
    QTest::newRow("Sunday 12:29") << tstrecorder::at(2024, 2, 4, 12, 29, 59) << 24;
    QTest::newRow("Sunday 12:30") << tstrecorder::at(2024, 2, 4, 12, 30, 0) << 25;
    QTest::newRow("Saturday 00:00: row 6") << tstrecorder::at(2024, 2, 10, 0, 0, 0) << 6 * 48;
}

void tst_KTLocalRecordOperator::planCell()
{
    QFETCH(QDateTime, moment);
    QFETCH(int, cell);
    QCOMPARE(KTLocalRecordOperator::planCell(moment), cell);

    // Just the expected cell is set, so isInsidePlan fails if it looks at a neighbour.
    KTLocalRecordStrategy strategy;
    memset(strategy.plans, 0, KTLocalRecordStrategy::PlanSize);
    strategy.plans[cell] = 1;
    QVERIFY(KTLocalRecordOperator::isInsidePlan(&strategy, moment));
    // Only normal recording counts, and only bit 0.
    strategy.RecordType = 1;
    QVERIFY(!KTLocalRecordOperator::isInsidePlan(&strategy, moment));
    strategy.RecordType = 0;
    // 2 sets bit 1 and leaves bit 0 clear, which doesn't allow normal recording. A null strategy
    // also counts as outside the plan.
    strategy.plans[cell] = 2;
    QVERIFY(!KTLocalRecordOperator::isInsidePlan(&strategy, moment));
    QVERIFY(!KTLocalRecordOperator::isInsidePlan(nullptr, moment));
}

// The name is built as day folder, channel ID, channel name, start time, vendor mark and
// extension. Record type 0 gives .rf, or .lf if the flag is set, type 1 gives .avi and type 2
// .mp4. Vendors 1 and 2 add a mark before the extension, vendor 3 adds none. An unknown type or an
// empty root gives no path at all.
void tst_KTLocalRecordOperator::recordPath_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("recordType");
    QTest::addColumn<bool>("lf");
    QTest::addColumn<QString>("expected");  // below the root; empty: no path
    const QString day = QStringLiteral("/20240131/17_");
    QTest::newRow("own format") << "r" << "Front door" << 0 << 0 << false
                                << day + "Front door_20240131120000.rf";
    QTest::newRow("root ending in /") << "r/" << "Front door" << 0 << 0 << false
                                      << day + "Front door_20240131120000.rf";
    QTest::newRow("own format of the brand") << "r" << "Cam" << 0 << 0 << true << day + "Cam_20240131120000.lf";
    QTest::newRow("A/B:C") << "r" << "A/B:C" << 0 << 0 << false << day + "A_B_C_20240131120000.rf";
    QTest::newRow("every unsafe character, ? kept")
        << "r" << "a\\b*c<d>e|f\"g\nh?" << 0 << 0 << false << day + "a_b_c_d_e_f_g_h?_20240131120000.rf";
    QTest::newRow("Hikvision") << "r" << "Cam" << 1 << 0 << false << day + "Cam_20240131120000_hik.rf";
    QTest::newRow("Dahua") << "r" << "Cam" << 2 << 0 << false << day + "Cam_20240131120000_dh.rf";
    QTest::newRow("ONVIF") << "r" << "Cam" << 3 << 1 << false << day + "Cam_20240131120000.avi";
    QTest::newRow("mp4") << "r" << "Cam" << 0 << 2 << false << day + "Cam_20240131120000.mp4";
    QTest::newRow("record type 3") << "r" << "Cam" << 0 << 3 << false << QString();
    QTest::newRow("no root") << "" << "Cam" << 0 << 0 << false << QString();
}

void tst_KTLocalRecordOperator::recordPath()
{
    QFETCH(QString, root);
    QFETCH(QString, name);
    QFETCH(int, vendor);
    QFETCH(int, recordType);
    QFETCH(bool, lf);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // The expected base has no trailing slash even for the row whose root is "r/", so a doubled
    // slash in the result would fail the comparison.
    const QString base = dir.path() + QStringLiteral("/r");
    const QString fullRoot = root.isEmpty() ? QString() : dir.path() + QLatin1Char('/') + root;
    const QString path = KTLocalRecordOperator::localRecordFilePath(fullRoot, tstrecorder::at(2024, 1, 31, 12, 0, 0),
                                                                    17, name, vendor, recordType, lf);
    QCOMPARE(path, expected.isEmpty() ? QString() : base + expected);
    // Asking for the path also creates the day's folder, so the device can write the file straight
    // away.
    if (!expected.isEmpty())
        QVERIFY(QFileInfo(path).dir().exists());
}

// A record type of -1 means that the setting isn't written, so the recorder's default applies, and
// the first row shows that this is the .rf format. An empty ending means that no path is expected.
void tst_KTLocalRecordOperator::channelFileFollowsTheDevice_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("recordType");
    QTest::addColumn<QString>("ending");
    QTest::newRow("own SDK, default type") << 0 << -1 << "_20240131120000.rf";
    QTest::newRow("Dahua") << 2 << -1 << "_20240131120000_dh.rf";
    QTest::newRow("Hikvision, AVI") << 1 << 1 << "_20240131120000_hik.avi";
    QTest::newRow("record type 3") << 0 << 3 << "";
}

// Checks the step before localRecordFilePath: the vendor has to come from the channel's device and
// the record type from the user settings. No tick runs, so nothing is recorded.
void tst_KTLocalRecordOperator::channelFileFollowsTheDevice()
{
    QFETCH(int, vendor);
    QFETCH(int, recordType);
    QFETCH(QString, ending);
    if (recordType >= 0)
        getUserSettings()->setValue(QStringLiteral("file/RecordType"), recordType);
    RecordingDevice *conn = nullptr;
    DeviceIteminfo *device = addDevice(&conn);
    device->FactoryType = vendor;
    ktChannelData *channel = addChannel(device, QStringLiteral("A/B"), m_always);
    const QString path = KTLocalRecordOperator::makeLocalRecordFilePath(channel, tstrecorder::at(2024, 1, 31, 12, 0, 0),
                                                                        m_root);
    if (ending.isEmpty()) {
        QVERIFY(path.isEmpty());
        return;
    }
    QCOMPARE(path, QStringLiteral("%1/20240131/%2_A_B%3").arg(m_root).arg(channel->id()).arg(ending));
}

// Follows one channel through its whole life: start, change of day, stop. The two files begin only
// 10 seconds apart, so the switch can come only from the new date and not from the strategy's 30
// minutes.
void tst_KTLocalRecordOperator::recordsAcrossMidnightAndStops()
{
    const QDateTime evening = tstrecorder::at(2024, 1, 31, 23, 59, 55);
    const QDateTime morning = tstrecorder::at(2024, 2, 1, 0, 0, 5);
    const QDateTime stopAt = tstrecorder::at(2024, 2, 1, 0, 1, 0);
    tstrecorder::setNow(evening);
    const Setup s = setUpChannel(QStringLiteral("Front door"));
    const qulonglong id = s.channel->id();

    tick();
    QCOMPARE(statusesOf(s.channel).last(), 0);
    QCOMPARE(s.conn->opens(), 1);
    const QJsonObject open = QJsonDocument::fromJson(s.conn->lastOpen()).object();
    QCOMPARE(open.value(QStringLiteral("stream type")).toString(), QStringLiteral("main stream"));
    const QString first = QStringLiteral("%1/20240131/%2_Front door_20240131235955.rf").arg(m_root).arg(id);
    QCOMPARE(s.conn->starts(), QStringList{first});
    QVERIFY(QFile::exists(first));
    // The row is written as soon as the file starts, with its times still empty; finishing the
    // file fills them in.
    QList<tstrecorder::Row> rows = tstrecorder::rowsOf(day(evening), id);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).path, first);
    QVERIFY(rows.at(0).start.isEmpty());

    // The first tick after midnight closes the file and starts the next day's.
    tstrecorder::setNow(morning);
    tick();
    const QString second = QStringLiteral("%1/20240201/%2_Front door_20240201000005.rf").arg(m_root).arg(id);
    QCOMPARE(s.conn->starts(), (QStringList{first, second}));
    QVERIFY(QFile::exists(second));
    // The switch changes files on the stream that is already open; it doesn't open a second one.
    QCOMPARE(s.conn->opens(), 1);
    // The finished file stays in the table of the day on which it began, though it ended on the
    // next, so its times must be written to that older table.
    rows = tstrecorder::rowsOf(day(evening), id);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).start, QStringLiteral("20240131 23:59:55"));
    QCOMPARE(rows.at(0).end, QStringLiteral("20240201 00:00:05"));
    rows = tstrecorder::rowsOf(day(morning), id);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).path, second);

    // Stopping the checked channels writes the open file's times.
    tstrecorder::setNow(stopAt);
    // The spy is made before the command is posted, since the worker could otherwise finish before
    // anyone listens.
    QSignalSpy complete(LocalRecOperatModel::instance(), &LocalRecOperatModel::StopRecordComplete);
    m_recorder->postRecordCommand(LocalRecOperatModel::instance(), 0);
    QTRY_COMPARE(complete.count(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(statusesOf(s.channel).last(), 2);
    QVERIFY(!s.channel->m_localRecordFlag);
    QCOMPARE(s.conn->closed(), 1);
    rows = tstrecorder::rowsOf(day(morning), id);
    QCOMPARE(rows.at(0).start, QStringLiteral("20240201 00:00:05"));
    QCOMPARE(rows.at(0).end, QStringLiteral("20240201 00:01:00"));
    // Switched off, it records no more.
    tick();
    QCOMPARE(s.conn->opens(), 1);
}

// The file begins at 10:00:05. At 10:30:04 it is 1799 seconds old and goes on; at 10:30:05 it is
// 1800 seconds old and is switched, so the limit itself counts. In the last row the times of day
// differ by only 60 seconds, which catches an age worked out without the date.
void tst_KTLocalRecordOperator::switchAfterTheStrategysMinutes_data()
{
    QTest::addColumn<QDateTime>("later");
    QTest::addColumn<bool>("switched");
    QTest::newRow("29 min 59 s") << tstrecorder::at(2024, 1, 31, 10, 30, 4) << false;
    QTest::newRow("30 min") << tstrecorder::at(2024, 1, 31, 10, 30, 5) << true;
    QTest::newRow("next day, a minute later") << tstrecorder::at(2024, 2, 1, 10, 1, 5) << true;
}

void tst_KTLocalRecordOperator::switchAfterTheStrategysMinutes()
{
    QFETCH(QDateTime, later);
    QFETCH(bool, switched);
    tstrecorder::setNow(tstrecorder::at(2024, 1, 31, 10, 0, 5));
    const Setup s = setUpChannel(QStringLiteral("Gate"));
    tick();
    QCOMPARE(s.conn->starts().size(), 1);
    tstrecorder::setNow(later);
    tick();
    QCOMPARE(s.conn->starts().size(), switched ? 2 : 1);
    // A switch is exactly one stop and one new start, so a file left running on the device would
    // show here.
    QCOMPARE(s.conn->stops(), switched ? 1 : 0);
}

// The opens column shows where in the tick each fault is found. Online state, plan and model are
// checked before the stream is opened, so those rows expect 0. The file path is made only after
// the stream is open, so a missing path expects 1.
void tst_KTLocalRecordOperator::failuresShowAsStatus_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("opens");
    QTest::addColumn<bool>("finished");  // a file was recording and its row got its times
    QTest::newRow("channel offline") << "offline" << 3 << 0 << false;
    QTest::newRow("video loss at open") << "refuse stream" << 4 << 1 << false;
    QTest::newRow("no record path") << "no root" << 6 << 1 << false;
    QTest::newRow("record type 3") << "record type 3" << 6 << 1 << false;
    QTest::newRow("outside the plan") << "never" << 8 << 0 << false;
    QTest::newRow("alarm strategy") << "alarm" << 8 << 0 << false;
    QTest::newRow("strategy deleted") << "no strategy" << 8 << 0 << false;
    QTest::newRow("model cannot record") << "low type" << 11 << 0 << false;
    QTest::newRow("relay mode while recording") << "relay" << 9 << 1 << true;
    QTest::newRow("plan ends while recording") << "plan ends" << 8 << 1 << true;
}

void tst_KTLocalRecordOperator::failuresShowAsStatus()
{
    QFETCH(QString, fault);
    QFETCH(int, status);
    QFETCH(int, opens);
    QFETCH(bool, finished);
    tstrecorder::setNow(tstrecorder::at(2024, 1, 31, 9, 0, 0));
    qulonglong strategy = m_always;
    if (fault == QLatin1String("never"))
        strategy = m_never;
    else if (fault == QLatin1String("alarm"))
        strategy = m_alarmOnly;
    else if (fault == QLatin1String("no strategy"))
        strategy = 999999;
    const Setup s = setUpChannel(QStringLiteral("Yard"), strategy);
    // The faults are set after the channel was added and before its first tick, so the tick itself
    // has to notice them.
    if (fault == QLatin1String("offline"))
        s.device->m_bOnline = false;
    if (fault == QLatin1String("refuse stream"))
        s.conn->refuseStream = true;
    if (fault == QLatin1String("no root"))
        LocalRecOperatModel::instance()->setRecordRoot(QString());
    if (fault == QLatin1String("record type 3"))
        getUserSettings()->setValue(QStringLiteral("file/RecordType"), 3);
    if (fault == QLatin1String("low type")) {
        s.device->m_ParamWrap = new KTDevParamWrap(s.device);
        s.device->m_ParamWrap->m_LowTypeSeries = true;
    }
    // These causes arise only once a file is running. Five minutes is well short of the 30-minute
    // switch, so the file can end only because of the fault.
    if (finished) {
        tick();
        QCOMPARE(statusesOf(s.channel).last(), 0);
        tstrecorder::setNow(tstrecorder::at(2024, 1, 31, 9, 5, 0));
        if (fault == QLatin1String("relay"))
            s.device->m_bRelayMode = 1;
        else
            s.channel->m_recordStrategyId = int(m_never);
    }
    // Cleared so that the next comparison sees this tick alone, which must report the status
    // exactly once.
    m_statuses->clear();
    tick();
    QCOMPARE(statusesOf(s.channel), QList<int>{status});
    QCOMPARE(s.conn->opens(), opens);
    const QList<tstrecorder::Row> rows = tstrecorder::rowsOf(QStringLiteral("20240131"), s.channel->id());
    if (finished) {
        QCOMPARE(s.conn->closed(), 1);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).start, QStringLiteral("20240131 09:00:00"));
        QCOMPARE(rows.at(0).end, QStringLiteral("20240131 09:05:00"));
        // Nothing reopens while the cause lasts.
        tick();
        QCOMPARE(s.conn->opens(), 1);
        QCOMPARE(statusesOf(s.channel).last(), status);
    } else {
        // A start that fails must leave no row behind, or the index would list a file that doesn't
        // exist.
        QVERIFY(rows.isEmpty());
        QVERIFY(s.conn->starts().size() <= (fault == QLatin1String("record type 3") ? 0 : 1));
    }
}

// The recorder learns of a device either from the list it finds when it is created or when the
// device is added later. Both ways must lead to its logout being heard.
void tst_KTLocalRecordOperator::logoutStopsWhatTheDeviceRecords_data()
{
    QTest::addColumn<bool>("listedBeforeStart");
    QTest::newRow("device listed before the recorder started") << true;
    QTest::newRow("device added later") << false;
}

void tst_KTLocalRecordOperator::logoutStopsWhatTheDeviceRecords()
{
    QFETCH(bool, listedBeforeStart);
    tstrecorder::setNow(tstrecorder::at(2024, 1, 31, 14, 0, 0));
    Setup s;
    if (listedBeforeStart) {
        s.device = m_earlyDevice;
        s.conn = m_earlyConn;
        s.channel = addChannel(s.device, QStringLiteral("Early"), m_always);
    } else {
        s = setUpChannel(QStringLiteral("Late"));
    }
    // A second device recording at the same time shows that a logout stops only the channels of
    // the device that dropped.
    RecordingDevice *otherConn = nullptr;
    DeviceIteminfo *other = addDevice(&otherConn);
    ktChannelData *bystander = addChannel(other, QStringLiteral("Bystander"), m_always);
    tick();
    QCOMPARE(statusesOf(s.channel).last(), 0);
    QCOMPARE(statusesOf(bystander).last(), 0);

    tstrecorder::setNow(tstrecorder::at(2024, 1, 31, 14, 2, 0));
    // The device drops and refuses the next connection.
    s.device->m_ConnState = 1;
    emit s.device->DevLogout(s.device->ID, -1);
    s.device->m_ConnState = 2;
    // No tick runs between the logout and these checks, so the logout itself has to close the
    // stream and write the row's times.
    QCoreApplication::processEvents();
    QCOMPARE(statusesOf(s.channel).last(), 3);
    QCOMPARE(s.conn->closed(), 1);
    const QList<tstrecorder::Row> rows = tstrecorder::rowsOf(QStringLiteral("20240131"), s.channel->id());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).start, QStringLiteral("20240131 14:00:00"));
    QCOMPARE(rows.at(0).end, QStringLiteral("20240131 14:02:00"));
    // The other device's channel goes on; the refused one is not reopened.
    QCOMPARE(otherConn->closed(), 0);
    tick();
    QCOMPARE(s.conn->opens(), 1);
    // The early device serves the whole run and cleanup() doesn't reset it, so its connection
    // state is put back here.
    s.device->m_ConnState = 0;
}

// The device's links close without a logout and it is back in the same
// second: the file is finished, the channel shows it is not online, and the
// next file, begun in that second, does not take the finished one's name.
void tst_KTLocalRecordOperator::deviceGoneAndBackWithinASecondKeepsBothFiles()
{
    tstrecorder::setNow(tstrecorder::at(2024, 1, 31, 15, 0, 0));
    Setup s = setUpChannel(QStringLiteral("Blink"));
    s.device->m_LoginStatus = 1;
    // Shows the recorder a connected device first, so that the status sent further down is a real
    // change from connected to not connected.
    emit s.device->sendConnectStatus(1, false, 0);
    tick();
    QCOMPARE(statusesOf(s.channel).last(), 0);
    QCOMPARE(s.conn->starts().size(), 1);
    const QString first = s.conn->starts().first();

    s.device->m_LoginStatus = 2;
    s.device->m_ConnState = 2;
    emit s.device->sendConnectStatus(2, false, 0);
    QTRY_COMPARE(statusesOf(s.channel).last(), 3);
    QCOMPARE(s.conn->closed(), 1);
    QList<tstrecorder::Row> rows = tstrecorder::rowsOf(QStringLiteral("20240131"), s.channel->id());
    QCOMPARE(rows.size(), 1);
    // The clock stands still throughout this test, so the file ends in the second in which it
    // began, and the next file would get the same time in its name.
    QCOMPARE(rows.at(0).end, QStringLiteral("20240131 15:00:00"));

    s.device->m_LoginStatus = 1;
    s.device->m_ConnState = 0;
    emit s.device->sendConnectStatus(1, false, 0);
    // Back: the next tick records again.
    tick();
    QCOMPARE(s.conn->starts().size(), 2);
    QCOMPARE(statusesOf(s.channel).last(), 0);
    const QString second = s.conn->starts().at(1);
    // Asks only that the names differ, not how the second one is made different. The first file
    // must still exist and both must have their own row.
    QVERIFY2(second != first, qPrintable(second));
    QVERIFY(QFileInfo::exists(first));
    rows = tstrecorder::rowsOf(QStringLiteral("20240131"), s.channel->id());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).path, second);
}

// A new path means recording can go on elsewhere: status 2, no message, and the root moves. An
// empty path means there is no disk: status 5, one disk-full message, and the old root stays.
void tst_KTLocalRecordOperator::recordDiskChangeStopsRecording_data()
{
    QTest::addColumn<bool>("diskLeft");
    QTest::newRow("another disk") << true;
    QTest::newRow("no disk left") << false;
}

void tst_KTLocalRecordOperator::recordDiskChangeStopsRecording()
{
    QFETCH(bool, diskLeft);
    tstrecorder::setNow(tstrecorder::at(2024, 1, 31, 16, 0, 0));
    const Setup a = setUpChannel(QStringLiteral("One"));
    const Setup b = setUpChannel(QStringLiteral("Two"));
    tick();
    QSignalSpy full(m_recorder, &KTLocalRecordOperator::SigMsgDiskFull);
    const QString next = m_dir.filePath(QStringLiteral("next"));
    m_statuses->clear();
    // As the disk check tells it.
    emit ktLocalDiskMng::instance()->diskPathChange(diskLeft ? next : QString());
    QCoreApplication::processEvents();
    for (const Setup &s : {a, b}) {
        QCOMPARE(statusesOf(s.channel), QList<int>{diskLeft ? 2 : 5});
        QVERIFY(!s.channel->m_localRecordFlag);
        QCOMPARE(s.conn->closed(), 1);
        const QList<tstrecorder::Row> rows = tstrecorder::rowsOf(QStringLiteral("20240131"), s.channel->id());
        // value(0) gives an empty row if there is none, so a missing row shows as a failed
        // comparison and not as an access outside the list.
        QCOMPARE(rows.value(0).end, QStringLiteral("20240131 16:00:00"));
    }
    // Two channels were stopped, but the message is expected once for the whole change, not once
    // for each channel.
    QCOMPARE(full.count(), diskLeft ? 0 : 1);
    QCOMPARE(LocalRecOperatModel::instance()->recordRoot(), diskLeft ? next : m_root);
    // Not restarted on the new disk: the operator switches them on again.
    tick();
    QCOMPARE(a.conn->opens(), 1);
}

// If the recorder kept a lock during a device call, one of the calls below would block. The device
// is released only after them, so the test would then hang instead of failing a check.
void tst_KTLocalRecordOperator::guiCallsReturnWhileATickWaitsOnADevice()
{
    tstrecorder::setNow(tstrecorder::at(2024, 1, 31, 18, 0, 0));
    const Setup held = setUpChannel(QStringLiteral("Held"));
    // Its plan is empty, so the only stream the tick opens is the one that is held.
    const Setup other = setUpChannel(QStringLiteral("Other"), m_never);
    RecordingDevice *spareConn = nullptr;
    DeviceIteminfo *spare = addDevice(&spareConn);
    held.conn->holdOpen = true;

    // runTickNow and not tick(), because tick() waits for the worker, which is about to be stuck.
    m_recorder->runTickNow();
    QVERIFY(held.conn->entered.tryAcquire(1, 60000));
    // The worker now waits inside the device; each of these returns.
    LocalRecOperatModel::instance()->localRecordStatusChanegeRes(other.channel, 8);
    // Built by hand because addChannel waits until the model lists the channel. Here only the
    // return of the call matters; the arrival is checked at the end, once the worker is free.
    auto *joining = new ktChannelData;
    joining->setId(++m_nextId);
    joining->m_deviceId = spare->ID;
    joining->m_recordStrategyId = int(m_never);
    m_channels.append(joining);
    m_recorder->addRecordChannel(joining, KTLocalRecordOperator::Waiting);
    emit spare->DevLogout(spare->ID, -1);
    m_recorder->onDiskPathChange(m_dir.filePath(QStringLiteral("elsewhere")));
    QVERIFY(m_recorder->hasOnlineRecordingChannel() == false);
    // The model drops the channel at once although the worker is still using it, which is why
    // removed channels are kept alive until the worker has stopped.
    m_recorder->removeChannel(held.channel);
    QVERIFY(!LocalRecOperatModel::instance()->hasChannel(held.channel));

    // Let the device answer: the stream it opens for the removed channel is
    // closed at once, and nothing more is reported for it.
    m_statuses->clear();
    held.conn->release.release();
    // The held tick has to end before the marker of this one runs, so both are over here. holdOpen
    // is still set, and another open on this device would block again; none comes, as its channel
    // is gone.
    tick();
    QTRY_COMPARE(held.conn->closed(), 1);
    QVERIFY(held.conn->starts().isEmpty());
    QVERIFY(statusesOf(held.channel).isEmpty());
    QVERIFY(!LocalRecOperatModel::instance()->hasChannel(held.channel));
    QTRY_VERIFY(LocalRecOperatModel::instance()->hasChannel(joining));
}

// Only the frame text, spelt exactly as the device sends it, confirms recording, and only if the
// channel has a file running. Other states, and text that isn't JSON, must report nothing.
void tst_KTLocalRecordOperator::streamStatesReachTheStatus_data()
{
    QTest::addColumn<bool>("recording");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("reported");
    QTest::newRow("frames while recording") << true << QByteArray(R"({"status":"network frame arrieved"})")
                                            << QList<int>{0};
    QTest::newRow("another state") << true << QByteArray(R"({"status":"network disconnected"})") << QList<int>{};
    QTest::newRow("frames without a file") << false << QByteArray(R"({"status":"network frame arrieved"})")
                                           << QList<int>{};
    QTest::newRow("no JSON") << true << QByteArray("network frame arrieved") << QList<int>{};
}

void tst_KTLocalRecordOperator::streamStatesReachTheStatus()
{
    QFETCH(bool, recording);
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, reported);
    tstrecorder::setNow(tstrecorder::at(2024, 1, 31, 19, 0, 0));
    const Setup s = setUpChannel(QStringLiteral("Frames"), recording ? m_always : m_never);
    tick();
    m_statuses->clear();
    QDevDataEvent event(1003, text.constData(), s.channel);
    // sendEvent handles the event before it returns, so the event can live on the stack and the
    // result can be compared without waiting.
    QCoreApplication::sendEvent(m_recorder, &event);
    QCOMPARE(statusesOf(s.channel), reported);
}

// The worker ticks and stops everything while the GUI thread logs devices
// out and changes the record disk and another thread asks what records, as
// the disk check does: nothing deadlocks, and every stream opened is closed
// exactly once.
void tst_KTLocalRecordOperator::ticksStopAllAndLogoutsTogether()
{
    tstrecorder::setNow(tstrecorder::at(2024, 1, 31, 20, 0, 0));
    QList<Setup> setups;
    for (int i = 0; i < 3; ++i) {
        Setup s = setUpChannel(QStringLiteral("Busy %1").arg(i));
        setups << s;
        // The second channel shares the device and connection of the first, so a logout has to
        // stop two streams at once. Entries 2i and 2i + 1 therefore belong to the same device.
        setups << Setup{s.conn, s.device, addChannel(s.device, QStringLiteral("Busy %1b").arg(i), m_always)};
    }
    LocalRecOperatModel *model = LocalRecOperatModel::instance();
    std::atomic<bool> running{true};
    std::thread diskCheck([&] {
        while (running.load())
            m_recorder->hasOnlineRecordingChannel();
    });
    for (int round = 0; round < 150; ++round) {
        m_recorder->runTickNow();
        if (round % 7 == 3)
            m_recorder->postRecordCommand(model, 0);
        // Happens in rounds 1, 6, 11 up to 146, which is 30 times. The index runs through the six
        // entries five times, so each of the three devices logs out ten times.
        if (round % 5 == 1) {
            DeviceIteminfo *device = setups.at((round / 5) % setups.size()).device;
            emit device->DevLogout(device->ID, -1);
        }
        if (round % 11 == 6)
            m_recorder->onDiskPathChange(m_root);
        // Stopping the channels and changing the disk both switch them off. Without switching them
        // on again, the ticks would soon have nothing left to record.
        if (round % 3 == 0) {
            for (const Setup &s : qAsConst(setups))
                model->setSwitchedOn(s.channel, true);
        }
        QCoreApplication::processEvents();
    }
    // Waits until the work queued by the rounds is done, so that the removals below don't compete
    // with a tick.
    tick();
    running.store(false);
    // Joined before any check, because a failing QVERIFY returns from the function, and destroying
    // a std::thread that hasn't been joined ends the program.
    diskCheck.join();
    // Closes the streams that are still open. The checks that follow don't wait, so removeChannel
    // must have closed them by the time it returns.
    for (const Setup &s : qAsConst(setups))
        m_recorder->removeChannel(s.channel);
    for (int i = 0; i < setups.size(); i += 2) {
        // Guards the next check, which would also pass for a device that never opened a stream, as
        // both of its lists would be empty.
        QVERIFY(setups.at(i).conn->opens() > 0);
        QVERIFY(setups.at(i).conn->streamsClosedOnce());
    }
}

void tst_KTLocalRecordOperator::accountWithoutRemoteRecordNeverRecords()
{
    tstrecorder::setNow(tstrecorder::at(2024, 1, 31, 21, 0, 0));
    const Setup allowed = setUpChannel(QStringLiteral("Allowed"));
    const Setup denied = setUpChannel(QStringLiteral("Denied"));
    auto *user = new KTUser;
    user->Type = 1;
    // The channels were added before the account changed, so the right has to be looked up when a
    // tick wants to record, not when a channel is added.
    KTCurUserRight *rights = Model_ServiceLocator::setCurrentUser(user);
    for (const Setup &s : {allowed, denied}) {
        auto *right = new KTChannelRight;
        right->init(7, qint64(s.channel->id()));
        right->RemoteRecord = s.channel == allowed.channel;
        rights->cacheChannelRight(qint64(s.channel->id()), right);
    }
    tick();
    // The second tick makes sure that the denied channel isn't opened on a retry and that the
    // allowed one goes on with its first stream.
    tick();
    QCOMPARE(allowed.conn->opens(), 1);
    QCOMPARE(denied.conn->opens(), 0);
    QVERIFY(!statusesOf(denied.channel).contains(0));
    // The current user belongs to the shared locator and cleanup() doesn't reset it, so an account
    // of type 0 is set again at the end.
    auto *administrator = new KTUser;
    administrator->Type = 0;
    Model_ServiceLocator::setCurrentUser(administrator);
}

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(tst_KTLocalRecordOperator)
#include "tst_ktlocalrecordoperator.moc"
