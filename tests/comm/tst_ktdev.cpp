// The device object's operations over a fake wrapper: what reaches the
// vendor, what the caller gets back and which sessions it refuses.

#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"

#include "eventcatcher.h"
#include "fakewrapper.h"

#include <QImage>
#include <QJsonObject>
#include <QtTest>

class tst_KtDev : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loginPassesTheRequestAndAlwaysAnswersZero_data();
    void loginPassesTheRequestAndAlwaysAnswersZero();
    void unregisteredSessionsAreRefused_data();
    void unregisteredSessionsAreRefused();
    void soundOpensOnlyForOne_data();
    void soundOpensOnlyForOne();
    void abilityFailsExactlyWhenTheFirstValueIsMinusOne_data();
    void abilityFailsExactlyWhenTheFirstValueIsMinusOne();
    void deviceInfoNeedsANonEmptyObject_data();
    void deviceInfoNeedsANonEmptyObject();
    void syncPlaybackTakesAtMostSixteen();
    void asyncJsonRequestsAreMessage429_data();
    void asyncJsonRequestsAreMessage429();
    void simpleCommandFieldsInOrder();
    void tunnelStopsOnce();
    void stopLocalRecordExCopiesTheRecordInfo_data();
    void stopLocalRecordExCopiesTheRecordInfo();
    void picturesAreUploadedAsPngInOrder();
    void failedStartsLeaveNothingRegistered_data();
    void failedStartsLeaveNothingRegistered();

private:
    ktDev *m_device = nullptr;
    EventCatcher m_receiver;
    StreamOpenRequest m_preview;
};

void tst_KtDev::init()
{
    fakewrapper::reset();
    m_receiver.events.clear();
    m_device = createDevice(0);
    m_preview = StreamOpenRequest{};
    m_preview.receiver = &m_receiver;
    m_preview.options = "{\"channel\":0}";
}

void tst_KtDev::cleanup()
{
    destroyDevice(&m_device);
    QVERIFY(!m_device);
}

void tst_KtDev::loginPassesTheRequestAndAlwaysAnswersZero_data()
{
    QTest::addColumn<int>("dispatchResult");
    QTest::addColumn<bool>("connectFailPosted");
    QTest::newRow("login started: the outcome comes later") << 0 << false;
    QTest::newRow("login refused: connect fail at once") << -1 << true;
    QTest::newRow("bad request: connect fail at once") << -3 << true;
}

void tst_KtDev::loginPassesTheRequestAndAlwaysAnswersZero()
{
    QFETCH(int, dispatchResult);
    QFETCH(bool, connectFailPosted);
    fakewrapper::setResult("wrapperLogin", dispatchResult);
    // As the session writes it: compact, members in key order, a line feed at the end.
    const QByteArray json = "{\"ddns id server addr\":\"\",\"enable_http_check\":true,\"ip or id\":\"127.0.0.1\","
                            "\"media port\":9000,\"oem type\":\"default\",\"p2p type\":\"ip\","
                            "\"password\":\"x\",\"user\":\"admin\"}\n";
    int user = 0;
    DevLoginRequest request{&m_receiver, &user, json.constData()};
    m_device->setInfoReceived(true);
    QCOMPARE(m_device->login(&request), 0);
    QVERIFY(!m_device->infoReceived());
    QCOMPARE(fakewrapper::lastLoginJson(), json);
    QCOMPARE(fakewrapper::lastLoginUser(), static_cast<void *>(m_device));
    QVERIFY(fakewrapper::lastLogin().rawAlarmCallback != nullptr);   // own SDK only
    QCOMPARE(m_device->receiver(), &m_receiver);
    QCOMPARE(m_device->user(), static_cast<void *>(&user));
    QCoreApplication::processEvents();
    if (connectFailPosted) {
        QCOMPARE(m_receiver.types(), QList<int>{1000});
        QCOMPARE(m_receiver.events.first().data, QByteArray("{\"status\":\"connect fail\"}"));
        QCOMPARE(m_receiver.events.first().user, static_cast<void *>(&user));
    } else {
        QVERIFY(m_receiver.events.isEmpty());
    }
}

void tst_KtDev::unregisteredSessionsAreRefused_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("refusal");
    QTest::newRow("start local record") << "startLocalRecord" << -1;
    QTest::newRow("stop local record") << "stopLocalRecord" << 0;
    QTest::newRow("switch stream") << "switchStreamType" << 0;
    QTest::newRow("playback control") << "playbackControl" << 0;
    QTest::newRow("sound") << "enableSound" << 0;
    QTest::newRow("volume") << "getVolume" << 0;
    QTest::newRow("played seconds") << "getPlayedSeconds" << 0;
    QTest::newRow("tunnel stop") << "stopP2pTunnel" << 0;
    QTest::newRow("face report stop") << "stopFaceAlarmReport" << 0;
    QTest::newRow("instance data") << "sendInstanceData" << 0;
}

