/*
 * Draws tree rows with an icon from the live icon role and, during a move, a line on the edge
 * where the row would land. Two free functions tell IP channels from analog ones by the device's
 * kind and channel counts.
 */
#include "widgets/tables/ktpreviewmodeldelege.h"

#include "model/kttreemodel.h"
#include "widgets/tables/ktitemdelegate.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPixmap>

KTPreviewModelDelege::KTPreviewModelDelege() = default;

void KTPreviewModelDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid() || option == nullptr)
        return;
    QStyledItemDelegate::initStyleOption(option, index);
    option->index = index;
    KtItemDelegate::applyDecoration(option, index.data(ktTreeModel::LiveIconRole));
}

void KTPreviewModelDelege::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    // Three cases: no value draws no line, true draws it along the top edge, false along the
    // bottom edge.
    const QVariant dropLine = index.data(ktTreeModel::PreviewDropRole);
    if (!dropLine.isValid())
        return;
    // The view goes on to draw other rows with this painter, so its pen is put back.
    const QPen pen = painter->pen();
    painter->setPen(QPen(Qt::black, 2));
    const QRect row = option.rect;
    if (dropLine.toBool())
        painter->drawLine(row.topLeft(), row.topRight());
    else
        painter->drawLine(row.bottomLeft(), row.bottomRight());
    painter->setPen(pen);
}

bool hasIpChannels(int deviceKind, int channelCount, int analogChannelCount)
{
    return deviceKind == 3 || deviceKind == 4 || channelCount != analogChannelCount;
}

bool isIpChannel(int deviceKind, int channelCount, int analogChannelCount, quint64 channel)
{
    // Channels count from 0: with 20 channels, 16 of them analog, 16 to 19 are IP. A negative
    // analog count is raised to 0, since the cast would turn -1 into the largest quint64.
    return hasIpChannels(deviceKind, channelCount, analogChannelCount)
        && channel >= quint64(qMax(analogChannelCount, 0));
}
