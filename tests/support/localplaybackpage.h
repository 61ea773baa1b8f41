#pragma once

// The local playback page (page 2) as the real-client tests drive it on the
// maximised 1920 x 1080 main window: the home page's tile that opens it, its
// side panel (device tree, calendar, search), the bar under its grid, the
// panes of the four-pane layout and the timeline's rows of record bars.

#include "support/clientscreen.h"
#include "support/testtimescale.h"
#include "support/textbands.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QTime>
#include <QTest>
#include <QVector>

#include <initializer_list>

namespace LocalPlaybackPage {

// The home page's tile of the page.
const QPoint tile(703, 303);

// The side panel: the tree tabs, the rows of the device tree (26 pixels
// apart from the root, branch arrows 20 pixels apart per level, a channel's
// box at the left of its name), the calendar and the search button.
const QPoint deviceTreeTab(85, 124);
const QPoint deletedTab(239, 124);
const QRect treeArea(30, 150, 260, 270);
constexpr int treeFirstRow = 161;
constexpr int treeRowHeight = 26;
inline QPoint treeArrow(int row, int level)
{
    return QPoint(21 + 20 * level, treeFirstRow + treeRowHeight * row);
}
inline QPoint treeBox(int row)
{
    return QPoint(80, treeFirstRow + treeRowHeight * row);
}
const QRect calendarArea(10, 490, 290, 150);
const QPoint searchButton(153, 695);

// The bar under the grid: export, synchronous mode, play or pause, stop,
// slower, faster, single frame.
const QPoint exportButton(781, 877);
const QPoint syncButton(841, 877);
const QPoint playButton(902, 877);
const QPoint stopButton(961, 877);
const QPoint slowerButton(1022, 877);
const QPoint fasterButton(1080, 877);
const QPoint singleFrameButton(1142, 877);

// The grid in the four-pane layout: the picture of pane i below its title.
inline QRect panePicture(int pane)
{
    return QRect(314 + 802 * (pane % 2), 87 + 393 * (pane / 2), 793, 362);
}

// The timeline: one row per pane 25 pixels apart, the day's 00:00 (at zoom
// level 0) or the view's first division at x 429, divisions 117 pixels wide
// (two hours at level 0, five minutes at level 5), the zoom buttons at the
// top right.
constexpr int timelineLeft = 429;
constexpr int timelineRight = 1912;
constexpr int divisionWidth = 117;
const QPoint zoomFiner(1882, 932);
const QPoint zoomCoarser(1905, 932);
inline int rowY(int row)
{
    return 958 + 25 * row;
}
inline int dayX(int secondOfDay)
{
    return timelineLeft + secondOfDay * divisionWidth / 7200;
}

// Seconds since midnight of a time of the record-file index
// ("yyyyMMdd hh:mm:ss").
inline int secondOfDay(const QString &indexTime)
{
    return QTime(0, 0).secsTo(QDateTime::fromString(indexTime, QStringLiteral("yyyyMMdd hh:mm:ss")).time());
}

inline bool near(const QColor &c, int r, int g, int b, int by = 30)
{
    return qAbs(c.red() - r) < by && qAbs(c.green() - g) < by && qAbs(c.blue() - b) < by;
}

// A bar of a normal or a manual recording.
inline bool isRecordGreen(const QColor &c)
{
    return near(c, 0, 255, 0, 60);
}

// The runs of record bars along a row's middle, left to right, as first and
// last pixel.
inline QVector<QPair<int, int>> greenRuns(const QImage &image, int row)
{
    QVector<QPair<int, int>> runs;
    const int y = rowY(row);
    int start = -1;
    for (int x = timelineLeft; x <= timelineRight + 1; ++x) {
        // The pointer's line crosses a bar without ending it.
        const QColor c = image.pixelColor(x, y);
        const bool green = x <= timelineRight && (isRecordGreen(c) || (start >= 0 && qGray(c.rgb()) < 60));
        if (green && start < 0)
            start = x;
        if (!green && start >= 0) {
            runs.append(qMakePair(start, x - 1));
            start = -1;
        }
    }
    return runs;
}

// The x of a row's play pointer (a black line), -1 without one.
inline int pointerX(const QImage &image, int row)
{
    for (int x = timelineLeft; x <= timelineRight; ++x) {
        if (qGray(image.pixel(x, rowY(row))) < 40)
            return x;
    }
    return -1;
}

// Whether the box of a tree row shows ticked.
inline bool boxTicked(const QImage &image, int row)
{
    const QRect box(treeBox(row) - QPoint(6, 6), QSize(13, 13));
    return pixelsOf(image, box, [](const QColor &c) { return c.green() > c.red() + 90; }) > 20
        && pixelsOf(image, box, [](const QColor &c) { return qGray(c.rgb()) > 230; }) > 2;
}

// Clicks the box of a tree row until it shows ticked or not; the pointer
// rests at rest after each click. A click that reaches the tree while the
// page's waiting dialog runs is lost.
inline bool tickBox(const ClientScreen &screen, const QPoint &rest, int row, bool ticked)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!screen.click(treeBox(row)) || !screen.moveTo(rest))
            return false;
        if (QTest::qWaitFor([&] { return boxTicked(screen.grab(), row) == ticked; }, TestTimeScale::ms(5000)))
            return true;
    }
    return false;
}

// Clicks the branch arrow of each step until the tree shows at least that
// step's rows of text (a click that reaches the tree before it is laid out
// is lost).
struct TreeStep
{
    QPoint arrow;
    int rows;
};
inline bool openTree(const ClientScreen &screen, const QPoint &rest, std::initializer_list<TreeStep> steps)
{
    for (const TreeStep &step : steps) {
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            if (!screen.click(step.arrow) || !screen.moveTo(rest))
                return false;
            opened = QTest::qWaitFor([&] { return textBands(screen.grab(), treeArea, 150, 3).size() >= step.rows; },
                                     TestTimeScale::ms(10000));
        }
        if (!opened)
            return false;
    }
    return true;
}

} // namespace LocalPlaybackPage
