/*
 * Carries out what the playback page's buttons, timeline and channel tree ask of the video
 * windows. Many methods split on syncMode: outside it they act on currentVideo, inside it they
 * send one request to syncDevice for the group held in syncPlayback. playVideo() opens that group
 * from the windows that have records, and endSyncGroup() takes it down and resets what it shared.
 * playButtonState records what the play button means at the moment, so code that changes how a
 * window plays also sets it for playOrPause() to read.
 */
#include "playback/widget_playback.h"

#include "comm/devbase.h"
#include "comm/devrequests.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "playback/perioddatetimeedit.h"
#include "playback/perioddatetimepopup.h"
#include "playback/playbacklogging.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "services/ktcuruserright.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/playback/playbackcontrolrules.h"
#include "widgets/playback/widget_playback_playcontrol.h"
#include "widgets/tables/kttreeview.h"
#include "widgets/video/ktvolumewidget.h"

#include <QDateTime>
#include <QFrame>
#include <QSlider>
#include <QTimer>

namespace {

// A null button is ignored, so callers can hand over a pointer without testing it first.
void setBarImage(SSToolButton *button, const QString &image)
{
    if (button != nullptr)
        button->setStateImage(skinImagePath(image, true, QStringLiteral("svg")), 3, 48, 6, 0);
}

} // namespace

// --- State shown on the bar.

void Widget_Playback::setPlayButtonState(bool showPause, int state)
{
    // The widgets may be missing, yet the state below is stored all the same. playOrPause() works
    // from that number and not from the picture on the button.
    if (ui != nullptr && ui->m_pBtnPlay != nullptr) {
        setBarImage(ui->m_pBtnPlay, showPause ? QStringLiteral("playback/Pause") : QStringLiteral("playback/Play"));
        ui->m_pBtnPlay->setToolTip(LanguageTable::text(showPause ? 178 : 193));
    }
    playButtonState = state;
}

// Changes the picture alone. The checked entry in the speed popup is set separately through
// playControl->setSpeedChecked(), so callers that want both to agree make both calls.
void Widget_Playback::setSpeedIcon(uchar code)
{
    if (ui != nullptr)
        setBarImage(ui->m_pBtnPlayControl, PlaybackSpeed::imageName(code));
}

// Gathers the facts about the page into one input, lets PlaybackControl::barState() decide, and
// copies the answer onto the buttons. The caller says whether there are records; the rest is read
// here.
void Widget_Playback::updateButtonStates(bool hasRecords)
{
    if (ui == nullptr || ui->m_pBtnPlay == nullptr)
        return;
    Widget_Playback_Video *current = currentVideo;
    PlaybackControl::BarInput in;
    in.hasRecords = hasRecords;
    in.syncMode = syncMode;
    in.smartSearch = smartSearch;
    // currentPlays and anyPlays are separate facts: with window 1 selected and idle while window 2
    // plays, the first is false and the second true.
    in.currentPlays = current != nullptr && current->isPlaying();
    in.anyPlays = anyWindowPlaying();
    if (current != nullptr && current->channel() != nullptr) {
        // Without a selected channel or a rights object canDownload keeps its default from
        // BarInput or becomes false, so a missing rights object does not grant the download.
        const KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
        in.canDownload = rights != nullptr && rights->canDownloadRecord(current->channel());
    }
    const PlaybackControl::BarState s = PlaybackControl::barState(in);
    ui->m_pBtnPlay->setEnabled(s.play);
    ui->m_pBtnStop->setEnabled(s.stop);
    ui->m_pBtnSound->setEnabled(s.sound);
    ui->m_pBtnDownload->setEnabled(s.download);
    ui->m_pBtnClipVideo->setEnabled(s.clip);
    ui->m_pBtnFisheye->setEnabled(s.fisheye);
    ui->m_pBtnPlaySingle->setEnabled(s.single);
    ui->m_pBtnPlayControl->setEnabled(s.speed);
    ui->m_pBtnReverse->setEnabled(s.reverse);
    ui->m_pBtnFaster->setEnabled(s.faster);
    ui->m_pBtnSlower->setEnabled(s.slower);
    // The volume control is hidden here but not brought back when the condition passes;
    // onBtnSoundClicked() shows it again.
    if (s.hideVolume && ui->m_volWid != nullptr)
        ui->m_volWid->hide();
    updateStopAllInSyncMode();
}

