#include "widgets/treeviewlinedelegate.h"

TreeViewLineDelegate::TreeViewLineDelegate(int mode, QObject *parent)
    : QStyledItemDelegate(parent), m_mode(mode)
{
}

TreeViewLineDelegate::~TreeViewLineDelegate() = default;

void TreeViewLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}
