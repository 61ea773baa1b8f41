#include "devices/devicelistexport.h"

#include "comm/deviceiteminfo.h"
#include "devices/devicelistfile.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"

#include <QTextStream>

DeviceListExport::DeviceListExport()
    : m_root(m_document.createElement(QStringLiteral("tree")))
{
    m_document.appendChild(m_root);
}

void DeviceListExport::addDevices(const QList<DeviceIteminfo *> &devices)
{
    for (const DeviceIteminfo *device : devices) {
        QDomElement element = m_document.createElement(QStringLiteral("Devices"));
        element.setAttribute(QStringLiteral("DeviceName"), device->Name);
        element.setAttribute(QStringLiteral("IP"), device->Address);
        element.setAttribute(QStringLiteral("DeviceType"),
                             DeviceListFile::deviceTypeText(device->EquipmentType, device->FactoryType,
                                                            device->m_DevInfo));
        element.setAttribute(QStringLiteral("Protocol"), QString::number(device->FactoryType));
        element.setAttribute(QStringLiteral("AgreementType"), device->AgreementType);
        // The port the device logs in on, not its media port.
        element.setAttribute(QStringLiteral("MediaPort"), QString::number(device->Port));
        element.setAttribute(QStringLiteral("ChannelNum"), QString::number(device->ChannelNum));
        element.setAttribute(QStringLiteral("P2PID"), device->P2PID);
        element.setAttribute(QStringLiteral("m_nLoginType"), QString::number(device->LoginType));
        element.setAttribute(QStringLiteral("nID"), QString::number(device->ID));
        element.setAttribute(QStringLiteral("GroupID"), QString::number(device->GroupID));
        // The credentials are always written scrambled.
        element.setAttribute(QStringLiteral("encode"), QStringLiteral("1"));
        element.setAttribute(QStringLiteral("Password"), DeviceListFile::scrambledCredential(device->Password));
        element.setAttribute(QStringLiteral("UserName"), DeviceListFile::scrambledCredential(device->User));
        m_root.appendChild(element);
    }
}

void DeviceListExport::appendGroupsAndChannels(QDomDocument &document, QDomElement root,
                                               const QList<ktGroupData *> &groups,
                                               const QMap<qulonglong, ktChannelData *> &channels,
                                               const GroupLookup &groupOf)
{
    auto isCustom = [](const ktGroupData *group) {
        return group != nullptr && (group->itemType() == 2 || group->m_groupType == 2);
    };
    for (const ktGroupData *group : groups) {
        if (group == nullptr || isCustom(group))
            continue;
        QDomElement element = document.createElement(QStringLiteral("Groups"));
        element.setAttribute(QStringLiteral("GroupName"), group->name());
        element.setAttribute(QStringLiteral("ID"), QString::number(group->m_id));
        element.setAttribute(QStringLiteral("ParentID"), QString::number(group->m_parentId));
        root.appendChild(element);
    }
    for (const ktChannelData *channel : channels) {
        if (channel == nullptr || isCustom(groupOf(channel->m_groupId)))
            continue;
        QDomElement element = document.createElement(QStringLiteral("Channels"));
        element.setAttribute(QStringLiteral("ID"), QString::number(channel->m_id));
        element.setAttribute(QStringLiteral("GroupID"), QString::number(channel->m_groupId));
        element.setAttribute(QStringLiteral("DeviceID"), QString::number(channel->m_deviceId));
        element.setAttribute(QStringLiteral("ChannelName"), channel->name());
        element.setAttribute(QStringLiteral("number"), QString::number(channel->m_channelNo));
        element.setAttribute(QStringLiteral("StreamType"), QString::number(channel->m_streamType));
        root.appendChild(element);
    }
}

QByteArray DeviceListExport::text() const
{
    QByteArray content;
    QTextStream stream(&content, QIODevice::WriteOnly);
    stream.setCodec("UTF-8");
    m_document.save(stream, 4);
    stream.flush();
    return content;
}
