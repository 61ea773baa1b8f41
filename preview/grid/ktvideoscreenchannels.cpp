// The grid's channel operations: which cell gets which channel, in which
// stream, which channels are refused and with which notice, stop of all cells
// and the restore of the previous preview after a restart.

#include "preview/grid/ktvideoscreen.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "preview/grid/previewcellregistry.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/grid/videocontrolbarmanager.h"
#include "preview/ktpreview.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/ktcuruserright.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/video/previewlogging.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QTimer>

namespace KTVideoScreenChannels {

bool isBrand001()
{
    return Brands::customer001();
}

bool mayLiveView(ktChannelData *channel)
{
    const KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    return channel != nullptr && rights != nullptr && rights->canLiveView(channel);
}

bool isOffline(const ktChannelData *channel)
{
    return channel->m_previewStatus == 0 || channel->m_previewStatus == 3;
}

void showNotice(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showResultMessage(text, kind);
}

// The stream a channel opens in when the operator did not choose one: main for
// other vendors' devices, else the configured live default.
int defaultStreamType(ktChannelData *channel)
{
    if (getChannelFactoryType(channel) != 0)
        return 0;
    const LocalConfig *config = LocalConfig::instance();
    return config != nullptr && getSettingInt(config->liveDefaultStream) == 1 ? 1 : 0;
}

} // namespace KTVideoScreenChannels

int KTVideoScreen::cellLimit()
{
    return deviceLoginMode == 1 || KTVideoScreenChannels::isBrand001() ? 64 : maxCellCount;
}

QString KTVideoScreen::refusedChannelsNotice(const QList<ktChannelData *> &refused, int offline, int noRight)
{
    if (refused.isEmpty())
        return QString();
    QString text;
    if (refused.size() == 1)
        text = LanguageTable::text(282) + refused.first()->name() + QLatin1Char(' ');
    else
        text = LanguageTable::text(254);
    if (offline > 0 && noRight == 0)
        text += LanguageTable::text(37);
    else if (offline > 0)
        text += LanguageTable::text(182);
    else if (noRight > 0)
        text += LanguageTable::text(183);
    return text;
}

void KTVideoScreen::openChannel(ktChannelData *ch)
{
    if (ch == nullptr)
        return;
    ch->m_streamType = qulonglong(deviceLoginMode == 1 ? previewStreamType
                                                       : KTVideoScreenChannels::defaultStreamType(ch));
    if (!KTVideoScreenChannels::mayLiveView(ch)) {
        KTVideoScreenChannels::showNotice(LanguageTable::text(183), NoticeKind::Failure);
        return;
    }
    if (KTVideoScreenChannels::isOffline(ch)) {
        KTVideoScreenChannels::showNotice(LanguageTable::text(164), NoticeKind::Failure);
        return;
    }
    if (m_cells.isEmpty())
        return;
    if (m_pSelectedVideo != nullptr) {
        m_pSelectedVideo->setChannel(ch, true);
    } else {
        const int windows = m_pDisplayedLayout != nullptr ? m_pDisplayedLayout->windowCount() : 1;
        int i = 0;
        while (i < windows && i < m_cells.size() && m_cells.at(i)->channel() != nullptr)
            ++i;
        if (i < windows && i >= m_cells.size())
            i = windows;
        PreviewVideoFrame *cell = m_cells.at(qMin(i, m_cells.size() - 1));
        cell->setChannel(ch, true);
        setSelectedVideo(cell);
    }
    syncGroupTree();
    updatePageInfo();
}

bool KTVideoScreen::showsChannel(ktChannelData *channel) const
{
    const QList<PreviewVideo *> cells = PreviewCellRegistry::previewCellsOfChannel(channel);
    for (PreviewVideo *video : cells) {
        if (video != nullptr && video->grid() == this)
            return true;
    }
    return false;
}

void KTVideoScreen::openChannels(QList<ktChannelData *> chs, int widgetNum, bool bSend)
{
    if (m_cells.isEmpty())
        return;
    const int limit = cellLimit();
    // Every cell opened lets the event loop run: a device deleted meanwhile
    // frees its channels, and the grid itself may go with its page.
    QList<QPointer<ktChannelData>> channels;
    channels.reserve(chs.size());
    for (ktChannelData *channel : chs)
        channels.append(channel);
    const QPointer<KTVideoScreen> alive(this);
    int k = 0;
    for (const QPointer<ktChannelData> &channel : channels) {
        if (channel.isNull() || showsChannel(channel))
            continue;
        while (k < m_cells.size() && m_cells.at(k)->channel() != nullptr)
            ++k;
        if (k >= limit)
            break;
        if (k == m_cells.size())
            createCell(false);
        m_cells.at(k)->setChannel(channel, true);
        QCoreApplication::processEvents();
        if (alive.isNull())
            return;
    }
    updatePageInfo();
    int n = occupiedCellCount();
    KTVideoScreenLayoutManager *layouts = KTVideoScreenLayoutManager::instance();
    const KTVideoScreenLayout *layout =
        layouts != nullptr && widgetNum >= 0 && widgetNum < layouts->layoutCount() ? layouts->layoutAt(widgetNum)
                                                                                   : nullptr;
    if (layout != nullptr)
        n = layout->windowCount();
    if (bSend)
        emit ChangeScreenLayoutRequest(n);
}

