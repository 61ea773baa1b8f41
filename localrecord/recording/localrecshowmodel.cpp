#include "localrecord/recording/localrecshowmodel.h"

#include "core/model_servicelocator.h"
#include "model/kttreemodel.h"

LocalRecShowModel::LocalRecShowModel()
    : QAbstractTableModel(nullptr)
{
}

LocalRecShowModel *LocalRecShowModel::instance()
{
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

void LocalRecShowModel::rebuildFromTree()
{
    beginResetModel();
    m_channels.clear();
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        m_channels = tree->channelMap().values();
    endResetModel();
}

void LocalRecShowModel::removeChannel(ktChannelData *channel)
{
    m_channels.removeAll(channel);
}
