#include "core/wholefile.h"

#include <QFile>

#include <limits>

namespace {

const qint64 WholeFileBlockSize = 1024;

} // namespace

bool readWholeFile(const QString &path, QByteArray &data, qint64 limit)
{
    data.clear();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // QByteArray holds at most 2 GiB whatever the limit says.
    if (size < 0 || size > limit || size > qint64(std::numeric_limits<int>::max() - 64))
        return false;
    QByteArray bytes;
    bytes.resize(int(size));
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(bytes.data() + done, qMin(WholeFileBlockSize, size - done));
        if (got <= 0)
            return false; // a read error, or a file shorter than it claimed
        done += got;
    }
    data = bytes;
    return true;
}
