// The play library on devsim's live video: a bare media link of the protocol
// feeds the frames, the picture painted into an offscreen widget shows the
// block strip of the device, channel and stream asked for.
#include <devsim/protocolclient.h>
#include <support/blockstripreader.h>
#include <support/devsimprocess.h>

#include <ktplay/ktplay.h>
#include <mediaframe.h>

#include <QtTest>
#include <QWidget>

#include <atomic>
#include <thread>

namespace {

const QString kPassword = QStringLiteral("media-pass");

// The four streams differ in codec or picture size, so each data row takes its own decoding path:
// H.264 at two sizes, H.265 and JPEG.
QJsonObject playTestConfig()
{
    const QJsonObject recorder{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 300000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 90}, {"bitrate", 100000}}},
        {"loop_seconds", 4}};
    const QJsonObject camera{
        {"main", QJsonObject{{"codec", "h265"}, {"width", 192}, {"height", 108}}},
        {"sub", QJsonObject{{"codec", "jpeg"}, {"width", 160}, {"height", 90}}},
        {"loop_seconds", 2}};
    // The order of this array matters: the data rows expect the block strip to give 0 for "nvr"
    // and 1 for "cam", so a device added in front shifts both.
    return QJsonObject{
        {"devices",
         QJsonArray{QJsonObject{{"id", "nvr"}, {"name", "Yard NVR"}, {"channels", 2}, {"media", recorder},
                                {"http_port", -1}, {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}},
                    QJsonObject{{"id", "cam"}, {"name", "Gate camera"}, {"class", "ipc"}, {"channels", 1},
                                {"media", camera}, {"http_port", -1},
                                {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}};
}

// Reads one stream on a thread of its own and feeds every media frame into
// the play instance, until stopped.
class StreamFeeder
{
public:
    StreamFeeder(int port, int channel, int stream, KTPlayHandle play)
    {
        // The thread starts in the constructor body, when the flag and counter that run() uses are
        // already initialised. The arguments are captured by value because run() outlives this
        // call.
        m_thread = std::thread([=] { run(port, channel, stream, play); });
    }
    ~StreamFeeder()
    {
        // The flag has to be cleared before the join, or the loop in run() would never end. If
        // run() gave up early at login, the join still works and returns at once.
        m_running = false;
        m_thread.join();
    }

    int framesFed() const { return m_fed; }

private:
    void run(int port, int channel, int stream, KTPlayHandle play)
    {
        ProtocolClient client;
        // Login is tried only once connected. A failure ends the thread silently, so the test sees
        // it as a strip that never appears and a frame count of 0.
        if (!client.connectTo(port)
            || client.login(QStringLiteral("admin"), kPassword, QStringLiteral("media")).value("status").toInt()
                != devsim::LoginOk)
            return;
        client.send(devsim::MsgMediaOpen, devsim::FrameJson, 9,
                    QJsonDocument(QJsonObject{{"channel", channel}, {"stream", stream}}).toJson(QJsonDocument::Compact));
        devsim::Frame frame;
        while (m_running) {
            // The limited wait lets the loop look at m_running again even when the device sends
            // nothing.
            if (!client.readFrame(frame, 200))
                continue;
            // Other message types are dropped, and only frames the play library accepts with 0 are
            // counted.
            if (frame.type == devsim::MsgMediaFrame
                && KTPlayInputNetFrame(play, reinterpret_cast<const uint8_t *>(frame.payload.data()),
                                       uint32_t(frame.payload.size())) == 0)
                ++m_fed;
        }
        client.send(devsim::MsgMediaClose, 0, 0, QByteArray());
    }

    std::atomic<bool> m_running{true};
    std::atomic<int> m_fed{0};
    std::thread m_thread;
};

void onMessage(int32_t code, void *user, int64_t, int64_t)
{
    // Only the latest code is kept. The cast relies on the test registering a std::atomic<int> as
    // the user pointer.
    static_cast<std::atomic<int> *>(user)->store(code);
}

} // namespace

class tst_KTPlayDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void playsLiveStream_data();
    void playsLiveStream();

private:
    DevsimProcess m_devsim;
};

void tst_KTPlayDevsim::initTestCase()
{
    QVERIFY2(m_devsim.start(playTestConfig()), qPrintable(m_devsim.errorText()));
    QCOMPARE(KTPlayInitPlayLib(4, 0, 0), 0);
}

void tst_KTPlayDevsim::playsLiveStream_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("deviceIndex");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("stream");
    QTest::addColumn<QSize>("widgetSize");
    // Channels count from 1; stream 0 is main and 1 is sub. Here 320x180 shrinks to 240x135, three
    // quarters, while the next row doubles 160x90. The last two rows show the picture at its own
    // size.
    QTest::newRow("H.264 main of channel 2 in a smaller tile") << "nvr" << 0 << 2 << 0 << QSize(240, 135);
    QTest::newRow("H.264 sub of channel 1 in a larger tile") << "nvr" << 0 << 1 << 1 << QSize(320, 180);
    QTest::newRow("H.265 main") << "cam" << 1 << 1 << 0 << QSize(192, 108);
    QTest::newRow("JPEG sub") << "cam" << 1 << 1 << 1 << QSize(160, 90);
}

void tst_KTPlayDevsim::playsLiveStream()
{
    QFETCH(QString, device);
    QFETCH(int, deviceIndex);
    QFETCH(int, channel);
    QFETCH(int, stream);
    QFETCH(QSize, widgetSize);
    QWidget widget;
    widget.resize(widgetSize);
    // Asking for the id makes Qt create the native window that the play instance is given below.
    widget.winId();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    std::atomic<int> message{0};
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    KTPlayWndOptions options{};
    QCOMPARE(KTPlaySetCallbackMessageEx(play, onMessage, &message), 0);
    QCOMPARE(KTPlaySetPlayWndEx(play, uintptr_t(widget.winId()), &options), 0);
    QCOMPARE(KTPlaySetCushionRange(play, 1, 200), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    {
        // The inner block ends the feeder, joining its thread, before the instance is stopped and
        // destroyed, so no frame is fed to a handle that is gone.
        StreamFeeder feeder(m_devsim.devicePort(device), channel, stream, play);
        BlockStripCode code;
        const auto stripShows = [&] {
            // The code is compared only after a successful read, and all three numbers must match,
            // so another channel's or stream's picture does not pass.
            return BlockStripReader::read(widget.grab().toImage(), &code) && code.device == deviceIndex
                && code.channel == channel && code.stream == stream;
        };
        QTRY_VERIFY_WITH_TIMEOUT(stripShows(), TestTimeScale::ms(60000));
        QCOMPARE(message.load(), int(KTPLAY_MSG_NORMAL_FRAME));
        // Live: the picture goes on changing with the device's clock.
        const KTPlayTime shown = KTPlayGetCurPlayedTime(play);
        // Played time is in microseconds, so the picture must move on by more than half a second.
        QTRY_VERIFY_WITH_TIMEOUT(KTPlayGetCurPlayedTime(play) > shown + 500000, TestTimeScale::ms(60000));
        QVERIFY(feeder.framesFed() > 0);
    }
    QCOMPARE(KTPlayStopPlay(play), 0);
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

QTEST_MAIN(tst_KTPlayDevsim)
#include "support/testtimescale.h"
#include "tst_ktplaydevsim.moc"
