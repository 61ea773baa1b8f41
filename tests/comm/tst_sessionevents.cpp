// The device session's events, alarms and firmware offers: alarm records and
// the login-range record, parameter replies, database completions, face
// reports and face-channel messages, remote-test results and device
// messages; disk alarms into the urgent alarm dialog and the alarm log; the
// mobile-device and push-subscription replies of SDK threads; the firmware
// offer kept from the automatic check or shown on the operator's request.
#include "ai/faces/faceoperateobj.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktupgrade.h"
#include "comm/qalaramevent.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/qdatabaseevent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "comm/byteblock.h"
#include "support/fakedevice.h"
#include "support/recordingsessionlistener.h"

namespace SessionEventsTest {

// Wraps a raw record in a stack event and delivers it with sendEvent, which runs the handler
// before returning. The event points into the caller's bytes, so a posted event in its place could
// outlive the buffer. The connection is read from the session at the moment of the call, so a case
// that logs out first sends whatever m_conn holds by then.
void sendAlarm(DeviceIteminfo *session, int code, const QByteArray &bytes)
{
    QAlaramEvent event(1007, code, bytes.constData(), bytes.size(), session->m_conn);
    QCoreApplication::sendEvent(session, &event);
}

// Delivers a message that is told apart by its name. The event type 1043 or 1044 decides whose
// device it belongs to, see deviceMessages_data().
void sendText(DeviceIteminfo *session, int type, const char *name, const QByteArray &text)
{
    QDevDataEvent event(type, name, text.constData(), session);
    QCoreApplication::sendEvent(session, &event);
}

// Delivers a reply that is told apart by its message number, such as 502 within type 1027 or 626
// within type 1038. Delivery is synchronous, so cases can compare the result on the next line.
void sendReply(DeviceIteminfo *session, int type, int msgId, const QByteArray &text)
{
    QDevDataEvent event(type, msgId, 0, text.constData(), session);
    QCoreApplication::sendEvent(session, &event);
}

// Message 113: the device locks this client out (528 bytes).
QByteArray loginLock(int times, int limit)
{
    // The numbers are byte offsets: the count of tries at 4, the time at 8, the serial at 48 and
    // the limit at 80. loginLock(3, 5) must come out in the session as m_LockRemain "3" and
    // m_LoginLimitCount "5".
    return ByteBlock(528).i32(4, times).time(8, 2024, 5, 6, 7, 0, 0).text(48, "SN-LOCK").i32(80, limit).i32(84, 30);
}

// Message 213: a disk's state (44 bytes).
QByteArray diskState(int status, const QByteArray &serial)
{
    // The status is one byte at offset 0, the serial starts at 4 and the time at 36. The time is
    // fixed at 2024-03-02 01:04:05, different from the test clock, so a row shows whether its time
    // came from the record or from the clock.
    return ByteBlock(44).u8(0, static_cast<quint8>(status)).text(4, serial).time(36, 2024, 3, 2, 1, 4, 5);
}

// Builds the expected content of a disk alarm, for example "HddSN: SN1 " followed by language text
// 98. The serial goes in as it is, with no escaping, so a serial like SN<123> has to reach the
// dialog row and the log unchanged.
QString hddText(const QString &serial, int textId)
{
    return QStringLiteral("HddSN: ") + serial + QLatin1Char(' ') + LanguageTable::text(textId);
}

} // namespace SessionEventsTest

using SessionEventsTest::sendAlarm;
using SessionEventsTest::sendReply;
using SessionEventsTest::sendText;

// Each case drives a real session with a fake connection behind it and reads the outcome from the
// recording listener, from signal spies or from a copy of the alarm database. Qt Test runs the
// private slots in the order they are declared, which the last case depends on.
class tst_SessionEvents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void loginRangeRecordEvenOffline();
    void binaryRecordsOnlyWhileOnline_data();
    void binaryRecordsOnlyWhileOnline();
    void deviceInformationReply_data();
    void deviceInformationReply();
    void newChannelsStoredAlsoAfterLogout_data();
    void newChannelsStoredAlsoAfterLogout();
    void eventsAfterLogoutAreDropped();
    void faceReports_data();
    void faceReports();
    void faceChannelMessages_data();
    void faceChannelMessages();
    void deviceMessages_data();
    void deviceMessages();
    void diskAlarmRecord_data();
    void diskAlarmRecord();
    void repeatedDiskStates_data();
    void repeatedDiskStates();
    void diskStatusSummary_data();
    void diskStatusSummary();
    void diskChangedMessages_data();
    void diskChangedMessages();
    void deviceLevelDiskAlarm();
    void wrapperAlarmSignals();
    void mobileDeviceReplies_data();
    void mobileDeviceReplies();
    void pushSubscription();
    void repliesOfGoneSessionsAreDropped();
    void upgradeQueryWays_data();
    void upgradeQueryWays();
    void upgradeOffers_data();
    void upgradeOffers();
    void ftpUpgradeMessages_data();
    void ftpUpgradeMessages();
    void storedOfferStaysStored();
    void remoteTestResults_data();
    void remoteTestResults();
    void upgradeReplies_data();
    void upgradeReplies();
    void deviceLoginModeHandsTheOfferOn();
    // Sets the build's brand, which no later test may see.
    void alarmSoundOfBrand080();

private:
    // Returns a session that belongs to m_sessions and is deleted in cleanup(); the caller must
    // not delete it without taking it off that list. The optional out parameter gives access to
    // the fake connection, for cases that check what was asked of the device.
    DeviceIteminfo *newSession(FakeDevice **device = nullptr);
    // Rows of TAlarmLog: "type|group|time|comment".
    QStringList alarmLogRows();

    // Holds the working copy of Alarm.db, so the tests write their rows there and not into the
    // database of the build directory.
    QTemporaryDir m_dir;
    // Created anew in init() for each case, so calls, rows and dialogs recorded by one case cannot
    // be counted in the next.
    RecordingSessionListener *m_listener = nullptr;
    QList<DeviceIteminfo *> m_sessions;
    // The template account: init() hands a fresh copy to the service locator for each case. Its ID
    // 7 is the third field of the expected log rows.
    KTUser m_user;
};

