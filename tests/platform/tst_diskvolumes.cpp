// Which mounted volumes may hold recordings, how removable disks are told
// apart, which volume holds a path, and the test override of the list.
#include <zelvoos/diskvolumes.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Exercises the zos volume functions mostly on made-up input: mountinfo text built by mountLine(),
// a small sysfs tree in a temporary folder, and volume lists set through the override. Each
// _data() function fills rows that the test of the same name fetches and runs once per row, and
// describe() flattens a volume list into one string so that one compare covers content and order.
// The override is shared by the whole process, so cleanup() clears it before the next test or row
// starts. Space queries run against a real temporary folder, and the environment variable is
// checked by starting this same program again as a child.
class tst_DiskVolumes : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void mountInfo_data();
    void mountInfo();
    void removable_data();
    void removable();
    void volumeOf_data();
    void volumeOf();
    void volumeSpec_data();
    void volumeSpec();
    void overrideDropsKindsWithoutRecordings();
    void fakeSizes();
    void realSpace();
    void environmentOverride();
};

namespace {

// Builds one mountinfo line with parent id 1, root "/" and read-write options; tests that need
// other options edit the finished text. An empty optional argument leaves two spaces before the
// lone "-", which the caller has to collapse.
QString mountLine(int id, const QString &majorMinor, const QString &mountPoint, const QString &fsType,
                  const QString &source, const QString &optional = QStringLiteral("shared:1"))
{
    return QStringLiteral("%1 1 %2 / %3 rw,relatime %4 - %5 %6 rw\n")
        .arg(id)
        .arg(majorMinor, mountPoint, optional, fsType, source);
}

// root:fsType:removable:network per volume, joined by "|".
QString describe(const QList<zos::DiskVolume> &volumes)
{
    // Keeps the order of the list, so comparing the result also checks the sorting. An empty list
    // gives an empty string, and a volume without a file system type shows two colons in a row, as
    // in "/rec::0:0".
    QStringList out;
    for (const zos::DiskVolume &volume : volumes)
        out << QStringLiteral("%1:%2:%3:%4")
                   .arg(volume.root, volume.fsType)
                   .arg(int(volume.removable))
                   .arg(int(volume.network));
    return out.join(QLatin1Char('|'));
}

bool writeFile(const QString &path, const QByteArray &content)
{
    // The result of mkpath() needs no check of its own: if the folder is absent, open() fails and
    // the function returns false. The file is closed on return, so the content is on disk before
    // anything reads it back.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

void tst_DiskVolumes::cleanup()
{
    // QtTest calls this after each test function and each data row, also when a check failed and
    // left the test early, so no override leaks into the next one.
    zos::clearVolumeOverride();
}

void tst_DiskVolumes::mountInfo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The lines come in the order /mnt/usb, /, /data and so on, while the expected list is sorted
    // by root. The btrfs line carries the number 0:40 and is kept all the same, so its type counts
    // and not its device number.
    QTest::newRow("block kinds kept, sorted by root")
        << mountLine(1, "8:1", "/mnt/usb", "vfat", "/dev/sdz1") + mountLine(2, "254:0", "/", "ext4", "/dev/vdz")
               + mountLine(3, "0:40", "/data", "btrfs", "/dev/sdz2") + mountLine(4, "8:3", "/srv", "xfs", "/dev/sdz3")
               + mountLine(5, "8:4", "/win", "fuseblk", "/dev/sdz4") + mountLine(6, "8:5", "/x", "exfat", "/dev/sdz5")
        << "/:ext4:0:0|/data:btrfs:0:0|/mnt/usb:vfat:0:0|/srv:xfs:0:0|/win:fuseblk:0:0|/x:exfat:0:0";
    QTest::newRow("network shares marked")
        << mountLine(1, "0:50", "/net/nfs", "nfs4", "server:/export") + mountLine(2, "0:51", "/net/smb", "cifs", "//host/share")
        << "/net/nfs:nfs4:0:1|/net/smb:cifs:0:1";
    // The overlay mounted at "/" is dropped as well, so a list without any system volume is a
    // valid result.
    QTest::newRow("memory, kernel, image and optical kinds dropped")
        << mountLine(1, "0:20", "/proc", "proc", "proc") + mountLine(2, "0:21", "/sys", "sysfs", "sysfs")
               + mountLine(3, "0:23", "/dev/shm", "tmpfs", "tmpfs") + mountLine(4, "0:6", "/dev", "devtmpfs", "udev")
               + mountLine(5, "0:60", "/", "overlay", "overlay") + mountLine(6, "7:0", "/snap/core/1", "squashfs", "/dev/loop0")
               + mountLine(7, "11:0", "/media/cd", "iso9660", "/dev/sr0") + mountLine(8, "11:1", "/media/dvd", "udf", "/dev/sr1")
               + mountLine(9, "0:29", "/sys/fs/cgroup/cpu", "cgroup", "cgroup")
        << "";
    // Mountinfo writes special characters as a backslash and three octal digits: 040 is a space,
    // 011 a tab and 134 the backslash itself. The doubled backslashes here are only C++ escaping.
    QTest::newRow("escaped mount point")
        << mountLine(1, "8:1", "/media/My\\040Disk\\011x\\134y", "ext4", "/dev/sdz1")
        << "/media/My Disk\tx\\y:ext4:0:0";
    QTest::newRow("no optional fields")
        << mountLine(1, "8:1", "/rec", "ext3", "/dev/sdz1", QString()).replace(QStringLiteral("  "), QStringLiteral(" "))
        << "/rec:ext3:0:0";
    // The number of optional fields varies from none to several, so type and source can only be
    // found after the lone "-", not at a fixed position.
    QTest::newRow("several optional fields")
        << mountLine(1, "8:1", "/rec", "ext2", "/dev/sdz1", QStringLiteral("shared:7 master:2 propagate_from:1"))
        << "/rec:ext2:0:0";
    // For /hidden the last mount is tmpfs, which cannot hold recordings. The ext4 volume beneath
    // it must not come back, so the last mount has to be chosen before kinds are filtered.
    QTest::newRow("one entry per mount point, the last mount decides")
        << mountLine(1, "8:1", "/rec", "ext4", "/dev/sdz1") + mountLine(2, "8:2", "/rec", "xfs", "/dev/sdz2")
               + mountLine(3, "8:3", "/hidden", "ext4", "/dev/sdz3") + mountLine(4, "0:30", "/hidden", "tmpfs", "tmpfs")
        << "/rec:xfs:0:0";
    // Only the options of the mount itself become "ro"; the "rw" at the end of the line, which
    // belongs to the file system, stays. The first is enough to drop the volume.
    QTest::newRow("read-only mounts cannot take recordings")
        << mountLine(1, "8:1", "/ro", "ext4", "/dev/sdz1").replace(QStringLiteral(" rw,relatime "),
                                                                  QStringLiteral(" ro,relatime "))
               + mountLine(2, "8:2", "/rw", "ext4", "/dev/sdz2")
        << "/rw:ext4:0:0";
    // The last line ends after the type and has no source, so it is skipped like the garbage line,
    // and neither stops the good line between them from being read.
    QTest::newRow("trailing slash and broken lines")
        << QStringLiteral("garbage\n") + mountLine(1, "8:1", "/rec/", "ext4", "/dev/sdz1")
               + QStringLiteral("12 1 8:1 / /short rw - ext4\n")
        << "/rec:ext4:0:0";
}

void tst_DiskVolumes::mountInfo()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // An empty tree in place of the machine's own sysfs keeps the removable flag at 0 in each row,
    // whatever disks the machine has.
    QTemporaryDir emptySysfs;
    QCOMPARE(describe(zos::volumesFromMountInfo(text, emptySysfs.path())), expected);
}

