#pragma once

#include <QRect>

class QModelIndex;
class QStyleOptionViewItem;

// Check boxes that a delegate draws from one of the tree model's check roles
// rather than from Qt::CheckStateRole.

// Gives the option a check box when the index holds a value under the role:
// the value is the box's Qt::CheckState; no value, or the model's marker for
// rows without a box, gives none. Role 0 stands for no check role. Options of
// version 3 or older and invalid indexes are left as they are.
void prepareCheckIndicator(QStyleOptionViewItem *option, const QModelIndex &index, int role);

// The check box area of an option its delegate has prepared, in the view's
// coordinates; an empty rectangle when the option has no box.
QRect checkIndicatorRect(const QStyleOptionViewItem &option);
