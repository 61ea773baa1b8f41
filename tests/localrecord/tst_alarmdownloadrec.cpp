// The alarm downloads' queue against a scripted device object: one download
// at a time in the order the alarms came, a result ends only the job it
// names, only "download ok" is a success, a job that cannot start is given
// up after three ticks, and a device that logs out or goes away takes its
// downloads with it.
#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "comm/qdevdataevent.h"
#include "localrecord/recording/alarmdownloadrec.h"
#include "model/ktchanneldata.h"
#include "services/alarms/alarm_modelitem.h"
#include "services/alarms/alarm_tablemodel.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"
#include "support/linkageobjects.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

namespace tstalarmdownload {

// Takes downloads without a network (or refuses them when told) and keeps
// what it was asked.
class DownloadDevice : public ktDev
{
public:
    DownloadDevice() : ktDev(99) {}

    // One accepted download as the queue asked for it. Refused calls leave no entry, so the size
    // of the list is the number of downloads that really started.
    struct Request
    {
        QObject *receiver = nullptr;
        void *user = nullptr;
        QJsonObject json;
        void *handle = nullptr;
    };
    // While set, downloadByTime() answers null and keeps nothing; init() clears it before every
    // test and data row.
    bool refuse = false;
    QList<Request> requests;
    // The handles passed to stopDownload(), in call order and with duplicates kept, so a download
    // stopped twice would show as an extra entry.
    QList<void *> stopped;

    void *downloadByTime(DevTaskRequest *request) override
    {
        if (refuse)
            return nullptr;
        void *handle = reinterpret_cast<void *>(quintptr(0x7000 + requests.size() + 1));
        // The JSON text is parsed into an object of its own here, so the tests can read it later
        // without relying on how long the request lives.
        requests << Request{request->receiver, request->user,
                            QJsonDocument::fromJson(QByteArray(request->requestJson)).object(), handle};
        return handle;
    }
    void stopDownload(void *download) override { stopped << download; }
};

// A function rather than a member of the test class because findSession() is handed over as a
// plain function and has no test object to reach the list through.
QList<DeviceIteminfo *> &sessions()
{
    static QList<DeviceIteminfo *> list;
    return list;
}

// Null for an id that is not listed. The "no device" row relies on this with device id 99.
DeviceIteminfo *findSession(qulonglong id)
{
    for (DeviceIteminfo *session : sessions()) {
        if (session->ID == id)
            return session;
    }
    return nullptr;
}

// Every time in the tests is this one plus an offset, so an expected text can be worked out by
// hand: addSecs(60) appears as 09:16:00 in a request and as 20240506091600 in a file name.
const QDateTime alarmBegin(QDate(2024, 5, 6), QTime(9, 15, 0));

// The result the device layer posts for a job, handled at once.
void deliver(const QByteArray &text, int jobId)
{
    // The job id travels as a pointer-sized number, cast the same way as the user value in the
    // request. The event lives on the stack, which suits sendEvent(): it does not take ownership,
    // whereas postEvent() would delete the event later.
    QDevDataEvent event(alarmDownloadRec::DownloadEventType, text.constData(),
                        reinterpret_cast<void *>(quintptr(jobId)));
    // The handler has run by the time this returns, so a test may check the queue's state on the
    // next line without spinning the event loop.
    QCoreApplication::sendEvent(alarmDownloadRec::instance(), &event);
}

} // namespace tstalarmdownload

// The queue is a singleton that outlives each test, so a job left behind would upset the next one.
// The tests therefore share two fixed sessions, with ids 11 and 12, use channel ids of their own,
// and leave it to cleanup() to empty the queue.
class tst_AlarmDownloadRec : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around every data row as well as every plain test, so a
    // row that makes the device refuse or empties the folder setting does not affect the next.
    void init();
    void cleanup();
    void cleanupTestCase();
    void requestNamesTheJob();
    void resultEndsTheRunningJob_data();
    void resultEndsTheRunningJob();
    void resultOfAnotherJobIsIgnored();
    void jobsRunOneAtATimeInOrder();
    void waitingJobsKeepTheTickGoing();
    void jobThatCannotStartIsGivenUp_data();
    void jobThatCannotStartIsGivenUp();
    void logoutEndsTheRunningJobAsFailed();
    void deletedChannelOrDeviceTakesItsJobs();
    void alarmListShowsTheDownloadedFile();

