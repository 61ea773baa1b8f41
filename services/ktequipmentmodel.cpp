#include "services/ktequipmentmodel.h"

#include "comm/devbase.h"
#include "comm/deviceaddress.h"
#include "comm/devicebrandconfig.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktdevwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/dev_info_s.h"
#include "services/deviceforgetting.h"
#include "services/deviceslogging.h"
#include "services/ktequipmenttable.h"
#include "services/ktlog.h"
#include "services/lansearchpage.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>

KTEquipmentModel::KTEquipmentModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_headerLabels << tr(" ");
    for (int id : {157, 746, 726, 727, 728, 268, 747, 748, 580, 817})
        m_headerLabels << LanguageTable::text(id);
    m_loginTimer = new QTimer(this);
    m_loginTimer->setInterval(500);
    connect(m_loginTimer, &QTimer::timeout, this, &KTEquipmentModel::loginDevice);
    m_onvifTimer = new QTimer(this);
    m_onvifTimer->setInterval(30000);
    m_onvifTimer->setSingleShot(true);
    connect(m_onvifTimer, &QTimer::timeout, this, &KTEquipmentModel::OnlineOnvifDev);
    // The request thread reports each finished request; it arrives here queued.
    if (ktDevWrap *wrap = ktDevWrap::instance())
        connect(wrap, &ktDevWrap::CompleteQueryDevInfo, this, &KTEquipmentModel::CompleteQueryDevInfo);
}

KTEquipmentModel::~KTEquipmentModel()
{
    destroyDevSearch(&m_onvifSearch);
    clearFoundDevices();
    qDeleteAll(m_loaded);
    qDeleteAll(m_devices);
    qDeleteAll(m_removed);
}

int KTEquipmentModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int KTEquipmentModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headerLabels.size();
}

QVariant KTEquipmentModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    const DeviceIteminfo *device = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NumberColumn:
            return index.row() + 1;
        case NameColumn:
            return device->Name;
        case AddressColumn:
            return device->Address.isNull() ? QString(QLatin1String("")) : device->Address;
        case KindColumn:
            return device->deviceKindText();
        case VendorColumn:
            return device->AgreementType;
        case PortColumn:
            return static_cast<int>(device->Port);
        case ChannelColumn:
            return device->ChannelNum;
        case P2pIdColumn:
            return QString(QLatin1String(""));
        default:
            return QVariant();
        }
    case Qt::TextAlignmentRole:
        return static_cast<int>(Qt::AlignCenter);
    case Qt::ToolTipRole:
        // The status icon tells why a device is not online, in the words of
        // the modify dialog's login status line.
        if (index.column() == StatusColumn)
            return device->loginStatusText();
        return QVariant();
    case Qt::CheckStateRole:
        if (index.column() == CheckColumn)
            return tableCheckState(device);
        return QVariant();
    case OnlineRole:
        return device->m_bOnline.load();
    case HasP2pIdRole:
        return device->m_bHasP2PID;
    case LoginStateRole:
        return QJsonObject{{QStringLiteral("m_nConnStatus"), device->m_LoginStatus},
                           {QStringLiteral("loginlimitcount"), device->m_LoginLimitCount},
                           {QStringLiteral("times"), device->m_LockRemain}};
    case UpgradeStateRole:
        return device->m_DevKind == 4 ? 0 : device->m_UpgradeOfferState;
    case VendorTypeRole:
        return device->FactoryType;
    case FirstLoginRole:
        return device->m_bFirstLogin;
    case LoginStatusRole:
        return device->m_LoginStatus;
    case StatusCaptionRole:
        return statusCaption(device);
    case RecoveryInUseRole:
        return device->m_SupportRecoverPwd != 0 && device->m_UseRecoverPwd != 0;
    default:
        return QVariant();
    }
}

