/*
 * Draws check boxes from a model role of the caller's choice and flips them on a click. Painting
 * and hit testing both go through initStyleOption(), so a click is tested against the same box
 * that was drawn. The state itself lives only in the model: toggleChannel() reads it from the role
 * and writes the new value back there.
 */
#include "ai/statistics/ktcrossdelegate.h"

#include <QApplication>
#include <QMouseEvent>

namespace StatisticsCheck {

bool hasBox(const QVariant &value)
{
    return value.isValid() && !value.isNull() && value.toString() != QLatin1String("UnShowCheckBox");
}

// Leaves the option unchanged for a node without a box. Otherwise the stored number becomes the Qt
// check state: 0 unchecked, 1 partly checked, 2 checked.
void addIndicator(QStyleOptionViewItem *option, const QModelIndex &index, int role)
{
    if (!option || !index.isValid())
        return;
    option->index = index;
    const QVariant value = index.data(role);
    if (hasBox(value)) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(value.toInt());
    }
}

// The option must already carry the check indicator and the item's rectangle, because the style
// computes the box position from them.
bool onIndicator(const QStyleOptionViewItem &prepared, const QPoint &pos)
{
    const QWidget *widget = prepared.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &prepared, widget).contains(pos);
}

bool isMouseButtonEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick;
}

// Returning true means the event is used up, even when nothing was flipped. 0 becomes 2, and 1 or
// 2 becomes 0. A quick double click arrives as a press and then a double click event, so it flips
// twice: 0, 2, 0.
bool toggleChannel(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &prepared,
            const QModelIndex &index, int role)
{
    if (!index.isValid() || !model)
        return false;
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsEnabled) || !(flags & Qt::ItemIsUserCheckable))
        return false;
    const QVariant value = index.data(role);
    if (!value.isValid())
        return false;
    const QEvent::Type type = event->type();
    if (isMouseButtonEvent(type)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A node without a box holds text, which reads as 0: it must stay as it is.
        if (mouse->button() == Qt::LeftButton && type != QEvent::MouseButtonRelease
            && hasBox(value) && onIndicator(prepared, mouse->pos()))
            model->setData(index, value.toInt() == 0 ? 2 : 0, role);
    }
    return true;
}

} // namespace StatisticsCheck

ktCrossDelegate::ktCrossDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

ktCrossDelegate::~ktCrossDelegate() = default;

void ktCrossDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    StatisticsCheck::addIndicator(option, index, CheckRole);
    QStyledItemDelegate::initStyleOption(option, index);
}

void ktCrossDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem withoutFocus(option);
    // Without this state the style draws no focus frame around the item.
    withoutFocus.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, withoutFocus, index);
}

bool ktCrossDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    QStyleOptionViewItem prepared(option);
    initStyleOption(&prepared, index);
    // The base class's editorEvent() is not called, so Qt's own handling of Qt::CheckStateRole,
    // including the space key, does not run.
    return StatisticsCheck::toggleChannel(event, model, prepared, index, CheckRole);
}
