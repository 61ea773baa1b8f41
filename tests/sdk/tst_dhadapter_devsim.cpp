// The Dahua adapter end to end: through our Dahua network and play libraries
// to a simulated Dahua recorder, as the device layer drives it.

#include "sdk/adapter_connection.h"
#include "sdk/adapter_instance.h"
#include "sdk/dahua/dh_api.h"
#include "dhadapterfixtures.h"
#include "support/devsimprocess.h"
#include "support/sdksearchini.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Both simulated devices create their user with this value and login() is given it, so changing it
// here keeps the two sides in step.
const char kPassword[] = "Demo2024!";
// Upper limit for the polling waits. The QTRY macros return as soon as their condition holds, so a
// large value slows down failing runs and not passing ones.
const int kWaitMs = TestTimeScale::ms(60000);

using dhfixtures::Received;

} // namespace

// One simulator process serves all the tests, while init() and cleanup() give each test its own
// connection and callback receiver. A test drives the adapter through the dh functions and then
// compares what the callbacks collected, or what the simulator logged, with the device described
// in initTestCase(). Simulator state changed by a test outlives that test, so it has to be put
// back there.
class tst_DhAdapterDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void loginReportsChannelsAndAlarms();
    void wrongPasswordIsReported();
    void dropAndReturnAreReported();
    void searchDownloadAndLocalFile();
    void lanSearchFindsTheDahuaDevice();
    void ptzReachesTheChannel();

private:
    // Returns just the immediate result of dhLogin. Whether the recorder accepted the user arrives
    // later as a status text in m_received, so callers have to wait for "success" before using the
    // connection.
    int login(const char *password);

    DevsimProcess m_devsim;
    // Created in init() and null again after cleanup(), so no login is carried from one test to
    // the next.
    void *m_connection = nullptr;
    // The login passes this object's raw pointer as the callback context. It must outlive the
    // connection, which is why it is replaced in init() and not reset in cleanup().
    std::unique_ptr<Received> m_received;
    // Holds the search settings written in initTestCase() and the downloaded file.
    QTemporaryDir m_folder;
};

void tst_DhAdapterDevsim::initTestCase()
{
    // The tests rely on these numbers: 8 channels, 4 alarm inputs, and two minutes of recording
    // cut into 60-second files, which gives two files for a searched channel. Changing one of them
    // means changing the expected values below.
    const QJsonObject device{{"id", "dh8"},
                             {"name", "Dahua DVR"},
                             {"vendor", "dahua"},
                             {"class", "dvr"},
                             {"channels", 8},
                             {"alarm_inputs", 4},
                             {"alarm_outputs", 2},
                             {"http_port", -1},
                             // Small pictures: a download's first GOPs are coded at once.
                             {"media", QJsonObject{{"main", QJsonObject{{"codec", "h264"}, {"width", 320},
                                                                        {"height", 180}, {"bitrate", 300000}}},
                                                   {"sub", QJsonObject{{"codec", "h264"}, {"width", 160},
                                                                       {"height", 90}, {"bitrate", 100000}}},
                                                   {"loop_seconds", 60}}},
                             {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}},
                             {"recordings", QJsonArray{QJsonObject{
                                  {"days", QJsonArray{"2024-02-29"}},
                                  {"channels", QJsonArray{1, 2}},
                                  {"spans", QJsonArray{QJsonObject{{"begin", "10:00:00"}, {"end", "10:02:00"},
                                                                   {"type", 1}, {"file_seconds", 60}}}}}}}};
    // A recorder of the maker beside it: the Dahua search does not list it.
    const QJsonObject maker{{"id", "mk"}, {"class", "nvr"}, {"channels", 4}, {"http_port", -1},
                            {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"discovery_port", 0},
                                        {"discovery_address", "127.0.0.1"},
                                        {"devices", QJsonArray{device, maker}}}),
             qPrintable(m_devsim.errorText()));
    QVERIFY(m_folder.isValid());
    // The simulator is started with discovery port 0, so the port in use has to be asked for after
    // the start. A missing answer reads as 0 and fails the next check.
    const int discoveryPort = m_devsim.control(QJsonObject{{"cmd", "ports"}}).value("discovery").toInt();
    QVERIFY(discoveryPort > 0);
    // Has to be done before a test starts a LAN search, because this directs the search to the
    // simulator's port. The scaled time is capped: a scale that made 90000 ms of it would still
    // pass 60000.
    QVERIFY(pointSdkSearchAt(m_folder.path(), quint16(discoveryPort), qMin(TestTimeScale::ms(2000), 60000)));
}

