// Record file conversion through the device object and the play library: a
// recording downloaded from a simulated recorder becomes an MP4 (and an AVI)
// that libavformat reads back with one H.264 stream as long as the source
// within one group of pictures, whose pictures carry the channel's strip;
// the progress reaches 100 exactly once. A source cut short, a file that is
// no record file, a target that cannot be written and a container this
// library does not write are refused at the start.

#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "sdk/wrapper_api.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include "eventcatcher.h"

#include <ktnet/ktnet.h>
#include <ktrecfile/recordfilereader.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

const char kPassword[] = "Convert2024!";
const int kWaitMs = TestTimeScale::ms(60000);
// Key frames come every two seconds.
const qint64 kGopUs = 2000000;

// Texts a callback received, from the library's threads.
class Texts
{
public:
    static void received(const char *json, void *user)
    {
        auto *texts = static_cast<Texts *>(user);
        const std::lock_guard<std::mutex> guard(texts->m_mutex);
        texts->m_texts << QByteArray(json ? json : "<null>");
    }
    QList<QByteArray> all()
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        return m_texts;
    }
    QList<int> progress()
    {
        QList<int> values;
        for (const QByteArray &text : all())
            values << QJsonDocument::fromJson(text).object().value("progress").toInt(-2);
        return values;
    }
    QStringList statuses()
    {
        QStringList words;
        for (const QByteArray &text : all())
            words << QJsonDocument::fromJson(text).object().value("status").toString();
        return words;
    }

private:
    std::mutex m_mutex;
    QList<QByteArray> m_texts;
};

// What libavformat finds in a converted file.
struct Converted
{
    bool opened = false;
    int streams = 0;
    AVCodecID codec = AV_CODEC_ID_NONE;
    qint64 durationUs = 0;
    QImage firstPicture;
};

QImage pictureOf(const AVFrame *frame)
{
    QImage image(frame->width, frame->height, QImage::Format_RGB888);
    SwsContext *scale = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                       frame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scale)
        return QImage();
    uint8_t *planes[1] = {image.bits()};
    const int strides[1] = {int(image.bytesPerLine())};
    sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(scale);
    return image;
}

Converted readBack(const QString &path)
{
    Converted result;
    AVFormatContext *input = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(&input, name.constData(), nullptr, nullptr) < 0)
        return result;
    result.opened = avformat_find_stream_info(input, nullptr) >= 0;
    result.streams = int(input->nb_streams);
    if (result.streams > 0) {
        const AVStream *stream = input->streams[0];
        result.codec = stream->codecpar->codec_id;
        result.durationUs = stream->duration != AV_NOPTS_VALUE
                                ? av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000000})
                                : input->duration;
        const AVCodec *decoder = avcodec_find_decoder(result.codec);
        AVCodecContext *context = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        AVPacket *packet = av_packet_alloc();
        AVFrame *frame = av_frame_alloc();
        if (context && avcodec_parameters_to_context(context, stream->codecpar) >= 0
            && avcodec_open2(context, decoder, nullptr) >= 0) {
            while (result.firstPicture.isNull() && av_read_frame(input, packet) >= 0) {
                if (avcodec_send_packet(context, packet) >= 0 && avcodec_receive_frame(context, frame) >= 0)
                    result.firstPicture = pictureOf(frame);
                av_packet_unref(packet);
            }
            if (result.firstPicture.isNull() && avcodec_send_packet(context, nullptr) >= 0
                && avcodec_receive_frame(context, frame) >= 0)
                result.firstPicture = pictureOf(frame);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }
    avformat_close_input(&input);
    return result;
}

} // namespace

class tst_ConvertDevsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void downloadedRecordingConverts_data();
    void downloadedRecordingConverts();
    void refused_data();
    void refused();

private:
    QString target(const QString &name) const { return QDir(m_folder.path()).filePath(name); }
    void *convert(const QString &source, const QString &target, Texts *texts);

    DevsimProcess m_devsim;
    QTemporaryDir m_folder;
    ktDev *m_device = nullptr;
    EventCatcher m_session;
    QString m_recording;
};

