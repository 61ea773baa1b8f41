#pragma once

// A real drag in the real client (ClientDriver on a private display) with
// the XTest pointer: a drag runs its own event loop, which xdotool's
// synthetic steps do not reach reliably.
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/testtimescale.h"
#include "support/xtestpointer.h"

#include <QDebug>
#include <QPoint>
#include <QStringList>
#include <QtTest>

// Drags from one point of the screen to another; true once the drag has
// ended with the button let go on the target. The dragged item must give
// the drag a picture: each step waits on that icon window, never on a
// time. It comes once the drag runs, follows the pointer, and goes when the
// drop is done. A drag that did not start is let go and tried again.
inline bool dragWithPointer(const ClientDriver &driver, const ClientScreen &screen, XTestPointer &pointer,
                            const QPoint &from, const QPoint &to)
{
    const QStringList known = driver.clientWindows();
    QString icon;
    for (int attempt = 0; attempt < 3 && icon.isEmpty(); ++attempt) {
        pointer.moveTo(from);
        pointer.button(true);
        for (int step = 1; step <= 8; ++step)
            pointer.moveTo(from + QPoint(3 * step, 0));
        if (!QTest::qWaitFor([&] { return !(icon = screen.newWindow(known)).isEmpty(); }, TestTimeScale::ms(10000)))
            pointer.button(false);
    }
    if (icon.isEmpty())
        return false;
    // The drag's default hot spot keeps its icon 10 pixels right of and below
    // the pointer: the icon there means the drag has taken the move, and the
    // window under it has had the drag's enter and move.
    const QPoint iconOffset(10, 10);
    const QPoint start = from + QPoint(24, 0);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = start + (to - start) * step / 4;
        pointer.moveTo(at);
        if (!QTest::qWaitFor([&] { return screen.windowPosition(icon) == at + iconOffset; },
                             TestTimeScale::ms(10000))) {
            qWarning() << "the drag's icon stays at" << screen.windowPosition(icon) << "with the pointer at" << at;
            pointer.button(false);
            return false;
        }
    }
    pointer.button(false);
    return driver.waitGone(icon);
}
