// The play library fed what a hostile device sends, as its stream would
// arrive: small frames declaring huge pictures, a record file whose one group
// of pictures runs to hundreds of megabytes, time stamps at the 64-bit limits
// (played, and converted into AVI and MP4 files).
// The library keeps to its bounds and plays on.
#include "support/manualplaytime.h"
#include "support/testmediastream.h"
#include "support/testtimescale.h"

#include <ktplay/ktplay.h>
#include <ktplay/ktplay_testprobe.h>
#include <ktrecfile/recordfileformat.h>
#include <ktrecfile/recordfilewriter.h>
#include <mediaframe.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {

constexpr int64_t kFirstTime = 1700000000000000;
constexpr int64_t kStep = TestMediaStream::kFrameStep;
constexpr int64_t kMaxStamp = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinStamp = std::numeric_limits<int64_t>::min();
const QSize kStreamSize(320, 180);

// What the callbacks of one instance saw, from the player's thread.
struct PlayLog
{
    std::mutex mutex;
    std::vector<int> messages;
    std::vector<QSize> pictureSizes;
    std::vector<int64_t> pictureTimes;

    int count(int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return int(std::count(messages.begin(), messages.end(), code));
    }
    std::vector<QSize> sizes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return pictureSizes;
    }
    std::vector<int64_t> times()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return pictureTimes;
    }
};

void onMessage(int32_t code, void *user, int64_t, int64_t)
{
    auto *log = static_cast<PlayLog *>(user);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->messages.push_back(code);
}

void onPicture(const uint8_t *bytes, int32_t length, int64_t time, void *user)
{
    QByteArray jpeg = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), length);
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer, "JPG").size();
    auto *log = static_cast<PlayLog *>(user);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->pictureSizes.push_back(size);
    log->pictureTimes.push_back(time);
}

// Destroys the instance also when a test fails midway.
struct PlayGuard
{
    KTPlayHandle play;
    ~PlayGuard() { KTPlayDestroyPlayInstance(play); }
};

KTPlayHandle createPlay(int kind, PlayLog *log)
{
    KTPlayHandle play = KTPlayCreatePlayInstance(kind);
    KTPlaySetCallbackMessageEx(play, onMessage, log);
    KTPlayPictureCallbackRecord pictures{};
    pictures.Callback = onPicture;
    pictures.User = log;
    KTPlayRegisterPictureCallback(play, &pictures);
    KTPlaySetCushionRange(play, 1, 1000);
    return play;
}

int32_t feed(KTPlayHandle play, const std::string &frame)
{
    return KTPlayInputNetFrame(play, reinterpret_cast<const uint8_t *>(frame.data()), uint32_t(frame.size()));
}

std::string mediaFrame(uint8_t codec, uint8_t kind, int64_t time, const std::string &payload,
                       const QSize &size = kStreamSize)
{
    devsim::MediaFrameHeader header;
    header.codec = codec;
    header.kind = kind;
    header.timestampUs = time;
    header.width = uint16_t(size.width());
    header.height = uint16_t(size.height());
    header.channel = 1;
    return devsim::encodeMediaFrame(header, payload);
}

QImage solidPicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    return image;
}

std::string jpeg(const QSize &size)
{
    return TestMediaStream::jpegDeclaring(solidPicture(size), size);
}

// The frames of codec coding pictures of size, restamped from first on and
// sent as a stream of kStreamSize: each is a key frame.
std::vector<std::string> codedFrames(uint8_t codec, const QSize &size, int count, int64_t first)
{
    const TestMediaStream stream =
        TestMediaStream::encode(codec, std::vector<QImage>(std::size_t(count), solidPicture(size)), first, 1);
    std::vector<std::string> frames;
    for (const std::string &frame : stream.frames) {
        devsim::MediaFrameHeader header;
        const char *payload = nullptr;
        if (!devsim::parseMediaFrame(frame.data(), frame.size(), &header, &payload))
            return {};
        header.width = uint16_t(kStreamSize.width());
        header.height = uint16_t(kStreamSize.height());
        frames.push_back(devsim::encodeMediaFrame(header, payload, header.payloadLength));
    }
    return frames;
}

