#include "devices/devicelistimport.h"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "services/devicepassword/deviceloginid.h"

#include <QElapsedTimer>

// Named, not anonymous: the folder's sources are compiled in batches.
namespace DeviceListReading {

QString attribute(const DeviceListReader::Element &element, const char *name)
{
    return element.attribute(name);
}

qint64 number(const DeviceListReader::Element &element, const char *name)
{
    return attribute(element, name).toLongLong();
}

// Every value of the attribute on the elements with that tag.
QSet<QString> valuesOf(const QVector<DeviceListReader::Element> &elements, DeviceListReader::Tag tag,
                       const char *name)
{
    QSet<QString> values;
    for (const DeviceListReader::Element &element : elements) {
        if (element.tag == tag)
            values.insert(attribute(element, name));
    }
    return values;
}

QSet<QString> namesOf(const QList<DeviceListImport::KnownDevice> &devices)
{
    QSet<QString> names;
    for (const DeviceListImport::KnownDevice &device : devices)
        names.insert(device.name);
    return names;
}

} // namespace DeviceListReading

DeviceListImport::DeviceListImport(const QVector<DeviceListReader::Element> &elements,
                                   const QList<KnownDevice> &configured, const QSet<QString> &groupNames,
                                   bool legacyLayout)
    : m_elements(elements)
    , m_configured(configured)
    , m_configuredNames(DeviceListReading::namesOf(configured))
    , m_treeGroupNames(groupNames)
    // A new name must differ from every configured name, every name of the
    // file and every name given before it.
    , m_deviceNames(m_configuredNames
                    + DeviceListReading::valuesOf(elements, DeviceListReader::Tag::Devices, "DeviceName"))
    , m_groupNames(groupNames + DeviceListReading::valuesOf(elements, DeviceListReader::Tag::Groups, "GroupName"))
    , m_legacyLayout(legacyLayout)
{
}

DeviceListImport::~DeviceListImport()
{
    clear();
}

void DeviceListImport::clear()
{
    qDeleteAll(m_devices);
    qDeleteAll(m_groups);
    qDeleteAll(m_channels);
    qDeleteAll(m_legacyDevices);
    m_devices.clear();
    m_groups.clear();
    m_channels.clear();
    m_legacyDevices.clear();
    m_droppedGroups.clear();
    m_skippedDevices = 0;
    m_newDeviceNames.clear();
}

DeviceListImport::Progress DeviceListImport::read(qint64 budgetNs)
{
    QElapsedTimer turn;
    turn.start();
    // Every turn reads at least one element, or one row of a legacy list.
    int steps = 0;
    while (m_next < m_elements.size()) {
        if (budgetNs >= 0 && steps > 0 && turn.nsecsElapsed() > budgetNs)
            return Progress::Reading;
        ++steps;
        const DeviceListReader::Element &element = m_elements.at(m_next);
        if (element.tag == DeviceListReader::Tag::LegacyGroup && m_legacyLayout) {
            if (!element.hasChildNodes) {
                // An empty legacy list ends the whole import where it stands.
                m_next = m_elements.size();
                clear();
                return Progress::Stopped;
            }
            // A legacy list holds every device in one element: its rows are
            // read one a step, so a long one spreads over several turns.
            if (m_legacyRow < element.rows.size()) {
                readLegacyRow(element.rows.at(m_legacyRow++));
                continue;
            }
            m_legacyRow = 0;
            ++m_next;
            continue;
        }
        ++m_next;
        switch (element.tag) {
        case DeviceListReader::Tag::Devices:
            readDevicesElement(element);
            break;
        case DeviceListReader::Tag::Groups:
            readGroupsElement(element);
            break;
        case DeviceListReader::Tag::Channels:
            readChannelsElement(element);
            break;
        case DeviceListReader::Tag::LegacyGroup:
        case DeviceListReader::Tag::LegacyRow:
            break;
        }
    }
    settle();
    return Progress::Read;
}

