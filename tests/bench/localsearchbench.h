#pragma once

#include <QJsonObject>
#include <QString>

// The local playback page's day search over a full index: panes x files of
// one day (30-second files, back to back) in the record-file index, every
// pane's three queries (alarm, index and manual records) on the "Local"
// database thread, then every pane's ordering, repair check and timeline
// bars, as the page runs them. A 5 ms heartbeat on the GUI thread records its
// longest gap from the search's start until every pane has reported its
// files drawn; the total time is set against the same day query read with a
// plain QSqlQuery on one thread, each file looked up on disk as the index
// does.
namespace LocalSearchBench {

struct Figures
{
    int panes = 0;
    int filesPerPane = 0;
    int rounds = 0;
    double fillSeconds = 0;
    double idleStallMs = 0;     // the heartbeat's longest gap over a quiet half second
    double longestStallMs = 0;  // the longest gap of any round
    double medianStallMs = 0;
    double startMs = 0;         // median: the search button's own turn of the event loop
    double drawStartMs = 0;     // median: the turn in which every pane starts its ordering and repair
    double searchMs = 0;        // median: start to the last pane's files drawn
    double bareMs = 0;          // median of the bare reads
    int spans = 0;              // bars on the timeline after a round
    QString error;
};

Figures run(int panes, int filesPerPane, int rounds);
QJsonObject toJson(const Figures &figures);
// The bench mode: runs, prints the figures and writes them to json; the
// process's exit code.
int runMain(bool smoke, const QString &json);

} // namespace LocalSearchBench
