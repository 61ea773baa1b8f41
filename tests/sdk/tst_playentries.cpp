// The play-window entries against the play library's fake: what each hands
// to the player (record bytes by hand from the record tables) and what it
// answers without an instance or a play handle.

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"
#include "support/fakektplay.h"

#include <ktplay/ktplay.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <cstring>
#include <limits>
#include <functional>

namespace playentries_test {

// A session whose play handle the test sets.
class PlayingSession : public base_instance
{
public:
    explicit PlayingSession(void *play) : base_instance(nullptr, InstancePreview, "preview") { setPlayHandle(play); }
    int32_t stop() override
    {
        setPlayHandle(nullptr);
        return 0;
    }
};

} // namespace playentries_test

namespace {

QByteArray floatBytes(float value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), 4);
}

QByteArray int32Bytes(int32_t value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), 4);
}

// A 288-byte fisheye record written from the table.
QByteArray fishRecord(int32_t isMouse, int32_t code, float x, float y, const QByteArray &at28)
{
    QByteArray record(288, '\0');
    record.replace(4, 4, int32Bytes(isMouse));
    record.replace(16, 4, int32Bytes(code));
    record.replace(20, 4, floatBytes(x));
    record.replace(24, 4, floatBytes(y));
    record.replace(28, at28.size(), at28);
    return record;
}

} // namespace

class tst_PlayEntries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void withoutPlayHandle_data();
    void withoutPlayHandle();
    void nullSession_data();
    void nullSession();
    void playerResults_data();
    void playerResults();
    void fisheyeRecords_data();
    void fisheyeRecords();
    void fisheyeTextsOutsideTheTablesAreRefused_data();
    void fisheyeTextsOutsideTheTablesAreRefused();
    void proportion_data();
    void proportion();
    void playedMilliseconds_data();
    void playedMilliseconds();
    void playedTimeText();
    void playedTimeTextRefusesAMissingBuffer_data();
    void playedTimeTextRefusesAMissingBuffer();
    void viewArea_data();
    void viewArea();
    void localRecordRequest();
    void switchAndStopRecord();
    void drawingIsHandedThrough();
    void fileTimeRange();
    void fileTimeRangeAtTheLimits_data();
    void fileTimeRangeAtTheLimits();
    void fileTimeRangeResults_data();
    void fileTimeRangeResults();
    void clearPlayFlag();

private:
    KTPlayHandle m_play = nullptr;
    playentries_test::PlayingSession *m_session = nullptr;
};

void tst_PlayEntries::init()
{
    fakektplay::reset();
    m_play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    m_session = new playentries_test::PlayingSession(m_play);
}

void tst_PlayEntries::cleanup()
{
    delete m_session;
    m_session = nullptr;
}

using SessionCall = std::function<int64_t(void *)>;
Q_DECLARE_METATYPE(SessionCall)

