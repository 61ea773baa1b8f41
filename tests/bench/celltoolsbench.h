#pragma once

#include <QJsonObject>
#include <QString>

// Cost of the live cells' manual recording and snapshot: cells playing main
// streams from devsim through the client's live cells (a real device session,
// the wrapper and the play library) start a manual recording and take a
// snapshot together, record for a while, then stop. In the same run: the
// process CPU time of playing alone against playing and recording for as
// long, and the longest gap of a 1 ms timer on the GUI thread while the
// recordings start (with the snapshots) and while they stop.
namespace CellToolsBench {

struct Figures
{
    int cells = 0;
    int recording = 0;       // cells whose recording started
    int snapshots = 0;       // snapshot files written
    int rows = 0;            // manual record rows stored after the stops
    double seconds = 0;      // of each measured phase
    double playCpuSeconds = 0;
    double recordCpuSeconds = 0;
    double idleGapMs = 0;    // playing alone
    double startGapMs = 0;
    double stopGapMs = 0;
    QString error;
};

// cells: 16 (2 for a smoke run); seconds of each phase.
Figures run(int cells, int seconds, bool smoke);
QJsonObject toJson(const Figures &figures);

} // namespace CellToolsBench
