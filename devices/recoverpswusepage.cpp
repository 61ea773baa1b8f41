#include "devices/recoverpswusepage.h"

// Placeholder until built.
recoverPswUsePage::recoverPswUsePage(QWidget *parent) : Widget_DialogBase(parent) {}
void recoverPswUsePage::setPasswordSecurity(const DevicePasswordSecurity &security) { m_security = security; }
