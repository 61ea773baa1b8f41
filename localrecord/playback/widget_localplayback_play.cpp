/*
 * Carries out the playback commands of the local playback page. Each command goes one of two ways:
 * with sync off it acts on a single pane, usually currentPane, and with sync on it acts on the
 * group handle syncPlayback, which joins the players of all panes that have records. playState
 * records what the next click on Play does: 0 opens, 1 returns to normal speed, 2 pauses. The mode
 * button is locked when playback starts and freed by the stop methods, and toggleSyncMode refuses
 * to switch while a pane plays. The calendar is likewise locked during playback.
 */
#include "localrecord/playback/widget_localplayback.h"

#include "comm/devdispatch.h"
#include "comm/devlocalplay.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "localrecord/playback/widget_localplayback_controlbar.h"
#include "localrecord/playback/widget_localplayback_downloadrecord_file.h"
#include "localrecord/playback/widget_localplayback_fisheye.h"
#include "localrecord/playback/widget_localplayback_timectrl.h"
#include "localrecord/playback/widget_localplayback_videos.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/ktchanneldata.h"
#include "sdk/wrapper_api.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/playback/playbackcontrolrules.h"
#include "widgets/playback/widget_playback_playcontrol.h"
#include "widgets/video/ktvolumewidget.h"
#include "widgets/video/widget_video_controlbar.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>

// The category starts at info level, so the qCDebug lines in this file print only when a logging
// rule turns them on.
Q_LOGGING_CATEGORY(lcLocalPlaybackPlay, "zelvo.localplayback.play", QtInfoMsg)

namespace localplaybackplay {

// A null button is skipped, so callers may pass on a lookup result unchecked.
void setImage(SSToolButton *button, const QString &image)
{
    if (button != nullptr)
        button->setStateImage(skinImagePath(image, true, QStringLiteral("svg")), 3, 48, 7, 0);
}

const char timeFormat[] = "yyyy-MM-dd hh:mm:ss";

} // namespace localplaybackplay

// --- buttons and state -------------------------------------------------------

void Widget_LocalPlayback::setPlayOrPauseState(bool playing, int state)
{
    // playing chooses the look and state the next action; they are separate because a paused pane
    // and a stopped one both show Play but need states 1 and 0.
    SSToolButton *play = barButton(QStringLiteral("m_pBtnPlay"));
    play->setToolTip(LanguageTable::text(playing ? 178 : 193));
    localplaybackplay::setImage(play, playing ? QStringLiteral("playback/Pause") : QStringLiteral("playback/Play"));
    playState = state;
}

// Codes 1 to 9 run from slowest to fastest with 5 as normal speed: 4 gives images[3], slower_2,
// and 6 gives images[5], faster_2. Any other code, such as 0 or 10, shows the normal picture.
void Widget_LocalPlayback::setSpeedImage(int code)
{
    static const char *const images[] = {"playback/slower_16", "playback/slower_8", "playback/slower_4",
                                         "playback/slower_2",  "playback/faster_nor", "playback/faster_2",
                                         "playback/faster_4",  "playback/faster_8", "playback/faster_16"};
    const char *image = code >= 1 && code <= 9 ? images[code - 1] : "playback/faster_nor";
    localplaybackplay::setImage(barButton(QStringLiteral("m_pBtnPlayControl")), QString::fromLatin1(image));
}

bool Widget_LocalPlayback::currentHasRecords() const
{
    // Records are judged by the spans drawn in the pane's timeline row, not by its file list.
    return currentPane != nullptr && timeCtrl->spanCount(currentPane->windowIndex()) > 0;
}

