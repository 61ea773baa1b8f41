// The parameter entries and the registry against the network library fake:
// request types, result codes, the buffer rule, the pages every message id
// reaches, the connection's notification and what a logout or the
// destruction of a connection leaves in the pages.

#include "params/cparambase.h"
#include "params/jsonpage.h"
#include "sdk/maker/param_registry.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_notify.h"
#include "sdk/wrapper_api.h"
#include "support/fakektnet.h"

#include <QtTest>

#include <cstring>
#include <typeinfo>

namespace {

const QByteArray kLogin = R"({"ip or id":"127.0.0.1","media port":9000,"user":"admin","password":"pw"})";

void ignoreStatus(const char *, void *)
{
}

int login(void *connection)
{
    LoginCallRecord call{connection, kLogin.constData(), ignoreStatus, nullptr, nullptr, nullptr};
    return wrapperLogin(&call);
}

struct Received
{
    QList<QPair<int, QByteArray>> calls;
};

void receive(int32_t code, const char *json, void *user)
{
    static_cast<Received *>(user)->calls.append({code, QByteArray(json)});
}

} // namespace

class tst_ParamsEntries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void registryHoldsEveryPage_data();
    void registryHoldsEveryPage();
    void getResults_data();
    void getResults();
    void setResults_data();
    void setResults();
    void replyBufferRule_data();
    void replyBufferRule();
    void nullConnectionBeforeTheRequest();
    void queryWithoutDataSendsNothing();
    void setHandsDataUnchanged();
    void logoutClearsPendingSet();
    void destroyedConnectionLeavesNothing();
    void notifyJson_data();
    void notifyJson();
    void connectionAnswersForThePages();

private:
    void *m_connection = nullptr;
};

void tst_ParamsEntries::init()
{
    fakektnet::reset();
    m_connection = wrapperCreateConnection();
    QCOMPARE(login(m_connection), 0);
}

void tst_ParamsEntries::cleanup()
{
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
}

void tst_ParamsEntries::registryHoldsEveryPage_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<QByteArray>("className");
    const QList<QPair<int, const char *>> pages = {
        {429, "JsonPage"}, {502, "CSysInfBase"}, {503, "SysInfHdd"}, {504, "SysParamSerial"},
        {505, "SysParamUSer"}, {508, "VideoSet"}, {509, "VideoCover"}, {510, "SysParamPTZ"}, {511, "NetBase"},
        {512, "NetDNS"}, {514, "NetEmail"}, {516, "AlarmMotion"}, {517, "AlarmAbnormity"}, {518, "AlarmIO"},
        {519, "RecConfig"}, {520, "RecPlan"}, {521, "Defaultparam"}, {522, "IntelligentPlan"},
        {524, "SysParamDst"}, {525, "CSysMaintain"}, {529, "PlatformSet"}, {530, "IPCSet"}, {547, "IPFilter"},
        {548, "RTSP"}, {549, "FTP"}, {556, "AutoUpgrade"}, {558, "CSystemID"}, {563, "NormalCloSto"},
        {564, "NormalCloStoEm"}, {566, "PerimeterLine"}, {568, "GoodsLostLegacy"}, {570, "MainEncode"},
        {571, "SubEncode"}, {572, "MobileEncode"}, {573, "ChLive"}, {578, "EmailPlan"}, {581, "VoiceCtrl"},
        {582, "AlarmBlock"}, {585, "RecPlanSmart"}, {587, "ImgCtrl"}, {589, "ProManage"}, {591, "VideoRoi"},
        {592, "LensShade"}, {596, "KTPush"}, {597, "AnalogCh"}, {598, "CaptureSet"}, {599, "CaptureJh"},
        {601, "ZeroChannel"}, {701, "ChnInfo"}, {702, "RecInfo"}, {703, "PerimeterZone"},
        {705, "HumanDetection"}, {706, "FaceDetection"}, {707, "PeopleCrossCounting"}, {708, "ShowIntell"},
        {709, "EPlatform"}, {711, "FishEye"}, {713, "SwitchSet"}, {714, "UserAF"}, {715, "LiveParam"},
        {716, "AlarmPlan"}, {717, "Brand006Wifi"}, {722, "GB28181"}, {723, "AlarmPIR"},
        {724, "TypeMeterRecognition"}, {725, "IntrusionDetection"}, {726, "RedMantleDetection"},
        {728, "KTPushSubscription"}, {804, "HttpSet"}, {805, "Brand006CloSto"}, {807, "VideoOutput"},
        {808, "AlarmNewIO"}, {809, "NetFilter"}, {810, "Brand068Report"}, {813, "NewNetEmail"},
        {814, "AlarmPtz"}, {815, "AlarmEncode"}, {817, "Brand150FD"}, {818, "IOAlarmManage"}, {819, "IEEEX"},
        {822, "SSL"}, {823, "SendCertificate"}, {825, "SNMP"}, {826, "IntelligentNewUser"}, {827, "SXHTTPS"},
        {838, "FloodLight"}, {861, "SoundAlarm"}, {863, "IPFilterList"}, {866, "FtpPlan"},
        {868, "PtzSchedule"}, {872, "NetVPN"}, {160608, "Devlog"}, {160825, "RecPlanIPC"},
        {161121, "CGetSetParam"},
    };
    QCOMPARE(pages.size(), 94);
    for (const auto &page : pages)
        QTest::newRow(page.second) << page.first << QByteArray(page.second);
}

