/*
 * Starts the client on a private X display, finds its windows by asking that display, and sends
 * keys through runs of xdotool. The dialog helpers build on this: they wait until a window of the
 * right geometry holds the focus, then type, because xdotool's keys go to whatever is focused.
 * Window lookups pass through lookAtWindows, which spaces them out with a timer shared by the
 * const methods. Failures come back as false, an empty id or 0.
 */
#include "support/clientdriver.h"

#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/webengineenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>

// Only a reference is kept, so the display must outlive the driver.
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
    // A process that is gone has no stat file, so a failed open counts as ended.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The state letter follows the program name in brackets, and that name may itself hold spaces
    // or brackets, so the last bracket is searched. In "42 (Zelvo Pro) Z 1" it stands at index 13
    // and the state at 15; Z is a zombie.
    const int close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) == "Z";
}

bool ClientDriver::start(QProcess &client) const
{
    return start(client, {QStringLiteral("scale:1")});
}

bool ClientDriver::start(QProcess &client, const QStringList &arguments, const QProcessEnvironment &extra) const
{
    return startProgram(client, program(), arguments, extra);
}

bool ClientDriver::startProgram(QProcess &client, const QString &program, const QStringList &arguments,
                                const QProcessEnvironment &extra) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The remote configuration's browser runs as root without a GPU here.
    for (const WebEngineVariable &variable : webEngineVariables)
        env.insert(QString::fromLatin1(variable.name), QString::fromLatin1(variable.value));
    // Inserted last, so a caller's variable wins over the ones set above, DISPLAY included.
    env.insert(extra);
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(program, arguments);
    return client.waitForStarted(TestTimeScale::ms(10000));
}

bool ClientDriver::stop(QProcess &client)
{
    // A crash is only printed here and the result stays true; a test that must fail on one has to
    // check the exit status itself. A process that never ran has code 0 and a normal exit, so it
    // prints nothing.
    if (client.state() == QProcess::NotRunning) {
        // It ended under the test: what it said last tells why.
        if (client.exitStatus() == QProcess::CrashExit || client.exitCode() != 0) {
            const QList<QByteArray> lines = client.readAll().split('\n');
            qWarning("the client ended during the test (%s, code %d); its last output:",
                     client.exitStatus() == QProcess::CrashExit ? "crashed" : "exited", client.exitCode());
            // Of 100 lines the last 40 are printed, from index 60; with fewer than 40 the start is
            // held at 0.
            for (qsizetype i = std::max<qsizetype>(0, lines.size() - 40); i < lines.size(); ++i)
                qWarning("  %s", lines.at(i).constData());
            // The crash handler's backtraces, in the settings folder.
            const QDir folder(settingsFolder());
            for (const QString &name : folder.entryList({QStringLiteral("*.dmp")}, QDir::Files)) {
                QFile dump(folder.filePath(name));
                if (dump.open(QIODevice::ReadOnly))
                    qWarning("%s:\n%s", qPrintable(name), dump.read(16384).constData());
            }
        }
        return true;
    }
    client.terminate();
    // On a time-out the client is not killed: false means it may still be running.
    return client.waitForFinished(TestTimeScale::ms(40000));
}

bool ClientDriver::xdotool(const QStringList &arguments, QByteArray *output) const
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display.display());
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    // Also false when xdotool could not be started. The output is handed over even after a
    // failure, so callers check the result first.
    const bool ok = tool.waitForFinished(TestTimeScale::ms(30000)) && tool.exitCode() == 0;
    if (output)
        *output = tool.readAllStandardOutput();
    return ok;
}

QList<PrivateXDisplay::ShownWindow> ClientDriver::lookAtWindows() const
{
    // A look 20 ms after the previous one waits another 30. qWait keeps the test's event loop
    // running meanwhile, so its timers and slots can fire inside a lookup.
    if (m_sinceLook.isValid() && m_sinceLook.elapsed() < minLookGapMs)
        QTest::qWait(int(minLookGapMs - m_sinceLook.elapsed()));
    // Restarted before the look, so the gap is measured from start to start.
    m_sinceLook.start();
    return m_display.visibleWindowsOfClass(QLatin1String(clientClass));
}

QStringList ClientDriver::clientWindows() const
{
    QStringList ids;
    for (const PrivateXDisplay::ShownWindow &window : lookAtWindows())
        ids << QString::number(window.id);
    return ids;
}

ClientDriver::WindowShapes ClientDriver::windowShapes() const
{
    // The text xdotool's getwindowgeometry prints, trimmed.
    WindowShapes shapes;
    for (const PrivateXDisplay::ShownWindow &window : lookAtWindows()) {
        shapes.append(qMakePair(QString::number(window.id),
                                QStringLiteral("Position: %1,%2 (screen: 0)\nGeometry: %3x%4\n")
                                    .arg(window.rect.x())
                                    .arg(window.rect.y())
                                    .arg(window.rect.width())
                                    .arg(window.rect.height())
                                    .toLatin1()));
    }
    return shapes;
}

