/*
 * Defines the logging category of the switch code, which by default lets warnings and worse
 * through and keeps debug lines silent.
 */
#include "switch/switchlogging.h"

Q_LOGGING_CATEGORY(lcSwitch, "zelvo.switch", QtWarningMsg)
