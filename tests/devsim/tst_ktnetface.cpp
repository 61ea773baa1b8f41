// Face channels of the network library against the simulator: a face report
// channel gets the device's reports byte for byte with their heads, a face
// parameter channel carries messages both ways (the device's log masks the
// secrets), a lost link reports 2 and opens again, and stops leave no
// callback behind.
#include "statusrecorder.h"

#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <ktnet/ktnet.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <mutex>

namespace {

const char kPassword[] = "Faces2024!";
const int kWaitMs = TestTimeScale::ms(60000);

// What the callbacks of one face channel received.
struct FaceRecorder
{
    // Guards the three lists, which callbacks append to while the test function reads them. The
    // flags and counters below are atomics and are used outside the lock.
    std::mutex mutex;
    QList<int> statuses;
    QList<QPair<QByteArray, QByteArray>> reports; // (head, data)
    QByteArrayList messages;
    // A test sets this straight after a stop call has returned. From then on noteLate counts each
    // callback that still comes in.
    std::atomic<bool> stopped{false};
    std::atomic<int> lateCalls{0};
    // The last argument of the newest onData call; it stays 0 until a message arrives.
    std::atomic<int> lastFlags{0};

    // The callbacks call this before they take the mutex, so a call that has to wait for the lock
    // is judged by when it came in.
    void noteLate()
    {
        if (stopped)
            ++lateCalls;
    }
    // Hands out a copy made under the lock, so the QTRY macros can poll it again and again while
    // callbacks go on appending. The two getters below do the same.
    QList<int> allStatuses()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return statuses;
    }
    QList<QPair<QByteArray, QByteArray>> allReports()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return reports;
    }
    QByteArrayList allMessages()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return messages;
    }

    // The library knows only a plain function and the user pointer, which record() sets to the
    // recorder. Head and data are copied into byte arrays, so nothing kept here points into the
    // caller's buffers.
    static void onReport(const uint8_t *data, uint32_t length, const uint8_t *head, void *user)
    {
        auto *recorder = static_cast<FaceRecorder *>(user);
        recorder->noteLate();
        const std::lock_guard<std::mutex> guard(recorder->mutex);
        recorder->reports.append({QByteArray(reinterpret_cast<const char *>(head), 2),
                                  QByteArray(reinterpret_cast<const char *>(data), int(length))});
    }
    static void onData(const uint8_t *data, uint32_t length, void *user, int32_t last)
    {
        auto *recorder = static_cast<FaceRecorder *>(user);
        recorder->noteLate();
        const std::lock_guard<std::mutex> guard(recorder->mutex);
        recorder->messages.append(QByteArray(reinterpret_cast<const char *>(data), int(length)));
        recorder->lastFlags = last;
    }
    static void onStatus(int32_t code, void *user)
    {
        auto *recorder = static_cast<FaceRecorder *>(user);
        recorder->noteLate();
        const std::lock_guard<std::mutex> guard(recorder->mutex);
        recorder->statuses.append(code);
    }

    // Fills a start request for one kind of channel: the callback of the other kind stays null
    // from the value initialisation. User is a raw pointer to this recorder, so the recorder must
    // stay in place for as long as its channel can call back.
    AlarmSessionRecord record(bool reports)
    {
        AlarmSessionRecord request{};
        if (reports)
            request.ReportCallback = &onReport;
        else
            request.DataCallback = &onData;
        request.StatusCallback = &onStatus;
        request.User = this;
        return request;
    }
};

