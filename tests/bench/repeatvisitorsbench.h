#pragma once

#include <QJsonObject>
#include <QString>

// The repeat-visitor page's person-mode chain fed recorded replies of many
// persons without a device: each person step (filter reply, snapshot reply
// with its picture, the grid redrawn over every visitor so far, the next
// filter request built) and the final showing of all visitors, against a
// bare std::stable_sort of the same visit counts plus the decoding of 30
// pictures, in the same run. The figures are the ratios of the GUI thread's
// CPU time and the slowest single handler.
namespace RepeatVisitorsBench {

struct Options
{
    int persons = 10000;
    int facesPerPerson = 2;
};

struct Figures
{
    int persons = 0;
    double lateStepMs = 0;      // mean person step over the last tenth of the persons
    double showResultsMs = 0;   // the final showing over every visitor
    double bareMs = 0;          // stable_sort of the counts + 30 decodes
    double stepRatio = 0;
    double showRatio = 0;
    double slowestHandlerMs = 0;
    QString slowestHandler;
    QString error;
};

Figures run(const Options &options);
QJsonObject toJson(const Options &options, const Figures &figures);
// Runs the benchmark, prints its figures and writes the figures file; the exit code.
int runMain(bool smoke, const QString &json);

} // namespace RepeatVisitorsBench
