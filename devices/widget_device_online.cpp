#include "devices/widget_device_online.h"

Widget_Device_Online::Widget_Device_Online(QWidget *parent)
    : QWidget(parent)
{
}
