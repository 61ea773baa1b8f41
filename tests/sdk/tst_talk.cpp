// The wrapper's talk sessions against both library fakes: the request
// records built from the caller's JSON, the order of the library calls, the
// callbacks that carry audio between the libraries, and the texts that reach
// the caller (and none after the stop).
#include "sdk/maker/wrapper_log.h"
#include "sdk/wrapper_api.h"
#include "support/fakektnet.h"
#include "support/fakektplay.h"

#include "wrapperfixtures.h"

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>

#include <QTemporaryDir>
#include <QtTest>

using wrapperfixtures::g_received;
using wrapperfixtures::logLines;

namespace {

QByteArrayList talkPlayFunctions()
{
    QByteArrayList names;
    for (const fakektplay::Call &call : fakektplay::talkCalls())
        names << call.function;
    return names;
}

KTPlayDualTalkRecord lastPlayRecord()
{
    KTPlayDualTalkRecord record{};
    for (const fakektplay::Call &call : fakektplay::talkCalls()) {
        if (call.function == "KTPlayStartDualTalk" && call.record.size() == int(sizeof record))
            std::memcpy(&record, call.record.constData(), sizeof record);
    }
    return record;
}

QVector<fakektnet::Call> talkNetCalls(const char *function)
{
    QVector<fakektnet::Call> found;
    for (const fakektnet::Call &call : fakektnet::talkCalls()) {
        if (call.function == function)
            found << call;
    }
    return found;
}

} // namespace

class tst_Talk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void requestRecords_data();
    void requestRecords();
    void wrongKindsReadAsMissing();
    void startAndStopCallTheLibrariesInOrder();
    void unparsableRequest();
    void noPlayInstance();
    void refusedTalkLeavesNothingBehind();
    void nullConnection();
    void deviceAudioReachesThePlayer();
    void audioDuringTheStartIsTaken();
    void microphoneAudioReachesTheDevice();
    void statusCodes_data();
    void statusCodes();
    void textsPassUnchanged();
    void audioLevels_data();
    void audioLevels();
    void nothingAfterTheStop();
    void stopWaitsForARunningReport();
    void logoutStopsTheTalk();

private:
    // Starts a talk with the JSON; null when refused.
    void *startTalk(const QByteArray &json);

    QTemporaryDir m_logFolder;
    void *m_connection = nullptr;
};

void tst_Talk::initTestCase()
{
    QVERIFY(wrapperfixtures::openLog(m_logFolder.path()));
}

void tst_Talk::init()
{
    fakektnet::reset();
    fakektnet::resetTalks();
    fakektplay::reset();
    fakektplay::resetTalk();
    g_received.clear();
    QFile::resize(wrapperlog::path(), 0);
    m_connection = wrapperCreateConnection();
    QCOMPARE(wrapperfixtures::logIn(m_connection), 0);
}

void tst_Talk::cleanup()
{
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
}

void *tst_Talk::startTalk(const QByteArray &json)
{
    return wrapperStartTalk(m_connection, json.constData(), wrapperfixtures::statusReceived, &g_received);
}

void tst_Talk::requestRecords_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("modeA");
    QTest::addColumn<int>("fullDuplex");
    QTest::addColumn<int>("analogue");
    QTest::addColumn<int>("playFlag");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("channel");
    QTest::newRow("half duplex, no rate: 8000")
        << QByteArray(R"({"channel":2,"talk mode":"half duplex"})") << 1 << 0 << 0 << 1 << 8000 << 1 << 2;
    QTest::newRow("half duplex with echo cancellation still plays")
        << QByteArray(R"({"talk mode":"half duplex","enable aec":true})") << 1 << 0 << 0 << 1 << 8000 << 1 << 0;
    QTest::newRow("full duplex with echo cancellation")
        << QByteArray(R"({"talk mode":"full duplex","enable aec":true,"sample rate":16000,"audio format":"aac lc"})")
        << 1 << 1 << 0 << 0 << 16000 << 10 << 0;
    QTest::newRow("full duplex without")
        << QByteArray(R"({"talk mode":"full duplex","sample rate":0,"audio format":"g726 asf"})")
        << 1 << 1 << 0 << 1 << 8000 << 38 << 0;
    QTest::newRow("old mode with echo cancellation")
        << QByteArray(R"({"talk mode":"old mode","enable aec":true})") << 0 << 0 << 0 << 0 << 8000 << 1 << 0;
    QTest::newRow("old mode") << QByteArray(R"({"talk mode":"old mode"})") << 0 << 0 << 0 << 1 << 8000 << 1 << 0;
    QTest::newRow("analogue audio with echo cancellation")
        << QByteArray(R"({"talk mode":"analogue audio","enable aec":true})") << 0 << 0 << 1 << 0 << 8000 << 1 << 0;
    QTest::newRow("analogue audio")
        << QByteArray(R"({"talk mode":"analogue audio","audio format":"AAC LC"})") << 0 << 0 << 1 << 1 << 8000 << 1 << 0;
    QTest::newRow("unknown mode is half duplex")
        << QByteArray(R"({"talk mode":"simplex","enable aec":true,"audio format":"g711"})")
        << 1 << 0 << 0 << 1 << 8000 << 1 << 0;
}

