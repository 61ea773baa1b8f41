/*
 * Keeps the list of disks that recordings may go to, loads and saves it in the user settings, and
 * shows it as an editable table. reload() merges the stored disks with the volumes now present
 * into disks, then copies all but the media folders into rows. Edits change only the rows until
 * SaveDiskChangeState() writes them back, making the first checked row the disk in use and later
 * checked ones standby. Row i belongs to disks[i], which holds because the media folders are
 * appended last. Measured free space travels the other way, from disks to rows, under the disk
 * mutex.
 */
#include "localrecord/recording/ktlocalrecdiskmodel.h"

#include "core/entryrefusal.h"
#include "core/languagetable.h"
#include "localrecord/recording/ktlocaldiskmng.h"
#include "localrecord/recording/ktlocalrecordoperator.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"

#include <zelvoos/diskvolumes.h>

#include <QDir>
#include <QMutexLocker>
#include <QSet>
#include <QSettings>

#include <cmath>

namespace {

const QString diskArray = QStringLiteral("LocalRecordSaveMng");
// Volumes smaller than this are never offered: boot partitions and the like.
constexpr quint64 smallestVolumeMiB = 100;
// 3 GiB, the reserve of a disk that has none stored and of a newly found volume with more than
// that free.
constexpr qint64 defaultReserveMiB = 3072;
// The system volume keeps at least this reserve, in GiB.
constexpr double systemDiskLeastReserveGiB = 3.0;

// Three decimals, so 3072 MiB becomes "3.000" and 1536 MiB becomes "1.500".
QString gibText(double mib)
{
    return QString::number(mib / 1024.0, 'f', 3);
}

// Where recordings of a found volume go. "/" is not writable for an operator,
// so on the volume of the home folder they go into the program's home folder.
QString recordFolderOfVolume(const QString &root)
{
    const QString home = LocalConfig::instance()->homePath();
    if (!home.isEmpty() && zos::volumeOf(home) == root)
        return home + QStringLiteral("/localRecordFile/");
    // A root that is itself "/" already ends in the separator; "/media/disk" needs one added and
    // gives "/media/disk/localRecordFile/".
    if (root.endsWith(QLatin1Char('/')))
        return root + QStringLiteral("localRecordFile/");
    return root + QStringLiteral("/localRecordFile/");
}

// On false the callers do not use the two sizes: loadDisks() keeps the disk with zero sizes,
// refreshDisks() does not offer the volume.
bool measureVolume(const QString &volume, quint64 *totalMB, quint64 *freeMB)
{
    if (volume.isEmpty())
        return false;
    if (!zos::volumeSpaceMiB(volume, totalMB, freeMB)) {
        qCWarning(lcRecordDisks) << "cannot measure the space of a record volume";
        return false;
    }
    return true;
}

} // namespace

ktLocalRecDiskModel::ktLocalRecDiskModel()
    : QAbstractTableModel(nullptr)
{
    // Eight captions in column order, the first empty because column 0 holds the check boxes.
    // columnCount() is the length of this list, so a caption added or removed here shifts the
    // column numbers used in data(), setData() and flags().
    m_headers << QString() << LanguageTable::text(107) << LanguageTable::text(1115) << LanguageTable::text(1116)
              << LanguageTable::text(1117) << LanguageTable::text(1118) << LanguageTable::text(1119)
              << LanguageTable::text(1174);
    reload();
    // reload() has released the disk mutex by now, so the operation model's mutex is not taken
    // inside it.
    LocalRecOperatModel::instance()->setRecordRoot(m_currentPath);
    // Emitted on the disk worker: the rows are the GUI thread's.
    connect(this, &ktLocalRecDiskModel::UpdataFreesize, this, &ktLocalRecDiskModel::UpdataDiskFreesize,
            Qt::QueuedConnection);
}

ktLocalRecDiskModel *ktLocalRecDiskModel::instance()
{
    // Created on first use and never deleted, so pointers to it stay valid until the program ends.
    static ktLocalRecDiskModel *model = new ktLocalRecDiskModel;
    return model;
}

int ktLocalRecDiskModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int ktLocalRecDiskModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant ktLocalRecDiskModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size() || index.column() >= m_headers.size())
        return QVariant();
    const RecordDiskRow &row = rows.at(index.row());
    switch (role) {
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    // The editor opens with the refused text when there is one, so the user corrects what was
    // typed instead of starting again from the old reserve.
    case Qt::EditRole:
        return row.reserveRefused ? row.enteredReserve : row.retainSize;
    case Qt::CheckStateRole:
        return index.column() == 0 ? QVariant(row.checkState) : QVariant();
    case Qt::DisplayRole:
        break;
    default:
        return QVariant();
    }
    // Columns 0 and 3 have no display text here and fall through to the default.
    switch (index.column()) {
    case 1:
        return index.row() + 1;
    case 2:
        return row.path;
    case 4:
        return gibText(double(row.totalMB));
    case 5:
        return gibText(double(row.freeMB));
    case 6:
        return row.reserveRefused ? row.enteredReserve : row.retainSize;
    case 7:
        // Needs both flags: inUse comes from the list, recording from the last disk check, so a
        // disk in use shows nothing while no channel records.
        if (row.inUse && recording.load())
            return LanguageTable::text(1120);
        return QVariant();
    default:
        return QVariant();
    }
}

bool ktLocalRecDiskModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rows.size())
        return false;
    RecordDiskRow &row = rows[index.row()];
    if (role == Qt::CheckStateRole) {
        // Anything but unchecked counts as checked, so a partial state cannot get into a row.
        row.checkState = value.toInt() == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        updateHeaderCheck();
        return true;
    }
    if (role != Qt::EditRole || index.column() != 6)
        return false;
    bool ok = false;
    const QString typed = value.toString();
    const double reserveGiB = typed.trimmed().toDouble(&ok);
    const double least = row.isSystemDisk ? systemDiskLeastReserveGiB : 0.0;
    if (!ok || !std::isfinite(reserveGiB) || reserveGiB < least || reserveGiB > double(row.freeMB) / 1024.0) {
        // Not taken, but not put back unseen either: the cell keeps what was
        // typed and Save refuses it, naming the reserves this disk allows.
        row.reserveRefused = true;
        row.enteredReserve = typed;
        emit dataChanged(index, index);
        return false;
    }
    row.reserveRefused = false;
    row.enteredReserve.clear();
    row.retainSize = QString::number(reserveGiB, 'f', 3);
    // Cut to whole MiB: 3.3 GiB is 3379.2 MiB and is kept as 3379, while the text stays "3.300".
    row.reservedMB = qint64(reserveGiB * 1024.0);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ktLocalRecDiskModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    else if (index.column() == 6)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant ktLocalRecDiskModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return QVariant();
    return m_headers.at(section);
}

// Fills disks from the settings alone, leaving out entries whose path is empty or repeated or
// whose volume is not there. Two different folders on one volume both stay.
void ktLocalRecDiskModel::loadDisks()
{
    disks.clear();
    QSettings *settings = getUserSettings();
    const QString systemVolume = zos::systemVolume();
    QSet<QString> seen;
    bool inUseSeen = false;
    const int count = settings->beginReadArray(diskArray);
    for (int i = 0; i < count; ++i) {
        settings->setArrayIndex(i);
        const QString path = QDir::fromNativeSeparators(settings->value(QStringLiteral("Filepath")).toString());
        const QString volume = zos::volumeOf(path);
        if (path.isEmpty() || volume.isEmpty() || !QDir(volume).exists() || seen.contains(path))
            continue;
        seen.insert(path);
        RecordDisk disk;
        disk.path = path;
        // A hand-edited file may hold anything: at most one disk is in use.
        disk.status = settings->value(QStringLiteral("status")).toInt();
        // Stored states 2, 2, 7 load as 2, 1, 0: the second disk in use falls back to standby and
        // an unknown value to unused. A stored 3 also becomes 0, since media folders are added by
        // refreshDisks() and not read from this array.
        if (disk.status == 2 && inUseSeen)
            disk.status = 1;
        else if (disk.status != 1 && disk.status != 2)
            disk.status = 0;
        inUseSeen = inUseSeen || disk.status == 2;
        disk.reservedMB = settings->value(QStringLiteral("reservedSize"), defaultReserveMiB).toLongLong();
        disk.retainSize = settings->value(QStringLiteral("retainSize"), QStringLiteral("3")).toString();
        disk.isSystemDisk = volume == systemVolume;
        quint64 total = 0;
        quint64 free = 0;
        if (measureVolume(volume, &total, &free)) {
            disk.totalMB = total;
            disk.freeMB = free;
            // Strictly less: with 3072 MiB reserved, exactly 3072 MiB free already counts as no
            // space.
            disk.hasSpace = disk.reservedMB < qint64(free) ? 1 : 0;
        }
        // Appended in the stored order: a missing volume before leaves no gap.
        disks.append(disk);
    }
    settings->endArray();
}

