#include "localrecord/files/filecopyworker.h"

#include "localrecord/files/localfileslogging.h"
#include "services/filenaming.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// A record file smaller than this holds no playable video.
constexpr qint64 minimumRecordBytes = 20480;

// The folder a category is searched in and whether its sub-folders are origin
// folders (two levels) or day folders (one level).
struct CategoryFolder
{
    QString path;
    bool twoLevels = false;
};

CategoryFolder categoryFolder(const QString &root, int fileType, int category)
{
    const QString pictureFolders[] = {QString(), QStringLiteral("Manual Capture"), QString(),
                                      QStringLiteral("Alarm Capture")};
    const QString recordFolders[] = {QString(), QStringLiteral("Manual Record"),
                                     QStringLiteral("Download Record"), QStringLiteral("Alarm Record")};
    if (category == KTFileSearch::AllFiles)
        return {root, true};
    const bool known = category >= 0 && category <= 3;
    const QString name = !known ? QString()
                         : fileType == KTFileSearch::Pictures ? pictureFolders[category]
                                                               : recordFolders[category];
    // A category without a folder of its own (downloads of pictures, unknown
    // values) lists the origin folders as if they were day folders: nothing matches.
    return {root + QLatin1Char('/') + name, false};
}

QFileInfoList subFolders(const QString &path)
{
    return QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
}

bool hasBaseName(const QFileInfo &info)
{
    return !info.fileName().section(QLatin1Char('.'), 0, 0).isEmpty();
}

// The candidate day folders; creates a missing category folder (one level).
QFileInfoList listDayFolders(const CategoryFolder &folder)
{
    if (!QFileInfo(folder.path).isDir()) {
        QDir().mkdir(folder.path);
        return {};
    }
    QFileInfoList days;
    for (const QFileInfo &sub : subFolders(folder.path)) {
        if (!hasBaseName(sub))
            continue;
        if (folder.twoLevels)
            days += subFolders(sub.absoluteFilePath());
        else
            days.append(sub);
    }
    return days;
}

// A day folder's name is a date whose day meets [start, end].
bool dayInRange(const QString &name, const QDateTime &start, const QDateTime &end)
{
    const QDate day = QDate::fromString(name, QStringLiteral("yyyyMMdd"));
    if (!day.isValid())
        return false;
    const QDateTime first(day, QTime(0, 0, 0));
    const QDateTime last(day, QTime(23, 59, 59));
    return !(last < start) && !(end < first);
}

struct FileFilter
{
    int searchIn = KTFileSearch::ListedChannels;
    int fileType = KTFileSearch::Pictures;
    QDateTime start;
    QDateTime end;
    QSet<quint64> channelIds;

    bool accepts(const QFileInfo &file) const
    {
        const QString name = file.fileName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const QStringList parts = (dot < 0 ? name : name.left(dot)).split(QLatin1Char('_'));
        QString stampText = parts.last();
        stampText.remove(QLatin1Char('-'));
        const QDateTime stamp = QDateTime::fromString(stampText, QStringLiteral("yyyyMMddhhmmss"));
        if (!stamp.isValid() || stamp < start || end < stamp)
            return false;
        bool isNumber = false;
        quint64 id = parts.first().toULongLong(&isNumber);
        if (!isNumber)
            id = 0;
        const bool listed = channelIds.contains(id);
        if ((searchIn == KTFileSearch::UnlistedChannels) == listed)
            return false;
        if (fileType == KTFileSearch::Records)
            return isRecordFile(name) && file.size() >= minimumRecordBytes;
        return isPictureFile(name);
    }
};

// Pictures downloaded from a device's recordings lie in their own folder,
// without day folders, named "<recording time>_<download time in ms since
// the epoch>.<ext>"; they name no channel. A search of all pictures in the
// listed channels lists those downloaded within its range.
QStringList downloadedPictures(const QString &root, const FileFilter &filter)
{
    if (filter.searchIn == KTFileSearch::UnlistedChannels)
        return {};
    QStringList found;
    const QFileInfoList files =
        QDir(root + QStringLiteral("/Download Capture")).entryInfoList(QDir::Files, QDir::Unsorted);
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        if (!isPictureFile(name))
            continue;
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot < 0 ? name : name.left(dot);
        bool isNumber = false;
        const qint64 msecs = stem.section(QLatin1Char('_'), -1).toLongLong(&isNumber);
        if (!isNumber || msecs <= 0)
            continue;
        const QDateTime saved = QDateTime::fromMSecsSinceEpoch(msecs);
        if (saved < filter.start || filter.end < saved)
            continue;
        found.append(file.absoluteFilePath());
    }
    return found;
}

} // namespace

