#pragma once

#include <QJsonObject>
#include <QString>

// Speed of loading the tour plans: plans × views × cells written into a copy
// of the base template, then the plan list built from it (every plan with its
// views and their cells), against a bare QtSql loop on the same worker that
// reads the same rows and keeps nothing.
namespace ViewStoreBench {

struct Figures
{
    int plans = 0;
    int viewsPerPlan = 0;
    int cellsPerView = 0;
    int rounds = 0;
    int loadedCells = 0;
    double fillSeconds = 0;
    double loadMs = 0;
    double bareMs = 0;
    QString error;
};

// The least time of rounds for each side.
Figures run(int plans, int viewsPerPlan, int cellsPerView, int rounds);
QJsonObject toJson(const Figures &figures);

} // namespace ViewStoreBench