// One device whose id "nvr" is what the control commands of the tests address. Its only user has
// the password the logins use, so both sides must take it from kPassword.
QJsonObject faceTestConfig()
{
    return QJsonObject{
        {"devices", QJsonArray{QJsonObject{{"id", "nvr"}, {"name", "Gate NVR"}, {"channels", 2}, {"http_port", -1},
                                           {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}};
}

} // namespace

class tst_KtNetFace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void reportsArriveAsTheDeviceSentThem();
    void parameterMessagesBothWays();
    void lostLinkReportsFailAndOpensAgain();
    void stopIsSynchronous();
    void loginStopEndsItsChannels();
    void startRefusesWhatItCannotServe();

private:
    // One command answers for both the channel counts and the logged messages. It leaves out
    // "clear", which only the message check passes.
    QJsonObject faceState() { return m_devsim.control({{"cmd", "face_param_log"}, {"device", "nvr"}}); }

    // Declared before m_devsim, so it is destroyed after it: the directory outlives the process
    // object that was given its path.
    QTemporaryDir m_cache;
    DevsimProcess m_devsim;
    StatusRecorder m_loginStatuses;
    // The login the tests share; 0 means there is none. A test that ends a login must open its
    // own, as loginStopEndsItsChannels does.
    KTNetHandle m_login = 0;
};

void tst_KtNetFace::initTestCase()
{
    // Put into the environment before the library is initialised and before any link exists that
    // could be retried.
    qputenv("ZELVO_KTNET_RETRY_MAX_MS", "400");
    QCOMPARE(KTNetInit(), 0);
    m_devsim.setExtraArguments({QStringLiteral("--media-cache"), m_cache.path()});
    QVERIFY2(m_devsim.start(faceTestConfig()), qPrintable(m_devsim.errorText()));
    m_login = startLoginAndWait(m_devsim.devicePort(QStringLiteral("nvr")), "admin", kPassword, m_loginStatuses,
                                kWaitMs);
    QVERIFY(m_login != 0);
}

void tst_KtNetFace::cleanupTestCase()
{
    // QtTest runs this function even when initTestCase failed, so the login may still be 0 here.
    if (m_login)
        KTNetConnectionStop(&m_login);
    KTNetRelease();
}

void tst_KtNetFace::reportsArriveAsTheDeviceSentThem()
{
    FaceRecorder recorder;
    const AlarmSessionRecord request = recorder.record(true);
    KTNetHandle channel = KTNetStartAlarmRequestInfo(m_login, &request);
    QVERIFY(channel != 0);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.allStatuses(), QList<int>{1}, kWaitMs);
    // Status 1 is the client's view. The device's own count is awaited as well before a report is
    // requested, so that the report has a channel to go to.
    QTRY_COMPARE_WITH_TIMEOUT(faceState().value("report_channels").toInt(), 1, kWaitMs);

    const QJsonObject sent = m_devsim.control(
        {{"cmd", "face_report"}, {"device", "nvr"}, {"faces", 2}, {"objects", 1}, {"background", true}});
    QVERIFY2(sent.value("ok").toBool(), qPrintable(QJsonDocument(sent).toJson()));
    // With one report channel open the device sends once; stopIsSynchronous gets 0 from the same
    // field when no channel is left.
    QCOMPARE(sent.value("sent").toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.allReports().size(), 1, kWaitMs);
    const auto report = recorder.allReports().first();
    // The head is the kind followed by the version, here 0 and 4. The length is passed because the
    // literal starts with a zero byte and would otherwise become an empty array.
    QCOMPARE(report.first, QByteArray("\x00\x04", 2));
    const QByteArray &bytes = report.second;
    // Checked first because the reads below go up to offset 10.
    QVERIFY(bytes.size() > 16);
    // Header: size, three counted items and the background block, version 4, the flag.
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), 4u);
    // The two fours are unrelated. Offset 4 holds the number of items, 2 faces + 1 object + 1
    // background = 4, and offset 8 holds the version as 16 bits.
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 8), quint16(4));
    QCOMPARE(int(bytes[10]), 1);
    // The drawn pictures travel as devsim made them: the background ends the report.
    const QByteArray background = QByteArray::fromBase64(sent.value("background").toString().toLatin1());
    // FF D8 opens a JPEG. This also rules out an empty background, with which the endsWith check
    // below would pass for any report.
    QVERIFY(background.startsWith("\xff\xd8"));
    QVERIFY(bytes.endsWith(background));
    for (const QJsonValue &face : sent.value("faces").toArray())
        QVERIFY(bytes.contains(QByteArray::fromBase64(face.toObject().value("picture1").toString().toLatin1())));

    // A raw report of another kind, its head as given.
    QCOMPARE(m_devsim.control({{"cmd", "face_report"}, {"device", "nvr"}, {"kind", 6}, {"version", 3},
                               {"hex", "00ff10"}})
                 .value("sent")
                 .toInt(),
             1);
    // The recorder keeps the first report, so the raw one is the second entry.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.allReports().size(), 2, kWaitMs);
    QCOMPARE(recorder.allReports().at(1), qMakePair(QByteArray("\x06\x03", 2), QByteArray("\x00\xff\x10", 3)));

    // A stop takes the handle's address and sets it to 0, so the variable can't be used for the
    // ended channel again.
    QCOMPARE(KTNetStopAlarmRequestInfo(&channel), 0);
    QCOMPARE(channel, KTNetHandle(0));
    recorder.stopped = true;
    // The device learns of the stop in its own time, so its count is polled rather than compared
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(faceState().value("report_channels").toInt(), 0, kWaitMs);
}