int KTVideoScreen::occupiedCellCount() const
{
    int n = 0;
    for (const PreviewVideoFrame *cell : m_cells) {
        if (cell->channel() != nullptr)
            ++n;
    }
    return n;
}

void KTVideoScreen::openSplitChannels(const QList<ktChannelData *> &channels)
{
    QList<ktChannelData *> open;
    QList<ktChannelData *> refused;
    int offline = 0;
    int noRight = 0;
    for (ktChannelData *channel : channels) {
        if (channel == nullptr)
            continue;
        if (!KTVideoScreenChannels::isOffline(channel)) {
            if (KTVideoScreenChannels::mayLiveView(channel)) {
                open.append(channel);
                continue;
            }
            ++noRight;
        } else {
            ++offline;
        }
        refused.append(channel);
    }
    const QString notice = refusedChannelsNotice(refused, offline, noRight);
    if (!notice.isEmpty())
        KTVideoScreenChannels::showNotice(notice, NoticeKind::Failure);
    openChannels(open, -1, true);
}

void KTVideoScreen::openGroupRequest(ktItemData *item)
{
    stopRestore();
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (item == nullptr || tree == nullptr)
        return;
    const QList<ktChannelData *> channels = tree->channelsUnder(item);
    for (ktChannelData *channel : channels) {
        if (channel != nullptr)
            channel->m_streamType = qulonglong(KTVideoScreenChannels::defaultStreamType(channel));
    }
    openSplitChannels(channels);
}

void KTVideoScreen::openRootRequest(ktItemData *item)
{
    if (item == nullptr)
        return;
    // Each group lets the event loop run while it opens.
    QList<QPointer<ktItemData>> children;
    for (int row = 0; row < item->childCount(); ++row)
        children.append(item->childAt(row));
    const QPointer<KTVideoScreen> alive(this);
    for (const QPointer<ktItemData> &child : children) {
        if (child.isNull())
            continue;
        openGroupRequest(child);
        if (alive.isNull())
            return;
    }
}

void KTVideoScreen::openAllPreview()
{
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    if (device == nullptr)
        return;
    const QList<ktChannelData *> channels = device->m_ChnList;
    for (ktChannelData *channel : channels) {
        if (channel != nullptr)
            channel->m_streamType = qulonglong(previewStreamType);
    }
    const QPointer<DeviceIteminfo> login(device);
    const QPointer<KTVideoScreen> alive(this);
    openSplitChannels(channels);
    if (alive.isNull())
        return;
    if (deviceLoginMode == 1 && !login.isNull() && login->isIpc() && !m_cells.isEmpty())
        setSelectedVideo(m_cells.first());
    else
        setSelectedVideo(nullptr);
}

void KTVideoScreen::openDevAllPreview(bool bdevAuto, bool first)
{
    Q_UNUSED(bdevAuto)
    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    if (login == nullptr)
        return;
    const QList<ktChannelData *> channels = login->m_ChnList;
    if (channels.isEmpty() || channels.first() == nullptr || channels.first()->device() == nullptr)
        return;
    const DeviceIteminfo *device = channels.first()->device();
    const bool brand001 = KTVideoScreenChannels::isBrand001();
    QList<ktChannelData *> kept;
    int noRight = 0;
    for (ktChannelData *channel : channels) {
        if (channel == nullptr)
            continue;
        channel->m_streamType = qulonglong(previewStreamType);
        if (!brand001 && KTVideoScreenChannels::isOffline(channel))
            continue;
        if (KTVideoScreenChannels::mayLiveView(channel))
            kept.append(channel);
        else
            ++noRight;
    }
    if (noRight > 0)
        KTVideoScreenChannels::showNotice(LanguageTable::text(183), NoticeKind::Failure);
    const int count = device->ChannelNum;
    for (int k = 0; k < kept.size() && k < maxCellCount; ++k) {
        if (k >= m_cells.size()) {
            // Cells are made for the device's channels only; a channel beyond
            // them has no cell to go to.
            if (k >= count)
                continue;
            while (m_cells.size() <= k)
                createCell(false);
        }
        ktChannelData *channel = kept.at(k);
        qCDebug(lcPreview) << "open video ch:" << channel->name();
        m_cells.at(k)->setChannel(channel, true);
    }
    updatePageInfo();
    if (first)
        emit ChangeScreenLayoutRequest(brand001 && count == 8 ? 9 : count);
    if (!m_cells.isEmpty())
        setSelectedVideo(m_cells.first());
}

