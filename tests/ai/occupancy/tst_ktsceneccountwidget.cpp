// The rule geometry that the AI rule editors and the cross-count editor
// share: its results are stored on the devices, so the tables pin the exact
// arithmetic (3.1415 for pi, truncation toward zero, which edge ends count,
// single precision in a line's frame).

#include "ai/occupancy/ktsceneccountwidget.h"

#include <QtTest>

// Runs ktSceneCCountWidget's static geometry functions on plain points, with no widget built. Each
// slot without the _data suffix runs once per row of its _data partner, and rows share nothing.
// Comparisons are exact, on whole pixels, so a change in rounding, constants or the order of steps
// shows up as a result off by one.
class tst_KtSceneCCountWidget : public QObject
{
    Q_OBJECT

private slots:
    void convexQuad_data();
    void convexQuad();
    void pointInQuad_data();
    void pointInQuad();
    void rotatePoint_data();
    void rotatePoint();
    void lineFrame_data();
    void lineFrame();
};

void tst_KtSceneCCountWidget::convexQuad_data()
{
    // Column names and types here must match the QFETCH lines of convexQuad(), since Qt Test looks
    // each one up by name at run time.
    QTest::addColumn<QPoint>("c1");
    QTest::addColumn<QPoint>("c2");
    QTest::addColumn<QPoint>("c3");
    QTest::addColumn<QPoint>("c4");
    QTest::addColumn<bool>("convex");
    QTest::newRow("square") << QPoint(0, 0) << QPoint(100, 0) << QPoint(100, 100) << QPoint(0, 100) << true;
    QTest::newRow("square counter-clockwise") << QPoint(0, 0) << QPoint(0, 100) << QPoint(100, 100) << QPoint(100, 0)
                                              << true;
    // The same corners as the square, visited so that the sides c1-c2 and c3-c4 cross. Corner
    // order therefore decides the answer, not the set of points.
    QTest::newRow("bow-tie") << QPoint(0, 0) << QPoint(100, 100) << QPoint(100, 0) << QPoint(0, 100) << false;
    // c2 lies on the line from c1 to c3, so the shape has no real corner there. A zero turn counts
    // as not convex.
    QTest::newRow("three collinear") << QPoint(0, 0) << QPoint(50, 0) << QPoint(100, 0) << QPoint(50, 80) << false;
    QTest::newRow("four equal points") << QPoint(7, 7) << QPoint(7, 7) << QPoint(7, 7) << QPoint(7, 7) << false;
    QTest::newRow("all zero") << QPoint() << QPoint() << QPoint() << QPoint() << false;
    // c2 and c4 both lie below the diagonal c1-c3 (y = 20 and y = 100 against y = 0), while a
    // convex shape has them on opposite sides.
    QTest::newRow("concave dart") << QPoint(0, 0) << QPoint(50, 20) << QPoint(100, 0) << QPoint(50, 100) << false;
    QTest::newRow("corner on a diagonal") << QPoint(0, 0) << QPoint(50, 50) << QPoint(100, 100) << QPoint(0, 100)
                                          << false;
    // c1 and c3 share x = 50, so that diagonal has no finite slope. c2 at x = 100 and c4 at x = 0
    // lie on either side of it.
    QTest::newRow("diamond, vertical diagonal") << QPoint(50, 0) << QPoint(100, 50) << QPoint(50, 100)
                                                << QPoint(0, 50) << true;
    // Moving c4 from x = 0 to x = 80 puts it on the same side of the vertical diagonal as c2,
    // which makes the shape concave.
    QTest::newRow("vertical diagonal, both on one side") << QPoint(50, 0) << QPoint(100, 50) << QPoint(50, 100)
                                                         << QPoint(80, 50) << false;
    // a.y * b.x is 4e10 here: a 32-bit product would wrap and call it concave
    QTest::newRow("large square, products beyond 32 bits")
        << QPoint(100000, 100000) << QPoint(200000, 100000) << QPoint(200000, 200000) << QPoint(100000, 200000)
        << true;
    QTest::newRow("large bow-tie") << QPoint(100000, 100000) << QPoint(200000, 200000) << QPoint(200000, 100000)
                                   << QPoint(100000, 200000) << false;
}

void tst_KtSceneCCountWidget::convexQuad()
{
    QFETCH(QPoint, c1);
    QFETCH(QPoint, c2);
    QFETCH(QPoint, c3);
    QFETCH(QPoint, c4);
    QFETCH(bool, convex);
    QCOMPARE(ktSceneCCountWidget::isConvexQuad(c1, c2, c3, c4), convex);
}

void tst_KtSceneCCountWidget::pointInQuad_data()
{
    QTest::addColumn<QPoint>("p");
    QTest::addColumn<bool>("inside");
    // square (0, 0) (10, 0) (10, 10) (0, 10)
    QTest::newRow("centre") << QPoint(5, 5) << true;
    // The next rows fix which borders belong to the shape: x = 0 is in and x = 10 is out, while y
    // = 10 is in. y grows downward, so the bottom edge is the one with the larger y.
    QTest::newRow("left edge counts") << QPoint(0, 5) << true;
    QTest::newRow("right edge does not") << QPoint(10, 5) << false;
    QTest::newRow("top-left corner counts") << QPoint(0, 0) << true;
    QTest::newRow("top-right corner does not") << QPoint(10, 0) << false;
    QTest::newRow("bottom edge counts") << QPoint(5, 10) << true;
    QTest::newRow("left of the square") << QPoint(-1, 5) << false;
    QTest::newRow("below the square") << QPoint(5, 11) << false;
}

