#pragma once

#include <QGraphicsItem>
#include <QObject>
#include <QPainterPath>
#include <QPoint>
#include <QRectF>

// One link of the topology: a curve from a parent node down to a child.
class ktLineItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    enum { Type = QGraphicsItem::UserType + 2 };

    ktLineItem(QPoint start, QPoint end, QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return Type; }

    void setLine(QPoint start, QPoint end);
    QPoint startPoint() const { return m_Start; }
    QPoint endPoint() const { return m_End; }
    QRectF linkRect() const { return m_LinkRect; }
    // The curve drawn: a cubic from the start to the end, both control
    // points at the middle height, one above each end.
    QPainterPath linkPath() const;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void computeLinkRect();

    QPoint m_Start;
    QPoint m_End;
    QRectF m_LinkRect;
    mutable QRectF m_BoundingRect;
};
