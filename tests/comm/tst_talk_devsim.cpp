// Two-way talk with a simulated camera, started as the live page starts it
// (ktDev::startTalk) and through the wrapper: the camera's tone is played into
// a PulseAudio null sink of the test's own, whose monitor is the only
// microphone, so what the camera hears back is its own tone coded by the
// client.

#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "sdk/wrapper_api.h"
#include "support/devsimprocess.h"
#include "support/pulsenullsink.h"
#include "support/testtimescale.h"

#include "eventcatcher.h"

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QtTest>

#include <atomic>

namespace {

const char kPassword[] = "Talk2024!";
// Waits for what must come: a safety net only, however busy the machine.
const int kWaitMs = TestTimeScale::ms(60000);
// The camera's tone is about 6000 at its peak; silence and coding noise stay
// far below this.
const int kHeardPeak = 1000;

QJsonObject talkState(DevsimProcess &devsim)
{
    return devsim.control(QJsonObject{{"cmd", "talk"}, {"device", "cam"}});
}

int talkSessions(DevsimProcess &devsim)
{
    return talkState(devsim).value("sessions").toInt(-1);
}

double bytesReceived(DevsimProcess &devsim)
{
    return talkState(devsim).value("bytes_received").toDouble(-1);
}

QJsonObject firstTalk(DevsimProcess &devsim)
{
    return talkState(devsim).value("talks").toArray().first().toObject();
}

QList<QJsonObject> talkTexts(const EventCatcher &receiver)
{
    QList<QJsonObject> texts;
    for (const EventCatcher::Caught &event : receiver.events) {
        if (event.type == DevOpCode::Talk)
            texts.append(QJsonDocument::fromJson(event.data).object());
    }
    return texts;
}

QByteArray describe(const EventCatcher &receiver)
{
    QByteArray text;
    for (const EventCatcher::Caught &event : receiver.events)
        text += QByteArray::number(event.type) + ' ' + event.data.simplified() + '\n';
    return text;
}

int countWithStatus(const EventCatcher &receiver, const QString &status)
{
    int count = 0;
    for (const QJsonObject &text : talkTexts(receiver))
        count += text.value("status").toString() == status ? 1 : 0;
    return count;
}

int countWith(const EventCatcher &receiver, const char *key)
{
    int count = 0;
    for (const QJsonObject &text : talkTexts(receiver))
        count += text.contains(QLatin1String(key)) ? 1 : 0;
    return count;
}

bool hasLoginStatus(const EventCatcher &receiver, const QString &word)
{
    for (const auto &event : receiver.events) {
        if (event.type == DevOpCode::LoginStatus
            && QJsonDocument::fromJson(event.data).object().value("status").toString() == word)
            return true;
    }
    return false;
}

// What reached a talk's callback, and whether anything came after its stop.
struct TalkReports
{
    static void received(const char *json, void *user)
    {
        auto *reports = static_cast<TalkReports *>(user);
        if (reports->stopped)
            ++reports->late;
        QMutexLocker locker(&reports->mutex);
        reports->texts.append(QByteArray(json));
    }
    int count()
    {
        QMutexLocker locker(&mutex);
        return texts.size();
    }
    QMutex mutex;
    QList<QByteArray> texts;
    std::atomic<bool> stopped{false};
    std::atomic<int> late{0};
};

// Ends what a test function left running when it failed half-way: a talk
// must end before the receiver of its texts goes.
struct OpenTalk
{
    ktDev *device = nullptr;
    void *talk = nullptr;
    void *connection = nullptr;
    ~OpenTalk()
    {
        if (device && talk)
            device->stopTalk(talk);
        if (device)
            destroyDevice(&device);
        if (connection && talk)
            wrapperReleaseInstance(connection, talk);
        if (connection)
            wrapperDestroyConnection(connection);
    }
};

} // namespace

class tst_TalkDevsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fullDuplexTalkWithTheCamera();
    void stoppedTalkLeavesNothingBehind();
    void eachFormatRoundTrips_data();
    void eachFormatRoundTrips();

