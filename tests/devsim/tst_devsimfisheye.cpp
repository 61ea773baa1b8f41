// devsim's fisheye channels: the picture a fisheye lens sees of a known
// scene, the flag on their media frames and the abilities the device reports
// for them, as the client's capability wrapper reads them, beside channels
// without the lens that stay as they were.
#include "protocolclient.h"
#include "statusrecorder.h"

#include "comm/ktdevparamwrap.h"
#include "sdk/maker/device_info_json.h"

#include <support/blockstripreader.h>
#include <support/devsimprocess.h>
#include <support/keyframepicture.h>
#include <support/testtimescale.h>

#include <mediaframe.h>

#include <QImage>
#include <QJsonArray>
#include <QtMath>
#include <QtTest>

namespace {

const QString kPassword = QStringLiteral("fisheye-pass");
// The frame is wider than it is high, so a circle filling the height has a radius of 270 pixels
// and leaves a margin of 210 on either side. The checks for black margins depend on that
// difference.
const QSize kMainSize(960, 540);

// The lens is configured in two ways: the recorder's second channel has the key "fisheye", while
// the fisheye camera names "Fisheye" in a full ability list. The empty object for the recorder's
// first channel holds its place, because entries match channels by position. The last camera has
// no channel_info at all.
QJsonObject fisheyeTestConfig()
{
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", kMainSize.width()}, {"height", kMainSize.height()},
                             {"bitrate", 3000000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 300000}}},
        {"loop_seconds", 2}};
    const QJsonArray users{DevsimProcess::user("admin", kPassword)};
    return QJsonObject{
        {"devices",
         QJsonArray{QJsonObject{{"id", "nvr"}, {"name", "Hall NVR"}, {"class", "nvr"}, {"channels", 2},
                                {"media", media}, {"users", users},
                                {"channel_info", QJsonArray{QJsonObject{}, QJsonObject{{"fisheye", true}}}}},
                    QJsonObject{{"id", "fishcam"}, {"name", "Ceiling camera"}, {"class", "ipc"}, {"channels", 1},
                                {"media", media}, {"http_port", -1}, {"users", users},
                                {"channel_info", QJsonArray{QJsonObject{{"ability", QJsonArray{"Mainstream", "Substream", "Fisheye"}}}}}},
                    QJsonObject{{"id", "cam"}, {"name", "Door camera"}, {"class", "ipc"}, {"channels", 1},
                                {"media", media}, {"http_port", -1}, {"users", users}}}}};
}

// The first key frame of a channel's stream: its header and its picture.
bool firstKeyFrame(int port, int channel, int stream, devsim::MediaFrameHeader &header, QImage &picture)
{
    // True only when a key frame arrived and decoded. The header is handed to mediaOf for every
    // frame read, so after a false return it must not be used. Each call opens a link of its own,
    // so no state carries over from one row to the next.
    ProtocolClient client;
    if (!client.connectAndLogIn(port, QStringLiteral("admin"), kPassword, QStringLiteral("media")))
        return false;
    // Channels count from 1 here, and stream 0 is the main one, 1 the sub.
    client.send(devsim::MsgMediaOpen, devsim::FrameJson, 9,
                QJsonDocument(QJsonObject{{"channel", channel}, {"stream", stream}}).toJson(QJsonDocument::Compact));
    // The first GOP may have to be coded first: the deadline is a safety net.
    QElapsedTimer clock;
    clock.start();
    devsim::Frame frame;
    // The clock is tested only before a read, and a read has the full period to itself, so one
    // begun just before the deadline can nearly double the total wait.
    while (clock.elapsed() < TestTimeScale::ms(120000) && client.readFrame(frame, TestTimeScale::ms(120000))) {
        QByteArray payload;
        if (ProtocolClient::mediaOf(frame, header, payload) && header.kind == devsim::MediaKey) {
            // The codec is fixed because both streams in the configuration are h264; a change
            // there has to be followed here.
            picture = TestMedia::keyFramePicture(devsim::CodecH264, payload);
            return !picture.isNull();
        }
        // A status message ends the wait at once instead of letting the deadline run out. Other
        // frames, such as media that is not a key frame, are passed over.
        if (frame.type == devsim::MsgMediaStatus)
            return false;
    }
    return false;
}