// Brings the stored list in line with the volumes present: disks on absent volumes go, and each
// present volume without a stored disk is offered as a new, unused one if it can be measured and
// is large enough. The media folders close the list.
void ktLocalRecDiskModel::refreshDisks()
{
    loadDisks();
    const QList<zos::DiskVolume> volumes = zos::recordVolumes();
    QSet<QString> present;
    for (const zos::DiskVolume &volume : volumes)
        present.insert(volume.root);
    QSet<QString> taken;
    // Walked from the end because removeAt() shifts the later entries down, which a forward loop
    // would then skip.
    for (int i = disks.size() - 1; i >= 0; --i) {
        const QString volume = zos::volumeOf(disks.at(i).path);
        if (!present.contains(volume))
            disks.removeAt(i);
        else
            taken.insert(volume);
    }
    const QString systemVolume = zos::systemVolume();
    for (const zos::DiskVolume &volume : volumes) {
        if (taken.contains(volume.root))
            continue;
        quint64 total = 0;
        quint64 free = 0;
        if (!measureVolume(volume.root, &total, &free) || total < smallestVolumeMiB)
            continue;
        RecordDisk disk;
        disk.path = recordFolderOfVolume(volume.root);
        disk.isSystemDisk = volume.root == systemVolume;
        disk.totalMB = total;
        disk.freeMB = free;
        if (free > quint64(defaultReserveMiB)) {
            disk.reservedMB = defaultReserveMiB;
            disk.hasSpace = 1;
        } else {
            // With too little room the reserve is all that is free, so 2048 MiB free gives a
            // reserve of 2048 and no space to record. The system volume keeps its 3072 even so, as
            // setData() would accept no less there. hasSpace stays 0 in both cases.
            disk.reservedMB = disk.isSystemDisk ? defaultReserveMiB : qint64(free);
        }
        disk.retainSize = gibText(double(disk.reservedMB));
        disks.append(disk);
        // A volume root listed twice still yields one disk.
        taken.insert(volume.root);
    }
    const LocalConfig *config = LocalConfig::instance();
    // These four must stay behind the record disks: buildRows() skips them, and the loops pairing
    // rows with disks stop at the first status 3.
    for (const ConfigItem *item : {&config->picture, &config->video, &config->devicePicture, &config->deviceVideo}) {
        RecordDisk folder;
        folder.path = QDir::fromNativeSeparators(getSettingString(*item));
        folder.status = 3;
        disks.append(folder);
    }
}

// Makes fresh rows, so unsaved checks, reserves and refused texts are lost. m_currentPath ends up
// empty when no disk is in use.
void ktLocalRecDiskModel::buildRows()
{
    rows.clear();
    m_currentPath.clear();
    for (const RecordDisk &disk : qAsConst(disks)) {
        if (disk.status == 3)
            continue;
        RecordDiskRow row;
        row.path = disk.path;
        row.totalMB = disk.totalMB;
        row.freeMB = disk.freeMB;
        row.reservedMB = disk.reservedMB;
        row.inUse = disk.status == 2 ? 1 : 0;
        // Standby and in use both show as checked; which of them a checked row becomes is decided
        // again at Save by its position.
        row.checkState = disk.status != 0 ? Qt::Checked : Qt::Unchecked;
        row.isSystemDisk = disk.isSystemDisk;
        row.retainSize = disk.retainSize;
        if (row.inUse)
            m_currentPath = disk.path;
        rows.append(row);
    }
}

