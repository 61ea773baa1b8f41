/*
 * Checks that the dispatch functions take a vendor number and reach the right vendor's code: 0 the
 * wrapper, 1 Hikvision, 2 Dahua, 3 ONVIF. Connection operations end in the C functions defined
 * here, which add their name to a shared list and answer a recognisable number; session operations
 * end in virtual methods of small session classes that do the same by number alone. The
 * data-driven tests compare those numbers, and later tests cover the login record, ownership on
 * closing and sync groups. The shared list and the deletion counter must start empty for each row,
 * which the init slot sees to.
 */
#include "comm/devdispatch.h"

#include "sdk/adapter_connection.h"
#include "sdk/dahua/dh_base_instance.h"
#include "sdk/hikvision/hik_base_instance.h"
#include "sdk/maker/base_instance.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/onvif/onvif_base_instance.h"

#include <QtTest>

#include <cstring>
#include <functional>
#include <mutex>

// Which vendor entry a dispatch function reaches: this executable defines a
// few of the wrapper's and adapters' entries itself (the client library binds
// to them), each noting its name and answering its own value.
namespace {

// Names of the entries reached since the last init(), in call order. Comparing the whole list
// catches a second, unexpected call as well as a wrong one.
QStringList g_called;
QByteArray g_setHeader;
// Starts as a non-null mark that is not a readable address. onvifSetPassesOnlyTheHeader() expects
// null here afterwards, which can then only come from a stub that really ran.
const char *g_setData = reinterpret_cast<const char *>(1);
// Raw bytes of the last login call, filled by noteLogin() and taken apart again in
// loginRecordCarriesTheCallUnchanged().
QByteArray g_loginRecord;
SimpleCommandInput g_simple{};

// Records the call and hands the value through, so a stub can do both in one return statement. The
// values used are small, so the narrowing to int32_t in the stubs loses nothing.
qint64 noted(const char *name, qint64 value)
{
    g_called << QString::fromLatin1(name);
    return value;
}

// The same for entries that return a handle. The number is a mark and not the address of an
// object: it may be compared, but nothing may read through it.
void *notedPointer(const char *name, quintptr value)
{
    g_called << QString::fromLatin1(name);
    return reinterpret_cast<void *>(value);
}

// Copies the bytes while the call is still running, so the test can inspect them after devLogin()
// has returned. The pointer must have 256 readable bytes behind the record. There is no return
// value here; the login stubs give their own.
void noteLogin(const char *name, const LoginCallRecord *call)
{
    g_called << QString::fromLatin1(name);
    // The record and the 256 bytes the dispatch puts behind it.
    g_loginRecord = QByteArray(reinterpret_cast<const char *>(call), int(sizeof *call) + 256);
}

} // namespace

