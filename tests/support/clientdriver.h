#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class PrivateXDisplay;

// Drives the real client ("$ZELVO_BIN_DIR/Zelvo Pro") on a private X display
// as an operator does: starts it on that display, finds its windows by their
// class, types into its dialogs through xdotool.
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

    // Runs xdotool on the display: true when it ended with 0 within 5 s.
    bool xdotool(const QStringList &arguments, QByteArray *output = nullptr) const;
    // One key ("Escape", "Tab") or a text typed into the focused window.
    bool key(const QString &name) const { return xdotool({QStringLiteral("key"), name}); }
    bool type(const QString &text) const { return xdotool({QStringLiteral("type"), text}); }

    // The ids of the client's visible windows.
    QStringList clientWindows() const;
    bool clientWindowShown() const { return !clientWindows().isEmpty(); }
    // A visible client window whose geometry starts with the given text
    // ("1920x10") and, when given, whose position is the given one; empty
    // when there is none.
    QString findWindow(const QByteArray &geometry, const QByteArray &position = QByteArray()) const;
    // The pid owning a visible client window, 0 while there is none.
    qint64 clientWindowPid() const;

    // The first run's registration dialog: the password, Tab, the password
    // again, Return. Every key is sent; true when every one went.
    bool typeRegistration(const QString &password) const;
    // The login dialog, opened on the account field with "admin" filled in:
    // Tab, the password, Return.
    bool typeLogin(const QString &password) const;

private:
    const PrivateXDisplay &m_display;
};
