#include "ai/faces/diskthreadwrap.h"

#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "core/model_servicelocator.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

DiskThreadWrap::DiskThreadWrap()
    : QObject(nullptr)
{
    qRegisterMetaType<facePicCallback>("facePicCallback");
    m_thread = new QThread(this);
    m_worker = new DiskThreadWork;
    if (FaceOperateObj *hub = Model_ServiceLocator::getFaceOperateObj(nullptr))
        connect(this, &DiskThreadWrap::WriteFinishSig, hub, &FaceOperateObj::DiskWriteFinish);
    connect(this, &DiskThreadWrap::saveDataSig, m_worker, &DiskThreadWork::SaveDataSlot);
    connect(this, &DiskThreadWrap::getDataSig, m_worker, &DiskThreadWork::GetDataSlot);
    connect(this, &DiskThreadWrap::dropDataSig, m_worker, &DiskThreadWork::DropDataSlot);
    connect(m_worker, &DiskThreadWork::WriteFinished, this, &DiskThreadWrap::writeFinishedResp);
    m_worker->moveToThread(m_thread);
    m_thread->start(QThread::InheritPriority);
}

DiskThreadWrap::~DiskThreadWrap()
{
    if (m_thread && !stopDiskWork()) {
        // The worker still runs on it: both are left to the process's end.
        m_thread->setParent(nullptr);
        return;
    }
    delete m_worker;
}

DiskThreadWrap *DiskThreadWrap::instance()
{
    static DiskThreadWrap wrap;
    return &wrap;
}

bool DiskThreadWrap::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void DiskThreadWrap::saveData(const QJsonObject &record, const QString &path)
{
    emit saveDataSig(record, path);
}

void DiskThreadWrap::getData(const QStringList &paths, const facePicCallback &callback)
{
    emit getDataSig(paths, callback);
}

void DiskThreadWrap::dropData(const QStringList &paths)
{
    emit dropDataSig(paths);
}

void DiskThreadWrap::writeFinishedResp(QString Id, bool b)
{
    emit WriteFinishSig(Id, b);
}

bool DiskThreadWrap::stopDiskWork()
{
    if (!m_thread)
        return true;
    QElapsedTimer waited;
    waited.start();
    m_thread->exit(0);
    const bool ended = m_thread->wait(m_stopWaitMs > 0 ? unsigned(m_stopWaitMs) : 0);
    qCDebug(lcFaceId) << "wait time:" << waited.elapsed();
    if (!ended)
        qWarning() << "face picture disk thread still running after" << m_stopWaitMs << "ms";
    return ended;
}

void DiskThreadWork::SaveDataSlot(QJsonObject obj, QString path)
{
    const QByteArray bytes = QJsonDocument(obj).toJson(QJsonDocument::Indented);
    QFile file(path);
    bool ok = file.open(QIODevice::ReadWrite | QIODevice::Truncate);
    if (ok) {
        ok = file.write(bytes) == bytes.size();
        file.close();
    }
    if (!ok)
        qCWarning(lcFaceId) << "write json file failed";
    emit WriteFinished(path, ok);
}

void DiskThreadWork::GetDataSlot(QStringList path, facePicCallback callback)
{
    QList<QJsonObject> records;
    for (const QString &one : qAsConst(path)) {
        QFile file(one);
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadWrite)) {
            qCWarning(lcFaceId) << "read json file failed:" << file.errorString();
            continue;
        }
        const QByteArray bytes = file.readAll();
        file.close();
        // A file that is not JSON still counts as one (empty) record, so the
        // reader learns of it; the file goes either way.
        if (!bytes.isEmpty())
            records.append(QJsonDocument::fromJson(bytes).object());
        if (file.remove())
            qCDebug(lcFaceId) << "face picture file read and removed:" << one;
    }
    if (callback && !records.isEmpty())
        callback(records);
}

void DiskThreadWork::DropDataSlot(QStringList path)
{
    for (const QString &one : qAsConst(path))
        QFile::remove(one);
}