FileCopyWorker::FileCopyWorker(QObject *parent)
    : QObject(parent)
{
}

QStringList FileCopyWorker::searchLocalFiles(const KTFileSearch &search)
{
    QString root;
    if (search.fileType == KTFileSearch::Pictures)
        root = LocalConfig::instance()->picturePath();
    else if (search.fileType == KTFileSearch::Records)
        root = LocalConfig::instance()->videoPath();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return {};

    const QFileInfoList days = listDayFolders(categoryFolder(root, search.fileType, search.category));
    FileFilter filter;
    filter.searchIn = search.searchIn;
    filter.fileType = search.fileType;
    filter.start = devTimeToDateTime(search.startTime);
    filter.end = devTimeToDateTime(search.endTime);
    filter.channelIds = QSet<quint64>(search.channelIds.cbegin(), search.channelIds.cend());
    if (!filter.start.isValid() || !filter.end.isValid())
        return {};

    QStringList found;
    for (const QFileInfo &day : days) {
        if (!dayInRange(day.fileName(), filter.start, filter.end))
            continue;
        const QFileInfoList files =
            QDir(day.absoluteFilePath()).entryInfoList(QDir::Files, QDir::Unsorted);
        for (const QFileInfo &file : files) {
            if (filter.accepts(file))
                found.append(file.absoluteFilePath());
        }
    }
    if (search.fileType == KTFileSearch::Pictures && search.category == KTFileSearch::AllFiles)
        found += downloadedPictures(root, filter);
    qCDebug(lcLocalFiles) << "file search: type" << search.fileType << "category" << search.category
                          << "channels" << search.channelIds.size() << "found" << found.size();
    return found;
}

void FileCopyWorker::doSearchFile(KTFileSearch search_)
{
    emit searchFinished(searchLocalFiles(search_));
}

void FileCopyWorker::doRemove(QStringList remove, bool ft_record)
{
    QStringList removed;
    int failed = 0;
    for (const QString &path : qAsConst(remove)) {
        // A file already gone counts as removed: its tile goes all the same.
        if (QFile::remove(path) || !QFileInfo::exists(path))
            removed.append(path);
        else
            ++failed;
        if (!ft_record)
            continue;
        const QString picture = companionPicturePath(path, false);
        if (QFileInfo::exists(picture) && !QFile::remove(picture))
            ++failed;
    }
    qCDebug(lcLocalFiles) << "delete: asked" << remove.size() << "removed" << removed.size()
                          << "failed" << failed;
    emit removeWorkFinished(removed, failed);
}

namespace {

// QFile::copy refuses an existing target and writes through a temporary
// file, so a failed copy leaves neither a changed nor a partial target.
bool copyWithoutOverwrite(const QString &from, const QString &to)
{
    if (!QFileInfo(from).isFile() || QFileInfo::exists(to))
        return false;
    return QFile::copy(from, to);
}

} // namespace

void FileCopyWorker::doCopy(QString from, QString to)
{
    const int failed = copyWithoutOverwrite(from, to) ? 0 : 1;
    qCDebug(lcLocalFiles) << "copy: failed" << failed;
    emit workFinished(failed);
}

void FileCopyWorker::doCopFileToDir(QStringList from, QString to)
{
    const QDir folder(to);
    int failed = 0;
    for (const QString &source : qAsConst(from)) {
        if (!copyWithoutOverwrite(source, folder.filePath(QFileInfo(source).fileName())))
            ++failed;
    }
    qCDebug(lcLocalFiles) << "copy into folder: files" << from.size() << "failed" << failed;
    emit workFinished(failed);
}
