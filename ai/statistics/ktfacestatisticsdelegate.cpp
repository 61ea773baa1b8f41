#include "ai/statistics/ktfacestatisticsdelegate.h"

#include "ai/statistics/ktcrossdelegate.h"

#include <QMouseEvent>

KTFaceStatisticsDelegate::KTFaceStatisticsDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

KTFaceStatisticsDelegate::~KTFaceStatisticsDelegate() = default;

void KTFaceStatisticsDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    StatisticsCheck::addIndicator(option, index, CheckRole);
    QStyledItemDelegate::initStyleOption(option, index);
}

void KTFaceStatisticsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    QStyleOptionViewItem withoutFocus(option);
    withoutFocus.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, withoutFocus, index);
}

bool KTFaceStatisticsDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                           const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid() || !model)
        return false;
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
        return false;
    const QVariant value = index.data(CheckRole);
    if (!value.isValid())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return true;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    QStyleOptionViewItem prepared(option);
    initStyleOption(&prepared, index);
    if (mouse->button() != Qt::LeftButton || !StatisticsCheck::onIndicator(prepared, mouse->pos()))
        return false;
    if (type == QEvent::MouseButtonRelease || value.toString() == QLatin1String("UnShowCheckBox"))
        return true;
    const int state = value.toInt();
    if (state == 0 || state == 1)
        model->setData(index, 2, CheckRole);
    else if (state == 2)
        model->setData(index, 0, CheckRole);
    return true;
}
