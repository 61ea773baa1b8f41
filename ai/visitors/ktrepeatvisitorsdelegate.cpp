#include "ai/visitors/ktrepeatvisitorsdelegate.h"

#include <QApplication>
#include <QMouseEvent>

KTRepeatVisitorsDelegate::KTRepeatVisitorsDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void KTRepeatVisitorsDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.isValid() && option) {
        option->index = index;
        const QVariant value = index.data(CheckRole);
        if (value.isValid() && !value.isNull() && value.toString() != QLatin1String("UnShowCheckBox")) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = static_cast<Qt::CheckState>(value.toInt());
        }
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

void KTRepeatVisitorsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem copy(option);
    copy.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, copy, index);
}

bool KTRepeatVisitorsDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                           const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid() || !model)
        return false;
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
        return false;
    const QVariant value = index.data(CheckRole);
    if (!value.isValid())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !box.contains(mouse->pos()))
        return false;
    if (type == QEvent::MouseButtonRelease)
        return true;
    const int state = value.toInt();
    if (state == 0 || state == 1)
        model->setData(index, 2, CheckRole);
    else if (state == 2)
        model->setData(index, 0, CheckRole);
    return true;
}
