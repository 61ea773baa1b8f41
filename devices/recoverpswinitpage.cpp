#include "devices/recoverpswinitpage.h"

// Placeholder until built.
recoverPswInitPage::recoverPswInitPage(QWidget *parent) : Widget_DialogBase(parent) {}
void recoverPswInitPage::setRecoveryContext(DeviceRecoveryContext *context) { m_context = context; }
