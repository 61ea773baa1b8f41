// The play library's decoder: which pictures come out with one thread and with
// several, with a play's first picture asked for at once, and after a reset
// while the threads are busy (a seek). Pictures are
// told apart by the number each shows in its block strip.
#include <platform/ktplay/src/videodecoder.h>

#include "support/testmediastream.h"

#include <mediaframe.h>

#include <QtTest>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/pixfmt.h>
}

#include <vector>

namespace {

constexpr int kGroup = 10;
constexpr int kPictures = 30;
constexpr int64_t kFirstTime = 1700000000000000;

struct Frame
{
    devsim::MediaFrameHeader header;
    const char *payload = nullptr;
};

// One coded stream of numbered pictures and its frames, parsed.
struct CodedStream
{
    TestMediaStream stream;
    std::vector<Frame> frames;
};

// The number a decoded picture shows; -1 when it shows none. The strip is
// black and white: the luma plane alone reads it.
int numberOf(const VideoDecoder::Output &output)
{
    const DecodedPicture &picture = *output.picture;
    if (picture.pixelFormat() != AV_PIX_FMT_YUV420P && picture.pixelFormat() != AV_PIX_FMT_YUVJ420P)
        return -1;
    const QImage luma(picture.planes()[0], picture.width(), picture.height(), picture.lineSizes()[0],
                      QImage::Format_Grayscale8);
    return TestMediaStream::pictureNumber(luma);
}

QList<int> numbersOf(const std::vector<VideoDecoder::Output> &outputs)
{
    QList<int> numbers;
    for (const VideoDecoder::Output &output : outputs)
        numbers.append(numberOf(output));
    return numbers;
}

QList<int> range(int from, int to)
{
    QList<int> numbers;
    for (int i = from; i < to; ++i)
        numbers.append(i);
    return numbers;
}

} // namespace

Q_DECLARE_METATYPE(VideoDecoder::Result)

class tst_VideoDecoder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picturesComeOutOnceInOrder_data();
    void picturesComeOutOnceInOrder();
    void resetForgetsPicturesInFlight_data();
    void resetForgetsPicturesInFlight();
    void tellsFramesThatStartAfresh_data();
    void tellsFramesThatStartAfresh();
    void refusesPicturesBeyondItsStream_data();
    void refusesPicturesBeyondItsStream();

private:
    // The stream of the test row's codec; null (and the row skipped) when no
    // encoder is there for it.
    const CodedStream *rowStream();
    // Frames from..to-1 into the decoder (the first with keyAtOnce); the
    // pictures that came out of the first call and of all calls.
    void decode(VideoDecoder &decoder, const CodedStream &coded, int from, int to,
                std::vector<VideoDecoder::Output> *first, std::vector<VideoDecoder::Output> *all,
                bool keyAtOnce = false);

    CodedStream m_h264;
    CodedStream m_h265;
};

void tst_VideoDecoder::initTestCase()
{
    av_log_set_level(AV_LOG_ERROR);
    const std::vector<QImage> pictures = TestMediaStream::numberedPictures(kPictures, QSize(320, 180));
    for (CodedStream *coded : {&m_h264, &m_h265}) {
        coded->stream = TestMediaStream::encode(coded == &m_h264 ? devsim::CodecH264 : devsim::CodecH265, pictures,
                                                kFirstTime, kGroup);
        for (const std::string &bytes : coded->stream.frames) {
            Frame frame;
            QVERIFY(devsim::parseMediaFrame(bytes.data(), bytes.size(), &frame.header, &frame.payload));
            coded->frames.push_back(frame);
        }
    }
    QCOMPARE(int(m_h264.frames.size()), kPictures);
    QVERIFY(m_h264.stream.keys[0] && m_h264.stream.keys[kGroup] && !m_h264.stream.keys[kGroup + 1]);
    // The resets below go on from the second group's key frame behind the
    // pictures in flight (H.265's encoder opens its later groups with a
    // clean random access picture: there the decoder is emptied first).
    const Frame &second = m_h264.frames[kGroup];
    QVERIFY(VideoDecoder::startsAfresh(devsim::CodecH264, second.payload, second.header.payloadLength));
}

