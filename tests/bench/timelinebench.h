#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// Cost of painting the record timelines of the remote and the local playback
// pages: 4 rows of a day of 30-second record
// files (every 40th overlapping its neighbour with another record type),
// painted whole into a 1920 x 135 image at the coarsest and the finest zoom
// level, against a bare loop that fills the same bar rectangles with
// QPainter::fillRect on the same image. Beside it, the day search's intake
// (timelinesearchbench.h).
namespace TimelineBench {

struct Level
{
    int zoomLevel = 0;
    int bars = 0;          // bar rectangles painted over the 4 rows
    double paintMs = 0;    // median of the paints
    double bareMs = 0;     // median of the bare loops
};

struct Figures
{
    int rows = 0;
    int spansPerRow = 0;
    int paints = 0;
    QList<Level> levels;
    // The same rows painted by the local playback page's timeline.
    QList<Level> localLevels;
    // The search intake's figures, or why there are none.
    int searchWindows = 0;
    int searchSpans = 0;
    double searchPageMs = 0;
    double searchBareMs = 0;
    QString searchError;
    QString error;
};

Figures run(int spansPerRow, int paints, int searchWindows, int searchSpans, int searchRounds);
QJsonObject toJson(const Figures &figures);
// The bench mode: runs, prints the figures and writes them to json; the
// process's exit code.
int runMain(bool smoke, const QString &json);

} // namespace TimelineBench
