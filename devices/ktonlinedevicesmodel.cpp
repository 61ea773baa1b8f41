#include "devices/ktonlinedevicesmodel.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/ktequipment.h"
#include "services/dev_info_s.h"
#include "services/deviceslogging.h"
#include "services/ktequipmentmodel.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QBrush>
#include <QColor>
#include <QDebug>

#include <algorithm>

KTOnlineDevicesModel::KTOnlineDevicesModel(QObject *parent)
    : KtTableModel(parent)
{
    m_headerLabels << LanguageTable::text(157) << QStringLiteral("Device Type");
    for (int id : {788, 747, 773, 748, 749, 906, 580, 817})
        m_headerLabels << LanguageTable::text(id);
    m_headerLabels << QStringLiteral(" ");
}

KTOnlineDevicesModel::~KTOnlineDevicesModel()
{
    qDeleteAll(m_rows);
}

KTOnlineDevicesModel *KTOnlineDevicesModel::instance()
{
    static KTOnlineDevicesModel model;
    return &model;
}

QModelIndex KTOnlineDevicesModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= m_headerLabels.size())
        return QModelIndex();
    return createIndex(row, column, m_rows.at(row));
}

int KTOnlineDevicesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int KTOnlineDevicesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headerLabels.size();
}

QVariant KTOnlineDevicesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    const KTEquipment *row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NumberColumn:
            return index.row() + 1;
        case KindColumn:
            return row->deviceKindText();
        case AddressColumn:
            return row->m_Ip;
        case 3:
            return static_cast<int>(row->m_WebPort);
        case 4:
            return static_cast<int>(row->m_MediaPort);
        case 5:
            return row->m_ChannelNum;
        case 6:
            return row->m_Mac;
        case 7:
            return row->m_Version;
        default:
            return QVariant();
        }
    case Qt::TextAlignmentRole:
        return static_cast<int>(Qt::AlignCenter);
    case Qt::ToolTipRole:
        if (index.column() == KindColumn && !row->m_Model.isEmpty())
            return LanguageTable::text(2195).arg(row->m_Model);
        return QVariant();
    case Qt::BackgroundRole: {
        if (index.row() != hoverRow())
            return QVariant();
        if (Brands::redStyle())
            return QBrush(QColor(255, 102, 102));
        if (Brands::darkStyle())
            return QBrush(QColor(65, 67, 69));
        return QBrush(QColor(251, 251, 194));
    }
    case Qt::CheckStateRole:
        if (index.column() != CheckColumn || row->m_bAdded)
            return QVariant();
        return row->m_bCheckedForAdd ? 2 : 0;
    case AddedRole:
        return row->m_bAdded;
    case HasP2pIdRole:
        return !row->m_P2PID.isEmpty();
    case ProtocolRole:
        return row->m_ProtocolType;
    case ActivatedRole:
        return row->m_bActivated;
    case RecoveryInUseRole:
        return row->m_bSupportRecoverPwd && row->m_bUseRecoverPwd;
    case PasswordEncRole:
        return row->m_bPasswordEnc;
    case FirstLoginRole:
        return row->m_bFirstLogin;
    default:
        return QVariant();
    }
}

bool KTOnlineDevicesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return false;
    m_rows.at(index.row())->m_bCheckedForAdd = value.toInt() == 2;
    emit dataChanged(index, index);
    updateHeaderCheckState();
    return true;
}

Qt::ItemFlags KTOnlineDevicesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == CheckColumn)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant KTOnlineDevicesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(Qt::AlignCenter);
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0
        && section < m_headerLabels.size())
        return m_headerLabels.at(section);
    return QVariant();
}

void KTOnlineDevicesModel::addDevice(DEV_INFO_S *record)
{
    addDevices({record});
}

void KTOnlineDevicesModel::addDevices(const std::vector<DEV_INFO_S *> &records)
{
    QList<KTEquipment *> fresh;
    bool merged = false;
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    for (DEV_INFO_S *record : records) {
        if (record == nullptr)
            continue;
        qCDebug(lcDevices) << "KTOnlineDevicesModel::addDevice" << record->ip;
        KTEquipment *same = nullptr;
        if (!record->mac.isEmpty()) {
            for (const QList<KTEquipment *> *list : {&m_rows, &fresh}) {
                for (KTEquipment *row : *list) {
                    if (row->m_Mac == record->mac) {
                        same = row;
                        break;
                    }
                }
                if (same != nullptr)
                    break;
            }
        }
        if (same != nullptr) {
            qCDebug(lcDevices) << "drop dev:" << record->ip;
            if (!record->dev_id.empty()) {
                same->m_DevId = record->dev_id;
                same->m_DevKey = record->dev_key;
                same->m_bActivated = record->activated;
                same->m_bSupportModifyNet = record->support_modify_net;
                merged = true;
            }
            continue;
        }
        auto *row = new KTEquipment;
        row->copyFrom(*record);
        if (devices != nullptr)
            row->m_bAdded = devices->isFoundDeviceAdded(row->m_P2PID, row->m_Ip, row->m_MediaPort, row->m_WebPort,
                                                        row->m_Mac);
        takeConfiguredInfo(row);
        fresh.append(row);
    }
    followConfiguredDevices();
    if (merged && !m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows.size() - 1, columnCount() - 1));
    if (fresh.isEmpty())
        return;
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size() + fresh.size() - 1);
    m_rows.append(fresh);
    endInsertRows();
}

