/*
 * Draws item-view rows through the base styled delegate, with the focus state taken out and with
 * an icon that a second role can supply. The base paint calls the virtual initStyleOption, which
 * fills the option from the model, fades the text of a disabled row and then hands the extra
 * role's value to applyDecoration. That last step is static and works on the option alone, so
 * another delegate can use it with a role of its own.
 */
#include "widgets/tables/ktitemdelegate.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

KtItemDelegate::KtItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void KtItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyledItemDelegate::initStyleOption(option, index);
    option->index = index;
    // A view that takes no picks shows it: its texts are dimmed, also where
    // the model gives them their own colour.
    if (!(option->state & QStyle::State_Enabled)) {
        // Read after the base call, which may already have put the model's foreground colour in
        // the palette; alpha 110 of 255 leaves that colour about 43 % opaque.
        QColor dimmed = option->palette.color(QPalette::Text);
        dimmed.setAlpha(110);
        option->palette.setColor(QPalette::Text, dimmed);
        option->palette.setColor(QPalette::HighlightedText, dimmed);
    }

    applyDecoration(option, index.data(Qt::UserRole + 2));
}

void KtItemDelegate::applyDecoration(QStyleOptionViewItem *option, const QVariant &value)
{
    if (option == nullptr || !value.isValid() || value.isNull())
        return;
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
        // The slot can only shrink: an icon with an actual size of 16 x 16 in a 20 x 20 slot gets
        // 16 x 16.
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
        // Device pixels become layout units: a 40 x 40 image with ratio 2 takes 20 x 20.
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
        // Other types (a file dialog puts a text there) keep the icon the base set.
        return;
    }
    // The style lays out and draws an icon only with this flag, needed where the base found no
    // decoration.
    option->features |= QStyleOptionViewItem::HasDecoration;
}

void KtItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem withoutFocus(option);
    withoutFocus.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, withoutFocus, index);
}