void tst_DiskVolumes::removable_data()
{
    QTest::addColumn<QString>("majorMinor");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("removable");

    // The number 8:17 leads to sdb1 through dev/block although the source names no known device.
    // The next row is the reverse: 0:44 has no link there, so the name sdb1 has to be found
    // through class/block.
    QTest::newRow("partition of a removable disk, by number") << "8:17" << "/dev/nothing" << true;
    QTest::newRow("partition of a removable disk, by name") << "0:44" << "/dev/sdb1" << true;
    QTest::newRow("whole removable disk") << "8:16" << "/dev/sdb" << true;
    QTest::newRow("partition of a fixed disk") << "8:1" << "/dev/sda1" << false;
    QTest::newRow("fixed nvme partition by name") << "0:45" << "/dev/nvme0n1p2" << false;
    QTest::newRow("unknown device") << "9:9" << "/dev/sdq1" << false;
    QTest::newRow("not a device") << "0:50" << "server:/export" << false;
}

void tst_DiskVolumes::removable()
{
    QFETCH(QString, majorMinor);
    QFETCH(QString, source);
    QFETCH(bool, removable);

    // The shape of sysfs: devices under devices/, partitions inside their
    // disk's folder, class/block and dev/block made of links to them.
    QTemporaryDir sysfs;
    QVERIFY(sysfs.isValid());
    const QString root = sysfs.path();
    const struct {
        const char *disk;
        const char *partition;
        const char *diskNumber;
        const char *partitionNumber;
        const char *flag;
    } disks[] = {{"sda", "sda1", "8:0", "8:1", "0\n"},
                 {"sdb", "sdb1", "8:16", "8:17", "1\n"},
                 {"nvme0n1", "nvme0n1p2", "259:0", "259:2", "0\n"}};
    // QFile::link() does not create parent folders, so both link folders must exist before the
    // loop.
    QDir().mkpath(root + QStringLiteral("/class/block"));
    QDir().mkpath(root + QStringLiteral("/dev/block"));
    for (const auto &disk : disks) {
        const QString diskDir = root + QStringLiteral("/devices/pci0/") + QLatin1String(disk.disk);
        const QString partDir = diskDir + QLatin1Char('/') + QLatin1String(disk.partition);
        QVERIFY(writeFile(diskDir + QStringLiteral("/removable"), disk.flag));
        QVERIFY(writeFile(partDir + QStringLiteral("/partition"), "1\n"));
        // A partition has a removable file of its own that always says 0.
        QVERIFY(writeFile(partDir + QStringLiteral("/removable"), "0\n"));
        // The links point to the real folders, so class/block/sdb1 resolves to
        // devices/pci0/sdb/sdb1. From there the parent folder holds the disk's flag 1, while the
        // partition's own file says 0.
        QVERIFY(QFile::link(diskDir, root + QStringLiteral("/class/block/") + QLatin1String(disk.disk)));
        QVERIFY(QFile::link(partDir, root + QStringLiteral("/class/block/") + QLatin1String(disk.partition)));
        QVERIFY(QFile::link(diskDir, root + QStringLiteral("/dev/block/") + QLatin1String(disk.diskNumber)));
        QVERIFY(QFile::link(partDir, root + QStringLiteral("/dev/block/") + QLatin1String(disk.partitionNumber)));
    }

    QCOMPARE(zos::blockDeviceRemovable(root, majorMinor, source), removable);

    // The same flag reaches the volume list.
    const QString text = mountLine(1, majorMinor, QStringLiteral("/rec"), QStringLiteral("ext4"), source);
    const QList<zos::DiskVolume> volumes = zos::volumesFromMountInfo(text, root);
    // Checked before first(), which must not be called on an empty list; a failed compare leaves
    // the function.
    QCOMPARE(volumes.size(), 1);
    QCOMPARE(volumes.first().removable, removable);
}

