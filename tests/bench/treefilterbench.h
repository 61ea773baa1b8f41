#pragma once

#include <QJsonObject>

// Speed of a page's tree search: devices × channels (every 25th device's
// channels in a custom group instead of its own) written into a copy of the
// base template, loaded through the tree model's loading sequence, then
// setMatchRegExp + refilter on a type-1 proxy for a name search and for the
// empty text, against the same QRegExp over the same names in a bare loop.
namespace TreeFilterBench {

struct Figures
{
    int devices = 0;
    int channels = 0;
    int nodes = 0;
    double searchMs = 0;
    double emptyMs = 0;
    double bareSearchMs = 0;
    double bareEmptyMs = 0;
    int shownBySearch = 0;
    QString error;
};

// The least time of rounds for each case.
Figures run(int devices, int channelsPerDevice, int rounds);
QJsonObject toJson(const Figures &figures);

} // namespace TreeFilterBench
