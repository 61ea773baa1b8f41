#pragma once

#include <QString>

// Cost of turning day-search result events into timeline spans: 16 windows'
// result texts posted to the remote playback page and taken in through its
// event handler, against parsing the same texts with QJsonDocument in a bare
// loop, in the same run.
namespace TimelineSearchBench {

struct Figures
{
    int windows = 0;
    int spansPerWindow = 0;
    double pageMs = 0;   // median over the rounds
    double bareMs = 0;   // median over the rounds
    double ratio = 0;
    QString error;
};

Figures run(int windows, int spansPerWindow, int rounds);

} // namespace TimelineSearchBench
