#include "widgets/tables/ktalarmconfigdelege.h"

#include "model/kttreemodel.h"
#include "widgets/tables/checkindicator.h"


KTAlarmConfigDelege::KTAlarmConfigDelege(int kind, QObject *parent)
    : QStyledItemDelegate(parent), m_kind(kind)
{
}

KTAlarmConfigDelege::~KTAlarmConfigDelege() = default;

int KTAlarmConfigDelege::checkRole(int kind)
{
    switch (kind) {
    case 1:
        return ktTreeModel::AlarmConfigCheckRole;
    case 2:
        return ktTreeModel::CustomGroupAlarmCheckRole;
    default:
        return ktTreeModel::RecordStrategyCheckRole;
    }
}

bool KTAlarmConfigDelege::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    const CheckRoleClick click = checkRoleEditorEvent(
        event, model, option, index, checkRole(m_kind),
        [this, &index](QStyleOptionViewItem *box) { initStyleOption(box, index); });
    if (click == CheckRoleClick::Toggled) {
        if (m_kind == 1)
            emit UpDateConfigView();
        else if (m_kind == 2)
            emit UpDateCustomGroupView();
        else
            emit UpDatascheduleView();
    }
    return click != CheckRoleClick::NotTaken;
}

void KTAlarmConfigDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    prepareCheckIndicator(option, index, checkRole(m_kind));
    QStyledItemDelegate::initStyleOption(option, index);
}
