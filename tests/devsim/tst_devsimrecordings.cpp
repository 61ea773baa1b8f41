// devsim's recordings over loopback: the catalogue built from the
// configuration, day and month searches, record plays (where they start, what
// each stream class sends, frames only as asked, the end), downloads, and the
// control commands that script them.
#include "protocolclient.h"

#include <support/blockstripreader.h>
#include <support/devsimprocess.h>
#include <support/testtimescale.h>

#include <mediaframe.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace {

// Used for the admin user of both configured devices and by RecordClient, so the logins agree.
const QString kPassword = QStringLiteral("record-pass");
// All 32 type bits set. The value does not fit an int, which is why requests carry it as a double.
constexpr quint32 kAllTypes = 4294967295u;
// A frame lasts 1000000 / 25 = 40000 microseconds. Several tests write 40000 out, so a change here
// has to reach them too.
constexpr int kFps = 25;

// The span is cut into files of fileSeconds, the last one taking what is left: 10:00:00 to
// 10:10:00 with 300 gives two files.
QJsonObject span(const char *begin, const char *end, int type, int fileSeconds)
{
    return QJsonObject{{"begin", begin}, {"end", end}, {"type", type}, {"file_seconds", fileSeconds}};
}

// Channel 1 records on three days of 2024; channel 2 on one of them and
// today. The 60-second loop makes the strip's second the second of the minute.
QJsonObject recordingsConfig()
{
    // Small pictures keep coding quick. The two sizes differ so that a test can tell main from sub
    // by the decoded picture.
    const QJsonObject smallMedia{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 200000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 90}, {"bitrate", 100000}}},
        {"loop_seconds", 60},
        {"playback_limit", 4}};
    // Channel 1 gets four files a day. The second span begins on an odd second, off the two-second
    // key frame grid, and the third runs to midnight. A day of 0 stands for today. The searches,
    // record ids and play times expected below all follow from this table.
    const QJsonArray recordings{
        QJsonObject{{"days", QJsonArray{"2024-02-05", "2024-02-29", "2024-03-01"}},
                    {"channels", QJsonArray{1}},
                    {"spans", QJsonArray{span("10:00:00", "10:10:00", 1, 300), span("10:20:01", "10:21:00", 4, 600),
                                         span("23:50:00", "24:00:00", 8, 600)}}},
        QJsonObject{{"days", QJsonArray{"2024-02-29", 0}},
                    {"channels", QJsonArray{2}},
                    {"spans", QJsonArray{span("10:00:00", "10:05:00", 2, 120)}}}};
    // A whole day cut into two-second files.
    const QJsonArray crowded{QJsonObject{{"days", QJsonArray{"2024-02-29"}},
                                         {"spans", QJsonArray{span("00:00:00", "24:00:00", 1, 2)}}}};
    // Two devices run in one process: "nvr" serves nearly all tests, and "crowded" exists for the
    // answer that grows too large. Its recordings name no channels, and it has just one.
    return QJsonObject{
        {"devices", QJsonArray{QJsonObject{{"id", "nvr"}, {"name", "Archive NVR"}, {"channels", 2},
                                           {"media", smallMedia}, {"recordings", recordings}, {"http_port", -1},
                                           {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}},
                               QJsonObject{{"id", "crowded"}, {"channels", 1}, {"media", smallMedia},
                                           {"recordings", crowded}, {"http_port", -1},
                                           {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}};
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A payload that is no JSON object gives an empty object, whose numbers read as 0. Where 0 means
// success, the tests therefore read with a default of -9.
QJsonObject payloadObject(const devsim::Frame &frame)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
}

// Microseconds of a device time text, as frames stamp it.
qint64 timeUs(const QString &text)
{
    const QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The parsed value counts as local time. Building a new one from its date and time relabels
    // the same clock reading as UTC without converting it, so 10:07:36 stays 10:07:36 in any time
    // zone of the test machine.
    return QDateTime(time.date(), time.time(), Qt::UTC).toSecsSinceEpoch() * 1000000;
}

// The way back from timeUs. The division drops the part below a second, so a caller that needs
// milliseconds adds them itself.
QString textOfUs(qint64 us)
{
    return QDateTime::fromSecsSinceEpoch(us / 1000000, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Decodes the pictures of a stream in order (H.264).
class StreamDecoder
{
public:
    StreamDecoder()
    {
        const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
        m_context = avcodec_alloc_context3(codec);
        // Decoding on several threads may hold pictures back until later packets arrive. One
        // thread and the low-delay flag let decode() expect a picture for each packet it sends.
        m_context->thread_count = 1;
        m_context->flags |= AV_CODEC_FLAG_LOW_DELAY;
        avcodec_open2(m_context, codec, nullptr);
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
    }
    // The packet only borrows its data from the last decode() call, so freeing it does not touch
    // the caller's bytes.
    ~StreamDecoder()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_context);
    }

    // The picture of one access unit (no frame delay: the stream has no B-frames).
    QImage decode(const QByteArray &bytes)
    {
        // The packet points into the caller's array without owning it, so bytes has to outlive
        // this call. The cast is needed because the field is not const; the decoder only reads the
        // input.
        m_packet->data = reinterpret_cast<uint8_t *>(const_cast<char *>(bytes.constData()));
        m_packet->size = bytes.size();
        // A null image stands for a packet that was refused or gave no picture. Its size then
        // differs from the expected one and fails the test.
        if (avcodec_send_packet(m_context, m_packet) < 0 || avcodec_receive_frame(m_context, m_frame) < 0)
            return QImage();
        QImage image(m_frame->width, m_frame->height, QImage::Format_RGB32);
        // Source and target sizes are equal, so this only converts the colours. Format_RGB32 lies
        // in memory as blue, green, red and a fourth byte on a little-endian machine, which is
        // BGRA to the scaler.
        SwsContext *scaler = sws_getContext(m_frame->width, m_frame->height, AVPixelFormat(m_frame->format),
                                            m_frame->width, m_frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                            nullptr, nullptr);
        uint8_t *target[1] = {image.bits()};
        // QImage sets the length of its rows, which may include padding, so the stride is taken
        // from the image and not worked out from the width.
        const int stride[1] = {int(image.bytesPerLine())};
        sws_scale(scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, target, stride);
        sws_freeContext(scaler);
        return image;
    }

private:
    AVCodecContext *m_context = nullptr;
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
};

// A media link that opens a record play or a download.
class RecordClient
{
public:
    // The last argument asks for a media link. Record plays and downloads are refused on an
    // ordinary login, as oneStreamPerMediaLink checks.
    bool connectTo(int port)
    {
        return m_client.connectAndLogIn(port, QStringLiteral("admin"), kPassword, QStringLiteral("media"));
    }

    // Sends one request and takes the very next frame as its reply. Media frames still on the way
    // would be mistaken for it, so read all that was asked for before opening again on the same
    // link. A time-out, another type or another request id gives an empty object and leaves
    // lastFlags() as it was.
    QJsonObject open(quint16 type, const QJsonObject &request, int timeoutMs = 20000)
    {
        m_client.send(type, devsim::FrameJson, 7, compact(request));
        devsim::Frame frame;
        if (!m_client.readFrame(frame, TestTimeScale::ms(timeoutMs)) || frame.type != devsim::replyTypeOf(type)
            || frame.requestId != 7)
            return {};
        m_lastFlags = frame.flags;
        return payloadObject(frame);
    }
    // The flags of the last answer to open (FrameError for an error reply).
    quint16 lastFlags() const { return m_lastFlags; }

    // By default this plays the main stream in class 0 with every record type. The request goes
    // through open(), so the same rule about unread frames holds.
    QJsonObject play(int channel, const QString &begin, const QString &end, int streamClass = 0, int stream = 0,
                     quint32 mask = kAllTypes)
    {
        return open(devsim::MsgRecordPlayOpen,
                    QJsonObject{{"channel", channel}, {"type", double(mask)}, {"begin", begin}, {"end", end},
                                {"stream", stream}, {"class", streamClass}, {"speed", 1}, {"seek", 0}});
    }

    // Lets the device send that many frames of a play. No reply is read, so the frames themselves
    // are the only sign that it arrived. Downloads do not need it.
    void allow(int frames)
    {
        m_client.send(devsim::MsgRecordDataRequest, devsim::FrameJson, 0, compact(QJsonObject{{"frames", frames}}));
    }

    // The next media frame; false on time-out, close, or anything else.
    bool readMedia(devsim::MediaFrameHeader &header, QByteArray &payload, int timeoutMs = 10000)
    {
        devsim::Frame frame;
        if (!m_client.readFrame(frame, TestTimeScale::ms(timeoutMs)))
            return false;
        return ProtocolClient::mediaOf(frame, header, payload);
    }

    // True when nothing arrives for that long.
    bool quietFor(int ms)
    {
        devsim::Frame frame;
        return !m_client.readFrame(frame, ms);
    }

    bool waitClosed() { return m_client.waitClosed(TestTimeScale::ms(5000)); }
    QTcpSocket &socket() { return m_client.socket(); }

private:
    ProtocolClient m_client;
    // Written only when open() gets a matching reply.
    quint16 m_lastFlags = 0;
};

} // namespace

// One devsim process and one login serve the whole class. A test that changes how "nvr" behaves,
// such as its refusals, reply delay or playback limit, sets it back before it ends, because later
// tests use the same device.
class tst_DevsimRecordings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void catalogueFromConfiguration();
    void badRecordingsStopTheStart_data();
    void badRecordingsStopTheStart();
    void filesLastAnHourByDefault();
    void daySearch_data();
    void daySearch();
    void monthSearch_data();
    void monthSearch();
    void refusedAndDelayedSearches();
    void searchTooLargeForOneAnswer();
    void playStartsAtTheKeyFrameBeforeBegin_data();
    void playStartsAtTheKeyFrameBeforeBegin();
    void framesGoOnlyAsAsked();
    void streamClasses_data();
    void streamClasses();
    void playEndsWithAnEndFrame();
    void refusedPlays_data();
    void refusedPlays();
    void playbackLimit();
    void oneStreamPerMediaLink();
    void downloads_data();
    void downloads();
    void refusedDownloads_data();
    void refusedDownloads();
    void droppedMidway();
    void requestsAreLogged();
    void demoRecordersHoldRecordings();

private:
    // Sends a search over the shared login and returns the reply's object, or an empty one when no
    // matching answer comes.
    QJsonObject search(const QJsonObject &request, quint16 type = devsim::MsgRecordSearchDay);

    DevsimProcess m_devsim;
    ProtocolClient m_login;
};