void tst_SessionEvents::initTestCase()
{
    // The cases read what the device layer's debug lines say.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.comm.debug=true"));
    // Setup is checked step by step because a failed QVERIFY here stops the whole run; without the
    // folder, the language table or the database copy the later comparisons would fail for
    // unrelated reasons.
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Expected texts are taken from the same table the session uses. If the table had not loaded,
    // both sides could come out equally empty and the comparisons would prove nothing, so a
    // minimum size is demanded first.
    QVERIFY(LanguageTable::count() > 1900);
    // Fixes the session clock at 2024-05-06 07:08:09. Alarms that carry no time of their own, such
    // as the disk status summary and the disk_changed messages, are expected with exactly this
    // time.
    DeviceIteminfo::setClock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
    const QString path = m_dir.filePath(QStringLiteral("Alarm.db"));
    QVERIFY(QFile::copy(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/Alarm.db"), path));
    // QFile::copy takes the source's permissions along. A read-only database in the build
    // directory would give a read-only copy, and the log rows could not be written.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Alarm-log rows are written in batches: short ones, so the cases need not wait.
    DataBaseWrap::instance(QStringLiteral("Alarm"))->setBatchInterval(50);
    QVERIFY(DataBaseWrap::instance(QStringLiteral("Alarm"))->start(path));
    m_user.ID = 7;
    m_user.Name = QStringLiteral("operator");
}

void tst_SessionEvents::init()
{
    m_listener = new RecordingSessionListener;
    deviceLoginMode = 0;
    // The signed-in account is set before a session exists, since the alarm log rows carry the
    // user's ID. cleanup() sets it back to null.
    Model_ServiceLocator::setCurrentUser(new KTUser(m_user));
    // Rows the last case queued are written first (an empty task writes the
    // batch), so that none of them comes after the clean-up.
    DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql(sqlCallback());
    // Empties the log after the flush above, so that alarmLogRows() can compare absolute row
    // counts, such as 1 or 0, without knowing what ran before.
    DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql([](ktDataBase *db) {
        db->exec(QStringLiteral("DELETE FROM TAlarmLog"));
    });
}

void tst_SessionEvents::cleanup()
{
    // The sessions go first and the listener after them, because the listener is what the sessions
    // report to and it should still be there while they are torn down.
    qDeleteAll(m_sessions);
    m_sessions.clear();
    delete m_listener;
    m_listener = nullptr;
    // deviceLoginMode and the face report switch are global. A case that changes them may stop
    // early at a failed comparison, so they are set back here and not at the end of the case.
    deviceLoginMode = 0;
    LocalConfig::instance()->faceReportSwitch = true;
    Model_ServiceLocator::setCurrentUser(nullptr);
}

void tst_SessionEvents::cleanupTestCase()
{
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    // The accounts' rights and the sessions' table tasks asked for "base".
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

// The values chosen here turn up in the expectations: 42 in "devConnectStatusChange 42" and 420 as
// the group in the log rows. The name holds markup so that the disk alarm cases show it being
// passed on unchanged. The session starts offline; cases that need binary records decoded in full
// set m_bOnline themselves.
DeviceIteminfo *tst_SessionEvents::newSession(FakeDevice **device)
{
    auto *session = new DeviceIteminfo(true, nullptr);
    session->ID = 42;
    session->GroupID = 420;
    session->Name = QStringLiteral("nvr <i>one</i>");
    session->Address = QStringLiteral("127.0.0.1");
    session->m_DevKind = 3;
    auto *fake = new FakeDevice;
    session->m_conn = fake;
    if (device != nullptr)
        *device = fake;
    m_sessions << session;
    // Drops the calls recorded while the session was being set up, so a case can compare the
    // complete list with what its own events caused.
    m_listener->calls.clear();
    return session;
}

// Returns each row as six fields: log type, content number, user, group, time and comment, for
// example "15|15|7|420|2024-05-06 07:08:09|text". Rows are ordered by ID, which is their order of
// insertion.
QStringList tst_SessionEvents::alarmLogRows()
{
    QStringList rows;
    // The task fills a local list by reference and the list is returned straight after, so this
    // relies on sendSql having run the task by the time it returns. Rows written by the session
    // arrive in batches and may still be missing, which is why callers retry or flush first.
    DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.exec(QStringLiteral("SELECT LogType, Content, UserID, GroupID, HappenTime, Comment FROM TAlarmLog ORDER BY ID"));
        while (query.next()) {
            rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                        .arg(query.value(0).toInt())
                        .arg(query.value(1).toInt())
                        .arg(query.value(2).toLongLong())
                        .arg(query.value(3).toLongLong())
                        .arg(query.value(4).toString(), query.value(5).toString());
        }
    });
    return rows;
}

// The login-range record has to be taken while the session is still offline, unlike the disk and
// lock records, which are sent to sessions marked online when full decoding is wanted. The raw
// record must also be passed on once through AlarmRptSgl.
void tst_SessionEvents::loginRangeRecordEvenOffline()
{
    DeviceIteminfo *session = newSession();
    QSignalSpy raw(session, &DeviceIteminfo::AlarmRptSgl);
    // The range is JSON inside JSON: the object is serialised to text and that text becomes the
    // string member login_range_info. The session has to parse twice, and it keeps the inner
    // "data" object, not the wrapper around it.
    const QJsonObject range{{"data", QJsonObject{{"support_recover_password", true}, {"use_recover_password", false}}}};
    const QJsonObject info{{"login_range_info", QString::fromUtf8(QJsonDocument(range).toJson())},
                           {"real_ip_or_id", "203.0.113.4"},
                           {"ip", "127.0.0.1"},
                           {"port", 8443},
                           {"is_https", 1}};
    const QByteArray record = QJsonDocument(QJsonObject{{"info", info}}).toJson(QJsonDocument::Compact);
    QVERIFY(!session->m_bOnline);
    sendAlarm(session, 0xFFE0, record);
    QCOMPARE(session->m_SupportRecoverPwd, 1);
    QCOMPARE(session->m_UseRecoverPwd, 0);
    QCOMPARE(session->m_LoginRangeInfo, range.value("data").toObject());
    QCOMPARE(session->m_RealIporId, QStringLiteral("203.0.113.4"));
    QCOMPARE(session->m_HttpIp, QStringLiteral("127.0.0.1"));
    QCOMPARE(session->m_HttpPort, 8443);
    QCOMPARE(session->m_IsHttps, 1);
    QCOMPARE(raw.count(), 1);
    QCOMPARE(raw.first().at(0).value<quint16>(), quint16(0xFFE0));
    // The signal's third argument is the length in bytes, which must be that of the whole record
    // and not of a part cut at some character.
    QCOMPARE(raw.first().at(2).toUInt(), uint(record.size()));

    // Missing members read as empty.
    sendAlarm(session, 0xFFE0, "{\"info\":{}}");
    // The second record has an empty info object. The values of the first one must not linger: 1
    // goes back to 0, port 8443 to 0 and the HTTPS flag to 0.
    QCOMPARE(session->m_SupportRecoverPwd, 0);
    QCOMPARE(session->m_HttpPort, 0);
    QCOMPARE(session->m_IsHttps, 0);
}

void tst_SessionEvents::binaryRecordsOnlyWhileOnline_data()
{
    QTest::addColumn<bool>("online");
    QTest::newRow("online: decoded") << true;
    // A refused login's lock note comes while the device is offline: only its
    // figures are kept, for the lock-out text the refusal brings.
    QTest::newRow("offline: lock figures only") << false;
}

// Both rows expect the same figures and a running lock timer, and the raw record is passed on in
// both. What differs is the connection status, which is checked for the offline row alone.
void tst_SessionEvents::binaryRecordsOnlyWhileOnline()
{
    QFETCH(bool, online);
    DeviceIteminfo *session = newSession();
    session->m_bOnline = online;
    QSignalSpy raw(session, &DeviceIteminfo::AlarmRptSgl);
    QSignalSpy statuses(session, &DeviceIteminfo::sendConnectStatus);
    sendAlarm(session, 113, SessionEventsTest::loginLock(3, 5));
    QCOMPARE(raw.count(), 1);
    QCOMPARE(session->m_LockRemain, QStringLiteral("3"));
    QCOMPARE(session->m_LoginLimitCount, QStringLiteral("5"));
    QVERIFY(session->m_LockTimer != nullptr && session->m_LockTimer->isActive());
    if (!online) {
        // The refusal itself is the login's status: none comes from the note.
        QCoreApplication::processEvents();
        // A status could have been queued instead of emitted directly. The event loop is run
        // first, so a count of zero also covers queued signals.
        QCOMPARE(statuses.count(), 0);
    }
}

// One reply object is changed step by step and each row stores a copy of its state at that point.
// The order of the inserts therefore matters: the rows for 70000 and -8 still carry P2P-NEW from
// the row before them. Port 81 is the value the case sets beforehand, so 81 in a row means the
// reply's port was refused.
void tst_SessionEvents::deviceInformationReply_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("webPort");
    QTest::addColumn<QString>("p2pId");
    QTest::addColumn<bool>("changed");
    const QJsonObject base{{"DeviceType", "N8-X"}, {"DeviceName", "nvr"}, {"SoftwareVer", "V1"}};
    QJsonObject reply = base;
    reply.insert("WebPort", 8080);
    reply.insert("P2pUID", "P2P-OLD");
    QTest::newRow("same id: nothing to store") << reply << 8080 << "P2P-OLD" << false;
    reply.insert("WebPort", 0);
    reply.insert("P2pUID", "P2P-NEW");
    QTest::newRow("new id, web port 0 kept") << reply << 81 << "P2P-NEW" << true;
    // 70000 is past the 16-bit range. Cut to 16 bits it would read as 4464, so expecting 81 tells
    // a refused port from a wrapped one. In the same way -8 would wrap to 65528.
    reply.insert("WebPort", 70000);
    QTest::newRow("a web port past 65535 is no port") << reply << 81 << "P2P-NEW" << true;
    reply.insert("WebPort", -8);
    QTest::newRow("a negative web port is no port") << reply << 81 << "P2P-NEW" << true;
    // P2P-TAKEN belongs to the second device in the listener's list, so the session keeps P2P-OLD
    // and reports no change. The port in the same reply is judged on its own: 65535 is the highest
    // valid one and is taken.
    reply.insert("P2pUID", "P2P-TAKEN");
    reply.insert("WebPort", 65535);
    QTest::newRow("another device's id is not taken") << reply << 65535 << "P2P-OLD" << false;
}

