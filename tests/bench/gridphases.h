#pragma once

#include "benchtile.h"

#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MediaSource;

// The phases of the live grid line (a): coded streams as devsim serves them,
// bare libavcodec decoding (and libswscale scaling) of them on a thread per
// stream, the maker's play library fed with them, and a window of native
// tiles the libraries paint into. Each phase is measured in process CPU time;
// the vendor live line (vendorlivebench.h) is measured with the same code.
namespace gridphases {

// One coded stream as media frames of the protocol, ready for
// KTPlayInputNetFrame: a GOP of devsim's cache repeated to the length asked.
struct CodedStream
{
    QSize size;
    std::vector<std::string> frames;
    int64_t lastTimestampUs = 0;
};

struct PhaseResult
{
    double cpuSeconds = 0;
    double wallSeconds = 0;
    long peakGrowthKb = 0;   // resident high-water mark over the phase, minus the size before
    int pictures = 0;        // decoded (bare) or played to the end (library)
    int paints = 0;
    bool complete = true;
};

// A top-level window of the given size with a grid of native tiles.
class TileGrid
{
public:
    TileGrid(int columns, int rows, const QSize &windowSize);

    QSize tileSize() const { return m_tiles.front()->size(); }
    const std::vector<BenchTile *> &tiles() const { return m_tiles; }
    int paints() const;

private:
    QWidget m_window;
    std::vector<BenchTile *> m_tiles;
};

double processCpuSeconds();

// The first GOP of source's stream as devsim coded it into its cache, as
// frames media frames; false with error set when devsim has not coded it.
bool loadStream(const QString &cacheDirectory, const MediaSource &source, int frames, CodedStream *out,
                QString *error);

// Runs work, measuring CPU and wall time and the growth of resident memory.
PhaseResult measure(const std::function<void(PhaseResult &)> &work);

// Each stream on a thread of its own, as the play library has one decode
// thread per instance; pictures scaled to scaleTo unless it is empty.
PhaseResult bareLoop(const std::vector<const CodedStream *> &streams, const QSize &scaleTo);
// The same stream on streams threads.
PhaseResult bareLoop(const CodedStream &coded, int streams, const QSize &scaleTo);

// The maker's play library: every frame of coded into one play instance per
// tile at once; ends when every instance shows its last picture.
PhaseResult libraryLoop(const CodedStream &coded, TileGrid &grid, int streams);

// Keeps the round with the least CPU time per picture (the least CPU time
// where the rounds play as many pictures) and the highest memory peak.
void keepBest(PhaseResult *best, const PhaseResult &round, bool first);

QJsonObject phaseJson(const PhaseResult &phase);

} // namespace gridphases
