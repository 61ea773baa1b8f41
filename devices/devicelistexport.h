#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QMap>

#include <functional>

class DeviceIteminfo;
class ktChannelData;
class ktGroupData;

// The device list file as an export writes it: under the document element
// "tree" one "Devices" element per device (credentials scrambled), then the
// "Groups" and the "Channels" of the tree, custom groups and their channels
// left out. Values in, the file's text out; writing it is the caller's.
class DeviceListExport
{
public:
    DeviceListExport();

    QDomDocument &document() { return m_document; }
    QDomElement root() const { return m_root; }

    // One "Devices" element per device, in the order given.
    void addDevices(const QList<DeviceIteminfo *> &devices);
    // The group of an id, or none.
    using GroupLookup = std::function<const ktGroupData *(qulonglong id)>;
    // The "Groups" and "Channels" elements: every group but the custom
    // groups' root and the custom groups, every channel but theirs.
    static void appendGroupsAndChannels(QDomDocument &document, QDomElement root, const QList<ktGroupData *> &groups,
                                        const QMap<qulonglong, ktChannelData *> &channels,
                                        const GroupLookup &groupOf);

    // The file's text: UTF-8 without an XML declaration.
    QByteArray text() const;

private:
    QDomDocument m_document;
    QDomElement m_root;
};
