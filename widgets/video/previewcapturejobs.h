#pragma once

#include <QByteArray>
#include <QFutureSynchronizer>

#include <functional>

class QObject;
class devBase;

// The snapshots of one live cell, written on the thread pool: the player
// encodes a whole picture into the file, which takes far longer than a GUI
// thread may stand still. The cell waits for them before it closes the
// stream they read from.
class PreviewCaptureJobs
{
public:
    PreviewCaptureJobs() = default;
    ~PreviewCaptureJobs();
    PreviewCaptureJobs(const PreviewCaptureJobs &) = delete;
    PreviewCaptureJobs &operator=(const PreviewCaptureJobs &) = delete;

    // Writes the snapshot the JSON text names from the stream of handle;
    // done gets the device's result on receiver's thread. The receiver must
    // call waitForAll (or delete this) before it is destroyed.
    void start(devBase *device, void *handle, const QByteArray &json, QObject *receiver,
               const std::function<void(int)> &done);
    // Returns once no snapshot is being written.
    void waitForAll();

private:
    QFutureSynchronizer<void> m_jobs;
};
