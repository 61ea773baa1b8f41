#pragma once

#include <QList>
#include <QString>

// The local volumes that may hold recordings and their sizes: mounted block
// file systems and network shares from /proc/self/mountinfo, the removable
// flag from sysfs, sizes through statvfs. Tests replace the list (and sizes)
// with an override; a client started by a test takes the same override from
// ZELVO_DISK_VOLUMES = "root[,freeMiB[,totalMiB]];root2..." (read once, used
// only while no programmatic override is set).
namespace zos {

struct DiskVolume {
    QString root;            // mount point, no trailing "/" (except "/" itself)
    QString fsType;          // "ext4", "vfat", "nfs", ...
    bool removable = false;  // from /sys/block/<disk>/removable
    bool network = false;    // nfs, nfs4, cifs, smb3
    qint64 fakeTotalMiB = -1;  // overrides only: used instead of statvfs when >= 0
    qint64 fakeFreeMiB = -1;
};

// Volumes that may hold recordings, sorted by root.
QList<DiskVolume> recordVolumes();
// Total size and all free blocks (not only those the caller may use) of the
// path's file system, in MiB (bytes >> 20); an overridden volume's fake sizes
// where set. A path that does not exist yet is measured at its nearest
// existing folder. False (outputs untouched) when the query fails.
bool volumeSpaceMiB(const QString &path, quint64 *totalMiB, quint64 *freeMiB);
// Root of the listed volume whose root is the longest prefix of path, whole
// folder names only ("/mnt/a" does not hold "/mnt/ab"); "" when none.
QString volumeOf(const QString &path);
// volumeOf("/")
QString systemVolume();
// Tests: replaces the list, and where fake sizes are set the sizes. An entry
// whose fsType names a kind that never holds recordings (tmpfs, ...) is left
// out, as the real list would leave it out. Thread-safe.
void setVolumeOverride(const QList<DiskVolume> &volumes);
void clearVolumeOverride();

// The steps behind recordVolumes, apart for tests.

struct MountEntry {
    QString mountPoint;   // escapes (\040 ...) decoded
    QString fsType;
    QString source;       // "/dev/sda1", "server:/export", ...
    QString majorMinor;   // "8:1"
    bool readOnly = false; // mounted "ro": cannot take recordings
};
// Every well-formed line of a mountinfo text, in order.
QList<MountEntry> parseMountInfo(const QString &text);
// Whether a file system kind may hold recordings; network set for shares.
bool isRecordFsType(const QString &fsType, bool *network = nullptr);
// The record volumes of a mountinfo text: one per mount point (the last mount
// on it decides its kind), writable mounts of kinds that may hold recordings,
// sorted by root, removable read below sysfsRoot.
QList<DiskVolume> volumesFromMountInfo(const QString &text, const QString &sysfsRoot);
// The removable flag of a block device, by "major:minor" (sysfsRoot/dev/block)
// or else by the source's device name (sysfsRoot/class/block); a partition
// takes its disk's flag.
bool blockDeviceRemovable(const QString &sysfsRoot, const QString &majorMinor, const QString &source);
// The ZELVO_DISK_VOLUMES form; entries without a root are skipped, a size
// that is not a number stays unset.
QList<DiskVolume> parseVolumeSpec(const QString &spec);

} // namespace zos
