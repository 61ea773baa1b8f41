#include "ai/attendance/attendancecheckcell.h"

#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QAbstractItemModel>
#include <QMouseEvent>
#include <QStyleOptionViewItem>

namespace AttendanceCheckCell {

namespace {

bool isCheckStateRole(int role)
{
    return role == Qt::CheckStateRole;
}

} // namespace

void prepare(QStyleOptionViewItem *option, const QModelIndex &index, int role)
{
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    const QVariant value = index.data(role);
    if (isCheckStateRole(role))
        option->checkState = value.toInt() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
    else
        option->checkState = value.toBool() ? Qt::Checked : Qt::Unchecked;
}

bool togglePress(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &prepared,
                 const QModelIndex &index, int role, bool leftOnly)
{
    if (model == nullptr || event->type() != QEvent::MouseButtonPress)
        return false;
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    if (leftOnly && mouse->button() != Qt::LeftButton)
        return false;
    if (!ModelTablePushbuttonDelegate::onCheckIndicator(prepared, mouse->pos()))
        return false;
    const QVariant value = index.data(role);
    if (isCheckStateRole(role))
        model->setData(index, value.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked, role);
    else
        model->setData(index, !value.toBool(), role);
    return true;
}

} // namespace AttendanceCheckCell
