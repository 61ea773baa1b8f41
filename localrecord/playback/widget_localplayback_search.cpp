/*
 * Marks the days with recordings in the calendar, runs day searches for the playback panes, and
 * places channels or whole devices dropped on the page. Queries answer through reply objects whose
 * handlers compare two pairs of counters: the page's month counters, and those of the search run a
 * day query belongs to. When a run's last reply is in, its panes order and draw their files, and
 * the last pane to report ends the run. A dropped device passes through both stages: its channels
 * are ticked, their month replies awaited, and only then is a day search started per pane.
 * Handlers can fire after the user has moved on, so a month generation number, the list of live
 * runs and guarded pointers decide whether a reply still counts.
 */
#include "localrecord/playback/widget_localplayback.h"

#include "comm/qlocalpbdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/playback/ktdeltreeview.h"
#include "localrecord/playback/widget_localplayback_option.h"
#include "localrecord/playback/widget_localplayback_timectrl.h"
#include "localrecord/recording/ktlocalalarmrecordfileinfotable.h"
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/ktcuruserright.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktcalendar.h"

#include <QLoggingCategory>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

// The category starts at info level, so the qCDebug lines below print nothing until a logging rule
// turns debug on.
Q_LOGGING_CATEGORY(lcLocalPlaybackSearch, "zelvo.localplayback.search", QtInfoMsg)

// The receiver of one query of the record indexes. A day query fills the
// records held here on the database thread and posts its event after the
// last one; only then, on the GUI thread, are they handed on. Owned by the
// page; records not handed on go with it.
class LocalPlaybackReply : public QObject
{
public:
    using Handler = std::function<void(LocalPlaybackReply *reply, const QLocalPbDataEvent &event)>;

    LocalPlaybackReply(QObject *page, Handler onReply)
        : QObject(page)
        , handler(std::move(onReply))
    {
    }
    // Frees whatever is still in the list, so a handler that takes the records must also clear the
    // list, or they would be deleted twice.
    ~LocalPlaybackReply() override { qDeleteAll(records); }

    QList<KTLocalRecordFileInfo *> records;

protected:
    void customEvent(QEvent *event) override
    {
        // The cast below holds only for these two event types; other custom events are ignored and
        // leave the reply waiting.
        if (event->type() != QEvent::Type(1047) && event->type() != QEvent::Type(1048))
            return;
        const Handler run = handler;
        if (run)
            run(this, *static_cast<QLocalPbDataEvent *>(event));
        // One event ends the reply. Deletion is deferred because the object is still inside its
        // own event handler.
        deleteLater();
    }

private:
    Handler handler;
};

// One search of the page (the search button, or a drag onto a pane): its
// own reply counters and the panes it fills. A pane taken by a later search
// leaves this one.
struct Widget_LocalPlayback::SearchRun
{
    // Queries that really started; one that fails to start is not counted, as no reply is awaited
    // for it.
    int expected = 0;
    int received = 0;
    // A dropped device's panes play once their files are drawn.
    bool playWhenDone = false;
    // Panes that may still receive this run's records. A reply whose pane is no longer listed is
    // counted, but its records are freed with it.
    QList<QPointer<Widget_LocalPlayback_Video>> panes;
    // Panes told to order and draw their files that have not reported back yet; the run ends when
    // this empties.
    QList<QPointer<Widget_LocalPlayback_Video>> repairing;
    QString noRightNames;
};

namespace localplaybacksearch {

void notice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

bool mayPlayLocally(ktChannelData *channel)
{
    const KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    return rights == nullptr || rights->canLocalPlayback(channel);
}

} // namespace localplaybacksearch

// --- month marks -------------------------------------------------------------

