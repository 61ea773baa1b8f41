#include "playback/ktplaybackmodeldelege.h"

KTPlayBackModelDelege::KTPlayBackModelDelege(int mode, QObject *parent)
    : QStyledItemDelegate(parent), m_mode(mode)
{
}
KTPlayBackModelDelege::~KTPlayBackModelDelege() = default;
int KTPlayBackModelDelege::checkRole(int) { return 0; }
void KTPlayBackModelDelege::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}
bool KTPlayBackModelDelege::editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &,
                                        const QModelIndex &)
{
    return false;
}
void KTPlayBackModelDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
}
