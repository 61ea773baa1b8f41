/*
 * Runs RtspStream on its own thread against a simulated camera and judges it by what its two
 * callbacks hand over. One simulator process with an H.264 and an H.265 device serves the whole
 * case; settings() turns device, channel and stream into options that point at it, and single
 * tests then bend those options. In most tests a StreamRecorder collects frames and statuses on
 * the stream's thread while the test thread polls it under a mutex. A recorder is declared before
 * its stream, so it outlives the callbacks that point to it. Ports are known only after
 * initTestCase, so settings() must not be called earlier.
 */
#include "onvifstream.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/keyframepicture.h"
#include "support/testtimescale.h"

#include <mediaframe.h>
#include <zuziredi.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QMutex>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

#include <unistd.h>

#include <atomic>
#include <memory>

using namespace zuziredi;

// The ONVIF library's live stream against devsim's ONVIF camera: RTSP with
// digest login, each packet handed on as a media frame of the right channel
// and stream, and the stream's statuses when the camera refuses, is missing,
// goes away and comes back.

namespace {

// The colon and the at sign are deliberate test data: both have a meaning inside a URL's user
// part, so a password pasted unescaped into the address would break it. The log test also looks
// for the at sign's escaped form, %40.
const char kPassword[] = "Rtsp:pa55@word";
// Width and height, used both to configure the camera and as the expected picture size, so the two
// cannot drift apart. Main and sub differ in size, so a mixed-up stream shows at once.
constexpr int kMainSize[2] = {704, 576};
constexpr int kSubSize[2] = {352, 288};

// What one stream handed over, collected from its thread.
class StreamRecorder
{
public:
    // The returned function holds a bare pointer to this recorder, so the recorder must stay alive
    // and in place until the stream has stopped calling.
    RtspStream::FrameCallback frameCallback()
    {
        return [this](const uint8_t *bytes, uint32_t length) {
            // Callbacks run on the stream's thread while the test reads from its own, so every
            // access to the members takes this lock.
            QMutexLocker lock(&m_mutex);
            if (m_stopped)
                m_lateCallbacks++;
            // Only the first 2000 frames are kept, which bounds the memory of a long run. Because
            // the earliest are the ones kept, an index in m_frames is still the frame's place in
            // the stream, while m_frameCount goes on counting.
            if (m_frames.size() < 2000) {
                m_frames.append(QByteArray(reinterpret_cast<const char *>(bytes), int(length)));
                // Appended together with the frame, so both lists have the same length and share
                // their indexes; framesAfter() relies on that.
                m_statusesBefore.append(m_statuses.size());
            }
            ++m_frameCount;
        };
    }
    RtspStream::StatusCallback statusCallback()
    {
        // Statuses are kept in order of arrival and without a limit; their number at any moment is
        // what the frame callback notes beside each frame.
        return [this](int32_t code) {
            QMutexLocker lock(&m_mutex);
            if (m_stopped)
                m_lateCallbacks++;
            m_statuses.append(code);
        };
    }
    // From here on any callback counts as late.
    void markStopped()
    {
        QMutexLocker lock(&m_mutex);
        // Call it after the stream's stop() has returned. Called earlier, it would count callbacks
        // that were still allowed, and the checks for zero late callbacks would fail without
        // reason.
        m_stopped = true;
    }
    // The frames handed over after the first statuses.
    QList<QByteArray> framesAfter(int statuses) const
    {
        QMutexLocker lock(&m_mutex);
        QList<QByteArray> after;
        for (int i = 0; i < m_frames.size(); ++i) {
            // A frame counts when more than the given number of statuses came before it. With 4
            // given, a frame noted with 4 is left out and one noted with 5 is taken, so at least
            // one newer status lies between.
            if (m_statusesBefore.at(i) > statuses)
                after.append(m_frames.at(i));
        }
        return after;
    }
    QList<QByteArray> frames() const
    {
        QMutexLocker lock(&m_mutex);
        // Returns a copy made under the lock, so the caller can walk through it while the stream's
        // thread appends further frames.
        return m_frames;
    }
    int frameCount() const
    {
        QMutexLocker lock(&m_mutex);
        return m_frameCount;
    }
    QList<int> statuses() const
    {
        QMutexLocker lock(&m_mutex);
        return m_statuses;
    }
    int lateCallbacks() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lateCallbacks;
    }

private:
    // Mutable because the const readers must lock it too.
    mutable QMutex m_mutex;
    QList<QByteArray> m_frames;
    QList<int> m_statusesBefore; // per frame: how many statuses came before it
    QList<int> m_statuses;
    int m_frameCount = 0;
    int m_lateCallbacks = 0;
    bool m_stopped = false;
};

