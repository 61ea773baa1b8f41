#include "faceID/ktfaceidmodeldelege.h"

#include "model/kttreemodel.h"
#include "widgets/checkindicator.h"

#include <QMouseEvent>

KTFaceIDModelDelege::KTFaceIDModelDelege(QObject *parent)
    : KTFaceIDModelDelege(ktTreeModel::FaceDeviceCheckRole, parent)
{
}

KTFaceIDModelDelege::KTFaceIDModelDelege(int checkRole, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_checkRole(checkRole)
{
}

void KTFaceIDModelDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (option != nullptr)
        prepareCheckIndicator(option, index, m_checkRole);
    QStyledItemDelegate::initStyleOption(option, index);
}

void KTFaceIDModelDelege::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    QStyleOptionViewItem withoutFocus(option);
    withoutFocus.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, withoutFocus, index);
}

bool KTFaceIDModelDelege::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid() || !model)
        return false;
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled)
        || !(option.state & QStyle::State_Enabled))
        return false;
    const QVariant value = index.data(m_checkRole);
    if (!value.isValid())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return true;

    QStyleOptionViewItem prepared(option);
    initStyleOption(&prepared, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // A row that shows no box has no indicator area to click.
    if (mouse->button() != Qt::LeftButton || !checkIndicatorRect(prepared).contains(mouse->pos()))
        return false;
    if (type == QEvent::MouseButtonRelease)
        return true;
    const int state = value.toInt();
    if (state == 0 || state == 1)
        model->setData(index, 2, m_checkRole);
    else if (state == 2)
        model->setData(index, 0, m_checkRole);
    return true;
}