private:
    // The new row belongs to m_rows and lives until cleanup(), which deletes it only after the
    // jobs that refer to it have been cancelled.
    alarm_modelitem *makeRow(int type);

    QTemporaryDir m_dir;
    tstalarmdownload::DownloadDevice m_device;
    tstalarmdownload::DownloadDevice m_otherDevice;
    DeviceIteminfo *m_session = nullptr;
    DeviceIteminfo *m_otherSession = nullptr;
    LinkageObjects m_objects;
    QList<alarm_modelitem *> m_rows;
};

void tst_AlarmDownloadRec::initTestCase()
{
    using namespace tstalarmdownload;
    QVERIFY(m_dir.isValid());
    m_session = new DeviceIteminfo(false);
    m_session->ID = 11;
    m_session->m_conn = &m_device;
    m_otherSession = new DeviceIteminfo(false);
    m_otherSession->ID = 12;
    m_otherSession->m_conn = &m_otherDevice;
    sessions() = {m_session, m_otherSession};
    // A channel names its device by id alone; this lookup turns 11 and 12 into the two sessions
    // and any other id into null.
    ktChannelData::setDeviceLookup(&findSession);
    // Long ticks: each test ticks by hand unless it shortens them.
    alarmDownloadRec::instance()->setTickInterval(600000);
}

void tst_AlarmDownloadRec::init()
{
    // Set again for each test because the "no folder" row empties it. The queue puts its dated
    // download folders below this path.
    getUserSettings()->setValue(QStringLiteral("file/video"), m_dir.filePath(QStringLiteral("videos")));
    m_device.refuse = false;
    m_otherDevice.refuse = false;
    // 0 is the state in which the tests expect downloads to start; those that need a logged-out
    // device set 1.
    m_session->m_ConnState = 0;
    m_otherSession->m_ConnState = 0;
}

void tst_AlarmDownloadRec::cleanup()
{
    alarmDownloadRec *downloads = alarmDownloadRec::instance();
    // Cancelling by channel removes running and waiting jobs alike. It has to come before the
    // channels and rows below are freed, since the jobs were created with pointers to them.
    for (ktChannelData *channel : m_objects.channels())
        downloads->StopAlarmRecordForDelChannel(channel);
    // On a mismatch the macro returns from cleanup() at once, so the channels and rows are then
    // left alive rather than freed while a job remains.
    QCOMPARE(downloads->jobCount(), 0);
    downloads->setTickInterval(600000);
    m_objects.clear();
    qDeleteAll(m_rows);
    m_rows.clear();
    m_device.requests.clear();
    m_device.stopped.clear();
    m_otherDevice.requests.clear();
    m_otherDevice.stopped.clear();
}

void tst_AlarmDownloadRec::cleanupTestCase()
{
    alarm_tablemodel::instance()->stopDiskWorker(30000);
    // Withdrawn before the sessions are deleted, so that no lookup can hand out a pointer to a
    // freed one.
    ktChannelData::setDeviceLookup(nullptr);
    tstalarmdownload::sessions().clear();
    // The connections are members of this test object and not the sessions' to keep, so the
    // sessions let go of them before they are deleted.
    m_session->m_conn = nullptr;
    m_otherSession->m_conn = nullptr;
    delete m_session;
    delete m_otherSession;
}

alarm_modelitem *tst_AlarmDownloadRec::makeRow(int type)
{
    auto *row = new alarm_modelitem;
    row->type = type;
    m_rows << row;
    return row;
}

