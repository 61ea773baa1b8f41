// PTZ requests, the HTTP client and the asynchronous JSON parameter requests
// of the maker's wrapper against the network library fake: the commands and
// records sent, the results, the log lines, and that no answer reaches a
// caller after its stop.
#include "sdk/maker/wrapper_log.h"
#include "sdk/wrapper_api.h"
#include "support/fakektnet.h"

#include "wrapperfixtures.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using wrapperfixtures::Received;

namespace {

// A 44-byte PTZ record: the channel, then 32-bit words from byte 4 on.
QByteArray ptzRecord(int32_t channel, const QVector<uint32_t> &words)
{
    // Ten words at most fit behind the channel, since 4 + 4 * 10 = 44. Words not given stay zero,
    // so a comparison with this record also checks the bytes that a request should leave alone.
    QByteArray record(44, '\0');
    std::memcpy(record.data(), &channel, 4);
    for (int i = 0; i < words.size(); ++i)
        std::memcpy(record.data() + 4 + 4 * i, &words.at(i), 4);
    return record;
}

// The tour list record of command 53.
QByteArray tourRecord(int32_t channel, uint8_t count, uint8_t time, const QByteArray &presets)
{
    // The 1 lands in bytes 4 to 7. Count and time are single bytes, so a larger number from the
    // JSON has to be given here already cut to 8 bits.
    QByteArray record = ptzRecord(channel, {1});
    record[8] = char(count);
    record[9] = char(time);
    record[10] = char(50);
    // Replaces as many bytes as it inserts, which keeps the record at 44 bytes. The room from byte
    // 12 to the end is 32 bytes, the largest preset list that fits.
    record.replace(12, presets.size(), presets);
    return record;
}

// Gives the bytes 1, 2, 3 and so on, the binary counterpart of numberArray(): the same numbers go
// in as JSON text and are expected back as bytes.
QByteArray presetBytes(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(i + 1));
    return bytes;
}

// Builds JSON text without spaces: 3 gives [1,2,3], and 0 gives an empty array because the comma
// is put before each number but the first.
QByteArray numberArray(int count)
{
    QByteArray text = "[";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + QByteArray::number(i + 1);
    return text + "]";
}

// Two parallel lists in the order of the calls: the record at index i went out with the command at
// index i.
struct Sent
{
    QVector<int> commands;
    QByteArrayList records;
};

// Collects what the fake noted since init() reset it, so a test that makes two requests finds both
// here, the earlier one first.
Sent sentPtz()
{
    Sent sent;
    for (const fakektnet::Call &call : fakektnet::ptzCallsOf("KTNetPTZControl")) {
        sent.commands << int(call.value);
        sent.records << call.record;
    }
    return sent;
}

// Login callbacks for tests that look at calls, results and log lines and have no use for the
// status reports themselves.
void ignoreStatus(const char *, void *) {}
void ignoreMessage(const char *, const char *, void *) {}

// A login whose status reports are taken (the device information is read at 101).
int logIn(void *connection)
{
    LoginCallRecord call{connection, wrapperfixtures::kLogin.constData(), ignoreStatus, ignoreMessage, nullptr,
                         nullptr};
    return wrapperLogin(&call);
}

// Sets the byte that picks the PTZ command set. The record must be in place before status 101 is
// delivered, because the wrapper reads the device information on that status; in the other order
// it would miss the version.
void fillDeviceInfo(uint8_t ptzVersion)
{
    QByteArray record(1232, '\0');
    record[0x1C4] = char(ptzVersion);
    fakektnet::setDevInfo(1, record);
    fakektnet::deliverStatus(101);
}

} // namespace

// Runs the wrapper on a fake library, so no device or network is needed. QtTest calls init() and
// cleanup() around each test function and each data row, which gives every row its own logged-in
// connection and an empty call list. The log is the one thing carried over from row to row.
class tst_PtzControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commands_data();
    void commands();
    void results_data();
    void results();
    void withoutLogin();
    void versionReadAtEachRequest();

    void httpRecord_data();
    void httpRecord();
    void httpRefused_data();
    void httpRefused();
    void httpAnswersOnceUntilStopped();

    void asyncQueryRecordAndReply();
    void asyncQueryStopEndsReplies();
    void asyncSetReachesTheCaller();
    void asyncSetDroppedByLogout();
    void asyncRequestsWithoutLogin();

private:
    // Holds the log file for the whole run and deletes the folder when the test object goes.
    QTemporaryDir m_logFolder;
    // Owned from init() to cleanup(). Tests may log it out but must not destroy it, since
    // cleanup() does so.
    void *m_connection = nullptr;
};

void tst_PtzControl::initTestCase()
{
    QVERIFY(m_logFolder.isValid());
    // The log is opened once and keeps growing, so tests compare its end or the part added after a
    // remembered size, not its whole content.
    QVERIFY(wrapperfixtures::openLog(m_logFolder.path()));
}

