#include "localrecord/playback/ktdeltreemodel.h"

ktDelTreeModel::ktDelTreeModel(const QList<ktChannelData *> &channels, QObject *parent)
    : QAbstractItemModel(parent)
{
    m_channels = channels;
}

ktDelTreeModel::~ktDelTreeModel() = default;

QModelIndex ktDelTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    Q_UNUSED(parent)
    return QModelIndex();
}

QModelIndex ktDelTreeModel::parent(const QModelIndex &child) const
{
    Q_UNUSED(child)
    return QModelIndex();
}

int ktDelTreeModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

int ktDelTreeModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant ktDelTreeModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}

void ktDelTreeModel::setDeletedChannels(const QList<ktChannelData *> &channels)
{
    beginResetModel();
    m_channels = channels;
    endResetModel();
}
