#include "accounts/ktchannelrightdelega.h"

#include <QApplication>
#include <QMouseEvent>

KTChannelRightDelega::KTChannelRightDelega()
    : QStyledItemDelegate(nullptr)
{
}

void KTChannelRightDelega::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.isValid() && option) {
        option->index = index;
        const QVariant value = index.data(RightCheckRole);
        if (value.isValid() && !value.isNull() && value.toString() != QLatin1String("UnShowCheckBox")) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = Qt::CheckState(value.toInt());
        }
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

bool KTChannelRightDelega::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    if (!index.isValid() || !model)
        return false;
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
        return false;
    const QVariant value = index.data(RightCheckRole);
    if (!value.isValid())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return true;

    QStyleOptionViewItem prepared(option);
    initStyleOption(&prepared, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &prepared, widget);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !indicator.contains(mouse->pos()))
        return false;
    if (type == QEvent::MouseButtonRelease)
        return true;
    // A node without a box carries text, which reads as 0: it must not change.
    if (value.toString() == QLatin1String("UnShowCheckBox"))
        return true;
    const int state = value.toInt();
    if (state < 0 || state > 2)
        return true;
    model->setData(index, state == 2 ? 0 : 2, RightCheckRole);
    emit UpdataRightTree();
    return true;
}

void KTChannelRightDelega::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem withoutFocus(option);
    withoutFocus.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, withoutFocus, index);
}
