#pragma once

// Clicks on the check box a tree delegate draws: the view's own item option
// for a row, the box's rectangle as the style places it, and mouse events at
// a point, so a test can hand a delegate exactly the events a view would.

#include <QAbstractItemDelegate>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <functional>
#include <memory>

class CheckDelegateView : public QTreeView
{
public:
    // The option the view hands its delegate for the row.
    QStyleOptionViewItem optionFor(const QModelIndex &index) const
    {
        QStyleOptionViewItem option = viewOptions();
        option.rect = visualRect(index);
        option.widget = this;
        return option;
    }

    // Where the style puts a check box on the row, with a box drawn or not;
    // prepare fills the option as the delegate would.
    QRect checkBoxRect(const QModelIndex &index, const std::function<void(QStyleOptionViewItem *)> &prepare) const
    {
        QStyleOptionViewItem option = optionFor(index);
        prepare(&option);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    }
};

// A mouse event of the type at the point, or a key press for "key".
inline std::unique_ptr<QEvent> probeEvent(const QString &kind, const QPoint &at)
{
    if (kind == QLatin1String("key"))
        return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QEvent::Type type = QEvent::MouseButtonPress;
    Qt::MouseButton button = Qt::LeftButton;
    if (kind.startsWith(QLatin1String("release")))
        type = QEvent::MouseButtonRelease;
    else if (kind.startsWith(QLatin1String("double")))
        type = QEvent::MouseButtonDblClick;
    if (kind.contains(QLatin1String("right")))
        button = Qt::RightButton;
    return std::make_unique<QMouseEvent>(type, QPointF(at), button, button, Qt::NoModifier);
}
