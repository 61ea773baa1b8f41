#include "services/deviceslogging.h"

Q_LOGGING_CATEGORY(lcDevices, "zelvo.devices", QtWarningMsg)
