#include "localrecord/recording/ktlocalrecordschedule.h"

ktLocalRecordSchedule::ktLocalRecordSchedule(QWidget *parent)
    : QWidget(parent)
{
}

void ktLocalRecordSchedule::toggleRecording()
{
}