extern "C" {
// The numbers follow a pattern: the last digit is the vendor and the rest is the operation. For
// example 102 is PTZ control at Dahua, 231 is login at Hikvision and 0x2003 is preview at ONVIF. A
// new stub should keep to it, because a wrong route then shows in the result as well as in the
// name.
int32_t wrapperPtzControl(void *, const char *) { return int32_t(noted("wrapperPtzControl", 100)); }
int32_t hikPtzControl(void *, const char *) { return int32_t(noted("hikPtzControl", 101)); }
int32_t dhPtzControl(void *, const char *) { return int32_t(noted("dhPtzControl", 102)); }
int32_t onvifPtzControl(void *, const char *) { return int32_t(noted("onvifPtzControl", 103)); }
int32_t wrapperGetParam(void *, const char *, char *, int32_t) { return int32_t(noted("wrapperGetParam", 200)); }
int32_t onvifQueryParam(void *, const char *, char *, int32_t) { return int32_t(noted("onvifQueryParam", 203)); }
// Keeps both arguments besides the name, so a test can tell which of the two texts the dispatch
// passed on. The header is copied, but the data stays a bare pointer and is readable only as long
// as the caller's text lives.
int32_t wrapperSetParam(void *, const char *header, const char *data)
{
    g_setHeader = header;
    g_setData = data;
    return int32_t(noted("wrapperSetParam", 210));
}
// Writes to the same two variables as wrapperSetParam(), so a test has to check them before it
// makes the next set call.
int32_t onvifSetParam(void *, const char *request, const char *unused)
{
    g_setHeader = request;
    g_setData = unused;
    return int32_t(noted("onvifSetParam", 213));
}
int32_t wrapperSimpleCommand(void *, const SimpleCommandInput *input)
{
    g_simple = *input;
    return int32_t(noted("wrapperSimpleCommand", 220));
}
int32_t hikSendSimpleCommand(void *, const SimpleCommandInput *) { return int32_t(noted("hikSendSimpleCommand", 221)); }
// The four login stubs answer after noteLogin() has copied the record, so the number and the
// record belong to the same call.
int32_t wrapperLogin(const LoginCallRecord *call) { noteLogin("wrapperLogin", call); return 230; }
int32_t hikLogin(const LoginCallRecord *call) { noteLogin("hikLogin", call); return 231; }
int32_t dhLogin(const LoginCallRecord *call) { noteLogin("dhLogin", call); return 232; }
int32_t onvifLogin(const LoginCallRecord *call) { noteLogin("onvifLogin", call); return 233; }
int32_t wrapperGetDeviceClass(void *) { return int32_t(noted("wrapperGetDeviceClass", 240)); }
int32_t hikGetDeviceKind(void *) { return int32_t(noted("hikGetDeviceKind", 241)); }
int32_t dhGetDeviceInfoField(void *) { return int32_t(noted("dhGetDeviceInfoField", 242)); }
int32_t onvifGetDeviceInfoField(void *) { return int32_t(noted("onvifGetDeviceInfoField", 243)); }
// A handle of this group comes back to the test as a number: 0x1000 from the wrapper, 0x1001 from
// Hikvision and 0x1002 from Dahua. There is no ONVIF stub, since the route for vendor 3 is
// expected to end in a null handle.
void *wrapperSearchRecordByDay(void *, const char *, WrapperStatusCallback, void *) { return notedPointer("wrapperSearchRecordByDay", 0x1000); }
void *hikSearchRecordByDay(void *, const char *, WrapperStatusCallback, void *) { return notedPointer("hikSearchRecordByDay", 0x1001); }
void *dhSearchRecordByDay(void *, const char *, WrapperStatusCallback, void *) { return notedPointer("dhSearchRecordByDay", 0x1002); }
void *wrapperOpenPreview(const PreviewOpenRecord *) { return notedPointer("wrapperOpenPreview", 0x2000); }
void *hikOpenPreview(const PreviewOpenRecord *) { return notedPointer("hikOpenPreview", 0x2001); }
void *dhOpenPreview(const PreviewOpenRecord *) { return notedPointer("dhOpenPreview", 0x2002); }
void *onvifOpenPreview(const PreviewOpenRecord *) { return notedPointer("onvifOpenPreview", 0x2003); }
int32_t wrapperAsyncQueryParamJson(void *, const AsyncJsonParamRequest *) { return int32_t(noted("wrapperAsyncQueryParamJson", 250)); }
int32_t wrapperGetAbilityByte(void *) { return int32_t(noted("wrapperGetAbilityByte", 260)); }
int32_t hikGetAbilityByte(void *) { return int32_t(noted("hikGetAbilityByte", 261)); }
} // extern "C"

