#include "ktdataanalysishumanvehicle.h"

ktDataAnalysisHumanVehicle::ktDataAnalysisHumanVehicle(QWidget *parent)
    : QWidget(parent)
{
}

ktDataAnalysisHumanVehicle::~ktDataAnalysisHumanVehicle() = default;