void Widget_Playback::updateStopAllInSyncMode()
{
    // In synchronous mode Stop All ends the group and every window opened
    // for one: there while anything plays. Outside it the mode's switch and
    // smart search decide.
    if (syncMode && ui != nullptr && ui->m_pBtnStopAll != nullptr)
        ui->m_pBtnStopAll->setEnabled(anyWindowPlaying());
}

// --- Play, pause and speed.

void Widget_Playback::playOrPause()
{
    // NotNormal covers more than a pause: speed steps, single frames and reverse play set it too.
    // Pressing the button while a window runs at 2x therefore goes back to normal speed, and a
    // second press then pauses.
    switch (playButtonState) {
    case PlaybackControl::PlayingNormal:
        pauseVideo(QStringLiteral("pause"));
        break;
    case PlaybackControl::Stopped:
        playVideo();
        break;
    case PlaybackControl::NotNormal:
        // A drawn region would be cut from frames that no longer stand still.
        if (syncPlayback != nullptr) {
            for (Widget_Playback_Video *video : qAsConst(videos))
                switchRegionToolOff(video);
        } else {
            switchRegionToolOff(currentVideo);
        }
        normalPlayVideo();
        break;
    default:
        break;
    }
}

// Outside synchronous mode this plays the current window. In that mode it opens each window that
// has records, collects the handles and asks one device to run them as a group; if the group does
// not start, the opened windows are closed again.
void Widget_Playback::playVideo()
{
    if (!syncMode) {
        Widget_Playback_Video *current = currentVideo;
        if (current == nullptr)
            return;
        current->play();
        // play() may not have led to running video, so the window is asked before the button turns
        // to Pause. Otherwise the button keeps its look.
        if (current->isPlaying() && !current->isPaused())
            setPlayButtonState(true, PlaybackControl::PlayingNormal);
        updateDateCalendar();
        return;
    }

    // A group starts from rest only. This also keeps a second press from adding the same handles
    // to syncHandles twice.
    if (anyWindowPlaying())
        return;
    // The first window's device runs the group for all members, even if that window has no records
    // and does not join.
    syncDevice = videos.isEmpty() ? nullptr : videos.first()->deviceObject();
    QList<Widget_Playback_Video *> members;
    for (Widget_Playback_Video *video : qAsConst(videos)) {
        // Set before play(), and on windows without records too, so that a window already counts
        // as a member while it opens.
        video->setSyncPlay(true);
        // The record count is tested first, so a window with an empty timeline is not opened at
        // all. With counts of 3, 0 and 5, the first and third windows are tried, and one whose
        // play() fails is left out.
        if (timeCtrl->recordSpanCount(video->index()) <= 0 || !video->play())
            continue;
        video->setPaused(false);
        members << video;
        syncHandles << video->playbackHandle();
    }
    if (members.isEmpty()) {
        // Nothing was opened, so there are no handles to drop. Clearing the device keeps later
        // group operations from being sent to it.
        syncDevice = nullptr;
        return;
    }
    if (syncPlayback == nullptr && syncDevice != nullptr) {
        SyncPlaybackRequest request;
        request.receiver = this;
        request.user = this;
        // The handles must be complete by now, since the group is started from this list in one
        // call. syncPlayback is the page's mark that a group exists.
        syncPlayback = syncDevice->startSyncPlayback(syncHandles, &request);
        if (syncPlayback != nullptr) {
            // The timer and the timeline's playing state last as long as the group; endSyncGroup()
            // undoes both.
            syncTimer->start();
            timeCtrl->setPlaying(0, true, true);
            ui->m_pBtnPlayControl->setEnabled(true);
            setPlayButtonState(true, PlaybackControl::PlayingNormal);
        }
    }
    if (syncPlayback == nullptr) {
        // Members left open without a group would play out of step and could
        // be stopped by nothing while the mode is on: close them again.
        qCWarning(lcPlayback) << "synchronous playback did not start;" << members.size() << "windows closed";
        for (Widget_Playback_Video *video : qAsConst(members))
            stopOutsideGroup(video);
        syncHandles.clear();
        syncDevice = nullptr;
    }
    updateDateCalendar();
    updateStopAllInSyncMode();
}

