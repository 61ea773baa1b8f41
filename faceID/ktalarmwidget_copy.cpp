// The copy of every AI alarm setting of one device to other devices.
#include "faceID/ktalarmwidget.h"

void ktAlarmWidget::copyDevToDevs()
{
}

void ktAlarmWidget::copyNextStep()
{
}