void tst_AlarmDownloadRec::requestNamesTheJob()
{
    using namespace tstalarmdownload;
    alarmDownloadRec *downloads = alarmDownloadRec::instance();
    // The colon in the name is deliberate: the expected file name below has an underscore in its
    // place.
    ktChannelData *gate = m_objects.channel(501, 11, 3, QStringLiteral("Gate:East"));
    // With nothing else queued the job starts inside this call, so the request is there to check
    // without a tick.
    QVERIFY(downloads->addDownloadTask(gate, alarmBegin, alarmBegin.addSecs(40), makeRow(1)));

    QCOMPARE(m_device.requests.size(), 1);
    const DownloadDevice::Request request = m_device.requests.first();
    QCOMPARE(request.receiver, downloads);
    // The job's id, not its address, comes back with the results.
    QCOMPARE(request.user, reinterpret_cast<void *>(quintptr(downloads->runningJobId())));
    // The folder is the day the alarm began. The file name holds the channel's id 501, its cleaned
    // name and the begin time down to the second.
    const QString expectedPath =
        m_dir.filePath(QStringLiteral("videos/Download Record/20240506/501_8_Gate_East_20240506091500.rf"));
    // The whole object is compared, so a surplus key fails as surely as a missing one. "channel"
    // is the channel's number on the device, 3, not its id 501, and the end time is the begin plus
    // 40 seconds.
    const QJsonObject expected{{"max single file size", getRecordFileMaxSizeMB()},
                               {"file name", expectedPath},
                               {"end time", "2024-05-06 09:15:40"},
                               {"begin time", "2024-05-06 09:15:00"},
                               {"streamtype", 0},
                               {"type", -1},
                               {"channel", 3}};
    QCOMPARE(request.json, expected);
    // The scripted device writes no file, so the folder can only have been made by the queue
    // before it asked for the download.
    QVERIFY(QFileInfo(expectedPath).dir().exists());
    QCOMPARE(downloads->runningDevice(), m_session);
}

void tst_AlarmDownloadRec::resultEndsTheRunningJob_data()
{
    // Each row gives the text the device reports, whether it ends the job, and whether that end
    // counts as a success. Rows that do not end the job never reach the check of the last column.
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("ok");
    QTest::newRow("download ok") << QByteArray(R"({"status": "download ok"})") << true << true;
    QTest::newRow("download close is an early end")
        << QByteArray(R"({"status": "download close"})") << true << false;
    QTest::newRow("no file") << QByteArray(R"({"status": "no file"})") << true << false;
    // A status that is not a string still ends the job, as a failure; compare the empty and the
    // absent status below, which leave it running.
    QTest::newRow("a numeric status") << QByteArray(R"({"status": 291})") << true << false;
    QTest::newRow("progress") << QByteArray(R"({"status": "download percent", "percent": 40})") << false << false;
    QTest::newRow("empty status") << QByteArray(R"({"status": ""})") << false << false;
    QTest::newRow("no status") << QByteArray(R"({"percent": 40})") << false << false;
    // The bare success words without a JSON object around them must not pass for a success.
    QTest::newRow("not JSON") << QByteArray("download ok") << false << false;
}

void tst_AlarmDownloadRec::resultEndsTheRunningJob()
{
    using namespace tstalarmdownload;
    QFETCH(QByteArray, result);
    QFETCH(bool, ends);
    QFETCH(bool, ok);
    alarmDownloadRec *downloads = alarmDownloadRec::instance();
    QSignalSpy finished(downloads, &alarmDownloadRec::downloadFileSig);
    ktChannelData *channel = m_objects.channel(502, 11, 1, QStringLiteral("Yard"));
    alarm_modelitem *row = makeRow(2);
    QVERIFY(downloads->addDownloadTask(channel, alarmBegin, alarmBegin.addSecs(30), row));
    const int job = downloads->runningJobId();
    // Read before the result is delivered. value(0) gives an empty request if none was made, so a
    // failed start shows as a mismatch instead of an out-of-range access.
    const QString path = m_device.requests.value(0).json.value("file name").toString();

    deliver(result, job);

    // The job stays in the queue in this case, still running; cleanup() cancels it.
    if (!ends) {
        QCOMPARE(finished.count(), 0);
        QCOMPARE(downloads->runningJobId(), job);
        QVERIFY(m_device.stopped.isEmpty());
        QVERIFY(!row->recordResult);
        return;
    }
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().value(0).toString(), path);
    QCOMPARE(finished.first().value(1).toBool(), ok);
    QCOMPARE(downloads->jobCount(), 0);
    // 0 stands for no running job, so it can never be a job's own id.
    QCOMPARE(downloads->runningJobId(), 0);
    // The handle is given back to the device exactly once however the job ended, after a success
    // too.
    QCOMPARE(m_device.stopped, QList<void *>{m_device.requests.value(0).handle});
    QCOMPARE(row->recordResult, ok);
    QCOMPARE(row->recorded, ok);
    // A failed download leaves the path empty, so the row never names a file that did not arrive.
    QCOMPARE(row->recordPath, ok ? path : QString());
    QCOMPARE(channel->m_recordStrategyId, 1000);
}

