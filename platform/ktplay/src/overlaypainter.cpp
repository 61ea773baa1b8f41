/*
 * Turns shapes given in fractions of the picture into pixels and paints them on the frame.
 * Constructing an overlay makes it the thread's current one, and destroying it brings back the one
 * before, so overlays must be destroyed on the same thread in reverse order. The drawing calls
 * look theirs up by owner, which also works when callbacks of several instances are nested. Colour
 * and font stay set between calls.
 */
#include "overlaypainter.h"

#include <QPen>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {

thread_local OverlayPainter *t_currentOverlay = nullptr;

qreal clampedFraction(float value)
{
    // Tested first because a NaN would pass through std::clamp unchanged.
    if (!std::isfinite(value))
        return 0.0;
    return std::clamp(qreal(value), qreal(0.0), qreal(1.0));
}

} // namespace

OverlayPainter::OverlayPainter(const void *owner, QImage *frame)
    : m_owner(owner), m_frame(frame), m_painter(frame), m_previous(t_currentOverlay)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    t_currentOverlay = this;
}

OverlayPainter::~OverlayPainter()
{
    t_currentOverlay = m_previous;
}

OverlayPainter *OverlayPainter::current(const void *owner)
{
    // Goes from the innermost overlay outwards, so an outer callback's overlay is still found.
    for (OverlayPainter *p = t_currentOverlay; p; p = p->m_previous) {
        if (p->m_owner == owner)
            return p;
    }
    return nullptr;
}

QRectF OverlayPainter::box(const KTPlayDrawShape &shape) const
{
    const qreal w = m_frame->width();
    const qreal h = m_frame->height();
    // On a 1920 pixel wide frame, Left 0.25 gives 480. Swapped edges are put in order by
    // normalized().
    return QRectF(QPointF(clampedFraction(shape.Left) * w, clampedFraction(shape.Top) * h),
                  QPointF(clampedFraction(shape.Right) * w, clampedFraction(shape.Bottom) * h))
        .normalized();
}

QPen OverlayPainter::pen(int lineWidth) const
{
    QPen pen(m_colour);
    pen.setWidth(std::clamp(lineWidth, 1, 64));
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void OverlayPainter::setColour(const KTPlayDrawColor &colour)
{
    m_colour = QColor::fromRgbF(clampedFraction(colour.Red), clampedFraction(colour.Green),
                                clampedFraction(colour.Blue));
}

void OverlayPainter::drawRect(const KTPlayDrawShape &shape, int lineWidth)
{
    const QPen linePen = pen(lineWidth);
    // Keep the whole line inside the box.
    const qreal inset = linePen.widthF() / 2.0;
    m_painter.setPen(linePen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(box(shape).adjusted(inset, inset, -inset, -inset));
}

void OverlayPainter::drawSolidRect(const KTPlayDrawShape &shape, float alpha)
{
    QColor fill = m_colour;
    // An alpha that is not finite paints opaque, whereas a bad coordinate or colour part becomes
    // 0.
    fill.setAlphaF(std::isfinite(alpha) ? std::clamp(qreal(alpha), qreal(0.0), qreal(1.0)) : 1.0);
    m_painter.fillRect(box(shape), fill);
}

void OverlayPainter::drawLine(const KTPlayDrawShape &shape, int lineWidth)
{
    const qreal w = m_frame->width();
    const qreal h = m_frame->height();
    m_painter.setPen(pen(lineWidth));
    // Does not use box(), whose ordering of the corners would turn a line rising from bottom left
    // to top right into a falling one.
    m_painter.drawLine(QPointF(clampedFraction(shape.Left) * w, clampedFraction(shape.Top) * h),
                       QPointF(clampedFraction(shape.Right) * w, clampedFraction(shape.Bottom) * h));
}

void OverlayPainter::drawHollowCircle(const KTPlayDrawShape &shape, int lineWidth)
{
    m_painter.setPen(pen(lineWidth));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawEllipse(box(shape));
}

void OverlayPainter::drawText(const KTPlayDrawShape &shape, const char *text)
{
    const QRectF area = box(shape);
    if (!text || area.height() < 1.0)
        return;
    QFont font = m_painter.font();
    // The text takes 80 percent of the box height: a box 50 pixels high gives a 40 pixel font. The
    // lower bound keeps the size above 0.
    font.setPixelSize(std::max(1, int(area.height() * 0.8)));
    m_painter.setFont(font);
    m_painter.setPen(m_colour);
    m_painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                       QString::fromUtf8(text));
}

void OverlayPainter::drawPicture(const QImage &picture, const KTPlayDrawShape &shape, double opacity)
{
    if (picture.isNull())
        return;
    // Saved and restored so that the opacity does not carry over to later shapes.
    m_painter.save();
    m_painter.setOpacity(std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0);
    m_painter.drawImage(box(shape), picture);
    m_painter.restore();
}