void Widget_LocalPlayback::updateButtons(bool hasRecords)
{
    // A first pass sets all eight buttons; the branches below then correct it. With sync off and
    // no records neither branch runs, so everything stays disabled.
    const bool b = hasRecords && !sync;
    for (const char *name : {"m_pBtnPlay", "m_pBtnStop", "m_pBtnSound", "m_pBtnPlaySingle", "m_pBtnPlayControl",
                             "m_pBtnFaster", "m_pBtnSlower", "m_pBtnFisheye"})
        barButton(QString::fromLatin1(name))->setEnabled(b);
    m_volWid->setVisible(b && m_volWid->shown);
    if (hasRecords) {
        // Play and Stop need only records, while the others need a pane that is playing. In sync
        // mode Fisheye and single frame are left as the first pass set them, disabled.
        barButton(QStringLiteral("m_pBtnPlay"))->setEnabled(true);
        barButton(QStringLiteral("m_pBtnStop"))->setEnabled(true);
        const bool c = currentPane != nullptr && currentPane->isPlaying();
        if (!sync) {
            barButton(QStringLiteral("m_pBtnFisheye"))->setEnabled(c);
            barButton(QStringLiteral("m_pBtnPlaySingle"))->setEnabled(c);
        }
        for (const char *name : {"m_pBtnSound", "m_pBtnFaster", "m_pBtnSlower", "m_pBtnPlayControl"})
            barButton(QString::fromLatin1(name))->setEnabled(c);
        m_volWid->setVisible(c && m_volWid->shown);
    } else if (sync) {
        // The selected pane may be empty while other members of the group play, so Play and Stop
        // must still reach the group.
        const bool playing = anyPanePlaying();
        barButton(QStringLiteral("m_pBtnPlay"))->setEnabled(playing);
        barButton(QStringLiteral("m_pBtnStop"))->setEnabled(playing);
    }
}

void Widget_LocalPlayback::setCalendarEnabled(bool enabled)
{
    calendar->setEnabled(enabled);
}

void Widget_LocalPlayback::applyVolumeState(Widget_LocalPlayback_Video *pane)
{
    if (pane == nullptr)
        return;
    // shown is the operator's wish to see the pop-up; updateButtons may hide the widget without
    // clearing it, so it can be brought back here.
    if (m_volWid->shown)
        m_volWid->show();
    if (m_volWid->soundOn) {
        // The sound is opened before its level is set, as in setSoundResp.
        pane->openSound();
        pane->setVolume(volumeLevel());
    }
}

// --- play and stop -----------------------------------------------------------

void Widget_LocalPlayback::playOrPause()
{
    // Depends on every start, pause and stop keeping playState up to date through
    // setPlayOrPauseState.
    if (playState == 0)
        playVideo();
    else if (playState == 1)
        normalPlayVideo();
    else
        pauseVideo();
}

void Widget_LocalPlayback::playVideo()
{
    // Locked before anything opens, so the mode cannot change under a running playback; the failed
    // sync start below unlocks it again.
    barButton(QStringLiteral("mode"))->setEnabled(false);
    if (!sync) {
        if (Widget_LocalPlayback_Video *pane = currentPane)
            playPane(pane);
        return;
    }
    if (anyPanePlaying())
        return;
    if (!startSyncPlay()) {
        // Nothing plays: the page stays as it was.
        barButton(QStringLiteral("mode"))->setEnabled(true);
        updateButtons(currentHasRecords());
        return;
    }
    setCalendarEnabled(false);
    updateButtons(true);
}

// Shared by the Play button and playDragVideo, so pane need not be the current one.
void Widget_LocalPlayback::playPane(Widget_LocalPlayback_Video *pane)
{
    pane->openPlayback(false);
    applyVolumeState(pane);
    // Opening may fail or leave the pane paused; the button turns to Pause only if the pane really
    // runs.
    if (pane->isPlaying() && !pane->isPaused())
        setPlayOrPauseState(true, 2);
    setCalendarEnabled(false);
    updateButtons(true);
}

