#include "alarms/widget_alarmconfig.h"

Widget_AlarmConfig::Widget_AlarmConfig(QWidget *parent)
    : QFrame(parent)
{
}
