// The cross-count rule's mouse engine and painter geometry: what a press on
// a selected rule picks, the move threshold, the laid-out area and the
// length a new line needs, the quadrant a corner must keep, refused whole
// moves and end moves, and where the side letters and the badge go.

#include "ai/occupancy/crosscountengine.h"
#include "ai/occupancy/crosscountpainter.h"
#include "core/languagetable.h"

#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>
#include <QtTest>

#include <array>

namespace {

using Corners = std::array<QPoint, 4>;

// Device units equal to pixels, so that the hit tests read plainly.
CrossCountFrame ccFrame(int xMax = 320, int yMax = 240, QSize picture = QSize(320, 240))
{
    // With the defaults one unit is one pixel, and line and area share the same bounds. A caller
    // that passes only xMax = 640 keeps the 320 pixel picture, so two units then fall on each
    // pixel across.
    CrossCountFrame frame;
    frame.xMaxLine = frame.xMaxRect = xMax;
    frame.yMaxLine = frame.yMaxRect = yMax;
    frame.picture = picture;
    return frame;
}

// Left out, corners is four points at (0, 0), which the loadedCorners rows treat as a rule without
// an area.
CrossCountRule ccRule(QPoint end1, QPoint end2, const Corners &corners = {})
{
    CrossCountRule rule;
    rule.end1 = end1;
    rule.end2 = end2;
    rule.corners = corners;
    return rule;
}

// A 200-unit horizontal line through (160, 120) with its laid-out area:
// 75 along the line to each side of the middle, 75 across.
const CrossCountRule ccLaidOut = ccRule(QPoint(60, 120), QPoint(260, 120),
                                        {QPoint(235, 195), QPoint(85, 195), QPoint(85, 45), QPoint(235, 45)});
// The same area as offsets from the line's middle: x runs along the line from end 1 to end 2, y
// across it, positive below this line. Corner 1 is (235, 195) - (160, 120) = (75, 75). Index k
// holds corner k + 1, so the order must match ccLaidOut.
const Corners ccLaidOutFrame{QPoint(75, 75), QPoint(-75, 75), QPoint(-75, -75), QPoint(75, -75)};

// An engine showing rule as drawn and selected, as after a click in its
// check box.
CrossCountEngine ccSelected(const CrossCountRule &rule)
{
    // The check box sits in the top right, covering x 300..316 and y 0..16, so that the presses on
    // the rule don't toggle it by accident. loadCorners must run here because the end moves
    // rebuild the area from lineFrameCorners.
    CrossCountEngine engine;
    engine.ruleDrawn = true;
    engine.ruleSelected = true;
    engine.selectBoxRect = QRect(300, 0, 17, 17);
    engine.loadCorners(rule);
    return engine;
}

// One press, one move to target, as the page hands them over.
bool ccDrag(CrossCountEngine &engine, CrossCountRule &rule, QPoint from, QPoint to,
            const CrossCountFrame &frame = ccFrame())
{
    // False has two meanings here: track found the move too small, or step refused it. The &&
    // keeps step from running on a move that track did not take, so callers that want to see a
    // refusal must move at least 4 on one axis.
    engine.press(from, rule, frame);
    return engine.track(to) && engine.step(rule, frame);
}

} // namespace

// QFETCH and addColumn need both types known to the meta-type system. The Corners alias also keeps
// the comma of std::array<QPoint, 4> out of the macro's argument.
Q_DECLARE_METATYPE(CrossCountRule)
Q_DECLARE_METATYPE(Corners)

class tst_KtSetupCCountEngine : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase first and then the slots in this order. A slot named X_data fills
    // the table for X, which runs once per row, so the two names must stay in step.
    void initTestCase();
    void pressPicks_data();
    void pressPicks();
    void checkBoxToggles();
    void smallMovesWait_data();
    void smallMovesWait();
    void newLine_data();
    void newLine();
    void cornerKeepsItsQuadrant_data();
    void cornerKeepsItsQuadrant();
    void wholeMove_data();
    void wholeMove();
    void refusedStepIsUsedUp();
    void endMove_data();
    void endMove();
    void unusableFrameIgnoresTheMouse_data();
    void unusableFrameIgnoresTheMouse();
    void loadedCorners_data();
    void loadedCorners();
    void letterSides_data();
    void letterSides();
    void arrowAndBadge();
    void paintPublishesTheCheckBox();
};