bool KTEquipmentModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !value.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return false;
    DeviceIteminfo *device = m_rows.at(index.row());
    if (role == Qt::CheckStateRole) {
        setTableCheckState(device, value.toInt());
        updateHeaderCheckState();
        return true;
    }
    if (role == OnlineRole) {
        device->m_bOnline = value.toBool();
        return true;
    }
    return false;
}

Qt::ItemFlags KTEquipmentModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == CheckColumn)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant KTEquipmentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_headerLabels.size())
        return m_headerLabels.at(section);
    return QVariant();
}

int KTEquipmentModel::tableCheckState(const DeviceIteminfo *device) const
{
    return m_checkStates.value(device, 0);
}

void KTEquipmentModel::setTableCheckState(DeviceIteminfo *device, int state)
{
    // A row is checked (2) or not (0); nothing in between.
    m_checkStates.insert(device, state == Qt::Checked ? 2 : 0);
}

DeviceIteminfo *KTEquipmentModel::deviceAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

int KTEquipmentModel::compareAddressParts(const QString &a, const QString &b)
{
    for (int part = 0; part < 4; ++part) {
        const int left = a.section(QLatin1Char('.'), part, part).toInt();
        const int right = b.section(QLatin1Char('.'), part, part).toInt();
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

bool KTEquipmentModel::sortsBefore(const DeviceIteminfo *a, const DeviceIteminfo *b, int column,
                                   bool ascending)
{
    int order = 0;
    switch (column) {
    case NameColumn:
        order = QString::compare(a->Name, b->Name);
        break;
    case AddressColumn:
        order = compareAddressParts(a->Address, b->Address);
        break;
    case KindColumn:
        order = QString::compare(a->EquipmentType, b->EquipmentType);
        break;
    case VendorColumn:
        order = QString::compare(a->AgreementType, b->AgreementType);
        break;
    case StatusColumn:
        if (a->m_bOnline != b->m_bOnline)
            order = a->m_bOnline ? 1 : -1;
        else
            order = QString::compare(a->Name, b->Name);
        break;
    default:
        return false;
    }
    return ascending ? order < 0 : order > 0;
}

void KTEquipmentModel::sort(int column, Qt::SortOrder order)
{
    if (!m_sortEnabled || column < NameColumn || column > StatusColumn)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    const bool ascending = order == Qt::AscendingOrder;
    std::stable_sort(m_listParam.begin(), m_listParam.end(),
                     [column, ascending](const DeviceIteminfo *a, const DeviceIteminfo *b) {
                         return sortsBefore(a, b, column, ascending);
                     });
    refreshRows(0);
}

void KTEquipmentModel::resort()
{
    sort(m_sortColumn, static_cast<Qt::SortOrder>(m_sortOrder));
}

QString KTEquipmentModel::statusCaption(const DeviceIteminfo *device)
{
    if (device == nullptr || device->m_bOnline || device->m_bFirstLogin)
        return QString();
    if (device->isLockedOut()) {
        const int remain = device->lockoutRemainingSeconds();
        if (remain > 0)
            return LanguageTable::text(2181).arg(remain);
        const int retry = device->lockoutRetrySeconds();
        if (retry >= 0)
            return LanguageTable::text(2182).arg(retry);
        return LanguageTable::text(2180);
    }
    switch (device->m_LoginStatus) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 17:
        // A refusal: the device answered and will not let this client in.
        return device->loginStatusText();
    default:
        return QString();
    }
}

void KTEquipmentModel::followLockout(DeviceIteminfo *device)
{
    connect(device, &DeviceIteminfo::loginStateChanged, this, &KTEquipmentModel::deviceLoginStateChanged,
            Qt::UniqueConnection);
    connect(device, &DeviceIteminfo::upgradeOfferChanged, this, &KTEquipmentModel::deviceUpgradeOfferChanged,
            Qt::UniqueConnection);
}

void KTEquipmentModel::deviceUpgradeOfferChanged()
{
    const int row = m_rows.indexOf(qobject_cast<DeviceIteminfo *>(sender()));
    if (row < 0)
        return;
    const QModelIndex cell = index(row, OperationColumn);
    emit dataChanged(cell, cell, {UpgradeStateRole});
}

void KTEquipmentModel::deviceLoginStateChanged()
{
    const int row = m_rows.indexOf(qobject_cast<DeviceIteminfo *>(sender()));
    if (row < 0)
        return;
    const QModelIndex cell = index(row, StatusColumn);
    emit dataChanged(cell, cell, {Qt::ToolTipRole, StatusCaptionRole, LoginStatusRole});
}

void KTEquipmentModel::refreshRows(int from)
{
    beginResetModel();
    m_rows = m_listParam.mid(qMax(0, from));
    endResetModel();
    updateHeaderCheckState();
}

void KTEquipmentModel::updateHeaderCheckState()
{
    int checked = 0;
    for (const DeviceIteminfo *device : qAsConst(m_listParam))
        checked += tableCheckState(device) == 2 ? 1 : 0;
    int state = 1;
    if (m_listParam.isEmpty() || checked == 0)
        state = 0;
    else if (checked == m_listParam.size())
        state = 2;
    emit checkStateToHeaderView(state);
}

void KTEquipmentModel::onCheckStateChange(int state)
{
    beginResetModel();
    for (DeviceIteminfo *device : qAsConst(m_listParam))
        setTableCheckState(device, state);
    endResetModel();
}

void KTEquipmentModel::loadDevices(QObject *receiver)
{
    KTEquipmentTable table;
    table.loadDevices(m_loaded, receiver);
}

void KTEquipmentModel::adoptLoadedDevices()
{
    const QList<DeviceIteminfo *> loaded = m_loaded;
    m_loaded.clear();
    for (DeviceIteminfo *device : loaded) {
        // Sessions read by the database task must live on this thread.
        if (device->thread() != thread()) {
            qWarning("KTEquipmentModel: device %llu was not handed to the GUI thread", device->ID);
            continue;
        }
        if (DeviceIteminfo *old = m_devices.value(device->ID)) {
            m_listParam.removeAll(old);
            m_removed.append(old);
        }
        m_devices.insert(device->ID, device);
        m_listParam.append(device);
        followLockout(device);
        emit addDev(device);
    }
    m_names.clear();
    for (const DeviceIteminfo *device : qAsConst(m_listParam))
        m_names.insert(device->Name, device->ID);
}

void KTEquipmentModel::startLogins()
{
    if (m_listParam.size() > 30) {
        startLoginQueue();
        return;
    }
    for (DeviceIteminfo *device : qAsConst(m_listParam)) {
        if (device->m_conn == nullptr)
            device->login(0, 1, QString());
    }
}

void KTEquipmentModel::startLoginQueue()
{
    m_loginTimer->start();
}

bool KTEquipmentModel::isLoginQueueRunning() const
{
    return m_loginTimer->isActive();
}

void KTEquipmentModel::setLoginQueueInterval(int ms)
{
    m_loginTimer->setInterval(ms);
}

void KTEquipmentModel::loginDevice()
{
    const QList<DeviceIteminfo *> queue = m_devices.values();
    qCDebug(lcDevices) << "KTEquipmentModel::loginDevice" << queue.size();
    // Five places a tick; a device already logged in uses up its place.
    for (int place = 0; place < 5; ++place) {
        if (m_DevCount >= queue.size()) {
            m_loginTimer->stop();
            m_DevCount = 0;
            return;
        }
        DeviceIteminfo *device = queue.at(m_DevCount);
        qCDebug(lcDevices) << "KTEquipmentModel::loginDevice" << device->Address << "m_DevCount:" << m_DevCount;
        if (device->m_conn == nullptr)
            device->login(0, 1, QString());
        ++m_DevCount;
    }
}

void KTEquipmentModel::logoutAll()
{
    for (DeviceIteminfo *device : qAsConst(m_listParam)) {
        if (device->m_conn != nullptr)
            device->logout(false);
    }
}

void KTEquipmentModel::resetP2pDevices()
{
    for (DeviceIteminfo *device : qAsConst(m_devices)) {
        if (device->isP2pIdLogin())
            device->resetConnection();
    }
}

void KTEquipmentModel::addDevice(DeviceIteminfo *device, bool loginNow)
{
    if (device == nullptr || m_listParam.contains(device))
        return;
    if (loginNow)
        device->login(0, 1, QString());
    m_listParam.append(device);
    m_devices.insert(device->ID, device);
    m_names.insert(device->Name, device->ID);
    m_sortEnabled = true;
    resort();
    followLockout(device);
    emit addDev(device);
}

namespace EquipmentModelEdit {

// The fields the add and modify form writes.
struct FormFields
{
    QString name;
    QString address;
    QString p2pId;
    quint16 port = 0;
    QString user;
    QString password;
    int factoryType = 0;
    QString agreementType;
    QString equipmentType;
    int loginType = 0;
    bool hasP2pId = false;
    QString ddnsServer;
    bool online = false;
    bool firstLogin = false;
};

FormFields fieldsOf(const DeviceIteminfo &device)
{
    FormFields f;
    f.name = device.Name;
    f.address = device.Address;
    f.p2pId = device.P2PID;
    f.port = device.Port;
    f.user = device.User;
    f.password = device.Password;
    f.factoryType = device.FactoryType;
    f.agreementType = device.AgreementType;
    f.equipmentType = device.EquipmentType;
    f.loginType = device.LoginType;
    f.hasP2pId = device.m_bHasP2PID;
    f.ddnsServer = device.m_DdnsServer;
    f.online = device.m_bOnline;
    f.firstLogin = device.m_bFirstLogin;
    return f;
}

void applyFields(const FormFields &f, DeviceIteminfo &device)
{
    device.Name = f.name;
    device.Address = f.address;
    device.P2PID = f.p2pId;
    device.Port = f.port;
    device.User = f.user;
    device.Password = f.password;
    device.FactoryType = f.factoryType;
    device.AgreementType = f.agreementType;
    device.EquipmentType = f.equipmentType;
    device.LoginType = f.loginType;
    device.m_bHasP2PID = f.hasP2pId;
    device.m_DdnsServer = f.ddnsServer;
    device.m_bOnline = f.online;
    device.m_bFirstLogin = f.firstLogin;
}

} // namespace EquipmentModelEdit

bool KTEquipmentModel::modifyDevice(qulonglong id, const DeviceIteminfo &edited)
{
    DeviceIteminfo *device = m_devices.value(id);
    if (device == nullptr)
        return false;
    const EquipmentModelEdit::FormFields before = EquipmentModelEdit::fieldsOf(*device);
    detachDevice(device, 1);
    device->logout(true);
    EquipmentModelEdit::applyFields(EquipmentModelEdit::fieldsOf(edited), *device);
    device->m_bOnline = false;
    device->m_bFirstLogin = false;
    if (KTEquipmentTable().updateDevice(device) == 0) {
        // The stored row is unchanged: so is the device, under its old values.
        qWarning() << "KTEquipmentModel::modifyDevice" << "row not written:" << id;
        device->logout(true);
        EquipmentModelEdit::applyFields(before, *device);
        device->m_bOnline = false;
        device->login(1, 1, QString());
        if (Model_MsgHelper *toast = Model_MsgHelper::instance())
            toast->showResultMessage(LanguageTable::text(1020), NoticeKind::Failure);
        refreshRows(0);
        return false;
    }
    device->loginByOperator(1);
    KTLog::instance()->logDeviceModified(device);
    if (before.name != device->Name && m_names.value(before.name) == id)
        m_names.remove(before.name);
    m_names.insert(device->Name, id);
    resort();
    return true;
}

bool KTEquipmentModel::isBusy(DeviceIteminfo *device) const
{
    if (m_busyCheck)
        return m_busyCheck(device);
    if (device->m_conn == nullptr || device->m_conn->connection() == nullptr)
        return false;
    ktDevWrap *wrap = ktDevWrap::existingInstance();
    return wrap != nullptr && wrap->isDeviceBusy(device->m_conn->connection()) != 0;
}

void KTEquipmentModel::detachDevice(DeviceIteminfo *device, int flag)
{
    DeviceForgetting::forget(DeviceForgetting::AlarmLinkage, device, flag);
}

void KTEquipmentModel::forgetDeviceEvents(DeviceIteminfo *device, bool hadFaceList)
{
    DeviceForgetting::forget(DeviceForgetting::SwitchEvents, device);
    // Both distributors may hold its reports: no drain may hand on a freed session.
    DeviceForgetting::forget(DeviceForgetting::AlarmReports, device);
    if (hadFaceList) {
        if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
            emit tree->removeFaceList(device);
    }
}

void KTEquipmentModel::removeFromTree(DeviceIteminfo *device)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr)
        return;
    // The device's node and every group below it go with their channels:
    // first the channels (their ids go to the database deletion), then the
    // group nodes, deepest first as collected.
    const auto groupId = static_cast<qulonglong>(device->GroupID);
    tree->groupIdSet().clear();
    if (groupId != 0)
        tree->collectSubGroups(groupId);
    const QList<qulonglong> groupIds = tree->groupIdSet().keys();
    for (qulonglong id : groupIds) {
        if (!m_removedGroupIds.contains(id))
            m_removedGroupIds.append(id);
    }
    tree->forgetItem(device->ID);
    QList<qulonglong> channelIds;
    tree->removeDeviceChannels(device->ID, channelIds, &m_removedKeptChannels);
    // The tree announces the removal inside removeChannelsOfGroups; the map
    // canvases read this list then.
    for (qulonglong id : qAsConst(channelIds)) {
        if (!m_removedChannelIds.contains(id))
            m_removedChannelIds.append(id);
    }
    tree->removeChannelsOfGroups(channelIds, groupIds);
    tree->removeDeviceNodes(device->ID);
    for (qulonglong id : groupIds)
        tree->deleteGroup(id);
    tree->groupIdSet().clear();
    for (qulonglong id : qAsConst(channelIds)) {
        if (!m_removedChannelIds.contains(id))
            m_removedChannelIds.append(id);
    }
}

