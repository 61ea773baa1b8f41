#include "model/ktchanneldata.h"

#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktgroupdata.h"
#include "storage/localconfig.h"

#include <QDebug>
#include <QRegExp>

ktChannelData::ktChannelData(QObject *parent)
    : ktItemData(parent)
{
    m_itemType = 4;
}

QIcon ktChannelData::icon(int)
{
    return m_icon;
}

QIcon ktChannelData::topologyIcon()
{
    return QIcon();
}

bool ktChannelData::compare(const QRegExp &expression, int)
{
    return m_itemName.indexOf(expression) != -1;
}

namespace ChannelDataDevices {

ktChannelData::DeviceLookup &lookup()
{
    static ktChannelData::DeviceLookup registered = nullptr;
    return registered;
}

} // namespace ChannelDataDevices

DeviceIteminfo *ktChannelData::device() const
{
    if (deviceLoginMode != 0)
        return Model_ServiceLocator::getLoginDevice();
    const DeviceLookup find = ChannelDataDevices::lookup();
    return find != nullptr ? find(m_deviceId) : nullptr;
}

void ktChannelData::setDeviceLookup(DeviceLookup lookup)
{
    ChannelDataDevices::lookup() = lookup;
}

QString ktChannelData::deviceName() const
{
    return m_deviceName;
}

ktGroupData *ktChannelData::group() const
{
    // A placed channel hangs under the group of its group id.
    auto *parentGroup = qobject_cast<ktGroupData *>(m_parentItem);
    return parentGroup != nullptr && parentGroup->m_id == m_groupId ? parentGroup : nullptr;
}

void ktChannelData::copyFrom(const ktChannelData *source)
{
    if (source == nullptr)
        return;
    m_id = source->m_id;
    m_groupId = source->m_groupId;
    m_deviceId = source->m_deviceId;
    m_itemName = source->m_itemName;
    m_groupName = source->m_groupName;
    m_deviceName = source->m_deviceName;
}

void ktChannelData::syncStatusWithDevice(int state)
{
    qDebug() << "syncStatusWithDevice" << "ch: " << m_channelNo << " m_nPreviewStatus: " << m_previewStatus;
    switch (state) {
    case 0:
        if (m_previewStatus == 3 || m_previewStatus == 6) {
            qDebug() << "ch:" << m_channelNo << " set to CH_ONLINE and start stream";
            m_previewStatus = 1;
            emit videoState(false);
        } else if (m_previewStatus != 2) {
            qDebug() << "ch:" << m_channelNo << " set to CH_ONLINE";
            m_previewStatus = 1;
        }
        break;
    case 3:
        if (m_previewStatus == 1 || m_previewStatus == 2)
            emit videoState(true);
        m_previewStatus = 6;
        qDebug() << "ch:" << m_channelNo << " set to CH_SLEEP!";
        break;
    case 2:
        if (m_previewStatus == 2 || m_previewStatus == 5) {
            m_previewStatus = 3;
            qDebug() << "ch:" << m_channelNo << " set to CH_OFFLINE_ON_PLAYING!";
            emit videoState(true);
        } else {
            m_previewStatus = 0;
            qDebug() << "ch:" << m_channelNo << " set to CH_OFFLINE";
        }
        m_activeAlarmTypes.clear();
        break;
    case 1:
        qDebug() << "ch:" << m_channelNo << "logout and set to offline: " << m_previewStatus;
        m_previewStatus = 0;
        m_activeAlarmTypes.clear();
        break;
    default:
        return;
    }
    m_icon = getChannelStateIcon(m_previewStatus, m_domeFlag != 0);
    if (deviceLoginMode != 0)
        emit updateListItemIcon(static_cast<int>(m_channelNo));
}

void ktChannelData::setSwitchAlarmStatus(int offline, int flag)
{
    if (offline != 0) {
        m_online = false;
        m_statusFlag = 0;
        return;
    }
    m_online = true;
    m_statusFlag = flag;
    emit switchAlarmStatus();
    // BRAND_001 builds also raise a port alarm for a qualifying port; the
    // alarm distributor that takes it sits above the tree.
}