void tst_DevsimRecordings::initTestCase()
{
    // QtTest calls this slot before the others. If it fails, the remaining tests are skipped, so
    // they may take a running device and a valid login for granted.
    QVERIFY2(m_devsim.start(recordingsConfig()), qPrintable(m_devsim.errorText()));
    QVERIFY(m_login.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(m_login.login("admin", kPassword).value("status").toInt(), int(devsim::LoginOk));
}

QJsonObject tst_DevsimRecordings::search(const QJsonObject &request, quint16 type)
{
    // The id grows across all tests, so a late answer to an earlier search cannot pass for the
    // answer to this one.
    static quint32 requestId = 100;
    ++requestId;
    m_login.send(type, devsim::FrameJson, requestId, compact(request));
    devsim::Frame frame;
    if (!m_login.readAnswer(frame, TestTimeScale::ms(10000)) || frame.type != devsim::replyTypeOf(type)
        || frame.requestId != requestId)
        return {};
    return payloadObject(frame);
}

void tst_DevsimRecordings::catalogueFromConfiguration()
{
    // Without a channel the list covers the whole device; with one, as below, just that channel's
    // files.
    const QJsonArray files = m_devsim.recordings("nvr");
    // Channel 1: 3 days of 2 + 1 + 1 files; channel 2: 2 days of 3 files.
    QCOMPARE(files.size(), 3 * 4 + 2 * 3);
    const QJsonArray first = m_devsim.recordings("nvr", 1);
    QCOMPARE(first.size(), 12);
    const QJsonObject file = first.at(0).toObject();
    QCOMPARE(file.value("channel").toInt(), 1);
    QCOMPARE(file.value("begin").toString(), QStringLiteral("2024-02-05 10:00:00"));
    QCOMPARE(file.value("end").toString(), QStringLiteral("2024-02-05 10:05:00"));
    QCOMPARE(file.value("type").toInt(), 1);
    QVERIFY(file.value("size").toDouble() > 0);
    // Ids in the order of day, channel and begin; the files of one span share
    // its disk event.
    QCOMPARE(file.value("record id").toInt(), 1);
    // The span from 10:00:00 to 10:10:00 became two files: consecutive record ids, one disk event.
    // The next file belongs to another span and has another event.
    QCOMPARE(first.at(1).toObject().value("record id").toInt(), 2);
    QCOMPARE(first.at(1).toObject().value("disk event id").toInt(), file.value("disk event id").toInt());
    QVERIFY(first.at(2).toObject().value("disk event id").toInt() != file.value("disk event id").toInt());
    QCOMPARE(first.at(2).toObject().value("begin").toString(), QStringLiteral("2024-02-05 10:20:01"));
    QCOMPARE(first.at(2).toObject().value("type").toInt(), 4);
    // A span that ends at 24:00:00 is reported as midnight of the following day.
    QCOMPARE(first.at(3).toObject().value("end").toString(), QStringLiteral("2024-02-06 00:00:00"));
    // 2024-02-29: channel 1's four files, then channel 2's three.
    const QJsonArray second = m_devsim.recordings("nvr", 2);
    QCOMPARE(second.size(), 6);
    // The ids run 1 to 4 for channel 1 on 5 February, 5 to 8 for channel 1 on the 29th, then 9 to
    // 11 for channel 2.
    QCOMPARE(second.at(0).toObject().value("record id").toInt(), 9);
    QCOMPARE(second.at(2).toObject().value("begin").toString(), QStringLiteral("2024-02-29 10:04:00"));
    QCOMPARE(second.at(2).toObject().value("end").toString(), QStringLiteral("2024-02-29 10:05:00"));
    // Index 8 skips two days of four files and lands on channel 1's first file of 1 March, after
    // the eleven ids used so far.
    QCOMPARE(first.at(8).toObject().value("record id").toInt(), 12);
    // "0": today.
    QCOMPARE(second.at(3).toObject().value("begin").toString(),
             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00"));
    // Channel 1 takes 12 to 15 on 1 March and channel 2 takes 16 to 18 today, so the last id
    // equals the number of files.
    QCOMPARE(second.at(5).toObject().value("record id").toInt(), 18);
}

void tst_DevsimRecordings::badRecordingsStopTheStart_data()
{
    // A JSON value and not an array, so that the "not a list" row can pass an object.
    QTest::addColumn<QJsonValue>("recordings");
    const QJsonArray days{"2024-02-29"};
    // The second span begins one second before the first ends. Each row breaks a single rule and
    // keeps the rest valid, so nothing else can stop the start.
    QTest::newRow("overlapping spans")
        << QJsonValue(QJsonArray{QJsonObject{{"days", days}, {"spans", QJsonArray{span("10:00:00", "11:00:00", 1, 600),
                                                                                  span("10:59:59", "12:00:00", 2, 600)}}}});
    // A recording has exactly one type bit, and 3 is 1 and 2 together.
    QTest::newRow("two bits as a type")
        << QJsonValue(QJsonArray{QJsonObject{{"days", days}, {"spans", QJsonArray{span("10:00:00", "11:00:00", 3, 600)}}}});
    QTest::newRow("end before begin")
        << QJsonValue(QJsonArray{QJsonObject{{"days", days}, {"spans", QJsonArray{span("11:00:00", "10:00:00", 1, 600)}}}});
    // 2023 is not a leap year. The same day of 2024 is valid and used by the other rows.
    QTest::newRow("a day that is no date")
        << QJsonValue(QJsonArray{QJsonObject{{"days", QJsonArray{"2023-02-29"}},
                                             {"spans", QJsonArray{span("10:00:00", "11:00:00", 1, 600)}}}});
    // The device is given two channels, so 3 is the first number out of range.
    QTest::newRow("a channel the device lacks")
        << QJsonValue(QJsonArray{QJsonObject{{"days", days}, {"channels", QJsonArray{3}},
                                             {"spans", QJsonArray{span("10:00:00", "11:00:00", 1, 600)}}}});
    // The "crowded" device starts with files of two seconds, so one second lies just below what is
    // accepted.
    QTest::newRow("files of one second")
        << QJsonValue(QJsonArray{QJsonObject{{"days", days}, {"spans", QJsonArray{span("10:00:00", "11:00:00", 1, 1)}}}});
    QTest::newRow("not a list") << QJsonValue(QJsonObject{{"days", days}});
    // Builds an otherwise valid span around the given cells, so a refusal can only come from them.
    const auto withMotion = [&days](const QJsonValue &cells) {
        QJsonObject moving = span("10:00:00", "11:00:00", 1, 600);
        moving.insert(QStringLiteral("motion_cells"), cells);
        return QJsonValue(QJsonArray{QJsonObject{{"days", days}, {"spans", QJsonArray{moving}}}});
    };
    QTest::newRow("motion cells that are no list") << withMotion(7);
    QTest::newRow("motion cells without a row") << withMotion(QJsonArray{});
    QTest::newRow("motion cells of 19 rows") << withMotion(QJsonArray{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    // 4294967296 is 2 to the power of 32, one more than 32 bits can hold. It is written as a
    // double because an int could not carry it.
    QTest::newRow("a motion row past 32 bits") << withMotion(QJsonArray{4294967296.0});
    QTest::newRow("a negative motion row") << withMotion(QJsonArray{-1});
    // A number given as text is refused and not converted.
    QTest::newRow("a motion row as text") << withMotion(QJsonArray{"7"});
}

void tst_DevsimRecordings::badRecordingsStopTheStart()
{
    QFETCH(QJsonValue, recordings);
    // A process of its own, so the shared device is not disturbed. It has no users, because
    // nothing ever logs in.
    DevsimProcess devsim;
    const QJsonObject config{
        {"devices", QJsonArray{QJsonObject{{"id", "bad"}, {"channels", 2}, {"recordings", recordings},
                                           {"http_port", -1}}}}};
    QVERIFY(!devsim.start(config, TestTimeScale::ms(10000)));
}

void tst_DevsimRecordings::filesLastAnHourByDefault()
{
    DevsimProcess devsim;
    // Without file_seconds a file lasts 3600 seconds. Two and a half hours give 10:00 to 11:00,
    // 11:00 to 12:00 and a short last file up to 12:30.
    const QJsonObject spanWithoutLength{{"begin", "10:00:00"}, {"end", "12:30:00"}, {"type", 1}};
    const QJsonArray recordings{
        QJsonObject{{"days", QJsonArray{"2024-02-29"}}, {"spans", QJsonArray{spanWithoutLength}}}};
    const QJsonObject config{
        {"devices", QJsonArray{QJsonObject{{"id", "plain"}, {"channels", 1}, {"recordings", recordings},
                                           {"http_port", -1}}}}};
    QVERIFY(devsim.start(config, TestTimeScale::ms(10000)));
    const QJsonArray files = devsim.recordings("plain", 1);
    QCOMPARE(files.size(), 3);
    QCOMPARE(files.at(0).toObject().value("end").toString(), QStringLiteral("2024-02-29 11:00:00"));
    QCOMPARE(files.at(2).toObject().value("end").toString(), QStringLiteral("2024-02-29 12:30:00"));
}

void tst_DevsimRecordings::daySearch_data()
{
    QTest::addColumn<int>("channel");
    // A double holds both the full 32-bit mask and -1, which an int column could not.
    QTest::addColumn<double>("mask");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    // Only the time of day of each file expected, in the order of the answer.
    QTest::addColumn<QStringList>("begins");
    const QString day = QStringLiteral("2024-02-29 ");
    QTest::newRow("whole day, every type") << 1 << double(kAllTypes) << day + "00:00:00" << day + "23:59:59"
                                           << QStringList{"10:00:00", "10:05:00", "10:20:01", "23:50:00"};
    QTest::newRow("-1 is every type too") << 1 << -1.0 << day + "00:00:00" << day + "23:59:59"
                                          << QStringList{"10:00:00", "10:05:00", "10:20:01", "23:50:00"};
    QTest::newRow("type 4 only") << 1 << 4.0 << day + "00:00:00" << day + "23:59:59" << QStringList{"10:20:01"};
    // 9 is 8 + 1, so the file of type 4 at 10:20:01 drops out of the list.
    QTest::newRow("types 1 and 8") << 1 << 9.0 << day + "00:00:00" << day + "23:59:59"
                                   << QStringList{"10:00:00", "10:05:00", "23:50:00"};
    // Type 2 is recorded on channel 2 only. An empty list is a successful answer, not an error.
    QTest::newRow("no type of the channel's") << 1 << 2.0 << day + "00:00:00" << day + "23:59:59" << QStringList{};
    // The range and the files both leave out their end. One shared second, 10:00:00 to 10:00:01,
    // is enough for a hit.
    QTest::newRow("overlapping one second of the first file")
        << 1 << double(kAllTypes) << day + "09:00:00" << day + "10:00:01" << QStringList{"10:00:00"};
    // The range stops at the instant the file begins, so they share no time.
    QTest::newRow("ending where a file begins") << 1 << double(kAllTypes) << day + "09:00:00" << day + "10:00:00"
                                                << QStringList{};
    // The file before ends at 10:05:00 and is left out; the one that begins there is found.
    QTest::newRow("beginning where files meet") << 1 << double(kAllTypes) << day + "10:05:00" << day + "10:05:01"
                                                << QStringList{"10:05:00"};
    // This range touches a file at both ends, 10:10:00 and 10:20:01, and still finds neither.
    QTest::newRow("the gap between spans") << 1 << double(kAllTypes) << day + "10:10:00" << day + "10:20:01"
                                           << QStringList{};
    QTest::newRow("inside one file") << 1 << double(kAllTypes) << day + "10:20:30" << day + "10:20:40"
                                     << QStringList{"10:20:01"};
    // Five minutes in files of 120 seconds make three files, the last one a single minute long.
    QTest::newRow("channel 2") << 2 << double(kAllTypes) << day + "00:00:00" << day + "23:59:59"
                               << QStringList{"10:00:00", "10:02:00", "10:04:00"};
    QTest::newRow("a day without recordings") << 2 << double(kAllTypes) << QStringLiteral("2024-02-05 00:00:00")
                                              << QStringLiteral("2024-02-05 23:59:59") << QStringList{};
}

void tst_DevsimRecordings::daySearch()
{
    QFETCH(int, channel);
    QFETCH(double, mask);
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(QStringList, begins);
    const QJsonObject reply =
        search(QJsonObject{{"channel", channel}, {"type", mask}, {"begin", begin}, {"end", end}});
    // An empty reply would read as 0, which is success here, so the default is a value the device
    // does not answer with.
    QCOMPARE(reply.value("result").toInt(-9), 0);
    const QJsonArray files = reply.value("files").toArray();
    QStringList found;
    for (const QJsonValue &value : files) {
        const QJsonObject file = value.toObject();
        // Skips the eleven characters of the date and the space, leaving the time.
        found << file.value("begin").toString().mid(11);
        QCOMPARE(file.value("channel").toInt(), channel);
        // Comparing as text gives the order in time, since every field has a fixed width and the
        // year comes first.
        QVERIFY(file.value("end").toString() > file.value("begin").toString());
        const quint32 type = quint32(file.value("type").toDouble());
        // True for a single bit only: 4 & 3 is 0, while 5 & 4 is 4. Zero would pass the second
        // half, hence the first.
        QVERIFY(type != 0 && (type & (type - 1)) == 0);
        QVERIFY(file.value("size").toDouble() > 0);
        QVERIFY(file.value("record id").toInt() > 0);
        QVERIFY(file.value("disk event id").toInt() > 0);
    }
    // Comparing the lists checks the order of the files as well as which ones were found.
    QCOMPARE(found, begins);
}

void tst_DevsimRecordings::monthSearch_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    // A null value means that the request leaves the key out, which is not the same as an empty
    // list.
    QTest::addColumn<QJsonValue>("channels");
    QTest::addColumn<QList<int>>("days");
    QTest::newRow("February 2024, channel 1") << 2024 << 2 << QJsonValue(QJsonArray{1}) << QList<int>{5, 29};
    QTest::newRow("February 2024, channel 2") << 2024 << 2 << QJsonValue(QJsonArray{2}) << QList<int>{29};
    // Both channels recorded on the 29th, and the day is still listed once.
    QTest::newRow("February 2024, both") << 2024 << 2 << QJsonValue(QJsonArray{1, 2}) << QList<int>{5, 29};
    QTest::newRow("without channels: every channel") << 2024 << 2 << QJsonValue() << QList<int>{5, 29};
    // An empty list selects no channel and so no day, while leaving the list out selects them all.
    QTest::newRow("an empty channel list") << 2024 << 2 << QJsonValue(QJsonArray{}) << QList<int>{};
    QTest::newRow("March 2024") << 2024 << 3 << QJsonValue(QJsonArray{1}) << QList<int>{1};
    // The last file of 5 February ends at 2024-02-06 00:00:00, and yet the 6th is not among the
    // days.
    QTest::newRow("a file ending at midnight marks its own day only") << 2024 << 2 << QJsonValue(QJsonArray{1})
                                                                       << QList<int>{5, 29};
    QTest::newRow("January 2024") << 2024 << 1 << QJsonValue(QJsonArray{1, 2}) << QList<int>{};
    QTest::newRow("this month, channel 2") << QDate::currentDate().year() << QDate::currentDate().month()
                                           << QJsonValue(QJsonArray{2}) << QList<int>{QDate::currentDate().day()};
}

void tst_DevsimRecordings::monthSearch()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QJsonValue, channels);
    QFETCH(QList<int>, days);
    QJsonObject request{{"year", year}, {"month", month}};
    // Inserting a null would send the key with a null value, which is another request than one
    // without the key.
    if (!channels.isUndefined() && !channels.isNull())
        request.insert("channels", channels);
    const QJsonObject reply = search(request, devsim::MsgRecordSearchMonth);
    QCOMPARE(reply.value("result").toInt(-9), 0);
    QList<int> found;
    for (const QJsonValue &day : reply.value("days").toArray())
        found << day.toInt();
    QCOMPARE(found, days);
}

void tst_DevsimRecordings::refusedAndDelayedSearches()
{
    const QJsonObject daySearch{{"channel", 1}, {"type", double(kAllTypes)}, {"begin", "2024-02-29 00:00:00"},
                                {"end", "2024-02-29 23:59:59"}};
    const QJsonObject monthSearch{{"year", 2024}, {"month", 2}, {"channels", QJsonArray{1}}};
    // One switch refuses day and month searches alike, and its text comes back as the error.
    QVERIFY(m_devsim.refuseRecordSearches("nvr", true, "disk busy"));
    QJsonObject reply = search(daySearch);
    QCOMPARE(reply.value("result").toInt(), -1);
    QCOMPARE(reply.value("error").toString(), QStringLiteral("disk busy"));
    reply = search(monthSearch, devsim::MsgRecordSearchMonth);
    QCOMPARE(reply.value("result").toInt(), -1);
    QCOMPARE(reply.value("error").toString(), QStringLiteral("disk busy"));
    // Switched off again for the tests that follow, and the next search shows that the device
    // answers normally.
    QVERIFY(m_devsim.refuseRecordSearches("nvr", false));
    QCOMPARE(search(daySearch).value("files").toArray().size(), 4);

    // Requests the device cannot read are refused with a reason.
    reply = search(QJsonObject{{"channel", 3}, {"begin", "2024-02-29 00:00:00"}, {"end", "2024-02-29 23:59:59"}});
    // The default of 0 is fine here, because a missing reply cannot be taken for -1.
    QCOMPARE(reply.value("result").toInt(), -1);
    QVERIFY(!reply.value("error").toString().isEmpty());
    // 30 February has the right form but is no date, so the device has to check the calendar too.
    reply = search(QJsonObject{{"channel", 1}, {"begin", "2024-02-30 00:00:00"}, {"end", "2024-02-29 23:59:59"}});
    QCOMPARE(reply.value("result").toInt(), -1);
    reply = search(QJsonObject{{"year", 2024}, {"month", 13}}, devsim::MsgRecordSearchMonth);
    QCOMPARE(reply.value("result").toInt(), -1);

    // Held back answers.
    QVERIFY(m_devsim.setRecordReplyDelay("nvr", 400));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(search(monthSearch, devsim::MsgRecordSearchMonth).value("days").toArray().size(), 2);
    // 20 ms less than the delay set, which leaves room for timers that fire a little early. There
    // is no upper bound, so a slow machine does not fail here.
    QVERIFY2(clock.elapsed() >= 380, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(m_devsim.setRecordReplyDelay("nvr", 0));
    // A negative delay is turned down by the control command.
    QVERIFY(!m_devsim.setRecordReplyDelay("nvr", -1));
}

void tst_DevsimRecordings::searchTooLargeForOneAnswer()
{
    // The shared login belongs to "nvr", and this test needs the other device.
    ProtocolClient login;
    QVERIFY(login.connectTo(m_devsim.devicePort("crowded")));
    QCOMPARE(login.login("admin", kPassword).value("status").toInt(), int(devsim::LoginOk));
    // An object is returned even when no answer comes. It is empty then, which the checks on
    // result below can tell from both outcomes.
    const auto daySearch = [&login](const char *begin, const char *end) {
        login.send(devsim::MsgRecordSearchDay, devsim::FrameJson, 5,
                   compact(QJsonObject{{"channel", 1}, {"begin", begin}, {"end", end}}));
        devsim::Frame frame;
        return login.readAnswer(frame, TestTimeScale::ms(20000)) ? payloadObject(frame) : QJsonObject();
    };
    // 43200 files do not fit the protocol's 4 MiB: refused, not lost.
    QJsonObject reply = daySearch("2024-02-29 00:00:00", "2024-02-29 23:59:59");
    QCOMPARE(reply.value("result").toInt(), -1);
    QVERIFY(reply.value("error").toString().contains("shorter range"));
    // One hour of two-second files is 3600 / 2 = 1800, which does fit into one answer.
    reply = daySearch("2024-02-29 10:00:00", "2024-02-29 11:00:00");
    QCOMPARE(reply.value("result").toInt(-9), 0);
    QCOMPARE(reply.value("files").toArray().size(), 1800);
}

void tst_DevsimRecordings::playStartsAtTheKeyFrameBeforeBegin_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("stream");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("keyFrame");
    // Key frames lie on even seconds. A play from 10:07:37 starts at 10:07:36, since the pictures
    // after a key frame cannot be decoded without it.
    QTest::newRow("main, odd second") << 1 << 0 << "2024-02-29 10:07:37" << "2024-02-29 10:07:36";
    QTest::newRow("main, even second") << 1 << 0 << "2024-02-29 10:07:36" << "2024-02-29 10:07:36";
    QTest::newRow("sub") << 1 << 1 << "2024-02-29 10:03:01" << "2024-02-29 10:03:00";
    QTest::newRow("channel 2") << 2 << 0 << "2024-02-29 10:01:59" << "2024-02-29 10:01:58";
    // The grid follows the clock and not the file, so this play starts one second before its file
    // does.
    QTest::newRow("a file beginning on an odd second") << 1 << 0 << "2024-02-29 10:20:01" << "2024-02-29 10:20:00";
    // There is no earlier recording on that day to go back to, so the play moves forward to the
    // first file.
    QTest::newRow("before the first file: its first frame") << 1 << 0 << "2024-02-29 09:00:00"
                                                            << "2024-02-29 10:00:00";
}

void tst_DevsimRecordings::playStartsAtTheKeyFrameBeforeBegin()
{
    QFETCH(int, channel);
    QFETCH(int, stream);
    QFETCH(QString, begin);
    QFETCH(QString, keyFrame);
    RecordClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("nvr")));
    // The end lies far behind the frames read here, so no end frame can come in between.
    const QJsonObject reply = client.play(channel, begin, QStringLiteral("2024-02-29 23:59:59"), 0, stream);
    QCOMPARE(reply.value("status").toInt(), int(devsim::RecordOpened));
    QCOMPARE(reply.value("codec").toInt(), int(devsim::CodecH264));
    const QSize size = stream == 0 ? QSize(320, 180) : QSize(160, 90);
    QCOMPARE(reply.value("width").toInt(), size.width());
    QCOMPARE(reply.value("height").toInt(), size.height());

    // Two seconds: the key frame's GOP, and what follows it.
    client.allow(2 * kFps + 1);
    StreamDecoder decoder;
    qint64 expectedUs = timeUs(keyFrame);
    for (int i = 0; i < 2 * kFps + 1; ++i) {
        devsim::MediaFrameHeader header;
        QByteArray payload;
        QVERIFY2(client.readMedia(header, payload, 20000), qPrintable(QString::number(i)));
        QCOMPARE(header.timestampUs, expectedUs);
        // The sequence counts from 0 at the start of the play.
        QCOMPARE(header.sequence, quint32(i));
        QCOMPARE(int(header.channel), channel);
        QCOMPARE(int(header.stream), stream);
        // Only frames 0 and 50 are key frames.
        QCOMPARE(header.kind == devsim::MediaKey, i % (2 * kFps) == 0);
        // Every frame is decoded, in order, even where the picture is not read, because the later
        // ones build on it.
        const QImage picture = decoder.decode(payload);
        QCOMPARE(picture.size(), size);
        // Each second's first picture shows that second in its strip.
        if (header.timestampUs % 1000000 == 0) {
            BlockStripCode code;
            QVERIFY(BlockStripReader::read(picture, &code));
            QCOMPARE(code.channel, channel);
            QCOMPARE(code.stream, stream);
            // The media loop lasts 60 seconds, so the strip shows the second of the minute:
            // 10:07:36 gives 36.
            QCOMPARE(code.second, int((header.timestampUs / 1000000) % 60));
        }
        // 1000000 / 25 divides evenly, so the expected time does not drift from the device's.
        expectedUs += 1000000 / kFps;
    }
    // All frames allowed have been read, so another one would be more than was asked for.
    QVERIFY(client.quietFor(300));
}

