/*
 * Checks the EmapGeometry functions with tables of input and expected numbers, with no widget
 * involved. Three coordinate systems meet in the rows: picture pixels, canvas points and map
 * units, in which the whole map measures 210 x 180 whatever the size of the picture. In the row
 * names T is the target rectangle on the canvas and V is the view, the stretch of map it shows.
 * Empty pictures, zero sizes and values that are not finite have rows or checks of their own,
 * because the functions divide by such sizes.
 */
#include "widgets/maps/emapgeometry.h"

#include <QtTest>

#include <cmath>

// The map canvas's arithmetic without a window: the zoom the requests ask
// the slider for, where the picture lies in the canvas, which stretch of it V
// shows, and the way between map coordinates and canvas points.
class tst_EmapGeometry : public QObject
{
    Q_OBJECT

private slots:
    void zoomRequests_data();
    void zoomRequests();
    void fitZoom_data();
    void fitZoom();
    void placement_data();
    void placement();
    void sourceRect_data();
    void sourceRect();
    void mapAndCanvasPoints_data();
    void mapAndCanvasPoints();
    void usableViews_data();
    void usableViews();
    void freeSpot_data();
    void freeSpot();
};

// Slider values are zoom in percent with the fraction cut. A button step is 7 percent of the
// current zoom: 0.33 * 1.07 = 0.3531 asks for 35, and 0.35 * 0.93 = 0.3255 asks for 32, not 33.
void tst_EmapGeometry::zoomRequests_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("slider");

    QTest::newRow("larger from 0.33") << "larger" << 0.33 << 35;
    QTest::newRow("smaller from 0.35 asks 32 (the slider makes it 33)") << "smaller" << 0.35 << 32;
    QTest::newRow("larger from 1.00") << "larger" << 1.0 << 107;
    // Here 7 percent would be less than one slider unit (0.107 gives 10 again), so a low zoom
    // moves by a fixed amount instead.
    QTest::newRow("larger from a saved 0.10 moves by 4") << "larger" << 0.10 << 14;
    // The request is not limited: 3.30 * 1.07 = 3.531 gives 353, and keeping within the range is
    // left to the slider.
    QTest::newRow("larger from 3.30 asks beyond the top") << "larger" << 3.30 << 353;
    QTest::newRow("smaller from 1.00") << "smaller" << 1.0 << 93;
    QTest::newRow("wheel up from 1.00") << "wheel up" << 1.0 << 110;
    QTest::newRow("wheel down from 1.00") << "wheel down" << 1.0 << 90;
    QTest::newRow("fit zoom 0.238 asks 23 (the slider makes it 33)") << "fit" << 0.238 << 23;
}

void tst_EmapGeometry::zoomRequests()
{
    QFETCH(QString, request);
    QFETCH(double, zoom);
    QFETCH(int, slider);
    // No row expects -1, so it cannot pass for a result.
    int asked = -1;
    if (request == QLatin1String("larger"))
        asked = EmapGeometry::largerStep(zoom);
    else if (request == QLatin1String("smaller"))
        asked = EmapGeometry::smallerStep(zoom);
    else if (request == QLatin1String("fit"))
        asked = EmapGeometry::sliderValue(zoom);
    else
        asked = EmapGeometry::wheelStep(zoom, request == QLatin1String("wheel up"));
    // A request that none of the comparisons knows ends in the wheel branch and counts as wheel
    // down, so a new kind of row needs a branch of its own.
    QCOMPARE(asked, slider);
}

// The smaller of the two ratios wins, so that the whole picture fits: 210 / 420 = 0.5 against 360
// / 360 = 1 gives 0.5.
void tst_EmapGeometry::fitZoom_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<double>("zoom");
    QTest::newRow("width decides") << QSize(420, 360) << QSizeF(210, 360) << 0.5;
    QTest::newRow("height decides") << QSize(420, 360) << QSizeF(840, 180) << 0.5;
    // 1000 / 4200 is about 0.238 and 1000 / 3600 about 0.278. The result is not raised to the
    // slider's lowest value.
    QTest::newRow("large picture below 0.33") << QSize(4200, 3600) << QSizeF(1000, 1000) << 1000.0 / 4200;
    // A default QSize is -1 x -1. This row and the next expect 0 as the answer for "no zoom
    // possible".
    QTest::newRow("no picture") << QSize() << QSizeF(600, 500) << 0.0;
    QTest::newRow("picture without width") << QSize(0, 360) << QSizeF(600, 500) << 0.0;
}

