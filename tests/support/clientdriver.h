#pragma once

#include "support/privatexdisplay.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Drives the real client ("$ZELVO_BIN_DIR/Zelvo Pro") on a private X display
// as an operator does: starts it on that display, finds its windows by their
// class (asking the display itself, PrivateXDisplay), types into its dialogs
// and clicks through xdotool.
class ClientDriver
{
public:
    explicit ClientDriver(const PrivateXDisplay &display);

    // Whether Xvfb and xdotool are installed.
    static bool toolsAvailable();
    static QString program();
    // Where the client keeps its settings file and databases.
    static QString settingsFolder();
    // Gone, or ended and waiting to be reaped.
    static bool processEnded(qint64 pid);

    // Starts the client on the display under the xcb platform with its two
    // channels merged; false when it did not start within 10 s. A scale
    // argument of 1 keeps the client from restarting itself for the screen.
    bool start(QProcess &client) const;
    bool start(QProcess &client, const QStringList &arguments,
               const QProcessEnvironment &extra = QProcessEnvironment()) const;
    // The same for another program (a brand build's copy of the client).
    bool startProgram(QProcess &client, const QString &program, const QStringList &arguments = {QStringLiteral("scale:1")},
                      const QProcessEnvironment &extra = QProcessEnvironment()) const;
    // Ends a started client as a session ends it (terminate) and waits for
    // it; true when it is not running any more, also when it never ran.
    static bool stop(QProcess &client);

    // Runs xdotool on the display: true when it ended with 0 (its time-out is
    // a safety net for a loaded machine).
    bool xdotool(const QStringList &arguments, QByteArray *output = nullptr) const;
    // One key ("Escape", "Tab") or a text typed into the focused window.
    bool key(const QString &name) const { return xdotool({QStringLiteral("key"), name}); }
    bool type(const QString &text) const { return xdotool({QStringLiteral("type"), text}); }

    // The class of the client's windows (WM_CLASS).
    static constexpr const char *clientClass = "Zelvo Pro";
    // The ids of the client's visible windows.
    QStringList clientWindows() const;
    bool clientWindowShown() const { return !clientWindows().isEmpty(); }
    // The client's visible windows at one moment: id and the text xdotool's
    // getwindowgeometry gives of its position and geometry, trimmed
    // ("Position: 640,265 (screen: 0)\nGeometry: 640x550\n").
    using WindowShapes = QList<QPair<QString, QByteArray>>;
    WindowShapes windowShapes() const;
    // A visible client window whose geometry starts with the given text
    // ("1920x10") and, when given, whose position is the given one; empty
    // when there is none. The first form looks now, the second in shapes.
    QString findWindow(const QByteArray &geometry, const QByteArray &position = QByteArray()) const;
    static QString findWindowIn(const WindowShapes &shapes, const QByteArray &geometry,
                                const QByteArray &position = QByteArray());
    // The pid owning a visible client window, 0 while there is none.
    qint64 clientWindowPid() const;

    // Geometries of the client's dialogs on a 1920 x 1080 screen.
    static constexpr const char *registrationDialog = "640x550";
    static constexpr const char *loginDialog = "720x480";

    // The id of a visible client window of the geometry (any, when empty)
    // that holds the keyboard focus, so that keys typed next reach it; empty when none did
    // in time (the time-out is a safety net; -1: the default one).
    QString waitForFocus(const QByteArray &geometry, int timeoutMs = -1) const;
    // Whether the window is gone (not shown any more) in time.
    bool waitGone(const QString &id, int timeoutMs = -1) const;

    // The answers typeRegistration gives to the two security questions.
    static constexpr const char *registrationAnswer1 = "Blue7";
    static constexpr const char *registrationAnswer2 = "Rex2";

    // The first run's registration dialog, once it holds the focus: the
    // password, Tab, the password again, Return; then on the questions page
    // the two answers (the second chooser lies between them), Return. True
    // when every key went and the dialog closed.
    bool typeRegistration(const QString &password) const;
    // The login dialog, opened on the account field with "admin" filled in,
    // once it holds the focus: Tab, the password, Return.
    bool typeLogin(const QString &password) const;
    // A login dialog that holds the focus on its account field (the switch
    // of user): the name over what the field holds, Tab, the password,
    // Return. True when every key went.
    bool typeAccount(const QString &name, const QString &password) const;
    // One key into the dialog of the geometry once it holds the focus.
    bool keyInto(const QByteArray &geometry, const QString &name) const;

private:
    // The client's visible windows. One look per 50 ms at most: a wait that
    // looks in a loop acts on a new window no sooner than it did when each
    // look took a run of xdotool that long (a drag's icon shows a moment
    // before the drag takes the pointer's moves).
    QList<PrivateXDisplay::ShownWindow> lookAtWindows() const;
    static constexpr qint64 minLookGapMs = 50;

    const PrivateXDisplay &m_display;
    mutable QElapsedTimer m_sinceLook;
};
