// The tools of a playing live cell against a simulated recorder on
// 127.0.0.1, through the real device object, wrapper, network and play
// libraries: the snapshot file and its notice, a manual recording whose row
// holds the device's begin and end times on both roads (HTTP and the system
// time page), a refused start that leaves no row, a tag on the device's
// recording, and the talk with its count.
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/previewvideo/videoscreen.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/playback/kttagwidget.h"
#include "devsimrecordersession.h"
#include "support/testtimescale.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "support/basequeries.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/pulsenullsink.h"

#include <memory>

namespace tstpreviewvideotools {

// The simulator's admin account and the session's login both use this constant, so the two sides
// cannot drift apart.
const char kPassword[] = "Camera#2024";
// The device's clock runs three days behind the computer's: a time read
// from it cannot be mistaken for the computer's.
const qint64 kClockOffset = -3 * 24 * 3600;

// Slot for the one session of the run. setDeviceLookup() is given a plain function, which cannot
// capture the test object, so the session is reached through this static. initTestCase() fills it
// and cleanupTestCase() nulls it before the session is deleted.
DeviceIteminfo *&recorder()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

// The device lookup given to ktChannelData. An empty slot or an id other than the session's gives
// nullptr, so a channel finds the session only if its m_deviceId was copied from it, as
// startCell() does.
DeviceIteminfo *findRecorder(qulonglong deviceId)
{
    DeviceIteminfo *session = recorder();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

// Reads the popup's label as it stands, without waiting. With no helper or no popup yet the result
// is an empty string, so it can be called before the first notice.
QString noticeText()
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    return notices != nullptr && notices->popupWindow() != nullptr ? notices->popupWindow()->textLabel()->text()
                                                                   : QString();
}

// The file path the popup holds, empty while there is no popup. That lets a case poll it until a
// notice that comes from another thread has arrived.
QString noticePath()
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    return notices != nullptr && notices->popupWindow() != nullptr ? notices->popupWindow()->path() : QString();
}

// One row of the manual recording table. manualRows() fills it by aggregate initialisation, so the
// members must keep the order of the columns in its SELECT.
struct Row
{
    qulonglong channel = 0;
    QString path;
    QDateTime start;
    QDateTime end;
};

// The list is captured by reference and returned straight after sendSql(), so this relies on
// sendSql() running the lambda before it returns.
QList<Row> manualRows()
{
    QList<Row> rows;
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        // A query that fails leaves the list empty, the same answer as a table without rows.
        if (!query.exec(QStringLiteral("SELECT ChannelId, filePath, StartTime, EndTime FROM TLocalManualRecordFileInfo")))
            return;
        // The table keeps times as text. Text in another form parses to an invalid QDateTime,
        // whose date then falls outside the ranges the tests check.
        const QString format = QStringLiteral("yyyyMMdd hh:mm:ss");
        while (query.next())
            rows.append(Row{query.value(0).toULongLong(), query.value(1).toString(),
                            QDateTime::fromString(query.value(2).toString(), format),
                            QDateTime::fromString(query.value(3).toString(), format)});
    });
    return rows;
}

// The device's date: three days before the computer's, whatever midnight
// passed while the test ran.
bool isDeviceDate(const QDate &date)
{
    // The computer's date is read now, which may be later than the device's reply. A reply on the
    // 10th carries the 7th: checked on the 10th that is three days back, checked after midnight on
    // the 11th it is four, hence the lower bound of -4.
    const QDate today = QDate::currentDate();
    return date >= today.addDays(-4) && date <= today.addDays(-3);
}

// Compares the whole path for equality, so other requests the session makes to the recorder do not
// enter the count.
int countPath(const QJsonArray &requests, const QString &path)
{
    int n = 0;
    for (const QJsonValue &request : requests) {
        if (request.toObject().value(QLatin1String("path")).toString() == path)
            ++n;
    }
    return n;
}

} // namespace tstpreviewvideotools

// One simulator, one login and one set of databases serve all the cases, while each case builds
// its own channel and cell on the stack. What a case changes in the shared state, such as the HTTP
// mode or the table rows, has to be put back by init() or by the case itself.
class tst_PreviewVideoToolsDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void snapshotIsWrittenAndNamed();
    void recordingKeepsTheDeviceTimes_data();
    void recordingKeepsTheDeviceTimes();
    void refusedStartLeavesNoRow();
    void tagOnARecordingChannel();
    void tagOnAChannelNotRecording();
    void talkAndItsCount();
    void digitalZoomNarrowsAndRestores();

