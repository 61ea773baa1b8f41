/*
 * Finds the mounted file systems that can take recordings, maps a path to the one holding it and
 * measures its space. Mount data flows from the mountinfo text through parseMountInfo and
 * volumesFromMountInfo to recordVolumes, with sysfs supplying the removable flag. recordVolumes
 * and volumeSpaceMiB both ask overrideVolumes first, and volumeOf gets there through
 * recordVolumes, so one substitute list governs listing, look-up and sizes alike. The override
 * state is the only changeable state kept between calls, and its mutex guards it.
 */
#include <zelvoos/diskvolumes.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <sys/statvfs.h>

#include <algorithm>

namespace zos {

namespace {

// Two overrides live side by side: set and volumes come from setVolumeOverride, the env fields
// from the environment. The flags are separate from the lists because an empty list is a valid
// override too: it means no volumes at all.
struct OverrideState {
    QMutex mutex;
    bool set = false;
    QList<DiskVolume> volumes;
    bool envRead = false;
    bool envSet = false;
    QList<DiskVolume> envVolumes;
};

// The state is built on first use, which C++ makes thread-safe, so the mutex exists before any
// caller can lock it.
OverrideState &overrideState()
{
    static OverrideState state;
    return state;
}

// mountinfo writes space, tab, newline and backslash of a path as \ooo.
QString decodeMountPath(const QString &field)
{
    // Works on bytes, since an escape stands for one byte and a UTF-8 name can only be decoded
    // once all its bytes are together. "/mnt/my\040disk" becomes "/mnt/my disk"; a backslash
    // without three octal digits after it is copied unchanged.
    QByteArray out;
    const QByteArray in = field.toUtf8();
    for (int i = 0; i < in.size(); ++i) {
        if (in.at(i) == '\\' && i + 3 < in.size()) {
            const QByteArray digits = in.mid(i + 1, 3);
            if (std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '7'; })) {
                out.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(in.at(i));
    }
    return QString::fromUtf8(out);
}

// "/mnt/a//" becomes "/mnt/a"; the size check keeps "/" from shrinking to an empty string.
QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Gives "" when the file cannot be opened, so a missing flag file compares unequal to "1".
// Trimming drops the newline that sysfs puts after a value.
QString readFirstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readLine(64)).trimmed();
}

// The sysfs folder of the device itself, or empty.
QString blockDeviceFolder(const QString &sysfsRoot, const QString &majorMinor, const QString &source)
{
    // Major number 0 belongs to mounts without a block device number of their own, as btrfs
    // reports them, so these go on to the source name below. canonicalPath follows the sysfs link
    // into the device tree and is empty when the folder does not exist.
    if (!majorMinor.isEmpty() && !majorMinor.startsWith(QLatin1String("0:"))) {
        const QString byNumber = QDir(sysfsRoot + QStringLiteral("/dev/block/") + majorMinor).canonicalPath();
        if (!byNumber.isEmpty())
            return byNumber;
    }
    if (!source.startsWith(QLatin1String("/dev/")))
        return QString();
    // /dev/disk/by-uuid/... and /dev/mapper/... are links to the device node.
    const QString resolved = QFileInfo(source).canonicalFilePath();
    // If the node cannot be resolved, the last part of the source itself is tried: "/dev/sda1"
    // leads to class/block/sda1.
    const QString name = QFileInfo(resolved.isEmpty() ? source : resolved).fileName();
    if (name.isEmpty())
        return QString();
    return QDir(sysfsRoot + QStringLiteral("/class/block/") + name).canonicalPath();
}