void tst_PlayEntries::withoutPlayHandle_data()
{
    QTest::addColumn<SessionCall>("call");
    QTest::addColumn<qint64>("result");
    static char buffer[64];
    static const float shape[4] = {0.1f, 0.1f, 0.5f, 0.5f};
    static const ViewArea area{0, 0, 0, 0};
    const auto row = [](const char *name, SessionCall call, qint64 result) {
        QTest::newRow(name) << call << result;
    };
    row("capture", [](void *s) { return wrapperCapturePicture(s, R"({"picture name": "/tmp/a.jpg"})"); }, -1);
    row("capture bad JSON", [](void *s) { return wrapperCapturePicture(s, "{"); }, -3);
    row("open sound", [](void *s) { return wrapperOpenSound(s); }, -1);
    row("close sound", [](void *s) { return wrapperCloseSound(s); }, -1);
    row("volume", [](void *s) { return wrapperSetPlayVolume(s, 50); }, -1);
    row("colour", [](void *s) { return wrapperSetColor(s, WrapperDrawColor{}, shape); }, 0);
    row("rectangle", [](void *s) { return wrapperDrawRect(s, shape, 1); }, 0);
    row("line", [](void *s) { return wrapperDrawLine(s, shape, 1); }, 0);
    row("solid rectangle", [](void *s) { return wrapperDrawSolidRect(s, shape, 1, 0.5f); }, 0);
    row("circle", [](void *s) { return wrapperDrawHollowCircle(s, shape, 1); }, 0);
    row("text", [](void *s) { return wrapperDrawText(s, shape, "x"); }, 0);
    row("picture", [](void *s) { return wrapperDrawPicture(s, 1, 2, 1.0); }, 0);
    row("delete picture", [](void *s) { return wrapperDeletePicture(s, 1); }, 0);
    row("upload picture", [](void *s) { return wrapperUploadPictureFromMemory(s, reinterpret_cast<const uint8_t *>("x"), 1); }, 0);
    row("fish mode", [](void *s) { return wrapperSetFishMode(s, 1); }, -1);
    row("fish mouse", [](void *s) { return wrapperFishMouseControl(s, R"({"mouse flag": "mouse move"})"); }, -1);
    row("fish ptz", [](void *s) { return wrapperFishPtzControl(s, R"({"operation": "left"})"); }, -1);
    row("view area", [](void *s) { return wrapperSetViewArea(s, &area); }, 0);
    row("proportion", [](void *s) { return wrapperSetDisplayProportion(s, R"({"proportion": "4:3 proportion"})"); }, -1);
    row("start record", [](void *s) { return wrapperStartLocalRecord(s, R"({"file name": "/tmp/a"})"); }, -1);
    row("switch record", [](void *s) { return wrapperSwitchRecordFile(s, R"({"file name": "/tmp/a"})"); }, -1);
    row("stop record", [](void *s) { return wrapperStopLocalRecord(s, nullptr); }, -1);
    row("played time text", [](void *s) { return wrapperGetPlayedTimeText(s, buffer, 64); }, -1);
    row("played milliseconds", [](void *s) { return wrapperGetPlayedMilliseconds(s); }, 0);
}

void tst_PlayEntries::withoutPlayHandle()
{
    QFETCH(SessionCall, call);
    QFETCH(qint64, result);
    m_session->stop();
    fakektplay::reset();
    QCOMPARE(call(m_session), result);
    QVERIFY(fakektplay::calls().isEmpty());
}

void tst_PlayEntries::nullSession_data()
{
    withoutPlayHandle_data();
}

void tst_PlayEntries::nullSession()
{
    QFETCH(SessionCall, call);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    const qint64 expected = name == "upload picture" || name == "played milliseconds" ? 0 : -5;
    fakektplay::reset();
    QCOMPARE(call(nullptr), expected);
    QVERIFY(fakektplay::calls().isEmpty());
}

void tst_PlayEntries::playerResults_data()
{
    QTest::addColumn<SessionCall>("call");
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<qint64>("playerResult");
    QTest::addColumn<qint64>("result");
    const SessionCall capture = [](void *s) { return wrapperCapturePicture(s, R"({"picture name": "/tmp/a.jpg"})"); };
    QTest::newRow("capture written") << capture << QByteArray("KTPlayCapturePicture") << qint64(0) << qint64(0);
    QTest::newRow("capture failed") << capture << QByteArray("KTPlayCapturePicture") << qint64(1) << qint64(-1);
    const SessionCall sound = [](void *s) { return wrapperOpenSound(s); };
    QTest::newRow("sound on") << sound << QByteArray("KTPlayOpenSound") << qint64(0) << qint64(0);
    QTest::newRow("sound refused") << sound << QByteArray("KTPlayOpenSound") << qint64(-1) << qint64(-1);
    const SessionCall volume = [](void *s) { return wrapperSetPlayVolume(s, 70); };
    QTest::newRow("volume refused") << volume << QByteArray("KTPlaySetPlayVolume_s") << qint64(2) << qint64(-1);
    const SessionCall proportion = [](void *s) { return wrapperSetDisplayProportion(s, R"({"proportion": "x"})"); };
    QTest::newRow("proportion result not looked at")
        << proportion << QByteArray("KTPlayRenderActualProportion") << qint64(-1) << qint64(0);
    const SessionCall fishMode = [](void *s) { return wrapperSetFishMode(s, 3); };
    QTest::newRow("fish mode result not looked at") << fishMode << QByteArray("KTPlayFishSetMode") << qint64(-1) << qint64(0);
    const SessionCall upload = [](void *s) {
        return wrapperUploadPictureFromMemory(s, reinterpret_cast<const uint8_t *>("png"), 3);
    };
    QTest::newRow("upload id") << upload << QByteArray("KTPlayUploadPictureFromMemory") << qint64(7) << qint64(7);
    QTest::newRow("upload refused") << upload << QByteArray("KTPlayUploadPictureFromMemory") << qint64(-1) << qint64(0);
}

