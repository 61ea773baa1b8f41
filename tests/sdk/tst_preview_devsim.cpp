// A live preview end to end: the wrapper's preview through the network
// library to a simulated recorder, played by the play library into a widget.

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <cstring>

namespace {

// The simulator config and both login requests use this one value, so the accounts always match.
const QString kPassword = QStringLiteral("preview-pass");

// Builds one device with the id "nvr", the key every later simulator call uses. It needs two
// channels because the first test opens channel index 1. The two streams differ in size, and the
// capture check relies on the main stream being 320x180.
QJsonObject previewTestConfig()
{
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 300000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 90}, {"bitrate", 100000}}},
        {"loop_seconds", 4}};
    return QJsonObject{
        {"devices", QJsonArray{QJsonObject{{"id", "nvr"}, {"name", "Yard NVR"}, {"channels", 2}, {"media", media},
                                           {"http_port", -1},
                                           {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}};
}

// Collects the status words of one login or one preview in order of arrival. The mutex lets the
// callback append from a library thread while the test thread polls words().
class StatusWords
{
public:
    // Static so that it fits a plain function pointer; the object comes back through the user
    // pointer given in the record. A report without a "status" string still adds an entry, an
    // empty one, so the list length counts reports.
    static void received(const char *json, void *user)
    {
        auto *words = static_cast<StatusWords *>(user);
        const QString word = QJsonDocument::fromJson(json).object().value("status").toString();
        QMutexLocker locker(&words->m_mutex);
        words->m_words.append(word);
    }
    // Returns a copy taken under the lock, so the caller can search it while further reports come
    // in.
    QStringList words()
    {
        QMutexLocker locker(&m_mutex);
        return m_words;
    }

private:
    QMutex m_mutex;
    QStringList m_words;
};

// The session the draw callback draws over, once drawing is wanted.
std::atomic<void *> g_drawSession{nullptr};

// The session comes from the global, not the argument: this callback goes into the open record
// before wrapperOpenPreview has returned a session. Until the test stores one, each call returns
// without drawing.
void drawOverFrame(void *)
{
    // Loaded once, so the null check and both draw calls use the same pointer even if the test
    // clears the global in between.
    void *session = g_drawSession.load();
    if (!session)
        return;
    const float red[3] = {1.0f, 0.0f, 0.0f};
    WrapperDrawColor colour;
    std::memcpy(colour.bytes, red, sizeof red);
    // Fractions, not pixels: up to 0.25 in each direction. In the 240x135 widget that reaches
    // about 60 by 33 pixels, which covers the pixel (10, 10) the test samples.
    const float shape[4] = {0.0f, 0.0f, 0.25f, 0.25f};
    wrapperSetColor(session, colour, shape);
    wrapperDrawSolidRect(session, shape, 0, 1.0f);
}

// Releases what a test function left open when it failed half-way.
struct OpenSession
{
    void *connection = nullptr;
    void *session = nullptr;
    // QVERIFY and QCOMPARE return from the test function on failure, so the clean-up has to sit in
    // a destructor. The session goes first because its release still needs the connection. A null
    // member means nothing is left to release.
    ~OpenSession()
    {
        if (session)
            wrapperReleaseInstance(connection, session);
        if (connection)
            wrapperDestroyConnection(connection);
    }
};

} // namespace

class tst_PreviewDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void previewPlaysSwitchesAndReleases();
    void videoLossWithAutoConnect();

private:
    // Shared by both test functions: started once in initTestCase, with its port looked up at each
    // login.
    DevsimProcess m_devsim;
};

// A failed check here makes Qt Test leave out the test functions, so they can count on a running
// simulator and initialised libraries.
void tst_PreviewDevsim::initTestCase()
{
    QVERIFY2(m_devsim.start(previewTestConfig()), qPrintable(m_devsim.errorText()));
    QCOMPARE(KTNetInit(), 0);
    QCOMPARE(KTPlayInitPlayLib(4, 0, 0), 0);
    QCOMPARE(wrapperInit("{}"), 0);
}

void tst_PreviewDevsim::cleanupTestCase()
{
    m_devsim.stop();
}