void tst_Talk::requestRecords()
{
    QFETCH(QByteArray, json);
    QFETCH(int, modeA);
    QFETCH(int, fullDuplex);
    QFETCH(int, analogue);
    QFETCH(int, playFlag);
    QFETCH(int, sampleRate);
    QFETCH(int, format);
    QFETCH(int, channel);
    void *talk = startTalk(json);
    QVERIFY(talk);

    const QVector<fakektnet::Call> starts = talkNetCalls("KTNetStartDualtalk");
    QCOMPARE(starts.size(), 1);
    const QByteArray record = starts.first().record;
    QCOMPARE(record.size(), 72);
    QCOMPARE(starts.first().handle, KTNetHandle(1)); // the login's handle
    // The record field by field, as the device's talk table gives it.
    QCOMPARE(record.mid(8, 8), wrapperfixtures::pointerBytes(talk));
    QCOMPARE(int(uint8_t(record[28])), modeA);
    QCOMPARE(int(uint8_t(record[29])), fullDuplex);
    QCOMPARE(int(uint8_t(record[30])), analogue);
    QCOMPARE(record.mid(32, 4), wrapperfixtures::u32Bytes(uint32_t(channel)));
    QVERIFY(record.mid(0, 8) != QByteArray(8, '\0'));
    QVERIFY(record.mid(40, 8) != QByteArray(8, '\0'));
    QVERIFY(record.mid(48, 8) != QByteArray(8, '\0'));
    const QByteArray rest = wrapperfixtures::uncoveredBytes(record, {{0, 8}, {8, 8}, {28, 3}, {32, 4}, {40, 8}, {48, 8}});
    QCOMPARE(rest, QByteArray(72, '\0'));

    const KTPlayDualTalkRecord play = lastPlayRecord();
    QCOMPARE(int(play.SampleRate), sampleRate);
    QCOMPARE(int(play.BitsPerSample), 16);
    QCOMPARE(int(play.AudioFormat), format);
    QCOMPARE(int(play.PlayFlag), playFlag);
    QCOMPARE(int(play.Reserved), 0);
    QCOMPARE(wrapperReleaseInstance(m_connection, talk), 0);
}

void tst_Talk::wrongKindsReadAsMissing()
{
    void *talk = startTalk(R"({"channel":"3","talk mode":7,"sample rate":"fast","audio format":[1],)"
                           R"("enable aec":"yes","enable db":1})");
    QVERIFY(talk);
    const DualtalkRecord request = fakektnet::lastTalk();
    QCOMPARE(request.Channel, 0u);
    QCOMPARE(int(request.ModeA), 1);
    QCOMPARE(int(request.FullDuplex), 0);
    const KTPlayDualTalkRecord play = lastPlayRecord();
    QCOMPARE(play.SampleRate, 8000u);
    QCOMPARE(play.AudioFormat, 1u);
    QCOMPARE(play.PlayFlag, 1u);
    // "enable db" of the wrong kind is off: no level text.
    fakektplay::deliverAudioLevels(fakektplay::lastInstance(), -20, -35);
    QCOMPARE(g_received.count.load(), 0);
    QCOMPARE(wrapperReleaseInstance(m_connection, talk), 0);
}

