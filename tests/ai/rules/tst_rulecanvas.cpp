// The rule canvas of the AI set-up pages: device coordinates to picture
// pixels and back, placing a quadrilateral corner by corner, what a press
// hits, the move threshold, the refused whole shift, and what is painted.

#include "ai/rules/rulecanvas.h"
#include "core/languagetable.h"

#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QtTest>

namespace {

const QSize canvasPicture(320, 240);
// Device units equal to pixels, so that the hit tests read plainly.
const RuleFrame pixelFrame{320, 240, canvasPicture};
const RuleFrame deviceFrame{1000, 1000, canvasPicture};
const QString canvasChannel = QStringLiteral("CH1");

QJsonObject canvasRule(const QList<QPoint> &corners)
{
    RuleQuad quad;
    for (int k = 0; k < corners.size() && k < 4; ++k)
        quad.corners[k] = corners.at(k);
    QJsonObject rule{{QStringLiteral("rule_switch"), true}, {QStringLiteral("keep"), 7}};
    return quad.appliedTo(rule);
}

AiSetupPage::GetMap canvasMap(const QJsonObject &rule)
{
    AiSetupPage::GetMap map;
    map.insert(canvasChannel, QVariantMap{{QStringLiteral("rule_info"), QVariant(rule)}});
    return map;
}

RuleQuad storedQuad(const AiSetupPage::GetMap &map)
{
    return RuleQuad::of(RuleCanvas::ruleOf(map, canvasChannel));
}

// Paints once, as the page does, so that the canvas learns whether the
// quadrilateral is complete and where its select box is.
QImage paintCanvas(RuleCanvas &canvas, const AiSetupPage::GetMap &map, const RuleFrame &frame)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPixmap picture(frame.picture.isValid() ? frame.picture : QSize(1, 1));
    picture.fill(Qt::gray);
    canvas.pictureOrigin = QPoint(0, 30);
    QPainter painter(&image);
    canvas.beginPaint(painter, picture);
    canvas.paintRule(painter, map, canvasChannel, frame);
    return image;
}

const QList<QPoint> squareCorners{QPoint(100, 50), QPoint(200, 50), QPoint(200, 150), QPoint(100, 150)};

} // namespace

class tst_RuleCanvas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void conversions_data();
    void conversions();
    void unusableFrame_data();
    void unusableFrame();
    void placing();
    void dragSpansRectangle();
    void hitOrder_data();
    void hitOrder();
    void selectBoxToggles();
    void moveThreshold();
    void wholeShift_data();
    void wholeShift();
    void pictureEdges_data();
    void pictureEdges();
    void painting_data();
    void painting();
    void deviceCopy_data();
    void deviceCopy();

private:
    // A complete, optionally selected square on pixelFrame.
    RuleCanvas readyCanvas(AiSetupPage::GetMap &map, bool selected, const QList<QPoint> &corners = squareCorners);
};

void tst_RuleCanvas::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(1636).isEmpty());
}

RuleCanvas tst_RuleCanvas::readyCanvas(AiSetupPage::GetMap &map, bool selected, const QList<QPoint> &corners)
{
    map = canvasMap(canvasRule(corners));
    RuleCanvas canvas;
    paintCanvas(canvas, map, pixelFrame);
    canvas.ruleSelected = selected;
    return canvas;
}

void tst_RuleCanvas::conversions_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<QPoint>("device");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QPoint>("pressed");
    QTest::addColumn<QPoint>("stored");
    QTest::newRow("range 1000") << 1000 << QPoint(500, 500) << QPoint(160, 120) << QPoint(100, 50)
                                << QPoint(312, 208);
    QTest::newRow("truncation toward zero") << 1000 << QPoint(999, 1) << QPoint(319, 0) << QPoint(319, 239)
                                            << QPoint(996, 995);
    // 9e6 x 320 overflows 32 bits
    QTest::newRow("products beyond 32 bits") << 10000000 << QPoint(9000000, 9000000) << QPoint(288, 216)
                                             << QPoint(320, 240) << QPoint(10000000, 10000000);
}

