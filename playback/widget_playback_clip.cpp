/*
 * Lets the operator mark a time range on the timeline and download that range of the chosen
 * windows' records. The first press of the clip button turns clip mode on; the second reads the
 * two marks, builds one item per chosen window and passes the list to a dialog. The clipping flag
 * tells the two presses apart and has to change together with the button's look. Channels are
 * checked twice on the way: for the kind of device while items are gathered, and for the download
 * right just before the dialog opens.
 */
#include "playback/widget_playback.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "playback/widget_playback_downloadrecord_cut.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "services/ktcuruserright.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktcalendar.h"

#include <QDateTime>
#include <QPointer>

namespace pbclip {

// Without a message helper instance the text is dropped silently.
void notice(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(text, kind);
}

void setClipButton(SSToolButton *button, int tipId, const char *image)
{
    if (button == nullptr)
        return;
    button->setToolTip(LanguageTable::text(tipId));
    button->setStateImage(skinImagePath(QString::fromLatin1(image), true, QStringLiteral("svg")), 3, 48, 7, 0);
}

} // namespace pbclip

// The marks may come in either order, since the earlier one becomes the start: marks 10:05:00 and
// 10:00:00 give 10:00:00 to 10:05:00. A missing start mark counts as midnight, so two missing
// marks cover 00:00:00 to 23:59:59. Equal marks set empty, which callers must test before using
// the range.
ClipRange Widget_Playback::clipRange(const QDate &day, const QTime &startMark, const QTime &endMark)
{
    // An end mark past midnight reads as no time: the clip ends with the day.
    const QTime end = endMark.isValid() ? endMark : QTime(23, 59, 59);
    const QTime start = startMark.isValid() ? startMark : QTime(0, 0, 0);
    const QDateTime a(day, start);
    const QDateTime b(day, end);
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    ClipRange range;
    range.start = dateTimeTextToDevTime(std::min(a, b).toString(format));
    range.end = dateTimeTextToDevTime(std::max(a, b).toString(format));
    range.empty = a == b;
    return range;
}

int Widget_Playback::clipStreamType(const QString &streamText)
{
    // A window that has not opened a stream yet plays the main stream.
    return streamText == QLatin1String("sub stream") ? 1 : 0;
}

// Matches the window's own index rather than its place in the vector. The result is null for an
// unknown index and can be null for a window without a channel, so callers check it.
ktChannelData *Widget_Playback::channelOfWindow(int index) const
{
    for (Widget_Playback_Video *video : videos) {
        if (video != nullptr && video->index() == index)
            return video->channel();
    }
    return nullptr;
}

// Resets only the page's flag and button; the timeline's marks and mode are left to the caller.
void Widget_Playback::leaveClipMode()
{
    clipping = false;
    pbclip::setClipButton(ui != nullptr ? ui->m_pBtnClipVideo : nullptr, 41, "playback/Cut");
}

