#include "model/treemodelrows.h"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodelservices.h"

#include <QJsonValue>

#include <algorithm>

namespace TreeModelRows {

QList<DeviceIteminfo *> configuredDevicesById()
{
    ktTreeModelServices *services = ktTreeModelServices::services();
    QList<DeviceIteminfo *> devices;
    if (services != nullptr)
        devices = services->configuredDevices();
    std::stable_sort(devices.begin(), devices.end(),
                     [](const DeviceIteminfo *a, const DeviceIteminfo *b) { return a->ID < b->ID; });
    return devices;
}

ktGroupData *newDeviceRow(const DeviceIteminfo *device, int itemType)
{
    auto *deviceRow = new ktGroupData(nullptr);
    deviceRow->m_id = device->ID;
    deviceRow->m_parentId = 0;
    deviceRow->setName(device->Name);
    deviceRow->setItemType(itemType);
    return deviceRow;
}

ktGroupData *copyOfLoadedGroup(const ktGroupData *group)
{
    auto *copy = new ktGroupData(nullptr);
    copy->m_id = group->m_id;
    copy->m_parentId = group->m_parentId;
    copy->m_itemName = group->m_itemName;
    copy->m_groupType = group->m_groupType;
    return copy;
}

ktChannelData *copyOfLoadedChannel(const ktChannelData *channel)
{
    auto *copy = new ktChannelData(nullptr);
    copy->m_id = channel->m_id;
    copy->m_deviceId = channel->m_deviceId;
    copy->m_groupId = channel->m_groupId;
    copy->m_channelNo = channel->m_channelNo;
    copy->m_itemName = channel->m_itemName;
    copy->m_streamType = channel->m_streamType;
    copy->m_domeFlag = channel->m_domeFlag;
    return copy;
}

ktChannelData *keptCopy(const ktChannelData *channel, const ktGroupData *group)
{
    auto *copy = new ktChannelData(nullptr);
    copy->m_id = channel->m_id;
    copy->m_itemName = channel->m_itemName;
    copy->m_deviceId = channel->m_deviceId;
    copy->m_channelNo = channel->m_channelNo;
    copy->m_streamType = channel->m_streamType;
    copy->m_domeFlag = channel->m_domeFlag;
    copy->m_deviceName = channel->deviceName();
    if (copy->m_deviceName.isEmpty())
        copy->m_deviceName = channel->m_deviceName;
    if (group != nullptr) {
        copy->m_groupName = group->name();
        copy->m_groupId = group->m_id;
        copy->m_keptGroupId = group->m_id;
    }
    return copy;
}

int deviceViewRowCount(int channelCount)
{
    return qBound(0, channelCount, int(KTDevParamWrap::maxChannelRecords));
}

ktChannelData *newDeviceViewRow(const DeviceIteminfo *device, int number)
{
    auto *row = new ktChannelData(nullptr);
    row->m_deviceId = device->ID;
    row->m_channelNo = qulonglong(number);
    row->m_streamType = 1;
    row->setName(getChannelDefaultName(row, device));
    row->m_deviceName = device->Name;
    row->setItemType(7);
    return row;
}

QList<FaceGroupRow> faceGroupRows(const QMap<qint64, QJsonObject> &faceGroups)
{
    QList<FaceGroupRow> rows;
    for (auto it = faceGroups.cbegin(); it != faceGroups.cend(); ++it) {
        const QString name = it.value().value(QStringLiteral("Name")).toString();
        if (name == QLatin1String("Stranger") || it.key() == 4)
            continue;
        // Group ids pass 32 bits: read whole, from a number or a decimal text.
        const QJsonValue id = it.value().value(QStringLiteral("Id"));
        qint64 number = 0;
        if (id.isString()) {
            number = id.toString().toLongLong();
        } else if (id.isDouble()) {
            const double value = id.toDouble();
            if (value >= 0 && value < 9007199254740992.0 && value == double(qint64(value)))
                number = qint64(value);
        }
        rows.append({name, qMax<qint64>(0, number)});
    }
    return rows;
}

QList<ktChannelData *> newFacePictureRows(const DeviceIteminfo *device)
{
    QList<ktChannelData *> rows;
    auto *snapped = new ktChannelData(nullptr);
    snapped->m_deviceId = device->ID;
    snapped->m_channelNo = 0;
    snapped->m_online = true;
    snapped->m_snappedFacesRow = true;
    // A fixed English text of the system, as the devices name the row.
    snapped->setName(QStringLiteral("Snapped faces"));
    snapped->setItemType(5);
    rows.append(snapped);
    for (const FaceGroupRow &group : faceGroupRows(device->faceGroups)) {
        auto *row = new ktChannelData(nullptr);
        row->m_deviceId = device->ID;
        row->setName(group.name);
        row->m_channelNo = qulonglong(group.number);
        row->m_online = true;
        row->setItemType(5);
        rows.append(row);
    }
    return rows;
}

QString deviceToolTip(const QString &name, bool p2pLogin, const QString &loginStatus)
{
    return name + QLatin1Char('\n') + LanguageTable::text(583) + LanguageTable::text(p2pLogin ? 1294 : 1295)
        + QLatin1Char('\n') + LanguageTable::text(770) + loginStatus;
}

} // namespace TreeModelRows
