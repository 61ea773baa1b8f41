#include "preview/grid/previewcellregistry.h"

#include "model/ktchanneldata.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/alarms/alarmcells.h"
#include "widgets/video/previewlogging.h"

#include <QDebug>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QMultiMap>

namespace PreviewCellRegistryMaps {
QMultiMap<ktChannelData *, PreviewVideo *> &byChannel()
{
    static QMultiMap<ktChannelData *, PreviewVideo *> map;
    return map;
}

QMultiMap<DeviceChannelKey, PreviewVideo *> &byDeviceChannel()
{
    static QMultiMap<DeviceChannelKey, PreviewVideo *> map;
    return map;
}

// The device key each registered pair was filed under.
QHash<QPair<ktChannelData *, PreviewVideo *>, DeviceChannelKey> &filedKeys()
{
    static QHash<QPair<ktChannelData *, PreviewVideo *>, DeviceChannelKey> keys;
    return keys;
}

// The cells whose destruction the registry watches.
QSet<PreviewVideo *> &watchedCells()
{
    static QSet<PreviewVideo *> cells;
    return cells;
}

// A destroyed cell leaves every map, whatever channel it was registered for.
void forgetCell(PreviewVideo *cell)
{
    watchedCells().remove(cell);
    auto dropFrom = [cell](auto &map, auto valueOf) {
        for (auto it = map.begin(); it != map.end();) {
            if (valueOf(it) == cell)
                it = map.erase(it);
            else
                ++it;
        }
    };
    const auto cellOfEntry = [](auto it) { return it.value(); };
    dropFrom(byChannel(), cellOfEntry);
    dropFrom(byDeviceChannel(), cellOfEntry);
    dropFrom(filedKeys(), [](auto it) { return it.key().second; });
}

DeviceChannelKey keyOf(const ktChannelData *channel)
{
    return DeviceChannelKey(qint64(channel->m_deviceId), quint16(channel->m_channelNo));
}

// The registered cells as the alarm distributor reaches them.
class RegisteredAlarmCells : public AlarmCells
{
protected:
    void setAlarmState(ktChannelData *channel, int alarmType, bool active) override
    {
        for (PreviewVideo *cell : PreviewCellRegistry::previewCellsOfChannel(channel))
            cell->setAlarmState(alarmType, active);
    }
    void setVideoLost(qint64 deviceId, quint16 channelNo, bool lost) override
    {
        const DeviceChannelKey key(deviceId, channelNo);
        for (PreviewVideo *cell : PreviewCellRegistry::previewCellsOfDeviceChannel(key))
            cell->videoLostForVideoScreen(lost);
    }
};

// Provided with the first cell, unless other cells are provided already.
// Never freed: a distributor may still mark cells while statics go at exit.
void provideAlarmCells()
{
    static auto *cells = new RegisteredAlarmCells;
    if (AlarmCells::provided() == nullptr)
        AlarmCells::provide(cells);
}
} // namespace PreviewCellRegistryMaps

void PreviewCellRegistry::registerPreviewCell(ktChannelData *channel, PreviewVideo *cell)
{
    namespace maps = PreviewCellRegistryMaps;
    if (channel == nullptr || cell == nullptr || maps::byChannel().contains(channel, cell))
        return;
    maps::provideAlarmCells();
    maps::byChannel().insert(channel, cell);
    if (!maps::watchedCells().contains(cell)) {
        maps::watchedCells().insert(cell);
        QObject::connect(cell, &QObject::destroyed, [cell] { PreviewCellRegistryMaps::forgetCell(cell); });
    }
    const DeviceChannelKey key = maps::keyOf(channel);
    if (channel->device() != nullptr && key.deviceId != -1) {
        maps::byDeviceChannel().insert(key, cell);
        maps::filedKeys().insert(qMakePair(channel, cell), key);
    }
}

void PreviewCellRegistry::unregisterPreviewCell(ktChannelData *channel, PreviewVideo *cell)
{
    namespace maps = PreviewCellRegistryMaps;
    if (channel == nullptr)
        return;
    maps::byChannel().remove(channel, cell);
    // The key is formed as at registration: even when the channel's device is
    // gone by now, its entries are found under the channel's device ID. The
    // key the pair was filed under is cleared too, should the channel's
    // numbers have changed meanwhile.
    const DeviceChannelKey key = maps::keyOf(channel);
    maps::byDeviceChannel().remove(key, cell);
    const auto filed = maps::filedKeys().constFind(qMakePair(channel, cell));
    if (filed != maps::filedKeys().constEnd()) {
        maps::byDeviceChannel().remove(filed.value(), cell);
        maps::filedKeys().erase(filed);
    }
    qCDebug(lcPreview) << "delete id:" << (channel->device() != nullptr ? key.deviceId : 0) << "ch:" << key.channelNo
                       << "size:" << maps::byDeviceChannel().size();
}

QList<PreviewVideo *> PreviewCellRegistry::previewCellsOfChannel(ktChannelData *channel)
{
    return PreviewCellRegistryMaps::byChannel().values(channel);
}

QList<PreviewVideo *> PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey key)
{
    return PreviewCellRegistryMaps::byDeviceChannel().values(key);
}