private:
    // A cell playing channel n on the sub stream, its picture painted.
    bool startCell(PreviewVideo &cell, ktChannelData &channel, int channelNo);

    // Holds the three database files made from the templates. The directory is removed with this
    // member, after cleanupTestCase() has run.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    // The talk captures and plays its sound through a server of its own.
    PulseNullSink m_pulse;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Owned by this object through a raw pointer and deleted in cleanupTestCase(). It stays null
    // if the set-up stops early, and deleting null does nothing.
    DeviceIteminfo *m_session = nullptr;
    // The m_IsHttps value the login settled on. init() writes it back, since the parameter road
    // rows overwrite the session's field with 2.
    int m_httpMode = 0;
};

// The order matters: databases, then the locator's objects, then the device lookup, then the
// simulator and last the login. A failed check returns at once; Qt Test then runs none of the
// cases but still calls cleanupTestCase().
void tst_PreviewVideoToolsDevsim::initTestCase()
{
    using namespace tstpreviewvideotools;
    QVERIFY(m_dir.isValid());
    // The sound server is started only where it is available, and its absence does not fail the
    // set-up.
    if (PulseNullSink::available())
        QVERIFY(m_pulse.start());
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    // "Local" is the database that manualRows() reads and init() empties.
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    deviceLoginMode = 0;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // The recording cases use this table without a null check of their own, so a missing one has
    // to stop the run here.
    QVERIFY(Model_ServiceLocator::getLocalManualRecordTable() != nullptr);
    ktChannelData::setDeviceLookup(&findRecorder);
    createMapIconsAndImages();

    // The recorder writes dates day first, while tagOnARecordingChannel() expects a month-first
    // Tag_date. A date passed on unconverted therefore fails there, unless day and month happen to
    // be the same number.
    const QJsonObject rec{{"id", "rec"},
                          {"class", "nvr"},
                          {"channels", 4},
                          {"model", "REC-X"},
                          {"date_format", "DD/MM/YYYY"},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{rec}}}), qPrintable(m_devsim.errorText()));
    // The clock is shifted before the login, so the session cannot pick up a time from the
    // unshifted clock.
    QVERIFY(m_devsim.setClock(QStringLiteral("rec"), kClockOffset));

    m_session = newDevsimRecorderSession(m_devsim, kPassword, 4);
    recorder() = m_session;
    m_session->login(0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_LoginStatus == 1, TestTimeScale::ms(60000));
    // A login status of 1 does not yet mean that the HTTP client is there, so the mode is saved
    // only after this wait. A value of 2 selects the parameter road, which is why the wait asks
    // for another one.
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_httpObj != nullptr && m_session->m_IsHttps != 2, TestTimeScale::ms(60000));
    m_httpMode = m_session->m_IsHttps;
}

void tst_PreviewVideoToolsDevsim::cleanupTestCase()
{
    // The locator goes first because its face object belongs to the session's login. The slot is
    // nulled before the delete, so that findRecorder() cannot hand out a deleted session.
    m_locator.reset();
    tstpreviewvideotools::recorder() = nullptr;
    delete m_session;
}

// Qt Test calls this before each test function and also before each data row, so the four
// recording rows start from the same state.
void tst_PreviewVideoToolsDevsim::init()
{
    m_session->m_IsHttps = m_httpMode;
    // The request counts apply to one row at a time. The first recording row makes two date-time
    // requests and the next expects none, so requests of an earlier row must not be left in the
    // log.
    m_devsim.httpRequests(QStringLiteral("rec"), true);
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql(
        [](ktDataBase *db) { db->exec(QStringLiteral("DELETE FROM TLocalManualRecordFileInfo")); });
}

