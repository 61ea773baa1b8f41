// The record-file player's digital zoom and fisheye view, both driven by the
// mouse on the picture, and the engine's draw callback that outlines the zoom
// selection.
#include "localrecord/files/widget_menu_openvideo.h"

#include "comm/devlocalplay.h"
#include "localrecord/playback/widget_localplayback_video.h"
#include "sdk/wrapper_api.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/video/ktfisheyemodewidget.h"
#include "widgets/video/widget_video.h"

#include <QListWidget>
#include <QMouseEvent>

namespace openvideoview {

// The engine's display mode of the plain fisheye picture, sent when the
// fisheye view is left.
constexpr int fisheyeOffMode = 41;

} // namespace openvideoview

QString Widget_Menu_OpenVideo::currentPath() const
{
    const int row = m_list->currentRow();
    return row >= 0 && row < m_filePaths.size() ? m_filePaths.at(row) : QString();
}

// --- draw callback -----------------------------------------------------------

void Widget_Menu_OpenVideo::playerDrawCallback(void *context)
{
    // The engine's thread: only the snapshot the GUI thread published is read,
    // under the registry's lock that the player's close also takes.
    Widget_LocalPlayback_Video::drawOutline(
        context,
        [](const QObject *receiver) -> const PlaybackSelectionOverlay * {
            const auto *player = static_cast<const Widget_Menu_OpenVideo *>(receiver);
            return player != nullptr ? &player->m_zoom.overlay() : nullptr;
        },
        &localPlayDrawRect);
}

void Widget_Menu_OpenVideo::publishSelection()
{
    m_zoom.publish(m_fileKind, m_playHandle, m_zoomMode, m_video->width(), m_video->height());
}

// --- digital zoom ------------------------------------------------------------

void Widget_Menu_OpenVideo::sendViewArea()
{
    ViewArea area = m_zoom.viewArea(m_video->width(), m_video->height());
    localPlaySetViewArea(m_fileKind, m_playHandle, &area);
}

void Widget_Menu_OpenVideo::zoom()
{
    if (!m_zoomMode) {
        m_zoomMode = true;
        m_zoomBtn->setChecked(true);
        publishSelection();
    } else {
        m_zoomBtn->setChecked(false);
        exitZoom();
    }
    m_fishBtn->setEnabled(!m_zoomMode);
}

void Widget_Menu_OpenVideo::exitZoom()
{
    m_zoomMode = false;
    m_zoom.reset();
    sendViewArea();
    publishSelection();
    // Whatever lies under the pointer shows its own cursor again.
    m_cursor.release();
}

void Widget_Menu_OpenVideo::zoomMouseEvent(QEvent *event)
{
    Widget_Menu_OpenVideo_Zoom::Outcome outcome = Widget_Menu_OpenVideo_Zoom::Nothing;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            outcome = m_zoom.press(static_cast<QMouseEvent *>(event)->pos());
        break;
    case QEvent::MouseMove:
        outcome = m_zoom.move(static_cast<QMouseEvent *>(event)->pos());
        break;
    case QEvent::MouseButtonRelease:
        outcome = m_zoom.release(m_video->width(), m_video->height());
        break;
    case QEvent::Enter:
        m_cursor.set(skinToolCursor(QStringLiteral("preview/zoom_mouse_icon")));
        return;
    case QEvent::Leave:
        m_cursor.release();
        return;
    default:
        return;
    }
    if (outcome == Widget_Menu_OpenVideo_Zoom::ViewChanged)
        sendViewArea();
    if (outcome != Widget_Menu_OpenVideo_Zoom::Nothing)
        publishSelection();
}

// --- fisheye -----------------------------------------------------------------

void Widget_Menu_OpenVideo::fisheyeMouseEvent(QEvent *event)
{
    // A release and a wheel are told at the last point the pointer moved to.
    const QByteArray request =
        Widget_LocalPlayback_Video::fisheyeMouseRequest(event, m_fisheyePressPoint, m_fisheyeLastPoint, m_video->size());
    if (!request.isEmpty())
        localPlayFishControl(m_fileKind, m_playHandle, request.constData());
}

void Widget_Menu_OpenVideo::hideOrShowFishDlg()
{
    m_fisheyeMode = m_fisheyePanel->isHidden();
    if (m_fisheyeMode) {
        m_zoomMode = false;
        m_zoomBtn->setEnabled(false);
        m_singleStepBtn->setEnabled(false);
        m_fisheyePanel->show();
        publishSelection();
    } else {
        m_fisheyePanel->resetModes();
        localPlaySetFishMode(m_fileKind, m_playHandle, openvideoview::fisheyeOffMode);
        m_zoomBtn->setEnabled(true);
        m_singleStepBtn->setEnabled(true);
        m_fisheyePanel->hide();
    }
    m_fishBtn->setChecked(m_fisheyeMode);
}

void Widget_Menu_OpenVideo::setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode)
{
    if (m_paused || m_playHandle == nullptr)
        return;
    localPlaySetFishMode(m_fileKind, m_playHandle, int(mode));
}

bool Widget_Menu_OpenVideo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_video) {
        if (event->type() == QEvent::Resize)
            publishSelection();
        if (m_zoomMode)
            zoomMouseEvent(event);
        else if (m_fisheyeMode)
            fisheyeMouseEvent(event);
    }
    return Widget_DialogBase::eventFilter(watched, event);
}
