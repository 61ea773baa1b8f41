// The linked actions of alarm rows against a scripted device object: the
// device time that dates a client alarm recording (the three date formats of
// the HTTP road, the two-digit year of the parameter road, and the local time
// when the device never answers, which still brings the file into the day
// index), the shared picture job and a refused picture, the alarm sound
// queue (unheard while the sound is off, an end taking its queued entry, one
// sound heard once in a null sink), the pop-up held back by a counted
// dialog, and detaching a device while its picture hangs.
#include "alarms/alarmvideoscreen.h"
#include "alarms/ktpreviewvideoforemap.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/devrequests.h"
#include "comm/httpobj.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/alarmdownloadrec.h"
#include "localrecord/recording/ktlocalalarmrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/ktchanneldata.h"
#include "services/alarms/alarm_modelitem.h"
#include "services/alarms/alarm_tablemodel.h"
#include "services/alarms/alarmlinkstate.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/linkageobjects.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QJsonDocument>
#include <QLabel>
#include <QJsonObject>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QSound>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>

#include "support/basequeries.h"
#include "support/fakedevice.h"
#include "support/pulsenullsink.h"
#include "support/scriptedhttpdevice.h"
#include "support/testtimescale.h"

namespace tstalarmlinkage {

// Streams, recordings, pictures and message 524 without a network.
class LinkDevice : public FakeDevice
{
public:
    // Atomic because the test sets it on the GUI thread while captureFromDevice may read it on the
    // thread that takes pictures.
    std::atomic<int> captureResult{0};
    // While set, a picture waits until the test releases it.
    std::atomic<bool> holdCapture{false};
    // Starts without permits, and each hanging picture uses up one. A permit that nobody took
    // would let the next held picture straight through, so leftovers have to be drained between
    // tests.
    QSemaphore captureRelease;
    // Raised before the wait begins, which lets a test see that a picture is under way and about
    // to hang. It is never reset, so tests compare it with a value they noted earlier.
    std::atomic<int> capturesStarted{0};
    QList<QByteArray> captureRequests;
    QMutex captureRequestsMutex;
    QList<QByteArray> recordRequests;
    int recordResult = 0;
    // Handles are only ever added to these lists. A test asks whether its own handle is among
    // them, so entries from earlier tests do no harm.
    QList<void *> opened;
    QList<void *> closed;
    QList<void *> stoppedRecords;
    // The reply to message 524; empty: none comes.
    QByteArray dstReply;

    // Notes the request, counts it, and only then waits. The flag is read once: clearing
    // holdCapture lets later pictures pass but does not wake one that already waits, which needs a
    // release of the semaphore as well.
    int captureFromDevice(const char *json) override
    {
        {
            // The lock ends with this inner block. Were it held during the wait below, a test
            // reading the requests would block for as long as the picture hangs.
            QMutexLocker lock(&captureRequestsMutex);
            captureRequests << QByteArray(json);
        }
        ++capturesStarted;
        if (holdCapture)
            captureRelease.acquire();
        return captureResult;
    }
    void *openPreview(StreamOpenRequest *) override
    {
        // A made-up handle that is never dereferenced here. As the list only grows, the values of
        // one device stay distinct: 0x5100 for its first stream, 0x5101 for the second. Two
        // devices can hand out the same value, so a handle is looked up in the lists of its own
        // device.
        void *handle = reinterpret_cast<void *>(quintptr(0x5100 + opened.size()));
        opened << handle;
        return handle;
    }
    void closePreview(void *handle) override { closed << handle; }
    int startLocalRecord(void *, const char *json) override
    {
        // The request is kept even when the answer is a refusal, so a test can also show that no
        // recording was asked for at all.
        recordRequests << QByteArray(json);
        return recordResult;
    }
    int stopLocalRecord(void *handle) override
    {
        stoppedRecords << handle;
        return 0;
    }
    void webGetParam(QString request, int msgId, QObject *receiver) override
    {
        // Logged before the check for a reply, so a question that stays unanswered is counted too.
        webGets << request;
        // The reply is posted, not delivered in place. It reaches the receiver later through the
        // event loop of its own thread, whichever thread asked, and Qt takes over the event
        // object.
        if (!dstReply.isEmpty())
            QCoreApplication::postEvent(receiver, new QDevDataEvent(DevOpCode::ParamGetReply, msgId, 0,
                                                                    dstReply.constData(), nullptr));
    }
};

QList<DeviceIteminfo *> &sessions()
{
    static QList<DeviceIteminfo *> list;
    return list;
}

// Serves as the device lookup of ktChannelData. An id without a session gives null.
DeviceIteminfo *findSession(qulonglong id)
{
    for (DeviceIteminfo *session : sessions()) {
        if (session->ID == id)
            return session;
    }
    return nullptr;
}

// The rows of the day table of a file.
QStringList dayRows(const QString &table, qulonglong channelId)
{
    QStringList rows;
    // The callback writes into rows by reference, so the result depends on sendSql having run it
    // before it returns. A missing database or a failed query leaves the list empty, and a caller
    // that expects one row then fails on the count.
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        if (db == nullptr)
            return;
        QSqlQuery query(db->db);
        if (!query.exec(QStringLiteral("SELECT filePath, StartTime, EndTime FROM %1 WHERE ChannelId = %2")
                            .arg(table)
                            .arg(channelId)))
            return;
        // One text per recording in the form path|start|end, so a caller can test the path with
        // startsWith and the separator.
        while (query.next())
            rows << query.value(0).toString() + QLatin1Char('|') + query.value(1).toString() + QLatin1Char('|')
                        + query.value(2).toString();
    });
    return rows;
}

} // namespace tstalarmlinkage

