// The face-detection rule over the channel picture: the quadrilateral on the
// shared rule canvas, and the page's own directed line with its select box,
// number badge, side letters and direction arrow.
#include "ai/rules/ktsetupfdwidget.h"

#include "ai/occupancy/ktsceneccountwidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <climits>

namespace FDDrawing {

const QColor red(255, 0, 0);
const QColor yellow(255, 255, 0);
const QColor arrow(80, 241, 241);

// Edits under way on the line (dragMode values of this page).
constexpr int NewLine = 6;
constexpr int DragEndA = 7;
constexpr int DragEndB = 8;
constexpr int MoveLine = 9;

// pixel + shift within [0, width] x [0, height]; device values can put a
// pixel anywhere in int, so the sum is formed in 64 bits.
bool insideAfterShift(QPoint pixel, QPoint shift, const QSize &picture)
{
    const qint64 x = qint64(pixel.x()) + shift.x();
    const qint64 y = qint64(pixel.y()) + shift.y();
    return x >= 0 && x <= picture.width() && y >= 0 && y <= picture.height();
}

QPoint shifted(QPoint point, QPoint shift)
{
    return QPoint(int(qBound<qint64>(INT_MIN, qint64(point.x()) + shift.x(), INT_MAX)),
                  int(qBound<qint64>(INT_MIN, qint64(point.y()) + shift.y(), INT_MAX)));
}

} // namespace FDDrawing

void ktSetupFDWidget::paintEvent(QPaintEvent *)
{
    if (!getMap.contains(currentChannel) || !rangeMap.contains(currentChannel))
        return;
    m_canvas.pictureOrigin = QPoint(pictureLeft(), 30);
    QPainter painter(this);
    m_canvas.beginPaint(painter, picture);
    const QJsonObject rule = RuleCanvas::ruleOf(getMap, currentChannel);
    if (quadKind()) {
        if (!fullScreen())
            m_canvas.paintQuad(painter, RuleQuad::of(rule), quadFrame());
        return;
    }
    const RuleFrame frame = lineFrame();
    if (frame.usable())
        paintLine(painter, RuleLine::of(rule), frame);
}