void tst_KtDev::unregisteredSessionsAreRefused()
{
    QFETCH(QString, operation);
    QFETCH(int, refusal);
    int stranger = 0;
    void *handle = &stranger;
    const QMap<QString, std::function<int()>> calls = {
        {"startLocalRecord", [&] { return m_device->startLocalRecord(handle, "{}"); }},
        {"stopLocalRecord", [&] { return m_device->stopLocalRecord(handle); }},
        {"switchStreamType", [&] { return m_device->switchStreamType(handle, "{}"); }},
        {"playbackControl", [&] { return m_device->playbackControl(handle, "{}"); }},
        {"enableSound", [&] { return m_device->enableSound(handle, 1); }},
        {"getVolume", [&] { return m_device->getVolume(handle); }},
        {"getPlayedSeconds", [&] { return m_device->getPlayedSeconds(handle); }},
        {"stopP2pTunnel", [&] { return m_device->stopP2pTunnel(handle); }},
        {"stopFaceAlarmReport", [&] { return m_device->stopFaceAlarmReport(handle); }},
        {"sendInstanceData", [&] { return m_device->sendInstanceData(handle, "{}", 2); }},
    };
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.comm.debug=true"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^ssid not exist:"));
    const QStringList before = fakewrapper::calls();
    QCOMPARE(calls.value(operation)(), refusal);
    QCOMPARE(fakewrapper::calls(), before);
}

void tst_KtDev::soundOpensOnlyForOne_data()
{
    QTest::addColumn<int>("on");
    QTest::addColumn<QString>("entry");
    QTest::newRow("1 opens") << 1 << "wrapperOpenSound";
    QTest::newRow("2 closes") << 2 << "wrapperCloseSound";
    QTest::newRow("0 closes") << 0 << "wrapperCloseSound";
}

void tst_KtDev::soundOpensOnlyForOne()
{
    QFETCH(int, on);
    QFETCH(QString, entry);
    void *preview = m_device->openPreview(&m_preview);
    QVERIFY(preview);
    QCOMPARE(m_device->enableSound(preview, on), 0);
    QCOMPARE(fakewrapper::calls().last(), entry);
    m_device->closePreview(preview);
}

void tst_KtDev::abilityFailsExactlyWhenTheFirstValueIsMinusOne_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("byte2");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("own device with 16 channels") << 0 << 16 << true << 16 << 4;
    QTest::newRow("own device answering -1") << 0 << -1 << false << -1 << 4;
    QTest::newRow("unknown vendor") << 7 << 16 << false << -1 << -1;
}

void tst_KtDev::abilityFailsExactlyWhenTheFirstValueIsMinusOne()
{
    QFETCH(int, vendor);
    QFETCH(int, byte2);
    QFETCH(bool, ok);
    QFETCH(int, first);
    QFETCH(int, second);
    fakewrapper::setAbility(4, byte2);
    ktDev *device = createDevice(vendor);
    int a = 99;
    int b = 99;
    QCOMPARE(device->getAbility(&a, &b), ok);
    QCOMPARE(a, first);
    QCOMPARE(b, second);
    destroyDevice(&device);
}

void tst_KtDev::deviceInfoNeedsANonEmptyObject_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("device information") << 0 << QByteArray("{\"channel num\":16}") << true;
    QTest::newRow("empty object although the call succeeded") << 0 << QByteArray("{}") << false;
    QTest::newRow("not JSON") << 0 << QByteArray("info") << false;
    QTest::newRow("call failed") << -6 << QByteArray("{\"channel num\":16}") << false;
}

void tst_KtDev::deviceInfoNeedsANonEmptyObject()
{
    QFETCH(int, result);
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    fakewrapper::setDeviceInfo(result, text);
    QJsonObject info{{"kept", true}};
    QCOMPARE(m_device->getDeviceInfo(&info), ok);
    QCOMPARE(info.value("channel num").toInt(), ok ? 16 : 0);
    QCOMPARE(info.contains("kept"), !ok);
}

void tst_KtDev::syncPlaybackTakesAtMostSixteen()
{
    QList<void *> playbacks;
    static char handles[20];
    for (char &handle : handles)
        playbacks << &handle;
    SyncPlaybackRequest request{&m_receiver, nullptr};
    void *group = m_device->startSyncPlayback(playbacks, &request);
    QVERIFY(group);
    QCOMPARE(fakewrapper::lastSyncMembers().size(), 16);
    QCOMPARE(fakewrapper::lastSyncMembers().last(), static_cast<void *>(&handles[15]));
    QVERIFY(isSessionRegistered(m_device, group));
    delete takeContext(m_device, group);
}

void tst_KtDev::asyncJsonRequestsAreMessage429_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("result");
    QTest::newRow("own device") << 0 << 17;
    QTest::newRow("Hikvision answers 0") << 1 << 0;
    QTest::newRow("ONVIF answers 0") << 3 << 0;
}