// A port nobody listens on (taken and given back at once).
quint16 closedPort()
{
    QTcpServer server;
    // Port 0 lets the system choose a free one. The server is destroyed on return, which closes
    // the port again. If listening fails, the result is 0, which initTestCase checks for.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// SystemReboot signed with a UsernameToken digest.
QByteArray rebootRequest()
{
    // A SHA-1 hash of the current time in milliseconds, cut from 20 to 16 bytes, gives a nonce
    // that changes from one call to the next without needing a random source.
    const QByteArray nonce = QCryptographicHash::hash(QByteArray::number(QDateTime::currentMSecsSinceEpoch()),
                                                      QCryptographicHash::Sha1)
                                 .left(16);
    // The same text goes into the digest and into the Created element. Formatting the time a
    // second time could give another millisecond and a digest that does not match.
    const QByteArray created = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toLatin1();
    // The digest is Base64(SHA-1(nonce + created + password)). The raw nonce bytes go into the
    // hash, though the message carries them in Base64; hashing the encoded text would make the
    // login fail.
    const QByteArray digest = QCryptographicHash::hash(nonce + created + kPassword, QCryptographicHash::Sha1).toBase64();
    const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\">"
        "<s:Header><wsse:Security xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\""
        " xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\"><wsse:UsernameToken>"
        "<wsse:Username>admin</wsse:Username>"
        "<wsse:Password Type=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest\">"
        + digest + "</wsse:Password>"
        "<wsse:Nonce EncodingType=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary\">"
        + nonce.toBase64() + "</wsse:Nonce><wsu:Created>" + created + "</wsu:Created></wsse:UsernameToken></wsse:Security>"
        "</s:Header><s:Body><tds:SystemReboot/></s:Body></s:Envelope>";
    // The length is that of the finished body in bytes, so the body has to be complete before the
    // header is written. The server is asked to close afterwards, which is why the caller also
    // accepts a closed connection as the end of its wait.
    return "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A stream that one of its own callbacks destroys, as a client that closes a
// preview from the preview's callback. Its callbacks hold it (and the token
// the test watches) until the stream's thread lets go of them.
struct SelfDestroyingStream
{
    // Guards the stream pointer, which the test thread sets and the stream's thread takes out. The
    // counters beside it are atomic and need no lock.
    QMutex lock;
    std::unique_ptr<RtspStream> stream;
    // Counts how often the stream asked for its address, which shows whether a destroyed stream
    // still tried to connect.
    std::atomic<int> resolves{0};
    std::atomic<bool> destroyed{false};
    std::atomic<int> lateCallbacks{0};

    std::unique_ptr<RtspStream> take()
    {
        QMutexLocker guard(&lock);
        // Moves the pointer out under the lock and leaves null behind, so just one caller gets the
        // stream to destroy. Later calls get an empty pointer, and resetting that does nothing.
        return std::move(stream);
    }
    void destroyFromCallback()
    {
        // The stream is destroyed after take() has released the lock, so its destructor does not
        // run with the lock held. The flag follows the destructor, so a callback that sees it set
        // has come too late.
        take().reset();
        destroyed = true;
    }
};

} // namespace

class tst_OnvifStream : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void framesAreTheChannelsStream_data();
    void framesAreTheChannelsStream();
    void openFailures_data();
    void openFailures();
    void stopCutsABlockingOpen();
    void libavLogNeverShowsTheCredentials();
    void reconnectsAfterTheCameraRestarts();
    void destroyedFromItsOwnCallback_data();
    void destroyedFromItsOwnCallback();

private:
    // A stream of the H.264 camera (device 0), or of the H.265 one (device 1).
    RtspStreamSettings settings(int channel, int stream, int device = 0) const;

    DevsimProcess m_devsim;
    quint16 m_rtspPort = 0;
    quint16 m_hevcPort = 0;
};