void tst_KtSetupCCountEngine::initTestCase()
{
    // With the variable unset the path starts at the root directory and the text stays empty. A
    // failed QVERIFY in initTestCase skips the test functions, so a missing language table shows
    // up here and not as an odd painting failure.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(1636).isEmpty());
}

// Modes 1 to 4 are the corners, 5 the whole rule, 6 and 7 the line's ends, and -1 nothing.
void tst_KtSetupCCountEngine::pressPicks_data()
{
    QTest::addColumn<CrossCountRule>("rule");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("mode");
    // The corners stay at zero, so a 5 on this line can only come from the band around it. At y =
    // 120 the line is at x = 165, which makes 159 and 171 the points 6 to either side.
    const CrossCountRule steep = ccRule(QPoint(160, 20), QPoint(170, 220));
    // The handle is not symmetric: it reaches 6 left and above but only 5 right and below. For
    // corner 2 at (85, 195) that is x 79..90 and y 189..200, hence the misses at 78 and 201.
    QTest::newRow("corner 2 handle, 6 left and above") << ccLaidOut << QPoint(79, 189) << 2;
    QTest::newRow("corner 2 handle, 5 right and below") << ccLaidOut << QPoint(90, 200) << 2;
    QTest::newRow("7 left of corner 2: nothing") << ccLaidOut << QPoint(78, 195) << -1;
    QTest::newRow("6 below corner 2: nothing") << ccLaidOut << QPoint(85, 201) << -1;
    QTest::newRow("6 right of corner 2, in the area: whole rule") << ccLaidOut << QPoint(91, 189) << 5;
    QTest::newRow("corner 4 handle") << ccLaidOut << QPoint(235, 45) << 4;
    QTest::newRow("line end 1 handle") << ccLaidOut << QPoint(55, 125) << 6;
    QTest::newRow("line end 2 handle") << ccLaidOut << QPoint(265, 115) << 7;
    // The press is 1 pixel from both points, so both handles cover it and only the order of the
    // checks decides.
    QTest::newRow("corner 1 over end 1: the corner wins")
        << ccRule(QPoint(60, 120), QPoint(260, 120), {QPoint(62, 122), QPoint(0, 0), QPoint(0, 0), QPoint(0, 0)})
        << QPoint(61, 121) << 1;
    // x = 70 lies 10 right of end 1, clear of its handle, and 15 left of the area, which starts at
    // 85. Only the band along the line is left to answer.
    QTest::newRow("band 6 above a flat line, beside the area") << ccLaidOut << QPoint(70, 114) << 5;
    QTest::newRow("8 above a flat line, beside the area: nothing") << ccLaidOut << QPoint(70, 112) << -1;
    QTest::newRow("band 6 left of a steep line's middle") << steep << QPoint(159, 120) << 5;
    QTest::newRow("band 6 right of a steep line's middle") << steep << QPoint(171, 120) << 5;
    QTest::newRow("8 left of a steep line: nothing") << steep << QPoint(157, 120) << -1;
    // 50 below the line is far outside the band, so this hit comes from the area itself.
    QTest::newRow("inside the area") << ccLaidOut << QPoint(160, 170) << 5;
}

void tst_KtSetupCCountEngine::pressPicks()
{
    QFETCH(CrossCountRule, rule);
    QFETCH(QPoint, press);
    QFETCH(int, mode);
    CrossCountEngine engine = ccSelected(rule);
    engine.press(press, rule, ccFrame());
    QCOMPARE(engine.dragMode, mode);
    QVERIFY(!engine.drawingLine);
    // lastPoint is where the first track measures from, so it matters only when the press picked
    // something.
    if (mode != -1)
        QCOMPARE(engine.lastPoint, press);

    // an unselected rule offers nothing to drag
    CrossCountEngine idle = ccSelected(rule);
    // Only the selection differs from the engine above, so the same press must now give -1 even on
    // a handle.
    idle.ruleSelected = false;
    idle.press(press, rule, ccFrame());
    QCOMPARE(idle.dragMode, -1);
}

