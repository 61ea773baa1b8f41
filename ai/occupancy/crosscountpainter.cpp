/*
 * Draws a cross-count rule over its picture and tells the mouse engine what is on screen.
 * beginPaint has to come first, as it moves the painter to picture pixels and clips it; paintRule
 * then converts the rule's device coordinates and draws line, letters, arrow, badge, area and
 * warning in that order. Setting ruleDrawn and selectBoxRect is what lets a later press select or
 * drag the rule, so mouse handling depends on a completed paint.
 */
#include "ai/occupancy/crosscountpainter.h"

#include "ai/occupancy/crosscountengine.h"
#include "ai/occupancy/ktsceneccountwidget.h"
#include "ai/rules/rulecanvas.h"
#include "core/languagetable.h"

#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPixmap>

#include <climits>
#include <cmath>

namespace {

const QColor ccPaintRed(255, 0, 0);
const QColor ccPaintYellow(255, 255, 0);
const QColor ccPaintArrow(80, 241, 241);

QPen ccPen(const QColor &colour, int width)
{
    return QPen(QBrush(colour, Qt::SolidPattern), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

int ccPaintTrunc(double value)
{
    // NaN is taken out first, since clamping does not turn it into a value int can hold.
    if (!(value == value))
        return 0;
    return int(qBound(double(INT_MIN), value, double(INT_MAX)));
}

QPoint ccMiddle(QPoint a, QPoint b)
{
    return QPoint(int((qint64(a.x()) + b.x()) / 2), int((qint64(a.y()) + b.y()) / 2));
}

} // namespace

namespace CrossCountPainter {

SidePoints sidePoints(QPoint end1, QPoint end2)
{
    const QPoint m = ccMiddle(end1, end2);
    QPoint p1;
    QPoint p2;
    if (end1.x() == end2.x()) {
        // Equal x values also pass the test at the end, so A stands left and B right whichever way
        // a vertical line was drawn.
        p1 = QPoint(m.x() + 30, m.y());
        p2 = QPoint(m.x() - 30, m.y());
    } else if (end1.y() == end2.y()) {
        p1 = QPoint(m.x(), m.y() - 30);
        p2 = QPoint(m.x(), m.y() + 30);
    } else {
        // Ends (100, 100) and (200, 200) give -135 degrees and about -21.2 for both s and c, so p1
        // is (128, 171) and p2 is (171, 128). End 1 lies left of end 2, so A takes p1.
        const float t = std::atan2(float(end1.y()) - float(end2.y()), float(end1.x()) - float(end2.x()));
        const float s = 30.0f * std::sin(t);
        const float c = 30.0f * std::cos(t);
        p1 = QPoint(ccPaintTrunc(m.x() + s), ccPaintTrunc(m.y() - c));
        p2 = QPoint(ccPaintTrunc(m.x() - s), ccPaintTrunc(m.y() + c));
    }
    if (end1.x() >= end2.x())
        return {p2, p1};
    return {p1, p2};
}

Arrow arrowFor(QPoint middle, const SidePoints &sides, const QString &ruleType)
{
    Arrow arrow;
    if (ruleType == QLatin1String("A->B"))
        arrow.tip = sides.b;
    else if (ruleType == QLatin1String("B->A"))
        arrow.tip = sides.a;
    else
        return arrow;
    arrow.shown = true;
    arrow.from = middle;
    // Seven eighths of the way to the tip: from x 100 to a tip at 130 this is 126.25, cut to 126.
    const QPoint base(ccPaintTrunc(middle.x() + (double(arrow.tip.x()) - middle.x()) * 7 * 0.125),
                      ccPaintTrunc(middle.y() + (double(arrow.tip.y()) - middle.y()) * 7 * 0.125));
    ktSceneCCountWidget::rotatePoint(base, arrow.tip, 45, arrow.head1);
    ktSceneCCountWidget::rotatePoint(base, arrow.tip, 315, arrow.head2);
    return arrow;
}

Badge badgeAt(QPoint end1, const QSize &picture)
{
    // Opening toward the centre keeps the badge from being clipped at the near edges. End 1 at
    // (100, 50) in a 640 x 480 picture puts the box at (100, 50), the circle at (117, 50) and the
    // digit at (121, 64).
    const bool right = end1.x() < picture.width() / 2;
    const bool down = end1.y() < picture.height() / 2;
    Badge badge;
    badge.box = QRect(right ? end1.x() : end1.x() - 17, down ? end1.y() : end1.y() - 17, 17, 17);
    const int circleX = right ? end1.x() + 17 : end1.x() - 17;
    badge.circle = QRect(right ? circleX : circleX - 16, down ? end1.y() : end1.y() - 16, 16, 16);
    badge.digit = QPoint(right ? end1.x() + 21 : end1.x() - 30, down ? end1.y() + 14 : end1.y() - 3);
    return badge;
}

void beginPaint(QPainter &painter, const QPixmap &picture, QPoint origin)
{
    painter.setFont(QFont(QStringLiteral("Arial"), 12));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(origin);
    // Set after translate, so that the clip and the picture share one origin.
    painter.setClipRect(QRect(0, 0, picture.width(), picture.height()));
    painter.drawPixmap(0, 0, picture);
}

void paintRule(QPainter &painter, CrossCountEngine &engine, const QJsonObject &rule, const CrossCountFrame &frame,
               const WarningPlace &warning)
{
    if (!frame.usable())
        return;
    const CrossCountRule geometry = CrossCountRule::of(rule);
    // A rule without a line reads as two zero ends and stops here too, leaving ruleDrawn as it
    // was.
    if (geometry.end1 == geometry.end2)
        return;

    const QColor edge = engine.ruleSelected ? ccPaintRed : ccPaintYellow;
    const QPoint end1 = frame.lineToPicture(geometry.end1);
    const QPoint end2 = frame.lineToPicture(geometry.end2);
    const QPoint middle = ccMiddle(end1, end2);
    painter.setPen(ccPen(edge, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(end1, end2);
    if (engine.ruleSelected) {
        RuleCanvas::paintHandle(painter, end1);
        RuleCanvas::paintHandle(painter, end2);
    }

    const SidePoints sides = sidePoints(end1, end2);
    painter.setPen(ccPen(ccPaintYellow, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawText(sides.a + QPoint(1, 1), QStringLiteral("A"));
    painter.drawText(sides.b + QPoint(1, 1), QStringLiteral("B"));

    const Arrow arrow = arrowFor(middle, sides, rule.value(QLatin1String("rule_type")).toString());
    if (arrow.shown) {
        painter.setPen(ccPen(ccPaintArrow, 1));
        painter.drawLine(arrow.from, arrow.tip);
        painter.drawLine(arrow.tip, arrow.head1);
        painter.drawLine(arrow.tip, arrow.head2);
    }

    if (engine.drawingLine)
        return;
    // Not reached while a line is being drawn, whose area is laid out only at release.
    engine.ruleDrawn = true;

    const Badge badge = badgeAt(end1, frame.picture);
    engine.selectBoxRect = badge.box;
    painter.setPen(ccPen(ccPaintRed, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(badge.box);
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawEllipse(badge.circle);
    painter.setBrush(Qt::NoBrush);
    painter.drawText(badge.digit, QStringLiteral("1"));
    if (engine.ruleSelected)
        RuleCanvas::paintCheckMark(painter, badge.box);

    for (int k = 0; k < 4; ++k) {
        const QPoint from = frame.rectToPicture(geometry.corners[k]);
        const QPoint to = frame.rectToPicture(geometry.corners[(k + 1) % 4]);
        painter.setPen(ccPen(edge, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(from, to);
        if (engine.ruleSelected) {
            // Keeps painter changes made for the handle from reaching the next edge.
            painter.save();
            RuleCanvas::paintHandle(painter, from);
            painter.restore();
        }
    }

    const std::array<QPoint, 4> &c = geometry.corners;
    // Tested on device coordinates, so truncation to pixels cannot change the answer.
    if (!ktSceneCCountWidget::isConvexQuad(c[0], c[1], c[2], c[3])) {
        painter.save();
        // Replaces the picture's clip, which would hide text above y 0; restore brings that clip
        // back.
        painter.setClipRect(warning.clip);
        painter.setPen(ccPen(Qt::black, 1));
        painter.drawText(warning.baseline, LanguageTable::text(1636));
        painter.restore();
    }
}

} // namespace CrossCountPainter
