#include "devices/widget_device_modify_new.h"

// Placeholder until built.
widget_device_modify_new::widget_device_modify_new(QWidget *parent, DEV_INFO_S *record)
    : Widget_DialogBase(parent), m_record(record) {}
void widget_device_modify_new::endDialog(int result, QObject *resultObject) { emit doneRequest(result, resultObject); }
void widget_device_modify_new::ModifyOnlineDevInfo() {}
void widget_device_modify_new::OnChechBoxStateChanged(int) {}
