#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

class ktDiskWorkThreadWrap;

// Watches the record disks every 3 s on its own disk worker thread and tells
// the main window when a media folder's volume runs low.
class ktLocalDiskMng : public QObject
{
    Q_OBJECT
public:
    static ktLocalDiskMng *instance();
    // Guards the disk list, which the disk worker changes.
    static QMutex &diskMutex();

    // Makes the disk worker on first use and, unless it runs, starts the
    // check: once at once, then every 3000 ms.
    void startDiskCheck();
    // The record disk in use; empty when none. The caller holds diskMutex.
    QString currentRecordPath() const;
    ktDiskWorkThreadWrap *diskWorker() const { return m_diskWorker; }

signals:
    void diskFullReq(QString path);

private:
    ktLocalDiskMng();
    void checkDisks();

    ktDiskWorkThreadWrap *m_diskWorker = nullptr;
};