void tst_OnvifStream::initTestCase()
{
    // Both ports are given back before the simulator starts, and the system may hand out the same
    // one twice, hence the check that they differ.
    m_rtspPort = closedPort();
    m_hevcPort = closedPort();
    QVERIFY(m_rtspPort != 0 && m_hevcPort != 0 && m_hevcPort != m_rtspPort);
    // Shared by both channels of the camera. The 10 frames per second fix the 100000 microsecond
    // steps that framesAreTheChannelsStream expects.
    const QJsonObject media{{"main", QJsonObject{{"width", kMainSize[0]}, {"height", kMainSize[1]}, {"bitrate", 600000}}},
                            {"sub", QJsonObject{{"width", kSubSize[0]}, {"height", kSubSize[1]}, {"bitrate", 200000}}},
                            {"fps", 10},
                            {"loop_seconds", 10}};
    // Two channels, so that a stream can be told from its neighbour's. The reboot time of 1500 ms
    // is well above the 200 ms between reconnects in the restart test, so the stream has to cope
    // with the camera being away.
    const QJsonObject cam{{"id", "cam"},
                          {"vendor", "onvif"},
                          {"class", "ipc"},
                          {"channels", 2},
                          {"media", media},
                          {"onvif", QJsonObject{{"rtsp_port", m_rtspPort}, {"reboot_ms", 1500}}},
                          {"users", QJsonArray{QJsonObject{{"name", "admin"}, {"password", kPassword}, {"level", "admin"}}}}};
    // Its main stream is H.265 at 320x240, a size that neither stream of the other camera has. It
    // takes over the first camera's users, so one set of credentials in settings() serves both.
    const QJsonObject hevc{{"id", "hevc"},
                           {"vendor", "onvif"},
                           {"class", "ipc"},
                           {"media", QJsonObject{{"main", QJsonObject{{"codec", "h265"}, {"width", 320}, {"height", 240},
                                                                       {"bitrate", 200000}}},
                                                 {"sub", QJsonObject{{"width", 160}, {"height", 120}, {"bitrate", 100000}}},
                                                 {"fps", 10},
                                                 {"loop_seconds", 4}}},
                           {"onvif", QJsonObject{{"rtsp_port", m_hevcPort}}},
                           {"users", cam.value("users")}};
    m_devsim.setExtraArguments({QStringLiteral("--preencode")});
    // The order in the array matches the device numbers: cam is 0 and hevc is 1, in settings() as
    // well as in the code the pictures carry.
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{cam, hevc}}}, TestTimeScale::ms(300000)),
             qPrintable(m_devsim.errorText()));
    // The test harness leaves the RTSP ports to the system.
    m_rtspPort = quint16(m_devsim.rtspPort("cam"));
    // From here on the members hold the ports really in use; settings() reads them at each call.
    m_hevcPort = quint16(m_devsim.rtspPort("hevc"));
    QVERIFY(m_rtspPort != 0 && m_hevcPort != 0);
}

void tst_OnvifStream::cleanupTestCase()
{
    m_devsim.stop();
}