void tst_KtSetupCCountEngine::checkBoxToggles()
{
    CrossCountEngine engine = ccSelected(ccLaidOut);
    // A 17 by 17 QRect at (60, 103) ends at (76, 119), so the two presses below hit its last and
    // first pixel.
    engine.selectBoxRect = QRect(60, 103, 17, 17);
    // The point is also 1 above the line, inside the band that would give mode 5. Staying at -1
    // shows that the check box is asked first and uses up the press.
    engine.press(QPoint(76, 119), ccLaidOut, ccFrame());
    QVERIFY(!engine.ruleSelected);
    QCOMPARE(engine.dragMode, -1);
    engine.press(QPoint(60, 103), ccLaidOut, ccFrame());
    QVERIFY(engine.ruleSelected);

    // no rule on screen yet: every press starts a new line
    CrossCountEngine fresh;
    fresh.selectBoxRect = QRect(60, 103, 17, 17);
    // The press is inside the box rectangle, yet it starts a line: the box counts only while a
    // rule is drawn.
    fresh.press(QPoint(66, 110), ccLaidOut, ccFrame());
    QCOMPARE(fresh.dragMode, 0);
    QVERIFY(fresh.drawingLine);
}

void tst_KtSetupCCountEngine::smallMovesWait_data()
{
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("taken");
    QTest::newRow("3 and 3: waits") << QPoint(103, 103) << false;
    QTest::newRow("-3 and -3: waits") << QPoint(97, 97) << false;
    QTest::newRow("4 across") << QPoint(104, 100) << true;
    QTest::newRow("4 up") << QPoint(100, 96) << true;
}

void tst_KtSetupCCountEngine::smallMovesWait()
{
    QFETCH(QPoint, to);
    QFETCH(bool, taken);
    CrossCountEngine engine;
    CrossCountRule rule;
    // A fresh engine has no rule drawn, so this press begins a new line at (100, 100).
    engine.press(QPoint(100, 100), rule, ccFrame());
    QCOMPARE(engine.track(to), taken);
    // currentPoint follows the mouse even when the move is not taken; lastPoint must stay behind,
    // or the distance could not build up.
    QCOMPARE(engine.currentPoint, to);
    if (!taken) {
        // the small moves add up: one more pixel applies the whole step
        const QPoint further = to + QPoint(to.x() > 100 ? 1 : -1, 0);
        // From (103, 103) to (104, 103) is 1 pixel, but 4 from the press. Measured from the
        // previous move instead, a slow drag would never start.
        QVERIFY(engine.track(further));
        QVERIFY(engine.step(rule, ccFrame()));
        QCOMPARE(rule.end2, further);
    } else {
        QVERIFY(engine.step(rule, ccFrame()));
        QCOMPARE(rule.end1, QPoint(100, 100));
        QCOMPARE(rule.end2, to);
    }
    // A step ends by moving lastPoint up to currentPoint, which makes it the origin of the next
    // threshold.
    QCOMPARE(engine.lastPoint, engine.currentPoint);
}

void tst_KtSetupCCountEngine::newLine_data()
{
    QTest::addColumn<int>("xMax");
    QTest::addColumn<QPoint>("end1");
    QTest::addColumn<QPoint>("end2");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<Corners>("frameCorners");
    // The half width along the line is 3/8 of its length, 150 of 400, where the 200 unit line gets
    // 75. The 75 across stays the same for both lengths.
    QTest::newRow("400 units: 150 along, 75 across") << 640 << QPoint(200, 120) << QPoint(600, 120) << true
                                                    << Corners{QPoint(150, 75), QPoint(-150, 75), QPoint(-150, -75),
                                                               QPoint(150, -75)};
    QTest::newRow("exactly 200") << 320 << QPoint(60, 120) << QPoint(260, 120) << true << ccLaidOutFrame;
    QTest::newRow("199 along an axis") << 320 << QPoint(60, 120) << QPoint(259, 120) << false << Corners{};
    // 120 across and 160 down give a length of exactly 200. The middle is (160, 130) and the
    // area's lowest corner comes to y = 235, still inside 240.
    QTest::newRow("exactly 200 aslant") << 320 << QPoint(100, 50) << QPoint(220, 210) << true << ccLaidOutFrame;
    // 119 and 160 give 199.4, which must not be rounded up to 200 before the comparison.
    QTest::newRow("199.4 aslant") << 320 << QPoint(100, 50) << QPoint(219, 210) << false << Corners{};
    // The line is 250 long and its area fits, so the refusal comes from the end at x = 0 alone.
    QTest::newRow("an end on the left edge") << 320 << QPoint(0, 120) << QPoint(250, 120) << false << Corners{};
    // Long enough, but 200 + 75 = 275 is past the lower bound of 240.
    QTest::newRow("area below the picture") << 320 << QPoint(60, 200) << QPoint(260, 200) << false << Corners{};
    QTest::newRow("no length: a click") << 320 << QPoint(60, 120) << QPoint(60, 120) << false << Corners{};
}

