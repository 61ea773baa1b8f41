#include "localrecord/files/thumbnailloader.h"

#include "core/outsidepicture.h"
#include "core/skinresource.h"
#include "localrecord/files/localfileslogging.h"
#include "services/filenaming.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>

#include <atomic>

// What the tasks share with the loader; it outlives the loader while a task
// still holds it.
struct ThumbnailLoader::Shared
{
    std::atomic<bool> closing{false};
    QMutex decoderLock;
    Decoder decoder;
};

namespace {

int defaultThreadCount()
{
    return qBound(1, QThread::idealThreadCount(), 4);
}

} // namespace

ThumbnailLoader::ThumbnailLoader(QObject *parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
    , m_pool(new QThreadPool(this))
{
    m_pool->setMaxThreadCount(defaultThreadCount());
    // Threads that sit idle end soon; a page loads in a burst.
    m_pool->setExpiryTimeout(5000);
}

ThumbnailLoader::~ThumbnailLoader()
{
    m_shared->closing = true;
    m_pool->clear();
    // Only the decodes under way remain: one scaled picture per thread.
    m_pool->waitForDone();
}

void ThumbnailLoader::setThreadCount(int count)
{
    m_pool->setMaxThreadCount(qMax(1, count));
}

int ThumbnailLoader::threadCount() const
{
    return m_pool->maxThreadCount();
}

void ThumbnailLoader::setDecoder(Decoder decoder)
{
    QMutexLocker lock(&m_shared->decoderLock);
    m_shared->decoder = std::move(decoder);
}

void ThumbnailLoader::load(quint64 generation, int position, const QString &path,
                           bool recordsMode, const QSize &size)
{
    std::shared_ptr<Shared> shared = m_shared;
    m_pool->start([this, shared, generation, position, path, recordsMode, size]() {
        if (shared->closing)
            return;
        Decoder decoder;
        {
            QMutexLocker lock(&shared->decoderLock);
            decoder = shared->decoder;
        }
        const QString source = recordsMode ? recordTileSource(path) : path;
        const QImage image = decoder ? decoder(source, size) : readScaledImage(source, size);
        if (image.isNull())
            qCDebug(lcLocalFiles) << "thumbnail did not load, position" << position;
        if (shared->closing)
            return;
        // The destructor waits for this task, so the loader is alive here; a
        // result still queued when it goes is discarded with it.
        QMetaObject::invokeMethod(
            this, [this, generation, position, image]() {
                emit thumbnailLoaded(generation, position, image);
            },
            Qt::QueuedConnection);
    });
}

void ThumbnailLoader::cancelPending()
{
    m_pool->clear();
}

QImage ThumbnailLoader::readScaledImage(const QString &path, const QSize &size)
{
    // Decoded at about the tile's size (JPEGs at a reduced scale), within a
    // device picture's bound: the files are the devices' snapshots.
    QImage image = OutsidePicture::decodeFile(path, OutsidePicture::DevicePicture, size);
    if (image.isNull())
        return image;
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Painted as it is, without a conversion on the GUI thread.
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32;
    if (image.format() != format)
        image = image.convertToFormat(format);
    return image;
}

QString ThumbnailLoader::recordTileSource(const QString &recordPath)
{
    const QString companion = companionPicturePath(recordPath, false);
    if (QFileInfo::exists(companion))
        return companion;
    return skinImagePath(QStringLiteral("file/video_comm_cover"));
}
