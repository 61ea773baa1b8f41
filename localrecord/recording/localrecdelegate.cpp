/*
 * Draws cells without a focus frame and turns a left press on the check box into a setData call on
 * the model. Each test in editorEvent that fails returns false and leaves the event unhandled.
 */
#include "localrecord/recording/localrecdelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

LocalRecDelegate::LocalRecDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void LocalRecDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
}

bool LocalRecDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event == nullptr || model == nullptr || !index.isValid() || index.column() != 0)
        return false;
    const Qt::ItemFlags flags = index.flags();
    if (!flags.testFlag(Qt::ItemIsEnabled) || !flags.testFlag(Qt::ItemIsUserCheckable))
        return false;
    // The base class is not called, so the release that follows a press does not toggle the box a
    // second time.
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const auto *press = static_cast<QMouseEvent *>(event);
    if (press->button() != Qt::LeftButton)
        return false;
    QStyleOptionViewItem item(option);
    // The style places the box by the item's contents, which are in the option only after this
    // call.
    initStyleOption(&item, index);
    const QWidget *widget = item.widget;
    QStyle *style = widget != nullptr ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
    if (!box.contains(press->pos()))
        return false;
    const int current = index.data(Qt::CheckStateRole).toInt();
    // A partial check also becomes a full one: 0 and 1 give 2, and 2 gives 0.
    model->setData(index, current == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
}