RtspStreamSettings tst_OnvifStream::settings(int channel, int stream, int device) const
{
    RtspStreamSettings settings;
    const std::string url = QStringLiteral("rtsp://127.0.0.1:%1/ch%2/%3")
                                .arg(device == 0 ? m_rtspPort : m_hevcPort)
                                .arg(channel)
                                .arg(stream == 0 ? "main" : "sub")
                                .toStdString();
    // The address is captured by value, since the function is called later, on the stream's side,
    // when this local string is gone. User and password travel separately and are not part of the
    // address.
    settings.resolveUrl = [url] { return url; };
    settings.user = "admin";
    settings.password = kPassword;
    settings.channel = uint16_t(channel);
    settings.stream = uint8_t(stream);
    // Generous limits for tests that expect success. A test that needs an open to fail fast, or to
    // hang, sets its own.
    settings.connectTimeoutMs = TestTimeScale::ms(20000);
    settings.receiveTimeoutMs = TestTimeScale::ms(20000);
    return settings;
}

void tst_OnvifStream::framesAreTheChannelsStream_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("stream");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("codec");
    // An int of its own because the column is declared as int, and streaming the enum's value
    // directly would not match the column's type.
    const int h264 = devsim::CodecH264;
    QTest::newRow("channel 1 main") << 0 << 1 << 0 << QSize(kMainSize[0], kMainSize[1]) << h264;
    QTest::newRow("channel 2 main") << 0 << 2 << 0 << QSize(kMainSize[0], kMainSize[1]) << h264;
    QTest::newRow("channel 2 sub") << 0 << 2 << 1 << QSize(kSubSize[0], kSubSize[1]) << h264;
    QTest::newRow("H.265 main") << 1 << 1 << 0 << QSize(320, 240) << int(devsim::CodecH265);
}

void tst_OnvifStream::framesAreTheChannelsStream()
{
    QFETCH(int, device);
    QFETCH(int, channel);
    QFETCH(int, stream);
    QFETCH(QSize, size);
    QFETCH(int, codec);
    StreamRecorder recorder;
    RtspStream rtsp(settings(channel, stream, device), recorder.frameCallback(), recorder.statusCallback());
    // Callbacks may come from here on, so the recorder had to exist first.
    rtsp.start();
    // Two seconds of pictures at 10 per second: a whole GOP and the next key frame.
    QTRY_VERIFY2_WITH_TIMEOUT(recorder.frameCount() >= 25,
                              qPrintable(QStringLiteral("%1 frames, statuses %2")
                                             .arg(recorder.frameCount())
                                             .arg(QJsonDocument(QJsonArray::fromVariantList(
                                                                    [&] {
                                                                        QVariantList list;
                                                                        for (int code : recorder.statuses())
                                                                            list << code;
                                                                        return list;
                                                                    }()))
                                                      .toJson(QJsonDocument::Compact)
                                                      .constData())),
                              TestTimeScale::ms(60000));
    // Stop comes before markStopped(): frames that arrive while the stop is under way are still
    // legitimate.
    rtsp.stop();
    recorder.markStopped();

    // Just the first three are compared, in order; the later ones are not this test's concern.
    QCOMPARE(recorder.statuses().mid(0, 3),
             (QList<int>{KTONVIF_PREVIEW_OPENING, KTONVIF_PREVIEW_OPENED, KTONVIF_PREVIEW_FIRST_FRAME}));
    const QList<QByteArray> frames = recorder.frames();
    // The -1 is not compared with anything, as the first frame has no predecessor to measure
    // against.
    qint64 lastStamp = -1;
    int keys = 0;
    for (int i = 0; i < frames.size(); ++i) {
        devsim::MediaFrameHeader header;
        const char *payload = nullptr;
        std::string reason;
        // Fills the header, points payload into the frame's own bytes and gives the reason on
        // failure. The bytes stay valid because the list outlives the loop body.
        QVERIFY2(devsim::parseMediaFrame(frames.at(i).constData(), std::size_t(frames.at(i).size()), &header, &payload,
                                         &reason),
                 reason.c_str());
        QCOMPARE(int(header.codec), codec);
        // The numbering starts at 0 and has no gaps: the frame at index 7 must carry sequence 7. A
        // dropped or doubled frame shifts all that follow and fails here.
        QCOMPARE(header.sequence, quint32(i));
        QCOMPARE(int(header.channel), channel);
        QCOMPARE(int(header.stream), stream);
        QCOMPARE(QSize(header.width, header.height), size);
        QVERIFY(header.kind == devsim::MediaKey || header.kind == devsim::MediaDelta);
        // Stamped a frame time (10 per second) apart, as the camera sent them.
        if (i > 0)
            QCOMPARE(header.timestampUs - lastStamp, qint64(100000));
        lastStamp = header.timestampUs;
        keys += header.kind == devsim::MediaKey ? 1 : 0;
        // One decoded picture per row is enough, and it must be the first: a stream that began
        // with a delta frame could not be decoded by a viewer that joins.
        if (i == 0) {
            QCOMPARE(int(header.kind), int(devsim::MediaKey));
            // The key frame decodes on its own into the channel's picture.
            const QImage picture = TestMedia::keyFramePicture(header.codec, QByteArray(payload, int(header.payloadLength)));
            QCOMPARE(picture.size(), size);
            // The header's fields could be right with a wrong picture inside. The code read from
            // the decoded picture itself proves which device, channel and stream was sent.
            BlockStripCode code;
            QVERIFY(BlockStripReader::read(picture, &code));
            QCOMPARE(code.device, device);
            QCOMPARE(code.channel, channel);
            QCOMPARE(code.stream, stream);
        }
    }
    // 25 frames at 10 per second span more than one two-second GOP.
    QVERIFY(keys >= 2);
    QCOMPARE(recorder.lateCallbacks(), 0);
}

