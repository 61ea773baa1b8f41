/*
 * Runs the right-click menu and full-screen switching for the grid of playback panes. The page
 * writes the current pane and the synchronous flag; prepareMenu turns these, the pane's state and
 * the user's rights into enabled or greyed entries before the menu opens. A chosen entry then acts
 * on the current pane directly or is passed to the page as a signal. The pane is held by a weak
 * pointer, so each handler checks that it still exists before using it.
 */
#include "localrecord/playback/widget_localplayback_videos.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/playback/widget_localplayback_video.h"
#include "services/ktcuruserright.h"
#include "widgets/video/fullscreenswitch.h"
#include "widgets/video/ktwidgetaction.h"

#include <QKeyEvent>
#include <QStackedWidget>

Widget_LocalPlayback_Videos::Widget_LocalPlayback_Videos(QWidget *parent)
    : PlaybackPaneGrid(parent)
{
    connect(playAction, &QAction::triggered, this, &Widget_LocalPlayback_Videos::playCurrent);
    connect(stopAction, &QAction::triggered, this, &Widget_LocalPlayback_Videos::stopCurrent);
    connect(snapshotAction, &QAction::triggered, this, &Widget_LocalPlayback_Videos::snapshotCurrent);
    connect(recordAction, &QAction::triggered, this, &Widget_LocalPlayback_Videos::recordCurrent);
    connect(fisheyeAction, &QAction::triggered, this, &Widget_LocalPlayback_Videos::fisheyeCurrent);
    connect(fullScreenAction, &QAction::triggered, this, &Widget_LocalPlayback_Videos::fullScreenFromMenu);
}

Widget_LocalPlayback_Videos::~Widget_LocalPlayback_Videos() = default;

void Widget_LocalPlayback_Videos::toggleFullScreen()
{
    // The stack is looked up once and remembered, so leaving full screen uses the same stack that
    // entering did. If the parent is not a QStackedWidget, the call does nothing.
    if (stackParent.isNull())
        stackParent = qobject_cast<QStackedWidget *>(parentWidget());
    if (stackParent.isNull())
        return;
    if (fullScreen) {
        FullScreenSwitch::leave(this, stackParent);
        // The flag changes before the signal, so a slot that asks isFullScreen() gets the new
        // state.
        fullScreen = false;
        emit exitFullscreen();
        return;
    }
    FullScreenSwitch::enter(this, stackParent);
    fullScreen = true;
}

void Widget_LocalPlayback_Videos::updateActions(bool playing)
{
    playAction->setEnabled(!playing);
    stopAction->setEnabled(playing);
    recordAction->setEnabled(playing);
    snapshotAction->setEnabled(playing);
    fisheyeAction->setEnabled(playing && !fullScreen);
}

void Widget_LocalPlayback_Videos::prepareMenu()
{
    Widget_LocalPlayback_Video *pane = currentPane.data();
    ktChannelData *channel = pane != nullptr ? pane->channel() : nullptr;
    if (channel != nullptr && pane->hasSpans()) {
        const bool playing = pane->isPlaying();
        // The order matters: this sets the entries from the playing state alone, then the rights
        // and the synchronous mode overrule single entries. Called last, it would enable them
        // again.
        updateActions(playing);
        showRecordState(pane->isRecording());
        if (playing) {
            KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
            // Without a rights object both entries stay disabled.
            snapshotAction->setEnabled(rights != nullptr && rights->canCapture(channel));
            recordAction->setEnabled(rights != nullptr && rights->canRecord(channel));
        }
        // Synchronous play starts and stops all its panes together, from the page.
        if (sync) {
            playAction->setEnabled(false);
            stopAction->setEnabled(false);
        }
    } else {
        // The full-screen entry is left out because it needs no channel or recording.
        for (KTWidgetAction *action : {playAction, stopAction, recordAction, snapshotAction, fisheyeAction})
            action->setEnabled(false);
    }
    // Chosen anew each time, since Escape can change the state without the menu.
    fullScreenAction->setText(LanguageTable::text(fullScreen ? 205 : 99));
}

void Widget_LocalPlayback_Videos::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        toggleFullScreen();
    QWidget::keyPressEvent(event);
}

void Widget_LocalPlayback_Videos::playCurrent()
{
    Widget_LocalPlayback_Video *pane = currentPane.data();
    if (pane == nullptr)
        return;
    pane->openPlayback(false);
    // Opening may not lead to playing, so the entries follow the pane's actual state.
    updateActions(pane->isPlaying());
    emit onVideoPlayStateChange(true);
}

void Widget_LocalPlayback_Videos::stopCurrent()
{
    Widget_LocalPlayback_Video *pane = currentPane.data();
    if (pane == nullptr)
        return;
    pane->stopPlayback();
    updateActions(pane->isPlaying());
    emit onVideoPlayStateChange(false);
}

void Widget_LocalPlayback_Videos::snapshotCurrent()
{
    if (!currentPane.isNull())
        currentPane->capturePicture();
}

void Widget_LocalPlayback_Videos::recordCurrent()
{
    if (currentPane.isNull())
        return;
    currentPane->toggleRecord();
    // The notice of the clip may run an event loop in which the pane goes.
    if (!currentPane.isNull())
        showRecordState(currentPane->isRecording());
}

void Widget_LocalPlayback_Videos::fisheyeCurrent()
{
    if (!currentPane.isNull())
        emit openFisheyeRequest();
}

void Widget_LocalPlayback_Videos::fullScreenFromMenu()
{
    toggleFullScreen();
    // Sent after the switch, so it carries the state just reached. On leaving, exitFullscreen has
    // already been emitted.
    emit openFullscreenRequest(fullScreen);
}
