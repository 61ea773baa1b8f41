#include "ai/statistics/ktheatmapdelegate.h"

#include "ai/statistics/ktcrossdelegate.h"

KTHeatMapDelegate::KTHeatMapDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

KTHeatMapDelegate::~KTHeatMapDelegate() = default;

void KTHeatMapDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    StatisticsCheck::addIndicator(option, index, CheckRole);
    QStyledItemDelegate::initStyleOption(option, index);
}

void KTHeatMapDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem withoutFocus(option);
    withoutFocus.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, withoutFocus, index);
}

bool KTHeatMapDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    QStyleOptionViewItem prepared(option);
    initStyleOption(&prepared, index);
    return StatisticsCheck::toggleChannel(event, model, prepared, index, CheckRole);
}
