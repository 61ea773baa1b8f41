#pragma once

#include <QJsonObject>
#include <QString>

// The face pages' picture grid (KTSearchPicWidget) filled offscreen with
// full snapshot records as the devices send them (devsim's 120 x 150 JPEG
// faces in base64): pages of 30 records one after another, then one fill of
// 3,000 records. After each fill the shown tiles are hovered across one by
// one and the window is grabbed, so every tile in view is laid out, decoded,
// scaled and drawn. Set against a bare loop over the same pictures: base64
// decoding, QImage::loadFromData and scaling to the tile's picture size. A
// 5 ms heartbeat on the GUI thread records how late it ticks while the pages
// are filled (the event loop runs between pages, as it does between the
// replies that bring them).
namespace FaceGridBench {

struct Options
{
    int pages = 100;
    int pageSize = 30;
    int bigFill = 3000;
    // When set, the window as the first page left it is saved there (PNG),
    // for a look at the tiles.
    QString shotPath;
};

struct Figures
{
    double generateSeconds = 0;
    double pageMedianMs = 0;     // one page: fill, hover across the tiles, grab
    double pageMaxMs = 0;
    double barePageMedianMs = 0; // the page's pictures decoded and scaled
    double pageRatio = 0;
    double fillMedianMs = 0;     // of a page: the fill alone
    double buildMedianMs = 0;    // the fill call alone, without the layout and paint it leaves
    double hoverMedianMs = 0;    // the hover across its tiles
    double grabMedianMs = 0;     // the grab of the window
    double bigMs = 0;            // 3,000 records: fill, hover across the tiles in view, grab
    double bigFillMs = 0;
    double bigBuildMs = 0;
    double bareBigMs = 0;
    double bigRatio = 0;
    double worstLatenessMs = 0;  // the heartbeat's longest gap past its 5 ms, over the page fills
    double idleLatenessMs = 0;   // the same over a quiet half second
    int tilesInView = 0;
    QString error;
};

Figures run(const Options &options);
QJsonObject toJson(const Options &options, const Figures &figures);
// Runs the benchmark, prints its figures and writes the figures file; the exit code.
int runMain(bool smoke, const QString &json);

} // namespace FaceGridBench