void ktSetupFDWidget::paintLine(QPainter &painter, const RuleLine &line, const RuleFrame &frame)
{
    if (line.absent())
        return;
    lineComplete = true;
    const QPoint a = frame.toPicture(line.a);
    const QPoint b = frame.toPicture(line.b);
    const QPoint m = RuleLine::midpoint(a, b);

    painter.setPen(QPen(lineSelected ? FDDrawing::red : FDDrawing::yellow, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(a, b);
    if (lineSelected) {
        painter.save();
        RuleCanvas::paintHandle(painter, a);
        RuleCanvas::paintHandle(painter, b);
        painter.restore();
    }

    int sx = 0;
    int sy = 0;
    lineSelectBox = RuleCanvas::selectBoxAt(a, frame.picture, &sx, &sy);
    painter.setPen(QPen(FDDrawing::red, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(a.x(), a.y(), sx, sy).normalized());

    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawEllipse(RuleLine::badgeSquare(a, frame.picture));
    painter.setBrush(Qt::NoBrush);
    painter.drawText(RuleLine::badgeTextOrigin(a, frame.picture), QStringLiteral("1"));

    QPoint sideA;
    QPoint sideB;
    RuleLine::sidePoints(a, b, sideA, sideB);
    painter.setPen(QPen(FDDrawing::yellow, 1));
    painter.drawText(sideA + QPoint(1, 1), QStringLiteral("A"));
    painter.drawText(sideB + QPoint(1, 1), QStringLiteral("B"));

    const QString direction = ruleTypeShown();
    if (direction == QLatin1String("A->B") || direction == QLatin1String("B->A")) {
        const QPoint target = direction == QLatin1String("A->B") ? sideB : sideA;
        const QPoint base = RuleLine::arrowHeadBase(m, target);
        QPoint stroke1;
        QPoint stroke2;
        ktSceneCCountWidget::rotatePoint(base, target, 45, stroke1);
        ktSceneCCountWidget::rotatePoint(base, target, 315, stroke2);
        painter.setPen(QPen(FDDrawing::arrow, 1));
        painter.drawLine(m, target);
        painter.drawLine(target, stroke1);
        painter.drawLine(target, stroke2);
    }

    if (lineSelected)
        RuleCanvas::paintCheckMark(painter, lineSelectBox);
}

void ktSetupFDWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->pos() - m_canvas.pictureOrigin;
    if (!quadFrame().holds(p) || !getMap.contains(currentChannel))
        return;
    if (m_canvas.dragMode == -1 && lineKind()) {
        const RuleFrame frame = lineFrame();
        if (!frame.usable())
            return;
        pressLine(p, frame);
    } else if (m_canvas.dragMode == -1 && quadKind()) {
        const RuleFrame frame = quadFrame();
        if (fullScreen() || !frame.usable())
            return;
        const QJsonObject rule = RuleCanvas::ruleOf(getMap, currentChannel);
        RuleQuad quad = RuleQuad::of(rule);
        if (m_canvas.press(p, quad, frame))
            RuleCanvas::writeBack(getMap, currentChannel, quad.appliedTo(rule));
    } else if (m_canvas.dragMode == 0) {
        // A placement under way goes on whatever kind is shown now.
        const RuleFrame frame = quadFrame();
        if (!frame.usable())
            return;
        const QJsonObject rule = RuleCanvas::ruleOf(getMap, currentChannel);
        RuleQuad quad = RuleQuad::of(rule);
        if (m_canvas.press(p, quad, frame))
            RuleCanvas::writeBack(getMap, currentChannel, quad.appliedTo(rule));
    } else if (m_canvas.dragMode != -1) {
        m_canvas.pressPoint = p;
        m_canvas.lastPoint = p;
    }
    update();
}

void ktSetupFDWidget::pressLine(QPoint p, const RuleFrame &frame)
{
    if (!lineComplete) {
        m_canvas.dragMode = FDDrawing::NewLine;
    } else if (lineSelectBox.isValid() && lineSelectBox.contains(p)) {
        lineSelected = !lineSelected;
        return;
    } else if (lineSelected) {
        const RuleLine line = RuleLine::of(RuleCanvas::ruleOf(getMap, currentChannel));
        const QPoint a = frame.toPicture(line.a);
        const QPoint b = frame.toPicture(line.b);
        const std::array<QPoint, 4> band = RuleLine::band(a, b);
        if (RuleCanvas::handleSquare(a).contains(p))
            m_canvas.dragMode = FDDrawing::DragEndA;
        else if (RuleCanvas::handleSquare(b).contains(p))
            m_canvas.dragMode = FDDrawing::DragEndB;
        else if (ktSceneCCountWidget::isPointInQuad(p, band[0], band[1], band[2], band[3]))
            m_canvas.dragMode = FDDrawing::MoveLine;
    }
    if (m_canvas.dragMode != -1) {
        m_canvas.pressPoint = p;
        m_canvas.lastPoint = p;
    }
}

void ktSetupFDWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->pos() - m_canvas.pictureOrigin;
    const int mode = m_canvas.dragMode;
    const bool lineEdit = mode >= FDDrawing::NewLine && mode <= FDDrawing::MoveLine;
    const RuleFrame frame = lineEdit ? lineFrame() : quadFrame();
    if (!frame.holds(p))
        return;
    // Conversions need a positive range and picture; without them the edit
    // under way waits.
    if (mode != -1 && !frame.usable())
        return;
    if (!m_canvas.track(p) || !getMap.contains(currentChannel))
        return;
    QJsonObject rule = RuleCanvas::ruleOf(getMap, currentChannel);
    // Only an edit under way writes back: a hover would otherwise give a
    // channel without a rule an empty one, which the device would then get.
    if (lineEdit ? dragLine(p, rule) : dragQuad(p, rule))
        RuleCanvas::writeBack(getMap, currentChannel, rule);
    m_canvas.lastPoint = m_canvas.currentPoint;
    update();
}

bool ktSetupFDWidget::dragQuad(QPoint p, QJsonObject &rule)
{
    const int mode = m_canvas.dragMode;
    if (mode < 0 || mode > 5)
        return false;
    const RuleFrame frame = quadFrame();
    RuleQuad quad = RuleQuad::of(rule);
    if (mode == 5) {
        // Unlike the heat-map area, a corner may come to rest on the
        // picture's edge, pixel 0 included.
        const QPoint shift = p - m_canvas.lastPoint;
        bool inside = true;
        for (const QPoint &corner : quad.corners)
            inside = inside && FDDrawing::insideAfterShift(frame.toPicture(corner), shift, frame.picture);
        if (inside) {
            const QPoint deviceShift = frame.shiftToDevice(shift);
            for (QPoint &corner : quad.corners)
                corner = FDDrawing::shifted(corner, deviceShift);
        }
    } else {
        m_canvas.drag(quad, frame);
    }
    rule = quad.appliedTo(rule);
    return true;
}

bool ktSetupFDWidget::dragLine(QPoint p, QJsonObject &rule)
{
    const RuleFrame frame = lineFrame();
    RuleLine line = RuleLine::of(rule);
    switch (m_canvas.dragMode) {
    case FDDrawing::NewLine:
        line.a = frame.toDevice(m_canvas.pressPoint);
        line.b = frame.toDevice(p);
        break;
    case FDDrawing::DragEndA:
        // Ends on one point would read as no line at all.
        line.a = frame.toDevice(p);
        if (line.a == line.b)
            line.a = FDDrawing::shifted(line.a, QPoint(1, 1));
        break;
    case FDDrawing::DragEndB:
        line.b = frame.toDevice(p);
        if (line.b == line.a)
            line.b = FDDrawing::shifted(line.b, QPoint(1, 1));
        break;
    case FDDrawing::MoveLine: {
        const QPoint shift = p - m_canvas.lastPoint;
        if (FDDrawing::insideAfterShift(frame.toPicture(line.a), shift, frame.picture)
            && FDDrawing::insideAfterShift(frame.toPicture(line.b), shift, frame.picture)) {
            const QPoint deviceShift = frame.shiftToDevice(shift);
            line.a = FDDrawing::shifted(line.a, deviceShift);
            line.b = FDDrawing::shifted(line.b, deviceShift);
        }
        break;
    }
    default:
        return false;
    }
    rule = line.appliedTo(rule);
    return true;
}

void ktSetupFDWidget::mouseReleaseEvent(QMouseEvent *)
{
    if (m_canvas.dragMode == FDDrawing::NewLine && getMap.contains(currentChannel)) {
        // A press without a processed move leaves no line.
        const QJsonObject rule = RuleCanvas::ruleOf(getMap, currentChannel);
        const RuleLine line = RuleLine::of(rule);
        if (line.absent() && !line.a.isNull())
            RuleCanvas::writeBack(getMap, currentChannel, RuleLine().appliedTo(rule));
    }
    m_canvas.release();
    update();
}
