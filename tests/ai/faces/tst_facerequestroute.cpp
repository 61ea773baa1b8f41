// How a face request leaves the client: the envelope and its MsgId, the path
// of each operation on the HTTP route, the route the session's flag picks,
// and a request that cannot be sent ending the page's wait at once.
#include "ai/faces/faceoperateobj.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/model_servicelocator.h"
#include "support/fakedevice.h"
#include "support/scriptedhttpdevice.h"
#include "support/testtimescale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

// A device object that keeps what the face parameter session was given.
class FaceRouteRecordingDevice : public FakeDevice
{
public:
    QList<QByteArray> sent;
    QList<void *> handles;
    int sendResult = 0;
    int sendInstanceData(void *session, const char *data, int length) override
    {
        handles << session;
        sent << QByteArray(data, length);
        return sendResult;
    }
};

class tst_FaceRequestRoute : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void operationPaths_data();
    void operationPaths();
    void envelopeAndMsgId();
    void sdkRouteSendsCompactEnvelope();
    void unsendableRequestFailsAfterTheSend_data();
    void unsendableRequestFailsAfterTheSend();
    void addedFacesGoToTheCurrentDevice();
    void httpRoundTrip_data();
    void httpRoundTrip();

private:
    DeviceIteminfo *m_session = nullptr;
    FaceRouteRecordingDevice *m_device = nullptr;
    QDateTime m_clock;
};

static void *const faceParamHandle = reinterpret_cast<void *>(quintptr(0x51));

void tst_FaceRequestRoute::initTestCase()
{
    qRegisterMetaType<DeviceIteminfo *>();
    DeviceSessionServices::install();
}

void tst_FaceRequestRoute::init()
{
    m_session = new DeviceIteminfo(false, nullptr);
    m_session->ID = 23;
    m_session->Name = QStringLiteral("Gate NVR");
    m_device = new FaceRouteRecordingDevice;
    m_session->m_conn = m_device;
    m_session->m_FaceParamSession = faceParamHandle;
    m_session->m_FaceOperate = new FaceOperateObj(m_session, m_session);
}

void tst_FaceRequestRoute::cleanup()
{
    // The session releases its device object with itself.
    delete m_session;
    m_session = nullptr;
    m_device = nullptr;
}

void tst_FaceRequestRoute::operationPaths_data()
{
    QTest::addColumn<QString>("msgType");
    QTest::addColumn<QString>("path");

    // The device's AI interface, as its documentation pairs them.
    const char *const pairs[][2] = {
        {"AI_getGroupConfig", "/API/AI/FDGroup/Get"},
        {"AI_addGroup", "/API/AI/FDGroup/Add"},
        {"AI_getAddedFacesId", "/API/AI/AddedFaces/GetId"},
        {"AI_getAddedFacesById", "/API/AI/AddedFaces/GetById"},
        {"AI_getAddedFaces", "/API/AI/AddedFaces/GetByIndex"},
        {"AI_searchAddedFaces", "/API/AI/AddedFaces/Search"},
        {"AI_addFaces", "/API/AI/Faces/Add"},
        {"AI_modifyFaces", "/API/AI/Faces/Modify"},
        {"AI_deleteFaces", "/API/AI/Faces/Remove"},
        {"AI_getExtraFaces", "/API/AI/ExtraFaces/Get"},
        {"AI_addExtraFaces", "/API/AI/ExtraFaces/Add"},
        {"AI_deleteExtraFaces", "/API/AI/ExtraFaces/Remove"},
        {"AI_searchSnapedFaces", "/API/AI/SnapedFaces/Search"},
        {"AI_getSnapedFaces", "/API/AI/SnapedFaces/GetByIndex"},
        {"AI_getSnapedFacesById", "/API/AI/SnapedFaces/GetById"},
        {"AI_stopSearchSnapedFaces", "/API/AI/SnapedFaces/StopSearch"},
        {"AI_searchSnapedObjects", "/API/AI/SnapedObjects/Search"},
        {"AI_getSnapedObjects", "/API/AI/SnapedObjects/GetByIndex"},
        {"AI_getSnapedObjectsById", "/API/AI/SnapedObjects/GetById"},
        {"AI_stopSearchSnapedObjects", "/API/AI/SnapedObjects/StopSearch"},
        {"AI_addCompareFaces", "/API/AI/CompareFaces/Add"},
        {"AI_getSnapedFeaturesId", "/API/AI/SnapedFeaturesId/Get"},
        {"AI_filterSnapedFaces", "/API/AI/FilterSnapedFaces/Get"},
        {"AI_matchAddedFaces", "/API/AI/MatchAddedFaces/Get"},
        {"AI_maintainDB", "/API/AI/MaintainDB/Config"},
    };
    for (const auto &pair : pairs)
        QTest::newRow(pair[0]) << QString::fromLatin1(pair[0]) << QString::fromLatin1(pair[1]);
    QTest::newRow("unknown operation") << "AI_getEverything" << "";
    QTest::newRow("names are exact") << "ai_getGroupConfig" << "";
    QCOMPARE(FaceOperateObj::knownMsgTypes().size(), int(std::size(pairs)));
}

