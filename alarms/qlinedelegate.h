#pragma once

#include <QPen>
#include <QStyledItemDelegate>

class QTableView;

// Draws a table cell without its focus frame and with a separator line along
// its bottom edge in the view's grid colour.
class QLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit QLineDelegate(QTableView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPen m_pen;
};