private:
    // A wrapper connection logged in to the camera.
    void *loginWrapper();

    PulseNullSink m_pulse;
    DevsimProcess m_devsim;
};

void tst_TalkDevsim::initTestCase()
{
    if (!PulseNullSink::available())
        QSKIP("PulseAudio is not installed");
    QVERIFY(m_pulse.start());
    QCOMPARE(KTNetInit(), 0);
    QCOMPARE(KTPlayInitPlayLib(4, 0, 0), 0);
    QCOMPARE(wrapperInit("{}"), 0);
    const QJsonObject camera{{"id", "cam"}, {"name", "door camera"}, {"class", "ipc"}, {"channels", 1},
                             {"http_port", -1}, {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{camera}}}), qPrintable(m_devsim.errorText()));
}

void tst_TalkDevsim::cleanupTestCase()
{
    m_devsim.stop();
    KTNetRelease();
    m_pulse.stop();
}

void *tst_TalkDevsim::loginWrapper()
{
    void *connection = wrapperCreateConnection();
    static TalkReports loginWords;
    const QJsonObject loginRequest{{"ip or id", "127.0.0.1"}, {"media port", m_devsim.devicePort("cam")},
                                   {"user", "admin"}, {"password", kPassword}};
    const QByteArray loginText = QJsonDocument(loginRequest).toJson(QJsonDocument::Compact);
    LoginCallRecord login{connection, loginText.constData(), TalkReports::received, nullptr, nullptr, &loginWords};
    if (wrapperLogin(&login) != 0)
        return connection;
    (void)QTest::qWaitFor([&] {
        QMutexLocker locker(&loginWords.mutex);
        for (const QByteArray &text : loginWords.texts) {
            if (QJsonDocument::fromJson(text).object().value("status").toString() == "success")
                return true;
        }
        return false;
    }, kWaitMs);
    return connection;
}

