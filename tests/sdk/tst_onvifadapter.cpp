// The ONVIF adapter's connections, login reports and LAN search against the
// in-process fake of the ONVIF library: entry answers for null handles, the
// connect record, status texts, channel, motion and channel-state reports,
// the fixed type words, the device-information buffer and the search's
// results and single end report. Records are read by their byte offsets.

#include "onvifadapterfixtures.h"
#include "sdk/onvif/onvif_search.h"
#include "sdk/onvif/onvif_session.h"

#include <QtTest>

#include <functional>

using namespace onvifixtures;

using EntryCall = std::function<int64_t()>;
using ConnectionCall = std::function<int64_t(void *)>;
// QTest stores the cells of a data table by meta type, so both std::function aliases have to be
// registered before addColumn and QFETCH can carry a call from a _data function to its test.
Q_DECLARE_METATYPE(EntryCall)
Q_DECLARE_METATYPE(ConnectionCall)

namespace {

// Builds the body of a type 191 message. The buffer starts as zeros, and only the status at byte
// 4, the two-byte year at 8 and one byte each for month to second at 10 to 14 are written. Bytes 0
// to 3 therefore stay 0, as does all after byte 14.
QByteArray motionRecord(int status, int year, int month, int day, int hour, int minute, int second)
{
    QByteArray record(int(sizeof(onvif_motion_alarm)), '\0');
    put<int32_t>(record, 4, status);
    put<uint16_t>(record, 8, uint16_t(year));
    record[10] = char(month);
    record[11] = char(day);
    record[12] = char(hour);
    record[13] = char(minute);
    record[14] = char(second);
    return record;
}

// What the searcher received: one text per result, "null" for the end.
struct SearchReports
{
    // Guards both fields below, so that the callback may run on a different thread from the test
    // function that reads the texts.
    std::mutex lock;
    QByteArrayList texts;
    // The pointer that came with the latest report. The tests compare it with the address given to
    // the start, which shows that the adapter hands it back unchanged.
    void *lastSearcher = nullptr;

    // Stands in for a searcher's callback. It reaches its storage through reports() and not
    // through the searcher argument, so that argument stays an opaque value that can be checked.
    // The text is copied, so json only has to live for the length of the call.
    static void callback(const char *json, void *searcher)
    {
        SearchReports &self = reports();
        const std::lock_guard<std::mutex> guard(self.lock);
        self.texts.append(json ? QByteArray(json) : QByteArray("null"));
        self.lastSearcher = searcher;
    }
    // One instance for the whole process, built at its first use. It outlives every test function,
    // so a report that comes late still finds a valid object, and init() must empty it between
    // tests.
    static SearchReports &reports()
    {
        static SearchReports instance;
        return instance;
    }
    // Hands out a copy taken under the lock. A caller can walk through it while further reports
    // are appended, but it needs a new call to see them.
    static QByteArrayList received()
    {
        const std::lock_guard<std::mutex> guard(reports().lock);
        return reports().texts;
    }
    static void clear()
    {
        const std::lock_guard<std::mutex> guard(reports().lock);
        reports().texts.clear();
        reports().lastSearcher = nullptr;
    }
};

// Only the address of this object matters. It gives the start a searcher that is not null, which
// the start insists on, and its value is never read.
int searcherObject = 0;

// Builds a search result whose texts, apart from the device type, are cut to leave a terminating
// zero. The mode picks the expected text: 2 gives "static", 0 gives "dhcp" and 9 gives "unknown".
onvif_search_result searchResult(const char *ip, const char *p2pId, uint32_t mode)
{
    onvif_search_result result;
    // The zeros do two jobs: the strncpy calls below copy at most one byte less than the field, so
    // its last byte stays a terminator, and the web port stays 0, which searchResults() expects to
    // be replaced by the media port.
    std::memset(&result, 0, sizeof result);
    std::strncpy(result.ip, ip, sizeof result.ip - 1);
    std::strncpy(result.p2pId, p2pId, sizeof result.p2pId - 1);
    std::strncpy(result.deviceName, "Lobby", sizeof result.deviceName - 1);
    // A type text filling its whole field, without a terminating zero.
    std::memset(result.deviceType, 'T', sizeof result.deviceType);
    result.mediaPort = 27712;
    result.networkMode = mode;
    // Larger than 2^53, so a JSON number read as a double would lose its last digits. That is why
    // searchResults() looks for the decimal digits in the raw text.
    result.deviceTypeCode = 0x1122334455667788ULL;
    result.channelNumber = 2;
    return result;
}

} // namespace

