#include "devices/treeviewlinedelegate.h"

#include "model/kttreemodel.h"

#include <QPainter>

TreeViewLineDelegate::TreeViewLineDelegate(int mode, QObject *parent)
    : QStyledItemDelegate(parent), m_mode(mode)
{
}

TreeViewLineDelegate::~TreeViewLineDelegate() = default;

void TreeViewLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    QStyleOptionViewItem withoutFocus(option);
    withoutFocus.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, withoutFocus, index);
    if (!index.isValid())
        return;
    // The tree model answers the drop mark only for the marked row: true puts
    // the line above the row, false below it.
    const QVariant mark = index.data(ktTreeModel::ChannelDropRole);
    if (!mark.isValid())
        return;
    const QRect row = option.rect;
    const int y = mark.toBool() ? row.top() : row.bottom() - 1;
    painter->save();
    painter->fillRect(QRect(row.left(), y, row.width(), 2), QColor(0, 0, 0));
    painter->restore();
}
