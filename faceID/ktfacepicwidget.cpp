#include "faceID/ktfacepicwidget.h"

#include <QImage>
#include <QPainter>

KTFacePicWidget::KTFacePicWidget(QWidget *parent)
    : QWidget(parent)
{
}

void KTFacePicWidget::paintEvent(QPaintEvent *)
{
    QImage image;
    if (m_imageData.isEmpty() || !image.loadFromData(m_imageData))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image);
}