void ktLocalRecDiskModel::reload()
{
    QMutexLocker lock(&ktLocalDiskMng::diskMutex());
    // The reset brackets the whole rebuild, so the view drops its old indexes before the number of
    // rows changes.
    beginResetModel();
    refreshDisks();
    buildRows();
    endResetModel();
    updateHeaderCheck();
}

void ktLocalRecDiskModel::saveDisks()
{
    QSettings *settings = getUserSettings();
    // The old array goes first, otherwise entries past the end of a shorter new list would stay in
    // the settings.
    settings->remove(diskArray);
    settings->beginWriteArray(diskArray);
    int entry = 0;
    int inUse = -1;
    for (const RecordDisk &disk : qAsConst(disks)) {
        if (disk.status == 3)
            continue;
        // Numbered by entry and not by list position, which keeps the stored array free of gaps
        // when a media folder is skipped.
        settings->setArrayIndex(entry);
        settings->setValue(QStringLiteral("Filepath"), disk.path);
        settings->setValue(QStringLiteral("status"), disk.status);
        settings->setValue(QStringLiteral("reservedSize"), disk.reservedMB);
        settings->setValue(QStringLiteral("retainSize"), disk.retainSize);
        if (disk.status == 2)
            inUse = entry;
        ++entry;
    }
    settings->endArray();
    // Index of the disk in use within the array just written, or -1 when there is none. States 0,
    // 2, 1 store 1.
    settings->setValue(diskArray + QStringLiteral("/curSavePathInfoIndex"), inUse);
    settings->sync();
}

// Takes over a change of the disk in use made in disks. Check marks and typed reserves in the rows
// are left alone, so an edit in progress is not lost.
void ktLocalRecDiskModel::syncInUse()
{
    const int count = qMin(rows.size(), disks.size());
    m_currentPath.clear();
    for (int i = 0; i < count && disks.at(i).status != 3; ++i) {
        rows[i].inUse = disks.at(i).status == 2 ? 1 : 0;
        if (rows.at(i).inUse)
            m_currentPath = disks.at(i).path;
    }
    updateHeaderCheck();
    beginResetModel();
    endResetModel();
}

void ktLocalRecDiskModel::updateHeaderCheck()
{
    int checked = 0;
    for (const RecordDiskRow &row : qAsConst(rows)) {
        if (row.checkState == Qt::Checked)
            ++checked;
    }
    // None is tested first, so an empty table reports 0 and not "all checked". Of three rows, 0
    // checked gives 0, one or two give 1, three give 2.
    emit checkStateToHeaderView(checked == 0 ? 0 : (checked == rows.size() ? 2 : 1));
}

// Makes the view read all rows again without changing any of them.
void ktLocalRecDiskModel::refreshView()
{
    updateHeaderCheck();
    beginResetModel();
    endResetModel();
}

// Takes its bounds from the row's current free space, which may have changed since the reserve was
// typed. 10000 MiB free is 9.765625 GiB and is named as 9.765; the nearest value, 9.766, would
// itself be refused.
QString ktLocalRecDiskModel::reserveRefusal() const
{
    for (const RecordDiskRow &row : rows) {
        if (!row.reserveRefused)
            continue;
        const QString least = QString::number(row.isSystemDisk ? systemDiskLeastReserveGiB : 0.0);
        // Rounded down, so that the highest value named is one the disk takes.
        const QString most = QString::number(std::floor(double(row.freeMB) / 1024.0 * 1000.0) / 1000.0, 'f', 3);
        return EntryRefusal::outOfRange(LanguageTable::text(1119), least, most);
    }
    return QString();
}

