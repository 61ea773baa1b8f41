/*
 * Opens the channels of a group dropped on the playback page and runs synchronous playback.
 * openDragDevResp() sifts the channels, searches again for those that already have a window and
 * passes the rest to openChannelsInFreeWindows(), which in sync mode hands the opened handles to
 * startDroppedSyncGroup(). The searches run the event loop while they wait, so page, windows and
 * channels are held in QPointers and tested after each wait. silentDropDevices and
 * dropSearchTimedOut carry the time-outs of one drop between the steps. onSyncTick() then follows
 * the group's clock, and onWindowPlayStateChanged() clears up when the last window stops.
 */
#include "playback/widget_playback.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "playback/perioddatetimeedit.h"
#include "playback/perioddatetimepopup.h"
#include "playback/widget_playback_searchconfig.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"
#include "services/ktcuruserright.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktcalendar.h"

#include <QDateTime>
#include <QPushButton>
#include <QTimer>

void Widget_Playback::showDropNotice(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(text, kind);
}

// Callers pass 2 for a channel that is being opened and 0 for one that loses its window. A missing
// model or channel is ignored.
void Widget_Playback::setDropCheck(ktChannelData *channel, int state)
{
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    if (model != nullptr && channel != nullptr)
        model->setData(model->indexForItem(channel), state, ktTreeModel::SilentPlaybackCheckRole);
}

// Returns true when the drop must end; the notice has then been shown and the search button
// enabled again. A channel without a device or parameter wrap is let through. The channel itself
// must not be null.
bool Widget_Playback::dropRefusedBySmartSearch(ktChannelData *channel)
{
    DeviceIteminfo *device = channel->device();
    KTDevParamWrap *wrap = device != nullptr ? device->m_ParamWrap : nullptr;
    if (wrap == nullptr)
        return false;
    int refusal = 0;
    if (wrap->isIpc())
        refusal = 1412;
    else if (!wrap->supportSmartRecord())
        refusal = 1437;
    if (refusal == 0)
        return false;
    if (ui->m_pBtnSearch != nullptr)
        ui->m_pBtnSearch->setEnabled(true);
    showDropNotice(LanguageTable::text(refusal), NoticeKind::Failure);
    return true;
}

// Call this right before each search. The connection is made once and kept, and only the flag is
// reset; without the reset an earlier time-out would be charged to the next device.
void Widget_Playback::armDropTimeoutWatch()
{
    // The time-out is watched here, beside the search's own handling of it,
    // so that a drop knows which device left a search unanswered.
    if (!dropTimeoutWatch)
        dropTimeoutWatch = connect(searchTimer, &QTimer::timeout, this, [this] { dropSearchTimedOut = true; });
    dropSearchTimedOut = false;
}

// Takes the id and not the device, which may be gone after the wait. alreadyTold only spares the
// notice; the device is noted either way. If the first of four channels of one device gets no
// answer, the other three are skipped with a single notice.
void Widget_Playback::noteDropTimeout(qulonglong deviceId, bool alreadyTold)
{
    if (!dropSearchTimedOut || silentDropDevices.contains(deviceId))
        return;
    silentDropDevices.insert(deviceId);
    // A device that left one search unanswered gets no further search of
    // this drop: each would hold the operator behind another busy dialog.
    if (!alreadyTold)
        showDropNotice(LanguageTable::text(155), NoticeKind::Failure);
}

bool Widget_Playback::isSilentDropDevice(ktChannelData *channel) const
{
    DeviceIteminfo *device = channel->device();
    return device != nullptr && silentDropDevices.contains(device->ID);
}