void tst_OnvifStream::openFailures_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("server"); // "camera", "nobody" or "silent" (takes the connection, never answers)
    QTest::addColumn<int>("status");
    // The first two rows reach the real camera and differ only in the password. They must be told
    // apart from a camera that cannot be reached, hence the status of their own.
    QTest::newRow("wrong password") << QStringLiteral("not-it") << "camera" << int(KTONVIF_PREVIEW_NO_AUTHORITY);
    QTest::newRow("no password") << QString() << "camera" << int(KTONVIF_PREVIEW_NO_AUTHORITY);
    QTest::newRow("nobody listening") << QString::fromLatin1(kPassword) << "nobody" << int(KTONVIF_PREVIEW_OPEN_FAILED);
    QTest::newRow("silent server") << QString::fromLatin1(kPassword) << "silent" << int(KTONVIF_PREVIEW_OPEN_FAILED);
}

void tst_OnvifStream::openFailures()
{
    QFETCH(QString, password);
    QFETCH(QString, server);
    QFETCH(int, status);
    // The camera rows keep this address and its time-outs; the others replace both below.
    RtspStreamSettings options = settings(2, 1);
    options.password = password.toStdString();
    QTcpServer silent;
    if (server != QLatin1String("camera")) {
        quint16 port = closedPort();
        // The silent server must stay in scope for the whole test: it accepts the connection, and
        // nothing here ever writes to it. For "nobody" the port stays the closed one.
        if (server == QLatin1String("silent")) {
            QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
            port = silent.serverPort();
        }
        const std::string url = QStringLiteral("rtsp://127.0.0.1:%1/ch1/main").arg(port).toStdString();
        options.resolveUrl = [url] { return url; };
        // Only the short connect time-out can end the open: the wait below
        // is far longer, and reading alone would wait ten minutes.
        options.connectTimeoutMs = 1000;
        options.receiveTimeoutMs = 600000;
    }
    StreamRecorder recorder;
    RtspStream rtsp(options, recorder.frameCallback(), recorder.statusCallback());
    rtsp.start();
    // Waits for the second status, the one that tells the outcome of the open.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.statuses().size(), 2, TestTimeScale::ms(30000));
    QCOMPARE(recorder.statuses(), (QList<int>{KTONVIF_PREVIEW_OPENING, status}));
    // Stopping comes before the frame count is read, so the count is final: a refused or failed
    // open hands over no frame.
    rtsp.stop();
    QCOMPARE(recorder.frameCount(), 0);
}