class tst_OnvifAdapter : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this before each test function and before each row of a data table, so call logs,
    // preset answers and search texts never carry over from one row to the next.
    void init()
    {
        fakezuziredi::reset();
        SearchReports::clear();
    }
    void cleanup()
    {
        // Runs after a failed row too, where the test function returned early and may have left a
        // search running. Without it the next test would start with that search alive. With
        // nothing running the stop is harmless and answers 0.
        onvif_search_stop();
    }

    void nullHandles_data();
    void nullHandles();
    void connectRecord();
    void loginFailures_data();
    void loginFailures();
    void typeWordsByChannelCount_data();
    void typeWordsByChannelCount();
    void statusTexts_data();
    void statusTexts();
    void loginReportsChannelsOnline_data();
    void loginReportsChannelsOnline();
    void reportsAfterLogoutAreDropped();
    void statusDuringTheStartIsKept();
    void logoutFromTheStatusCallback();
    void motionAlarm();
    void channelStates_data();
    void channelStates();
    void deviceInformationIsReadFromTheLibraryCache();
    void deviceInfoBuffer_data();
    void deviceInfoBuffer();
    void loginAndDestroyEndEverything();
    void wrongKindsDoNotThrow_data();
    void wrongKindsDoNotThrow();

    void searchResults();
    void searchStartNeedsCallbackAndSearcher();
    void searchStopEndsWithOneReport();
    void searchEndingByItself();
    void searchRefusedByTheLibrary();
    void secondSearchEndsTheFirst();
};

// Each row wraps one entry function in a call without arguments, so functions with different
// parameters share one test body and their answers are all compared as int64_t. The expected value
// differs by function: 0 for destroy, -1 for the two plain getters and -4 for the others that
// return a code.
void tst_OnvifAdapter::nullHandles_data()
{
    QTest::addColumn<EntryCall>("call");
    QTest::addColumn<int64_t>("expected");
    // Static storage lets the lambdas name the buffer without capturing it. It also keeps it alive
    // until the rows run, which is after this function has returned.
    static char buffer[64];
    QTest::newRow("destroy") << EntryCall([] { return onvifDestroyConnection(nullptr); }) << int64_t(0);
    QTest::newRow("login record") << EntryCall([] { return onvifLogin(nullptr); }) << int64_t(-4);
    QTest::newRow("login connection") << EntryCall([] {
        // The record itself is valid and carries a readable login text. Only its first member, the
        // connection, is null, so this row reaches a later check than the one for a null record.
        const LoginCallRecord call{nullptr, loginJson(), nullptr, nullptr, nullptr, nullptr};
        return onvifLogin(&call);
    }) << int64_t(-4);
    QTest::newRow("logout") << EntryCall([] { return onvifLogout(nullptr); }) << int64_t(-4);
    QTest::newRow("channel count") << EntryCall([] { return onvifGetAbilityByte2(nullptr); })
                                   << int64_t(-1);
    QTest::newRow("device kind") << EntryCall([] { return onvifGetDeviceInfoField(nullptr); })
                                 << int64_t(-1);
    QTest::newRow("device info") << EntryCall([] {
        return onvifGetDeviceInfo(nullptr, buffer, sizeof buffer);
    }) << int64_t(-4);
    QTest::newRow("capabilities") << EntryCall([] {
        return onvifGetCapabilities(nullptr, buffer, sizeof buffer);
    }) << int64_t(-4);
    QTest::newRow("query") << EntryCall([] {
        return onvifQueryParam(nullptr, R"({"type": "BaseParam"})", buffer, sizeof buffer);
    }) << int64_t(-4);
    QTest::newRow("set") << EntryCall([] {
        return onvifSetParam(nullptr, R"({"type": "Reboot"})", nullptr);
    }) << int64_t(-4);
    QTest::newRow("ptz") << EntryCall([] { return onvifPtzControl(nullptr, "{}"); }) << int64_t(-4);
    QTest::newRow("snapshot") << EntryCall([] { return onvifCapturePicture(nullptr, "{}"); })
                              << int64_t(-4);
    QTest::newRow("preview record") << EntryCall([] {
        // This entry returns a pointer. It is mapped to 0 for null and 1 for anything else so that
        // it fits the table's int64_t column.
        return onvifOpenPreview(nullptr) == nullptr ? 0 : 1;
    }) << int64_t(0);
    QTest::newRow("preview connection") << EntryCall([] {
        // The braces zero the record and only the request is filled in, so the preview is asked
        // for with a good request but no connection.
        PreviewOpenRecord record{};
        record.request = R"({"channel": 0})";
        return onvifOpenPreview(&record) == nullptr ? 0 : 1;
    }) << int64_t(0);
}

void tst_OnvifAdapter::nullHandles()
{
    QFETCH(EntryCall, call);
    QFETCH(int64_t, expected);
    QCOMPARE(call(), expected);
    // The null check has to come before any call into the library. init() emptied the log, so a
    // single entry here would come from this row.
    QVERIFY(fakezuziredi::calls().isEmpty());
}

