#include "localrecord/recording/ktlocaldiskmng.h"

#include "localrecord/recording/ktdiskworkthreadwrap.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"

Q_LOGGING_CATEGORY(lcRecordDisks, "zelvo.localrecord.disks", QtWarningMsg)

ktLocalDiskMng::ktLocalDiskMng()
    : QObject(nullptr)
{
}

ktLocalDiskMng *ktLocalDiskMng::instance()
{
    static ktLocalDiskMng *manager = new ktLocalDiskMng;
    return manager;
}

QRecursiveMutex &ktLocalDiskMng::diskMutex()
{
    static QRecursiveMutex mutex;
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
    return QString();
}

void ktLocalDiskMng::setOpenFileTest(OpenFileTest test)
{
    m_openFileTest = std::move(test);
}

void ktLocalDiskMng::checkDisks() {}
bool ktLocalDiskMng::checkAllDisksFull(QStringList &) { return false; }
bool ktLocalDiskMng::measureDisks() { return false; }
bool ktLocalDiskMng::delOldVideoFile(QList<KTLocalRecordFileInfo *> &, QList<qint64> &, const QString &) { return false; }
bool ktLocalDiskMng::deleteRecordFile(const QString &) { return false; }
bool ktLocalDiskMng::isOwnRecording(const QString &) const { return false; }
void ktLocalDiskMng::checkLocked() {}
void ktLocalDiskMng::markDiskWithSpace(const QString &) {}
void ktLocalDiskMng::noRoomLeft() {}
