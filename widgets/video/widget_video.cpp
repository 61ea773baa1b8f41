/*
 * Fills the surface with one solid colour, black or a dark tone depending on the brand style, and
 * paints nothing while the render flag is set.
 */
#include "widgets/video/widget_video.h"

#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QPaintEvent>
#include <QPainter>

Widget_Video::Widget_Video(QWidget *parent)
    : QWidget(parent)
{
}

void Widget_Video::paintEvent(QPaintEvent *event)
{
    if (m_render)
        return;
    const QColor colour = Brands::orangeStyle() ? QColor(Qt::black)
                                                                                       : QColor(18, 27, 35);
    QPainter painter(this);
    painter.fillRect(rect(), QBrush(colour, Qt::SolidPattern));
    event->accept();
}
