#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

class DeviceIteminfo;
class ktChannelData;
class ktGroupData;

// The nodes the tree makes of records and devices: fresh copies of loaded rows,
// the rows of the device view and of the face pictures, the kept copies of
// deleted channels, and the text a device group shows as its tool tip.
namespace TreeModelRows {

// The configured devices in the order of their ids.
QList<DeviceIteminfo *> configuredDevicesById();

// A device's row for the root, of the item type.
ktGroupData *newDeviceRow(const DeviceIteminfo *device, int itemType);

// A node of its own with the stored fields of a loaded row; the reader's node
// stays the reader's to delete.
ktGroupData *copyOfLoadedGroup(const ktGroupData *group);
ktChannelData *copyOfLoadedChannel(const ktChannelData *channel);

// The record a deleted channel leaves in the kept list: its stored fields,
// its device's name (else the one it carried) and, with group, its group's.
ktChannelData *keptCopy(const ktChannelData *channel, const ktGroupData *group);

// The device view's channel rows of a device: no more than a device can have
// channel records, whatever the database or the device says.
int deviceViewRowCount(int channelCount);
ktChannelData *newDeviceViewRow(const DeviceIteminfo *device, int number);

// The face groups a face-picture row stands for, in the device's order; the
// stranger group and the group of key 4 have none. The number is the group's
// id, which devices send as a number or a text.
struct FaceGroupRow
{
    QString name;
    // The device's group id, 64 bits wide.
    qint64 number = 0;
};
QList<FaceGroupRow> faceGroupRows(const QMap<qint64, QJsonObject> &faceGroups);
// "Snapped faces" first, then one row per face group.
QList<ktChannelData *> newFacePictureRows(const DeviceIteminfo *device);

// The tool tip of a device group: its name, how the device logs in and its
// login status.
QString deviceToolTip(const QString &name, bool p2pLogin, const QString &loginStatus);

} // namespace TreeModelRows