void tst_KtSetupCCountEngine::newLine()
{
    QFETCH(int, xMax);
    QFETCH(QPoint, end1);
    QFETCH(QPoint, end2);
    QFETCH(bool, kept);
    QFETCH(Corners, frameCorners);
    CrossCountEngine engine;
    // The state is set by hand, without press and track, so that release judges nothing but the
    // two ends given in the row.
    engine.dragMode = 0;
    engine.drawingLine = true;
    CrossCountRule rule = ccRule(end1, end2);
    const CrossCountEngine::Release result = engine.release(rule, ccFrame(xMax));
    QCOMPARE(result, kept ? CrossCountEngine::Release::LaidOut : CrossCountEngine::Release::Refused);
    QCOMPARE(engine.dragMode, -1);
    QVERIFY(!engine.drawingLine);
    if (!kept)
        return;
    QCOMPARE(engine.lineFrameCorners, frameCorners);
    // Only on a flat line do the line's axes match those of the picture, so that the corners
    // follow by plain addition. For the 400 unit row: middle 400, along 150, giving x 550 and 250.
    // The aslant row is checked through its offsets only.
    if (end1.y() == end2.y()) {
        const int middle = (end1.x() + end2.x()) / 2;
        const int along = frameCorners[0].x();
        QCOMPARE(rule.corners, (Corners{QPoint(middle + along, end1.y() + 75), QPoint(middle - along, end1.y() + 75),
                                        QPoint(middle - along, end1.y() - 75), QPoint(middle + along, end1.y() - 75)}));
    }
}

// A corner must stay on its own side of both axes, 50 to 100 along the line and at least 50
// across, limits included. Corner 2 at x = 110 has offset -50 and is taken; at 111 it is -49 and
// refused.
void tst_KtSetupCCountEngine::cornerKeepsItsQuadrant_data()
{
    QTest::addColumn<int>("corner");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("taken");
    // the line runs from (60, 120) to (260, 120): half length 100, middle (160, 120)
    QTest::newRow("corner 2 at 50 from the perpendicular") << 2 << QPoint(110, 195) << true;
    QTest::newRow("corner 2 within 50 of the perpendicular") << 2 << QPoint(111, 195) << false;
    QTest::newRow("corner 2 at half the length") << 2 << QPoint(60, 195) << true;
    QTest::newRow("corner 2 beyond half the length") << 2 << QPoint(59, 195) << false;
    QTest::newRow("corner 2 at 50 from the line") << 2 << QPoint(85, 170) << true;
    QTest::newRow("corner 2 within 50 of the line") << 2 << QPoint(85, 169) << false;
    QTest::newRow("corner 2 across the line") << 2 << QPoint(85, 60) << false;
    QTest::newRow("corner 1 in its quadrant") << 1 << QPoint(210, 180) << true;
    QTest::newRow("corner 1 behind the perpendicular") << 1 << QPoint(150, 195) << false;
    QTest::newRow("corner 3 in its quadrant") << 3 << QPoint(100, 60) << true;
    QTest::newRow("corner 3 below the line") << 3 << QPoint(100, 171) << false;
    QTest::newRow("corner 4 in its quadrant") << 4 << QPoint(220, 60) << true;
    QTest::newRow("corner 4 beyond half the length") << 4 << QPoint(265, 60) << false;
}

