#include "localrecord/recording/localrecshowmodel.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/ktlocalrecordstrategy.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "services/ktcuruserright.h"

namespace LocalRecShowDetail {

const KTLocalRecordStrategy *strategyOf(const ktChannelData *channel)
{
    if (channel == nullptr || channel->m_recordStrategyId == -1)
        return nullptr;
    localrecordscheduleModelMng *strategies = Model_ServiceLocator::getLocalRecordScheduleMng();
    return strategies != nullptr ? strategies->findStrategy(qulonglong(qlonglong(channel->m_recordStrategyId)))
                                 : nullptr;
}

} // namespace LocalRecShowDetail

LocalRecShowModel::LocalRecShowModel()
    : QAbstractTableModel(nullptr)
{
    headers << LanguageTable::text(107) << LanguageTable::text(491) << LanguageTable::text(490)
            << LanguageTable::text(1082) << LanguageTable::text(1085);
}

LocalRecShowModel *LocalRecShowModel::instance()
{
    static LocalRecShowModel *model = new LocalRecShowModel;
    return model;
}

int LocalRecShowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int LocalRecShowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : headers.size();
}

QModelIndex LocalRecShowModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rows.size() || column < 0 || column >= headers.size())
        return QModelIndex();
    return createIndex(row, column, std::next(rows.constBegin(), row).value());
}

QModelIndex LocalRecShowModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

QVariant LocalRecShowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers.size())
        return QVariant();
    return headers.at(section);
}

Qt::ItemFlags LocalRecShowModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant LocalRecShowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    const ktChannelData *channel = std::next(rows.constBegin(), index.row()).value();
    if (channel == nullptr)
        return QVariant();
    switch (index.column()) {
    case 0:
        return index.row() + 1;
    case 1:
        return channel->deviceName();
    case 2:
        return channel->name();
    case 3:
        if (const KTLocalRecordStrategy *s = LocalRecShowDetail::strategyOf(channel))
            return LanguageTable::text(s->LocalRecordStreamType == 0 ? 1062 : 1063);
        return QVariant();
    case 4:
        if (const KTLocalRecordStrategy *s = LocalRecShowDetail::strategyOf(channel))
            return s->Name;
        return QVariant();
    default:
        return QVariant();
    }
}

void LocalRecShowModel::InsertRecChnInfo(ktChannelData *channel)
{
    beginResetModel();
    if (channel != nullptr && !rows.contains(channel->m_id))
        rows.insert(channel->m_id, channel);
    endResetModel();
}

void LocalRecShowModel::removeChannel(ktChannelData *channel)
{
    if (channel == nullptr || !rows.contains(channel->m_id))
        return;
    beginResetModel();
    rows.remove(channel->m_id);
    endResetModel();
}

void LocalRecShowModel::rebuildFromTree()
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    beginResetModel();
    if (tree != nullptr) {
        const QMap<qulonglong, ktChannelData *> channels = tree->channelMap();
        for (ktChannelData *channel : channels) {
            if (channel == nullptr || channel->m_recordStrategyId == -1)
                continue;
            if (rights != nullptr && !rights->canRemoteRecord(channel))
                continue;
            if (!rows.contains(channel->m_id))
                rows.insert(channel->m_id, channel);
        }
    }
    endResetModel();
}
