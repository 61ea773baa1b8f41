// The linked actions of alarm rows against a simulated recorder on
// 127.0.0.1, through the real device object, wrapper, network and play
// libraries: a client alarm recording dated by the recorder's clock on both
// roads (its "DD/MM/YYYY" date-time reply and its system time page) and by
// the PC's clock when the recorder never answers, each file in the day
// index; the recorder's picture, and a refused one; and the recorder
// detached while its picture hangs.
#include "alarms/alarmvideoscreen.h"
#include "alarms/ktpreviewvideoforemap.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/ktlocalalarmrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "services/alarms/alarm_modelitem.h"
#include "services/alarms/alarm_tablemodel.h"
#include "services/alarms/alarmlinkstate.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/linkageobjects.h"
#include "widgets/dialogs/dialog_base.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <memory>

namespace tstalarmlinkagedevsim {

// Used twice: for the simulated recorder's admin user and for the session that logs in to it, so
// the two cannot drift apart.
const char kPassword[] = "Alarm#2024";
// The recorder's clock runs three days behind the computer's: a time read
// from it cannot be mistaken for the computer's.
const qint64 kClockOffset = -3 * 24 * 3600;

// Returns a reference to a function-local static, so the fixture can assign to the call itself.
// findRecorder is registered as a plain function and has no fixture to ask, hence the shared
// pointer.
DeviceIteminfo *&recorder()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

// Gives null for another ID and also while recorder() is unset, which is the case before the
// session is made and again during teardown.
DeviceIteminfo *findRecorder(qulonglong deviceId)
{
    DeviceIteminfo *session = recorder();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

// One recording as the day index holds it. The times are parsed from text, so a value in another
// format becomes an invalid QDateTime.
struct DayRow
{
    QString path;
    QDateTime start;
    QDateTime end;
};

// The lambda fills rows by reference and rows is returned right after sendSql, so this relies on
// the lambda having run by then. A missing database or a failed query gives an empty list, which
// the caller's row count check catches.
QList<DayRow> dayRows(const QString &table, qulonglong channelId)
{
    QList<DayRow> rows;
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        if (db == nullptr)
            return;
        QSqlQuery query(db->db);
        // The table name goes into the text because SQL cannot bind an identifier; the channel ID
        // is a number and needs no quoting.
        if (!query.exec(QStringLiteral("SELECT filePath, StartTime, EndTime FROM %1 WHERE ChannelId = %2 ORDER BY ID")
                            .arg(table)
                            .arg(channelId)))
            return;
        // Matches text such as "20240305 14:07:09"; there is no zone in it, so the result is taken
        // as local time.
        const QString format = QStringLiteral("yyyyMMdd hh:mm:ss");
        while (query.next())
            rows.append(DayRow{query.value(0).toString(), QDateTime::fromString(query.value(1).toString(), format),
                               QDateTime::fromString(query.value(2).toString(), format)});
    });
    return rows;
}

// The recorder's session as the device list makes it (maker's SDK, user admin).
DeviceIteminfo *newRecorderSession(const DevsimProcess &devsim, int channels)
{
    // The caller owns the session. The simulator must be running by now, since its port is asked
    // for below. ID 1 is what findRecorder compares with and what makeChannel hands to the
    // channels.
    auto *session = new DeviceIteminfo(true);
    session->ID = 1;
    session->Name = QStringLiteral("rec");
    session->Address = QStringLiteral("127.0.0.1");
    session->Port = quint16(devsim.devicePort(QStringLiteral("rec")));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(kPassword);
    session->FactoryType = 0;
    session->ChannelNum = channels;
    return session;
}

// Accepts two days, because midnight may pass between recording and check. With the PC on the 10th
// the recorder is on the 7th; if the check runs on the 11th, the 7th is today minus four and still
// passes. The PC's own date is never in the range.
bool isRecorderDate(const QDate &date)
{
    const QDate today = QDate::currentDate();
    return date >= today.addDays(-4) && date <= today.addDays(-3);
}

} // namespace tstalarmlinkagedevsim

// One simulator process and one logged-in session serve all the tests, while channels and rows are
// made anew for each. Whatever a test changes on the shared session, model or simulator therefore
// has to be put back by init, cleanup or the test itself.
class tst_AlarmLinkageDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void recordingIsDatedByTheRecorder_data();
    void recordingIsDatedByTheRecorder();
    void picture_data();
    void picture();
    void detachingTheRecorderWhileItsPictureHangs();