// Where the documented lens puts a direction of the scene: azimuth from the
// picture's right turning towards its bottom, elevation from the rim (0) to
// the centre (90), in degrees; r = f * theta with f = (height / 2) / (pi / 2).
QPointF lensPoint(const QSize &size, double azimuth, double elevation)
{
    // With 960 x 540 the radius is 270 and each degree down from the centre is 3 pixels. Azimuth 0
    // at elevation 22.5 gives r = 202.5 and the point (682.5, 270); azimuth 90 at elevation 52.5
    // gives r = 112.5 and (480, 382.5). The sine is added because y grows downwards in the
    // picture.
    const double radius = size.height() / 2.0;
    const double focal = radius / (M_PI / 2);
    const double r = focal * qDegreesToRadians(90.0 - elevation);
    return {size.width() / 2.0 + r * std::cos(qDegreesToRadians(azimuth)),
            size.height() / 2.0 + r * std::sin(qDegreesToRadians(azimuth))};
}

QColor colourAt(const QImage &image, const QPointF &point)
{
    // The fraction is cut off, so (682.5, 270) reads pixel (682, 270). The point has to lie within
    // the image.
    return image.pixelColor(int(point.x()), int(point.y()));
}

QString describe(const QColor &colour, const QPointF &point)
{
    return QStringLiteral("rgb(%1, %2, %3) at (%4, %5)")
        .arg(colour.red()).arg(colour.green()).arg(colour.blue())
        .arg(point.x(), 0, 'f', 1).arg(point.y(), 0, 'f', 1);
}

// The colours come out of a lossy codec, so ranges are tested instead of exact values. Sky and
// line leave a gap from 100 to 150 that counts as neither. Whatever passes as black also passes as
// line, so a line check means something only for a point inside the circle.
bool isBlack(const QColor &c) { return c.red() < 50 && c.green() < 50 && c.blue() < 50; }
bool isSky(const QColor &c) { return c.red() > 150 && c.green() > 150 && c.blue() > 150; }
bool isLine(const QColor &c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; }
bool isRed(const QColor &c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; }
bool isGreen(const QColor &c) { return c.green() > 120 && c.red() < 110 && c.blue() < 110; }

// An answer of the device to a plain request on a logged-in link.
QJsonObject askJson(ProtocolClient &client, quint16 type, quint16 replyType)
{
    // A timeout, a reply of another type and unreadable JSON all give an empty object, so a caller
    // has to look for a field that a real answer contains.
    client.send(type, devsim::FrameJson, 21, QByteArray("{}"));
    devsim::Frame frame;
    if (!client.readAnswer(frame, TestTimeScale::ms(10000)) || frame.type != replyType)
        return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
}

} // namespace

// All tests share the one devsim process that initTestCase starts; if that fails, Qt Test runs
// none of them. Each test makes its own connections, so they don't depend on each other's order. A
// slot ending in _data supplies the rows for the slot of the same name without the ending.
class tst_DevsimFisheye : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void streamsCarryTheFisheyeFlag_data();
    void streamsCarryTheFisheyeFlag();
    void pictureShowsTheKnownScene_data();
    void pictureShowsTheKnownScene();
    void channelWithoutTheLensKeepsItsPicture();
    void loginListsTheFisheyeAbility();
    void channelListCarriesTheFisheyeBit();
    void cameraInformationSaysFisheye_data();
    void cameraInformationSaysFisheye();
    void clientWrapperSeesTheLens_data();
    void clientWrapperSeesTheLens();

private:
    DevsimProcess m_devsim;
};

void tst_DevsimFisheye::initTestCase()
{
    QVERIFY2(m_devsim.start(fisheyeTestConfig()), qPrintable(m_devsim.errorText()));
}

void tst_DevsimFisheye::streamsCarryTheFisheyeFlag_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("stream");
    QTest::addColumn<bool>("fisheye");
    QTest::newRow("recorder's fisheye channel, main") << "nvr" << 2 << 0 << true;
    QTest::newRow("recorder's fisheye channel, sub") << "nvr" << 2 << 1 << true;
    QTest::newRow("recorder's plain channel") << "nvr" << 1 << 0 << false;
    // This row covers the lens given through the ability list, where the recorder's rows cover the
    // "fisheye" key.
    QTest::newRow("fisheye camera, from its ability list") << "fishcam" << 1 << 1 << true;
    QTest::newRow("plain camera") << "cam" << 1 << 1 << false;
}

