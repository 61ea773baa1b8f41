#include "widgets/inputs/widget_record_color.h"

#include <QPainter>

Widget_Record_color::Widget_Record_color(QWidget *parent)
    : QFrame(parent)
{
    setFixedSize(400, 250);
}

void Widget_Record_color::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void Widget_Record_color::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setBrush(QBrush(m_color, Qt::SolidPattern));
    const QRect area = rect();
    painter.drawRects(&area, 1);
}