void DeviceListImport::readDevicesElement(const DeviceListReader::Element &element)
{
    using DeviceListReading::attribute;
    using DeviceListReading::number;
    const QString address = attribute(element, "IP");
    const QString portText = attribute(element, "MediaPort");
    const QString p2pId = attribute(element, "P2PID");
    const int loginType = attribute(element, "m_nLoginType").toInt();
    const qint64 fileId = number(element, "nID");
    const qint64 groupId = number(element, "GroupID");
    for (const KnownDevice &known : qAsConst(m_configured)) {
        const bool sameAddress = known.address == address && known.port == portText.toInt();
        const bool sameP2pId = loginType != 0 && !p2pId.isEmpty() && known.p2pId == p2pId;
        if (sameAddress || sameP2pId) {
            // Configured already: its own group and channels stay out too.
            m_droppedGroups.insert(groupId, fileId);
            ++m_skippedDevices;
            return;
        }
    }
    QString name = attribute(element, "DeviceName");
    if (m_configuredNames.contains(name)) {
        name = m_deviceNames.suffixed(name);
        m_newDeviceNames.insert(fileId, name);
        m_renamedDeviceGroups.insert(groupId, name);
    }
    const bool scrambled = attribute(element, "encode") == QLatin1String("1");
    auto *device = new DeviceIteminfo(true);
    device->Name = name;
    device->Address = address;
    device->Port = portText.toUShort();
    device->User = DeviceListFile::plainCredential(attribute(element, "UserName"), scrambled);
    device->Password = DeviceListFile::plainCredential(attribute(element, "Password"), scrambled);
    // The device reports its channels when it logs in; a count no device
    // has reads as none.
    const int channels = attribute(element, "ChannelNum").toInt();
    device->ChannelNum = channels >= 0 && channels <= KTDevParamWrap::maxChannelRecords ? channels : 0;
    device->FactoryType = attribute(element, "Protocol").toInt();
    device->AgreementType = attribute(element, "AgreementType");
    device->P2PID = p2pId;
    device->m_bHasP2PID = !p2pId.isEmpty();
    device->EquipmentType = attribute(element, "DeviceType");
    device->LoginType = loginType;
    device->GroupID = groupId;
    device->ID = static_cast<qulonglong>(fileId);
    delete m_devices.value(fileId, nullptr);
    m_devices.insert(fileId, device);
}

void DeviceListImport::readGroupsElement(const DeviceListReader::Element &element)
{
    using DeviceListReading::attribute;
    using DeviceListReading::number;
    const qint64 id = number(element, "ID");
    if (id == 1 || m_droppedGroups.contains(id))
        return;
    QString name = attribute(element, "GroupName");
    // A renamed device's own group carries the device's new name.
    const QString deviceName = m_renamedDeviceGroups.value(id);
    if (!deviceName.isEmpty())
        name = deviceName;
    else if (m_treeGroupNames.contains(name))
        name = m_groupNames.suffixed(name);
    auto *group = new ktGroupData;
    group->setName(name);
    group->m_groupName = name;
    group->m_id = static_cast<qulonglong>(id);
    group->m_parentId = static_cast<qulonglong>(number(element, "ParentID"));
    delete m_groups.value(id, nullptr);
    m_groups.insert(id, group);
}

void DeviceListImport::readChannelsElement(const DeviceListReader::Element &element)
{
    using DeviceListReading::attribute;
    using DeviceListReading::number;
    const qint64 id = number(element, "ID");
    auto *channel = new ktChannelData;
    channel->m_groupId = static_cast<qulonglong>(number(element, "GroupID"));
    channel->m_deviceId = static_cast<qulonglong>(number(element, "DeviceID"));
    channel->setName(attribute(element, "ChannelName"));
    channel->m_channelNo = static_cast<qulonglong>(qMax<qint64>(0, number(element, "number")));
    channel->m_sortKey = channel->m_channelNo;
    channel->m_streamType = static_cast<qulonglong>(qMax<qint64>(0, number(element, "StreamType")));
    channel->m_id = static_cast<qulonglong>(id);
    delete m_channels.value(id, nullptr);
    m_channels.insert(id, channel);
}

