// The device session's side of its HTTP replies and requests: every request
// index reaches its page signal or handler, the analysers of the session's
// own replies (system information, page list, OSD channel names, switch
// clock, upgrade replies), channel names over the parameter road, P2P id
// adoption, the ONVIF ability answer, the status query and the lock-out.
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "sdk/wrapper_api.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "support/fakedevice.h"
#include "support/recordingsessionlistener.h"

namespace SessionRepliesTest {

// Which page signal a request index reaches, written from the routing table
// of the reply router; "" for the indexes that reach no signal.
QString routedSignal(int index)
{
    const auto in = [index](int first, int last) { return index >= first && index <= last; };
    const QString args = QStringLiteral("(int,QJsonObject,int)");
    if (in(1, 7))
        return "sendHttpObjSigConfig" + args;
    if (in(9, 40))
        return "sendHttpObjSigAlarmWidget" + args;
    if (in(41, 74))
        return "sendHttpObjSigSetupWidget" + args;
    if (in(75, 77))
        return "sendHttpObjSigSceneCountWidget" + args;
    if (index == 78 || index == 79 || in(85, 88))
        return "sendHttpObjSigCognition" + args;
    if (in(80, 84))
        return "sendHttpObjSigChangeGroup" + args;
    if (in(89, 93) || in(115, 121))
        return "sendHttpObjSigAISceneCC" + args;
    if (index == 96 || index == 97 || in(123, 125) || in(127, 129))
        return "sendHttpObjSigPreviewPTZ" + args;
    if (in(109, 114))
        return "sendHttpObjSigVideoSetting" + args;
    if (in(146, 158) || index == 160 || index == 161)
        return "sendSwitchRemoteSetting" + args;
    if (index >= 1000)
        return "sendGetPreviewTimeSeq" + args;
    static const QMap<int, QString> single{
        {130, "sendPlayBackPic"},        {131, "sendPicimage"},           {132, "sendRemoteLog"},
        {137, "sendSearchTagPlayBack"},  {138, "sendAddTagName"},         {139, "sendModifyTagName"},
        {140, "sendDelTagPlayBack"},     {141, "sendGetPreviewTime"},     {143, "sendGetPicRecordByMonth"},
        {144, "SetEncyPwdSuccess"},      {159, "sendSwitchStatusInfo"},   {164, "sendGetRangeRes"},
        {167, "sendGetPasswordRuleRes"}, {168, "sendGetPublicKeyRes"},    {171, "getRecoverPwdRangeRes"},
        {172, "sendGetPbkSetRecvoerPwd"}, {173, "sendGetCertificate"},    {174, "recvSetRecoverPwd"},
        {175, "getRecoverPwdAuthRangeRes"}, {176, "RecoverPwdAuthRes"},   {177, "GetSaltRecvoerPwdSetRes"},
        {178, "SetRecoverPwdAuthRes"}};
    return single.contains(index) ? single.value(index) + args : QString();
}

// The face indexes whose replies go to a face operations object.
bool isFaceIndex(int index)
{
    return index == 98 || (index >= 99 && index <= 108) || (index >= 133 && index <= 136) || index == 142
        || index == 122 || index == 145;
}

// Spies on every signal of the session whose arguments Qt can copy; the
// signatures of those that were emitted.
class SignalLog
{
public:
    explicit SignalLog(QObject *object)
    {
        const QMetaObject *meta = object->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            bool known = true;
            for (int p = 0; p < method.parameterCount(); ++p)
                known = known && method.parameterType(p) != QMetaType::UnknownType;
            if (!known)
                continue;
            m_spies << new QSignalSpy(object, (QByteArray("2") + method.methodSignature()).constData());
            m_names << QString::fromLatin1(method.methodSignature());
        }
    }
    ~SignalLog() { qDeleteAll(m_spies); }
    QStringList emitted() const
    {
        QStringList names;
        for (int i = 0; i < m_spies.size(); ++i) {
            if (!m_spies.at(i)->isEmpty())
                names << m_names.at(i);
        }
        return names;
    }
    QList<QVariant> arguments(const QString &name) const
    {
        const int i = m_names.indexOf(name);
        return i >= 0 && !m_spies.at(i)->isEmpty() ? m_spies.at(i)->first() : QList<QVariant>();
    }

private:
    QList<QSignalSpy *> m_spies;
    QStringList m_names;
};

// The HTTP side of a device that records the requests reaching it (path
// without the query, JSON body) and never answers.
class RequestRecorder : public QTcpServer
{
public:
    struct Request
    {
        QString path;
        QJsonObject body;
    };

