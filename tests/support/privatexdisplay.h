#pragma once

#include <QImage>
#include <QProcess>
#include <QSize>
#include <QString>

// A private X server for a test: Xvfb on a display it picks itself
// (-displayfd), with one 24-bit screen of a chosen size, no TCP listener.
// Stopped by stop() or with the object.
class PrivateXDisplay
{
public:
    PrivateXDisplay() = default;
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
    // between. Null when the server is not running or gave no 24-bit image.
    QImage grab() const;

private:
    QProcess m_xvfb;
    QString m_display;
};
