// The live cell's zoom arithmetic and its reading of the device's clock,
// without a window: how a dragged selection maps onto the picture, which
// selections leave the view as it was, and which date a device's reply names.
#include "widgets/video/previewcelltools.h"

#include <QJsonObject>
#include <QtTest>

// QtTest runs each private slot as a test, and first calls the slot of the same name ending in
// _data, which fills a table; the test then runs once per row. A column name and type in addColumn
// must match the QFETCH that reads it, or the test aborts at run time. The tools under test are
// called as plain functions on values, so the rows share no state and their order does not matter.
class tst_PreviewVideoCellTools : public QObject
{
    Q_OBJECT

private slots:
    void dragMoves_data();
    void dragMoves();
    void zoomStep_data();
    void zoomStep();
    void degenerateArea_data();
    void degenerateArea();
    void deviceTimeFromData_data();
    void deviceTimeFromData();
    void deviceTimeFromDstPage_data();
    void deviceTimeFromDstPage();
};

void tst_PreviewVideoCellTools::dragMoves_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("moves");

    // The drag starts at (100, 100). Both axes must travel at least 4 pixels, in either direction:
    // (200, 102) fails on its 2 pixels down despite 100 across, while (50, 60) passes with 50 and
    // 40.
    QTest::newRow("3 pixels right and down is ignored") << QPoint(103, 103) << false;
    QTest::newRow("far in one direction only is ignored") << QPoint(200, 102) << false;
    QTest::newRow("4 pixels both ways moves") << QPoint(104, 104) << true;
    QTest::newRow("up and left moves too") << QPoint(50, 60) << true;
}

void tst_PreviewVideoCellTools::dragMoves()
{
    QFETCH(QPoint, position);
    QFETCH(bool, moves);
    QCOMPARE(PreviewCellTools::dragMoves(QPoint(100, 100), position), moves);
}

void tst_PreviewVideoCellTools::zoomStep_data()
{
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<QRect>("lastZoom");
    QTest::addColumn<QSize>("surface");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QRect>("expectedZoom");
    QTest::addColumn<QRectF>("area"); // left, top, right, bottom as x, y, width, height

    // A null last zoom means the selection is taken as it stands. QRect::right() is left + width -
    // 1, so the right edge is 100 + 200 - 1 = 299, not 300, and the bottom edge 149. The divisors
    // need a floating-point operand, as 299 / 400 in integers would be 0.
    QTest::newRow("first zoom shows the selection")
        << QRect(100, 50, 200, 100) << QRect() << QSize(400, 200) << false << QRect(100, 50, 200, 100)
        << QRectF(0.25, 0.25, 299.0 / 400, 149.0 / 200);
    // The selection is scaled by last zoom over surface, then shifted by the last zoom's corner:
    // 200 * 200 / 400 = 100 wide, 100 * 100 / 200 = 50 high, starting at (100, 50).
    QTest::newRow("nested zoom maps into the last zoom")
        << QRect(0, 0, 200, 100) << QRect(100, 50, 200, 100) << QSize(400, 200) << false
        << QRect(100, 50, 100, 50) << QRectF(0.25, 0.25, 199.0 / 400, 99.0 / 200);
    // The size limit applies after mapping: 30 * 100 / 400 and 30 * 50 / 200 both give 7.5, though
    // the drag itself was 30 pixels each way.
    QTest::newRow("nested zoom under 10 pixels keeps the last zoom")
        << QRect(0, 0, 30, 30) << QRect(100, 50, 100, 50) << QSize(400, 200) << true << QRect(100, 50, 100, 50)
        << QRectF();
    // A rectangle 1 pixel wide has right() equal to left(), so all four fractions come out as 0,
    // the same case as "everything at 0" in the degenerate rows. The selection still becomes the
    // last zoom.
    QTest::newRow("a refused first zoom keeps the selection")
        << QRect(0, 0, 1, 1) << QRect() << QSize(400, 200) << true << QRect(0, 0, 1, 1) << QRectF();
    // A zero surface side must be caught before it is used as a divisor. The previous zoom is
    // handed back here; the next row has none, so it gets its selection back.
    QTest::newRow("a surface without width maps nothing")
        << QRect(10, 10, 50, 50) << QRect(0, 0, 100, 100) << QSize(0, 200) << true << QRect(0, 0, 100, 100)
        << QRectF();
    QTest::newRow("a surface without height maps nothing")
        << QRect(10, 10, 50, 50) << QRect() << QSize(400, 0) << true << QRect(10, 10, 50, 50) << QRectF();
    // Unclamped, the edges would be 499 / 400 and 299 / 200; left and top stay at 300 / 400 and
    // 100 / 200.
    QTest::newRow("edges past the surface stop at 1")
        << QRect(300, 100, 200, 200) << QRect() << QSize(400, 200) << false << QRect(300, 100, 200, 200)
        << QRectF(0.75, 0.5, 1.0, 1.0);
}

void tst_PreviewVideoCellTools::zoomStep()
{
    QFETCH(QRect, selection);
    QFETCH(QRect, lastZoom);
    QFETCH(QSize, surface);
    QFETCH(bool, refused);
    QFETCH(QRect, expectedZoom);
    QFETCH(QRectF, area);

    const PreviewCellTools::ZoomStep step =
        PreviewCellTools::zoomStep(selection, lastZoom, surface.width(), surface.height());
    QCOMPARE(step.refused, refused);
    QCOMPARE(step.lastZoom, expectedZoom);
    // Refused rows carry an empty QRectF only as a filler, so the area is compared for accepted
    // steps alone.
    if (!refused) {
        QCOMPARE(step.area.left, area.x());
        QCOMPARE(step.area.top, area.y());
        // width() holds the right edge itself; QRectF::right() would add x to it.
        QCOMPARE(step.area.right, area.width());
        QCOMPARE(step.area.bottom, area.height());
    }
}