void tst_OnvifStream::stopCutsABlockingOpen()
{
    // A server that takes the connection and never answers: the open would
    // wait for its whole time-out.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    RtspStreamSettings options = settings(1, 0);
    const std::string url = QStringLiteral("rtsp://127.0.0.1:%1/ch1/main").arg(silent.serverPort()).toStdString();
    options.resolveUrl = [url] { return url; };
    // Ten minutes, far beyond the waits in this test, so an open that ends early can only have
    // been ended by stop().
    options.connectTimeoutMs = 600000;
    options.receiveTimeoutMs = 600000;
    // Reconnecting is on, so stop() has to end the whole cycle and not just the current attempt.
    options.autoReconnect = true;
    StreamRecorder recorder;
    RtspStream rtsp(options, recorder.frameCallback(), recorder.statusCallback());
    rtsp.start();
    QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), TestTimeScale::ms(30000));
    // Keeps the connection open; closing it would end the open by itself. Declared after the
    // server, it is deleted first, so the server, its parent, does not delete it a second time.
    std::unique_ptr<QTcpSocket> peer(silent.nextPendingConnection());
    // Once the request's bytes are here, the stream is known to be waiting for a reply, which is
    // the state the stop is meant to cut.
    QTRY_VERIFY_WITH_TIMEOUT(peer->bytesAvailable() > 0, TestTimeScale::ms(30000));
    QElapsedTimer elapsed;
    elapsed.start();
    rtsp.stop();
    recorder.markStopped();
    // Far inside the open's own time-out: the stop cut it.
    QVERIFY(elapsed.elapsed() < options.connectTimeoutMs / 2);
    // An open cut by stop() is not reported as a failure, so the opening status stays the only
    // one.
    QCOMPARE(recorder.statuses(), QList<int>{KTONVIF_PREVIEW_OPENING});
    // A second stop on a stopped stream must return and must not call back.
    rtsp.stop();
    QCOMPARE(recorder.lateCallbacks(), 0);
}

void tst_OnvifStream::libavLogNeverShowsTheCredentials()
{
    // Everything libavformat says, down to its traces, while a stream logs in
    // with the right password and another with a wrong one: the standard
    // error goes to a file meanwhile.
    QTemporaryFile captured;
    QVERIFY(captured.open());
    // A copy of the real standard error, kept so that it can be put back after descriptor 2 has
    // been pointed at the file.
    const int savedError = ::dup(STDERR_FILENO);
    QVERIFY(savedError >= 0);
    QVERIFY(::dup2(captured.handle(), STDERR_FILENO) >= 0);
    // The log level belongs to the whole process, so it is saved here and set back once both
    // streams are gone.
    const int savedLevel = av_log_get_level();
    av_log_set_level(AV_LOG_TRACE);
    StreamRecorder good;
    StreamRecorder bad;
    {
        // Both streams live in this inner block, so they are destroyed before the level and
        // standard error are set back, and what they log while closing is captured as well.
        RtspStream right(settings(1, 1), good.frameCallback(), good.statusCallback());
        RtspStreamSettings wrongSettings = settings(1, 1);
        wrongSettings.password = "Wrong:pa55@word";
        RtspStream wrong(wrongSettings, bad.frameCallback(), bad.statusCallback());
        right.start();
        wrong.start();
        // Three frames prove the good login went through, and the refusal proves the bad one was
        // tried, so the log covers both exchanges.
        QTRY_VERIFY_WITH_TIMEOUT(good.frameCount() >= 3 && bad.statuses().contains(KTONVIF_PREVIEW_NO_AUTHORITY),
                                 TestTimeScale::ms(60000));
    }
    av_log_set_level(savedLevel);
    ::fflush(stderr);
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);

    // Opened a second time by name, which gives a read position of its own at the start; the first
    // handle's position stands behind what was written.
    QFile log(captured.fileName());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // Looks for both passwords as they are, for "pa55%40word", the escaped tail the two have in
    // common, and for the digest's header name and response field, which would give away the login
    // exchange.
    for (const QByteArray &secret : {QByteArray(kPassword), QByteArray("Wrong:pa55@word"), QByteArray("pa55%40word"),
                                     QByteArray("Authorization"), QByteArray("response=")})
        QVERIFY2(!text.contains(secret), secret.constData());
}