void tst_DhAdapterDevsim::cleanupTestCase()
{
    m_devsim.stop();
}

void tst_DhAdapterDevsim::init()
{
    // This frees the previous test's receiver. By now cleanup() has destroyed the connection that
    // reported to it.
    m_received = std::make_unique<Received>();
    m_connection = dhCreateConnection();
}

void tst_DhAdapterDevsim::cleanup()
{
    // Destroying must succeed in whatever state the test left the connection: logged out already,
    // or never logged in because the password was refused.
    QCOMPARE(dhDestroyConnection(m_connection), 0);
    m_connection = nullptr;
}

int tst_DhAdapterDevsim::login(const char *password)
{
    const QByteArray json = QJsonDocument(QJsonObject{{"ip or id", "127.0.0.1"},
                                                      {"media port", m_devsim.devicePort("dh8")},
                                                      {"user", "admin"},
                                                      {"password", password}})
                                .toJson();
    // The record holds plain pointers into json and m_received. json is a named variable so that
    // its bytes stay valid for the whole dhLogin call.
    const LoginCallRecord call{m_connection, json.constData(), Received::status, Received::alarm, nullptr,
                               m_received.get()};
    return dhLogin(&call);
}

void tst_DhAdapterDevsim::loginReportsChannelsAndAlarms()
{
    QCOMPARE(login(kPassword), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_received->statuses(), QStringList{"success"}, kWaitMs);
    QCOMPARE(dhGetAbilityByte2(m_connection), 8);
    // Zeroed, and passed with its size, so the text can be parsed as a terminated string.
    char info[512] = {};
    QCOMPARE(dhGetDeviceInfo(m_connection, info, sizeof info), 0);
    const QJsonObject object = QJsonDocument::fromJson(info).object();
    QCOMPARE(object.value("ChannelNum").toInt(), 8);
    QCOMPARE(object.value("AlarmInNum").toInt(), 4);
    QCOMPARE(object.value("device type").toString(), QString("DVR"));
    // The channel status comes by the alarm callback some time after the login status, hence a
    // second wait. It is one report with an entry for each of the 8 channels, not a report per
    // channel.
    QTRY_COMPARE_WITH_TIMEOUT(m_received->alarmsOf("KTSDKChannelStatus").size(), 1, kWaitMs);
    QCOMPARE(m_received->alarmsOf("KTSDKChannelStatus")[0].array().size(), 8);

    // Motion on channel 3 (from 0) reaches the channel alarm table.
    QVERIFY(!m_devsim.setChannel("dh8", 3, QJsonObject{{"motion", true}}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!m_received->alarmsOf("RODARIvadoDodaru").isEmpty(), kWaitMs);
    // The newest report is taken, as several may have arrived. It carries the whole table, with
    // the array position as the channel number from 0.
    const QJsonArray channels = m_received->alarmsOf("RODARIvadoDodaru").constLast().array();
    QCOMPARE(channels.size(), 8);
    QCOMPARE(channels[3].toObject().value("motion").toInt(), 1);
    // The neighbour must stay 0, which catches a table shifted by one channel.
    QCOMPARE(channels[2].toObject().value("motion").toInt(), 0);
    // The simulator is shared, so the motion is ended here and not left on for later tests.
    QVERIFY(!m_devsim.setChannel("dh8", 3, QJsonObject{{"motion", false}}).isEmpty());

    // PTZ: up with start, then stop.
    QCOMPARE(dhPtzControl(m_connection, R"({"channel": 0, "ptz type": "normal", "operation": "up", "flag": "start"})"), 0);
    QCOMPARE(dhPtzControl(m_connection, R"({"channel": 0, "ptz type": "normal", "operation": "up", "flag": "stop"})"), 0);
    QCOMPARE(dhLogout(m_connection), 0);
}

// Checks the commands as they arrive at the recorder, using the simulator's PTZ log, because a
// return value of 0 alone does not show which command, channel or speed was sent.
void tst_DhAdapterDevsim::ptzReachesTheChannel()
{
    QCOMPARE(login(kPassword), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_received->statuses(), QStringList{"success"}, kWaitMs);
    // Empties the log first. The PTZ commands of loginReportsChannelsAndAlarms() go to the same
    // simulator and would otherwise be counted among the four expected below.
    m_devsim.control({{"cmd", "ptz_log"}, {"device", "dh8"}, {"clear", true}});
    // Channel 5 (from 0) of the recorder, the device's channel 6.
    const auto send = [this](QJsonObject request) {
        // The request is taken by value, so adding the channel does not touch the caller's object.
        // The temporary JSON text lives until dhPtzControl has returned.
        request.insert("channel", 5);
        return dhPtzControl(m_connection, QJsonDocument(request).toJson(QJsonDocument::Compact).constData());
    };
    QCOMPARE(send({{"ptz type", "normal"}, {"operation", "down"}, {"flag", "start"}, {"speed", 50}}), 0);
    QCOMPARE(send({{"ptz type", "normal"}, {"operation", "down"}, {"flag", "stop"}, {"speed", 50}}), 0);
    QCOMPARE(send({{"ptz type", "preset"}, {"operation", "call"}, {"index", 2}, {"time", 0}}), 0);
    QCOMPARE(send({{"ptz type", "normal"}, {"operation", "zoom out"}, {"flag", "start"}, {"speed", 100}}), 0);
    // A cruise is refused with its own code before anything is sent: five requests are made here,
    // but the log holds four commands.
    QCOMPARE(send({{"ptz type", "cruise"}, {"flag", "start"}, {"no", 1}}), -12);

    const QJsonArray commands = m_devsim.control({{"cmd", "ptz_log"}, {"device", "dh8"}}).value("commands").toArray();
    QCOMPARE(commands.size(), 4);
    for (const QJsonValue &command : commands) {
        // The adapter counts channels from 0 and the device from 1, so 5 is logged as 6.
        QCOMPARE(command.toObject().value("channel").toInt(), 6);
        QCOMPARE(command.toObject().value("result").toInt(), 1);
    }
    // Down (1) moves with stop word 0 and ends with 1, at the middle speed.
    QCOMPARE(commands.at(0).toObject().value("command").toInt(), 1);
    QCOMPARE(commands.at(0).toObject().value("action").toInt(), 0);
    // Speeds up to 100 are brought down to the device's steps up to 8: 50 becomes 4 here, and the
    // zoom's 100 becomes 8 below.
    QCOMPARE(commands.at(0).toObject().value("speed").toInt(), 4);
    QCOMPARE(commands.at(1).toObject().value("command").toInt(), 1);
    QCOMPARE(commands.at(1).toObject().value("action").toInt(), 1);
    // Row 2 is preset 3, in parameter 2.
    QCOMPARE(commands.at(2).toObject().value("command").toInt(), 10);
    QCOMPARE(commands.at(2).toObject().value("speed").toInt(), 3);
    QCOMPARE(commands.at(3).toObject().value("command").toInt(), 5);
    QCOMPARE(commands.at(3).toObject().value("speed").toInt(), 8);

    // A channel the recorder lacks, and a refusal, fail.
    QCOMPARE(dhPtzControl(m_connection, R"({"channel": 8, "ptz type": "normal", "operation": "up", "flag": "start"})"), -1);
    // From here the simulator answers PTZ commands with a refusal. The -1 below shows that
    // dhPtzControl returns the recorder's answer and not merely that the request was sent.
    QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", "dh8"}, {"result", 0}}).value("ok").toBool());
    QCOMPARE(send({{"ptz type", "normal"}, {"operation", "up"}, {"flag", "start"}}), -1);
    // Restores normal answers for the tests that share this simulator.
    QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", "dh8"}, {"result", 1}}).value("ok").toBool());
    QCOMPARE(dhLogout(m_connection), 0);
}

void tst_DhAdapterDevsim::wrongPasswordIsReported()
{
    Received received;
    const QByteArray json = QJsonDocument(QJsonObject{{"ip or id", "127.0.0.1"},
                                                      {"media port", m_devsim.devicePort("dh8")},
                                                      {"user", "admin"},
                                                      {"password", "wrong"}})
                                .toJson();
    const LoginCallRecord call{m_connection, json.constData(), Received::status, Received::alarm, nullptr,
                               &received};
    // The call itself succeeds, because it only starts the login. The refusal follows as a status
    // text.
    QCOMPARE(dhLogin(&call), 0);
    QTRY_COMPARE_WITH_TIMEOUT(received.statuses(), QStringList{"user or password error"}, kWaitMs);
    // The refused login left nothing to log out of, so the logout fails.
    QCOMPARE(dhLogout(m_connection), -1);
}

void tst_DhAdapterDevsim::dropAndReturnAreReported()
{
    QCOMPARE(login(kPassword), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_received->statuses(), QStringList{"success"}, kWaitMs);
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "dh8"}}).value("ok").toBool());
    // The receiver keeps all statuses in order, so the first "success" is still in the list. The
    // last one comes without a second dhLogin: the adapter reconnects by itself.
    QTRY_COMPARE_WITH_TIMEOUT(m_received->statuses(), (QStringList{"success", "connect fail", "success"}), kWaitMs);
    // The login stays: its device information and its logout.
    QCOMPARE(dhGetAbilityByte2(m_connection), 8);
    QCOMPARE(dhLogout(m_connection), 0);
}