void tst_AlarmDownloadRec::resultOfAnotherJobIsIgnored()
{
    using namespace tstalarmdownload;
    alarmDownloadRec *downloads = alarmDownloadRec::instance();
    QSignalSpy finished(downloads, &alarmDownloadRec::downloadFileSig);
    ktChannelData *first = m_objects.channel(503, 11, 1, QStringLiteral("Door"));
    ktChannelData *second = m_objects.channel(504, 11, 2, QStringLiteral("Hall"));
    QVERIFY(downloads->addDownloadTask(first, alarmBegin, alarmBegin.addSecs(30), nullptr));
    // The id has to be taken now; once the job is cancelled the queue no longer reports it.
    const int cancelled = downloads->runningJobId();
    downloads->StopAlarmRecordForDelChannel(first);
    QCOMPARE(m_device.stopped.size(), 1);
    QVERIFY(downloads->addDownloadTask(second, alarmBegin, alarmBegin.addSecs(30), nullptr));
    const int running = downloads->runningJobId();
    // Ids only grow. Were the cancelled job's id given out again, its late result would end the
    // new job.
    QVERIFY(running > cancelled);
    QVERIFY(downloads->addDownloadTask(second, alarmBegin.addSecs(60), alarmBegin.addSecs(90), nullptr));

    // The cancelled job's late result, and one naming a job that waits.
    deliver(R"({"status": "download ok"})", cancelled);
    // Counts on ids rising by one per job: if the running job is 6, the one queued after it is 7.
    deliver(R"({"status": "download ok"})", running + 1);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(downloads->runningJobId(), running);
    QCOMPARE(downloads->jobCount(), 2);
}

void tst_AlarmDownloadRec::jobsRunOneAtATimeInOrder()
{
    using namespace tstalarmdownload;
    alarmDownloadRec *downloads = alarmDownloadRec::instance();
    QSignalSpy finished(downloads, &alarmDownloadRec::downloadFileSig);
    ktChannelData *channel = m_objects.channel(505, 11, 4, QStringLiteral("Dock"));
    QVERIFY(downloads->addDownloadTask(channel, alarmBegin, alarmBegin.addSecs(30), nullptr));
    QVERIFY(downloads->addDownloadTask(channel, alarmBegin.addSecs(100), alarmBegin.addSecs(130), nullptr));
    QVERIFY(downloads->addDownloadTask(channel, alarmBegin.addSecs(200), alarmBegin.addSecs(230), nullptr));
    // Only the first job was started on being added; the other two wait.
    QCOMPARE(m_device.requests.size(), 1);

    // A tick while a download runs starts nothing.
    downloads->onTimeOut();
    QCOMPARE(m_device.requests.size(), 1);

    // Round n ends job n and then ticks, so the number of requests goes 2, 3, 3: the last tick
    // finds nothing left to start. The begin times checked are 09:15:00, 09:16:40 and 09:18:20.
    for (int n = 1; n <= 3; ++n) {
        const int job = downloads->runningJobId();
        QCOMPARE(m_device.requests.value(n - 1).json.value("begin time").toString(),
                 alarmBegin.addSecs(100 * (n - 1)).toString("yyyy-MM-dd hh:mm:ss"));
        deliver(R"({"status": "download ok"})", job);
        QCOMPARE(finished.count(), n);
        // The end of a job does not start the next one by itself; that is left to the tick.
        QCOMPARE(downloads->runningJobId(), 0);
        downloads->onTimeOut();
        QCOMPARE(m_device.requests.size(), qMin(n + 1, 3));
    }
    QCOMPARE(downloads->jobCount(), 0);
}

