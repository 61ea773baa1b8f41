#include "preview/ktpreview.h"

#include "storage/localconfig.h"

KTPreview::KTPreview(QWidget *parent)
    : QFrame(parent)
{
    // Window count of each split layout, indexed by layout index.
    m_windowCounts = {1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16, 17, 19, 22, 25, 32, 48, 64};
    if (deviceLoginMode == 0 && !LocalConfig::instance()->isBrand(QStringLiteral("BRAND_001")))
        m_windowCounts.append(128);
}

void KTPreview::syncChannelList(const QList<ktChannelData *> &)
{
}

void KTPreview::setPreviewSuspended(bool suspend)
{
    m_previewSuspended = suspend;
}

void KTPreview::setSoundSuspended(bool suspend)
{
    m_soundSuspended = suspend;
}

void KTPreview::setControlBarState(int state)
{
    m_controlBarState = state;
}

void KTPreview::doStopAllClicked()
{
    ++m_stopAllCount;
    m_viewState.stream_status.clear();
}

void KTPreview::switchScreenLayout(int index)
{
    if (index < 0 || index >= m_windowCounts.size())
        return;
    m_nLayoutIndex = index;
}

void KTPreview::saveViewState(MainViewStatus &status) const
{
    const int autoSwitchInterval = status.autoSwitchInterval;
    const int autoSwitchIndependent = status.autoSwitchIndependent;
    const int autoSwitchIsOn = status.autoSwitchIsOn;
    status = m_viewState;
    status.screenIndex = m_nLayoutIndex;
    status.autoSwitchInterval = autoSwitchInterval;
    status.autoSwitchIndependent = autoSwitchIndependent;
    status.autoSwitchIsOn = autoSwitchIsOn;
}

void KTPreview::restoreViewState(const MainViewStatus &status)
{
    switchScreenLayout(status.screenIndex);
    m_viewState = status;
    m_viewState.stream_status.clear();
    for (const StreamStatus &cell : status.stream_status) {
        if (cell.videoIndex < 0 || cell.videoIndex >= maxCellCount)
            continue;
        m_viewState.stream_status.append(cell);
    }
}

void KTPreview::closeDetachedGrid()
{
    // The grid is always inside the page until it can be shown full screen.
}

int KTPreview::faceStripLeft() const
{
    return 0;
}
