/*
 * A shared table model that reports no rows, no columns and empty values, so a view on it stays
 * blank.
 */
#include "localrecord/localrecoperatmodel.h"

LocalRecOperatModel::LocalRecOperatModel()
    : QAbstractTableModel(nullptr)
{
}

LocalRecOperatModel *LocalRecOperatModel::instance()
{
    // Built on the first call and kept, so the pointer can be stored.
    static LocalRecOperatModel *model = new LocalRecOperatModel;
    return model;
}

int LocalRecOperatModel::rowCount(const QModelIndex &) const
{
    return 0;
}

int LocalRecOperatModel::columnCount(const QModelIndex &) const
{
    return 0;
}

QVariant LocalRecOperatModel::data(const QModelIndex &, int) const
{
    return QVariant();
}

void LocalRecOperatModel::localRecordStatusChanegeRes(ktChannelData *, int)
{
}