void Widget_Playback::openDragDevResp(ktGroupData *pGro)
{
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    if (pGro == nullptr || model == nullptr)
        return;
    QList<ktChannelData *> channels;
    model->channelsOfGroup(channels, pGro->id());

    if (smartSearch) {
        // Smart search works on one channel, so a larger group is refused as a whole rather than
        // cut down.
        if (channels.size() > 1) {
            showDropNotice(LanguageTable::text(1381), NoticeKind::Failure);
            return;
        }
        if (channels.size() == 1 && dropRefusedBySmartSearch(channels.first()))
            return;
    }

    // One channel already playing refuses the whole drop. This runs before any search or check
    // mark, so a refused drop changes nothing.
    for (ktChannelData *channel : qAsConst(channels)) {
        for (Widget_Playback_Video *video : qAsConst(videos)) {
            if (video->channel() == channel && video->isPlaying()) {
                showDropNotice(LanguageTable::text(1299), NoticeKind::Failure);
                return;
            }
        }
    }

    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    // A drop opens at most this many channels, whatever the grid holds.
    constexpr int mostDroppedChannels = 16;
    QList<ktChannelData *> allowed;
    QList<ktChannelData *> refused;
    // The loop stops at 16 allowed channels, so later ones land in neither list and are not
    // reported as refused. With 20 channels and 3 refused among the first 19, the twentieth is
    // never looked at. Without a rights object every channel is refused.
    for (ktChannelData *channel : qAsConst(channels)) {
        if (allowed.size() >= mostDroppedChannels)
            break;
        if (rights != nullptr && rights->canPlayback(channel))
            allowed << channel;
        else
            refused << channel;
    }

    // A drop that was given up after a wait leaves its devices in the set, so a new drop has to
    // start by emptying it.
    silentDropDevices.clear();
    // A running group takes no further channels. Otherwise all channels go through the free
    // windows, where the handles for the new group are collected.
    if (syncMode) {
        if (syncPlayback != nullptr) {
            showDropNotice(LanguageTable::text(1299), NoticeKind::Failure);
            return;
        }
        openChannelsInFreeWindows(allowed);
        return;
    }

    if (refused.size() == 1)
        showDropNotice(LanguageTable::text(282) + refused.first()->name() + QLatin1Char(' ') + LanguageTable::text(183),
                       NoticeKind::Failure);
    else if (refused.size() > 1)
        showDropNotice(LanguageTable::text(254) + LanguageTable::text(183), NoticeKind::Failure);

    // Every wait below runs the event loop: a device may go, and its channels
    // and the page's windows with it, before the wait returns.
    const QPointer<Widget_Playback> self(this);
    QList<QPointer<ktChannelData>> remaining;
    for (ktChannelData *channel : qAsConst(allowed))
        remaining << channel;
    // k moves on only past channels without a window. With A, B, C and only B in a window, k goes
    // to 1, B is removed, C slides into place 1 and is looked at next.
    for (int k = 0; k < remaining.size();) {
        ktChannelData *channel = remaining.at(k);
        if (channel == nullptr)
            return;
        QPointer<Widget_Playback_Video> holder;
        for (Widget_Playback_Video *video : qAsConst(videos)) {
            if (video->channel() == channel) {
                holder = video;
                break;
            }
        }
        if (holder.isNull()) {
            ++k;
            continue;
        }
        // Removed before the silent test, so a skipped channel that has a window is not opened in
        // a second one.
        remaining.removeAt(k);
        if (isSilentDropDevice(channel))
            continue;
        DeviceIteminfo *device = channel->device();
        // Copied now because the device may not outlive the search.
        const qulonglong deviceId = device != nullptr ? device->ID : 0;
        const QPointer<ktChannelData> held(channel);
        setDropCheck(channel, 2);
        armDropTimeoutWatch();
        searchRecFilesByMonth(channel);
        // A device that took no search leaves nothing to wait for.
        if (searchRunPending())
            startSearchWait();
        // Tested before anything else, since the lines below use members of the page.
        if (self.isNull())
            return;
        if (held.isNull() || holder.isNull())
            return;
        noteDropTimeout(deviceId, false);
        if (silentDropDevices.contains(deviceId))
            continue;
        holder->setSelected(true);
        if (!holder->isPlaying())
            holder->play();
    }
    if (self.isNull())
        return;

    QList<ktChannelData *> rest;
    for (const QPointer<ktChannelData> &channel : qAsConst(remaining)) {
        if (channel.isNull())
            return;
        // Plain pointers are enough here: nothing waits between this loop and the call, which
        // wraps them in QPointers again at once.
        rest << channel.data();
    }
    openChannelsInFreeWindows(rest);
}

