#include "comm/httpbody.h"

#include "comm/bodyinflater.h"
#include "core/languagetable.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QObject>
#include <QThreadPool>

#include <atomic>

namespace {

std::atomic<qint64> &budgetCapacity()
{
    static std::atomic<qint64> capacity{HttpBodyBudget::DefaultCapacity};
    return capacity;
}

std::atomic<qint64> &budgetInUse()
{
    static std::atomic<qint64> inUse{0};
    return inUse;
}

bool isCompressedBody(const QByteArray &contentEncoding)
{
    const QByteArray encoding = contentEncoding.trimmed().toLower();
    return encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate";
}

} // namespace

qint64 HttpBodyBudget::capacity()
{
    return budgetCapacity().load();
}

void HttpBodyBudget::setCapacity(qint64 bytes)
{
    budgetCapacity().store(bytes);
}

qint64 HttpBodyBudget::inUse()
{
    return budgetInUse().load();
}

bool HttpBodyBudget::take(qint64 bytes)
{
    std::atomic<qint64> &inUse = budgetInUse();
    qint64 current = inUse.load();
    do {
        if (current + bytes > capacity())
            return false;
    } while (!inUse.compare_exchange_weak(current, current + bytes));
    return true;
}

void HttpBodyBudget::give(qint64 bytes)
{
    budgetInUse().fetch_sub(bytes);
}

HttpBody::HttpBody(qint64 limit) : m_limit(limit) {}

HttpBody::~HttpBody()
{
    release();
}

void HttpBody::watch(QNetworkReply *reply)
{
    reply->setReadBufferSize(ReadBufferSize);
    // The network thread hears of a read buffer only through a change made
    // after its request has started there; the one above, made before the
    // start, sizes the reply's side alone. So it is made again once the
    // request is on its way (the start was queued by post() just before
    // this), and once more when the headers are in.
    const auto again = [reply]() { reply->setReadBufferSize(ReadBufferSize); };
    QMetaObject::invokeMethod(reply, again, Qt::QueuedConnection);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, again);
}

void HttpBody::release()
{
    HttpBodyBudget::give(m_charged);
    m_charged = 0;
}

bool HttpBody::fail(Fault fault)
{
    m_fault = fault;
    m_inflater.reset();
    m_data.clear();
    m_data.squeeze();
    release();
    return false;
}

bool HttpBody::append(const char *data, qint64 size)
{
    if (m_data.size() + size > m_limit)
        return fail(Fault::TooLarge);
    if (!HttpBodyBudget::take(size))
        return fail(Fault::OverBudget);
    m_charged += size;
    m_data.append(data, int(size));
    return true;
}

bool HttpBody::take(QNetworkReply *reply)
{
    if (m_fault != Fault::None)
        return false;
    if (!m_encodingKnown) {
        m_encodingKnown = true;
        if (isCompressedBody(reply->rawHeader("Content-Encoding")))
            m_inflater = std::make_unique<BodyInflater>();
    }
    const qint64 available = reply->bytesAvailable();
    if (available <= 0)
        return true;
    // The wire bytes count as well: a compressed body is never longer than
    // what it inflates to, and bytes after the end of its stream are not
    // read on for ever.
    if (m_wire + available > m_limit)
        return fail(Fault::TooLarge);
    m_wire += available;
    const QByteArray bytes = reply->read(available);
    if (!m_inflater)
        return append(bytes.constData(), bytes.size());
    const BodyInflater::Result result = m_inflater->inflate(
        bytes.constData(), bytes.size(), [this](const char *data, int size) { return append(data, size); });
    if (result == BodyInflater::Result::Corrupt)
        return fail(Fault::Corrupt);
    return m_fault == Fault::None;
}

bool HttpBody::announced(qint64 total)
{
    if (m_fault != Fault::None)
        return false;
    if (total > m_limit) {
        m_wire = total;
        return fail(Fault::TooLarge);
    }
    return true;
}

QString HttpBody::faultText(Fault fault)
{
    switch (fault) {
    case Fault::TooLarge:
        return LanguageTable::text(2162);
    case Fault::OverBudget:
        return LanguageTable::text(2163);
    case Fault::Corrupt:
        return LanguageTable::text(2164);
    case Fault::None:
        break;
    }
    return QString();
}

QString HttpBody::faultForLog() const
{
    switch (m_fault) {
    case Fault::TooLarge:
        return QStringLiteral("passed its limit of %1 bytes at %2 bytes; dropped").arg(m_limit).arg(m_wire);
    case Fault::OverBudget:
        return QStringLiteral("dropped at %1 bytes: answers in flight hold %2 of %3 bytes")
            .arg(m_wire)
            .arg(HttpBodyBudget::inUse())
            .arg(HttpBodyBudget::capacity());
    case Fault::Corrupt:
        return QStringLiteral("compressed body of %1 bytes does not inflate; dropped").arg(m_wire);
    case Fault::None:
        break;
    }
    return QString();
}

struct OffThreadWork::Link
{
    QMutex mutex;
    QObject *owner = nullptr;
};

OffThreadWork::OffThreadWork(QObject *owner) : m_link(std::make_shared<Link>())
{
    m_link->owner = owner;
}

OffThreadWork::~OffThreadWork()
{
    cut();
}

void OffThreadWork::cut()
{
    QMutexLocker locker(&m_link->mutex);
    m_link->owner = nullptr;
}

void OffThreadWork::run(std::function<void()> work, std::function<void()> done)
{
    QThreadPool::globalInstance()->start([link = m_link, work = std::move(work), done = std::move(done)]() {
        work();
        // Posted under the lock: once cut() has returned, nothing more is
        // posted, and what was posted before goes with the owner.
        QMutexLocker locker(&link->mutex);
        if (link->owner != nullptr)
            QMetaObject::invokeMethod(link->owner, done, Qt::QueuedConnection);
    });
}