// The tests share one alarm model, two sessions with a scripted device each, and databases in a
// temporary folder. Device counters and lists carry on from test to test, which is why many tests
// note a starting value first. Qt runs the slots in the order of their declaration, so moving one
// changes what the later ones find.
class tst_AlarmLinkage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void deviceTimeDatesTheRecording_data();
    void deviceTimeDatesTheRecording();
    void unansweredDeviceTimeGivesTheLocalTime();
    void recordingTheDeviceRefusesSaysSo();
    void secondAlarmSharesTheRecording();
    void picture_data();
    void picture();
    void alarmsOfOneChannelShareOnePicture();
    void soundsAreTakenOffUnheardWhileTheSoundIsOff();
    void endTakesItsQueuedSound();
    void soundIsHeardOnce();
    void countedDialogHoldsThePopup();
    void detachingWhileAPictureHangs();
    void clearDoesNotWaitForAHangingPicture();
    void releasingADeviceWaitsForItsPicture();
    void pictureWorkerKeepsOffTheDeviceList();
    // Last: a brand stays for the rest of the process.
    void popupTimeOfTheBrand();
    void downloadVariantOfTheBrand();

private:
    ktChannelData *makeChannel(qulonglong id, DeviceIteminfo *session, int number);
    alarm_modelitem *makeRow(ktChannelData *channel, int type);
    // Switches the recorder's session from the parameter road to the HTTP road of a local scripted
    // server. init and cleanup switch it back.
    void useHttpRoad(ScriptedHttpDevice *http);
    // Runs call while the recorder's picture hangs; the fifth tick of the
    // event loop releases the picture. True when call served those ticks.
    bool waitsServingTheWindow(const std::function<void()> &call);

    QTemporaryDir m_dir;
    Model_ServiceLocator *m_locator = nullptr;
    // Stands in as the main window. The pop-up test only needs one to be set, so a plain QObject
    // will do.
    QObject m_window;
    // Members and not heap objects, so the sessions that point at them must let go before those
    // sessions are deleted.
    tstalarmlinkage::LinkDevice m_device;
    tstalarmlinkage::LinkDevice m_otherDevice;
    DeviceIteminfo *m_session = nullptr;
    DeviceIteminfo *m_otherSession = nullptr;
    // Keeps the channels and rows that makeChannel and makeRow create, so cleanup can detach,
    // silence and finally delete them without knowing which test made them.
    LinkageObjects m_made;
    PulseNullSink m_pulse;
    bool m_pulseRunning = false;
};

// Sets up what the tests share. The order counts: sound server, language texts, database driver,
// databases and folders first, then the service objects that use them, and the sessions with their
// lookup last.
void tst_AlarmLinkage::initTestCase()
{
    using namespace tstalarmlinkage;
    QVERIFY(m_dir.isValid());
    // Qt can carry a pointer of this type in a queued signal or record it in a signal spy only
    // once the type is registered.
    qRegisterMetaType<ktChannelData *>();
    // The sound server first: the sound output connects once, at its first use.
    m_pulseRunning = PulseNullSink::available() && m_pulse.start();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The databases opened on the next lines need this driver, so it has to be registered before
    // them.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    deviceLoginMode = 0;
    // Recordings and pictures go below the temporary folder, which is removed with the test
    // object. The picture test relies on this prefix.
    getUserSettings()->setValue(QStringLiteral("file/video"), m_dir.filePath(QStringLiteral("videos")));
    getUserSettings()->setValue(QStringLiteral("file/picture"), m_dir.filePath(QStringLiteral("pictures")));

    m_locator = new Model_ServiceLocator;
    // The core objects come first, because the remaining services are created on top of them.
    Model_ServiceLocator::createCoreObjects(m_locator);
    Model_ServiceLocator::createObjects(m_locator);
    QVERIFY(Model_ServiceLocator::getLocalAlarmRecordTable() != nullptr);

    m_session = new DeviceIteminfo(false);
    m_session->ID = 21;
    // Each session talks to its own scripted device, so a test can show that work on one recorder
    // leaves the other alone.
    m_session->m_conn = &m_device;
    m_otherSession = new DeviceIteminfo(false);
    m_otherSession->ID = 22;
    m_otherSession->m_conn = &m_otherDevice;
    sessions() = {m_session, m_otherSession};
    ktChannelData::setDeviceLookup(&findSession);
}

void tst_AlarmLinkage::init()
{
    // Timers run only where a test lets them.
    alarm_tablemodel *model = alarm_tablemodel::instance();
    // Ten minutes each, far longer than any test. The second value is the time of the pop-up and
    // the third the poll interval of the sounds; a test that wants a timer to fire shortens just
    // that one.
    model->setLinkageIntervals(600000, 600000, 600000);
    model->setDeviceTimeWaitMs(600000);
    model->setLongPopupMs(600000);
    getUserSettings()->setValue(QStringLiteral("function-customize/AlarmSound"), false);
    // This value leaves the session on the parameter road, where the device time is asked through
    // webGetParam. useHttpRoad sets 0 instead.
    m_session->m_IsHttps = 2;
    m_session->m_httpObj = nullptr;
    for (tstalarmlinkage::LinkDevice *device : {&m_device, &m_otherDevice}) {
        device->captureResult = 0;
        device->recordResult = 0;
        device->holdCapture = false;
        // An empty reply means silence, so a test that needs the device time has to set one
        // itself.
        device->dstReply.clear();
    }
}

// Brings the shared model back to rest: no picture job, no open question for the device time, no
// sound. Every step waits for or checks its result, so work that a test leaves behind is reported
// against that test and not the next one.
void tst_AlarmLinkage::cleanup()
{
    alarm_tablemodel *model = alarm_tablemodel::instance();
    // The flag goes first, so that no further picture starts to wait, and then the permits wake
    // those that already do. Without this, detaching a channel with a hanging picture could not
    // finish.
    m_device.holdCapture = false;
    m_device.captureRelease.release(100);
    for (ktChannelData *channel : m_made.channels())
        model->detachChannel(channel);
    QTRY_COMPARE(model->captureJobCount(), 0);
    // Takes back the permits nobody used, and only after the last job has ended. Otherwise up to
    // 100 held pictures of later tests would run straight through.
    m_device.captureRelease.acquire(m_device.captureRelease.available());
    QCOMPARE(model->timeRequestCount(), 0);
    // The last sounds go with the rows' ends (twice: an entry may become the
    // playing one after its row's end went by).
    for (int round = 0; round < 2; ++round) {
        // A test may have deleted a row itself. The guarded pointer is null then, and the row is
        // passed over.
        for (const QPointer<alarm_modelitem> &row : m_made.rows()) {
            if (!row.isNull())
                model->playAlarmSound(row, false);
        }
    }
    QTRY_VERIFY(model->currentSoundEntry() == nullptr);
    QCOMPARE(model->queuedSoundCount(), 0);
    // The rows and channels are deleted only now, when no job, question or sound in the model
    // refers to them any longer.
    m_made.clear();
    // The next test starts without an HTTP object. The pointer is cleared as well, because the
    // session lives on.
    delete m_session->m_httpObj;
    m_session->m_httpObj = nullptr;
}

