#pragma once

#include <QObject>
#include <QString>

// How much space a record disk has, in MiB (bytes / 1048576, remainder
// dropped). A disk is a volume of the disk layer: the space of a path is the
// space of the volume that holds it. One object for the program.
class KTLocalDiskInfo : public QObject
{
    Q_OBJECT
public:
    // Made on first use, never deleted.
    static KTLocalDiskInfo *instance();

    // All free space of the path's volume (not only what this user may use);
    // 0 when the query fails.
    quint64 freeSpaceMB(const QString &path);
    // Total and free space of the path's volume; false with both outputs
    // untouched when the query fails.
    bool diskSpaceMB(const QString &path, quint64 &totalMB, quint64 &freeMB);

private:
    explicit KTLocalDiskInfo(QObject *parent = nullptr);
};