void tst_PtzControl::init()
{
    // The tests compare exact numbers of calls, so calls noted in an earlier row have to be gone
    // before the new login.
    fakektnet::reset();
    fakektnet::resetPtz();
    wrapperfixtures::g_received.clear();
    m_connection = wrapperCreateConnection();
    // Only the login is made here. Tests that depend on the PTZ version call fillDeviceInfo()
    // themselves.
    QCOMPARE(logIn(m_connection), 0);
}

void tst_PtzControl::cleanup()
{
    // Done here and not at the end of the tests, because a failed check returns from the test
    // function at once while cleanup() still runs.
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
    fakektnet::resetPtz();
}

void tst_PtzControl::commands_data()
{
    // The version goes into the device information before the request. The last two columns list
    // the expected library calls in order; both are empty where the request must be refused before
    // anything is sent.
    QTest::addColumn<int>("ptzVersion");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("result");
    QTest::addColumn<QVector<int>>("commands");
    QTest::addColumn<QByteArrayList>("records");

    // One request serves both command sets. The old set has a command for the direction and uses
    // the first word for 0 start or 1 stop. The new set has one zoom command, 103, whose first
    // word is 1 for in, 0 for out and 2 for stop.
    const QByteArray zoomIn = R"({"ptz type":"normal","channel":0,"operation":"zoom in","flag":"start","speed":5})";
    QTest::newRow("zoom in start, old set") << 0 << zoomIn << 0 << QVector<int>{11}
                                            << QByteArrayList{ptzRecord(0, {0, 5})};
    QTest::newRow("zoom in start, new set") << 1 << zoomIn << 0 << QVector<int>{103}
                                            << QByteArrayList{ptzRecord(0, {1, 5})};
    QByteArray zoomStop = zoomIn;
    // The quotes are part of the pattern so that only the flag's value changes. The text is a
    // copy, and zoomIn keeps its start flag.
    zoomStop.replace("\"start\"", "\"stop\"");
    QTest::newRow("zoom in stop, old set") << 0 << zoomStop << 0 << QVector<int>{11}
                                           << QByteArrayList{ptzRecord(0, {1, 5})};
    QTest::newRow("zoom in stop, new set") << 1 << zoomStop << 0 << QVector<int>{103}
                                           << QByteArrayList{ptzRecord(0, {2, 5})};
    QTest::newRow("zoom out start, new set")
        << 1 << QByteArray(R"({"ptz type":"normal","channel":2,"operation":"zoom out","flag":"start","speed":3})")
        << 0 << QVector<int>{103} << QByteArrayList{ptzRecord(2, {0, 3})};
    // Focus in the new set follows the zoom pattern: one command, 104, with 1 in the first word
    // for far.
    QTest::newRow("focus far start, new set")
        << 1 << QByteArray(R"({"ptz type":"normal","channel":1,"operation":"focus far","flag":"start","speed":2})")
        << 0 << QVector<int>{104} << QByteArrayList{ptzRecord(1, {1, 2})};
    QTest::newRow("focus near, old set")
        << 0 << QByteArray(R"({"ptz type":"normal","channel":1,"operation":"focus near","flag":"start","speed":2})")
        << 0 << QVector<int>{13} << QByteArrayList{ptzRecord(1, {0, 2})};
    QTest::newRow("auto scan, old set")
        << 0 << QByteArray(R"({"ptz type":"normal","channel":0,"operation":"auto scan","flag":"start","speed":1})")
        << 0 << QVector<int>{21} << QByteArrayList{ptzRecord(0, {0, 1})};
    // The same operation name leads to different commands: 21 in the old set, 105 in the new one.
    // The first word is 0 for start in both.
    QTest::newRow("auto scan, new set is auto focus")
        << 1 << QByteArray(R"({"ptz type":"normal","channel":0,"operation":"auto scan","flag":"start","speed":1})")
        << 0 << QVector<int>{105} << QByteArrayList{ptzRecord(0, {0, 1})};
    // A missing flag counts as stop. In the new set that is a first word of 2, even for the
    // direction commands, whose numbers stay low as in the old set.
    QTest::newRow("up left without a flag, new set stops")
        << 1 << QByteArray(R"({"ptz type":"normal","channel":3,"operation":"up left","speed":4})") << 0
        << QVector<int>{5} << QByteArrayList{ptzRecord(3, {2, 4})};
    // With neither flag nor speed given, the words are 1 and 0, the values a stop at speed 0 has
    // in the old set.
    QTest::newRow("refresh") << 0 << QByteArray(R"({"ptz type":"normal","channel":0,"operation":"refresh"})") << 0
                             << QVector<int>{107} << QByteArrayList{ptzRecord(0, {1, 0})};
    // A name that differs only in case is an unknown operation: the result is -12 and the library
    // is not called.
    QTest::newRow("names compared exactly")
        << 0 << QByteArray(R"({"ptz type":"normal","channel":0,"operation":"Zoom In","flag":"start"})") << -12
        << QVector<int>{} << QByteArrayList{};
    // The index counts from 0 and the record from 1, so index 0 is sent as 1 and index 4 as 5. The
    // second word is the time, or 0 when the request has none, as in the next two rows.
    QTest::newRow("preset call of index 0 is preset 1")
        << 0 << QByteArray(R"({"ptz type":"preset","channel":1,"operation":"call","index":0,"time":9})") << 0
        << QVector<int>{93} << QByteArrayList{ptzRecord(1, {1, 9})};
    QTest::newRow("preset set") << 0
                                << QByteArray(R"({"ptz type":"preset","channel":0,"operation":"set","index":4})")
                                << 0 << QVector<int>{91} << QByteArrayList{ptzRecord(0, {5, 0})};
    QTest::newRow("preset clear") << 0
                                  << QByteArray(R"({"ptz type":"preset","channel":0,"operation":"clear","index":2})")
                                  << 0 << QVector<int>{92} << QByteArrayList{ptzRecord(0, {3, 0})};
    QTest::newRow("preset operation outside the table")
        << 0 << QByteArray(R"({"ptz type":"preset","channel":0,"operation":"goto","index":2})") << -12
        << QVector<int>{} << QByteArrayList{};
    // The old set accepts this very kind of request; with version 1 it is refused before any call.
    QTest::newRow("preset on the new set")
        << 1 << QByteArray(R"({"ptz type":"preset","channel":0,"operation":"call","index":0})") << -12
        << QVector<int>{} << QByteArrayList{};
    // The four words are 0 for start or 1 for stop, a fixed 1, the time and the speed. Stop still
    // carries time and speed, as the next row shows.
    QTest::newRow("cruise start") << 0
                                  << QByteArray(R"({"ptz type":"cruise","channel":2,"flag":"start","time":7,"speed":6})")
                                  << 0 << QVector<int>{51} << QByteArrayList{ptzRecord(2, {0, 1, 7, 6})};
    QTest::newRow("cruise stop") << 0
                                 << QByteArray(R"({"ptz type":"cruise","channel":2,"flag":"stop","time":7,"speed":6})")
                                 << 0 << QVector<int>{51} << QByteArrayList{ptzRecord(2, {1, 1, 7, 6})};
    // Plain cruises exist in the old set alone, while the preset tours below are also accepted
    // with version 1.
    QTest::newRow("cruise on the new set")
        << 1 << QByteArray(R"({"ptz type":"cruise","channel":2,"flag":"start"})") << -12 << QVector<int>{}
        << QByteArrayList{};
    // Values are cut to a byte: a time of 300 becomes 300 - 256 = 44, and preset 262 becomes 6.
    // The list has to arrive before command 54 starts it.
    QTest::newRow("tour start sends the list, then 54")
        << 1
        << QByteArray(R"({"ptz type":"ptzcruise","channel":1,"flag":"start","time":300,"PpCount":3,"Ppsarray":[4,5,262]})")
        << 0 << QVector<int>{53, 54}
        << QByteArrayList{tourRecord(1, 3, 44, QByteArray("\x04\x05\x06", 3)), ptzRecord(1, {1})};
    // A stop needs no list, so the presets in the request are ignored and 53 is not sent.
    QTest::newRow("tour stop sends only 51")
        << 0 << QByteArray(R"({"ptz type":"ptzcruise","channel":1,"flag":"stop","PpCount":3,"Ppsarray":[4,5,6]})")
        << 0 << QVector<int>{51} << QByteArrayList{ptzRecord(1, {1, 1})};
    // Only the exact flag stop skips the list, and only start leads to 54. Anything else sends the
    // list and then 51 with a first word of 0, which is the start value of a cruise.
    QTest::newRow("tour with another flag: the list, then 51")
        << 0 << QByteArray(R"({"ptz type":"ptzcruise","channel":0,"flag":"pause","PpCount":1,"Ppsarray":[9]})")
        << 0 << QVector<int>{53, 51}
        << QByteArrayList{tourRecord(0, 1, 0, QByteArray("\x09", 1)), ptzRecord(0, {0, 1})};
    // Both the count byte and the presets stop at 32, the room left in the record; presets 33 to
    // 40 are dropped.
    QTest::newRow("tour of 40 presets sends the first 32")
        << 0
        << QByteArray(R"({"ptz type":"ptzcruise","channel":0,"flag":"start","PpCount":40,"Ppsarray":)" + numberArray(40)
                      + "}")
        << 0 << QVector<int>{53, 54} << QByteArrayList{tourRecord(0, 32, 0, presetBytes(32)), ptzRecord(0, {1})};
    // The limit is applied before the count is cut to a byte. In the other order 257 would become
    // 1, not 32. The array has one entry, so the other 31 presets are zero.
    QTest::newRow("tour count above 255 names at most 32")
        << 0 << QByteArray(R"({"ptz type":"ptzcruise","channel":0,"flag":"start","PpCount":257,"Ppsarray":[1]})")
        << 0 << QVector<int>{53, 54} << QByteArrayList{tourRecord(0, 32, 0, presetBytes(1)), ptzRecord(0, {1})};
    // Unusable entries become 0 but keep their place, so the 2 stays third. The length is passed
    // to QByteArray because the text begins with zero bytes and would otherwise end there.
    QTest::newRow("tour presets of the wrong kind are zero")
        << 0
        << QByteArray(R"({"ptz type":"ptzcruise","channel":0,"flag":"start","PpCount":3,"Ppsarray":["1",{},2]})")
        << 0 << QVector<int>{53, 54}
        << QByteArrayList{tourRecord(0, 3, 0, QByteArray("\x00\x00\x02", 3)), ptzRecord(0, {1})};
    // The count is taken from the request on its own: it stays 2 although no preset could be read.
    QTest::newRow("tour list of the wrong kind")
        << 0 << QByteArray(R"({"ptz type":"ptzcruise","channel":0,"flag":"start","PpCount":2,"Ppsarray":"1,2"})")
        << 0 << QVector<int>{53, 54} << QByteArrayList{tourRecord(0, 2, 0, QByteArray()), ptzRecord(0, {1})};
    QTest::newRow("negative channel")
        << 0 << QByteArray(R"({"ptz type":"normal","channel":-1,"operation":"up","flag":"start"})") << -12
        << QVector<int>{} << QByteArrayList{};
    // 4294967296 is 2 to the power of 32 and would turn into channel 0 if it were cut to 32 bits.
    // It is refused, so the wrong channel does not move.
    QTest::newRow("channel beyond 32 bits")
        << 0 << QByteArray(R"({"ptz type":"normal","channel":4294967296,"operation":"up","flag":"start"})") << -12
        << QVector<int>{} << QByteArrayList{};
    QTest::newRow("type outside the table")
        << 0 << QByteArray(R"({"ptz type":"lens","channel":0,"operation":"up"})") << -12 << QVector<int>{}
        << QByteArrayList{};
    // A channel given as text falls back to 0 and is accepted, unlike a negative number. The flag
    // 7 counts as missing, hence stop, which is 1 in the old set, and the speed becomes 0.
    QTest::newRow("values of the wrong kind read as missing")
        << 0 << QByteArray(R"({"ptz type":"normal","channel":"2","operation":"up","flag":7,"speed":"fast"})") << 0
        << QVector<int>{1} << QByteArrayList{ptzRecord(0, {1, 0})};
    // Read as missing, the type matches no entry of the table. There is no default type, so the
    // request is refused.
    QTest::newRow("type of the wrong kind") << 0 << QByteArray(R"({"ptz type":1,"channel":0,"operation":"up"})")
                                            << -12 << QVector<int>{} << QByteArrayList{};
    // Valid JSON without the needed fields gives -12, while text that cannot be parsed gives -3,
    // as the next row shows.
    QTest::newRow("a JSON array") << 0 << QByteArray("[1,2]") << -12 << QVector<int>{} << QByteArrayList{};
    QTest::newRow("not JSON") << 0 << QByteArray("{\"ptz type\":") << -3 << QVector<int>{} << QByteArrayList{};
}