void tst_KtSceneCCountWidget::pointInQuad()
{
    QFETCH(QPoint, p);
    QFETCH(bool, inside);
    QCOMPARE(ktSceneCCountWidget::isPointInQuad(p, QPoint(0, 0), QPoint(10, 0), QPoint(10, 10), QPoint(0, 10)),
             inside);
    // The even-odd count does not depend on where the walk round starts.
    QCOMPARE(ktSceneCCountWidget::isPointInQuad(p, QPoint(10, 10), QPoint(0, 10), QPoint(0, 0), QPoint(10, 0)),
             inside);
}

void tst_KtSceneCCountWidget::rotatePoint_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QPoint>("result");
    // 3.1415 for pi leaves sin(90) a hair below 1, and truncation drops it to 9
    QTest::newRow("(10, 0) by 90") << QPoint(10, 0) << QPoint(0, 0) << 90.0 << QPoint(0, -9);
    // The offset from the centre is (10, -7). A zero angle must give the point back unchanged,
    // negative y included.
    QTest::newRow("by 0") << QPoint(13, -4) << QPoint(3, 3) << 0.0 << QPoint(13, -4);
    // The offset (-20, 0) turns to (-14.14, 14.14), and adding the centre gives (105.86, 64.14).
    // Truncation comes after that sum: cutting -14.14 to -14 first would give x = 106.
    QTest::newRow("arrow stroke 45") << QPoint(100, 50) << QPoint(120, 50) << 45.0 << QPoint(105, 64);
    QTest::newRow("arrow stroke 315") << QPoint(100, 50) << QPoint(120, 50) << 315.0 << QPoint(105, 35);
    // -7.07 becomes -7, where rounding down would give -8.
    QTest::newRow("negative result truncates toward zero") << QPoint(-10, 0) << QPoint(0, 0) << 45.0
                                                           << QPoint(-7, 7);
}

void tst_KtSceneCCountWidget::rotatePoint()
{
    QFETCH(QPoint, point);
    QFETCH(QPoint, centre);
    QFETCH(double, degrees);
    QFETCH(QPoint, result);
    // Starts far from every expected result, so a call that leaves out unwritten fails the
    // comparison.
    QPoint out(12345, 12345);
    ktSceneCCountWidget::rotatePoint(point, centre, degrees, out);
    QCOMPARE(out, result);
}

void tst_KtSceneCCountWidget::lineFrame_data()
{
    QTest::addColumn<QPoint>("end1");
    QTest::addColumn<QPoint>("end2");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("toWidget");
    QTest::addColumn<QPoint>("toFrame");
    // With full-precision half pi the x to the widget would be 0, not 4.
    QTest::newRow("vertical line takes 1.57075") << QPoint(0, 0) << QPoint(0, 100) << QPoint(100000, 0)
                                                 << QPoint(4, 100050) << QPoint(-45, -100000);
    // The angle is 0, so only the midpoint (100, 50) matters: it is added on the way to the widget
    // and subtracted on the way back.
    QTest::newRow("horizontal line") << QPoint(0, 50) << QPoint(200, 50) << QPoint(40, 10) << QPoint(140, 60)
                                     << QPoint(-60, -40);
    // The -62 depends on an early cut. The point's own turned x is 7.07 and the midpoint's is
    // 70.71; taking the latter as 70 gives -62.93, hence -62. One truncation at the very end would
    // give -63.
    QTest::newRow("diagonal line") << QPoint(0, 0) << QPoint(100, 100) << QPoint(10, 0) << QPoint(57, 57)
                                   << QPoint(-62, -7);
    // Both frame coordinates feel the same early cut: the turned midpoint (73.79, 13.42) counts as
    // (73, 13), so the results are -52 and -39 instead of -53 and -40.
    QTest::newRow("slanted line") << QPoint(10, 20) << QPoint(110, 70) << QPoint(30, -15) << QPoint(93, 45)
                                  << QPoint(-52, -39);
    // Equal ends give no direction, and the row expects the vertical angle. To the widget, (3, 4)
    // turns to about (-4, 3), and the midpoint (5, 5) brings it to (1, 8).
    QTest::newRow("one point, vertical") << QPoint(5, 5) << QPoint(5, 5) << QPoint(3, 4) << QPoint(1, 8)
                                         << QPoint(0, 1);
}

void tst_KtSceneCCountWidget::lineFrame()
{
    QFETCH(QPoint, end1);
    QFETCH(QPoint, end2);
    QFETCH(QPoint, point);
    QFETCH(QPoint, toWidget);
    QFETCH(QPoint, toFrame);
    // Reused by all four calls. Each row's toWidget and toFrame differ, so from the second call on
    // a stale value cannot pass for a fresh one.
    QPoint out;
    ktSceneCCountWidget::lineFrameToWidget(end1, end2, point, out);
    QCOMPARE(out, toWidget);
    ktSceneCCountWidget::widgetToLineFrame(end1, end2, point, out);
    QCOMPARE(out, toFrame);
    // swapping the ends changes neither the angle nor the midpoint
    ktSceneCCountWidget::lineFrameToWidget(end2, end1, point, out);
    QCOMPARE(out, toWidget);
    ktSceneCCountWidget::widgetToLineFrame(end2, end1, point, out);
    QCOMPARE(out, toFrame);
}

// The functions under test are static and need no window, so a QCoreApplication is enough and the
// test runs without a display.
QTEST_GUILESS_MAIN(tst_KtSceneCCountWidget)
#include "tst_ktsceneccountwidget.moc"
