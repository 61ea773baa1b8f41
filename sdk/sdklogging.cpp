#include "sdk/sdklogging.h"

Q_LOGGING_CATEGORY(lcSdk, "zelvo.sdk", QtWarningMsg)