// The peak resident size since resetPeakMemory, in kB (Linux).
qint64 peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace

class tst_HostilePlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void picturesLargerThanTheirStreamAreRefusedUnread_data();
    void picturesLargerThanTheirStreamAreRefusedUnread();
    void reverseOfAHugeGroupHoldsItsBudget();
    void stampsAtTheLimitsPlayOn_data();
    void stampsAtTheLimitsPlayOn();
    void conversionAtTheLimitsKeepsItsTarget_data();
    void conversionAtTheLimitsKeepsItsTarget();

private:
    QTemporaryDir m_dir;
};

void tst_HostilePlay::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Every refused picture would be logged by libavcodec.
    av_log_set_level(AV_LOG_QUIET);
    KTPlayInitPlayLib(4, 0, 0);
}

void tst_HostilePlay::cleanupTestCase()
{
    KTPlayDeinitPlayLib();
}

void tst_HostilePlay::picturesLargerThanTheirStreamAreRefusedUnread_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<QSize>("coded");       // what the hostile frames carry
    QTest::addColumn<QSize>("declared");    // what they declare, for JPEG
    // 12 KB that would take 256 MB once decoded, per frame.
    QTest::newRow("small JPEG declaring 8192x8192") << int(devsim::CodecJpeg) << kStreamSize << QSize(8192, 8192);
    QTest::newRow("H.264 coding 1280x720") << int(devsim::CodecH264) << QSize(1280, 720) << QSize();
    QTest::newRow("H.265 coding 1280x720") << int(devsim::CodecH265) << QSize(1280, 720) << QSize();
}

// A live stream opened at 320x180 gets frames declaring larger pictures: none
// is decoded (no memory taken for it, nothing shown), and the stream's own
// pictures go on.
void tst_HostilePlay::picturesLargerThanTheirStreamAreRefusedUnread()
{
    QFETCH(int, codec);
    QFETCH(QSize, coded);
    QFETCH(QSize, declared);
    constexpr int kHostileFrames = 4;
    std::vector<std::string> sound;     // the stream's own pictures, first and last
    std::vector<std::string> hostile;
    if (codec == devsim::CodecJpeg) {
        for (const int64_t at : {kFirstTime, kFirstTime + (kHostileFrames + 1) * kStep})
            sound.push_back(mediaFrame(uint8_t(codec), devsim::MediaKey, at, jpeg(kStreamSize)));
        const std::string bomb = TestMediaStream::jpegDeclaring(solidPicture(coded), declared);
        QVERIFY(!bomb.empty());
        QVERIFY(bomb.size() < 16 * 1024);
        for (int i = 1; i <= kHostileFrames; ++i)
            hostile.push_back(mediaFrame(uint8_t(codec), devsim::MediaKey, kFirstTime + i * kStep, bomb));
    } else {
        sound = codedFrames(uint8_t(codec), kStreamSize, 1, kFirstTime);
        const std::vector<std::string> last =
            codedFrames(uint8_t(codec), kStreamSize, 1, kFirstTime + (kHostileFrames + 1) * kStep);
        hostile = codedFrames(uint8_t(codec), coded, kHostileFrames, kFirstTime + kStep);
        if (sound.empty() || last.empty() || hostile.empty())
            QSKIP("no encoder for this codec");
        sound.push_back(last.front());
    }

    PlayLog log;
    KTPlayHandle play = createPlay(KTPLAY_KIND_PREVIEW, &log);
    const PlayGuard guard{play};
    QCOMPARE(KTPlayStartPlay(play), 0);
    QCOMPARE(feed(play, sound.front()), 0);
    QTRY_COMPARE(int(log.sizes().size()), 1);
    QVERIFY(resetPeakMemory());
    const qint64 before = peakMemoryKb();
    QVERIFY(before > 0);
    for (const std::string &frame : hostile)
        QCOMPARE(feed(play, frame), 0);
    QCOMPARE(feed(play, sound.back()), 0);
    // Frames play in order: the last picture shown means every hostile
    // frame before it has been dealt with.
    QTRY_COMPARE(KTPlayGetCurPlayedTime(play), kFirstTime + (kHostileFrames + 1) * kStep);
    // The played time moves before the picture reaches its callback.
    QTRY_COMPARE(log.sizes(), std::vector<QSize>(2, kStreamSize));
    int32_t width = 0, height = 0;
    QCOMPARE(KTPlayGetPlayPicSize(play, &width, &height), 0);
    QCOMPARE(QSize(width, height), kStreamSize);
    // One 8192x8192 picture alone is 256 MB; the stream's own are 225 kB.
    const qint64 grownKb = peakMemoryKb() - before;
    QVERIFY2(grownKb < 64 * 1024, qPrintable(QStringLiteral("peak grew by %1 kB").arg(grownKb)));
    QCOMPARE(KTPlayStopPlay(play), 0);
}