void tst_RuleCanvas::conversions()
{
    QFETCH(int, range);
    QFETCH(QPoint, device);
    QFETCH(QPoint, pixel);
    QFETCH(QPoint, pressed);
    QFETCH(QPoint, stored);
    const RuleFrame frame{range, range, canvasPicture};
    QVERIFY(frame.usable());
    QCOMPARE(frame.toPicture(device), pixel);
    QCOMPARE(frame.toDevice(pressed), stored);
    if (range == 1000) {
        QCOMPARE(frame.shiftToDevice(QPoint(-5, 0)), QPoint(-15, 0));
        QCOMPARE(frame.shiftToDevice(QPoint(0, 5)), QPoint(0, 20));
    }
}

void tst_RuleCanvas::unusableFrame_data()
{
    QTest::addColumn<int>("rangeX");
    QTest::addColumn<int>("rangeY");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("no x range") << 0 << 1000 << canvasPicture;
    QTest::newRow("negative y range") << 1000 << -5 << canvasPicture;
    QTest::newRow("empty picture") << 1000 << 1000 << QSize(0, 240);
}

void tst_RuleCanvas::unusableFrame()
{
    QFETCH(int, rangeX);
    QFETCH(int, rangeY);
    QFETCH(QSize, picture);
    const RuleFrame frame{rangeX, rangeY, picture};
    QVERIFY(!frame.usable());
    AiSetupPage::GetMap map = canvasMap(canvasRule(squareCorners));
    const AiSetupPage::GetMap before = map;
    RuleCanvas canvas;
    QVERIFY(!canvas.pressOnPage(QPoint(0, 0), map, canvasChannel, frame));
    QVERIFY(!canvas.moveOnPage(QPoint(0, 0), map, canvasChannel, frame));
    QCOMPARE(canvas.dragMode, -1);
    QCOMPARE(map, before);
    // the picture alone is painted: no edge, no select box
    paintCanvas(canvas, map, frame);
    QVERIFY(!canvas.ruleComplete);
    QVERIFY(canvas.selectBox.isNull());
}

// A drag from the first corner spans the rectangle from the press point to
// the mouse, shown while it goes and finished by the release; a later corner
// of a placement by clicks is only moved by a drag.
void tst_RuleCanvas::dragSpansRectangle()
{
    AiSetupPage::GetMap map = canvasMap(canvasRule({}));
    RuleCanvas canvas;
    QVERIFY(canvas.pressOnPage(QPoint(100, 50), map, canvasChannel, deviceFrame));
    QVERIFY(canvas.moveOnPage(QPoint(150, 100), map, canvasChannel, deviceFrame));
    QVERIFY(canvas.moveOnPage(QPoint(220, 170), map, canvasChannel, deviceFrame));
    const QList<QPoint> round{QPoint(100, 50), QPoint(220, 50), QPoint(220, 170), QPoint(100, 170)};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(storedQuad(map).corners[i], deviceFrame.toDevice(round.at(i)));
    QCOMPARE(canvas.dragMode, 0);
    canvas.release();
    QCOMPARE(canvas.dragMode, -1);
    QCOMPARE(canvas.cornerCount, 0);
    QVERIFY(!canvas.drawingNew);
    QVERIFY(storedQuad(map).convex());
    paintCanvas(canvas, map, deviceFrame);
    QVERIFY(canvas.ruleComplete);

    // A press and release that moved less than 4 pixels is a click: the
    // corners are placed one by one, and a drag from the second corner on
    // places nothing more than that corner.
    map = canvasMap(canvasRule({}));
    RuleCanvas clicks;
    QVERIFY(clicks.pressOnPage(QPoint(100, 50), map, canvasChannel, deviceFrame));
    QVERIFY(!clicks.moveOnPage(QPoint(102, 52), map, canvasChannel, deviceFrame));
    clicks.release();
    QCOMPARE(clicks.dragMode, 0);
    QCOMPARE(clicks.cornerCount, 1);
    QVERIFY(clicks.pressOnPage(QPoint(220, 60), map, canvasChannel, deviceFrame));
    QVERIFY(clicks.moveOnPage(QPoint(230, 160), map, canvasChannel, deviceFrame));
    clicks.release();
    QCOMPARE(clicks.dragMode, 0);
    QCOMPARE(clicks.cornerCount, 2);
    QCOMPARE(storedQuad(map).corners[0], deviceFrame.toDevice(QPoint(100, 50)));
    QCOMPARE(storedQuad(map).corners[1], deviceFrame.toDevice(QPoint(220, 60)));
    QCOMPARE(storedQuad(map).corners[2], deviceFrame.toDevice(QPoint(230, 160)));
    QCOMPARE(storedQuad(map).corners[3], QPoint());
}