void tst_EmapGeometry::fitZoom()
{
    QFETCH(QSize, picture);
    QFETCH(QSizeF, area);
    QFETCH(double, zoom);
    const double fit = EmapGeometry::fitZoom(picture, area);
    // Stated apart from the comparison, so that a division by zero shows up as such.
    QVERIFY(std::isfinite(fit));
    QCOMPARE(fit, zoom);
}

// The zoomed picture is compared with the area, but a side on which it is larger takes its length
// from the canvas. The visible size is in map units, for example 210 * 600 / (420 * 1.0) = 300,
// and may exceed the map.
void tst_EmapGeometry::placement_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QSizeF>("canvas");
    // The enum travels as an int, so it needs no meta-type declaration of its own.
    QTest::addColumn<int>("placement");
    QTest::addColumn<QRectF>("target");
    QTest::addColumn<QSizeF>("visible");

    using P = EmapGeometry::Placement;
    const QSize picture(420, 360);
    // Must equal the starting value of t in placement(): the row that expects Unchanged passes
    // only if the target is left untouched.
    const QRectF before(1, 2, 3, 4);
    QTest::newRow("fits and is centred") << picture << 1.0 << QSizeF(600, 500) << QSizeF(600, 500) << int(P::Fits)
                                         << QRectF(90, 70, 420, 360) << QSizeF(300, 250);
    QTest::newRow("exactly the area") << picture << 1.0 << QSizeF(420, 360) << QSizeF(420, 360) << int(P::Fits)
                                      << QRectF(0, 0, 420, 360) << QSizeF(210, 180);
    QTest::newRow("larger both ways") << picture << 2.0 << QSizeF(420, 360) << QSizeF(420, 360) << int(P::Covers)
                                      << QRectF(0, 0, 420, 360) << QSizeF(105, 90);
    // Centred across, (500 - 420) / 2 = 40, and filling the canvas height of 320. The visible size
    // still comes from the area: 180 * 300 / 360 = 150.
    QTest::newRow("narrower, higher") << picture << 1.0 << QSizeF(500, 300) << QSizeF(500, 320) << int(P::Narrower)
                                      << QRectF(40, 0, 420, 320) << QSizeF(250, 150);
    QTest::newRow("wider, lower") << picture << 1.0 << QSizeF(300, 500) << QSizeF(310, 500) << int(P::Lower)
                                  << QRectF(0, 70, 310, 360) << QSizeF(150, 250);
    // An equal width counts neither as narrower nor as wider, so with a greater height no case
    // applies and the earlier target stays.
    QTest::newRow("as wide, higher: T stays") << picture << 1.0 << QSizeF(420, 300) << QSizeF(420, 300)
                                              << int(P::Unchanged) << before << QSizeF(210, 150);
    QTest::newRow("no picture") << QSize() << 1.0 << QSizeF(600, 500) << QSizeF(600, 500) << int(P::Fits)
                                << QRectF() << QSizeF();
    QTest::newRow("no zoom") << picture << 0.0 << QSizeF(600, 500) << QSizeF(600, 500) << int(P::Fits) << QRectF()
                             << QSizeF();
}

void tst_EmapGeometry::placement()
{
    QFETCH(QSize, picture);
    QFETCH(double, zoom);
    QFETCH(QSizeF, area);
    QFETCH(QSizeF, canvas);
    QFETCH(int, placement);
    QFETCH(QRectF, target);
    QFETCH(QSizeF, visible);
    QRectF t(1, 2, 3, 4);
    QCOMPARE(int(EmapGeometry::placeTarget(picture, zoom, area, canvas, &t)), placement);
    QCOMPARE(t, target);
    const QSizeF shown = EmapGeometry::visibleSize(picture, zoom, area);
    QCOMPARE(shown, visible);
}

