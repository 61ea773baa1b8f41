/*
 * Sets the render flag and the no-background attribute together, then schedules a repaint; a null
 * surface is ignored.
 */
#include "widgets/video/videowidgetrender.h"

#include "widgets/video/previewlogging.h"
#include "widgets/video/widget_video.h"

#include <QDebug>

void setVideoWidgetRender(Widget_Video *video, bool on)
{
    if (!video)
        return;
    video->setRendering(on);
    video->setAttribute(Qt::WA_NoSystemBackground, on);
    video->update();
    qCDebug(lcPreview) << "set render:" << int(on);
}