void tst_ParamsEntries::registryHoldsEveryPage()
{
    QFETCH(int, message);
    QFETCH(QByteArray, className);
    QCOMPARE(ParamRegistry::instance().size(), std::size_t(94));
    CParamBase *page = ParamRegistry::instance().page(message);
    QVERIFY(page);
    // Mangled names end with the class name (preceded by its length).
    QVERIFY(QByteArray(typeid(*page).name()).endsWith(QByteArray::number(className.size()) + className));
}

void tst_ParamsEntries::getResults_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("deviceCalls");
    QTest::newRow("text that is not JSON") << QByteArray("{\"message\":429") << -3 << 0;
    QTest::newRow("message id 0") << QByteArray("{\"message\":0,\"type\":1000}") << -11 << 0;
    QTest::newRow("message id 999") << QByteArray("{\"message\":999,\"type\":1000}") << -11 << 0;
    QTest::newRow("message id as text") << QByteArray("{\"message\":\"429\",\"type\":900}") << -11 << 0;
    QTest::newRow("JSON page query") << QByteArray("{\"message\":429,\"type\":900,\"data\":\"{}\"}") << 0 << 1;
    QTest::newRow("JSON page get of current values") << QByteArray("{\"message\":429,\"type\":1000}") << -1 << 0;
    QTest::newRow("JSON page get of defaults") << QByteArray("{\"message\":429,\"type\":1200}") << -1 << 0;
    QTest::newRow("type 255 selects nothing") << QByteArray("{\"message\":429,\"type\":255}") << -1 << 0;
    QTest::newRow("type 300 reaches the unoffered get by type") << QByteArray("{\"message\":429,\"type\":300}")
                                                                << -1 << 0;
    QTest::newRow("negative type") << QByteArray("{\"message\":429,\"type\":-5}") << -1 << 0;
    QTest::newRow("type as text selects nothing") << QByteArray("{\"message\":429,\"type\":\"900\",\"data\":\"{}\"}")
                                                  << -1 << 0;
    // The recording state offers only the all-channel get.
    QTest::newRow("get the page does not offer") << QByteArray("{\"message\":702,\"type\":3}") << -1 << 0;
    QTest::newRow("set type on the get entry") << QByteArray("{\"message\":429,\"type\":2000}") << -1 << 0;
}

void tst_ParamsEntries::getResults()
{
    QFETCH(QByteArray, request);
    QFETCH(int, result);
    QFETCH(int, deviceCalls);
    char buffer[256];
    std::memset(buffer, 'x', sizeof buffer);
    QCOMPARE(wrapperGetParam(m_connection, request.constData(), buffer, sizeof buffer), result);
    QCOMPARE(fakektnet::callsOf("KTNetQueryParamJson").size() + fakektnet::callsOf("KTNetQueryParam").size(),
             deviceCalls);
    if (result != 0)
        QCOMPARE(buffer[0], 'x'); // written only on success
    else
        QCOMPARE(QByteArray(buffer), QByteArray("{}"));
}

