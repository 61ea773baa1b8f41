/*
 * One shared, empty table model: its counts are zero, its values are invalid, and InsertRecChnInfo
 * leaves it that way.
 */
#include "localrecord/localrecshowmodel.h"

LocalRecShowModel::LocalRecShowModel()
    : QAbstractTableModel(nullptr)
{
}

LocalRecShowModel *LocalRecShowModel::instance()
{
    // The static local makes creation happen once, even with concurrent first calls.
    static LocalRecShowModel *model = new LocalRecShowModel;
    return model;
}

int LocalRecShowModel::rowCount(const QModelIndex &) const
{
    return 0;
}

int LocalRecShowModel::columnCount(const QModelIndex &) const
{
    return 0;
}

QVariant LocalRecShowModel::data(const QModelIndex &, int) const
{
    return QVariant();
}

void LocalRecShowModel::InsertRecChnInfo(ktChannelData *)
{
}