void tst_AlarmDownloadRec::waitingJobsKeepTheTickGoing()
{
    using namespace tstalarmdownload;
    alarmDownloadRec *downloads = alarmDownloadRec::instance();
    QSignalSpy finished(downloads, &alarmDownloadRec::downloadFileSig);
    ktChannelData *channel = m_objects.channel(506, 11, 5, QStringLiteral("Lane"));
    // Short enough for the queue's own timer to drive this test, which never calls onTimeOut()
    // itself. cleanup() puts the long interval back.
    downloads->setTickInterval(5);
    for (int n = 0; n < 3; ++n)
        QVERIFY(downloads->addDownloadTask(channel, alarmBegin.addSecs(100 * n), alarmBegin.addSecs(100 * n + 30),
                                           nullptr));
    // Each job is started by a tick of its own after the one before ended,
    // with nothing else arming the tick.
    for (int n = 1; n <= 3; ++n) {
        // QTRY_COMPARE runs the event loop while it waits, which is what lets the timer fire.
        QTRY_COMPARE(m_device.requests.size(), n);
        QTRY_VERIFY(downloads->runningJobId() != 0);
        tstalarmdownload::deliver(R"({"status": "download ok"})", downloads->runningJobId());
    }
    QCOMPARE(finished.count(), 3);
    QCOMPARE(downloads->jobCount(), 0);
}

void tst_AlarmDownloadRec::jobThatCannotStartIsGivenUp_data()
{
    // The reasons fail at different points: the device's answer, the session's state, the device
    // lookup and the folder setting. The queue has to treat them all alike.
    QTest::addColumn<QString>("reason");
    QTest::newRow("device refuses") << "refused";
    QTest::newRow("device logged out") << "logged out";
    QTest::newRow("device not in the list") << "no device";
    QTest::newRow("no record folder") << "no folder";
}

