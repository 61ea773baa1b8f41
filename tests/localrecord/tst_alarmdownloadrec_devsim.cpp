// Alarm downloads from a simulated 16-channel recorder on 127.0.0.1, through
// the real device session and network library: two alarms of channel 1 are
// downloaded one after the other into the "Download Record" folder and noted
// as alarm recordings of their day; a download the recorder drops and one
// whose recorder logs out end as failed and the next one starts; a job whose
// recorder is away is given up after three ticks.
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devlocalplay.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/alarmdownloadrec.h"
#include "localrecord/recording/ktlocalalarmrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "services/alarms/alarm_modelitem.h"
#include "services/alarms/alarm_tablemodel.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/storedrecorder.h"
#include "support/testtimescale.h"

namespace alarmdldevsim {

const char kPassword[] = "Alarm#2024";
const int kChannels = 16;

QJsonObject recorderConfig()
{
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 200000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 96}, {"bitrate", 100000}}},
        {"loop_seconds", 60}};
    const QJsonArray spans{
        QJsonObject{{"begin", "08:00:00"}, {"end", "12:00:00"}, {"type", 1}, {"file_seconds", 1800}}};
    return QJsonObject{{"id", "nvr16"},
                       {"name", "Warehouse NVR"},
                       {"class", "nvr"},
                       {"channels", kChannels},
                       {"media", media},
                       {"http_port", -1},
                       {"recordings", QJsonArray{QJsonObject{{"days", QJsonArray{0}},
                                                             {"channels", QJsonArray{1}},
                                                             {"spans", spans}}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// Stands in for the main window of the start chain.
class ChainWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool liveViewRestored MEMBER liveViewRestored)
public:
    Q_INVOKABLE void openSubWindow(int, bool) {}
    bool liveViewRestored = true;
};

struct AlarmRow
{
    qulonglong device = 0;
    qulonglong channel = 0;
    QString path;
    QString start;
    QString end;
    int factory = -1;
    int alarmType = -1;
};

QList<AlarmRow> alarmRows(const QDate &day)
{
    QList<AlarmRow> rows;
    const QString table = QStringLiteral("TLocalAlarmRecordFileInfo_") + day.toString(QStringLiteral("yyyyMMdd"));
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        if (db == nullptr)
            return;
        QSqlQuery query(db->db);
        if (!query.exec(QStringLiteral("SELECT GroupDevId, ChannelId, filePath, StartTime, EndTime, Factory, "
                                       "AlarmType FROM %1 ORDER BY ID")
                            .arg(table)))
            return;
        while (query.next())
            rows.append(AlarmRow{query.value(0).toULongLong(), query.value(1).toULongLong(),
                                 query.value(2).toString(), query.value(3).toString(), query.value(4).toString(),
                                 query.value(5).toInt(), query.value(6).toInt()});
    });
    return rows;
}

// Seconds from the file's first to its last picture, as the index counts them.
qint64 fileSeconds(const QString &path)
{
    char range[512] = {};
    if (localPlayGetFileTimeRange(0, path.toUtf8().constData(), range, int(sizeof range)) != 0)
        return -1;
    const QJsonObject times = QJsonDocument::fromJson(QByteArray(range)).object();
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    return QDateTime::fromString(times.value("begin time").toString(), format)
        .secsTo(QDateTime::fromString(times.value("end time").toString(), format));
}

const QString kRowTime = QStringLiteral("yyyyMMdd hh:mm:ss");

} // namespace alarmdldevsim

class tst_AlarmDownloadRecDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void twoAlarmsDownloadOneAfterTheOther();
    void droppedDownloadFailsAndTheNextStarts();
    void logoutEndsTheDownloadAndTheNextStarts();
    void jobWhoseRecorderIsAwayIsGivenUp();

private:
    DeviceIteminfo *recorder() const;
    bool waitForLogin();
    void loginAgain();
    ktChannelData *channel(int number) const;
    QDateTime today(const char *time) const { return QDateTime(m_today, QTime::fromString(time, "hh:mm:ss")); }
    alarm_modelitem *makeRow(int type);
    int downloads() { return m_devsim.recordSessions("nvr16").value("downloads").toInt(-1); }

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    Model_ServiceLocator *m_locator = nullptr;
    alarmdldevsim::ChainWindow *m_window = nullptr;
    qulonglong m_deviceId = 0;
    QDate m_today;
    QDateTime m_now;
    QList<alarm_modelitem *> m_rows;
};

