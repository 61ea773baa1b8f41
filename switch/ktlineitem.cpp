/*
 * Draws one link of the topology as a cubic curve in its parent's coordinates. Both ends give a
 * link rect, and the bounding rect is copied from it on first demand and dropped again whenever
 * setLine moves an end.
 */
#include "switch/ktlineitem.h"

#include <QPainter>
#include <QPainterPath>

#include <cstdlib>

ktLineItem::ktLineItem(QPoint start, QPoint end, QGraphicsItem *parent)
    : QObject(nullptr)
    , QGraphicsItem(parent)
    , m_Start(start)
    , m_End(end)
{
    computeLinkRect();
    update();
    setAcceptHoverEvents(true);
}

void ktLineItem::computeLinkRect()
{
    // The layout always places the end below the start.
    const int height = m_End.y() - m_Start.y();
    // A vertical link would have a rect of width 0 and no area to repaint, so it gets 5 on each
    // side: a link from (0, 70) to (0, 170) yields x -5, y 70, width 10, height 100.
    if (m_Start.x() == m_End.x())
        m_LinkRect = QRectF(m_Start.x() - 5, m_Start.y(), 10, height);
    else
        m_LinkRect = QRectF(qMin(m_Start.x(), m_End.x()), m_Start.y(), std::abs(m_End.x() - m_Start.x()), height);
}

QRectF ktLineItem::boundingRect() const
{
    if (m_BoundingRect.isNull())
        m_BoundingRect = m_LinkRect;
    return m_BoundingRect;
}

QPainterPath ktLineItem::linkPath() const
{
    const int middle = (m_Start.y() + m_End.y()) / 2;
    QPainterPath path(m_Start);
    path.cubicTo(QPointF(m_Start.x(), middle), QPointF(m_End.x(), middle), m_End);
    return path;
}

void ktLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(25, 123, 244), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(linkPath());
    painter->restore();
}

void ktLineItem::setLine(QPoint start, QPoint end)
{
    if (start == m_Start && end == m_End)
        return;
    // Qt must hear of the change while boundingRect() still returns the old area; clearing the
    // cached rect afterwards makes the next call take the new link rect.
    prepareGeometryChange();
    m_Start = start;
    m_End = end;
    computeLinkRect();
    m_BoundingRect = QRectF();
    update();
}

void ktLineItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mousePressEvent(event);
}

void ktLineItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseMoveEvent(event);
}

void ktLineItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseReleaseEvent(event);
}

void ktLineItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *)
{
}
