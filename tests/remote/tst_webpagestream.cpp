// The live picture of the built-in device pages: a page's request to the
// picture server opens the channel's stream on the device, the pictures reach
// the page's client at no more than five a second for all pages together, the
// keep-alive fills quiet spells, a new client takes the stream over, and
// nothing opens without an online device object or for a channel the device
// lacks. The device tests log in to devsim on 127.0.0.1; times are counted on
// the pacing clock, which the tests drive.
#include <QtTest>
#include <QUrl>

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/eventcatcher.h"
#include "comm/ktdev.h"
#include "comm/ktdevparamwrap.h"
#include "remote/ktwebconext.h"
#include "remote/ktwebpage.h"
#include "remote/ktwebserver.h"
#include "remote/ktwebview.h"
#include "remote/webpicturepacer.h"
#include "storage/localconfig.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/mjpegstreamclient.h"
#include "support/testtimescale.h"
#include "support/webengineenv.h"
#include "webpageprobe.h"

#include <ktnet/ktnet.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The pacing clock of the tests: it stands still, or moves on by a step at
// every reading when the device's frames are to count against it.
std::atomic<qint64> streamClockMs{1000000};
std::atomic<qint64> streamClockStepMs{0};

qint64 streamTestClock()
{
    const qint64 step = streamClockStepMs.load();
    return streamClockMs.fetch_add(step) + step;
}

QByteArray solidJpeg(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return jpeg;
}

QColor centreColour(const QByteArray &jpeg)
{
    QImage image;
    if (!image.loadFromData(jpeg, "JPG"))
        return QColor();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

bool colourNear(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

// The page's request, on the stream address the server gives the page.
QByteArray pictureRequest(const ktWebServer &server, int channel, int type, int width = 320, int height = 180)
{
    return QStringLiteral("GET %5?ch=%1,streamType=%2,w=%3,h=%4,t=1700000000000,end HTTP/1.1\r\n"
                          "Host: 127.0.0.1\r\n\r\n")
        .arg(channel)
        .arg(type)
        .arg(width)
        .arg(height)
        .arg(QUrl(server.streamUrl()).path())
        .toLatin1();
}

// The "timestamp" of each picture time event the page was sent (msgID 2).
QStringList pictureTimes(const QSignalSpy &spy)
{
    QStringList times;
    for (const QList<QVariant> &sent : spy) {
        const QJsonObject event = QJsonDocument::fromJson(sent.at(0).toString().toUtf8()).object();
        if (event.value("msgID").toInt() != 2)
            continue;
        const QJsonObject data = QJsonDocument::fromJson(event.value("data").toString().toUtf8()).object();
        times << data.value("timestamp").toString();
    }
    return times;
}

// A device object whose streams the test sees: the options text of each open
// and each handle closed.
class StreamDevice : public ktDev
{
public:
    StreamDevice() : ktDev(0) {}
    void *openPreview(StreamOpenRequest *request) override
    {
        opened << QByteArray(request->options);
        return refuse ? nullptr : reinterpret_cast<void *>(quintptr(0x1000 + opened.size()));
    }
    void closePreview(void *preview) override { closed << quintptr(preview); }

    QList<QByteArray> opened;
    QList<quintptr> closed;
    bool refuse = false;
};

// A page as the set-up leaves it for the live picture: its built-in page and
// its picture server, whose requests start the stream.
struct StreamPage
{
    StreamPage()
    {
        view = new ktWebView(&page);
        WebPageProbe::webView(page) = view;
        server = new ktWebServer(&page);
        WebPageProbe::server(page) = server;
        QObject::connect(server, &ktWebServer::startStream, &page, &ktWebPage::startStream);
        WebPageProbe::channelCount(page) = 4;
        sent = std::make_unique<QSignalSpy>(view->webConext(), &ktWebConext::sendJsonToWeb);
        requests = std::make_unique<QSignalSpy>(server, &ktWebServer::startStream);
        // The keep-alive sends pictures of its own; the tests of the device's
        // pictures count only those.
        WebPageProbe::placeholderPicture(page) = QPixmap();
    }
    ~StreamPage() { page.stopStream(); }

    // A client that asked for a channel: connected once the server has it.
    std::unique_ptr<MjpegStreamClient> connectClient()
    {
        QSignalSpy connected(server->findChild<QTcpServer *>(), &QTcpServer::newConnection);
        auto client = std::make_unique<MjpegStreamClient>(server->port());
        if (!client->isConnected() || !connected.wait(TestTimeScale::ms(20000)))
            return nullptr;
        return client;
    }

    ktWebPage page;
    ktWebView *view = nullptr;
    ktWebServer *server = nullptr;
    std::unique_ptr<QSignalSpy> sent;       // events to the page
    std::unique_ptr<QSignalSpy> requests;   // the client requests the server took
};

// A session whose device object records its streams.
struct RecordingSession
{
    explicit RecordingSession(bool online)
    {
        session.m_conn = device;
        session.m_LoginStatus = online ? 1 : 0;
    }
    ~RecordingSession()
    {
        session.m_conn = nullptr;
        delete device;
    }

    StreamDevice *device = new StreamDevice;
    DeviceIteminfo session{false};
};

} // namespace

class tst_WebPageStream : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // Pacing of the device threads' pictures.
    void pacing_data();
    void pacing();
    void oneOfManyThreadsPosts();

    // The host's stream requests, on a device object that records them.
    void streamRequest_data();
    void streamRequest();
    void repeatedAndChangedRequests();
    void streamTypeByCapabilities_data();
    void streamTypeByCapabilities();
    void pictureCallback_data();
    void pictureCallback();
    void keepAlive_data();
    void keepAlive();

    // The device's own stream, from devsim.
    void channelStreamFromDevice();
    void secondClientTakesOver();
    void allPagesShareThePace();

private:
    bool loggedIn() const;

    DevsimProcess m_devsim;
    bool m_libraryStarted = false;
    EventCatcher m_loginCatcher;
    std::unique_ptr<DeviceIteminfo> m_recorder;
};

