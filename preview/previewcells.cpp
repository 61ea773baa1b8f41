#include "preview/previewcells.h"

QList<PreviewVideo *> previewCellsOfChannel(ktChannelData *channel)
{
    // No live cell registers yet.
    Q_UNUSED(channel)
    return {};
}
