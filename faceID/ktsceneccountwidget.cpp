#include "faceID/ktsceneccountwidget.h"

void ktSceneCCountWidget::rotatePoint(QPoint, QPoint, double, QPoint &)
{
}

bool ktSceneCCountWidget::isPointInQuad(QPoint, QPoint, QPoint, QPoint, QPoint)
{
    return false;
}

bool ktSceneCCountWidget::isConvexQuad(QPoint, QPoint, QPoint, QPoint)
{
    return false;
}

void ktSceneCCountWidget::lineFrameToWidget(QPoint, QPoint, QPoint, QPoint &)
{
}

void ktSceneCCountWidget::widgetToLineFrame(QPoint, QPoint, QPoint, QPoint &)
{
}
