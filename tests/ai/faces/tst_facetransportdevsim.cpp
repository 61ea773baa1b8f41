// Face requests against simulated AI recorders, one with an HTTP side and one
// without: the session's group cache fills after the login, a page's request
// comes back as its page's signal or as Req_Failed when the device refuses or
// garbles it, and pushed store snapshots reach the live face list in the
// order the device sent them, their files gone.
#include "ai/faces/faceoperateobj.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/logcapture.h"
#include "support/testtimescale.h"

class tst_FaceTransportDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void groupsLoadedAfterLogin_data();
    void groupsLoadedAfterLogin();
    void pageRequestRoundTrip_data();
    void pageRequestRoundTrip();
    void pushedSnapshotsReachTheList_data();
    void pushedSnapshotsReachTheList();

private:
    DeviceIteminfo *logIn(const QString &device);
    QJsonArray requestsOf(const QString &device);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    DeviceIteminfo *m_session = nullptr;
};

namespace FaceTransportDevsimTest {

const char password[] = "Faces#2051";
const int waitMs = TestTimeScale::ms(20000);

QJsonObject recorder(const QString &id, bool httpSide)
{
    const QJsonObject ai{
        {"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}},
                              QJsonObject{{"Id", 2}, {"Name", "Guests"}, {"Policy", 1}},
                              QJsonObject{{"Id", 3}, {"Name", "Barred"}, {"Policy", 2}}}},
        {"faces", QJsonArray{QJsonObject{{"Id", 101}, {"GrpId", 2}, {"Name", "Ada"}},
                             QJsonObject{{"Id", 201}, {"GrpId", 3}, {"Name", "Dale"}}}}};
    QJsonObject device{{"id", id},
                       {"name", id.toUpper() + " recorder"},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"ai", ai},
                       {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
    if (httpSide) {
        device.insert("device_info", QJsonObject{{"support_face_config", true}});
    } else {
        device.insert("http_port", -1);
        // Face alarms (bit 6) and the face functions over the SDK (bit 7).
        device.insert("capabilities", QJsonObject{{"ControlBitArray", QJsonArray{0xC0, 0, 0, 0, 0, 0, 0, 0}}});
    }
    return device;
}

} // namespace FaceTransportDevsimTest