void tst_AlarmLinkage::cleanupTestCase()
{
    // Removed before the sessions go, so that no lookup can return one that has been deleted.
    ktChannelData::setDeviceLookup(nullptr);
    for (DeviceIteminfo *session : {m_session, m_otherSession}) {
        // The device is a member of this test and not the session's to use while it is being
        // destroyed. A session is null here when initTestCase stopped early.
        if (session != nullptr)
            session->m_conn = nullptr;
        delete session;
    }
    Model_ServiceLocator::setMainWindow(nullptr);
}

// Numbers count from 0 and names from 1: number 2 becomes "Yard 3". The channel finds its session
// later through the id given here.
ktChannelData *tst_AlarmLinkage::makeChannel(qulonglong id, DeviceIteminfo *session, int number)
{
    return m_made.channel(id, session->ID, number, QStringLiteral("Yard %1").arg(number + 1));
}

alarm_modelitem *tst_AlarmLinkage::makeRow(ktChannelData *channel, int type)
{
    return m_made.row(channel, type);
}

// With a tick every 20 ms the picture is released after about 100 ms, and exactly once. A call
// that returns without waiting gives fewer than five beats and so false. A call that blocks the
// event loop would stop the ticks, and the picture would never be released.
bool tst_AlarmLinkage::waitsServingTheWindow(const std::function<void()> &call)
{
    int beats = 0;
    QTimer heartbeat;
    // The lambda holds beats by reference. That is sound because the timer is stopped below and
    // dies with this function.
    connect(&heartbeat, &QTimer::timeout, this, [this, &beats] {
        if (++beats == 5)
            m_device.captureRelease.release();
    });
    heartbeat.start(20);
    call();
    heartbeat.stop();
    return beats >= 5;
}

void tst_AlarmLinkage::useHttpRoad(ScriptedHttpDevice *http)
{
    const quint16 port = http->start();
    // The port is chosen when the server starts, and 0 means that it could not listen.
    QVERIFY(port != 0);
    m_session->m_IsHttps = 0;
    m_session->m_HttpIp = QStringLiteral("127.0.0.1");
    m_session->m_HttpPort = port;
    m_session->m_httpObj = new httpObj(m_session, m_session);
    // With a unique connection Qt refuses to make the same link twice, so one answer is handled
    // once even if the pair is connected already.
    connect(m_session->m_httpObj, &httpObj::HttpResp, m_session, &DeviceIteminfo::recHttpResp,
            Qt::UniqueConnection);
}

// Every row describes the same moment in another spelling. Day 31 cannot be a month, so a reader
// that swaps day and month ends up with an invalid date and not with a plausible wrong one.
void tst_AlarmLinkage::deviceTimeDatesTheRecording_data()
{
    QTest::addColumn<bool>("http");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QDateTime>("expected");
    const QDateTime lastSecond(QDate(2021, 12, 31), QTime(23, 59, 58));
    QTest::newRow("YYYY-MM-DD")
        << true << QByteArray(R"({"date":"2021-12-31","time":"23:59:58","date_format":"YYYY-MM-DD"})") << lastSecond;
    QTest::newRow("DD/MM/YYYY")
        << true << QByteArray(R"({"date":"31/12/2021","time":"23:59:58","date_format":"DD/MM/YYYY"})") << lastSecond;
    QTest::newRow("MM/DD/YYYY")
        << true << QByteArray(R"({"date":"12/31/2021","time":"23:59:58","date_format":"MM/DD/YYYY"})") << lastSecond;
    // A format name the reader does not know: 12/31/2021 must come out as 31 December.
    QTest::newRow("any other format reads month first")
        << true << QByteArray(R"({"date":"12/31/2021","time":"23:59:58","date_format":"M-D-Y"})") << lastSecond;
    // The parameter road may send the year without its century: 21 has to become 2021, while 2021
    // in the next row stays as it is.
    QTest::newRow("parameter road, year 21")
        << false << QByteArray(R"({"DSTSet":{"Year":21,"Month":12,"Day":31,"Hour":23,"Minute":59,"Second":58}})")
        << lastSecond;
    QTest::newRow("parameter road, full year")
        << false << QByteArray(R"({"DSTSet":{"Year":2021,"Month":12,"Day":31,"Hour":23,"Minute":59,"Second":58}})")
        << lastSecond;
}