void tst_DevsimRecordings::framesGoOnlyAsAsked()
{
    RecordClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(client.play(1, "2024-02-29 10:00:10", "2024-02-29 10:09:00").value("status").toInt(),
             int(devsim::RecordOpened));
    // Opening a play does not send anything by itself; the first frame waits for allow().
    QVERIFY(client.quietFor(300));
    devsim::MediaFrameHeader header;
    QByteArray payload;
    // Each round reads exactly what it asked for and then checks for silence, so a frame too many
    // or too few shows in its own round.
    for (const int asked : {5, 1, 60}) {
        client.allow(asked);
        for (int i = 0; i < asked; ++i)
            QVERIFY(client.readMedia(header, payload, 20000));
        QVERIFY(client.quietFor(300));
    }
    // 5 + 1 + 60 = 66 frames, counted from 0, so the last one is 65.
    QCOMPARE(header.sequence, 65u);
    // 10:00:10 is an even second and so a key frame, which makes it the time of frame 0.
    QCOMPARE(header.timestampUs, timeUs("2024-02-29 10:00:10") + 65 * 40000);
    // Nothing asked, or asked with nonsense, lets nothing go.
    client.allow(0);
    client.allow(-4);
    QVERIFY(client.quietFor(300));
}

void tst_DevsimRecordings::streamClasses_data()
{
    QTest::addColumn<int>("streamClass");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QStringList>("frames");
    const QString day = QStringLiteral("2024-02-29 ");
    QTest::newRow("class 1: every frame") << 1 << day + "10:07:37"
                                          << QStringList{"10:07:36.000", "10:07:36.040", "10:07:36.080"};
    // Two seconds apart, with the frames in between left out. The first is again the key frame at
    // or before the begin.
    for (const int keyOnly : {2, 4, 5})
        QTest::addRow("class %d: key frames forward", keyOnly)
            << keyOnly << day + "10:07:37" << QStringList{"10:07:36.000", "10:07:38.000", "10:07:40.000"};
    // The first span ends at 10:10:00 and the next begins at 10:20:01. The gap is skipped, and the
    // key frame just ahead of the second span comes next.
    QTest::newRow("key frames forward over the end of a span")
        << 2 << day + "10:09:57" << QStringList{"10:09:56.000", "10:09:58.000", "10:20:00.000"};
    // These start at the same key frame as a forward play and then go back in time by two seconds.
    for (const int backward : {20, 21, 22, 23})
        QTest::addRow("class %d: key frames backward", backward)
            << backward << day + "10:07:37" << QStringList{"10:07:36.000", "10:07:34.000", "10:07:32.000"};
    QTest::newRow("backward over a gap") << 20 << day + "10:20:03"
                                         << QStringList{"10:20:02.000", "10:20:00.000", "10:09:58.000"};
    // No recording covers the begin, so the play starts from the last key frame before the gap.
    QTest::newRow("backward from a gap") << 21 << day + "10:15:00"
                                         << QStringList{"10:09:58.000", "10:09:56.000", "10:09:54.000"};
}