// Checks the raw bytes handed to the library's start. The offsets in this test are the binary
// contract with the library, so moving a member of the connect record fails here even when the
// adapter still compiles.
void tst_OnvifAdapter::connectRecord()
{
    Device device;
    QCOMPARE(device.login(), 0);
    const auto starts = fakezuziredi::callsOf("KTOnvifConnectionStart");
    QCOMPARE(starts.size(), 1);
    // The library copied the texts while the adapter's were valid.
    QCOMPARE(starts[0].texts, (QByteArrayList{"127.0.0.1", "admin", "Cam-Pass-1"}));
    const QByteArray &record = starts[0].record;
    QCOMPARE(record.size(), 88);
    // The variable for byte 12 starts at -1 because the expected value is 0: the comparison can
    // then only pass if the copy from the record took place. The others are expected to be nonzero
    // and start at 0.
    int32_t port = 0, messageEnabled = 0, statusEnabled = 0, zero12 = -1;
    void *user = nullptr;
    // The fields are copied out with memcpy because a byte array promises no alignment for an
    // int32_t or a pointer. Copying 8 bytes into the user pointer takes 64-bit pointers for
    // granted.
    std::memcpy(&port, record.constData() + 8, 4);
    std::memcpy(&zero12, record.constData() + 12, 4);
    std::memcpy(&user, record.constData() + 48, 8);
    std::memcpy(&messageEnabled, record.constData() + 56, 4);
    std::memcpy(&statusEnabled, record.constData() + 72, 4);
    QCOMPARE(port, 27712);
    QCOMPARE(zero12, 0);
    QCOMPARE(messageEnabled, 1);
    QCOMPARE(statusEnabled, 1);
    QVERIFY(user != nullptr);
    QCOMPARE(record.mid(32, 16), QByteArray(16, '\0'));
    // The count covers the whole process. It is 1 here only because earlier tests unregistered
    // their sessions, which happens when their Device is destroyed.
    QCOMPARE(onvif_session::registeredSessions(), std::size_t(1));
}

// The last column tells where the login stopped: 0 starts means that the adapter gave up before
// the library, 1 that the library was asked and gave no handle. The first row presets a good
// answer of 1000, so its -3 can only come from the parsing.
void tst_OnvifAdapter::loginFailures_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int64_t>("libraryAnswer");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("starts");
    QTest::newRow("text that does not parse") << QByteArray("{\"ip or id\":") << int64_t(1000) << -3 << 0;
    QTest::newRow("no handle from the library") << QByteArray(loginJson()) << int64_t(0) << -1 << 1;
}

void tst_OnvifAdapter::loginFailures()
{
    QFETCH(QByteArray, json);
    QFETCH(int64_t, libraryAnswer);
    QFETCH(int, expected);
    QFETCH(int, starts);
    fakezuziredi::setResult("KTOnvifConnectionStart", libraryAnswer);
    Device device;
    QCOMPARE(device.login(json.constData()), expected);
    QCOMPARE(fakezuziredi::callsOf("KTOnvifConnectionStart").size(), starts);
    // A failed login leaves a connection that exists but knows no device, and its channel count is
    // 0. The -1 of nullHandles() is kept for a connection that is null.
    QCOMPARE(onvifGetAbilityByte2(device.connection), 0);
    QVERIFY(device.received.statuses().isEmpty());
}

// Pairs a channel count with the type words the adapter reports for it. Exactly one channel gives
// kind 4; four channels and also zero channels give kind 3. When the library has no record yet,
// both words and the kind stay 0, even after a successful login status.
void tst_OnvifAdapter::typeWordsByChannelCount_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("libraryAnswers");
    QTest::addColumn<qint64>("lowType");
    QTest::addColumn<qint64>("highType");
    QTest::addColumn<int>("deviceKind");
    QTest::newRow("one channel") << 1 << true << qint64(0x00010100) << qint64(0x4B480401) << 4;
    QTest::newRow("four channels") << 4 << true << qint64(0x00120105) << qint64(0x4B540305) << 3;
    QTest::newRow("no channel") << 0 << true << qint64(0x00120105) << qint64(0x4B540305) << 3;
    QTest::newRow("before the library has any") << 4 << false << qint64(0) << qint64(0) << 0;
}

void tst_OnvifAdapter::typeWordsByChannelCount()
{
    QFETCH(int, channels);
    QFETCH(bool, libraryAnswers);
    QFETCH(qint64, lowType);
    QFETCH(qint64, highType);
    QFETCH(int, deviceKind);
    QByteArray info = deviceInfo(channels);
    // The library's own type words are never kept.
    put<uint32_t>(info, 0, 0xDEADBEEF);
    put<uint32_t>(info, 4, 0xCAFEF00D);
    // In the row without an answer nothing is preset, and since init() reset the fake, the library
    // has no device information to give when the status arrives.
    if (libraryAnswers)
        fakezuziredi::setDeviceInfo(info);
    Device device;
    QCOMPARE(device.login(), 0);
    // A login that returned 0 does not know the device kind yet. The record is only read when
    // status 101 arrives, so the same getter is asked again further down.
    QCOMPARE(onvifGetDeviceInfoField(device.connection), 0);
    fakezuziredi::deliverStatus(device.handle, 101);
    char buffer[8192];
    QCOMPARE(onvifGetDeviceInfo(device.connection, buffer, sizeof buffer), 0);
    const QJsonObject json = objectOf(buffer);
    // JSON numbers are held as doubles. Both words are below 2^32 and so convert exactly, which
    // makes the equality comparison sound.
    QCOMPARE(json.value("LowType").toDouble(), double(lowType));
    QCOMPARE(json.value("HighType").toDouble(), double(highType));
    QCOMPARE(onvifGetDeviceInfoField(device.connection), deviceKind);
    QCOMPARE(onvifGetAbilityByte2(device.connection), libraryAnswers ? channels : 0);
}