void Widget_Playback::pauseVideo()
{
    pauseVideo(QStringLiteral("pause"));
}

// In synchronous mode the operation goes to the group once and the windows are then marked to
// match. Outside it the current window carries out the operation itself.
void Widget_Playback::pauseVideo(QString type)
{
    if (!syncMode) {
        Widget_Playback_Video *current = currentVideo;
        if (current == nullptr)
            return;
        current->setPlayOperation(type);
        // The window's own state decides, so an operation that did not pause it leaves the button
        // as it was.
        if (current->isPaused())
            setPlayButtonState(false, PlaybackControl::NotNormal);
        return;
    }
    if (syncPlayback == nullptr || syncDevice == nullptr)
        return;
    // A negative result leaves the button and the windows' paused marks untouched, so they go on
    // showing a running group.
    if (sendGroupOperation(type) < 0)
        return;
    setPlayButtonState(false, PlaybackControl::NotNormal);
    for (Widget_Playback_Video *video : qAsConst(videos))
        video->setPaused(true);
}

// Returns to normal speed, which also resumes after a pause. Button, speed icon and popup change
// only after a result of 0.
void Widget_Playback::normalPlayVideo()
{
    if (!syncMode) {
        Widget_Playback_Video *current = currentVideo;
        if (current == nullptr)
            return;
        if (current->normalPlay() == 0) {
            // Remembered for stepSpeed(), which then begins again from the first step in either
            // direction.
            normalSpeedRequested = true;
            setSpeedIcon(PlaybackSpeed::Normal);
            setPlayButtonState(true, PlaybackControl::PlayingNormal);
            playControl->setSpeedChecked(PlaybackSpeed::Normal);
            current->setPlaySpeed(PlaybackSpeed::Normal);
        }
        updateDateCalendar();
        return;
    }
    if (syncDevice == nullptr)
        return;
    normalSpeedRequested = true;
    if (sendGroupOperation(QStringLiteral("normal")) != 0)
        return;
    for (Widget_Playback_Video *video : qAsConst(videos))
        video->setPaused(false);
    // The empty text replaces the label that sendSyncSpeed() sent out for the last speed step.
    emit updateSyncSpeed(QString());
    setSpeedIcon(PlaybackSpeed::Normal);
    setPlayButtonState(true, PlaybackControl::PlayingNormal);
    playControl->setSpeedChecked(PlaybackSpeed::Normal);
}

void Widget_Playback::fasterVideo()
{
    stepSpeed(true);
}

void Widget_Playback::slowerVideo()
{
    stepSpeed(false);
}