private:
    ktChannelData *makeChannel(int number);
    alarm_modelitem *makeRow(ktChannelData *channel, int type);
    bool control(const QJsonObject &command);

    // Declared first and so destroyed last: the databases, videos and pictures lie inside it.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Owned here as a raw pointer and deleted in cleanupTestCase, after the model has let go of
    // it.
    DeviceIteminfo *m_session = nullptr;
    // The value m_IsHttps had after login. init writes it back, because the system time page row
    // overwrites it with 2.
    int m_httpMode = 0;
    LinkageObjects m_made;
};

void tst_AlarmLinkageDevsim::initTestCase()
{
    using namespace tstalarmlinkagedevsim;
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<ktChannelData *>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    deviceLoginMode = 0;
    getUserSettings()->setValue(QStringLiteral("file/video"), m_dir.filePath(QStringLiteral("videos")));
    getUserSettings()->setValue(QStringLiteral("file/picture"), m_dir.filePath(QStringLiteral("pictures")));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(Model_ServiceLocator::getLocalAlarmRecordTable() != nullptr);
    // recorder() is still null here, so lookups find nothing until the session is assigned below.
    ktChannelData::setDeviceLookup(&findRecorder);
    createMapIconsAndImages();

    const QJsonObject rec{{"id", "rec"},
                          {"class", "nvr"},
                          {"channels", 4},
                          {"date_format", "DD/MM/YYYY"},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{rec}}}), qPrintable(m_devsim.errorText()));
    // Set before the login, so no time the session reads can come from an unshifted clock.
    QVERIFY(m_devsim.setClock(QStringLiteral("rec"), kClockOffset));
    m_session = newRecorderSession(m_devsim, 4);
    // Assigned before the login starts, so a lookup of ID 1 made during it already finds the
    // session.
    recorder() = m_session;
    m_session->login(0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_LoginStatus == 1, TestTimeScale::ms(60000));
    // A login status of 1 is not enough: the date-time request needs the HTTP object, and a mode
    // of 2 would send the first row down the system time page road.
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_httpObj != nullptr && m_session->m_IsHttps != 2, TestTimeScale::ms(60000));
    m_httpMode = m_session->m_IsHttps;
}

void tst_AlarmLinkageDevsim::init()
{
    alarm_tablemodel *model = alarm_tablemodel::instance();
    // Ten minutes each, longer than a test should run, so no linkage timer ends a recording by
    // itself; the recording test fires the stop timer by hand.
    model->setLinkageIntervals(600000, 600000, 600000);
    model->setDeviceTimeWaitMs(30000);
    m_session->m_IsHttps = m_httpMode;
}

void tst_AlarmLinkageDevsim::cleanup()
{
    alarm_tablemodel *model = alarm_tablemodel::instance();
    // The simulator outlives the test, so a delay or refusal left by one that stopped halfway is
    // taken back here, before the channels are detached.
    control(QJsonObject{{"cmd", "capture_delay"}, {"device", "rec"}, {"ms", 0}});
    control(QJsonObject{{"cmd", "capture_fail"}, {"device", "rec"}, {"on", false}});
    // The model must drop its state for the channels before m_made gives them up, and the two
    // counts below confirm that no picture job or time request is left.
    for (ktChannelData *channel : m_made.channels())
        model->detachChannel(channel);
    QCOMPARE(model->captureJobCount(), 0);
    QCOMPARE(model->timeRequestCount(), 0);
    m_made.clear();
}

void tst_AlarmLinkageDevsim::cleanupTestCase()
{
    // The order matters: the model releases the session while it still exists, then the lookup is
    // cut, and only then is the session deleted, with the service objects going last.
    alarm_tablemodel::instance()->detachDevice(m_session, 0);
    tstalarmlinkagedevsim::recorder() = nullptr;
    ktChannelData::setDeviceLookup(nullptr);
    delete m_session;
    m_locator.reset();
}

ktChannelData *tst_AlarmLinkageDevsim::makeChannel(int number)
{
    // Number 1 gives ID 701 and the name "Dock 2". Numbers run from 0 to 3, as the simulated
    // recorder has four channels.
    ktChannelData *channel
        = m_made.channel(qulonglong(700 + number), m_session->ID, number, QStringLiteral("Dock %1").arg(number + 1));
    channel->m_streamType = 1;
    return channel;
}

alarm_modelitem *tst_AlarmLinkageDevsim::makeRow(ktChannelData *channel, int type)
{
    return m_made.row(channel, type);
}

bool tst_AlarmLinkageDevsim::control(const QJsonObject &command)
{
    // A reply without an "ok" field counts as a failure.
    return m_devsim.control(command).value(QLatin1String("ok")).toBool(false);
}

