#pragma once

#include "mediaencoder.h"
#include "mediasource.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QThreadPool>

#include <deque>
#include <memory>

// The coded GOPs of every simulated stream. A GOP is coded on first use, in the
// background (one GOP per worker; the one a session waits for goes first), and
// kept on disk under a key of everything that changes its pictures, so a later
// run of devsim serves it at once; the most recently used ones stay in memory.
// Lives on the simulator's thread; its workers report through gopReady and
// gopFailed.
class MediaGopCache : public QObject
{
    Q_OBJECT
public:
    explicit MediaGopCache(const QString &directory, QObject *parent = nullptr);
    ~MediaGopCache() override;

    QString directory() const { return m_directory; }
    // Bytes of coded GOPs kept in memory at most.
    void setMemoryBudget(qint64 bytes) { m_memoryBudget = bytes; }

    // The GOP when it is in memory or on disk; null when it still has to be
    // coded.
    std::shared_ptr<const EncodedGop> gop(const MediaSource &source, int gop);
    // Codes the GOP in the background unless it is cached or under way.
    void request(const MediaSource &source, int gop, bool urgent);
    // Codes every GOP of these streams that is not on disk yet, on all cores,
    // and returns when they are; false with the first error.
    bool preencode(const QList<MediaSource> &sources, QString &error);

    static QString defaultDirectory();

signals:
    void gopReady(const QString &key, int gop);
    void gopFailed(const QString &key, int gop, const QString &error);

private:
    struct Job
    {
        MediaSource source;
        int gop = 0;
        bool urgent = false; // a session waits for it
    };
    struct MemoryEntry
    {
        std::shared_ptr<const EncodedGop> gop;
        quint64 lastUse = 0;
    };

    void startWorkers();
    void runJobs();
    QString gopPath(const MediaSource &source, int gop) const;
    std::shared_ptr<const EncodedGop> cached(const QString &id, const QString &path);
    void remember(const QString &id, const std::shared_ptr<const EncodedGop> &gop);
    static bool saveGop(const QString &path, const EncodedGop &gop);
    static std::shared_ptr<const EncodedGop> loadGop(const QString &path);

    QString m_directory;
    QMutex m_mutex; // guards everything below
    std::deque<Job> m_jobs;
    QSet<QString> m_underWay; // queued or being coded
    QHash<QString, MemoryEntry> m_memory;
    qint64 m_memoryBytes = 0;
    qint64 m_memoryBudget = 256ll * 1024 * 1024;
    quint64 m_useCounter = 0;
    int m_workers = 0;
    QString m_firstError;
    QThreadPool m_pool;
};