void tst_DevsimRecordings::streamClasses()
{
    QFETCH(int, streamClass);
    QFETCH(QString, begin);
    QFETCH(QStringList, frames);
    RecordClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(client.play(1, begin, "2024-02-29 23:59:59", streamClass).value("status").toInt(),
             int(devsim::RecordOpened));
    client.allow(frames.size());
    QStringList times;
    for (int i = 0; i < frames.size(); ++i) {
        devsim::MediaFrameHeader header;
        QByteArray payload;
        QVERIFY(client.readMedia(header, payload, 20000));
        // Class 1 sends all frames, so only its first one here is a key frame.
        if (streamClass != 1)
            QCOMPARE(int(header.kind), int(devsim::MediaKey));
        // Puts the milliseconds back on, padded to three digits: 40000 microseconds past the
        // second become ".040".
        times << textOfUs(header.timestampUs).mid(11) + QStringLiteral(".%1").arg(header.timestampUs % 1000000 / 1000, 3, 10, QLatin1Char('0'));
    }
    QCOMPARE(times, frames);
}

void tst_DevsimRecordings::playEndsWithAnEndFrame()
{
    // Across the gap between two spans: the last two seconds of the first,
    // the first two of the second (from its key frame), then the end.
    RecordClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(client.play(1, "2024-02-29 10:09:59", "2024-02-29 10:20:02").value("status").toInt(),
             int(devsim::RecordOpened));
    // More than the 100 frames in the range, so the end of the recording stops the play and not
    // the allowance.
    client.allow(1000);
    devsim::MediaFrameHeader header;
    QByteArray payload;
    QList<qint64> times;
    // A time-out also ends the loop. The header then does not describe an end frame, and the next
    // check fails.
    while (client.readMedia(header, payload, 20000) && header.kind != devsim::MediaEnd)
        times << header.timestampUs;
    QCOMPARE(int(header.kind), int(devsim::MediaEnd));
    QCOMPARE(header.payloadLength, 0u);
    QCOMPARE(int(header.channel), 1);
    // Two seconds from each span: 4 * 25 = 100 frames.
    QCOMPARE(times.size(), 4 * kFps);
    QCOMPARE(times.first(), timeUs("2024-02-29 10:09:58"));
    // Index 49 is the last frame before the gap, 40 ms short of 10:10:00.
    QCOMPARE(times.at(2 * kFps - 1), timeUs("2024-02-29 10:10:00") - 40000);
    QCOMPARE(times.at(2 * kFps), timeUs("2024-02-29 10:20:00"));
    // The end of the range is not played itself; the last frame is at 10:20:01.960.
    QCOMPARE(times.last(), timeUs("2024-02-29 10:20:02") - 40000);
    // The end needs no permission, and nothing follows it; the link stays.
    QVERIFY(client.quietFor(300));
    // quietFor() is also true on a closed link, so the state is checked separately.
    QCOMPARE(client.socket().state(), QAbstractSocket::ConnectedState);
}