// A record file whose one group of pictures is 256 MB, played backwards: the
// group is read in stretches, never held whole (twice, as it was copied).
void tst_HostilePlay::reverseOfAHugeGroupHoldsItsBudget()
{
    constexpr int kFrames = 64;
    const std::string picture = jpeg(kStreamSize);
    // Each frame as large as a frame may be: the picture and padding after it.
    std::string payload = picture;
    payload.resize(devsim::kMaxMediaPayload, '\0');
    const QString path = m_dir.filePath(QStringLiteral("huge-group.rec"));
    {
        ktrec::StreamInfo info;
        info.videoCodec = devsim::CodecJpeg;
        info.width = uint16_t(kStreamSize.width());
        info.height = uint16_t(kStreamSize.height());
        info.channel = 1;
        ktrec::RecordFileWriter writer;
        QVERIFY(writer.open(path.toStdString(), info));
        for (int i = 0; i < kFrames; ++i) {
            const std::string frame = mediaFrame(devsim::CodecJpeg, i == 0 ? devsim::MediaKey : devsim::MediaDelta,
                                                 kFirstTime + i * kStep, payload);
            QCOMPARE(writer.writeFrame(frame.data(), frame.size()), ktrec::RecordFileWriter::Written);
        }
        QVERIFY(writer.close());
    }

    PlayLog log;
    KTPlayHandle play = createPlay(KTPLAY_KIND_LOCAL, &log);
    const PlayGuard guard{play};
    KTPlayFileRecord file{};
    qstrncpy(file.Path, path.toUtf8().constData(), sizeof file.Path);
    KTPlayFileListRecord list{};
    list.Files = &file;
    list.Count = 1;
    QCOMPARE(KTPlayNewOpenPlayFileListExV1(play, &list), 0);
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_REVERSE, 0), 0);
    QCOMPARE(KTPlaySetPlayMode(play, KTPLAY_MODE_FAST_16, 0), 0);
    KTPlayTestTakeReversePeakBytes();
    QCOMPARE(KTPlayStartPlay(play), 0);
    QTRY_COMPARE_WITH_TIMEOUT(log.count(KTPLAY_MSG_FILE_PLAY_END), 1, TestTimeScale::ms(120000));
    std::vector<int64_t> expected;
    for (int i = kFrames - 1; i >= 0; --i)
        expected.push_back(kFirstTime + i * kStep);
    QCOMPARE(log.times(), expected);
    // At most what a record play's history holds, and the frame being read.
    const int64_t peak = KTPlayTestTakeReversePeakBytes();
    QVERIFY2(peak > 0 && peak <= int64_t(16 + 4) * 1024 * 1024,
             qPrintable(QStringLiteral("held %1 bytes at once").arg(peak)));
    QCOMPARE(KTPlayStopPlay(play), 0);
}