namespace {

// Sessions of each vendor that answer with their own numbers and note their end.
int g_deletedSessions = 0;

// Stands in for a wrapper session. Its operations answer 11 to 14, apart from the adapters' 21 to
// 34, so a result shows which family of virtual methods was called. The destructor counts itself,
// which is how the closing tests see that the object was really deleted.
class WrapperSession : public base_instance
{
public:
    explicit WrapperSession(wrapper_connection *owner) : base_instance(owner, 6, "preview") {}
    ~WrapperSession() override { ++g_deletedSessions; }
    int32_t stop() override { return 0; }
    int32_t switchStream(const char *) override { return 11; }
    int32_t setOperation(const char *) override { return 12; }
    int32_t seekTime(const char *) override { return 13; }
    int32_t sendJson(const char *, int32_t) override { return 14; }
    // This pair keeps real state instead of answering a fixed number, because
    // devCloseRemotePlayback() gives a different result for a session with the flag set; see
    // syncGroupMemberWithoutOwnerStaysAlive().
    bool syncPlay() const override { return m_syncPlay; }
    void setSyncPlay(bool syncPlay) override { m_syncPlay = syncPlay; }

private:
    bool m_syncPlay = false;
};

// One template serves the three adapter bases, which share these virtual names. The number
// therefore proves which method was called, not which vendor's class it belongs to: devOpenSound
// gives 24 for vendor 1 and for vendor 3 alike.
template<class Base>
class AdapterSession : public Base
{
public:
    explicit AdapterSession(adapter_connection *owner) : Base(owner) {}
    ~AdapterSession() override { ++g_deletedSessions; }
    // Differs from the wrapper session's 0, so a closing function that returns the stop result (7)
    // can be told from one that answers 0 for a finished close.
    int32_t stop() override { return 7; }
    int32_t start_stream(const char *) override { return 21; }
    int32_t set_speed(const char *) override { return 22; }
    int32_t seek_time(const char *) override { return 23; }
    int32_t open_sound() override { return 24; }
    int32_t close_sound() override { return 25; }
    int32_t set_volume(int32_t) override { return 26; }
    int32_t start_record(const char *) override { return 27; }
    int32_t stop_record() override { return 28; }
    int32_t capture_picture(const char *) override { return 29; }
    int32_t play_time_text(char *, int32_t) override { return 30; }
    int32_t play_time_value() override { return 31; }
    int32_t set_view_area(const ViewArea *) override { return 32; }
    int32_t set_draw_color(const WrapperDrawColor *, const void *) override { return 33; }
    int32_t draw_rect(const void *, int32_t) override { return 34; }
};

using ConnectionCall = std::function<qint64(int vendor)>;

// Builds a table from operation name to a call with fixed arguments, so that one test body can run
// any row by name. Handles are turned into numbers to give every entry the same return type. The
// lambdas capture by value, because they are called after this function has returned and its
// locals are gone.
QMap<QString, ConnectionCall> connectionCalls()
{
    // Static, since the lambdas keep its address beyond this call. It only has to be a non-null
    // address; the stubs that receive it ignore it.
    static int connection = 0;
    void *c = &connection;
    // The three lambdas for structures and this one for the buffer are mutable: they own a copy of
    // the captured object and pass its address as a writable pointer.
    char buffer[16] = {};
    SimpleCommandInput command{};
    AsyncJsonParamRequest async{};
    PreviewOpenRecord preview{};
    return {
        {"devPtzControl", [c](int v) { return devPtzControl(v, c, "{}"); }},
        {"devQueryParam", [c, buffer](int v) mutable { return devQueryParam(v, c, "{}", buffer, 16); }},
        {"devSetParam", [c](int v) { return devSetParam(v, c, "{\"message\":1}", "{\"d\":2}"); }},
        {"devSendSimpleCommand", [c, command](int v) mutable { return devSendSimpleCommand(v, c, &command); }},
        {"devLogin", [c](int v) { return devLogin(v, c, "{}\n", nullptr, nullptr, nullptr, nullptr); }},
        {"devGetDeviceInfoField", [c](int v) { return devGetDeviceInfoField(v, c); }},
        {"devGetAbilityByte", [c](int v) { return devGetAbilityByte(v, c); }},
        {"devSearchRecordByDay", [c](int v) {
             // A null handle becomes 0 and a stub's mark stays itself, for example 0x1001, so
             // handles and status codes can share the result column.
             return qint64(reinterpret_cast<quintptr>(devSearchRecordByDay(v, c, "{}", nullptr, nullptr)));
         }},
        {"devOpenPreview", [preview](int v) mutable {
             return qint64(reinterpret_cast<quintptr>(devOpenPreview(v, &preview)));
         }},
        {"devAsyncQueryParamJson", [c, async](int v) mutable { return devAsyncQueryParamJson(v, c, &async); }},
        {"devResetConnection", [](int v) { return devResetConnection(v, nullptr); }},
        {"devCaptureFromDevice", [](int v) { return devCaptureFromDevice(v, nullptr, "{}"); }},
        {"devQueryParamDirect", [c](int v) { return devQueryParamDirect(v, c, "{}", nullptr, 0); }},
        {"devStartTalk", [](int v) {
             return qint64(reinterpret_cast<quintptr>(devStartTalk(v, nullptr, "{}", nullptr, nullptr)));
         }},
        {"devDownloadByTime", [](int v) {
             return qint64(reinterpret_cast<quintptr>(devDownloadByTime(v, nullptr, "{}", nullptr, nullptr)));
         }},
    };
}

} // namespace

class tst_DevDispatch : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void connectionOperationsRouteByVendor_data();
    void connectionOperationsRouteByVendor();
    void sessionOperationsRouteByVendor_data();
    void sessionOperationsRouteByVendor();
    void nullSessionsAreRefusedWithoutACall_data();
    void nullSessionsAreRefusedWithoutACall();
    void unknownVendorsGetTheOtherValue_data();
    void unknownVendorsGetTheOtherValue();
    void loginRecordCarriesTheCallUnchanged();
    void onvifSetPassesOnlyTheHeader();
    void closingFollowsTheSessionsOwner();
    void remotePlaybackWithoutOwnerIsDeletedAsItsOwnKind();
    void syncGroupMemberWithoutOwnerStaysAlive();
};

// QtTest runs this before every test function and again before every data row. Without it the
// names of one row would still be in the list for the next and the comparison with a single callee
// would fail.
void tst_DevDispatch::init()
{
    g_called.clear();
    g_deletedSessions = 0;
}