void tst_DevsimRecordings::refusedPlays_data()
{
    QTest::addColumn<QJsonObject>("request");
    QTest::addColumn<int>("status");
    // A request the device would accept. Each row copies it afresh and changes what it needs, so
    // no row inherits the change of another.
    const QJsonObject good{{"channel", 1}, {"type", double(kAllTypes)}, {"begin", "2024-02-29 10:00:00"},
                           {"end", "2024-02-29 10:05:00"}, {"stream", 0}, {"class", 0}};
    QJsonObject request = good;
    // This is the gap between two spans; it touches the files on both sides without overlapping
    // them.
    request.insert("begin", "2024-02-29 10:10:00");
    request.insert("end", "2024-02-29 10:20:00");
    QTest::newRow("nothing recorded in the range") << request << int(devsim::RecordNoData);
    request = good;
    // Channel 1 records types 1, 4 and 8, so the range is covered but not by this type.
    request.insert("type", 2);
    QTest::newRow("no file of the types") << request << int(devsim::RecordNoData);
    request = good;
    // Channel 2 exists and recorded on the 29th, but not on 5 February. That is no data, unlike
    // the channel 3 below, which is a failed request.
    request.insert("channel", 2);
    request.insert("begin", "2024-02-05 10:00:00");
    request.insert("end", "2024-02-05 11:00:00");
    QTest::newRow("a day the channel did not record") << request << int(devsim::RecordNoData);
    request = good;
    request.insert("channel", 3);
    QTest::newRow("a channel the device lacks") << request << int(devsim::RecordFailed);
    request = good;
    // The device has stream 0 and stream 1.
    request.insert("stream", 2);
    QTest::newRow("a stream the device lacks") << request << int(devsim::RecordFailed);
    request = good;
    request.insert("begin", "yesterday");
    QTest::newRow("a time that does not read") << request << int(devsim::RecordFailed);
}

