#include "ai/faces/ktfacepicwidget.h"
#include "storage/skintheme.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// Encoded picture of one colour, as a device or a file delivers it.
QByteArray encodedPicture(const QColor &colour, const char *format, QSize size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Counts the decodes the widget asks for.
class CountingPicWidget : public KTFacePicWidget
{
public:
    using KTFacePicWidget::KTFacePicWidget;
    mutable int decodes = 0;

protected:
    QImage decodeImage(const QByteArray &data) const override
    {
        ++decodes;
        return KTFacePicWidget::decodeImage(data);
    }
};

// Grabs the widget over a background colour the widget itself never paints.
QImage render(QWidget &widget)
{
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QColor(0, 255, 0));
    widget.setPalette(palette);
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool near(QColor a, QColor b, int tolerance = 12)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

const QColor kBackground(0, 255, 0);

} // namespace

// The picture view of the face tiles, cards and player: what it draws for
// each combination of picture and play button, where the play icon sits, and
// that a page of tiles repaints without decoding its pictures again.
class tst_KTFacePicWidget : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { setLightGreyThemeActive(false); }
    void playIconIsCentred_data();
    void playIconIsCentred();
    void drawsByPictureAndFlag_data();
    void drawsByPictureAndFlag();
    void decodesOncePerPicture();
};

void tst_KTFacePicWidget::playIconIsCentred_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("icon");
    QTest::newRow("100 x 80 at the origin") << QRect(0, 0, 100, 80) << QRect(31, 21, 38, 38);
    QTest::newRow("offset area") << QRect(10, 5, 150, 140) << QRect(66, 56, 38, 38);
    QTest::newRow("odd size rounds down") << QRect(0, 0, 101, 81) << QRect(31, 21, 38, 38);
    QTest::newRow("smaller than the icon") << QRect(0, 0, 20, 20) << QRect(-9, -9, 38, 38);
}

void tst_KTFacePicWidget::playIconIsCentred()
{
    QFETCH(QRect, area);
    QFETCH(QRect, icon);
    QCOMPARE(KTFacePicWidget::playIconRect(area), icon);
}

void tst_KTFacePicWidget::drawsByPictureAndFlag_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("playButton");
    QTest::addColumn<bool>("lightGrey");
    QTest::addColumn<QColor>("corner");  // away from the icon
    QTest::addColumn<bool>("iconDrawn"); // the centre differs from the corner

    const QByteArray red = encodedPicture(QColor(200, 30, 30), "JPG");
    const QByteArray blue = encodedPicture(QColor(30, 30, 200), "PNG");
    const QByteArray broken("not a picture at all");
    QTest::newRow("empty, no play button: background shows") << QByteArray() << false << false << kBackground << false;
    QTest::newRow("empty with play button: dark fill") << QByteArray() << true << false << QColor(18, 27, 35) << false;
    QTest::newRow("empty with play button, light-grey theme: black") << QByteArray() << true << true << QColor(Qt::black) << false;
    QTest::newRow("JPEG fills the widget") << red << false << false << QColor(200, 30, 30) << false;
    QTest::newRow("PNG fills the widget") << blue << false << false << QColor(30, 30, 200) << false;
    QTest::newRow("JPEG under the play icon") << red << true << false << QColor(200, 30, 30) << true;
    QTest::newRow("undecodable bytes: only the icon") << broken << true << false << kBackground << true;
    QTest::newRow("undecodable bytes, no play button") << broken << false << false << kBackground << false;
}

void tst_KTFacePicWidget::drawsByPictureAndFlag()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, playButton);
    QFETCH(bool, lightGrey);
    QFETCH(QColor, corner);
    QFETCH(bool, iconDrawn);

    setLightGreyThemeActive(lightGrey);
    KTFacePicWidget widget;
    widget.resize(100, 80);
    widget.setImageData(bytes);
    widget.setShowPlayButton(playButton);
    const QImage shot = render(widget);

    for (const QPoint &point : {QPoint(2, 2), QPoint(97, 77), QPoint(20, 60)})
        QVERIFY2(near(shot.pixelColor(point), corner),
                 qPrintable(QStringLiteral("%1,%2 is %3").arg(point.x()).arg(point.y()).arg(shot.pixelColor(point).name())));
    const QColor centre = shot.pixelColor(50, 40);
    QCOMPARE(!near(centre, corner, 30), iconDrawn);
    // Nothing of the icon outside its 38 x 38 square.
    if (iconDrawn) {
        QVERIFY(near(shot.pixelColor(29, 40), corner));
        QVERIFY(near(shot.pixelColor(50, 19), corner));
    }
}

void tst_KTFacePicWidget::decodesOncePerPicture()
{
    CountingPicWidget widget;
    widget.resize(150, 140);
    widget.grab();
    QCOMPARE(widget.decodes, 0); // nothing to decode yet

    widget.setImageData(encodedPicture(Qt::red, "JPG"));
    for (int i = 0; i < 3; ++i)
        widget.grab();
    widget.resize(74, 70);
    QCOMPARE(widget.grab().toImage().pixelColor(37, 35).red() > 200, true);
    QCOMPARE(widget.decodes, 1);

    const QByteArray green = encodedPicture(Qt::green, "PNG");
    widget.setImageData(green);
    widget.setShowPlayButton(true);
    widget.grab();
    widget.grab();
    QCOMPARE(widget.decodes, 2);
    QCOMPARE(widget.imageData(), green);

    // Bytes that do not decode are not tried again on every paint either.
    widget.setImageData(QByteArray("garbage"));
    widget.grab();
    widget.grab();
    QCOMPARE(widget.decodes, 3);
}

QTEST_MAIN(tst_KTFacePicWidget)
#include "tst_ktfacepicwidget.moc"
