/*
 * Pure geometry without state: results are computed from the sizes passed in and the two heights
 * in the header.
 */
#include "app/alarmdockrules.h"

#include <QtGlobal>

namespace AlarmDockRules {

QRect dockRect(const QSize &window, bool collapsed)
{
    // For a window 1080 high this gives y 1049 collapsed and 850 expanded.
    if (collapsed)
        return QRect(0, window.height() - collapsedHeight - 1, window.width(), collapsedHeight);
    return QRect(0, window.height() - expandedHeight, window.width(), expandedHeight);
}

int pageAreaHeight(int windowHeight, int dockHeight, bool dockAtBottom, bool dockHidesByItself)
{
    if (!dockAtBottom || dockHidesByItself)
        return windowHeight - collapsedHeight;
    return windowHeight - qMax(collapsedHeight, dockHeight);
}

QPoint alarmDialogPos(const QSize &window, int dockHeight, const QSize &dialog)
{
    return QPoint(window.width() - dialog.width(), window.height() - dockHeight - dialog.height());
}

bool barFits(int barTop, int barHeight, int windowHeight, int statusBarHeight,
             bool panelVisible, int sideLeft, int right)
{
    const int limit = windowHeight - statusBarHeight - expandedHeight;
    // Both tests are strict: with limit 850, a bar at 800 fits with height 49 but not with 50.
    const bool fits = barTop < limit && barTop + barHeight < limit;
    if (sideLeft != 0 && right > sideLeft)
        return false;
    return panelVisible ? fits : true;
}

} // namespace AlarmDockRules
