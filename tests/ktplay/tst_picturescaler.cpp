// The scaler that turns decoded pictures into a cell's RGB picture: exact
// sizes, the right pixels in every corner, and no slow conversion for the odd
// widths a live cell often has.
#include <platform/ktplay/src/decodedpicture.h>
#include <platform/ktplay/src/picturescaler.h>

#include <QtTest>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kDark = 16;
constexpr int kBright = 235;

// A grey 4:2:0 picture: the top half dark on the left and bright on the
// right, the bottom half the other way round.
DecodedPicturePtr quarters(int width, int height)
{
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return {};
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            frame->data[0][y * frame->linesize[0] + x] = uint8_t(right != bottom ? kBright : kDark);
        }
    }
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < height / 2; ++y)
            memset(frame->data[plane] + y * frame->linesize[plane], 128, size_t(width / 2));
    }
    auto picture = std::make_shared<const DecodedPicture>(frame);
    av_frame_free(&frame);
    return picture;
}

bool bright(QRgb pixel)
{
    return qGray(pixel) > 200;
}

bool dark(QRgb pixel)
{
    return qGray(pixel) < 40;
}

} // namespace

class tst_PictureScaler : public QObject
{
    Q_OBJECT

private slots:
    void scalesToExactlyTheSize_data();
    void scalesToExactlyTheSize();
    void reusesItsPictureWhileTheSizeStays();
    void threadsScaleAsOneDoes_data();
    void threadsScaleAsOneDoes();
};

void tst_PictureScaler::scalesToExactlyTheSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("odd width, upscaled") << QSize(411, 267);
    QTest::newRow("even width, upscaled") << QSize(412, 268);
    QTest::newRow("odd width, downscaled") << QSize(75, 41);
    QTest::newRow("odd width, full cell") << QSize(1237, 807);
    QTest::newRow("smallest odd width") << QSize(3, 4);
}

void tst_PictureScaler::scalesToExactlyTheSize()
{
    QFETCH(QSize, size);
    const DecodedPicturePtr picture = quarters(160, 90);
    QVERIFY(picture);
    PictureScaler scaler;
    QImage target;
    QVERIFY(scaler.scale(*picture, QRect(0, 0, 160, 90), size, &target));
    QCOMPARE(target.size(), size);
    QCOMPARE(target.format(), QImage::Format_RGB32);
    // Odd widths included, the conversion runs with chroma at half
    // resolution, as an even width's does.
    QVERIFY(scaler.contextFlags() >= 0);
    QVERIFY2(!(scaler.contextFlags() & SWS_FULL_CHR_H_INT), qPrintable(QString::number(scaler.contextFlags())));
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    QVERIFY(dark(target.pixel(0, 0)));
    QVERIFY(bright(target.pixel(right, 0)));
    QVERIFY(bright(target.pixel(0, bottom)));
    QVERIFY(dark(target.pixel(right, bottom)));
}

void tst_PictureScaler::reusesItsPictureWhileTheSizeStays()
{
    // The caller hands its picture back frame after frame: an odd width's
    // picture keeps its memory as an even one's does, and a new size still
    // gets a picture of that size.
    const DecodedPicturePtr picture = quarters(160, 90);
    PictureScaler scaler;
    QImage target;
    QVERIFY(scaler.scale(*picture, QRect(0, 0, 160, 90), QSize(411, 267), &target));
    const uchar *memory = target.constBits();
    QVERIFY(scaler.scale(*picture, QRect(0, 0, 160, 90), QSize(411, 267), &target));
    QCOMPARE(target.constBits(), memory);
    QVERIFY(scaler.scale(*picture, QRect(0, 0, 160, 90), QSize(200, 113), &target));
    QCOMPARE(target.size(), QSize(200, 113));
    QVERIFY(dark(target.pixel(0, 0)));
    QVERIFY(dark(target.pixel(199, 112)));
}

void tst_PictureScaler::threadsScaleAsOneDoes_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("size");
    QTest::newRow("whole, down") << QRect(0, 0, 1920, 1080) << QSize(960, 540);
    QTest::newRow("whole, odd width") << QRect(0, 0, 1920, 1080) << QSize(479, 269);
    QTest::newRow("zoomed area, up") << QRect(301, 151, 640, 360) << QSize(1280, 720);
    QTest::newRow("fewer lines than threads") << QRect(0, 0, 1920, 1080) << QSize(64, 3);
}

void tst_PictureScaler::threadsScaleAsOneDoes()
{
    // A playback's scaler shares each picture among threads: the same
    // pixels come out, the corners where they belong.
    QFETCH(QRect, area);
    QFETCH(QSize, size);
    const DecodedPicturePtr picture = quarters(1920, 1080);
    QVERIFY(picture);
    PictureScaler alone;
    PictureScaler shared;
    shared.setThreads(4);
    QImage one, many;
    QVERIFY(alone.scale(*picture, area, size, &one));
    // Twice: the second time with the context made for the first.
    for (int round = 0; round < 2; ++round) {
        many.fill(Qt::red);
        QVERIFY(shared.scale(*picture, area, size, &many));
        QCOMPARE(many.size(), size);
        QVERIFY(many == one);
    }
}

QTEST_GUILESS_MAIN(tst_PictureScaler)
#include "tst_picturescaler.moc"
