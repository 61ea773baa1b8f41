/*
 * Draws a tick box and an icon taken from the tree model's own roles, and toggles the tick on a
 * left press inside the box. Painting and hit testing both go through initStyleOption, which keeps
 * the clickable area where the box is drawn. The new value is written to the model by setData; the
 * delegate holds no state.
 */
#include "localrecord/playback/ktlocalplaybackmodeldelege.h"

#include "model/kttreemodel.h"
#include "widgets/tables/checkindicator.h"
#include "widgets/tables/ktitemdelegate.h"

#include <QMouseEvent>

KTLocalPlayBackModelDelege::KTLocalPlayBackModelDelege(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void KTLocalPlayBackModelDelege::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    // The base class calls the overridden initStyleOption, which is how the box and icon get into
    // the drawing.
    QStyledItemDelegate::paint(painter, option, index);
}

bool KTLocalPlayBackModelDelege::editorEvent(QEvent *event, QAbstractItemModel *model,
                                             const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid() || model == nullptr || event == nullptr)
        return false;
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;
    // An index without a value for this role has no tick to toggle.
    const QVariant value = index.data(ktTreeModel::LocalPlaybackCheckRole);
    if (!value.isValid())
        return false;

    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // Toggling on the press alone makes one click count once; the release and double-click
        // events pass through without a change.
        if (type == QEvent::MouseButtonPress) {
            QStyleOptionViewItem box(option);
            // The option is copied because it is const, and filled as for painting so that the box
            // area is known. A value of 0 becomes 2, while 1 or 2 becomes 0.
            initStyleOption(&box, index);
            // A row that shows no box has an empty box area: nothing toggles.
            if (checkIndicatorRect(box).contains(mouse->pos()))
                model->setData(index, value.toInt() == 0 ? 2 : 0, ktTreeModel::LocalPlaybackCheckRole);
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void KTLocalPlayBackModelDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid() || option == nullptr)
        return;
    // The base class goes first, since it fills the option from the standard roles and would
    // overwrite the box and icon set below.
    QStyledItemDelegate::initStyleOption(option, index);
    prepareCheckIndicator(option, index, ktTreeModel::LocalPlaybackCheckRole);
    KtItemDelegate::applyDecoration(option, index.data(ktTreeModel::LocalRecordIconRole));
}