// Opens every pane that has spans, gathers the players' handles and starts them as one group.
// Returns false if no pane could be opened or the group was refused; in the second case the opened
// members are closed again.
bool Widget_LocalPlayback::startSyncPlay()
{
    QList<Widget_LocalPlayback_Video *> members;
    QVector<void *> handles;
    for (Widget_LocalPlayback_Video *pane : qAsConst(panes)) {
        // Set on panes without records too, so that the whole grid is in the same mode.
        pane->setSyncMode(true);
        if (timeCtrl->spanCount(pane->windowIndex()) <= 0)
            continue;
        pane->openPlayback(true);
        // A pane that gave no handle is left out, and the group starts with the rest.
        if (pane->playHandle() == nullptr)
            continue;
        members << pane;
        handles << pane->playHandle();
        memberHandles << qint64(quintptr(pane->playHandle()));
    }
    if (members.isEmpty())
        return false;
    if (syncPlayback != nullptr)
        return true;
    SyncPlaybackRecord request{};
    // Points into the local vector, so handles must not change between this line and the call, and
    // the pointer is good only until this method returns.
    request.members = handles.data();
    request.count = handles.size();
    request.statusCallback = &Widget_LocalPlayback::syncStatusCallback;
    // Comes back as the user argument of syncStatusCallback, which casts it to the page.
    request.user = this;
    void *group = devStartSyncPlayback(0, &request);
    if (group == nullptr) {
        // Members opened for a group that did not start would stay open in
        // synchronous play with nothing to stop them.
        qCDebug(lcLocalPlaybackPlay) << "sync start refused, members" << members.size();
        closeSyncMembers(members);
        return false;
    }
    // Stored before the timer starts, because syncPositionTick does nothing while syncPlayback is
    // null.
    syncPlayback = group;
    localPlayRegisterSync(group);
    positionTimer->start();
    timeCtrl->setCursorShown(0, true, true);
    barButton(QStringLiteral("m_pBtnPlayControl"))->setEnabled(true);
    setPlayOrPauseState(true, 2);
    return true;
}

// Clears the whole handle list, so it suits a group that never started, not the removal of a few
// members.
void Widget_LocalPlayback::closeSyncMembers(const QList<Widget_LocalPlayback_Video *> &members)
{
    for (Widget_LocalPlayback_Video *pane : members)
        pane->stopPlayback();
    memberHandles.clear();
}

// Static, as the player takes a plain function pointer. Whatever the text says, the page gets the
// same signal; a null text is logged as empty.
void Widget_LocalPlayback::syncStatusCallback(const char *text, void *user)
{
    qCDebug(lcLocalPlaybackPlay) << "param:" << (text != nullptr ? text : "");
    // The group is closed before the page goes, and no callback of a closed
    // group runs.
    if (auto *page = static_cast<Widget_LocalPlayback *>(user))
        emit page->mySignal();
}

void Widget_LocalPlayback::mySlot()
{
    qCDebug(lcLocalPlaybackPlay) << "mySlot";
    stopVideo();
}

// Returns -1 without a group, otherwise the player's result. Callers take a negative value as a
// refusal.
int Widget_LocalPlayback::sendSyncOperation(const QString &operation)
{
    if (syncPlayback == nullptr)
        return -1;
    const QByteArray request = PlaybackControl::operationRequest(operation, false, false);
    return localPlayControl(0, syncPlayback, request.constData());
}

void Widget_LocalPlayback::pauseVideo()
{
    if (sync) {
        // The state changes only when the group accepted the pause, so after a refusal the next
        // click tries again.
        if (syncPlayback != nullptr && sendSyncOperation(QStringLiteral("pause")) >= 0)
            setPlayOrPauseState(false, 1);
        for (Widget_LocalPlayback_Video *pane : qAsConst(panes)) {
            // Pausing ends a recording. toggleRecord switches both ways, so the isRecording check
            // keeps it from starting one.
            if (pane->isRecording())
                pane->toggleRecord();
        }
        return;
    }
    Widget_LocalPlayback_Video *pane = currentPane;
    if (pane == nullptr)
        return;
    pane->sendPlayOperation(QStringLiteral("pause"));
    // The pane is asked whether it paused; otherwise the button keeps offering Pause.
    if (pane->isPaused())
        setPlayOrPauseState(false, 1);
    if (pane->isRecording())
        pane->toggleRecord();
    setSpeedImage(5);
}

void Widget_LocalPlayback::normalPlayVideo()
{
    // From normal speed the next Faster or Slower has to begin at the first step again; stepSync
    // and stepSpeed use up this flag.
    restartSteps = true;
    if (sync) {
        if (sendSyncOperation(QStringLiteral("normal")) == 0) {
            emit updateSyncSpeed(QString());
            setPlayOrPauseState(true, 2);
        }
        return;
    }
    Widget_LocalPlayback_Video *pane = currentPane;
    if (pane == nullptr)
        return;
    // Picture and state move only on a result of 0, so a refused call leaves the trick speed on
    // show.
    if (pane->resumeNormalPlay() == 0) {
        setSpeedImage(5);
        setPlayOrPauseState(true, 2);
    }
    setCalendarEnabled(false);
}