void tst_OnvifStream::reconnectsAfterTheCameraRestarts()
{
    RtspStreamSettings options = settings(1, 1);
    options.autoReconnect = true;
    options.reconnectMs = 200;
    // Shorter than the usual 20 seconds, so an attempt that hangs while the camera is down still
    // leaves time for further ones within the 60-second wait below.
    options.connectTimeoutMs = TestTimeScale::ms(5000);
    options.receiveTimeoutMs = TestTimeScale::ms(5000);
    StreamRecorder recorder;
    RtspStream rtsp(options, recorder.frameCallback(), recorder.statusCallback());
    rtsp.start();
    // The stream must be running before the reboot; otherwise the closed status waited for below
    // would have nothing to close.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.frameCount() >= 3, TestTimeScale::ms(60000));

    QTcpSocket http;
    http.connectToHost(QHostAddress::LocalHost, quint16(m_devsim.httpPort("cam")));
    QVERIFY(http.waitForConnected(TestTimeScale::ms(10000)));
    http.write(rebootRequest());
    // Either an answer or a closed connection ends the wait. A connection closed without an answer
    // leaves an empty reply, which then fails the check for 200.
    QTRY_VERIFY_WITH_TIMEOUT(http.bytesAvailable() > 0 || http.state() == QAbstractSocket::UnconnectedState,
                             TestTimeScale::ms(30000));
    QVERIFY2(http.readAll().startsWith("HTTP/1.1 200"), "the camera took the reboot");

    // The stream breaks, and once the camera is back the stream opens again
    // and its pictures flow from a key frame, numbered afresh.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.statuses().contains(KTONVIF_PREVIEW_CLOSED), TestTimeScale::ms(30000));
    // If the closed status stands at index 3, closedAt + 1 is 4, the number of statuses up to and
    // including it. framesAfter(4) then returns only frames that follow at least one status of the
    // new attempt.
    const int closedAt = recorder.statuses().indexOf(KTONVIF_PREVIEW_CLOSED);
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.framesAfter(closedAt + 1).isEmpty(), TestTimeScale::ms(60000));
    rtsp.stop();
    recorder.markStopped();
    // Failed attempts may lie between the closing and the successful open, so only the first
    // status is fixed and the others are looked for anywhere in the list.
    const QList<int> after = recorder.statuses().mid(closedAt + 1);
    QCOMPARE(after.first(), int(KTONVIF_PREVIEW_OPENING));
    QVERIFY(after.contains(KTONVIF_PREVIEW_OPENED) && after.contains(KTONVIF_PREVIEW_FIRST_FRAME));
    devsim::MediaFrameHeader header;
    const QByteArray first = recorder.framesAfter(closedAt + 1).constFirst();
    QVERIFY(devsim::parseMediaHeader(first.constData(), std::size_t(first.size()), &header));
    QCOMPARE(int(header.kind), int(devsim::MediaKey));
    QCOMPARE(header.sequence, 0u);
    QCOMPARE(recorder.lateCallbacks(), 0);
}