void tst_PtzControl::commands()
{
    QFETCH(int, ptzVersion);
    QFETCH(QByteArray, request);
    QFETCH(int, result);
    QFETCH(QVector<int>, commands);
    QFETCH(QByteArrayList, records);
    // Has to come before the request, which chooses its command set from this version.
    fillDeviceInfo(uint8_t(ptzVersion));

    QCOMPARE(wrapperPtzControl(m_connection, request.constData()), result);
    const Sent sent = sentPtz();
    // Also protects the loop below: in the data each command has one record, so once the commands
    // match, every index exists in the list of sent records. Hex text makes a difference readable
    // in the failure message.
    QCOMPARE(sent.commands, commands);
    for (int i = 0; i < records.size(); ++i)
        QCOMPARE(sent.records.at(i).toHex(), records.at(i).toHex());
    // Each call must use the handle of this connection's login.
    for (const fakektnet::Call &call : fakektnet::ptzCallsOf("KTNetPTZControl"))
        QCOMPARE(call.handle, KTNetHandle(1));
    const QByteArray log = wrapperfixtures::logLines();
    // Both errors are logged with the plain word start and no request type. Lines of accepted
    // requests are checked in results().
    if (result == -12)
        QVERIFY(log.endsWith("[10.0.0.5] call <ptz_control start> error:kt_parse_ptz_param_error\n"));
    if (result == -3)
        QVERIFY(log.endsWith("[10.0.0.5] call <ptz_control start> error:kt_parse_json_error\n"));
}

