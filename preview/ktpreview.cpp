#include "preview/ktpreview.h"

KTPreview::KTPreview(QWidget *parent)
    : QFrame(parent)
{
}

void KTPreview::updateChannelList(const QList<ktChannelData *> &)
{
}

void KTPreview::setPreviewSuspended(bool suspend)
{
    m_previewSuspended = suspend;
}

void KTPreview::muteForTabSwitch(bool)
{
}

void KTPreview::setControlBarState(int state)
{
    m_controlBarState = state;
}

void KTPreview::doStopAllClicked()
{
    ++m_stopAllCount;
}
