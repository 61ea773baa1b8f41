#pragma once

#include "widgets/widget_dialogbase.h"

class DeviceIteminfo;
class QLabel;

// The remote configuration of one managed switch, shown in a dialog frame;
// for now it names the switch.
class ktRemoteSwitchSetting : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit ktRemoteSwitchSetting(DeviceIteminfo *device, QWidget *parent = nullptr);

    DeviceIteminfo *device() const { return m_device; }

private:
    DeviceIteminfo *m_device = nullptr;
    QLabel *m_deviceLabel = nullptr;
};
