#include "core/skinresource.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>

namespace {

QString skinPictureFolder()
{
    return QStringLiteral(":/png/res/") + skinName() + QStringLiteral("/png/");
}

QString skinPictureWithExtension(const QString &name, bool withExtension, const char *extension)
{
    QString path = skinPictureFolder() + name;
    if (withExtension)
        path += QLatin1String(extension);
    return path;
}

} // namespace

QString skinName()
{
    return QStringLiteral("darkgreen");
}

QString skinResourcePath(const QString &name, int kind, bool withExtension)
{
    struct Kind {
        const char *prefix;
        const char *suffix;
        const char *extension;
    };
    static const Kind kinds[] = {
        {":/png/res/", "/png/", ".png"},
        {":/icon/res/", "/icon/", ".icon"},
        {":/qss/res/", "/", ".qss"},
        {":/png/res/", "/png/", ".gif"},
        {":/png/res/", "/png/", ".bmp"},
        {":/png/res/", "/png/", ".svg"},
    };
    if (kind < 0 || kind >= int(sizeof(kinds) / sizeof(kinds[0])))
        return QString();

    const Kind &k = kinds[kind];
    QString path = QLatin1String(k.prefix) + skinName() + QLatin1String(k.suffix) + name;
    if (withExtension)
        path += QLatin1String(k.extension);
    return path;
}

QString skinStyleSheet(const QString &brandIdentity)
{
    const auto read = [](const QString &name) {
        QFile file(skinResourcePath(name, SkinStyle));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QString sheet = read(QStringLiteral("Quillon_gray1"));
    if (sheet.isEmpty() || brandIdentity.isEmpty())
        return sheet;
    const QString additions = read(QStringLiteral("Quillon_gray1_") + brandIdentity);
    return additions.isEmpty() ? sheet : sheet + QLatin1Char('\n') + additions;
}

QString skinImagePath(const QString &name, bool withExtension, const QString &format)
{
    if (format.contains(QLatin1String("svg")))
        return skinPictureWithExtension(name, withExtension, ".svg");
    return skinResourcePath(name, SkinPicture, withExtension);
}

QString skinSvgPath(const QString &name, bool withExtension)
{
    return skinPictureWithExtension(name, withExtension, ".svg");
}

QString skinGifPath(const QString &name, bool withExtension)
{
    return skinPictureWithExtension(name, withExtension, ".gif");
}

QString skinBmpPath(const QString &name, bool withExtension)
{
    return skinPictureWithExtension(name, withExtension, ".bmp");
}

QString skinFilePath(const QString &name)
{
    const QString override = QCoreApplication::applicationDirPath() + QStringLiteral("/skin/") + name;
    if (QFileInfo::exists(override))
        return override;
    return skinPictureFolder() + name;
}

QIcon skinIcon(const QString &name)
{
    return QIcon(skinFilePath(name));
}