const CodedStream *tst_VideoDecoder::rowStream()
{
    QFETCH(bool, h265);
    const CodedStream &coded = h265 ? m_h265 : m_h264;
    if (int(coded.frames.size()) != kPictures)
        return nullptr;
    return &coded;
}

void tst_VideoDecoder::decode(VideoDecoder &decoder, const CodedStream &coded, int from, int to,
                              std::vector<VideoDecoder::Output> *first, std::vector<VideoDecoder::Output> *all,
                              bool keyAtOnce)
{
    for (int i = from; i < to; ++i) {
        std::vector<VideoDecoder::Output> out;
        QVERIFY(decoder.decode(coded.frames[i].header, coded.frames[i].payload, &out, keyAtOnce && i == from)
                != VideoDecoder::Result::NoDecoder);
        if (i == from)
            *first = out;
        all->insert(all->end(), out.begin(), out.end());
    }
}

void tst_VideoDecoder::picturesComeOutOnceInOrder_data()
{
    QTest::addColumn<bool>("h265");
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("keyAtOnce");
    QTest::addColumn<int>("from");
    for (const bool h265 : {false, true}) {
        const char *codec = h265 ? "H.265" : "H.264";
        QTest::addRow("%s, one thread", codec) << h265 << 1 << false << 0;
        QTest::addRow("%s, four threads", codec) << h265 << 4 << false << 0;
        QTest::addRow("%s, one thread, key at once", codec) << h265 << 1 << true << 0;
        QTest::addRow("%s, four threads, key at once", codec) << h265 << 4 << true << 0;
        QTest::addRow("%s, four threads, second key at once", codec) << h265 << 4 << true << kGroup;
    }
}

void tst_VideoDecoder::picturesComeOutOnceInOrder()
{
    QFETCH(int, threads);
    QFETCH(bool, keyAtOnce);
    QFETCH(int, from);
    const CodedStream *coded = rowStream();
    if (!coded)
        QSKIP("no encoder for this codec");
    VideoDecoder decoder;
    decoder.setThreadCount(threads);
    std::vector<VideoDecoder::Output> first, all;
    decode(decoder, *coded, from, kPictures, &first, &all, keyAtOnce);
    // One thread hands each picture out of the call that carries its frame;
    // several hold it until further frames have filled them, but for a key
    // frame asked for at once.
    QCOMPARE(numbersOf(first), threads == 1 || keyAtOnce ? QList<int>{from} : QList<int>{});
    decoder.drain(&all);
    QCOMPARE(numbersOf(all), range(from, kPictures));
    for (int i = from; i < kPictures; ++i)
        QCOMPARE(all[i - from].timestampUs, coded->stream.times[i]);
}

void tst_VideoDecoder::resetForgetsPicturesInFlight_data()
{
    QTest::addColumn<bool>("h265");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("resets");
    QTest::addColumn<int>("fedBefore");  // frames given before the reset
    QTest::addColumn<bool>("keyAtOnce"); // the key frame after it asked for at once
    for (const bool h265 : {false, true}) {
        const char *codec = h265 ? "H.265" : "H.264";
        QTest::addRow("%s, one thread", codec) << h265 << 1 << 1 << 7 << false;
        QTest::addRow("%s, four threads", codec) << h265 << 4 << 1 << 7 << false;
        QTest::addRow("%s, four threads, reset twice", codec) << h265 << 4 << 2 << 7 << false;
        QTest::addRow("%s, one thread, key at once after it", codec) << h265 << 1 << 1 << 7 << true;
        QTest::addRow("%s, four threads, key at once after it", codec) << h265 << 4 << 1 << 7 << true;
        QTest::addRow("%s, four threads, reset twice, key at once", codec) << h265 << 4 << 2 << 7 << true;
        QTest::addRow("%s, four threads, key frame alone in flight", codec) << h265 << 4 << 1 << 1 << true;
        QTest::addRow("%s, four threads, reset before any frame", codec) << h265 << 4 << 1 << 0 << true;
    }
}