// The reply is judged against state set up here: a port and an id the session already has, and
// another device that holds P2P-TAKEN. The second argument of updateChannelNumAndDevType says
// whether the id changed and needs storing; the signal itself comes even when nothing changed.
void tst_SessionEvents::deviceInformationReply()
{
    QFETCH(QJsonObject, reply);
    QFETCH(int, webPort);
    QFETCH(QString, p2pId);
    QFETCH(bool, changed);
    DeviceIteminfo *session = newSession();
    session->WebPort = 81;
    session->P2PID = QStringLiteral("P2P-OLD");
    DeviceIteminfo other(false, nullptr);
    other.P2PID = QStringLiteral("P2P-TAKEN");
    m_listener->devices = {&other};
    QSignalSpy numbers(session, &DeviceIteminfo::updateChannelNumAndDevType);
    sendReply(session, 1027, 502, QJsonDocument(reply).toJson());
    QCOMPARE(session->EquipmentType, QStringLiteral("N8-X"));
    QCOMPARE(int(session->WebPort), webPort);
    QCOMPARE(session->P2PID, p2pId);
    QVERIFY(session->m_bHasP2PID);
    QCOMPARE(numbers.count(), 1);
    QCOMPARE(numbers.first().at(1).toBool(), changed);

    // An empty or broken reply changes nothing.
    sendReply(session, 1027, 502, "not json");
    sendReply(session, 1027, 502, "{}");
    // The count is still 1, so neither the text that does not parse nor the empty object led to a
    // second signal.
    QCOMPARE(numbers.count(), 1);
}

// Kind 4 is the completion that matters here. The two stored rows expect the same list of calls in
// the same order, with or without a connection, since the channels are in the database either way
// and the interface has to follow.
void tst_SessionEvents::newChannelsStoredAlsoAfterLogout_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("withDevice");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("stored with the device logged in") << 4 << true
                                                      << QStringList{"channelsStored 0", "updateChStates -1 1 0",
                                                                     "devConnectStatusChange 42", "updateGrpIcon",
                                                                     "reopenLiveCells"};
    QTest::newRow("stored after a logout") << 4 << false
                                           << QStringList{"channelsStored 0", "updateChStates -1 1 0",
                                                          "devConnectStatusChange 42", "updateGrpIcon",
                                                          "reopenLiveCells"};
    QTest::newRow("another table task changes nothing") << 1 << true << QStringList();
}

void tst_SessionEvents::newChannelsStoredAlsoAfterLogout()
{
    QFETCH(int, kind);
    QFETCH(bool, withDevice);
    QFETCH(QStringList, calls);
    DeviceIteminfo *session = newSession();
    // Imitates a logout that happened while the database task was still running. The pointer is
    // cleared after the delete, because the session tells from it whether there is a device to
    // talk to.
    if (!withDevice) {
        delete session->m_conn;
        session->m_conn = nullptr;
    }
    // Used as a marker: queryDevInfo() sets m_LoginMode to 0, as upgradeQueryWays() also checks. A
    // value still at 1 afterwards shows that the query did not run.
    session->m_LoginMode = 1;
    QDataBaseEvent event(1032, kind, 1, nullptr);
    QCoreApplication::sendEvent(session, &event);
    QCOMPARE(m_listener->calls, calls);
    // The device-information query runs only with a device object.
    QCOMPARE(session->m_LoginMode, quint8(withDevice && kind == 4 ? 0 : 1));
}

// Sends three events that would each leave a trace on a live session: a login-range record the raw
// signal, a remote-test result the FTP signal, and a disk change a row in the dialog. After
// logout() none of the three may appear. The alarm dialog is switched on so that a missing row
// cannot be put down to a missing dialog.
void tst_SessionEvents::eventsAfterLogoutAreDropped()
{
    DeviceIteminfo *session = newSession();
    session->logout(false);
    m_listener->calls.clear();
    m_listener->alarmDialog = true;
    QSignalSpy raw(session, &DeviceIteminfo::AlarmRptSgl);
    QSignalSpy ftp(session, &DeviceIteminfo::FtpUpgradeData);
    sendAlarm(session, 0xFFE0, "{\"info\":{\"port\":1}}");
    sendReply(session, 1038, 626, "{\"status\":3}");
    sendText(session, 1044, "RODARIvadoDodaruEx", "{\"error_code\":\"disk_changed\",\"type\":\"offline\"}");
    QVERIFY(raw.isEmpty());
    QVERIFY(ftp.isEmpty());
    QVERIFY(m_listener->alarmRows.isEmpty());
}

void tst_SessionEvents::faceReports_data()
{
    QTest::addColumn<bool>("switchOn");
    QTest::newRow("reports taken") << true;
    QTest::newRow("reports switched off") << false;
}

// The switch is read from the configuration when the report arrives, so turning it off suppresses
// the hand-over to the listener and nothing is recorded.
void tst_SessionEvents::faceReports()
{
    QFETCH(bool, switchOn);
    LocalConfig::instance()->faceReportSwitch = switchOn;
    DeviceIteminfo *session = newSession();
    QDevDataEvent report(1033, "FaceReport", "{\"alarmType\":1}", 15, session);
    QCoreApplication::sendEvent(session, &report);
    QCOMPARE(m_listener->calls, switchOn ? QStringList{"handleFaceReport FaceReport"} : QStringList());
}

// Each row states where one message must end up: in signals, in listener calls or nowhere. The
// rows are also a guide to precedence. A usable status decides first, so a message with "success"
// goes to faceLinkStatus, while a null status counts as absent and the message is routed by its
// other members.
void tst_SessionEvents::faceChannelMessages_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<bool>("faceObject");
    QTest::addColumn<QStringList>("signals_");
    QTest::addColumn<QStringList>("calls");
    // Keeps msgType the same for these rows, so that MsgId alone decides the route.
    const auto withMsgId = [](const QString &msgId) {
        return QJsonObject{{"msgType", "AI_search"}, {"data", QJsonObject{{"MsgId", msgId}}}};
    };
    QTest::newRow("failed FTP message fails the search and carries the offer")
        << QJsonObject{{"status", "fail"}, {"msgType", "getFtpUpgradeInfo"}, {"data", QJsonObject()}} << true
        << QStringList{"AttendanceSearchFail", "FtpUpgradeData"} << QStringList();
    // This id also begins with FaceID_Zelvo, like the face page ids. The alarm form has to be
    // recognised ahead of the general one, or the message would go to the session's object and be
    // recorded with 0 and not 1.
    QTest::newRow("alarm face message to the application-wide object") << withMsgId("FaceID_Zelvo_Alarm_1") << true
                                                                        << QStringList()
                                                                        << QStringList{"deliverFaceChannelEvent 1"};
    QTest::newRow("face page message to the session's object") << withMsgId("FaceID_Zelvo_3") << true
                                                               << QStringList()
                                                               << QStringList{"deliverFaceChannelEvent 0"};
    QTest::newRow("no face object: to the web pages") << withMsgId("FaceID_Zelvo_3") << false
                                                      << QStringList{"faceWebParam"} << QStringList();
    // A lower-case z is enough to miss the face object: the message goes to the web pages although
    // an object is present.
    QTest::newRow("the search is case-sensitive") << withMsgId("FaceID_zelvo_3") << true
                                                  << QStringList{"faceWebParam"} << QStringList();
    QTest::newRow("link success asks for the face groups")
        << QJsonObject{{"status", "success"}} << true << QStringList{"faceLinkStatus"}
        << QStringList{"requestFaceGroupConfig FDGroup_getInitGroupConfig_Zelvo 122"};
    QTest::newRow("other link status") << QJsonObject{{"status", "linking"}} << true
                                       << QStringList{"faceLinkStatus"} << QStringList();
    QTest::newRow("null status is no status") << QJsonObject{{"status", QJsonValue()}, {"msgType", "x"}} << true
                                              << QStringList{"faceWebParam"} << QStringList();
    QTest::newRow("picture playback") << withMsgId("PicPlayBack_2") << true << QStringList()
                                      << QStringList{"deliverPicPlaybackEvent"};
    QTest::newRow("nothing to route by") << QJsonObject{{"data", QJsonObject()}} << true << QStringList()
                                         << QStringList();
}

