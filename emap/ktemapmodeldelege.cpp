/*
 * Lets the standard delegate fill the style option and then replaces only its decoration with the
 * model's map icon, which may arrive as an icon, a colour, an image or a pixmap.
 */
#include "emap/ktemapmodeldelege.h"

#include "model/kttreemodel.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

KTEmapModelDelege::KTEmapModelDelege(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void KTEmapModelDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!index.isValid() || option->version <= 3)
        return;
    const QVariant value = index.data(ktTreeModel::MapIconRole);
    // A row without a map icon keeps the decoration the standard delegate has just set.
    if (!value.isValid() || value.isNull())
        return;
    // The decoration is filled from the map icon as the standard delegate fills
    // it from the decoration role.
    option->features |= QStyleOptionViewItem::HasDecoration;
    switch (value.userType()) {
    case QMetaType::QIcon: {
        option->icon = qvariant_cast<QIcon>(value);
        QIcon::Mode mode = QIcon::Normal;
        // Disabled is tested first, so a row that is both disabled and selected gets the disabled
        // look.
        if (!(option->state & QStyle::State_Enabled))
            mode = QIcon::Disabled;
        else if (option->state & QStyle::State_Selected)
            mode = QIcon::Selected;
        const QIcon::State state = (option->state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
        const QSize actual = option->icon.actualSize(option->decorationSize, mode, state);
        // An icon may have nothing as large as the space asked for: with 16x16 asked and 12x12
        // available the decoration shrinks to 12x12. It is not enlarged.
        option->decorationSize = option->decorationSize.boundedTo(actual);
        break;
    }
    case QMetaType::QColor: {
        QPixmap swatch(option->decorationSize);
        swatch.fill(qvariant_cast<QColor>(value));
        option->icon = QIcon(swatch);
        break;
    }
    case QMetaType::QImage: {
        const QImage image = qvariant_cast<QImage>(value);
        option->icon = QIcon(QPixmap::fromImage(image));
        // Pixels become logical size here: a 32x32 image with a device pixel ratio of 2 takes
        // 16x16.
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
