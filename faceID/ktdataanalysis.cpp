#include "faceID/ktdataanalysis.h"

ktDataAnalysis::ktDataAnalysis(QWidget *parent)
    : QWidget(parent)
{
}

void ktDataAnalysis::openAttendanceRecord(DeviceIteminfo *)
{
}

void ktDataAnalysis::onAttendanceBtnClicked()
{
}