void KTEquipmentModel::forgetDevice(DeviceIteminfo *device)
{
    m_devices.remove(device->ID);
    if (m_names.value(device->Name) == device->ID)
        m_names.remove(device->Name);
    m_listParam.removeAll(device);
    m_rows.removeAll(device);
    m_checkStates.remove(device);
    if (!m_removed.contains(device))
        m_removed.append(device);
}

void KTEquipmentModel::deleteDevice(qulonglong id, QObject *receiver)
{
    m_removedGroupIds.clear();
    m_removedChannelIds.clear();
    m_removedKeptChannels.clear();
    m_blockedDevice = nullptr;
    DeviceIteminfo *device = m_devices.value(id);
    if (device == nullptr)
        return;
    if (isBusy(device)) {
        m_blockedDevice = device;
        return;
    }
    emit delDevForZelvoOpReq(id);
    // Read before the logout clears the online state.
    const bool hadFaceList = device->SupportFaceOP && device->m_bOnline;
    detachDevice(device, 0);
    device->logout(false);
    if (Model_MsgHelper *toast = Model_MsgHelper::instance())
        toast->showMessage(LanguageTable::text(1855), NoticeKind::Success);
    KTLog::instance()->logDeviceDeleted(device);
    forgetDeviceEvents(device, hadFaceList);
    removeFromTree(device);
    beginResetModel();
    forgetDevice(device);
    endResetModel();
    KTEquipmentTable().deleteDevice(id, m_removedGroupIds, m_removedChannelIds, receiver, m_removedKeptChannels);
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        emit tree->UpdataConfig();
    updateHeaderCheckState();
}