// Several codes share one text: 2, 3 and 4 all read "close", and 103 and 104 both report a wrong
// user or password. The texts are compared letter for letter, so a change of wording in the
// adapter fails its row. An empty text marks a code that must produce no report.
void tst_OnvifAdapter::statusTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "connecting";
    QTest::newRow("2") << 2 << "close";
    QTest::newRow("3") << 3 << "close";
    QTest::newRow("4") << 4 << "close";
    QTest::newRow("101") << 101 << "success";
    QTest::newRow("102") << 102 << "user logined";
    QTest::newRow("103") << 103 << "user or password error";
    QTest::newRow("104") << 104 << "user or password error";
    QTest::newRow("106") << 106 << "user no right";
    QTest::newRow("107") << 107 << "ip filter";
    QTest::newRow("108") << 108 << "max user";
    QTest::newRow("110") << 110 << "user disabled";
    QTest::newRow("111") << 111 << "force change password";
    QTest::newRow("112") << 112 << "force close brower";
    QTest::newRow("113") << 113 << "forbidden ip";
    QTest::newRow("121") << 121 << "p2p mode";
    QTest::newRow("122") << 122 << "relay mode";
    QTest::newRow("1 has none") << 1 << QString();
    QTest::newRow("5 has none") << 5 << QString();
    QTest::newRow("105 has none") << 105 << QString();
    QTest::newRow("205 has none") << 205 << QString();
}

void tst_OnvifAdapter::statusTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    Device device;
    QCOMPARE(device.login(), 0);
    fakezuziredi::deliverStatus(device.handle, code);
    // For a code without a text the expected list has no entries. A report with an empty text
    // would give a list of one entry and fail.
    QCOMPARE(device.received.statuses(), text.isEmpty() ? QStringList() : QStringList{text});
}

void tst_OnvifAdapter::loginReportsChannelsOnline_data()
{
    QTest::addColumn<int>("channels");
    QTest::newRow("two channels") << 2;
    QTest::newRow("one channel") << 1;
    QTest::newRow("no channel: no message") << 0;
}

void tst_OnvifAdapter::loginReportsChannelsOnline()
{
    QFETCH(int, channels);
    fakezuziredi::setDeviceInfo(deviceInfo(channels));
    Device device;
    QCOMPARE(device.login(), 0);
    // Login status 101 does two things: it reports "success" and, once the device record is read,
    // sends one message that declares the channels online. With a count of 0 the second part is
    // left out.
    fakezuziredi::deliverStatus(device.handle, 101);
    QCOMPARE(device.received.statuses(), QStringList{"success"});
    const auto messages = device.received.messages();
    if (channels == 0) {
        QVERIFY(messages.isEmpty());
        return;
    }
    // One message covers all channels, with one array entry for each. Two channels therefore give
    // one message with two entries, not two messages.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].first, QByteArray("KTSDKChannelStatus"));
    const QJsonArray states = arrayOf(messages[0].second);
    QCOMPARE(states.size(), channels);
    for (const QJsonValue &state : states)
        QCOMPARE(state.toObject().value("online"), QJsonValue(true));
}

// Plays a library that still calls back after the connection was stopped. The callbacks and the
// user pointer are taken from the connect record that the start received, since the test has no
// other way to get at them.
void tst_OnvifAdapter::reportsAfterLogoutAreDropped()
{
    fakezuziredi::setDeviceInfo(deviceInfo(1));
    Device device;
    QCOMPARE(device.login(), 0);
    onvif_connect_info info;
    // The record is copied into a local struct within this one statement, because callsOf() may
    // return a temporary list whose elements end with it.
    std::memcpy(&info, fakezuziredi::callsOf("KTOnvifConnectionStart").constLast().record.constData(), sizeof info);
    QCOMPARE(onvifLogout(device.connection), 0);
    QCOMPARE(fakezuziredi::callsOf("KTOnvifConnectionStop").size(), 1);
    QCOMPARE(fakezuziredi::callsOf("KTOnvifConnectionStop")[0].values[0], int64_t(device.handle));
    QCOMPARE(onvif_session::registeredSessions(), std::size_t(0));
    // Late calls of the callbacks the library was given, with the session as
    // their user pointer: the session is no longer registered.
    fakezuziredi::runOnFakeThread([&info] {
        info.statusCallback(101, info.userData);
        // The three late calls take different ways through the adapter: 101 would read device
        // information and report channels, 0 would only report a text, and the message goes
        // through the other callback. None of them may reach the receiver.
        info.statusCallback(0, info.userData);
        const QByteArray motion = motionRecord(1, 2024, 3, 1, 12, 5, 9);
        info.messageCallback(191, motion.constData(), uint32_t(motion.size()), info.userData);
    });
    QVERIFY(device.received.statuses().isEmpty());
    QVERIFY(device.received.messages().isEmpty());
}

void tst_OnvifAdapter::statusDuringTheStartIsKept()
{
    // The library reports a quick login from its thread before its start
    // returned: the report waits for the session and its handle.
    fakezuziredi::setDeviceInfo(deviceInfo(1));
    // Makes the fake send status 101 from its own thread while the start is still in progress, so
    // the report can come before the adapter has stored the handle.
    fakezuziredi::setStatusDuringStart(101);
    Device device;
    QCOMPARE(device.login(), 0);
    // login() may return before the held-back report was handled on the other thread. Reading the
    // received texts without this wait would be a race.
    fakezuziredi::waitIdle();
    QCOMPARE(device.received.statuses(), QStringList{"success"});
    QCOMPARE(device.received.messages().size(), 1);
    // The real handle in this call proves that the report waited. Had it been handled before the
    // start returned, the adapter would not yet have had a handle to pass on.
    QCOMPARE(fakezuziredi::callsOf("KTOnvifGetDevInfo")[0].values[0], int64_t(device.handle));
}