// An override's entries as the real list would have them: kinds that never
// hold recordings left out (an entry without a kind is kept), roots cleaned,
// sorted by root.
QList<DiskVolume> filterKinds(const QList<DiskVolume> &volumes)
{
    QList<DiskVolume> kept;
    for (DiskVolume volume : volumes) {
        if (volume.root.isEmpty())
            continue;
        if (!volume.fsType.isEmpty()) {
            bool network = false;
            if (!isRecordFsType(volume.fsType, &network))
                continue;
            // The kind can only add the network flag; one set by the caller stays, even on an
            // entry of a block kind.
            volume.network = volume.network || network;
        }
        volume.root = withoutTrailingSlash(QDir::cleanPath(volume.root));
        kept.append(volume);
    }
    std::sort(kept.begin(), kept.end(), [](const DiskVolume &a, const DiskVolume &b) { return a.root < b.root; });
    return kept;
}

// Returns true whenever an override is in force, even one with no volumes, and false with the
// output untouched otherwise. The list set by code wins over the environment. The caller gets its
// own copy, so it can go on using it after the lock is released.
bool overrideVolumes(QList<DiskVolume> *volumes)
{
    OverrideState &state = overrideState();
    QMutexLocker lock(&state.mutex);
    if (state.set) {
        *volumes = state.volumes;
        return true;
    }
    // Reached only while no list is set by code, so the variable may be read for the first time
    // after clearVolumeOverride. Later changes to the variable are not seen.
    if (!state.envRead) {
        state.envRead = true;
        const QByteArray spec = qgetenv("ZELVO_DISK_VOLUMES");
        state.envSet = !spec.isEmpty();
        if (state.envSet)
            state.envVolumes = filterKinds(parseVolumeSpec(QString::fromLocal8Bit(spec)));
    }
    if (state.envSet) {
        *volumes = state.envVolumes;
        return true;
    }
    return false;
}

// An empty path stays empty instead of turning into the current folder. The cleaning is textual
// and follows no links: "/mnt/a/../b" becomes "/mnt/b".
QString cleanAbsolute(const QString &path)
{
    if (path.isEmpty())
        return QString();
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

// Expects both paths cleaned. "/" needs its own case because the general test looks for a slash
// right after the root, and "/home" has "h" there. The at() stays in range, since a path that
// starts with the root but differs from it is longer.
bool pathIsUnder(const QString &path, const QString &root)
{
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || (path.startsWith(root) && path.at(root.size()) == QLatin1Char('/'));
}

// The result points into the given list, so that list must outlive it and stay unchanged. With
// roots "/" and "/mnt/a", "/mnt/a/x" gives "/mnt/a" and "/mnt/ab" gives "/". Null when no root
// holds the path.
const DiskVolume *volumeHolding(const QList<DiskVolume> &volumes, const QString &path)
{
    const QString clean = cleanAbsolute(path);
    const DiskVolume *best = nullptr;
    for (const DiskVolume &volume : volumes) {
        if (pathIsUnder(clean, volume.root) && (best == nullptr || volume.root.size() > best->root.size()))
            best = &volume;
    }
    return best;
}

bool statvfsMiB(const QString &path, quint64 *totalMiB, quint64 *freeMiB)
{
    QString existing = cleanAbsolute(path);
    // Climbs until something exists, so a recording folder not yet created is measured on the file
    // system it would land on. The parent of "/" is "/" itself, which is what ends the loop at the
    // top.
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            return false;
        existing = parent;
    }
    if (existing.isEmpty())
        return false;
    struct statvfs info = {};
    if (::statvfs(QFile::encodeName(existing).constData(), &info) != 0)
        return false;
    // statvfs counts blocks in f_frsize units; f_bsize only steps in when that is zero. 262144
    // blocks of 4096 bytes are 1073741824 bytes, and the shift by 20 makes 1024 MiB of them.
    const quint64 unit = info.f_frsize != 0 ? quint64(info.f_frsize) : quint64(info.f_bsize);
    *totalMiB = (quint64(info.f_blocks) * unit) >> 20;
    *freeMiB = (quint64(info.f_bfree) * unit) >> 20;
    return true;
}

} // namespace

