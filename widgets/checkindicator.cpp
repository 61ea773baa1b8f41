#include "widgets/checkindicator.h"

#include "model/kttreemodel.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionViewItem>

void prepareCheckIndicator(QStyleOptionViewItem *option, const QModelIndex &index, int role)
{
    if (!index.isValid() || option->version <= 3)
        return;
    option->index = index;
    const QVariant value = role != 0 ? index.data(role) : QVariant();
    if (value.isValid() && !value.isNull() && value.toString() != ktTreeModel::unShowCheckBox()) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = static_cast<Qt::CheckState>(value.toInt());
    }
}

QRect checkIndicatorRect(const QStyleOptionViewItem &option)
{
    if (!(option.features & QStyleOptionViewItem::HasCheckIndicator))
        return QRect();
    const QWidget *widget = option.widget;
    const QStyle *style = widget != nullptr ? widget->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
}