void tst_RuleCanvas::placing()
{
    AiSetupPage::GetMap map = canvasMap(canvasRule({}));
    RuleCanvas canvas;
    const QList<QPoint> clicks{QPoint(100, 50), QPoint(220, 60), QPoint(210, 170), QPoint(90, 160)};
    for (int i = 0; i < clicks.size(); ++i) {
        QVERIFY(canvas.pressOnPage(clicks.at(i), map, canvasChannel, deviceFrame));
        QCOMPARE(canvas.dragMode, 0);
        QVERIFY(canvas.drawingNew);
        QCOMPARE(canvas.cornerCount, i + 1);
        QCOMPARE(storedQuad(map).corners[i], deviceFrame.toDevice(clicks.at(i)));
        canvas.release();
        if (i < 3) {
            // placing goes on, the next corner follows the mouse once it moved 4 pixels
            QCOMPARE(canvas.dragMode, 0);
            const QPoint hover = clicks.at(i) + QPoint(4, 0);
            QVERIFY(canvas.moveOnPage(hover, map, canvasChannel, deviceFrame));
            QCOMPARE(storedQuad(map).corners[i + 1], deviceFrame.toDevice(hover));
        }
    }
    QCOMPARE(canvas.dragMode, -1);
    QCOMPARE(canvas.cornerCount, 0);
    QVERIFY(!canvas.drawingNew);
    const RuleQuad quad = storedQuad(map);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(quad.corners[i], deviceFrame.toDevice(clicks.at(i)));
    // the rule's other members travel on
    QCOMPARE(RuleCanvas::ruleOf(map, canvasChannel).value(QLatin1String("keep")).toInt(), 7);
    // the next paint finds it complete: select box at corner 1, toward the
    // centre; (100, 50) went to the device as (312, 208) and comes back as
    // (99, 49)
    paintCanvas(canvas, map, deviceFrame);
    QVERIFY(canvas.ruleComplete);
    QCOMPARE(canvas.selectBox, QRect(99, 49, 17, 17));
}

void tst_RuleCanvas::hitOrder_data()
{
    QTest::addColumn<QList<QPoint>>("corners");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("dragMode");
    QTest::newRow("corner square beats inside") << squareCorners << true << QPoint(198, 52) << 2;
    QTest::newRow("square reaches corner + 5") << squareCorners << true << QPoint(205, 55) << 2;
    QTest::newRow("but not corner + 6") << squareCorners << true << QPoint(206, 55) << -1;
    QTest::newRow("inside moves the whole") << squareCorners << true << QPoint(150, 100) << 5;
    QTest::newRow("outside") << squareCorners << true << QPoint(250, 200) << -1;
    QTest::newRow("inside, not selected") << squareCorners << false << QPoint(150, 100) << -1;
    QTest::newRow("corner, not selected") << squareCorners << false << QPoint(200, 150) << -1;
    const QList<QPoint> close{QPoint(100, 50), QPoint(108, 50), QPoint(200, 150), QPoint(100, 150)};
    QTest::newRow("two corner squares: the lower number") << close << true << QPoint(104, 46) << 1;
}

void tst_RuleCanvas::hitOrder()
{
    QFETCH(QList<QPoint>, corners);
    QFETCH(bool, selected);
    QFETCH(QPoint, press);
    QFETCH(int, dragMode);
    AiSetupPage::GetMap map;
    RuleCanvas canvas = readyCanvas(map, selected, corners);
    QVERIFY(canvas.ruleComplete);
    const AiSetupPage::GetMap before = map;
    QVERIFY(canvas.pressOnPage(press + canvas.pictureOrigin, map, canvasChannel, pixelFrame));
    QCOMPARE(canvas.dragMode, dragMode);
    QCOMPARE(canvas.ruleSelected, selected);
    QCOMPARE(map, before);
    if (dragMode != -1)
        QCOMPARE(canvas.lastPoint, press);
}

