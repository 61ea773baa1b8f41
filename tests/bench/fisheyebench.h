#pragma once

#include <QJsonObject>
#include <QString>

// De-warped 1080p fisheye: a coded 1080p fisheye stream played live through
// KTPlay64 in a fisheye mode (a 360-degree panorama over three flat views)
// into a 1280 x 720 window, until every picture has been painted; against,
// in the same run, bare libavcodec decoding with libswscale to RGB32 plus the
// same projection (the library's dewarper called directly) of the same
// frames. The figure is the ratio of CPU time, library against bare (the
// goal: 1.3 or less).
namespace FisheyeBench {

struct Figures
{
    int pictures = 0;
    double libraryCpuSeconds = 0;   // the whole process, least of the rounds
    double bareCpuSeconds = 0;      // the bare loop's thread, least of the rounds
    double ratio = 0;
    QString error;
};

// Runs the benchmark, prints its figure and writes it to json; the exit code.
int runMain(bool smoke, const QString &json);

} // namespace FisheyeBench
