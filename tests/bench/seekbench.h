#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <string>
#include <vector>

class BenchTile;

// Seek latency of a recording: a remote playback of the wrapper on devsim's
// main stream, seeked to random seconds of a recorded hour; each seek counts
// from the request until the tile paints the picture of the target second.
// Beside it, in the same run, bare libavcodec decodes from the key frame
// before each target to the target (the least work any player must do).
class SeekBench
{
public:
    struct Figures
    {
        int seeks = 0;
        double medianMs = 0;
        double maximumMs = 0;
        int failures = 0;
        double bareMedianMs = 0;
        double bareMaximumMs = 0;
        // Each seek against the bare decode to its own target: the median and
        // the largest of those ratios (the medians of the times above mix the
        // two kinds of target in different shares).
        double pairedRatioMedian = 0;
        double pairedRatioMaximum = 0;
        // The same apart for targets on a key frame (even seconds) and
        // targets inside a group (odd seconds): the two differ tenfold.
        struct Part
        {
            int seeks = 0;
            double medianMs = 0;
            double bareMedianMs = 0;
        };
        Part keyFrame;
        Part midGroup;
    };

    // The recordings devsim's bench device needs: channel 1 recorded on
    // recordingDay() from 10:00:00 to 11:00:00.
    static QJsonArray recordings();
    static QString recordingDay();

    // connection: a logged-in wrapper connection to the bench device; gop: one
    // coded GOP of the main stream as protocol media frames, key frame first,
    // 25 frames a second.
    static Figures run(void *connection, BenchTile *tile, const std::vector<std::string> &gop, int seeks);
    // Prints the figures' lines and returns them as JSON.
    static QJsonObject report(const Figures &figures);

private:
    static Figures measure(void *connection, BenchTile *tile, const std::vector<std::string> &gop, int seeks);
};
