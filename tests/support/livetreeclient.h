#pragma once

// The live page's device tree in the real client's maximised 1920 x 1080
// window, on the demo installation: where its rows and branch arrows lie, how
// many rows it shows, and opening the recorder's channels.
#include "support/clientscreen.h"
#include "support/testtimescale.h"
#include "support/textbands.h"

#include <QPoint>
#include <QRect>
#include <QtTest>

// Rows 23 pixels high from the first, branch arrows 20 pixels apart per level;
// the recorder is the last of the four devices.
constexpr int liveFirstRow = 175;
constexpr int liveRowHeight = 23;
inline QPoint liveArrow(int row, int level)
{
    return QPoint(16 + 20 * level, liveFirstRow + liveRowHeight * row);
}
inline QPoint liveLabel(int row, int level)
{
    return QPoint(90 + 20 * level, liveFirstRow + liveRowHeight * row);
}
constexpr int recorderRow = 4;
const QRect liveTreeArea(8, 165, 280, 835);

inline int liveTreeRowCount(const ClientScreen &screen)
{
    return textBands(screen.grab(), liveTreeArea).size();
}

// Opens the root and then the recorder. The page shows its closed root first;
// a click that reaches the tree before its rows are laid out is lost, so an
// arrow that did not open is clicked again.
inline bool openRecorderInLiveTree(const ClientScreen &screen)
{
    if (!QTest::qWaitFor([&] { return liveTreeRowCount(screen) == 1; }, TestTimeScale::ms(30000)))
        return false;
    const struct
    {
        QPoint arrow;
        int rows;
    } steps[] = {{liveArrow(0, 0), 5}, {liveArrow(recorderRow, 1), 21}};
    for (const auto &step : steps) {
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            if (!screen.click(step.arrow))
                return false;
            opened = QTest::qWaitFor([&] { return liveTreeRowCount(screen) == step.rows; }, TestTimeScale::ms(10000));
        }
        if (!opened)
            return false;
    }
    return true;
}
