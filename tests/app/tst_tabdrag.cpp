#include "app/kttab.h"
#include "app/mainwindow.h"
#include "app/titlebar.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "support/privatexdisplay.h"
#include "support/xtestpointer.h"

#include <QApplication>
#include <QStackedWidget>
#include <QtTest>

// One real drag with the mouse of an X server: a tab dragged out of the main
// window opens a floating window, and dragged back onto the main window's
// title bar it returns. The pointer is driven through the XTest extension,
// loaded at run time.
namespace {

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
        XTestPointer pointer;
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
        XTestPointerScript out(&pointer, XTestPointerScript::linePath(start, QPoint(700, 450), 24));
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
        XTestPointerScript back(&pointer,
                           XTestPointerScript::linePath(tabCentre(floating->titleBar(), 0), home + QPoint(120, 0), 30));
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