void tst_DevsimFisheye::streamsCarryTheFisheyeFlag()
{
    QFETCH(QString, device);
    QFETCH(int, channel);
    QFETCH(int, stream);
    QFETCH(bool, fisheye);
    devsim::MediaFrameHeader header;
    QImage picture;
    QVERIFY(firstKeyFrame(m_devsim.devicePort(device), channel, stream, header, picture));
    // Only the lens bit is compared, so other flags may be set without failing this row.
    QCOMPARE(bool(header.flags & devsim::MediaFisheye), fisheye);
    QCOMPARE(int(header.channel), channel);
    // Whatever the lens, the strip names the channel.
    BlockStripCode code;
    QVERIFY(BlockStripReader::read(picture, &code));
    // The header only states which channel was sent; the strip is read from the decoded picture
    // itself. The stream number also tells the recorder's main and sub rows apart, which otherwise
    // expect the same values.
    QCOMPARE(code.channel, channel);
    QCOMPARE(code.stream, stream);
}

void tst_DevsimFisheye::pictureShowsTheKnownScene_data()
{
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("elevation");
    QTest::addColumn<QString>("expected"); // sky, line, red, green
    // Between the lines: the middles of the scene's cells.
    QTest::newRow("sky near the zenith") << 15.0 << 67.5 << "sky";
    QTest::newRow("sky at mid height") << 195.0 << 37.5 << "sky";
    QTest::newRow("sky near the horizon") << 315.0 << 7.5 << "sky";
    QTest::newRow("sky, left of the circle") << 165.0 << 22.5 << "sky";
    // The rings every 15 degrees of elevation.
    QTest::newRow("ring at 15 degrees") << 225.0 << 15.0 << "line";
    // The ring rows use azimuths midway between two vertical lines, such as 15 between 0 and 30,
    // so a dark pixel there must come from the ring.
    QTest::newRow("ring at 45 degrees") << 15.0 << 45.0 << "line";
    QTest::newRow("ring at 75 degrees") << 135.0 << 75.0 << "line";
    // The vertical lines every 30 degrees of azimuth; 0 red, 90 green.
    QTest::newRow("line at azimuth 60") << 60.0 << 37.5 << "line";
    // The vertical lines are likewise tested midway between rings: 22.5 lies between 15 and 30.
    QTest::newRow("line at azimuth 210") << 210.0 << 22.5 << "line";
    QTest::newRow("line at azimuth 300") << 300.0 << 67.5 << "line";
    // Two differently coloured axes fix the orientation: a picture turned or mirrored would still
    // have its grid, but red would no longer be to the right with green below.
    QTest::newRow("azimuth 0 is red") << 0.0 << 22.5 << "red";
    QTest::newRow("azimuth 90 is green") << 90.0 << 52.5 << "green";
}

void tst_DevsimFisheye::pictureShowsTheKnownScene()
{
    QFETCH(double, azimuth);
    QFETCH(double, elevation);
    QFETCH(QString, expected);
    devsim::MediaFrameHeader header;
    QImage picture;
    QVERIFY(firstKeyFrame(m_devsim.devicePort("nvr"), 2, 0, header, picture));
    // The size is settled first because every sample point below is derived from it.
    QCOMPARE(picture.size(), kMainSize);

    // A circle filling the height on black: corners and margins black.
    const QSize size = picture.size();
    const double radius = size.height() / 2.0;
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const double margin = (size.width() - size.height()) / 2.0;
    // The circle spans x from 210 to 750. The margin points fall at x = 105 and 855, the diagonal
    // ones lie 21.6 pixels beyond the rim, and the last two 16.2 beyond it, at x = 193.8 and
    // 766.2.
    const QList<QPointF> outside{{2, 2},
                                 {size.width() - 3.0, 2},
                                 {margin / 2, size.height() * 0.65},
                                 {size.width() - margin / 2, size.height() * 0.72},
                                 centre + QPointF(-1.08 * radius * M_SQRT1_2, -1.08 * radius * M_SQRT1_2),
                                 centre + QPointF(1.08 * radius * M_SQRT1_2, -1.08 * radius * M_SQRT1_2),
                                 centre + QPointF(-1.06 * radius, 0),
                                 centre + QPointF(1.06 * radius, 0)};
    for (const QPointF &point : outside)
        QVERIFY2(isBlack(colourAt(picture, point)), qPrintable(describe(colourAt(picture, point), point)));

    const QPointF point = lensPoint(size, azimuth, elevation);
    const QColor colour = colourAt(picture, point);
    // Any name other than sky, line or red is judged as green, so a new kind of expectation needs
    // a branch of its own here.
    const bool matches = expected == QLatin1String("sky")    ? isSky(colour)
                       : expected == QLatin1String("line")   ? isLine(colour)
                       : expected == QLatin1String("red")    ? isRed(colour)
                                                             : isGreen(colour);
    QVERIFY2(matches, qPrintable(expected + QStringLiteral(" expected, ") + describe(colour, point)));
}