// Runs one message through the session with face support switched on in the parameter wrapper, and
// with a face object if the row asks for one. The automatic check is marked as running, so the FTP
// row produces its two signals and stores the offer without a dialog call.
void tst_SessionEvents::faceChannelMessages()
{
    QFETCH(QJsonObject, message);
    QFETCH(bool, faceObject);
    QFETCH(QStringList, signals_);
    QFETCH(QStringList, calls);
    DeviceIteminfo *session = newSession();
    session->m_ParamWrap->init(3, QJsonObject{{"support_face_config", true}}, 0, true);
    FaceOperateObj faces;
    if (faceObject)
        session->m_FaceOperate = &faces;
    // An FTP message of the automatic check opens no dialog.
    session->m_Upgrade.m_bAutoQuery = true;
    QSignalSpy fail(session, &DeviceIteminfo::AttendanceSearchFail);
    QSignalSpy ftp(session, &DeviceIteminfo::FtpUpgradeData);
    QSignalSpy link(session, &DeviceIteminfo::faceLinkStatus);
    QSignalSpy web(session, &DeviceIteminfo::faceWebParam);
    m_listener->calls.clear();
    QDevDataEvent event(1034, QJsonDocument(message).toJson().constData(), session);
    QCoreApplication::sendEvent(session, &event);
    // The names are gathered in a fixed order, not in the order of emission. The list proves which
    // of the four signals came, but says nothing about which came first or how often.
    QStringList emitted;
    if (!fail.isEmpty())
        emitted << "AttendanceSearchFail";
    if (!ftp.isEmpty())
        emitted << "FtpUpgradeData";
    if (!link.isEmpty())
        emitted << "faceLinkStatus";
    if (!web.isEmpty())
        emitted << "faceWebParam";
    QCOMPARE(emitted, signals_);
    QCOMPARE(m_listener->calls, calls);
    if (!link.isEmpty())
        QCOMPARE(session->m_FaceLinkStatus, message);
    // The face object lives on this function's stack, while the session lives until cleanup(). The
    // pointer is taken out so that the session does not hold an object that is gone.
    session->m_FaceOperate = nullptr;
}

// The same names are sent with both event types, because the type decides first: 1044 messages are
// handled by the session, 1043 messages go to the wrapper whatever their name. A disk change sent
// as 1043 therefore gives no row here, and a switch report sent as 1043 no call.
void tst_SessionEvents::deviceMessages_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("alarmRows");
    QTest::addColumn<QStringList>("calls");
    const QByteArray disk = R"({"error_code":"disk_changed","type":"offline"})";
    const QByteArray report = R"({"data":{"first_flag":false,"alarm_list":[]}})";
    QTest::newRow("own device: disk change to the alarm dialog") << 1044 << "RODARIvadoDodaruEx" << disk << 1
                                                                 << QStringList();
    QTest::newRow("vendor device: to the wrapper's alarm process") << 1043 << "RODARIvadoDodaruEx" << disk << 0
                                                                   << QStringList();
    QTest::newRow("switch alarm report") << 1044 << "KTSDKSwitchAlarmStatusEx" << report << 0
                                         << QStringList{"switchAlarmReport"};
    // The name is right but the text is cut short. The report must be dropped as a whole and not
    // passed on with empty contents.
    QTest::newRow("switch report that does not parse") << 1044 << "KTSDKSwitchAlarmStatusEx" << QByteArray("{x")
                                                       << 0 << QStringList();
    QTest::newRow("vendor switch name goes to the wrapper") << 1043 << "KTSDKSwitchAlarmStatusEx" << report << 0
                                                            << QStringList();
    QTest::newRow("unknown name of an own device is ignored") << 1044 << "SomethingElse" << disk << 0
                                                              << QStringList();
}

void tst_SessionEvents::deviceMessages()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(int, alarmRows);
    QFETCH(QStringList, calls);
    DeviceIteminfo *session = newSession();
    m_listener->alarmDialog = true;
    sendText(session, type, name.toUtf8().constData(), data);
    QCOMPARE(m_listener->alarmRows.size(), alarmRows);
    QCOMPARE(m_listener->calls, calls);
}

// Maps a disk's status byte to its language text. Statuses 0 and 3 share text 412, and 9 stands
// for a value outside the listed ones, for which text 78 is expected. The last two rows vary the
// surroundings and not the status.
void tst_SessionEvents::diskAlarmRecord_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("textId");
    QTest::newRow("status 4 shows text 98") << 0 << true << 4 << 98;
    QTest::newRow("status 0 shows text 412") << 0 << true << 0 << 412;
    QTest::newRow("status 2 shows text 103") << 0 << true << 2 << 103;
    QTest::newRow("status 3 shows text 412") << 0 << true << 3 << 412;
    QTest::newRow("status 5 shows text 26") << 0 << true << 5 << 26;
    QTest::newRow("status 9 shows text 78") << 0 << true << 9 << 78;
    QTest::newRow("no alarm dialog, no log entry either") << 0 << false << 4 << 98;
    QTest::newRow("device-login mode: the distributor's event") << 1 << true << 4 << 98;
}

// Checks one disk record along its whole path: dialog row, log row and, in device-login mode, the
// event handed on instead of both. The session is marked online, since an offline one does not
// decode this record.
void tst_SessionEvents::diskAlarmRecord()
{
    QFETCH(int, mode);
    QFETCH(bool, dialog);
    QFETCH(int, status);
    QFETCH(int, textId);
    deviceLoginMode = mode;
    DeviceIteminfo *session = newSession();
    session->m_bOnline = true;
    m_listener->alarmDialog = dialog;
    sendAlarm(session, 213, SessionEventsTest::diskState(status, "SN<123>"));
    // Dialog and log go together: without a dialog no log row is written either, and in
    // device-login mode neither is used.
    const bool shown = mode == 0 && dialog;
    QCOMPARE(m_listener->alarmRows.size(), shown ? 1 : 0);
    // The mode doubles as the expected count: 0 in normal mode and 1 in device-login mode, where
    // the record is handed on once.
    QCOMPARE(m_listener->countOf(QStringLiteral("postEvent 213 %1").arg(status)), mode);
    if (shown) {
        // The dialog shows the record's own time as month-day-year, so 2 March reads 03-02-2024.
        // The log row further down has the same moment as 2024-03-02, which keeps the two formats
        // from being mixed up.
        QCOMPARE(m_listener->alarmRows.first(),
                 (QStringList{"03-02-2024 01:04:05", session->Name, LanguageTable::text(71),
                              SessionEventsTest::hddText("SN<123>", textId)}));
    }
    // Log rows are written in batches every 50 ms, so the count is retried until the row has
    // arrived.
    QTRY_COMPARE(alarmLogRows().size(), shown ? 1 : 0);
    if (shown)
        QCOMPARE(alarmLogRows().first(), "15|15|7|420|2024-03-02 01:04:05|" + SessionEventsTest::hddText("SN<123>", textId));
    QCOMPARE(m_listener->countStarting("playSound"), 0);
}