    RequestRecorder()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }
    // Points the session's HTTP API at the recorder.
    void attach(DeviceIteminfo *session)
    {
        session->m_IsHttps = 0;
        session->m_HttpIp = QStringLiteral("127.0.0.1");
        session->m_HttpPort = serverPort();
    }
    QList<Request> to(const QString &path) const
    {
        QList<Request> found;
        for (const Request &request : requests) {
            if (request.path == path)
                found << request;
        }
        return found;
    }

    QList<Request> requests;

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const int headerEnd = buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QByteArray header = buffer.left(headerEnd);
            int length = 0;
            for (const QByteArray &line : header.split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toInt();
            }
            if (buffer.size() < headerEnd + 4 + length)
                return;
            const QByteArray target = header.split(' ').value(1);
            requests << Request{QString::fromUtf8(target.left(target.indexOf('?'))),
                                QJsonDocument::fromJson(buffer.mid(headerEnd + 4, length)).object()};
            buffer.remove(0, headerEnd + 4 + length);
        }
    }

    QHash<QTcpSocket *, QByteArray> m_buffers;
};

QJsonObject osdReply(const QMap<QString, QString> &names)
{
    QJsonObject channels;
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        channels.insert(it.key(), QJsonObject{{"name", QJsonObject{{"text", it.value()}, {"color", 7}}},
                                              {"position", 3}});
    return QJsonObject{{"result", "success"}, {"data", QJsonObject{{"channel_info", channels}}}};
}

} // namespace SessionRepliesTest

using SessionRepliesTest::SignalLog;

class tst_SessionReplies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void routerReachesEachIndexsReceiver_data();
    void routerReachesEachIndexsReceiver();
    void parameterisedRepliesCarryTheirParam_data();
    void parameterisedRepliesCarryTheirParam();
    void osdSetAnswerWithoutPageOnlyLogs();
    void switchClock_data();
    void switchClock();
    void aiMenuFromThePageList_data();
    void aiMenuFromThePageList();
    void systemInformationMarksTheHttpApi_data();
    void systemInformationMarksTheHttpApi();
    void p2pIdAdoption_data();
    void p2pIdAdoption();
    void osdNamesIntoTheChannels_data();
    void osdNamesIntoTheChannels();
    void osdNamesOfDeviceLoginMode();
    void localNamesIntoTheOsdReply();
    void channelNameListRoad_data();
    void channelNameListRoad();
    void channelNameListOfOtherDevicesAndRanges();
    void emptyChannelNameListChangesNothing();
    void onvifAbilityAnswer_data();
    void onvifAbilityAnswer();
    void onvifAbilityCallbackOnlyForLiveSessions();
    void statusQueryBurstRunsOneTimer();
    void lockOut_data();
    void lockOut();
    void faceGroupPageType_data();
    void faceGroupPageType();
    void resetConnectionAndFaceData();

private:
    DeviceIteminfo *newSession(FakeDevice **device = nullptr);
    ktChannelData *channel(qulonglong deviceId, int number, const QString &name);

    RecordingSessionListener *m_listener = nullptr;
    QList<DeviceIteminfo *> m_sessions;
    QList<ktChannelData *> m_channels;
};

void tst_SessionReplies::initTestCase()
{
    // The cases read what the device layer's debug lines say.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.comm.debug=true"));
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(LanguageTable::count() > 1900);
    DeviceIteminfo::setClock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
}

void tst_SessionReplies::init()
{
    m_listener = new RecordingSessionListener;
    deviceLoginMode = 0;
}

void tst_SessionReplies::cleanup()
{
    qDeleteAll(m_sessions);
    m_sessions.clear();
    qDeleteAll(m_channels);
    m_channels.clear();
    delete m_listener;
    m_listener = nullptr;
    deviceLoginMode = 0;
    DeviceIteminfo::setTimerIntervals(3000, 3000, 1000);
}

void tst_SessionReplies::cleanupTestCase()
{
    // Sessions that went with table tasks pending waited on "base".
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

DeviceIteminfo *tst_SessionReplies::newSession(FakeDevice **device)
{
    auto *session = new DeviceIteminfo(true, nullptr);
    session->ID = 42;
    session->Name = QStringLiteral("nvr");
    session->Address = QStringLiteral("127.0.0.1");
    session->m_DevKind = 3;
    session->ChannelNum = 4;
    auto *fake = new FakeDevice;
    session->m_conn = fake;
    if (device != nullptr)
        *device = fake;
    m_sessions << session;
    m_listener->calls.clear();
    return session;
}

ktChannelData *tst_SessionReplies::channel(qulonglong deviceId, int number, const QString &name)
{
    auto *record = new ktChannelData(nullptr);
    record->m_deviceId = deviceId;
    record->m_channelNo = static_cast<qulonglong>(number);
    record->setName(name);
    m_channels << record;
    return record;
}

void tst_SessionReplies::routerReachesEachIndexsReceiver_data()
{
    QTest::addColumn<int>("index");
    QList<int> indexes{-5, -1, 999, 1000, 5000};
    for (int i = 0; i <= 180; ++i)
        indexes << i;
    for (int index : qAsConst(indexes))
        QTest::newRow(qPrintable(QStringLiteral("index %1").arg(index))) << index;
}

void tst_SessionReplies::routerReachesEachIndexsReceiver()
{
    QFETCH(int, index);
    // Indexes whose replies the session analyses itself are tested below.
    if (index == 0 || index == 8 || index == 94 || index == 95 || index == 162 || index == 169 || index == 170)
        return;
    DeviceIteminfo *session = newSession();
    const QJsonObject reply{{"result", "success"}, {"data", QJsonObject{{"MsgId", "FaceID_1"}}}};
    SignalLog log(session);
    session->recHttpResp(index, reply, 2);
    const QString expected = SessionRepliesTest::routedSignal(index);
    QCOMPARE(log.emitted(), expected.isEmpty() ? QStringList() : QStringList{expected});
    if (!expected.isEmpty())
        QCOMPARE(log.arguments(expected), (QList<QVariant>{index, reply, 2}));
    const bool face = SessionRepliesTest::isFaceIndex(index);
    QCOMPARE(m_listener->calls, face ? QStringList{QStringLiteral("faceHttpReply %1 2").arg(index)} : QStringList());
}

void tst_SessionReplies::parameterisedRepliesCarryTheirParam_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("signal");
    QTest::newRow("live-view tag time") << 141 << "sendGetPreviewTime(int,QJsonObject,int,qlonglong)";
    QTest::newRow("live-view recording time") << 165 << "sendGetReordDevTime(int,QJsonObject,int,qlonglong)";
    QTest::newRow("playback tag list") << 137 << "sendSearchTagPlayBackSeq(int,QJsonObject,int,qlonglong)";
    QTest::newRow("any other index is dropped") << 140 << "";
    QTest::newRow("alarm table numbers are not parameterised") << 1000 << "";
}

