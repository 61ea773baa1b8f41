/*
 * Serves a flat list of channels to a table view; the check marks live in the channels, not in the
 * model. The rows are bare pointers, so a row has to leave the list before the tree frees its
 * channel. A view may sit on the sort proxy, therefore setData and rowObjectFromProxyIndex accept
 * indexes of either model, while methods taking a row number expect a source row.
 * updateHeaderState sums the check marks up into one state for the header, and the two collect
 * methods leave what they find among the checked rows in members.
 */
#include "model/ktdevtablemodel.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/tableviewsortproxy.h"

#include <QAbstractProxyModel>
#include <QSortFilterProxyModel>

#include <algorithm>

ktDevTableModel *ktDevTableModel::instance()
{
    static ktDevTableModel model;
    return &model;
}

ktDevTableModel::ktDevTableModel()
    : QAbstractTableModel(nullptr)
{
    // The texts are read once, when instance() is first called, and their number is also the
    // column count.
    for (int id : {157, 722, 746, 723, 724, 725, 817})
        m_headers.append(LanguageTable::text(id));
}

ktDevTableModel::~ktDevTableModel() = default;

// Also hands the new index to the channel through setTableIndex, so this const call has an effect
// outside the model. A row with a null channel still gets an index.
QModelIndex ktDevTableModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0
        || column >= m_headers.size())
        return QModelIndex();
    ktChannelData *channel = m_rows.at(row);
    const QModelIndex result = createIndex(row, column, channel);
    if (channel != nullptr)
        channel->setTableIndex(result);
    return result;
}

int ktDevTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int ktDevTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant ktDevTableModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, which rowObjectAt answers with null. A proxy's index is refused
    // below and has to be mapped first.
    const ktChannelData *channel = rowObjectAt(index.row());
    if (!index.isValid() || index.model() != this || channel == nullptr)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // Columns 4 and 5 give raw values under roles of their own and nothing for DisplayRole, so a
    // view must ask for those roles to show them. Column 6 has a header but gets no value here.
    switch (index.column()) {
    case 0:
        // Counted from the source row, so the number moves with its channel when the proxy sorts.
        return role == Qt::DisplayRole ? QVariant(uint(index.row() + 1)) : QVariant();
    case 1:
        return role == Qt::DisplayRole ? QVariant(channel->m_groupName) : QVariant();
    case 2:
        return role == Qt::DisplayRole ? QVariant(channel->m_deviceName) : QVariant();
    case 3:
        return role == Qt::DisplayRole ? QVariant(channel->name()) : QVariant();
    case 4:
        return role == Qt::UserRole + 1 ? QVariant(channel->m_online) : QVariant();
    case 5:
        return role == Qt::UserRole + 2 ? QVariant(channel->m_statusFlag) : QVariant();
    default:
        return QVariant();
    }
}

QModelIndex ktDevTableModel::toSourceIndex(const QModelIndex &index) const
{
    // Only the proxy made last by createSortProxy is recognised. An index of any other foreign
    // model becomes invalid, and its row -1 then finds no channel.
    if (m_sortProxy != nullptr && index.model() == m_sortProxy)
        return m_sortProxy->mapToSource(index);
    return index.model() == this ? index : QModelIndex();
}

bool ktDevTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !value.isValid() || !index.isValid())
        return false;
    ktChannelData *channel = rowObjectAt(toSourceIndex(index).row());
    if (channel == nullptr)
        return false;
    const int state = value.toInt();
    // Any other value, such as PartiallyChecked, leaves the channel's mark as it is.
    if (state == Qt::Unchecked || state == Qt::Checked)
        channel->setCheckState(state);
    updateHeaderState();
    return true;
}

QVariant ktDevTableModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return QVariant();
    return m_headers.at(section);
}

Qt::ItemFlags ktDevTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
}

TableViewSortProxy *ktDevTableModel::createSortProxy()
{
    m_sortProxy = new TableViewSortProxy(this);
    m_sortProxy->setSourceModel(this);
    m_sortProxy->setDynamicSortFilter(true);
    // Text order would read CH1, CH10, CH2 in the name column.
    m_sortProxy->setChannelNameColumn(3);
    return m_sortProxy;
}

void ktDevTableModel::setChannels(const QList<ktChannelData *> &channels)
{
    beginResetModel();
    m_rows = channels;
    endResetModel();
    updateHeaderState();
}

// Writes one state to all rows inside a reset, so that views read everything again. The header
// signal is not emitted from here.
void ktDevTableModel::setAllChecked(int state)
{
    beginResetModel();
    for (ktChannelData *channel : qAsConst(m_rows)) {
        if (channel != nullptr)
            channel->setCheckState(state);
    }
    endResetModel();
}