void tst_RuleCanvas::selectBoxToggles()
{
    AiSetupPage::GetMap map;
    RuleCanvas canvas = readyCanvas(map, false);
    // (102, 52) lies in the select box, on corner 1's square and inside
    const QPoint onBox = QPoint(102, 52) + canvas.pictureOrigin;
    QVERIFY(canvas.pressOnPage(onBox, map, canvasChannel, pixelFrame));
    QVERIFY(canvas.ruleSelected);
    QCOMPARE(canvas.dragMode, -1);
    canvas.release();
    QVERIFY(canvas.pressOnPage(onBox, map, canvasChannel, pixelFrame));
    QVERIFY(!canvas.ruleSelected);
    QCOMPARE(canvas.dragMode, -1);
}

void tst_RuleCanvas::moveThreshold()
{
    AiSetupPage::GetMap map;
    RuleCanvas canvas = readyCanvas(map, true);
    const QPoint origin = canvas.pictureOrigin;
    QVERIFY(canvas.pressOnPage(QPoint(200, 50) + origin, map, canvasChannel, pixelFrame));
    QCOMPARE(canvas.dragMode, 2);
    QVERIFY(!canvas.moveOnPage(QPoint(203, 53) + origin, map, canvasChannel, pixelFrame));
    QCOMPARE(storedQuad(map).corners[1], QPoint(200, 50));
    QCOMPARE(canvas.currentPoint, QPoint(203, 53));
    QVERIFY(canvas.moveOnPage(QPoint(204, 50) + origin, map, canvasChannel, pixelFrame));
    QCOMPARE(storedQuad(map).corners[1], QPoint(204, 50));
    // measured from the last processed point, not from the press
    QVERIFY(!canvas.moveOnPage(QPoint(207, 53) + origin, map, canvasChannel, pixelFrame));
    QCOMPARE(storedQuad(map).corners[1], QPoint(204, 50));
    canvas.release();
    QCOMPARE(canvas.dragMode, -1);
}

void tst_RuleCanvas::wholeShift_data()
{
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("shifted");
    // from a press at (150, 100) inside the square 100..200 x 50..150
    QTest::newRow("corner would reach x 0") << QPoint(50, 100) << false;
    QTest::newRow("corner would reach y 0") << QPoint(150, 50) << false;
    QTest::newRow("corner may reach x 1") << QPoint(51, 100) << true;
    QTest::newRow("corner may reach picW") << QPoint(270, 100) << true;
    QTest::newRow("but not beyond it") << QPoint(271, 100) << false;
    QTest::newRow("corner may reach picH") << QPoint(150, 190) << true;
    QTest::newRow("but not beyond it ") << QPoint(150, 191) << false;
}

void tst_RuleCanvas::wholeShift()
{
    QFETCH(QPoint, to);
    QFETCH(bool, shifted);
    AiSetupPage::GetMap map;
    RuleCanvas canvas = readyCanvas(map, true);
    const QPoint origin = canvas.pictureOrigin;
    QVERIFY(canvas.pressOnPage(QPoint(150, 100) + origin, map, canvasChannel, pixelFrame));
    QCOMPARE(canvas.dragMode, 5);
    QVERIFY(canvas.moveOnPage(to + origin, map, canvasChannel, pixelFrame));
    const QPoint delta = shifted ? to - QPoint(150, 100) : QPoint();
    const RuleQuad quad = storedQuad(map);
    for (int k = 0; k < 4; ++k)
        QCOMPARE(quad.corners[k], squareCorners.at(k) + delta);
    // a refused shift still moves the point the next shift is measured from
    QCOMPARE(canvas.lastPoint, to);
}

void tst_RuleCanvas::pictureEdges_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<bool>("handled");
    QTest::newRow("x = picW") << QPoint(320, 100) << true;
    QTest::newRow("y = picH") << QPoint(100, 240) << true;
    QTest::newRow("the corner (0, 0)") << QPoint(0, 0) << true;
    QTest::newRow("x = picW + 1") << QPoint(321, 100) << false;
    QTest::newRow("y = -1") << QPoint(100, -1) << false;
}