void tst_AlarmLinkageDevsim::recordingIsDatedByTheRecorder_data()
{
    QTest::addColumn<bool>("httpRoad");
    QTest::addColumn<bool>("answers");
    QTest::newRow("date-time reply in DD/MM/YYYY") << true << true;
    QTest::newRow("system time page") << false << true;
    QTest::newRow("date-time request never answered: the PC's time") << true << false;
}

void tst_AlarmLinkageDevsim::recordingIsDatedByTheRecorder()
{
    using namespace tstalarmlinkagedevsim;
    QFETCH(bool, httpRoad);
    QFETCH(bool, answers);
    alarm_tablemodel *model = alarm_tablemodel::instance();
    KTLocalAlarmRecordFileInfoTable *table = Model_ServiceLocator::getLocalAlarmRecordTable();
    const QString dateTimePath = QStringLiteral("/API/SystemConfig/DateTime/Get");
    if (!httpRoad)
        m_session->m_IsHttps = 2;
    // The wait for the recorder's time is cut from 30 seconds to half a second, so the fall back
    // to the PC's clock comes quickly.
    if (!answers) {
        QVERIFY(m_devsim.scriptHttpNoAnswer(QStringLiteral("rec"), dateTimePath));
        model->setDeviceTimeWaitMs(500);
    }
    // Called for its effect, as the result is dropped: the count at the end must cover this
    // recording's requests alone.
    m_devsim.httpRequests(QStringLiteral("rec"), true);
    // Taken before the recording starts, so the PC date check below still holds if midnight passes
    // during the test.
    const QDate today = QDate::currentDate();

    // Each data row gets its own channel, hence its own ID, so the day index can be expected to
    // hold exactly one row for it.
    ktChannelData *channel = makeChannel(httpRoad ? (answers ? 1 : 3) : 2);
    alarm_modelitem *row = makeRow(channel, 0);
    AlarmLinkState *state = model->linkState(channel);
    model->startAlarmRecord(channel, state, row);
    const QString path = row->recordPath;
    QVERIFY2(!path.isEmpty(), "the recording did not start");
    QVERIFY(path.startsWith(LocalConfig::instance()->videoPath()));
    // The start time arrives later than the start itself, after the reply or the timeout. The null
    // test comes first because openRecord returns null when the channel has no open record.
    QTRY_VERIFY_WITH_TIMEOUT(table->openRecord(channel->id()) != nullptr
                                 && table->openRecord(channel->id())->StartTime.isValid(),
                             TestTimeScale::ms(60000));
    // A new QFileInfo is built on each poll, since an existing one caches the size. The recording
    // is stopped only once data has reached the file.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 0, TestTimeScale::ms(60000));

    // Restarting the timer with 0 makes it fire on the next pass of the event loop, so the
    // recording ends through the same timer as in normal use.
    state->recordStopTimer->start(0);
    QTRY_VERIFY_WITH_TIMEOUT(table->openRecord(channel->id()) == nullptr, TestTimeScale::ms(60000));
    QCOMPARE(model->timeRequestCount(), 0);
    QCOMPARE(channel->m_recordingMark, 1000);
    const QList<DayRow> rows = dayRows(table->dayTableName(path), channel->id());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().path, path);
    if (answers) {
        QVERIFY2(isRecorderDate(rows.first().start.date()), qPrintable(rows.first().start.toString()));
        QVERIFY(isRecorderDate(rows.first().end.date()));
    } else {
        QVERIFY(rows.first().start.date() >= today && rows.first().start.date() <= QDate::currentDate());
        QVERIFY(rows.first().end >= rows.first().start);
    }
    int asked = 0;
    for (const QJsonValue &request : m_devsim.httpRequests(QStringLiteral("rec")))
        asked += request.toObject().value(QLatin1String("path")).toString() == dateTimePath ? 1 : 0;
    // Two requests on the HTTP road, one for the start and one for the end of the recording. The
    // unanswered row also expects two, so a first timeout does not stop the second request. The
    // system time page road must not touch this path.
    QCOMPARE(asked, httpRoad ? 2 : 0);
    if (!answers)
        QVERIFY(m_devsim.clearHttpScript(QStringLiteral("rec"), dateTimePath));
}

void tst_AlarmLinkageDevsim::picture_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("taken") << false;
    QTest::newRow("capture_fail") << true;
}