void tst_PtzControl::results_data()
{
    // The answers are what the fake library returns, one for each call in turn. Result and log
    // line are separate columns because they do not follow the same rule.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QVector<int32_t>>("answers");
    QTest::addColumn<int>("result");
    QTest::addColumn<QVector<int>>("commands");
    QTest::addColumn<QByteArray>("logEnd");

    const QByteArray up = R"({"ptz type":"normal","channel":0,"operation":"up","flag":"start","speed":1})";
    QTest::newRow("done") << up << QVector<int32_t>{1} << 0 << QVector<int>{1}
                          << QByteArray("call <ptz_control start normal> result:success\n");
    // The log says fail only for the answer 0. The answers 2 and 7 are logged as success although
    // the caller gets -18 and -1.
    QTest::newRow("no right logs success") << up << QVector<int32_t>{2} << -18 << QVector<int>{1}
                                           << QByteArray("call <ptz_control start normal> result:success\n");
    QTest::newRow("failed") << up << QVector<int32_t>{0} << -1 << QVector<int>{1}
                            << QByteArray("call <ptz_control start normal> result:fail\n");
    QTest::newRow("another answer") << up << QVector<int32_t>{7} << -1 << QVector<int>{1}
                                    << QByteArray("call <ptz_control start normal> result:success\n");
    const QByteArray preset = R"({"ptz type":"preset","channel":0,"operation":"call","index":1})";
    QTest::newRow("preset") << preset << QVector<int32_t>{1} << 0 << QVector<int>{93}
                            << QByteArray("call <ptz_control start preset> result:success\n");
    const QByteArray tour = R"({"ptz type":"ptzcruise","channel":0,"flag":"start","PpCount":1,"Ppsarray":[1]})";
    // An answer other than 1 to the list ends the request: 54 is not sent, and the caller gets the
    // result of the list. The empty log text means that no PTZ line may appear.
    QTest::newRow("tour list refused for want of right") << tour << QVector<int32_t>{2} << -18 << QVector<int>{53}
                                                         << QByteArray();
    QTest::newRow("tour list failed") << tour << QVector<int32_t>{0} << -1 << QVector<int>{53}
                                      << QByteArray();
    // The list is accepted and the start fails, so both commands are seen. The log names this type
    // cruise, not ptzcruise.
    QTest::newRow("tour start failed") << tour << QVector<int32_t>{1, 0} << -1 << QVector<int>{53, 54}
                                       << QByteArray("call <ptz_control start cruise> result:fail\n");
}

