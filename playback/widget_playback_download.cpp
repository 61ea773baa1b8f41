/*
 * Answers the download button for the current playback window: it checks that the window has
 * recordings and that the user may download its channel, then opens a dialog on the window's
 * recorded spans.
 */
#include "playback/widget_playback.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "playback/widget_playback_downloadrecord_file.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_video.h"
#include "services/ktcuruserright.h"
#include "widgets/dialogs/dialog_base.h"

#include <QPointer>

void Widget_Playback::onBtnDownloadClicked()
{
    Widget_Playback_Video *video = currentVideo;
    if (video == nullptr || timeCtrl == nullptr)
        return;
    // The index is fixed here and captured below, so the dialog stays with this window even if
    // currentVideo changes.
    const int window = video->index();
    if (timeCtrl->recordSpanCount(window) == 0) {
        showNoticeText(LanguageTable::text(824), NoticeKind::Failure);
        return;
    }
    ktChannelData *channel = video->channel();
    // The button follows the right, but the right may have changed since.
    const KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    if (channel == nullptr || rights == nullptr || !rights->canDownloadRecord(channel)) {
        showNoticeText(QStringLiteral("Channel %1 does not have permission to download video")
                           .arg(channel != nullptr ? channel->name() : QString()),
                       NoticeKind::Failure);
        return;
    }
    auto *content = new Widget_Playback_DownloadRecord_File;
    // The dialog asks for the spans again through this guarded pointer; once the timeline is
    // destroyed the callback returns an empty list instead of reading freed memory.
    const QPointer<Widget_Playback_TimeCtrl> timeline(timeCtrl);
    content->setChannelRecords(channel, timeCtrl->recordSpans(window), [timeline, window] {
        return timeline != nullptr ? timeline->recordSpans(window) : QList<RecordSpan *>();
    });
    runDialogContent(downloadDialogRunner, content, LanguageTable::text(72));
}
