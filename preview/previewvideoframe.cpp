/*
 * Holds the channel of one grid cell and reports when its preview stops. setChannel stores the
 * pointer, and stopCellPreview can clear it before it emits previewStoped with the frame itself.
 * Mouse and resize events go on to QFrame, while drags are refused.
 */
#include "preview/previewvideoframe.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>

const char PreviewVideoFrame::dragFormat[] = "preview-video-drag";

// The frame starts without a Qt parent; the grid is only remembered, so whoever creates the frame
// must place it or delete it.
PreviewVideoFrame::PreviewVideoFrame(KTVideoScreen *grid)
    : QFrame(nullptr)
    , m_grid(grid)
{
    setAcceptDrops(true);
}

PreviewVideoFrame::~PreviewVideoFrame() = default;

void PreviewVideoFrame::setChannel(ktChannelData *channel, bool open)
{
    Q_UNUSED(open)
    m_channel = channel;
}

void PreviewVideoFrame::stopCellPreview(bool clearChannel)
{
    // Cleared before the signal, so a directly connected slot already finds no channel.
    if (clearChannel)
        m_channel = nullptr;
    emit previewStoped(this);
}

void PreviewVideoFrame::startChannelStream() {}
void PreviewVideoFrame::capture() {}
void PreviewVideoFrame::toggleRecord() {}
void PreviewVideoFrame::addTag() {}
void PreviewVideoFrame::setSoundOn(bool on) { Q_UNUSED(on) }
void PreviewVideoFrame::setSoundVolume(int volume) { Q_UNUSED(volume) }
void PreviewVideoFrame::setVideoScale(int proportion) { Q_UNUSED(proportion) }
void PreviewVideoFrame::openInstantPlayback() {}

bool PreviewVideoFrame::showsInstantPlayback(bool thisCell) const
{
    Q_UNUSED(thisCell)
    return false;
}

// Returns a new, empty object on each call, and the caller takes ownership.
QMimeData *PreviewVideoFrame::dragMimeData(const PreviewVideo *video)
{
    Q_UNUSED(video)
    return new QMimeData;
}

PreviewVideoFrame *PreviewVideoFrame::draggedFrame(const QDropEvent *event)
{
    // A null event gives a null frame instead of being dereferenced.
    return event != nullptr ? draggedFrame(event->source(), event->mimeData()) : nullptr;
}

PreviewVideoFrame *PreviewVideoFrame::draggedFrame(const QObject *source, const QMimeData *mime)
{
    Q_UNUSED(source)
    Q_UNUSED(mime)
    return nullptr;
}

void PreviewVideoFrame::restorePreviewSlot() {}

void PreviewVideoFrame::mousePressEvent(QMouseEvent *event) { QFrame::mousePressEvent(event); }
void PreviewVideoFrame::mouseReleaseEvent(QMouseEvent *event) { QFrame::mouseReleaseEvent(event); }
void PreviewVideoFrame::mouseMoveEvent(QMouseEvent *event) { QFrame::mouseMoveEvent(event); }
void PreviewVideoFrame::resizeEvent(QResizeEvent *event) { QFrame::resizeEvent(event); }
// Ignoring the enter event refuses the drag here, although the constructor accepts drops in
// general.
void PreviewVideoFrame::dragEnterEvent(QDragEnterEvent *event) { event->ignore(); }
void PreviewVideoFrame::dropEvent(QDropEvent *event) { event->ignore(); }

void PreviewVideoFrame::stopAndReport(bool clearChannel) { Q_UNUSED(clearChannel) }

bool PreviewVideoFrame::checkRight(bool allowed) const { return allowed; }

void PreviewVideoFrame::placeVideo() {}
