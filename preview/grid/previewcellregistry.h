#pragma once

#include <QList>
#include <QtGlobal>

class PreviewVideo;
class ktChannelData;

// A channel of a device: device ID first, then channel number.
struct DeviceChannelKey
{
    DeviceChannelKey() = default;
    DeviceChannelKey(qint64 deviceId, quint16 channelNo) : deviceId(deviceId), channelNo(channelNo) {}

    qint64 deviceId = 0;
    quint16 channelNo = 0;

    bool operator<(const DeviceChannelKey &other) const
    {
        return deviceId != other.deviceId ? deviceId < other.deviceId : channelNo < other.channelNo;
    }
    bool operator==(const DeviceChannelKey &other) const
    {
        return deviceId == other.deviceId && channelNo == other.channelNo;
    }
};

// The live grid cells bound to each channel, so that the tree, the alarm
// distributor, the account switch and the pages reach the cells of a channel.
// Only grid cells register. A key's cells come most recently registered first.
// The first cell to register provides the cells to the alarm distributor
// (AlarmCells). GUI thread only.
class PreviewCellRegistry
{
public:
    // Nothing when the pair is registered already. A channel whose device is
    // unknown or whose device ID is -1 is found by channel only.
    static void registerPreviewCell(ktChannelData *channel, PreviewVideo *cell);
    // Removes the pair from both maps, wherever it was registered for the
    // channel; nothing when it is not there.
    static void unregisterPreviewCell(ktChannelData *channel, PreviewVideo *cell);
    static QList<PreviewVideo *> previewCellsOfChannel(ktChannelData *channel);
    static QList<PreviewVideo *> previewCellsOfDeviceChannel(DeviceChannelKey key);

private:
    PreviewCellRegistry() = delete;
};
