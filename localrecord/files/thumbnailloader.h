#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QThreadPool;

// Reads and scales thumbnails on threads of its own, so that a page of large
// snapshots never stalls the GUI thread. Each request carries the generation
// of the page it was made for; the result comes back on the loader's thread
// through thumbnailLoaded with that generation, and the receiver drops the
// results of generations it no longer shows. Deleting the loader drops the
// requests not started and waits only for the decodes under way.
class ThumbnailLoader : public QObject
{
    Q_OBJECT
public:
    // Reads one file scaled to a size; a null image when it does not load.
    using Decoder = std::function<QImage(const QString &path, const QSize &size)>;

    explicit ThumbnailLoader(QObject *parent = nullptr);
    ~ThumbnailLoader() override;

    void setThreadCount(int count);
    int threadCount() const;
    // Tests put a decoder of their own in place; an empty one restores
    // readScaledImage.
    void setDecoder(Decoder decoder);

    // Queues one picture. In records mode the picture is the record's
    // companion ".png" when it exists, else the common cover.
    void load(quint64 generation, int position, const QString &path, bool recordsMode,
              const QSize &size);
    // Drops the requests not yet started (those under way still report).
    void cancelPending();

    // The picture decoded straight at the size, aspect ratio ignored; large
    // JPEGs are decoded at a reduced scale. Null when the file does not load.
    // Safe on any thread; the picture window reads its picture with it too.
    static QImage readScaledImage(const QString &path, const QSize &size);
    // The file a record's tile shows.
    static QString recordTileSource(const QString &recordPath);

signals:
    void thumbnailLoaded(quint64 generation, int position, const QImage &image);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    QThreadPool *m_pool = nullptr;
};
