#pragma once

#include <QJsonObject>
#include <QString>

// The face search page (KTFaceID, face mode) against a devsim recorder whose
// AI face store holds 10,000 face snapshots on four channels, logged in over
// the network library with its HTTP side. Two times, each set against the
// same requests done bare in the same run (QNetworkAccessManager with the
// session's token and cookie, QJsonDocument parsing, QImage decoding of the
// page's 30 faces):
// - Search: from the click on Search to the grid's addPicFinish of the first
//   page (three requests: the search, the short records of the whole
//   result, the first page's full records by id);
// - a page turn: from a click on the pager's next button to the grid's
//   addPicFinish (the page's full records by id).
// devsim draws a page's pictures on the first request for them and keeps
// them a while; each measured page is asked for once, untimed, just before
// both sides fetch it, so neither side pays the drawing. A 5 ms heartbeat on
// the GUI thread records the longest stall within each timed page turn.
namespace FaceSearchBench {

struct Options
{
    int faces = 10000;     // face snapshots in the store
    int turns = 30;        // timed page turns
    int searchRounds = 5;  // timed searches
};

struct Figures
{
    int results = 0;              // short records the search found
    double searchMedianMs = 0;    // Search to the first page shown
    double searchMaxMs = 0;
    double bareSearchMedianMs = 0;
    double searchRatio = 0;
    double turnMedianMs = 0;      // pager click to the page shown
    double turnMaxMs = 0;
    double bareTurnMedianMs = 0;
    double bareTurnMaxMs = 0;
    double turnRatio = 0;
    double turnMaxRatio = 0;      // the slowest turn against the slowest bare fetch
    double worstStallMs = 0;      // the heartbeat's longest gap past its 5 ms within a turn
    // Where a bare turn's time goes (medians): the POST's round trip, the
    // JSON parsing, the decoding of the faces.
    double bareTurnNetMs = 0;
    double bareTurnParseMs = 0;
    double bareTurnDecodeMs = 0;
    QString error;
};

Figures run(const Options &options);
QJsonObject toJson(const Options &options, const Figures &figures);
// Runs the benchmark, prints its figures and writes the figures file; the exit code.
int runMain(bool smoke, const QString &json);

} // namespace FaceSearchBench