void tst_AlarmDownloadRec::jobThatCannotStartIsGivenUp()
{
    using namespace tstalarmdownload;
    QFETCH(QString, reason);
    alarmDownloadRec *downloads = alarmDownloadRec::instance();
    QSignalSpy finished(downloads, &alarmDownloadRec::downloadFileSig);
    ktChannelData *stuck = m_objects.channel(507, reason == "no device" ? 99 : 11, 6, QStringLiteral("Roof"));
    // On the other device, so that only its place behind the stuck job can hold it back.
    ktChannelData *other = m_objects.channel(508, 12, 1, QStringLiteral("Gate"));
    alarm_modelitem *row = makeRow(0);
    if (reason == "refused")
        m_device.refuse = true;
    else if (reason == "logged out")
        m_session->m_ConnState = 1;
    else if (reason == "no folder")
        getUserSettings()->setValue(QStringLiteral("file/video"), QString());

    // False means the first try failed, not that the job was dropped: it stays queued and two jobs
    // are counted below. The second call returns true although its job merely waits. The try made
    // here is not one of the three ticks.
    QVERIFY(!downloads->addDownloadTask(stuck, alarmBegin, alarmBegin.addSecs(30), row));
    QVERIFY(downloads->addDownloadTask(other, alarmBegin, alarmBegin.addSecs(30), nullptr));

    // Two ticks: the first job still waits, and the later one with it.
    downloads->onTimeOut();
    downloads->onTimeOut();
    QCOMPARE(downloads->jobCount(), 2);
    QCOMPARE(finished.count(), 0);
    QVERIFY(m_otherDevice.requests.isEmpty());

    // The third gives it up as failed; the next tick starts the later job.
    downloads->onTimeOut();
    QCOMPARE(downloads->jobCount(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().value(1).toBool(), false);
    QVERIFY(!row->recordResult);
    QVERIFY(!row->recorded);
    QVERIFY(m_device.requests.isEmpty());
    // The folder setting applies to every job, so the later one could not start either until it is
    // restored. The other reasons touch only the first job's device.
    if (reason == "no folder")
        getUserSettings()->setValue(QStringLiteral("file/video"), m_dir.filePath(QStringLiteral("videos")));
    downloads->onTimeOut();
    QCOMPARE(m_otherDevice.requests.size(), 1);
    QCOMPARE(downloads->runningDevice(), m_otherSession);
}

void tst_AlarmDownloadRec::logoutEndsTheRunningJobAsFailed()
{
    using namespace tstalarmdownload;
    alarmDownloadRec *downloads = alarmDownloadRec::instance();
    QSignalSpy finished(downloads, &alarmDownloadRec::downloadFileSig);
    ktChannelData *channel = m_objects.channel(509, 11, 7, QStringLiteral("Shed"));
    alarm_modelitem *row = makeRow(1);
    QVERIFY(downloads->addDownloadTask(channel, alarmBegin, alarmBegin.addSecs(30), row));
    QVERIFY(downloads->addDownloadTask(channel, alarmBegin.addSecs(60), alarmBegin.addSecs(90), nullptr));
    // Kept so that the stop can be matched to the very download that was running.
    void *handle = m_device.requests.value(0).handle;

    // Another device logging out changes nothing.
    downloads->stopForDevice(m_otherSession);
    QCOMPARE(finished.count(), 0);

    // As logout calls it: the device is marked logged out first.
    m_session->m_ConnState = 1;
    downloads->stopForDevice(m_session);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().value(1).toBool(), false);
    QVERIFY(!row->recordResult);
    QCOMPARE(m_device.stopped, QList<void *>{handle});
    QCOMPARE(downloads->runningDevice(), nullptr);
    // Only the running job ended; the waiting one for the same device stays queued, unlike with
    // StopAlarmRecordForDelDev(), which removes a device's waiting jobs too.
    QCOMPARE(downloads->jobCount(), 1);

    // The next job waits for the device to come back.
    downloads->onTimeOut();
    // One tick with the device away leaves the job waiting. Repeated ticks would give it up, as
    // jobThatCannotStartIsGivenUp() shows.
    QCOMPARE(m_device.requests.size(), 1);
    m_session->m_ConnState = 0;
    downloads->onTimeOut();
    QCOMPARE(m_device.requests.size(), 2);
    QCOMPARE(m_device.requests.value(1).json.value("begin time").toString(), QStringLiteral("2024-05-06 09:16:00"));
}

void tst_AlarmDownloadRec::deletedChannelOrDeviceTakesItsJobs()
{
    using namespace tstalarmdownload;
    alarmDownloadRec *downloads = alarmDownloadRec::instance();
    QSignalSpy finished(downloads, &alarmDownloadRec::downloadFileSig);
    ktChannelData *first = m_objects.channel(510, 11, 1, QStringLiteral("A"));
    ktChannelData *second = m_objects.channel(511, 11, 2, QStringLiteral("B"));
    ktChannelData *elsewhere = m_objects.channel(512, 12, 1, QStringLiteral("C"));
    // Queue order matters here: the first channel has the running job and the third one, with the
    // second channel's job between them and the other device's job last.
    QVERIFY(downloads->addDownloadTask(first, alarmBegin, alarmBegin.addSecs(30), nullptr));
    QVERIFY(downloads->addDownloadTask(second, alarmBegin, alarmBegin.addSecs(30), nullptr));
    QVERIFY(downloads->addDownloadTask(first, alarmBegin.addSecs(60), alarmBegin.addSecs(90), nullptr));
    QVERIFY(downloads->addDownloadTask(elsewhere, alarmBegin, alarmBegin.addSecs(30), nullptr));

    downloads->StopAlarmRecordForDelChannel(first);
    // Four jobs less the first channel's two. Only one of those was running, so the device sees a
    // single stop.
    QCOMPARE(downloads->jobCount(), 2);
    QCOMPARE(downloads->runningJobId(), 0);
    QCOMPARE(m_device.stopped.size(), 1);

    downloads->onTimeOut();
    QCOMPARE(m_device.requests.size(), 2);
    // Channel number 2 shows that the second channel's job moved up.
    QCOMPARE(m_device.requests.value(1).json.value("channel").toInt(), 2);
    downloads->StopAlarmRecordForDelDev(m_session);
    // The job for device 12 is all that remains, and the running download on device 11 was
    // stopped, which makes two stops in all.
    QCOMPARE(downloads->jobCount(), 1);
    QCOMPARE(m_device.stopped.size(), 2);

    downloads->onTimeOut();
    QCOMPARE(m_otherDevice.requests.size(), 1);
    // Cancelled jobs report nothing.
    QCOMPARE(finished.count(), 0);
}

