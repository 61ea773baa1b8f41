#include "widgets/toolwindowflags.h"

#include <QWidget>

void setToolWindowFlags(QWidget *widget, bool stayOnTop)
{
    if (!widget)
        return;
    Qt::WindowFlags flags = Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint;
    if (stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    widget->setWindowFlags(flags);
}