QDate Widget_LocalPlayback::monthMarkEnd(const QDate &first)
{
    // Expects the first day of a month and returns its last day. From 1 April, adding 30 days
    // gives 1 May, another month, so 29 days are added and 30 April results; from 1 May the 30
    // days give 31 May, which stands.
    if (first.month() == 2)
        return first.addDays(QDate::isLeapYear(first.year()) ? 28 : 27);
    const QDate last = first.addDays(30);
    return last.month() != first.month() ? first.addDays(29) : last;
}

void Widget_LocalPlayback::tickFromTree(ktChannelData *channel, bool on)
{
    localPbMonthSearchReqslot(channel, on);
}

// Handles one channel being ticked or unticked. Only a tick raises the expected count, since an
// untick starts no query and no reply would ever balance it.
void Widget_LocalPlayback::localPbMonthSearchReqslot(ktChannelData *channel, bool up)
{
    if (channel == nullptr)
        return;
    qDeleteAll(monthInfos);
    monthInfos.clear();
    if (up)
        ++monthExpected;
    monthMarksOf(channel, up);
    if (up)
        startWait();
}

// On a tick, marks the days of the channel's manual records at once and starts the query for the
// rest. It leaves monthExpected alone, so each caller must count the query itself.
void Widget_LocalPlayback::monthMarksOf(ktChannelData *channel, bool tick)
{
    const qint64 id = qint64(channel->m_id);
    if (!tick) {
        monthMarks.remove(id);
        qDeleteAll(monthInfos);
        monthInfos.clear();
        // The calendar's marks are shared by all ticked channels, so one channel's days can't be
        // taken out singly. If A had day 3 and B days 3 and 5, unticking A clears everything and
        // B's mask brings both days back.
        calendar->clearRecordMarks();
        remarkAll();
        return;
    }
    const QDate shown = calendar->shownMonth();
    const QDate first(shown.year(), shown.month(), 1);
    const QDate last = monthMarkEnd(first);
    QList<KTLocalRecordFileInfo *> manual;
    if (KTLocalManualRecordFileInfoTable *table = Model_ServiceLocator::getLocalManualRecordTable())
        table->searchRange(manual, channel->m_id, first, last);
    qint64 mask = 0;
    // One bit per day of the month, with day 1 in bit 0: records on days 1 and 3 give 1 + 4 = 5. A
    // record that starts outside the shown month sets no bit.
    for (const KTLocalRecordFileInfo *record : qAsConst(manual)) {
        const QDate day = record->StartTime.date();
        if (day.year() == first.year() && day.month() == first.month())
            mask |= qint64(1) << (day.day() - 1);
    }
    // The page takes ownership of the records here; they are freed at the next tick, untick or
    // month change.
    monthInfos.append(manual);
    if (mask != 0) {
        markMask(mask);
        monthMarks[id] = mask;
    }
    startMonthQuery(channel);
    barButton(QStringLiteral("m_pBtnPlaySingle"))->setEnabled(false);
}

void Widget_LocalPlayback::startMonthQuery(ktChannelData *channel)
{
    const QDate shown = calendar->shownMonth();
    const QDate first(shown.year(), shown.month(), 1);
    // The number is captured by value, so the handler can tell whether the month has been changed
    // or searched again since the query began.
    const int generation = monthGeneration;
    auto *reply = new LocalPlaybackReply(this, [this, generation](LocalPlaybackReply *,
                                                                  const QLocalPbDataEvent &event) {
        // A reply for a month no longer shown marks nothing.
        if (generation != monthGeneration)
            return;
        // Counted only after the generation check: the counters were reset for the new month, and
        // a late reply would otherwise make its queries look finished too early.
        ++monthReceived;
        const qint64 id = event.value1();
        bool ticked = false;
        // A channel counts as ticked in either tree, the live devices' or the deleted devices',
        // since both can start month queries.
        if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
            for (const ktChannelData *channel : tree->localPlaybackChannels())
                ticked = ticked || qint64(channel->m_id) == id;
        }
        for (const ktChannelData *channel : delTreeView->checkedChannels())
            ticked = ticked || qint64(channel->m_id) == id;
        // A channel unticked while its query ran keeps no marks.
        if (ticked) {
            monthMarks[id] = event.value2();
            markMask(event.value2());
        }
        monthQueriesSettled();
    });
    KTLocalRecordFileInfoTable table;
    table.searchMonth(channel->m_id, first, monthMarkEnd(first), reply);
}

