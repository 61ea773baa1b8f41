#include "ai/faces/ktfaceidmodeldelege.h"

#include "model/kttreemodel.h"
#include "widgets/tables/checkindicator.h"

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
    return checkRoleEditorEvent(event, model, option, index, m_checkRole,
                                [this, &index](QStyleOptionViewItem *box) { initStyleOption(box, index); })
           != CheckRoleClick::NotTaken;
}