// The checking macros return from the function they stand in and need it to be void. This helper
// therefore warns and returns false, and the callers wrap it in QVERIFY. The channel must outlive
// the cell, which keeps using it after the return.
bool tst_PreviewVideoToolsDevsim::startCell(PreviewVideo &cell, ktChannelData &channel, int channelNo)
{
    // The device's channel number counts from 0, names and the strip count from 1. Number 2
    // becomes id 102 and "Gate 3", and its strip reads channel 3.
    channel.setId(qulonglong(100 + channelNo));
    channel.setName(QStringLiteral("Gate %1").arg(channelNo + 1));
    channel.m_deviceId = m_session->ID;
    channel.m_channelNo = qulonglong(channelNo);
    channel.m_streamType = 1;
    channel.m_previewStatus = 1;
    cell.resize(480, 270);
    cell.show();
    if (!QTest::qWaitForWindowExposed(&cell)) {
        qWarning("startCell: the cell was never exposed");
        return false;
    }
    // startStream() takes no channel, so the cell must have been given one before.
    cell.attachChannel(&channel);
    cell.startStream();
    if (!cell.isPlaying()) {
        qWarning("startCell: the stream did not open");
        return false;
    }
    // A picture is decoded and painted once the cell shows the channel's strip.
    int seenChannel = -1;
    // The first-frame flag is tested before the grab, so the cell is not rendered and searched for
    // a strip until there is a picture.
    const bool shown = QTest::qWaitFor(
        [&] {
            BlockStripCode code;
            if (!cell.isFirstFrameArrived() || !BlockStripReader::read(cell.grab().toImage(), &code))
                return false;
            // Kept outside the lambda for the warning below: -1 there means that no strip was
            // read, another number that the wrong channel was shown.
            seenChannel = code.channel;
            return code.channel == channelNo + 1;
        },
        TestTimeScale::ms(60000));
    if (!shown)
        qWarning("startCell: playing %d, first frame %d, strip channel %d", int(cell.isPlaying()),
                 int(cell.isFirstFrameArrived()), seenChannel);
    return shown;
}