// Adds marks and removes none, so the masks of several channels can be laid over each other.
void Widget_LocalPlayback::markMask(qint64 mask)
{
    const QDate shown = calendar->shownMonth();
    for (int d = 1; d <= 31; ++d) {
        if ((mask & (qint64(1) << (d - 1))) == 0)
            continue;
        const QDate day(shown.year(), shown.month(), d);
        // A bit beyond the month's end, such as bit 30 in a 30-day month, gives an invalid date
        // and is skipped.
        if (day.isValid())
            calendar->setRecordMark(day);
    }
}

// Rebuilds the calendar from the stored masks; the caller clears the old marks first.
void Widget_LocalPlayback::remarkAll()
{
    for (qint64 mask : qAsConst(monthMarks))
        markMask(mask);
}

void Widget_LocalPlayback::searchCalendarRecFilesByMonth()
{
    // Raised before any new query starts, so that replies still under way for the earlier month
    // are told apart and dropped.
    ++monthGeneration;
    monthExpected = 0;
    monthReceived = 0;
    monthMarks.clear();
    qDeleteAll(monthInfos);
    monthInfos.clear();
    // The calendar keeps the mark of its selected cell, which may be one of
    // the month shown before: every mark comes from the new queries.
    calendar->clearRecordMarks();
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QList<ktChannelData *> ticked = tree != nullptr ? tree->localPlaybackChannels() : QList<ktChannelData *>();
    // Channels ticked among the deleted devices' keep their marks too, or
    // their search would be refused in any other month.
    for (ktChannelData *channel : delTreeView->checkedChannels()) {
        // A channel ticked in both trees is queried once.
        if (!ticked.contains(channel))
            ticked << channel;
    }
    for (ktChannelData *channel : qAsConst(ticked)) {
        monthMarksOf(channel, true);
        ++monthExpected;
    }
    // With nothing ticked no reply will come, so the settling step has to be run from here.
    if (monthExpected > 0)
        startWait();
    else
        monthQueriesSettled();
}

// Runs after each current month reply, and directly where no reply may be due. It goes on only
// when all expected replies are in; a waiting device drop is then placed, as the marks it depends
// on are complete.
void Widget_LocalPlayback::monthQueriesSettled()
{
    if (monthReceived < monthExpected)
        return;
    if (dropPending)
        placeDroppedDevice();
    endWaitWhenIdle();
}

// --- the search button -------------------------------------------------------

QList<ktChannelData *> Widget_LocalPlayback::searchChannels() const
{
    // Tab 1 shows the deleted devices' tree; any other tab uses the main tree, which gives an
    // empty list if there is no model.
    if (treeTabWidget->currentIndex() == 1)
        return delTreeView->checkedChannels();
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    return tree != nullptr ? tree->localPlaybackChannels() : QList<ktChannelData *>();
}