void tst_PtzControl::results()
{
    QFETCH(QByteArray, request);
    QFETCH(QVector<int32_t>, answers);
    QFETCH(int, result);
    QFETCH(QVector<int>, commands);
    QFETCH(QByteArray, logEnd);
    fillDeviceInfo(0);
    fakektnet::setPtzResults(answers);
    // Remembered so that only text added by this request is examined; an older PTZ line would
    // otherwise spoil the check for a missing one.
    const int logged = wrapperfixtures::logLines().size();
    QCOMPARE(wrapperPtzControl(m_connection, request.constData()), result);
    QCOMPARE(sentPtz().commands, commands);
    const QByteArray log = wrapperfixtures::logLines().mid(logged);
    if (logEnd.isEmpty())
        QVERIFY2(!log.contains("ptz_control"), log.constData()); // a refused tour list logs nothing
    else
        QVERIFY2(log.endsWith("[10.0.0.5] " + logEnd), log.right(200).constData());
}

void tst_PtzControl::withoutLogin()
{
    const QByteArray up = R"({"ptz type":"normal","channel":0,"operation":"up","flag":"start"})";
    // No connection at all gives -4. A connection that never logged in, or has logged out, gives
    // -12, the same result as a bad parameter.
    QCOMPARE(wrapperPtzControl(nullptr, up.constData()), -4);
    void *idle = wrapperCreateConnection();
    QCOMPARE(wrapperPtzControl(idle, up.constData()), -12);
    wrapperDestroyConnection(idle);
    QCOMPARE(wrapperLogout(m_connection), 0);
    QCOMPARE(wrapperPtzControl(m_connection, up.constData()), -12);
    // Still -3 after the logout, so the text is parsed before the login is looked at.
    QCOMPARE(wrapperPtzControl(m_connection, "no json"), -3);
    QVERIFY(fakektnet::ptzCallsOf("KTNetPTZControl").isEmpty());
}

void tst_PtzControl::versionReadAtEachRequest()
{
    // The version comes from the device information of the current login.
    const QByteArray scan = R"({"ptz type":"normal","channel":0,"operation":"auto scan","flag":"start"})";
    fillDeviceInfo(0);
    QCOMPARE(wrapperPtzControl(m_connection, scan.constData()), 0);
    // The version changes from 0 to 2 within the same login, and the same request moves from
    // command 21 to 105. A version kept from the first request would send 21 twice. It also shows
    // that 2 selects the new set just as 1 does.
    fillDeviceInfo(2);
    QCOMPARE(wrapperPtzControl(m_connection, scan.constData()), 0);
    QCOMPARE(sentPtz().commands, (QVector<int>{21, 105}));
}