// Sends the stored code of the given direction without advancing it; that is left to stepSync. A
// code the group does not accept returns -1 and nothing is sent.
int Widget_LocalPlayback::sendSyncStep(bool faster)
{
    const int code = faster ? fasterIndex : slowerIndex;
    const bool valid = faster ? PlaybackControl::isGroupFasterCode(code) : PlaybackControl::isGroupSlowerCode(code);
    if (!valid)
        return -1;
    const int result = sendSyncOperation(Widget_LocalPlayback_Video::speedOperation(code));
    if (result >= 0) {
        // State 1 makes the next click on Play return to normal speed.
        setPlayOrPauseState(false, 1);
        emit updateSyncSpeed(Widget_LocalPlayback_Video::stepLabel(code));
    }
    return result;
}

void Widget_LocalPlayback::stepSync(bool faster)
{
    // A reference to the member, because sendSyncStep reads the code from that same member; it has
    // to be set before the call.
    int &step = faster ? fasterIndex : slowerIndex;
    if (restartSteps) {
        // The first step after normal play: Faster sends 6 and stores 7 for the next click, Slower
        // sends 4 and stores 3.
        step = faster ? 6 : 4;
        sendSyncStep(faster);
        step = faster ? 7 : 3;
        restartSteps = false;
    } else if (sendSyncStep(faster) >= 0) {
        // Advances only if the step was accepted, so a refused one is tried again by the next
        // click.
        step = faster ? PlaybackControl::nextGroupFaster(step) : PlaybackControl::nextGroupSlower(step);
    }
}

void Widget_LocalPlayback::fasterVideo()
{
    stepSpeed(true);
}

void Widget_LocalPlayback::slowerVideo()
{
    stepSpeed(false);
}

void Widget_LocalPlayback::stepSpeed(bool faster)
{
    if (sync) {
        stepSync(faster);
        return;
    }
    Widget_LocalPlayback_Video *pane = currentPane;
    if (pane == nullptr)
        return;
    // The pane keeps its own step, so it is told before the call whether to begin anew; the flag
    // is then cleared and the next click goes one step further.
    pane->setPageSpeedFlag(restartSteps);
    restartSteps = false;
    if (faster)
        pane->playFaster();
    else
        pane->playSlower();
    setPlayOrPauseState(false, 1);
}

void Widget_LocalPlayback::updateSpeed(quint8 code)
{
    // Works only as a slot: sender() names the reporting pane. A direct call, or a sender that is
    // not in panes, just disables the buttons.
    auto *pane = qobject_cast<Widget_LocalPlayback_Video *>(sender());
    if (pane == nullptr || !panes.contains(pane)) {
        updateButtons(false);
        return;
    }
    // In sync mode the group's commands set the speed and state, so a single member's report only
    // refreshes the buttons.
    if (!sync) {
        if (pane->isPlaying() && pane->playState() == 2)
            setPlayOrPauseState(true, 2);
        else
            setPlayOrPauseState(false, pane->playState());
        setSpeedImage(code);
        playControl->setSpeedChecked(code);
    }
    updateButtons(timeCtrl->spanCount(pane->windowIndex()) > 0);
}

void Widget_LocalPlayback::onBtnPlaySingleClicked()
{
    if (sync || currentPane == nullptr)
        return;
    currentPane->playSingleFrame();
    // State 1, so that Play goes from single frames back to normal speed.
    if (currentPane->isPlaying())
        setPlayOrPauseState(false, 1);
}

void Widget_LocalPlayback::onBtnPlayControlClicked()
{
    SSToolButton *button = barButton(QStringLiteral("m_pBtnPlayControl"));
    // The button's geometry is relative to its parent, so the mapping holds only while the button
    // sits directly in m_pControlBar. The pop-up opens 5 pixels below the button's left corner.
    const QPoint below = m_pControlBar->mapToGlobal(button->geometry().bottomLeft() + QPoint(0, 5));
    playControl->move(below);
    playControl->show();
}