void DeviceListImport::readLegacyRow(const DeviceListReader::Element &row)
{
    using DeviceListReading::attribute;
    const QString ip = attribute(row, "IP");
    const quint16 port = attribute(row, "MediaPort").toUShort();
    bool known = false;
    for (const KnownDevice &device : qAsConst(m_configured))
        known = known || (device.address == ip && device.port == port);
    if (known) {
        ++m_skippedDevices;
        return;
    }
    auto *device = new DeviceIteminfo(true);
    device->Port = port;
    if (!ip.contains(QLatin1Char('.'))) {
        // A P2P id: its form gives the login type, and may change the port.
        QString id = ip;
        int idPort = port;
        int type = 0;
        classifyDeviceLoginId(id, idPort, type);
        device->P2PID = id;
        device->m_bHasP2PID = true;
        device->LoginType = type;
        device->Port = static_cast<quint16>(idPort);
    } else {
        device->Address = ip;
        device->LoginType = 0;
    }
    device->Name = attribute(row, "DeviceName");
    device->User = attribute(row, "UserName");
    device->Password = DeviceListFile::plainCredential(attribute(row, "Password"),
                                                       attribute(row, "encode") == QLatin1String("1"));
    device->FactoryType = attribute(row, "Factory").toInt();
    device->AgreementType = LanguageTable::text(584);
    device->EquipmentType.clear();
    m_legacyDevices.append(device);
}

void DeviceListImport::settle()
{
    if (!m_groups.isEmpty())
        resolveDroppedGroups();
    // The channels of a skipped device stay with the configured one.
    QSet<qint64> skippedDevices;
    for (qint64 fileId : qAsConst(m_droppedGroups)) {
        if (fileId != 0)
            skippedDevices.insert(fileId);
    }
    for (auto it = m_channels.begin(); it != m_channels.end();) {
        ktChannelData *channel = it.value();
        if (skippedDevices.contains(static_cast<qint64>(channel->m_deviceId))) {
            delete channel;
            it = m_channels.erase(it);
            continue;
        }
        const auto renamed = m_newDeviceNames.constFind(static_cast<qint64>(channel->m_deviceId));
        if (renamed != m_newDeviceNames.constEnd())
            channel->m_deviceName = renamed.value();
        ++it;
    }
}

void DeviceListImport::resolveDroppedGroups()
{
    QSet<qint64> deviceGroups;
    for (const DeviceIteminfo *device : qAsConst(m_devices))
        deviceGroups.insert(device->GroupID);
    QHash<qint64, QList<qint64>> children;
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it)
        children[static_cast<qint64>(it.value()->m_parentId)].append(it.key());
    // From every dropped group down: a device's own group moves under the
    // root, any other goes and its children are looked at in turn. Each
    // group is decided once, so groups that run in a circle end too.
    QList<qint64> dropped = m_droppedGroups.keys();
    QSet<qint64> decided;
    while (!dropped.isEmpty()) {
        const qint64 parent = dropped.takeLast();
        for (qint64 id : children.value(parent)) {
            ktGroupData *group = m_groups.value(id, nullptr);
            if (group == nullptr || decided.contains(id))
                continue;
            decided.insert(id);
            if (deviceGroups.contains(id)) {
                group->m_parentId = 1;
                continue;
            }
            m_droppedGroups.insert(id, 0);
            m_groups.remove(id);
            delete group;
            dropped.append(id);
        }
    }
}

QList<DeviceIteminfo *> DeviceListImport::takeLegacyDevices()
{
    QList<DeviceIteminfo *> devices;
    devices.swap(m_legacyDevices);
    return devices;
}

void DeviceListImport::handOver(QMap<qulonglong, DeviceIteminfo *> &devices, QMap<qulonglong, ktGroupData *> &groups,
                                QMap<qulonglong, ktChannelData *> &channels)
{
    devices.clear();
    groups.clear();
    channels.clear();
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it)
        devices.insert(static_cast<qulonglong>(it.key()), it.value());
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it)
        groups.insert(static_cast<qulonglong>(it.key()), it.value());
    for (auto it = m_channels.cbegin(); it != m_channels.cend(); ++it)
        channels.insert(static_cast<qulonglong>(it.key()), it.value());
    m_devices.clear();
    m_groups.clear();
    m_channels.clear();
}
