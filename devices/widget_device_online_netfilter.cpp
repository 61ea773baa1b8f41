#include "devices/widget_device_online_netfilter.h"

// Placeholder until built.
Widget_Device_Online_NetFilter::Widget_Device_Online_NetFilter(QWidget *parent) : Widget_DialogBase(parent) {}
void Widget_Device_Online_NetFilter::onSearchClicked() {}