// Pairs channels with windows that are not playing, in order, up to 16 windows. If windows 0 and 1
// play, the first channel goes to window 2 and the second to 3. A stopped window counts as free
// even if it still holds a channel, which is then replaced.
void Widget_Playback::openChannelsInFreeWindows(const QList<ktChannelData *> &channels)
{
    const QPointer<Widget_Playback> self(this);
    QList<QPointer<ktChannelData>> pending;
    for (ktChannelData *channel : channels)
        pending << channel;
    QList<QPointer<Widget_Playback_Video>> windows;
    for (Widget_Playback_Video *video : qAsConst(videos))
        windows << video;
    constexpr int mostDroppedChannels = 16;
    const int windowLimit = qMin(int(windows.size()), mostDroppedChannels);

    QList<void *> handles;
    int i = 0;
    int j = 0;
    while (i < windowLimit && j < pending.size()) {
        while (i < windowLimit && !windows.at(i).isNull() && windows.at(i)->isPlaying())
            ++i;
        if (i >= windowLimit)
            break;
        Widget_Playback_Video *window = windows.at(i);
        ktChannelData *channel = pending.at(j);
        if (window == nullptr || channel == nullptr)
            return;
        if (isSilentDropDevice(channel)) {
            // The window stays free for the next channel.
            ++j;
            continue;
        }
        // The old channel is unchecked before the new one is checked. When both are the same
        // channel, the other order would leave it unchecked.
        if (ktChannelData *previous = window->channel()) {
            setDropCheck(previous, 0);
            searchRecFilesByMonth(previous);
        }
        setDropCheck(channel, 2);
        window->setSelected(true);
        DeviceIteminfo *device = channel->device();
        const qulonglong deviceId = device != nullptr ? device->ID : 0;
        const QPointer<Widget_Playback_Video> target(window);
        const QPointer<ktChannelData> held(channel);
        armDropTimeoutWatch();
        searchResponseByDrag(channel, window, false);
        if (self.isNull() || target.isNull() || held.isNull())
            return;
        // A search of a drop that runs out of time says so itself, unless its
        // day search found records before the time ran out.
        const bool told = target->channel() != held || timeCtrl == nullptr
                          || timeCtrl->recordSpanCount(target->index()) == 0;
        noteDropTimeout(deviceId, told);
        // Only a window that really opened adds a handle, but the window counts as used either way
        // and the next channel goes to the one after it.
        if (void *handle = target->playbackHandle())
            handles << handle;
        ++i;
        ++j;
    }
    silentDropDevices.clear();

    if (syncMode)
        startDroppedSyncGroup(pending.isEmpty() ? nullptr : pending.first().data(), handles);

    int lastHeld = -1;
    for (int k = 0; k < videos.size(); ++k) {
        if (videos.at(k)->channel() != nullptr)
            lastHeld = k;
    }
    // The grid must reach the last window that holds a channel, not just fit their number. If
    // window 5 is the last one, 6 are needed; with layouts of 1, 4, 9 and 16 windows, say, index 2
    // is taken. The search relies on ascending counts. With no channel held, 4 windows are asked
    // for.
    const int needed = lastHeld >= 0 ? lastHeld + 1 : 4;
    int index = 0;
    while (index < layoutWindowCounts.size() && layoutWindowCounts.at(index) < needed)
        ++index;
    setVideoLayout(index);
}

// The first channel's device starts the group for all handles. Without a device or without handles
// no group is tried, and the drop ends as if the device had refused it.
void Widget_Playback::startDroppedSyncGroup(ktChannelData *first, const QList<void *> &handles)
{
    DeviceIteminfo *device = first != nullptr ? first->device() : nullptr;
    syncDevice = device != nullptr ? device->m_conn : nullptr;
    void *group = nullptr;
    if (syncDevice != nullptr && !handles.isEmpty()) {
        SyncPlaybackRequest request;
        request.receiver = this;
        request.user = this;
        group = syncDevice->startSyncPlayback(handles, &request);
    }
    if (group != nullptr) {
        syncPlayback = group;
        syncHandles = handles;
        syncTimer->start();
        if (timeCtrl != nullptr)
            timeCtrl->setPlaying(0, true, true);
        if (ui->m_pBtnPlayControl != nullptr)
            ui->m_pBtnPlayControl->setEnabled(true);
        setPlayButtonState(true, 2);
        updateStopAllInSyncMode();
        return;
    }
    // Without a group the windows would play side by side while the page
    // acts as if they played together: they close.
    syncDevice = nullptr;
    // Cleared before the windows close, so that onWindowPlayStateChanged() finds no group to end.
    syncPlayback = nullptr;
    syncHandles.clear();
    QList<QPointer<Widget_Playback_Video>> opened;
    for (Widget_Playback_Video *video : qAsConst(videos)) {
        // Matching by handle closes only what this drop opened. The windows are listed first and
        // closed afterwards, so that closing cannot disturb the walk over videos.
        if (video->playbackHandle() != nullptr && handles.contains(video->playbackHandle()))
            opened << video;
    }
    for (const QPointer<Widget_Playback_Video> &video : qAsConst(opened)) {
        if (!video.isNull())
            stopOutsideGroup(video);
    }
    if (!opened.isEmpty())
        onWindowPlayStateChanged();
}

