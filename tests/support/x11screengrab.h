#pragma once

#include <QImage>
#include <QString>

// The whole screen of an X display, read from the server in process (no
// helper program, no image file); a null image when the display cannot be
// opened or its pixels are not 24-bit colour in 32-bit words.
QImage grabX11Screen(const QString &display);