void tst_FaceRequestRoute::operationPaths()
{
    QFETCH(QString, msgType);
    QFETCH(QString, path);
    QCOMPARE(FaceOperateObj::pathOfMsgType(msgType), path);
    QCOMPARE(FaceOperateObj::knownMsgTypes().contains(msgType), !path.isEmpty());
}

void tst_FaceRequestRoute::envelopeAndMsgId()
{
    const QString msgId = FaceOperateObj::makeMsgId(QStringLiteral("FaceID"), QStringLiteral("searchSnapedFaces"));
    QCOMPARE(msgId, QStringLiteral("FaceID_searchSnapedFaces_Zelvo"));
    const QJsonObject envelope = FaceOperateObj::makeEnvelope(QStringLiteral("AI_searchSnapedFaces"), msgId,
                                                              QJsonObject{{"Chn", QJsonArray{1, 2}}, {"Engine", 0}});
    QCOMPARE(envelope, (QJsonObject{{"msgType", "AI_searchSnapedFaces"},
                                    {"data", QJsonObject{{"MsgId", "FaceID_searchSnapedFaces_Zelvo"},
                                                         {"Chn", QJsonArray{1, 2}},
                                                         {"Engine", 0}}}}));
}

void tst_FaceRequestRoute::sdkRouteSendsCompactEnvelope()
{
    QCOMPARE(m_session->m_IsHttps, 2); // a login reply without "info" leaves it so
    FaceOperateObj *shared = Model_ServiceLocator::getFaceOperateObj(nullptr);
    QSignalSpy failed(shared, &FaceOperateObj::Req_Failed);

    shared->getGroupConfig(m_session, QStringLiteral("FDGroup_getInitGroupConfig_Zelvo"), 122);

    QCOMPARE(m_device->handles, QList<void *>{faceParamHandle});
    const QByteArray bytes = m_device->sent.value(0);
    QVERIFY2(!bytes.contains(' ') && !bytes.contains('\n'), bytes.constData());
    QCOMPARE(QJsonDocument::fromJson(bytes).object(),
             (QJsonObject{{"msgType", "AI_getGroupConfig"},
                          {"data", QJsonObject{{"MsgId", "FDGroup_getInitGroupConfig_Zelvo"},
                                               {"TypeFlags", 1},
                                               {"DefaultVal", 0},
                                               {"WithInternal", 0},
                                               {"SimpleInfo", 0}}}}));
    QCOMPARE(shared->currentDevice(), m_session);
    QCOMPARE(m_session->m_httpObj->pendingCount(), 0);
    // The session's own background query: no page waits on it, even refused.
    m_device->sendResult = -1;
    shared->getGroupConfig(m_session, QStringLiteral("FDGroup_getInitGroupConfig_Zelvo"), 122);
    QCoreApplication::processEvents();
    QCOMPARE(failed.count(), 0);
}

