#include "model/ktchanneldata.h"

#include "model/ktgroupdata.h"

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

DeviceIteminfo *ktChannelData::device() const
{
    // Found through the device list model, which does not exist in this build yet.
    return nullptr;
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