void tst_DiskVolumes::volumeOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("volume");

    QTest::newRow("file on a volume") << "/mnt/a/rec/x.rf" << "/mnt/a";
    QTest::newRow("the root itself") << "/mnt/a" << "/mnt/a";
    QTest::newRow("root with a slash") << "/mnt/a/" << "/mnt/a";
    QTest::newRow("a longer name is another folder") << "/mnt/ab/x" << "/mnt/ab";
    QTest::newRow("longest prefix wins") << "/mnt/a/b/c/y.rf" << "/mnt/a/b";
    // "/mnt/abc" starts with the text "/mnt/ab", but the next character is "c" and not a slash, so
    // that volume does not match and "/" is left.
    QTest::newRow("folder beside a volume falls to the system") << "/mnt/abc/x" << "/";
    // The path becomes /mnt/a/x. Matched as written, it would fall to the longer root /mnt/a/b.
    QTest::newRow("dots cleaned first") << "/mnt/a/b/../x" << "/mnt/a";
    QTest::newRow("system") << "/" << "/";
}

void tst_DiskVolumes::volumeOf()
{
    QFETCH(QString, path);
    QFETCH(QString, volume);
    zos::DiskVolume system;
    system.root = QStringLiteral("/");
    zos::DiskVolume a;
    a.root = QStringLiteral("/mnt/a/");
    zos::DiskVolume ab;
    ab.root = QStringLiteral("/mnt/ab");
    zos::DiskVolume nested;
    nested.root = QStringLiteral("/mnt/a/b");
    // The list is neither sorted by name nor by length, and one root ends in a slash, so the
    // answers may not depend on how the caller orders or spells the roots.
    zos::setVolumeOverride({ab, nested, system, a});
    QCOMPARE(zos::volumeOf(path), volume);
    QCOMPARE(zos::systemVolume(), QStringLiteral("/"));

    // Without a volume for "/" a path outside every volume has none.
    zos::setVolumeOverride({a, ab});
    QCOMPARE(zos::volumeOf(QStringLiteral("/elsewhere/x")), QString());
    QCOMPARE(zos::systemVolume(), QString());
}

