#include "storage/databasewrap.h"

#include "storage/databasework.h"
#include "storage/localconfig.h"
#include "storage/storagelogging.h"

#include <QDebug>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct DataBaseRegistry
{
    QMutex mutex;
    QMap<QString, DataBaseWrap *> wraps;

    // Wraps still listed at exit were never closed. One whose worker never
    // started owns no running thread and is freed; a started one is left to
    // the end of the process rather than stopping a thread this late.
    ~DataBaseRegistry()
    {
        for (DataBaseWrap *wrap : qAsConst(wraps)) {
            if (!wrap->isRunning())
                delete wrap;
        }
    }
};

DataBaseRegistry &dataBaseRegistry()
{
    static DataBaseRegistry registry;
    return registry;
}

} // namespace

DataBaseWrap *DataBaseWrap::instance(const QString &name)
{
    DataBaseRegistry &registry = dataBaseRegistry();
    QMutexLocker locker(&registry.mutex);
    DataBaseWrap *&wrap = registry.wraps[name];
    if (!wrap)
        wrap = new DataBaseWrap(name);
    return wrap;
}

bool DataBaseWrap::closeDataBase(const QString &name, int waitMs)
{
    DataBaseWrap *wrap = nullptr;
    {
        DataBaseRegistry &registry = dataBaseRegistry();
        QMutexLocker locker(&registry.mutex);
        wrap = registry.wraps.take(name);
    }
    if (!wrap)
        return true;
    if (wrap->isRunning()) {
        // On the database thread, after every task queued before: write what
        // is pending, then end the thread.
        DataBaseWork *work = wrap->work;
        QMetaObject::invokeMethod(
            work,
            [work] {
                work->sendSqlslot(sqlCallback());
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
        if (!wrap->thread.wait(waitMs < 0 ? ULONG_MAX : unsigned(waitMs))) {
            // A thread still writing is never destroyed: the front object
            // stays with it until the process ends.
            qWarning() << "database" << name << "still writing after" << waitMs << "ms: left running";
            return false;
        }
    }
    delete wrap;
    return true;
}

DataBaseWrap::DataBaseWrap(const QString &name)
{
    static const bool registered = [] {
        qRegisterMetaType<sqlCallback>("sqlCallback");
        qRegisterMetaType<SqlStatement>("SqlStatement");
        return true;
    }();
    Q_UNUSED(registered);

    work = new DataBaseWork;
    work->name = name;
    work->moveToThread(&thread);
    connect(&thread, &QThread::finished, work, &QObject::deleteLater);
    connect(&thread, &QThread::started, work, &DataBaseWork::createTime);
    connect(this, &DataBaseWrap::postSqlsig, work, &DataBaseWork::postSqlslot, Qt::QueuedConnection);
    connect(this, &DataBaseWrap::sendSqlsig, work, &DataBaseWork::sendSqlslot,
            Qt::BlockingQueuedConnection);
    connect(this, &DataBaseWrap::startTimerSig, work, &DataBaseWork::startTimer, Qt::QueuedConnection);
}

DataBaseWrap::~DataBaseWrap()
{
    if (m_started) {
        thread.quit();
        thread.wait();
    } else {
        delete work;
    }
    work = nullptr;
    qCDebug(lcStorage) << "db thread end 22";
}

void DataBaseWrap::setCreateKey(bool createKey)
{
    if (!m_started)
        work->createKey = createKey;
}

void DataBaseWrap::setBatchInterval(int msec)
{
    if (!m_started)
        work->setBatchInterval(msec);
}

void DataBaseWrap::setJournalPath(const QString &path)
{
    if (!m_started)
        work->journalPath = path;
}

bool DataBaseWrap::start(const QString &path)
{
    if (m_started)
        return m_opened;
    work->path = path;
    if (work->name == QLatin1String("base"))
        work->key = getSettingString(LocalConfig::instance()->databaseKey);
    m_started = true;
    thread.start(QThread::InheritPriority);
    work->openAttempted.acquire();
    m_opened = work->opened;
    return m_opened;
}

bool DataBaseWrap::isRunning() const
{
    return thread.isRunning();
}

bool DataBaseWrap::isOpen() const
{
    return m_opened && thread.isRunning();
}

void DataBaseWrap::postSql(sqlCallback cb)
{
    emit postSqlsig(cb);
}

bool DataBaseWrap::sendSql(sqlCallback cb)
{
    if (QThread::currentThread() == &thread) {
        // Called from one of this connection's own tasks: waiting would block forever.
        work->sendSqlslot(cb);
        return true;
    }
    if (!thread.isRunning()) {
        qWarning() << "db thread not running:" << work->name;
        return false;
    }
    emit sendSqlsig(cb);
    return true;
}

void DataBaseWrap::queueSql(const QString &sql, const QVariantList &values)
{
    // Straight into the pending list (and the journal) rather than through
    // the thread's queue, so the statement is kept before the call returns.
    if (work->appendPending(QVector<SqlStatement>{SqlStatement{sql, values}}))
        emit startTimerSig();
}

void DataBaseWrap::queueSqlList(const QVector<QString> &statements)
{
    QVector<SqlStatement> list;
    list.reserve(statements.size());
    for (const QString &sql : statements)
        list.append(SqlStatement{sql, QVariantList()});
    queueSqlList(list);
}

void DataBaseWrap::queueSqlList(const QVector<SqlStatement> &statements)
{
    // The timer belongs to the database thread: ask it to start it there. It
    // runs from then on, so only a call that found the list empty asks.
    if (work->appendPending(statements))
        emit startTimerSig();
}
