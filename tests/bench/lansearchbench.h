#pragma once

#include <QJsonObject>
#include <QString>

// Speed of the LAN search page's intake: recorded multicast search answers
// (each sealed by its own device key for the page's key) reach the page as
// the worker's queued signals would deliver them, and a listening port of the
// bench answers each found device's Login/Range check over TCP as it
// arrives; timed until the found-device model holds every row, while a 1 ms
// timer on the GUI thread records its longest gap. Against a bare loop in the
// same run that unframes, opens and parses the same datagrams and parses the
// same replies.
namespace LanSearchBench {

struct Figures
{
    int devices = 0;
    double pageMs = 0;
    // Until every answer was taken in and admitted (the checks go on after).
    double answersMs = 0;
    double bareMs = 0;
    double longestGapMs = 0;
    int rows = 0;
    QString error;
};

Figures run(int devices);
QJsonObject toJson(const Figures &figures);

} // namespace LanSearchBench