void tst_PlayEntries::playerResults()
{
    QFETCH(SessionCall, call);
    QFETCH(QByteArray, function);
    QFETCH(qint64, playerResult);
    QFETCH(qint64, result);
    fakektplay::setResult(function.constData(), playerResult);
    QCOMPARE(call(m_session), result);
    const auto calls = fakektplay::callsOf(function.constData());
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].play, m_play);
}

void tst_PlayEntries::fisheyeRecords_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("zoom out at speed 35, stop")
        << false << QByteArray(R"({"operation": "zoom out", "speed": 35, "flag": "stop"})")
        << fishRecord(0, 9, 3.5f, -1.0f, QByteArray(1, '\0'));
    QTest::newRow("zoom in, start")
        << false << QByteArray(R"({"operation": "zoom in", "speed": 10, "flag": "start"})")
        << fishRecord(0, 8, 1.0f, 1.0f, QByteArray(1, '\1'));
    QTest::newRow("auto scan")
        << false << QByteArray(R"({"operation": "auto scan", "speed": 0, "flag": "start"})")
        << fishRecord(0, 10, 0.0f, 0.0f, QByteArray(1, '\1'));
    QTest::newRow("mouse wheel")
        << true << QByteArray(R"({"mouse flag": "mouse wheel", "mouse x": 0.25, "mouse y": 0.75, "mouse delta": -120})")
        << fishRecord(1, 1, 0.25f, 0.75f, floatBytes(-120.0f));
    QTest::newRow("right double click")
        << true << QByteArray(R"({"mouse flag": "mouse rbutton dbclick", "mouse x": 1, "mouse y": 0})")
        << fishRecord(1, 5, 1.0f, 0.0f, floatBytes(0.0f));
}

void tst_PlayEntries::fisheyeRecords()
{
    QFETCH(bool, mouse);
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, record);
    const int32_t result = mouse ? wrapperFishMouseControl(m_session, json.constData())
                                 : wrapperFishPtzControl(m_session, json.constData());
    QCOMPARE(result, 0);
    const auto calls = fakektplay::callsOf("KTPlayFishControl");
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].record.toHex(), record.toHex());
}

void tst_PlayEntries::fisheyeTextsOutsideTheTablesAreRefused_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("mouse flag") << true << QByteArray(R"({"mouse flag": "mouse drag"})");
    QTest::newRow("operation") << false << QByteArray(R"({"operation": "zoom"})");
    QTest::newRow("bad JSON") << false << QByteArray("{\"operation\"");
}

void tst_PlayEntries::fisheyeTextsOutsideTheTablesAreRefused()
{
    QFETCH(bool, mouse);
    QFETCH(QByteArray, json);
    QCOMPARE(mouse ? wrapperFishMouseControl(m_session, json.constData())
                   : wrapperFishPtzControl(m_session, json.constData()),
             -3);
    QVERIFY(fakektplay::callsOf("KTPlayFishControl").isEmpty());
}

void tst_PlayEntries::proportion_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("full window") << QByteArray("full window") << 0;
    QTest::newRow("picture") << QByteArray("picture proportion") << 1;
    QTest::newRow("4:3") << QByteArray("4:3 proportion") << 2;
    QTest::newRow("16:9") << QByteArray("16:9 proportion") << 3;
    QTest::newRow("unknown text is full window") << QByteArray("2:1 proportion") << 0;
}

void tst_PlayEntries::proportion()
{
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QCOMPARE(wrapperSetDisplayProportion(m_session, ("{\"proportion\": \"" + text + "\"}").constData()), 0);
    const auto calls = fakektplay::callsOf("KTPlayRenderActualProportion");
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].value1, qint64(value));
}

void tst_PlayEntries::playedMilliseconds_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<int>("milliseconds");
    QTest::newRow("1 499 us rounds down") << qint64(1499) << 1;
    QTest::newRow("1 500 us rounds up") << qint64(1500) << 2;
    QTest::newRow("nothing played") << qint64(0) << 0;
    // Rounded without overflow; the entry's 32 bits keep the low bits.
    QTest::newRow("the largest played time")
        << std::numeric_limits<qint64>::max() << int(int32_t(uint32_t(Q_INT64_C(9223372036854776))));
}

void tst_PlayEntries::playedMilliseconds()
{
    QFETCH(qint64, time);
    QFETCH(int, milliseconds);
    fakektplay::setPlayedTime(time);
    QCOMPARE(wrapperGetPlayedMilliseconds(m_session), milliseconds);
}

