#pragma once

#include "gridphases.h"

#include <QJsonObject>
#include <QSize>
#include <QString>

#include <vector>

// Live video through the other vendors' libraries beside the maker's: 16
// main streams of a Hikvision and of a Dahua recorder of devsim opened the
// way the client opens them (the vendor dispatch of comm/, the adapters, the
// vendor's network library painting through KTPlay64 into the tiles of a
// 4 x 4 grid) until every tile has shown as many pictures as line (a) plays
// per stream; each against bare decoding and scaling of the same channels'
// frames on as many threads. In the same run and on the same tiles, line (a)
// of the maker's play library on a maker recorder's main stream of the same
// coding. Each line's figure is the ratio of CPU time per picture, library
// against bare; the goal puts each vendor's within 10 % of the maker's.
namespace VendorLiveBench {

struct Options
{
    int frames = 100;     // pictures per stream
    int rounds = 3;       // of each phase; the round with the least CPU time per picture counts
    QSize main{1920, 1080};
    int mainBitRate = 4000000;
    QString mediaCache;   // devsim's
};

struct Line
{
    QString name;
    QString road;
    gridphases::PhaseResult library;
    gridphases::PhaseResult bare;   // decode and scale to the tile
    double ratio = 0;               // CPU time per picture, library / bare
};

struct Figures
{
    int streams = 0;
    QSize tile;
    std::vector<Line> lines;        // the maker's first
    QString error;
};

Figures run(const Options &options);
// A vendor line's ratio against the maker's (1 is the same); 0 without one.
double againstMaker(const Figures &figures, const Line &line);
QJsonObject toJson(const Options &options, const Figures &figures);
// The bench mode: runs, prints the figures and writes them to json (none
// when empty); the process's exit code.
int runMain(const Options &options, const QString &json);

} // namespace VendorLiveBench
