#include "preview/grid/previewvideoframe.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewcellregistry.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/ktcuruserright.h"
#include "services/ktlog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/tables/dragpayload.h"
#include "widgets/tables/mimedata.h"
#include "widgets/video/previewlogging.h"

#include <QApplication>
#include <QDebug>
#include <QDrag>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QResizeEvent>

#include <cstring>

const char PreviewVideoFrame::dragFormat[] = "preview-video-drag";

PreviewVideoFrame::PreviewVideoFrame(KTVideoScreen *grid)
    : QFrame(grid)
    , m_grid(grid)
{
    setAcceptDrops(true);
    m_video = new PreviewVideo(this, this);
    qCDebug(lcPreview) << "start prev:" << static_cast<void *>(m_video);

    connect(m_video, &PreviewVideo::videoStatusChanged, this, &PreviewVideoFrame::videoStatusChanged);
    connect(m_video, &PreviewVideo::ChNStalkStatusChanged, this,
            &PreviewVideoFrame::ChNStalkStatusChangedreq);
    if (m_grid != nullptr) {
        connect(m_video, &PreviewVideo::stopAllPreview, m_grid, &KTVideoScreen::stopAllPreviewClicked);
        connect(m_video, &PreviewVideo::SendActivatePreviewSig, m_grid, &KTVideoScreen::ActivatePreview);
    }
    // Cell drags name this frame's video by address: drops are taken only
    // from frames that are alive.
    DragPayload::registerSource(this);
}

PreviewVideoFrame::~PreviewVideoFrame()
{
    DragPayload::unregisterSource(this);
    // The video goes first, while this frame is still whole: it may stop its
    // stream and signal through the frame as it closes.
    delete m_video;
    m_video = nullptr;
}

void PreviewVideoFrame::setChannel(ktChannelData *channel, bool open)
{
    if (channel == nullptr) {
        stopCellPreview(true);
        return;
    }

    if (m_video->channel() == channel && m_video->isPlaying()) {
        channel->setPreviewStatus(2, true);
        qCDebug(lcPreview) << "opend vido ch:" << channel->name();
        return;
    }

    stopCellPreview(true);

    // A channel plays at most once per grid; other grids keep theirs.
    const QList<PreviewVideo *> cells = PreviewCellRegistry::previewCellsOfChannel(channel);
    for (PreviewVideo *cell : cells) {
        PreviewVideoFrame *other = cell->frame();
        if (other != nullptr && other != this && other->m_grid == m_grid)
            other->stopCellPreview(true);
    }

    m_video->attachChannel(channel);
    placeVideo();
    m_channel = channel;
    if (open)
        startChannelStream();
    m_video->show();
}

ktChannelData *PreviewVideoFrame::channel() const
{
    return m_channel;
}

void PreviewVideoFrame::stopCellPreview(bool clearChannel)
{
    KTVideoScreen *grid = m_video->grid();
    if (grid != nullptr)
        grid->stopRestore();
    if (m_video->channel() == nullptr || m_channel == nullptr)
        return;
    m_video->stopPreview();
    KTLog::instance()->logPreviewStopped(m_channel);
    if (clearChannel)
        m_channel = nullptr;
    emit previewStoped(this);
}

void PreviewVideoFrame::startChannelStream()
{
    ktChannelData *channel = m_video->channel();
    if (channel == nullptr)
        return;
    switch (channel->m_previewStatus) {
    case 1:
    case 2:
    case 4:
    case 6:
        m_video->startStream();
        KTLog::instance()->logPreviewStarted(m_channel);
        break;
    default:
        // Offline, or offline while playing: the channel stays bound until it
        // comes back.
        break;
    }
}

bool PreviewVideoFrame::checkRight(bool allowed) const
{
    if (allowed)
        return true;
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showResultMessage(LanguageTable::text(183), NoticeKind::Failure);
    return false;
}

void PreviewVideoFrame::capture()
{
    if (!m_video->isPlaying())
        return;
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    if (!checkRight(rights != nullptr && rights->canCapture(m_video->channel())))
        return;
    m_video->capture();
}

