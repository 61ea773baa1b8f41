/*
 * Computes tab positions and indexes from plain numbers and rectangles, without any state of its
 * own. fitTabs gives the visible count that tabAtPosition and dropIndex take, and tabRect gives
 * positions of the kind they expect as home rectangles.
 */
#include "app/tabstriprules.h"

namespace TabStripRules {

Fit fitTabs(int tabCount, int logoRight, int rightLeft, int tabWidth, int tabGap,
            int dropDownWidth)
{
    Fit fit;
    const int space = rightLeft - logoRight - 3;
    // Each tab is counted with its gap, the last one too. Five tabs of 100 + 2 need 510; with 500
    // free the drop-down appears, and if it is 30 wide, 470 / 102 leaves 4 visible.
    if (space < tabCount * (tabWidth + tabGap)) {
        fit.dropDownShown = true;
        fit.visibleCount = qMax(0, (rightLeft - logoRight - dropDownWidth - 3) / (tabWidth + tabGap));
    } else {
        fit.visibleCount = tabCount;
    }
    return fit;
}

QRect tabRect(int index, int logoRight, int tabWidth, int tabGap, int barHeight)
{
    return QRect(logoRight + index * (tabWidth + tabGap), 0, tabWidth, barHeight);
}

int tabAtPosition(const QList<QRect> &homeRects, int visibleCount, int tabGap, int x)
{
    const int n = qMin(visibleCount, homeRects.size());
    for (int i = 0; i < n; ++i) {
        // The rectangle's own centre serves as y, so only x decides. Widening by the gap closes
        // the space between neighbours.
        if (homeRects.at(i).adjusted(0, 0, tabGap, 0).contains(x, homeRects.at(i).center().y()))
            return i;
    }
    return -1;
}

bool shouldSwap(int cursorX, int lastCursorX, int target, int current, const QRect &dragged,
                const QRect &targetHome)
{
    if (target == -1 || target == current)
        return false;
    const int targetCentre = targetHome.center().x();
    // Moving left, the dragged tab's left edge must pass the target's centre; moving right, its
    // right edge must. Tying this to the cursor's direction keeps a tab from swapping straight
    // back.
    if (cursorX < lastCursorX && target < current && dragged.x() < targetCentre)
        return true;
    if (cursorX > lastCursorX && target > current && targetCentre < dragged.x() + dragged.width())
        return true;
    return false;
}

int dropIndex(const QList<QRect> &homeRects, int visibleCount, bool firstTabFixed, int tabGap,
              int x)
{
    if (homeRects.isEmpty())
        return 0;
    const int lastVisible = qMin(visibleCount, homeRects.size()) - 1;
    if (x < homeRects.first().left())
        return firstTabFixed ? 1 : 0;
    if (lastVisible >= 0 && x > homeRects.at(lastVisible).right())
        return visibleCount;
    int c = tabAtPosition(homeRects, visibleCount, tabGap, x);
    if (c == -1)
        return 0;
    // Nothing may be inserted before a fixed first tab, whichever half of it the cursor is over.
    if (c == 0 && firstTabFixed)
        return 1;
    // The right half of a tab means behind it: over tab 2, the result is 3 right of the centre and
    // 2 otherwise.
    if (x > homeRects.at(c).center().x())
        ++c;
    return c;
}

// Here to is the index after the tab was taken out. With tab 2 current, moving 0 to 3 makes it 1,
// and moving 4 to 1 makes it 3.
int currentAfterMove(int current, int from, int to)
{
    if (current < 0)
        return -1;
    if (current == from)
        return to;
    if (from < current && to >= current)
        return current - 1;
    if (from > current && to <= current)
        return current + 1;
    return current;
}

int currentAfterRemove(int current, int removed, int remainingCount)
{
    if (remainingCount <= 0)
        return -1;
    // The left neighbour takes over; when tab 0 goes, the lower bound turns -1 into 0, the tab
    // that moved up. remainingCount is the count after the removal.
    if (current == removed)
        return qBound(0, removed - 1, remainingCount - 1);
    if (current > removed)
        return current - 1;
    return qMin(current, remainingCount - 1);
}

} // namespace TabStripRules
