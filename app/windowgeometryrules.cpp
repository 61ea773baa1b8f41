#include "app/windowgeometryrules.h"

#include <QtGlobal>

namespace WindowGeometryRules {

QRect initialGeometry(const QRect &available)
{
    const int w = qMin(1024, available.width());
    const int h = qMin(768, available.height());
    return QRect((available.width() - w) / 2, (available.height() - h) / 2, w, h);
}

QRect presetGeometry(const QRect &available, const QSize &preset)
{
    QPoint topLeft = available.topLeft();
    const qint64 availableArea = qint64(available.width()) * available.height();
    const qint64 presetArea = qint64(preset.width()) * preset.height();
    if (availableArea > presetArea) {
        topLeft += QPoint(qAbs(available.width() - preset.width()) / 2,
                          qAbs(available.height() - preset.height()) / 2);
    }
    return QRect(topLeft, preset);
}

QRect maximiseRestoreRect(const QRect &available)
{
    const qint64 area = qint64(available.width()) * available.height();
    const QSize preset = area <= 2073600 ? QSize(1280, 800) : QSize(1920, 1080);
    return QRect(available.x() + qAbs(available.width() - preset.width()) / 2,
                 available.y() + qAbs(available.height() - preset.height()) / 2, preset.width(),
                 preset.height());
}

QRect restoreGeometry(const QRect &available, const QRect &restoreRect)
{
    if (available.contains(restoreRect.topLeft()))
        return restoreRect;
    const QSize size = restoreRect.size();
    const int x = size.width() > available.width()
                      ? available.left()
                      : available.left() + (available.width() - size.width()) / 2;
    const int y = size.height() > available.height()
                      ? available.top()
                      : available.top() + (available.height() - size.height()) / 2;
    return QRect(QPoint(x, y), size);
}

QPoint floatingWindowOrigin(const QRect &available, const QPoint &cursor)
{
    const QRect inner = available.adjusted(0, 0, -3, -3);
    return QPoint(qBound(inner.left(), cursor.x(), inner.right()),
                  qBound(inner.top(), cursor.y(), inner.bottom()));
}

} // namespace WindowGeometryRules
