#pragma once

// What a device's login and replies tell about its channels: its kind and
// channel counts, default names, the user's channel rights, the names lists.

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <array>

// The channel rights of the logged-in device user, as the device information
// of the login names them: bit n of a word is channel n.
struct DeviceChannelRights
{
    quint32 PreviewChannel = 0;
    quint32 PlayBackChannel = 0;
    quint32 BackupChannel = 0;
    quint32 PtzControlChannel = 0;
    bool UserPreview = false;
    bool UserPlayBack = false;
    bool UserBackup = false;
    bool UserPtzControl = false;
    std::array<quint32, 8> PreviewChannel_EX{};
    std::array<quint32, 8> PlayBackChannel_EX{};
    std::array<quint32, 8> BackupChannel_EX{};
    std::array<quint32, 8> PtzControlChannel_Ex{};
};

namespace ChannelRules {

// The device kind a login settles on, from the device object's kind and its
// channel and analog channel counts.
int loginDeviceKind(int factoryType, int kind, int channels, int analog);
// The analog channel count a login settles on, from the count the device
// object reports, the stored count and the reported channel count.
int loginAnalogCount(int factoryType, int reported, int stored, int channels);
// "DVR", "NVR", "IPC", "SWITCH" or "Unknown".
QString deviceKindText(int kind);

// A count of -1 (no connection) or 0 tells nothing about the channels.
bool isChannelCount(int count);
// A login's counts differ from the stored ones (and are counts at all).
bool channelCountsChanged(int channels, int analog, int storedChannels, int storedAnalog);
// The connect status of a camera's one channel: 2 online, -1 not.
int cameraChannelStatus(bool online);

// The name a channel has until the device names it (index from 0): analog
// channels "CH<n>", IP channels "IP_CH<n>" counted after the analog ones.
// plainNumbers names every channel "CH<n>".
QString defaultChannelName(int index, bool plainNumbers, int kind, int channels, int analog);

DeviceChannelRights rightsOf(const QJsonObject &deviceInfo);

// The OSD reply's channel keys (default channel names) that carry a name,
// with that name.
QMap<QString, QString> osdChannelNames(const QJsonObject &channelInfo);
// The OSD channel information with the names given by channel key.
QJsonObject withOsdChannelNames(QJsonObject channelInfo, const QMap<QString, QString> &names);
// The member of a channel-name list element that holds its name.
QString nameKeyOf(const QJsonObject &element);
// A channel-name list's names by channel number.
QMap<int, QString> channelListNames(const QJsonArray &list);

} // namespace ChannelRules