void tst_DevsimFisheye::channelWithoutTheLensKeepsItsPicture()
{
    devsim::MediaFrameHeader header;
    QImage picture;
    QVERIFY(firstKeyFrame(m_devsim.devicePort("nvr"), 1, 0, header, picture));
    // Stricter than the flag test above: no bit at all may be set on a plain channel's key frame.
    QCOMPARE(header.flags, std::uint16_t(0));
    // The usual picture fills the frame: no black corners, no circle.
    const QSize size = picture.size();
    // These are the same two corners that must be black in the fisheye picture.
    for (const QPointF &point : {QPointF(2, 2), QPointF(size.width() - 3.0, 2)})
        QVERIFY2(!isBlack(colourAt(picture, point)), qPrintable(describe(colourAt(picture, point), point)));
}

void tst_DevsimFisheye::loginListsTheFisheyeAbility()
{
    ProtocolClient client;
    // Connecting and logging in are separate steps here because the login reply itself is
    // examined.
    QVERIFY(client.connectTo(m_devsim.devicePort("nvr")));
    const QJsonObject reply = client.login("admin", kPassword);
    QCOMPARE(reply.value("status").toInt(), int(devsim::LoginOk));
    // channel_info is a string holding JSON text, so it is parsed a second time. A key missing
    // along the way yields an empty array, which the size check catches.
    const QJsonObject info = QJsonDocument::fromJson(reply.value("channel_info").toString().toUtf8()).object();
    const QJsonArray items = info.value("data").toObject().value("channel_param").toObject().value("items").toArray();
    QCOMPARE(items.size(), 2);
    // The first channel was configured with an empty object, so these are the abilities devsim
    // gives by default. The comparison includes their order.
    QCOMPARE(items.at(0).toObject().value("ability").toArray(), (QJsonArray{"Mainstream", "Substream"}));
    QCOMPARE(items.at(1).toObject().value("ability").toArray(), (QJsonArray{"Mainstream", "Substream", "Fisheye"}));
    // devsim's own key stays in devsim.
    QVERIFY(!items.at(1).toObject().contains("fisheye"));
}

void tst_DevsimFisheye::channelListCarriesTheFisheyeBit()
{
    ProtocolClient client;
    QVERIFY(client.connectAndLogIn(m_devsim.devicePort("nvr"), "admin", kPassword));
    client.sendSimpleCommand(890, 611);
    quint16 code = 0;
    QByteArray list;
    // Messages with other codes are dropped until 611 arrives or a read fails; the comparison
    // after the loop tells the two apart.
    while (client.readDeviceMessage(code, list, TestTimeScale::ms(10000)) && code != 611) {
    }
    QCOMPARE(int(code), 611);
    // One entry of 312 bytes per channel. This must hold before the lambda below reads at fixed
    // offsets into the list.
    QCOMPARE(list.size(), 2 * 312);
    // The field is four bytes, lowest first, at offset 52 of an entry, so the second channel's
    // starts at 364. Bytes 03 00 08 00 give 0x80003. Going through unsigned char keeps a byte of
    // 0x80 or more from being sign-extended, and joining single bytes avoids any demand on
    // alignment or host byte order.
    const auto abilities = [&list](int entry) {
        const auto *u = reinterpret_cast<const unsigned char *>(list.constData() + entry * 312 + 52);
        return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
    };
    QCOMPARE(abilities(0), quint32(0x3));
    QCOMPARE(abilities(1), quint32(0x80003)); // bit 19: a fisheye lens
}

void tst_DevsimFisheye::cameraInformationSaysFisheye_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("isFishEye");
    QTest::newRow("fisheye camera") << "fishcam" << 1;
    QTest::newRow("plain camera") << "cam" << 0;
    // A recorder's lenses are its channels' business.
    QTest::newRow("recorder with a fisheye channel") << "nvr" << 0;
}