void tst_KtDev::asyncJsonRequestsAreMessage429()
{
    QFETCH(int, vendor);
    QFETCH(int, result);
    fakewrapper::setResult("wrapperAsyncQueryParamJson", 17);
    ktDev *device = createDevice(vendor);
    AsyncJsonParamRequest request{};
    request.messageId = 5;
    QCOMPARE(device->asyncQueryParamJson(&request), result);
    QCOMPARE(request.messageId, 429);
    request.messageId = 5;
    device->asyncSetParamJson(&request);
    QCOMPARE(request.messageId, 429);
    if (vendor == 0)
        QCOMPARE(fakewrapper::lastAsyncMessageId(), 429);
    destroyDevice(&device);
}

void tst_KtDev::simpleCommandFieldsInOrder()
{
    char data[] = "abc";
    QCOMPARE(m_device->sendSimpleCommand(611, 5, data, 3), 0);
    const SimpleCommandInput sent = fakewrapper::lastSimpleCommand();
    QCOMPARE(sent.firstWord, 5u);      // the command
    QCOMPARE(sent.command, 611u);      // the value
    QCOMPARE(sent.param64, quint64(reinterpret_cast<quintptr>(data)));
    QCOMPARE(sent.param, 3u);
}

void tst_KtDev::tunnelStopsOnce()
{
    P2pTunnelRequest request{&m_receiver, nullptr, 1051, "{\"ip or id\":\"x\"}"};
    void *tunnel = m_device->startP2pTunnel(&request);
    QVERIFY(tunnel);
    QCOMPARE(m_device->stopP2pTunnel(tunnel), 0);
    QCOMPARE(fakewrapper::callCount("wrapperStopInstance"), 1);
    // The stopped tunnel's handle is no longer a session: a second stop is refused.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.comm.debug=true"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^ssid not exist:"));
    QCOMPARE(m_device->stopP2pTunnel(tunnel), 0);
    QCOMPARE(fakewrapper::callCount("wrapperStopInstance"), 1);
}

void tst_KtDev::stopLocalRecordExCopiesTheRecordInfo_data()
{
    QTest::addColumn<int>("vendorResult");
    QTest::addColumn<int>("result");
    QTest::addColumn<qint64>("value1");
    QTest::newRow("stopped") << 0 << 0 << qint64(111);
    QTest::newRow("refused") << 3 << -1 << qint64(-7);
}

void tst_KtDev::stopLocalRecordExCopiesTheRecordInfo()
{
    QFETCH(int, vendorResult);
    QFETCH(int, result);
    QFETCH(qint64, value1);
    fakewrapper::setResult("wrapperStopLocalRecord", vendorResult);
    void *preview = m_device->openPreview(&m_preview);
    RecordInfo info{-7, -7};
    QCOMPARE(m_device->stopLocalRecordEx(preview, &info), result);
    QCOMPARE(qint64(info.value1), value1);
    m_device->closePreview(preview);
}

void tst_KtDev::picturesAreUploadedAsPngInOrder()
{
    void *preview = m_device->openPreview(&m_preview);
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    QImage large(64, 32, QImage::Format_RGB32);
    large.fill(Qt::blue);
    const QList<qint64> ids = m_device->uploadPictureFromMemory(preview, {small, large});
    QCOMPARE(ids.size(), 2);
    QVERIFY(ids.at(0) > 0);
    QVERIFY(ids.at(1) > 0);
    QVERIFY(ids.at(0) != ids.at(1));
    m_device->closePreview(preview);
}

void tst_KtDev::failedStartsLeaveNothingRegistered_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("preview") << "wrapperOpenPreview";
    QTest::newRow("record search") << "wrapperSearchRecordByDay";
    QTest::newRow("face report") << "wrapperStartFaceAlarmReport";
    QTest::newRow("sync playback") << "wrapperStartSyncPlayback";
}

void tst_KtDev::failedStartsLeaveNothingRegistered()
{
    QFETCH(QString, entry);
    fakewrapper::setStartFails(entry.toLatin1().constData(), true);
    DevTaskRequest task{&m_receiver, nullptr, "{}"};
    SyncPlaybackRequest sync{&m_receiver, nullptr};
    void *session = nullptr;
    if (entry == "wrapperOpenPreview")
        session = m_device->openPreview(&m_preview);
    else if (entry == "wrapperSearchRecordByDay")
        session = m_device->searchRecordByDay(&task);
    else if (entry == "wrapperStartFaceAlarmReport")
        session = m_device->startFaceAlarmReport(&m_receiver);
    else
        session = m_device->startSyncPlayback({&task}, &sync);
    QVERIFY(!session);
    bool inUse = false;
    hasOpenStreams(m_device, &inUse);
    QVERIFY(!inUse);
    // The start's callback user pointer is no context any more.
    fakewrapper::Session *started = fakewrapper::lastSession();
    QVERIFY(started);
    onStatusText("{\"status\":\"late\"}", started->user);
    QCoreApplication::processEvents();
    QVERIFY(m_receiver.events.isEmpty());
}

QTEST_GUILESS_MAIN(tst_KtDev)
#include "tst_ktdev.moc"