void tst_HostilePlay::stampsAtTheLimitsPlayOn_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<qint64>>("stamps");
    QTest::addColumn<qint64>("stepUs");     // play time between two pictures
    QTest::newRow("a jump whose microseconds overflow as nanoseconds")
        << int(KTPLAY_KIND_PREVIEW) << QList<qint64>{1000, 1000 + (qint64(1) << 61) + 500000} << qint64(0);
    QTest::newRow("the largest stamp, then the smallest")
        << int(KTPLAY_KIND_PREVIEW) << QList<qint64>{kMaxStamp, kMinStamp + 1} << qint64(0);
    QTest::newRow("the smallest stamp, then the largest")
        << int(KTPLAY_KIND_PREVIEW) << QList<qint64>{kMinStamp + 1, kMaxStamp} << qint64(0);
    QTest::newRow("one picture apart at the largest stamps")
        << int(KTPLAY_KIND_PREVIEW) << QList<qint64>{kMaxStamp - kStep, kMaxStamp} << qint64(kStep);
    QTest::newRow("record play queued at both limits")
        << int(KTPLAY_KIND_REMOTE) << QList<qint64>{kMaxStamp - 1, kMinStamp + 1, kMaxStamp - 2} << qint64(0);
}

// Stamps anywhere in the 64-bit range: a jump starts the clock again and
// the picture shows at once; pictures a step apart keep their pace.
void tst_HostilePlay::stampsAtTheLimitsPlayOn()
{
    QFETCH(int, kind);
    QFETCH(QList<qint64>, stamps);
    QFETCH(qint64, stepUs);
    ManualPlayTime time;
    PlayLog log;
    KTPlayHandle play = createPlay(kind, &log);
    const PlayGuard guard{play};
    const std::string picture = jpeg(kStreamSize);
    for (const qint64 stamp : stamps)
        QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, stamp, picture)), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    // A picture that wrongly waits for its time would wait for ever: the
    // manual time moves only by the steps below.
    for (int i = 0; i < stamps.size(); ++i) {
        if (i > 0 && stepUs > 0)
            QCOMPARE(KTPlayTestAdvanceTime(stepUs), 0);
        QTRY_VERIFY(int(log.times().size()) > i);
    }
    QCOMPARE(log.times(), std::vector<int64_t>(stamps.begin(), stamps.end()));
    QCOMPARE(KTPlayGetCurPlayedTime(play), stamps.back());
    QCOMPARE(KTPlayStopPlay(play), 0);
}

// The progress a conversion reported, from its worker.
struct ConvertLog
{
    std::mutex mutex;
    std::vector<int32_t> progress;

    static int32_t onProgress(int32_t value, void *user)
    {
        auto *log = static_cast<ConvertLog *>(user);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->progress.push_back(value);
        return 0;
    }
    std::vector<int32_t> all()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return progress;
    }
    bool ended()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return !progress.empty() && (progress.back() == 100 || progress.back() < 0);
    }
};

