#include "localrecord/recording/ktlocalrecordschedule.h"

ktLocalRecordSchedule::ktLocalRecordSchedule(QWidget *parent)
    : QWidget(parent)
{
}

ktLocalRecordSchedule::~ktLocalRecordSchedule() = default;

void ktLocalRecordSchedule::toggleRecording()
{
}
