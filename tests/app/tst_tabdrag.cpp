#include "app/kttab.h"
#include "app/mainwindow.h"
#include "app/titlebar.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "support/privatexdisplay.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <dlfcn.h>

// One real drag with the mouse of an X server: a tab dragged out of the main
// window opens a floating window, and dragged back onto the main window's
// title bar it returns. The pointer is driven through the XTest extension,
// loaded at run time.
namespace {

class XPointer
{
public:
    XPointer()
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
    ~XPointer()
    {
        if (m_display)
            m_close(m_display);
        if (m_xtst)
            dlclose(m_xtst);
        if (m_x11)
            dlclose(m_x11);
    }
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
// while a drag runs its own loop.
class PointerScript : public QObject
{
public:
    PointerScript(XPointer *pointer, const QList<QPoint> &path)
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

    XPointer *m_pointer;
    QList<QPoint> m_path;
    QTimer m_timer;
    int m_index = 0;
    bool m_done = false;
};

QList<QPoint> linePath(const QPoint &from, const QPoint &to, int steps)
{
    QList<QPoint> path;
    for (int i = 0; i <= steps; ++i)
        path.append(from + (to - from) * i / steps);
    // Rest a moment on the target, as a hand does before letting go.
    for (int i = 0; i < 6; ++i)
        path.append(to);
    return path;
}

QPoint tabCentre(const TitleBar *bar, int index)
{
    const KTTab *tab = bar->tabAt(index);
    return tab->mapToGlobal(tab->rect().center());
}

} // namespace

class tst_TabDrag : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (DISPLAY) for a real drag");
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR")
                            + QStringLiteral("/resources/Language/ENU.xml"));
    }

    void tabDraggedOutAndBack()
    {
        XPointer pointer;
        if (!pointer.isValid())
            QSKIP("the XTest extension is not available");
        auto *admin = new KTUser;
        admin->Type = 0;
        Model_ServiceLocator::setCurrentUser(admin);
        deviceLoginMode = 0;

        MainWindow window;
        window.setGeometry(0, 0, 1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openSubWindow(3);
        QWidget *log = window.findPage(QStringLiteral("Local_Log"));
        QVERIFY(log);
        QTest::qWait(300);

        // Out of the title bar and onto the page area: a floating window opens there.
        const QPoint start = tabCentre(window.titleBar(), 1);
        PointerScript out(&pointer, linePath(start, QPoint(700, 450), 24));
        out.start();
        QTRY_VERIFY_WITH_TIMEOUT(out.isDone(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(window.floatingWindows().size(), 1, 5000);
        KTWindBase *floating = window.floatingWindows().first();
        QCOMPARE(floating->size(), QSize(800, 600));
        QCOMPARE(floating->currentPage(), log);
        QCOMPARE(window.titleBar()->count(), 1);
        QVERIFY(QTest::qWaitForWindowExposed(floating));
        QTest::qWait(300);

        // Back onto the main window's title bar, right of the home tab.
        QPointer<KTWindBase> guard = floating;
        const QPoint home = tabCentre(window.titleBar(), 0);
        PointerScript back(&pointer,
                           linePath(tabCentre(floating->titleBar(), 0), home + QPoint(120, 0), 30));
        back.start();
        QTRY_VERIFY_WITH_TIMEOUT(back.isDone(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(window.titleBar()->count(), 2, 5000);
        QCOMPARE(window.titleBar()->tabData(1).value<QWidget *>(), log);
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 5000);
        QVERIFY(window.floatingWindows().isEmpty());
    }
};

int main(int argc, char *argv[])
{
    // Without a display of our own, start a private X server for the drag.
    PrivateXDisplay xserver;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && PrivateXDisplay::available() && xserver.start(QSize(1280, 1024)))
        qputenv("DISPLAY", xserver.display().toLatin1());
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QApplication app(argc, argv);
        tst_TabDrag test;
        result = QTest::qExec(&test, argc, argv);
    }
    xserver.stop();
    return result;
}

#include "tst_tabdrag.moc"
