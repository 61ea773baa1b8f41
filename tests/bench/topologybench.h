#pragma once

#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QVector>

// The switch topology page under a large network: a devsim tree of managed
// switches (300 of 24 ports, 2,000 end devices behind their ports), each
// logged in as a real device session with its HTTPS interface. Measured from
// the view's refresh (reGetTopology: the neighbour report requests, their
// replies, the tree derived and placed) until the scene is painted once into
// an image, against a bare QGraphicsScene with as many rectangles and cubic
// paths at the same positions, built and painted into an image of the same
// size; medians of a number of runs. Beside it the longest time the GUI
// thread stood still while the replies arrived (a heartbeat timer), the time
// the placement took after the last reply, and the PDF export of the built
// scene read back with pdfinfo.
namespace TopologyBench {

struct Options
{
    int switches = 300;
    int ports = 24;
    int devices = 2000;
    int runs = 5;
    QSize image{1920, 1080};
};

struct Run
{
    QString root;              // the switch that answered first
    int shownNodes = 0;
    double topologyMs = 0;     // reGetTopology to the painted image
    double repliesMs = 0;      // reGetTopology to the last reply
    double placementMs = 0;    // the last reply to reGetTopology's return
    double paintMs = 0;        // the painting into the image
    double repliesStallMs = 0; // the heartbeat's longest gap until the last reply
    double longestStallMs = 0; // the same until the tree is placed
    double topologyCpuMs = 0;  // GUI thread CPU time of the refresh and paint
    double bareMs = 0;         // the bare scene built and painted
    double bareCpuMs = 0;
    double bareBuildMs = 0;
    double barePaintMs = 0;
};

struct Figures
{
    QVector<Run> runs;
    int requests = 0;          // of the last run
    int replies = 0;
    int switchNodes = 0;       // switches placed in the tree
    int endDeviceNodes = 0;
    int nodes = 0;             // every node and link of the scene (the top node counted)
    int links = 0;
    int visibleNodes = 0;      // of the last run
    double topologyMedianMs = 0;
    double bareMedianMs = 0;
    double ratio = 0;
    double repliesStallMs = 0; // the largest of every run
    double longestStallMs = 0; // the largest of every run, the placement included
    double topologyCpuMedianMs = 0;
    double bareCpuMedianMs = 0;
    double cpuRatio = 0;       // GUI thread CPU time, page against bare
    double idleStallMs = 0;    // the heartbeat's longest gap without any request
    double placementMedianMs = 0;
    double paintMedianMs = 0;
    double barePaintMedianMs = 0;
    bool complete = false;     // every switch and end device placed in every run
    bool pdfWritten = false;
    QString pdfPageSize;       // pdfinfo's "Page size" line
    int pdfPages = 0;
    double pdfMs = 0;
    QString error;
};

Figures run(const Options &options);
QJsonObject toJson(const Options &options, const Figures &figures);
// Runs the benchmark, prints its figures and writes the figures file; the exit code.
int runMain(bool smoke, const QString &json);

} // namespace TopologyBench
