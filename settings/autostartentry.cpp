#include "settings/autostartentry.h"

#include "storage/localconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace AutostartEntryLocal {

// The escapes of a string value of a desktop entry, applied after quoting.
QString escapeStringValue(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c; break;
        }
    }
    return out;
}

} // namespace AutostartEntryLocal

QString autostartFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/") + getAppBaseName() + QStringLiteral(".desktop");
}

QString desktopExecArgument(const QString &program)
{
    // Quoted in whole, so that blanks and the other reserved characters stay
    // part of the one argument; inside the quotes '"', '`', '$' and '\' take
    // a backslash, and a literal '%' is written twice.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return AutostartEntryLocal::escapeStringValue(quoted);
}

bool writeAutostartEntry(const QString &program)
{
    const QString path = autostartFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "Exec=%2\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(AutostartEntryLocal::escapeStringValue(getAppBaseName()),
                                  desktopExecArgument(program));
    file.write(text.toUtf8());
    return file.commit();
}

bool removeAutostartEntry()
{
    const QString path = autostartFilePath();
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    return QFile::remove(path);
}