void tst_RuleCanvas::pictureEdges()
{
    QFETCH(QPoint, press);
    QFETCH(bool, handled);
    AiSetupPage::GetMap map = canvasMap(canvasRule({}));
    RuleCanvas canvas;
    canvas.pictureOrigin = QPoint(40, 30);
    QCOMPARE(canvas.pressOnPage(press + canvas.pictureOrigin, map, canvasChannel, deviceFrame), handled);
    QCOMPARE(canvas.cornerCount, handled ? 1 : 0);
    if (handled)
        QCOMPARE(storedQuad(map).corners[0], deviceFrame.toDevice(press));
    // a channel without a record ignores presses
    RuleCanvas other;
    QVERIFY(!other.pressOnPage(QPoint(100, 100), map, QStringLiteral("CH9"), deviceFrame));
    QVERIFY(!map.contains(QStringLiteral("CH9")));
}

void tst_RuleCanvas::painting_data()
{
    QTest::addColumn<QList<QPoint>>("corners");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("warning");
    QTest::newRow("unselected") << squareCorners << false << false;
    QTest::newRow("selected") << squareCorners << true << false;
    // clicked top-left, bottom-right, top-right, bottom-left
    const QList<QPoint> bowTie{QPoint(100, 50), QPoint(200, 150), QPoint(200, 50), QPoint(100, 150)};
    QTest::newRow("bow-tie") << bowTie << false << true;
}

void tst_RuleCanvas::painting()
{
    QFETCH(QList<QPoint>, corners);
    QFETCH(bool, selected);
    QFETCH(bool, warning);
    AiSetupPage::GetMap map = canvasMap(canvasRule(corners));
    RuleCanvas canvas;
    canvas.ruleSelected = selected;
    const QImage image = paintCanvas(canvas, map, pixelFrame);
    QVERIFY(canvas.ruleComplete);
    // in both the edge between corners 2 and 3 runs along x 200 (an antialiased 1-pixel line on a whole coordinate tints the two rows
    // beside it: yellow keeps its green, red loses it)
    const QRgb edge = image.pixel(200, 100 + 30);
    QVERIFY2(qBlue(edge) < 100 && qRed(edge) > 150, qPrintable(QColor(edge).name()));
    QCOMPARE(qGreen(edge) < 100, selected);
    bool black = false;
    for (int y = 0; y < 30 && !black; ++y) {
        for (int x = 0; x < 400 && !black; ++x)
            black = qGray(image.pixel(x, y)) < 80;
    }
    QCOMPARE(black, warning);
    // the handle at corner 3 is a red disc only while selected
    QCOMPARE(image.pixel(corners.at(2) + QPoint(0, 30)) == qRgb(255, 0, 0), selected);
}

void tst_RuleCanvas::deviceCopy_data()
{
    QTest::addColumn<QList<QPoint>>("corners");
    QTest::addColumn<bool>("sentAsDrawn");
    QTest::newRow("convex") << QList<QPoint>{{0, 0}, {100, 0}, {100, 100}, {0, 100}} << true;
    QTest::newRow("crossed") << QList<QPoint>{{0, 0}, {100, 100}, {100, 0}, {0, 100}} << false;
    QTest::newRow("empty") << QList<QPoint>{} << false;
}

void tst_RuleCanvas::deviceCopy()
{
    QFETCH(QList<QPoint>, corners);
    QFETCH(bool, sentAsDrawn);
    const QJsonObject rule = canvasRule(corners);
    const QJsonObject sent = RuleQuad::forDevice(rule);
    QCOMPARE(sent.value(QLatin1String("keep")).toInt(), 7);
    if (sentAsDrawn) {
        QCOMPARE(sent, rule);
    } else {
        const QJsonObject rect = sent.value(QLatin1String("rule_rect")).toObject();
        QCOMPARE(rect.size(), 8);
        for (const QJsonValue &value : rect)
            QCOMPARE(value, QJsonValue(0));
    }
}

QTEST_MAIN(tst_RuleCanvas)
#include "tst_rulecanvas.moc"
