#pragma once

#include <QStyledItemDelegate>

// Item delegate of the group trees: rows without a focus frame, and a
// two-pixel black drop line along the bottom (or top) edge of the row the tree
// model marks with its channel drop mark.
class TreeViewLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Every view passes mode 0: no row buttons.
    explicit TreeViewLineDelegate(int mode, QObject *parent = nullptr);
    ~TreeViewLineDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_mode = 0;
};
