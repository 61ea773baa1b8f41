// The local recorder against a simulated recorder on 127.0.0.1, through the
// real device object, wrapper, network and play libraries: two channels
// record into day folders of a temporary record root, and each finished
// file's own time range is the one its index row holds. A channel given a
// plan after the record disk was saved on the recording manager records into
// that disk's folder by itself, the folder made when it is missing.
#include "comm/deviceiteminfo.h"
#include "comm/devlocalplay.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/ktlocaldiskmng.h"
#include "localrecord/recording/ktlocalrecdiskmodel.h"
#include "localrecord/recording/ktlocalrecmanger.h"
#include "localrecord/recording/ktlocalrecordoperator.h"
#include "localrecord/recording/ktlocalrecordstrategy.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "localrecord/recording/localrecshowmodel.h"
#include "model/ktchanneldata.h"
#include "services/ktdiskworkthreadwrap.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <zelvoos/diskvolumes.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

namespace tstrecorderdevsim {

// Shared by the simulated recorder's user entry and the session's login, so both sides change
// together.
const char kPassword[] = "Camera#2024";

// Returns a reference to the static pointer, so initTestCase() can assign the session through it
// and cleanupTestCase() can clear it. It owns nothing: m_session is what gets deleted.
DeviceIteminfo *&recorder()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

// The device lookup handed to ktChannelData: a channel's m_deviceId of 1 leads to the one session.
// A different id, or a call while no session is set, gives nullptr.
DeviceIteminfo *findRecorder(qulonglong deviceId)
{
    DeviceIteminfo *session = recorder();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

// One index row, copied out of the database. Both times stay text, in the form "yyyyMMdd
// hh:mm:ss".
struct Row
{
    qulonglong channel = 0;
    QString path;
    QString start;
    QString end;
};

// Collects the rows of each table whose name starts with TLocalRecordFileInfo, ordered by table
// name and then by ID. A failed table listing gives an empty list, the same as no rows, so callers
// check the size. The lambda fills result by reference, which relies on sendSql() having run it by
// the time it returns.
QList<Row> allRows()
{
    QList<Row> result;
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        QSqlQuery tables(db->db);
        if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE "
                                        "'TLocalRecordFileInfo_%' ORDER BY name")))
            return;
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString &name : qAsConst(names)) {
            // A table name cannot be bound as an SQL parameter, so it is put into the text. A
            // table that cannot be read is passed over and the others still count.
            QSqlQuery query(db->db);
            if (!query.exec(QStringLiteral("SELECT ChannelId, filePath, StartTime, EndTime FROM %1 ORDER BY ID")
                                .arg(name)))
                continue;
            while (query.next())
                result.append(Row{query.value(0).toULongLong(), query.value(1).toString(),
                                  query.value(2).toString(), query.value(3).toString()});
        }
    });
    return result;
}

} // namespace tstrecorderdevsim

// The two tests share one logged-in session and one recorder worker, set up in initTestCase(). The
// first test uses device channels 0 and 1, the second 2 and 3, with separate id ranges, because
// the first test's channels still exist while the second runs.
class tst_KTLocalRecordOperatorDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void finishedFilesKeepTheirRowsTimes();
    void plannedChannelsRecordIntoTheSavedDisk();

private:
    void tick();
    ktChannelData *plannedChannel(int number, const KTLocalRecordStrategy *strategy);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DeviceIteminfo *m_session = nullptr;
    KTLocalRecordOperator *m_recorder = nullptr;
};

// Runs one recorder pass and waits for it. The empty job is posted behind the tick on the same
// worker, so once it has run, the tick before it has run too; this holds as long as the worker
// takes its work in order. The closing processEvents() delivers status changes that were queued to
// this thread meanwhile.
void tst_KTLocalRecordOperatorDevsim::tick()
{
    m_recorder->runTickNow();
    // Atomic because the worker sets it while this thread polls it.
    std::atomic<bool> done{false};
    m_recorder->worker()->postWork([&done] { done.store(true); });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), TestTimeScale::ms(60000));
    QCoreApplication::processEvents();
}

