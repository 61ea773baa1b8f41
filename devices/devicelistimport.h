#pragma once

#include "devices/devicelistfile.h"
#include "devices/devicelistreader.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

class DeviceIteminfo;
class ktChannelData;
class ktGroupData;

// What one import of a device list file makes of the file: the devices,
// groups and channels to hand to the tree's import, by the file's ids.
// A device configured already (same address and port, or same P2P id when
// it logs in by P2P id) is skipped with its own group, the groups below that
// group that hold no imported device and its channels; a taken name gets
// "(n)". The legacy layout's devices are registered directly by the caller.
// No window and no database: values in, sessions and nodes out, owned here
// until taken.
class DeviceListImport
{
public:
    // A configured device as the reader compares with it: copied when the
    // reading starts, so that the comparison holds for the whole file.
    struct KnownDevice
    {
        QString name;
        QString address;
        int port = 0;
        QString p2pId;
    };

    // elements: those DeviceListReader read of the file; groupNames: the
    // names of the tree's groups; legacyLayout: the older "Group" layout is
    // read, else ignored.
    DeviceListImport(const QVector<DeviceListReader::Element> &elements, const QList<KnownDevice> &configured,
                     const QSet<QString> &groupNames, bool legacyLayout);
    ~DeviceListImport();
    DeviceListImport(const DeviceListImport &) = delete;
    DeviceListImport &operator=(const DeviceListImport &) = delete;

    enum class Progress
    {
        Reading, // elements are left: call read again
        Read,    // every element is read and what it left settled
        Stopped, // an empty legacy list ended the import: nothing is kept
    };
    // Reads elements in file order for about budgetNs, at least one (a
    // negative budget reads to the end). After the last element the groups below dropped
    // ones are resolved and the channels of skipped devices leave.
    Progress read(qint64 budgetNs = -1);

    // Groups below the own group of a skipped device: a device's own group
    // moves under the root, any other goes (and so do the groups below it).
    void resolveDroppedGroups();

    // The working set, by the file's ids.
    const QMap<qint64, DeviceIteminfo *> &devices() const { return m_devices; }
    const QMap<qint64, ktGroupData *> &groups() const { return m_groups; }
    const QMap<qint64, ktChannelData *> &channels() const { return m_channels; }
    // File group id of a skipped device -> that device's file id (0 for a
    // group dropped because its parent was).
    const QMap<qint64, qint64> &droppedGroups() const { return m_droppedGroups; }
    // File device id -> the name the import gave it.
    const QMap<qint64, QString> &newDeviceNames() const { return m_newDeviceNames; }
    const QList<DeviceIteminfo *> &legacyDevices() const { return m_legacyDevices; }
    // Devices of the file left out because they are configured already.
    int skippedDevices() const { return m_skippedDevices; }
    bool isEmpty() const { return m_devices.isEmpty() && m_groups.isEmpty() && m_channels.isEmpty(); }

    // The caller owns them from then on.
    QList<DeviceIteminfo *> takeLegacyDevices();
    // Moves the devices, groups and channels into the tree's import maps
    // (emptied first).
    void handOver(QMap<qulonglong, DeviceIteminfo *> &devices, QMap<qulonglong, ktGroupData *> &groups,
                  QMap<qulonglong, ktChannelData *> &channels);

private:
    void readDevicesElement(const DeviceListReader::Element &element);
    void readGroupsElement(const DeviceListReader::Element &element);
    void readChannelsElement(const DeviceListReader::Element &element);
    // One "NO" row of a legacy list: a new device unless one with its
    // address and port is configured.
    void readLegacyRow(const DeviceListReader::Element &row);
    void settle();
    void clear();

    QVector<DeviceListReader::Element> m_elements;
    int m_next = 0;
    // The next row of the legacy list at m_next.
    int m_legacyRow = 0;
    int m_skippedDevices = 0;
    QList<KnownDevice> m_configured;
    QSet<QString> m_configuredNames;
    QSet<QString> m_treeGroupNames;
    DeviceListFile::ImportNames m_deviceNames;
    DeviceListFile::ImportNames m_groupNames;
    bool m_legacyLayout = false;
    // File group id of a renamed device -> the device's new name.
    QHash<qint64, QString> m_renamedDeviceGroups;

    QMap<qint64, DeviceIteminfo *> m_devices;
    QMap<qint64, ktGroupData *> m_groups;
    QMap<qint64, ktChannelData *> m_channels;
    QMap<qint64, qint64> m_droppedGroups;
    QMap<qint64, QString> m_newDeviceNames;
    QList<DeviceIteminfo *> m_legacyDevices;
};
