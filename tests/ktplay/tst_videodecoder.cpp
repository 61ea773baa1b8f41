// The play library's decoder: which pictures come out with one thread and with
// several, and after a reset while the threads are busy (a seek). Pictures are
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

class tst_VideoDecoder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picturesComeOutOnceInOrder_data();
    void picturesComeOutOnceInOrder();
    void resetForgetsPicturesInFlight_data();
    void resetForgetsPicturesInFlight();

private:
    // The stream of the test row's codec; null (and the row skipped) when no
    // encoder is there for it.
    const CodedStream *rowStream();
    // Frames from..to-1 into the decoder; the pictures that came out of the
    // first call and of all calls.
    void decode(VideoDecoder &decoder, const CodedStream &coded, int from, int to,
                std::vector<VideoDecoder::Output> *first, std::vector<VideoDecoder::Output> *all);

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
                              std::vector<VideoDecoder::Output> *first, std::vector<VideoDecoder::Output> *all)
{
    for (int i = from; i < to; ++i) {
        std::vector<VideoDecoder::Output> out;
        QVERIFY(decoder.decode(coded.frames[i].header, coded.frames[i].payload, &out)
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
    for (const bool h265 : {false, true}) {
        const char *codec = h265 ? "H.265" : "H.264";
        QTest::addRow("%s, one thread", codec) << h265 << 1;
        QTest::addRow("%s, four threads", codec) << h265 << 4;
    }
}

void tst_VideoDecoder::picturesComeOutOnceInOrder()
{
    QFETCH(int, threads);
    const CodedStream *coded = rowStream();
    if (!coded)
        QSKIP("no encoder for this codec");
    VideoDecoder decoder;
    decoder.setThreadCount(threads);
    std::vector<VideoDecoder::Output> first, all;
    decode(decoder, *coded, 0, kPictures, &first, &all);
    // One thread hands each picture out of the call that carries its frame;
    // several hold it until further frames have filled them.
    QCOMPARE(numbersOf(first), threads == 1 ? QList<int>{0} : QList<int>{});
    decoder.drain(&all);
    QCOMPARE(numbersOf(all), range(0, kPictures));
    for (int i = 0; i < kPictures; ++i)
        QCOMPARE(all[i].timestampUs, coded->stream.times[i]);
}

void tst_VideoDecoder::resetForgetsPicturesInFlight_data()
{
    QTest::addColumn<bool>("h265");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("resets");
    for (const bool h265 : {false, true}) {
        const char *codec = h265 ? "H.265" : "H.264";
        QTest::addRow("%s, one thread", codec) << h265 << 1 << 1;
        QTest::addRow("%s, four threads", codec) << h265 << 4 << 1;
        QTest::addRow("%s, four threads, reset twice", codec) << h265 << 4 << 2;
    }
}

void tst_VideoDecoder::resetForgetsPicturesInFlight()
{
    QFETCH(int, threads);
    QFETCH(int, resets);
    const CodedStream *coded = rowStream();
    if (!coded)
        QSKIP("no encoder for this codec");
    VideoDecoder decoder;
    decoder.setThreadCount(threads);
    // A seek while the threads still work on the pictures of the first group.
    std::vector<VideoDecoder::Output> first, before;
    decode(decoder, *coded, 0, 7, &first, &before);
    for (int i = 0; i < resets; ++i)
        decoder.reset();
    // On from the second group's key frame: only its pictures come out.
    std::vector<VideoDecoder::Output> after;
    decode(decoder, *coded, kGroup, kPictures, &first, &after);
    decoder.drain(&after);
    QCOMPARE(numbersOf(after), range(kGroup, kPictures));

    // Drained, it is ready for the stream to start again.
    std::vector<VideoDecoder::Output> again;
    decode(decoder, *coded, 0, kGroup, &first, &again);
    decoder.drain(&again);
    QCOMPARE(numbersOf(again), range(0, kGroup));
}

QTEST_MAIN(tst_VideoDecoder)
#include "tst_videodecoder.moc"
