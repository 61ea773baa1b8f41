#include "app/floatingwindowplacement.h"

#include "app/windowgeometryrules.h"

#include <QtGlobal>

namespace FloatingWindowPlacement {

QRect droppedGeometry(const QRect &available, const QPoint &cursor, const QSize &size)
{
    const QPoint origin = WindowGeometryRules::floatingWindowOrigin(available, cursor);
    const int x = qMax(available.left(), qMin(origin.x(), available.left() + available.width() - size.width()));
    const int y = qMax(available.top(), qMin(origin.y(), available.top() + available.height() - size.height()));
    return QRect(QPoint(x, y), size);
}

QRect screenForSaved(const QList<QRect> &screens, const QRect &primary, const QRect &saved)
{
    QRect found = primary;
    for (const QRect &screen : screens) {
        if (screen.contains(saved.topLeft()))
            found = screen;
    }
    return found;
}

Placement restoredPlacement(const QList<QRect> &screens, const QRect &primary, const QRect &saved,
                            bool savedMaximised)
{
    QRect wanted = saved;
    if (wanted.width() <= 0 || wanted.height() <= 0)
        wanted.setSize(kDefaultSize);
    const QRect screen = screenForSaved(screens, primary, wanted);
    Placement placement;
    const QRect overlap = screen.intersected(wanted);
    if (!overlap.isEmpty()) {
        placement.geometry = wanted;
        placement.maximised = overlap.width() < 0.2 * screen.width()
                              || overlap.height() < 0.2 * screen.height() || savedMaximised;
        return placement;
    }
    const int x = qMax(0, (screen.width() - wanted.width()) / 2);
    const int y = qMax(0, (screen.height() - wanted.height()) / 2);
    placement.geometry = QRect(screen.topLeft() + QPoint(x, y), wanted.size());
    placement.maximised = savedMaximised;
    return placement;
}

} // namespace FloatingWindowPlacement