void tst_DevsimRecordings::refusedPlays()
{
    QFETCH(QJsonObject, request);
    QFETCH(int, status);
    RecordClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("nvr")));
    const QJsonObject reply = client.open(devsim::MsgRecordPlayOpen, request);
    QCOMPARE(reply.value("status").toInt(), status);
    QVERIFY(!reply.value("reason").toString().isEmpty());
    // A refused play does not leave the link open for another try; the device closes it after the
    // reply.
    QVERIFY(client.waitClosed());
}

void tst_DevsimRecordings::playbackLimit()
{
    // With a limit of one, the first play below uses up the only place.
    QVERIFY(m_devsim.setPlaybackLimit("nvr", 1));
    RecordClient first;
    QVERIFY(first.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(first.play(1, "2024-02-29 10:00:00", "2024-02-29 10:05:00").value("status").toInt(),
             int(devsim::RecordOpened));
    QCOMPARE(m_devsim.recordSessions("nvr").value("plays").toInt(), 1);
    {
        // The block ends the refused play and the download before the first play is dropped, so
        // their links are gone by then.
        RecordClient second;
        QVERIFY(second.connectTo(m_devsim.devicePort("nvr")));
        QCOMPARE(second.play(1, "2024-02-29 10:00:00", "2024-02-29 10:05:00").value("status").toInt(),
                 int(devsim::RecordOverLimit));
        QVERIFY(second.waitClosed());
        // Downloads are not record plays.
        RecordClient download;
        QVERIFY(download.connectTo(m_devsim.devicePort("nvr")));
        // The limit is already reached, and the download still opens.
        QCOMPARE(download.open(devsim::MsgDownloadOpen, QJsonObject{{"record id", 1}}).value("status").toInt(),
                 int(devsim::RecordOpened));
    }
    first.socket().abort();
    // The device notices the closed socket a moment later, so the count is polled and not read
    // once.
    QTRY_COMPARE(m_devsim.recordSessions("nvr").value("plays").toInt(), 0);
    RecordClient third;
    QVERIFY(third.connectTo(m_devsim.devicePort("nvr")));
    // The place of the dropped play can be used again.
    QCOMPARE(third.play(1, "2024-02-29 10:00:00", "2024-02-29 10:05:00").value("status").toInt(),
             int(devsim::RecordOpened));
    // Back to the value from the configuration, as later tests open plays on this device.
    QVERIFY(m_devsim.setPlaybackLimit("nvr", 4));
    QVERIFY(!m_devsim.setPlaybackLimit("nvr", -1));
}

void tst_DevsimRecordings::oneStreamPerMediaLink()
{
    RecordClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(client.play(1, "2024-02-29 10:00:00", "2024-02-29 10:05:00").value("status").toInt(),
             int(devsim::RecordOpened));
    devsim::MediaFrameHeader header;
    QByteArray payload;
    client.allow(3);
    // All three frames are taken off the link before the next play() on it, which expects its
    // reply to be the next frame.
    for (int i = 0; i < 3; ++i)
        QVERIFY(client.readMedia(header, payload));
    // The third frame is two steps of 40 ms after the first.
    QCOMPARE(header.timestampUs, timeUs("2024-02-29 10:00:00") + 2 * 40000);

    // A record play on the link of an open one replaces it: answered as a
    // first one, its frames from the new time on, still one play.
    QCOMPARE(client.play(1, "2024-02-29 10:02:01", "2024-02-29 10:05:00").value("status").toInt(),
             int(devsim::RecordOpened));
    // The count stays at one, so the replaced play does not hold a place of its own.
    QCOMPARE(m_devsim.recordSessions("nvr").value("plays").toInt(), 1);
    client.allow(1);
    QVERIFY(client.readMedia(header, payload));
    QCOMPARE(int(header.kind), int(devsim::MediaKey));
    QVERIFY(header.timestampUs <= timeUs("2024-02-29 10:02:01"));
    // Together with the check above this puts the key frame close before the new begin, and not at
    // the start of the file.
    QVERIFY(header.timestampUs > timeUs("2024-02-29 10:01:50"));

    // Other streams are not opened on it.
    QVERIFY(client.open(devsim::MsgDownloadOpen, QJsonObject{{"record id", 1}}).contains("error"));
    // The refusal is an error reply with its flag set, and the link remains usable: the next
    // request on it is answered too.
    QVERIFY(client.lastFlags() & devsim::FrameError);
    QVERIFY(client.open(devsim::MsgMediaOpen, QJsonObject{{"channel", 1}, {"stream", 0}}).contains("error"));
    // The refused requests did not end the play that was already open.
    QCOMPARE(m_devsim.recordSessions("nvr").value("plays").toInt(), 1);

    // Record plays and downloads open on media links only (a login of its
    // own: the shared one may have idled out in a slow run).
    ProtocolClient login;
    QVERIFY(login.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(login.login("admin", kPassword).value("status").toInt(), int(devsim::LoginOk));
    login.send(devsim::MsgRecordPlayOpen, devsim::FrameJson, 77,
               compact(QJsonObject{{"channel", 1}, {"begin", "2024-02-29 10:00:00"}, {"end", "2024-02-29 10:05:00"}}));
    devsim::Frame frame;
    QVERIFY(login.readAnswer(frame, TestTimeScale::ms(10000)));
    // The error still comes under the usual reply type, so the flag is what sets it apart.
    QCOMPARE(frame.type, quint16(devsim::MsgRecordPlayOpenReply));
    QVERIFY(frame.flags & devsim::FrameError);
}

void tst_DevsimRecordings::downloads_data()
{
    QTest::addColumn<QJsonObject>("request");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("stream");
    QTest::addColumn<int>("recordId");
    // Records 6 and 7: channel 1's second and third file of 2024-02-29.
    QTest::newRow("by file") << QJsonObject{{"record id", 6}, {"channel", 2}, {"stream", 0}}
                             << "2024-02-29 10:05:00" << "2024-02-29 10:10:00" << 0 << 6;
    // Record 7 begins at 10:20:01, but its download starts with the key frame one second earlier.
    QTest::newRow("by file, odd begin") << QJsonObject{{"record id", 7}, {"stream", 1}} << "2024-02-29 10:20:00"
                                        << "2024-02-29 10:21:00" << 1 << 7;
    // A record id of 0 means that channel, types and times choose what is sent.
    QTest::newRow("by time, one minute")
        << QJsonObject{{"channel", 1}, {"type", double(kAllTypes)}, {"begin", "2024-02-29 10:05:00"},
                       {"end", "2024-02-29 10:06:00"}, {"stream", 0}, {"record id", 0}}
        << "2024-02-29 10:05:00" << "2024-02-29 10:06:00" << 0 << 0;
    // The begin moves back to the key frame at 10:09:00. The file at 10:20:01 lies within the
    // range but is of type 4, so the download ends with the first span.
    QTest::newRow("by time, over the end of a span")
        << QJsonObject{{"channel", 1}, {"type", 1}, {"begin", "2024-02-29 10:09:01"}, {"end", "2024-02-29 10:30:00"},
                       {"stream", 1}}
        << "2024-02-29 10:09:00" << "2024-02-29 10:10:00" << 1 << 0;
}

void tst_DevsimRecordings::downloads()
{
    QFETCH(QJsonObject, request);
    QFETCH(QString, first);
    QFETCH(QString, end);
    QFETCH(int, stream);
    QFETCH(int, recordId);
    RecordClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("nvr")));
    // The reply already carries the exact size in bytes, which is compared with the sum of the
    // payloads further down, so it gets a longer time-out than a play.
    const QJsonObject reply = client.open(devsim::MsgDownloadOpen, request, 60000);
    QCOMPARE(reply.value("status").toInt(), int(devsim::RecordOpened));
    const qint64 size = qint64(reply.value("size").toDouble());
    QVERIFY(size > 0);
    // Unasked, as fast as the link takes them.
    devsim::MediaFrameHeader header;
    QByteArray payload;
    qint64 bytes = 0;
    qint64 expectedUs = timeUs(first);
    int frames = 0;
    // allow() is not called anywhere in this test. A time-out ends the loop as well and is caught
    // by the check after it.
    while (client.readMedia(header, payload, 20000) && header.kind != devsim::MediaEnd) {
        QCOMPARE(header.timestampUs, expectedUs);
        QCOMPARE(int(header.stream), stream);
        QCOMPARE(int(header.channel), 1);
        // Key frames fall on even seconds, that is on multiples of 2000000 microseconds.
        QCOMPARE(header.kind == devsim::MediaKey, expectedUs % 2000000 == 0);
        expectedUs += 40000;
        bytes += payload.size();
        ++frames;
    }
    QCOMPARE(int(header.kind), int(devsim::MediaEnd));
    // The loop has already moved on one step, so after the last frame the expected time equals the
    // end of the download.
    QCOMPARE(expectedUs, timeUs(end));
    // Record 6 lasts five minutes: 300 seconds at 40 ms a frame are 7500 frames.
    QCOMPARE(frames, int((timeUs(end) - timeUs(first)) / 40000));
    QCOMPARE(bytes, size);
    // Every GOP of the file is coded now: the catalogue's size is exact.
    if (recordId != 0 && stream == 0) {
        const QJsonArray files = m_devsim.recordings("nvr", 1);
        for (const QJsonValue &file : files) {
            if (file.toObject().value("record id").toInt() == recordId)
                QCOMPARE(qint64(file.toObject().value("size").toDouble()), size);
        }
    }
}

