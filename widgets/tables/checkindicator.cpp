/*
 * Draws and toggles a check box whose state lies under a model role chosen by the caller.
 * prepareCheckIndicator copies the state into the style option, checkIndicatorRect asks the style
 * where that box lies, and checkRoleEditorEvent uses the caller's prepare to find the same place
 * for a press, then writes the new state to the model.
 */
#include "widgets/tables/checkindicator.h"

#include "model/kttreemodel.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

void prepareCheckIndicator(QStyleOptionViewItem *option, const QModelIndex &index, int role)
{
    if (!index.isValid() || option->version <= 3)
        return;
    option->index = index;
    const QVariant value = role != 0 ? index.data(role) : QVariant();
    // The marker is compared as text before toInt, which would otherwise turn it into some check
    // state.
    if (value.isValid() && !value.isNull() && value.toString() != ktTreeModel::unShowCheckBox()) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = static_cast<Qt::CheckState>(value.toInt());
    }
}

QRect checkIndicatorRect(const QStyleOptionViewItem &option)
{
    // An empty rectangle contains no point, so the hit test below fails for rows without a box.
    if (!(option.features & QStyleOptionViewItem::HasCheckIndicator))
        return QRect();
    const QWidget *widget = option.widget;
    const QStyle *style = widget != nullptr ? widget->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
}

CheckRoleClick checkRoleEditorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index, int role,
                                    const std::function<void(QStyleOptionViewItem *)> &prepare)
{
    if (!index.isValid() || model == nullptr)
        return CheckRoleClick::NotTaken;
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
        return CheckRoleClick::NotTaken;
    const QVariant value = index.data(role);
    if (!value.isValid())
        return CheckRoleClick::NotTaken;
    const QEvent::Type type = event->type();
    // This must come before the cast to QMouseEvent below. Key events end here too, so the space
    // bar toggles nothing.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return CheckRoleClick::Taken;

    // The option passed in is const and need not carry the check feature yet, so a copy is
    // prepared.
    QStyleOptionViewItem box(option);
    prepare(&box);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // A row that shows no box has no indicator area to click.
    if (mouse->button() != Qt::LeftButton || !checkIndicatorRect(box).contains(mouse->pos()))
        return CheckRoleClick::NotTaken;
    // The press has already toggled the box; acting on the release as well would undo it. A double
    // click arrives as a second press and toggles back, 0 to 2 to 0.
    if (type == QEvent::MouseButtonRelease)
        return CheckRoleClick::Taken;
    const int current = value.toInt();
    // A value outside the three check states is left as it is.
    if (current < 0 || current > 2)
        return CheckRoleClick::Taken;
    model->setData(index, current == 2 ? 0 : 2, role);
    return CheckRoleClick::Toggled;
}