// A single window keeps its own speed steps. For a group the page keeps them: syncSpeed holds the
// next code to send for faster and syncSpeedStep the next one for slower.
void Widget_Playback::stepSpeed(bool faster)
{
    if (!syncMode) {
        Widget_Playback_Video *current = currentVideo;
        if (current == nullptr)
            return;
        // After a normal-speed request the window starts its steps again at
        // 2x or 1/2 instead of going on from the speed it had before.
        current->setResumeFromNormal(normalSpeedRequested);
        // The request counts for one step; the step after it goes on from the speed reached.
        normalSpeedRequested = false;
        switchRegionToolOff(current);
        if (faster)
            current->playFaster();
        else
            current->playSlower();
        setPlayButtonState(false, PlaybackControl::NotNormal);
        return;
    }
    if (syncPlayback == nullptr)
        return;
    for (Widget_Playback_Video *video : qAsConst(videos))
        switchRegionToolOff(video);
    // This is a reference to the member, so what is written to step is what sendSyncSpeed() reads.
    // A copy would send the old code.
    int &step = faster ? syncSpeed : syncSpeedStep;
    // A step one way starts the other way again from its first step.
    if (faster)
        syncSpeedStep = PlaybackSpeed::SlowerHalf;
    else
        syncSpeed = PlaybackSpeed::FasterTwice;
    // After normal speed, a press on faster sends FasterTwice and moves syncSpeed on to the code
    // after it, which the next press sends. A press on slower then puts syncSpeed back to
    // FasterTwice and sends SlowerHalf.
    if (normalSpeedRequested) {
        step = faster ? PlaybackSpeed::FasterTwice : PlaybackSpeed::SlowerHalf;
        sendSyncSpeed(faster);
        step = faster ? PlaybackControl::nextGroupFaster(step) : PlaybackControl::nextGroupSlower(step);
        normalSpeedRequested = false;
    } else if (sendSyncSpeed(faster) >= 0) {
        // The step moves on only once the device took the code, so a refused press is tried again
        // with the same code next time.
        step = faster ? PlaybackControl::nextGroupFaster(step) : PlaybackControl::nextGroupSlower(step);
    }
}

// Sends the code stored for the given direction and returns the device's result. It returns -1
// without sending when the code does not belong to that direction or there is no device; callers
// treat a negative result as a failure.
int Widget_Playback::sendSyncSpeed(bool faster)
{
    const int code = faster ? syncSpeed : syncSpeedStep;
    const bool valid = faster ? PlaybackControl::isGroupFasterCode(code) : PlaybackControl::isGroupSlowerCode(code);
    if (!valid || syncDevice == nullptr)
        return -1;
    const int result = sendGroupOperation(Widget_Playback_Video::speedOperation(code));
    if (result >= 0) {
        // A paused group plays on at the new speed.
        for (Widget_Playback_Video *video : qAsConst(videos))
            video->setPaused(false);
        setPlayButtonState(false, PlaybackControl::NotNormal);
        emit updateSyncSpeed(Widget_Playback_Video::speedLabel(code));
    }
    return result;
}

// Sets a chosen speed directly instead of stepping to it. In synchronous mode the kind of code
// selects the path: normal, slower or faster.
void Widget_Playback::applySpeedCode(uchar code)
{
    if (syncMode) {
        if (code == PlaybackSpeed::Normal) {
            normalPlayVideo();
        } else if (PlaybackControl::isGroupSlowerCode(code)) {
            // Stored first because sendSyncSpeed() takes no code and reads this member.
            syncSpeedStep = code;
            sendSyncSpeed(false);
        } else if (PlaybackControl::isGroupFasterCode(code)) {
            syncSpeed = code;
            sendSyncSpeed(true);
        }
        setSpeedIcon(code);
        return;
    }
    Widget_Playback_Video *current = currentVideo;
    if (current == nullptr)
        return;
    current->setPlaySpeed(code);
    setPlayButtonState(false, PlaybackControl::NotNormal);
    // Shows the speed the window reports afterwards, which need not be the code that was asked
    // for.
    setSpeedIcon(uchar(current->currentSpeed()));
}

void Widget_Playback::onBtnPlaySingleClicked()
{
    // Single frames belong to one window, so a group is left alone.
    if (syncMode || currentVideo == nullptr)
        return;
    currentVideo->playSingleFrame();
    setPlayButtonState(false, PlaybackControl::NotNormal);
}

void Widget_Playback::reverseVideo()
{
    Widget_Playback_Video *current = currentVideo;
    if (syncMode || current == nullptr)
        return;
    // Channels with a factory type other than 0 get a notice instead of reverse play, before the
    // window is touched.
    if (getChannelFactoryType(current->channel()) != 0) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(1147), NoticeKind::Failure);
        return;
    }
    // If reverse play does not start, the region tool and the button stay as they are.
    if (current->playReverse() != 0)
        return;
    switchRegionToolOff(current);
    setPlayButtonState(false, PlaybackControl::NotNormal);
}