void tst_SessionReplies::parameterisedRepliesCarryTheirParam()
{
    QFETCH(int, index);
    QFETCH(QString, signal);
    DeviceIteminfo *session = newSession();
    SignalLog log(session);
    const QJsonObject reply{{"result", "success"}};
    session->recHttpRespWithParam(index, reply, 0, Q_INT64_C(1715000000123));
    QCOMPARE(log.emitted(), signal.isEmpty() ? QStringList() : QStringList{signal});
    if (!signal.isEmpty())
        QCOMPARE(log.arguments(signal), (QList<QVariant>{index, reply, 0, Q_INT64_C(1715000000123)}));

    // A time-out of 165 ends in the router, which has no row for it.
    SignalLog timeout(session);
    session->recHttpResp(165, QJsonObject(), 2);
    QVERIFY(timeout.emitted().isEmpty());
}

void tst_SessionReplies::osdSetAnswerWithoutPageOnlyLogs()
{
    DeviceIteminfo *session = newSession();
    SignalLog log(session);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("DeviceIteminfo::recHttpResp Set_OSD_ChnName:"));
    session->recHttpResp(95, QJsonObject{{"result", "success"}}, 0);
    QVERIFY(log.emitted().isEmpty());

    session->setChannelOsd(QJsonObject{{"data", QJsonObject()}});
    QVERIFY(session->m_bOsdToPage);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Set_OSD_ChnName:"));
    session->recHttpResp(95, QJsonObject{{"result", "success"}}, 1);
    QCOMPARE(log.emitted(), QStringList{"SendOSDChannelRes(QJsonObject,int)"});
    QVERIFY(!session->m_bOsdToPage);
}

void tst_SessionReplies::switchClock_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("written");
    // The computer's clock reads 2024-05-06 07:08:09.
    QTest::newRow("60 s behind is left alone") << "YYYY-MM-DD" << "2024-05-06" << "07:07:09" << false << "";
    QTest::newRow("60 s ahead is left alone") << "YYYY-MM-DD" << "2024-05-06" << "07:09:09" << false << "";
    QTest::newRow("61 s behind is set") << "YYYY-MM-DD" << "2024-05-06" << "07:07:08" << true << "2024-05-06";
    QTest::newRow("61 s ahead is set") << "DD/MM/YYYY" << "06/05/2024" << "07:09:10" << true << "06/05/2024";
    QTest::newRow("month first") << "MM/DD/YYYY" << "05/06/2024" << "08:08:09" << true << "05/06/2024";
    QTest::newRow("unknown format reads month first") << "YYYY/MM/DD" << "05/06/2024" << "07:08:09" << false << "";
    QTest::newRow("unknown format, other date") << "YYYY/MM/DD" << "2024/05/06" << "07:08:09" << true
                                                << "05/06/2024";
}

void tst_SessionReplies::switchClock()
{
    QFETCH(QString, format);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(bool, set);
    QFETCH(QString, written);
    DeviceIteminfo *session = newSession();
    SessionRepliesTest::RequestRecorder device;
    device.attach(session);
    const QString setPath = QStringLiteral("/API/switch/SystemConfig/DateTime/Set");
    session->recHttpResp(162,
                         QJsonObject{{"result", "success"},
                                     {"data", QJsonObject{{"date_format", format}, {"date", date}, {"time", time}}}},
                         0);
    // A failed reply or one without success sets nothing.
    session->recHttpResp(162, QJsonObject{{"result", "success"}}, 2);
    session->recHttpResp(162, QJsonObject{{"result", "fail"}}, 0);
    // A marker request: everything posted before it has arrived with it.
    session->m_httpObj->postJson(QStringLiteral("/marker"), QJsonObject(), 999, 20, -1);
    QTRY_COMPARE(device.to(QStringLiteral("/marker")).size(), 1);
    const QList<SessionRepliesTest::RequestRecorder::Request> posted = device.to(setPath);
    QCOMPARE(posted.size(), set ? 1 : 0);
    if (set) {
        const QJsonObject data = posted.first().body.value("data").toObject();
        QCOMPARE(data.value("date").toString(), written);
        QCOMPARE(data.value("time").toString(), QStringLiteral("07:08:09"));
    }
}

