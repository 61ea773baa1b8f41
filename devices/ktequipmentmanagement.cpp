#include "devices/ktequipmentmanagement.h"

#include "devices/widget_device_online.h"

KTEquipmentmanagement::KTEquipmentmanagement(QWidget *parent)
    : QWidget(parent)
{
    // The LAN search tab; the window frame asks it whether a search runs.
    auto *online = new Widget_Device_Online(this);
    online->hide();
}

void KTEquipmentmanagement::closeRemoteWindows()
{
}

void KTEquipmentmanagement::closeDeviceDialogs()
{
    closeRemoteWindows();
}