void tst_AlarmDownloadRecDevsim::initTestCase()
{
    using namespace alarmdldevsim;
    QVERIFY(m_dir.isValid());
    qputenv("ZELVO_KTNET_RETRY_MAX_MS", "200");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    deviceLoginMode = 0;
    upgradeBaseSchema();
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TUser(ID, Name, Type) VALUES(1, 'admin', 0)")));
    getUserSettings()->setValue(QStringLiteral("file/video"), m_dir.filePath(QStringLiteral("videos")));

    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorderConfig()}}}), qPrintable(m_devsim.errorText()));
    // devsim's "today" is the date it started with.
    m_today = QDate::currentDate();
    StoredRecorder::Options options;
    options.port = m_devsim.devicePort(QStringLiteral("nvr16"));
    options.channels = kChannels;
    options.password = QString::fromLatin1(kPassword);
    m_deviceId = StoredRecorder::store(options);
    QVERIFY(m_deviceId != 0);

    m_locator = new Model_ServiceLocator;
    Model_ServiceLocator::createCoreObjects(m_locator);
    Model_ServiceLocator::createObjects(m_locator);
    auto *admin = new KTUser;
    admin->ID = 1;
    admin->Name = QStringLiteral("admin");
    admin->Type = 0;
    Model_ServiceLocator::setCurrentUser(admin);
    m_window = new ChainWindow;
    Model_ServiceLocator::setMainWindow(m_window);
    Model_ServiceLocator::startServices(m_locator);
    QVERIFY(waitForLogin());
    QTRY_VERIFY_WITH_TIMEOUT(channel(0) != nullptr && channel(0)->m_online, TestTimeScale::ms(60000));

    alarmDownloadRec::instance()->setClock([this] { return m_now; });
}

void tst_AlarmDownloadRecDevsim::init()
{
    m_now = QDateTime(m_today, QTime(15, 0, 0));
    // Ticks by hand, unless a test lets them run.
    alarmDownloadRec::instance()->setTickInterval(600000);
}

void tst_AlarmDownloadRecDevsim::cleanup()
{
    alarmDownloadRec *jobs = alarmDownloadRec::instance();
    jobs->StopAlarmRecordForDelChannel(channel(0));
    QCOMPARE(jobs->jobCount(), 0);
    m_devsim.control(QJsonObject{{"cmd", "record_delay"}, {"device", "nvr16"}, {"ms", 0}});
    loginAgain();
    QTRY_COMPARE_WITH_TIMEOUT(downloads(), 0, TestTimeScale::ms(60000));
    qDeleteAll(m_rows);
    m_rows.clear();
}

void tst_AlarmDownloadRecDevsim::cleanupTestCase()
{
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        devices->logoutAll();
    alarm_tablemodel::instance()->stopDiskWorker(TestTimeScale::ms(30000));
    delete m_locator;
    delete m_window;
}

DeviceIteminfo *tst_AlarmDownloadRecDevsim::recorder() const
{
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    return devices != nullptr ? devices->findDeviceById(m_deviceId) : nullptr;
}

bool tst_AlarmDownloadRecDevsim::waitForLogin()
{
    // The login status outlives a logout; the online flag does not.
    return QTest::qWaitFor([this] { return recorder() != nullptr && recorder()->m_bOnline && recorder()->m_LoginStatus == 1; },
                           TestTimeScale::ms(60000));
}

void tst_AlarmDownloadRecDevsim::loginAgain()
{
    if (recorder() != nullptr && recorder()->m_conn == nullptr)
        recorder()->login(0, 1, QString());
    QVERIFY(waitForLogin());
}

ktChannelData *tst_AlarmDownloadRecDevsim::channel(int number) const
{
    QList<ktChannelData *> list;
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->findChannelsOfDevice(m_deviceId, list, number);
    return list.value(0);
}

alarm_modelitem *tst_AlarmDownloadRecDevsim::makeRow(int type)
{
    auto *row = new alarm_modelitem;
    row->type = type;
    m_rows << row;
    return row;
}