void tst_WebPageStream::initTestCase()
{
    WebPicturePacer::setClock(&streamTestClock);

    QVERIFY(KTNetInit() == 0);
    m_libraryStarted = true;
    const QJsonObject stream{{"codec", "jpeg"}, {"width", 320}, {"height", 180}};
    const QJsonObject recorder{{"id", "nvr"},
                               {"class", "nvr"},
                               {"channels", 4},
                               {"http_port", -1},
                               {"media", QJsonObject{{"main", stream}, {"sub", stream}, {"fps", 25}, {"loop_seconds", 2}}},
                               {"users", QJsonArray{DevsimProcess::user("admin", "Stream#2024")}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder}}}), qPrintable(m_devsim.errorText()));

    ktDev *device = createDevice(0);
    const QJsonObject login{{"ip or id", "127.0.0.1"}, {"media port", m_devsim.devicePort("nvr")},
                            {"user", "admin"},         {"password", "Stream#2024"},
                            {"p2p type", "ip"},        {"oem type", "default"}};
    const QByteArray json = QJsonDocument(login).toJson(QJsonDocument::Compact) + '\n';
    DevLoginRequest request{&m_loginCatcher, &m_loginCatcher, json.constData()};
    m_recorder = std::make_unique<DeviceIteminfo>(false);
    m_recorder->m_conn = device;
    m_recorder->m_LoginStatus = 1;
    QVERIFY(device->login(&request) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(loggedIn(), TestTimeScale::ms(60000));
}

void tst_WebPageStream::init()
{
    streamClockStepMs = 0;
    streamClockMs += 100000;
}

void tst_WebPageStream::cleanupTestCase()
{
    m_recorder.reset();
    m_devsim.stop();
    if (m_libraryStarted)
        KTNetRelease();
    WebPicturePacer::setClock(nullptr);
}