// Follows one recording through the adapter: month search, day search, download by the index
// found, then measuring the saved file. The search instances stay open until the end, since the
// download depends on an index that belongs to the day search.
void tst_DhAdapterDevsim::searchDownloadAndLocalFile()
{
    QCOMPARE(login(kPassword), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_received->statuses().contains("success"), kWaitMs);
    Received days;
    void *month = dhSearchRecordByMonth(m_connection, R"({"channel": 0, "time": "2024-2"})", Received::result, &days);
    QVERIFY(month);
    // The results are complete when the call returns, so no wait is needed. The text "null" ends
    // the list, which makes two results: the one recorded day and the end mark.
    QCOMPARE(days.results().constLast(), QByteArray("null"));
    QCOMPARE(days.results().size(), 2);
    QCOMPARE(QJsonDocument::fromJson(days.results().constFirst()).object().value("day").toInt(), 29);

    Received files;
    void *search = dhSearchRecordByDay(m_connection,
                                       R"({"channel": 0, "begin time": "2024-02-29 00:00:00", "end time": "2024-02-29 23:59:59"})",
                                       Received::result, &files);
    QVERIFY(search);
    const QList<QByteArray> found = files.results();
    QVERIFY2(found.size() >= 2, found.join('\n').constData());
    const QJsonObject first = QJsonDocument::fromJson(found.constFirst()).object();
    QVERIFY(first.value("size").toDouble() > 0);

    const QString target = m_folder.filePath("download.dav");
    const QByteArray request = QJsonDocument(QJsonObject{{"index", first.value("index").toInt()},
                                                         {"file name", target}})
                                   .toJson();
    Received progress;
    void *download = dhDownloadByFile(m_connection, request.constData(), Received::result, &progress);
    QVERIFY(download);
    // Returns an empty text until the first report arrives, so the wait below can poll without
    // reading from an empty list.
    const auto lastStatus = [&progress] {
        const QList<QByteArray> texts = progress.results();
        return texts.isEmpty() ? QString()
                               : QJsonDocument::fromJson(texts.constLast()).object().value("status").toString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(lastStatus(), QString("download close"), kWaitMs);
    const QList<QByteArray> reports = progress.results();
    // "download close" is the last report, so the outcome of the transfer is the one just before
    // it.
    QCOMPARE(QJsonDocument::fromJson(reports[reports.size() - 2]).object().value("status").toString(),
             QString("download ok"));
    adapter_connection *owner = static_cast<adapter_connection *>(m_connection);
    QCOMPARE(destroy_instance(owner, static_cast<adapter_instance *>(download)), 0);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A Dahua recording begins with this frame mark, so the file holds stream data from its first
    // byte.
    QCOMPARE(file.read(4), QByteArray("DHAV"));
    file.close();

    // The downloaded file measures as a local record file.
    char range[256] = {};
    QCOMPARE(dhGetFileTimeRange(target.toUtf8().constData(), range, sizeof range), 0);
    QVERIFY(QJsonDocument::fromJson(range).object().value("end time millisecond").toDouble() > 0);
    // By time: never.
    QVERIFY(!dhDownloadByTime(m_connection, request.constData(), Received::result, &progress));
    // Closing the day search withdraws its indexes. The same request text was accepted earlier, so
    // the closed search is what makes the difference in the last check.
    QCOMPARE(destroy_instance(owner, static_cast<adapter_instance *>(search)), 0);
    QCOMPARE(destroy_instance(owner, static_cast<adapter_instance *>(month)), 0);
    // The closed search's index is no file any more.
    QVERIFY(!dhDownloadByFile(m_connection, request.constData(), Received::result, &progress));
}

void tst_DhAdapterDevsim::lanSearchFindsTheDahuaDevice()
{
    Received found;
    // Runs twice to show that a search can be started again after a stop. The receiver is not
    // emptied in between, so counts and positions grow: the device is result 0 in the first round
    // and result 2 in the second, each followed by "null".
    for (int search = 0; search < 2; ++search) {
        QCOMPARE(dhStartDeviceSearch(nullptr, Received::result, &found), 0);
        QTRY_VERIFY_WITH_TIMEOUT(found.results().count("null") == search + 1, kWaitMs);
        QCOMPARE(dhStopDeviceSearch(), 0);
        // Each search lists the Dahua device once, then ends.
        const QList<QByteArray> results = found.results();
        QCOMPARE(results.size(), 2 * (search + 1));
        const QJsonObject device = QJsonDocument::fromJson(results[2 * search]).object();
        QCOMPARE(device.value("ip").toString(), QString("127.0.0.1"));
        QCOMPARE(device.value("media port").toInt(), m_devsim.devicePort("dh8"));
        QCOMPARE(device.value("channel number").toInt(), 8);
    }
    // A search stopped at once reports nothing after its stop.
    QCOMPARE(dhStartDeviceSearch(nullptr, Received::result, &found), 0);
    QCOMPARE(dhStopDeviceSearch(), 0);
    const int afterStop = found.results().size();
    // qWait keeps the event loop running, so a report still queued at the stop would be delivered
    // now and change the count.
    QTest::qWait(TestTimeScale::ms(300));
    QCOMPARE(found.results().size(), afterStop);
}

// Gives the tests an application object with an event loop, which the waits need, but no display.
QTEST_GUILESS_MAIN(tst_DhAdapterDevsim)
#include "tst_dhadapter_devsim.moc"