void tst_Talk::startAndStopCallTheLibrariesInOrder()
{
    void *talk = startTalk(R"({"talk mode":"full duplex"})");
    QVERIFY(talk);
    const QVector<fakektplay::Call> creates = fakektplay::callsOf("KTPlayCreatePlayInstance");
    QCOMPARE(creates.size(), 1);
    QCOMPARE(int(creates.first().value1), 3);
    QCOMPARE(talkPlayFunctions(), (QByteArrayList{"KTPlayRegisterSetDualCallback",
                                                  "KTPlayRegisterSetAudioDbCallback", "KTPlayStartDualTalk"}));
    const KTPlayHandle play = fakektplay::lastInstance();
    for (const fakektplay::Call &call : fakektplay::talkCalls())
        QCOMPARE(call.play, play);
    QVERIFY(logLines().contains("[10.0.0.5] call <talk start> result:success\n"));

    const KTNetHandle handle = fakektnet::lastTalkHandle();
    QCOMPARE(wrapperReleaseInstance(m_connection, talk), 0);
    QVERIFY(fakektnet::talkStopped(handle));
    QCOMPARE(talkNetCalls("KTNetStopDualtalk").size(), 1);
    QCOMPARE(talkNetCalls("KTNetStopDualtalk").first().value, handle);
    QCOMPARE(talkPlayFunctions().last(), QByteArray("KTPlayStopDualTalk"));
    QVERIFY(fakektplay::isDestroyed(play));
    QVERIFY(logLines().contains("[10.0.0.5] call <talk stop> result:success\n"));
}

void tst_Talk::unparsableRequest()
{
    QVERIFY(!startTalk("{\"talk mode\": "));
    QVERIFY(logLines().contains("[10.0.0.5] call <talk start> error:kt_parse_json_error\n"));
    QVERIFY(fakektnet::talkCalls().isEmpty());
    QVERIFY(fakektplay::callsOf("KTPlayCreatePlayInstance").isEmpty());
}

void tst_Talk::noPlayInstance()
{
    fakektplay::setCreateFails(true);
    QVERIFY(!startTalk(R"({"talk mode":"full duplex"})"));
    QVERIFY(fakektnet::talkCalls().isEmpty());
    QVERIFY(!logLines().contains("<talk start>"));
}

void tst_Talk::refusedTalkLeavesNothingBehind()
{
    fakektnet::setTalkStartResult(0);
    QVERIFY(!startTalk(R"({"talk mode":"full duplex"})"));
    QVERIFY(logLines().contains("[10.0.0.5] call <talk start> result:fail\n"));
    // The talk play instance made for it is stopped and destroyed, not leaked.
    const KTPlayHandle play = fakektplay::lastInstance();
    QVERIFY(play);
    QVERIFY(fakektplay::isDestroyed(play));
    QVERIFY(!talkPlayFunctions().contains("KTPlayStartDualTalk"));
    // Nothing was entered in the connection: logging out stops nothing more.
    const int netCalls = fakektnet::talkCalls().size();
    QCOMPARE(wrapperLogout(m_connection), 0);
    QCOMPARE(fakektnet::talkCalls().size(), netCalls);
}

void tst_Talk::nullConnection()
{
    QVERIFY(!wrapperStartTalk(nullptr, R"({"talk mode":"full duplex"})", wrapperfixtures::statusReceived,
                              &g_received));
    QVERIFY(fakektnet::talkCalls().isEmpty());
}

void tst_Talk::deviceAudioReachesThePlayer()
{
    void *talk = startTalk(R"({"talk mode":"full duplex"})");
    QVERIFY(talk);
    const KTPlayHandle play = fakektplay::lastInstance();
    fakektnet::deliverTalkAudio(QByteArray("device audio"));
    fakektnet::deliverTalkAudio(QByteArray("more audio"));
    QCOMPARE(fakektplay::frameCount(play), 2);
    const QVector<fakektplay::Call> inputs = fakektplay::callsOf("KTPlayInputNetFrame");
    QCOMPARE(inputs.size(), 2);
    QCOMPARE(inputs.first().play, play);
    // Audio is no text for the caller.
    QCOMPARE(g_received.count.load(), 0);
    QCOMPARE(wrapperReleaseInstance(m_connection, talk), 0);
}

void tst_Talk::audioDuringTheStartIsTaken()
{
    fakektnet::deliverAudioDuringNextStart(QByteArray("first words"));
    void *talk = startTalk(R"({"talk mode":"full duplex"})");
    QVERIFY(talk);
    QCOMPARE(fakektplay::frameCount(fakektplay::lastInstance()), 1);
    QCOMPARE(wrapperReleaseInstance(m_connection, talk), 0);
}

void tst_Talk::microphoneAudioReachesTheDevice()
{
    void *talk = startTalk(R"({"talk mode":"full duplex"})");
    QVERIFY(talk);
    const KTNetHandle handle = fakektnet::lastTalkHandle();
    fakektplay::deliverMicrophone(fakektplay::lastInstance(), QByteArray("spoken words"));
    const QVector<fakektnet::Call> sends = talkNetCalls("KTNetSendDualtalkData");
    QCOMPARE(sends.size(), 1);
    QCOMPARE(sends.first().handle, handle);
    QCOMPARE(sends.first().record, QByteArray("spoken words"));
    QCOMPARE(sends.first().value, int64_t(12));
    QCOMPARE(wrapperReleaseInstance(m_connection, talk), 0);
}