// Meant to be connected to a window's signal, since it finds the window through sender(). A direct
// call has no sender and refreshes the buttons as if there were no records.
void Widget_Playback::updateSpeed(quint32 code)
{
    auto *video = qobject_cast<Widget_Playback_Video *>(sender());
    if (video == nullptr) {
        updateButtonStates(false);
        return;
    }
    // The report of one group member must not change the shared button, icon and popup; the group
    // methods set those.
    if (!syncMode) {
        const PlaybackControl::PlayButtonLook look =
            PlaybackControl::reportedLook(video->isPlaying(), video->playStateValue());
        setPlayButtonState(look.showPause, look.state);
        setSpeedIcon(uchar(code));
        playControl->setSpeedChecked(uchar(code));
    }
    updateButtonStates(currentHasRecords());
}

void Widget_Playback::onBtnPlayControlClicked()
{
    if (playControl == nullptr)
        return;
    // The popup is moved in screen coordinates, so the button's place in the bar is mapped first.
    // A button 10 pixels down the bar and 30 high puts the popup 45 pixels below the bar's top
    // edge.
    QPoint at = ui->m_pControlBar->mapToGlobal(ui->m_pBtnPlayControl->pos());
    at.ry() += ui->m_pBtnPlayControl->height() + 5;
    playControl->move(at);
    playControl->show();
}

// --- Stop.

void Widget_Playback::stopVideo()
{
    // One member cannot be stopped alone: Stop ends the whole group, and without a group it does
    // nothing.
    if (syncMode) {
        if (syncPlayback != nullptr)
            endSyncGroup();
        return;
    }
    Widget_Playback_Video *current = currentVideo;
    if (current == nullptr)
        return;
    current->stopPlay();
    setSpeedIcon(PlaybackSpeed::Normal);
    setPlayButtonState(false, PlaybackControl::Stopped);
    playControl->setSpeedChecked(PlaybackSpeed::Normal);
    // Other windows may still play. The calendar stays locked and the sound control stays as it is
    // until the last of them has stopped.
    if (!anyWindowPlaying()) {
        updateDateCalendar();
        setSoundButtonOff();
    }
}

void Widget_Playback::stopAll()
{
    leaveFisheyeView();
    // Stopping a group needs the device to close it, so that goes through endSyncGroup().
    // Otherwise the playing windows are closed one by one.
    if (syncMode && syncPlayback != nullptr) {
        endSyncGroup();
    } else {
        // Without a group this also ends windows that were opened for one the
        // device did not start: the mode cannot change while they play.
        for (Widget_Playback_Video *video : qAsConst(videos)) {
            if (video->isPlaying())
                stopOutsideGroup(video);
        }
        updateDateCalendar();
        setPlayButtonState(false, PlaybackControl::Stopped);
    }
    setSoundButtonOff();
    updateStopAllInSyncMode();
}

void Widget_Playback::endSyncGroup()
{
    // Taken first: a window that stops may make the page end the group again.
    void *group = syncPlayback;
    // Kept in a local because the member is cleared before the windows stop, while the device is
    // still needed to close the group.
    devBase *device = syncDevice;
    syncPlayback = nullptr;
    syncDevice = nullptr;
    // The windows stop first and the group's stream is closed after them, so no window is still
    // playing from a closed group.
    for (Widget_Playback_Video *video : qAsConst(videos)) {
        if (video->isPlaying())
            video->stopPlay();
    }
    syncTimer->stop();
    timeCtrl->setPlaying(0, false, true);
    if (device != nullptr && group != nullptr)
        device->closeRemotePlayback(group);
    syncHandles.clear();
    updateDateCalendar();
    // The next group starts at normal speed, so both directions begin again at their first step.
    syncSpeed = PlaybackSpeed::FasterTwice;
    syncSpeedStep = PlaybackSpeed::SlowerHalf;
    setSpeedIcon(PlaybackSpeed::Normal);
    setPlayButtonState(false, PlaybackControl::Stopped);
    setSoundButtonOff();
    playControl->setSpeedChecked(PlaybackSpeed::Normal);
    updateStopAllInSyncMode();
}