namespace {

// A device layer that logs its device out when the camera closes.
struct LogoutOnClose
{
    // Has to be set before the login, because the status callback uses it and may run as soon as
    // the login begins.
    void *connection = nullptr;
    Received received;

    // Records the report first and logs out afterwards, so the "close" that triggered the logout
    // can still be checked. Any other status is only recorded.
    static void status(const char *json, void *user)
    {
        auto *self = static_cast<LogoutOnClose *>(user);
        Received::status(json, &self->received);
        if (QJsonDocument::fromJson(json).object().value("status").toString() == "close")
            onvifLogout(self->connection);
    }
};

} // namespace

void tst_OnvifAdapter::logoutFromTheStatusCallback()
{
    LogoutOnClose device;
    device.connection = onvifCreateConnection();
    const LoginCallRecord call{device.connection, loginJson(), LogoutOnClose::status, Received::message, nullptr,
                               &device};
    QCOMPARE(onvifLogin(&call), 0);
    // This test logs in without the Device fixture, which otherwise remembers the handle, so it
    // asks the fake for the latest one.
    const uint64_t handle = fakezuziredi::lastConnection();
    // On the library's thread, inside the report: the adapter's lock lets
    // the same thread in again.
    fakezuziredi::deliverStatus(handle, 3);
    QCOMPARE(device.received.statuses(), QStringList{"close"});
    // The logout made inside the callback reached the library and ended the connection there,
    // before the test made any further call to the adapter.
    QVERIFY(fakezuziredi::liveConnections().isEmpty());
    fakezuziredi::deliverStatus(handle, 101);
    QCOMPARE(device.received.statuses(), QStringList{"close"});
    // No fixture owns this connection, so the test destroys it by hand. Destroying after a logout
    // answers 0 as usual.
    QCOMPARE(onvifDestroyConnection(device.connection), 0);
}

// Sends one full and one shortened motion record. The date is written month first with padded
// zeros, so 2024, 3, 1, 12, 5, 9 becomes "03-01-2024 12:05:09".
void tst_OnvifAdapter::motionAlarm()
{
    Device device;
    QCOMPARE(device.login(), 0);
    fakezuziredi::deliverMessage(device.handle, 191, motionRecord(1, 2024, 3, 1, 12, 5, 9));
    // A record cut short reads its missing fields as 0.
    fakezuziredi::deliverMessage(device.handle, 191, motionRecord(0, 2024, 3, 1, 12, 5, 9).left(8));
    const auto messages = device.received.messages();
    // The shortened record is reported as well. Its 8 bytes still hold the status at byte 4, but
    // the year at byte 8 and all that follows are gone, which gives a time made of zeros.
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0].first, QByteArray("MsgMotionAlarm"));
    const QJsonArray alarms = arrayOf(messages[0].second);
    QCOMPARE(alarms.size(), 1);
    const QJsonObject alarm = alarms[0].toObject();
    QCOMPARE(alarm.value("Channel"), QJsonValue(0));
    QCOMPARE(alarm.value("Status"), QJsonValue(1));
    QCOMPARE(alarm.value("AlarmTime").toString(), QString("03-01-2024 12:05:09"));
    QCOMPARE(arrayOf(messages[1].second)[0].toObject().value("AlarmTime").toString(), QString("00-00-0000 00:00:00"));
}

// Only the number 2 counts as online, and everything else gives 0. The device's channel count
// fixes the length of the reported list: missing states are filled up with 0, so three channels
// with one state give "1,0,0". A text that does not parse, a count of 0 or a type other than 611
// gives no message.
void tst_OnvifAdapter::channelStates_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("expected");   // the "online" values, or "none"
    QTest::newRow("online and offline") << 2 << 611 << QByteArray(R"({"data": [{"ChnStatus": 2}, {"ChnStatus": 1}]})")
                                        << QByteArray("1,0");
    QTest::newRow("fewer states than channels") << 3 << 611 << QByteArray(R"({"data": [{"ChnStatus": 2}]})")
                                                << QByteArray("1,0,0");
    QTest::newRow("state of another kind") << 1 << 611 << QByteArray(R"({"data": [{"ChnStatus": "2"}]})")
                                           << QByteArray("0");
    QTest::newRow("data not an array") << 2 << 611 << QByteArray(R"({"data": {"ChnStatus": 2}})")
                                       << QByteArray("0,0");
    // The length is given because these are raw bytes: two control bytes and seven letters make 9.
    // The escape \x02 ends before the g, which is not a hexadecimal digit.
    QTest::newRow("not JSON") << 2 << 611 << QByteArray("\x01\x02garbage", 9) << QByteArray("none");
    QTest::newRow("no channel") << 0 << 611 << QByteArray(R"({"data": [{"ChnStatus": 2}]})") << QByteArray("none");
    QTest::newRow("another message type") << 2 << 612 << QByteArray(R"({"data": [{"ChnStatus": 2}]})")
                                          << QByteArray("none");
}