void tst_FaceTransportDevsim::initTestCase()
{
    using namespace FaceTransportDevsimTest;
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    DeviceSessionServices::install();
    const QJsonObject config{{"devices", QJsonArray{recorder("api", true), recorder("sdk", false)}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
}

void tst_FaceTransportDevsim::cleanup()
{
    if (m_session != nullptr) {
        m_session->logout(false);
        delete m_session;
        m_session = nullptr;
    }
    for (const char *device : {"api", "sdk"}) {
        m_devsim.control({{"cmd", "ai_fail"}, {"device", device}, {"clear", true}});
        m_devsim.control({{"cmd", "face_param"}, {"device", device}, {"fault", "none"}});
        m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", true}});
    }
}

void tst_FaceTransportDevsim::cleanupTestCase()
{
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

DeviceIteminfo *tst_FaceTransportDevsim::logIn(const QString &device)
{
    m_session = new DeviceIteminfo(true, nullptr);
    m_session->ID = 31;
    m_session->Name = device;
    // The channels as the device has them: no channel records to store first.
    m_session->ChannelNum = 4;
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->Port = static_cast<quint16>(m_devsim.devicePort(device));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(FaceTransportDevsimTest::password);
    m_session->login(0, 1, QString());
    if (!QTest::qWaitFor([this] { return m_session->m_LoginStatus == 1; }, FaceTransportDevsimTest::waitMs))
        return m_session;
    // The device queries the session makes once its channel records are
    // stored: they open the face parameter channel of an SDK-only recorder.
    bool changed = false;
    m_session->queryDevInfo(changed);
    return m_session;
}

QJsonArray tst_FaceTransportDevsim::requestsOf(const QString &device)
{
    return m_devsim.control({{"cmd", "ai_requests"}, {"device", device}}).value("requests").toArray();
}

void tst_FaceTransportDevsim::groupsLoadedAfterLogin_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("isHttps");
    QTest::addColumn<QString>("route");
    QTest::newRow("HTTP side") << "api" << 0 << "http";
    QTest::newRow("SDK route only") << "sdk" << 2 << "sdk";
}

void tst_FaceTransportDevsim::groupsLoadedAfterLogin()
{
    QFETCH(QString, device);
    QFETCH(int, isHttps);
    QFETCH(QString, route);
    DeviceIteminfo *session = logIn(device);
    QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, 1, FaceTransportDevsimTest::waitMs);
    QCOMPARE(session->m_IsHttps, isHttps);
    QVERIFY(session->m_FaceOperate != nullptr);
    QVERIFY(session->m_FaceOperate != Model_ServiceLocator::getFaceOperateObj(nullptr));

    QTRY_VERIFY_WITH_TIMEOUT(session->faceGroupsLoaded, FaceTransportDevsimTest::waitMs);
    QCOMPARE(session->faceGroups.keys(), (QList<qint64>{1, 2, 3}));
    QCOMPARE(session->faceGroups.value(3).value("Name").toString(), QStringLiteral("Barred"));
    QCOMPARE(session->faceGroups.value(2).value("Policy").toInt(), 1);
    bool asked = false;
    for (const QJsonValue &request : requestsOf(device)) {
        const QJsonObject one = request.toObject();
        if (one.value("msgType").toString() == QLatin1String("AI_getGroupConfig")) {
            asked = true;
            QCOMPARE(one.value("route").toString(), route);
            QCOMPARE(one.value("data").toObject().value("MsgId").toString(),
                     QStringLiteral("FDGroup_getInitGroupConfig_Zelvo"));
        }
    }
    QVERIFY(asked);
}

void tst_FaceTransportDevsim::pageRequestRoundTrip_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QJsonObject>("fault"); // a control command, or empty
    QTest::addColumn<bool>("fails");

    for (const char *device : {"api", "sdk"}) {
        const QString name = QLatin1String(device);
        QTest::addRow("%s: answered", device) << name << QJsonObject() << false;
        QTest::addRow("%s: Result 3", device)
            << name << QJsonObject{{"cmd", "ai_fail"}, {"device", name}, {"msgType", "AI_getAddedFacesById"},
                                   {"Result", 3}}
            << true;
        QTest::addRow("%s: lower-case result beside the data", device)
            << name << QJsonObject{{"cmd", "ai_fail"}, {"device", name}, {"msgType", "AI_getAddedFacesById"},
                                   {"result", 3}}
            << false;
    }
    QTest::newRow("sdk: answer not JSON")
        << "sdk" << QJsonObject{{"cmd", "face_param"}, {"device", "sdk"}, {"fault", "non_json"}} << true;
}

