#pragma once

#include <QRect>

#include <functional>

class QAbstractItemModel;
class QEvent;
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

// What a check-role delegate's editorEvent made of an event.
enum class CheckRoleClick {
    NotTaken, // not the box's: the view handles it
    Taken,    // over a checkable row, without effect
    Toggled,  // a left press or double click in the box: 0 or 1 became 2, 2 became 0
};

// The editorEvent of a delegate that draws its box from a check role: rows
// that are not checkable and enabled, or hold no value under the role, are
// not its own; other events on them are taken without effect, so that the
// view's own check handling never runs. prepare fills an option as the
// delegate paints it (its initStyleOption), for the box's place.
CheckRoleClick checkRoleEditorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index, int role,
                                    const std::function<void(QStyleOptionViewItem *)> &prepare);