bool tst_WebPageStream::loggedIn() const
{
    for (const EventCatcher::Caught &event : m_loginCatcher.events) {
        if (QJsonDocument::fromJson(event.data).object().value("status").toString() == QLatin1String("success"))
            return true;
    }
    return false;
}

void tst_WebPageStream::pacing_data()
{
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QString>("streams");   // whose picture each time is
    QTest::addColumn<QString>("posted");

    // The stream starts at 0; each time is one picture of a device thread.
    QTest::newRow("the first picture waits out the gap") << QList<qint64>{100, 200, 201, 300} << "AAAA" << "..x.";
    QList<qint64> device25fps;
    for (qint64 at = 40; at <= 1000; at += 40)
        device25fps << at;
    // Four pictures in the first second: the stream's start counts as one.
    QTest::newRow("25 pictures a second") << device25fps << QString(25, QLatin1Char('A'))
                                          << ".....x.....x.....x.....x.";
    QTest::newRow("a picture exactly at the gap waits") << QList<qint64>{201, 401, 402} << "AAA" << "x.x";
    QTest::newRow("a clock read late on another thread") << QList<qint64>{500, 450, 650, 701} << "AAAA" << "x..x";

    // Two streams whose frames come in step, A's always a moment first: they
    // take turns rather than A taking every picture.
    QList<qint64> inStep;
    QString inStepStreams;
    QString inStepPosted(60, QLatin1Char('.'));
    for (qint64 at = 30; at <= 900; at += 30) {
        inStep << at << at + 1;
        inStepStreams += QStringLiteral("AB");
    }
    for (int turn : {12, 27, 40, 55})     // A at 210, B at 421, A at 630, B at 841
        inStepPosted[turn] = QLatin1Char('x');
    QTest::newRow("two streams in step take turns") << inStep << inStepStreams << inStepPosted;
    QTest::newRow("a stream gone quiet gives the turn back") << QList<qint64>{201, 250, 402, 651} << "ABAA"
                                                             << "x..x";
}

void tst_WebPageStream::pacing()
{
    QFETCH(QList<qint64>, times);
    QFETCH(QString, streams);
    QFETCH(QString, posted);
    static const char streamA = 'A';
    static const char streamB = 'B';
    static const char earlierStream = 'E';
    // Neither stream posted last when the row starts.
    streamClockMs += 1000;
    QVERIFY(WebPicturePacer::tryPost(&earlierStream));
    const qint64 start = streamClockMs;
    WebPicturePacer::restart();
    QString got;
    for (int i = 0; i < times.size(); ++i) {
        streamClockMs = start + times.at(i);
        const void *stream = streams.at(i) == QLatin1Char('A') ? &streamA : &streamB;
        got += WebPicturePacer::tryPost(stream) ? QLatin1Char('x') : QLatin1Char('.');
    }
    QCOMPARE(got, posted);
}

void tst_WebPageStream::oneOfManyThreadsPosts()
{
    WebPicturePacer::restart();
    streamClockMs += 201;
    std::atomic<int> posts{0};
    std::vector<std::thread> devices;
    static const char streams[8] = {};
    for (int i = 0; i < 8; ++i) {
        devices.emplace_back([&posts, stream = &streams[i]] {
            for (int picture = 0; picture < 500; ++picture) {
                if (WebPicturePacer::tryPost(stream))
                    ++posts;
            }
        });
    }
    for (std::thread &device : devices)
        device.join();
    QCOMPARE(posts.load(), 1);
}