void tst_FaceTransportDevsim::pageRequestRoundTrip()
{
    QFETCH(QString, device);
    QFETCH(QJsonObject, fault);
    QFETCH(bool, fails);
    DeviceIteminfo *session = logIn(device);
    QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, 1, FaceTransportDevsimTest::waitMs);
    // The SDK route is open once the group query went over it.
    QTRY_VERIFY_WITH_TIMEOUT(session->faceGroupsLoaded, FaceTransportDevsimTest::waitMs);
    if (!fault.isEmpty())
        QVERIFY(!m_devsim.control(fault).contains("error"));
    FaceOperateObj *hub = session->m_FaceOperate;
    QSignalSpy answered(hub, &FaceOperateObj::FaceItemInfo_Req);
    QSignalSpy failed(hub, &FaceOperateObj::Req_Failed);
    const QString msgId = FaceOperateObj::makeMsgId(QStringLiteral("FaceItemInfo"), QStringLiteral("getById"));
    // Whatever logging is on, the person's name never reaches a log line.
    LogCapture capture(LogCapture::Everything);

    FaceOperateObj::sendToDevice(session,
                                 FaceOperateObj::makeEnvelope(QStringLiteral("AI_getAddedFacesById"), msgId,
                                                              QJsonObject{{"FacesId", QJsonArray{201}},
                                                                          {"SimpleInfo", 0},
                                                                          {"WithImage", 0},
                                                                          {"WithFeature", 0},
                                                                          {"NeedMD5", 0}}),
                                 108);

    QTRY_COMPARE_WITH_TIMEOUT(answered.count() + failed.count(), 1, FaceTransportDevsimTest::waitMs);
    QCOMPARE(failed.count(), fails ? 1 : 0);
    if (!fails) {
        const QJsonObject reply = answered.at(0).at(0).toJsonObject();
        QCOMPARE(reply.value("data").toObject().value("MsgId").toString(), msgId);
        QCOMPARE(answered.at(0).at(1).value<DeviceIteminfo *>(), session);
        if (fault.isEmpty())
            QCOMPARE(
                reply.value("data").toObject().value("FaceInfo").toArray().at(0).toObject().value("Name").toString(),
                QStringLiteral("Dale"));
    }
    capture.finish();
    LogCapture::verifyNoneShown({QStringLiteral("Dale")});
}

void tst_FaceTransportDevsim::pushedSnapshotsReachTheList_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("HTTP side") << "api";
    QTest::newRow("SDK route only") << "sdk";
}

void tst_FaceTransportDevsim::pushedSnapshotsReachTheList()
{
    QFETCH(QString, device);
    DeviceIteminfo *session = logIn(device);
    QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, 1, FaceTransportDevsimTest::waitMs);
    QVERIFY(session->m_FaceAlarmSession != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(
        m_devsim.control({{"cmd", "face_param_log"}, {"device", device}}).value("report_channels").toInt(), 1,
        FaceTransportDevsimTest::waitMs);
    FaceOperateObj *shared = Model_ServiceLocator::getFaceOperateObj(nullptr);
    QSignalSpy shown(shared, &FaceOperateObj::previewFaceAlarm);

    const QJsonObject sent = m_devsim.control(
        {{"cmd", "face_report"},
         {"device", device},
         {"store", QJsonObject{{"channel", 2}, {"faces", QJsonArray{101, 201, -1, 101}}, {"objects", QJsonArray{1, 2}}}}});
    QCOMPARE(sent.value("sent").toInt(), 1);

    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 6, FaceTransportDevsimTest::waitMs);
    QList<QJsonValue> ids;
    QStringList kinds;
    for (const QList<QVariant> &arguments : qAsConst(shown)) {
        const QJsonObject record = arguments.at(0).toJsonObject();
        kinds << record.value("alarmType").toString();
        ids << record.value("Id");
        QCOMPARE(record.value("DeviceName").toString(), session->Name);
        QVERIFY(record.value("UniquelyId").toString().startsWith(QStringLiteral("31-")));
        QVERIFY(!record.contains("Image3"));
        QVERIFY(!record.contains("Feature"));
    }
    QCOMPARE(kinds, (QStringList{"FaceInfo", "FaceInfo", "FaceInfo", "FaceInfo", "SnapedObjInfo", "SnapedObjInfo"}));
    // Faces in the order the device sent them.
    const QJsonArray sentFaces = sent.value("faces").toArray();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(ids.at(i), sentFaces.at(i).toObject().value("Id"));
    QTRY_COMPARE_WITH_TIMEOUT(
        QDir(LocalConfig::instance()->faceCacheDir).entryList({QStringLiteral("*.face")}, QDir::Files),
        QStringList(), FaceTransportDevsimTest::waitMs);
}

QTEST_MAIN(tst_FaceTransportDevsim)
#include "tst_facetransportdevsim.moc"