void tst_AlarmLinkageDevsim::picture()
{
    QFETCH(bool, refused);
    alarm_tablemodel *model = alarm_tablemodel::instance();
    QVERIFY(control(QJsonObject{{"cmd", "capture_fail"}, {"device", "rec"}, {"on", refused}}));
    ktChannelData *channel = makeChannel(refused ? 1 : 2);
    alarm_modelitem *row = makeRow(channel, 0);
    model->queueCapture(channel, model->linkState(channel), row);
    // The flag is set for a refused picture too: it says the job is over, not that it succeeded.
    // Only capturePath tells the two apart.
    QTRY_VERIFY_WITH_TIMEOUT(row->captured, TestTimeScale::ms(60000));
    QCOMPARE(model->captureJobCount(), 0);
    if (refused) {
        // The picture column then shows UI text 1229.
        QVERIFY(row->capturePath.isEmpty());
    } else {
        QVERIFY(row->capturePath.startsWith(LocalConfig::instance()->picturePath()));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(row->capturePath).size() > 0, TestTimeScale::ms(60000));
    }
    QVERIFY(control(QJsonObject{{"cmd", "capture_fail"}, {"device", "rec"}, {"on", false}}));
}

void tst_AlarmLinkageDevsim::detachingTheRecorderWhileItsPictureHangs()
{
    alarm_tablemodel *model = alarm_tablemodel::instance();
    QObject window;
    Model_ServiceLocator::setMainWindow(&window);
    ktChannelData *gate = makeChannel(0);
    ktChannelData *yard = makeChannel(3);
    alarm_modelitem *gateRow = makeRow(gate, 0);
    alarm_modelitem *yardRow = makeRow(yard, 0);
    // Gate gets a recording, a pop-up and a picture job, yard only a picture job, so the detach
    // has to clean up both a busy channel and a nearly idle one.
    model->startAlarmRecord(gate, model->linkState(gate), gateRow);
    model->showAlarmPopup(gate, model->linkState(gate), gateRow);
    QVERIFY(!model->alarmPopupDialog()->isHidden());
    // The recorder holds its pictures back: one hangs, the other waits
    // behind it.
    QVERIFY(control(QJsonObject{{"cmd", "capture_delay"}, {"device", "rec"}, {"ms", 3000}}));
    model->queueCapture(gate, model->linkState(gate), gateRow);
    model->queueCapture(yard, model->linkState(yard), yardRow);
    QCOMPARE(model->captureJobCount(), 2);

    // Two signals are expected later, one for each channel, although this test opens the pop-up
    // for gate alone.
    QSignalSpy closedChannels(model->alarmVideoScreen(), &AlarmVideoScreen::longOutClosedChannel);
    int beats = 0;
    QElapsedTimer longest;
    qint64 longestGap = 0;
    QTimer heartbeat;
    // Measures whether the event loop keeps running: beats counts the ticks and longestGap holds
    // the longest pause before one. At 20 ms a wait of 3 seconds has room for about 150 ticks, so
    // the 10 asked for leave ample margin on a slow machine.
    connect(&heartbeat, &QTimer::timeout, this, [&] {
        if (longest.isValid())
            longestGap = qMax(longestGap, longest.elapsed());
        longest.restart();
        ++beats;
    });
    heartbeat.start(20);
    longest.start();
    // Nothing else between start and stop runs the event loop, so every beat counted was delivered
    // inside this call.
    model->detachDevice(m_session, 0);
    heartbeat.stop();
    // The window was served throughout the wait.
    QVERIFY2(beats >= 10, qPrintable(QString::number(beats)));
    QVERIFY2(longestGap < TestTimeScale::ms(1000), qPrintable(QString::number(longestGap)));

    QCOMPARE(model->captureJobCount(), 0);
    QVERIFY(!model->hasLinkState(gate));
    QVERIFY(!model->hasLinkState(yard));
    QCOMPARE(closedChannels.count(), 2);
    QCOMPARE(model->timeRequestCount(), 0);
    // One picture ran (the jobs are taken in the map's order) and ends; the
    // other waited behind it and was cancelled.
    QTRY_VERIFY_WITH_TIMEOUT(gateRow->captured || yardRow->captured, TestTimeScale::ms(20000));
    // Delivers what is still queued, so that a late result for the cancelled picture would show up
    // in the next check.
    QCoreApplication::processEvents();
    QVERIFY(!(gateRow->captured && yardRow->captured));
    // No pane shows a channel of the recorder any more.
    for (KTPreviewVideoForEmap *pane : model->alarmVideoScreen()->panes())
        QVERIFY(pane == nullptr || (pane->channel() != gate && pane->channel() != yard));
    // The emptied pop-up stays until the user closes it.
    model->OnClosePopupDialog();
    model->alarmPopupDialog()->hide();
    // The window is a local object, so the locator must forget it before this function returns.
    Model_ServiceLocator::setMainWindow(nullptr);
}

QTEST_MAIN(tst_AlarmLinkageDevsim)
#include "tst_alarmlinkage_devsim.moc"