void Widget_LocalPlayback::stopVideo()
{
    SSToolButton *mode = barButton(QStringLiteral("mode"));
    mode->setEnabled(true);
    if (sync) {
        if (syncPlayback != nullptr) {
            setModePressed(true);
            // The timer stops before the group is closed, so no tick asks a closed handle for its
            // time.
            positionTimer->stop();
            for (Widget_LocalPlayback_Video *pane : qAsConst(panes)) {
                if (pane->isPlaying())
                    pane->prepareGroupStop();
            }
            timeCtrl->setCursorShown(0, false, true);
            void *group = syncPlayback;
            // Cleared before the close, so anything that checks syncPlayback meanwhile finds no
            // group.
            syncPlayback = nullptr;
            localPlayClose(0, group);
            memberHandles.clear();
            for (Widget_LocalPlayback_Video *pane : qAsConst(panes)) {
                if (pane->isPlaying())
                    pane->resetAfterGroupStop();
            }
            setCalendarEnabled(true);
            // Both directions start again at their first step, 6 for faster and 4 for slower.
            fasterIndex = 6;
            slowerIndex = 4;
            setPlayOrPauseState(false, 0);
        }
    } else if (Widget_LocalPlayback_Video *pane = currentPane) {
        pane->stopPlayback();
        setSpeedImage(5);
        setPlayOrPauseState(false, 0);
        playControl->setSpeedChecked(5);
        // Other panes may still be playing, and the calendar stays locked until the last one
        // stops.
        if (!anyPanePlaying())
            setCalendarEnabled(true);
    }
    setSoundButtonOff();
}

void Widget_LocalPlayback::playAllVideo()
{
    bool started = false;
    for (Widget_LocalPlayback_Video *pane : qAsConst(panes)) {
        // Panes already playing are left alone and do not count as started; if nothing new starts,
        // the page stays unchanged.
        if (pane->isPlaying())
            continue;
        pane->openPlayback(false);
        started = started || pane->isPlaying();
    }
    if (!started)
        return;
    barButton(QStringLiteral("mode"))->setEnabled(false);
    updateButtons(true);
    setPlayOrPauseState(true, 2);
    // Only the current pane gets sound, although several may have started.
    applyVolumeState(currentPane);
}

void Widget_LocalPlayback::stopAllVideo()
{
    for (Widget_LocalPlayback_Video *pane : qAsConst(panes)) {
        // When curWndPlayFileEnd calls this no pane is playing, so the loop stops nothing and only
        // the reset below takes effect.
        if (pane->isPlaying())
            pane->stopPlayback();
    }
    barButton(QStringLiteral("mode"))->setEnabled(true);
    setCalendarEnabled(true);
    setPlayOrPauseState(false, 0);
    setSoundButtonOff();
}

void Widget_LocalPlayback::toggleSyncMode()
{
    // The mode button can be clickable while a pane plays, since stopVideo frees it after stopping
    // just one. The click has already changed its look, so the look is set back to the real mode.
    if (anyPanePlaying()) {
        setModePressed(sync);
        return;
    }
    sync = !sync;
    setModePressed(sync);
    for (const char *name : {"m_pBtnPlayAll", "m_pBtnStopAll", "m_pBtnFisheye"})
        barButton(QString::fromLatin1(name))->setEnabled(!sync);
    paneBar->setSynchronousFlag(sync);
    videoGrid->setSync(sync);
    setPlayOrPauseState(false, 0);
    for (Widget_LocalPlayback_Video *pane : qAsConst(panes))
        pane->setSyncMode(sync);
    updateButtons(currentHasRecords());
}

void Widget_LocalPlayback::setModePressed(bool pressed)
{
    // A pressed auto-exclusive button refuses to be released; the button
    // shows the mode, so it lets go for the change.
    SSToolButton *mode = barButton(QStringLiteral("mode"));
    const bool exclusive = mode->autoExclusive();
    mode->setAutoExclusive(false);
    mode->setChecked(pressed);
    mode->setAutoExclusive(exclusive);
}

