// The sound of a live preview: a devsim channel with its G.711 tone, opened
// through the wrapper, played with the wrapper's sound entries into a
// PulseAudio null sink of the test's own.

#include "sdk/wrapper_api.h"
#include "support/devsimprocess.h"
#include "support/pulsenullsink.h"
#include "support/testtimescale.h"

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QWidget>
#include <QtTest>

namespace {

const QString kPassword = QStringLiteral("sound-pass");

// The audio codec is a parameter so that each data row gets a simulator of its own. The sub stream
// is JPEG here, so the second row also pairs the sound with a different video codec.
QJsonObject soundTestConfig(const QString &audio)
{
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 300000}}},
        {"sub", QJsonObject{{"codec", "jpeg"}, {"width", 160}, {"height", 90}}},
        {"loop_seconds", 2},
        {"audio", audio}};
    return QJsonObject{
        {"devices", QJsonArray{QJsonObject{{"id", "nvr"}, {"name", "Gate NVR"}, {"channels", 1}, {"media", media},
                                           {"http_port", -1},
                                           {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}};
}

// Gathers status words behind a mutex, since reports may arrive on a library thread while the test
// polls.
class StatusWords
{
public:
    // The user pointer must be the StatusWords object named in the record, and that object must
    // outlive the reports. Parsing happens before the lock, which covers just the append.
    static void received(const char *json, void *user)
    {
        auto *words = static_cast<StatusWords *>(user);
        const QString word = QJsonDocument::fromJson(json).object().value("status").toString();
        QMutexLocker locker(&words->m_mutex);
        words->m_words.append(word);
    }
    QStringList words()
    {
        QMutexLocker locker(&m_mutex);
        return m_words;
    }

private:
    QMutex m_mutex;
    QStringList m_words;
};

// Releases what a test function left open when it failed half-way.
struct OpenSession
{
    void *connection = nullptr;
    void *session = nullptr;
    // Runs on an early return from a failed check too. The session is released before the
    // connection it was opened on.
    ~OpenSession()
    {
        if (session)
            wrapperReleaseInstance(connection, session);
        if (connection)
            wrapperDestroyConnection(connection);
    }
};

} // namespace

class tst_PreviewSoundDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test pairs this with toneReachesTheSink by the _data suffix and runs the test once for
    // each row.
    void toneReachesTheSink_data();
    void toneReachesTheSink();

private:
    PulseNullSink m_pulse;
};

// A skip here leaves out every row, so a machine without PulseAudio reports a skip and not a
// failure.
void tst_PreviewSoundDevsim::initTestCase()
{
    if (!PulseNullSink::available())
        QSKIP("PulseAudio is not installed");
    QVERIFY(m_pulse.start());
    QCOMPARE(KTNetInit(), 0);
    QCOMPARE(KTPlayInitPlayLib(4, 0, 0), 0);
    QCOMPARE(wrapperInit("{}"), 0);
}

// Qt Test calls this after a skip as well, so stop() also runs for a sink that was never started.
void tst_PreviewSoundDevsim::cleanupTestCase()
{
    m_pulse.stop();
}

void tst_PreviewSoundDevsim::toneReachesTheSink_data()
{
    // The column names and types must match the QFETCH lines in the test.
    QTest::addColumn<QString>("audio");
    QTest::addColumn<QString>("streamType");
    QTest::newRow("A-law tone with the main stream") << "g711a" << "main stream";
    QTest::newRow("u-law tone with the sub stream") << "g711u" << "sub stream";
}

void tst_PreviewSoundDevsim::toneReachesTheSink()
{
    QFETCH(QString, audio);
    QFETCH(QString, streamType);
    // Declared before the OpenSession, so it is destroyed after it: on an early return the preview
    // and connection are released while the simulator object still exists.
    DevsimProcess devsim;
    QVERIFY2(devsim.start(soundTestConfig(audio)), qPrintable(devsim.errorText()));

    OpenSession open;
    void *connection = wrapperCreateConnection();
    open.connection = connection;
    StatusWords loginWords;
    const QJsonObject loginRequest{{"ip or id", "127.0.0.1"}, {"media port", devsim.devicePort("nvr")},
                                   {"user", "admin"}, {"password", kPassword}};
    const QByteArray loginText = QJsonDocument(loginRequest).toJson(QJsonDocument::Compact);
    LoginCallRecord login{connection, loginText.constData(), StatusWords::received, nullptr, nullptr, &loginWords};
    QCOMPARE(wrapperLogin(&login), 0);
    QTRY_VERIFY_WITH_TIMEOUT(loginWords.words().contains("success"), TestTimeScale::ms(60000));

    QWidget widget;
    widget.resize(160, 90);
    widget.winId();
    widget.show();
    StatusWords words;
    // Kept in a named variable because the record stores only a pointer to its bytes.
    const QByteArray request =
        QJsonDocument(QJsonObject{{"channel", 0}, {"stream type", streamType}}).toJson(QJsonDocument::Compact);
    PreviewOpenRecord record{};
    record.connection = connection;
    record.request = request.constData();
    record.window = reinterpret_cast<void *>(widget.winId());
    record.statusCallback = StatusWords::received;
    record.user = &words;
    void *session = wrapperOpenPreview(&record);
    QVERIFY(session);
    open.session = session;
    // Waiting for a frame first gives the silence check meaning: the stream is running, so the
    // absence of an output is not just a slow start.
    QTRY_VERIFY_WITH_TIMEOUT(words.words().contains("network frame arrieved"), TestTimeScale::ms(60000));

    // Sound off: the tone is taken and dropped.
    QTest::qWait(300);
    QCOMPARE(m_pulse.playingStreams(), 0);

    QCOMPARE(wrapperOpenSound(session), 0);
    QCOMPARE(wrapperSetPlayVolume(session, 100), 0);
    // The output appears some time after wrapperOpenSound returns, hence the polling here and for
    // the sink state.
    QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 1, TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(m_pulse.sinkState(), QStringLiteral("RUNNING"), TestTimeScale::ms(60000));
    const QByteArray heard = m_pulse.recordSink(1500);
    // Checks only that enough was recorded; silence would pass this too.
    QVERIFY2(heard.size() > 4000, qPrintable(QString::number(heard.size())));
    // A silent sink records a peak near zero, so this is the check that shows the tone was really
    // heard.
    QVERIFY2(PulseNullSink::peakOf(heard) > 1000, qPrintable(QString::number(PulseNullSink::peakOf(heard))));

    QCOMPARE(wrapperCloseSound(session), 0);
    // Waits for the old output to vanish, so that the count of 1 after reopening can only be a new
    // one.
    QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 0, TestTimeScale::ms(60000));

    // Released with the sound on: its output goes with the preview.
    QCOMPARE(wrapperOpenSound(session), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 1, TestTimeScale::ms(60000));
    // Handed over before the release, so the destructor does not release it again if the check
    // fails.
    open.session = nullptr;
    QCOMPARE(wrapperReleaseInstance(connection, session), 0);
    // No wrapperCloseSound came before this release, so the release itself has to end the output.
    QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 0, TestTimeScale::ms(60000));
    open.connection = nullptr;
    QCOMPARE(wrapperDestroyConnection(connection), 0);
}

// Supplies main() with a Qt application, which the QWidget in the test needs.
QTEST_MAIN(tst_PreviewSoundDevsim)
#include "tst_preview_sound_devsim.moc"
