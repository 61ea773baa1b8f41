#include "preview/ktpreviewmodeldelege.h"

#include "model/kttreemodel.h"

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
    const QVariant value = index.data(ktTreeModel::LiveIconRole);
    if (!value.isValid() || value.isNull())
        return;
    option->features |= QStyleOptionViewItem::HasDecoration;
    switch (value.userType()) {
    case QMetaType::QIcon: {
        option->icon = qvariant_cast<QIcon>(value);
        QIcon::Mode mode = QIcon::Normal;
        if (!(option->state & QStyle::State_Enabled))
            mode = QIcon::Disabled;
        else if (option->state & QStyle::State_Selected)
            mode = QIcon::Selected;
        const QIcon::State state = (option->state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
        const QSize actual = option->icon.actualSize(option->decorationSize, mode, state);
        option->decorationSize = QSize(qMin(option->decorationSize.width(), actual.width()),
                                       qMin(option->decorationSize.height(), actual.height()));
        break;
    }
    case QMetaType::QColor: {
        QPixmap pixmap(option->decorationSize);
        pixmap.fill(qvariant_cast<QColor>(value));
        option->icon = QIcon(pixmap);
        break;
    }
    case QMetaType::QImage: {
        const QImage image = qvariant_cast<QImage>(value);
        option->icon = QIcon(QPixmap::fromImage(image));
        option->decorationSize = image.size() / image.devicePixelRatio();
        break;
    }
    case QMetaType::QPixmap: {
        const QPixmap pixmap = qvariant_cast<QPixmap>(value);
        option->icon = QIcon(pixmap);
        option->decorationSize = pixmap.size() / pixmap.devicePixelRatio();
        break;
    }
    default:
        break;
    }
}

void KTPreviewModelDelege::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    const QVariant dropLine = index.data(ktTreeModel::PreviewDropRole);
    if (!dropLine.isValid())
        return;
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
    return hasIpChannels(deviceKind, channelCount, analogChannelCount)
        && channel >= quint64(qMax(analogChannelCount, 0));
}
