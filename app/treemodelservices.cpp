#include "app/treemodelservices.h"

#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/ktlocalrecordoperator.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "localrecord/recording/localrecshowmodel.h"
#include "preview/grid/previewcellregistry.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/alarms/alarm_tablemodel.h"
#include "services/alarms/ktchannelalarmconfigtable.h"
#include "services/ktchannelrighttable.h"
#include "services/ktcuruserright.h"
#include "services/ktdelgroupchannel.h"
#include "services/ktequipmentmodel.h"
#include "services/ktlog.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QMutexLocker>

void TreeModelServices::install()
{
    static TreeModelServices services;
    ktTreeModelServices::setServices(&services);
}

DeviceIteminfo *TreeModelServices::findDeviceByRecord(qulonglong groupId)
{
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    if (devices == nullptr)
        return nullptr;
    if (m_listedFrom != devices) {
        // Any change of the device list's rows makes the map be read again.
        m_listedFrom = devices;
        m_byGroup.clear();
        m_mapFilled = false;
        auto forget = [this] { m_mapFilled = false; };
        QObject::connect(devices, &QAbstractItemModel::modelReset, devices, forget);
        QObject::connect(devices, &QAbstractItemModel::rowsInserted, devices, forget);
        QObject::connect(devices, &QAbstractItemModel::rowsRemoved, devices, forget);
        QObject::connect(devices, &QAbstractItemModel::layoutChanged, devices, forget);
    }
    if (m_mapFilled) {
        const auto known = m_byGroup.constFind(groupId);
        if (known != m_byGroup.constEnd()) {
            DeviceIteminfo *device = known.value();
            if (device == nullptr || qulonglong(device->GroupID) == groupId)
                return device;
        }
    }
    m_byGroup.clear();
    const QList<DeviceIteminfo *> list = devices->devices();
    for (DeviceIteminfo *device : list)
        m_byGroup.insert(qulonglong(device->GroupID), device);
    m_byGroup.insert(groupId, m_byGroup.value(groupId, nullptr));
    m_mapFilled = true;
    return m_byGroup.value(groupId);
}

bool TreeModelServices::canRemoteRecord(ktChannelData *channel)
{
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    return rights != nullptr && rights->canRemoteRecord(channel);
}

void TreeModelServices::showMessage(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showResultMessage(text, kind);
}

void TreeModelServices::logGroupAdded(ktGroupData *group)
{
    KTLog::instance()->logGroupAdded(group);
}

void TreeModelServices::logGroupDeleted(ktGroupData *group)
{
    KTLog::instance()->logGroupDeleted(group);
}

void TreeModelServices::logGroupModified(ktGroupData *group)
{
    KTLog::instance()->logGroupModified(group);
}

void TreeModelServices::logChannelAdded(ktChannelData *channel)
{
    KTLog::instance()->logChannelAdded(channel);
}

void TreeModelServices::logChannelDeleted(ktChannelData *channel)
{
    KTLog::instance()->logChannelDeleted(channel);
}

bool TreeModelServices::hasLiveCells(ktChannelData *channel)
{
    return !PreviewCellRegistry::previewCellsOfChannel(channel).isEmpty();
}

void TreeModelServices::reopenLiveCells(ktChannelData *channel)
{
    // Each registered cell opens its stream again when it has none open; a
    // cell the live page suspended waits for the page to come back.
    const QList<PreviewVideo *> cells = PreviewCellRegistry::previewCellsOfChannel(channel);
    for (PreviewVideo *cell : cells) {
        if (!cell->isPlaying() && !cell->isSuspended())
            cell->startStream();
    }
}

void TreeModelServices::addRecordChannel(ktChannelData *channel, int state)
{
    KTLocalRecordOperator::instance()->addRecordChannel(channel, state);
}

void TreeModelServices::removeRecordChannel(ktChannelData *channel)
{
    KTLocalRecordOperator::instance()->removeChannel(channel);
}

void TreeModelServices::rebuildRecordModels()
{
    LocalRecOperatModel::instance()->rebuildFromTree();
    LocalRecShowModel::instance()->rebuildFromTree();
}

void TreeModelServices::underRecordLock(const std::function<void()> &change)
{
    // The recorder holds this lock only for short copies, never across a
    // device call or a database wait.
    QMutexLocker lock(LocalRecOperatModel::instance()->mutex());
    change();
}

void TreeModelServices::detachChannelAlarms(ktChannelData *channel)
{
    alarm_tablemodel::instance()->detachChannel(channel);
}

void TreeModelServices::removeKeptChannelRecord(qulonglong channelId)
{
    KTDelGroupChannel::removeChannel(channelId);
}

void TreeModelServices::refreshDeletedChannelModels()
{
    Model_ServiceLocator::refreshDeletedChannelModels();
}

QList<DeviceIteminfo *> TreeModelServices::configuredDevices()
{
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    if (devices == nullptr)
        return {};
    QList<DeviceIteminfo *> list = devices->devices();
    std::sort(list.begin(), list.end(),
              [](const DeviceIteminfo *a, const DeviceIteminfo *b) { return a->ID < b->ID; });
    return list;
}

void TreeModelServices::addImportedDevice(DeviceIteminfo *device, bool loginNow)
{
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    if (devices == nullptr) {
        device->deleteLater();
        return;
    }
    devices->addDevice(device, loginNow);
    KTLog::instance()->logDeviceAdded(device);
}

void TreeModelServices::startLoginQueue()
{
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        devices->startLoginQueue();
}

bool TreeModelServices::grantFullRightsForChannel(ktChannelData *channel, ktDataBase *db)
{
    KTChannelRightTable rights;
    return rights.grantFullRightsForChannel(channel, db);
}

bool TreeModelServices::grantFullRightsForChannels(const QList<ktChannelData *> &channels, ktDataBase *db)
{
    if (db == nullptr)
        return false;
    KTChannelRightTable rights;
    return rights.grantFullRights(channels, db);
}

void TreeModelServices::insertAlarmDefaults(ktDataBase *db, const QList<qulonglong> &channelIds)
{
    KTChannelAlarmConfigTable::insertDefaults(db, channelIds);
}