// Each row names an operation, a vendor, the expected number and the stub that must have been
// reached. An empty callee means that the dispatch answers by itself, without reaching a stub of
// this executable.
void tst_DevDispatch::connectionOperationsRouteByVendor_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<qint64>("result");
    QTest::addColumn<QString>("callee");
    // The row name is made from operation and vendor, so a failure such as "devLogin vendor 2"
    // identifies the route without looking up the table.
    const auto row = [](const char *operation, int vendor, qint64 result, const char *callee) {
        QTest::addRow("%s vendor %d", operation, vendor) << QString::fromLatin1(operation) << vendor << result
                                                         << QString::fromLatin1(callee);
    };
    row("devPtzControl", 0, 100, "wrapperPtzControl");
    row("devPtzControl", 1, 101, "hikPtzControl");
    row("devPtzControl", 2, 102, "dhPtzControl");
    row("devPtzControl", 3, 103, "onvifPtzControl");
    row("devQueryParam", 0, 200, "wrapperGetParam");
    // Hikvision and Dahua have no route for JSON parameters here: the answer is -1 and no entry is
    // called. Vendor 3 has one, through its own query entry.
    row("devQueryParam", 1, -1, "");
    row("devQueryParam", 2, -1, "");
    row("devQueryParam", 3, 203, "onvifQueryParam");
    row("devSetParam", 0, 210, "wrapperSetParam");
    row("devSetParam", 1, -1, "");
    row("devSetParam", 3, 213, "onvifSetParam");
    row("devSendSimpleCommand", 0, 220, "wrapperSimpleCommand");
    row("devSendSimpleCommand", 1, 221, "hikSendSimpleCommand");
    row("devSendSimpleCommand", 2, -1, "");
    row("devSendSimpleCommand", 3, -1, "");
    row("devLogin", 0, 230, "wrapperLogin");
    row("devLogin", 1, 231, "hikLogin");
    row("devLogin", 2, 232, "dhLogin");
    row("devLogin", 3, 233, "onvifLogin");
    row("devGetDeviceInfoField", 0, 240, "wrapperGetDeviceClass");
    row("devGetDeviceInfoField", 1, 241, "hikGetDeviceKind");
    row("devGetDeviceInfoField", 2, 242, "dhGetDeviceInfoField");
    row("devGetDeviceInfoField", 3, 243, "onvifGetDeviceInfoField");
    row("devGetAbilityByte", 0, 260, "wrapperGetAbilityByte");
    row("devGetAbilityByte", 1, 261, "hikGetAbilityByte");
    // A known vendor without this entry gives 0, whereas an unknown vendor gives -1;
    // unknownVendorsGetTheOtherValue() holds the second half of that rule.
    row("devGetAbilityByte", 2, 0, "");
    row("devGetAbilityByte", 3, 0, "");
    row("devSearchRecordByDay", 0, 0x1000, "wrapperSearchRecordByDay");
    row("devSearchRecordByDay", 1, 0x1001, "hikSearchRecordByDay");
    row("devSearchRecordByDay", 2, 0x1002, "dhSearchRecordByDay");
    row("devSearchRecordByDay", 3, 0, "");
    row("devOpenPreview", 0, 0x2000, "wrapperOpenPreview");
    row("devOpenPreview", 1, 0x2001, "hikOpenPreview");
    row("devOpenPreview", 2, 0x2002, "dhOpenPreview");
    row("devOpenPreview", 3, 0x2003, "onvifOpenPreview");
    row("devAsyncQueryParamJson", 0, 250, "wrapperAsyncQueryParamJson");
    // The answer is 0 and not -1, since devAsyncQueryParamJson() returns 0 when no request was
    // started.
    row("devAsyncQueryParamJson", 1, 0, "");
    row("devAsyncQueryParamJson", 3, 0, "");
    row("devResetConnection", 0, -4, "");   // the wrapper's own answer for a null connection
    row("devResetConnection", 1, -1, "");
    row("devResetConnection", 3, -1, "");
    row("devCaptureFromDevice", 0, -4, "");
    row("devCaptureFromDevice", 1, -1, "");
    row("devCaptureFromDevice", 2, -1, "");
    row("devCaptureFromDevice", 3, -4, "");  // the ONVIF snapshot: null connection
    row("devQueryParamDirect", 0, -1, "");
    // For ONVIF the direct query ends in the same entry as devQueryParam, so both rows expect 203
    // and the same name. The wrapper has no such route in this table and gives -1.
    row("devQueryParamDirect", 3, 203, "onvifQueryParam");
    row("devStartTalk", 1, 0, "");
    row("devDownloadByTime", 2, 0, "");      // the Dahua download by time never starts
}

void tst_DevDispatch::connectionOperationsRouteByVendor()
{
    QFETCH(QString, operation);
    QFETCH(int, vendor);
    QFETCH(qint64, result);
    QFETCH(QString, callee);
    // The row's operation must match a key of connectionCalls() exactly. For an unknown key
    // value() returns an empty std::function, and calling that throws instead of giving a result
    // to compare.
    QCOMPARE(connectionCalls().value(operation)(vendor), result);
    // Checks the complete list: exactly the one named entry, or none at all when the dispatch must
    // answer alone.
    QCOMPARE(g_called, callee.isEmpty() ? QStringList() : QStringList{callee});
}