// The video packets' time stamps of a written file, in seconds; empty when
// it does not open.
QList<double> packetSeconds(const QString &path)
{
    AVFormatContext *input = nullptr;
    if (avformat_open_input(&input, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return {};
    QList<double> seconds;
    if (avformat_find_stream_info(input, nullptr) >= 0) {
        AVPacket *packet = av_packet_alloc();
        while (packet && av_read_frame(input, packet) >= 0) {
            const AVStream *stream = input->streams[packet->stream_index];
            // AVI keeps no presentation stamps: its decoding stamps then.
            const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && stamp != AV_NOPTS_VALUE)
                seconds.append(double(stamp) * av_q2d(stream->time_base));
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&input);
    return seconds;
}

void tst_HostilePlay::conversionAtTheLimitsKeepsItsTarget_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QList<qint64>>("stamps");
    constexpr int kHalf = 6;
    QList<qint64> lowToHigh;
    QList<qint64> highToLow;
    QList<qint64> atTheTop;
    QList<qint64> nowToHigh;
    QList<qint64> lowToNow;
    for (int i = 0; i < kHalf; ++i) {
        lowToHigh.append(kMinStamp + i * kStep);
        highToLow.append(kMaxStamp - (kHalf - 1 - i) * kStep);
        atTheTop.append(kMaxStamp - (2 * kHalf - 1 - i) * kStep);
        nowToHigh.append(kFirstTime + i * kStep);
        lowToNow.append(kMinStamp + i * kStep);
    }
    for (int i = 0; i < kHalf; ++i) {
        lowToHigh.append(kMaxStamp - (kHalf - 1 - i) * kStep);
        highToLow.append(kMinStamp + i * kStep);
        atTheTop.append(kMaxStamp - (kHalf - 1 - i) * kStep);
        nowToHigh.append(kMaxStamp - (kHalf - 1 - i) * kStep);
        lowToNow.append(kFirstTime + i * kStep);
    }
    QTest::newRow("avi: the smallest stamps, then the largest") << "avi" << lowToHigh;
    QTest::newRow("avi: the largest stamps, then the smallest") << "avi" << highToLow;
    QTest::newRow("avi: a steady pace up to the largest stamp") << "avi" << atTheTop;
    QTest::newRow("avi: today, then the largest stamps") << "avi" << nowToHigh;
    QTest::newRow("avi: the smallest stamps, then today") << "avi" << lowToNow;
    QTest::newRow("mp4: the smallest stamps, then the largest") << "mp4" << lowToHigh;
}

// A record file whose stamps reach the 64-bit limits converts whole: every
// picture in the target, in order, at the stream's pace, where a jump
// between the limits takes one picture's time rather than wrapping or
// asking the container for 290,000 years of nothing; the target is kept.
void tst_HostilePlay::conversionAtTheLimitsKeepsItsTarget()
{
    QFETCH(QString, extension);
    QFETCH(QList<qint64>, stamps);
    const TestMediaStream stream = TestMediaStream::encode(
        devsim::CodecH264, TestMediaStream::colourPictures(stamps.size(), 64), kFirstTime, stamps.size() / 2);
    if (stream.frames.empty())
        QSKIP("no H.264 encoder");
    ktrec::StreamInfo info;
    info.videoCodec = devsim::CodecH264;
    info.width = 64;
    info.height = 64;
    info.channel = 1;
    info.framesPerSecond = uint16_t(1000000 / kStep);
    const QString source = m_dir.filePath(QStringLiteral("limits_%1.rf").arg(QTest::currentDataTag()).replace(' ', '_'));
    const QString target = source.left(source.size() - 2) + extension;
    {
        ktrec::RecordFileWriter writer;
        QVERIFY(writer.open(QFile::encodeName(source).toStdString(), info));
        for (int i = 0; i < stamps.size(); ++i) {
            const std::string &frame = stream.frames[size_t(i)];
            devsim::MediaFrameHeader header;
            const char *payload = nullptr;
            QVERIFY(devsim::parseMediaFrame(frame.data(), frame.size(), &header, &payload));
            header.timestampUs = stamps[i];
            const std::string restamped = devsim::encodeMediaFrame(header, std::string(payload, header.payloadLength));
            QCOMPARE(writer.writeFrame(restamped.data(), restamped.size()), ktrec::RecordFileWriter::Written);
        }
        QVERIFY(writer.close());
    }

    ConvertLog log;
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_LOCAL);
    const PlayGuard guard{play};
    QCOMPARE(KTPlayConvertFileStart(play, QFile::encodeName(source).constData(), QFile::encodeName(target).constData(),
                                    &log, &ConvertLog::onProgress),
             0);
    QTRY_VERIFY_WITH_TIMEOUT(log.ended(), TestTimeScale::ms(60000));
    const std::vector<int32_t> progress = log.all();
    QCOMPARE(progress.back(), 100);
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    QCOMPARE(KTPlayConvertFileStop(play), 0);

    QVERIFY(QFile::exists(target));
    const QList<double> seconds = packetSeconds(target);
    QCOMPARE(seconds.size(), stamps.size());
    for (int i = 1; i < seconds.size(); ++i)
        QVERIFY2(seconds[i] > seconds[i - 1], qPrintable(QStringLiteral("picture %1 at %2 s after %3 s")
                                                            .arg(i).arg(seconds[i]).arg(seconds[i - 1])));
    // Eleven steps of 40 ms, one of them the jump.
    QVERIFY2(seconds.last() - seconds.first() < 0.5 + 1e-6,
             qPrintable(QStringLiteral("the target lasts %1 s").arg(seconds.last() - seconds.first())));
}

QTEST_MAIN(tst_HostilePlay)
#include "tst_hostileplay.moc"