void tst_WebPageStream::streamRequest_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("options");     // empty: nothing opened

    const QByteArray second = R"({"auto connect":true,"channel":1,"stream type":"sub stream"})";
    QTest::newRow("channel 2, sub stream") << true << true << 1 << 1 << second;
    QTest::newRow("main stream") << true << true << 1 << 0
                                 << QByteArray(R"({"auto connect":true,"channel":1,"stream type":"main stream"})");
    QTest::newRow("mobile stream") << true << true << 3 << 2
                                   << QByteArray(R"({"auto connect":true,"channel":3,"stream type":"mobile stream"})");
    QTest::newRow("unknown type: sub stream") << true << true << 0 << 9
                                              << QByteArray(R"({"auto connect":true,"channel":0,"stream type":"sub stream"})");
    QTest::newRow("channel the device lacks") << true << true << 4 << 1 << QByteArray();
    QTest::newRow("negative channel") << true << true << -1 << 1 << QByteArray();
    QTest::newRow("no device bound") << false << false << 1 << 1 << QByteArray();
    QTest::newRow("device offline") << true << false << 1 << 1 << QByteArray();
}

void tst_WebPageStream::streamRequest()
{
    QFETCH(bool, bound);
    QFETCH(bool, online);
    QFETCH(int, channel);
    QFETCH(int, type);
    QFETCH(QByteArray, options);

    RecordingSession recorder(online);
    StreamPage stream;
    if (bound)
        stream.page.setDevice(&recorder.session);
    auto client = stream.connectClient();
    QVERIFY(client);
    QVERIFY(client->send(pictureRequest(*stream.server, channel, type)));
    QTRY_COMPARE(stream.requests->count(), 1);

    if (options.isEmpty()) {
        QVERIFY(recorder.device->opened.isEmpty());
        QVERIFY(!WebPageProbe::keepAliveTimer(stream.page));
        QVERIFY(client->read());
        QVERIFY(client->received.isEmpty());
        return;
    }
    QCOMPARE(recorder.device->opened, QList<QByteArray>{options});
    QTRY_VERIFY(client->read() && client->received == mjpegStreamHeader());
    QTimer *keepAlive = WebPageProbe::keepAliveTimer(stream.page);
    QVERIFY(keepAlive);
    QVERIFY(keepAlive->isActive());
    QCOMPARE(keepAlive->interval(), 500);

    stream.page.stopStream();
    QCOMPARE(recorder.device->closed, QList<quintptr>{0x1001});
    QVERIFY(!WebPageProbe::previewHandle(stream.page));
    QVERIFY(!keepAlive->isActive());
}

// A repeated request for the streaming channel changes nothing; another
// channel closes the stream first; a channel the device lacks leaves none.
void tst_WebPageStream::repeatedAndChangedRequests()
{
    RecordingSession recorder(true);
    StreamPage stream;
    stream.page.setDevice(&recorder.session);
    auto client = stream.connectClient();
    QVERIFY(client);
    QVERIFY(client->send(pictureRequest(*stream.server, 1, 1)));
    QTRY_COMPARE(recorder.device->opened.size(), 1);
    const QByteArray red = solidJpeg(QSize(64, 48), Qt::red);
    stream.server->onPictur(red.constData(), unsigned(red.size()));
    QTRY_VERIFY(client->read() && parseMjpegStream(client->received).jpegs.size() == 1);

    QVERIFY(client->send(pictureRequest(*stream.server, 1, 0)));
    QTRY_COMPARE(stream.requests->count(), 2);
    QCOMPARE(recorder.device->opened.size(), 1);
    QCOMPARE(WebPageProbe::streamType(stream.page), 1);
    QVERIFY(!stream.server->lastPicture().isNull());

    QVERIFY(client->send(pictureRequest(*stream.server, 2, 1)));
    QTRY_COMPARE(recorder.device->opened.size(), 2);
    QCOMPARE(recorder.device->closed, QList<quintptr>{0x1001});
    QCOMPARE(WebPageProbe::currentChannel(stream.page), 2);
    QVERIFY(stream.server->lastPicture().isNull());
    stream.server->onPictur(red.constData(), unsigned(red.size()));
    // The client streaming on keeps its one response: no second header.
    QTRY_VERIFY(client->read() && parseMjpegStream(client->received).jpegs.size() == 2);
    QVERIFY(parseMjpegStream(client->received).wellFormed);

    QVERIFY(client->send(pictureRequest(*stream.server, 7, 1)));
    QTRY_COMPARE(recorder.device->closed.size(), 2);
    QCOMPARE(recorder.device->closed.last(), quintptr(0x1002));
    QCOMPARE(recorder.device->opened.size(), 2);
    QVERIFY(!WebPageProbe::previewHandle(stream.page));
}