void tst_AlarmDownloadRecDevsim::twoAlarmsDownloadOneAfterTheOther()
{
    using namespace alarmdldevsim;
    alarmDownloadRec *jobs = alarmDownloadRec::instance();
    jobs->setTickInterval(20);
    ktChannelData *camera = channel(0);
    QVERIFY(camera != nullptr);
    camera->m_recordStrategyId = -1;
    QSignalSpy finished(jobs, &alarmDownloadRec::downloadFileSig);
    // What runs when a download reports its end: nothing, until a tick
    // starts the next job.
    QList<int> runningAtEnd;
    QObject watching;
    connect(jobs, &alarmDownloadRec::downloadFileSig, &watching, [&] { runningAtEnd << jobs->runningJobId(); });
    alarm_modelitem *first = makeRow(1);
    alarm_modelitem *second = makeRow(5);

    QVERIFY(jobs->addDownloadTask(camera, today("10:05:00"), today("10:05:20"), first));
    const int firstJob = jobs->runningJobId();
    QVERIFY(firstJob != 0);
    QVERIFY(jobs->addDownloadTask(camera, today("10:07:00"), today("10:07:30"), second));
    QCOMPARE(jobs->runningJobId(), firstJob);

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, TestTimeScale::ms(120000));
    QCOMPARE(runningAtEnd, (QList<int>{0, 0}));
    const QString folder = m_dir.filePath(QStringLiteral("videos/Download Record/")) +
                           m_today.toString(QStringLiteral("yyyyMMdd"));
    const QString stem = QStringLiteral("%1/%2_8_%3_").arg(folder).arg(camera->id()).arg(camera->name());
    const QString firstPath = stem + m_today.toString("yyyyMMdd") + QStringLiteral("100500.rf");
    const QString secondPath = stem + m_today.toString("yyyyMMdd") + QStringLiteral("100700.rf");
    QCOMPARE(finished.at(0), (QVariantList{firstPath, true}));
    QCOMPARE(finished.at(1), (QVariantList{secondPath, true}));
    QVERIFY(first->recorded && first->recordResult);
    QCOMPARE(first->recordPath, firstPath);
    QCOMPARE(second->recordPath, secondPath);
    QCOMPARE(camera->m_recordStrategyId, 1000);

    // Both are alarm recordings of their day, from the local start for as
    // long as their files last.
    const qint64 firstSeconds = fileSeconds(firstPath);
    const qint64 secondSeconds = fileSeconds(secondPath);
    QVERIFY2(firstSeconds >= 19 && firstSeconds <= 20, qPrintable(QString::number(firstSeconds)));
    QVERIFY2(secondSeconds >= 29 && secondSeconds <= 30, qPrintable(QString::number(secondSeconds)));
    const QList<AlarmRow> rows = alarmRows(m_today);
    QCOMPARE(rows.size(), 2);
    const QList<QPair<QString, qint64>> expected{{firstPath, firstSeconds}, {secondPath, secondSeconds}};
    for (int n = 0; n < 2; ++n) {
        QCOMPARE(rows.at(n).device, m_deviceId);
        QCOMPARE(rows.at(n).channel, camera->id());
        QCOMPARE(rows.at(n).path, expected.at(n).first);
        QCOMPARE(rows.at(n).start, m_now.toString(kRowTime));
        QCOMPARE(rows.at(n).end, m_now.addSecs(expected.at(n).second).toString(kRowTime));
        QCOMPARE(rows.at(n).factory, 0);
        QCOMPARE(rows.at(n).alarmType, n == 0 ? 1 : 5);
    }
    const QString table = QStringLiteral("TLocalAlarmRecordFileInfo_") + m_today.toString("yyyyMMdd");
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        if (db != nullptr)
            db->exec(QStringLiteral("DELETE FROM %1").arg(table));
    });
}

void tst_AlarmDownloadRecDevsim::droppedDownloadFailsAndTheNextStarts()
{
    alarmDownloadRec *jobs = alarmDownloadRec::instance();
    jobs->setTickInterval(20);
    ktChannelData *camera = channel(0);
    QSignalSpy finished(jobs, &alarmDownloadRec::downloadFileSig);
    alarm_modelitem *dropped = makeRow(1);
    alarm_modelitem *next = makeRow(1);
    // The recorder closes the next download's link after a few pictures.
    QVERIFY(m_devsim.dropRecordSessions(QStringLiteral("nvr16"), QStringLiteral("download"), 25) >= 0);

    QVERIFY(jobs->addDownloadTask(camera, today("09:00:00"), today("09:01:00"), dropped));
    QVERIFY(jobs->addDownloadTask(camera, today("09:10:00"), today("09:10:10"), next));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, TestTimeScale::ms(120000));
    QCOMPARE(finished.at(0).value(1).toBool(), false);
    QVERIFY(dropped->recordResult == false && !dropped->recorded);
    QCOMPARE(finished.at(1).value(1).toBool(), true);
    QVERIFY(next->recorded);
}

