#include "devices/widget_device_initialize.h"

// Placeholder until built.
widget_Device_Initialize::widget_Device_Initialize(QWidget *parent) : Widget_DialogBase(parent) {}
void widget_Device_Initialize::setDevInfo(DEV_INFO_S *record) { m_record = record; }
void widget_Device_Initialize::hideNetSettings() {}
void widget_Device_Initialize::setActivatedMode() {}
void widget_Device_Initialize::getInputInfo(QString &, QString &, DEV_INFO_S *&record, bool &changeNetwork) const
{
    record = m_record;
    changeNetwork = false;
}
void widget_Device_Initialize::setDisabledNet(bool) {}
void widget_Device_Initialize::onModifyClicked() {}