// Runs one recording per data row. The file and its open record exist as soon as startAlarmRecord
// returns, while the start time follows later with the reply of the device.
void tst_AlarmLinkage::deviceTimeDatesTheRecording()
{
    QFETCH(bool, http);
    QFETCH(QByteArray, reply);
    QFETCH(QDateTime, expected);
    alarm_tablemodel *model = alarm_tablemodel::instance();
    KTLocalAlarmRecordFileInfoTable *table = Model_ServiceLocator::getLocalAlarmRecordTable();
    ScriptedHttpDevice device(false);
    // Wraps the data of the row in the envelope of a successful answer. The reply is captured by
    // value, so the responder does not depend on the test's variable.
    device.responder = [reply](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.body = QByteArray(R"({"result":"success","data":)") + reply + '}';
        return answer;
    };
    if (http)
        useHttpRoad(&device);
    else
        m_device.dstReply = reply;
    // Noted for both roads: the parameter road must add exactly one question to this number, the
    // HTTP road none.
    const int gets = m_device.webGets.size();

    ktChannelData *channel = makeChannel(301, m_session, 2);
    alarm_modelitem *row = makeRow(channel, 0);
    model->startAlarmRecord(channel, model->linkState(channel), row);
    QVERIFY(row->recorded);
    QVERIFY(!row->recordPath.isEmpty());
    KTLocalRecordFileInfo *record = table->openRecord(301);
    QVERIFY(record != nullptr);
    QCOMPARE(record->filePath, row->recordPath);
    QCOMPARE(record->AlarmType, 0);
    QCOMPARE(record->GroupDevId, qulonglong(21));
    // The record is fetched again at every try, because its start time is filled in while the
    // event loop runs.
    QTRY_COMPARE(table->openRecord(301)->StartTime, expected);
    QCOMPARE(model->timeRequestCount(), 0);

    if (http) {
        QCOMPARE(device.requests.size(), 1);
        // The part after the question mark is cut off, so only the path has to match.
        QCOMPARE(device.requests.first().target.split('?').first(), QByteArray("/API/SystemConfig/DateTime/Get"));
        // Parsed objects are compared, not texts, so neither the order of keys nor spacing
        // matters.
        QCOMPARE(QJsonDocument::fromJson(device.requests.first().body).object(),
                 (QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}}));
        QCOMPARE(m_device.webGets.size(), gets);
    } else {
        // Asked on the request thread, never on the GUI thread.
        QCOMPARE(m_device.webGets.size(), gets + 1);
        QCOMPARE(QJsonDocument::fromJson(m_device.webGets.last().toUtf8()).object(),
                 (QJsonObject{{QStringLiteral("message"), 524},
                              {QStringLiteral("type"), 1000},
                              {QStringLiteral("data"), QString()}}));
    }
}

// The stream library refuses to record: the operator is told in words, with
// the failure look, and the row keeps no path of a file that never was.
void tst_AlarmLinkage::recordingTheDeviceRefusesSaysSo()
{
    alarm_tablemodel *model = alarm_tablemodel::instance();
    m_device.recordResult = -1;
    ktChannelData *channel = makeChannel(303, m_session, 4);
    alarm_modelitem *row = makeRow(channel, 0);
    model->startAlarmRecord(channel, model->linkState(channel), row);
    QVERIFY(row->recordPath.isEmpty());
    Widget_Popup *notice = Model_ServiceLocator::getMsgHelper()->popupWindow();
    QVERIFY(notice != nullptr);
    // If the text were missing from the language table, the next comparison could pass with two
    // empty strings.
    QVERIFY(!LanguageTable::text(7).isEmpty());
    QCOMPARE(notice->textLabel()->text(), LanguageTable::text(7));
    QCOMPARE(notice->shownKind(), NoticeKind::Failure);
}

// The server takes the request and holds its answer back, for the start of the recording as well
// as for its end. Both times have to come from the local clock once the wait runs out.
void tst_AlarmLinkage::unansweredDeviceTimeGivesTheLocalTime()
{
    alarm_tablemodel *model = alarm_tablemodel::instance();
    KTLocalAlarmRecordFileInfoTable *table = Model_ServiceLocator::getLocalAlarmRecordTable();
    ScriptedHttpDevice device(false);
    device.responder = [](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.hold = true;
        return answer;
    };
    useHttpRoad(&device);
    // Shortened from ten minutes, so that the fallback happens within the test.
    model->setDeviceTimeWaitMs(200);

    ktChannelData *channel = makeChannel(302, m_session, 3);
    alarm_modelitem *row = makeRow(channel, 1);
    // One second of slack in case the stored time has no milliseconds: a start at 10:00:00.700
    // kept as 10:00:00 would otherwise lie before this moment.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    model->startAlarmRecord(channel, model->linkState(channel), row);
    const QString path = row->recordPath;
    QVERIFY(!path.isEmpty());
    QTRY_VERIFY(table->openRecord(302) != nullptr && table->openRecord(302)->StartTime.isValid());
    QVERIFY(table->openRecord(302)->StartTime >= before);
    QCOMPARE(model->timeRequestCount(), 0);

    // The recording ends; its end time does not come either.
    AlarmLinkState *state = model->linkState(channel);
    QVERIFY(state->recordStopTimer != nullptr);
    // The handle is kept here, because the lists of the device are checked only after the
    // recording has ended.
    void *handle = state->previewHandle;
    // Restarting the running timer with 0 ends the recording at the next turn of the event loop,
    // along the same path as its regular end.
    state->recordStopTimer->start(0);
    QTRY_VERIFY(state->recordStopTimer == nullptr);
    QVERIFY(m_device.stoppedRecords.contains(handle));
    QVERIFY(m_device.closed.contains(handle));
    QVERIFY(state->recordPath.isEmpty());
    // The open record goes only when the question for the end time is settled, so this waits
    // through the second timeout.
    QTRY_VERIFY(table->openRecord(302) == nullptr);
    QCOMPARE(model->timeRequestCount(), 0);
    QCOMPARE(channel->m_recordingMark, 1000);
    // The finished recording has moved from the open records into the day table, with exactly one
    // row although the device never gave a time.
    const QStringList rows = tstalarmlinkage::dayRows(table->dayTableName(path), 302);
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows.first().startsWith(path + QLatin1Char('|')), qPrintable(rows.first()));
}