// A device repeats a disk's state as often as it likes: only a change (per
// disk) is an alarm and a row of the alarm log; the summary likewise.
void tst_SessionEvents::repeatedDiskStates_data()
{
    QTest::addColumn<QStringList>("states");   // "status serial" of messages 213
    QTest::addColumn<QList<int>>("summaries"); // disk status summary types
    QTest::addColumn<int>("alarms");
    QTest::newRow("the same state a hundred times: one") << QStringList(QVector<QString>(100, QStringLiteral("4 SN1")).toList()) << QList<int>{} << 1;
    QTest::newRow("a changed state: two") << QStringList{"4 SN1", "2 SN1"} << QList<int>{} << 2;
    // The state is remembered per disk. SN1 reports 4, SN2 reports 4, then SN1 reports 4 again:
    // the last one equals what SN1 said before, although another disk spoke in between, so there
    // are two alarms and not three.
    QTest::newRow("two disks in one state: one each") << QStringList{"4 SN1", "4 SN2", "4 SN1"} << QList<int>{} << 2;
    // The comparison is with the last state and not with every state seen so far. 4, 2, 4 on one
    // disk is three alarms, because the second 4 follows a 2.
    QTest::newRow("back and forth: each change") << QStringList{"4 SN1", "2 SN1", "4 SN1"} << QList<int>{} << 3;
    QTest::newRow("a summary told again: one") << QStringList{} << QList<int>{7, 7, 7} << 1;
    // Summary type 1 raises no alarm itself but has to be remembered. In 7, 1, 7 it stands between
    // the two bad states, so the second 7 is a change and the result is two; without it the row
    // above gives one.
    QTest::newRow("a summary good again, then bad: two") << QStringList{} << QList<int>{7, 1, 7} << 2;
}

// Feeds the disk records first and the summaries after them, then compares the number of dialog
// rows with the number of log rows. Both must be equal, so a repeat that is kept out of the dialog
// may not slip into the log.
void tst_SessionEvents::repeatedDiskStates()
{
    QFETCH(QStringList, states);
    QFETCH(QList<int>, summaries);
    QFETCH(int, alarms);
    DeviceIteminfo *session = newSession();
    session->m_bOnline = true;
    m_listener->alarmDialog = true;
    for (const QString &state : qAsConst(states)) {
        // Splits at the first space: "4 SN1" becomes status 4 and serial SN1.
        sendAlarm(session, 213,
                  SessionEventsTest::diskState(state.section(' ', 0, 0).toInt(), state.section(' ', 1).toLatin1()));
    }
    for (int type : qAsConst(summaries))
        emit session->m_ParamWrap->hddAlaramSig(type);
    QCOMPARE(m_listener->alarmRows.size(), alarms);
    // An empty task makes the database write its batch now. The count can then be compared once
    // without waiting, and a row too many would already be there to be seen.
    DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql(sqlCallback());
    QCOMPARE(alarmLogRows().size(), alarms);
}

// Text number 0 is used here to say that no alarm is expected. Types 0 and 1 are both quiet; 3 and
// 7 use the same texts as disk statuses 3 and 9.
void tst_SessionEvents::diskStatusSummary_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("textId");
    QTest::newRow("type 1 is no alarm") << 1 << 0;
    QTest::newRow("type 0 is no alarm") << 0 << 0;
    QTest::newRow("type 3") << 3 << 412;
    QTest::newRow("type 7 shows text 78") << 7 << 78;
}

// The summary comes from the wrapper's signal and carries neither a serial nor a time. The
// expected row therefore has the session's name in place of the serial and the fixed clock's time.
// The session is left offline, so this path does not depend on the online flag.
void tst_SessionEvents::diskStatusSummary()
{
    QFETCH(int, type);
    QFETCH(int, textId);
    DeviceIteminfo *session = newSession();
    m_listener->alarmDialog = true;
    emit session->m_ParamWrap->hddAlaramSig(type);
    QCOMPARE(m_listener->alarmRows.size(), textId != 0 ? 1 : 0);
    if (textId != 0) {
        QCOMPARE(m_listener->alarmRows.first(),
                 (QStringList{"2024-05-06 07:08:09", session->Name, LanguageTable::text(71),
                              SessionEventsTest::hddText(session->Name, textId)}));
        QTRY_COMPARE(alarmLogRows().size(), 1);
    }
    QCOMPARE(m_listener->countStarting("playSound"), 0);
}

// The error code decides whether there is a row and the type decides its text. An unknown type
// still gives a row, with empty content, whereas another error code or text that is not JSON gives
// none.
void tst_SessionEvents::diskChangedMessages_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("row");
    QTest::addColumn<QString>("content");
    QTest::newRow("offline") << QByteArray(R"({"error_code":"disk_changed","type":"offline"})") << true
                             << LanguageTable::text(1778);
    QTest::newRow("changed") << QByteArray(R"({"error_code":"disk_changed","type":"changed"})") << true
                             << LanguageTable::text(1779);
    QTest::newRow("cancel") << QByteArray(R"({"error_code":"disk_changed","type":"cancel"})") << true
                            << LanguageTable::text(1780);
    QTest::newRow("unknown type: an empty row") << QByteArray(R"({"error_code":"disk_changed","type":"x"})")
                                                << true << "";
    QTest::newRow("parameters changed") << QByteArray(R"({"error_code":"param_changed"})") << false << "";
    QTest::newRow("not JSON") << QByteArray("disk_changed") << false << "";
}

void tst_SessionEvents::diskChangedMessages()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, row);
    QFETCH(QString, content);
    DeviceIteminfo *session = newSession();
    m_listener->alarmDialog = true;
    session->handleDeviceMessage(message.constData());
    QCOMPARE(m_listener->alarmRows.size(), row ? 1 : 0);
    if (row) {
        // The dialog gets the time in Qt's default text form here, unlike the disk record and the
        // summary, while the log row keeps the year-month-day form. A change to one format must
        // not be carried over to the other without thought.
        QCOMPARE(m_listener->alarmRows.first().at(0), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)).toString());
        QCOMPARE(m_listener->alarmRows.first().at(3), content);
        QTRY_COMPARE(alarmLogRows().size(), 1);
        QCOMPARE(alarmLogRows().first(), "15|15|7|420|2024-05-06 07:08:09|" + content);
    }
}

// This signal has no arguments, so the three numbers of the recorded call are supplied by the
// session and not by the wrapper.
void tst_SessionEvents::deviceLevelDiskAlarm()
{
    DeviceIteminfo *session = newSession();
    emit session->m_ParamWrap->hddAlarmDevice();
    QCOMPARE(m_listener->calls, QStringList{"postAlarm 3 0 1"});
}

// Checks how the wrapper's signals are forwarded to the listener, including the order of
// arguments: updateChAlaram(2, 191, 1) arrives as "postAlarm 191 2 1", with the first two swapped.
// The disk alarm is sent as well but is missing from the first list, because it is handed on in
// device-login mode, as the second part shows.
void tst_SessionEvents::wrapperAlarmSignals()
{
    DeviceIteminfo *session = newSession();
    const DevTime time = dateTimeTextToDevTime(QStringLiteral("2024-05-06 07:08:09"));
    emit session->m_ParamWrap->updateChAlaram(2, 191, 1, time);
    emit session->m_ParamWrap->updatePreviewAlarmPic(3, 192, 0, time);
    emit session->m_ParamWrap->videoLossReq(true, 5);
    emit session->m_ParamWrap->updateHddAlarm(213, 4, time);
    QByteArray json("{\"logInfo\":{}}");
    emit session->m_ParamWrap->updateJsonAlarmData(json.data(), json.size());
    QCOMPARE(m_listener->calls, (QStringList{"postAlarm 191 2 1", "updateChannelAlarmStates 192 3 0",
                                             "updateVideoLoss 5 1", "postJsonAlarm"}));
    deviceLoginMode = 1;
    m_listener->calls.clear();
    emit session->m_ParamWrap->updateHddAlarm(213, 4, time);
    QCOMPARE(m_listener->calls, QStringList{"postEvent 213 4"});
}

