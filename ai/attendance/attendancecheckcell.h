#pragma once

class QAbstractItemModel;
class QEvent;
class QModelIndex;
class QStyleOptionViewItem;

// The check box in column 0 of the attendance tables. Its value lies under
// a role of the model's own (a bool) or under Qt::CheckStateRole (0 or 2).
namespace AttendanceCheckCell {

// Adds the check indicator and the row's state to an item option.
void prepare(QStyleOptionViewItem *option, const QModelIndex &index, int role);

// A press inside the indicator of an option prepared as the delegate paints
// it toggles the value; true when the press was taken. leftOnly: other
// buttons pass.
bool togglePress(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &prepared,
                 const QModelIndex &index, int role, bool leftOnly);

} // namespace AttendanceCheckCell