void tst_PlayEntries::playedTimeText()
{
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    fakektplay::setPlayedTime(0);
    QCOMPARE(wrapperGetPlayedTimeText(m_session, buffer, sizeof buffer), -1);
    // 2026-12-14 13:05:09.5 UTC rounds to :10.
    fakektplay::setPlayedTime(qint64(1797253509) * 1000000 + 500000);
    QCOMPARE(wrapperGetPlayedTimeText(m_session, buffer, sizeof buffer), 0);
    QCOMPARE(QByteArray(buffer), QByteArray("2026-12-14 13:05:10"));
    QCOMPARE(buffer[31], '\0');
    // A short buffer gets what fits and its NUL.
    char small[8];
    QCOMPARE(wrapperGetPlayedTimeText(m_session, small, sizeof small), 0);
    QCOMPARE(QByteArray(small), QByteArray("2026-12"));
}

void tst_PlayEntries::playedTimeTextRefusesAMissingBuffer_data()
{
    QTest::addColumn<bool>("nullBuffer");
    QTest::addColumn<int>("size");
    QTest::newRow("null buffer") << true << 32;
    QTest::newRow("size 0") << false << 0;
    QTest::newRow("negative size") << false << -4;
}

void tst_PlayEntries::playedTimeTextRefusesAMissingBuffer()
{
    QFETCH(bool, nullBuffer);
    QFETCH(int, size);
    char buffer[4] = {'a', 'b', 'c', 'd'};
    fakektplay::setPlayedTime(qint64(1797253509) * 1000000);
    QCOMPARE(wrapperGetPlayedTimeText(m_session, nullBuffer ? nullptr : buffer, size), -1);
    QCOMPARE(buffer[0], 'a');
}

void tst_PlayEntries::viewArea_data()
{
    QTest::addColumn<float>("a0");
    QTest::addColumn<float>("a1");
    QTest::addColumn<float>("a2");
    QTest::addColumn<float>("a3");
    QTest::addColumn<QVector<qint64>>("values");     // left, right, top, bottom
    QTest::newRow("whole picture") << 0.0f << 0.0f << 0.0f << 0.0f << QVector<qint64>{0, 1920, 0, 1080};
    QTest::newRow("centre quarter") << 0.25f << 0.25f << 0.25f << 0.25f << QVector<qint64>{480, 1440, 270, 810};
    QTest::newRow("fractions truncate") << 0.1f << 0.3f << 0.0f << 0.5f << QVector<qint64>{192, 1920, 324, 540};
}

void tst_PlayEntries::viewArea()
{
    QFETCH(float, a0);
    QFETCH(float, a1);
    QFETCH(float, a2);
    QFETCH(float, a3);
    QFETCH(QVector<qint64>, values);
    fakektplay::setPictureSize(1920, 1080);
    const ViewArea area{a0, a1, a2, a3};
    QCOMPARE(wrapperSetViewArea(m_session, &area), 0);
    const auto calls = fakektplay::callsOf("KTPlayAdjustViewArea");
    QCOMPARE(calls.size(), 1);
    QCOMPARE((QVector<qint64>{calls[0].value1, calls[0].value2, calls[0].value3, calls[0].value4}), values);

    // Without a picture size nothing is adjusted.
    fakektplay::reset();
    fakektplay::setPictureSize(0, 1080);
    QCOMPARE(wrapperSetViewArea(m_session, &area), 0);
    QVERIFY(fakektplay::callsOf("KTPlayAdjustViewArea").isEmpty());
}

void tst_PlayEntries::localRecordRequest()
{
    QCOMPARE(wrapperStartLocalRecord(m_session, "{"), -3);
    QCOMPARE(wrapperStartLocalRecord(
                 m_session, R"({"file name": "/rec/a.rf", "picture name": "/rec/a.jpg", "max single file size": 256})"),
             0);
    const auto calls = fakektplay::callsOf("KTPlayStartlocalrecordFileEx");
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].record.size(), 280);
    QCOMPARE(calls[0].texts, (QByteArrayList{"/rec/a.rf", "/rec/a.jpg"}));
    QCOMPARE(calls[0].record.mid(16, 4), int32Bytes(256));
    QCOMPARE(calls[0].record.mid(20), QByteArray(260, '\0'));

    fakektplay::setResult("KTPlayStartlocalrecordFileEx", -1);
    QCOMPARE(wrapperStartLocalRecord(m_session, R"({"file name": "/rec/b.rf"})"), -1);
}