// The order matters: databases before the service objects, the device lookup before the first
// channel, the simulator before the session that needs its port, and the signal connections before
// the worker starts. If a check fails here, the test functions are skipped but cleanupTestCase()
// still runs.
void tst_KTLocalRecordOperatorDevsim::initTestCase()
{
    using namespace tstrecorderdevsim;
    QVERIFY(m_dir.isValid());
    // A queued connection can only carry argument types registered with the meta-object system, so
    // the channel pointer is registered before the connects below.
    qRegisterMetaType<ktChannelData *>("ktChannelData*");
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    // "Local" is the connection allRows() reads. Both database files lie in the temporary folder
    // and go away with it.
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    deviceLoginMode = 0;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    ktChannelData::setDeviceLookup(&findRecorder);

    // The id, user, password and channel count must agree with the session filled in below:
    // devicePort() looks up "rec", and ChannelNum repeats the 4.
    const QJsonObject rec{{"id", "rec"},
                          {"class", "nvr"},
                          {"channels", 4},
                          {"model", "REC-X"},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{rec}}}), qPrintable(m_devsim.errorText()));
    m_session = new DeviceIteminfo(true);
    m_session->ID = 1;
    m_session->Name = QStringLiteral("rec");
    m_session->Address = QStringLiteral("127.0.0.1");
    // The port is asked from the running simulator, so this has to come after start().
    m_session->Port = quint16(m_devsim.devicePort(QStringLiteral("rec")));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(kPassword);
    m_session->FactoryType = 0;
    m_session->ChannelNum = 4;
    // From here on findRecorder() answers for device 1.
    recorder() = m_session;
    m_session->login(0, 1, QString());
    // The login finishes later than the login() call, so its status is polled. Recording needs the
    // connection, which the next check confirms.
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_LoginStatus == 1, TestTimeScale::ms(60000));
    QVERIFY(m_session->m_conn != nullptr && m_session->m_ParamWrap != nullptr);

    m_recorder = KTLocalRecordOperator::instance();
    // Connected before the worker starts, so that no early signal is lost. The status connection
    // is forced to be queued: a change reaches the model only when this thread's event loop runs,
    // which is why the tests poll status with QTRY macros.
    connect(m_recorder, &KTLocalRecordOperator::InsertChannelInfo, LocalRecShowModel::instance(),
            &LocalRecShowModel::InsertRecChnInfo);
    connect(m_recorder, &KTLocalRecordOperator::localRecordStatusChanegeReq, LocalRecOperatModel::instance(),
            &LocalRecOperatModel::localRecordStatusChanegeRes, Qt::QueuedConnection);
    // 24 * 3600 * 1000 = 86,400,000 ms, one day, which still fits an int. No timer tick falls into
    // the run, so passes happen when tick() asks for them and each step can be checked alone.
    m_recorder->setTickInterval(24 * 3600 * 1000);
    m_recorder->startWorker(m_recorder);
    LocalRecOperatModel::instance()->setRecordRoot(m_dir.filePath(QStringLiteral("rec")));
}