void tst_KtNetFace::parameterMessagesBothWays()
{
    FaceRecorder recorder;
    const AlarmSessionRecord request = recorder.record(false);
    KTNetHandle channel = KTNetStartAlarmParamInfo(m_login, &request);
    QVERIFY(channel != 0);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.allStatuses(), QList<int>{1}, kWaitMs);
    const QByteArray answer = R"({"result":0,"faces":[{"id":3,"name":"Visitor"}]})";
    // The reply is handed to devsim before the message goes out, so that it is there when the
    // message arrives.
    QVERIFY(m_devsim.control({{"cmd", "face_param_reply"}, {"device", "nvr"}, {"text", QString::fromUtf8(answer)}})
                .value("ok")
                .toBool());

    const QByteArray message = R"({"cmd":"add user","user":"guard","password":"Hidden#77"})";
    AlarmParamMessageRecord record{};
    // The record only points at the text, so message has to outlive the send.
    record.Json = message.constData();
    record.Length = quint32(message.size());
    QCOMPARE(KTNetSendAlarmParamJson(channel, &record), 0);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.allMessages(), QByteArrayList{answer}, kWaitMs);
    // The answer has come back by now, so the device has already received the message and the log
    // can be read without polling.
    const QJsonArray logged = m_devsim.control({{"cmd", "face_param_log"}, {"device", "nvr"}, {"clear", true}})
                                  .value("messages")
                                  .toArray();
    QCOMPARE(logged.size(), 1);
    QVERIFY(logged.at(0).toString().contains("add user"));
    QVERIFY(!logged.at(0).toString().contains("Hidden#77"));

    // Nothing goes for an empty text, a report channel or an unknown handle.
    record.Length = 0;
    QCOMPARE(KTNetSendAlarmParamJson(channel, &record), -1);
    QCOMPARE(KTNetSendAlarmParamJson(channel, nullptr), -1);
    QCOMPARE(KTNetSendAlarmParamJson(12345, &record), -1);

    // A parameter channel is not stopped as a report channel.
    KTNetHandle wrongKind = channel;
    // The refused stop still sets the handle it was given to 0. It therefore gets a copy, and
    // channel keeps the value needed for the proper stop below.
    QCOMPARE(KTNetStopAlarmRequestInfo(&wrongKind), -1);
    QCOMPARE(wrongKind, KTNetHandle(0));
    QCOMPARE(faceState().value("param_channels").toInt(), 1);
    QCOMPARE(KTNetStopAlarmParamInfo(&channel), 0);
    recorder.stopped = true;
    QTRY_COMPARE_WITH_TIMEOUT(faceState().value("param_channels").toInt(), 0, kWaitMs);
    // Read only after the device has let the channel go, which leaves a late callback time to show
    // up.
    QCOMPARE(recorder.lateCalls.load(), 0);
    QCOMPARE(recorder.lastFlags.load(), 1);
}

