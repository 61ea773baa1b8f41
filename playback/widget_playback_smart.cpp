// Smart search of the remote playback page: the page switches to one window,
// the operator marks cells of the played picture on the window's overlay and
// the day search asks the recorder for the recordings with motion there.
#include "playback/widget_playback.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "playback/widget_playback_smartrect.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QCheckBox>
#include <QPointer>
#include <QToolButton>

// The folder's sources share one unity batch: these names stay in their own namespace.
namespace smartsearch {

void notice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

} // namespace smartsearch

void Widget_Playback::connectSmartSearch()
{
    // The tree refuses a second playback channel only while this page is in
    // the mode; a page that starts is not.
    if (deviceLoginMode == 0) {
        if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
            tree->setSingleChannelPlayback(false);
    }
    connect(ui->m_pBtnSmartSearch, &QAbstractButton::clicked, this, &Widget_Playback::OnSmartSearch);
    connect(ui->smarttoolbtn, &QAbstractButton::clicked, this, &Widget_Playback::SmartSearchOperation);
    connect(ui->ClearToolbtn, &QAbstractButton::clicked, this, &Widget_Playback::SmartSearchOperation);
    for (Widget_Playback_Video *video : qAsConst(videos))
        connect(video, &Widget_Playback_Video::SmartPlaySig, this, &Widget_Playback::emitSmartPlaySig);
}

void Widget_Playback::OnSmartSearch()
{
    if (anyWindowPlaying()) {
        smartsearch::notice(823, NoticeKind::Failure);
        return;
    }

    ktTreeModel *tree = deviceLoginMode == 0 ? Model_ServiceLocator::getTreeModel() : nullptr;
    // Every window gives its channel up: in the mode one channel plays, and
    // back in the grid none is left from the mode.
    for (Widget_Playback_Video *video : qAsConst(videos)) {
        ktChannelData *channel = video->channel();
        if (channel == nullptr)
            continue;
        if (tree != nullptr) {
            tree->setData(tree->indexForItem(channel), 0, ktTreeModel::SilentPlaybackCheckRole);
            searchRecFilesByMonth(channel);
        }
        timeCtrl->clearRecordSpans(video->index());
        video->setKeepChannel(false);
        video->releaseChannelUnlessKept();
    }
    if (deviceLoginMode != 0) {
        for (QCheckBox *box : qAsConst(channelCheckBoxes)) {
            if (box != nullptr)
                box->setChecked(false);
        }
    }

    smartSearch = !smartSearch;
    if (tree != nullptr)
        tree->setSingleChannelPlayback(smartSearch);
    videoGrid->setSmartSearch(smartSearch);

    // Buttons hidden for the brand or the login stay hidden on the way back.
    const QList<QWidget *> gridButtons{ui->m_pBtnPlayAll,  ui->m_pBtnStopAll,  ui->m_pBtnFisheye,
                                       ui->m_pBtnDownload, ui->m_pBtnClipVideo, ui->m_pBtnFullScreen};
    if (smartSearch) {
        smartHiddenButtons.clear();
        for (QWidget *button : gridButtons) {
            if (!button->isHidden())
                smartHiddenButtons.append(button);
            button->hide();
        }
    } else {
        for (const QPointer<QWidget> &button : qAsConst(smartHiddenButtons)) {
            if (button != nullptr)
                button->show();
        }
        smartHiddenButtons.clear();
    }
    ui->m_pBtnLayoutMenu->setVisible(!smartSearch && maxVideoCount > 4);
    ui->m_pBtnPlaySmart->setEnabled(!smartSearch);
    ui->smarttoolbtn->setVisible(smartSearch);
    ui->ClearToolbtn->setVisible(smartSearch);

    Widget_Playback_Video *window = currentVideo;
    if (window == nullptr && currentIndex >= 0 && currentIndex < videos.size())
        window = videos.at(currentIndex);
    if (smartSearch) {
        if (window != nullptr)
            window->setSmartMode(true);
    } else {
        // Whichever window took the mode leaves it with the page.
        for (Widget_Playback_Video *video : qAsConst(videos))
            video->setSmartMode(false);
    }

    if (smartSearch) {
        // The grid comes back as the operator left it, single window or not.
        prevLayoutIndex = layoutIndex;
        if (layoutIndex != 0)
            setVideoLayout(0);
    } else {
        setVideoLayout(prevLayoutIndex);
    }
}

void Widget_Playback::SmartSearchOperation()
{
    const QObject *from = sender();
    const bool search = from != nullptr && from == ui->smarttoolbtn;
    const bool clear = from != nullptr && from == ui->ClearToolbtn;
    Widget_Playback_Video *window = currentVideo;
    if ((!search && !clear) || window == nullptr)
        return;
    if (!window->checkPlayable())
        return;
    if (clear) {
        if (widget_playback_SmartRect *overlay = widget_playback_SmartRect::of(window))
            overlay->clearRect();
        return;
    }
    runSmartSearch(window);
}

void Widget_Playback::runSmartSearch(Widget_Playback_Video *window)
{
    ktChannelData *channel = window->channel();
    if (channel == nullptr)
        return;
    treeKind = 0;
    beginSearchRun();
    searchKind = 1;
    monthReplies = 0;
    if (window->isPlaying())
        window->stopPlay();
    window->setKeepChannel(false);
    timeCtrl->clearRecordSpans(window->index());
    if (startRecordSearch(channel, window->index(), false)) {
        treeKind = 0;
        QPointer<Widget_Playback> self(this);
        QPointer<Widget_Playback_Video> guard(window);
        startSearchWait();
        // The page or the window may have gone while the search ran.
        if (self.isNull() || guard.isNull())
            return;
        window->play();
    }
    if (window->isPlaying())
        setDateCalendarEnabled(false);
}

QJsonArray Widget_Playback::smartRegionOfSearch(Widget_Playback_Video *window, bool wholePicture)
{
    widget_playback_SmartRect *overlay = widget_playback_SmartRect::of(window);
    smartregion::Words region{};
    if (wholePicture) {
        if (overlay != nullptr)
            overlay->clearRect();
    } else if (overlay != nullptr) {
        region = overlay->region();
    }
    QJsonArray words;
    for (quint32 word : smartregion::wordsToSend(region))
        words.append(qint64(word));
    return words;
}

void Widget_Playback::emitSmartPlaySig(bool b)
{
    emit smartPlayBackSig(b);
}
