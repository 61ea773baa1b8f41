// Device messages end to end: records written by hand are pushed through the
// simulator's control port to a logged-in connection and reach the caller's
// message callback as named JSON reports, then the raw alarm callback; the
// channel reports follow the simulated channels' states.

#include "sdk/wrapper_api.h"
#include "support/devsimprocess.h"

#include <ktnet/ktnet.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QtTest>

#include <cstring>

namespace {

const char kPassword[] = "Demo2024!";
constexpr int kWaitMs = 10000;

QJsonObject simulatedDevice(const QString &id, const QString &cls, int channels, const QString &model = "Model-X")
{
    return QJsonObject{{"id", id},
                       {"name", id + " unit"},
                       {"class", cls},
                       {"channels", channels},
                       {"model", model},
                       {"serial", "SN-" + id},
                       {"firmware", "V1.2.3"},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// Little-endian record bytes written field by field.
class Record
{
public:
    explicit Record(int size) : m_bytes(size, '\0') {}
    Record &u32(int offset, quint32 value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[offset + i] = char(value >> (8 * i));
        return *this;
    }
    Record &u8(int offset, quint8 value)
    {
        m_bytes[offset] = char(value);
        return *this;
    }
    Record &time(int offset, int year, int month, int day, int hour, int minute, int second)
    {
        m_bytes[offset] = char(year & 0xFF);
        m_bytes[offset + 1] = char(year >> 8);
        m_bytes[offset + 2] = char(month);
        m_bytes[offset + 3] = char(day);
        m_bytes[offset + 4] = char(hour);
        m_bytes[offset + 5] = char(minute);
        m_bytes[offset + 6] = char(second);
        return *this;
    }
    operator QByteArray() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A recorder whose channel 2 is asleep and channel 3 offline, as its login's
// channel list and its status entries tell.
QJsonObject recorderWithSleepingChannel()
{
    QJsonObject device = simulatedDevice("sleepy", "nvr", 4);
    device.insert("channel_info", QJsonArray{QJsonObject(), QJsonObject(), QJsonObject{{"connect_status", "Sleep"}},
                                             QJsonObject{{"connect_status", "Offline"}}});
    return device;
}

QList<int> onlineCodes(const QByteArray &text)
{
    QList<int> codes;
    for (const QJsonValue &entry : QJsonDocument::fromJson(text).array())
        codes << entry.toObject().value("online").toInt(-9);
    return codes;
}

} // namespace

// Everything the connection handed to the caller, in order.
class DevsimReceived
{
public:
    struct Event
    {
        bool raw = false;
        QString type;       // message road
        QByteArray text;
        int code = 0;       // raw road
        QByteArray bytes;
    };

    static void status(const char *json, void *user)
    {
        auto *self = static_cast<DevsimReceived *>(user);
        QMutexLocker locker(&self->m_mutex);
        self->m_statuses << QJsonDocument::fromJson(json).object().value("status").toString();
    }
    static void message(const char *type, const char *json, void *user)
    {
        auto *self = static_cast<DevsimReceived *>(user);
        QMutexLocker locker(&self->m_mutex);
        Event event;
        event.type = QString::fromUtf8(type);
        event.text = QByteArray(json);
        self->m_events << event;
    }
    static void alarm(uint16_t code, const uint8_t *data, uint32_t length, void *user)
    {
        auto *self = static_cast<DevsimReceived *>(user);
        QMutexLocker locker(&self->m_mutex);
        Event event;
        event.raw = true;
        event.code = code;
        event.bytes = QByteArray(reinterpret_cast<const char *>(data), int(length));
        self->m_events << event;
    }

    QStringList statuses()
    {
        QMutexLocker locker(&m_mutex);
        return m_statuses;
    }
    QList<Event> events()
    {
        QMutexLocker locker(&m_mutex);
        return m_events;
    }
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_events.clear();
        m_statuses.clear();
    }
    int indexOfRaw(int code, const QByteArray &bytes)
    {
        const QList<Event> all = events();
        for (int i = 0; i < all.size(); ++i) {
            if (all[i].raw && all[i].code == code && all[i].bytes == bytes)
                return i;
        }
        return -1;
    }
    int indexOfMessage(const QString &type, int from = 0)
    {
        const QList<Event> all = events();
        for (int i = from; i < all.size(); ++i) {
            if (!all[i].raw && all[i].type == type)
                return i;
        }
        return -1;
    }
    int lastIndexOfMessage(const QString &type)
    {
        const QList<Event> all = events();
        for (int i = all.size() - 1; i >= 0; --i) {
            if (!all[i].raw && all[i].type == type)
                return i;
        }
        return -1;
    }
    Event at(int index) { return events().value(index); }

private:
    QMutex m_mutex;
    QStringList m_statuses;
    QList<Event> m_events;
};

class tst_DeviceMessagesDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void messagesReachBothRoads_data();
    void messagesReachBothRoads();
    void videoLossAsksForAllStatus();
    void textMessagesPassAsTheirBytes_data();
    void textMessagesPassAsTheirBytes();
    void offlineChannelInChannelList();
    void stateMessageChangesOnlyItsChannel_data();
    void stateMessageChangesOnlyItsChannel();
    void deviceTextsKeepTheirCharacters_data();
    void deviceTextsKeepTheirCharacters();

private:
    void loginTo(const QString &id, bool httpCheck = false);

    DevsimProcess m_devsim;
    DevsimReceived m_received;
    void *m_connection = nullptr;
    QString m_device; // the device the current test function logged in to
};

void tst_DeviceMessagesDevsim::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    QCOMPARE(wrapperInit("{}"), 0);
    const QJsonObject config{{"devices", QJsonArray{simulatedDevice("nvr", "nvr", 4), simulatedDevice("hvr", "hvr", 4),
                                                    simulatedDevice("ipc", "ipc", 1),
                                                    simulatedDevice("cn", "nvr", 2, QString::fromUtf8("网络录像机")),
                                                    simulatedDevice("de", "ipc", 1, QString::fromUtf8("Über-Kamera Süd")),
                                                    recorderWithSleepingChannel()}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
}

void tst_DeviceMessagesDevsim::cleanupTestCase()
{
    KTNetRelease();
    m_devsim.stop();
}

void tst_DeviceMessagesDevsim::init()
{
    m_connection = wrapperCreateConnection();
}

void tst_DeviceMessagesDevsim::cleanup()
{
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
    m_received.clear();
    // The device drops the session a moment after the connection is gone; the
    // next row's login must not meet it there (a message pushed then would go
    // to both sessions, or to the old one alone).
    if (!m_device.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(m_devsim.control({{"cmd", "sessions"}, {"device", m_device}}).value("logins").toInt(),
                                  0, kWaitMs);
        m_device.clear();
    }
}

void tst_DeviceMessagesDevsim::loginTo(const QString &id, bool httpCheck)
{
    const QJsonObject request{{"ip or id", "127.0.0.1"}, {"media port", m_devsim.devicePort(id)},
                              {"user", "admin"},        {"password", kPassword},
                              {"p2p type", "ip"},       {"oem type", "default"},
                              {"enable_http_check", httpCheck}};
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    LoginCallRecord call{m_connection, text.constData(), DevsimReceived::status, DevsimReceived::message, DevsimReceived::alarm,
                         &m_received};
    m_device = id;
    QCOMPARE(wrapperLogin(&call), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_received.statuses().contains("success"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.control({{"cmd", "sessions"}, {"device", id}}).value("logins").toInt(), 1,
                              kWaitMs);
}

void tst_DeviceMessagesDevsim::messagesReachBothRoads_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("type");          // empty: raw road only
    QTest::addColumn<QByteArray>("json");

    const QByteArray motion = Record(616).u32(0, 1).u32(4, 1).time(8, 2024, 5, 6, 7, 8, 9).u32(20, 3).u32(24, 17)
                                  .u32(100, 8).u32(92, 5).u8(96, 1).u32(560, 34);
    QTest::newRow("191 from the recorder: MsgAlarmIntManage, long form")
        << "nvr" << 191 << motion << "MsgAlarmIntManage"
        << QByteArray(R"({"Channel":1,"Status":1,"AlarmTime":"2024-05-06-07-08-09","ProtocolType":3,)"
                      R"("Abilities":17,"AbilitiesEx":34,"AlarmType":8,"IPCDevTypeFlag":5,"MsgValidFlagIPCWeb":1})");
    QTest::newRow("191 from the hybrid recorder: raw road only") << "hvr" << 191 << motion << "" << QByteArray();
    const QByteArray status = Record(36).u32(0, 2).u32(4, 2).time(8, 2024, 5, 6, 7, 8, 9).u32(16, 1).u32(20, 7)
                                  .u8(28, 1).u32(32, 4);
    QTest::newRow("190 from the recorder without GetAlarmChns: Data")
        << "nvr" << 190 << status << "MsgDevStatReport"
        << QByteArray(R"({"Data":{"Channel":2,"Status":2,"AlarmTime":"2024-05-06-07-08-09","ProtocolType":1,)"
                      R"("Abilities":7,"AbilitiesEx":4,"IPCDevTypeFlag":1}})");
    QTest::newRow("191 from the camera: short form")
        << "ipc" << 191 << QByteArray(Record(36).u32(0, 1).u32(4, 1).u32(16, 2).u32(24, 4).u8(29, 1)) << "MsgMotionAlarm"
        << QByteArray(R"({"Channel":1,"Status":1,"AlarmTime":"0000-00-00-00-00-00","ProtocolType":2,)"
                      R"("Abilities":0,"AbilitiesEx":0,"AlarmType":4,"IPCDevTypeFlag":0,"MsgValidFlagIPCWeb":1})");
}

void tst_DeviceMessagesDevsim::messagesReachBothRoads()
{
    QFETCH(QString, device);
    QFETCH(int, code);
    QFETCH(QByteArray, record);
    QFETCH(QString, type);
    QFETCH(QByteArray, json);
    loginTo(device);
    QCOMPARE(m_devsim.pushMessage(device, code, record), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_received.indexOfRaw(code, record) >= 0, kWaitMs);
    const int raw = m_received.indexOfRaw(code, record);
    if (type.isEmpty()) {
        QCOMPARE(m_received.indexOfMessage("MsgMotionAlarm"), -1);
        QCOMPARE(m_received.indexOfMessage("MsgAlarmIntManage"), -1);
        return;
    }
    // The report comes first, right before its raw message.
    const int report = m_received.lastIndexOfMessage(type);
    QVERIFY(report >= 0);
    QVERIFY(report < raw);
    QCOMPARE(QJsonDocument::fromJson(m_received.at(report).text), QJsonDocument::fromJson(json));
}

void tst_DeviceMessagesDevsim::videoLossAsksForAllStatus()
{
    loginTo("hvr");
    m_devsim.simpleCommands("hvr", true);
    m_received.clear();
    // Channel 1 listed, its loss bit set.
    const QByteArray record = Record(616).u32(0, 2).u32(4, 2);
    QCOMPARE(m_devsim.pushMessage("hvr", 189, record), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_received.indexOfRaw(189, record) >= 0, kWaitMs);
    const int report = m_received.indexOfMessage("MsgVLossAlarm");
    QVERIFY(report >= 0 && report < m_received.indexOfRaw(189, record));
    QCOMPARE(QJsonDocument::fromJson(m_received.at(report).text),
             QJsonDocument::fromJson(R"([{"ch":1,"state":1}])"));
    // The all-status request reaches the device, whose answer follows. The
    // login's own requests (such as the channel list, 611) may come first.
    const auto askedForAllStatus = [this] {
        for (const QJsonValue &value : m_devsim.simpleCommands("hvr")) {
            const QJsonObject command = value.toObject();
            if (command.value("first_word").toInt() == 890 && command.value("command").toInt() == 610)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(askedForAllStatus(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_received.indexOfMessage("MsgDevAllStatusReq", report) > report, kWaitMs);
}

void tst_DeviceMessagesDevsim::textMessagesPassAsTheirBytes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
    QTest::newRow("287 {} unchanged") << 287 << "{}" << "MsgAlarmJsonInfo";
    QTest::newRow("65503 exactly its bytes, without a terminating zero")
        << 65503 << R"({"port": 3, "alarm": "on"})" << "KTSDKSwitchAlarmStatusEx";
}

void tst_DeviceMessagesDevsim::textMessagesPassAsTheirBytes()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, type);
    loginTo("ipc");
    QCOMPARE(m_devsim.pushTextMessage("ipc", code, text), 1);
    const QByteArray bytes = text.toUtf8();
    QTRY_VERIFY_WITH_TIMEOUT(m_received.indexOfRaw(code, bytes) >= 0, kWaitMs);
    const int raw = m_received.indexOfRaw(code, bytes);
    const int report = m_received.lastIndexOfMessage(type);
    QVERIFY(report >= 0 && report < raw);
    QCOMPARE(m_received.at(report).text, bytes);
    // Nothing derived from it between the report and its raw message.
    QCOMPARE(raw, report + 1);
}

void tst_DeviceMessagesDevsim::offlineChannelInChannelList()
{
    loginTo("nvr");
    // The login's channel list (611) reports every channel online.
    QTRY_VERIFY_WITH_TIMEOUT(m_received.lastIndexOfMessage("KTSDKChannelStatusEx") >= 0, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(onlineCodes(m_received.at(m_received.lastIndexOfMessage("KTSDKChannelStatusEx")).text),
                              QList<int>({1, 1, 1, 1}), kWaitMs);

    QVERIFY(!m_devsim.setChannel("nvr", 2, {{"online", false}}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(m_received.indexOfMessage("MsgDevStatReport") >= 0, kWaitMs);
    m_received.clear();

    SimpleCommandInput input{890, 611, 0, 0};
    QCOMPARE(wrapperSimpleCommand(m_connection, &input), 0);
    // A table report left over from the status message may come first; the
    // one that answers the list comes after it.
    QTRY_VERIFY_WITH_TIMEOUT(m_received.indexOfMessage("MsgRemoteCHStatusReq") >= 0, kWaitMs);
    const int list = m_received.indexOfMessage("MsgRemoteCHStatusReq");
    QTRY_VERIFY_WITH_TIMEOUT(m_received.indexOfMessage("KTSDKChannelStatusEx", list) > list, kWaitMs);
    const int codes = m_received.indexOfMessage("KTSDKChannelStatusEx", list);
    QCOMPARE(onlineCodes(m_received.at(codes).text), QList<int>({1, 1, 0, 1}));
    const int flags = m_received.indexOfMessage("KTSDKChannelStatus", list);
    QVERIFY(flags >= 0);
    QCOMPARE(QJsonDocument::fromJson(m_received.at(flags).text).array().at(2).toObject().value("online"),
             QJsonValue(false));
    QVERIFY(!m_devsim.setChannel("nvr", 2, {{"online", true}}).isEmpty());
}

// A state message of one channel (a motion, an alarm input, ... changes that
// channel's state; the recorder sends its 190) leaves the other channels with
// the codes the login told: before, such a table reported every channel the
// message did not name as offline.
void tst_DeviceMessagesDevsim::stateMessageChangesOnlyItsChannel_data()
{
    QTest::addColumn<bool>("httpCheck");        // the login carries the channel list; else the list comes as 611
    QTest::addColumn<QString>("state");         // the state of channel 0 that changes
    QTest::addColumn<QList<int>>("codes");      // of the report after the message
    // Asleep reads online from the status entries (no wireless ability bit).
    for (const char *state : {"motion", "io", "pir", "smart", "video_loss"}) {
        QTest::newRow(qPrintable(QString("%1, channel list of the login").arg(state)))
            << true << state << QList<int>{1, 1, 3, 0};
    }
    QTest::newRow("motion, status entries") << false << "motion" << QList<int>{1, 1, 1, 0};
}

void tst_DeviceMessagesDevsim::stateMessageChangesOnlyItsChannel()
{
    QFETCH(bool, httpCheck);
    QFETCH(QString, state);
    QFETCH(QList<int>, codes);
    loginTo("sleepy", httpCheck);
    // The login's own table: every channel learned.
    QTRY_VERIFY_WITH_TIMEOUT(m_received.lastIndexOfMessage("KTSDKChannelStatusEx") >= 0, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(onlineCodes(m_received.at(m_received.lastIndexOfMessage("KTSDKChannelStatusEx")).text),
                              codes, kWaitMs);
    m_received.clear();

    struct Back
    {
        DevsimProcess &devsim;
        QString state;
        ~Back() { devsim.setChannel("sleepy", 0, {{state, false}}); }
    } back{m_devsim, state};
    QCOMPARE(m_devsim.setChannel("sleepy", 0, {{state, true}}).value("pushed").toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_received.indexOfMessage("MsgDevStatReport") >= 0, kWaitMs);
    const int message = m_received.indexOfMessage("MsgDevStatReport");
    QTRY_VERIFY_WITH_TIMEOUT(m_received.indexOfMessage("KTSDKChannelStatusEx", message) > message, kWaitMs);
    QCOMPARE(onlineCodes(m_received.at(m_received.indexOfMessage("KTSDKChannelStatusEx", message)).text), codes);
}

void tst_DeviceMessagesDevsim::deviceTextsKeepTheirCharacters_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("model");
    QTest::newRow("Chinese") << "cn" << QString::fromUtf8("网络录像机");
    QTest::newRow("German") << "de" << QString::fromUtf8("Über-Kamera Süd");
}

void tst_DeviceMessagesDevsim::deviceTextsKeepTheirCharacters()
{
    QFETCH(QString, device);
    QFETCH(QString, model);
    loginTo(device, true);
    QByteArray buffer(256 * 1024, '\0');
    QCOMPARE(wrapperGetDeviceInfo(m_connection, buffer.data(), buffer.size()), 0);
    const QJsonObject info = QJsonDocument::fromJson(buffer.constData()).object();
    QCOMPARE(info.value("device_type").toString(), model);
}

QTEST_GUILESS_MAIN(tst_DeviceMessagesDevsim)
#include "tst_devicemessages_devsim.moc"