QList<MountEntry> parseMountInfo(const QString &text)
{
    QList<MountEntry> entries;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const int separator = fields.indexOf(QStringLiteral("-"), 6);
        // The number of optional fields varies, so kind and source are found from the "-",
        // searched from index 6 on, past the fixed fields. In "25 1 8:1 / /mnt/a rw - ext4
        // /dev/sda1 rw" it is at 6, the kind at 7 and the source at 8. Lines without both are
        // dropped.
        if (fields.size() < 7 || separator < 0 || separator + 2 >= fields.size())
            continue;
        MountEntry entry;
        entry.majorMinor = fields.at(2);
        entry.readOnly = fields.at(5).split(QLatin1Char(',')).contains(QStringLiteral("ro"));
        entry.mountPoint = decodeMountPath(fields.at(4));
        entry.fsType = fields.at(separator + 1);
        entry.source = decodeMountPath(fields.at(separator + 2));
        entries.append(entry);
    }
    return entries;
}

// Unlisted kinds are refused, so a new file system has to be added to one of the lists. The
// network output is written on every call that passes a pointer, also when the kind is refused.
bool isRecordFsType(const QString &fsType, bool *network)
{
    static const QStringList blockKinds = {
        QStringLiteral("ext2"),  QStringLiteral("ext3"),  QStringLiteral("ext4"),    QStringLiteral("xfs"),
        QStringLiteral("btrfs"), QStringLiteral("vfat"),  QStringLiteral("exfat"),   QStringLiteral("ntfs"),
        QStringLiteral("ntfs3"), QStringLiteral("fuseblk"), QStringLiteral("f2fs"), QStringLiteral("jfs"),
        QStringLiteral("reiserfs")};
    static const QStringList networkKinds = {QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"),
                                             QStringLiteral("smb3")};
    const bool isNetwork = networkKinds.contains(fsType);
    if (network != nullptr)
        *network = isNetwork;
    return isNetwork || blockKinds.contains(fsType);
}

// Answers false when the device or its flag file cannot be found, so an unknown disk counts as
// fixed.
bool blockDeviceRemovable(const QString &sysfsRoot, const QString &majorMinor, const QString &source)
{
    QString folder = blockDeviceFolder(sysfsRoot, majorMinor, source);
    if (folder.isEmpty())
        return false;
    // A partition's folder lies inside its disk's, which holds the flag.
    if (QFileInfo::exists(folder + QStringLiteral("/partition")))
        folder = QFileInfo(folder).path();
    return readFirstLine(folder + QStringLiteral("/removable")) == QLatin1String("1");
}

QList<DiskVolume> volumesFromMountInfo(const QString &text, const QString &sysfsRoot)
{
    // A later mount on the same point hides the earlier one.
    QMap<QString, MountEntry> byMountPoint;
    // All mounts go into the map before any filtering. Filtering first would let a hidden ext4
    // mount show through when a tmpfs or read-only mount lies on top of it.
    for (const MountEntry &entry : parseMountInfo(text))
        byMountPoint.insert(withoutTrailingSlash(entry.mountPoint), entry);

    QList<DiskVolume> volumes;
    for (auto it = byMountPoint.cbegin(); it != byMountPoint.cend(); ++it) {
        bool network = false;
        if (it.key().isEmpty() || it->readOnly || !isRecordFsType(it->fsType, &network))
            continue;
        DiskVolume volume;
        volume.root = it.key();
        volume.fsType = it->fsType;
        volume.network = network;
        // Shares have no disk behind them here, so sysfs is not asked.
        volume.removable = !network && blockDeviceRemovable(sysfsRoot, it->majorMinor, it->source);
        volumes.append(volume);
    }
    return volumes; // QMap keeps them sorted by root
}

