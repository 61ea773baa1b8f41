#include "localrecord/recording/ktlocalrecdiskmodel.h"

ktLocalRecDiskModel::ktLocalRecDiskModel()
    : QAbstractTableModel(nullptr)
{
    connect(this, &ktLocalRecDiskModel::UpdataFreesize, this, &ktLocalRecDiskModel::UpdataDiskFreesize,
            Qt::QueuedConnection);
}

ktLocalRecDiskModel *ktLocalRecDiskModel::instance()
{
    static ktLocalRecDiskModel *model = new ktLocalRecDiskModel;
    return model;
}

int ktLocalRecDiskModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int ktLocalRecDiskModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 8;
}

QVariant ktLocalRecDiskModel::data(const QModelIndex &, int) const
{
    return QVariant();
}

bool ktLocalRecDiskModel::setData(const QModelIndex &, const QVariant &, int)
{
    return false;
}

Qt::ItemFlags ktLocalRecDiskModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant ktLocalRecDiskModel::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

void ktLocalRecDiskModel::loadDisks() {}
void ktLocalRecDiskModel::refreshDisks() {}
void ktLocalRecDiskModel::saveDisks() {}
void ktLocalRecDiskModel::syncInUse() {}
void ktLocalRecDiskModel::buildRows() {}
void ktLocalRecDiskModel::reload() {}
void ktLocalRecDiskModel::updateHeaderCheck() {}
void ktLocalRecDiskModel::refreshView() {}
void ktLocalRecDiskModel::SaveDiskChangeState() {}
void ktLocalRecDiskModel::onCheckStateChange(int) {}
void ktLocalRecDiskModel::UpdataDiskFreesize() {}
void ktLocalRecDiskModel::updateDiskSizeRsp() {}