void KTEquipmentModel::deletepartInfo(QObject *receiver)
{
    m_deldev.clear();
    m_ExecuTaskDev.clear();
    m_removedGroupIds.clear();
    m_removedChannelIds.clear();
    m_removedKeptChannels.clear();
    qCDebug(lcDevices) << "KTEquipmentModel::deletepartInfo" << m_listParam.size();
    const QList<DeviceIteminfo *> devices = m_listParam;
    beginResetModel();
    for (DeviceIteminfo *device : devices) {
        if (tableCheckState(device) != 2)
            continue;
        if (isBusy(device)) {
            qCDebug(lcDevices) << "KTEquipmentModel::deletepartInfo" << "kept" << device->ID;
            m_ExecuTaskDev.append(device->ID);
            continue;
        }
        qCDebug(lcDevices) << "KTEquipmentModel::deletepartInfo" << "removed" << device->ID;
        m_deldev.append(device->ID);
        emit delDevForZelvoOpReq(device->ID);
        const bool hadFaceList = device->SupportFaceOP && device->m_bOnline;
        detachDevice(device, 0);
        device->logout(false);
        KTLog::instance()->logDeviceDeleted(device);
        forgetDeviceEvents(device, hadFaceList);
        removeFromTree(device);
        forgetDevice(device);
    }
    endResetModel();
    if (!m_deldev.isEmpty()) {
        KTEquipmentTable().deleteDevices(m_removedGroupIds, m_deldev, m_removedChannelIds, receiver,
                                         m_removedKeptChannels);
        if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
            emit tree->UpdataConfig();
        if (Model_MsgHelper *toast = Model_MsgHelper::instance())
            toast->showMessage(LanguageTable::text(1855), NoticeKind::Success);
    }
    updateHeaderCheckState();
}