void tst_EmapGeometry::sourceRect_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRectF>("view");
    QTest::addColumn<QRectF>("source");
    QTest::newRow("whole map") << QSize(420, 360) << QRectF(0, 0, 210, 180) << QRectF(0, 0, 420, 360);
    // An excess of 1e-12 left by floating-point arithmetic still has to count as the whole map.
    QTest::newRow("whole map within rounding") << QSize(420, 360) << QRectF(1e-13, 0, 210 + 1e-12, 180)
                                               << QRectF(0, 0, 420, 360);
    QTest::newRow("a quarter") << QSize(420, 360) << QRectF(50, 40, 105, 90) << QRectF(100, 80, 210, 180);
    // Each axis has its own scale: 1050 / 210 = 5 across and 360 / 180 = 2 down, so x = 21 becomes
    // 105 and y = 18 becomes 36.
    QTest::newRow("stretched differently each way") << QSize(1050, 360) << QRectF(21, 18, 42, 90)
                                                    << QRectF(105, 36, 210, 180);
    QTest::newRow("no picture") << QSize() << QRectF(50, 40, 105, 90) << QRectF();
}

void tst_EmapGeometry::sourceRect()
{
    QFETCH(QSize, picture);
    QFETCH(QRectF, view);
    QFETCH(QRectF, source);
    QCOMPARE(EmapGeometry::sourceRect(picture, view), source);
}

// corner is the top left of an icon, 20 px left of and above the canvas point of the map point.
// First row: 90 + 420 * 105 / 210 = 300, less 20 gives 280.
void tst_EmapGeometry::mapAndCanvasPoints_data()
{
    QTest::addColumn<QRectF>("target");
    QTest::addColumn<QRectF>("view");
    QTest::addColumn<QPointF>("mapPoint");
    QTest::addColumn<QPoint>("corner");

    QTest::newRow("centre of the whole map, centred picture")
        << QRectF(90, 70, 420, 360) << QRectF(0, 0, 210, 180) << QPointF(105, 90) << QPoint(280, 230);
    QTest::newRow("zoomed and panned") << QRectF(0, 0, 420, 360) << QRectF(50, 40, 105, 90) << QPointF(102.5, 85)
                                       << QPoint(190, 160);
    QTest::newRow("V's origin is T's corner") << QRectF(0, 70, 310, 360) << QRectF(30, 0, 150, 180)
                                              << QPointF(30, 0) << QPoint(-20, 50);
    // Points outside the view are neither clipped nor refused: (25 - 50) / 105 * 420 - 20 = -120.
    QTest::newRow("left of V lies left of T") << QRectF(0, 0, 420, 360) << QRectF(50, 40, 105, 90)
                                              << QPointF(25, 40) << QPoint(-120, -20);
    // 10.3 lies at 20.6 on the canvas, and 0.6 after the offset becomes 0; rounding would give 1.
    QTest::newRow("fractions are cut") << QRectF(0, 0, 420, 360) << QRectF(0, 0, 210, 180) << QPointF(10.3, 10.7)
                                       << QPoint(0, 1);
}

void tst_EmapGeometry::mapAndCanvasPoints()
{
    QFETCH(QRectF, target);
    QFETCH(QRectF, view);
    QFETCH(QPointF, mapPoint);
    QFETCH(QPoint, corner);
    QCOMPARE(EmapGeometry::iconCorner(target, view, mapPoint), corner);
    // And back: the canvas point under the map point gives the map point.
    const QPointF canvasPoint(target.x() + target.width() * (mapPoint.x() - view.x()) / view.width(),
                              target.y() + target.height() * (mapPoint.y() - view.y()) / view.height());
    const QPointF back = EmapGeometry::mapPoint(target, view, canvasPoint);
    // The way there and back involves divisions, so the points are compared with a tolerance and
    // not for equality.
    QVERIFY2(std::fabs(back.x() - mapPoint.x()) < 1e-9 && std::fabs(back.y() - mapPoint.y()) < 1e-9,
             qPrintable(QStringLiteral("%1, %2").arg(back.x()).arg(back.y())));
    // Without a place on the canvas nothing is divided by zero.
    QCOMPARE(EmapGeometry::mapPoint(QRectF(), view, canvasPoint), view.topLeft());
    // A view without size puts the point at the canvas origin, whatever the target is; taking off
    // the icon offset leaves -20, -20.
    const QPoint nowhere = EmapGeometry::iconCorner(target, QRectF(view.topLeft(), QSizeF(0, 0)), mapPoint);
    QCOMPARE(nowhere, QPoint(-20, -20));
}

