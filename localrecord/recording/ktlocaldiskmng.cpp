/*
 * Runs one pass per timer tick over the shared disk list and decides where recording goes and
 * which old recordings are deleted. checkDisks takes the recorder snapshots, locks diskMutex and
 * calls checkLocked, which follows one of two paths: with every selected disk full it frees space
 * or reports that no room is left; otherwise it measures, switches disks and ages out old days. In
 * a disk's status, 2 is the disk in use, 1 another selected disk and 3 a media folder. Both paths
 * delete through delOldVideoFile, which also keeps index rows, day tables and day folders in step.
 */
#include "localrecord/recording/ktlocaldiskmng.h"

#include "core/model_servicelocator.h"
#include "localrecord/recording/ktlocalrecdiskmodel.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/ktlocalrecordfileinfosmng.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordoperator.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "services/filenaming.h"
#include "services/ktdiskworkthreadwrap.h"
#include "storage/localconfig.h"

#include <zelvoos/diskvolumes.h>

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QSettings>

Q_LOGGING_CATEGORY(lcRecordDisks, "zelvo.localrecord.disks", QtWarningMsg)

namespace {

// Free MiB of a record disk's volume; a volume that is gone or cannot be
// measured has no room.
quint64 freeSpaceOfVolume(const QString &volume)
{
    quint64 total = 0;
    quint64 free = 0;
    if (volume.isEmpty() || !zos::volumeSpaceMiB(volume, &total, &free))
        return 0;
    return free;
}

QString cleanFolder(const QString &path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

// path must already have gone through cleanFolder, as only the folder is cleaned here. The added
// slash keeps D:/rec2/a from passing as a file under D:/rec.
bool isUnder(const QString &path, const QString &folder)
{
    const QString base = cleanFolder(folder);
    if (base.isEmpty())
        return false;
    return path.startsWith(base == QLatin1String("/") ? base : base + QLatin1Char('/'));
}

// This and the next three helpers use the shared index when the program has one, else a table
// object made for the call. The entries put into files belong to the caller, who frees them with
// discard.
QString oldestDayTableOnDrives(QList<KTLocalRecordFileInfo *> &files, const QStringList &drives)
{
    if (KTLocalRecordFileInfosMng *index = Model_ServiceLocator::getLocalRecordFileInfosMng())
        return index->oldestDayTableOnDrives(files, 0, drives);
    KTLocalRecordFileInfoTable table;
    return table.oldestDayTableOnDrives(files, 0, drives);
}

QString oldestDayTable(QList<KTLocalRecordFileInfo *> &files, int minimumAge)
{
    if (KTLocalRecordFileInfosMng *index = Model_ServiceLocator::getLocalRecordFileInfosMng())
        return index->oldestDayTable(files, minimumAge);
    KTLocalRecordFileInfoTable table;
    return table.oldestDayTable(files, minimumAge);
}

bool deleteRows(const QString &dayTable, const QList<qint64> &ids)
{
    if (KTLocalRecordFileInfosMng *index = Model_ServiceLocator::getLocalRecordFileInfosMng())
        return index->deleteRows(dayTable, ids);
    KTLocalRecordFileInfoTable table;
    return table.deleteRows(dayTable, ids);
}

bool dropDayTable(const QString &dayTable)
{
    if (KTLocalRecordFileInfosMng *index = Model_ServiceLocator::getLocalRecordFileInfosMng())
        return index->dropDayTable(dayTable);
    KTLocalRecordFileInfoTable table;
    return table.dropTable(dayTable);
}

void discard(QList<KTLocalRecordFileInfo *> &files)
{
    qDeleteAll(files);
    files.clear();
}

} // namespace

ktLocalDiskMng::ktLocalDiskMng()
    : QObject(nullptr)
    , m_settingsFile(getUserIniFileName())
{
    // A row counts as open only when both its day table and its ID match the channel's open file,
    // since an ID names a row only within its table. Without an index no row counts as open.
    m_openFileTest = [](qulonglong channelId, const QString &table, qint64 id) {
        KTLocalRecordFileInfosMng *index = Model_ServiceLocator::getLocalRecordFileInfosMng();
        if (index == nullptr || !index->hasOpenFile(channelId))
            return false;
        const KTRecordTimeUpdate open = index->openFile(channelId);
        return open.table == table && open.id == id;
    };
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
    for (const RecordDisk &disk : qAsConst(ktLocalRecDiskModel::instance()->disks)) {
        if (disk.status == 2)
            return disk.path;
    }
    return QString();
}

void ktLocalDiskMng::setOpenFileTest(OpenFileTest test)
{
    m_openFileTest = std::move(test);
}

void ktLocalDiskMng::checkDisks()
{
    // The recorder's answers take the operation model's mutex: asked before the
    // disk list is locked and after it is unlocked, never inside it.
    m_recordingLimit = qMax(1, LocalRecOperatModel::instance()->recordingCount());
    m_recorderRecording = KTLocalRecordOperator::instance()->hasOnlineRecordingChannel();
    {
        QMutexLocker lock(&diskMutex());
        checkLocked();
    }
    ktLocalRecDiskModel::instance()->recording = KTLocalRecordOperator::instance()->hasOnlineRecordingChannel();
}

// The caller holds diskMutex throughout. Signals sent from here go out on the checking thread with
// the lock still held, so a directly connected slot runs inside it.
void ktLocalDiskMng::checkLocked()
{
    QStringList fullDrives;
    if (checkAllDisksFull(fullDrives)) {
        // The setting picks the policy: below 0 nothing is deleted, 0 overwrites the oldest files
        // whatever their age, and N above 0 keeps N days.
        const int mode = settingInt(LocalConfig::instance()->overwriteIndex);
        if (mode < 0) {
            noRoomLeft();
            return;
        }
        // Every pass asks the index again: what an earlier pass left is stale.
        discard(overwriteFiles);
        overwriteIds.clear();
        overwriteDay = oldestDayTableOnDrives(overwriteFiles, fullDrives);
        if (mode == 0) {
            if (!overwriteFiles.isEmpty() && delOldVideoFile(overwriteFiles, overwriteIds, overwriteDay))
                return;
        } else {
            const KTLocalRecordFileInfo *oldest = firstDeletable(overwriteFiles, overwriteDay);
            // With all disks full the limit is one day tighter than in the ageing below: with 7
            // kept days, a recording of the 1st may go on the 8th here, but starts an ageing pass
            // only on the 9th.
            if (oldest != nullptr && entryDate(oldest, overwriteDay).addDays(mode) <= today())
                delOldVideoFile(overwriteFiles, overwriteIds, overwriteDay);
        }
        discard(overwriteFiles);
        noRoomLeft();
        return;
    }
    // Ends the full episode, so that the next one is reported again.
    m_noRoomSent = false;

    // measureDisks is true only when it has just moved the disk in use back to status 1 for lack
    // of space. That disk now has hasSpace 0, so the loop cannot pick it again; the first selected
    // disk in list order with room takes over.
    if (measureDisks()) {
        for (RecordDisk &disk : ktLocalRecDiskModel::instance()->disks) {
            if (disk.status == 1 && disk.hasSpace == 1) {
                disk.status = 2;
                emit diskPathChange(disk.path);
                break;
            }
        }
    }

    const int mode = settingInt(LocalConfig::instance()->overwriteIndex);
    if (mode <= 0)
        return;
    QDate dayDate;
    // A day table marked idle today is not read again; retentionFiles then stays empty and the
    // pass ends below.
    if (retentionDay.isEmpty() || KTLocalRecordFileInfoTable::isDayTableOlderThan(dayDate, retentionDay, mode)) {
        // What a pass left of a day table may not go before tomorrow: read it
        // again then, not every 3 s.
        if (retentionDay != m_retentionIdleDay || m_retentionIdleDate != today()) {
            retentionIds.clear();
            discard(retentionFiles);
            retentionDay = oldestDayTable(retentionFiles, mode);
        }
    }
    if (retentionFiles.isEmpty())
        return;
    m_dayTableDropped = false;
    const KTLocalRecordFileInfo *oldest = firstDeletable(retentionFiles, retentionDay);
    if (oldest != nullptr && entryDate(oldest, retentionDay).addDays(mode) < today())
        delOldVideoFile(retentionFiles, retentionIds, retentionDay);
    discard(retentionFiles);
    // After a drop no idle mark is set, so the next pass can go straight on to the next oldest
    // day. Otherwise the table is parked until the date changes.
    if (!m_dayTableDropped) {
        m_retentionIdleDay = retentionDay;
        m_retentionIdleDate = today();
    }
}

// Collects into fullDrives the volumes of selected disks at or below their reserve: 5000 MiB free
// with a reserve of 5000 is full. A volume that cannot be measured is compared as 0 free, and one
// without a name is counted but not listed. With no selected disk the answer is false, so the
// overwrite path is not entered.
bool ktLocalDiskMng::checkAllDisksFull(QStringList &fullDrives)
{
    const qint64 mediaLowMiB = settingInt(LocalConfig::instance()->diskFree);
    int counted = 0;
    int full = 0;
    for (const RecordDisk &disk : qAsConst(ktLocalRecDiskModel::instance()->disks)) {
        if (disk.status == 3) {
            quint64 total = 0;
            quint64 free = 0;
            // A media folder whose volume cannot be measured is not warned of.
            if (!disk.path.isEmpty() && zos::volumeSpaceMiB(disk.path, &total, &free)
                && qint64(free) <= mediaLowMiB)
                emit diskFullReq(disk.path);
            continue;
        }
        if (disk.status != 1 && disk.status != 2)
            continue;
        ++counted;
        const QString volume = zos::volumeOf(disk.path);
        if (qint64(freeSpaceOfVolume(volume)) <= disk.reservedMB) {
            ++full;
            if (!volume.isEmpty() && !fullDrives.contains(volume))
                fullDrives.append(volume);
        }
    }
    return counted > 0 && full == counted;
}

bool ktLocalDiskMng::measureDisks()
{
    // Runs 1, 2, 0, so freeMB is refreshed on every third call, about every 9 s at one call per 3
    // s, while hasSpace is updated on each.
    sizeTick = sizeTick == 2 ? 0 : sizeTick + 1;
    ktLocalRecDiskModel *model = ktLocalRecDiskModel::instance();
    bool inUseFilled = false;
    for (RecordDisk &disk : model->disks) {
        if (disk.status == 3)
            continue;
        const quint64 free = freeSpaceOfVolume(zos::volumeOf(disk.path));
        if (sizeTick == 0)
            disk.freeMB = free;
        if (qint64(free) > disk.reservedMB) {
            disk.hasSpace = 1;
        } else {
            disk.hasSpace = 0;
            if (disk.status == 2) {
                disk.status = 1;
                inUseFilled = true;
            }
        }
    }
    if (sizeTick == 0)
        emit model->UpdataFreesize();
    return inUseFilled;
}

// Decides whether a file may be deleted at all: isRecordFile must accept the path, and it must lie
// in the folder of a listed disk that is no media folder. The disk need not be selected. Expects a
// path from cleanFolder.
bool ktLocalDiskMng::isOwnRecording(const QString &path) const
{
    if (!isRecordFile(path))
        return false;
    for (const RecordDisk &disk : qAsConst(ktLocalRecDiskModel::instance()->disks)) {
        if (disk.status != 3 && isUnder(path, disk.path))
            return true;
    }
    return false;
}

QDate ktLocalDiskMng::entryDate(const KTLocalRecordFileInfo *entry, const QString &dayTable) const
{
    if (entry->SaveTime.isValid())
        return entry->SaveTime.date();
    QDate day;
    KTLocalRecordFileInfoTable::isDayTableOlderThan(day, dayTable, 0);
    return day;
}

// A file the recorder has open is refused first, whatever its times say. Without a SaveTime the
// table's day decides: on the 10th an entry in the table of the 9th stays, one of the 8th may go.
bool ktLocalDiskMng::mayDelete(const KTLocalRecordFileInfo *entry, const QString &dayTable) const
{
    if (entry == nullptr || (m_openFileTest && m_openFileTest(entry->ChannelId, dayTable, entry->ID)))
        return false;
    if (entry->SaveTime.isValid())
        return true;
    // No SaveTime: the file is being written, or its times wait to be written.
    // The recorder switches files at midnight, so such a file lies in today's
    // day table, or in yesterday's just after midnight; an older one was left
    // unfinished by a crash and holds its space like any other recording.
    QDate day;
    KTLocalRecordFileInfoTable::isDayTableOlderThan(day, dayTable, 0);
    return day.isValid() && day < today().addDays(-1);
}

const KTLocalRecordFileInfo *ktLocalDiskMng::firstDeletable(const QList<KTLocalRecordFileInfo *> &files,
                                                            const QString &dayTable) const
{
    for (const KTLocalRecordFileInfo *entry : files) {
        if (mayDelete(entry, dayTable))
            return entry;
    }
    return nullptr;
}

// files must hold all entries of the day table, since an emptied list drops the table. Past the
// two early checks the list is consumed: files and ids end empty whether or not anything was
// deleted. The answer is true only in mode 0 when at least one entry was removed; with kept days
// it stays false even after deletions.
bool ktLocalDiskMng::delOldVideoFile(QList<KTLocalRecordFileInfo *> &files, QList<qint64> &ids,
                                     const QString &dayTable)
{
    if (files.isEmpty())
        return false;
    if (files.first() == nullptr) {
        qCDebug(lcRecordDisks) << "delOldVideoFile:" << files.size();
        return false;
    }
    // Read again here: should the setting have turned negative since the caller read it, no file
    // is deleted.
    const int mode = settingInt(LocalConfig::instance()->overwriteIndex);
    const QString firstPath = cleanFolder(files.first()->filePath);
    bool removedAny = false;
    bool isToday = false;

    // Removing entry i moves its successor to i, so the loop advances i only for entries it keeps.
    // The ID is saved before the entry is freed.
    auto takeAt = [&files, &ids](int i) {
        ids.append(files.at(i)->ID);
        delete files.takeAt(i);
    };

    if (mode == 0) {
        QDate date;
        KTLocalRecordFileInfoTable::isDayTableOlderThan(date, dayTable, 0);
        // Today's table still gets new rows, so mode 0, which has no age limit, must not drop it
        // even when emptied; its rows go by ID instead.
        isToday = date.isValid() && date == today();
    }
    // Mode 0 frees the oldest files, at most m_recordingLimit of them; a
    // positive mode keeps that many days and removes all that are older.
    if (mode >= 0) {
        int removed = 0;
        for (int i = 0; i < files.size();) {
            const KTLocalRecordFileInfo *entry = files.at(i);
            if (!mayDelete(entry, dayTable)) {
                ++i;
                continue;
            }
            const QString path = cleanFolder(entry->filePath);
            if (!isOwnRecording(path)) {
                // Not a recording on a record disk: its row goes, the file stays.
                qCDebug(lcRecordDisks) << "index row of a file outside the record disks dropped";
                takeAt(i);
                continue;
            }
            const bool exists = QFile::exists(path);
            // A row whose file is already gone passes this test at any age, so it does not linger
            // in the index.
            if (mode > 0 && exists && entryDate(entry, dayTable).addDays(mode) > today()) {
                ++i;
                continue;
            }
            // A file that cannot be deleted keeps its row, so that a later pass can try again.
            if (exists && !deleteRecordFile(path)) {
                ++i;
                continue;
            }
            takeAt(i);
            if (mode == 0) {
                removedAny = true;
                // With 4 recordings running, up to 4 entries go per pass; those left in the list
                // are only freed from memory, and their rows stay.
                if (++removed >= m_recordingLimit)
                    break;
            }
        }
    }

    if (files.isEmpty() && !isToday) {
        m_dayTableDropped = dropDayTable(dayTable);
        const QString dayDir = firstPath.left(firstPath.lastIndexOf(QLatin1Char('/')));
        const QString root = dayDir.left(dayDir.lastIndexOf(QLatin1Char('/')));
        // Only a day folder of a record disk, and only when empty.
        if (!root.isEmpty() && isOwnRecording(firstPath) && QDir(root).exists()) {
            const bool removed = QDir(root).rmdir(dayDir);
            qCDebug(lcRecordDisks) << "remove dir:" << dayDir << "r:" << removed;
        }
    } else if (!ids.isEmpty()) {
        deleteRows(dayTable, ids);
    }
    ids.clear();
    discard(files);
    return removedAny;
}

bool ktLocalDiskMng::deleteRecordFile(const QString &path)
{
    if (!QFile::exists(path) || !QFile::remove(path))
        return false;
    QFile::remove(companionPicturePath(path, false));
    markDiskWithSpace(path);
    return true;
}

// hasSpace is set without measuring; the next measureDisks call corrects it if the freed file was
// not enough. The path must have the form root/day/file, as two levels are cut off to find the
// disk. The caller holds diskMutex.
void ktLocalDiskMng::markDiskWithSpace(const QString &path)
{
    const QString dayDir = path.left(path.lastIndexOf(QLatin1Char('/')));
    const QString root = cleanFolder(dayDir.left(dayDir.lastIndexOf(QLatin1Char('/'))));
    QList<RecordDisk> &disks = ktLocalRecDiskModel::instance()->disks;
    bool inUse = false;
    for (const RecordDisk &disk : qAsConst(disks))
        inUse = inUse || disk.status == 2;
    for (RecordDisk &disk : disks) {
        if (disk.status == 3 || cleanFolder(disk.path) != root)
            continue;
        disk.hasSpace = 1;
        if (!inUse && disk.status == 1) {
            disk.status = 2;
            inUse = true;
        }
    }
}

void ktLocalDiskMng::noRoomLeft()
{
    // Once per episode of full disks; again only when recording was started
    // anew while the disks stay full.
    if (m_noRoomSent && !m_recorderRecording)
        return;
    m_noRoomSent = true;
    emit diskPathChange(QString());
}

int ktLocalDiskMng::settingInt(const ConfigItem &item) const
{
    // The user settings object belongs to the GUI thread; one of the check's
    // own reads the same file (and what the GUI set and has not written yet).
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    bool ok = false;
    const int value = settings.value(item.key, item.defaultValue).toInt(&ok);
    return ok ? value : 0;
}

QDate ktLocalDiskMng::today() const
{
    // The index's clock: its age tests and these see the same day.
    return KTLocalRecordFileInfoTable::now().date();
}