DeviceIteminfo *KTEquipmentModel::findDeviceById(qulonglong id) const
{
    return m_devices.value(id);
}

DeviceIteminfo *KTEquipmentModel::findDeviceByRecord(qint64 groupId) const
{
    DeviceIteminfo *found = nullptr;
    for (DeviceIteminfo *device : m_listParam) {
        if (device->GroupID == groupId)
            found = device;
    }
    return found;
}

int KTEquipmentModel::isNameUsed(const qulonglong *exceptId, const QString &name) const
{
    for (const DeviceIteminfo *device : m_listParam) {
        if ((exceptId == nullptr || device->ID != *exceptId) && device->Name == name)
            return 1;
    }
    return 0;
}

int KTEquipmentModel::findAddressPortOwner(const qulonglong *exceptId, const QString &address, int port,
                                           QString &ownerName) const
{
    const QString wanted = DeviceAddress::normalized(address);
    for (const DeviceIteminfo *device : m_listParam) {
        if (exceptId != nullptr && device->ID == *exceptId)
            continue;
        if (DeviceAddress::normalized(device->Address) == wanted && device->Port == port) {
            ownerName = device->Name;
            return 1;
        }
    }
    return 0;
}

int KTEquipmentModel::findP2pIdOwner(const qulonglong *exceptId, const QString &p2pId,
                                     QString &ownerName) const
{
    for (const DeviceIteminfo *device : m_listParam) {
        if (exceptId != nullptr && device->ID == *exceptId)
            continue;
        if (device->P2PID == p2pId) {
            ownerName = device->Name;
            return 1;
        }
    }
    return 0;
}