// Starts the idle windows independently of each other and leaves running ones alone. Synchronous
// mode has its own start in playVideo().
void Widget_Playback::playAll()
{
    if (syncMode)
        return;
    for (Widget_Playback_Video *video : qAsConst(videos)) {
        if (!video->isPlaying())
            video->play();
    }
    // Tested again because each play() may have failed; with nothing running the calendar stays
    // usable.
    if (anyWindowPlaying())
        setDateCalendarEnabled(false);
}

// Playback is stopped before the record searches are closed. Without clearTimeline the record
// spans stay, so recordSpanCount() still counts them and the windows still pass as having records.
void Widget_Playback::closeAllWindows(bool clearTimeline)
{
    stopAll();
    for (Widget_Playback_Video *video : qAsConst(videos)) {
        video->closeRecordSearches();
        if (clearTimeline)
            timeCtrl->clearRecordSpans(video->index());
    }
}

// --- Position.

void Widget_Playback::changePlayPos(QTime time, int wndIndex)
{
    // A group has one position, so wndIndex plays no part in this mode. Picking a time with no
    // group running starts one first, and the check after it catches a start that failed.
    if (syncMode) {
        if (syncPlayback == nullptr)
            playVideo();
        if (syncDevice == nullptr || syncPlayback == nullptr)
            return;
        KtCalendar *dates = dateCalendar();
        // The timeline gives only a time of day; the calendar supplies the date. With 5 March
        // selected, 14:30 means 14:30 on 5 March, and without a calendar today is used.
        const QDate day = dates != nullptr ? dates->selectedDate() : QDate::currentDate();
        // The bytes are held in a local because constData() points into them, and they must
        // outlive the seek call.
        const QByteArray request =
            PlaybackControl::positionRequest(QDateTime(day, time), PlaybackControl::isBrand102Build());
        syncDevice->seekTime(syncPlayback, request.constData());
        return;
    }
    // -1 stands for no window. An index that matches none of the windows is ignored as well.
    if (wndIndex == -1)
        return;
    for (Widget_Playback_Video *video : qAsConst(videos)) {
        if (video->index() == wndIndex) {
            video->seekToTime(time);
            return;
        }
    }
}

// --- Sound.

void Widget_Playback::onBtnSoundClicked()
{
    Widget_Playback_Video *current = currentVideo;
    if (current == nullptr)
        return;
    KtVolumeWidget *volume = ui->m_volWid;
    if (volume->isHidden()) {
        // The control opens only over a playing window, but it can be closed at any time. Its
        // shown flag is kept in step with each change made here.
        if (current->isPlaying()) {
            volume->show();
            volume->shown = true;
        }
    } else {
        volume->hide();
        volume->shown = false;
    }
}

void Widget_Playback::setSoundResp(bool bOpen)
{
    Widget_Playback_Video *current = currentVideo;
    if (current == nullptr)
        return;
    qCDebug(lcPlayback) << "Widget_Playback::setSoundResp: " << bOpen;
    if (bOpen) {
        // Sound is opened before the volume is set, so the level goes to a window whose sound has
        // already been asked for.
        current->openSound();
        // The level the control shows; its remembered value is only what the
        // operator last dragged, and a reset of the control does not change it.
        current->setVolume(ui->m_volWid->slider()->value());
        ui->m_pBtnSound->setToolTip(LanguageTable::text(256));
        setBarImage(ui->m_pBtnSound, QStringLiteral("playback/Volume"));
    } else {
        current->closeSound();
        setBarImage(ui->m_pBtnSound, QStringLiteral("playback/Mute"));
    }
}

void Widget_Playback::setVolumeResp(int value)
{
    if (currentVideo != nullptr)
        currentVideo->setVolume(value);
}