// Only a number is expected here, since the session methods do not write to the list of called
// names. Results from 11 to 14 come from the wrapper session and from 21 upwards from an adapter
// session; 0 and -1 are answers without a method's number.
void tst_DevDispatch::sessionOperationsRouteByVendor_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("result");
    const auto row = [](const char *operation, int vendor, int result) {
        QTest::addRow("%s vendor %d", operation, vendor) << QString::fromLatin1(operation) << vendor << result;
    };
    // All four vendors can switch the stream, but by different methods: switchStream() of the
    // wrapper session gives 11, start_stream() of the adapters gives 21.
    for (int vendor = 0; vendor <= 3; ++vendor)
        row("devSwitchStreamType", vendor, vendor == 0 ? 11 : 21);
    row("devPlaybackControl", 0, 12);
    // For the adapters playback control ends in set_speed(), hence 22. ONVIF has no playback route
    // in this table, so both this operation and seeking give -1 for vendor 3.
    row("devPlaybackControl", 1, 22);
    row("devPlaybackControl", 2, 22);
    row("devPlaybackControl", 3, -1);
    row("devSeekTime", 0, 13);
    row("devSeekTime", 2, 23);
    row("devSeekTime", 3, -1);
    row("devOpenSound", 1, 24);
    row("devOpenSound", 3, 24);
    row("devCloseSound", 2, 25);
    row("devSetVolume", 3, 26);
    row("devGetVolume", 1, -1);
    row("devStartLocalRecord", 2, 27);
    row("devStopLocalRecord", 1, 28);
    row("devSwitchRecordFile", 1, -1);
    row("devCapturePicture", 3, 29);
    row("devGetPlayedTimeText", 1, 30);
    row("devGetPlayedTimeText", 2, 30);
    row("devGetPlayedSeconds", 1, 0);    // Hikvision reports no played seconds
    row("devGetPlayedSeconds", 2, 31);   // Dahua: the session's own value
    row("devGetPlayedSeconds", 3, 0);
    row("devSetViewArea", 1, -1);
    row("devSetViewArea", 3, 32);
    row("devSetDrawColor", 2, -1);
    row("devSetDrawColor", 3, 33);
    row("devDrawRect", 3, 34);
    row("devDrawLine", 3, -1);
    row("devSendInstanceData", 0, 14);
    row("devSendInstanceData", 1, -1);
    row("devUploadPictureFromMemory", 1, 0);
    row("devStopInstance", 2, -1);
}

// Runs one session operation by name. The whole table is built on each call but only one entry is
// executed. Capturing by reference is fine here, unlike in connectionCalls(), because the entry
// runs before this function returns.
static int sessionCall(const QString &operation, int vendor, void *session)
{
    char buffer[32] = {};
    ViewArea area{};
    const WrapperDrawColor colour{};
    const QMap<QString, std::function<int()>> calls = {
        {"devSwitchStreamType", [&] { return devSwitchStreamType(vendor, session, "{}"); }},
        {"devPlaybackControl", [&] { return devPlaybackControl(vendor, session, "{}"); }},
        {"devSeekTime", [&] { return devSeekTime(vendor, session, "{}"); }},
        {"devOpenSound", [&] { return devOpenSound(vendor, session); }},
        {"devCloseSound", [&] { return devCloseSound(vendor, session); }},
        {"devSetVolume", [&] { return devSetVolume(vendor, session, 5); }},
        {"devGetVolume", [&] { return devGetVolume(vendor, session); }},
        {"devStartLocalRecord", [&] { return devStartLocalRecord(vendor, session, "{}"); }},
        {"devStopLocalRecord", [&] { return devStopLocalRecord(vendor, session, nullptr); }},
        {"devSwitchRecordFile", [&] { return devSwitchRecordFile(vendor, session, "{}"); }},
        {"devCapturePicture", [&] { return devCapturePicture(vendor, session, "{}"); }},
        {"devGetPlayedTimeText", [&] { return devGetPlayedTimeText(vendor, session, buffer, 32); }},
        {"devGetPlayedSeconds", [&] { return devGetPlayedSeconds(vendor, session); }},
        {"devSetViewArea", [&] { return devSetViewArea(vendor, session, &area); }},
        {"devSetDrawColor", [&] { return devSetDrawColor(vendor, session, colour, nullptr); }},
        {"devDrawRect", [&] { return devDrawRect(vendor, session, nullptr, 1); }},
        {"devDrawLine", [&] { return devDrawLine(vendor, session, nullptr, 1); }},
        {"devSendInstanceData", [&] { return devSendInstanceData(vendor, session, "{}", 2); }},
        {"devUploadPictureFromMemory", [&] { return int(devUploadPictureFromMemory(vendor, session, nullptr, 0)); }},
        {"devStopInstance", [&] { return devStopInstance(vendor, session); }},
        {"devClosePreview", [&] { return devClosePreview(vendor, session); }},
        {"devCloseRemotePlayback", [&] { return devCloseRemotePlayback(vendor, session); }},
        {"devStopSearchOrDownload", [&] { return devStopSearchOrDownload(vendor, session); }},
        {"devReleaseSession", [&] { return devReleaseSession(vendor, session); }},
    };
    // As with the connection table, an operation name that is no key ends in an empty function
    // that throws.
    return calls.value(operation)();
}