void tst_AlarmDownloadRecDevsim::logoutEndsTheDownloadAndTheNextStarts()
{
    alarmDownloadRec *jobs = alarmDownloadRec::instance();
    ktChannelData *camera = channel(0);
    QSignalSpy finished(jobs, &alarmDownloadRec::downloadFileSig);
    alarm_modelitem *cut = makeRow(1);
    alarm_modelitem *next = makeRow(1);
    // The recorder holds the download's answer back: it runs until logout.
    m_devsim.control(QJsonObject{{"cmd", "record_delay"}, {"device", "nvr16"}, {"ms", 600000}});

    QVERIFY(jobs->addDownloadTask(camera, today("09:20:00"), today("09:20:10"), cut));
    QVERIFY(jobs->addDownloadTask(camera, today("09:30:00"), today("09:30:10"), next));
    QTRY_COMPARE_WITH_TIMEOUT(downloads(), 1, TestTimeScale::ms(60000));
    QCOMPARE(jobs->runningDevice(), recorder());

    recorder()->logout(false);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).value(1).toBool(), false);
    QVERIFY(!cut->recordResult);
    QCOMPARE(jobs->runningDevice(), nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(downloads(), 0, TestTimeScale::ms(60000));

    // The next job waits for the recorder, then starts on a tick.
    jobs->onTimeOut();
    QCOMPARE(jobs->jobCount(), 1);
    QCOMPARE(jobs->runningJobId(), 0);
    m_devsim.control(QJsonObject{{"cmd", "record_delay"}, {"device", "nvr16"}, {"ms", 0}});
    loginAgain();
    jobs->onTimeOut();
    QVERIFY(jobs->runningJobId() != 0);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, TestTimeScale::ms(120000));
    QCOMPARE(finished.at(1).value(1).toBool(), true);
    QVERIFY(next->recorded);
}

void tst_AlarmDownloadRecDevsim::jobWhoseRecorderIsAwayIsGivenUp()
{
    alarmDownloadRec *jobs = alarmDownloadRec::instance();
    ktChannelData *camera = channel(0);
    QSignalSpy finished(jobs, &alarmDownloadRec::downloadFileSig);
    alarm_modelitem *away = makeRow(1);
    alarm_modelitem *later = makeRow(1);
    recorder()->logout(false);

    KTLocalAlarmRecordFileInfoTable *alarmRecords = Model_ServiceLocator::getLocalAlarmRecordTable();
    QVERIFY(!jobs->addDownloadTask(camera, today("09:40:00"), today("09:40:10"), away));
    QVERIFY(jobs->addDownloadTask(camera, today("09:50:00"), today("09:50:10"), later));
    jobs->onTimeOut();
    jobs->onTimeOut();
    QCOMPARE(jobs->jobCount(), 2);
    QCOMPARE(finished.count(), 0);
    // A download that never ran is no alarm recording.
    QCOMPARE(alarmRecords->openRecord(camera->id()), nullptr);
    jobs->onTimeOut();
    QCOMPARE(jobs->jobCount(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).value(1).toBool(), false);
    QVERIFY(!away->recordResult && !away->recorded);
    QCOMPARE(alarmRecords->openRecord(camera->id()), nullptr);

    // The later job was not held back by it: it starts once the recorder is back.
    loginAgain();
    jobs->onTimeOut();
    QVERIFY(jobs->runningJobId() != 0);
    const KTLocalRecordFileInfo *running = alarmRecords->openRecord(camera->id());
    QVERIFY(running != nullptr);
    QVERIFY2(running->filePath.endsWith(m_today.toString("yyyyMMdd") + QStringLiteral("095000.rf")),
             qPrintable(running->filePath));
    QCOMPARE(running->StartTime, m_now);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, TestTimeScale::ms(120000));
    QCOMPARE(finished.at(1).value(1).toBool(), true);
    QVERIFY(later->recorded);
    QCOMPARE(alarmRecords->openRecord(camera->id()), nullptr);
    // Nothing was downloaded for the job that never started.
    const QJsonArray requests = m_devsim.recordRequests(QStringLiteral("nvr16"));
    QStringList downloadBegins;
    for (const QJsonValue &request : requests) {
        if (request.toObject().value("message").toString() == QLatin1String("download"))
            downloadBegins << request.toObject().value("begin").toString();
    }
    QVERIFY2(downloadBegins.contains(today("09:50:00").toString("yyyy-MM-dd hh:mm:ss")),
             qPrintable(downloadBegins.join(", ")));
    QVERIFY(!downloadBegins.contains(today("09:40:00").toString("yyyy-MM-dd hh:mm:ss")));
}

QTEST_MAIN(tst_AlarmDownloadRecDevsim)
#include "tst_alarmdownloadrec_devsim.moc"