void tst_WebPageStream::streamTypeByCapabilities_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("mobile");      // the channel offers a mobile stream
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("streamed");

    QTest::newRow("no mobile stream: the sub stream, whatever was asked")
        << "BRAND_006" << "N4" << false << 0 << "sub stream";
    QTest::newRow("mobile stream offered and asked") << "BRAND_006" << "N4" << true << 2 << "mobile stream";
    QTest::newRow("main stream asked, mobile offered") << "BRAND_006" << "N4" << true << 0 << "main stream";
    QTest::newRow("BRAND_001's listed recorder keeps its main stream")
        << "BRAND_001" << "BR001-NVR8" << false << 1 << "main stream";
    QTest::newRow("BRAND_001, another model") << "BRAND_001" << "BR001-IPC2" << false << 0 << "sub stream";
    QTest::newRow("the listed model in another brand") << "BRAND_006" << "BR001-NVR8" << false << 0 << "sub stream";
}

void tst_WebPageStream::streamTypeByCapabilities()
{
    QFETCH(QString, brand);
    QFETCH(QString, model);
    QFETCH(bool, mobile);
    QFETCH(int, asked);
    QFETCH(QString, streamed);

    LocalConfig::instance()->applyBrandDefaults(brand, QString(), false, true);
    RecordingSession recorder(true);
    auto *wrap = new KTDevParamWrap(&recorder.session);
    wrap->m_IsApiDevice = true;
    wrap->m_DeviceNameType = model;
    for (int channel = 0; channel < 4; ++channel) {
        auto *record = new KTDevParamWrap::ChannelRecord{};
        record->abilities[KTDevParamWrap::AbilityMobilestream] = mobile ? 1 : 0;
        wrap->m_ChannelList.append(record);
    }
    recorder.session.m_ParamWrap = wrap;
    StreamPage stream;
    stream.page.setDevice(&recorder.session);

    stream.page.startStream(1, asked);
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_006"), QString(), false, true);
    QCOMPARE(recorder.device->opened.size(), 1);
    const QJsonObject options = QJsonDocument::fromJson(recorder.device->opened.first()).object();
    QCOMPARE(options.value("stream type").toString(), streamed);
}

void tst_WebPageStream::pictureCallback_data()
{
    QTest::addColumn<int>("length");        // -2: the whole picture
    QTest::addColumn<bool>("withBytes");
    QTest::addColumn<int>("context");       // 0 the open stream's, 1 an earlier stream's, 2 a closed one
    QTest::addColumn<bool>("shown");

    QTest::newRow("picture") << -2 << true << 0 << true;
    QTest::newRow("no bytes") << 1000 << false << 0 << false;
    QTest::newRow("empty") << 0 << true << 0 << false;
    QTest::newRow("negative length") << -5 << true << 0 << false;
    // The buffer is a few hundred bytes: a copy of this length would read
    // far past it.
    QTest::newRow("length beyond any picture") << 0x7FFFFFF0 << true << 0 << false;
    QTest::newRow("earlier stream of the page") << -2 << true << 1 << false;
    QTest::newRow("stream closed") << -2 << true << 2 << false;
}