void Widget_LocalPlayback::syncPositionTick()
{
    if (!sync || syncPlayback == nullptr)
        return;
    char text[64] = {};
    if (devGetPlayedTimeText(0, syncPlayback, text, int(sizeof text)) < 0)
        return;
    // Ends the text by force, so the conversion below cannot run past the buffer.
    text[sizeof text - 1] = '\0';
    const QString played = QString::fromLatin1(text);
    // In "yyyy-MM-dd hh:mm:ss" the date fills positions 0 to 9 and the time starts at 11, so
    // mid(11, 8) is the time alone. A shorter text gives an invalid time and the cursor stays
    // where it is.
    const QTime time = QTime::fromString(played.mid(11, 8), QStringLiteral("hh:mm:ss"));
    if (!time.isValid())
        return;
    for (Widget_LocalPlayback_Video *pane : qAsConst(panes))
        pane->updatePlayedTime();
    timeCtrl->setCursorTime(0, time.hour(), time.minute(), time.second(), true);
}

void Widget_LocalPlayback::changePlayPos(QTime time, int index)
{
    if (index == -1)
        return;
    if (sync && syncPlayback != nullptr) {
        // The group seeks by date and time, but the timeline gives only a time. The date shown by
        // the pane wins if its first ten characters are a valid date; otherwise the calendar's day
        // is used.
        QString date = calendar->selectedDate().toString(QStringLiteral("yyyy-MM-dd"));
        if (Widget_LocalPlayback_Video *pane = paneOfIndex(index)) {
            const QString shown = pane->dateTimeText();
            if (QDate::fromString(shown.left(10), QStringLiteral("yyyy-MM-dd")).isValid())
                date = shown.left(10);
        }
        const QByteArray text = (date + QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"))).toLatin1();
        // Moves the whole group, whichever row was dragged. In sync mode without a running group
        // the code below seeks the single pane instead.
        localPlaySeek(0, syncPlayback, text.constData());
        return;
    }
    if (Widget_LocalPlayback_Video *pane = paneOfIndex(index))
        pane->seekToTime(time);
}

void Widget_LocalPlayback::playDragVideo(int index)
{
    // A single pane cannot be started alone in sync mode, so the drop starts nothing.
    if (sync)
        return;
    Widget_LocalPlayback_Video *pane = paneOfIndex(index);
    if (pane == nullptr)
        return;
    playPane(pane);
}

// --- sound -------------------------------------------------------------------

void Widget_LocalPlayback::onBtnSoundClicked()
{
    if (currentPane == nullptr)
        return;
    // Opens or closes only the pop-up; the sound itself is switched in setSoundResp. The pop-up
    // can be closed at any time but opened only while the pane plays.
    if (m_volWid->shown) {
        m_volWid->shown = false;
        m_volWid->hide();
    } else if (currentPane->isPlaying()) {
        m_volWid->shown = true;
        m_volWid->show();
    }
}

void Widget_LocalPlayback::setSoundResp(bool on)
{
    if (currentPane == nullptr)
        return;
    if (on) {
        currentPane->openSound();
        // The level is sent again after each opening, so the pane matches the slider.
        currentPane->setVolume(volumeLevel());
        localplaybackplay::setImage(barButton(QStringLiteral("m_pBtnSound")), QStringLiteral("playback/Volume"));
    } else {
        currentPane->closeSound();
        localplaybackplay::setImage(barButton(QStringLiteral("m_pBtnSound")), QStringLiteral("playback/Mute"));
    }
}

int Widget_LocalPlayback::volumeLevel() const
{
    // The level the slider shows: a reset of the pop-up moves the slider
    // without reporting it.
    return m_volWid->slider()->value();
}

void Widget_LocalPlayback::setVolumeResp(int value)
{
    if (currentPane != nullptr)
        currentPane->setVolume(value);
}

void Widget_LocalPlayback::setSoundButtonOff()
{
    // Resets the pop-up and the button picture only; closing a pane's sound is not done here.
    m_volWid->setSoundState(false, 25, 0, 100);
    m_volWid->hide();
    localplaybackplay::setImage(barButton(QStringLiteral("m_pBtnSound")), QStringLiteral("playback/Mute"));
}

// --- grid, panes, fisheye, export ---------------------------------------------

void Widget_LocalPlayback::onVideoPlayStateChange(bool playing)
{
    if (playing) {
        applyVolumeState(currentPane);
        setCalendarEnabled(false);
    } else if (!anyPanePlaying()) {
        // Reached only when the last pane has stopped; while another one plays, neither the
        // calendar nor the sound button changes.
        setCalendarEnabled(true);
        setSoundButtonOff();
    }
}

void Widget_LocalPlayback::exitFullscreen()
{
    // updateVideoRecord passes the record state to the pane bar only while this flag is set.
    fullScreen = false;
    m_pVideosStackedWidget->setCurrentWidget(videoGrid);
}

void Widget_LocalPlayback::FullScreen()
{
    fullScreen = true;
    videoGrid->toggleFullScreen();
}

void Widget_LocalPlayback::updateVideoRecord(bool recording)
{
    if (fullScreen)
        paneBar->setRecordIcon(recording);
}

void Widget_LocalPlayback::curWndPlayFileEnd()
{
    // The end of one file list resets the page only if no other pane is still playing.
    if (!anyPanePlaying())
        stopAllVideo();
}

void Widget_LocalPlayback::onBtnFisheyeClicked()
{
    Widget_LocalPlayback_Video *pane = currentPane;
    if (pane == nullptr)
        return;
    // Remembered apart from currentPane, so quitFisheyeMode resumes the pane that was lent out
    // even if the selection has changed.
    fisheyePane = pane;
    fisheye->openForPane(pane);
    timeCtrl->hide();
    m_pControlBar->hide();
    m_pLayoutLeft->hide();
    m_pVideosStackedWidget->setCurrentWidget(fisheye);
}

void Widget_LocalPlayback::quitFisheyeMode()
{
    m_pVideosStackedWidget->setCurrentWidget(videoGrid);
    timeCtrl->show();
    m_pControlBar->show();
    m_pLayoutLeft->show();
    // May be null, in which case the grid still returns but nothing is resumed.
    if (Widget_LocalPlayback_Video *pane = fisheyePane.data()) {
        pane->resumeAfterFisheye();
        if (pane->isPlaying() && !pane->isPaused())
            setPlayOrPauseState(true, 2);
    }
    setCalendarEnabled(false);
    updateButtons(true);
    fisheyePane = nullptr;
}

void Widget_LocalPlayback::onBtnDownloadClicked()
{
    Widget_LocalPlayback_Video *pane = currentPane;
    if (pane == nullptr)
        return;
    if (pane->fileList().isEmpty()) {
        // The window's own words (the page's tab title would tell the
        // operator nothing).
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(824), NoticeKind::Failure);
        return;
    }
    // The dialog copies from records of its own: the pane's may go with a
    // search or a drop while the dialog is open.
    QList<KTLocalRecordFileInfo *> records;
    for (const KTLocalRecordFileInfo *source : qAsConst(pane->fileList())) {
        // Copied field by field: a field added to KTLocalRecordFileInfo needs a line here, or the
        // dialog sees its default value.
        auto *copy = new KTLocalRecordFileInfo;
        copy->ID = source->ID;
        copy->GroupDevId = source->GroupDevId;
        copy->ChannelId = source->ChannelId;
        copy->filePath = source->filePath;
        copy->SaveTime = source->SaveTime;
        copy->SaveStartTime = source->SaveStartTime;
        copy->StartTime = source->StartTime;
        copy->EndTime = source->EndTime;
        copy->complete = source->complete;
        copy->Factory = source->Factory;
        copy->AlarmType = source->AlarmType;
        records << copy;
    }
    auto *content = new widget_localplayback_downloadrecord_file;
    content->setFiles(pane->channel(), records);
    runDialogContent(dialogRunner, content, LanguageTable::text(72));
    // The dialog does not own the records, so they are freed here. This relies on runDialogContent
    // returning only when the dialog has finished with them.
    qDeleteAll(records);
}