void tst_KtSetupCCountEngine::cornerKeepsItsQuadrant()
{
    QFETCH(int, corner);
    QFETCH(QPoint, to);
    QFETCH(bool, taken);
    CrossCountRule rule = ccLaidOut;
    CrossCountEngine engine = ccSelected(rule);
    // corner counts from 1 and the array from 0. Pressing exactly on the corner makes dragMode
    // equal to the corner's number.
    QCOMPARE(ccDrag(engine, rule, ccLaidOut.corners[corner - 1], to), taken);
    // A refused step does not end the drag: the mode stays until the release.
    QCOMPARE(engine.dragMode, corner);
    QCOMPARE(rule.corners[corner - 1], taken ? to : ccLaidOut.corners[corner - 1]);
    // The stored offset must change together with the corner, or a later end move would bring the
    // old area back.
    QCOMPARE(engine.lineFrameCorners[corner - 1], taken ? to - QPoint(160, 120) : ccLaidOutFrame[corner - 1]);
    QCOMPARE(rule.end1, ccLaidOut.end1);
    QCOMPARE(rule.end2, ccLaidOut.end2);
}

void tst_KtSetupCCountEngine::wholeMove_data()
{
    QTest::addColumn<QPoint>("shift");
    QTest::addColumn<bool>("taken");
    // the rule spans x 60..260 and y 45..195 of a 320 x 240 picture
    QTest::newRow("inside") << QPoint(10, 10) << true;
    // The upper bounds are inclusive: 195 + 45 = 240 is taken and 241 is not.
    QTest::newRow("area onto the bottom edge") << QPoint(0, 45) << true;
    QTest::newRow("area past the bottom edge") << QPoint(0, 46) << false;
    QTest::newRow("line end to pixel 1") << QPoint(-59, 0) << true;
    // The lower bounds are exclusive: 60 - 60 = 0 is refused, though the area's left side would
    // only be at 25. The top edge works the same way, where 45 - 45 = 0 is refused.
    QTest::newRow("line end to pixel 0") << QPoint(-60, 0) << false;
    QTest::newRow("area past the top edge") << QPoint(0, -45) << false;
    QTest::newRow("onto the right edge") << QPoint(60, 0) << true;
    QTest::newRow("past the right edge") << QPoint(61, 0) << false;
}

void tst_KtSetupCCountEngine::wholeMove()
{
    QFETCH(QPoint, shift);
    QFETCH(bool, taken);
    CrossCountRule rule = ccLaidOut;
    CrossCountEngine engine = ccSelected(rule);
    // 30 below the line is inside the area but clear of the band and the handles.
    const QPoint from(160, 150);
    QCOMPARE(ccDrag(engine, rule, from, from + shift), taken);
    QCOMPARE(engine.dragMode, 5);
    const QPoint moved = taken ? shift : QPoint();
    QCOMPARE(rule.end1, ccLaidOut.end1 + moved);
    QCOMPARE(rule.end2, ccLaidOut.end2 + moved);
    for (int k = 0; k < 4; ++k)
        QCOMPARE(rule.corners[k], ccLaidOut.corners[k] + moved);
    // the rule keeps its shape against the line
    QCOMPARE(engine.lineFrameCorners, ccLaidOutFrame);
}

void tst_KtSetupCCountEngine::refusedStepIsUsedUp()
{
    CrossCountRule rule = ccLaidOut;
    CrossCountEngine engine = ccSelected(rule);
    // 195 + 50 = 245 is past the lower bound, so the rule stays, but lastPoint still moves on to
    // (160, 200).
    QVERIFY(!ccDrag(engine, rule, QPoint(160, 150), QPoint(160, 200)));
    QCOMPARE(rule.corners, ccLaidOut.corners);
    // the way back is measured from where the refused step ended
    QVERIFY(engine.track(QPoint(160, 196)));
    QVERIFY(engine.step(rule, ccFrame()));
    QCOMPARE(rule.end1, ccLaidOut.end1 + QPoint(0, -4));
    QCOMPARE(rule.corners[0], ccLaidOut.corners[0] + QPoint(0, -4));

    // a refused corner step as well
    CrossCountRule other = ccLaidOut;
    CrossCountEngine corner = ccSelected(other);
    QVERIFY(!ccDrag(corner, other, QPoint(85, 195), QPoint(130, 195)));
    QVERIFY(corner.track(QPoint(126, 195)));
    // A corner goes to the pointer itself and not by the difference: x = 126 is 34 from the
    // perpendicular and refused. Shifting by -4 would have given 81, a permitted place.
    QVERIFY(!corner.step(other, ccFrame()));
    QCOMPARE(other.corners[1], ccLaidOut.corners[1]);
    QCOMPARE(corner.lastPoint, QPoint(126, 195));
}