void tst_DevsimFisheye::cameraInformationSaysFisheye()
{
    QFETCH(QString, device);
    QFETCH(int, isFishEye);
    ProtocolClient client;
    QVERIFY(client.connectAndLogIn(m_devsim.devicePort(device), "admin", kPassword));
    const QJsonObject fields = askJson(client, devsim::MsgDeviceInfo, devsim::MsgDeviceInfoReply);
    // Without this check a failed request would pass the rows expecting 0, since a missing
    // isFishEye also reads as 0.
    QVERIFY(fields.contains("DeviceName"));
    QCOMPARE(fields.value("isFishEye").toInt(), isFishEye);
}

void tst_DevsimFisheye::clientWrapperSeesTheLens_data()
{
    QTest::addColumn<QString>("device");
    // "camera" feeds the wrapper nothing beyond the device information, "bits" adds the 611 list,
    // and "abilities" adds the login's channel_info.
    QTest::addColumn<QString>("road"); // how the wrapper learns the channels
    QTest::addColumn<QList<bool>>("fisheye");
    QTest::newRow("camera: its device information") << "fishcam" << "camera" << QList<bool>{true};
    QTest::newRow("plain camera: its device information") << "cam" << "camera" << QList<bool>{false};
    QTest::newRow("recorder: its channel list's bits") << "nvr" << "bits" << QList<bool>{false, true};
    QTest::newRow("recorder with a web side: the login's abilities") << "nvr" << "abilities"
                                                                     << QList<bool>{false, true};
}

void tst_DevsimFisheye::clientWrapperSeesTheLens()
{
    QFETCH(QString, device);
    QFETCH(QString, road);
    QFETCH(QList<bool>, fisheye);
    // The device information as the network library delivers it.
    StatusRecorder statuses;
    KTNetHandle handle = startLoginAndWait(m_devsim.devicePort(device), "admin", kPassword.toUtf8().constData(),
                                           statuses, TestTimeScale::ms(60000));
    QVERIFY(handle != 0);
    statuses.endsWithRecorder(handle);
    DeviceInfoRecord info{};
    QVERIFY(KTNetGetDevInfo(handle, &info) != 0);
    // The record is turned into text and parsed again, because the wrapper takes its device
    // information as a JSON object.
    const QJsonObject deviceInfo =
        QJsonDocument::fromJson(QByteArray::fromStdString(deviceInfoText(info, QJsonObject()))).object();
    QCOMPARE(int(info.ChannelNum), fisheye.size());

    KTDevParamWrap wrap;
    // init comes before either channel source is fed in. The last argument is true only on the
    // "abilities" road; the "bits" road initialises the same recorder with false.
    wrap.init(road == QLatin1String("camera") ? 4 : 3, deviceInfo, 0, road == QLatin1String("abilities"));
    QCOMPARE(wrap.channelCount(), fisheye.size());
    // A second link beside the library's handle, speaking the protocol directly, supplies the raw
    // login reply and channel list. The camera road logs in too but passes nothing on from it.
    ProtocolClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort(device)));
    const QJsonObject login = client.login("admin", kPassword);
    QCOMPARE(login.value("status").toInt(), int(devsim::LoginOk));
    if (road == QLatin1String("abilities")) {
        wrap.initChnStatus(QJsonDocument::fromJson(login.value("channel_info").toString().toUtf8()).object());
    } else if (road == QLatin1String("bits")) {
        client.sendSimpleCommand(890, 611);
        quint16 code = 0;
        QByteArray list;
        while (client.readDeviceMessage(code, list, TestTimeScale::ms(10000)) && code != 611) {
        }
        QCOMPARE(int(code), 611);
        wrap.inputStrcut(611, list.constData(), list.size());
    }
    // The wrapper counts channels from 0, so its channel 1 is the recorder's channel 2 in the
    // stream tests. A failure prints the wrapper's index.
    for (int channel = 0; channel < fisheye.size(); ++channel)
        QVERIFY2(wrap.isFishEye(channel) == fisheye.at(channel), qPrintable(QString::number(channel)));
}

QTEST_GUILESS_MAIN(tst_DevsimFisheye)
#include "tst_devsimfisheye.moc"