void tst_WebPageStream::pictureCallback()
{
    QFETCH(int, length);
    QFETCH(bool, withBytes);
    QFETCH(int, context);
    QFETCH(bool, shown);

    RecordingSession recorder(true);
    StreamPage stream;
    stream.page.setDevice(&recorder.session);
    auto client = stream.connectClient();
    QVERIFY(client);
    QVERIFY(client->send(pictureRequest(*stream.server, 1, 1)));
    QTRY_VERIFY(client->read() && client->received == mjpegStreamHeader());
    stream.sent->clear();

    const QByteArray jpeg = solidJpeg(QSize(64, 48), Qt::red);
    quintptr generation = WebPageProbe::streamGeneration(stream.page);
    if (context == 1)
        --generation;
    DevCallbackContext registered{&stream.page, reinterpret_cast<void *>(generation), recorder.device,
                                  DevOpCode::Preview, nullptr};
    void *instance = reinterpret_cast<void *>(quintptr(0x5000));
    if (context != 2)
        registerContext(&registered, instance);

    streamClockMs += 1000;
    const uint8_t *bytes = withBytes ? reinterpret_cast<const uint8_t *>(jpeg.constData()) : nullptr;
    const int32_t told = length == -2 ? jpeg.size() : length;
    std::thread deviceThread([bytes, told, &registered] {
        WebPageProbe::onPreviewPicture(bytes, told, 1234567890123, &registered);
    });
    deviceThread.join();
    if (context != 2)
        QCOMPARE(takeContext(recorder.device, instance), &registered);
    // The callback posts before it returns: whatever it posted is here now.
    QCoreApplication::sendPostedEvents(&stream.page);

    if (!shown) {
        QCOMPARE(pictureTimes(*stream.sent), QStringList());
        QVERIFY(client->read());
        QCOMPARE(client->received, mjpegStreamHeader());
        return;
    }
    QCOMPARE(pictureTimes(*stream.sent), QStringList{"1234567890123"});
    QTRY_VERIFY(client->read() && parseMjpegStream(client->received).jpegs.size() == 1);
    QVERIFY(colourNear(centreColour(parseMjpegStream(client->received).jpegs.first()), Qt::red));
}

void tst_WebPageStream::keepAlive_data()
{
    QTest::addColumn<bool>("devicePicture");
    QTest::addColumn<bool>("placeholder");
    QTest::addColumn<int>("quietMs");
    QTest::addColumn<QString>("resent");    // "black", "red" or "" for nothing

    QTest::newRow("quiet before the first picture: the placeholder") << false << true << 401 << "black";
    QTest::newRow("quiet after a picture: that picture again") << true << true << 450 << "red";
    QTest::newRow("not quiet yet") << true << true << 400 << "";
    QTest::newRow("no placeholder loaded") << true << false << 5000 << "";
}

void tst_WebPageStream::keepAlive()
{
    QFETCH(bool, devicePicture);
    QFETCH(bool, placeholder);
    QFETCH(int, quietMs);
    QFETCH(QString, resent);

    StreamPage stream;
    auto client = stream.connectClient();
    QVERIFY(client);
    // The page's request makes the client the stream's; without a device
    // the host opens nothing, and the test writes the header in its place.
    QVERIFY(client->send(pictureRequest(*stream.server, 1, 1)));
    QTRY_COMPARE(stream.requests->count(), 1);
    stream.server->writeStreamHeader();
    QPixmap black(64, 48);
    black.fill(Qt::black);
    WebPageProbe::placeholderPicture(stream.page) = placeholder ? black : QPixmap();
    int parts = 0;
    if (devicePicture) {
        const QByteArray red = solidJpeg(QSize(64, 48), Qt::red);
        stream.server->onPictur(red.constData(), unsigned(red.size()));
        parts = 1;
    }
    QTRY_VERIFY(client->read() && parseMjpegStream(client->received).jpegs.size() == parts);

    WebPageProbe::lastPictureMs(stream.page) = streamClockMs;
    streamClockMs += quietMs;
    WebPageProbe::keepPictureAlive(stream.page);

    if (resent.isEmpty()) {
        QCOMPARE(pictureTimes(*stream.sent).size(), 0);
        // A later picture arrives alone: nothing was resent before it.
        const QByteArray green = solidJpeg(QSize(64, 48), Qt::green);
        stream.server->onPictur(green.constData(), unsigned(green.size()));
        QTRY_VERIFY(client->read() && parseMjpegStream(client->received).jpegs.size() == parts + 1);
        QVERIFY(colourNear(centreColour(parseMjpegStream(client->received).jpegs.last()), Qt::green));
        return;
    }
    const QStringList times = pictureTimes(*stream.sent);
    QCOMPARE(times.size(), 1);
    bool number = false;
    QVERIFY(times.first().toULongLong(&number) > 0 && number);
    QTRY_VERIFY(client->read() && parseMjpegStream(client->received).jpegs.size() == parts + 1);
    const QColor shown = centreColour(parseMjpegStream(client->received).jpegs.last());
    QVERIFY2(colourNear(shown, resent == "black" ? QColor(Qt::black) : QColor(Qt::red)), qPrintable(shown.name()));
}

