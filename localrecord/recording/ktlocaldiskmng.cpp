#include "localrecord/recording/ktlocaldiskmng.h"

#include "localrecord/recording/ktdiskworkthreadwrap.h"

ktLocalDiskMng::ktLocalDiskMng()
    : QObject(nullptr)
{
}

ktLocalDiskMng *ktLocalDiskMng::instance()
{
    static ktLocalDiskMng *manager = new ktLocalDiskMng;
    return manager;
}

QMutex &ktLocalDiskMng::diskMutex()
{
    static QMutex mutex;
    return mutex;
}

void ktLocalDiskMng::startDiskCheck()
{
    if (!m_diskWorker)
        m_diskWorker = new ktDiskWorkThreadWrap(this);
    if (m_diskWorker->isRunning())
        return;
    m_diskWorker->startThread(3000, [this] { checkDisks(); }, true);
}

QString ktLocalDiskMng::currentRecordPath() const
{
    // No record disk is chosen until the record disk list is kept.
    return QString();
}

void ktLocalDiskMng::checkDisks()
{
    // Measures the record disks once the record disk list is kept.
}