void tst_PlayEntries::switchAndStopRecord()
{
    QCOMPARE(wrapperSwitchRecordFile(m_session, R"({"file name": "/rec/c.rf", "picture name": "/p", "max single file size": 9})"), 0);
    const auto switches = fakektplay::callsOf("KTPlaySwitchRecordFile");
    QCOMPARE(switches.size(), 1);
    QCOMPARE(switches[0].texts, QByteArrayList{"/rec/c.rf"});
    QCOMPARE(switches[0].value1, 0);
    QCOMPARE(switches[0].value2, 0);

    fakektplay::setRecordTimes(1000000, 9000000);
    RecordInfo info{-1, -1};
    QCOMPARE(wrapperStopLocalRecord(m_session, &info), 0);
    QCOMPARE(info.value1, 1000000);
    QCOMPARE(info.value2, 9000000);
    QCOMPARE(wrapperStopLocalRecord(m_session, nullptr), 0);
    fakektplay::setResult("KTPlayStoplocalrecord", -1);
    QCOMPARE(wrapperStopLocalRecord(m_session, &info), -1);
}

void tst_PlayEntries::drawingIsHandedThrough()
{
    const float shape[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    const QByteArray shapeBytes(reinterpret_cast<const char *>(shape), sizeof shape);
    WrapperDrawColor colour;
    const float rgb[3] = {1.0f, 0.0f, 0.5f};
    std::memcpy(colour.bytes, rgb, sizeof rgb);
    QCOMPARE(wrapperSetColor(m_session, colour, shape), 0);
    QCOMPARE(wrapperDrawRect(m_session, shape, 2), 0);
    QCOMPARE(wrapperDrawSolidRect(m_session, shape, 3, 0.25f), 0);
    QCOMPARE(wrapperDrawText(m_session, shape, "Door"), 0);
    QCOMPARE(wrapperDrawPicture(m_session, 5, 77, 0.5), 0);
    const auto calls = fakektplay::calls();
    QCOMPARE(fakektplay::functionNames().mid(1),
             (QByteArrayList{"KTPlaySetColor", "KTPlayDrawRect", "KTPlayDrawSolidRect", "KTPlayDrawText",
                             "KTPlayDrawPicture"}));
    QCOMPARE(calls[1].record, QByteArray(reinterpret_cast<const char *>(rgb), 12));
    QCOMPARE(calls[1].texts, QByteArrayList{shapeBytes});
    QCOMPARE(calls[2].record, shapeBytes);
    QCOMPARE(calls[2].value1, 2);
    QCOMPARE(calls[3].real, 0.25);
    QCOMPARE(calls[4].texts, QByteArrayList{"Door"});
    QCOMPARE(calls[5].value1, 5);
    QCOMPARE(calls[5].value2, 77);
    QCOMPARE(calls[5].real, 0.5);
}

void tst_PlayEntries::fileTimeRange()
{
    fakektplay::reset();
    // 2026-12-14 13:05:09.000 and 13:15:09.4995 (rounded to :09 and 999.5 ms up to ...10 000).
    fakektplay::setFileTimeRange(qint64(1797253509) * 1000000, qint64(1797254109) * 1000000 + 499500);
    char out[512];
    QCOMPARE(wrapperGetFileTimeRange("/rec/a.rf", out, sizeof out), 0);
    const QJsonObject range = QJsonDocument::fromJson(out).object();
    QCOMPARE(range.value("begin time").toString(), QString("2026-12-14 13:05:09"));
    QCOMPARE(range.value("end time").toString(), QString("2026-12-14 13:15:09"));
    QCOMPARE(QByteArray(out).contains("\"begin time millisecond\" : 1797253509000"), true);
    QCOMPARE(QByteArray(out).contains("\"end time millisecond\" : 1797254109500"), true);
    QCOMPARE(fakektplay::functionNames(),
             (QByteArrayList{"KTPlayCreatePlayInstance", "KTPlayOpenPlayFile", "KTPlayGetPlayFileTimeRange",
                             "KTPlayClosePlayFile", "KTPlayDestroyPlayInstance"}));
    QCOMPARE(fakektplay::callsOf("KTPlayCreatePlayInstance")[0].value1, 0);
    QCOMPARE(fakektplay::callsOf("KTPlayOpenPlayFile")[0].texts, QByteArrayList{"/rec/a.rf"});

    // The text and its NUL must fit.
    const int length = int(std::strlen(out));
    QCOMPARE(wrapperGetFileTimeRange("/rec/a.rf", out, length), -6);
    QCOMPARE(wrapperGetFileTimeRange("/rec/a.rf", out, length + 1), 0);
}

void tst_PlayEntries::fileTimeRangeAtTheLimits_data()
{
    QTest::addColumn<qint64>("begin");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<QString>("beginText");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<QByteArray>("beginMs");
    QTest::addColumn<QByteArray>("endMs");
    const qint64 largest = std::numeric_limits<qint64>::max();
    const qint64 smallest = std::numeric_limits<qint64>::min();
    const qint64 today = qint64(1797253509) * 1000000;
    // No wrapped date, no time before 1970 as a huge unsigned number, and
    // the end never before the begin.
    QTest::newRow("the smallest to the largest") << smallest << largest << "" << "" << QByteArray("0")
                                                 << QByteArray("9223372036854776");
    QTest::newRow("the largest to the smallest") << largest << smallest << "" << "" << QByteArray("9223372036854776")
                                                 << QByteArray("9223372036854776");
    QTest::newRow("today to the largest") << today << largest << "2026-12-14 13:05:09" << ""
                                          << QByteArray("1797253509000") << QByteArray("9223372036854776");
    QTest::newRow("an end before today's begin") << today << today - 1000000 << "2026-12-14 13:05:09"
                                                 << "2026-12-14 13:05:09" << QByteArray("1797253509000")
                                                 << QByteArray("1797253509000");
}

void tst_PlayEntries::fileTimeRangeAtTheLimits()
{
    QFETCH(qint64, begin);
    QFETCH(qint64, end);
    QFETCH(QString, beginText);
    QFETCH(QString, endText);
    QFETCH(QByteArray, beginMs);
    QFETCH(QByteArray, endMs);
    fakektplay::reset();
    fakektplay::setFileTimeRange(begin, end);
    char out[512];
    QCOMPARE(wrapperGetFileTimeRange("/rec/limits.rf", out, sizeof out), 0);
    const QJsonObject range = QJsonDocument::fromJson(out).object();
    QCOMPARE(range.value("begin time").toString(), beginText);
    QCOMPARE(range.value("end time").toString(), endText);
    // The numbers as written: beyond what a double of the JSON reader holds.
    const QString text = QString::fromLatin1(out);
    QVERIFY2(text.contains(QRegularExpression("\"begin time millisecond\" : " + beginMs + "[,\n]")), out);
    QVERIFY2(text.contains(QRegularExpression("\"end time millisecond\" : " + endMs + "[,\n]")), out);
}

void tst_PlayEntries::fileTimeRangeResults_data()
{
    QTest::addColumn<int>("openResult");
    QTest::addColumn<int>("result");
    QTest::newRow("not found") << -2 << -8;
    QTest::newRow("no access") << -3 << -9;
    QTest::newRow("password needed") << -4 << -10;
    QTest::newRow("foreign MP4") << -5 << -15;
    QTest::newRow("other MP4") << -6 << -16;
    QTest::newRow("not a record file") << -1 << -2;
    QTest::newRow("any other") << 7 << -2;
}

void tst_PlayEntries::fileTimeRangeResults()
{
    QFETCH(int, openResult);
    QFETCH(int, result);
    fakektplay::reset();
    fakektplay::setResult("KTPlayOpenPlayFile", openResult);
    char out[256];
    QCOMPARE(wrapperGetFileTimeRange("/rec/x", out, sizeof out), result);
    QCOMPARE(fakektplay::functionNames(),
             (QByteArrayList{"KTPlayCreatePlayInstance", "KTPlayOpenPlayFile", "KTPlayDestroyPlayInstance"}));

    fakektplay::reset();
    fakektplay::setCreateFails(true);
    QCOMPARE(wrapperGetFileTimeRange("/rec/x", out, sizeof out), -1);
}

void tst_PlayEntries::clearPlayFlag()
{
    QCOMPARE(wrapperClearPlayFlag(), 0);
    const auto calls = fakektplay::callsOf("KTPlayClearFlag");
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].value1, 1);
}

QTEST_GUILESS_MAIN(tst_PlayEntries)
#include "tst_playentries.moc"
