#pragma once

#include <QJsonObject>
#include <QSize>
#include <QString>

// The file manager's thumbnail grid filling one page: a view sized for
// cols x rows tiles is given as many JPEG snapshots and shown; the time until
// every tile is drawn is set against bare QImageReader decodes of the same
// files at tile size (setScaledSize) on as many threads as the view's loader
// uses. A 5 ms heartbeat on the GUI thread records its longest gap while the
// page fills.
namespace ThumbnailBench {

struct Figures
{
    int cols = 0;
    int rows = 0;
    QSize pictureSize;
    int threads = 0;
    int rounds = 0;
    double generateSeconds = 0;
    double pageMs = 0;          // median: pictures handed over until every tile is drawn
    double bareMs = 0;          // median of the bare decodes
    double longestStallMs = 0;  // the longest heartbeat gap of any round
    double medianStallMs = 0;
    double idleStallMs = 0;     // the heartbeat's longest gap over a quiet half second
    QString error;
};

Figures run(int cols, int rows, const QSize &pictureSize, int rounds);
QJsonObject toJson(const Figures &figures);
// The bench mode: runs, prints the figures and writes them to json; the
// process's exit code.
int runMain(bool smoke, const QString &json);

} // namespace ThumbnailBench
