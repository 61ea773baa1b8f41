#pragma once

#include <QString>

#include <sys/types.h>

// An X server of the gallery's own: Xvfb on a display it picks itself
// (-displayfd), started before the application object and ended with the
// gallery (also when the gallery dies).
class PrivateXvfb
{
public:
    PrivateXvfb() = default;
    ~PrivateXvfb();
    PrivateXvfb(const PrivateXvfb &) = delete;
    PrivateXvfb &operator=(const PrivateXvfb &) = delete;

    static bool available();
    // Starts the server with one screen of that size; the display name (":N")
    // on success, empty on failure.
    QString start(int width, int height);

private:
    pid_t m_pid = -1;
};
