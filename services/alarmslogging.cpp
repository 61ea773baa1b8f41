#include "services/alarmslogging.h"

Q_LOGGING_CATEGORY(lcAlarms, "zelvo.alarms", QtWarningMsg)