// "/mnt/a,500,2000;/mnt/b" gives "/mnt/a" with 500 MiB free of 2000, and "/mnt/b" with both sizes
// at -1, which are then measured. Negative sizes stay unset too. The kind is left empty, which
// filterKinds accepts.
QList<DiskVolume> parseVolumeSpec(const QString &spec)
{
    QList<DiskVolume> volumes;
    const QStringList items = spec.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList parts = item.split(QLatin1Char(','));
        const QString root = parts.at(0).trimmed();
        if (root.isEmpty())
            continue;
        DiskVolume volume;
        volume.root = withoutTrailingSlash(root);
        bool ok = false;
        if (parts.size() > 1) {
            const qint64 freeMiB = parts.at(1).trimmed().toLongLong(&ok);
            if (ok && freeMiB >= 0)
                volume.fakeFreeMiB = freeMiB;
        }
        if (parts.size() > 2) {
            const qint64 totalMiB = parts.at(2).trimmed().toLongLong(&ok);
            if (ok && totalMiB >= 0)
                volume.fakeTotalMiB = totalMiB;
        }
        volumes.append(volume);
    }
    return volumes;
}

// An override is returned as it is, without checking that its roots exist. The list is empty when
// mountinfo cannot be opened.
QList<DiskVolume> recordVolumes()
{
    QList<DiskVolume> volumes;
    if (overrideVolumes(&volumes))
        return volumes;
    QFile mountInfo(QStringLiteral("/proc/self/mountinfo"));
    if (!mountInfo.open(QIODevice::ReadOnly))
        return volumes;
    const QList<DiskVolume> mounted =
        volumesFromMountInfo(QString::fromUtf8(mountInfo.readAll()), QStringLiteral("/sys"));
    // Containers bind single files (/etc/hosts ...) from the host's disk.
    for (const DiskVolume &volume : mounted) {
        if (QFileInfo(volume.root).isDir())
            volumes.append(volume);
    }
    return volumes;
}

bool volumeSpaceMiB(const QString &path, quint64 *totalMiB, quint64 *freeMiB)
{
    if (totalMiB == nullptr || freeMiB == nullptr)
        return false;
    QList<DiskVolume> overridden;
    if (overrideVolumes(&overridden)) {
        const DiskVolume *volume = volumeHolding(overridden, path);
        // One fake size is enough to take this branch, and the call then succeeds even if the path
        // cannot be measured. Without any, the path is measured like a real one.
        if (volume != nullptr && (volume->fakeFreeMiB >= 0 || volume->fakeTotalMiB >= 0)) {
            quint64 total = 0;
            quint64 free = 0;
            const bool measured = statvfsMiB(path, &total, &free);
            if (volume->fakeFreeMiB >= 0)
                free = quint64(volume->fakeFreeMiB);
            // A lone fake free size keeps the measured total unless that is smaller: 5000 free on
            // a measured total of 2000 reports a total of 5000, so free never exceeds it.
            if (volume->fakeTotalMiB >= 0)
                total = quint64(volume->fakeTotalMiB);
            else if (!measured || total < free)
                total = free;
            *totalMiB = total;
            *freeMiB = free;
            return true;
        }
    }
    return statvfsMiB(path, totalMiB, freeMiB);
}

QString volumeOf(const QString &path)
{
    const QList<DiskVolume> volumes = recordVolumes();
    // The pointer refers into the local list, so the root is copied out before the list goes.
    const DiskVolume *volume = volumeHolding(volumes, path);
    return volume != nullptr ? volume->root : QString();
}

QString systemVolume()
{
    return volumeOf(QStringLiteral("/"));
}

void setVolumeOverride(const QList<DiskVolume> &volumes)
{
    OverrideState &state = overrideState();
    // Filtered before locking, so the mutex is held only for the swap.
    const QList<DiskVolume> kept = filterKinds(volumes);
    QMutexLocker lock(&state.mutex);
    state.volumes = kept;
    state.set = true;
}

// Only the list set by code is dropped; an override from the environment takes effect again
// afterwards.
void clearVolumeOverride()
{
    OverrideState &state = overrideState();
    QMutexLocker lock(&state.mutex);
    state.set = false;
    state.volumes.clear();
}

} // namespace zos