// The set column chooses the callback, emitted says whether a signal is due and value what it
// carries. An answer that says nothing gives no signal, which is different from a signal with
// false: empty data is the first case, a refused set the second.
void tst_SessionEvents::mobileDeviceReplies_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<bool>("value");
    QTest::newRow("mobile device on") << false << QByteArray(R"({"msgType":"getMobileDevInfo","data":{"MobileDevEnable":"1"}})")
                                      << 1 << true;
    QTest::newRow("mobile device off") << false << QByteArray(R"({"msgType":"getMobileDevInfo","data":{"MobileDevEnable":"0"}})")
                                       << 1 << false;
    // The comparison is with the text "1". The number 1 still counts as an answer, so the signal
    // comes, but with false.
    QTest::newRow("number 1 is not the text 1") << false << QByteArray(R"({"msgType":"getMobileDevInfo","data":{"MobileDevEnable":1}})")
                                                << 1 << false;
    QTest::newRow("empty data says nothing") << false << QByteArray(R"({"msgType":"getMobileDevInfo","data":{}})")
                                             << 0 << false;
    QTest::newRow("set taken") << true << QByteArray(R"({"msgType":"setMobileDevInfo","data":{"result":"success"}})")
                               << 1 << true;
    QTest::newRow("set refused") << true << QByteArray(R"({"msgType":"setMobileDevInfo","data":{"result":"fail"}})")
                                 << 1 << false;
    QTest::newRow("push set is not read") << true << QByteArray(R"({"msgType":"setPushSubscribe","data":{"a":1}})")
                                          << 0 << false;
    QTest::newRow("not JSON") << false << QByteArray("{getMobileDevInfo") << 0 << false;
}

// Calls the static callbacks the way an SDK thread would and checks that the result comes later,
// through the event loop. The callbacks get the session as a plain user pointer and must not touch
// its state directly.
void tst_SessionEvents::mobileDeviceReplies()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, reply);
    QFETCH(int, emitted);
    QFETCH(bool, value);
    DeviceIteminfo *session = newSession();
    QSignalSpy query(session, &DeviceIteminfo::ParseUsbJsonData);
    QSignalSpy change(session, &DeviceIteminfo::SetUsbJsonData);
    // The reply buffer need not end with a zero byte.
    const QByteArray unterminated = reply + "garbage";
    if (set)
        DeviceIteminfo::UsbSetCallBack(nullptr, unterminated.constData(), reply.size(), session);
    else
        DeviceIteminfo::UsbQueryCallBack(unterminated.constData(), reply.size(), session);
    // Handed to the GUI thread: nothing before the event loop runs.
    QVERIFY(query.isEmpty() && change.isEmpty());
    QCoreApplication::processEvents();
    QSignalSpy &spy = set ? change : query;
    QCOMPARE(spy.count(), emitted);
    if (emitted != 0)
        QCOMPARE(spy.first().first().toBool(), value);
    // The spy of the other direction must stay empty, so a query reply cannot be taken for the
    // result of a set, or the reverse.
    QCOMPARE((set ? query : change).count(), 0);
}

// Goes through the whole exchange: whether the device is asked at all, what is asked, and how the
// reply gets back. With m_IsHttps at 0 nothing is sent, with 2 the query goes out.
void tst_SessionEvents::pushSubscription()
{
    FakeDevice *device = nullptr;
    DeviceIteminfo *session = newSession(&device);
    // A device with an HTTP API is not asked here.
    session->m_IsHttps = 0;
    session->queryPushSubscription();
    QVERIFY(device->asyncQuery.isEmpty());

    session->m_IsHttps = 2;
    session->queryPushSubscription();
    QCOMPARE(QJsonDocument::fromJson(device->asyncQuery).object(),
             (QJsonObject{{"msgType", "getPushSubscribe"}, {"data", QJsonObject()}}));
    // The request is expected in the indented form of toJson(), which contains line breaks.
    // Comparing the parsed object alone, as above, would not notice a switch to the compact form.
    QVERIFY(device->asyncQuery.contains('\n'));
    // The session's own address is the user pointer. It comes back with the reply and is the
    // callback's sole link to the session.
    QCOMPARE(device->asyncQueryUser, static_cast<void *>(session));
    QVERIFY(device->asyncQueryCallback != nullptr);

    // The reply of an SDK thread reaches the session on the GUI thread.
    const QJsonObject subscription{{"Push", QJsonArray{1, 0, 1}}, {"token", "abc"}};
    const QByteArray reply =
        QJsonDocument(QJsonObject{{"msgType", "getPushSubscribe"}, {"data", subscription}}).toJson();
    // Qt Test fails the case if the announced message does not come, so this is a check as well:
    // the debug line for this reply must contain three asterisks. It needs the logging category
    // that initTestCase() switches on.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("UsbQueryCallBack.*\\*\\*\\*"));
    device->asyncQueryCallback(reply.constData(), session);
    // Right after the callback the session is unchanged. The subscription appears once the event
    // loop has run, which the next line waits for.
    QVERIFY(session->m_PushSubscribe.isEmpty());
    QTRY_COMPARE(session->m_PushSubscribe, subscription);
}

// Covers both orders of events: a reply queued before its session is deleted, and a callback that
// comes with the pointer after the deletion or with null. There is nothing left to compare, so the
// case passes by getting to its end.
void tst_SessionEvents::repliesOfGoneSessionsAreDropped()
{
    DeviceIteminfo *session = newSession();
    QSignalSpy query(session, &DeviceIteminfo::ParseUsbJsonData);
    const QByteArray on(R"({"msgType":"getMobileDevInfo","data":{"MobileDevEnable":"1"}})");
    // Queued for a session that goes before the GUI thread gets to it.
    DeviceIteminfo::UsbQueryCallBack(on.constData(), on.size(), session);
    void *gone = session;
    // Taken off the list before the delete, otherwise cleanup() would delete the session a second
    // time.
    m_sessions.removeOne(session);
    delete session;
    QCoreApplication::processEvents();
    // And called with one that is gone already.
    DeviceIteminfo::UsbQueryCallBack(on.constData(), on.size(), gone);
    DeviceIteminfo::UsbSetCallBack(nullptr, on.constData(), on.size(), gone);
    DeviceIteminfo::UsbQueryCallBack(on.constData(), on.size(), nullptr);
    QCoreApplication::processEvents();
}

// The info object is what the wrapper is initialised with, and it decides the way: HTTP, FTP or
// neither. The FTP members count for nothing on a device with the HTTP API, which is why the third
// row repeats the second with that flag set and expects no remote test.
void tst_SessionEvents::upgradeQueryWays_data()
{
    QTest::addColumn<QJsonObject>("info");
    QTest::addColumn<bool>("apiDevice");
    QTest::addColumn<bool>("ftpWay");
    QTest::addColumn<QList<int>>("remoteTests");
    QTest::newRow("HTTP upgrade support asks for message 615") << QJsonObject{{"ControlBit", 1 << 25}} << false << false
                                                               << QList<int>();
    QTest::newRow("FTP upgrade support starts remote test 626")
        << QJsonObject{{"RemoteFtpUpgradeSupport", 1}, {"ISAdmin", 1}} << false << true << QList<int>{626};
    QTest::newRow("an HTTP-API device has no FTP way")
        << QJsonObject{{"RemoteFtpUpgradeSupport", 1}, {"ISAdmin", 1}} << true << false << QList<int>();
    QTest::newRow("neither") << QJsonObject() << false << false << QList<int>();
}

