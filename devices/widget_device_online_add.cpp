#include "devices/widget_device_online_add.h"

// Placeholder until built.
Widget_Device_Online_Add::Widget_Device_Online_Add(QWidget *parent) : Widget_DialogBase(parent) {}
void Widget_Device_Online_Add::onAddClicked() {}