void tst_KtSetupCCountEngine::endMove_data()
{
    QTest::addColumn<int>("end");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("taken");
    // The line grows to 240 and its middle moves to (180, 120). The offsets are kept, so the area
    // shifts 20 to the right without changing size.
    QTest::newRow("end 2 outward: the area follows") << 2 << QPoint(300, 120) << true;
    // 60 to 250 is 190 long, half of it 95, under the 100 needed.
    QTest::newRow("end 2 inward below half length 100") << 2 << QPoint(250, 120) << false;
    QTest::newRow("end 1 inward below half length 100") << 1 << QPoint(70, 120) << false;
    // The line is long enough, about 224, but it now tilts, and the offset (-75, -75) turned with
    // it puts corner 3 near y = -31.
    QTest::newRow("end 1 up: corner 3 leaves the picture") << 1 << QPoint(60, 20) << false;
    QTest::newRow("end 1 a little down") << 1 << QPoint(60, 140) << true;
}

void tst_KtSetupCCountEngine::endMove()
{
    QFETCH(int, end);
    QFETCH(QPoint, to);
    QFETCH(bool, taken);
    CrossCountRule rule = ccLaidOut;
    CrossCountEngine engine = ccSelected(rule);
    const QPoint from = end == 1 ? ccLaidOut.end1 : ccLaidOut.end2;
    engine.press(from, rule, ccFrame());
    QCOMPARE(engine.dragMode, end == 1 ? 6 : 7);
    const bool stepped = engine.track(to);
    QCOMPARE(stepped && engine.step(rule, ccFrame()), taken);
    QCOMPARE(rule.end1, end == 1 && taken ? to : ccLaidOut.end1);
    QCOMPARE(rule.end2, end == 2 && taken ? to : ccLaidOut.end2);
    // An end move takes the offsets as given and works out the corners from them, so they are
    // equal before and after, taken or not.
    QCOMPARE(engine.lineFrameCorners, ccLaidOutFrame);
    if (taken) {
        // the area keeps its offsets in the line's frame
        CrossCountEngine reloaded;
        reloaded.loadCorners(rule);
        for (int k = 0; k < 4; ++k) {
            // Corners are whole pixels, so turning them back into the line's frame loses a little
            // to rounding; 2 units are allowed for it.
            QVERIFY2(qAbs(reloaded.lineFrameCorners[k].x() - ccLaidOutFrame[k].x()) <= 2, qPrintable(QString::number(k)));
            QVERIFY2(qAbs(reloaded.lineFrameCorners[k].y() - ccLaidOutFrame[k].y()) <= 2, qPrintable(QString::number(k)));
        }
    } else {
        QCOMPARE(rule.corners, ccLaidOut.corners);
    }
}

void tst_KtSetupCCountEngine::unusableFrameIgnoresTheMouse_data()
{
    QTest::addColumn<int>("xMax");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("no line bound") << 0 << QSize(320, 240);
    QTest::newRow("negative bound") << -320 << QSize(320, 240);
    QTest::newRow("picture without width") << 320 << QSize(0, 240);
    // A default QSize is -1 by -1, so the check has to cover negative sizes as well as zero.
    QTest::newRow("no picture") << 320 << QSize();
}

void tst_KtSetupCCountEngine::unusableFrameIgnoresTheMouse()
{
    QFETCH(int, xMax);
    QFETCH(QSize, picture);
    const CrossCountFrame frame = ccFrame(xMax, 240, picture);
    // The engine's ...On calls work on a record that holds the rule as a JSON object under
    // rule_info. The copy taken next shows that none of the three calls writes to it.
    QVariantMap record{{QStringLiteral("rule_info"), QVariant(ccLaidOut.appliedTo(QJsonObject()))}};
    const QVariantMap before = record;
    CrossCountEngine engine;
    QVERIFY(!engine.pressOn(QPoint(10, 10), &record, frame));
    QCOMPARE(engine.dragMode, -1);
    QVERIFY(!engine.moveOn(QPoint(100, 100), &record, frame));
    // No drag was begun, so the release reports Ended and not Refused, which is kept for a new
    // line that fails.
    QCOMPARE(engine.releaseOn(&record, frame), CrossCountEngine::Release::Ended);
    QCOMPARE(record, before);

    // nothing but the picture is painted
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    CrossCountPainter::paintRule(painter, engine, record.value(QStringLiteral("rule_info")).toJsonObject(), frame);
    painter.end();
    QVERIFY(!engine.ruleDrawn);
    // This pixel is the middle of the line, where a painted rule would show.
    QCOMPARE(image.pixelColor(160, 120), QColor(Qt::gray));
}

