#include "support/privatexdisplay.h"

#include <QStandardPaths>
#include <QStringList>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

// X errors while a handler of ours is set: counted, never fatal. A window
// that goes away between two requests answers BadWindow, which is to be
// expected while the client opens and closes windows; Xlib's own handler
// would end the test.
int privateXDisplayErrors = 0;

int privateXDisplayCountError(Display *, XErrorEvent *)
{
    ++privateXDisplayErrors;
    return 0;
}

// Whether an image of the server is 0x00RRGGBB in 32 bits, in the machine's
// own byte order: the layout of QImage::Format_RGB32.
bool privateXDisplayIsRgb32(const XImage *image)
{
    const int hostOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst;
    return image && image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00
        && image->blue_mask == 0xff && image->byte_order == hostOrder;
}

} // namespace

// A connection kept for the grabs, and the screen's picture in a segment of
// shared memory the server copies the screen into.
struct PrivateXDisplay::SharedScreen
{
    Display *connection = nullptr;
    Window root = 0;
    XImage *image = nullptr;
    XShmSegmentInfo segment{};
    bool attached = false;

    ~SharedScreen()
    {
        if (attached) {
            XShmDetach(connection, &segment);
            XSync(connection, False);
        }
        if (image) {
            // The pixels are the segment's, not Xlib's to free.
            image->data = nullptr;
            XDestroyImage(image);
        }
        if (segment.shmaddr && segment.shmaddr != reinterpret_cast<char *>(-1))
            shmdt(segment.shmaddr);
        if (connection)
            XCloseDisplay(connection);
    }

    bool open(const QString &display)
    {
        connection = XOpenDisplay(display.toLatin1().constData());
        if (!connection || !XShmQueryExtension(connection))
            return false;
        root = DefaultRootWindow(connection);
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(connection, root, &attributes))
            return false;
        const int screen = DefaultScreen(connection);
        image = XShmCreateImage(connection, DefaultVisual(connection, screen), unsigned(DefaultDepth(connection, screen)),
                                ZPixmap, nullptr, &segment, unsigned(attributes.width), unsigned(attributes.height));
        if (!privateXDisplayIsRgb32(image))
            return false;
        segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(image->height), IPC_CREAT | 0600);
        if (segment.shmid < 0)
            return false;
        segment.shmaddr = image->data = static_cast<char *>(shmat(segment.shmid, nullptr, 0));
        segment.readOnly = False;
        bool ok = segment.shmaddr != reinterpret_cast<char *>(-1);
        if (ok) {
            // A server that cannot reach the segment answers with an error.
            const XErrorHandler previous = XSetErrorHandler(privateXDisplayCountError);
            privateXDisplayErrors = 0;
            const bool asked = XShmAttach(connection, &segment);
            XSync(connection, False);
            // Only a segment the server took is detached again.
            attached = ok = asked && privateXDisplayErrors == 0;
            XSetErrorHandler(previous);
        }
        // Both sides hold it now; it goes when both let it go.
        shmctl(segment.shmid, IPC_RMID, nullptr);
        return ok;
    }

    QImage grab()
    {
        const XErrorHandler previous = XSetErrorHandler(privateXDisplayCountError);
        privateXDisplayErrors = 0;
        const bool ok = XShmGetImage(connection, root, image, 0, 0, AllPlanes);
        XSync(connection, False);
        XSetErrorHandler(previous);
        if (!ok || privateXDisplayErrors != 0)
            return QImage();
        // A picture of its own: the segment is filled again at the next grab.
        return QImage(reinterpret_cast<const uchar *>(image->data), image->width, image->height, image->bytes_per_line,
                      QImage::Format_RGB32)
            .copy();
    }
};

PrivateXDisplay::PrivateXDisplay() = default;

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
    m_shared.reset();
    m_sharedRefused = false;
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
    if (!m_shared && !m_sharedRefused) {
        m_shared = std::make_unique<SharedScreen>();
        if (!m_shared->open(m_display)) {
            m_shared.reset();
            m_sharedRefused = true;
        }
    }
    if (m_shared) {
        const QImage image = m_shared->grab();
        if (!image.isNull())
            return image;
    }
    return grabThroughSocket();
}