void tst_AlarmDownloadRec::alarmListShowsTheDownloadedFile()
{
    using namespace tstalarmdownload;
    alarmDownloadRec *downloads = alarmDownloadRec::instance();
    QStandardItemModel *list = alarm_tablemodel::instance()->itemModel();
    // The checks below read column 5, so the list needs at least six columns.
    QVERIFY(list->columnCount() >= 6);
    ktChannelData *channel = m_objects.channel(513, 11, 1, QStringLiteral("Porch"));
    alarm_modelitem *failed = makeRow(1);
    alarm_modelitem *done = makeRow(1);
    // Each row goes in at the top, so the one inserted last, done, ends up as row 0 and failed as
    // row 1.
    for (alarm_modelitem *row : {failed, done}) {
        QList<QStandardItem *> cells;
        for (int column = 0; column < list->columnCount(); ++column)
            cells << new QStandardItem(QStringLiteral("-"));
        // The first cell carries the address of its alarm row, which ties the list's line to the
        // row given with the download. The "-" in the cells shows later whether a text was
        // replaced.
        cells.first()->setData(QVariant::fromValue(static_cast<void *>(row)), Qt::UserRole + 1);
        list->insertRow(0, cells);
    }
    QVERIFY(downloads->addDownloadTask(channel, alarmBegin, alarmBegin.addSecs(30), failed));
    QVERIFY(downloads->addDownloadTask(channel, alarmBegin.addSecs(60), alarmBegin.addSecs(90), done));
    // The failed row's job was added first and is the one running; the tick after it starts the
    // job of the done row.
    deliver(R"({"status": "no file"})", downloads->runningJobId());
    downloads->onTimeOut();
    deliver(R"({"status": "download ok"})", downloads->runningJobId());

    // Row 0 is the newest: the download that worked names its file in blue.
    const QString fileName = QFileInfo(done->recordPath).fileName();
    QVERIFY(fileName.endsWith(QStringLiteral("_20240506091600.rf")));
    QCOMPARE(list->item(0, 5)->text(), fileName);
    const QColor link = list->item(0, 5)->foreground().color();
    // Tests that blue dominates instead of an exact shade, so the link colour may be adjusted
    // without breaking this.
    QVERIFY(link.blue() > link.red() && link.blue() > link.green());
    QVERIFY(list->item(1, 5)->foreground() != list->item(0, 5)->foreground());
    // The failed download's cell must have been rewritten too, but with something other than a
    // file name.
    QVERIFY(list->item(1, 5)->text() != QStringLiteral("-"));
    QVERIFY(!list->item(1, 5)->text().endsWith(QStringLiteral(".rf")));
    // Emptied before cleanup() deletes the two rows whose addresses the cells hold.
    alarm_tablemodel::instance()->clearAlarms();
}

// The class is declared in a .cpp file with Q_OBJECT, so its generated moc code has to be included
// at the end, after the class is complete.
QTEST_MAIN(tst_AlarmDownloadRec)
#include "tst_alarmdownloadrec.moc"
