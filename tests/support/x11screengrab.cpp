#include "support/x11screengrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

QImage grabX11Screen(const QString &display)
{
    Display *connection = XOpenDisplay(display.toLatin1().constData());
    if (!connection)
        return QImage();
    const int screen = DefaultScreen(connection);
    const Window root = RootWindow(connection, screen);
    const int width = DisplayWidth(connection, screen);
    const int height = DisplayHeight(connection, screen);
    QImage shot;
    if (XImage *pixels = XGetImage(connection, root, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap)) {
        // Xvfb's 24-bit screens hold one pixel per 32-bit word, red in the
        // high byte: QImage's RGB32 in the machine's byte order.
        if (pixels->bits_per_pixel == 32 && pixels->depth == 24 && pixels->red_mask == 0xff0000
            && pixels->byte_order == (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst)) {
            shot = QImage(reinterpret_cast<const uchar *>(pixels->data), width, height, pixels->bytes_per_line,
                          QImage::Format_RGB32)
                       .copy();
        }
        XDestroyImage(pixels);
    }
    XCloseDisplay(connection);
    return shot;
}