void tst_ParamsEntries::setResults_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("deviceResult");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("deviceCalls");
    QTest::newRow("header that is not JSON") << QByteArray("{") << QByteArray("{}") << 1 << -3 << 0;
    QTest::newRow("message id 0") << QByteArray("{\"message\":0,\"type\":2000}") << QByteArray("{}") << 1 << -11 << 0;
    QTest::newRow("message id 999") << QByteArray("{\"message\":999,\"type\":2000}") << QByteArray("{}") << 1 << -11
                                    << 0;
    QTest::newRow("JSON page set done") << QByteArray("{\"message\":429,\"type\":2000}") << QByteArray("{}") << 1
                                        << 0 << 1;
    QTest::newRow("JSON page set failed") << QByteArray("{\"message\":429,\"type\":2000}") << QByteArray("{}") << 0
                                          << -1 << 1;
    QTest::newRow("asynchronous start reports -1") << QByteArray("{\"message\":429,\"type\":2000}")
                                                   << QByteArray("{\"Async\":true}") << 1 << -1 << 1;
    QTest::newRow("get type on the set entry") << QByteArray("{\"message\":429,\"type\":1000}") << QByteArray("{}")
                                               << 1 << -1 << 0;
    QTest::newRow("type 801 is not offered") << QByteArray("{\"message\":429,\"type\":801}") << QByteArray("{}") << 1
                                             << -1 << 0;
    QTest::newRow("type 800 is not offered") << QByteArray("{\"message\":429,\"type\":800}") << QByteArray("{}") << 1
                                             << -1 << 0;
    QTest::newRow("channel type is not offered") << QByteArray("{\"message\":429,\"type\":3}") << QByteArray("{}")
                                                 << 1 << -1 << 0;
    QTest::newRow("set the page does not offer does not report success")
        << QByteArray("{\"message\":702,\"type\":2000}") << QByteArray("[]") << 1 << -1 << 0;
}

void tst_ParamsEntries::setResults()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, data);
    QFETCH(int, deviceResult);
    QFETCH(int, result);
    QFETCH(int, deviceCalls);
    fakektnet::setJsonSetResult(deviceResult);
    QCOMPARE(wrapperSetParam(m_connection, header.constData(), data.constData()), result);
    QCOMPARE(fakektnet::callsOf("KTNetSetParamJson").size() + fakektnet::callsOf("KTNetAsyncStartSetParamJson").size()
                 + fakektnet::callsOf("KTNetSetParam").size(),
             deviceCalls);
}

void tst_ParamsEntries::replyBufferRule_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("result");
    QTest::newRow("reply exactly as long as the buffer") << QByteArray("{\"a\":1}") << 7 << -6;
    QTest::newRow("one character less fits") << QByteArray("{\"a\":1}") << 8 << 0;
    QTest::newRow("empty reply") << QByteArray("") << 64 << -6;
    QTest::newRow("no buffer") << QByteArray("{}") << 0 << -6;
}

void tst_ParamsEntries::replyBufferRule()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, size);
    QFETCH(int, result);
    fakektnet::setJsonQueryReply(reply);
    QByteArray buffer(64, 'x');
    QCOMPARE(wrapperGetParam(m_connection, R"({"message":429,"type":900,"data":"{}"})", buffer.data(), size), result);
    if (result == 0)
        QCOMPARE(QByteArray(buffer.constData()), reply);
    else
        QCOMPARE(buffer, QByteArray(64, 'x'));
}

void tst_ParamsEntries::nullConnectionBeforeTheRequest()
{
    char buffer[16];
    QCOMPARE(wrapperGetParam(nullptr, "not json", buffer, sizeof buffer), -4);
    QCOMPARE(wrapperSetParam(nullptr, "not json", "{}"), -4);
}

void tst_ParamsEntries::queryWithoutDataSendsNothing()
{
    char buffer[16];
    QCOMPARE(wrapperGetParam(m_connection, R"({"message":429,"type":900})", buffer, sizeof buffer), -1);
    QVERIFY(fakektnet::callsOf("KTNetQueryParamJson").isEmpty());
}

void tst_ParamsEntries::setHandsDataUnchanged()
{
    const QByteArray data = "{ \"a\" : [1, 2],\n \"b\": \"\xc3\xbc\" }";
    QCOMPARE(wrapperSetParam(m_connection, R"({"message":429,"type":2000})", data.constData()), 0);
    QCOMPARE(fakektnet::callsOf("KTNetSetParamJson").value(0).texts.value(0), data);
    QCOMPARE(wrapperSetParam(m_connection, R"({"message":429,"type":2000})", nullptr), -1);
}