void tst_Talk::statusCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArrayList>("texts");
    QTest::newRow("350: the device ended the talk") << 350 << QByteArrayList{"{\n\t\"status\" : \"talk close\"\n}"};
    QTest::newRow("349: nothing") << 349 << QByteArrayList{};
    QTest::newRow("204: nothing") << 204 << QByteArrayList{};
    QTest::newRow("0: nothing") << 0 << QByteArrayList{};
}

void tst_Talk::statusCodes()
{
    QFETCH(int, code);
    QFETCH(QByteArrayList, texts);
    void *talk = startTalk(R"({"talk mode":"full duplex"})");
    QVERIFY(talk);
    fakektnet::deliverTalkStatus(code);
    QCOMPARE(g_received.all(), texts);
    QCOMPARE(wrapperReleaseInstance(m_connection, talk), 0);
}

void tst_Talk::textsPassUnchanged()
{
    void *talk = startTalk(R"({"talk mode":"full duplex"})");
    QVERIFY(talk);
    fakektnet::deliverTalkText("{\"talk\": \"open\", not even JSON");
    fakektnet::deliverTalkText(nullptr);
    QCOMPARE(g_received.all(), QByteArrayList{"{\"talk\": \"open\", not even JSON"});
    QCOMPARE(wrapperReleaseInstance(m_connection, talk), 0);
}

void tst_Talk::audioLevels_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArrayList>("texts");
    QTest::newRow("with \"enable db\"") << QByteArray(R"({"talk mode":"full duplex","enable db":true})")
                                       << QByteArrayList{"{\"record db\": -20, \"play db\": -35}"};
    QTest::newRow("\"enable db\" false") << QByteArray(R"({"talk mode":"full duplex","enable db":false})")
                                         << QByteArrayList{};
    QTest::newRow("without") << QByteArray(R"({"talk mode":"full duplex"})") << QByteArrayList{};
}

void tst_Talk::audioLevels()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArrayList, texts);
    void *talk = startTalk(json);
    QVERIFY(talk);
    fakektplay::deliverAudioLevels(fakektplay::lastInstance(), -20, -35);
    QCOMPARE(g_received.all(), texts);
    QCOMPARE(wrapperReleaseInstance(m_connection, talk), 0);
}

void tst_Talk::nothingAfterTheStop()
{
    void *talk = startTalk(R"({"talk mode":"full duplex","enable db":true})");
    QVERIFY(talk);
    const KTPlayHandle play = fakektplay::lastInstance();
    const KTNetHandle handle = fakektnet::lastTalkHandle();
    QCOMPARE(wrapperReleaseInstance(m_connection, talk), 0);
    fakektnet::deliverTalkStatus(350, handle);
    fakektnet::deliverTalkText("late", handle);
    fakektnet::deliverTalkAudio("late audio", handle);
    fakektplay::deliverAudioLevels(play, -1, -1);
    fakektplay::deliverMicrophone(play, "late words");
    QCOMPARE(g_received.count.load(), 0);
    QVERIFY(talkNetCalls("KTNetSendDualtalkData").isEmpty());
    QCOMPARE(fakektplay::callsOf("KTPlayInputNetFrame").size(), 0);
}

void tst_Talk::stopWaitsForARunningReport()
{
    void *talk = startTalk(R"({"talk mode":"full duplex"})");
    QVERIFY(talk);
    const bool waited = wrapperfixtures::endWaitsForRunningReport(
        [] { std::thread([] { fakektnet::deliverTalkStatus(350); }).detach(); },
        [&] { wrapperReleaseInstance(m_connection, talk); });
    QVERIFY(waited);
    QCOMPARE(g_received.count.load(), 1);
}

void tst_Talk::logoutStopsTheTalk()
{
    void *talk = startTalk(R"({"talk mode":"full duplex"})");
    QVERIFY(talk);
    const KTPlayHandle play = fakektplay::lastInstance();
    const KTNetHandle handle = fakektnet::lastTalkHandle();
    QCOMPARE(wrapperLogout(m_connection), 0);
    QVERIFY(fakektnet::talkStopped(handle));
    QVERIFY(fakektplay::isDestroyed(play));
    QVERIFY(logLines().contains("[10.0.0.5] call <logout_clear_instance> name:talk\n"));
}

QTEST_MAIN(tst_Talk)
#include "tst_talk.moc"
