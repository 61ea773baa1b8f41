#pragma once

#include <QList>
#include <QRect>

// The arithmetic of a title bar's tab strip, apart from any widget: how many
// tabs fit, where each tab belongs, which tab lies under the cursor, when a
// dragged tab swaps with its neighbour and where a dropped tab goes.
namespace TabStripRules {

struct Fit
{
    int visibleCount = 0;
    bool dropDownShown = false;
};

// logoRight and rightLeft are the right edge of the logo area and the left edge
// of the window buttons, in bar coordinates.
Fit fitTabs(int tabCount, int logoRight, int rightLeft, int tabWidth, int tabGap,
            int dropDownWidth);

QRect tabRect(int index, int logoRight, int tabWidth, int tabGap, int barHeight);

// The first of the first visibleCount tabs whose home rectangle, widened to the
// right by the gap, contains x; -1 when none does.
int tabAtPosition(const QList<QRect> &homeRects, int visibleCount, int tabGap, int x);

// Whether the dragged current tab takes the place of tab target: only while the
// cursor moves towards it and the dragged tab has passed the target's centre.
bool shouldSwap(int cursorX, int lastCursorX, int target, int current, const QRect &dragged,
                const QRect &targetHome);

// Where a tab dropped at x is inserted.
int dropIndex(const QList<QRect> &homeRects, int visibleCount, bool firstTabFixed, int tabGap,
              int x);

// The index of the tab that is current after moving tab from to to, or -1 when
// there was no current tab.
int currentAfterMove(int current, int from, int to);

// The index that becomes current after removing tab removed.
int currentAfterRemove(int current, int removed, int remainingCount);

} // namespace TabStripRules