void Widget_Playback::onBtnClipVideoClicked()
{
    Widget_Playback_Video *current = currentVideo;
    if (current == nullptr || timeCtrl->recordSpanCount(current->index()) == 0)
        return;
    if (!clipping) {
        clipping = true;
        pbclip::setClipButton(ui->m_pBtnClipVideo, 224, "preview/SaveView");
        timeCtrl->setClipMode(true);
        timeCtrl->startClip();
        return;
    }

    KtCalendar *cal = dateCalendar();
    const QDate day = cal != nullptr ? cal->selectedDate() : QDate::currentDate();
    const ClipRange range = clipRange(day, timeCtrl->clipStartTime(), timeCtrl->clipEndTime());
    // Copies the spans by value, so the clip holds no pointers into the timeline's row.
    auto rowOf = [this](int window) {
        QList<RecordSpan> spans;
        for (const RecordSpan *span : timeCtrl->recordSpans(window))
            spans << *span;
        return spans;
    };
    auto streamOf = [this](int window) {
        // The stream the window plays its span with.
        for (Widget_Playback_Video *video : qAsConst(videos)) {
            if (video != nullptr && video->index() == window)
                return clipStreamType(video->spanStreamType());
        }
        return 0;
    };

    // A chosen channel of another kind of device can never be clipped: no
    // other mark or row makes it so, and clip mode holds the timeline's
    // clicks. The press ends clip mode with the notice.
    auto refuseOtherVendor = [this] {
        pbclip::notice(LanguageTable::text(1170), NoticeKind::Failure);
        leaveClipMode();
        timeCtrl->setClipMode(false);
        timeCtrl->resetClip();
    };

    QVector<ClipDownloadItem> clips;
    if (timeCtrl->rowMode() != 4) {
        const int window = timeCtrl->currentWindow();
        ktChannelData *ch = channelOfWindow(window);
        if (ch == nullptr)
            return;
        if (getChannelFactoryType(ch) != 0) {
            refuseOtherVendor();
            return;
        }
        // Returns with clip mode still on, so the marks can be changed and the button pressed
        // again.
        if (range.empty) {
            pbclip::notice(LanguageTable::text(1179), NoticeKind::Failure);
            return;
        }
        ClipDownloadItem clip;
        clip.windowIndex = window;
        clip.endTime = range.end;
        clip.startTime = range.start;
        clip.channel = ch;
        clip.spans = rowOf(window);
        clip.streamType = 0;
        clips << clip;
    } else {
        // One bit per window: a value of 5 (binary 101) chooses windows 0 and 2. The loop stops
        // below 32 because the mask is an int.
        const int rows = timeCtrl->clipWindows();
        for (int i = 0; i < videos.size() && i < 32; ++i) {
            ktChannelData *ch = channelOfWindow(i);
            if (timeCtrl->recordSpanCount(i) <= 0 || (rows & (1 << i)) == 0 || ch == nullptr)
                continue;
            // One such channel ends the whole press, and clips already gathered from earlier
            // windows are discarded.
            if (getChannelFactoryType(ch) != 0) {
                refuseOtherVendor();
                return;
            }
            if (range.empty)
                continue;
            ClipDownloadItem clip;
            clip.windowIndex = i;
            clip.endTime = range.end;
            clip.startTime = range.start;
            clip.channel = ch;
            clip.spans = rowOf(i);
            clip.streamType = streamOf(i);
            clips << clip;
        }
    }

    // The page may be destroyed before the call returns, so no member is touched until the guard
    // has been checked.
    QPointer<Widget_Playback> self(this);
    openClipDownload(clips);
    if (!self)
        return;
    leaveClipMode();
    timeCtrl->setClipMode(false);
    timeCtrl->resetClip();
}

void Widget_Playback::openClipDownload(const QVector<ClipDownloadItem> &clips)
{
    auto *content = new Widget_Playback_DownloadRecord_Cut;
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    int added = 0;
    // Rights are judged per channel: with two of three allowed, the dialog opens with two clips
    // and one notice names the third. A channel that no longer exists is skipped without a notice.
    for (const ClipDownloadItem &clip : clips) {
        ktChannelData *ch = clip.channel.data();
        if (ch != nullptr && rights != nullptr && rights->canDownloadRecord(ch)) {
            content->addClip(clip);
            ++added;
        } else if (ch != nullptr) {
            pbclip::notice(QStringLiteral("Channel %1 does not have permission to download video").arg(ch->name()),
                           NoticeKind::Failure);
        }
    }
    // Nothing has taken over the content yet, so it is deleted here.
    if (added == 0) {
        delete content;
        return;
    }
    content->InitDownloadWnd();
    runDialogContent(clipDialogRunner, content, LanguageTable::text(72));
}

// Drops the marks without a download; the next press of the clip button starts a new clip.
void Widget_Playback::resetVideoClipRespone()
{
    leaveClipMode();
    timeCtrl->resetClip();
}