// Checks the request step by step, then starts one run over the panes. The panes are already
// cleared when the calendar and time checks come, so a search refused there leaves them empty.
void Widget_LocalPlayback::onBtnSearchClicked()
{
    const QList<ktChannelData *> channels = searchChannels();
    if (channels.isEmpty()) {
        localplaybacksearch::notice(1225, NoticeKind::Failure);
        return;
    }
    // Refused before anything is cleared: a playing pane keeps its channel
    // and its bars.
    if (anyPanePlaying()) {
        localplaybacksearch::notice(826, NoticeKind::Failure);
        return;
    }
    // Earlier runs lose their panes before the files are cleared; otherwise a late reply would
    // append old records to the new result. The runs stay listed, so their outstanding replies are
    // still counted.
    for (SearchRun *run : qAsConst(searchRuns)) {
        run->panes.clear();
        run->repairing.clear();
    }
    for (Widget_LocalPlayback_Video *pane : qAsConst(panes))
        pane->clearFiles();
    if (!calendar->hasRecordMarks()) {
        localplaybacksearch::notice(825, NoticeKind::Failure);
        return;
    }
    if (!calendar->isSelectedDateMarked()) {
        localplaybacksearch::notice(1142, NoticeKind::Failure);
        return;
    }
    const QDate day = calendar->selectedDate();
    const QDateTime start(day, QTime::fromString(optionPopup->startTimeText(), QStringLiteral("hh:mm:ss")));
    const QDateTime end(day, QTime::fromString(optionPopup->endTimeText(), QStringLiteral("hh:mm:ss")));
    // Both times lie on the selected day, so a range over midnight, such as 22:00:00 to 02:00:00,
    // is refused. Equal times pass.
    if (!start.isValid() || !end.isValid() || end < start) {
        localplaybacksearch::notice(641, NoticeKind::Failure);
        return;
    }

    auto *run = new SearchRun;
    searchRuns.append(run);
    // Channel i goes to pane i, and a refused channel leaves its pane empty rather than moving the
    // others up: with A, B and C ticked and B refused, A is in pane 0 and C in pane 2. Channels
    // beyond paneCount are left out.
    for (int i = 0; i < channels.size() && i < paneCount; ++i) {
        ktChannelData *channel = channels.at(i);
        Widget_LocalPlayback_Video *pane = paneOfIndex(i);
        if (pane == nullptr)
            continue;
        if (!localplaybacksearch::mayPlayLocally(channel)) {
            run->noRightNames += channel->name() + QLatin1Char(' ');
            continue;
        }
        pane->setChannel(channel);
        pane->setSearchRange(start, end);
        run->panes.append(pane);
        startPaneQueries(run, pane);
    }
    // No query started, so no reply would ever finish this run; it is removed here, before the
    // button is disabled. The names are copied first because dropping the run deletes it.
    if (run->expected == 0) {
        const QString names = run->noRightNames;
        dropSearchRun(run);
        showNoRightNotice(names);
        return;
    }
    m_pBtnSearch->setEnabled(false);
    startWait();
}

// Starts the day queries for one pane and returns how many are running. The pane's channel and
// search range must be set beforehand, and the run must be in searchRuns, or its replies are
// ignored.
int Widget_LocalPlayback::startPaneQueries(SearchRun *run, Widget_LocalPlayback_Video *pane)
{
    ktChannelData *channel = pane->channel();
    if (channel == nullptr)
        return 0;
    const QPointer<Widget_LocalPlayback_Video> target(pane);
    auto makeReply = [this, run, target]() {
        return new LocalPlaybackReply(this, [this, run, target](LocalPlaybackReply *reply,
                                                               const QLocalPbDataEvent &) {
            // The run may have been deleted by now, so its address is looked up in the list before
            // it is dereferenced.
            if (!searchRuns.contains(run))
                return;
            // Handed on only to a pane that is still this run's.
            if (target != nullptr && run->panes.contains(target)) {
                // Ownership of the records passes to the pane here; clearing the reply's list
                // keeps its destructor from freeing them.
                target->fileList().append(reply->records);
                reply->records.clear();
            }
            queryFinished(run);
        });
    };
    const qulonglong id = channel->m_id;
    const QDateTime begin = pane->searchStart();
    const QDateTime end = pane->searchEnd();
    const QList<qint64> codes = optionPopup->checkedRecordTypes();
    int started = 0;
    // Called with the result of starting a query. Counting after the start is in time, because the
    // reply is an event handled on this same thread once control is back in the event loop.
    auto count = [&](bool ok, LocalPlaybackReply *reply) {
        if (ok) {
            ++started;
            ++run->expected;
        } else {
            delete reply;
        }
    };
    // The alarm table takes all checked types in one query, while the loop below starts one for
    // each code it knows. With 100 and 200 checked, both tables present and every start
    // successful, that makes three queries.
    if (KTLocalAlarmRecordFileInfoTable *alarms = Model_ServiceLocator::getLocalAlarmRecordTable()) {
        LocalPlaybackReply *reply = makeReply();
        count(alarms->searchDay(codes, id, begin, end, reply, &reply->records), reply);
    }
    for (qint64 code : codes) {
        if (code == 100) {
            LocalPlaybackReply *reply = makeReply();
            KTLocalRecordFileInfoTable table;
            count(table.searchDay(id, begin, end, reply, &reply->records), reply);
        } else if (code == 200) {
            if (KTLocalManualRecordFileInfoTable *manual = Model_ServiceLocator::getLocalManualRecordTable()) {
                LocalPlaybackReply *reply = makeReply();
                count(manual->searchDay(&reply->records, id, begin, end, reply), reply);
            }
        }
    }
    qCDebug(lcLocalPlaybackSearch) << "queries" << started << "window" << pane->windowIndex();
    return started;
}