void ktDevTableModel::updateHeaderState()
{
    int checked = 0;
    for (const ktChannelData *channel : qAsConst(m_rows)) {
        if (channel != nullptr && channel->checkState() == Qt::Checked)
            ++checked;
    }
    // Zero is tested first, so an empty table gives Unchecked although 0 also equals its row
    // count. Of 3 rows, 1 checked gives PartiallyChecked and 3 give Checked.
    Qt::CheckState state = Qt::PartiallyChecked;
    if (checked == 0)
        state = Qt::Unchecked;
    else if (checked == m_rows.size())
        state = Qt::Checked;
    emit dataChangeToheader(state);
}

ktChannelData *ktDevTableModel::rowObjectAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

ktChannelData *ktDevTableModel::rowObjectFromProxyIndex(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid())
        return nullptr;
    return rowObjectAt(toSourceIndex(proxyIndex).row());
}

// The pointer is only compared, not followed, and a channel that is not in the table changes
// nothing. Removing a single row, unlike a reset, lets views keep their selection.
void ktDevTableModel::removeChannel(ktChannelData *channel)
{
    const int row = m_rows.indexOf(channel);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    updateHeaderState();
}

void ktDevTableModel::deleteRow(int row)
{
    // Fetched before the row is removed, because the tree call below still needs the channel's id.
    ktChannelData *channel = rowObjectAt(row);
    if (channel == nullptr)
        return;
    // Without a tree model (device-login mode) nothing can be deleted.
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr)
        return;
    beginResetModel();
    // The row goes first: the tree frees the node it points to.
    m_rows.removeAt(row);
    tree->deleteChannel(channel->m_id);
    endResetModel();
    updateHeaderState();
}

void ktDevTableModel::deleteCheckedChannels(QObject *receiver)
{
    // The ids are collected up front, since the channels cannot be read any more once the tree has
    // freed them.
    m_deletedIds.clear();
    for (const ktChannelData *channel : qAsConst(m_rows)) {
        if (channel != nullptr && channel->checkState() == Qt::Checked)
            m_deletedIds.append(channel->m_id);
    }
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    // Emptying the list makes the next check end the call, so without a tree the rows stay in the
    // table.
    if (tree == nullptr)
        m_deletedIds.clear();
    if (m_deletedIds.isEmpty())
        return;
    beginResetModel();
    // The same test as in the loop above, so the rows taken out are those whose ids were
    // collected. They go before the tree deletes the channels, as the test reads each channel.
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                [](const ktChannelData *channel) {
                                    return channel != nullptr && channel->checkState() == Qt::Checked;
                                }),
                 m_rows.end());
    tree->deleteChannels(m_deletedIds, receiver);
    endResetModel();
    updateHeaderState();
}

namespace DevTableChecks {

// Calls visit(channel, device) for each checked row whose device is known.
template <typename Visit>
void forCheckedWithDevice(const QList<ktChannelData *> &rows, Visit visit)
{
    for (ktChannelData *channel : rows) {
        if (channel == nullptr || channel->checkState() != Qt::Checked)
            continue;
        if (DeviceIteminfo *device = channel->device())
            visit(channel, device);
    }
}

} // namespace DevTableChecks

// Starts afresh at each call. A checked row without a known device is passed over and so does not
// count as in use.
bool ktDevTableModel::collectCheckedInUse()
{
    m_checkedInUse.clear();
    DevTableChecks::forCheckedWithDevice(m_rows, [this](ktChannelData *channel, DeviceIteminfo *device) {
        bool inUse = false;
        device->checkStreamsInUse(static_cast<int>(channel->m_channelNo), &inUse);
        if (inUse)
            m_checkedInUse.append(channel);
    });
    return !m_checkedInUse.isEmpty();
}

bool ktDevTableModel::collectCheckedDevices()
{
    m_checkedChannels.clear();
    m_checkedDevices.clear();
    DevTableChecks::forCheckedWithDevice(m_rows, [this](ktChannelData *channel, DeviceIteminfo *device) {
        m_checkedChannels.append(channel);
        // Several checked rows can share a device, which is then listed once: three checked
        // channels on two devices give three channels and two devices.
        if (!m_checkedDevices.contains(device))
            m_checkedDevices.append(device);
    });
    return !m_checkedChannels.isEmpty();
}

QAbstractItemModel *proxySourceModel(const QSortFilterProxyModel *proxy)
{
    return proxy != nullptr ? proxy->sourceModel() : nullptr;
}

// Takes off a single proxy layer: with stacked proxies the result belongs to the next model down.
// An index of a plain model comes back unchanged.
QModelIndex mapIndexToSource(const QModelIndex &index)
{
    const QAbstractItemModel *model = index.model();
    if (model == nullptr)
        return QModelIndex();
    if (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model))
        return proxy->mapToSource(index);
    return index;
}