// A second alarm on a channel that is already recording joins in: no new stream, the same file,
// and the end time of the first alarm.
void tst_AlarmLinkage::secondAlarmSharesTheRecording()
{
    alarm_tablemodel *model = alarm_tablemodel::instance();
    m_device.dstReply = R"({"DSTSet":{"Year":2024,"Month":5,"Day":6,"Hour":9,"Minute":0,"Second":0}})";
    ktChannelData *channel = makeChannel(303, m_session, 4);
    AlarmLinkState *state = model->linkState(channel);
    alarm_modelitem *first = makeRow(channel, 0);
    alarm_modelitem *second = makeRow(channel, 1);
    const int opened = m_device.opened.size();
    model->startAlarmRecord(channel, state, first);
    QVERIFY(state->recordStopTimer->isActive());
    // Example: if 599990 ms are left here, the timer must show no more than that after the second
    // alarm. A restart would put it back to 600000.
    const int remaining = state->recordStopTimer->remainingTime();
    model->startAlarmRecord(channel, state, second);
    QCOMPARE(m_device.opened.size(), opened + 1);
    QCOMPARE(second->recordPath, first->recordPath);
    QVERIFY(second->recorded);
    // Not restarted: the recording ends after the time of its first alarm.
    QVERIFY(state->recordStopTimer->remainingTime() <= remaining);
}

void tst_AlarmLinkage::picture_data()
{
    QTest::addColumn<int>("result");
    QTest::newRow("taken") << 0;
    QTest::newRow("refused") << -1;
}

void tst_AlarmLinkage::picture()
{
    QFETCH(int, result);
    alarm_tablemodel *model = alarm_tablemodel::instance();
    m_device.captureResult = result;
    ktChannelData *channel = makeChannel(304, m_session, 5);
    alarm_modelitem *row = makeRow(channel, 0);
    // The spy is set up before the job is queued, so the signal cannot slip by unseen.
    QSignalSpy pictures(row, &alarm_modelitem::SendUpdataTab);
    model->queueCapture(channel, model->linkState(channel), row);
    QTRY_COMPARE(pictures.count(), 1);
    QTRY_VERIFY(row->captured);
    QCOMPARE(model->captureJobCount(), 0);
    QByteArray request;
    {
        // The picture thread appends to this list, so it is read under the same mutex and copied
        // out.
        QMutexLocker lock(&m_device.captureRequestsMutex);
        request = m_device.captureRequests.last();
    }
    const QJsonObject asked = QJsonDocument::fromJson(request).object();
    // The device is sent the number counted from 0, although the channel is named "Yard 6".
    QCOMPARE(asked.value(QStringLiteral("channel")).toInt(), 5);
    const QString picture = asked.value(QStringLiteral("picture name")).toString();
    QVERIFY(picture.startsWith(m_dir.filePath(QStringLiteral("pictures"))));
    // A refused picture leaves the row captured without a file (UI text 1229).
    QCOMPARE(row->capturePath, result < 0 ? QString() : picture);
}

void tst_AlarmLinkage::alarmsOfOneChannelShareOnePicture()
{
    alarm_tablemodel *model = alarm_tablemodel::instance();
    m_device.holdCapture = true;
    ktChannelData *channel = makeChannel(305, m_session, 6);
    AlarmLinkState *state = model->linkState(channel);
    alarm_modelitem *motion = makeRow(channel, 0);
    alarm_modelitem *input = makeRow(channel, 1);
    const int started = m_device.capturesStarted;
    model->queueCapture(channel, state, motion);
    // Waits until the first picture is really under way. The second alarm then meets a running job
    // and not one that is still queued.
    QTRY_COMPARE(m_device.capturesStarted.load(), started + 1);
    model->queueCapture(channel, state, input);
    QCOMPARE(model->captureJobCount(), 1);
    // Cleared before the release, so a wrongly started second picture would not hang but would
    // show up in the count below.
    m_device.holdCapture = false;
    m_device.captureRelease.release();
    QTRY_VERIFY(motion->captured);
    QTRY_COMPARE(model->captureJobCount(), 0);
    QCOMPARE(m_device.capturesStarted.load(), started + 1);
    // Only the row that started the job is marked as captured. The alarm that joined later gets no
    // picture of its own.
    QVERIFY(!input->captured);
}

void tst_AlarmLinkage::soundsAreTakenOffUnheardWhileTheSoundIsOff()
{
    alarm_tablemodel *model = alarm_tablemodel::instance();
    ktChannelData *gate = makeChannel(306, m_session, 7);
    ktChannelData *yard = makeChannel(307, m_session, 8);
    // The first entry becomes the current one at once, and the other two wait in the queue behind
    // it.
    model->playAlarmSound(makeRow(gate, 0), true);
    model->playAlarmSound(makeRow(yard, 0), true);
    model->playAlarmSound(makeRow(yard, 1), true);
    QVERIFY(model->currentSoundEntry() != nullptr);
    QCOMPARE(model->currentSoundEntry()->channelId, qulonglong(306));
    // Off: no sound is made for it at all.
    QVERIFY(model->currentSoundEntry()->sound == nullptr);
    QCOMPARE(model->queuedSoundCount(), 2);

    model->setLinkageIntervals(600000, 600000, 20);
    // The poll interval is taken with the next entry: the first one ends by hand.
    model->playAlarmSound(m_made.rows().first(), false);
    // The yard's first entry moves up and already runs on the 20 ms poll. It and the one after it
    // then drop out by themselves, which leaves nothing current and nothing queued.
    QCOMPARE(model->currentSoundEntry()->channelId, qulonglong(307));
    QCOMPARE(model->currentSoundEntry()->type, 0);
    QCOMPARE(model->queuedSoundCount(), 1);
    QTRY_VERIFY(model->currentSoundEntry() == nullptr);
    QCOMPARE(model->queuedSoundCount(), 0);
}