void tst_DevDispatch::sessionOperationsRouteByVendor()
{
    QFETCH(QString, operation);
    QFETCH(int, vendor);
    QFETCH(int, result);
    // Declared before the sessions that are built with its address, so it is destroyed after them.
    adapter_connection connection;
    WrapperSession wrapperSession(nullptr);
    AdapterSession<hik_base_instance> hikSession(&connection);
    AdapterSession<dh_base_instance> dhSession(&connection);
    AdapterSession<onvif_base_instance> onvifSession(&connection);
    // The index is the vendor number, so the order must stay wrapper, Hikvision, Dahua, ONVIF. A
    // void pointer carries no type: the dispatch has only the vendor number to choose a class by,
    // and a swapped entry would send a virtual call through the wrong one. The sessions live on
    // the stack, so rows for this test must not use an operation that deletes its session.
    void *sessions[] = {&wrapperSession, &hikSession, &dhSession, &onvifSession};
    QCOMPARE(sessionCall(operation, vendor, sessions[vendor]), result);
}

// The 13 operations in the list run for three vendors and expect -5, which makes 39 rows; five
// more rows hold single cases. Played seconds and picture upload give 0 instead, the value they
// also have for an unknown vendor.
void tst_DevDispatch::nullSessionsAreRefusedWithoutACall_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("result");
    const char *refused[] = {"devSwitchStreamType", "devPlaybackControl", "devSeekTime", "devOpenSound",
                             "devCloseSound", "devSetVolume", "devStartLocalRecord", "devStopLocalRecord",
                             "devCapturePicture", "devGetPlayedTimeText", "devClosePreview",
                             "devCloseRemotePlayback", "devStopSearchOrDownload"};
    for (const char *operation : refused) {
        // Stops at vendor 2. ONVIF does not follow the same rule throughout: closing a remote
        // playback with a null session gives -1 there, as
        // remotePlaybackWithoutOwnerIsDeletedAsItsOwnKind() shows.
        for (int vendor = 0; vendor <= 2; ++vendor)
            QTest::addRow("%s vendor %d", operation, vendor) << QString::fromLatin1(operation) << vendor << -5;
    }
    QTest::newRow("played seconds of the wrapper") << "devGetPlayedSeconds" << 0 << 0;
    QTest::newRow("played seconds of Dahua") << "devGetPlayedSeconds" << 2 << 0;
    QTest::newRow("picture upload") << "devUploadPictureFromMemory" << 0 << 0;
    QTest::newRow("instance data") << "devSendInstanceData" << 0 << -5;
    QTest::newRow("release") << "devReleaseSession" << 0 << -5;
}

void tst_DevDispatch::nullSessionsAreRefusedWithoutACall()
{
    QFETCH(QString, operation);
    QFETCH(int, vendor);
    QFETCH(int, result);
    QCOMPARE(sessionCall(operation, vendor, nullptr), result);
    QVERIFY(g_called.isEmpty());
}

void tst_DevDispatch::unknownVendorsGetTheOtherValue_data()
{
    QTest::addColumn<int>("vendor");
    // One number just past the last vendor and one below the first, so both ends of the range are
    // covered.
    QTest::newRow("vendor 4") << 4;
    QTest::newRow("vendor -1") << -1;
}