// May return null when the period edit or its popup does not exist, so callers have to test the
// result.
KtCalendar *Widget_Playback::syncDateCalendar() const
{
    if (deviceLoginLayout && Brands::customer001())
        return calendar;
    if (ui == nullptr || ui->periodLineEdit == nullptr || ui->periodLineEdit->popup() == nullptr)
        return nullptr;
    return ui->periodLineEdit->popup()->calendar();
}

// The mode flips from its own value; checked serves only to put the switch back after a refusal.
// With the mode off and the switch just turned on, a playing window sets the button to off and the
// switch to !true, also off.
void Widget_Playback::toggleSyncMode(bool checked)
{
    for (Widget_Playback_Video *video : qAsConst(videos)) {
        if (video->isPlaying()) {
            showDropNotice(LanguageTable::text(823), NoticeKind::Failure);
            if (ui->m_pBtnPlaySmart != nullptr)
                ui->m_pBtnPlaySmart->setChecked(syncMode);
            if (searchOption != nullptr)
                searchOption->setModeSwitchChecked(!checked);
            return;
        }
    }
    syncMode = !syncMode;
    if (ui->m_pBtnPlaySmart != nullptr)
        ui->m_pBtnPlaySmart->setChecked(syncMode);
    for (QWidget *button : {static_cast<QWidget *>(ui->m_pBtnSmartSearch), static_cast<QWidget *>(ui->m_pBtnPlayAll),
                            static_cast<QWidget *>(ui->m_pBtnStopAll), static_cast<QWidget *>(ui->m_pBtnFisheye)}) {
        if (button != nullptr)
            button->setEnabled(!syncMode);
    }
    // Stop All also ends a group; nothing plays while the mode changes.
    updateStopAllInSyncMode();
    setPlayButtonState(false, 0);
    for (Widget_Playback_Video *video : qAsConst(videos))
        video->setSyncPlay(syncMode);
    const bool hasRecords =
        currentVideo != nullptr && timeCtrl != nullptr && timeCtrl->recordSpanCount(currentVideo->index()) > 0;
    updateButtonStates(hasRecords);
    if (videoGrid != nullptr)
        videoGrid->setSyncMode(syncMode);
}

void Widget_Playback::onSyncTick()
{
    if (syncDevice == nullptr)
        return;
    // The length is bounded by the buffer, so a text that fills all 64 bytes without an end mark
    // is not read past its end. A negative result skips the whole tick, windows included.
    char buffer[64] = {};
    if (syncDevice->getPlayedTimeText(syncPlayback, buffer, int(sizeof buffer)) < 0)
        return;
    const QString text = QString::fromUtf8(buffer, int(qstrnlen(buffer, sizeof buffer)));
    const QDateTime played = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (Widget_Playback_Video *video : qAsConst(videos))
        video->positionTick();
    // A text that is no time moves nothing: the pointer keeps the last one.
    if (played.isValid() && timeCtrl != nullptr)
        timeCtrl->setPointerTime(0, played.time().hour(), played.time().minute(), played.time().second(), syncMode);
}

void Widget_Playback::onWindowPlayStateChanged()
{
    // Called for a single window's change, but goes on only when no window plays any more.
    for (Widget_Playback_Video *video : qAsConst(videos)) {
        if (video->isPlaying())
            return;
    }
    // The group's clock, speed and bar end as at the operator's stop.
    if (syncMode && syncPlayback != nullptr)
        endSyncGroup();
    // With no window playing, the date can be chosen again, and the marks of the records shown so
    // far are taken off.
    if (KtCalendar *dates = syncDateCalendar()) {
        dates->setEnabled(true);
        dates->clearRecordMarks();
    }
    setPlayButtonState(false, 0);
    updateStopAllInSyncMode();
}
