#include "emap/emappictures.h"

#include "storage/localconfig.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace {

// Read and write for owner and user, read for others (0x6604).
constexpr QFileDevice::Permissions EmapStoredPicturePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadOther;

QString comparableEmapPicturePath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString emapPictureFolder()
{
    const QString settingsFile = getUserIniFileName();
    return settingsFile.left(settingsFile.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/E-Map/");
}

bool isPlainMapName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString emapPictureSuffix(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QString emapStoredPicturePath(const QString &folder, const QString &name, const QString &suffix)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += name;
    if (!suffix.isEmpty())
        path += QLatin1Char('.') + suffix;
    return path;
}

bool isSamePicturePath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return comparableEmapPicturePath(a) == comparableEmapPicturePath(b);
}

bool isDirectlyInFolder(const QString &path, const QString &folder)
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    return comparableEmapPicturePath(info.absolutePath()) == comparableEmapPicturePath(folder);
}

QString stageEmapPicture(const QString &source, const QString &folder)
{
    QFile input(source);
    // Read-only: a picture the user may read but not change is still a picture.
    if (!input.open(QIODevice::ReadOnly))
        return QString();
    QTemporaryFile staged(emapStoredPicturePath(folder, QStringLiteral(".emap-XXXXXX"), QString()));
    if (!staged.open())
        return QString();
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = input.read(buffer, sizeof buffer);
        if (got < 0 || (got > 0 && staged.write(buffer, got) != got))
            return QString(); // the temporary file removes itself
        if (got == 0)
            break;
    }
    if (!staged.flush() || !staged.setPermissions(EmapStoredPicturePermissions))
        return QString();
    staged.setAutoRemove(false);
    const QString path = staged.fileName();
    staged.close();
    return path;
}

bool placeStagedEmapPicture(const QString &staged, const QString &destination)
{
    // rename() replaces an existing file, or a link itself, in one step; a
    // folder of that name makes it fail.
    return std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(destination).constData()) == 0;
}