void tst_DevDispatch::unknownVendorsGetTheOtherValue()
{
    QFETCH(int, vendor);
    // Just an int whose address is not null, with no session or connection behind it. A dispatch
    // function that used it as an object would call through a bad virtual table, so the vendor has
    // to be refused before the handle is touched.
    int object = 0;
    void *handle = &object;
    const auto calls = connectionCalls();
    for (auto it = calls.cbegin(); it != calls.cend(); ++it) {
        // The fallback depends on what the function returns: 0 for the four that return a handle
        // and for the asynchronous request, -1 for those that return a status.
        const qint64 expected = it.key() == "devAsyncQueryParamJson" ? 0
                                : (it.key() == "devSearchRecordByDay" || it.key() == "devOpenPreview"
                                   || it.key() == "devStartTalk" || it.key() == "devDownloadByTime")
                                    ? 0
                                    : -1;
        QCOMPARE(it.value()(vendor), expected);
    }
    const char *sessionOperations[] = {"devSwitchStreamType", "devPlaybackControl", "devSeekTime", "devOpenSound",
                                       "devCloseSound", "devSetVolume", "devGetVolume", "devStartLocalRecord",
                                       "devStopLocalRecord", "devSwitchRecordFile", "devCapturePicture",
                                       "devGetPlayedTimeText", "devSetViewArea", "devSetDrawColor", "devDrawRect",
                                       "devDrawLine", "devSendInstanceData", "devStopInstance", "devClosePreview",
                                       "devCloseRemotePlayback", "devStopSearchOrDownload", "devReleaseSession"};
    for (const char *operation : sessionOperations)
        QCOMPARE(sessionCall(QString::fromLatin1(operation), vendor, handle), -1);
    // These two stand apart from the loop above because their fallback is 0.
    QCOMPARE(sessionCall("devGetPlayedSeconds", vendor, handle), 0);
    QCOMPARE(sessionCall("devUploadPictureFromMemory", vendor, handle), 0);
    QVERIFY(devCreateConnection(vendor) == nullptr);
    QCOMPARE(devDestroyConnection(vendor, handle), -1);
    QCOMPARE(devLogout(vendor, handle), -1);
    QCOMPARE(devGetDeviceInfo(vendor, handle, nullptr, 0), -1);
    QCOMPARE(devGetAbilityByte2(vendor, handle), -1);
    QCOMPARE(devSetParamDirect(vendor, handle, "{}"), -1);
    QCOMPARE(devOnvifRequest(vendor, handle, nullptr, 0), -1);
    QCOMPARE(devRemoteTest(vendor, handle, 1, "{}", nullptr, nullptr), -1);
    QCOMPARE(devAsyncSetParamJson(vendor, handle, nullptr), 0);
    QCOMPARE(devStopAsyncParamJson(vendor, handle, 1), -1);
    QVERIFY(devSearchRecordByMonth(vendor, handle, "{}", nullptr, nullptr) == nullptr);
    QVERIFY(devDownloadByFile(vendor, handle, "{}", nullptr, nullptr) == nullptr);
    QVERIFY(devStartUpgrade(vendor, handle, "{}", nullptr, nullptr) == nullptr);
    QVERIFY(devOpenRemotePlayback(vendor, nullptr) == nullptr);
    QVERIFY(devStartFaceAlarmReport(vendor, nullptr) == nullptr);
    QVERIFY(devStartFaceParamSession(vendor, nullptr) == nullptr);
    QVERIFY(devStartSyncPlayback(vendor, nullptr) == nullptr);
    QVERIFY(devStartP2pTunnel(vendor, "{}", nullptr, nullptr) == nullptr);
    QVERIFY(devConvertFileType(vendor, "{}", nullptr, nullptr) == nullptr);
    QVERIFY(devOpenLocalPlayback(vendor, nullptr) == nullptr);
    QCOMPARE(devSetDisplayProportion(vendor, handle, "{}"), -1);
    QCOMPARE(devDrawSolidRect(vendor, handle, nullptr, 1, 0.5f), -1);
    QCOMPARE(devDrawHollowCircle(vendor, handle, nullptr, 1), -1);
    QCOMPARE(devDrawText(vendor, handle, nullptr, "x"), -1);
    QCOMPARE(devDrawPicture(vendor, handle, 1, 2, 0.5), -1);
    QCOMPARE(devDeletePicture(vendor, handle, 1), -1);
    QCOMPARE(devSetFishMode(vendor, handle, 1), -1);
    QCOMPARE(devFishMouseControl(vendor, handle, "{}"), -1);
    QCOMPARE(devFishPtzControl(vendor, handle, "{}"), -1);
    QCOMPARE(devInit(vendor, "{}"), -1);
    QCOMPARE(devClearPlayFlag(vendor), -1);
    QCOMPARE(devSearchDevice(vendor, "{}", nullptr, nullptr), -1);
    QCOMPARE(devStopSearch(vendor), -1);
    QCOMPARE(devModifyDevice(vendor, "{}"), -1);
    // Nothing in this long list of calls may have reached a vendor entry, neither through the
    // table nor directly.
    QVERIFY(g_called.isEmpty());
}

// Follows one wrapper login from the arguments to the record the entry receives. The fields must
// arrive as given, and the 256 bytes behind the record must be zero.
void tst_DevDispatch::loginRecordCarriesTheCallUnchanged()
{
    int connection = 0;
    int user = 0;
    const QByteArray json = "{\"ip or id\":\"127.0.0.1\",\"media port\":9000,\"user\":\"admin\"}\n";
    // Lambdas without captures convert to plain function pointers, which is what the record
    // stores. They are never run; only their addresses are compared below.
    const auto status = [](const char *, void *) {};
    const auto message = [](const char *, const char *, void *) {};
    const auto alarm = [](uint16_t, const uint8_t *, uint32_t, void *) {};
    QCOMPARE(devLogin(0, &connection, json.constData(), status, message, alarm, &user), 230);
    LoginCallRecord call;
    // Copies the leading bytes into a real record. The pointers in it still refer to the locals
    // above, which is why the request text can be read after the call.
    std::memcpy(&call, g_loginRecord.constData(), sizeof call);
    QCOMPARE(call.connection, static_cast<void *>(&connection));
    // Compares the text and not the pointer, including the newline at the end of the request.
    QCOMPARE(QByteArray(call.request), json);
    QVERIFY(call.statusCallback == static_cast<WrapperStatusCallback>(status));
    QVERIFY(call.messageCallback == static_cast<WrapperMessageCallback>(message));
    QVERIFY(call.rawAlarmCallback == static_cast<WrapperRawAlarmCallback>(alarm));
    QCOMPARE(call.user, static_cast<void *>(&user));
    QCOMPARE(g_loginRecord.mid(int(sizeof call)), QByteArray(256, '\0'));
}