void tst_KtSetupCCountEngine::loadedCorners_data()
{
    QTest::addColumn<CrossCountRule>("rule");
    QTest::addColumn<Corners>("expected");
    QTest::newRow("laid-out area") << ccLaidOut << ccLaidOutFrame;
    // A corner at (0, 0) is a real corner as long as the others are not zero too: it loads as
    // (-160, -120).
    QTest::newRow("area on the left and top edges")
        << ccRule(QPoint(60, 120), QPoint(260, 120), {QPoint(235, 195), QPoint(0, 195), QPoint(0, 0), QPoint(235, 0)})
        << Corners{QPoint(75, 75), QPoint(-160, 75), QPoint(-160, -120), QPoint(75, -120)};
    // Four zero corners mean no area. Converted like the rest they would each become (-160, -120).
    QTest::newRow("no area: back to zero") << ccRule(QPoint(60, 120), QPoint(260, 120)) << Corners{};
}

void tst_KtSetupCCountEngine::loadedCorners()
{
    QFETCH(CrossCountRule, rule);
    QFETCH(Corners, expected);
    CrossCountEngine engine;
    // Values other than zero beforehand, so that the last row proves the load clears old offsets
    // and does not merely leave them.
    engine.lineFrameCorners = {QPoint(1, 2), QPoint(3, 4), QPoint(5, 6), QPoint(7, 8)};
    engine.loadCorners(rule);
    QCOMPARE(engine.lineFrameCorners, expected);
}

// Each letter sits 30 from the line's middle, square to the line. Swapping the ends swaps the
// letters on a flat line but not on the vertical or aslant ones here.
void tst_KtSetupCCountEngine::letterSides_data()
{
    QTest::addColumn<QPoint>("end1");
    QTest::addColumn<QPoint>("end2");
    QTest::addColumn<QPoint>("a");
    QTest::addColumn<QPoint>("b");
    QTest::newRow("vertical, down: A left") << QPoint(100, 50) << QPoint(100, 150) << QPoint(70, 100) << QPoint(130, 100);
    QTest::newRow("vertical, up: A left") << QPoint(100, 150) << QPoint(100, 50) << QPoint(70, 100) << QPoint(130, 100);
    QTest::newRow("flat, left to right: A above") << QPoint(50, 100) << QPoint(150, 100) << QPoint(100, 70) << QPoint(100, 130);
    QTest::newRow("flat, right to left: A below") << QPoint(150, 100) << QPoint(50, 100) << QPoint(100, 130) << QPoint(100, 70);
    // The middle is (150, 125) and the exact points are near (136.6, 151.8) and (163.4, 98.2). The
    // fractions are cut off, not rounded.
    QTest::newRow("aslant: A below") << QPoint(100, 100) << QPoint(200, 150) << QPoint(136, 151) << QPoint(163, 98);
    QTest::newRow("aslant, ends swapped: A below") << QPoint(200, 150) << QPoint(100, 100) << QPoint(136, 151)
                                                   << QPoint(163, 98);
}

void tst_KtSetupCCountEngine::letterSides()
{
    QFETCH(QPoint, end1);
    QFETCH(QPoint, end2);
    QFETCH(QPoint, a);
    QFETCH(QPoint, b);
    const CrossCountPainter::SidePoints sides = CrossCountPainter::sidePoints(end1, end2);
    QCOMPARE(sides.a, a);
    QCOMPARE(sides.b, b);
}

