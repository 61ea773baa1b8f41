#pragma once

#include <QJsonObject>
#include <QString>

// The occupancy window's live page at its heaviest: 64 counted channels of
// one devsim recorder in the 8 x 8 layout, each cell a live sub stream with
// its counter band and caption floating over it as windows of their own,
// the window's real-time poll answered every second and 20 crossings a
// second pushed by the recorder on its face report channel, for a minute;
// two page turns (every stream closed and opened again) and window moves
// (128 floating windows placed again) along the way. Set against, in the
// same run, the same 64 sub streams of the same recorder opened through the
// same device layer into bare tiles of an 8 x 8 grid (the live grid's
// baseline):
// - the client's CPU time against the bare tiles' (the goal: 1.15 or less);
// - the longest stall of a 5 ms heartbeat on the GUI thread over the whole
//   timed minute of the page (the goal: none over 50 ms).
// It needs windows that float over native video windows: the program starts
// an X server of its own for it (requested(), before the application).
namespace OccupancyBench {

struct Options
{
    int seconds = 60;
    int channels = 64;       // a square: 64 (8 x 8), 4 (2 x 2) for a smoke run
    int pushesPerSecond = 20;
    int pollMs = 1000;
    bool smoke = false;
};

struct Figures
{
    int channels = 0;
    double bareSeconds = 0;          // wall time of the tiles' timed window
    double pageSeconds = 0;          // and of the page's
    double bareCpuSeconds = 0;       // the whole process over the tiles' window
    double pageCpuSeconds = 0;       // over the page's, less the test's own pusher thread
    double pusherCpuSeconds = 0;
    double cpuRatio = 0;             // per wall second, page over tiles
    double bareStallMs = 0;          // the heartbeat's longest gap past its interval
    double pageStallMs = 0;
    double worstPageTurnMs = 0;
    double worstMoveMs = 0;
    int pageTurns = 0;
    int moves = 0;
    int floatingWindowsPlaced = 0;   // bands and captions shown when a move was placed
    int realTimeReplies = 0;
    int pushesSent = 0;
    int pushesReceived = 0;
    bool cellsKept = false;          // the same cells at the end as at the start
    int windowsShown = 0;            // of the page's layout at the end
    int barePaintsPerSecond = 0;
    int pagePaintsPerSecond = 0;
    QString error;
};

Figures run(const Options &options);
QJsonObject toJson(const Options &options, const Figures &figures);
// Runs the benchmark, prints its figures and writes the figures file; the
// exit code. seconds 0 keeps the default.
int runMain(bool smoke, int seconds, const QString &json);

// Whether the command line asks for this benchmark: main() then starts an X
// server of its own for the application before it makes it.
bool requested(int argc, char **argv);

} // namespace OccupancyBench