void tst_DevsimRecordings::refusedDownloads_data()
{
    QTest::addColumn<QJsonObject>("request");
    QTest::addColumn<int>("status");
    // The configuration yields 18 records, so this id is not in use.
    QTest::newRow("a record id the device lacks") << QJsonObject{{"record id", 999}} << int(devsim::RecordNoData);
    QTest::newRow("nothing of the types in the range")
        << QJsonObject{{"channel", 1}, {"type", 2}, {"begin", "2024-02-29 10:00:00"}, {"end", "2024-02-29 11:00:00"}}
        << int(devsim::RecordNoData);
    // A date without a time is an unreadable request and therefore failed, not "no data".
    QTest::newRow("a time that does not read")
        << QJsonObject{{"channel", 1}, {"begin", "2024-02-29"}, {"end", "2024-02-29 11:00:00"}} << int(devsim::RecordFailed);
}

void tst_DevsimRecordings::refusedDownloads()
{
    QFETCH(QJsonObject, request);
    QFETCH(int, status);
    RecordClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(client.open(devsim::MsgDownloadOpen, request).value("status").toInt(), status);
    QVERIFY(client.waitClosed());
}

void tst_DevsimRecordings::droppedMidway()
{
    // Armed before the download opens: it ends after 60 frames, without an end.
    QCOMPARE(m_devsim.dropRecordSessions("nvr", "download", 60), 0);
    RecordClient download;
    QVERIFY(download.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(download.open(devsim::MsgDownloadOpen, QJsonObject{{"record id", 1}}, 60000).value("status").toInt(),
             int(devsim::RecordOpened));
    devsim::MediaFrameHeader header;
    QByteArray payload;
    int frames = 0;
    // Runs until the device closes the link. The time-out is shorter than elsewhere, since nothing
    // more is due after the last frame.
    while (download.readMedia(header, payload, 5000)) {
        QVERIFY(header.kind != devsim::MediaEnd);
        ++frames;
    }
    // Exactly as many frames as were set arrive before the drop.
    QCOMPARE(frames, 60);
    QVERIFY(download.waitClosed());

    // A running play, dropped now.
    RecordClient play;
    QVERIFY(play.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(play.play(1, "2024-02-29 10:00:00", "2024-02-29 10:05:00").value("status").toInt(),
             int(devsim::RecordOpened));
    play.allow(10);
    // Reading the frames first makes sure that the play is really running when it is dropped.
    for (int i = 0; i < 10; ++i)
        QVERIFY(play.readMedia(header, payload, 20000));
    // One session was open, so the result is 1. With 0 frames the drop takes effect at once.
    QCOMPARE(m_devsim.dropRecordSessions("nvr", "play", 0), 1);
    QVERIFY(play.waitClosed());
    // Only plays and downloads drop.
    QCOMPARE(m_devsim.dropRecordSessions("nvr", "nothing", 0), -1);
}

void tst_DevsimRecordings::requestsAreLogged()
{
    // Starts the log, so that it holds the requests of this test.
    m_devsim.recordRequests("nvr", true);
    RecordClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("nvr")));
    // Unusual values are chosen for class, speed and seek, so that a field the device fills in or
    // drops shows in the comparison.
    const QJsonObject request{{"channel", 1}, {"type", 5}, {"begin", "2024-02-29 10:00:00"},
                              {"end", "2024-02-29 10:05:00"}, {"stream", 1}, {"class", 22}, {"speed", 7}, {"seek", 1}};
    QCOMPARE(client.open(devsim::MsgRecordPlayOpen, request).value("status").toInt(), int(devsim::RecordOpened));
    client.allow(3);
    // The data request gets no answer to wait for, so the log is polled until both entries are
    // there.
    QTRY_COMPARE(m_devsim.recordRequests("nvr").size(), 2);
    // Passing true also empties the log, which the last check confirms.
    const QJsonArray requests = m_devsim.recordRequests("nvr", true);
    QJsonObject logged = requests.at(0).toObject();
    // take() removes the message name, and what is left has to equal the request as it was sent.
    QCOMPARE(logged.take("message").toString(), QStringLiteral("play"));
    QCOMPARE(logged, request);
    QCOMPARE(requests.at(1).toObject(), (QJsonObject{{"message", "data"}, {"frames", 3}}));
    QCOMPARE(m_devsim.recordRequests("nvr").size(), 0);
}

