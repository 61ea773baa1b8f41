#include "preview/grid/previewvideoframe.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/simpplayback.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/ktcuruserright.h"
#include "services/ktlog.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QDateTime>

namespace previewvideoframeplayback {

// The one instant playback of the process. It is a child of the frame that
// opened it, so it goes with that frame; the pointer then clears itself.
QPointer<simpPlayback> &instantPlayback()
{
    static QPointer<simpPlayback> widget;
    return widget;
}

} // namespace previewvideoframeplayback

simpPlayback *PreviewVideoFrame::instantPlayback()
{
    return previewvideoframeplayback::instantPlayback().data();
}

void PreviewVideoFrame::openInstantPlayback()
{
    ktChannelData *channel = m_channel.data();
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    if (rights == nullptr || !rights->canPlayback(channel)) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(255), NoticeKind::Failure);
        return;
    }
    if (channel == nullptr)
        return;

    if (KTVideoScreen *grid = m_video->grid())
        grid->stopRestore();
    if (m_video->channel() != nullptr && channel != nullptr) {
        m_video->stopPreview();
        KTLog::instance()->logPreviewStopped(channel);
        emit previewStoped(this);
    }

    const QString lastPlayed = m_video->lastPlayedTimeText();
    QDateTime end;
    if (!lastPlayed.isEmpty())
        end = QDateTime::fromString(lastPlayed, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!end.isValid())
        end = QDateTime::currentDateTime();
    const QDateTime begin = end.addMSecs(-600000);

    m_video->hide();
    QPointer<simpPlayback> &current = previewvideoframeplayback::instantPlayback();
    if (simpPlayback *previous = current.data()) {
        // The cell showing the previous playback goes back to its live
        // picture first; deleting the widget alone would leave it blank.
        PreviewVideoFrame *owner = previous->ownerFrame();
        if (owner != nullptr && owner != this && previous->isShownOn(owner))
            owner->returnToLive(false);
        current = nullptr;
        delete previous;
    }
    auto *widget = new simpPlayback(this);
    current = widget;
    connect(widget, &simpPlayback::restorePreviewSig, this, &PreviewVideoFrame::restorePreviewSlot);
    widget->startSearch(this, channel, begin, end);
    widget->setGeometry(1, 1, width() - 2, height() - 2);
    widget->show();
}

bool PreviewVideoFrame::showsInstantPlayback(bool thisCell) const
{
    const simpPlayback *widget = previewvideoframeplayback::instantPlayback().data();
    if (widget == nullptr)
        return false;
    return widget->isShownOn(thisCell ? const_cast<PreviewVideoFrame *>(this) : nullptr);
}

void PreviewVideoFrame::restorePreviewSlot()
{
    returnToLive(true);
}

void PreviewVideoFrame::returnToLive(bool select)
{
    simpPlayback *widget = previewvideoframeplayback::instantPlayback().data();
    // Only the cell that hosts the playback has something to return from.
    if (widget == nullptr || widget->parent() != this)
        return;
    widget->stopPlayback();
    widget->hide();

    ktChannelData *channel = m_channel.data();
    // A cell already back on its live picture is left as it plays.
    if (channel != nullptr && !m_video->isPlaying()) {
        m_video->attachChannel(channel);
        placeVideo();
        switch (channel->m_previewStatus) {
        case 1:
        case 2:
        case 4:
        case 6:
            m_video->startStream();
            KTLog::instance()->logPreviewStarted(channel);
            break;
        default:
            break;
        }
    }
    m_video->show();
    if (select) {
        if (KTVideoScreen *grid = m_video->grid())
            grid->setSelectedVideo(this);
    }
}

void PreviewVideoFrame::placeInstantPlayback()
{
    if (showsInstantPlayback(true))
        instantPlayback()->setGeometry(1, 1, width() - 2, height() - 2);
}
