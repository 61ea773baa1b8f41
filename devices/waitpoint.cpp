#include "devices/waitpoint.h"

#include <QWidget>

QPoint waitPointOf(const QWidget *widget)
{
    return widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() / 2));
}
