#pragma once

#include <QList>

class KTVideoScreenLayout;
class QAbstractItemView;
class QWidget;
class ktChannelData;
class ktTreeModelProxy;

// The split grid of a playback page: takes every pane out of grid's layout
// (handing them back to owner while they wait) and places panes from
// position first, one per cell of layout (row by row; a custom layout's used
// cells with their spans), in a new grid layout of spacing 1 and the given
// margins, every row and column stretched alike. Returns the panes placed,
// shown; the others stay hidden.
QList<QWidget *> placePanesInGrid(QWidget *grid, QWidget *owner, const QList<QWidget *> &panes,
                                  KTVideoScreenLayout *layout, int first, int margins);

// The layout a double click on a pane leads to: from a split layout to the
// single pane (remembering the split), from the single pane back to the
// remembered split, or to layout 1 when none is remembered.
int layoutAfterDoubleClick(int layoutIndex, int &rememberedLayout);

// Selects, makes current and scrolls to the row of channel in a page's device
// tree (a view over proxy, which filters the application's tree model);
// nothing when the channel has no row there.
void showChannelInTree(QAbstractItemView *view, ktTreeModelProxy *proxy, ktChannelData *channel);