QImage PrivateXDisplay::grabThroughSocket() const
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
        // Xvfb's 24-bit screen keeps a pixel in 32 bits, 0x00RRGGBB.
        if (privateXDisplayIsRgb32(pixels)) {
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

namespace {

// A connection for one question, with X errors ignored while it is open.
class PrivateXDisplayConnection
{
public:
    explicit PrivateXDisplayConnection(const QString &display)
        : m_connection(display.isEmpty() ? nullptr : XOpenDisplay(display.toLatin1().constData()))
    {
        if (m_connection)
            m_previous = XSetErrorHandler(privateXDisplayCountError);
    }
    ~PrivateXDisplayConnection()
    {
        if (!m_connection)
            return;
        // Errors still on their way are taken by the handler above.
        XSync(m_connection, False);
        XSetErrorHandler(m_previous);
        XCloseDisplay(m_connection);
    }
    PrivateXDisplayConnection(const PrivateXDisplayConnection &) = delete;
    PrivateXDisplayConnection &operator=(const PrivateXDisplayConnection &) = delete;

    Display *get() const { return m_connection; }

private:
    Display *m_connection;
    XErrorHandler m_previous = nullptr;
};

bool privateXDisplayClassContains(Display *connection, Window window, const QString &className)
{
    XClassHint hint{nullptr, nullptr};
    // xdotool takes a window without a class as one of class "".
    if (!XGetClassHint(connection, window, &hint))
        return className.isEmpty();
    const bool contains =
        hint.res_class != nullptr && QString::fromLocal8Bit(hint.res_class).contains(className, Qt::CaseInsensitive);
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return contains;
}

// As xdotool places a window: its parent's coordinates when the parent is
// the root, else its origin translated to the root.
QRect privateXDisplayWindowRect(Display *connection, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(connection, window, &attributes))
        return QRect();
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(connection, window, &root, &parent, &children, &count))
        return QRect();
    if (children)
        XFree(children);
    int x = attributes.x;
    int y = attributes.y;
    if (parent != attributes.root) {
        Window child = 0;
        if (!XTranslateCoordinates(connection, window, attributes.root, 0, 0, &x, &y, &child))
            return QRect();
    }
    return QRect(x, y, attributes.width, attributes.height);
}

// xdotool's search: the matching children of a window bottom to top, then
// each child's own.
void privateXDisplayFindWindows(Display *connection, Window window, const QString &className,
                                QList<PrivateXDisplay::ShownWindow> *found)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(connection, window, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(connection, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        if (!privateXDisplayClassContains(connection, children[i], className))
            continue;
        const QRect rect = privateXDisplayWindowRect(connection, children[i]);
        if (rect.isValid())
            found->append({children[i], rect});
    }
    for (unsigned int i = 0; i < count; ++i)
        privateXDisplayFindWindows(connection, children[i], className, found);
    if (children)
        XFree(children);
}

} // namespace

QList<PrivateXDisplay::ShownWindow> PrivateXDisplay::visibleWindowsOfClass(const QString &className) const
{
    QList<ShownWindow> found;
    const PrivateXDisplayConnection connection(m_display);
    if (!connection.get())
        return found;
    for (int screen = 0; screen < ScreenCount(connection.get()); ++screen)
        privateXDisplayFindWindows(connection.get(), RootWindow(connection.get(), screen), className, &found);
    return found;
}

QRect PrivateXDisplay::windowRect(unsigned long id) const
{
    const PrivateXDisplayConnection connection(m_display);
    return connection.get() ? privateXDisplayWindowRect(connection.get(), id) : QRect();
}

qint64 PrivateXDisplay::windowPid(unsigned long id) const
{
    const PrivateXDisplayConnection connection(m_display);
    if (!connection.get())
        return 0;
    const Atom pidAtom = XInternAtom(connection.get(), "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    qint64 pid = 0;
    if (XGetWindowProperty(connection.get(), id, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
            == Success
        && type == XA_CARDINAL && format == 32 && items == 1 && data)
        pid = qint64(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return pid;
}
