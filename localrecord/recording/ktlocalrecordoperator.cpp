#include "localrecord/recording/ktlocalrecordoperator.h"

#include "localrecord/recording/ktdiskworkthreadwrap.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "localrecord/recording/localrecshowmodel.h"

#include <QMutexLocker>


KTLocalRecordOperator::KTLocalRecordOperator()
    : QObject(nullptr)
{
}

void KTLocalRecordOperator::setClock(std::function<QDateTime()> clock)
{
    QMutexLocker lock(&m_clockMutex);
    m_clock = std::move(clock);
}

QDateTime KTLocalRecordOperator::now() const
{
    QMutexLocker lock(&m_clockMutex);
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void KTLocalRecordOperator::setTickInterval(int ms)
{
    m_tickInterval = ms;
}

void KTLocalRecordOperator::runTickNow()
{
    if (m_worker)
        m_worker->postWork([this] { tick(); });
}

bool KTLocalRecordOperator::hasOnlineRecordingChannel()
{
    return false;
}

QString KTLocalRecordOperator::makeLocalRecordFilePath(ktChannelData *, const QDateTime &, const QString &)
{
    return QString();
}

QString KTLocalRecordOperator::localRecordFilePath(const QString &, const QDateTime &, qulonglong, const QString &,
                                                   int, int, bool)
{
    return QString();
}

int KTLocalRecordOperator::planCell(const QDateTime &t)
{
    return (t.date().dayOfWeek() % 7) * 48 + t.time().hour() * 2 + (t.time().minute() >= 30 ? 1 : 0);
}

bool KTLocalRecordOperator::isInsidePlan(const KTLocalRecordStrategy *, const QDateTime &)
{
    return false;
}

void KTLocalRecordOperator::recvDevLogout()
{
}

void KTLocalRecordOperator::onDiskPathChange(const QString &)
{
}

void KTLocalRecordOperator::customEvent(QEvent *)
{
}

void KTLocalRecordOperator::connectDevice(DeviceIteminfo *)
{
}

KTLocalRecordOperator *KTLocalRecordOperator::instance()
{
    static KTLocalRecordOperator *recorder = new KTLocalRecordOperator;
    return recorder;
}

void KTLocalRecordOperator::startWorker(QObject *owner)
{
    if (!m_worker)
        m_worker = new ktDiskWorkThreadWrap(owner ? owner : this);
    if (m_worker->isRunning())
        return;
    m_worker->startThread(m_tickInterval, [this] { tick(); }, true);
}

void KTLocalRecordOperator::postRecordCommand(QObject *model, int closing)
{
    if (!m_worker)
        return;
    // The operation model is process-wide: it outlives the posted job.
    m_worker->postWork([this, model, closing] { stopAll(model, closing); });
}

void KTLocalRecordOperator::tick()
{
    // The recordings in progress are checked here once channels record locally.
}

void KTLocalRecordOperator::stopAll(QObject *model, int closing)
{
    auto *operations = qobject_cast<LocalRecOperatModel *>(model);
    if (!operations)
        return;
    if (closing == 1) {
        emit m_worker->stopWorkSig();
        emit operations->recThreadStop();
    } else {
        emit operations->StopRecordComplete();
    }
}

void KTLocalRecordOperator::addRecordChannel(ktChannelData *channel, int state)
{
    if (channel == nullptr)
        return;
    LocalRecOperatModel *model = LocalRecOperatModel::instance();
    {
        QMutexLocker lock(model->mutex());
        if (!model->hasChannel(channel))
            emit localRecordStatusChanegeReq(channel, state);
    }
    emit InsertChannelInfo(channel);
}

void KTLocalRecordOperator::removeChannel(ktChannelData *channel)
{
    if (channel == nullptr)
        return;
    // No recording runs yet; the channel leaves the models the recorder reads.
    LocalRecOperatModel::instance()->removeChannel(channel);
    LocalRecShowModel::instance()->removeChannel(channel);
}
