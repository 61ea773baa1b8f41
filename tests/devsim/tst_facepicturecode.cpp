// The code of devsim's face pictures reads back from what a client shows: the
// JPEG scaled to a tile, or fitted with its aspect kept into a larger grab;
// pictures that are not devsim's, or too small, give no code.
#include "support/facepicturecode.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// A grab of a widget that shows the picture at size inside an area, with its
// aspect kept or stretched, on a grey background.
QImage shownAs(const QByteArray &jpeg, const QSize &area, bool keepAspect)
{
    QImage picture;
    picture.loadFromData(jpeg);
    QImage grab(area, QImage::Format_RGB32);
    grab.fill(QColor(60, 60, 60));
    QPainter painter(&grab);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize size = keepAspect ? picture.size().scaled(area, Qt::KeepAspectRatio) : area;
    painter.drawImage(QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size),
                      picture);
    painter.end();
    // Shown pictures reach tests through another JPEG now and then (a
    // screen grab saved as a file): the code survives that too.
    QByteArray again;
    QBuffer buffer(&again);
    buffer.open(QIODevice::WriteOnly);
    grab.save(&buffer, "JPEG", 75);
    QImage reread;
    reread.loadFromData(again);
    return reread;
}

} // namespace

class tst_FacePictureCode : public QObject
{
    Q_OBJECT
private slots:
    void readsBackAtTileSize_data();
    void readsBackAtTileSize();
    void noCodeWithoutADevsimPicture_data();
    void noCodeWithoutADevsimPicture();
};

void tst_FacePictureCode::readsBackAtTileSize_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<bool>("keepAspect");
    QTest::newRow("enrolled face, 120 x 150 tile") << int(FacePictureCode::EnrolledFace) << qint64(101)
                                                   << QSize(120, 150) << false;
    QTest::newRow("snapshot face, 84 x 96 tile") << int(FacePictureCode::SnapshotFace) << qint64(0xabc012345)
                                                 << QSize(84, 96) << false;
    QTest::newRow("extra face, fitted into 200 x 120") << int(FacePictureCode::ExtraFace) << qint64(7)
                                                       << QSize(200, 120) << true;
    QTest::newRow("scene, fitted into a 120 x 150 tile") << int(FacePictureCode::SnapshotScene)
                                                         << FacePicture::kMaxId << QSize(120, 150) << true;
    QTest::newRow("object, 84 x 96 tile") << int(FacePictureCode::Object) << qint64(1) << QSize(84, 96) << false;
    QTest::newRow("object scene, larger than drawn") << int(FacePictureCode::ObjectScene) << qint64(65536 + 3)
                                                     << QSize(640, 360) << false;
}

void tst_FacePictureCode::readsBackAtTileSize()
{
    QFETCH(int, kind);
    QFETCH(qint64, id);
    QFETCH(QSize, area);
    QFETCH(bool, keepAspect);
    const FacePictureCode drawn{kind, id};
    const QByteArray jpeg = FacePicture::jpeg(drawn);
    QVERIFY(jpeg.startsWith("\xff\xd8"));
    FacePictureCode read;
    QVERIFY(FacePictureCodeReader::read(shownAs(jpeg, area, keepAspect), &read));
    QCOMPARE(read, drawn);
    QCOMPARE(FacePictureCodeReader::fromBytes(jpeg.toBase64()), drawn);
}

void tst_FacePictureCode::noCodeWithoutADevsimPicture_data()
{
    QTest::addColumn<QImage>("image");
    QImage black(120, 150, QImage::Format_RGB32);
    black.fill(Qt::black);
    QImage white(120, 150, QImage::Format_RGB32);
    white.fill(Qt::white);
    // A devsim picture whose strip is cut off.
    QImage picture;
    picture.loadFromData(FacePicture::jpeg({FacePictureCode::SnapshotFace, 4242}));
    const QImage cropped = picture.copy(0, 0, picture.width(), picture.height() * 3 / 4);
    // One cell of the strip changed: the check fails.
    QImage altered = picture.copy();
    QPainter painter(&altered);
    const QRectF cell = FacePicture::cellRect(altered.size(), 2, 15);
    const QRgb middle = altered.pixel(cell.center().toPoint());
    painter.fillRect(cell.toAlignedRect(), qGray(middle) >= 128 ? Qt::black : Qt::white);
    painter.end();
    QTest::newRow("all black") << black;
    QTest::newRow("all white") << white;
    QTest::newRow("strip cut off") << cropped;
    QTest::newRow("one cell changed") << altered;
    QTest::newRow("too small") << picture.scaled(12, 15);
}

void tst_FacePictureCode::noCodeWithoutADevsimPicture()
{
    QFETCH(QImage, image);
    FacePictureCode code;
    QVERIFY(!FacePictureCodeReader::read(image, &code));
}

QTEST_MAIN(tst_FacePictureCode)
#include "tst_facepicturecode.moc"