void tst_OnvifAdapter::channelStates()
{
    QFETCH(int, channels);
    QFETCH(int, type);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, expected);
    // No login status is delivered in this test. The channel count is still known, because the
    // message itself makes the adapter read the device record.
    fakezuziredi::setDeviceInfo(deviceInfo(channels));
    Device device;
    QCOMPARE(device.login(), 0);
    fakezuziredi::deliverMessage(device.handle, uint16_t(type), message);
    const auto messages = device.received.messages();
    if (expected == "none") {
        QVERIFY(messages.isEmpty());
        return;
    }
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].first, QByteArray("KTSDKChannelStatusEx"));
    QByteArrayList values;
    // Collects the states in channel order, so that a swapped order fails as well as a wrong
    // value. The "online" here is a number, while the message sent at login uses true.
    for (const QJsonValue &state : arrayOf(messages[0].second)) {
        QVERIFY(state.toObject().value("online").isDouble()); // numbers, not booleans
        values.append(QByteArray::number(state.toObject().value("online").toInt()));
    }
    QCOMPARE(values.join(','), expected);
}

void tst_OnvifAdapter::deviceInformationIsReadFromTheLibraryCache()
{
    fakezuziredi::setDeviceInfo(deviceInfo(2));
    Device device;
    QCOMPARE(device.login(), 0);
    // The login alone reads nothing, so all the reads counted below belong to the reports.
    QVERIFY(fakezuziredi::callsOf("KTOnvifGetDevInfo").isEmpty());
    // Each login status and each message refreshes the record from the
    // library's cache; the other statuses do not.
    fakezuziredi::deliverStatus(device.handle, 0);
    fakezuziredi::deliverStatus(device.handle, 101);
    fakezuziredi::deliverMessage(device.handle, 191, motionRecord(1, 2024, 3, 1, 12, 5, 9));
    fakezuziredi::deliverMessage(device.handle, 611, R"({"data": []})");
    const auto reads = fakezuziredi::callsOf("KTOnvifGetDevInfo");
    // Four reports give three reads: status 101 and the messages 191 and 611 count, status 0 does
    // not.
    QCOMPARE(reads.size(), 3);
    for (const auto &read : reads)
        QCOMPARE(read.values, (QVector<int64_t>{int64_t(device.handle), 1232}));
}

// The first column is added to the length of the text to get the size that is passed in. The text
// needs one more byte for its terminating zero, so a size equal to the length is already too
// small.
void tst_OnvifAdapter::deviceInfoBuffer_data()
{
    QTest::addColumn<int>("extra");
    QTest::addColumn<int>("expected");
    QTest::newRow("exactly as long as the text") << 0 << -6;
    QTest::newRow("one byte longer") << 1 << 0;
    QTest::newRow("one byte shorter") << -1 << -6;
}

void tst_OnvifAdapter::deviceInfoBuffer()
{
    QFETCH(int, extra);
    QFETCH(int, expected);
    fakezuziredi::setDeviceInfo(deviceInfo(1));
    Device device;
    QCOMPARE(device.login(), 0);
    fakezuziredi::deliverStatus(device.handle, 101);
    // Large enough for the whole text, whose length is measured here and not written down, so new
    // keys in the JSON do not break the test.
    QByteArray large(16384, '\0');
    QCOMPARE(onvifGetDeviceInfo(device.connection, large.data(), large.size()), 0);
    const int length = int(std::strlen(large.constData()));
    // Really 8 bytes longer than the text, whatever size is claimed in the call. Writing a few
    // bytes too many stays within the test's memory and shows up as a changed x in the failing
    // rows.
    QByteArray buffer(length + 8, 'x');
    QCOMPARE(onvifGetDeviceInfo(device.connection, buffer.data(), length + extra), expected);
    if (expected == 0) {
        QCOMPARE(buffer.left(length), large.left(length));
        QCOMPARE(buffer[length], '\0');
    } else {
        // A refused call must leave the buffer as it was. A shortened text written before the -6
        // would fail here.
        QCOMPARE(buffer, QByteArray(length + 8, 'x'));
    }
}

void tst_OnvifAdapter::loginAndDestroyEndEverything()
{
    // Held by a pointer so that the test can end the device in the middle and look at the fake and
    // the session count afterwards.
    auto device = std::make_unique<Device>();
    QCOMPARE(device->login(), 0);
    const uint64_t first = device->handle;
    QCOMPARE(device->login(), 0);
    // Different handles are needed for the next check to mean anything: it shows that the one
    // connection left is the new one.
    QVERIFY(device->handle != first);
    // The second login ended the first connection.
    QCOMPARE(fakezuziredi::liveConnections(), QVector<uint64_t>{device->handle});
    QCOMPARE(onvif_session::registeredSessions(), std::size_t(1));
    device.reset();
    QVERIFY(fakezuziredi::liveConnections().isEmpty());
    QCOMPARE(onvif_session::registeredSessions(), std::size_t(0));
}