void tst_SessionReplies::aiMenuFromThePageList_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("res");
    QTest::addColumn<QJsonArray>("menu");
    const QJsonArray old{QJsonObject{{"title", "old"}}};
    const QJsonArray ai{QJsonObject{{"title", "Alarm"}}, QJsonObject{{"title", "Face"}}};
    const QJsonArray later{QJsonObject{{"title", "Counting"}}};
    QTest::newRow("the AI entry's sub list")
        << QJsonObject{{"data", QJsonObject{{"main", QJsonArray{QJsonObject{{"title", "Live"}},
                                                                  QJsonObject{{"title", "AI"}, {"sub", ai}}}}}}}
        << 0 << ai;
    QTest::newRow("the last AI entry wins")
        << QJsonObject{{"data", QJsonObject{{"main", QJsonArray{QJsonObject{{"title", "AI"}, {"sub", ai}},
                                                                  QJsonObject{{"title", "AI"}, {"sub", later}}}}}}}
        << 0 << later;
    QTest::newRow("no AI entry keeps the menu")
        << QJsonObject{{"data", QJsonObject{{"main", QJsonArray{QJsonObject{{"title", "Live"}}}}}}} << 0 << old;
    QTest::newRow("a failed request keeps the menu")
        << QJsonObject{{"data", QJsonObject{{"main", QJsonArray{QJsonObject{{"title", "AI"}, {"sub", ai}}}}}}} << 2
        << old;
}

void tst_SessionReplies::aiMenuFromThePageList()
{
    QFETCH(QJsonObject, reply);
    QFETCH(int, res);
    QFETCH(QJsonArray, menu);
    DeviceIteminfo *session = newSession();
    session->m_AiMenu = QJsonArray{QJsonObject{{"title", "old"}}};
    session->recHttpResp(8, reply, res);
    QCOMPARE(session->m_AiMenu, menu);
}

void tst_SessionReplies::systemInformationMarksTheHttpApi_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("res");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("p2pId");
    QTest::addColumn<bool>("pageListAsked");
    const QJsonObject data{{"p2p_id", "P2P-NEW-0001"}, {"iot_id", "IOT-1"}};
    QTest::newRow("answered") << QJsonObject{{"result", "success"}, {"data", data}} << 0 << true << "P2P-NEW-0001"
                              << true;
    QTest::newRow("tunnel time-out") << QJsonObject{{"tunneltimeout", "TunnelTimeout"}} << 0 << false << ""
                                     << true;
    QTest::newRow("time-out") << QJsonObject{{"timeout", "Timeout"}} << 0 << false << "" << true;
    QTest::newRow("failed request still asks for the page list")
        << QJsonObject{{"result", "success"}, {"data", data}} << 1 << false << "" << true;
    QTest::newRow("not success") << QJsonObject{{"result", "fail"}, {"data", data}} << 0 << true << "" << true;
}

void tst_SessionReplies::systemInformationMarksTheHttpApi()
{
    QFETCH(QJsonObject, reply);
    QFETCH(int, res);
    QFETCH(bool, ready);
    QFETCH(QString, p2pId);
    QFETCH(bool, pageListAsked);
    DeviceIteminfo *session = newSession();
    SessionRepliesTest::RequestRecorder device;
    device.attach(session);
    session->recHttpResp(0, reply, res);
    QCOMPARE(session->m_bHttpApiReady, ready);
    QCOMPARE(m_listener->countOf(QStringLiteral("httpApiAnswered")), ready ? 1 : 0);
    QCOMPARE(session->P2PID, p2pId);
    QCOMPARE(session->m_bHasP2PID, !p2pId.isEmpty());
    QTRY_COMPARE(device.to(QStringLiteral("/API/Login/DevicePage/Get")).size(), pageListAsked ? 1 : 0);
}

void tst_SessionReplies::p2pIdAdoption_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("loginType");
    QTest::addColumn<QString>("otherId");
    QTest::addColumn<QString>("adopted");
    QTest::addColumn<bool>("alarmRow");
    QTest::newRow("a free id is adopted") << 0 << 0 << "P2P-OTHER" << "P2P-NEW-0001" << false;
    QTest::newRow("another device's id is not") << 0 << 0 << "P2P-NEW-0001" << "P2P-OLD" << true;
    QTest::newRow("device-login mode takes it without asking") << 1 << 0 << "P2P-NEW-0001" << "P2P-NEW-0001"
                                                               << false;
    QTest::newRow("an id login keeps its id") << 0 << 1 << "P2P-OTHER" << "P2P-OLD" << false;
}

