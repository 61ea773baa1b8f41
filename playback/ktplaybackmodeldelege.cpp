#include "playback/ktplaybackmodeldelege.h"

#include "model/kttreemodel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

KTPlayBackModelDelege::KTPlayBackModelDelege(int mode, QObject *parent)
    : QStyledItemDelegate(parent), m_mode(mode)
{
}

KTPlayBackModelDelege::~KTPlayBackModelDelege() = default;

int KTPlayBackModelDelege::checkRole(int mode)
{
    switch (mode) {
    case 0:
        return ktTreeModel::PicturePlaybackCheckRole;
    case 1:
        return ktTreeModel::RemotePlaybackCheckRole;
    case 2:
        return ktTreeModel::TagPlaybackCheckRole;
    default:
        return 0;
    }
}

void KTPlayBackModelDelege::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem withoutFocus(option);
    withoutFocus.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, withoutFocus, index);
}

bool KTPlayBackModelDelege::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    if (!index.isValid() || model == nullptr)
        return false;
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;
    const int role = checkRole(m_mode);
    if (role == 0)
        return false;
    const QVariant value = index.data(role);
    if (!value.isValid())
        return false;

    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick) {
        QStyleOptionViewItem box(option);
        initStyleOption(&box, index);
        const QWidget *widget = box.widget;
        const QStyle *style = widget != nullptr ? widget->style() : QApplication::style();
        const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, widget);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a drawn box toggles: a row that shows none keeps its value.
        if (type != QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton
            && (box.features & QStyleOptionViewItem::HasCheckIndicator) && indicator.contains(mouse->pos()))
            model->setData(index, value.toInt() == 0 ? 2 : 0, role);
    }
    return true;
}

void KTPlayBackModelDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    if (option->version > 3) {
        option->index = index;
        const int role = checkRole(m_mode);
        const QVariant value = role != 0 ? index.data(role) : QVariant();
        if (value.isValid() && !value.isNull() && value.toString() != ktTreeModel::unShowCheckBox()) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = static_cast<Qt::CheckState>(value.toInt());
        }
    }
    QStyledItemDelegate::initStyleOption(option, index);
}
