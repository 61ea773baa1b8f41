#pragma once

#include <QDate>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <functional>

class ConfigItem;
class KTLocalRecordFileInfo;
class ktDiskWorkThreadWrap;

Q_DECLARE_LOGGING_CATEGORY(lcRecordDisks)

// Watches the record disks every 3 s on its own disk worker thread: measures
// them, moves recording to another selected disk when the one in use reaches
// its reserve, frees space when all selected disks are full (oldest recordings
// first, or only those older than the kept days, or none), ages out recordings
// older than the kept days, and warns when a media folder's volume runs low.
class ktLocalDiskMng : public QObject
{
    Q_OBJECT
public:
    static ktLocalDiskMng *instance();
    // Guards the record disk list (ktLocalRecDiskModel::disks). Recursive, so
    // that a caller already holding it may call what takes it again. Never
    // taken while the operation model's mutex is held.
    static QRecursiveMutex &diskMutex();

    // Makes the disk worker on first use and, unless it runs, starts the
    // check: once at once, then every 3000 ms.
    void startDiskCheck();
    // The record disk in use; empty when none. The caller holds diskMutex.
    QString currentRecordPath() const;
    ktDiskWorkThreadWrap *diskWorker() const { return m_diskWorker; }

    // One check; runs on the disk worker (tests call it directly).
    void checkDisks();

    // Whether the recorder holds the file of a row (channel, day table, row
    // id) open; tests replace it. The default asks the record-file index.
    using OpenFileTest = std::function<bool(qulonglong channelId, const QString &table, qint64 id)>;
    void setOpenFileTest(OpenFileTest test);

signals:
    // The new record root after a switch of disks; empty: no selected disk
    // has room and recording must stop.
    void diskPathChange(QString path);
    // The volume of media folder `path` is at or below "file/DiskFree".
    void diskFullReq(QString path);

private:
    ktLocalDiskMng();

    void checkLocked();
    bool checkAllDisksFull(QStringList &fullDrives);
    bool measureDisks();
    bool delOldVideoFile(QList<KTLocalRecordFileInfo *> &files, QList<qint64> &ids, const QString &dayTable);
    bool deleteRecordFile(const QString &path);
    void markDiskWithSpace(const QString &path);
    void noRoomLeft();
    // A file of ours: a record file inside a listed record disk's folder.
    bool isOwnRecording(const QString &path) const;
    bool mayDelete(const KTLocalRecordFileInfo *entry, const QString &dayTable) const;
    QDate entryDate(const KTLocalRecordFileInfo *entry, const QString &dayTable) const;
    QDate today() const;
    int settingInt(const ConfigItem &item) const;
    const KTLocalRecordFileInfo *firstDeletable(const QList<KTLocalRecordFileInfo *> &files,
                                                const QString &dayTable) const;

    QList<KTLocalRecordFileInfo *> overwriteFiles;
    QList<qint64> overwriteIds;
    QList<KTLocalRecordFileInfo *> retentionFiles;
    QList<qint64> retentionIds;
    QString overwriteDay;
    QString retentionDay;
    int sizeTick = 0;

    ktDiskWorkThreadWrap *m_diskWorker = nullptr;
    const QString m_settingsFile;
    OpenFileTest m_openFileTest;
    // Snapshots taken before the pass locks the disk list, so that the pass
    // never holds the disk mutex and the operation model's mutex together.
    int m_recordingLimit = 1;
    bool m_recorderRecording = false;
    // diskPathChange("") has been sent in the current full episode.
    bool m_noRoomSent = false;
    // The retention pass's day table that has nothing more to give today.
    QString m_retentionIdleDay;
    QDate m_retentionIdleDate;
    bool m_dayTableDropped = false;
};