void ktLocalRecDiskModel::SaveDiskChangeState()
{
    // A reserve typed that no disk could take stops the whole Save: nothing
    // is stored, and the notice says what the disk allows.
    const QString refusal = reserveRefusal();
    if (!refusal.isEmpty()) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(refusal, NoticeKind::Failure);
        return;
    }
    // Asked before the disk list is locked: the recorder's answer takes the
    // operation model's mutex, which is never taken inside the disk mutex.
    const bool recordingNow = KTLocalRecordOperator::instance()->hasOnlineRecordingChannel();
    QMutexLocker lock(&ktLocalDiskMng::diskMutex());
    const int count = qMin(rows.size(), disks.size());
    // Both stay -1 when there is no such disk, so going from none to none counts as no change and
    // unchecking the last disk in use counts as one.
    int oldInUse = -1;
    int newInUse = -1;
    for (int i = 0; i < count && disks.at(i).status != 3; ++i) {
        if (oldInUse < 0 && disks.at(i).status == 2)
            oldInUse = i;
        if (newInUse < 0 && rows.at(i).checkState != Qt::Unchecked)
            newInUse = i;
    }
    // Recording must not move: neither to another disk (also when a row above
    // the one in use was checked) nor to another folder or reserve.
    const bool inUseChanged = oldInUse != newInUse
        || (oldInUse >= 0
            && (rows.at(oldInUse).path != disks.at(oldInUse).path
                || rows.at(oldInUse).reservedMB != disks.at(oldInUse).reservedMB));
    // Returns before anything is written: disks, settings and m_currentPath stay as they were, and
    // the rows keep the edits for a later Save.
    if (inUseChanged && recordingNow) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(1121), NoticeKind::Failure);
        return;
    }
    bool inUseGiven = false;
    m_currentPath.clear();
    // Checks of yes, no, yes give the states 2, 0, 1. Path and reserve are copied for unchecked
    // rows too, so their edits are not lost.
    for (int j = 0; j < count && disks.at(j).status != 3; ++j) {
        RecordDisk &disk = disks[j];
        RecordDiskRow &row = rows[j];
        if (row.checkState == Qt::Unchecked) {
            disk.status = 0;
            row.inUse = 0;
        } else if (!inUseGiven) {
            disk.status = 2;
            row.inUse = 1;
            inUseGiven = true;
            m_currentPath = row.path;
        } else {
            disk.status = 1;
            row.inUse = 0;
        }
        disk.path = row.path;
        disk.reservedMB = row.reservedMB;
        disk.retainSize = row.retainSize;
    }
    saveDisks();
    updateHeaderCheck();
    // Copied while the lock is held, for use after it is released; empty when no row is checked.
    const QString inUse = m_currentPath;
    lock.unlock();
    // The recorder writes under the disk in use from its next tick on. The
    // operation model's mutex is never taken inside the disk mutex.
    LocalRecOperatModel::instance()->setRecordRoot(inUse);
    beginResetModel();
    endResetModel();
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(1122), NoticeKind::Success);
}

// Sets every row to the state clicked in the header. Like a single check, this reaches the disks
// only at Save.
void ktLocalRecDiskModel::onCheckStateChange(int state)
{
    const int checkState = state == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
    beginResetModel();
    for (RecordDiskRow &row : rows)
        row.checkState = checkState;
    endResetModel();
    updateHeaderCheck();
}

void ktLocalRecDiskModel::UpdataDiskFreesize()
{
    {
        // Held only for the copy; the views told by dataChanged() below run without it.
        QMutexLocker lock(&ktLocalDiskMng::diskMutex());
        const int count = qMin(rows.size(), disks.size());
        for (int i = 0; i < count; ++i)
            rows[i].freeMB = disks.at(i).freeMB;
    }
    // Only the changing columns: a reset would close the reserve editor
    // every few seconds.
    if (!rows.isEmpty())
        emit dataChanged(index(0, 5), index(rows.size() - 1, 7));
}

// Measures every listed disk again, media folders included. A disk that cannot be measured keeps
// its last figures. The rows are not touched here; UpdataDiskFreesize() copies the new values over
// on the GUI thread.
void ktLocalRecDiskModel::updateDiskSizeRsp()
{
    QMutexLocker lock(&ktLocalDiskMng::diskMutex());
    for (RecordDisk &disk : disks) {
        quint64 total = 0;
        quint64 free = 0;
        if (!zos::volumeSpaceMiB(disk.path, &total, &free) || total < smallestVolumeMiB)
            continue;
        // Uses the reserve last loaded or saved, not one edited in a row and still unsaved.
        disk.hasSpace = disk.reservedMB < qint64(free) ? 1 : 0;
        disk.freeMB = free;
    }
}