void tst_PtzControl::httpRecord_data()
{
    // Method is 0 for get and 1 for post. The texts are the address and then the body; a list with
    // one entry means that no body was passed.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("method");
    QTest::addColumn<QByteArrayList>("texts");
    QTest::newRow("get") << QByteArray(R"({"http_method":"get","url":"http://127.0.0.1:81/a"})") << 0
                         << QByteArrayList{"http://127.0.0.1:81/a"};
    // Only the exact lower-case word selects get; any other spelling, a missing method or a value
    // of the wrong kind posts.
    QTest::newRow("upper-case GET posts") << QByteArray(R"({"http_method":"GET","url":"http://h/a"})") << 1
                                          << QByteArrayList{"http://h/a"};
    QTest::newRow("post with a body")
        << QByteArray(R"({"http_method":"post","url":"http://h/b","post_data":"{\"a\":1}"})") << 1
        << QByteArrayList{"http://h/b", "{\"a\":1}"};
    QTest::newRow("no method posts") << QByteArray(R"({"url":"http://h/c"})") << 1 << QByteArrayList{"http://h/c"};
    QTest::newRow("null body") << QByteArray(R"({"http_method":"post","url":"http://h/d","post_data":null})") << 1
                               << QByteArrayList{"http://h/d"};
    // An empty string is passed on as a body of no length, while null in the row above means no
    // body.
    QTest::newRow("empty body is a body")
        << QByteArray(R"({"http_method":"post","url":"http://h/e","post_data":""})") << 1
        << QByteArrayList{"http://h/e", ""};
    // The address falls back to an empty text and the request is still started; the object given
    // as body counts as none.
    QTest::newRow("values of the wrong kind")
        << QByteArray(R"({"http_method":["get"],"url":7,"post_data":{}})") << 1 << QByteArrayList{""};
}

void tst_PtzControl::httpRecord()
{
    QFETCH(QByteArray, request);
    QFETCH(int, method);
    QFETCH(QByteArrayList, texts);
    Received answers;
    void *client = wrapperCreateHttpClient(request.constData(), &wrapperfixtures::receive, &answers);
    QVERIFY(client != nullptr);
    const QVector<fakektnet::Call> starts = fakektnet::ptzCallsOf("KTNetStartHttpClient");
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.first().texts, texts);
    const QByteArray record = starts.first().record;
    QCOMPARE(record.size(), 296);
    QCOMPARE(int(uint8_t(record.at(16))), method);
    // The library is handed the client object, not the caller's own pointer, so answers pass
    // through the wrapper first. That lets it hold back some of them, as
    // httpAnswersOnceUntilStopped() checks.
    QCOMPARE(record.mid(32, 8), wrapperfixtures::pointerBytes(client));
    QVERIFY(record.mid(24, 8) != QByteArray(8, '\0'));
    // The body pointer is null exactly when there is no body. For the empty body it must be set,
    // or the library could not tell the two cases apart.
    QCOMPARE(record.mid(8, 8) == QByteArray(8, '\0'), texts.size() == 1);
    // With the known fields left out, the rest of the record has to be zero, padding included. The
    // pairs are offset and length.
    QCOMPARE(wrapperfixtures::uncoveredBytes(record, {{0, 8}, {8, 8}, {16, 1}, {24, 8}, {32, 8}}),
             QByteArray(296, '\0'));
    // Ends the client, so the pointer is not used after this. The stop must name the value that
    // the start returned, or another client would be stopped.
    QCOMPARE(wrapperStopInstance(client), 0);
    QCOMPARE(fakektnet::ptzCallsOf("KTNetStopHttpClient").size(), 1);
    QCOMPARE(fakektnet::ptzCallsOf("KTNetStopHttpClient").first().value, starts.first().value);
    // The brackets are empty because an HTTP client belongs to no connection and has no device
    // address to log.
    QVERIFY(wrapperfixtures::logLines().endsWith("[] call <kt_wrapper_http_client stop> result:success\n"));
}

void tst_PtzControl::httpRefused_data()
{
    QTest::addColumn<QByteArray>("request");
    // Tells the two failures apart, as both return null: text that cannot be parsed never reaches
    // the library, while the other request is started once and turned down.
    QTest::addColumn<int>("starts");
    QTest::addColumn<QByteArray>("logEnd");
    QTest::newRow("not JSON") << QByteArray("{\"url\"") << 0
                              << QByteArray("[] call <kt_wrapper_http_client start> error:kt_parse_json_error\n");
    QTest::newRow("refused by the library") << QByteArray(R"({"http_method":"get","url":"http://h/"})") << 1
                                            << QByteArray("[] call <kt_wrapper_http_client start> result:fail\n");
}

void tst_PtzControl::httpRefused()
{
    QFETCH(QByteArray, request);
    QFETCH(int, starts);
    QFETCH(QByteArray, logEnd);
    // A start result of 0 means refusal. It must be set before the client is created; the row with
    // broken JSON does not get as far as using it.
    fakektnet::setHttpStartResult(0);
    Received answers;
    QVERIFY(wrapperCreateHttpClient(request.constData(), &wrapperfixtures::receive, &answers) == nullptr);
    QCOMPARE(fakektnet::ptzCallsOf("KTNetStartHttpClient").size(), starts);
    QVERIFY2(wrapperfixtures::logLines().endsWith(logEnd), wrapperfixtures::logLines().right(200).constData());
}

void tst_PtzControl::httpAnswersOnceUntilStopped()
{
    Received answers;
    void *client = wrapperCreateHttpClient(R"({"http_method":"get","url":"http://h/"})", &wrapperfixtures::receive,
                                           &answers);
    QVERIFY(client != nullptr);
    QVERIFY(wrapperfixtures::logLines().endsWith("[] call <kt_wrapper_http_client start> result:success\n"));
    // Kept while the client runs, so that an answer can still be addressed to it after the stop.
    const KTNetHandle handle = fakektnet::lastHttpClient();
    // A null text is no answer; the time-out's empty text is one.
    fakektnet::deliverHttpResponse(nullptr, -1);
    QCOMPARE(answers.count.load(), 0);
    fakektnet::deliverHttpResponse("", -1);
    fakektnet::deliverHttpResponse(R"({"status":"success"})");
    // The empty text counts as an answer, and the client goes on passing answers after it, in the
    // order they came.
    QCOMPARE(answers.all(), (QByteArrayList{"", R"({"status":"success"})"}));
    QCOMPARE(wrapperStopInstance(client), 0);
    QVERIFY(fakektnet::httpClientStopped(handle));
    // Plays the answer that was already on its way when the client was stopped. The count has to
    // stay at 2.
    fakektnet::deliverHttpResponse("late", 200, handle);
    QCOMPARE(answers.count.load(), 2);
}

void tst_PtzControl::asyncQueryRecordAndReply()
{
    Received replies;
    const QByteArray text = R"({"msgType":"getPushSubscribe"})";
    AsyncJsonParamRequest request;
    // Clears the fields that are not set below as well as the padding between them.
    std::memset(&request, 0, sizeof request);
    request.messageId = 728;
    // The request points at the text and does not hold it, so the text has to stay alive as long
    // as the request is in use.
    request.data = text.constData();
    request.length = text.size();
    request.callback = &wrapperfixtures::receive;
    request.user = &replies;
    request.flag = 1;
    const int32_t query = wrapperAsyncQueryParamJson(m_connection, &request);
    QCOMPARE(query, 6001);
    const QVector<fakektnet::Call> starts = fakektnet::ptzCallsOf("KTNetAsyncStartQueryParamJson");
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.first().handle, KTNetHandle(1));
    QCOMPARE(starts.first().texts, QByteArrayList{text});
    const QByteArray record = starts.first().record;
    QCOMPARE(record.size(), 296);
    QCOMPARE(record.mid(0, 4), wrapperfixtures::u32Bytes(728));
    // The same address is expected, so the wrapper passes the caller's text on without copying it.
    QCOMPARE(record.mid(8, 8), wrapperfixtures::pointerBytes(text.constData()));
    QCOMPARE(record.mid(16, 4), wrapperfixtures::u32Bytes(uint32_t(text.size())));
    // Unlike the HTTP client, the query gives the library the caller's own function and pointer,
    // so replies arrive without a step in between.
    QCOMPARE(record.mid(24, 8),
             wrapperfixtures::pointerBytes(reinterpret_cast<const void *>(&wrapperfixtures::receive)));
    QCOMPARE(record.mid(32, 8), wrapperfixtures::pointerBytes(&replies));
    QCOMPARE(int(record.at(40)), 1);
    QCOMPARE(wrapperfixtures::uncoveredBytes(record, {{0, 4}, {8, 8}, {16, 4}, {24, 8}, {32, 8}, {40, 1}}),
             QByteArray(296, '\0'));
    QVERIFY(fakektnet::deliverAsyncQueryReply(R"({"data":{}})"));
    QCOMPARE(replies.all(), QByteArrayList{R"({"data":{}})"});
}

void tst_PtzControl::asyncQueryStopEndsReplies()
{
    Received replies;
    AsyncJsonParamRequest request;
    std::memset(&request, 0, sizeof request);
    request.data = "{}";
    request.length = 2;
    request.callback = &wrapperfixtures::receive;
    request.user = &replies;
    // An unusual number shows that the wrapper returns the library's value unchanged. The caller
    // needs it to stop the query.
    fakektnet::setAsyncQueryStartResult(77);
    QCOMPARE(wrapperAsyncQueryParamJson(m_connection, &request), 77);
    QCOMPARE(wrapperStopAsyncParamJson(m_connection, 77), 0);
    const QVector<fakektnet::Call> stops = fakektnet::ptzCallsOf("KTNetAsyncStopQueryParamJson");
    QCOMPARE(stops.size(), 1);
    QCOMPARE(stops.first().handle, KTNetHandle(1));
    QCOMPARE(stops.first().value, int64_t(77));
    // False means that the fake found no running query 77 to deliver to.
    QVERIFY(!fakektnet::deliverAsyncQueryReply("{}", 77));
    QCOMPARE(replies.count.load(), 0);
    // A missing connection and a query number of 0 are both bad parameters, -5. A valid number
    // after logout is -1 instead.
    QCOMPARE(wrapperStopAsyncParamJson(nullptr, 77), -5);
    QCOMPARE(wrapperStopAsyncParamJson(m_connection, 0), -5);
    QCOMPARE(wrapperLogout(m_connection), 0);
    QCOMPARE(wrapperStopAsyncParamJson(m_connection, 77), -1);
    // Still one: none of the three refused stops reached the library.
    QCOMPARE(fakektnet::ptzCallsOf("KTNetAsyncStopQueryParamJson").size(), 1);
}

void tst_PtzControl::asyncSetReachesTheCaller()
{
    Received replies;
    const QByteArray text = R"({"msgType":"setPushSubscribe"})";
    AsyncJsonParamRequest request;
    std::memset(&request, 0, sizeof request);
    request.messageId = 728;
    request.data = text.constData();
    request.length = text.size();
    request.callback = &wrapperfixtures::receive;
    request.user = &replies;
    request.flag = 1;
    QCOMPARE(wrapperAsyncSetParamJson(m_connection, &request), 501);
    const QVector<fakektnet::Call> starts = fakektnet::callsOf("KTNetAsyncStartSetParamJson");
    QCOMPARE(starts.size(), 1);
    const QByteArray record = starts.first().record;
    // The set record is 8 bytes shorter than the query record, though the fields checked here lie
    // at the same offsets. Callback and user pointer are not compared; the reply arriving below
    // shows that they lead to the caller.
    QCOMPARE(record.size(), 288);
    QCOMPARE(record.mid(0, 4), wrapperfixtures::u32Bytes(728));
    QCOMPARE(record.mid(8, 8), wrapperfixtures::pointerBytes(text.constData()));
    QCOMPARE(record.mid(16, 4), wrapperfixtures::u32Bytes(uint32_t(text.size())));
    QCOMPARE(int(record.at(40)), 1);
    QVERIFY(fakektnet::deliverJsonDone(R"({"result":0})"));
    QCOMPARE(replies.all(), QByteArrayList{R"({"result":0})"});

    fakektnet::setJsonAsyncStartResult(0);
    // When the library does not start the request, its 0 is handed to the caller, who can tell it
    // from a real number such as 501.
    QCOMPARE(wrapperAsyncSetParamJson(m_connection, &request), 0);
}

void tst_PtzControl::asyncSetDroppedByLogout()
{
    Received replies;
    AsyncJsonParamRequest request;
    std::memset(&request, 0, sizeof request);
    request.data = "{}";
    request.length = 2;
    request.callback = &wrapperfixtures::receive;
    request.user = &replies;
    QCOMPARE(wrapperAsyncSetParamJson(m_connection, &request), 501);
    // Logs out while the reply is still due. After that the caller's pointer must not be used, so
    // the delivery has to fail and the count stays 0.
    QCOMPARE(wrapperLogout(m_connection), 0);
    QVERIFY(!fakektnet::deliverJsonDone("{}"));
    QCOMPARE(replies.count.load(), 0);
}

void tst_PtzControl::asyncRequestsWithoutLogin()
{
    AsyncJsonParamRequest request;
    std::memset(&request, 0, sizeof request);
    request.data = "{}";
    request.length = 2;
    // 0 is the failure value of both calls, for a missing connection, a missing request and a
    // negative length alike.
    QCOMPARE(wrapperAsyncQueryParamJson(nullptr, &request), 0);
    QCOMPARE(wrapperAsyncSetParamJson(nullptr, &request), 0);
    QCOMPARE(wrapperAsyncQueryParamJson(m_connection, nullptr), 0);
    request.length = -1;
    QCOMPARE(wrapperAsyncQueryParamJson(m_connection, &request), 0);
    QCOMPARE(wrapperAsyncSetParamJson(m_connection, &request), 0);
    // Makes the request valid again, so that the missing login is the one reason left for the 0
    // results below.
    request.length = 2;
    QCOMPARE(wrapperLogout(m_connection), 0);
    QCOMPARE(wrapperAsyncQueryParamJson(m_connection, &request), 0);
    QCOMPARE(wrapperAsyncSetParamJson(m_connection, &request), 0);
    QVERIFY(fakektnet::ptzCallsOf("KTNetAsyncStartQueryParamJson").isEmpty());
    QVERIFY(fakektnet::callsOf("KTNetAsyncStartSetParamJson").isEmpty());
}

// Runs without a GUI application, so the test needs no display. The moc file is included because
// the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_PtzControl)
#include "tst_ptzcontrol.moc"
