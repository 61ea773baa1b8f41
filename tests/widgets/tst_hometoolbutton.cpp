#include "core/skinresource.h"
#include "widgets/buttons/hometoolbutton.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

// The home page's tiles: the caption is laid out under the tile's icon, whole
// whatever its length, and the skin's tile pictures keep their icon above the
// caption.
class tst_HomeToolButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void captionLayout_data();
    void captionLayout();
    void captionFollowsLaterText();
    void picturesLeaveTheCaptionBandPlain();

private:
    // The part of the caption's text that the label cannot show (0 when the
    // whole text fits).
    static int clippedHeight(const QLabel *label);
    static QString tilePicture(const char *name);
};

void tst_HomeToolButton::initTestCase()
{
    // The skin's caption face, so the lines break as on the home page.
    QFile style(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    QVERIFY(style.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
}

int tst_HomeToolButton::clippedHeight(const QLabel *label)
{
    return qMax(0, label->heightForWidth(label->width()) - label->height());
}

QString tst_HomeToolButton::tilePicture(const char *name)
{
    return skinImagePath(QStringLiteral("home/controlPanel/") + QLatin1String(name), true, QStringLiteral("svg"));
}

void tst_HomeToolButton::captionLayout_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("underIcon");

    const QString longCaption = QStringLiteral("Intelligent Video Analysis Configuration");
    const QString tooLong = QStringLiteral("A caption far longer than any page name, written to run over "
                                           "the band under the icon of the tile");
    QTest::newRow("one line") << QStringLiteral("Topology") << QSize(112, 136) << true;
    QTest::newRow("two lines") << QStringLiteral("Remote Playback") << QSize(112, 136) << true;
    QTest::newRow("several lines") << longCaption << QSize(112, 136) << true;
    QTest::newRow("square tile of a tall screen") << longCaption << QSize(196, 196) << true;
    QTest::newRow("longer than the band: at the bottom") << tooLong << QSize(112, 136) << false;
}

void tst_HomeToolButton::captionLayout()
{
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    QFETCH(bool, underIcon);

    HomeToolButton tile;
    tile.setText(caption, 3);
    tile.setImages(tilePicture("04_Log"), tilePicture("04_Log_hover"), QString(), QString());
    QCOMPARE(tile.size(), QSize(112, 136));
    tile.setFixedSize(size);
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));

    const QLabel *label = tile.captionLabel();
    const QRect box = label->geometry();
    QVERIFY2(tile.rect().contains(box), qPrintable(QStringLiteral("caption at %1,%2 %3x%4")
                                                        .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    QCOMPARE(clippedHeight(label), 0);
    if (underIcon) {
        // The fixture's caption does fit under the icon.
        QVERIFY(size.height() - label->heightForWidth(label->width()) > 60);
        QCOMPARE(box.top(), 60);
        QCOMPARE(box.bottom(), tile.height() - 1);
    } else {
        QVERIFY(label->heightForWidth(label->width()) >= size.height() - 60);
        QCOMPARE(box.bottom(), tile.height() - 1);
        QVERIFY(box.top() < 60);
    }
}

void tst_HomeToolButton::captionFollowsLaterText()
{
    // The home page sets the text first; a text given after the pictures is
    // laid out anew, both ways.
    HomeToolButton tile;
    tile.setImages(tilePicture("04_Log"), QString(), QString(), QString());
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    const QLabel *label = tile.captionLabel();
    tile.setText(QStringLiteral("Log Search"), 3);
    QCOMPARE(label->geometry().top(), 60);
    tile.setText(QString(12, QLatin1Char('W')).append(QStringLiteral(" words ")).repeated(4), 3);
    QCOMPARE(clippedHeight(label), 0);
    QVERIFY(label->geometry().top() < 60);
    tile.setText(QStringLiteral("Log Search"), 3);
    QCOMPARE(label->geometry().top(), 60);
    QCOMPARE(clippedHeight(label), 0);
}

void tst_HomeToolButton::picturesLeaveTheCaptionBandPlain()
{
    // Every tile picture of the skin, normal and hover: below the top 60
    // pixels each row is the tile's own background from border to border, so
    // no icon shows through the caption.
    const QDir folder(QStringLiteral(":/png/res/darkgreen/png/home/controlPanel"));
    int tiles = 0;
    for (const QString &name : folder.entryList({QStringLiteral("*.svg")})) {
        QSvgRenderer renderer(folder.filePath(name));
        if (renderer.defaultSize() != QSize(112, 136))
            continue;
        ++tiles;
        QImage picture(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        renderer.render(&painter);
        painter.end();
        for (int y = 60; y < 128; ++y) {
            const QRgb background = picture.pixel(8, y);
            for (int x = 8; x < 104; ++x) {
                const QRgb pixel = picture.pixel(x, y);
                const int difference = qAbs(qRed(pixel) - qRed(background)) + qAbs(qGreen(pixel) - qGreen(background))
                                       + qAbs(qBlue(pixel) - qBlue(background));
                QVERIFY2(difference <= 6, qPrintable(QStringLiteral("%1 at %2,%3").arg(name).arg(x).arg(y)));
            }
        }
    }
    QVERIFY(tiles >= 40);
}

QTEST_MAIN(tst_HomeToolButton)
#include "tst_hometoolbutton.moc"