// An end is matched by channel and type, not by row object: each end of a waiting or unrelated
// alarm here is a fresh row with isStart set to 0.
void tst_AlarmLinkage::endTakesItsQueuedSound()
{
    alarm_tablemodel *model = alarm_tablemodel::instance();
    ktChannelData *gate = makeChannel(308, m_session, 9);
    ktChannelData *yard = makeChannel(309, m_session, 10);
    alarm_modelitem *playing = makeRow(gate, 0);
    model->playAlarmSound(playing, true);
    model->playAlarmSound(makeRow(yard, 0), true);
    model->playAlarmSound(makeRow(yard, 1), true);
    QCOMPARE(model->queuedSoundCount(), 2);

    // The motion end of the yard: its waiting entry goes, the gate plays on.
    alarm_modelitem *end = makeRow(yard, 0);
    end->isStart = 0;
    model->playAlarmSound(end, false);
    QCOMPARE(model->queuedSoundCount(), 1);
    QCOMPARE(model->currentSoundEntry()->channelId, qulonglong(308));
    // An end of another type of the gate changes nothing.
    alarm_modelitem *otherEnd = makeRow(gate, 2);
    otherEnd->isStart = 0;
    model->playAlarmSound(otherEnd, false);
    QCOMPARE(model->queuedSoundCount(), 1);
    QCOMPARE(model->currentSoundEntry()->channelId, qulonglong(308));
    // The gate's end: the yard's alarm input follows.
    model->playAlarmSound(playing, false);
    QCOMPARE(model->currentSoundEntry()->channelId, qulonglong(309));
    QCOMPARE(model->currentSoundEntry()->type, 1);
    QCOMPARE(model->queuedSoundCount(), 0);
}