// Starts with the automatic check that queryDevInfo() makes and then repeats the question as the
// operator would. m_bAutoQuery tells the two apart and later decides whether an offer is stored or
// shown.
void tst_SessionEvents::upgradeQueryWays()
{
    QFETCH(QJsonObject, info);
    QFETCH(bool, apiDevice);
    QFETCH(bool, ftpWay);
    QFETCH(QList<int>, remoteTests);
    FakeDevice *device = nullptr;
    DeviceIteminfo *session = newSession(&device);
    session->m_ParamWrap->init(3, info, 0, apiDevice);
    session->m_LoginMode = 1;
    bool update = false;
    session->queryDevInfo(update);
    QVERIFY(session->m_Upgrade.m_bAutoQuery);
    QCOMPARE(session->m_Upgrade.m_bFtpWay, ftpWay);
    QCOMPARE(device->remoteTests, remoteTests);
    QCOMPARE(session->m_UpgradeContext != nullptr, ftpWay);
    QCOMPARE(session->m_LoginMode, quint8(0));
    QCOMPARE(session->m_Upgrade.m_Device, session);

    // The operator's request asks the same way again; a new FTP test
    // replaces the one held.
    session->startOnlineUpgrade(1);
    QVERIFY(!session->m_Upgrade.m_bAutoQuery);
    // In the FTP row the automatic check starts one test and the operator's request a second, so
    // two are started and one is released: the first has to be given back before the new one takes
    // its place. In the other rows both counts stay 0.
    QCOMPARE(device->remoteTests.size(), remoteTests.size() * 2);
    QCOMPARE(device->remoteTestsReleased, remoteTests.size());
    // The logout gives the held test back.
    session->logout(false);
    // A test still held at logout must not be left behind; the context is cleared together with
    // the connection.
    QVERIFY(session->m_UpgradeContext == nullptr);
}

// State 1 means that an offer is kept for later. State 2 covers the rest here: equal versions, or
// an offer already shown. The rows pair who asked with whether the version is newer, and storing
// needs both an automatic check and a newer version.
void tst_SessionEvents::upgradeOffers_data()
{
    QTest::addColumn<bool>("autoQuery");
    QTest::addColumn<QString>("newVersion");
    QTest::addColumn<int>("offerState");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("dialogs");
    QTest::newRow("automatic check keeps a newer firmware") << true << "V5.3.0" << 1 << true << 0;
    QTest::newRow("automatic check, equal versions") << true << "V5.2.1" << 2 << false << 0;
    QTest::newRow("asked: the new-version page") << false << "V5.3.0" << 2 << false << 1;
    QTest::newRow("asked: the latest-version page") << false << "V5.2.1" << 2 << false << 1;
}

// Sends the offer through the wrapper's signal and checks state, store and dialog together. An
// offer may end up in the store or in a dialog, but not in both, and with equal versions the
// automatic check leaves neither.
void tst_SessionEvents::upgradeOffers()
{
    QFETCH(bool, autoQuery);
    QFETCH(QString, newVersion);
    QFETCH(int, offerState);
    QFETCH(bool, stored);
    QFETCH(int, dialogs);
    DeviceIteminfo *session = newSession();
    session->m_Upgrade.m_bAutoQuery = autoQuery;
    QJsonObject offer{{"OldVersion", "V5.2.1"}, {"NewVersion", newVersion}, {"model", "N8-<X>"}, {"message", "m"}};
    // The wrapper hands message 615 over directly.
    emit session->m_ParamWrap->httpUgradeInfo(offer);
    QCOMPARE(session->m_UpgradeOfferState, offerState);
    QCOMPARE(session->m_Upgrade.m_StoredOffer, stored ? offer : QJsonObject());
    QCOMPARE(m_listener->upgradeDialogs.size(), dialogs);
    if (dialogs == 0)
        return;
    const UpgradeDialogRequest request = m_listener->upgradeDialogs.first();
    QCOMPARE(request.mode, 0);
    QVERIFY(request.followUpgrade);
    QVERIFY(request.followWrapperProgress);
    if (newVersion == QLatin1String("V5.2.1")) {
        QCOMPARE(request.latestText, LanguageTable::text(569));
    } else {
        QVERIFY(request.latestText.isEmpty());
        // There are four lines: model, old version, new version and the message. The last is
        // expected empty although the offer's message is "m". The model's angle brackets must come
        // through unescaped.
        QCOMPARE(request.versionLines,
                 (QStringList{"The current device type is N8-<X>", LanguageTable::text(571).arg("V5.2.1"),
                              LanguageTable::text(572).arg("V5.3.0"), QString()}));
    }
}

// Mode -1 means that no dialog is expected, 0 is the page with a plain text and 1 the FTP offer. A
// reason of 3 counts as a new file; 0 and -1 both count as nothing new and lead to the same text.
void tst_SessionEvents::ftpUpgradeMessages_data()
{
    QTest::addColumn<bool>("autoQuery");
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("latestText");
    QTest::newRow("automatic check keeps a new file") << true << 3 << true << -1 << "";
    QTest::newRow("automatic check, no new file") << true << 0 << false << -1 << "";
    QTest::newRow("asked: the FTP offer") << false << 3 << false << 1 << "";
    QTest::newRow("asked: nothing new") << false << 0 << false << 0 << LanguageTable::text(549);
    QTest::newRow("asked: -1 is nothing new") << false << -1 << false << 0 << LanguageTable::text(549);
}

// The FTP counterpart of upgradeOffers(), started by the session's own signal. The whole message
// is stored, not its data part, because ftpUpgradeReason() needs the outer object to find the
// number.
void tst_SessionEvents::ftpUpgradeMessages()
{
    QFETCH(bool, autoQuery);
    QFETCH(int, reason);
    QFETCH(bool, stored);
    QFETCH(int, mode);
    QFETCH(QString, latestText);
    DeviceIteminfo *session = newSession();
    session->m_Upgrade.m_bAutoQuery = autoQuery;
    const QJsonObject message{{"msgType", "getFtpUpgradeInfo"}, {"data", QJsonObject{{"NewFtpUpgradeFile", reason}}}};
    emit session->FtpUpgradeData(message);
    QCOMPARE(session->m_UpgradeOfferState, stored ? 1 : 2);
    QCOMPARE(session->m_Upgrade.m_StoredOffer, stored ? message : QJsonObject());
    QCOMPARE(m_listener->upgradeDialogs.size(), mode < 0 ? 0 : 1);
    if (mode < 0)
        return;
    const UpgradeDialogRequest request = m_listener->upgradeDialogs.first();
    QCOMPARE(request.mode, mode);
    QCOMPARE(request.latestText, latestText);
    // Following the upgrade makes sense for the offer alone, as the page that says nothing is new
    // has no upgrade to start. Progress from the wrapper is not followed in either mode, in
    // contrast to the HTTP dialog.
    QCOMPARE(request.followUpgrade, mode == 1);
    QVERIFY(!request.followWrapperProgress);
    if (mode == 1)
        QCOMPARE(request.versionLines, (QStringList{LanguageTable::text(574), QString(), QString(), QString()}));
}

// checkFtpUpgrade() returns true when it showed a stored offer and false when the device has to be
// asked. It clears m_bAutoQuery in doing so, even with nothing stored, so one automatic check is
// good for one showing.
void tst_SessionEvents::storedOfferStaysStored()
{
    DeviceIteminfo *session = newSession();
    // Nothing asked yet: no offer.
    QVERIFY(!session->checkFtpUpgrade());
    session->m_Upgrade.m_bAutoQuery = true;
    QVERIFY(!session->checkFtpUpgrade());
    QVERIFY(!session->m_Upgrade.m_bAutoQuery);

    const QJsonObject offer{{"OldVersion", "V1"}, {"NewVersion", "V2"}, {"model", "M"}, {"message", ""}};
    session->m_Upgrade.m_bAutoQuery = true;
    session->recvUpgradeInfo(offer);
    QVERIFY(m_listener->upgradeDialogs.isEmpty());
    QVERIFY(session->checkFtpUpgrade());
    QCOMPARE(m_listener->upgradeDialogs.size(), 1);
    // Showing the offer does not use it up. It stays in the store, and the flag alone decides
    // whether it may be shown again.
    QCOMPARE(session->m_Upgrade.m_StoredOffer, offer);
    // A second request without a new automatic check asks the device.
    QVERIFY(!session->checkFtpUpgrade());
    // After the next automatic check it is shown again.
    session->m_Upgrade.m_bAutoQuery = true;
    QVERIFY(session->checkFtpUpgrade());
    QCOMPARE(m_listener->upgradeDialogs.size(), 2);

    // The FTP way's offer goes to the FTP dialog.
    const QJsonObject ftp{{"msgType", "getFtpUpgradeInfo"}, {"data", QJsonObject{{"NewFtpUpgradeFile", 4}}}};
    // With m_bFtpWay set, the stored object is read as an FTP message and shown in mode 1. The way
    // and the kind of offer have to match, so both are changed together here.
    session->m_Upgrade.m_bFtpWay = true;
    session->m_Upgrade.m_StoredOffer = ftp;
    session->m_Upgrade.m_bAutoQuery = true;
    QVERIFY(session->checkFtpUpgrade());
    QCOMPARE(m_listener->upgradeDialogs.last().mode, 1);
}

