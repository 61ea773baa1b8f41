/*
 * Serves coded GOPs from memory, then from disk, and has a thread pool code those found in
 * neither. A request puts a job in one queue, urgent jobs ahead of the rest; a worker takes it,
 * loads the GOP or codes and saves it, puts it in the memory table and then emits the result.
 * Queue, memory table, set of GOPs under way and worker count change under one mutex, which is
 * released during file access and coding, so a slow GOP holds up neither lookups nor other
 * workers.
 */
#include "mediagopcache.h"

#include "mediapicture.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstring>

namespace {

constexpr char kGopFileMagic[4] = {'Z', 'G', 'O', 'P'};
constexpr quint32 kGopFileVersion = 1;
constexpr int kMaxGopFrames = 1024;
constexpr quint32 kMaxGopFrameBytes = 16u * 1024 * 1024;

void putGopLe32(QByteArray &out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

quint32 gopLe32At(const QByteArray &bytes, int at)
{
    const auto *u = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
    return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}

QString gopId(const MediaSource &source, int gop)
{
    return source.key() + QLatin1Char(':') + QString::number(gop);
}

} // namespace

MediaGopCache::MediaGopCache(const QString &directory, QObject *parent)
    : QObject(parent)
    , m_directory(directory)
{
    m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
}

// Dropping the queued jobs lets each worker stop after the GOP it has in hand. The wait must come
// with the mutex released, since workers lock it to finish, and before the members they use are
// destroyed.
MediaGopCache::~MediaGopCache()
{
    {
        QMutexLocker lock(&m_mutex);
        m_jobs.clear();
    }
    m_pool.waitForDone();
}

QString MediaGopCache::defaultDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("devsim/media"));
}

QString MediaGopCache::gopPath(const MediaSource &source, int gop) const
{
    // The encoder is part of the name: another machine's coder gives other bytes.
    const QString folder = MediaEncoder::encoderName(source.encoding.codec) + QLatin1Char('-') + source.key();
    return QDir(m_directory).filePath(folder + QStringLiteral("/gop-%1.bin").arg(gop));
}

std::shared_ptr<const EncodedGop> MediaGopCache::gop(const MediaSource &source, int gop)
{
    return cached(gopId(source, gop), gopPath(source, gop));
}

std::shared_ptr<const EncodedGop> MediaGopCache::cached(const QString &id, const QString &path)
{
    {
        QMutexLocker lock(&m_mutex);
        auto found = m_memory.find(id);
        if (found != m_memory.end()) {
            found->lastUse = ++m_useCounter;
            return found->gop;
        }
    }
    // Read without the lock, so two threads may load the same file at once; remember then replaces
    // the first copy with the second.
    std::shared_ptr<const EncodedGop> loaded = loadGop(path);
    if (loaded)
        remember(id, loaded);
    return loaded;
}

void MediaGopCache::remember(const QString &id, const std::shared_ptr<const EncodedGop> &gop)
{
    QMutexLocker lock(&m_mutex);
    auto found = m_memory.find(id);
    // The insert below replaces an entry with the same id, so the old entry's bytes must leave the
    // total first, or they would stay counted.
    if (found != m_memory.end())
        m_memoryBytes -= found->gop->bytes();
    m_memory.insert(id, MemoryEntry{gop, ++m_useCounter});
    m_memoryBytes += gop->bytes();
    // Sessions hold what they play; dropping it here only costs a disk read.
    while (m_memoryBytes > m_memoryBudget && m_memory.size() > 1) {
        // The entry just added has the highest lastUse, so it is not the one dropped. A GOP larger
        // than the whole budget stays as the only entry.
        auto oldest = m_memory.begin();
        for (auto it = m_memory.begin(); it != m_memory.end(); ++it) {
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        }
        m_memoryBytes -= oldest->gop->bytes();
        m_memory.erase(oldest);
    }
}

void MediaGopCache::request(const MediaSource &source, int gop, bool urgent)
{
    if (gop < 0 || gop >= source.encoding.gopCount())
        return;
    const QString id = gopId(source, gop);
    {
        QMutexLocker lock(&m_mutex);
        if (m_memory.contains(id))
            return;
        Job job{source, gop, urgent};
        if (m_underWay.contains(id)) {
            if (!urgent)
                return;
            // Needed now: it moves up to the GOPs already needed, if it still waits.
            auto queued = m_jobs.begin();
            while (queued != m_jobs.end() && !(queued->gop == gop && gopId(queued->source, queued->gop) == id))
                ++queued;
            if (queued == m_jobs.end() || queued->urgent)
                return;
            m_jobs.erase(queued);
        } else {
            // A GOP on disk is queued too: the worker loads it and reports it
            // ready, so whoever waits hears of it.
            m_underWay.insert(id);
        }
        if (!urgent) {
            m_jobs.push_back(job);
        } else {
            // Behind the GOPs needed earlier, ahead of those coded in advance.
            auto place = m_jobs.begin();
            while (place != m_jobs.end() && place->urgent)
                ++place;
            m_jobs.insert(place, job);
        }
    }
    // startWorkers locks m_mutex itself and the mutex is not recursive, so the block above has to
    // end first.
    startWorkers();
}