void tst_TalkDevsim::fullDuplexTalkWithTheCamera()
{
    EventCatcher session;
    EventCatcher page;
    OpenTalk open;
    ktDev *device = createDevice(0);
    open.device = device;
    const QJsonObject login{{"ip or id", "127.0.0.1"}, {"media port", m_devsim.devicePort("cam")},
                            {"user", "admin"}, {"password", kPassword}, {"p2p type", "ip"},
                            {"oem type", "default"}};
    const QByteArray loginJson = QJsonDocument(login).toJson(QJsonDocument::Compact) + '\n';
    DevLoginRequest loginRequest{&session, &session, loginJson.constData()};
    QCOMPARE(device->login(&loginRequest), 0);
    QTRY_VERIFY_WITH_TIMEOUT(hasLoginStatus(session, "success"), kWaitMs);

    const QByteArray talkJson = QJsonDocument(QJsonObject{{"channel", 0}, {"talk mode", "full duplex"},
                                                          {"sample rate", 8000}, {"enable db", true}})
                                    .toJson(QJsonDocument::Compact);
    DevTaskRequest request{&page, &page, talkJson.constData()};
    void *talk = device->startTalk(&request);
    QVERIFY(talk);
    open.talk = talk;

    QCOMPARE(talkSessions(m_devsim), 1);
    QCOMPARE(talkState(m_devsim).value("mode").toString(), QStringLiteral("full duplex"));
    // The camera greets the talk with a text of its own, passed on as it came.
    QTRY_VERIFY2_WITH_TIMEOUT(countWith(page, "talk") == 1, describe(page).constData(), kWaitMs);
    // The microphone's audio reaches the camera, more and more of it.
    QTRY_VERIFY_WITH_TIMEOUT(bytesReceived(m_devsim) > 0, kWaitMs);
    const double firstCount = bytesReceived(m_devsim);
    QTRY_VERIFY_WITH_TIMEOUT(bytesReceived(m_devsim) > firstCount, kWaitMs);
    // Audio levels come as texts of their own.
    QTRY_VERIFY_WITH_TIMEOUT(countWith(page, "record db") >= 2, kWaitMs);
    QVERIFY(countWith(page, "play db") >= 2);
    // The camera's tone plays.
    QTRY_VERIFY_WITH_TIMEOUT(m_pulse.playingStreams() >= 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(PulseNullSink::peakOf(m_pulse.recordSink(500)) > kHeardPeak, kWaitMs);

    // The camera ends the talk: one "talk close", and the camera holds no talk.
    const QJsonObject dropped = m_devsim.control(QJsonObject{{"cmd", "talk_drop"}, {"device", "cam"}});
    QCOMPARE(dropped.value("dropped").toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(countWithStatus(page, "talk close"), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(talkSessions(m_devsim), 0, kWaitMs);
    QCOMPARE(countWithStatus(page, "talk close"), 1);

    open.talk = nullptr;
    device->stopTalk(talk);
    open.device = nullptr;
    destroyDevice(&device);
}

void tst_TalkDevsim::stoppedTalkLeavesNothingBehind()
{
    TalkReports reports;
    OpenTalk open;
    void *connection = loginWrapper();
    open.connection = connection;
    QVERIFY(connection);
    const QByteArray json = QJsonDocument(QJsonObject{{"channel", 0}, {"talk mode", "full duplex"},
                                                      {"enable db", true}})
                                .toJson(QJsonDocument::Compact);
    void *talk = wrapperStartTalk(connection, json.constData(), TalkReports::received, &reports);
    QVERIFY(talk);
    open.talk = talk;
    QCOMPARE(talkSessions(m_devsim), 1);
    QTRY_VERIFY_WITH_TIMEOUT(reports.count() >= 3, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(bytesReceived(m_devsim) > 0, kWaitMs);

    open.talk = nullptr;
    QCOMPARE(wrapperReleaseInstance(connection, talk), 0);
    reports.stopped = true;
    // The camera sees the link close; nothing reaches the caller any more.
    QTRY_COMPARE_WITH_TIMEOUT(talkSessions(m_devsim), 0, kWaitMs);
    const QJsonObject dropped = m_devsim.control(QJsonObject{{"cmd", "talk_drop"}, {"device", "cam"}});
    QCOMPARE(dropped.value("dropped").toInt(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 0, kWaitMs);
    QCOMPARE(reports.late.load(), 0);
    open.connection = nullptr;
    QCOMPARE(wrapperDestroyConnection(connection), 0);
}

void tst_TalkDevsim::eachFormatRoundTrips_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("code");
    QTest::newRow("G.711 A-law") << "g711 alaw" << 1;
    QTest::newRow("AAC-LC") << "aac lc" << 10;
    QTest::newRow("G.726") << "g726 asf" << 38;
}

void tst_TalkDevsim::eachFormatRoundTrips()
{
    QFETCH(QString, format);
    QFETCH(int, code);
    TalkReports reports;
    OpenTalk open;
    void *connection = loginWrapper();
    open.connection = connection;
    QVERIFY(connection);
    const QByteArray json = QJsonDocument(QJsonObject{{"channel", 0}, {"talk mode", "half duplex"},
                                                      {"audio format", format}})
                                .toJson(QJsonDocument::Compact);
    void *talk = wrapperStartTalk(connection, json.constData(), TalkReports::received, &reports);
    QVERIFY(talk);
    open.talk = talk;
    // The camera answers in the client's format; its tone, decoded and
    // played by the client, comes back through the microphone, is coded
    // again and decoded by the camera.
    QTRY_COMPARE_WITH_TIMEOUT(firstTalk(m_devsim).value("format").toInt(), code, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(PulseNullSink::peakOf(m_pulse.recordSink(500)) > kHeardPeak, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(firstTalk(m_devsim).value("peak_received").toInt() > kHeardPeak, kWaitMs);
    QCOMPARE(firstTalk(m_devsim).value("bad_frames").toInt(), 0);
    open.talk = nullptr;
    QCOMPARE(wrapperReleaseInstance(connection, talk), 0);
    QTRY_COMPARE_WITH_TIMEOUT(talkSessions(m_devsim), 0, kWaitMs);
    open.connection = nullptr;
    QCOMPARE(wrapperDestroyConnection(connection), 0);
}

QTEST_MAIN(tst_TalkDevsim)
#include "tst_talk_devsim.moc"