void tst_ConvertDevsim::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QCOMPARE(KTNetInit(), 0);
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 200000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 90}, {"bitrate", 100000}}},
        {"fps", 10},
        {"loop_seconds", 60}};
    const QJsonArray recordings{QJsonObject{
        {"days", QJsonArray{"2024-03-12"}},
        {"channels", QJsonArray{2}},
        {"spans", QJsonArray{QJsonObject{{"begin", "10:00:00"}, {"end", "10:10:00"}, {"type", 1}}}}}};
    const QJsonObject nvr{{"id", "nvr"},
                          {"name", "Archive NVR"},
                          {"channels", 2},
                          {"media", media},
                          {"http_port", -1},
                          {"recordings", recordings},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr}}}), qPrintable(m_devsim.errorText()));

    m_device = createDevice(0);
    const QJsonObject login{{"ip or id", "127.0.0.1"}, {"media port", m_devsim.devicePort("nvr")},
                            {"user", "admin"}, {"password", kPassword}, {"p2p type", "ip"},
                            {"oem type", "default"}};
    const QByteArray json = QJsonDocument(login).toJson(QJsonDocument::Compact);
    DevLoginRequest request{&m_session, &m_session, json.constData()};
    QCOMPARE(m_device->login(&request), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_session.loggedIn(), kWaitMs);

    // Half a minute of channel 2 (1 from 0), as the download page stores it.
    m_recording = target("recording.alkt");
    const QJsonObject download{{"channel", 1},
                               {"streamtype", 0},
                               {"type", 1},
                               {"file name", m_recording},
                               {"begin time", "2024-03-12 10:02:00"},
                               {"end time", "2024-03-12 10:02:30"}};
    Texts reports;
    void *session = wrapperDownloadByTime(m_device->connection(),
                                          QJsonDocument(download).toJson(QJsonDocument::Compact).constData(),
                                          Texts::received, &reports);
    QVERIFY(session);
    QTRY_VERIFY_WITH_TIMEOUT(reports.statuses().contains("download ok"), kWaitMs);
    QCOMPARE(wrapperReleaseInstance(m_device->connection(), session), 0);
}

void tst_ConvertDevsim::cleanupTestCase()
{
    destroyDevice(&m_device);
    KTNetRelease();
    m_devsim.stop();
}

void *tst_ConvertDevsim::convert(const QString &source, const QString &target, Texts *texts)
{
    const QJsonObject request{{"source file", source}, {"target file", target}};
    return m_device->convertFileType(QJsonDocument(request).toJson(QJsonDocument::Compact).constData(),
                                     Texts::received, texts);
}

void tst_ConvertDevsim::downloadedRecordingConverts_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("mp4") << "converted.mp4";
    QTest::newRow("avi, upper-case extension") << "converted.AVI";
}

void tst_ConvertDevsim::downloadedRecordingConverts()
{
    QFETCH(QString, name);
    Texts texts;
    void *session = convert(m_recording, target(name), &texts);
    QVERIFY(session);
    QTRY_VERIFY_WITH_TIMEOUT(texts.progress().contains(100), kWaitMs);
    QCOMPARE(m_device->stopInstance(session), 0);
    const QList<int> progress = texts.progress();
    QCOMPARE(progress.count(100), 1);
    QCOMPARE(progress.last(), 100);
    QCOMPARE(progress.first(), 0);
    for (int i = 1; i < progress.size(); ++i)
        QVERIFY2(progress.at(i) > progress.at(i - 1), QByteArray::number(progress.at(i)).constData());

    ktrec::RecordFileReader source;
    QCOMPARE(source.open(QFile::encodeName(m_recording).toStdString()), ktrec::RecordFileReader::Ok);
    const qint64 sourceUs = source.lastTimestampUs() - source.firstTimestampUs();
    const Converted converted = readBack(target(name));
    QVERIFY(converted.opened);
    QCOMPARE(converted.streams, 1);
    QCOMPARE(int(converted.codec), int(AV_CODEC_ID_H264));
    QVERIFY2(qAbs(converted.durationUs - sourceUs) <= kGopUs,
             qPrintable(QStringLiteral("%1 against %2").arg(converted.durationUs).arg(sourceUs)));
    BlockStripCode code;
    QVERIFY(BlockStripReader::read(converted.firstPicture, &code));
    QCOMPARE(code.channel, 2);
}

void tst_ConvertDevsim::refused_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");

    QTest::newRow("cut short") << "cut.alkt" << "cut.mp4";
    QTest::newRow("foreign") << "foreign.alkt" << "foreign.mp4";
    QTest::newRow("missing") << "missing.alkt" << "missing.mp4";
    QTest::newRow("unwritable target") << "recording.alkt" << "no-such-folder/out.mp4";
    QTest::newRow("other container") << "recording.alkt" << "out.mkv";
    QTest::newRow("onto itself") << "recording.alkt" << "recording.alkt";
}

void tst_ConvertDevsim::refused()
{
    QFETCH(QString, source);
    QFETCH(QString, target);

    QFile whole(m_recording);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    {
        QFile cut(this->target("cut.alkt"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(bytes.left(bytes.size() / 2));
    }
    {
        QFile foreign(this->target("foreign.alkt"));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("not a record file, only text\n");
    }
    Texts texts;
    QVERIFY(!convert(this->target(source), this->target(target), &texts));
    QVERIFY(texts.all().isEmpty());
    if (target != source)
        QVERIFY(!QFile::exists(this->target(target)));
    QCOMPARE(QFile(m_recording).size(), qint64(bytes.size()));
}

QTEST_MAIN(tst_ConvertDevsim)
#include "tst_convert_devsim.moc"