void tst_KtSetupCCountEngine::arrowAndBadge()
{
    const CrossCountPainter::SidePoints sides{QPoint(100, 70), QPoint(100, 130)};
    const QPoint middle(100, 100);
    const CrossCountPainter::Arrow toB = CrossCountPainter::arrowFor(middle, sides, QStringLiteral("A->B"));
    QVERIFY(toB.shown);
    QCOMPARE(toB.from, middle);
    QCOMPARE(toB.tip, sides.b);
    // the head's strokes start at the tip and reach back toward the middle
    QVERIFY(toB.head1.y() < toB.tip.y() && toB.head2.y() < toB.tip.y());
    QVERIFY(toB.head1.x() != toB.head2.x());
    QCOMPARE(CrossCountPainter::arrowFor(middle, sides, QStringLiteral("B->A")).tip, sides.a);
    QVERIFY(!CrossCountPainter::arrowFor(middle, sides, QStringLiteral("A<->B")).shown);

    const QSize picture(320, 240);
    // The badge grows from the point toward the inside of the picture. Here the box starts at 50
    // and the circle follows at 50 + 17 = 67.
    const CrossCountPainter::Badge upperLeft = CrossCountPainter::badgeAt(QPoint(50, 50), picture);
    QCOMPARE(upperLeft.box, QRect(50, 50, 17, 17));
    QCOMPARE(upperLeft.circle, QRect(67, 50, 16, 16));
    QCOMPARE(upperLeft.digit, QPoint(71, 64));
    // In the lower right it grows left and up: the box starts at 250 - 17 = 233 and the circle at
    // 233 - 16 = 217.
    const CrossCountPainter::Badge lowerRight = CrossCountPainter::badgeAt(QPoint(250, 200), picture);
    QCOMPARE(lowerRight.box, QRect(233, 183, 17, 17));
    QCOMPARE(lowerRight.circle, QRect(217, 184, 16, 16));
    QCOMPARE(lowerRight.digit, QPoint(220, 197));
}

void tst_KtSetupCCountEngine::paintPublishesTheCheckBox()
{
    // Corners 2 and 3 are swapped against ccLaidOut, so two sides of the outline cross at (160,
    // 120).
    const QJsonObject bowTie = ccRule(QPoint(60, 120), QPoint(260, 120),
                                      {QPoint(235, 195), QPoint(85, 45), QPoint(85, 195), QPoint(235, 45)})
                                   .appliedTo(QJsonObject{{QStringLiteral("rule_type"), QStringLiteral("A->B")}});
    QPixmap picture(320, 240);
    picture.fill(Qt::gray);
    // The picture goes 30 down, filling rows 30 to 269, which leaves a free band of 30 rows above
    // and below it.
    QImage image(320, 300, QImage::Format_RGB32);
    image.fill(Qt::white);

    // while the line is being drawn: no badge yet, and the rule does not count as shown
    CrossCountEngine engine;
    engine.drawingLine = true;
    {
        // The inner block ends the painter before the image is filled or read again.
        QPainter painter(&image);
        CrossCountPainter::beginPaint(painter, picture, QPoint(0, 30));
        CrossCountPainter::paintRule(painter, engine, bowTie, ccFrame());
    }
    QVERIFY(!engine.ruleDrawn);
    QVERIFY(!engine.selectBoxRect.isValid());

    engine.drawingLine = false;
    // Wiped so that dark pixels found below can only come from the second pass.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CrossCountPainter::beginPaint(painter, picture, QPoint(0, 30));
        CrossCountPainter::paintRule(painter, engine, bowTie, ccFrame());
    }
    QVERIFY(engine.ruleDrawn);
    // The rectangle is relative to the picture, without the offset of 30, so it can be compared
    // with mouse points. End 1 at y = 120 is exactly half of 240 and counts as the lower half, so
    // the box goes up: 120 - 17 = 103.
    QCOMPARE(engine.selectBoxRect, QRect(60, 103, 17, 17));
    // the warning goes in the band above the picture, in black
    bool dark = false;
    // White and the gray of the picture are both well above 64, so only drawn text can pass. The
    // limit leaves room for smoothed edges that are not fully black.
    for (int x = 0; x < 320 && !dark; ++x) {
        for (int y = 0; y < 30 && !dark; ++y)
            dark = qGray(image.pixel(x, y)) < 64;
    }
    QVERIFY(dark);
}

// QPixmap needs a GUI application object, which this main creates. The moc include below is needed
// because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(tst_KtSetupCCountEngine)
#include "tst_ktsetupccountengine.moc"
