#include "ktdataanalysisheatmap.h"

ktDataAnalysisHeatMap::ktDataAnalysisHeatMap(QWidget *parent)
    : QWidget(parent)
{
}

ktDataAnalysisHeatMap::~ktDataAnalysisHeatMap() = default;