QString ClientDriver::findWindowIn(const WindowShapes &shapes, const QByteArray &geometry, const QByteArray &position)
{
    for (const QPair<QString, QByteArray> &shape : shapes) {
        // Both texts match as prefixes: "1920x10" finds 1920x1080 as well as 1920x100, and
        // "640,26" finds 640,265. The first match in list order wins.
        if (shape.second.contains("Geometry: " + geometry)
            && (position.isEmpty() || shape.second.contains("Position: " + position)))
            return shape.first;
    }
    return QString();
}

QString ClientDriver::findWindow(const QByteArray &geometry, const QByteArray &position) const
{
    return findWindowIn(windowShapes(), geometry, position);
}

qint64 ClientDriver::clientWindowPid() const
{
    for (const QString &id : clientWindows()) {
        // Ids are decimal text, which toULong turns back into a number; a window reported with pid
        // 0 is passed over.
        if (const qint64 pid = m_display.windowPid(id.toULong()))
            return pid;
    }
    return 0;
}

// Polls until the focused window is a visible client window of the wanted geometry. A time-out
// given by the caller is used as it is; only the default is scaled for slow machines. The deadline
// is tested after a look, so even 0 gets one try.
QString ClientDriver::waitForFocus(const QByteArray &geometry, int timeoutMs) const
{
    // Still xdotool's runs: keys typed next go to the dialog a moment after
    // it took the focus, as they always did (a file dialog that has just
    // taken it may not have its name field ready).
    QDeadlineTimer deadline(timeoutMs < 0 ? TestTimeScale::ms(60000) : timeoutMs);
    for (;;) {
        QByteArray focused;
        if (xdotool({QStringLiteral("getwindowfocus")}, &focused)) {
            const QString id = QString::fromLatin1(focused.trimmed());
            QByteArray shape;
            // The cheap tests come first: xdotool is run again for the geometry only when the
            // focus is on a client window and a geometry was asked for.
            if (clientWindows().contains(id)
                && (geometry.isEmpty()
                    || (xdotool({QStringLiteral("getwindowgeometry"), id}, &shape)
                        && shape.contains("Geometry: " + geometry))))
                return id;
        }
        if (deadline.hasExpired())
            return QString();
        QTest::qWait(100);
    }
}

// An empty id matches no window and so counts as gone at once; callers check the id they pass.
bool ClientDriver::waitGone(const QString &id, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return !clientWindows().contains(id); },
                           timeoutMs < 0 ? TestTimeScale::ms(60000) : timeoutMs);
}

bool ClientDriver::typeRegistration(const QString &password) const
{
    const QString dialog = waitForFocus(registrationDialog);
    if (dialog.isEmpty())
        return false;
    // With ok on the right of &&, each later step is still sent after a failed one, while the
    // failure is kept in the result. Only the pair of Tabs stops early: the second is skipped when
    // the first fails.
    bool ok = type(password);
    ok = key(QStringLiteral("Tab")) && ok;
    ok = type(password) && ok;
    ok = key(QStringLiteral("Return")) && ok;
    ok = type(QLatin1String(registrationAnswer1)) && ok;
    ok = key(QStringLiteral("Tab")) && key(QStringLiteral("Tab")) && ok;
    ok = type(QLatin1String(registrationAnswer2)) && ok;
    ok = key(QStringLiteral("Return")) && ok;
    // Both pages belong to the window found at the start, so its closing shows that the answers
    // were accepted too.
    return ok && waitGone(dialog);
}

// True means only that the keys were sent; it does not wait for the dialog to close, so a refused
// password goes unnoticed here.
bool ClientDriver::typeLogin(const QString &password) const
{
    if (waitForFocus(loginDialog).isEmpty())
        return false;
    bool ok = key(QStringLiteral("Tab"));
    ok = type(password) && ok;
    ok = key(QStringLiteral("Return")) && ok;
    return ok;
}

// Does not wait for the focus itself, so the caller must do so first. The select-all makes the
// typed name replace the old one instead of adding to it.
bool ClientDriver::typeAccount(const QString &name, const QString &password) const
{
    bool ok = key(QStringLiteral("ctrl+a"));
    ok = type(name) && ok;
    ok = key(QStringLiteral("Tab")) && ok;
    ok = type(password) && ok;
    ok = key(QStringLiteral("Return")) && ok;
    return ok;
}

bool ClientDriver::keyInto(const QByteArray &geometry, const QString &name) const
{
    // Without the focus no key is sent, as it would reach some other window.
    return !waitForFocus(geometry).isEmpty() && key(name);
}