void tst_DevsimRecordings::demoRecordersHoldRecordings()
{
    // Reads the demo configuration itself from the source tree, so a change to that file is tested
    // here. ZELVO_SOURCE_DIR has to point to the tree.
    QFile file(QDir(qEnvironmentVariable("ZELVO_SOURCE_DIR")).filePath("tools/devsim/demo.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject demo = QJsonDocument::fromJson(file.readAll()).object();
    DevsimProcess devsim;
    QVERIFY2(devsim.start(demo), qPrintable(devsim.errorText()));
    for (const char *recorder : {"nvr16", "dvr4"}) {
        // The recorder's name is the failure text, as the loop would not show otherwise which of
        // the two failed.
        QVERIFY2(devsim.recordings(recorder).size() > 0, recorder);
        // Several record types, and recordings today.
        QSet<int> types;
        // One file that begins today is enough.
        bool today = false;
        for (const QJsonValue &value : devsim.recordings(recorder)) {
            types.insert(value.toObject().value("type").toInt());
            today = today || value.toObject().value("begin").toString().startsWith(
                                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        }
        QVERIFY2(types.size() >= 2, recorder);
        QVERIFY2(today, recorder);
        // Speed kind 2 and the reverse bit in the device information.
        ProtocolClient login;
        QVERIFY(login.connectTo(devsim.devicePort(recorder)));
        QCOMPARE(login.login("admin", "Demo2024!").value("status").toInt(), int(devsim::LoginOk));
        // The request has no payload and so does not set the JSON flag either.
        login.send(devsim::MsgDeviceInfo, 0, 3, QByteArray());
        devsim::Frame frame;
        QVERIFY(login.readAnswer(frame));
        const QJsonObject info = payloadObject(frame);
        QCOMPARE(info.value("PlaybackSpeedKind").toInt(), 2);
        // Only this one bit is checked; the others may have any value.
        QVERIFY(info.value("ControlBit2").toInt() & 0x2);
    }
}

// Sockets and the child process need an event loop, so a core application is created, but no
// display is required. QImage works without one.
QTEST_GUILESS_MAIN(tst_DevsimRecordings)
#include "tst_devsimrecordings.moc"
