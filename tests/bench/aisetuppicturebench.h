#pragma once

#include <QJsonObject>
#include <QString>

// The AI set-up tab's picture road: one AI page (the heat map) of a devsim
// AI recorder logged in over the network library, with the live sub stream
// of its channel 1 for a minute: the device layer's callback, the 200 ms
// pace, the JPEG decode, the 320 x 240 scaling and the page's repaint; then
// as long again while the operator drags a corner of the page's rule area.
// Set against, in the
// same run, bare QImage::loadFromData plus the same scaling of as many JPEGs
// of the same stream (taken from it afterwards through the same callback):
// - the GUI thread's CPU time against the bare loop's (the goal: 1.5 or
//   less);
// - the longest stall of a 5 ms heartbeat on the GUI thread during the drag
//   (the goal: no stall over 50 ms);
// - the whole client's CPU time per stream-second beside bare libavcodec
//   decoding of the same coded stream from devsim's cache.
namespace AiSetupPictureBench {

struct Options
{
    int seconds = 60;
    bool smoke = false;
    QString mediaCache;
};

struct Figures
{
    int pictures = 0;              // pictures the page was handed in the first window
    int drags = 0;                 // mouse moves of the corner drag in the second
    double guiCpuSeconds = 0;      // the GUI thread over the first window
    double bareCpuSeconds = 0;     // loadFromData + scaling of as many JPEGs
    double guiRatio = 0;
    double worstStallMs = 0;       // the heartbeat's longest gap past its interval
    double clientCpuPerStreamSecondMs = 0;
    double bareDecodePerStreamSecondMs = 0;
    QString error;
};

Figures run(const Options &options);
QJsonObject toJson(const Options &options, const Figures &figures);
// Runs the benchmark, prints its figures and writes the figures file; the exit code.
int runMain(bool smoke, const QString &json);

} // namespace AiSetupPictureBench