void PreviewVideoFrame::toggleRecord()
{
    if (!m_video->isPlaying())
        return;
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    if (!checkRight(rights != nullptr && rights->canRecord(m_video->channel())))
        return;
    m_video->toggleManualRecord();
}

void PreviewVideoFrame::addTag()
{
    if (m_video->isPlaying())
        m_video->addTag();
}

void PreviewVideoFrame::setSoundOn(bool on)
{
    m_video->setSound(on);
}

void PreviewVideoFrame::setSoundVolume(int volume)
{
    if (m_video->isPlaying())
        m_video->setSoundVolume(volume);
}

void PreviewVideoFrame::setVideoScale(int proportion)
{
    if (m_video->isPlaying())
        m_video->setVideoScale(proportion);
}

QMimeData *PreviewVideoFrame::dragMimeData(const PreviewVideo *video)
{
    const quintptr address = reinterpret_cast<quintptr>(video);
    static_assert(sizeof(address) == 8, "the cell drag holds a 64-bit address");
    auto *mime = new MimeData<PreviewVideo *>;
    mime->setData(QLatin1String(dragFormat),
                  QByteArray(reinterpret_cast<const char *>(&address), int(sizeof(address))));
    return mime;
}

PreviewVideoFrame *PreviewVideoFrame::draggedFrame(const QDropEvent *event)
{
    return event != nullptr ? draggedFrame(event->source(), event->mimeData()) : nullptr;
}

PreviewVideoFrame *PreviewVideoFrame::draggedFrame(const QObject *source, const QMimeData *mime)
{
    // Liveness first: only a registered frame is looked at as a frame.
    if (!DragPayload::isLiveSource(source) || mime == nullptr)
        return nullptr;
    auto *frame = qobject_cast<PreviewVideoFrame *>(const_cast<QObject *>(source));
    if (frame == nullptr || frame->m_video == nullptr)
        return nullptr;
    const QByteArray payload = mime->data(QLatin1String(dragFormat));
    quintptr address = 0;
    if (payload.size() != int(sizeof(address)))
        return nullptr;
    std::memcpy(&address, payload.constData(), sizeof(address));
    // The address is only compared, never followed.
    if (address != reinterpret_cast<quintptr>(frame->m_video))
        return nullptr;
    return frame;
}

void PreviewVideoFrame::placeVideo()
{
    m_video->setGeometry(1, 1, width() - 2, height() - 2);
}

void PreviewVideoFrame::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPosition = event->pos();
        event->accept();
    } else {
        event->ignore();
    }
}

void PreviewVideoFrame::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        event->ignore();
}

void PreviewVideoFrame::mouseMoveEvent(QMouseEvent *event)
{
    // While the digital zoom is on, moves draw the zoom selection.
    if (m_channel == nullptr || m_video->isZoomOn())
        return;
    if (!(event->buttons() & Qt::LeftButton) || !m_dragArmed) {
        event->ignore();
        return;
    }
    if ((event->pos() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        // Only the last drag is kept: a cell may start many over its life.
        delete findChild<QDrag *>(QString(), Qt::FindDirectChildrenOnly);
        auto *drag = new QDrag(this);
        drag->setMimeData(dragMimeData(m_video));
        drag->setPixmap(
            QPixmap(skinImagePath(QStringLiteral("model/ch_online"), true, QStringLiteral("svg")))
                .scaledToHeight(20, Qt::FastTransformation));
        drag->setHotSpot(QPoint(20, 13));
        drag->exec(Qt::MoveAction);
    }
    event->accept();
}

void PreviewVideoFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeInstantPlayback();
    placeVideo();
}

void PreviewVideoFrame::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData() != nullptr && event->mimeData()->hasFormat(QLatin1String(dragFormat))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PreviewVideoFrame::dropEvent(QDropEvent *event)
{
    if (event->mimeData() == nullptr || !event->mimeData()->hasFormat(QLatin1String(dragFormat))) {
        event->ignore();
        return;
    }
    // A payload that is not a live cell's own video is refused unread.
    PreviewVideoFrame *dragged = draggedFrame(event);
    if (dragged == nullptr) {
        event->ignore();
        return;
    }
    if (dragged != this)
        emit switchVideoFrame(dragged, this);
    event->accept();
}