// Resets the control and the button picture. It does not close the sound of a window;
// setSoundResp() does that for the current one.
void Widget_Playback::setSoundButtonOff()
{
    if (ui == nullptr || ui->m_volWid == nullptr)
        return;
    ui->m_volWid->setSoundState(false, 25, 0, 100);
    ui->m_volWid->hide();
    setBarImage(ui->m_pBtnSound, QStringLiteral("playback/Mute"));
}

// --- Tree and windows.

void Widget_Playback::syncCurrentPlaybackVideo(QModelIndex index)
{
    // The view's index belongs to the proxy and must be mapped to the source model before an item
    // can be looked up. An index used unmapped would name a different row or none.
    if (treeProxy == nullptr)
        return;
    auto *model = qobject_cast<ktTreeModel *>(treeProxy->sourceModel());
    const QModelIndex source = treeProxy->mapToSource(index);
    if (model == nullptr || !source.isValid())
        return;
    // The cast below is static and unchecked, so the item type must be tested first: only type 4
    // is treated as a channel.
    ktItemData *item = model->itemFromIndex(source);
    if (item == nullptr || item->itemType() != 4)
        return;
    auto *channel = static_cast<ktChannelData *>(item);
    for (Widget_Playback_Video *video : qAsConst(videos)) {
        if (video->channel() == channel) {
            video->setSelected(true);
            return;
        }
    }
}

void Widget_Playback::syncPlayBackGroupTree(Widget_Playback_Video *video)
{
    // The opposite direction of syncCurrentPlaybackVideo(): here the window is known and its row
    // in the tree is sought.
    if (video == nullptr || video->channel() == nullptr || treeProxy == nullptr || treeView == nullptr)
        return;
    auto *model = qobject_cast<ktTreeModel *>(treeProxy->sourceModel());
    if (model == nullptr)
        return;
    // The proxy may leave out the channel's row, and the index is then invalid. The tree keeps its
    // selection in that case.
    const QModelIndex index = treeProxy->mapFromSource(model->indexOf(video->channel()));
    if (!index.isValid())
        return;
    treeView->clearSelection();
    treeView->setCurrentIndex(index);
    treeView->scrollTo(index, QAbstractItemView::EnsureVisible);
}

// --- Private helpers.

bool Widget_Playback::currentHasRecords() const
{
    // The timeline stores record spans by window index, so the answer is about the selected window
    // and not the whole page.
    return currentVideo != nullptr && timeCtrl != nullptr && timeCtrl->recordSpanCount(currentVideo->index()) > 0;
}

// Does nothing when the page has no calendar, so callers need not check.
void Widget_Playback::setDateCalendarEnabled(bool enabled)
{
    if (KtCalendar *dates = dateCalendar())
        dates->setEnabled(enabled);
}

void Widget_Playback::updateDateCalendar()
{
    // The day cannot change under a playing window.
    setDateCalendarEnabled(!anyWindowPlaying());
}

// Returns the device's result, or -1 without a device, so callers can handle both failures alike.
int Widget_Playback::sendGroupOperation(const QString &type)
{
    if (syncDevice == nullptr)
        return -1;
    // The group's own requests carry no brand flag; its members' do.
    const QByteArray request = PlaybackControl::operationRequest(type, false, false);
    return syncDevice->playbackControl(syncPlayback, request.constData());
}

void Widget_Playback::stopOutsideGroup(Widget_Playback_Video *video)
{
    // A member leaves its stream to the group to close; with no group to do
    // that, the window closes it itself.
    const bool member = video->isSyncPlay();
    // The mark is off only while stopPlay() runs, and its former value is put back. A window
    // marked as a member closes its own stream here and still counts as a member afterwards.
    video->setSyncPlay(false);
    video->stopPlay();
    video->setSyncPlay(member);
}

void Widget_Playback::switchRegionToolOff(Widget_Playback_Video *video)
{
    // Windows without the tool are skipped, so callers can pass each window, or a null one,
    // without asking first.
    if (video != nullptr && video->isRegionMode())
        video->setRegionMode(false);
}