void tst_SessionReplies::p2pIdAdoption()
{
    QFETCH(int, mode);
    QFETCH(int, loginType);
    QFETCH(QString, otherId);
    QFETCH(QString, adopted);
    QFETCH(bool, alarmRow);
    deviceLoginMode = mode;
    DeviceIteminfo *session = newSession();
    session->P2PID = QStringLiteral("P2P-OLD");
    session->LoginType = loginType;
    DeviceIteminfo other(false, nullptr);
    other.Name = QStringLiteral("Warehouse <b>NVR</b>");
    other.P2PID = otherId;
    m_listener->devices = {session, &other};
    m_listener->alarmDialog = true;
    session->recHttpResp(0, QJsonObject{{"result", "success"}, {"data", QJsonObject{{"p2p_id", "P2P-NEW-0001"}}}}, 0);
    QCOMPARE(session->P2PID, adopted);
    QCOMPARE(m_listener->alarmRows.size(), alarmRow ? 1 : 0);
    if (alarmRow) {
        const QStringList row = m_listener->alarmRows.first();
        QCOMPARE(row, (QStringList{QStringLiteral("2024-05-06 07:08:09"), QStringLiteral("nvr"),
                                   LanguageTable::text(567), LanguageTable::text(176).arg(other.Name)}));
    }

    // The device-information reply of the parameter road says the same.
    bool changed = true;
    session->P2PID = QStringLiteral("P2P-OLD");
    m_listener->alarmRows.clear();
    session->adoptP2pId(QStringLiteral("P2P-NEW-0001"), changed);
    const bool taken = otherId != QLatin1String("P2P-NEW-0001");
    QCOMPARE(session->P2PID, taken ? QStringLiteral("P2P-NEW-0001") : QStringLiteral("P2P-OLD"));
    QCOMPARE(m_listener->alarmRows.size(), taken ? 0 : 1);
}

void tst_SessionReplies::osdNamesIntoTheChannels_data()
{
    QTest::addColumn<int>("analog");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("stored");
    QTest::newRow("changed names are stored") << 0 << QStringList{"Gate", "Lobby", "CH3 name", "Yard"} << true;
    QTest::newRow("equal names store nothing") << 0 << QStringList{"a", "b", "c", "d"} << false;
    QTest::newRow("a hybrid's IP channels go by IP_CH") << 2 << QStringList{"a", "b", "First IP", "Second IP"}
                                                        << true;
}

void tst_SessionReplies::osdNamesIntoTheChannels()
{
    QFETCH(int, analog);
    QFETCH(QStringList, names);
    QFETCH(bool, stored);
    DeviceIteminfo *session = newSession();
    session->m_DevKind = 1;
    session->AnalogNum = analog;
    for (int i = 0; i < 4; ++i)
        m_listener->treeChannels << channel(42, i, QStringList{"a", "b", "c", "d"}.at(i));
    QMap<QString, QString> osd;
    for (int i = 0; i < 4; ++i)
        osd.insert(session->defaultChannelName(i), names.at(i));
    // A key of no channel of the device is left alone.
    osd.insert(QStringLiteral("CH9"), QStringLiteral("nobody"));
    session->m_bReadChnName = true;
    session->recHttpResp(94, SessionRepliesTest::osdReply(osd), 0);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(m_listener->treeChannels.at(i)->name(), names.at(i));
    QCOMPARE(m_listener->calls, stored ? QStringList{"storeChannelNames 4"} : QStringList());
    QCOMPARE(session->m_OsdChnInfo.size(), 5);

    // A failed reply changes nothing.
    m_listener->calls.clear();
    session->recHttpResp(94, SessionRepliesTest::osdReply({{"CH1", "failed"}}), 2);
    QCOMPARE(m_listener->treeChannels.first()->name(), names.first());
    QVERIFY(m_listener->calls.isEmpty());
}

void tst_SessionReplies::osdNamesOfDeviceLoginMode()
{
    deviceLoginMode = 1;
    DeviceIteminfo *session = newSession();
    session->m_ChnList = {channel(42, 0, "a"), channel(42, 1, "b")};
    session->m_bReadChnName = true;
    session->analyzeChnNameInfo(SessionRepliesTest::osdReply({{"CH1", "Gate"}, {"CH2", "Lobby"}}), 0);
    QCOMPARE(session->m_ChnList.at(0)->name(), QStringLiteral("Gate"));
    QCOMPARE(session->m_ChnList.at(1)->name(), QStringLiteral("Lobby"));
    // The session's own records are not stored in the tree's table.
    QCOMPARE(m_listener->countStarting(QStringLiteral("storeChannelNames")), 0);
    QCOMPARE(m_listener->countStarting(QStringLiteral("updatePreviewChannelList")), 0);
}

