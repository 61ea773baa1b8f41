/*
 * An item model that is empty for every parent: the counts are zero, the indexes invalid and the
 * values null. A view attached to it shows nothing.
 */
#include "localrecord/playback/ktlocaltreemodel.h"

ktLocalTreeModel::ktLocalTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

ktLocalTreeModel::~ktLocalTreeModel() = default;

QModelIndex ktLocalTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // An invalid index agrees with the zero rowCount; Qt expects the two to match, so they need to
    // change together.
    Q_UNUSED(row)
    Q_UNUSED(column)
    Q_UNUSED(parent)
    return QModelIndex();
}

QModelIndex ktLocalTreeModel::parent(const QModelIndex &child) const
{
    Q_UNUSED(child)
    return QModelIndex();
}

int ktLocalTreeModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

int ktLocalTreeModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant ktLocalTreeModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}