void tst_DiskVolumes::volumeSpec_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("expected"); // root,free,total per entry, "|" between

    QTest::newRow("roots only") << "/a;/b/" << "/a,-1,-1|/b,-1,-1";
    // A free size of 0 is a real value, a full disk, and is kept apart from -1, which means not
    // set.
    QTest::newRow("free and total") << "/a,500,2000;/b,0" << "/a,500,2000|/b,0,-1";
    QTest::newRow("blanks and empty entries") << " /a , 7 ;;;/b" << "/a,7,-1|/b,-1,-1";
    QTest::newRow("sizes that are no numbers stay unset") << "/a,x,-3" << "/a,-1,-1";
    QTest::newRow("entry without a root skipped") << ",5,6;/c" << "/c,-1,-1";
    QTest::newRow("empty") << "" << "";
}

void tst_DiskVolumes::volumeSpec()
{
    QFETCH(QString, spec);
    QFETCH(QString, expected);
    QStringList out;
    for (const zos::DiskVolume &volume : zos::parseVolumeSpec(spec))
        out << QStringLiteral("%1,%2,%3").arg(volume.root).arg(volume.fakeFreeMiB).arg(volume.fakeTotalMiB);
    QCOMPARE(out.join(QLatin1Char('|')), expected);
}

void tst_DiskVolumes::overrideDropsKindsWithoutRecordings()
{
    zos::DiskVolume memory;
    memory.root = QStringLiteral("/run/mem");
    memory.fsType = QStringLiteral("tmpfs");
    zos::DiskVolume share;
    share.root = QStringLiteral("/net/share");
    share.fsType = QStringLiteral("nfs");
    zos::DiskVolume plain;
    plain.root = QStringLiteral("/rec");
    // The type decides here too: tmpfs is dropped, nfs gets the network flag though the test never
    // sets it, and an empty type is accepted.
    zos::setVolumeOverride({plain, memory, share});
    QCOMPARE(describe(zos::recordVolumes()), QStringLiteral("/net/share:nfs:0:1|/rec::0:0"));
    QCOMPARE(zos::volumeOf(QStringLiteral("/run/mem/x")), QString());

    zos::clearVolumeOverride();
    // The real list never holds what the override left out.
    for (const zos::DiskVolume &volume : zos::recordVolumes())
        QVERIFY2(zos::isRecordFsType(volume.fsType), qPrintable(volume.fsType));
}