void tst_ParamsEntries::logoutClearsPendingSet()
{
    const char *header = R"({"message":429,"type":2000})";
    QCOMPARE(wrapperSetParam(m_connection, header, R"({"Async":true})"), -1);
    auto *page = static_cast<JsonPage *>(ParamRegistry::instance().page(429));
    auto *connection = static_cast<wrapper_connection *>(m_connection);
    QVERIFY(page->setPending(connection));
    QCOMPARE(wrapperLogout(m_connection), 0);
    // The login's stop dropped the request without a completion.
    QVERIFY(fakektnet::pendingJsonSets().isEmpty());
    QVERIFY(!page->setPending(connection));
    QCOMPARE(login(m_connection), 0);
    QCOMPARE(wrapperSetParam(m_connection, header, "{}"), 0);
}

void tst_ParamsEntries::destroyedConnectionLeavesNothing()
{
    const char *header = R"({"message":429,"type":2000})";
    void *other = wrapperCreateConnection();
    fakektnet::setStartResult(2);
    QCOMPARE(login(other), 0);
    QCOMPARE(wrapperSetParam(other, header, R"({"Async":true})"), -1);
    auto *page = static_cast<JsonPage *>(ParamRegistry::instance().page(429));
    ParamConnection *key = static_cast<wrapper_connection *>(other);
    QVERIFY(page->setPending(key));
    QCOMPARE(wrapperDestroyConnection(other), 0);
    QVERIFY(!page->setPending(key));
}

void tst_ParamsEntries::notifyJson_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("remoteTestSet");
    QTest::addColumn<bool>("pageReplySet");
    QTest::addColumn<QString>("receiver");
    QTest::newRow("remote test result") << 12 << 7 << true << true << "remote test";
    QTest::newRow("remote test without its receiver") << 12 << 7 << false << true << "";
    QTest::newRow("page report") << 35 << 5 << true << true << "page reply";
    QTest::newRow("page report without its receiver") << 35 << 5 << true << false << "";
    QTest::newRow("kind 5 with another code") << 36 << 5 << true << true << "";
    QTest::newRow("code 35 with another kind") << 35 << 4 << true << true << "";
}

void tst_ParamsEntries::notifyJson()
{
    QFETCH(int, code);
    QFETCH(int, kind);
    QFETCH(bool, remoteTestSet);
    QFETCH(bool, pageReplySet);
    QFETCH(QString, receiver);
    auto *connection = static_cast<wrapper_connection *>(m_connection);
    Received remoteTest, pageReply;
    if (remoteTestSet) {
        connection->remoteTestCallback = receive;
        connection->remoteTestUser = &remoteTest;
    }
    if (pageReplySet) {
        connection->pageReplyCallback = receive;
        connection->pageReplyUser = &pageReply;
    }
    Json::Value value(Json::objectValue);
    value["Page"] = 429;
    wrapperNotifyJson(connection, code, kind, value);
    connection->remoteTestCallback = nullptr;
    connection->pageReplyCallback = nullptr;
    QCOMPARE(remoteTest.calls.size(), receiver == "remote test" ? 1 : 0);
    QCOMPARE(pageReply.calls.size(), receiver == "page reply" ? 1 : 0);
    const Received &got = receiver == "remote test" ? remoteTest : pageReply;
    if (!receiver.isEmpty()) {
        QCOMPARE(got.calls.first().first, code);
        QCOMPARE(got.calls.first().second, QByteArray("{\n\t\"Page\" : 429\n}"));
    }
}

void tst_ParamsEntries::connectionAnswersForThePages()
{
    QByteArray record(1232, '\0');
    record[0x05] = char(4);                     // device class 4 in bits 40..43
    record[0xA9] = char(2);                     // AlarmOutNum
    fakektnet::setDevInfo(1, record);
    fakektnet::deliverStatus(101);
    ParamConnection *connection = static_cast<wrapper_connection *>(m_connection);
    QCOMPARE(connection->deviceClass(), 4);
    QCOMPARE(int(connection->AlarmOutNum()), 2);
    QCOMPARE(connection->paramLoginHandle(), KTNetHandle(1));
    wrapperLogout(m_connection);
    QCOMPARE(connection->paramLoginHandle(), KTNetHandle(0));
}

QTEST_GUILESS_MAIN(tst_ParamsEntries)
#include "tst_paramsentries.moc"
