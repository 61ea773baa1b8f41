#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QTimer>

#include <dlfcn.h>

// The mouse of an X server driven through the XTest extension, loaded at run
// time, for tests that need one real drag (a drag runs its own loop, which
// synthetic events do not reach).
class XTestPointer
{
public:
    XTestPointer()
    {
        m_x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        m_xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!m_x11 || !m_xtst)
            return;
        m_open = reinterpret_cast<OpenFn>(dlsym(m_x11, "XOpenDisplay"));
        m_close = reinterpret_cast<CloseFn>(dlsym(m_x11, "XCloseDisplay"));
        m_flush = reinterpret_cast<FlushFn>(dlsym(m_x11, "XFlush"));
        m_motion = reinterpret_cast<MotionFn>(dlsym(m_xtst, "XTestFakeMotionEvent"));
        m_button = reinterpret_cast<ButtonFn>(dlsym(m_xtst, "XTestFakeButtonEvent"));
        if (m_open && m_close && m_flush && m_motion && m_button)
            m_display = m_open(nullptr);
    }
    ~XTestPointer()
    {
        if (m_display)
            m_close(m_display);
        if (m_xtst)
            dlclose(m_xtst);
        if (m_x11)
            dlclose(m_x11);
    }
    XTestPointer(const XTestPointer &) = delete;
    XTestPointer &operator=(const XTestPointer &) = delete;

    bool isValid() const { return m_display != nullptr; }
    void moveTo(const QPoint &p)
    {
        m_motion(m_display, -1, p.x(), p.y(), 0);
        m_flush(m_display);
    }
    void button(bool press)
    {
        m_button(m_display, 1, press ? 1 : 0, 0);
        m_flush(m_display);
    }

private:
    using OpenFn = void *(*)(const char *);
    using CloseFn = int (*)(void *);
    using FlushFn = int (*)(void *);
    using MotionFn = int (*)(void *, int, int, int, unsigned long);
    using ButtonFn = int (*)(void *, unsigned int, int, unsigned long);
    void *m_x11 = nullptr;
    void *m_xtst = nullptr;
    void *m_display = nullptr;
    OpenFn m_open = nullptr;
    CloseFn m_close = nullptr;
    FlushFn m_flush = nullptr;
    MotionFn m_motion = nullptr;
    ButtonFn m_button = nullptr;
};

// Plays a pointer path step by step from the event loop, so the steps go on
// while a drag runs its own loop: press at the first point, move along the
// rest, release at the end.
class XTestPointerScript : public QObject
{
public:
    XTestPointerScript(XTestPointer *pointer, const QList<QPoint> &path)
        : m_pointer(pointer), m_path(path)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
    }
    void start()
    {
        m_index = 0;
        m_pointer->moveTo(m_path.first());
        m_timer.start(25);
    }
    bool isDone() const { return m_done; }

    // A straight path in steps, resting a moment on the target as a hand does
    // before letting go.
    static QList<QPoint> linePath(const QPoint &from, const QPoint &to, int steps)
    {
        QList<QPoint> path;
        for (int i = 0; i <= steps; ++i)
            path.append(from + (to - from) * i / steps);
        for (int i = 0; i < 6; ++i)
            path.append(to);
        return path;
    }

private:
    void step()
    {
        if (m_index == 0) {
            m_pointer->button(true);
        } else if (m_index < m_path.size()) {
            m_pointer->moveTo(m_path.at(m_index));
        } else {
            m_pointer->button(false);
            m_timer.stop();
            m_done = true;
        }
        ++m_index;
    }

    XTestPointer *m_pointer;
    QList<QPoint> m_path;
    QTimer m_timer;
    int m_index = 0;
    bool m_done = false;
};
