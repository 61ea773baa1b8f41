#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// Cost of a tour step on the live page: a plan of two views of 64 cells (sub
// streams, the 8 x 8 layout) on a devsim recorder's pre-encoded channels. Each
// step goes from the tour timer's slot to the moment the last cell of the new
// view shows its first picture. In the same run, the same 64 channels opened
// in a fresh grid give the yardstick.
namespace TourStepBench {

struct Figures
{
    int cells = 0;
    int steps = 0;
    QList<double> stepMs;    // per tour step, to the last cell's first picture
    double freshMs = 0;      // the same channels in a fresh grid
    double medianMs = 0;
    double maxMs = 0;
    QString error;
};

// cells: 64 (4 for a smoke run); steps: 10 (2 for a smoke run).
Figures run(int cells, int steps, bool smoke);
QJsonObject toJson(const Figures &figures);
// The bench mode: runs, prints the figures and writes them to json; the
// process's exit code.
int runMain(bool smoke, const QString &json);

} // namespace TourStepBench
