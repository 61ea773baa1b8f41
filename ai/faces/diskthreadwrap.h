#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QStringList>

#include <functional>

class QThread;
class DiskThreadWork;

// Called on the disk thread with the records a read request could read.
using facePicCallback = std::function<void(QList<QJsonObject>)>;
Q_DECLARE_METATYPE(facePicCallback)

// The face picture disk store: one process-wide worker thread that writes
// pushed face records to files and reads them back for the live face list.
// The GUI thread only queues requests; results come back through signals.
// The main window stops it at shutdown; a stop that does not end the thread
// within the wait limit is logged, and the running thread is left alone.
class DiskThreadWrap : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultStopWaitMs = 30000;

    static DiskThreadWrap *instance();
    ~DiskThreadWrap() override;

    bool isRunning() const;
    // The longest time stopDiskWork waits for the thread.
    void setStopWaitMs(int ms) { m_stopWaitMs = ms; }

    // Writes the record as an indented JSON document to path; the end is
    // announced by WriteFinishSig (path, written).
    void saveData(const QJsonObject &record, const QString &path);
    // Reads the files in the given order, deletes them, and calls callback
    // with the records read (not at all when none could be read).
    void getData(const QStringList &paths, const facePicCallback &callback);
    // Deletes the files unread (a backlog that grew too long).
    void dropData(const QStringList &paths);

public slots:
    void writeFinishedResp(QString Id, bool b);
    // Ends the thread's event loop and waits for it; false when it still runs
    // after the wait limit. After a stop the thread does not run again.
    bool stopDiskWork();

signals:
    void saveDataSig(QJsonObject obj, QString path);
    void getDataSig(QStringList path, facePicCallback callback);
    void dropDataSig(QStringList path);
    void WriteFinishSig(QString, bool);

private:
    DiskThreadWrap();

    QThread *m_thread = nullptr;
    DiskThreadWork *m_worker = nullptr;
    int m_stopWaitMs = defaultStopWaitMs;
};

// The file work of the disk store; its slots run on the store's thread, one
// at a time in the order they were asked for.
class DiskThreadWork : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void SaveDataSlot(QJsonObject obj, QString path);
    void GetDataSlot(QStringList path, facePicCallback callback);
    void DropDataSlot(QStringList path);

signals:
    void WriteFinished(QString, bool);
};
