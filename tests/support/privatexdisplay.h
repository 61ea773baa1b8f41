#pragma once

#include "support/tiedprocess.h"

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

// A private X server for a test: Xvfb on a display it picks itself
// (-displayfd), with one 24-bit screen of a chosen size, no TCP listener.
// Stopped by stop() or with the object.
class PrivateXDisplay
{
public:
    PrivateXDisplay();
    ~PrivateXDisplay();
    PrivateXDisplay(const PrivateXDisplay &) = delete;
    PrivateXDisplay &operator=(const PrivateXDisplay &) = delete;

    // Whether Xvfb is installed.
    static bool available();

    // Starts the server; dpi 0 leaves Xvfb's own resolution. False when no
    // display number came within 10 s.
    bool start(const QSize &screen, int dpi = 0);
    void stop();

    // ":N" once started, empty before.
    QString display() const { return m_display; }

    // The whole screen as the server holds it (RGB32), read over a
    // connection of the test's own: no helper program to start and no file
    // between. The server copies the screen into memory shared with the test
    // (MIT-SHM) where it can, rather than through the socket: a test that
    // waits on the screen grabs it ten times a second, and through the socket
    // a grab cost about 13 ms of the test's processor time besides the
    // server's. Null when the server is not running or gave no 24-bit image.
    QImage grab() const;

    // What xdotool's "search --onlyvisible --class", "getwindowgeometry" and
    // "getwindowpid" tell, asked over a connection of
    // the test's own as grab() does: a test that waits for a window asks
    // hundreds of times, and a helper program per question cost more than
    // the client under test. Ids are X window ids, as xdotool prints them.
    struct ShownWindow {
        unsigned long id = 0;
        // Position on the screen and size.
        QRect rect;
    };
    // The viewable windows whose WM_CLASS class contains the text (any
    // case), in xdotool's order: each level's windows bottom to top, then
    // the level below.
    QList<ShownWindow> visibleWindowsOfClass(const QString &className) const;
    // Position and size of a window; invalid when it is gone.
    QRect windowRect(unsigned long id) const;
    // The process a window names as its owner (_NET_WM_PID); 0 when none.
    qint64 windowPid(unsigned long id) const;

private:
    struct SharedScreen;
    QImage grabThroughSocket() const;

    TiedProcess m_xvfb;
    QString m_display;
    // The connection and shared picture of the grabs; made at the first.
    mutable std::unique_ptr<SharedScreen> m_shared;
    mutable bool m_sharedRefused = false;
};