// The same call is made for vendor 3 and vendor 0. ONVIF must get the header and a null second
// argument, while the wrapper must get the data text as well.
void tst_DevDispatch::onvifSetPassesOnlyTheHeader()
{
    int connection = 0;
    QCOMPARE(devSetParam(3, &connection, "{\"message\":7}", "{\"data\":1}"), 213);
    QCOMPARE(g_setHeader, QByteArray("{\"message\":7}"));
    QVERIFY(g_setData == nullptr);
    QCOMPARE(devSetParam(0, &connection, "{\"message\":7}", "{\"data\":1}"), 210);
    // Readable after the call because the argument was a string literal, which lives as long as
    // the program.
    QCOMPARE(QByteArray(g_setData), QByteArray("{\"data\":1}"));
}

// A session with an owner is taken out of that owner's list, deleted, and answered with 0. One
// without an owner is refused with -5 and left alone. The three vendors' owned sessions raise the
// deletion counter from 1 to 3 step by step.
void tst_DevDispatch::closingFollowsTheSessionsOwner()
{
    adapter_connection connection;
    // On the heap, because a successful close deletes it. The session must also be entered in the
    // connection, since being constructed with its address does not do that here.
    auto *owned = new AdapterSession<hik_base_instance>(&connection);
    connection.addInstance(owned);
    QCOMPARE(devClosePreview(1, owned), 0);
    QCOMPARE(g_deletedSessions, 1);
    // The entry must go together with the object; otherwise the connection would keep a pointer to
    // a deleted session.
    QVERIFY(connection.instances.empty());

    // On the stack on purpose: these sessions must survive the refused close, and their own
    // destructors run at the end of the function, after the last check of the counter.
    AdapterSession<onvif_base_instance> ownerless(nullptr);
    QCOMPARE(devClosePreview(3, &ownerless), -5);
    AdapterSession<hik_base_instance> ownerlessHik(nullptr);
    QCOMPARE(devStopSearchOrDownload(1, &ownerlessHik), -5);

    // The Dahua session's connection is found where that adapter keeps it.
    auto *dahua = new AdapterSession<dh_base_instance>(&connection);
    connection.addInstance(dahua);
    QCOMPARE(devStopSearchOrDownload(2, dahua), 0);
    QCOMPARE(g_deletedSessions, 2);

    // The wrapper's connection comes from its create function as a void pointer and is given back
    // to wrapperDestroyConnection() at the end. By then the preview has already left its instance
    // list.
    void *wrapperConnection = wrapperCreateConnection();
    auto *preview = new WrapperSession(static_cast<wrapper_connection *>(wrapperConnection));
    static_cast<wrapper_connection *>(wrapperConnection)->instances.insert(preview);
    QCOMPARE(devClosePreview(0, preview), 0);
    QCOMPARE(g_deletedSessions, 3);
    WrapperSession ownerlessPreview(nullptr);
    QCOMPARE(devClosePreview(0, &ownerlessPreview), -5);
    QCOMPARE(devReleaseSession(0, &ownerlessPreview), -5);
    wrapperDestroyConnection(wrapperConnection);
}

// Remote playback is the exception to the refusal: an adapter session without an owner is stopped
// and deleted. The result is 7 from the session's own stop(), and two counted destructors prove
// that both objects were destroyed through their real type.
void tst_DevDispatch::remotePlaybackWithoutOwnerIsDeletedAsItsOwnKind()
{
    // Its own stop and destructor run: the stop result comes back.
    QCOMPARE(devCloseRemotePlayback(1, new AdapterSession<hik_base_instance>(nullptr)), 7);
    QCOMPARE(devCloseRemotePlayback(2, new AdapterSession<dh_base_instance>(nullptr)), 7);
    QCOMPARE(g_deletedSessions, 2);
    QCOMPARE(devCloseRemotePlayback(3, nullptr), -1);
}

// For the wrapper the sync flag decides. With the flag set and no owner the answer is -5 and the
// session lives on; without the flag the session is deleted and its stop result, 0, comes back.
void tst_DevDispatch::syncGroupMemberWithoutOwnerStaysAlive()
{
    // On the stack, so a deletion here would be an error in itself, besides changing the counter.
    WrapperSession member(nullptr);
    member.setSyncPlay(true);
    QCOMPARE(devCloseRemotePlayback(0, &member), -5);
    QCOMPARE(g_deletedSessions, 0);
    auto *single = new WrapperSession(nullptr);
    QCOMPARE(devCloseRemotePlayback(0, single), 0);
    QCOMPARE(g_deletedSessions, 1);
}

// Runs with a QCoreApplication and needs no display. The moc file is included behind it because
// the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_DevDispatch)
#include "tst_devdispatch.moc"