// Channel 2 of the recorder, asked for by the page: the device streams it,
// the client sees it at no more than five pictures a second of the pacing
// clock; a stop closes the device's stream, and the stream comes back on
// the same channel and type as a tab switch brings it back.
void tst_WebPageStream::channelStreamFromDevice()
{
    StreamPage stream;
    stream.page.setDevice(m_recorder.get());
    auto client = stream.connectClient();
    QVERIFY(client);

    const qint64 start = streamClockMs;
    streamClockStepMs = 50;
    QVERIFY(client->send(pictureRequest(*stream.server, 1, 1)));
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.mediaSessions("nvr"), 1, TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(client->read() && parseMjpegStream(client->received).jpegs.size() >= 4,
                             TestTimeScale::ms(60000));
    void *handle = WebPageProbe::previewHandle(stream.page);
    QVERIFY(handle);

    // The same channel again, from the client streaming: nothing changes.
    QVERIFY(client->send(pictureRequest(*stream.server, 1, 1)));
    QTRY_COMPARE(stream.requests->count(), 2);
    const int before = parseMjpegStream(client->received).jpegs.size();
    QTRY_VERIFY(client->read() && parseMjpegStream(client->received).jpegs.size() >= before + 2);
    QCOMPARE(WebPageProbe::previewHandle(stream.page), handle);
    QCOMPARE(m_devsim.mediaSessions("nvr"), 1);

    streamClockStepMs = 0;
    const qint64 elapsed = streamClockMs - start;
    const MjpegStreamParts parts = parseMjpegStream(client->received);
    QVERIFY(parts.headerFirst);
    QVERIFY(parts.wellFormed);
    // Pictures posted more than 200 ms apart on the clock.
    QVERIFY2(parts.jpegs.size() <= elapsed / 201 + 1,
             qPrintable(QStringLiteral("%1 pictures in %2 ms").arg(parts.jpegs.size()).arg(elapsed)));
    BlockStripCode code;
    QVERIFY(BlockStripReader::read(QImage::fromData(parts.jpegs.last(), "JPG"), &code));
    QCOMPARE(code.channel, 2);
    QCOMPARE(code.stream, 1);

    // Hidden: the device's stream closes; shown: the same channel and type.
    stream.page.suspendStreams(true);
    QVERIFY(!WebPageProbe::previewHandle(stream.page));
    QVERIFY(!WebPageProbe::keepAliveTimer(stream.page)->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.mediaSessions("nvr"), 0, TestTimeScale::ms(60000));
    const int shownBefore = parseMjpegStream(client->received).jpegs.size();
    streamClockStepMs = 50;
    stream.page.suspendStreams(false);
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.mediaSessions("nvr"), 1, TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(client->read() && parseMjpegStream(client->received).jpegs.size() >= shownBefore + 2,
                             TestTimeScale::ms(60000));
    streamClockStepMs = 0;
    const MjpegStreamParts again = parseMjpegStream(client->received);
    QVERIFY(again.wellFormed);
    QVERIFY(BlockStripReader::read(QImage::fromData(again.jpegs.last(), "JPG"), &code));
    QCOMPARE(code.channel, 2);
    QCOMPARE(code.stream, 1);

    stream.page.stopStream();
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.mediaSessions("nvr"), 0, TestTimeScale::ms(60000));
}