// Takes things down in the reverse order of use: first the worker, which uses the session, then
// the service objects, then the lookup, and the session last. The null check covers an
// initTestCase() that stopped before the recorder was fetched, and deleting a null session does
// nothing.
void tst_KTLocalRecordOperatorDevsim::cleanupTestCase()
{
    if (m_recorder != nullptr) {
        // Command 1 ends the worker, unlike command 0 in the tests, after which the worker goes on
        // taking ticks.
        m_recorder->postRecordCommand(LocalRecOperatModel::instance(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_recorder->worker()->isRunning(), TestTimeScale::ms(60000));
    }
    m_locator.reset();
    tstrecorderdevsim::recorder() = nullptr;
    delete m_session;
}

// Records two channels at once, stops them, then compares the begin and end that the play library
// reads from each file with the times in its index row.
void tst_KTLocalRecordOperatorDevsim::finishedFilesKeepTheirRowsTimes()
{
    using namespace tstrecorderdevsim;
    localrecordscheduleModelMng *strategies = Model_ServiceLocator::getLocalRecordScheduleMng();
    KTLocalRecordStrategy *always = strategies->addStrategy(QStringLiteral("Plan-1"));
    QVERIFY(always != nullptr);
    // Every cell of the plan is switched on, because this test runs on the real clock and must
    // record at whatever weekday and hour it is started.
    memset(always->plans, 1, KTLocalRecordStrategy::PlanSize);
    always->LocalRecordStreamType = 1;
    QVERIFY(strategies->updateStrategy(always));

    QList<ktChannelData *> channels;
    for (int number : {0, 1}) {
        // Parented to the test object, so the channel outlives this function and the recorder's
        // worker, which may still hold the pointer.
        auto *channel = new ktChannelData(this);
        channel->setId(qulonglong(200 + number));
        channel->setName(QStringLiteral("Channel %1").arg(number + 1));
        channel->m_deviceId = m_session->ID;
        channel->m_channelNo = qulonglong(number);
        channel->m_recordStrategyId = int(always->ID);
        // 2 is the checked state; together with the flag and a strategy it makes the channel one
        // the recorder should start.
        channel->m_localRecordState = 2;
        channel->m_localRecordFlag = true;
        m_recorder->addRecordChannel(channel, KTLocalRecordOperator::Waiting);
        channels << channel;
    }
    QTRY_VERIFY(LocalRecOperatModel::instance()->hasChannel(channels.last()));

    // Both channels have to be connected before the tick. There is no timer tick to try again
    // later, so a channel that is not ready would stay unstarted.
    QTRY_VERIFY_WITH_TIMEOUT(m_session->channelConnectStatus(0) == 2 && m_session->channelConnectStatus(1) == 2,
                             TestTimeScale::ms(60000));
    tick();
    for (ktChannelData *channel : qAsConst(channels))
        QTRY_COMPARE(LocalRecOperatModel::instance()->status(channel), 0);
    // The rows exist while the files are still being written, one for each channel.
    QList<Row> rows = allRows();
    QCOMPARE(rows.size(), 2);
    // Some seconds of video in each file.
    for (const Row &row : qAsConst(rows))
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(row.path).size() > 200000, TestTimeScale::ms(60000));

    // The spy is set up before the command is posted, so the completion cannot slip by unseen.
    QSignalSpy complete(LocalRecOperatModel::instance(), &LocalRecOperatModel::StopRecordComplete);
    m_recorder->postRecordCommand(LocalRecOperatModel::instance(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, TestTimeScale::ms(60000));

    // Read again, because the earlier list is a copy taken before the files were finished.
    rows = allRows();
    QCOMPARE(rows.size(), 2);
    for (const Row &row : qAsConst(rows)) {
        // The file's folder is named by date in eight digits, for example 20261230.
        QVERIFY2(QFileInfo(row.path).dir().dirName().size() == 8, qPrintable(row.path));
        QVERIFY2(!row.start.isEmpty() && !row.end.isEmpty(), qPrintable(row.path));
        // Zero-filled, as QByteArray(out) reads up to the first zero byte. The call returns 0 on
        // success and writes the range as JSON.
        char out[512] = {};
        QCOMPARE(localPlayGetFileTimeRange(0, row.path.toUtf8().constData(), out, sizeof out), 0);
        const QJsonObject range = QJsonDocument::fromJson(QByteArray(out)).object();
        // Brings the library's time into the index row's form: "2026-12-30 09:00:05" becomes
        // "20261230 09:00:05". Text that does not parse becomes an empty string, which cannot
        // equal the row's times because they were checked as not empty.
        const auto asRow = [](const QJsonValue &text) {
            return QDateTime::fromString(text.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                .toString(QStringLiteral("yyyyMMdd hh:mm:ss"));
        };
        QCOMPARE(asRow(range.value(QStringLiteral("begin time"))), row.start);
        QCOMPARE(asRow(range.value(QStringLiteral("end time"))), row.end);
        // Comparing as text gives time order, since the form has a fixed width and runs from year
        // to second.
        QVERIFY(row.start < row.end);
    }
}

// What the strategy editor's save does to a checked channel: the strategy,
// switched on, listed with the recorder.
ktChannelData *tst_KTLocalRecordOperatorDevsim::plannedChannel(int number, const KTLocalRecordStrategy *strategy)
{
    // Id and name end up in the record file's name: number 2 gives id 302 and "Planned 2", hence a
    // file starting "302_Planned 2_". The checks on file names depend on this pattern.
    auto *channel = new ktChannelData(this);
    channel->setId(qulonglong(300 + number));
    channel->setName(QStringLiteral("Planned %1").arg(number));
    channel->m_deviceId = m_session->ID;
    channel->m_channelNo = qulonglong(number);
    channel->m_recordStrategyId = int(strategy->ID);
    channel->m_localRecordState = 2;
    channel->m_localRecordFlag = true;
    m_recorder->addRecordChannel(channel, KTLocalRecordOperator::Waiting);
    return channel;
}

// Three ticks tell the story. Without a disk the whole-day channel reports NoFileName; after the
// disk is saved it records while the other is outside its plan; an hour later on the test clock
// the other records as well. No channel is added or started again between the ticks.
void tst_KTLocalRecordOperatorDevsim::plannedChannelsRecordIntoTheSavedDisk()
{
    LocalRecOperatModel *model = LocalRecOperatModel::instance();
    localrecordscheduleModelMng *strategies = Model_ServiceLocator::getLocalRecordScheduleMng();
    // A fixed Wednesday morning: one plan covers the whole day, the other
    // starts at 10:00.
    QDateTime clock(QDate(2026, 12, 30), QTime(9, 0, 5));
    // The lambda holds a reference, so assigning to clock later moves the recorder's time. It must
    // therefore be taken out before this function returns.
    m_recorder->setClock([&clock] { return clock; });
    // Builds a plan for Wednesday alone. A day has 48 half-hour cells and days count from Sunday,
    // so Wednesday starts at cell 3 * 48 = 144. With fromCell 20 the cells 164 to 191 are set,
    // which is 10:00 to midnight. Gives nullptr if adding or saving fails.
    const auto planned = [strategies](const QString &name, int fromCell) {
        KTLocalRecordStrategy *strategy = strategies->addStrategy(name);
        if (strategy == nullptr)
            return strategy;
        memset(strategy->plans, 0, KTLocalRecordStrategy::PlanSize);
        memset(strategy->plans + 3 * 48 + fromCell, 1, size_t(48 - fromCell));
        strategy->LocalRecordStreamType = 1;
        return strategies->updateStrategy(strategy) ? strategy : nullptr;
    };
    KTLocalRecordStrategy *wholeDay = planned(QStringLiteral("Plan-2"), 0);
    KTLocalRecordStrategy *fromTen = planned(QStringLiteral("Plan-3"), 20);
    QVERIFY(wholeDay != nullptr && fromTen != nullptr);

    // No record disk in use yet: the operator has still to choose one.
    model->setRecordRoot(QString());
    // A plain folder stands in as the only disk volume, with made-up sizes, so the disk list does
    // not depend on the machine running the test.
    zos::DiskVolume volume;
    volume.root = m_dir.filePath(QStringLiteral("volume"));
    volume.fsType = QStringLiteral("ext4");
    volume.fakeTotalMiB = 500000;
    volume.fakeFreeMiB = 400000;
    QVERIFY(QDir().mkpath(volume.root));
    zos::setVolumeOverride({volume});
    getUserSettings()->remove(QStringLiteral("LocalRecordSaveMng"));
    // Reloaded last, once the volume is replaced and the saved disk choice is removed, so that the
    // list starts from both.
    ktLocalRecDiskModel::instance()->reload();

    ktChannelData *allDay = plannedChannel(2, wholeDay);
    ktChannelData *later = plannedChannel(3, fromTen);
    QTRY_VERIFY(model->hasChannel(allDay) && model->hasChannel(later));
    QTRY_VERIFY_WITH_TIMEOUT(m_session->channelConnectStatus(2) == 2 && m_session->channelConnectStatus(3) == 2,
                             TestTimeScale::ms(60000));
    tick();
    QTRY_COMPARE(model->status(allDay), int(KTLocalRecordOperator::NoFileName));
    QCOMPARE(LocalRecOperatModel::statusText(model->status(allDay)), LanguageTable::text(1095));

    // The disk is chosen and saved on the recording manager; its folder is
    // not there yet.
    const QString folder = volume.root + QStringLiteral("/recordings/new");
    ktLocalRecManger page;
    // Answers the folder question with a fixed path, so ModifyVideoPath() needs nobody at a
    // dialog.
    page.setFolderChooser([folder](const QString &) { return folder; });
    page.resize(1100, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    ktLocalRecDiskModel *disks = ktLocalRecDiskModel::instance();
    QVERIFY(disks->rowCount() >= 1);
    // Row 0 gets its folder first, is then checked as the disk to use, and only then saved; the
    // save is what makes it the current record path.
    page.ModifyVideoPath(0);
    QVERIFY(disks->setData(disks->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    page.form().m_btnSaveDiskInfo->click();
    QCOMPARE(ktLocalDiskMng::instance()->currentRecordPath(), folder);
    // Saving leaves the folder unmade, so finding it after the next tick proves that the recorder
    // made it.
    QVERIFY(!QDir(folder).exists());

    // The clock still says 09:00:05, which is cell 18: inside the whole-day plan, before cell 20
    // of the other.
    tick();
    QTRY_COMPARE(model->status(allDay), int(KTLocalRecordOperator::Recording));
    QTRY_COMPARE(model->status(later), int(KTLocalRecordOperator::OutsidePlan));
    // The day folder follows the test clock, not the real date.
    const QDir day(folder + QStringLiteral("/20261230"));
    QVERIFY2(day.exists(), qPrintable(day.path()));
    // Exactly one file: of all the listed channels, only the whole-day one may be writing here.
    QTRY_COMPARE(day.entryList(QDir::Files).size(), 1);
    QVERIFY(day.entryList(QDir::Files).first().startsWith(QStringLiteral("302_Planned 2_20261230090005")));

    // What the Recording tab says of each.
    const auto statusShown = [&page](ktChannelData *channel) {
        QAbstractItemModel *table = page.form().m_pTableRecord->model();
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->index(row, 3).data().toString() == channel->name())
                return table->index(row, 5).data().toString();
        }
        return QString();
    };
    QTRY_COMPARE(statusShown(allDay), LanguageTable::text(1110));
    QCOMPARE(statusShown(later), LanguageTable::text(1112));
    const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        page.grab().save(shots + QStringLiteral("/recording_tab_planned_channels.png"));
    }

    // The later plan's time comes: that channel records by itself too.
    clock = clock.addSecs(3600);
    tick();
    QTRY_COMPARE(model->status(later), int(KTLocalRecordOperator::Recording));
    QTRY_COMPARE(statusShown(later), LanguageTable::text(1110));
    // Filtered by name because the whole-day channel's file lies in the same folder.
    QTRY_VERIFY(day.entryList(QDir::Files).filter(QStringLiteral("303_Planned 3_20261230100005")).size() == 1);

    QSignalSpy complete(model, &LocalRecOperatModel::StopRecordComplete);
    m_recorder->postRecordCommand(model, 0);
    QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, TestTimeScale::ms(60000));
    // Done after the recordings have stopped and while clock still exists: the worker runs on
    // until cleanupTestCase() and must not keep a reference to a local variable.
    m_recorder->setClock({});
    zos::clearVolumeOverride();
}

QTEST_MAIN(tst_KTLocalRecordOperatorDevsim)
#include "tst_ktlocalrecordoperator_devsim.moc"
