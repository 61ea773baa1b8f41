/*
 * Switches a video widget's rendering flag and background erasing together, then repaints; null is
 * ignored.
 */
#include "preview/videowidgetrender.h"

#include "widgets/widget_video.h"

#include <QDebug>

void setVideoWidgetRender(Widget_Video *video, bool on)
{
    if (!video)
        return;
    video->setRendering(on);
    video->setAttribute(Qt::WA_NoSystemBackground, on);
    video->update();
    qDebug() << "set render:" << int(on);
}