void tst_AlarmLinkage::soundIsHeardOnce()
{
    // Skipped where no null sink is available, because the number of playing streams could not be
    // measured then.
    if (!m_pulseRunning)
        QSKIP("PulseAudio could not be started with a null sink");
    alarm_tablemodel *model = alarm_tablemodel::instance();
    getUserSettings()->setValue(QStringLiteral("function-customize/AlarmSound"), true);
    getUserSettings()->setValue(QStringLiteral("sound/motiondetection"),
                                qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/sound/Alarm.WAV"));
    const int pollMs = 1000;
    model->setLinkageIntervals(600000, 600000, pollMs);
    ktChannelData *gate = makeChannel(310, m_session, 11);
    ktChannelData *yard = makeChannel(311, m_session, 12);
    QCOMPARE(m_pulse.playingStreams(), 0);

    model->playAlarmSound(makeRow(gate, 0), true);
    model->playAlarmSound(makeRow(yard, 0), true);
    const AlarmSoundEntry *current = model->currentSoundEntry();
    // With the setting on, the entry owns a real sound object, in contrast to the test with the
    // sound off.
    QVERIFY(current != nullptr && current->sound != nullptr);
    QCOMPARE(current->sound->fileName(), getSettingString(LocalConfig::instance()->soundMotionDetection));
    QCOMPARE(model->queuedSoundCount(), 1);
    QTRY_VERIFY(m_pulse.playingStreams() >= 1);

    // The yard's end takes its entry before it was heard: the gate's sound is
    // the only one, and it is heard once.
    alarm_modelitem *end = makeRow(yard, 0);
    end->isStart = 0;
    model->playAlarmSound(end, false);
    QCOMPARE(model->queuedSoundCount(), 0);
    // The poll notices that the sound has finished and drops the entry. The limit is scaled for
    // slow machines.
    QTRY_VERIFY_WITH_TIMEOUT(model->currentSoundEntry() == nullptr, TestTimeScale::ms(20000));
    QTRY_COMPARE(m_pulse.playingStreams(), 0);
    // Two further poll intervals of silence show that the finished sound is not started a second
    // time.
    QTest::qWait(2 * pollMs);
    QCOMPARE(m_pulse.playingStreams(), 0);
    getUserSettings()->setValue(QStringLiteral("function-customize/AlarmSound"), false);
}

void tst_AlarmLinkage::countedDialogHoldsThePopup()
{
    alarm_tablemodel *model = alarm_tablemodel::instance();
    Dialog_Base *popup = model->alarmPopupDialog();
    QVERIFY(popup != nullptr && popup->isHidden());
    ktChannelData *channel = makeChannel(312, m_session, 13);
    AlarmLinkState *state = model->linkState(channel);

    // Without a main window nothing pops up.
    Model_ServiceLocator::setMainWindow(nullptr);
    model->showAlarmPopup(channel, state, makeRow(channel, 0));
    QVERIFY(popup->isHidden());
    QVERIFY(state->popupTimer == nullptr);

    Model_ServiceLocator::setMainWindow(&m_window);
    {
        // A counted dialog raises openDialogCount while it exists, and deleting it brings the
        // count back to 0. That must happen before the last part, where the pop-up is expected.
        auto *working = new Dialog_Base(new QWidget, QStringLiteral("working"), nullptr, true, 0);
        QVERIFY(Dialog_Base::openDialogCount >= 1);
        model->showAlarmPopup(channel, state, makeRow(channel, 0));
        QVERIFY(popup->isHidden());
        QVERIFY(state->popupTimer == nullptr);
        delete working;
    }
    QCOMPARE(Dialog_Base::openDialogCount, 0);

    // Only the pop-up time is shortened, to 300 ms, so its end can be watched.
    model->setLinkageIntervals(600000, 300, 600000);
    QSignalSpy allStopped(model->alarmVideoScreen(), &AlarmVideoScreen::allPreviewStop);
    model->showAlarmPopup(channel, state, makeRow(channel, 0));
    QVERIFY(!popup->isHidden());
    QVERIFY(state->popupTimer != nullptr && state->popupTimer->isActive());
    // The channel's panes stop when its time is over, and the window hides.
    QTRY_VERIFY(state->popupTimer == nullptr);
    QTRY_VERIFY(popup->isHidden());
    Model_ServiceLocator::setMainWindow(nullptr);
}

// Gives the recorder everything at once: a recording, a pop-up, a hanging picture and a waiting
// one. Detaching must end all of it, close the stream and keep the file, while a channel of the
// other recorder is left untouched.
void tst_AlarmLinkage::detachingWhileAPictureHangs()
{
    alarm_tablemodel *model = alarm_tablemodel::instance();
    Model_ServiceLocator::setMainWindow(&m_window);
    m_device.dstReply = R"({"DSTSet":{"Year":2024,"Month":5,"Day":6,"Hour":9,"Minute":0,"Second":0}})";
    m_device.holdCapture = true;
    ktChannelData *gate = makeChannel(313, m_session, 14);
    ktChannelData *yard = makeChannel(314, m_session, 15);
    ktChannelData *elsewhere = makeChannel(315, m_otherSession, 0);
    alarm_modelitem *gateRow = makeRow(gate, 0);
    alarm_modelitem *yardRow = makeRow(yard, 0);
    const int started = m_device.capturesStarted;
    model->startAlarmRecord(gate, model->linkState(gate), gateRow);
    model->showAlarmPopup(gate, model->linkState(gate), gateRow);
    model->queueCapture(gate, model->linkState(gate), gateRow);
    QTRY_COMPARE(m_device.capturesStarted.load(), started + 1);
    // Waits behind the hanging one.
    model->queueCapture(yard, model->linkState(yard), yardRow);
    // Asking for the state creates it. It belongs to the other recorder and must still exist after
    // the detaching.
    model->linkState(elsewhere);
    KTLocalAlarmRecordFileInfoTable *table = Model_ServiceLocator::getLocalAlarmRecordTable();
    QVERIFY(table->openRecord(313) != nullptr);
    const QString path = gateRow->recordPath;
    // Read before the detaching, because the link state that holds the handle is gone afterwards.
    void *stream = model->linkState(gate)->previewHandle;
    QVERIFY(stream != nullptr);

    QSignalSpy closedChannels(model->alarmVideoScreen(), &AlarmVideoScreen::longOutClosedChannel);
    // The window keeps being served while the picture hangs: a tick of the
    // event loop releases it.
    QVERIFY(waitsServingTheWindow([this, model] { model->detachDevice(m_session, 0); }));

    QCOMPARE(model->captureJobCount(), 0);
    // The job count is already 0, but the result reaches the row through the event loop, hence the
    // waiting check.
    QTRY_VERIFY(gateRow->captured);
    // The waiting picture of the device was cancelled, never taken.
    QCOMPARE(m_device.capturesStarted.load(), started + 1);
    QVERIFY(!model->hasLinkState(gate));
    QVERIFY(!model->hasLinkState(yard));
    QVERIFY(model->hasLinkState(elsewhere));
    // One signal for each of the recorder's two channels, and none for the channel of the other
    // recorder.
    QCOMPARE(closedChannels.count(), 2);
    QVERIFY(m_device.stoppedRecords.contains(stream));
    QVERIFY(m_device.closed.contains(stream));
    // The recording's file is kept in the day index as far as it got.
    QVERIFY(table->openRecord(313) == nullptr);
    QCOMPARE(model->timeRequestCount(), 0);
    // The file is found under the path noted earlier, with a single row, although the recording
    // was cut short.
    QCOMPARE(tstalarmlinkage::dayRows(table->dayTableName(path), 313).size(), 1);
    // No pane shows a channel of the recorder any more.
    for (KTPreviewVideoForEmap *pane : model->alarmVideoScreen()->panes())
        QVERIFY(pane == nullptr || (pane->channel() != gate && pane->channel() != yard));
    // The emptied pop-up stays until the user closes it.
    model->OnClosePopupDialog();
    model->alarmPopupDialog()->hide();
    Model_ServiceLocator::setMainWindow(nullptr);
}

// Clearing the list drops the waiting picture but leaves the running one to end on its own, so the
// job count falls from 2 to 1 and the call returns at once.
void tst_AlarmLinkage::clearDoesNotWaitForAHangingPicture()
{
    alarm_tablemodel *model = alarm_tablemodel::instance();
    m_device.holdCapture = true;
    ktChannelData *gate = makeChannel(316, m_session, 1);
    ktChannelData *yard = makeChannel(317, m_session, 2);
    // Guarded pointers, because one of the rows is deleted below while the picture thread still
    // works for it.
    QPointer<alarm_modelitem> gateRow = makeRow(gate, 0);
    QPointer<alarm_modelitem> yardRow = makeRow(yard, 0);
    const int started = m_device.capturesStarted;
    model->queueCapture(gate, model->linkState(gate), gateRow);
    QTRY_COMPARE(m_device.capturesStarted.load(), started + 1);
    model->queueCapture(yard, model->linkState(yard), yardRow);

    QElapsedTimer cleared;
    cleared.start();
    model->clearAlarms();
    // The picture is released only after this check, so a clear that waited for it would never
    // return. The limit also catches one that gives up late.
    QVERIFY(cleared.elapsed() < TestTimeScale::ms(5000));
    QCOMPARE(model->captureJobCount(), 1);
    // The row goes while its picture is taken: the picture finds it gone.
    delete gateRow.data();
    m_device.holdCapture = false;
    m_device.captureRelease.release();
    QTRY_COMPARE(model->captureJobCount(), 0);
    // Delivers whatever the finished job has posted, so a result meant for the deleted row would
    // arrive here, inside the test.
    QCoreApplication::processEvents();
    QCOMPARE(m_device.capturesStarted.load(), started + 1);
    QVERIFY(!yardRow->captured);
}

// What a logout does before the device object goes.
void tst_AlarmLinkage::releasingADeviceWaitsForItsPicture()
{
    alarm_tablemodel *model = alarm_tablemodel::instance();
    m_device.holdCapture = true;
    m_otherDevice.holdCapture = true;
    ktChannelData *gate = makeChannel(318, m_session, 3);
    ktChannelData *yard = makeChannel(319, m_session, 4);
    ktChannelData *elsewhere = makeChannel(320, m_otherSession, 1);
    alarm_modelitem *gateRow = makeRow(gate, 0);
    const int started = m_device.capturesStarted;
    model->queueCapture(gate, model->linkState(gate), gateRow);
    // The gate's picture must be running before the yard's is queued, so that one is to be waited
    // for and the other to be cancelled.
    QTRY_COMPARE(m_device.capturesStarted.load(), started + 1);
    model->queueCapture(yard, model->linkState(yard), makeRow(yard, 0));
    model->queueCapture(elsewhere, model->linkState(elsewhere), makeRow(elsewhere, 0));
    QCOMPARE(model->captureJobCount(), 3);

    // The call may not return while the picture of this device still runs, and it has to keep the
    // event loop going meanwhile.
    QVERIFY(waitsServingTheWindow([this] { alarm_tablemodel::releaseDeviceCaptures(m_session); }));
    // The running picture ended before the call returned; the waiting one of
    // the device was cancelled; the other device's picture is still to come.
    QCOMPARE(m_device.capturesStarted.load(), started + 1);
    QTRY_VERIFY(gateRow->captured);
    // The flag and the permit together cover both cases: the other device's picture may not have
    // started yet or may already hang.
    m_otherDevice.holdCapture = false;
    m_otherDevice.captureRelease.release();
    QTRY_COMPARE(model->captureJobCount(), 0);
    QCOMPARE(m_device.capturesStarted.load(), started + 1);
    // cleanup drains only the permits of the first device, so a leftover permit of this one has to
    // be taken back here.
    m_otherDevice.captureRelease.acquire(m_otherDevice.captureRelease.available());
}

// The device list belongs to the GUI thread: a picture job takes its device
// and file name when it is queued.
void tst_AlarmLinkage::pictureWorkerKeepsOffTheDeviceList()
{
    // Static, so that the lambda needs no capture and can be set as the lookup in place of the
    // plain function. It is set to 0 on its own line, because the initialiser runs only once.
    static std::atomic<int> lookupsOffTheGuiThread{0};
    lookupsOffTheGuiThread = 0;
    ktChannelData::setDeviceLookup([](qulonglong id) {
        // Counts lookups made on any thread but that of the application object. The session is
        // still returned, so the pictures are taken as usual.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++lookupsOffTheGuiThread;
        return tstalarmlinkage::findSession(id);
    });
    alarm_tablemodel *model = alarm_tablemodel::instance();
    ktChannelData *gate = makeChannel(321, m_session, 5);
    ktChannelData *yard = makeChannel(322, m_otherSession, 6);
    const int started = m_device.capturesStarted + m_otherDevice.capturesStarted;
    model->queueCapture(gate, model->linkState(gate), makeRow(gate, 0));
    model->queueCapture(yard, model->linkState(yard), makeRow(yard, 0));
    QTRY_COMPARE(model->captureJobCount(), 0);
    QCOMPARE(m_device.capturesStarted + m_otherDevice.capturesStarted, started + 2);
    // The normal lookup is put back before the result is compared, so a failure on the next line
    // cannot leave the counting one in place for later tests.
    ktChannelData::setDeviceLookup(&tstalarmlinkage::findSession);
    QCOMPARE(lookupsOffTheGuiThread.load(), 0);
}

// One build keeps the pop-up up for its long time.
void tst_AlarmLinkage::popupTimeOfTheBrand()
{
    alarm_tablemodel *model = alarm_tablemodel::instance();
    // The two times differ on purpose, 500000 and 550000, so the interval of a timer tells which
    // of them was used. Both are too long to run out during the test.
    model->setLinkageIntervals(600000, 500000, 600000);
    model->setLongPopupMs(550000);
    Model_ServiceLocator::setMainWindow(&m_window);
    ktChannelData *gate = makeChannel(323, m_session, 7);
    ktChannelData *yard = makeChannel(324, m_session, 8);

    model->showAlarmPopup(gate, model->linkState(gate), makeRow(gate, 0));
    QVERIFY(model->linkState(gate)->popupTimer != nullptr);
    QCOMPARE(model->linkState(gate)->popupTimer->interval(), 500000);

    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_080"), QStringLiteral("V1.0.0"), false, true);
    QVERIFY(LocalConfig::instance()->isBrand(QStringLiteral("BRAND_080")));
    // A second channel, because the timer of the first was already started with the normal time.
    // Each channel has its own.
    model->showAlarmPopup(yard, model->linkState(yard), makeRow(yard, 0));
    QVERIFY(model->linkState(yard)->popupTimer != nullptr);
    QCOMPARE(model->linkState(yard)->popupTimer->interval(), 550000);

    model->OnClosePopupDialog();
    model->alarmPopupDialog()->hide();
    Model_ServiceLocator::setMainWindow(nullptr);
}

// One build has the device record the alarm and downloads the recording at
// the alarm's end instead of recording on the client.
void tst_AlarmLinkage::downloadVariantOfTheBrand()
{
    alarm_tablemodel *model = alarm_tablemodel::instance();
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_200"), QStringLiteral("V1.0.0"), false, true);
    QVERIFY(LocalConfig::instance()->isBrand(QStringLiteral("BRAND_200")));
    // Its channels report no record state of their own.
    m_session->m_ParamWrap = new KTDevParamWrap(m_session);
    ktChannelData *gate = makeChannel(325, m_session, 9);
    alarm_modelitem *row = makeRow(gate, 0);
    row->time = QDateTime::currentDateTime();
    // Noted beforehand, since the list still holds the recording requests of the earlier tests.
    const int requests = m_device.recordRequests.size();
    model->startAlarmRecord(gate, model->linkState(gate), row);
    QCOMPARE(m_device.recordRequests.size(), requests);
    // No path in the link state means that no file is being written on the client either.
    QVERIFY(model->linkState(gate)->recordPath.isEmpty());

    alarmDownloadRec *downloads = alarmDownloadRec::instance();
    const int jobs = downloads->jobCount();
    model->endAlarmRecord(gate, row, row->time.addSecs(-5));
    QCOMPARE(downloads->jobCount(), jobs + 1);
    // Deleting the channel takes its download with it.
    model->detachChannel(gate);
    QCOMPARE(downloads->jobCount(), jobs);
    // Deleted only after the channel is detached. The pointer is cleared because the session lives
    // until cleanupTestCase.
    delete m_session->m_ParamWrap;
    m_session->m_ParamWrap = nullptr;
}

QTEST_MAIN(tst_AlarmLinkage)
#include "tst_alarmlinkage.moc"
