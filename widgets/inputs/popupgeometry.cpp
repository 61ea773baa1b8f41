#include "widgets/inputs/popupgeometry.h"

#include <algorithm>

namespace {
const int designWidth = 1920;
const int designHeight = 1080;

bool scalesUp(const QSize &screen)
{
    return screen.height() > designHeight && screen.height() % designHeight == 0;
}
} // namespace

QSize PopupGeometry::rescaled(const QSize &screen, const QSize &designed)
{
    if (!scalesUp(screen))
        return designed;
    return QSize(screen.width() * designed.width() / (designed.width() + designWidth),
                 screen.height() * designed.height() / (designed.height() + designHeight));
}

int PopupGeometry::rescaledHeight(const QSize &screen, int designed)
{
    if (!scalesUp(screen))
        return designed;
    return screen.height() * designed / (designed + designHeight);
}

QRect PopupGeometry::besideEdit(const QRect &edit, const QSize &popup, const QRect &screen)
{
    const int gx = edit.x() - screen.x();
    const int gy = edit.y() - screen.y();
    int y = edit.y();
    if (gy > screen.height() / 2)
        y = edit.y() + edit.height() - popup.height();
    int x = edit.x() + edit.width();
    if (gx > screen.width() / 2)
        x = edit.x() - popup.width();
    return keptInside(QRect(QPoint(x, y), popup), screen);
}

QPoint PopupGeometry::aboveEdit(const QPoint &topLeft, int editWidth, const QSize &popup,
                                const QRect &screen)
{
    const int right = screen.x() + screen.width();
    int x = topLeft.x() + editWidth + 5;
    if (topLeft.x() + editWidth + popup.width() + 5 > right)
        x = right - popup.width();
    const QRect placed = keptInside(QRect(QPoint(x, topLeft.y() - popup.height()), popup), screen);
    return placed.topLeft();
}

QRect PopupGeometry::keptInside(const QRect &rect, const QRect &screen)
{
    if (screen.isEmpty())
        return rect;
    QRect kept = rect;
    kept.moveLeft(std::max(screen.left(), std::min(kept.left(), screen.right() + 1 - kept.width())));
    kept.moveTop(std::max(screen.top(), std::min(kept.top(), screen.bottom() + 1 - kept.height())));
    return kept;
}
