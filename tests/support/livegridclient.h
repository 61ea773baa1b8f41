#pragma once

// The live page's grid as the client tests drive it on the maximised
// 1920 x 1080 window: its cells, a cell's menu, and what a cell's snapshot or
// recording leaves in the client's folders.

#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/testtimescale.h"

#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>

namespace livegrid {

// The picture of cell 0 (top left) and cell 1 (top right) of the 2 x 2 grid.
inline QRect cellPicture(int cell)
{
    return QRect(403 + 757 * cell, 65, 748, 440);
}

// A cell's menu: entries 40 pixels high from 5 below its top (stop,
// snapshot, recording, ...).
constexpr int menuEntryHeight = 40;
constexpr int menuTop = 5;

// Opens the menu of a grid cell and clicks its entry (from 0); true once the
// menu has closed again.
inline bool cellMenuEntry(const ClientDriver &driver, const ClientScreen &screen, int cell, int entry)
{
    const QStringList known = driver.clientWindows();
    const QPoint at = cellPicture(cell).center();
    if (!driver.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                         QStringLiteral("click"), QStringLiteral("3")}))
        return false;
    QRect menu;
    const auto menuShown = [&] {
        for (const QString &window : driver.clientWindows()) {
            const QRect shape = known.contains(window) ? QRect() : screen.windowRect(window);
            if (shape.isValid() && shape.height() >= 250)
                menu = shape;
        }
        return menu.isValid();
    };
    if (!QTest::qWaitFor(menuShown, TestTimeScale::ms(30000)))
        return false;
    const QPoint item = menu.topLeft() + QPoint(menu.width() / 2, menuTop + menuEntryHeight * entry + menuEntryHeight / 2);
    return screen.click(item) && screen.moveTo(QPoint(1000, 1060))
        && QTest::qWaitFor([&] { return screen.newWindow(known).isEmpty(); }, TestTimeScale::ms(30000));
}

// The green of an online status or channel icon.
inline bool isGreen(const QColor &c)
{
    return c.green() > 110 && c.green() > c.red() + 50 && c.green() > c.blue() + 20;
}

// The files below a folder, with their paths.
inline QSet<QString> filesBelow(const QString &folder)
{
    QSet<QString> files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files.insert(it.next());
    return files;
}

inline QByteArray headOf(const QString &path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

} // namespace livegrid
