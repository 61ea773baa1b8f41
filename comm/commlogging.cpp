/*
 * Defines the category with warnings and worse enabled by default.
 */
#include "comm/commlogging.h"

Q_LOGGING_CATEGORY(lcComm, "zelvo.comm", QtWarningMsg)