void tst_PreviewVideoCellTools::degenerateArea_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<bool>("degenerate");

    QTest::newRow("an ordinary part") << 0.25 << 0.25 << 0.75 << 0.75 << false;
    QTest::newRow("the whole picture") << 0.0 << 0.0 << 1.0 << 1.0 << false;
    // With left and right both at 1, the vertical edges decide: no height is degenerate, and so is
    // a span wholly above 0. The row with 0.2 to 0.6 shows that zero width alone is not enough
    // here.
    QTest::newRow("pinned right with a flat height") << 1.0 << 0.5 << 1.0 << 0.5 << true;
    QTest::newRow("pinned right above the picture") << 1.0 << -0.5 << 1.0 << -0.1 << true;
    QTest::newRow("pinned right with a height") << 1.0 << 0.2 << 1.0 << 0.6 << false;
    QTest::newRow("pinned bottom with a flat width") << 0.3 << 1.0 << 0.3 << 1.0 << true;
    QTest::newRow("pinned bottom left of the picture") << -0.3 << 1.0 << -0.1 << 1.0 << true;
    QTest::newRow("everything at 0") << 0.0 << 0.0 << 0.0 << 0.0 << true;
    // Right is greater than left and bottom greater than top, so this row fails for its position,
    // not its size.
    QTest::newRow("everything negative") << -0.1 << -0.2 << -0.05 << -0.01 << true;
}

void tst_PreviewVideoCellTools::degenerateArea()
{
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, right);
    QFETCH(double, bottom);
    QFETCH(bool, degenerate);

    PreviewCellTools::ViewFractions area;
    area.left = left;
    area.top = top;
    area.right = right;
    area.bottom = bottom;
    QCOMPARE(PreviewCellTools::isDegenerateArea(area), degenerate);
}

void tst_PreviewVideoCellTools::deviceTimeFromData_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QDateTime>("expected");

    // Must agree with the fixed "08:09:10" that deviceTimeFromData() puts in its JSON.
    const QTime time(8, 9, 10);
    QTest::newRow("year first") << "YYYY-MM-DD" << "2024-02-13" << QDateTime(QDate(2024, 2, 13), time);
    QTest::newRow("day first reads 13 February") << "DD/MM/YYYY" << "13/02/2024" << QDateTime(QDate(2024, 2, 13), time);
    QTest::newRow("month first") << "MM/DD/YYYY" << "02/13/2024" << QDateTime(QDate(2024, 2, 13), time);
    // Both readings of 02/03 are real dates, so this row tells them apart: month first gives 3
    // February, day first would give 2 March.
    QTest::newRow("an unknown format reads month first") << "YY.MM.DD" << "02/03/2024"
                                                         << QDateTime(QDate(2024, 2, 3), time);
    // 13 cannot be a month, and the order is not swapped to make it fit. The default QDateTime is
    // invalid and stands for no time read.
    QTest::newRow("a day-first date under another format does not read") << "MM/DD/YYYY" << "13/02/2024"
                                                                         << QDateTime();
}

void tst_PreviewVideoCellTools::deviceTimeFromData()
{
    QFETCH(QString, format);
    QFETCH(QString, date);
    QFETCH(QDateTime, expected);

    const QJsonObject data{{QStringLiteral("date"), date},
                           {QStringLiteral("time"), QStringLiteral("08:09:10")},
                           {QStringLiteral("date_format"), format},
                           {QStringLiteral("time_format"), QStringLiteral("12")}};
    QCOMPARE(PreviewCellTools::deviceTimeFromData(data), expected);
}

void tst_PreviewVideoCellTools::deviceTimeFromDstPage_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QDateTime>("expected");

    QTest::newRow("full year")
        << QByteArray(R"({"DSTSet":{"Year":2025,"Month":12,"Day":31,"Hour":23,"Minute":59,"Second":58},"Language":1})")
        << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58));
    // 24 becomes 2000 + 24 = 2024, while the 2025 above is used unchanged.
    QTest::newRow("two-digit year counts from 2000")
        << QByteArray(R"({"DSTSet":{"Year":24,"Month":2,"Day":13,"Hour":1,"Minute":2,"Second":3}})")
        << QDateTime(QDate(2024, 2, 13), QTime(1, 2, 3));
    // The year sits at the top level here, and only fields inside DSTSet count.
    QTest::newRow("no DSTSet") << QByteArray(R"({"Year":2025})") << QDateTime();
    QTest::newRow("not JSON") << QByteArray("err") << QDateTime();
    QTest::newRow("no valid date") << QByteArray(R"({"DSTSet":{"Year":2025,"Month":13,"Day":1}})") << QDateTime();
}

void tst_PreviewVideoCellTools::deviceTimeFromDstPage()
{
    QFETCH(QByteArray, text);
    QFETCH(QDateTime, expected);
    QCOMPARE(PreviewCellTools::deviceTimeFromDstPage(text), expected);
}

// The guiless main creates a QCoreApplication, so no display is needed. The moc include below it
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_PreviewVideoCellTools)
#include "tst_previewvideo_celltools.moc"