void KTVideoScreen::openViewChannels(const QMap<ktChannelData *, int> &channels)
{
    if (m_pViewChannelTimer == nullptr) {
        m_pViewChannelTimer = new QTimer(this);
        m_pViewChannelTimer->setSingleShot(true);
        connect(m_pViewChannelTimer, &QTimer::timeout, this, &KTVideoScreen::openNextViewChannels);
    }
    // A new view replaces what is left of the one before.
    m_pViewChannelTimer->stop();
    m_pendingViewChannels.clear();
    m_nViewChannelCount = 0;
    m_bViewChannelPaused = false;
    for (auto it = channels.constBegin(); it != channels.constEnd(); ++it)
        m_pendingViewChannels.append(qMakePair(QPointer<ktChannelData>(it.key()), it.value()));
    openNextViewChannels();
}

void KTVideoScreen::openNextViewChannels()
{
    // Every eighth channel waits for the pacing interval before it opens; the
    // wait runs on the timer, not on the GUI thread.
    while (!m_pendingViewChannels.isEmpty()) {
        const QPointer<ktChannelData> channel = m_pendingViewChannels.first().first;
        const int index = m_pendingViewChannels.first().second;
        if (channel.isNull() || !KTVideoScreenChannels::mayLiveView(channel) || index < 0
            || index >= m_cells.size()) {
            m_pendingViewChannels.removeFirst();
            continue;
        }
        if ((m_nViewChannelCount + 1) % 8 == 0 && !m_bViewChannelPaused) {
            m_bViewChannelPaused = true;
            m_pViewChannelTimer->start(m_nViewChannelPause);
            return;
        }
        m_bViewChannelPaused = false;
        m_pendingViewChannels.removeFirst();
        ++m_nViewChannelCount;
        m_cells.at(index)->setChannel(channel, true);
    }
}

void KTVideoScreen::setViewChannelPause(int ms)
{
    m_nViewChannelPause = ms;
}

void KTVideoScreen::stopAllPreview()
{
    // What is left of a view's channels would land in the emptied cells.
    if (m_pViewChannelTimer != nullptr)
        m_pViewChannelTimer->stop();
    m_pendingViewChannels.clear();
    if (deviceLoginMode == 1) {
        for (PreviewVideoFrame *cell : qAsConst(m_cells)) {
            if (cell->channel() != nullptr && cell->video() != nullptr)
                cell->video()->videoLostForVideoScreen(true);
        }
    } else {
        // Each stop lets the event loop run.
        QList<QPointer<PreviewVideoFrame>> cells;
        for (PreviewVideoFrame *cell : qAsConst(m_cells))
            cells.append(cell);
        const QPointer<KTVideoScreen> alive(this);
        for (const QPointer<PreviewVideoFrame> &cell : cells) {
            if (cell.isNull() || cell->channel() == nullptr)
                continue;
            cell->stopCellPreview(true);
            QCoreApplication::processEvents();
            if (alive.isNull())
                return;
        }
    }
    if (m_pControlBarManager != nullptr)
        m_pControlBarManager->hideBar();
    updatePageInfo();
}

void KTVideoScreen::savePreviewStatus(MainViewStatus &status) const
{
    status.isFullScreen = m_bFullScreen;
    status.screenBeginIndex = m_nFirstCell;
    status.isScreenEnlarge =
        m_pChosenLayout != m_pSingleLayout && m_pDisplayedLayout == m_pSingleLayout ? 1 : 0;
    status.stream_status.clear();
    for (int i = 0; i < m_cells.size(); ++i) {
        PreviewVideoFrame *cell = m_cells.at(i);
        if (cell->channel() == nullptr)
            continue;
        StreamStatus entry;
        entry.groupChannelID = qint64(cell->channel()->id());
        entry.videoIndex = i;
        entry.isCurSelected = cell == m_pSelectedVideo ? 1 : 0;
        entry.isSoundOn = cell->video() != nullptr && cell->video()->isSoundOn() ? 1 : 0;
        status.stream_status.append(entry);
    }
}