void Widget_LocalPlayback::queryFinished(SearchRun *run)
{
    ++run->received;
    if (run->received < run->expected)
        return;
    // Every query is in: each pane of the run orders and repairs its files
    // and draws them; the run ends when every pane has done so.
    QList<QPointer<Widget_LocalPlayback_Video>> ready;
    for (const QPointer<Widget_LocalPlayback_Video> &pane : qAsConst(run->panes)) {
        if (pane != nullptr)
            ready << pane;
    }
    // All panes are entered before the first is told to draw. Filled one at a time, the list would
    // be empty as soon as the first pane reported, and the run would end with the others undone.
    run->repairing = ready;
    if (ready.isEmpty()) {
        finishRun(run);
        return;
    }
    for (const QPointer<Widget_LocalPlayback_Video> &pane : qAsConst(ready)) {
        // A pane may report during this loop and so finish and delete the run. The loop therefore
        // walks a local copy and checks that the run is still listed before touching it.
        if (pane != nullptr && searchRuns.contains(run) && run->repairing.contains(pane))
            pane->resetTimeCtrlBarRespone();
    }
}

// Must be invoked by a pane's signal, as the pane is found through sender(); a direct call has no
// sender and does nothing.
void Widget_LocalPlayback::repairFileFinished()
{
    auto *pane = qobject_cast<Widget_LocalPlayback_Video *>(sender());
    if (pane == nullptr)
        return;
    const QList<SearchRun *> runs = searchRuns;
    for (SearchRun *run : runs) {
        // Skips runs still collecting replies and runs that don't wait for this pane.
        if (run->received < run->expected || !run->repairing.contains(pane))
            continue;
        run->repairing.removeAll(pane);
        // Guarded pointers of destroyed panes have become null and will never report, so they must
        // not hold the run open.
        run->repairing.removeAll(nullptr);
        if (run->repairing.isEmpty())
            finishRun(run);
        return;
    }
}

// Ends a run: everything needed from it is gathered first, then it is deleted, and only after that
// are panes played, notices shown and buttons updated.
void Widget_LocalPlayback::finishRun(SearchRun *run)
{
    bool searched = false;
    QList<int> toPlay;
    for (const QPointer<Widget_LocalPlayback_Video> &pane : qAsConst(run->panes)) {
        if (pane == nullptr)
            continue;
        searched = true;
        if (run->playWhenDone && pane->spanCount() > 0 && !pane->isPlaying())
            toPlay << pane->windowIndex();
    }
    bool found = false;
    // Looks at all panes of the page, not just the run's, so an empty result is not announced
    // while another pane still shows files.
    for (const Widget_LocalPlayback_Video *pane : qAsConst(panes))
        found = found || pane->spanCount() > 0;
    const QString names = run->noRightNames;
    dropSearchRun(run);
    for (int index : qAsConst(toPlay))
        playDragVideo(index);
    // A run whose panes a later search took tells nothing.
    if (searched && !found)
        localplaybacksearch::notice(155, NoticeKind::Failure);
    updateButtons(currentHasRecords());
    endWaitWhenIdle();
    showNoRightNotice(names);
    // Several runs can overlap, one per pane after a device drop, so the button comes back only
    // with the last of them.
    if (searchRuns.isEmpty())
        m_pBtnSearch->setEnabled(true);
}

