/*
 * Registering and unregistering keep nothing, and both lookups return an empty list, so a caller
 * finds no cell whatever was registered before.
 */
#include "preview/previewcellregistry.h"

void PreviewCellRegistry::registerPreviewCell(ktChannelData *channel, PreviewVideo *cell)
{
    Q_UNUSED(channel)
    Q_UNUSED(cell)
}

void PreviewCellRegistry::unregisterPreviewCell(ktChannelData *channel, PreviewVideo *cell)
{
    Q_UNUSED(channel)
    Q_UNUSED(cell)
}

QList<PreviewVideo *> PreviewCellRegistry::previewCellsOfChannel(ktChannelData *channel)
{
    Q_UNUSED(channel)
    return {};
}

QList<PreviewVideo *> PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey key)
{
    Q_UNUSED(key)
    return {};
}
