#include "support/clientdriver.h"

#include "support/privatexdisplay.h"
#include "support/testtimescale.h"

#include <QFile>
#include <QStandardPaths>

ClientDriver::ClientDriver(const PrivateXDisplay &display)
    : m_display(display)
{
}

bool ClientDriver::toolsAvailable()
{
    return PrivateXDisplay::available() && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

QString ClientDriver::program()
{
    return qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Zelvo Pro");
}

QString ClientDriver::settingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/quillon/Zelvo Pro");
}

bool ClientDriver::processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) == "Z";
}

bool ClientDriver::start(QProcess &client) const
{
    return start(client, {QStringLiteral("scale:1")});
}

bool ClientDriver::start(QProcess &client, const QStringList &arguments, const QProcessEnvironment &extra) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(extra);
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(program(), arguments);
    return client.waitForStarted(TestTimeScale::ms(10000));
}

bool ClientDriver::xdotool(const QStringList &arguments, QByteArray *output) const
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display.display());
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    const bool ok = tool.waitForFinished(5000) && tool.exitCode() == 0;
    if (output)
        *output = tool.readAllStandardOutput();
    return ok;
}

QStringList ClientDriver::clientWindows() const
{
    QByteArray ids;
    if (!xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                  QStringLiteral("Zelvo Pro")},
                 &ids))
        return QStringList();
    return QString::fromLatin1(ids).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString ClientDriver::findWindow(const QByteArray &geometry, const QByteArray &position) const
{
    for (const QString &id : clientWindows()) {
        QByteArray shape;
        if (xdotool({QStringLiteral("getwindowgeometry"), id}, &shape) && shape.contains("Geometry: " + geometry)
            && (position.isEmpty() || shape.contains("Position: " + position)))
            return id;
    }
    return QString();
}

qint64 ClientDriver::clientWindowPid() const
{
    for (const QString &id : clientWindows()) {
        QByteArray pid;
        if (xdotool({QStringLiteral("getwindowpid"), id}, &pid))
            return pid.trimmed().toLongLong();
    }
    return 0;
}

bool ClientDriver::typeRegistration(const QString &password) const
{
    bool ok = type(password);
    ok = key(QStringLiteral("Tab")) && ok;
    ok = type(password) && ok;
    ok = key(QStringLiteral("Return")) && ok;
    return ok;
}

bool ClientDriver::typeLogin(const QString &password) const
{
    bool ok = key(QStringLiteral("Tab"));
    ok = type(password) && ok;
    ok = key(QStringLiteral("Return")) && ok;
    return ok;
}
