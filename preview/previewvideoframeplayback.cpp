#include "preview/previewvideoframe.h"

void PreviewVideoFrame::openInstantPlayback()
{
    // The instant playback comes with its own widget; the cell stays live.
}

bool PreviewVideoFrame::showsInstantPlayback(bool thisCell) const
{
    Q_UNUSED(thisCell)
    return false;
}

void PreviewVideoFrame::restorePreviewSlot()
{
    // Nothing replaces the live picture yet, so there is nothing to return from.
}
