#include "alarms/ktlogsearchdelege.h"

#include "model/kttreemodel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

KTLogSearchDelege::KTLogSearchDelege(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void KTLogSearchDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.isValid() && option != nullptr && option->version >= 4) {
        option->index = index;
        // The tree marks a node without a box with a text in the role.
        const QVariant value = index.data(ktTreeModel::LogPageCheckRole);
        if (!value.isNull() && value.toString() != QLatin1String("UnShowCheckBox")) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = static_cast<Qt::CheckState>(value.toInt());
        }
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

bool KTLogSearchDelege::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (!index.isValid() || model == nullptr)
        return false;
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(option.state & QStyle::State_Enabled)
        || !(flags & Qt::ItemIsEnabled))
        return false;
    const QVariant value = index.data(ktTreeModel::LogPageCheckRole);
    if (!value.isValid())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return true;
    QStyleOptionViewItem copy(option);
    initStyleOption(&copy, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget != nullptr ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &copy, widget);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !box.contains(mouse->pos()))
        return false;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        const int state = value.toInt();
        if (state == 0 || state == 1)
            model->setData(index, 2, ktTreeModel::LogPageCheckRole);
        else if (state == 2)
            model->setData(index, 0, ktTreeModel::LogPageCheckRole);
    }
    return true;
}

void KTLogSearchDelege::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
}