void tst_VideoDecoder::resetForgetsPicturesInFlight()
{
    QFETCH(int, threads);
    QFETCH(int, resets);
    QFETCH(int, fedBefore);
    QFETCH(bool, keyAtOnce);
    const CodedStream *coded = rowStream();
    if (!coded)
        QSKIP("no encoder for this codec");
    VideoDecoder decoder;
    decoder.setThreadCount(threads);
    // A seek while the threads still work on the pictures of the first group.
    std::vector<VideoDecoder::Output> first, before;
    decode(decoder, *coded, 0, fedBefore, &first, &before);
    for (int i = 0; i < resets; ++i)
        decoder.reset();
    // On from the second group's key frame: only its pictures come out, each
    // once and in order, the key frame's out of its own call when asked for.
    std::vector<VideoDecoder::Output> after;
    decode(decoder, *coded, kGroup, kPictures, &first, &after, keyAtOnce);
    if (fedBefore > 0)
        QCOMPARE(numbersOf(first), threads == 1 || keyAtOnce ? QList<int>{kGroup} : QList<int>{});
    decoder.drain(&after);
    QCOMPARE(numbersOf(after), range(kGroup, kPictures));
    for (int i = kGroup; i < kPictures; ++i)
        QCOMPARE(after[i - kGroup].timestampUs, coded->stream.times[i]);

    // Drained, it is ready for the stream to start again.
    std::vector<VideoDecoder::Output> again;
    decode(decoder, *coded, 0, kGroup, &first, &again);
    decoder.drain(&again);
    QCOMPARE(numbersOf(again), range(0, kGroup));
}

void tst_VideoDecoder::tellsFramesThatStartAfresh_data()
{
    // After a reset such a frame goes in behind the pictures still in flight;
    // any other empties the decoder first.
    QTest::addColumn<int>("codec");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("afresh");
    const QByteArray sps("\x00\x00\x00\x01\x67\x42\x00\x1f", 8);
    const QByteArray pps("\x00\x00\x01\x68\xce\x3c\x80", 7);
    const int h264 = devsim::CodecH264;
    const int h265 = devsim::CodecH265;
    QTest::newRow("H.264 parameter sets, IDR") << h264 << sps + pps + QByteArray("\x00\x00\x01\x65\x88", 5) << true;
    QTest::newRow("H.264 IDR alone, three-byte start") << h264 << QByteArray("\x00\x00\x01\x65\x88", 5) << true;
    QTest::newRow("H.264 I slice without IDR") << h264 << sps + pps + QByteArray("\x00\x00\x01\x01\x88", 5) << false;
    QTest::newRow("H.264 parameter sets only") << h264 << sps + pps << false;
    QTest::newRow("H.265 IDR_W_RADL") << h265 << QByteArray("\x00\x00\x00\x01\x40\x01\x00\x00\x01\x26\x01", 11) << true;
    QTest::newRow("H.265 IDR_N_LP") << h265 << QByteArray("\x00\x00\x01\x28\x01", 5) << true;
    QTest::newRow("H.265 CRA") << h265 << QByteArray("\x00\x00\x01\x40\x01\x00\x00\x01\x2a\x01", 10) << false;
    QTest::newRow("no start code") << h264 << QByteArray("\x65\x88\x84\x00", 4) << false;
    QTest::newRow("start code at the very end") << h264 << QByteArray("\x00\x00\x01", 3) << false;
    QTest::newRow("empty") << h264 << QByteArray() << false;
}

void tst_VideoDecoder::tellsFramesThatStartAfresh()
{
    QFETCH(int, codec);
    QFETCH(QByteArray, payload);
    QFETCH(bool, afresh);
    QCOMPARE(VideoDecoder::startsAfresh(codec, payload.constData(), std::size_t(payload.size())), afresh);
}