bool KTEquipmentModel::isFoundDeviceAdded(const QString &p2pId, const QString &ip, int port1, int port2,
                                          const QString &mac) const
{
    for (const DeviceIteminfo *device : m_listParam) {
        if (!p2pId.isEmpty() && device->P2PID == p2pId)
            return true;
        if (!ip.isEmpty() && device->Address == ip && (device->Port == port1 || device->Port == port2))
            return true;
        if (!mac.isEmpty() && device->m_MacAddr == mac)
            return true;
    }
    return false;
}

QString KTEquipmentModel::uniqueName(const QString &name, const QString &base)
{
    QString candidate = name;
    while (m_names.contains(candidate)) {
        ++m_nameCounter;
        candidate = QStringLiteral("%1(%2)").arg(base).arg(m_nameCounter);
    }
    m_names.insert(candidate, 1);
    m_nameCounter = 0;
    return candidate;
}

bool KTEquipmentModel::collectCheckedBusy()
{
    m_busyDevices.clear();
    for (DeviceIteminfo *device : qAsConst(m_listParam)) {
        if (tableCheckState(device) != 2)
            continue;
        bool inUse = false;
        device->checkStreamsInUse(-1, &inUse);
        if (inUse)
            m_busyDevices.append(device);
    }
    return !m_busyDevices.isEmpty();
}

