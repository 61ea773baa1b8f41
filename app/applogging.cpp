/*
 * Defines the category with warnings and above enabled by default.
 */
#include "app/applogging.h"

Q_LOGGING_CATEGORY(lcApp, "zelvo.app", QtWarningMsg)
