#include "alarms/ktalarmconfigdelege.h"

KTAlarmConfigDelege::KTAlarmConfigDelege(int kind, QObject *parent)
    : QStyledItemDelegate(parent), m_kind(kind)
{
}
KTAlarmConfigDelege::~KTAlarmConfigDelege() = default;
int KTAlarmConfigDelege::checkRole(int) { return 0; }
bool KTAlarmConfigDelege::editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &,
                                      const QModelIndex &)
{
    return false;
}
void KTAlarmConfigDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
}
