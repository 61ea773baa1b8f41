#pragma once

#include <QList>

class KTVideoScreenLayout;
class QWidget;

// The split grid of a playback page: takes every pane out of grid's layout
// (handing them back to owner while they wait) and places panes from
// position first, one per cell of layout (row by row; a custom layout's used
// cells with their spans), in a new grid layout of spacing 1 and the given
// margins, every row and column stretched alike. Returns the panes placed,
// shown; the others stay hidden.
QList<QWidget *> placePanesInGrid(QWidget *grid, QWidget *owner, const QList<QWidget *> &panes,
                                  KTVideoScreenLayout *layout, int first, int margins);
