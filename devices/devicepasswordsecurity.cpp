#include "devices/devicepasswordsecurity.h"
// Placeholder until built.
DevicePasswordSecurity::DevicePasswordSecurity() = default;
DevicePasswordSecurity::DevicePasswordSecurity(const DevicePasswordSecurity &other) { assign(other); }
DevicePasswordSecurity::~DevicePasswordSecurity() = default;
void DevicePasswordSecurity::assign(const DevicePasswordSecurity &) {}
void DevicePasswordSecurity::reset() {}