void tst_PreviewDevsim::previewPlaysSwitchesAndReleases()
{
    OpenSession open;
    void *connection = wrapperCreateConnection();
    open.connection = connection;
    StatusWords loginWords;
    const QJsonObject loginRequest{{"ip or id", "127.0.0.1"}, {"media port", m_devsim.devicePort("nvr")},
                                   {"user", "admin"}, {"password", kPassword}};
    const QByteArray loginText = QJsonDocument(loginRequest).toJson(QJsonDocument::Compact);
    // The record holds raw pointers into loginText and to loginWords, which is why both are named
    // locals and not temporaries.
    LoginCallRecord login{connection, loginText.constData(), StatusWords::received, nullptr, nullptr, &loginWords};
    QCOMPARE(wrapperLogin(&login), 0);
    // A zero return from wrapperLogin is not yet a login; the outcome arrives through the
    // callback, so the test polls for it.
    QTRY_VERIFY_WITH_TIMEOUT(loginWords.words().contains("success"), TestTimeScale::ms(60000));

    QWidget widget;
    // 240x135 is 16:9 like the 320x180 picture, so the full window shows no bars and the 4:3 check
    // below has known bar widths.
    widget.resize(240, 135);
    // winId() makes Qt create the native window, whose handle the open record needs.
    widget.winId();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    StatusWords words;
    PreviewOpenRecord record{};
    record.connection = connection;
    record.request = R"({"channel": 1, "stream type": "main stream"})";  // the second channel
    record.window = reinterpret_cast<void *>(widget.winId());
    record.statusCallback = StatusWords::received;
    record.user = &words;
    record.drawCallback = drawOverFrame;
    void *session = wrapperOpenPreview(&record);
    QVERIFY(session);
    open.session = session;
    BlockStripCode code;
    // Grabs the widget afresh on each poll. The fields of code are looked at only after a
    // successful read. The strip counts channels from 1, so the requested channel 1 reads as 2;
    // stream 0 is main and 1 is sub.
    const auto stripShows = [&](int stream) {
        return BlockStripReader::read(widget.grab().toImage(), &code) && code.device == 0 && code.channel == 2
            && code.stream == stream;
    };
    QTRY_VERIFY_WITH_TIMEOUT(stripShows(0), TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(words.words().contains("network frame arrieved"), TestTimeScale::ms(60000));
    const QStringList opened = words.words();
    // Only the first two words have a fixed place; later reports may vary in number.
    QCOMPARE(opened.mid(0, 2), (QStringList{"start open stream", "open stream success"}));

    // The type already playing: no new media session.
    QCOMPARE(m_devsim.mediaSessions("nvr"), 1);
    QCOMPARE(static_cast<base_instance *>(session)->switchStream(R"({"stream type": "main stream"})"), 0);
    QCOMPARE(m_devsim.mediaSessions("nvr"), 1);

    // A capture has the stream's size; a local recording reads back its time range.
    QTemporaryDir files;
    const QByteArray picture = QDir(files.path()).filePath("shot.png").toUtf8();
    QCOMPARE(wrapperCapturePicture(session, ("{\"picture name\": \"" + picture + "\"}").constData()), 0);
    QCOMPARE(QImage(QString::fromUtf8(picture)).size(), QSize(320, 180));
    const QByteArray recordFile = QDir(files.path()).filePath("clip.rec").toUtf8();
    QCOMPARE(wrapperStartLocalRecord(session, ("{\"file name\": \"" + recordFile + "\"}").constData()), 0);
    // Gives the recording time to take in frames, so that its end lies after its start.
    QTest::qWait(2500);
    RecordInfo info{0, 0};
    QCOMPARE(wrapperStopLocalRecord(session, &info), 0);
    QVERIFY(info.value2 > info.value1);
    QFile recorded(QString::fromUtf8(recordFile));
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    QCOMPARE(recorded.read(8), QByteArray("ALKTFile"));
    char range[512];
    QCOMPARE(wrapperGetFileTimeRange(recordFile.constData(), range, sizeof range), 0);
    const QJsonObject times = QJsonDocument::fromJson(range).object();
    // The record info is a thousand times finer than the file's milliseconds, so it is rounded to
    // the nearest: 1234567 gives (1234567 + 500) / 1000 = 1235.
    QCOMPARE(qint64(times.value("begin time millisecond").toDouble()), (info.value1 + 500) / 1000);
    QCOMPARE(qint64(times.value("end time millisecond").toDouble()), (info.value2 + 500) / 1000);

    // Drawing in the draw callback paints over the picture in its colour.
    g_drawSession = session;
    QTRY_VERIFY_WITH_TIMEOUT(widget.grab().toImage().pixelColor(10, 10) == QColor(255, 0, 0), TestTimeScale::ms(60000));
    // Cleared before the bar check, whose sample at (3, 10) could otherwise be red, and before the
    // session is released.
    g_drawSession = nullptr;

    // "4:3 proportion" of a 16:9 picture in a 16:9 widget: bars left and right.
    QCOMPARE(wrapperSetDisplayProportion(session, R"({"proportion": "4:3 proportion"})"), 0);
    // At 4:3 a height of 135 gives a picture 180 wide, leaving (240 - 180) / 2 = 30 black pixels
    // on each side. Columns 3 and 236 lie well inside the bars; the rows run from 10 to 110 in
    // steps of 20.
    const auto barsShow = [&] {
        const QImage image = widget.grab().toImage();
        for (int y = 10; y < image.height() - 10; y += 20) {
            if (image.pixelColor(3, y) != QColor(Qt::black) || image.pixelColor(image.width() - 4, y) != QColor(Qt::black))
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(barsShow(), TestTimeScale::ms(60000));
    QCOMPARE(wrapperSetDisplayProportion(session, R"({"proportion": "full window"})"), 0);

    QCOMPARE(static_cast<base_instance *>(session)->switchStream(R"({"stream type": "sub stream"})"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(stripShows(1), TestTimeScale::ms(60000));

    // Cleared before the release, so a failing QCOMPARE cannot make the destructor release the
    // session a second time.
    open.session = nullptr;
    QCOMPARE(wrapperReleaseInstance(connection, session), 0);
    // Baseline taken after the release has returned: from here on neither a status report nor a
    // repaint of the picture may follow.
    const int reports = words.words().size();
    const QImage last = widget.grab().toImage();
    QTest::qWait(300);
    QCOMPARE(words.words().size(), reports);
    QCOMPARE(widget.grab().toImage(), last);
    open.connection = nullptr;
    QCOMPARE(wrapperDestroyConnection(connection), 0);
}

void tst_PreviewDevsim::videoLossWithAutoConnect()
{
    // Set before the connection is made, and left set for the rest of the process; no other test
    // function runs after this one.
    qputenv("ZELVO_KTNET_RETRY_MAX_MS", "200");
    OpenSession open;
    void *connection = wrapperCreateConnection();
    open.connection = connection;
    StatusWords loginWords;
    const QJsonObject loginRequest{{"ip or id", "127.0.0.1"}, {"media port", m_devsim.devicePort("nvr")},
                                   {"user", "admin"}, {"password", kPassword}};
    const QByteArray loginText = QJsonDocument(loginRequest).toJson(QJsonDocument::Compact);
    LoginCallRecord login{connection, loginText.constData(), StatusWords::received, nullptr, nullptr, &loginWords};
    QCOMPARE(wrapperLogin(&login), 0);
    QTRY_VERIFY_WITH_TIMEOUT(loginWords.words().contains("success"), TestTimeScale::ms(60000));

    StatusWords words;
    PreviewOpenRecord record{};
    record.connection = connection;
    // "auto connect" is what this test adds: the preview has to come back by itself, since the
    // test never opens it again.
    record.request = R"({"channel": 0, "stream type": "sub stream", "auto connect": true})";
    record.statusCallback = StatusWords::received;
    record.user = &words;
    // No window is set, so pictures go to an empty callback and the test judges by the status
    // words alone.
    record.pictureCallback = [](const uint8_t *, int32_t, int64_t, void *) {};
    record.pictureParam = 1;
    void *session = wrapperOpenPreview(&record);
    QVERIFY(session);
    open.session = session;
    QTRY_VERIFY_WITH_TIMEOUT(words.words().contains("network frame arrieved"), TestTimeScale::ms(60000));

    QVERIFY(m_devsim.setVideo("nvr", 0, false) >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(words.words().contains("preivew closed"), TestTimeScale::ms(60000));
    // This word shows that a reopening was tried while the video was still off.
    QTRY_VERIFY_WITH_TIMEOUT(words.words().contains("open stream failed"), TestTimeScale::ms(60000));
    // The first opening already left "open stream success" in the list, so only words after this
    // point count: with 6 words so far, mid(6) starts at the seventh. The count is taken before
    // the video returns, so no early success is missed.
    const int lost = words.words().size();
    QVERIFY(m_devsim.setVideo("nvr", 0, true) >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(words.words().mid(lost).contains("open stream success"), TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(words.words().mid(lost).contains("network frame arrieved"), TestTimeScale::ms(60000));

    open.session = nullptr;
    QCOMPARE(wrapperReleaseInstance(connection, session), 0);
    // Polled, because the simulator may notice the closed session a little after the release
    // returns.
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.mediaSessions("nvr"), 0, TestTimeScale::ms(60000));
    open.connection = nullptr;
    QCOMPARE(wrapperDestroyConnection(connection), 0);
}

// Runs the private slots in declaration order. The moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_PreviewDevsim)
#include "tst_preview_devsim.moc"