// Each request is valid JSON, but its values have kinds the adapter does not expect, such as a
// number for an address. Login, set, ptz and snapshot still answer 0, while a query whose type is
// not a text answers -1.
void tst_OnvifAdapter::wrongKindsDoNotThrow_data()
{
    QTest::addColumn<ConnectionCall>("call");
    QTest::addColumn<int64_t>("expected");
    QTest::newRow("login") << ConnectionCall([](void *connection) {
        const LoginCallRecord call{connection, R"({"ip or id": 5, "media port": "80", "user": [], "password": {}})",
                                   nullptr, nullptr, nullptr, nullptr};
        return onvifLogin(&call);
    }) << int64_t(0);
    QTest::newRow("query") << ConnectionCall([](void *connection) {
        char out[256];
        return onvifQueryParam(connection, R"({"type": 5, "flag": "1"})", out, sizeof out);
    }) << int64_t(-1);
    // An array parses without error, so the answer is the -1 of an unknown page and not the -3 of
    // a text that cannot be parsed.
    QTest::newRow("query of an array") << ConnectionCall([](void *connection) {
        char out[256];
        return onvifQueryParam(connection, R"([1, 2])", out, sizeof out);
    }) << int64_t(-1);
    QTest::newRow("set") << ConnectionCall([](void *connection) {
        return onvifSetParam(connection,
                             R"({"type": "LiveParam", "ChnName": 7, "DateMode": "2", "TimeMode": [1],
                                 "ChnNamePosX": {}, "ShowChnNameFlag": 1.5})",
                             nullptr);
    }) << int64_t(0);
    QTest::newRow("set network") << ConnectionCall([](void *connection) {
        return onvifSetParam(connection, R"({"type": "NetworkParam", "IPAddr": 10, "Port": "80"})", nullptr);
    }) << int64_t(0);
    QTest::newRow("ptz") << ConnectionCall([](void *connection) {
        return onvifPtzControl(connection,
                               R"({"ptz type": "normal", "operation": "up", "channel": "1", "speed": [5], "flag": 1})");
    }) << int64_t(0);
    QTest::newRow("snapshot") << ConnectionCall([](void *connection) {
        return onvifCapturePicture(connection, R"({"channel": "0", "picture name": 12})");
    }) << int64_t(0);
}

void tst_OnvifAdapter::wrongKindsDoNotThrow()
{
    QFETCH(ConnectionCall, call);
    QFETCH(int64_t, expected);
    Device device;
    QCOMPARE(device.login(), 0);
    int64_t result = 1;
    // An exception that left the test function would end the whole run. Catching it turns it into
    // a failure of this row, and the remaining rows still run.
    try {
        result = call(device.connection);
    } catch (...) {
        QFAIL("a value of the wrong kind threw");
    }
    QCOMPARE(result, expected);
}

// Delivers five results that differ in one respect each and checks the texts made from them. It
// also pins the 24-byte start record, whose last 8 bytes must be 0.
void tst_OnvifAdapter::searchResults()
{
    QCOMPARE(onvif_search_start(SearchReports::callback, &searcherObject), 0);
    QVERIFY(onvif_search_running());
    const auto starts = fakezuziredi::callsOf("KTOnvifSearchDevStart");
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts[0].record.size(), 24);
    QCOMPARE(starts[0].record.mid(16), QByteArray(8, '\0'));

    fakezuziredi::deliverSearchResult(searchResult("127.0.0.1", "Q7-P2P", 2));
    fakezuziredi::deliverSearchResult(searchResult("127.0.0.2", "-ABC", 9));
    fakezuziredi::deliverSearchResult(searchResult("127.0.0.3", "", 0));
    // A camera the library gives no type word nor web port of its own, and
    // one whose web port it names.
    onvif_search_result plain = searchResult("127.0.0.4", "", 2);
    plain.deviceTypeCode = 0;
    // A count of 0 is treated here like a single channel and gives the type word of kind 4. This
    // differs from typeWordsByChannelCount(), where a device record with 0 channels gets the words
    // of kind 3.
    plain.channelNumber = 0;
    fakezuziredi::deliverSearchResult(plain);
    plain.webPort = 8080;
    plain.channelNumber = 4;
    fakezuziredi::deliverSearchResult(plain);
    const QByteArrayList texts = SearchReports::received();
    QCOMPARE(texts.size(), 5);
    QCOMPARE(SearchReports::reports().lastSearcher, static_cast<void *>(&searcherObject));
    const QJsonObject first = objectOf(texts[0]);
    QCOMPARE(first.value("ip").toString(), QString("127.0.0.1"));
    QCOMPARE(first.value("media port").toInt(), 27712);
    QCOMPARE(first.value("network mode").toString(), QString("static"));
    QCOMPARE(first.value("device name").toString(), QString("Lobby"));
    // The type field has no terminating zero, so the adapter has to stop at the field's end.
    // Exactly 28 letters show that it neither dropped the last one nor read on into the next
    // field.
    QCOMPARE(first.value("device type").toString(), QString(28, 'T'));
    QCOMPARE(first.value("channel number").toInt(), 2);
    QCOMPARE(first.value("p2p id").toString(), QString("Q7-P2P"));
    // Searched for in the raw text, since parsing would round the number. The blanks around the
    // colon are part of the match, so the layout of the JSON matters here.
    QVERIFY(texts[0].contains("\"device type ull\" : 1234605616436508552"));
    // An id that begins with a hyphen, here "-ABC", is reported as an empty text.
    QCOMPARE(objectOf(texts[1]).value("p2p id").toString(), QString());
    QCOMPARE(objectOf(texts[1]).value("network mode").toString(), QString("unknown"));
    QCOMPARE(objectOf(texts[2]).value("network mode").toString(), QString("dhcp"));
    // The web port is the service address's port unless the library names one.
    QCOMPARE(first.value("web port").toInt(), 27712);
    QCOMPARE(objectOf(texts[4]).value("web port").toInt(), 8080);
    // Without a type word of the library's, a camera: the type word of a
    // one-channel ONVIF camera (kind 4), or of one of several channels.
    QVERIFY(texts[3].contains("\"device type ull\" : " + QByteArray::number(0x4B48040100010100ULL)));
    // The upper 32 bits are the HighType and the lower 32 bits the LowType that
    // typeWordsByChannelCount() expects for four channels.
    QVERIFY(texts[4].contains("\"device type ull\" : " + QByteArray::number(0x4B54030500120105ULL)));
}

