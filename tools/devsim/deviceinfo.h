#pragma once

#include <QJsonObject>

struct SimDeviceConfig;

// The device information a device hands out after login, as a JSON object
// whose keys are the field names of the network library's device
// information record. The configuration's "capabilities" are laid over it.
QJsonObject deviceInfoFields(const SimDeviceConfig &config, bool userIsAdmin);
