// The geometry of the CD page's rule polygon: which eight-corner polygons
// have crossing edges (those go to the device as empty), and which points lie
// inside one (a press there moves the whole polygon).

#include "ai/rules/ktsetupcdwidget.h"

#include <QJsonDocument>
#include <QtTest>

#include <array>

namespace {

using PolygonCorners = std::array<QPoint, 8>;

bool polygonSimple(const PolygonCorners &c)
{
    return ktSetupCDWidget::isSimplePolygon(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
}

PolygonCorners polygonSwapped(PolygonCorners c, int first, int second)
{
    std::swap(c[first - 1], c[second - 1]);
    return c;
}

PolygonCorners polygonScaled(PolygonCorners c, int factor)
{
    for (QPoint &corner : c)
        corner *= factor;
    return c;
}

const PolygonCorners convexOctagon{QPoint(3933, 2443), QPoint(3199, 3326), QPoint(2056, 3433), QPoint(1173, 2699),
                                   QPoint(1066, 1556), QPoint(1800, 673),  QPoint(2943, 566),  QPoint(3826, 1300)};

// The notch between corners 4 and 7 lies under the edge from corner 1 to
// corner 2 without touching it.
const PolygonCorners uShape{QPoint(1000, 1000), QPoint(4000, 1000), QPoint(4000, 3000), QPoint(3000, 3000),
                            QPoint(3000, 2000), QPoint(2000, 2000), QPoint(2000, 3000), QPoint(1000, 3000)};

} // namespace

Q_DECLARE_METATYPE(PolygonCorners)

class tst_KtSetupCDPolygon : public QObject
{
    Q_OBJECT

private slots:
    void crossingEdges_data();
    void crossingEdges();
    void inside_data();
    void inside();
    void sentAsTheDeviceGetsIt();
};

void tst_KtSetupCDPolygon::crossingEdges_data()
{
    QTest::addColumn<PolygonCorners>("corners");
    QTest::addColumn<bool>("simple");
    QTest::newRow("convex octagon") << convexOctagon << true;
    QTest::newRow("corners 2 and 6 swapped") << polygonSwapped(convexOctagon, 2, 6) << false;
    QTest::newRow("corners 1 and 3 swapped") << polygonSwapped(convexOctagon, 1, 3) << false;
    QTest::newRow("U-shape: notch under the first edge") << uShape << true;
    QTest::newRow("U-shape with corners 4 and 7 swapped") << polygonSwapped(uShape, 4, 7) << false;
    // edges 1 and 5 on one line, overlapping; edges 4 and 6 end on edge 1
    QTest::newRow("parallel edges overlapping")
        << PolygonCorners{QPoint(1000, 1000), QPoint(3000, 1000), QPoint(3000, 3000), QPoint(2000, 3000),
                          QPoint(2000, 1000), QPoint(1500, 1000), QPoint(1500, 2500), QPoint(1000, 2500)}
        << true;
    QTest::newRow("parallel slanted edges")
        << PolygonCorners{QPoint(1000, 1000), QPoint(2000, 1500), QPoint(3000, 1500), QPoint(3000, 2500),
                          QPoint(2000, 3000), QPoint(1000, 2500), QPoint(500, 2000), QPoint(500, 1500)}
        << true;
    QTest::newRow("all zeros") << PolygonCorners{} << true;
    PolygonCorners repeated = convexOctagon;
    repeated[7] = repeated[6];
    QTest::newRow("two equal corners") << repeated << true;
    QTest::newRow("vertical edge crossing a slanted one")
        << PolygonCorners{QPoint(1000, 1000), QPoint(3000, 3000), QPoint(3000, 500), QPoint(3500, 500),
                          QPoint(3500, 3500), QPoint(1500, 3500), QPoint(1500, 500), QPoint(1200, 500)}
        << false;
    // products of two coordinates beyond 32 bits: the crossing is still found
    QTest::newRow("large range: convex octagon") << polygonScaled(convexOctagon, 30) << true;
    QTest::newRow("large range: corners 2 and 6 swapped") << polygonScaled(polygonSwapped(convexOctagon, 2, 6), 30)
                                                          << false;
    QTest::newRow("large range: U-shape") << polygonScaled(uShape, 100) << true;
}

void tst_KtSetupCDPolygon::crossingEdges()
{
    QFETCH(PolygonCorners, corners);
    QFETCH(bool, simple);
    QCOMPARE(polygonSimple(corners), simple);
    // the test reads the closed polygon: where it starts does not matter
    PolygonCorners turned;
    for (int k = 0; k < 8; ++k)
        turned[k] = corners[(k + 3) % 8];
    QCOMPARE(polygonSimple(turned), simple);
}

void tst_KtSetupCDPolygon::inside_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");
    QTest::newRow("left arm") << QPoint(1500, 2500) << true;
    QTest::newRow("bridge") << QPoint(2500, 1500) << true;
    QTest::newRow("notch") << QPoint(2500, 2500) << false;
    // level with the horizontal first edge: the two vertical edges that end
    // at its corners count once each
    QTest::newRow("left of the first edge's level") << QPoint(500, 1000) << false;
    QTest::newRow("right arm") << QPoint(3500, 2900) << true;
    QTest::newRow("right of everything") << QPoint(4500, 2000) << false;
    QTest::newRow("above") << QPoint(2500, 500) << false;
}

void tst_KtSetupCDPolygon::inside()
{
    QFETCH(QPoint, point);
    QFETCH(bool, inside);
    const PolygonCorners &c = uShape;
    QCOMPARE(ktSetupCDWidget::isPointInPolygon(point, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]), inside);
}

void tst_KtSetupCDPolygon::sentAsTheDeviceGetsIt()
{
    RulePolygon polygon;
    for (int k = 0; k < 8; ++k)
        polygon.corners[k] = uShape[k];
    const QJsonObject rule =
        polygon.appliedTo(QJsonDocument::fromJson(R"({"rule_switch":true,"rule_rect":{"z":9},"level":2})").object());
    QCOMPARE(RulePolygon::of(rule).corners, polygon.corners);
    QCOMPARE(RulePolygon::forDevice(rule), rule);

    RulePolygon crossed = polygon;
    std::swap(crossed.corners[3], crossed.corners[6]);
    const QJsonObject sent = RulePolygon::forDevice(crossed.appliedTo(rule));
    QCOMPARE(RulePolygon::of(sent).corners, RulePolygon().corners);
    // members beside the corners travel unchanged
    QCOMPARE(sent.value(QLatin1String("level")).toInt(), 2);
    QCOMPARE(sent.value(QLatin1String("rule_switch")).toBool(), true);
    QCOMPARE(sent.value(QLatin1String("rule_rect")).toObject().value(QLatin1String("z")).toInt(), 9);
    QCOMPARE(sent.value(QLatin1String("rule_rect")).toObject().size(), 17);
}

QTEST_APPLESS_MAIN(tst_KtSetupCDPolygon)
#include "tst_ktsetupcdwidget_polygon.moc"