void tst_FaceRequestRoute::unsendableRequestFailsAfterTheSend_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("msgType");
    QTest::addColumn<QString>("msgId");
    QTest::addColumn<bool>("fails");

    const QString search = QStringLiteral("AI_searchSnapedFaces");
    const QString searchId = QStringLiteral("FaceID_searchSnapedFaces_Zelvo");
    QTest::newRow("no face parameter session") << "no session" << search << searchId << true;
    QTest::newRow("session refuses the send") << "refused" << search << searchId << true;
    QTest::newRow("no device object") << "no device object" << search << searchId << true;
    QTest::newRow("no device given") << "no device" << search << searchId << true;
    QTest::newRow("HTTP route, operation without a path") << "http" << "AI_getEverything" << searchId << true;
    QTest::newRow("background group query of the session")
        << "no session" << "AI_getGroupConfig" << "FDGroup_getInitGroupConfig_Zelvo" << false;
}

void tst_FaceRequestRoute::unsendableRequestFailsAfterTheSend()
{
    QFETCH(QString, situation);
    QFETCH(QString, msgType);
    QFETCH(QString, msgId);
    QFETCH(bool, fails);
    FaceOperateObj *hub = m_session->m_FaceOperate;
    DeviceIteminfo *target = m_session;
    if (situation == QLatin1String("no session")) {
        m_session->m_FaceParamSession = nullptr;
    } else if (situation == QLatin1String("no device object")) {
        m_session->m_conn = nullptr;
        delete m_device;
        m_device = nullptr;
    } else if (situation == QLatin1String("no device")) {
        target = nullptr;
    } else if (situation == QLatin1String("refused")) {
        m_device->sendResult = -1;
    } else {
        m_session->m_IsHttps = 0;
    }
    QSignalSpy failed(hub, &FaceOperateObj::Req_Failed);

    hub->sendRequest(FaceOperateObj::makeEnvelope(msgType, msgId), target, 99);
    // A page shows its waiting dialog after the send returns: the failure
    // must come after that.
    QCOMPARE(failed.count(), 0);
    // A request that fails for sure is queued behind this one's outcome.
    hub->OnOperateRsp(FaceOperateObj::makeEnvelope(msgType, QStringLiteral("FaceID_marker_Zelvo")), nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), fails ? 2 : 1, TestTimeScale::ms(5000));
    if (m_device != nullptr)
        QCOMPARE(m_device->sent.size(), situation == QLatin1String("refused") ? 1 : 0);
    QCOMPARE(m_session->m_httpObj->pendingCount(), 0);
}

void tst_FaceRequestRoute::addedFacesGoToTheCurrentDevice()
{
    FaceOperateObj hub;
    QSignalSpy failed(&hub, &FaceOperateObj::Req_Failed);
    const QString msgId = QStringLiteral("FaceItemInfo_getAddedFacesById_Zelvo");

    // A hub that has not talked to any device yet has nobody to ask.
    hub.getAddedFacesById(QJsonArray{4}, msgId);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, TestTimeScale::ms(5000));
    QCOMPARE(m_device->sent.size(), 0);

    hub.routeReply(QJsonObject{{"data", QJsonObject{{"MsgId", "FaceItemInfo_x_Zelvo"}}}}, m_session, 0, true);
    hub.getAddedFacesById(QJsonArray{4, 9}, msgId);

    QCOMPARE(m_device->sent.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(m_device->sent.at(0)).object(),
             (QJsonObject{{"msgType", "AI_getAddedFacesById"},
                          {"data", QJsonObject{{"MsgId", msgId},
                                               {"FacesId", QJsonArray{4, 9}},
                                               {"SimpleInfo", 0},
                                               {"WithImage", 1},
                                               {"WithFeature", 0},
                                               {"NeedMD5", 0}}}}));

    // Deleting the device forgets it.
    delete m_session;
    m_session = nullptr;
    m_device = nullptr;
    QCOMPARE(hub.currentDevice(), nullptr);
    hub.getAddedFacesById(QJsonArray{4}, msgId);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 2, TestTimeScale::ms(5000));
}

