#include "widgets/video/previewcapturejobs.h"

#include "comm/devbase.h"

#include <QMetaObject>
#include <QObject>
#include <QtConcurrent>

PreviewCaptureJobs::~PreviewCaptureJobs()
{
    waitForAll();
}

void PreviewCaptureJobs::start(devBase *device, void *handle, const QByteArray &json, QObject *receiver,
                               const std::function<void(int)> &done)
{
    // Finished jobs are forgotten, so the list stays as long as the jobs
    // that run.
    QList<QFuture<void>> running;
    for (const QFuture<void> &job : m_jobs.futures()) {
        if (!job.isFinished())
            running.append(job);
    }
    m_jobs.clearFutures();
    for (const QFuture<void> &job : qAsConst(running))
        m_jobs.addFuture(job);

    // The receiver waits for its jobs before it goes, so it is alive while a
    // job posts; a result posted to it is dropped if it goes before the
    // result is taken.
    m_jobs.addFuture(QtConcurrent::run([device, handle, json, receiver, done] {
        const int result = device->capturePicture(handle, json.constData());
        QMetaObject::invokeMethod(receiver, [done, result] { done(result); }, Qt::QueuedConnection);
    }));
}

void PreviewCaptureJobs::waitForAll()
{
    m_jobs.waitForFinished();
    m_jobs.clearFutures();
}