void tst_PreviewVideoToolsDevsim::snapshotIsWrittenAndNamed()
{
    using namespace tstpreviewvideotools;
    // Declared before the cell on purpose: locals are destroyed in reverse order, so the cell goes
    // while its channel still exists. The other cases keep the same order.
    ktChannelData channel;
    PreviewVideo cell(nullptr, nullptr);
    QVERIFY(startCell(cell, channel, 2));

    cell.capture();
    // The file is written off the GUI thread; its notice follows.
    QTRY_VERIFY_WITH_TIMEOUT(noticePath().contains(QStringLiteral("/Manual Capture/")), TestTimeScale::ms(60000));
    const QString path = noticePath();
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    const QFileInfo file(path);
    QCOMPARE(file.suffix(), QStringLiteral("png"));
    // startCell() was given number 2, so the file name carries id 102 and the name "Gate 3".
    QVERIFY(file.fileName().startsWith(QStringLiteral("102_0_Gate 3_")));
    // The folder follows the computer's date, not the device's, which is three days behind.
    QCOMPARE(file.dir().dirName(), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    QVERIFY(path.startsWith(LocalConfig::instance()->picturePath() + QStringLiteral("/Manual Capture/")));
    // The picture is the cell's channel.
    BlockStripCode code;
    // Reading the strip back from the saved file shows that it holds a whole picture of the right
    // channel, which its mere existence would not.
    QVERIFY(BlockStripReader::read(QImage(path), &code));
    QCOMPARE(code.channel, 3);
}

// The four combinations of road and answer. The expected dates depend on deviceAnswers, the
// expected number of HTTP requests on httpRoad alone, since a refused request is still a request.
void tst_PreviewVideoToolsDevsim::recordingKeepsTheDeviceTimes_data()
{
    QTest::addColumn<bool>("httpRoad");
    QTest::addColumn<bool>("deviceAnswers");
    QTest::newRow("HTTP road: two date-time replies") << true << true;
    QTest::newRow("parameter road: the system time page") << false << true;
    QTest::newRow("HTTP road, the device refuses: the PC's times") << true << false;
    QTest::newRow("parameter road, the page fails: the PC's times") << false << false;
}

// Follows one recording from the start, through the open record held by the table object, to the
// database row written after the stop. The device's time is asked for at both ends and arrives
// later than the toggle returns, which is why the checks on it wait.
void tst_PreviewVideoToolsDevsim::recordingKeepsTheDeviceTimes()
{
    using namespace tstpreviewvideotools;
    QFETCH(bool, httpRoad);
    QFETCH(bool, deviceAnswers);
    // With 2 the cell reads the time from the system time page instead of over HTTP. init() undoes
    // this before the next row.
    if (!httpRoad)
        m_session->m_IsHttps = 2;
    const QString dateTimePath = QStringLiteral("/API/SystemConfig/DateTime/Get");
    if (!deviceAnswers && httpRoad)
        QVERIFY(m_devsim.scriptHttp(QStringLiteral("rec"), dateTimePath, 500, QJsonObject{{"result", "error"}}));
    // Called before the start and again before the stop, so that both the begin and the end time
    // meet a failing page. An answer without an "ok" field counts as accepted, because
    // toBool(true) falls back to true.
    const auto failPage = [&] {
        return m_devsim.control(QJsonObject{{"cmd", "param-fail"}, {"device", "rec"}, {"id", 524}, {"result", 0}})
            .value(QLatin1String("ok")).toBool(true);
    };
    if (!deviceAnswers && !httpRoad)
        QVERIFY(failPage());
    // The PC's date, whatever midnight passed while the test ran.
    const QDate today = QDate::currentDate();
    // The lower bound is fixed at the start of the case and the upper one is read at each call, so
    // a recording that runs past midnight still passes. The two ranges cannot overlap: a device
    // date lies at least three days back.
    const auto expectedDate = [&](const QDate &date) {
        return deviceAnswers ? isDeviceDate(date) : date >= today && date <= QDate::currentDate();
    };

    ktChannelData channel;
    PreviewVideo cell(nullptr, nullptr);
    QVERIFY(startCell(cell, channel, 1));

    cell.toggleManualRecord();
    QVERIFY(cell.isRecording());
    QCOMPARE(noticeText(), LanguageTable::text(265));
    const QString path = cell.recordFilePath();
    QVERIFY(path.startsWith(LocalConfig::instance()->videoPath() + QStringLiteral("/Manual Record/")));
    QVERIFY(path.endsWith(QStringLiteral(".rf")));
    // The begin time arrives from the device; no row before the end.
    KTLocalManualRecordFileInfoTable *table = Model_ServiceLocator::getLocalManualRecordTable();
    // The record is tested for null before its StartTime is read, since either may still be
    // missing while the reply is on its way.
    QTRY_VERIFY_WITH_TIMEOUT(table->openRecord(channel.id()) != nullptr
                                 && table->openRecord(channel.id())->StartTime.isValid(),
                             TestTimeScale::ms(60000));
    QVERIFY(manualRows().isEmpty());
    if (!deviceAnswers && !httpRoad)
        QVERIFY(failPage());
    // The recording is stopped only after stream data has reached the file.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 0, TestTimeScale::ms(60000));
    // A date-time reply this cell did not ask for changes nothing.
    const QJsonObject foreign{{"result", "success"},
                              {"data", QJsonObject{{"date", "2001-01-01"}, {"time", "01:01:01"},
                                                   {"date_format", "YYYY-MM-DD"}}}};
    // The last argument is -1 here and the cell's own address in the next call, and neither may
    // pass for a pending request. If one did, the year 2001 would land in StartTime and
    // expectedDate() below would fail.
    cell.SetDevCurTimeForRecord(PreviewVideo::RecordTimeRequest, foreign, 0, -1);
    cell.SetDevCurTimeForRecord(PreviewVideo::RecordTimeRequest, foreign, 0, qlonglong(&cell));
    QVERIFY(manualRows().isEmpty());
    QVERIFY(expectedDate(table->openRecord(channel.id())->StartTime.date()));

    cell.toggleManualRecord();
    QVERIFY(!cell.isRecording());
    // The recording state ends with the toggle, but the row appears only after the end time has
    // come or failed, so its arrival is awaited.
    QTRY_COMPARE_WITH_TIMEOUT(manualRows().size(), 1, TestTimeScale::ms(60000));
    const Row row = manualRows().at(0);
    QCOMPARE(row.channel, channel.id());
    QCOMPARE(row.path, path);
    QVERIFY2(expectedDate(row.start.date()), qPrintable(row.start.toString()));
    QVERIFY2(expectedDate(row.end.date()), qPrintable(row.end.toString()));
    QVERIFY(row.start <= row.end);
    QCOMPARE(channel.m_recordingMark, 1000);
    QCOMPARE(noticePath(), path);
    QVERIFY(!Model_MsgHelper::instance()->popupWindow()->showsFailure());
    QVERIFY(QFileInfo::exists(path));

    // One request for the begin and one for the end, whether answered or refused. The parameter
    // road must leave this HTTP path alone.
    const int dateTimeRequests = countPath(m_devsim.httpRequests(QStringLiteral("rec")), dateTimePath);
    QCOMPARE(dateTimeRequests, httpRoad ? 2 : 0);
    // init() does not remove scripted replies, so the refusal is taken back here. Otherwise later
    // requests for the device's time would still get status 500.
    m_devsim.clearHttpScript(QStringLiteral("rec"), dateTimePath);
}

// startCell() sets a name of its own, so the overlong one has to be given after it and before the
// recording starts.
void tst_PreviewVideoToolsDevsim::refusedStartLeavesNoRow()
{
    using namespace tstpreviewvideotools;
    ktChannelData channel;
    PreviewVideo cell(nullptr, nullptr);
    QVERIFY(startCell(cell, channel, 0));
    // A file name longer than any file system takes: the player cannot
    // create the file, whoever runs the test.
    channel.setName(QString(300, QLatin1Char('n')));

    cell.toggleManualRecord();
    QVERIFY(!cell.isRecording());
    QCOMPARE(noticeText(), LanguageTable::text(264));
    QVERIFY(Model_ServiceLocator::getLocalManualRecordTable()->openRecord(channel.id()) == nullptr);
    // Flushing comes before the table is read, so that a record still waiting to be written would
    // show up as a row.
    Model_ServiceLocator::getLocalManualRecordTable()->flushAll();
    QVERIFY(manualRows().isEmpty());
    // The player's refusal ends the start before the device is asked for its time.
    QCOMPARE(countPath(m_devsim.httpRequests(QStringLiteral("rec")), QStringLiteral("/API/SystemConfig/DateTime/Get")),
             0);
}

void tst_PreviewVideoToolsDevsim::tagOnARecordingChannel()
{
    using namespace tstpreviewvideotools;
    ktChannelData channel;
    PreviewVideo cell(nullptr, nullptr);
    QVERIFY(startCell(cell, channel, 1));
    // Flag 1 lets the tag through to the time request and the dialog; with 0 the next case gets a
    // notice instead.
    channel.m_statusFlag = 1;

    // The dialog runs modally from the device time reply: a timer answers it.
    QString shownChannel;
    QString shownTime;
    // The modal dialog runs an event loop of its own, in which this timer keeps firing every 20
    // ms. Code placed after addTag() could not be relied on to answer the dialog.
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
        KTTagWidget *tag = dialog != nullptr ? dialog->findChild<KTTagWidget *>() : nullptr;
        if (tag == nullptr)
            return;
        // Stopped before the dialog is touched, so that a later tick cannot fill in and save it a
        // second time.
        answer.stop();
        shownChannel = tag->findChild<QLabel *>(QStringLiteral("lab_ChaName"))->text();
        shownTime = tag->findChild<QLabel *>(QStringLiteral("lab_Time"))->text();
        QCOMPARE(tag->tagName(), QStringLiteral("Tag"));
        tag->findChild<QLineEdit *>(QStringLiteral("m_pLineEdit"))->setText(QStringLiteral("Door opened"));
        // The button is found by its caption, so a changed caption would leave the dialog open.
        for (QPushButton *button : tag->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Save"))
                button->click();
        }
    });
    answer.start();
    cell.addTag();

    QJsonObject tagBody;
    // The log stores the body as text, so it is parsed again on each poll. A missing request and a
    // body that is no JSON object both leave tagBody empty, and the wait goes on.
    const auto tagSent = [&] {
        for (const QJsonValue &request : m_devsim.httpRequests(QStringLiteral("rec"))) {
            const QJsonObject seen = request.toObject();
            if (seen.value(QLatin1String("path")).toString() == QLatin1String("/API/Playback/Tag/Set"))
                tagBody = QJsonDocument::fromJson(seen.value(QLatin1String("body")).toString().toUtf8()).object();
        }
        return !tagBody.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(tagSent(), TestTimeScale::ms(60000));
    // The dialog names the channel as the tree does; the request keeps the device's "CH2".
    QCOMPARE(shownChannel, QStringLiteral("Gate 2"));
    // The time shown in the dialog is the reference for the request: the same moment must come
    // back as Tag_date and Tag_time, written in another format.
    const QDateTime shown = QDateTime::fromString(shownTime, QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    QVERIFY2(isDeviceDate(shown.date()), qPrintable(shownTime));

    QCOMPARE(tagBody.value(QLatin1String("version")).toString(), QStringLiteral("1.0"));
    const QJsonObject data = tagBody.value(QLatin1String("data")).toObject();
    QCOMPARE(data.value(QLatin1String("channel")).toArray(), QJsonArray{QStringLiteral("CH2")});
    QCOMPARE(data.value(QLatin1String("Tag_name")).toString(), QStringLiteral("Door opened"));
    QCOMPARE(data.value(QLatin1String("Tag_date")).toString(), shown.toString(QStringLiteral("MM/dd/yyyy")));
    QCOMPARE(data.value(QLatin1String("Tag_time")).toString(), shown.toString(QStringLiteral("hh:mm:ss")));
    // The default of -1 makes a missing field fail, where a plain toInt() would give the expected
    // 0.
    QCOMPARE(data.value(QLatin1String("operate")).toInt(-1), 0);
    // The live view names no record of the device's.
    QVERIFY(!data.contains(QLatin1String("label_id")));
    QVERIFY(!data.contains(QLatin1String("record_id")));

    // The recorder keeps the tag.
    const QJsonArray stored =
        m_devsim.control(QJsonObject{{"cmd", "tags"}, {"device", "rec"}}).value(QLatin1String("tags")).toArray();
    // The simulator runs on through the whole test, so a count of one also means that no other
    // case stored a tag.
    QCOMPARE(stored.size(), 1);
    const QJsonObject tag = stored.at(0).toObject();
    QCOMPARE(tag.value(QLatin1String("Tag_name")).toString(), QStringLiteral("Door opened"));
    QCOMPARE(tag.value(QLatin1String("channel")).toString(), QStringLiteral("CH2"));
    // The same channel in two notations: chNum counts from 0, while "CH2" counts from 1.
    QCOMPARE(tag.value(QLatin1String("chNum")).toInt(-1), 1);
    QCOMPARE(tag.value(QLatin1String("Tag_time")).toString(), shown.toString(QStringLiteral("hh:mm:ss")));
}

void tst_PreviewVideoToolsDevsim::tagOnAChannelNotRecording()
{
    using namespace tstpreviewvideotools;
    ktChannelData channel;
    PreviewVideo cell(nullptr, nullptr);
    QVERIFY(startCell(cell, channel, 1));
    channel.m_statusFlag = 0;

    cell.addTag();
    QCOMPARE(noticeText(), LanguageTable::text(1986));
    // Nothing was handed to the device's HTTP client.
    QCOMPARE(m_session->m_httpObj->pendingCount(), 0);
}

void tst_PreviewVideoToolsDevsim::talkAndItsCount()
{
    using namespace tstpreviewvideotools;
    ktChannelData channel;
    PreviewVideo cell(nullptr, nullptr);
    QVERIFY(startCell(cell, channel, 0));
    // A reply without the field gives -1, which matches neither of the expected counts, 0 and 1.
    const auto deviceTalks = [&] {
        return m_devsim.control(QJsonObject{{"cmd", "talk"}, {"device", "rec"}}).value(QLatin1String("sessions")).toInt(-1);
    };
    // postEvent() takes ownership of the event, hence the new. sendPostedEvents() then delivers
    // this cell's talk events at once, so the handler has run on return and the local text
    // outlives its use.
    const auto postStatus = [&](const char *status) {
        const QByteArray text = QByteArray("{\"status\":\"") + status + "\"}";
        QCoreApplication::postEvent(&cell, new QDevDataEvent(PreviewVideo::TalkStatusEvent, text.constData(), &cell));
        QCoreApplication::sendPostedEvents(&cell, PreviewVideo::TalkStatusEvent);
    };

    // The count is global to the program, so the numbers below hold only if no talk was left
    // running by an earlier case.
    QCOMPARE(channelTalkCount, 0);
    cell.openOrCloseTalk();
    QVERIFY(cell.isTalking());
    QCOMPARE(channelTalkCount, 1);
    // The cell's own state changes with the call, while the recorder learns of the talk over the
    // network, so its count is polled.
    QTRY_COMPARE_WITH_TIMEOUT(deviceTalks(), 1, TestTimeScale::ms(60000));

    // A second press ends it.
    cell.openOrCloseTalk();
    QVERIFY(!cell.isTalking());
    QVERIFY(cell.talkHandle() == nullptr);
    QCOMPARE(channelTalkCount, 0);
    QTRY_COMPARE_WITH_TIMEOUT(deviceTalks(), 0, TestTimeScale::ms(60000));

    // "talk busy" tells the user and ends the talk; a repeated status finds
    // no talk and leaves the count alone.
    cell.openOrCloseTalk();
    QCOMPARE(channelTalkCount, 1);
    postStatus("talk busy");
    QVERIFY(!cell.isTalking());
    QCOMPARE(noticeText(), LanguageTable::text(169));
    QCOMPARE(channelTalkCount, 0);
    postStatus("talk busy");
    postStatus("talk close");
    QCOMPARE(channelTalkCount, 0);
    QTRY_COMPARE_WITH_TIMEOUT(deviceTalks(), 0, TestTimeScale::ms(60000));

    // Closing the stream ends a running talk with it.
    cell.openOrCloseTalk();
    QCOMPARE(channelTalkCount, 1);
    cell.endPreview(false);
    QVERIFY(!cell.isTalking());
    QCOMPARE(channelTalkCount, 0);
}

void tst_PreviewVideoToolsDevsim::digitalZoomNarrowsAndRestores()
{
    ktChannelData channel;
    PreviewVideo cell(nullptr, nullptr);
    QVERIFY(startCell(cell, channel, 3));
    QWidget *surface = cell.surface();
    // A move has no button of its own but reports the left one as held; a release names the left
    // button and reports none held. The event goes directly to the surface and has been handled
    // when the call returns.
    const auto mouse = [&](QEvent::Type type, const QPoint &at) {
        QMouseEvent event(type, at, surface->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &event);
    };
    // An unreadable strip and another channel's strip both count as not shown. Number 3 reads as 4
    // on the strip.
    const auto stripShows = [&] {
        BlockStripCode code;
        return BlockStripReader::read(cell.grab().toImage(), &code) && code.channel == 4;
    };

    cell.toggleDigitalZoom();
    QVERIFY(cell.isZoomOn());
    // The surface shows the zoom pointer of the skin.
    QCOMPARE(surface->cursor().shape(), Qt::BitmapCursor);
    QVERIFY(!surface->cursor().pixmap().isNull());
    // A drag over the upper left part: the strip along the picture's bottom
    // leaves the cell.
    mouse(QEvent::MouseButtonPress, QPoint(10, 10));
    mouse(QEvent::MouseMove, QPoint(12, 12));
    // Two pixels each way do not yet make a selection, so the slight movement of a click does not
    // draw one.
    QVERIFY(cell.zoomSelection().isEmpty());
    mouse(QEvent::MouseMove, QPoint(200, 110));
    // Both corners belong to the rectangle, so this one is 191 by 101 pixels.
    QCOMPARE(cell.zoomSelection(), QRect(QPoint(10, 10), QPoint(200, 110)));
    mouse(QEvent::MouseButtonRelease, QPoint(200, 110));
    QCOMPARE(cell.lastZoom(), QRect(QPoint(10, 10), QPoint(200, 110)));
    QVERIFY(cell.zoomSelection().isEmpty());
    // The selection ends at y 110 in a cell 270 high, so the strip at the bottom is outside the
    // part being shown.
    QTRY_VERIFY_WITH_TIMEOUT(!stripShows(), TestTimeScale::ms(60000));

    // A click shows the whole picture again.
    mouse(QEvent::MouseButtonPress, QPoint(50, 50));
    mouse(QEvent::MouseButtonRelease, QPoint(50, 50));
    // Press and release at one point give an empty zoom rectangle, which stands for the whole
    // picture.
    QVERIFY(cell.lastZoom().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(stripShows(), TestTimeScale::ms(60000));

    // Closing the stream ends the zoom mode.
    cell.endPreview(true);
    QVERIFY(!cell.isZoomOn());
    QCOMPARE(surface->cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(tst_PreviewVideoToolsDevsim)
#include "tst_previewvideo_tools_devsim.moc"
