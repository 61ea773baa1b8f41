#include "alarms/qlinedelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTableView>

QLineDelegate::QLineDelegate(QTableView *view)
    : QStyledItemDelegate(view)
{
    QStyle *style = view != nullptr ? view->style() : QApplication::style();
    QStyleOptionViewItem option;
    if (view != nullptr)
        option.initFrom(view);
    const QColor colour(static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &option, view)));
    const Qt::PenStyle gridStyle = view != nullptr ? view->gridStyle() : Qt::SolidLine;
    m_pen = QPen(QBrush(colour, Qt::SolidPattern), 0, gridStyle, Qt::SquareCap, Qt::BevelJoin);
}

void QLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    const QPen previous = painter->pen();
    painter->setPen(m_pen);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->setPen(previous);
}
