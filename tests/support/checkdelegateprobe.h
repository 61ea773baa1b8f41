#pragma once

// Clicks on the check box a tree delegate draws: the view's own item option
// for a row, the box's rectangle as the style places it, and mouse events at
// a point, so a test can hand a delegate exactly the events a view would.

#include <QAbstractItemDelegate>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <functional>
#include <memory>

// The delegate with its protected entries open to the test.
template <typename Delegate>
class CheckDelegateProbe : public Delegate
{
public:
    using Delegate::Delegate;
    using Delegate::editorEvent;
    using Delegate::initStyleOption;
};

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

    // The same, with the option filled by the delegate (a CheckDelegateProbe).
    template <typename Probe>
    QRect delegateBoxRect(const QModelIndex &index, const Probe &delegate) const
    {
        return checkBoxRect(index, [&](QStyleOptionViewItem *option) { delegate.initStyleOption(option, index); });
    }
};

// Appends a row named name that holds value under each of the roles.
inline QStandardItem *appendCheckRow(QStandardItemModel *model, const QString &name, const QVariant &value,
                                     const QList<int> &roles, Qt::ItemFlags flags)
{
    auto *item = new QStandardItem(name);
    for (int role : roles)
        item->setData(value, role);
    item->setFlags(flags);
    model->appendRow(item);
    return item;
}

// Where an event of the kind goes: the middle of the box, or 40 pixels to
// its right for a kind "... beside".
inline QPoint probePoint(const QString &kind, const QRect &box)
{
    return kind.contains(QLatin1String("beside")) ? QPoint(box.right() + 40, box.center().y()) : box.center();
}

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