void MediaGopCache::startWorkers()
{
    QMutexLocker lock(&m_mutex);
    // Workers take jobs until none is left, so one more per job queued is
    // enough, up to one per core.
    if (m_workers < m_pool.maxThreadCount() && !m_jobs.empty()) {
        ++m_workers;
        m_pool.start([this] { runJobs(); });
    }
}

void MediaGopCache::runJobs()
{
    for (;;) {
        Job job;
        {
            QMutexLocker lock(&m_mutex);
            if (m_jobs.empty()) {
                // Counted down under the same lock that found the queue empty: whoever queues a
                // job after this sees the lower count and can start a new worker, so the job is
                // not left lying.
                --m_workers;
                return;
            }
            job = m_jobs.front();
            m_jobs.pop_front();
        }
        const QString id = gopId(job.source, job.gop);
        const QString path = gopPath(job.source, job.gop);
        auto coded = std::make_shared<EncodedGop>();
        QString error;
        // On disk already: from an earlier run, or another devsim sharing the folder.
        std::shared_ptr<const EncodedGop> ready = loadGop(path);
        if (!ready && MediaEncoder::encodeGop(MediaPicture(job.source), job.source.encoding, job.gop, *coded, error)) {
            // A failed write only costs the disk copy; the GOP is still served from memory.
            if (!saveGop(path, *coded))
                qWarning("devsim: cannot write the media cache file %s", qPrintable(path));
            ready = coded;
        }
        // Into memory before it leaves m_underWay: in the other order, a request coming between
        // the two would find it in neither and queue it again.
        if (ready)
            remember(id, ready);
        {
            QMutexLocker lock(&m_mutex);
            m_underWay.remove(id);
            if (!ready && m_firstError.isEmpty())
                m_firstError = error;
        }
        if (ready) {
            emit gopReady(job.source.key(), job.gop);
        } else {
            qWarning("devsim: media of channel %d of \"%s\": %s", job.source.channel,
                     qPrintable(job.source.deviceName), qPrintable(error));
            emit gopFailed(job.source.key(), job.gop, error);
        }
    }
}

bool MediaGopCache::preencode(const QList<MediaSource> &sources, QString &error)
{
    {
        QMutexLocker lock(&m_mutex);
        m_firstError.clear();
    }
    for (const MediaSource &source : sources) {
        for (int gop = 0; gop < source.encoding.gopCount(); ++gop) {
            if (!QFile::exists(gopPath(source, gop)))
                request(source, gop, false);
        }
    }
    // A worker returns only when the queue is empty, so this wait covers jobs still queued as well
    // as those being coded, including ones requested elsewhere.
    m_pool.waitForDone();
    QMutexLocker lock(&m_mutex);
    error = m_firstError;
    return m_firstError.isEmpty();
}

bool MediaGopCache::saveGop(const QString &path, const EncodedGop &gop)
{
    // Layout: magic, version and frame count, 4 bytes each, then for each frame a key flag of 1
    // byte, a size of 4 bytes and the data. Two frames of 100 and 20 bytes make 12 + 105 + 25 =
    // 142 bytes.
    QByteArray bytes(kGopFileMagic, 4);
    putGopLe32(bytes, kGopFileVersion);
    putGopLe32(bytes, quint32(gop.frames.size()));
    for (const EncodedFrame &frame : gop.frames) {
        bytes.append(char(frame.key ? 1 : 0));
        putGopLe32(bytes, quint32(frame.data.size()));
        bytes.append(frame.data);
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // Whole or not at all: another devsim may read the folder at the same time.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Null for a file that is missing, malformed or of another version; runJobs then codes the GOP
// anew and its save replaces the file.
std::shared_ptr<const EncodedGop> MediaGopCache::loadGop(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || std::memcmp(bytes.constData(), kGopFileMagic, 4) != 0
        || gopLe32At(bytes, 4) != kGopFileVersion)
        return nullptr;
    const quint32 count = gopLe32At(bytes, 8);
    if (count == 0 || count > quint32(kMaxGopFrames))
        return nullptr;
    auto gop = std::make_shared<EncodedGop>();
    int at = 12;
    for (quint32 i = 0; i < count; ++i) {
        if (bytes.size() - at < 5)
            return nullptr;
        const bool key = bytes.at(at) == 1;
        const quint32 size = gopLe32At(bytes, at + 1);
        at += 5;
        // Checked against the bytes left, so at never passes the end and the unsigned cast never
        // sees a negative number. The size limit also keeps int(size) in range.
        if (size == 0 || size > kMaxGopFrameBytes || quint32(bytes.size() - at) < size)
            return nullptr;
        gop->frames.append(EncodedFrame{key, bytes.mid(at, int(size))});
        at += int(size);
    }
    if (at != bytes.size() || !gop->frames.first().key)
        return nullptr;
    return gop;
}