QList<DeviceIteminfo *> KTEquipmentModel::remoteLogDevices() const
{
    QList<DeviceIteminfo *> out;
    for (DeviceIteminfo *device : m_listParam) {
        if (device->m_ParamWrap != nullptr && device->m_ParamWrap->supportRemoteLogSearch())
            out.append(device);
    }
    return out;
}

void KTEquipmentModel::UpdateNumAndDevTypeRes(DeviceIteminfo *resdev, bool update)
{
    refreshRows(0);
    if (update && resdev != nullptr)
        KTEquipmentTable().updateDeviceAsync(resdev);
}

void KTEquipmentModel::armOnvifCheck()
{
    if (m_onvifArmed || m_onvifTimer->isActive())
        return;
    m_onvifArmed = true;
    clearFoundDevices();
    m_onvifTimer->start();
}

void KTEquipmentModel::setOnvifCheckInterval(int ms)
{
    m_onvifTimer->setInterval(ms);
}

void KTEquipmentModel::OnlineOnvifDev()
{
    if (m_onvifProbesPending) {
        evaluateOnvifProbes();
        return;
    }
    clearFoundDevices();
    startOnvifSearch();
}

void KTEquipmentModel::evaluateOnvifProbes()
{
    beginResetModel();
    for (auto it = m_onvifProbes.constBegin(); it != m_onvifProbes.constEnd(); ++it) {
        if (it.value()->state() != QAbstractSocket::ConnectedState)
            relogin(it.key());
    }
    endResetModel();
    m_onvifProbesPending = false;
    m_onvifTimer->start();
}

void KTEquipmentModel::relogin(DeviceIteminfo *device)
{
    qCDebug(lcDevices) << "KTEquipmentModel::OnlineOnvifDev" << "no answer, logging in again:" << device->Address;
    device->logout(false);
    device->m_bOnline = false;
    device->m_LoginStatus = 2;
    device->login(1, true, QString());
}

void KTEquipmentModel::startOnvifSearch()
{
    // The LAN search page runs its own search: this one waits a round.
    if (QObject *window = Model_ServiceLocator::getMainWindow()) {
        for (const LanSearchPage *page : window->findChildren<LanSearchPage *>()) {
            if (!page->isSearchIdle()) {
                m_onvifTimer->start();
                return;
            }
        }
    }
    m_onvifSearchDone = false;
    destroyDevSearch(&m_onvifSearch);
    if (m_oemTypes.isEmpty()) {
        m_oemTypes = DeviceIteminfo::oemTypeTable();
        const LocalConfig *config = LocalConfig::instance();
        if (Brands::oem127())
            m_oemTypeIndex = 6;
        else if (Brands::oem242())
            m_oemTypeIndex = 8;
        else if (config->isBrand(DeviceBrandConfig::oemEntry7Brand()))
            m_oemTypeIndex = 7;
    }
    QJsonObject request{{QStringLiteral("oem type"), QStringLiteral("default")}};
    if (m_oemTypeIndex >= 0 && m_oemTypeIndex < m_oemTypes.size())
        request.insert(QStringLiteral("oem type"), m_oemTypes.at(m_oemTypeIndex));
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    DevSearchRequest search;
    search.vendorType = 3;
    search.receiver = this;
    search.user = this;
    search.requestJson = text.constData();
    m_onvifSearch = createDevSearch(&search);
}