// A browser that reconnects asks again for the channel streaming: it gets a
// stream header of its own and the pictures, the earlier client is closed,
// and the device's stream goes on as it was.
void tst_WebPageStream::secondClientTakesOver()
{
    StreamPage stream;
    stream.page.setDevice(m_recorder.get());
    auto first = stream.connectClient();
    QVERIFY(first);
    streamClockStepMs = 50;
    QVERIFY(first->send(pictureRequest(*stream.server, 1, 1)));
    QTRY_VERIFY_WITH_TIMEOUT(first->read() && parseMjpegStream(first->received).jpegs.size() >= 1,
                             TestTimeScale::ms(60000));
    void *handle = WebPageProbe::previewHandle(stream.page);

    auto second = stream.connectClient();
    QVERIFY(second);
    QVERIFY(second->send(pictureRequest(*stream.server, 1, 1)));
    QTRY_VERIFY_WITH_TIMEOUT(second->read() && parseMjpegStream(second->received).jpegs.size() >= 2,
                             TestTimeScale::ms(60000));
    streamClockStepMs = 0;
    const MjpegStreamParts parts = parseMjpegStream(second->received);
    QVERIFY(parts.headerFirst);
    QVERIFY(parts.wellFormed);
    BlockStripCode code;
    QVERIFY(BlockStripReader::read(QImage::fromData(parts.jpegs.last(), "JPG"), &code));
    QCOMPARE(code.channel, 2);
    QTRY_VERIFY(first->closed());
    QCOMPARE(WebPageProbe::previewHandle(stream.page), handle);
    QCOMPARE(m_devsim.mediaSessions("nvr"), 1);

    stream.page.stopStream();
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.mediaSessions("nvr"), 0, TestTimeScale::ms(60000));
}

// Two pages on two channels: together they get no more than five pictures a
// second of the pacing clock.
void tst_WebPageStream::allPagesShareThePace()
{
    StreamPage one;
    StreamPage two;
    one.page.setDevice(m_recorder.get());
    two.page.setDevice(m_recorder.get());
    auto oneClient = one.connectClient();
    auto twoClient = two.connectClient();
    QVERIFY(oneClient && twoClient);

    const qint64 start = streamClockMs;
    streamClockStepMs = 50;
    QVERIFY(oneClient->send(pictureRequest(*one.server, 1, 1)));
    QVERIFY(twoClient->send(pictureRequest(*two.server, 2, 1)));
    QTRY_VERIFY_WITH_TIMEOUT(oneClient->read() && twoClient->read()
                                 && parseMjpegStream(oneClient->received).jpegs.size() >= 2
                                 && parseMjpegStream(twoClient->received).jpegs.size() >= 2,
                             TestTimeScale::ms(60000));
    one.page.stopStream();
    two.page.stopStream();
    streamClockStepMs = 0;
    // Pictures posted before the stop may still be on their way.
    QCoreApplication::sendPostedEvents();
    const qint64 elapsed = streamClockMs - start;
    oneClient->read();
    twoClient->read();
    const int total = parseMjpegStream(oneClient->received).jpegs.size()
        + parseMjpegStream(twoClient->received).jpegs.size();
    QVERIFY2(total <= elapsed / 201 + 1, qPrintable(QStringLiteral("%1 pictures in %2 ms").arg(total).arg(elapsed)));
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.mediaSessions("nvr"), 0, TestTimeScale::ms(60000));
}

int main(int argc, char **argv)
{
    setUpWebEngineEnvironment();
    QApplication app(argc, argv);
    tst_WebPageStream test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webpagestream.moc"
