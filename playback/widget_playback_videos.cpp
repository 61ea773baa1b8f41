/*
 * Lets the context menu and the keyboard act on one active playback window. The entries are
 * enabled from that window's state before the menu opens, and each handler hides the menu and
 * forwards to the window; play and stop then read its state back into the entries. The window is
 * held through a QPointer, so one deleted elsewhere reads as null and the handlers that need it do
 * nothing. Full screen concerns the whole grid and works without an active window.
 */
#include "playback/widget_playback_videos.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "playback/widget_playback_video.h"
#include "services/ktcuruserright.h"
#include "widgets/video/fullscreenswitch.h"
#include "widgets/video/ktwidgetaction.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QStackedWidget>

Widget_Playback_Videos::Widget_Playback_Videos(QWidget *parent)
    : PlaybackPaneGrid(parent)
{
    connect(playAction, &QAction::triggered, this, &Widget_Playback_Videos::playActive);
    connect(stopAction, &QAction::triggered, this, &Widget_Playback_Videos::stopActive);
    connect(snapshotAction, &QAction::triggered, this, &Widget_Playback_Videos::snapshotActive);
    connect(recordAction, &QAction::triggered, this, &Widget_Playback_Videos::recordActive);
    connect(fisheyeAction, &QAction::triggered, this, &Widget_Playback_Videos::fisheyeActive);
    connect(fullScreenAction, &QAction::triggered, this, &Widget_Playback_Videos::fullScreenFromMenu);
}

Widget_Playback_Videos::~Widget_Playback_Videos() = default;

QGridLayout *Widget_Playback_Videos::gridLayout() const
{
    return qobject_cast<QGridLayout *>(layout());
}

void Widget_Playback_Videos::toggleFullScreen()
{
    if (!m_fullScreen) {
        // Looked up on the first entry and remembered, because leaving needs the same stack. If
        // the parent is no QStackedWidget, the grid stays where it is and m_fullScreen stays
        // false.
        if (homeStack.isNull())
            homeStack = qobject_cast<QStackedWidget *>(parentWidget());
        if (homeStack.isNull())
            return;
        FullScreenSwitch::enter(this, homeStack);
        m_fullScreen = true;
        return;
    }
    if (homeStack.isNull())
        return;
    FullScreenSwitch::leave(this, homeStack);
    m_fullScreen = false;
    if (!m_activeVideo.isNull())
        m_activeVideo->placeSmartOverlay();
    emit exitFullscreen();
}

void Widget_Playback_Videos::updateMenuActions(bool playing, bool notNormal)
{
    playAction->setEnabled(!playing);
    stopAction->setEnabled(playing);
    snapshotAction->setEnabled(playing);
    fisheyeAction->setEnabled(playing && !m_fullScreen);
    // Recording depends on the second flag alone here; prepareContextMenu narrows it further by
    // play state and user right.
    recordAction->setEnabled(!notNormal);
}

void Widget_Playback_Videos::prepareContextMenu()
{
    Widget_Playback_Video *video = m_activeVideo;
    ktChannelData *channel = video != nullptr ? video->channel() : nullptr;
    // The entries apply only to a window whose channel is bound and kept. Otherwise the five
    // playback entries go off, while full screen stays as it was.
    if (channel != nullptr && video->keepsChannel()) {
        const bool playing = video->isPlaying();
        const bool paused = video->isPaused();
        // This sets the base state, and the blocks below override it, so it has to come first. A
        // paused window with both rights, for example, ends with snapshot on and recording off.
        updateMenuActions(playing, paused);
        showRecordState(video->isRecording());
        if (playing) {
            KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
            snapshotAction->setEnabled(rights != nullptr && rights->canCapture(channel));
            recordAction->setEnabled(rights != nullptr && rights->canRecord(channel) && !paused);
        } else {
            snapshotAction->setEnabled(false);
            recordAction->setEnabled(false);
        }
        // In synchronous mode a single window is not started or stopped from its menu; snapshot
        // and recording keep the state the rights gave them.
        if (syncMode) {
            playAction->setEnabled(false);
            stopAction->setEnabled(false);
            fisheyeAction->setEnabled(false);
        }
        if (smartSearch) {
            fisheyeAction->setEnabled(false);
            fullScreenAction->setEnabled(false);
        }
    } else {
        for (KTWidgetAction *action : {playAction, stopAction, recordAction, snapshotAction, fisheyeAction})
            action->setEnabled(false);
    }
    fullScreenAction->setText(LanguageTable::text(m_fullScreen ? 205 : 99));
}

void Widget_Playback_Videos::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        toggleFullScreen();
        event->accept();
        return;
    }
    // The page handles every other key.
    QWidget::keyPressEvent(event);
}

void Widget_Playback_Videos::playActive()
{
    m_contextMenu->hide();
    Widget_Playback_Video *video = m_activeVideo;
    if (video == nullptr)
        return;
    video->play();
    // The window is asked again after the call, so the entries show what play() achieved rather
    // than what was requested.
    updateMenuActions(video->isPlaying(), video->isPaused());
    emit onVideoPlayStateChange(true);
}

void Widget_Playback_Videos::stopActive()
{
    m_contextMenu->hide();
    Widget_Playback_Video *video = m_activeVideo;
    if (video == nullptr)
        return;
    video->stopPlay();
    updateMenuActions(video->isPlaying(), video->isPaused());
    emit onVideoPlayStateChange(false);
}

void Widget_Playback_Videos::snapshotActive()
{
    m_contextMenu->hide();
    if (!m_activeVideo.isNull())
        m_activeVideo->capturePicture();
}

void Widget_Playback_Videos::recordActive()
{
    m_contextMenu->hide();
    if (m_activeVideo.isNull())
        return;
    m_activeVideo->toggleLocalRecord();
    // The window may have gone with a notice's event loop.
    if (!m_activeVideo.isNull())
        showRecordState(m_activeVideo->isRecording());
}

void Widget_Playback_Videos::fisheyeActive()
{
    m_contextMenu->hide();
    if (!m_activeVideo.isNull())
        emit openFisheyeRequest();
}

void Widget_Playback_Videos::fullScreenFromMenu()
{
    m_contextMenu->hide();
    toggleFullScreen();
    // Sends the state after the toggle: true once full screen was entered, and the unchanged value
    // when no stack was found.
    emit openFullscreenRequest(m_fullScreen);
}
