/*
 * A plain QWidget; toggleRecording returns at once and changes nothing.
 */
#include "localrecord/ktlocalrecordschedule.h"

ktLocalRecordSchedule::ktLocalRecordSchedule(QWidget *parent)
    : QWidget(parent)
{
}

void ktLocalRecordSchedule::toggleRecording()
{
}
