#include "localrecord/recording/ktlocalrecdiskmodel.h"

ktLocalRecDiskModel::ktLocalRecDiskModel()
    : QAbstractTableModel(nullptr)
{
}

ktLocalRecDiskModel *ktLocalRecDiskModel::instance()
{
    static ktLocalRecDiskModel *model = new ktLocalRecDiskModel;
    return model;
}

int ktLocalRecDiskModel::rowCount(const QModelIndex &) const
{
    return 0;
}

int ktLocalRecDiskModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 8;
}

QVariant ktLocalRecDiskModel::data(const QModelIndex &, int) const
{
    return QVariant();
}