// Deletes the run; callers must copy what they still need from it beforehand.
void Widget_LocalPlayback::dropSearchRun(SearchRun *run)
{
    searchRuns.removeAll(run);
    delete run;
}

void Widget_LocalPlayback::showNoRightNotice(const QString &names)
{
    if (names.isEmpty())
        return;
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showTypedMessage(names + LanguageTable::text(183), NoticeContent::Text, NoticeKind::Failure);
}

// --- drags and drops ---------------------------------------------------------

void Widget_LocalPlayback::dragSearchRequest(ktChannelData *channel, int index)
{
    startDragSearch(channel, index);
}

// Searches the selected day for one channel on one pane. Returns null when the channel already has
// a pane, the pane doesn't exist, the user lacks the right or no query starts. The returned run
// belongs to searchRuns and is deleted when it finishes, so a caller may use it only before
// control returns to the event loop.
Widget_LocalPlayback::SearchRun *Widget_LocalPlayback::startDragSearch(ktChannelData *channel, int index)
{
    if (channel == nullptr || paneOfChannel(channel->m_id) != nullptr)
        return nullptr;
    Widget_LocalPlayback_Video *pane = paneOfIndex(index);
    if (pane == nullptr)
        return nullptr;
    for (SearchRun *other : qAsConst(searchRuns)) {
        // Taken from the other runs before the files are freed, so that their late replies can't
        // add records of the former channel.
        other->panes.removeAll(pane);
        other->repairing.removeAll(pane);
    }
    // The pane's files of another channel go; its drag-play wish stays.
    qDeleteAll(pane->fileList());
    pane->fileList().clear();
    timeCtrl->clearRow(pane->windowIndex());
    if (!localplaybacksearch::mayPlayLocally(channel)) {
        showNoRightNotice(channel->name() + QLatin1Char(' '));
        return nullptr;
    }
    const QDate day = calendar->selectedDate();
    pane->setChannel(channel);
    // A drag covers the whole day, from 00:00:00 to 23:59:59, and not the times set in the option
    // popup.
    pane->setSearchRange(QDateTime(day, QTime(0, 0, 0)), QDateTime(day, QTime(23, 59, 59)));
    auto *run = new SearchRun;
    searchRuns.append(run);
    run->panes.append(pane);
    const int started = startPaneQueries(run, pane);
    if (started == 0) {
        dropSearchRun(run);
        return nullptr;
    }
    // A single query leaves the search button usable and shows no wait, so a button search can
    // start while it runs; that search then takes the pane over.
    if (started > 1) {
        m_pBtnSearch->setEnabled(false);
        startWait();
    }
    return run;
}