void tst_DiskVolumes::fakeSizes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    zos::DiskVolume both;
    // filePath() only joins names and creates nothing, so none of the three roots exists on disk.
    both.root = dir.filePath(QStringLiteral("both"));
    both.fakeFreeMiB = 100;
    both.fakeTotalMiB = 4000;
    zos::DiskVolume freeOnly;
    freeOnly.root = dir.filePath(QStringLiteral("freeonly"));
    freeOnly.fakeFreeMiB = 3;
    zos::DiskVolume measured;
    measured.root = dir.filePath(QStringLiteral("measured"));
    zos::setVolumeOverride({both, freeOnly, measured});

    quint64 total = 0;
    quint64 free = 0;
    // Fake sizes hold for any path of the volume, made or not.
    QVERIFY(zos::volumeSpaceMiB(both.root + QStringLiteral("/20240101/x.rf"), &total, &free));
    QCOMPARE(total, quint64(4000));
    QCOMPARE(free, quint64(100));
    QVERIFY(zos::volumeSpaceMiB(freeOnly.root, &total, &free));
    QCOMPARE(free, quint64(3));
    // The total was not faked for this volume, so its exact value is unknown; it only must not be
    // below the free size.
    QVERIFY(total >= free);

    // Without fake sizes the folder's own file system answers.
    quint64 realTotal = 0;
    quint64 realFree = 0;
    QVERIFY(zos::volumeSpaceMiB(measured.root, &total, &free));
    QVERIFY(zos::volumeSpaceMiB(dir.path(), &realTotal, &realFree));
    // Only the totals are compared, since other programs may change the free space between the two
    // calls.
    QCOMPARE(total, realTotal);
}

void tst_DiskVolumes::realSpace()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    quint64 total = 0;
    quint64 free = 0;
    QVERIFY(zos::volumeSpaceMiB(dir.path(), &total, &free));
    QVERIFY(free > 0);
    QVERIFY(total >= free);
    // A file not written yet is measured at its folder.
    quint64 laterTotal = 0;
    quint64 laterFree = 0;
    // Neither a nor a/b exists, so the query has to climb to the temporary folder, which gives the
    // same total.
    QVERIFY(zos::volumeSpaceMiB(dir.filePath(QStringLiteral("a/b/c.rf")), &laterTotal, &laterFree));
    QCOMPARE(laterTotal, total);

    // A failed query leaves the outputs as they were.
    quint64 untouchedTotal = 11;
    quint64 untouchedFree = 12;
    QVERIFY(!zos::volumeSpaceMiB(QString(), &untouchedTotal, &untouchedFree));
    QCOMPARE(untouchedTotal, quint64(11));
    QCOMPARE(untouchedFree, quint64(12));
}

void tst_DiskVolumes::environmentOverride()
{
    // The variable is read once, at the first question: it is checked in a
    // process of its own that starts with it set.
    if (!qEnvironmentVariableIsSet("ZELVO_DISK_VOLUMES")) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZELVO_DISK_VOLUMES"), QStringLiteral("/rec/b,20,900;/rec/a/;/rec/c,5"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // The argument makes QtTest run this one function only. Forwarded channels show the
        // child's failure messages in the parent's output.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("environmentOverride")});
        QVERIFY(child.waitForFinished(-1));
        // Comes before the exit code, which means nothing after a crash. QtTest exits with 0 only
        // if no check failed.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        return;
    }
    // Reached only with the variable set. The roots come back sorted and without the trailing
    // slash of "/rec/a/", and their type is empty because the variable gives none.
    QCOMPARE(describe(zos::recordVolumes()), QStringLiteral("/rec/a::0:0|/rec/b::0:0|/rec/c::0:0"));
    quint64 total = 0;
    quint64 free = 0;
    QVERIFY(zos::volumeSpaceMiB(QStringLiteral("/rec/b/localRecordFile"), &total, &free));
    QCOMPARE(total, quint64(900));
    QCOMPARE(free, quint64(20));
    QCOMPARE(zos::volumeOf(QStringLiteral("/rec/c/x")), QStringLiteral("/rec/c"));

    // A programmatic override goes first while it is set.
    zos::DiskVolume other;
    other.root = QStringLiteral("/other");
    zos::setVolumeOverride({other});
    QCOMPARE(describe(zos::recordVolumes()), QStringLiteral("/other::0:0"));
    zos::clearVolumeOverride();
    // Clearing the override brings back the list from the variable, not the machine's real mounts.
    QCOMPARE(zos::volumeOf(QStringLiteral("/rec/a/y")), QStringLiteral("/rec/a"));
}

// Creates a QCoreApplication, which applicationFilePath() needs, and requires no display.
QTEST_GUILESS_MAIN(tst_DiskVolumes)
#include "tst_diskvolumes.moc"
