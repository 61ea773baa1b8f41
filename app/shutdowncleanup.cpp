/*
 * Removes one cache folder and starts a program as a detached process. The removal runs the path
 * check itself, so no caller can delete a folder that the check refuses.
 */
#include "app/shutdowncleanup.h"

#include "app/applogging.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace ShutdownCleanup {

bool isFaceCacheFolder(const QString &path, const QString &home)
{
    if (path.trimmed().isEmpty() || home.trimmed().isEmpty())
        return false;
    const QFileInfo info(path);
    // A relative path would depend on the working directory. The name must be the last part, so a
    // path with a trailing slash is refused too, as its file name is empty.
    if (info.isRelative() || info.fileName() != QLatin1String("facePicChche"))
        return false;
    const QString cleanPath = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QString cleanHome = QDir::cleanPath(QDir::fromNativeSeparators(home));
    // The added slash keeps "/home/ann2/facePicChche" from passing for the home folder
    // "/home/ann". Cleaning has already resolved inner ".." parts, so they cannot hide a way out.
    if (!cleanPath.startsWith(cleanHome + QLatin1Char('/')) || cleanPath.endsWith(QLatin1String("/..")))
        return false;
    // A link may not lead the removal out of the home folder.
    if (info.exists()) {
        // Resolves links in the parent folders as well, which isSymLink does not see. It yields an
        // empty string for a missing path, hence the existence test around it.
        const QString realPath = info.canonicalFilePath();
        const QString realHome = QFileInfo(home).canonicalFilePath();
        if (info.isSymLink() || realHome.isEmpty() || !realPath.startsWith(realHome + QLatin1Char('/')))
            return false;
    }
    return true;
}

bool removeFaceCacheFolder(const QString &path, const QString &home)
{
    if (!isFaceCacheFolder(path, home)) {
        qWarning() << "face picture cache not removed: not the cache folder:" << path;
        return false;
    }
    QDir folder(path);
    if (!folder.exists())
        return true;
    const bool removed = folder.removeRecursively();
    if (!removed)
        qWarning() << "face picture cache could not be removed:" << path;
    return removed;
}

bool startProgramAgain(const QString &program, const QStringList &arguments)
{
    // True means only that the process was launched, not that it keeps running.
    const bool started = QProcess::startDetached(program, arguments);
    qCDebug(lcApp) << "start:" << program << arguments << started;
    return started;
}

} // namespace ShutdownCleanup
