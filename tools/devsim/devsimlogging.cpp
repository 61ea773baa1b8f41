/*
 * Defines the logging category so that messages below warning start disabled.
 */
#include "devsimlogging.h"

Q_LOGGING_CATEGORY(lcDevsim, "zelvo.devsim", QtWarningMsg)