void tst_VideoDecoder::refusesPicturesBeyondItsStream_data()
{
    using Result = VideoDecoder::Result;
    QTest::addColumn<int>("codec");
    QTest::addColumn<QSize>("stream");      // the frame header's size
    QTest::addColumn<QSize>("picture");     // the size coded
    QTest::addColumn<QSize>("declared");    // the JPEG header's, when not the coded size
    QTest::addColumn<int>("threads");
    QTest::addColumn<Result>("expected");
    const QSize small(320, 180);
    const QSize largest(4096, 2160);
    QTest::newRow("JPEG of its stream's size") << int(devsim::CodecJpeg) << small << small << QSize() << 1
                                               << Result::Picture;
    QTest::newRow("JPEG smaller than its stream") << int(devsim::CodecJpeg) << small << QSize(160, 90) << QSize()
                                                  << 1 << Result::Picture;
    QTest::newRow("JPEG of the largest size served") << int(devsim::CodecJpeg) << largest << largest << QSize()
                                                     << 1 << Result::Picture;
    QTest::newRow("small JPEG declaring 8192x8192") << int(devsim::CodecJpeg) << small << small
                                                    << QSize(8192, 8192) << 1 << Result::NoPicture;
    QTest::newRow("JPEG two lines taller than its stream") << int(devsim::CodecJpeg) << small << QSize(320, 182)
                                                           << QSize() << 1 << Result::NoPicture;
    QTest::newRow("stream beyond the pixel budget") << int(devsim::CodecJpeg) << QSize(4096, 2176) << small
                                                    << QSize() << 1 << Result::NoDecoder;
    QTest::newRow("stream beyond the largest side") << int(devsim::CodecJpeg) << QSize(8200, 16) << QSize(16, 16)
                                                    << QSize() << 1 << Result::NoDecoder;
    for (const bool h265 : {false, true}) {
        const int codec = h265 ? devsim::CodecH265 : devsim::CodecH264;
        const char *name = h265 ? "H.265" : "H.264";
        QTest::addRow("%s of its stream's size", name) << codec << small << small << QSize() << 1 << Result::Picture;
        QTest::addRow("%s of the largest size served", name) << codec << largest << largest << QSize() << 1
                                                             << Result::Picture;
        QTest::addRow("%s larger than its stream", name) << codec << small << QSize(640, 360) << QSize() << 1
                                                         << Result::NoPicture;
        QTest::addRow("%s larger than its stream, four threads", name) << codec << small << QSize(640, 360)
                                                                       << QSize() << 4 << Result::NoPicture;
    }
}

// A picture is refused before it is decoded when it is larger than the
// stream it came in, however few bytes carry it; a stream larger than any
// device serves gets no decoder.
void tst_VideoDecoder::refusesPicturesBeyondItsStream()
{
    using Result = VideoDecoder::Result;
    QFETCH(int, codec);
    QFETCH(QSize, stream);
    QFETCH(QSize, picture);
    QFETCH(QSize, declared);
    QFETCH(int, threads);
    QFETCH(Result, expected);
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    std::vector<std::string> frames;
    if (codec == devsim::CodecJpeg) {
        const std::string jpeg = TestMediaStream::jpegDeclaring(image, declared.isValid() ? declared : picture);
        QVERIFY(!jpeg.empty());
        devsim::MediaFrameHeader header;
        header.codec = uint8_t(codec);
        header.timestampUs = kFirstTime;
        header.width = uint16_t(picture.width());
        header.height = uint16_t(picture.height());
        header.channel = 1;
        frames.push_back(devsim::encodeMediaFrame(header, jpeg));
    } else {
        frames = TestMediaStream::encode(uint8_t(codec), std::vector<QImage>(2, image), kFirstTime, 2).frames;
        if (frames.empty())
            QSKIP("no encoder for this codec");
    }
    VideoDecoder decoder;
    decoder.setThreadCount(threads);
    std::vector<VideoDecoder::Output> pictures;
    Result result = Result::NoPicture;
    for (const std::string &bytes : frames) {
        devsim::MediaFrameHeader header;
        const char *payload = nullptr;
        QVERIFY(devsim::parseMediaFrame(bytes.data(), bytes.size(), &header, &payload));
        header.width = uint16_t(stream.width());
        header.height = uint16_t(stream.height());
        const Result one = decoder.decode(header, payload, &pictures);
        if (one != Result::NoPicture)
            result = one;
    }
    decoder.drain(&pictures);
    if (!pictures.empty() && result != Result::NoDecoder)
        result = Result::Picture;
    QCOMPARE(result, expected);
    for (const VideoDecoder::Output &output : pictures)
        QCOMPARE(QSize(output.picture->width(), output.picture->height()), picture);
}

QTEST_MAIN(tst_VideoDecoder)
#include "tst_videodecoder.moc"
