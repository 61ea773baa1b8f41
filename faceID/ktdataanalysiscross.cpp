#include "ktdataanalysiscross.h"

ktDataAnalysisCross::ktDataAnalysisCross(QWidget *parent)
    : QWidget(parent)
{
}

ktDataAnalysisCross::~ktDataAnalysisCross() = default;