void KTOnlineDevicesModel::clearRows()
{
    for (int i = m_rows.size() - 1; i >= 0; --i) {
        KTEquipment *row = m_rows.at(i);
        row->setParent(nullptr);
        delete row;
    }
    beginResetModel();
    m_rows.clear();
    endResetModel();
    emit checkStateToHeaderView(0);
}

void KTOnlineDevicesModel::resetChecks()
{
    for (KTEquipment *row : qAsConst(m_rows))
        row->m_bCheckedForAdd = false;
    resort();
}

void KTOnlineDevicesModel::resort()
{
    m_sortEnabled = true;
    sort(m_sortColumn, static_cast<Qt::SortOrder>(m_sortOrder));
}

void KTOnlineDevicesModel::updateHeaderCheckState()
{
    int added = 0;
    int checked = 0;
    for (const KTEquipment *row : qAsConst(m_rows)) {
        if (row->m_bAdded)
            ++added;
        else if (row->m_bCheckedForAdd)
            ++checked;
    }
    int state = 0;
    if (checked == m_rows.size() - added)
        state = 2;
    else if (checked > 0)
        state = 1;
    emit checkStateToHeaderView(state);
    emit selectedCount(checked);
}

void KTOnlineDevicesModel::onCheckStateChange(int state)
{
    beginResetModel();
    int notAdded = 0;
    for (KTEquipment *row : qAsConst(m_rows)) {
        row->m_bCheckedForAdd = state == 2;
        notAdded += row->m_bAdded ? 0 : 1;
    }
    endResetModel();
    emit selectedCount(state == 2 ? notAdded : 0);
}

void KTOnlineDevicesModel::checkedNewDevices(QList<KTEquipment *> &out) const
{
    for (KTEquipment *row : m_rows) {
        if (row->m_bCheckedForAdd && !row->m_bAdded)
            out.append(row);
    }
}

QString KTOnlineDevicesModel::p2pIdAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row)->m_P2PID : QString();
}

void KTOnlineDevicesModel::sort(int column, Qt::SortOrder order)
{
    if (!m_sortEnabled || (column != KindColumn && column != AddressColumn && column != OperationColumn))
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    const bool ascending = order == Qt::AscendingOrder;
    std::stable_sort(m_rows.begin(), m_rows.end(), [column, ascending](const KTEquipment *a, const KTEquipment *b) {
        int cmp = 0;
        if (column == KindColumn)
            cmp = QString::compare(a->deviceKindText(), b->deviceKindText());
        else if (column == AddressColumn)
            cmp = KTEquipmentModel::compareAddressParts(a->m_Ip, b->m_Ip);
        else if (a->m_bAdded != b->m_bAdded)
            cmp = a->m_bAdded ? 1 : -1;
        else
            cmp = QString::compare(a->m_Name, b->m_Name);
        return ascending ? cmp < 0 : cmp > 0;
    });
    updateHeaderCheckState();
    beginResetModel();
    endResetModel();
}

bool KTOnlineDevicesModel::takeConfiguredInfo(KTEquipment *row) const
{
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    if (devices == nullptr || row->m_ProtocolType != 3)
        return false;
    for (const DeviceIteminfo *device : devices->deviceList()) {
        if (device->FactoryType != 3 || device->Address != row->m_Ip
            || (device->Port != row->m_MediaPort && device->Port != row->m_WebPort))
            continue;
        // Only what a login read: an offline session's record may be old.
        if (!device->m_bOnline.load() || device->m_DevInfo.isEmpty())
            return false;
        return row->takeOnvifDeviceInfo(device->m_DevInfo);
    }
    return false;
}

void KTOnlineDevicesModel::followConfiguredDevices()
{
    // The device list model comes after this one: followed from the first rows on.
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        connect(devices, &QAbstractItemModel::modelReset, this, &KTOnlineDevicesModel::configuredDevicesChanged,
                Qt::UniqueConnection);
}

void KTOnlineDevicesModel::configuredDevicesChanged()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (takeConfiguredInfo(m_rows.at(i)))
            emit dataChanged(index(i, 0), index(i, columnCount() - 1));
    }
}