void tst_OnvifStream::destroyedFromItsOwnCallback_data()
{
    QTest::addColumn<int>("trigger"); // the status whose callback destroys it; 0: the first frame
    QTest::addColumn<bool>("cameraThere");
    QTest::addColumn<int>("resolves"); // how often the stream asked for its address
    // No address is asked for in this row, so the opening status must come before the address is
    // looked up.
    QTest::newRow("at the opening status") << int(KTONVIF_PREVIEW_OPENING) << true << 0;
    QTest::newRow("at the first frame") << 0 << true << 1;
    // One lookup for the attempt that failed. A second would mean that the destroyed stream went
    // on to reconnect.
    QTest::newRow("at a failed open, before reconnecting") << int(KTONVIF_PREVIEW_OPEN_FAILED) << false << 1;
}

void tst_OnvifStream::destroyedFromItsOwnCallback()
{
    QFETCH(int, trigger);
    QFETCH(bool, cameraThere);
    QFETCH(int, resolves);
    // Shared between the test and the callbacks, so it is still there for whichever of them
    // finishes last.
    auto owner = std::make_shared<SelfDestroyingStream>();
    auto token = std::make_shared<int>(0);
    // Watches the token without keeping it alive; it expires when the last callback holding a copy
    // has been dropped.
    const std::weak_ptr<int> heldByTheStream = token;

    RtspStreamSettings options = settings(1, 0);
    options.autoReconnect = true;
    options.reconnectMs = 100;
    // Called on the settings' own function before it is replaced, so this call is not counted in
    // resolves.
    std::string url = options.resolveUrl();
    if (!cameraThere) {
        url = QStringLiteral("rtsp://127.0.0.1:%1/ch1/main").arg(closedPort()).toStdString();
        options.connectTimeoutMs = 1000;
    }
    // It holds the owner but not the token, since options keeps a copy of this function until the
    // test ends and the token would then not expire.
    options.resolveUrl = [owner, url] {
        ++owner->resolves;
        return url;
    };
    RtspStream::FrameCallback frames = [owner, token, trigger](const uint8_t *, uint32_t) {
        // Destroyed is checked first, so a callback after the end is counted and does not try to
        // destroy anything again. With trigger 0, the first frame does the destroying.
        if (owner->destroyed)
            ++owner->lateCallbacks;
        else if (trigger == 0)
            owner->destroyFromCallback();
    };
    RtspStream::StatusCallback statuses = [owner, token, trigger](int32_t code) {
        if (owner->destroyed)
            ++owner->lateCallbacks;
        else if (code == trigger)
            owner->destroyFromCallback();
    };
    {
        // The lock is held until start() has returned. A callback that comes at once, as for the
        // opening status, waits in take() until then, so the stream is not destroyed in the middle
        // of its own start and the pointer is already set.
        QMutexLocker guard(&owner->lock);
        owner->stream.reset(new RtspStream(options, frames, statuses));
        owner->stream->start();
    }
    // The test gives up its own copies of both callbacks and the token. After that only the stream
    // keeps the token alive, so its expiry shows that the stream has let go.
    frames = nullptr;
    statuses = nullptr;
    token.reset();
    // Should the callback never come, the stream goes from here instead.
    const auto release = qScopeGuard([owner] { owner->take().reset(); });

    QTRY_VERIFY_WITH_TIMEOUT(owner->destroyed, TestTimeScale::ms(60000));
    // The thread ends by itself and lets go of the callbacks, having called
    // back no more and, stopped, never asked for the address again.
    QTRY_VERIFY_WITH_TIMEOUT(heldByTheStream.expired(), TestTimeScale::ms(30000));
    // Read only after the token has expired, when the callbacks no longer exist and the counters
    // cannot change any more.
    QCOMPARE(owner->lateCallbacks.load(), 0);
    QCOMPARE(owner->resolves.load(), resolves);
}

// A core application is enough, since QImage works without a GUI. The moc include below is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_OnvifStream)
#include "tst_onvifstream.moc"