void tst_FaceRequestRoute::httpRoundTrip_data()
{
    QTest::addColumn<QString>("answer"); // "hold": no answer before the clock moves on
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("msgType");
    QTest::addColumn<QString>("msgId");
    QTest::addColumn<QString>("heard"); // on the session's hub, or the cache refill

    QTest::newRow("answered search")
        << R"({"msgType":"AI_searchSnapedFaces","data":{"MsgId":"FaceID_searchSnapedFaces_Zelvo","Result":0,"Count":3}})"
        << 99 << "AI_searchSnapedFaces" << "FaceID_searchSnapedFaces_Zelvo" << "FaceID_Req";
    QTest::newRow("device refuses with Result 3")
        << R"({"msgType":"AI_searchSnapedFaces","data":{"MsgId":"FaceID_searchSnapedFaces_Zelvo","Result":3}})"
        << 99 << "AI_searchSnapedFaces" << "FaceID_searchSnapedFaces_Zelvo" << "Req_Failed";
    QTest::newRow("body not JSON") << "<html>busy</html>" << 102 << "AI_getSnapedFaces"
                                   << "SelDevPicDialog_getSnapedFaces_Zelvo" << "Req_Failed";
    QTest::newRow("clock moved past 20 s") << "hold" << 108 << "AI_modifyFaces" << "FaceItemInfo_modifyFaces_Zelvo"
                                           << "Req_Failed";
    QTest::newRow("session group query refills the cache")
        << R"({"msgType":"AI_getGroupConfig","data":{"MsgId":"FDGroup_getInitGroupConfig_Zelvo","Result":0,"Group":[{"Id":2,"Name":"Staff"}]}})"
        << 122 << "AI_getGroupConfig" << "FDGroup_getInitGroupConfig_Zelvo" << "cache";
}

void tst_FaceRequestRoute::httpRoundTrip()
{
    QFETCH(QString, answer);
    QFETCH(int, index);
    QFETCH(QString, msgType);
    QFETCH(QString, msgId);
    QFETCH(QString, heard);
    ScriptedHttpDevice api(false);
    api.responder = [answer](const ScriptedRequest &) {
        ScriptedAnswer reply;
        reply.hold = answer == QLatin1String("hold");
        reply.body = answer.toUtf8();
        return reply;
    };
    m_session->m_IsHttps = 0;
    m_session->m_HttpIp = QStringLiteral("127.0.0.1");
    m_session->m_HttpPort = api.start();
    m_clock = QDateTime(QDate(2025, 6, 1), QTime(9, 0, 0));
    m_session->m_httpObj->setClock([this] { return m_clock; });
    FaceOperateObj *hub = m_session->m_FaceOperate;
    QSignalSpy failed(hub, &FaceOperateObj::Req_Failed);
    QSignalSpy search(hub, &FaceOperateObj::FaceID_Req);
    const QJsonObject envelope = FaceOperateObj::makeEnvelope(msgType, msgId, QJsonObject{{"Engine", 0}});

    if (index == 122)
        Model_ServiceLocator::getFaceOperateObj(nullptr)->getGroupConfig(m_session, msgId, index);
    else
        FaceOperateObj::sendToDevice(m_session, envelope, index);

    QTRY_COMPARE_WITH_TIMEOUT(api.requests.size(), 1, TestTimeScale::ms(10000));
    const ScriptedRequest request = api.requests.at(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QVERIFY2(request.target.startsWith(FaceOperateObj::pathOfMsgType(msgType).toUtf8() + '?'),
             request.target.constData());
    QCOMPARE(QJsonDocument::fromJson(request.body).object().value("data").toObject().value("MsgId").toString(),
             msgId);
    QCOMPARE(m_device->sent.size(), 0);
    if (answer == QLatin1String("hold")) {
        m_clock = m_clock.addSecs(21);
        m_session->m_httpObj->httpTimeout();
    }

    if (heard == QLatin1String("cache")) {
        QTRY_VERIFY_WITH_TIMEOUT(m_session->faceGroupsLoaded, TestTimeScale::ms(10000));
        QCOMPARE(m_session->faceGroups.value(2).value("Name").toString(), QStringLiteral("Staff"));
    } else if (heard == QLatin1String("Req_Failed")) {
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, TestTimeScale::ms(10000));
        QCOMPARE(search.count(), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(search.count(), 1, TestTimeScale::ms(10000));
        QCOMPARE(search.at(0).at(0).toJsonObject().value("data").toObject().value("Count").toInt(), 3);
        QCOMPARE(failed.count(), 0);
    }
    api.releaseHeld();
}

QTEST_MAIN(tst_FaceRequestRoute)
#include "tst_facerequestroute.moc"