void tst_EmapGeometry::usableViews_data()
{
    QTest::addColumn<QRectF>("view");
    QTest::addColumn<bool>("usable");
    QTest::newRow("a saved view") << QRectF(20, 30, 100, 90) << true;
    QTest::newRow("the whole map") << QRectF(0, 0, 210, 180) << true;
    QTest::newRow("no width") << QRectF(20, 30, 0, 90) << false;
    QTest::newRow("no height") << QRectF(20, 30, 100, 0) << false;
    QTest::newRow("negative width") << QRectF(20, 30, -5, 90) << false;
    // Comparisons with NaN are false, so a test for "width <= 0" alone would let this view
    // through. The infinite height below would pass a test for "greater than 0" in the same way.
    QTest::newRow("not a number") << QRectF(std::nan(""), 30, 100, 90) << false;
    QTest::newRow("infinite height") << QRectF(20, 30, 100, HUGE_VAL) << false;
}

void tst_EmapGeometry::usableViews()
{
    QFETCH(QRectF, view);
    QFETCH(bool, usable);
    QCOMPARE(EmapGeometry::isUsableView(view), usable);
}

namespace {

// The place an icon of the canvas's size takes with its reference point at p.
QRect iconAt(const QPoint &p)
{
    // The reference point is not the corner of the icon: the rectangle begins IconOffset to the
    // left of it and above it.
    return QRect(p - QPoint(EmapGeometry::IconOffset, EmapGeometry::IconOffset), QSize(124, 78));
}

} // namespace

void tst_EmapGeometry::freeSpot_data()
{
    QTest::addColumn<QRectF>("target");
    QTest::addColumn<QPoint>("preferred");
    QTest::addColumn<QList<QRect>>("occupied");
    QTest::addColumn<QPoint>("spot");

    const QRectF t(0, 0, 1000, 800);
    const QPoint c(500, 400);
    QTest::newRow("nothing there") << t << c << QList<QRect>{} << c;
    QTest::newRow("an icon elsewhere") << t << c << QList<QRect>{iconAt(QPoint(100, 100))} << c;
    // 124 x 78 icons: the nearest grid point clear of one at the centre lies
    // 80 px up (its bottom row 1 px above the other's top), 80 px down or 130
    // px aside; up comes first.
    QTest::newRow("an icon on the centre") << t << c << QList<QRect>{iconAt(c)} << QPoint(500, 320);
    QTest::newRow("an icon just beside the centre")
        << t << c << QList<QRect>{iconAt(c + QPoint(3, 2))} << QPoint(500, 320);
    QTest::newRow("above taken too") << t << c << QList<QRect>{iconAt(c), iconAt(QPoint(500, 320))}
                                     << QPoint(500, 480);
    // With both vertical places taken the search goes sideways, and the left one is expected: 500
    // - 130 = 370.
    QTest::newRow("above and below taken")
        << t << c << QList<QRect>{iconAt(c), iconAt(QPoint(500, 320)), iconAt(QPoint(500, 480))}
        << QPoint(370, 400);
    QTest::newRow("above lies outside T") << QRectF(0, 350, 1000, 450) << c << QList<QRect>{iconAt(c)}
                                          << QPoint(500, 480);
    // With no free place in T the preferred point comes back, even though an icon already covers
    // it.
    QTest::newRow("T is all taken") << QRectF(450, 380, 100, 40) << c << QList<QRect>{QRect(0, 0, 1200, 1000)} << c;
}

void tst_EmapGeometry::freeSpot()
{
    QFETCH(QRectF, target);
    QFETCH(QPoint, preferred);
    QFETCH(QList<QRect>, occupied);
    QFETCH(QPoint, spot);
    const QPoint found = EmapGeometry::freeSpot(target, preferred, QSize(124, 78), occupied);
    QCOMPARE(found, spot);
    // The preferred point is also the answer when nothing is free, so it may overlap. Any other
    // result has to lie in T with its reference point, though not with the whole icon, and has to
    // clear each occupied rectangle.
    if (found != preferred) {
        QVERIFY(target.contains(found));
        for (const QRect &taken : qAsConst(occupied))
            QVERIFY(!taken.intersects(iconAt(found)));
    }
}

QTEST_MAIN(tst_EmapGeometry)
#include "tst_emapgeometry.moc"