// Ticks the channels of a dropped device and leaves their placing to placeDroppedDevice. The whole
// drop is refused, before any tick changes, if one of the channels is playing.
void Widget_LocalPlayback::openDragDevResp(ktGroupData *pGro)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (pGro == nullptr || tree == nullptr)
        return;
    QList<ktChannelData *> channels;
    tree->channelsOfGroup(channels, pGro->m_id);
    for (ktChannelData *channel : qAsConst(channels)) {
        Widget_LocalPlayback_Video *pane = paneOfChannel(channel->m_id);
        if (pane != nullptr && pane->isPlaying()) {
            localplaybacksearch::notice(1299, NoticeKind::Failure);
            return;
        }
    }
    // Ticking runs the month queries, whose replies may come in between.
    QList<QPointer<ktChannelData>> guarded;
    for (ktChannelData *channel : qAsConst(channels))
        guarded << channel;
    const QList<ktChannelData *> ticked = tree->localPlaybackChannels();
    int position = 0;
    for (const QPointer<ktChannelData> &channel : qAsConst(guarded)) {
        if (channel == nullptr)
            continue;
        if (ticked.size() == paneCount) {
            int free = -1;
            for (int j = position; j < panes.size() && j < ticked.size(); ++j) {
                if (!panes.at(j)->isPlaying()) {
                    free = j;
                    break;
                }
            }
            if (free < 0)
                continue;
            // The old channel is unticked before the new one is ticked, so the number of ticks
            // doesn't pass the number of panes on the way.
            tree->setData(tree->indexForItem(ticked.at(free)), 0, ktTreeModel::LocalPlaybackCheckRole);
            tree->setData(tree->indexForItem(channel.data()), 2, ktTreeModel::LocalPlaybackCheckRole);
        } else if (ticked.size() < paneCount) {
            tree->setData(tree->indexForItem(channel.data()), 2, ktTreeModel::LocalPlaybackCheckRole);
        } else {
            continue;
        }
        ++position;
        qCDebug(lcLocalPlaybackSearch) << "month time:  " << QTime::currentTime();
    }

    // The marks of the new ticks come with the month replies: the channels
    // are placed once those are in.
    droppedChannels = guarded;
    dropPending = true;
    // Places the channels at once if no month reply is outstanding; otherwise this returns early
    // and the last reply makes the same call. The list and the flag must be set before it.
    monthQueriesSettled();
}

void Widget_LocalPlayback::placeDroppedDevice()
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    // The pending state is copied and reset first, because the tick changes below can lead back
    // into monthQueriesSettled, which must not place the device a second time.
    const QList<QPointer<ktChannelData>> guarded = droppedChannels;
    droppedChannels.clear();
    dropPending = false;
    if (tree == nullptr)
        return;
    if (!calendar->isSelectedDateMarked()) {
        // Without a recording on the selected day there is nothing to place, so the device's ticks
        // are taken back.
        for (const QPointer<ktChannelData> &channel : qAsConst(guarded)) {
            if (channel != nullptr)
                tree->setData(tree->indexForItem(channel.data()), 0, ktTreeModel::LocalPlaybackCheckRole);
        }
        localplaybacksearch::notice(1142, NoticeKind::Failure);
        return;
    }
    QList<Widget_LocalPlayback_Video *> freePanes;
    for (Widget_LocalPlayback_Video *pane : qAsConst(panes)) {
        if (!pane->isPlaying())
            freePanes << pane;
    }
    int placed = 0;
    for (const QPointer<ktChannelData> &channel : qAsConst(guarded)) {
        if (placed >= freePanes.size())
            break;
        if (channel == nullptr)
            continue;
        // The pane is used up even if its search doesn't start: if the first of three channels is
        // refused, the second still goes to the second free pane.
        Widget_LocalPlayback_Video *pane = freePanes.at(placed++);
        // The files arrive with the search's replies; the pane plays when
        // they are drawn.
        if (SearchRun *run = startDragSearch(channel.data(), pane->windowIndex()))
            run->playWhenDone = true;
        qCDebug(lcLocalPlaybackSearch) << "day time:  " << QTime::currentTime();
    }
    // Takes the first layout from index 1 on that has a window for each dropped channel. If the
    // counts were 1, 4 and 9, five channels would pick index 2. It is applied only when its index
    // is not below the current one, so a drop doesn't switch to a lower layout.
    for (int index = 1; index < layoutWindowCounts.size(); ++index) {
        if (layoutWindowCounts.at(index) < guarded.size())
            continue;
        if (index >= layoutIndex)
            applyLayout(index);
        break;
    }
}
