#include "support/privatexdisplay.h"

#include <QStandardPaths>
#include <QStringList>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

PrivateXDisplay::~PrivateXDisplay()
{
    stop();
}

bool PrivateXDisplay::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

bool PrivateXDisplay::start(const QSize &screen, int dpi)
{
    stop();
    // -displayfd picks a free display and writes its number to fd 1.
    QStringList arguments{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"),
                          QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())};
    if (dpi > 0)
        arguments << QStringLiteral("-dpi") << QString::number(dpi);
    // -noreset: without it the server starts over each time its last client
    // leaves, and a client connecting meanwhile (the next case's, a busy
    // machine makes the start-over slow) is refused.
    arguments << QStringLiteral("-nolisten") << QStringLiteral("tcp") << QStringLiteral("-noreset");
    m_xvfb.start(QStringLiteral("Xvfb"), arguments);
    if (!m_xvfb.waitForReadyRead(10000))
        return false;
    const QByteArray number = m_xvfb.readLine().trimmed();
    if (number.isEmpty())
        return false;
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    return true;
}

void PrivateXDisplay::stop()
{
    m_display.clear();
    if (m_xvfb.state() == QProcess::NotRunning)
        return;
    m_xvfb.terminate();
    m_xvfb.waitForFinished(5000);
}

QImage PrivateXDisplay::grab() const
{
    if (m_display.isEmpty())
        return QImage();
    Display *connection = XOpenDisplay(m_display.toLatin1().constData());
    if (!connection)
        return QImage();
    const Window root = DefaultRootWindow(connection);
    XWindowAttributes attributes;
    QImage image;
    if (XGetWindowAttributes(connection, root, &attributes)) {
        XImage *pixels = XGetImage(connection, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                   AllPlanes, ZPixmap);
        // Xvfb's 24-bit screen keeps a pixel in 32 bits, 0x00RRGGBB: the
        // layout of QImage::Format_RGB32 in the machine's own byte order.
        const int hostOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst;
        if (pixels && pixels->bits_per_pixel == 32 && pixels->red_mask == 0xff0000 && pixels->green_mask == 0xff00
            && pixels->blue_mask == 0xff && pixels->byte_order == hostOrder) {
            // The image keeps the server's pixels and frees them with itself.
            image = QImage(reinterpret_cast<uchar *>(pixels->data), pixels->width, pixels->height,
                           pixels->bytes_per_line, QImage::Format_RGB32,
                           [](void *info) { XDestroyImage(static_cast<XImage *>(info)); }, pixels);
            pixels = nullptr;
        }
        if (pixels)
            XDestroyImage(pixels);
    }
    XCloseDisplay(connection);
    return image;
}
