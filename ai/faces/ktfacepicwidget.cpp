#include "ai/faces/ktfacepicwidget.h"

#include "core/outsidepicture.h"
#include "core/skinresource.h"
#include "storage/skintheme.h"

#include <QPainter>

namespace {
constexpr int kPlayIconSize = 38;
}

KTFacePicWidget::KTFacePicWidget(QWidget *parent)
    : QWidget(parent)
{
}

void KTFacePicWidget::setImageData(const QByteArray &data)
{
    m_imageData = data;
    m_decoded = false;
    m_image = QImage();
    m_scaled = QPixmap();
    update();
}

void KTFacePicWidget::setShowPlayButton(bool show)
{
    if (m_showPlayButton == show)
        return;
    m_showPlayButton = show;
    update();
}

QRect KTFacePicWidget::playIconRect(const QRect &area)
{
    return QRect(area.x() + area.width() / 2 - kPlayIconSize / 2,
                 area.y() + area.height() / 2 - kPlayIconSize / 2, kPlayIconSize, kPlayIconSize);
}

QColor KTFacePicWidget::emptyPlayerFill(bool lightGreyTheme)
{
    return lightGreyTheme ? QColor(Qt::black) : QColor(18, 27, 35);
}

QImage KTFacePicWidget::decodeImage(const QByteArray &data) const
{
    return OutsidePicture::decode(data, OutsidePicture::DevicePicture);
}

const QImage &KTFacePicWidget::decodedImage()
{
    if (!m_decoded) {
        m_decoded = true;
        if (!m_imageData.isEmpty())
            m_image = decodeImage(m_imageData);
    }
    return m_image;
}

void KTFacePicWidget::paintEvent(QPaintEvent *)
{
    const QRect area = rect();
    if (m_imageData.isEmpty()) {
        if (m_showPlayButton) {
            QPainter painter(this);
            painter.fillRect(area, emptyPlayerFill(lightGreyThemeActive()));
        }
        return;
    }
    QPainter painter(this);
    const QImage &image = decodedImage();
    if (!image.isNull()) {
        const QSize target = area.size() * devicePixelRatioF();
        if (m_scaled.isNull() || m_scaled.size() != target) {
            m_scaled = QPixmap::fromImage(
                image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            m_scaled.setDevicePixelRatio(devicePixelRatioF());
        }
        painter.drawPixmap(area.topLeft(), m_scaled);
    }
    if (m_showPlayButton) {
        const QPixmap icon(skinImagePath(QStringLiteral("file/video_playBtn")));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(playIconRect(area), icon);
    }
}
