// The block strip of devsim's pictures reads back at any size: what it codes,
// and that a picture that is not a simulated one reads as nothing.
#include <support/blockstripreader.h>
#include <tools/devsim/media/mediapicture.h>

#include <QImage>
#include <QPainter>
#include <QtTest>

// Checks one picture code at three levels: as bare bits that are encoded and decoded again, as a
// rendered frame that is scaled and then read, and against images that must be refused. Each _data
// slot fills a table that the slot of the same name fetches by column name, once per row, so a
// column's name and type must match in both. The metatype declaration lets a BlockStripCode be a
// table column.
Q_DECLARE_METATYPE(BlockStripCode)

class tst_BlockStrip : public QObject
{
    Q_OBJECT
private slots:
    void codeRoundTrip_data();
    void codeRoundTrip();
    void pictureReadsAtAnySize_data();
    void pictureReadsAtAnySize();
    void otherPicturesReadAsNothing_data();
    void otherPicturesReadAsNothing();
};

void tst_BlockStrip::codeRoundTrip_data()
{
    QTest::addColumn<BlockStripCode>("code");
    QTest::newRow("first device, channel 1, main, second 0") << BlockStripCode{0, 1, 0, 0};
    QTest::newRow("highest values") << BlockStripCode{255, 255, 3, 59};
    QTest::newRow("sub stream, odd second") << BlockStripCode{7, 16, 1, 37};
}

void tst_BlockStrip::codeRoundTrip()
{
    QFETCH(BlockStripCode, code);
    BlockStripCode read;
    QVERIFY(BlockStrip::decode(BlockStrip::encode(code), &read));
    QCOMPARE(read.device, code.device);
    QCOMPARE(read.channel, code.channel);
    QCOMPARE(read.stream, code.stream);
    QCOMPARE(read.second, code.second);
    // Any single wrong cell is caught by the check.
    for (int i = 0; i < BlockStrip::kBits; ++i) {
        // Encodes afresh in each round, so exactly one cell differs from a good strip. Without
        // that, the flips would add up and the later rounds would test many wrong cells at once.
        BlockStrip::Bits bits = BlockStrip::encode(code);
        bits[std::size_t(i)] = !bits[std::size_t(i)];
        QVERIFY2(!BlockStrip::decode(bits, &read), qPrintable(QStringLiteral("cell %1").arg(i)));
    }
}

void tst_BlockStrip::pictureReadsAtAnySize_data()
{
    QTest::addColumn<int>("codedWidth");
    QTest::addColumn<int>("codedHeight");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<int>("loopFrame");
    QTest::newRow("main picture as it is") << 1920 << 1080 << QSize(1920, 1080) << 0;
    // Frame 1199 is the last one of second 47, since 1199 / 25 is 47 in whole numbers; a code that
    // rounded up would show 48 here.
    QTest::newRow("main picture in a 4x4 tile") << 1920 << 1080 << QSize(480, 270) << 1199;
    QTest::newRow("main picture in an 8x8 tile") << 1920 << 1080 << QSize(240, 135) << 377;
    QTest::newRow("sub picture as it is") << 640 << 360 << QSize(640, 360) << 26;
    QTest::newRow("sub picture enlarged") << 640 << 360 << QSize(1366, 768) << 1499;
    QTest::newRow("sub picture in a small tile") << 640 << 360 << QSize(160, 90) << 50;
    // The width is halved but the height shrinks to two thirds, so the cells change their
    // proportions as well as their size.
    QTest::newRow("sub picture squeezed to 4:3") << 640 << 360 << QSize(320, 240) << 750;
    QTest::newRow("tiny picture in a tiny tile") << 160 << 90 << QSize(96, 54) << 1000;
}

void tst_BlockStrip::pictureReadsAtAnySize()
{
    QFETCH(int, codedWidth);
    QFETCH(int, codedHeight);
    QFETCH(QSize, shown);
    QFETCH(int, loopFrame);
    MediaSource source;
    source.deviceName = QStringLiteral("Warehouse NVR");
    source.deviceIndex = 3;
    source.channel = 12;
    // Every width but 1920 counts as the sub stream, the 160x90 row included.
    source.stream = codedWidth == 1920 ? 0 : 1;
    source.encoding.width = codedWidth;
    source.encoding.height = codedHeight;
    const QImage picture = MediaPicture(source).frame(loopFrame);
    QCOMPARE(picture.size(), QSize(codedWidth, codedHeight));
    // Smooth scaling blends neighbouring pixels, so the reader gets softened cell edges, and the
    // ignored aspect ratio gives exactly the size the row names.
    const QImage grab = picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    BlockStripCode code;
    QVERIFY(BlockStripReader::read(grab, &code));
    QCOMPARE(code.device, 3);
    QCOMPARE(code.channel, 12);
    QCOMPARE(code.stream, source.stream);
    QCOMPARE(code.second, loopFrame / 25);
}

void tst_BlockStrip::otherPicturesReadAsNothing_data()
{
    QTest::addColumn<QImage>("image");
    // A new QImage with a size has undefined pixels, so it is filled before use.
    QImage black(320, 180, QImage::Format_RGB32);
    black.fill(Qt::black);
    QImage white(320, 180, QImage::Format_RGB32);
    white.fill(Qt::white);
    QImage stripes(320, 180, QImage::Format_RGB32);
    QPainter painter(&stripes);
    for (int x = 0; x < 320; x += 20)
        painter.fillRect(x, 0, 10, 180, Qt::white);
    painter.end();
    QTest::newRow("black") << black;
    QTest::newRow("white") << white;
    QTest::newRow("stripes") << stripes;
    QTest::newRow("too small") << QImage(8, 4, QImage::Format_RGB32);
    QTest::newRow("null") << QImage();
}

void tst_BlockStrip::otherPicturesReadAsNothing()
{
    QFETCH(QImage, image);
    BlockStripCode code;
    // The result alone counts here, so code is not looked at. The null row has no pixels to
    // sample.
    QVERIFY(!BlockStripReader::read(image, &code));
}

QTEST_MAIN(tst_BlockStrip)
#include "tst_blockstrip.moc"