void KTEquipmentModel::customEvent(QEvent *event)
{
    if (static_cast<int>(event->type()) != DevOpCode::SearchResult)
        return;
    auto *result = static_cast<QDevDataEvent *>(event);
    const QByteArray text = result->data() != nullptr ? QByteArray(result->data(), result->length()) : QByteArray();
    auto *record = new DEV_INFO_S;
    // Text that is no object, or an empty one, ends the search.
    if (!readSdkSearchResult(text, record)) {
        delete record;
        m_onvifSearchDone = true;
        emit sendTimeout();
        compareFoundOnvifDevices();
        return;
    }
    record->protocol = 3;
    if (isNewFoundDevice(record))
        m_foundDevices.append(record);
    else
        delete record;
}

bool KTEquipmentModel::isNewFoundDevice(DEV_INFO_S *record)
{
    static const QRegularExpression idPattern(QStringLiteral("^[A-Za-z0-9]+$"));
    static int nameCounter = 1;
    if (!idPattern.match(record->p2p_id).hasMatch() || record->p2p_id.size() < 8)
        record->p2p_id.clear();
    if (record->name.isEmpty())
        record->name = LanguageTable::text(606).arg(nameCounter++);
    for (const DEV_INFO_S *entry : qAsConst(m_foundDevices)) {
        if (entry->ip == record->ip && (entry->media_port == record->media_port || entry->mac == record->mac))
            return false;
        if (!record->p2p_id.isEmpty() && record->p2p_id == entry->p2p_id)
            return false;
    }
    return true;
}

void KTEquipmentModel::compareFoundOnvifDevices()
{
    qDeleteAll(m_onvifProbes);
    m_onvifProbes.clear();
    for (DeviceIteminfo *device : qAsConst(m_devices)) {
        if (device->FactoryType != 3)
            continue;
        bool found = false;
        for (const DEV_INFO_S *entry : qAsConst(m_foundDevices)) {
            if (entry->ip == device->Address && entry->media_port == device->Port) {
                found = true;
                break;
            }
        }
        if (found) {
            if (!device->m_bOnline)
                device->login(1, true, QString());
            continue;
        }
        // A device whose live or playback streams are open is never probed.
        bool streamsOpen = false;
        device->checkStreamsInUse(-1, &streamsOpen);
        if (!device->m_bOnline || streamsOpen)
            continue;
        auto *probe = new QTcpSocket(this);
        probe->connectToHost(device->Address, device->Port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
        m_onvifProbes.insert(device, probe);
    }
    m_onvifProbesPending = !m_onvifProbes.isEmpty();
    clearFoundDevices();
    m_onvifTimer->start();
}

void KTEquipmentModel::stopOnvifSearch()
{
    if (!m_onvifArmed || m_onvifSearchDone)
        return;
    destroyDevSearch(&m_onvifSearch);
    m_onvifSearchDone = true;
}

void KTEquipmentModel::resumeOnvifCheck()
{
    if (!m_onvifArmed)
        return;
    if (m_onvifProbesPending) {
        evaluateOnvifProbes();
        return;
    }
    clearFoundDevices();
    startOnvifSearch();
}

void KTEquipmentModel::clearFoundDevices()
{
    qDeleteAll(m_foundDevices);
    m_foundDevices.clear();
}

