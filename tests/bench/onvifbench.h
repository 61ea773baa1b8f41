#pragma once

#include "gridphases.h"

#include <QJsonObject>
#include <QSize>
#include <QString>

// Live video of an ONVIF camera: 16 sub streams of a devsim camera over RTSP
// through the ONVIF library (KTOnvifStartPreview, its RTSP reader handing
// frames to KTPlay64, which decodes and paints them into the tiles of a 4 x 4
// grid) against bare libavformat RTSP reading, libavcodec decoding and
// libswscale scaling to the tile of the same streams on as many threads.
// Two figures, each library against bare in the same run: CPU time per
// picture, and the median time from an open to the first picture (shown in
// the tile, or decoded and scaled) over a number of opens of one stream.
namespace OnvifBench {

struct Options
{
    int frames = 100;    // pictures per stream and phase
    int rounds = 3;      // of the CPU phases; the least CPU time per picture counts
    int opens = 30;      // of the first-picture phases
    QSize sub{640, 360};
    int subBitRate = 512000;
    QString mediaCache;  // devsim's
};

struct Figures
{
    int streams = 0;
    QSize tile;
    gridphases::PhaseResult library;
    gridphases::PhaseResult bare;
    double cpuRatio = 0;               // CPU time per picture, library / bare
    double libraryFirstPictureMs = 0;  // medians
    double bareFirstPictureMs = 0;
    int firstPictureOpens = 0;         // opens that showed a picture (of each side)
    double firstPictureRatio = 0;
    QString error;
};

Figures run(const Options &options);
QJsonObject toJson(const Options &options, const Figures &figures);
int runMain(const Options &options, const QString &json);

} // namespace OnvifBench
