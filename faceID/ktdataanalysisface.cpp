#include "ktdataanalysisface.h"

ktDataAnalysisFace::ktDataAnalysisFace(QWidget *parent)
    : QWidget(parent)
{
}

ktDataAnalysisFace::~ktDataAnalysisFace() = default;