void tst_SessionReplies::localNamesIntoTheOsdReply()
{
    DeviceIteminfo *session = newSession();
    SessionRepliesTest::RequestRecorder device;
    device.attach(session);
    const QString setPath = QStringLiteral("/API/ChannelConfig/OSD/Set");
    ktChannelData *renamed = channel(42, 1, "New lobby");
    ktChannelData *same = channel(42, 0, "Gate");
    QJsonObject reply = SessionRepliesTest::osdReply({{"CH1", "Gate"}, {"CH2", "Lobby"}, {"CH3", "Yard"}});
    reply.insert("extra", 5);

    // Names equal to the device's post nothing.
    session->m_RenameChnList = {same};
    session->recHttpResp(94, reply, 0);
    QVERIFY(!session->m_bOsdToPage);

    session->m_RenameChnList = {renamed, same};
    session->recHttpResp(94, reply, 0);
    QVERIFY(session->m_bOsdToPage);
    QTRY_COMPARE(device.to(setPath).size(), 1);
    const QJsonObject body = device.to(setPath).first().body;
    QCOMPARE(body.value("extra").toInt(), 5);
    const QJsonObject channels = body.value("data").toObject().value("channel_info").toObject();
    QCOMPARE(channels.value("CH2").toObject().value("name").toObject().value("text").toString(),
             QStringLiteral("New lobby"));
    // What the device put beside the names goes back unchanged.
    QCOMPARE(channels.value("CH2").toObject().value("name").toObject().value("color").toInt(), 7);
    QCOMPARE(channels.value("CH2").toObject().value("position").toInt(), 3);
    QCOMPARE(channels.value("CH3").toObject().value("name").toObject().value("text").toString(), QStringLiteral("Yard"));
}

void tst_SessionReplies::channelNameListRoad_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("key");
    QTest::newRow("NewNameFlag 165 keeps the name in NewChName") << 165 << "NewChName";
    QTest::newRow("any other flag in ChnName") << 0 << "ChnName";
}

void tst_SessionReplies::channelNameListRoad()
{
    QFETCH(int, flag);
    QFETCH(QString, key);
    FakeDevice *device = nullptr;
    DeviceIteminfo *session = newSession(&device);
    for (int i = 0; i < 3; ++i)
        m_listener->treeChannels << channel(42, i, QStringLiteral("local %1").arg(i));

    // Reading: the device without HTTP API is asked for message 573.
    session->queryChannelNames(1);
    QCOMPARE(device->webGets.size(), 1);
    const QJsonObject request = QJsonDocument::fromJson(device->webGets.first().toUtf8()).object();
    QCOMPARE(request, (QJsonObject{{"message", 573}, {"type", 1000}, {"data", ""}}));
    QVERIFY(session->m_bReadChnName);

    QJsonArray list;
    for (int i = 0; i < 3; ++i)
        list.append(QJsonObject{{"NewNameFlag", flag},
                                {"NewChName", QStringLiteral("new %1").arg(i)},
                                {"ChnName", QStringLiteral("old %1").arg(i)},
                                {"Other", i}});
    const QByteArray text = QJsonDocument(list).toJson();
    QDevDataEvent reply(1027, 573, 0, text.constData(), session);
    QCoreApplication::sendEvent(session, &reply);
    const QString prefix = flag == 165 ? QStringLiteral("new %1") : QStringLiteral("old %1");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_listener->treeChannels.at(i)->name(), prefix.arg(i));
    QCOMPARE(m_listener->countOf(QStringLiteral("storeChannelNames 3")), 1);

    // Writing: the renamed channel's name goes into its element, the rest as it came.
    m_listener->treeChannels.at(1)->setName(QStringLiteral("Renamed"));
    session->m_RenameChnList = {m_listener->treeChannels.at(1)};
    session->queryChannelNames(0);
    QCOMPARE(device->webGets.size(), 2);
    QDevDataEvent again(1027, 573, 0, text.constData(), session);
    QCoreApplication::sendEvent(session, &again);
    QCOMPARE(device->webSetHeaders.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(device->webSetHeaders.first().toUtf8()).object(),
             (QJsonObject{{"message", 573}, {"type", 2000}, {"data", ""}}));
    const QJsonArray written = QJsonDocument::fromJson(device->webSetData.first().toUtf8()).array();
    QCOMPARE(written.size(), 3);
    QCOMPARE(written.at(1).toObject().value(key).toString(), QStringLiteral("Renamed"));
    const QString untouched = flag == 165 ? QStringLiteral("ChnName") : QStringLiteral("NewChName");
    QCOMPARE(written.at(1).toObject().value(untouched).toString(),
             flag == 165 ? QStringLiteral("old 1") : QStringLiteral("new 1"));
    QCOMPARE(written.at(1).toObject().value("Other").toInt(), 1);
    QCOMPARE(written.at(0).toObject(), list.at(0).toObject());

    // The write's answer is only logged.
    QTest::ignoreMessage(QtDebugMsg, "set msg failed");
    QDevDataEvent failed(1028, 573, -1, "", session);
    QCoreApplication::sendEvent(session, &failed);
}

