#include "localrecord/recording/localrecoperatmodel.h"

#include "accounts/ktcuruserright.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"

#include <QMutexLocker>

LocalRecOperatModel::LocalRecOperatModel()
    : QAbstractTableModel(nullptr)
{
}

LocalRecOperatModel *LocalRecOperatModel::instance()
{
    static LocalRecOperatModel *model = new LocalRecOperatModel;
    return model;
}

int LocalRecOperatModel::rowCount(const QModelIndex &) const
{
    return 0;
}

void LocalRecOperatModel::rebuildFromTree()
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    beginResetModel();
    {
        QMutexLocker lock(&m_mutex);
        m_channels.clear();
        if (tree != nullptr) {
            for (ktChannelData *channel : tree->channelMap()) {
                if (channel->m_recordStrategyId != -1 && (rights == nullptr || rights->canRemoteRecord(channel)))
                    m_channels.append(channel);
            }
        }
    }
    endResetModel();
}

void LocalRecOperatModel::removeChannel(ktChannelData *channel)
{
    QMutexLocker lock(&m_mutex);
    const int row = m_channels.indexOf(channel);
    if (row < 0)
        return;
    m_channels.removeAt(row);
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