// A result is turned into the same message a device with a face channel would send, with the
// status as NewFtpUpgradeFile. A missing or null status becomes 0, while text that does not parse
// gives an empty object, which is still emitted. Test 627 is not an upgrade check and gives no
// signal.
void tst_SessionEvents::remoteTestResults_data()
{
    QTest::addColumn<int>("msgId");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<QJsonObject>("message");
    const auto ftp = [](int file) {
        return QJsonObject{{"msgType", "getFtpUpgradeInfo"}, {"data", QJsonObject{{"NewFtpUpgradeFile", file}}}};
    };
    QTest::newRow("status 3") << 626 << QByteArray(R"({"status":3})") << true << ftp(3);
    QTest::newRow("no status") << 626 << QByteArray(R"({"result":"ok"})") << true << ftp(0);
    QTest::newRow("null status") << 626 << QByteArray(R"({"status":null})") << true << ftp(0);
    QTest::newRow("not JSON gives an empty message") << 626 << QByteArray("upgrade: none") << true << QJsonObject();
    QTest::newRow("another test") << 627 << QByteArray(R"({"status":3})") << false << QJsonObject();
}

void tst_SessionEvents::remoteTestResults()
{
    QFETCH(int, msgId);
    QFETCH(QByteArray, text);
    QFETCH(bool, emitted);
    QFETCH(QJsonObject, message);
    DeviceIteminfo *session = newSession();
    // Stands for the automatic check, so that the result is stored or dropped and does not open a
    // dialog.
    session->m_Upgrade.m_bAutoQuery = true;
    QSignalSpy ftp(session, &DeviceIteminfo::FtpUpgradeData);
    sendReply(session, 1038, msgId, text);
    QCOMPARE(ftp.count(), emitted ? 1 : 0);
    if (emitted)
        QCOMPARE(ftp.first().first().toJsonObject(), message);
    // Ties the message to its reading: an empty object gives -1, not 0. ftpUpgradeMessages() then
    // treats both as nothing new.
    QCOMPARE(ktUpgrade::ftpUpgradeReason(message), message.isEmpty() ? -1 : message.value("data").toObject().value("NewFtpUpgradeFile").toInt());
}

// The index is the request the reply belongs to: 169 brings an offer or a failure, 170 the answer
// to the start of an upgrade. The res value 2 is the timeout, and then the empty reply must not be
// shown as a failure. A failed 169 is shown only if it gives a reason.
void tst_SessionEvents::upgradeReplies_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("res");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("169 failed with an empty reason shows nothing")
        << 169 << QJsonObject{{"result", "failed"}, {"reason", ""}} << 0 << QStringList();
    QTest::newRow("169 failed with a reason") << 169 << QJsonObject{{"result", "failed"}, {"reason", "busy <b>"}}
                                              << 0 << QStringList{"showNotice failure busy <b>"};
    QTest::newRow("169 offer") << 169
                               << QJsonObject{{"result", "success"},
                                              {"data", QJsonObject{{"firm_version", "V1"},
                                                                   {"new_version", "V2"},
                                                                   {"device_type", "IPC-X"}}}}
                               << 0 << QStringList{"runUpgradeDialog 0"};
    QTest::newRow("170 started") << 170 << QJsonObject{{"htt_status", 200}} << 0
                                 << QStringList{"showNotice information Upgrading,please wait"};
    QTest::newRow("170 refused") << 170 << QJsonObject{{"htt_status", 500}, {"reason", "no file"}} << 0
                                 << QStringList{"showNotice failure no file"};
    QTest::newRow("170 timed out shows nothing") << 170 << QJsonObject() << 2 << QStringList();
}

void tst_SessionEvents::upgradeReplies()
{
    QFETCH(int, index);
    QFETCH(QJsonObject, reply);
    QFETCH(int, res);
    QFETCH(QStringList, calls);
    DeviceIteminfo *session = newSession();
    session->recHttpResp(index, reply, res);
    QCOMPARE(m_listener->calls, calls);
    // Only the offer row opens a dialog. Its first line shows that device_type was carried over
    // into the model, since this reply names its members differently from the offer of message
    // 615.
    if (index == 169 && !calls.isEmpty() && calls.first().startsWith("run"))
        QCOMPARE(m_listener->upgradeDialogs.first().versionLines.value(0),
                 QStringLiteral("The current device type is IPC-X"));
}

// In device-login mode the offer is handed on whole through a signal. No dialog opens and the
// state stays 0, so a later check in this session does not take the offer for one that it keeps
// itself.
void tst_SessionEvents::deviceLoginModeHandsTheOfferOn()
{
    deviceLoginMode = 1;
    DeviceIteminfo *session = newSession();
    QSignalSpy handed(session, &DeviceIteminfo::upgradeByDevLogin);
    const QJsonObject offer{{"OldVersion", "V1"}, {"NewVersion", "V2"}};
    session->recvUpgradeInfo(offer);
    QCOMPARE(handed.count(), 1);
    QCOMPARE(handed.first().first().toJsonObject(), offer);
    QVERIFY(m_listener->upgradeDialogs.isEmpty());
    QCOMPARE(session->m_UpgradeOfferState, 0);
}

// Stands last because the brand is not set back afterwards. The other disk cases expect no sound
// and would fail if they ran with this brand.
void tst_SessionEvents::alarmSoundOfBrand080()
{
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_080"), QStringLiteral("v1.0.0"), false, false);
    QVERIFY(LocalConfig::instance()->isBrand(QStringLiteral("BRAND_080")));
    const ConfigItem &sound = LocalConfig::instance()->soundDeviceException;
    getUserSettings()->setValue(sound.key, QStringLiteral("/sounds/disk.wav"));
    DeviceIteminfo *session = newSession();
    session->m_bOnline = true;
    m_listener->alarmDialog = true;
    sendAlarm(session, 213, SessionEventsTest::diskState(4, "SN1"));
    session->handleDeviceMessage(R"({"error_code":"disk_changed","type":"offline"})");
    // The disk status summary plays nothing.
    emit session->m_ParamWrap->hddAlaramSig(7);
    // The disk record and the disk_changed message play the sound, the summary does not: three
    // alarms give three rows but two sounds.
    QCOMPARE(m_listener->countOf("playSound /sounds/disk.wav"), 2);
    QCOMPARE(m_listener->alarmRows.size(), 3);

    // An empty setting plays the setting's default file.
    getUserSettings()->setValue(sound.key, QString());
    session->handleDeviceMessage(R"({"error_code":"disk_changed","type":"changed"})");
    // The count is 1 because the two earlier calls name the other file. An empty setting is
    // treated like a missing one and does not mean silence.
    QCOMPARE(m_listener->countOf("playSound " + sound.defaultValue.toString()), 1);
    // The settings outlive the test, so the key is removed and not left at an empty value.
    getUserSettings()->remove(sound.key);
}

QTEST_MAIN(tst_SessionEvents)
#include "tst_sessionevents.moc"