void tst_SessionReplies::channelNameListOfOtherDevicesAndRanges()
{
    FakeDevice *device = nullptr;
    DeviceIteminfo *session = newSession(&device);
    session->m_ChnNameDoc = QJsonDocument(QJsonArray{QJsonObject{{"ChnName", "a"}}, QJsonObject{{"ChnName", "b"}}});
    session->applyChannelNames({channel(7, 0, "other device"), channel(42, 2, "beyond the list"),
                                channel(42, 1, "mine")});
    QCOMPARE(device->webSetData.size(), 1);
    const QJsonArray written = QJsonDocument::fromJson(device->webSetData.first().toUtf8()).array();
    QCOMPARE(written, (QJsonArray{QJsonObject{{"ChnName", "a"}}, QJsonObject{{"ChnName", "mine"}}}));
    // The list keeps what was written.
    QCOMPARE(session->m_ChnNameDoc.array(), written);

    // Records numbered beyond the list keep their names when reading.
    m_listener->treeChannels = {channel(42, 0, "x"), channel(42, 5, "far")};
    session->adoptChannelNames();
    QCOMPARE(m_listener->treeChannels.at(0)->name(), QStringLiteral("a"));
    QCOMPARE(m_listener->treeChannels.at(1)->name(), QStringLiteral("far"));
}

void tst_SessionReplies::emptyChannelNameListChangesNothing()
{
    FakeDevice *device = nullptr;
    DeviceIteminfo *session = newSession(&device);
    m_listener->treeChannels = {channel(42, 0, "x")};
    for (const QJsonDocument &document : {QJsonDocument(), QJsonDocument(QJsonArray()),
                                          QJsonDocument(QJsonObject{{"ChnName", "a"}})}) {
        session->m_ChnNameDoc = document;
        session->applyChannelNames(m_listener->treeChannels);
        session->adoptChannelNames();
    }
    QVERIFY(device->webSetData.isEmpty());
    QCOMPARE(m_listener->treeChannels.first()->name(), QStringLiteral("x"));
    QCOMPARE(m_listener->countStarting(QStringLiteral("storeChannelNames")), 0);

    // Without a device object nothing is asked.
    delete session->m_conn;
    session->m_conn = nullptr;
    session->m_ChnNameDoc = QJsonDocument(QJsonArray{QJsonObject{{"ChnName", "a"}}});
    session->queryChannelNames(1);
    session->applyChannelNames(m_listener->treeChannels);
}

void tst_SessionReplies::onvifAbilityAnswer_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QJsonArray>("menu");
    QTest::addColumn<bool>("clientStopped");
    const QJsonArray old{QStringLiteral("old")};
    QTest::newRow("first channel's abilities")
        << R"({"channel_info":[{"ability":["Face","Counting"]},{"ability":["Other"]}]})"
        << QJsonArray{QStringLiteral("Face"), QStringLiteral("Counting")} << true;
    QTest::newRow("empty channel list keeps the menu") << R"({"channel_info":[]})" << old << true;
    QTest::newRow("missing channel list keeps the menu") << R"({"result":"success"})" << old << true;
    QTest::newRow("a body that does not parse changes nothing") << "{broken" << old << false;
}

void tst_SessionReplies::onvifAbilityAnswer()
{
    QFETCH(QString, body);
    QFETCH(QJsonArray, menu);
    QFETCH(bool, clientStopped);
    DeviceIteminfo *session = newSession();
    session->m_AiMenu = QJsonArray{QStringLiteral("old")};
    session->m_ParamWrap->m_OnvifAbility = session->m_AiMenu;
    // A client that is running, so that its end can be seen.
    session->m_OnvifAbilityClient = wrapperCreateHttpClient(
        R"({"http_method":"get","url":"http://127.0.0.1:9/never"})", nullptr, nullptr);
    QVERIFY(session->m_OnvifAbilityClient != nullptr);
    session->recvStopHttpClientOnvifParam(QJsonObject{{"status", "success"}, {"http_body", body}});
    QCOMPARE(session->m_AiMenu, menu);
    QCOMPARE(session->m_ParamWrap->m_OnvifAbility, menu);
    QCOMPARE(session->m_OnvifAbilityClient == nullptr, clientStopped);
}

void tst_SessionReplies::onvifAbilityCallbackOnlyForLiveSessions()
{
    DeviceIteminfo *session = newSession();
    QSignalSpy answered(session, &DeviceIteminfo::stopHttpClientOnvifParam);
    const char *answer = R"({"status":"success","http_body":"{\"channel_info\":[{\"ability\":[\"Face\"]}]}"})";
    DeviceIteminfo::HttpCallBackOnvifAbilities(answer, nullptr);
    DeviceIteminfo::HttpCallBackOnvifAbilities(R"({"status":"fail"})", session);
    QVERIFY(answered.isEmpty());
    DeviceIteminfo::HttpCallBackOnvifAbilities(answer, session);
    QCOMPARE(answered.count(), 1);
    // The answer reaches the slot queued.
    QVERIFY(session->m_AiMenu.isEmpty());
    QTRY_COMPARE(session->m_AiMenu, (QJsonArray{QStringLiteral("Face")}));

    // A session that is gone is never touched.
    void *gone = session;
    m_sessions.removeOne(session);
    delete session;
    DeviceIteminfo::HttpCallBackOnvifAbilities(answer, gone);
    QCoreApplication::processEvents();
}

