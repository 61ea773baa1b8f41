/*
 * Defines the alarm logging category, with debug and info messages off by default.
 */
#include "alarms/alarmslogging.h"

Q_LOGGING_CATEGORY(lcAlarms, "zelvo.alarms", QtWarningMsg)