void tst_KtNetFace::lostLinkReportsFailAndOpensAgain()
{
    FaceRecorder recorder;
    const AlarmSessionRecord request = recorder.record(true);
    KTNetHandle channel = KTNetStartAlarmRequestInfo(m_login, &request);
    QVERIFY(channel != 0);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.allStatuses(), QList<int>{1}, kWaitMs);
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "nvr"}}).value("ok").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(recorder.allStatuses().size() >= 3, kWaitMs);
    // The shortest list that passes is 1, 2, 1: open, lost, open again.
    QCOMPARE(recorder.allStatuses().mid(0, 2), (QList<int>{1, 2}));
    QCOMPARE(recorder.allStatuses().last(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(faceState().value("report_channels").toInt(), 1, kWaitMs);
    // The handle from before the drop still stops the channel: reopening went on under the same
    // handle.
    QCOMPARE(KTNetStopAlarmRequestInfo(&channel), 0);
    recorder.stopped = true;
    // The login itself came back after the drop.
    m_loginStatuses.waitForOutcome(kWaitMs);
}

void tst_KtNetFace::stopIsSynchronous()
{
    FaceRecorder recorder;
    const AlarmSessionRecord request = recorder.record(true);
    KTNetHandle channel = KTNetStartAlarmRequestInfo(m_login, &request);
    QVERIFY(channel != 0);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.allStatuses(), QList<int>{1}, kWaitMs);
    // Reports keep coming while the stop runs; none after it returned.
    for (int i = 0; i < 20; ++i)
        m_devsim.control({{"cmd", "face_report"}, {"device", "nvr"}, {"kind", 1}, {"hex", "0102030405"}});
    // At least one report must have come through, or the silence after the stop would prove
    // nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.allReports().isEmpty(), kWaitMs);
    QCOMPARE(KTNetStopAlarmRequestInfo(&channel), 0);
    recorder.stopped = true;
    // Taken after the stop returned and compared again at the end, so a report added in between
    // shows up as a larger count.
    const int seen = recorder.allReports().size();
    QTRY_COMPARE_WITH_TIMEOUT(faceState().value("report_channels").toInt(), 0, kWaitMs);
    QCOMPARE(m_devsim.control({{"cmd", "face_report"}, {"device", "nvr"}, {"kind", 1}, {"hex", "01"}})
                 .value("sent")
                 .toInt(),
             0);
    QCOMPARE(recorder.allReports().size(), seen);
    QCOMPARE(recorder.lateCalls.load(), 0);
}

void tst_KtNetFace::loginStopEndsItsChannels()
{
    StatusRecorder statuses;
    // A login of its own, because stopping it must not take away m_login, which the other tests
    // need.
    KTNetHandle login = startLoginAndWait(m_devsim.devicePort(QStringLiteral("nvr")), "admin", kPassword, statuses,
                                          kWaitMs);
    QVERIFY(login != 0);
    FaceRecorder reports;
    FaceRecorder params;
    const AlarmSessionRecord reportRequest = reports.record(true);
    const AlarmSessionRecord paramRequest = params.record(false);
    KTNetHandle reportChannel = KTNetStartAlarmRequestInfo(login, &reportRequest);
    KTNetHandle paramChannel = KTNetStartAlarmParamInfo(login, &paramRequest);
    QVERIFY(reportChannel != 0 && paramChannel != 0);
    QTRY_COMPARE_WITH_TIMEOUT(reports.allStatuses(), QList<int>{1}, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(params.allStatuses(), QList<int>{1}, kWaitMs);
    QCOMPARE(KTNetConnectionStop(&login), 0);
    reports.stopped = true;
    params.stopped = true;
    // Ended and forgotten with the login.
    QCOMPARE(KTNetStopAlarmRequestInfo(&reportChannel), -1);
    QCOMPARE(KTNetStopAlarmParamInfo(&paramChannel), -1);
    QTRY_COMPARE_WITH_TIMEOUT(faceState().value("report_channels").toInt(), 0, kWaitMs);
    QCOMPARE(reports.lateCalls.load() + params.lateCalls.load(), 0);
}

void tst_KtNetFace::startRefusesWhatItCannotServe()
{
    FaceRecorder recorder;
    const AlarmSessionRecord reports = recorder.record(true);
    const AlarmSessionRecord params = recorder.record(false);
    QCOMPARE(KTNetStartAlarmRequestInfo(987654, &reports), KTNetHandle(0));
    QCOMPARE(KTNetStartAlarmRequestInfo(m_login, nullptr), KTNetHandle(0));
    // Value initialisation leaves every callback null, so a user pointer alone is not enough to
    // start a channel of either kind.
    AlarmSessionRecord noCallback{};
    noCallback.User = &recorder;
    QCOMPARE(KTNetStartAlarmRequestInfo(m_login, &noCallback), KTNetHandle(0));
    QCOMPARE(KTNetStartAlarmParamInfo(m_login, &noCallback), KTNetHandle(0));
    QCOMPARE(KTNetStartAlarmParamInfo(987654, &params), KTNetHandle(0));
    KTNetHandle unknown = 55;
    QCOMPARE(KTNetStopAlarmRequestInfo(&unknown), -1);
    // Even a handle that was never given out is set to 0, although the call returns -1.
    QCOMPARE(unknown, KTNetHandle(0));
    QCOMPARE(KTNetStopAlarmRequestInfo(nullptr), -1);
}

QTEST_GUILESS_MAIN(tst_KtNetFace)
#include "tst_ktnetface.moc"