void KTVideoScreen::restorePreviewStatus(const MainViewStatus &status)
{
    const LocalConfig *config = LocalConfig::instance();
    if (config == nullptr || !readBoolSetting(config->liveViewStatus))
        return;
    unfollowWaitingChannels();
    m_restoreStatus = status;
    m_bRestorePending = true;
    // The page lays out the saved layout first; the first attempt comes from
    // the event loop.
    postRestoreAttempt();
}

void KTVideoScreen::postRestoreAttempt()
{
    if (m_bRestoreAttemptPosted)
        return;
    m_bRestoreAttemptPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bRestoreAttemptPosted = false;
            if (m_bRestorePending)
                doRestorePreview();
        },
        Qt::QueuedConnection);
}

void KTVideoScreen::followWaitingChannels()
{
    unfollowWaitingChannels();
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr)
        return;
    // A waiting channel opens once its device tells its state (a login, a
    // logout and a channel report all write it); one that goes with its
    // device is dropped at the next attempt.
    for (const StreamStatus &entry : qAsConst(m_restoreStatus.stream_status)) {
        ktChannelData *channel = tree->findChannel(qulonglong(entry.groupChannelID));
        if (channel == nullptr)
            continue;
        m_restoreFollowers.append(
            connect(channel, &ktChannelData::stateUpdated, this, &KTVideoScreen::postRestoreAttempt));
        m_restoreFollowers.append(
            connect(channel, &QObject::destroyed, this, &KTVideoScreen::postRestoreAttempt));
    }
}

void KTVideoScreen::unfollowWaitingChannels()
{
    for (const QMetaObject::Connection &follower : qAsConst(m_restoreFollowers))
        QObject::disconnect(follower);
    m_restoreFollowers.clear();
}

void KTVideoScreen::doRestorePreview()
{
    // Nothing while hidden: showing the grid tries again.
    if (!m_bRestorePending || !isVisible())
        return;
    // An entry once done stays done: later attempts only try the entries
    // still waiting for their channel, and leave the cells already restored
    // as they are.
    QList<StreamStatus> waiting;
    const QList<StreamStatus> entries = m_restoreStatus.stream_status;
    const QPointer<KTVideoScreen> alive(this);
    m_bRestoring = true;
    for (const StreamStatus &entry : entries) {
        const int done = restoreCell(entry);
        if (alive.isNull())
            return;
        if (done == 0)
            waiting.append(entry);
    }
    // A first cell beyond what the grid ever holds is not trusted.
    const int begin = m_restoreStatus.screenBeginIndex;
    m_nFirstCell = begin >= 0 && begin < maxCellCount ? begin : 0;
    layoutWindows(m_nFirstCell);
    if (m_restoreStatus.isScreenEnlarge != 0 && !isMaximised() && m_nFirstCell < m_cells.size()) {
        setSelectedVideo(m_cells.at(m_nFirstCell));
        maxmizeOrRestoreVideo();
    }
    if (!m_cells.isEmpty() && m_pSelectedVideo != nullptr && !isCellOnPage(m_pSelectedVideo))
        setSelectedVideo(m_cells.first());
    m_bRestoring = false;
    m_restoreStatus.stream_status = waiting;
    if (waiting.isEmpty()) {
        m_bRestorePending = false;
        unfollowWaitingChannels();
        if (m_restoreStatus.isFullScreen)
            dofullOrRestoreScreen();
    } else {
        followWaitingChannels();
    }
}

int KTVideoScreen::restoreCell(const StreamStatus &entry)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    ktChannelData *channel = tree != nullptr ? tree->findChannel(qulonglong(entry.groupChannelID)) : nullptr;
    if (channel == nullptr) {
        qCDebug(lcPreview) << "KTVideoScreen:openChannelInVideo: ch == NULL";
        return 1;
    }
    if (channel->device() == nullptr)
        return 1;
    // The grid never holds more cells than this; a saved index outside them
    // was not written by the grid and is dropped.
    if (entry.videoIndex < 0 || entry.videoIndex >= maxCellCount)
        return 1;
    while (m_cells.size() <= entry.videoIndex)
        createCell(false);
    // Until its device has logged in and told the channel's state, the
    // channel reads offline: the entry waits for the next attempt. Any other
    // state is put into the cell as a dropped channel is (an asleep channel
    // plays; one that is offline while playing stays bound until it is back).
    if (channel->m_previewStatus == 0)
        return 0;
    if (KTVideoScreenChannels::mayLiveView(channel)) {
        PreviewVideoFrame *cell = m_cells.at(entry.videoIndex);
        cell->setChannel(channel, true);
        if (entry.isSoundOn != 0)
            cell->setSoundOn(true);
        if (entry.isCurSelected != 0)
            setSelectedVideo(cell);
    }
    return 1;
}