void tst_SessionReplies::statusQueryBurstRunsOneTimer()
{
    DeviceIteminfo::setTimerIntervals(3000, 300, 1000);
    DeviceIteminfo *session = newSession();
    QTest::ignoreMessage(QtDebugMsg, "query dev status");
    session->queryDevStatusReq();
    QVERIFY(session->m_StatusTimer != nullptr);
    QVERIFY(session->m_StatusTimer->isSingleShot());
    QCOMPARE(session->m_StatusTimer->interval(), 300);
    QTest::qWait(100);
    const int left = session->m_StatusTimer->remainingTime();
    session->queryDevStatusReq();
    session->queryDevStatusReq();
    // The running timer is not restarted by the later requests.
    QVERIFY(session->m_StatusTimer->remainingTime() <= left);
    QTest::ignoreMessage(QtDebugMsg, "timer query");
    QTRY_VERIFY(!session->m_StatusTimer->isActive());
}

void tst_SessionReplies::lockOut_data()
{
    QTest::addColumn<QJsonObject>("report");
    QTest::addColumn<bool>("counts");
    QTest::newRow("times 3 of limit 5") << QJsonObject{{"loginlimitcount", 5}, {"times", 3}} << true;
    QTest::newRow("times 0") << QJsonObject{{"loginlimitcount", 5}, {"times", 0}} << false;
    QTest::newRow("no times") << QJsonObject{{"loginlimitcount", 5}} << false;
}

void tst_SessionReplies::lockOut()
{
    QFETCH(QJsonObject, report);
    QFETCH(bool, counts);
    DeviceIteminfo::setTimerIntervals(3000, 3000, 30);
    FakeDevice *device = nullptr;
    DeviceIteminfo *session = newSession(&device);
    QSignalSpy connectStatus(session, &DeviceIteminfo::sendConnectStatus);
    QStringList remaining;
    session->updateDevLoginStatus(report);
    if (!counts) {
        QCoreApplication::processEvents();
        QVERIFY(session->m_LockTimer == nullptr);
        QVERIFY(connectStatus.isEmpty());
        QCOMPARE(session->m_LockRemain, QStringLiteral("30"));
        return;
    }
    QCOMPARE(session->m_LoginLimitCount, QStringLiteral("5"));
    QCOMPARE(session->m_LockRemain, QStringLiteral("3"));
    QVERIFY(session->m_LockTimer->isActive());
    connect(session->m_LockTimer, &QTimer::timeout, session, [&] { remaining << session->m_LockRemain; });
    QTRY_COMPARE(connectStatus.count(), 1);
    QCOMPARE(connectStatus.first().first().toInt(), 12);
    QVERIFY(session->m_conn == nullptr);
    QCOMPARE(session->loginStatusText(), LanguageTable::text(1302).arg(QStringLiteral("5"), QStringLiteral("3")));
    QTRY_VERIFY(!session->m_LockTimer->isActive());
    QCOMPARE(remaining, (QStringList{"2", "1", "0", "0"}));

    // The device table's modify dialog stops and restarts the count-down.
    session->m_LockRemain = QStringLiteral("2");
    session->startModifyTimer();
    QVERIFY(session->m_LockTimer->isActive());
    QTest::ignoreMessage(QtDebugMsg, "DeviceIteminfo::stopDevLockTimedown ----: stop");
    session->stopDevLockTimedown();
    QVERIFY(!session->m_LockTimer->isActive());
    QCOMPARE(session->m_LockRemain, QStringLiteral("2"));
}

void tst_SessionReplies::faceGroupPageType_data()
{
    QTest::addColumn<QJsonValue>("pageType");
    QTest::addColumn<bool>("asked");
    QTest::newRow("number 73") << QJsonValue(73) << true;
    QTest::newRow("text 73") << QJsonValue("73") << true;
    QTest::newRow("other page") << QJsonValue(72) << false;
    QTest::newRow("missing") << QJsonValue() << false;
}

void tst_SessionReplies::faceGroupPageType()
{
    QFETCH(QJsonValue, pageType);
    QFETCH(bool, asked);
    DeviceIteminfo *session = newSession();
    session->updateGroupParamReq(QJsonObject{{"pageType", pageType}});
    QCOMPARE(m_listener->calls,
             asked ? QStringList{"requestFaceGroupConfig FDGroup_getInitGroupConfig_Zelvo 122"} : QStringList());
}

void tst_SessionReplies::resetConnectionAndFaceData()
{
    FakeDevice *device = nullptr;
    DeviceIteminfo *session = newSession(&device);
    session->resetConnection();
    QCOMPARE(device->resets, 1);
    // No face parameter session: nothing is sent.
    QVERIFY(!session->sendFaceParamData("{}", 2));
    delete session->m_conn;
    session->m_conn = nullptr;
    session->resetConnection();
    QVERIFY(!session->sendFaceParamData("{}", 2));
}

QTEST_MAIN(tst_SessionReplies)
#include "tst_sessionreplies.moc"