void tst_OnvifAdapter::searchStartNeedsCallbackAndSearcher()
{
    QCOMPARE(onvif_search_start(nullptr, &searcherObject), -1);
    QCOMPARE(onvif_search_start(SearchReports::callback, nullptr), -1);
    QVERIFY(!onvif_search_running());
    // Both refusals happen before the library is asked, so the log of calls is still empty.
    QVERIFY(fakezuziredi::calls().isEmpty());
    // Nor does a refused start touch a running search.
    QCOMPARE(onvif_search_start(SearchReports::callback, &searcherObject), 0);
    QCOMPARE(onvif_search_start(nullptr, &searcherObject), -1);
    QVERIFY(onvif_search_running());
    QVERIFY(fakezuziredi::searchRunning());
    // The arguments are checked before the running search is ended. In the other order, the
    // refused start would have sent an end report here.
    QVERIFY(SearchReports::received().isEmpty());
}

void tst_OnvifAdapter::searchStopEndsWithOneReport()
{
    QCOMPARE(onvif_search_start(SearchReports::callback, &searcherObject), 0);
    fakezuziredi::deliverSearchResult(searchResult("127.0.0.1", "", 2));
    QCOMPARE(onvif_search_stop(), 0);
    // The end report came before the stop returned, exactly once.
    QCOMPARE(SearchReports::received().size(), 2);
    QCOMPARE(SearchReports::received().constLast(), QByteArray("null"));
    QVERIFY(!onvif_search_running());
    // Nothing runs any more: a second stop asks nothing of the library.
    QCOMPARE(onvif_search_stop(), 0);
    QCOMPARE(fakezuziredi::callsOf("KTOnvifSearchDevStop").size(), 1);
    QCOMPARE(SearchReports::received().size(), 2);
}

// Here the library ends the search. The adapter has to note this, because the later stop must
// neither call the library nor send a second end report.
void tst_OnvifAdapter::searchEndingByItself()
{
    QCOMPARE(onvif_search_start(SearchReports::callback, &searcherObject), 0);
    fakezuziredi::deliverSearchEnd();
    QCOMPARE(SearchReports::received(), QByteArrayList{"null"});
    QVERIFY(!onvif_search_running());
    QCOMPARE(onvif_search_stop(), 0);
    QVERIFY(fakezuziredi::callsOf("KTOnvifSearchDevStop").isEmpty());
    QCOMPARE(SearchReports::received(), QByteArrayList{"null"});
}

void tst_OnvifAdapter::searchRefusedByTheLibrary()
{
    fakezuziredi::setResult("KTOnvifSearchDevStart", 0);
    QCOMPARE(onvif_search_start(SearchReports::callback, &searcherObject), -1);
    // A start that the library refuses with 0 leaves no search behind. The stop therefore has
    // nothing to end, and the searcher gets no end report for a search that never ran.
    QVERIFY(!onvif_search_running());
    QCOMPARE(onvif_search_stop(), 0);
    QVERIFY(fakezuziredi::callsOf("KTOnvifSearchDevStop").isEmpty());
    QVERIFY(SearchReports::received().isEmpty());
}

void tst_OnvifAdapter::secondSearchEndsTheFirst()
{
    QCOMPARE(onvif_search_start(SearchReports::callback, &searcherObject), 0);
    // Holds the number of starts so far, not a search handle. It makes sure that the library was
    // really asked once before the second start.
    const uint64_t first = uint64_t(fakezuziredi::callsOf("KTOnvifSearchDevStart").size());
    QCOMPARE(first, uint64_t(1));
    QCOMPARE(onvif_search_start(SearchReports::callback, &searcherObject), 0);
    // The end report of the first search has arrived by the time the second start returns, so a
    // searcher never sees results of the new search before the end of the old one.
    QCOMPARE(SearchReports::received(), QByteArrayList{"null"});
    QVERIFY(onvif_search_running());
    fakezuziredi::deliverSearchResult(searchResult("127.0.0.9", "", 2));
    QCOMPARE(onvif_search_stop(), 0);
    // In order: the end of the first search, one result of the second, and its own end.
    QCOMPARE(SearchReports::received().size(), 3);
    QCOMPARE(SearchReports::received().constLast(), QByteArray("null"));
}

// Supplies main() with a core application only, so the test runs without a display. The include
// below it is needed because the test class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_OnvifAdapter)
#include "tst_onvifadapter.moc"
